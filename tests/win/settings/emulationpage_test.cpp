#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/io/controls.h"
#include "common/settings.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "resources/control_ids.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "tests/win/settings/sheet_driver.h"
#include "win/settings/emulationpage.h"

// The SNES Emulation page: the plugged-device list its allowed flags offer,
// the cycles percentage and frame times that follow into a running game only
// where no per-title fix changed them, the numeric edits that take digits
// only, and the sound emulation switch with its two questions.

using namespace plat;

namespace
{

constexpr int PAGE = 1;

TEST(EmulationPageTest, TheDeviceListOffersTheAllowedDevicesInOrder)
{
  struct Case
  {
    uint8_t multiplayer5, mouse, scope, justifier;
    std::vector<uint32_t> devices;
  } cases[] = {
      {1, 1, 1, 1, {0, 1, 2, 3, 4, 5}}, {0, 0, 0, 0, {1}},    {0, 1, 0, 0, {1, 2, 3}},
      {1, 0, 0, 1, {0, 1, 5}},          {0, 0, 1, 0, {1, 4}},
  };
  for (const Case& c : cases)
  {
    g_EmulationCopy.SnesMultiPlayer5 = c.multiplayer5;
    g_EmulationCopy.SnesMouse = c.mouse;
    g_EmulationCopy.SnesSuperScope = c.scope;
    g_EmulationCopy.SnesJustifier = c.justifier;
    std::vector<uint32_t> listed;
    for (const PluggedDevice& device : PluggedDeviceList())
      listed.push_back(device.device);
    EXPECT_EQ(listed, c.devices);
    for (size_t i = 0; i < c.devices.size(); i++)
      EXPECT_EQ(MapPluggedDeviceIndex(static_cast<int>(i)), c.devices[i]);
    EXPECT_EQ(MapPluggedDeviceIndex(static_cast<int>(c.devices.size())), 1u) << "past the end: the joypad";
    EXPECT_EQ(MapPluggedDeviceIndex(-1), 1u);
  }
}

TEST(EmulationPageTest, TheCyclesOfALineFollowThePercentage)
{
  struct Case
  {
    int32_t percentage, cycles, hblank;
  } cases[] = {{100, 1368, 1024}, {150, 2052, 1536}, {1, 13, 9}, {199, 2722, 2037}, {50, 684, 512}};
  for (const Case& c : cases)
  {
    EXPECT_EQ(CyclesPerLineAt(c.percentage), c.cycles) << c.percentage;
    EXPECT_EQ(HBlankStartOf(c.cycles), c.hblank) << c.percentage;
  }
}

class EmulationSheetTest : public FrontEndTest
{
protected:
  void SetUp() override
  {
    FrontEndTest::SetUp();
    game = folder + "/loop.sfc";
    WriteBytes(game, MakeLoopRom());
  }
  // Runs the game (or no game) with the settings `ini` and the sheet open
  // over it while `inside` runs.
  void RunSheet(const std::string& ini, bool with_game, std::function<void()> inside)
  {
    WriteText(Ini(), ini + "[option]\nRevID=69\n");
    std::vector<std::function<bool()>> steps = {with_game ? WaitFrames(2) : WaitMs(10)};
    auto sheet = WithSheet(std::move(inside));
    steps.insert(steps.end(), sheet.begin(), sheet.end());
    Run(with_game ? std::vector<std::string>{game} : std::vector<std::string>{}, steps);
  }
  std::string game;
};

// Unticking a device that is the plugged one puts the joypad in its place at
// once (before OK), in the game too; Cancel does not bring it back.
TEST_F(EmulationSheetTest, ADeviceNoLongerAllowedGivesWayToTheJoypadAtOnce)
{
  uint32_t device = 0;
  int32_t option = 0;
  std::vector<std::string> entries;
  RunSheet("[ControllerOption]\nDefaultPlugedInputDevice=3\n", true,
           [&]
           {
             EXPECT_EQ(ItemText(PAGE, IDC_PLUGGED_DEVICE), "Mouse #0");
             ClickItem(PAGE, IDC_MOUSE);
             entries = ComboEntries(PAGE, IDC_PLUGGED_DEVICE);
             EXPECT_EQ(ItemText(PAGE, IDC_PLUGGED_DEVICE), "Joypad");
             device = g_Settings.DefaultPlugedInputDevice;
             option = g_Controls.Option;
             PressSheetButton(IDCANCEL);
           });
  EXPECT_EQ(entries, (std::vector<std::string>{"MultiPlayer5", "Joypad", "Super scope", "Justifier"}));
  EXPECT_EQ(device, 1u);
  EXPECT_EQ(option, SnesJoypad);
  EXPECT_EQ(g_Settings.DefaultPlugedInputDevice, 1u);
  EXPECT_EQ(g_Settings.SnesMouse, 1) << "the allowed flag itself waits for OK";
}

// The four numeric edits take the digits and Backspace only, up to their
// length; the combos of the frame skip enable the automatic maximum only
// with automatic skip.
TEST_F(EmulationSheetTest, TheNumericEditsTakeDigitsOnlyAndTheSkipCombosAgree)
{
  struct Edit
  {
    int id;
    const char* typed;
    const char* shown;
  } edits[] = {{IDC_CYCLES_PERCENTAGE, "1x5", "1"},
               {IDC_NTSC_TIMING, "99a", "99"},
               {IDC_PAL_TIMING, "2-", "2"},
               {IDC_AUTO_SAVE_DELAY, "1234567", "123456"},
               {IDC_CYCLES_PERCENTAGE, "1234", "123"}};
  bool auto_enables = false, fixed_disables = false;
  RunSheet("", false,
           [&]
           {
             for (const Edit& e : edits)
             {
               ReplaceText(PAGE, e.id, "");
               TypeInto(PAGE, e.id, e.typed);
               EXPECT_EQ(ItemText(PAGE, e.id), e.shown) << e.id << " " << e.typed;
             }
             ReplaceText(PAGE, IDC_CYCLES_PERCENTAGE, "12");
             EXPECT_TRUE(TypeInto(PAGE, IDC_CYCLES_PERCENTAGE, "\b")) << "Backspace passes";
             EXPECT_EQ(ItemText(PAGE, IDC_CYCLES_PERCENTAGE), "1");
             PickEntry(PAGE, IDC_SKIP_FRAMES, 4); // "3 FrameSkip"
             fixed_disables = !ItemEnabled(PAGE, IDC_AUTO_MAX_SKIP_FRAMES);
             EXPECT_EQ(g_EmulationCopy.SkipFrames, 4u);
             PickEntry(PAGE, IDC_SKIP_FRAMES, 0); // "Auto FrameSkip"
             auto_enables = ItemEnabled(PAGE, IDC_AUTO_MAX_SKIP_FRAMES);
             PickEntry(PAGE, IDC_SKIP_FRAMES, 4);
             ReplaceText(PAGE, IDC_CYCLES_PERCENTAGE, "150");
             PressSheetButton(IDOK);
           });
  EXPECT_TRUE(fixed_disables);
  EXPECT_TRUE(auto_enables);
  EXPECT_EQ(g_Settings.SkipFrames, 4u);
  EXPECT_EQ(g_Settings.CyclesPercentage, 150);
}

// A cycles percentage or frame time out of range keeps the value in effect
// and shows it again; an accepted one reaches the running game unless a
// per-title fix changed the game's value.
TEST_F(EmulationSheetTest, CyclesAndFrameTimesReachTheGameUnlessAFixChangedThem)
{
  struct Case
  {
    const char* name;
    bool fixed; // a per-title fix changed the cycles and the frame time
    const char* cycles;
    const char* ntsc;
    int32_t percentage, per_line, hblank;
    uint32_t ntsc_timing, frame_time;
    const char* cycles_shown;
  } cases[] = {
      {"accepted", false, "150", "20", 150, 2052, 1536, 20, 20, "150"},
      {"fixed game", true, "150", "20", 150, 1300, 999, 20, 33, "150"},
      {"zero", false, "0", "0", 100, 1368, 1024, 16, 16, "100"},
      {"too many", false, "200", "", 100, 1368, 1024, 16, 16, "100"},
  };
  for (const Case& c : cases)
  {
    std::string shown;
    RunSheet("", true,
             [&]
             {
               if (c.fixed)
               {
                 g_Settings.CyclesPerLine = 1300;
                 g_Settings.HBlankStartCycle = 999;
                 g_Settings.FrameTime = 33;
               }
               ReplaceText(PAGE, IDC_CYCLES_PERCENTAGE, c.cycles);
               ReplaceText(PAGE, IDC_NTSC_TIMING, c.ntsc);
               PressSheetButton(ID_APPLY_NOW);
               shown = ItemText(PAGE, IDC_CYCLES_PERCENTAGE);
               EXPECT_EQ(g_Settings.CyclesPercentage, c.percentage) << c.name;
               EXPECT_EQ(g_Settings.CyclesPerLine, c.per_line) << c.name;
               EXPECT_EQ(g_Settings.HBlankStartCycle, c.hblank) << c.name;
               EXPECT_EQ(g_Settings.NTSCtiming, c.ntsc_timing) << c.name;
               EXPECT_EQ(g_Settings.FrameTime, c.frame_time) << c.name;
               PressSheetButton(IDCANCEL);
             });
    EXPECT_EQ(shown, c.cycles_shown) << c.name;
  }
}

// Sound emulation switched off during a game asks first: Cancel keeps it on
// and ticks the box again, OK stops the sound at once.  Switched on during a
// game it only informs (the sound starts at the next reset); without a game
// it asks nothing.
TEST_F(EmulationSheetTest, SoundEmulationAsksBeforeItChangesDuringAGame)
{
  struct Case
  {
    const char* name;
    const char* ini;
    bool with_game;
    int answer;
    uint8_t apu, sound;
    bool box;
    size_t boxes;
  } cases[] = {
      {"off, Cancel", "", true, IDCANCEL, 1, 1, true, 1},
      {"off, OK", "", true, IDOK, 0, 0, false, 1},
      {"on during a game", "[sound]\nAPUEnabled=0\n", true, IDOK, 1, 0, true, 1},
      {"on without a game", "[sound]\nAPUEnabled=0\n", false, IDOK, 1, 1, true, 0},
  };
  for (const Case& c : cases)
  {
    bool box = false;
    uint8_t apu = 9, sound = 9;
    RunSheet(c.ini, c.with_game,
             [&]
             {
               ScriptMessageBoxAnswers({c.answer});
               ClickItem(PAGE, IDC_APU_ENABLED);
               PressSheetButton(ID_APPLY_NOW);
               box = ItemChecked(PAGE, IDC_APU_ENABLED);
               apu = g_Settings.APUEnabled;
               sound = g_Settings.SoundEnabled;
               PressSheetButton(IDCANCEL);
             });
    EXPECT_EQ(apu, c.apu) << c.name;
    EXPECT_EQ(sound, c.sound) << c.name;
    EXPECT_EQ(box, c.box) << c.name;
    EXPECT_EQ(ShownMessageBoxes().size(), c.boxes) << c.name;
  }
}

} // namespace
