#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/platform/support.h"
#include "tests/win/harness.h"

// The real GTK window under a virtual X server with a window manager
// (openbox), driven as a user first drives it (xdotool) and watched on the
// screen (ImageMagick's import): it starts on the demo, every menu and
// submenu opens with the mouse and with the keyboard (Alt, F10, arrows),
// the Open ROM chooser and the settings sheet open and are cancelled, a
// setting changed on the sheet is written by OK, Alt+Enter goes to full
// screen and back in both orders of letting the keys go, a slot is saved
// from the menu and loaded with F1, F12 takes a screenshot, and File > Exit
// closes the program.  After every step the program runs and the screen
// shows the game's picture; in full screen the picture is scaled without
// smoothing.  It runs the Release build (./run-tests builds the window only
// there).

namespace
{

int Shell(const std::string& command)
{
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The steps; each line a user's action, the lines below it what the screen
// showed for it, then whether the program still ran.
const char* SCRIPT = R"SH(#!/bin/sh
cd "$FOLDER"
export HOME="$FOLDER" XDG_CONFIG_HOME="$FOLDER/.config" XDG_CACHE_HOME="$FOLDER/.cache"
# The window manager runs first: it places, decorates, focuses and makes
# the window full screen, as on a user's desktop.
openbox --startup "touch $FOLDER/wm-ready" >wm.txt 2>&1 &
wm=$!
for i in $(seq 200); do [ -f wm-ready ] && break; sleep 0.1; done
[ -f wm-ready ] && echo "window manager" >steps.txt || echo "no window manager" >steps.txt
env G_DEBUG=fatal-criticals SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory VELMOR_SETTINGS_FOLDER="$FOLDER" \
  "$VELMOR" "$GAME" \
  --quit-after-seconds 240 --dump-menus "$FOLDER/menus.txt" --dump-dialogs "$FOLDER/dump.txt" >out.txt 2>&1 &
pid=$!
main=$(xdotool search --sync --name "Velmorix KO'" | head -1)
note() { echo "$*" >>steps.txt; }
alive() { kill -0 $pid 2>/dev/null; }
# After each step: whether the program still runs, and the screen.
check() {
  sleep 0.5
  if alive; then note "$1 alive"; else note "$1 dead"; fi
  import -window root -depth 8 "shot-$1.ppm" 2>/dev/null
}
# Until PATTERN begins a line of the menu places (with "gone": until none does).
wait_place() {
  for i in $(seq 150); do
    alive || return 1
    if grep -q "^$1" menus.txt.places 2>/dev/null; then [ -z "$2" ] && return 0; else [ -n "$2" ] && return 0; fi
    sleep 0.1
  done
  return 1
}
seen() { if wait_place "$1"; then note "  $1"; else note "  missing: $1"; fi; }
# The centre of the first item shown whose label begins with TEXT.
centre() { grep "^$1[^@]* @" menus.txt.places | head -1 | sed 's/.*@//; s/,/ /'; }
# The pointer comes to the item from its left, as a hand moves it: GTK
# opens a submenu on motion inside the item.
hover() {
  at=$(centre "$1")
  x=${at% *}
  y=${at#* }
  xdotool mousemove $((x - 30)) "$y"
  sleep 0.2
  xdotool mousemove "$x" "$y"
}
click() { hover "$1"; sleep 0.2; xdotool click 1; }
close_menus() {
  for i in 1 2 3 4 5; do
    grep -q ' > ' menus.txt.places 2>/dev/null || break
    xdotool key Escape
    sleep 0.3
  done
  wait_place "[^>]* > " gone
}
# Until the dialog dump begins with LINE.
wait_dump() {
  for i in $(seq 150); do
    alive || return 1
    [ "$(head -1 dump.txt 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
dialog() { if wait_dump "$1"; then note "  $1"; else note "  missing: $1"; fi; rm -f dump.txt; }
dump_click() {
  line=$(grep "^$1 " dump.txt | head -1)
  pos=${line##*@}
  xdotool mousemove "${pos%,*}" "${pos#*,}" click 1
}
title() { for i in $(seq 100); do xdotool getwindowname $main | grep -q "$1" && { note "  $1"; return; }; sleep 0.1; done; note "  missing: $1"; }
# Until the main window is the only one of the program on the screen (a
# dialog closed), and then until it has the keyboard, which the window
# manager gives it back.
focus_main() {
  for i in $(seq 150); do
    [ -z "$(xdotool search --onlyvisible --pid $pid 2>/dev/null | grep -v "^$main\$")" ] && break
    sleep 0.1
  done
  for i in $(seq 150); do
    xdotool windowactivate --sync "$main" 2>/dev/null
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && return
    sleep 0.1
  done
}
size() { xdotool getwindowgeometry --shell $main | sed -n 's/^WIDTH=//p; s/^HEIGHT=//p' | tr '\n' 'x'; }
# Until the window is (or, with "not", is no longer) as large as the screen.
screen_size() {
  for i in $(seq 100); do
    s=$(size)
    if [ "$s" = "1024x768x" ]; then [ -z "$1" ] && { note "  full screen"; return; }; else [ -n "$1" ] && { note "  window"; return; }; fi
    sleep 0.1
  done
  note "  size $s"
}

xdotool windowactivate --sync "$main" 2>/dev/null
wait_place "Option @"
check start

click File; seen "File > Open ROM"
click "File > Recent Games"; seen "File > Recent Games > 1. demo.sfc"
click "File > Save Game Position"; seen "File > Save Game Position > Slot #1"
click "File > Load Game Position"; seen "File > Load Game Position > Slot #1"
close_menus; check file-menu

click Option; seen "Option > Show FPS"
click "Option > Adjust Window Size"; seen "Option > Adjust Window Size > 512x478"
click "Option > Velmor Keys of change settings"; seen "Option > Velmor Keys of change settings > HDMA emulation"
click "Option > Velmor Keys of change settings > Snes Input Device Changing"
seen "Option > Velmor Keys of change settings > Snes Input Device Changing > Snes Joypad"
click "Option > Volume Level"; seen "Option > Volume Level > Level 1"
close_menus; check option-menu

# The pointer away from where the menus open: GTK selects the item under it.
xdotool mousemove 5 760
focus_main
xdotool key alt; seen "File > Open ROM"
xdotool key --delay 250 Down Down Right; seen "File > Recent Games > 1. demo.sfc"
xdotool key --delay 250 Left Down Right; seen "File > Save Game Position > Slot #1"
# Its slots are all greyed (none has a file yet): Right would leave for the
# next menu, and the submenu opens as its item is selected.
xdotool key --delay 250 Left Down; seen "File > Load Game Position > Slot #1"
close_menus; check alt-menu

focus_main
xdotool key F10; seen "File > Open ROM"
xdotool key Right; seen "Option > Show FPS"
xdotool key --delay 250 Down Right; seen "Option > Adjust Window Size > 256x239"
xdotool key --delay 250 Left Down Down Down Down Right; seen "Option > Velmor Keys of change settings > HDMA emulation"
xdotool key --delay 250 Down Down Down Down Down Down Down Right
seen "Option > Velmor Keys of change settings > Snes Input Device Changing > Snes Joypad"
xdotool key --delay 250 Left Left Down Right; seen "Option > Volume Level > Level 1"
close_menus; check f10-menu

focus_main
xdotool key ctrl+o; dialog chooser
xdotool key Escape; check open-rom-cancelled

focus_main
xdotool key ctrl+c; dialog "page 0"
xdotool key Escape; check settings-cancelled

focus_main
xdotool key ctrl+c; dialog "page 0"
xdotool key ctrl+Next; wait_dump "page 1"
dump_click 1026; sleep 0.5
dump_click 1
# OK wrote the file: the program still runs, and its exit writes it again.
for i in $(seq 100); do grep -q "^BGLayering=1" velmor.ini 2>/dev/null && break; sleep 0.1; done
grep -q "^BGLayering=1" velmor.ini && note "  written" || note "  not written"
check settings-ok

focus_main
xdotool keydown alt; sleep 0.2; xdotool key Return; sleep 0.2; xdotool keyup alt
screen_size; check full-screen-enter-first
focus_main
xdotool keydown alt; sleep 0.2; xdotool key Return; sleep 0.2; xdotool keyup alt
screen_size not; check window-enter-first
focus_main
xdotool keydown alt; sleep 0.2; xdotool keydown Return; sleep 0.2; xdotool keyup alt; sleep 0.2; xdotool keyup Return
screen_size; check full-screen-alt-first
focus_main
xdotool keydown alt; sleep 0.2; xdotool keydown Return; sleep 0.2; xdotool keyup alt; sleep 0.2; xdotool keyup Return
screen_size not; check window-alt-first

focus_main
wait_place "File @"; sleep 0.5
click File; seen "File > Save Game Position"
click "File > Save Game Position"; seen "File > Save Game Position > Slot #1"
click "File > Save Game Position > Slot #1"; title "Slot #1 saved"
check slot-saved
focus_main
xdotool key F1; title "Slot #1 loaded"
check slot-loaded
focus_main
xdotool key F12; title "saved"
check screenshot

click File; seen "File > Exit"
click "File > Exit"
for i in $(seq 100); do alive || break; sleep 0.1; done
wait $pid
note "exit $?"
kill $wm 2>/dev/null
)SH";

const char* EXPECTED_STEPS = R"(window manager
start alive
  File > Open ROM
  File > Recent Games > 1. demo.sfc
  File > Save Game Position > Slot #1
  File > Load Game Position > Slot #1
file-menu alive
  Option > Show FPS
  Option > Adjust Window Size > 512x478
  Option > Velmor Keys of change settings > HDMA emulation
  Option > Velmor Keys of change settings > Snes Input Device Changing > Snes Joypad
  Option > Volume Level > Level 1
option-menu alive
  File > Open ROM
  File > Recent Games > 1. demo.sfc
  File > Save Game Position > Slot #1
  File > Load Game Position > Slot #1
alt-menu alive
  File > Open ROM
  Option > Show FPS
  Option > Adjust Window Size > 256x239
  Option > Velmor Keys of change settings > HDMA emulation
  Option > Velmor Keys of change settings > Snes Input Device Changing > Snes Joypad
  Option > Volume Level > Level 1
f10-menu alive
  chooser
open-rom-cancelled alive
  page 0
settings-cancelled alive
  page 0
  written
settings-ok alive
  full screen
full-screen-enter-first alive
  window
window-enter-first alive
  full screen
full-screen-alt-first alive
  window
window-alt-first alive
  File > Save Game Position
  File > Save Game Position > Slot #1
  Slot #1 saved
slot-saved alive
  Slot #1 loaded
slot-loaded alive
  saved
screenshot alive
  File > Exit
exit 0
)";

struct Picture
{
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool ReadPicture(const std::string& path, Picture* picture)
{
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> picture->width >> picture->height >> max;
  if (!in || magic != "P6" || max != 255)
    return false;
  in.get();
  picture->rgb.resize(static_cast<size_t>(picture->width) * picture->height * 3);
  in.read(reinterpret_cast<char*>(picture->rgb.data()), static_cast<std::streamsize>(picture->rgb.size()));
  return static_cast<bool>(in);
}

// Pixels of the demo's sky: blue well above red and green.
int SkyPixels(const Picture& p)
{
  int sky = 0;
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++)
    {
      const uint8_t* c = p.At(x, y);
      sky += c[2] >= 150 && c[2] > c[0] + 80 && c[2] > c[1] + 40;
    }
  return sky;
}

// In a picture scaled up without smoothing every run of one colour along a
// row is a whole source pixel, wider than one screen pixel; smoothing puts
// single pixels of blended colours at every edge.  The share of runs one
// pixel wide, inside the picture (away from the black bars).
double SinglePixelRuns(const Picture& p)
{
  int runs = 0, singles = 0;
  for (int y = p.height / 8; y < p.height * 7 / 8; y++)
  {
    int start = p.width / 5, end = p.width * 4 / 5;
    int x = start;
    bool first = true;
    while (x < end)
    {
      int run = 1;
      while (x + run < end && std::equal(p.At(x, y), p.At(x, y) + 3, p.At(x + run, y)))
        run++;
      if (!first && x + run < end) // runs cut by the bounds do not count
      {
        runs++;
        singles += run == 1;
      }
      first = false;
      x += run;
    }
  }
  return runs ? static_cast<double>(singles) / runs : 1.0;
}

TEST(DesktopUserTest, WhatAUserDoesFirstKeepsTheWindowRunning)
{
  ASSERT_EQ(
      Shell("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v openbox >/dev/null"
            " && command -v import >/dev/null"),
      0)
      << "Xvfb, xdotool, openbox or ImageMagick's import is missing (tools/install-deps installs them)";
  const std::string folder = TempFolder();
  const std::string game = folder + "/demo.sfc";
  WriteText(game, ReadText(FixturePath("demo.sfc")));
  WriteText(folder + "/script.sh", SCRIPT);
  ASSERT_EQ(Shell("cd " + folder + " && FOLDER=" + folder + " VELMOR=" + VELMOR_PATH + " GAME=" + game +
                  " timeout 280 " VELMOR_XVFB_SESSION " sh script.sh >script.txt 2>&1"),
            0)
      << ReadText(folder + "/script.txt") << ReadText(folder + "/out.txt");
  EXPECT_EQ(ReadText(folder + "/steps.txt"), EXPECTED_STEPS) << ReadText(folder + "/out.txt");

  for (const char* step :
       {"start", "file-menu", "option-menu", "alt-menu", "f10-menu", "open-rom-cancelled",
        "settings-cancelled", "settings-ok", "full-screen-enter-first", "window-enter-first",
        "full-screen-alt-first", "window-alt-first", "slot-saved", "slot-loaded", "screenshot"})
  {
    Picture shot;
    ASSERT_TRUE(ReadPicture(folder + "/shot-" + std::string(step) + ".ppm", &shot)) << step;
    EXPECT_GT(SkyPixels(shot), 5000) << step << ": the game's picture is not on the screen";
    if (std::string(step).rfind("full-screen", 0) == 0)
    {
      EXPECT_LT(SinglePixelRuns(shot), 0.001) << step << ": the scaled picture is smoothed";
    }
  }
  // The setting changed on the sheet, the slot and the screenshot.
  EXPECT_NE(ReadText(folder + "/velmor.ini").find("\nBGLayering=1\n"), std::string::npos);
  EXPECT_GT(FileSize(folder + "/snesnaps/demo.000"), 0u);
  EXPECT_GT(FileSize(folder + "/snesnaps/demo_000.bmp"), 0u);
}

} // namespace
