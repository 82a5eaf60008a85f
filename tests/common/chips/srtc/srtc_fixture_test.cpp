#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/support/machine.h"

// The S-RTC fixture (tests/roms/srtc_clock.s) through the headless runner
// in two runs: the first sets the clock through the register protocol and
// leaves the save RAM file, the second, a day and a bit later by the host
// clock, reads the clock that travelled in that file.

namespace
{

constexpr long long T1 = 946684000; // the host time of the first run
constexpr uint32_t SRAM_BYTES = 8 * 1024;

// A read sequence of the clock (15, 13 digits, 15) for a date, by the C
// library's calendar: `seconds` after 1999-12-31 23:59:30.
std::vector<uint8_t> SequenceAfter(long long seconds)
{
  std::tm start{};
  start.tm_year = 99;
  start.tm_mon = 11;
  start.tm_mday = 31;
  start.tm_hour = 23;
  start.tm_min = 59;
  start.tm_sec = 30;
  std::time_t at = timegm(&start) + seconds;
  std::tm t{};
  gmtime_r(&at, &t);
  const int year = t.tm_year + 1900;
  return {15,
          uint8_t(t.tm_sec % 10),
          uint8_t(t.tm_sec / 10),
          uint8_t(t.tm_min % 10),
          uint8_t(t.tm_min / 10),
          uint8_t(t.tm_hour % 10),
          uint8_t(t.tm_hour / 10),
          uint8_t(t.tm_mday % 10),
          uint8_t(t.tm_mday / 10),
          uint8_t(t.tm_mon + 1),
          uint8_t(year % 10),
          uint8_t(year / 10 % 10),
          uint8_t((year - 1000) / 100),
          uint8_t(t.tm_wday),
          15};
}

std::vector<uint8_t> Bytes(const std::vector<uint8_t>& memory, size_t at, size_t count)
{
  return std::vector<uint8_t>(memory.begin() + at, memory.begin() + at + count);
}

TEST(SrtcFixture, TheGameSetsTheClockAndReadsItBackFromTheSaveFile)
{
  const std::string folder = MakeTempFolder();
  const std::string rom = folder + "/clock.sfc";
  ASSERT_TRUE(WriteFileBytes(rom, ReadFileBytes(FixturePath("srtc_clock.sfc"))));

  ProcessResult first =
      RunVelmorRun({rom, "--frames", "2", "--no-sound", "--no-render", "--host-time", std::to_string(T1),
                    "--wram", folder + "/wram1", "--save-sram", folder + "/clock.srm"});
  ASSERT_EQ(first.status, 0) << first.err;
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram1");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  // Never set: the digits are 0.
  EXPECT_EQ(Bytes(wram, 0, 15), (std::vector<uint8_t>{15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15}));
  EXPECT_EQ(Bytes(wram, 0x10, 15), SequenceAfter(0)) << "the time set, a Friday";
  std::vector<uint8_t> srm = ReadFileBytes(folder + "/clock.srm");
  ASSERT_EQ(srm.size(), SRAM_BYTES + 25);
  EXPECT_EQ(srm[0], 0x5A);
  EXPECT_EQ(srm[SRAM_BYTES + 1], 1) << "running";

  // 1 day, 1 hour, 1 minute and 1 second later the game finds the clock set
  // and reads it twice.
  const long long later = 90061;
  ProcessResult second = RunVelmorRun({rom, "--frames", "2", "--no-sound", "--no-render", "--host-time",
                                       std::to_string(T1 + later), "--wram", folder + "/wram2"});
  ASSERT_EQ(second.status, 0) << second.err;
  wram = ReadFileBytes(folder + "/wram2");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  EXPECT_EQ(Bytes(wram, 0, 15), SequenceAfter(later));
  EXPECT_EQ(Bytes(wram, 0x10, 15), SequenceAfter(later));
}

} // namespace
