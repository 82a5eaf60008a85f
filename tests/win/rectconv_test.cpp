/*
 * Runs each converter on a tiny picture and compares the whole destination buffer with one built
 * independently from a table of expected bytes. Families supplies the pixels and their converted
 * bytes, SHAPES the layout each shape and pair of picture flags calls for, and Expected joins the
 * two. Further tests cover brightness, the choice of converter from the settings, and the
 * conversion by depth alone. The converters read palette, brightness, channel shifts and picture
 * flags from globals, so these have to be set before each call and the flags cleared afterwards.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/io/ppu.h"
#include "common/settings.h"
#include "win/frontend.h"
#include "win/presentation.h"
#include "win/rectconv.h"

// The rectangle converters against pixels worked out by hand: for every
// family the conversion of a few pixels, then every shape's layout of a
// 2 x 2 picture taken from inside a larger one and written at (1, 2) into a
// destination whose other bytes must stay untouched.

using plat::POINT;
using plat::RECT;

namespace
{

// Differs from every converted byte in the tables below, so a byte that still holds it was not
// written.
constexpr uint8_t SENTINEL = 0xAB;

struct Family
{
  const char* name;
  int picture_depth; // 8 or 16
  int display_depth; // 8, 16, 24 or 32
  bool red_first;    // red's channel shift below blue's
  // The four source pixels (index or RGB565) and the bytes each becomes.
  uint16_t pixels[4];
  // One entry per pixel, in memory order with the low byte first. For 32-bit displays the fourth
  // byte is the sentinel, because the converters leave it as it was.
  std::vector<uint8_t> converted[4];
};

// Any depth other than 8, 16 or 24 counts as four bytes, so 15 must not be passed here.
int Bytes(int depth)
{
  return depth == 8 ? 1 : depth == 16 ? 2 : depth == 24 ? 3 : 4;
}

// The console palette and brightness the 8-bit families read, and the
// display's channel shifts.
void SetUpColours(const Family& f)
{
  // Clears colours left by other tests and makes entry 0 black, which the first pixel of the 8-bit
  // families relies on.
  std::memset(g_Ppu.Palette, 0, sizeof(g_Ppu.Palette));
  g_Ppu.Palette[1] = 31 | 16 << 5 | 1 << 10; // red 31, green 16, blue 1
  g_Ppu.Palette[2] = 0x7FFF;                 // white
  g_Ppu.Palette[3] = 4 << 10;                // blue 4
  g_Ppu.Brightness = 15;
  if (f.display_depth == 16)
  {
    g_FrontEnd.ChannelShiftRed = 11; // RGB565
    // Green has six bits in RGB565 but the console's channel has five, so it goes one bit higher
    // and bit 5 stays clear: 15 << 6 is 03C0.
    g_FrontEnd.ChannelShiftGreen = 6;
    g_FrontEnd.ChannelShiftBlue = 0;
  }
  else
  {
    // Each shift lies three above a byte boundary, so a five-bit channel fills the top of its
    // byte: 31 << 3 is F8. Shift 3 is the first byte in memory, 11 the second and 19 the third.
    g_FrontEnd.ChannelShiftRed = f.red_first ? 3 : 19;
    g_FrontEnd.ChannelShiftGreen = 11;
    g_FrontEnd.ChannelShiftBlue = f.red_first ? 19 : 3;
  }
  // Only the four colours that the 16 to 8 family uses are entered; other entries keep what they
  // had.
  NearestColourIndex[0xF800] = 0xE0;
  NearestColourIndex[0x07E0] = 0x1C;
  NearestColourIndex[0x001F] = 0x03;
  NearestColourIndex[0xFFFF] = 0xFF;
}

// The 16-bit results are stored low byte first, so E800 | 03C0 = EBC0 appears as C0, EB, and
// white, EF5D, as 5D, EF.
std::vector<Family> Families()
{
  // 8-bit pictures at brightness 15: 8 to 16 scales a channel by 15/16
  // (31 -> 29, 16 -> 15, 1 -> 0, 4 -> 3), 8 to 24/32 by 15/2 = 7 in
  // integers (31 -> 217 = D9, 16 -> 112 = 70, 1 -> 7, 4 -> 28 = 1C).
  // 16-bit pictures widen each RGB565 channel by 8, green from bits 6-10
  // only: F800 -> F8 0 0, 07E0 -> 0 F8 0, 0020 (bit 5 alone) -> 0 0 0.
  return {
      {"8 to 8", 8, 8, false, {0, 1, 2, 3}, {{0}, {1}, {2}, {3}}},
      {"8 to 16",
       8,
       16,
       false,
       {0, 1, 2, 3},
       // 29 << 11 | 15 << 6 | 0 = E800 | 03C0; white 29/29/29 = E800 | 0740 | 1D; blue 3
       {{0x00, 0x00}, {0xC0, 0xEB}, {0x5D, 0xEF}, {0x03, 0x00}}},
      {"8 to 24, blue first",
       8,
       24,
       false,
       {0, 1, 2, 3},
       {{0, 0, 0}, {0x07, 0x70, 0xD9}, {0xD9, 0xD9, 0xD9}, {0x1C, 0, 0}}},
      {"8 to 24, red first",
       8,
       24,
       true,
       {0, 1, 2, 3},
       {{0, 0, 0}, {0xD9, 0x70, 0x07}, {0xD9, 0xD9, 0xD9}, {0, 0, 0x1C}}},
      {"8 to 32, blue first",
       8,
       32,
       false,
       {0, 1, 2, 3},
       {{0, 0, 0, SENTINEL},
        {0x07, 0x70, 0xD9, SENTINEL},
        {0xD9, 0xD9, 0xD9, SENTINEL},
        {0x1C, 0, 0, SENTINEL}}},
      {"16 to 8", 16, 8, false, {0xF800, 0x07E0, 0x001F, 0xFFFF}, {{0xE0}, {0x1C}, {0x03}, {0xFF}}},
      {"16 to 16",
       16,
       16,
       false,
       {0xF800, 0x07E0, 0x001F, 0x1234},
       {{0x00, 0xF8}, {0xE0, 0x07}, {0x1F, 0x00}, {0x34, 0x12}}},
      {"16 to 24, blue first",
       16,
       24,
       false,
       {0xF800, 0x07E0, 0x0020, 0x8410},
       {{0, 0, 0xF8}, {0, 0xF8, 0}, {0, 0, 0}, {0x80, 0x80, 0x80}}},
      {"16 to 32, blue first",
       16,
       32,
       false,
       {0xF800, 0x07E0, 0x001F, 0xFFFF},
       {{0, 0, 0xF8, SENTINEL},
        {0, 0xF8, 0, SENTINEL},
        {0xF8, 0, 0, SENTINEL},
        {0xF8, 0xF8, 0xF8, SENTINEL}}},
      {"16 to 32, red first",
       16,
       32,
       true,
       {0xF800, 0x07E0, 0x001F, 0xFFFF},
       {{0xF8, 0, 0, SENTINEL},
        {0, 0xF8, 0, SENTINEL},
        {0, 0, 0xF8, SENTINEL},
        {0xF8, 0xF8, 0xF8, SENTINEL}}},
  };
}

// Picture flags and the layout they call for.
enum class Layout
{
  PLAIN,
  TALL,   // each line twice
  WIDE,   // each pixel twice
  DOUBLE, // both
  LINES,  // each pixel twice, then a black line
};

// The layout is what must come out when this shape meets these two flags.
struct ShapeCase
{
  RectShape shape;
  bool interlaced, hires;
  Layout layout;
};

// An interlaced picture already has its full number of lines and a hi-res one its full width, so
// the doubling shapes leave out that direction: DOUBLE with interlace only widens, with hi-res
// only heightens, and with both copies plainly. SCANLINES follows the same rule, and its black
// lines appear only when both flags are off.
const ShapeCase SHAPES[] = {
    {RectShape::PLAIN, false, false, Layout::PLAIN},
    {RectShape::PLAIN, true, true, Layout::PLAIN},
    {RectShape::DOUBLE_HEIGHT, false, false, Layout::TALL},
    {RectShape::DOUBLE_WIDTH, false, false, Layout::WIDE},
    {RectShape::DOUBLE, false, false, Layout::DOUBLE},
    {RectShape::DOUBLE, true, false, Layout::WIDE},
    {RectShape::DOUBLE, false, true, Layout::TALL},
    {RectShape::DOUBLE, true, true, Layout::PLAIN},
    {RectShape::SCANLINES, false, false, Layout::LINES},
    {RectShape::SCANLINES, true, false, Layout::WIDE},
    {RectShape::SCANLINES, false, true, Layout::TALL},
    {RectShape::SCANLINES, true, true, Layout::PLAIN},
};

// The doubled picture covers 4 x 4 pixels, columns 1 to 4 and rows 2 to 5, so there are untouched
// pixels on all four sides to catch a write outside it.
constexpr int DEST_W = 8, DEST_H = 8;
constexpr POINT AT{1, 2};

// The destination a layout gives: pixel (x, y) of the 2 x 2 picture is
// pixels[y * 2 + x].
std::vector<uint8_t> Expected(const Family& f, Layout layout)
{
  int bytes = Bytes(f.display_depth);
  std::vector<uint8_t> dest(static_cast<size_t>(DEST_W * DEST_H * bytes), SENTINEL);
  // Coordinates are relative to AT. Pixel (1, 1) on a 16-bit display starts at byte ((2 + 1) * 8 +
  // 1 + 1) * 2 = 52.
  auto put = [&](int x, int y, const std::vector<uint8_t>& value)
  {
    for (int b = 0; b < bytes; b++)
      dest[static_cast<size_t>(((AT.y + y) * DEST_W + AT.x + x) * bytes + b)] = value[static_cast<size_t>(b)];
  };
  std::vector<uint8_t> black(static_cast<size_t>(bytes), 0);
  for (int y = 0; y < 2; y++)
  {
    for (int x = 0; x < 2; x++)
    {
      const std::vector<uint8_t>& v = f.converted[y * 2 + x];
      switch (layout)
      {
        case Layout::PLAIN: put(x, y, v); break;
        case Layout::TALL:
          put(x, 2 * y, v);
          put(x, 2 * y + 1, v);
          break;
        case Layout::WIDE:
          put(2 * x, y, v);
          put(2 * x + 1, y, v);
          break;
        case Layout::DOUBLE:
          for (int dy = 0; dy < 2; dy++)
            for (int dx = 0; dx < 2; dx++)
              put(2 * x + dx, 2 * y + dy, v);
          break;
        case Layout::LINES:
          put(2 * x, 2 * y, v);
          put(2 * x + 1, 2 * y, v);
          // The black line is written whole: all four bytes of a 32-bit pixel.
          put(2 * x, 2 * y + 1, black);
          put(2 * x + 1, 2 * y + 1, black);
          break;
      }
    }
  }
  return dest;
}

TEST(RectConverterTest, EveryFamilyAndShapeWritesTheHandComputedPixels)
{
  for (const Family& f : Families())
  {
    SetUpColours(f);
    g_FrontEnd.DisplayDepth = f.display_depth;
    int in_bytes = f.picture_depth / 8;
    // A 4 x 4 picture; the rectangle is its 2 x 2 middle.
    std::vector<uint8_t> source(static_cast<size_t>(16 * in_bytes), 0x5A);
    for (int i = 0; i < 4; i++)
    {
      // Index 0 goes to (1, 1), 1 to (2, 1), 2 to (1, 2) and 3 to (2, 2), the same row order that
      // Expected uses.
      int x = 1 + i % 2, y = 1 + i / 2;
      // An 8-bit picture takes just the first byte of the 16-bit value, which is the index on a
      // little-endian machine.
      std::memcpy(source.data() + (y * 4 + x) * in_bytes, &f.pixels[i], static_cast<size_t>(in_bytes));
    }
    SurfaceView from{source.data(), 4 * in_bytes, 4, 4};
    for (const ShapeCase& c : SHAPES)
    {
      g_Presentation.InterlacedFrame = c.interlaced;
      g_Presentation.HiResFrame = c.hires;
      int bytes = Bytes(f.display_depth);
      // A fresh buffer for each shape, so pixels of the shape before can't hide a missing write.
      std::vector<uint8_t> dest(static_cast<size_t>(DEST_W * DEST_H * bytes), SENTINEL);
      SurfaceView to{dest.data(), DEST_W * bytes, DEST_W, DEST_H};
      RectangleConverter convert = FindRectConverter(f.picture_depth, f.display_depth, c.shape);
      // Stops the test here, since without a real converter the comparisons below would say
      // nothing.
      ASSERT_NE(convert, RenderNothingRect) << f.name;
      // The right and bottom edges are not part of the rectangle, so 1 to 3 is two pixels each
      // way.
      EXPECT_EQ(convert(from, to, RECT{1, 1, 3, 3}, AT), 1);
      EXPECT_EQ(dest, Expected(f, c.layout))
          << f.name << ", shape " << static_cast<int>(c.shape) << (c.interlaced ? ", interlaced" : "")
          << (c.hires ? ", hi-res" : "");
      // An empty rectangle writes nothing.
      std::vector<uint8_t> untouched(dest.size(), SENTINEL);
      dest = untouched;
      // Top and bottom are both 1, which leaves no lines. The converter still reports 1, as it
      // does after a real conversion.
      EXPECT_EQ(convert(from, to, RECT{1, 1, 3, 1}, AT), 1);
      EXPECT_EQ(dest, untouched) << f.name;
    }
  }
  g_Presentation.InterlacedFrame = g_Presentation.HiResFrame = 0;
}

// The two formulas round differently. A 16-bit display takes 31 * 8 / 16 = 15 at brightness 8. The
// wider ones halve the brightness first, so 8 gives 31 * 4 = 124 and 1 gives 31 * 0 = 0, already
// black.
TEST(RectConverterTest, BrightnessScalesTheEightBitPalette)
{
  struct Case
  {
    int brightness;
    int display_depth;
    uint32_t red; // the converted red channel of palette colour 1 (red 31)
  } cases[] = {
      {15, 16, 29}, {8, 16, 15}, {0, 16, 0}, {15, 32, 217}, {8, 32, 124}, {1, 32, 0}, {0, 24, 0},
  };
  // Red comes first, so on 24 and 32-bit displays it can be read straight from byte 0.
  Family f{"", 8, 0, true, {}, {}};
  for (const Case& c : cases)
  {
    f.display_depth = c.display_depth;
    SetUpColours(f);
    // Has to follow SetUpColours, which sets the brightness to 15.
    g_Ppu.Brightness = static_cast<uint8_t>(c.brightness);
    uint8_t index = 1;
    uint8_t out[4] = {};
    SurfaceView from{&index, 1, 1, 1};
    SurfaceView to{out, 4, 1, 1};
    FindRectConverter(8, c.display_depth, RectShape::PLAIN)(from, to, RECT{0, 0, 1, 1}, POINT{0, 0});
    // On a 16-bit display red is the top five bits of the two bytes, low byte first.
    uint32_t red = c.display_depth == 16 ? static_cast<uint32_t>(out[0] | out[1] << 8) >> 11 : out[0];
    EXPECT_EQ(red, c.red) << c.brightness << " " << c.display_depth;
  }
}

// Kind 0 gives the plain shape, 3 the scanlines, and 2, 4, 7 and 10 the doubled one. Kinds 1, 11
// and -1 and the depths 4 and 15 end at the converter that draws nothing.
TEST(RectConverterTest, TheSelectorFollowsFilterKindAndDepths)
{
  struct Case
  {
    int kind;
    int display_depth;
    bool sixteen;
    RectangleConverter expected;
  } cases[] = {
      {0, 32, true, ConvertRect16To32Plain},     {2, 32, true, ConvertRect16To32Double},
      {3, 32, true, ConvertRect16To32Scanlines}, {4, 32, true, ConvertRect16To32Double},
      {10, 24, true, ConvertRect16To24Double},   {1, 32, true, RenderNothingRect},
      {11, 32, true, RenderNothingRect},         {-1, 32, true, RenderNothingRect},
      {0, 15, true, RenderNothingRect},          {0, 16, true, ConvertRect16To16Plain},
      {3, 8, true, ConvertRect16To8Scanlines},   {0, 8, false, ConvertRect8To8Plain},
      {2, 16, false, ConvertRect8To16Double},    {7, 24, false, ConvertRect8To24Double},
      {3, 32, false, ConvertRect8To32Scanlines}, {0, 4, false, RenderNothingRect},
  };
  for (const Case& c : cases)
  {
    g_FrontEnd.DisplayFilterKind = c.kind;
    g_FrontEnd.DisplayDepth = c.display_depth;
    g_Settings.RenderSixteenBit = c.sixteen;
    // A known converter is put in place first, so the check below can tell that the old choice was
    // moved to g_PreviousRectConverter.
    g_CurrentRectConverter = ConvertRect8To8Plain;
    g_Presentation.InterlacedFrame = g_Presentation.HiResFrame = 0;
    g_Presentation.FilterRestartPending = 0;
    SelectRectangleConverter();
    EXPECT_EQ(g_PreviousRectConverter, ConvertRect8To8Plain);
    EXPECT_EQ(g_CurrentRectConverter, c.expected) << c.kind << " " << c.display_depth << " " << c.sixteen;
    EXPECT_EQ(g_Presentation.FilterRestartPending, 0);
  }
  // An interlaced or hi-res picture asks the filters to start afresh.
  for (bool interlaced : {false, true})
  {
    g_Presentation.InterlacedFrame = interlaced;
    g_Presentation.HiResFrame = !interlaced;
    g_Presentation.FilterRestartPending = 0;
    SelectRectangleConverter();
    EXPECT_EQ(g_Presentation.FilterRestartPending, 1);
  }
  g_Presentation.InterlacedFrame = g_Presentation.HiResFrame = 0;
  // The case table leaves this at false, so it is set again for the tests that follow.
  g_Settings.RenderSixteenBit = 1;
}

// The result is 0, with nothing written, when picture and display already agree, as with 16-bit
// pictures at 15 or 16 and 8-bit ones at 8, and also for an unknown depth such as 12.
TEST(RectConverterTest, TheDepthConverterCoversOnlyDepthsThatDiffer)
{
  struct Case
  {
    bool sixteen;
    int display_depth;
    int result;
    size_t bytes_written; // of the one pixel
  } cases[] = {
      {true, 8, 1, 1},   {true, 15, 0, 0},  {true, 16, 0, 0},  {true, 24, 1, 3},
      {true, 32, 1, 3},  {false, 8, 0, 0},  {false, 15, 1, 2}, {false, 16, 1, 2},
      {false, 24, 1, 3}, {false, 32, 1, 3}, {true, 12, 0, 0},
  };
  for (const Case& c : cases)
  {
    g_Settings.RenderSixteenBit = c.sixteen;
    g_FrontEnd.DisplayDepth = c.display_depth;
    g_FrontEnd.ChannelShiftRed = 19;
    g_FrontEnd.ChannelShiftBlue = 3;
    g_Ppu.Brightness = 15;
    g_Ppu.Palette[9] = 0x7FFF;
    NearestColourIndex[0x0009] = 0x42;
    // The same two bytes serve both kinds of picture: the first byte is palette index 9, which is
    // white here, and the whole value is blue 9 in RGB565.
    uint16_t pixel = 9; // index 9, or a dark blue RGB565 pixel
    uint8_t out[4] = {SENTINEL, SENTINEL, SENTINEL, SENTINEL};
    SurfaceView from{reinterpret_cast<uint8_t*>(&pixel), 2, 1, 1};
    SurfaceView to{out, 4, 1, 1};
    EXPECT_EQ(ConvertRectByDepth(from, to, RECT{0, 0, 1, 1}, POINT{0, 0}), c.result) << c.display_depth;
    size_t written = 0;
    for (uint8_t b : out)
      written += b != SENTINEL;
    // This is an upper limit because a converted byte that happened to equal the sentinel would
    // not be counted.
    EXPECT_LE(written, c.bytes_written) << c.sixteen << " " << c.display_depth;
    // Holds for 32-bit displays as well: three channels are written and the fourth byte is left
    // alone.
    EXPECT_EQ(out[3], SENTINEL);
    if (c.result == 0)
    {
      EXPECT_EQ(written, 0u);
    }
  }
  g_Settings.RenderSixteenBit = 1;
}

} // namespace
