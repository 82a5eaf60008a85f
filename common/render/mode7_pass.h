#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/clipwin.h"
#include "common/render/gfx.h"
#include "common/render/mode7.h"
#include "common/render/mode7_plane.h"
#include "common/render/pixform.h"
#include "common/render/tilerast_impl.h"

// One Mode 7 pass: the plane drawn through each line's matrix for the lines
// of the pass.  Only mode7.cpp, which instantiates the drawers, includes this
// header and mode7_filter.h (the members of the smoothed filters).
//
// Each span of a line walks its fixed-point plane positions in a tight loop
// of its own for the screen-over mode and the filter the line uses (chosen
// once per span, never per pixel) and leaves what each column shows in a
// line buffer; a second loop draws the buffer eight pixels at a time where
// SSE2 is there: the depth test, the depth write, the colour rule and the
// merge into the screen all work on the packed lanes, as the tile plotters
// do.  The fetch loop finishes before the drawing loop reads its buffer, so
// the wide loads never wait for the narrow stores that filled it.
//
// The eight-lane kernel reads a decoded copy of the plane, a byte a texel
// (mode7_plane.h), so that a texel costs one read.  On the 16-bit screen the
// buffer holds each texel's entry in the pass's texel table
// (BuildTexelEntries): colour and depth in one word, so that the drawing
// loop needs neither the texel nor the palette.  Where the plane does not
// repeat, the columns whose positions lie on it are worked out once per
// span (InsideColumns): the fetch loop runs over them alone, with no range
// test, and the columns beyond are left alone or take character 0's pixels.
// A filtered span fetches the colours of its four samples per column into
// sample buffers and filters eight columns at a time.
//
// The one-pixel kernel reads VRAM itself and follows the rules as they are
// written; a test holds the two kernels to the same pixels.

