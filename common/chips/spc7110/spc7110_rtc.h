#pragma once

#include <cstddef>
#include <cstdint>

// The SPC7110's real-time clock (an RTC-4513 behind $4840-$4842): sixteen
// 4-bit registers of date and time in decimal digits, advanced from the host
// clock whenever they are read, loaded or saved, so the game sees real time
// pass, also between runs.
//
// ".rtc" beside the save RAM, 24 bytes:
//   0   16  registers 0-15
//   16  2   Index, little-endian
//   18  1   Command
//   19  1   Started
//   20  4   TimeStamp, little-endian
// The "RTC" freeze block holds the same fields at the same offsets, with
// Index and TimeStamp most significant byte first.

// Registers: 0-1 seconds (units, tens), 2-3 minutes, 4-5 hours (24-hour),
// 6-7 day, 8-9 month, 10-11 year (years since 1900, modulo 100), 12 day of
// week (0-6), 13-15 control.  Register 13 bit 0 holds the clock, bit 3 asks
// for the 30-second adjust; register 15 bit 0 resets the seconds, bit 1
// stops the clock.
struct Spc7110RtcState
{
  uint8_t Registers[16];
  uint16_t Index;     // register of the next $4841 access; $FFFF: none sent yet
  uint8_t Command;    // 3 (writing) or $0C (reading), as the transfer began
  uint8_t Started;    // a command came since the last chip enable
  uint32_t TimeStamp; // host time (seconds since 1970, UTC) the registers are current to
};
constexpr uint32_t SPC7110_RTC_FILE_SIZE = 24;
static_assert(offsetof(Spc7110RtcState, TimeStamp) == 20 && sizeof(Spc7110RtcState) == SPC7110_RTC_FILE_SIZE);

// Not reset with the machine: the clock keeps its state across resets and
// cartridges, and a missing ".rtc" leaves it as it was.
extern Spc7110RtcState g_Spc7110Rtc;

// The field table that packs Spc7110RtcState into the "RTC" block.
struct FreezeFieldDescriptor;
constexpr uint32_t SPC7110_RTC_FREEZE_FIELD_COUNT = 5;
extern const FreezeFieldDescriptor SPC7110_RTC_FREEZE_FIELDS[SPC7110_RTC_FREEZE_FIELD_COUNT];

// Brings the registers up to the host time (nothing while not started, held
// or stopped).
void Spc7110RtcCatchUp();
// 28-31 days of `month` (1-12) in `year` (the full year).
int Spc7110RtcDaysInMonth(int month, int year);

// $4840-$4842 of a cartridge with the clock.
uint8_t ReadSpc7110Clock(uint16_t address);
void WriteSpc7110Clock(uint8_t value, uint16_t address);

// The ".rtc" file: false when it does not open or is cut short (the state
// is then kept), or when it cannot be replaced (the old file is kept).
bool LoadSpc7110Rtc();
bool SaveSpc7110Rtc();

// After a freeze file was loaded: a register index outside the sixteen
// registers becomes "none sent", and the clock catches up.
void RestoreSpc7110RtcAfterLoad();
