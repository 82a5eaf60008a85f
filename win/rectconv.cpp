/*
 * Copies a rectangle of the picture into a display surface, changing the pixel depth and
 * optionally doubling it or adding black lines. SelectRectangleConverter picks a converter from a
 * table by filter kind, picture depth and display depth and leaves it in g_CurrentRectConverter
 * for the caller; ConvertRectByDepth looks up an unscaled one and runs it at once. Each converter
 * adjusts its shape to the current picture's flags in g_Presentation and then works line by line.
 * Nothing is clipped, so the caller has to make sure that the enlarged result fits the
 * destination.
 */
#include "win/rectconv.h"

#include <cstddef>
#include <cstring>

#include "common/io/ppu.h"
#include "common/settings.h"
#include "win/frontend.h"

using plat::POINT;
using plat::RECT;

// Starts at the converter that draws nothing, so the pointer can be called before the first
// selection.
RectangleConverter g_CurrentRectConverter = RenderNothingRect;
RectangleConverter g_PreviousRectConverter = RenderNothingRect;

namespace
{

// How one family turns a line of source pixels into display pixels.  SRC
// and DST are bytes per pixel; RED_FIRST puts red in the lowest byte of a
// 24- or 32-bit pixel (red's channel shift below blue's), else blue.  The
// 8-bit families build their lookup from the console palette at every call,
// so a palette change needs no notice.
template <int SRC, int DST, bool RED_FIRST> struct Family
{
  // Filled only for 8-bit pictures on 16-bit displays; the other families leave it unset and do
  // not read it.
  uint16_t to16[256];
  uint32_t to24[256]; // the three bytes of a pixel, lowest first

  // Has to run before Line, because Put reads these tables. Families with a 16-bit source need no
  // table of their own and do nothing here.
  void Prepare()
  {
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
      // Integer halving first: brightness 15 scales a channel by 7.
      uint32_t ramp[32];
      // At brightness 15 level 31 becomes 31 * 7 = 217; brightness 0 and 1 both halve to 0 and
      // give black.
      for (uint32_t k = 0; k < 32; k++)
        ramp[k] = (k * (g_Ppu.Brightness / 2u)) & 0xFF;
      for (int i = 0; i < 256; i++)
      {
        uint16_t c = g_Ppu.Palette[i];
        to24[i] = Pack(ramp[c & 31], ramp[(c >> 5) & 31], ramp[(c >> 10) & 31]);
      }
    }
  }

  // The lowest byte of the result is the first one in memory, so with RED_FIRST a full red of 0xF8
  // is 0x0000F8, and otherwise 0xF80000.
  static uint32_t Pack(uint32_t r, uint32_t g, uint32_t b)
  {
    return RED_FIRST ? r | g << 8 | b << 16 : b | g << 8 | r << 16;
  }

  // The RGB565 pixel's channels widened to 8 bits; green takes bits 6-10
  // only, as the display converter always did.
  static uint32_t From565(uint16_t p) { return Pack((p >> 8) & 0xF8, (p >> 3) & 0xF8, (p << 3) & 0xF8); }

  uint32_t Colour(const uint8_t* s) const
  {
    if constexpr (SRC == 1)
      return to24[*s];
    else
    {
      uint16_t p;
      // Copied bytewise, so the source address needs no 16-bit alignment.
      std::memcpy(&p, s, 2);
      return From565(p);
    }
  }

