#include "platform/window.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/timer.h"

namespace plat
{
namespace
{

struct WindowObject
{
  WNDPROC proc = nullptr;
  std::string title;
  RECT outer{};
  DWORD style = 0;
  HMENU menu = nullptr;
  bool invalid = false;
  bool erase = false;
  bool minimised = false;
  bool accept_drops = false;
};

struct WindowTimer
{
  HWND window;
  uintptr_t id;
  UINT interval;
  uint32_t next;
};

struct Model
{
  std::map<uintptr_t, std::unique_ptr<WindowObject>> windows;
  uintptr_t next_window = 0x10001;
  HWND main = nullptr;
  WNDPROC class_proc = nullptr;
  void* class_icon = nullptr;
  std::string class_name;

  std::mutex posted_mutex;
  std::deque<MSG> posted;
  std::deque<MSG> sent;
  std::deque<MSG> input;
  bool quit = false;
  int quit_code = 0;

  std::vector<WindowTimer> timers;

  std::map<uintptr_t, std::vector<std::string>> drops;
  uintptr_t next_drop = 0xD0001;

  bool cursor_hidden = false;
  POINT cursor_virtual{}; // client position the layer reports
  POINT cursor_real{};    // last real client position from the host
  bool cursor_known = false;

  int mouse_buttons = 0;
  std::vector<std::string> message_boxes;
  bool alt_alone = false; // Alt went down and no other key since
  // Keys as the host reported them, ahead of the key messages not yet taken
  // (the repeat bit and Alt alone come from it).  The table GetKeyState
  // reads follows the messages as they are taken from the queue, as Win32's
  // does: a handler sees the modifiers as they were when its key went down,
  // however late it runs.
  bool held[256] = {};
  // The first messages of the input lane, queued before the keyboard was
  // lost: taking them changes no key state.
  size_t stale_input = 0;

  // Modal dialogs open now (nested ones count), and the activation state
  // the main window was last told: -1 before the first WM_ACTIVATE.  While
  // a modal runs the main window stays inactive whatever the host reports,
  // as a Win32 owner does; the modal's end tells it it is active again.
  int modal_depth = 0;
  int told_active = -1;
  bool fullscreen = false;
  int fullscreen_width = 0;
  int fullscreen_height = 0;
};

Model& M()
{
  static Model model;
  return model;
}

const HDC MAIN_DC = reinterpret_cast<HDC>(static_cast<uintptr_t>(0xDC01));
const HBRUSH STOCK_BLACK = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0xB001));
const HBRUSH STOCK_WHITE = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0xB002));
const HCURSOR ARROW_CURSOR = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0xC001));
const HINSTANCE THE_INSTANCE = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

WindowObject* Find(HWND window)
{
  auto it = M().windows.find(reinterpret_cast<uintptr_t>(window));
  return it == M().windows.end() ? nullptr : it->second.get();
}

bool MenuShown(const WindowObject& w)
{
  return w.menu != nullptr && !M().fullscreen;
}

int ClientHeight(const WindowObject& w)
{
  int h = w.outer.bottom - w.outer.top;
  if (MenuShown(w) && CurrentHost())
    h -= CurrentHost()->MenuBarHeight();
  return h < 0 ? 0 : h;
}

