#pragma once

#include <cstdint>

#include "common/states/freeze.h"

// The S-RTC: a real-time clock read digit by digit through $2800 and set
// through $2801.  The clock keeps thirteen decimal digits and a host time
// stamp; whenever it is read, loaded or saved it adds the host seconds that
// passed since the stamp, so the game sees real time go by, also between
// runs.
//
// Its state travels right behind the game's save RAM, SRTC_STATE_SIZE
// bytes at save-RAM offset S = the save-RAM size (so in the ".srm" file and
// in the save-RAM block of freeze files):
//   S + 0   needs setting (1 after power-on until the game sets the time)
//   S + 1   running (the digits hold a time that advances)
//   S + 2   digits 0-12 (13 bytes, see SrtcState)
//   S + 15  index (signed; -1 = none)
//   S + 16  mode (SrtcMode)
//   S + 17  time stamp, 8 bytes little-endian: host seconds since 1970-01-01
//           UTC in the low 32 bits, up to which the digits are current

constexpr uint32_t SRTC_STATE_SIZE = 25;
constexpr uint32_t SRTC_DIGIT_COUNT = 13;

enum SrtcMode : uint8_t
{
  SRTC_MODE_READING = 0,
  SRTC_MODE_WRITING = 1,
  SRTC_MODE_COMMAND = 2,
  SRTC_MODE_AFTER_COMMAND = 3,
};

// Digit numbers: 0 and 1 seconds (units, tens), 2 and 3 minutes, 4 and 5
// hours (24-hour), 6 and 7 day, 8 month (one digit of value 1-12), 9 and 10
// year (units, tens), 11 century (year = 1000 + 100 x century + 10 x tens +
// units), 12 day of week (0 = Sunday).
enum SrtcDigit : uint8_t
{
  SRTC_SECONDS = 0,
  SRTC_MINUTES = 2,
  SRTC_HOURS = 4,
  SRTC_DAY = 6,
  SRTC_MONTH = 8,
  SRTC_YEAR = 9,
  SRTC_CENTURY = 11,
  SRTC_WEEKDAY = 12,
};

struct SrtcState
{
  uint8_t NeedsSetting;
  uint8_t Running;
  uint8_t Digits[SRTC_DIGIT_COUNT];
  int8_t Index; // next digit to read or write, -1 to 13; -1 = none
  uint8_t Mode; // SrtcMode
  uint32_t TimeStamp;
};
extern SrtcState g_Srtc;

// The register interface as the freeze block "SRT" keeps it, so that a
// transfer in progress goes on after a freeze load whether or not the save
// RAM (and the clock behind it) comes back from the file.  Packed: 0 index
// (signed byte, -1 to 13), 1 mode (0-3).
struct SrtcFreezeState
{
  int8_t Index; // SRTC_FREEZE_NONE: no block was loaded
  uint8_t Mode;
};
extern SrtcFreezeState g_SrtcFreeze;
constexpr int8_t SRTC_FREEZE_NONE = -128;
constexpr uint32_t SRTC_FREEZE_LENGTH = 2;
constexpr FreezeFieldDescriptor SRTC_FREEZE_FIELDS[] = {
    FREEZE_FIELD(SrtcFreezeState, Index, 0),
    FREEZE_FIELD(SrtcFreezeState, Mode, 0),
};
constexpr uint32_t SRTC_FREEZE_FIELD_COUNT = sizeof(SRTC_FREEZE_FIELDS) / sizeof(SRTC_FREEZE_FIELDS[0]);
// True when the packed block holds an index and a mode the clock can take.
bool AcceptSrtcFreezeBlock(const uint8_t* packed);

// $2801: a 4-bit command or digit (the high nibble is ignored).
void SrtcWriteRegister(uint8_t value, uint16_t address);
// $2800: 15 at the start and the end of a read sequence, the digits between.
uint8_t SrtcReadRegister(uint16_t address);
// The register interface idle (index -1, reading); part of every machine
// reset, whatever the cartridge.  The clock itself keeps running.
void ResetSrtc();
// Power-on state of the clock (no saved state found): not running, waiting
// for the game to set the time.
void HardResetSrtc();
// Take the state from behind the save RAM (then catch up), or catch up and
// put it there; both do nothing unless the cartridge has the S-RTC.
void LoadSrtcBehindSram();
void SaveSrtcBehindSram();
// The save-RAM file held the state: taken, and the interface made idle.
void LoadSrtcFromSaveRamFile();
// The freeze hooks: the state behind the save RAM and the register
// interface into "SRT" before a write; after a load, the clock from behind
// the save RAM when the save RAM came back, and the interface from "SRT".
void SaveSrtcForFreeze();
void RestoreSrtcAfterLoad();

// Brings the digits up to the host time.
void SrtcCatchUp();
// 0 (Sunday) to 6 for the date in the digits.
uint8_t SrtcDayOfWeek();
// 28-31; every year divisible by 4 is a leap year.
uint8_t SrtcDaysInMonth(uint32_t month, uint32_t year);

// $2800-$2801 as the PPU register port hands them over: $2800 reads the
// clock (and reads the open-bus byte at $2801); every write keeps its byte in
// the register image, $2801 after the clock has taken it.
uint8_t SrtcReadWindow(uint16_t address);
void SrtcWriteWindow(uint8_t value, uint16_t address);
