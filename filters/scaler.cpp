/*
 * Holds the colour masks the 2x filters blend with, and two plain doublers that need none.
 * SetScalerPixelFormat copies one of two constant sets and passes the matching depth to
 * SetHqPixelFormat, so both global records agree; calling SetHqPixelFormat directly changes the hq
 * record alone.
 */
#include "filters/scaler.h"

#include <cstddef>
#include <cstring>

// Before the first set-up the 2xSaI family works with the 565 masks.
ScalerColourMasks g_ScalerColourMasks = {0xF7DEF7DE, 0x08210821, 0xE79CE79C, 0x18631863, 0xF81F, 0x07E0};
HqColourMasks g_HqColourMasks;

namespace
{

// Within the fields the low-bit and blend masks are complements: 0xFFFF - 0x0821 = 0xF7DE.
constexpr ScalerColourMasks MASKS_565 = {0xF7DEF7DE, 0x08210821, 0xE79CE79C, 0x18631863, 0xF81F, 0x07E0};
constexpr ScalerColourMasks MASKS_555 = {0x7BDE7BDE, 0x04210421, 0x739C739C, 0x0C630C63, 0x7C1F, 0x03E0};

int ForwardHqPixelFormat(int depth)
{
  return SetHqPixelFormat(depth);
}

template <bool SCANLINES>
void Double(const uint8_t* source, int32_t source_pitch, uint8_t* dest, int32_t dest_pitch, int width,
            int height)
{
  for (int y = 0; y < height; y++)
  {
    const uint16_t* in = reinterpret_cast<const uint16_t*>(source + static_cast<ptrdiff_t>(y) * source_pitch);
    uint8_t* first = dest + static_cast<ptrdiff_t>(2 * y) * dest_pitch;
    uint16_t* out = reinterpret_cast<uint16_t*>(first);
    for (int x = 0; x < width; x++)
      out[2 * x] = out[2 * x + 1] = in[x];
    // The copy needs the finished first row, so it follows the pixel loop. A row takes width * 4
    // bytes, two 2-byte pixels per source pixel: 1024 for width 256.
    if constexpr (SCANLINES)
      std::memset(first + dest_pitch, 0, static_cast<size_t>(width) * 4);
    else
      std::memcpy(first + dest_pitch, first, static_cast<size_t>(width) * 4);
  }
}

} // namespace

int SetScalerPixelFormat(int layout)
{
  if (layout == 565)
  {
    g_ScalerColourMasks = MASKS_565;
    ForwardHqPixelFormat(16);
    return 1;
  }
  if (layout == 555)
  {
    g_ScalerColourMasks = MASKS_555;
    ForwardHqPixelFormat(15);
    return 1;
  }
  return 0;
}

int SetHqPixelFormat(int depth)
{
  // Stored before the check, so 32 after 16 leaves depth 32 beside the 565 masks.
  g_HqColourMasks.depth = depth;
  if (depth == 15)
  {
    g_HqColourMasks.redBlueMask = 0x7C1F;
    g_HqColourMasks.greenMask = 0x03E0;
  }
  else if (depth == 16)
  {
    g_HqColourMasks.redBlueMask = 0xF81F;
    g_HqColourMasks.greenMask = 0x07E0;
  }
  return depth;
}

void ScaleDouble2x(const uint8_t* source, int32_t source_pitch, uint8_t*, uint8_t* dest, int32_t dest_pitch,
                   int width, int height)
{
  // The unnamed previous-frame parameter is there to match ScalerFunction.
  Double<false>(source, source_pitch, dest, dest_pitch, width, height);
}

void ScaleScanlines2x(const uint8_t* source, int32_t source_pitch, uint8_t*, uint8_t* dest,
                      int32_t dest_pitch, int width, int height)
{
  Double<true>(source, source_pitch, dest, dest_pitch, width, height);
}
