// The DSP-1's commands: fixed-point helpers on the chip's constant table and
// two sine tables, three rotation matrices, vector commands and the
// projection group that games use for Mode 7 perspective (view set-up,
// per-line matrices, point to screen, screen to ground).
//
// The constant table is built from what each part of it holds: the words
// the arithmetic reads are powers of two, reciprocal seeds and square roots,
// and five constants of the view set-up.  The other words hold tables the
// arithmetic here never reads; they are 0.  Results that go through the
// seeds, the square roots or the view constants may therefore differ from
// the chip's in the last bits, and so may the dump of command $1F.
#include "common/chips/dsp/dsp1_math.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/chips/chips.h"

namespace
{

constexpr double PI = 3.14159265358979323846;

constexpr uint32_t ISqrt(uint64_t n)
{
  uint64_t root = 0;
  for (uint64_t bit = uint64_t{1} << 62; bit; bit >>= 2)
  {
    if (n >= root + bit)
    {
      n -= root + bit;
      root = (root >> 1) + bit;
    }
    else
      root >>= 1;
  }
  return static_cast<uint32_t>(root);
}

// Word layout of the constant table, as far as the arithmetic reads it:
//   33-48    word 33 + c = 2^(c-1) (word 33 = 0): the scale of a shift right by
//            16 - c (negative exponents, Dsp1ApplyExponent) and of a shift left
//            by c - 16 (Dsp1NormaliseLong, counts of 16 and more)
//   49-64    word 49 = $7FFF, word 49 + k = 2^(15-k): shifts left by 15 - k
//   101-228  reciprocal seeds: the word at (m >> 7) - 27 for a normalised
//            mantissa m of $4000-$7FFF is 2^29 / m at the start of its range
//            of 128, limited to $7FFF
//   229-277  square roots: word 213 + i = 32767 sqrt(i / 64), i = 16-64
//   $324-$328 the view set-up's constants 2598, 10106, 206, 25736, 5292
constexpr std::array<int16_t, DSP1_DATA_ROM_WORDS> BuildDataRom()
{
  std::array<int16_t, DSP1_DATA_ROM_WORDS> rom{};
  for (int c = 1; c <= 15; c++)
    rom[33 + c] = static_cast<int16_t>(1 << (c - 1));
  rom[49] = 0x7FFF;
  for (int k = 1; k <= 15; k++)
    rom[49 + k] = static_cast<int16_t>(1 << (15 - k));
  for (int j = 0; j < 128; j++)
    rom[101 + j] = static_cast<int16_t>(std::min(0x7FFF, (1 << 22) / (128 + j)));
  for (uint64_t i = 16; i <= 64; i++)
    rom[213 + i] = static_cast<int16_t>(ISqrt(uint64_t{32767} * 32767 * i / 64));
  rom[0x324] = 2598;
  rom[0x325] = 10106;
  rom[0x326] = 206;
  rom[0x327] = 25736;
  rom[0x328] = 5292;
  return rom;
}

constexpr std::array<int16_t, DSP1_DATA_ROM_WORDS> DATA_ROM = BuildDataRom();
static_assert(DATA_ROM[48] == 16384 && DATA_ROM[49] == 32767 && DATA_ROM[101] == 0x7FFF &&
              DATA_ROM[229] == 0x3FFF && DATA_ROM[277] == 0x7FFF);

// Coarse: 32768 sin(2 pi k / 256), limited to +-32767; entry k + 64 is the
// cosine of entry k.  Fine: the sine of k / 256 of a coarse step, k x pi.
struct Dsp1SineTables
{
  int16_t Coarse[256];
  int16_t Fine[256];
};

Dsp1SineTables BuildSineTables()
{
  Dsp1SineTables t{};
  for (int k = 0; k < 256; k++)
  {
    const double s = std::trunc(32768.0 * std::sin(2 * PI * k / 256));
    t.Coarse[k] = static_cast<int16_t>(std::clamp(s, -32767.0, 32767.0));
    t.Fine[k] = static_cast<int16_t>(k * 3217 / 1024);
  }
  return t;
}

const Dsp1SineTables SINE = BuildSineTables();

// cos and sin of 2 pi k / 2048, for the floating-point projection.
struct Dsp1TrigTables
{
  double Cos[2048];
  double Sin[2048];
};
Dsp1TrigTables g_Dsp1Trig;
uint8_t dsp1_trig_ready = 0;

void FillDsp1TrigTables()
{
  for (int k = 0; k < 2048; k++)
  {
    g_Dsp1Trig.Cos[k] = std::cos(2 * PI * k / 2048);
    g_Dsp1Trig.Sin[k] = std::sin(2 * PI * k / 2048);
  }
}

// The Q15 product of two 16-bit values (it never overflows 32 bits).
constexpr int16_t Q15(int16_t a, int16_t b)
{
  return static_cast<int16_t>((int32_t{a} * b) >> 15);
}

constexpr int16_t Word(int64_t value)
{
  return static_cast<int16_t>(value);
}

constexpr int16_t Rom(uint32_t index)
{
  return DATA_ROM[index];
}

// The three matrices, kept between commands; rows M1x, M2x, M3x.
struct Dsp1Matrices
{
  int16_t M[3][3][3]; // [matrix A, B, C][row][column]
};
Dsp1Matrices g_Dsp1Matrices;

// The projection's view, kept between commands (set by $02).
struct Dsp1View
{
  int16_t BaseX, BaseY, BaseZ;
  int16_t Distance;       // L
  int16_t ScreenDistance; // S
  int16_t AngleH, AngleV;
  int16_t SinH, CosH, SinV, CosV;
  int16_t ClampedV, SinClampedV, CosClampedV;
  int16_t CentreX, CentreY;
  int16_t VerticalOffset;
  Dsp1Float Depth;   // the normalised distance of the view plane
  Dsp1Float Secant1; // 1 / cos V' before its correction
  Dsp1Float Secant2; // 1 / cos V' after it
  int16_t Line;      // the line-matrix stream's next line
};
Dsp1View g_Dsp1View;

// The 16 horizon limits of V, by the depth exponent.
constexpr int16_t HORIZON_LIMITS[16] = {14516, 14519, 14522, 14526, 14528, 14532, 14535, 14538,
                                        14542, 14544, 14548, 14551, 14554, 14557, 14560, 14564};

uint32_t BuildMatrix(int16_t (&m)[3][3], const int16_t* p)
{
  const int16_t s = static_cast<int16_t>(p[0] >> 1);
  const int16_t s1 = Dsp1SineQ15(p[1]), c1 = Dsp1CosineQ15(p[1]);
  const int16_t s2 = Dsp1SineQ15(p[2]), c2 = Dsp1CosineQ15(p[2]);
  const int16_t s3 = Dsp1SineQ15(p[3]), c3 = Dsp1CosineQ15(p[3]);
  const int16_t a = Q15(c1, s), o = Q15(s1, s);
  const int16_t r = Q15(s3, a), t = Q15(c3, o), o2 = Q15(s3, o), a2 = Q15(c3, a);
  m[0][0] = Q15(c2, a);
  m[0][1] = Word(-Q15(c2, o));
  m[0][2] = Q15(s2, s);
  m[1][0] = Word(t + Q15(s2, r));
  m[1][1] = Word(a2 - Q15(s2, o2));
  m[1][2] = Word(-Q15(c2, Q15(s3, s)));
  m[2][0] = Word(o2 - Q15(s2, a2));
  m[2][1] = Word(r + Q15(s2, t));
  m[2][2] = Q15(c2, Q15(c3, s));
  return 0;
}

// Each term is its own Q15 product; the sum is kept to 16 bits.
uint32_t TimesMatrix(const int16_t (&m)[3][3], bool transposed, const int16_t* p, int16_t* r)
{
  for (int i = 0; i < 3; i++)
  {
    int32_t sum = 0;
    for (int k = 0; k < 3; k++)
      sum += Q15(p[k], transposed ? m[k][i] : m[i][k]);
    r[i] = Word(sum);
  }
  return 3;
}

// The three products summed before the one shift (they can pass 32 bits).
uint32_t FirstRow(const int16_t (&m)[3][3], const int16_t* p, int16_t* r)
{
  const int64_t sum = int64_t{p[0]} * m[0][0] + int64_t{p[1]} * m[0][1] + int64_t{p[2]} * m[0][2];
  r[0] = Word(sum >> 15);
  return 1;
}

int64_t SumOfSquares(const int16_t* p)
{
  return int64_t{p[0]} * p[0] + int64_t{p[1]} * p[1] + int64_t{p[2]} * p[2];
}

} // namespace

