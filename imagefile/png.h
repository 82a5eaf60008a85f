#pragma once

#include <cstdint>
#include <cstdio>

// PNG screenshots through libpng: a 24-bit bitmap as an RGB image, an 8-bit
// one with a palette; compression level 9, one uncompressed text chunk, no
// interlace and no pHYs chunk.

constexpr int PNG_COMPRESSION_LEVEL = 9;

// Builds the bitmap and writes it with the text "Emulator" = "Velmorix";
// closes the file.  1 written, 0 failed.
uint8_t WriteScreenshotPng(std::FILE* file);

// Writes a valid bitmap to an open file (not closed here).  1 written, 0
// failed (libpng's own messages go to the standard error stream).
uint8_t WritePngFromBitmap(const uint8_t* bitmap, std::FILE* file, const char* key, const char* text);
