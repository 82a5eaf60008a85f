// Placeholder renderer until the picture unit lands: frames are presented
// blank and the per-frame hooks run.
#include <cstdlib>
#include <cstring>

#include "common/cheats.h"
#include "common/gfx.h"
#include "common/host.h"
#include "common/ppu.h"
#include "common/settings.h"
#include "common/tile.h"
#include "common/units.h"
#include "extras/extras.h"

// Keeps the frame cycle turning without drawing a pixel. BeginFrameRender asks the host for a
// target, the scanline calls only move line counters, and FinishFrameRender presents the frame
// before it runs the cheats and the game-code hook. The tile caches stand apart from that cycle
// and are allocated, marked stale and freed here.
GraphicsState g_Gfx;
const bool RENDERER_BUILT = false;

bool InitPictureRenderer()
{
  return true;
}
void FreePictureRenderer() {}

void BeginFrameRender()
{
  if (g_Gfx.infoMessageFrames > 0 && --g_Gfx.infoMessageFrames == 0)
    g_Gfx.infoMessage = nullptr;
  // A refused target makes FinishFrameRender skip PresentFrame; cheats and the game hook still
  // run.
  if (g_PpuInt.renderThisFrame && !SelectRenderTarget())
    g_PpuInt.renderThisFrame = false;
}

void LatchScanlineRegisters(uint8_t line)
{
  g_PpuInt.currentLine = line + 1u;
}

void FinishFrameRender()
{
  if (g_PpuInt.renderThisFrame)
    PresentFrame(256, g_Ppu.ScreenHeight, g_Settings.RenderSixteenBit);
  ApplyAllCheats();
  GameCodeFrame();
}

void RenderPendingScanlines()
{
  g_PpuInt.previousLine = g_PpuInt.currentLine;
}

void ShowInfoMessage(const char* text)
{
  // Only the pointer is kept, so the text must stay valid until BeginFrameRender's countdown drops
  // it.
  g_Gfx.infoMessage = text;
  g_Gfx.infoMessageFrames = INFO_MESSAGE_FRAMES;
}

void ResetTileRasterisers() {}
void ResetRendererState() {}
void DisplayChangeHook() {}

bool AllocateTileCaches()
{
  bool ok = true;
  for (int n = 0; n < TILE_CACHE_COUNT; n++)
  {
    // Buffers already present are kept, so calling again after a failed allocation retries just
    // the missing ones.
    if (!g_PpuInt.tileCachePixels[n])
      g_PpuInt.tileCachePixels[n] = static_cast<uint8_t*>(std::calloc(TILE_SLOTS[n], 64));
    if (!g_PpuInt.tileCacheState[n])
      g_PpuInt.tileCacheState[n] = static_cast<uint8_t*>(std::calloc(TILE_SLOTS[n], 1));
    ok = ok && g_PpuInt.tileCachePixels[n] && g_PpuInt.tileCacheState[n];
  }
  return ok;
}

void FreeTileCaches()
{
  for (int n = 0; n < TILE_CACHE_COUNT; n++)
  {
    std::free(g_PpuInt.tileCachePixels[n]);
    std::free(g_PpuInt.tileCacheState[n]);
    g_PpuInt.tileCachePixels[n] = nullptr;
    g_PpuInt.tileCacheState[n] = nullptr;
  }
}

void InvalidateTileCaches()
{
  for (int n = 0; n < TILE_CACHE_COUNT; n++)
  {
    if (g_PpuInt.tileCacheState[n])
      std::memset(g_PpuInt.tileCacheState[n], TILE_STALE, TILE_SLOTS[n]);
  }
}
