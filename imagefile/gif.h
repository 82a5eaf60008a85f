#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// GIF screenshots: the bitmap reduced to 256 colours, LZW-encoded in the
// manner of the classic GIF encoders (hashed string table, 9- to 12-bit
// codes, a clear code when the table is full).  The file:
//   "GIF87a", width, height, 0xE7 (global table of 256 entries), background
//   0, aspect 0; the table (red, green, blue); a comment extension 0x21 0xFE
//   with the text; the image descriptor 0x2C, 0, 0, width, height, 0; code
//   size 8 and the data in sub-blocks of 254 bytes (the last may be
//   shorter); 0x00, 0x3B.  Numbers are little-endian.

constexpr int GIF_PACKET_SIZE = 254;
constexpr int GIF_MAX_CODE_BITS = 12;
constexpr int GIF_HASH_SIZE = 5003;

// Builds the bitmap with forced reduction and writes it; a picture with more
// than 256 colours is not written.  Closes the file.  1 written, 0 failed.
uint8_t WriteScreenshotGif(std::FILE* file);

// The GIF file of a valid 8-bit bitmap in a new malloc buffer, or null.
uint8_t* EncodeGifFromBitmap(const uint8_t* bitmap, size_t* length, const char* comment);
