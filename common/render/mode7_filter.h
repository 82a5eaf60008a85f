#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/render/mode7.h"
#include "common/render/mode7_pass.h"
#include "common/render/pixform.h"

// The smoothed filters of the Mode 7 pass: bilinear over the wrapped plane or
// inside one that does not repeat, and the average of four samples for steep
// steps; a pixel at a time, or eight columns at a time from sample buffers
// where SSE2 is there.

// In an unnamed namespace, as mode7_pass.h says.
namespace
{

template <typename Pixel, typename Op, bool SMOOTH>
inline uint32_t Mode7Pass<Pixel, Op, SMOOTH>::Bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11,
                                                       int32_t px, int32_t py, bool swap_x, bool swap_y) const
{
  const uint32_t fx = (static_cast<uint32_t>(px) & 0xFF) >> 3;
  const uint32_t fy = (static_cast<uint32_t>(py) & 0xFF) >> 3;
  const uint32_t n = (fx * fy) >> 5;
  uint32_t w00 = 32 - fx - fy + n;
  uint32_t w10 = fx - n;
  uint32_t w01 = fy - n;
  uint32_t w11 = n;
  if (swap_x)
  {
    std::swap(w00, w10);
    std::swap(w01, w11);
  }
  if (swap_y)
  {
    std::swap(w00, w01);
    std::swap(w10, w11);
  }
  const uint32_t sum = Spread(c00) * w00 + Spread(c10) * w10 + Spread(c01) * w01 + Spread(c11) * w11;
  return Fold(sum >> 5);
}

// Filtered texels of a span, a pixel at a time: only the base texel,
// which decides the depth and whether the pixel shows; the colour, which
// mixes it with its neighbours, is worked out for the pixels that show
// (see FilteredColour).
template <typename Pixel, typename Op, bool SMOOTH>
template <Filter FILTER>
inline void Mode7Pass<Pixel, Op, SMOOTH>::FetchFiltered(const Mode7Line& line, int32_t left, int32_t right,
                                                        SpanWalk walk)
{
  for (int32_t x = left; x < right; x++, walk.px += walk.sx, walk.py += walk.sy)
  {
    const int32_t tx = walk.px >> 8;
    const int32_t ty = walk.py >> 8;
    if constexpr (FILTER == FILTER_BILINEAR_INSIDE)
    {
      if (!InsidePlane(tx, ty))
      {
        // Outside the plane the nearest-texel rules hold, unfiltered.
        texels_[x] = over_ == OVER_CHARACTER_ZERO ? CharacterZeroTexel(line, ColumnOf(left, right, x)) : 0;
        continue;
      }
    }
    texels_[x] = WrappedTexelOf(tx, ty);
  }
}

// The filtered colour of column x of the span starting at `left` that
// `walk` walks, whose base texels are in the line buffer.
template <typename Pixel, typename Op, bool SMOOTH>
template <Filter FILTER>
inline uint16_t Mode7Pass<Pixel, Op, SMOOTH>::FilteredColour(const Mode7Line& line, const SpanWalk& walk,
                                                             int32_t left, int32_t x) const
{
  const uint8_t base = texels_[x];
  const int32_t px = walk.px + (x - left) * walk.sx;
  const int32_t py = walk.py + (x - left) * walk.sy;
  const int32_t tx = px >> 8;
  const int32_t ty = py >> 8;
  const int32_t s = hflip_ ? -1 : 1;
  uint32_t colour;
  if constexpr (FILTER == FILTER_AVERAGE)
  {
    const int32_t hx = walk.sx >> 1;
    const int32_t hy = walk.sy >> 1;
    const int32_t hb = line.b >> 1;
    const int32_t hd = line.d >> 1;
    colour = AverageFourPixels16(Colour(base), WrappedColour((px + hx) >> 8, (py + hy) >> 8),
                                 WrappedColour((px + hb) >> 8, (py + hd) >> 8),
                                 WrappedColour((px + hx + hb) >> 8, (py + hy + hd) >> 8));
  }
  else if constexpr (FILTER == FILTER_BILINEAR_INSIDE)
  {
    if (!InsidePlane(tx, ty))
      return Colour(base);
    colour = Bilinear(Colour(base), WrappedColour(tx + s, ty), WrappedColour(tx, ty + s),
                      WrappedColour(tx + s, ty + s), px, py, false, false);
  }
  else
  {
    const int32_t t = vflip_ ? -1 : 1;
    colour = Bilinear(Colour(base), WrappedColour(tx + s, ty), WrappedColour(tx, ty + t),
                      WrappedColour(tx + s, ty + t), px, py, hflip_, vflip_);
  }
  return static_cast<uint16_t>(colour);
}

