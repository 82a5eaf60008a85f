#pragma once

#include <cstdint>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"

// What the units of the PPU register port share: ppu.cpp and the VRAM, OAM
// and CGRAM ports.  No other unit includes it.

// The I/O register image.  WritePpuRegister stores each byte written to a
// register there once the register's handler has run.
inline uint8_t* Image()
{
  return g_Memory.IoRegisterImagePointer;
}

inline void StoreImage(uint16_t address, uint8_t value)
{
  Image()[address & 0x7FFF] = value;
}

// Draws the lines latched so far, before a change that would alter them.
inline void FlushPendingLines()
{
  if (g_PpuInt.previousLine != g_PpuInt.currentLine)
    RenderPendingScanlines();
}
