#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/render/gfx.h"
#include "common/settings.h"

// What every stage of a rendering pass shares: the surface rows the pass
// draws and the helpers that reach the screens and depth buffers.  Only the
// renderer's pass units include it (render, compose, mathpass and
// pseudohires).

// Full brightness, for a pass drawn before the PPU port built its ramp.
constexpr uint8_t IDENTITY_RAMP[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

struct PassRows
{
  uint32_t first;       // R0
  uint32_t last;        // R1
  uint32_t widthFactor; // W: 2 when the clip edges of a 512-pixel mode are doubled
};

inline bool Sixteen()
{
  return g_Settings.RenderSixteenBit != 0;
}

inline bool ModeIsHires()
{
  return g_Ppu.BgMode == 5 || g_Ppu.BgMode == 6;
}

// Pseudo-hi-res ($2133 bit 3) outside modes 5 and 6, drawn at its size when
// hi-res drawing is on: the console shows 512 pixels a line, the sub screen
// in the even columns and the main screen in the odd ones.
inline bool PseudoHiresAtSize()
{
  return g_Settings.HiResInEffect && !ModeIsHires() && (IoRegisterImage()[REG_SETINI] & 0x08);
}

inline const uint8_t* BrightnessRamp()
{
  return g_PpuInt.brightnessRamp ? g_PpuInt.brightnessRamp : IDENTITY_RAMP;
}

inline uint16_t* ScreenRow16(uint8_t* screen, uint32_t row)
{
  return reinterpret_cast<uint16_t*>(screen + static_cast<size_t>(row) * g_Gfx.rowPitchCopy);
}

inline uint8_t* DepthRow(uint8_t* depth, uint32_t row)
{
  return depth + static_cast<size_t>(row) * g_Gfx.depthPitch;
}

inline void Fill16(uint16_t* pixels, uint32_t count, uint16_t colour)
{
  for (uint32_t i = 0; i < count; i++)
    pixels[i] = colour;
}

inline void ClearDepthRows(uint8_t* depth, const PassRows& rows, uint8_t value)
{
  for (uint32_t row = rows.first; row <= rows.last; row++)
    std::memset(DepthRow(depth, row), value, g_PpuInt.renderedWidth);
}

inline bool LayerSwitchedOff(int layer)
{
  return (g_Ppu.LayerOffMask >> layer) & 1;
}
