/*
 * Takes the renderer's finished picture to the screen and prepares what that needs.
 * SetupDisplayPixelFormat reads the surface's colour masks and sets the channel shifts, the
 * conversion flag and the tables for 8-bit displays; SelectRenderTarget then uses that flag to let
 * the renderer draw in the offscreen surface or in memory, so it has to run afterwards.
 * PresentFrame records the picture's size flags in g_Presentation before a converter is chosen,
 * because the converters read them. It then writes straight into the screen surface or goes
 * through a second surface and a blit.
 */
#include "win/presentation.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/host.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "common/settings.h"
#include "filters/scaler.h"
#include "platform/window.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/rectconv.h"
#include "win/renderers.h"

using namespace plat;

PresentationState g_Presentation;
uint8_t CubePalette[256][3];
uint8_t NearestColourIndex[65536];

namespace
{

PALETTEENTRY g_palette_entries[256];

// 478 lines of 1024 bytes, which is 512 pixels of 16 bits each. The vector is built at the first
// call and not resized here, so the address ResetPresentation stores in FilterBuffer stays good.
std::vector<uint8_t>& FilterStorage()
{
  static std::vector<uint8_t> storage(1024 * 478);
  return storage;
}

bool Doubles(int kind)
{
  return kind > 0;
}

// A width of 256 becomes 512, while a 512-wide picture already has its full width and stays as it
// is.
int DoubledWidth(int w)
{
  return w <= 256 ? 2 * w : w;
}

// 224 lines become 448 and 239 become 478; a 448-line picture is left alone.
int DoubledHeight(int h)
{
  return h <= 239 ? 2 * h : h;
}

// The picture is not shown while another window has the focus, or when a
// full-screen mode is too small for it.
bool SkipThisPicture()
{
  // The callers report a skipped picture as success, so losing the focus does not look like a
  // display failure.
  if (GetForegroundWindow() != g_FrontEnd.MainWindow || !g_FrontEnd.MainWindow)
    return true;
  if (!g_DirectX.Windowed && g_Presentation.OverscanFrame)
  {
    int mode = g_FrontEnd.FullscreenModeIndex;
    if (mode == 0 || mode == 1)
      return true;
    if (g_FrontEnd.DisplayFilterKind != 0 && (mode == 12 || mode == 13))
      return true;
  }
  return false;
}

// A 224-line picture does not cover the rows a 239-line one left above and below it, so the change
// from overscan to a shorter picture clears the screen once. The flag is carried over at the end,
// so when PresentStraightToScreen gives up and PresentFrame calls this again for the same picture,
// the second call finds both flags equal and clears nothing.
void ClearAfterOverscan()
{
  if (g_Presentation.PreviousOverscanFrame && !g_Presentation.OverscanFrame)
  {
    if (g_DirectX.Windowed)
    {
      RECT client{};
      GetClientRect(g_FrontEnd.MainWindow, &client);
      HDC dc = GetDC(g_FrontEnd.MainWindow);
      FillRect(dc, &client, GetStockObject(BLACK_BRUSH));
      ReleaseDC(g_FrontEnd.MainWindow, dc);
    }
    else
    {
      ClearFrontSurface();
      ClearBackSurface();
    }
  }
  g_Presentation.PreviousOverscanFrame = g_Presentation.OverscanFrame;
}

// A w x h rectangle centred in the client area, in screen coordinates.
RECT CentredInClient(int w, int h)
{
  RECT client{};
  GetClientRect(g_FrontEnd.MainWindow, &client);
  // A 512x448 picture in a 640x480 client area starts at 64,16. A picture larger than the client
  // area gets a negative offset and sticks out equally on both sides.
  POINT corner{(client.right - w) / 2, (client.bottom - h) / 2};
  ClientToScreen(g_FrontEnd.MainWindow, &corner);
  return {corner.x, corner.y, corner.x + w, corner.y + h};
}

// Here the position is in the surface's own pixels, not on the screen: 512 pixels in a 640-wide
// surface start at column 64.
POINT CentredIn(const SurfaceView& view, int w, int h)
{
  return {static_cast<LONG>((view.Width - static_cast<uint32_t>(w)) / 2),
          static_cast<LONG>((view.Height - static_cast<uint32_t>(h)) / 2)};
}

// The converters do no clipping of their own, so this test is what keeps their writes inside the
// locked memory. A picture that ends exactly on the right or bottom edge still fits.
bool Fits(const SurfaceView& view, POINT at, int w, int h)
{
  return at.x >= 0 && at.y >= 0 && at.x + w <= static_cast<LONG>(view.Width) &&
         at.y + h <= static_cast<LONG>(view.Height);
}

// Path A: the picture converted straight into the screen surface.
int PresentStraightToScreen(const SurfaceView& source, int width, int height)
{
  // Returns 1 when the picture was shown or skipped on purpose, 0 when no surface could be locked,
  // and -1 when the picture reaches outside the surface, which sends PresentFrame to the blit.
  ClearAfterOverscan();
  if (SkipThisPicture())
    return 1;
  // Chosen anew for each picture, since the converter depends on the filter kind and the depths in
  // force now.
  g_Presentation.EntryPoints.SelectRectangle();
  int kind = g_FrontEnd.DisplayFilterKind;
  int tw = kind > 0 ? DoubledWidth(width) : width;
  int th = kind > 0 ? DoubledHeight(height) : height;
  RECT dest = CentredInClient(tw, th);
  g_Presentation.Destination = dest;
  RECT whole{0, 0, width, height};
  // Screen coordinates serve as surface coordinates here, because the primary surface covers the
  // whole screen.
  POINT at{dest.left, dest.top};
  DirectDrawSurface* target = (!g_DirectX.Windowed && g_DirectX.Flipping) ? BackBuffer() : Primary();
  SurfaceView view{};
  if (!target || !LockDisplaySurface(target, &view))
    return 0;
  if (!Fits(view, at, tw, th))
  {
    // The lock has to be given back before leaving, as the blit path works with the display
    // surfaces again.
    target->Unlock(nullptr);
    return -1;
  }
  // Only drawing on the visible surface needs the wait; a picture in the back buffer appears with
  // the flip below.
  if (target == Primary() && g_DirectX.wait_for_vsync && g_DirectX.DirectDrawObject)
    g_DirectX.DirectDrawObject->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  g_CurrentRectConverter(source, view, whole, at);
  // DirectDraw does not flip a locked surface, so the unlock comes first.
  target->Unlock(nullptr);
  if (target != Primary())
    Primary()->Flip(nullptr, DDFLIP_WAIT);
  return 1;
}

} // namespace

