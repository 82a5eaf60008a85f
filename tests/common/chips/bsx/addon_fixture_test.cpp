#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/support/machine.h"

// The add-on fixtures through the headless runner, each in a folder with
// its BIOS: a Satellaview title (tests/roms/bsx_title.s) reads the BIOS
// piece, the memory pack and the counter defaults laid out around it, and a
// synthetic Sufami Turbo BIOS (tests/roms/sufami_bios.s) starts in front of
// a cassette made here and reads the cassette's title.  Without its BIOS
// a Satellaview title runs as a plain cartridge, and a cassette is refused.

namespace
{

std::vector<uint8_t> RunFor(const std::string& rom, const std::string& folder, ProcessResult* run)
{
  *run = RunVelmorRun({rom, "--frames", "2", "--no-sound", "--no-render", "--wram", folder + "/wram"});
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
  wram.resize(WORK_RAM_SIZE);
  return wram;
}

TEST(AddOnFixtures, ASatellaviewTitleStartsAroundItsBiosAndPack)
{
  const std::string folder = MakeFolderWithSatellaviewBios();
  const std::string rom = folder + "/title.sfc";
  ASSERT_TRUE(WriteFileBytes(rom, ReadFileBytes(FixturePath("bsx_title.sfc"))));
  mkdir((folder + "/bsxpsrm").c_str(), 0755);
  ASSERT_TRUE(WriteFileBytes(folder + "/bsxpsrm/title.psr", {0x5A, 0xC3, 0x3C}));
  ProcessResult run;
  std::vector<uint8_t> wram = RunFor(rom, folder, &run);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(wram[7], 0xA5) << "the title ran";
  EXPECT_EQ(wram[0], SatellaviewBiosByte(0x48000));
  EXPECT_EQ(wram[1], SatellaviewBiosByte(0x48001));
  EXPECT_EQ(wram[2], 0x5A);
  EXPECT_EQ(wram[3], 0xC3);
  EXPECT_EQ(wram[4], 0x78) << "SEI, the title's first byte";
  EXPECT_EQ(wram[5], 18);
  EXPECT_EQ(wram[6], 0);

  // Without the BIOS the title runs as the plain cartridge its header
  // describes: nothing is laid out around it.
  const std::string bare = MakeTempFolder();
  ASSERT_TRUE(WriteFileBytes(bare + "/title.sfc", ReadFileBytes(FixturePath("bsx_title.sfc"))));
  wram = RunFor(bare + "/title.sfc", bare, &run);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(wram[7], 0xA5) << "the title ran";
  EXPECT_NE(wram[0], SatellaviewBiosByte(0x48000));
}

TEST(AddOnFixtures, AZeroPaddedTitleRunsWithoutTheBios)
{
  // tests/roms/zero_title.s: a plain cartridge whose title is padded with
  // zero bytes, so that its header carries the Satellaview mark.
  const std::string folder = MakeTempFolder();
  ASSERT_TRUE(WriteFileBytes(folder + "/zero.sfc", ReadFileBytes(FixturePath("zero_title.sfc"))));
  ProcessResult run;
  const std::vector<uint8_t> wram = RunFor(folder + "/zero.sfc", folder, &run);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(wram[0], 0x5A);
  EXPECT_EQ(wram[1], 0xC3);
}

TEST(AddOnFixtures, TheSufamiTurboBiosStartsInFrontOfItsCassette)
{
  const std::string folder = MakeTempFolder();
  mkdir((folder + "/BIOS").c_str(), 0755);
  ASSERT_TRUE(WriteFileBytes(folder + "/BIOS/SFMTBIOS.BIN", ReadFileBytes(FixturePath("sufami_bios.sfc"))));
  std::vector<uint8_t> cassette(256 * 1024, 0xEE);
  std::memcpy(cassette.data(), "BANDAI SFC-ADX  VELMOR CASSETTE!", 32);
  const std::string rom = folder + "/slot.st";
  ASSERT_TRUE(WriteFileBytes(rom, cassette));
  ProcessResult run;
  std::vector<uint8_t> wram = RunFor(rom, folder, &run);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(wram[0x23], 0xA5) << "the BIOS ran";
  EXPECT_EQ(std::string(wram.begin(), wram.begin() + 16), "VELMOR CASSETTE!");
  EXPECT_EQ(std::string(wram.begin() + 0x10, wram.begin() + 0x23), "ADD-ON BASE CASSETE");

  const std::string bare = MakeTempFolder();
  ASSERT_TRUE(WriteFileBytes(bare + "/slot.st", cassette));
  RunFor(bare + "/slot.st", bare, &run);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Sufami Turbo BIOS " + bare + "/BIOS/SFMTBIOS.BIN"), std::string::npos) << run.err;
}

} // namespace
