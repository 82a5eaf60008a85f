#include "filters/sai2x.h"

#include <cstddef>

#include "filters/scaler.h"

namespace
{

// The 4x4 neighbourhood of A at column x, row y:
//        x-1 x  x+1 x+2
//   y-1   I  E  F   J
//   y     G  A  B   K
//   y+1   H  C  D   L
//   y+2   M  N  O   P
struct Neighbourhood
{
  uint32_t I, E, F, J;
  uint32_t G, A, B, K;
  uint32_t H, C, D, L;
  uint32_t M, N, O, P;
};

// The four outputs of one source pixel.
struct Block
{
  uint32_t topLeft, topRight, bottomLeft, bottomRight;
};

// +1 when c and d side with b, -1 when they side with a, else 0.
inline int VotePair(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
  const int m = (c == a) + (d == a);
  const int n = (c != a && c == b) + (d != a && d == b);
  return (m <= 1 ? 1 : 0) - (n <= 1 ? 1 : 0);
}

inline uint32_t Avg(uint32_t a, uint32_t b)
{
  return AveragePixelPair(a, b);
}

inline uint32_t Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
  return AveragePixelQuad(a, b, c, d);
}

Block Rule2xSai(const Neighbourhood& n)
{
  const uint32_t A = n.A, B = n.B, C = n.C, D = n.D, E = n.E, F = n.F, G = n.G, H = n.H, I = n.I, J = n.J,
                 K = n.K, L = n.L, M = n.M, N = n.N, O = n.O;
  Block out{A, 0, 0, 0};
  if (A == D && B != C)
  {
    out.topRight = ((A == E && B == L) || (A == C && A == F && B != E && B == J)) ? A : Avg(A, B);
    out.bottomLeft = ((A == G && C == O) || (A == B && A == H && G != C && C == M)) ? A : Avg(A, C);
    out.bottomRight = A;
  }
  else if (B == C && A != D)
  {
    out.topRight = ((B == F && A == H) || (B == E && B == D && A != F && A == I)) ? B : Avg(A, B);
    out.bottomLeft = ((C == H && A == F) || (C == G && C == D && A != H && A == I)) ? C : Avg(A, C);
    out.bottomRight = B;
  }
  else if (A == D && B == C)
  {
    if (A == B)
    {
      out.topRight = out.bottomLeft = out.bottomRight = A;
      return out;
    }
    out.topRight = Avg(A, B);
    out.bottomLeft = Avg(A, C);
    const int r = VotePair(A, B, G, E) - VotePair(B, A, K, F) - VotePair(B, A, H, N) + VotePair(A, B, L, O);
    out.bottomRight = r > 0 ? A : r < 0 ? B : Quad(A, B, C, D);
  }
  else
  {
    out.bottomRight = Quad(A, B, C, D);
    if (A == C && A == F && B != E && B == J)
      out.topRight = A;
    else if (B == E && B == D && A != F && A == I)
      out.topRight = B;
    else
      out.topRight = Avg(A, B);
    if (A == B && A == H && G != C && C == M)
      out.bottomLeft = A;
    else if (C == G && C == D && A != H && A == I)
      out.bottomLeft = C;
    else
      out.bottomLeft = Avg(A, C);
  }
  return out;
}

Block RuleSuper2xSai(const Neighbourhood& n)
{
  const uint32_t A = n.A, B = n.B, C = n.C, D = n.D, E = n.E, F = n.F, G = n.G, H = n.H, I = n.I, J = n.J,
                 K = n.K, L = n.L, M = n.M, N = n.N, O = n.O, P = n.P;
  // Four equal pixels give that colour whichever rule is reached, as long as
  // every bit of it lies inside the fields that the averages keep.
  if (A == B && A == C && A == D &&
      (A & ~(g_ScalerColourMasks.halfBlendMask | g_ScalerColourMasks.lowBitMask) & 0xFFFF) == 0)
    return {A, A, A, A};
  Block out;
  if (C == B && A != D)
    out.topRight = out.bottomRight = C;
  else if (A == D && C != B)
    out.topRight = out.bottomRight = A;
  else if (A == D && C == B)
  {
    const int r = VotePair(B, A, H, N) + VotePair(B, A, G, E) + VotePair(B, A, O, L) + VotePair(B, A, F, K);
    out.topRight = out.bottomRight = r > 0 ? B : r < 0 ? A : Avg(A, B);
  }
  else
  {
    if (B == D && D == N && C != O && D != M)
      out.bottomRight = Quad(D, D, D, C);
    else if (A == C && C == O && N != D && C != P)
      out.bottomRight = Quad(C, C, C, D);
    else
      out.bottomRight = Avg(C, D);
    if (B == D && B == E && A != F && B != I)
      out.topRight = Quad(B, B, B, A);
    else if (A == C && A == F && E != B && A != J)
      out.topRight = Quad(A, A, A, B);
    else
      out.topRight = Avg(A, B);
  }
  out.bottomLeft =
      ((A == D && C != B && G == A && A != O) || (A == H && B == A && G != C && A != M)) ? Avg(C, A) : C;
  out.topLeft =
      ((C == B && A != D && H == C && C != F) || (G == C && D == C && H != A && C != I)) ? Avg(C, A) : A;
  return out;
}