void ResetPresentation()
{
  // This also nulls the entry points, which PresentFrame calls without a test, so
  // InstallRenderEntryPoints has to follow before any picture is presented.
  std::memset(&g_Presentation, 0, sizeof(g_Presentation));
  g_Presentation.FilterBuffer = {FilterStorage().data(), 1024, 512, 478};
  InstallRenderEntryPoints();
  ResetRenderPointers();
}

uint8_t* FilterBufferPixels()
{
  return FilterStorage().data();
}

void InstallRenderEntryPoints()
{
  g_Presentation.EntryPoints = {SelectFullFrameRenderer, SelectRectangleConverter, ConvertRectByDepth};
}

// Gives the shift of a colour field: 0x07E0 gives 5 and 0xF800 gives 11. An empty mask returns 0
// at once, since the loop would never find a set bit in it.
int GetLowestSetBit(uint32_t mask)
{
  if (mask == 0)
    return 0;
  int bit = 0;
  while (!(mask & 1))
  {
    mask >>= 1;
    bit++;
  }
  return bit;
}

// Fills the view only on success; its pointer is valid until the caller unlocks the surface. A
// lost surface is restored and tried again up to five times, and the sixth loss or a failed
// restore gives up. A surface that is still being drawn to is retried without a limit.
bool LockDisplaySurface(DirectDrawSurface* surface, SurfaceView* view)
{
  if (!surface)
    return false;
  int losses = 0;
  for (;;)
  {
    DDSURFACEDESC desc{};
    // DirectDraw checks the structure size before it fills in the rest, so it is set again for
    // each attempt.
    desc.dwSize = 108;
    HRESULT result = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (result == DD_OK)
    {
      *view = {static_cast<uint8_t*>(desc.lpSurface), desc.lPitch, desc.dwWidth, desc.dwHeight};
      return true;
    }
    if (result == DDERR_SURFACELOST)
    {
      if (++losses > 5 || surface->Restore() != DD_OK)
        return false;
      continue;
    }
    if (result == DDERR_WASSTILLDRAWING)
      continue;
    return false;
  }
}

