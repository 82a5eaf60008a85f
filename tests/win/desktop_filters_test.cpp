#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/platform/support.h"
#include "tests/win/harness.h"

// The real GTK window under a virtual X server (Xvfb) shows the demo game
// through each display filter, and the picture matches the headless
// runner's --filter frame of the same emulated frame; F12 in that window
// writes a PNG screenshot that pngcheck accepts.

namespace
{

struct Picture
{
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  uint32_t Pixel(int x, int y) const
  {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2];
  }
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
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every frame drawn (so the last frame shown is the last emulated), the
// filter chosen, a window large enough for the 512 x 448 picture.
std::string FilterIni(int kind, const std::string& folder)
{
  return "[graphics]\nDoubleRendering=1\nDoubleRenderingModes16=" + std::to_string(kind) +
         "\n[timer]\nSkipFrames=0\n[gui]\nWindowRectLeft=0\nWindowRectTop=0\nWindowRectRight=600\n"
         "WindowRectBottom=560\nScreenShotDirectory=" +
         folder + "\n[screenshot]\nSaveImagefileFormat=3\n[option]\nRevID=69\n";
}

std::string DesktopCommand(const std::string& folder, const std::string& inner)
{
  return "cd " + folder +
         " && timeout 60 " VELMOR_XVFB_SESSION " env SDL_AUDIODRIVER=dummy"
         " VELMOR_SETTINGS_FOLDER=" +
         folder + " sh -c '" + inner + "' >" + folder + "/out.txt 2>&1";
}

struct FilterCase
{
  int kind;
  const char* name;
};

class DesktopFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(DesktopFilterTest, TheWindowShowsTheRunnersFilteredFrame)
{
  ASSERT_EQ(Shell("command -v Xvfb >/dev/null 2>&1"), 0) << "Xvfb is missing (Debian package xvfb)";
  constexpr int FRAMES = 150;
  const FilterCase c = GetParam();
  const std::string folder = TempFolder();
  WriteText(folder + "/velmor.ini", FilterIni(c.kind, folder));
  const std::string shown = folder + "/shown.ppm", reference = folder + "/reference.ppm";
  const std::string rom = FixturePath("demo.sfc");
  ASSERT_EQ(Shell(DesktopCommand(folder, std::string(VELMOR_PATH) + " " + rom + " --quit-after-frames " +
                                             std::to_string(FRAMES) + " --dump-frame " + shown)),
            0)
      << ReadText(folder + "/out.txt");
  ASSERT_EQ(Shell(std::string(VELMOR_RUN_PATH) + " " + rom + " --frames " + std::to_string(FRAMES) +
                  " --filter " + c.name + " --frame " + reference + " >/dev/null 2>&1"),
            0);
  Picture window, frame;
  ASSERT_TRUE(ReadPicture(shown, &window));
  ASSERT_TRUE(ReadPicture(reference, &frame));
  ASSERT_EQ(frame.width, 512);
  ASSERT_EQ(frame.height, 448);
  ASSERT_GE(window.width, 512);
  ASSERT_GE(window.height, 448);
  // The picture sits centred in the client area; both widen the 5-bit
  // channels (the window takes green's top five bits) to 8 bits.
  const int left = (window.width - 512) / 2, top = (window.height - 448) / 2;
  int mismatches = 0;
  for (int y = 0; y < 448; y++)
    for (int x = 0; x < 512; x++)
      mismatches += (window.Pixel(x + left, y + top) & 0xF8F8F8) != (frame.Pixel(x, y) & 0xF8F8F8);
  EXPECT_EQ(mismatches, 0) << c.name;
  EXPECT_EQ(window.Pixel(0, 0), 0u) << c.name; // the border stays black
}

INSTANTIATE_TEST_SUITE_P(EveryFilter, DesktopFilterTest,
                         ::testing::Values(FilterCase{2, "double"}, FilterCase{3, "scanlines"},
                                           FilterCase{4, "supereagle"}, FilterCase{5, "2xsai"},
                                           FilterCase{6, "super2xsai"}, FilterCase{7, "scale2xsai"},
                                           FilterCase{8, "tv"}, FilterCase{9, "hq2x"},
                                           FilterCase{10, "lq2x"}),
                         [](const ::testing::TestParamInfo<FilterCase>& info)
                         {
                           std::string name = info.param.name;
                           return name[0] >= '0' && name[0] <= '9' ? "x" + name : name;
                         });

// Hi-res pictures in the real window, with the settings file holding only
// the hi-res choice (the window's size is the program's own): the window
// shows the runner's frame of the same setting whole, 512 x 448 for the
// interlaced BG mode 5 fixture and 512 x 224 for pseudo-hi-res with hi-res
// drawing on, 256 wide with the factory setting.
struct HiresCase
{
  const char* rom;
  bool hires;
  int width, height; // of the runner's frame
};

class DesktopHiresTest : public ::testing::TestWithParam<HiresCase>
{
};

TEST_P(DesktopHiresTest, TheWindowShowsTheRunnersWholeFrame)
{
  ASSERT_EQ(Shell("command -v Xvfb >/dev/null 2>&1"), 0) << "Xvfb is missing (Debian package xvfb)";
  constexpr int FRAMES = 150;
  const HiresCase c = GetParam();
  const std::string folder = TempFolder();
  WriteText(folder + "/velmor.ini", std::string("[graphics]\n") +
                                        (c.hires ? "DoubleRendering=1\nhires=1\n" : "") +
                                        "[timer]\nSkipFrames=0\n[option]\nRevID=69\n");
  const std::string shown = folder + "/shown.ppm", reference = folder + "/reference.ppm";
  const std::string rom = FixturePath(c.rom);
  ASSERT_EQ(Shell(DesktopCommand(folder, std::string(VELMOR_PATH) + " " + rom + " --quit-after-frames " +
                                             std::to_string(FRAMES) + " --dump-frame " + shown)),
            0)
      << ReadText(folder + "/out.txt");
  ASSERT_EQ(Shell(std::string(VELMOR_RUN_PATH) + " " + rom + " --frames " + std::to_string(FRAMES) +
                  (c.hires ? " --hires" : "") + " --frame " + reference + " >/dev/null 2>&1"),
            0);
  Picture window, frame;
  ASSERT_TRUE(ReadPicture(shown, &window));
  ASSERT_TRUE(ReadPicture(reference, &frame));
  ASSERT_EQ(frame.width, c.width);
  ASSERT_EQ(frame.height, c.height);
  ASSERT_GE(window.width, frame.width) << "the window is too small for the picture";
  ASSERT_GE(window.height, frame.height) << "the window is too small for the picture";
  // Pseudo-hi-res in a doubling window is drawn twice as high.
  const int repeat = c.hires && frame.height <= 239 ? 2 : 1;
  const int left = (window.width - frame.width) / 2, top = (window.height - repeat * frame.height) / 2;
  int mismatches = 0;
  for (int y = 0; y < repeat * frame.height; y++)
    for (int x = 0; x < frame.width; x++)
      mismatches += (window.Pixel(x + left, y + top) & 0xF8F8F8) != (frame.Pixel(x, y / repeat) & 0xF8F8F8);
  EXPECT_EQ(mismatches, 0) << c.rom;
}

INSTANTIATE_TEST_SUITE_P(BothSettings, DesktopHiresTest,
                         ::testing::Values(HiresCase{"render_interlace.sfc", true, 512, 448},
                                           HiresCase{"render_interlace.sfc", false, 256, 224},
                                           HiresCase{"render_pseudohires.sfc", true, 512, 224},
                                           HiresCase{"render_pseudohires.sfc", false, 256, 224}),
                         [](const ::testing::TestParamInfo<HiresCase>& info)
                         {
                           std::string name = info.param.rom;
                           name = name.substr(7, name.find('.') - 7); // without "render_" and ".sfc"
                           return name + (info.param.hires ? "_hires" : "_factory");
                         });

TEST(DesktopScreenshotTest, FTwelveWritesAPngThatPngcheckAccepts)
{
  ASSERT_EQ(Shell("command -v Xvfb >/dev/null 2>&1"), 0) << "Xvfb is missing (Debian package xvfb)";
  ASSERT_EQ(Shell("command -v xdotool >/dev/null 2>&1"), 0) << "xdotool is missing (Debian package xdotool)";
  const std::string folder = TempFolder();
  WriteText(folder + "/velmor.ini", FilterIni(9, folder));
  const std::string rom = FixturePath("demo.sfc");
  // The key goes to the window once it is shown and the game runs.
  const std::string inner = std::string(VELMOR_PATH) + " " + rom +
                            " --quit-after-seconds 5 & "
                            "xdotool search --sync --name Velmorix windowfocus --sync; sleep 1; "
                            "xdotool key F12; wait";
  ASSERT_EQ(Shell(DesktopCommand(folder, inner)), 0) << ReadText(folder + "/out.txt");
  const std::string png = folder + "/demo_000.png";
  ASSERT_EQ(Shell("pngcheck -v " + png + " >" + folder + "/check.txt 2>&1"), 0)
      << ReadText(folder + "/check.txt");
  const std::string check = ReadText(folder + "/check.txt");
  EXPECT_NE(check.find("256 x 224 image"), std::string::npos) << check;
  EXPECT_NE(check.find("keyword: Emulator"), std::string::npos) << check;
}

} // namespace
