/*
 * Turns the screenshot bitmap into a BMP file, plain or run-length encoded. WriteScreenshotBmp
 * builds the bitmap, swaps it for a compressed copy when the option is on and the picture is
 * 8-bit, and writes as many bytes as the header's file size field says. Compression may fail
 * without losing the picture: on null the plain bitmap is written.
 */
#include "imagefile/bmp.h"

#include <cstdlib>
#include <cstring>

#include "common/byteorder.h"
#include "imagefile/screenshot.h"

size_t EncodeRle8Rows(uint32_t rows, uint32_t width, const uint8_t* pixels, uint8_t* output)
{
  uint8_t* out = output;
  for (uint32_t y = 0; y < rows; y++, pixels += width)
  {
    // A run stops at 255 because its length must fit one byte: 300 equal pixels become 255, value,
    // 45, value.
    for (uint32_t x = 0; x < width;)
    {
      const uint8_t value = pixels[x];
      uint32_t run = 1;
      while (run < 255 && x + run < width && pixels[x + run] == value)
        run++;
      *out++ = static_cast<uint8_t>(run);
      *out++ = value;
      x += run;
    }
    *out++ = 0;
    *out++ = 0;
  }
  *out++ = 0;
  *out++ = 1;
  return static_cast<size_t>(out - output);
}

namespace
{

// A new RLE8 bitmap of an uncompressed 8-bit one (compression 1, image size
// the encoded length, file size 1078 + that), or null.
uint8_t* CompressBitmapRle8(const uint8_t* bitmap)
{
  if (!IsValidScreenshotBitmap(bitmap) || BitmapBits(bitmap) != 8)
    return nullptr;
  const uint32_t width = BitmapWidth(bitmap), height = BitmapHeight(bitmap);
  const size_t start = BITMAP_HEADER_SIZE + BITMAP_PALETTE_SIZE;
  // Covers the worst case, where no neighbours match: 2 x width bytes of pairs and 2 end bytes per
  // row, plus the final 2.
  const size_t worst = (static_cast<size_t>(height) + 2) * (width + 2) * 2;
  uint8_t* compressed = static_cast<uint8_t*>(std::malloc(start + worst));
  if (!compressed)
    return nullptr;
  std::memcpy(compressed, bitmap, start);
  const size_t encoded = EncodeRle8Rows(height, width, BitmapPixels(bitmap), compressed + start);
  // The block is larger than the encoded picture, so this field is what limits the later write.
  Store32Le(compressed + 2, static_cast<uint32_t>(start + encoded));
  Store32Le(compressed + 30, 1);
  Store32Le(compressed + 34, static_cast<uint32_t>(encoded));
  const uint32_t colours = Load32Le(bitmap + 46);
  Store32Le(compressed + 46, colours ? colours : 256);
  return compressed;
}

} // namespace

uint8_t WriteScreenshotBmp(std::FILE* file)
{
  uint8_t* bitmap = BuildScreenshotBitmap(0);
  if (!bitmap)
  {
    std::fclose(file);
    return 0;
  }
  if (g_ScreenshotOptions.RLEcompression256bitmap && BitmapBits(bitmap) == 8)
  {
    if (uint8_t* compressed = CompressBitmapRle8(bitmap))
    {
      std::free(bitmap);
      bitmap = compressed;
    }
  }
  const bool written = WriteAndClose(file, bitmap, BitmapFileSize(bitmap));
  std::free(bitmap);
  return written ? 1 : 0;
}
