#pragma once

// Shared body of the tile rasterisers (plain and colour-math families).  Only
// tilerast.cpp, tilerast_math.cpp and mode7.cpp include this; each
// instantiates its own members from it, so every member is a routine of its
// own.  The one-pixel bodies keep the four flip cases as separate loops; the
// 16-bit whole tiles, drawn eight pixels at a time where SSE2 is there,
// take the flips without a branch instead.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/byteorder.h"
#include "common/io/ppu.h"
#include "common/render/colourops.h"
#include "common/render/gfx.h"
#include "common/render/tile.h"
#include "common/render/tilerast.h"

namespace tilerast
{

enum Shape
{
  SHAPE_NORMAL = 0,   // one screen pixel per tile pixel
  SHAPE_WIDE = 1,     // two pixels side by side
  SHAPE_WIDE_TALL = 2 // a 2x2 square: the pair is repeated one surface row below
};

// Plain colour write: the palette colour as it stands.
struct PlainColour
{
  static inline uint16_t Apply(uint16_t colour, int32_t) { return colour; }
#if VELMOR_PIXEL_LANES
  struct Lanes
  {
  };
  static inline Lanes MakeLanes()
  {
    return Lanes{};
  }
  static inline __m128i Apply8(__m128i colour, int32_t, const Lanes&)
  {
    return colour;
  }
#endif
};

// Looks the tile up in the current cache (decoding it when stale) and points
// drawPalette at its colours.  nullptr for a blank tile.
inline const uint8_t* LookUpTile(uint32_t tile)
{
  TileDrawState& draw = g_TileDraw;
  uint32_t address = ((tile & 0x3FF) << draw.tileShift) + static_cast<uint32_t>(draw.tileBase);
  if ((tile & 0x1FF) > 0xFF)
    address += static_cast<uint32_t>(draw.nameSelectOffset);
  address &= 0xFFFF;
  const uint32_t slot = address >> draw.tileShift;
  uint8_t* state = draw.cacheStates + slot;
  uint8_t* pixels = draw.cachePixels + 64 * slot;
  if (*state == TILE_STALE) [[unlikely]]
    *state = DecodeTileIntoCache(pixels, address);
  if (*state == TILE_BLANK)
    return nullptr;
  if (draw.directColour)
  {
    // Direct colour takes the tile's whole palette field as the lowest bit
    // of blue, green and red, whatever paletteMask says for CGRAM look-ups
    // (0 on the 8-bit layers that use it).
    if (g_PpuInt.directColourDirty)
      ComputeDirectColourTables();
    g_Gfx.drawPalette = DirectColourMaps[(tile >> 10) & 7];
  }
  else
  {
    const uint32_t palette = (tile >> 10) & static_cast<uint32_t>(draw.paletteMask);
    g_Gfx.drawPalette = g_PpuInt.screenColours + ((palette << draw.paletteShift) + draw.firstPaletteEntry);
  }
  return pixels;
}

template <typename Pixel, typename Op, int SHAPE>
inline void PutPixel(Pixel* screen, uint8_t* depth, int32_t at, uint32_t index, const uint16_t* palette,
                     uint8_t test, uint8_t write, int32_t below)
{
  if (depth[at] >= test)
    return;
  const Pixel colour = static_cast<Pixel>(Op::Apply(palette[index], at));
  screen[at] = colour;
  depth[at] = write;
  if constexpr (SHAPE != SHAPE_NORMAL)
  {
    screen[at + 1] = colour;
    depth[at + 1] = write;
  }
  if constexpr (SHAPE == SHAPE_WIDE_TALL)
  {
    screen[at + below] = colour;
    screen[at + below + 1] = colour;
    depth[at + below] = write;
    depth[at + below + 1] = write;
  }
}

// Draws `lines` rows of a decoded tile.  mask0 and mask1 keep the tile-order
// bytes 0-3 and 4-7 that are to be drawn (all of them for a full tile).
template <typename Pixel, typename Op, int SHAPE, bool HFLIP, bool VFLIP>
void DrawTileRows(const uint8_t* pixels, int32_t offset, uint32_t row_offset, uint32_t lines, uint32_t mask0,
                  uint32_t mask1)
{
  Pixel* const screen = reinterpret_cast<Pixel*>(g_Gfx.drawScreen);
  uint8_t* const depth = g_Gfx.drawDepth;
  const uint16_t* const palette = g_Gfx.drawPalette;
  const uint8_t test = g_Gfx.depthTest;
  const uint8_t write = g_Gfx.depthWrite;
  const int32_t step = static_cast<int32_t>(g_Gfx.linePixels);
  const int32_t below = static_cast<int32_t>(g_Gfx.rowPitch / sizeof(Pixel));
  constexpr int32_t SPREAD = SHAPE == SHAPE_NORMAL ? 1 : 2;
  uint32_t row = row_offset >> 3;
  for (uint32_t i = 0; i < lines; i++, row++, offset += step)
  {
    const uint8_t* source = pixels + 8 * (VFLIP ? 7 - row : row);
    // Four tile-order bytes of the decoded row in each word, byte k in bits 8k.
    const uint32_t quads[2] = {Load32Le(source) & mask0, Load32Le(source + 4) & mask1};
    for (int half = 0; half < 2; half++)
    {
      // Screen columns 0-3 show tile pixels 0-3, or 7-4 under horizontal flip.
      const uint32_t quad = quads[HFLIP ? 1 - half : half];
      if (!quad)
        continue;
      for (int k = 0; k < 4; k++)
      {
        const uint32_t index = (quad >> (8 * (HFLIP ? 3 - k : k))) & 0xFF;
        if (index)
          PutPixel<Pixel, Op, SHAPE>(screen, depth, offset + (4 * half + k) * SPREAD, index, palette, test,
                                     write, below);
      }
    }
  }
}

#if VELMOR_PIXEL_LANES

// What the eight-pixel tile rows of one colour rule read that stays the
// same over a layer's span: taken once per call, or once per run of tiles.
template <typename Op> struct LaneTileTarget
{
  uint16_t* screen;
  uint8_t* depth;
  int32_t step; // pixels from one drawn line to the next
  typename Op::Lanes lanes;
};

template <typename Op> inline LaneTileTarget<Op> MakeLaneTileTarget()
{
  return LaneTileTarget<Op>{reinterpret_cast<uint16_t*>(g_Gfx.drawScreen), g_Gfx.drawDepth,
                            static_cast<int32_t>(g_Gfx.linePixels), Op::MakeLanes()};
}

// The depth test and the depth written, in every byte lane.
struct LaneDepths
{
  __m128i test;
  __m128i write;
};

inline LaneDepths MakeLaneDepths(uint8_t test, uint8_t write)
{
  return LaneDepths{_mm_set1_epi8(static_cast<char>(test)), _mm_set1_epi8(static_cast<char>(write))};
}

// Eight screen pixels from `offset` on, byte k of `indices` the colour index
// of the k-th (0: transparent): one depth test for all eight, one palette
// look-up per pixel, the colour rule applied to all eight lanes, and the
// drawn lanes merged into the line.  All eight pixels are read and written
// back, so they must lie inside the line.
template <typename Op>
inline void PlotLaneRow(const LaneTileTarget<Op>& target, uint64_t indices, const uint16_t* palette,
                        int32_t offset, const LaneDepths& depths)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i index_bytes = _mm_set_epi64x(0, static_cast<int64_t>(indices));
  uint8_t* const depth_at = target.depth + offset;
  const __m128i old_depth = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth_at));
  // Kept lanes: colour 0, or a depth byte not below the test (unsigned).
  const __m128i kept = _mm_or_si128(_mm_cmpeq_epi8(index_bytes, zero),
                                    _mm_cmpeq_epi8(_mm_subs_epu8(depths.test, old_depth), zero));
  if ((_mm_movemask_epi8(kept) & 0xFF) == 0xFF)
    return;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(depth_at), SelectLanes(kept, old_depth, depths.write));
  auto colour = [&](int k) { return static_cast<short>(palette[(indices >> (8 * k)) & 0xFF]); };
  const __m128i colours =
      _mm_setr_epi16(colour(0), colour(1), colour(2), colour(3), colour(4), colour(5), colour(6), colour(7));
  __m128i* const screen_at = reinterpret_cast<__m128i*>(target.screen + offset);
  const __m128i kept_pixels = _mm_unpacklo_epi8(kept, kept);
  _mm_storeu_si128(screen_at, SelectLanes(kept_pixels, _mm_loadu_si128(screen_at),
                                          Op::Apply8(colours, offset, target.lanes)));
}

