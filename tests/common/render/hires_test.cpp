// Hi-res and interlaced pictures on the whole machine, through the runner:
// with hi-res drawing on (--hires, as the window with DoubleRendering and
// hires) a BG mode 5 interlaced frame is 512 x 448 with every BG line in its
// own row, and pseudo-hi-res is 512 wide with the sub screen in the even
// columns; with it off (the factory setting) both are drawn 256 wide.  The
// fixtures' opening comments give their pictures.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/machine.h"

namespace
{

// Frames for the load message (shown for INFO_MESSAGE_FRAMES frames) to go.
constexpr int SETTLE_FRAMES = 130;

constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, YELLOW = 0xFFFF00;

PpmImage RunFixture(const char* rom, bool hires)
{
  const std::string folder = MakeTempFolder();
  std::vector<std::string> args = {FixturePath(rom), "--frames", std::to_string(SETTLE_FRAMES),
                                   "--no-sound",     "--frame",  folder + "/frame.ppm"};
  if (hires)
    args.push_back("--hires");
  const ProcessResult run = RunVelmorRun(args);
  EXPECT_EQ(run.status, 0) << run.err;
  PpmImage image;
  EXPECT_TRUE(ReadPpm(folder + "/frame.ppm", &image));
  return image;
}

// Row r of a frame shows the background line r + 1 (the first drawn line
// is the console's line 1); an interlaced frame interleaves two fields, and
// its row 2y + f (line y + 1 of field f) shows background line 2y + f + 2.
TEST(HiresFixtureTest, InterlacedModeFiveShowsEveryBackgroundLine)
{
  PpmImage frame = RunFixture("render_interlace.sfc", true);
  ASSERT_EQ(frame.width, 512);
  ASSERT_EQ(frame.height, 448);
  int wrong = 0;
  for (int row = 0; row < 448; row++)
  {
    const int line = row + 2;
    const uint32_t expected = line >= 224 && line < 448 ? BLUE : (line % 2 ? GREEN : RED);
    for (int x = 0; x < 512; x++)
      wrong += frame.Pixel(x, row) != expected;
  }
  EXPECT_EQ(wrong, 0);
}

uint32_t Rgb888(uint16_t colour)
{
  auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
  return (widen(colour & 31) << 16) | (widen((colour >> 5) & 31) << 8) | widen((colour >> 10) & 31);
}

// Colour i of render_interlace_rows.sfc.
uint16_t NumberedLineColour(int i)
{
  return static_cast<uint16_t>(((i * 2) & 31) | ((31 - 2 * i) << 5) | (((i & 3) * 10) << 10));
}

// The console counts an interlaced BG's lines as 2 x line + field, the first
// visible line being 1: row R = 2y + f of the 448-row picture shows map line
// R + 2 + VOFS.  An HDMA write of the character base in line 100's H-blank
// changes the tiles from row 200 (line 100 of both fields) on; the row
// before it still shows the old set.
TEST(HiresFixtureTest, InterlacedRowsShowTheConsolesMapLines)
{
  PpmImage frame = RunFixture("render_interlace_rows.sfc", true);
  ASSERT_EQ(frame.width, 512);
  ASSERT_EQ(frame.height, 448);
  constexpr int VOFS = 3;
  constexpr int SWITCH_ROW = 200;
  for (int row = 0; row < 448; row++)
  {
    const int v = (row + 2 + VOFS) & 511;
    const int r = v & 7;
    const int t = v >> 3;
    const bool set_b = row >= SWITCH_ROW;
    int wrong = 0;
    for (int x = 0; x < 512; x++)
    {
      const int entry = x >> 4;
      int index;
      if (((x >> 3) & 1) == 0)
        index = set_b ? (r + 9) & 15 : r + 1;
      else
        index = ((entry & 1) ? t >> 3 : t & 7) + 1;
      wrong += frame.Pixel(x, row) != Rgb888(NumberedLineColour(index));
    }
    EXPECT_EQ(wrong, 0) << "row " << row << " (map line " << v << ", set " << (set_b ? "B" : "A") << ")";
  }
}

// Sprites of an interlaced frame: without sprite interlace ($2133 bit 1)
// each sprite line fills both rows of its line, a 64-line sprite 128 rows;
// with it a sprite covers half its height in lines and row 2y + f shows
// sprite line 2 (y - Y) + f, so the sprite is 64 rows high (flipped: 63
// minus that line).  The fixture's sprite pixels name their line; its
// opening comment gives the scene.
TEST(HiresFixtureTest, SpriteInterlaceGivesEachFieldItsOwnSpriteLines)
{
  PpmImage frame = RunFixture("render_sprite_interlace.sfc", true);
  ASSERT_EQ(frame.width, 512);
  ASSERT_EQ(frame.height, 448);
  const uint16_t colours[9] = {0x0000, 0x001F, 0x03E0, 0x7C00, 0x03FF, 0x7C1F, 0x7FE0, 0x7FFF, 0x4210};
  const struct
  {
    int x;
    int y;
    bool flipped;
    bool interlaced;
  } sprites[] = {{16, 20, false, false}, {96, 120, false, true}, {176, 120, true, true}};
  for (int row = 0; row < 448; row++)
  {
    const int y = row >> 1;
    const int field = row & 1;
    int wrong = 0;
    for (int x = 0; x < 512; x++)
    {
      uint32_t expected = 0;
      const int px = x >> 1;
      for (const auto& sprite : sprites)
      {
        const int lines = sprite.interlaced ? 32 : 64;
        if (px < sprite.x || px >= sprite.x + 64 || y < sprite.y || y >= sprite.y + lines)
          continue;
        int line = sprite.interlaced ? 2 * (y - sprite.y) + field : y - sprite.y;
        if (sprite.flipped)
          line = 63 - line;
        const int column = (px - sprite.x) >> 3;
        expected = Rgb888(colours[column == 1 ? (line >> 3) + 1 : (line & 7) + 1]);
      }
      wrong += frame.Pixel(x, row) != expected;
    }
    EXPECT_EQ(wrong, 0) << "row " << row;
  }
}

TEST(HiresFixtureTest, PseudoHiresPutsTheSubScreenInTheEvenColumns)
{
  PpmImage frame = RunFixture("render_pseudohires.sfc", true);
  ASSERT_EQ(frame.width, 512);
  ASSERT_EQ(frame.height, 224);
  int wrong = 0;
  for (int row = 0; row < 224; row++)
  {
    const int tile_row = (row + 1) / 8;
    const uint32_t sub = tile_row >= 10 && tile_row < 14 ? YELLOW : GREEN; // the fixed colour behind BG2
    const uint32_t main = tile_row >= 20 && tile_row < 24 ? BLUE : RED;    // colour 0 behind BG1
    for (int x = 0; x < 512; x++)
      wrong += frame.Pixel(x, row) != (x % 2 ? main : sub);
  }
  EXPECT_EQ(wrong, 0);
}

// Pseudo-hi-res with colour math (render_pseudohires_math.sfc, whose
// opening comment gives the scene).  The console's main pixel x (column
// 2x + 1) takes colour math where its layer is selected and the colour
// window allows it, with the sub-screen pixel x as partner, halved unless
// the partner is the fixed colour; where it does, the sub-screen pixel x
// (column 2x) takes the same operation and halving with the main pixel
// x - 1 before colour math as partner.
struct Colour5
{
  int r, g, b;
  bool operator==(const Colour5&) const = default;
};

Colour5 AddColours(Colour5 a, Colour5 b, bool halved)
{
  auto channel = [&](int x, int y) { return halved ? (x + y) >> 1 : std::min(x + y, 31); };
  return Colour5{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

TEST(HiresFixtureTest, PseudoHiresColourMathReachesTheEvenColumns)
{
  PpmImage frame = RunFixture("render_pseudohires_math.sfc", true);
  ASSERT_EQ(frame.width, 512);
  ASSERT_EQ(frame.height, 224);
  const Colour5 backdrop{4, 8, 12}, bg2_even{20, 6, 2}, bg1_odd{10, 25, 5}, bg2_odd{3, 14, 28};
  const Colour5 sprite_plain{28, 28, 4}, sprite_math{9, 2, 30}, fixed{6, 3, 9};
  auto rgb = [](Colour5 c)
  {
    auto widen = [](int v) { return static_cast<uint32_t>((v << 3) | (v >> 2)); };
    return (widen(c.r) << 16) | (widen(c.g) << 8) | widen(c.b);
  };
  struct Pixel
  {
    Colour5 colour;
    bool selected; // main: the layer takes colour math; sub: a layer, not the fixed colour
  };
  for (int row = 0; row < 224; row++)
  {
    const int k = row >> 3;
    const Colour5 bg1_even{(3 * k) & 31, (31 - k) & 31, (5 * k) & 31}; // colour 1, changed every 8 lines
    const bool halved_rows = row >= 112;
    const bool sprite_rows = (row >= 40 && row < 48) || (row >= 150 && row < 158);
    auto main = [&](int x)
    {
      if (sprite_rows && x >= 80 && x < 88)
        return Pixel{sprite_math, true};
      if (sprite_rows && x >= 120 && x < 128)
        return Pixel{sprite_plain, false};
      if ((x & 7) == 7)
        return Pixel{backdrop, true};
      return Pixel{(x & 1) ? bg1_odd : bg1_even, true};
    };
    auto sub = [&](int x)
    {
      if ((x & 7) == 5)
        return Pixel{fixed, false};
      return Pixel{(x & 1) ? bg2_odd : bg2_even, true};
    };
    int wrong_even = 0, wrong_odd = 0;
    for (int x = 0; x < 256; x++)
    {
      const Pixel m = main(x);
      const Pixel s = sub(x);
      const bool math = x >= 64 && x <= 191 && m.selected;
      const bool halved = halved_rows && s.selected;
      const Colour5 odd = math ? AddColours(m.colour, s.colour, halved) : m.colour;
      const Colour5 even = math ? AddColours(s.colour, main(x - 1).colour, halved) : s.colour;
      wrong_even += frame.Pixel(2 * x, row) != rgb(even);
      wrong_odd += frame.Pixel(2 * x + 1, row) != rgb(odd);
    }
    EXPECT_EQ(wrong_even, 0) << "even columns of row " << row;
    EXPECT_EQ(wrong_odd, 0) << "odd columns of row " << row;
  }
}

// The factory setting keeps both pictures 256 wide and 224 high: the
// interlaced one shows one field's lines only, background lines 1-224.
TEST(HiresFixtureTest, WithoutHiresBothPicturesAre256Wide)
{
  PpmImage interlaced = RunFixture("render_interlace.sfc", false);
  ASSERT_EQ(interlaced.width, 256);
  ASSERT_EQ(interlaced.height, 224);
  int wrong = 0;
  for (int row = 0; row < 224; row++)
  {
    const int line = row + 1;
    for (int x = 0; x < 256; x++)
      wrong += interlaced.Pixel(x, row) != (line >= 224 ? BLUE : line % 2 ? GREEN : RED);
  }
  EXPECT_EQ(wrong, 0);
  PpmImage pseudo = RunFixture("render_pseudohires.sfc", false);
  EXPECT_EQ(pseudo.width, 256);
  EXPECT_EQ(pseudo.height, 224);
}

TEST(HiresFixtureTest, TheRunnerNamesHiresInItsUsage)
{
  const ProcessResult run = RunVelmorRun({"--help"});
  EXPECT_NE(run.err.find("[--hires]"), std::string::npos) << run.err;
}

} // namespace
