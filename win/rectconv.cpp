#include "win/rectconv.h"

#include <cstddef>
#include <cstring>

#include "common/ppu.h"
#include "common/settings.h"
#include "win/frontend.h"

using plat::POINT;
using plat::RECT;

RectangleConverter g_CurrentRectConverter = RenderNothingRect;
RectangleConverter g_PreviousRectConverter = RenderNothingRect;

namespace
{

// How one family turns a source pixel into display bytes.  The 8-bit
// families build their lookup from the console palette at every call, so a
// palette change needs no notice.
template <int SRC, int DST> struct Family
{
  uint16_t to16[256];
  uint8_t to24[256][3];
  bool red_first;

  void Prepare()
  {
    red_first = g_FrontEnd.ChannelShiftRed < g_FrontEnd.ChannelShiftBlue;
    if constexpr (SRC == 1 && DST == 2)
    {
      uint32_t ramp[32];
      for (uint32_t k = 0; k < 32; k++)
        ramp[k] = k * g_Ppu.Brightness / 16;
      for (int i = 0; i < 256; i++)
      {
        uint16_t c = g_Ppu.Palette[i];
        to16[i] = static_cast<uint16_t>((ramp[c & 31] << g_FrontEnd.ChannelShiftRed) |
                                        (ramp[(c >> 5) & 31] << g_FrontEnd.ChannelShiftGreen) |
                                        (ramp[(c >> 10) & 31] << g_FrontEnd.ChannelShiftBlue));
      }
    }
    if constexpr (SRC == 1 && DST >= 3)
    {
      uint32_t ramp[32];
      for (uint32_t k = 0; k < 32; k++)
        ramp[k] = k * (g_Ppu.Brightness / 2u);
      for (int i = 0; i < 256; i++)
      {
        uint16_t c = g_Ppu.Palette[i];
        uint8_t r = static_cast<uint8_t>(ramp[c & 31]), g = static_cast<uint8_t>(ramp[(c >> 5) & 31]),
                b = static_cast<uint8_t>(ramp[(c >> 10) & 31]);
        to24[i][0] = red_first ? r : b;
        to24[i][1] = g;
        to24[i][2] = red_first ? b : r;
      }
    }
  }

  void Put(const uint8_t* s, uint8_t* d) const
  {
    if constexpr (SRC == 1 && DST == 1)
      *d = *s;
    else if constexpr (SRC == 1 && DST == 2)
      std::memcpy(d, &to16[*s], 2);
    else if constexpr (SRC == 1)
    {
      d[0] = to24[*s][0];
      d[1] = to24[*s][1];
      d[2] = to24[*s][2];
    }
    else
    {
      uint16_t p;
      std::memcpy(&p, s, 2);
      if constexpr (DST == 1)
        *d = NearestColourIndex[p];
      else if constexpr (DST == 2)
        std::memcpy(d, &p, 2);
      else
      {
        // RGB565: green takes bits 6-10 only.
        uint8_t r = static_cast<uint8_t>((p >> 11) << 3), g = static_cast<uint8_t>(((p >> 6) & 31) << 3),
                b = static_cast<uint8_t>((p & 31) << 3);
        d[0] = red_first ? r : b;
        d[1] = g;
        d[2] = red_first ? b : r;
      }
    }
  }
};

template <int SRC, int DST, RectShape SHAPE>
int Convert(const SurfaceView& source, const SurfaceView& dest, const RECT& rect, POINT at)
{
  RectShape shape = SHAPE;
  if (shape == RectShape::DOUBLE || shape == RectShape::SCANLINES)
  {
    bool interlaced = g_Presentation.InterlacedFrame, hires = g_Presentation.HiResFrame;
    if (interlaced && hires)
      shape = RectShape::PLAIN;
    else if (interlaced)
      shape = RectShape::DOUBLE_WIDTH;
    else if (hires)
      shape = RectShape::DOUBLE_HEIGHT;
  }
  Family<SRC, DST> family;
  family.Prepare();
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  bool wide = shape == RectShape::DOUBLE_WIDTH || shape == RectShape::DOUBLE || shape == RectShape::SCANLINES;
  bool tall =
      shape == RectShape::DOUBLE_HEIGHT || shape == RectShape::DOUBLE || shape == RectShape::SCANLINES;
  for (int y = 0; y < h; y++)
  {
    const uint8_t* from =
        source.Pixels + static_cast<ptrdiff_t>(rect.top + y) * source.Pitch + rect.left * SRC;
    int line = at.y + (tall ? 2 * y : y);
    uint8_t* to = dest.Pixels + static_cast<ptrdiff_t>(line) * dest.Pitch + at.x * DST;
    for (int x = 0; x < w; x++)
    {
      family.Put(from + x * SRC, to);
      if (wide)
      {
        std::memcpy(to + DST, to, DST);
        to += 2 * DST;
      }
      else
        to += DST;
    }
    if (tall)
    {
      uint8_t* first = dest.Pixels + static_cast<ptrdiff_t>(line) * dest.Pitch + at.x * DST;
      size_t bytes = static_cast<size_t>(wide ? 2 * w : w) * DST;
      if (shape == RectShape::SCANLINES)
        std::memset(first + dest.Pitch, 0, bytes);
      else if constexpr (DST == 4)
      {
        // The fourth byte of a 32-bit pixel is not written.
        const uint8_t* a = first;
        uint8_t* b = first + dest.Pitch;
        for (size_t i = 0; i < bytes; i += 4)
          std::memcpy(b + i, a + i, 3);
      }
      else
        std::memcpy(first + dest.Pitch, first, bytes);
    }
  }
  return 1;
}

template <int SRC, int DST> RectangleConverter ByShape(RectShape shape)
{
  switch (shape)
  {
    case RectShape::PLAIN: return Convert<SRC, DST, RectShape::PLAIN>;
    case RectShape::DOUBLE_HEIGHT: return Convert<SRC, DST, RectShape::DOUBLE_HEIGHT>;
    case RectShape::DOUBLE_WIDTH: return Convert<SRC, DST, RectShape::DOUBLE_WIDTH>;
    case RectShape::DOUBLE: return Convert<SRC, DST, RectShape::DOUBLE>;
    default: return Convert<SRC, DST, RectShape::SCANLINES>;
  }
}

template <int SRC> RectangleConverter ByDisplay(int display_depth, RectShape shape)
{
  switch (display_depth)
  {
    case 8: return ByShape<SRC, 1>(shape);
    case 15:
    case 16: return ByShape<SRC, 2>(shape);
    case 24: return ByShape<SRC, 3>(shape);
    case 32: return ByShape<SRC, 4>(shape);
    default: return RenderNothingRect;
  }
}

} // namespace

