#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "imagefile/pcx.h"
#include "tests/imagefile/readers.h"

namespace
{

using PcxTest = ScreenshotTest;

TEST_F(PcxTest, ScanLinesAreRunLengthEncodedWithinTheLine)
{
  // An 8-bit picture whose top line starts with 64 bytes 0x41, a lone 0xC5,
  // a lone 0x41, then zeros.
  g_Settings.RenderSixteenBit = 0;
  g_Gfx.rowPitch = 512;
  g_PpuInt.renderedWidth = 256;
  g_PpuInt.renderedHeight = 224;
  std::memset(screen.data(), 0x41, 64);
  screen[64] = 0xC5;
  screen[65] = 0x41;
  const std::string path = Save("lines.pcx");
  ASSERT_EQ(last_result, 1);
  const std::vector<uint8_t> b = Bytes(path);
  ASSERT_GT(b.size(), 128u + 769);
  EXPECT_EQ(b[0], 10);
  EXPECT_EQ(b[1], 5);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 8);
  EXPECT_EQ(b[8] | b[9] << 8, 255);
  EXPECT_EQ(b[10] | b[11] << 8, 223);
  EXPECT_EQ(b[12] | b[13] << 8, 320);
  EXPECT_EQ(b[14] | b[15] << 8, 200);
  EXPECT_EQ(b[65], 1); // one plane
  EXPECT_EQ(b[66] | b[67] << 8, 256);
  EXPECT_EQ(b[68] | b[69] << 8, 1);
  // 63 + 1 of 0x41, the lone 0xC5 as a run of one, the lone 0x41 as itself,
  // then 190 zeros: three runs of 63 and one lone zero.
  const std::vector<uint8_t> top = {0xFF, 0x41, 0x41, 0xC1, 0xC5, 0x41, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0x00};
  EXPECT_TRUE(std::equal(top.begin(), top.end(), b.begin() + 128));
  EXPECT_EQ(b[b.size() - 769], 12);
  PpmImage image;
  ASSERT_TRUE(DecodeWithNetpbm("pcxtoppm", path, &image));
  EXPECT_EQ(image.width, 256);
  EXPECT_EQ(image.height, 224);
}

TEST_F(PcxTest, PaletteValuesAreSixBitUnitsWidenedTo255)
{
  Draw16(256, 224, [](int x, int) { return static_cast<uint16_t>(x & 1); });
  g_ScreenshotOptions.ReduceTheColorTo256IfWithin = 1;
  uint8_t* bitmap = BuildScreenshotBitmap(0);
  ASSERT_NE(bitmap, nullptr);
  uint8_t palette[256][4] = {};
  palette[0][0] = 63;          // red
  palette[0][1] = 33;          // green
  palette[15][2] = 0xFF >> 2;  // an 8-bit 255 becomes 63 ...
  palette[255][1] = 0x84 >> 2; // ... and 0x84 becomes 33
  size_t length = 0;
  uint8_t* file = EncodePcxImage(bitmap, palette, &length);
  std::free(bitmap);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file[16], 255);
  EXPECT_EQ(file[17], 133);
  EXPECT_EQ(file[16 + 45 + 2], 255);                // entry 15's blue in the 16-colour palette
  EXPECT_EQ(file[length - 768 + 3 * 255 + 1], 133); // entry 255's green at the end
  std::free(file);
  // Refused: no palette, or a bitmap that is not one.
  EXPECT_EQ(EncodePcxImage(nullptr, palette, &length), nullptr);
  uint8_t junk[64] = {'B', 'M'};
  EXPECT_EQ(EncodePcxImage(junk, palette, &length), nullptr);
}

TEST_F(PcxTest, TwentyFourBitPicturesHaveThreePlanesAndNoPaletteAtTheEnd)
{
  Draw16(256, 224, [](int x, int y) { return Colourful(x, y, 300); });
  const std::string path = Save("planes.pcx");
  const std::vector<uint8_t> b = Bytes(path);
  ASSERT_GT(b.size(), 128u);
  EXPECT_EQ(b[65], 3);
  PpmImage image;
  ASSERT_TRUE(DecodeWithNetpbm("pcxtoppm", path, &image));
  EXPECT_EQ(Mismatches(image), 0);
}

} // namespace
