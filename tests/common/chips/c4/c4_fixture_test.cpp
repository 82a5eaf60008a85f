// The C4 fixtures on the whole machine: tests/roms/c4_wireframe.s, a few
// commands, a block transfer and a wireframe drawn into the C4 area, copied
// to work RAM by the program, also across a freeze file; and the benchmark
// tests/roms/bench_c4.s, whose heavy commands run every frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/support/machine.h"

namespace
{

// An independent picture of the wireframe: the fixture's lines are
// horizontal, vertical or diagonal, so each steps one pixel along both
// axes' signs; the last line drawn over a pixel gives its colour.
struct Line
{
  int x1, y1, x2, y2;
  uint8_t colour;
};

std::vector<uint8_t> DrawWireframe(const std::vector<Line>& lines)
{
  std::vector<uint8_t> buffer(0x900, 0);
  for (const Line& l : lines)
  {
    const int dx = (l.x2 > l.x1) - (l.x2 < l.x1), dy = (l.y2 > l.y1) - (l.y2 < l.y1);
    const int steps = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
    for (int n = 0; n <= steps; n++)
    {
      const int x = l.x1 + n * dx, y = l.y1 + n * dy;
      if (x < 0 || x > 95 || y < 0 || y > 95)
        continue;
      uint8_t* plane0 = &buffer[(y / 8) * 192 + (x / 8) * 16 + (y % 8) * 2];
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      plane0[0] = static_cast<uint8_t>((plane0[0] & ~bit) | (l.colour & 1 ? bit : 0));
      plane0[1] = static_cast<uint8_t>((plane0[1] & ~bit) | (l.colour & 2 ? bit : 0));
    }
  }
  return buffer;
}

TEST(C4Fixture, ProgramDrawsItsWireframe)
{
  const std::string folder = MakeTempFolder();
  const ProcessResult run = RunVelmorRun({FixturePath("c4_wireframe.sfc"), "--frames", "3", "--wram",
                                          folder + "/wram", "--no-render", "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  ASSERT_EQ(wram[0xFF], 0xA5) << "the program did not finish";

  EXPECT_EQ(std::vector<uint8_t>(wram.begin(), wram.begin() + 3), (std::vector<uint8_t>{0x36, 0x43, 0x05}));
  EXPECT_EQ(std::vector<uint8_t>(wram.begin() + 4, wram.begin() + 8),
            (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0x01}));
  EXPECT_EQ(wram[0x08] | (wram[0x09] << 8), 0x0080) << "angle of (0, 5)";
  EXPECT_EQ(wram[0x0A] | (wram[0x0B] << 8), 5) << "length of (3, 4)";
  const std::vector<uint8_t> table = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                      0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(std::vector<uint8_t>(wram.begin() + 0x10, wram.begin() + 0x20), table) << "block transfer";

  // The square's edges, one diagonal, and a line leaving the buffer on the
  // right; a line wholly outside draws nothing.
  const std::vector<uint8_t> expected = DrawWireframe({{32, 32, 64, 32, 1},
                                                       {64, 32, 64, 64, 2},
                                                       {64, 64, 32, 64, 3},
                                                       {32, 32, 64, 64, 1},
                                                       {48, 48, 148, 48, 2},
                                                       {148, 48, 148, 98, 3}});
  const std::vector<uint8_t> drawn(wram.begin() + 0x2000, wram.begin() + 0x2900);
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(std::vector<uint8_t>(wram.begin() + 0x3000, wram.begin() + 0x3900), expected);
}

TEST(C4Fixture, WireframeSurvivesAFreezeFile)
{
  // The program draws once, then keeps copying C4 RAM to work RAM: after a
  // load the copy shows what the load left in C4 RAM, not the reset's zeros.
  const std::string folder = MakeTempFolder();
  const std::string state = folder + "/c4.000";
  ProcessResult run = RunVelmorRun(
      {FixturePath("c4_wireframe.sfc"), "--frames", "3", "--save-state", state, "--no-render", "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunVelmorRun({FixturePath("c4_wireframe.sfc"), "--load-state", state, "--frames", "1", "--wram",
                      folder + "/wram", "--no-render", "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  const std::vector<uint8_t> drawn(wram.begin() + 0x2000, wram.begin() + 0x2900);
  EXPECT_EQ(std::vector<uint8_t>(wram.begin() + 0x3000, wram.begin() + 0x3900), drawn);
  EXPECT_NE(drawn, std::vector<uint8_t>(0x900, 0));
}

uint32_t Word(const std::vector<uint8_t>& wram, size_t at)
{
  return wram[at] | (wram[at + 1] << 8);
}

int32_t SignedWord(const std::vector<uint8_t>& wram, size_t at)
{
  return static_cast<int16_t>(Word(wram, at));
}

// The benchmark's OAM image of frame f: 32 objects of four 8 x 8 sprites
// (offsets (0, 0), (8, 0), (0, 8), (8, 8), tiles +0, +1, +8, +9) in slots
// 4n to 4n + 3; an H-flipped object mirrors the offsets across its X.
std::vector<uint8_t> BenchOam(uint32_t f)
{
  static constexpr int SPRITES[4][3] = {{0, 0, 0}, {8, 0, 1}, {0, 8, 8}, {8, 8, 9}};
  std::vector<uint8_t> oam(0x220, 0);
  for (uint32_t n = 0; n < 32; n++)
  {
    const int rx = 28 * (n & 7) + (f & 31), ry = 40 * (n / 8) + (f & 15);
    const bool h_flip = n & 1;
    const uint8_t attributes = static_cast<uint8_t>(0x30 | (n & 7) << 1 | (h_flip ? 0x40 : 0));
    for (uint32_t j = 0; j < 4; j++)
    {
      const int x = h_flip ? rx - SPRITES[j][0] - 8 : rx + SPRITES[j][0];
      const uint32_t slot = 4 * n + j;
      oam[4 * slot] = static_cast<uint8_t>(x);
      oam[4 * slot + 1] = static_cast<uint8_t>(ry + SPRITES[j][1]);
      oam[4 * slot + 2] = static_cast<uint8_t>(((2 * n) & 0x3F) + SPRITES[j][2]);
      oam[4 * slot + 3] = attributes;
      oam[0x200 + slot / 4] |= static_cast<uint8_t>(((x >> 8) & 1) << (2 * (slot % 4)));
    }
  }
  return oam;
}

// Pixels of each colour (0-3) in a copy of the wireframe buffer.
std::vector<int> WireframeColours(const std::vector<uint8_t>& buffer)
{
  std::vector<int> count(4, 0);
  for (int y = 0; y < 96; y++)
    for (int x = 0; x < 96; x++)
    {
      const uint8_t* plane0 = &buffer[(y / 8) * 192 + (x / 8) * 16 + (y % 8) * 2];
      const int bit = 7 - x % 8;
      count[((plane0[0] >> bit) & 1) | (((plane0[1] >> bit) & 1) << 1)]++;
    }
  return count;
}

// Pixels other than 0 in 64 x 64 pixels of console tiles, 8 tiles a row.
int SetTilePixels(const std::vector<uint8_t>& tiles)
{
  int set = 0;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++)
    {
      const uint8_t* tile = &tiles[((y / 8) * 8 + x / 8) * 32 + (y % 8) * 2];
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      set += ((tile[0] | tile[1] | tile[16] | tile[17]) & bit) != 0;
    }
  return set;
}

TEST(C4Fixture, TheBenchmarkDoesItsWorkEveryFrame)
{
  constexpr uint32_t FRAMES = 30;
  const std::string folder = MakeTempFolder();
  const ProcessResult run = RunVelmorRun({FixturePath("bench_c4.sfc"), "--frames", std::to_string(FRAMES),
                                          "--wram", folder + "/wram", "--no-render", "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  auto bytes = [&wram](size_t at, size_t count)
  { return std::vector<uint8_t>(wram.begin() + at, wram.begin() + at + count); };

  // The steady state: every NMI finds the frame before it finished.
  const uint32_t frames = Word(wram, 0);
  ASSERT_GE(frames, FRAMES - 2);
  for (uint32_t f = 3; f <= frames; f++)
    EXPECT_EQ(Word(wram, 0x100 + 2 * f), f - 1) << "the work done at NMI " << f;

  // The copies name their frames: the last one or two.
  const uint32_t oam_frame = Word(wram, 0x28);
  EXPECT_GE(oam_frame, frames - 1);
  EXPECT_EQ(bytes(0x5000, 0x220), BenchOam(oam_frame)) << "frame " << oam_frame;
  EXPECT_GE(Word(wram, 0x2A), frames - 1) << "the edge tables";
  for (size_t table : {0x5400, 0x5500})
  {
    const std::vector<uint8_t> edge = bytes(table, 225);
    EXPECT_NE(*std::min_element(edge.begin(), edge.end()), *std::max_element(edge.begin(), edge.end()))
        << "a slanted edge";
  }

  // The wireframes and bitmaps of two frames in a row, for either parity:
  // each drawn in full, and turned on from one to the next.
  for (size_t marks : {0x20, 0x24})
  {
    const uint32_t even = Word(wram, marks), odd = Word(wram, marks + 2);
    EXPECT_TRUE(even % 2 == 0 && odd % 2 == 1 && (even + 1 == odd || odd + 1 == even)) << even << ", " << odd;
    EXPECT_GE(std::max(even, odd), frames - 1);
  }
  const std::vector<uint8_t> wireframes[2] = {bytes(0x2000, 0x900), bytes(0x3000, 0x900)};
  for (const std::vector<uint8_t>& wireframe : wireframes)
  {
    const std::vector<int> colours = WireframeColours(wireframe);
    for (int colour = 1; colour < 4; colour++)
      EXPECT_GT(colours[colour], 20) << "lines of colour " << colour;
  }
  EXPECT_NE(wireframes[0], wireframes[1]);
  const std::vector<uint8_t> bitmaps[2] = {bytes(0x4000, 0x800), bytes(0x4800, 0x800)};
  for (const std::vector<uint8_t>& bitmap : bitmaps)
    EXPECT_GT(SetTilePixels(bitmap), 64 * 64 / 2);
  EXPECT_NE(bitmaps[0], bitmaps[1]);

  // The trigonometry of the last frame done, to the chip's precision.
  const double PI = 3.14159265358979323846;
  const uint32_t angle = Word(wram, 0x32);
  EXPECT_EQ(angle, (8 * Word(wram, 0x30)) & 0x1FF);
  const double turn = 2 * PI * angle / 512;
  const int32_t x = SignedWord(wram, 0x34), y = SignedWord(wram, 0x36);
  EXPECT_NEAR(x, 1000 * std::cos(turn), 2);
  EXPECT_NEAR(y, 1000 * std::sin(turn), 1000.0 / 64 + 2);
  EXPECT_NEAR(SignedWord(wram, 0x38), std::hypot(x, y), 1) << "the length";
  const double off = std::remainder(SignedWord(wram, 0x3A) - std::atan2(y, x) * 256 / PI, 512);
  EXPECT_LE(std::abs(off), 1) << "the bearing, 512 steps a turn";
}

} // namespace