template <typename Pixel, typename Op, bool SMOOTH>
template <Filter FILTER>
inline void Mode7Pass<Pixel, Op, SMOOTH>::DrawFiltered(const Mode7Line& line, ptrdiff_t line_offset,
                                                       int32_t left, int32_t right, const SpanWalk& walk)
{
#if VELMOR_PIXEL_LANES
  if (kernel_ == MODE7_KERNEL_LANES)
  {
    DrawFilteredInLanes<FILTER>(line, line_offset, left, right, walk);
    return;
  }
#endif
  FetchFiltered<FILTER>(line, left, right, walk);
  PlotEach(line_offset, left, right,
           [&](int32_t x, uint32_t) { colours_[x] = FilteredColour<FILTER>(line, walk, left, x); });
}

#if VELMOR_PIXEL_LANES
// A filtered span in the lanes: the base texels a span at a time from the
// decoded plane, then the other three samples of every column and the
// palette colours of all four into the sample buffers, then the filter
// and the drawing eight columns at a time.  Off the plane (a plane that
// does not repeat) the nearest rules hold, unfiltered: nothing, or
// character 0's pixel in its own colour.
template <typename Pixel, typename Op, bool SMOOTH>
template <Filter FILTER>
inline void Mode7Pass<Pixel, Op, SMOOTH>::DrawFilteredInLanes(const Mode7Line& line, ptrdiff_t line_offset,
                                                              int32_t left, int32_t right,
                                                              const SpanWalk& walk)
{
  int32_t first = left;
  int32_t end = right;
  if constexpr (FILTER == FILTER_BILINEAR_INSIDE)
    InsideColumns(left, walk, first, end);
  if (first < end)
  {
    FetchInLanes<true>(left, first, end, walk);
    FetchSamples<FILTER>(line, walk, left, first, end);
  }
  if constexpr (FILTER == FILTER_BILINEAR_INSIDE)
  {
    if (over_ == OVER_CHARACTER_ZERO)
    {
      FillCharacterZero<true>(line, left, right, first, end);
      PlotFiltered<FILTER>(walk, line_offset, left, left, right, first, end);
      return;
    }
  }
  if (first < end)
    PlotFiltered<FILTER>(walk, line_offset, left, first, end, first, end);
}

// The offsets in the decoded plane of four lanes' texel positions, taken
// modulo 1024 (see Mode7PlaneOffset).
template <typename Pixel, typename Op, bool SMOOTH>
inline __m128i Mode7Pass<Pixel, Op, SMOOTH>::TexelOffsets(__m128i x, __m128i y)
{
  return _mm_or_si128(_mm_and_si128(_mm_slli_epi32(y, 10), _mm_set1_epi32(0xFFC00)),
                      _mm_and_si128(x, _mm_set1_epi32(0x3FF)));
}

