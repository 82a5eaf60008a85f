// The S-DD1's decompressor.
//
// The stream starts with a header nibble (the high four bits of the first
// byte): the plane type in bits 7-6 and the context kind in bits 5-4.  The
// rest, from bit 3 of the first byte on, most significant bit first, is read
// by eight run-length bit generators, one per code number n = 0-7.  A
// generator starts a run with one bit: 0 is a run of 2^n most probable
// symbols (MPS); 1 is followed by n bits k, and the run is v - 1 MPS and one
// least probable symbol (LPS), v = 2^n - k with its n bits reversed.
//
// Each output bit is decoded in one of 32 contexts, chosen from the bits
// already decoded in its bit plane.  A context keeps an evolution state
// whose code number picks the generator it takes its bit from and its MPS;
// the bit that ends a run moves the state on (and an LPS in state 0 or 1
// swaps the MPS).
#include <cstring>

#include "common/chips/sdd1/sdd1.h"

namespace
{

struct Evolution
{
  uint8_t Code;
  uint8_t NextIfMps; // after a run that ended with its MPS
  uint8_t NextIfLps;
};

// clang-format off
constexpr Evolution EVOLUTION[33] = {
  {0, 25, 25}, {0,  2,  1}, {0,  3,  1}, {0,  4,  2}, {0,  5,  3}, {1,  6,  4}, {1,  7,  5}, {1,  8,  6},
  {1,  9,  7}, {2, 10,  8}, {2, 11,  9}, {2, 12, 10}, {2, 13, 11}, {3, 14, 12}, {3, 15, 13}, {3, 16, 14},
  {3, 17, 15}, {4, 18, 16}, {4, 19, 17}, {5, 20, 18}, {5, 21, 19}, {6, 22, 20}, {6, 23, 21}, {7, 24, 22},
  {7, 24, 23}, {0, 26,  1}, {1, 27,  2}, {2, 28,  4}, {3, 29,  8}, {4, 30, 12}, {5, 31, 16}, {6, 32, 18},
  {7, 24, 22},
};
// clang-format on

// Run lengths: entry i = 128 - (i with its 7 bits reversed).
struct RunTable
{
  uint8_t Length[128];
  constexpr RunTable() : Length()
  {
    for (int i = 0; i < 128; i++)
    {
      int reversed = 0;
      for (int bit = 0; bit < 7; bit++)
        reversed |= ((i >> bit) & 1) << (6 - bit);
      Length[i] = static_cast<uint8_t>(128 - reversed);
    }
  }
};
constexpr RunTable RUN_TABLE;
static_assert(RUN_TABLE.Length[0] == 128 && RUN_TABLE.Length[127] == 1);

// The context masks of the four context kinds: bits of the plane's history
// that choose the context (the high ones shifted down by five).
constexpr uint16_t HIGH_MASKS[4] = {0x1C0, 0x180, 0x0C0, 0x180};
constexpr uint8_t LOW_MASKS[4] = {0x01, 0x01, 0x01, 0x03};

enum GeneratedBit : uint8_t
{
  BIT_MPS,         // inside a run
  BIT_MPS_RUN_END, // the last of a run of 2^n MPS
  BIT_LPS_RUN_END, // the LPS that ends a shorter run
};

struct Sdd1DecoderState
{
  const uint8_t* Input;
  size_t InputSize;
  size_t BitPosition;  // next bit of the stream, counted from bit 7 of byte 0
  uint16_t RunLeft[8]; // bits of the generator's run still to give
  uint8_t RunEndsLps[8];
  uint8_t State[32];
  uint8_t Mps[32];
  uint32_t History[8];
  uint16_t HighMask;
  uint8_t LowMask;
};

uint32_t ReadBit(Sdd1DecoderState& d)
{
  const size_t byte = d.BitPosition >> 3;
  const uint32_t bit = byte < d.InputSize ? (d.Input[byte] >> (7 - (d.BitPosition & 7))) & 1 : 0;
  d.BitPosition++;
  return bit;
}

GeneratedBit TakeGeneratorBit(Sdd1DecoderState& d, uint32_t n)
{
  if (d.RunLeft[n] == 0)
  {
    if (ReadBit(d) == 0)
    {
      d.RunLeft[n] = static_cast<uint16_t>(1u << n);
      d.RunEndsLps[n] = 0;
    }
    else
    {
      uint32_t k = 0;
      for (uint32_t i = 0; i < n; i++)
        k = (k << 1) | ReadBit(d);
      d.RunLeft[n] = RUN_TABLE.Length[(k << (7 - n)) | (0x7Fu >> n)];
      d.RunEndsLps[n] = 1;
    }
  }
  if (--d.RunLeft[n] != 0)
    return BIT_MPS;
  return d.RunEndsLps[n] ? BIT_LPS_RUN_END : BIT_MPS_RUN_END;
}

uint32_t DecodePlaneBit(Sdd1DecoderState& d, uint32_t plane)
{
  const uint32_t history = d.History[plane];
  const uint32_t context = ((plane & 1) << 4) | ((history & d.HighMask) >> 5) | (history & d.LowMask);
  const uint8_t state = d.State[context];
  const Evolution& e = EVOLUTION[state];
  uint32_t bit = d.Mps[context];
  switch (TakeGeneratorBit(d, e.Code))
  {
    case BIT_MPS: break;
    case BIT_MPS_RUN_END: d.State[context] = e.NextIfMps; break;
    case BIT_LPS_RUN_END:
      d.State[context] = e.NextIfLps;
      bit ^= 1;
      if (state <= 1)
        d.Mps[context] ^= 1;
      break;
  }
  d.History[plane] = (history << 1) | bit;
  return bit;
}

} // namespace