int16_t ReadDsp1DataRomWord(uint32_t index)
{
  return DATA_ROM[index % DSP1_DATA_ROM_WORDS];
}

int16_t Dsp1SineQ15(int16_t angle)
{
  if (angle < 0)
  {
    if (angle == -32768)
      return 0;
    return Word(-Dsp1SineQ15(Word(-angle)));
  }
  const int32_t s =
      SINE.Coarse[angle >> 8] + ((int32_t{SINE.Fine[angle & 0xFF]} * SINE.Coarse[(angle >> 8) + 64]) >> 15);
  return Word(std::min(s, 0x7FFF));
}

int16_t Dsp1CosineQ15(int16_t angle)
{
  if (angle == -32768)
    return -32768;
  if (angle < 0)
    angle = Word(-angle);
  const int32_t c =
      SINE.Coarse[(angle >> 8) + 64] - ((int32_t{SINE.Fine[angle & 0xFF]} * SINE.Coarse[angle >> 8]) >> 15);
  return Word(std::max(c, -32767));
}

Dsp1Float Dsp1NormaliseWord(int16_t mantissa, int32_t exponent)
{
  const uint16_t bits = static_cast<uint16_t>(mantissa);
  const uint32_t sign = bits >> 15;
  int32_t count = 0;
  while (count < 15 && ((bits >> (14 - count)) & 1) == sign)
    count++;
  return {Word(bits << count), exponent - count};
}

