/*
 * Checks keyboard input in three steps: turning host keys into virtual keys, keeping their down
 * and toggled state, and matching them against an accelerator table. Key state is global and
 * outlives a test, so keys pressed here are let go again before the test ends.
 */
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "resources/resources.h"

using namespace plat;

namespace
{

TEST(KeyMappingTest, HostKeysBecomeTheVirtualKeysTheIniStores)
{
  // hardware code = evdev code + 8; keysyms as X defines them.
  struct Case
  {
    // Both values matter. Keycode 90 is keypad 0 or Insert depending on the keysym, while keycode
    // 10 gives '1' even where the layout types '&'. Letters come out in upper case, and an unknown
    // key gives 0.
    unsigned keycode;
    unsigned keyval;
    int vk;
  } cases[] = {
      {113, 0xFF51, VK_LEFT},   {111, 0xFF52, VK_UP},
      {114, 0xFF53, VK_RIGHT},  {116, 0xFF54, VK_DOWN},
      {36, 0xFF0D, VK_RETURN},  {65, 0x20, VK_SPACE},
      {40, 'd', 'D'},           {54, 'C', 'C'},
      {9, 0xFF1B, VK_ESCAPE},   {23, 0xFF09, VK_TAB},
      {22, 0xFF08, VK_BACK},    {127, 0xFF13, VK_PAUSE},
      {67, 0xFFBE, VK_F1},      {76, 0xFFC7, VK_F10},
      {95, 0xFFC8, VK_F11},     {96, 0xFFC9, VK_F12},
      {10, '&', '1'},           {19, 0xE0, '0'},
      {50, 0xFFE1, VK_SHIFT},   {62, 0xFFE2, VK_SHIFT},
      {37, 0xFFE3, VK_CONTROL}, {64, 0xFFE9, VK_MENU},
      {108, 0xFE03, VK_MENU},   {90, 0xFFB0, 0x60},
      {90, 0xFF9E, VK_INSERT},  {84, 0xFF9D, VK_CLEAR},
      {104, 0xFF8D, VK_RETURN}, {47, ';', 186},
      {94, '<', 226},           {97, 0xFF2A + 0, 243},
      {132, 0xA5, 220},         {78, 0xFF14, VK_SCROLL},
      {77, 0xFF7F, VK_NUMLOCK}, {107, 0xFF61, VK_SNAPSHOT},
      {200, 0x1234, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyFromHostKey(c.keycode, c.keyval), c.vk) << c.keycode << " " << c.keyval;
}

TEST(KeyStateTest, DownKeysReadNegativeWithBitSevenAndTogglesInBitZero)
{
  ReleaseAllKeys();
  SetKeyToggled(VK_CAPITAL, false);
  EXPECT_EQ(GetKeyState('A'), 0);
  SetKeyDown('A', true);
  // The result is a signed 16-bit value, so a set top bit makes it negative.
  EXPECT_LT(GetKeyState('A'), 0);
  EXPECT_EQ(GetKeyState('A') & 0x80, 0x80);
  SetKeyToggled(VK_CAPITAL, true);
  // Exactly 1: toggled on but not held down.
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  ReleaseAllKeys();
  EXPECT_EQ(GetKeyState('A'), 0);
  // Codes beyond the 256 virtual keys read as up.
  EXPECT_EQ(GetKeyState(300), 0);
}

// Keeps the messages a window receives. The members are static because a window procedure is a
// plain function with no object.
struct Recorder
{
  static std::vector<MSG> seen;
  static LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
  {
    seen.push_back({w, m, wp, lp, 0, {0, 0}});
    return DefWindowProcA(w, m, wp, lp);
  }
};
std::vector<MSG> Recorder::seen;

HWND MakeWindow()
{
  WNDCLASSA c{};
  c.lpfnWndProc = Recorder::Proc;
  c.lpszClassName = "test";
  RegisterClassA(&c);
  return CreateWindowExA(0, "test", "t", 0, 0, 0, 300, 262, nullptr, nullptr, nullptr, nullptr);
}

TEST(AcceleratorTest, MatchOnlyWhileNoModifierIsHeld)
{
  StartHeadless();
  // The table is looked up in these resources, so they must be set before it is loaded.
  SetModuleResources(&ProgramResources());
  HWND w = MakeWindow();
  HACCEL table = LoadAcceleratorsA(nullptr, 106);
  ASSERT_NE(table, nullptr);
  // Drops the messages sent while the window was created, so that the last one seen comes from the
  // accelerator.
  Recorder::seen.clear();
  MSG tab{w, WM_KEYDOWN, VK_TAB, 1, 0, {0, 0}};
  EXPECT_TRUE(TranslateAcceleratorA(w, table, &tab));
  ASSERT_FALSE(Recorder::seen.empty());
  EXPECT_EQ(Recorder::seen.back().message, WM_COMMAND);
  // The whole value is compared, so it holds the command number and nothing in its high word.
  EXPECT_EQ(Recorder::seen.back().wParam, 40076u);
  // A repeat works again; a key-up or a held Ctrl does not.
  EXPECT_TRUE(TranslateAcceleratorA(w, table, &tab));
  MSG up{w, WM_KEYUP, VK_TAB, 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateAcceleratorA(w, table, &up));
  SetKeyDown(VK_CONTROL, true);
  EXPECT_FALSE(TranslateAcceleratorA(w, table, &tab));
  // Released before the next check, so that 'Q' fails for not being in the table and not for the
  // held key.
  SetKeyDown(VK_CONTROL, false);
  MSG other{w, WM_KEYDOWN, 'Q', 1, 0, {0, 0}};
  EXPECT_FALSE(TranslateAcceleratorA(w, table, &other));
  StopHeadless();
}

} // namespace
