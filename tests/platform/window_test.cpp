#include <gtest/gtest.h>
#include <vector>

#include "platform/headless.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "resources/resources.h"

using namespace plat;

namespace
{

bool KeyIsDownForTest(int vk)
{
  return GetKeyState(vk) < 0;
}

std::vector<UINT> g_seen;

LRESULT Record(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
  g_seen.push_back(m);
  return DefWindowProcA(w, m, wp, lp);
}

class WindowModel : public ::testing::Test
{
protected:
  void SetUp() override
  {
    HeadlessConfig config;
    config.menu_bar_height = 20;
    StartHeadless(config);
    SetModuleResources(&ProgramResources());
    WNDCLASSA c{};
    c.lpfnWndProc = Record;
    c.lpszClassName = "test";
    RegisterClassA(&c);
    g_seen.clear();
    window = CreateWindowExA(0, "test", "title", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 256, 259, nullptr,
                             nullptr, nullptr, nullptr);
  }
  void TearDown() override { StopHeadless(); }
  HWND window = nullptr;
};

TEST_F(WindowModel, CreationSendsCreateAndLeavesTheClientToPaint)
{
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CREATE}));
  EXPECT_EQ(HeadlessTitle(), "title");
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
}

TEST_F(WindowModel, PostedComeBeforeInputBeforePaintBeforeTimers)
{
  SetTimer(window, 7, 10, nullptr);
  AdvanceTime(20);
  HostVirtualKey('A', true, false);
  PostMessageA(window, WM_COMMAND, 1, 0);
  std::vector<UINT> order;
  MSG msg;
  for (int i = 0; i < 4 && GetMessageA(&msg, nullptr, 0, 0); i++)
  {
    order.push_back(msg.message);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_COMMAND, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
  // WM_PAINT stops once the default procedure validated the client.
  PostQuitMessage(3);
  ASSERT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
  KillTimer(window, 7);
}

TEST_F(WindowModel, TheMenuBarTakesItsHeightFromTheClientAndSendsSize)
{
  RECT outer{0, 0, 256, 239};
  AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(outer.bottom - outer.top, 259);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.bottom, 259);
  g_seen.clear();
  HMENU menu = LoadMenuA(nullptr, 105);
  ASSERT_TRUE(SetMenu(window, menu));
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_SIZE}));
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 256);
  EXPECT_EQ(client.bottom, 239);
  EXPECT_TRUE(HeadlessMenuBarShown());
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 70);
  RECT w;
  GetWindowRect(window, &w);
  EXPECT_EQ(w.bottom - w.top, 259); // the outer size stays
  SetMenu(window, nullptr);
  GetClientRect(window, &client);
  EXPECT_EQ(client.bottom, 259);
  DestroyMenu(menu);
}

TEST_F(WindowModel, SharedPopupsShowMarksThroughEveryParentAndDieSafely)
{
  HMENU volume = LoadMenuA(nullptr, 116);
  HMENU system = GetSystemMenu(window, FALSE);
  ASSERT_TRUE(InsertMenuA(system, 0, MF_BYPOSITION | MF_POPUP | MF_STRING,
                          reinterpret_cast<uintptr_t>(GetSubMenu(volume, 0)), "&Volume Level"));
  CheckMenuRadioItem(volume, 40013, 40017, 40015, MF_BYCOMMAND);
  const MenuItem* through_system = FindMenuItem(system, 40015);
  ASSERT_NE(through_system, nullptr);
  EXPECT_TRUE(through_system->checked);
  EXPECT_FALSE(FindMenuItem(system, 40013)->checked);
  EXPECT_EQ(CheckMenuItem(volume, 99999, MF_CHECKED), 0xFFFFFFFFu);
  EXPECT_TRUE(DestroyMenu(volume));
  EXPECT_FALSE(DestroyMenu(volume)); // a second destroy is harmless
  EXPECT_EQ(FindMenuItem(system, 40015), nullptr);
  EXPECT_EQ(GetSubMenu(system, 0), nullptr);
}

