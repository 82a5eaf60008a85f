#pragma once

#include <cstdint>

#include "platform/audio_stream.h"
#include "platform/surface.h"
#include "platform/types.h"

// The DirectX context: every display and sound object of the program with
// the display mode in effect, and the operations that create, switch and
// release them.

struct DirectXContext
{
  plat::HWND Window;
  uint32_t WindowedStyle;
  uint32_t FullscreenStyle;
  plat::DirectSound* DirectSoundObject;
  plat::DirectSoundBuffer* StreamBuffer;
  plat::DirectSoundBuffer* PrimarySoundBuffer;
  uint8_t SoundAvailable;
  uint8_t DirectInput; // INI: DirectInput joysticks (0 = the winmm functions)
  plat::WAVEFORMATEX WaveFormat;
  plat::HRESULT LastResult;
  plat::DirectDraw* DirectDrawObject;
  plat::DirectDrawClipper* Clipper;
  plat::DirectDrawPalette* Palette;
  plat::DirectDrawSurface* PrimarySurface;
  plat::DirectDrawSurface* BackSurface;
  plat::DirectDrawSurface* OffscreenSurface;
  plat::DirectDrawSurface* PrimarySurface2;
  plat::DirectDrawSurface* BackSurface2;
  plat::DirectDrawSurface* OffscreenSurface2;
  void* DirectInputObject;
  int32_t Width;
  int32_t Height;
  uint8_t Depth;
  uint8_t Windowed;
  uint8_t ClipperNeeded;
  uint8_t ClipDuringLoad;
  uint8_t ClipForced;
  uint8_t DisableHardwareScale;
  uint8_t Flipping;
  uint8_t OffScreenVRAM;
  uint8_t BackBufferVRAM;
  uint8_t wait_for_vsync;
  plat::DDPIXELFORMAT SurfacePixelFormat;
};

extern DirectXContext g_DirectX;

// The surface of each pair that is held (second interface first).
plat::DirectDrawSurface* Primary();
plat::DirectDrawSurface* BackBuffer();
plat::DirectDrawSurface* Offscreen();

void ConstructDirectXContext();
bool InitDirectX(plat::HWND window, uint32_t windowed_style, uint32_t fullscreen_style);
bool SetDisplayMode(int width, int height, int depth, bool windowed, bool double_buffer);
void ReleaseDirectX();
plat::HRESULT ClearDirectDrawSurface(plat::DirectDrawSurface* surface);
void ClearOffscreenSurface();
void ClearFrontSurface();
void ClearBackSurface();
bool CreateDirectSoundBuffers();
bool CreateDirectInput();
void ReleaseDirectInput();
void UpdateWindowClipper(bool force, int width, int height);