  // Writes one display pixel; the fourth byte of a 32-bit pixel keeps its
  // value.
  void Put(const uint8_t* s, uint8_t* d) const
  {
    if constexpr (DST == 1)
    {
      // Palette indexes pass unchanged, because UploadDisplayPalette loads the console's colours
      // into the display palette under the same numbers.
      if constexpr (SRC == 1)
        *d = *s;
      else
      {
        // The table is indexed by the whole 16-bit pixel, so it must have been built by
        // SetupDisplayPixelFormat for the format the renderer draws in.
        uint16_t p;
        std::memcpy(&p, s, 2);
        *d = NearestColourIndex[p];
      }
    }
    else if constexpr (DST == 2)
    {
      if constexpr (SRC == 1)
        std::memcpy(d, &to16[*s], 2);
      else
        std::memcpy(d, s, 2);
    }
    else if constexpr (DST == 3)
    {
      uint32_t c = Colour(s);
      d[0] = static_cast<uint8_t>(c);
      d[1] = static_cast<uint8_t>(c >> 8);
      d[2] = static_cast<uint8_t>(c >> 16);
    }
    else
    {
      // The old pixel is read back so that its top byte can be put into the new one.
      uint32_t old;
      std::memcpy(&old, d, 4);
      uint32_t c = (old & 0xFF000000u) | Colour(s);
      std::memcpy(d, &c, 4);
    }
  }

  // One source line of w pixels; `twice` writes each pixel twice side by
  // side.
  void Line(const uint8_t* from, uint8_t* to, int w, bool twice) const
  {
    if (!twice)
    {
      // With equal depths a pixel is a plain copy, so the whole line can go at once.
      if constexpr (SRC == DST)
      {
        std::memcpy(to, from, static_cast<size_t>(w) * DST);
        return;
      }
      for (int x = 0; x < w; x++)
        Put(from + x * SRC, to + x * DST);
      return;
    }
    for (int x = 0; x < w; x++)
    {
      // Source pixel x fills destination pixels 2x and 2x + 1, so pixel 3 goes to 6 and 7.
      Put(from + x * SRC, to + 2 * x * DST);
      Put(from + x * SRC, to + (2 * x + 1) * DST);
    }
  }
};

// A second destination line equal to the first; 32-bit pixels keep their
// fourth byte.
template <int DST> void CopyLine(const uint8_t* first, uint8_t* second, size_t pixels)
{
  // The count is in destination pixels, after any doubling. Copying the finished line saves
  // converting the source a second time.
  if constexpr (DST == 4)
  {
    for (size_t i = 0; i < pixels; i++)
    {
      uint32_t a, b;
      std::memcpy(&a, first + 4 * i, 4);
      std::memcpy(&b, second + 4 * i, 4);
      b = (b & 0xFF000000u) | (a & 0x00FFFFFFu);
      std::memcpy(second + 4 * i, &b, 4);
    }
  }
  else
    std::memcpy(second, first, pixels * DST);
}

// Works from the flags PresentFrame set for this picture, so one selected converter suits pictures
// of any size. A 512x224 picture with DOUBLE gets only its height doubled and comes out as
// 512x448. SCANLINES changes in the same way, so such a picture gets repeated lines, or none,
// instead of black ones.
RectShape ShapeForPicture(RectShape shape)
{
  if (shape != RectShape::DOUBLE && shape != RectShape::SCANLINES)
    return shape;
  // A picture already doubled on an axis is not doubled again there.
  bool interlaced = g_Presentation.InterlacedFrame, hires = g_Presentation.HiResFrame;
  if (interlaced && hires)
    return RectShape::PLAIN;
  if (interlaced)
    return RectShape::DOUBLE_WIDTH;
  if (hires)
    return RectShape::DOUBLE_HEIGHT;
  return shape;
}

template <int SRC, int DST, bool RED_FIRST>
int ConvertIn(const SurfaceView& source, const SurfaceView& dest, const RECT& rect, POINT at, RectShape shape)
{
  Family<SRC, DST, RED_FIRST> family;
  // The tables live on the stack and are rebuilt for each call, so changes of palette or
  // brightness show in the next picture.
  family.Prepare();
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  // An empty rectangle counts as done, unlike the 0 of RenderNothingRect.
  if (w <= 0 || h <= 0)
    return 1;
  bool wide = shape == RectShape::DOUBLE_WIDTH || shape == RectShape::DOUBLE || shape == RectShape::SCANLINES;
  bool tall =
      shape == RectShape::DOUBLE_HEIGHT || shape == RectShape::DOUBLE || shape == RectShape::SCANLINES;
  size_t out_pixels = static_cast<size_t>(wide ? 2 * w : w);
  for (int y = 0; y < h; y++)
  {
    // The row is widened before the multiplication, so the byte offset is computed at pointer
    // size.
    const uint8_t* from =
        source.Pixels + static_cast<ptrdiff_t>(rect.top + y) * source.Pitch + rect.left * SRC;
    int line = at.y + (tall ? 2 * y : y);
    uint8_t* to = dest.Pixels + static_cast<ptrdiff_t>(line) * dest.Pitch + at.x * DST;
    family.Line(from, to, w, wide);
    if (!tall)
      continue;
    // The black line is cleared in full, including the fourth byte of 32-bit pixels, which
    // CopyLine would keep.
    if (shape == RectShape::SCANLINES)
      std::memset(to + dest.Pitch, 0, out_pixels * DST);
    else
      CopyLine<DST>(to, to + dest.Pitch, out_pixels);
  }
  return 1;
}

