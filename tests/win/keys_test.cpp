#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/chips/bsx/bsx.h"
#include "common/host.h"
#include "common/io/controls.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/states/movie.h"
#include "extras/extras.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/commands.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/input.h"
#include "win/keys.h"
#include "win/runstate.h"

// The main window's keys, mapped functions, mouse and window-state
// messages on the headless host.

using namespace plat;

namespace
{

class KeyTest : public FrontEndTest
{
protected:
  void SetUp() override
  {
    FrontEndTest::SetUp();
    game = folder + "/game.sfc";
    WriteText(game, ReadText(FixturePath("smoke.sfc")));
  }

  // Runs the game (with `ini` lines) and calls `body` once it runs.
  void RunGame(std::function<void()> body, const std::string& ini = "", bool with_game = true)
  {
    WriteText(Ini(), ini + "[option]\nRevID=69\n");
    std::vector<std::string> args;
    if (with_game)
      args.push_back(game);
    Run(args, {Do([] { SetPumpCost(1); }), WaitMs(50), Do(body)});
  }

  std::string game;
};

TEST_F(KeyTest, ModifierKeysActAsTheirCommandsUnlessAMoviePlays)
{
  struct Case
  {
    const char* name;
    int vk;
    bool ctrl, shift;
    std::function<int()> value;
    int expected; // after one press, from the factory settings
  } cases[] = {
      {"Ctrl+F", 'F', true, false, [] { return g_Settings.ShowFPS; }, 1},
      {"F alone", 'F', false, false, [] { return g_Settings.ShowFPS; }, 0},
      {"Shift+F", 'F', false, true, [] { return g_Settings.ShowFPS; }, 0},
      {"Shift+H", 'H', false, true, [] { return g_Settings.ApplyCheats; }, 1},
      {"Ctrl+H", 'H', true, false, [] { return g_Settings.ApplyCheats; }, 0},
      {"Ctrl+I", 'I', true, false, [] { return g_FrontEnd.stretch; }, 1},
      {"Ctrl+M", 'M', true, false, [] { return g_Settings.MuteSound; }, 1},
      {"Ctrl+Up", VK_UP, true, false, [] { return static_cast<int>(g_Settings.TurboSkipFrames); }, 15},
      {"Ctrl+Down", VK_DOWN, true, false, [] { return static_cast<int>(g_Settings.TurboSkipFrames); }, 14},
      {"Shift+Up", VK_UP, false, true, [] { return static_cast<int>(g_Settings.VolumeLevel); }, 2},
      {"Shift+Down", VK_DOWN, false, true, [] { return static_cast<int>(g_Settings.VolumeLevel); }, 1},
      {"Ctrl+D", 'D', true, false, [] { return g_FrontEnd.DisplayFilterKind; }, 2},
      {"Ctrl+W", 'W', true, false, [] { return g_Options.DoubleRendering; }, 1},
  };
  for (const Case& c : cases)
  {
    for (bool movie : {false, true})
    {
      int before = -1, after = -1;
      RunGame(
          [&]
          {
            g_Movie.Playing = movie;
            before = c.value();
            PressKey(c.vk, c.ctrl, c.shift);
            after = c.value();
            g_Movie.Playing = 0;
          });
      EXPECT_EQ(after, movie ? before : c.expected) << c.name << (movie ? " during a movie" : "");
    }
  }
}

TEST_F(KeyTest, SevenCyclesTheInputDeviceAndLightGunsKeepTheCursor)
{
  // Through the real loop: "7" is an accelerator for command 40041.
  const char* expected[] = {"Mouse on #1",     "Mouse on #0",         "Superscope on #1",
                            "Justifier on #0", "Multiplayer 5 on #0", "Joypad on #0"};
  std::vector<std::string> seen;
  std::vector<bool> hidden_later;
  std::vector<std::function<bool()>> steps = {Do([] { SetPumpCost(1); }), WaitMs(50)};
  for (int i = 0; i < 6; i++)
  {
    steps.push_back(Do(
        []
        {
          HostVirtualKey('7', true, false);
          HostVirtualKey('7', false, false);
        }));
    steps.push_back(WaitMs(5));
    steps.push_back(Do([&] { seen.push_back(PendingStatusText()); }));
    steps.push_back(WaitMs(1200));
    steps.push_back(Do([&] { hidden_later.push_back(HeadlessCursorHidden()); }));
  }
  WriteText(Ini(), "[option]\nRevID=69\n");
  Run({game}, steps);
  ASSERT_EQ(seen.size(), 6u);
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(seen[i], expected[i]) << i;
  // The light guns (Super Scope, Justifier) keep the arrow; the others let it
  // disappear a second later.
  EXPECT_EQ(hidden_later, (std::vector<bool>{true, true, false, false, true, true}));
}

TEST_F(KeyTest, VolumeItemsSetTheLevelQuietlyAndTheKeysStopAtTheEnds)
{
  struct Case
  {
    std::function<void()> send;
    int level;
    const char* status;
  } cases[] = {
      {[] { SendCommand(CMD_VOLUME_LEVEL_1 + 4); }, 5, ""},
      {[] { SendToMain(WM_SYSCOMMAND, CMD_VOLUME_LEVEL_1 + 2); }, 3, ""},
      {[]
       {
         SendCommand(CMD_VOLUME_LEVEL_1 + 4);
         PressKey(VK_UP, false, true);
       },
       5, "Level 5 Volume Up"},
      {[] { PressKey(VK_DOWN, false, true); }, 1, "Level 1 Volume Down"},
      {[] { SendCommand(CMD_VOLUME_UP); }, 2, "Level 2 Volume Up"},
      {[] { SendCommand(CMD_NO_EFFECT); }, 1, ""},
  };
  for (const Case& c : cases)
  {
    int level = 0;
    std::string status = "x";
    RunGame(
        [&]
        {
          c.send();
          level = g_Settings.VolumeLevel;
          status = PendingStatusText();
        });
    EXPECT_EQ(level, c.level) << c.status;
    EXPECT_EQ(status, c.status);
  }
}

TEST_F(KeyTest, TransparencyStaysWhileThePictureIsEightBit)
{
  uint8_t before = 9, after = 9, wish = 9;
  std::string status = "x";
  RunGame(
      [&]
      {
        g_Settings.RenderSixteenBit = 0;
        before = g_Settings.TransparencyInEffect;
        SendCommand(CMD_TRANSPARENCY);
        after = g_Settings.TransparencyInEffect;
        wish = g_FrontEnd.Transparency;
        status = PendingStatusText();
        g_Settings.RenderSixteenBit = 1;
      });
  EXPECT_EQ(after, before);
  EXPECT_EQ(wish, 1);
  EXPECT_EQ(status, "");
}

TEST_F(KeyTest, FunctionKeysSaveWithShiftAndLoadOnlyExistingSlots)
{
  EXPECT_STREQ(SlotFileExtension(1), ".000");
  EXPECT_STREQ(SlotFileExtension(3), ".002");
  EXPECT_STREQ(SlotFileExtension(9), ".008");
  struct Case
  {
    int vk;
    bool shift;
    bool file_exists;
    bool attempted;
  } cases[] = {
      {VK_F1 + 2, true, false, true},   // Shift+F3 saves slot 3
      {VK_F1 + 2, false, false, false}, // F3 without .002 does nothing
      {VK_F1 + 2, false, true, true},   // F3 with .002 loads it
      {VK_F1 + 8, false, true, false},  // .002 is not slot 9's file
  };
  for (const Case& c : cases)
  {
    std::remove((folder + "/snesnaps/game.002").c_str());
    bool attempted = false;
    RunGame(
        [&]
        {
          if (c.file_exists)
            WriteText(folder + "/snesnaps/game.002", "state");
          PressKey(c.vk, false, c.shift);
          // The file written here is no freeze file: a load attempt fails.
          std::string status = PendingStatusText();
          attempted = status == "Slot #3 saved" || status == "Error!";
        });
    EXPECT_EQ(attempted, c.attempted) << c.vk << c.shift << c.file_exists;
  }
}

TEST_F(KeyTest, GameSpeedChangesTheFrameTimeOnlyThroughItsSwitch)
{
  std::vector<std::string> statuses;
  std::vector<uint32_t> frame_times;
  auto record = [&]
  {
    statuses.push_back(PendingStatusText());
    frame_times.push_back(g_Settings.FrameTime);
  };
  RunGame(
      [&]
      {
        g_GameSpeed.GameSpeedIndex = 5;
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_6);
        record();
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_6);
        record();
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_5);
        record();
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_5);
        record();
      });
  EXPECT_EQ(g_GameSpeed.GameSpeedIndex, 1);
  EXPECT_EQ(statuses, (std::vector<std::string>{"VMX KEY 5 [Change Game Speed 12 ms]",
                                                "VMX KEY 5 [Change Game Speed 10 ms]",
                                                "Change Game Speed 10 ms", "Change Game Speed 16 ms"}));
  EXPECT_EQ(frame_times, (std::vector<uint32_t>{16, 16, 10, 16}));

  // With a frame time of its own in the settings the game speed stays off.
  std::string status = "x";
  uint32_t frame_time = 0;
  RunGame(
      [&]
      {
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_5);
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_6);
        status = PendingStatusText();
        frame_time = g_Settings.FrameTime;
      },
      "[timer]\nNTSCtiming=17\n");
  EXPECT_EQ(status, "");
  EXPECT_EQ(frame_time, 17u);
}

