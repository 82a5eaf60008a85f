/*
 * Draws one known tile through the 16-bit rasterisers and checks which screen pixels and depth
 * bytes changed. The fixture resets the scene, stores the tile, gives each colour index its own
 * colour and fills in the global drawing state that the rasterisers read. Each drawing test then
 * calls a rasteriser directly and compares the screen with a colour looked up from the source tile
 * pixel, or with the 0xFFFF background where nothing may be drawn. Screen and depth persist
 * between calls, so a test that draws again over the same area has to clear the depth first.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/tile.h"
#include "common/render/tilerast.h"
#include "common/settings.h"
#include "tests/common/render/render_scene.h"

namespace
{

// A 4-bit tile at VRAM 0 whose pixel (x, y) has colour index 8y + x + 1 (low
// four bits), so every drawn pixel tells which tile pixel it came from.
class TileRasteriserTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene::Reset();
    // Modulo 15 plus 1 keeps every index within 1 to 15, so the plain tile has no undrawn pixel: i
    // = 14 gives 15 and i = 15 wraps to 1.
    for (int i = 0; i < 64; i++)
      pixels_[i] = static_cast<uint8_t>(((i & 7) + 8 * (i >> 3)) % 15 + 1);
    scene::PutTile(0, 4, pixels_);
    for (int i = 0; i < 16; i++)
      scene::SetColour(i, static_cast<uint32_t>(i), static_cast<uint32_t>(i), 31 - static_cast<uint32_t>(i));
    SelectTileCache(4);
    g_TileDraw.tileBase = 0;
    g_TileDraw.nameSelectOffset = 0;
    g_TileDraw.firstPaletteEntry = 0;
    g_TileDraw.paletteShift = 4;
    g_TileDraw.paletteMask = 7;
    g_TileDraw.directColour = false;
    g_Gfx.drawScreen = g_Gfx.mainScreen;
    g_Gfx.drawDepth = g_Gfx.mainDepth;
    // The pitch counts bytes and a pixel takes two, while the depth buffer has one byte per pixel,
    // so this is also the depth row stride.
    g_Gfx.linePixels = g_Gfx.rowPitch / 2;
    // Cleared depth 0 passes against 10, but a drawn pixel leaves 12, which fails. A second draw
    // at the same place therefore changes nothing until the depth is cleared.
    g_Gfx.depthTest = 10;
    g_Gfx.depthWrite = 12;
    std::memset(g_Gfx.mainDepth, 0, SCREEN_BUFFER_ROWS * g_Gfx.rowPitch / 2);
    ClearScreen();
  }

  // Covers only the top-left 64 by 16 pixels; a test that looks beyond them would need a larger
  // fill.
  void ClearScreen()
  {
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 64; x++)
        Put(x, y, 0xFFFF);
  }

  static void Put(int x, int y, uint16_t value)
  {
    std::memcpy(g_Gfx.mainScreen + y * g_Gfx.rowPitch + 2 * x, &value, 2);
  }
  static uint8_t& Depth(int x, int y) { return g_Gfx.mainDepth[y * g_Gfx.linePixels + x]; }
  uint16_t Expected(int tx, int ty) const { return scene::ScreenColour(pixels_[8 * ty + tx]); }

  uint8_t pixels_[64];
};

TEST_F(TileRasteriserTest, FullTileHonoursEveryFlip)
{
  struct Case
  {
    uint32_t flips;
    bool h, v;
  };
  for (const Case& c : {Case{0, false, false}, Case{0x4000, true, false}, Case{0x8000, false, true},
                        Case{0xC000, true, true}})
  {
    // Without this, the 12s left by the previous flip would block every later case.
    std::memset(g_Gfx.mainDepth, 0, 16 * g_Gfx.linePixels);
    RasteriseTile16(c.flips, 0, 0, 8);
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++)
        ASSERT_EQ(scene::Pixel(x, y), Expected(c.h ? 7 - x : x, c.v ? 7 - y : y))
            << c.flips << " " << x << "," << y;
    EXPECT_EQ(Depth(3, 3), 12);
  }
}

TEST_F(TileRasteriserTest, DepthEqualToTheTestIsNotDrawnAndBelowItIs)
{
  Depth(0, 0) = 10;
  Depth(1, 0) = 9;
  RasteriseTile16(0, 0, 0, 1);
  EXPECT_EQ(scene::Pixel(0, 0), 0xFFFF);
  EXPECT_EQ(Depth(0, 0), 10);
  EXPECT_EQ(scene::Pixel(1, 0), Expected(1, 0));
  EXPECT_EQ(Depth(1, 0), 12);
}

TEST_F(TileRasteriserTest, ColourZeroIsNeverDrawn)
{
  uint8_t holes[64];
  std::memcpy(holes, pixels_, 64);
  // Entries 0 and 9 are tile pixels (0, 0) and (1, 1), since 9 = 8 * 1 + 1.
  holes[0] = 0;
  holes[9] = 0;
  scene::PutTile(0, 4, holes);
  // With cleared depth, 255 lets every pixel pass, so a gap can only come from its colour index.
  g_Gfx.depthTest = 255;
  RasteriseTile16(0, 0, 0, 8);
  EXPECT_EQ(scene::Pixel(0, 0), 0xFFFF);
  EXPECT_EQ(Depth(0, 0), 0);
  EXPECT_EQ(scene::Pixel(1, 1), 0xFFFF);
  EXPECT_EQ(scene::Pixel(1, 0), Expected(1, 0));
}

TEST_F(TileRasteriserTest, PartTileDrawsOnlyItsScreenColumns)
{
  struct Case
  {
    uint32_t flips;
    // Both count screen columns, even under a flip: first 3 with horizontal flip shows tile column
    // 7 - 3 = 4, then 3. A count of 0 draws nothing.
    uint32_t first, count;
    int expected_source[8]; // tile column shown at each screen column, -1 none
  };
  const Case cases[] = {
      {0, 3, 2, {-1, -1, -1, 3, 4, -1, -1, -1}},   {0x4000, 3, 2, {-1, -1, -1, 4, 3, -1, -1, -1}},
      {0, 0, 0, {-1, -1, -1, -1, -1, -1, -1, -1}}, {0, 5, 3, {-1, -1, -1, -1, -1, 5, 6, 7}},
      {0x4000, 0, 8, {7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases)
  {
    ClearScreen();
    std::memset(g_Gfx.mainDepth, 0, 16 * g_Gfx.linePixels);
    RasteriseTilePart16(c.flips, 0, c.first, c.count, 0, 2);
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 8; x++)
      {
        const uint16_t want = c.expected_source[x] < 0 ? 0xFFFF : Expected(c.expected_source[x], y);
        ASSERT_EQ(scene::Pixel(x, y), want) << "first " << c.first << " count " << c.count << " x " << x;
      }
  }
}

TEST_F(TileRasteriserTest, RowOffsetAndLineCountPickTheRowsUnderVerticalFlip)
{
  // The offset 16 is two rows of eight pixels, so the vertical flip starts at tile row 7 - 2 = 5
  // and moves up to 4.
  RasteriseTile16(0x8000, 0, 16, 2);
  for (int x = 0; x < 8; x++)
  {
    EXPECT_EQ(scene::Pixel(x, 0), Expected(x, 5));
    EXPECT_EQ(scene::Pixel(x, 1), Expected(x, 4));
    EXPECT_EQ(scene::Pixel(x, 2), 0xFFFF);
  }
}

TEST_F(TileRasteriserTest, DoubleWidthTestsTheLeftDepthOfEachPair)
{
  for (int x = 0; x < 16; x++)
    Depth(x, 0) = (x / 2) % 2 ? 20 : 0; // pairs alternate failing and passing
  Depth(1, 0) = 50;                     // a right-hand byte alone never decides
  RasteriseTileWide16(0, 0, 0, 1);
  for (int tx = 0; tx < 8; tx++)
  {
    const uint16_t want = tx % 2 ? 0xFFFF : Expected(tx, 0);
    EXPECT_EQ(scene::Pixel(2 * tx, 0), want) << tx;
    EXPECT_EQ(scene::Pixel(2 * tx + 1, 0), want) << tx;
  }
  EXPECT_EQ(Depth(1, 0), 12);
}

TEST_F(TileRasteriserTest, DoubleWidthAndHeightWritesTheLowerPairWhateverItsDepth)
{
  // Both lower bytes would fail against 10, yet the pair is drawn because the upper left byte is
  // still 0.
  Depth(0, 1) = 200;
  Depth(1, 1) = 200;
  RasteriseTileWideTall16(0, 0, 0, 1);
  EXPECT_EQ(scene::Pixel(0, 1), Expected(0, 0));
  EXPECT_EQ(scene::Pixel(1, 1), Expected(0, 0));
  EXPECT_EQ(Depth(0, 1), 12);
  EXPECT_EQ(scene::Pixel(15, 0), Expected(7, 0));
}

TEST_F(TileRasteriserTest, MosaicBlockSpreadsOnePixelAndSkipsColourZero)
{
  // Source column 2 flips to 7 - 2 = 5 and offset 8 selects tile row 1. The block starts at screen
  // column 4 and is 3 wide and 2 high, so (7, 0) and (4, 2) lie just outside it.
  RasteriseMosaicBlock16(0x4000, 4, 2, 3, 8, 2); // tile pixel (5, 1) under horizontal flip
  for (int y = 0; y < 2; y++)
    for (int x = 4; x < 7; x++)
      EXPECT_EQ(scene::Pixel(x, y), Expected(5, 1));
  EXPECT_EQ(scene::Pixel(7, 0), 0xFFFF);
  EXPECT_EQ(scene::Pixel(4, 2), 0xFFFF);

  uint8_t holes[64];
  std::memcpy(holes, pixels_, 64);
  holes[0] = 0;
  scene::PutTile(0, 4, holes);
  ClearScreen();
  std::memset(g_Gfx.mainDepth, 0, 16 * g_Gfx.linePixels);
  RasteriseMosaicBlock16(0, 0, 0, 3, 0, 2);
  EXPECT_EQ(scene::Pixel(0, 0), 0xFFFF);
  EXPECT_EQ(Depth(0, 0), 0);
}

TEST_F(TileRasteriserTest, DirectColourRebuildsItsTablesOnce)
{
  g_TileDraw.directColour = true;
  g_PpuInt.directColourDirty = true;
  // This planted value must be overwritten, which proves that the dirty flag triggered a rebuild
  // before the pixel was drawn.
  DirectColourMaps[2][pixels_[0]] = 0x1234;
  RasteriseTile16(2 << 10, 0, 0, 1);
  EXPECT_FALSE(g_PpuInt.directColourDirty);
  // Index 1 with palette field 2: red 4, green 2, blue 0 (5-bit channels).
  EXPECT_EQ(scene::Pixel(0, 0), (4 << 10) | (2 << 5));
  // With the flag now clear, the planted value has to survive and reach the screen; another
  // rebuild would replace it.
  DirectColourMaps[2][pixels_[1]] = 0x0ABC;
  std::memset(g_Gfx.mainDepth, 0, 16 * g_Gfx.linePixels);
  RasteriseTile16(2 << 10, 0, 0, 1);
  EXPECT_EQ(scene::Pixel(1, 0), 0x0ABC);
}

// The drawing tests call the routines by name, so only this one depends on the pointer table. In
// the 8-bit family the hires members share the ordinary tile routines.
TEST_F(TileRasteriserTest, ResetPointsEveryMemberAtTheChosenFamily)
{
  g_Settings.RenderSixteenBit = 0;
  ResetTileRasterisers();
  EXPECT_EQ(TileRasteriserPointers.tile, &RasteriseTile8);
  EXPECT_EQ(TileRasteriserPointers.tilePart, &RasteriseTilePart8);
  EXPECT_EQ(TileRasteriserPointers.hiresTile, &RasteriseTile8);
  EXPECT_EQ(TileRasteriserPointers.hiresTilePart, &RasteriseTilePart8);
  EXPECT_EQ(TileRasteriserPointers.mosaicBlock, &RasteriseMosaicBlock8);
  g_Settings.RenderSixteenBit = 1;
  ResetTileRasterisers();
  EXPECT_EQ(TileRasteriserPointers.mosaicBlock, &RasteriseMosaicBlock16);
}

} // namespace
