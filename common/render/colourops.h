#pragma once

// The four colour-math operations on 16-bit screen pixels of the current
// layout, per colour field: saturating add, average (rounded down),
// difference floored at 0, and halved difference floored at 0 in which the
// partner's lowest bit of each field is ignored.  The fields are taken at
// their own widths (six bits for the middle field of a 565 layout), so no
// bit ever passes from one field into another.
//
// Each operation exists twice: on one pixel (a 32-bit word holds the pixel
// spread out so that all three fields are worked at once, without branches
// or tables) and, where SSE2 is there, on eight pixels in the lanes of one
// vector.  The two give the same bit patterns for every pair of pixels the
// renderer makes (no bit outside the fields is ever set in those).

#include <cstdint>

#include "common/render/pixform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VELMOR_PIXEL_LANES 1
#else
#define VELMOR_PIXEL_LANES 0
#endif

// A pixel spread over 32 bits: the outer fields stay where they are and the
// middle field moves up by 16, so that every field has a free bit just above
// it (its guard).  An addition sets a field's guard exactly when the field
// overflowed; a subtraction from a pixel with every guard set clears a
// field's guard exactly when it borrowed.
struct SpreadLayout
{
  uint32_t outer;  // high and low fields of the pixel
  uint32_t middle; // middle field of the pixel
  uint32_t fields; // all three fields, spread
  uint32_t guards; // the bit above each field, spread
  uint32_t low5;   // lowest bit of each 5-bit field, spread
  uint32_t low6;   // lowest bit of a 6-bit field, spread (none in 555)
  uint32_t low;    // lowest bit of each field of the pixel
};

inline constexpr SpreadLayout SPREAD_555{0x7C1F,
                                         0x03E0,
                                         0x7C1F | (0x03E0u << 16),
                                         0x0020 | 0x8000 | (0x0400u << 16),
                                         0x0001 | 0x0400 | (0x0020u << 16),
                                         0,
                                         0x0421};
inline constexpr SpreadLayout SPREAD_565{
    0xF81F,        0x07E0, 0xF81F | (0x07E0u << 16), 0x0020 | 0x10000 | (0x0800u << 16), 0x0001 | 0x0800,
    0x0020u << 16, 0x0821};

// The masks work on field positions only, which are the same for the three
// 565 layouts and for the three 555 layouts.
inline bool WideMiddleField()
{
  return g_PixelMasks.middleFieldMask == 0x7E0;
}

inline const SpreadLayout& CurrentSpreadLayout()
{
  return WideMiddleField() ? SPREAD_565 : SPREAD_555;
}

namespace colourops
{

inline uint32_t Spread(uint32_t pixel, const SpreadLayout& l)
{
  return (pixel & l.outer) | ((pixel & l.middle) << 16);
}

inline uint32_t Fold(uint32_t spread, const SpreadLayout& l)
{
  return (spread & l.outer) | ((spread >> 16) & l.middle);
}

// Every field whose guard is set in `guards` filled with ones: the guard
// less the field's lowest bit.
inline uint32_t FieldsOfGuards(uint32_t guards, const SpreadLayout& l)
{
  return guards - (((guards >> 5) & l.low5) | ((guards >> 6) & l.low6));
}

} // namespace colourops

inline uint32_t ColourAdd(uint32_t a, uint32_t b, const SpreadLayout& l)
{
  using namespace colourops;
  const uint32_t sum = Spread(a, l) + Spread(b, l);
  return Fold((sum | FieldsOfGuards(sum & l.guards, l)) & l.fields, l);
}

inline uint32_t ColourAddHalf(uint32_t a, uint32_t b, const SpreadLayout& l)
{
  // Clearing each field's lowest bit before the shift keeps it from falling
  // into the field below; the carry the two cleared bits would have made is
  // added back.
  const uint32_t low = l.low;
  return (a & b & low) + (((a & ~low) + (b & ~low)) >> 1);
}

inline uint32_t ColourSub(uint32_t a, uint32_t b, const SpreadLayout& l)
{
  using namespace colourops;
  const uint32_t difference = (Spread(a, l) | l.guards) - Spread(b, l);
  return Fold(difference & FieldsOfGuards(difference & l.guards, l), l);
}

inline uint32_t ColourSubHalf(uint32_t a, uint32_t b, const SpreadLayout& l)
{
  using namespace colourops;
  const uint32_t difference = (Spread(a, l) | l.guards) - (Spread(b, l) & ~(l.low5 | l.low6));
  const uint32_t kept = difference & FieldsOfGuards(difference & l.guards, l);
  return Fold((kept >> 1) & l.fields, l);
}

inline uint32_t ColourAdd(uint32_t a, uint32_t b)
{
  return ColourAdd(a, b, CurrentSpreadLayout());
}

inline uint32_t ColourAddHalf(uint32_t a, uint32_t b)
{
  return ColourAddHalf(a, b, CurrentSpreadLayout());
}

