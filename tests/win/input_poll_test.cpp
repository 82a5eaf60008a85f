#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "common/host.h"
#include "common/io/ppu.h"
#include "common/states/movie.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/window.h"
#include "win/frontend.h"
#include "win/input.h"
#include "win/presentation.h"

using namespace plat;

namespace
{

class InputPollTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartHeadless();
    ResetInputState();
    SetInputDefaults();
    BuildTurboMasks();
    g_Options.JoyReadRate = 0;
    g_Movie.Playing = 0;
    ReleaseAllKeys();
  }
  void TearDown() override { StopHeadless(); }
  // The mapped functions posted by one poll.
  std::vector<LPARAM> Poll()
  {
    PollInputWinApi();
    std::vector<LPARAM> posted;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      if (msg.message == WM_COMMAND && msg.wParam == CMD_MAPPED_FUNCTION)
        posted.push_back(msg.lParam);
    }
    return posted;
  }
};

TEST_F(InputPollTest, MappedKeysPostOncePerPressAndTurboHoldAlsoOnRelease)
{
  g_FunctionKeys[0] = {'K', 11};
  g_FunctionKeys[1] = {'L', 5};
  using V = std::vector<LPARAM>;
  SetKeyDown('K', true);
  EXPECT_EQ(Poll(), V{11});
  EXPECT_EQ(Poll(), V{}); // held: nothing more
  SetKeyDown('L', true);
  EXPECT_EQ(Poll(), V{}); // a second mapped key while one is held
  SetKeyDown('K', false);
  EXPECT_EQ(Poll(), V{11}); // the hold ends with the release
  EXPECT_EQ(Poll(), V{5});  // the other key, found alone, now counts
  EXPECT_EQ(Poll(), V{});
  SetKeyDown('L', false);
  EXPECT_EQ(Poll(), V{});
}

// A key pressed as part of a Ctrl or Alt shortcut (Ctrl+M mutes) does only
// that: its mapped function (here the movie key on M) starts only once the
// key was released and pressed again, also when Ctrl goes up first.  With
// Shift the function still starts.
TEST_F(InputPollTest, AShortcutsKeyStartsNoMappedFunctionUntilPressedAgain)
{
  using V = std::vector<LPARAM>;
  struct Case
  {
    const char* name;
    int modifier;
    bool noted; // the window took the key as a shortcut (its WM_KEYDOWN came with Ctrl)
    V with_modifier;
  } cases[] = {
      {"Ctrl held at the poll", VK_CONTROL, false, V{}},
      {"Alt held at the poll", VK_MENU, false, V{}},
      {"Ctrl already up at the poll", VK_CONTROL, true, V{}},
      {"Shift", VK_SHIFT, false, V{22}},
  };
  for (const Case& c : cases)
  {
    ResetInputState();
    ReleaseAllKeys();
    g_FunctionKeys[0] = {'M', 22};
    SetKeyDown(c.modifier, true);
    SetKeyDown('M', true);
    if (c.noted)
    {
      NoteShortcutKey('M');
      SetKeyDown(c.modifier, false);
    }
    EXPECT_EQ(Poll(), c.with_modifier) << c.name;
    SetKeyDown(c.modifier, false);
    EXPECT_EQ(Poll(), V{}) << c.name << ": the key is still held";
    SetKeyDown('M', false);
    EXPECT_EQ(Poll(), V{}) << c.name;
    SetKeyDown('M', true);
    EXPECT_EQ(Poll(), V{22}) << c.name << ": pressed again";
  }
}

int g_polls;
void CountPoll()
{
  g_polls++;
}

TEST_F(InputPollTest, JoyReadRatePollsOnceInEightReadsOfPadOne)
{
  g_InputPollers.Poll = CountPoll;
  struct Case
  {
    uint32_t rate;
    int pad;
    int polls;
  } cases[] = {{0, 0, 18}, {7, 0, 2}, {1, 0, 8}, {0, 1, 0}}; // the counter runs 1-9
  for (const Case& c : cases)
  {
    ResetInputState();
    g_InputPollers.Poll = CountPoll;
    g_Options.JoyReadRate = c.rate;
    g_polls = 0;
    for (int i = 0; i < 18; i++)
      ReadPadWord(c.pad);
    EXPECT_EQ(g_polls, c.polls) << c.rate << " " << c.pad;
  }
}

