#include "filters/sai2x_resample.h"

#include <cstddef>
#include <cstring>

#include "filters/scaler.h"
#include "filters/vector.h"

namespace
{

// A spread pixel (red+blue low, green from bit 16 up, the fields apart with
// room for weights up to 32) gathered back into 16 bits.
inline uint32_t Gather(uint32_t t)
{
  return (t & g_ScalerColourMasks.redBlueMask) | ((t >> 16) & g_ScalerColourMasks.greenMask);
}

// 16.16 source positions of Scale 2xSaI: the outputs sample while the
// position is below the end (the last source row or column), one step
// apart.
struct ResampleSteps
{
  uint32_t XEnd, XStep, YEnd, YStep;
};

// The four source rows around row r.
struct SourceRows
{
  const uint16_t *Above, *Here, *Below, *Further;
};

inline SourceRows RowsAround(const uint8_t* source, int32_t source_pitch, int r)
{
  return {ScalerSourceRow(source, source_pitch, r - 1), ScalerSourceRow(source, source_pitch, r),
          ScalerSourceRow(source, source_pitch, r + 1), ScalerSourceRow(source, source_pitch, r + 2)};
}

// When the picture grows across (a step of at most one source column) every
// output samples between source columns c and c+1 of rows r and r+1, and
// what the rules ask of that neighbourhood (which case, which neighbours
// are equal, the spread pixels) does not depend on where in between it
// samples.  So it is worked out once per source column and row, into
// SampledPixel, and shared by the two or three outputs of each row and
// column that sample there; an output then costs its own fractions and one
// blend.
constexpr int MAX_SAMPLED_COLUMNS = 512;

enum SampleKind : uint8_t
{
  SAMPLE_FLAT, // A = B = C = D: A
  SAMPLE_AD,   // A = D, B != C: A blended toward B or C
  SAMPLE_BC,   // B = C, A != D: B blended toward A or D
  SAMPLE_QUAD, // otherwise: the four mixed by both fractions
};

// The neighbour tests of the first four rules of a diagonal case, and the
// equalities that make a blend return its first pixel unchanged.
enum SampleTest : uint8_t
{
  TEST_RULE_1 = 1,  // AD: A = L, A != E    BC: B = H, B != F
  TEST_RULE_2 = 2,  // AD: A = G, A != O    BC: B = K, B != N
  TEST_RULE_3 = 4,  // AD: A = E, A != L    BC: B = F, B != H
  TEST_RULE_4 = 8,  // AD: A = O, A != G    BC: B = N, B != K
  TEST_SAME_1 = 16, // AD: A = B            BC: B = A
  TEST_SAME_2 = 32, // AD: A = C            BC: B = D
};

// A sample's pixels spread, in the form the blends take: a blend
// (32 - w) p + w q is 32 p + w (q - p), the quad blend is
// 32 A + wx (B - A) + wy (C - A) + wxy (A - B - C + D).  The differences
// wrap below zero field by field, but every sum that is formed from them is
// the blend's own sum of non-negative parts, so it comes out exact.
struct SampledPixel
{
  uint32_t A32;     // 32 A
  uint32_t TowardB; // B - A
  uint32_t TowardC; // C - A
  uint32_t Cross;   // A - B - C + D
  uint16_t A, B;    // A and B as they are, for the outputs that copy them
  uint8_t Kind;     // SampleKind
  uint8_t Tests;    // SampleTest bits of the kind
};

// What the rules ask of the neighbourhood of A at column c.
void SamplePixel(const SourceRows& rows, int c, SampledPixel& s)
{
  const uint16_t *above = rows.Above, *here = rows.Here, *below = rows.Below, *further = rows.Further;
  const uint32_t A = here[c], B = here[c + 1], C = below[c], D = below[c + 1];
  const uint32_t E = above[c], F = above[c + 1], G = here[c - 1], H = below[c - 1], K = here[c + 2],
                 L = below[c + 2], N = further[c], O = further[c + 1];
  // The masks read once: the stores below might otherwise be taken to change
  // them.
  const uint32_t red_blue = g_ScalerColourMasks.redBlueMask, green = g_ScalerColourMasks.greenMask;
  auto spread = [red_blue, green](uint32_t p) { return (p & red_blue) | ((p & green) << 16); };
  const uint32_t sa = spread(A), sb = spread(B), sc = spread(C), sd = spread(D);
  s.A32 = sa << 5;
  s.TowardB = sb - sa;
  s.TowardC = sc - sa;
  s.Cross = sa - sb - sc + sd;
  s.A = static_cast<uint16_t>(A);
  s.B = static_cast<uint16_t>(B);
  s.Tests = 0;
  if (A == B && C == D && A == C)
    s.Kind = SAMPLE_FLAT;
  else if (A == D && B != C)
  {
    s.Kind = SAMPLE_AD;
    s.Tests = static_cast<uint8_t>((A == L && A != E) * TEST_RULE_1 | (A == G && A != O) * TEST_RULE_2 |
                                   (A == E && A != L) * TEST_RULE_3 | (A == O && A != G) * TEST_RULE_4 |
                                   (A == B) * TEST_SAME_1 | (A == C) * TEST_SAME_2);
  }
  else if (B == C && A != D)
  {
    s.Kind = SAMPLE_BC;
    s.Tests = static_cast<uint8_t>((B == H && B != F) * TEST_RULE_1 | (B == K && B != N) * TEST_RULE_2 |
                                   (B == F && B != H) * TEST_RULE_3 | (B == N && B != K) * TEST_RULE_4 |
                                   (B == A) * TEST_SAME_1 | (B == D) * TEST_SAME_2);
  }
  else
    s.Kind = SAMPLE_QUAD;
}

// The weight of a blend distance: its bits 11-15, so 65536 weighs nothing.
inline uint32_t DistanceWeight(uint32_t a)
{
  return (a >> 11) & 31;
}

// p mixed toward q by distance a (16.16), from 32 p and q - p spread: per
// field ((32 - w) p + w q) / 32 with w the distance's weight.  (A blend
// toward an equal pixel returns p as it is; the callers know that case.)
inline uint32_t BlendPixelPair(uint32_t p32, uint32_t toward, uint32_t a)
{
  return Gather((p32 + DistanceWeight(a) * toward) >> 5);
}

// The four pixels mixed by both fractions' weights wx and wy.
inline uint32_t BlendPixelQuad(const SampledPixel& s, uint32_t wx, uint32_t wy)
{
  const uint32_t wxy = (wx * wy) >> 5;
  return Gather((s.A32 + wx * s.TowardB + wy * s.TowardC + wxy * s.Cross) >> 5);
}

// Both diagonal cases have six rules of one shape, once each case takes its
// own operands:
//   rule  A = D (A toward B or C)        B = C (B toward A or D)
//   1     fy <= f1, f1 - fy, B           fy <= m1, m1 - fy, A
//   2     fy >= f1, fy - f1, C           fy >= m1, fy - m1, D
//   3     f2 <= fx, fx - f2, B           fx <= m2, m2 - fx, A
//   4     fx <= f2, f2 - fx, C           m2 <= fx, fx - m2, D
//   5     fx <= fy, fy - fx, C           fx <= gy, gy - fx, A
//   6     else,     fx - fy, B           else,     fx - gy, D
// with m1 = 49152 - fx / 2 (gy >= f1 is fy <= m1, and gy - f1 is m1 - fy)
// and m2 = 49152 - fy / 2 (gx >= f2 is fx <= m2).  Rules 1 to 4 also need
// the case's neighbour tests (SampleTest).  The result: whether the blend
// goes toward the case's first partner (B, or A), and its distance.
struct DiagonalChoice
{
  bool First;
  uint32_t Distance;
};

inline DiagonalChoice ChooseDiagonalRule(uint32_t fy, uint32_t p, uint32_t x3, uint32_t y3, uint32_t fx,
                                         uint32_t q5, bool rule5_first, uint8_t tests)
{
  if (fy <= p && (tests & TEST_RULE_1))
    return {true, p - fy};
  if (p <= fy && (tests & TEST_RULE_2))
    return {false, fy - p};
  if (x3 <= y3 && (tests & TEST_RULE_3))
    return {true, y3 - x3};
  if (y3 <= x3 && (tests & TEST_RULE_4))
    return {false, x3 - y3};
  if (fx <= q5)
    return {rule5_first, q5 - fx};
  return {!rule5_first, fx - q5};
}

// The fractions of an output row that the rules use (f2, m2 and gy as the
// table above names them; Wy is fy's weight).
struct RowPosition
{
  uint32_t Fy, F2, M2, Gy, Wy;
};

// One output of a diagonal-case sample; kept out of line, so that the
// common cases below stay small enough to inline into the loops.
uint32_t ResampleDiagonal(const SampledPixel& s, uint32_t fx, const RowPosition& row)
{
  if (s.Kind == SAMPLE_AD)
  {
    // A toward B or C: 32 A + w (B - A) or 32 A + w (C - A).
    const DiagonalChoice d =
        ChooseDiagonalRule(row.Fy, (fx >> 1) + 16384, row.F2, fx, fx, row.Fy, false, s.Tests);
    if (s.Tests & (d.First ? TEST_SAME_1 : TEST_SAME_2))
      return s.A;
    return BlendPixelPair(s.A32, d.First ? s.TowardB : s.TowardC, d.Distance);
  }
  // B toward A or D: 32 B - w (B - A) or 32 B + w (D - B).
  const DiagonalChoice d =
      ChooseDiagonalRule(row.Fy, 49152 - (fx >> 1), fx, row.M2, fx, row.Gy, true, s.Tests);
  if (s.Tests & (d.First ? TEST_SAME_1 : TEST_SAME_2))
    return s.B;
  return BlendPixelPair(s.A32 + (s.TowardB << 5), d.First ? 0 - s.TowardB : s.Cross + s.TowardC, d.Distance);
}

// One output from its sample and its fraction fx.
inline uint32_t ResampleOne(const SampledPixel& s, uint32_t fx, const RowPosition& row)
{
  if (s.Kind == SAMPLE_FLAT)
    return s.A;
  if (s.Kind == SAMPLE_QUAD)
    return BlendPixelQuad(s, DistanceWeight(fx), row.Wy);
  return ResampleDiagonal(s, fx, row);
}

inline RowPosition PositionOfRow(uint32_t fy)
{
  return {fy, (fy >> 1) + 16384, 49152 - (fy >> 1), 65536 - fy, DistanceWeight(fy)};
}

// One output from its own neighbourhood: A at column c, sampled at fraction
// fx toward B.
inline uint32_t ResampleAt(const SourceRows& rows, int c, uint32_t fx, const RowPosition& row)
{
  SampledPixel s;
  SamplePixel(rows, c, s);
  return ResampleOne(s, fx, row);
}

// Scale 2xSaI at any size, each output from its own neighbourhood.
void ResampleAnySize(const uint8_t* source, int32_t source_pitch, uint8_t* dest, int32_t dest_pitch,
                     int dest_width, int dest_height, const ResampleSteps& steps)
{
  int out_row = 0;
  for (uint32_t py = 0; py < steps.YEnd && out_row < dest_height; py += steps.YStep, out_row++)
  {
    const SourceRows rows = RowsAround(source, source_pitch, static_cast<int>(py >> 16));
    const RowPosition row = PositionOfRow(py & 0xFFFF);
    uint16_t* out = reinterpret_cast<uint16_t*>(dest + static_cast<ptrdiff_t>(out_row) * dest_pitch);
    int out_column = 0;
    for (uint32_t px = 0; px < steps.XEnd && out_column < dest_width; px += steps.XStep, out_column++)
      out[out_column] = static_cast<uint16_t>(ResampleAt(rows, static_cast<int>(px >> 16), px & 0xFFFF, row));
  }
}

void ResampleGrowing(const uint8_t* source, int32_t source_pitch, uint8_t* dest, int32_t dest_pitch,
                     int dest_width, int dest_height, int width, const ResampleSteps& steps)
{
  SampledPixel samples[MAX_SAMPLED_COLUMNS];
  int sampled_row = -1;
  int out_row = 0;
  for (uint32_t py = 0; py < steps.YEnd && out_row < dest_height; py += steps.YStep, out_row++)
  {
    const int r = static_cast<int>(py >> 16);
    if (r != sampled_row)
    {
      // Columns 0 to width-2 are all that an output samples.
      const SourceRows rows = RowsAround(source, source_pitch, r);
      for (int c = 0; c < width - 1; c++)
        SamplePixel(rows, c, samples[c]);
      sampled_row = r;
    }
    const RowPosition row = PositionOfRow(py & 0xFFFF);
    uint16_t* out = reinterpret_cast<uint16_t*>(dest + static_cast<ptrdiff_t>(out_row) * dest_pitch);
    int out_column = 0;
    for (uint32_t px = 0; px < steps.XEnd && out_column < dest_width; px += steps.XStep, out_column++)
      out[out_column] = static_cast<uint16_t>(ResampleOne(samples[px >> 16], px & 0xFFFF, row));
  }
}

#if VELMOR_FILTERS_SSE2
// The growing resample in SSE2 for the 565 and 555 masks.  Here the lanes
// are source columns: each column of a row keeps in SampledRowVector its A,
// whether the flat or a diagonal case applies, and for the quad blend A's
// three fields times 32 and the field differences B - A, C - A and
// A - B - C + D, one field per 16-bit lane (the blend's sums stay within
// 0 to 32 times a field's largest value, so they are exact in 16 bits
// whatever the differences' signs).  When the picture is doubled across
// nearly every column has exactly two outputs, at fractions fx and
// fx + XStep; a run of eight such columns gives sixteen outputs from two
// vector blends, the diagonal cases' rules evaluated in every lane and
// chosen by masks.  Columns with one output take the first blend; the third
// and further outputs of a column go through ResampleAt.

struct SampledRowVector
{
  alignas(16) uint16_t A[MAX_SAMPLED_COLUMNS];
  alignas(16) uint16_t B[MAX_SAMPLED_COLUMNS];
  alignas(16) uint16_t Flat[MAX_SAMPLED_COLUMNS];     // all ones where A = B = C = D
  alignas(16) uint16_t Diagonal[MAX_SAMPLED_COLUMNS]; // all ones where A = D, B != C or B = C, A != D
  alignas(16) uint16_t Ad[MAX_SAMPLED_COLUMNS];       // all ones where A = D, B != C
  alignas(16) uint16_t Tests[6][MAX_SAMPLED_COLUMNS]; // SampleTest's six tests of the case, as masks
  alignas(16) int16_t A32[3][MAX_SAMPLED_COLUMNS];    // [top, middle, bottom field]
  alignas(16) int16_t TowardB[3][MAX_SAMPLED_COLUMNS];
  alignas(16) int16_t TowardC[3][MAX_SAMPLED_COLUMNS];
  alignas(16) int16_t Cross[3][MAX_SAMPLED_COLUMNS];
};

// Where each column's outputs lie in a row (the same for every row).
struct ColumnOutputs
{
  int32_t First[MAX_SAMPLED_COLUMNS]; // the first output sampling the column
  int32_t Count[MAX_SAMPLED_COLUMNS];
  alignas(16) uint16_t Fx[MAX_SAMPLED_COLUMNS]; // the first output's fraction
  int32_t Pairs[MAX_SAMPLED_COLUMNS];           // columns from here on with exactly two outputs
  int Columns;                                  // columns with any output
};

void MapColumnOutputs(const ResampleSteps& steps, int dest_width, ColumnOutputs& map)
{
  map.Columns = 0;
  int out_column = 0;
  for (uint32_t px = 0; px < steps.XEnd && out_column < dest_width; px += steps.XStep, out_column++)
  {
    const int c = static_cast<int>(px >> 16);
    if (c == map.Columns)
    {
      map.First[c] = out_column;
      map.Count[c] = 0;
      map.Fx[c] = static_cast<uint16_t>(px);
      map.Columns++;
    }
    map.Count[c]++;
  }
  int run = 0;
  for (int c = map.Columns - 1; c >= 0; c--)
  {
    run = map.Count[c] == 2 ? run + 1 : 0;
    map.Pairs[c] = run;
  }
}

// Lanes of `yes` where the mask is set, of `no` elsewhere.
inline __m128i Select(__m128i mask, __m128i yes, __m128i no)
{
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Unsigned a <= b in every lane.
inline __m128i AtMost(__m128i a, __m128i b)
{
  return _mm_cmpeq_epi16(_mm_subs_epu16(a, b), _mm_setzero_si128());
}

template <bool L565> struct VectorFields
{
  __m128i Top, Middle, Bottom;
  explicit VectorFields(__m128i p)
  {
    const __m128i five = SplatLanes(31);
    Top = L565 ? _mm_srli_epi16(p, 11) : _mm_and_si128(_mm_srli_epi16(p, 10), five);
    Middle = _mm_and_si128(_mm_srli_epi16(p, 5), SplatLanes(L565 ? 63 : 31));
    Bottom = _mm_and_si128(p, five);
  }
  __m128i Field(int f) const { return f == 0 ? Top : f == 1 ? Middle : Bottom; }
};

// Columns 0 to columns-1 (at least 8) of source row r, eight at a time; the
// last group is moved back to end at the last column, so no read goes past
// column `columns` + 1.
template <bool L565>
void SampleRowVector(const uint8_t* source, int32_t source_pitch, int r, int columns, SampledRowVector& out)
{
  const auto [above, here, below, further] = RowsAround(source, source_pitch, r);
  for (int group = 0; group < columns; group += 8)
  {
    const int c = group + 8 <= columns ? group : columns - 8;
    const __m128i A = LoadLanes(here + c), B = LoadLanes(here + c + 1), C = LoadLanes(below + c),
                  D = LoadLanes(below + c + 1);
    const __m128i ab = _mm_cmpeq_epi16(A, B), ad = _mm_cmpeq_epi16(A, D), bc = _mm_cmpeq_epi16(B, C);
    const __m128i flat = _mm_and_si128(_mm_and_si128(ab, _mm_cmpeq_epi16(C, D)), _mm_cmpeq_epi16(A, C));
    const __m128i ad_case = _mm_andnot_si128(bc, ad);
    StoreLanes(out.A + c, A);
    StoreLanes(out.B + c, B);
    StoreLanes(out.Flat + c, flat);
    const __m128i diagonal = _mm_xor_si128(ad, bc);
    StoreLanes(out.Diagonal + c, diagonal);
    StoreLanes(out.Ad + c, ad_case);
    const VectorFields<L565> fa(A), fb(B), fc(C), fd(D);
    for (int f = 0; f < 3; f++)
    {
      const __m128i a = fa.Field(f), b = fb.Field(f), cc = fc.Field(f), d = fd.Field(f);
      StoreLanes(out.A32[f] + c, _mm_slli_epi16(a, 5));
      StoreLanes(out.TowardB[f] + c, _mm_sub_epi16(b, a));
      StoreLanes(out.TowardC[f] + c, _mm_sub_epi16(cc, a));
      StoreLanes(out.Cross[f] + c, _mm_sub_epi16(_mm_add_epi16(a, d), _mm_add_epi16(b, cc)));
    }
    // The diagonal cases' tests, only where they are needed.
    if (_mm_movemask_epi8(diagonal) == 0)
      continue;
    const __m128i E = LoadLanes(above + c), F = LoadLanes(above + c + 1), G = LoadLanes(here + c - 1),
                  H = LoadLanes(below + c - 1), K = LoadLanes(here + c + 2), L = LoadLanes(below + c + 2),
                  N = LoadLanes(further + c), O = LoadLanes(further + c + 1);
    // x = y and x != z.
    auto only = [](__m128i x, __m128i y, __m128i z)
    { return _mm_andnot_si128(_mm_cmpeq_epi16(x, z), _mm_cmpeq_epi16(x, y)); };
    const __m128i ad_tests[6] = {only(A, L, E),        only(A, G, O), only(A, E, L), only(A, O, G), ab,
                                 _mm_cmpeq_epi16(A, C)};
    const __m128i bc_tests[6] = {only(B, H, F),        only(B, K, N), only(B, F, H), only(B, N, K), ab,
                                 _mm_cmpeq_epi16(B, D)};
    for (int t = 0; t < 6; t++)
      StoreLanes(out.Tests[t] + c, Select(ad_case, ad_tests[t], bc_tests[t]));
  }
}

// Each field's sum over 32 (t holds 32 times the blend per field), put back
// in place.
template <bool L565> inline __m128i JoinFields(const __m128i (&t)[3])
{
  const __m128i top = _mm_and_si128(_mm_slli_epi16(t[0], L565 ? 6 : 5), SplatLanes(L565 ? 0xF800 : 0x7C00));
  const __m128i middle = _mm_and_si128(t[1], SplatLanes(L565 ? 0x07E0 : 0x03E0));
  return _mm_or_si128(_mm_or_si128(top, middle), _mm_srli_epi16(t[2], 5));
}

// The fractions of a row that the diagonal rules compare with: fy, f2,
// 49152 - fy / 2, the largest fx with gy >= fx, and gy wrapped to 16 bits.
struct RowFractions
{
  __m128i Fy, F2, M2, FxLimit, Gy;
  explicit RowFractions(uint32_t y)
      : Fy(SplatLanes(static_cast<int>(y))), F2(SplatLanes(static_cast<int>((y >> 1) + 16384))),
        M2(SplatLanes(static_cast<int>(49152 - (y >> 1)))),
        FxLimit(SplatLanes(static_cast<int>(y == 0 ? 65535 : 65536 - y))),
        Gy(SplatLanes(static_cast<int>((65536 - y) & 0xFFFF)))
  {
  }
};

// The diagonal cases of eight columns of one row, in 16-bit lanes, by the
// table of ChooseDiagonalRule: each lane takes its case's operands and one
// chain of rules serves both cases.  What does not fit in 16 bits is turned
// round: fx <= gy is fx <= FxLimit, and gy - fx and fx - gy are taken with
// gy wrapped (a distance of 65536 wraps to 0, which weighs the same).
struct DiagonalBlock
{
  __m128i IsAd, Test[6], Limit5, Q5, Raw;
  __m128i Base[3], TowardFirst[3], TowardSecond[3];
  bool OnlyLastRules; // no lane passes the neighbour tests of rules 1 to 4

  DiagonalBlock(const SampledRowVector& s, int c, const RowFractions& row, __m128i diagonal)
  {
    IsAd = LoadLanes(s.Ad + c);
    for (int i = 0; i < 6; i++)
      Test[i] = LoadLanes(s.Tests[i] + c);
    const __m128i any_test = _mm_or_si128(_mm_or_si128(Test[0], Test[1]), _mm_or_si128(Test[2], Test[3]));
    OnlyLastRules = _mm_movemask_epi8(_mm_and_si128(any_test, diagonal)) == 0;
    Limit5 = Select(IsAd, row.Fy, row.FxLimit);
    Q5 = Select(IsAd, row.Fy, row.Gy);
    Raw = Select(IsAd, LoadLanes(s.A + c), LoadLanes(s.B + c));
    for (int f = 0; f < 3; f++)
    {
      // 32 A + w (q - A), or 32 B + w (q - B) = 32 A + 32 (B - A) + w (q - B).
      const __m128i b_a = LoadLanes(s.TowardB[f] + c), c_a = LoadLanes(s.TowardC[f] + c);
      Base[f] = _mm_add_epi16(LoadLanes(s.A32[f] + c), _mm_andnot_si128(IsAd, _mm_slli_epi16(b_a, 5)));
      TowardFirst[f] = Select(IsAd, b_a, _mm_sub_epi16(_mm_setzero_si128(), b_a));
      TowardSecond[f] = Select(IsAd, c_a, _mm_add_epi16(LoadLanes(s.Cross[f] + c), c_a));
    }
  }

  template <bool L565> __m128i Lanes(const RowFractions& row, __m128i fx) const
  {
    if (OnlyLastRules)
    {
      // Rule 5 where fx <= its limit, else rule 6.
      const __m128i rule5 = AtMost(fx, Limit5);
      const __m128i distance = Select(rule5, _mm_sub_epi16(Q5, fx), _mm_sub_epi16(fx, Q5));
      // Rule 6 goes toward the first partner for A = D, rule 5 for B = C.
      return Mix<L565>(_mm_xor_si128(rule5, IsAd), distance);
    }
    const __m128i half = _mm_srli_epi16(fx, 1);
    const __m128i p =
        Select(IsAd, _mm_add_epi16(half, SplatLanes(16384)), _mm_sub_epi16(SplatLanes(49152), half));
    const __m128i x3 = Select(IsAd, row.F2, fx), y3 = Select(IsAd, fx, row.M2);
    const __m128i condition[5] = {
        _mm_and_si128(AtMost(row.Fy, p), Test[0]), _mm_and_si128(AtMost(p, row.Fy), Test[1]),
        _mm_and_si128(AtMost(x3, y3), Test[2]), _mm_and_si128(AtMost(y3, x3), Test[3]), AtMost(fx, Limit5)};
    const __m128i distance[6] = {_mm_sub_epi16(p, row.Fy), _mm_sub_epi16(row.Fy, p), _mm_sub_epi16(y3, x3),
                                 _mm_sub_epi16(x3, y3),    _mm_sub_epi16(Q5, fx),    _mm_sub_epi16(fx, Q5)};
    // The first rule that applies; the last takes the rest.
    __m128i taken = _mm_setzero_si128(), chosen = _mm_setzero_si128(), first = _mm_setzero_si128();
    __m128i rule5 = _mm_setzero_si128();
    for (int i = 0; i < 5; i++)
    {
      const __m128i rule = _mm_andnot_si128(taken, condition[i]);
      taken = _mm_or_si128(taken, rule);
      chosen = _mm_or_si128(chosen, _mm_and_si128(rule, distance[i]));
      if (i == 0 || i == 2)
        first = _mm_or_si128(first, rule);
      if (i == 4)
        rule5 = rule;
    }
    chosen = _mm_or_si128(chosen, _mm_andnot_si128(taken, distance[5]));
    // Rule 6 goes toward the first partner for A = D, rule 5 for B = C.
    first = _mm_or_si128(first, Select(IsAd, _mm_andnot_si128(taken, _mm_set1_epi16(-1)), rule5));
    return Mix<L565>(first, chosen);
  }

  // The blend toward the first partner where `first` is set, else toward
  // the second, by the distance's weight.
  template <bool L565> __m128i Mix(__m128i first, __m128i distance) const
  {
    const __m128i w = _mm_srli_epi16(distance, 11);
    __m128i sums[3];
    for (int f = 0; f < 3; f++)
      sums[f] = _mm_add_epi16(Base[f], _mm_mullo_epi16(w, Select(first, TowardFirst[f], TowardSecond[f])));
    // A blend toward an equal pixel is that pixel as it is.
    return Select(Select(first, Test[4], Test[5]), Raw, JoinFields<L565>(sums));
  }
};

// The quad blend of eight columns at fractions fx, from the row's base
// (32 A + wy (C - A) per field) and wy.
template <bool L565>
inline __m128i QuadLanes(const SampledRowVector& s, int c, const __m128i (&base)[3], __m128i wy, __m128i fx)
{
  const __m128i wx = _mm_srli_epi16(fx, 11);
  const __m128i wxy = _mm_srli_epi16(_mm_mullo_epi16(wx, wy), 5);
  __m128i t[3];
  for (int f = 0; f < 3; f++)
    t[f] = _mm_add_epi16(base[f], _mm_add_epi16(_mm_mullo_epi16(wx, LoadLanes(s.TowardB[f] + c)),
                                                _mm_mullo_epi16(wxy, LoadLanes(s.Cross[f] + c))));
  const __m128i mixed = JoinFields<L565>(t);
  const __m128i flat = LoadLanes(s.Flat + c);
  return _mm_or_si128(_mm_and_si128(flat, LoadLanes(s.A + c)), _mm_andnot_si128(flat, mixed));
}

template <bool L565>
void ResampleGrowingSse2(const uint8_t* source, int32_t source_pitch, uint8_t* dest, int32_t dest_pitch,
                         int dest_width, int dest_height, const ResampleSteps& steps)
{
  ColumnOutputs map;
  MapColumnOutputs(steps, dest_width, map);
  if (map.Columns < 8)
  {
    // Only with a destination so wide that it stops short of the picture's
    // last columns.
    ResampleAnySize(source, source_pitch, dest, dest_pitch, dest_width, dest_height, steps);
    return;
  }
  // A block reads the tests of all its lanes, also of those whose group had
  // no diagonal case to fill them in.
  SampledRowVector samples;
  std::memset(samples.Tests, 0, sizeof samples.Tests);
  int sampled_row = -1;
  const __m128i x_step = SplatLanes(static_cast<int>(steps.XStep));
  int out_row = 0;
  for (uint32_t py = 0; py < steps.YEnd && out_row < dest_height; py += steps.YStep, out_row++)
  {
    const int r = static_cast<int>(py >> 16);
    const SourceRows rows = RowsAround(source, source_pitch, r);
    if (r != sampled_row)
    {
      SampleRowVector<L565>(source, source_pitch, r, map.Columns, samples);
      sampled_row = r;
    }
    const uint32_t fy = py & 0xFFFF;
    const __m128i wy = SplatLanes(static_cast<int>(DistanceWeight(fy)));
    const RowFractions fractions(fy);
    const RowPosition position = PositionOfRow(fy);
    uint16_t* out = reinterpret_cast<uint16_t*>(dest + static_cast<ptrdiff_t>(out_row) * dest_pitch);
    for (int c = 0; c < map.Columns; c += 8)
    {
      // The last block is moved back to end at the last column; its columns
      // before c are done already.
      const int b = c + 8 <= map.Columns ? c : map.Columns - 8;
      const __m128i fx_left = LoadLanes(map.Fx + b), fx_right = _mm_add_epi16(fx_left, x_step);
      const __m128i diagonal = LoadLanes(samples.Diagonal + b);
      // Flat lanes copy A; the quad blend only where a lane needs it.
      __m128i left = LoadLanes(samples.A + b), right = left;
      if (_mm_movemask_epi8(_mm_or_si128(diagonal, LoadLanes(samples.Flat + b))) != 0xFFFF)
      {
        __m128i base[3];
        for (int f = 0; f < 3; f++)
          base[f] = _mm_add_epi16(LoadLanes(samples.A32[f] + b),
                                  _mm_mullo_epi16(wy, LoadLanes(samples.TowardC[f] + b)));
        left = QuadLanes<L565>(samples, b, base, wy, fx_left);
        right = QuadLanes<L565>(samples, b, base, wy, fx_right);
      }
      if (_mm_movemask_epi8(diagonal) != 0)
      {
        const DiagonalBlock block(samples, b, fractions, diagonal);
        left = Select(diagonal, block.Lanes<L565>(fractions, fx_left), left);
        right = Select(diagonal, block.Lanes<L565>(fractions, fx_right), right);
      }
      if (b == c && map.Pairs[c] >= 8)
      {
        uint16_t* at = out + map.First[c];
        StoreLanes(at, _mm_unpacklo_epi16(left, right));
        StoreLanes(at + 8, _mm_unpackhi_epi16(left, right));
      }
      else
      {
        // Columns with one output, or with more than two (the third and
        // further ones one by one).
        alignas(16) uint16_t lanes[2][8];
        StoreLanes(lanes[0], left);
        StoreLanes(lanes[1], right);
        for (int lane = c - b; lane < 8; lane++)
        {
          const int column = b + lane, count = map.Count[column];
          uint16_t* at = out + map.First[column];
          at[0] = lanes[0][lane];
          if (count >= 2)
            at[1] = lanes[1][lane];
          uint32_t fx = map.Fx[column] + 2 * steps.XStep;
          for (int k = 2; k < count; k++, fx += steps.XStep)
            at[k] = static_cast<uint16_t>(ResampleAt(rows, column, fx, position));
        }
      }
    }
  }
}

// 565 or 555 when the 2xSaI masks are one of those sets, else 0.
int VectorLayout()
{
  const ScalerColourMasks& m = g_ScalerColourMasks;
  if (m.redBlueMask == 0xF81F && m.greenMask == 0x07E0)
    return 565;
  if (m.redBlueMask == 0x7C1F && m.greenMask == 0x03E0)
    return 555;
  return 0;
}
#endif

} // namespace

void Scale2xSaiToSize(const uint8_t* source, int32_t source_pitch, uint8_t*, uint8_t* dest,
                      int32_t dest_pitch, int dest_width, int dest_height, int width, int height)
{
  // The steps drop the division's remainder.
  ResampleSteps steps;
  steps.XEnd = static_cast<uint32_t>(width - 1) << 16;
  steps.XStep = steps.XEnd / static_cast<uint32_t>(dest_width - 1);
  steps.YEnd = static_cast<uint32_t>(height - 1) << 16;
  steps.YStep = steps.YEnd / static_cast<uint32_t>(dest_height - 1);
  const bool growing = steps.XStep <= 65536 && width - 1 <= MAX_SAMPLED_COLUMNS;
#if VELMOR_FILTERS_SSE2
  const int layout = VectorLayout();
  if (growing && width - 1 >= 8 && layout != 0)
  {
    (layout == 565 ? ResampleGrowingSse2<true> : ResampleGrowingSse2<false>)(source, source_pitch, dest,
                                                                             dest_pitch, dest_width,
                                                                             dest_height, steps);
    return;
  }
#endif
  if (growing)
    ResampleGrowing(source, source_pitch, dest, dest_pitch, dest_width, dest_height, width, steps);
  else
    ResampleAnySize(source, source_pitch, dest, dest_pitch, dest_width, dest_height, steps);
}
