#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

#include "platform/locale.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"

// The menus of the real GTK window under a virtual X server (Xvfb): the
// program writes its menu bar as GTK shows it (labels with their mnemonics,
// shortcut columns, check and radio marks, greying) when it closes, in
// English on an English system and with the Japanese labels on a Japanese
// one, and the window shows exactly the menu model the headless tests check.

namespace
{

int Shell(const std::string& command)
{
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using DesktopMenusTest = FrontEndTest;

TEST_F(DesktopMenusTest, TheWindowShowsTheMenusInTheSystemsLanguage)
{
  ASSERT_EQ(Shell("command -v Xvfb >/dev/null 2>&1"), 0)
      << "Xvfb is missing (Debian package xvfb, installed by tools/install-deps)";
  struct Case
  {
    const char* lang;
    plat::WORD system;
    std::vector<std::string> lines; // shown lines, in this order
    std::vector<std::string> absent;
  } cases[] = {
      {"C",
       1033,
       {"_File\n", "  _Open ROM\tCtrl+O\n", "  Recent _Games\n", "    _1. smoke.sfc\n",
        "    Slot #_3  Empty\tShift+F3\n", "    Slot #_3  Empty\tF3 (grey)\n", "  _Reset Game\tCtrl+R\n",
        "  E_xit\n", "_Option\n", "  _Configuration Settings\tCtrl+C\n",
        "  Velmor _Keys of change settings\n", "    _HDMA emulation\t0 [x]\n", "      Snes _Joypad (o)\n",
        "  _Volume Level\n", "    Level _1 (o)\n", "  _Show FPS\tCtrl+F [ ]\n"},
       {"UI(_U)", "English _UI"}},
      {"ja_JP.UTF-8",
       1041,
       {"ファイル(_F)\n", "  ROMを開く(_O)...\tCtrl+O\n", "  最近読み込んだロム(_G)\n",
        "    Slot #_3  空き\tShift+F3\n", "オプション(_O)\n", "  環境設定(_C)...\tCtrl+C\n",
        "  日本語 UI(_U)\tCtrl+U [x]\n", "  Velmor 設定切り替えキー(_K)\n",
        "    HDMA エミュレーション(_H)\t0 [x]\n", "  ボリュームレベル(_V)\n", "    レベル 1(_1) (o)\n"},
       {"English _UI", "_File\n", "_Option\n", "  _Volume Level\n"}},
  };
  std::string rom = FixturePath("smoke.sfc");
  for (const Case& c : cases)
  {
    std::string shown = folder + "/shown-" + c.lang + ".txt", model = folder + "/model-" + c.lang + ".txt";
    std::remove(Ini().c_str());
    std::string run = "cd " + folder +
                      " && timeout 60 " VELMOR_XVFB_SESSION " env -u LC_ALL -u LC_MESSAGES LANG=" + c.lang +
                      " SDL_AUDIODRIVER=dummy VELMOR_SETTINGS_FOLDER=" + folder + " " + VELMOR_PATH + " " +
                      rom + " --quit-after-frames 30 --dump-menus " + shown + " >" + folder + "/out.txt 2>&1";
    ASSERT_EQ(Shell(run), 0) << ReadText(folder + "/out.txt");
    std::string text = ReadText(shown);

    size_t at = 0;
    for (const std::string& line : c.lines)
    {
      size_t found = text.find(line, at);
      EXPECT_NE(found, std::string::npos) << c.lang << ": " << line;
      if (found != std::string::npos)
        at = found + line.size();
    }
    for (const std::string& part : c.absent)
      EXPECT_EQ(text.find(part), std::string::npos) << c.lang << ": " << part;

    // The model behind the headless window, for the same run.
    std::remove(Ini().c_str());
    plat::OverrideSystemLanguage(c.system);
    Run({rom, "--quit-after-frames", "30", "--dump-menus", model});
    plat::OverrideSystemLanguage(0);
    EXPECT_EQ(text, ReadText(model)) << c.lang;
  }
}

// Opening a menu while the recent games are listed: the program rebuilds
// that pop-up as the menu opens, inside GTK's showing of its parent, which
// must survive it.  Each way in (a click on each title, F10, Alt alone)
// opens its pop-up and leaves the program running; it closes by itself.
const char* OPEN_MENUS_SCRIPT = R"SH(#!/bin/sh
cd "$FOLDER"
env SDL_AUDIODRIVER=dummy VELMOR_SETTINGS_FOLDER="$FOLDER" "$VELMOR" "$GAME" --quit-after-seconds 40 \
  --dump-menus "$FOLDER/menus.txt" >out.txt 2>&1 &
pid=$!
main=$(xdotool search --sync --name "Velmorix KO'" | head -1)
for i in $(seq 100); do
  xdotool windowfocus "$main" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && break
  sleep 0.1
done
# until LINE begins a line of the places file (or, with "gone", none does)
wait_for() {
  for i in $(seq 100); do
    kill -0 $pid 2>/dev/null || return
    if grep -q "^$1" menus.txt.places 2>/dev/null; then [ -z "$2" ] && return; else [ -n "$2" ] && return; fi
    sleep 0.1
  done
}
centre() { grep "^$1 @" menus.txt.places | head -1 | sed 's/.*@//; s/,/ /'; }
# step NAME PATTERN ACTION...: the pop-up PATTERN shows after ACTION
step() {
  name=$1; shown=$2; shift 2
  "$@"
  wait_for "$shown"
  if grep -q "^$shown" menus.txt.places 2>/dev/null; then popup=shown; else popup=none; fi
  kill -0 $pid 2>/dev/null && state=alive || state=dead
  echo "$name $popup $state" >>steps.txt
  xdotool key Escape
  wait_for "[^>]* > " gone
}
wait_for "Option @"
sleep 1
step click-file "File > Open ROM" xdotool mousemove $(centre File) click 1
step click-option "Option > Show FPS" xdotool mousemove $(centre Option) click 1
step f10 "File > Open ROM" xdotool key F10
step alt "File > Open ROM" xdotool key alt
kill -0 $pid 2>/dev/null && xdotool key alt+F4
wait $pid
echo "exit $?" >>steps.txt
)SH";

TEST_F(DesktopMenusTest, EveryWayIntoTheMenusKeepsTheProgramRunning)
{
  ASSERT_EQ(Shell("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1"), 0)
      << "Xvfb or xdotool is missing (Debian packages xvfb, xdotool, installed by tools/install-deps)";
  // An earlier run left its game in the recent list, as a user's first run
  // of the day finds it.
  std::string game = folder + "/game.sfc";
  WriteText(game, ReadText(FixturePath("demo.sfc")));
  WriteText(Ini(), "[option]\nRevID=69\n[gui]\nRecentROMFileName1=" + game + "\n");
  WriteText(folder + "/script.sh", OPEN_MENUS_SCRIPT);
  ASSERT_EQ(Shell("cd " + folder + " && FOLDER=" + folder + " VELMOR=" + VELMOR_PATH + " GAME=" + game +
                  " timeout 90 " VELMOR_XVFB_SESSION " sh script.sh >script.txt 2>&1"),
            0)
      << ReadText(folder + "/script.txt");
  EXPECT_EQ(ReadText(folder + "/steps.txt"),
            "click-file shown alive\nclick-option shown alive\nf10 shown alive\nalt shown alive\nexit 0\n")
      << ReadText(folder + "/out.txt");
}

} // namespace