inline uint32_t ColourSub(uint32_t a, uint32_t b)
{
  return ColourSub(a, b, CurrentSpreadLayout());
}

inline uint32_t ColourSubHalf(uint32_t a, uint32_t b)
{
  return ColourSubHalf(a, b, CurrentSpreadLayout());
}

#if VELMOR_PIXEL_LANES

// Field masks of a layout, one copy per lane.
struct LaneMasks
{
  __m128i low;        // lowest bit of each field
  __m128i notLow;     // the other bits of the pixel
  __m128i lowField;   // bits 0-4
  __m128i middle;     // the middle field
  __m128i high;       // the high field
  __m128i halfFields; // what stays in each field after a shift right by 1
  __m128i highShift;  // shift that moves the high field to the top of a lane
};

inline LaneMasks MakeLaneMasks(bool wide)
{
  const uint16_t low = wide ? 0x0821 : 0x0421;
  const uint16_t middle = wide ? 0x07E0 : 0x03E0;
  const uint16_t high = wide ? 0xF800 : 0x7C00;
  const uint16_t tops = wide ? 0x8410 : 0x4210;
  auto lanes = [](uint16_t value) { return _mm_set1_epi16(static_cast<short>(value)); };
  return LaneMasks{lanes(low),
                   lanes(static_cast<uint16_t>(~low)),
                   lanes(0x001F),
                   lanes(middle),
                   lanes(high),
                   lanes(static_cast<uint16_t>((0x001F | middle | high) & ~tops)),
                   _mm_cvtsi32_si128(wide ? 0 : 1)};
}

// Built once per layout; the rasterisers load the set in use per call.
inline const LaneMasks LANE_MASKS_555 = MakeLaneMasks(false);
inline const LaneMasks LANE_MASKS_565 = MakeLaneMasks(true);

inline const LaneMasks& CurrentLaneMasks()
{
  return WideMiddleField() ? LANE_MASKS_565 : LANE_MASKS_555;
}

// Lanes of `if_clear` where `mask` is 0, of `if_set` where it is all ones.
inline __m128i SelectLanes(__m128i mask, __m128i if_set, __m128i if_clear)
{
  return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
}

inline __m128i ColourAdd8(__m128i a, __m128i b, const LaneMasks& m)
{
  // The low and middle fields add without leaving the lane's positive
  // range; the high field is moved to the top of the lane, where the
  // saturating add clips it.
  const __m128i low =
      _mm_min_epi16(_mm_add_epi16(_mm_and_si128(a, m.lowField), _mm_and_si128(b, m.lowField)), m.lowField);
  const __m128i middle =
      _mm_min_epi16(_mm_add_epi16(_mm_and_si128(a, m.middle), _mm_and_si128(b, m.middle)), m.middle);
  const __m128i high_sum = _mm_adds_epu16(_mm_sll_epi16(_mm_and_si128(a, m.high), m.highShift),
                                          _mm_sll_epi16(_mm_and_si128(b, m.high), m.highShift));
  const __m128i high = _mm_and_si128(_mm_srl_epi16(high_sum, m.highShift), m.high);
  return _mm_or_si128(_mm_or_si128(low, middle), high);
}

inline __m128i ColourAddHalf8(__m128i a, __m128i b, const LaneMasks& m)
{
  // Both halves even, so the rounding average is the exact half.
  const __m128i half = _mm_avg_epu16(_mm_and_si128(a, m.notLow), _mm_and_si128(b, m.notLow));
  return _mm_add_epi16(half, _mm_and_si128(_mm_and_si128(a, b), m.low));
}

inline __m128i ColourSub8(__m128i a, __m128i b, const LaneMasks& m)
{
  const __m128i low = _mm_subs_epu16(_mm_and_si128(a, m.lowField), _mm_and_si128(b, m.lowField));
  const __m128i middle = _mm_subs_epu16(_mm_and_si128(a, m.middle), _mm_and_si128(b, m.middle));
  const __m128i high = _mm_subs_epu16(_mm_and_si128(a, m.high), _mm_and_si128(b, m.high));
  return _mm_or_si128(_mm_or_si128(low, middle), high);
}

inline __m128i ColourSubHalf8(__m128i a, __m128i b, const LaneMasks& m)
{
  const __m128i even = _mm_and_si128(b, m.notLow);
  const __m128i low = _mm_subs_epu16(_mm_and_si128(a, m.lowField), _mm_and_si128(even, m.lowField));
  const __m128i middle = _mm_subs_epu16(_mm_and_si128(a, m.middle), _mm_and_si128(even, m.middle));
  const __m128i high = _mm_subs_epu16(_mm_and_si128(a, m.high), _mm_and_si128(even, m.high));
  return _mm_and_si128(_mm_srli_epi16(_mm_or_si128(_mm_or_si128(low, middle), high), 1), m.halfFields);
}

#endif
