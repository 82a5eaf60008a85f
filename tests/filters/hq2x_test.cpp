/*
 * Checks the hq2x and lq2x scalers against an independent model, after checking the rule tables
 * which that model reads. A picture goes through the model pixel by pixel: the 3 x 3 neighbourhood
 * is mirrored once per output corner, turned into an 8-bit pattern of unlike neighbours, looked up
 * in the table and blended. The scalers take their pixel layout from shared state, so a test sets
 * the format before scaling, while the model gets it as an argument. Tests that move to another
 * layout go back to 565 at their end. Fixed outputs worked out by hand back up the comparison with
 * the model.
 */
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "filters/hq2x.h"
#include "filters/scaler.h"
#include "tests/filters/frames.h"

namespace
{

// ---------------------------------------------------------------------------
// The rule tables as text, cell by cell.

std::vector<std::string> Cells(const char* row)
{
  std::vector<std::string> cells;
  std::string cell;
  for (const char* c = row;; c++)
  {
    // The closing zero ends a cell just as a space does, so the last cell of a row is stored
    // before the loop breaks. Runs of spaces add no empty cells.
    if (*c == ' ' || *c == 0)
    {
      if (!cell.empty())
        cells.push_back(cell);
      cell.clear();
      if (*c == 0)
        break;
    }
    else
      cell += *c;
  }
  return cells;
}

// The high four bits of the pattern pick the row and the low four the cell in it: 0x2F is row 2,
// cell 15. Nothing is bounds-checked, so the pattern must lie in 0 to 255. The row is split afresh
// on each call, which gives the caller its own string.
std::string Cell(const char* const (&table)[16], int pattern)
{
  return Cells(table[pattern >> 4])[pattern & 15];
}

// The pattern seen after exchanging w2 with w4, w3 with w7 and w6 with w8
// (the transpose of the neighbourhood).
int Transposed(int pattern)
{
  // Bits: 0 w1, 1 w2, 2 w3, 3 w4, 4 w6, 5 w7, 6 w8, 7 w9.
  static const int MAP[8] = {0, 3, 5, 1, 6, 2, 4, 7};
  // Each set bit moves to its partner's place. 0x13 (w1, w2, w6) sets bits 0, 3 and 6, giving 0x49
  // (w1, w4, w8). Applying the map twice gives the pattern back.
  int out = 0;
  for (int bit = 0; bit < 8; bit++)
    if (pattern >> bit & 1)
      out |= 1 << MAP[bit];
  return out;
}

// The top-left output lies on the diagonal of the transpose and so keeps its place. A cell and the
// cell of the transposed pattern must therefore agree, once the rules that favour w2 or w4 are
// exchanged.
TEST(Hq2xTableTest, BothTablesHoldSixteenCellsPerRowAndAreTheirOwnTransposes)
{
  for (int row = 0; row < 16; row++)
  {
    EXPECT_EQ(Cells(HQ2X_TOP_LEFT_RULES[row]).size(), 16u) << row;
    EXPECT_EQ(Cells(LQ2X_TOP_LEFT_RULES[row]).size(), 16u) << row;
  }
  // Under the exchange rule 11 and 12 trade places, so do 60 and 61 (and
  // lq2x's r and d).
  auto swap_hq = [](std::string cell)
  {
    std::string out;
    // A cell is either one rule or two joined by a slash, and both halves are exchanged: 11/60
    // becomes 12/61. Rules that treat w2 and w4 alike, such as 20, pass through unchanged.
    size_t slash = cell.find('/');
    auto one = [](const std::string& r) {
      return r == "11" ? std::string("12") : r == "12" ? "11" : r == "60" ? "61" : r == "61" ? "60" : r;
    };
    if (slash == std::string::npos)
      return one(cell);
    return one(cell.substr(0, slash)) + "/" + one(cell.substr(slash + 1));
  };
  auto swap_lq = [](std::string cell) { return cell == "r" ? std::string("d") : cell == "d" ? "r" : cell; };
  for (int p = 0; p < 256; p++)
  {
    EXPECT_EQ(Cell(HQ2X_TOP_LEFT_RULES, Transposed(p)), swap_hq(Cell(HQ2X_TOP_LEFT_RULES, p))) << p;
    EXPECT_EQ(Cell(LQ2X_TOP_LEFT_RULES, Transposed(p)), swap_lq(Cell(LQ2X_TOP_LEFT_RULES, p))) << p;
  }
}

// An hq2x cell without a condition must be a plain copy in lq2x, and a conditional one must map to
// the letter for its second rule, the one used when the compared pixels are alike.
TEST(Hq2xTableTest, LqFollowsHqCellByCell)
{
  for (int p = 0; p < 256; p++)
  {
    const std::string hq = Cell(HQ2X_TOP_LEFT_RULES, p), lq = Cell(LQ2X_TOP_LEFT_RULES, p);
    const size_t slash = hq.find('/');
    if (slash == std::string::npos)
    {
      EXPECT_EQ(lq, "0") << p;
      continue;
    }
    const std::string b = hq.substr(slash + 1);
    // A second rule outside this list yields "?", which fails the comparison below instead of
    // passing unnoticed.
    const std::string expected = b == "20"    ? "h"
                                 : b == "70"  ? "q"
                                 : b == "90"  ? "t"
                                 : b == "100" ? "e"
                                 : b == "60"  ? "r"
                                 : b == "61"  ? "d"
                                              : "?";
    EXPECT_EQ(lq, expected) << p << " " << hq;
  }
  // A few cells as published, as a guard on the text itself.
  EXPECT_EQ(Cell(HQ2X_TOP_LEFT_RULES, 0x00), "20");
  EXPECT_EQ(Cell(HQ2X_TOP_LEFT_RULES, 0x13), "11/60");
  EXPECT_EQ(Cell(HQ2X_TOP_LEFT_RULES, 0x49), "12/61");
  EXPECT_EQ(Cell(HQ2X_TOP_LEFT_RULES, 0x2F), "0/100");
  EXPECT_EQ(Cell(HQ2X_TOP_LEFT_RULES, 0xFF), "0/100");
  EXPECT_EQ(Cell(HQ2X_TOP_LEFT_RULES, 0x6A), "10");
  EXPECT_EQ(Cell(LQ2X_TOP_LEFT_RULES, 0xCF), "t");
  EXPECT_EQ(Cell(LQ2X_TOP_LEFT_RULES, 0x2E), "q");
}

// The cases sit on both sides of each limit, and a difference equal to a limit still counts as
// alike: a middle step of 3 in 555 gives 2 * 3 * 8 = 48, which is not above 48.
TEST(Hq2xColourTest, BrightnessAndColourDifferenceThresholds)
{
  struct Case
  {
    int depth;
    uint32_t a, b;
    int unlike;
  } cases[] = {
      {16, 0x0000, 0x0000, 0}, {16, 0x0000, 0x0003, 0}, // bottom field 3, scaled 24
      {16, 0x0000, 0x0004, 1},                          // scaled 32: |dt - db| = 32 > 28
      {16, 0x0000, 0x0060, 0},                          // middle field 3, scaled 12
      {16, 0x0000, 0x00E0, 1},                          // middle 7: 2 dm = 56 > 48
      {16, 0x0000, 0x3186, 0},                          // grey 6, 12, 6: brightness 144
      {16, 0x0000, 0x4208, 0},                          // grey 8, 16, 8: brightness 192, not above
      {16, 0x0000, 0x4A49, 1},                          // grey 9, 18, 9: brightness 216
      {16, 0xFFFF, 0xF7BE, 0},                          // one step below white in each field
      {15, 0x0000, 0x0004, 1}, {15, 0x0000, 0x0060, 0}, // 555: middle 3, 2 dm = 48
      {15, 0x8000, 0x0000, 0},                          // bit 15 lies outside every field
  };
  for (const Case& c : cases)
  {
    SetHqPixelFormat(c.depth);
    EXPECT_EQ(Hq2xColoursDiffer(c.a, c.b), c.unlike) << std::hex << c.a << " " << c.b;
    // The measure has to be symmetric, so each pair is also compared the other way round.
    EXPECT_EQ(Hq2xColoursDiffer(c.b, c.a), c.unlike) << std::hex << c.b << " " << c.a;
  }
  // The last case leaves the comparison at depth 15, which must not carry over into later tests.
  SetScalerPixelFormat(565);
}

// ---------------------------------------------------------------------------
// A model of both scalers written from the rules: each output looks at the
// neighbourhood through its own mirror, reads the top-left cell of the
// pattern seen there, and blends field by field.

struct Fields
{
  int top, middle, bottom;
};

// In the 15-bit layout bit 15 is masked away, so 0x8000 splits into three zero fields.
Fields Split(uint32_t p, bool depth16)
{
  if (depth16)
    return {static_cast<int>(p >> 11 & 31), static_cast<int>(p >> 5 & 63), static_cast<int>(p & 31)};
  return {static_cast<int>(p >> 10 & 31), static_cast<int>(p >> 5 & 31), static_cast<int>(p & 31)};
}

uint32_t Join(Fields f, bool depth16)
{
  return depth16 ? static_cast<uint32_t>(f.top << 11 | f.middle << 5 | f.bottom)
                 : static_cast<uint32_t>(f.top << 10 | f.middle << 5 | f.bottom);
}

// For lq2x any two unequal values differ. For hq2x the fields are first brought to a common 8-bit
// scale, by 8 for five bits and by 4 for six. The three sums are then brightness and two colour
// differences, each with its own limit.
bool ModelDiffer(uint32_t a, uint32_t b, bool hq, bool depth16)
{
  if (a == b)
    return false;
  if (!hq)
    return true;
  Fields x = Split(a, depth16), y = Split(b, depth16);
  const int dt = (x.top - y.top) * 8, db = (x.bottom - y.bottom) * 8;
  const int dm = (x.middle - y.middle) * (depth16 ? 4 : 8);
  return std::abs(dt + dm + db) > 192 || std::abs(dt - db) > 28 || std::abs(2 * dm - dt - db) > 48;
}

// Weights over neighbours 1-9 (index 5 the centre), summing to a power of 2.
uint32_t Weighted(const uint32_t* w, const std::array<int, 10>& weight, bool depth16)
{
  int total = 0;
  Fields sum{0, 0, 0};
  for (int n = 1; n <= 9; n++)
  {
    Fields f = Split(w[n], depth16);
    sum.top += weight[n] * f.top;
    sum.middle += weight[n] * f.middle;
    sum.bottom += weight[n] * f.bottom;
    total += weight[n];
  }
  // The division truncates in each field separately and happens only after summing, so no fraction
  // is lost early: 14 parts of red 31 and 2 of 0 give 434 / 16 = 27.
  return Join({sum.top / total, sum.middle / total, sum.bottom / total}, depth16);
}

// Neighbours not named in a rule keep weight 0 from the value-initialised array. An unknown rule
// number is reported as a test failure and yields 0.
uint32_t HqRuleOutput(int rule, const uint32_t* w, bool depth16)
{
  std::array<int, 10> k{};
  switch (rule)
  {
    case 0: return w[5];
    case 10: k[5] = 3, k[1] = 1; break;
    case 11: k[5] = 3, k[4] = 1; break;
    case 12: k[5] = 3, k[2] = 1; break;
    case 20: k[5] = 2, k[2] = 1, k[4] = 1; break;
    case 60: k[5] = 5, k[2] = 2, k[4] = 1; break;
    case 61: k[5] = 5, k[4] = 2, k[2] = 1; break;
    case 70: k[5] = 6, k[2] = 1, k[4] = 1; break;
    case 90: k[5] = 2, k[2] = 3, k[4] = 3; break;
    case 100: k[5] = 14, k[2] = 1, k[4] = 1; break;
    default: ADD_FAILURE() << "rule " << rule; return 0;
  }
  return Weighted(w, k, depth16);
}

// The neighbourhood must already be mirrored so that the wanted corner is at the top left. w[1] to
// w[9] run row by row with the centre at 5; w[0] is unused.
uint32_t ModelTopLeft(const uint32_t* w, bool hq, bool depth16)
{
  int pattern = 0;
  // The centre is left out, so neighbours 6 to 9 land on bits 4 to 7, the bit order that the
  // tables are indexed by.
  const int order[8] = {1, 2, 3, 4, 6, 7, 8, 9};
  for (int bit = 0; bit < 8; bit++)
    pattern |= ModelDiffer(w[order[bit]], w[5], hq, depth16) << bit;
  if (hq)
  {
    const std::string cell = Cell(HQ2X_TOP_LEFT_RULES, pattern);
    const size_t slash = cell.find('/');
    if (slash == std::string::npos)
      return HqRuleOutput(std::stoi(cell), w, depth16);
    const int a = std::stoi(cell.substr(0, slash)), b = std::stoi(cell.substr(slash + 1));
    // The condition normally compares w2 with w4. Cells 11/60 compare w2 with w6 instead, and
    // their transposes 12/61 compare w4 with w8.
    int p = 2, q = 4;
    if (a == 11 && b == 60)
      q = 6;
    if (a == 12 && b == 61)
      p = 4, q = 8;
    // The rule before the slash applies when the two pixels differ, the one after it when they are
    // alike.
    return HqRuleOutput(ModelDiffer(w[p], w[q], true, depth16) ? a : b, w, depth16);
  }
  const char letter = Cell(LQ2X_TOP_LEFT_RULES, pattern)[0];
  std::array<int, 10> k{};
  int p = 2, q = 4;
  // The letters h, q, t and e weight only w4, because their blend is used only when w2 equals w4.
  // One neighbour then stands for both: e's 7 to 1 equals rule 100's 14 to 1 to 1.
  switch (letter)
  {
    case '0': return w[5];
    case 'h': k[5] = 1, k[4] = 1; break;
    case 'q': k[5] = 3, k[4] = 1; break;
    case 't': k[5] = 1, k[4] = 3; break;
    case 'e': k[5] = 7, k[4] = 1; break;
    case 'r': k[5] = 3, k[2] = 1, q = 6; break;
    case 'd': k[5] = 3, k[4] = 1, p = 4, q = 8; break;
  }
  // lq2x tests for exact equality here, and falls back to the plain centre pixel when the pair
  // differs.
  return w[p] == w[q] ? Weighted(w, k, depth16) : w[5];
}

Picture16 ModelScale(const Picture16& in, bool hq, bool depth16)
{
  // Mirrors of the outputs: top-right left to right, bottom-left top to
  // bottom, bottom-right both.
  static const int MIRROR[4][10] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                    {0, 3, 2, 1, 6, 5, 4, 9, 8, 7},
                                    {0, 7, 8, 9, 4, 5, 6, 1, 2, 3},
                                    {0, 9, 8, 7, 6, 5, 4, 3, 2, 1}};
  const bool hires = in.width > 256;
  Picture16 out(hires ? in.width : 2 * in.width, 2 * in.height);
  // Neighbours beyond an edge repeat the nearest pixel of the picture, so at x = 0 the left column
  // equals the centre column.
  auto clamp = [](int v, int n) { return v < 0 ? 0 : v >= n ? n - 1 : v; };
  for (int y = 0; y < in.height; y++)
    for (int x = 0; x < in.width; x++)
    {
      uint32_t w[10] = {};
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
          w[(dy + 1) * 3 + dx + 2] = in.At(clamp(x + dx, in.width), clamp(y + dy, in.height));
      uint32_t corner[4];
      for (int c = 0; c < 4; c++)
      {
        uint32_t m[10];
        for (int n = 0; n < 10; n++)
          m[n] = w[MIRROR[c][n]];
        // One top-left routine serves all four corners: for the top-right corner the mirrored m[1]
        // is w[3] and m[4] is w[6].
        corner[c] = ModelTopLeft(m, hq, depth16);
      }
      // Pictures wider than 256 keep their width, so only the two left corners are stored, one
      // above the other.
      if (hires)
      {
        out.At(x, 2 * y) = static_cast<uint16_t>(corner[0]);
        out.At(x, 2 * y + 1) = static_cast<uint16_t>(corner[2]);
      }
      else
      {
        out.At(2 * x, 2 * y) = static_cast<uint16_t>(corner[0]);
        out.At(2 * x + 1, 2 * y) = static_cast<uint16_t>(corner[1]);
        out.At(2 * x, 2 * y + 1) = static_cast<uint16_t>(corner[2]);
        out.At(2 * x + 1, 2 * y + 1) = static_cast<uint16_t>(corner[3]);
      }
    }
  return out;
}