// The four samples' colours of the columns from .. end - 1 of the span
// starting at `left`, whose base texels are in the line buffer: the base
// texel's and, for the bilinear filter, those of the texels beside, below
// and diagonally from it (s and t as in FilteredColour); for the average,
// those of the other three sample positions.
template <typename Pixel, typename Op, bool SMOOTH>
template <Filter FILTER>
inline void Mode7Pass<Pixel, Op, SMOOTH>::FetchSamples(const Mode7Line& line, const SpanWalk& walk,
                                                       int32_t left, int32_t from, int32_t end)
{
  const uint8_t* const plane = plane_;
  const uint32_t* const entries = entries_;
  const __m128i steps_x = _mm_setr_epi32(0, walk.sx, 2 * walk.sx, 3 * walk.sx);
  const __m128i steps_y = _mm_setr_epi32(0, walk.sy, 2 * walk.sy, 3 * walk.sy);
  const int32_t s = hflip_ ? -1 : 1;
  const int32_t t = FILTER == FILTER_BILINEAR_INSIDE ? s : (vflip_ ? -1 : 1);
  const __m128i step_s = _mm_set1_epi32(s);
  const __m128i step_t = _mm_set1_epi32(t);
  const __m128i half_x = _mm_set1_epi32(walk.sx >> 1);
  const __m128i half_y = _mm_set1_epi32(walk.sy >> 1);
  const __m128i half_b = _mm_set1_epi32(line.b >> 1);
  const __m128i half_d = _mm_set1_epi32(line.d >> 1);
  alignas(16) uint32_t offsets[3][LANES];
  for (int32_t x = from; x < end; x += LANES)
  {
    for (int half = 0; half < 2; half++)
    {
      const int32_t column = x + 4 * half;
      const __m128i px = _mm_add_epi32(_mm_set1_epi32(walk.px + (column - left) * walk.sx), steps_x);
      const __m128i py = _mm_add_epi32(_mm_set1_epi32(walk.py + (column - left) * walk.sy), steps_y);
      __m128i* const out[3] = {reinterpret_cast<__m128i*>(offsets[0] + 4 * half),
                               reinterpret_cast<__m128i*>(offsets[1] + 4 * half),
                               reinterpret_cast<__m128i*>(offsets[2] + 4 * half)};
      if constexpr (FILTER == FILTER_AVERAGE)
      {
        const __m128i bx = _mm_add_epi32(px, half_b);
        const __m128i by = _mm_add_epi32(py, half_d);
        _mm_store_si128(out[0], PlaneOffsets(_mm_add_epi32(px, half_x), _mm_add_epi32(py, half_y)));
        _mm_store_si128(out[1], PlaneOffsets(bx, by));
        _mm_store_si128(out[2], PlaneOffsets(_mm_add_epi32(bx, half_x), _mm_add_epi32(by, half_y)));
      }
      else
      {
        const __m128i tx = _mm_srai_epi32(px, 8);
        const __m128i ty = _mm_srai_epi32(py, 8);
        const __m128i nx = _mm_add_epi32(tx, step_s);
        const __m128i ny = _mm_add_epi32(ty, step_t);
        _mm_store_si128(out[0], TexelOffsets(nx, ty));
        _mm_store_si128(out[1], TexelOffsets(tx, ny));
        _mm_store_si128(out[2], TexelOffsets(nx, ny));
      }
    }
    for (int k = 0; k < LANES; k++)
    {
      samples_[0][x + k] = static_cast<uint16_t>(entries[texels_[x + k]]);
      samples_[1][x + k] = static_cast<uint16_t>(entries[plane[offsets[0][k]]]);
      samples_[2][x + k] = static_cast<uint16_t>(entries[plane[offsets[1][k]]]);
      samples_[3][x + k] = static_cast<uint16_t>(entries[plane[offsets[2][k]]]);
    }
  }
}

// One colour field of eight 16-bit pixels, moved down to bit 0.
template <typename Pixel, typename Op, bool SMOOTH>
inline __m128i Mode7Pass<Pixel, Op, SMOOTH>::FieldLanes(__m128i colours, __m128i shift, __m128i mask)
{
  return _mm_and_si128(_mm_srl_epi16(colours, shift), mask);
}

