#include "filters/hq2x.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "filters/scaler.h"
#include "filters/vector.h"

// The neighbourhood of the centre w5:
//   w1 w2 w3
//   w4 w5 w6
//   w7 w8 w9
// Pattern bits: 0 w1, 1 w2, 2 w3, 3 w4, 4 w6, 5 w7, 6 w8, 7 w9 (set when
// the neighbour is unlike w5).

namespace
{

// The blends: weights of the centre and of up to two neighbours, over 2, 4,
// 8 or 16.
enum Blend : uint8_t
{
  CENTRE,    // w5
  MIX_1_1,   // (w5 + n1) / 2
  MIX_3_1,   // (3 w5 + n1) / 4
  MIX_1_3,   // (w5 + 3 n1) / 4
  MIX_7_1,   // (7 w5 + n1) / 8
  MIX_2_1_1, // (2 w5 + n1 + n2) / 4
  MIX_5_2_1, // (5 w5 + 2 n1 + n2) / 8
  MIX_6_1_1, // (6 w5 + n1 + n2) / 8
  MIX_2_3_3, // (2 w5 + 3 n1 + 3 n2) / 8
  MIX_14_1_1 // (14 w5 + n1 + n2) / 16
};

// One output's rule: `unlike` when the pair (first, second) is unlike, or
// when there is no pair (first = 0); `alike` otherwise.  Neighbours are
// named 1-9.
struct Choice
{
  Blend kind;
  uint8_t n1, n2;
};
struct OutputRule
{
  Choice unlike, alike;
  uint8_t first, second;
};

constexpr Choice HqRule(int number)
{
  switch (number)
  {
    case 10: return {MIX_3_1, 1, 0};
    case 11: return {MIX_3_1, 4, 0};
    case 12: return {MIX_3_1, 2, 0};
    case 20: return {MIX_2_1_1, 2, 4};
    case 60: return {MIX_5_2_1, 2, 4};
    case 61: return {MIX_5_2_1, 4, 2};
    case 70: return {MIX_6_1_1, 2, 4};
    case 90: return {MIX_2_3_3, 2, 4};
    case 100: return {MIX_14_1_1, 2, 4};
    default: return {CENTRE, 0, 0};
  }
}

constexpr const char* NextCell(const char* text)
{
  while (*text == ' ')
    text++;
  return text;
}

constexpr int ReadNumber(const char*& text)
{
  int value = 0;
  while (*text >= '0' && *text <= '9')
    value = value * 10 + (*text++ - '0');
  return value;
}

constexpr OutputRule ParseHqCell(const char*& text)
{
  text = NextCell(text);
  const int a = ReadNumber(text);
  OutputRule rule{HqRule(a), HqRule(a), 0, 0};
  if (*text != '/')
    return rule;
  text++;
  const int b = ReadNumber(text);
  rule.alike = HqRule(b);
  rule.first = 2, rule.second = 4;
  if (a == 11 && b == 60)
    rule.second = 6;
  else if (a == 12 && b == 61)
    rule.first = 4, rule.second = 8;
  return rule;
}

constexpr OutputRule ParseLqCell(const char*& text)
{
  text = NextCell(text);
  const char letter = *text++;
  constexpr Choice centre{CENTRE, 0, 0};
  switch (letter)
  {
    case 'h': return {centre, {MIX_1_1, 4, 0}, 2, 4};
    case 'q': return {centre, {MIX_3_1, 4, 0}, 2, 4};
    case 't': return {centre, {MIX_1_3, 4, 0}, 2, 4};
    case 'e': return {centre, {MIX_7_1, 4, 0}, 2, 4};
    case 'r': return {centre, {MIX_3_1, 2, 0}, 2, 6};
    case 'd': return {centre, {MIX_3_1, 4, 0}, 4, 8};
    default: return {centre, centre, 0, 0};
  }
}

// Neighbour renamings of the four outputs: top-left as is, top-right
// mirrored left to right, bottom-left top to bottom, bottom-right both.
constexpr uint8_t MIRRORS[4][10] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
    {0, 3, 2, 1, 6, 5, 4, 9, 8, 7},
    {0, 7, 8, 9, 4, 5, 6, 1, 2, 3},
    {0, 9, 8, 7, 6, 5, 4, 3, 2, 1},
};
constexpr int PATTERN_BIT[10] = {-1, 0, 1, 2, 3, -1, 4, 5, 6, 7};

constexpr Choice Rename(Choice c, const uint8_t* mirror)
{
  return {c.kind, mirror[c.n1], mirror[c.n2]};
}

// For every pattern the four outputs' rules, from the top-left table and
// its mirrors.
using RuleTable = std::array<std::array<OutputRule, 4>, 256>;

template <OutputRule (*PARSE)(const char*&)> constexpr RuleTable BuildRules(const char* const (&rows)[16])
{
  std::array<OutputRule, 256> top_left{};
  for (int row = 0; row < 16; row++)
  {
    const char* text = rows[row];
    for (int column = 0; column < 16; column++)
      top_left[row * 16 + column] = PARSE(text);
  }
  RuleTable table{};
  for (int pattern = 0; pattern < 256; pattern++)
    for (int corner = 0; corner < 4; corner++)
    {
      const uint8_t* mirror = MIRRORS[corner];
      // Bit of the neighbour named n in the mirrored view: the pattern bit of
      // the neighbour it stands for.
      int seen = 0;
      for (int n = 1; n <= 9; n++)
        if (n != 5 && (pattern >> PATTERN_BIT[mirror[n]]) & 1)
          seen |= 1 << PATTERN_BIT[n];
      OutputRule rule = top_left[seen];
      rule.unlike = Rename(rule.unlike, mirror);
      rule.alike = Rename(rule.alike, mirror);
      rule.first = mirror[rule.first];
      rule.second = mirror[rule.second];
      table[pattern][corner] = rule;
    }
  return table;
}