// Row `row_offset` / 8 of a decoded tile in screen order: byte k is the
// index shown in screen column k (tile pixel 7 - k under horizontal flip,
// row 7 - r under vertical flip).
inline uint64_t ScreenRowOf(const uint8_t* pixels, uint32_t tile, uint32_t row_offset)
{
  const uint32_t row = row_offset >> 3;
  uint64_t indices;
  std::memcpy(&indices, pixels + 8 * ((tile & 0x8000) ? 7 - row : row), 8);
  const uint64_t reversed = __builtin_bswap64(indices);
  return (tile & 0x4000) ? reversed : indices;
}

// The 16-bit full-tile rows, eight pixels at a time.  A full tile lies
// wholly inside its line, so all eight pixels may be read and written back.
// The flips cost no branch: a vertical flip walks the rows backwards, a
// horizontal one reverses the eight bytes of a row.  The caller keeps the
// rows inside the tile.
template <typename Op>
inline void DrawTileRowsInLanes(const LaneTileTarget<Op>& target, const uint8_t* pixels,
                                const uint16_t* palette, uint32_t tile, int32_t offset, uint32_t row_offset,
                                uint32_t lines, const LaneDepths& depths)
{
  const bool hflip = (tile & 0x4000) != 0;
  const bool vflip = (tile & 0x8000) != 0;
  const uint32_t first_row = row_offset >> 3;
  const uint8_t* source = pixels + 8 * (vflip ? 7 - first_row : first_row);
  const ptrdiff_t source_step = vflip ? -8 : 8;
  for (uint32_t i = 0; i < lines; i++, source += source_step, offset += target.step)
  {
    uint64_t indices;
    std::memcpy(&indices, source, 8);
    if (!indices)
      continue;
    const uint64_t reversed = __builtin_bswap64(indices);
    PlotLaneRow<Op>(target, hflip ? reversed : indices, palette, offset, depths);
  }
}