Picture16 Scale(ScalerFunction scaler, Picture16& in)
{
  // The fill makes pixels that a scaler leaves unwritten stand out in the comparison, unless the
  // expected value happens to be 0xAAAA.
  Picture16 out(in.width > 256 ? in.width : 2 * in.width, 2 * in.height, 0xAAAA);
  scaler(in.Bytes(), in.Pitch(), nullptr, out.Bytes(), out.Pitch(), in.width, in.height);
  return out;
}

// Colours close to each other by hq2x's measure and far apart, so that
// both answers of every condition occur.
Picture16 Scene(int width, int height, uint32_t seed)
{
  static const uint16_t NEAR[8] = {0x0000, 0x0003, 0x0004, 0x0060, 0x3186, 0xF800, 0xF7BE, 0xFFFF};
  Picture16 p(width, height);
  uint32_t s = seed;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
    {
      // The same seed gives the same picture on every run. The choice uses the upper half of the
      // state, since the low bits of such a generator repeat after short periods.
      s = s * 1103515245u + 12345u;
      // Mostly runs of the pixel to the left or above, sometimes new.
      const uint32_t r = s >> 16;
      // Pixels are filled row by row, so the left and upper ones are already set. The first pixel
      // has neither and always takes a new colour.
      if (x > 0 && r % 3 == 0)
        p.At(x, y) = p.At(x - 1, y);
      else if (y > 0 && r % 3 == 1)
        p.At(x, y) = p.At(x, y - 1);
      else
        p.At(x, y) = NEAR[(r >> 4) & 7];
    }
  return p;
}