bool LockRenderSurface(DirectDrawSurface* surface, SurfaceView* view)
{
  return LockDisplaySurface(surface, view);
}

void SetupDisplayPixelFormat()
{
  // RGB565 is set up first, so a 16-bit layout that matches none of the four below still leaves a
  // defined format.
  SelectPixelFormat(PIXEL_FORMAT_RGB565);
  SetScalerPixelFormat(565);
  g_FrontEnd.NeedsDepthConversion = 0;
  const DDPIXELFORMAT& f = g_DirectX.SurfacePixelFormat;
  int bits = static_cast<int>(f.dwRGBBitCount);
  // A 15-bit display is stored as 16, so later tests for 16 cover both.
  g_FrontEnd.DisplayDepth = bits == 15 ? 16 : bits;
  g_FrontEnd.ChannelShiftRed = GetLowestSetBit(f.dwRBitMask);
  g_FrontEnd.ChannelShiftGreen = GetLowestSetBit(f.dwGBitMask);
  g_FrontEnd.ChannelShiftBlue = GetLowestSetBit(f.dwBBitMask);
  if ((f.dwFlags & DDPF_RGB) && g_FrontEnd.DisplayDepth == 16)
  {
    uint32_t r = f.dwRBitMask, g = f.dwGBitMask, b = f.dwBBitMask;
    // The scalers' masks follow the field widths; red-first and blue-first
    // layouts share them.
    if (r == 0xF800 && g == 0x07E0 && b == 0x001F)
    {
      SelectPixelFormat(PIXEL_FORMAT_RGB565);
      SetScalerPixelFormat(565);
    }
    else if (r == 0x7C00 && g == 0x03E0 && b == 0x001F)
    {
      SelectPixelFormat(PIXEL_FORMAT_RGB555);
      SetScalerPixelFormat(555);
    }
    else if (r == 0x001F && g == 0x07E0 && b == 0xF800)
    {
      SelectPixelFormat(PIXEL_FORMAT_BGR565);
      SetScalerPixelFormat(565);
    }
    else if (r == 0x001F && g == 0x03E0 && b == 0x7C00)
    {
      SelectPixelFormat(PIXEL_FORMAT_BGR555);
      SetScalerPixelFormat(555);
    }
  }
  else if (bits == 8 || bits == 24 || bits == 32)
  {
    // The 24- and 32-bit converters take a 16-bit picture apart as RGB565, so the renderer has to
    // draw in that layout for them.
    SelectPixelFormat(PIXEL_FORMAT_RGB565);
    SetScalerPixelFormat(565);
  }
  int depth = g_FrontEnd.DisplayDepth;
  bool sixteen = g_Settings.RenderSixteenBit != 0;
  // Conversion is needed whenever the picture's depth differs from the display's. The renderer
  // draws in 8 or 16 bits, so a 24- or 32-bit display always needs it.
  if ((depth == 8 && sixteen) || (depth == 16 && !sixteen) || depth == 24 || depth == 32)
    g_FrontEnd.NeedsDepthConversion = 1;
  if (sixteen && (depth == 24 || depth == 32))
  {
    // Moves a 5-bit channel to the top of an 8-bit field: red at shift 16 becomes 19, so 31 lands
    // as 248. All three move alike, so comparing the red and blue shifts still tells the byte
    // order.
    g_FrontEnd.ChannelShiftRed += 3;
    g_FrontEnd.ChannelShiftGreen += 3;
    g_FrontEnd.ChannelShiftBlue += 3;
  }

  // The 6x6x6 colour cube in entries 0-215: levels 0, 48, 96, 144, 192, 248.
  for (int r = 0; r < 6; r++)
    for (int g = 0; g < 6; g++)
      for (int b = 0; b < 6; b++)
      {
        // Red counts most in the index: r 5, g 2, b 1 is entry 180 + 12 + 1 = 193. The
        // nearest-colour table below uses the same formula.
        uint8_t* e = CubePalette[36 * r + 6 * g + b];
        e[0] = static_cast<uint8_t>((r * 31 / 5) * 8);
        e[1] = static_cast<uint8_t>((g * 31 / 5) * 8);
        e[2] = static_cast<uint8_t>((b * 31 / 5) * 8);
      }

  // Every colour of the current format to its nearest cube entry.
  uint32_t maxima[3] = {g_PixelMasks.redMax, g_PixelMasks.greenMax, g_PixelMasks.blueMax};
  std::vector<int32_t> distance(65536, 0);
  // Scales a channel to the steps 0-5, rounding up when the remainder is over 8. With a maximum of
  // 31, 16 gives 80 / 31 = 2, remainder 18, so step 3; 20 gives 3, remainder 7, and stays at 3.
  auto level = [](uint32_t v, uint32_t m, int* error)
  {
    uint32_t q = v * 5 / m;
    if ((v * 5) % m > 8 && q < 5)
      q++;
    *error = std::abs(static_cast<int>(5 * q) - static_cast<int>(v));
    return q;
  };
  int32_t worst = 0;
  for (uint32_t r = 0; r <= maxima[0]; r++)
    for (uint32_t g = 0; g <= maxima[1]; g++)
      for (uint32_t b = 0; b <= maxima[2]; b++)
      {
        int er, eg, eb;
        uint32_t qr = level(r, maxima[0], &er), qg = level(g, maxima[1], &eg), qb = level(b, maxima[2], &eb);
        uint32_t p = packPixelFull(r, g, b) & 0xFFFF;
        NearestColourIndex[p] = static_cast<uint8_t>(36 * qr + 6 * qg + qb);
        distance[p] = er + eg + eb;
        if (distance[p] > worst)
          worst = distance[p];
      }
  // Entries 216-255 go to the worst-served colours.
  int next = 216;
  // Each pass serves the colours whose distance equals the current worst and meanwhile finds the
  // next lower distance for the following pass. It ends when the 40 spare entries are used or no
  // colour has an error left; colours not reached keep their cube entry.
  while (worst > 0 && next < 256)
  {
    int32_t running = 0;
    for (int r = static_cast<int>(maxima[0]); r >= 0; r--)
      for (int g = static_cast<int>(maxima[1]); g >= 0; g--)
        for (int b = static_cast<int>(maxima[2]); b >= 0; b--)
        {
          uint32_t p =
              packPixelFull(static_cast<uint32_t>(r), static_cast<uint32_t>(g), static_cast<uint32_t>(b)) &
              0xFFFF;
          if (distance[p] == worst)
          {
            // The entries can run out in the middle of a pass, and without this test the writes
            // would go past entry 255.
            if (next < 256)
            {
              CubePalette[next][0] = static_cast<uint8_t>(r * 8);
              CubePalette[next][1] = static_cast<uint8_t>(g * 8);
              CubePalette[next][2] = static_cast<uint8_t>(b * 8);
              NearestColourIndex[p] = static_cast<uint8_t>(next++);
            }
            // A served colour drops out of later passes, so the worst distance falls with each
            // pass and the loop ends.
            distance[p] = 0;
          }
          else if (distance[p] > running)
            running = distance[p];
        }
    worst = running;
  }
}