constexpr RuleTable HQ_RULES = BuildRules<ParseHqCell>(HQ2X_TOP_LEFT_RULES);
constexpr RuleTable LQ_RULES = BuildRules<ParseLqCell>(LQ2X_TOP_LEFT_RULES);

// Weights of the centre and the two neighbours, and the shift (the log of
// their sum), of each blend.
struct Weights
{
  uint32_t centre, first, second, shift;
};
constexpr Weights WEIGHTS[] = {
    {1, 0, 0, 0}, {1, 1, 0, 1}, {3, 1, 0, 2}, {1, 3, 0, 2}, {7, 1, 0, 3},
    {2, 1, 1, 2}, {5, 2, 1, 3}, {6, 1, 1, 3}, {2, 3, 3, 3}, {14, 1, 1, 4},
};

// ---------------------------------------------------------------------------
// The 12-bit index.  Seven likeness flags are kept per column k, each
// comparing a pixel of column k with one of column k or k+1 (a, h and b are
// the rows above, here and below):
//   bit 0  a[k]   : h[k+1]     bit 4  h[k+1] : b[k]
//   bit 1  a[k+1] : h[k]       bit 5  a[k]   : h[k]
//   bit 2  h[k]   : h[k+1]     bit 6  h[k]   : b[k]
//   bit 3  h[k]   : b[k+1]
// For the pixel of column k all that it needs lies in the flags of columns
// k and k-1: the index is flags[k] | (flags[k-1] & 31) << 7, each flag
// telling of the pattern of w5 or of one of the four pairs across the
// corners (w2 w4, w2 w6, w4 w8, w6 w8) that the rules test:
enum IndexBit
{
  INDEX_W2_W6 = 0,
  INDEX_W3 = 1,
  INDEX_W6 = 2,
  INDEX_W9 = 3,
  INDEX_W6_W8 = 4,
  INDEX_W2 = 5,
  INDEX_W8 = 6,
  INDEX_W1 = 7,
  INDEX_W2_W4 = 8,
  INDEX_W4 = 9,
  INDEX_W4_W8 = 10,
  INDEX_W7 = 11,
};
constexpr int INDEX_COUNT = 4096;

// One output's blend in sixteenths: the centre, the output's diagonal
// neighbour (w1 for the top-left output, w3, w7, w9 for the others), its
// vertical one (w2 or w8) and its horizontal one (w4 or w6).  A centre
// weight of 16 stores w5 unchanged.
struct CornerWeights
{
  uint8_t centre, diagonal, vertical, horizontal;
};
// The four outputs of a pixel: top-left, top-right, bottom-left,
// bottom-right.
struct alignas(16) PixelWeights
{
  CornerWeights corner[4];
};
using WeightTable = std::array<PixelWeights, INDEX_COUNT>;

constexpr uint8_t ROLE_NEIGHBOURS[4][3] = {{1, 2, 4}, {3, 2, 6}, {7, 8, 4}, {9, 8, 6}};

constexpr int CrossBit(int a, int b)
{
  if (a > b)
    std::swap(a, b);
  if (a == 2 && b == 4)
    return INDEX_W2_W4;
  if (a == 2 && b == 6)
    return INDEX_W2_W6;
  if (a == 4 && b == 8)
    return INDEX_W4_W8;
  if (a == 6 && b == 8)
    return INDEX_W6_W8;
  throw "a rule tests a pair that the index does not hold";
}

constexpr void AddWeight(CornerWeights& w, int corner, int neighbour, uint32_t weight)
{
  if (weight == 0)
    return;
  const uint8_t* roles = ROLE_NEIGHBOURS[corner];
  if (neighbour == roles[0])
    w.diagonal = static_cast<uint8_t>(w.diagonal + weight);
  else if (neighbour == roles[1])
    w.vertical = static_cast<uint8_t>(w.vertical + weight);
  else if (neighbour == roles[2])
    w.horizontal = static_cast<uint8_t>(w.horizontal + weight);
  else
    throw "a rule blends a neighbour outside its output's corner";
}

constexpr WeightTable BuildWeights(const RuleTable& rules)
{
  WeightTable table{};
  for (int index = 0; index < INDEX_COUNT; index++)
  {
    auto bit = [index](int b) { return (index >> b) & 1; };
    const int pattern = bit(INDEX_W1) | bit(INDEX_W2) << 1 | bit(INDEX_W3) << 2 | bit(INDEX_W4) << 3 |
                        bit(INDEX_W6) << 4 | bit(INDEX_W7) << 5 | bit(INDEX_W8) << 6 | bit(INDEX_W9) << 7;
    for (int corner = 0; corner < 4; corner++)
    {
      const OutputRule& rule = rules[pattern][corner];
      const bool unlike = rule.first == 0 || bit(CrossBit(rule.first, rule.second));
      const Choice& c = unlike ? rule.unlike : rule.alike;
      const Weights& k = WEIGHTS[c.kind];
      const uint32_t scale = 16u >> k.shift;
      CornerWeights w{static_cast<uint8_t>(k.centre * scale), 0, 0, 0};
      AddWeight(w, corner, c.n1, k.first * scale);
      AddWeight(w, corner, c.n2, k.second * scale);
      table[index].corner[corner] = w;
    }
  }
  return table;
}

