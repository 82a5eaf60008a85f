#include <cstring>
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/tile.h"
#include "tests/common/render/render_scene.h"

namespace
{

class TileCacheTest : public ::testing::Test
{
protected:
  void SetUp() override { scene::Reset(); }
};

TEST_F(TileCacheTest, DecodesEachDepthFromItsBitPlanes)
{
  // Every pixel gets a distinct index within the depth's range, so a plane
  // read from the wrong byte shows up as a wrong pixel.
  for (int bits : {2, 4, 8})
  {
    uint8_t pixels[64];
    for (int i = 0; i < 64; i++)
      pixels[i] = static_cast<uint8_t>((i * 37 + 5) & ((1 << bits) - 1));
    scene::PutTile(0x2000, bits, pixels);
    g_TileDraw.bitsPerPixel = bits;
    uint8_t decoded[64];
    EXPECT_EQ(DecodeTileIntoCache(decoded, 0x2000), TILE_HAS_PIXELS) << bits;
    EXPECT_EQ(0, std::memcmp(decoded, pixels, 64)) << bits;
  }
}

TEST_F(TileCacheTest, EmptyTileDecodesBlankAndUnknownDepthWritesNothing)
{
  g_TileDraw.bitsPerPixel = 4;
  uint8_t decoded[64];
  std::memset(decoded, 0x77, 64);
  EXPECT_EQ(DecodeTileIntoCache(decoded, 0x4000), TILE_BLANK);
  EXPECT_EQ(decoded[0], 0);

  std::memset(decoded, 0x77, 64);
  g_TileDraw.bitsPerPixel = 3;
  EXPECT_EQ(DecodeTileIntoCache(decoded, 0x4000), TILE_BLANK);
  EXPECT_EQ(decoded[0], 0x77);
}

TEST_F(TileCacheTest, PlaneSevenOfAnEightBitTileIsTheTopBit)
{
  scene::PokeVram(0x1000 + 49, 0x80); // plane 7, row 0, pixel 0
  g_TileDraw.bitsPerPixel = 8;
  uint8_t decoded[64];
  EXPECT_EQ(DecodeTileIntoCache(decoded, 0x1000), TILE_HAS_PIXELS);
  EXPECT_EQ(decoded[0], 128);
  for (int i = 1; i < 64; i++)
    EXPECT_EQ(decoded[i], 0) << i;
}

TEST_F(TileCacheTest, AVramWriteMarksExactlyTheCoveringSlotsStale)
{
  for (int n = 0; n < TILE_CACHE_COUNT; n++)
    std::memset(g_PpuInt.tileCacheState[n], TILE_HAS_PIXELS, TILE_SLOTS[n]);
  MarkVramByteStale(g_PpuInt.tileCacheState, 0x1231);
  const uint32_t expected[3] = {0x123, 0x91, 0x48};
  for (int n = 0; n < TILE_CACHE_COUNT; n++)
  {
    for (uint32_t slot = 0; slot < TILE_SLOTS[n]; slot++)
    {
      const uint8_t want = slot == expected[n] ? TILE_STALE : TILE_HAS_PIXELS;
      ASSERT_EQ(g_PpuInt.tileCacheState[n][slot], want) << "cache " << n << " slot " << slot;
    }
  }
}

TEST_F(TileCacheTest, RewritingAByteRedecodesTheTileOnItsNextDraw)
{
  // A 2-bit background tile and a 4-bit sprite tile over the same bytes:
  // both caches hold the bytes and both are invalidated by one write.
  scene::SetColour(1, 31, 0, 0);
  scene::SetColour(129, 0, 31, 0);
  scene::PutSolidTile(0x0000, 2, 1);
  scene::PutMapEntry(0x0800, 0, 0, 0);
  g_Ppu.Bg[0].TilemapBase = 0x0400;
  g_Ppu.Sprites[0].X = 100;
  g_Ppu.Sprites[0].Y = 99;
  g_Ppu.Sprites[0].Priority = 3;
  scene::SetRegister(0x212C, 0x11);
  scene::DrawFrame();
  EXPECT_EQ(scene::Pixel(0, 0), scene::ScreenColour(1));
  EXPECT_EQ(scene::Pixel(100, 100), scene::ScreenColour(129));
  EXPECT_EQ(g_PpuInt.tileCacheState[0][0], TILE_HAS_PIXELS);
  EXPECT_EQ(g_PpuInt.tileCacheState[1][0], TILE_HAS_PIXELS);

  for (int i = 0; i < 16; i++)
    scene::PokeVram(i, 0); // the tile becomes transparent
  EXPECT_EQ(g_PpuInt.tileCacheState[0][0], TILE_STALE);
  EXPECT_EQ(g_PpuInt.tileCacheState[1][0], TILE_STALE);
  scene::DrawFrame();
  EXPECT_EQ(scene::Pixel(0, 0), scene::ScreenColour(0));
  EXPECT_EQ(g_PpuInt.tileCacheState[0][0], TILE_BLANK);
}

TEST_F(TileCacheTest, SecondNameTableAddressWrapsWithinVideoRam)
{
  // Sprite tile 0x1FF from base 0xC000 with the second table three tables
  // on: 0xC000 + 0x1FF * 32 + 0x6000 = 0x15FE0, which wraps to 0x5FE0.
  scene::SetColour(128 + 5, 0, 0, 31);
  scene::PutSolidTile(0x5FE0, 4, 5);
  g_Ppu.SpriteNameBase = 0xC000;
  g_Ppu.SpriteNameSelect = 0x6000;
  g_Ppu.Sprites[0].X = 10;
  g_Ppu.Sprites[0].Y = 9;
  g_Ppu.Sprites[0].Tile = 0x1FF;
  scene::SetRegister(0x212C, 0x10);
  scene::DrawFrame();
  EXPECT_EQ(scene::Pixel(10, 9), scene::ScreenColour(133));
  EXPECT_EQ(scene::Pixel(17, 16), scene::ScreenColour(133));
  EXPECT_EQ(scene::Pixel(17, 17), scene::ScreenColour(0));
}

} // namespace
