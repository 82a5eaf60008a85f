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

// The converter for a picture depth (8 or 16), a display depth (8, 16, 24 or
// 32) and a shape; RenderNothingRect for any other depth.
RectangleConverter FindRectConverter(int picture_depth, int display_depth, RectShape shape);
int RenderNothingRect(const SurfaceView&, const SurfaceView&, const plat::RECT&, plat::POINT);
void SelectRectangleConverter();
int ConvertRectByDepth(const SurfaceView& source, const SurfaceView& dest, const plat::RECT& rect,
                       plat::POINT at);
