#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/dialog.h"
#include "platform/resources.h"
#include "resources/control_ids.h"
#include "resources/resources.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"

// The dialogs of the real GTK window under a virtual X server (Xvfb), driven
// by real key presses and clicks (xdotool): Ctrl+C opens the settings sheet,
// the pages switch, a click changes a setting, OK applies it and the exit
// writes it; a key pressed into a capture box maps a pad button; every page
// shows the controls of its resource table, in English and in Japanese;
// Ctrl+U switches the menus and the sheet between the two; and the recent
// games of earlier runs are listed.

namespace
{

int Shell(const std::string& command)
{
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveDesktopTools()
{
  return Shell("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0;
}

// Shell functions of the scripts: the program runs in the background,
// `click ID` clicks the centre of control ID of the page shown last (from the
// program's dialog dump), `page` waits for the dump of the next page.
const char* SCRIPT_HEAD = R"(#!/bin/sh
cd "$FOLDER"
click() {
  line=$(grep "^$1 " dump.txt | head -1)
  pos=${line##*@}
  xdotool mousemove "${pos%,*}" "${pos#*,}" click 1
  sleep 0.5
}
new_window() {
  for i in $(seq 300); do
    w=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -v "^$main\$" | tail -1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  xdotool windowfocus "$w"
  sleep 1
}
wait_dump() {
  for i in $(seq 300); do [ -f dump.txt ] && break; sleep 0.1; done
}
next_page() {
  rm -f dump.txt
  xdotool key ctrl+Next
  for i in $(seq 300); do [ -f dump.txt ] && break; sleep 0.1; done
  cp dump.txt "dump-$1.txt"
}
env SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory VELMOR_SETTINGS_FOLDER="$FOLDER" "$VELMOR" $GAME \
  --quit-after-seconds 150 \
  --dump-dialogs "$FOLDER/dump.txt" $EXTRA >out.txt 2>&1 &
pid=$!
main=$(xdotool search --sync --name "Velmorix KO'" | head -1)
xdotool windowfocus --sync "$main"
sleep 0.5
)";

// Alt+F4 closes the program; one that does not end in thirty seconds is
// killed, so that a dialog left open fails the test instead of hanging it.
const char* SCRIPT_TAIL = R"(
sleep 0.5
xdotool windowfocus "$main"
sleep 0.3
xdotool key alt+F4
for i in $(seq 300); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill $pid 2>/dev/null
wait $pid
)";

int RunScript(const std::string& folder, const std::string& body, const std::string& game = "",
              const std::string& extra = "", const std::string& lang = "C")
{
  WriteText(folder + "/script.sh", std::string(SCRIPT_HEAD) + body + SCRIPT_TAIL);
  return Shell("cd " + folder + " && FOLDER=" + folder + " VELMOR=" + VELMOR_PATH + " GAME='" + game +
               "' EXTRA='" + extra + "' timeout 200 " VELMOR_XVFB_SESSION " env -u LC_ALL -u " +
               "LC_MESSAGES LANG=" + lang + " sh script.sh >" + folder + "/script.txt 2>&1");
}

std::string IniValue(const std::string& ini, const std::string& key)
{
  size_t at = ini.find("\n" + key + "=");
  if (at == std::string::npos)
    return "?";
  at += key.size() + 2;
  return ini.substr(at, ini.find('\n', at) - at);
}

// The script line that clicks control `id` of the page shown last.
std::string Click(int id)
{
  return "click " + std::to_string(id) + "\n";
}

// The script lines that put the place of control `id` of the page shown
// last in $pos ("x,y").
std::string FindControl(int id)
{
  return "line=$(grep \"^" + std::to_string(id) + " \" dump.txt | head -1)\npos=${line##*@}\n";
}

using DesktopDialogsTest = FrontEndTest;

TEST_F(DesktopDialogsTest, TheSheetChangesASettingAndTheControllerPageCapturesAKey)
{
  if (!HaveDesktopTools())
    FAIL() << "Xvfb or xdotool is missing (Debian packages xvfb, xdotool)";
  std::string body = "xdotool key ctrl+c\nnew_window\nnext_page 1\n" + Click(IDC_BG_LAYERING) +
                     "next_page 2\n" + Click(IDC_KEY_A) + "xdotool key q\nsleep 0.5\n" + Click(plat::IDOK);
  ASSERT_EQ(RunScript(folder, body), 0) << ReadText(folder + "/script.txt") << ReadText(folder + "/out.txt");
  std::string ini = ReadText(Ini());
  EXPECT_EQ(IniValue(ini, "BGLayering"), "1") << ReadText(folder + "/script.txt");
  // Pad 1's A button took the Q key (81); B kept its own.
  size_t pad1 = ini.find("[joypad1]");
  ASSERT_NE(pad1, std::string::npos);
  EXPECT_EQ(IniValue(ini.substr(pad1), "AButton"), "81");
  EXPECT_EQ(IniValue(ini.substr(pad1), "BButton"), "67");
}

// The dump lines of one page, without the sheet's buttons and screen places:
// "id kind \"text\"" with the text only where the table fixes it.
std::vector<std::string> ShownControls(const std::string& dump)
{
  std::vector<std::string> lines;
  std::istringstream in(dump);
  std::string line;
  std::getline(in, line); // "page N"
  while (std::getline(in, line))
  {
    std::istringstream fields(line);
    int id;
    std::string kind;
    fields >> id >> kind;
    if (id == plat::IDOK || id == plat::IDCANCEL || id == plat::IDHELP || id == plat::ID_APPLY_NOW)
      continue;
    std::string text;
    if (kind != "combo" && kind != "edit" && kind != "readonly" && kind != "picture")
    {
      size_t open = line.find('"'), close = line.find('"', open + 1);
      text = line.substr(open, close - open + 1);
    }
    lines.push_back(std::to_string(id) + " " + kind + (text.empty() ? "" : " " + text));
  }
  return lines;
}

std::vector<std::string> TableControls(int resource)
{
  static const char* const KINDS[] = {"label", "button", "check",    "radio",
                                      "combo", "edit",   "readonly", "picture"};
  std::vector<std::string> lines;
  const plat::DialogTemplate* t = plat::FindDialogTemplate(resource);
  if (!t)
    return lines;
  for (const plat::DialogControlTemplate& c : t->controls)
  {
    std::string kind = KINDS[static_cast<int>(c.kind)];
    bool texted = kind != "combo" && kind != "edit" && kind != "readonly" && kind != "picture";
    lines.push_back(std::to_string(c.id) + " " + kind + (texted ? std::string(" \"") + c.text + "\"" : ""));
  }
  return lines;
}

TEST_F(DesktopDialogsTest, EveryPageShowsTheControlsOfItsTableInBothLanguages)
{
  if (!HaveDesktopTools())
    FAIL() << "Xvfb or xdotool is missing (Debian packages xvfb, xdotool)";
  plat::SetModuleResources(&ProgramResources());
  struct Case
  {
    const char* lang;
    int pages[5];
  } cases[] = {
      {"C", {IDD_DISPLAY_SOUND, IDD_EMULATION, IDD_CONTROLLER, IDD_FOLDERS, IDD_OTHER}},
      {"ja_JP.UTF-8",
       {IDD_DISPLAY_SOUND_JA, IDD_EMULATION_JA, IDD_CONTROLLER_JA, IDD_FOLDERS_JA, IDD_OTHER_JA}},
  };
  for (const Case& c : cases)
  {
    std::remove(Ini().c_str());
    std::string body = "xdotool key ctrl+c\nnew_window\ncp dump.txt dump-0.txt\n"
                       "next_page 1\nnext_page 2\nnext_page 3\nnext_page 4\nxdotool key Escape\n";
    ASSERT_EQ(RunScript(folder, body, "", "", c.lang), 0) << ReadText(folder + "/script.txt");
    for (int page = 0; page < 5; page++)
    {
      std::string dump = ReadText(folder + "/dump-" + std::to_string(page) + ".txt");
      EXPECT_EQ(dump.rfind("page " + std::to_string(page) + "\n", 0), 0u) << c.lang << " " << page;
      EXPECT_EQ(ShownControls(dump), TableControls(c.pages[page])) << c.lang << " page " << page;
    }
  }
}

// On a Japanese system with the English interface chosen, Ctrl+U switches
// the menus and the dialogs to Japanese and Ctrl+U again back to English:
// after each switch Ctrl+C shows the sheet under its caption in the new
// language with the SNES Emulation page's labels in it, and the menu bar
// the program shows when it closes (its pop-ups with it) is in the language
// of the last switch.
TEST_F(DesktopDialogsTest, CtrlUSwitchesTheMenusAndTheSheetToJapaneseAndBack)
{
  if (!HaveDesktopTools())
    FAIL() << "Xvfb or xdotool is missing (Debian packages xvfb, xdotool)";
  plat::SetModuleResources(&ProgramResources());
  struct Shown
  {
    const char* caption;
    int page;                       // the SNES Emulation page's resource
    std::vector<std::string> lines; // lines of its dump
  };
  auto line = [](int id, const char* kind_and_text) { return std::to_string(id) + " " + kind_and_text; };
  const Shown japanese = {"環境設定",
                          IDD_EMULATION_JA,
                          {line(IDC_APU_ENABLED, "check \"サウンドエミュレーション (APUEnabled)\""),
                           line(IDC_SIXTEEN_BIT, "check \"16ビット描画\""),
                           line(plat::IDHELP, "button \"初期設定ロード\"")}};
  const Shown english = {"Configuration Settings",
                         IDD_EMULATION,
                         {line(IDC_APU_ENABLED, "check \"Sound emulation (APUEnabled)\""),
                          line(IDC_SIXTEEN_BIT, "check \"SixteenBit\""),
                          line(plat::IDHELP, "button \"Load default\"")}};
  struct Case
  {
    int switches;
    // Shown lines in this order, without the marks: the menu-state code
    // sets those when a menu is entered, which no switch here does.
    std::vector<std::string> menus;
    std::vector<std::string> absent;
  } cases[] = {
      {1,
       {"ファイル(_F)\n", "  ROMを開く(_O)...\tCtrl+O\n", "  ステートセーブ(_S)\n", "  終了(_X)\n",
        "オプション(_O)\n", "  環境設定(_C)...\tCtrl+C\n", "  日本語 UI(_U)\tCtrl+U",
        "  Velmor 設定切り替えキー(_K)\n", "    HDMA エミュレーション(_H)\t0",
        "      SNES ジョイパッド(_J) (", "    一時停止(_P)\tPause", "  ボリュームレベル(_V)\n",
        "    レベル 1(_1) ("},
       {"_File\n", "_Option\n", "_HDMA emulation", "English _UI"}},
      {2,
       {"_File\n", "  _Open ROM\tCtrl+O\n", "  _Save Game Position\n", "  E_xit\n", "_Option\n",
        "  _Configuration Settings\tCtrl+C\n", "  English _UI\tCtrl+U", "  Velmor _Keys of change settings\n",
        "    _HDMA emulation\t0", "      Snes _Joypad (", "    _Pause\tPause", "  _Volume Level\n",
        "    Level _1 ("},
       {"ファイル", "オプション", "日本語 UI"}},
  };
  // Each switch: Ctrl+U, then the sheet on its SNES Emulation page (where
  // the second sheet opens, the page shown last), its caption and dump kept.
  std::string body = R"SH(
switch_and_show() {
  xdotool key ctrl+u
  sleep 0.5
  rm -f dump.txt
  xdotool key ctrl+c
  new_window
  wait_dump
  [ "$(head -n 1 dump.txt)" = "page 1" ] || next_page 1
  cp dump.txt "page-$1.txt"
  xdotool getwindowname "$w" >"caption-$1.txt"
  xdotool key Escape
  sleep 0.5
  xdotool windowfocus "$main"
  sleep 0.3
}
)SH";
  for (const Case& c : cases)
  {
    WriteText(Ini(), "[gui]\nLanguage=0\n[option]\nRevID=69\n");
    std::string script = body;
    for (int i = 1; i <= c.switches; i++)
      script += "switch_and_show " + std::to_string(i) + "\n";
    std::string menus = folder + "/menus.txt";
    std::remove(menus.c_str());
    ASSERT_EQ(RunScript(folder, script, "", "--dump-menus " + menus, "ja_JP.UTF-8"), 0)
        << ReadText(folder + "/script.txt") << ReadText(folder + "/out.txt");
    for (int i = 1; i <= c.switches; i++)
    {
      const Shown& shown = i % 2 ? japanese : english;
      std::string at = std::to_string(c.switches) + " switches, sheet " + std::to_string(i);
      std::string dump = ReadText(folder + "/page-" + std::to_string(i) + ".txt");
      EXPECT_EQ(ReadText(folder + "/caption-" + std::to_string(i) + ".txt"),
                std::string(shown.caption) + "\n")
          << at;
      EXPECT_EQ(dump.rfind("page 1\n", 0), 0u) << at << "\n" << dump;
      EXPECT_EQ(ShownControls(dump), TableControls(shown.page)) << at;
      for (const std::string& line : shown.lines)
        EXPECT_NE(dump.find("\n" + line), std::string::npos) << at << ": " << line << "\n" << dump;
    }
    std::string text = ReadText(menus);
    size_t at = 0;
    for (const std::string& line : c.menus)
    {
      size_t found = text.find(line, at);
      EXPECT_NE(found, std::string::npos) << c.switches << " switches: " << line << "\n" << text;
      if (found != std::string::npos)
        at = found + line.size();
    }
    for (const std::string& part : c.absent)
      EXPECT_EQ(text.find(part), std::string::npos) << c.switches << " switches: " << part;
  }
}

// A control of a dump line: its size and the centre of it on the screen.
struct Placed
{
  int id = 0;
  int width = 0, height = 0, x = 0, y = 0;
};

std::vector<Placed> PlacedControls(const std::string& dump)
{
  std::vector<Placed> placed;
  std::istringstream in(dump);
  std::string line;
  std::getline(in, line); // "page N"
  while (std::getline(in, line))
  {
    Placed p;
    size_t at = line.rfind(" @"), size = line.rfind(' ', at - 1);
    if (at == std::string::npos || size == std::string::npos || std::sscanf(line.c_str(), "%d", &p.id) != 1 ||
        std::sscanf(line.c_str() + size + 1, "%dx%d @%d,%d", &p.width, &p.height, &p.x, &p.y) != 4)
    {
      ADD_FAILURE() << "unreadable dump line: " << line;
      continue;
    }
    placed.push_back(p);
  }
  return placed;
}

// The sheet opens at a size that shows every control of every page above
// its buttons, without scrolling, on a 1024 x 768 screen; a row the
// controller picture makes taller keeps its capture box as tall as the
// others.
TEST_F(DesktopDialogsTest, TheSheetShowsEveryRowOfEveryPage)
{
  if (!HaveDesktopTools())
    FAIL() << "Xvfb or xdotool is missing (Debian packages xvfb, xdotool)";
  std::string body = "xdotool key ctrl+c\nnew_window\ncp dump.txt dump-0.txt\n"
                     "next_page 1\nnext_page 2\nnext_page 3\nnext_page 4\nxdotool key Escape\n";
  ASSERT_EQ(RunScript(folder, body), 0) << ReadText(folder + "/script.txt");
  for (int page = 0; page < 5; page++)
  {
    std::string dump = ReadText(folder + "/dump-" + std::to_string(page) + ".txt");
    ASSERT_EQ(dump.rfind("page " + std::to_string(page) + "\n", 0), 0u) << page;
    std::vector<Placed> controls = PlacedControls(dump);
    const Placed* ok = nullptr;
    int right = 0;
    auto sheet_button = [](int id)
    { return id == plat::IDOK || id == plat::IDCANCEL || id == plat::IDHELP || id == plat::ID_APPLY_NOW; };
    for (const Placed& c : controls)
    {
      if (c.id == plat::IDOK)
        ok = &c;
      right = std::max(right, sheet_button(c.id) ? c.x + c.width / 2 : 0);
    }
    ASSERT_NE(ok, nullptr) << dump;
    for (const Placed& c : controls)
    {
      if (sheet_button(c.id))
        continue;
      EXPECT_LE(c.y + c.height / 2, ok->y - ok->height / 2) << "page " << page << ": control " << c.id;
      EXPECT_LE(c.x + c.width / 2, right) << "page " << page << ": control " << c.id;
      EXPECT_GE(c.y - c.height / 2, 0) << "page " << page << ": control " << c.id;
      EXPECT_LE(c.y + c.height / 2, 768) << "page " << page << ": control " << c.id;
    }
    if (page == 2)
    {
      int up = 0, down = 0;
      for (const Placed& c : controls)
      {
        up = c.id == IDC_KEY_UP ? c.height : up;
        down = c.id == IDC_KEY_DOWN ? c.height : down;
      }
      EXPECT_GT(down, 0);
      EXPECT_EQ(up, down) << "the UP capture box against DOWN's";
    }
  }
}

// Ctrl+O shows the chooser with the Open ROM controls beside it and the
// last game proposed; its Open button opens the game, which runs (the
// program ends after its frames) and becomes the recent game.
TEST_F(DesktopDialogsTest, CtrlOShowsTheChooserAndTheGameOpenedFromItRuns)
{
  if (!HaveDesktopTools())
    FAIL() << "Xvfb or xdotool is missing (Debian packages xvfb, xdotool)";
  plat::SetModuleResources(&ProgramResources());
  // The run and its game lie in a folder of a short name: GTK's chooser
  // grows with the names of the folders it lists, past the screen for a
  // test folder's.
  char here[] = "/tmp/vlm-XXXXXX";
  ASSERT_NE(mkdtemp(here), nullptr);
  std::string games = here;
  std::string game = games + "/game.sfc";
  WriteText(game, ReadText(FixturePath("backdrop.sfc")));
  WriteText(games + "/velmor.ini", "[option]\nRevID=69\n[gui]\nLastROMFileName=" + game + "\n");
  std::string body =
      "xdotool key ctrl+o\nwait_dump\ncp dump.txt chooser.txt\n" + Click(plat::IDOK) + R"(start=$(date +%s)
for i in $(seq 150); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
echo $(($(date +%s) - start)) >ran.txt
)";
  ASSERT_EQ(RunScript(games, body, "", "--quit-after-frames 60"), 0)
      << ReadText(games + "/script.txt") << ReadText(games + "/out.txt");
  std::string chooser = ReadText(games + "/chooser.txt");
  EXPECT_EQ(chooser.rfind("chooser\n", 0), 0u) << chooser;
  EXPECT_EQ(ShownControls(chooser), TableControls(IDD_OPEN_ROM));
  // Only a game emulating its frames ends the program this early.
  EXPECT_LT(std::atoi(ReadText(games + "/ran.txt").c_str()), 10) << chooser;
  EXPECT_EQ(IniValue(ReadText(games + "/velmor.ini"), "RecentROMFileName1"), game);
  Shell("rm -rf " + games);
}

