#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "tests/common/render/render_scene.h"
#include "tools/headless_host.h"

namespace
{

std::string Describe(const std::vector<std::pair<int, int>>& mismatches)
{
  std::string text;
  for (const auto& [x, y] : mismatches)
    text += std::to_string(x) + "," + std::to_string(y) + " ";
  return text;
}

class BackgroundLayerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene::Reset();
    scene::FillPalette(7);
  }
};

TEST_F(BackgroundLayerTest, ModeZeroFourLayersWithScrollingAndPriorities)
{
  g_Ppu.BgMode = 0;
  for (int layer = 0; layer < 4; layer++)
    scene::FillLayer(layer, 2, 0x2000u * layer, 0x8000u + 0x2000u * layer, false, 11 + layer);
  scene::SetScroll(0, 3, 0);
  scene::SetScroll(1, 504, 7);
  scene::SetScroll(2, 0x1F9, 0x1FF);
  scene::SetScroll(3, 77, 300);
  scene::SetRegister(0x212C, 0x0F);
  scene::DrawFrame();
  EXPECT_EQ(Describe(scene::Mismatches(224)), "");
}

TEST_F(BackgroundLayerTest, ModeOneLargeTilesAndBg3OnTop)
{
  struct Case
  {
    uint8_t bg3_top; // $2105 bit 3
    bool large;
  };
  for (const Case& c : {Case{0, true}, Case{0x08, true}, Case{0x08, false}})
  {
    SetUp();
    g_Ppu.BgMode = 1;
    scene::FillLayer(0, 4, 0x0000, 0x8000, c.large, 21);
    scene::FillLayer(1, 4, 0x2000, 0xA000, c.large, 22);
    scene::FillLayer(2, 2, 0x4000, 0xC000, false, 23);
    scene::SetScroll(0, 1000, 13);
    scene::SetScroll(1, 5, 0x3F0);
    scene::SetScroll(2, 123, 45);
    scene::SetRegister(0x2105, static_cast<uint8_t>(1 | c.bg3_top));
    scene::SetRegister(0x212C, 0x07);
    scene::DrawFrame();
    EXPECT_EQ(Describe(scene::Mismatches(224)), "") << "bg3 top " << int{c.bg3_top} << " large " << c.large;
  }
}

TEST_F(BackgroundLayerTest, ModeThreeEightBitLayer)
{
  g_Ppu.BgMode = 3;
  scene::FillLayer(0, 8, 0x0000, 0x8000, false, 31);
  scene::FillLayer(1, 4, 0x4000, 0xA000, true, 32);
  scene::SetScroll(0, 17, 3);
  scene::SetScroll(1, 200, 90);
  scene::SetRegister(0x212C, 0x03);
  scene::DrawFrame();
  EXPECT_EQ(Describe(scene::Mismatches(224)), "");
}

TEST_F(BackgroundLayerTest, ModeThreeDirectColourTakesTheTilePaletteBits)
{
  // The map entries carry every palette field 0-7; with direct colour each
  // one supplies the lowest bit of red, green and blue.
  g_Ppu.BgMode = 3;
  scene::FillLayer(0, 8, 0x0000, 0x8000, false, 33);
  scene::SetScroll(0, 5, 9);
  scene::SetRegister(0x2130, 0x01);
  scene::SetRegister(0x212C, 0x01);
  scene::DrawFrame();
  EXPECT_EQ(Describe(scene::Mismatches(224)), "");
}

void ScrollChangesEveryFewLines(uint32_t line)
{
  // New values in the middle of tile rows, so line groups must end there.
  scene::SetScroll(0, static_cast<uint16_t>(line / 5 * 3), static_cast<uint16_t>(line / 3));
}

TEST_F(BackgroundLayerTest, ScrollLatchedPerLineSplitsLineGroups)
{
  g_Ppu.BgMode = 1;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 41);
  scene::SetRegister(0x212C, 0x01);
  scene::DrawFrame(ScrollChangesEveryFewLines);
  EXPECT_EQ(Describe(scene::Mismatches(224, 8, ScrollChangesEveryFewLines)), "");
}

TEST_F(BackgroundLayerTest, SmallMapsRepeat)
{
  // 32x32 and 64x32 maps wrap onto themselves; the model follows the
  // console's map layout, not the renderer's.
  for (uint16_t size : {0, 1, 2})
  {
    SetUp();
    g_Ppu.BgMode = 1;
    scene::FillLayer(0, 4, 0x0000, 0x8000, false, 51 + size);
    g_Ppu.Bg[0].TilemapSize = size;
    scene::SetScroll(0, 300, 260);
    scene::SetRegister(0x212C, 0x01);
    scene::DrawFrame();
    EXPECT_EQ(Describe(scene::Mismatches(224)), "") << "size " << size;
  }
}

