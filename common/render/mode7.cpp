#include "common/render/mode7.h"

#include <utility>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/clipwin.h"
#include "common/render/colourmath.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "common/render/tilerast_impl.h"

namespace
{

// Screen-over modes of $211A bits 7-6 (the register port stores 01 as 0).
constexpr uint8_t OVER_WRAP = 0;
constexpr uint8_t OVER_CHARACTER_ZERO = 3;

// Per-column steps beyond this many 1/256 texels (nearly two texels a pixel)
// are smoothed by averaging four samples instead of the bilinear filter.
constexpr int32_t BILINEAR_STEP_LIMIT = 459;

int32_t SignExtend13(uint32_t value)
{
  return static_cast<int32_t>((value & 0x1FFF) ^ 0x1000) - 0x1000;
}

// The 10-bit signed offset term of a difference of two 13-bit values.
int32_t ClipOffset(int32_t difference)
{
  return static_cast<int32_t>(difference & 0x3FF) - ((difference & 0x2000) ? 1024 : 0);
}

// Plane pixel (x, y), 0 <= x, y < 1024: the map's character (even bytes)
// and its pixel (odd bytes).
uint8_t PlaneTexel(uint32_t x, uint32_t y)
{
  const uint8_t* vram = g_Memory.VideoRam;
  const uint32_t character = vram[2 * (128 * (y >> 3) + (x >> 3))];
  return vram[2 * (64 * character + 8 * (y & 7) + (x & 7)) + 1];
}

uint8_t CharacterZeroTexel(uint32_t x, uint32_t y)
{
  return g_Memory.VideoRam[2 * (8 * (y & 7) + (x & 7)) + 1];
}

bool IsIdentity(const ScanlineMode7Line& line)
{
  return line.a == 256 && line.b == 0 && line.c == 0 && line.d == 256;
}

uint32_t Spread(uint32_t colour)
{
  return (colour & g_PixelMasks.twoFieldMask) | ((colour & g_PixelMasks.middleFieldMask) << 16);
}

uint32_t Fold(uint32_t sum)
{
  return (sum & g_PixelMasks.twoFieldMask) | ((sum >> 16) & g_PixelMasks.middleFieldMask);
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

template <typename Pixel, typename Op, bool SMOOTH> class Mode7Pass
{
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
    depth_ = g_Gfx.drawDepth;
    over_ = g_Ppu.Mode7Repeat;
    hflip_ = g_Ppu.Mode7HFlip != 0;
    vflip_ = g_Ppu.Mode7VFlip != 0;
    index_mask_ = g_Gfx.mode7IndexMask;
    priority_bit_ = g_Gfx.mode7PriorityBit;
    const uint32_t first =
        g_Gfx.firstLine < SCANLINE_TABLE_LINES ? g_Gfx.firstLine : SCANLINE_TABLE_LINES - 1;
    const uint32_t last = g_Gfx.lastLine < SCANLINE_TABLE_LINES ? g_Gfx.lastLine : SCANLINE_TABLE_LINES - 1;
    identity_pass_ = IsIdentity(ScanlineMode7Params[first]) && IsIdentity(ScanlineMode7Params[last]);
  }

  void Run()
  {
    const ClipWindowSet* set = g_Gfx.currentClipSet;
    const uint32_t count = set ? set->spanCount[layer_] : 0;
    for (uint32_t y = g_Gfx.firstLine; y <= g_Gfx.lastLine && y < SCANLINE_TABLE_LINES; y++)
    {
      Mode7Line line = PrepareLine(y);
      const int32_t line_offset = static_cast<int32_t>(y * g_Gfx.linePixels);
      if (count == 0)
      {
        DrawSpan(line, line_offset, 0, 256);
        continue;
      }
      for (uint32_t i = 0; i < count && i < CLIP_MAX_SPANS; i++)
      {
        const uint32_t left = set->spanLeft[i][layer_];
        uint32_t right = set->spanRight[i][layer_];
        if (right > 256)
          right = 256;
        if (left < right)
          DrawSpan(line, line_offset, static_cast<int32_t>(left), static_cast<int32_t>(right));
      }
    }
  }

private:
  Mode7Line PrepareLine(uint32_t y)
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

  // Draws the texel through the depth test; returns false when the pixel is
  // transparent or hidden.
  bool Visible(uint8_t texel, int32_t at, uint8_t* depth_out) const
  {
    const uint8_t depth = Mode7Depths[(texel & priority_bit_) >> 7];
    if (depth <= depth_[at] || !(texel & index_mask_))
      return false;
    *depth_out = depth;
    return true;
  }

  void Write(int32_t at, uint8_t depth, uint8_t texel, uint32_t colour)
  {
    depth_[at] = depth;
    if constexpr (sizeof(Pixel) == 1)
      screen_[at] = static_cast<Pixel>(texel & index_mask_);
    else
      screen_[at] = static_cast<Pixel>(Op::Apply(static_cast<uint16_t>(colour), at));
  }

  uint32_t Colour(uint8_t texel) const { return palette_[texel & index_mask_]; }

  void Nearest(const Mode7Line& line, int32_t at, int32_t column, int32_t px, int32_t py)
  {
    const int32_t x = px >> 8;
    const int32_t y = py >> 8;
    uint8_t texel;
    if (over_ == OVER_WRAP)
      texel = PlaneTexel(static_cast<uint32_t>(x) & 1023, static_cast<uint32_t>(y) & 1023);
    else if (((x | y) & ~1023) == 0)
      texel = PlaneTexel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    else if (over_ == OVER_CHARACTER_ZERO)
      texel = CharacterZeroTexel(static_cast<uint32_t>(column + line.h) & 7,
                                 static_cast<uint32_t>(line.screenLine + line.v) & 7);
    else
      return;
    uint8_t depth;
    if (Visible(texel, at, &depth))
      Write(at, depth, texel, Colour(texel));
  }

  uint32_t Bilinear(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, int32_t px, int32_t py,
                    bool swap_x, bool swap_y) const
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

  uint32_t WrappedColour(int32_t x, int32_t y) const
  {
    return Colour(PlaneTexel(static_cast<uint32_t>(x) & 1023, static_cast<uint32_t>(y) & 1023));
  }

  void Filtered(const Mode7Line& line, int32_t at, int32_t column, int32_t px, int32_t py, bool average,
                int32_t hx, int32_t hy)
  {
    const int32_t x = px >> 8;
    const int32_t y = py >> 8;
    const int32_t s = hflip_ ? -1 : 1;
    if (over_ != OVER_WRAP)
    {
      if (((x | y) & ~1023) != 0)
      {
        Nearest(line, at, column, px, py);
        return;
      }
      const uint8_t base = PlaneTexel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      uint8_t depth;
      if (!Visible(base, at, &depth))
        return;
      Write(at, depth, base,
            Bilinear(Colour(base), WrappedColour(x + s, y), WrappedColour(x, y + s),
                     WrappedColour(x + s, y + s), px, py, false, false));
      return;
    }
    const uint8_t base = PlaneTexel(static_cast<uint32_t>(x) & 1023, static_cast<uint32_t>(y) & 1023);
    uint8_t depth;
    if (!Visible(base, at, &depth))
      return;
    if (average)
    {
      const int32_t hb = line.b >> 1;
      const int32_t hd = line.d >> 1;
      const uint32_t colour = AverageFourPixels16(Colour(base), WrappedColour((px + hx) >> 8, (py + hy) >> 8),
                                                  WrappedColour((px + hb) >> 8, (py + hd) >> 8),
                                                  WrappedColour((px + hx + hb) >> 8, (py + hy + hd) >> 8));
      Write(at, depth, base, colour);
      return;
    }
    const int32_t t = vflip_ ? -1 : 1;
    Write(at, depth, base,
          Bilinear(Colour(base), WrappedColour(x + s, y), WrappedColour(x, y + t),
                   WrappedColour(x + s, y + t), px, py, hflip_, vflip_));
  }

  void DrawSpan(Mode7Line& line, int32_t line_offset, int32_t left, int32_t right)
  {
    int32_t column = hflip_ ? right - 1 : left;
    const int32_t step = hflip_ ? -1 : 1;
    const int32_t sx = hflip_ ? -line.a : line.a;
    const int32_t sy = hflip_ ? -line.c : line.c;
    const int32_t xx = column + ClipOffset(line.h - line.centreX);
    int32_t ax = line.a * xx;
    int32_t ay = line.c * xx;
    int32_t start_x = line.startX;
    int32_t start_y = line.startY;
    bool average = false;
    if (line.filtered && over_ == OVER_WRAP &&
        (sx < -BILINEAR_STEP_LIMIT || sx > BILINEAR_STEP_LIMIT || sy < -BILINEAR_STEP_LIMIT ||
         sy > BILINEAR_STEP_LIMIT))
    {
      // Samples are taken a quarter step back so that the four of them
      // centre on the pixel.
      average = true;
      start_x -= (line.b >> 1) >> 1;
      start_y -= (line.d >> 1) >> 1;
      ax -= (sx >> 1) >> 1;
      ay -= (sy >> 1) >> 1;
    }
    const int32_t hx = sx >> 1;
    const int32_t hy = sy >> 1;
    for (int32_t x = left; x < right; x++, column += step, ax += sx, ay += sy)
    {
      const int32_t at = line_offset + x;
      if (line.filtered)
        Filtered(line, at, column, start_x + ax, start_y + ay, average, hx, hy);
      else
        Nearest(line, at, column, start_x + ax, start_y + ay);
    }
  }

  Pixel* screen_;
  int layer_;
  const uint16_t* palette_;
  uint8_t* depth_;
  uint8_t over_;
  bool hflip_;
  bool vflip_;
  uint32_t index_mask_;
  uint32_t priority_bit_;
  bool identity_pass_;
};

template <typename Pixel, typename Op, bool SMOOTH> void DrawMode7(uint8_t* screen, int layer)
{
  Mode7Pass<Pixel, Op, SMOOTH> pass(screen, layer);
  pass.Run();
}

} // namespace

