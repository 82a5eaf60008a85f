// Windows: the window class, the main window's geometry as the model keeps
// it (synchronous, as Win32's is) and as the host reports it, painting
// through the primary surface, and full screen.
#include "platform/window.h"

#include <cstring>

#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/window_model.h"

namespace plat
{
namespace
{

// Fixed marker values that are only compared, never followed. There is a single device context,
// which stands for the main window's client area.
const HDC MAIN_DC = reinterpret_cast<HDC>(static_cast<uintptr_t>(0xDC01));
const HBRUSH STOCK_BLACK = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0xB001));
const HBRUSH STOCK_WHITE = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0xB002));
const HINSTANCE THE_INSTANCE = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x400000));

// The one test for whether the menu bar takes up room; client height and client-to-screen
// conversion both use it and so agree.
bool MenuShown(const WindowObject& w)
{
  return w.Menu != nullptr && !Windows().Fullscreen;
}

// Outer covers the client and the menu bar, with no allowance for a frame or title. An outer
// height of 500 with a 20-pixel bar gives a client of 480; a window lower than its bar gives 0.
int ClientHeight(const WindowObject& w)
{
  int h = w.Outer.bottom - w.Outer.top;
  if (MenuShown(w) && CurrentHost())
    h -= CurrentHost()->MenuBarHeight();
  return h < 0 ? 0 : h;
}

// WM_SIZE carries 0 in place of the packed size, so a handler has to ask GetClientRect for it. The
// new geometry must be stored before this is called.
void SendSize(HWND window)
{
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, 0);
  InvalidateRect(window, nullptr, TRUE);
}

} // namespace

WindowModel& Windows()
{
  static WindowModel model;
  return model;
}

// The pointer is good only while the entry stays in Objects. Look the window up again after
// running a window procedure, which may have destroyed it.
WindowObject* FindWindowObject(HWND window)
{
  auto it = Windows().Objects.find(reinterpret_cast<uintptr_t>(window));
  return it == Windows().Objects.end() ? nullptr : it->second.get();
}

HINSTANCE GetModuleHandleA(const char*)
{
  return THE_INSTANCE;
}

BOOL RegisterClassA(const WNDCLASSA* window_class)
{
  if (!window_class || !window_class->lpfnWndProc)
    return FALSE;
  // There is room for one class: a second registration replaces the first. Windows that already
  // exist keep the procedure they were created with.
  Windows().ClassProc = window_class->lpfnWndProc;
  Windows().ClassIcon = window_class->hIcon;
  Windows().ClassName = window_class->lpszClassName ? window_class->lpszClassName : "";
  return TRUE;
}

BOOL UnregisterClassA(const char*, HINSTANCE)
{
  // Clearing the procedure is enough to make CreateWindowExA refuse the class from here on.
  Windows().ClassProc = nullptr;
  return TRUE;
}

// An icon handle is this base plus the resource number, and CreateWindowExA subtracts it again:
// resource 101 becomes 0x1C065 and back.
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
  WindowModel& m = Windows();
  Host* host = CurrentHost();
  if (!m.ClassProc || !class_name || m.ClassName != class_name || !host || !host->HasDisplay())
    return nullptr;
  auto object = std::make_unique<WindowObject>();
  object->Proc = m.ClassProc;
  object->Title = title ? title : "";
  object->Outer = {x, y, x + width, y + height};
  object->Style = style;
  object->Menu = menu;
  uintptr_t id = m.NextWindow++;
  HWND handle = reinterpret_cast<HWND>(id);
  // Stored before WM_CREATE goes out, so that calls the procedure makes with its own handle find
  // the object. The first window created becomes the main one.
  m.Objects[id] = std::move(object);
  if (!m.Main)
    m.Main = handle;
  // Without a host window the entry and the claim on Main are taken back. No WM_DESTROY is sent,
  // since WM_CREATE was not sent either.
  if (!host->CreateMainWindow(title ? title : "", FindWindowObject(handle)->Outer))
  {
    m.Objects.erase(id);
    if (m.Main == handle)
      m.Main = nullptr;
    return nullptr;
  }
  uintptr_t icon = reinterpret_cast<uintptr_t>(m.ClassIcon);
  if (icon >= ICON_HANDLE_BASE)
  {
    if (const IconImage* image = FindIcon(static_cast<int>(icon - ICON_HANDLE_BASE)))
      host->SetIcon(*image);
  }
  // A result of -1 from WM_CREATE refuses the window, as in Win32. By now the host window exists,
  // so the full DestroyWindow path is needed to undo everything.
  if (FindWindowObject(handle)->Proc(handle, WM_CREATE, 0, 0) == -1)
  {
    DestroyWindow(handle);
    return nullptr;
  }
  // Looked up afresh because the procedure may have destroyed the window during WM_CREATE. Both
  // flags are set so that the first paint also clears the background.
  if (WindowObject* w = FindWindowObject(handle))
  {
    w->Invalid = true;
    w->Erase = true;
  }
  return handle;
}

