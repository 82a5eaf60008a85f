#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// BMP screenshots: the ScreenshotBitmap written as it is, or with an 8-bit
// picture run-length encoded (RLE8) when RLEcompression256bitmap is set.

// Builds the bitmap and writes it; closes the file.  1 written, 0 failed.
uint8_t WriteScreenshotBmp(std::FILE* file);

// Encodes `rows` rows of `width` indices: per row (run length, value) pairs
// of at most 255 pixels that never cross the row's end, then 0, 0; after the
// last row 0, 1.  Returns the bytes written to `output`, which holds at
// least (rows + 2) x (width + 2) x 2 bytes.
size_t EncodeRle8Rows(uint32_t rows, uint32_t width, const uint8_t* pixels, uint8_t* output);
