// One rendering pass: the lines latched since the last pass, drawn with the
// registers in force now.  Priorities are settled by the depth buffers: each
// layer draws a pixel only where the depth byte is below its own depth.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/cart/titlefix.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/render/clipwin.h"
#include "common/render/compose.h"
#include "common/render/gfx.h"
#include "common/render/mathpass.h"
#include "common/render/pass.h"
#include "common/render/pseudohires.h"
#include "common/render/sprites.h"
#include "common/render/tilerast.h"
#include "common/settings.h"

namespace
{

// Surface rows a pass may touch: the front end's buffers hold 478 rows, and
// a pass never reads past the last sprite line list.
constexpr uint32_t LAST_SURFACE_ROW = SCREEN_BUFFER_ROWS - 1;
constexpr uint32_t LAST_PASS_LINE = SPRITE_LIST_LINES - 1;

void FillRows(const PassRows& rows, uint16_t colour)
{
  const uint32_t width = g_PpuInt.renderedWidth;
  for (uint32_t row = rows.first; row <= rows.last; row++)
  {
    if (Sixteen())
      Fill16(ScreenRow16(g_Gfx.mainScreen, row), width, colour);
    else
      std::memset(g_Gfx.mainScreen + static_cast<size_t>(row) * g_Gfx.rowPitchCopy, colour & 0xFF, width);
  }
}

// Widens one line from 256 to 512 pixels in place, each pixel written twice,
// working from the right end.
void WidenLine(uint8_t* line)
{
  if (Sixteen())
  {
    uint16_t* pixels = reinterpret_cast<uint16_t*>(line);
    for (int x = 255; x >= 0; x--)
      pixels[2 * x] = pixels[2 * x + 1] = pixels[x];
  }
  else
  {
    for (int x = 255; x >= 0; x--)
      line[2 * x] = line[2 * x + 1] = line[x];
  }
}

// Widens one line of a pseudo-hi-res frame from 256 to 512 pixels in place:
// the sub-screen line's pixel x goes to column 2x, the main line's to 2x + 1.
void InterleaveLine(uint8_t* line, const uint8_t* sub_line)
{
  if (Sixteen())
  {
    uint16_t* pixels = reinterpret_cast<uint16_t*>(line);
    const uint16_t* sub = reinterpret_cast<const uint16_t*>(sub_line);
    for (int x = 255; x >= 0; x--)
    {
      const uint16_t main = pixels[x];
      pixels[2 * x] = sub[x];
      pixels[2 * x + 1] = main;
    }
  }
  else
  {
    for (int x = 255; x >= 0; x--)
    {
      const uint8_t main = line[x];
      line[2 * x] = sub_line[x];
      line[2 * x + 1] = main;
    }
  }
}

void CopySurfaceRow(uint32_t from, uint32_t to)
{
  if (from == to || to > LAST_SURFACE_ROW)
    return;
  const size_t bytes = Sixteen() ? 1024 : 512;
  std::memmove(g_Gfx.mainScreen + static_cast<size_t>(to) * g_Gfx.rowPitch,
               g_Gfx.mainScreen + static_cast<size_t>(from) * g_Gfx.rowPitch,
               bytes < g_Gfx.rowPitch ? bytes : g_Gfx.rowPitch);
}

void PointAtPlainRasterisers16()
{
  TileRasteriserPointers.tile = RasteriseTile16;
  TileRasteriserPointers.tilePart = RasteriseTilePart16;
  TileRasteriserPointers.mosaicBlock = RasteriseMosaicBlock16;
}

// The sprite drawer of a 512-pixel mode leaves the double-width members in
// tile and tilePart; a later pass whose sprites are off would draw its
// backgrounds through them.
void PointAtPlainRasterisers8()
{
  TileRasteriserPointers.tile = RasteriseTile8;
  TileRasteriserPointers.tilePart = RasteriseTilePart8;
  TileRasteriserPointers.mosaicBlock = RasteriseMosaicBlock8;
}

// Hi-res geometry of the pass: 512-pixel lines, and interlace switched on
// within the frame.  Returns the horizontal factor of the clip edges.
void ApplyHiresGeometry(PassRows& rows)
{
  if (!g_Settings.HiResInEffect)
    return;
  if (ModeIsHires())
  {
    g_PpuInt.renderedWidth = 512;
    rows.widthFactor = 2;
  }
  else if (PseudoHiresAtSize())
  {
    // The layers are drawn 256 wide and the lines interleaved afterwards.
    g_PpuInt.renderedWidth = 512;
  }
  else if (!g_PpuInt.interlaceLatch && !g_PpuInt.interlaceActive)
  {
    return;
  }
  if (g_PpuInt.interlaceActive)
  {
    g_PpuInt.renderedWidth = 512;
    const uint32_t height = g_Ppu.ScreenHeight;
    switch (TitleInterlaceLineMode)
    {
      case 1:
        g_Gfx.lastLine = g_PpuInt.currentLine < height - 1 ? g_PpuInt.currentLine : height - 1;
        rows.first = 2 * g_Gfx.firstLine;
        rows.last = 2 * g_Gfx.lastLine + 3;
        break;
      case 2:
        g_Gfx.lastLine = g_PpuInt.currentLine < height ? g_PpuInt.currentLine : height;
        rows.first = 2 * g_Gfx.firstLine + 1;
        rows.last = 2 * g_Gfx.lastLine + 3;
        break;
      default:
        rows.first = 2 * g_Gfx.firstLine;
        rows.last = 2 * g_Gfx.lastLine + 1;
        break;
    }
  }
  if (!g_PpuInt.doubleWidthActive)
  {
    for (uint32_t y = 0; y < g_Gfx.firstLine; y++)
      WidenLine(g_Gfx.mainScreen + static_cast<size_t>(y) * g_Gfx.linePitch);
    g_PpuInt.doubleWidthActive = true;
  }
  if (g_PpuInt.interlaceLatch && !g_PpuInt.interlaceActive)
  {
    rows.first = 2 * g_Gfx.firstLine;
    rows.last = 2 * g_Gfx.lastLine + 1;
    g_PpuInt.renderedHeight = 2u * g_Ppu.ScreenHeight;
    g_PpuInt.interlaceActive = true;
    g_Gfx.rowPitchCopy = g_Gfx.rowPitch;
    g_Gfx.linePitch = 2 * g_Gfx.rowPitch;
    g_Gfx.twoRowPixels = g_Gfx.linePixels = Sixteen() ? g_Gfx.rowPitch : 2 * g_Gfx.rowPitch;
    for (int32_t y = static_cast<int32_t>(g_Gfx.firstLine) - 1; y >= 0; y--)
    {
      CopySurfaceRow(static_cast<uint32_t>(y), 2 * static_cast<uint32_t>(y));
      CopySurfaceRow(static_cast<uint32_t>(y), 2 * static_cast<uint32_t>(y) + 1);
    }
  }
}

} // namespace

