/*
 * Counting semaphores behind opaque handles, and priorities set through nice values. A handle is a
 * key into one locked table; release and wait look the object up there, hold it by shared_ptr and
 * then work under its own mutex, so the table stays unlocked during a wait. A wait first tries to
 * take a count without blocking, then either steps the virtual clock or sleeps on the condition
 * variable until a release wakes it.
 */
#include "platform/sync.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/timer.h"

namespace plat
{
namespace
{

struct Semaphore
{
  std::mutex mutex;
  std::condition_variable changed;
  LONG count = 0;
  LONG maximum = 1;
};

struct SemaphoreTable
{
  std::mutex mutex;
  std::map<uintptr_t, std::shared_ptr<Semaphore>> live;
  // Only ever counts up, so the value of a closed handle is not given to a newer semaphore.
  uintptr_t next = 0x5E0001;
};

SemaphoreTable& Table()
{
  static SemaphoreTable table;
  return table;
}

// Returns shared ownership: CloseHandle on another thread removes the table entry, but a semaphore
// still being waited on lives until that wait returns.
std::shared_ptr<Semaphore> Find(HANDLE handle)
{
  SemaphoreTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.live.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.live.end() ? nullptr : it->second;
}

bool TryTake(Semaphore& s)
{
  std::lock_guard lock(s.mutex);
  if (s.count > 0)
  {
    s.count--;
    return true;
  }
  return false;
}

const HANDLE PSEUDO_PROCESS = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
const HANDLE PSEUDO_THREAD = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

} // namespace

HANDLE CreateSemaphoreA(void*, LONG initial, LONG maximum, const char*)
{
  if (maximum <= 0 || initial < 0 || initial > maximum)
    return nullptr;
  auto semaphore = std::make_shared<Semaphore>();
  semaphore->count = initial;
  semaphore->maximum = maximum;
  SemaphoreTable& t = Table();
  std::lock_guard lock(t.mutex);
  uintptr_t id = t.next++;
  t.live[id] = semaphore;
  return reinterpret_cast<HANDLE>(id);
}

BOOL ReleaseSemaphore(HANDLE handle, LONG count, LONG* previous)
{
  std::shared_ptr<Semaphore> s = Find(handle);
  if (!s || count <= 0)
    return FALSE;
  {
    std::lock_guard lock(s->mutex);
    // Subtracting from the maximum cannot overflow, while adding to the count could. With maximum
    // 2 and count 1, a release of 2 tests 1 > 0 and is refused.
    if (s->count > s->maximum - count)
      return FALSE;
    if (previous)
      *previous = s->count;
    s->count += count;
  }
  s->changed.notify_all();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeout_ms)
{
  std::shared_ptr<Semaphore> s = Find(handle);
  if (!s)
    return WAIT_FAILED;
  if (TryTake(*s))
    return WAIT_OBJECT_0;
  if (timeout_ms == 0)
    return WAIT_TIMEOUT;
  if (VirtualClockActive())
  {
    // The releases come from timer callbacks that run inside AdvanceTime.
    for (DWORD waited = 0; waited < timeout_ms; waited++)
    {
      // One millisecond per try, so a release in the third millisecond of a 10 ms wait leaves the
      // clock only 3 ms further on.
      AdvanceTime(1);
      if (TryTake(*s))
        return WAIT_OBJECT_0;
    }
    return WAIT_TIMEOUT;
  }
  std::unique_lock lock(s->mutex);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The predicate is tested before sleeping, so a release that came just after TryTake is not
  // missed. The mutex is held again on return, which keeps the test and the decrement together.
  if (!s->changed.wait_until(lock, deadline, [&] { return s->count > 0; }))
    return WAIT_TIMEOUT;
  s->count--;
  return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle)
{
  SemaphoreTable& t = Table();
  std::lock_guard lock(t.mutex);
  return t.live.erase(reinterpret_cast<uintptr_t>(handle)) ? TRUE : FALSE;
}

HANDLE GetCurrentProcess()
{
  return PSEUDO_PROCESS;
}

HANDLE GetCurrentThread()
{
  return PSEUDO_THREAD;
}

BOOL SetPriorityClass(HANDLE, DWORD priority_class)
{
  int nice_value = 0;
  switch (priority_class)
  {
    case IDLE_PRIORITY_CLASS: nice_value = 19; break;
    case HIGH_PRIORITY_CLASS: nice_value = -5; break;
    case REALTIME_PRIORITY_CLASS: nice_value = -10; break;
    default: nice_value = 0; break;
  }
  // Raising the priority needs a right the user seldom has; failures are silent.
  return setpriority(PRIO_PROCESS, 0, nice_value) == 0 ? TRUE : FALSE;
}

BOOL SetThreadPriority(HANDLE, int priority)
{
  // Nice values fall as priority rises, hence the sign change: 2 becomes -2 and -15 becomes 15.
  int nice_value = -priority;
  if (nice_value > 19)
    nice_value = 19;
  if (nice_value < -20)
    nice_value = -20;
  return setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), nice_value) == 0 ? TRUE : FALSE;
}

} // namespace plat