// The header's names are in an unnamed namespace, as they were when they
// lived in mode7.cpp: the members keep internal linkage, so the compiler
// inlines them into the eleven drawers as it did there.
namespace
{

// Screen-over modes of $211A bits 7-6 (the register port stores 01 as 0).
constexpr uint8_t OVER_WRAP = 0;
constexpr uint8_t OVER_CHARACTER_ZERO = 3;

// Per-column steps beyond this many 1/256 texels (nearly two texels a pixel)
// are smoothed by averaging four samples instead of the bilinear filter.
constexpr int32_t BILINEAR_STEP_LIMIT = 459;

// The Mode 7 layer is always 256 pixels wide.
constexpr int32_t LINE_COLUMNS = 256;
constexpr int32_t LANES = 8;

// How a span finds the texel of a position outside the plane: repeated
// plane, nothing, or character 0 aligned to the screen.
enum Outside
{
  OUTSIDE_WRAPS,
  OUTSIDE_TRANSPARENT,
  OUTSIDE_CHARACTER_ZERO
};

// The filter of a smoothed line: bilinear over the wrapped plane (flips
// exchange the weights), four samples of the wrapped plane, or bilinear
// inside a plane that does not repeat.
enum Filter
{
  FILTER_BILINEAR_WRAPPED,
  FILTER_AVERAGE,
  FILTER_BILINEAR_INSIDE
};

inline int32_t SignExtend13(uint32_t value)
{
  return static_cast<int32_t>((value & 0x1FFF) ^ 0x1000) - 0x1000;
}

// The 10-bit signed offset term of a difference of two 13-bit values.
inline int32_t ClipOffset(int32_t difference)
{
  return static_cast<int32_t>(difference & 0x3FF) - ((difference & 0x2000) ? 1024 : 0);
}

// Plane pixel (x, y), 0 <= x, y < 1024: the map's character (even byte
// 2 (128 (y / 8) + x / 8)) and its pixel (odd byte 2 (64 c + 8 (y % 8) +
// x % 8) + 1).
inline uint8_t PlaneTexel(const uint8_t* vram, uint32_t x, uint32_t y)
{
  const uint32_t character = vram[((y & ~7u) << 5) | ((x >> 3) << 1)];
  return vram[(character << 7) | ((y & 7) << 4) | ((x & 7) << 1) | 1];
}

inline uint8_t WrappedTexel(const uint8_t* vram, int32_t x, int32_t y)
{
  return PlaneTexel(vram, static_cast<uint32_t>(x) & 1023, static_cast<uint32_t>(y) & 1023);
}

inline bool InsidePlane(int32_t x, int32_t y)
{
  return ((x | y) & ~1023) == 0;
}

inline bool IsIdentity(const ScanlineMode7Line& line)
{
  return line.a == 256 && line.b == 0 && line.c == 0 && line.d == 256;
}

struct Mode7Line
{
  int32_t a, b, c, d;
  int32_t h, v;           // BG1 offsets, 13-bit signed
  int32_t startX, startY; // Xl and Yl, 8.8 fixed point
  int32_t centreX;
  int32_t screenLine; // y', flipped under vertical flip
  bool filtered;
};

// One span's walk over the plane: the fixed-point position of its first
// pixel and the step from one pixel to the next.
struct SpanWalk
{
  int32_t px, py;
  int32_t sx, sy;
};

template <typename Pixel, typename Op, bool SMOOTH> class Mode7Pass
{
  static constexpr bool COLOURS = sizeof(Pixel) == 2;

public:
  Mode7Pass(uint8_t* screen, int layer) : screen_(reinterpret_cast<Pixel*>(screen)), layer_(layer)
  {
    g_Gfx.drawScreen = screen;
    if (g_Gfx.colourMathControl & 1)
    {
      if (g_PpuInt.directColourDirty)
        ComputeDirectColourTables();
      g_Gfx.drawPalette = DirectColourMaps[0];
    }
    else
    {
      g_Gfx.drawPalette = g_PpuInt.screenColours;
    }
    palette_ = g_Gfx.drawPalette;
    vram_ = g_Memory.VideoRam;
    depth_ = g_Gfx.drawDepth;
    over_ = g_Ppu.Mode7Repeat;
    hflip_ = g_Ppu.Mode7HFlip != 0;
    vflip_ = g_Ppu.Mode7VFlip != 0;
    index_mask_ = static_cast<uint8_t>(g_Gfx.mode7IndexMask);
    priority_bit_ = static_cast<uint8_t>(g_Gfx.mode7PriorityBit);
    depths_[0] = Mode7Depths[0];
    depths_[1] = Mode7Depths[1];
    two_field_mask_ = g_PixelMasks.twoFieldMask;
    middle_field_mask_ = g_PixelMasks.middleFieldMask;
    const uint32_t first =
        g_Gfx.firstLine < SCANLINE_TABLE_LINES ? g_Gfx.firstLine : SCANLINE_TABLE_LINES - 1;
    const uint32_t last = g_Gfx.lastLine < SCANLINE_TABLE_LINES ? g_Gfx.lastLine : SCANLINE_TABLE_LINES - 1;
    identity_pass_ = IsIdentity(ScanlineMode7Params[first]) && IsIdentity(ScanlineMode7Params[last]);
    kernel_ = CurrentMode7Kernel();
    if (kernel_ == MODE7_KERNEL_LANES)
    {
      plane_ = RefreshMode7Plane(vram_);
    }
    if (COLOURS && kernel_ == MODE7_KERNEL_LANES)
      BuildTexelEntries();
    if ((SMOOTH || !COLOURS) && kernel_ == MODE7_KERNEL_LANES)
    {
      // Columns outside a span are read with it eight at a time and masked
      // off; they start out as a transparent texel.
      std::memset(texels_, 0, sizeof(texels_));
    }
  }

  void Run()
  {
    const ClipWindowSet* set = g_Gfx.currentClipSet;
    const uint32_t count = set ? set->spanCount[layer_] : 0;
    for (uint32_t y = g_Gfx.firstLine; y <= g_Gfx.lastLine && y < SCANLINE_TABLE_LINES; y++)
    {
      const Mode7Line line = PrepareLine(y);
      const ptrdiff_t line_offset = static_cast<ptrdiff_t>(y) * static_cast<ptrdiff_t>(g_Gfx.linePixels);
      if (count == 0)
      {
        DrawSpan(line, line_offset, 0, LINE_COLUMNS);
        continue;
      }
      for (uint32_t i = 0; i < count && i < CLIP_MAX_SPANS; i++)
      {
        const uint32_t left = set->spanLeft[i][layer_];
        uint32_t right = set->spanRight[i][layer_];
        if (right > LINE_COLUMNS)
          right = LINE_COLUMNS;
        if (left < right)
          DrawSpan(line, line_offset, static_cast<int32_t>(left), static_cast<int32_t>(right));
      }
    }
  }

private:
  Mode7Line PrepareLine(uint32_t y) const
  {
    const ScanlineMode7Line& params = ScanlineMode7Params[y];
    const auto& offsets = ScanlineBgOffsets[y].bg[0];
    Mode7Line line;
    line.a = params.a;
    line.b = params.b;
    line.c = params.c;
    line.d = params.d;
    line.h = SignExtend13(offsets.horizontal);
    line.v = SignExtend13(offsets.vertical);
    const int32_t centre_x = SignExtend13(static_cast<uint16_t>(params.centreX));
    const int32_t centre_y = SignExtend13(static_cast<uint16_t>(params.centreY));
    line.screenLine = vflip_ ? 255 - static_cast<int32_t>(y) : static_cast<int32_t>(y);
    const int32_t yy = line.screenLine + ClipOffset(line.v - centre_y);
    line.startX = line.b * yy + 256 * centre_x;
    line.startY = line.d * yy + 256 * centre_y;
    line.centreX = centre_x;
    line.filtered = SMOOTH && !(identity_pass_ && IsIdentity(params));
    return line;
  }

  // The pass's texel table: for each texel value its palette colour in the
  // low half and its depth in bits 16-23, 0 for a texel whose masked index
  // is 0.  A depth of 0 never passes the depth test, so one entry answers
  // opacity, depth and colour at once.
  void BuildTexelEntries()
  {
    for (uint32_t texel = 0; texel < 256; texel++)
    {
      const uint32_t index = texel & index_mask_;
      const uint32_t depth = index ? depths_[(texel & priority_bit_) >> 7] : 0;
      entries_[texel] = palette_[index] | (depth << 16);
    }
  }

  uint16_t Colour(uint8_t texel) const { return palette_[texel & index_mask_]; }

  uint32_t Spread(uint32_t colour) const
  {
    return (colour & two_field_mask_) | ((colour & middle_field_mask_) << 16);
  }

  uint32_t Fold(uint32_t sum) const { return (sum & two_field_mask_) | ((sum >> 16) & middle_field_mask_); }

  // The texel at (x, y) modulo 1024, from the decoded plane where the
  // kernel keeps one.
  uint8_t WrappedTexelOf(int32_t x, int32_t y) const
  {
    const uint32_t wx = static_cast<uint32_t>(x) & 1023;
    const uint32_t wy = static_cast<uint32_t>(y) & 1023;
    return plane_ ? plane_[Mode7PlaneOffset(wx, wy)] : PlaneTexel(vram_, wx, wy);
  }

  uint16_t WrappedColour(int32_t x, int32_t y) const { return Colour(WrappedTexelOf(x, y)); }

  // Character 0's pixel for the screen column: the pattern is aligned to the
  // screen and scrolled, not transformed.
  uint8_t CharacterZeroTexel(const Mode7Line& line, int32_t column) const
  {
    const uint32_t x = static_cast<uint32_t>(column + line.h) & 7;
    const uint32_t y = static_cast<uint32_t>(line.screenLine + line.v) & 7;
    return vram_[2 * (8 * y + x) + 1];
  }

  // The screen column whose texel the i-th pixel of the span shows: the
  // span's own columns, in reverse under horizontal flip.
  int32_t ColumnOf(int32_t left, int32_t right, int32_t x) const
  {
    return hflip_ ? right - 1 - (x - left) : x;
  }

  // Nearest texels of a span, and their palette colours on the 16-bit
  // screen.
  template <Outside OUTSIDE>
  void FetchNearest(const Mode7Line& line, int32_t left, int32_t right, SpanWalk walk)
  {
    const uint8_t* const vram = vram_;
    uint8_t* const texels = texels_;
    uint16_t* const colours = colours_;
    const uint16_t* const palette = palette_;
    const uint8_t index_mask = index_mask_;
    for (int32_t x = left; x < right; x++, walk.px += walk.sx, walk.py += walk.sy)
    {
      const int32_t tx = walk.px >> 8;
      const int32_t ty = walk.py >> 8;
      uint8_t texel;
      if constexpr (OUTSIDE == OUTSIDE_WRAPS)
        texel = WrappedTexel(vram, tx, ty);
      else if (InsidePlane(tx, ty))
        texel = PlaneTexel(vram, static_cast<uint32_t>(tx), static_cast<uint32_t>(ty));
      else if constexpr (OUTSIDE == OUTSIDE_CHARACTER_ZERO)
        texel = CharacterZeroTexel(line, ColumnOf(left, right, x));
      else
        texel = 0;
      texels[x] = texel;
      if constexpr (COLOURS)
        colours[x] = palette[texel & index_mask];
    }
  }

#if VELMOR_PIXEL_LANES
  // Nearest texels of a span: what they show (texel entries on the 16-bit
  // screen, texels on the 8-bit one) fetched into the line buffer over the
  // columns on the plane (all of them where it repeats), character 0's put
  // in beyond them in mode 3, and the buffer drawn.
  template <Outside OUTSIDE>
  void DrawNearestInLanes(const Mode7Line& line, ptrdiff_t line_offset, int32_t left, int32_t right,
                          const SpanWalk& walk)
  {
    if constexpr (OUTSIDE == OUTSIDE_WRAPS)
    {
      FetchInLanes(left, left, right, walk);
      PlotFetched(line_offset, left, right);
      return;
    }
    int32_t first = left;
    int32_t end = right;
    InsideColumns(left, walk, first, end);
    if (first < end)
      FetchInLanes(left, first, end, walk);
    if constexpr (OUTSIDE == OUTSIDE_CHARACTER_ZERO)
    {
      FillCharacterZero<!COLOURS>(line, left, right, first, end);
      PlotFetched(line_offset, left, right);
    }
    else if (first < end)
    {
      PlotFetched(line_offset, first, end);
    }
  }

  // Character 0's pixels (texels, or their entries) in the columns of the
  // span [left, right) that lie before `first` or from `end` on.
  template <bool TEXELS>
  void FillCharacterZero(const Mode7Line& line, int32_t left, int32_t right, int32_t first, int32_t end)
  {
    // The line's row of character 0 in the order the columns read it: column
    // x shows pixel (ColumnOf(x) + H) mod 8, which steps by one a column (back
    // under horizontal flip).
    uint32_t row[8];
    for (int32_t i = 0; i < 8; i++)
    {
      const uint8_t texel = CharacterZeroTexel(line, ColumnOf(left, right, left + i));
      row[i] = TEXELS ? texel : entries_[texel];
    }
    auto fill = [&](int32_t from, int32_t to)
    {
      for (int32_t x = from; x < to; x++)
      {
        if constexpr (TEXELS)
          texels_[x] = static_cast<uint8_t>(row[(x - left) & 7]);
        else
          entries_line_[x] = row[(x - left) & 7];
      }
    };
    fill(left, first);
    fill(end, right);
  }

  void PlotFetched(ptrdiff_t line_offset, int32_t left, int32_t right)
  {
    if constexpr (COLOURS)
      PlotEntries(line_offset, left, right);
    else
      PlotTexelsInLanes(line_offset, left, right);
  }

  // Narrows [first, end) to the columns of the span starting at `left`
  // whose positions lie on the plane: the walk is straight, so they are one
  // run, found from the four edges of the plane without visiting a column.
  // With none, both become `end`.
  static void InsideColumns(int32_t left, const SpanWalk& walk, int32_t& first, int32_t& end)
  {
    int64_t low = first - left;
    int64_t high = end - left;
    NarrowToPlane(walk.px, walk.sx, low, high);
    NarrowToPlane(walk.py, walk.sy, low, high);
    if (low >= high)
    {
      first = end;
      return;
    }
    first = static_cast<int32_t>(left + low);
    end = static_cast<int32_t>(left + high);
  }

  // The steps i of low <= i < high at which start + i step lies inside
  // 0 .. 1024 x 256 - 1, the fixed-point extent of one axis of the plane.
  static void NarrowToPlane(int64_t start, int64_t step, int64_t& low, int64_t& high)
  {
    constexpr int64_t LIMIT = 1024 * 256 - 1;
    auto floor_div = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    auto ceil_div = [](int64_t a, int64_t b) { return a / b + ((a % b != 0) && ((a < 0) == (b < 0))); };
    if (step == 0)
    {
      if (start < 0 || start > LIMIT)
        high = low;
      return;
    }
    const int64_t from = step > 0 ? ceil_div(-start, step) : ceil_div(LIMIT - start, step);
    const int64_t to = (step > 0 ? floor_div(LIMIT - start, step) : floor_div(-start, step)) + 1;
    if (from > low)
      low = from;
    if (to < high)
      high = to;
  }

  // The offsets in the decoded plane of four lanes' fixed-point positions,
  // taken modulo 1024 texels (see Mode7PlaneOffset): bits 8-17 of y and of x.
  static __m128i PlaneOffsets(__m128i x, __m128i y)
  {
    return _mm_or_si128(_mm_and_si128(_mm_slli_epi32(y, 2), _mm_set1_epi32(0xFFC00)),
                        _mm_and_si128(_mm_srli_epi32(x, 8), _mm_set1_epi32(0x3FF)));
  }

  // The texels of the span's columns from .. end - 1 (the span starts at
  // `left`), over the repeated plane, into the line buffer: themselves on
  // the 8-bit screen and for the filters, else their entries.  The eight
  // positions' offsets in the decoded plane are worked out in the lanes
  // straight from the fixed-point positions; the last group may write up to
  // seven columns past the end, which the buffers have room for.
  template <bool TEXELS = !COLOURS>
  void FetchInLanes(int32_t left, int32_t from, int32_t end, const SpanWalk& walk)
  {
    const uint8_t* const plane = plane_;
    const uint32_t* const entries = entries_;
    uint32_t* const line = entries_line_;
    uint8_t* const texels = texels_;
    // step x (0, 1, 2, 3): SSE2 has no 32-bit multiply.
    const __m128i steps_x = _mm_setr_epi32(0, walk.sx, 2 * walk.sx, 3 * walk.sx);
    const __m128i steps_y = _mm_setr_epi32(0, walk.sy, 2 * walk.sy, 3 * walk.sy);
    const __m128i four_x = _mm_set1_epi32(4 * walk.sx);
    const __m128i four_y = _mm_set1_epi32(4 * walk.sy);
    const __m128i eight_x = _mm_set1_epi32(8 * walk.sx);
    const __m128i eight_y = _mm_set1_epi32(8 * walk.sy);
    __m128i px = _mm_add_epi32(_mm_set1_epi32(walk.px + (from - left) * walk.sx), steps_x);
    __m128i py = _mm_add_epi32(_mm_set1_epi32(walk.py + (from - left) * walk.sy), steps_y);
    alignas(16) uint32_t addresses[LANES];
    for (int32_t x = from; x < end; x += LANES)
    {
      _mm_store_si128(reinterpret_cast<__m128i*>(addresses), PlaneOffsets(px, py));
      _mm_store_si128(reinterpret_cast<__m128i*>(addresses + 4),
                      PlaneOffsets(_mm_add_epi32(px, four_x), _mm_add_epi32(py, four_y)));
      px = _mm_add_epi32(px, eight_x);
      py = _mm_add_epi32(py, eight_y);
      for (int k = 0; k < LANES; k++)
      {
        if constexpr (TEXELS)
          texels[x + k] = plane[addresses[k]];
        else
          line[x + k] = entries[plane[addresses[k]]];
      }
    }
  }

  // Draws the entries of the columns left .. right - 1 eight at a time.
  // Every group of eight lies inside the line (the last one of a line moves
  // back to end at its edge), and the lanes outside the span are kept as
  // they are.
  void PlotEntries(ptrdiff_t line_offset, int32_t left, int32_t right)
  {
    const __m128i lane_numbers = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0);
    const auto lanes = Op::MakeLanes();
    const uint32_t* const entries = entries_line_;
    uint8_t* const depth = depth_ + line_offset;
    Pixel* const screen = screen_ + line_offset;
    // Whole groups inside the span, then the last one with its lanes
    // outside the span kept.
    int32_t x = left;
    for (; x + LANES <= right; x += LANES)
      PlotEntryGroup(entries + x, depth + x, screen + x, line_offset + x, _mm_setzero_si128(), lanes);
    if (x < right)
    {
      const int32_t window = x <= LINE_COLUMNS - LANES ? x : LINE_COLUMNS - LANES;
      const int32_t first = x - window;
      const int32_t end = first + (right - x);
      const __m128i outside_span =
          _mm_or_si128(_mm_cmplt_epi8(lane_numbers, _mm_set1_epi8(static_cast<char>(first))),
                       _mm_cmpgt_epi8(lane_numbers, _mm_set1_epi8(static_cast<char>(end - 1))));
      PlotEntryGroup(entries + window, depth + window, screen + window, line_offset + window, outside_span,
                     lanes);
    }
  }

