#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/host.h"
#include "platform/directinput.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/dinput.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/input.h"

// Joysticks through DirectInput on the headless host: the control bytes the
// poll builds from hats, axes and buttons, the detection of a pressed
// control, the devices that are left out, and the fall-back to the winmm
// functions.

using namespace plat;

namespace
{

LRESULT Quiet(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
  return DefWindowProcA(w, m, wp, lp);
}

// Host hat bits: 1 up, 2 right, 4 down, 8 left.
constexpr int NORTH = 1, EAST = 2, SOUTH = 4, WEST = 8;

JoystickState Stick(int axes = 2, int hats = 1, int buttons = 12)
{
  JoystickState s;
  s.axis_count = axes;
  s.hat_count = hats;
  s.button_count = buttons;
  std::snprintf(s.product_name, sizeof(s.product_name), "Pad");
  std::snprintf(s.instance_name, sizeof(s.instance_name), "Pad");
  return s;
}

class DirectInputTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartHeadless();
    WNDCLASSA c{};
    c.lpfnWndProc = Quiet;
    c.lpszClassName = "main";
    RegisterClassA(&c);
    window = CreateWindowExA(0, "main", "t", 0, 0, 0, 256, 261, nullptr, nullptr, nullptr, nullptr);
    g_DirectX = DirectXContext{};
    g_DirectX.Window = window;
    g_DirectX.DirectInput = 1;
    g_FrontEnd.MainWindow = window;
    g_FrontEnd.UiLanguage = 0;
    g_DirectInputJoysticks = DirectInputJoysticks{};
    ResetInputState();
    ResetDirectInputState();
    SetInputDefaults();
  }
  void TearDown() override
  {
    ShutDownDirectInput();
    g_FrontEnd.MainWindow = nullptr;
    StopHeadless();
  }

  // Opens the plugged joysticks and polls them once.
  void StartAndPoll()
  {
    ASSERT_TRUE(InitDirectInputJoysticks());
    PollInputDirectInput();
  }

  const uint8_t* Controls(int joystick = 0) { return g_DirectInputJoysticks.Table[joystick].ControlState; }

  HWND window = nullptr;
};

TEST_F(DirectInputTest, PointsOfViewBecomeHatSides)
{
  // Hat bytes: left, right, control 6 (south), control 7 (north), from the
  // point of view's angle on a circle of radius 127 around 128.
  struct Case
  {
    int hat;
    uint8_t left, right, south, north;
  } cases[] = {
      {NORTH, 0, 0, 0, 1},        {NORTH | EAST, 0, 1, 0, 1}, {EAST, 0, 1, 0, 0},
      {EAST | SOUTH, 0, 1, 1, 0}, {SOUTH, 0, 0, 1, 0},        {SOUTH | WEST, 1, 0, 1, 0},
      {WEST, 1, 0, 0, 0},         {WEST | NORTH, 1, 0, 0, 1}, {0, 0, 0, 0, 0},
  };
  JoystickState s = Stick();
  PlugJoystick(s);
  ASSERT_TRUE(InitDirectInputJoysticks());
  for (const Case& c : cases)
  {
    s.hats[0] = c.hat;
    SetJoystick(0, s);
    PollInputDirectInput();
    const uint8_t* hat = Controls() + 4;
    EXPECT_EQ(hat[0], c.left) << c.hat;
    EXPECT_EQ(hat[1], c.right) << c.hat;
    EXPECT_EQ(hat[2], c.south) << c.hat;
    EXPECT_EQ(hat[3], c.north) << c.hat;
  }
}

TEST_F(DirectInputTest, AxesTakeTheirSidesAtTheThresholdsOfTheByteRange)
{
  // Host values -32768..32767 map onto 0-255: v = (a + 32768) x 255 / 65535;
  // the low side is v < 53, the high side v >= 204.
  struct Case
  {
    int32_t value;
    uint8_t low, high;
  } cases[] = {
      {-32768, 1, 0}, {-19148, 1, 0}, {-19147, 0, 0}, {0, 0, 0}, {19659, 0, 0}, {19660, 0, 1}, {32767, 0, 1},
  };
  JoystickState s = Stick(6);
  PlugJoystick(s);
  ASSERT_TRUE(InitDirectInputJoysticks());
  EXPECT_EQ(g_DirectInputJoysticks.Table[0].AxisCount, 6u);
  // Axis entry n's pair: entries 0 and 1 in bytes 0-3, entries 2-5 in 8-15.
  const int pair_at[6] = {0, 2, 8, 10, 12, 14};
  for (const Case& c : cases)
  {
    for (int axis = 0; axis < 6; axis++)
    {
      JoystickState moved = s;
      moved.axes[axis] = c.value;
      SetJoystick(0, moved);
      PollInputDirectInput();
      EXPECT_EQ(Controls()[pair_at[axis]], c.low) << c.value << " axis " << axis;
      EXPECT_EQ(Controls()[pair_at[axis] + 1], c.high) << c.value << " axis " << axis;
    }
  }
  // Buttons: control 8 + n reads byte 16 + n.
  s.buttons = 1u << 3;
  SetJoystick(0, s);
  PollInputDirectInput();
  EXPECT_EQ(Controls()[16 + 3], 1);
  EXPECT_TRUE(ReadKeyStateDirectInput(0x8000 | 11));
  EXPECT_FALSE(ReadKeyStateDirectInput(0x8000 | 10));
  EXPECT_FALSE(ReadKeyStateDirectInput(0x8100 | 11)); // no second joystick
}

