#pragma once

// Colour operations applied as a main-screen pixel is written, shared by the
// colour-math tile rasterisers and the Mode 7 drawers.  The partner of the
// pixel at offset `at` is named by the sub-screen depth byte there: 0 none,
// 1 the fixed colour, 2 or more the sub-screen pixel at the same place.  The
// sub-screen pixel lies subScreenOffset pixels after the main one.
//
// Each rule has a one-pixel form, Apply, and where SSE2 is there an
// eight-pixel form, Apply8, for eight neighbouring pixels of one line: it
// works every lane out with each partner and keeps the lane the depth byte
// names, so the choice of partner costs no branch.

#include <cstdint>

#include "common/cart/memmap.h"
#include "common/io/ppu_regs.h"
#include "common/render/colourops.h"
#include "common/render/gfx.h"
#include "common/settings.h"

namespace colourmath
{

inline uint32_t SubScreenPixel(int32_t at)
{
  return reinterpret_cast<const uint16_t*>(g_Gfx.drawScreen)[at + g_Gfx.subScreenOffset];
}

#if VELMOR_PIXEL_LANES

// What the eight-pixel forms read, taken once per rasteriser call.
struct MathLanes
{
  const LaneMasks* masks;
  __m128i fixed;        // the fixed colour in every lane
  const uint8_t* kinds; // sub-screen depth bytes
  const uint16_t* sub;  // sub-screen pixels, at the main screen's offsets
};

inline MathLanes MakeMathLanes()
{
  return MathLanes{&CurrentLaneMasks(), _mm_set1_epi16(static_cast<short>(g_Gfx.fixedColour)), g_Gfx.subDepth,
                   reinterpret_cast<const uint16_t*>(g_Gfx.drawScreen) + g_Gfx.subScreenOffset};
}

// Lanes whose partner is none, and lanes whose partner is the fixed colour.
struct PartnerKinds
{
  __m128i none;
  __m128i fixed;
};

inline PartnerKinds LoadPartnerKinds(const MathLanes& l, int32_t at)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i kinds =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(l.kinds + at)), zero);
  return PartnerKinds{_mm_cmpeq_epi16(kinds, zero), _mm_cmpeq_epi16(kinds, _mm_set1_epi16(1))};
}

inline __m128i LoadSubPixels(const MathLanes& l, int32_t at)
{
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.sub + at));
}

// The same operation with either partner.
template <__m128i (*OP)(__m128i, __m128i, const LaneMasks&)>
inline __m128i WithEitherPartner(__m128i colour, int32_t at, const MathLanes& l)
{
  const PartnerKinds kinds = LoadPartnerKinds(l, at);
  const __m128i partner = SelectLanes(kinds.fixed, l.fixed, LoadSubPixels(l, at));
  return SelectLanes(kinds.none, colour, OP(colour, partner, *l.masks));
}

// A halving operation with the sub screen, the full one with the fixed colour.
template <__m128i (*FULL)(__m128i, __m128i, const LaneMasks&),
          __m128i (*HALF)(__m128i, __m128i, const LaneMasks&)>
inline __m128i HalvedWithSubScreen(__m128i colour, int32_t at, const MathLanes& l)
{
  const PartnerKinds kinds = LoadPartnerKinds(l, at);
  const __m128i result =
      SelectLanes(kinds.fixed, FULL(colour, l.fixed, *l.masks), HALF(colour, LoadSubPixels(l, at), *l.masks));
  return SelectLanes(kinds.none, colour, result);
}

template <__m128i (*HALF)(__m128i, __m128i, const LaneMasks&)>
inline __m128i HalvedWithFixedOnly(__m128i colour, int32_t at, const MathLanes& l)
{
  return SelectLanes(LoadPartnerKinds(l, at).fixed, HALF(colour, l.fixed, *l.masks), colour);
}

#endif

// What every rule's eight-pixel form reads; the rasteriser takes it once
// per call.
struct MathRule
{
#if VELMOR_PIXEL_LANES
  using Lanes = MathLanes;
  static inline Lanes MakeLanes()
  {
    return MakeMathLanes();
  }
#endif
};

// Saturating add with either partner.  The one-pixel forms work the result
// out with each partner and pick one, so the partner kind costs no branch.
struct Add : MathRule
{
#if VELMOR_PIXEL_LANES
  static inline __m128i Apply8(__m128i colour, int32_t at, const Lanes& l)
  {
    return WithEitherPartner<ColourAdd8>(colour, at, l);
  }
#endif

  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    const uint32_t result = ColourAdd(colour, kind == 1 ? g_Gfx.fixedColour : SubScreenPixel(at));
    return kind ? static_cast<uint16_t>(result) : colour;
  }
};