void Deliver(const MSG& msg)
{
  WindowObject* w = Find(msg.hwnd);
  if (w && w->proc)
    w->proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  else if (!w)
    SendToDialogWindow(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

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

// The key table follows a key message taken from (or dropped from) the
// input lane.
void TakeKeyState(const MSG& msg)
{
  Model& m = M();
  if (m.stale_input > 0)
  {
    m.stale_input--;
    return;
  }
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
    SetKeyDown(static_cast<int>(msg.wParam), true);
  else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)
    SetKeyDown(static_cast<int>(msg.wParam), false);
}

void DropInput()
{
  Model& m = M();
  for (const MSG& msg : m.input)
    TakeKeyState(msg);
  m.input.clear();
  m.stale_input = 0;
}

// Queues WM_ACTIVATE for the main window when its state changes.
void TellActive(bool active)
{
  Model& m = M();
  if (!m.main || m.told_active == (active ? 1 : 0))
    return;
  m.told_active = active ? 1 : 0;
  m.sent.push_back(MakeMessage(m.main, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0));
}

void DeliverSent()
{
  while (!M().sent.empty())
  {
    MSG msg = M().sent.front();
    M().sent.pop_front();
    Deliver(msg);
  }
}

WindowTimer* DueTimer()
{
  uint32_t now = timeGetTime();
  for (WindowTimer& timer : M().timers)
  {
    if (static_cast<int32_t>(now - timer.next) >= 0)
      return &timer;
  }
  return nullptr;
}

// Milliseconds until the next window timer is due, or -1.
int NextTimerWait()
{
  uint32_t now = timeGetTime();
  int best = -1;
  for (const WindowTimer& timer : M().timers)
  {
    int32_t left = static_cast<int32_t>(timer.next - now);
    if (left < 0)
      left = 0;
    if (best < 0 || left < best)
      best = left;
  }
  return best;
}

WindowObject* InvalidWindow(HWND* handle)
{
  for (auto& [id, w] : M().windows)
  {
    if (w->invalid)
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
  Model& m = M();
  {
    std::lock_guard lock(m.posted_mutex);
    if (!m.posted.empty())
    {
      *msg = m.posted.front();
      if (remove)
        m.posted.pop_front();
      return true;
    }
    if (m.quit)
    {
      *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(m.quit_code), 0);
      if (remove)
        m.quit = false;
      return true;
    }
  }
  if (!m.input.empty())
  {
    *msg = m.input.front();
    if (remove)
    {
      m.input.pop_front();
      TakeKeyState(*msg);
    }
    return true;
  }
  HWND handle;
  if (InvalidWindow(&handle))
  {
    *msg = MakeMessage(handle, WM_PAINT, 0, 0);
    return true;
  }
  if (WindowTimer* timer = DueTimer())
  {
    *msg = MakeMessage(timer->window, WM_TIMER, timer->id, 0);
    if (remove)
      timer->next = timeGetTime() + timer->interval;
    return true;
  }
  return false;
}

void SendSize(HWND window)
{
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, 0);
  InvalidateRect(window, nullptr, TRUE);
}

} // namespace

HINSTANCE GetModuleHandleA(const char*)
{
  return THE_INSTANCE;
}

BOOL RegisterClassA(const WNDCLASSA* window_class)
{
  if (!window_class || !window_class->lpfnWndProc)
    return FALSE;
  M().class_proc = window_class->lpfnWndProc;
  M().class_icon = window_class->hIcon;
  M().class_name = window_class->lpszClassName ? window_class->lpszClassName : "";
  return TRUE;
}

BOOL UnregisterClassA(const char*, HINSTANCE)
{
  M().class_proc = nullptr;
  return TRUE;
}

constexpr uintptr_t ICON_HANDLE_BASE = 0x1C000;

void* LoadIconA(HINSTANCE, int resource)
{
  if (resource < 0 || !FindIcon(resource))
    return nullptr;
  return reinterpret_cast<void*>(ICON_HANDLE_BASE + static_cast<uintptr_t>(resource));
}

HWND CreateWindowExA(DWORD, const char* class_name, const char* title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU menu, HINSTANCE, void*)
{
  Model& m = M();
  Host* host = CurrentHost();
  if (!m.class_proc || !class_name || m.class_name != class_name || !host || !host->HasDisplay())
    return nullptr;
  auto object = std::make_unique<WindowObject>();
  object->proc = m.class_proc;
  object->title = title ? title : "";
  object->outer = {x, y, x + width, y + height};
  object->style = style;
  object->menu = menu;
  uintptr_t id = m.next_window++;
  HWND handle = reinterpret_cast<HWND>(id);
  m.windows[id] = std::move(object);
  if (!m.main)
    m.main = handle;
  if (!host->CreateMainWindow(title ? title : "", Find(handle)->outer))
  {
    m.windows.erase(id);
    if (m.main == handle)
      m.main = nullptr;
    return nullptr;
  }
  uintptr_t icon = reinterpret_cast<uintptr_t>(m.class_icon);
  if (icon >= ICON_HANDLE_BASE)
  {
    if (const IconImage* image = FindIcon(static_cast<int>(icon - ICON_HANDLE_BASE)))
      host->SetIcon(*image);
  }
  if (Find(handle)->proc(handle, WM_CREATE, 0, 0) == -1)
  {
    DestroyWindow(handle);
    return nullptr;
  }
  if (WindowObject* w = Find(handle))
  {
    w->invalid = true;
    w->erase = true;
  }
  return handle;
}

