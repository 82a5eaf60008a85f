// Super FX plotting: PLOT, RPIX, COLOR, CMODE and GETC.
//
// The screen is bit-plane character data in Super FX RAM from ScreenOffset
// on, laid out in columns of 8x8 characters (or in the OBJ layout).  In a
// character, row r of plane pair k (planes 2k and 2k + 1) is the byte pair at
// 16k + 2r and 16k + 2r + 1, and pixel column i is bit 7 - i of each byte.
// PLOT writes the pixel's bits straight into that data; there is no pixel
// cache.
#include <utility>

#include "common/byteorder.h"
#include "common/chips/superfx/superfx_ops.h"

namespace
{

// Colour depths of the PLOT variants; the last is 256 colours under POR bit
// 3, whose transparency test looks at the low nibble only.
enum : uint32_t
{
  DEPTH_4 = 0,
  DEPTH_16 = 1,
  DEPTH_256 = 2,
  DEPTH_256_LOW_NIBBLE = 3,
};

constexpr uint32_t PlanePairs(uint32_t depth)
{
  return depth == DEPTH_4 ? 1 : depth == DEPTH_16 ? 2 : 4;
}

// log2 of the character size in bytes: 16, 32 or 64.
constexpr uint32_t CharacterShift(uint32_t depth)
{
  return depth == DEPTH_4 ? 4 : depth == DEPTH_16 ? 5 : 6;
}

constexpr uint32_t TransparencyMask(uint32_t depth)
{
  return depth == DEPTH_4 ? 0x03 : depth == DEPTH_256 ? 0xFF : 0x0F;
}

// The first byte of row (y AND 7) of character n.  The character start is
// kept inside Super FX RAM; a character never straddles its end, because its
// size divides the RAM size.
inline uint8_t* CharacterRow(uint32_t n, uint32_t shift, uint32_t y)
{
  const SuperFxCoreContext& core = g_SuperFxCore;
  return core.Ram + ((core.ScreenOffset + (n << shift)) & (SUPERFX_RAM_SIZE - 1)) + (y & 7) * 2;
}

// One variant per depth and option: the transparency and dither tests are the
// only ones made per pixel.  R1 advances whether or not a pixel is drawn.
template <uint32_t DEPTH, bool PLOT_COLOUR_0, bool DITHER> void Plot(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  const SuperFxCoreContext& core = g_SuperFxCore;
  Prefetch(s);
  uint32_t x = fx.R[1] & 0xFF;
  uint32_t y = fx.R[2] & 0xFF;
  uint32_t n = core.CharacterTable[x * 256 + y];
  if (n != CHARACTER_OFF_SCREEN && (PLOT_COLOUR_0 || (fx.COLR & TransparencyMask(DEPTH))))
  {
    uint8_t* row = CharacterRow(n, CharacterShift(DEPTH), y);
    uint32_t keep = g_SuperFxTables.PixelMasks[x];
    // Dithered pixels (odd x XOR y) take the colour's high nibble: the masks
    // two plane pairs on.
    uint32_t dither = DITHER ? ((x ^ y) & 1) * 2 : 0;
    for (uint32_t k = 0; k < PlanePairs(DEPTH); k++)
    {
      uint32_t colour = core.ColourPlaneMasks[DEPTH >= DEPTH_256 ? (k + dither) & 3 : k + dither];
      uint8_t* pair = row + 16 * k;
      uint32_t w = Load16Le(pair);
      w = (w & keep) | (~keep & colour);
      Store16Le(pair, w);
    }
  }
  fx.R[1] = (fx.R[1] + 1) & 0xFFFF;
}

// RPIX: the colour of pixel (R1, R2); $00FF below the screen.
void ReadPixel(SuperFxSlice& s)
{
  const SuperFxState& fx = g_SuperFx;
  Prefetch(s);
  uint32_t x = fx.R[1] & 0xFF;
  uint32_t y = fx.R[2] & 0xFF;
  uint32_t n = g_SuperFxCore.CharacterTable[x * 256 + y];
  if (n == CHARACTER_OFF_SCREEN)
  {
    *s.Dreg = 0x00FF;
    return;
  }
  uint32_t depth = fx.SCMR & 3;
  uint32_t planes = depth == 0 ? 2 : depth == 3 ? 8 : 4;
  uint32_t shift = depth == 0 ? 4 : depth == 3 ? 6 : 5;
  const uint8_t* row = CharacterRow(n, shift, y);
  uint32_t bit = 7 - (x & 7);
  uint32_t colour = 0;
  for (uint32_t plane = 0; plane < planes; plane++)
    colour |= ((row[16 * (plane >> 1) + (plane & 1)] >> bit) & 1) << plane;
  *s.Dreg = colour;
}

void Colour(SuperFxSlice& s)
{
  Prefetch(s);
  SetSuperFxColour(*s.Sreg & 0xFF);
}

// CMODE: POR from Sreg, then the character table and the PLOT variant.
void ColourMode(SuperFxSlice& s)
{
  Prefetch(s);
  g_SuperFx.POR = *s.Sreg & 0xFFFF;
  SelectSuperFxPlotMode();
}

// GETC: the colour from the ROM buffer.
void GetColour(SuperFxSlice& s)
{
  SetSuperFxColour(*g_SuperFxCore.RomBufferPointer);
  Prefetch(s);
}

template <uint32_t INDEX> constexpr SuperFxHandler PlotVariant()
{
  // INDEX = (SCMR AND 3) OR ((POR AND $0F) << 2); POR bit 2 selects nothing.
  constexpr uint32_t scmr_depth = INDEX & 3;
  constexpr bool plot_colour_0 = INDEX & 4;
  constexpr bool dither = INDEX & 8;
  constexpr bool low_nibble = INDEX & 32;
  constexpr uint32_t depth = scmr_depth == 0   ? DEPTH_4
                             : scmr_depth != 3 ? DEPTH_16
                             : low_nibble      ? DEPTH_256_LOW_NIBBLE
                                               : DEPTH_256;
  return Plot<depth, plot_colour_0, dither>;
}

template <uint32_t... I>
void FillPlotVariants(SuperFxHandler (&variants)[64], std::integer_sequence<uint32_t, I...>)
{
  ((variants[I] = PlotVariant<I>()), ...);
}

} // namespace

