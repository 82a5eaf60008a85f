/*
 * Keeps a calendar clock that does not tick: the time since a stored host time stamp is added to
 * the digit registers when a transfer, a save or a load calls for it. A transfer is a write to
 * $4840 with bit 0 set, then through $4841 a command, a register index and the register bytes, the
 * index stepping after each. The enable and ready bytes live in g_Spc7110, the rest in
 * g_Spc7110Rtc. Moving the stamp without a catch-up first drops the time still pending.
 */
#include "common/chips/spc7110/spc7110_rtc.h"

#include <cstdio>
#include <vector>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/chips/spc7110/spc7110_regs.h"
#include "common/fileio.h"
#include "common/host.h"
#include "common/states/freeze.h"

// Starts with no transfer open and no register addressed; catch-ups do nothing until a command
// sets Started.
Spc7110RtcState g_Spc7110Rtc = {{}, 0xFFFF, 0, 0, 0};

constexpr FreezeFieldDescriptor SPC7110_RTC_FREEZE_FIELDS[SPC7110_RTC_FREEZE_FIELD_COUNT] = {
    FREEZE_FIELD(Spc7110RtcState, Registers, 0), FREEZE_FIELD(Spc7110RtcState, Index, 0),
    FREEZE_FIELD(Spc7110RtcState, Command, 0),   FREEZE_FIELD(Spc7110RtcState, Started, 0),
    FREEZE_FIELD(Spc7110RtcState, TimeStamp, 0),
};
// Ties the frozen state to the clock file's size, so a field added to one without the other stops
// the build.
static_assert(CountPackedFreezeBytes(SPC7110_RTC_FREEZE_FIELDS, SPC7110_RTC_FREEZE_FIELD_COUNT) ==
              SPC7110_RTC_FILE_SIZE);

namespace
{

constexpr uint16_t NO_INDEX = 0xFFFF;
// The clock file is SPC7110_RTC_FILE_SIZE bytes; a larger file is refused
// rather than held in memory.
constexpr size_t RTC_FILE_LIMIT = 64 * 1024;
constexpr uint8_t COMMAND_WRITE = 0x03;
constexpr uint8_t COMMAND_READ = 0x0C;
constexpr uint8_t READY = 0x80;

// Control bits.
constexpr uint8_t CONTROL_HOLD = 0x01;          // register 13
constexpr uint8_t CONTROL_ADJUST_30S = 0x08;    // register 13
constexpr uint8_t CONTROL_RESET_SECONDS = 0x01; // register 15
constexpr uint8_t CONTROL_STOP = 0x02;          // register 15

int64_t Now()
{
  return GetHostTime();
}

// The low digit comes first: registers holding 5 and 4 read as 45.
int TwoDigits(int first)
{
  const uint8_t* r = g_Spc7110Rtc.Registers;
  return r[first] + 10 * r[first + 1];
}

// The century is dropped here: year 2003 is stored as 3, 0.
void StoreTwoDigits(int first, int64_t value)
{
  const int v = static_cast<int>(value % 100);
  g_Spc7110Rtc.Registers[first] = static_cast<uint8_t>(v % 10);
  g_Spc7110Rtc.Registers[first + 1] = static_cast<uint8_t>(v / 10);
}

void ClearSeconds()
{
  g_Spc7110Rtc.Registers[0] = g_Spc7110Rtc.Registers[1] = 0;
}

void SetTimeStamp(int64_t seconds)
{
  g_Spc7110Rtc.TimeStamp = static_cast<uint32_t>(seconds);
}

void StoreIndex(uint16_t index)
{
  g_Spc7110Rtc.Index = index;
}

// Wraps from 15 to 0. NO_INDEX also steps to 0, since 0xFFFF + 1 has its low four bits clear.
uint16_t NextIndex()
{
  return static_cast<uint16_t>((g_Spc7110Rtc.Index + 1) & 0x0F);
}

// A register write of a write transfer, with the effects of the control
// registers.
void WriteClockRegister(uint8_t value)
{
  Spc7110RtcState& c = g_Spc7110Rtc;
  uint8_t* r = c.Registers;
  const uint16_t index = c.Index & 0x0F;
  if (index == 13 && (value & CONTROL_ADJUST_30S))
  {
    // To the nearest minute: from :30 on the minute advances.
    const bool round_up = r[1] > 2;
    // Pending time has to reach the minutes before the seconds are cleared, or it would be lost
    // with the new stamp.
    Spc7110RtcCatchUp();
    ClearSeconds();
    // Dating the stamp back 60 seconds lets the catch-up do the carries: 10:59:40 is cleared to
    // 10:59:00, then becomes 11:00:00.
    SetTimeStamp(Now() - (round_up ? 60 : 0));
    if (round_up)
    {
      Spc7110RtcCatchUp();
      SetTimeStamp(Now());
    }
    // The adjust bit acts once and is not kept in register 13.
    value &= static_cast<uint8_t>(~CONTROL_ADJUST_30S);
  }
  if (index == 13 && (r[13] & CONTROL_HOLD) && !(value & CONTROL_HOLD))
  {
    // Released from the hold: the second that passed meanwhile counts.
    r[13] = value;
    // The new value is already in r[13], because a catch-up returns early while the hold bit is
    // there. One second is added however long the hold lasted.
    SetTimeStamp(Now() - 1);
    Spc7110RtcCatchUp();
    SetTimeStamp(Now());
  }
  if (index == 15 && (value & CONTROL_RESET_SECONDS) && !(r[15] & CONTROL_RESET_SECONDS))
  {
    // Runs before the bit reaches r[15], which would make the catch-up return early. Writing the
    // bit again while it is set does not clear the seconds again.
    Spc7110RtcCatchUp();
    ClearSeconds();
    SetTimeStamp(Now());
  }
  if (index == 15 && (value & CONTROL_STOP) && !(r[15] & CONTROL_STOP))
  {
    Spc7110RtcCatchUp();
    SetTimeStamp(Now());
  }
  r[index] = value;
  g_Spc7110.ClockReady = READY;
  StoreIndex(NextIndex());
}

// An index from a file or a freeze state may be anything; 16 and above become NO_INDEX, so it
// cannot reach past the registers.
void BoundIndex()
{
  if (g_Spc7110Rtc.Index > 15)
    g_Spc7110Rtc.Index = NO_INDEX;
}

} // namespace

