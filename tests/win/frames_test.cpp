/*
 * Checks which frame renderer or rectangle converter is chosen for a given state and which pixels
 * it writes, using plain memory buffers in place of surfaces. The choice depends on globals: the
 * core's pixel size, the display depth, the filter kind and the flags of the current frame. A test
 * sets these first, then calls a selector, which stores a function pointer, or asks
 * FindRectConverter for a function, and runs the result. Full-frame renderers also report the
 * rectangle they covered.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "common/io/ppu.h"
#include "common/settings.h"
#include "tests/win/harness.h"
#include "win/frontend.h"
#include "win/presentation.h"
#include "win/rectconv.h"
#include "win/renderers.h"

using plat::POINT;
using plat::RECT;

namespace
{

// Gives each test the same start: a 16-bit picture on a 16-bit display with doubling. Channel
// shifts and the PPU palette are not reset, so tests that depend on them set them.
class RendererTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Clears flags such as InterlacedFrame and FilterRestartPending, which earlier tests leave set
    // in the globals.
    ResetPresentation();
    g_Settings.RenderSixteenBit = 1;
    g_FrontEnd.DisplayDepth = 16;
    g_FrontEnd.DisplayFilterKind = 2;
  }
};

TEST_F(RendererTest, DoublingCentresThePictureInTheSurface)
{
  std::vector<uint16_t> source(256 * 224, 0x1234);
  std::vector<uint16_t> dest(640 * 480, 0xFFFF);
  SelectFullFrameRenderer();
  ASSERT_EQ(g_CurrentFullFrame, DoubleFrame16);
  RECT used{};
  // Pitches are in bytes: 256 pixels of 2 bytes are 512, and 640 are 1280. The doubled picture is
  // 512 x 448, so the margins are (640 - 512) / 2 = 64 and (480 - 448) / 2 = 16.
  g_CurrentFullFrame(reinterpret_cast<uint8_t*>(source.data()), 512, 256, 224,
                     reinterpret_cast<uint8_t*>(dest.data()), 1280, 640, 480, &used);
  EXPECT_EQ(used.left, 64);
  EXPECT_EQ(used.top, 16);
  EXPECT_EQ(used.right, 576);
  EXPECT_EQ(used.bottom, 464);
  EXPECT_EQ(dest[16 * 640 + 64], 0x1234);
  EXPECT_EQ(dest[463 * 640 + 575], 0x1234);
  // The pixel just left of the picture keeps its old value: this renderer does not clear the
  // border.
  EXPECT_EQ(dest[16 * 640 + 63], 0xFFFF);
}

TEST_F(RendererTest, RendererChoiceFollowsDepthsAndFilterKind)
{
  struct Case
  {
    uint8_t sixteen;
    int depth;
    int kind;
    FullFrameRenderer expected;
  } cases[] = {
      {1, 16, 0, CopyFrame16},       {1, 32, 1, CopyFrame16},           {1, 16, 3, DoubleFrame16Scanlines},
      {1, 16, 8, FilterFrameTvMode}, {1, 16, 11, DoubleFrame16},        {0, 8, 0, CopyFrame8},
      {0, 8, 7, DoubleFrame8},       {0, 16, 3, DoubleFrame8Scanlines}, {1, 12, 2, RenderNothing},
  };
  // The picture's own pixel size decides between the 8-bit and 16-bit functions, even when the
  // display is deeper. A display depth that is not supported, 12 here, selects RenderNothing.
  for (const Case& c : cases)
  {
    g_Settings.RenderSixteenBit = c.sixteen;
    g_FrontEnd.DisplayDepth = c.depth;
    g_FrontEnd.DisplayFilterKind = c.kind;
    SelectFullFrameRenderer();
    EXPECT_EQ(g_CurrentFullFrame, c.expected) << c.depth << " " << c.kind;
  }
}

TEST_F(RendererTest, ScanlinesBlackenEverySecondLine)
{
  std::vector<uint16_t> source(256 * 224, 0x0421);
  // Exactly the doubled size, so there is no margin and the index 512 is the first pixel of the
  // second line.
  std::vector<uint16_t> dest(512 * 448, 0xFFFF);
  RECT used{};
  DoubleFrame16Scanlines(reinterpret_cast<uint8_t*>(source.data()), 512, 256, 224,
                         reinterpret_cast<uint8_t*>(dest.data()), 1024, 512, 448, &used);
  EXPECT_EQ(dest[0], 0x0421);
  EXPECT_EQ(dest[511], 0x0421);
  EXPECT_EQ(dest[512], 0);
  EXPECT_EQ(dest[2 * 512 + 7], 0x0421);
}

TEST_F(RendererTest, AnInterlacedPictureWithAScalerIsCopiedAndRestartsTheFilter)
{
  g_FrontEnd.DisplayFilterKind = 8;
  g_Presentation.InterlacedFrame = 1;
  std::vector<uint16_t> source(512 * 448, 0x7777);
  std::vector<uint16_t> dest(512 * 478, 0);
  SelectFullFrameRenderer();
  RECT used{};
  g_CurrentFullFrame(reinterpret_cast<uint8_t*>(source.data()), 1024, 512, 448,
                     reinterpret_cast<uint8_t*>(dest.data()), 1024, 512, 478, &used);
  // The interlaced picture already measures 512 x 448, so it is copied unscaled and only centred
  // vertically: (478 - 448) / 2 = 15.
  EXPECT_EQ(used.left, 0);
  EXPECT_EQ(used.top, 15);
  EXPECT_EQ(used.bottom, 463);
  EXPECT_EQ(g_Presentation.FilterRestartPending, 1);
  // The next plain picture restarts the front: the destination is cleared.
  g_Presentation.InterlacedFrame = 0;
  std::vector<uint16_t> small(256 * 224, 0x1111);
  std::vector<uint16_t> dest2(640 * 480, 0x5555);
  SelectFullFrameRenderer();
  g_CurrentFullFrame(reinterpret_cast<uint8_t*>(small.data()), 512, 256, 224,
                     reinterpret_cast<uint8_t*>(dest2.data()), 1280, 640, 480, &used);
  EXPECT_EQ(g_Presentation.FilterRestartPending, 0);
  EXPECT_EQ(dest2[0], 0); // cleared by the restart
  EXPECT_EQ(dest2[16 * 640 + 64], 0x1111);
}

TEST_F(RendererTest, SixteenToThirtyTwoKeepsTheFourthByteAndTakesGreenFromBitsSixToTen)
{
  g_FrontEnd.DisplayDepth = 32;
  g_FrontEnd.ChannelShiftRed = 19;
  g_FrontEnd.ChannelShiftBlue = 3;
  uint16_t pixel = 0xFFFF;
  SurfaceView source{reinterpret_cast<uint8_t*>(&pixel), 2, 1, 1};
  // The fourth byte starts with a marker, which shows whether the converter leaves it alone.
  uint8_t out[4] = {0, 0, 0, 0xAB};
  SurfaceView dest{out, 4, 1, 1};
  EXPECT_EQ(FindRectConverter(16, 32, RectShape::PLAIN)(source, dest, RECT{0, 0, 1, 1}, POINT{0, 0}), 1);
  EXPECT_EQ(out[0], 0xF8);
  // Green has six bits in the 565 pixel but only the upper five are used: 31 << 3 = 0xF8. With all
  // six it would be 0xFC.
  EXPECT_EQ(out[1], 0xF8);
  EXPECT_EQ(out[2], 0xF8);
  EXPECT_EQ(out[3], 0xAB);
}

TEST_F(RendererTest, TheDoubleShapeFallsBackForHiResAndInterlacedPictures)
{
  struct Case
  {
    uint8_t hires, interlaced;
    int width, height;
  } cases[] = {{0, 0, 512, 448}, {1, 0, 512, 448}, {0, 1, 512, 448}, {1, 1, 512, 448}};
  for (const Case& c : cases)
  {
    g_Presentation.HiResFrame = c.hires;
    g_Presentation.InterlacedFrame = c.interlaced;
    // The source is already 512 wide in hi-res and already 448 high when interlaced, so only the
    // remaining direction may be doubled, and with both flags set neither is.
    int sw = c.hires ? 512 : 256, sh = c.interlaced ? 448 : 224;
    std::vector<uint16_t> source(static_cast<size_t>(sw) * sh, 0x2222);
    std::vector<uint16_t> dest(512 * 478, 0);
    SurfaceView s{reinterpret_cast<uint8_t*>(source.data()), sw * 2, static_cast<uint32_t>(sw),
                  static_cast<uint32_t>(sh)};
    SurfaceView d{reinterpret_cast<uint8_t*>(dest.data()), 1024, 512, 478};
    FindRectConverter(16, 16, RectShape::DOUBLE)(s, d, RECT{0, 0, sw, sh}, POINT{0, 0});
    // Every variant fills exactly 512 x 448.
    EXPECT_EQ(dest[447 * 512 + 511], 0x2222) << int(c.hires) << int(c.interlaced);
    // The first line below the picture must still hold the zero it was filled with.
    EXPECT_EQ(dest[448 * 512], 0);
  }
}

TEST_F(RendererTest, SelectorsAndTheDepthConverter)
{
  g_FrontEnd.DisplayFilterKind = 1;
  g_Presentation.InterlacedFrame = 1;
  g_Presentation.FilterRestartPending = 0;
  SelectRectangleConverter();
  EXPECT_EQ(g_CurrentRectConverter, RenderNothingRect);
  // Choosing the empty converter also asks for a filter restart, so the next filtered picture does
  // not build on an outdated destination.
  EXPECT_EQ(g_Presentation.FilterRestartPending, 1);
  g_FrontEnd.DisplayDepth = 16;
  uint16_t pixel = 1;
  SurfaceView view{reinterpret_cast<uint8_t*>(&pixel), 2, 1, 1};
  // The display has the picture's own depth, so there is nothing to convert and the result is 0.
  EXPECT_EQ(ConvertRectByDepth(view, view, RECT{0, 0, 1, 1}, POINT{0, 0}), 0);
  EXPECT_EQ(GetLowestSetBit(0), 0);
  // 0x07E0 covers bits 5 to 10, so the shift for that mask is 5. An empty mask gives 0 as well.
  EXPECT_EQ(GetLowestSetBit(0x07E0), 5);
  EXPECT_EQ(GetLowestSetBit(0x80000000u), 31);
}

TEST_F(RendererTest, EightBitPalettesRampWithBrightness)
{
  g_Settings.RenderSixteenBit = 0;
  g_Ppu.Palette[1] = 31; // full red
  g_Ppu.Brightness = 15;
  g_FrontEnd.ChannelShiftRed = 11;
  g_FrontEnd.ChannelShiftGreen = 6;
  g_FrontEnd.ChannelShiftBlue = 0;
  uint8_t index = 1;
  SurfaceView source{&index, 1, 1, 1};
  uint16_t out16 = 0;
  SurfaceView d16{reinterpret_cast<uint8_t*>(&out16), 2, 1, 1};
  FindRectConverter(8, 16, RectShape::PLAIN)(source, d16, RECT{0, 0, 1, 1}, POINT{0, 0});
  // Red starts at bit 11, so the shift isolates it. Full red at full brightness is 29 of 31 here
  // and 217 of 255 in the 24-bit case below.
  EXPECT_EQ(out16 >> 11, 29);
  uint8_t out24[3] = {};
  SurfaceView d24{out24, 3, 1, 1};
  FindRectConverter(8, 24, RectShape::PLAIN)(source, d24, RECT{0, 0, 1, 1}, POINT{0, 0});
  EXPECT_EQ(out24[2], 217); // blue first: red is the third byte
  // Only the brightness changes between the two calls, so the converter has to take the new value
  // into account and not reuse the earlier colours.
  g_Ppu.Brightness = 0;
  FindRectConverter(8, 24, RectShape::PLAIN)(source, d24, RECT{0, 0, 1, 1}, POINT{0, 0});
  EXPECT_EQ(out24[2], 0);
}

} // namespace
