/*
 * Paints known pictures into the screen buffer, saves them under various names and options, and
 * checks the files that come out. A typical test fills the screen with Draw16, sets
 * g_ScreenshotOptions, and calls Save, which returns the path and leaves the outcome in
 * last_result. The file is then either decoded and compared with the source pixels through
 * Mismatches, or read as raw bytes at fixed header offsets. Options, picture size and palette are
 * globals that the saver reads, so a test has to set what it depends on before it saves.
 */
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
#include "tests/imagefile/readers.h"

// SaveScreenshot on pictures put straight into a screen buffer of the front
// end's shape, read back by standard decoders.

namespace
{

TEST_F(ScreenshotTest, EveryFormatReadsBackPixelExactWithStandardDecoders)
{
  struct Case
  {
    // The colour counts lie on both sides of the 256 limit: b.bmp has 200 colours and reduction
    // on, so it drops to 8 bits, while c.bmp asks for the same with 300 colours and stays at 24.
    const char* name;
    int colours;
    uint8_t reduce; // ReduceTheColorTo256IfWithin
    const char* netpbm;
    uint32_t bmp_bits; // 0 for the other formats
  } cases[] = {
      {"a.bmp", 200, 0, "bmptopnm", 24}, {"b.bmp", 200, 1, "bmptopnm", 8}, {"c.bmp", 300, 1, "bmptopnm", 24},
      {"d.pcx", 200, 0, "pcxtoppm", 0},  {"e.pcx", 200, 1, "pcxtoppm", 0}, {"f.gif", 200, 0, nullptr, 0},
      {"g.png", 200, 0, nullptr, 0},     {"h.png", 200, 1, nullptr, 0},    {"i.png", 300, 1, nullptr, 0},
      {"j.PCX", 300, 0, "pcxtoppm", 0},
  };
  for (const Case& c : cases)
  {
    Draw16(256, 224, [&](int x, int y) { return Colourful(x, y, c.colours); });
    g_ScreenshotOptions.ReduceTheColorTo256IfWithin = c.reduce;
    const std::string path = Save(c.name);
    // Save does not stop the test on failure, so the result is checked before a decoder is given
    // the path.
    ASSERT_EQ(last_result, 1) << c.name;
    PpmImage image;
    ASSERT_TRUE(DecodeWithPil(path, &image)) << c.name;
    ASSERT_EQ(image.width, 256) << c.name;
    ASSERT_EQ(image.height, 224) << c.name;
    const std::vector<uint8_t> bytes = Bytes(path);
    // Byte 0 of a PCX file is 10 and byte 65 is its plane count. BMP, GIF and PNG files start with
    // other bytes, so the flag stays false for them. One plane means palette indices, and
    // Mismatches is then told to compare at six bits a channel.
    const bool six_bit = bytes[0] == 10 && bytes[65] == 1; // a PCX file with one plane
    EXPECT_EQ(Mismatches(image, 1, 1, six_bit), 0) << c.name << " through PIL";
    if (c.netpbm)
    {
      PpmImage other;
      ASSERT_TRUE(DecodeWithNetpbm(c.netpbm, path, &other)) << c.name;
      EXPECT_EQ(Mismatches(other, 1, 1, six_bit), 0) << c.name << " through " << c.netpbm;
    }
    if (c.bmp_bits)
    {
      // Offset 28 holds the bits per pixel. The field is two bytes wide, but 8 and 24 both fit in
      // the low one.
      EXPECT_EQ(Bytes(path)[28], c.bmp_bits) << c.name;
    }
  }
}

TEST_F(ScreenshotTest, TheBitmapHeaderAndPixelLayouts)
{
  // A 256 x 239 RGB555 picture: white 0x7FFF becomes 248, 248, 248.
  Draw16(256, 239, [](int, int) { return uint16_t{0x7FFF}; });
  std::vector<uint8_t> b = Bytes(Save("white.bmp"));
  // The headers take 14 + 40 = 54 bytes. A line is 256 * 3 = 768 bytes, already a multiple of
  // four, so no padding is added and the file is 54 + 183552 = 183606 bytes long.
  ASSERT_EQ(b.size(), 54u + 256 * 239 * 3);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32(b, 2), b.size());
  EXPECT_EQ(Le32(b, 10), 54u);
  EXPECT_EQ(Le32(b, 14), 40u);
  EXPECT_EQ(Le32(b, 18), 256u);
  EXPECT_EQ(Le32(b, 22), 239u);
  EXPECT_EQ(b[28], 24);
  EXPECT_EQ(Le32(b, 34), 256u * 239 * 3);
  // The palette entry count is 0 because a 24-bit bitmap carries no palette.
  EXPECT_EQ(Le32(b, 46), 0u);
  EXPECT_EQ(b[54], 248);
  EXPECT_EQ(b[55], 248);
  EXPECT_EQ(b[56], 248);
  // Each layout sends its fields to their own bytes (blue, green, red).
  struct Case
  {
    // A five-bit field is shifted up by three, so a full one gives 248. In 0x0841 as RGB565 the
    // fields are 1, 2 and 1; green loses its lowest bit and becomes 1, and the three channels come
    // out as 8.
    PixelFormat layout;
    uint16_t pixel;
    uint8_t blue, green, red;
  } cases[] = {
      {PIXEL_FORMAT_RGB565, 0xF800, 0, 0, 248}, {PIXEL_FORMAT_RGB565, 0x07E0, 0, 248, 0},
      {PIXEL_FORMAT_RGB555, 0x7C00, 0, 0, 248}, {PIXEL_FORMAT_BGR565, 0xF800, 248, 0, 0},
      {PIXEL_FORMAT_BGR555, 0x001F, 0, 0, 248}, {PIXEL_FORMAT_GBR565, 0xF800, 0, 248, 0},
      {PIXEL_FORMAT_GBR555, 0x03E0, 248, 0, 0}, {PIXEL_FORMAT_RGB565, 0x0841, 8, 8, 8},
      {PIXEL_FORMAT_RGB565, 0x0020, 0, 0, 0}, // the 6-bit field's lowest bit is dropped
  };
  for (const Case& c : cases)
  {
    SelectPixelFormat(c.layout);
    Draw16(256, 224, [&](int, int) { return c.pixel; });
    b = Bytes(Save("layout.bmp"));
    // Guards the reads of bytes 54 to 56, the first pixel after the headers.
    ASSERT_GT(b.size(), 57u);
    EXPECT_EQ(b[54], c.blue) << c.layout << " " << std::hex << c.pixel;
    EXPECT_EQ(b[55], c.green) << c.layout << " " << std::hex << c.pixel;
    EXPECT_EQ(b[56], c.red) << c.layout << " " << std::hex << c.pixel;
  }
}

