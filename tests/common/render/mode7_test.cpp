#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/io/vram_port.h"
#include "common/render/clipwin.h"
#include "common/render/colourops.h"
#include "common/render/gfx.h"
#include "common/render/mode7.h"
#include "common/render/pixform.h"
#include "common/render/tile.h"
#include "common/render/tilerast.h"
#include "common/settings.h"
#include "tests/common/render/render_scene.h"

namespace
{

uint32_t Next(uint32_t& state)
{
  state = state * 1103515245u + 12345u;
  return state >> 16;
}

// The Mode 7 plane in VRAM: a 128x128 map of random characters, 256
// characters of random pixels (about one in eight transparent).
void FillPlane(uint32_t seed, bool opaque = false)
{
  uint32_t state = seed;
  for (uint32_t i = 0; i < 0x4000; i++)
    g_Memory.VideoRam[2 * i] = static_cast<uint8_t>(Next(state));
  for (uint32_t i = 0; i < 0x4000; i++)
  {
    uint8_t pixel = static_cast<uint8_t>(Next(state));
    if (!opaque && Next(state) % 8 == 0)
      pixel = 0;
    if (opaque && pixel == 0)
      pixel = 1;
    g_Memory.VideoRam[2 * i + 1] = pixel;
  }
  // Written behind the register port's back.
  InvalidateTileCaches();
}

uint8_t PlaneAt(int x, int y)
{
  x &= 1023;
  y &= 1023;
  const uint8_t character = g_Memory.VideoRam[2 * (128 * (y >> 3) + (x >> 3))];
  return g_Memory.VideoRam[2 * (64 * character + 8 * (y & 7) + (x & 7)) + 1];
}

void SetMatrix(int16_t a, int16_t b, int16_t c, int16_t d, int16_t cx, int16_t cy)
{
  g_Ppu.Mode7A = a;
  g_Ppu.Mode7B = b;
  g_Ppu.Mode7C = c;
  g_Ppu.Mode7D = d;
  g_Ppu.Mode7CentreX = cx;
  g_Ppu.Mode7CentreY = cy;
}

// Plane position of screen pixel (x, y) by the console's Mode 7 formula
// (offsets and centre small enough that no 10-bit clipping applies), in
// 1/256 texels.
void PlanePosition(int x, int y, int32_t* px, int32_t* py)
{
  const int32_t a = g_Ppu.Mode7A, b = g_Ppu.Mode7B, c = g_Ppu.Mode7C, d = g_Ppu.Mode7D;
  const int32_t cx = g_Ppu.Mode7CentreX, cy = g_Ppu.Mode7CentreY;
  const int32_t h = g_Ppu.Bg[0].HorizontalScroll, v = g_Ppu.Bg[0].VerticalScroll + 1;
  const int32_t sx = x + h - cx;
  const int32_t sy = y + v - cy;
  *px = a * sx + b * sy + 256 * cx;
  *py = c * sx + d * sy + 256 * cy;
}

class Mode7Test : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene::Reset();
    scene::FillPalette(77);
    g_Ppu.BgMode = 7;
    scene::SetRegister(0x212C, 0x01);
    FillPlane(78);
  }

  static uint16_t Expected(uint8_t texel)
  {
    return texel ? g_PpuInt.screenColours[texel] : g_PpuInt.screenColours[0];
  }
};

TEST_F(Mode7Test, RotatedPlaneFollowsTheMatrix)
{
  // 30 degrees at a scale of 1.25, about a centre in the plane.
  const double angle = 30.0 * 3.14159265358979 / 180.0;
  const auto a = static_cast<int16_t>(std::lround(std::cos(angle) * 320));
  const auto b = static_cast<int16_t>(std::lround(std::sin(angle) * 320));
  SetMatrix(a, b, static_cast<int16_t>(-b), a, 300, 200);
  scene::SetScroll(0, 170, 90);
  scene::DrawFrame();
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
    {
      int32_t px, py;
      PlanePosition(x, y, &px, &py);
      ASSERT_EQ(scene::Pixel(x, y), Expected(PlaneAt(px >> 8, py >> 8))) << x << "," << y;
    }
}

