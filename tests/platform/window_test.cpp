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
// Ctrl as each WM_KEYDOWN's handler read it, and the WM_ACTIVATE states.
std::vector<bool> g_ctrl_at_keydown;
std::vector<WPARAM> g_activations;

LRESULT Record(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
  g_seen.push_back(m);
  if (m == WM_KEYDOWN)
    g_ctrl_at_keydown.push_back(GetKeyState(VK_CONTROL) < 0);
  if (m == WM_ACTIVATE)
    g_activations.push_back(wp);
  return DefWindowProcA(w, m, wp, lp);
}

void PumpAll()
{
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageA(&msg);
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
    g_ctrl_at_keydown.clear();
    g_activations.clear();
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

// A chord pressed and released before the program takes its messages (a
// busy frame, or a script's key presses) still reaches each handler with the
// modifiers as they were when its key went down: GetKeyState follows the
// messages taken, not the host's events.
TEST_F(WindowModel, KeyHandlersReadTheModifiersOfTheirOwnKey)
{
  struct Case
  {
    const char* name;
    std::vector<std::pair<int, bool>> keys;
    std::vector<bool> ctrl_at_keydowns;
  } cases[] = {
      {"Ctrl+C", {{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}}, {true, true}},
      {"C then Ctrl", {{'C', true}, {'C', false}, {VK_CONTROL, true}, {VK_CONTROL, false}}, {false, true}},
      {"Ctrl released before C",
       {{VK_CONTROL, true}, {VK_CONTROL, false}, {'C', true}, {'C', false}},
       {true, false}},
  };
  for (const Case& c : cases)
  {
    g_ctrl_at_keydown.clear();
    for (auto [vk, down] : c.keys)
      HostVirtualKey(vk, down, false);
    EXPECT_FALSE(KeyIsDownForTest(VK_CONTROL)) << c.name << ": nothing taken yet";
    PumpAll();
    // Ctrl's own keydown sees Ctrl down, as on Win32.
    EXPECT_EQ(g_ctrl_at_keydown, c.ctrl_at_keydowns) << c.name;
    EXPECT_FALSE(KeyIsDownForTest(VK_CONTROL)) << c.name;
    EXPECT_FALSE(KeyIsDownForTest('C')) << c.name;
  }
  // Alt+F4 typed in one go closes the window.
  for (auto [vk, down] : {std::pair{VK_MENU, true}, {VK_F4, true}, {VK_F4, false}, {VK_MENU, false}})
    HostVirtualKey(vk, down, vk != VK_MENU && down);
  PumpAll();
  EXPECT_FALSE(IsWindow(window));
}

// Keys that go up where the main window never hears it read up afterwards:
// released in a modal dialog, dropped with the owner's input while the modal
// ran, or queued when the keyboard was lost.
TEST_F(WindowModel, KeysReleasedInADialogOrLostWithTheKeyboardReadUp)
{
  SetTimer(window, 9, 50, nullptr); // the modal loop waits for it
  HostVirtualKey(VK_CONTROL, true, false);
  PumpAll();
  ASSERT_TRUE(KeyIsDownForTest(VK_CONTROL));
  BeginModalLoop();
  HostModalKeyReleased(VK_CONTROL);
  EndModalLoop();
  EXPECT_FALSE(KeyIsDownForTest(VK_CONTROL)) << "released in the dialog";

  HostVirtualKey(VK_SHIFT, true, false);
  BeginModalLoop();
  PumpModal(); // the owner's input is dropped, its keys still count
  EXPECT_TRUE(KeyIsDownForTest(VK_SHIFT)) << "pressed while the modal ran";
  HostModalKeyReleased(VK_SHIFT);
  EndModalLoop();
  EXPECT_FALSE(KeyIsDownForTest(VK_SHIFT));

  HostVirtualKey('D', true, false);
  HostActivated(false);
  PumpAll();
  EXPECT_FALSE(KeyIsDownForTest('D')) << "queued before the focus went";
  // The repeat bit comes from the keys as the host reported them.
  HostVirtualKey('D', true, false);
  HostVirtualKey('D', true, false);
  MSG first{}, second{};
  ASSERT_TRUE(PeekMessageA(&first, nullptr, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&second, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(first.lParam & (1 << 30), 0);
  EXPECT_NE(second.lParam & (1 << 30), 0);
}

// The main window is inactive while a modal dialog runs, whatever the host
// reports meanwhile, and hears it is active again when the outermost modal
// ends with the host's window active; focus changes between the program's
// own windows never reach it.
TEST_F(WindowModel, AModalDialogDeactivatesTheMainWindowUntilItEnds)
{
  SetTimer(window, 9, 50, nullptr); // the modal loop waits for it
  HostActivated(true);
  PumpAll();
  ASSERT_EQ(g_activations, (std::vector<WPARAM>{WA_ACTIVE}));
  g_activations.clear();
  BeginModalLoop();
  PumpAll();
  EXPECT_EQ(g_activations, (std::vector<WPARAM>{WA_INACTIVE}));
  HostActivated(false); // the dialog took the focus
  BeginModalLoop();     // a message box over the dialog
  HostActivated(true);
  EndModalLoop();
  PumpModal();
  EXPECT_EQ(g_activations, (std::vector<WPARAM>{WA_INACTIVE}));
  EndModalLoop();
  PumpAll();
  EXPECT_EQ(g_activations, (std::vector<WPARAM>{WA_INACTIVE, WA_ACTIVE}));
  HostActivated(true); // the window manager's own report comes later
  PumpAll();
  EXPECT_EQ(g_activations.size(), 2u);

  // The focus went elsewhere when the dialog closed: the window stays
  // inactive until it comes back.
  g_activations.clear();
  SetHeadlessActive(false);
  MessageBoxA(window, "text", "caption", MB_OK);
  PumpAll();
  EXPECT_EQ(g_activations, (std::vector<WPARAM>{WA_INACTIVE}));
  SetHeadlessActive(true);
  HostActivated(true);
  PumpAll();
  EXPECT_EQ(g_activations, (std::vector<WPARAM>{WA_INACTIVE, WA_ACTIVE}));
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
