#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "resources/control_ids.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "tests/win/settings/sheet_driver.h"
#include "win/input.h"
#include "win/settings/controllerpage.h"

// The Controller page: the text of every control code, the keys a capture
// box refuses, capture with its swap on a clash (pad buttons of every pad
// and the function slots), Enter and joystick controls captured like keys,
// and the pad of a running game reading the key just captured.

using namespace plat;

namespace
{

constexpr int PAGE = 2;

TEST(ControllerPageTest, EveryControlCodeHasItsText)
{
  struct Case
  {
    JoypadKeyCode code;
    const char* text;
  } cases[] = {
      {0, "None"},       {8, "Bs"},        {9, "Tab"},       {12, "Delete"},   {13, "Enter"},
      {16, "Shift"},     {17, "CTRL"},     {18, "Alt"},      {19, "Pause"},    {20, "C-Lock"},
      {27, "ESC"},       {32, "Space"},    {33, "PgUp"},     {34, "PgDn"},     {35, "End"},
      {36, "Home"},      {37, "Left"},     {38, "Up"},       {39, "Right"},    {40, "Down"},
      {41, "Select"},    {42, "Print"},    {43, "Exec"},     {44, "Snap"},     {45, "Insert"},
      {46, "Delete"},    {47, "Help"},     {48, "0"},        {57, "9"},        {65, "A"},
      {90, "Z"},         {91, "LWin"},     {92, "RWin"},     {93, "AppKey"},   {96, "N-0"},
      {105, "N-9"},      {106, "*"},       {107, "+"},       {108, "\\"},      {109, "-"},
      {110, "."},        {111, "/"},       {112, "112"},     {121, "F10"},     {122, "F11"},
      {123, "F12"},      {144, "N-Lock"},  {145, "S-Lock"},  {186, "186"},     {255, "255"},
      {0x8000, "J0L"},   {0x8001, "J0R"},  {0x8002, "J0U"},  {0x8003, "J0D"},  {0x8004, "J0PL"},
      {0x8005, "J0PR"},  {0x8006, "J0PU"}, {0x8007, "J0PD"}, {0x8008, "J0B0"}, {0x8109, "J1B1"},
      {0x8F28, "JFB32"}, {0x8029, "J0ZU"}, {0x802A, "J0ZD"}, {0x802B, "J0RU"}, {0x802C, "J0RD"},
      {0x802D, "J0UU"},  {0x802E, "J0UD"}, {0x802F, "J0VU"}, {0x8030, "J0VD"}, {0x8A31, "JA49"},
      {0x80FF, "J0255"}, {0x8C00, "JCL"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ControlCodeText(c.code), c.text) << c.code;
}

TEST(ControllerPageTest, TheKeysABoxRefuses)
{
  std::vector<JoypadKeyCode> refused;
  for (JoypadKeyCode code = 0; code < 256; code++)
  {
    if (IsUncapturableKey(code))
      refused.push_back(code);
  }
  EXPECT_EQ(refused, (std::vector<JoypadKeyCode>{9,   16,  17,  18,  20,  27,  91,  92,  93,  112,
                                                 113, 114, 115, 116, 117, 118, 119, 120, 122, 123}));
  EXPECT_FALSE(IsUncapturableKey(121)) << "F10 can be captured";
  EXPECT_FALSE(IsUncapturableKey(0x8000));
}

class ControllerSheetTest : public FrontEndTest
{
protected:
  // The settings: slot 3 holds Q (81) for "Vmx Key 3" (function 18).
  void RunSheet(std::vector<std::function<bool()>> inside, const std::vector<std::string>& args = {})
  {
    WriteText(Ini(), "[ControllerOption]\nJoyKeyMappedFunctionCode3=1179729\n[option]\nRevID=69\n");
    std::vector<std::function<bool()>> steps = {WaitMs(10), Do([] { SendCommand(40005); })};
    steps.insert(steps.end(), inside.begin(), inside.end());
    Run(args, steps);
  }
};

// Offering a code to the box with the focus: what each box then holds and
// shows, where the focus goes, and what the place that held the code
// already got in exchange.  The factory keys of pad 1 are D for A, C for B
// and Z for R; pad 2 has the first joystick.
TEST_F(ControllerSheetTest, ACapturedKeySwapsWithThePlaceThatHeldIt)
{
  auto pad1 = [](JoypadKeySlot key) { return [key] { return g_ControllerCopy.Pads[0].Keys[key]; }; };
  struct Case
  {
    const char* name;
    int box;
    std::function<JoypadKeyCode()> field; // the box's field
    JoypadKeyCode code;
    JoypadKeyCode stored; // in the field afterwards
    const char* shown;
    int focus; // afterwards
    std::function<bool()> other;
    int other_box; // the swapped place's box on this page, 0 for none
    const char* other_shown;
  } cases[] = {
      {"Up arrow into UP", IDC_KEY_UP, pad1(KEY_UP), 38, 38, "Up", IDC_KEY_DOWN, [] { return true; }, 0, ""},
      {"Delete erases", IDC_KEY_A, pad1(KEY_A), 46, 0, "None", IDC_KEY_B, [] { return true; }, 0, ""},
      {"Tab refused", IDC_KEY_A, pad1(KEY_A), 9, 'D', "D", IDC_KEY_A, [] { return true; }, 0, ""},
      {"Esc refused", IDC_KEY_A, pad1(KEY_A), 27, 'D', "D", IDC_KEY_A, [] { return true; }, 0, ""},
      {"Ctrl refused", IDC_KEY_A, pad1(KEY_A), 17, 'D', "D", IDC_KEY_A, [] { return true; }, 0, ""},
      {"F5 refused", IDC_KEY_A, pad1(KEY_A), 116, 'D', "D", IDC_KEY_A, [] { return true; }, 0, ""},
      {"F10 taken", IDC_KEY_A, pad1(KEY_A), 121, 121, "F10", IDC_KEY_B, [] { return true; }, 0, ""},
      {"R's key into A", IDC_KEY_A, pad1(KEY_A), 'Z', 'Z', "Z", IDC_KEY_B,
       [] { return g_ControllerCopy.Pads[0].Keys[KEY_R] == 'D'; }, IDC_KEY_R, "D"},
      {"pad 2's control into pad 1", IDC_KEY_A, pad1(KEY_A), 0x800A, 0x800A, "J0B2", IDC_KEY_B,
       [] { return g_ControllerCopy.Pads[1].Keys[KEY_A] == 'D'; }, 0, ""},
      {"a slot's key", IDC_KEY_A, pad1(KEY_A), 'Q', 'Q', "Q", IDC_KEY_B,
       [] { return g_ControllerCopy.Slots[3].Key == 'D'; }, IDC_SLOT_KEYS[3], "D"},
      {"the last pad box goes to Apply", IDC_KEY_R, pad1(KEY_R), 'K', 'K', "K", ID_APPLY_NOW,
       [] { return true; }, 0, ""},
      {"the last slot goes to Apply", IDC_SLOT_KEYS[11], [] { return g_ControllerCopy.Slots[11].Key; }, 'K',
       'K', "K", ID_APPLY_NOW, [] { return true; }, 0, ""},
  };
  for (const Case& c : cases)
  {
    JoypadKeyCode stored = 1;
    std::string shown, other_shown;
    int focus = -1;
    bool other = false;
    RunSheet({Do(
        [&]
        {
          FocusItem(PAGE, c.box);
          EXPECT_EQ(FocusNextCaptureEdit(SheetItem(PAGE, c.box), c.code) & 0xFF, 1) << c.name;
          stored = c.field();
          shown = ItemText(PAGE, c.box);
          focus = FocusedId();
          other = c.other();
          if (c.other_box)
            other_shown = ItemText(PAGE, c.other_box);
          PressSheetButton(IDCANCEL);
        })});
    EXPECT_EQ(stored, c.stored) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(focus, c.focus) << c.name;
    EXPECT_TRUE(other) << c.name;
    EXPECT_EQ(other_shown, c.other_shown) << c.name;
  }
  // Another window than a capture box takes no code.
  RunSheet({Do(
      [&]
      {
        EXPECT_EQ(FocusNextCaptureEdit(SheetItem(PAGE, IDC_PAD_ENABLED), 'Q'), 0);
        EXPECT_EQ(FocusNextCaptureEdit(nullptr, 'Q'), 0);
        PressSheetButton(IDCANCEL);
      })});
}

// Keys pressed in the sheet reach the box with the focus: Enter is captured
// instead of closing the sheet, and a non-capture control lets Enter close
// it; a joystick control held while a box has the focus is captured by the
// page's poll.
TEST_F(ControllerSheetTest, EnterAndJoystickControlsAreCapturedLikeKeys)
{
  std::string enter_shown, stick_shown;
  bool open_after_enter = false;
  RunSheet({Do(
                []
                {
                  JoystickState centred;
                  centred.axis_count = 2;
                  centred.button_count = 4;
                  JoystickState pressed = centred;
                  pressed.buttons = 1u << 1;
                  PlugJoystick(centred);
                  PlugJoystick(pressed);
                  InitInput();
                  FocusItem(PAGE, IDC_KEY_B);
                }),
            WaitMs(200),
            Do(
                [&]
                {
                  stick_shown = ItemText(PAGE, IDC_KEY_B);
                  UnplugJoystick(1);
                  FocusItem(PAGE, IDC_KEY_A);
                  PressDialogKey(VK_RETURN);
                  open_after_enter = ActiveSheet() != nullptr;
                  enter_shown = ItemText(PAGE, IDC_KEY_A);
                  FocusItem(PAGE, IDC_PAD_ENABLED);
                  PressDialogKey(VK_RETURN);
                })});
  EXPECT_EQ(stick_shown, "J1B1");
  EXPECT_TRUE(open_after_enter);
  EXPECT_EQ(enter_shown, "Enter");
  EXPECT_EQ(g_Joypads[0].Keys[KEY_A], VK_RETURN) << "the second Enter was OK";
  EXPECT_EQ(g_Joypads[0].Keys[KEY_B], 0x8109);
}

// The key captured into a box is the one the game's pad reads after OK, and
// the key it replaced no longer is.
TEST_F(ControllerSheetTest, ThePadOfTheRunningGameReadsTheCapturedKey)
{
  // The fixture logs $4218 of every frame at $7E:1000 + 2 x frame; its
  // frame counter x 2 is at $7E:0000.
  auto pad = []
  {
    const uint8_t* ram = g_Memory.WorkRam;
    int at = (ram[0] | ram[1] << 8) - 2;
    return at < 0 ? 0 : ram[0x1000 + at] | ram[0x1001 + at] << 8;
  };
  int with_new = 0, with_old = 0, released = 0;
  RunSheet({Do(
                []
                {
                  FocusItem(PAGE, IDC_KEY_A);
                  FocusNextCaptureEdit(SheetItem(PAGE, IDC_KEY_A), 'Q');
                  PressSheetButton(IDOK);
                }),
            WaitFrames(2), Do([] { HostVirtualKey('Q', true, false); }), WaitFrames(3),
            Do(
                [&]
                {
                  with_new = pad();
                  HostVirtualKey('Q', false, false);
                }),
            WaitFrames(3), Do([&] { released = pad(); }), Do([] { HostVirtualKey('D', true, false); }),
            WaitFrames(3), Do([&] { with_old = pad(); })},
           {FixturePath("io_joypad.sfc")});
  EXPECT_EQ(with_new & 0x0080, 0x0080) << "A while Q is held";
  EXPECT_EQ(released & 0x0080, 0);
  EXPECT_EQ(with_old & 0x0080, 0) << "D no longer presses A";
  EXPECT_EQ(g_Joypads[0].Keys[KEY_A], 'Q');
}

} // namespace