TEST_F(ScreenshotTest, ReductionListsColoursInTheOrderTheyOccurFromTheBottomLine)
{
  g_ScreenshotOptions.ReduceTheColorTo256IfWithin = 1;
  for (int colours : {3, 256, 257})
  {
    // Colour n at pixel n of the bottom line, counted left to right.
    Draw16(256, 224,
           [&](int x, int y)
           {
             // y = 223 is the bottom line, where n is simply x % colours. Counting goes on upwards
             // from there, so colours first occur in the order 0, 1, 2 and so on when the picture
             // is read bottom line first, as a bitmap stores it.
             const int n = ((223 - y) * 256 + x) % colours;
             // The low five bits of n go to red and the rest to green, which keeps the colours
             // distinct up to n = 256. For n = 37 red is 5 and green is 1, so its palette entry
             // reads 0, 8, 40, 0.
             return static_cast<uint16_t>((n & 31) << 10 | (n >> 5) << 5);
           });
    std::vector<uint8_t> b = Bytes(Save("reduced.bmp"));
    // 1078 is 54 header bytes plus 256 palette entries of four bytes, the place where the indices
    // of an 8-bit bitmap begin.
    ASSERT_GT(b.size(), 1078u);
    EXPECT_EQ(b[28], colours <= 256 ? 8 : 24) << colours;
    // With 257 colours the file stays at 24 bits and has no palette to look at.
    if (colours > 256)
      continue;
    // The header announces the full 256 entries even when the picture has three colours.
    EXPECT_EQ(Le32(b, 46), 256u);
    for (int n = 0; n < colours; n++)
    {
      // Palette entry n: blue, green, red, 0.
      EXPECT_EQ(b[54 + 4 * n], 0) << n;
      EXPECT_EQ(b[54 + 4 * n + 1], (n >> 5) << 3) << n;
      EXPECT_EQ(b[54 + 4 * n + 2], (n & 31) << 3) << n;
      EXPECT_EQ(b[1078 + n], n) << n; // the bottom line comes first
    }
    if (colours < 256)
    {
      EXPECT_EQ(Le32(b, 54 + 4 * 255), 0u); // unused entries stay zero
    }
  }
}