BOOL DestroyWindow(HWND window)
{
  WindowObject* w = FindWindowObject(window);
  if (!w)
    return FALSE;
  // Sent first, while the object, its menu and the host window are all still there for the handler
  // to use.
  w->Proc(window, WM_DESTROY, 0, 0);
  WindowModel& m = Windows();
  // The index stays put after an erase, because the next timer has moved into that slot.
  for (size_t i = 0; i < m.Timers.size();)
  {
    if (m.Timers[i].Window == window)
      m.Timers.erase(m.Timers.begin() + static_cast<long>(i));
    else
      i++;
  }
  if (w->Menu)
  {
    // The field and the host's menu bar let go of the menu before it is destroyed, so neither is
    // left holding a dead one.
    HMENU menu = w->Menu;
    w->Menu = nullptr;
    if (CurrentHost())
      CurrentHost()->SetMenuBar(nullptr);
    DestroyMenu(menu);
  }
  if (window == m.Main && CurrentHost())
    CurrentHost()->DestroyMainWindow();
  m.Objects.erase(reinterpret_cast<uintptr_t>(window));
  if (window == m.Main)
    m.Main = nullptr;
  return TRUE;
}

BOOL IsWindow(HWND window)
{
  return FindWindowObject(window) || IsDialogWindow(window) ? TRUE : FALSE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM)
{
  switch (message)
  {
    // BeginPaint clears the Invalid flag. Without it the window would stay invalid, and every
    // UpdateWindow would send WM_PAINT again.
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
      // Win32 reserves the low four bits of the command for the system, so they are masked off:
      // 0xF063 still counts as SC_CLOSE.
      if ((wParam & 0xFFF0) == SC_CLOSE)
        SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 takes the same route as a close request from the host: SC_CLOSE, then WM_CLOSE,
      // then DestroyWindow.
      if (wParam == VK_F4 && KeyIsDown(VK_MENU))
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSKEYUP:
      // F10 opens the menu bar on release in any case, Alt only while AltAlone is set. In full
      // screen the bar is not shown, so neither does anything.
      if ((wParam == VK_F10 || (wParam == VK_MENU && Windows().AltAlone)) && WindowMenu(window) &&
          !Windows().Fullscreen && CurrentHost())
        CurrentHost()->ActivateMenuBar();
      return 0;
    default: return 0;
  }
}

