// SPC sound files: the dump's layout, the load and what it installs, bad
// files that must change nothing, the player's timers, and a dump of a live
// run played back through velmor-run to the same samples.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/sound/spcfile.h"
#include "tests/common/sound/sound_test_helpers.h"
#include "tests/support/files.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

constexpr size_t RAM_AT = 256;
constexpr size_t DSP_AT = 65792;

// An SPC file as the layout gives it: registers, RAM, DSP image and the RAM
// under the boot program.
struct SpcImage
{
  std::vector<uint8_t> bytes = std::vector<uint8_t>(SPC_FILE_SIZE, 0);

  SpcImage() { std::memcpy(bytes.data(), SPC_FILE_SIGNATURE, SPC_SIGNATURE_SIZE); }
  uint8_t& Ram(uint16_t address) { return bytes[RAM_AT + address]; }
  uint8_t& Dsp(uint8_t reg) { return bytes[DSP_AT + reg]; }
  uint8_t& Shadow(int offset) { return bytes[65984 + offset]; }
  void Registers(uint16_t pc, uint8_t a, uint8_t x, uint8_t y, uint8_t p, uint8_t s)
  {
    bytes[37] = static_cast<uint8_t>(pc);
    bytes[38] = static_cast<uint8_t>(pc >> 8);
    bytes[39] = a;
    bytes[40] = x;
    bytes[41] = y;
    bytes[42] = p;
    bytes[43] = s;
  }
};

class SpcFileTest : public SoundDspTest
{
protected:
  std::string folder;
  uint8_t work_fill = 0, sound_fill = 0;
  uint32_t frame_time = 0;

  void SetUp() override
  {
    SoundDspTest::SetUp();
    folder = MakeTempFolder();
    work_fill = WorkRamFillByte;
    sound_fill = SoundRamFillByte;
    frame_time = g_Settings.FrameTime;
  }

  // A load changes the fill bytes and the frame time for good; other tests
  // of this process get them back.
  void TearDown() override
  {
    WorkRamFillByte = work_fill;
    SoundRamFillByte = sound_fill;
    g_Settings.FrameTime = frame_time;
    SoundDspTest::TearDown();
  }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
  {
    std::string path = folder + "/" + name;
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
};

TEST_F(SpcFileTest, TheDumpFollowsTheLayout)
{
  ASSERT_EQ(g_SoundCpu.BootRomMapped, 1);
  std::memcpy(g_SoundCtx.Ram + 0xFFC0, SPC_BOOT_ROM, 64);
  for (int i = 0; i < 0xFFC0; i++)
    g_SoundCtx.Ram[i] = static_cast<uint8_t>(i * 7);
  for (int i = 0; i < 64; i++)
    g_SoundCpu.RamUnderBootRom[i] = static_cast<uint8_t>(0xA0 + i);
  for (int i = 0; i < 128; i++)
    g_SoundCpu.DspRegisters[i] = static_cast<uint8_t>(255 - i);
  g_SpcReg = {SPC_P_NEGATIVE | SPC_P_CARRY, 0x3412, 0x56, 0xEE, 0x0789};
  UnpackSoundCpuRegisters();

  std::string path = folder + "/dump.spc";
  ASSERT_TRUE(WriteSpcDumpFile(path.c_str(), false));
  EXPECT_EQ(g_SoundOut.Muted.load(), 0);
  std::vector<uint8_t> file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), SPC_FILE_SIZE);
  EXPECT_EQ(0, std::memcmp(file.data(), "SNES-SPC700 Sound File Data 0.10", 32));
  for (int i = 32; i < 37; i++)
    EXPECT_EQ(file[i], 0) << i;
  for (int i = 44; i < 256; i++)
    EXPECT_EQ(file[i], 0) << i;
  EXPECT_EQ(file[37] | (file[38] << 8), 0x0789); // PC
  EXPECT_EQ(file[39], 0x12);                     // A
  EXPECT_EQ(file[40], 0x56);                     // X
  EXPECT_EQ(file[41], 0x34);                     // Y
  EXPECT_EQ(file[42], SPC_P_NEGATIVE | SPC_P_CARRY);
  EXPECT_EQ(file[43], 0xEE);
  EXPECT_EQ(0, std::memcmp(file.data() + RAM_AT, g_SoundCtx.Ram, 0x10000));
  // While mapped, the boot program is what RAM shows at $FFC0; the RAM
  // beneath it follows the DSP image, twice.
  EXPECT_EQ(0, std::memcmp(file.data() + RAM_AT + 0xFFC0, SPC_BOOT_ROM, 64));
  EXPECT_EQ(0, std::memcmp(file.data() + DSP_AT, g_SoundCpu.DspRegisters, 128));
  EXPECT_EQ(0, std::memcmp(file.data() + 65920, g_SoundCpu.RamUnderBootRom, 64));
  EXPECT_EQ(0, std::memcmp(file.data() + 65984, g_SoundCpu.RamUnderBootRom, 64));

  // Staying muted, and a file that cannot be created.
  ASSERT_TRUE(WriteSpcDumpFile(path.c_str(), true));
  EXPECT_EQ(g_SoundOut.Muted.load(), 1);
  EXPECT_FALSE(WriteSpcDumpFile((folder + "/no/such/folder/dump.spc").c_str(), false));
  EXPECT_EQ(g_SoundOut.Muted.load(), 0);

  // A write cut short (a full disk) keeps the old dump whole.
  const std::vector<uint8_t> old_dump = ReadFileBytes(path);
  g_SoundCtx.Ram[0x1234] ^= 0xFF;
  EXPECT_FALSE(WriteWithFileSizeLimit(4096, [&] { return WriteSpcDumpFile(path.c_str(), false); }));
  EXPECT_EQ(ReadFileBytes(path), old_dump);
}

