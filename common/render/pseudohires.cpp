#include "common/render/pseudohires.h"

#include <cstdint>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/render/clipwin.h"
#include "common/render/colourops.h"
#include "common/render/compose.h"
#include "common/render/gfx.h"
#include "common/render/pass.h"
#include "common/render/sprites.h"
#include "common/settings.h"

LayerMathRecord g_LayerMath;

namespace
{

// The sub screen as a picture of its own, 256 pixels a line from `column`
// on, for the even columns of pseudo-hi-res: its layers over its back-drop,
// the fixed colour.
void DrawSubScreenPicture(const PassRows& rows, uint32_t column)
{
  const uint8_t* ramp = BrightnessRamp();
  const uint16_t fixed = static_cast<uint16_t>(packPixel(
      ramp[g_Ppu.FixedColourRed & 31], ramp[g_Ppu.FixedColourGreen & 31], ramp[g_Ppu.FixedColourBlue & 31]));
  const size_t pixel_bytes = Sixteen() ? 2 : 1;
  for (uint32_t row = rows.first; row <= rows.last; row++)
  {
    uint8_t* line = g_Gfx.subScreen + static_cast<size_t>(row) * g_Gfx.rowPitchCopy + column * pixel_bytes;
    if (Sixteen())
      Fill16(reinterpret_cast<uint16_t*>(line), 256, fixed);
    else
      std::memset(line, 0, 256);
    std::memset(DepthRow(g_Gfx.subDepth, row) + column, 0, 256);
  }
  // The composer draws the sub screen as a colour-math partner only: the
  // pass's copy of $2130 is set for that while it runs, and the sub screen's
  // layers show through their own windows, wherever colour math applies or
  // not.
  const uint8_t control = g_Gfx.colourMathControl;
  const ClipWindowSet kept = g_PpuInt.subClipSet;
  BuildSubScreenPictureClipRanges(&g_PpuInt.subClipSet);
  g_Gfx.colourMathControl = 0x02;
  g_Gfx.drawDepth = g_Gfx.subDepth + column;
  ComposeScreenLayers(g_Gfx.subScreen + column * pixel_bytes, true, true, 0);
  g_Gfx.colourMathControl = control;
  g_PpuInt.subClipSet = kept;
  g_Gfx.drawScreen = g_Gfx.mainScreen;
  g_Gfx.drawDepth = g_Gfx.mainDepth;
}

// Pseudo-hi-res with colour math.  On the console the even column of each
// pair, the sub-screen pixel, takes colour math too: against the main-screen
// pixel to its left as it was before colour math, with the operation, the
// halving and the colour-window rule of the pair's main pixel (the odd
// column).  The colour-math pass leaves, in the first 256 pixels of each
// row, the main pixels after colour math, their depths and the sub-screen
// depth bytes (each pixel's partner).  The other 256 pixels of the rows,
// unused until the lines are interleaved, take the main screen drawn
// without colour math, the sub screen as its own picture and the sprites'
// colour-math marks; the even columns are then written into the sub screen's
// first 256 pixels.
constexpr uint8_t MATH_NONE = 0, MATH_FULL = 1, MATH_HALVED = 2;

void DrawPseudoHiresColourMath(const PassRows& rows)
{
  constexpr uint32_t RIGHT = 256;
  const uint16_t backdrop = g_PpuInt.screenColours[0];

  // The main screen before colour math: back-drop, black outside the main
  // colour window, the layers without colour math.
  const ClipWindowSet& main_set = g_PpuInt.mainClipSet;
  const uint32_t main_count = main_set.spanCount[CLIP_SLOT_COLOUR];
  for (uint32_t row = rows.first; row <= rows.last; row++)
  {
    uint16_t* pixels = ScreenRow16(g_Gfx.mainScreen, row) + RIGHT;
    std::memset(DepthRow(g_Gfx.mainDepth, row) + RIGHT, 0, 256);
    if (main_count == 0)
    {
      Fill16(pixels, 256, backdrop);
      continue;
    }
    Fill16(pixels, 256, 0);
    for (uint32_t i = 0; i < main_count; i++)
    {
      const uint32_t left = main_set.spanLeft[i][CLIP_SLOT_COLOUR];
      uint32_t right = main_set.spanRight[i][CLIP_SLOT_COLOUR];
      if (right > 256)
        right = 256;
      if (left < right)
        Fill16(pixels + left, right - left, backdrop);
    }
  }
  g_Gfx.drawDepth = g_Gfx.mainDepth + RIGHT;
  ComposeScreenLayers(g_Gfx.mainScreen + 2 * RIGHT, false, true, 0);

  DrawSubScreenPicture(rows, RIGHT);

  // Which main pixels are sprites, and which of those take colour math.
  const bool sprites = ((g_Gfx.mainLayers >> 4) & 1) && !LayerSwitchedOff(4);
  if (sprites)
  {
    for (uint32_t row = rows.first; row <= rows.last; row++)
      std::memset(DepthRow(g_Gfx.subDepth, row) + RIGHT, 0, 256);
    g_Gfx.drawScreen = g_Gfx.subScreen;
    g_Gfx.drawDepth = g_Gfx.subDepth + RIGHT;
    g_Gfx.currentClipSet = &g_PpuInt.mainClipSet;
    MarkSpriteColourMath();
    g_Gfx.drawScreen = g_Gfx.mainScreen;
    g_Gfx.drawDepth = g_Gfx.mainDepth;
  }

  const uint8_t select = g_Gfx.colourMathSelect;
  const bool subtract = (select & 0x80) != 0;
  const bool half = (select & 0x40) != 0;
  const bool sub_partner = (g_Gfx.colourMathControl & 0x02) != 0;
  const bool full_with_fixed = !g_Settings.GFXengine2 || (IoRegisterImage()[REG_CGWSEL] & 0x02);
  const uint16_t fixed = static_cast<uint16_t>(g_Gfx.fixedColour);
  for (uint32_t row = rows.first; row <= rows.last; row++)
  {
    const uint16_t* before = ScreenRow16(g_Gfx.mainScreen, row) + RIGHT;
    uint16_t* even = ScreenRow16(g_Gfx.subScreen, row);
    const uint16_t* sub = even + RIGHT;
    const uint8_t* partners = DepthRow(g_Gfx.subDepth, row);
    const uint8_t* marks = sprites ? partners + RIGHT : nullptr;
    const uint8_t* depths = DepthRow(g_Gfx.mainDepth, row);
    // What each even column takes: MATH_NONE, MATH_FULL or MATH_HALVED.
    uint8_t modes[256];
    for (uint32_t x = 0; x < 256; x++)
    {
      const uint8_t kind = partners[x];
      const uint8_t depth = depths[x];
      bool math;
      if (kind == 0)
        math = false;
      else if (depth == 0)
        math = (select & 0x20) != 0;
      else if (marks && marks[x] && (marks[x] & 0xFE) + MAIN_SCREEN_DEPTH_BASE == depth)
        math = (marks[x] & 1) != 0;
      else
        math = g_LayerMath.atDepth[depth] != 0;
      // Halved as the main pixel is: not against the fixed colour where it
      // stands in for the sub screen; the back-drop's own rule with a fixed
      // colour partner.
      uint8_t mode = !math ? MATH_NONE : half && (!sub_partner || kind >= 2) ? MATH_HALVED : MATH_FULL;
      if (math && half && !sub_partner && depth == 0)
        mode = full_with_fixed ? MATH_FULL : fixed ? MATH_HALVED : MATH_NONE;
      modes[x] = mode;
    }
    // The partner: the main pixel to the left before colour math (the
    // back-drop left of the first column), or the fixed colour.
    uint32_t x = 0;
#if VELMOR_PIXEL_LANES
    const LaneMasks& m = CurrentLaneMasks();
    const __m128i none = _mm_set1_epi16(MATH_NONE);
    const __m128i halved = _mm_set1_epi16(MATH_HALVED);
    const __m128i fixed_lanes = _mm_set1_epi16(static_cast<short>(fixed));
    for (; x < 256; x += 8)
    {
      const __m128i sub_lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + x));
      uint64_t mode_bytes;
      std::memcpy(&mode_bytes, modes + x, 8);
      if (mode_bytes == 0)
      {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(even + x), sub_lanes);
        continue;
      }
      __m128i partner = fixed_lanes;
      if (sub_partner && x)
        partner = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + x - 1));
      else if (sub_partner)
        partner = _mm_insert_epi16(
            _mm_slli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(before)), 2), backdrop, 0);
      const __m128i full = subtract ? ColourSub8(sub_lanes, partner, m) : ColourAdd8(sub_lanes, partner, m);
      const __m128i halves =
          subtract ? ColourSubHalf8(sub_lanes, partner, m) : ColourAddHalf8(sub_lanes, partner, m);
      const __m128i mode = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(modes + x)),
                                             _mm_setzero_si128());
      __m128i result = SelectLanes(_mm_cmpeq_epi16(mode, halved), halves, full);
      result = SelectLanes(_mm_cmpeq_epi16(mode, none), sub_lanes, result);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(even + x), result);
    }
#endif
    const SpreadLayout& l = CurrentSpreadLayout();
    for (; x < 256; x++)
    {
      if (modes[x] == MATH_NONE)
      {
        even[x] = sub[x];
        continue;
      }
      const uint16_t partner = sub_partner ? (x ? before[x - 1] : backdrop) : fixed;
      uint32_t result;
      if (subtract)
        result = modes[x] == MATH_HALVED ? ColourSubHalf(sub[x], partner, l) : ColourSub(sub[x], partner, l);
      else
        result = modes[x] == MATH_HALVED ? ColourAddHalf(sub[x], partner, l) : ColourAdd(sub[x], partner, l);
      even[x] = static_cast<uint16_t>(result);
    }
  }
}

} // namespace

void DrawSubScreenColumns(const PassRows& rows)
{
  if (!g_LayerMath.recording)
  {
    DrawSubScreenPicture(rows, 0);
    return;
  }
  g_LayerMath.recording = false;
  DrawPseudoHiresColourMath(rows);
}
