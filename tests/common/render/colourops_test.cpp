/*
 * Checks the packed colour operations in two steps: the one-pixel forms against the mask and table
 * formulas of TableOperations, then, where VELMOR_PIXEL_LANES is set, the eight-lane forms against
 * the one-pixel forms. Both take their input from PixelPairs and run once for each of four pixel
 * layouts. The fixture selects the layout and sets up the renderer beforehand, because the
 * formulas read the global masks and tables.
 */
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "common/render/colourops.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "tests/common/render/render_scene.h"

namespace
{

// The operations as the colour tables define them: the doubling table
// behind the saturating add, three masked compares for the subtract, and
// the top-bit table behind the halving subtract.
struct TableOperations
{
  uint32_t Add(uint32_t a, uint32_t b) const
  {
    // Low bits are left out of the halved sum so that none shifts into the field below, and an odd
    // one is put back after doubling. In the low field 5 + 6 gives (4 + 6) / 2 = 5, doubled 10,
    // with the odd bit 11.
    const PixelFormatMasks& m = g_PixelMasks;
    return ((a ^ b) & m.lowBitMask) |
           g_Gfx.doublingTable[(((a & ~m.lowBitMask) + (b & ~m.lowBitMask)) >> 1) + (a & b & m.lowBitMask)];
  }
  uint32_t AddHalf(uint32_t a, uint32_t b) const
  {
    // 31 + 31 in a field gives (30 + 30) / 2 + 1 = 31. The top field's sum can pass bit 15 before
    // the shift, hence the 32-bit arithmetic.
    const PixelFormatMasks& m = g_PixelMasks;
    return (a & b & m.lowBitMask) + (((a & ~m.lowBitMask) + (b & ~m.lowBitMask)) >> 1);
  }
  uint32_t Sub(uint32_t a, uint32_t b) const
  {
    const PixelFormatMasks& m = g_PixelMasks;
    uint32_t result = 0;
    // Each field is compared and subtracted in place; one where b is not smaller adds nothing, so
    // 3 - 5 gives 0 and borrows from no neighbour.
    for (uint32_t field : {m.highFieldMask, m.middleFieldMask, m.lowFieldMask})
      if ((b & field) < (a & field))
        result += (a & field) - (b & field);
    return result;
  }
  uint32_t SubHalf(uint32_t a, uint32_t b) const
  {
    const PixelFormatMasks& m = g_PixelMasks;
    // The carryMask bits are set in a before subtracting, to absorb the borrow of a field where b
    // is larger; the result is cut to 16 bits as a table index.
    return g_Gfx.topBitClearTable[(((a | m.carryMask) - (b & ~m.lowBitMask)) >> 1) & 0xFFFF];
  }
};

// Pairs of pixels the renderer can make in the layout: every field at its
// own width (the 565 middle field's sixth bit included, as the Mode 7
// filter sets it), nothing outside the fields.  First every pair of
// field-corner values (0, 1, the values around the top bit, the maximum
// and one below it), then random pairs.
std::vector<std::pair<uint32_t, uint32_t>> PixelPairs(bool wide, uint32_t seed)
{
  const uint32_t middle_max = wide ? 63 : 31;
  auto pack = [&](uint32_t h, uint32_t m, uint32_t l) { return (h << (wide ? 11 : 10)) | (m << 5) | l; };
  // For 31 this is 0, 1, 15, 16, 30, 31, so a layout has 6 x 6 x 6 = 216 corner pixels and 46656
  // pairs of them.
  auto corners = [](uint32_t max) { return std::vector<uint32_t>{0, 1, max / 2, max / 2 + 1, max - 1, max}; };
  std::vector<uint32_t> corner_pixels;
  for (uint32_t h : corners(31))
    for (uint32_t m : corners(middle_max))
      for (uint32_t l : corners(31))
        corner_pixels.push_back(pack(h, m, l));
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (uint32_t a : corner_pixels)
    for (uint32_t b : corner_pixels)
      pairs.emplace_back(a, b);
  std::mt19937 random(seed);
  // Bit 15 belongs to no field in the 15-bit layouts and has to stay clear.
  const uint32_t all = wide ? 0xFFFF : 0x7FFF;
  for (int i = 0; i < 200000; i++)
    pairs.emplace_back(random() & all, random() & all);
  return pairs;
}

class PackedColourOperationTest : public ::testing::TestWithParam<uint32_t>
{
protected:
  void SetUp() override
  {
    scene::Reset();
    ASSERT_EQ(SelectPixelFormat(GetParam()), 1);
    ASSERT_TRUE(InitPictureRenderer());
  }
  bool Wide() const { return g_PixelMasks.middleFieldMask == 0x7E0; }
};

TEST_P(PackedColourOperationTest, OnePixelFormsGiveTheTablesResults)
{
  const TableOperations tables;
  for (const auto& [a, b] : PixelPairs(Wide(), GetParam()))
  {
    ASSERT_EQ(ColourAdd(a, b), tables.Add(a, b)) << std::hex << a << " " << b;
    ASSERT_EQ(ColourAddHalf(a, b), tables.AddHalf(a, b)) << std::hex << a << " " << b;
    ASSERT_EQ(ColourSub(a, b), tables.Sub(a, b)) << std::hex << a << " " << b;
    ASSERT_EQ(ColourSubHalf(a, b), tables.SubHalf(a, b)) << std::hex << a << " " << b;
  }
}

#if VELMOR_PIXEL_LANES
TEST_P(PackedColourOperationTest, EightLaneFormsGiveTheOnePixelResults)
{
  const LaneMasks& masks = CurrentLaneMasks();
  const auto pairs = PixelPairs(Wide(), GetParam() + 100);
  using LaneOperation = __m128i (*)(__m128i, __m128i, const LaneMasks&);
  using PixelOperation = uint32_t (*)(uint32_t, uint32_t);
  const struct
  {
    const char* name;
    LaneOperation lanes;
    PixelOperation pixel;
  } operations[] = {
      {"add", ColourAdd8, ColourAdd},
      {"add half", ColourAddHalf8, ColourAddHalf},
      {"sub", ColourSub8, ColourSub},
      {"sub half", ColourSubHalf8, ColourSubHalf},
  };
  for (const auto& operation : operations)
  {
    // An incomplete last group would be left out; the 246656 pairs make exactly 30832 groups.
    for (size_t i = 0; i + 8 <= pairs.size(); i += 8)
    {
      // The aligned load and store need 16-byte addresses.
      alignas(16) uint16_t a[8], b[8], got[8];
      for (int k = 0; k < 8; k++)
      {
        a[k] = static_cast<uint16_t>(pairs[i + k].first);
        b[k] = static_cast<uint16_t>(pairs[i + k].second);
      }
      const __m128i result = operation.lanes(_mm_load_si128(reinterpret_cast<const __m128i*>(a)),
                                             _mm_load_si128(reinterpret_cast<const __m128i*>(b)), masks);
      _mm_store_si128(reinterpret_cast<__m128i*>(got), result);
      for (int k = 0; k < 8; k++)
        ASSERT_EQ(got[k], operation.pixel(a[k], b[k]))
            << operation.name << " lane " << k << ": " << std::hex << a[k] << " " << b[k];
    }
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(Layouts, PackedColourOperationTest,
                         ::testing::Values(PIXEL_FORMAT_RGB565, PIXEL_FORMAT_RGB555, PIXEL_FORMAT_BGR565,
                                           PIXEL_FORMAT_GBR555));

} // namespace