TEST_F(KeyTest, MappedFunctionsOfTurboTheScopeMoviesAndExtras)
{
  struct Case
  {
    const char* name;
    std::function<void()> act;
    std::function<bool()> check;
    const char* status;
  } cases[] = {
      {"turbo toggle retitles even while paused",
       []
       {
         SendCommand(CMD_PAUSE);
         SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_TURBO_TOGGLE);
       },
       [] { return g_Settings.Turbo == 1 && std::string(CurrentTitle()) == TURBO_TITLE; },
       "Turbo Mode on (Skip 15)"},
      {"turbo hold only flips turbo", [] { SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_TURBO_HOLD); },
       [] { return g_Settings.Turbo == 1 && std::string(CurrentTitle()) == MAIN_WINDOW_TITLE; }, ""},
      {"scope turbo", [] { SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_SCOPE_TURBO); },
       [] { return g_ScopeTurboBit == 1; }, ""},
      {"scope pause", [] { SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_SCOPE_PAUSE); },
       [] { return g_ScopePauseRequest == 1; }, ""},
      {"movie slot after 9",
       []
       {
         g_Movie.Slot = 9;
         SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_MOVIE_RESUME_LOAD);
       },
       [] { return g_Movie.Slot == 0 && std::string(MovieFileSuffix(MOVIE_RESUME_DATA)) == ".r0t"; },
       "Change Movie Slot #0 "},
      {"movie slot", [] { SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_MOVIE_RESUME_LOAD); },
       [] { return g_Movie.Slot == 1 && std::string(MovieFileSuffix(MOVIE_START_STATE)) == ".m1s"; },
       "Change Movie Slot #1 "},
      {"recording a movie", [] { SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_MOVIE_RECORD); },
       []
       {
         // The start state waits beside the slot's one until the movie is written.
         return g_Movie.Recording == 1 && g_Movie.StepCount == 1 &&
                FileSize(std::string(BuildPerRomFileName(".m0s")) + ".new") > 0;
       },
       "Movie Rec Start"},
      {"stopping a played movie",
       []
       {
         g_Movie.Playing = 1;
         SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_MOVIE_RECORD);
       },
       [] { return !MovieActive(); }, "Movie Play Stop"},
      {"stopping a recorded movie",
       []
       {
         g_Movie.Recording = 1;
         SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_MOVIE_PLAY);
       },
       [] { return !MovieActive(); }, "Movie Rec Stop"},
      {"next game code of a title without codes",
       []
       {
         ShowInfoMessage(nullptr);
         SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_1);
       },
       [] { return g_GameCode.SelectedCode == 0 && !g_Gfx.infoMessage; }, ""},
      {"game codes wait while a movie plays",
       []
       {
         g_Movie.Playing = 1;
         SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_3);
         g_Movie.Playing = 0;
       },
       [] { return g_GameCode.Backwards == 0; }, ""},
      {"disc change of a CD-audio title",
       []
       {
         TitleCddaFlag = 1;
         SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_DISC_CHANGE);
         TitleCddaFlag = 0;
       },
       [] { return g_CdAudio.DiscChangeRequest == 1; }, "Disc Change"},
      {"no disc change for other titles", [] { SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_DISC_CHANGE); },
       [] { return g_CdAudio.DiscChangeRequest == 0; }, ""},
      {"an unknown function", [] { SendCommand(CMD_MAPPED_FUNCTION, 28); }, [] { return true; }, ""},
  };
  for (const Case& c : cases)
  {
    bool ok = false;
    std::string status = "x";
    RunGame(
        [&]
        {
          g_ScopeTurboBit = g_ScopePauseRequest = 0;
          g_CdAudio.DiscChangeRequest = 0;
          c.act();
          ok = c.check();
          status = PendingStatusText();
          g_Movie.Playing = g_Movie.Recording = 0;
        });
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
}