// A part of one row of a 16-bit tile, eight pixels at a time: screen
// columns first .. first + count - 1 of the tile whose pixel 0 lies at
// `offset`, through the eight pixels from `window` on, which hold those
// columns and lie inside the line (a part tile at a line's edge reaches
// past it with its other columns).
template <typename Op>
void DrawTileSpanInLanes(const LaneTileTarget<Op>& target, const uint8_t* pixels, const uint16_t* palette,
                         uint32_t tile, int32_t offset, uint32_t first, uint32_t count, uint32_t row_offset,
                         int32_t window, const LaneDepths& depths)
{
  uint64_t indices = ScreenRowOf(pixels, tile, row_offset);
  // Lane k of the window shows screen column shift + k of the tile.
  const int32_t shift = window - offset;
  indices = shift >= 0 ? indices >> (8 * shift) : indices << (-8 * shift);
  const uint64_t columns = count >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1;
  indices &= columns << (8 * (static_cast<int32_t>(first) - shift));
  if (indices)
    PlotLaneRow<Op>(target, indices, palette, window, depths);
}

template <typename Op>
void DrawTileInLanes(const uint8_t* pixels, uint32_t tile, int32_t offset, uint32_t row_offset,
                     uint32_t lines)
{
  DrawTileRowsInLanes<Op>(MakeLaneTileTarget<Op>(), pixels, g_Gfx.drawPalette, tile, offset, row_offset,
                          lines, MakeLaneDepths(g_Gfx.depthTest, g_Gfx.depthWrite));
}

#endif

template <typename Pixel, typename Op, int SHAPE>
void DrawTileFlipped(const uint8_t* pixels, uint32_t tile, int32_t offset, uint32_t row_offset,
                     uint32_t lines, uint32_t mask0, uint32_t mask1)
{
  if (row_offset > 56)
    return;
  if (lines > 8 - (row_offset >> 3))
    lines = 8 - (row_offset >> 3);
  switch ((tile >> 14) & 3)
  {
    case 0:
      DrawTileRows<Pixel, Op, SHAPE, false, false>(pixels, offset, row_offset, lines, mask0, mask1);
      break;
    case 1:
      DrawTileRows<Pixel, Op, SHAPE, true, false>(pixels, offset, row_offset, lines, mask0, mask1);
      break;
    case 2:
      DrawTileRows<Pixel, Op, SHAPE, false, true>(pixels, offset, row_offset, lines, mask0, mask1);
      break;
    default:
      DrawTileRows<Pixel, Op, SHAPE, true, true>(pixels, offset, row_offset, lines, mask0, mask1);
      break;
  }
}