TEST_F(SpcFileTest, LoadingInstallsTheSnapshot)
{
  SpcImage spc;
  spc.Registers(0x0456, 0x11, 0x22, 0x33, SPC_P_DIRECT_PAGE | SPC_P_ZERO, 0xCF);
  for (int i = 0; i < 0x10000; i++)
    spc.Ram(static_cast<uint16_t>(i)) = static_cast<uint8_t>(i ^ (i >> 8));
  spc.Ram(0xF1) = 0x00; // boot program unmapped: the shadow shows at $FFC0
  spc.Ram(0xF4) = 0x44;
  spc.Ram(0xF7) = 0x77;
  spc.Ram(0xFA) = 0x00; // 256
  spc.Ram(0xFB) = 0x10;
  for (int i = 0; i < 64; i++)
    spc.Shadow(i) = static_cast<uint8_t>(0xC0 + i);
  for (int i = 0; i < 128; i++)
    spc.Dsp(static_cast<uint8_t>(i)) = 0;
  spc.Dsp(DSP_DIR) = 0x02;
  spc.Dsp(DSP_KON) = 0x08;
  spc.Dsp(0x32) = 0x00; // voice 3 at pitch $1000
  spc.Dsp(0x33) = 0x10;
  spc.Dsp(0x37) = 0x7F;
  spc.Dsp(0x30) = 100;
  spc.Dsp(0x31) = 20;
  spc.Dsp(0x22) = 0x00; // voice 2 at the same pitch, not keyed
  spc.Dsp(0x23) = 0x10;
  spc.Dsp(0x27) = 0x7F;
  spc.Dsp(DSP_MVOLL) = 0x70;
  spc.Dsp(DSP_FLG) = 0x20;
  g_Settings.FrameTime = 16;
  g_TitleFlags.TitleSoundOff = 0;
  g_TitleFlags.SoundEnvelopeTitleFlag = 1;
  SoundRamFillByte = 0x00;

  ASSERT_EQ(LoadSpcFile(Write("song.spc", spc.bytes).c_str()), 0);
  PackSoundCpuRegisters();
  EXPECT_EQ(g_SpcReg.PC, 0x0456);
  EXPECT_EQ(g_SpcReg.YA, 0x3311);
  EXPECT_EQ(g_SpcReg.X, 0x22);
  EXPECT_EQ(g_SpcReg.S, 0xCF);
  EXPECT_EQ(g_SpcReg.P, SPC_P_DIRECT_PAGE | SPC_P_ZERO);
  EXPECT_EQ(g_SoundCtx.DirectPage, g_SoundCtx.Ram + 0x100);
  EXPECT_EQ(g_SoundCtx.Running, 1);
  EXPECT_EQ(g_SoundCtx.Ram[0x1234], static_cast<uint8_t>(0x1234 ^ 0x12));
  EXPECT_EQ(g_SoundCpu.BootRomMapped, 0);
  EXPECT_EQ(g_SoundCtx.Ram[0xFFC5], 0xC5);
  EXPECT_EQ(g_SoundCpu.RamUnderBootRom[5], 0xC5);
  EXPECT_EQ(g_SoundCpu.OutputPorts[0], 0x44);
  EXPECT_EQ(g_SoundCpu.OutputPorts[3], 0x77);
  EXPECT_EQ(g_SoundCpu.TimerTarget[0], 256);
  EXPECT_EQ(g_SoundCpu.TimerTarget[1], 0x10);
  EXPECT_EQ(g_Settings.FrameTime, 20u);
  EXPECT_EQ(SoundRamFillByte, 0xFF);
  EXPECT_EQ(WorkRamFillByte, 0xFF);
  EXPECT_EQ(g_TitleFlags.SoundEnvelopeTitleFlag, 0);
  // Voice 3 starts its sample from the beginning; voice 2 stays silent.
  EXPECT_EQ(g_SoundCpu.KeyedVoices, 0x08);
  EXPECT_EQ(g_SoundDsp.Voices[3].EnvelopeState, ENVELOPE_GAIN_DIRECT);
  EXPECT_EQ(g_SoundDsp.Voices[3].NeedsDecode, 1);
  EXPECT_EQ(g_SoundDsp.Voices[3].VolumeLeft, 100);
  EXPECT_EQ(g_SoundDsp.Voices[2].EnvelopeState, ENVELOPE_OFF);
  // The pitch converts as a register write does, so a dump plays at the
  // pitch it was taken at.
  EXPECT_EQ(g_SoundDsp.Voices[3].Frequency, 32000);
  EXPECT_EQ(g_SoundDsp.MasterGain[0], 0x70);
}

