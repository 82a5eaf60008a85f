#include <cstdio>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/chips/spc7110/spc7110_rtc.h"
#include "common/host.h"
#include "common/io/cpuio.h"
#include "common/settings.h"
#include "tests/common/chips/spc7110/spc7110_images.h"
#include "tests/support/files.h"
#include "tools/headless_host.h"

namespace
{

// An arbitrary host moment: 2023-11-14 22:13:20 UTC.
constexpr int64_t T0 = 1700000000;

struct ClockTime
{
  int year; // the two digits the clock keeps
  int month, day, hour, minute, second;
  int weekday;
  bool operator==(const ClockTime&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ClockTime& t)
{
  char text[64];
  std::snprintf(text, sizeof(text), "%02d-%02d-%02d %02d:%02d:%02d w%d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.weekday);
  return out << text;
}

void SetClock(const ClockTime& t)
{
  uint8_t* r = g_Spc7110Rtc.Registers;
  const int values[6] = {t.second, t.minute, t.hour, t.day, t.month, t.year};
  for (int n = 0; n < 6; n++)
  {
    r[2 * n] = static_cast<uint8_t>(values[n] % 10);
    r[2 * n + 1] = static_cast<uint8_t>(values[n] / 10);
  }
  r[12] = static_cast<uint8_t>(t.weekday);
}

ClockTime ReadClock()
{
  const uint8_t* r = g_Spc7110Rtc.Registers;
  auto two = [&](int n) { return r[n] + 10 * r[n + 1]; };
  return {two(10), two(8), two(6), two(4), two(2), two(0), r[12]};
}

// The clock's date advanced through the C library's calendar: the clock
// counts its years from 1900, and between 1901 and 2099 every fourth year
// is a leap year in both.
ClockTime Advance(const ClockTime& t, int64_t seconds)
{
  std::tm tm = {};
  tm.tm_year = t.year;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  std::time_t moment = timegm(&tm) + static_cast<std::time_t>(seconds);
  std::tm after = {};
  gmtime_r(&moment, &after);
  const int64_t days =
      seconds / 86400 + ((t.hour * 3600 + t.minute * 60 + t.second + seconds % 86400) >= 86400);
  return {after.tm_year % 100,
          after.tm_mon + 1,
          after.tm_mday,
          after.tm_hour,
          after.tm_min,
          after.tm_sec,
          static_cast<int>((t.weekday + days) % 7)};
}

class Spc7110RtcTest : public Spc7110CartTest
{
protected:
  void SetUp() override
  {
    Spc7110CartTest::SetUp();
    HeadlessSetHostTime(T0);
    g_Spc7110Rtc = {{}, 0xFFFF, 0, 0, 0};
  }

  // A running clock, current at T0.
  static void StartClock(const ClockTime& t)
  {
    SetClock(t);
    g_Spc7110Rtc.Started = 1;
    g_Spc7110Rtc.Command = 0x0C;
    g_Spc7110Rtc.TimeStamp = static_cast<uint32_t>(T0);
  }

  static void Write(uint16_t address, uint8_t value) { WriteCpuRegister(value, address); }
  static uint8_t Read(uint16_t address) { return ReadCpuRegister(address); }

  // A write transfer of `values` from register `index` on.
  static void WriteRegisters(uint8_t index, const std::vector<uint8_t>& values)
  {
    Write(0x4840, 0x01);
    Write(0x4841, 0x03);
    Write(0x4841, index);
    for (uint8_t v : values)
      Write(0x4841, v);
    Write(0x4840, 0x00);
  }

  std::string RtcPath() const { return Folder() + "/sp7.rtc"; }
};

TEST_F(Spc7110RtcTest, CatchUpAdvancesByTheHostTime)
{
  LoadCart({"VELMOR 7110", true});
  const struct
  {
    ClockTime start;
    int64_t elapsed;
  } cases[] = {
      {{99, 12, 31, 23, 59, 50, 3}, 15},              // into year 00
      {{96, 2, 28, 12, 0, 0, 0}, 86400},              // a leap year's 29th
      {{97, 2, 28, 12, 0, 0, 0}, 86400},              // and a common year's 1st of March
      {{96, 2, 28, 23, 0, 0, 6}, 2 * 86400 + 3600},   // over the 29th into March
      {{23, 1, 31, 0, 0, 59, 1}, 1},                  // one second carries the minute
      {{23, 1, 31, 0, 59, 0, 1}, 3600},               // exactly an hour
      {{23, 6, 30, 23, 0, 0, 2}, 86400},              // exactly a day, over a month's end
      {{23, 4, 1, 8, 30, 0, 5}, 300 * 86400 + 17},    // more days than a byte holds
      {{24, 1, 15, 10, 20, 30, 4}, 3652 * 86400 + 5}, // ten years
      {{50, 3, 1, 0, 0, 0, 0}, int64_t{0xFFFFFFFF}},  // the longest a 32-bit stamp allows
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.elapsed);
    StartClock(c.start);
    HeadlessSetHostTime(T0 + c.elapsed);
    Spc7110RtcCatchUp();
    EXPECT_EQ(ReadClock(), Advance(c.start, c.elapsed));
    EXPECT_EQ(g_Spc7110Rtc.TimeStamp, static_cast<uint32_t>(T0 + c.elapsed));
    HeadlessSetHostTime(T0);
  }

  // Time going back moves nothing but the stamp.
  const ClockTime noon = {23, 5, 5, 12, 0, 0, 1};
  StartClock(noon);
  HeadlessSetHostTime(T0 - 100);
  Spc7110RtcCatchUp();
  EXPECT_EQ(ReadClock(), noon);
  EXPECT_EQ(g_Spc7110Rtc.TimeStamp, static_cast<uint32_t>(T0 - 100));

  // Not started, held, or with the seconds reset or the clock stopped:
  // nothing moves, the stamp included.
  for (int hold : {0, 1, 2, 3})
  {
    SCOPED_TRACE(hold);
    StartClock(noon);
    g_Spc7110Rtc.Started = hold != 0;
    g_Spc7110Rtc.Registers[13] = hold == 1 ? 0x01 : 0;
    g_Spc7110Rtc.Registers[15] = hold == 2 ? 0x01 : hold == 3 ? 0x02 : 0;
    HeadlessSetHostTime(T0 + 500);
    Spc7110RtcCatchUp();
    EXPECT_EQ(ReadClock(), noon);
    EXPECT_EQ(g_Spc7110Rtc.TimeStamp, static_cast<uint32_t>(T0));
  }
}

TEST_F(Spc7110RtcTest, DaysInMonth)
{
  const int expected[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; month++)
  {
    EXPECT_EQ(Spc7110RtcDaysInMonth(month, 1997), expected[month]) << month;
    EXPECT_EQ(Spc7110RtcDaysInMonth(month, 1996), month == 2 ? 29 : expected[month]) << month;
  }
}

TEST_F(Spc7110RtcTest, ReadTransfersWalkTheRegisters)
{
  LoadCart({"VELMOR 7110", true});
  StartClock({12, 3, 4, 5, 6, 7, 2});
  // Control values that neither hold nor stop the clock.
  g_Spc7110Rtc.Registers[13] = 0x04;
  g_Spc7110Rtc.Registers[14] = 0x06;
  g_Spc7110Rtc.Registers[15] = 0x08;
  // Before a command the data port reads 0; the enable sets the ready bit,
  // which alternates from read to read.
  Write(0x4840, 0x01);
  EXPECT_EQ(Read(0x4840), 0x01);
  EXPECT_EQ(Read(0x4841), 0);
  EXPECT_EQ(Read(0x4842), 0x80);
  EXPECT_EQ(Read(0x4842), 0x00);
  EXPECT_EQ(Read(0x4842), 0x80);
  Write(0x4841, 0x07); // not a command: ignored
  Write(0x4841, 0x0C);
  // Before the index comes no register is addressed; then the index is 0.
  EXPECT_EQ(Read(0x4841), 0);
  EXPECT_EQ(Read(0x4841), 7);
  Write(0x4841, 14);
  const uint8_t from_14[4] = {6, 8, 7, 0};
  for (uint8_t value : from_14)
    EXPECT_EQ(Read(0x4841), value);
  // A new index, two seconds later: the registers are current.
  HeadlessSetHostTime(T0 + 2);
  Write(0x4841, 0);
  EXPECT_EQ(Read(0x4841), 9);
  Write(0x4840, 0x00);
}

TEST_F(Spc7110RtcTest, WriteTransfersSetTheClock)
{
  LoadCart({"VELMOR 7110", true});
  // Register writes leave the time stamp alone: a running clock, then
  // 1999-08-07 23:58:45, a Saturday.
  StartClock({23, 1, 1, 0, 0, 0, 0});
  WriteRegisters(0, {5, 4, 8, 5, 3, 2, 7, 0, 8, 0, 9, 9, 6});
  EXPECT_EQ(ReadClock(), (ClockTime{99, 8, 7, 23, 58, 45, 6}));
  EXPECT_EQ(g_Spc7110Rtc.Index, 13);
  HeadlessSetHostTime(T0 + 80);
  Spc7110RtcCatchUp();
  EXPECT_EQ(ReadClock(), (ClockTime{99, 8, 8, 0, 0, 5, 0}));
}

TEST_F(Spc7110RtcTest, ControlRegisters)
{
  LoadCart({"VELMOR 7110", true});
  // The 30-second adjust: to the minute below before :30, above from :30.
  const struct
  {
    ClockTime before, after;
  } adjusts[] = {
      {{23, 5, 5, 12, 34, 45, 1}, {23, 5, 5, 12, 35, 0, 1}},
      {{23, 5, 5, 12, 34, 25, 1}, {23, 5, 5, 12, 34, 0, 1}},
      {{23, 5, 5, 23, 59, 30, 1}, {23, 5, 6, 0, 0, 0, 2}},
  };
  for (const auto& a : adjusts)
  {
    SCOPED_TRACE(testing::Message() << a.before);
    StartClock(a.before);
    WriteRegisters(13, {0x08});
    EXPECT_EQ(ReadClock(), a.after);
    EXPECT_EQ(g_Spc7110Rtc.Registers[13], 0x00); // the request bit is not kept
    EXPECT_EQ(g_Spc7110Rtc.TimeStamp, static_cast<uint32_t>(T0));
  }

  // Stopped, nothing advances; once started again the next catch-up adds
  // the whole time since the stop began.
  const ClockTime noon = {23, 5, 5, 12, 0, 0, 1};
  StartClock(noon);
  HeadlessSetHostTime(T0 + 10);
  WriteRegisters(15, {0x02});
  EXPECT_EQ(ReadClock(), Advance(noon, 10));
  HeadlessSetHostTime(T0 + 110);
  Spc7110RtcCatchUp();
  EXPECT_EQ(ReadClock(), Advance(noon, 10));
  WriteRegisters(15, {0x00});
  HeadlessSetHostTime(T0 + 115);
  Spc7110RtcCatchUp();
  EXPECT_EQ(ReadClock(), Advance(noon, 115));

  // Releasing the hold counts one second, whatever passed meanwhile.
  StartClock(noon);
  WriteRegisters(13, {0x01});
  HeadlessSetHostTime(T0 + 50);
  Spc7110RtcCatchUp();
  EXPECT_EQ(ReadClock(), noon);
  WriteRegisters(13, {0x00});
  EXPECT_EQ(ReadClock(), Advance(noon, 1));

  // The seconds reset.
  HeadlessSetHostTime(T0);
  StartClock({23, 5, 5, 12, 0, 42, 1});
  WriteRegisters(15, {0x01});
  EXPECT_EQ(ReadClock(), noon);
}

TEST_F(Spc7110RtcTest, TheClockFileRoundTrips)
{
  LoadCart({"VELMOR 7110", true, 3});
  StartClock({23, 12, 31, 23, 0, 0, 6});
  g_Spc7110Rtc.Index = 0x000B;
  ASSERT_TRUE(SaveSpc7110Rtc());
  auto file = ReadFileBytes(RtcPath());
  ASSERT_EQ(file.size(), 24u);
  EXPECT_EQ(std::memcmp(file.data(), g_Spc7110Rtc.Registers, 16), 0);
  const uint8_t tail[8] = {0x0B,
                           0x00,
                           0x0C,
                           0x01,
                           static_cast<uint8_t>(T0),
                           static_cast<uint8_t>(T0 >> 8),
                           static_cast<uint8_t>(T0 >> 16),
                           static_cast<uint8_t>(T0 >> 24)};
  EXPECT_EQ(std::memcmp(file.data() + 16, tail, 8), 0);

  // Read back an hour later: the hour passed.
  const Spc7110RtcState saved = g_Spc7110Rtc;
  g_Spc7110Rtc = {{}, 0xFFFF, 0, 0, 0};
  HeadlessSetHostTime(T0 + 3600);
  ASSERT_TRUE(LoadSpc7110Rtc());
  EXPECT_EQ(ReadClock(), (ClockTime{24, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(g_Spc7110Rtc.Index, saved.Index);
  EXPECT_EQ(g_Spc7110Rtc.TimeStamp, static_cast<uint32_t>(T0 + 3600));

  // A cut or missing file leaves the clock as it is.
  const Spc7110RtcState now = g_Spc7110Rtc;
  ASSERT_TRUE(WriteFileBytes(RtcPath(), std::vector<uint8_t>(file.begin(), file.end() - 1)));
  EXPECT_FALSE(LoadSpc7110Rtc());
  std::remove(RtcPath().c_str());
  EXPECT_FALSE(LoadSpc7110Rtc());
  EXPECT_EQ(std::memcmp(&g_Spc7110Rtc, &now, sizeof(now)), 0);

  // A register index no register has is taken as none sent.
  file[16] = 0x34;
  file[17] = 0x12;
  ASSERT_TRUE(WriteFileBytes(RtcPath(), file));
  ASSERT_TRUE(LoadSpc7110Rtc());
  EXPECT_EQ(g_Spc7110Rtc.Index, 0xFFFF);
  EXPECT_EQ(Read(0x4841), 0);

  // With the save RAM: written after the ".srm", read after it.
  std::remove(RtcPath().c_str());
  HeadlessSetHostTime(T0);
  StartClock({23, 12, 31, 23, 0, 0, 6});
  ASSERT_TRUE(g_Memory.WriteSaveRamFile(BuildPerRomFileName(".srm")));
  EXPECT_EQ(ReadFileBytes(RtcPath()).size(), 24u);
  g_Spc7110Rtc = {{}, 0xFFFF, 0, 0, 0};
  HeadlessSetHostTime(T0 + 60);
  ASSERT_TRUE(g_Memory.ReadSaveRamFile(BuildPerRomFileName(".srm")));
  EXPECT_EQ(ReadClock(), (ClockTime{23, 12, 31, 23, 1, 0, 6}));
}

TEST_F(Spc7110RtcTest, FlippedClockFilesLoadInsideTheRegisters)
{
  LoadCart({"VELMOR 7110", true});
  StartClock({23, 12, 31, 23, 59, 59, 6});
  ASSERT_TRUE(SaveSpc7110Rtc());
  const std::vector<uint8_t> good = ReadFileBytes(RtcPath());
  for (size_t at = 0; at < good.size(); at++)
  {
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}})
    {
      SCOPED_TRACE(testing::Message() << at << " ^ " << int(flip));
      std::vector<uint8_t> bytes = good;
      bytes[at] ^= flip;
      ASSERT_TRUE(WriteFileBytes(RtcPath(), bytes));
      HeadlessSetHostTime(T0 + 12345);
      ASSERT_TRUE(LoadSpc7110Rtc());
      EXPECT_TRUE(g_Spc7110Rtc.Index <= 15 || g_Spc7110Rtc.Index == 0xFFFF);
      // A read transfer from wherever the file left the index.
      Write(0x4840, 0x01);
      Write(0x4841, 0x0C);
      for (int n = 0; n < 20; n++)
        Read(0x4841);
      Write(0x4840, 0x00);
      for (int n = 0; n < 6; n++)
        EXPECT_LE(g_Spc7110Rtc.Registers[n], 9) << n;
      HeadlessSetHostTime(T0);
    }
  }
}

TEST_F(Spc7110RtcTest, FreezeHooksCatchUpAndBoundTheIndex)
{
  g_Settings.Turbo = 1;
  LoadCart({"VELMOR 7110", true});
  // The clock needs real seconds: no turbo.
  EXPECT_EQ(g_Settings.Turbo, 0);
  const ChipHooks& row = CHIP_HOOKS[CHIP_SPC7110_RTC];
  EXPECT_STREQ(row.Freeze.Blocks[0].Tag, "RTC");
  EXPECT_EQ(row.Freeze.Blocks[0].Record, &g_Spc7110Rtc);
  EXPECT_EQ(row.Freeze.Blocks[0].Length, 24u);

  const ClockTime noon = {23, 5, 5, 12, 0, 0, 1};
  StartClock(noon);
  HeadlessSetHostTime(T0 + 30);
  row.Freeze.SaveBeforeWrite();
  EXPECT_EQ(ReadClock(), Advance(noon, 30));
  // A loaded block with an index beyond the registers, loaded a minute
  // after it was saved.
  g_Spc7110Rtc.Index = 0x0010;
  HeadlessSetHostTime(T0 + 90);
  row.Freeze.RestoreAfterLoad();
  EXPECT_EQ(g_Spc7110Rtc.Index, 0xFFFF);
  EXPECT_EQ(ReadClock(), Advance(noon, 90));
}

} // namespace