TEST_F(Mode7Test, ScreenOverModesOutsideThePlane)
{
  // Identity matrix scrolled so that the screen starts 8 texels left of and
  // above the plane: X = -8 ... 247.
  SetMatrix(256, 0, 0, 256, 0, 0);
  scene::SetScroll(0, static_cast<uint16_t>(-8 & 0x1FFF), static_cast<uint16_t>(-9 & 0x1FFF));
  for (uint8_t over : {0, 2, 3})
  {
    g_Ppu.Mode7Repeat = over;
    scene::DrawFrame();
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++)
      {
        const int px = x - 8, py = y - 8;
        const bool outside = px < 0 || py < 0;
        uint16_t want;
        if (!outside || over == 0)
          want = Expected(PlaneAt(px, py));
        else if (over == 2)
          want = g_PpuInt.screenColours[0];
        else // character 0, aligned to the screen and scrolled
          want = Expected(g_Memory.VideoRam[2 * (8 * ((y - 8) & 7) + ((x - 8) & 7)) + 1]);
        ASSERT_EQ(scene::Pixel(x, y), want) << "mode " << int{over} << " at " << x << "," << y;
      }
  }
}

TEST_F(Mode7Test, FlipsMirrorTheScreen)
{
  SetMatrix(256, 0, 0, 256, 0, 0);
  scene::DrawFrame();
  std::vector<uint16_t> plain(256 * 224);
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
      plain[256 * y + x] = scene::Pixel(x, y);
  g_Ppu.Mode7HFlip = 1;
  scene::DrawFrame();
  for (int y = 0; y < 224; y += 7)
    for (int x = 0; x < 256; x++)
      ASSERT_EQ(scene::Pixel(x, y), plain[256 * y + 255 - x]) << x << "," << y;
  g_Ppu.Mode7HFlip = 0;
  g_Ppu.Mode7VFlip = 1;
  scene::DrawFrame();
  // Line i shows screen line 255 - i of the unflipped plane.
  for (int y = 32; y < 224; y += 9)
    for (int x = 0; x < 256; x++)
      ASSERT_EQ(scene::Pixel(x, y), Expected(PlaneAt(x, 255 - y + 1))) << x << "," << y;
}

TEST_F(Mode7Test, ClippedSpanUnderHorizontalFlipShowsItsOwnColumnsReversed)
{
  SetMatrix(256, 0, 0, 256, 0, 0);
  g_Ppu.Mode7HFlip = 1;
  g_Settings.GFXengine2 = 0;
  g_Ppu.Window1Left = 16;
  g_Ppu.Window1Right = 31;
  g_Ppu.Window1Enable[0] = 1;
  g_Ppu.Window1Inside[0] = 0; // BG1 shows inside the window only
  scene::SetRegister(0x212E, 0x01);
  scene::DrawFrame();
  for (int x = 0; x < 64; x++)
  {
    const uint16_t want = (x >= 16 && x < 32) ? Expected(PlaneAt(16 + 31 - x, 1)) : g_PpuInt.screenColours[0];
    ASSERT_EQ(scene::Pixel(x, 0), want) << x;
  }
}

TEST_F(Mode7Test, ExtbgUsesBitSevenAsPriority)
{
  SetMatrix(256, 0, 0, 256, 0, 0);
  // One character filled with 0x80 (transparent under EXTBG) and one with
  // 0x81 (palette entry 1, high priority) side by side.
  std::memset(g_Memory.VideoRam, 0, 0x10000);
  g_Memory.VideoRam[0] = 1;
  g_Memory.VideoRam[2] = 2;
  for (int i = 0; i < 64; i++)
  {
    g_Memory.VideoRam[2 * (64 * 1 + i) + 1] = 0x80;
    g_Memory.VideoRam[2 * (64 * 2 + i) + 1] = 0x81;
  }
  InvalidateTileCaches();
  scene::SetRegister(0x2133, 0x40);
  scene::SetRegister(0x212C, 0x02);
  scene::DrawFrame();
  EXPECT_EQ(scene::Pixel(3, 3), g_PpuInt.screenColours[0]);
  EXPECT_EQ(scene::Pixel(11, 3), g_PpuInt.screenColours[1]);
  EXPECT_EQ(ScanlineBgOffsets[0].bg[0].vertical, 1);
}

