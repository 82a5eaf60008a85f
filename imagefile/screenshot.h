#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/byteorder.h"

// Screenshots: the last rendered picture as an in-memory Windows bitmap
// (the ScreenshotBitmap), written by the writer the file's extension picks.
//
// ScreenshotBitmap: one malloc block laid out exactly as a BMP file, all
// fields little-endian:
//   0   2  "BM"                      30  4  compression 0
//   2   4  file size                 34  4  image size (pixel bytes)
//   6   4  reserved 0                38  8  resolutions 0
//   10  4  offset of the pixels      46  4  colours used (0, or 256)
//   14  4  info header size 40       50  4  colours important (0, or 256)
//   18  4  width                     54     8-bit only: 256 palette entries
//   22  4  height (rows bottom-up)          of blue, green, red, 0
//   26  2  planes 1, 28 2 bits 24 or 8
// The pixels follow at 54 (24-bit: blue, green, red bytes) or 1078 (8-bit
// indices), from the bottom line up, with no bytes between rows (the
// widths used make every row a multiple of 4 bytes).  Whoever holds a
// bitmap frees it with std::free.

// The settings of the [screenshot] section that the writers read.
struct ScreenshotOptions
{
  uint8_t ReduceTheColorTo256;         // every 24-bit picture reduced when possible
  uint8_t ReduceTheColorTo256IfWithin; // reduced when it has at most 256 colours
  uint8_t ImagefileHiresStretch;       // 512 x 224 written 512 x 448, 256 x 448 as 512 x 448
  uint8_t RLEcompression256bitmap;     // 8-bit BMP files run-length encoded
};
extern ScreenshotOptions g_ScreenshotOptions;

constexpr size_t BITMAP_HEADER_SIZE = 54;
constexpr size_t BITMAP_PALETTE_SIZE = 1024;

// Writes the picture to `path` (through a temporary file beside it, renamed
// over the path once complete): ".pcx", ".gif" and ".png" in any case pick
// their writers, any other extension writes a BMP file.  Returns 1 when
// written; 0 for a picture of another size than 256 or 512 by 224, 239, 448
// or 478, a file name without extension, a file that cannot be created or any
// writer failure, leaving no file behind (and an existing file unchanged).
uint8_t SaveScreenshot(const char* path);

// A new bitmap of the current picture, or null when memory runs out.
// `force_reduction` asks for 256 colours whatever the settings say.
uint8_t* BuildScreenshotBitmap(uint8_t force_reduction);

// Exactly the 24-bit and 8-bit shapes above.
bool IsValidScreenshotBitmap(const uint8_t* bitmap);

// Fields of a bitmap.
inline uint32_t BitmapWidth(const uint8_t* bitmap)
{
  return Load32Le(bitmap + 18);
}
inline uint32_t BitmapHeight(const uint8_t* bitmap)
{
  return Load32Le(bitmap + 22);
}
inline uint32_t BitmapBits(const uint8_t* bitmap)
{
  return bitmap[28];
}
inline uint32_t BitmapFileSize(const uint8_t* bitmap)
{
  return Load32Le(bitmap + 2);
}
inline uint32_t BitmapImageSize(const uint8_t* bitmap)
{
  return Load32Le(bitmap + 34);
}
inline uint8_t* BitmapPixels(uint8_t* bitmap)
{
  return bitmap + Load32Le(bitmap + 10);
}
inline const uint8_t* BitmapPixels(const uint8_t* bitmap)
{
  return bitmap + Load32Le(bitmap + 10);
}

// The growable output buffer of the PCX and GIF encoders.  Growth adds
// max(wanted, 4096) bytes to the capacity; a failed allocation frees the
// buffer and leaves it empty.
struct ImageBuffer
{
  uint8_t* data = nullptr;
  size_t used = 0;
  size_t capacity = 0;
};
bool AppendImageBytes(ImageBuffer* buffer, const void* bytes, size_t size);
void FreeImageBuffer(ImageBuffer* buffer);

// Writes `size` bytes, then closes the file; true when both succeeded.
bool WriteAndClose(std::FILE* file, const void* data, size_t size);
