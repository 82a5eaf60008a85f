/*
 * Exercises the platform layer's surfaces, display modes, sound buffers and joysticks with no real
 * devices behind them. The fixture starts a headless 800 x 600 desktop with one window and a
 * DirectDraw object. Tests then act through the DirectX and winmm style calls and look at the
 * outcome through headless hooks: the presented frame, the audio played, injected failures and a
 * clock moved by hand. Surfaces and buffers belong to the test that made them and are released
 * before the fixture lets go of DirectDraw and stops the headless layer.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

#include "platform/audio_stream.h"
#include "platform/headless.h"
#include "platform/joystick.h"
#include "platform/present.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "platform/window.h"

using namespace plat;

namespace
{

LRESULT Plain(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
  return DefWindowProcA(w, m, wp, lp);
}

class Devices : public ::testing::Test
{
protected:
  void SetUp() override
  {
    HeadlessConfig config;
    // With no menu bar and a plain style, the client area is the whole 100 x 80 window and its
    // corner is at screen (40, 30). The coordinates and frame sizes in the tests rely on this.
    config.menu_bar_height = 0;
    config.screen = {0, 0, 800, 600};
    StartHeadless(config);
    WNDCLASSA c{};
    c.lpfnWndProc = Plain;
    c.lpszClassName = "test";
    RegisterClassA(&c);
    window = CreateWindowExA(0, "test", "t", 0, 40, 30, 100, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    // The windowed level. Tests that need a display mode change to 0x53 themselves.
    dd->SetCooperativeLevel(window, 0x0A);
  }
  void TearDown() override
  {
    // DirectDraw goes before the headless layer that it runs on.
    dd->Release();
    StopHeadless();
  }
  // Makes a surface without naming a pixel format, so it takes the one of the desktop. The caller
  // owns the result and must release it; a failed creation is recorded but does not end the test.
  DirectDrawSurface* MakeOffscreen(int w, int h)
  {
    DDSURFACEDESC d{};
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.dwWidth = static_cast<DWORD>(w);
    d.dwHeight = static_cast<DWORD>(h);
    d.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    DirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }
  HWND window = nullptr;
  DirectDraw* dd = nullptr;
};

TEST_F(Devices, TheWindowedPrimaryIsTheScreenInXrgbAndShowsTheClientPart)
{
  DDSURFACEDESC d{};
  // No size is given: the primary takes that of the screen.
  d.dwFlags = DDSD_CAPS;
  d.dwCaps = DDSCAPS_PRIMARYSURFACE;
  DirectDrawSurface* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
  DDPIXELFORMAT f{};
  primary->GetPixelFormat(&f);
  EXPECT_EQ(f.dwRGBBitCount, 32u);
  EXPECT_EQ(f.dwRBitMask, 0x00FF0000u);
  EXPECT_EQ(primary->Width(), 800);
  // A 2x2 source stretched to 4x4 at screen (40, 30), the client's corner.
  DirectDrawSurface* source = MakeOffscreen(2, 2);
  DDSURFACEDESC locked{};
  ASSERT_EQ(source->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
  // p[2] and p[3] are the second line, which counts on a pitch of exactly two 4-byte pixels.
  uint32_t* p = static_cast<uint32_t*>(locked.lpSurface);
  p[0] = 0x111111;
  p[1] = 0x222222;
  p[2] = 0x333333;
  p[3] = 0x444444;
  source->Unlock(nullptr);
  // Right and bottom are exclusive, so this covers 4 x 4 pixels and each source pixel fills a 2 x
  // 2 block.
  RECT dest{40, 30, 44, 34};
  ASSERT_EQ(primary->Blt(&dest, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // Drawing to a windowed primary shows at once, without a flip. The frame holds just the client
  // area, so screen (40, 30) is its pixel 0.
  const HeadlessFrame& frame = HeadlessPresentedFrame();
  ASSERT_EQ(frame.width, 100);
  ASSERT_EQ(frame.height, 80);
  EXPECT_EQ(frame.xrgb[0], 0x111111u);
  EXPECT_EQ(frame.xrgb[1], 0x111111u);
  EXPECT_EQ(frame.xrgb[2], 0x222222u);
  EXPECT_EQ(frame.xrgb[3 * 100 + 3], 0x444444u);
  EXPECT_EQ(frame.xrgb[4], 0u);
  // With the clipper, nothing lands outside the client area.
  DirectDrawClipper* clipper = nullptr;
  dd->CreateClipper(0, &clipper, nullptr);
  clipper->SetHWnd(0, window);
  primary->SetClipper(clipper);
  // Twenty columns wide, ten of them left of the window. Clipping must cut these off without
  // moving the picture: were the source fitted to the visible part, column 40 would show 0x111111.
  RECT wide{30, 30, 50, 34};
  primary->Blt(&wide, source, nullptr, DDBLT_WAIT, nullptr);
  DDSURFACEDESC screen{};
  // The presented frame has no pixels outside the client area, so the whole screen is read from
  // the primary instead.
  primary->Lock(nullptr, &screen, DDLOCK_WAIT, nullptr);
  const uint32_t* row = static_cast<uint32_t*>(screen.lpSurface) + 30 * 800;
  EXPECT_EQ(row[39], 0u);
  EXPECT_EQ(row[40], 0x222222u); // column (40 - 30) * 2 / 20 of the source
  primary->Unlock(nullptr);
  // Detached first, so that the surface no longer refers to the clipper when that is released.
  primary->SetClipper(nullptr);
  clipper->Release();
  source->Release();
  primary->Release();
}

TEST_F(Devices, InjectedLossesAndBusyLocksAreReportedApart)
{
  DirectDrawSurface* s = MakeOffscreen(8, 8);
  DDSURFACEDESC d{};
  // The number is how many calls will fail. Two locks use it up, and the next one is free to meet
  // a different error.
  InjectSurfaceLost(2);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  // The busy error reaches the caller even though the lock asks to wait.
  InjectStillDrawing(1);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_WASSTILLDRAWING);
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  // Eight pixels of four bytes, the format of the 32-bit desktop.
  EXPECT_EQ(d.lPitch, 32);
  s->Unlock(nullptr);
  s->Release();
}

TEST_F(Devices, FullScreenModesAreVirtualAndConvertedAtPresent)
{
  EXPECT_EQ(dd->SetDisplayMode(320, 240, 16), DDERR_INVALIDMODE); // not in full-screen level
  dd->SetCooperativeLevel(window, 0x53);
  EXPECT_EQ(dd->SetDisplayMode(320, 240, 24), DDERR_INVALIDMODE);
  ASSERT_EQ(dd->SetDisplayMode(320, 240, 16), DD_OK);
  EXPECT_TRUE(HeadlessFullscreen());
  // The client area follows the mode, although the window was created at 100 x 80.
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  DDSURFACEDESC d{};
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 1;
  DirectDrawSurface* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
  DirectDrawSurface* back = nullptr;
  // The attached surface comes with a reference of its own, which is why back is released as well
  // as primary.
  ASSERT_EQ(primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, &back), DD_OK);
  // RGB565 to 8 bits a channel repeats the top bits below the value, so
  // that full intensity is 255 and black stays 0.
  const struct
  {
    // In 0x8410 red and blue are 16, giving 16 * 8 + 16 / 4 = 132 (0x84), and green is 32, giving
    // 32 * 4 + 32 / 16 = 130 (0x82). Green has six bits, so it repeats fewer of them.
    uint16_t pixel;
    uint32_t xrgb;
  } colours[] = {
      {0xF800, 0xFF0000}, {0x07E0, 0x00FF00}, {0x001F, 0x0000FF}, {0xFFFF, 0xFFFFFF},
      {0x0000, 0x000000}, {0x8410, 0x848284}, {0x0821, 0x080408},
  };
  DDSURFACEDESC locked{};
  back->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
  for (size_t i = 0; i < std::size(colours); i++)
    static_cast<uint16_t*>(locked.lpSurface)[i] = colours[i].pixel;
  back->Unlock(nullptr);
  // What was drawn to the back buffer becomes visible here, and the frame is read only afterwards.
  primary->Flip(nullptr, DDFLIP_WAIT);
  const HeadlessFrame& frame = HeadlessPresentedFrame();
  ASSERT_EQ(frame.width, 320);
  for (size_t i = 0; i < std::size(colours); i++)
    EXPECT_EQ(frame.xrgb[i], colours[i].xrgb) << std::hex << colours[i].pixel;
  back->Release();
  primary->Release();
  dd->RestoreDisplayMode();
  EXPECT_FALSE(HeadlessFullscreen());
}

// In full screen the layer scales the mode to the monitor itself: every
// pixel of the area shows the mode pixel under its centre (the pointer
// mapping), the bars around the largest fit are black, and the picture is
// the one the unscaled present converts.
TEST_F(Devices, TheFullScreenPictureIsScaledToTheMonitorByNearestNeighbour)
{
  dd->SetCooperativeLevel(window, 0x53);
  ASSERT_EQ(dd->SetDisplayMode(320, 240, 16), DD_OK);
  DDSURFACEDESC d{};
  d.dwFlags = DDSD_CAPS;
  d.dwCaps = DDSCAPS_PRIMARYSURFACE;
  DirectDrawSurface* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
  DDSURFACEDESC locked{};
  primary->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
  // Neighbours differ by 7 along a line and by 331 between lines, so a pixel taken from the wrong
  // place shows up as a wrong colour. Larger sums wrap at 16 bits, which does no harm to that.
  for (int y = 0; y < 240; y++)
    for (int x = 0; x < 320; x++)
      reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch)[x] =
          static_cast<uint16_t>(x * 7 + y * 331);
  primary->Unlock(nullptr);
  // A copy of the unscaled picture, used as the reference for every size below.
  std::vector<uint32_t> mode = HeadlessPresentedFrame().xrgb;
  ASSERT_EQ(mode.size(), 320u * 240u);
  // The sizes cover wide areas with bars, an exact fit and fractional scales. At 1920 x 1080 the
  // factor is 1080 / 240 = 4.5, so the picture is 1440 wide and 480 columns are left for the bars.
  for (auto [w, h] : {std::pair{1920, 1080}, {1000, 700}, {320, 240}, {641, 481}})
  {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    PresentImage image;
    ASSERT_TRUE(GetScaledPresentImage(w, h, &image));
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    // Wrong pixels are counted and checked once per size, since a check per pixel could print
    // millions of failures.
    int wrong = 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
      {
        // Half a pixel is added to sample at the centre. A point in a bar maps outside 320 x 240,
        // and black is expected there.
        POINT at = AreaToFullscreenMode(x + 0.5, y + 0.5, w, h, 320, 240);
        bool inside = at.x >= 0 && at.x < 320 && at.y >= 0 && at.y < 240;
        uint32_t expected = inside ? mode[static_cast<size_t>(at.y) * 320 + at.x] : 0;
        // The stride is in bytes, so the line is found through a byte pointer before pixels are
        // indexed.
        uint32_t shown = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(image.pixels) +
                                                           static_cast<size_t>(y) * image.stride)[x];
        // The top byte carries no colour and is masked off.
        wrong += (shown & 0xFFFFFF) != expected;
      }
    EXPECT_EQ(wrong, 0);
  }
  // The desktop host's draw paints exactly that area, in device pixels on a
  // display with two device pixels to a logical one.
  for (int scale : {1, 2})
  {
    SCOPED_TRACE(scale);
    cairo_surface_t* area = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800 * scale, 600 * scale);
    // Lets drawing use logical units: at scale 2 the surface has 1600 x 1200 pixels but is still
    // addressed as 800 x 600.
    cairo_surface_set_device_scale(area, scale, scale);
    cairo_t* cr = cairo_create(area);
    PaintPresentImage(cr, 800, 600, scale);
    cairo_destroy(cr);
    // Pending drawing must reach the memory before it is read directly.
    cairo_surface_flush(area);
    PresentImage image;
    // The reference is requested in device pixels, so a picture painted at logical size and then
    // enlarged would not match it.
    ASSERT_TRUE(GetScaledPresentImage(800 * scale, 600 * scale, &image));
    const uint8_t* painted = cairo_image_surface_get_data(area);
    int stride = cairo_image_surface_get_stride(area), wrong = 0;
    for (int y = 0; y < 600 * scale; y++)
      for (int x = 0; x < 800 * scale; x++)
      {
        uint32_t a, b;
        std::memcpy(&a, painted + static_cast<size_t>(y) * stride + 4 * x, 4);
        std::memcpy(&b,
                    reinterpret_cast<const uint8_t*>(image.pixels) + static_cast<size_t>(y) * image.stride +
                        4 * x,
                    4);
        wrong += (a & 0xFFFFFF) != (b & 0xFFFFFF);
      }
    EXPECT_EQ(wrong, 0);
    cairo_surface_destroy(area);
  }
  // In a window there is nothing to scale.
  primary->Release();
  dd->RestoreDisplayMode();
  dd->SetCooperativeLevel(window, 0x0A);
  d.dwCaps = DDSCAPS_PRIMARYSURFACE;
  ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
  PresentImage image;
  EXPECT_FALSE(GetScaledPresentImage(1920, 1080, &image));
  primary->Release();
}

// A 15-bit desktop (RGB555) in a window: the client area is converted at
// present with the same bit repetition.
TEST_F(Devices, AWindowOnA15BitDesktopShowsFullWhite)
{
  // Set before the primary is created, because the surface takes its format from the desktop.
  SetDesktopFormat(15, 0x7C00, 0x03E0, 0x001F);
  DDSURFACEDESC d{};
  d.dwFlags = DDSD_CAPS;
  d.dwCaps = DDSCAPS_PRIMARYSURFACE;
  DirectDrawSurface* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
  DDSURFACEDESC locked{};
  primary->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
  uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.lpSurface) + 30 * locked.lPitch);
  row[40] = 0x7FFF;
  // The three fields are 16, and 16 * 8 + 16 / 4 = 132, or 0x84.
  row[41] = 0x4210;
  primary->Unlock(nullptr);
  const HeadlessFrame& frame = HeadlessPresentedFrame();
  ASSERT_EQ(frame.width, 100);
  EXPECT_EQ(frame.xrgb[0], 0xFFFFFFu);
  EXPECT_EQ(frame.xrgb[1], 0x848484u);
  primary->Release();
  // Puts back the 32-bit layout that the other windowed tests count on.
  SetDesktopFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF);
}

TEST_F(Devices, TheStreamRingPlaysFromItsCursorAndCountsGaps)
{
  DirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  // Two channels of 16 bits make 4 bytes a frame, and 32000 frames make 128000 bytes a second.
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 32000, 128000, 4, 16, 0};
  // 4096 bytes are 1024 frames, so one lap of the ring lasts 32 ms.
  DSBUFFERDESC desc{20, DSBCAPS_GETCURRENTPOSITION2, 4096, 0, &f};
  DirectSoundBuffer* stream = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &stream, nullptr), DS_OK);
  // 32000 Hz: the device takes 256 frames (1024 bytes, 8 ms) per pull.
  EXPECT_EQ(HeadlessAudioFormat().chunk_frames, 256);
  void *p1, *p2;
  DWORD n1, n2;
  // 3072 + 2048 runs 1024 bytes past the end of the ring, so the second pointer starts at offset
  // 0.
  ASSERT_EQ(stream->Lock(3072, 2048, &p1, &n1, &p2, &n2, 0), DS_OK);
  EXPECT_EQ(n1, 1024u); // the region wraps
  EXPECT_EQ(n2, 1024u);
  std::memset(p1, 0x11, n1);
  std::memset(p2, 0x22, n2);
  ASSERT_EQ(stream->Unlock(p1, n1, p2, n2), DS_OK);
  // Starts as 1 so that the 0 below must come from the call: filling a buffer does not start it.
  DWORD status = 1;
  stream->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(stream->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  AdvanceTime(8);
  DWORD play, write;
  // One pull has been taken, and the write cursor runs one further pull of 1024 bytes ahead of the
  // play cursor.
  stream->GetCurrentPosition(&play, &write);
  EXPECT_EQ(play, 1024u);
  EXPECT_EQ(write, 2048u);
  EXPECT_EQ(HeadlessAudioPlayed()[0], 0x22); // offset 0 was written through the wrap
  AdvanceTime(32 - 8);
  // One lap done: bytes 1024-3071 were never written and now play again.
  AdvanceTime(16);
  AudioPlayStats stats = GetAudioPlayStats();
  // 48 ms at 128 bytes each: a full lap of 4096 and half of the next.
  EXPECT_EQ(stats.bytes_played, 6144u);
  EXPECT_EQ(stats.stale_bytes, 2048u);
  InjectBufferLost(1);
  EXPECT_EQ(stream->Lock(0, 16, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
  stream->Release();
  ds->Release();
}

TEST_F(Devices, JoysticksReadAsWinmmPositionsAndCaps)
{
  JoystickState pad;
  pad.axis_count = 3;
  // Winmm positions are unsigned, so axes are moved up by 32768: the ends become 0 and 65535, and
  // the centre 32768.
  pad.axes[0] = -32768;
  pad.axes[1] = 32767;
  pad.axes[2] = 0;
  pad.hat_count = 1;
  pad.hats[0] = 1 | 2; // up and right
  pad.button_count = 12;
  pad.buttons = 0x5;
  PlugJoystick(pad);
  JOYINFOEX info{};
  ASSERT_EQ(joyGetPosEx(0, &info), JOYERR_NOERROR);
  EXPECT_EQ(info.dwXpos, 0u);
  EXPECT_EQ(info.dwYpos, 65535u);
  EXPECT_EQ(info.dwZpos, 32768u);
  // Hundredths of a degree clockwise from up, so up and right together are 45 degrees.
  EXPECT_EQ(info.dwPOV, 4500u);
  EXPECT_EQ(info.dwButtons, 5u);
  JOYCAPSA caps{};
  ASSERT_EQ(joyGetDevCapsA(0, &caps, 404), JOYERR_NOERROR);
  // Three axes give a Z capability but none for a fourth axis.
  EXPECT_EQ(caps.wCaps, JOYCAPS_HASZ | JOYCAPS_HASPOV | JOYCAPS_POV4DIR);
  EXPECT_EQ(caps.wXmax, 65535u);
  EXPECT_NE(joyGetPosEx(1, &info), JOYERR_NOERROR);
  UnplugJoystick(0);
  EXPECT_NE(joyGetPosEx(0, &info), JOYERR_NOERROR);
  // This is the number of joysticks the interface can address, so it stays 16 with nothing plugged
  // in.
  EXPECT_EQ(joyGetNumDevs(), 16u);
}

} // namespace