// The mouse wheel over a combo box scrolls the page past it: the frame skip
// under the pointer keeps its entry, and OK writes it back unchanged.
TEST_F(DesktopDialogsTest, TheWheelOverAComboBoxChangesNothing)
{
  if (!HaveDesktopTools())
    FAIL() << "Xvfb or xdotool is missing (Debian packages xvfb, xdotool)";
  WriteText(Ini(), "[timer]\nSkipFrames=3\n[option]\nRevID=69\n");
  std::string body =
      "xdotool key ctrl+c\nnew_window\nnext_page 1\n" + FindControl(IDC_SKIP_FRAMES) +
      R"(xdotool mousemove "${pos%,*}" "${pos#*,}" click 4 click 4 click 4 click 4 click 4 click 4 click 5
sleep 0.5
next_page 2
rm -f dump.txt
xdotool key ctrl+Prior
wait_dump
cp dump.txt after.txt
)" + Click(plat::IDOK);
  ASSERT_EQ(RunScript(folder, body), 0) << ReadText(folder + "/script.txt") << ReadText(folder + "/out.txt");
  EXPECT_NE(
      ReadText(folder + "/after.txt").find("\n" + std::to_string(IDC_SKIP_FRAMES) + " combo \"3 FrameSkip\""),
      std::string::npos)
      << ReadText(folder + "/after.txt");
  EXPECT_EQ(IniValue(ReadText(Ini()), "SkipFrames"), "3");
}