// The drawers keep a decoded copy of the plane: what the register port and
// a DMA block write into VRAM between two frames must show in the second,
// map entries and character pixels alike.
TEST_F(Mode7Test, PlaneFollowsVramWrittenThroughThePortAndDma)
{
  SetMatrix(256, 0, 0, 256, 0, 0);
  auto check_frame = []()
  {
    scene::DrawFrame();
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 256; x++)
        ASSERT_EQ(scene::Pixel(x, y), Expected(PlaneAt(x, y + 1))) << x << "," << y;
  };
  check_frame();
  auto set_address = [](uint16_t word)
  {
    WritePpuRegister(static_cast<uint8_t>(word), 0x2116);
    WritePpuRegister(static_cast<uint8_t>(word >> 8), 0x2117);
  };
  WritePpuRegister(0x80, 0x2115); // step 1 after the high byte
  // Map cell (1, 0) names another character; one pixel of the character
  // that cell (0, 0) shows changes.
  set_address(1);
  WritePpuRegister(static_cast<uint8_t>(g_Memory.VideoRam[2] + 1), 0x2118);
  set_address(static_cast<uint16_t>(64 * g_Memory.VideoRam[0] + 8 * 2 + 3));
  WritePpuRegister(
      static_cast<uint8_t>(g_Memory.VideoRam[2 * (64 * g_Memory.VideoRam[0] + 8 * 2 + 3) + 1] ^ 0x5A),
      0x2119);
  // A DMA block over map row 2 (cells 0-31), which also holds pixels of
  // characters 4 and 5.
  uint8_t data[64];
  for (int i = 0; i < 64; i++)
    data[i] = static_cast<uint8_t>(37 * i + 11);
  const uint8_t high[4] = {0, 1, 0, 1};
  set_address(256);
  WriteVramBlock(data, sizeof(data), high);
  ASSERT_EQ(g_Memory.VideoRam[512], data[0]);
  check_frame();
  // The usual way a game uploads the plane: the map into the low bytes and
  // the characters into the high bytes, one port per DMA, the address
  // stepping after every byte (by 1, or by 32 or 128 words down a column).
  struct PortBlock
  {
    const char* what;
    uint8_t vmain;
    uint8_t port; // 1 the high bytes
    uint16_t word;
  };
  const PortBlock blocks[] = {
      {"map row 1 through the low port", 0x00, 0, 128},
      {"characters 0 and 1 through the high port", 0x80, 1, 0},
      {"map column 3 through the low port, a step of 128", 0x02, 0, 3},
      {"map column 5 through the low port, a step of 32", 0x01, 0, 5},
  };
  for (const PortBlock& block : blocks)
  {
    SCOPED_TRACE(block.what);
    WritePpuRegister(block.vmain, 0x2115);
    for (int i = 0; i < 64; i++)
      data[i] = static_cast<uint8_t>(data[i] * 5 + 3);
    const uint8_t port[4] = {block.port, block.port, block.port, block.port};
    set_address(block.word);
    WriteVramBlock(data, sizeof(data), port);
    ASSERT_EQ(g_Memory.VideoRam[2 * block.word + block.port], data[0]);
    check_frame();
  }
}

void PerspectiveLine(uint32_t line)
{
  // The per-line scale an HDMA table would write: farther lines shrink.
  const int16_t scale = static_cast<int16_t>(64 + 2 * line);
  SetMatrix(scale, 0, 0, scale, 128, 0);
}