void Sdd1Decompress(uint8_t* out, const uint8_t* in, size_t in_size, int length)
{
  const uint32_t total = length <= 0 || length > 0x10000 ? 0x10000u : static_cast<uint32_t>(length);
  Sdd1DecoderState d;
  std::memset(&d, 0, sizeof(d));
  d.Input = in;
  d.InputSize = in ? in_size : 0;
  const uint8_t header = d.InputSize ? in[0] : 0;
  const uint32_t plane_type = header >> 6;
  const uint32_t context_kind = (header >> 4) & 3;
  d.HighMask = HIGH_MASKS[context_kind];
  d.LowMask = LOW_MASKS[context_kind];
  d.BitPosition = 4;

  uint32_t written = 0;
  if (plane_type == 3)
  {
    // One byte per pixel: plane p gives bit p.
    for (; written < total; written++)
    {
      uint8_t byte = 0;
      for (uint32_t plane = 0; plane < 8; plane++)
        byte |= static_cast<uint8_t>(DecodePlaneBit(d, plane) << plane);
      out[written] = byte;
    }
    return;
  }
  // Pairs of planes, eight rows of a tile at a time: two planes (type 0),
  // four (type 2: planes 0-1, then 2-3) or eight (type 1: 0-1, 2-3, 4-5,
  // 6-7).
  uint32_t first_plane = 0;
  for (uint32_t pair = 0; written < total; pair++)
  {
    uint8_t low = 0, high = 0;
    for (uint32_t mask = 0x80; mask; mask >>= 1)
    {
      if (DecodePlaneBit(d, first_plane))
        low |= static_cast<uint8_t>(mask);
      if (DecodePlaneBit(d, first_plane + 1))
        high |= static_cast<uint8_t>(mask);
    }
    out[written++] = low;
    if (written < total)
      out[written++] = high;
    if ((pair & 7) == 7)
    {
      if (plane_type == 2)
        first_plane ^= 2;
      else if (plane_type == 1)
        first_plane = (first_plane + 2) & 7;
    }
  }
}