Dsp1Float Dsp1NormaliseLong(int32_t value)
{
  const uint32_t bits = static_cast<uint32_t>(value);
  const uint32_t sign = (bits >> 30) & 1;
  int32_t count = 0;
  while (count < 30 && ((bits >> (29 - count)) & 1) == sign)
    count++;
  const uint16_t high = static_cast<uint16_t>(bits >> 15); // bits 30-15, bit 30 as the sign
  const int32_t low = static_cast<int32_t>(bits & 0x7FFF);
  int16_t mantissa;
  if (count == 0)
    mantissa = Word(high);
  else if (count < 15)
    mantissa = Word((high << count) + ((low * Rom(64 - count)) >> 15));
  else if (count == 15)
    mantissa = Word(low + (high << 15));
  else
    mantissa = Word(low * Rom(18 + count) * 2);
  return {mantissa, count};
}

int16_t Dsp1ApplyExponent(int16_t mantissa, int32_t exponent)
{
  if (exponent > 0)
    return mantissa > 0 ? 0x7FFF : mantissa < 0 ? -32767 : 0;
  if (exponent == 0)
    return mantissa;
  if (exponent <= -16)
    return 0;
  return Word((int32_t{mantissa} * Rom(49 + exponent)) >> 15);
}

Dsp1Float Dsp1ReciprocalFloat(int16_t mantissa, int32_t exponent)
{
  if (mantissa == 0)
    return {0x7FFF, 47};
  const bool negative = mantissa < 0;
  int32_t m = negative ? (mantissa == -32768 ? 0x7FFF : -mantissa) : mantissa;
  while (m < 0x4000)
  {
    m <<= 1;
    exponent--;
  }
  if (m == 0x4000)
    return negative ? Dsp1Float{Word(0xC000), 2 - exponent} : Dsp1Float{0x7FFF, 1 - exponent};
  // Two Newton steps from the seed toward 2^29 / m, each limited to $7FFF so
  // that no seed can carry a step into the sign bit.
  const int32_t s = Rom(static_cast<uint32_t>((m >> 7) - 27));
  const int32_t t = std::min((((-s * ((m * s) >> 15)) >> 15) + s) * 2, 0x7FFF);
  const int32_t r = std::min((((-t * ((m * t) >> 15)) >> 15) + t) * 2, 0x7FFF);
  return {Word(negative ? -r : r), 1 - exponent};
}

