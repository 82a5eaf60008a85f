#pragma once

#include <cstddef>
#include <cstdint>

#include "common/render/clipwin.h"
#include "common/render/sprites.h"

// The picture renderer's shared screen record and its frame entry points.
// Lines are latched as the frame runs and drawn lazily in batches (passes):
// a pass draws every line latched since the last one with the registers in
// force now, so a register write that changes the picture flushes first.

constexpr uint32_t INFO_MESSAGE_FRAMES = 120;
// Longest info message kept (bytes, terminator included); longer texts are cut.
constexpr uint32_t INFO_MESSAGE_CAPACITY = 512;

// Screen buffers hold 478 rows; the front end owns them.
constexpr uint32_t SCREEN_BUFFER_ROWS = 478;

// Depth base of the main screen in a colour-math pass; the sub screen and a
// single-pass composition use base 0.
constexpr uint8_t MAIN_SCREEN_DEPTH_BASE = 32;

struct GraphicsState
{
  uint8_t* mainScreen; // 8-bit colour indices or 16-bit screen pixels
  uint8_t* subScreen;
  uint8_t* mainDepth;
  uint8_t* subDepth;
  uint32_t linePitch;         // bytes between two drawn lines (two rows while interlaced)
  ptrdiff_t subScreenOffset;  // (subScreen - mainScreen) / 2, in 16-bit pixels, at any distance
  uint16_t* doublingTable;    // per channel min(2c, max), indexed by a pixel
  uint16_t* topBitClearTable; // per channel c - top bit where set, else 0
  uint32_t rowPitch;          // bytes of one row of the output surface
  uint32_t rowPitchCopy;
  uint32_t depthPitch;   // bytes between two depth-buffer rows
  uint32_t linePixels;   // pixels between two drawn lines
  uint32_t twoRowPixels; // pixels in two surface rows
  uint32_t pixelRepeat;  // horizontal repeat of the layer drawers, 1 or 2
  uint8_t* drawScreen;
  uint8_t* drawDepth;
  uint16_t* drawPalette;
  ptrdiff_t subDepthOffset; // subDepth - mainDepth, bytes
  uint8_t depthTest;        // a pixel is drawn only where the depth byte is below this
  uint8_t depthWrite;
  uint32_t fixedColour; // $2132 as a screen pixel, brightness applied
  const char* infoMessage;
  uint32_t infoMessageFrames;
  uint32_t firstLine;
  uint32_t lastLine;
  ClipWindowSet* currentClipSet;
  uint32_t mode7IndexMask;
  uint32_t mode7PriorityBit;
  uint8_t spriteWidth[128];
  uint8_t spriteTileCount[128]; // 8-pixel columns at least partly on the line
  SpriteLineList spriteLines[SPRITE_LIST_LINES];
  // Copies of $212C, $212D, $2130 and $2131 taken at the start of each pass.
  uint8_t mainLayers;
  uint8_t subLayers;
  uint8_t colourMathControl;
  uint8_t colourMathSelect;
  uint8_t pseudoHiresBlend; // $2133 bit 3: main and sub screen blended
};

extern GraphicsState g_Gfx;

// One visible line's scroll values as they stood at its end: per layer the
// vertical scroll plus 1 (wrapping at 16 bits) and the horizontal scroll.
struct ScanlineBgOffsetLine
{
  struct
  {
    uint16_t vertical;
    uint16_t horizontal;
  } bg[4];
};

// One line's Mode 7 matrix (8.8 fixed point) and centre (13-bit signed).
struct ScanlineMode7Line
{
  int16_t a, b, c, d;
  int16_t centreX, centreY;
};

constexpr uint32_t SCANLINE_TABLE_LINES = 240;
extern ScanlineBgOffsetLine ScanlineBgOffsets[SCANLINE_TABLE_LINES];
extern ScanlineMode7Line ScanlineMode7Params[SCANLINE_TABLE_LINES];

// Direct-colour tiles: one table of screen pixels per value of the 3-bit
// palette field.
extern uint16_t DirectColourMaps[8][256];

// Depth of Mode 7 pixels without and with the Mode 7 priority bit.
extern uint8_t Mode7Depths[2];

// Emulation speed figures for the status line.
struct SpeedMeterState
{
  uint16_t percent; // per cent of FramesPerSecond
  uint16_t framesThisSecond;
  uint8_t lastSecond; // wall-clock second of the previous frame end
};
extern SpeedMeterState SpeedMeter;

bool InitPictureRenderer();
void FreePictureRenderer();
void ComputeDirectColourTables();
void BeginFrameRender();
void LatchScanlineRegisters(uint8_t line);
void FinishFrameRender();
// Draws the pending lines (previousLine up to currentLine - 1).
void RenderPendingScanlines();
// Shows a message on the emulated screen for INFO_MESSAGE_FRAMES frames; the
// text is copied, so the caller's buffer need not outlive the call.
void ShowInfoMessage(const char* text);
void ResetTileRasterisers();
// Clears the renderer's own per-machine state that ResetPpu cannot reach
// through the records (the two clip-span sets); called by ResetPpu.
void ResetRendererState();
void DisplayChangeHook();