// The plain rule of four makes 1900 a leap year like 2000, so a stored year of 00 gives the right
// February for 2000. A month outside 1-12 gets 31 days, which keeps the day loop of the catch-up
// advancing.
int Spc7110RtcDaysInMonth(int month, int year)
{
  switch (month)
  {
    case 2: return year % 4 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
  }
}

void Spc7110RtcCatchUp()
{
  Spc7110RtcState& c = g_Spc7110Rtc;
  const uint8_t* r = c.Registers;
  // The stamp stays as it is on this return, so the time remains pending.
  if (!c.Started || (r[13] & CONTROL_HOLD) || (r[15] & (CONTROL_RESET_SECONDS | CONTROL_STOP)))
    return;
  const int64_t now = Now();
  int64_t elapsed = now - int64_t{c.TimeStamp};
  // Stamped even when the host clock went back: the registers then keep their time and counting
  // resumes from the new host time.
  SetTimeStamp(now);
  if (elapsed <= 0)
    return;

  // Every part in 64 bits: years of host time pass between runs.
  int64_t days = elapsed / 86400;
  elapsed %= 86400;
  int64_t hours = elapsed / 3600;
  elapsed %= 3600;
  int64_t minutes = elapsed / 60;
  int64_t seconds = elapsed % 60;

  // With digits in range each sum is below twice its limit, so one subtraction is enough. 90
  // seconds after 23:59:50: 30 + 50 gives 20 and a carry, 2 + 59 gives 1 and a carry, 1 + 23 gives
  // 0 and a day, so 00:01:20.
  seconds += TwoDigits(0);
  if (seconds > 59)
  {
    seconds -= 60;
    minutes++;
  }
  minutes += TwoDigits(2);
  if (minutes > 59)
  {
    minutes -= 60;
    hours++;
  }
  hours += TwoDigits(4);
  if (hours > 23)
  {
    hours -= 24;
    days++;
  }
  const int64_t day_of_week = (int64_t{r[12]} + days) % 7;

  int64_t day = days + TwoDigits(6);
  int month = TwoDigits(8);
  int year = 1900 + TwoDigits(10);
  // Takes off whole months until the day fits: 31 January plus 30 days is day 61, less 31 is 30,
  // less 28 is 2 March in a common year.
  while (day > Spc7110RtcDaysInMonth(month, year))
  {
    day -= Spc7110RtcDaysInMonth(month, year);
    if (++month > 12)
    {
      month = 1;
      year++;
    }
  }

  StoreTwoDigits(0, seconds);
  StoreTwoDigits(2, minutes);
  StoreTwoDigits(4, hours);
  StoreTwoDigits(6, day);
  StoreTwoDigits(8, month);
  StoreTwoDigits(10, year);
  c.Registers[12] = static_cast<uint8_t>(day_of_week);
}