TEST(Hq2xTest, BothScalersMatchAModelOfTheRules)
{
  struct Case
  {
    int layout;
    // The widths cover both the doubled and the width-keeping output. In the 2 x 2 picture every
    // pixel is a corner, so each neighbourhood relies on repeated edge pixels.
    int width, height;
  } cases[] = {{565, 40, 30}, {555, 40, 30}, {565, 512, 6}, {555, 2, 2}};
  for (const Case& c : cases)
  {
    SetScalerPixelFormat(c.layout);
    const bool depth16 = c.layout == 565;
    for (uint32_t seed = 1; seed <= 3; seed++)
    {
      Picture16 in = Scene(c.width, c.height, seed);
      for (bool hq : {true, false})
      {
        Picture16 got = Scale(hq ? ScaleHq2x : ScaleLq2x, in), model = ModelScale(in, hq, depth16);
        int wrong = 0, first = 0;
        // All mismatches are counted but only the first position is kept for the message. With
        // none, first stays 0, which is still a valid index.
        for (size_t i = 0; i < got.pixels.size(); i++)
          if (got.pixels[i] != model.pixels[i] && wrong++ == 0)
            first = static_cast<int>(i);
        EXPECT_EQ(wrong, 0) << (hq ? "hq2x " : "lq2x ") << c.layout << " " << c.width << " seed " << seed
                            << " first at " << first % got.width << "," << first / got.width << ": "
                            << std::hex << got.pixels[first] << " not " << model.pixels[first];
      }
    }
  }
  SetScalerPixelFormat(565);
}

