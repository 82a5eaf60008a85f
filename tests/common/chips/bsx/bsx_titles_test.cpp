#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/cpu/cpu.h"
#include "common/frame.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "extras/cdaudio.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// The Satellaview title support on the in-process machine: the ROM patches
// and timings of the titles, the day counters and their defaults, the week
// modes, the time jumps and the per-frame hook, whose week change resets the
// machine only once the frame has ended.  Titles are synthetic images with
// the header keys (Shift-JIS) of the titles.

namespace
{

constexpr uint32_t MB = 0x100000;

// clang-format off
const char* const ZELDA_PART_1 = "BS ZELDA PART1";
const char* const ZELDA_PART_3 = "BS ZELDA\x91\xE6\x82R\x98" "b";                      // BS ZELDA第３話
const char* const ZELDA_1 = "BS ZELDA1      ";
const char* const ZELDA_LEGEND_2 = "BS\xBE\xDE\xD9\xC0\xDE\x82\xCC\x93`\x90\xE0\x82Q"; // BSｾﾞﾙﾀﾞの伝説２
const char* const DETECTIVE = "\x8D\xC4" "BS\x92T\x92\xE3\x8B\xE4\x8Ay\x95\x94";       // 再BS探偵倶楽部
const char* const DETECTIVE_BEFORE = "\x8D\xC4" "BS\x92T\x92\xE3\x8B\xE4\x8Ay\x95\x94\x91O";     // 再BS探偵倶楽部前
const char* const DETECTIVE_MIDDLE = "\x8D\xC4" "BS\x92T\x92\xE3\x8B\xE4\x8Ay\x95\x94\x92\x86"; // 再BS探偵倶楽部中
const char* const DETECTIVE_AFTER = "\x8D\xC4" "BS\x92T\x92\xE3\x8B\xE4\x8Ay\x95\x94\x8C\xE3";  // 再BS探偵倶楽部後
const char* const ONIGASHIMA = "\x82" "a\x82r\x90V\x81" "E\x8BS\x83\x96\x93\x87";     // ＢＳ新・鬼ヶ島
const char* const TREASURE = "\xC4\xDA\xBC\xDE\xAC\xB0\xA5\xBA\xDD\xCC\xD8\xB8\xBD";  // ﾄﾚｼﾞｬｰ･ｺﾝﾌﾘｸｽ
const char* const RADICAL = "\xD7\xBC\xDE\xB6\xD9\xA5\xC4\xDE\xD8\xB0\xCF\xB0\xBD\xDE"; // ﾗｼﾞｶﾙ･ﾄﾞﾘｰﾏｰｽﾞ
const char* const DYNAMI = "\xC0\xDE\xB2\xC5\xCF\xB2\xA5\xC4\xDA\xB0\xBB\xB0";       // ﾀﾞｲﾅﾏｲ･ﾄﾚｰｻｰ
const char* const SOUND_JOURNAL = "\xBB\xB3\xDD\xC4\xDE\xBC\xDE\xAC\xB0\xC5\xD9 #4";  // ｻｳﾝﾄﾞｼﾞｬｰﾅﾙ #4
const char* const SHIREN = "\x95\x97\x97\x88\x82\xCC\x83V\x83\x8C\x83\x93\x82" "a\x82r"; // 風来のシレンＢＳ
const char* const PALACE = "\x83p\x83\x8C\x83X\x8A\xD7\x97\x8E";                      // パレス陥落
const char* const NICHIBUTSU = "\xC6\xC1\xCC\xDE\xC2\xCF\xB0\xBC\xDE\xAC\xDD";       // ﾆﾁﾌﾞﾂﾏｰｼﾞｬﾝ
const char* const ZELDA_LOROM = "BS \xBE\xDE\xD9\xC0\xDE";                            // BS ｾﾞﾙﾀﾞ
const char* const MARIO_LOROM = "BS \xCF\xB0";                                        // BS ﾏｰ
const char* const FAMITSU = "BS \xCC\xA7\xD0\x92\xCA";                                 // BS ﾌｧﾐ通
const char* const BASEBALL = "\x83x\x81[\x83X\x83{\x81[\x83\x8B";                     // ベースボール
const char* const PINBALL = "\x83s\x83\x93\x83{\x81[\x83\x8B";                         // ピンボール
// clang-format on

// A Satellaview title of 1 MB (2 MB when asked) with the header title;
// `fill` makes every byte of the game the same (so patched bytes stand out).
std::vector<uint8_t> MakeTitle(bool hirom, const std::string& title, uint8_t fill = 0x42, size_t size = MB)
{
  std::vector<uint8_t> image(size, fill);
  HeaderSpec spec;
  spec.title = title;
  if (hirom)
  {
    spec.header = 0xFFC0;
    spec.map_mode = 0x21;
  }
  WriteHeader(image, spec);
  image[spec.header + 0x14] = 0;
  SetCartChecksum(image, spec.header);
  return image;
}

class BsxTitleTest : public CartTest
{
protected:
  void SetUp() override
  {
    CartTest::SetUp();
    folder = MakeFolderWithSatellaviewBios();
  }
  void TearDown() override
  {
    g_Settings.NormalSnapInEffect = 0;
    WorkRamFillByte = 0x55;
    HeadlessUseRealHostTime();
    CartTest::TearDown();
  }
  // Opens the title as the front end does.
  void Open(bool hirom, const std::string& title, uint8_t fill = 0x42)
  {
    ASSERT_TRUE(Load(MakeTitle(hirom, title, fill), (folder + "/title.sfc").c_str())) << title;
    ASSERT_EQ(g_BsxBroadcast.BsxTitleActive, 1);
  }
  // The image set up without the layout that opening adds, so that the
  // patched ROM is seen as the set-up left it.
  void SetUpOnly(const std::vector<uint8_t>& image)
  {
    std::snprintf(name, sizeof(name), "%s/title.sfc", folder.c_str());
    ASSERT_TRUE(g_Memory.LoadCartridgeImage(image.data(), image.size(), name));
  }
  static uint8_t* Wram() { return g_Memory.WorkRam; }
  static uint8_t* Rom() { return g_Memory.RomImage; }
  static std::string Message() { return g_Gfx.infoMessage ? g_Gfx.infoMessage : ""; }
  std::string folder;
  char name[600];
};

TEST_F(BsxTitleTest, EveryTitleLosesItsBiosCallsInTheFirstMegabyte)
{
  std::vector<uint8_t> image = MakeTitle(true, "VELMOR BSX HIROM", 0x42, 2 * MB);
  const uint8_t call[4] = {0x22, 0x08, 0x5C, 0x10}; // JSL $105C08
  for (uint32_t at : {0x1234u, 0xFFFF0u, 0xFFFFFu, 0x100003u})
    std::memcpy(image.data() + at, call, 4);
  SetUpOnly(image);
  EXPECT_EQ(std::vector<uint8_t>(Rom() + 0x1234, Rom() + 0x1238), std::vector<uint8_t>(4, 0xEA));
  EXPECT_EQ(std::vector<uint8_t>(Rom() + 0xFFFF0, Rom() + 0xFFFF4), std::vector<uint8_t>(4, 0xEA));
  // The one that begins in the last byte of the first megabyte is replaced
  // into the second; the one that begins there is not.
  EXPECT_EQ(std::vector<uint8_t>(Rom() + 0xFFFFF, Rom() + 0x100003), std::vector<uint8_t>(4, 0xEA));
  EXPECT_EQ(std::vector<uint8_t>(Rom() + 0x100003, Rom() + 0x100007),
            (std::vector<uint8_t>{0x22, 0x08, 0x5C, 0x10}));
  EXPECT_EQ(g_Settings.CyclesPerLine, 1266);
  // One that begins right at the second megabyte stays.
  image = MakeTitle(true, "VELMOR BSX HIROM", 0x42, 2 * MB);
  std::memcpy(image.data() + 0x100000, call, 4);
  SetUpOnly(image);
  EXPECT_EQ(std::vector<uint8_t>(Rom() + 0x100000, Rom() + 0x100004), std::vector<uint8_t>(call, call + 4));
}

TEST_F(BsxTitleTest, TitlesGetTheirPatchBytesAndTimings)
{
  struct Patch
  {
    uint32_t at;
    std::vector<uint8_t> bytes;
  };
  struct Case
  {
    const char* what;
    bool hirom;
    const char* title;
    std::vector<Patch> patches;
    int32_t cycles_per_line;
    int32_t sound_clock_ratio = 14;
  };
  const std::vector<uint8_t> run_h = {0x39, 0x39, 0x39, 0x39, 0x39, 0x39, 0x3A,
                                      0x3B, 0x3C, 0x3C, 0x3D, 0x3D, 0x3E, 0x3F};
  const std::vector<uint8_t> run_l = {0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x61,
                                      0x62, 0x63, 0x63, 0x64, 0x64, 0x65, 0x66};
  // A run of values at start + step x k, as single-byte patches.
  auto spread = [](const std::vector<uint8_t>& run, uint32_t start, uint32_t step)
  {
    std::vector<Patch> patches;
    for (uint32_t k = 0; k < run.size(); k++)
      patches.push_back({start + step * k, {run[k]}});
    return patches;
  };
  auto join = [](std::vector<Patch> a, const std::vector<Patch>& b)
  {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Patch> week = {{0x5BC9B, {0}}};
  const std::string baseball_2 = std::string(BASEBALL) + "2";
  const Case cases[] = {
      {"Zelda part 1", true, ZELDA_PART_1, join({{0x5C20D, {0xFF}}, {0x5C211, {0xFF}}}, week), 1266},
      {"Zelda part 3", true, ZELDA_PART_3, join({{0x5C20D, {0xFF}}, {0x5C211, {0xFF}}}, week), 1266},
      {"Zelda legend 2", true, ZELDA_LEGEND_2, join({{0x5C240, {0xFF}}, {0x5C244, {0xFF}}}, week), 1266},
      {"Zelda 1", true, ZELDA_1, join({{0x5C240, {0xFF}}, {0x5C244, {0xFF}}}, week), 1266},
      {"detective", true, DETECTIVE, spread(run_h, 0xF739, 6), 1299},
      {"Onigashima", true, ONIGASHIMA,
       join({{0x5C5, {0xE2, 0x20, 0xA9, 0x12, 0x8F, 0x3D, 0x17, 0x00, 0xC2, 0x20}},
             {0x5D2, {0xEA, 0xEA}},
             {0x5D7, {0xEA, 0xEA}},
             {0x2B42, {0x70}},
             {0x2B4B, {0x70}},
             {0x2B4F, {0x73}},
             {0x2B56, {0x70}},
             {0x2B5A, {0x73}}},
            spread(run_h, 0x2971, 8)),
       1266, 16},
      {"Treasure Conflix", true, TREASURE,
       join(join({{0xFFB5, {0}}}, spread({0x39, 0x39, 0x39, 0x3A, 0x3C, 0x3D, 0x3E}, 0x5D0C, 16)),
            spread({0x39, 0x39, 0x39, 0x3B, 0x3C, 0x3D, 0x3F}, 0x5D14, 16)),
       1368},
      {"Radical Dreamers", true, RADICAL, join({{0xE0B2, {0xA0, 0xFF, 0x00}}}, spread(run_h, 0xA471, 7)),
       1266},
      {"Dynami Tracer", true, DYNAMI, {}, 1266},
      {"Sound Journal #4", true, SOUND_JOURNAL, {{0xD0D6, {0x39}}}, 1266},
      {"Famitsu", false, FAMITSU, spread(run_l, 0x76EF, 8), 1266},
      {"Nichibutsu by its exact name", false, NICHIBUTSU,
       join(spread({0x60, 0x60, 0x60, 0x61, 0x63, 0x64, 0x65}, 0xD0BB0, 16),
            spread({0x60, 0x60, 0x60, 0x62, 0x63, 0x64, 0x66}, 0xD0BB8, 16)),
       1266},
      {"a slow-line title by its exact name", false, BASEBALL, {}, 2667},
      {"another", false, PINBALL, {}, 2667},
      {"a name that only begins like one", false, baseball_2.c_str(), {}, 1266},
      {"a HiROM title outside the tables", true, "BS ZELDA OTHER", {}, 1266},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> expected = MakeTitle(c.hirom, c.title, 0x42);
    SetUpOnly(expected);
    EXPECT_EQ(g_Settings.CyclesPerLine, c.cycles_per_line);
    EXPECT_EQ(g_SoundCtx.ClockRatio, c.sound_clock_ratio);
    for (const Patch& p : c.patches)
      std::copy(p.bytes.begin(), p.bytes.end(), expected.begin() + p.at);
    // The patches, and nothing else of the game.
    for (uint32_t at = 0; at < MB; at++)
      ASSERT_EQ(Rom()[at], expected[at]) << std::hex << "at " << at;
  }
  // The week byte of a HiROM title reading $89 at $D0D6 becomes $39.
  std::vector<uint8_t> image = MakeTitle(true, "VELMOR BSX HIROM");
  image[0xD0D6] = 0x89;
  SetUpOnly(image);
  EXPECT_EQ(Rom()[0xD0D6], 0x39);
  // One title clears work RAM to 0 at every reset.
  SetUpOnly(MakeTitle(true, "SJ Lovers Vol.2"));
  EXPECT_EQ(WorkRamFillByte, 0);
}

TEST_F(BsxTitleTest, DayCountersFollowTheirTitles)
{
  struct Case
  {
    const char* what;
    bool hirom;
    const char* title;
    int counter; // -1: none
    std::vector<std::pair<uint32_t, uint8_t>> defaults;
  } cases[] = {
      {"Palace", false, PALACE, 0x1FFFA, {{0x1FFFA, 0}, {0x1FFFB, 18}}},
      {"Nichibutsu", false, NICHIBUTSU, 0x60F, {{0x60E, 18}, {0x60F, 0}}},
      {"another LoROM title", false, "VELMOR LOROM", 0x1FFFF, {{0x1FFFF, 0}, {0x1FFF9, 18}}},
      {"Zelda part 1", true, ZELDA_PART_1, 0x1FFFF, {{0x1FFFF, 0}, {0x1FFF9, 18}}},
      {"Zelda part 3", true, ZELDA_PART_3, 0x1FFFF, {{0x1FFFF, 0}, {0x1FFF9, 18}}},
      {"Zelda 1", true, ZELDA_1, 0x1FFFF, {{0x1FFFF, 0}, {0x1FFF9, 18}}},
      {"Zelda legend 2", true, ZELDA_LEGEND_2, 0x1FFFF, {{0x1FFFF, 0}, {0x1FFF9, 18}}},
      {"Shiren", true, SHIREN, 0x1FFFF, {{0x1FFFF, 0}, {0x1FFF9, 18}}},
      {"detective", true, DETECTIVE, 0x4183, {}},
      {"detective, an episode", true, DETECTIVE_MIDDLE, 0x4183, {}},
      {"Onigashima", true, ONIGASHIMA, 0x1744, {}},
      {"Parlor", true, "BS Parlor(X)", 0xBCBC, {}},
      {"SJ Lovers", true, "SJ Lovers Vol.2", 0x92A, {}},
      {"Sound Journal", true, SOUND_JOURNAL, 0x843, {}},
      {"a HiROM title outside the table", true, "VELMOR HIROM", -1, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Open(c.hirom, c.title);
    for (const auto& [at, value] : c.defaults)
      EXPECT_EQ(Wram()[at], value) << std::hex << at;
    std::vector<uint8_t> before(Wram(), Wram() + WORK_RAM_SIZE);
    BsxBroadcastDayDown();
    BsxFrame();
    if (c.counter < 0)
    {
      EXPECT_TRUE(std::equal(before.begin(), before.end(), Wram())) << "the keys do nothing";
      continue;
    }
    const uint8_t start = before[c.counter];
    EXPECT_EQ(Wram()[c.counter], static_cast<uint8_t>(start - 1));
    EXPECT_EQ(g_BsxBroadcast.BroadcastCounterCopy, static_cast<uint8_t>(start - 1))
        << "the status line's copy";
    BsxBroadcastDayUp();
    BsxBroadcastDayUp();
    EXPECT_EQ(Wram()[c.counter], static_cast<uint8_t>(start + 1));
    if (std::strcmp(c.title, ONIGASHIMA) == 0)
    {
      EXPECT_EQ(Wram()[0x1740], 0xFF);
      EXPECT_EQ(Wram()[0x1741], 0xFF);
    }
  }
  // Day down from 0 gives 255, which the copy shows.
  Open(false, "VELMOR LOROM");
  BsxBroadcastDayDown();
  BsxFrame();
  EXPECT_EQ(g_BsxBroadcast.BroadcastCounterCopy, 255);
  // The reset commands write the defaults again.
  Wram()[0x1FFFF] = 33;
  ResetSpecialCartridgeState();
  BsxResetDefaults();
  EXPECT_EQ(Wram()[0x1FFFF], 0);
  EXPECT_EQ(g_BsxBroadcast.BroadcastCounterCopy, 0);
  EXPECT_EQ(g_BsxBroadcast.BiosImagesLoaded, 0);
}

TEST_F(BsxTitleTest, TheWeekModeCyclesAndClearsItsGroup)
{
  struct Group
  {
    const char* title;
    std::vector<uint16_t> bytes;
  } groups[] = {
      {ZELDA_PART_1,
       {0x25A4, 0x25A6, 0x25A7, 0x25B4, 0x25B6, 0x25B7, 0x25C4, 0x25C6, 0x25C7, 0x25D4, 0x25D6, 0x25D7}},
      {ZELDA_1,
       {0x25C8, 0x25CA, 0x25CB, 0x25D8, 0x25DA, 0x25DB, 0x25E8, 0x25EA, 0x25EB, 0x25F8, 0x25FA, 0x25FB,
        0x263C}},
  };
  const char* const messages[] = {"Bs Zelda 2Weeks Mode", "Bs Zelda 3Weeks Mode", "Bs Zelda 4Weeks Mode",
                                  "Bs Zelda 1Weeks Mode"};
  for (const Group& g : groups)
  {
    Open(true, g.title);
    EXPECT_EQ(Rom()[0x5BC9B], 0) << "patched to one week";
    for (int step = 0; step < 5; step++)
    {
      for (uint16_t at : g.bytes)
        g_Memory.SaveRam[at] = 0x99;
      g_Memory.SaveRam[0x25A5] = 0x99; // no group's byte
      Wram()[0x1FFFF] = 40;
      BsxCycleWeekMode();
      EXPECT_EQ(Rom()[0x5BC9B], (step + 1) % 4);
      EXPECT_EQ(Message(), messages[step % 4]);
      EXPECT_EQ(g_Gfx.infoMessageFrames, 100u);
      for (uint16_t at : g.bytes)
        EXPECT_EQ(g_Memory.SaveRam[at], 0) << std::hex << at;
      EXPECT_EQ(g_Memory.SaveRam[0x25A5], 0x99);
      EXPECT_EQ(Wram()[0x1FFFF], 0) << "the machine reset and the defaults written";
    }
    // A week byte outside 0-3 stays, with no message.
    Rom()[0x5BC9B] = 9;
    ShowInfoMessage(nullptr);
    BsxCycleWeekMode();
    EXPECT_EQ(Rom()[0x5BC9B], 9);
    EXPECT_EQ(Message(), "");
  }
  // The detective title gets its week byte in work RAM instead.
  Open(true, DETECTIVE);
  BsxCycleWeekMode();
  EXPECT_EQ(Wram()[0x4186], 0x70);
  // A LoROM title has no week mode.
  Open(false, "VELMOR LOROM");
  Wram()[0x1FFFF] = 7;
  BsxCycleWeekMode();
  EXPECT_EQ(Wram()[0x1FFFF], 7);
}

TEST_F(BsxTitleTest, TimeJumpsFollowTheBroadcastSlots)
{
  struct Slot
  {
    int limit, hour, minute;
  };
  struct Table
  {
    const char* title;
    std::vector<Slot> slots;
  } tables[] = {
      {DETECTIVE_BEFORE,
       {{247, 4, 8},
        {391, 6, 32},
        {698, 11, 39},
        {759, 12, 40},
        {886, 14, 47},
        {1447, 24, 8},
        {1799, 30, 0},
        {2254, 37, 35},
        {2626, 43, 47},
        {2798, 46, 39},
        {3316, 55, 17}}},
      {DETECTIVE_MIDDLE,
       {{247, 4, 8},
        {580, 9, 41},
        {623, 10, 24},
        {962, 16, 3},
        {1086, 18, 7},
        {1343, 22, 24},
        {1445, 24, 6},
        {1504, 25, 5},
        {1769, 29, 30},
        {2058, 34, 19},
        {2341, 39, 2},
        {2645, 44, 6},
        {2852, 47, 33},
        {3324, 55, 25}}},
      {DETECTIVE_AFTER,
       {{247, 4, 8},
        {685, 11, 26},
        {728, 12, 9},
        {1239, 20, 40},
        {1581, 26, 22},
        {1901, 31, 42},
        {2273, 37, 54},
        {2440, 40, 41},
        {3162, 52, 43}}},
  };
  for (const Table& table : tables)
  {
    Open(true, table.title);
    auto jump_from = [&](int t)
    {
      Wram()[0x4183] = static_cast<uint8_t>(t / 60);
      Wram()[0x4184] = static_cast<uint8_t>(t % 60);
      BsxTimeJump();
      return std::make_pair(int{Wram()[0x4183]}, int{Wram()[0x4184]});
    };
    for (size_t n = 0; n < table.slots.size(); n++)
    {
      const Slot& s = table.slots[n];
      const auto expected = std::make_pair(s.hour, s.minute);
      EXPECT_EQ(jump_from(s.limit), expected) << "at the limit " << s.limit;
      const Slot* next = n + 1 < table.slots.size() ? &table.slots[n + 1] : nullptr;
      EXPECT_EQ(jump_from(s.limit + 1),
                next ? std::make_pair(next->hour, next->minute) : std::make_pair(0, 0))
          << "just past " << s.limit;
    }
    EXPECT_EQ(jump_from(0), std::make_pair(4, 8));
    EXPECT_EQ(Message(), "Set Time [ 4: 8]");
    EXPECT_EQ(g_Gfx.infoMessageFrames, 100u);
  }
  // At 55:17 the first episode goes round to 0:00.
  Open(true, DETECTIVE_BEFORE);
  Wram()[0x4183] = 55;
  Wram()[0x4184] = 17;
  BsxTimeJump();
  EXPECT_EQ(Wram()[0x4183], 0);
  EXPECT_EQ(Wram()[0x4184], 0);
  EXPECT_EQ(Message(), "Set Time [ 0: 0]");
}

TEST_F(BsxTitleTest, TheOtherTimeJumpsToggleClockModesAndTheOpening)
{
  Open(true, TREASURE);
  const struct
  {
    std::vector<uint8_t> before, after;
    const char* message;
  } toggles[] = {{{0xC7, 0x59, 0xC0}, {0x16, 0x72, 0xC0}, "T-C Opening Skip Mode Debug"},
                 {{0x16, 0x72, 0xC0}, {0xC7, 0x59, 0xC0}, "T-C Opening Skip Mode Off"},
                 {{0x01, 0x02, 0x03}, {0xC7, 0x59, 0xC0}, "T-C Opening Skip Mode Off"}};
  for (const auto& t : toggles)
  {
    std::memcpy(Rom() + 0x7A7D, t.before.data(), 3);
    BsxTimeJump();
    EXPECT_EQ(std::vector<uint8_t>(Rom() + 0x7A7D, Rom() + 0x7A80), t.after);
    EXPECT_EQ(Message(), t.message);
  }
  // The Zelda broadcasts flip their clock mode into save-RAM byte 28 and
  // start again.
  for (auto [hirom, title] : {std::pair{true, ZELDA_PART_3}, {true, ZELDA_LEGEND_2}, {false, ZELDA_LOROM}})
  {
    Open(hirom, title);
    EXPECT_EQ(g_BsxBroadcast.BsClockToggle, 0);
    Wram()[0x1FFFF] = 5;
    BsxTimeJump();
    EXPECT_EQ(g_BsxBroadcast.BsClockToggle, 1);
    EXPECT_EQ(g_Memory.SaveRam[28], 1);
    EXPECT_EQ(Wram()[0x1FFFF], 0);
    BsxTimeJump();
    EXPECT_EQ(g_BsxBroadcast.BsClockToggle, 0);
    EXPECT_EQ(g_Memory.SaveRam[28], 0);
  }
}

TEST_F(BsxTitleTest, TheFrameHookWritesTheDateAndKeepsTheClockMode)
{
  HeadlessSetHostTime(1'700'000'000);
  Open(false, std::string(MARIO_LOROM) + "X");
  HeadlessRunFrames(1);
  const std::time_t at = 1'700'000'000;
  std::tm local{};
  localtime_r(&at, &local);
  EXPECT_EQ(Wram()[0x1FFF1], local.tm_mon + 1);
  EXPECT_EQ(Wram()[0x1FFF2], local.tm_mday);

  Open(false, ZELDA_LOROM);
  g_Memory.SaveRam[28] = 7;
  HeadlessRunFrames(1);
  EXPECT_EQ(g_Memory.SaveRam[28], 0);
  g_Memory.SaveRam[28] = 1; // a mode the game set stays
  HeadlessRunFrames(1);
  EXPECT_EQ(g_Memory.SaveRam[28], 1);
}

TEST_F(BsxTitleTest, TheWeekEndsAtTheFrameBoundary)
{
  // The title counts its own starts in work RAM $0000 (INC $0000 at its
  // reset vector), then keeps writing $99 into the first byte of its
  // week's save-RAM group (save RAM $25A4, at $12:55A4) until the machine
  // is reset.
  std::vector<uint8_t> image = MakeTitle(true, ZELDA_PART_1, 0x80 /* BRA */);
  const uint8_t program[] = {0xEE, 0x00, 0x00,       // INC $0000
                             0xA9, 0x99,             // LDA #$99
                             0x8F, 0xA4, 0x55, 0x12, // STA $12:55A4
                             0x80, 0xF8};            // BRA to the LDA
  std::memcpy(image.data() + 0x8000, program, sizeof(program));
  image[0xFFFC] = 0x00;
  image[0xFFFD] = 0x80;
  SetCartChecksum(image, 0xFFC0);
  ASSERT_TRUE(Load(image, (folder + "/title.sfc").c_str()));
  HeadlessRunFrames(2);
  EXPECT_EQ(Wram()[0], 0x56) << "one start since the load";
  const char* const messages[] = {"Next Week - Bs Zelda 2Weeks", "Next Week - Bs Zelda 3Weeks",
                                  "Next Week - Bs Zelda 4Weeks", "Retry - Bs Zelda 4Weeks",
                                  "Retry - Bs Zelda 4Weeks"};
  for (int week = 0; week < 5; week++)
  {
    SCOPED_TRACE(week);
    ASSERT_EQ(g_Memory.SaveRam[0x25A4], 0x99);
    Wram()[0x1FFFF] = 57;
    HeadlessRunFrames(1);
    EXPECT_EQ(Rom()[0x5BC9B], std::min(week + 1, 3));
    EXPECT_EQ(Message(), messages[week]);
    // The group is cleared with the reset: what the game wrote there in the
    // rest of the frame is gone as well.
    EXPECT_EQ(g_Memory.SaveRam[0x25A4], 0);
    // Reset as the frame ended: no instruction ran since, the counter has
    // its default again and the CPU waits at the reset vector.
    EXPECT_EQ(Wram()[0x1FFFF], 0);
    EXPECT_EQ(Wram()[0x1FFF9], 18);
    EXPECT_EQ(Wram()[0], 0x55) << "the game has not started again inside the frame";
    EXPECT_EQ(g_Reg.PC, 0x8000);
    HeadlessRunFrames(1);
    EXPECT_EQ(Wram()[0], 0x56);
  }
}

TEST_F(BsxTitleTest, OpeningAgainClearsTheSpecialState)
{
  Open(true, ZELDA_PART_1);
  g_BsxBroadcast.BsClockToggle = 1;
  g_CdAudio.CurrentTrack = 5;
  ResetSpecialCartridgeState();
  EXPECT_EQ(g_BsxBroadcast.BsClockToggle, 0);
  EXPECT_EQ(g_BsxBroadcast.BiosImagesLoaded, 0);
  EXPECT_EQ(g_CdAudio.CurrentTrack, 0);
  EXPECT_EQ(g_BsxBroadcast.BsxTitleActive, 1) << "the cartridge flag stays";
}

} // namespace
