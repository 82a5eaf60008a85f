#pragma once

// The filters' vector paths are SSE2, which every x86-64 processor has;
// elsewhere, or built with VELMOR_PORTABLE_FILTERS, the portable paths run.
// Both give the same output bit for bit.
#if defined(__SSE2__) && !defined(VELMOR_PORTABLE_FILTERS)
#define VELMOR_FILTERS_SSE2 1
#include <cstdint>
#include <emmintrin.h>

// Eight 16-bit lanes from or to memory of any alignment.
inline __m128i LoadLanes(const void* at)
{
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

inline void StoreLanes(void* at, __m128i v)
{
  _mm_storeu_si128(static_cast<__m128i*>(at), v);
}

inline __m128i SplatLanes(int value)
{
  return _mm_set1_epi16(static_cast<int16_t>(value));
}
#else
#define VELMOR_FILTERS_SSE2 0
#endif
