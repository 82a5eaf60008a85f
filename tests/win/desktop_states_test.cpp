#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

#include "tests/platform/support.h"
#include "tests/win/harness.h"

// The freeze slots of the real GTK window under a virtual X server (Xvfb),
// driven by real key presses (xdotool): Shift+F1 saves slot 1 and F1 loads
// it, each saying so in the title bar; the slot is the game's ".000" file in
// the save folder, a gzip freeze file that the runner loads too.

namespace
{

int Shell(const std::string& command)
{
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Shift is held down around F1 for a while: the window reads the modifier
// when it handles the key, not when the key came.  A key is pressed again
// until the title shows its text (the first may come before the game runs).
const char* SCRIPT = R"SH(#!/bin/sh
cd "$FOLDER"
env SDL_AUDIODRIVER=dummy VELMOR_SETTINGS_FOLDER="$FOLDER" "$VELMOR" "$GAME" --quit-after-seconds 40 \
  >out.txt 2>&1 &
pid=$!
main=$(xdotool search --sync --name "Velmorix KO'" | head -1)
# Without a window manager the focus is taken by hand, once the window takes it.
for i in $(seq 100); do
  xdotool windowfocus "$main" 2>/dev/null
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && break
  sleep 0.1
done
sleep 1
xdotool getwindowname "$main" >title-before.txt
# press MODIFIER TEXT NAME: F1 (with the modifier held) until the title shows
# TEXT; the title goes to title-NAME.txt.
press() {
  for i in $(seq 20); do
    [ -n "$1" ] && xdotool keydown "$1" && sleep 0.2
    xdotool key F1
    sleep 0.2
    [ -n "$1" ] && xdotool keyup "$1"
    sleep 0.3
    xdotool getwindowname "$main" >title.txt
    grep -qx "$2" title.txt && break
  done
  cp title.txt "title-$3.txt"
}
press shift "Slot #1 saved" saved
# The status text goes after two seconds.
sleep 2.5
xdotool getwindowname "$main" >title-after.txt
press "" "Slot #1 loaded" loaded
sleep 2.5
# F2 without a slot 2 file does nothing.
xdotool key F2
sleep 0.5
xdotool getwindowname "$main" >title-empty-slot.txt
xdotool keydown alt
sleep 0.2
xdotool key F4
sleep 0.2
xdotool keyup alt
wait $pid
)SH";

TEST(DesktopStatesTest, ShiftF1SavesSlotOneAndF1LoadsIt)
{
  ASSERT_EQ(Shell("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1"), 0)
      << "Xvfb or xdotool is missing (Debian packages xvfb, xdotool, installed by tools/install-deps)";
  const std::string folder = TempFolder();
  const std::string game = FixturePath("demo.sfc");
  WriteText(folder + "/script.sh", SCRIPT);
  ASSERT_EQ(Shell("cd " + folder + " && FOLDER=" + folder + " VELMOR=" + VELMOR_PATH + " GAME=" + game +
                  " timeout 60 " VELMOR_XVFB_SESSION " sh script.sh >script.txt 2>&1"),
            0)
      << ReadText(folder + "/script.txt") << ReadText(folder + "/out.txt");
  auto title = [&](const char* name)
  {
    std::string text = ReadText(folder + "/title-" + name + ".txt");
    while (!text.empty() && text.back() == '\n')
      text.pop_back();
    return text;
  };
  EXPECT_EQ(title("saved"), "Slot #1 saved");
  EXPECT_EQ(title("after"), title("before"));
  EXPECT_EQ(title("loaded"), "Slot #1 loaded");
  EXPECT_EQ(title("empty-slot"), title("before"));

  // The slot lies in the save folder under the game's name.
  const std::string slot = folder + "/snesnaps/demo.000";
  const std::string stream = folder + "/demo.stream";
  ASSERT_EQ(Shell("gzip -dc < " + slot + " > " + stream), 0);
  const std::string text = ReadText(stream);
  EXPECT_EQ(text.substr(0, 14), "#!velmor:0001\n");
  EXPECT_EQ(text.substr(14, 20), std::string("NAM:000009:demo.sfc") + '\0');
  EXPECT_EQ(Shell(std::string(VELMOR_RUN_PATH) + " " + game + " --load-state " + slot +
                  " --frames 1 >/dev/null 2>&1"),
            0);
}

} // namespace
