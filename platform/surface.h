#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

// A DirectDraw of the layer's own: the display object, surfaces, a clipper
// and a palette, with the operations, flags and results the front end uses.
//
// In a window the display is the desktop: 32-bit XRGB (the channel masks
// 00FF0000/0000FF00/000000FF) unless a test sets another format, and the
// primary surface covers the screen from (0, 0) to the right and bottom of
// the monitors, addressed in screen coordinates; only the main window's
// client part is shown.  Full-screen modes are virtual: the mode's surface (8
// or 16 bits) is converted at present and scaled onto the monitor.  Surfaces
// are never lost; tests inject losses.
namespace plat
{

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005);
constexpr HRESULT DDERR_INVALIDMODE = static_cast<HRESULT>(0x88760078);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2);
constexpr HRESULT DDERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021C);
constexpr HRESULT DDERR_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT DDERR_NOFLIPHW = static_cast<HRESULT>(0x887600B4);

constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_RGB = 0x40;

constexpr DWORD DDSCL_NORMAL = 0x08;
constexpr DWORD DDSCL_FULLSCREEN = 0x01;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDBLTFAST_WAIT = 0x10;
constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDWAITVB_BLOCKBEGIN = 0x1;
constexpr DWORD DDPCAPS_8BIT = 0x4;
constexpr DWORD DDPCAPS_ALLOW256 = 0x40;
constexpr uint8_t PC_NOCOLLAPSE = 0x4;

struct DDPIXELFORMAT
{
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
};

struct DDSURFACEDESC
{
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  void* lpSurface;
  DDPIXELFORMAT ddpfPixelFormat;
  DWORD dwCaps;
};

struct PALETTEENTRY
{
  uint8_t peRed;
  uint8_t peGreen;
  uint8_t peBlue;
  uint8_t peFlags;
};

class DirectDrawClipper
{
public:
  HRESULT SetHWnd(DWORD flags, HWND window);
  HWND Window() const { return window_; }
  void Release();

private:
  HWND window_ = nullptr;
};

class DirectDrawPalette
{
public:
  HRESULT SetEntries(DWORD flags, DWORD first, DWORD count, const PALETTEENTRY* entries);
  const PALETTEENTRY* Entries() const { return entries_; }
  void Release();

private:
  PALETTEENTRY entries_[256] = {};
};

class DirectDrawSurface
{
public:
  // The second interface is the same object (tests may refuse it).
  HRESULT QueryInterface2(DirectDrawSurface** out);
  HRESULT GetPixelFormat(DDPIXELFORMAT* format);
  HRESULT SetClipper(DirectDrawClipper* clipper);
  DirectDrawClipper* Clipper() const { return clipper_; }
  HRESULT GetAttachedSurface(DWORD caps, DirectDrawSurface** out);
  // The memory stays valid after Unlock until the surface is released.
  HRESULT Lock(const RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event);
  HRESULT Unlock(const void* rect);
  HRESULT Restore();
  HRESULT PageLock(DWORD) { return DD_OK; }
  HRESULT PageUnlock(DWORD) { return DD_OK; }
  // Nearest-neighbour stretch; clipped to the destination and, with a
  // clipper attached, to its window's client area.
  HRESULT Blt(const RECT* dest, DirectDrawSurface* source, const RECT* source_rect, DWORD flags, void* fx);
  HRESULT BltFast(DWORD x, DWORD y, DirectDrawSurface* source, const RECT* source_rect, DWORD flags);
  HRESULT Flip(DirectDrawSurface* target, DWORD flags);
  HRESULT GetPalette(DirectDrawPalette** out);
  HRESULT SetPalette(DirectDrawPalette* palette);
  void Release();

  // Layer side.
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BytesPerPixel() const { return bytes_; }
  uint8_t* Pixels() { return pixels_.data(); }
  int Pitch() const { return width_ * bytes_; }
  const DDPIXELFORMAT& Format() const { return format_; }
  bool IsPrimary() const { return primary_; }
  bool IsFront() const;
  bool IsFullscreenSurface() const { return fullscreen_; }

private:
  friend class DirectDraw;
  std::vector<uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  int bytes_ = 4;
  DDPIXELFORMAT format_{};
  bool primary_ = false;
  bool fullscreen_ = false;
  int references_ = 1;
  DirectDrawClipper* clipper_ = nullptr;
  DirectDrawPalette* palette_ = nullptr;
  DirectDrawSurface* back_ = nullptr;  // flip chain: the back buffer
  DirectDrawSurface* owner_ = nullptr; // back buffer: its primary
};

class DirectDraw
{
public:
  HRESULT CreateClipper(DWORD flags, DirectDrawClipper** out, void* outer);
  HRESULT SetCooperativeLevel(HWND window, DWORD flags);
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits);
  HRESULT RestoreDisplayMode();
  HRESULT GetDisplayMode(DDSURFACEDESC* desc);
  HRESULT CreateSurface(const DDSURFACEDESC* desc, DirectDrawSurface** out, void* outer);
  HRESULT CreatePalette(DWORD flags, const PALETTEENTRY* entries, DirectDrawPalette** out, void* outer);
  HRESULT FlipToGDISurface();
  HRESULT WaitForVerticalBlank(DWORD flags, HANDLE event);
  void Release();

private:
  DWORD level_ = 0;
  bool mode_set_ = false;
  int mode_width_ = 0;
  int mode_height_ = 0;
  int mode_bits_ = 0;
};

HRESULT DirectDrawCreate(void* driver, DirectDraw** out, void* outer);

// --- Layer side ------------------------------------------------------------

// An XRGB picture of what the main window shows: in a window its client area
// (unscaled), in full screen the mode surface (to be scaled to fit).
struct PresentImage
{
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0; // bytes
  bool scale_to_fit = false;
};
bool GetPresentImage(PresentImage* image);
// In full screen: the mode surface as the monitor shows it, an area of
// area_width x area_height (device) pixels with the picture scaled to the
// largest fit by nearest neighbour and centred on black bars.  Each area
// pixel shows the mode pixel under its centre (the mapping of
// AreaToFullscreenMode).  False in a window.
bool GetScaledPresentImage(int area_width, int area_height, PresentImage* image);
// Full-screen modes are shown scaled to the largest fit and centred in the
// host's picture area.  A pointer position in that area maps to the mode
// pixel under it; a mode pixel maps to the area position at its centre, so
// a pointer warped there reads back as the same mode pixel.
POINT AreaToFullscreenMode(double x, double y, int area_width, int area_height, int mode_width,
                           int mode_height);
POINT FullscreenModeToArea(POINT mode, int area_width, int area_height, int mode_width, int mode_height);
// GDI fill of the main window's client rectangle (client coordinates) in the
// front primary, then present.
void FillPrimaryClientRect(HWND window, const RECT& rect, uint32_t xrgb);

// The desktop format reported in a window (tests: 8, 15, 16, 24 or 32 bits).
void SetDesktopFormat(int bits, DWORD red_mask, DWORD green_mask, DWORD blue_mask);
// Fault injection.
void InjectSurfaceLost(int locks);
void InjectStillDrawing(int locks);
void RefuseSecondSurfaceInterface(bool refuse);
void FailDirectDrawCreate(bool fail);

} // namespace plat
