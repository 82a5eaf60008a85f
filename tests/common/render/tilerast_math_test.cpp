/*
 * Tests colour math from the bottom up: first the add and subtract functions on single channels,
 * then the tile rasterisers that apply them, then whole frames drawn through the registers. The
 * later levels compute their expected pixels with the same colour functions, so a failure in the
 * first level should be cured before the others are read. The rasterisers take their screens,
 * depths and palette layout from g_Gfx and g_TileDraw, which the fixtures fill by hand before
 * calling them. Faster forms are compared with slower ones by drawing both over the same saved
 * background.
 */
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/colourops.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "common/render/tile.h"
#include "common/render/tilerast.h"
#include "common/settings.h"
#include "tests/common/render/render_scene.h"

namespace
{

// Channels of a 555 or 565 pixel at their own field widths (red, green,
// blue in field order high, middle, low for the RGB layouts).
struct Channels
{
  uint32_t high, middle, low;
};

// Takes the fields apart without scaling them, so a wide middle field runs to 63: 0xFFFF splits
// into 31, 63, 31 as 565 and into 31, 31, 31 as 555, where bit 15 is ignored.
Channels Split(uint32_t pixel, bool wide_middle)
{
  if (wide_middle)
    return {(pixel >> 11) & 31, (pixel >> 5) & 63, pixel & 31};
  return {(pixel >> 10) & 31, (pixel >> 5) & 31, pixel & 31};
}

// Runs once per pixel layout. The layout is selected before the renderer is set up, so that the
// setup is made for that layout.
class ColourOperationTest : public ::testing::TestWithParam<uint32_t>
{
protected:
  void SetUp() override
  {
    scene::Reset();
    SelectPixelFormat(GetParam());
    ASSERT_TRUE(InitPictureRenderer());
  }
};

// Every pair of channel values the renderer can make, one channel at a
// time, checked against the per-channel rules.
TEST_P(ColourOperationTest, FourOperationsPerChannel)
{
  const bool wide = GetParam() == PIXEL_FORMAT_RGB565;
  for (int field = 0; field < 3; field++)
  {
    // Position of the tested field from the lowest bit. The high field moves from bit 10 to bit 11
    // when the middle one is six bits wide; the middle starts at bit 5 in both layouts.
    const uint32_t shift = field == 0 ? (wide ? 11 : 10) : field == 1 ? 5 : 0;
    const uint32_t max = (field == 1 && wide) ? 63 : 31;
    // In the 565 layouts palette colours hold the 6-bit field's component in
    // its upper five bits; the halving add may set the sixth bit.
    const uint32_t stride = (field == 1 && wide) ? 2 : 1;
    for (uint32_t m = 0; m <= max; m += stride)
    {
      for (uint32_t p = 0; p <= max; p += stride)
      {
        // Fill the other channels too, so carries into them would show.
        const uint32_t other = wide ? 0x0001 | (31u << 11) : (31u << 10) | 1;
        const uint32_t mask = (field == 0 ? 31u : max) << shift;
        const uint32_t a = (m << shift) | (other & ~mask & 0xFFFF & (field == 1 ? 0xF81F : 0xFFFF));
        // The partner has nothing outside the tested field, so the expected value depends on m and
        // p alone.
        const uint32_t b = (p << shift);
        const auto got_add = Split(ColourAdd(a, b), wide);
        const auto got_half = Split(ColourAddHalf(a, b), wide);
        const auto got_sub = Split(ColourSub(a, b), wide);
        const auto got_half_sub = Split(ColourSubHalf(a, b), wide);
        // Only the tested channel is compared; the neighbouring channels are there to disturb it.
        auto pick = [field](const Channels& c) {
          return field == 0 ? c.high : field == 1 ? c.middle : c.low;
        };
        // The halving subtraction drops the partner's lowest bit before it subtracts. For m = 6
        // and p = 3 the result is (6 - 2) / 2 = 2, where halving the plain difference would give
        // 1. The comparison with zero uses the even value too.
        const uint32_t p_even = p & ~1u;
        ASSERT_EQ(pick(got_add), std::min(m + p, max)) << field << " " << m << " " << p;
        // The sum is halved before any limit applies, so 31 + 31 gives 31 and not half of a
        // clamped sum.
        ASSERT_EQ(pick(got_half), (m + p) / 2) << field << " " << m << " " << p;
        ASSERT_EQ(pick(got_sub), m > p ? m - p : 0) << field << " " << m << " " << p;
        ASSERT_EQ(pick(got_half_sub), m >= p_even ? (m - p_even) / 2 : 0) << field << " " << m << " " << p;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ColourOperationTest,
                         ::testing::Values(PIXEL_FORMAT_RGB555, PIXEL_FORMAT_RGB565));

// A few results worked out by hand, as a check that does not go through Split or the loops above.
TEST(ColourOperationExamples, NamedCases)
{
  scene::Reset();
  const uint32_t white = packPixel(31, 31, 31);
  const uint32_t black = packPixel(0, 0, 0);
  const uint32_t some = packPixel(3, 17, 29);
  EXPECT_EQ(ColourAdd(white, some), white);
  // Halving rounds down: (31 + 0) / 2 = 15.
  EXPECT_EQ(ColourAddHalf(white, black), packPixel(15, 15, 15));
  EXPECT_EQ(ColourSub(some, some), black);
  // Channels are limited at zero one by one: 10 - 12 gives 0, 5 - 1 gives 4 and 20 - 20 gives 0,
  // with no borrow from one channel to the next.
  EXPECT_EQ(ColourSub(packPixel(10, 5, 20), packPixel(12, 1, 20)), packPixel(0, 4, 0));
  // The partner's 3 counts as 2: (6 - 2) / 2 = 2, (2 - 2) / 2 = 0, and 1 is below 2, so it gives
  // 0.
  EXPECT_EQ(ColourSubHalf(packPixel(6, 2, 1), packPixel(3, 3, 3)), packPixel(2, 0, 0));
}

// A 4-bit tile drawn through each member over sub-screen depth bytes 0, 1
// and 5 (none, fixed colour, sub-screen pixel).
class ColourMathMemberTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene::Reset();
    scene::SetColour(1, 20, 10, 6);
    scene::PutSolidTile(0, 4, 1);
    // The depth has to match that of the tile just stored, four bits, for its pixels to decode as
    // index 1.
    SelectTileCache(4);
    g_TileDraw.tileBase = 0;
    g_TileDraw.nameSelectOffset = 0;
    // With no palette offset and a tile word of 0, pixel index 1 is colour 1, the one set above.
    g_TileDraw.firstPaletteEntry = 0;
    g_TileDraw.paletteShift = 4;
    g_TileDraw.paletteMask = 7;
    g_TileDraw.directColour = false;
    g_Gfx.drawScreen = g_Gfx.mainScreen;
    g_Gfx.drawDepth = g_Gfx.mainDepth;
    // rowPitch counts bytes and a pixel takes two, so half of it is the line length in pixels.
    g_Gfx.linePixels = g_Gfx.rowPitch / 2;
    // Test and write values differ so that the tests can tell which one ends up in the depth
    // buffer.
    g_Gfx.depthTest = 40;
    g_Gfx.depthWrite = 41;
    g_Gfx.fixedColour = packPixel(4, 4, 4);
    std::memset(g_Gfx.mainDepth, 0, 64);
    const uint8_t kinds[3] = {0, 1, 5};
    for (int x = 0; x < 8; x++)
    {
      // The three kinds repeat across the tile: pixel 0 has no partner, pixel 1 the fixed colour
      // and pixel 2 the sub-screen pixel. The sub-screen colour is stored under all eight, so a
      // member that ignores the depth byte gives a wrong colour at 0 or 1.
      g_Gfx.subDepth[x] = kinds[x % 3];
      const uint16_t sub = static_cast<uint16_t>(packPixel(8, 2, 30));
      std::memcpy(g_Gfx.subScreen + 2 * x, &sub, 2);
    }
  }
};

// Pixel 0 always keeps the tile's own colour. The plain halving members halve with a sub-screen
// pixel but use the fixed colour in full. The "fixed" members do the reverse: they halve with the
// fixed colour and leave the tile's colour unchanged over a sub-screen pixel.
TEST_F(ColourMathMemberTest, PartnerRulesOfEveryMember)
{
  const uint32_t m = packPixel(20, 10, 6);
  const uint32_t fixed = g_Gfx.fixedColour;
  const uint32_t sub = packPixel(8, 2, 30);
  struct Case
  {
    const char* name;
    FullTileRasteriser member;
    uint32_t with_fixed, with_sub;
  };
  const Case cases[] = {
      {"add", RasteriseTile16Add, ColourAdd(m, fixed), ColourAdd(m, sub)},
      {"add half", RasteriseTile16AddHalf, ColourAdd(m, fixed), ColourAddHalf(m, sub)},
      {"sub", RasteriseTile16Sub, ColourSub(m, fixed), ColourSub(m, sub)},
      {"sub half", RasteriseTile16SubHalf, ColourSub(m, fixed), ColourSubHalf(m, sub)},
      {"fixed add half", RasteriseTile16FixedAddHalf, ColourAddHalf(m, fixed), m},
      {"fixed sub half", RasteriseTile16FixedSubHalf, ColourSubHalf(m, fixed), m},
  };
  for (const Case& c : cases)
  {
    // The member before left 41 in the depth buffer, above the test value of 40, so the buffer is
    // cleared to let the next one draw.
    std::memset(g_Gfx.mainDepth, 0, 64);
    c.member(0, 0, 0, 1);
    EXPECT_EQ(scene::Pixel(0, 0), m) << c.name;
    EXPECT_EQ(g_Gfx.mainDepth[0], 41) << c.name;
    EXPECT_EQ(scene::Pixel(1, 0), c.with_fixed) << c.name;
    EXPECT_EQ(scene::Pixel(2, 0), c.with_sub) << c.name;
  }
}

// Covers the choice made for the fixed colour alone. With GFXengine2 on, a fixed colour of 0
// leaves the pixel unchanged and any other tested is averaged in; with it off, the fixed colour is
// added in full. A sub-screen pixel is averaged in all three cases.
TEST_F(ColourMathMemberTest, MosaicHalvingWithTheFixedColourFollowsTheEngineSwitch)
{
  const uint32_t m = packPixel(20, 10, 6);
  struct Case
  {
    uint8_t engine2;
    uint32_t fixed;
    uint32_t want_fixed;
  };
  const Case cases[] = {
      {1, 0, m},
      {1, packPixel(4, 4, 4), ColourAddHalf(m, packPixel(4, 4, 4))},
      {0, packPixel(4, 4, 4), ColourAdd(m, packPixel(4, 4, 4))},
  };
  for (const Case& c : cases)
  {
    g_Settings.GFXengine2 = c.engine2;
    IoRegisterImage()[0x2130] = 0;
    g_Gfx.fixedColour = c.fixed;
    std::memset(g_Gfx.mainDepth, 0, 64);
    RasteriseMosaicBlock16AddHalf(0, 0, 0, 3, 0, 1);
    EXPECT_EQ(scene::Pixel(1, 0), c.want_fixed) << int{c.engine2} << " " << c.fixed;
    EXPECT_EQ(scene::Pixel(2, 0), ColourAddHalf(m, packPixel(8, 2, 30)));
  }
}

// The whole-tile members draw eight pixels of a row at once, and the run
// members a span of whole tiles in one call; the part-tile members go pixel
// by pixel.  Each must leave exactly what the others leave, over busy
// screens: random colours with colour 0 about a pixel in five, depth bytes
// on both sides of the test, sub-screen depth bytes 0, 1 and layer depths,
// and every flip.
class WholeTileMembersTest : public ::testing::Test
{
protected:
  // The whole-tile and part-tile forms of one operation, which must give identical output. The
  // tests find the run and line forms from these pointers through TileRunOf and TileLineOf.
  struct Member
  {
    const char* name;
    FullTileRasteriser whole;
    PartTileRasteriser part;
  };
  static constexpr Member MEMBERS[] = {
      {"plain", RasteriseTile16, RasteriseTilePart16},
      {"add", RasteriseTile16Add, RasteriseTilePart16Add},
      {"add half", RasteriseTile16AddHalf, RasteriseTilePart16AddHalf},
      {"sub", RasteriseTile16Sub, RasteriseTilePart16Sub},
      {"sub half", RasteriseTile16SubHalf, RasteriseTilePart16SubHalf},
      {"fixed add half", RasteriseTile16FixedAddHalf, RasteriseTilePart16FixedAddHalf},
      {"fixed sub half", RasteriseTile16FixedSubHalf, RasteriseTilePart16FixedSubHalf},
  };
  // Tiles 0-3 busy, tile 4 blank.
  static constexpr uint32_t TILES = 5;

  void SetUp() override
  {
    scene::Reset();
    for (int i = 0; i < 256; i++)
      scene::SetColour(i, random_() & 31, random_() & 31, random_() & 31);
    for (uint32_t t = 0; t < TILES; t++)
    {
      uint8_t tile[64];
      // In tiles 0 to 3 four pixels in five are opaque, with indexes 1 to 15. Tile 4 stays empty
      // so that the runs also meet a tile with nothing to draw.
      for (uint8_t& pixel : tile)
        pixel = (t < 4 && random_() % 5) ? static_cast<uint8_t>(1 + random_() % 15) : 0;
      scene::PutTile(32 * t, 4, tile);
    }
    SelectTileCache(4);
    g_TileDraw.tileBase = 0;
    g_TileDraw.nameSelectOffset = 0;
    g_TileDraw.firstPaletteEntry = 0;
    g_TileDraw.paletteShift = 4;
    g_TileDraw.paletteMask = 7;
    g_TileDraw.directColour = false;
    g_Gfx.drawScreen = g_Gfx.mainScreen;
    g_Gfx.drawDepth = g_Gfx.mainDepth;
    g_Gfx.linePixels = g_Gfx.rowPitch / 2;
    g_Gfx.depthTest = 40;
    g_Gfx.depthWrite = 41;
    g_Gfx.fixedColour = packPixel(9, 27, 3);
    // Sixteen lines in bytes. Everything the tests draw must stay inside this area, because only
    // this much is loaded and compared.
    area_ = 16 * static_cast<size_t>(g_Gfx.rowPitch);
  }

  // Fills the first 16 lines of both screens and depth buffers at random.
  void Scramble()
  {
    screen_.resize(area_);
    sub_screen_.resize(area_);
    depth_.resize(area_ / 2);
    sub_depth_.resize(area_ / 2);
    for (size_t i = 0; i < area_ / 2; i++)
    {
      const uint16_t main = static_cast<uint16_t>(random_() & 0x7FFF);
      const uint16_t sub = static_cast<uint16_t>(random_() & 0x7FFF);
      std::memcpy(&screen_[2 * i], &main, 2);
      std::memcpy(&sub_screen_[2 * i], &sub, 2);
      // Depths run from 36 to 43, around the test value of 40, so some pixels pass and some are
      // hidden.
      depth_[i] = static_cast<uint8_t>(36 + random_() % 8);
      const uint32_t kind = random_() % 4;
      // Half of the pixels get 0 or 1, no partner or the fixed colour, in equal shares; the other
      // half get 2 to 17, a sub-screen pixel.
      sub_depth_[i] = static_cast<uint8_t>(kind < 2 ? kind : 2 + random_() % 16);
    }
  }

  // Restores the saved background, so that two ways of drawing start from the same bytes. Without
  // it the second would meet the depths written by the first and draw almost nothing.
  void Load() const
  {
    std::memcpy(g_Gfx.mainScreen, screen_.data(), area_);
    std::memcpy(g_Gfx.mainDepth, depth_.data(), area_ / 2);
    // subScreenOffset counts pixels from the main screen, so it is doubled to reach the byte
    // address.
    std::memcpy(g_Gfx.mainScreen + 2 * static_cast<size_t>(g_Gfx.subScreenOffset), sub_screen_.data(), area_);
    std::memcpy(g_Gfx.subDepth, sub_depth_.data(), area_ / 2);
  }

  // The main screen and depth bytes as drawn.
  std::vector<uint8_t> Drawn() const
  {
    // Screen and depth go into one vector, so a single comparison catches a wrong colour as well
    // as a wrong or missing depth write.
    std::vector<uint8_t> drawn(g_Gfx.mainScreen, g_Gfx.mainScreen + area_);
    drawn.insert(drawn.end(), g_Gfx.mainDepth, g_Gfx.mainDepth + area_ / 2);
    return drawn;
  }

  // The fixed seed makes a failure repeatable. Every test gets a new fixture object and so starts
  // the sequence anew.
  std::mt19937 random_{77};
  size_t area_ = 0;
  std::vector<uint8_t> screen_, sub_screen_, depth_, sub_depth_;
};

TEST_F(WholeTileMembersTest, WholeTilesDrawAsTheirEightColumnParts)
{
  // (row offset, line count) pairs; the tile starts at an odd pixel.
  const uint32_t bands[][2] = {{0, 8}, {16, 3}, {56, 1}, {40, 8}};
  const int32_t origin = 5 * static_cast<int32_t>(g_Gfx.linePixels) + 13;
  for (const Member& member : MEMBERS)
  {
    int drew = 0;
    // The step of 0x4400 raises the palette and the flip bits together: 0x0000 no flip, 0x4400
    // horizontal, 0x8800 vertical, 0xCC00 both.
    for (uint32_t word = 0; word < 0x10000; word += 0x4400) // palettes 0-3, each with a flip
    {
      for (const auto& band : bands)
      {
        Scramble();
        Load();
        const std::vector<uint8_t> before = Drawn();
        member.whole(word, origin, band[0], band[1]);
        const std::vector<uint8_t> whole = Drawn();
        // Counts the draws that changed anything. Two members that draw nothing would agree, so at
        // least 13 of the 16 draws must leave a mark.
        drew += whole != before;
        Load();
        member.part(word, origin, 0, 8, band[0], band[1]);
        ASSERT_EQ(whole, Drawn()) << member.name << " word " << std::hex << word << " rows " << band[0];
      }
    }
    EXPECT_GT(drew, 12) << member.name;
  }
}

// A run takes many tile words in one call and picks the depths for each word itself. The reference
// result comes from setting the depths by hand and drawing the tiles one at a time.
TEST_F(WholeTileMembersTest, RunsDrawAsTileByTileWithEachDepthPair)
{
  // Rasterisers with no run form give a null pointer, so a caller has to check before using the
  // result; double-width and 8-bit ones are examples.
  ASSERT_EQ(TileRunOf(RasteriseTileWide16), nullptr);
  ASSERT_EQ(TileRunOf(RasteriseTile8), nullptr);
  // A background's low and high depths, chosen by each word's priority, and
  // a sprite's test below its write.
  const TileRunDepths pairs[] = {{{38, 42}, {38, 42}}, {{40, 40}, {44, 44}}};
  for (const Member& member : MEMBERS)
  {
    const TileRunRasteriser run = TileRunOf(member.whole);
    ASSERT_NE(run, nullptr) << member.name;
    int drew = 0;
    for (const TileRunDepths& depths : pairs)
    {
      // The longest run is 31 tiles: from pixel 5 it ends at pixel 252, still within 256 pixels.
      for (const uint32_t count : {1u, 7u, 31u})
      {
        std::vector<uint32_t> words(count);
        // Tile numbers 0 to 4, with the upper six bits random: palette, priority and both flips.
        for (uint32_t& word : words)
          word = static_cast<uint32_t>(random_() % TILES) | (random_() & 0xFC00);
        Scramble();
        Load();
        const std::vector<uint8_t> before = Drawn();
        const int32_t origin = 3 * static_cast<int32_t>(g_Gfx.linePixels) + 5;
        for (uint32_t t = 0; t < count; t++)
        {
          // Bit 13 of the word is its priority. With the first pair, word 0x2001 is tested and
          // written at 42 and word 0x0001 at 38.
          g_Gfx.depthTest = depths.test[(words[t] >> 13) & 1];
          g_Gfx.depthWrite = depths.write[(words[t] >> 13) & 1];
          member.whole(words[t], origin + 8 * static_cast<int32_t>(t), 24, 4);
        }
        const std::vector<uint8_t> by_tile = Drawn();
        drew += by_tile != before;
        const uint8_t last_test = g_Gfx.depthTest, last_write = g_Gfx.depthWrite;
        Load();
        // Zeroed so that the run cannot profit from depths left by the loop. Afterwards it must
        // leave the values of its last tile, just as tile-by-tile drawing does.
        g_Gfx.depthTest = g_Gfx.depthWrite = 0;
        run(words.data(), count, origin, 24, 4, depths);
        ASSERT_EQ(by_tile, Drawn()) << member.name << " " << count << " tiles";
        EXPECT_EQ(g_Gfx.depthTest, last_test);
        EXPECT_EQ(g_Gfx.depthWrite, last_write);
      }
    }
    // Six draws are made for a member. A short run may be blank or fully hidden, so four visible
    // ones are enough.
    EXPECT_GE(drew, 4) << member.name;
  }
}

// A span draws part of one tile row and is told which eight-pixel window it may work in. Trying
// every window shows that the pixels in it outside the drawn columns come back unchanged.
TEST_F(WholeTileMembersTest, LineSpansDrawAsTheirPartTilesThroughEveryWindow)
{
  ASSERT_EQ(TileLineOf(RasteriseTilePart8).span, nullptr);
  ASSERT_EQ(TileLineOf(RasteriseTilePartWide16).span, nullptr);
  // Tile pixel 0 at column 20 of line 6; the window is any eight pixels that
  // hold the drawn columns.
  const int32_t origin = 6 * static_cast<int32_t>(g_Gfx.linePixels) + 20;
  for (const Member& member : MEMBERS)
  {
    const LineSpanRasteriser span = TileLineOf(member.part).span;
    ASSERT_NE(span, nullptr) << member.name;
    // One background serves all the spans of a member, since Load restores it before each draw.
    Scramble();
    int drew = 0;
    for (uint32_t first = 0; first < 8; first++)
    {
      for (uint32_t count = 1; first + count <= 8; count++)
      {
        // The mask leaves out bit 13, the priority, because a span gets no depth pair and uses the
        // values already in g_Gfx.
        const uint32_t word = static_cast<uint32_t>(random_() % TILES) | (random_() & 0xDC00);
        const uint32_t row_offset = 8 * (random_() % 8);
        const int32_t drawn = origin + static_cast<int32_t>(first);
        // Runs over the windows that contain all the drawn columns. For columns 2 to 4 the window
        // starts at -3 to 2 from the tile's origin; for a full eight columns there is just one.
        for (int32_t window = drawn + static_cast<int32_t>(count) - 8; window <= drawn; window++)
        {
          Load();
          const std::vector<uint8_t> before = Drawn();
          member.part(word, origin, first, count, row_offset, 1);
          const std::vector<uint8_t> by_part = Drawn();
          drew += by_part != before;
          Load();
          span(word, origin, first, count, row_offset, window);
          ASSERT_EQ(by_part, Drawn())
              << member.name << " word " << std::hex << word << std::dec << " columns " << first << "+"
              << count << " window " << window - origin;
        }
      }
    }
    EXPECT_GT(drew, 50) << member.name;
  }
}

// The tiles of one screen line may each show a different row, so a row offset goes with every
// word. The reference draws one line of each tile with its own offset.
TEST_F(WholeTileMembersTest, LineTilesDrawAsTileByTileFromTheirOwnRows)
{
  ASSERT_EQ(TileLineOf(RasteriseTilePart8).tiles, nullptr);
  const TileRunDepths pairs = {{38, 42}, {38, 42}};
  for (const Member& member : MEMBERS)
  {
    const LineTilesRasteriser tiles = TileLineOf(member.part).tiles;
    ASSERT_NE(tiles, nullptr) << member.name;
    int drew = 0;
    for (const uint32_t count : {1u, 5u, 32u})
    {
      std::vector<uint32_t> words(count);
      std::vector<uint8_t> rows(count);
      for (uint32_t t = 0; t < count; t++)
      {
        words[t] = static_cast<uint32_t>(random_() % TILES) | (random_() & 0xFC00);
        // Row offsets are multiples of eight, 0 to 56, because a tile row is eight pixels.
        rows[t] = static_cast<uint8_t>(8 * (random_() % 8));
      }
      Scramble();
      Load();
      const std::vector<uint8_t> before = Drawn();
      const int32_t origin = 2 * static_cast<int32_t>(g_Gfx.linePixels) + 3;
      for (uint32_t t = 0; t < count; t++)
      {
        // Test and write depths are equal in this pair, so one value sets both, and checking the
        // test depth afterwards is enough.
        g_Gfx.depthTest = g_Gfx.depthWrite = pairs.test[(words[t] >> 13) & 1];
        member.whole(words[t], origin + 8 * static_cast<int32_t>(t), rows[t], 1);
      }
      const std::vector<uint8_t> by_tile = Drawn();
      drew += by_tile != before;
      const uint8_t last_test = g_Gfx.depthTest;
      Load();
      g_Gfx.depthTest = g_Gfx.depthWrite = 0;
      tiles(words.data(), rows.data(), count, origin, pairs);
      ASSERT_EQ(by_tile, Drawn()) << member.name << " " << count << " tiles";
      EXPECT_EQ(g_Gfx.depthTest, last_test);
    }
    EXPECT_GE(drew, 2) << member.name;
  }
}

// Whole frames: BG1 on the main screen, BG2 on the sub screen.
class ColourMathFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene::Reset();
    g_Settings.TransparencyInEffect = 1;
    g_Settings.GFXengine2 = 0;
    // Run again after the two settings above are changed, so the frames are drawn with the
    // renderer set up for them.
    ASSERT_TRUE(InitPictureRenderer());
    scene::FillPalette(23);
    g_Ppu.BgMode = 1;
    scene::FillLayer(0, 4, 0x0000, 0x8000, false, 24);
    scene::FillLayer(1, 4, 0x2000, 0xA000, false, 25);
    // Shifts BG2 against BG1, so main and sub pixels do not line up tile by tile.
    scene::SetScroll(1, 37, 3);
    g_Ppu.FixedColourRed = 6;
    g_Ppu.FixedColourGreen = 20;
    g_Ppu.FixedColourBlue = 9;
  }
};

