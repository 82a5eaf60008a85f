#pragma once

#include <cstdint>

#include "platform/types.h"

// The multimedia timer and the millisecond clock.
//
// Real clock: timeGetTime is steady_clock in milliseconds, wrapping at 2^32,
// and every periodic timer runs its callback on a thread of its own, on
// absolute deadlines (after a stall longer than one period the next deadline
// is now + period: no burst, the callback catches up itself).
//
// Virtual clock (tests and benchmarks): time moves only through AdvanceTime,
// which runs the due timer callbacks synchronously on the calling thread, one
// millisecond at a time, and then the clock listeners (the headless sound
// device).  Sleep and the semaphore waits advance it too.
namespace plat
{

using TimerCallback = void (*)(UINT id, UINT message, uintptr_t user, uintptr_t reserved1,
                               uintptr_t reserved2);

constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIMERR_NOERROR = 0;
constexpr UINT TIMERR_NOCANDO = 97;

struct TIMECAPS
{
  UINT wPeriodMin;
  UINT wPeriodMax;
};

DWORD timeGetTime();
DWORD GetTickCount();
UINT timeGetDevCaps(TIMECAPS* caps, UINT size);
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
// Returns the timer id (never 0 on success); the first tick may run before
// the call returns.
UINT timeSetEvent(UINT delay, UINT resolution, TimerCallback callback, uintptr_t user, UINT flags);
// After the call no callback of that timer runs, and one that was running
// has finished.  Never called from the timer's own thread.
UINT timeKillEvent(UINT id);
void Sleep(DWORD ms);

// The virtual clock.  Switching it on kills no running timer: call it before
// any timer exists.
void UseVirtualClock(bool on, uint32_t start_ms = 0);
bool VirtualClockActive();
void AdvanceTime(uint32_t ms);
// Runs once per virtual millisecond after the timers.  One listener at most.
void SetClockListener(void (*listener)(uint32_t now));
// Makes a virtual-clock timer fail to start (fault injection).
void FailNextTimerStart();

} // namespace plat