void RenderPendingScanlines()
{
  const uint8_t* io = IoRegisterImage();
  g_Gfx.drawScreen = g_Gfx.mainScreen;
  g_Gfx.colourMathSelect = io[REG_CGADSUB];
  g_Gfx.mainLayers = io[REG_TM];
  g_Gfx.subLayers = io[REG_TS];
  g_Gfx.colourMathControl = io[REG_CGWSEL];
  g_Gfx.pseudoHiresBlend = (io[REG_SETINI] & 0x08) && (g_Gfx.mainLayers & 0x0F) != (g_Gfx.subLayers & 0x0F) &&
                           (g_Settings.GFXengine2 || (g_Gfx.colourMathSelect & 0x3F) == 0) &&
                           !PseudoHiresAtSize();

  if (g_PpuInt.spritesChanged)
    BuildSpriteLineLists();
  if (g_Ppu.WindowsChanged)
  {
    BuildLayerClipRanges();
    g_Ppu.WindowsChanged = 0;
  }

  if (g_PpuInt.currentLine <= g_PpuInt.previousLine)
  {
    g_PpuInt.previousLine = g_PpuInt.currentLine;
    return;
  }
  const uint32_t height = g_Ppu.ScreenHeight;
  g_Gfx.firstLine = g_PpuInt.previousLine;
  g_Gfx.lastLine = g_PpuInt.currentLine - 1;
  if (g_Gfx.lastLine > height - 1)
    g_Gfx.lastLine = height - 1;
  PassRows rows{g_Gfx.firstLine, g_Gfx.lastLine, 1};
  ApplyHiresGeometry(rows);
  // The per-title interlace line modes reach one line and up to three rows
  // further than the frame has; the sprite line lists end at line 238 and
  // the buffers at row 477.
  if (g_Gfx.lastLine > LAST_PASS_LINE)
    g_Gfx.lastLine = LAST_PASS_LINE;
  if (rows.last > LAST_SURFACE_ROW)
    rows.last = LAST_SURFACE_ROW;
  if (g_Gfx.firstLine > g_Gfx.lastLine || rows.first > rows.last)
  {
    g_PpuInt.previousLine = g_PpuInt.currentLine;
    return;
  }

  // $213E reads see the sprite flags of every line drawn so far.
  for (uint32_t y = g_Gfx.firstLine; y <= g_Gfx.lastLine; y++)
    g_Ppu.SpriteOverflowFlags |= g_Gfx.spriteLines[y].flags;

  const bool forced_blank = g_Ppu.ForcedBlank != 0;
  const uint16_t backdrop = forced_blank ? 0 : g_PpuInt.screenColours[0];
  if (!Sixteen())
  {
    FillRows(rows, 0);
    if (!forced_blank)
    {
      PointAtPlainRasterisers8();
      DrawSinglePass(rows);
    }
  }
  else if (!g_Settings.TransparencyInEffect)
  {
    if (!forced_blank)
      PointAtPlainRasterisers16();
    FillRows(rows, backdrop);
    if (!forced_blank)
      DrawSinglePass(rows);
  }
  else
  {
    if (g_Gfx.pseudoHiresBlend)
    {
      g_Gfx.colourMathSelect |= 0x5F;
      g_Gfx.colourMathControl |= 0x02;
    }
    const uint8_t area = g_Gfx.colourMathControl & 0x30;
    const bool math = !forced_blank && (g_Gfx.colourMathSelect & 0x3F) && area != 0x30 &&
                      (area != 0x10 || g_PpuInt.subClipSet.spanCount[CLIP_SLOT_COLOUR] != 0);
    if (math)
    {
      DrawColourMathPass(rows);
    }
    else
    {
      const ClipWindowSet& main_set = g_PpuInt.mainClipSet;
      const uint32_t count = main_set.spanCount[CLIP_SLOT_COLOUR];
      if (count == 0)
      {
        FillRows(rows, backdrop);
      }
      else
      {
        const uint32_t width = g_PpuInt.renderedWidth;
        for (uint32_t row = rows.first; row <= rows.last; row++)
        {
          uint16_t* pixels = ScreenRow16(g_Gfx.mainScreen, row);
          Fill16(pixels, width, 0);
          for (uint32_t i = 0; i < count; i++)
          {
            const uint32_t left = rows.widthFactor * main_set.spanLeft[i][CLIP_SLOT_COLOUR];
            uint32_t right = rows.widthFactor * main_set.spanRight[i][CLIP_SLOT_COLOUR];
            if (right > width)
              right = width;
            if (left < right)
              Fill16(pixels + left, right - left, backdrop);
          }
        }
      }
      if (!forced_blank)
      {
        ClearDepthRows(g_Gfx.mainDepth, rows, 0);
        g_Gfx.drawDepth = g_Gfx.mainDepth;
        ComposeScreenLayers(g_Gfx.mainScreen, false, true, 0);
      }
    }
  }

  if (g_Settings.HiResInEffect)
  {
    if (!ModeIsHires() && g_PpuInt.doubleWidthActive)
    {
      const bool interleave = PseudoHiresAtSize() && !forced_blank;
      if (interleave)
        DrawSubScreenColumns(rows);
      for (uint32_t row = rows.first; row <= rows.last; row++)
      {
        uint8_t* line = g_Gfx.mainScreen + static_cast<size_t>(row) * g_Gfx.rowPitchCopy;
        if (interleave)
          InterleaveLine(line, g_Gfx.subScreen + static_cast<size_t>(row) * g_Gfx.rowPitchCopy);
        else
          WidenLine(line);
      }
    }
    if (g_PpuInt.interlaceActive && (!ModeIsHires() || !g_PpuInt.interlaceLatch))
    {
      for (uint32_t y = g_Gfx.firstLine; y <= g_Gfx.lastLine; y++)
        CopySurfaceRow(2 * y, 2 * y + 1);
    }
  }
  g_PpuInt.previousLine = g_PpuInt.currentLine;
}
