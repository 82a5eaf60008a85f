#include "filters/tvmode.h"

#include <cstddef>
#include <cstring>

#include "common/render/pixform.h"

namespace
{

inline uint32_t Load(const uint8_t* at)
{
  uint32_t word;
  std::memcpy(&word, at, 4);
  return word;
}

inline void Store(uint8_t* at, uint32_t word)
{
  std::memcpy(at, &word, 4);
}

// Both pixels of a word at once: c clears the lowest bit of every field in
// both halves, b is that bit in both halves.
inline uint32_t Average(uint32_t x, uint32_t y, uint32_t c, uint32_t b)
{
  return ((x & c) >> 1) + ((y & c) >> 1) + (x & y & b);
}

// v/2 + v/4 + v/8 per field, each part rounded down.
inline uint32_t DimToSevenEighths(uint32_t v, uint32_t c)
{
  const uint32_t half = (v & c) >> 1;
  const uint32_t quarter = (half & c) >> 1;
  const uint32_t eighth = (quarter & c) >> 1;
  return half + quarter + eighth;
}

} // namespace

void FilterTvMode2x(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                    int32_t dest_pitch, int width, int height)
{
  const uint32_t low = g_PixelMasks.lowBitMask & 0xFFFF;
  const uint32_t b = low | (low << 16);
  const uint32_t c = ~b;
  const int pairs = width / 2;
  for (int y = 0; y < height; y++)
  {
    const uint8_t* row = source + static_cast<ptrdiff_t>(y) * source_pitch;
    uint8_t* old = previous + static_cast<ptrdiff_t>(y) * source_pitch;
    uint8_t* first = dest + static_cast<ptrdiff_t>(2 * y) * dest_pitch;
    uint8_t* second = first + dest_pitch;
    // Word k's old value, read before the word is replaced.
    uint32_t old_cur = Load(old);
    uint32_t cur = Load(row);
    for (int k = 0; k < pairs; k++)
    {
      const uint32_t next = Load(row + 4 * (k + 1));
      const uint32_t old_next = Load(old + 4 * (k + 1));
      if (next != old_next || cur != old_cur)
      {
        Store(old + 4 * k, cur);
        const uint32_t left = cur & 0xFFFF, right = cur >> 16, after = next & 0xFFFF;
        const uint32_t out_a = left | (Average(left, right, c, b) << 16);
        const uint32_t out_b = right | (Average(right, after, c, b) << 16);
        Store(first + 8 * k, out_a);
        Store(first + 8 * k + 4, out_b);
        Store(second + 8 * k, DimToSevenEighths(out_a, c));
        Store(second + 8 * k + 4, DimToSevenEighths(out_b, c));
      }
      cur = next;
      old_cur = old_next;
    }
  }
}