TEST_F(ColourMathFrameTest, AddFixedColourToBg1AndTheBackdrop)
{
  scene::SetColour(0, 3, 3, 3);
  scene::SetRegister(0x212C, 0x01);
  scene::SetRegister(0x2130, 0x00);
  // 0x21 selects a full add for BG1 (bit 0) and the back-drop (bit 5). With $2130 at 0 the partner
  // is the fixed colour, so every pixel of the picture changes; the back-drop becomes (9, 23, 12).
  scene::SetRegister(0x2131, 0x21);
  scene::DrawFrame();
  const uint32_t fixed = packPixel(6, 20, 9);
  for (int y = 0; y < 224; y += 3)
    for (int x = 0; x < 256; x++)
    {
      // The model takes its enabled layers from this register image. The frame is already drawn,
      // so setting the image here affects only the expected value.
      IoRegisterImage()[0x212C] = 0x01;
      const uint32_t main = scene::ModelPixel(x, y);
      ASSERT_EQ(scene::Pixel(x, y), ColourAdd(main, fixed)) << x << "," << y;
    }
}

TEST_F(ColourMathFrameTest, HalfSubtractTheSubScreenLayerFromBg1)
{
  scene::SetRegister(0x212C, 0x01);
  scene::SetRegister(0x212D, 0x02);
  scene::SetRegister(0x2130, 0x02);
  // 0xC1 is subtract, halved, for BG1 only; bit 1 of $2130 makes the sub screen the partner.
  scene::SetRegister(0x2131, 0xC1);
  scene::DrawFrame();
  const uint32_t fixed = packPixel(6, 20, 9);
  for (int y = 0; y < 224; y += 3)
  {
    for (int x = 0; x < 256; x++)
    {
      IoRegisterImage()[0x212C] = 0x01;
      const uint32_t main = scene::ModelPixel(x, y);
      // The back-drop is recognised by its colour, which works as long as no layer pixel has the
      // same colour as entry 0.
      const bool main_backdrop = main == g_PpuInt.screenColours[0];
      // The sub screen is modelled by enabling BG2 as if it were on the main screen; the image is
      // put back afterwards for the next main pixel.
      IoRegisterImage()[0x212C] = 0x02;
      const uint32_t sub = scene::ModelPixel(x, y);
      const bool sub_backdrop = sub == g_PpuInt.screenColours[0];
      IoRegisterImage()[0x212C] = 0x01;
      uint32_t want;
      if (main_backdrop)
        want = main; // the back-drop is not selected for colour math
      else if (sub_backdrop)
        want = ColourSub(main, fixed); // no sub-screen pixel: the fixed colour, in full
      else
        want = ColourSubHalf(main, sub);
      ASSERT_EQ(scene::Pixel(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(ColourMathFrameTest, PseudoHiresBlendAveragesMainAndSubScreens)
{
  // $2133 bit 3 with different layer sets: every main layer is averaged
  // with the sub screen, without $2131 selecting anything.
  g_Settings.GFXengine2 = 1;
  g_Ppu.FixedColourRed = g_Ppu.FixedColourGreen = g_Ppu.FixedColourBlue = 0;
  scene::SetRegister(0x212C, 0x01);
  scene::SetRegister(0x212D, 0x02);
  scene::SetRegister(0x2130, 0x00);
  scene::SetRegister(0x2131, 0x00);
  scene::SetRegister(0x2133, 0x08);
  scene::DrawFrame();
  for (int y = 0; y < 224; y += 3)
  {
    for (int x = 0; x < 256; x++)
    {
      IoRegisterImage()[0x212C] = 0x01;
      const uint32_t main = scene::ModelPixel(x, y);
      IoRegisterImage()[0x212C] = 0x02;
      const uint32_t sub = scene::ModelPixel(x, y);
      IoRegisterImage()[0x212C] = 0x01;
      const bool main_layer = main != g_PpuInt.screenColours[0];
      const bool sub_layer = sub != g_PpuInt.screenColours[0];
      // Averaging needs a layer pixel on both screens. Where either one shows the back-drop, the
      // main pixel stays as it is.
      const uint32_t want = (main_layer && sub_layer) ? ColourAddHalf(main, sub) : main;
      ASSERT_EQ(scene::Pixel(x, y), want) << x << "," << y;
    }
  }
}

TEST_F(ColourMathFrameTest, BlackFixedColourUnderHalfAddWithEitherEngine)
{
  // $2131 = 0x61: add, halved, BG1 and the back-drop; the fixed colour is
  // the partner ($2130 bit 1 clear) and black.  The second engine swaps it
  // for the ramp's (0, 0, 1) and halves the back-drop with it; the first
  // halves BG1 with black and leaves the back-drop as it is.
  scene::SetColour(0, 8, 12, 20);
  for (const uint8_t engine2 : {uint8_t{0}, uint8_t{1}})
  {
    g_Settings.GFXengine2 = engine2;
    g_Ppu.FixedColourRed = g_Ppu.FixedColourGreen = g_Ppu.FixedColourBlue = 0;
    scene::SetRegister(0x212C, 0x01);
    scene::SetRegister(0x2130, 0x00);
    scene::SetRegister(0x2131, 0x61);
    scene::DrawFrame();
    // With the second engine the back-drop (8, 12, 20) averaged with (0, 0, 1) becomes (4, 6, 10),
    // the last channel being 21 / 2 rounded down.
    const uint32_t fixed = engine2 ? packPixel(0, 0, 1) : 0;
    for (int y = 0; y < 224; y += 3)
      for (int x = 0; x < 256; x++)
      {
        const uint32_t main = scene::ModelPixel(x, y);
        const bool backdrop = main == g_PpuInt.screenColours[0];
        uint32_t want = ColourAddHalf(main, fixed);
        if (backdrop)
          want = engine2 ? ColourAddHalf(main, fixed) : main;
        ASSERT_EQ(scene::Pixel(x, y), want) << int{engine2} << ": " << x << "," << y;
      }
  }
  // The engine switch is global, so it is put back after the pass that turned it on.
  g_Settings.GFXengine2 = 0;
}

TEST_F(ColourMathFrameTest, ColourWindowLimitsTheArea)
{
  // Colour math only outside window 1 (bits 4-5 = 2).
  g_Ppu.Window1Left = 60;
  g_Ppu.Window1Right = 139;
  g_Ppu.Window1Enable[CLIP_SLOT_COLOUR] = 1;
  g_Ppu.Window1Inside[CLIP_SLOT_COLOUR] = 1;
  scene::SetRegister(0x212C, 0x01);
  scene::SetRegister(0x2130, 0x20);
  scene::SetRegister(0x2131, 0x01);
  scene::DrawFrame();
  const uint32_t fixed = packPixel(6, 20, 9);
  for (int y = 0; y < 224; y += 5)
    for (int x = 0; x < 256; x++)
    {
      IoRegisterImage()[0x212C] = 0x01;
      const uint32_t main = scene::ModelPixel(x, y);
      const bool backdrop = main == g_PpuInt.screenColours[0];
      // Both window edges belong to the window, so columns 60 and 139 are already without colour
      // math. Pixels inside keep their main-screen colour and are not blacked out.
      const bool in_window = x >= 60 && x <= 139;
      const uint32_t want = (in_window || backdrop) ? main : ColourAdd(main, fixed);
      ASSERT_EQ(scene::Pixel(x, y), want) << x << "," << y;
    }
}

} // namespace
