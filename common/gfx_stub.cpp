// Placeholder renderer until the picture unit lands: frames are presented
// blank and the per-frame hooks run.
#include <cstring>

#include "common/cheats.h"
#include "common/gfx.h"
#include "common/host.h"
#include "common/ppu.h"
#include "common/settings.h"
#include "common/tile.h"
#include "common/units.h"
#include "extras/extras.h"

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
  g_Gfx.infoMessage = text;
  g_Gfx.infoMessageFrames = INFO_MESSAGE_FRAMES;
}

void ResetTileRasterisers() {}
void DisplayChangeHook() {}
int SelectPixelFormat(int format)
{
  return format >= 0 && format <= 5;
}

bool AllocateTileCaches()
{
  return true;
}
void FreeTileCaches() {}
void InvalidateTileCaches() {}
