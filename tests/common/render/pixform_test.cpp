#include <gtest/gtest.h>
#include <string>

#include "common/render/pixform.h"

namespace
{

// Where each layout puts its three components: the bit of the lowest bit of
// the field, and the field's width.  A 5-bit component goes into the upper
// five bits of a 6-bit field.
struct Layout
{
  uint32_t format;
  uint32_t red_shift, green_shift, blue_shift;
  uint32_t red_bits, green_bits, blue_bits;
};

// clang-format off
constexpr Layout LAYOUTS[] = {
  //  format                red grn blue   widths
  {PIXEL_FORMAT_RGB565,     11,  5,  0,    5, 6, 5},
  {PIXEL_FORMAT_RGB555,     10,  5,  0,    5, 5, 5},
  {PIXEL_FORMAT_BGR565,      0,  5, 11,    5, 6, 5},
  {PIXEL_FORMAT_BGR555,      0,  5, 10,    5, 5, 5},
  {PIXEL_FORMAT_GBR565,      0, 11,  5,    5, 5, 6},
  {PIXEL_FORMAT_GBR555,      0, 10,  5,    5, 5, 5},
};
// clang-format on

struct Channel
{
  uint32_t shift, bits;
};

class PixelFormatTest : public ::testing::TestWithParam<Layout>
{
protected:
  void SetUp() override { ASSERT_EQ(SelectPixelFormat(GetParam().format), 1); }
  // The headless host and the rest of the tests draw in RGB555.
  void TearDown() override { SelectPixelFormat(PIXEL_FORMAT_RGB555); }

  static Channel ChannelOf(int c)
  {
    const Layout& l = GetParam();
    if (c == 0)
      return {l.red_shift, l.red_bits};
    if (c == 1)
      return {l.green_shift, l.green_bits};
    return {l.blue_shift, l.blue_bits};
  }

  // A component at its field's own width.
  static uint32_t Field(uint32_t pixel, int c)
  {
    Channel ch = ChannelOf(c);
    return (pixel >> ch.shift) & ((1u << ch.bits) - 1);
  }

  // The 5-bit component packPixel put there.
  static uint32_t Component5(uint32_t pixel, int c) { return Field(pixel, c) >> (ChannelOf(c).bits - 5); }

