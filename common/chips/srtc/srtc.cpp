#include "common/chips/srtc/srtc.h"

#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/cpu/bus.h"
#include "common/host.h"
#include "common/settings.h"

SrtcState g_Srtc;
SrtcFreezeState g_SrtcFreeze = {SRTC_FREEZE_NONE, SRTC_MODE_READING};

namespace
{

// The read sequence starts and ends with this value.
constexpr uint8_t SEQUENCE_MARK = 15;
// Commands on $2801 (values above the digits).
constexpr uint8_t COMMAND_READ = 13;
constexpr uint8_t COMMAND_ENTER = 14;
// Commands after COMMAND_ENTER.
constexpr uint8_t SET_TIME = 0;
constexpr uint8_t CLEAR_TIME = 4;
// Digits the game sends after SET_TIME: all but the day of week.
constexpr int8_t DIGITS_SENT = 12;
constexpr int8_t LAST_INDEX = 13;

constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr int64_t SECONDS_PER_HOUR = 3600;
constexpr int64_t SECONDS_PER_MINUTE = 60;

// Offsets of the fields behind the save RAM.
constexpr uint32_t AT_NEEDS_SETTING = 0;
constexpr uint32_t AT_RUNNING = 1;
constexpr uint32_t AT_DIGITS = 2;
constexpr uint32_t AT_INDEX = 15;
constexpr uint32_t AT_MODE = 16;
constexpr uint32_t AT_TIME_STAMP = 17;

// The host time as the clock keeps it: seconds since 1970, low 32 bits.
uint32_t Now()
{
  return static_cast<uint32_t>(GetHostTime());
}

uint32_t TwoDigits(uint32_t at)
{
  return g_Srtc.Digits[at + 1] * 10u + g_Srtc.Digits[at];
}

void PutTwoDigits(uint32_t at, uint32_t value)
{
  g_Srtc.Digits[at] = static_cast<uint8_t>(value % 10);
  g_Srtc.Digits[at + 1] = static_cast<uint8_t>(value / 10 % 10);
}

uint32_t Year()
{
  return 1000u + 100u * g_Srtc.Digits[SRTC_CENTURY] + TwoDigits(SRTC_YEAR);
}

// The place of the state behind the save RAM, or null when the buffer has
// no room for it there.
uint8_t* StateBehindSram()
{
  const uint32_t size = g_Memory.SaveRamBytes();
  if (!g_Memory.SaveRam || size + SRTC_STATE_SIZE > SAVE_RAM_SIZE)
    return nullptr;
  return g_Memory.SaveRam + size;
}

bool ValidIndex(int index)
{
  return index >= -1 && index <= LAST_INDEX;
}

} // namespace

uint8_t SrtcDaysInMonth(uint32_t month, uint32_t year)
{
  switch (month)
  {
    case 2: return year % 4 ? 28 : 29;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
  }
}

uint8_t SrtcDayOfWeek()
{
  // Months 1-12; a month digit outside that range counts as January.
  static constexpr int MONTH_OFFSET[13] = {1, 1, 4, 4, 0, 2, 5, 0, 3, 6, 1, 4, 6};
  const int years = static_cast<int>(Year()) - 1900;
  uint32_t month = g_Srtc.Digits[SRTC_MONTH];
  if (month > 12)
    month = 1;
  int weekday = years + years / 4 + MONTH_OFFSET[month] + static_cast<int>(TwoDigits(SRTC_DAY)) - 1;
  // January and February of a year divisible by 4 come before its leap day.
  if (years % 4 == 0 && month <= 2)
    weekday--;
  return static_cast<uint8_t>((weekday % 7 + 7) % 7);
}

