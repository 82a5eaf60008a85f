#pragma once

#include <cstdint>

#include "common/states/freeze.h"

// The OBC1: an object (sprite table) controller with 8 KB of RAM at
// $6000-$7FFF (memory-block kind BLOCK_OBC1).  The RAM is the register
// image's $6000-$7FFF, so it travels with the image in freeze files.
// Registers $7FF0-$7FF6 reach, by an object index, the 4-byte record of an
// object (at RAM[base + 4 x index]) and its 2-bit attribute, four of which
// share a byte (at RAM[base + $200 + index / 4]).

struct Obc1State
{
  uint8_t Index;          // object index, 0-127
  uint16_t Base;          // object table in the RAM: $1800 or $1C00
  uint8_t AttributeShift; // the index's attribute bits in its byte: 0, 2, 4 or 6
};
extern Obc1State g_Obc1;

// The freeze block "OBC" (the index, base and shift, which the RAM does not
// hold).  Packed: 0 index, 1 base (16), 3 attribute shift.
constexpr uint32_t OBC1_FREEZE_LENGTH = 4;
constexpr FreezeFieldDescriptor OBC1_FREEZE_FIELDS[] = {
    FREEZE_FIELD(Obc1State, Index, 0),
    FREEZE_FIELD(Obc1State, Base, 0),
    FREEZE_FIELD(Obc1State, AttributeShift, 0),
};
constexpr uint32_t OBC1_FREEZE_FIELD_COUNT = sizeof(OBC1_FREEZE_FIELDS) / sizeof(OBC1_FREEZE_FIELDS[0]);
// True when the packed block holds values the registers can take.
bool AcceptObc1FreezeBlock(const uint8_t* packed);

// Kind BLOCK_OBC1: only the low 16 bits of the address count.
uint8_t Obc1ReadByte(uint32_t address);
void Obc1WriteByte(uint8_t value, uint32_t address);
// DMA reads kind BLOCK_OBC1 as plain memory at the start of the register
// image plus (address & $FFFF); HDMA takes the host place of one address.
uint8_t* Obc1MemoryBase(uint32_t address);
uint8_t* Obc1MemoryAddress(uint32_t address);
// Index 0, the table at $1C00, shift 0, the 8 KB cleared.
void ResetObc1();
