#pragma once

#include <cstdint>

// The picture renderer's shared screen record and its frame entry points.
// Lines are latched as the frame runs and drawn lazily in batches.

constexpr uint32_t INFO_MESSAGE_FRAMES = 120;

// Screen buffers hold 478 rows; the front end owns them.
constexpr uint32_t SCREEN_BUFFER_ROWS = 478;

struct GraphicsState
{
  uint8_t* mainScreen; // 8-bit colour indices or 16-bit screen pixels
  uint8_t* subScreen;
  uint8_t* mainDepth;
  uint8_t* subDepth;
  uint32_t linePitch;      // bytes between two drawn lines
  int32_t subScreenOffset; // (subScreen - mainScreen) / 2, in 16-bit pixels
  uint16_t* doublingTable;
  uint16_t* topBitClearTable;
  uint32_t rowPitch; // bytes of one row of the output surface
  uint32_t rowPitchCopy;
  uint32_t depthPitch;
  uint32_t linePixels;
  uint32_t twoRowPixels;
  uint32_t pixelRepeat;
  uint8_t* drawScreen;
  uint8_t* drawDepth;
  uint16_t* drawPalette;
  int32_t subDepthOffset;
  uint8_t depthTest;
  uint8_t depthWrite;
  uint32_t fixedColour;
  const char* infoMessage;
  uint32_t infoMessageFrames;
  uint32_t firstLine;
  uint32_t lastLine;
};

extern GraphicsState g_Gfx;

bool InitPictureRenderer();
void FreePictureRenderer();
void BeginFrameRender();
void LatchScanlineRegisters(uint8_t line);
void FinishFrameRender();
void RenderPendingScanlines();
// Shows a message on the emulated screen for INFO_MESSAGE_FRAMES frames.
void ShowInfoMessage(const char* text);
void ResetTileRasterisers();
// Clears the renderer's own per-machine state that ResetPpu cannot reach
// through the records (the two clip-span sets); called by ResetPpu.
void ResetRendererState();
void DisplayChangeHook();