TEST_F(ScreenshotTest, HiResPicturesAreStretchedWhenAsked)
{
  struct Case
  {
    int width, height;
    uint8_t stretch;
    // Only the short side is doubled: 512 x 224 becomes 512 x 448, and 256 x 478 becomes 512 x
    // 478. A picture large both ways, or small both ways, keeps its size, as does any picture with
    // the option off.
    int out_width, out_height;
  } cases[] = {
      {512, 224, 1, 512, 448}, {512, 224, 0, 512, 224}, {256, 478, 1, 512, 478},
      {256, 448, 1, 512, 448}, {512, 478, 1, 512, 478}, {256, 224, 1, 256, 224},
  };
  for (const Case& c : cases)
  {
    g_ScreenshotOptions.ImagefileHiresStretch = c.stretch;
    // 100 colours fit a palette, so the two passes stretch an 8-bit and a 24-bit picture.
    for (uint8_t reduce : {0, 1})
    {
      g_ScreenshotOptions.ReduceTheColorTo256IfWithin = reduce;
      Draw16(c.width, c.height, [](int x, int y) { return Colourful(x, y, 100); });
      const std::string path = Save("hires.bmp");
      ASSERT_EQ(last_result, 1);
      PpmImage image;
      ASSERT_TRUE(DecodeWithNetpbm("bmptopnm", path, &image));
      ASSERT_EQ(image.width, c.out_width) << c.width << "x" << c.height;
      ASSERT_EQ(image.height, c.out_height) << c.width << "x" << c.height;
      // The quotients are the whole-number scale factors, 1 or 2 in each direction, by which
      // Mismatches relates file pixels to source pixels.
      EXPECT_EQ(Mismatches(image, c.out_width / c.width, c.out_height / c.height), 0)
          << c.width << "x" << c.height << " reduce " << int{reduce};
    }
  }
}

TEST_F(ScreenshotTest, EightBitPicturesTakeTheConsolePaletteAtTheFramesBrightness)
{
  g_Settings.RenderSixteenBit = 0;
  // Draw16 is not used for an 8-bit picture, so the size is set by hand.
  g_PpuInt.renderedWidth = 256;
  g_PpuInt.renderedHeight = 224;
  // Palette and brightness are globals that outlive this test, so the old values are kept and put
  // back after the loop.
  const uint16_t saved_palette[2] = {g_Ppu.Palette[0], g_Ppu.Palette[1]};
  const uint8_t saved_brightness = g_PpuInt.peakBrightness;
  g_Ppu.Palette[0] = 0x7FFF;       // white
  g_Ppu.Palette[1] = 0x001F;       // red
  for (size_t i = 0; i < 224; i++) // index 1 on every line's first half
    std::memset(&screen[i * 512], 1, 128);
  // Must equal the step of 512 used to fill the lines above; the picture covers just the first 256
  // pixels of a line.
  g_Gfx.rowPitch = 512;
  struct Case
  {
    uint8_t brightness;
    // A full five-bit channel scaled by brightness. At 15 it gives 254, not the 248 that a 16-bit
    // picture produces.
    uint8_t white;
  } cases[] = {{15, 254}, {8, 135}, {0, 0}};
  for (const Case& c : cases)
  {
    g_PpuInt.peakBrightness = c.brightness;
    std::vector<uint8_t> b = Bytes(Save("eight.bmp"));
    // The file has 8 bits a pixel although this test never asks for colour reduction.
    ASSERT_EQ(b.size(), 1078u + 256 * 224);
    EXPECT_EQ(b[28], 8);
    EXPECT_EQ(b[54], c.white);     // entry 0 blue
    EXPECT_EQ(b[54 + 6], c.white); // entry 1 red
    EXPECT_EQ(b[54 + 4], 0);       // entry 1 blue
    // Indices are stored as they are in the screen buffer: pixel 0 lies in the half filled with 1,
    // pixel 200 in the other half.
    EXPECT_EQ(b[1078], 1);
    EXPECT_EQ(b[1078 + 200], 0);
    PpmImage image;
    ASSERT_TRUE(DecodeWithPil(Save("eight.png"), &image));
    EXPECT_EQ(image.Pixel(0, 0), uint32_t{c.white} << 16);
    // Multiplying by 0x010101 copies the value into the three channels, so 254 becomes 0xFEFEFE.
    EXPECT_EQ(image.Pixel(200, 0), uint32_t{c.white} * 0x010101u);
  }
  g_Ppu.Palette[0] = saved_palette[0];
  g_Ppu.Palette[1] = saved_palette[1];
  g_PpuInt.peakBrightness = saved_brightness;
}

