#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "platform/menu.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/commands.h"
#include "win/frontend.h"
#include "win/settings/menustate.h"

// The marks and greyed states the menus take from the settings and the run
// state when they open.

using namespace plat;

namespace
{

using MenuStateTest = FrontEndTest;

struct Item
{
  bool checked = false;
  bool grayed = false;
};

Item Read(UINT id)
{
  const MenuItem* item = FindMenuItem(g_FrontEnd.MainMenu, id);
  return item ? Item{item->checked, item->grayed} : Item{};
}

TEST_F(MenuStateTest, MarksAndGreyingFollowTheSettingsAndTheRunState)
{
  struct Case
  {
    const char* name;
    bool game;
    std::function<void()> act;
    UINT id;
    bool checked, grayed;
  } cases[] = {
      {"HDMA on by default", true, [] {}, CMD_HDMA_EMULATION, true, false},
      {"HDMA switched off", true, [] { SendCommand(CMD_HDMA_EMULATION); }, CMD_HDMA_EMULATION, false, false},
      {"pause", true, [] { SendCommand(CMD_PAUSE); }, CMD_PAUSE, true, false},
      {"Open ROM while paused", true, [] { SendCommand(CMD_PAUSE); }, CMD_OPEN_ROM, false, true},
      {"reset while paused", true, [] { SendCommand(CMD_PAUSE); }, CMD_RESET_GAME, false, true},
      {"reset without a game", false, [] {}, CMD_RESET_GAME, false, true},
      {"a layer switched off", true, [] { SendCommand(CMD_BG0 + 1); }, CMD_BG0 + 1, false, false},
      {"layers without a game", false, [] {}, CMD_BG0 + 1, true, true},
      {"volume level", true, [] { SendCommand(CMD_VOLUME_LEVEL_1 + 3); }, CMD_VOLUME_LEVEL_1 + 3, true,
       false},
      {"the joypad plugged in", true, [] {}, CMD_DEVICE_JOYPAD, true, false},
      {"the Super Scope chosen", true, [] { SendCommand(CMD_DEVICE_SUPERSCOPE); }, CMD_DEVICE_SUPERSCOPE,
       true, false},
      {"slot save with a game", true, [] {}, CMD_SAVE_SLOT_1, false, false},
      {"slot load without its file", true, [] {}, CMD_LOAD_SLOT_1, false, true},
      {"slot load with its file", true, [] {}, CMD_LOAD_SLOT_1 + 1, false, false},
      {"SPC dump without a game", false, [] {}, CMD_SPC_DUMP, false, true},
      {"turbo", true, [] { SendCommand(CMD_TURBO_MODE); }, CMD_TURBO_MODE, true, false},
  };
  std::string game = folder + "/game.sfc";
  WriteText(game, ReadText(FixturePath("smoke.sfc")));
  for (const Case& c : cases)
  {
    WriteText(Ini(), "[ControllerOption]\nSnesSuperScope=1\n[option]\nRevID=69\n");
    WriteText(folder + "/snesnaps/game.001", "state"); // slot 2
    Item seen;
    std::vector<std::string> args;
    if (c.game)
      args.push_back(game);
    Run(args, {WaitMs(50), Do(
                               [&]
                               {
                                 c.act();
                                 SendToMain(WM_ENTERMENULOOP);
                                 seen = Read(c.id);
                               })});
    EXPECT_EQ(seen.checked, c.checked) << c.name;
    EXPECT_EQ(seen.grayed, c.grayed) << c.name;
  }
}

} // namespace