  // Eight entries drawn at `at`, keeping the lanes of `outside_span`.
  static void PlotEntryGroup(const uint32_t* entries, uint8_t* depth, Pixel* screen, ptrdiff_t at,
                             __m128i outside_span, const typename Op::Lanes& lanes)
  {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 4));
    // Depths: bits 16-23.
    const __m128i depth_words = _mm_packs_epi32(_mm_srli_epi32(low, 16), _mm_srli_epi32(high, 16));
    const __m128i depths = _mm_packus_epi16(depth_words, depth_words);
    const __m128i old_depth = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth));
    // Kept lanes: outside the span, or a depth byte not below the texel's
    // (a transparent texel's depth is 0).
    const __m128i kept = _mm_or_si128(outside_span, _mm_cmpeq_epi8(_mm_subs_epu8(depths, old_depth), zero));
    if ((_mm_movemask_epi8(kept) & 0xFF) == 0xFF)
      return;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(depth), SelectLanes(kept, old_depth, depths));
    // Colours: the low halves, sign-extended so that the signed pack keeps
    // their bits.
    const __m128i colours = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(low, 16), 16),
                                            _mm_srai_epi32(_mm_slli_epi32(high, 16), 16));
    __m128i* const screen_at = reinterpret_cast<__m128i*>(screen);
    _mm_storeu_si128(screen_at, SelectLanes(_mm_unpacklo_epi8(kept, kept), _mm_loadu_si128(screen_at),
                                            Op::Apply8(colours, static_cast<int32_t>(at), lanes)));
  }