Block RuleSuperEagle(const Neighbourhood& n)
{
  const uint32_t A = n.A, B = n.B, C = n.C, D = n.D, E = n.E, F = n.F, G = n.G, H = n.H, K = n.K, L = n.L,
                 N = n.N, O = n.O;
  Block out;
  if (C == B && A != D)
  {
    out.topRight = out.bottomLeft = C;
    if ((H == C && K == C) || (C == N && F == C))
    {
      out.topLeft = Avg(C, Avg(C, A));
      out.bottomRight = Avg(C, Avg(C, D));
    }
    else
    {
      out.topLeft = Avg(A, B);
      out.bottomRight = Avg(C, D);
    }
  }
  else if (A == D && C != B)
  {
    out.topLeft = out.bottomRight = A;
    if ((E == A && D == O) || (G == A && D == L))
    {
      out.topRight = Avg(A, Avg(A, B));
      out.bottomLeft = Avg(A, Avg(A, C));
    }
    else
    {
      out.topRight = Avg(A, B);
      out.bottomLeft = Avg(C, D);
    }
  }
  else if (A == D && C == B && A != C)
  {
    const int r = VotePair(B, A, H, N) + VotePair(B, A, G, E) + VotePair(B, A, O, L) + VotePair(B, A, F, K);
    if (r > 0)
    {
      out.topRight = out.bottomLeft = C;
      out.topLeft = out.bottomRight = Avg(A, B);
    }
    else if (r < 0)
    {
      out.topLeft = out.bottomRight = A;
      out.topRight = out.bottomLeft = Avg(A, B);
    }
    else
    {
      out.topLeft = out.bottomRight = A;
      out.topRight = out.bottomLeft = C;
    }
  }
  else if (A == C || B == D)
    out = {A, B, C, D};
  else
  {
    const uint32_t top = Avg(A, B), bottom = Avg(C, D);
    out = {Avg(A, top), Avg(B, top), Avg(C, bottom), Avg(D, bottom)};
  }
  return out;
}

inline const uint16_t* Row(const uint8_t* source, int32_t pitch, int y)
{
  return reinterpret_cast<const uint16_t*>(source + static_cast<ptrdiff_t>(y) * pitch);
}

// Walks the picture with the neighbourhood slid one column at a time, so
// each step loads only the new column x+2.
template <Block (*RULE)(const Neighbourhood&)>
void Walk2x(const uint8_t* source, int32_t source_pitch, uint8_t* dest, int32_t dest_pitch, int width,
            int height)
{
  const ptrdiff_t second_row = dest_pitch & ~3;
  for (int y = 0; y < height; y++)
  {
    const uint16_t* above = Row(source, source_pitch, y - 1);
    const uint16_t* here = Row(source, source_pitch, y);
    const uint16_t* below = Row(source, source_pitch, y + 1);
    const uint16_t* further = Row(source, source_pitch, y + 2);
    uint16_t* first = reinterpret_cast<uint16_t*>(dest + static_cast<ptrdiff_t>(2 * y) * dest_pitch);
    uint16_t* second = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(first) + second_row);
    Neighbourhood n;
    n.I = above[-1], n.E = above[0], n.F = above[1];
    n.G = here[-1], n.A = here[0], n.B = here[1];
    n.H = below[-1], n.C = below[0], n.D = below[1];
    n.M = further[-1], n.N = further[0], n.O = further[1];
    for (int x = 0; x < width; x++)
    {
      n.J = above[x + 2], n.K = here[x + 2], n.L = below[x + 2], n.P = further[x + 2];
      const Block out = RULE(n);
      first[2 * x] = static_cast<uint16_t>(out.topLeft);
      first[2 * x + 1] = static_cast<uint16_t>(out.topRight);
      second[2 * x] = static_cast<uint16_t>(out.bottomLeft);
      second[2 * x + 1] = static_cast<uint16_t>(out.bottomRight);
      n.I = n.E, n.E = n.F, n.F = n.J;
      n.G = n.A, n.A = n.B, n.B = n.K;
      n.H = n.C, n.C = n.D, n.D = n.L;
      n.M = n.N, n.N = n.O, n.O = n.P;
    }
  }
}

// A pixel spread so that its fields lie apart: red+blue low, green from
// bit 16 up, leaving room for weights up to 32.
inline uint32_t Spread(uint32_t pixel)
{
  return (pixel & g_ScalerColourMasks.redBlueMask) | ((pixel & g_ScalerColourMasks.greenMask) << 16);
}

inline uint32_t Gather(uint32_t t)
{
  return (t & g_ScalerColourMasks.redBlueMask) | ((t >> 16) & g_ScalerColourMasks.greenMask);
}