template <int SRC, int DST, RectShape SHAPE>
int Convert(const SurfaceView& source, const SurfaceView& dest, const RECT& rect, POINT at)
{
  // Resolved at each call and not at selection, since the picture's size can change between the
  // two.
  RectShape shape = ShapeForPicture(SHAPE);
  // The byte order is known only at run time, so both variants are compiled and one is picked
  // here. Red at shift 16 and blue at 0 puts blue in the lowest byte. For 8- and 16-bit displays
  // the order plays no part, and a single variant serves.
  if (DST >= 3 && g_FrontEnd.ChannelShiftRed >= g_FrontEnd.ChannelShiftBlue)
    return ConvertIn<SRC, DST, false>(source, dest, rect, at, shape);
  return ConvertIn<SRC, DST, true>(source, dest, rect, at, shape);
}

} // namespace

// clang-format off
#define VELMOR_RECT_FAMILY(SRC_BITS, DST_BITS, SRC, DST)                                                        \
  int ConvertRect##SRC_BITS##To##DST_BITS##Plain(const SurfaceView& s, const SurfaceView& d, const RECT& r,        \
                                                 POINT at)                                                       \
  { return Convert<SRC, DST, RectShape::PLAIN>(s, d, r, at); }                                                   \
  int ConvertRect##SRC_BITS##To##DST_BITS##DoubleHeight(const SurfaceView& s, const SurfaceView& d, const RECT& r, \
                                                        POINT at)                                                \
  { return Convert<SRC, DST, RectShape::DOUBLE_HEIGHT>(s, d, r, at); }                                           \
  int ConvertRect##SRC_BITS##To##DST_BITS##DoubleWidth(const SurfaceView& s, const SurfaceView& d, const RECT& r,  \
                                                       POINT at)                                                 \
  { return Convert<SRC, DST, RectShape::DOUBLE_WIDTH>(s, d, r, at); }                                            \
  int ConvertRect##SRC_BITS##To##DST_BITS##Double(const SurfaceView& s, const SurfaceView& d, const RECT& r,       \
                                                  POINT at)                                                      \
  { return Convert<SRC, DST, RectShape::DOUBLE>(s, d, r, at); }                                                  \
  int ConvertRect##SRC_BITS##To##DST_BITS##Scanlines(const SurfaceView& s, const SurfaceView& d, const RECT& r,    \
                                                     POINT at)                                                   \
  { return Convert<SRC, DST, RectShape::SCANLINES>(s, d, r, at); }

// Each line defines the five shapes for one pair of depths: the first two numbers, in bits, form
// the function names, and the last two are the bytes per pixel for the template.
VELMOR_RECT_FAMILY(8, 8, 1, 1)
VELMOR_RECT_FAMILY(8, 16, 1, 2)
VELMOR_RECT_FAMILY(8, 24, 1, 3)
VELMOR_RECT_FAMILY(8, 32, 1, 4)
VELMOR_RECT_FAMILY(16, 8, 2, 1)
VELMOR_RECT_FAMILY(16, 16, 2, 2)
VELMOR_RECT_FAMILY(16, 24, 2, 3)
VELMOR_RECT_FAMILY(16, 32, 2, 4)
#undef VELMOR_RECT_FAMILY