#endif

  // The smoothed filters (mode7_filter.h).
  uint32_t Bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, int32_t px, int32_t py,
                    bool swap_x, bool swap_y) const;
  template <Filter FILTER>
  void FetchFiltered(const Mode7Line& line, int32_t left, int32_t right, SpanWalk walk);
  template <Filter FILTER>
  uint16_t FilteredColour(const Mode7Line& line, const SpanWalk& walk, int32_t left, int32_t x) const;
  template <Filter FILTER>
  void DrawFiltered(const Mode7Line& line, ptrdiff_t line_offset, int32_t left, int32_t right,
                    const SpanWalk& walk);
#if VELMOR_PIXEL_LANES
  template <Filter FILTER>
  void DrawFilteredInLanes(const Mode7Line& line, ptrdiff_t line_offset, int32_t left, int32_t right,
                           const SpanWalk& walk);
  static __m128i TexelOffsets(__m128i x, __m128i y);
  template <Filter FILTER>
  void FetchSamples(const Mode7Line& line, const SpanWalk& walk, int32_t left, int32_t from, int32_t end);
  static __m128i FieldLanes(__m128i colours, __m128i shift, __m128i mask);
  template <Filter FILTER> __m128i FilterLanes(const SpanWalk& walk, int32_t left, int32_t window) const;
  template <Filter FILTER>
  void PlotFiltered(const SpanWalk& walk, ptrdiff_t line_offset, int32_t span_left, int32_t left,
                    int32_t right, int32_t first_filtered, int32_t end_filtered);
