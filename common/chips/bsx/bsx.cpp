#include "common/chips/bsx/bsx.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx_keys.h"
#include "common/fileio.h"
#include "common/frame.h"
#include "common/host.h"
#include "common/render/gfx.h"
#include "common/reset.h"
#include "common/settings.h"
#include "extras/cdaudio.h"

BsxBroadcastState g_BsxBroadcast;

namespace
{

constexpr uint32_t MB = 0x100000;
constexpr uint32_t PSRAM_AT = 2 * MB;
constexpr uint8_t BLANK_PACK_BYTE = 0xFF; // an erased memory pack
// The BIOS pieces the titles reach: $48000-$7FFFF, 32 KB each.
constexpr uint32_t BIOS_PIECE_SIZE = 0x8000;
constexpr uint32_t BIOS_PIECES_FROM = 0x48000;
constexpr uint32_t BIOS_PIECE_COUNT = 7;

// Messages stay on screen this many frames.
constexpr uint32_t MESSAGE_FRAMES = 100;

// Work RAM, ROM and save-RAM offsets of the titles.
constexpr uint32_t WEEK_BYTE = 0x5BC9B; // ROM: the week mode of the Zelda broadcasts, 0-3
constexpr uint32_t CLOCK_MODE = 28;     // save RAM: the Zelda broadcasts' clock mode
constexpr uint32_t WEEK_END = 57;       // the day counter at the end of a broadcast week
constexpr uint32_t DATE_MONTH = 0x1FFF1;
constexpr uint32_t DATE_DAY = 0x1FFF2;
constexpr uint32_t DETECTIVE_HOUR = 0x4183;
constexpr uint32_t DETECTIVE_MINUTE = 0x4184;
constexpr uint32_t DETECTIVE_WEEK = 0x4186;
constexpr uint32_t OPENING_SKIP = 0x7A7D; // ROM: three bytes of one title's opening

// Title keys (Shift-JIS).
constexpr const char* KEY_ZELDA_LOROM = "BS \xBE\xDE\xD9\xC0\xDE"; // BS ｾﾞﾙﾀﾞ
constexpr const char* KEY_MARIO_LOROM = "BS \xCF\xB0";             // BS ﾏｰ
constexpr const char* KEY_ZELDA = "BS ZELDA";                      // and its episodes

// A title's day counter in work RAM, and the two bytes written at load and
// reset (none when `first_at` is 0).
struct CounterRow
{
  const char* keys[4]; // header keys; none: every other title of its kind
  uint32_t counter;
  uint32_t first_at;
  uint8_t first;
  uint32_t second_at;
  uint8_t second;
  bool marks_before_step; // work RAM $1740 and $1741 := $FF before each step
};

// clang-format off
const CounterRow LOROM_COUNTERS[] = {
  {{"\x83p\x83\x8C\x83X\x8A\xD7\x97\x8E",                 // パレス陥落
    "\x90\xD4\x82\xA2\x97\xB3\x8BR\x8Em",                 // 赤い竜騎士
    "\x90\xB3\x8B`\x82\xCC\x93\x90\x91\xAF\x92" "c",      // 正義の盗賊団
    "\x8En\x82\xDC\x82\xE8\x82\xCC\x82\xC6\x82\xAB"},     // 始まりのとき
   0x1FFFA, 0x1FFFA, 0, 0x1FFFB, 18, false},
  {{BSX_KEY_NICHIBUTSU},
   0x60F, 0x60E, 18, 0x60F, 0, false},
  {{}, 0x1FFFF, 0x1FFFF, 0, 0x1FFF9, 18, false},
};

const CounterRow HIROM_COUNTERS[] = {
  {{BSX_KEY_DETECTIVE}, DETECTIVE_HOUR, 0, 0, 0, 0, false},
  {{KEY_ZELDA, BSX_KEY_ZELDA_LEGEND_2}, 0x1FFFF, 0x1FFFF, 0, 0x1FFF9, 18, false},
  {{BSX_KEY_ONIGASHIMA}, 0x1744, 0, 0, 0, 0, true},
  {{"BS Parlor("}, 0xBCBC, 0, 0, 0, 0, false},
  {{BSX_KEY_SJ_LOVERS}, 0x92A, 0, 0, 0, 0, false},
  {{BSX_KEY_SOUND_JOURNAL}, 0x843, 0, 0, 0, 0, false},
  {{"\x95\x97\x97\x88\x82\xCC\x83V\x83\x8C\x83\x93\x82" "a\x82r"},                  // 風来のシレンＢＳ
   0x1FFFF, 0x1FFFF, 0, 0x1FFF9, 18, false},
};
// clang-format on

// The Zelda broadcasts whose week changes clear a group of save-RAM bytes.
struct WeekGroup
{
  const char* keys[2];
  uint16_t bytes[13];
  uint32_t count;
};
const WeekGroup WEEK_GROUPS[] = {
    {{BSX_KEY_ZELDA_PART_1, BSX_KEY_ZELDA_PART_3},
     {0x25A4, 0x25A6, 0x25A7, 0x25B4, 0x25B6, 0x25B7, 0x25C4, 0x25C6, 0x25C7, 0x25D4, 0x25D6, 0x25D7},
     12},
    {{BSX_KEY_ZELDA_LEGEND_2, BSX_KEY_ZELDA_1},
     {0x25C8, 0x25CA, 0x25CB, 0x25D8, 0x25DA, 0x25DB, 0x25E8, 0x25EA, 0x25EB, 0x25F8, 0x25FA, 0x25FB, 0x263C},
     13},
};

// The broadcast slots of the three detective episodes: the first slot whose
// limit (hour x 60 + minute) the clock has not passed; past them all, 0:00.
struct TimeSlot
{
  uint16_t limit;
  uint8_t hour, minute;
};
struct TimeTable
{
  const char* key;
  TimeSlot slots[14];
  uint32_t count;
};
// clang-format off
const TimeTable TIME_TABLES[] = {
  {"\x8D\xC4" "BS\x92T\x92\xE3\x8B\xE4\x8Ay\x95\x94\x91O", // 再BS探偵倶楽部前
   {{247, 4, 8}, {391, 6, 32}, {698, 11, 39}, {759, 12, 40}, {886, 14, 47}, {1447, 24, 8}, {1799, 30, 0},
    {2254, 37, 35}, {2626, 43, 47}, {2798, 46, 39}, {3316, 55, 17}}, 11},
  {"\x8D\xC4" "BS\x92T\x92\xE3\x8B\xE4\x8Ay\x95\x94\x92\x86", // 再BS探偵倶楽部中
   {{247, 4, 8}, {580, 9, 41}, {623, 10, 24}, {962, 16, 3}, {1086, 18, 7}, {1343, 22, 24}, {1445, 24, 6},
    {1504, 25, 5}, {1769, 29, 30}, {2058, 34, 19}, {2341, 39, 2}, {2645, 44, 6}, {2852, 47, 33},
    {3324, 55, 25}}, 14},
  {"\x8D\xC4" "BS\x92T\x92\xE3\x8B\xE4\x8Ay\x95\x94\x8C\xE3", // 再BS探偵倶楽部後
   {{247, 4, 8}, {685, 11, 26}, {728, 12, 9}, {1239, 20, 40}, {1581, 26, 22}, {1901, 31, 42},
    {2273, 37, 54}, {2440, 40, 41}, {3162, 52, 43}}, 9},
};
// clang-format on

char g_path_buffer[520];
char g_time_message[32];

uint8_t* Rom()
{
  return g_Memory.RomImage;
}

uint8_t* WorkRam()
{
  return g_Memory.WorkRam;
}

bool Matches(bool hirom, const char* const* keys, uint32_t count)
{
  for (uint32_t n = 0; n < count && keys[n]; n++)
  {
    if (BsxHeaderBegins(hirom, keys[n]))
      return true;
  }
  return false;
}

template <size_t N> bool MatchesAny(bool hirom, const char* const (&keys)[N])
{
  return Matches(hirom, keys, N);
}

// The counter row of the title, or null.
const CounterRow* FindCounterRow()
{
  if (IsBsxLoRomTitle())
  {
    for (const CounterRow& row : LOROM_COUNTERS)
    {
      if (!row.keys[0] || MatchesAny(false, row.keys))
        return &row;
    }
  }
  if (IsBsxHiRomTitle())
  {
    for (const CounterRow& row : HIROM_COUNTERS)
    {
      if (MatchesAny(true, row.keys))
        return &row;
    }
  }
  return nullptr;
}

void WriteCounterDefaults()
{
  const CounterRow* row = FindCounterRow();
  if (!row || !row->first_at)
    return;
  WorkRam()[row->first_at] = row->first;
  WorkRam()[row->second_at] = row->second;
}

void StepCounter(int step)
{
  const CounterRow* row = FindCounterRow();
  if (!row)
    return;
  if (row->marks_before_step)
    WorkRam()[0x1740] = WorkRam()[0x1741] = 0xFF;
  WorkRam()[row->counter] = static_cast<uint8_t>(WorkRam()[row->counter] + step);
}

void ShowMessage(const char* text)
{
  ShowInfoMessage(text);
  g_Gfx.infoMessageFrames = MESSAGE_FRAMES;
}

// The Zelda broadcast group of the HiROM header, or null.
const WeekGroup* FindWeekGroup()
{
  for (const WeekGroup& group : WEEK_GROUPS)
  {
    if (MatchesAny(true, group.keys))
      return &group;
  }
  return nullptr;
}

void ClearWeekGroup(const WeekGroup& group)
{
  for (uint32_t n = 0; n < group.count; n++)
    g_Memory.SaveRam[group.bytes[n]] = 0;
}

// The end of a week change the frame hook started: the group cleared, the
// machine reset (the caller has reset it once already) and the defaults
// written.
void FinishWeekChange()
{
  if (const WeekGroup* group = FindWeekGroup())
    ClearWeekGroup(*group);
  BsxResetDefaults();
}

void FlipClockMode()
{
  g_BsxBroadcast.BsClockToggle ^= 1;
  g_Memory.SaveRam[CLOCK_MODE] = g_BsxBroadcast.BsClockToggle;
  ResetMachine();
  BsxResetDefaults();
}

void ToggleOpeningSkip()
{
  uint8_t* bytes = Rom() + OPENING_SKIP;
  if (bytes[0] == 0xC7 && bytes[1] == 0x59 && bytes[2] == 0xC0)
  {
    bytes[0] = 0x16;
    bytes[1] = 0x72;
    ShowMessage("T-C Opening Skip Mode Debug");
  }
  else
  {
    bytes[0] = 0xC7;
    bytes[1] = 0x59;
    ShowMessage("T-C Opening Skip Mode Off");
  }
  bytes[2] = 0xC0;
}

void JumpToNextSlot(const TimeTable& table)
{
  const uint32_t t = WorkRam()[DETECTIVE_HOUR] * 60u + WorkRam()[DETECTIVE_MINUTE];
  uint8_t hour = 0, minute = 0;
  for (uint32_t n = 0; n < table.count; n++)
  {
    if (t <= table.slots[n].limit)
    {
      hour = table.slots[n].hour;
      minute = table.slots[n].minute;
      break;
    }
  }
  WorkRam()[DETECTIVE_HOUR] = hour;
  WorkRam()[DETECTIVE_MINUTE] = minute;
  std::snprintf(g_time_message, sizeof(g_time_message), "Set Time [%2d:%2d]", hour, minute);
  ShowMessage(g_time_message);
}

// The folder of the game's per-game files, with its separator, or "".
std::string SaveFolder()
{
  const std::string per_game = BuildPerRomFileName("");
  const size_t slash = per_game.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : per_game.substr(0, slash + 1);
}

} // namespace