constexpr WeightTable HQ_WEIGHTS = BuildWeights(HQ_RULES);
constexpr WeightTable LQ_WEIGHTS = BuildWeights(LQ_RULES);

// ---------------------------------------------------------------------------
// Colour likeness.

// A colour's brightness and two colour-difference terms with its fields
// scaled to 8 bits; two colours differ by the differences of these terms.
struct ColourTerms
{
  int32_t brightness; // top + middle + bottom
  int32_t outer;      // top - bottom
  int32_t middle;     // 2 middle - top - bottom
};

inline ColourTerms TermsOf(uint32_t pixel, bool depth16)
{
  int32_t top, middle, bottom;
  if (depth16)
  {
    top = static_cast<int32_t>((pixel >> 11) & 31) * 8;
    middle = static_cast<int32_t>((pixel >> 5) & 63) * 4;
  }
  else
  {
    top = static_cast<int32_t>((pixel >> 10) & 31) * 8;
    middle = static_cast<int32_t>((pixel >> 5) & 31) * 8;
  }
  bottom = static_cast<int32_t>(pixel & 31) * 8;
  return {top + middle + bottom, top - bottom, 2 * middle - top - bottom};
}

// The hq2x thresholds 48, 7 and 6 on the brightness / 4, the outer
// difference / 4 and the middle term / 8, taken on the exact differences.
// Equal colours have equal terms, so they are alike without a test of their
// own.
constexpr int32_t BRIGHTNESS_LIMIT = 192, OUTER_LIMIT = 28, MIDDLE_LIMIT = 48;

inline bool TermsDiffer(const ColourTerms& a, const ColourTerms& b)
{
  return (std::abs(a.brightness - b.brightness) > BRIGHTNESS_LIMIT) |
         (std::abs(a.outer - b.outer) > OUTER_LIMIT) | (std::abs(a.middle - b.middle) > MIDDLE_LIMIT);
}

// ---------------------------------------------------------------------------
// The walk.  A row is scaled in segments of up to SEGMENT pixels (one for
// every picture the front end shows).  Each source row of a segment is
// copied with the columns s-1 to s+n, clamped to the picture (so a missing
// neighbour at the border is the nearest pixel of the same row), into a
// CachedRow with its colour terms and the flags of each position with the
// next one in the row; each pair of neighbouring rows gets a CachedPair
// with their diagonal and vertical flags.  A frame keeps three rows and two
// pairs and fills one of each per output row pair; the flags of a pixel's
// position are then the above pair's, the row's and the below pair's
// together.  The copies are padded so that the vector path may read and
// compute whole groups of 8 past the end.
constexpr int SEGMENT = 512;
// Positions past n+1 that the vector path reads.
constexpr int SEGMENT_PADDING = 32;
constexpr int SEGMENT_SPAN = SEGMENT + SEGMENT_PADDING + 16;

// Positions 0 to FlagCount(n)-1 get flags: the blend of n pixels reads
// positions 0 to n+7 (whole groups), their terms one position further.
constexpr int FlagCount(int n)
{
  return (n + 15) & ~7;
}

struct CachedRow
{
  // The pixel of segment column p lies at position p + 1.
  alignas(16) uint16_t pixels[SEGMENT_SPAN];
  // hq2x's brightness, outer and middle terms (ColourTerms) of each pixel:
  // apart for the vector path, packed (PackTerms) for the portable one.
  union
  {
    alignas(16) int16_t terms[3][SEGMENT_SPAN];
    uint64_t packed[SEGMENT_SPAN];
  };
  // Position k against k+1, at the flag's bit 2.
  alignas(16) uint16_t sideways[SEGMENT_SPAN];
};

// The flags of an upper and a lower row: upper[k] : lower[k+1], upper[k+1] :
// lower[k] and upper[k] : lower[k], at bits 0, 1, 5 for the lower row's
// pixels (the pair above them) and at bits 3, 4, 6 for the upper row's
// (the pair below).
struct CachedPair
{
  alignas(16) uint16_t asAbove[SEGMENT_SPAN];
  alignas(16) uint16_t asBelow[SEGMENT_SPAN];
};

// What a blend of one segment row reads.
struct BlendRows
{
  const uint16_t *above, *here, *below; // CachedRow pixels
  const uint16_t* flags;                // per position, bits as in IndexBit's comment
  int n;
};

// Columns s-1 to s+n of the picture row, clamped, then the last one repeated.
void CopyClamped(uint16_t* to, const uint16_t* row, int s, int n, int width)
{
  std::memcpy(to + 1, row + s, static_cast<size_t>(n) * 2);
  to[0] = row[s > 0 ? s - 1 : 0];
  const uint16_t last = row[s + n < width ? s + n : width - 1];
  for (int k = n + 1; k < n + SEGMENT_PADDING; k++)
    to[k] = last;
}

void AssembleFlags(uint16_t* flags, const CachedPair& above, const CachedRow& here, const CachedPair& below,
                   int count)
{
  for (int k = 0; k < count; k++)
    flags[k] = static_cast<uint16_t>(above.asAbove[k] | here.sideways[k] | below.asBelow[k]);
}