void RenderMode7Layer8(uint8_t* screen, int layer)
{
  DrawMode7<uint8_t, tilerast::PlainColour, false>(screen, layer);
}

void RenderMode7Layer16(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, tilerast::PlainColour, false>(screen, layer);
}

void RenderMode7Layer16Add(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::Add, false>(screen, layer);
}

void RenderMode7Layer16AddHalf(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::AddHalf, false>(screen, layer);
}

void RenderMode7Layer16Sub(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::Sub, false>(screen, layer);
}

void RenderMode7Layer16SubHalf(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::SubHalf, false>(screen, layer);
}

void RenderMode7LayerSmoothed16(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, tilerast::PlainColour, true>(screen, layer);
}

void RenderMode7LayerSmoothed16Add(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::Add, true>(screen, layer);
}

void RenderMode7LayerSmoothed16AddHalf(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::AddHalf, true>(screen, layer);
}

void RenderMode7LayerSmoothed16Sub(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::Sub, true>(screen, layer);
}

void RenderMode7LayerSmoothed16SubHalf(uint8_t* screen, int layer)
{
  DrawMode7<uint16_t, colourmath::SubHalf, true>(screen, layer);
}

uint32_t AverageFourPixels16(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
  const uint32_t quarter = g_PixelMasks.quarterMask;
  const uint32_t low = g_PixelMasks.lowTwoBitsMask;
  const uint32_t high_parts =
      ((a >> 2) & quarter) + ((b >> 2) & quarter) + ((c >> 2) & quarter) + ((d >> 2) & quarter);
  const uint32_t low_parts = (((a & low) + (b & low) + (c & low) + (d & low)) >> 2) & low;
  return high_parts + low_parts;
}
