#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/support/machine.h"

namespace
{

// The fixture reads the data-ROM port, the data ROM through bank $D0, the
// multiplier and the clock at reset (tests/roms/spc7110_clock.s).
TEST(Spc7110Runner, FixtureReadsTheDataRomAndTheClock)
{
  const std::string folder = MakeTempFolder();
  const std::string rom = folder + "/clock.sfc";
  ASSERT_TRUE(WriteFileBytes(rom, ReadFileBytes(FixturePath("spc7110_clock.sfc"))));
  // The clock file holds 2023-11-14 22:13:20, a Tuesday, current at host
  // time T0; the run's host clock stands 1 hour, 1 minute and 1 second
  // later.  The clock file is read with the save RAM, so there is one.
  const int64_t T0 = 1700000000;
  // Registers 0-15, the index ($FFFF: none sent), the read command,
  // started, the time stamp.
  std::vector<uint8_t> rtc = {0, 2, 3, 1, 2, 2, 4, 1, 1, 1, 3, 2, 2, 0, 0, 0, 0xFF, 0xFF, 0x0C, 0x01};
  for (int i = 0; i < 4; i++)
    rtc.push_back(static_cast<uint8_t>(T0 >> (8 * i)));
  ASSERT_TRUE(WriteFileBytes(folder + "/clock.rtc", rtc));
  ASSERT_TRUE(WriteFileBytes(folder + "/clock.srm", std::vector<uint8_t>(0x2000, 0)));

  ProcessResult run = RunVelmorRun({rom, "--frames", "3", "--no-sound", "--host-time",
                                    std::to_string(T0 + 3661), "--wram", folder + "/wram.bin"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram.bin");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  ASSERT_EQ(wram[0x132], 0x5A) << "the program did not finish";

  auto data_rom = [](uint32_t offset) { return static_cast<uint8_t>((offset ^ 0xA5) & 0xFF); };
  for (uint32_t k = 0; k < 16; k++)
    EXPECT_EQ(wram[0x100 + k], data_rom(0x100 + k)) << k;
  for (uint32_t k = 0; k < 4; k++)
  {
    EXPECT_EQ(wram[0x110 + k], data_rom(0x200 + k)) << k;
    EXPECT_EQ(wram[0x114 + k], data_rom(0x300 + 3 * k)) << k;
  }
  EXPECT_EQ(std::vector<uint8_t>(wram.begin() + 0x118, wram.begin() + 0x11C),
            (std::vector<uint8_t>{0x40, 0x23, 0x01, 0x00}));
  // 22:13:20 + 1:01:01 = 23:14:21, the same day.
  const std::vector<uint8_t> expected = {1, 2, 4, 1, 3, 2, 4, 1, 1, 1, 3, 2, 2, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(wram.begin() + 0x120, wram.begin() + 0x130), expected);
  EXPECT_EQ(wram[0x130], 0x80);
  EXPECT_EQ(wram[0x131], 0x00);
}

} // namespace
