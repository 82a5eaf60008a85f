/*
 * Checks the BMP writer at two levels: whole screenshots saved from a filled screen buffer, and
 * the run-length encoder alone on small arrays. The screenshot tests set the options and the
 * screen state, save through the fixture, then compare header fields and sizes; outside decoders
 * confirm the 8-bit picture.
 */
#include <gtest/gtest.h>
#include <vector>

#include "imagefile/bmp.h"
#include "tests/imagefile/readers.h"

namespace
{

using BmpTest = ScreenshotTest;

// An 8-bit screen of one colour index.
void DrawIndexed(std::vector<uint8_t>& screen, uint8_t index)
{
  g_Settings.RenderSixteenBit = 0;
  g_Gfx.rowPitch = 512;
  g_PpuInt.renderedWidth = 256;
  g_PpuInt.renderedHeight = 224;
  for (size_t y = 0; y < 224; y++)
    std::memset(&screen[y * 512], index, 256);
}

TEST_F(BmpTest, EightBitPicturesAreRunLengthEncodedWhenAsked)
{
  g_ScreenshotOptions.RLEcompression256bitmap = 1;
  // TearDown() restores neither the brightness nor this palette entry, so the test puts both back
  // itself.
  const uint8_t saved_brightness = g_PpuInt.peakBrightness;
  const uint16_t saved_colour = g_Ppu.Palette[7];
  g_PpuInt.peakBrightness = 15;
  g_Ppu.Palette[7] = 0x03E0; // green
  DrawIndexed(screen, 7);
  const std::string path = Save("rle.bmp");
  ASSERT_EQ(last_result, 1);
  const std::vector<uint8_t> b = Bytes(path);
  // Per row (255, 7), (1, 7), (0, 0); then (0, 1).
  const size_t encoded = 224 * 6 + 2;
  // 14 + 40 bytes of headers and 256 palette entries of 4 bytes make 1078; with 1346 encoded bytes
  // the file has 2424.
  ASSERT_EQ(b.size(), 1078 + encoded);
  EXPECT_EQ(Le32(b, 2), b.size());
  EXPECT_EQ(Le32(b, 30), 1u);
  EXPECT_EQ(Le32(b, 34), encoded);
  EXPECT_EQ(Le32(b, 46), 256u);
  const std::vector<uint8_t> row = {255, 7, 1, 7, 0, 0};
  EXPECT_TRUE(std::equal(row.begin(), row.end(), b.begin() + 1078));
  EXPECT_TRUE(std::equal(row.begin(), row.end(), b.end() - 8));
  EXPECT_EQ(b[b.size() - 2], 0);
  EXPECT_EQ(b[b.size() - 1], 1);
  PpmImage image;
  ASSERT_TRUE(DecodeWithNetpbm("bmptopnm", path, &image));
  ASSERT_EQ(image.width, 256);
  // Full green is 254 here, not the 248 that Expected() gives for a 16-bit screen.
  EXPECT_EQ(image.Pixel(255, 223), 254u << 8);
  ASSERT_TRUE(DecodeWithPil(path, &image));
  EXPECT_EQ(image.Pixel(0, 0), 254u << 8);
  g_PpuInt.peakBrightness = saved_brightness;
  g_Ppu.Palette[7] = saved_colour;
}

TEST_F(BmpTest, TwentyFourBitPicturesAreNeverRunLengthEncoded)
{
  g_ScreenshotOptions.RLEcompression256bitmap = 1;
  Draw16(256, 224, [](int x, int y) { return Colourful(x, y, 300); });
  const std::vector<uint8_t> b = Bytes(Save("plain.bmp"));
  ASSERT_EQ(b.size(), 54u + 256 * 224 * 3);
  EXPECT_EQ(Le32(b, 30), 0u);
}

TEST(Rle8Test, RunsStopAt255PixelsAndAtTheRowsEnd)
{
  struct Case
  {
    std::vector<uint8_t> pixels; // two rows
    uint32_t width;
    std::vector<uint8_t> expected;
  } cases[] = {
      {{1, 1, 2, 2, 2, 3}, 3, {2, 1, 1, 2, 0, 0, 2, 2, 1, 3, 0, 0, 0, 1}},
      {{5, 5, 5, 5}, 2, {2, 5, 0, 0, 2, 5, 0, 0, 0, 1}}, // a run never crosses into the next row
  };
  for (const Case& c : cases)
  {
    // Room for more than the worst case: at width 3, six runs of one pixel need 2 x (3 x 2 + 2) +
    // 2 = 18 bytes, and 40 are allocated.
    std::vector<uint8_t> out((2 + 2) * (c.width + 2) * 2);
    const size_t n = EncodeRle8Rows(2, c.width, c.pixels.data(), out.data());
    out.resize(n);
    EXPECT_EQ(out, c.expected);
  }
  std::vector<uint8_t> long_row(300, 9), out(3 * 302 * 2);
  // 300 pixels split into 255 + 45. The encoder runs before resize() trims the buffer to the
  // length it returned.
  out.resize(EncodeRle8Rows(1, 300, long_row.data(), out.data()));
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 9, 45, 9, 0, 0, 0, 1}));
}

} // namespace
