#include "common/frame.h"

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/chips/chips.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/render/gfx.h"
#include "common/reset.h"
#include "common/settings.h"
#include "common/states/cheats.h"
#include "extras/extras.h"

namespace
{

// A reset waiting for the frame boundary, and what follows it.
bool g_reset_requested = false;
void (*g_after_reset)() = nullptr;

// The percentage of full speed, worked out whenever the host clock's second
// changes.
void RunSpeedMeter()
{
  int hours = 0, minutes = 0, seconds = 0;
  GetLocalClock(&hours, &minutes, &seconds);
  SpeedMeter.framesThisSecond++;
  if (static_cast<uint8_t>(seconds) != SpeedMeter.lastSecond)
  {
    const uint32_t fps = g_Memory.FramesPerSecond;
    SpeedMeter.percent =
        fps ? static_cast<uint16_t>(static_cast<double>(SpeedMeter.framesThisSecond) / fps * 100.0) : 0;
    SpeedMeter.framesThisSecond = 0;
  }
  SpeedMeter.lastSecond = static_cast<uint8_t>(seconds);
}

// Save RAM is written AutoSaveDelay seconds of frames after the first change
// since the last write; a delay of 0 never writes.
void RunAutoSave()
{
  // Save RAM written as plain memory passes no handler that marks it.
  if (!g_Cpu.SaveRamModified && g_Settings.AutoSaveDelay && g_Memory.SaveRamChangedSinceLastLook())
    g_Cpu.SaveRamModified = 1;
  if (!g_Cpu.SaveRamModified)
    return;
  if (g_Cpu.AutoSaveCountdown == 0)
  {
    g_Cpu.AutoSaveCountdown = g_Settings.AutoSaveDelay * g_Memory.FramesPerSecond;
    if (g_Cpu.AutoSaveCountdown == 0)
      g_Cpu.SaveRamModified = 0;
  }
  else if (--g_Cpu.AutoSaveCountdown == 0)
  {
    SaveSramFile();
    g_Cpu.SaveRamModified = 0;
  }
}

} // namespace

void RunFrameEnd()
{
  ApplyAllCheats();
  RunChipFrameSteps();
  if (TitleCddaFlag)
    CddaAutoPlayFrame();
  GameCodeFrame();
  RunSpeedMeter();
  RunAutoSave();
}

void RequestResetAtFrameBoundary(void (*then)())
{
  g_reset_requested = true;
  g_after_reset = then;
}

void RunFrameBoundaryReset()
{
  if (!g_reset_requested)
    return;
  g_reset_requested = false;
  void (*then)() = g_after_reset;
  g_after_reset = nullptr;
  ResetMachine();
  if (then)
    then();
}