const char* BuildBsxPath(const char* sub_folder, const char* suffix)
{
  const std::string per_game = BuildPerRomFileName("");
  const size_t slash = per_game.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? per_game : per_game.substr(slash + 1);
  std::snprintf(g_path_buffer, sizeof(g_path_buffer), "%s%s/%s%s", SaveFolder().c_str(), sub_folder,
                base.c_str(), suffix);
  return g_path_buffer;
}

std::string BuildBiosPath(const char* file)
{
  return SaveFolder() + "BIOS/" + file;
}

bool ReadAddOnImage(const char* path, uint8_t* buffer, size_t size, uint8_t blank, size_t* read)
{
  std::vector<uint8_t> file;
  if (ReadWholeFile(path, ADD_ON_FILE_LIMIT, &file) != FileRead::OK)
    return false;
  const size_t taken = file.size() < size ? file.size() : size;
  std::memset(buffer, blank, size);
  if (taken > 0)
    std::memcpy(buffer, file.data(), taken);
  if (read)
    *read = taken;
  return true;
}

bool IsBsxLoRomTitle()
{
  return g_Memory.IsLoRom && Rom()[0x7FD4] == 0;
}

bool IsBsxHiRomTitle()
{
  return g_Memory.IsHiRom && Rom()[0xFFD4] == 0;
}