TEST_F(BackgroundLayerTest, MapRowsPastTheEndOfVideoRamWrapToItsStart)
{
  // A map base off the register's 2 KB grid (as a stored state may hold):
  // the first map row starts 48 bytes before the end of video RAM and goes
  // on at its start, and the right-hand map lies wholly past the end.
  g_Ppu.BgMode = 1;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 71);
  for (uint32_t address = 0xFFD0; address < 0x10000; address += 2)
  {
    const uint16_t word =
        static_cast<uint16_t>((address * 7) & 0x1F) | static_cast<uint16_t>((address & 0x70) << 6);
    scene::PokeVram(address, static_cast<uint8_t>(word));
    scene::PokeVram(address + 1, static_cast<uint8_t>(word >> 8));
  }
  g_Ppu.Bg[0].TilemapBase = 0xFFD0 / 2;
  g_Ppu.Bg[0].TilemapSize = 1;
  scene::SetScroll(0, 0, 0xFFFF);
  scene::SetRegister(0x212C, 0x01);
  scene::DrawFrame();
  EXPECT_EQ(Describe(scene::Mismatches(224)), "");
}

TEST_F(BackgroundLayerTest, MosaicBlocksRepeatTheirTopLeftPixel)
{
  for (uint8_t size : {2, 4, 7, 16})
  {
    SetUp();
    g_Ppu.BgMode = 1;
    scene::FillLayer(0, 4, 0x0000, 0x8000, false, 61);
    scene::FillLayer(1, 4, 0x2000, 0xA000, true, 62);
    scene::SetScroll(0, 5, 9);
    scene::SetScroll(1, 33, 1);
    g_Ppu.MosaicSize = size;
    g_Ppu.BgMosaic[0] = g_Ppu.BgMosaic[1] = 1;
    scene::SetRegister(0x212C, 0x03);
    scene::DrawFrame();
    EXPECT_EQ(Describe(scene::Mismatches(224)), "") << "mosaic " << int{size};
  }
}

TEST_F(BackgroundLayerTest, MosaicOfFourRepeatsLinesZeroAndFour)
{
  g_Ppu.BgMode = 1;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 71);
  g_Ppu.MosaicSize = 4;
  g_Ppu.BgMosaic[0] = 1;
  scene::SetRegister(0x212C, 0x01);
  scene::DrawFrame();
  for (int x = 0; x < 256; x++)
  {
    for (int y = 1; y < 4; y++)
      ASSERT_EQ(scene::Pixel(x, y), scene::Pixel(x, 0)) << x << "," << y;
    ASSERT_EQ(scene::Pixel(x, 0), scene::Pixel(x - x % 4, 0)) << x;
    ASSERT_EQ(scene::Pixel(x, 7), scene::Pixel(x, 4)) << x;
  }
}

TEST_F(BackgroundLayerTest, OffsetPerTileWithoutEnableBitsUsesTheOwnScroll)
{
  g_Ppu.BgMode = 2;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 81);
  scene::FillLayer(1, 4, 0x2000, 0xA000, false, 82);
  // BG3's map holds offsets; none has the BG1 or BG2 enable bit.
  g_Ppu.Bg[2].TilemapBase = 0xE000 / 2;
  for (int column = 0; column < 32; column++)
    scene::PutMapEntry(0xE000, column, 0, static_cast<uint16_t>(0x0123 + column));
  scene::SetScroll(0, 21, 4);
  scene::SetScroll(1, 400, 100);
  scene::SetRegister(0x212C, 0x03);
  scene::DrawFrame();
  EXPECT_EQ(Describe(scene::Mismatches(224)), "");
}