// p mixed toward q by distance a (16.16); the weight of q is the distance's
// bits 11-15, so a distance of 65536 weighs nothing.
inline uint32_t BlendPixelPair(uint32_t p, uint32_t q, uint32_t a)
{
  if (p == q)
    return p;
  const uint32_t w = (a >> 11) & 31;
  return Gather(((32 - w) * Spread(p) + w * Spread(q)) >> 5);
}

inline uint32_t BlendPixelQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy)
{
  const uint32_t wx = (fx >> 11) & 31, wy = (fy >> 11) & 31;
  const uint32_t wxy = (wx * wy) >> 5;
  const uint32_t t =
      (32 + wxy - wx - wy) * Spread(a) + (wx - wxy) * Spread(b) + (wy - wxy) * Spread(c) + wxy * Spread(d);
  return Gather(t >> 5);
}

} // namespace

void ScaleSuperEagle(const uint8_t* source, int32_t source_pitch, uint8_t*, uint8_t* dest, int32_t dest_pitch,
                     int width, int height)
{
  Walk2x<RuleSuperEagle>(source, source_pitch, dest, dest_pitch, width, height);
}

void Scale2xSai(const uint8_t* source, int32_t source_pitch, uint8_t*, uint8_t* dest, int32_t dest_pitch,
                int width, int height)
{
  Walk2x<Rule2xSai>(source, source_pitch, dest, dest_pitch, width, height);
}

void ScaleSuper2xSai(const uint8_t* source, int32_t source_pitch, uint8_t*, uint8_t* dest, int32_t dest_pitch,
                     int width, int height)
{
  Walk2x<RuleSuper2xSai>(source, source_pitch, dest, dest_pitch, width, height);
}

void Scale2xSaiToSize(const uint8_t* source, int32_t source_pitch, uint8_t*, uint8_t* dest,
                      int32_t dest_pitch, int dest_width, int dest_height, int width, int height)
{
  // 16.16 source positions; the steps drop the division's remainder.
  const uint32_t x_end = static_cast<uint32_t>(width - 1) << 16;
  const uint32_t x_step = x_end / static_cast<uint32_t>(dest_width - 1);
  const uint32_t y_end = static_cast<uint32_t>(height - 1) << 16;
  const uint32_t y_step = y_end / static_cast<uint32_t>(dest_height - 1);
  int out_row = 0;
  for (uint32_t py = 0; py < y_end && out_row < dest_height; py += y_step, out_row++)
  {
    const int r = static_cast<int>(py >> 16);
    const uint32_t fy = py & 0xFFFF;
    const uint16_t* above = Row(source, source_pitch, r - 1);
    const uint16_t* here = Row(source, source_pitch, r);
    const uint16_t* below = Row(source, source_pitch, r + 1);
    const uint16_t* further = Row(source, source_pitch, r + 2);
    uint16_t* out = reinterpret_cast<uint16_t*>(dest + static_cast<ptrdiff_t>(out_row) * dest_pitch);
    int out_column = 0;
    for (uint32_t px = 0; px < x_end && out_column < dest_width; px += x_step, out_column++)
    {
      const int c = static_cast<int>(px >> 16);
      const uint32_t fx = px & 0xFFFF;
      const uint32_t A = here[c], B = here[c + 1], C = below[c], D = below[c + 1];
      const uint32_t E = above[c], F = above[c + 1], G = here[c - 1], H = below[c - 1], K = here[c + 2],
                     L = below[c + 2], N = further[c], O = further[c + 1];
      const uint32_t f1 = (fx >> 1) + 16384, f2 = (fy >> 1) + 16384;
      const uint32_t gx = 65536 - fx, gy = 65536 - fy;
      uint32_t result;
      if (A == B && C == D && A == C)
        result = A;
      else if (A == D && B != C)
      {
        if (fy <= f1 && A == L && A != E)
          result = BlendPixelPair(A, B, f1 - fy);
        else if (fy >= f1 && A == G && A != O)
          result = BlendPixelPair(A, C, fy - f1);
        else if (fx >= f2 && A == E && A != L)
          result = BlendPixelPair(A, B, fx - f2);
        else if (fx <= f2 && A == O && A != G)
          result = BlendPixelPair(A, C, f2 - fx);
        else if (fy >= fx)
          result = BlendPixelPair(A, C, fy - fx);
        else
          result = BlendPixelPair(A, B, fx - fy);
      }
      else if (B == C && A != D)
      {
        if (gy >= f1 && B == H && B != F)
          result = BlendPixelPair(B, A, gy - f1);
        else if (gy <= f1 && B == K && B != N)
          result = BlendPixelPair(B, D, f1 - gy);
        else if (gx >= f2 && B == F && B != H)
          result = BlendPixelPair(B, A, gx - f2);
        else if (gx <= f2 && B == N && B != K)
          result = BlendPixelPair(B, D, f2 - gx);
        else if (gy >= fx)
          result = BlendPixelPair(B, A, gy - fx);
        else
          result = BlendPixelPair(B, D, fx - gy);
      }
      else
        result = BlendPixelQuad(A, B, C, D, fx, fy);
      out[out_column] = static_cast<uint16_t>(result);
    }
  }
}