#endif
  Filter ChooseFilter(const Mode7Line& line, SpanWalk& walk) const;

  void DrawSpan(const Mode7Line& line, ptrdiff_t line_offset, int32_t left, int32_t right)
  {
    const int32_t column = hflip_ ? right - 1 : left;
    const int32_t sx = hflip_ ? -line.a : line.a;
    const int32_t sy = hflip_ ? -line.c : line.c;
    const int32_t xx = column + ClipOffset(line.h - line.centreX);
    SpanWalk walk{line.startX + line.a * xx, line.startY + line.c * xx, sx, sy};
#if VELMOR_PIXEL_LANES
    if (!line.filtered && kernel_ == MODE7_KERNEL_LANES)
    {
      if (over_ == OVER_WRAP)
        DrawNearestInLanes<OUTSIDE_WRAPS>(line, line_offset, left, right, walk);
      else if (over_ == OVER_CHARACTER_ZERO)
        DrawNearestInLanes<OUTSIDE_CHARACTER_ZERO>(line, line_offset, left, right, walk);
      else
        DrawNearestInLanes<OUTSIDE_TRANSPARENT>(line, line_offset, left, right, walk);
      return;
    }
#endif
    if (!line.filtered)
    {
      if (over_ == OVER_WRAP)
        FetchNearest<OUTSIDE_WRAPS>(line, left, right, walk);
      else if (over_ == OVER_CHARACTER_ZERO)
        FetchNearest<OUTSIDE_CHARACTER_ZERO>(line, left, right, walk);
      else
        FetchNearest<OUTSIDE_TRANSPARENT>(line, left, right, walk);
    }
    else if constexpr (COLOURS)
    {
      switch (ChooseFilter(line, walk))
      {
        case FILTER_BILINEAR_INSIDE:
          DrawFiltered<FILTER_BILINEAR_INSIDE>(line, line_offset, left, right, walk);
          break;
        case FILTER_AVERAGE: DrawFiltered<FILTER_AVERAGE>(line, line_offset, left, right, walk); break;
        case FILTER_BILINEAR_WRAPPED:
          DrawFiltered<FILTER_BILINEAR_WRAPPED>(line, line_offset, left, right, walk);
          break;
      }
      return;
    }
    PlotEach(line_offset, left, right, [](int32_t, uint32_t) {});
  }