  static uint32_t Max(int c) { return (1u << ChannelOf(c).bits) - 1; }
};

TEST_P(PixelFormatTest, PackedComponentsUnpackAgain)
{
  for (uint32_t r = 0; r < 32; r++)
  {
    for (uint32_t g = 0; g < 32; g++)
    {
      for (uint32_t b = 0; b < 32; b++)
      {
        uint32_t pixel = packPixel(r, g, b);
        ASSERT_LT(pixel, 0x10000u);
        ASSERT_EQ(Component5(pixel, 0), r);
        ASSERT_EQ(Component5(pixel, 1), g);
        ASSERT_EQ(Component5(pixel, 2), b);
        // The spare bit of a 6-bit field (and bit 15 of a 555 layout) stays clear.
        for (int c = 0; c < 3; c++)
          ASSERT_EQ(Field(pixel, c) & ((1u << (ChannelOf(c).bits - 5)) - 1), 0u);
        ASSERT_EQ(
            pixel & ~(g_PixelMasks.highFieldMask | g_PixelMasks.middleFieldMask | g_PixelMasks.lowFieldMask),
            0u);
      }
    }
  }
}

TEST_P(PixelFormatTest, FullWidthPackReachesEveryFieldValue)
{
  uint32_t max_r = Max(0), max_g = Max(1), max_b = Max(2);
  EXPECT_EQ(max_r, g_PixelMasks.redMax);
  EXPECT_EQ(max_g, g_PixelMasks.greenMax);
  EXPECT_EQ(max_b, g_PixelMasks.blueMax);
  uint32_t white = packPixelFull(max_r, max_g, max_b);
  EXPECT_EQ(white, g_PixelMasks.highFieldMask | g_PixelMasks.middleFieldMask | g_PixelMasks.lowFieldMask);
  for (uint32_t v = 0; v <= 63; v++)
  {
    uint32_t pixel = packPixelFull(v & max_r, v & max_g, v & max_b);
    EXPECT_EQ(Field(pixel, 0), v & max_r);
    EXPECT_EQ(Field(pixel, 1), v & max_g);
    EXPECT_EQ(Field(pixel, 2), v & max_b);
  }
  // Each channel's top bit.
  EXPECT_EQ(packPixelFull(max_r, 0, 0) & ~(packPixelFull(max_r >> 1, 0, 0)), g_PixelMasks.redTopBit);
  EXPECT_EQ(packPixelFull(0, max_g, 0) & ~(packPixelFull(0, max_g >> 1, 0)), g_PixelMasks.greenTopBit);
  EXPECT_EQ(packPixelFull(0, 0, max_b) & ~(packPixelFull(0, 0, max_b >> 1)), g_PixelMasks.blueTopBit);
}

TEST_P(PixelFormatTest, DetectFindsTheSelectedLayout)
{
  EXPECT_EQ(DetectPixelFormat(), GetParam().format);
}

// Colour math on whole pixels with the layout's masks, checked channel by
// channel at each field's own width.
TEST_P(PixelFormatTest, MasksServeColourAdditionAndHalving)
{
  const PixelFormatMasks& m = g_PixelMasks;
  EXPECT_EQ(m.lowBitMaskComplement, ~m.lowBitMask);
  const uint32_t samples[] = {0, 1, 2, 3, 15, 16, 17, 30, 31};
  for (uint32_t a : samples)
  {
    for (uint32_t b : samples)
    {
      // The same 5-bit values in every channel, in packPixel placement.
      uint32_t pa = packPixel(a, (a * 7) & 31, (a * 3) & 31);
      uint32_t pb = packPixel(b, (b * 5) & 31, (b * 11) & 31);
      uint32_t half =
          ((pa & m.lowBitMaskComplement) + (pb & m.lowBitMaskComplement)) / 2 + (pa & pb & m.lowBitMask);
      uint32_t sub = 0;
      for (uint32_t f : {m.highFieldMask, m.middleFieldMask, m.lowFieldMask})
      {
        if ((pa & f) > (pb & f))
          sub += (pa & f) - (pb & f);
      }
      uint32_t halving_sub_raw = ((pa | m.carryMask) - (pb & m.lowBitMaskComplement)) >> 1;
      for (int c = 0; c < 3; c++)
      {
        uint32_t fa = Field(pa, c), fb = Field(pb, c);
        EXPECT_EQ(Field(half, c), (fa + fb) / 2) << "channel " << c << " " << fa << " + " << fb;
        EXPECT_EQ(Field(sub, c), fa > fb ? fa - fb : 0) << "channel " << c;
        // After the borrow-free subtract the field's top bit tells m >= p'.
        uint32_t p_even = fb & ~1u;
        uint32_t top = 1u << (ChannelOf(c).bits - 1);
        uint32_t field = Field(halving_sub_raw, c);
        EXPECT_EQ((field & top) != 0, fa >= p_even) << "channel " << c;
        if (fa >= p_even)
        {
          EXPECT_EQ(field & (top - 1), (fa - p_even) >> 1) << "channel " << c;
        }
      }
      EXPECT_EQ(half & ~0xFFFFu, 0u);
    }
  }
}

std::string LayoutName(const ::testing::TestParamInfo<Layout>& info)
{
  static const char* const NAMES[] = {"RGB565", "RGB555", "BGR565", "BGR555", "GBR565", "GBR555"};
  return NAMES[info.param.format];
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, PixelFormatTest, ::testing::ValuesIn(LAYOUTS), LayoutName);

TEST(PixelFormatSelectTest, OutOfRangeLeavesTheLayoutAlone)
{
  ASSERT_EQ(SelectPixelFormat(PIXEL_FORMAT_BGR555), 1);
  PackPixelConverter pack = packPixel;
  PixelFormatMasks masks = g_PixelMasks;
  EXPECT_EQ(SelectPixelFormat(6), 0);
  EXPECT_EQ(SelectPixelFormat(0xFFFFFFFF), 0);
  EXPECT_EQ(packPixel, pack);
  EXPECT_EQ(g_PixelMasks.redMultiplier, masks.redMultiplier);
  EXPECT_EQ(g_PixelMasks.highFieldMask, masks.highFieldMask);
  EXPECT_EQ(SelectPixelFormat(5), 1);
  SelectPixelFormat(PIXEL_FORMAT_RGB555);
}

TEST(PixelFormatSelectTest, KnownPixels)
{
  SelectPixelFormat(PIXEL_FORMAT_RGB565);
  EXPECT_EQ(packPixel(31, 31, 31), 0xFFDFu);
  EXPECT_EQ(packPixelFull(31, 63, 31), 0xFFFFu);
  SelectPixelFormat(PIXEL_FORMAT_BGR555);
  EXPECT_EQ(packPixel(31, 0, 0), 0x001Fu);
  SelectPixelFormat(PIXEL_FORMAT_GBR565);
  EXPECT_EQ(packPixel(0, 31, 0), 0xF800u);
  SelectPixelFormat(PIXEL_FORMAT_RGB555);
}

TEST(PixelFormatSelectTest, SixBitFieldKeepsTheHalfBit)
{
  for (uint32_t format : {PIXEL_FORMAT_RGB565, PIXEL_FORMAT_BGR565, PIXEL_FORMAT_GBR565})
  {
    SelectPixelFormat(format);
    const PixelFormatMasks& m = g_PixelMasks;
    // The middle field holds 5-bit values 1 and 2 (0b000010, 0b000100).
    uint32_t a = 2u << 5, b = 4u << 5;
    uint32_t half =
        ((a & m.lowBitMaskComplement) + (b & m.lowBitMaskComplement)) / 2 + (a & b & m.lowBitMask);
    EXPECT_EQ(half, 3u << 5) << format;
    // Saturating add of bit 5 alone and black: (M xor P) & L restores it, and
    // nothing moves into the low field.
    uint32_t only_bit5 = 1u << 5;
    uint32_t halved = ((only_bit5 & m.lowBitMaskComplement) + 0) / 2 + (only_bit5 & 0 & m.lowBitMask);
    uint32_t restored = ((only_bit5 ^ 0) & m.lowBitMask);
    EXPECT_EQ(halved, 0u) << format;
    EXPECT_EQ(restored, only_bit5) << format;
    EXPECT_EQ(restored & m.lowFieldMask, 0u) << format;
  }
  SelectPixelFormat(PIXEL_FORMAT_RGB555);
}

} // namespace
