// The message queue: sent messages, the posted lane (thread-safe), the
// input lane, WM_PAINT and WM_TIMER, in that order; window timers; and the
// loops of modal dialogs, with the main window's activation around them.
#include <cstdio>
#include <mutex>

#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "platform/window_model.h"

namespace plat
{
namespace
{

void Deliver(const MSG& msg)
{
  // A window without a Proc swallows the message; only a handle that is no window object is tried
  // as a dialog.
  WindowObject* w = FindWindowObject(msg.hwnd);
  if (w && w->Proc)
    w->Proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  else if (!w)
    SendToDialogWindow(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

// The key table follows a key message taken from (or dropped from) the
// input lane.
void TakeKeyState(const MSG& msg)
{
  WindowModel& m = Windows();
  // StaleInput counts messages at the front of the lane that must not touch the key table. Each
  // message taken uses up one count, whether or not it is a key message.
  if (m.StaleInput > 0)
  {
    m.StaleInput--;
    return;
  }
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
    SetKeyDown(static_cast<int>(msg.wParam), true);
  else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)
    SetKeyDown(static_cast<int>(msg.wParam), false);
}

void DropInput()
{
  WindowModel& m = Windows();
  // Dropped messages still pass through the key table, otherwise a key released during a modal
  // loop would read as held afterwards.
  for (const MSG& msg : m.Input)
    TakeKeyState(msg);
  m.Input.clear();
  m.StaleInput = 0;
}

// Queues WM_ACTIVATE for the main window when its state changes.
void TellActive(bool active)
{
  WindowModel& m = Windows();
  // Repeated reports of the same state are swallowed, so the window sees only changes. Without a
  // main window nothing is recorded either.
  if (!m.Main || m.ToldActive == (active ? 1 : 0))
    return;
  m.ToldActive = active ? 1 : 0;
  m.Sent.push_back(MakeMessage(m.Main, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0));
}

void DeliverSent()
{
  // The message is copied and popped before delivery, because its handler may queue more or run a
  // nested loop that drains the same queue.
  while (!Windows().Sent.empty())
  {
    MSG msg = Windows().Sent.front();
    Windows().Sent.pop_front();
    Deliver(msg);
  }
}

WindowTimer* DueTimer()
{
  uint32_t now = timeGetTime();
  for (WindowTimer& timer : Windows().Timers)
  {
    // The signed difference stays right when the millisecond clock wraps: with now 5 and Next
    // 0xFFFFFFFB it is 10, so the timer is due.
    if (static_cast<int32_t>(now - timer.Next) >= 0)
      return &timer;
  }
  return nullptr;
}

// Milliseconds until the next window timer is due, or -1.
int NextTimerWait()
{
  uint32_t now = timeGetTime();
  int best = -1;
  for (const WindowTimer& timer : Windows().Timers)
  {
    int32_t left = static_cast<int32_t>(timer.Next - now);
    // An overdue timer counts as 0, which keeps -1 free to mean that there are no timers.
    if (left < 0)
      left = 0;
    if (best < 0 || left < best)
      best = left;
  }
  return best;
}

WindowObject* InvalidWindow(HWND* handle)
{
  for (auto& [id, w] : Windows().Objects)
  {
    if (w->Invalid)
    {
      *handle = reinterpret_cast<HWND>(id);
      return w.get();
    }
  }
  return nullptr;
}

// Takes the next message in queue order; false when nothing is pending.
bool TakeMessage(MSG* msg, bool remove)
{
  WindowModel& m = Windows();
  {
    // The mutex covers the posted lane and the quit flag, which other threads may set. The later
    // lanes are read after it is released.
    std::lock_guard lock(m.PostedMutex);
    if (!m.Posted.empty())
    {
      *msg = m.Posted.front();
      if (remove)
        m.Posted.pop_front();
      return true;
    }
    // Quit is a flag looked at only once the posted lane is empty, so posted messages come out
    // before WM_QUIT, even those posted after it was requested.
    if (m.Quit)
    {
      *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(m.QuitCode), 0);
      if (remove)
        m.Quit = false;
      return true;
    }
  }
  if (!m.Input.empty())
  {
    *msg = m.Input.front();
    if (remove)
    {
      m.Input.pop_front();
      TakeKeyState(*msg);
    }
    return true;
  }
  HWND handle;
  // Taking WM_PAINT does not clear Invalid. The message returns on each call until the window is
  // no longer invalid, and timers wait behind it.
  if (InvalidWindow(&handle))
  {
    *msg = MakeMessage(handle, WM_PAINT, 0, 0);
    return true;
  }
  if (WindowTimer* timer = DueTimer())
  {
    *msg = MakeMessage(timer->Window, WM_TIMER, timer->Id, 0);
    // The next time is counted from now, so missed periods merge: a 100 ms timer served 350 ms
    // late gives one WM_TIMER, not four.
    if (remove)
      timer->Next = timeGetTime() + timer->Interval;
    return true;
  }
  return false;
}

} // namespace

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = timeGetTime();
  return msg;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  WindowObject* w = FindWindowObject(window);
  if (!w)
    return SendToDialogWindow(window, message, wParam, lParam);
  if (!w->Proc)
    return 0;
  return w->Proc(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  WindowModel& m = Windows();
  {
    std::lock_guard lock(m.PostedMutex);
    m.Posted.push_back(MakeMessage(window, message, wParam, lParam));
  }
  // The wake comes after the lock is released and lets a loop waiting in Pump notice the new
  // message.
  if (CurrentHost())
    CurrentHost()->Wake();
  return TRUE;
}

void PostQuitMessage(int exit_code)
{
  std::lock_guard lock(Windows().PostedMutex);
  Windows().Quit = true;
  Windows().QuitCode = exit_code;
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove)
{
  // Host events are collected without waiting and before the queues are read, so input that has
  // just arrived can be returned by this call.
  if (CurrentHost())
    CurrentHost()->Pump(0);
  DeliverSent();
  MSG local;
  return TakeMessage(msg ? msg : &local, remove == PM_REMOVE) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND, UINT, UINT)
{
  for (;;)
  {
    DeliverSent();
    if (TakeMessage(msg, true))
      return msg->message == WM_QUIT ? FALSE : TRUE;
    Host* host = CurrentHost();
    // With no host nothing could end the wait, so the loop is told to quit.
    if (!host)
    {
      *msg = MakeMessage(nullptr, WM_QUIT, 0, 0);
      return FALSE;
    }
    // The wait ends no later than the next timer. The loop then starts over, since pumping may
    // have queued sent messages, input or nothing.
    host->Pump(NextTimerWait());
  }
}

BOOL TranslateMessage(const MSG*)
{
  return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
  if (!msg)
    return 0;
  WindowObject* w = FindWindowObject(msg->hwnd);
  if (!w)
    return SendToDialogWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (!w->Proc)
    return 0;
  return w->Proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

uintptr_t SetTimer(HWND window, uintptr_t id, UINT interval_ms, void*)
{
  if (!FindWindowObject(window) && !IsDialogWindow(window))
    return 0;
  for (WindowTimer& timer : Windows().Timers)
  {
    // Setting a timer that exists restarts it with the new interval instead of adding a second
    // one.
    if (timer.Window == window && timer.Id == id)
    {
      timer.Interval = interval_ms;
      timer.Next = timeGetTime() + interval_ms;
      return id;
    }
  }
  Windows().Timers.push_back({window, id, interval_ms, timeGetTime() + interval_ms});
  return id;
}

BOOL KillTimer(HWND window, uintptr_t id)
{
  auto& timers = Windows().Timers;
  for (size_t i = 0; i < timers.size(); i++)
  {
    if (timers[i].Window == window && timers[i].Id == id)
    {
      timers.erase(timers.begin() + static_cast<long>(i));
      return TRUE;
    }
  }
  return FALSE;
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT flags)
{
  std::string shown = std::string(caption ? caption : "") + ": " + (text ? text : "");
  // Recorded before the display is checked, so ShownMessageBoxes also lists boxes that only went
  // to stderr.
  Windows().MessageBoxes.push_back(shown);
  Host* host = CurrentHost();
  if (!host || !host->HasDisplay())
  {
    std::fprintf(stderr, "%s\n", shown.c_str());
    return IDOK;
  }
  BeginModalLoop();
  int answer = host->MessageBox(text ? text : "", caption ? caption : "", flags);
  EndModalLoop();
  return answer;
}

void HostActivated(bool active)
{
  if (!active)
    HostKeyboardLost();
  // The program's own modal has the focus now; its end reports the state.
  if (Windows().ModalDepth == 0)
    TellActive(active);
}

void BeginModalLoop()
{
  WindowModel& m = Windows();
  // Only the outermost modal loop reports the main window inactive. The depth is already raised by
  // then, and HostActivated stays quiet until it returns to 0.
  if (m.ModalDepth++ == 0)
    TellActive(false);
}

void EndModalLoop()
{
  WindowModel& m = Windows();
  if (m.ModalDepth > 0 && --m.ModalDepth == 0)
  {
    Host* host = CurrentHost();
    // If the user has switched to another application meanwhile, the window stays inactive until
    // HostActivated reports otherwise.
    if (host && host->IsActive())
      TellActive(true);
  }
}

// Runs one step of a modal loop: sent messages, then at most one paint or one timer, else a wait
// for the host. Input in the queue is discarded, while posted messages and a pending quit are left
// for the ordinary loop.
void PumpModal()
{
  DeliverSent();
  DropInput();
  HWND handle;
  if (InvalidWindow(&handle))
  {
    Deliver(MakeMessage(handle, WM_PAINT, 0, 0));
    // The window is looked up again because its paint handler may have destroyed it. Clearing
    // Invalid here keeps a handler that does not validate from blocking timers and host events.
    if (WindowObject* w = FindWindowObject(handle))
      w->Invalid = false;
    return;
  }
  if (WindowTimer* timer = DueTimer())
  {
    MSG msg = MakeMessage(timer->Window, WM_TIMER, timer->Id, 0);
    // The timer is rearmed before delivery, because the handler may kill it or add others, after
    // which the pointer could dangle.
    timer->Next = timeGetTime() + timer->Interval;
    Deliver(msg);
    return;
  }
  if (Host* host = CurrentHost())
  {
    int wait = NextTimerWait();
    // A timer may fall due after the check above; its wait of 0 becomes 1 ms.
    host->Pump(wait < 0 ? -1 : (wait == 0 ? 1 : wait));
  }
}

const std::vector<std::string>& ShownMessageBoxes()
{
  return Windows().MessageBoxes;
}

} // namespace plat