void EnsureDsp1TrigTables()
{
  if (dsp1_trig_ready)
    return;
  FillDsp1TrigTables();
  dsp1_trig_ready = 1;
}

void Dsp1CmdNextLineMatrix(int16_t* r)
{
  Dsp1View& v = g_Dsp1View;
  const Dsp1Float inverse = Dsp1ReciprocalFloat(Word(Q15(v.Line, v.SinV) + v.VerticalOffset), 7);
  const int16_t g = Q15(inverse.Mantissa, v.Depth.Mantissa);
  const int32_t e1 = v.Depth.Exponent + inverse.Exponent;
  const Dsp1Float n1 = Dsp1NormaliseWord(g, e1);
  const int16_t h = Dsp1ApplyExponent(n1.Mantissa, n1.Exponent);
  const Dsp1Float n2 = Dsp1NormaliseWord(Q15(g, v.Secant2.Mantissa), e1 + v.Secant2.Exponent);
  const int16_t k = Dsp1ApplyExponent(n2.Mantissa, n2.Exponent);
  r[0] = Q15(h, v.CosH);
  r[1] = Q15(k, Word(-v.SinH));
  r[2] = Q15(h, v.SinH);
  r[3] = Q15(k, v.CosH);
  v.Line = Word(v.Line + 1);
}