TEST_F(Mode7Test, PerLineMatrixDrawsAPerspective)
{
  scene::DrawFrame(PerspectiveLine);
  for (int y = 0; y < 224; y += 3)
  {
    PerspectiveLine(static_cast<uint32_t>(y));
    for (int x = 0; x < 256; x++)
    {
      int32_t px, py;
      PlanePosition(x, y, &px, &py);
      ASSERT_EQ(scene::Pixel(x, y), Expected(PlaneAt(px >> 8, py >> 8))) << x << "," << y;
    }
  }
}

TEST_F(Mode7Test, ColourMathWithTheFixedColour)
{
  g_Settings.TransparencyInEffect = 1;
  g_Settings.GFXengine2 = 0;
  ASSERT_TRUE(InitPictureRenderer());
  scene::RefreshColours();
  SetMatrix(256, 0, 0, 256, 0, 0);
  g_Ppu.FixedColourRed = 10;
  g_Ppu.FixedColourBlue = 3;
  scene::SetRegister(0x2130, 0x00);
  scene::SetRegister(0x2131, 0x41); // add, half, BG1: the fixed colour is added in full
  scene::DrawFrame();
  for (int y = 0; y < 224; y += 5)
    for (int x = 0; x < 256; x++)
    {
      const uint8_t texel = PlaneAt(x, y + 1);
      const uint16_t want =
          texel ? static_cast<uint16_t>(ColourAdd(g_PpuInt.screenColours[texel], packPixel(10, 0, 3)))
                : g_PpuInt.screenColours[0];
      ASSERT_EQ(scene::Pixel(x, y), want) << x << "," << y;
    }
}

// Per-channel bilinear mix with the 5-bit weights of the fixed-point
// fraction.
uint16_t Bilinear555(uint16_t c00, uint16_t c10, uint16_t c01, uint16_t c11, int32_t px, int32_t py)
{
  const uint32_t fx = (px & 0xFF) >> 3, fy = (py & 0xFF) >> 3;
  const uint32_t n = fx * fy >> 5;
  const uint32_t w00 = 32 - fx - fy + n, w10 = fx - n, w01 = fy - n, w11 = n;
  uint32_t out = 0;
  for (int shift : {0, 5, 10})
  {
    auto ch = [shift](uint16_t c) { return (c >> shift) & 31u; };
    out |= ((ch(c00) * w00 + ch(c10) * w10 + ch(c01) * w01 + ch(c11) * w11) >> 5) << shift;
  }
  return static_cast<uint16_t>(out);
}

TEST_F(Mode7Test, SmoothedDrawerFiltersScaledLinesAndKeepsIdentityLines)
{
  g_Settings.Mode7Interpolate = 1;
  FillPlane(79, true); // every texel opaque
  // A half-scale zoom: fractional positions on every second pixel.
  SetMatrix(128, 0, 0, 128, 0, 0);
  scene::DrawFrame();
  for (int y = 0; y < 224; y += 5)
    for (int x = 0; x < 256; x++)
    {
      int32_t px, py;
      PlanePosition(x, y, &px, &py);
      const int tx = px >> 8, ty = py >> 8;
      auto colour = [](int cx, int cy) { return g_PpuInt.screenColours[PlaneAt(cx, cy)]; };
      const uint16_t want =
          Bilinear555(colour(tx, ty), colour(tx + 1, ty), colour(tx, ty + 1), colour(tx + 1, ty + 1), px, py);
      ASSERT_EQ(scene::Pixel(x, y), want) << x << "," << y;
    }
  SetMatrix(256, 0, 0, 256, 0, 0);
  scene::DrawFrame();
  for (int y = 0; y < 224; y += 5)
    for (int x = 0; x < 256; x++)
      ASSERT_EQ(scene::Pixel(x, y), Expected(PlaneAt(x, y + 1))) << x << "," << y;
}

