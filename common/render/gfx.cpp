/*
 * Carries the picture through a frame: the start picks the target and its geometry, each line end
 * latches scroll and Mode 7 values, and the frame end draws the lines still pending, adds text,
 * presents and counts. Lines wait between previousLine and currentLine in g_PpuInt, while pitches,
 * offsets and tables sit in g_Gfx for the drawers. The renderer must be initialised first, with
 * the front end's buffers and line pitch already in g_Gfx. Frames that are not drawn still pass
 * through all three steps, because sprite flags, movie and frame counts depend on them.
 */
#include "common/render/gfx.h"

#include <cstdlib>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/frame.h"
#include "common/host.h"
#include "common/io/cgram_port.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/render/pixform.h"
#include "common/render/screentext.h"
#include "common/render/tile.h"
#include "common/settings.h"
#include "common/states/movie.h"
#include "common/units.h"

GraphicsState g_Gfx;
ScanlineBgOffsetLine ScanlineBgOffsets[SCANLINE_TABLE_LINES];
ScanlineMode7Line ScanlineMode7Params[SCANLINE_TABLE_LINES];
uint16_t DirectColourMaps[8][256];
uint8_t Mode7Depths[2];
SpeedMeterState SpeedMeter;
const bool RENDERER_BUILT = true;

namespace
{

constexpr uint32_t COLOUR_TABLE_ENTRIES = 65536;

// The renderer's own copy of the info message, so callers may pass
// temporaries.
char info_message_text[INFO_MESSAGE_CAPACITY];

// Goes through integers because the buffers may be separate allocations, for which subtracting
// pointers directly is undefined.
ptrdiff_t Distance(const void* to, const void* from)
{
  return static_cast<ptrdiff_t>(reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from));
}

void ComputeBufferOffsets()
{
  // Halving turns bytes into 16-bit pixels: buffers 0x2000 bytes apart give 0x1000. The depth
  // offset stays in bytes, one per pixel.
  g_Gfx.subScreenOffset = Distance(g_Gfx.subScreen, g_Gfx.mainScreen) / 2;
  g_Gfx.subDepthOffset = Distance(g_Gfx.subDepth, g_Gfx.mainDepth);
}

void FreeColourMathTables()
{
  // Freeing null does nothing and the pointers are reset below, so this may be called repeatedly
  // or before any table exists.
  std::free(g_Gfx.doublingTable);
  std::free(g_Gfx.topBitClearTable);
  g_Gfx.doublingTable = nullptr;
  g_Gfx.topBitClearTable = nullptr;
}

// Both tables are indexed by a pixel of the current format and hold, for
// every channel triple within the format's maxima, the doubled channels
// clipped at their maxima and the channels less their top bit (0 where that
// bit is clear).  Indices that are no packed triple stay 0.
bool BuildColourMathTables()
{
  FreeColourMathTables();
  g_Gfx.doublingTable = static_cast<uint16_t*>(std::calloc(COLOUR_TABLE_ENTRIES, sizeof(uint16_t)));
  g_Gfx.topBitClearTable = static_cast<uint16_t*>(std::calloc(COLOUR_TABLE_ENTRIES, sizeof(uint16_t)));
  // One failed allocation gives up both tables, so they are either both present or both null.
  if (!g_Gfx.doublingTable || !g_Gfx.topBitClearTable)
  {
    FreeColourMathTables();
    return false;
  }
  const uint32_t max_r = g_PixelMasks.redMax;
  const uint32_t max_g = g_PixelMasks.greenMax;
  const uint32_t max_b = g_PixelMasks.blueMax;
  auto clip = [](uint32_t value, uint32_t max) { return value > max ? max : value; };
  auto drop_top = [](uint32_t value, uint32_t max)
  {
    // For a maximum of 31 the top bit is 16: a channel of 20 becomes 4, while 12 becomes 0.
    const uint32_t top = (max + 1) / 2;
    return value >= top ? value - top : 0;
  };
  for (uint32_t r = 0; r <= max_r; r++)
  {
    for (uint32_t g = 0; g <= max_g; g++)
    {
      for (uint32_t b = 0; b <= max_b; b++)
      {
        const uint32_t index = packPixelFull(r, g, b) & 0xFFFF;
        // Clipping happens per channel before packing, so an overflow cannot carry into a
        // neighbouring field: with a maximum of 31, 10 gives 20 and 20 gives 31.
        g_Gfx.doublingTable[index] =
            static_cast<uint16_t>(packPixelFull(clip(2 * r, max_r), clip(2 * g, max_g), clip(2 * b, max_b)));
        g_Gfx.topBitClearTable[index] =
            static_cast<uint16_t>(packPixelFull(drop_top(r, max_r), drop_top(g, max_g), drop_top(b, max_b)));
      }
    }
  }
  return true;
}

