#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/srtc/srtc.h"
#include "common/cpu/bus.h"
#include "common/settings.h"
#include "common/states/freezefile.h"
#include "tests/common/states/freeze_files.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// The S-RTC on the in-process machine, through $2800 and $2801 as the main
// CPU reaches them: the command and read protocol, the catch-up and the day
// of week against the C library's calendar, the state behind the save RAM
// in the ".srm" file, and the register interface across freeze loads.

namespace
{

constexpr int64_t T0 = 1'700'000'000; // the host time the tests start from
constexpr uint32_t SRAM_BYTES = 8 * 1024;
constexpr uint8_t MARK = 15;

// A LoROM image with the S-RTC and `sram_code` save RAM (8 KB by default).
std::vector<uint8_t> MakeSrtcImage(uint8_t sram_code = 3)
{
  std::vector<uint8_t> image = MakeLoRomImage(0x8000, 0xEA, "VELMOR S-RTC");
  image[0x7FD6] = 0x55; // S-RTC with RAM and battery
  image[0x7FD8] = sram_code;
  FixHeaderChecksum(image, 0x7FC0);
  return image;
}

struct Date
{
  int year, month, day, hour, minute, second;
  bool operator==(const Date&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Date& d)
{
  return out << d.year << "-" << d.month << "-" << d.day << " " << d.hour << ":" << d.minute << ":"
             << d.second;
}

// The twelve digits the game sends for a date, in the clock's order.
std::vector<uint8_t> DigitsOf(const Date& d)
{
  return {uint8_t(d.second % 10), uint8_t(d.second / 10),    uint8_t(d.minute % 10),
          uint8_t(d.minute / 10), uint8_t(d.hour % 10),      uint8_t(d.hour / 10),
          uint8_t(d.day % 10),    uint8_t(d.day / 10),       uint8_t(d.month),
          uint8_t(d.year % 10),   uint8_t(d.year / 10 % 10), uint8_t((d.year - 1000) / 100)};
}

Date DateOfDigits(const uint8_t* digits)
{
  return {1000 + 100 * digits[11] + 10 * digits[10] + digits[9],
          digits[8],
          10 * digits[7] + digits[6],
          10 * digits[5] + digits[4],
          10 * digits[3] + digits[2],
          10 * digits[1] + digits[0]};
}

// The C library's calendar: the date `seconds` after `d`, and its weekday.
std::tm ToTm(const Date& d)
{
  std::tm t{};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day;
  t.tm_hour = d.hour;
  t.tm_min = d.minute;
  t.tm_sec = d.second;
  return t;
}

Date Later(const Date& d, int64_t seconds)
{
  std::tm t = ToTm(d);
  std::time_t at = timegm(&t) + seconds;
  std::tm out{};
  gmtime_r(&at, &out);
  return {out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_hour, out.tm_min, out.tm_sec};
}

int WeekdayOf(const Date& d)
{
  std::tm t = ToTm(d);
  std::time_t at = timegm(&t);
  std::tm out{};
  gmtime_r(&at, &out);
  return out.tm_wday;
}

class SrtcTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    HeadlessSetHostTime(T0);
    folder = MakeTempFolder();
    Load(MakeSrtcImage());
  }
  void TearDown() override
  {
    HeadlessUseRealHostTime();
    g_Settings.NormalSnapInEffect = 0;
  }
  void Load(const std::vector<uint8_t>& image)
  {
    ASSERT_TRUE(LoadTestImage(image, (folder + "/srtc.sfc").c_str()));
    ASSERT_TRUE(ChipPresent(CHIP_SRTC));
    g_Memory.ReadSaveRamFile(Srm().c_str());
  }
  std::string Srm() const { return folder + "/srtc.srm"; }
  static void Send(const std::vector<uint8_t>& values)
  {
    for (uint8_t v : values)
      WriteBusByte(0x002801, v);
  }
  static std::vector<uint8_t> Read(size_t count)
  {
    std::vector<uint8_t> values;
    for (size_t n = 0; n < count; n++)
      values.push_back(ReadBusByte(0x002800));
    return values;
  }
  static void SetClock(const Date& d)
  {
    Send({14, 0});
    Send(DigitsOf(d));
  }
  // One whole read sequence after command 13: the date it shows.
  static Date ReadDate(uint8_t* weekday = nullptr)
  {
    Send({13});
    std::vector<uint8_t> sequence = Read(15);
    EXPECT_EQ(sequence[0], MARK);
    EXPECT_EQ(sequence[14], MARK);
    if (weekday)
      *weekday = sequence[13];
    return DateOfDigits(sequence.data() + 1);
  }
  std::string folder;
};