bool BsxHeaderBegins(bool hirom, const char* key)
{
  return std::memcmp(Rom() + (hirom ? 0xFFC0 : 0x7FC0), key, std::strlen(key)) == 0;
}

bool BsxBiosAvailable()
{
  std::vector<uint8_t> file;
  return ReadWholeFile(BuildBiosPath("BSXBIOS.BIN").c_str(), ADD_ON_FILE_LIMIT, &file) == FileRead::OK &&
         !file.empty();
}

namespace
{

// The BIOS file into its buffer (cleared first); false when it does not
// open or holds nothing.
bool BsxReadBios()
{
  size_t read = 0;
  return ReadAddOnImage(BuildBiosPath("BSXBIOS.BIN").c_str(), g_Memory.BsxBiosBuffer, BSX_BIOS_SIZE, 0,
                        &read) &&
         read > 0;
}

// The three steps of the layout: the BIOS (read again when the file is
// there) and the first megabyte's copy, the memory pack, the BIOS pieces.
bool BsxLoadBios()
{
  // Without the file the buffer keeps the BIOS the load found.
  const bool read = BsxReadBios();
  std::memcpy(Rom() + MB, Rom(), MB);
  return read;
}

bool BsxLoadPsram()
{
  // A game without a pack file gets a blank pack, not the last game's.
  const bool read = ReadAddOnImage(BuildBsxPath("bsxpsrm", ".psr"), g_Memory.BsxPsramBuffer, BSX_PSRAM_SIZE,
                                   BLANK_PACK_BYTE);
  if (!read)
    std::memset(g_Memory.BsxPsramBuffer, BLANK_PACK_BYTE, BSX_PSRAM_SIZE);
  std::memcpy(Rom() + PSRAM_AT, g_Memory.BsxPsramBuffer, BSX_PSRAM_SIZE);
  return read;
}

void BsxLayoutBios()
{
  uint32_t first, step;
  if (IsBsxHiRomTitle())
  {
    first = 0x398000;
    step = 0x10000;
  }
  else if (IsBsxLoRomTitle())
  {
    first = 0x300000;
    step = BIOS_PIECE_SIZE;
  }
  else
    return;
  for (uint32_t k = 0; k < BIOS_PIECE_COUNT; k++)
    std::memcpy(Rom() + first + step * k, g_Memory.BsxBiosBuffer + BIOS_PIECES_FROM + BIOS_PIECE_SIZE * k,
                BIOS_PIECE_SIZE);
}

} // namespace

