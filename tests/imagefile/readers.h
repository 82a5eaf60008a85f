#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "common/settings.h"
#include "imagefile/screenshot.h"
#include "tests/support/machine.h"

// Standard decoders run on the files we write: PIL (python3-pil), netpbm's
// bmptopnm and pcxtoppm, giflib's giftext and pngcheck.

int Shell(const std::string& command);
// Decodes any image file PIL reads into a 24-bit picture.
bool DecodeWithPil(const std::string& path, PpmImage* image);
// Runs a netpbm converter (bmptopnm, pcxtoppm) into a 24-bit picture.
bool DecodeWithNetpbm(const std::string& tool, const std::string& path, PpmImage* image);
// What a command printed on its standard output and error.
std::string Output(const std::string& command);

// The machine started, and a screen buffer of the front end's shape (478
// rows of 1024 bytes) in place of the renderer's, RGB555, the screenshot
// settings all off, and a fresh folder for the files.
class ScreenshotTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    saved_gfx = g_Gfx;
    saved_sixteen = g_Settings.RenderSixteenBit;
    saved_width = g_PpuInt.renderedWidth;
    saved_height = g_PpuInt.renderedHeight;
    screen.assign(SCREEN_BUFFER_ROWS * 1024, 0);
    g_Gfx.mainScreen = screen.data();
    g_Gfx.rowPitch = 1024;
    g_Settings.RenderSixteenBit = 1;
    g_ScreenshotOptions = {};
    SelectPixelFormat(PIXEL_FORMAT_RGB555);
    folder = MakeTempFolder();
  }
  void TearDown() override
  {
    g_Gfx = saved_gfx;
    g_Settings.RenderSixteenBit = saved_sixteen;
    g_PpuInt.renderedWidth = saved_width;
    g_PpuInt.renderedHeight = saved_height;
    g_ScreenshotOptions = {};
    SelectPixelFormat(PIXEL_FORMAT_RGB555);
  }

  // A 16-bit picture of w x h from `pixel` (x, y) -> RGB555.
  void Draw16(int w, int h, const std::function<uint16_t(int, int)>& pixel)
  {
    g_PpuInt.renderedWidth = w;
    g_PpuInt.renderedHeight = h;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
      {
        const uint16_t p = pixel(x, y);
        std::memcpy(&screen[static_cast<size_t>(y) * 1024 + 2 * x], &p, 2);
      }
  }
  uint16_t Pixel16(int x, int y) const
  {
    uint16_t p;
    std::memcpy(&p, &screen[static_cast<size_t>(y) * 1024 + 2 * x], 2);
    return p;
  }
  // What the picture's pixel becomes in a 24-bit file: each 5-bit field
  // shifted to the top of its byte.
  uint32_t Expected(int x, int y) const
  {
    const uint16_t p = Pixel16(x, y);
    return ((p >> 10 & 31) << 19) | ((p >> 5 & 31) << 11) | ((p & 31) << 3);
  }
  std::string Save(const std::string& name)
  {
    const std::string path = folder + "/" + name;
    last_result = SaveScreenshot(path.c_str());
    return path;
  }
  // Pixels of `image` that differ from the picture (stretched by sx, sy);
  // `six_bit` for an 8-bit PCX file, whose palette holds 6-bit values
  // written as v x 255 / 63.
  int Mismatches(const PpmImage& image, int sx = 1, int sy = 1, bool six_bit = false) const
  {
    int wrong = 0;
    for (int y = 0; y < image.height; y++)
      for (int x = 0; x < image.width; x++)
      {
        uint32_t expected = Expected(x / sx, y / sy);
        if (six_bit)
        {
          uint32_t scaled = 0;
          for (int shift = 0; shift < 24; shift += 8)
            scaled |= (((expected >> shift & 0xFF) >> 2) * 255 / 63) << shift;
          expected = scaled;
        }
        wrong += image.Pixel(x, y) != expected;
      }
    return wrong;
  }
  std::vector<uint8_t> Bytes(const std::string& path) const { return ReadFileBytes(path); }

  std::vector<uint8_t> screen;
  std::string folder;
  uint8_t last_result = 0;
  GraphicsState saved_gfx;
  uint8_t saved_sixteen = 0;
  uint32_t saved_width = 0, saved_height = 0;
};

inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Up to `colours` colours in runs and diagonals.
inline uint16_t Colourful(int x, int y, int colours)
{
  const int n = ((x / 2) * 7 + y * 3 + (x * y) / 5) % colours;
  return static_cast<uint16_t>((n % 32) << 10 | ((n / 32) % 32) << 5 | (31 - n % 29));
}