template <typename Pixel, typename Op, int SHAPE>
void RasteriseFull(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines)
{
  const uint8_t* pixels = LookUpTile(tile);
  if (!pixels)
    return;
#if VELMOR_PIXEL_LANES
  if constexpr (sizeof(Pixel) == 2 && SHAPE == SHAPE_NORMAL)
  {
    if (row_offset > 56)
      return;
    if (lines > 8 - (row_offset >> 3))
      lines = 8 - (row_offset >> 3);
    DrawTileInLanes<Op>(pixels, tile, offset, row_offset, lines);
    return;
  }
#endif
  DrawTileFlipped<Pixel, Op, SHAPE>(pixels, tile, offset, row_offset, lines, 0xFFFFFFFFu, 0xFFFFFFFFu);
}

// `count` whole 16-bit tiles side by side from `offset` on, each drawn as
// the full-tile member of the same rule draws it with the depth pair its
// word's bit 13 picks; depthTest and depthWrite are left at the last tile's
// pair.
template <typename Op>
void RasteriseRun(const uint32_t* words, uint32_t count, int32_t offset, uint32_t row_offset, uint32_t lines,
                  const TileRunDepths& pairs)
{
  if (count == 0)
    return;
  const uint32_t last = (words[count - 1] >> 13) & 1;
  if (row_offset <= 56)
  {
    if (lines > 8 - (row_offset >> 3))
      lines = 8 - (row_offset >> 3);
#if VELMOR_PIXEL_LANES
    const LaneTileTarget<Op> target = MakeLaneTileTarget<Op>();
    const LaneDepths depths[2] = {MakeLaneDepths(pairs.test[0], pairs.write[0]),
                                  MakeLaneDepths(pairs.test[1], pairs.write[1])};
#endif
    for (uint32_t t = 0; t < count; t++, offset += 8)
    {
      const uint32_t word = words[t];
#if VELMOR_PIXEL_LANES
      const uint8_t* pixels = LookUpTile(word);
      if (pixels)
        DrawTileRowsInLanes<Op>(target, pixels, g_Gfx.drawPalette, word, offset, row_offset, lines,
                                depths[(word >> 13) & 1]);
#else
      g_Gfx.depthTest = pairs.test[(word >> 13) & 1];
      g_Gfx.depthWrite = pairs.write[(word >> 13) & 1];
      RasteriseFull<uint16_t, Op, SHAPE_NORMAL>(word, offset, row_offset, lines);
#endif
    }
  }
  g_Gfx.depthTest = pairs.test[last];
  g_Gfx.depthWrite = pairs.write[last];
}

#if VELMOR_PIXEL_LANES

// One line of `count` whole 16-bit tiles side by side from `offset` on, the
// t-th from its own row (row_offsets[t], 0-56) with the depth pair bit 13 of
// its word picks; depthTest and depthWrite are left at the last tile's pair.
template <typename Op>
void RasteriseLineTiles(const uint32_t* words, const uint8_t* row_offsets, uint32_t count, int32_t offset,
                        const TileRunDepths& pairs)
{
  if (count == 0)
    return;
  const LaneTileTarget<Op> target = MakeLaneTileTarget<Op>();
  const LaneDepths depths[2] = {MakeLaneDepths(pairs.test[0], pairs.write[0]),
                                MakeLaneDepths(pairs.test[1], pairs.write[1])};
  for (uint32_t t = 0; t < count; t++, offset += 8)
  {
    const uint32_t word = words[t];
    const uint8_t* pixels = LookUpTile(word);
    if (pixels)
      DrawTileRowsInLanes<Op>(target, pixels, g_Gfx.drawPalette, word, offset, row_offsets[t], 1,
                              depths[(word >> 13) & 1]);
  }
  const uint32_t last = (words[count - 1] >> 13) & 1;
  g_Gfx.depthTest = pairs.test[last];
  g_Gfx.depthWrite = pairs.write[last];
}

// The part-tile member for one line with the depth pair already set, drawn
// through the eight pixels from `window` on (see DrawTileSpanInLanes).
template <typename Op>
void RasteriseLineSpan(uint32_t tile, int32_t offset, uint32_t first, uint32_t count, uint32_t row_offset,
                       int32_t window)
{
  if (count == 0 || first >= 8 || row_offset > 56)
    return;
  const uint8_t* pixels = LookUpTile(tile);
  if (!pixels)
    return;
  if (first + count > 8)
    count = 8 - first;
  DrawTileSpanInLanes<Op>(MakeLaneTileTarget<Op>(), pixels, g_Gfx.drawPalette, tile, offset, first, count,
                          row_offset, window, MakeLaneDepths(g_Gfx.depthTest, g_Gfx.depthWrite));
}