// The movie keys in the window: record from the slot's start state, stop,
// play to the end, with their texts in the title bar.
TEST_F(KeyTest, TheMovieKeysRecordStopAndPlayTheSlotsMovie)
{
  WriteText(Ini(), "[option]\nRevID=69\n");
  std::vector<std::string> statuses;
  auto press = [&](uint16_t function)
  {
    return Do(
        [&statuses, function]
        {
          SendCommand(CMD_MAPPED_FUNCTION, function);
          statuses.push_back(PendingStatusText());
        });
  };
  size_t start_state = 0, movie = 0;
  uint8_t recording = 0, playing = 0;
  std::string finished;
  Run({game}, {Do([] { SetPumpCost(1); }), WaitMs(50), press(MAPPED_FN_MOVIE_RECORD),
               Do([&] { recording = g_Movie.Recording; }), WaitFrames(60), press(MAPPED_FN_MOVIE_RECORD),
               Do(
                   [&]
                   {
                     start_state = FileSize(BuildPerRomFileName(".m0s"));
                     movie = FileSize(BuildPerRomFileName(".m0t"));
                   }),
               press(MAPPED_FN_MOVIE_PLAY), Do([&] { playing = g_Movie.Playing; }), WaitFrames(75),
               Do([&] { finished = g_Gfx.infoMessage && !MovieActive() ? g_Gfx.infoMessage : ""; })});
  EXPECT_EQ(statuses, (std::vector<std::string>{"Movie Rec Start", "Movie Rec Stop", "Movie Play Start"}));
  EXPECT_EQ(recording, 1);
  EXPECT_EQ(playing, 1);
  EXPECT_GT(start_state, 0u);
  EXPECT_GT(movie, 0u);
  EXPECT_EQ(finished, "Movie Play Finished");
}