RectangleConverter FindRectConverter(int picture_depth, int display_depth, RectShape shape)
{
  return picture_depth == 8 ? ByDisplay<1>(display_depth, shape) : ByDisplay<2>(display_depth, shape);
}

int RenderNothingRect(const SurfaceView&, const SurfaceView&, const RECT&, POINT)
{
  return 0;
}

void SelectRectangleConverter()
{
  g_PreviousRectConverter = g_CurrentRectConverter;
  g_CurrentRectConverter = RenderNothingRect;
  if (g_Presentation.InterlacedFrame || g_Presentation.HiResFrame)
    g_Presentation.FilterRestartPending = 1;
  int kind = g_FrontEnd.DisplayFilterKind;
  RectShape shape;
  if (kind == 0)
    shape = RectShape::PLAIN;
  else if (kind == 2 || (kind >= 4 && kind <= 10))
    shape = RectShape::DOUBLE;
  else if (kind == 3)
    shape = RectShape::SCANLINES;
  else
    return;
  int depth = g_FrontEnd.DisplayDepth;
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
    return;
  g_CurrentRectConverter = FindRectConverter(g_Settings.RenderSixteenBit ? 16 : 8, depth, shape);
}

int ConvertRectByDepth(const SurfaceView& source, const SurfaceView& dest, const RECT& rect, POINT at)
{
  int depth = g_FrontEnd.DisplayDepth;
  bool sixteen = g_Settings.RenderSixteenBit != 0;
  if ((sixteen && (depth == 15 || depth == 16)) || (!sixteen && depth == 8))
    return 0;
  RectangleConverter converter = FindRectConverter(sixteen ? 16 : 8, depth, RectShape::PLAIN);
  return converter(source, dest, rect, at);
}
