#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pictures for the scaler tests, laid out as the front end lays out its
// frame buffer: 1024-byte rows, three spare rows above the picture, rows
// below it up to row 477 and the pixels right of it readable, in one block
// of exactly that size.
struct FrontEndFrame
{
  static constexpr int32_t PITCH = 1024;
  static constexpr int GUARD_ROWS = 3;
  static constexpr int ROWS = 478;
  std::vector<uint8_t> block = std::vector<uint8_t>(static_cast<size_t>(GUARD_ROWS + ROWS) * PITCH);

  uint8_t* Picture() { return block.data() + GUARD_ROWS * PITCH; }
  // Pixel (x, y) of the picture; y may be -3 to 477, x -1 to 511 (column -1
  // is the last pixel of the row above).
  uint16_t& At(int x, int y)
  {
    return reinterpret_cast<uint16_t*>(Picture() + static_cast<ptrdiff_t>(y) * PITCH)[x];
  }
};

// A 16-bit picture of exactly width x height pixels, rows back to back.
struct Picture16
{
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;
  Picture16(int w, int h, uint16_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill)
  {
  }
  uint16_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint16_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
  int32_t Pitch() const { return 2 * width; }
};

// A few colours, several alike by hq2x's measure, in a pattern with runs,
// diagonals and lone pixels: every rule of every scaler gets used.
inline uint16_t TestColour(uint32_t n)
{
  static const uint16_t COLOURS[8] = {0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0003, 0x8410, 0x8C51};
  return COLOURS[n & 7];
}

inline uint16_t ScenePixel(int x, int y)
{
  uint32_t h = static_cast<uint32_t>(x / 3) * 2654435761u ^ static_cast<uint32_t>(y / 2) * 40503u;
  if (((x + y) & 7) == 0)
    h = 1; // diagonals
  if ((x * 7 + y * 13) % 29 == 0)
    h ^= 5; // lone pixels
  return TestColour(h >> 7 ^ h);
}

// A picture with a two-pixel border all round that the scalers read as its
// surroundings.
struct Framed
{
  static constexpr int BORDER = 2;
  int width, height;
  Picture16 whole;
  Framed(int w, int h, uint16_t fill) : width(w), height(h), whole(w + 2 * BORDER, h + 2 * BORDER, fill) {}
  uint16_t& At(int x, int y) { return whole.At(x + BORDER, y + BORDER); }
  const uint8_t* Picture() { return whole.Bytes() + (BORDER * whole.width + BORDER) * 2; }
  int32_t Pitch() const { return whole.Pitch(); }
};