void UploadDisplayPalette()
{
  // Only an 8-bit display has a hardware palette to load.
  if (g_FrontEnd.DisplayDepth != 8 || !g_DirectX.Palette)
    return;
  // Turns a 5-bit channel into 8 bits and applies the brightness in one step: at brightness 15 the
  // factor is 2100, and 31 * 2100 / 256 is 254, which still fits a byte.
  uint32_t m = g_Ppu.Brightness * 140u;
  for (int i = 0; i < 256; i++)
  {
    PALETTEENTRY& e = g_palette_entries[i];
    if (g_Settings.RenderSixteenBit)
    {
      // A 16-bit picture reaches an 8-bit display through NearestColourIndex, so the hardware
      // palette has to hold the same cube entries that table points to.
      e.peRed = CubePalette[i][0];
      e.peGreen = CubePalette[i][1];
      e.peBlue = CubePalette[i][2];
    }
    else
    {
      uint16_t c = g_Ppu.Palette[i];
      e.peRed = static_cast<uint8_t>(((c & 31) * m) / 256);
      e.peGreen = static_cast<uint8_t>((((c >> 5) & 31) * m) / 256);
      e.peBlue = static_cast<uint8_t>((((c >> 10) & 31) * m) / 256);
    }
  }
  DirectDrawSurface* primary = Primary();
  if (!primary)
    return;
  DirectDrawPalette* attached = nullptr;
  primary->GetPalette(&attached);
  if (attached != g_DirectX.Palette)
    primary->SetPalette(g_DirectX.Palette);
  g_DirectX.Palette->SetEntries(0, 0, 256, g_palette_entries);
}

