#include <gtest/gtest.h>
#include <string>

#include "common/host.h"
#include "platform/app.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/presentation.h"

using namespace plat;

namespace
{

using DisplayTest = FrontEndTest;

// The back-drop fixture's colour: red 31, green 16, blue 4.
bool IsBackdrop(uint32_t xrgb)
{
  return ((xrgb >> 19) & 31) == 31 && ((xrgb >> 11) & 31) == 16 && ((xrgb >> 3) & 31) == 4;
}

struct Shown
{
  HeadlessFrame frame;
  bool fullscreen = false;
  int depth = 0;
  uint8_t direct = 0;
  RECT client{};
};

std::function<bool()> Capture(Shown* shown)
{
  return Do(
      [shown]
      {
        shown->frame = HeadlessPresentedFrame();
        shown->fullscreen = HeadlessFullscreen();
        shown->depth = g_FrontEnd.DisplayDepth;
        shown->direct = g_Presentation.DirectRendering;
        GetClientRect(MainWindowHandle(), &shown->client);
      });
}

TEST_F(DisplayTest, TheWindowShowsThePictureCentredInTheClientArea)
{
  Shown shown;
  Run({FixturePath("backdrop.sfc")}, {WaitFrames(10), Capture(&shown)});
  ASSERT_EQ(shown.frame.width, 256);
  ASSERT_EQ(shown.frame.height, 239);
  EXPECT_EQ(shown.depth, 32);
  EXPECT_EQ(shown.direct, 0); // a 32-bit desktop needs the depth conversion
  EXPECT_EQ(shown.frame.xrgb[6 * 256], 0u);
  EXPECT_TRUE(IsBackdrop(shown.frame.xrgb[7 * 256]));
  EXPECT_TRUE(IsBackdrop(shown.frame.xrgb[230 * 256 + 255]));
  EXPECT_EQ(shown.frame.xrgb[231 * 256], 0u);
}

// The windowed picture lives in a screen-wide surface: when the window
// manager moves the window, the client area at its new place is cleared
// before the picture is shown there again, so the border around the centred
// picture never shows pieces of the picture drawn at the old place.
TEST_F(DisplayTest, AMovedWindowShowsABlackBorderAroundThePicture)
{
  WriteText(Ini(), "[gui]\nWindowRectLeft=100\nWindowRectTop=100\nWindowRectRight=700\nWindowRectBottom=622\n"
                   "[option]\nRevID=69\n");
  Shown shown;
  Run({FixturePath("backdrop.sfc")},
      {WaitFrames(10), Do([] { HostWindowMoved(100, 160); }), WaitFrames(10), Capture(&shown)});
  ASSERT_EQ(shown.frame.width, 600);
  ASSERT_EQ(shown.frame.height, 500);
  int top = (500 - 224) / 2, left = (600 - 256) / 2;
  EXPECT_TRUE(IsBackdrop(shown.frame.xrgb[static_cast<size_t>(top) * 600 + left]));
  size_t lit = 0;
  for (int y = 0; y < 500; y++)
    for (int x = 0; x < 600; x++)
    {
      bool picture = y >= top && y < top + 224 && x >= left && x < left + 256;
      lit += !picture && shown.frame.xrgb[static_cast<size_t>(y) * 600 + x] != 0;
    }
  EXPECT_EQ(lit, 0u);
}

TEST_F(DisplayTest, DoubledAndScanlinePicturesFillTheLargerWindow)
{
  // The second line of each pair: the back-drop, black, or (TV mode) the
  // back-drop dimmed to seven eighths in the 565 layout: red 31 -> 25,
  // green 32 of 63 -> 28 (shown as 14 of 31), blue 4 -> 3.
  auto dimmed = [](uint32_t xrgb)
  { return ((xrgb >> 19) & 31) == 25 && ((xrgb >> 11) & 31) == 14 && ((xrgb >> 3) & 31) == 3; };
  enum Second
  {
    SAME,
    BLACK,
    DIMMED
  };
  struct Case
  {
    int filter;
    Second second;
  } cases[] = {{2, SAME}, {3, BLACK}, {8, DIMMED}};
  for (const Case& c : cases)
  {
    WriteText(Ini(),
              "[graphics]\nDoubleRendering=1\nDoubleRenderingModes16=" + std::to_string(c.filter) +
                  "\n[gui]\nWindowRectLeft=0\nWindowRectTop=0\nWindowRectRight=512\nWindowRectBottom=500\n"
                  "[option]\nRevID=69\n");
    Shown shown;
    Run({FixturePath("backdrop.sfc")}, {WaitFrames(10), Capture(&shown)});
    ASSERT_EQ(shown.frame.width, 512) << c.filter;
    ASSERT_EQ(shown.frame.height, 478) << c.filter;
    int top = (478 - 448) / 2;
    EXPECT_TRUE(IsBackdrop(shown.frame.xrgb[static_cast<size_t>(top) * 512])) << c.filter;
    uint32_t second = shown.frame.xrgb[static_cast<size_t>(top + 1) * 512 + 300];
    EXPECT_EQ(IsBackdrop(second), c.second == SAME) << c.filter;
    EXPECT_EQ(second == 0, c.second == BLACK) << c.filter;
    EXPECT_EQ(dimmed(second), c.second == DIMMED) << c.filter;
    EXPECT_EQ(shown.frame.xrgb[static_cast<size_t>(top - 1) * 512], 0u) << c.filter;
  }
}

TEST_F(DisplayTest, ASixteenBitDesktopLetsTheCoreDrawIntoTheSurface)
{
  // The desktop format is set before the program starts.
  Shown shown;
  StartHeadless();
  SetDesktopFormat(16, 0xF800, 0x07E0, 0x001F);
  SetProgramArguments({folder + "/velmor.exe", FixturePath("backdrop.sfc")});
  AddScriptStep(WaitFrames(10));
  AddScriptStep(Capture(&shown));
  WinMain(GetModuleHandleA(nullptr), nullptr, "", 1);
  EXPECT_EQ(shown.depth, 16);
  EXPECT_EQ(shown.direct, 1);
  ASSERT_EQ(shown.frame.height, 239);
  EXPECT_TRUE(IsBackdrop(shown.frame.xrgb[120 * 256 + 128]));
}

TEST_F(DisplayTest, FullScreenUsesAVirtualModeScaledByTheHost)
{
  WriteText(Ini(), "[graphics]\nFullscreen=1\n[option]\nRevID=69\n");
  Shown shown;
  Run({FixturePath("backdrop.sfc")}, {WaitFrames(10), Capture(&shown)});
  EXPECT_TRUE(shown.fullscreen);
  EXPECT_EQ(shown.client.right, 320); // mode 5: 320x240, 16-bit
  EXPECT_EQ(shown.client.bottom, 240);
  ASSERT_EQ(shown.frame.width, 320);
  ASSERT_EQ(shown.frame.height, 240);
  EXPECT_TRUE(IsBackdrop(shown.frame.xrgb[120 * 320 + 160]));
  EXPECT_EQ(shown.frame.xrgb[0], 0u); // the border around the 256x224 picture
  // The window comes back at exit: the INI keeps the wish for full screen.
  EXPECT_NE(ReadText(Ini()).find("\nFullscreen=1\n"), std::string::npos);
}

TEST_F(DisplayTest, AnEightBitDesktopShowsCartridgesInFullScreen)
{
  Shown shown;
  StartHeadless();
  SetDesktopFormat(8, 0, 0, 0);
  SetProgramArguments({folder + "/velmor.exe", FixturePath("backdrop.sfc")});
  AddScriptStep(WaitFrames(10));
  AddScriptStep(Capture(&shown));
  WinMain(GetModuleHandleA(nullptr), nullptr, "", 1);
  EXPECT_TRUE(shown.fullscreen);
  ASSERT_EQ(shown.frame.width, 320);
  // A 16-bit picture on an 8-bit display goes through the colour cube.
  uint32_t centre = shown.frame.xrgb[120 * 320 + 160];
  EXPECT_GT((centre >> 16) & 0xFF, 0xC0u);
  EXPECT_LT(centre & 0xFF, 0x40u);
}

TEST_F(DisplayTest, ALostSurfaceIsRestoredFiveTimesAndTheSixthLossFailsTheFrame)
{
  bool six = true, five = false, busy = false;
  Run({FixturePath("backdrop.sfc")}, {WaitFrames(5), Do(
                                                         [&]
                                                         {
                                                           InjectSurfaceLost(6);
                                                           six = PresentFrame(256, 224, true);
                                                           InjectSurfaceLost(5);
                                                           five = PresentFrame(256, 224, true);
                                                           InjectStillDrawing(40);
                                                           busy = PresentFrame(256, 224, true);
                                                           InjectSurfaceLost(0);
                                                           InjectStillDrawing(0);
                                                         })});
  EXPECT_FALSE(six);
  EXPECT_TRUE(five);
  EXPECT_TRUE(busy);
}

} // namespace
