/*
 * Keeps the millisecond clock and the periodic timers, in a real and a virtual mode that share one
 * table. A real timer is a heap record with its own thread, which sleeps and calls back until its
 * stop flag is set. A virtual timer is an entry in a vector that AdvanceTime checks at every step.
 * timeSetEvent picks the kind by the mode in force at that moment, and timeKillEvent searches both
 * stores, since the ids come from one counter.
 */
#include "platform/timer.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

namespace plat
{
namespace
{

// The thread works through a raw pointer to this record, so the record has to outlive it;
// timeKillEvent frees it only after the join. The flag is atomic because one thread sets it while
// another polls it.
struct RealTimer
{
  std::thread thread;
  std::atomic<bool> stop{false};
};

struct VirtualTimer
{
  UINT id;
  UINT delay;
  TimerCallback callback;
  uintptr_t user;
  uint32_t next_due;
};

struct TimerTable
{
  std::mutex mutex;
  std::map<UINT, std::unique_ptr<RealTimer>> real;
  std::vector<VirtualTimer> virtual_timers;
  UINT next_id = 1;
  bool virtual_clock = false;
  uint32_t virtual_now = 0;
  // Set while AdvanceTime runs. A callback or listener that sleeps then returns at once instead of
  // stepping the time recursively.
  bool advancing = false;
  bool fail_next = false;
  void (*listener)(uint32_t) = nullptr;
};

TimerTable& Timers()
{
  static TimerTable table;
  return table;
}

const auto CLOCK_ORIGIN = std::chrono::steady_clock::now();

uint32_t RealNow()
{
  auto elapsed = std::chrono::steady_clock::now() - CLOCK_ORIGIN;
  // Starts at an arbitrary point like the system's, far from the wrap.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()) +
         1000u;
}

void RunRealTimer(RealTimer* timer, UINT id, UINT delay, TimerCallback callback, uintptr_t user)
{
  pthread_setname_np(pthread_self(), "velmor-timer");
  auto period = std::chrono::milliseconds(delay ? delay : 1);
  auto deadline = std::chrono::steady_clock::now();
  while (!timer->stop.load(std::memory_order_acquire))
  {
    // Adding to the previous deadline keeps the callback's own run time from piling up as drift:
    // with a 10 ms period and a 3 ms callback the ticks stay 10 ms apart, not 13.
    deadline += period;
    auto now = std::chrono::steady_clock::now();
    if (deadline < now)
      deadline = now + period;
    std::this_thread::sleep_until(deadline);
    // The stop may have come during the sleep. Killing a timer can therefore take up to the rest
    // of its period, as the sleep is not interrupted.
    if (timer->stop.load(std::memory_order_acquire))
      break;
    callback(id, 0, user, 0, 0);
  }
}

} // namespace

DWORD timeGetTime()
{
  TimerTable& t = Timers();
  if (t.virtual_clock)
    return t.virtual_now;
  return RealNow();
}

DWORD GetTickCount()
{
  return timeGetTime();
}

UINT timeGetDevCaps(TIMECAPS* caps, UINT)
{
  if (!caps)
    return TIMERR_NOCANDO;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

UINT timeBeginPeriod(UINT)
{
  return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT)
{
  return TIMERR_NOERROR;
}

// The resolution and the flags are ignored, so every timer started here repeats until it is
// killed.
UINT timeSetEvent(UINT delay, UINT, TimerCallback callback, uintptr_t user, UINT)
{
  if (!callback)
    return 0;
  TimerTable& t = Timers();
  std::unique_lock lock(t.mutex);
  if (t.fail_next)
  {
    t.fail_next = false;
    return 0;
  }
  UINT id = t.next_id++;
  if (t.virtual_clock)
  {
    // A delay of 0 counts as 1 ms, the smallest step the virtual clock makes.
    UINT period = delay ? delay : 1;
    t.virtual_timers.push_back({id, period, callback, user, t.virtual_now + period});
    return id;
  }
  auto timer = std::make_unique<RealTimer>();
  RealTimer* raw = timer.get();
  t.real[id] = std::move(timer);
  lock.unlock();
  raw->thread = std::thread(RunRealTimer, raw, id, delay, callback, user);
  return id;
}

UINT timeKillEvent(UINT id)
{
  TimerTable& t = Timers();
  // Declared outside the locked block so that the join runs with the mutex free. A callback that
  // is just then starting another timer needs that mutex, and joining under it would deadlock.
  std::unique_ptr<RealTimer> timer;
  {
    std::lock_guard lock(t.mutex);
    for (auto it = t.virtual_timers.begin(); it != t.virtual_timers.end(); ++it)
    {
      if (it->id == id)
      {
        t.virtual_timers.erase(it);
        return TIMERR_NOERROR;
      }
    }
    auto it = t.real.find(id);
    if (it == t.real.end())
      return TIMERR_NOCANDO;
    timer = std::move(it->second);
    t.real.erase(it);
  }
  timer->stop.store(true, std::memory_order_release);
  if (timer->thread.joinable())
    timer->thread.join();
  return TIMERR_NOERROR;
}

void Sleep(DWORD ms)
{
  if (Timers().virtual_clock)
  {
    AdvanceTime(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void UseVirtualClock(bool on, uint32_t start_ms)
{
  TimerTable& t = Timers();
  std::lock_guard lock(t.mutex);
  t.virtual_clock = on;
  t.virtual_now = start_ms;
  t.virtual_timers.clear();
  t.fail_next = false;
  if (!on)
    t.listener = nullptr;
}

bool VirtualClockActive()
{
  return Timers().virtual_clock;
}

void AdvanceTime(uint32_t ms)
{
  TimerTable& t = Timers();
  if (!t.virtual_clock || t.advancing)
    return;
  t.advancing = true;
  for (uint32_t step = 0; step < ms; step++)
  {
    t.virtual_now++;
    // Copies: a callback may kill or start timers.
    std::vector<VirtualTimer> due;
    for (VirtualTimer& timer : t.virtual_timers)
    {
      // The signed difference keeps the order right across the 32-bit wrap: with now at 2 and due
      // at 0xFFFFFFFE the result is 4, so the timer is due.
      if (static_cast<int32_t>(t.virtual_now - timer.next_due) >= 0)
      {
        timer.next_due = t.virtual_now + timer.delay;
        due.push_back(timer);
      }
    }
    for (const VirtualTimer& timer : due)
      timer.callback(timer.id, 0, timer.user, 0, 0);
    if (t.listener)
      t.listener(t.virtual_now);
  }
  t.advancing = false;
}

void SetClockListener(void (*listener)(uint32_t now))
{
  Timers().listener = listener;
}

void FailNextTimerStart()
{
  std::lock_guard lock(Timers().mutex);
  Timers().fail_next = true;
}

} // namespace plat