// The three game-code keys reach the catalogue of a title that has codes:
// next, apply, previous, and the next key again, with what each shows on
// the emulated screen.
TEST_F(KeyTest, TheGameCodeKeysSelectAndApplyTheTitlesCodes)
{
  WriteText(game, ReadText(FixturePath("gamecodes_smw_jp.sfc")));
  struct Case
  {
    uint16_t function;
    const char* message;
    uint8_t selected;
  } cases[] = {
      {MAPPED_FN_EXTRA_KEY_1, "Player 99", 1},
      {MAPPED_FN_EXTRA_KEY_2, "*Player 99", 1},
      {MAPPED_FN_EXTRA_KEY_1, "[R] Set Box Star", 2},
      {MAPPED_FN_EXTRA_KEY_3, "Player 99", 1},
  };
  std::vector<std::string> shown;
  std::vector<uint8_t> selected;
  uint8_t written = 0;
  RunGame(
      [&]
      {
        for (const Case& c : cases)
        {
          ShowInfoMessage(nullptr);
          SendCommand(CMD_MAPPED_FUNCTION, c.function);
          shown.push_back(g_Gfx.infoMessage ? g_Gfx.infoMessage : "");
          selected.push_back(g_GameCode.SelectedCode);
        }
        written = g_Memory.WorkRam[0x0DBE];
      });
  ASSERT_EQ(shown.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); i++)
  {
    EXPECT_EQ(shown[i], cases[i].message) << i;
    EXPECT_EQ(selected[i], cases[i].selected) << i;
  }
  EXPECT_EQ(written, 99);
}