TEST_F(InputPollTest, ModifiersPressNothingExceptDuringMoviePlayback)
{
  SetKeyDown(VK_RETURN, true);
  SetKeyDown(VK_CONTROL, true);
  EXPECT_EQ(ReadPadWord(0), 0u);
  g_Movie.Playing = 1;
  EXPECT_EQ(ReadPadWord(0) & 0x1000, 0x1000u);
  g_Movie.Playing = 0;
  SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(ReadPadWord(0), 0x80001000u);
  EXPECT_EQ(ReadPadWord(5), 0u);
}

TEST_F(InputPollTest, DiagonalsAndHatsCombineWithTheSingleDirections)
{
  g_Joypads[0].Keys[KEY_UP_LEFT] = 'Q';
  SetKeyDown('Q', true);
  SetKeyDown(VK_RIGHT, true);
  EXPECT_EQ(ReadPadWord(0), 0x80000000u | 0xA00u | 0x100u);
  SetKeyDown('Q', false);
  SetKeyDown(VK_RIGHT, false);
  // A hat pushed diagonally presses both directions of pad 2.
  JoystickState stick;
  stick.axis_count = 2;
  stick.hat_count = 1;
  stick.hats[0] = 1 | 2; // up and right: 4500
  PlugJoystick(stick);
  InitWinmmJoysticks();
  g_Joypads[1].Keys[KEY_UP] = 0x8006;
  g_Joypads[1].Keys[KEY_RIGHT] = 0x8005;
  ReadPadWord(0);
  EXPECT_EQ(ReadPadWord(1) & 0xF00, 0x900u);
  // Detection accepts only the four straight directions.
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(DetectPressedControlWinApi(), 0);
}

TEST_F(InputPollTest, DetectionReportsAControlOnceUntilItsClassIsReleased)
{
  JoystickState stick;
  stick.axis_count = 2;
  stick.button_count = 8;
  stick.buttons = 1u << 3;
  PlugJoystick(stick);
  InitWinmmJoysticks();
  std::vector<int> found;
  for (int i = 0; i < 16; i++)
    found.push_back(DetectPressedControlWinApi());
  // The button phase comes every eighth call; the first reports button 3.
  EXPECT_EQ(std::count(found.begin(), found.end(), 0x8000 | (3 + 8)), 1);
  stick.buttons = 0;
  SetJoystick(0, stick);
  for (int i = 0; i < 8; i++)
    DetectPressedControlWinApi();
  stick.buttons = 1u << 3;
  SetJoystick(0, stick);
  found.clear();
  for (int i = 0; i < 8; i++)
    found.push_back(DetectPressedControlWinApi());
  EXPECT_EQ(std::count(found.begin(), found.end(), 0x8000 | (3 + 8)), 1);
}

TEST_F(InputPollTest, LightGunsReadTheMouseAgainstThePictureRectangle)
{
  g_Presentation.Destination = {100, 50, 612, 498}; // 512 x 448 on screen
  g_Ppu.ScreenHeight = 224;
  g_FrontEnd.MouseX = 356;
  g_FrontEnd.MouseY = 274;
  g_FrontEnd.MouseButtons = 1;
  g_ScopePauseRequest = 1;
  g_ScopeTurboBit = 1;
  int32_t x, y;
  uint32_t buttons;
  ASSERT_TRUE(ReadLightGunPosition(&x, &y, &buttons));
  EXPECT_EQ(x, 128);
  EXPECT_EQ(y, 112);
  EXPECT_EQ(buttons, 1u | 4u | 8u);
  ReadLightGunPosition(&x, &y, &buttons);
  EXPECT_EQ(buttons, 1u | 4u); // the pause request lasts one read
  g_FrontEnd.MouseX = 50;      // left of the picture: outside 0-255
  ReadLightGunPosition(&x, &y, &buttons);
  EXPECT_LT(x, 0);
  g_FrontEnd.MouseButtons = 2;
  EXPECT_EQ(ReadJustifierButtons(), 1u);
  uint32_t gun = 0;
  g_FrontEnd.MouseButtons = 4;
  MergeLightGunButtons(&gun);
  EXPECT_EQ(gun, 4u);
}

} // namespace