bool SelectRenderTarget()
{
  g_Gfx.subScreen = SubScreenBuffer();
  g_Gfx.mainDepth = DepthBuffer();
  g_Gfx.subDepth = SubDepthBuffer();
  int kind = g_FrontEnd.DisplayFilterKind;
  SurfaceView view{};
  bool sixteen = g_Settings.RenderSixteenBit != 0;
  // The renderer may draw in the offscreen surface only when no conversion is needed and the
  // filter kind is 0 or 1. If the surface cannot be locked, the memory buffer below is used
  // instead.
  if ((kind == 0 || kind == 1) && !g_FrontEnd.NeedsDepthConversion && Offscreen() &&
      LockRenderSurface(Offscreen(), &view))
  {
    g_Gfx.mainScreen = view.Pixels;
    g_Gfx.linePitch = g_Gfx.rowPitch = g_Gfx.rowPitchCopy = static_cast<uint32_t>(view.Pitch);
    Offscreen()->Unlock(nullptr);
    g_Presentation.DirectRendering = 1;
    // The depth buffers hold one entry per pixel, so with two bytes per pixel their pitch is half
    // the surface's.
    g_Gfx.depthPitch = sixteen ? static_cast<uint32_t>(view.Pitch) / 2 : static_cast<uint32_t>(view.Pitch);
  }
  else
  {
    g_Presentation.DirectRendering = 0;
    g_Gfx.mainScreen = MainScreenBuffer();
    if (sixteen)
    {
      // 512 pixels of two bytes make 1024 bytes a line; the 8-bit case below needs 512.
      g_Gfx.linePitch = g_Gfx.rowPitch = g_Gfx.rowPitchCopy = 1024;
      g_Gfx.depthPitch = 512;
    }
    else
    {
      g_Gfx.linePitch = g_Gfx.rowPitch = g_Gfx.rowPitchCopy = 512;
      g_Gfx.depthPitch = 512;
      // In 8-bit rendering the sub screen follows the main screen in the same buffer, after 478
      // lines of 512 bytes.
      g_Gfx.subScreen = MainScreenBuffer() + 512 * 478;
    }
  }
  // Half the byte distance between the screens, so it counts 16-bit units. Both pointers must have
  // their final values by now.
  g_Gfx.subScreenOffset = (g_Gfx.subScreen - g_Gfx.mainScreen) >> 1;
  g_Gfx.linePixels = sixteen ? g_Gfx.rowPitch / 2 : g_Gfx.rowPitch;
  g_Gfx.twoRowPixels = 2 * g_Gfx.linePixels;
  return true;
}

