// One rendering pass: the lines latched since the last pass, drawn with the
// registers in force now.  Priorities are settled by the depth buffers: each
// layer draws a pixel only where the depth byte is below its own depth.
#include <cstring>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/render/bglayers.h"
#include "common/render/clipwin.h"
#include "common/render/colourops.h"
#include "common/render/gfx.h"
#include "common/render/mode7.h"
#include "common/render/sprites.h"
#include "common/render/tilerast.h"
#include "common/settings.h"

namespace
{

// Surface rows a pass may touch: the front end's buffers hold 478 rows, and
// a pass never reads past the last sprite line list.
constexpr uint32_t LAST_SURFACE_ROW = SCREEN_BUFFER_ROWS - 1;
constexpr uint32_t LAST_PASS_LINE = SPRITE_LIST_LINES - 1;

// Full brightness, for a pass drawn before the PPU port built its ramp.
constexpr uint8_t IDENTITY_RAMP[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

struct LayerDepths
{
  uint8_t low;
  uint8_t high;
};

// Depths of BG1-BG4 by BG mode (low / high priority); {0, 0}: not drawn.
// BG3 of modes 0 and 1 takes high depth 17 with $2105 bit 3 (below).
// clang-format off
constexpr LayerDepths BG_DEPTHS[7][4] = {
  //  BG1       BG2      BG3     BG4
  {{10, 14}, {9, 13}, {3, 6}, {2, 5}}, // 0
  {{10, 14}, {9, 13}, {3, 6}, {0, 0}}, // 1
  {{5, 13},  {2, 9},  {0, 0}, {0, 0}}, // 2
  {{5, 13},  {2, 9},  {0, 0}, {0, 0}}, // 3
  {{5, 13},  {2, 9},  {0, 0}, {0, 0}}, // 4
  {{5, 13},  {2, 9},  {0, 0}, {0, 0}}, // 5
  {{5, 13},  {0, 0},  {0, 0}, {0, 0}}, // 6
};
// clang-format on

// Pseudo-hi-res with colour math: per depth of the colour-math pass's main
// screen, whether the background layer drawn at that depth takes colour math
// ($2131).  Filled by ComposeScreenLayers only while `record_layer_math` is
// set (from the colour-math drawing of a pseudo-hi-res pass until its even
// columns are drawn), so that other passes pay nothing for it.
bool record_layer_math = false;
uint8_t layer_math_at_depth[256];

struct PassRows
{
  uint32_t first;       // R0
  uint32_t last;        // R1
  uint32_t widthFactor; // W: 2 when the clip edges of a 512-pixel mode are doubled
};

bool Sixteen()
{
  return g_Settings.RenderSixteenBit != 0;
}

bool ModeIsHires()
{
  return g_Ppu.BgMode == 5 || g_Ppu.BgMode == 6;
}

// Pseudo-hi-res ($2133 bit 3) outside modes 5 and 6, drawn at its size when
// hi-res drawing is on: the console shows 512 pixels a line, the sub screen
// in the even columns and the main screen in the odd ones.
bool PseudoHiresAtSize()
{
  return g_Settings.HiResInEffect && !ModeIsHires() && (IoRegisterImage()[REG_SETINI] & 0x08);
}

const uint8_t* BrightnessRamp()
{
  return g_PpuInt.brightnessRamp ? g_PpuInt.brightnessRamp : IDENTITY_RAMP;
}

uint16_t* ScreenRow16(uint8_t* screen, uint32_t row)
{
  return reinterpret_cast<uint16_t*>(screen + static_cast<size_t>(row) * g_Gfx.rowPitchCopy);
}

uint8_t* DepthRow(uint8_t* depth, uint32_t row)
{
  return depth + static_cast<size_t>(row) * g_Gfx.depthPitch;
}

void Fill16(uint16_t* pixels, uint32_t count, uint16_t colour)
{
  for (uint32_t i = 0; i < count; i++)
    pixels[i] = colour;
}

void FillRows(const PassRows& rows, uint16_t colour)
{
  const uint32_t width = g_PpuInt.renderedWidth;
  for (uint32_t row = rows.first; row <= rows.last; row++)
  {
    if (Sixteen())
      Fill16(ScreenRow16(g_Gfx.mainScreen, row), width, colour);
    else
      std::memset(g_Gfx.mainScreen + static_cast<size_t>(row) * g_Gfx.rowPitchCopy, colour & 0xFF, width);
  }
}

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

void ClearDepthRows(uint8_t* depth, const PassRows& rows, uint8_t value)
{
  for (uint32_t row = rows.first; row <= rows.last; row++)
    std::memset(DepthRow(depth, row), value, g_PpuInt.renderedWidth);
}

// Widens one line from 256 to 512 pixels in place, each pixel written twice,
// working from the right end.
void WidenLine(uint8_t* line)
{
  if (Sixteen())
  {
    uint16_t* pixels = reinterpret_cast<uint16_t*>(line);
    for (int x = 255; x >= 0; x--)
      pixels[2 * x] = pixels[2 * x + 1] = pixels[x];
  }
  else
  {
    for (int x = 255; x >= 0; x--)
      line[2 * x] = line[2 * x + 1] = line[x];
  }
}

// Widens one line of a pseudo-hi-res frame from 256 to 512 pixels in place:
// the sub-screen line's pixel x goes to column 2x, the main line's to 2x + 1.
void InterleaveLine(uint8_t* line, const uint8_t* sub_line)
{
  if (Sixteen())
  {
    uint16_t* pixels = reinterpret_cast<uint16_t*>(line);
    const uint16_t* sub = reinterpret_cast<const uint16_t*>(sub_line);
    for (int x = 255; x >= 0; x--)
    {
      const uint16_t main = pixels[x];
      pixels[2 * x] = sub[x];
      pixels[2 * x + 1] = main;
    }
  }
  else
  {
    for (int x = 255; x >= 0; x--)
    {
      const uint8_t main = line[x];
      line[2 * x] = sub_line[x];
      line[2 * x + 1] = main;
    }
  }
}

void CopySurfaceRow(uint32_t from, uint32_t to)
{
  if (from == to || to > LAST_SURFACE_ROW)
    return;
  const size_t bytes = Sixteen() ? 1024 : 512;
  std::memmove(g_Gfx.mainScreen + static_cast<size_t>(to) * g_Gfx.rowPitch,
               g_Gfx.mainScreen + static_cast<size_t>(from) * g_Gfx.rowPitch,
               bytes < g_Gfx.rowPitch ? bytes : g_Gfx.rowPitch);
}

void PointAtPlainRasterisers16()
{
  TileRasteriserPointers.tile = RasteriseTile16;
  TileRasteriserPointers.tilePart = RasteriseTilePart16;
  TileRasteriserPointers.mosaicBlock = RasteriseMosaicBlock16;
}

// The sprite drawer of a 512-pixel mode leaves the double-width members in
// tile and tilePart; a later pass whose sprites are off would draw its
// backgrounds through them.
void PointAtPlainRasterisers8()
{
  TileRasteriserPointers.tile = RasteriseTile8;
  TileRasteriserPointers.tilePart = RasteriseTilePart8;
  TileRasteriserPointers.mosaicBlock = RasteriseMosaicBlock8;
}

uint8_t Bg3HighDepth(uint8_t mode, bool title_exception)
{
  const bool bit3 = (IoRegisterImage()[REG_BGMODE] & 0x08) != 0;
  if (mode == 1 && bit3)
    return 17;
  if (mode == 0 && bit3 && !title_exception)
    return 17;
  return 6;
}

Mode7Drawer ChooseMode7Drawer(bool math)
{
  if (!Sixteen())
    return RenderMode7Layer8;
  const bool smooth = g_Settings.Mode7Interpolate != 0;
  if (!math)
    return smooth ? RenderMode7LayerSmoothed16 : RenderMode7Layer16;
  const bool subtract = (g_Gfx.colourMathSelect & 0x80) != 0;
  const bool half = (g_Gfx.colourMathSelect & 0x40) != 0;
  if (subtract)
  {
    if (half)
      return smooth ? RenderMode7LayerSmoothed16SubHalf : RenderMode7Layer16SubHalf;
    return smooth ? RenderMode7LayerSmoothed16Sub : RenderMode7Layer16Sub;
  }
  if (half)
    return smooth ? RenderMode7LayerSmoothed16AddHalf : RenderMode7Layer16AddHalf;
  return smooth ? RenderMode7LayerSmoothed16Add : RenderMode7Layer16Add;
}

bool LayerSwitchedOff(int layer)
{
  return (g_Ppu.LayerOffMask >> layer) & 1;
}

// Single pass (no colour math): main-screen layers, and with colour math
// selected also the sub-screen ones, all drawn into the main screen.
void DrawSinglePass(const PassRows& rows)
{
  ClearDepthRows(g_Gfx.mainDepth, rows, 0);
  g_Gfx.drawScreen = g_Gfx.mainScreen;
  g_Gfx.drawDepth = g_Gfx.mainDepth;
  g_Gfx.currentClipSet = &g_PpuInt.mainClipSet;
  const bool sub_too = (g_Gfx.colourMathSelect & 0x3F) != 0;
  auto drawn = [&](int layer)
  {
    const bool on_main = ((g_Gfx.mainLayers >> layer) & 1) && !LayerSwitchedOff(layer);
    const bool on_sub = ((g_Gfx.subLayers >> layer) & 1) && sub_too;
    return on_main || on_sub;
  };
  auto pick_clip = [&](int layer) {
    g_Gfx.currentClipSet = ((g_Gfx.mainLayers >> layer) & 1) ? &g_PpuInt.mainClipSet : &g_PpuInt.subClipSet;
  };
  if (drawn(4))
  {
    pick_clip(4);
    RenderSpriteLayer(false, 0);
  }
  const uint8_t mode = g_Ppu.BgMode & 7;
  if (mode == 7)
  {
    // With EXTBG the plane is also BG2, drawn when BG2 is.
    const bool extbg = (IoRegisterImage()[REG_SETINI] & 0x40) != 0;
    if (!drawn(0) && !(extbg && drawn(1)))
      return;
    pick_clip(0);
    g_Gfx.mode7IndexMask = extbg ? 0x7F : 0xFF;
    g_Gfx.mode7PriorityBit = extbg ? 0x80 : 0;
    Mode7Depths[0] = Mode7Depths[1] = extbg ? 2 : 5;
    ChooseMode7Drawer(false)(g_Gfx.mainScreen, extbg ? 1 : 0);
    return;
  }
  for (int layer = 0; layer < 4; layer++)
  {
    LayerDepths depths = BG_DEPTHS[mode][layer];
    if (!depths.low || !drawn(layer))
      continue;
    if (layer == 2 && mode <= 1)
      depths.high = Bg3HighDepth(mode, false);
    pick_clip(layer);
    RenderBackgroundLayer(mode, static_cast<uint8_t>(layer), depths.low, depths.high);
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

void DrawColourMathPass(const PassRows& rows)
{
  // Pseudo-hi-res at its size also needs to know which main pixels took
  // colour math (DrawSubScreenColumns).
  record_layer_math = PseudoHiresAtSize();
  if (record_layer_math)
    std::memset(layer_math_at_depth, 0, sizeof(layer_math_at_depth));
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
        math = layer_math_at_depth[depth] != 0;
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

// The even columns of a pseudo-hi-res pass drawn at its size: the sub
// screen, through colour math where the pass's colour-math drawing recorded
// what it needs.
void DrawSubScreenColumns(const PassRows& rows)
{
  if (!record_layer_math)
  {
    DrawSubScreenPicture(rows, 0);
    return;
  }
  record_layer_math = false;
  DrawPseudoHiresColourMath(rows);
}

// Hi-res geometry of the pass: 512-pixel lines, and interlace switched on
// within the frame.  Returns the horizontal factor of the clip edges.
void ApplyHiresGeometry(PassRows& rows)
{
  if (!g_Settings.HiResInEffect)
    return;
  if (ModeIsHires())
  {
    g_PpuInt.renderedWidth = 512;
    rows.widthFactor = 2;
  }
  else if (PseudoHiresAtSize())
  {
    // The layers are drawn 256 wide and the lines interleaved afterwards.
    g_PpuInt.renderedWidth = 512;
  }
  else if (!g_PpuInt.interlaceLatch && !g_PpuInt.interlaceActive)
  {
    return;
  }
  if (g_PpuInt.interlaceActive)
  {
    g_PpuInt.renderedWidth = 512;
    const uint32_t height = g_Ppu.ScreenHeight;
    switch (TitleInterlaceLineMode)
    {
      case 1:
        g_Gfx.lastLine = g_PpuInt.currentLine < height - 1 ? g_PpuInt.currentLine : height - 1;
        rows.first = 2 * g_Gfx.firstLine;
        rows.last = 2 * g_Gfx.lastLine + 3;
        break;
      case 2:
        g_Gfx.lastLine = g_PpuInt.currentLine < height ? g_PpuInt.currentLine : height;
        rows.first = 2 * g_Gfx.firstLine + 1;
        rows.last = 2 * g_Gfx.lastLine + 3;
        break;
      default:
        rows.first = 2 * g_Gfx.firstLine;
        rows.last = 2 * g_Gfx.lastLine + 1;
        break;
    }
  }
  if (!g_PpuInt.doubleWidthActive)
  {
    for (uint32_t y = 0; y < g_Gfx.firstLine; y++)
      WidenLine(g_Gfx.mainScreen + static_cast<size_t>(y) * g_Gfx.linePitch);
    g_PpuInt.doubleWidthActive = true;
  }
  if (g_PpuInt.interlaceLatch && !g_PpuInt.interlaceActive)
  {
    rows.first = 2 * g_Gfx.firstLine;
    rows.last = 2 * g_Gfx.lastLine + 1;
    g_PpuInt.renderedHeight = 2u * g_Ppu.ScreenHeight;
    g_PpuInt.interlaceActive = true;
    g_Gfx.rowPitchCopy = g_Gfx.rowPitch;
    g_Gfx.linePitch = 2 * g_Gfx.rowPitch;
    g_Gfx.twoRowPixels = g_Gfx.linePixels = Sixteen() ? g_Gfx.rowPitch : 2 * g_Gfx.rowPitch;
    for (int32_t y = static_cast<int32_t>(g_Gfx.firstLine) - 1; y >= 0; y--)
    {
      CopySurfaceRow(static_cast<uint32_t>(y), 2 * static_cast<uint32_t>(y));
      CopySurfaceRow(static_cast<uint32_t>(y), 2 * static_cast<uint32_t>(y) + 1);
    }
  }
}

} // namespace

void ComposeScreenLayers(uint8_t* screen, bool sub_screen, bool plain, uint8_t depth_base)
{
  g_Gfx.drawScreen = screen;
  g_Gfx.currentClipSet = sub_screen ? &g_PpuInt.subClipSet : &g_PpuInt.mainClipSet;
  const uint8_t control = g_Gfx.colourMathControl;
  auto enabled = [&](int layer)
  {
    if (LayerSwitchedOff(layer))
      return false;
    if (!sub_screen)
      return ((g_Gfx.mainLayers >> layer) & 1) != 0;
    return (control & 0x30) != 0x30 && (control & 0x02) && ((g_Gfx.subLayers >> layer) & 1);
  };
  auto takes_math = [&](int layer)
  { return !sub_screen && !plain && ((g_Gfx.colourMathSelect >> layer) & 1); };

  if (enabled(4))
  {
    SelectColourMathRasterisers(takes_math(4));
    RenderSpriteLayer(!sub_screen && !plain, depth_base);
  }
  const uint8_t mode = g_Ppu.BgMode & 7;
  if (mode == 7)
  {
    const bool extbg = (IoRegisterImage()[REG_SETINI] & 0x40) != 0;
    if (!enabled(0) && !(extbg && enabled(1)))
      return;
    if (extbg)
    {
      g_Gfx.mode7IndexMask = 0x7F;
      g_Gfx.mode7PriorityBit = 0x80;
      Mode7Depths[0] = static_cast<uint8_t>(depth_base + (g_Settings.GFXengine2 ? 4 : 5));
      Mode7Depths[1] = static_cast<uint8_t>(depth_base + 9);
    }
    else
    {
      g_Gfx.mode7IndexMask = 0xFF;
      g_Gfx.mode7PriorityBit = 0;
      Mode7Depths[0] = Mode7Depths[1] = static_cast<uint8_t>(depth_base + 5);
    }
    if (g_Settings.Mode7Interpolate)
    {
      g_Gfx.depthTest = Mode7Depths[0];
      g_Gfx.depthWrite = Mode7Depths[1];
    }
    if (record_layer_math && !sub_screen && !plain)
      layer_math_at_depth[Mode7Depths[0]] = layer_math_at_depth[Mode7Depths[1]] = takes_math(0);
    ChooseMode7Drawer(takes_math(0))(screen, extbg ? 1 : 0);
    return;
  }
  for (int layer = 0; layer < 4; layer++)
  {
    LayerDepths depths = BG_DEPTHS[mode][layer];
    if (!depths.low || !enabled(layer))
      continue;
    if (layer == 2 && mode <= 1)
      depths.high = Bg3HighDepth(mode, g_TitleFlags.TitleBg3DepthFix != 0);
    SelectColourMathRasterisers(takes_math(layer));
    if (record_layer_math && !sub_screen && !plain)
      layer_math_at_depth[depth_base + depths.low] = layer_math_at_depth[depth_base + depths.high] =
          takes_math(layer);
    RenderBackgroundLayer(mode, static_cast<uint8_t>(layer), static_cast<uint8_t>(depth_base + depths.low),
                          static_cast<uint8_t>(depth_base + depths.high));
  }
}

void RenderPendingScanlines()
{
  const uint8_t* io = IoRegisterImage();
  g_Gfx.drawScreen = g_Gfx.mainScreen;
  g_Gfx.colourMathSelect = io[REG_CGADSUB];
  g_Gfx.mainLayers = io[REG_TM];
  g_Gfx.subLayers = io[REG_TS];
  g_Gfx.colourMathControl = io[REG_CGWSEL];
  g_Gfx.pseudoHiresBlend = (io[REG_SETINI] & 0x08) && (g_Gfx.mainLayers & 0x0F) != (g_Gfx.subLayers & 0x0F) &&
                           (g_Settings.GFXengine2 || (g_Gfx.colourMathSelect & 0x3F) == 0) &&
                           !PseudoHiresAtSize();

  if (g_PpuInt.spritesChanged)
    BuildSpriteLineLists();
  if (g_Ppu.WindowsChanged)
  {
    BuildLayerClipRanges();
    g_Ppu.WindowsChanged = 0;
  }

  if (g_PpuInt.currentLine <= g_PpuInt.previousLine)
  {
    g_PpuInt.previousLine = g_PpuInt.currentLine;
    return;
  }
  const uint32_t height = g_Ppu.ScreenHeight;
  g_Gfx.firstLine = g_PpuInt.previousLine;
  g_Gfx.lastLine = g_PpuInt.currentLine - 1;
  if (g_Gfx.lastLine > height - 1)
    g_Gfx.lastLine = height - 1;
  PassRows rows{g_Gfx.firstLine, g_Gfx.lastLine, 1};
  ApplyHiresGeometry(rows);
  // The per-title interlace line modes reach one line and up to three rows
  // further than the frame has; the sprite line lists end at line 238 and
  // the buffers at row 477.
  if (g_Gfx.lastLine > LAST_PASS_LINE)
    g_Gfx.lastLine = LAST_PASS_LINE;
  if (rows.last > LAST_SURFACE_ROW)
    rows.last = LAST_SURFACE_ROW;
  if (g_Gfx.firstLine > g_Gfx.lastLine || rows.first > rows.last)
  {
    g_PpuInt.previousLine = g_PpuInt.currentLine;
    return;
  }

  // $213E reads see the sprite flags of every line drawn so far.
  for (uint32_t y = g_Gfx.firstLine; y <= g_Gfx.lastLine; y++)
    g_Ppu.SpriteOverflowFlags |= g_Gfx.spriteLines[y].flags;

  const bool forced_blank = g_Ppu.ForcedBlank != 0;
  const uint16_t backdrop = forced_blank ? 0 : g_PpuInt.screenColours[0];
  if (!Sixteen())
  {
    FillRows(rows, 0);
    if (!forced_blank)
    {
      PointAtPlainRasterisers8();
      DrawSinglePass(rows);
    }
  }
  else if (!g_Settings.TransparencyInEffect)
  {
    if (!forced_blank)
      PointAtPlainRasterisers16();
    FillRows(rows, backdrop);
    if (!forced_blank)
      DrawSinglePass(rows);
  }
  else
  {
    if (g_Gfx.pseudoHiresBlend)
    {
      g_Gfx.colourMathSelect |= 0x5F;
      g_Gfx.colourMathControl |= 0x02;
    }
    const uint8_t area = g_Gfx.colourMathControl & 0x30;
    const bool math = !forced_blank && (g_Gfx.colourMathSelect & 0x3F) && area != 0x30 &&
                      (area != 0x10 || g_PpuInt.subClipSet.spanCount[CLIP_SLOT_COLOUR] != 0);
    if (math)
    {
      DrawColourMathPass(rows);
    }
    else
    {
      const ClipWindowSet& main_set = g_PpuInt.mainClipSet;
      const uint32_t count = main_set.spanCount[CLIP_SLOT_COLOUR];
      if (count == 0)
      {
        FillRows(rows, backdrop);
      }
      else
      {
        const uint32_t width = g_PpuInt.renderedWidth;
        for (uint32_t row = rows.first; row <= rows.last; row++)
        {
          uint16_t* pixels = ScreenRow16(g_Gfx.mainScreen, row);
          Fill16(pixels, width, 0);
          for (uint32_t i = 0; i < count; i++)
          {
            const uint32_t left = rows.widthFactor * main_set.spanLeft[i][CLIP_SLOT_COLOUR];
            uint32_t right = rows.widthFactor * main_set.spanRight[i][CLIP_SLOT_COLOUR];
            if (right > width)
              right = width;
            if (left < right)
              Fill16(pixels + left, right - left, backdrop);
          }
        }
      }
      if (!forced_blank)
      {
        ClearDepthRows(g_Gfx.mainDepth, rows, 0);
        g_Gfx.drawDepth = g_Gfx.mainDepth;
        ComposeScreenLayers(g_Gfx.mainScreen, false, true, 0);
      }
    }
  }

  if (g_Settings.HiResInEffect)
  {
    if (!ModeIsHires() && g_PpuInt.doubleWidthActive)
    {
      const bool interleave = PseudoHiresAtSize() && !forced_blank;
      if (interleave)
        DrawSubScreenColumns(rows);
      for (uint32_t row = rows.first; row <= rows.last; row++)
      {
        uint8_t* line = g_Gfx.mainScreen + static_cast<size_t>(row) * g_Gfx.rowPitchCopy;
        if (interleave)
          InterleaveLine(line, g_Gfx.subScreen + static_cast<size_t>(row) * g_Gfx.rowPitchCopy);
        else
          WidenLine(line);
      }
    }
    if (g_PpuInt.interlaceActive && (!ModeIsHires() || !g_PpuInt.interlaceLatch))
    {
      for (uint32_t y = g_Gfx.firstLine; y <= g_Gfx.lastLine; y++)
        CopySurfaceRow(2 * y, 2 * y + 1);
    }
  }
  g_PpuInt.previousLine = g_PpuInt.currentLine;
}
