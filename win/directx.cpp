/*
 * Creates, switches and releases the DirectDraw and DirectSound objects that g_DirectX holds for
 * the whole program. ConstructDirectXContext comes first, since it zeroes the record without
 * releasing anything; InitDirectX then makes the root objects and SetDisplayMode builds the
 * surfaces on them. SetDisplayMode and CreateDirectSoundBuffers can be called again, because each
 * drops what it made before. Surfaces come in pairs of an older and a newer interface, and after a
 * successful SetDisplayMode at most one of each pair is held. ReleaseDirectX takes everything
 * down, children before the objects that made them.
 */
#include "win/directx.h"

#include <cstring>

#include "platform/timer.h"
#include "platform/window.h"
#include "win/soundstream.h"

using namespace plat;

DirectXContext g_DirectX;

namespace
{

constexpr DWORD COOPERATIVE_WINDOWED = 0x0A;   // normal, allow reboot
constexpr DWORD COOPERATIVE_FULLSCREEN = 0x53; // full screen, exclusive, allow reboot, mode X

// Takes the pointer by reference so that the field itself becomes null; releasing the same field
// twice is then harmless.
template <typename T> void ReleaseField(T*& object)
{
  if (object)
    object->Release();
  object = nullptr;
}

void ReleaseSurfaces()
{
  ReleaseField(g_DirectX.PrimarySurface);
  ReleaseField(g_DirectX.OffscreenSurface);
  ReleaseField(g_DirectX.PrimarySurface2);
  // Only the newer offscreen interface is ever page-locked, in SetDisplayMode, so only it needs
  // the matching unlock before its release.
  if (g_DirectX.OffscreenSurface2)
    g_DirectX.OffscreenSurface2->PageUnlock(0);
  ReleaseField(g_DirectX.OffscreenSurface2);
  // The back buffer belongs to the primary and went with it.
  g_DirectX.BackSurface = g_DirectX.BackSurface2 = nullptr;
}

// Records the result and hands it back, so a call can be stored and tested in one expression.
// Successes overwrite earlier failures.
HRESULT Store(HRESULT result)
{
  g_DirectX.LastResult = result;
  return result;
}

} // namespace

DirectDrawSurface* Primary()
{
  // Null when neither interface is held, as before the first SetDisplayMode.
  return g_DirectX.PrimarySurface2 ? g_DirectX.PrimarySurface2 : g_DirectX.PrimarySurface;
}

DirectDrawSurface* BackBuffer()
{
  return g_DirectX.BackSurface2 ? g_DirectX.BackSurface2 : g_DirectX.BackSurface;
}

DirectDrawSurface* Offscreen()
{
  return g_DirectX.OffscreenSurface2 ? g_DirectX.OffscreenSurface2 : g_DirectX.OffscreenSurface;
}

void ConstructDirectXContext()
{
  std::memset(&g_DirectX, 0, sizeof(g_DirectX));
  // No real mode has a width or height of -1, so the first SetDisplayMode sees a change of mode.
  g_DirectX.Width = -1;
  g_DirectX.Height = -1;
  g_DirectX.Depth = 255;
  g_DirectX.Windowed = 1;
  g_DirectX.ClipperNeeded = 1;
}

// DirectDraw and its clipper are required, and a failure there releases what was already made,
// newest first. Sound is optional: without it the function still returns true, with SoundAvailable
// 0 and the sound error left in LastResult.
bool InitDirectX(HWND window, uint32_t windowed_style, uint32_t fullscreen_style)
{
  g_DirectX.Window = window;
  g_DirectX.WindowedStyle = windowed_style;
  g_DirectX.FullscreenStyle = fullscreen_style;
  if (Store(DirectDrawCreate(nullptr, &g_DirectX.DirectDrawObject, nullptr)) != DD_OK)
    return false;
  if (Store(g_DirectX.DirectDrawObject->CreateClipper(0, &g_DirectX.Clipper, nullptr)) != DD_OK)
  {
    ReleaseField(g_DirectX.DirectDrawObject);
    return false;
  }
  if (Store(g_DirectX.Clipper->SetHWnd(0, window)) != DD_OK)
  {
    ReleaseField(g_DirectX.Clipper);
    ReleaseField(g_DirectX.DirectDrawObject);
    return false;
  }
  if (Store(DirectSoundCreate(nullptr, &g_DirectX.DirectSoundObject, nullptr)) != DS_OK)
    g_DirectX.SoundAvailable = 0;
  else if (Store(g_DirectX.DirectSoundObject->SetCooperativeLevel(window, DSSCL_EXCLUSIVE)) != DS_OK)
  {
    ReleaseField(g_DirectX.DirectSoundObject);
    g_DirectX.SoundAvailable = 0;
  }
  else
    g_DirectX.SoundAvailable = 1;
  return true;
}