// Returns true when the picture was shown or deliberately not shown, and false when a surface
// could not be locked or the blit failed.
bool PresentFrame(int width, int height, bool)
{
  if (!g_FrontEnd.MainWindow)
    return true;
  int kind = g_FrontEnd.DisplayFilterKind;
  if (g_Options.DisplayScreenBufferAll && kind != 0)
  {
    width = 512;
    height = 478;
  }
  // These flags have to be set before any converter runs: they decide which axes are still doubled
  // and whether the old border is cleared.
  g_Presentation.OverscanFrame = (height == 239 || height == 478) ? 1 : 0;
  g_Presentation.InterlacedFrame = height > 240 ? 1 : 0;
  g_Presentation.HiResFrame = width == 512 ? 1 : 0;
  SurfaceView source{g_Gfx.mainScreen ? g_Gfx.mainScreen : MainScreenBuffer(),
                     static_cast<int32_t>(g_Gfx.rowPitch), static_cast<uint32_t>(width),
                     static_cast<uint32_t>(height)};

  // Writing through a lock ignores a clipper and cannot stretch, so either of these calls for the
  // blit.
  if ((kind == 0 || kind == 2 || kind == 3) && g_FrontEnd.DirectScreenRendering && !g_DirectX.Clipper &&
      !g_FrontEnd.stretch)
  {
    int result = PresentStraightToScreen(source, width, height);
    // A picture that would reach outside the screen surface goes the blit way.
    if (result >= 0)
      return result != 0;
  }

  // Path B: through a surface and (usually) a blit.
  bool blit = true;
  SurfaceView view{};
  DirectDrawSurface* locked = nullptr;
  // The part of the offscreen surface that holds the picture; each branch below sets it to match
  // where it drew, and the blit reads it.
  RECT area{0, 0, width, height};
  bool disable_scale = g_DirectX.DisableHardwareScale != 0;
  bool hires_or_interlaced = g_Presentation.HiResFrame || g_Presentation.InterlacedFrame;
  // The renderer has already drawn in the offscreen surface, so there is nothing to convert.
  if (g_Presentation.DirectRendering)
  {
    area = {0, 0, width, height};
  }
  else
  {
    if (!g_DirectX.Windowed && !g_FrontEnd.stretch && kind == 0)
    {
      // Full screen without filter or stretching, the picture can go into the surface to be shown
      // and the blit is saved. If that lock fails, the offscreen surface takes over.
      locked = BackBuffer() ? BackBuffer() : Primary();
      if (locked && LockDisplaySurface(locked, &view))
        blit = false;
      else
        locked = nullptr;
    }
    if (!locked)
    {
      locked = Offscreen();
      if (!locked || !LockDisplaySurface(locked, &view))
        return false;
    }
    RECT whole{0, 0, width, height};
    // Stands in for a filter on a high-resolution or interlaced picture. Without hardware scaling
    // it doubles the short axes itself; otherwise it converts at the original size and leaves the
    // stretching to the blit. The second branch is reached only when the depths differ, as
    // ConvertRectByDepth draws nothing when they match.
    auto doubled_fallback = [&]()
    {
      g_Presentation.FilterRestartPending = 1;
      if (disable_scale)
      {
        g_Presentation.EntryPoints.SelectRectangle();
        int w = DoubledWidth(width), h = DoubledHeight(height);
        POINT at = CentredIn(view, w, h);
        if (Fits(view, at, w, h))
          g_CurrentRectConverter(source, view, whole, at);
        area = {at.x, at.y, at.x + w, at.y + h};
      }
      else
      {
        POINT at = CentredIn(view, width, height);
        if (Fits(view, at, width, height))
          g_Presentation.EntryPoints.ConvertByDepth(source, view, whole, at);
        area = {at.x, at.y, at.x + width, at.y + height};
      }
    };
    auto full_frame = [&](const SurfaceView& into)
    {
      g_Presentation.EntryPoints.SelectFullFrame();
      // The renderer reports here which part of the target it filled.
      RECT used{};
      g_CurrentFullFrame(source.Pixels, source.Pitch, width, height, into.Pixels, into.Pitch,
                         static_cast<int>(into.Width), static_cast<int>(into.Height), &used);
      return used;
    };
    if (g_FrontEnd.NeedsDepthConversion)
    {
      if (kind == 0 || kind == 1)
      {
        POINT at = CentredIn(view, width, height);
        if (Fits(view, at, width, height))
          g_Presentation.EntryPoints.ConvertByDepth(source, view, whole, at);
        area = {at.x, at.y, at.x + width, at.y + height};
      }
      else if (kind == 2 || kind == 3)
      {
        if (!hires_or_interlaced)
        {
          // The rectangle converter changes the depth and doubles in one step, so 256x224 fills
          // 512x448.
          g_Presentation.EntryPoints.SelectRectangle();
          POINT at = CentredIn(view, 2 * width, 2 * height);
          if (Fits(view, at, 2 * width, 2 * height))
            g_CurrentRectConverter(source, view, whole, at);
          area = {at.x, at.y, at.x + 2 * width, at.y + 2 * height};
        }
        else
          doubled_fallback();
      }
      else if (!hires_or_interlaced || ((kind == 9 || kind == 10) && !disable_scale))
      {
        // These filters draw into the memory buffer first, and the result is then converted to the
        // display's depth.
        RECT used = full_frame(g_Presentation.FilterBuffer);
        int w = used.right - used.left, h = used.bottom - used.top;
        POINT at = CentredIn(view, w, h);
        if (Fits(view, at, w, h))
          g_Presentation.EntryPoints.ConvertByDepth(g_Presentation.FilterBuffer, view, used, at);
        area = {at.x, at.y, at.x + w, at.y + h};
      }
      else
        doubled_fallback();
    }
    else if (kind >= 2 && kind <= 10 && hires_or_interlaced && disable_scale)
      doubled_fallback();
    else
      area = full_frame(view);
    // The blit and the flip below need the surface unlocked.
    locked->Unlock(nullptr);
  }

  ClearAfterOverscan();
  if (SkipThisPicture())
    return true;
  int aw = area.right - area.left, ah = area.bottom - area.top;
  if (blit)
  {
    RECT dest;
    if (g_FrontEnd.stretch)
    {
      RECT client{};
      GetClientRect(g_FrontEnd.MainWindow, &client);
      POINT origin{0, 0};
      ClientToScreen(g_FrontEnd.MainWindow, &origin);
      dest = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    }
    else
    {
      // The blit supplies only the doubling still missing: a 512x448 filter result keeps its size,
      // while an unscaled 512x224 picture becomes 512x448.
      int w = Doubles(kind) ? DoubledWidth(aw) : aw;
      int h = Doubles(kind) ? DoubledHeight(ah) : ah;
      dest = CentredInClient(w, h);
    }
    g_Presentation.Destination = dest;
    // With flipping, the flip itself sets the moment the picture appears, so no wait is needed.
    if (g_DirectX.wait_for_vsync && !g_DirectX.Flipping && g_DirectX.DirectDrawObject)
      g_DirectX.DirectDrawObject->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    DirectDrawSurface* target = BackBuffer() ? BackBuffer() : Primary();
    if (!target || !Offscreen() || target->Blt(&dest, Offscreen(), &area, DDBLT_WAIT, nullptr) != DD_OK)
      return false;
  }
  else
    g_Presentation.Destination = area;
  if (!g_DirectX.Windowed && g_DirectX.Flipping && Primary())
    Primary()->Flip(nullptr, DDFLIP_WAIT);
  return true;
}
