// Whole-machine picture tests: fixture ROMs set up arbitrary scenes through
// the CPU and the PPU port; the presented frame is compared with the
// console's picture rebuilt pixel by pixel from the machine's final state.
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/sprites.h"
#include "tests/common/render/render_scene.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

// Frames for the fixtures' noise fill (about 60) and for the load message
// (shown for INFO_MESSAGE_FRAMES frames) to be gone.
constexpr int SETTLE_FRAMES = 130;

uint32_t Rgb888(uint16_t pixel)
{
  auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
  return (widen((pixel >> 10) & 31) << 16) | (widen((pixel >> 5) & 31) << 8) | widen(pixel & 31);
}

std::string RunAndCompare(const char* rom)
{
  scene::Reset();
  if (!HeadlessLoadCartridge(FixturePath(rom).c_str()))
    return std::string("cannot load ") + rom;
  HeadlessRunFrames(SETTLE_FRAMES);
  const CapturedFrame& frame = HeadlessLastFrame();
  if (frame.width != 256 || frame.height != 224)
    return "frame is " + std::to_string(frame.width) + "x" + std::to_string(frame.height);
  // The scene must be busy: a blank or single-colour frame proves nothing.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < frame.rgb.size(); i += 3)
    colours.insert((uint32_t{frame.rgb[i]} << 16) | (uint32_t{frame.rgb[i + 1]} << 8) | frame.rgb[i + 2]);
  if (colours.size() < 64)
    return "only " + std::to_string(colours.size()) + " colours";
  std::string mismatches;
  int count = 0;
  for (int y = 0; y < 224; y++)
  {
    for (int x = 0; x < 256; x++)
    {
      const size_t i = (static_cast<size_t>(y) * 256 + x) * 3;
      const uint32_t got =
          (uint32_t{frame.rgb[i]} << 16) | (uint32_t{frame.rgb[i + 1]} << 8) | frame.rgb[i + 2];
      if (got != Rgb888(scene::ModelPixel(x, y)) && count++ < 8)
        mismatches += std::to_string(x) + "," + std::to_string(y) + " ";
    }
  }
  return mismatches;
}

TEST(RenderFixtureTest, ModeZeroLayersAndSprites)
{
  EXPECT_EQ(RunAndCompare("render_mode0.sfc"), "");
}

TEST(RenderFixtureTest, ModeOneLargeTilesBg3OnTopAndSprites)
{
  EXPECT_EQ(RunAndCompare("render_mode1.sfc"), "");
  EXPECT_EQ(g_Ppu.BgMode, 1);
  EXPECT_TRUE(g_Ppu.Bg[0].LargeTiles);
}

TEST(RenderFixtureTest, MosaicOnTwoLayers)
{
  EXPECT_EQ(RunAndCompare("render_mosaic.sfc"), "");
  EXPECT_EQ(g_Ppu.MosaicSize, 5);
}

TEST(RenderFixtureTest, ThirtyTwoSpritesALine)
{
  EXPECT_EQ(RunAndCompare("render_sprite_row.sfc"), "");
  EXPECT_EQ(g_Gfx.spriteLines[100].flags & SPRITE_RANGE_OVER, SPRITE_RANGE_OVER);
  EXPECT_EQ(g_Gfx.spriteLines[99].flags, 0);
  EXPECT_EQ(g_Gfx.spriteLines[100].entries[31].sprite, 31);
}

// The pixels of the last frame that differ from the Mode 7 perspective of
// render_scene.inc (A = D = 64 + 2 n on line n, latched per line; centre
// (128, 0), no scroll) over the plane that VRAM holds now.
int Mode7PerspectiveMismatches()
{
  const CapturedFrame& frame = HeadlessLastFrame();
  EXPECT_EQ(frame.width, 256);
  // Each line latched the table's scale: a constant table entry offset from
  // the line number, the same for every line.
  const int offset = (ScanlineMode7Params[0].a - 64) / 2;
  EXPECT_GE(offset, 0);
  EXPECT_LE(offset, 1);
  const uint8_t* vram = g_Memory.VideoRam;
  int bad = 0;
  for (int y = 0; y < 224; y++)
  {
    const ScanlineMode7Line& line = ScanlineMode7Params[y];
    EXPECT_EQ(line.a, 64 + 2 * (y + offset)) << y;
    EXPECT_EQ(line.d, line.a) << y;
    EXPECT_EQ(line.b, 0);
    EXPECT_EQ(line.centreX, 128);
    for (int x = 0; x < 256; x++)
    {
      // Centre (128, 0), no scroll (the vertical offset is stored plus 1).
      const int32_t px = line.a * (x - 128) + 256 * 128;
      const int32_t py = line.d * (y + 1);
      const int tx = (px >> 8) & 1023, ty = (py >> 8) & 1023;
      const uint8_t character = vram[2 * (128 * (ty >> 3) + (tx >> 3))];
      const uint8_t texel = vram[2 * (64 * character + 8 * (ty & 7) + (tx & 7)) + 1];
      const uint32_t want = Rgb888(g_PpuInt.screenColours[texel]);
      const size_t i = (static_cast<size_t>(y) * 256 + x) * 3;
      const uint32_t got =
          (uint32_t{frame.rgb[i]} << 16) | (uint32_t{frame.rgb[i + 1]} << 8) | frame.rgb[i + 2];
      if (got != want && bad++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y;
    }
  }
  return bad;
}

TEST(RenderFixtureTest, HdmaDrivesAModeSevenPerspective)
{
  scene::Reset();
  ASSERT_TRUE(HeadlessLoadCartridge(FixturePath("render_mode7_hdma.sfc").c_str()));
  HeadlessRunFrames(SETTLE_FRAMES);
  EXPECT_EQ(Mode7PerspectiveMismatches(), 0);
}

TEST(RenderFixtureTest, ModeSevenShowsVramWrittenBetweenFrames)
{
  scene::Reset();
  ASSERT_TRUE(HeadlessLoadCartridge(FixturePath("render_mode7_vram.sfc").c_str()));
  HeadlessRunFrames(SETTLE_FRAMES);
  // All 40 NMIs of writes ran, the first of them after the first frame was
  // drawn.
  EXPECT_EQ(g_Memory.WorkRam[6], 40);
  EXPECT_EQ(Mode7PerspectiveMismatches(), 0);
}

TEST(RenderFixtureTest, RunnerWritesThePresentedFrame)
{
  ASSERT_EQ(RunAndCompare("render_mode1.sfc"), "");
  const CapturedFrame expected = HeadlessLastFrame();
  const std::string folder = MakeTempFolder();
  const ProcessResult run =
      RunVelmorRun({FixturePath("render_mode1.sfc"), "--frames", std::to_string(SETTLE_FRAMES), "--no-sound",
                    "--frame", folder + "/frame.ppm"});
  ASSERT_EQ(run.status, 0) << run.err;
  PpmImage image;
  ASSERT_TRUE(ReadPpm(folder + "/frame.ppm", &image));
  ASSERT_EQ(image.width, 256);
  ASSERT_EQ(image.height, 224);
  EXPECT_TRUE(image.rgb == expected.rgb);
}

} // namespace