// The mode fields of the context are written only at the very end. After a failed call they still
// describe the last mode that succeeded, although its surfaces are already released.
bool SetDisplayMode(int width, int height, int depth, bool windowed, bool double_buffer)
{
  DirectDraw* dd = g_DirectX.DirectDrawObject;
  if (!dd)
    return false;
  if (depth == 0)
    depth = g_DirectX.Depth;
  // The surfaces and the palette belong to the old mode, so they go before the cooperative level
  // or the resolution changes.
  ReleaseSurfaces();
  ReleaseField(g_DirectX.Palette);
  dd->FlipToGDISurface();

  if (windowed)
  {
    // Only a change from full screen needs the desktop mode and the window style put back; a
    // repeated windowed call leaves both alone.
    if (!g_DirectX.Windowed)
    {
      dd->RestoreDisplayMode();
      SetWindowLongA(g_DirectX.Window, GWL_STYLE, static_cast<intptr_t>(g_DirectX.WindowedStyle));
    }
    // A window has to live with the desktop's depth, so the caller's `depth` is replaced by it. A
    // failed query or a format that is not plain RGB, such as a palette mode, counts as 8 bits.
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_PIXELFORMAT;
    if (Store(dd->GetDisplayMode(&desc)) == DD_OK && (desc.ddpfPixelFormat.dwFlags & DDPF_RGB))
      depth = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
    else
      depth = 8;
    if (Store(dd->SetCooperativeLevel(g_DirectX.Window, COOPERATIVE_WINDOWED)) != DD_OK)
      return false;
    // Page flipping needs exclusive full-screen access, so a window never gets a flip chain.
    double_buffer = false;
  }
  else
  {
    SetWindowLongA(g_DirectX.Window, GWL_STYLE, static_cast<intptr_t>(g_DirectX.FullscreenStyle));
    SetWindowPos(g_DirectX.Window, nullptr, 0, 0, 0, 0, 0x23);
    // Skips the cooperative level and the mode switch when this exact full-screen mode is already
    // in effect; the surfaces are still rebuilt below.
    if (g_DirectX.Windowed || g_DirectX.Width != width || g_DirectX.Height != height ||
        g_DirectX.Depth != depth)
    {
      if (Store(dd->SetCooperativeLevel(g_DirectX.Window, COOPERATIVE_FULLSCREEN)) != DD_OK)
        return false;
      if (Store(dd->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height),
                                   static_cast<DWORD>(depth))) != DD_OK)
        return false;
    }
  }

  DDSURFACEDESC primary{};
  primary.dwSize = 108;
  // A flip chain that can't be created is not an error: double_buffer is cleared and the plain
  // primary surface below is used instead.
  if (!windowed && double_buffer)
  {
    primary.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    primary.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    primary.dwBackBufferCount = 1;
    if (Store(dd->CreateSurface(&primary, &g_DirectX.PrimarySurface, nullptr)) != DD_OK)
      double_buffer = false;
  }
  if (!g_DirectX.PrimarySurface)
  {
    primary = {};
    primary.dwSize = 108;
    primary.dwFlags = DDSD_CAPS;
    primary.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (Store(dd->CreateSurface(&primary, &g_DirectX.PrimarySurface, nullptr)) != DD_OK)
      return false;
  }
  // The format and the clipper are handled through the older interface, so this has to come before
  // the query below, which may release PrimarySurface.
  g_DirectX.PrimarySurface->GetPixelFormat(&g_DirectX.SurfacePixelFormat);
  if (windowed)
  {
    if (g_DirectX.Clipper)
      g_DirectX.PrimarySurface->SetClipper(g_DirectX.Clipper);
  }
  else if (g_DirectX.Clipper)
  {
    // Full screen has no overlapping windows to respect. UpdateWindowClipper creates a new clipper
    // if a later windowed mode needs one.
    g_DirectX.PrimarySurface->SetClipper(nullptr);
    ReleaseField(g_DirectX.Clipper);
  }
  DirectDrawSurface* second = nullptr;
  // The query returns a reference of its own, so the surface stays alive when the older interface
  // is released.
  if (g_DirectX.PrimarySurface->QueryInterface2(&second) == DD_OK)
  {
    g_DirectX.PrimarySurface2 = second;
    ReleaseField(g_DirectX.PrimarySurface);
  }
  if (!windowed && double_buffer)
  {
    DWORD caps = DDSCAPS_BACKBUFFER | (g_DirectX.BackBufferVRAM ? DDSCAPS_VIDEOMEMORY : 0);
    // The attached surface has the same interface version as the primary it is asked from, so it
    // must be stored in the matching field of the pair.
    DirectDrawSurface** back = g_DirectX.PrimarySurface2 ? &g_DirectX.BackSurface2 : &g_DirectX.BackSurface;
    if (Store(Primary()->GetAttachedSurface(caps, back)) != DD_OK)
      return false;
    // The chain owns the back buffer; the context holds it without a reference.
    (*back)->Release();
    // Starts the back buffer with the picture the primary shows, so the first flip doesn't bring
    // up leftover memory.
    RECT whole{0, 0, width, height};
    (*back)->BltFast(0, 0, Primary(), &whole, DDBLTFAST_WAIT);
  }
  else
    g_DirectX.BackSurface = g_DirectX.BackSurface2 = nullptr;

  DDSURFACEDESC off{};
  off.dwSize = 108;
  off.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  off.dwWidth = 512;
  off.dwHeight = 478;
  off.dwCaps =
      DDSCAPS_OFFSCREENPLAIN | (g_DirectX.OffScreenVRAM ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  if (Store(dd->CreateSurface(&off, &g_DirectX.OffscreenSurface, nullptr)) != DD_OK)
    return false;
  // The newer offscreen interface is used only along with a newer primary. If the query fails, the
  // older one stays and is not page-locked.
  if (g_DirectX.PrimarySurface2)
  {
    DirectDrawSurface* off2 = nullptr;
    if (g_DirectX.OffscreenSurface->QueryInterface2(&off2) == DD_OK)
    {
      g_DirectX.OffscreenSurface2 = off2;
      off2->PageLock(0);
      ReleaseField(g_DirectX.OffscreenSurface);
    }
  }
  // A new surface holds undefined memory until something is drawn to it.
  ClearOffscreenSurface();

  if (depth == 8)
  {
    PALETTEENTRY entries[256];
    // PC_NOCOLLAPSE keeps each entry in a slot of its own; 256 equal blacks could otherwise be
    // mapped onto one existing colour.
    for (PALETTEENTRY& e : entries)
      e = {0, 0, 0, PC_NOCOLLAPSE};
    if (Store(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &g_DirectX.Palette, nullptr)) !=
        DD_OK)
    {
      g_DirectX.Palette = nullptr;
      return false;
    }
  }

  // Reads back the mode really in effect. For a window this is the desktop: a 512 by 448 picture
  // on a 1024 by 768 desktop stores 1024 and 768.
  DDSURFACEDESC mode{};
  mode.dwSize = 108;
  mode.dwFlags = DDSD_WIDTH | DDSD_HEIGHT;
  dd->GetDisplayMode(&mode);
  // The half-second wait happens only when the mode, size or depth changed, not when the surfaces
  // are merely rebuilt.
  if (g_DirectX.Windowed != (windowed ? 1 : 0) || g_DirectX.Width != static_cast<int32_t>(mode.dwWidth) ||
      g_DirectX.Height != static_cast<int32_t>(mode.dwHeight) || g_DirectX.Depth != depth)
    Sleep(500);
  g_DirectX.Windowed = windowed ? 1 : 0;
  g_DirectX.Depth = static_cast<uint8_t>(depth);
  g_DirectX.Width = static_cast<int32_t>(mode.dwWidth);
  g_DirectX.Height = static_cast<int32_t>(mode.dwHeight);
  // Uses the local flag, which is already cleared if the flip chain failed, so Flipping tells what
  // was really built.
  g_DirectX.Flipping = double_buffer ? 1 : 0;
  return true;
}