TEST_F(BackgroundLayerTest, OffsetPerTileReplacesColumnScrolls)
{
  // Mode 2: column c (from 1) of the offset row gives BG1 a vertical offset
  // of 8c and a horizontal offset that keeps BG1's own fine scroll.
  g_Ppu.BgMode = 2;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 91);
  g_Ppu.Bg[2].TilemapBase = 0xE000 / 2;
  for (int column = 0; column < 32; column++)
  {
    scene::PutMapEntry(0xE000, column, 0, static_cast<uint16_t>(0x2000 | (16 * column)));
    scene::PutMapEntry(0xE000, column, 1, static_cast<uint16_t>(0x2000 | (8 * column)));
  }
  scene::SetScroll(0, 0, 0);
  scene::SetRegister(0x212C, 0x01);
  scene::DrawFrame();
  // Screen column block b >= 1 reads offset column b - 1 (scroll 0, BG3 at 0).
  for (int y : {0, 50, 200})
  {
    for (int x = 8; x < 256; x += 3)
    {
      const int c = x / 8 - 1;
      const int v_offset = 8 * c;  // vertical entry, + 1 as stored
      const int h_offset = 16 * c; // horizontal entry, fine bits from BG1's own 0
      g_Ppu.Bg[0].HorizontalScroll = static_cast<uint16_t>(h_offset);
      g_Ppu.Bg[0].VerticalScroll = static_cast<uint16_t>(v_offset);
      ASSERT_EQ(scene::Pixel(x, y), scene::ModelPixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(BackgroundLayerTest, OffsetPerTileAtTheLastOffsetRowAndInModeFour)
{
  // BG3 scrolled to offset row 31 (its stored vertical value 248): mode 2
  // finds its vertical offsets one row on, in row 0 of the map below, or
  // of the same map when BG3 has one map vertically.  Mode 4 has one entry
  // per column whose bit 15 says which offset it replaces.
  struct Case
  {
    const char* name;
    uint8_t mode;
    uint8_t bg3_size; // TilemapSize of BG3
  };
  for (const Case& c : {Case{"mode 2, maps down", 2, 2}, Case{"mode 2, one map", 2, 0}, Case{"mode 4", 4, 0}})
  {
    SetUp();
    g_Ppu.BgMode = c.mode;
    scene::FillLayer(0, c.mode == 4 ? 8 : 4, 0x0000, 0x8000, false, 93);
    const uint32_t bg3 = 0xE000;
    g_Ppu.Bg[2].TilemapBase = bg3 / 2;
    g_Ppu.Bg[2].TilemapSize = c.bg3_size;
    const uint32_t below = c.bg3_size & 2 ? bg3 + 2048 : bg3;
    for (int column = 0; column < 32; column++)
    {
      // Every third column lacks BG1's enable bit (bit 13).
      const uint16_t enable = column % 3 == 2 ? 0x4000 : 0x2000;
      if (c.mode == 2)
      {
        scene::PutMapEntry(bg3, column, 31, static_cast<uint16_t>(enable | (24 * column + 5)));
        scene::PutMapEntry(below, column, 0, static_cast<uint16_t>(enable | (11 * column)));
        if (below != bg3 + 2048)
          scene::PutMapEntry(bg3 + 2048, column, 0, 0x2000 | 0x155);
      }
      else
      {
        const uint16_t vertical = column & 1 ? 0x8000 : 0;
        // Horizontal entries keep to whole tiles: how a mode 4 offset with
        // fine bits splits the tile it lands in is not at issue here.
        const uint16_t value = static_cast<uint16_t>(column & 1 ? 13 * column + 2 : 8 * column);
        scene::PutMapEntry(bg3, column, 31, static_cast<uint16_t>(vertical | enable | value));
      }
    }
    scene::SetScroll(2, 0, 247);
    scene::SetScroll(0, 0, 40);
    scene::SetRegister(0x212C, 0x01);
    scene::DrawFrame();
    for (int y : {0, 77, 223})
    {
      for (int x = 0; x < 256; x++)
      {
        uint16_t h = 0, v = 40;
        const int c3 = x / 8 - 1;
        if (c3 >= 0 && c3 % 3 != 2)
        {
          if (c.mode == 2)
          {
            h = static_cast<uint16_t>((24 * c3 + 5) & 0x3F8);
            v = static_cast<uint16_t>(11 * c3);
          }
          else if (c3 & 1)
          {
            v = static_cast<uint16_t>(13 * c3 + 2);
          }
          else
          {
            h = static_cast<uint16_t>(8 * c3);
          }
        }
        scene::SetScroll(0, h, v);
        ASSERT_EQ(scene::Pixel(x, y), scene::ModelPixel(x, y)) << c.name << ": " << x << "," << y;
      }
    }
  }
}

TEST_F(BackgroundLayerTest, OffsetPerTileCutsTilesAtFineScrollsAndTheLineEdges)
{
  // A fine own scroll leaves part tiles at both ends of every line (the last
  // one within the line's final eight pixels), and mode 4's horizontal
  // entries with fine bits cut tiles in the middle of the line.  Each run
  // of pixels must show the layer at the scroll its column was given.
  struct Case
  {
    const char* name;
    uint8_t mode;
    uint16_t own_x;
  };
  for (const Case& c : {Case{"mode 2", 2, 5}, Case{"mode 2, own fine scroll 0", 2, 16}, Case{"mode 4", 4, 3}})
  {
    SetUp();
    g_Ppu.BgMode = c.mode;
    scene::FillLayer(0, c.mode == 4 ? 8 : 4, 0x0000, 0x8000, false, 97);
    const uint32_t bg3 = 0xE000;
    g_Ppu.Bg[2].TilemapBase = bg3 / 2;
    uint32_t state = 98;
    auto next = [&state]
    {
      state = state * 1103515245u + 12345u;
      return state >> 16;
    };
    for (int column = 0; column < 32; column++)
    {
      for (int row = 0; row < 2; row++)
      {
        // Most columns enable BG1's offsets (bit 13); mode 4 entries pick
        // the vertical offset with bit 15.
        const uint32_t enable = next() % 4 ? 0x2000 : 0x4000;
        const uint32_t vertical = c.mode == 4 && next() % 2 ? 0x8000 : 0;
        scene::PutMapEntry(bg3, column, row, static_cast<uint16_t>(vertical | enable | (next() & 0x3FF)));
      }
    }
    scene::SetScroll(0, c.own_x, 30);
    scene::SetRegister(0x212C, 0x01);
    scene::DrawFrame();
    auto entry = [&](int column, int row)
    {
      const uint8_t* at = g_Memory.VideoRam + bg3 + 64 * row + 2 * column;
      return uint32_t{at[0]} | (uint32_t{at[1]} << 8);
    };
    int cut = 0;
    for (int y : {0, 61, 223})
    {
      uint32_t p = 0;
      uint32_t limit = 8;
      while (p < 256)
      {
        const uint32_t run = std::min(limit, 256 - p);
        limit = 8;
        uint32_t h = c.own_x, v = 30;
        if (p != 0)
        {
          const int c3 = static_cast<int>((p - 1) >> 3);
          if (c.mode == 2)
          {
            if (entry(c3, 1) & 0x2000)
              v = entry(c3, 1) & 0x3FF;
            if (entry(c3, 0) & 0x2000)
              h = (entry(c3, 0) & 0x3F8) | (c.own_x & 7);
          }
          else if (entry(c3, 0) & 0x2000)
          {
            if (entry(c3, 0) & 0x8000)
              v = entry(c3, 0) & 0x3FF;
            else
              h = entry(c3, 0) & 0x3FF;
          }
        }
        const uint32_t fine = (h + p) & 7;
        const uint32_t width = std::min(run, 8 - fine);
        cut += width < 8;
        scene::SetScroll(0, static_cast<uint16_t>(h), static_cast<uint16_t>(v));
        for (uint32_t x = p; x < p + width; x++)
          ASSERT_EQ(scene::Pixel(static_cast<int>(x), y), scene::ModelPixel(static_cast<int>(x), y))
              << c.name << ": " << x << "," << y;
        p += width;
      }
    }
    EXPECT_GE(cut, c.own_x & 7 ? 6 : 0) << c.name;
  }
}

TEST_F(BackgroundLayerTest, MosaicInAnInterlacedModeFiveFrameFillsBothRowsOfEachLine)
{
  // 448 surface rows: the 512-pixel drawers write every row, and nothing
  // copies rows afterwards in mode 5, so a mosaic block must cover both
  // rows of each of its lines.
  g_Settings.HiResInEffect = 1;
  g_Ppu.BgMode = 5;
  scene::SetRegister(0x2133, 0x01);
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 61);
  g_Ppu.BgMosaic[0] = 1;
  g_Ppu.MosaicSize = 3;
  scene::SetRegister(0x212C, 0x01);
  scene::DrawFrame();
  ASSERT_EQ(g_PpuInt.renderedHeight, 448u);
  int layer_pixels = 0;
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 512; x++)
    {
      ASSERT_EQ(scene::Pixel(x, 2 * y + 1), scene::Pixel(x, 2 * y)) << x << "," << y;
      layer_pixels += scene::Pixel(x, 2 * y + 1) != g_PpuInt.screenColours[0];
    }
  EXPECT_GT(layer_pixels, 224 * 512 / 4);
}

TEST_F(BackgroundLayerTest, ModeFiveWithoutHiresIsDrawnByTheCommonDrawer)
{
  g_Ppu.BgMode = 5;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 101);
  scene::SetRegister(0x212C, 0x01);
  scene::DrawFrame();
  EXPECT_EQ(g_PpuInt.renderedWidth, 256u);
  EXPECT_EQ(HeadlessLastFrame().width, 256);
  EXPECT_EQ(Describe(scene::Mismatches(224)), "");
}