TEST(Hq2xTest, GoldenOutputsOfTheRuleCases)
{
  SetScalerPixelFormat(565);
  // One pixel X on a uniform background Y, unlike: pattern 255, cell 0/100
  // with w2, w4 alike: (14 X + 2 Y) / 16 in all four; lq2x gives rule e,
  // (7 X + Y) / 8.
  struct Case
  {
    ScalerFunction scaler;
    uint16_t x, y;
    uint16_t expected;
  } cases[] = {
      {ScaleHq2x, 0xF800, 0x0000, 0xD800}, // red 31 * 14 / 16 = 27
      {ScaleHq2x, 0xFFFF, 0x0000, 0xDEFB}, // 27, 55, 27
      {ScaleLq2x, 0xFFFF, 0x0000, 0xDEFB}, // 31 * 7 / 8 = 27, 63 * 7 / 8 = 55
      {ScaleLq2x, 0x0000, 0xFFFF, 0x18E3}, // 3, 7, 3
      {ScaleHq2x, 0x0000, 0xFFFF, 0x18E3}, // 2 * 31 / 16 = 3, 2 * 63 / 16 = 7
  };
  for (const Case& c : cases)
  {
    Picture16 in(5, 5, c.y);
    // Source pixel (2, 2) becomes the output square from (4, 4) to (5, 5), and all eight of its
    // neighbours are background.
    in.At(2, 2) = c.x;
    Picture16 out = Scale(c.scaler, in);
    for (auto [dx, dy] : {std::pair{4, 4}, {5, 4}, {4, 5}, {5, 5}})
      EXPECT_EQ(out.At(dx, dy), c.expected) << std::hex << c.x << " on " << c.y;
  }
}