TEST_F(SpcFileTest, ThePortsSurviveAControlByteThatWouldClearThem)
{
  SpcImage spc;
  spc.Ram(0xF1) = 0xB0; // boot program on, bits 4 and 5 set
  spc.Ram(0xF4) = 0x12;
  spc.Ram(0xF6) = 0x34;
  std::memcpy(&spc.Ram(0xFFC0), SPC_BOOT_ROM, 64);
  ASSERT_EQ(LoadSpcImage(spc.bytes.data(), spc.bytes.size()), 0);
  EXPECT_EQ(g_SoundCpu.BootRomMapped, 1);
  EXPECT_EQ(g_SoundCtx.Ram[0xF4], 0x12);
  EXPECT_EQ(g_SoundCtx.Ram[0xF6], 0x34);
}

TEST_F(SpcFileTest, BadFilesChangeNothing)
{
  SpcImage good;
  std::vector<uint8_t> wrong = good.bytes;
  wrong[5] = 'X';
  std::vector<uint8_t> truncated(good.bytes.begin(), good.bytes.begin() + 40000);
  std::vector<uint8_t> almost(good.bytes.begin(), good.bytes.end() - 1);
  struct Case
  {
    const char* what;
    std::string path;
    const char* says;
  } cases[] = {
      {"missing", folder + "/missing.spc", "cannot be opened"},
      {"a directory", folder, "is a directory, not a sound file"},
      {"a device", "/dev/zero", "is a device, not a sound file"},
      {"empty", Write("empty.spc", {}), "Not an SPC"},
      {"short", Write("short.spc", std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + 20)),
       "Not an SPC"},
      {"wrong signature", Write("wrong.spc", wrong), "Not an SPC"},
      {"truncated", Write("truncated.spc", truncated), "truncated"},
      {"one byte short", Write("almost.spc", almost), "truncated"},
  };

  // A running machine: sound CPU somewhere in its program, a pattern in
  // sound and work RAM, a DSP register set.
  for (int i = 0; i < 0x10000; i++)
    g_SoundCtx.Ram[i] = static_cast<uint8_t>(i * 13);
  g_Memory.WorkRam[0x100] = 0x5A;
  g_SpcReg = {0, 0x1234, 0x56, 0x78, 0x0ABC};
  UnpackSoundCpuRegisters();
  Dsp(DSP_MVOLL, 0x33);
  std::vector<uint8_t> ram(g_SoundCtx.Ram, g_SoundCtx.Ram + 0x10000);
  std::vector<uint8_t> dsp(g_SoundCpu.DspRegisters, g_SoundCpu.DspRegisters + 128);
  uint8_t mapped = g_SoundCpu.BootRomMapped;
  uint16_t target = g_SoundCpu.TimerTarget[1];
  uint32_t frame_time_before = g_Settings.FrameTime;
  uint8_t fill = SoundRamFillByte;

  for (const Case& c : cases)
  {
    EXPECT_EQ(LoadSpcFile(c.path.c_str()), 1) << c.what;
    EXPECT_NE(HeadlessLastMessage().find(c.says), std::string::npos)
        << c.what << ": " << HeadlessLastMessage();
    EXPECT_EQ(0, std::memcmp(g_SoundCtx.Ram, ram.data(), ram.size())) << c.what;
    EXPECT_EQ(0, std::memcmp(g_SoundCpu.DspRegisters, dsp.data(), dsp.size())) << c.what;
    EXPECT_EQ(g_SoundCpu.BootRomMapped, mapped) << c.what;
    EXPECT_EQ(g_SoundCpu.TimerTarget[1], target) << c.what;
    EXPECT_EQ(g_SoundCtx.PcPointer, g_SoundCtx.Ram + 0x0ABC) << c.what;
    EXPECT_EQ(g_Memory.WorkRam[0x100], 0x5A) << c.what;
    EXPECT_EQ(g_Settings.FrameTime, frame_time_before) << c.what;
    EXPECT_EQ(SoundRamFillByte, fill) << c.what;
    EXPECT_EQ(g_SoundDsp.MasterGain[0], 0x33) << c.what;
  }
  EXPECT_EQ(LoadSpcImage(nullptr, 0), 1);

  // A file of another program, with its own version and tags, loads.
  SpcImage other;
  std::memcpy(other.bytes.data(), "SNES-SPC700 Sound File Data v0.30", 32);
  other.bytes[33] = 26;
  other.bytes.resize(SPC_FILE_SIZE + 1000, 'x');
  EXPECT_EQ(LoadSpcFile(Write("other.spc", other.bytes).c_str()), 0);
}

