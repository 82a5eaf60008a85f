#include "common/render/mathpass.h"

#include <cstring>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/render/clipwin.h"
#include "common/render/colourops.h"
#include "common/render/compose.h"
#include "common/render/gfx.h"
#include "common/render/pass.h"
#include "common/render/pseudohires.h"
#include "common/settings.h"

namespace
{

// One row of each depth buffer: the main row cleared, the sub row set to
// `sub_value`, sixteen bytes a store.
void ClearDepthRowPair(uint8_t* main_row, uint8_t* sub_row, uint32_t width, uint8_t sub_value)
{
  uint32_t x = 0;
#if VELMOR_PIXEL_LANES
  const __m128i zero = _mm_setzero_si128();
  const __m128i sub = _mm_set1_epi8(static_cast<char>(sub_value));
  for (; x + 16 <= width; x += 16)
  {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(main_row + x), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sub_row + x), sub);
  }
#endif
  for (; x < width; x++)
  {
    main_row[x] = 0;
    sub_row[x] = sub_value;
  }
}

// The back-drop of the colour-math pass: what a pixel no main layer drew
// becomes, by its partner kind.  Kind 0 (no partner) always gives the
// back-drop colour; kind 1 (the fixed colour) gives one colour for the whole
// pass, or keeps the pixel; kinds 2 and up combine the back-drop with the
// sub-screen pixel through one of the rules below, chosen once per pass.
struct BackdropRule
{
  uint16_t backdrop;
  uint16_t withFixed;
  bool keepWithFixed;
  const SpreadLayout* layout; // of the current pixel format
};

namespace backdrop
{

// The back-drop not selected for colour math ($2131 bit 5 clear).
struct Plain
{
  static uint16_t Apply(uint16_t backdrop, uint16_t, uint16_t, const SpreadLayout&) { return backdrop; }
#if VELMOR_PIXEL_LANES
  static __m128i Apply8(__m128i backdrop, __m128i, __m128i, const LaneMasks&)
  {
    return backdrop;
  }
#endif
};

// An added black back-drop where the main screen has colour windows: the
// pixels keep what the pass put there before the layers (black, or the
// sub-screen pixel).
struct Keep
{
  static uint16_t Apply(uint16_t, uint16_t, uint16_t current, const SpreadLayout&) { return current; }
#if VELMOR_PIXEL_LANES
  static __m128i Apply8(__m128i, __m128i, __m128i current, const LaneMasks&)
  {
    return current;
  }
#endif
};

// An added black back-drop without main colour windows: the partner as it is.
struct Partner
{
  static uint16_t Apply(uint16_t, uint16_t sub, uint16_t, const SpreadLayout&) { return sub; }
#if VELMOR_PIXEL_LANES
  static __m128i Apply8(__m128i, __m128i sub, __m128i, const LaneMasks&)
  {
    return sub;
  }
#endif
};

template <uint32_t (*OP)(uint32_t, uint32_t, const SpreadLayout&)
#if VELMOR_PIXEL_LANES
              ,
          __m128i (*OP8)(__m128i, __m128i, const LaneMasks&)
#endif
          >
struct Combined
{
  static uint16_t Apply(uint16_t backdrop, uint16_t sub, uint16_t, const SpreadLayout& l)
  {
    return static_cast<uint16_t>(OP(backdrop, sub, l));
  }
#if VELMOR_PIXEL_LANES
  static __m128i Apply8(__m128i backdrop, __m128i sub, __m128i, const LaneMasks& m)
  {
    return OP8(backdrop, sub, m);
  }
#endif
};

#if VELMOR_PIXEL_LANES
using Add = Combined<ColourAdd, ColourAdd8>;
using AddHalf = Combined<ColourAddHalf, ColourAddHalf8>;
using Sub = Combined<ColourSub, ColourSub8>;
using SubHalf = Combined<ColourSubHalf, ColourSubHalf8>;
#else
using Add = Combined<ColourAdd>;
using AddHalf = Combined<ColourAddHalf>;
using Sub = Combined<ColourSub>;
using SubHalf = Combined<ColourSubHalf>;
#endif

template <typename Rule>
inline uint16_t BackdropPixel(const BackdropRule& rule, uint8_t kind, uint16_t sub, uint16_t current,
                              const SpreadLayout& l)
{
  if (kind == 0)
    return rule.backdrop;
  if (kind == 1)
    return rule.keepWithFixed ? current : rule.withFixed;
  return Rule::Apply(rule.backdrop, sub, current, l);
}

#if VELMOR_PIXEL_LANES
// Eight pixels from x on, of which those whose main depth byte is 0 are
// drawn (`open`: all ones in those lanes).
template <typename Rule>
inline void DrawBackdropLanes(uint16_t* pixels, const uint16_t* sub, const uint8_t* kinds, __m128i open,
                              const BackdropRule& rule, const LaneMasks& m)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i backdrop = _mm_set1_epi16(static_cast<short>(rule.backdrop));
  const __m128i kind = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kinds)), zero);
  const __m128i current = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  __m128i result = Rule::Apply8(backdrop, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub)), current, m);
  const __m128i with_fixed =
      rule.keepWithFixed ? current : _mm_set1_epi16(static_cast<short>(rule.withFixed));
  result = SelectLanes(_mm_cmpeq_epi16(kind, _mm_set1_epi16(1)), with_fixed, result);
  result = SelectLanes(_mm_cmpeq_epi16(kind, zero), backdrop, result);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), SelectLanes(open, result, current));
}
#endif