void BsxSetupAtLoad()
{
  BsxBroadcastState& b = g_BsxBroadcast;
  if (!b.BiosImagesLoaded)
  {
    b.BiosImagesLoaded = 1;
    BsxLoadBios();
    BsxLoadPsram();
    BsxLayoutBios();
  }
  if (IsBsxLoRomTitle() || IsBsxHiRomTitle())
  {
    g_Settings.NormalSnapInEffect = 1;
    ResetMachine();
    WriteCounterDefaults();
  }
}

void BsxResetDefaults()
{
  if (IsBsxLoRomTitle() || IsBsxHiRomTitle())
  {
    ResetMachine();
    WriteCounterDefaults();
  }
}

void ResetSpecialCartridgeState()
{
  g_BsxBroadcast.BiosImagesLoaded = 0;
  g_BsxBroadcast.BsClockToggle = 0;
  g_BsxBroadcast.BroadcastCounterCopy = 0;
  g_CdAudio.CurrentTrack = 0;
}

void BsxBroadcastDayUp()
{
  StepCounter(1);
}

void BsxBroadcastDayDown()
{
  StepCounter(-1);
}

namespace
{

void BsxCopyBroadcastCounter()
{
  const CounterRow* row = FindCounterRow();
  if (row)
    g_BsxBroadcast.BroadcastCounterCopy = WorkRam()[row->counter];
}

} // namespace