BOOL AdjustWindowRect(RECT* rect, DWORD, BOOL has_menu)
{
  if (!rect)
    return FALSE;
  // The reverse of ClientHeight: only the top edge moves, because the menu bar is all that Outer
  // adds to the client. A 480-high client at top 0 with a 20-pixel bar becomes -20 to 480, a
  // height of 500.
  if (has_menu && CurrentHost())
    rect->top -= CurrentHost()->MenuBarHeight();
  return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT, void* out, UINT)
{
  if (action != SPI_GETWORKAREA || !out)
    return FALSE;
  RECT* rect = static_cast<RECT*>(out);
  // In full screen the work area is the whole mode. The fixed 1024 by 768 is used only when there
  // is no host to ask.
  if (Windows().Fullscreen)
    *rect = {0, 0, Windows().FullscreenWidth, Windows().FullscreenHeight};
  else if (CurrentHost())
    *rect = CurrentHost()->WorkArea();
  else
    *rect = {0, 0, 1024, 768};
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
  WindowObject* w = FindWindowObject(window);
  if (!w)
    return FALSE;
  // SetWindowLongA merely stores a style; the host's decorations change here. A switch to or from
  // WS_POPUP therefore needs the style set first and then a call with SWP_FRAMECHANGED.
  if (flags & SWP_FRAMECHANGED && CurrentHost() && window == Windows().Main)
    CurrentHost()->SetDecorated(!(w->Style & WS_POPUP));
  // With neither a move nor a resize wanted, it stops before touching the host's geometry or
  // invalidating anything.
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE))
    return TRUE;
  RECT outer = w->Outer;
  if (!(flags & SWP_NOMOVE))
  {
    // Right and bottom shift by the same distance, and before left and top are overwritten, which
    // keeps the size: left 10, right 110 and x 30 give right 130.
    outer.right += x - outer.left;
    outer.bottom += y - outer.top;
    outer.left = x;
    outer.top = y;
  }
  if (!(flags & SWP_NOSIZE))
  {
    // Measured from the corner the move has just set, so a combined move and resize comes out
    // right.
    outer.right = outer.left + width;
    outer.bottom = outer.top + height;
  }
  // Compared while the object still holds the old rectangle. A pure move sends no WM_SIZE and asks
  // for a repaint without erasing.
  bool resized = (outer.right - outer.left != w->Outer.right - w->Outer.left) ||
                 (outer.bottom - outer.top != w->Outer.bottom - w->Outer.top);
  w->Outer = outer;
  // In full screen the new rectangle is only remembered in Outer, and the host's window is left
  // alone.
  if (CurrentHost() && window == Windows().Main && !Windows().Fullscreen)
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
  WindowObject* w = FindWindowObject(window);
  if (!w || !rect)
    return FALSE;
  // Outer keeps the windowed rectangle during full screen, so the mode's size has to be reported
  // from here.
  if (Windows().Fullscreen && window == Windows().Main)
    *rect = {0, 0, Windows().FullscreenWidth, Windows().FullscreenHeight};
  else
    *rect = w->Outer;
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
  WindowObject* w = FindWindowObject(window);
  if (!w || !rect)
    return FALSE;
  if (Windows().Fullscreen && window == Windows().Main)
    *rect = {0, 0, Windows().FullscreenWidth, Windows().FullscreenHeight};
  else
    *rect = {0, 0, w->Outer.right - w->Outer.left, ClientHeight(*w)};
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
  WindowObject* w = FindWindowObject(window);
  if (!w || !point)
    return FALSE;
  // The full-screen client starts at the screen's origin, so the point is already in screen
  // coordinates.
  if (Windows().Fullscreen && window == Windows().Main)
    return TRUE;
  point->x += w->Outer.left;
  // The client begins below the menu bar: with Outer.top 50 and a 20-pixel bar, client y 5 becomes
  // screen y 75.
  point->y += w->Outer.top + (MenuShown(*w) && CurrentHost() ? CurrentHost()->MenuBarHeight() : 0);
  return TRUE;
}

intptr_t SetWindowLongA(HWND window, int index, intptr_t value)
{
  WindowObject* w = FindWindowObject(window);
  intptr_t previous = 0;
  // A handle that is not in Objects may belong to a dialog, so the dialog code is asked before the
  // answer becomes 0.
  if (!w)
    return SetDialogWindowLong(window, index, value, &previous) ? previous : 0;
  if (index == GWL_STYLE)
  {
    intptr_t previous = static_cast<intptr_t>(w->Style);
    w->Style = static_cast<DWORD>(value);
    return previous;
  }
  return 0;
}

intptr_t GetWindowLongA(HWND window, int index)
{
  WindowObject* w = FindWindowObject(window);
  intptr_t value = 0;
  if (!w)
    return GetDialogWindowLong(window, index, &value) ? value : 0;
  if (index == GWL_STYLE)
    return static_cast<intptr_t>(w->Style);
  if (index == GWL_HINSTANCE)
    return reinterpret_cast<intptr_t>(THE_INSTANCE);
  return 0;
}