// ---------------------------------------------------------------------------
// The portable path.  hq2x's test of the three terms works on them packed
// into one word, each in a slot with a guard bit above it: with b the
// packed terms of one colour and a those of the other plus 2^g - 1 - limit
// in every slot (g the slot's guard bit), a - b holds d + 2^g - 1 - limit
// per slot (d the term's difference), which never borrows, and has the
// guard bit set when d > limit; adding 2 limit + 1 more clears it exactly
// when d < -limit.  The slots: brightness 0 to 748 at bits 0-11 (guard 11),
// outer term + 248 (0 to 496) at bits 12-22 (guard 10 of the slot), middle
// term + 496 (0 to 1000) at bits 23-34 (guard 11).
constexpr int PACK_OUTER = 12, PACK_MIDDLE = 23;

constexpr uint64_t Pack(uint64_t brightness, uint64_t outer, uint64_t middle)
{
  return brightness | outer << PACK_OUTER | middle << PACK_MIDDLE;
}

constexpr uint64_t PACK_GUARDS = Pack(1 << 11, 1 << 10, 1 << 11);
constexpr uint64_t PACK_BIAS =
    Pack((1 << 11) - 1 - BRIGHTNESS_LIMIT, (1 << 10) - 1 - OUTER_LIMIT, (1 << 11) - 1 - MIDDLE_LIMIT);
constexpr uint64_t PACK_LOWER = Pack(2 * BRIGHTNESS_LIMIT + 1, 2 * OUTER_LIMIT + 1, 2 * MIDDLE_LIMIT + 1);
// No slot borrows (the largest difference is at most the bias) and none
// carries (the largest difference and limit stay below the guard bit).
static_assert(748 <= (1 << 11) - 1 - BRIGHTNESS_LIMIT && 748 + BRIGHTNESS_LIMIT < (1 << 11));
static_assert(496 <= (1 << 10) - 1 - OUTER_LIMIT && 496 + OUTER_LIMIT < (1 << 10));
static_assert(1000 <= (1 << 11) - 1 - MIDDLE_LIMIT && 1000 + MIDDLE_LIMIT < (1 << 11));

inline uint64_t PackTerms(uint32_t pixel, bool depth16)
{
  const ColourTerms t = TermsOf(pixel, depth16);
  return Pack(static_cast<uint64_t>(t.brightness), static_cast<uint64_t>(t.outer + 248),
              static_cast<uint64_t>(t.middle + 496));
}

// `biased` is one colour's packed terms plus PACK_BIAS.
inline bool PackedDiffer(uint64_t biased, uint64_t other)
{
  const uint64_t above = biased - other, below = above + PACK_LOWER;
  return ((above | ~below) & PACK_GUARDS) != 0;
}

template <bool HQ> void FillRowPortable(CachedRow& row, bool depth16, int count)
{
  const uint16_t* p = row.pixels;
  if constexpr (HQ)
  {
    for (int k = 0; k < count + 1; k++)
      row.packed[k] = PackTerms(p[k], depth16);
  }
  for (int k = 0; k < count; k++)
  {
    bool unlike;
    if constexpr (HQ)
      unlike = PackedDiffer(row.packed[k] + PACK_BIAS, row.packed[k + 1]);
    else
      unlike = p[k] != p[k + 1];
    row.sideways[k] = static_cast<uint16_t>(unlike << 2);
  }
}

template <bool HQ>
void PairFlagsPortable(CachedPair& pair, const CachedRow& upper, const CachedRow& lower, int count)
{
  auto differ = [&](int i, int j)
  {
    if constexpr (HQ)
      return PackedDiffer(lower.packed[j] + PACK_BIAS, upper.packed[i]);
    else
      return upper.pixels[i] != lower.pixels[j];
  };
  for (int k = 0; k < count; k++)
  {
    const int main = differ(k, k + 1), anti = differ(k + 1, k), vertical = differ(k, k);
    pair.asAbove[k] = static_cast<uint16_t>(main | anti << 1 | vertical << 5);
    pair.asBelow[k] = static_cast<uint16_t>(main << 3 | anti << 4 | vertical << 6);
  }
}

// The three blend masks of the record, spread so that the fields lie apart:
// red+blue low, green from bit 16 up, with room for weights up to 16.
struct SpreadMasks
{
  uint32_t redBlue, green;
  uint32_t Spread(uint32_t p) const { return (p & redBlue) | ((p & green) << 16); }
  uint32_t Gather(uint32_t t) const { return (t & redBlue) | ((t >> 16) & green); }
};

inline uint32_t Mix(const CornerWeights& w, const SpreadMasks& m, uint32_t centre, uint32_t s5, uint32_t sd,
                    uint32_t sv, uint32_t sh)
{
  const uint32_t t = (w.centre * s5 + w.diagonal * sd + w.vertical * sv + w.horizontal * sh) >> 4;
  const uint32_t mixed = m.Gather(t);
  return w.centre == 16 ? centre : mixed;
}

