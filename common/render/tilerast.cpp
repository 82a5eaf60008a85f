/*
 * Gives the templates of tilerast_impl.h plain function addresses: each wrapper fixes pixel size,
 * colour rule and shape at compile time, so none of them is decided per pixel. A call looks its
 * tile up through g_TileDraw, which also sets drawPalette, then draws with the drawScreen,
 * drawDepth, depthTest and depthWrite found in g_Gfx, so the caller sets those first.
 * ResetTileRasterisers puts the normal-width members into TileRasteriserPointers, and their pixel
 * size must match the surface behind drawScreen.
 */
#include "common/render/tilerast.h"

#include "common/io/ppu.h"
#include "common/render/tilerast_impl.h"
#include "common/settings.h"

using tilerast::PlainColour;
using tilerast::RasteriseFull;
using tilerast::RasteriseMosaic;
using tilerast::RasterisePart;
using tilerast::SHAPE_NORMAL;
using tilerast::SHAPE_WIDE;
using tilerast::SHAPE_WIDE_TALL;

TileRasteriserPointerSet TileRasteriserPointers;

// The 8-bit family writes the low byte of the palette entry: on the 8-bit
// screen screenColours is the identity, so that byte is the CGRAM index.

void RasteriseTile8(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines)
{
  // Lines past the tile's end are cut: row_offset 40 starts at row 5, so a request for 8 lines
  // draws 3.
  RasteriseFull<uint8_t, PlainColour, SHAPE_NORMAL>(tile, offset, row_offset, lines);
}

void RasteriseTilePart8(uint32_t tile, int32_t offset, uint32_t first, uint32_t count, uint32_t row_offset,
                        uint32_t lines)
{
  // The columns become byte masks in tile order, so a flip changes them: first 2, count 3 keeps
  // tile pixels 2-4, or 3-5 under horizontal flip.
  RasterisePart<uint8_t, PlainColour, SHAPE_NORMAL>(tile, offset, first, count, row_offset, lines);
}

void RasteriseTileWide8(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines)
{
  // Column k lands at offset + 2k. Only the left pixel of a pair is depth-tested, and its result
  // decides both.
  RasteriseFull<uint8_t, PlainColour, SHAPE_WIDE>(tile, offset, row_offset, lines);
}

void RasteriseTilePartWide8(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,
                            uint32_t row_offset, uint32_t lines)
{
  RasterisePart<uint8_t, PlainColour, SHAPE_WIDE>(tile, offset, first, count, row_offset, lines);
}

void RasteriseTileWideTall8(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines)
{
  RasteriseFull<uint8_t, PlainColour, SHAPE_WIDE_TALL>(tile, offset, row_offset, lines);
}

void RasteriseTilePartWideTall8(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,
                                uint32_t row_offset, uint32_t lines)
{
  RasterisePart<uint8_t, PlainColour, SHAPE_WIDE_TALL>(tile, offset, first, count, row_offset, lines);
}

void RasteriseMosaicBlock8(uint32_t tile, int32_t offset, uint32_t column, int32_t width, uint32_t row_offset,
                           int32_t height)
{
  // The colour index is fetched once, after the flips, but the depth test still runs for each
  // pixel of the block.
  RasteriseMosaic<uint8_t, PlainColour>(tile, offset, column, width, row_offset, height);
}

void RasteriseTile16(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines)
{
  // With VELMOR_PIXEL_LANES all eight pixels of a row are read and written back, even transparent
  // ones, so a tile crossing the line's edge must go to a part member.
  RasteriseFull<uint16_t, PlainColour, SHAPE_NORMAL>(tile, offset, row_offset, lines);
}

void RasteriseTileRun16(const uint32_t* words, uint32_t count, int32_t offset, uint32_t row_offset,
                        uint32_t lines, const TileRunDepths& depths)
{
  tilerast::RasteriseRun<PlainColour>(words, count, offset, row_offset, lines, depths);
}

void RasteriseTilePart16(uint32_t tile, int32_t offset, uint32_t first, uint32_t count, uint32_t row_offset,
                         uint32_t lines)
{
  RasterisePart<uint16_t, PlainColour, SHAPE_NORMAL>(tile, offset, first, count, row_offset, lines);
}

#if VELMOR_PIXEL_LANES
void RasteriseLineTiles16(const uint32_t* words, const uint8_t* row_offsets, uint32_t count, int32_t offset,
                          const TileRunDepths& depths)
{
  // Each row offset must already be a multiple of 8 from 0 to 56, as no clamp follows.
  tilerast::RasteriseLineTiles<PlainColour>(words, row_offsets, count, offset, depths);
}

void RasteriseLineSpan16(uint32_t tile, int32_t offset, uint32_t first, uint32_t count, uint32_t row_offset,
                         int32_t window)
{
  // For offset -3, first 3, count 5 and window 0, the row shifts down three bytes and tile columns
  // 3-7 fill lanes 0-4.
  tilerast::RasteriseLineSpan<PlainColour>(tile, offset, first, count, row_offset, window);
}
#endif

void RasteriseTileWide16(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines)
{
  RasteriseFull<uint16_t, PlainColour, SHAPE_WIDE>(tile, offset, row_offset, lines);
}

void RasteriseTilePartWide16(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,
                             uint32_t row_offset, uint32_t lines)
{
  RasterisePart<uint16_t, PlainColour, SHAPE_WIDE>(tile, offset, first, count, row_offset, lines);
}

void RasteriseTileWideTall16(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines)
{
  RasteriseFull<uint16_t, PlainColour, SHAPE_WIDE_TALL>(tile, offset, row_offset, lines);
}

void RasteriseTilePartWideTall16(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,
                                 uint32_t row_offset, uint32_t lines)
{
  RasterisePart<uint16_t, PlainColour, SHAPE_WIDE_TALL>(tile, offset, first, count, row_offset, lines);
}

void RasteriseMosaicBlock16(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                            uint32_t row_offset, int32_t height)
{
  RasteriseMosaic<uint16_t, PlainColour>(tile, offset, column, width, row_offset, height);
}

void ResetTileRasterisers()
{
  g_Ppu.LayerOffMask = 0;
  g_PpuInt.spritesChanged = true;
  // Makes the next direct-colour tile look-up rebuild its tables.
  g_PpuInt.directColourDirty = true;
  g_Gfx.pixelRepeat = 1;
  TileRasteriserPointerSet& set = TileRasteriserPointers;
  if (g_Settings.RenderSixteenBit)
  {
    set.tile = set.hiresTile = RasteriseTile16;
    set.tilePart = set.hiresTilePart = RasteriseTilePart16;
    set.mosaicBlock = RasteriseMosaicBlock16;
  }
  else
  {
    set.tile = set.hiresTile = RasteriseTile8;
    set.tilePart = set.hiresTilePart = RasteriseTilePart8;
    set.mosaicBlock = RasteriseMosaicBlock8;
  }
}

void DisplayChangeHook()
{
}