void SrtcCatchUp()
{
  SrtcState& c = g_Srtc;
  if (c.Running != 1 || c.NeedsSetting != 0)
    return;
  const uint32_t now = Now();
  int64_t elapsed = static_cast<int64_t>(now) - c.TimeStamp;
  c.TimeStamp = now;
  if (elapsed <= 0)
    return;

  int64_t days = 0, hours = 0, minutes = 0;
  if (elapsed > SECONDS_PER_DAY)
  {
    days = elapsed / SECONDS_PER_DAY;
    elapsed %= SECONDS_PER_DAY;
  }
  if (elapsed > SECONDS_PER_HOUR)
  {
    hours = elapsed / SECONDS_PER_HOUR;
    elapsed %= SECONDS_PER_HOUR;
  }
  if (elapsed > SECONDS_PER_MINUTE)
  {
    minutes = elapsed / SECONDS_PER_MINUTE;
    elapsed %= SECONDS_PER_MINUTE;
  }
  int64_t seconds = elapsed + TwoDigits(SRTC_SECONDS);
  minutes += TwoDigits(SRTC_MINUTES) + seconds / 60;
  seconds %= 60;
  hours += TwoDigits(SRTC_HOURS) + minutes / 60;
  minutes %= 60;
  days += hours / 24;
  hours %= 24;

  if (days > 0)
  {
    // At most 2^32 seconds pass: about 50,000 days, some 1,600 months.
    int64_t day = days + TwoDigits(SRTC_DAY);
    uint32_t month = c.Digits[SRTC_MONTH];
    uint32_t year = Year();
    while (day > SrtcDaysInMonth(month, year))
    {
      day -= SrtcDaysInMonth(month, year);
      if (++month > 12)
      {
        month = 1;
        year++;
      }
    }
    PutTwoDigits(SRTC_DAY, static_cast<uint32_t>(day));
    c.Digits[SRTC_MONTH] = static_cast<uint8_t>(month);
    PutTwoDigits(SRTC_YEAR, year);
    c.Digits[SRTC_CENTURY] = static_cast<uint8_t>((year - 1000) / 100);
    c.Digits[SRTC_WEEKDAY] = SrtcDayOfWeek();
  }
  PutTwoDigits(SRTC_SECONDS, static_cast<uint32_t>(seconds));
  PutTwoDigits(SRTC_MINUTES, static_cast<uint32_t>(minutes));
  PutTwoDigits(SRTC_HOURS, static_cast<uint32_t>(hours));
}

void SrtcWriteRegister(uint8_t value, uint16_t)
{
  SrtcState& c = g_Srtc;
  const uint8_t v = value & 0x0F;
  if (v == COMMAND_READ)
  {
    c.Mode = SRTC_MODE_READING;
    c.Index = -1;
    return;
  }
  if (v == COMMAND_ENTER)
  {
    c.Mode = SRTC_MODE_COMMAND;
    return;
  }
  if (v > 12)
    return;
  if (c.Mode == SRTC_MODE_WRITING)
  {
    // Digits past the twelfth have no place: they are dropped.
    if (c.Index < 0 || c.Index >= DIGITS_SENT)
      return;
    c.Digits[c.Index++] = v;
    if (c.Index == DIGITS_SENT)
    {
      c.TimeStamp = Now();
      c.Digits[SRTC_WEEKDAY] = SrtcDayOfWeek();
      c.Index = LAST_INDEX;
      c.Running = 1;
      c.NeedsSetting = 0;
    }
  }
  else if (c.Mode == SRTC_MODE_COMMAND)
  {
    if (v == SET_TIME)
    {
      c.Running = 0;
      c.Index = 0;
      c.Mode = SRTC_MODE_WRITING;
      return;
    }
    if (v == CLEAR_TIME)
    {
      c.Running = 0;
      std::memset(c.Digits, 0, sizeof(c.Digits));
      c.Index = -1;
    }
    c.Mode = SRTC_MODE_AFTER_COMMAND;
  }
}

uint8_t SrtcReadRegister(uint16_t)
{
  SrtcState& c = g_Srtc;
  if (c.Mode != SRTC_MODE_READING)
    return 0;
  if (c.Index < 0)
  {
    SrtcCatchUp();
    c.Index = 0;
    return SEQUENCE_MARK;
  }
  if (c.Index >= static_cast<int8_t>(SRTC_DIGIT_COUNT))
  {
    c.Index = -1;
    return SEQUENCE_MARK;
  }
  return c.Digits[c.Index++];
}

