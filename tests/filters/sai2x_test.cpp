#include <gtest/gtest.h>
#include <vector>

#include "filters/sai2x.h"
#include "filters/sai2x_resample.h"
#include "filters/scaler.h"
#include "tests/filters/frames.h"

namespace
{

using Scaler2x = ScalerFunction;

struct Family
{
  const char* name;
  Scaler2x scaler;
};
const Family THREE[] = {
    {"Super Eagle", ScaleSuperEagle}, {"2xSaI", Scale2xSai}, {"Super 2xSaI", ScaleSuper2xSai}};

Picture16 Scale(Scaler2x scaler, Framed& in)
{
  Picture16 out(2 * in.width, 2 * in.height, 0xAAAA);
  scaler(in.Picture(), in.Pitch(), nullptr, out.Bytes(), out.Pitch(), in.width, in.height);
  return out;
}

TEST(Sai2xTest, OneColourEverywhereStaysThatColour)
{
  SetScalerPixelFormat(565);
  Framed in(8, 6, 0x8C51);
  for (const Family& f : THREE)
  {
    Picture16 out = Scale(f.scaler, in);
    for (uint16_t p : out.pixels)
      ASSERT_EQ(p, 0x8C51) << f.name;
  }
  Picture16 sized(16, 12, 0xAAAA);
  Scale2xSaiToSize(in.Picture(), in.Pitch(), nullptr, sized.Bytes(), sized.Pitch(), 16, 12, 8, 6);
  for (uint16_t p : sized.pixels)
    ASSERT_EQ(p, 0x8C51);
}

TEST(Sai2xTest, TwoXSaiCopiesEveryPixelToItsTopLeftOutput)
{
  SetScalerPixelFormat(565);
  Framed in(32, 16, 0);
  for (int y = -2; y < 18; y++)
    for (int x = -2; x < 34; x++)
      in.At(x, y) = ScenePixel(x + 2, y + 2);
  Picture16 out = Scale(Scale2xSai, in);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 32; x++)
      ASSERT_EQ(out.At(2 * x, 2 * y), in.At(x, y)) << x << "," << y;
}

// A at (2, 2) of a 6 x 6 picture; the cases set its neighbourhood.
struct Neighbourhood
{
  uint16_t background;
  std::vector<std::pair<int, int>> others; // (dx, dy) from A set to `other`
  uint16_t other;
};

Picture16 ScaleAround(Scaler2x scaler, const Neighbourhood& n)
{
  Framed in(6, 6, n.background);
  for (auto [dx, dy] : n.others)
    in.At(2 + dx, 2 + dy) = n.other;
  return Scale(scaler, in);
}

TEST(Sai2xTest, ACrossingOfThinDiagonalsIsDecidedByTheVote)
{
  SetScalerPixelFormat(565);
  const uint16_t X = 0xF800, Y = 0x001F;
  // A = D = X, B = C = Y and the eight pixels around them Y: the vote is 4,
  // and the bottom-right output is X.
  Picture16 joined = ScaleAround(Scale2xSai, {Y, {{0, 0}, {1, 1}}, X});
  EXPECT_EQ(joined.At(5, 5), X);
  // The same crossing with the eight pixels X: the vote is -4, giving Y.
  Picture16 cut = ScaleAround(Scale2xSai, {X, {{1, 0}, {0, 1}}, Y});
  EXPECT_EQ(cut.At(5, 5), Y);
}

TEST(Sai2xTest, SuperEagleKeepsOrBlendsABlockWithoutAnEqualDiagonal)
{
  SetScalerPixelFormat(565);
  const uint16_t A = 0xF800, B = 0x07E0, D = 0x001F, Z = 0xFFFF;
  // A = C, B != D: the 2 x 2 block A, B over C, D unchanged.
  Framed in(6, 6, Z);
  in.At(2, 2) = A, in.At(3, 2) = B, in.At(2, 3) = A, in.At(3, 3) = D;
  Picture16 out = Scale(ScaleSuperEagle, in);
  EXPECT_EQ(out.At(4, 4), A);
  EXPECT_EQ(out.At(5, 4), B);
  EXPECT_EQ(out.At(4, 5), A);
  EXPECT_EQ(out.At(5, 5), D);
  // All four different: each row blended a quarter toward its neighbour.
  const uint16_t C = 0x8410;
  in.At(2, 3) = C;
  out = Scale(ScaleSuperEagle, in);
  EXPECT_EQ(out.At(4, 4), AveragePixelPair(A, AveragePixelPair(A, B)));
  EXPECT_EQ(out.At(5, 4), AveragePixelPair(B, AveragePixelPair(A, B)));
  EXPECT_EQ(out.At(4, 5), AveragePixelPair(C, AveragePixelPair(C, D)));
  EXPECT_EQ(out.At(5, 5), AveragePixelPair(D, AveragePixelPair(C, D)));
  EXPECT_EQ(out.At(4, 4), 0xB9E0); // red (31 + 15) / 2, green (0 + 31) / 2 of 63
}

TEST(Sai2xTest, SuperTwoXSaiFollowsTheDiagonalThroughTheRightColumn)
{
  SetScalerPixelFormat(565);
  const uint16_t X = 0xF800, Y = 0x001F;
  // C = B, A != D: both right-hand outputs take C.
  Picture16 out = ScaleAround(ScaleSuper2xSai, {Y, {{0, 0}}, X});
  EXPECT_EQ(out.At(5, 4), Y);
  EXPECT_EQ(out.At(5, 5), Y);
  // A = D, C != B: both take A.
  out = ScaleAround(ScaleSuper2xSai, {Y, {{0, 0}, {1, 1}, {1, 0}}, X});
  EXPECT_EQ(out.At(5, 4), X);
  EXPECT_EQ(out.At(5, 5), X);
}

// The pixels around the picture take part exactly as pixels inside would:
// a picture scaled inside a larger one gives the same outputs as the same
// pixels scaled as a picture of their own with the rest around them.
TEST(Sai2xTest, PixelsAroundThePictureCountAsNeighbours)
{
  SetScalerPixelFormat(565);
  for (const Family& f : THREE)
  {
    Framed big(14, 10, 0), small(10, 6, 0);
    for (int y = -2; y < 12; y++)
      for (int x = -2; x < 16; x++)
        big.At(x, y) = ScenePixel(x + 2, y + 2);
    for (int y = -2; y < 8; y++)
      for (int x = -2; x < 12; x++)
        small.At(x, y) = big.At(x + 2, y + 2);
    Picture16 a = Scale(f.scaler, big), b = Scale(f.scaler, small);
    int differences = 0;
    for (int y = 0; y < 12; y++)
      for (int x = 0; x < 20; x++)
        differences += a.At(x + 4, y + 4) != b.At(x, y);
    EXPECT_EQ(differences, 0) << f.name;
    // And the border really matters: another row above changes row 0.
    for (int x = -2; x < 12; x++)
      small.At(x, -1) = small.At(x, -1) == 0xFFFF ? 0x0000 : 0xFFFF;
    Picture16 c = Scale(f.scaler, small);
    int changed = 0;
    for (int x = 0; x < 20; x++)
      changed += c.At(x, 0) != b.At(x, 0) || c.At(x, 1) != b.At(x, 1);
    EXPECT_GT(changed, 0) << f.name;
  }
}

} // namespace