void SetSuperFxColour(uint32_t value)
{
  SuperFxState& fx = g_SuperFx;
  if (fx.POR & 0x04)
    value = (value & 0xF0) | (value >> 4);
  if (fx.POR & 0x08)
    value = (fx.COLR & 0xF0) | (value & 0x0F);
  if (value == (fx.COLR & 0xFF))
    return;
  fx.COLR = (fx.COLR & ~0xFFu) | value;
  for (uint32_t k = 0; k < 4; k++)
    g_SuperFxCore.ColourPlaneMasks[k] = g_SuperFxTables.ColourPlanes[k][value];
}

void FillSuperFxPlotHandlers(SuperFxRows& rows, SuperFxHandler (&variants)[64])
{
  FillPlotVariants(variants, std::make_integer_sequence<uint32_t, 64>{});
  // SelectSuperFxPlotMode installs the variant in rows ALT0, ALT2 and ALT3.
  PutHandler(rows, ROW_ALT0 | ROW_ALT2 | ROW_ALT3, 0x4C, variants[0]);
  PutHandler(rows, ROW_ALT1, 0x4C, ReadPixel);
  PutHandler(rows, ROW_ALT0 | ROW_ALT2 | ROW_ALT3, 0x4E, Colour);
  PutHandler(rows, ROW_ALT1, 0x4E, ColourMode);
  PutHandler(rows, ROW_ALT0 | ROW_ALT1, 0xDF, GetColour);
}