// One span [left, right) of one row.  Runs of pixels a main layer covers
// are passed over sixteen depth bytes at a time.
template <typename Rule>
void DrawBackdropSpan(uint16_t* pixels, const uint8_t* depth, uint32_t left, uint32_t right,
                      const BackdropRule& rule)
{
  const uint16_t* const sub = pixels + g_Gfx.subScreenOffset;
  const uint8_t* const kinds = depth + g_Gfx.subDepthOffset;
  uint32_t x = left;
#if VELMOR_PIXEL_LANES
  const LaneMasks& masks = CurrentLaneMasks();
  const __m128i zero = _mm_setzero_si128();
  for (; x + 16 <= right; x += 16)
  {
    const __m128i open = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(depth + x)), zero);
    const int bits = _mm_movemask_epi8(open);
    if (bits == 0)
      continue;
    if (bits & 0x00FF)
      DrawBackdropLanes<Rule>(pixels + x, sub + x, kinds + x, _mm_unpacklo_epi8(open, open), rule, masks);
    if (bits & 0xFF00)
      DrawBackdropLanes<Rule>(pixels + x + 8, sub + x + 8, kinds + x + 8, _mm_unpackhi_epi8(open, open), rule,
                              masks);
  }
#endif
  for (; x < right; x++)
  {
    if (depth[x] == 0)
      pixels[x] = BackdropPixel<Rule>(rule, kinds[x], sub[x], pixels[x], *rule.layout);
  }
}

template <typename Rule> void DrawBackdropRows(const PassRows& rows, const BackdropRule& rule)
{
  const ClipWindowSet& main_set = g_PpuInt.mainClipSet;
  const uint32_t main_count = main_set.spanCount[CLIP_SLOT_COLOUR];
  const uint32_t spans = main_count ? main_count : 1;
  const uint32_t w = rows.widthFactor;
  for (uint32_t row = rows.first; row <= rows.last; row++)
  {
    uint16_t* pixels = ScreenRow16(g_Gfx.mainScreen, row);
    const uint8_t* depth = DepthRow(g_Gfx.mainDepth, row);
    for (uint32_t i = 0; i < spans; i++)
    {
      const uint32_t left = main_count ? w * main_set.spanLeft[i][CLIP_SLOT_COLOUR] : 0;
      uint32_t right = main_count ? w * main_set.spanRight[i][CLIP_SLOT_COLOUR] : w * 256;
      if (right > g_PpuInt.renderedWidth)
        right = g_PpuInt.renderedWidth;
      if (left < right)
        DrawBackdropSpan<Rule>(pixels, depth, left, right, rule);
    }
  }
}

} // namespace backdrop

// Back-drop of the colour-math pass where no main layer was drawn, combined
// with the pixel's partner by the selected operation.
void DrawColourMathBackdrop(const PassRows& rows)
{
  const uint16_t backdrop = g_PpuInt.screenColours[0];
  const uint8_t select = g_Gfx.colourMathSelect;
  const bool subtract = (select & 0x80) != 0;
  const bool half = (select & 0x40) != 0;
  // The second engine halves with a fixed colour that is the designated
  // partner ($2130 bit 1 clear), and leaves the back-drop alone with a
  // black one.
  const bool full_with_fixed = !g_Settings.GFXengine2 || (IoRegisterImage()[REG_CGWSEL] & 0x02);
  const uint32_t fixed = g_Gfx.fixedColour;
  const SpreadLayout& l = CurrentSpreadLayout();
  BackdropRule rule{backdrop, backdrop, false, &l};
  if (!(select & 0x20))
  {
    backdrop::DrawBackdropRows<backdrop::Plain>(rows, rule);
    return;
  }
  if (!subtract && !half)
  {
    if (backdrop == 0)
    {
      if (g_PpuInt.mainClipSet.spanCount[CLIP_SLOT_COLOUR] != 0)
      {
        backdrop::DrawBackdropRows<backdrop::Keep>(rows, BackdropRule{backdrop, 0, true, &l});
        return;
      }
      backdrop::DrawBackdropRows<backdrop::Partner>(
          rows, BackdropRule{backdrop, static_cast<uint16_t>(fixed), false, &l});
      return;
    }
    rule.withFixed = static_cast<uint16_t>(ColourAdd(backdrop, fixed, l));
    backdrop::DrawBackdropRows<backdrop::Add>(rows, rule);
  }
  else if (!subtract)
  {
    if (full_with_fixed)
      rule.withFixed = static_cast<uint16_t>(ColourAdd(backdrop, fixed, l));
    else if (fixed)
      rule.withFixed = static_cast<uint16_t>(ColourAddHalf(backdrop, fixed, l));
    backdrop::DrawBackdropRows<backdrop::AddHalf>(rows, rule);
  }
  else if (!half)
  {
    rule.withFixed = static_cast<uint16_t>(ColourSub(backdrop, fixed, l));
    backdrop::DrawBackdropRows<backdrop::Sub>(rows, rule);
  }
  else
  {
    if (full_with_fixed)
      rule.withFixed = static_cast<uint16_t>(ColourSub(backdrop, fixed, l));
    else if (fixed)
      rule.withFixed = static_cast<uint16_t>(ColourSubHalf(backdrop, fixed, l));
    backdrop::DrawBackdropRows<backdrop::SubHalf>(rows, rule);
  }
}

} // namespace