bool ModeIsHires()
{
  return g_Ppu.BgMode == 5 || g_Ppu.BgMode == 6;
}

void SetSingleRowGeometry()
{
  g_Gfx.linePitch = g_Gfx.rowPitchCopy = g_Gfx.rowPitch;
  // A 1024-byte row holds 512 pixels at 16 bits and 1024 at 8 bits.
  g_Gfx.linePixels = g_Settings.RenderSixteenBit ? g_Gfx.rowPitch / 2 : g_Gfx.rowPitch;
  g_Gfx.twoRowPixels = 2 * g_Gfx.linePixels;
  g_Gfx.depthPitch = g_Settings.RenderSixteenBit ? g_Gfx.rowPitch / 2 : g_Gfx.rowPitch;
}

void UploadPaletteIfChanged()
{
  if (!g_PpuInt.coloursChanged)
    return;
  // Colour 0 may be replaced for the upload only. It is put back at the end, so the emulated
  // palette never keeps the approximation.
  const uint16_t kept = g_Ppu.Palette[0];
  const uint8_t select = IoRegisterImage()[REG_CGADSUB];
  const bool fixed_not_black = g_Ppu.FixedColourRed || g_Ppu.FixedColourGreen || g_Ppu.FixedColourBlue;
  // The 8-bit display has no colour math; a back-drop added to the fixed
  // colour is approximated by showing the fixed colour as colour 0.
  if (!g_Settings.RenderSixteenBit && (select & 0x20) && !(select & 0x80) && fixed_not_black)
    g_Ppu.Palette[0] = static_cast<uint16_t>(g_Ppu.FixedColourRed | (g_Ppu.FixedColourGreen << 5) |
                                             (g_Ppu.FixedColourBlue << 10));
  g_PpuInt.coloursChanged = false;
  UploadDisplayPalette();
  g_Ppu.Palette[0] = kept;
}

void PresentRenderedFrame()
{
  // A turbo skip of 0 presents every frame.
  const uint32_t skip = g_Settings.TurboSkipFrames;
  // With a skip of 4, frames 0 to 3 share phase 0 and frames 4 to 7 phase 1. During a turbo movie
  // only the first drawn frame of each such group is presented.
  const uint8_t phase = static_cast<uint8_t>(skip ? g_PpuInt.frameCount / skip : g_PpuInt.frameCount);
  g_Movie.PresentPhase = phase;
  const bool hold = MovieActive() && g_Settings.Turbo && skip && phase == g_Movie.PreviousPresentPhase;
  if (!hold)
    PresentFrame(static_cast<int>(g_PpuInt.renderedWidth), static_cast<int>(g_PpuInt.renderedHeight),
                 g_Settings.RenderSixteenBit != 0);
  g_Movie.PreviousPresentPhase = phase;
  // Held frames count as rendered too, since they were drawn and merely not shown.
  g_PpuInt.renderedFrames++;
}

} // namespace

bool InitPictureRenderer()
{
  BuildBitplaneLookupTables();
  // The pitch set by the front end is taken as that of one surface row. Drawing may later double
  // linePitch for interlace, so rowPitch keeps the original.
  g_Gfx.rowPitch = g_Gfx.rowPitchCopy = g_Gfx.linePitch;
  ComputeBufferOffsets();
  g_Ppu.LayerOffMask = 0;
  g_PpuInt.spritesChanged = true;
  // This has to come before the pitches below, which depend on the pixel size.
  if (g_Settings.TransparencyInEffect)
    g_Settings.RenderSixteenBit = 1;
  // Depth rows hold one byte per screen pixel, so their pitch follows the
  // depth that rendering ends up with.
  g_Gfx.depthPitch = g_Settings.RenderSixteenBit ? g_Gfx.linePitch / 2 : g_Gfx.linePitch;
  g_PpuInt.directColourDirty = true;
  g_Gfx.pixelRepeat = 1;
  g_Gfx.linePixels = g_Settings.RenderSixteenBit ? g_Gfx.linePitch / 2 : g_Gfx.linePitch;
  g_Gfx.twoRowPixels = 2 * g_Gfx.linePixels;
  ResetTileRasterisers();
  BuildBrightnessTable();
  // Only the 16-bit renderer needs the tables, so only there can initialisation fail; tables from
  // an earlier 16-bit start are released otherwise.
  if (g_Settings.RenderSixteenBit)
    return BuildColourMathTables();
  FreeColourMathTables();
  return true;
}

