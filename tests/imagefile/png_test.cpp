/*
 * Checks PNG screenshots, and how the program behaves when a screenshot cannot be written. The
 * first tests save pictures through the fixture and judge them by pngcheck's report and by decoded
 * pixels, or call the writer directly with unusable arguments. The last one needs no fixture: it
 * runs the emulator as a separate process, once under a file size limit and once without, for each
 * of four formats.
 */
#include <gtest/gtest.h>
#include <vector>

#include "imagefile/png.h"
#include "tests/imagefile/readers.h"

namespace
{

using PngTest = ScreenshotTest;

TEST_F(PngTest, RgbAndPaletteImagesWithTheTextChunkAndNoPhys)
{
  struct Case
  {
    int colours;
    const char* kind;
  } cases[] = {{300, "512 x 448 image, 24-bit RGB"}, {100, "512 x 448 image, 8-bit palette"}};
  g_ScreenshotOptions.ImagefileHiresStretch = 1;
  // With reduction on, 256 colours is the dividing line: the 300-colour picture stays RGB, the
  // 100-colour one gets a palette.
  g_ScreenshotOptions.ReduceTheColorTo256IfWithin = 1;
  for (const Case& c : cases)
  {
    Draw16(512, 224, [&](int x, int y) { return Colourful(x, y, c.colours); });
    const std::string png = Save("shot.png"), bmp = Save("shot.bmp");
    const std::string check = Output("pngcheck -v '" + png + "'");
    EXPECT_NE(check.find(c.kind), std::string::npos) << check;
    EXPECT_NE(check.find("keyword: Emulator"), std::string::npos) << check;
    EXPECT_EQ(check.find("pHYs"), std::string::npos) << check;
    EXPECT_NE(check.find("No errors detected"), std::string::npos) << check;
    if (c.colours <= 256)
    {
      // The palette is written at full length even though this picture has at most 100 colours.
      EXPECT_NE(check.find("256 palette entries"), std::string::npos) << check;
    }
    EXPECT_NE(Output("pngcheck -t '" + png + "'").find("Velmorix"), std::string::npos);
    // The same colours as the BMP writer's file, red and blue in place.
    PpmImage a, b;
    ASSERT_TRUE(DecodeWithPil(png, &a));
    ASSERT_TRUE(DecodeWithNetpbm("bmptopnm", bmp, &b));
    EXPECT_TRUE(a.rgb == b.rgb);
    // The stretch doubles the rows, so output row 447 is compared with screen row 223.
    EXPECT_EQ(Mismatches(a, 1, 2), 0);
  }
}

TEST_F(PngTest, ABitmapThatIsNotOneOrNoFileIsRefused)
{
  // The signature is right but every later header field is zero; passing an open stream leaves the
  // bitmap as the only reason to refuse.
  uint8_t junk[64] = {'B', 'M'};
  EXPECT_EQ(WritePngFromBitmap(junk, stdout, "Emulator", "Velmorix"), 0);
  Draw16(256, 224, [](int, int) { return uint16_t{0}; });
  uint8_t* bitmap = BuildScreenshotBitmap(0);
  EXPECT_EQ(WritePngFromBitmap(bitmap, nullptr, "Emulator", "Velmorix"), 0);
  std::free(bitmap);
}

// A file size limit makes the writes fail part way: each writer reports the
// failure and no file, not even the temporary one, is left behind.
TEST(ScreenshotWriteFailureTest, AFailedWriteLeavesNoFile)
{
  const std::string folder = MakeTempFolder();
  for (const char* name : {"f.png", "f.bmp", "f.pcx", "f.gif"})
  {
    const std::string path = folder + "/" + name;
    // Ignoring XFSZ lets a write over the limit return an error instead of killing the process,
    // and exec keeps the signal ignored.
    const std::string command = "trap '' XFSZ; ulimit -f 2; exec " + std::string(VELMOR_RUN_PATH) + " " +
                                FixturePath("demo.sfc") + " --frames 3 --no-sound --screenshot " + path +
                                " >" + folder + "/out.txt 2>&1";
    EXPECT_EQ(Shell("sh -c \"" + command + "\""), 1) << name;
    const std::vector<uint8_t> said = ReadFileBytes(folder + "/out.txt");
    EXPECT_NE(std::string(said.begin(), said.end()).find("cannot write the screenshot"), std::string::npos)
        << name;
    EXPECT_TRUE(ReadFileBytes(path).empty()) << name;
    EXPECT_TRUE(ReadFileBytes(path + ".tmp").empty()) << name;
    // Without the limit the same run writes the file.
    EXPECT_EQ(Shell(std::string(VELMOR_RUN_PATH) + " " + FixturePath("demo.sfc") +
                    " --frames 3 --no-sound --screenshot " + path + " >/dev/null 2>&1"),
              0);
    // This control run shows that the limit, not the ROM or the folder, caused the failure above.
    EXPECT_FALSE(ReadFileBytes(path).empty()) << name;
  }
}

} // namespace