#if VELMOR_PIXEL_LANES
  // Draws the buffered texels of the columns left .. right - 1 on the 8-bit
  // screen, eight at a time.  Every group of eight lies inside the line (the
  // last one of a line moves back to end at its edge), and the lanes outside
  // the span are kept as they are.
  void PlotTexelsInLanes(ptrdiff_t line_offset, int32_t left, int32_t right)
  {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lane_numbers = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i index_mask = _mm_set1_epi8(static_cast<char>(index_mask_));
    const __m128i priority_bit = _mm_set1_epi8(static_cast<char>(priority_bit_));
    const __m128i low_depth = _mm_set1_epi8(static_cast<char>(depths_[0]));
    const __m128i high_depth = _mm_set1_epi8(static_cast<char>(depths_[1]));
    for (int32_t x = left; x < right; x += LANES)
    {
      const int32_t window = x <= LINE_COLUMNS - LANES ? x : LINE_COLUMNS - LANES;
      const int32_t first = x - window;
      const int32_t end = first + (right - x < LANES ? right - x : LANES);
      const __m128i outside_span =
          _mm_or_si128(_mm_cmplt_epi8(lane_numbers, _mm_set1_epi8(static_cast<char>(first))),
                       _mm_cmpgt_epi8(lane_numbers, _mm_set1_epi8(static_cast<char>(end - 1))));
      const ptrdiff_t at = line_offset + window;
      const __m128i texels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels_ + window));
      const __m128i indices = _mm_and_si128(texels, index_mask);
      // Bit 7 of the texel, where it is the priority bit, picks the depth.
      const __m128i high = _mm_cmplt_epi8(_mm_and_si128(texels, priority_bit), zero);
      const __m128i depths = SelectLanes(high, high_depth, low_depth);
      uint8_t* const depth_at = depth_ + at;
      const __m128i old_depth = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth_at));
      // Kept lanes: outside the span, colour 0, or a depth byte not below
      // the texel's depth (unsigned).
      const __m128i kept =
          _mm_or_si128(outside_span, _mm_or_si128(_mm_cmpeq_epi8(indices, zero),
                                                  _mm_cmpeq_epi8(_mm_subs_epu8(depths, old_depth), zero)));
      if ((_mm_movemask_epi8(kept) & 0xFF) == 0xFF)
        continue;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(depth_at), SelectLanes(kept, old_depth, depths));
      __m128i* const screen_at = reinterpret_cast<__m128i*>(screen_ + at);
      _mm_storel_epi64(screen_at, SelectLanes(kept, _mm_loadl_epi64(screen_at), indices));
    }
  }