// Files of random bytes behind a good signature: a sound program of random
// code (every opcode, I/O-page and DSP writes of every value), random DSP
// registers, timers and vectors.  Each must load, play and mix in every
// output format without leaving the sound RAM or the mix buffers (the
// sanitizer build checks the accesses and the arithmetic).
TEST_F(SpcFileTest, RandomFilesPlayWithoutFault)
{
  struct Format
  {
    int rate;
    bool stereo, sixteen;
  };
  const Format formats[] = {
      {48000, true, true}, {8000, false, false}, {44100, true, false}, {22050, false, true}};
  uint32_t seed = 12345;
  auto next = [&seed]
  {
    seed = seed * 1103515245u + 12345u;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int file = 0; file < 12; file++)
  {
    const Format& f = formats[file % 4];
    SetOutput(f.rate, f.stereo, f.sixteen);
    SpcImage spc;
    for (size_t i = SPC_SIGNATURE_SIZE; i < spc.bytes.size(); i++)
      spc.bytes[i] = next();
    // Half the files key every voice on with echo and modulation, so that
    // the mixer and the echo stage see the random state too.
    if (file & 1)
    {
      spc.Dsp(DSP_KON) = 0xFF;
      spc.Dsp(DSP_FLG) &= 0x1F;
      spc.Dsp(DSP_EON) = 0xFF;
      spc.Dsp(DSP_PMON) = 0xFE;
    }
    ASSERT_EQ(LoadSpcImage(spc.bytes.data(), spc.bytes.size()), 0) << file;
    SetSoundMuted(false);
    std::vector<uint8_t> out(2 * SOUND_MIX_CHUNK + 8);
    for (int frame = 0; frame < 8; frame++)
    {
      RunSpcPlayerFrame();
      MixSoundBlock(out.data(), f.sixteen ? SOUND_MIX_CHUNK : 2 * SOUND_MIX_CHUNK, frame & 1);
      EXPECT_LE(g_SoundDsp.EchoPosition, 24000u) << file;
      for (const SoundVoice& v : g_SoundDsp.Voices)
        EXPECT_LE(v.BlockAddress, 0x10008u) << file;
    }
  }
}