BOOL DestroyWindow(HWND window)
{
  WindowObject* w = Find(window);
  if (!w)
    return FALSE;
  w->proc(window, WM_DESTROY, 0, 0);
  Model& m = M();
  for (size_t i = 0; i < m.timers.size();)
  {
    if (m.timers[i].window == window)
      m.timers.erase(m.timers.begin() + static_cast<long>(i));
    else
      i++;
  }
  if (w->menu)
  {
    HMENU menu = w->menu;
    w->menu = nullptr;
    if (CurrentHost())
      CurrentHost()->SetMenuBar(nullptr);
    DestroyMenu(menu);
  }
  if (window == m.main && CurrentHost())
    CurrentHost()->DestroyMainWindow();
  m.windows.erase(reinterpret_cast<uintptr_t>(window));
  if (window == m.main)
    m.main = nullptr;
  return TRUE;
}

BOOL IsWindow(HWND window)
{
  return Find(window) || IsDialogWindow(window) ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM)
{
  switch (message)
  {
    case WM_PAINT:
    {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
    {
      RECT client;
      GetClientRect(window, &client);
      FillRect(MAIN_DC, &client, STOCK_BLACK);
      return 1;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE)
        SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && KeyIsDown(VK_MENU))
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP:
      if ((wParam == VK_F10 || (wParam == VK_MENU && M().alt_alone)) && WindowMenu(window) &&
          !M().fullscreen && CurrentHost())
        CurrentHost()->ActivateMenuBar();
      return 0;
    default: return 0;
  }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  WindowObject* w = Find(window);
  if (!w)
    return SendToDialogWindow(window, message, wParam, lParam);
  if (!w->proc)
    return 0;
  return w->proc(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  Model& m = M();
  {
    std::lock_guard lock(m.posted_mutex);
    m.posted.push_back(MakeMessage(window, message, wParam, lParam));
  }
  if (CurrentHost())
    CurrentHost()->Wake();
  return TRUE;
}

void PostQuitMessage(int exit_code)
{
  std::lock_guard lock(M().posted_mutex);
  M().quit = true;
  M().quit_code = exit_code;
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove)
{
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
    if (!host)
    {
      *msg = MakeMessage(nullptr, WM_QUIT, 0, 0);
      return FALSE;
    }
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
  WindowObject* w = Find(msg->hwnd);
  if (!w)
    return SendToDialogWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (!w->proc)
    return 0;
  return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL has_menu)
{
  if (!rect)
    return FALSE;
  if (has_menu && CurrentHost())
    rect->top -= CurrentHost()->MenuBarHeight();
  return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT, void* out, UINT)
{
  if (action != SPI_GETWORKAREA || !out)
    return FALSE;
  RECT* rect = static_cast<RECT*>(out);
  if (M().fullscreen)
    *rect = {0, 0, M().fullscreen_width, M().fullscreen_height};
  else if (CurrentHost())
    *rect = CurrentHost()->WorkArea();
  else
    *rect = {0, 0, 1024, 768};
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
  WindowObject* w = Find(window);
  if (!w)
    return FALSE;
  if (flags & SWP_FRAMECHANGED && CurrentHost() && window == M().main)
    CurrentHost()->SetDecorated(!(w->style & WS_POPUP));
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE))
    return TRUE;
  RECT outer = w->outer;
  if (!(flags & SWP_NOMOVE))
  {
    outer.right += x - outer.left;
    outer.bottom += y - outer.top;
    outer.left = x;
    outer.top = y;
  }
  if (!(flags & SWP_NOSIZE))
  {
    outer.right = outer.left + width;
    outer.bottom = outer.top + height;
  }
  bool resized = (outer.right - outer.left != w->outer.right - w->outer.left) ||
                 (outer.bottom - outer.top != w->outer.bottom - w->outer.top);
  w->outer = outer;
  if (CurrentHost() && window == M().main && !M().fullscreen)
    CurrentHost()->SetGeometry(outer);
  if (resized)
    SendSize(window);
  else
    InvalidateRect(window, nullptr, FALSE);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
  BOOL ok = SetWindowPos(window, nullptr, x, y, width, height, 0);
  if (ok && repaint)
    InvalidateRect(window, nullptr, TRUE);
  return ok;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
  WindowObject* w = Find(window);
  if (!w || !rect)
    return FALSE;
  if (M().fullscreen && window == M().main)
    *rect = {0, 0, M().fullscreen_width, M().fullscreen_height};
  else
    *rect = w->outer;
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
  WindowObject* w = Find(window);
  if (!w || !rect)
    return FALSE;
  if (M().fullscreen && window == M().main)
    *rect = {0, 0, M().fullscreen_width, M().fullscreen_height};
  else
    *rect = {0, 0, w->outer.right - w->outer.left, ClientHeight(*w)};
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
  WindowObject* w = Find(window);
  if (!w || !point)
    return FALSE;
  if (M().fullscreen && window == M().main)
    return TRUE;
  point->x += w->outer.left;
  point->y += w->outer.top + (MenuShown(*w) && CurrentHost() ? CurrentHost()->MenuBarHeight() : 0);
  return TRUE;
}

