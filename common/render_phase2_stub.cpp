// Placeholders for the stages not built yet: no clip windows, no colour
// math, no Mode 7 plane and no on-screen text.
#include <cstring>

#include "common/clipwin.h"
#include "common/mode7.h"
#include "common/ppu.h"
#include "common/screentext.h"
#include "common/tilerast.h"

// Zeroes both the main-screen and sub-screen sets, so no ranges from an earlier call survive.
void BuildLayerClipRanges()
{
  std::memset(&g_PpuInt.mainClipSet, 0, sizeof(ClipWindowSet));
  std::memset(&g_PpuInt.subClipSet, 0, sizeof(ClipWindowSet));
}

// Compares instead of subtracting, since an unsigned difference can wrap: for a = 0 and b =
// 0xFFFFFFFF, a - b would be 1, while this returns -1.
int CompareClipEdges(uint32_t a, uint32_t b)
{
  return a < b ? -1 : a > b ? 1 : 0;
}

int CompareClipEdgesSecond(uint32_t a, uint32_t b)
{
  return a < b ? -1 : a > b ? 1 : 0;
}

// Ignores its argument and installs the plain members. It has the same signature as the function
// in tilerast_math.cpp, so a program can link only one of the two.
void SelectColourMathRasterisers(bool)
{
  TileRasteriserPointers.tile = RasteriseTile16;
  TileRasteriserPointers.tilePart = RasteriseTilePart16;
  TileRasteriserPointers.mosaicBlock = RasteriseMosaicBlock16;
}

// The Mode 7 entry points keep their full signatures so that callers link; the empty bodies leave
// the target untouched.
void RenderMode7Layer8(uint8_t*, int)
{
}
void RenderMode7Layer16(uint8_t*, int)
{
}
void RenderMode7Layer16Add(uint8_t*, int)
{
}
void RenderMode7Layer16AddHalf(uint8_t*, int)
{
}
void RenderMode7Layer16Sub(uint8_t*, int)
{
}
void RenderMode7Layer16SubHalf(uint8_t*, int)
{
}
void RenderMode7LayerSmoothed16(uint8_t*, int)
{
}
void RenderMode7LayerSmoothed16Add(uint8_t*, int)
{
}
void RenderMode7LayerSmoothed16AddHalf(uint8_t*, int)
{
}
void RenderMode7LayerSmoothed16Sub(uint8_t*, int)
{
}
void RenderMode7LayerSmoothed16SubHalf(uint8_t*, int)
{
}

void DrawFontGlyph(uint8_t*, uint8_t)
{
}
void DrawStatusLine()
{
}
void DrawInfoMessage(const char*)
{
}
