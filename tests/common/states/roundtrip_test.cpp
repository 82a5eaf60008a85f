#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/common/states/freeze_files.h"
#include "tests/support/machine.h"

// Whole-machine round trips through the runner in separate processes: a run
// of N frames saved, loaded into a fresh process and run M more frames ends
// with the work RAM, video RAM and picture of one run of N + M frames; its
// sound is that run's sound but for the first few samples after the load;
// an SA-1 or a Super FX saved in the middle of its work goes on with it, to
// the same save RAM; and a loaded state saved again gives the same stream.
// The older freeze format and foreign save states load the same way and
// save as the current format.
//
// What the blocks leave out of the sound: the output stage's smoothing of
// 16-bit samples (a one-pole filter whose state restarts at 0, so the first
// samples after a load differ and the difference dies out within a few), and
// the front end's count of samples owed per line (a fresh process starts it
// at 0, so the load's run may end one sample frame short or long).  The
// fixtures here use neither echo nor noise and hold a steady note, whose
// voice the blocks hold whole.

namespace
{

// Sample frames after the load in which the smoothing may still differ.
constexpr size_t SMOOTHING_FRAMES = 8;

struct Dumps
{
  std::vector<uint8_t> wram;
  std::vector<uint8_t> vram;
  std::vector<uint8_t> sram;
  std::vector<uint8_t> frame;
  std::vector<int16_t> audio;
};

// Runs the fixture with `options` and the five dumps.
Dumps RunWithDumps(const std::string& folder, const std::string& name, std::vector<std::string> args)
{
  const std::string base = folder + "/" + name;
  args.insert(args.end(), {"--wram", base + ".wram", "--vram", base + ".vram", "--sram", base + ".sram",
                           "--frame", base + ".ppm", "--audio", base + ".wav"});
  ProcessResult run = RunVelmorRun(args);
  EXPECT_EQ(run.status, 0) << name << ": " << run.err;
  return {ReadFileBytes(base + ".wram"), ReadFileBytes(base + ".vram"), ReadFileBytes(base + ".sram"),
          ReadFileBytes(base + ".ppm"), ReadWavSamples(base + ".wav")};
}

std::string InputScript(int first, int count, int walk_from, int walk_to)
{
  std::string script;
  for (int frame = first; frame < first + count; frame++)
    script += (frame >= walk_from && frame < walk_to) ? "Right Down\n" : "\n";
  return script;
}

TEST(RoundTripTest, ALoadedStateGoesOnAsTheRunItWasSavedFrom)
{
  struct Case
  {
    const char* fixture;
    int saved_after; // N
    int run_after;   // M, more than the 120 frames the load's ROM message stays
    bool walk;       // the demo's player walks across the save
  } cases[] = {
      {"demo.sfc", 100, 150, true},
      {"sound_voice.sfc", 100, 150, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fixture);
    const std::string folder = MakeTempFolder();
    const std::string rom = FixturePath(c.fixture);
    const std::string state = folder + "/saved.000";
    const int total = c.saved_after + c.run_after;
    std::vector<std::string> whole_input, first_input, rest_input;
    if (c.walk)
    {
      const std::string whole = InputScript(0, total, 80, 140);
      const std::string first = InputScript(0, c.saved_after, 80, 140);
      const std::string rest = InputScript(c.saved_after, c.run_after, 80, 140);
      WriteFileBytes(folder + "/whole.txt", std::vector<uint8_t>(whole.begin(), whole.end()));
      WriteFileBytes(folder + "/first.txt", std::vector<uint8_t>(first.begin(), first.end()));
      WriteFileBytes(folder + "/rest.txt", std::vector<uint8_t>(rest.begin(), rest.end()));
      whole_input = {"--input", folder + "/whole.txt"};
      first_input = {"--input", folder + "/first.txt"};
      rest_input = {"--input", folder + "/rest.txt"};
    }

    std::vector<std::string> args = {rom, "--frames", std::to_string(c.saved_after), "--save-state", state};
    args.insert(args.end(), first_input.begin(), first_input.end());
    const Dumps saved = RunWithDumps(folder, "saved", args);
    args = {rom, "--frames", std::to_string(total)};
    args.insert(args.end(), whole_input.begin(), whole_input.end());
    const Dumps whole = RunWithDumps(folder, "whole", args);
    args = {rom, "--load-state", state, "--frames", std::to_string(c.run_after)};
    args.insert(args.end(), rest_input.begin(), rest_input.end());
    const Dumps loaded = RunWithDumps(folder, "loaded", args);

    ASSERT_EQ(loaded.wram.size(), WORK_RAM_SIZE);
    ASSERT_EQ(loaded.vram.size(), VIDEO_RAM_SIZE);
    EXPECT_TRUE(loaded.wram == whole.wram);
    EXPECT_TRUE(loaded.vram == whole.vram);
    EXPECT_FALSE(loaded.frame.empty());
    EXPECT_TRUE(loaded.frame == whole.frame);
    // The player walked on after the save.
    if (c.walk)
    {
      EXPECT_FALSE(loaded.wram == saved.wram);
    }

    // The sound after the save point of the whole run against the loaded
    // run's, as stereo frames.
    ASSERT_LT(saved.audio.size(), whole.audio.size());
    const std::vector<int16_t> after(whole.audio.begin() + static_cast<long>(saved.audio.size()),
                                     whole.audio.end());
    const size_t frames = std::min(after.size(), loaded.audio.size()) / 2;
    EXPECT_LE(std::max(after.size(), loaded.audio.size()) / 2 - frames, 1u);
    ASSERT_GT(frames, 1000u);
    size_t differing = 0, loud = 0;
    for (size_t i = 2 * SMOOTHING_FRAMES; i < 2 * frames; i++)
    {
      differing += after[i] != loaded.audio[i];
      loud += after[i] > 1000 || after[i] < -1000;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(loud, frames / 2) << "the note plays";
  }
}

// The data of a stored block of the stream, from byte `at` on.
const uint8_t* BlockData(const std::vector<uint8_t>& stream, const char* tag, size_t at)
{
  const std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  const StoredBlock* block = FindStoredBlock(blocks, tag);
  EXPECT_NE(block, nullptr) << tag;
  return block ? stream.data() + block->data + at : nullptr;
}

// The SA-1 runs ($2200 holds it neither in reset nor waiting), inside a
// round (I set) with the main CPU's interrupt pending.
void ExpectSa1AtWork(const std::vector<uint8_t>& stream)
{
  const uint8_t* io = BlockData(stream, "FIL", 0);
  const uint8_t* sa1 = BlockData(stream, "SA1", 0);
  const uint8_t* sar = BlockData(stream, "SAR", 0);
  ASSERT_TRUE(io && sa1 && sar);
  EXPECT_EQ(io[0x2200] & 0x60, 0);
  EXPECT_EQ(sa1[2] & 0x08, 0x08)
      << "the save no longer catches an SA-1 interrupt pending: choose another frame";
  EXPECT_EQ(sa1[5], 0x80);
  EXPECT_EQ(sar[3] & 0x04, 0x04);
}

// GO is set in the Super FX record that the register image carries.
void ExpectSuperFxAtWork(const std::vector<uint8_t>& stream)
{
  const uint8_t* sfr = BlockData(stream, "FIL", 0x7040);
  ASSERT_NE(sfr, nullptr);
  EXPECT_EQ(*sfr & 0x20, 0x20) << "the save no longer catches the Super FX in a pass: choose another frame";
}

uint16_t WorkRamWord(const std::vector<uint8_t>& wram, size_t at)
{
  return at + 1 < wram.size() ? static_cast<uint16_t>(wram[at] | (wram[at + 1] << 8)) : 0;
}

TEST(RoundTripTest, AChipSavedAtWorkGoesOnAfterTheLoad)
{
  struct Case
  {
    const char* fixture;
    void (*expect_at_work)(const std::vector<uint8_t>& stream);
    size_t progress; // a 16-bit count in work RAM that the chip's work advances
  } cases[] = {
      {"sa1_work.sfc", ExpectSa1AtWork, 0x1010},          // the SA-1's rounds, in its I-RAM's copy
      {"superfx_sweep.sfc", ExpectSuperFxAtWork, 0x0010}, // the passes drawn
  };
  const int saved_after = 100, run_after = 150;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fixture);
    // A copy of the cartridge, so that its save RAM file stays in the folder.
    const std::string folder = MakeTempFolder();
    const std::string rom = folder + "/" + c.fixture;
    WriteFileBytes(rom, ReadFileBytes(FixturePath(c.fixture)));
    const std::string state = folder + "/saved.000";
    const Dumps saved =
        RunWithDumps(folder, "saved", {rom, "--frames", std::to_string(saved_after), "--save-state", state});
    const std::vector<uint8_t> stream = DecompressWithGzip(state);
    ASSERT_FALSE(stream.empty());
    c.expect_at_work(stream);
    const Dumps whole =
        RunWithDumps(folder, "whole", {rom, "--frames", std::to_string(saved_after + run_after)});
    const Dumps loaded =
        RunWithDumps(folder, "loaded", {rom, "--load-state", state, "--frames", std::to_string(run_after)});

    ASSERT_EQ(loaded.wram.size(), WORK_RAM_SIZE);
    ASSERT_EQ(loaded.vram.size(), VIDEO_RAM_SIZE);
    ASSERT_GE(loaded.sram.size(), 0x8000u);
    EXPECT_TRUE(loaded.wram == whole.wram);
    EXPECT_TRUE(loaded.vram == whole.vram);
    EXPECT_TRUE(loaded.sram == whole.sram);
    EXPECT_FALSE(loaded.frame.empty());
    EXPECT_TRUE(loaded.frame == whole.frame);
    // The chip worked on after the load.
    EXPECT_GT(WorkRamWord(loaded.wram, c.progress), WorkRamWord(saved.wram, c.progress));
    EXPECT_FALSE(loaded.sram == saved.sram);
    EXPECT_FALSE(loaded.vram == saved.vram);
  }
}

