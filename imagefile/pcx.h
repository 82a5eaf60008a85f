#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// PCX screenshots (ZSoft PCX version 5, run-length encoded, 8 bits per
// pixel per plane):
//   0 10, 1 5, 2 1 (RLE), 3 8, 4-11 window 0, 0, width - 1, height - 1,
//   12-15 resolution 320 x 200, 16-63 the first 16 palette entries (red,
//   green, blue), 64 0, 65 planes (3 for 24-bit pictures, 1 for 8-bit),
//   66 bytes per line per plane = width, 68 palette information 1,
//   70-73 screen size = width, height, 74-127 zero, then the scan lines top
//   line first; 8-bit pictures end with 12 and 768 palette bytes.
// Palette values are 6-bit and written as floor(v x 255 / 63).

constexpr int PCX_RUN_LIMIT = 63;

// Builds the bitmap and writes it as PCX; closes the file.  1 written, 0 failed.
uint8_t WriteScreenshotPcx(std::FILE* file);

// The PCX file of a valid bitmap with `palette` (256 entries of red, green,
// blue, 0 in 6-bit units), in a new malloc buffer; null on failure.
uint8_t* EncodePcxImage(const uint8_t* bitmap, const uint8_t (*palette)[4], size_t* length);
