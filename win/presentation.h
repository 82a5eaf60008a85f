#pragma once

#include <cstdint>

#include "platform/surface.h"
#include "platform/types.h"

// Frame presentation: where the renderer draws each frame, and how the
// finished picture reaches the screen (which renderer converts it into which
// surface, where it is placed, whether a blit stretches it).

// A locked surface or a memory picture.
struct SurfaceView
{
  uint8_t* Pixels;
  int32_t Pitch; // bytes from one line to the next
  uint32_t Width;
  uint32_t Height;
};

struct RenderEntryPoints
{
  void (*SelectFullFrame)();
  void (*SelectRectangle)();
  int (*ConvertByDepth)(const SurfaceView& source, const SurfaceView& dest, const plat::RECT& rect,
                        plat::POINT at);
};

struct PresentationState
{
  plat::RECT Destination; // screen coordinates; read by the light-gun code
  uint8_t DirectRendering;
  SurfaceView FilterBuffer;
  uint8_t OverscanFrame;
  uint8_t PreviousOverscanFrame;
  uint8_t InterlacedFrame;
  uint8_t HiResFrame;
  uint8_t FilterRestartPending;
  RenderEntryPoints EntryPoints;
};

extern PresentationState g_Presentation;

// Palette data for 8-bit displays.
extern uint8_t CubePalette[256][3];
extern uint8_t NearestColourIndex[65536];

void ResetPresentation();
void InstallRenderEntryPoints();
bool LockDisplaySurface(plat::DirectDrawSurface* surface, SurfaceView* view);
bool LockRenderSurface(plat::DirectDrawSurface* surface, SurfaceView* view);
void SetupDisplayPixelFormat();
int GetLowestSetBit(uint32_t mask);
// The 1024-byte-pitch buffer the 2x filters draw into before a depth conversion.
uint8_t* FilterBufferPixels();