// BG1 of mode 5 at 512 pixels a line: each map entry covers 16 pixels, the
// tile and the next one side by side, and the scroll counts in 512-pixel
// units of two.
uint16_t HiresModelPixel(int x, int y)
{
  for (int layer = 0; layer < 2; layer++)
  {
    if (!((IoRegisterImage()[0x212C] >> layer) & 1))
      continue;
    const BgRegisters& bg = g_Ppu.Bg[layer];
    const int bits = layer == 0 ? 4 : 2;
    const int sx = (2 * bg.HorizontalScroll + x) & 0x3FF;
    const int sy = (y + bg.VerticalScroll + 1) & 0x1FF;
    const int column = sx >> 4;
    const int row = sy >> 3;
    const uint32_t map = 2u * bg.TilemapBase + ((column & 32) ? 2048 : 0) + ((row & 32) ? 4096 : 0);
    const uint32_t entry = map + 2 * ((row & 31) * 32 + (column & 31));
    const uint32_t word = g_Memory.VideoRam[entry] | (g_Memory.VideoRam[entry + 1] << 8);
    int px = sx & 15;
    int py = sy & 7;
    if (word & 0x4000)
      px = 15 - px;
    if (word & 0x8000)
      py = 7 - py;
    const uint32_t tile = ((word & 0x3FF) + px / 8) & 0x3FF;
    const uint32_t index = scene::TilePixel(2u * bg.CharacterBase + tile * 8u * bits, bits, px % 8, py);
    // Only high-priority tiles are used, so BG1 is always in front.
    if (index)
      return g_PpuInt.screenColours[((word >> 10) & 7) * (1u << bits) + index];
  }
  return g_PpuInt.screenColours[0];
}