// The filtered colours of the eight columns from `window` on, from the
// sample buffers: Bilinear or AverageFourPixels16 in each lane, field by
// field in 16-bit lanes (no field's weighted sum reaches 16 bits).
template <typename Pixel, typename Op, bool SMOOTH>
template <Filter FILTER>
inline __m128i Mode7Pass<Pixel, Op, SMOOTH>::FilterLanes(const SpanWalk& walk, int32_t left,
                                                         int32_t window) const
{
  const __m128i c00 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples_[0] + window));
  const __m128i c10 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples_[1] + window));
  const __m128i c01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples_[2] + window));
  const __m128i c11 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples_[3] + window));
  if constexpr (FILTER == FILTER_AVERAGE)
  {
    const __m128i quarter = _mm_set1_epi16(static_cast<short>(g_PixelMasks.quarterMask));
    const __m128i low = _mm_set1_epi16(static_cast<short>(g_PixelMasks.lowTwoBitsMask));
    auto high_part = [&](__m128i p) { return _mm_and_si128(_mm_srli_epi16(p, 2), quarter); };
    const __m128i high_parts = _mm_add_epi16(_mm_add_epi16(high_part(c00), high_part(c10)),
                                             _mm_add_epi16(high_part(c01), high_part(c11)));
    const __m128i low_sum = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(c00, low), _mm_and_si128(c10, low)),
                                          _mm_add_epi16(_mm_and_si128(c01, low), _mm_and_si128(c11, low)));
    return _mm_add_epi16(high_parts, _mm_and_si128(_mm_srli_epi16(low_sum, 2), low));
  }
  else
  {
    // The weights from bits 3-7 of the positions' fractions.
    auto fractions = [&](int32_t start, int32_t step)
    {
      const int32_t at = start + (window - left) * step;
      const __m128i first = _mm_setr_epi32(at, at + step, at + 2 * step, at + 3 * step);
      const __m128i second = _mm_add_epi32(first, _mm_set1_epi32(4 * step));
      const __m128i byte = _mm_set1_epi32(0xFF);
      return _mm_srli_epi16(_mm_packs_epi32(_mm_and_si128(first, byte), _mm_and_si128(second, byte)), 3);
    };
    const __m128i fx = fractions(walk.px, walk.sx);
    const __m128i fy = fractions(walk.py, walk.sy);
    const __m128i n = _mm_srli_epi16(_mm_mullo_epi16(fx, fy), 5);
    __m128i w00 = _mm_add_epi16(_mm_sub_epi16(_mm_sub_epi16(_mm_set1_epi16(32), fx), fy), n);
    __m128i w10 = _mm_sub_epi16(fx, n);
    __m128i w01 = _mm_sub_epi16(fy, n);
    __m128i w11 = n;
    if (FILTER == FILTER_BILINEAR_WRAPPED && hflip_)
    {
      std::swap(w00, w10);
      std::swap(w01, w11);
    }
    if (FILTER == FILTER_BILINEAR_WRAPPED && vflip_)
    {
      std::swap(w00, w01);
      std::swap(w10, w11);
    }
    const bool wide = middle_field_mask_ == 0x7E0;
    const __m128i five = _mm_set1_epi16(0x1F);
    const __m128i shifts[3] = {_mm_cvtsi32_si128(0), _mm_cvtsi32_si128(5), _mm_cvtsi32_si128(wide ? 11 : 10)};
    const __m128i masks[3] = {five, _mm_set1_epi16(wide ? 0x3F : 0x1F), five};
    __m128i result = _mm_setzero_si128();
    for (int f = 0; f < 3; f++)
    {
      const __m128i sum =
          _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(FieldLanes(c00, shifts[f], masks[f]), w00),
                                      _mm_mullo_epi16(FieldLanes(c10, shifts[f], masks[f]), w10)),
                        _mm_add_epi16(_mm_mullo_epi16(FieldLanes(c01, shifts[f], masks[f]), w01),
                                      _mm_mullo_epi16(FieldLanes(c11, shifts[f], masks[f]), w11)));
      result = _mm_or_si128(result, _mm_sll_epi16(_mm_srli_epi16(sum, 5), shifts[f]));
    }
    return result;
  }
}