TEST(RoundTripTest, ALoadedStateSavesAsTheSameStream)
{
  struct Case
  {
    const char* fixture;
    bool sound;
  } cases[] = {
      {"demo.sfc", true},
      {"sound_voice.sfc", true},
      // The chip fixtures never write the sound DSP's registers, and the echo
      // ring length a machine reset leaves (1) is not the one a load rebuilds
      // from the echo delay register (0): their files are saved without the
      // sound group, so that the streams hold the chips' states and no more.
      {"sa1_work.sfc", false},
      {"superfx_sweep.sfc", false},
  };
  for (const Case& c : cases)
  {
    const char* fixture = c.fixture;
    SCOPED_TRACE(fixture);
    const std::string folder = MakeTempFolder();
    const std::string rom = FixturePath(fixture);
    const std::vector<std::string> states = {folder + "/first.000", folder + "/second.000",
                                             folder + "/third.000"};
    std::vector<std::string> args = {rom, "--frames", "77", "--save-state", states[0]};
    if (!c.sound)
      args.push_back("--no-sound");
    ProcessResult run = RunVelmorRun(args);
    ASSERT_EQ(run.status, 0) << run.err;
    for (size_t n = 1; n < states.size(); n++)
    {
      args = {rom, "--load-state", states[n - 1], "--frames", "0", "--save-state", states[n]};
      if (!c.sound)
        args.push_back("--no-sound");
      run = RunVelmorRun(args);
      ASSERT_EQ(run.status, 0) << run.err;
    }
    const std::vector<uint8_t> first = DecompressWithGzip(states[0]);
    ASSERT_EQ(std::string(first.begin(), first.begin() + 14), "#!velmor:0001\n");
    const std::vector<StoredBlock> blocks = ListStoredBlocks(first);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front().tag, "NAM");
    EXPECT_EQ(std::string(first.begin() + static_cast<long>(blocks.front().data),
                          first.begin() + static_cast<long>(blocks.front().data + blocks.front().length)),
              std::string(fixture) + '\0');
    EXPECT_TRUE(DecompressWithGzip(states[1]) == first);
    EXPECT_TRUE(DecompressWithGzip(states[2]) == first);
  }
}