TEST(Hq2xTest, AUniformFrameStaysUniformUpToItsBorder)
{
  SetScalerPixelFormat(565);
  for (ScalerFunction scaler : {ScaleHq2x, ScaleLq2x})
  {
    // Different colours outside the picture are never read.
    Picture16 block(12, 8, 0xFFFF);
    for (int y = 1; y < 7; y++)
      for (int x = 1; x < 11; x++)
        block.At(x, y) = 0x4208;
    Picture16 out(20, 12, 0xAAAA);
    // The source pointer skips one row and one 2-byte pixel, so the white rim lies just outside
    // the 10 x 6 picture. White is unlike 0x4208, so reading it would change the patterns along
    // the edge.
    scaler(block.Bytes() + block.Pitch() + 2, block.Pitch(), nullptr, out.Bytes(), out.Pitch(), 10, 6);
    for (uint16_t p : out.pixels)
      ASSERT_EQ(p, 0x4208);
  }
}

TEST(Hq2xTest, AHiResRowIsDoubledInHeightOnly)
{
  SetScalerPixelFormat(565);
  Picture16 in = Scene(512, 4, 7);
  Picture16 out = Scale(ScaleHq2x, in);
  ASSERT_EQ(out.width, 512);
  Picture16 model = ModelScale(in, true, true);
  EXPECT_TRUE(out.pixels == model.pixels);
  // Each output pixel is its source pixel's top-left or bottom-left output:
  // across a uniform stretch it is the source pixel itself.
  Picture16 flat(512, 2, 0x1234);
  // With every neighbour equal to the centre the pattern is 0, whose lq2x cell is a plain copy.
  Picture16 flat_out = Scale(ScaleLq2x, flat);
  for (uint16_t p : flat_out.pixels)
    ASSERT_EQ(p, 0x1234);
}

} // namespace