namespace
{

// The five shapes of each family, in RectShape order.
const RectangleConverter FAMILIES[2][4][5] = {
  {
    {ConvertRect8To8Plain, ConvertRect8To8DoubleHeight, ConvertRect8To8DoubleWidth, ConvertRect8To8Double,
     ConvertRect8To8Scanlines},
    {ConvertRect8To16Plain, ConvertRect8To16DoubleHeight, ConvertRect8To16DoubleWidth, ConvertRect8To16Double,
     ConvertRect8To16Scanlines},
    {ConvertRect8To24Plain, ConvertRect8To24DoubleHeight, ConvertRect8To24DoubleWidth, ConvertRect8To24Double,
     ConvertRect8To24Scanlines},
    {ConvertRect8To32Plain, ConvertRect8To32DoubleHeight, ConvertRect8To32DoubleWidth, ConvertRect8To32Double,
     ConvertRect8To32Scanlines},
  },
  {
    {ConvertRect16To8Plain, ConvertRect16To8DoubleHeight, ConvertRect16To8DoubleWidth, ConvertRect16To8Double,
     ConvertRect16To8Scanlines},
    {ConvertRect16To16Plain, ConvertRect16To16DoubleHeight, ConvertRect16To16DoubleWidth, ConvertRect16To16Double,
     ConvertRect16To16Scanlines},
    {ConvertRect16To24Plain, ConvertRect16To24DoubleHeight, ConvertRect16To24DoubleWidth, ConvertRect16To24Double,
     ConvertRect16To24Scanlines},
    {ConvertRect16To32Plain, ConvertRect16To32DoubleHeight, ConvertRect16To32DoubleWidth, ConvertRect16To32Double,
     ConvertRect16To32Scanlines},
  },
};
// clang-format on

int DisplayColumn(int display_depth)
{
  // Gives the column in FAMILIES; 15 and 16 bits share one because both use two bytes per pixel.
  // An unknown depth gives -1, which FindRectConverter has to catch before indexing.
  switch (display_depth)
  {
    case 8: return 0;
    case 15:
    case 16: return 1;
    case 24: return 2;
    case 32: return 3;
    default: return -1;
  }
}

} // namespace

// Returns RenderNothingRect for depths without a converter, never null, so the result can be
// called at once.
RectangleConverter FindRectConverter(int picture_depth, int display_depth, RectShape shape)
{
  int column = DisplayColumn(display_depth);
  if ((picture_depth != 8 && picture_depth != 16) || column < 0)
    return RenderNothingRect;
  // The shape's numeric value is the last index, so RectShape and the rows of the table must keep
  // the same order. A 16-bit picture on a 32-bit display is found in [1][3].
  return FAMILIES[picture_depth == 16][column][static_cast<int>(shape)];
}

// Leaves the destination untouched and returns 0, where the real converters return 1.
int RenderNothingRect(const SurfaceView&, const SurfaceView&, const RECT&, POINT)
{
  return 0;
}

void SelectRectangleConverter()
{
  g_PreviousRectConverter = g_CurrentRectConverter;
  // Set first, so that the early returns below leave a converter that draws nothing rather than
  // one for the former mode.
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
  // 15 is not accepted, since SetupDisplayPixelFormat has already stored such a display as 16.
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
    return;
  g_CurrentRectConverter = FindRectConverter(g_Settings.RenderSixteenBit ? 16 : 8, depth, shape);
}

// Changes the depth only and never the size, whatever the filter kind. PresentFrame uses it for
// unfiltered pictures and for the finished output in the filter buffer.
int ConvertRectByDepth(const SurfaceView& source, const SurfaceView& dest, const RECT& rect, POINT at)
{
  int depth = g_FrontEnd.DisplayDepth;
  bool sixteen = g_Settings.RenderSixteenBit != 0;
  // A picture in the display's own depth has no plain converter here.
  if ((sixteen && (depth == 15 || depth == 16)) || (!sixteen && depth == 8))
    return 0;
  return FindRectConverter(sixteen ? 16 : 8, depth, RectShape::PLAIN)(source, dest, rect, at);
}