void FreePictureRenderer()
{
  FreeColourMathTables();
}

void ComputeDirectColourTables()
{
  for (uint32_t p = 0; p < 8; p++)
  {
    for (uint32_t i = 0; i < 256; i++)
    {
      // The index gives three bits of red, three of green and two of blue as the upper bits of
      // 5-bit channels, and each palette bit adds one bit below them. Index 0xFF with palette 7
      // gives red 30, green 30 and blue 28.
      DirectColourMaps[p][i] = static_cast<uint16_t>(packPixel(
          ((i & 7) << 2) | ((p & 1) << 1), ((i & 0x38) >> 1) | (p & 2), ((i & 0xC0) >> 3) | (p & 4)));
    }
  }
  g_PpuInt.directColourDirty = false;
}

void BeginFrameRender()
{
  // The countdown also runs in frames that are not drawn. The test for 0 comes first because the
  // unsigned counter would wrap.
  if (g_Gfx.infoMessageFrames > 0 && --g_Gfx.infoMessageFrames == 0)
    g_Gfx.infoMessage = nullptr;
  CheckSpriteInterlaceSetting();
  if (!g_PpuInt.renderThisFrame)
    return;
  // Without a target the frame becomes a skipped one; its lines then take the sprite-flag path and
  // its end presents nothing.
  if (!SelectRenderTarget())
  {
    g_PpuInt.renderThisFrame = false;
    return;
  }
  g_PpuInt.currentLine = g_PpuInt.previousLine = 0;
  g_PpuInt.peakBrightness = g_Ppu.Brightness;
  // Outside modes 5 and 6 a latch that is already set can be cleared here, but a clear one is not
  // set.
  if (ModeIsHires() || g_PpuInt.interlaceLatch)
    g_PpuInt.interlaceLatch = (IoRegisterImage()[REG_SETINI] & 1) != 0;

  const uint32_t height = g_Ppu.ScreenHeight;
  if (g_Settings.HiResInEffect && (ModeIsHires() || g_PpuInt.interlaceLatch))
  {
    g_PpuInt.renderedWidth = 512;
    g_PpuInt.doubleWidthActive = true;
    SetSingleRowGeometry();
    if (g_PpuInt.interlaceLatch)
    {
      g_PpuInt.renderedHeight = 2 * height;
      g_PpuInt.interlaceActive = true;
      // Interlaced lines are two surface rows apart, leaving the row between them alone. With
      // 1024-byte rows at 16 bits, linePitch becomes 2048 and linePixels 1024; depthPitch keeps
      // its single-row value.
      g_Gfx.linePitch = 2 * g_Gfx.rowPitch;
      g_Gfx.linePixels = g_Gfx.twoRowPixels =
          g_Settings.RenderSixteenBit ? g_Gfx.rowPitch : 2 * g_Gfx.rowPitch;
    }
    else
    {
      g_PpuInt.renderedHeight = height;
      g_PpuInt.interlaceActive = false;
    }
  }
  else
  {
    g_PpuInt.renderedHeight = height;
    g_PpuInt.renderedWidth = 256;
    g_PpuInt.doubleWidthActive = g_PpuInt.interlaceActive = false;
    SetSingleRowGeometry();
  }
  // Done for each drawn frame so that the offsets match the buffers g_Gfx points to now.
  ComputeBufferOffsets();
  g_Ppu.WindowsChanged = 1;
}