// A Ctrl held for Ctrl+C and released while the sheet has the keys (here
// through GTK's grab, without a window manager) reads up after the sheet:
// the next D is the pad's key, not Ctrl+D, which would switch double
// rendering.
TEST_F(DesktopDialogsTest, ACtrlReleasedInTheSheetReadsUpAfterIt)
{
  if (!HaveDesktopTools())
    FAIL() << "Xvfb or xdotool is missing (Debian packages xvfb, xdotool)";
  WriteText(Ini(), "[option]\nRevID=69\n");
  std::string body = R"(
xdotool keydown ctrl
sleep 0.2
xdotool key c
sleep 1.5
xdotool keyup ctrl
sleep 0.3
xdotool key Escape
sleep 0.5
xdotool key d
)";
  ASSERT_EQ(RunScript(folder, body), 0) << ReadText(folder + "/script.txt") << ReadText(folder + "/out.txt");
  EXPECT_EQ(IniValue(ReadText(Ini()), "DoubleRendering"), "0");
}

TEST_F(DesktopDialogsTest, TheRecentGamesMenuListsTheGamesOfEarlierRunsNewestFirst)
{
  if (!HaveDesktopTools())
    FAIL() << "Xvfb or xdotool is missing (Debian packages xvfb, xdotool)";
  std::vector<std::string> games = {folder + "/first.sfc", folder + "/second.sfc"};
  for (const std::string& game : games)
  {
    WriteText(game, ReadText(FixturePath("smoke.sfc")));
    ASSERT_EQ(Shell("cd " + folder +
                    " && timeout 60 " VELMOR_XVFB_SESSION " env SDL_AUDIODRIVER=dummy"
                    " VELMOR_SETTINGS_FOLDER=" +
                    folder + " " + VELMOR_PATH + " " + game + " --quit-after-frames 10 >/dev/null 2>&1"),
              0);
  }
  ASSERT_EQ(Shell("cd " + folder +
                  " && timeout 60 " VELMOR_XVFB_SESSION " env SDL_AUDIODRIVER=dummy"
                  " VELMOR_SETTINGS_FOLDER=" +
                  folder + " " + VELMOR_PATH + " --quit-after-seconds 1 --dump-menus " + folder +
                  "/menus.txt >/dev/null 2>&1"),
            0);
  std::string menus = ReadText(folder + "/menus.txt");
  size_t recent = menus.find("  Recent _Games\n");
  ASSERT_NE(recent, std::string::npos) << menus;
  EXPECT_EQ(menus.find("    _1. second.sfc\n", recent), recent + 16) << menus;
  EXPECT_NE(menus.find("    _2. first.sfc\n", recent), std::string::npos) << menus;
}

} // namespace
