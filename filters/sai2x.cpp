/*
 * Doubles a 16-bit picture in both directions: a 4x4 window slides along each source row, a rule
 * turns it into a 2x2 block, and the block is written across two output rows. The rules compare
 * the inner square A, B, C, D first. One equal diagonal is taken as an edge and its colour kept
 * solid in places, and if both diagonals are equal the pixels around the square vote. The walk is
 * shared by the three scalers, which differ only in the rule they plug in, and no state is kept
 * between calls.
 */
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
  // Pixels are widened from 16 bits without change, so == compares whole colours. The walk fills
  // every field, though only Super 2xSaI uses P.
  uint32_t I, E, F, J;
  uint32_t G, A, B, K;
  uint32_t H, C, D, L;
  uint32_t M, N, O, P;
};

// The four outputs of one source pixel.
struct Block
{
  uint32_t TopLeft, TopRight, BottomLeft, BottomRight;
};

// +1 when c and d side with b, -1 when they side with a, else 0.
inline int VotePair(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
  const int m = (c == a) + (d == a);
  // A pixel equal to a is not counted for b. With c = d = b, m is 0 and n is 2, giving 1 - 0 = 1;
  // with one pixel on each side both counts are 1 and the result is 0.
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

// The top-left output is A in every case, so only the other three are decided here.
Block Rule2xSai(const Neighbourhood& n)
{
  const uint32_t A = n.A, B = n.B, C = n.C, D = n.D, E = n.E, F = n.F, G = n.G, H = n.H, I = n.I, J = n.J,
                 K = n.K, L = n.L, M = n.M, N = n.N, O = n.O;
  Block out{A, 0, 0, 0};
  if (A == D && B != C)
  {
    // A takes the top-right output undiluted only when outer pixels show its edge continuing past
    // the square; otherwise the output is the midpoint of A and B.
    out.TopRight = ((A == E && B == L) || (A == C && A == F && B != E && B == J)) ? A : Avg(A, B);
    out.BottomLeft = ((A == G && C == O) || (A == B && A == H && G != C && C == M)) ? A : Avg(A, C);
    out.BottomRight = A;
  }
  else if (B == C && A != D)
  {
    out.TopRight = ((B == F && A == H) || (B == E && B == D && A != F && A == I)) ? B : Avg(A, B);
    out.BottomLeft = ((C == H && A == F) || (C == G && C == D && A != H && A == I)) ? C : Avg(A, C);
    out.BottomRight = B;
  }
  else if (A == D && B == C)
  {
    if (A == B)
    {
      out.TopRight = out.BottomLeft = out.BottomRight = A;
      return out;
    }
    out.TopRight = Avg(A, B);
    out.BottomLeft = Avg(A, C);
    // The signs make each pair count +1 for siding with B and -1 for siding with A. Three pairs of
    // B and one of A give r = 2 and the output A: the colour rarer in the surroundings is taken as
    // the line, the commoner one as background.
    const int r = VotePair(A, B, G, E) - VotePair(B, A, K, F) - VotePair(B, A, H, N) + VotePair(A, B, L, O);
    out.BottomRight = r > 0 ? A : r < 0 ? B : Quad(A, B, C, D);
  }
  else
  {
    out.BottomRight = Quad(A, B, C, D);
    if (A == C && A == F && B != E && B == J)
      out.TopRight = A;
    else if (B == E && B == D && A != F && A == I)
      out.TopRight = B;
    else
      out.TopRight = Avg(A, B);
    if (A == B && A == H && G != C && C == M)
      out.BottomLeft = A;
    else if (C == G && C == D && A != H && A == I)
      out.BottomLeft = C;
    else
      out.BottomLeft = Avg(A, C);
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
  // Starts uninitialised, so every branch below must set both right-hand outputs; the left-hand
  // ones are set at the end.
  Block out;
  if (C == B && A != D)
    out.TopRight = out.BottomRight = C;
  else if (A == D && C != B)
    out.TopRight = out.BottomRight = A;
  else if (A == D && C == B)
  {
    // Here +1 means a pair siding with A, so a positive sum picks B, again the colour rarer around
    // the square.
    const int r = VotePair(B, A, H, N) + VotePair(B, A, G, E) + VotePair(B, A, O, L) + VotePair(B, A, F, K);
    out.TopRight = out.BottomRight = r > 0 ? B : r < 0 ? A : Avg(A, B);
  }
  else
  {
    // Three parts of D to one of C: D runs down through B, D and N, and the tests on O and M rule
    // out a competing edge. The next test is its mirror image for C.
    if (B == D && D == N && C != O && D != M)
      out.BottomRight = Quad(D, D, D, C);
    else if (A == C && C == O && N != D && C != P)
      out.BottomRight = Quad(C, C, C, D);
    else
      out.BottomRight = Avg(C, D);
    if (B == D && B == E && A != F && B != I)
      out.TopRight = Quad(B, B, B, A);
    else if (A == C && A == F && E != B && A != J)
      out.TopRight = Quad(A, A, A, B);
    else
      out.TopRight = Avg(A, B);
  }
  // The left column stays plain C and A unless a diagonal or a shallow slope of the other pixel's
  // colour passes by, which softens it to their average.
  out.BottomLeft =
      ((A == D && C != B && G == A && A != O) || (A == H && B == A && G != C && A != M)) ? Avg(C, A) : C;
  out.TopLeft =
      ((C == B && A != D && H == C && C != F) || (G == C && D == C && H != A && C != I)) ? Avg(C, A) : A;
  return out;
}

// Unlike 2xSaI, this rule may change all four outputs, the top-left one included.
Block RuleSuperEagle(const Neighbourhood& n)
{
  const uint32_t A = n.A, B = n.B, C = n.C, D = n.D, E = n.E, F = n.F, G = n.G, H = n.H, K = n.K, L = n.L,
                 N = n.N, O = n.O;
  Block out;
  if (C == B && A != D)
  {
    out.TopRight = out.BottomLeft = C;
    // Tests whether the C-B diagonal runs on at both ends, sideways (H and K) or up and down (N
    // and F). If so, the nested averages below pull the two corners to about three quarters C.
    if ((H == C && K == C) || (C == N && F == C))
    {
      out.TopLeft = Avg(C, Avg(C, A));
      out.BottomRight = Avg(C, Avg(C, D));
    }
    else
    {
      out.TopLeft = Avg(A, B);
      out.BottomRight = Avg(C, D);
    }
  }
  else if (A == D && C != B)
  {
    out.TopLeft = out.BottomRight = A;
    if ((E == A && D == O) || (G == A && D == L))
    {
      out.TopRight = Avg(A, Avg(A, B));
      out.BottomLeft = Avg(A, Avg(A, C));
    }
    else
    {
      out.TopRight = Avg(A, B);
      out.BottomLeft = Avg(C, D);
    }
  }
  else if (A == D && C == B && A != C)
  {
    // A positive sum means A surrounds the square, so B and C stay solid as the line and the A
    // corners are blended; a negative sum does the reverse, and a tie copies the four pixels.
    const int r = VotePair(B, A, H, N) + VotePair(B, A, G, E) + VotePair(B, A, O, L) + VotePair(B, A, F, K);
    if (r > 0)
    {
      out.TopRight = out.BottomLeft = C;
      out.TopLeft = out.BottomRight = Avg(A, B);
    }
    else if (r < 0)
    {
      out.TopLeft = out.BottomRight = A;
      out.TopRight = out.BottomLeft = Avg(A, B);
    }
    else
    {
      out.TopLeft = out.BottomRight = A;
      out.TopRight = out.BottomLeft = C;
    }
  }
  else if (A == C || B == D)
    out = {A, B, C, D};
  else
  {
    // Each output is about three quarters its own pixel and one quarter its neighbour in the same
    // row; the two rows are never mixed.
    const uint32_t top = Avg(A, B), bottom = Avg(C, D);
    out = {Avg(A, top), Avg(B, top), Avg(C, bottom), Avg(D, bottom)};
  }
  return out;
}

// Walks the picture with the neighbourhood slid one column at a time, so
// each step loads only the new column x+2.
template <Block (*RULE)(const Neighbourhood&)>
void Walk2x(const uint8_t* source, int32_t source_pitch, uint8_t* dest, int32_t dest_pitch, int width,
            int height)
{
  // Rounded down to a multiple of 4, while the first row of each block is placed by the full
  // pitch: a pitch of 1282 puts the second row 1280 bytes after the first.
  const ptrdiff_t second_row = dest_pitch & ~3;
  for (int y = 0; y < height; y++)
  {
    const uint16_t* above = ScalerSourceRow(source, source_pitch, y - 1);
    const uint16_t* here = ScalerSourceRow(source, source_pitch, y);
    const uint16_t* below = ScalerSourceRow(source, source_pitch, y + 1);
    const uint16_t* further = ScalerSourceRow(source, source_pitch, y + 2);
    uint16_t* first = reinterpret_cast<uint16_t*>(dest + static_cast<ptrdiff_t>(2 * y) * dest_pitch);
    uint16_t* second = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(first) + second_row);
    Neighbourhood n;
    // Columns -1 to 1 are loaded before the loop, which adds the fourth column itself.
    n.I = above[-1], n.E = above[0], n.F = above[1];
    n.G = here[-1], n.A = here[0], n.B = here[1];
    n.H = below[-1], n.C = below[0], n.D = below[1];
    n.M = further[-1], n.N = further[0], n.O = further[1];
    for (int x = 0; x < width; x++)
    {
      n.J = above[x + 2], n.K = here[x + 2], n.L = below[x + 2], n.P = further[x + 2];
      const Block out = RULE(n);
      first[2 * x] = static_cast<uint16_t>(out.TopLeft);
      first[2 * x + 1] = static_cast<uint16_t>(out.TopRight);
      second[2 * x] = static_cast<uint16_t>(out.BottomLeft);
      second[2 * x + 1] = static_cast<uint16_t>(out.BottomRight);
      // The shift must run from left to right: each field takes its right neighbour's old value
      // before that neighbour is overwritten.
      n.I = n.E, n.E = n.F, n.F = n.J;
      n.G = n.A, n.A = n.B, n.B = n.K;
      n.H = n.C, n.C = n.D, n.D = n.L;
      n.M = n.N, n.N = n.O, n.O = n.P;
    }
  }
}

} // namespace

void ScaleSuperEagle(const uint8_t* source, int32_t source_pitch, uint8_t*, uint8_t* dest, int32_t dest_pitch,
                     int width, int height)
{
  // The rule is a template argument, so each scaler gets its own walk with a direct call per
  // pixel.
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