void ReleaseDirectX()
{
  if (g_DirectX.DirectDrawObject)
  {
    // Restoring the desktop mode goes through the DirectDraw object, so it has to happen before
    // that object is released.
    if (!g_DirectX.Windowed)
      g_DirectX.DirectDrawObject->RestoreDisplayMode();
    ReleaseSurfaces();
    ReleaseField(g_DirectX.Clipper);
    ReleaseField(g_DirectX.Palette);
    ReleaseField(g_DirectX.DirectDrawObject);
  }
  if (g_DirectX.DirectSoundObject)
  {
    // The frame timer is stopped by now: nothing else touches the buffers.
    if (g_DirectX.StreamBuffer)
      g_DirectX.StreamBuffer->Stop();
    ReleaseField(g_DirectX.StreamBuffer);
    if (g_DirectX.PrimarySoundBuffer)
      g_DirectX.PrimarySoundBuffer->Stop();
    ReleaseField(g_DirectX.PrimarySoundBuffer);
    ReleaseField(g_DirectX.DirectSoundObject);
    g_DirectX.SoundAvailable = 0;
  }
  ReleaseDirectInput();
}

// Fills the surface with zero bytes through a lock. Returns DD_OK, the first error it can't
// recover from, or DDERR_GENERIC for a null surface.
HRESULT ClearDirectDrawSurface(DirectDrawSurface* surface)
{
  if (!surface)
    return DDERR_GENERIC;
  int losses = 0;
  for (;;)
  {
    DDSURFACEDESC desc{};
    desc.dwSize = 108;
    HRESULT result = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (result == DD_OK)
    {
      // The pitch is the distance between lines in bytes and can exceed the visible width, so the
      // padding is cleared as well.
      std::memset(desc.lpSurface, 0, static_cast<size_t>(desc.lPitch) * desc.dwHeight);
      surface->Unlock(nullptr);
      return DD_OK;
    }
    if (result == DDERR_SURFACELOST)
    {
      // The first five losses are each answered with a restore and another try; the sixth gives
      // up. A surface that is still drawing is retried without being counted.
      if (++losses == 6)
        return result;
      HRESULT restored = surface->Restore();
      if (restored != DD_OK)
        return restored;
      continue;
    }
    if (result == DDERR_WASSTILLDRAWING)
      continue;
    return result;
  }
}

