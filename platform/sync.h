#pragma once

#include "platform/types.h"

// Kernel services: the counting semaphore with a maximum (the only object
// the two program threads share), process and thread priorities.
namespace plat
{

// The name is ignored: no other process shares it.
HANDLE CreateSemaphoreA(void* attributes, LONG initial, LONG maximum, const char* name);
// Adds `count` when the result stays within the maximum, writes the count
// before the release into *previous and returns TRUE; otherwise returns FALSE
// with the count unchanged and *previous not written.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LONG* previous);
// WAIT_OBJECT_0 after taking one count, WAIT_TIMEOUT when the time-out passes
// first (0 never blocks), WAIT_FAILED at once for a handle that is not a live
// semaphore.  On the virtual clock a wait advances the clock.
DWORD WaitForSingleObject(HANDLE semaphore, DWORD timeout_ms);
BOOL CloseHandle(HANDLE handle);

// Best effort through the nice value; the result is not used by the program.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
BOOL SetPriorityClass(HANDLE process, DWORD priority_class);
BOOL SetThreadPriority(HANDLE thread, int priority);

} // namespace plat
