// The C4 fixture (tests/roms/c4_wireframe.s) on the whole machine: a few
// commands, a block transfer and a wireframe drawn into the C4 area, copied
// to work RAM by the program, also across a freeze file.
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

} // namespace