TEST_F(BackgroundLayerTest, ModeFiveHiresDrawsFiveHundredTwelvePixelLines)
{
  g_Settings.HiResInEffect = 1;
  g_Ppu.BgMode = 5;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 111);
  scene::FillLayer(1, 2, 0x2000, 0xA000, false, 112);
  for (uint32_t address = 0x8000; address < 0xC000; address += 2)
    scene::PokeVram(address + 1, g_Memory.VideoRam[address + 1] | 0x20); // every tile high priority
  scene::SetScroll(0, 3, 5);
  scene::SetScroll(1, 250, 0);
  scene::SetRegister(0x212C, 0x03);
  scene::DrawFrame();
  ASSERT_EQ(HeadlessLastFrame().width, 512);
  ASSERT_EQ(HeadlessLastFrame().height, 224);
  int bad = 0;
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 512; x++)
      if (scene::Pixel(x, y) != HiresModelPixel(x, y) && bad++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
  EXPECT_EQ(bad, 0);
}

TEST_F(BackgroundLayerTest, SwitchingToModeFiveMidFrameWidensTheEarlierLines)
{
  g_Settings.HiResInEffect = 1;
  g_Ppu.BgMode = 1;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 121);
  scene::SetRegister(0x212C, 0x01);
  BeginFrameRender();
  for (uint32_t line = 0; line < 100; line++)
    LatchScanlineRegisters(static_cast<uint8_t>(line));
  RenderPendingScanlines(); // the register port's flush before $2105 changes
  std::vector<uint16_t> narrow(256 * 100);
  for (int y = 0; y < 100; y++)
    for (int x = 0; x < 256; x++)
      narrow[256 * y + x] = scene::ModelPixel(x, y);
  g_Ppu.BgMode = 5;
  for (uint32_t line = 100; line < 224; line++)
    LatchScanlineRegisters(static_cast<uint8_t>(line));
  FinishFrameRender();
  EXPECT_EQ(HeadlessLastFrame().width, 512);
  for (int y = 0; y < 100; y++)
    for (int x = 0; x < 512; x++)
      ASSERT_EQ(scene::Pixel(x, y), narrow[256 * y + x / 2]) << x << "," << y;
  for (int y = 100; y < 224; y += 17)
    for (int x = 0; x < 512; x += 5)
      ASSERT_EQ(scene::Pixel(x, y), HiresModelPixel(x, y)) << x << "," << y;
}

} // namespace
