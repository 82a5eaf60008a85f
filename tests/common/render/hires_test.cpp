// Hi-res and interlaced pictures on the whole machine, through the runner:
// with hi-res drawing on (--hires, as the window with DoubleRendering and
// hires) a BG mode 5 interlaced frame is 512 x 448 with every BG line in its
// own row, and pseudo-hi-res is 512 wide with the sub screen in the even
// columns; with it off (the factory setting) both are drawn 256 wide.  The
// fixtures' opening comments give their pictures.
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