TEST_F(Mode7Test, SmoothedDrawerAveragesFourSamplesForLargeSteps)
{
  g_Settings.Mode7Interpolate = 1;
  FillPlane(80, true);
  for (int16_t a : {459, 460})
  {
    SetMatrix(a, 0, 0, 256, 0, 0);
    scene::DrawFrame();
    const int y = 40;
    for (int x = 0; x < 256; x++)
    {
      int32_t px, py;
      PlanePosition(x, y, &px, &py);
      auto colour = [](int32_t fx, int32_t fy) { return g_PpuInt.screenColours[PlaneAt(fx >> 8, fy >> 8)]; };
      uint16_t want;
      if (a == 459)
      {
        const int tx = px >> 8, ty = py >> 8;
        auto at = [](int cx, int cy) { return g_PpuInt.screenColours[PlaneAt(cx, cy)]; };
        want = Bilinear555(at(tx, ty), at(tx + 1, ty), at(tx, ty + 1), at(tx + 1, ty + 1), px, py);
      }
      else
      {
        // Moved back by a quarter step in both directions, then four
        // samples half a step apart.
        const int32_t bx = px - ((a >> 1) >> 1), by = py - ((256 >> 1) >> 1);
        const uint16_t s[4] = {colour(bx, by), colour(bx + (a >> 1), by), colour(bx, by + 128),
                               colour(bx + (a >> 1), by + 128)};
        uint32_t out = 0;
        for (int shift : {0, 5, 10})
        {
          uint32_t sum = 0;
          for (uint16_t v : s)
            sum += (v >> shift) & 31;
          out |= (sum / 4) << shift;
        }
        want = static_cast<uint16_t>(out);
      }
      ASSERT_EQ(scene::Pixel(x, y), want) << "A " << a << " at " << x;
    }
  }
}

TEST_F(Mode7Test, AverageOfFourPixelsPerChannel)
{
  scene::Reset();
  EXPECT_EQ(
      AverageFourPixels16(packPixel(31, 0, 3), packPixel(31, 0, 0), packPixel(30, 1, 0), packPixel(31, 1, 0)),
      packPixel(30, 0, 0));
  EXPECT_EQ(
      AverageFourPixels16(packPixel(4, 8, 12), packPixel(4, 8, 12), packPixel(4, 8, 12), packPixel(4, 8, 12)),
      packPixel(4, 8, 12));
}

// The drawers' kernels against each other: the one-pixel kernel is the
// plain reading of the rules, and the eight-lane kernel (which works out the
// columns on a plane that does not repeat from the span's ends, fetches a
// span before drawing it and keeps colour and depth in one table entry)
// must leave the same screen and depth bytes.  Each case draws 64 lines of
// a plane of random texels through random per-line matrices (identity lines
// scrolled so that the plane's edges fall on columns, large and small
// steps, zero steps, flips) over random depth bytes and colour-math
// partners, with and without clip spans.
struct KernelCase
{
  const char* name;
  Mode7Drawer drawer;
  bool sixteen_bit;
};

const KernelCase KERNEL_CASES[] = {
    {"Layer8", RenderMode7Layer8, false},
    {"Layer16", RenderMode7Layer16, true},
    {"Layer16Add", RenderMode7Layer16Add, true},
    {"Layer16AddHalf", RenderMode7Layer16AddHalf, true},
    {"Layer16Sub", RenderMode7Layer16Sub, true},
    {"Layer16SubHalf", RenderMode7Layer16SubHalf, true},
    {"Smoothed16", RenderMode7LayerSmoothed16, true},
    {"Smoothed16Add", RenderMode7LayerSmoothed16Add, true},
    {"Smoothed16AddHalf", RenderMode7LayerSmoothed16AddHalf, true},
    {"Smoothed16Sub", RenderMode7LayerSmoothed16Sub, true},
    {"Smoothed16SubHalf", RenderMode7LayerSmoothed16SubHalf, true},
};

constexpr uint32_t KERNEL_LINES = 64;

