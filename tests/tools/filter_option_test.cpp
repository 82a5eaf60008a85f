/*
 * Runs the command-line runner on the demo fixture and compares the pictures it writes. Each run
 * also saves its frame as a PPM, which is the reference for the filter checks and for the
 * screenshot made in the same run. Colours are compared by the top five bits of each channel. A
 * bad filter name must end the run with an error instead of a picture.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/imagefile/readers.h"
#include "tests/support/machine.h"

// The runner's --filter and --screenshot options, on the demo fixture.

namespace
{

constexpr uint32_t TOP_FIVE_BITS = 0xF8F8F8;

// The checks here are EXPECT because ASSERT needs a function returning void, so after a failure
// the caller still gets an image and carries on.
PpmImage RunFrame(const std::string& folder, const std::vector<std::string>& extra)
{
  std::vector<std::string> args = {FixturePath("demo.sfc"), "--frames", "30", "--no-sound", "--frame",
                                   folder + "/frame.ppm"};
  args.insert(args.end(), extra.begin(), extra.end());
  ProcessResult run = RunVelmorRun(args);
  EXPECT_EQ(run.status, 0) << run.err;
  PpmImage image;
  EXPECT_TRUE(ReadPpm(folder + "/frame.ppm", &image));
  return image;
}

TEST(FilterOptionTest, EveryFilterNameGivesTheDoubledPicture)
{
  const std::string folder = MakeTempFolder();
  const PpmImage plain = RunFrame(folder, {});
  ASSERT_EQ(plain.width, 256);
  ASSERT_EQ(plain.height, 224);
  for (const char* name :
       {"hq2x", "lq2x", "2xsai", "super2xsai", "supereagle", "scale2xsai", "tv", "double", "scanlines"})
  {
    const PpmImage filtered = RunFrame(folder, {"--filter", name});
    ASSERT_EQ(filtered.width, 512) << name;
    ASSERT_EQ(filtered.height, 448) << name;
    // Where a 2 x 2 block of the picture is one colour, every filter keeps
    // it on the first output row (TV mode averages across pairs, so only
    // its first pixel of each pair counts).
    int agree = 0, blocks = 0;
    for (int y = 1; y < 223; y++)
      for (int x = 1; x < 255; x++)
      {
        const uint32_t c = plain.Pixel(x, y);
        bool flat = true;
        for (int dy = -1; dy <= 1; dy++)
          for (int dx = -1; dx <= 2; dx++)
            flat = flat && plain.Pixel(x + dx, y + dy) == c;
        if (!flat)
          continue;
        blocks++;
        // The sampled pixel is the top left of the 2 x 2 output block, on an even row, which the
        // scanlines filter leaves lit.
        agree += (filtered.Pixel(2 * x, 2 * y) & TOP_FIVE_BITS) == (c & TOP_FIVE_BITS);
      }
    // Without a minimum count, a picture with no flat areas would pass as 0 == 0.
    EXPECT_GT(blocks, 10000) << name;
    EXPECT_EQ(agree, blocks) << name;
  }
  const PpmImage doubled = RunFrame(folder, {"--filter", "double"});
  const PpmImage lines = RunFrame(folder, {"--filter", "scanlines"});
  int wrong = 0;
  for (int y = 0; y < 448; y++)
    for (int x = 0; x < 512; x++)
    {
      // Halving maps each output pixel back to its source: (5, 3) comes from (2, 1), and as row 3
      // is odd, scanlines must be black there.
      const uint32_t c = plain.Pixel(x / 2, y / 2) & TOP_FIVE_BITS;
      wrong += (doubled.Pixel(x, y) & TOP_FIVE_BITS) != c;
      wrong += (lines.Pixel(x, y) & TOP_FIVE_BITS) != (y & 1 ? 0 : c);
    }
  EXPECT_EQ(wrong, 0);
}

TEST(FilterOptionTest, AnUnknownFilterIsABadOption)
{
  ProcessResult run = RunVelmorRun({FixturePath("demo.sfc"), "--filter", "sharpen"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("unknown filter \"sharpen\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--filter NAME"), std::string::npos) << run.err;
}

TEST(ScreenshotOptionTest, EveryFormatHoldsTheLastFrame)
{
  const std::string folder = MakeTempFolder();
  for (const char* name : {"s.bmp", "s.pcx", "s.gif", "s.png"})
  {
    const std::string path = folder + "/" + name;
    const PpmImage frame = RunFrame(folder, {"--screenshot", path});
    PpmImage shot;
    ASSERT_TRUE(DecodeWithPil(path, &shot)) << name;
    ASSERT_EQ(shot.width, frame.width) << name;
    ASSERT_EQ(shot.height, frame.height) << name;
    // Byte 65 of a PCX header is the number of colour planes; one plane means the colours come
    // from a palette.
    const bool pcx_palette = std::string(name) == "s.pcx" && ReadFileBytes(path)[65] == 1;
    int wrong = 0;
    for (int y = 0; y < frame.height; y++)
      for (int x = 0; x < frame.width; x++)
      {
        uint32_t expected = frame.Pixel(x, y) & TOP_FIVE_BITS;
        if (pcx_palette) // 6-bit palette values widened as v x 255 / 63
        {
          uint32_t scaled = 0;
          // For example, channel 0xF8 becomes 62 in six bits, then 62 * 255 / 63 = 250, or 0xFA.
          for (int s = 0; s < 24; s += 8)
            scaled |= (((expected >> s & 0xFF) >> 2) * 255 / 63) << s;
          expected = scaled;
        }
        // The screenshot's pixel is not masked, so its low bits must match too: white is 0xF8F8F8
        // outside the palette case.
        wrong += shot.Pixel(x, y) != expected;
      }
    EXPECT_EQ(wrong, 0) << name;
  }
  // Outside tools check the file structure as well, since a lenient decoder could still read a
  // damaged file.
  EXPECT_NE(Output("pngcheck '" + folder + "/s.png'").find("OK:"), std::string::npos);
  EXPECT_NE(Output("giftext '" + folder + "/s.gif'").find("terminated normally"), std::string::npos);
}

} // namespace