intptr_t SetWindowLongA(HWND window, int index, intptr_t value)
{
  WindowObject* w = Find(window);
  intptr_t previous = 0;
  if (!w)
    return SetDialogWindowLong(window, index, value, &previous) ? previous : 0;
  if (index == GWL_STYLE)
  {
    intptr_t previous = static_cast<intptr_t>(w->style);
    w->style = static_cast<DWORD>(value);
    return previous;
  }
  return 0;
}

intptr_t GetWindowLongA(HWND window, int index)
{
  WindowObject* w = Find(window);
  intptr_t value = 0;
  if (!w)
    return GetDialogWindowLong(window, index, &value) ? value : 0;
  if (index == GWL_STYLE)
    return static_cast<intptr_t>(w->style);
  if (index == GWL_HINSTANCE)
    return reinterpret_cast<intptr_t>(THE_INSTANCE);
  return 0;
}

BOOL SetWindowTextA(HWND window, const char* text)
{
  WindowObject* w = Find(window);
  if (!w)
  {
    if (!IsDialogWindow(window))
      return FALSE;
    SendToDialogWindow(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    return TRUE;
  }
  w->title = text ? text : "";
  if (window == M().main && CurrentHost())
    CurrentHost()->SetTitle(w->title.c_str());
  return TRUE;
}

std::string GetWindowTitle(HWND window)
{
  WindowObject* w = Find(window);
  return w ? w->title : std::string();
}

BOOL SetForegroundWindow(HWND window)
{
  return Find(window) ? TRUE : FALSE;
}

HWND GetForegroundWindow()
{
  Host* host = CurrentHost();
  if (M().main && host && host->IsActive())
    return M().main;
  return nullptr;
}

BOOL IsIconic(HWND window)
{
  WindowObject* w = Find(window);
  return (w && w->minimised) ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL erase)
{
  WindowObject* w = Find(window);
  if (!w)
  {
    InvalidateDialogControl(window);
    return IsDialogWindow(window) ? TRUE : FALSE;
  }
  w->invalid = true;
  if (erase)
    w->erase = true;
  return TRUE;
}

BOOL UpdateWindow(HWND window)
{
  WindowObject* w = Find(window);
  if (!w)
    return FALSE;
  if (w->invalid)
    w->proc(window, WM_PAINT, 0, 0);
  return TRUE;
}

uintptr_t SetTimer(HWND window, uintptr_t id, UINT interval_ms, void*)
{
  if (!Find(window) && !IsDialogWindow(window))
    return 0;
  for (WindowTimer& timer : M().timers)
  {
    if (timer.window == window && timer.id == id)
    {
      timer.interval = interval_ms;
      timer.next = timeGetTime() + interval_ms;
      return id;
    }
  }
  M().timers.push_back({window, id, interval_ms, timeGetTime() + interval_ms});
  return id;
}

BOOL KillTimer(HWND window, uintptr_t id)
{
  auto& timers = M().timers;
  for (size_t i = 0; i < timers.size(); i++)
  {
    if (timers[i].window == window && timers[i].id == id)
    {
      timers.erase(timers.begin() + static_cast<long>(i));
      return TRUE;
    }
  }
  return FALSE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
  WindowObject* w = Find(window);
  if (!w)
    return nullptr;
  bool erase = w->erase;
  w->invalid = false;
  w->erase = false;
  if (paint)
  {
    paint->hdc = MAIN_DC;
    paint->fErase = erase ? TRUE : FALSE;
    GetClientRect(window, &paint->rcPaint);
  }
  if (erase)
    SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(MAIN_DC), 0);
  return MAIN_DC;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*)
{
  return TRUE;
}

