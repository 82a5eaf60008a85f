#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "common/render/pixform.h"
#include "filters/tvmode.h"
#include "tests/filters/frames.h"

namespace
{

// The source and previous-frame buffers shaped as the front end's (1024-byte
// rows), the destination 512 x 2h with its own pitch.
struct TvFrame
{
  int height;
  FrontEndFrame source;
  std::vector<uint8_t> previous;
  std::vector<uint16_t> dest;
  explicit TvFrame(int h) : height(h), previous(static_cast<size_t>(h) * 1024), dest(512 * 2 * h, 0) {}
  void Run() { FilterTvMode2x(source.Picture(), 1024, previous.data(), Dest(), 1024, 256, height); }
  uint8_t* Dest() { return reinterpret_cast<uint8_t*>(dest.data()); }
  uint16_t Out(int x, int row) const { return dest[static_cast<size_t>(row) * 512 + x]; }
  void Poison() { std::fill(dest.begin(), dest.end(), 0xAAAA); }
  // Output pixels of the pair k of row 0 (and its dimmed row) still poisoned.
  bool PairSkipped(int k) const
  {
    for (int i = 0; i < 4; i++)
      if (Out(4 * k + i, 0) != 0xAAAA || Out(4 * k + i, 1) != 0xAAAA)
        return false;
    return true;
  }
};

TEST(TvModeTest, PixelsAndTheirMeansOverDimmedCopies)
{
  struct Case
  {
    PixelFormat layout;
    uint16_t white;
    uint16_t dimmed;
    uint16_t half;
  } cases[] = {
      {PIXEL_FORMAT_RGB565, 0xFFFF, 0xCEB9, 0x7BEF}, // 31, 63, 31 -> 25, 53, 25
      {PIXEL_FORMAT_BGR565, 0xFFFF, 0xCEB9, 0x7BEF},
      {PIXEL_FORMAT_RGB555, 0x7FFF, 0x6739, 0x3DEF}, // 31 -> 15 + 7 + 3
  };
  for (const Case& c : cases)
  {
    SelectPixelFormat(c.layout);
    TvFrame tv(2);
    tv.source.At(0, 0) = c.white; // white, then black
    tv.source.At(2, 0) = c.white;
    tv.source.At(3, 0) = c.white;
    tv.Run();
    EXPECT_EQ(tv.Out(0, 0), c.white);
    EXPECT_EQ(tv.Out(1, 0), c.half);  // between white and black
    EXPECT_EQ(tv.Out(2, 0), 0);       // the black pixel
    EXPECT_EQ(tv.Out(3, 0), c.half);  // black and the white pixel 2
    EXPECT_EQ(tv.Out(5, 0), c.white); // white and white
    EXPECT_EQ(tv.Out(0, 1), c.dimmed);
    EXPECT_EQ(tv.Out(5, 1), c.dimmed);
    EXPECT_EQ(tv.Out(2, 1), 0);
  }
  SelectPixelFormat(PIXEL_FORMAT_RGB565);
}

TEST(TvModeTest, OnlyChangedPairsAndTheirLeftNeighboursAreRedrawn)
{
  SelectPixelFormat(PIXEL_FORMAT_RGB565);
  TvFrame tv(4);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 256; x++)
      tv.source.At(x, y) = ScenePixel(x, y) | 1;
  tv.Run();
  const std::vector<uint16_t> first = tv.dest;
  // The same frame again writes nothing.
  tv.Poison();
  tv.Run();
  for (uint16_t p : tv.dest)
    ASSERT_EQ(p, 0xAAAA);
  // Pixel 2k+1 changed: pair k (it changed) and pair k-1 (its right-hand
  // pair changed) are drawn, no other.
  const int k = 40;
  tv.source.At(2 * k + 1, 0) ^= 0x0841;
  tv.Run();
  for (int pair = 0; pair < 128; pair++)
    EXPECT_EQ(tv.PairSkipped(pair), pair != k && pair != k - 1) << pair;
  EXPECT_EQ(tv.Out(4 * (k - 1), 0), first[4 * (k - 1)]);
}

TEST(TvModeTest, AfterARestartOnlyPairsThatAreNotAllZeroAreDrawn)
{
  SelectPixelFormat(PIXEL_FORMAT_RGB565);
  TvFrame tv(1);
  tv.Poison();
  tv.source.At(20, 0) = 0x1234; // pair 10
  tv.Run();
  for (int pair = 0; pair < 128; pair++)
    EXPECT_EQ(tv.PairSkipped(pair), pair != 10 && pair != 9) << pair;
}

TEST(TvModeTest, TheLastPairFollowsThePixelsRightOfThePicture)
{
  SelectPixelFormat(PIXEL_FORMAT_RGB565);
  TvFrame tv(1);
  tv.source.At(256, 0) = 0xFFFF; // pixels 256 and 257 lie outside the picture
  tv.Run();
  EXPECT_EQ(tv.Out(511, 0), 0x7BEF); // pixel 255 (black) averaged with pixel 256
  // Word 128 of the previous-frame row is never written, so the last pair is
  // drawn again every frame while pixels 256 and 257 are not zero.
  for (int frame = 0; frame < 2; frame++)
  {
    tv.Poison();
    tv.Run();
    EXPECT_FALSE(tv.PairSkipped(127));
    EXPECT_TRUE(tv.PairSkipped(126));
  }
}

} // namespace