// The Satellaview keys reach a title opened from the command line, whose
// BIOS lies in the save folder: the day keys step its counter, the
// time-jump key flips a Zelda broadcast's clock mode, the week key steps a
// Zelda episode's week.
TEST_F(KeyTest, TheSatellaviewKeysReachTheTitle)
{
  mkdir((folder + "/snesnaps").c_str(), 0755);
  mkdir((folder + "/snesnaps/BIOS").c_str(), 0755);
  WriteBytes(folder + "/snesnaps/BIOS/BSXBIOS.BIN", std::vector<uint8_t>(0x100000, 0x11));
  // A LoROM Satellaview title: "BS ｾﾞﾙﾀﾞ" and the 21st title byte 0.
  std::vector<uint8_t> lorom = MakeLoopRom();
  std::memset(lorom.data() + 0x7FC0, ' ', 21);
  std::memcpy(lorom.data() + 0x7FC0, "BS \xBE\xDE\xD9\xC0\xDE", 8);
  lorom[0x7FD4] = 0;
  WriteBytes(game, lorom);
  std::vector<uint8_t> counters;
  uint8_t clock_mode = 0, toggle = 0;
  RunGame(
      [&]
      {
        counters.push_back(g_Memory.WorkRam[0x1FFFF]);
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_2);
        counters.push_back(g_Memory.WorkRam[0x1FFFF]);
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_3);
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_3);
        counters.push_back(g_Memory.WorkRam[0x1FFFF]);
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_DISC_CHANGE);
        clock_mode = g_Memory.SaveRam[28];
        toggle = g_BsxBroadcast.BsClockToggle;
      });
  EXPECT_EQ(counters, (std::vector<uint8_t>{0, 1, 255}));
  EXPECT_EQ(clock_mode, 1);
  EXPECT_EQ(toggle, 1);

  // A HiROM Zelda episode: 64 KB, the loop at $8000 and the header at $FFC0.
  std::vector<uint8_t> hirom(0x10000, 0xEA);
  hirom[0x8000] = 0x80;
  hirom[0x8001] = 0xFE;
  std::memset(hirom.data() + 0xFFC0, ' ', 21);
  std::memcpy(hirom.data() + 0xFFC0, "BS ZELDA PART1", 14);
  hirom[0xFFD4] = 0;
  hirom[0xFFD5] = 0x21;
  hirom[0xFFD7] = 0x06;
  hirom[0xFFFC] = 0x00;
  hirom[0xFFFD] = 0x80;
  hirom[0xFFDC] = hirom[0xFFDD] = 0xFF; // checksum pair, filled in below
  hirom[0xFFDE] = hirom[0xFFDF] = 0x00;
  uint32_t sum = 0;
  for (uint8_t b : hirom)
    sum += b;
  hirom[0xFFDE] = static_cast<uint8_t>(sum);
  hirom[0xFFDF] = static_cast<uint8_t>(sum >> 8);
  hirom[0xFFDC] = static_cast<uint8_t>(~sum);
  hirom[0xFFDD] = static_cast<uint8_t>(~sum >> 8);
  WriteBytes(game, hirom);
  std::string message;
  uint8_t week = 0;
  RunGame(
      [&]
      {
        ShowInfoMessage(nullptr);
        SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_EXTRA_KEY_1);
        message = g_Gfx.infoMessage ? g_Gfx.infoMessage : "";
        week = g_Memory.RomImage[0x5BC9B];
      });
  EXPECT_EQ(message, "Bs Zelda 2Weeks Mode");
  EXPECT_EQ(week, 1);
}