// Draws the filtered columns left .. right - 1 of the span starting at
// `span_left` as PlotTexelsInLanes does; columns outside [first, end) (off a
// plane that does not repeat) show their base texel's colour unfiltered.
template <typename Pixel, typename Op, bool SMOOTH>
template <Filter FILTER>
inline void Mode7Pass<Pixel, Op, SMOOTH>::PlotFiltered(const SpanWalk& walk, ptrdiff_t line_offset,
                                                       int32_t span_left, int32_t left, int32_t right,
                                                       int32_t first_filtered, int32_t end_filtered)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i lane_numbers = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i word_lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i index_mask = _mm_set1_epi8(static_cast<char>(index_mask_));
  const __m128i priority_bit = _mm_set1_epi8(static_cast<char>(priority_bit_));
  const __m128i low_depth = _mm_set1_epi8(static_cast<char>(depths_[0]));
  const __m128i high_depth = _mm_set1_epi8(static_cast<char>(depths_[1]));
  [[maybe_unused]] const auto lanes = Op::MakeLanes();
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
    const __m128i high = _mm_cmplt_epi8(_mm_and_si128(texels, priority_bit), zero);
    const __m128i depths = SelectLanes(high, high_depth, low_depth);
    uint8_t* const depth_at = depth_ + at;
    const __m128i old_depth = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(depth_at));
    const __m128i kept =
        _mm_or_si128(outside_span, _mm_or_si128(_mm_cmpeq_epi8(indices, zero),
                                                _mm_cmpeq_epi8(_mm_subs_epu8(depths, old_depth), zero)));
    if ((_mm_movemask_epi8(kept) & 0xFF) == 0xFF)
      continue;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(depth_at), SelectLanes(kept, old_depth, depths));
    __m128i colours = FilterLanes<FILTER>(walk, span_left, window);
    if constexpr (FILTER == FILTER_BILINEAR_INSIDE)
    {
      if (window < first_filtered || window + LANES > end_filtered)
      {
        const __m128i column = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(window)), word_lanes);
        const __m128i filtered =
            _mm_andnot_si128(_mm_cmplt_epi16(column, _mm_set1_epi16(static_cast<short>(first_filtered))),
                             _mm_cmplt_epi16(column, _mm_set1_epi16(static_cast<short>(end_filtered))));
        // Unfiltered: the base texel's colour.
        alignas(16) uint16_t base[LANES];
        for (int k = 0; k < LANES; k++)
          base[k] = static_cast<uint16_t>(entries_[texels_[window + k]]);
        colours = SelectLanes(filtered, colours, _mm_load_si128(reinterpret_cast<const __m128i*>(base)));
      }
    }
    __m128i* const screen_at = reinterpret_cast<__m128i*>(screen_ + at);
    _mm_storeu_si128(screen_at, SelectLanes(_mm_unpacklo_epi8(kept, kept), _mm_loadu_si128(screen_at),
                                            Op::Apply8(colours, static_cast<int32_t>(at), lanes)));
  }
}

#endif

// The filter a smoothed span uses; the average moves the walk back a
// quarter step so that its four samples centre on the pixel.
template <typename Pixel, typename Op, bool SMOOTH>
inline Filter Mode7Pass<Pixel, Op, SMOOTH>::ChooseFilter(const Mode7Line& line, SpanWalk& walk) const
{
  if (over_ != OVER_WRAP)
    return FILTER_BILINEAR_INSIDE;
  if (walk.sx < -BILINEAR_STEP_LIMIT || walk.sx > BILINEAR_STEP_LIMIT || walk.sy < -BILINEAR_STEP_LIMIT ||
      walk.sy > BILINEAR_STEP_LIMIT)
  {
    walk.px -= ((line.b >> 1) >> 1) + ((walk.sx >> 1) >> 1);
    walk.py -= ((line.d >> 1) >> 1) + ((walk.sy >> 1) >> 1);
    return FILTER_AVERAGE;
  }
  return FILTER_BILINEAR_WRAPPED;
}

} // namespace