// The outputs of a segment's pixels (one column per pixel in a hi-res row,
// else two).
template <bool HQ, bool HIRES> void BlendPortable(const BlendRows& rows, uint16_t* first, uint16_t* second)
{
  const WeightTable& table = HQ ? HQ_WEIGHTS : LQ_WEIGHTS;
  const SpreadMasks m{g_HqColourMasks.redBlueMask, g_HqColourMasks.greenMask};
  const uint16_t *a = rows.above, *h = rows.here, *b = rows.below;
  for (int p = 0; p < rows.n; p++)
  {
    const int k = p + 1;
    const int index = rows.flags[k] | (rows.flags[k - 1] & 31) << 7;
    const uint32_t centre = h[k];
    uint32_t out[4];
    if (index == 0 &&
        (!HQ || (a[k - 1] == centre && a[k] == centre && a[k + 1] == centre && h[k - 1] == centre &&
                 h[k + 1] == centre && b[k - 1] == centre && b[k] == centre && b[k + 1] == centre)))
    {
      // Every blend of equal colours is that colour (without the bits outside
      // the fields, which only the rule that takes the centre alone keeps).
      const uint32_t same = HQ ? centre & (m.redBlue | m.green) : centre;
      out[0] = out[1] = out[2] = out[3] = same;
    }
    else
    {
      const PixelWeights& w = table[index];
      const uint32_t s5 = m.Spread(centre);
      const uint32_t s2 = m.Spread(a[k]), s4 = m.Spread(h[k - 1]), s6 = m.Spread(h[k + 1]),
                     s8 = m.Spread(b[k]);
      out[0] = Mix(w.corner[0], m, centre, s5, m.Spread(a[k - 1]), s2, s4);
      out[1] = Mix(w.corner[1], m, centre, s5, m.Spread(a[k + 1]), s2, s6);
      out[2] = Mix(w.corner[2], m, centre, s5, m.Spread(b[k - 1]), s8, s4);
      out[3] = Mix(w.corner[3], m, centre, s5, m.Spread(b[k + 1]), s8, s6);
    }
    if constexpr (HIRES)
    {
      first[p] = static_cast<uint16_t>(out[0]);
      second[p] = static_cast<uint16_t>(out[2]);
    }
    else
    {
      first[2 * p] = static_cast<uint16_t>(out[0]);
      first[2 * p + 1] = static_cast<uint16_t>(out[1]);
      second[2 * p] = static_cast<uint16_t>(out[2]);
      second[2 * p + 1] = static_cast<uint16_t>(out[3]);
    }
  }
}

#if VELMOR_FILTERS_SSE2
// ---------------------------------------------------------------------------
// The same in SSE2, eight positions or pixels at a time.  The likeness test
// |d| > limit is one signed compare: d + limit + 0x8000 (wrapping) is above
// 2 limit + 0x8000 exactly when d + limit lies outside 0 to 2 limit; the
// bias goes onto one side's terms, so a term costs two operations.  The
// blends work on one field per 16-bit lane: with weights in sixteenths a sum
// stays below 16 times the field's largest value, which fits.

constexpr int16_t Bias(int32_t limit)
{
  return static_cast<int16_t>(limit - 32768);
}

constexpr int16_t Threshold(int32_t limit)
{
  return static_cast<int16_t>(2 * limit - 32768);
}

struct Terms8
{
  __m128i brightness, outer, middle;
};

inline Terms8 LoadTerms(const CachedRow& row, int k)
{
  return {LoadLanes(row.terms[0] + k), LoadLanes(row.terms[1] + k), LoadLanes(row.terms[2] + k)};
}

inline Terms8 Biased(const Terms8& t)
{
  return {_mm_add_epi16(t.brightness, SplatLanes(Bias(BRIGHTNESS_LIMIT))),
          _mm_add_epi16(t.outer, SplatLanes(Bias(OUTER_LIMIT))),
          _mm_add_epi16(t.middle, SplatLanes(Bias(MIDDLE_LIMIT)))};
}

// All ones in the lanes where the two colours are unlike.
inline __m128i Unlike(const Terms8& biased, const Terms8& other)
{
  const __m128i y = _mm_cmpgt_epi16(_mm_sub_epi16(biased.brightness, other.brightness),
                                    SplatLanes(Threshold(BRIGHTNESS_LIMIT)));
  const __m128i u =
      _mm_cmpgt_epi16(_mm_sub_epi16(biased.outer, other.outer), SplatLanes(Threshold(OUTER_LIMIT)));
  const __m128i v =
      _mm_cmpgt_epi16(_mm_sub_epi16(biased.middle, other.middle), SplatLanes(Threshold(MIDDLE_LIMIT)));
  return _mm_or_si128(_mm_or_si128(y, u), v);
}

inline __m128i FlagBit(__m128i unlike, int bit)
{
  return _mm_and_si128(unlike, SplatLanes(1 << bit));
}

inline __m128i Differ(__m128i x, __m128i y)
{
  return _mm_xor_si128(_mm_cmpeq_epi16(x, y), _mm_set1_epi16(-1));
}

template <bool HQ> void FillRowSse2(CachedRow& row, bool depth16, int count)
{
  if constexpr (HQ)
  {
    const __m128i f8 = SplatLanes(0xF8), middle_mask = SplatLanes(depth16 ? 0xFC : 0xF8);
    for (int k = 0; k < count + 8; k += 8)
    {
      const __m128i p = _mm_load_si128(reinterpret_cast<const __m128i*>(row.pixels + k));
      // Fields scaled to 8 bits: 565 top * 8, middle * 4, bottom * 8; 555
      // each * 8.
      const __m128i t = _mm_and_si128(depth16 ? _mm_srli_epi16(p, 8) : _mm_srli_epi16(p, 7), f8);
      const __m128i m = _mm_and_si128(depth16 ? _mm_srli_epi16(p, 3) : _mm_srli_epi16(p, 2), middle_mask);
      const __m128i b = _mm_and_si128(_mm_slli_epi16(p, 3), f8);
      const __m128i s = _mm_add_epi16(t, b);
      StoreLanes(row.terms[0] + k, _mm_add_epi16(s, m));
      StoreLanes(row.terms[1] + k, _mm_sub_epi16(t, b));
      StoreLanes(row.terms[2] + k, _mm_sub_epi16(_mm_add_epi16(m, m), s));
    }
    for (int k = 0; k < count; k += 8)
      StoreLanes(row.sideways + k, FlagBit(Unlike(Biased(LoadTerms(row, k)), LoadTerms(row, k + 1)), 2));
  }
  else
  {
    (void)depth16;
    for (int k = 0; k < count; k += 8)
      StoreLanes(row.sideways + k,
                 FlagBit(Differ(LoadLanes(row.pixels + k), LoadLanes(row.pixels + k + 1)), 2));
  }
}