void LatchScanlineRegisters(uint8_t line)
{
  if (line >= SCANLINE_TABLE_LINES)
    return;
  if (g_PpuInt.renderThisFrame)
  {
    ScanlineBgOffsetLine& offsets = ScanlineBgOffsets[line];
    // In mode 7 the entries of the last two layers keep what an earlier line left there.
    const int layers = g_Ppu.BgMode == 7 ? 2 : 4;
    for (int n = 0; n < layers; n++)
    {
      offsets.bg[n].vertical = static_cast<uint16_t>(g_Ppu.Bg[n].VerticalScroll + 1);
      offsets.bg[n].horizontal = g_Ppu.Bg[n].HorizontalScroll;
    }
    if (g_Ppu.BgMode == 7)
    {
      ScanlineMode7Line& m7 = ScanlineMode7Params[line];
      m7.a = g_Ppu.Mode7A;
      m7.b = g_Ppu.Mode7B;
      m7.c = g_Ppu.Mode7C;
      m7.d = g_Ppu.Mode7D;
      m7.centreX = g_Ppu.Mode7CentreX;
      m7.centreY = g_Ppu.Mode7CentreY;
    }
    g_PpuInt.currentLine = line + 1u;
  }
  else
  {
    // Nothing will be drawn, but the overflow flags are still part of the emulated state, so the
    // sprite lists are brought up to date here. The flags gather over the lines.
    if (g_PpuInt.spritesChanged)
      BuildSpriteLineLists();
    if (line < SPRITE_LIST_LINES)
      g_Ppu.SpriteOverflowFlags |= g_Gfx.spriteLines[line].flags;
  }
}

void FinishFrameRender()
{
  // A movie counts every frame, drawn or not: the frame after a state load
  // is never drawn, and a recording loads its resume points where its
  // playback loads nothing.
  if (MovieActive())
  {
    g_Movie.FrameCount++;
    g_PpuInt.skippedFrames = 0;
    SyncMovieFrame();
  }
  if (g_PpuInt.renderThisFrame)
  {
    // Pending lines are drawn before anything else here, as the text must lie on top of them.
    if (g_PpuInt.currentLine != g_PpuInt.previousLine)
      RenderPendingScanlines();
    UploadPaletteIfChanged();
    // Text is drawn with single-row spacing, also after an interlaced frame. Half of twoRowPixels
    // is one row in either geometry.
    g_Gfx.rowPitchCopy = g_Gfx.linePitch = g_Gfx.rowPitch;
    g_Gfx.linePixels = g_Gfx.twoRowPixels / 2;
    if (g_Settings.ShowFPS)
      DrawStatusLine();
    if (g_Gfx.infoMessage)
      DrawInfoMessage(g_Gfx.infoMessage);
    PresentRenderedFrame();
  }
  RunFrameEnd();
  g_PpuInt.frameCount++;
  const uint32_t fps = g_Memory.FramesPerSecond;
  // The first test keeps a rate of 0 out of the modulo. At a rate of 60, every 60th frame end
  // publishes the rendered count and starts both counters again.
  if (fps && g_PpuInt.frameCount % fps == 0)
  {
    g_PpuInt.renderedFramesShown = g_PpuInt.renderedFrames;
    g_PpuInt.renderedFrames = 0;
    g_PpuInt.frameCount = 0;
  }
}

void ShowInfoMessage(const char* text)
{
  if (!text)
  {
    g_Gfx.infoMessage = nullptr;
    g_Gfx.infoMessageFrames = 0;
    return;
  }
  // The text may be the one already shown (a caller re-showing infoMessage).
  if (text != info_message_text)
  {
    // Copying the buffer onto itself would be undefined, hence the test above. A text that is too
    // long is copied without a terminator, so the last byte is set separately; at most 511
    // characters remain.
    std::strncpy(info_message_text, text, INFO_MESSAGE_CAPACITY - 1);
    info_message_text[INFO_MESSAGE_CAPACITY - 1] = 0;
  }
  g_Gfx.infoMessage = info_message_text;
  // Showing the same text again restarts its full time.
  g_Gfx.infoMessageFrames = INFO_MESSAGE_FRAMES;
}

void ResetRendererState()
{
  // A span count of 0 in the colour slot means that no colour window limits the row, so clearing
  // the sets opens the full width.
  std::memset(&g_PpuInt.mainClipSet, 0, sizeof(g_PpuInt.mainClipSet));
  std::memset(&g_PpuInt.subClipSet, 0, sizeof(g_PpuInt.subClipSet));
}