namespace
{

uint32_t Dsp1CmdMultiply(const int16_t* p, int16_t* r)
{
  r[0] = Q15(p[0], p[1]);
  return 1;
}

uint32_t Dsp1CmdMultiplyPlusOne(const int16_t* p, int16_t* r)
{
  r[0] = Word(Q15(p[0], p[1]) + 1);
  return 1;
}

uint32_t Dsp1CmdReciprocal(const int16_t* p, int16_t* r)
{
  const Dsp1Float inverse = Dsp1ReciprocalFloat(p[0], p[1]);
  r[0] = inverse.Mantissa;
  r[1] = Word(inverse.Exponent);
  return 2;
}

uint32_t Dsp1CmdPolar(const int16_t* p, int16_t* r)
{
  r[0] = Q15(Dsp1SineQ15(p[0]), p[1]);
  r[1] = Q15(Dsp1CosineQ15(p[0]), p[1]);
  return 2;
}

uint32_t Dsp1CmdRotate2d(const int16_t* p, int16_t* r)
{
  const int16_t s = Dsp1SineQ15(p[0]), c = Dsp1CosineQ15(p[0]);
  r[0] = Word(Q15(p[2], s) + Q15(p[1], c));
  r[1] = Word(Q15(p[2], c) - Q15(p[1], s));
  return 2;
}

uint32_t Dsp1CmdRotate3d(const int16_t* p, int16_t* r)
{
  int16_t x = p[3], y = p[4], z = p[5];
  const int16_t s0 = Dsp1SineQ15(p[0]), c0 = Dsp1CosineQ15(p[0]);
  const int16_t s1 = Dsp1SineQ15(p[1]), c1 = Dsp1CosineQ15(p[1]);
  const int16_t s2 = Dsp1SineQ15(p[2]), c2 = Dsp1CosineQ15(p[2]);
  int16_t nx = Word(Q15(y, s0) + Q15(x, c0));
  y = Word(Q15(y, c0) - Q15(x, s0));
  x = nx;
  nx = Word(Q15(x, c1) - Q15(z, s1));
  z = Word(Q15(x, s1) + Q15(z, c1));
  x = nx;
  const int16_t ny = Word(Q15(z, s2) + Q15(y, c2));
  z = Word(Q15(z, c2) - Q15(y, s2));
  y = ny;
  r[0] = x;
  r[1] = y;
  r[2] = z;
  return 3;
}

uint32_t Dsp1CmdRadius(const int16_t* p, int16_t* r)
{
  const uint32_t s = static_cast<uint32_t>(2 * SumOfSquares(p));
  r[0] = Word(s);
  r[1] = Word(s >> 16);
  return 2;
}

uint32_t Dsp1CmdRange(const int16_t* p, int16_t* r)
{
  r[0] = Word((SumOfSquares(p) - int64_t{p[3]} * p[3]) >> 15);
  return 1;
}

uint32_t Dsp1CmdRangePlusOne(const int16_t* p, int16_t* r)
{
  r[0] = Word(((SumOfSquares(p) - int64_t{p[3]} * p[3]) >> 15) + 1);
  return 1;
}

uint32_t Dsp1CmdDistance(const int16_t* p, int16_t* r)
{
  int64_t sum = SumOfSquares(p);
  // Three squares reach 3 x 2^30, past the 31 bits the normalisation takes:
  // such a sum is taken a quarter as large and its root doubled.
  int32_t doubled = 0;
  if (sum >= (int64_t{1} << 30))
  {
    sum >>= 2;
    doubled = 1;
  }
  if (sum == 0)
  {
    r[0] = 0;
    return 1;
  }
  Dsp1Float n = Dsp1NormaliseLong(static_cast<int32_t>(sum));
  int32_t m = n.Mantissa;
  if (n.Exponent & 1)
    m >>= 1;
  const int32_t i = m >> 9;
  const int32_t root = Rom(213 + i) + (((Rom(214 + i) - Rom(213 + i)) * (m & 0x1FF)) >> 9);
  r[0] = Word((root >> (n.Exponent >> 1)) << doubled);
  return 1;
}

uint32_t Dsp1CmdSetView(const int16_t* p, int16_t* r)
{
  Dsp1View& v = g_Dsp1View;
  v.BaseX = p[0];
  v.BaseY = p[1];
  v.BaseZ = p[2];
  v.Distance = p[3];
  v.ScreenDistance = p[4];
  v.AngleH = p[5];
  v.AngleV = p[6];
  const int16_t L = v.Distance, S = v.ScreenDistance, V = v.AngleV;
  v.SinH = Dsp1SineQ15(v.AngleH);
  v.CosH = Dsp1CosineQ15(v.AngleH);
  v.SinV = Dsp1SineQ15(V);
  v.CosV = Dsp1CosineQ15(V);
  v.CentreX = Word(v.BaseX + Q15(Q15(v.SinV, Word(-v.SinH)), L));
  v.CentreY = Word(v.BaseY + Q15(Q15(v.SinV, v.CosH), L));

  v.Depth = Dsp1NormaliseWord(Word(v.BaseZ + Q15(L, Q15(v.CosV, 32767))), 0);

  // The view never tilts past the horizon of its depth.
  int16_t limit = HORIZON_LIMITS[-v.Depth.Exponent];
  v.ClampedV = V;
  if (V < 0)
  {
    limit = Word(-limit);
    if (V < limit + 1)
      v.ClampedV = Word(limit + 1);
  }
  else if (V > limit)
    v.ClampedV = limit;
  v.SinClampedV = Dsp1SineQ15(v.ClampedV);
  v.CosClampedV = Dsp1CosineQ15(v.ClampedV);

  v.Secant1 = Dsp1ReciprocalFloat(v.CosClampedV, 0);
  Dsp1Float d = Dsp1NormaliseWord(Q15(v.Depth.Mantissa, v.Secant1.Mantissa), v.Depth.Exponent);
  d.Exponent += v.Secant1.Exponent;
  const int16_t t = Q15(Dsp1ApplyExponent(d.Mantissa, d.Exponent), v.SinClampedV);
  v.CentreX = Word(v.CentreX + Q15(t, v.SinH));
  v.CentreY = Word(v.CentreY - Q15(t, v.CosH));

  // Past the horizon: the screen is pushed down and the cosine corrected.
  int16_t offset_result = 0;
  if (v.ClampedV != V || V == limit)
  {
    const int32_t angle = V == -32768 ? -32767 : V;
    int32_t diff = angle - limit;
    if (diff >= 0)
      diff -= 1;
    const int16_t g = Word(-4 * diff - 1);
    const int16_t k = Word(Rom(0x327) + Q15(Q15(Rom(0x328), g), g));
    offset_result = Word(-Q15(Q15(k, g), S));
    const int16_t g2 = Q15(g, g);
    const int16_t series = Word(Q15(Rom(0x324), g2) + Rom(0x325));
    v.CosClampedV = Word(v.CosClampedV + Q15(Q15(g2, series), v.CosClampedV));
  }

  v.VerticalOffset = Q15(S, v.CosClampedV);

  const Dsp1Float inverse_sin = Dsp1ReciprocalFloat(v.SinClampedV, 0);
  Dsp1Float scale = Dsp1NormaliseWord(v.VerticalOffset, inverse_sin.Exponent);
  scale = Dsp1NormaliseWord(Q15(scale.Mantissa, inverse_sin.Mantissa), scale.Exponent);
  if (scale.Mantissa == -32768)
  {
    scale.Mantissa = -16384;
    scale.Exponent += 1;
  }
  const int16_t vertical_scale = Dsp1ApplyExponent(Word(-scale.Mantissa), scale.Exponent);

  v.Secant2 = Dsp1ReciprocalFloat(v.CosClampedV, 0);

  r[0] = offset_result;
  r[1] = vertical_scale;
  r[2] = v.CentreX;
  r[3] = v.CentreY;
  return 4;
}

uint32_t Dsp1CmdLineMatrix(const int16_t* p, int16_t* r)
{
  g_Dsp1View.Line = p[0];
  Dsp1CmdNextLineMatrix(r);
  return 4;
}

uint32_t Dsp1CmdScreenToGround(const int16_t* p, int16_t* r)
{
  const Dsp1View& v = g_Dsp1View;
  const int16_t x = static_cast<int8_t>(p[0] & 0xFF), y = p[1];
  const Dsp1Float inverse = Dsp1ReciprocalFloat(Word(Q15(y, v.SinV) + v.VerticalOffset), 8);
  const int16_t g = Q15(inverse.Mantissa, v.Depth.Mantissa);
  const int32_t e1 = v.Depth.Exponent + inverse.Exponent;
  const Dsp1Float n1 = Dsp1NormaliseWord(g, e1);
  const int16_t t = Q15(Dsp1ApplyExponent(n1.Mantissa, n1.Exponent), Word(x << 8));
  int16_t gx = Word(v.CentreX + Q15(t, v.CosH));
  int16_t gy = Word(v.CentreY - Q15(t, v.SinH));
  const Dsp1Float n2 = Dsp1NormaliseWord(Q15(g, v.Secant1.Mantissa), e1 + v.Secant1.Exponent);
  const int16_t u = Q15(Dsp1ApplyExponent(n2.Mantissa, n2.Exponent), Word(y << 8));
  gx = Word(gx + Q15(u, Word(-v.SinH)));
  gy = Word(gy + Q15(u, v.CosH));
  r[0] = gx;
  r[1] = gy;
  return 2;
}

uint32_t Dsp1CmdProject(const int16_t* p, int16_t* r)
{
  EnsureDsp1TrigTables();
  const Dsp1View& v = g_Dsp1View;
  const double dx = p[0] - v.BaseX, dy = p[1] - v.BaseY, dz = p[2] - v.BaseZ;
  const int32_t i1 = ((32768 - v.AngleH) / 32) & 2047;
  const int32_t i2 = ((-v.AngleV) / 32) & 2047;
  const Dsp1TrigTables& t = g_Dsp1Trig;
  const double a = t.Sin[i1] * dx + t.Cos[i1] * dy;
  const double b = t.Cos[i1] * dx - t.Sin[i1] * dy;
  const double c = t.Cos[i2] * a - t.Sin[i2] * dz;
  const double d = t.Sin[i2] * a + t.Cos[i2] * dz - v.Distance;
  if (d >= 0)
  {
    // Behind the view.
    r[0] = 0;
    r[1] = 224;
    r[2] = -1;
    return 3;
  }
  r[0] = TruncateChipResult(b * v.ScreenDistance / d);
  r[1] = TruncateChipResult(c * v.ScreenDistance / d);
  r[2] = Word(static_cast<int32_t>(std::clamp(256.0 * v.ScreenDistance / -d, 0.0, 65535.0)));
  return 3;
}

// The matrix commands, by matrix: 0 A, 1 B, 2 C.
template <uint32_t MATRIX> uint32_t Dsp1CmdBuildMatrix(const int16_t* p, int16_t*)
{
  return BuildMatrix(g_Dsp1Matrices.M[MATRIX], p);
}

template <uint32_t MATRIX> uint32_t Dsp1CmdTimesMatrix(const int16_t* p, int16_t* r)
{
  return TimesMatrix(g_Dsp1Matrices.M[MATRIX], false, p, r);
}

template <uint32_t MATRIX> uint32_t Dsp1CmdTimesTransposed(const int16_t* p, int16_t* r)
{
  return TimesMatrix(g_Dsp1Matrices.M[MATRIX], true, p, r);
}

template <uint32_t MATRIX> uint32_t Dsp1CmdFirstRow(const int16_t* p, int16_t* r)
{
  return FirstRow(g_Dsp1Matrices.M[MATRIX], p, r);
}

uint32_t Dsp1CmdAdvanceAngles(const int16_t* p, int16_t* r)
{
  const int16_t s1 = Dsp1SineQ15(p[1]), c1 = Dsp1CosineQ15(p[1]);
  const int16_t s2 = Dsp1SineQ15(p[2]), c2 = Dsp1CosineQ15(p[2]);
  const Dsp1Float secant = Dsp1ReciprocalFloat(c1, 0);
  // The rate sums are two 32-bit products; the register holds them to 32 bits.
  const int64_t cross = int64_t{p[3]} * c2 - int64_t{p[4]} * s2;
  const int64_t along = int64_t{p[3]} * c2 + int64_t{p[4]} * s2;

  Dsp1Float n = Dsp1NormaliseLong(static_cast<int32_t>(cross));
  n = Dsp1NormaliseWord(Q15(n.Mantissa, secant.Mantissa), secant.Exponent - n.Exponent);
  r[0] = Word(Dsp1ApplyExponent(n.Mantissa, n.Exponent) + p[0]);

  r[1] = Word(Q15(p[3], s2) + p[1] + Q15(p[4], c2));

  n = Dsp1NormaliseLong(static_cast<int32_t>(along));
  const Dsp1Float sine = Dsp1NormaliseWord(s1, secant.Exponent - n.Exponent);
  n = Dsp1NormaliseWord(Word(-Q15(n.Mantissa, Q15(secant.Mantissa, sine.Mantissa))), sine.Exponent);
  r[2] = Word(Dsp1ApplyExponent(n.Mantissa, n.Exponent) + p[2] + p[5]);
  return 3;
}

uint32_t Dsp1CmdZero(const int16_t*, int16_t* r)
{
  r[0] = 0;
  return 1;
}

uint32_t Dsp1CmdOneHundred(const int16_t*, int16_t* r)
{
  r[0] = 0x0100;
  return 1;
}

uint32_t Dsp1CmdDumpDataRom(const int16_t*, int16_t*)
{
  // The words are read straight from the table as the bytes go out.
  return DSP1_DATA_ROM_WORDS;
}

} // namespace

