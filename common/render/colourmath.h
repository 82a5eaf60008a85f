#pragma once

// Colour operations applied as a main-screen pixel is written, shared by the
// colour-math tile rasterisers and the Mode 7 drawers.  The partner of the
// pixel at offset `at` is named by the sub-screen depth byte there: 0 none,
// 1 the fixed colour, 2 or more the sub-screen pixel at the same place.  The
// sub-screen pixel lies subScreenOffset pixels after the main one.

#include <cstdint>

#include "common/cart/memmap.h"
#include "common/io/ppu_regs.h"
#include "common/render/gfx.h"
#include "common/render/tilerast.h"
#include "common/settings.h"

namespace colourmath
{

inline uint32_t SubScreenPixel(int32_t at)
{
  return reinterpret_cast<const uint16_t*>(g_Gfx.drawScreen)[at + g_Gfx.subScreenOffset];
}

// Saturating add with either partner.
struct Add
{
  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    if (!kind)
      return colour;
    return static_cast<uint16_t>(ColourAdd(colour, kind == 1 ? g_Gfx.fixedColour : SubScreenPixel(at)));
  }
};

// Halving add with the sub screen; the fixed colour is added in full.
struct AddHalf
{
  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    if (!kind)
      return colour;
    if (kind == 1)
      return static_cast<uint16_t>(ColourAdd(colour, g_Gfx.fixedColour));
    return static_cast<uint16_t>(ColourAddHalf(colour, SubScreenPixel(at)));
  }
};

struct Sub
{
  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    if (!kind)
      return colour;
    return static_cast<uint16_t>(ColourSub(colour, kind == 1 ? g_Gfx.fixedColour : SubScreenPixel(at)));
  }
};

struct SubHalf
{
  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    if (!kind)
      return colour;
    if (kind == 1)
      return static_cast<uint16_t>(ColourSub(colour, g_Gfx.fixedColour));
    return static_cast<uint16_t>(ColourSubHalf(colour, SubScreenPixel(at)));
  }
};

// Halving operations with the fixed colour only; a sub-screen partner
// leaves the colour as it is.
struct FixedAddHalf
{
  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    return g_Gfx.subDepth[at] == 1 ? static_cast<uint16_t>(ColourAddHalf(colour, g_Gfx.fixedColour)) : colour;
  }
};

struct FixedSubHalf
{
  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    return g_Gfx.subDepth[at] == 1 ? static_cast<uint16_t>(ColourSubHalf(colour, g_Gfx.fixedColour)) : colour;
  }
};

// The mosaic members' fixed-colour rule: the full operation unless the
// second engine is on with the fixed colour as the designated partner
// ($2130 bit 1 clear), where it is halved, or skipped for a black one.
inline bool MosaicFixedInFull()
{
  return !g_Settings.GFXengine2 || (IoRegisterImage()[REG_CGWSEL] & 0x02);
}

struct MosaicAddHalf
{
  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    if (!kind)
      return colour;
    if (kind >= 2)
      return static_cast<uint16_t>(ColourAddHalf(colour, SubScreenPixel(at)));
    if (MosaicFixedInFull())
      return static_cast<uint16_t>(ColourAdd(colour, g_Gfx.fixedColour));
    return g_Gfx.fixedColour ? static_cast<uint16_t>(ColourAddHalf(colour, g_Gfx.fixedColour)) : colour;
  }
};

struct MosaicSubHalf
{
  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    if (!kind)
      return colour;
    if (kind >= 2)
      return static_cast<uint16_t>(ColourSubHalf(colour, SubScreenPixel(at)));
    if (MosaicFixedInFull())
      return static_cast<uint16_t>(ColourSub(colour, g_Gfx.fixedColour));
    return g_Gfx.fixedColour ? static_cast<uint16_t>(ColourSubHalf(colour, g_Gfx.fixedColour)) : colour;
  }
};

} // namespace colourmath