void ResetSrtc()
{
  g_Srtc.Index = -1;
  g_Srtc.Mode = SRTC_MODE_READING;
  g_SrtcFreeze = {SRTC_FREEZE_NONE, SRTC_MODE_READING};
}

void HardResetSrtc()
{
  g_Srtc = {};
  g_Srtc.Index = -1;
  g_Srtc.Mode = SRTC_MODE_READING;
  g_Srtc.NeedsSetting = 1;
  g_Srtc.TimeStamp = Now();
}

void LoadSrtcBehindSram()
{
  uint8_t* at = StateBehindSram();
  if (!ChipPresent(CHIP_SRTC) || !at)
    return;
  SrtcState& c = g_Srtc;
  c.NeedsSetting = at[AT_NEEDS_SETTING];
  c.Running = at[AT_RUNNING];
  std::memcpy(c.Digits, at + AT_DIGITS, SRTC_DIGIT_COUNT);
  // The index addresses the digits: a stored one outside -1 to 13 (a
  // damaged or foreign file) starts a new read sequence instead.
  const int8_t index = static_cast<int8_t>(at[AT_INDEX]);
  c.Index = ValidIndex(index) ? index : -1;
  c.Mode = at[AT_MODE] <= SRTC_MODE_AFTER_COMMAND ? at[AT_MODE] : uint8_t{SRTC_MODE_READING};
  c.TimeStamp = 0;
  for (uint32_t i = 0; i < 4; i++)
    c.TimeStamp |= uint32_t{at[AT_TIME_STAMP + i]} << (8 * i);
  SrtcCatchUp();
}

void SaveSrtcBehindSram()
{
  uint8_t* at = StateBehindSram();
  if (!ChipPresent(CHIP_SRTC) || !at)
    return;
  SrtcCatchUp();
  const SrtcState& c = g_Srtc;
  at[AT_NEEDS_SETTING] = c.NeedsSetting;
  at[AT_RUNNING] = c.Running;
  std::memcpy(at + AT_DIGITS, c.Digits, SRTC_DIGIT_COUNT);
  at[AT_INDEX] = static_cast<uint8_t>(c.Index);
  at[AT_MODE] = c.Mode;
  for (uint32_t i = 0; i < 8; i++)
    at[AT_TIME_STAMP + i] = i < 4 ? static_cast<uint8_t>(c.TimeStamp >> (8 * i)) : 0;
}

void LoadSrtcFromSaveRamFile()
{
  LoadSrtcBehindSram();
  ResetSrtc();
}

bool AcceptSrtcFreezeBlock(const uint8_t* packed)
{
  return ValidIndex(static_cast<int8_t>(packed[0])) && packed[1] <= SRTC_MODE_AFTER_COMMAND;
}

void SaveSrtcForFreeze()
{
  SaveSrtcBehindSram();
  g_SrtcFreeze = {g_Srtc.Index, g_Srtc.Mode};
}

void RestoreSrtcAfterLoad()
{
  // The clock is battery-backed like the save RAM: it comes back from the
  // file with the save RAM, and otherwise the running one goes on (the
  // state behind the save RAM buffer dates from the last save).
  if (g_Settings.NormalSnapInEffect)
    LoadSrtcBehindSram();
  if (g_SrtcFreeze.Index != SRTC_FREEZE_NONE)
  {
    g_Srtc.Index = g_SrtcFreeze.Index;
    g_Srtc.Mode = g_SrtcFreeze.Mode;
  }
}

uint8_t SrtcReadWindow(uint16_t address)
{
  return address == 0x2800 ? SrtcReadRegister(0x2800) : g_Cpu.OpenBusByte;
}

void SrtcWriteWindow(uint8_t value, uint16_t address)
{
  if (address == 0x2801)
    SrtcWriteRegister(value, 0x2801);
  IoRegisterImage()[address & 0x7FFF] = value;
}
