/*
 * Drives the emulator's main window through whole program runs on a virtual clock. A test writes
 * an ini file, starts the program with a list of scripted steps, sends commands or keys from
 * inside a step, and copies settings, titles or window sizes into locals that are checked once the
 * run has returned. Much of this goes through one helper that brings the program into a named run
 * state before calling the test's body; tests that need waits between steps script their own run.
 * The last test takes its cases from the README, so the documented keys and the program have to
 * change together.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/io/controls.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/sound/spcfile.h"
#include "common/states/movie.h"
#include "platform/app.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/menu.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/commands.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/runstate.h"

// The main window's commands, posted to its procedure while the program
// runs on the headless host: what each changes, the status text it shows,
// and when the run state or a movie makes it do nothing.  Every emulated
// frame costs a virtual millisecond, so that time moves on in turbo mode too.

using namespace plat;

namespace
{

// The situations a test body can be run in. They differ in the start arguments, the ini text, a
// pause command sent before the body, or the movie flags set around it; RunIn turns a value into
// that set-up.
enum class State
{
  NO_GAME,
  RUNNING,
  PAUSED,
  PAUSED_FULLSCREEN,
  SPC,
  MOVIE_PLAYING,
  MOVIE_RECORDING,
};

const char* Name(State state)
{
  // There is no default case, so a compiler that checks switches over enums can warn when a new
  // state has no text here.
  switch (state)
  {
    case State::NO_GAME: return "no game";
    case State::RUNNING: return "running";
    case State::PAUSED: return "paused";
    case State::PAUSED_FULLSCREEN: return "paused in full screen";
    case State::SPC: return "SPC file";
    case State::MOVIE_PLAYING: return "movie playing";
    case State::MOVIE_RECORDING: return "movie recording";
  }
  return "";
}

constexpr uint16_t RESET_VECTOR = 0x8000; // the smoke fixture's Reset label

class CommandTest : public FrontEndTest
{
protected:
  // The base set-up comes first, because its folder is used on the next line. The tests then run a
  // copy of the fixture under that folder, not the fixture itself.
  void SetUp() override
  {
    FrontEndTest::SetUp();
    game = folder + "/game.sfc";
    WriteText(game, ReadText(FixturePath("smoke.sfc")));
  }

  // An SPC file made from the running fixture's sound state (once).
  std::string MakeSpcFile()
  {
    std::string spc = folder + "/tune.spc";
    // An empty read means the file is not there yet, so the extra program run happens on the first
    // call and later calls in the same test reuse its result.
    if (ReadText(spc).empty())
      Run({game}, {WaitFrames(5), Do([&] { WriteSpcDumpFile(spc.c_str(), false); })});
    return spc;
  }

  // Runs the program in `state` and calls `body` there once.
  void RunIn(State state, std::function<void()> body, const std::string& ini = "")
  {
    // The SPC file has to exist before the ini file is written below: making it is a program run
    // of its own, and the program saves settings to that same ini file.
    std::string spc = state == State::SPC ? MakeSpcFile() : "";
    std::string text = ini;
    if (state == State::PAUSED_FULLSCREEN)
      text += "[graphics]\nFullscreen=1\n";
    // The caller's text goes first and the [option] section last, so a caller's ini argument must
    // consist of whole sections that end in a newline.
    WriteText(Ini(), text + "[option]\nRevID=69\n");
    std::vector<std::string> args;
    if (state == State::SPC)
      args.push_back(spc);
    else if (state != State::NO_GAME)
      args.push_back(game);
    // The body runs 50 virtual milliseconds after the start, inside the program's own loop. Run
    // returns after the program has ended, so a body may capture the test's locals by reference
    // and the test may read them afterwards.
    Run(args, {Do([] { SetPumpCost(1); }), WaitMs(50),
               Do(
                   [&]
                   {
                     if (state == State::PAUSED || state == State::PAUSED_FULLSCREEN)
                       SendCommand(CMD_PAUSE);
                     // A movie state is just these two flags, with no movie file behind them. They
                     // are assigned in the other states too, which sets both to zero there.
                     g_Movie.Playing = state == State::MOVIE_PLAYING;
                     g_Movie.Recording = state == State::MOVIE_RECORDING;
                     body();
                     // The flags are cleared in the same step, so the rest of the run and the
                     // program's exit do not act on a movie that does not exist.
                     g_Movie.Playing = g_Movie.Recording = 0;
                   })});
  }

  std::string game;
};

TEST_F(CommandTest, SwitchesFlipTheirSettingAndShowTheirStatus)
{
  // One switch: the command, a way to read the setting it flips, and the title expected after the
  // first and second press. CMD_TRANSPARENCY is listed twice because it has to flip two separate
  // values, one in g_Settings and one in g_FrontEnd.
  struct Case
  {
    uint32_t id;
    std::function<int()> value;
    const char* first; // status after the first command (null: none)
    const char* second;
  } cases[] = {
      {CMD_HDMA_EMULATION, [] { return g_Settings.DisableHDMA; }, "HDMA emulation off", "HDMA emulation on"},
      {CMD_JOYPAD_SWAPPING, [] { return g_Settings.JoypadSwap; }, "Joypad swapping on",
       "Joypad swapping off"},
      {CMD_BG_LAYERING_HACK, [] { return g_Settings.BGLayering; }, "Backgroung layering hack on",
       "Backgroung layering hack off"},
      {CMD_TRANSPARENCY, [] { return g_Settings.TransparencyInEffect; }, "Transparency effects off",
       "Transparency effects on"},
      {CMD_TRANSPARENCY, [] { return g_FrontEnd.Transparency; }, "Transparency effects off",
       "Transparency effects on"},
      {CMD_CLIP_WINDOWS, [] { return g_Settings.DisableGraphicWindows; }, "Graphic clip windows off",
       "Graphic clip windows on"},
      {CMD_APPLY_CHEATS, [] { return g_Settings.ApplyCheats; }, "Cheat code on", "Cheat code off"},
      {CMD_MUTE_SOUND, [] { return g_Settings.MuteSound; }, "Mute Sound", "Dis Mute Sound"},
      {CMD_TURBO_MODE, [] { return g_Settings.Turbo; }, "Turbo Mode on (Skip 15)", "Turbo Mode off"},
      {CMD_BG0 + 2, [] { return (g_Ppu.LayerOffMask >> 2) & 1; }, "BG#2 off", "BG#2 on"},
      {CMD_SPRITES, [] { return (g_Ppu.LayerOffMask >> 4) & 1; }, "Sprites off", "Sprites on"},
      {CMD_SHOW_FPS, [] { return g_Settings.ShowFPS; }, nullptr, nullptr},
      {CMD_SRAM_NOT_SAVED, [] { return g_Settings.DisableOutputSram; }, nullptr, nullptr},
      {CMD_STRETCH_IMAGE, [] { return g_FrontEnd.stretch; }, nullptr, nullptr},
  };
  for (const Case& c : cases)
  {
    // With -1 as the start value a body that was not called is noticed: !before would be 0 while
    // after_first is still -1, so the first expectation fails.
    int before = -1, after_first = -1, after_second = -1;
    std::string title_first, title_second;
    RunIn(State::RUNNING,
          [&]
          {
            before = c.value();
            SendCommand(c.id);
            after_first = c.value();
            // The title is read straight after the command, before virtual time can move on and
            // put the normal title back.
            title_first = MainTitle();
            SendCommand(c.id);
            after_second = c.value();
            title_second = MainTitle();
          });
    // This needs a setting that reads as exactly 0 or 1. That is why the layer cases shift and
    // mask their bit: for BG#2 a mask of 4 gives (4 >> 2) & 1 = 1, which means the layer is off.
    EXPECT_EQ(after_first, !before) << c.id;
    EXPECT_EQ(after_second, before) << c.id;
    // A null text stands for a silent switch, for which the plain window title has to be still in
    // place.
    EXPECT_EQ(title_first, c.first ? c.first : MAIN_WINDOW_TITLE) << c.id;
    EXPECT_EQ(title_second, c.second ? c.second : MAIN_WINDOW_TITLE) << c.id;
  }
}

TEST_F(CommandTest, JapaneseTextsInAWindowAndEnglishOnTheFullScreen)
{
  // The language is set before the first run, and the ini files of this test name none, so the
  // interface language has to come from the system.
  OverrideSystemLanguage(LANG_ID_JAPANESE);
  struct Case
  {
    uint32_t id;
    const char* japanese;
    const char* english;
  } cases[] = {
      {CMD_HDMA_EMULATION, "HDMA エミュレーション オフ", "HDMA emulation off"},
      {CMD_TRANSPARENCY, "半透明 オフ", "Transparency effects off"},
      {CMD_SPRITES, "スプライト オフ", "Sprites off"},
      {CMD_APPLY_CHEATS, "チートコード有効", "Cheat code on"},
      {CMD_MUTE_SOUND, "サウンドバッファプレイ オフ", "Mute Sound"},
      {CMD_TURBO_MODE, "ターボモード オン (スキップ 15)", "Turbo Mode on (Skip 15)"},
      {CMD_TURBO_SKIP_DOWN, "ターボスキップフレーム 14", "TurboSkipFrames 14"},
      {CMD_VOLUME_UP, "Level 2 ボリュームUp", "Level 2 Volume Up"},
      {CMD_DEVICE_MOUSE_0, "Mouse オン #0", "Mouse on #0"},
  };
  for (const Case& c : cases)
  {
    std::string title;
    RunIn(State::RUNNING,
          [&]
          {
            SendCommand(c.id);
            title = MainTitle();
          });
    EXPECT_EQ(title, c.japanese) << c.id;

    // In full screen the text comes once as an on-screen message at the next
    // tick of the timer, and in English.
    std::string shown;
    WriteText(Ini(), "[graphics]\nFullscreen=1\n[option]\nRevID=69\n");
    // The message is read 110 ms after the command, not at once, because it is put on the screen
    // by a timer tick. A null message pointer becomes an empty string, which fails the comparison
    // instead of crashing.
    Run({game}, {Do([] { SetPumpCost(1); }), WaitMs(50), Do([&] { SendCommand(c.id); }), WaitMs(110),
                 Do([&] { shown = g_Gfx.infoMessage ? g_Gfx.infoMessage : ""; })});
    EXPECT_EQ(shown, c.english) << c.id;
  }
}

TEST_F(CommandTest, StatusTextsReturnToTheTitleTwoSecondsLater)
{
  struct Case
  {
    // Commands sent ahead of the status command, in this order. They choose the title that has to
    // come back: pause then turbo gives the paused title, and a second pause gives the turbo one.
    std::vector<uint32_t> before;
    const char* title;
  } cases[] = {
      {{}, "Velmorix KO' : Windows"},
      {{CMD_TURBO_MODE}, "Velmorix KO' : - Turbo"},
      {{CMD_PAUSE}, "Velmorix KO' : - Paused"},
      // Turbo switched on while paused keeps the pause title, and the turbo
      // title comes back when the pause ends.
      {{CMD_PAUSE, CMD_TURBO_MODE}, "Velmorix KO' : - Paused"},
      {{CMD_PAUSE, CMD_TURBO_MODE, CMD_PAUSE}, "Velmorix KO' : - Turbo"},
  };
  for (const Case& c : cases)
  {
    std::string at_once, at_1900, at_2100;
    WriteText(Ini(), "[option]\nRevID=69\n");
    // The two later readings lie at 1900 ms and 1900 + 200 = 2100 ms after the command, on either
    // side of the two seconds a status text stays.
    Run({game},
        {Do([] { SetPumpCost(1); }), WaitMs(50),
         Do(
             [&]
             {
               for (uint32_t id : c.before)
                 SendCommand(id);
               // Sent last, so its text replaces those of the commands before it. They go out in
               // the same step, with no wait between them.
               SendCommand(CMD_HDMA_EMULATION);
               at_once = MainTitle();
             }),
         WaitMs(1900), Do([&] { at_1900 = MainTitle(); }), WaitMs(200), Do([&] { at_2100 = MainTitle(); })});
    EXPECT_EQ(at_once, "HDMA emulation off") << c.title;
    EXPECT_EQ(at_1900, "HDMA emulation off") << c.title;
    EXPECT_EQ(at_2100, c.title);
  }
}

TEST_F(CommandTest, GameCommandsObeyTheRunStateAndMovieGuards)
{
  // What each command does when it acts, seen at once after it.
  struct Command
  {
    // The name appears in failure messages. `send` may prepare values before it sends, and `acted`
    // is evaluated immediately after it in the same step.
    const char* name;
    std::function<void()> send;
    std::function<bool()> acted;
  };
  // The two resets are told apart by one byte of work RAM. The loop below sets WorkRam[4] to 0xAA
  // before each command: a hard reset refills memory and leaves 0x55, a soft reset keeps the 0xAA.
  // The program counter is tested as well, since 0xAA alone would also be true if nothing had
  // happened.
  auto hard_reset = [] { return g_Reg.PC == RESET_VECTOR && g_Memory.WorkRam[4] == 0x55; };
  auto soft_reset = [] { return g_Reg.PC == RESET_VECTOR && g_Memory.WorkRam[4] == 0xAA; };
  auto status_is = [](const char* text)
  { return [text] { return std::string(PendingStatusText()) == text; }; };
  auto status_ends = [](const char* text)
  {
    return [text]
    {
      // Just the end is compared, as the file name in front of it varies. The length test must
      // come first: for an empty status and the ten characters of ".spc saved" the subtraction
      // would wrap round and compare would throw.
      std::string t = PendingStatusText();
      return t.size() >= std::strlen(text) &&
             t.compare(t.size() - std::strlen(text), std::string::npos, text) == 0;
    };
  };
  // A slot command that acts says so in the title bar: a save of a running
  // game succeeds, a load of a slot never saved fails.
  auto status_in = [](std::vector<std::string> texts)
  {
    // The list is captured by value because the parameter is gone by the time the returned
    // function is called.
    return [texts]
    {
      for (const std::string& text : texts)
      {
        if (PendingStatusText() == text)
          return true;
      }
      return false;
    };
  };
  // The order is tied to the table further down: entry i here belongs to expected[i] in each row.
  // A new command needs a new column in the same place in all rows; the size check there notices a
  // missing column but not two swapped ones.
  std::vector<Command> commands = {
      {"Reset Game", [] { SendCommand(CMD_RESET_GAME); }, hard_reset},
      {"Soft Reset Game", [] { SendCommand(CMD_SOFT_RESET_GAME); }, soft_reset},
      {"Ctrl+R", [] { PressKey('R', true); }, hard_reset},
      {"Shift+R", [] { PressKey('R', false, true); }, soft_reset},
      {"Ctrl+Shift+R", [] { PressKey('R', true, true); }, hard_reset},
      {"mapped Reset", [] { SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_RESET); }, hard_reset},
      {"mapped SoftReset", [] { SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_SOFT_RESET); }, soft_reset},
      {"BG#1",
       []
       {
         // Starting from an empty mask makes the result exact: switching BG#1 off sets bit 1, so
         // the mask becomes 2.
         g_Ppu.LayerOffMask = 0;
         SendCommand(CMD_BG0 + 1);
       },
       [] { return g_Ppu.LayerOffMask == 2; }},
      {"next device",
       []
       {
         // The device is forced to the joypad first, so that a change to some other device can be
         // seen whatever the run started with.
         g_Controls.Option = SnesJoypad;
         SendCommand(CMD_NEXT_INPUT_DEVICE);
       },
       [] { return CurrentControllerOption() != SnesJoypad; }},
      {"Snes Mouse #0",
       []
       {
         g_Controls.Option = SnesJoypad;
         SendCommand(CMD_DEVICE_MOUSE_0);
       },
       [] { return CurrentControllerOption() == SnesMouse; }},
      {"SPC Dump", [] { SendCommand(CMD_SPC_DUMP); }, status_ends(".spc saved")},
      {"Save slot 4", [] { SendCommand(CMD_SAVE_SLOT_1 + 3); }, status_is("Slot #4 saved")},
      {"Load slot 4", [] { SendCommand(CMD_LOAD_SLOT_1 + 3); }, status_in({"Slot #4 loaded", "Error!"})},
      {"Shift+F3", [] { PressKey(VK_F1 + 2, false, true); }, status_is("Slot #3 saved")},
      {"F3 without its file",
       []
       {
         // Slot files are numbered from zero, so slot 3 is ".002". It is removed because the
         // Shift+F3 entry before this one may have written it. Without the file F3 shows neither
         // text, which is why its column holds NONE in each row.
         std::remove(BuildPerRomFileName(".002"));
         PressKey(VK_F1 + 2);
       },
       status_in({"Slot #3 loaded", "Error!"})},
      {"mapped Slot 2 save", [] { SendCommand(CMD_MAPPED_FUNCTION, MAPPED_FN_SAVE_SLOT_1 + 1); },
       status_is("Slot #2 saved")},
      {"Ctrl+Z", [] { PressKey('Z', true); }, status_in({".ZST (Loaded)", "Error!"})},
      {"Ctrl+Shift+Z", [] { PressKey('Z', true, true); }, status_in({".ZST (Loaded)", "Error!"})},
      {"Screen Shot", [] { SendCommand(CMD_SAVE_SCREENSHOT); }, status_ends(".bmp saved")},
  };
  enum : int
  {
    NONE, // the command does nothing in this state
    ACTS,
  };
  struct Row
  {
    State state;
    std::vector<int> expected; // one per command, in order
  } rows[] = {
      //                        reset soft  ^R  +R ^+R  m12 m13  BG dev mouse spc  s4  l4 +F3  F3  m1  ^Z ^+Z
      //                        shot
      {State::NO_GAME,
       {NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, ACTS,
        NONE, NONE}},
      {State::RUNNING,
       {ACTS, ACTS, ACTS, ACTS, ACTS, ACTS, ACTS, ACTS, ACTS, ACTS, ACTS, ACTS, ACTS, ACTS, NONE, ACTS, ACTS,
        NONE, ACTS}},
      {State::PAUSED,
       {NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, ACTS, ACTS, ACTS, ACTS, NONE, ACTS, ACTS,
        NONE, ACTS}},
      {State::PAUSED_FULLSCREEN,
       {NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, ACTS,
        NONE, NONE}},
      {State::SPC,
       {NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, ACTS,
        NONE, NONE}},
      {State::MOVIE_PLAYING,
       {NONE, NONE, NONE, NONE, NONE, NONE, NONE, ACTS, ACTS, ACTS, ACTS, NONE, NONE, NONE, NONE, NONE, NONE,
        NONE, ACTS}},
      {State::MOVIE_RECORDING,
       {NONE, NONE, NONE, NONE, NONE, NONE, NONE, ACTS, ACTS, ACTS, ACTS, NONE, NONE, NONE, NONE, NONE, NONE,
        NONE, ACTS}},
  };
  // Seven states times nineteen commands, each in a program run of its own, so a pause, a reset or
  // a changed device does not reach the next case. Files in the test's folder do stay, which is
  // why a slot load may report either success or an error.
  for (const Row& row : rows)
  {
    ASSERT_EQ(row.expected.size(), commands.size());
    for (size_t i = 0; i < commands.size(); i++)
    {
      bool acted = false;
      RunIn(row.state,
            [&]
            {
              // Work RAM may not be allocated in some states, so the marker byte is written just
              // when there is memory to hold it.
              if (g_Memory.WorkRam)
                g_Memory.WorkRam[4] = 0xAA;
              commands[i].send();
              acted = commands[i].acted();
            });
      EXPECT_EQ(acted, row.expected[i] == ACTS) << commands[i].name << " while " << Name(row.state);
    }
  }
}

TEST_F(CommandTest, WindowSizePresetsSetTheClientAndTheDoubling)
{
  struct Case
  {
    // The command and the doubling the run starts with, followed by the client size, stretch,
    // doubling and filter expected afterwards. Each run starts with stretch on, so a 0 in that
    // column means the command cleared it.
    uint32_t id;
    bool double_rendering_before;
    int width, height;
    uint8_t stretch, double_rendering;
    int32_t filter;
  } cases[] = {
      // With doubling off, 256x239 only clears the stretch.
      {CMD_WINDOW_SIZE_1, false, 256, 239, 0, 0, 0},
      {CMD_WINDOW_SIZE_1, true, 256, 239, 0, 0, 0},
      {CMD_WINDOW_SIZE_1 + 1, false, 512, 478, 0, 1, 2},
      {CMD_WINDOW_SIZE_1 + 2, false, 512, 384, 1, 1, 2},
      {CMD_WINDOW_SIZE_1 + 3, false, 768, 576, 1, 1, 2},
      {CMD_WINDOW_SIZE_1 + 4, false, 768, 717, 1, 1, 2},
      {CMD_WINDOW_SIZE_1 + 5, true, 1024, 768, 1, 1, 2},
      {CMD_WINDOW_SIZE_1 + 6, false, 1024, 956, 1, 1, 2},
      {CMD_WINDOW_SIZE_1 + 7, false, 1536, 1152, 1, 1, 2},
      // Ctrl+W's command: doubling switched, then the preset it calls for.
      {CMD_DOUBLE_RENDERING_RESIZE, false, 512, 478, 1, 1, 2},
      {CMD_DOUBLE_RENDERING_RESIZE, true, 256, 239, 1, 0, 0},
  };
  for (const Case& c : cases)
  {
    RECT client{}, outer{};
    // The values 9 and -1 are results no case expects, so a body that did not run cannot pass by
    // chance.
    uint8_t stretch = 9, doubled = 9, frozen = 9;
    int32_t filter = -1;
    std::string ini = std::string("[graphics]\nstretch=1\nDoubleRendering=") +
                      (c.double_rendering_before ? "1" : "0") + "\n";
    RunIn(
        State::RUNNING,
        [&]
        {
          SendCommand(c.id);
          // A client rectangle starts at 0,0, so its right and bottom are directly the width and
          // height. The outer rectangle is in screen coordinates and is kept for comparison with
          // the saved ini file.
          GetClientRect(MainWindowHandle(), &client);
          GetWindowRect(MainWindowHandle(), &outer);
          stretch = g_FrontEnd.stretch;
          doubled = g_Options.DoubleRendering;
          filter = g_FrontEnd.DisplayFilterKind;
          frozen = g_FrontEnd.RunState.Frozen;
        },
        ini);
    EXPECT_EQ(client.right, c.width) << c.id;
    EXPECT_EQ(client.bottom, c.height) << c.id;
    EXPECT_EQ(stretch, c.stretch) << c.id;
    EXPECT_EQ(doubled, c.double_rendering) << c.id;
    EXPECT_EQ(filter, c.filter) << c.id;
    // Changing the size must not leave the game frozen.
    EXPECT_EQ(frozen, 0) << c.id;
    // The new outer rectangle is the one kept for the next start.
    EXPECT_NE(ReadText(Ini()).find("\nWindowRectRight=" + std::to_string(outer.right) + "\n"),
              std::string::npos)
        << c.id;
  }

  // Paused, or in full screen, the window keeps its size.
  for (State state : {State::PAUSED, State::PAUSED_FULLSCREEN})
  {
    RECT client{};
    RunIn(state,
          [&]
          {
            // The state helper has already paused the program, so this second command ends the
            // pause. What is tested is then full screen itself and not the pause.
            if (state == State::PAUSED_FULLSCREEN)
              SendCommand(CMD_PAUSE); // the full-screen window runs again
            SendCommand(CMD_WINDOW_SIZE_1 + 1);
            GetClientRect(MainWindowHandle(), &client);
          });
    // The preset asks for a width of 512. A paused window stays at 256 and the full-screen one at
    // 320, so either number shows that the command was ignored.
    EXPECT_EQ(client.right, state == State::PAUSED ? 256 : 320) << Name(state);
  }
}

TEST_F(CommandTest, DoubleRenderingKeepsTheFilterKindToReturnTo)
{
  int32_t on = -1, off = -1, again = -1, kept = -1;
  RunIn(
      State::RUNNING,
      [&]
      {
        // With 3 in the ini file, switching on gives filter 3, switching off gives filter 0, and
        // switching on again has to give 3. The remembered kind is read while doubling is off, the
        // moment at which it could be lost.
        SendCommand(CMD_TOGGLE_DOUBLE_RENDERING);
        on = g_FrontEnd.DisplayFilterKind;
        SendCommand(CMD_TOGGLE_DOUBLE_RENDERING);
        off = g_FrontEnd.DisplayFilterKind;
        kept = g_FrontEnd.DoubleRenderingModes16;
        SendCommand(CMD_TOGGLE_DOUBLE_RENDERING);
        again = g_FrontEnd.DisplayFilterKind;
      },
      "[graphics]\nDoubleRenderingModes16=3\n");
  EXPECT_EQ(on, 3);
  EXPECT_EQ(off, 0);
  EXPECT_EQ(kept, 3);
  EXPECT_EQ(again, 3);
}

// What the display is after a command: window or full screen, the wish for
// full screen, frozen or running.
struct Display
{
  bool fullscreen = false;
  // The 9 is neither on nor off, so a Display that was not filled in fails a comparison with 0 or
  // 1.
  uint8_t wish = 9;
  uint8_t frozen = 9;
  std::string status;
};

Display ReadDisplay()
{
  Display d;
  // The wish and the actual mode are read from different places because they can differ: after Esc
  // in full screen the program is in a window while the wish is still 1.
  d.fullscreen = !g_DirectX.Windowed;
  d.wish = g_FrontEnd.Fullscreen;
  d.frozen = g_FrontEnd.RunState.Frozen;
  d.status = PendingStatusText();
  return d;
}

// Each case starts in a window or in full screen, may take one step first, toggles, and reads the
// display in the same script step. The same command ends differently depending on whether a game,
// an SPC file or nothing is loaded.
TEST_F(CommandTest, TheFullScreenToggleFollowsTheWishAndTheGame)
{
  struct Case
  {
    const char* name;
    State state;
    bool start_fullscreen;
    std::function<void()> before;
    std::function<void()> toggle;
    Display expected;
  };
  auto command = [] { SendCommand(CMD_FULLSCREEN); };
  // Windows reports keys pressed with Alt as system key messages, so this case posts the key-up
  // message itself instead of using PressKey.
  auto alt_enter = [] { SendToMain(WM_SYSKEYUP, VK_RETURN, 0); };
  auto escape = [] { PressKey(VK_ESCAPE); };
  // A case without a first step still needs something to call, because calling an empty
  // std::function throws.
  auto nothing = [] {};
  Case cases[] = {
      {"window with a game", State::RUNNING, false, nothing, command, {true, 1, 0, ""}},
      {"Alt+Enter", State::RUNNING, false, nothing, alt_enter, {true, 1, 0, ""}},
      {"Alt+Enter while a movie plays", State::MOVIE_PLAYING, false, nothing, alt_enter, {false, 0, 0, ""}},
      // Without a game only the wish is kept; the window waits for a game as
      // any window standing in for full screen does, frozen.
      {"window without a game", State::NO_GAME, false, nothing, command, {false, 1, 1, ""}},
      {"full screen", State::RUNNING, true, nothing, command, {false, 0, 0, ""}},
      // The window Esc leaves in place of full screen drops the wish and runs.
      {"window after Esc", State::RUNNING, true, escape, command, {false, 0, 0, ""}},
      {"SPC file", State::SPC, false, nothing, command, {false, 0, 0, ""}},
  };
  for (const Case& c : cases)
  {
    Display seen;
    RunIn(
        c.state,
        [&]
        {
          c.before();
          c.toggle();
          seen = ReadDisplay();
        },
        c.start_fullscreen ? "[graphics]\nFullscreen=1\n" : "");
    EXPECT_EQ(seen.fullscreen, c.expected.fullscreen) << c.name;
    EXPECT_EQ(seen.wish, c.expected.wish) << c.name;
    EXPECT_EQ(seen.frozen, c.expected.frozen) << c.name;
  }

  // A 256-colour desktop never toggles from its window.
  Display seen;
  // This run is put together by hand so that the desktop has 8 bits per pixel, which is 2^8 = 256
  // colours, before the program starts.
  StartHeadless();
  SetDesktopFormat(8, 0, 0, 0);
  SetProgramArguments({folder + "/velmor.exe"});
  AddScriptStep(WaitMs(50));
  AddScriptStep(Do(
      [&]
      {
        SendCommand(CMD_FULLSCREEN);
        seen = ReadDisplay();
      }));
  // The steps are queued beforehand because WinMain does not return until the program has ended.
  WinMain(GetModuleHandleA(nullptr), nullptr, "", 1);
  EXPECT_FALSE(seen.fullscreen);
  // No game is loaded here either, yet on the usual desktop that case above ends with a wish of 1.
  // The 0 therefore comes from the colour depth, and it also differs from the initial 9, so the
  // step did run.
  EXPECT_EQ(seen.wish, 0);
}

TEST_F(CommandTest, EscLeavesFullScreenForAFrozenWindowAndReturns)
{
  Display first, second;
  // This holds two things in turn: the frame count at the moment of freezing, then the difference
  // to the count 200 ms later. A frozen game gives the same count twice and so 0.
  uint64_t frames_while_frozen = 99;
  WriteText(Ini(), "[graphics]\nFullscreen=1\n[option]\nRevID=69\n");
  Run({game}, {Do([] { SetPumpCost(1); }), WaitMs(50),
               Do(
                   [&]
                   {
                     PressKey(VK_ESCAPE);
                     first = ReadDisplay();
                     frames_while_frozen = FramesEmulated();
                   }),
               WaitMs(200),
               Do(
                   [&]
                   {
                     frames_while_frozen = FramesEmulated() - frames_while_frozen;
                     PressKey(VK_ESCAPE);
                     second = ReadDisplay();
                   })});
  EXPECT_FALSE(first.fullscreen);
  EXPECT_EQ(first.wish, 1);
  EXPECT_EQ(first.frozen, 1);
  EXPECT_EQ(frames_while_frozen, 0u);
  EXPECT_TRUE(second.fullscreen);
  EXPECT_EQ(second.frozen, 0);
}

TEST_F(CommandTest, EscShowsAndHidesTheMenuBarInAWindow)
{
  RECT with_menu{}, without{}, again{};
  bool shown_after_first = true;
  RunIn(State::RUNNING,
        [&]
        {
          GetClientRect(MainWindowHandle(), &with_menu);
          PressKey(VK_ESCAPE);
          GetClientRect(MainWindowHandle(), &without);
          // The bar counts as shown if either the window still has a menu or the front end's flag
          // says so; both have to be gone. The variable starts as true, so a skipped body fails.
          shown_after_first = GetMenu(MainWindowHandle()) != nullptr || g_FrontEnd.MenuShown;
          PressKey(VK_ESCAPE);
          GetClientRect(MainWindowHandle(), &again);
        });
  EXPECT_FALSE(shown_after_first);
  EXPECT_EQ(without.bottom, with_menu.bottom + 22); // the outer size stays, the bar's 22 lines go
  EXPECT_EQ(again.bottom, with_menu.bottom);
}

TEST_F(CommandTest, DialogsFreezeTheGameAndLeaveFullScreenUntilItIsEnteredAgain)
{
  struct Case
  {
    uint32_t id;
    const char* status;
  } cases[] = {
      {CMD_CONFIGURATION, ""},
      {CMD_OPEN_ROM, ""},
  };
  for (const Case& c : cases)
  {
    // Three readings: after the dialog in a window, after the dialog when started in full screen,
    // and after the Esc that follows the latter.
    Display window, fullscreen, back;
    RunIn(State::RUNNING,
          [&]
          {
            SendCommand(c.id);
            window = ReadDisplay();
          });
    EXPECT_FALSE(window.fullscreen) << c.id;
    EXPECT_EQ(window.frozen, 0) << c.id;
    EXPECT_EQ(window.status, c.status) << c.id;

    RunIn(
        State::RUNNING,
        [&]
        {
          SendCommand(c.id);
          fullscreen = ReadDisplay();
          PressKey(VK_ESCAPE);
          back = ReadDisplay();
        },
        "[graphics]\nFullscreen=1\n");
    // The dialog ran in a window, and the game waits there, frozen.
    EXPECT_FALSE(fullscreen.fullscreen) << c.id;
    EXPECT_EQ(fullscreen.wish, 1) << c.id;
    EXPECT_EQ(fullscreen.frozen, 1) << c.id;
    EXPECT_EQ(fullscreen.status, c.status) << c.id;
    // Esc enters full screen again and the game goes on.
    EXPECT_TRUE(back.fullscreen) << c.id;
    EXPECT_EQ(back.wish, 1) << c.id;
    EXPECT_EQ(back.frozen, 0) << c.id;

    // Paused, neither dialog opens.
    std::string status = "x";
    // The state helper's pause leaves "Pause on" as the pending status. In the runs above the
    // status is empty after a dialog, so finding the pause text still there shows that none was
    // opened.
    RunIn(State::PAUSED,
          [&]
          {
            SendCommand(c.id);
            status = PendingStatusText();
          });
    EXPECT_EQ(status, "Pause on") << c.id;
  }
}

} // namespace

namespace
{

// A key of the window as the README spells it ("Ctrl+F", "Shift+F1", "7",
// "Backspace", "Alt+Enter").
struct ReadmeKey
{
  std::string name;
  int vk = 0;
  bool ctrl = false, shift = false, alt = false;
};

// Splits a key name into modifiers and a virtual key code. Prefixes are removed in the order Ctrl,
// Shift, Alt, so "Ctrl+Shift+Z" leaves "Z", while "Shift+Ctrl+Z" would leave "Ctrl+Z" and fail.
// The result is false when the remainder is no known key; the name and flags are filled in even
// then.
bool ParseReadmeKey(std::string name, ReadmeKey* key)
{
  key->name = name;
  for (auto [prefix, flag] : {std::pair{"Ctrl+", &key->ctrl}, {"Shift+", &key->shift}, {"Alt+", &key->alt}})
  {
    size_t n = std::strlen(prefix);
    while (name.compare(0, n, prefix) == 0)
    {
      *flag = true;
      name.erase(0, n);
    }
  }
  static const std::pair<const char*, int> NAMED[] = {
      {"Esc", VK_ESCAPE}, {"Enter", VK_RETURN}, {"Pause", VK_PAUSE}, {"Backspace", VK_BACK},
      {"Tab", VK_TAB},    {"Up", VK_UP},        {"Down", VK_DOWN}};
  for (auto [text, vk] : NAMED)
    if (name == text)
      key->vk = vk;
  // The virtual key codes of letters and digits equal their upper-case ASCII codes. The casts
  // matter because the ctype functions are undefined for negative char values.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    key->vk = std::toupper(static_cast<unsigned char>(name[0]));
  // The length test keeps the letter F apart from the function keys. "F12" becomes VK_F1 + 12 - 1.
  if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1])))
    key->vk = VK_F1 + std::atoi(name.c_str() + 1) - 1;
  return key->vk != 0;
}

// The keys named in a text: single keys and ranges "F1 ... F9", "1-4".
std::vector<std::string> KeysNamedIn(const std::string& text)
{
  // Group 1 is a key with its modifiers, group 2 the last key of a "..." range, group 3 the last
  // digit of a "-" range. The lookahead at the end rejects a key that runs on into a word: in
  // "Upper" neither "Up" nor "U" counts.
  static const std::regex KEY(
      R"(((?:Ctrl\+|Shift\+|Alt\+)*(?:F[0-9]+|Esc|Enter|Pause|Backspace|Tab|Up|Down|[A-Z0-9]))(?:\s+\.\.\.\s+((?:Ctrl\+|Shift\+|Alt\+)*F[0-9]+)|-([0-9]))?(?![A-Za-z0-9+]))");
  std::vector<std::string> keys;
  for (std::sregex_iterator it(text.begin(), text.end(), KEY), end; it != end; ++it)
  {
    std::string first = (*it)[1];
    if ((*it)[2].matched || (*it)[3].matched)
    {
      // A range: the number at the end of the first key runs up to the last.
      size_t digits = first.find_last_not_of("0123456789") + 1;
      std::string stem = first.substr(0, digits);
      std::string last = (*it)[2].matched ? std::string((*it)[2]) : std::string((*it)[3]);
      int to = std::atoi(last.c_str() + last.find_first_of("0123456789"));
      for (int n = std::atoi(first.c_str() + digits); n <= to; n++)
        keys.push_back(stem + std::to_string(n));
    }
    else
      keys.push_back(first);
  }
  return keys;
}

// The README's table of the window's keys and its list of keys that show
// no text are what the program does: every other key of the table shows a
// status text when it acts on a running game.
TEST_F(CommandTest, TheKeysShowTheTextsTheReadmePromises)
{
  std::string readme = ReadText(std::string(VELMOR_SOURCE_DIR) + "/README.md");
  size_t table = readme.find("Keys of the window");
  ASSERT_NE(table, std::string::npos);
  // The search for the closing blank line starts at the first table row, so a blank line between
  // the heading and the table does not end it too early.
  size_t table_end = readme.find("\n\n", readme.find("\n|", table) + 1);
  std::vector<std::string> keys;
  std::istringstream rows(readme.substr(table, table_end - table));
  for (std::string row; std::getline(rows, row);)
  {
    // Skips the header row and lines that do not begin with a bar and a space, such as the heading
    // or a separator written as "|---".
    if (row.rfind("| ", 0) != 0 || row.rfind("| key ", 0) == 0)
      continue;
    // The first column without its bars: in "| Ctrl+R | Reset |" the next " |" is at 8, so six
    // characters from index 2 give "Ctrl+R".
    std::string cell = row.substr(2, row.find(" |", 2) - 2);
    for (const std::string& key : KeysNamedIn(cell))
      keys.push_back(key);
  }
  // If the table's layout changed and few keys were found, the loop below would pass with hardly
  // anything tested; this lower bound prevents that.
  ASSERT_GE(keys.size(), 30u);
  const std::string silent_mark = "These show their result and no text:";
  // Without such a list every key of the table promises a text.
  size_t silent_at = readme.find(silent_mark, table_end);
  std::vector<std::string> silent;
  if (silent_at != std::string::npos)
    silent = KeysNamedIn(readme.substr(silent_at + silent_mark.size(),
                                       readme.find("\n\n", silent_at) - silent_at - silent_mark.size()));
  for (const std::string& name : keys)
  {
    ReadmeKey key;
    ASSERT_TRUE(ParseReadmeKey(name, &key)) << name;
    // Names are compared as written, so a key has to be spelled the same way in the table and in
    // the list of silent keys.
    bool quiet = std::find(silent.begin(), silent.end(), name) != silent.end();
    // F1 ... F9 are silent only while their slot has no file: the Shift rows
    // before them in the table have just written one.
    bool slot_load = name.size() == 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9';
    std::string status = "?";
    RunIn(State::RUNNING,
          [&]
          {
            // The file extension counts from zero: for F3 the character '3' less one is '2', which
            // gives ".002".
            if (slot_load)
              std::remove(
                  BuildPerRomFileName((".00" + std::string(1, static_cast<char>(name[1] - 1))).c_str()));
            CancelTimedEvents();
            // Modifiers are set as held keys before the key itself goes down and up. They stay
            // held until the later step below releases them.
            SetKeyDown(VK_CONTROL, key.ctrl);
            SetKeyDown(VK_SHIFT, key.shift);
            HostVirtualKey(key.vk, true, key.alt);
            HostVirtualKey(key.vk, false, key.alt);
            // Steps added from inside a running step are carried out after it. The key goes in
            // through the host, so the program's loop gets 30 ms to handle it before the status is
            // read.
            AddScriptStep(WaitMs(30));
            AddScriptStep(Do(
                [&]
                {
                  SetKeyDown(VK_CONTROL, false);
                  SetKeyDown(VK_SHIFT, false);
                  status = PendingStatusText();
                }));
          });
    // This checks both directions: a key on the silent list must show nothing, and a key that is
    // not on it must show some text.
    EXPECT_EQ(status.empty(), quiet) << name << " shows \"" << status << "\"";
  }
}

} // namespace
