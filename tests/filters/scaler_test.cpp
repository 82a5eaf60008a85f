#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/render/pixform.h"
#include "filters/hq2x.h"
#include "filters/sai2x.h"
#include "filters/sai2x_resample.h"
#include "filters/scaler.h"
#include "filters/tvmode.h"
#include "tests/filters/frames.h"

namespace
{

TEST(ScalerMaskTest, EachLayoutSetsItsColumnOfMasks)
{
  struct Case
  {
    int layout;
    int result;
    ScalerColourMasks masks;
    HqColourMasks hq;
  } cases[] = {
      {565, 1, {0xF7DEF7DE, 0x08210821, 0xE79CE79C, 0x18631863, 0xF81F, 0x07E0}, {0xF81F, 0x07E0, 16}},
      {555, 1, {0x7BDE7BDE, 0x04210421, 0x739C739C, 0x0C630C63, 0x7C1F, 0x03E0}, {0x7C1F, 0x03E0, 15}},
      // Any other number changes nothing: the 555 set stays.
      {24, 0, {0x7BDE7BDE, 0x04210421, 0x739C739C, 0x0C630C63, 0x7C1F, 0x03E0}, {0x7C1F, 0x03E0, 15}},
      {16, 0, {0x7BDE7BDE, 0x04210421, 0x739C739C, 0x0C630C63, 0x7C1F, 0x03E0}, {0x7C1F, 0x03E0, 15}},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(SetScalerPixelFormat(c.layout), c.result) << c.layout;
    const ScalerColourMasks& m = g_ScalerColourMasks;
    EXPECT_EQ(m.halfBlendMask, c.masks.halfBlendMask) << c.layout;
    EXPECT_EQ(m.lowBitMask, c.masks.lowBitMask) << c.layout;
    EXPECT_EQ(m.quarterBlendMask, c.masks.quarterBlendMask) << c.layout;
    EXPECT_EQ(m.quarterLowBitsMask, c.masks.quarterLowBitsMask) << c.layout;
    EXPECT_EQ(m.redBlueMask, c.masks.redBlueMask) << c.layout;
    EXPECT_EQ(m.greenMask, c.masks.greenMask) << c.layout;
    EXPECT_EQ(g_HqColourMasks.redBlueMask, c.hq.redBlueMask) << c.layout;
    EXPECT_EQ(g_HqColourMasks.greenMask, c.hq.greenMask) << c.layout;
    EXPECT_EQ(g_HqColourMasks.depth, c.hq.depth) << c.layout;
  }
}

TEST(ScalerMaskTest, AnOtherHqDepthKeepsTheMasksAndComparesAs555)
{
  SetScalerPixelFormat(565);
  EXPECT_EQ(SetHqPixelFormat(8), 8);
  EXPECT_EQ(g_HqColourMasks.depth, 8);
  EXPECT_EQ(g_HqColourMasks.redBlueMask, 0xF81Fu);
  EXPECT_EQ(g_HqColourMasks.greenMask, 0x07E0u);
  // Bit 10 is the middle field's top bit in 565 (a large green step) but
  // the top field's lowest bit in 555 (a small red step).
  EXPECT_EQ(Hq2xColoursDiffer(0x0000, 0x0400), 0);
  SetHqPixelFormat(16);
  EXPECT_EQ(Hq2xColoursDiffer(0x0000, 0x0400), 1);
}

TEST(ScalerBlendTest, PairAndQuadMeansRoundDownPerField)
{
  struct Case
  {
    int layout;
    bool quad;
    uint32_t a, b, c, d;
    uint32_t expected;
  } cases[] = {
      {565, false, 0xFFFF, 0x0000, 0, 0, 0x7BEF},
      {565, false, 0xF800, 0x0800, 0, 0, 0x8000},
      {565, false, 0x001F, 0x0001, 0, 0, 0x0010},
      {565, false, 0x1234, 0x1234, 0, 0, 0x1234},
      {565, true, 0xFFFF, 0xFFFF, 0xFFFF, 0x0000, 0xBDF7},
      {565, true, 0x0001, 0x0001, 0x0001, 0x0001, 0x0001},
      {555, false, 0x7FFF, 0x0000, 0, 0, 0x3DEF},
      {555, true, 0x7FFF, 0x7FFF, 0x7FFF, 0x0000, 0x5EF7},
  };
  for (const Case& c : cases)
  {
    SetScalerPixelFormat(c.layout);
    const uint32_t got = c.quad ? AveragePixelQuad(c.a, c.b, c.c, c.d) : AveragePixelPair(c.a, c.b);
    EXPECT_EQ(got, c.expected) << std::hex << c.a << " " << c.b;
  }
  SetScalerPixelFormat(565);
}

TEST(ScalerBlendTest, BlendsOfTwoPixelsAtOnceKeepTheHalvesApart)
{
  SetScalerPixelFormat(565);
  EXPECT_EQ(AveragePixelPair(0xFFFF0000u, 0x0000FFFFu), 0x7BEF7BEFu);
  EXPECT_EQ(AveragePixelQuad(0xFFFF0001u, 0xFFFF0001u, 0xFFFF0001u, 0x00000001u), 0xBDF70001u);
}

// Every filter run on buffers of exactly the size the front end has
// (1024-byte rows, three rows above the picture, 481 rows in all; a
// destination of exactly 512 x 2h pixels), and again on buffers holding
// only the margins each filter is documented to read, so that the sanitizer
// build catches any read or write outside them.
struct Reach
{
  const char* name;
  ScalerFunction scaler;
  int left, right, above, below; // pixels and rows read outside the picture
  bool hires;                    // also given 512-pixel rows
};

void ScaleTo512(const uint8_t* source, int32_t pitch, uint8_t* previous, uint8_t* dest, int32_t dest_pitch,
                int width, int height)
{
  Scale2xSaiToSize(source, pitch, previous, dest, dest_pitch, 2 * width, 2 * height, width, height);
}

const Reach REACHES[] = {
    {"Super Eagle", ScaleSuperEagle, 1, 2, 1, 2, false},
    {"2xSaI", Scale2xSai, 1, 2, 1, 2, false},
    {"Super 2xSaI", ScaleSuper2xSai, 1, 2, 1, 2, false},
    {"Scale 2xSaI", ScaleTo512, 1, 1, 1, 1, false},
    {"TV mode", FilterTvMode2x, 0, 2, 0, 0, false},
    {"hq2x", ScaleHq2x, 0, 0, 0, 0, true},
    {"lq2x", ScaleLq2x, 0, 0, 0, 0, true},
    {"double", ScaleDouble2x, 0, 0, 0, 0, false},
    {"scanlines", ScaleScanlines2x, 0, 0, 0, 0, false},
};

TEST(ScalerReachTest, EveryFilterStaysInsideTheFrontEndsBuffers)
{
  SetScalerPixelFormat(565);
  SelectPixelFormat(PIXEL_FORMAT_RGB565);
  for (const Reach& r : REACHES)
    for (int height : {224, 239})
    {
      FrontEndFrame frame;
      for (int y = 0; y < height; y++)
        for (int x = 0; x < 256; x++)
          frame.At(x, y) = ScenePixel(x, y);
      // Every output pixel is written: none keeps the fill of both runs.
      std::vector<uint8_t> dest[2];
      for (int run = 0; run < 2; run++)
      {
        // TV mode skips pairs equal to the previous frame's: none is here.
        std::vector<uint8_t> previous(static_cast<size_t>(height) * FrontEndFrame::PITCH, 0xAB);
        dest[run].assign(static_cast<size_t>(2 * height) * 1024, run ? 0x55 : 0xAA);
        r.scaler(frame.Picture(), FrontEndFrame::PITCH, previous.data(), dest[run].data(), 1024, 256, height);
      }
      size_t untouched = 0;
      for (size_t i = 0; i < dest[0].size(); i++)
        untouched += dest[0][i] != dest[1][i];
      EXPECT_EQ(untouched, 0u) << r.name << " " << height;
    }
}

TEST(ScalerReachTest, EveryFilterReadsOnlyItsDocumentedMargins)
{
  SetScalerPixelFormat(565);
  SelectPixelFormat(PIXEL_FORMAT_RGB565);
  for (const Reach& r : REACHES)
    for (int width : {256, 512})
    {
      if (width == 512 && !r.hires)
        continue;
      const int height = 6;
      // Rows hold the left margin, the picture and the right margin; the
      // block starts at the first pixel read and ends after the last.
      const int32_t pitch = 2 * (r.left + width + r.right);
      const size_t rows = static_cast<size_t>(r.above + height + r.below);
      // Exactly what is read: from (-left, -above) to (width-1+right, height-1+below).
      std::vector<uint8_t> block((rows - 1) * pitch + 2 * (r.left + width + r.right));
      for (size_t i = 0; i < block.size(); i++)
        block[i] = static_cast<uint8_t>(i * 37);
      uint8_t* picture = block.data() + static_cast<size_t>(r.above) * pitch + 2 * r.left;
      // TV mode's previous-frame buffer has the source's shape.
      std::vector<uint8_t> previous(block.size());
      uint8_t* previous_picture = previous.data() + (picture - block.data());
      const int out_w = width > 256 ? width : 2 * width;
      std::vector<uint8_t> dest(static_cast<size_t>(2 * height) * 2 * out_w);
      r.scaler(picture, pitch, previous_picture, dest.data(), 2 * out_w, width, height);
      SUCCEED() << r.name;
    }
}

} // namespace