TEST_F(DirectInputTest, AWinmmHatMappingReadsUpsideDownAndDiagonalsReadBothSides)
{
  JoystickState s = Stick();
  PlugJoystick(s);
  StartAndPoll();
  // Controls 6 and 7: the winmm back end's up and down, DirectInput's south
  // and north.
  s.hats[0] = SOUTH;
  SetJoystick(0, s);
  PollInputDirectInput();
  EXPECT_TRUE(ReadKeyStateDirectInput(0x8006));
  EXPECT_FALSE(ReadKeyStateDirectInput(0x8007));
  s.hats[0] = NORTH;
  SetJoystick(0, s);
  PollInputDirectInput();
  EXPECT_FALSE(ReadKeyStateDirectInput(0x8006));
  EXPECT_TRUE(ReadKeyStateDirectInput(0x8007));

  // 4500 with a mapping made in this back end (up = 7, right = 5): the pad
  // reads up and right.
  g_Joypads[1].Keys[KEY_UP] = 0x8007;
  g_Joypads[1].Keys[KEY_RIGHT] = 0x8005;
  s.hats[0] = NORTH | EAST;
  SetJoystick(0, s);
  PollInputDirectInput();
  EXPECT_EQ(g_JoypadWords[1] & 0x0F00u, 0x0800u | 0x0100u);
  // Detection takes one direction: right, which it tests before north.
  JoypadKeyCode found = 0;
  for (int call = 0; call < 8; call++)
  {
    if (JoypadKeyCode code = DetectPressedControlDirectInput())
      found = code;
  }
  EXPECT_EQ(found, 0x8005);

  // The winmm back end reads the same hat as its up (6) and right (5).
  InitWinmmJoysticks();
  PollInputWinApi();
  EXPECT_TRUE(ReadKeyState(0x8006));
  EXPECT_TRUE(ReadKeyState(0x8005));
  EXPECT_FALSE(ReadKeyState(0x8007));
}

TEST_F(DirectInputTest, AnAxisWhoseRangeIsRefusedIsLeftOutAndTheNextOnesMoveUp)
{
  JoystickState s = Stick(3);
  PlugJoystick(s);
  RefuseAxisRange(0, 1u << 1); // Y
  StartAndPoll();
  const DirectInputJoystick& record = g_DirectInputJoysticks.Table[0];
  ASSERT_EQ(record.AxisCount, 2u);
  EXPECT_EQ(record.Axes[0].Offset, 0u);
  EXPECT_EQ(record.Axes[1].Offset, 8u); // Z in the second entry
  EXPECT_TRUE(record.Axes[1].TypeGuid == GUID_ZAxis);
  s.axes[1] = -32768; // Y: not read
  SetJoystick(0, s);
  PollInputDirectInput();
  EXPECT_FALSE(ReadKeyStateDirectInput(0x8002));
  s.axes[1] = 0;
  s.axes[2] = -32768; // Z answers as the second entry's low side
  SetJoystick(0, s);
  PollInputDirectInput();
  EXPECT_TRUE(ReadKeyStateDirectInput(0x8002));
  EXPECT_FALSE(ReadKeyStateDirectInput(0x8000 | 41));
}

TEST_F(DirectInputTest, ALightGunAdapterPosingAsAJoystickIsNotOpened)
{
  struct Case
  {
    const char* product;
    const char* instance;
    bool kept;
  } cases[] = {
      {"ACT LABS GS", "ACT LABS GS", false},
      {"ACT LABS GS", "Pad", true},
      {"Pad", "ACT LABS GS", true},
  };
  for (const Case& c : cases)
  {
    PlugJoystick(Stick()); // kept in every case, before the adapter
    JoystickState gun = Stick();
    std::snprintf(gun.product_name, sizeof(gun.product_name), "%s", c.product);
    std::snprintf(gun.instance_name, sizeof(gun.instance_name), "%s", c.instance);
    gun.buttons = 1;
    PlugJoystick(gun);
    ASSERT_TRUE(InitDirectInputJoysticks());
    EXPECT_EQ(g_DirectInputJoysticks.Count, c.kept ? 2u : 1u) << c.product << "/" << c.instance;
    PollInputDirectInput();
    EXPECT_EQ(ReadKeyStateDirectInput(0x8108), c.kept);
    ShutDownDirectInput();
    UnplugJoystick(0);
    UnplugJoystick(1);
    StopHeadless();
    SetUp();
  }
}

