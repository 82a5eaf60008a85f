#include "filters/hq2x.h"

#include <array>
#include <cstddef>
#include <cstdlib>

#include "filters/scaler.h"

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
// Evaluated without branches: in a busy picture the answers do not repeat.
inline bool TermsDiffer(const ColourTerms& a, const ColourTerms& b)
{
  return (std::abs(a.brightness - b.brightness) > 192) | (std::abs(a.outer - b.outer) > 28) |
         (std::abs(a.middle - b.middle) > 48);
}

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

// One multiply-add form for every blend, so that a busy picture costs no
// mispredicted branch per output.  The centre alone is stored unchanged,
// bits outside the fields included.
inline uint32_t Apply(const Choice& c, const uint32_t* w, uint32_t red_blue, uint32_t green)
{
  const uint32_t centre = w[5], n1 = w[c.n1], n2 = w[c.n2];
  const Weights& k = WEIGHTS[c.kind];
  const uint32_t rb =
      (k.centre * (centre & red_blue) + k.first * (n1 & red_blue) + k.second * (n2 & red_blue)) >> k.shift;
  const uint32_t g =
      (k.centre * (centre & green) + k.first * (n1 & green) + k.second * (n2 & green)) >> k.shift;
  const uint32_t mixed = (rb & red_blue) | (g & green);
  return c.kind == CENTRE ? centre : mixed;
}

// One row of either scaler.  w[1..9] hold the neighbourhood (w[0] is the
// "no neighbour" slot, never read as a pixel of the rules); HQ also keeps
// each neighbour's colour terms.
template <bool HQ>
void ScaleLine(uint16_t* first, uint16_t* second, const uint16_t* above, const uint16_t* here,
               const uint16_t* below, int width)
{
  const RuleTable& rules = HQ ? HQ_RULES : LQ_RULES;
  const uint32_t red_blue = g_HqColourMasks.redBlueMask, green = g_HqColourMasks.greenMask;
  const bool depth16 = g_HqColourMasks.depth == 16;
  const bool hires = width > 256;
  uint32_t w[10] = {};
  ColourTerms t[10] = {};
  // Column i-1 at i = 0 is column 0 itself.
  w[1] = w[2] = above[0], w[4] = w[5] = here[0], w[7] = w[8] = below[0];
  if constexpr (HQ)
  {
    t[1] = t[2] = TermsOf(w[2], depth16);
    t[4] = t[5] = TermsOf(w[5], depth16);
    t[7] = t[8] = TermsOf(w[8], depth16);
  }
  for (int i = 0; i < width; i++)
  {
    const int right = i + 1 < width ? i + 1 : i;
    w[3] = above[right], w[6] = here[right], w[9] = below[right];
    if constexpr (HQ)
    {
      t[3] = TermsOf(w[3], depth16);
      t[6] = TermsOf(w[6], depth16);
      t[9] = TermsOf(w[9], depth16);
    }
    const uint32_t centre = w[5];
    uint32_t out[4];
    if (w[1] == centre && w[2] == centre && w[3] == centre && w[4] == centre && w[6] == centre &&
        w[7] == centre && w[8] == centre && w[9] == centre)
    {
      // Every blend of equal colours is that colour (without the bits outside
      // the fields, which only rules that take the centre alone keep).
      const uint32_t blended = HQ ? centre & (red_blue | green) : centre;
      out[0] = out[1] = out[2] = out[3] = blended;
    }
    else
    {
      constexpr int NEIGHBOURS[8] = {1, 2, 3, 4, 6, 7, 8, 9};
      int pattern = 0;
      for (int bit = 0; bit < 8; bit++)
      {
        const int n = NEIGHBOURS[bit];
        bool unlike;
        if constexpr (HQ)
          unlike = (w[n] != centre) & TermsDiffer(t[n], t[5]);
        else
          unlike = w[n] != centre;
        pattern |= unlike << bit;
      }
      const std::array<OutputRule, 4>& four = rules[pattern];
      for (int corner = 0; corner < 4; corner++)
      {
        const OutputRule& rule = four[corner];
        bool unlike = true;
        if (rule.first)
        {
          if constexpr (HQ)
            unlike = w[rule.first] != w[rule.second] && TermsDiffer(t[rule.first], t[rule.second]);
          else
            unlike = w[rule.first] != w[rule.second];
        }
        out[corner] = Apply(unlike ? rule.unlike : rule.alike, w, red_blue, green);
      }
    }
    if (hires)
    {
      first[i] = static_cast<uint16_t>(out[0]);
      second[i] = static_cast<uint16_t>(out[2]);
    }
    else
    {
      first[2 * i] = static_cast<uint16_t>(out[0]);
      first[2 * i + 1] = static_cast<uint16_t>(out[1]);
      second[2 * i] = static_cast<uint16_t>(out[2]);
      second[2 * i + 1] = static_cast<uint16_t>(out[3]);
    }
    w[1] = w[2], w[2] = w[3], w[4] = w[5], w[5] = w[6], w[7] = w[8], w[8] = w[9];
    if constexpr (HQ)
      t[1] = t[2], t[2] = t[3], t[4] = t[5], t[5] = t[6], t[7] = t[8], t[8] = t[9];
  }
}

template <bool HQ>
void ScaleFrame(const uint8_t* source, int32_t source_pitch, uint8_t* dest, int32_t dest_pitch, int width,
                int height)
{
  const ptrdiff_t second_row = dest_pitch & ~1;
  for (int y = 0; y < height; y++)
  {
    auto row = [&](int r)
    { return reinterpret_cast<const uint16_t*>(source + static_cast<ptrdiff_t>(r) * source_pitch); };
    const uint16_t* above = row(y > 0 ? y - 1 : 0);
    const uint16_t* below = row(y + 1 < height ? y + 1 : y);
    uint8_t* first = dest + static_cast<ptrdiff_t>(2 * y) * dest_pitch;
    ScaleLine<HQ>(reinterpret_cast<uint16_t*>(first), reinterpret_cast<uint16_t*>(first + second_row), above,
                  row(y), below, width);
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

void Hq2xScaleLine(uint16_t* first, uint16_t* second, const uint16_t* above, const uint16_t* here,
                   const uint16_t* below, int width)
{
  ScaleLine<true>(first, second, above, here, below, width);
}

void Lq2xScaleLine(uint16_t* first, uint16_t* second, const uint16_t* above, const uint16_t* here,
                   const uint16_t* below, int width)
{
  ScaleLine<false>(first, second, above, here, below, width);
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
