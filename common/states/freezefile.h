#pragma once

#include <cstddef>
#include <cstdint>
#include <zlib.h>

// Saved states: the whole machine written into one freeze file and restored
// from one (the container is common/states/freeze.h, the struct blocks
// common/states/freeze_blocks.h).  The blocks, in the order written and read:
//
//   tag    content                          length   present
//   "CPU"  CpuState                             56   always
//   "REG"  CpuRegisters                         16   always
//   "PPU"  PpuRegisters                       2774   always
//   "DMA"  the eight DmaChannel records        176   always
//   "VRA"  video RAM                         65536   always
//   "RAM"  work RAM                         131072   always
//   "SRA"  the whole save-RAM buffer        524288   always
//   "FIL"  the I/O register image            32768   always
//   "APU"  SoundCpuState                       222   sound on (APUEnabled)
//   "ARE"  SpcRegisters                          8   sound on
//   "ARA"  sound RAM                         65536   sound on
//   "SOU"  SoundDspState                      1592   sound on
//   "SA1"  the SA-1's run-time record        32849   SA-1 cartridge
//   "SAR"  the SA-1's registers                 16   SA-1 cartridge
//   "SP7"  the SPC7110's state               65596   SPC7110 cartridge
//   "RTC"  the SPC7110's clock                  24   SPC7110 cartridge with its clock
//
// "SRA" carries the S-RTC's state behind the game's save RAM, "FIL" the
// SA-1's internal RAM and the Super FX record at offset 0x7000; the chips
// put them there before the file is written (their freeze hooks).

// Writes the machine in the current format to `path` (".000" added to a
// path without extension).  False when the file cannot be created or a write
// fails; the old file then stays as it was.
bool SaveFreezeFile(const char* path);
// Loads the older format, a foreign save state or the current format, tried
// in that order.  True only when a whole state was applied; a current-format
// file that cannot be used says why on screen and changes nothing.
bool LoadFreezeFile(const char* path);

// One freeze file into an open stream; false when a write failed.
bool WriteFreezeStream(gzFile file);
// Reads and applies one freeze file from its bytes (a gzip stream, or the
// stream stored as it is): 1 loaded; -1 not this format, a block missing,
// unreadable or holding a value the machine cannot take, or bytes after the
// gzip stream; -2 a newer format version.  On -1 and -2 nothing in the
// machine has changed.
int ReadFreezeStream(const uint8_t* file, size_t size);

// What every reader of a saved state does (the older format and the foreign
// import too).  The message of a state taken from another ROM file, not
// shown while a movie runs unless `during_movies`:
void WarnOfOtherRomState(const char* name, bool during_movies);
// After the sound unit's records were loaded: the sound CPU running from its
// registers; without them (`has_sound` false) sound off.
void RestartSoundUnitAfterLoad(bool has_sound);
// After CpuRegisters was loaded: the main CPU's derived state as a jump to
// PB:PC builds it (shifted banks, PC host pointer and base, fetch cycles of
// its block), the split flags and the opcode table.
void RebuildMainCpuAfterLoad();