TEST_F(DirectInputTest, DetectionReportsAPressOnceUntilItsClassFindsNothing)
{
  JoystickState s = Stick(2, 1, 12);
  PlugJoystick(s);
  PlugJoystick(s);
  StartAndPoll();
  auto eight_calls = []
  {
    std::vector<JoypadKeyCode> found;
    for (int call = 0; call < 8; call++)
    {
      if (JoypadKeyCode code = DetectPressedControlDirectInput())
        found.push_back(code);
    }
    return found;
  };
  s.buttons = 1u << 2 | 1u << 5; // the lowest button of the second joystick counts
  SetJoystick(1, s);
  EXPECT_EQ(eight_calls(), (std::vector<JoypadKeyCode>{0x810A}));
  EXPECT_EQ(eight_calls(), (std::vector<JoypadKeyCode>{})); // still held
  s.buttons = 0;
  SetJoystick(1, s);
  EXPECT_EQ(eight_calls(), (std::vector<JoypadKeyCode>{}));
  s.buttons = 1u << 2;
  s.axes[0] = 32767;
  SetJoystick(1, s);
  // The X axis comes up two calls into the next round, the buttons at its end.
  EXPECT_EQ(eight_calls(), (std::vector<JoypadKeyCode>{0x8101, 0x810A}));
}

TEST_F(DirectInputTest, AnUnpluggedJoystickKeepsItsControlsUntilItReturns)
{
  JoystickState s = Stick();
  s.buttons = 1;
  PlugJoystick(s);
  StartAndPoll();
  EXPECT_TRUE(ReadKeyStateDirectInput(0x8008));
  UnplugJoystick(0);
  PollInputDirectInput(); // input lost: nothing read, nothing changed
  EXPECT_TRUE(ReadKeyStateDirectInput(0x8008));
  s.buttons = 0;
  SetJoystick(0, s);
  ReplugJoystick(0);
  PollInputDirectInput(); // not acquired: acquired again for the next read
  EXPECT_TRUE(ReadKeyStateDirectInput(0x8008));
  PollInputDirectInput();
  EXPECT_FALSE(ReadKeyStateDirectInput(0x8008));
}

TEST_F(DirectInputTest, InitInputFallsBackToTheWinmmFunctionsOnlyWhenDirectInputFails)
{
  struct Case
  {
    const char* name;
    int refused_versions;
    bool fail_enumeration;
    bool joystick;
    bool direct_input;
  } cases[] = {
      {"both versions refused", 2, false, true, false},
      {"version 5 refused, 3 works", 1, false, true, true},
      {"enumeration fails", 0, true, true, false},
      {"no joystick", 0, false, false, true},
  };
  for (const Case& c : cases)
  {
    if (c.joystick)
      PlugJoystick(Stick());
    RefuseDirectInputVersions(c.refused_versions);
    FailDirectInputEnumeration(c.fail_enumeration);
    g_DirectX.DirectInput = 1;
    InitInput();
    EXPECT_EQ(g_DirectX.DirectInput, c.direct_input ? 1 : 0) << c.name;
    EXPECT_EQ(g_InputPollers.Poll, c.direct_input ? PollInputDirectInput : PollInputWinApi) << c.name;
    EXPECT_EQ(g_InputPollers.DetectControl,
              c.direct_input ? DetectPressedControlDirectInput : DetectPressedControlWinApi)
        << c.name;
    const std::vector<std::string>& boxes = ShownMessageBoxes();
    if (c.direct_input)
      EXPECT_TRUE(boxes.empty()) << c.name;
    else
    {
      ASSERT_EQ(boxes.size(), 1u) << c.name;
      EXPECT_EQ(boxes[0], "Velmor - DirectInput: DirectInput failed to initialize, WinAPI will be used.");
    }
    TearDown();
    SetUp();
  }
}

using DirectInputProgramTest = FrontEndTest;

TEST_F(DirectInputProgramTest, TheRunningGameReadsPadTwoThroughDirectInput)
{
  WriteText(Ini(), "[ControllerOption]\nDirectInput=1\n[option]\nRevID=69\n");
  uint32_t word = 0;
  uint8_t direct_input = 0;
  Run({FixturePath("smoke.sfc")}, {Do(
                                       []
                                       {
                                         JoystickState stick = Stick();
                                         stick.axes[0] = -32768;            // X low side: Left
                                         stick.buttons = 1u << 0 | 1u << 3; // Start and B
                                         PlugJoystick(stick);
                                         InitInput(); // as after the Controller page: joysticks again
                                       }),
                                   WaitFrames(3),
                                   Do(
                                       [&]
                                       {
                                         direct_input = g_DirectX.DirectInput;
                                         ReadPadWord(0); // polls
                                         word = ReadPadWord(1);
                                       })});
  EXPECT_EQ(direct_input, 1);
  EXPECT_EQ(word & 0x8000FFFFu, 0x80000000u | 0x200u | 0x1000u | 0x8000u);
  EXPECT_NE(ReadText(Ini()).find("\nDirectInput=1\n"), std::string::npos);
}

} // namespace