TEST_F(KeyTest, TheEmulatedMouseRecentresAndLightGunsFollowTheCursor)
{
  struct Case
  {
    uint32_t device;
  } cases[] = {{CMD_DEVICE_MOUSE_0}, {CMD_DEVICE_SUPERSCOPE}};
  for (const Case& c : cases)
  {
    int32_t x = 0, y = 0;
    POINT origin{};
    uint8_t recentred = 9;
    RunGame(
        [&]
        {
          SendCommand(c.device);
          g_FrontEnd.MouseX = g_FrontEnd.MouseY = 0;
          g_FrontEnd.CursorRecentred = 0;
          SendToMain(WM_MOUSEMOVE, 0, MakePointParam(140, 100));
          x = g_FrontEnd.MouseX;
          y = g_FrontEnd.MouseY;
          recentred = g_FrontEnd.CursorRecentred;
          ClientToScreen(MainWindowHandle(), &origin);
        });
    if (c.device == CMD_DEVICE_MOUSE_0)
    {
      // Relative: the motion from the client centre (128, 119), and the
      // cursor is put back there.
      EXPECT_EQ(x, 12);
      EXPECT_EQ(y, -19);
      EXPECT_EQ(recentred, 1);
    }
    else
    {
      EXPECT_EQ(x, origin.x + 140);
      EXPECT_EQ(y, origin.y + 100);
      EXPECT_EQ(recentred, 0);
    }
  }
}

TEST_F(KeyTest, MaximisingSwitchesToFullScreenAndActivationFreezes)
{
  bool fullscreen = false;
  uint8_t minimised_state = 9;
  RunGame(
      [&]
      {
        EXPECT_EQ(SendToMain(WM_SYSCOMMAND, SC_MAXIMIZE), 0); // swallowed
        fullscreen = !g_DirectX.Windowed;
      });
  EXPECT_TRUE(fullscreen);

  // Maximising a minimised window restores it and then goes full screen.
  bool after_restore = false;
  RunGame(
      [&]
      {
        SendToMain(WM_SYSCOMMAND, SC_MINIMIZE);
        SendToMain(WM_SIZE, SIZE_MINIMIZED);
        SendToMain(WM_SYSCOMMAND, SC_MAXIMIZE);
        minimised_state = g_WindowState.WindowMinimised;
        SendToMain(WM_SIZE, SIZE_RESTORED);
        after_restore = !g_DirectX.Windowed;
      });
  EXPECT_EQ(minimised_state, 2);
  EXPECT_TRUE(after_restore);

  uint8_t frozen_inactive = 9, frozen_active = 9;
  RunGame(
      [&]
      {
        SendToMain(WM_ACTIVATE, WA_INACTIVE);
        frozen_inactive = g_FrontEnd.RunState.Frozen;
        SendToMain(WM_ACTIVATE, WA_ACTIVE);
        frozen_active = g_FrontEnd.RunState.Frozen;
      });
  EXPECT_EQ(frozen_inactive, 1);
  EXPECT_EQ(frozen_active, 0);
}

