#pragma once

#include <cstdint>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/c4/c4.h"
#include "common/chips/c4/c4_regs.h"
#include "common/chips/chips.h"

// What the C4's command files share.  Register-area values are addressed by
// their console address ($6000-$7FFF, c4_regs.h) and are little-endian unless
// a command says otherwise.

// 512 steps per turn: 32768 x sin(2 pi k / 512) truncated toward zero and
// limited to +-32767, and the same for cos.
struct C4TrigTables
{
  int16_t Sin[512];
  int16_t Cos[512];
};
extern const C4TrigTables C4_TRIG;

inline uint8_t& C4At(uint8_t* ram, uint32_t address)
{
  return ram[C4Offset(address)];
}

inline uint16_t ReadC4Word(const uint8_t* ram, uint32_t address)
{
  return Load16Le(ram + C4Offset(address));
}

inline int16_t ReadC4SignedWord(const uint8_t* ram, uint32_t address)
{
  return static_cast<int16_t>(ReadC4Word(ram, address));
}

inline uint32_t ReadC4Long24(const uint8_t* ram, uint32_t address)
{
  return Load24Le(ram + C4Offset(address));
}

inline void WriteC4Word(uint8_t* ram, uint32_t address, uint32_t value)
{
  Store16Le(ram + C4Offset(address), value);
}

inline void WriteC4Long32(uint8_t* ram, uint32_t address, uint32_t value)
{
  Store32Le(ram + C4Offset(address), value);
}

// The ROM image offset of a 24-bit address by the LoROM rule.
inline uint32_t C4RomOffset(uint32_t address)
{
  return ((address >> 16) & 0xFF) * 0x8000 + (address & 0x7FFF);
}

// ROM bytes by image offset; an offset past the image room wraps.
inline uint8_t ReadC4Rom(uint32_t offset)
{
  return g_CoprocessorPointers.Rom[offset & (MAX_ROM_SIZE - 1)];
}

// The graphics commands (c4_graphics.cpp); each reads its parameters from
// the register area of `ram` and leaves its results in C4 RAM.
void BuildC4Oam(uint8_t* ram);              // $00, sub-function $00
void TransformC4RomBitmap(uint8_t* ram);    // $00, sub-function $03
void TransformC4Lines(uint8_t* ram);        // $00, sub-function $05
void TransformC4RamBitmap(uint8_t* ram);    // $00, sub-function $07
void DrawC4WireframeNoClear(uint8_t* ram);  // $00, sub-function $08
void ScaleC4RomBitmap(uint8_t* ram);        // $00, sub-function $0B
void ApplyC4WaveOffsets(uint8_t* ram);      // $00, sub-function $0C
void ClearAndDrawC4Wireframe(uint8_t* ram); // $01
void TransformC4Coordinates(uint8_t* ram);  // $2D