TEST_F(SrtcTest, ReadSequencesFrameTheDigitsAndWritingModesReadZero)
{
  const Date set = {2024, 3, 9, 17, 5, 42};
  SetClock(set);
  // Still in the writing mode: reads give 0.
  EXPECT_EQ(Read(3), std::vector<uint8_t>(3, 0));
  Send({13});
  std::vector<uint8_t> expected = {MARK};
  for (uint8_t digit : DigitsOf(set))
    expected.push_back(digit);
  expected.push_back(static_cast<uint8_t>(WeekdayOf(set)));
  expected.push_back(MARK);
  EXPECT_EQ(Read(15), expected);
  // The next read starts the sequence again.
  EXPECT_EQ(Read(15), expected);

  // Only the low nibble of a write counts: $FD is command 13.
  Send({0xFD});
  EXPECT_EQ(Read(2), (std::vector<uint8_t>{MARK, DigitsOf(set)[0]}));
  // Command 14 with any value but 0 and 4 only leaves the reading mode.
  Send({14, 7});
  EXPECT_EQ(Read(2), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(ReadDate(), set);
  // Command 4 stops the clock with every digit 0.
  Send({14, 4, 13});
  EXPECT_EQ(Read(15), (std::vector<uint8_t>{MARK, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, MARK}));
  HeadlessSetHostTime(T0 + 1000);
  EXPECT_EQ(ReadDate(), (Date{1000, 0, 0, 0, 0, 0}));
}

TEST_F(SrtcTest, DigitsPastTheTwelfthAreDroppedAndTheClockRuns)
{
  EXPECT_EQ(g_Srtc.NeedsSetting, 1);
  EXPECT_EQ(g_Srtc.Running, 0);
  const Date set = {1995, 7, 4, 8, 0, 0};
  SetClock(set);
  EXPECT_EQ(g_Srtc.Running, 1);
  EXPECT_EQ(g_Srtc.NeedsSetting, 0);
  // Further digits in the writing mode have no place to go.
  Send({9, 9, 9, 9});
  uint8_t weekday = 0;
  EXPECT_EQ(ReadDate(&weekday), set);
  EXPECT_EQ(weekday, WeekdayOf(set));
  HeadlessSetHostTime(T0 + 61);
  EXPECT_EQ(ReadDate(), Later(set, 61));
}

TEST_F(SrtcTest, TheDayOfWeekFollowsTheCalendar)
{
  const Date dates[] = {{1901, 1, 1, 0, 0, 0},  {1999, 12, 31, 0, 0, 0}, {2000, 1, 1, 0, 0, 0},
                        {2000, 2, 29, 0, 0, 0}, {2000, 3, 1, 0, 0, 0},   {2004, 2, 28, 0, 0, 0},
                        {2023, 6, 15, 0, 0, 0}, {2038, 1, 19, 0, 0, 0},  {2099, 12, 31, 0, 0, 0}};
  for (const Date& d : dates)
  {
    SetClock(d);
    uint8_t weekday = 0;
    ReadDate(&weekday);
    EXPECT_EQ(weekday, WeekdayOf(d)) << d;
  }
  // The rule counts 1900 as a leap year: its January 1 comes out a Sunday.
  SetClock({1900, 1, 1, 0, 0, 0});
  EXPECT_EQ(g_Srtc.Digits[SRTC_WEEKDAY], 0);
  EXPECT_EQ(SrtcDaysInMonth(2, 1900), 29);
  EXPECT_EQ(SrtcDaysInMonth(2, 2001), 28);
  EXPECT_EQ(SrtcDaysInMonth(11, 2001), 30);
  EXPECT_EQ(SrtcDaysInMonth(12, 2001), 31);
}

TEST_F(SrtcTest, CatchingUpFollowsTheCalendar)
{
  struct Case
  {
    Date from;
    int64_t seconds;
  } cases[] = {
      {{1999, 12, 31, 23, 59, 50}, 15},      // into a new year, day of week + 1
      {{1995, 6, 15, 10, 0, 0}, 86400},      // exactly a day: the time kept
      {{1995, 6, 15, 8, 30, 0}, 3600},       // exactly an hour
      {{1995, 6, 15, 8, 59, 59}, 60},        // exactly a minute, carried twice
      {{1995, 6, 15, 8, 59, 59}, 1},         // one second, carried three times
      {{2004, 1, 31, 10, 0, 0}, 30 * 86400}, // across February 29
      {{2023, 2, 28, 12, 0, 0}, 86400},      // a February of 28 days
      {{2024, 12, 31, 23, 59, 59}, 90061},   // a day, an hour, a minute and a second
      {{1990, 1, 1, 0, 0, 0}, 2147483647},   // 68 years
      {{1900, 3, 1, 3, 4, 5}, 4294967294LL}, // the longest span the stamp measures
  };
  for (const Case& c : cases)
  {
    // Set at host time 1, the stamp's 32 bits hold every span.
    HeadlessSetHostTime(1);
    SetClock(c.from);
    HeadlessSetHostTime(1 + c.seconds);
    uint8_t weekday = 0;
    const Date expected = Later(c.from, c.seconds);
    EXPECT_EQ(ReadDate(&weekday), expected) << c.from << " + " << c.seconds;
    EXPECT_EQ(weekday, WeekdayOf(expected)) << c.from << " + " << c.seconds;
    // Read again at once: nothing more has passed.
    EXPECT_EQ(ReadDate(), expected);
  }
  // A host clock that went back changes nothing.
  const Date set = {2010, 10, 10, 10, 10, 10};
  HeadlessSetHostTime(T0);
  SetClock(set);
  HeadlessSetHostTime(T0 - 100);
  EXPECT_EQ(ReadDate(), set);
}

TEST_F(SrtcTest, TheClockTravelsBehindTheSaveRamInItsFile)
{
  const Date set = {2001, 9, 8, 7, 6, 5};
  SetClock(set);
  Send({13});
  Read(4); // a read sequence left in the middle
  ASSERT_TRUE(g_Memory.WriteSaveRamFile(Srm().c_str()));
  std::vector<uint8_t> file = ReadFileBytes(Srm());
  ASSERT_EQ(file.size(), SRAM_BYTES + SRTC_STATE_SIZE);
  const uint8_t* state = file.data() + SRAM_BYTES;
  std::vector<uint8_t> digits = DigitsOf(set);
  digits.push_back(static_cast<uint8_t>(WeekdayOf(set)));
  EXPECT_EQ(state[0], 0) << "needs setting";
  EXPECT_EQ(state[1], 1) << "running";
  EXPECT_EQ(std::vector<uint8_t>(state + 2, state + 15), digits);
  EXPECT_EQ(state[15], 3) << "index";
  EXPECT_EQ(state[16], SRTC_MODE_READING);
  EXPECT_EQ(std::vector<uint8_t>(state + 17, state + 25),
            (std::vector<uint8_t>{uint8_t(T0), uint8_t(T0 >> 8), uint8_t(T0 >> 16), uint8_t(T0 >> 24), 0, 0,
                                  0, 0}));

  // Read back 200 seconds later: the clock went on, the interface is idle.
  HeadlessSetHostTime(T0 + 200);
  g_Srtc = {};
  EXPECT_TRUE(g_Memory.ReadSaveRamFile(Srm().c_str()));
  EXPECT_EQ(g_Srtc.Index, -1);
  EXPECT_EQ(ReadDate(), Later(set, 200));
}

TEST_F(SrtcTest, OnlyAFileOfTheSaveRamAndTheStateGivesTheClock)
{
  const Date set = {2001, 9, 8, 7, 6, 5};
  SetClock(set);
  ASSERT_TRUE(g_Memory.WriteSaveRamFile(Srm().c_str()));
  const std::vector<uint8_t> whole = ReadFileBytes(Srm());
  struct Case
  {
    const char* what;
    size_t size; // 0: no file
    bool clock;
  } cases[] = {
      {"the save RAM and the clock", whole.size(), true},
      {"one byte short", whole.size() - 1, false},
      {"one byte long", whole.size() + 1, false},
      {"the save RAM alone", SRAM_BYTES, false},
      {"a copier header and the save RAM", SRAM_BYTES + 512, false},
      {"no file", 0, false},
  };
  for (const Case& c : cases)
  {
    std::remove(Srm().c_str());
    if (c.size)
    {
      std::vector<uint8_t> file = whole;
      file.resize(c.size, 0x11);
      ASSERT_TRUE(WriteFileBytes(Srm(), file));
    }
    g_Srtc = {};
    g_Memory.ReadSaveRamFile(Srm().c_str());
    EXPECT_EQ(g_Srtc.NeedsSetting, c.clock ? 0 : 1) << c.what;
    EXPECT_EQ(g_Srtc.Running, c.clock ? 1 : 0) << c.what;
    if (c.clock)
    {
      EXPECT_EQ(ReadDate(), set) << c.what;
    }
  }
}

TEST_F(SrtcTest, StoredIndexesOutsideTheDigitsStartANewSequence)
{
  const Date set = {2012, 12, 12, 12, 12, 12};
  SetClock(set);
  SaveSrtcBehindSram();
  uint8_t* state = g_Memory.SaveRam + SRAM_BYTES;
  struct Case
  {
    uint8_t index, mode;
    int8_t index_after;
    uint8_t mode_after;
  } cases[] = {{0x0D, 0, 13, 0}, {0x0E, 0, -1, 0}, {0x7F, 0, -1, 0}, {0x80, 0, -1, 0},
               {0xFE, 0, -1, 0}, {0xFF, 3, -1, 3}, {0x05, 4, 5, 0},  {0x05, 0xFF, 5, 0}};
  for (const Case& c : cases)
  {
    state[15] = c.index;
    state[16] = c.mode;
    LoadSrtcBehindSram();
    EXPECT_EQ(g_Srtc.Index, c.index_after) << int(c.index);
    EXPECT_EQ(g_Srtc.Mode, c.mode_after) << int(c.mode);
    // Whatever was stored, reads stay among the digits.
    Read(40);
  }
  EXPECT_EQ(ReadDate(), set);
}

TEST_F(SrtcTest, AReadInProgressGoesOnAfterAFreezeLoad)
{
  SetClock({2020, 5, 6, 7, 8, 9});
  Send({13});
  Read(4); // the mark and three digits
  const std::string state = folder + "/srtc.000";
  for (uint8_t restore_save_ram : {0, 1})
  {
    g_Settings.NormalSnapInEffect = restore_save_ram;
    ASSERT_TRUE(SaveFreezeFile(state.c_str()));
    const std::vector<uint8_t> rest = Read(11);
    Send({14, 0, 5}); // another transfer begun
    ASSERT_TRUE(LoadFreezeFile(state.c_str()));
    EXPECT_EQ(Read(11), rest) << "save RAM restored: " << int(restore_save_ram);
  }
}

TEST_F(SrtcTest, TheClockComesBackWithTheSaveRamOnly)
{
  const Date saved = {2020, 5, 6, 7, 8, 9};
  const Date later = {2031, 1, 2, 3, 4, 5};
  SetClock(saved);
  const std::string state = folder + "/srtc.000";
  ASSERT_TRUE(SaveFreezeFile(state.c_str()));
  HeadlessSetHostTime(T0 + 50);
  struct Case
  {
    uint8_t restore_save_ram;
    Date expected;
  } cases[] = {{0, later}, {1, Later(saved, 50)}};
  for (const Case& c : cases)
  {
    SetClock(later);
    g_Settings.NormalSnapInEffect = c.restore_save_ram;
    ASSERT_TRUE(LoadFreezeFile(state.c_str()));
    EXPECT_EQ(ReadDate(), c.expected) << "save RAM restored: " << int(c.restore_save_ram);
  }
}

TEST_F(SrtcTest, TheInterfaceBlockFollowsTheStandardBlocksAndIsChecked)
{
  SetClock({2020, 5, 6, 7, 8, 9});
  Send({13});
  Read(2);
  const std::string state = folder + "/srtc.000";
  ASSERT_TRUE(SaveFreezeFile(state.c_str()));
  const std::vector<uint8_t> stream = DecompressWithGzip(state);
  const std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  const StoredBlock* srt = FindStoredBlock(blocks, "SRT");
  ASSERT_NE(srt, nullptr);
  EXPECT_EQ(srt->length, SRTC_FREEZE_LENGTH);
  EXPECT_EQ(srt->data + srt->length, stream.size()) << "the last block";
  EXPECT_EQ(stream[srt->data], 1) << "index";
  EXPECT_EQ(stream[srt->data + 1], SRTC_MODE_READING);

  const std::string crafted = folder + "/crafted.000";
  // Without the block (a file from before it) the state loads, the interface
  // idle.
  ASSERT_TRUE(WriteFileBytes(crafted, std::vector<uint8_t>(stream.begin(), stream.begin() + srt->header)));
  Read(3);
  ASSERT_TRUE(LoadFreezeFile(crafted.c_str()));
  EXPECT_EQ(g_Srtc.Index, -1);
  EXPECT_EQ(Read(1)[0], MARK);

  struct Case
  {
    uint8_t index, mode;
    bool taken;
  } cases[] = {{0xFF, 0, true},  {13, 3, true},    {14, 0, false},
               {0x80, 0, false}, {0xFE, 0, false}, {0, 4, false}};
  for (const Case& c : cases)
  {
    std::vector<uint8_t> bytes = stream;
    bytes[srt->data] = c.index;
    bytes[srt->data + 1] = c.mode;
    ASSERT_TRUE(WriteFileBytes(crafted, bytes));
    g_Srtc.Index = 7;
    EXPECT_EQ(LoadFreezeFile(crafted.c_str()), c.taken) << int(c.index) << " " << int(c.mode);
    if (c.taken)
      EXPECT_EQ(g_Srtc.Index, static_cast<int8_t>(c.index));
    else
      EXPECT_EQ(g_Srtc.Index, 7) << "a refused file changes nothing";
  }
}

TEST(SrtcWithoutSaveRam, TheClockAloneMakesTheFileAndComesBack)
{
  StartTestMachine();
  HeadlessSetHostTime(T0);
  const std::string folder = MakeTempFolder();
  const std::string srm = folder + "/clock.srm";
  ASSERT_TRUE(LoadTestImage(MakeSrtcImage(0), (folder + "/clock.sfc").c_str()));
  g_Memory.ReadSaveRamFile(srm.c_str());
  EXPECT_EQ(g_Srtc.NeedsSetting, 1);
  for (uint8_t v : {14, 0})
    WriteBusByte(0x002801, v);
  for (uint8_t v : DigitsOf({1998, 2, 3, 4, 5, 6}))
    WriteBusByte(0x002801, v);
  ASSERT_TRUE(g_Memory.WriteSaveRamFile(srm.c_str()));
  EXPECT_EQ(ReadFileBytes(srm).size(), SRTC_STATE_SIZE);
  g_Srtc = {};
  HeadlessSetHostTime(T0 + 3600);
  EXPECT_TRUE(g_Memory.ReadSaveRamFile(srm.c_str()));
  EXPECT_EQ(g_Srtc.Running, 1);
  EXPECT_EQ(DateOfDigits(g_Srtc.Digits), (Date{1998, 2, 3, 5, 5, 6}));
  HeadlessUseRealHostTime();
}

TEST(SrtcWithLargeSaveRam, TheFileKeepsTheSaveRamWhenTheClockDoesNotFit)
{
  StartTestMachine();
  HeadlessSetHostTime(T0);
  const std::string folder = MakeTempFolder();
  const std::string srm = folder + "/big.srm";
  // 128 KB: the clock falls off the end of the file.
  ASSERT_TRUE(LoadTestImage(MakeSrtcImage(7), (folder + "/big.sfc").c_str()));
  g_Memory.ReadSaveRamFile(srm.c_str());
  ASSERT_TRUE(g_Memory.WriteSaveRamFile(srm.c_str()));
  EXPECT_EQ(ReadFileBytes(srm).size(), 128u * 1024);
  // 512 KB: no room behind the buffer, the save RAM stays whole.
  ASSERT_TRUE(LoadTestImage(MakeSrtcImage(9), (folder + "/big.sfc").c_str()));
  g_Memory.ReadSaveRamFile(srm.c_str());
  std::vector<uint8_t> before(g_Memory.SaveRam, g_Memory.SaveRam + SAVE_RAM_SIZE);
  SaveSrtcBehindSram();
  EXPECT_EQ(std::vector<uint8_t>(g_Memory.SaveRam, g_Memory.SaveRam + SAVE_RAM_SIZE), before);
  HeadlessUseRealHostTime();
}

} // namespace