TEST_F(WindowModel, DropsArriveAsOneHandleOfPathsOnlyWhileAccepted)
{
  HostDropped({"/a.sfc", "/b.sfc"});
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message == WM_DROPFILES);
  DragAcceptFiles(window, TRUE);
  EXPECT_TRUE(HeadlessDropsAccepted());
  HostDropped({"/games/first.sfc", "/games/second.sfc", "/games/third.sfc"});
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  ASSERT_EQ(msg.message, WM_DROPFILES);
  HDROP drop = reinterpret_cast<HDROP>(msg.wParam);
  char path[8];
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 3u);
  EXPECT_EQ(DragQueryFileA(drop, 0, path, sizeof(path)), 7u);
  EXPECT_STREQ(path, "/games/");
  DragFinish(drop);
  EXPECT_EQ(DragQueryFileA(drop, 0, path, sizeof(path)), 0u);
}

TEST_F(WindowModel, TheKeyboardReachesTheMenuBarAndAltF4Closes)
{
  HMENU menu = LoadMenuA(nullptr, 105);
  SetMenu(window, menu);
  auto pump = []
  {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageA(&msg);
  };
  struct Step
  {
    int vk;
    bool down;
  };
  struct Case
  {
    std::vector<Step> keys;
    int activations;
  } cases[] = {
      {{{VK_F10, true}, {VK_F10, false}}, 1},
      {{{VK_MENU, true}, {VK_MENU, false}}, 1},
      {{{VK_MENU, true}, {'X', true}, {'X', false}, {VK_MENU, false}}, 0}, // Alt+X is not Alt alone
      {{{VK_MENU, true}, {VK_MENU, true}, {VK_MENU, false}}, 1},           // auto-repeat of Alt
  };
  for (const Case& c : cases)
  {
    int before = HeadlessMenuActivations();
    for (const Step& k : c.keys)
      HostVirtualKey(k.vk, k.down, k.vk != VK_MENU && KeyIsDownForTest(VK_MENU));
    pump();
    EXPECT_EQ(HeadlessMenuActivations() - before, c.activations);
  }
  HostVirtualKey(VK_MENU, true, false);
  HostVirtualKey(VK_F4, true, true);
  pump();
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowModel, TheVirtualCursorIgnoresTheWarpsEchoAndCountsFromTheTarget)
{
  HostMouseMoved(10, 10);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_MOUSEMOVE)
  {
  }
  EXPECT_EQ(PointParamX(msg.lParam), 10);
  POINT screen{128, 120};
  ClientToScreen(window, &screen);
  SetCursorPos(screen.x, screen.y);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_MOUSEMOVE);
  EXPECT_EQ(PointParamX(msg.lParam), 128);
  HostMouseMoved(128, 120); // the warp's echo: nothing
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message == WM_MOUSEMOVE);
  HostMouseMoved(131, 118);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(PointParamX(msg.lParam), 131);
  EXPECT_EQ(PointParamY(msg.lParam), 118);
}

} // namespace

namespace
{

// In full screen the pointer is read through the letterbox (area to mode)
// and warped through its inverse: every mode pixel a warp aims at reads back
// as that pixel, so re-centring the emulated mouse adds no motion of its own.
TEST(FullscreenPointerTest, AWarpLandsOnTheModePixelItAimsAt)
{
  struct Case
  {
    int area_w, area_h, mode_w, mode_h;
  } cases[] = {{1024, 768, 320, 240}, {1920, 1080, 640, 480}, {1024, 768, 256, 224}, {1920, 1200, 512, 448}};
  for (const Case& c : cases)
  {
    size_t wrong = 0;
    for (int y = 0; y < c.mode_h; y++)
      for (int x = 0; x < c.mode_w; x++)
      {
        POINT area = FullscreenModeToArea({x, y}, c.area_w, c.area_h, c.mode_w, c.mode_h);
        POINT back = AreaToFullscreenMode(area.x, area.y, c.area_w, c.area_h, c.mode_w, c.mode_h);
        wrong += back.x != x || back.y != y;
      }
    EXPECT_EQ(wrong, 0u) << c.mode_w << "x" << c.mode_h << " on " << c.area_w << "x" << c.area_h;
  }
  // 640x480 on 1920x1080: scale 2.25, bars of 240 pixels left and right.
  POINT centre = FullscreenModeToArea({320, 240}, 1920, 1080, 640, 480);
  EXPECT_EQ(centre.x, 240 + 721);
  EXPECT_EQ(centre.y, 541);
  POINT bar = AreaToFullscreenMode(100, 0, 1920, 1080, 640, 480);
  EXPECT_LT(bar.x, 0);
}

} // namespace
