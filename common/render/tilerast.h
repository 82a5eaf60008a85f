#pragma once

#include <cstdint>

#include "common/render/gfx.h"

// Tile rasterisers: each draws a band of one 8x8 tile into drawScreen with
// the tile's flips and palette and the depth test (a pixel is drawn where its
// colour index is not 0 and the depth byte is below depthTest; it then writes
// depthWrite).  Offsets count pixels from pixel 0 of drawScreen and address
// drawDepth alike.  The tile word: bits 0-9 tile number, 10-12 palette,
// 14 horizontal flip, 15 vertical flip.

// (tile word, offset of tile pixel 0 on the first line, row offset = 8 x the
// first tile row, line count).
using FullTileRasteriser = void (*)(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines);
// As above, drawing only screen columns first .. first + count - 1 of the tile.
using PartTileRasteriser = void (*)(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,
                                    uint32_t row_offset, uint32_t lines);
// (tile word, offset of the block's top-left pixel, tile column, block width,
// row offset, block height): one tile pixel fills the block.
using MosaicBlockRasteriser = void (*)(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                                       uint32_t row_offset, int32_t height);

// The depth pairs of a run of tiles, chosen per tile by bit 13 of its word
// (a background tile's priority): entry 0 where the bit is clear, 1 where
// it is set.
struct TileRunDepths
{
  uint8_t test[2];
  uint8_t write[2];
};

// (tile words, count, offset of the first tile's pixel 0 on the first line,
// row offset, line count, depth pairs): `count` whole tiles side by side,
// each drawn as one full-tile member draws it with depthTest and depthWrite
// set to its pair; the two are left at the last tile's pair.  A background
// drawer hands a span's whole tiles to one call, the sprite drawer the
// columns of a sprite line.
using TileRunRasteriser = void (*)(const uint32_t* words, uint32_t count, int32_t offset, uint32_t row_offset,
                                   uint32_t lines, const TileRunDepths& depths);

struct TileRasteriserPointerSet
{
  FullTileRasteriser tile;
  PartTileRasteriser tilePart;
  FullTileRasteriser hiresTile;
  PartTileRasteriser hiresTilePart;
  MosaicBlockRasteriser mosaicBlock;
};

extern TileRasteriserPointerSet TileRasteriserPointers;

void RasteriseTile8(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines);
void RasteriseTilePart8(uint32_t tile, int32_t offset, uint32_t first, uint32_t count, uint32_t row_offset,
                        uint32_t lines);
void RasteriseTileWide8(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines);
void RasteriseTilePartWide8(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,
                            uint32_t row_offset, uint32_t lines);
void RasteriseTileWideTall8(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines);
void RasteriseTilePartWideTall8(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,
                                uint32_t row_offset, uint32_t lines);
void RasteriseMosaicBlock8(uint32_t tile, int32_t offset, uint32_t column, int32_t width, uint32_t row_offset,
                           int32_t height);
void RasteriseTile16(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines);
void RasteriseTilePart16(uint32_t tile, int32_t offset, uint32_t first, uint32_t count, uint32_t row_offset,
                         uint32_t lines);
void RasteriseTileWide16(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines);
void RasteriseTilePartWide16(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,
                             uint32_t row_offset, uint32_t lines);
void RasteriseTileWideTall16(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines);
void RasteriseTilePartWideTall16(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,
                                 uint32_t row_offset, uint32_t lines);
void RasteriseMosaicBlock16(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                            uint32_t row_offset, int32_t height);

// Colour-math members (16-bit main screen only): drawn like the plain
// members, each colour then combined with the pixel's partner, which the
// sub-screen depth byte names (0 none, 1 the fixed colour, 2+ the sub-screen
// pixel at the same place).
#define VELMOR_DECLARE_MATH_MEMBERS(NAME)                                                                    \
  void RasteriseTile16##NAME(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines);            \
  void RasteriseTilePart16##NAME(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,              \
                                 uint32_t row_offset, uint32_t lines);
VELMOR_DECLARE_MATH_MEMBERS(Add)
VELMOR_DECLARE_MATH_MEMBERS(AddHalf)
VELMOR_DECLARE_MATH_MEMBERS(Sub)
VELMOR_DECLARE_MATH_MEMBERS(SubHalf)
VELMOR_DECLARE_MATH_MEMBERS(FixedAddHalf)
VELMOR_DECLARE_MATH_MEMBERS(FixedSubHalf)
#undef VELMOR_DECLARE_MATH_MEMBERS
void RasteriseMosaicBlock16Add(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                               uint32_t row_offset, int32_t height);
void RasteriseMosaicBlock16AddHalf(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                                   uint32_t row_offset, int32_t height);
void RasteriseMosaicBlock16Sub(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                               uint32_t row_offset, int32_t height);
void RasteriseMosaicBlock16SubHalf(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                                   uint32_t row_offset, int32_t height);

// The run member that draws whole tiles as `tile` does, or nullptr when the
// member has none (the caller then draws tile by tile).
TileRunRasteriser TileRunOf(FullTileRasteriser tile);

// One line of a layer whose tiles each have a row of their own (the
// offset-per-tile modes), drawn as one part-tile member draws it:
// - tiles: (tile words, their row offsets, count, offset of the first
//   tile's pixel 0, depth pairs): `count` whole tiles side by side, the t-th
//   from row row_offsets[t] / 8, each with the pair bit 13 of its word picks;
//   depthTest and depthWrite are left at the last tile's pair;
// - span: the part-tile arguments for one line, with depthTest and
//   depthWrite set, and `window`, where eight pixels start that hold the
//   drawn columns and lie inside the line; they are read and written back
//   whole, so a part tile at the line's edge costs no column-by-column path.
using LineTilesRasteriser = void (*)(const uint32_t* words, const uint8_t* row_offsets, uint32_t count,
                                     int32_t offset, const TileRunDepths& depths);
using LineSpanRasteriser = void (*)(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,
                                    uint32_t row_offset, int32_t window);
struct TileLineMembers
{
  LineTilesRasteriser tiles;
  LineSpanRasteriser span;
};
// The line members of a 16-bit part-tile member, both nullptr when it has
// none (the 8-bit and double-size members, and builds without SSE2).
TileLineMembers TileLineOf(PartTileRasteriser part);

// Points tile, tilePart and mosaicBlock at the members for a layer's colour
// math, chosen from $2131 bits 7 (subtract) and 6 (half) and $2130 bit 1
// (sub screen as partner); `math` false selects the plain 16-bit members.
void SelectColourMathRasterisers(bool math);
