/*
 * Starts the front end with a chosen command line, plays steps inside the run and reads the main
 * menu back as data. Marks, grey states and slot labels are checked by acting first, then sending
 * the message that announces an opening menu, then reading. The recent list is checked directly on
 * the array in g_Options, and again through runs that hand it on in the settings file. What a step
 * sees is copied into locals of the test and compared once the run has ended.
 */
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

#include "platform/menu.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/commands.h"
#include "win/frontend.h"
#include "win/opengame.h"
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

// An id that isn't in the menu comes back as unmarked and enabled, the same as an ordinary item.
Item Read(UINT id)
{
  const MenuItem* item = FindMenuItem(g_FrontEnd.MainMenu, id);
  return item ? Item{item->checked, item->grayed} : Item{};
}

TEST_F(MenuStateTest, MarksAndGreyingFollowTheSettingsAndTheRunState)
{
  // With game false the run starts without arguments. The action is played inside the run, when
  // the front end is already up, and the two flags are what the item with this id must show
  // afterwards.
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
  // The ROM is copied into the test's folder because slot files are found from the game's own path
  // and name: game.sfc goes with snesnaps/game.001 beside it.
  std::string game = folder + "/game.sfc";
  WriteText(game, ReadText(FixturePath("smoke.sfc")));
  for (const Case& c : cases)
  {
    // A run writes to the settings file, so it is laid down anew for each case. Otherwise a switch
    // thrown in one case could carry over into the next.
    WriteText(Ini(), "[ControllerOption]\nSnesSuperScope=1\n[option]\nRevID=69\n");
    // File numbers start at 0, so game.001 belongs to CMD_LOAD_SLOT_1 + 1. Slot 1 has no file,
    // which is why its load item is expected grey while its save item is not.
    WriteText(folder + "/snesnaps/game.001", "state"); // slot 2
    Item seen;
    std::vector<std::string> args;
    if (c.game)
      args.push_back(game);
    Run(args, {WaitMs(50), Do(
                               [&]
                               {
                                 c.act();
                                 // The menu takes its marks when it opens, so this message has to
                                 // come after the action and before the read.
                                 SendToMain(WM_ENTERMENULOOP);
                                 seen = Read(c.id);
                               })});
    EXPECT_EQ(seen.checked, c.checked) << c.name;
    EXPECT_EQ(seen.grayed, c.grayed) << c.name;
  }
}

} // namespace