uint8_t ReadSpc7110Clock(uint16_t address)
{
  Spc7110RtcState& c = g_Spc7110Rtc;
  switch (address)
  {
    case SPC7110_CLOCK_ENABLE: return g_Spc7110.ClockEnable;
    case SPC7110_CLOCK_DATA:
    {
      if (!c.Started)
        return 0;
      // Each register read catches up, so a carry between two reads can show in the later digits.
      Spc7110RtcCatchUp();
      // Before the register index is sent no register is addressed.
      const uint8_t value = c.Index <= 15 ? c.Registers[c.Index] : 0;
      StoreIndex(NextIndex());
      return value;
    }
    case SPC7110_CLOCK_READY:
    {
      const uint8_t ready = g_Spc7110.ClockReady;
      // The caller gets the value before the inversion, so polling sees bit 7 alternate.
      g_Spc7110.ClockReady ^= READY;
      return ready;
    }
    default: return 0;
  }
}

void WriteSpc7110Clock(uint8_t value, uint16_t address)
{
  Spc7110RtcState& c = g_Spc7110Rtc;
  if (address == SPC7110_CLOCK_ENABLE)
  {
    if (value == 0)
      Spc7110RtcCatchUp();
    if (value & 1)
    {
      g_Spc7110.ClockReady = READY;
      // Ends the open transfer; the next byte to $4841 is taken as a command. The stamp is kept,
      // so the time until then is counted later.
      c.Started = 0;
      StoreIndex(NO_INDEX);
    }
    g_Spc7110.ClockEnable = value;
    return;
  }
  if (address != SPC7110_CLOCK_DATA)
    return;
  if (!c.Started)
  {
    // Other bytes are ignored and the clock goes on waiting for a command.
    if (value == COMMAND_WRITE || value == COMMAND_READ)
    {
      c.Started = 1;
      c.Command = value;
      StoreIndex(NO_INDEX);
    }
    return;
  }
  // The first byte after the command selects the register by its low four bits: $1D selects 13.
  if (c.Index == NO_INDEX)
  {
    StoreIndex(value & 0x0F);
    return;
  }
  if (c.Command == COMMAND_READ)
  {
    // A new index in a read transfer: the registers are brought up to now
    // first, so the time since the last catch-up is not lost.
    Spc7110RtcCatchUp();
    StoreIndex(value & 0x0F);
    g_Spc7110.ClockReady = READY;
    SetTimeStamp(Now());
    return;
  }
  if (c.Command == COMMAND_WRITE)
    WriteClockRegister(value);
}

bool LoadSpc7110Rtc()
{
  // The clock's bytes begin the file; a longer file's rest is not looked at.
  std::vector<uint8_t> file;
  // A missing, refused or short file leaves the current state untouched.
  if (ReadWholeFile(BuildPerRomFileName(".rtc"), RTC_FILE_LIMIT, &file) != FileRead::OK ||
      file.size() < SPC7110_RTC_FILE_SIZE)
    return false;
  const uint8_t* bytes = file.data();
  Spc7110RtcState& c = g_Spc7110Rtc;
  for (int n = 0; n < 16; n++)
    c.Registers[n] = bytes[n];
  c.Index = Load16Le(bytes + 16);
  c.Command = bytes[18];
  c.Started = bytes[19];
  c.TimeStamp = Load32Le(bytes + 20);
  BoundIndex();
  // Adds the time that passed since the file was saved, if the clock was started and not held or
  // stopped.
  Spc7110RtcCatchUp();
  return true;
}

bool SaveSpc7110Rtc()
{
  // Brings registers and stamp up to date together, so the next load counts from this moment.
  Spc7110RtcCatchUp();
  const Spc7110RtcState& c = g_Spc7110Rtc;
  uint8_t bytes[SPC7110_RTC_FILE_SIZE];
  for (int n = 0; n < 16; n++)
    bytes[n] = c.Registers[n];
  Store16Le(bytes + 16, c.Index);
  bytes[18] = c.Command;
  bytes[19] = c.Started;
  Store32Le(bytes + 20, c.TimeStamp);
  return ReplaceFileWith(BuildPerRomFileName(".rtc"), bytes, sizeof(bytes));
}

void RestoreSpc7110RtcAfterLoad()
{
  BoundIndex();
  Spc7110RtcCatchUp();
}