TEST_F(ScreenshotTest, TheExtensionPicksTheWriterInAnyCase)
{
  Draw16(256, 224, [](int x, int y) { return Colourful(x, y, 50); });
  struct Case
  {
    const char* name;
    // An unknown or empty extension falls back to a bitmap, as long as the name has a dot.
    std::vector<uint8_t> magic;
  } cases[] = {
      {"x.PNG", {0x89, 'P', 'N', 'G'}},
      {"x.png", {0x89, 'P', 'N', 'G'}},
      {"x.Gif", {'G', 'I', 'F', '8'}},
      {"x.pcx", {10, 5, 1, 8}},
      {"x.jpg", {'B', 'M'}},
      {"x.bmp", {'B', 'M'}},
      {"x.", {'B', 'M'}},
  };
  for (const Case& c : cases)
  {
    std::vector<uint8_t> b = Bytes(Save(c.name));
    // std::equal reads as many bytes from the file as the magic has, so the file must be at least
    // that long.
    ASSERT_GE(b.size(), c.magic.size()) << c.name;
    EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), b.begin())) << c.name;
  }
}

TEST_F(ScreenshotTest, RefusedScreenshotsLeaveNoFile)
{
  Draw16(256, 224, [](int, int) { return uint16_t{1}; });
  struct Case
  {
    // Each row breaks one rule while the rest stays valid: no dot, a width of 320, a height of
    // 240, a folder that does not exist, and a file name of 260 characters.
    std::string path;
    uint32_t width, height;
  } cases[] = {
      {folder + "/noextension", 256, 224},
      {folder + "/odd-size.png", 320, 224},
      {folder + "/odd-height.bmp", 256, 240},
      {folder + "/missing/folder.bmp", 256, 224},
      {folder + "/long." + std::string(255, 'x'), 256, 224},
  };
  for (const Case& c : cases)
  {
    g_PpuInt.renderedWidth = c.width;
    g_PpuInt.renderedHeight = c.height;
    // Called directly rather than through Save, since the cases bring full paths.
    EXPECT_EQ(SaveScreenshot(c.path.c_str()), 0) << c.path;
    EXPECT_TRUE(ReadFileBytes(c.path).empty()) << c.path;
  }
  // More than 256 colours cannot be a GIF file; BMP takes them.
  Draw16(256, 224, [](int x, int y) { return Colourful(x, y, 300); });
  const std::string gif = Save("many.gif");
  EXPECT_EQ(last_result, 0);
  EXPECT_TRUE(ReadFileBytes(gif).empty());
  // A failed save must not leave its temporary file behind either.
  EXPECT_TRUE(ReadFileBytes(gif + ".tmp").empty());
  Save("many.bmp");
  EXPECT_EQ(last_result, 1);
  // An earlier file of that name stays as it was when the new one fails.
  WriteFileBytes(gif, {'o', 'l', 'd'});
  Save("many.gif");
  EXPECT_EQ(ReadFileBytes(gif), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

} // namespace