inline void StorePair(CachedPair& pair, int k, __m128i main, __m128i anti, __m128i vertical)
{
  StoreLanes(pair.asAbove + k,
             _mm_or_si128(_mm_or_si128(FlagBit(main, 0), FlagBit(anti, 1)), FlagBit(vertical, 5)));
  StoreLanes(pair.asBelow + k,
             _mm_or_si128(_mm_or_si128(FlagBit(main, 3), FlagBit(anti, 4)), FlagBit(vertical, 6)));
}

template <bool HQ>
void PairFlagsSse2(CachedPair& pair, const CachedRow& upper, const CachedRow& lower, int count)
{
  for (int k = 0; k < count; k += 8)
  {
    if constexpr (HQ)
    {
      const Terms8 u0 = LoadTerms(upper, k), u1 = LoadTerms(upper, k + 1);
      const Terms8 l0 = Biased(LoadTerms(lower, k)), l1 = Biased(LoadTerms(lower, k + 1));
      StorePair(pair, k, Unlike(l1, u0), Unlike(l0, u1), Unlike(l0, u0));
    }
    else
    {
      const __m128i u0 = LoadLanes(upper.pixels + k), u1 = LoadLanes(upper.pixels + k + 1);
      const __m128i l0 = LoadLanes(lower.pixels + k), l1 = LoadLanes(lower.pixels + k + 1);
      StorePair(pair, k, Differ(u0, l1), Differ(u1, l0), Differ(u0, l0));
    }
  }
}

// A pixel's fields, one per lane, placed for the sums: the top field
// shifted down to bit 0, the middle and bottom ones where they lie.
template <bool L565> inline __m128i FieldOf(__m128i p, int field)
{
  if (field == 0)
    return L565 ? _mm_srli_epi16(p, 11) : _mm_and_si128(_mm_srli_epi16(p, 10), SplatLanes(31));
  return _mm_and_si128(p, SplatLanes(field == 1 ? (L565 ? 0x07E0 : 0x03E0) : 0x001F));
}

// The table rows of eight pixels, transposed half-way: quad[q] holds byte
// slots 4q to 4q+3 (one output's weights) of pixels 0-3 and quad[q + 4]
// those of pixels 4-7.
struct WeightQuads
{
  __m128i quad[8];

  WeightQuads(const WeightTable& table, __m128i index)
  {
    alignas(16) uint16_t lanes[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), index);
    __m128i t[8];
    for (int i = 0; i < 4; i++)
    {
      const __m128i r0 = _mm_load_si128(reinterpret_cast<const __m128i*>(&table[lanes[2 * i]]));
      const __m128i r1 = _mm_load_si128(reinterpret_cast<const __m128i*>(&table[lanes[2 * i + 1]]));
      t[2 * i] = _mm_unpacklo_epi8(r0, r1);
      t[2 * i + 1] = _mm_unpackhi_epi8(r0, r1);
    }
    for (int half = 0; half < 2; half++)
    {
      const __m128i* s = t + 4 * half;
      quad[4 * half] = _mm_unpacklo_epi16(s[0], s[2]);
      quad[4 * half + 1] = _mm_unpackhi_epi16(s[0], s[2]);
      quad[4 * half + 2] = _mm_unpacklo_epi16(s[1], s[3]);
      quad[4 * half + 3] = _mm_unpackhi_epi16(s[1], s[3]);
    }
  }
};

// One output of eight pixels: its weights (centre, diagonal, vertical,
// horizontal in sixteenths) applied to the four pixels field by field.
template <bool L565>
inline __m128i BlendCorner(const WeightQuads& w, int corner, __m128i centre, __m128i d, __m128i v, __m128i h)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = _mm_unpacklo_epi32(w.quad[corner], w.quad[corner + 4]);
  const __m128i hi = _mm_unpackhi_epi32(w.quad[corner], w.quad[corner + 4]);
  const __m128i kc = _mm_unpacklo_epi8(lo, zero), kd = _mm_unpackhi_epi8(lo, zero);
  const __m128i kv = _mm_unpacklo_epi8(hi, zero), kh = _mm_unpackhi_epi8(hi, zero);
  __m128i sum[3];
  for (int f = 0; f < 3; f++)
    sum[f] = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(kc, FieldOf<L565>(centre, f)),
                      _mm_mullo_epi16(kd, FieldOf<L565>(d, f))),
        _mm_add_epi16(_mm_mullo_epi16(kv, FieldOf<L565>(v, f)), _mm_mullo_epi16(kh, FieldOf<L565>(h, f))));
  const __m128i mixed = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(_mm_slli_epi16(sum[0], L565 ? 7 : 6), SplatLanes(L565 ? 0xF800 : 0x7C00)),
                   _mm_and_si128(_mm_srli_epi16(sum[1], 4), SplatLanes(L565 ? 0x07E0 : 0x03E0))),
      _mm_srli_epi16(sum[2], 4));
  const __m128i keep = _mm_cmpeq_epi16(kc, SplatLanes(16));
  return _mm_or_si128(mixed, _mm_and_si128(centre, keep));
}

