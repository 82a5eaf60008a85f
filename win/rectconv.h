#pragma once

#include "win/presentation.h"

// Rectangle converters: one rectangle of the emulated picture (8-bit palette
// indexes or 16-bit RGB565 pixels) into a locked surface of any display
// depth, 1:1 or enlarged 2x (optionally with black scanlines).

using RectangleConverter = int (*)(const SurfaceView& source, const SurfaceView& dest, const plat::RECT& rect,
                                   plat::POINT at);

extern RectangleConverter g_CurrentRectConverter;
extern RectangleConverter g_PreviousRectConverter;

enum class RectShape
{
  PLAIN,
  DOUBLE_HEIGHT,
  DOUBLE_WIDTH,
  DOUBLE,
  SCANLINES,
};

// The forty converters: picture depth 8 or 16 to display depth 8, 16, 24 or
// 32, in five shapes.  Plain copies 1:1; DoubleHeight writes each line
// twice; DoubleWidth each pixel twice; Double doubles both ways, and
// Scanlines doubles the width with every second line black (index 0 on an
// 8-bit display).  Double and Scanlines do not double an axis the picture
// already doubled: an interlaced picture only widens, a hi-res one only
// heightens, one that is both is copied.  Each returns 1.
#define VELMOR_RECT_FAMILY(SRC_BITS, DST_BITS)                                                               \
  int ConvertRect##SRC_BITS##To##DST_BITS##Plain(const SurfaceView&, const SurfaceView&, const plat::RECT&,  \
                                                 plat::POINT);                                               \
  int ConvertRect##SRC_BITS##To##DST_BITS##DoubleHeight(const SurfaceView&, const SurfaceView&,              \
                                                        const plat::RECT&, plat::POINT);                     \
  int ConvertRect##SRC_BITS##To##DST_BITS##DoubleWidth(const SurfaceView&, const SurfaceView&,               \
                                                       const plat::RECT&, plat::POINT);                      \
  int ConvertRect##SRC_BITS##To##DST_BITS##Double(const SurfaceView&, const SurfaceView&, const plat::RECT&, \
                                                  plat::POINT);                                              \
  int ConvertRect##SRC_BITS##To##DST_BITS##Scanlines(const SurfaceView&, const SurfaceView&,                 \
                                                     const plat::RECT&, plat::POINT);
VELMOR_RECT_FAMILY(8, 8)
VELMOR_RECT_FAMILY(8, 16)
VELMOR_RECT_FAMILY(8, 24)
VELMOR_RECT_FAMILY(8, 32)
VELMOR_RECT_FAMILY(16, 8)
VELMOR_RECT_FAMILY(16, 16)
VELMOR_RECT_FAMILY(16, 24)
VELMOR_RECT_FAMILY(16, 32)
#undef VELMOR_RECT_FAMILY

// The converter for a picture depth (8 or 16), a display depth (8, 16, 24 or
// 32) and a shape; RenderNothingRect for any other depth.
RectangleConverter FindRectConverter(int picture_depth, int display_depth, RectShape shape);
int RenderNothingRect(const SurfaceView&, const SurfaceView&, const plat::RECT&, plat::POINT);
void SelectRectangleConverter();
int ConvertRectByDepth(const SurfaceView& source, const SurfaceView& dest, const plat::RECT& rect,
                       plat::POINT at);
