// The presentation path on the headless back end's surfaces: each frame the
// emulated picture (256 x 224 in the 512 x 478 off-screen surface, in the
// display's format) is blitted to the front primary as the front end does,
// then painted into the picture area by the desktop host's composition
// (platform/present), into a cairo image surface of the area's size.
// Frames presented per second at 1x and 2x in a window on a 32-bit desktop,
// and in full screen: the virtual 16-bit modes 640 x 480 and 1280 x 1024
// scaled to a 1920 x 1080 monitor.  The full-screen cases also run the other
// way to scale: the converted mode surface scaled by cairo (nearest filter,
// on an image surface), which the layer's own scaler replaced.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdint>
#include <cstring>

#include "platform/headless.h"
#include "platform/present.h"
#include "platform/surface.h"
#include "platform/window.h"

using namespace plat;

namespace
{

LRESULT PlainWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
  return DefWindowProcA(w, m, wp, lp);
}

// A game-like picture: 8 x 8 tiles of a few colours with edges, in 16-bit
// RGB565 or 32-bit XRGB.
void FillPicture(DirectDrawSurface* surface)
{
  DDSURFACEDESC locked{};
  surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
  int bytes = locked.ddpfPixelFormat.dwRGBBitCount == 16 ? 2 : 4;
  static const uint32_t COLOURS[5][2] = {{0x0000FF, 0x00FFFF},
                                         {0xFF0000, 0xFFFF00},
                                         {0x808080, 0x808080},
                                         {0x000000, 0xFFFFFF},
                                         {0x383838, 0x383838}};
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
    {
      uint32_t c = COLOURS[(x / 8 + y / 8 * 3) % 5][(x % 8) > (y % 8)];
      uint8_t* p = static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch + x * bytes;
      if (bytes == 2)
      {
        uint16_t v = static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
        std::memcpy(p, &v, 2);
      }
      else
        std::memcpy(p, &c, 4);
    }
  surface->Unlock(nullptr);
}

struct Display
{
  HWND window = nullptr;
  DirectDraw* dd = nullptr;
  DirectDrawSurface* primary = nullptr;
  DirectDrawSurface* offscreen = nullptr;
};

// A window of the given client size at (0, 0), or a full-screen mode.
Display Open(int client_width, int client_height, int mode_width, int mode_height)
{
  HeadlessConfig config;
  config.menu_bar_height = 0;
  config.screen = {0, 0, 1920, 1080};
  config.work_area = config.screen;
  StartHeadless(config);
  SetHeadlessFrameCapture(false);
  WNDCLASSA c{};
  c.lpfnWndProc = PlainWindowProc;
  c.lpszClassName = "present-bench";
  RegisterClassA(&c);
  Display d;
  d.window = CreateWindowExA(0, "present-bench", "bench", 0, 0, 0, client_width, client_height, nullptr,
                             nullptr, nullptr, nullptr);
  DirectDrawCreate(nullptr, &d.dd, nullptr);
  if (mode_width)
  {
    d.dd->SetCooperativeLevel(d.window, 0x53);
    d.dd->SetDisplayMode(static_cast<DWORD>(mode_width), static_cast<DWORD>(mode_height), 16);
  }
  else
    d.dd->SetCooperativeLevel(d.window, 0x0A);
  DDSURFACEDESC p{};
  p.dwFlags = DDSD_CAPS;
  p.dwCaps = DDSCAPS_PRIMARYSURFACE;
  d.dd->CreateSurface(&p, &d.primary, nullptr);
  DDSURFACEDESC o{};
  o.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  o.dwWidth = 512;
  o.dwHeight = 478;
  o.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  d.dd->CreateSurface(&o, &d.offscreen, nullptr);
  FillPicture(d.offscreen);
  return d;
}

void Close(Display& d)
{
  d.offscreen->Release();
  d.primary->Release();
  d.dd->Release();
  DestroyWindow(d.window);
  StopHeadless();
}

// The mode surface converted to XRGB, then scaled to the area by cairo.
void PaintScaledByCairo(cairo_t* cr, int area_width, int area_height, int)
{
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  PresentImage image;
  if (!GetPresentImage(&image))
    return;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(image.pixels)), CAIRO_FORMAT_RGB24,
      image.width, image.height, image.stride);
  double scale = std::min(static_cast<double>(area_width) / image.width,
                          static_cast<double>(area_height) / image.height);
  cairo_save(cr);
  cairo_translate(cr, (area_width - image.width * scale) / 2, (area_height - image.height * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, image.width, image.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

using PaintFunction = void (*)(cairo_t*, int, int, int);

// One frame: the picture to `dest` of the primary, then the area painted.
void PresentFrames(benchmark::State& state, int client_width, int client_height, int mode_width,
                   int mode_height, RECT dest, int area_width, int area_height,
                   PaintFunction paint = PaintPresentImage)
{
  Display d = Open(client_width, client_height, mode_width, mode_height);
  cairo_surface_t* area = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area_width, area_height);
  cairo_t* cr = cairo_create(area);
  RECT source{0, 0, 256, 224};
  for (auto _ : state)
  {
    d.primary->Blt(&dest, d.offscreen, &source, DDBLT_WAIT, nullptr);
    paint(cr, area_width, area_height, 1);
    cairo_surface_flush(area);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(area));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("frames presented");
  cairo_destroy(cr);
  cairo_surface_destroy(area);
  Close(d);
}

void BM_PresentWindow1x(benchmark::State& state)
{
  PresentFrames(state, 256, 224, 0, 0, {0, 0, 256, 224}, 256, 224);
}

void BM_PresentWindow2x(benchmark::State& state)
{
  PresentFrames(state, 512, 448, 0, 0, {0, 0, 512, 448}, 512, 448);
}

void BM_PresentFullscreen640x480On1920x1080(benchmark::State& state)
{
  PresentFrames(state, 640, 480, 640, 480, {0, 0, 640, 480}, 1920, 1080);
}

void BM_PresentFullscreen1280x1024On1920x1080(benchmark::State& state)
{
  PresentFrames(state, 1280, 1024, 1280, 1024, {0, 0, 1280, 1024}, 1920, 1080);
}

void BM_PresentFullscreen640x480On1920x1080ScaledByCairo(benchmark::State& state)
{
  PresentFrames(state, 640, 480, 640, 480, {0, 0, 640, 480}, 1920, 1080, PaintScaledByCairo);
}

void BM_PresentFullscreen1280x1024On1920x1080ScaledByCairo(benchmark::State& state)
{
  PresentFrames(state, 1280, 1024, 1280, 1024, {0, 0, 1280, 1024}, 1920, 1080, PaintScaledByCairo);
}

} // namespace

BENCHMARK(BM_PresentWindow1x);
BENCHMARK(BM_PresentWindow2x);
BENCHMARK(BM_PresentFullscreen640x480On1920x1080);
BENCHMARK(BM_PresentFullscreen1280x1024On1920x1080);
BENCHMARK(BM_PresentFullscreen640x480On1920x1080ScaledByCairo);
BENCHMARK(BM_PresentFullscreen1280x1024On1920x1080ScaledByCairo);