template <bool HQ, bool L565, bool HIRES>
void BlendSse2(const BlendRows& rows, uint16_t* first, uint16_t* second)
{
  const WeightTable& table = HQ ? HQ_WEIGHTS : LQ_WEIGHTS;
  const uint16_t *a = rows.above, *h = rows.here, *b = rows.below;
  const __m128i low_flags = SplatLanes(31), zero = _mm_setzero_si128();
  for (int p = 0; p < rows.n; p += 8)
  {
    const int k = p + 1;
    const __m128i index =
        _mm_or_si128(LoadLanes(rows.flags + k),
                     _mm_slli_epi16(_mm_and_si128(LoadLanes(rows.flags + k - 1), low_flags), 7));
    const __m128i w1 = LoadLanes(a + k - 1), w2 = LoadLanes(a + k), w3 = LoadLanes(a + k + 1);
    const __m128i w4 = LoadLanes(h + k - 1), w5 = LoadLanes(h + k), w6 = LoadLanes(h + k + 1);
    const __m128i w7 = LoadLanes(b + k - 1), w8 = LoadLanes(b + k), w9 = LoadLanes(b + k + 1);
    __m128i tl, tr, bl, br;
    bool same;
    if constexpr (HQ)
    {
      const __m128i eq =
          _mm_and_si128(_mm_and_si128(_mm_and_si128(_mm_cmpeq_epi16(w1, w5), _mm_cmpeq_epi16(w2, w5)),
                                      _mm_and_si128(_mm_cmpeq_epi16(w3, w5), _mm_cmpeq_epi16(w4, w5))),
                        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi16(w6, w5), _mm_cmpeq_epi16(w7, w5)),
                                      _mm_and_si128(_mm_cmpeq_epi16(w8, w5), _mm_cmpeq_epi16(w9, w5))));
      same = _mm_movemask_epi8(eq) == 0xFFFF;
    }
    else
      same = _mm_movemask_epi8(_mm_cmpeq_epi16(index, zero)) == 0xFFFF;
    if (same)
    {
      // Every blend of equal colours is that colour (without the bits outside
      // the fields, which only the rule that takes the centre alone keeps).
      tl = tr = bl = br = HQ ? _mm_and_si128(w5, SplatLanes(L565 ? 0xFFFF : 0x7FFF)) : w5;
    }
    else
    {
      // A hi-res row shows only the left-hand outputs.
      const WeightQuads w(table, index);
      tl = BlendCorner<L565>(w, 0, w5, w1, w2, w4);
      bl = BlendCorner<L565>(w, 2, w5, w7, w8, w4);
      if constexpr (!HIRES)
      {
        tr = BlendCorner<L565>(w, 1, w5, w3, w2, w6);
        br = BlendCorner<L565>(w, 3, w5, w9, w8, w6);
      }
    }
    const int count = rows.n - p < 8 ? rows.n - p : 8;
    if constexpr (HIRES)
    {
      if (count == 8)
      {
        StoreLanes(first + p, tl);
        StoreLanes(second + p, bl);
      }
      else
      {
        alignas(16) uint16_t out[2][8];
        StoreLanes(out[0], tl);
        StoreLanes(out[1], bl);
        std::memcpy(first + p, out[0], static_cast<size_t>(count) * 2);
        std::memcpy(second + p, out[1], static_cast<size_t>(count) * 2);
      }
    }
    else
    {
      const __m128i top_lo = _mm_unpacklo_epi16(tl, tr), top_hi = _mm_unpackhi_epi16(tl, tr);
      const __m128i bottom_lo = _mm_unpacklo_epi16(bl, br), bottom_hi = _mm_unpackhi_epi16(bl, br);
      if (count == 8)
      {
        StoreLanes(first + 2 * p, top_lo);
        StoreLanes(first + 2 * p + 8, top_hi);
        StoreLanes(second + 2 * p, bottom_lo);
        StoreLanes(second + 2 * p + 8, bottom_hi);
      }
      else
      {
        alignas(16) uint16_t out[2][16];
        StoreLanes(out[0], top_lo);
        StoreLanes(out[0] + 8, top_hi);
        StoreLanes(out[1], bottom_lo);
        StoreLanes(out[1] + 8, bottom_hi);
        std::memcpy(first + 2 * p, out[0], static_cast<size_t>(count) * 4);
        std::memcpy(second + 2 * p, out[1], static_cast<size_t>(count) * 4);
      }
    }
  }
}

// The blend masks the vector path knows: 0 none (the portable path blends),
// 565 or 555.
int VectorLayout()
{
  const uint32_t rb = g_HqColourMasks.redBlueMask, g = g_HqColourMasks.greenMask;
  if (rb == 0xF81F && g == 0x07E0)
    return 565;
  if (rb == 0x7C1F && g == 0x03E0)
    return 555;
  return 0;
}
#endif

// ---------------------------------------------------------------------------
// The steps of the walk, chosen once per call: the vector path when it knows
// the masks, else the portable one.
struct LineSteps
{
  void (*fillRow)(CachedRow& row, bool depth16, int count);
  void (*pairFlags)(CachedPair& pair, const CachedRow& upper, const CachedRow& lower, int count);
  void (*blend)(const BlendRows& rows, uint16_t* first, uint16_t* second);
};