// Line y's matrix and offsets for variant `variant` of the scene.
void SetKernelLine(uint32_t y, uint32_t variant, uint32_t& state)
{
  auto random = [&state](int32_t low, int32_t high)
  {
    return static_cast<int32_t>(low +
                                static_cast<int32_t>(Next(state) % static_cast<uint32_t>(high - low + 1)));
  };
  ScanlineMode7Line& line = ScanlineMode7Params[y];
  // Identity lines on the first and the last line in every other variant,
  // so that the smoothed drawers also see passes drawn partly unfiltered.
  const bool identity_pass = variant % 2 == 0 && (y == 0 || y == KERNEL_LINES - 1);
  const int32_t kind = identity_pass ? 0 : random(0, 5);
  int32_t a = 256, b = 0, c = 0, d = 256;
  if (kind == 1 || kind == 2)
  {
    // Turned and zoomed, steps up to a little over the filter's limit.
    a = random(-520, 520);
    b = random(-520, 520);
    c = random(-520, 520);
    d = random(-520, 520);
  }
  else if (kind == 3)
  {
    a = random(-32768, 32767);
    b = random(-32768, 32767);
    c = random(-32768, 32767);
    d = random(-32768, 32767);
  }
  else if (kind == 4)
  {
    a = 0;
    c = 0;
    b = random(-300, 300);
  }
  line = ScanlineMode7Line{static_cast<int16_t>(a),
                           static_cast<int16_t>(b),
                           static_cast<int16_t>(c),
                           static_cast<int16_t>(d),
                           static_cast<int16_t>(random(-4096, 4095)),
                           static_cast<int16_t>(random(-4096, 4095))};
  // Offsets from anywhere in 13 bits, or a small scroll about the plane's
  // corner (the plus one of the vertical offset included).
  const bool near_corner = Next(state) % 2;
  ScanlineBgOffsets[y].bg[0].horizontal =
      static_cast<uint16_t>((near_corner ? random(-300, 300) + line.centreX : random(0, 0x1FFF)) & 0x1FFF);
  ScanlineBgOffsets[y].bg[0].vertical =
      static_cast<uint16_t>((near_corner ? random(-300, 300) + line.centreY : random(0, 0x1FFF)) & 0x1FFF);
}