// The runner loads both formats nothing here writes, runs on from them and
// saves the state in the current format.
TEST(RoundTripTest, OlderAndForeignStatesLoadThroughTheRunner)
{
  const std::string folder = MakeTempFolder();
  const std::string rom = FixturePath("demo.sfc");
  struct Case
  {
    std::vector<std::string> args;
    std::string file;
  } cases[] = {
      {{"older", "--name", "demo.sfc", "--pattern", "RAM=7", "--pattern", "VRA=8"}, "older.000"},
      {{"foreign", "--sound", "--pattern", "WRAM=7", "--pattern", "VRAM=8"}, "foreign.zst"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    const std::string state = folder + "/" + c.file;
    ASSERT_TRUE(MakeStateFile(state, c.args));
    const std::string saved = folder + "/" + c.file + ".saved.000";
    ProcessResult run = RunVelmorRun({rom, "--load-state", state, "--frames", "0", "--save-state", saved,
                                      "--wram", folder + "/loaded.wram"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> wram = ReadFileBytes(folder + "/loaded.wram");
    ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
    EXPECT_TRUE(HoldsStatePattern(wram.data(), wram.size(), 7));
    const std::vector<uint8_t> stream = DecompressWithGzip(saved);
    const std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
    const StoredBlock* video = FindStoredBlock(blocks, "VRA");
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(HoldsStatePattern(stream.data() + video->data, video->length, 8));
    // The sound group follows the file.
    EXPECT_NE(FindStoredBlock(blocks, "APU"), nullptr);

    run = RunVelmorRun({rom, "--load-state", state, "--frames", "30"});
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

} // namespace