#endif

  // Draws the buffered columns left .. right - 1 a pixel at a time;
  // `colour(x, shown)` puts the colour of column x in the buffer first.
  template <typename ColourFill>
  void PlotEach(ptrdiff_t line_offset, int32_t left, int32_t right, ColourFill colour)
  {
    for (int32_t x = left; x < right; x++)
    {
      const uint8_t texel = texels_[x];
      const uint8_t index = texel & index_mask_;
      const uint8_t depth = depths_[(texel & priority_bit_) >> 7];
      const ptrdiff_t at = line_offset + x;
      if (!index || depth <= depth_[at])
        continue;
      depth_[at] = depth;
      if constexpr (COLOURS)
      {
        colour(x, 1);
        screen_[at] = Op::Apply(colours_[x], static_cast<int32_t>(at));
      }
      else
        screen_[at] = index;
    }
  }

  Pixel* screen_;
  int layer_;
  Mode7Kernel kernel_;
  const uint16_t* palette_;
  const uint8_t* vram_;
  // The decoded plane where the kernel reads it, else null.
  const uint8_t* plane_ = nullptr;
  uint8_t* depth_;
  uint8_t over_;
  bool hflip_;
  bool vflip_;
  uint8_t index_mask_;
  uint8_t priority_bit_;
  uint8_t depths_[2];
  uint32_t two_field_mask_;
  uint32_t middle_field_mask_;
  bool identity_pass_;
  uint32_t entries_[256];
  // The entries of a line's columns, with room for a group of eight that
  // starts at the last column.
  alignas(16) uint32_t entries_line_[LINE_COLUMNS + LANES];
  alignas(16) uint8_t texels_[LINE_COLUMNS + LANES];
  alignas(16) uint16_t colours_[LINE_COLUMNS + LANES];
  // The colours of a filtered span's four samples per column (FetchSamples).
  alignas(16) uint16_t samples_[4][LINE_COLUMNS + LANES];
};

} // namespace