// clang-format off
constexpr Dsp1CommandRow DSP1_COMMANDS[0x40] = {
  // 0x00
  {2, Dsp1CmdMultiply},           {4, Dsp1CmdBuildMatrix<0>},     {7, Dsp1CmdSetView},            {3, Dsp1CmdTimesTransposed<0>},
  {2, Dsp1CmdPolar},              {4, Dsp1CmdBuildMatrix<0>},     {3, Dsp1CmdProject},            {1, Dsp1CmdZero},
  {3, Dsp1CmdRadius},             {3, Dsp1CmdTimesMatrix<0>},     {1, Dsp1CmdLineMatrix},         {3, Dsp1CmdFirstRow<0>},
  {3, Dsp1CmdRotate2d},           {3, Dsp1CmdTimesMatrix<0>},     {2, Dsp1CmdScreenToGround},     {1, Dsp1CmdZero},
  // 0x10
  {2, Dsp1CmdReciprocal},         {4, Dsp1CmdBuildMatrix<1>},     {7, Dsp1CmdSetView},            {3, Dsp1CmdTimesTransposed<1>},
  {6, Dsp1CmdAdvanceAngles},      {4, Dsp1CmdBuildMatrix<1>},     {3, Dsp1CmdProject},            {1, Dsp1CmdDumpDataRom},
  {4, Dsp1CmdRange},              {3, Dsp1CmdTimesMatrix<1>},     {1, Dsp1CmdLineMatrix},         {3, Dsp1CmdFirstRow<1>},
  {6, Dsp1CmdRotate3d},           {3, Dsp1CmdTimesMatrix<1>},     {2, Dsp1CmdScreenToGround},     {1, Dsp1CmdDumpDataRom},
  // 0x20
  {2, Dsp1CmdMultiplyPlusOne},    {4, Dsp1CmdBuildMatrix<2>},     {7, Dsp1CmdSetView},            {3, Dsp1CmdTimesTransposed<2>},
  {2, Dsp1CmdPolar},              {4, Dsp1CmdBuildMatrix<2>},     {3, Dsp1CmdProject},            {1, Dsp1CmdOneHundred},
  {3, Dsp1CmdDistance},           {3, Dsp1CmdTimesMatrix<2>},     {1, Dsp1CmdLineMatrix},         {3, Dsp1CmdFirstRow<2>},
  {3, Dsp1CmdRotate2d},           {3, Dsp1CmdTimesMatrix<2>},     {2, Dsp1CmdScreenToGround},     {1, Dsp1CmdOneHundred},
  // 0x30
  {2, Dsp1CmdReciprocal},         {4, Dsp1CmdBuildMatrix<0>},     {7, Dsp1CmdSetView},            {3, Dsp1CmdTimesTransposed<0>},
  {6, Dsp1CmdAdvanceAngles},      {4, Dsp1CmdBuildMatrix<0>},     {3, Dsp1CmdProject},            {1, Dsp1CmdDumpDataRom},
  {4, Dsp1CmdRangePlusOne},       {3, Dsp1CmdTimesMatrix<0>},     {1, Dsp1CmdLineMatrix},         {3, Dsp1CmdFirstRow<0>},
  {6, Dsp1CmdRotate3d},           {3, Dsp1CmdTimesMatrix<0>},     {2, Dsp1CmdScreenToGround},     {1, Dsp1CmdDumpDataRom},
};
// clang-format on
