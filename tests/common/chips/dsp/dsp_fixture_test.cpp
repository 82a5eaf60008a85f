// The DSP-1 fixture (tests/roms/dsp1_commands.s) on the whole machine: the
// program talks to the chip through its ports and leaves what it read in
// work RAM.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/support/machine.h"

namespace
{

TEST(Dsp1Fixture, ProgramReadsTheResultsOfItsCommands)
{
  const std::string folder = MakeTempFolder();
  const ProcessResult run = RunVelmorRun({FixturePath("dsp1_commands.sfc"), "--frames", "3", "--wram",
                                          folder + "/wram", "--no-render", "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  ASSERT_EQ(wram[0xFF], 0xA5) << "the program did not finish";
  auto word = [&wram](size_t at) { return static_cast<int16_t>(wram[at] | (wram[at + 1] << 8)); };
  struct Result
  {
    const char* what;
    size_t at;
    std::vector<int16_t> words;
  } results[] = {
      {"multiply", 0x02, {0x2000}},
      {"multiply plus one", 0x06, {0x2001}},
      {"reciprocal of 0.5", 0x08, {0x7FFF, 1}},
      {"radius, as 32 bits", 0x0C, {0x0000, 0x2000}},
      {"quarter turn of radius 0.5", 0x10, {0x3FFF, 0}},
      {"$27 after a byte that is no command", 0x14, {0x0100}},
      {"words 48 and 49 of the dump", 0x16, {0x4000, 0x7FFF}},
      // A quarter turn at half scale: (x, y, z) becomes (-y, x, z) / 2.
      {"vector times matrix A", 0x1A, {-4096, 2047, 6142}},
      {"vector times its transpose", 0x20, {4095, -2048, 6142}},
  };
  EXPECT_EQ(wram[0x00], 0x80) << "status port";
  EXPECT_EQ(wram[0x01], 0xFF) << "data port with no result";
  EXPECT_EQ(wram[0x04], 0xFF) << "the read after the last result";
  for (const Result& r : results)
  {
    for (size_t n = 0; n < r.words.size(); n++)
      EXPECT_EQ(word(r.at + 2 * n), r.words[n]) << r.what << ", word " << n;
  }
}

} // namespace