HDC GetDC(HWND window)
{
  return window == M().main && window ? MAIN_DC : nullptr;
}

int ReleaseDC(HWND, HDC)
{
  return 1;
}

HBRUSH GetStockObject(int object)
{
  return object == BLACK_BRUSH ? STOCK_BLACK : STOCK_WHITE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
  if (dc != MAIN_DC || !rect || !M().main)
    return 0;
  FillPrimaryClientRect(M().main, *rect, brush == STOCK_WHITE ? 0xFFFFFFu : 0u);
  return 1;
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT flags)
{
  std::string shown = std::string(caption ? caption : "") + ": " + (text ? text : "");
  M().message_boxes.push_back(shown);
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

HCURSOR LoadCursorA(HINSTANCE, int)
{
  return ARROW_CURSOR;
}

HCURSOR SetCursor(HCURSOR cursor)
{
  HCURSOR previous = M().cursor_hidden ? nullptr : ARROW_CURSOR;
  M().cursor_hidden = cursor == nullptr;
  if (CurrentHost())
    CurrentHost()->SetCursorHidden(M().cursor_hidden);
  return previous;
}

BOOL SetCursorPos(int x, int y)
{
  Model& m = M();
  WindowObject* w = Find(m.main);
  if (!w)
    return FALSE;
  POINT origin{0, 0};
  ClientToScreen(m.main, &origin);
  POINT target{x - origin.x, y - origin.y};
  m.cursor_virtual = target;
  if (CurrentHost())
    CurrentHost()->WarpPointer({x, y});
  // The real pointer is taken to be at the target now: the warp's own motion
  // event then carries no change and posts nothing.
  m.cursor_real = target;
  m.input.push_back(MakeMessage(m.main, WM_MOUSEMOVE, 0, MakePointParam(target.x, target.y)));
  return TRUE;
}

void DragAcceptFiles(HWND window, BOOL accept)
{
  WindowObject* w = Find(window);
  if (!w)
    return;
  w->accept_drops = accept != FALSE;
  if (window == M().main && CurrentHost())
    CurrentHost()->AcceptDrops(w->accept_drops);
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size)
{
  auto it = M().drops.find(reinterpret_cast<uintptr_t>(drop));
  if (it == M().drops.end())
    return 0;
  if (index == 0xFFFFFFFF)
    return static_cast<UINT>(it->second.size());
  if (index >= it->second.size())
    return 0;
  const std::string& path = it->second[index];
  if (!buffer || size == 0)
    return static_cast<UINT>(path.size());
  size_t n = path.size() < size - 1 ? path.size() : size - 1;
  std::memcpy(buffer, path.data(), n);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

void DragFinish(HDROP drop)
{
  M().drops.erase(reinterpret_cast<uintptr_t>(drop));
}

void SetUnhandledExceptionFilter(void*)
{
}
void InitCommonControls()
{
}

HWND MainWindowHandle()
{
  return M().main;
}

void HostWindowResized(int outer_width, int outer_height)
{
  WindowObject* w = Find(M().main);
  if (!w || M().fullscreen)
    return;
  if (w->outer.right - w->outer.left == outer_width && w->outer.bottom - w->outer.top == outer_height)
    return;
  w->outer.right = w->outer.left + outer_width;
  w->outer.bottom = w->outer.top + outer_height;
  M().sent.push_back(MakeMessage(M().main, WM_SIZE, SIZE_RESTORED, 0));
  w->invalid = w->erase = true;
}

void HostWindowMoved(int x, int y)
{
  WindowObject* w = Find(M().main);
  if (!w || M().fullscreen || (w->outer.left == x && w->outer.top == y))
    return;
  w->outer.right += x - w->outer.left;
  w->outer.bottom += y - w->outer.top;
  w->outer.left = x;
  w->outer.top = y;
  // The picture lives at screen coordinates, and nothing moves the pixels
  // with the window: the client at its new place is erased and repainted.
  w->invalid = w->erase = true;
}

void HostCloseRequested()
{
  if (M().main)
    M().sent.push_back(MakeMessage(M().main, WM_SYSCOMMAND, SC_CLOSE, 0));
}

void HostKeyboardLost()
{
  // Every key reads up, also after the key messages still queued are taken.
  Model& m = M();
  ReleaseAllKeys();
  std::memset(m.held, 0, sizeof(m.held));
  m.stale_input = m.input.size();
}

void HostActivated(bool active)
{
  if (!active)
    HostKeyboardLost();
  // The program's own modal has the focus now; its end reports the state.
  if (M().modal_depth == 0)
    TellActive(active);
}

void HostMinimised(bool minimised)
{
  WindowObject* w = Find(M().main);
  if (!w || w->minimised == minimised)
    return;
  w->minimised = minimised;
  M().sent.push_back(MakeMessage(M().main, WM_SYSCOMMAND, minimised ? SC_MINIMIZE : SC_RESTORE, 0));
  M().sent.push_back(MakeMessage(M().main, WM_SIZE, minimised ? SIZE_MINIMIZED : SIZE_RESTORED, 0));
  if (!minimised)
    w->invalid = true;
}

void HostMaximiseRequested()
{
  if (M().main && !M().fullscreen)
    M().sent.push_back(MakeMessage(M().main, WM_SYSCOMMAND, SC_MAXIMIZE, 0));
}

void HostDropped(const std::vector<std::string>& paths)
{
  WindowObject* w = Find(M().main);
  if (!w || !w->accept_drops || paths.empty())
    return;
  uintptr_t id = M().next_drop++;
  M().drops[id] = paths;
  PostMessageA(M().main, WM_DROPFILES, id, 0);
}

void HostMenuCommand(UINT id, bool system_menu)
{
  if (M().main)
    PostMessageA(M().main, system_menu ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
}

void HostMenuLoop(bool entering)
{
  if (!M().main)
    return;
  if (entering)
    SendMessageA(M().main, WM_ENTERMENULOOP, 0, 0);
  else
    M().sent.push_back(MakeMessage(M().main, WM_EXITMENULOOP, 0, 0));
}

void HostInvalidate()
{
  if (WindowObject* w = Find(M().main))
    w->invalid = true;
}

void HostMouseMoved(int x, int y)
{
  Model& m = M();
  if (!m.main)
    return;
  if (!m.cursor_known)
  {
    m.cursor_known = true;
    m.cursor_real = m.cursor_virtual = {x, y};
  }
  else
  {
    if (x == m.cursor_real.x && y == m.cursor_real.y)
      return;
    m.cursor_virtual.x += x - m.cursor_real.x;
    m.cursor_virtual.y += y - m.cursor_real.y;
    m.cursor_real = {x, y};
  }
  m.input.push_back(
      MakeMessage(m.main, WM_MOUSEMOVE, 0, MakePointParam(m.cursor_virtual.x, m.cursor_virtual.y)));
}

void HostMouseButton(int button, bool down)
{
  static const UINT DOWN[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
  static const UINT UP[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
  if (!M().main || button < 1 || button > 3)
    return;
  M().input.push_back(MakeMessage(M().main, down ? DOWN[button - 1] : UP[button - 1], 0, 0));
}

void HostMouseLeft()
{
  if (M().main)
    M().input.push_back(MakeMessage(M().main, WM_NCMOUSEMOVE, 0, 0));
}

void HostVirtualKey(int vk, bool down, bool alt)
{
  if (vk <= 0 || vk > 255)
    return;
  bool was_down = M().held[vk];
  M().held[vk] = down;
  if (down)
    M().alt_alone = vk == VK_MENU && (was_down ? M().alt_alone : true);
  if (!M().main)
  {
    SetKeyDown(vk, down);
    return;
  }
  bool sys = alt || vk == VK_F10 || vk == VK_MENU;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM l = 1;
  if (was_down)
    l |= 1 << 30;
  if (!down)
    l |= static_cast<LPARAM>(3u << 30);
  M().input.push_back(MakeMessage(M().main, message, static_cast<WPARAM>(vk), l));
}

void HostModalKeyReleased(int vk)
{
  if (vk <= 0 || vk > 255)
    return;
  M().held[vk] = false;
  M().alt_alone = false;
  SetKeyDown(vk, false);
}

void BeginModalLoop()
{
  Model& m = M();
  if (m.modal_depth++ == 0)
    TellActive(false);
}

void EndModalLoop()
{
  Model& m = M();
  if (m.modal_depth > 0 && --m.modal_depth == 0)
  {
    Host* host = CurrentHost();
    if (host && host->IsActive())
      TellActive(true);
  }
}

void PumpModal()
{
  DeliverSent();
  DropInput();
  HWND handle;
  if (InvalidWindow(&handle))
  {
    Deliver(MakeMessage(handle, WM_PAINT, 0, 0));
    if (WindowObject* w = Find(handle))
      w->invalid = false;
    return;
  }
  if (WindowTimer* timer = DueTimer())
  {
    MSG msg = MakeMessage(timer->window, WM_TIMER, timer->id, 0);
    timer->next = timeGetTime() + timer->interval;
    Deliver(msg);
    return;
  }
  if (Host* host = CurrentHost())
  {
    int wait = NextTimerWait();
    host->Pump(wait < 0 ? -1 : (wait == 0 ? 1 : wait));
  }
}

void SetFullscreenGeometry(bool on, int width, int height)
{
  Model& m = M();
  m.fullscreen = on;
  m.fullscreen_width = width;
  m.fullscreen_height = height;
  if (m.main)
    SendSize(m.main);
}

bool InFullscreenGeometry()
{
  return M().fullscreen;
}

void ResetWindowModel()
{
  Model& m = M();
  m.windows.clear();
  m.main = nullptr;
  m.class_proc = nullptr;
  m.class_icon = nullptr;
  {
    std::lock_guard lock(m.posted_mutex);
    m.posted.clear();
    m.quit = false;
  }
  m.sent.clear();
  m.input.clear();
  m.stale_input = 0;
  std::memset(m.held, 0, sizeof(m.held));
  m.modal_depth = 0;
  m.told_active = -1;
  m.timers.clear();
  m.drops.clear();
  m.cursor_hidden = false;
  m.cursor_known = false;
  m.message_boxes.clear();
  m.fullscreen = false;
  ReleaseAllKeys();
  ResetDialogModel();
}

const std::vector<std::string>& ShownMessageBoxes()
{
  return M().message_boxes;
}

bool CursorHidden()
{
  return M().cursor_hidden;
}

HMENU WindowMenu(HWND window)
{
  WindowObject* w = Find(window);
  return w ? w->menu : nullptr;
}

void SetWindowMenuField(HWND window, HMENU menu)
{
  WindowObject* w = Find(window);
  if (!w)
    return;
  bool had = w->menu != nullptr;
  w->menu = menu;
  if (window == M().main && CurrentHost())
  {
    CurrentHost()->SetMenuBar(menu ? MenuObjectOf(menu) : nullptr);
    if (!M().fullscreen)
      CurrentHost()->SetGeometry(w->outer);
  }
  if (had != (menu != nullptr))
    SendSize(window);
}

} // namespace plat
