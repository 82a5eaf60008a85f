// The sound unit through the whole machine: fixture ROMs whose main-CPU
// program uploads a sound program through the boot program's protocol, run
// by velmor-run, with the WAV, work RAM and an SPC dump of the sound state
// compared with the DSP's rules (the voice and echo models of the sound
// tests).  The same sound programs, taken out of the fixture ROMs, are also
// played in-process, which checks the models apart from the main CPU's
// upload.  A fixture that cannot run (no ROM, no runner, a failed run) fails
// its test.
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "tests/common/sound/sound_test_helpers.h"

namespace
{

struct FixtureRun
{
  std::vector<uint8_t> wram;
  std::vector<int16_t> audio;
  std::vector<uint8_t> spc;
};

FixtureRun RunFixture(const std::string& name, int frames)
{
  std::string folder = MakeTempFolder();
  ProcessResult run =
      RunVelmorRun({FixturePath(name + ".sfc"), "--frames", std::to_string(frames), "--audio",
                    folder + "/out.wav", "--wram", folder + "/wram.bin", "--spc", folder + "/out.spc"});
  EXPECT_EQ(run.status, 0) << name << ": " << run.err;
  FixtureRun result;
  result.wram = ReadFileBytes(folder + "/wram.bin");
  std::vector<uint8_t> wav = ReadFileBytes(folder + "/out.wav");
  for (size_t i = 44; i + 1 < wav.size(); i += 2)
    result.audio.push_back(static_cast<int16_t>(wav[i] | (wav[i + 1] << 8)));
  result.spc = ReadFileBytes(folder + "/out.spc");
  return result;
}

// The fixtures' sample: block 1 at $0304 (range 9, filter 1, nibbles -8 ..
// 7), block 2 at $030D (range 8, filter 2, looping, nibbles (5 k mod 16) - 8).
std::vector<uint8_t> FixtureBlock(int which)
{
  std::vector<int> nibbles;
  for (int k = 0; k < 16; k++)
    nibbles.push_back(which == 1 ? k - 8 : (5 * k) % 16 - 8);
  return which == 1 ? BrrBlock(9, 1, false, false, nibbles) : BrrBlock(8, 2, true, true, nibbles);
}

// Voice 0 of the fixtures: pitch $0C00 (24000 Hz: step $C000), gain linear
// increase over 20 ms (64 x 65,536,000 / (20 x 32000) = 6553 per sample),
// volume 127 left and 64 right.
ModelVoice FixtureVoice(size_t frames)
{
  ModelVoice voice;
  ModelDecoder decoder;
  voice.stream = decoder.Decode(FixtureBlock(1));
  while (voice.stream.size() < frames + 64)
  {
    std::vector<int16_t> samples = decoder.Decode(FixtureBlock(2));
    voice.stream.insert(voice.stream.end(), samples.begin(), samples.end());
  }
  voice.step = 0xC000;
  voice.levels = LinearIncreaseLevels(6553, frames);
  voice.left = 127;
  voice.right = 64;
  return voice;
}

// The output the fixtures must give from the key on: the voice through the
// echo stage (16-bit output smooths), echo only in the echo fixture.
std::vector<int16_t> FixtureOutput(bool echo, size_t frames)
{
  ModelVoice voice = FixtureVoice(frames);
  ModelEcho stage(echo ? 1024 : 1);
  if (echo)
  {
    stage.master[0] = stage.master[1] = 0;
    stage.echo_gain[0] = 127;
    stage.echo_gain[1] = 0x60;
    stage.taps[0] = 0x40;
    stage.taps[1] = 0x20;
  }
  else
  {
    stage.echo_gain[0] = stage.echo_gain[1] = 0;
  }
  std::vector<int16_t> out;
  for (size_t t = 0; t < frames; t++)
  {
    auto [l, r] = voice.Values(t);
    out.push_back(stage.Value(0, l, echo ? l : 0));
    out.push_back(stage.Value(1, r, echo ? r : 0));
  }
  return out;
}

size_t FirstSound(const std::vector<int16_t>& values)
{
  size_t i = 0;
  while (i < values.size() && values[i] == 0)
    i++;
  return i & ~size_t{1};
}

// Compares an output stream with the model from the first value that is not
// silence in either (the key on falls at a point of the run the main CPU's
// timing decides).
void ExpectSameFromFirstSound(const std::vector<int16_t>& got, const std::vector<int16_t>& want,
                              size_t frames)
{
  size_t g = FirstSound(got), w = FirstSound(want);
  ASSERT_LT(w, want.size()) << "the model is silent";
  ASSERT_LE(g + 2 * frames, got.size()) << "the output is silent or too short";
  ASSERT_LE(w + 2 * frames, want.size());
  for (size_t i = 0; i < 2 * frames; i++)
    ASSERT_EQ(got[g + i], want[w + i]) << "value " << i << " after the first sound";
}

// The fixture's sound program, as its ROM carries it: the block uploaded to
// $0200 begins with MOV $F2,#$5D (the directory register).
std::vector<uint8_t> FixtureSoundProgram(const std::string& name)
{
  std::vector<uint8_t> rom = ReadFileBytes(FixturePath(name + ".sfc"));
  const uint8_t start[] = {0x8F, 0x5D, 0xF2};
  auto at = std::search(rom.begin(), rom.end(), std::begin(start), std::end(start));
  EXPECT_NE(at, rom.end());
  size_t size = 0x100 + 4 + 18;
  if (at == rom.end() || static_cast<size_t>(rom.end() - at) < size)
    return {};
  return std::vector<uint8_t>(at, at + static_cast<std::ptrdiff_t>(size));
}

class SoundFixtureTest : public SoundDspTest
{
};

TEST_F(SoundFixtureTest, TheFixtureSoundProgramsPlayAsModelled)
{
  for (bool echo : {false, true})
  {
    SetOutput(32000, true, true);
    std::vector<uint8_t> program = FixtureSoundProgram(echo ? "sound_echo" : "sound_voice");
    ASSERT_FALSE(program.empty());
    std::memcpy(g_SoundCtx.Ram + 0x0200, program.data(), program.size());
    EXPECT_EQ(0, std::memcmp(g_SoundCtx.Ram + 0x0304, FixtureBlock(1).data(), 9));
    EXPECT_EQ(0, std::memcmp(g_SoundCtx.Ram + 0x030D, FixtureBlock(2).data(), 9));
    g_SpcReg.PC = 0x0200;
    UnpackSoundCpuRegisters();
    for (int i = 0; i < 200 && !(g_SoundCtx.PcPointer[0] == 0x2F && g_SoundCtx.PcPointer[1] == 0xFE); i++)
      StepSoundCpu();
    ASSERT_EQ(g_SoundCtx.PcPointer[0], 0x2F);
    std::vector<int16_t> out = Mix16(2 * 3000);
    std::vector<int16_t> model = FixtureOutput(echo, 3000);
    ExpectSameFromFirstSound(out, model, echo ? 1500 : 2500);
    if (echo)
    {
      EXPECT_GE(FirstSound(out), 2u * 512);
    }
  }
}

TEST_F(SoundFixtureTest, AVoiceUploadedByTheMainCpuSoundsAsTheDspRulesSay)
{
  FixtureRun run = RunFixture("sound_voice", 40);
  ASSERT_GT(run.wram.size(), 0x0F00u);
  EXPECT_EQ(run.wram[0x0F00], 0x01) << "the upload did not finish";
  ASSERT_EQ(run.spc.size(), SPC_FILE_SIZE);
  EXPECT_EQ(0, std::memcmp(run.spc.data() + 256 + 0x0304, FixtureBlock(1).data(), 9));
  EXPECT_EQ(0, std::memcmp(run.spc.data() + 256 + 0x030D, FixtureBlock(2).data(), 9));
  ExpectSameFromFirstSound(run.audio, FixtureOutput(false, 4000), 3000);
}

TEST_F(SoundFixtureTest, EchoFromTheMainCpusUploadReturnsFilteredAfterItsDelay)
{
  FixtureRun run = RunFixture("sound_echo", 40);
  ASSERT_GT(run.wram.size(), 0x0F00u);
  EXPECT_EQ(run.wram[0x0F00], 0x01) << "the upload did not finish";
  ExpectSameFromFirstSound(run.audio, FixtureOutput(true, 4000), 3000);
}

TEST_F(SoundFixtureTest, TimersCountAtTheirRatesFrameAfterFrame)
{
  FixtureRun run = RunFixture("sound_timers", 60);
  ASSERT_GT(run.wram.size(), 0x1300u);
  EXPECT_EQ(run.wram[0x0F00], 0x01) << "the upload did not finish";
  // Per frame of 262 lines: timer 0 (target 1, every second line) 131,
  // timer 1 (target 5) 26.2, timer 2 (target 16, four steps a line) 65.5.
  // Each frame's count may be one off where a line end falls beside the
  // sampling; over 40 frames only the ends can be.
  struct Timer
  {
    uint16_t table;
    int per_40_frames, low, high;
  } timers[] = {{0x1000, 5240, 130, 132}, {0x1100, 1048, 25, 28}, {0x1200, 2620, 64, 67}};
  for (const Timer& timer : timers)
  {
    int total = 0;
    for (int frame = 10; frame < 50; frame++)
    {
      int count = (run.wram[timer.table + frame + 1] - run.wram[timer.table + frame]) & 0xFF;
      EXPECT_GE(count, timer.low) << "table $" << std::hex << timer.table << std::dec << ", frame " << frame;
      EXPECT_LE(count, timer.high) << "table $" << std::hex << timer.table << std::dec << ", frame " << frame;
      total += count;
    }
    EXPECT_NEAR(total, timer.per_40_frames, 1) << "table $" << std::hex << timer.table;
  }
}

} // namespace