template <bool HQ> LineSteps ChooseSteps(bool hires)
{
#if VELMOR_FILTERS_SSE2
  const int layout = VectorLayout();
  if (layout == 565)
    return {FillRowSse2<HQ>, PairFlagsSse2<HQ>,
            hires ? BlendSse2<HQ, true, true> : BlendSse2<HQ, true, false>};
  if (layout == 555)
    return {FillRowSse2<HQ>, PairFlagsSse2<HQ>,
            hires ? BlendSse2<HQ, false, true> : BlendSse2<HQ, false, false>};
#endif
  return {FillRowPortable<HQ>, PairFlagsPortable<HQ>,
          hires ? BlendPortable<HQ, true> : BlendPortable<HQ, false>};
}

void FillRow(const LineSteps& steps, CachedRow& row, const uint16_t* picture_row, int s, int n, int width)
{
  CopyClamped(row.pixels, picture_row, s, n, width);
  steps.fillRow(row, g_HqColourMasks.depth == 16, FlagCount(n));
}

// One row of either scaler on its own, segment by segment.
template <bool HQ>
void ScaleLine(uint16_t* first, uint16_t* second, const uint16_t* above, const uint16_t* here,
               const uint16_t* below, int width)
{
  const bool hires = width > 256;
  const LineSteps steps = ChooseSteps<HQ>(hires);
  CachedRow rows[3];
  CachedPair pairs[2];
  alignas(16) uint16_t flags[SEGMENT_SPAN];
  for (int s = 0; s < width; s += SEGMENT)
  {
    const int n = width - s < SEGMENT ? width - s : SEGMENT, count = FlagCount(n);
    FillRow(steps, rows[0], above, s, n, width);
    FillRow(steps, rows[1], here, s, n, width);
    FillRow(steps, rows[2], below, s, n, width);
    steps.pairFlags(pairs[0], rows[0], rows[1], count);
    steps.pairFlags(pairs[1], rows[1], rows[2], count);
    AssembleFlags(flags, pairs[0], rows[1], pairs[1], count);
    const int out = hires ? s : 2 * s;
    steps.blend({rows[0].pixels, rows[1].pixels, rows[2].pixels, flags, n}, first + out, second + out);
  }
}

template <bool HQ>
void ScaleFrame(const uint8_t* source, int32_t source_pitch, uint8_t* dest, int32_t dest_pitch, int width,
                int height)
{
  const ptrdiff_t second_row = dest_pitch & ~1;
  auto row = [&](int r)
  { return reinterpret_cast<const uint16_t*>(source + static_cast<ptrdiff_t>(r) * source_pitch); };
  auto out = [&](int y)
  { return reinterpret_cast<uint16_t*>(dest + static_cast<ptrdiff_t>(2 * y) * dest_pitch); };
  auto out_second = [&](int y)
  { return reinterpret_cast<uint16_t*>(dest + static_cast<ptrdiff_t>(2 * y) * dest_pitch + second_row); };
  if (width > SEGMENT)
  {
    // Wider than a segment: row by row.
    for (int y = 0; y < height; y++)
      ScaleLine<HQ>(out(y), out_second(y), row(y > 0 ? y - 1 : 0), row(y), row(y + 1 < height ? y + 1 : y),
                    width);
    return;
  }
  // Source row y in rows[y % 3]; the pair of rows y-1 and y in pairs[y % 2]
  // (for row 0, whose row above is itself, the pair of row 0 with itself).
  const LineSteps steps = ChooseSteps<HQ>(width > 256);
  const int count = FlagCount(width);
  CachedRow rows[3];
  CachedPair pairs[2];
  alignas(16) uint16_t flags[SEGMENT_SPAN];
  FillRow(steps, rows[0], row(0), 0, width, width);
  steps.pairFlags(pairs[0], rows[0], rows[0], count);
  for (int y = 0; y < height; y++)
  {
    const CachedRow& here = rows[y % 3];
    const CachedRow& above = y > 0 ? rows[(y + 2) % 3] : here;
    const CachedRow* below = &here;
    if (y + 1 < height)
    {
      below = &rows[(y + 1) % 3];
      FillRow(steps, rows[(y + 1) % 3], row(y + 1), 0, width, width);
    }
    steps.pairFlags(pairs[(y + 1) % 2], here, *below, count);
    AssembleFlags(flags, pairs[y % 2], here, pairs[(y + 1) % 2], count);
    steps.blend({above.pixels, here.pixels, below->pixels, flags, width}, out(y), out_second(y));
  }
}

} // namespace

int Hq2xColoursDiffer(uint32_t a, uint32_t b)
{
  a &= 0xFFFF, b &= 0xFFFF;
  if (a == b)
    return 0;
  const bool depth16 = g_HqColourMasks.depth == 16;
  return TermsDiffer(TermsOf(a, depth16), TermsOf(b, depth16)) ? 1 : 0;
}

void ScaleHq2x(const uint8_t* source, int32_t source_pitch, uint8_t*, uint8_t* dest, int32_t dest_pitch,
               int width, int height)
{
  ScaleFrame<true>(source, source_pitch, dest, dest_pitch, width, height);
}

void ScaleLq2x(const uint8_t* source, int32_t source_pitch, uint8_t*, uint8_t* dest, int32_t dest_pitch,
               int width, int height)
{
  ScaleFrame<false>(source, source_pitch, dest, dest_pitch, width, height);
}