TEST_F(SpcFileTest, ThePlayerAdvancesTheTimersAtItsOwnRates)
{
  SpcImage spc;
  spc.Registers(0x0400, 0, 0, 0, 0, 0xFF);
  spc.Ram(0x0400) = 0x2F; // BRA $
  spc.Ram(0x0401) = 0xFE;
  spc.Ram(0xFA) = 0x00; // timer 0: 256
  spc.Ram(0xFB) = 0x08;
  spc.Ram(0xFC) = 0x03;
  spc.Ram(0xF1) = 0x07;
  ASSERT_EQ(LoadSpcImage(spc.bytes.data(), spc.bytes.size()), 0);
  // One frame: 1280 steps of timer 2, 160 of timers 0 and 1.
  RunSpcPlayerFrame();
  EXPECT_EQ(g_SoundCtx.Ram[0xFF], (1280 / 3) & 15);
  EXPECT_EQ(g_SoundCtx.Ram[0xFE], (160 / 8) & 15);
  EXPECT_EQ(g_SoundCtx.Ram[0xFD], 0);
  EXPECT_EQ(g_SoundCpu.Cycles, 0);
  // Timer 0 with target 256 expires once every 256 x 8 player steps.
  RunSpcPlayerFrame();
  EXPECT_EQ(g_SoundCtx.Ram[0xFD], 1);
  EXPECT_EQ(g_SoundCtx.Ram[0xFF], (2560 / 3) & 15);
  EXPECT_EQ(g_SoundCtx.Ram[0xFE], (320 / 8) & 15);
}