TEST_F(Mode7Test, EveryKernelDrawsTheSamePixels)
{
  ASSERT_TRUE(SelectMode7Kernel(MODE7_KERNEL_PORTABLE));
  ASSERT_EQ(SelectMode7Kernel(MODE7_KERNEL_LANES), VELMOR_PIXEL_LANES != 0);
  ASSERT_TRUE(SelectMode7Kernel(FastestMode7Kernel()));
  g_Settings.TransparencyInEffect = 1;
  ASSERT_TRUE(InitPictureRenderer());
  ClipWindowSet clips{};
  // BG1 in three spans with the line's edges and an empty one; BG2 (EXTBG)
  // in one span ending at the last column.
  clips.spanCount[0] = 4;
  const uint32_t lefts[4] = {0, 13, 40, 250};
  const uint32_t rights[4] = {5, 37, 40, 256};
  for (int i = 0; i < 4; i++)
  {
    clips.spanLeft[i][0] = lefts[i];
    clips.spanRight[i][0] = rights[i];
  }
  clips.spanCount[1] = 1;
  clips.spanLeft[0][1] = 251;
  clips.spanRight[0][1] = 256;
  const size_t screen_bytes = 2 * KERNEL_LINES * g_Gfx.linePixels;
  const size_t depth_bytes = KERNEL_LINES * g_Gfx.linePixels;
  uint32_t state = 4242;
  uint32_t variant = 0;
  for (const KernelCase& kernel_case : KERNEL_CASES)
    for (uint8_t over : {0, 2, 3})
      for (int flips = 0; flips < 4; flips++, variant++)
      {
        const bool extbg = variant % 3 == 1;
        const bool clipped = variant % 4 == 3;
        SelectPixelFormat(variant % 5 == 2 ? PIXEL_FORMAT_RGB565 : PIXEL_FORMAT_RGB555);
        FillPlane(1000 + variant);
        for (uint16_t& colour : g_PpuInt.screenColours)
          colour = static_cast<uint16_t>(packPixel(Next(state) & 31, Next(state) & 31, Next(state) & 31));
        g_PpuInt.directColourDirty = true;
        g_Ppu.Mode7Repeat = over;
        g_Ppu.Mode7HFlip = flips & 1;
        g_Ppu.Mode7VFlip = flips >> 1;
        for (uint32_t y = 0; y < KERNEL_LINES; y++)
          SetKernelLine(y, variant, state);
        g_Gfx.firstLine = 0;
        g_Gfx.lastLine = KERNEL_LINES - 1;
        g_Gfx.currentClipSet = clipped ? &clips : nullptr;
        g_Gfx.colourMathControl = variant % 7 == 5 ? 0x03 : 0x02;
        g_Gfx.drawDepth = g_Gfx.mainDepth;
        g_Gfx.fixedColour = packPixel(Next(state) & 31, Next(state) & 31, Next(state) & 31);
        g_Gfx.mode7IndexMask = extbg ? 0x7F : 0xFF;
        g_Gfx.mode7PriorityBit = extbg ? 0x80 : 0;
        Mode7Depths[0] = extbg ? 36 : 37;
        Mode7Depths[1] = extbg ? 41 : 37;
        // Depth bytes on both sides of the texels' depths, partners of every
        // kind, a random main screen.
        std::vector<uint8_t> start_screen(screen_bytes), start_depth(depth_bytes);
        for (uint8_t& byte : start_screen)
          byte = static_cast<uint8_t>(Next(state));
        for (uint8_t& byte : start_depth)
          byte = static_cast<uint8_t>(33 + Next(state) % 10);
        for (uint32_t i = 0; i < depth_bytes; i++)
        {
          const uint32_t kind = Next(state) % 8;
          g_Gfx.subDepth[i] = static_cast<uint8_t>(kind == 0 ? 0 : kind == 1 ? 1 : 2 + kind);
          reinterpret_cast<uint16_t*>(g_Gfx.mainScreen)[g_Gfx.subScreenOffset + static_cast<ptrdiff_t>(i)] =
              g_PpuInt.screenColours[Next(state) & 255];
        }
        std::vector<uint8_t> screens[2], depths[2];
        for (int pass = 0; pass < 2; pass++)
        {
          ASSERT_TRUE(SelectMode7Kernel(pass == 0 ? MODE7_KERNEL_PORTABLE : FastestMode7Kernel()));
          std::memcpy(g_Gfx.mainScreen, start_screen.data(), screen_bytes);
          std::memcpy(g_Gfx.mainDepth, start_depth.data(), depth_bytes);
          kernel_case.drawer(g_Gfx.mainScreen, extbg ? 1 : 0);
          screens[pass].assign(g_Gfx.mainScreen, g_Gfx.mainScreen + screen_bytes);
          depths[pass].assign(g_Gfx.mainDepth, g_Gfx.mainDepth + depth_bytes);
        }
        SelectMode7Kernel(FastestMode7Kernel());
        const size_t pixel_bytes = kernel_case.sixteen_bit ? 2 : 1;
        for (size_t i = 0; i < depth_bytes; i++)
        {
          const bool same =
              depths[0][i] == depths[1][i] &&
              std::memcmp(&screens[0][pixel_bytes * i], &screens[1][pixel_bytes * i], pixel_bytes) == 0;
          ASSERT_TRUE(same) << kernel_case.name << ", screen-over " << int{over} << ", flips " << flips
                            << (extbg ? ", EXTBG" : "") << (clipped ? ", clipped" : "") << ": pixel "
                            << i % g_Gfx.linePixels << " of line " << i / g_Gfx.linePixels;
        }
        // Outside the drawn lines' pixels nothing changes.
        ASSERT_TRUE(std::equal(screens[1].begin() + static_cast<ptrdiff_t>(pixel_bytes * depth_bytes),
                               screens[1].end(),
                               start_screen.begin() + static_cast<ptrdiff_t>(pixel_bytes * depth_bytes)))
            << kernel_case.name;
      }
  SelectPixelFormat(PIXEL_FORMAT_RGB555);
}

} // namespace