// Alt+Enter switches to full screen and back whichever of the two keys is
// released first; an Enter pressed without Alt and a lone Alt do not.
TEST_F(KeyTest, AltEnterTogglesFullScreenWhicheverKeyIsReleasedFirst)
{
  struct Key
  {
    int vk;
    bool down;
    bool alt; // Alt held as the key event came
  };
  struct Case
  {
    const char* name;
    std::vector<Key> keys;
    bool toggles;
  } cases[] = {
      {"Enter released first",
       {{VK_MENU, true, false}, {VK_RETURN, true, true}, {VK_RETURN, false, true}, {VK_MENU, false, true}},
       true},
      {"Alt released first",
       {{VK_MENU, true, false}, {VK_RETURN, true, true}, {VK_MENU, false, true}, {VK_RETURN, false, false}},
       true},
      {"Enter alone", {{VK_RETURN, true, false}, {VK_RETURN, false, false}}, false},
      {"Alt pressed after Enter went down, released first",
       {{VK_RETURN, true, false}, {VK_MENU, true, false}, {VK_MENU, false, true}, {VK_RETURN, false, false}},
       false},
  };
  for (const Case& c : cases)
  {
    auto press = [&c]
    {
      return Do(
          [&c]
          {
            for (const Key& k : c.keys)
              HostVirtualKey(k.vk, k.down, k.alt);
          });
    };
    bool first = false, second = true;
    WriteText(Ini(), "[option]\nRevID=69\n");
    Run({game}, {WaitMs(50), press(), WaitMs(50), Do([&] { first = !g_DirectX.Windowed; }), press(),
                 WaitMs(50), Do([&] { second = !g_DirectX.Windowed; })});
    EXPECT_EQ(first, c.toggles) << c.name;
    EXPECT_FALSE(second) << c.name; // and back, or never left
  }
}

// A window manager maximises after the fact (the maximise button, a double
// click on the title): the layer undoes it and hands the program the
// maximise command, which switches a running game to full screen and does
// nothing without a game.
TEST_F(KeyTest, TheWindowManagersMaximiseSwitchesARunningGameToFullScreen)
{
  struct Case
  {
    bool with_game;
    bool fullscreen;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases)
  {
    bool fullscreen = !c.fullscreen;
    WriteText(Ini(), "[option]\nRevID=69\n");
    std::vector<std::string> args;
    if (c.with_game)
      args.push_back(game);
    Run(args, {WaitMs(50), Do([] { HostMaximiseRequested(); }), WaitMs(50),
               Do([&] { fullscreen = HeadlessFullscreen() && !g_DirectX.Windowed; })});
    EXPECT_EQ(fullscreen, c.fullscreen) << (c.with_game ? "with a game" : "without a game");
  }
}

TEST_F(KeyTest, TheUiLanguageSwitchReloadsTheMenusOnJapaneseSystemsOnly)
{
  OverrideSystemLanguage(LANG_ID_JAPANESE);
  struct Seen
  {
    uint8_t ui = 9;
    std::string item_101;
    std::string volume;
    bool attached = false;
  };
  auto read = []
  {
    Seen s;
    s.ui = g_FrontEnd.UiLanguage;
    const MenuItem* item = FindMenuItem(g_FrontEnd.MainMenu, CMD_UI_LANGUAGE);
    s.item_101 = item ? item->label : "";
    MenuObject* system = MenuObjectOf(g_FrontEnd.SystemMenu);
    s.volume = system && !system->items.empty() ? system->items[0].label : "";
    s.attached = GetMenu(MainWindowHandle()) == g_FrontEnd.MainMenu;
    return s;
  };
  Seen before, after, back;
  RunGame(
      [&]
      {
        before = read();
        PressKey('U', true);
        after = read();
        SendCommand(CMD_UI_LANGUAGE);
        back = read();
      });
  EXPECT_EQ(before.ui, 1);
  EXPECT_EQ(before.item_101, "日本語 UI(&U)\tCtrl+U");
  EXPECT_EQ(before.volume, "ボリュームレベル(&V)");
  EXPECT_EQ(after.ui, 0);
  EXPECT_EQ(after.item_101, "English &UI\tCtrl+U");
  EXPECT_EQ(after.volume, "&Volume Level");
  EXPECT_TRUE(after.attached);
  EXPECT_EQ(back.ui, 1);
  EXPECT_EQ(back.item_101, "日本語 UI(&U)\tCtrl+U");

  OverrideSystemLanguage(1033);
  Seen english;
  RunGame(
      [&]
      {
        PressKey('U', true);
        SendCommand(CMD_UI_LANGUAGE);
        english = read();
      });
  EXPECT_EQ(english.ui, 0);
  EXPECT_EQ(english.item_101, "");
}

} // namespace