// An SPC700 program that sets up voice 0 (an attack into a decay), echo with
// a two-tap filter and feedback, then keys the voice on and loops.
std::vector<uint8_t> SetUpVoiceProgram()
{
  const uint8_t writes[][2] = {
      {DSP_DIR, 0x02},   {0x00, 0x70},      {0x01, 0x30},      {0x02, 0x00},    {0x03, 0x0C},
      {0x04, 0x00},      {0x05, 0xAC},      {0x06, 0x4F},      {0x07, 0x00},    {DSP_MVOLL, 0x7F},
      {DSP_MVOLR, 0x60}, {DSP_EVOLL, 0x40}, {DSP_EVOLR, 0xC0}, {DSP_EDL, 0x02}, {DSP_EFB, 0x30},
      {0x0F, 0x50},      {0x1F, 0x20},      {DSP_EON, 0x01},   {DSP_FLG, 0x00}, {DSP_KON, 0x01},
  };
  std::vector<uint8_t> code;
  for (const auto& w : writes)
  {
    // MOV $F2,#reg; MOV $F3,#value
    code.insert(code.end(), {0x8F, w[0], 0xF2, 0x8F, w[1], 0xF3});
  }
  code.insert(code.end(), {0x2F, 0xFE}); // BRA $
  return code;
}

TEST_F(SpcFileTest, ADumpPlaysBackThroughTheRunnerToTheLiveSamples)
{
  // Live: the sound CPU runs the set-up program; from the key on, the mixer
  // produces the reference samples.
  std::vector<int> ramp;
  for (int k = 0; k < 16; k++)
    ramp.push_back(k % 2 ? 7 - k / 2 : k / 2 - 8);
  std::vector<uint8_t> sample = BrrBlock(11, 1, false, false, ramp);
  std::vector<uint8_t> loop = BrrBlock(10, 2, true, true, std::vector<int>(16, 3));
  sample.insert(sample.end(), loop.begin(), loop.end());
  PutSample(0, TEST_SAMPLE, sample, TEST_SAMPLE + 9);
  std::vector<uint8_t> program = SetUpVoiceProgram();
  std::memcpy(g_SoundCtx.Ram + 0x0400, program.data(), program.size());
  g_SpcReg.PC = 0x0400;
  UnpackSoundCpuRegisters();
  const uint8_t* idle = g_SoundCtx.Ram + 0x0400 + program.size() - 2;
  for (int i = 0; i < 1000 && g_SoundCtx.PcPointer != idle; i++)
    StepSoundCpu();
  ASSERT_EQ(g_SoundCtx.PcPointer, idle);
  const int frames = 1800; // the echo returns after 1024 frames
  std::vector<int16_t> live = Mix16(2 * frames);
  ASSERT_NE(live[2 * 600], 0);
  ASSERT_NE(live[2 * 1500], live[2 * 1500 + 1]);

  std::string dump = folder + "/live.spc";
  ASSERT_TRUE(WriteSpcDumpFile(dump.c_str(), false));
  std::string wav = folder + "/played.wav";
  ProcessResult run = RunVelmorRun({dump, "--frames", "3", "--audio", wav});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<int16_t> played = ReadWavSamples(wav);
  // Three player frames of 20 ms.
  ASSERT_EQ(played.size(), 3u * 640 * 2);
  for (int i = 0; i < 2 * frames; i++)
    ASSERT_EQ(played[i], live[i]) << "value " << i;
}

TEST_F(SpcFileTest, TheRunnerRefusesABadSpcFile)
{
  std::string path = Write("bad.spc", std::vector<uint8_t>(500, 0x42));
  ProcessResult run = RunVelmorRun({path, "--frames", "1"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Not an SPC sound file"), std::string::npos) << run.err;
}

TEST_F(SpcFileTest, TheRunnerDumpsTheSoundStateOfARom)
{
  std::string dump = folder + "/smoke.spc";
  ProcessResult run = RunVelmorRun({FixturePath("smoke.sfc"), "--frames", "2", "--spc", dump});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> file = ReadFileBytes(dump);
  ASSERT_EQ(file.size(), SPC_FILE_SIZE);
  EXPECT_EQ(0, std::memcmp(file.data(), SPC_FILE_SIGNATURE, 32));
  // The boot program is mapped and has announced itself on ports 0 and 1.
  EXPECT_EQ(0, std::memcmp(file.data() + RAM_AT + 0xFFC0, SPC_BOOT_ROM, 64));
}

} // namespace