#endif

template <typename Pixel, typename Op, int SHAPE>
void RasterisePart(uint32_t tile, int32_t offset, uint32_t first, uint32_t count, uint32_t row_offset,
                   uint32_t lines)
{
  if (count == 0 || first >= 8)
    return;
  const uint8_t* pixels = LookUpTile(tile);
  if (!pixels)
    return;
  // Screen columns selected, turned into byte masks over the tile pixels
  // that show in them.
  const uint32_t end = first + count > 8 ? 8 : first + count;
  const bool hflip = (tile & 0x4000) != 0;
  uint32_t masks[2] = {0, 0};
  for (uint32_t x = first; x < end; x++)
  {
    const uint32_t pixel = hflip ? 7 - x : x;
    masks[pixel >> 2] |= 0xFFu << (8 * (pixel & 3));
  }
  DrawTileFlipped<Pixel, Op, SHAPE>(pixels, tile, offset, row_offset, lines, masks[0], masks[1]);
}

template <typename Pixel, typename Op>
void RasteriseMosaic(uint32_t tile, int32_t offset, uint32_t column, int32_t width, uint32_t row_offset,
                     int32_t height)
{
  if (width <= 0 || height <= 0)
    return;
  const uint8_t* pixels = LookUpTile(tile);
  if (!pixels)
    return;
  uint32_t row = (row_offset >> 3) & 7;
  column &= 7;
  if (tile & 0x8000)
    row = 7 - row;
  if (tile & 0x4000)
    column = 7 - column;
  const uint32_t index = pixels[8 * row + column];
  if (!index)
    return;
  Pixel* const screen = reinterpret_cast<Pixel*>(g_Gfx.drawScreen);
  uint8_t* const depth = g_Gfx.drawDepth;
  const uint16_t colour = g_Gfx.drawPalette[index];
  const uint8_t test = g_Gfx.depthTest;
  const uint8_t write = g_Gfx.depthWrite;
  const int32_t step = static_cast<int32_t>(g_Gfx.linePixels);
  for (int32_t line = 0; line < height; line++, offset += step)
  {
    for (int32_t x = width - 1; x >= 0; x--)
    {
      const int32_t at = offset + x;
      if (depth[at] < test)
      {
        screen[at] = static_cast<Pixel>(Op::Apply(colour, at));
        depth[at] = write;
      }
    }
  }
}

} // namespace tilerast

// The run members of the 16-bit full-tile members.
void RasteriseTileRun16(const uint32_t* words, uint32_t count, int32_t offset, uint32_t row_offset,
                        uint32_t lines, const TileRunDepths& depths);
#define VELMOR_DECLARE_RUN_MEMBER(NAME)                                                                      \
  void RasteriseTileRun16##NAME(const uint32_t* words, uint32_t count, int32_t offset, uint32_t row_offset,  \
                                uint32_t lines, const TileRunDepths& depths);
VELMOR_DECLARE_RUN_MEMBER(Add)
VELMOR_DECLARE_RUN_MEMBER(AddHalf)
VELMOR_DECLARE_RUN_MEMBER(Sub)
VELMOR_DECLARE_RUN_MEMBER(SubHalf)
VELMOR_DECLARE_RUN_MEMBER(FixedAddHalf)
VELMOR_DECLARE_RUN_MEMBER(FixedSubHalf)
#undef VELMOR_DECLARE_RUN_MEMBER

#if VELMOR_PIXEL_LANES
// The line members of the 16-bit part-tile members (see TileLineOf).
#define VELMOR_DECLARE_LINE_MEMBERS(NAME)                                                                    \
  void RasteriseLineTiles16##NAME(const uint32_t* words, const uint8_t* row_offsets, uint32_t count,         \
                                  int32_t offset, const TileRunDepths& depths);                              \
  void RasteriseLineSpan16##NAME(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,              \
                                 uint32_t row_offset, int32_t window);
VELMOR_DECLARE_LINE_MEMBERS()
VELMOR_DECLARE_LINE_MEMBERS(Add)
VELMOR_DECLARE_LINE_MEMBERS(AddHalf)
VELMOR_DECLARE_LINE_MEMBERS(Sub)
VELMOR_DECLARE_LINE_MEMBERS(SubHalf)
VELMOR_DECLARE_LINE_MEMBERS(FixedAddHalf)
VELMOR_DECLARE_LINE_MEMBERS(FixedSubHalf)
#undef VELMOR_DECLARE_LINE_MEMBERS
#endif
