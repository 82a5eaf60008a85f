#include "common/render/mode7_plane.h"

#include <cstring>

#include "common/render/colourops.h"

namespace
{

// The decoded plane: texel (x, y) at Mode7PlaneOffset(x, y).  It is brought
// up to date from g_Mode7Stale at the start of a pass.
alignas(64) uint8_t s_plane[1 << 20];

// Copies character `character`'s pixels (the odd bytes of its 128) into
// map cell `cell` of the decoded plane, a row of eight at a time.
void DecodeCell(const uint8_t* vram, uint32_t cell, uint32_t character)
{
  const uint8_t* const from = vram + (character << 7);
  uint8_t* const to = s_plane + Mode7PlaneOffset((cell & 127) << 3, (cell >> 7) << 3);
  for (uint32_t row = 0; row < 8; row++)
  {
#if VELMOR_PIXEL_LANES
    const __m128i pixels =
        _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * row)), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + (row << 10)), _mm_packus_epi16(pixels, pixels));
#else
    for (uint32_t i = 0; i < 8; i++)
      to[(row << 10) + i] = from[16 * row + 2 * i + 1];
#endif
  }
}

inline bool BitSet(const uint64_t* words, uint32_t item)
{
  return (words[item >> 6] >> (item & 63)) & 1;
}

// Decodes the map cells whose entry was written or whose character's pixels
// were, and clears the marks.
void RefreshPlane(const uint8_t* vram)
{
  Mode7StaleMarks& stale = g_Mode7Stale;
  if (!stale.any)
    return;
  if (stale.characters[0] | stale.characters[1] | stale.characters[2] | stale.characters[3])
  {
    // Every cell that shows a changed character, wherever it lies.
    for (uint32_t cell = 0; cell < 16384; cell++)
    {
      const uint32_t character = vram[2 * cell];
      if (BitSet(stale.characters, character) || BitSet(stale.cells, cell))
        DecodeCell(vram, cell, character);
    }
  }
  else
  {
    for (uint32_t word = 0; word < 256; word++)
      for (uint64_t bits = stale.cells[word]; bits; bits &= bits - 1)
      {
        const uint32_t cell = (word << 6) | static_cast<uint32_t>(__builtin_ctzll(bits));
        DecodeCell(vram, cell, vram[2 * cell]);
      }
  }
  std::memset(&stale, 0, sizeof(stale));
}

// Sets the bits first .. last (inclusive) of a bit array.
void SetBits(uint64_t* words, uint32_t first, uint32_t last)
{
  for (uint32_t word = first >> 6; word <= last >> 6; word++)
  {
    uint64_t bits = ~uint64_t{0};
    if (word == first >> 6)
      bits &= ~uint64_t{0} << (first & 63);
    if (word == last >> 6)
      bits &= ~uint64_t{0} >> (63 - (last & 63));
    words[word] |= bits;
  }
}

} // namespace

// Everything stale at start-up: the first pass decodes the whole plane.
Mode7StaleMarks g_Mode7Stale = []
{
  Mode7StaleMarks marks;
  std::memset(&marks, 0xFF, sizeof(marks));
  marks.any = true;
  return marks;
}();

void InvalidateMode7Plane()
{
  std::memset(&g_Mode7Stale, 0xFF, sizeof(g_Mode7Stale));
  g_Mode7Stale.any = true;
}

void MarkMode7VramRangeStale(uint32_t address, uint32_t count)
{
  const uint32_t end = address + count < 0x8000 ? address + count : 0x8000;
  if (address >= end)
    return;
  // The map entries among the bytes (even addresses), then the characters
  // (odd addresses).
  const uint32_t first_even = (address + 1) & ~1u;
  if (first_even < end)
    SetBits(g_Mode7Stale.cells, first_even >> 1, (end - 1) >> 1);
  const uint32_t first_odd = address | 1;
  if (first_odd < end)
    SetBits(g_Mode7Stale.characters, first_odd >> 7, (((end - 1) & 1) ? end - 1 : end - 2) >> 7);
  g_Mode7Stale.any = true;
}

void MarkMode7VramPortRunStale(uint32_t first, uint32_t last)
{
  // Bytes from 0x8000 up hold no part of the plane.
  if (first >= 0x8000)
    return;
  if (last >= 0x8000)
    last = 0x7FFE | (first & 1);
  if (first & 1)
    SetBits(g_Mode7Stale.characters, first >> 7, last >> 7);
  else
    SetBits(g_Mode7Stale.cells, first >> 1, last >> 1);
  g_Mode7Stale.any = true;
}

const uint8_t* RefreshMode7Plane(const uint8_t* vram)
{
  RefreshPlane(vram);
  return s_plane;
}