// Halving add with the sub screen; the fixed colour is added in full.
struct AddHalf : MathRule
{
#if VELMOR_PIXEL_LANES
  static inline __m128i Apply8(__m128i colour, int32_t at, const Lanes& l)
  {
    return HalvedWithSubScreen<ColourAdd8, ColourAddHalf8>(colour, at, l);
  }
#endif

  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    const uint32_t with_fixed = ColourAdd(colour, g_Gfx.fixedColour);
    const uint32_t with_sub = ColourAddHalf(colour, SubScreenPixel(at));
    return kind ? static_cast<uint16_t>(kind == 1 ? with_fixed : with_sub) : colour;
  }
};

struct Sub : MathRule
{
#if VELMOR_PIXEL_LANES
  static inline __m128i Apply8(__m128i colour, int32_t at, const Lanes& l)
  {
    return WithEitherPartner<ColourSub8>(colour, at, l);
  }
#endif

  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    const uint32_t result = ColourSub(colour, kind == 1 ? g_Gfx.fixedColour : SubScreenPixel(at));
    return kind ? static_cast<uint16_t>(result) : colour;
  }
};

struct SubHalf : MathRule
{
#if VELMOR_PIXEL_LANES
  static inline __m128i Apply8(__m128i colour, int32_t at, const Lanes& l)
  {
    return HalvedWithSubScreen<ColourSub8, ColourSubHalf8>(colour, at, l);
  }
#endif

  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    const uint32_t with_fixed = ColourSub(colour, g_Gfx.fixedColour);
    const uint32_t with_sub = ColourSubHalf(colour, SubScreenPixel(at));
    return kind ? static_cast<uint16_t>(kind == 1 ? with_fixed : with_sub) : colour;
  }
};

// Halving operations with the fixed colour only; a sub-screen partner
// leaves the colour as it is.
struct FixedAddHalf : MathRule
{
#if VELMOR_PIXEL_LANES
  static inline __m128i Apply8(__m128i colour, int32_t at, const Lanes& l)
  {
    return HalvedWithFixedOnly<ColourAddHalf8>(colour, at, l);
  }
#endif

  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    return g_Gfx.subDepth[at] == 1 ? static_cast<uint16_t>(ColourAddHalf(colour, g_Gfx.fixedColour)) : colour;
  }
};

struct FixedSubHalf : MathRule
{
#if VELMOR_PIXEL_LANES
  static inline __m128i Apply8(__m128i colour, int32_t at, const Lanes& l)
  {
    return HalvedWithFixedOnly<ColourSubHalf8>(colour, at, l);
  }
#endif

  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    return g_Gfx.subDepth[at] == 1 ? static_cast<uint16_t>(ColourSubHalf(colour, g_Gfx.fixedColour)) : colour;
  }
};

// The mosaic members' fixed-colour rule: the full operation unless the
// second engine is on with the fixed colour as the designated partner
// ($2130 bit 1 clear), where it is halved, or skipped for a black one.
inline bool MosaicFixedInFull()
{
  return !g_Settings.GFXengine2 || (IoRegisterImage()[REG_CGWSEL] & 0x02);
}

struct MosaicAddHalf
{
  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    if (!kind)
      return colour;
    if (kind >= 2)
      return static_cast<uint16_t>(ColourAddHalf(colour, SubScreenPixel(at)));
    if (MosaicFixedInFull())
      return static_cast<uint16_t>(ColourAdd(colour, g_Gfx.fixedColour));
    return g_Gfx.fixedColour ? static_cast<uint16_t>(ColourAddHalf(colour, g_Gfx.fixedColour)) : colour;
  }
};

struct MosaicSubHalf
{
  static inline uint16_t Apply(uint16_t colour, int32_t at)
  {
    const uint8_t kind = g_Gfx.subDepth[at];
    if (!kind)
      return colour;
    if (kind >= 2)
      return static_cast<uint16_t>(ColourSubHalf(colour, SubScreenPixel(at)));
    if (MosaicFixedInFull())
      return static_cast<uint16_t>(ColourSub(colour, g_Gfx.fixedColour));
    return g_Gfx.fixedColour ? static_cast<uint16_t>(ColourSubHalf(colour, g_Gfx.fixedColour)) : colour;
  }
};

} // namespace colourmath
