#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/io/controls.h"
#include "common/sound/apu.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/commands.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/runstate.h"

// Freezing around menus, dialogs and window changes, pausing, and the timed
// events of timer 101, seen through frames emulated on the headless host.

using namespace plat;

namespace
{

class RunStateTest : public FrontEndTest
{
protected:
  void SetUp() override
  {
    FrontEndTest::SetUp();
    game = folder + "/game.sfc";
    WriteText(game, ReadText(FixturePath("smoke.sfc")));
    WriteText(Ini(), "[option]\nRevID=69\n");
  }

  // Frames emulated while the steps between two marks ran.
  std::function<bool()> Mark(uint64_t* at)
  {
    return Do([at] { *at = FramesEmulated(); });
  }

  std::string game;
};

TEST_F(RunStateTest, APauseHoldsThroughMenusAndDialogs)
{
  uint64_t paused_at = 0, after_menu = 0, resumed_at = 0, later = 0;
  uint8_t paused = 0, frozen = 9, muted = 0;
  std::string title;
  Run({game}, {WaitMs(50),
               Do(
                   [&]
                   {
                     SendCommand(CMD_PAUSE);
                     title = MainTitle();
                   }),
               Mark(&paused_at), Do([] { SendToMain(WM_ENTERMENULOOP); }), WaitMs(100),
               Do([] { SendToMain(WM_EXITMENULOOP); }), WaitMs(500),
               Do([] { SendCommand(CMD_CONFIGURATION); }), WaitMs(200),
               Do(
                   [&]
                   {
                     after_menu = FramesEmulated();
                     paused = g_FrontEnd.RunState.Paused;
                     muted = SetSoundMuted(true);
                     SetSoundMuted(muted);
                     SendCommand(CMD_PAUSE);
                     frozen = g_FrontEnd.RunState.Frozen;
                   }),
               Mark(&resumed_at), WaitMs(200), Mark(&later)});
  EXPECT_EQ(title, "Pause on");
  EXPECT_EQ(after_menu, paused_at); // no frame while paused, menu or not
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(muted, 1);
  EXPECT_EQ(frozen, 0);
  EXPECT_GE(later - resumed_at, 10u);
}

// A dialog takes the focus from the main window and gives it back when it
// closes; the game runs again when the dialog ends, also when the focus
// changes reached the program late (in the very pump that closed the
// dialog) or the window's return to active comes later or never.
TEST_F(RunStateTest, TheGameRunsAgainWhenADialogEndsWhateverTheFocusDid)
{
  struct Case
  {
    const char* name;
    uint32_t command;
    bool returned; // the window is active again when the dialog ends
  } cases[] = {
      {"settings, focus back", CMD_CONFIGURATION, true},
      {"settings, no focus yet", CMD_CONFIGURATION, false},
      {"Open ROM, focus back", CMD_OPEN_ROM, true},
  };
  for (const Case& c : cases)
  {
    uint8_t frozen_inside = 0, frozen_after = 9;
    uint64_t after = 0, later = 0;
    Run({game}, {WaitMs(50),
                 Do(
                     [&]
                     {
                       // The chooser is cancelled at once; the sheet by the
                       // next step.
                       ScriptFileChooser(
                           [&](const FileChooserRequest&)
                           {
                             HostActivated(false);
                             frozen_inside = g_FrontEnd.RunState.Frozen;
                             return std::string();
                           });
                       SendCommand(c.command);
                     }),
                 Do(
                     [&]
                     {
                       if (!ActiveSheet())
                         return;
                       HostActivated(false);
                       frozen_inside = g_FrontEnd.RunState.Frozen;
                       SetHeadlessActive(c.returned);
                       CancelModalDialog();
                     }),
                 Do(
                     [&]
                     {
                       frozen_after = g_FrontEnd.RunState.Frozen;
                       after = FramesEmulated();
                     }),
                 WaitMs(100), Mark(&later)});
    EXPECT_EQ(frozen_inside, 1) << c.name;
    EXPECT_EQ(frozen_after, 0) << c.name;
    EXPECT_GT(later, after) << c.name << ": frames run after the dialog";
  }
}

TEST_F(RunStateTest, AClosedMenuResumesTheGame200msLaterUnlessTheWindowWasLeft)
{
  for (bool deactivate : {false, true})
  {
    uint8_t in_menu = 9;
    uint32_t closed_at = 0, resumed_at = 0;
    WriteText(Ini(), "[option]\nRevID=69\n");
    Run({game}, {WaitMs(50),
                 Do(
                     [&]
                     {
                       SendToMain(WM_ENTERMENULOOP);
                       in_menu = g_FrontEnd.RunState.Frozen;
                       if (deactivate)
                         SendToMain(WM_ACTIVATE, WA_INACTIVE);
                       SendToMain(WM_EXITMENULOOP);
                       closed_at = timeGetTime();
                     }),
                 // Waits for the resume, or gives up after a second.
                 [&]
                 {
                   if (g_FrontEnd.RunState.Frozen && timeGetTime() - closed_at < 1000)
                     return false;
                   resumed_at = g_FrontEnd.RunState.Frozen ? 0 : timeGetTime();
                   return true;
                 }});
    EXPECT_EQ(in_menu, 1) << deactivate;
    if (deactivate)
      EXPECT_EQ(resumed_at, 0u);
    else
    {
      EXPECT_GE(resumed_at - closed_at, 200u);
      EXPECT_LE(resumed_at - closed_at, 300u);
    }
  }
}

TEST_F(RunStateTest, TheCursorDisappearsASecondAfterAResumeExceptWithALightGun)
{
  struct Case
  {
    uint32_t device;
    bool hidden;
  } cases[] = {{CMD_DEVICE_JOYPAD, true},
               {CMD_DEVICE_MOUSE_1, true},
               {CMD_DEVICE_SUPERSCOPE, false},
               {CMD_DEVICE_JUSTIFIER, false}};
  for (const Case& c : cases)
  {
    bool at_900 = true, at_1100 = false;
    WriteText(Ini(), "[option]\nRevID=69\n");
    Run({game}, {WaitMs(50),
                 Do(
                     [&]
                     {
                       SendCommand(c.device);
                       SetCursor(LoadCursorA(nullptr, IDC_ARROW));
                       FreezeEmulation(true);
                       FreezeEmulation(false);
                     }),
                 WaitMs(900), Do([&] { at_900 = HeadlessCursorHidden(); }), WaitMs(250),
                 Do([&] { at_1100 = HeadlessCursorHidden(); })});
    EXPECT_FALSE(at_900) << c.device;
    EXPECT_EQ(at_1100, c.hidden) << c.device;
  }
}

TEST_F(RunStateTest, SwitchingToFullScreenAndBackKeepsTheSavedWindow)
{
  RECT before{}, after{};
  bool was_fullscreen = false;
  Run({game}, {WaitMs(50), Do(
                               [&]
                               {
                                 GetWindowRect(MainWindowHandle(), &before);
                                 ASSERT_TRUE(SwitchWindowFullscreen(false));
                                 was_fullscreen = HeadlessFullscreen() && !g_DirectX.Windowed;
                                 ASSERT_TRUE(SwitchWindowFullscreen(true));
                                 GetWindowRect(MainWindowHandle(), &after);
                               })});
  EXPECT_TRUE(was_fullscreen);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(after.bottom, before.bottom);
}

// The picture the window or the full-screen mode shows, as 0xRRGGBB.
struct Shown
{
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

Shown ShownPicture()
{
  Shown shown;
  PresentImage image;
  if (!GetPresentImage(&image))
    return shown;
  shown.width = image.width;
  shown.height = image.height;
  for (int y = 0; y < image.height; y++)
  {
    const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(image.pixels) +
                                                        static_cast<size_t>(y) * image.stride);
    shown.pixels.insert(shown.pixels.end(), row, row + image.width);
  }
  return shown;
}

// A pause in full screen draws no frame, yet its text shows: on the last
// picture, shown again.
TEST_F(RunStateTest, PauseInFullScreenShowsItsText)
{
  WriteText(game, ReadText(FixturePath("demo.sfc")));
  Shown before, after;
  uint64_t paused_at = 0, later = 0;
  Run({game}, {WaitMs(50), Do([] { ASSERT_TRUE(SwitchWindowFullscreen(false)); }), WaitMs(300),
               Do(
                   [&]
                   {
                     before = ShownPicture();
                     SendCommand(CMD_PAUSE);
                   }),
               Mark(&paused_at), WaitMs(400), Do([&] { after = ShownPicture(); }), Mark(&later),
               Do([] { SendCommand(CMD_PAUSE); })}); // resumed, the run can end
  ASSERT_GT(before.width, 0);
  ASSERT_EQ(before.pixels.size(), after.pixels.size());
  EXPECT_EQ(later, paused_at); // paused throughout
  size_t changed = 0;
  for (size_t i = 0; i < before.pixels.size(); i++)
    changed += (before.pixels[i] & 0xFFFFFF) != (after.pixels[i] & 0xFFFFFF);
  EXPECT_GT(changed, 100u) << "no text on the paused picture";
}

// Leaving full screen for a window (Esc; a dialog opened from full screen
// does the same) shows the last frame emulated in full screen, where the
// game waits, not the one from before full screen.
TEST_F(RunStateTest, TheWindowLeftForShowsTheLastFullScreenFrame)
{
  WriteText(game, ReadText(FixturePath("demo.sfc")));
  Shown fullscreen, window;
  Run({game}, {WaitMs(50), Do([] { ASSERT_TRUE(SwitchWindowFullscreen(false)); }), WaitMs(500),
               Do(
                   [&]
                   {
                     fullscreen = ShownPicture();
                     PressKey(VK_ESCAPE);
                     window = ShownPicture();
                   })});
  ASSERT_TRUE(g_DirectX.Windowed);
  // The 256 x 224 picture centred in the 320 x 240 mode and in the
  // 256 x 239 client area; each side widens its 5- and 6-bit channels.
  ASSERT_EQ(fullscreen.width, 320);
  ASSERT_EQ(fullscreen.height, 240);
  ASSERT_GE(window.width, 256);
  ASSERT_GE(window.height, 239);
  int differ = 0;
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
    {
      uint32_t a = fullscreen.At(32 + x, 8 + y), b = window.At(x, 7 + y);
      differ += ((a >> 3) & 0x1F1F1F) != ((b >> 3) & 0x1F1F1F);
    }
  EXPECT_EQ(differ, 0);
}

} // namespace
