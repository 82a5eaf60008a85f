/*
 * Binds each plain-function drawer to one instantiation of the Mode7Pass template, so pixel type,
 * colour operation and smoothing are fixed at compile time and only the screen and layer vary per
 * call. A drawer builds a pass and runs it at once. The kernel choice is one variable shared by
 * the whole program, not a property of a pass or screen.
 */
#include "common/render/mode7.h"

#include <cstring>

#include "common/render/colourmath.h"
#include "common/render/mode7_filter.h"
#include "common/render/mode7_pass.h"
#include "common/render/tilerast_impl.h"

namespace
{

Mode7Kernel s_kernel = FastestMode7Kernel();

template <typename Pixel, typename Op, bool SMOOTH> void DrawMode7(uint8_t* screen, int layer)
{
  Mode7Pass<Pixel, Op, SMOOTH> pass(screen, layer);
  pass.Run();
}

bool KernelAvailable(Mode7Kernel kernel)
{
  // The macro is used here as a value, so it must be defined in every build, as 0 where the lanes
  // are absent.
  return kernel == MODE7_KERNEL_PORTABLE || (kernel == MODE7_KERNEL_LANES && VELMOR_PIXEL_LANES);
}

} // namespace

Mode7Kernel FastestMode7Kernel()
{
  return KernelAvailable(MODE7_KERNEL_LANES) ? MODE7_KERNEL_LANES : MODE7_KERNEL_PORTABLE;
}

bool SelectMode7Kernel(Mode7Kernel kernel)
{
  // Refusing before the store keeps s_kernel on a kernel this build has.
  if (!KernelAvailable(kernel))
    return false;
  s_kernel = kernel;
  return true;
}

Mode7Kernel CurrentMode7Kernel()
{
  return s_kernel;
}

void RenderMode7Layer8(uint8_t* screen, int layer)
{
  DrawMode7<uint8_t, tilerast::PlainColour, false>(screen, layer);
}

void RenderMode7Layer16(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, tilerast::PlainColour, false>(screen, layer);
}

void RenderMode7Layer16Add(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::Add, false>(screen, layer);
}

void RenderMode7Layer16AddHalf(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::AddHalf, false>(screen, layer);
}

void RenderMode7Layer16Sub(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::Sub, false>(screen, layer);
}

void RenderMode7Layer16SubHalf(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::SubHalf, false>(screen, layer);
}

// Smoothing mixes colours into 16-bit pixels, so there is no 8-bit smoothed drawer.
void RenderMode7LayerSmoothed16(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, tilerast::PlainColour, true>(screen, layer);
}

void RenderMode7LayerSmoothed16Add(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::Add, true>(screen, layer);
}

void RenderMode7LayerSmoothed16AddHalf(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::AddHalf, true>(screen, layer);
}

void RenderMode7LayerSmoothed16Sub(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::Sub, true>(screen, layer);
}

void RenderMode7LayerSmoothed16SubHalf(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::SubHalf, true>(screen, layer);
}

uint32_t AverageFourPixels16(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
  const uint32_t quarter = g_PixelMasks.quarterMask;
  const uint32_t low = g_PixelMasks.lowTwoBitsMask;
  // Quarters are summed apart from the remainders so that no field carries into the next. Each
  // mask drops the bits a shift moves down from the field above. For field values 31, 31, 30 and
  // 29 the quarters give 7 + 7 + 7 + 7 = 28.
  const uint32_t high_parts =
      ((a >> 2) & quarter) + ((b >> 2) & quarter) + ((c >> 2) & quarter) + ((d >> 2) & quarter);
  // The two-bit remainders of that example, 3 + 3 + 2 + 1 = 9, give 2, making 30. Four of them
  // reach at most 12, which needs four bits of room in a field.
  const uint32_t low_parts = (((a & low) + (b & low) + (c & low) + (d & low)) >> 2) & low;
  return high_parts + low_parts;
}