namespace
{

// The recent list's text, entries joined by "|" (trailing empty ones cut).
std::string RecentText()
{
  std::string text;
  // Only the tail is cut. An empty entry between two filled ones stays visible as a doubled bar:
  // a, empty, b gives "a||b", so a hole left in the list fails the comparison.
  int last = -1;
  // Eleven entries are scanned, one more than the ten a cleaned list keeps, so a leftover in the
  // last place shows up too.
  for (int i = 0; i < 11; i++)
    if (g_Options.RecentRomList[i][0])
      last = i;
  for (int i = 0; i <= last; i++)
    text += std::string(i ? "|" : "") + g_Options.RecentRomList[i];
  return text;
}

// Works on the option array alone, without a run. Each case checks the two calls together: opening
// d with a, b, c, d, e, f in the list moves a, b and c down one place and leaves e and f where
// they were.
TEST(RecentListTest, TheOpenedGameMovesToTheFrontAndMissingOrRepeatedEntriesGo)
{
  std::string folder = TempFolder();
  auto path = [&](const std::string& name) { return folder + "/" + name; };
  // Cleaning drops entries whose file is missing, so the names meant to stay need a real file. The
  // names gone, x1, x2 and x3 have none.
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"})
    WriteText(path(name), "x");
  struct Case
  {
    const char* name;
    std::vector<std::string> before;
    std::string opened;
    std::vector<std::string> after;
  } cases[] = {
      {"entry 4 becomes entry 1", {"a", "b", "c", "d", "e", "f"}, "d", {"d", "a", "b", "c", "e", "f"}},
      {"a new game drops the tenth",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
       "k",
       {"k", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
      {"the first entry opened again moves nothing", {"a", "b", "c"}, "a", {"a", "b", "c"}},
      {"a deleted file and an empty entry drop out", {"a", "gone", "", "b"}, "c", {"c", "a", "b"}},
      {"of two copies the earlier goes", {"a", "b", "a", "c"}, "", {"b", "a", "c"}},
      {"a run of deleted files", {"x1", "x2", "x3", "a"}, "", {"a"}},
  };
  for (const Case& c : cases)
  {
    // The list is a global that outlives a case, so the entries of the case before are cleared
    // first.
    std::memset(g_Options.RecentRomList, 0, sizeof(g_Options.RecentRomList));
    // An empty name leaves its entry zeroed. Joined to the folder it would give the folder's own
    // path instead of a hole.
    for (size_t i = 0; i < c.before.size(); i++)
      if (!c.before[i].empty())
        std::snprintf(g_Options.RecentRomList[i], 260, "%s", path(c.before[i]).c_str());
    // A case without an opened game passes an empty path, which must leave no entry of its own
    // behind.
    PutGameFirstInRecentList(c.opened.empty() ? "" : path(c.opened).c_str());
    CleanRecentList();
    std::string expected;
    for (size_t i = 0; i < c.after.size(); i++)
    {
      if (i)
        expected += '|';
      expected += path(c.after[i]);
    }
    EXPECT_EQ(RecentText(), expected) << c.name;
  }
}

TEST(RecentListTest, ARepeatIsLookedForOnlyBelowTheTenthEntry)
{
  std::memset(g_Options.RecentRomList, 0, sizeof(g_Options.RecentRomList));
  // The same text stands at indexes 2 and 9. The later copy makes the earlier one count as
  // repeated, but not the other way round, in line with the case above where the earlier of two
  // copies goes.
  std::snprintf(g_Options.RecentRomList[2], 260, "/x");
  std::snprintf(g_Options.RecentRomList[9], 260, "/x");
  EXPECT_TRUE(IsRecentEntryRepeated(2));
  EXPECT_FALSE(IsRecentEntryRepeated(9));
  EXPECT_FALSE(IsRecentEntryRepeated(0)); // empty
  std::snprintf(g_Options.RecentRomList[3], 260, "/X");
  EXPECT_FALSE(IsRecentEntryRepeated(3)); // compared as text, case and all
}

// The labels of the recent pop-up at File position 1 ("" when none).
std::string RecentMenuText()
{
  const MenuObject* file = MenuObjectOf(GetSubMenu(g_FrontEnd.MainMenu, 0));
  // With an empty list the pop-up is left out and position 1 may hold another item, so the label
  // is checked before the pop-up is followed.
  if (!file || file->items.size() < 2 || file->items[1].label != "Recent &Games")
    return "";
  std::string text;
  for (const MenuItem& item : MenuObjectOf(file->items[1].popup)->items)
    text += item.label + "=" + std::to_string(item.id) + (item.grayed ? " (grey)" : "") + ";";
  return text;
}

// Each run starts from the settings file the one before it left, so the order of the runs matters.
TEST_F(MenuStateTest, TheRecentGamesListTheOpenedGamesNewestFirstAcrossRuns)
{
  std::vector<std::string> games;
  for (const char* name : {"one.sfc", "two.sfc", "three.sfc"})
  {
    games.push_back(folder + "/" + name);
    WriteText(games.back(), ReadText(FixturePath("smoke.sfc")));
  }
  std::string shown;
  // The first game comes in by the command line and the other two through OpenGameFile, and both
  // ways must enter the list.
  Run({games[0]}, {WaitMs(20), Do([&] { OpenGameFile(games[1].c_str()); }),
                   Do([&] { OpenGameFile(games[2].c_str()); }), Do([&] { shown = RecentMenuText(); })});
  // Ids follow the place in the list, not the game: one.sfc has 104 here and 103 once two.sfc is
  // gone.
  EXPECT_EQ(shown, "&1. three.sfc=102;&2. two.sfc=103;&3. one.sfc=104;");
  // The line breaks on both sides tie the match to a whole line, so a longer path can't pass for
  // this one.
  EXPECT_NE(ReadText(Ini()).find("\nRecentROMFileName1=" + games[2] + "\n"), std::string::npos);

  // The next run shows the list from the settings file; a deleted game is
  // gone from it, and a paused game greys the items.
  std::remove(games[1].c_str());
  Run({}, {WaitMs(20), Do([&] { shown = RecentMenuText(); })});
  EXPECT_EQ(shown, "&1. three.sfc=102;&2. one.sfc=103;");
  // Opening one.sfc moves it ahead of three.sfc before the pause greys both.
  Run({games[0]}, {WaitMs(20), Do([&] { SendCommand(CMD_PAUSE); }), Do([&] { shown = RecentMenuText(); })});
  EXPECT_EQ(shown, "&1. one.sfc=102 (grey);&2. three.sfc=103 (grey);");

  std::remove(games[0].c_str());
  std::remove(games[2].c_str());
  Run({}, {WaitMs(20), Do(
                           [&]
                           {
                             // The bar follows the pop-up's text, so a leading bar means that this
                             // text was empty.
                             shown = RecentMenuText() + "|" +
                                     std::to_string(
                                         MenuObjectOf(GetSubMenu(g_FrontEnd.MainMenu, 0))->items.size());
                           })});
  EXPECT_EQ(shown.substr(0, 1), "|"); // no pop-up at all
  EXPECT_EQ(g_FrontEnd.RecentGamesMenu, nullptr);
}

// A missing item gives a question mark, which none of the expected labels can match.
std::string Label(UINT id)
{
  const MenuItem* item = FindMenuItem(g_FrontEnd.MainMenu, id);
  return item ? item->label + (item->grayed ? " (grey)" : "") : "?";
}

TEST_F(MenuStateTest, SlotItemsShowTheirFilesTimeOrEmpty)
{
  std::string game = folder + "/game.sfc";
  WriteText(game, ReadText(FixturePath("smoke.sfc")));
  WriteText(Ini(), "[option]\nRevID=69\n");
  std::string slot3 = folder + "/snesnaps/game.002";
  mkdir((folder + "/snesnaps").c_str(), 0777);
  WriteText(slot3, "state");
  // 2021-03-04 05:06:07 local time.
  struct tm when
  {
  };
  // Years count from 1900 and months from 0, so 121 and 2 stand for March 2021. The -1 below lets
  // mktime work out summer time itself, which keeps the hour at 5 in the local zone.
  when.tm_year = 121;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 7;
  when.tm_isdst = -1;
  struct utimbuf times
  {
    mktime(&when), mktime(&when)
  };
  ASSERT_EQ(utime(slot3.c_str(), &times), 0);
  // Starts false and is true before the second call, so both checks show that the call really sets
  // it.
  bool found = false;
  EXPECT_STREQ(GetSlotTimeStamp(slot3.c_str(), &found), "2021/03/04 05:06:07");
  EXPECT_TRUE(found);
  EXPECT_STREQ(GetSlotTimeStamp((folder + "/none").c_str(), &found), "Empty");
  EXPECT_FALSE(found);

  struct Case
  {
    const char* name;
    bool game;
    std::function<void()> act;
    std::vector<std::pair<UINT, std::string>> labels;
  } cases[] = {
      {"with a game",
       true,
       [] {},
       {{CMD_LOAD_SLOT_1 + 2, "Slot #&3  2021/03/04 05:06:07\tF3"},
        {CMD_SAVE_SLOT_1 + 2, "Slot #&3  2021/03/04 05:06:07\tShift+F3"},
        {CMD_LOAD_SLOT_1 + 3, "Slot #&4  Empty\tF4 (grey)"},
        {CMD_SAVE_SLOT_1 + 3, "Slot #&4  Empty\tShift+F4"}}},
      {"without a game",
       false,
       [] {},
       {{CMD_LOAD_SLOT_1 + 2, "Slot #&3\tF3 (grey)"}, {CMD_SAVE_SLOT_1 + 2, "Slot #&3\tShift+F3 (grey)"}}},
      {"paused in a window",
       true,
       [] { SendCommand(CMD_PAUSE); },
       {{CMD_LOAD_SLOT_1 + 2, "Slot #&3  2021/03/04 05:06:07\tF3"}}},
      {"paused in full screen",
       true,
       []
       {
         SendCommand(CMD_PAUSE);
         // Only the flag is set; no change of display mode is asked for. It is enough to grey the
         // slot items of a paused game, which stay enabled in a window.
         g_FrontEnd.Fullscreen = 1;
       },
       {{CMD_LOAD_SLOT_1 + 2, "Slot #&3  2021/03/04 05:06:07\tF3 (grey)"},
        {CMD_SAVE_SLOT_1 + 2, "Slot #&3  2021/03/04 05:06:07\tShift+F3 (grey)"}}},
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> seen;
    Run(c.game ? std::vector<std::string>{game} : std::vector<std::string>{},
        {WaitMs(20), Do(
                         [&]
                         {
                           c.act();
                           SendToMain(WM_ENTERMENULOOP);
                           for (const auto& [id, label] : c.labels)
                             seen.push_back(Label(id));
                           // Cleared in the same step that may have set it, so neither the rest of
                           // this run nor a later one goes on as full screen.
                           g_FrontEnd.Fullscreen = 0;
                         })});
    // Had the step not run, the list would be empty and the loop below would compare nothing and
    // pass.
    ASSERT_EQ(seen.size(), c.labels.size()) << c.name;
    for (size_t i = 0; i < seen.size(); i++)
      EXPECT_EQ(seen[i], c.labels[i].second) << c.name;
  }
}

} // namespace