void BsxCycleWeekMode()
{
  if (!IsBsxHiRomTitle())
    return;
  if (BsxHeaderBegins(true, BSX_KEY_DETECTIVE))
  {
    WorkRam()[DETECTIVE_WEEK] = 0x70;
    return;
  }
  const WeekGroup* group = FindWeekGroup();
  if (!group)
    return;
  static const char* const MESSAGES[4] = {"Bs Zelda 2Weeks Mode", "Bs Zelda 3Weeks Mode",
                                          "Bs Zelda 4Weeks Mode", "Bs Zelda 1Weeks Mode"};
  uint8_t& week = Rom()[WEEK_BYTE];
  if (week <= 3)
  {
    ShowMessage(MESSAGES[week]);
    week = static_cast<uint8_t>((week + 1) % 4);
  }
  ClearWeekGroup(*group);
  ResetMachine();
  BsxResetDefaults();
}

void BsxTimeJump()
{
  if (IsBsxLoRomTitle() && BsxHeaderBegins(false, KEY_ZELDA_LOROM))
  {
    FlipClockMode();
    return;
  }
  if (!IsBsxHiRomTitle())
    return;
  if (BsxHeaderBegins(true, KEY_ZELDA) || BsxHeaderBegins(true, BSX_KEY_ZELDA_LEGEND_2))
  {
    FlipClockMode();
    return;
  }
  if (BsxHeaderBegins(true, BSX_KEY_TREASURE))
  {
    ToggleOpeningSkip();
    return;
  }
  for (const TimeTable& table : TIME_TABLES)
  {
    if (BsxHeaderBegins(true, table.key))
    {
      JumpToNextSlot(table);
      return;
    }
  }
}

void BsxFrame()
{
  if (BsxHeaderBegins(false, KEY_MARIO_LOROM))
  {
    const std::time_t now = static_cast<std::time_t>(GetHostTime());
    std::tm local{};
    localtime_r(&now, &local);
    WorkRam()[DATE_MONTH] = static_cast<uint8_t>(local.tm_mon + 1);
    WorkRam()[DATE_DAY] = static_cast<uint8_t>(local.tm_mday);
  }
  if (BsxHeaderBegins(false, KEY_ZELDA_LOROM) && g_Memory.SaveRam[CLOCK_MODE] > 1)
    g_Memory.SaveRam[CLOCK_MODE] = g_BsxBroadcast.BsClockToggle;

  const WeekGroup* group = FindWeekGroup();
  if (group && WorkRam()[0x1FFFF] == WEEK_END)
  {
    static const char* const MESSAGES[4] = {"Next Week - Bs Zelda 2Weeks", "Next Week - Bs Zelda 3Weeks",
                                            "Next Week - Bs Zelda 4Weeks", "Retry - Bs Zelda 4Weeks"};
    uint8_t& week = Rom()[WEEK_BYTE];
    if (week <= 3)
    {
      ShowMessage(MESSAGES[week]);
      if (week < 3)
        week++;
    }
    // This runs inside the scan-line event: the reset waits for the end of
    // the frame, and the group is cleared with it, so that nothing the game
    // writes there in the rest of the frame outlives the week change.
    RequestResetAtFrameBoundary(FinishWeekChange);
  }
  BsxCopyBroadcastCounter();
}