BOOL SetWindowTextA(HWND window, const char* text)
{
  WindowObject* w = FindWindowObject(window);
  if (!w)
  {
    if (!IsDialogWindow(window))
      return FALSE;
    SendToDialogWindow(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    return TRUE;
  }
  w->Title = text ? text : "";
  if (window == Windows().Main && CurrentHost())
    CurrentHost()->SetTitle(w->Title.c_str());
  return TRUE;
}

std::string GetWindowTitle(HWND window)
{
  WindowObject* w = FindWindowObject(window);
  return w ? w->Title : std::string();
}

BOOL SetForegroundWindow(HWND window)
{
  return FindWindowObject(window) ? TRUE : FALSE;
}

HWND GetForegroundWindow()
{
  Host* host = CurrentHost();
  if (Windows().Main && host && host->IsActive())
    return Windows().Main;
  return nullptr;
}

BOOL IsIconic(HWND window)
{
  WindowObject* w = FindWindowObject(window);
  return (w && w->Minimised) ? TRUE : FALSE;
}

// The rectangle is ignored and the whole client is marked. A call without erase does not cancel an
// erase that is already pending; only BeginPaint clears both flags.
BOOL InvalidateRect(HWND window, const RECT*, BOOL erase)
{
  WindowObject* w = FindWindowObject(window);
  if (!w)
  {
    InvalidateDialogControl(window);
    return IsDialogWindow(window) ? TRUE : FALSE;
  }
  w->Invalid = true;
  if (erase)
    w->Erase = true;
  return TRUE;
}

BOOL UpdateWindow(HWND window)
{
  WindowObject* w = FindWindowObject(window);
  if (!w)
    return FALSE;
  // Runs the paint at once on the caller's stack, and does nothing when the window is already
  // valid.
  if (w->Invalid)
    w->Proc(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
  WindowObject* w = FindWindowObject(window);
  if (!w)
    return nullptr;
  // The flags are saved and cleared before WM_ERASEBKGND is sent, so an invalidation made during
  // the erase survives until the next paint.
  bool erase = w->Erase;
  w->Invalid = false;
  w->Erase = false;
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
  // The second test matters when there is no main window: Main is then null, and a null argument
  // would compare equal to it.
  return window == Windows().Main && window ? MAIN_DC : nullptr;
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
  if (dc != MAIN_DC || !rect || !Windows().Main)
    return 0;
  // A brush other than the white one fills with black.
  FillPrimaryClientRect(Windows().Main, *rect, brush == STOCK_WHITE ? 0xFFFFFFu : 0u);
  return 1;
}

void SetUnhandledExceptionFilter(void*)
{
}
void InitCommonControls()
{
}

HWND MainWindowHandle()
{
  return Windows().Main;
}

void HostWindowResized(int outer_width, int outer_height)
{
  WindowObject* w = FindWindowObject(Windows().Main);
  if (!w || Windows().Fullscreen)
    return;
  // SetWindowPos stores Outer before it calls the host, so a report of that same size ends here
  // and causes no second WM_SIZE.
  if (w->Outer.right - w->Outer.left == outer_width && w->Outer.bottom - w->Outer.top == outer_height)
    return;
  w->Outer.right = w->Outer.left + outer_width;
  w->Outer.bottom = w->Outer.top + outer_height;
  // Queued in Sent, not delivered on the spot, so the window procedure does not run inside the
  // host's call.
  Windows().Sent.push_back(MakeMessage(Windows().Main, WM_SIZE, SIZE_RESTORED, 0));
  w->Invalid = w->Erase = true;
}

void HostWindowMoved(int x, int y)
{
  WindowObject* w = FindWindowObject(Windows().Main);
  if (!w || Windows().Fullscreen || (w->Outer.left == x && w->Outer.top == y))
    return;
  w->Outer.right += x - w->Outer.left;
  w->Outer.bottom += y - w->Outer.top;
  w->Outer.left = x;
  w->Outer.top = y;
  // The picture lives at screen coordinates, and nothing moves the pixels
  // with the window: the client at its new place is erased and repainted.
  w->Invalid = w->Erase = true;
}

void HostCloseRequested()
{
  // A request only: the window goes away when its procedure passes the command on to
  // DefWindowProcA, or destroys it itself.
  if (Windows().Main)
    Windows().Sent.push_back(MakeMessage(Windows().Main, WM_SYSCOMMAND, SC_CLOSE, 0));
}

void HostMinimised(bool minimised)
{
  WindowObject* w = FindWindowObject(Windows().Main);
  // Repeated reports of the same state are dropped, so each real change queues one command
  // followed by one WM_SIZE.
  if (!w || w->Minimised == minimised)
    return;
  w->Minimised = minimised;
  Windows().Sent.push_back(
      MakeMessage(Windows().Main, WM_SYSCOMMAND, minimised ? SC_MINIMIZE : SC_RESTORE, 0));
  Windows().Sent.push_back(
      MakeMessage(Windows().Main, WM_SIZE, minimised ? SIZE_MINIMIZED : SIZE_RESTORED, 0));
  if (!minimised)
    w->Invalid = true;
}

void HostMaximiseRequested()
{
  if (Windows().Main && !Windows().Fullscreen)
    Windows().Sent.push_back(MakeMessage(Windows().Main, WM_SYSCOMMAND, SC_MAXIMIZE, 0));
}

void HostInvalidate()
{
  if (WindowObject* w = FindWindowObject(Windows().Main))
    w->Invalid = true;
}

void SetFullscreenGeometry(bool on, int width, int height)
{
  WindowModel& m = Windows();
  // The mode and its size are stored before SendSize, so a WM_SIZE handler that calls
  // GetClientRect gets the new client. Outer is untouched and applies again once the mode is
  // switched off.
  m.Fullscreen = on;
  m.FullscreenWidth = width;
  m.FullscreenHeight = height;
  if (m.Main)
    SendSize(m.Main);
}

bool InFullscreenGeometry()
{
  return Windows().Fullscreen;
}

// Drops the windows without sending WM_DESTROY or telling the host. NextWindow is not put back, so
// handles from before the reset do not match windows created after it.
void ResetWindowModel()
{
  WindowModel& m = Windows();
  m.Objects.clear();
  m.Main = nullptr;
  m.ClassProc = nullptr;
  m.ClassIcon = nullptr;
  {
    // PostedMutex is taken just for the posted queue and the quit flag; the block releases it
    // before the other fields are reset.
    std::lock_guard lock(m.PostedMutex);
    m.Posted.clear();
    m.Quit = false;
  }
  m.Sent.clear();
  m.Input.clear();
  m.StaleInput = 0;
  std::memset(m.Held, 0, sizeof(m.Held));
  m.ModalDepth = 0;
  m.ToldActive = -1;
  m.Timers.clear();
  m.Drops.clear();
  m.CursorHidden = false;
  m.CursorKnown = false;
  m.MessageBoxes.clear();
  m.Fullscreen = false;
  ReleaseAllKeys();
  ResetDialogModel();
}

HMENU WindowMenu(HWND window)
{
  WindowObject* w = FindWindowObject(window);
  return w ? w->Menu : nullptr;
}

// Only swaps the field. The previous menu is not destroyed, so whoever replaces it still has to
// deal with it.
void SetWindowMenuField(HWND window, HMENU menu)
{
  WindowObject* w = FindWindowObject(window);
  if (!w)
    return;
  bool had = w->Menu != nullptr;
  w->Menu = menu;
  if (window == Windows().Main && CurrentHost())
  {
    CurrentHost()->SetMenuBar(menu ? MenuObjectOf(menu) : nullptr);
    // Outer stays the same when the bar comes or goes; the client gains or loses the bar's height
    // instead.
    if (!Windows().Fullscreen)
      CurrentHost()->SetGeometry(w->Outer);
  }
  // Swapping one menu for another leaves the client height alone, so WM_SIZE is sent only when a
  // menu appears or disappears.
  if (had != (menu != nullptr))
    SendSize(window);
}

} // namespace plat
