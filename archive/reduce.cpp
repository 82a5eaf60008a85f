// Zip methods 2 to 5 (reduce).  The probabilistic stage turns the bit stream
// into bytes through a follower set per previous byte; the repeat stage
// expands (marker 144, V, [extra length], C) into a copy from a 16 KB window.
#include "archive/reduce.h"

#include <cstdint>

#include "archive/zip.h"
#include "archive/ziplegacy.h"

namespace
{

constexpr uint32_t WINDOW_SIZE = 16 * 1024;
constexpr uint32_t SET_COUNT = 256;
constexpr uint32_t SET_MAX = 64; // a 6-bit size field: 0-63 used
constexpr uint8_t MARKER = 144;
constexpr uint32_t FIRST_REDUCE_METHOD = 2;

// Indexed by the compression factor 1 to 4.
constexpr uint32_t LENGTH_MASK[5] = {0, 127, 63, 31, 15};
constexpr uint32_t DISTANCE_SHIFT[5] = {0, 7, 6, 5, 4};
constexpr uint32_t DISTANCE_MASK[5] = {0, 1, 3, 7, 15};

struct ReduceWork
{
  uint8_t Window[WINDOW_SIZE];
  uint8_t Followers[SET_COUNT][SET_MAX];
  uint8_t SetSize[SET_COUNT];
};
ReduceWork s_Reduce;

uint32_t FollowerIndexBits(uint32_t n)
{
  if (n == 0)
    return 8;
  uint32_t bits = 1;
  while ((1u << bits) < n)
    bits++;
  return bits;
}

bool ReadReduceFollowerSets()
{
  for (int set = SET_COUNT - 1; set >= 0; set--)
  {
    uint32_t n;
    if (!ReadLegacyBits(6, &n))
      return false;
    s_Reduce.SetSize[set] = static_cast<uint8_t>(n);
    for (uint32_t i = 0; i < n; i++)
    {
      uint32_t byte;
      if (!ReadLegacyBits(8, &byte))
        return false;
      s_Reduce.Followers[set][i] = static_cast<uint8_t>(byte);
    }
  }
  return true;
}

struct ReduceOutput
{
  uint32_t Position = 0; // in the window
  bool Wrapped = false;  // the window was flushed once
  uint32_t Produced = 0;
  uint32_t Wanted = 0;

  void Put(uint8_t byte)
  {
    s_Reduce.Window[Position++] = byte;
    Produced++;
    if (Position == WINDOW_SIZE)
    {
      FlushLegacyWindow(s_Reduce.Window, WINDOW_SIZE);
      Position = 0;
      Wrapped = true;
    }
  }
  void Copy(uint32_t distance, uint32_t length)
  {
    for (uint32_t i = 0; i < length && Produced < Wanted; i++)
    {
      uint32_t from = (Position + WINDOW_SIZE - distance % WINDOW_SIZE) % WINDOW_SIZE;
      bool before_start = !Wrapped && distance > Position;
      Put(before_start ? 0 : s_Reduce.Window[from]);
    }
  }
};

} // namespace

int DecodeReducedEntry()
{
  uint32_t factor = g_ZipReadEntry->Method - FIRST_REDUCE_METHOD + 1;
  ResetLegacyBitReader();
  ReduceOutput out;
  out.Wanted = LegacyOutputRoom();
  if (ReadReduceFollowerSets())
  {
    uint8_t last = 0;
    uint32_t state = 0;
    uint32_t v = 0;
    uint32_t length = 0;
    while (out.Produced < out.Wanted)
    {
      // Probabilistic stage.
      uint32_t value;
      uint32_t n = s_Reduce.SetSize[last];
      bool ok;
      if (n == 0)
        ok = ReadLegacyBits(8, &value);
      else
      {
        uint32_t literal;
        ok = ReadLegacyBits(1, &literal);
        if (ok && literal)
          ok = ReadLegacyBits(8, &value);
        else if (ok)
        {
          ok = ReadLegacyBits(FollowerIndexBits(n), &value);
          // An index past a short set is damaged data; it picks a byte of
          // the set all the same, never one outside it.
          value = s_Reduce.Followers[last][value < n ? value : n - 1];
        }
      }
      if (!ok)
        break; // the compressed data has ended
      uint8_t byte = static_cast<uint8_t>(value);
      last = byte;

      // Repeat stage.
      switch (state)
      {
        case 0:
          if (byte == MARKER)
            state = 1;
          else
            out.Put(byte);
          break;
        case 1:
          if (byte == 0)
          {
            out.Put(MARKER);
            state = 0;
          }
          else
          {
            v = byte;
            length = v & LENGTH_MASK[factor];
            state = length == LENGTH_MASK[factor] ? 2 : 3;
          }
          break;
        case 2:
          length += byte;
          state = 3;
          break;
        default:
        {
          uint32_t distance = ((v >> DISTANCE_SHIFT[factor]) & DISTANCE_MASK[factor]) * 256 + byte + 1;
          out.Copy(distance, length + 3);
          state = 0;
          break;
        }
      }
    }
  }
  FlushLegacyWindow(s_Reduce.Window, out.Position);
  return 0;
}
