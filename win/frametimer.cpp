#include "win/frametimer.h"

#include "common/host.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "common/states/movie.h"
#include "platform/sync.h"
#include "platform/timer.h"
#include "win/frontend.h"
#include "win/soundstream.h"

using namespace plat;

FrameTimerState g_FrameTimer;

namespace
{

constexpr uint32_t AUTOMATIC_SKIP = 200;

// The count before a release, read by releasing one count and taking it
// straight back.  -1 when the release failed (the semaphore is full, or
// there is none).
LONG ReadSemaphoreCount()
{
  LONG previous = 0;
  if (!ReleaseSemaphore(g_FrontEnd.FrameSemaphore, 1, &previous))
    return -1;
  WaitForSingleObject(g_FrontEnd.FrameSemaphore, 0);
  return previous;
}

} // namespace

void ResetFrameTimer()
{
  g_FrameTimer = FrameTimerState{};
}

void FrameTimerTick(UINT id, UINT, uintptr_t, uintptr_t, uintptr_t)
{
  if (id != g_FrontEnd.FrameTimerId)
    return;
  uint32_t now = timeGetTime();
  if (static_cast<int32_t>(now - g_FrontEnd.NextFrameDeadline) >= 0)
  {
    if (g_Settings.FrameTime == 16)
    {
      if (g_FrameTimer.NtscStepIndex > 5)
        g_FrameTimer.NtscStepIndex = 0;
      g_FrontEnd.NextFrameDeadline += NTSC_FRAME_STEPS[g_FrameTimer.NtscStepIndex++];
    }
    else
      g_FrontEnd.NextFrameDeadline += g_Settings.FrameTime;
    const RunStateFlags& run = g_FrontEnd.RunState;
    if (run.Paused || run.Stopped || run.Frozen)
      WaitForSingleObject(g_FrontEnd.FrameSemaphore, 0);
    else
      ReleaseSemaphore(g_FrontEnd.FrameSemaphore, 1, nullptr);
  }
  // Sound work waits until the core's sound output is set up; every missed
  // interval after that gets its refill (the refill clock never skips).
  if (!FrameTimerSoundReady())
  {
    g_FrameTimer.SoundRefillClock = timeGetTime();
    return;
  }
  uint32_t interval = g_SoundStream.MixInterval ? g_SoundStream.MixInterval : 10;
  while (timeGetTime() - g_FrameTimer.SoundRefillClock >= interval)
  {
    g_FrameTimer.SoundRefillClock += interval;
    RefillDirectSoundBuffer();
  }
}

void PaceFrame()
{
  CountEmulatedFrame();
  HANDLE semaphore = g_FrontEnd.FrameSemaphore;
  if (MovieActive())
  {
    if (!g_Settings.Turbo)
    {
      LONG count = ReadSemaphoreCount();
      WaitForSingleObject(semaphore, count == 0 ? 100 : 0);
    }
    g_PpuInt.renderThisFrame = true;
    g_PpuInt.skippedFrames = 0;
    return;
  }
  if (!g_Settings.Turbo && g_Settings.SkipFrames == AUTOMATIC_SKIP)
  {
    LONG count = ReadSemaphoreCount();
    if (count == 0)
    {
      WaitForSingleObject(semaphore, 100);
      g_PpuInt.renderThisFrame = true;
      g_PpuInt.skippedFrames = 0;
      g_FrameTimer.OnTimeCounter = 0;
      return;
    }
    WaitForSingleObject(semaphore, 0);
    // A full semaphore counts as far behind, so the skip keeps working when
    // the emulation falls a long way back.
    bool behind = count < 0 || count > 1;
    if (g_PpuInt.skippedFrames < g_Settings.AutoMaxSkipFrames && behind)
    {
      g_PpuInt.skippedFrames++;
      g_PpuInt.renderThisFrame = false;
      g_FrameTimer.OnTimeCounter = 0;
    }
    else if (g_PpuInt.skippedFrames == 0 && g_FrameTimer.OnTimeCounter > 3)
    {
      g_PpuInt.skippedFrames = 1;
      g_PpuInt.renderThisFrame = false;
      g_FrameTimer.OnTimeCounter = 0;
    }
    else
    {
      g_PpuInt.renderThisFrame = true;
      g_PpuInt.skippedFrames = 0;
      g_FrameTimer.OnTimeCounter++;
    }
    return;
  }
  g_FrameTimer.FixedSkipCounter++;
  uint32_t limit = g_Settings.Turbo ? g_Settings.TurboSkipFrames : g_Settings.SkipFrames;
  if (g_FrameTimer.FixedSkipCounter >= limit)
  {
    g_FrameTimer.FixedSkipCounter = 0;
    g_PpuInt.skippedFrames = 0;
    g_PpuInt.renderThisFrame = true;
  }
  else
  {
    g_PpuInt.skippedFrames++;
    g_PpuInt.renderThisFrame = false;
  }
}
