#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/platform/support.h"
#include "tests/win/harness.h"

// The real GTK + SDL front end under a virtual X server (Xvfb) with SDL's
// dummy sound driver: it opens a fixture from the command line, runs a
// second and a half, closes by itself, and the picture it showed matches
// the headless runner's frame of the same program.

namespace
{

struct Picture
{
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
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

int Shell(const std::string& command)
{
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DesktopSmokeTest, TheWindowedProgramShowsWhatTheRunnerRenders)
{
  ASSERT_EQ(Shell("command -v Xvfb >/dev/null 2>&1"), 0)
      << "Xvfb is missing (Debian package xvfb, installed by tools/install-deps)";
  std::string folder = TempFolder();
  std::string rom = FixturePath("backdrop.sfc");
  std::string shown = folder + "/shown.ppm", reference = folder + "/reference.ppm";
  std::string run = "cd " + folder +
                    " && timeout 60 " VELMOR_XVFB_SESSION " env SDL_AUDIODRIVER=dummy"
                    " VELMOR_SETTINGS_FOLDER=" +
                    folder + " " + VELMOR_PATH + " " + rom + " --quit-after-frames 90 --dump-frame " + shown +
                    " >" + folder + "/out.txt 2>&1";
  ASSERT_EQ(Shell(run), 0) << ReadText(folder + "/out.txt");
  // A clean close writes the settings.
  EXPECT_NE(ReadText(folder + "/velmor.ini").find("\nRevID=69\n"), std::string::npos);
  ASSERT_EQ(Shell(std::string(VELMOR_RUN_PATH) + " " + rom + " --frames 90 --no-sound --frame " + reference +
                  " >/dev/null 2>&1"),
            0);
  Picture window, frame;
  ASSERT_TRUE(ReadPicture(shown, &window));
  ASSERT_TRUE(ReadPicture(reference, &frame));
  ASSERT_EQ(window.width, 256);
  ASSERT_EQ(window.height, 239);
  ASSERT_EQ(frame.width, 256);
  ASSERT_EQ(frame.height, 224);
  // The 224-line picture sits centred in the 239-line client area; both
  // sides hold 5-bit channels widened to 8 bits in their own way.
  int top = (239 - 224) / 2;
  int mismatches = 0;
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
      for (int c = 0; c < 3; c++)
      {
        uint8_t a = window.rgb[(static_cast<size_t>(y + top) * 256 + x) * 3 + c];
        uint8_t b = frame.rgb[(static_cast<size_t>(y) * 256 + x) * 3 + c];
        if ((a >> 3) != (b >> 3))
          mismatches++;
      }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(frame.rgb[0], 255); // the back-drop really is drawn
  EXPECT_EQ(window.rgb[0], 0);  // the border above the picture is black
}

// Without a game the program waits for events and window timers; every such
// wait ends quietly, whether an event or the timer ended it.  GLib's
// warnings are made fatal, so a wait that leaves GLib in a wrong state ends
// the program.
TEST(DesktopSmokeTest, AnIdleWindowWaitsWithoutGlibWarnings)
{
  ASSERT_EQ(Shell("command -v Xvfb >/dev/null 2>&1"), 0)
      << "Xvfb is missing (Debian package xvfb, installed by tools/install-deps)";
  std::string folder = TempFolder();
  std::string run = "cd " + folder +
                    " && timeout 60 " VELMOR_XVFB_SESSION " env G_DEBUG=fatal-criticals"
                    " SDL_AUDIODRIVER=dummy VELMOR_SETTINGS_FOLDER=" +
                    folder + " " + VELMOR_PATH + " --quit-after-seconds 2 >" + folder + "/out.txt 2>&1";
  EXPECT_EQ(Shell(run), 0) << ReadText(folder + "/out.txt");
  EXPECT_EQ(ReadText(folder + "/out.txt").find("CRITICAL"), std::string::npos)
      << ReadText(folder + "/out.txt");
  EXPECT_NE(ReadText(folder + "/velmor.ini").find("\nRevID=69\n"), std::string::npos);
}

} // namespace
