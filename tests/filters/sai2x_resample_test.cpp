#include <gtest/gtest.h>

#include "filters/sai2x_resample.h"
#include "filters/scaler.h"
#include "tests/filters/frames.h"

namespace
{

TEST(Sai2xResampleTest, ScaleTwoXSaiFillsExactlyTheDestinationSize)
{
  SetScalerPixelFormat(565);
  for (int height : {224, 239})
  {
    FrontEndFrame frame;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < 256; x++)
        frame.At(x, y) = ScenePixel(x, y);
    // One spare column and row beyond 512 x 2h; two runs with different
    // fills tell written pixels from untouched ones.
    Picture16 out[2] = {Picture16(513, 2 * height + 1, 0xAAAA), Picture16(513, 2 * height + 1, 0x5555)};
    for (Picture16& o : out)
      Scale2xSaiToSize(frame.Picture(), FrontEndFrame::PITCH, nullptr, o.Bytes(), o.Pitch(), 512, 2 * height,
                       256, height);
    int written = 0, beyond = 0;
    for (int y = 0; y <= 2 * height; y++)
      for (int x = 0; x <= 512; x++)
      {
        const bool inside = x < 512 && y < 2 * height;
        (inside ? written : beyond) += out[0].At(x, y) == out[1].At(x, y);
      }
    EXPECT_EQ(written, 512 * 2 * height) << height;
    EXPECT_EQ(beyond, 0) << height;
  }
}

TEST(Sai2xResampleTest, ScaleTwoXSaiWrapsABlendDistanceOf65536ToNothing)
{
  SetScalerPixelFormat(565);
  // At the first output fx = fy = 0.  With B = C, A != D, B != H and B != F,
  // the first rule that applies blends B toward A by gy - fx = 65536: B.
  const uint16_t A = 0xF800, B = 0x07E0, D = 0x001F, H = 0xFFFF, F = 0x8410;
  Framed in(4, 4, 0x0000);
  in.At(0, 0) = A, in.At(1, 0) = B, in.At(0, 1) = B, in.At(1, 1) = D;
  in.At(-1, 1) = H, in.At(1, -1) = F;
  Picture16 out(8, 8, 0xAAAA);
  Scale2xSaiToSize(in.Picture(), in.Pitch(), nullptr, out.Bytes(), out.Pitch(), 8, 8, 4, 4);
  EXPECT_EQ(out.At(0, 0), B);
}

} // namespace
