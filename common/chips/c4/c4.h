#pragma once

#include <cstdint>

#include "common/cart/memmap.h"

// The C4: a maths and sprite co-processor whose RAM and registers answer at
// $6000-$7FFF of the LoROM banks (memory-block kind BLOCK_C4_REGS).  The
// console writes a command's parameters into the register area and the
// command number to $7F4F; the command runs in full inside that write and
// leaves its results in C4 RAM.  A write to $7F47 starts the block transfer.
// There is no C4 program, no timing and no busy state.
//
// C4RegisterRam: 32 KB in the co-processor scratch area (g_Memory.C4Ram);
// offset = console address - $6000.  Offsets 0x0000-0x1FFF are what the
// console sees at $6000-$7FFF; 0x2000-0x7FFF is private work space of the
// bitmap commands.  No command reads or writes outside the 32 KB.  Cleared at
// every power-on and soft reset of a C4 cartridge.
constexpr uint32_t C4_RAM_SIZE = 0x8000;
constexpr uint32_t C4_WINDOW_SIZE = 0x2000;

inline uint8_t* C4RegisterRam()
{
  return g_Memory.C4Ram;
}

// Kind BLOCK_C4_REGS: the byte at (address & 0xFFFF) - $6000 of C4 RAM;
// addresses are 24-bit.
uint8_t ReadC4Register(uint32_t address);
void WriteC4Register(uint8_t value, uint32_t address);
// The same by offset into the window (0x0000-0x1FFF): a write runs the
// command written to $7F4F, or the block transfer for $7F47.
uint8_t ReadC4Byte(uint32_t offset);
void WriteC4Byte(uint32_t offset, uint8_t value);
void ResetC4();

// The C4's freeze block "CRA", 8192 bytes: the window $6000-$7FFF as it
// lies in C4 RAM (the private area never outlives the command that fills
// it).  The block comes after every block of the standard layout, so a
// reader that does not know it has read all it needs before it; a file
// without it loads with C4 RAM cleared, as the load's reset leaves it.
constexpr char C4_FREEZE_TAG[] = "CRA";
struct C4FreezeRecord
{
  uint8_t Window[C4_WINDOW_SIZE];
};
extern C4FreezeRecord g_C4Freeze;
// The record's field table: the window as one run of bytes.
struct FreezeFieldDescriptor;
extern const FreezeFieldDescriptor C4_FREEZE_FIELDS[];
constexpr uint32_t C4_FREEZE_FIELD_COUNT = 1;
// Before a freeze file is written: the window into the record.
void SaveC4State();
// After a freeze load has unpacked the record: the record into the window.
// The load's reset clears the record first, so a file without the block
// leaves C4 RAM cleared.
void RestoreC4State();