void ClearOffscreenSurface()
{
  if (DirectDrawSurface* s =
          g_DirectX.OffscreenSurface ? g_DirectX.OffscreenSurface : g_DirectX.OffscreenSurface2)
    ClearDirectDrawSurface(s);
}

void ClearFrontSurface()
{
  // In a window the primary surface is the whole desktop, and clearing it would erase other
  // programs' windows.
  if (g_DirectX.Windowed)
    return;
  if (DirectDrawSurface* s = g_DirectX.PrimarySurface ? g_DirectX.PrimarySurface : g_DirectX.PrimarySurface2)
    ClearDirectDrawSurface(s);
}

void ClearBackSurface()
{
  if (g_DirectX.Windowed)
    return;
  if (DirectDrawSurface* s = g_DirectX.BackSurface ? g_DirectX.BackSurface : g_DirectX.BackSurface2)
    ClearDirectDrawSurface(s);
}

// Replaces both buffers and succeeds only when both exist. The old ones are gone even when the
// requested rate is 0 or sound is unavailable and nothing new is made.
bool CreateDirectSoundBuffers()
{
  if (g_DirectX.StreamBuffer)
  {
    g_DirectX.StreamBuffer->Stop();
    ReleaseField(g_DirectX.StreamBuffer);
  }
  if (g_DirectX.PrimarySoundBuffer)
  {
    g_DirectX.PrimarySoundBuffer->Stop();
    ReleaseField(g_DirectX.PrimarySoundBuffer);
  }
  const DirectSoundStream& stream = g_SoundStream;
  if (stream.RequestedRate == 0 || !g_DirectX.SoundAvailable || !g_DirectX.DirectSoundObject)
    return false;
  WAVEFORMATEX& f = g_DirectX.WaveFormat;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = stream.RequestedStereo ? 2 : 1;
  f.nSamplesPerSec = stream.RequestedRate;
  f.wBitsPerSample = stream.RequestedSixteenBit ? 16 : 8;
  // Bytes per sample frame: 16-bit stereo gives 2 * 16 / 8 = 4, so 44100 Hz needs 176400 bytes per
  // second.
  f.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  f.cbSize = 0;
  // DirectSound wants a primary buffer described without size or format; the format is set on the
  // finished buffer instead.
  DSBUFFERDESC primary{20, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  if (Store(g_DirectX.DirectSoundObject->CreateSoundBuffer(&primary, &g_DirectX.PrimarySoundBuffer,
                                                           nullptr)) != DS_OK)
  {
    g_DirectX.StreamBuffer = nullptr;
    return false;
  }
  g_DirectX.PrimarySoundBuffer->SetFormat(&f);
  // Looping the primary keeps the mixer running, so it doesn't stop and restart with the stream.
  g_DirectX.PrimarySoundBuffer->Play(0, 0, DSBPLAY_LOOPING);
  // The stream buffer holds BlockCount blocks of BlockSize bytes, and global focus keeps it
  // audible while another window is active. It is created here but not started.
  DSBUFFERDESC desc{20, DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS,
                    stream.BlockSize * stream.BlockCount, 0, &f};
  if (Store(g_DirectX.DirectSoundObject->CreateSoundBuffer(&desc, &g_DirectX.StreamBuffer, nullptr)) == DS_OK)
    return true;
  g_DirectX.StreamBuffer = nullptr;
  g_DirectX.PrimarySoundBuffer->Stop();
  ReleaseField(g_DirectX.PrimarySoundBuffer);
  return false;
}

bool CreateDirectInput()
{
  // The DirectInput joystick back end arrives with its own unit; until then
  // both interface versions are reported missing and the winmm functions are
  // used.
  return false;
}

void ReleaseDirectInput()
{
  g_DirectX.DirectInputObject = nullptr;
}

// Attaches a clipper to the primary when the picture may reach outside its visible place, and
// removes it when the picture fits. Full-screen modes are left alone.
void UpdateWindowClipper(bool force, int width, int height)
{
  if (!g_DirectX.Window || !g_DirectX.Windowed)
    return;
  g_DirectX.ClipperNeeded = 0;
  RECT client{};
  GetClientRect(g_DirectX.Window, &client);
  if (client.right < width || client.bottom < height)
    g_DirectX.ClipperNeeded = 1;
  if (!g_DirectX.ClipperNeeded)
  {
    // The picture is centred in the client area: 512 by 448 in a client of 640 by 480 starts at
    // (64, 16), which is then turned into screen coordinates.
    POINT corner{(client.right - width) / 2, (client.bottom - height) / 2};
    ClientToScreen(g_DirectX.Window, &corner);
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // A corner outside the work area means the picture is partly off screen or under the taskbar.
    if (corner.y < work.top || corner.x < work.left || corner.x + width > work.right ||
        corner.y + height > work.bottom)
      g_DirectX.ClipperNeeded = 1;
  }
  if (force || g_DirectX.ClipperNeeded || g_DirectX.ClipForced || g_DirectX.ClipDuringLoad)
  {
    // The clipper may have been released by an earlier call or by a full-screen mode, so it is
    // made again on demand.
    if (g_DirectX.DirectDrawObject && !g_DirectX.Clipper)
    {
      if (g_DirectX.DirectDrawObject->CreateClipper(0, &g_DirectX.Clipper, nullptr) != DD_OK)
      {
        g_DirectX.Clipper = nullptr;
        return;
      }
      if (g_DirectX.Clipper->SetHWnd(0, g_DirectX.Window) != DD_OK)
        return;
    }
    if (g_DirectX.PrimarySurface)
      g_DirectX.PrimarySurface->SetClipper(g_DirectX.Clipper);
    else if (g_DirectX.PrimarySurface2)
      g_DirectX.PrimarySurface2->SetClipper(g_DirectX.Clipper);
  }
  else
  {
    // Detaches the clipper from whichever primary is held before the context gives up its own
    // reference.
    if (g_DirectX.PrimarySurface)
      g_DirectX.PrimarySurface->SetClipper(nullptr);
    else if (g_DirectX.PrimarySurface2)
      g_DirectX.PrimarySurface2->SetClipper(nullptr);
    ReleaseField(g_DirectX.Clipper);
  }
}