void DrawColourMathPass(const PassRows& rows)
{
  // Pseudo-hi-res at its size also needs to know which main pixels took
  // colour math (DrawSubScreenColumns).
  g_LayerMath.recording = PseudoHiresAtSize();
  if (g_LayerMath.recording)
    std::memset(g_LayerMath.atDepth, 0, sizeof(g_LayerMath.atDepth));
  const uint8_t* ramp = BrightnessRamp();
  g_Gfx.fixedColour = packPixel(ramp[g_Ppu.FixedColourRed & 31], ramp[g_Ppu.FixedColourGreen & 31],
                                ramp[g_Ppu.FixedColourBlue & 31]);
  if (g_Settings.GFXengine2 && g_Gfx.fixedColour == 0 && !(g_Gfx.colourMathControl & 0x02))
    g_Gfx.fixedColour = packPixel(ramp[0], ramp[0], ramp[1]);

  const ClipWindowSet& sub_set = g_PpuInt.subClipSet;
  const uint32_t main_count = g_PpuInt.mainClipSet.spanCount[CLIP_SLOT_COLOUR];
  const uint32_t sub_count = sub_set.spanCount[CLIP_SLOT_COLOUR];
  const uint32_t w = rows.widthFactor;
  const uint32_t width = g_PpuInt.renderedWidth;
  const uint16_t black = static_cast<uint16_t>(packPixel(0, 0, 0));

  // The partner kinds of the band: 1 (the fixed colour) where colour math
  // applies, 0 elsewhere; the sub-screen layers raise them to their depths.
  // The sub-screen pixels are read only where a layer drew, so they are not
  // filled here.
  for (uint32_t row = rows.first; row <= rows.last; row++)
  {
    uint8_t* sub_depth = DepthRow(g_Gfx.subDepth, row);
    ClearDepthRowPair(DepthRow(g_Gfx.mainDepth, row), sub_depth, width, sub_count == 0 ? 1 : 0);
    for (uint32_t i = 0; i < sub_count; i++)
    {
      const uint32_t left = w * sub_set.spanLeft[i][CLIP_SLOT_COLOUR];
      uint32_t right = w * sub_set.spanRight[i][CLIP_SLOT_COLOUR];
      if (right > width)
        right = width;
      if (left < right)
        std::memset(sub_depth + left, 1, right - left);
    }
  }

  if ((g_Gfx.colourMathControl & 0x30) != 0x30 && (g_Gfx.colourMathControl & 0x02) &&
      (g_Gfx.subLayers & 0x1F))
  {
    g_Gfx.drawDepth = g_Gfx.subDepth;
    ComposeScreenLayers(g_Gfx.subScreen, true, true, 0);
  }

  if (main_count)
  {
    for (uint32_t row = rows.first; row <= rows.last; row++)
    {
      uint16_t* main_pixels = ScreenRow16(g_Gfx.mainScreen, row);
      const uint16_t* sub_pixels = ScreenRow16(g_Gfx.subScreen, row);
      const uint8_t* sub_depth = DepthRow(g_Gfx.subDepth, row);
      for (uint32_t x = 0; x < width; x++)
        main_pixels[x] = sub_depth[x] < 2 ? black : sub_pixels[x];
    }
  }

  g_Gfx.drawDepth = g_Gfx.mainDepth;
  ComposeScreenLayers(g_Gfx.mainScreen, false, false, MAIN_SCREEN_DEPTH_BASE);
  DrawColourMathBackdrop(rows);
}
