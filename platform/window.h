#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Windows, the message queue and window timers.
//
// The model is synchronous as Win32 is: MoveWindow, SetWindowPos and SetMenu
// change the geometry at once (GetClientRect answers the new size and WM_SIZE
// is sent before they return) and then ask the host for the change.  "Outer"
// is menu bar + picture area; the window manager's frame counts as zero.
//
// Queue order: sent messages (delivered inside the pump, never returned),
// then posted, then input, then WM_PAINT while a client is invalid, then
// WM_TIMER of a due timer.  Posting is thread-safe; everything else runs on
// the GUI thread.
namespace plat
{

struct WNDCLASSA
{
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  void* hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

struct PAINTSTRUCT
{
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};

constexpr int SPI_GETWORKAREA = 0x0030;
constexpr int BLACK_BRUSH = 4;
constexpr int WHITE_BRUSH = 0;

HINSTANCE GetModuleHandleA(const char* name);
BOOL RegisterClassA(const WNDCLASSA* window_class);
BOOL UnregisterClassA(const char* class_name, HINSTANCE instance);
void* LoadIconA(HINSTANCE instance, int resource);
HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exit_code);
BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// 0 for WM_QUIT, else 1.
BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);

// Adds the menu bar's height when `has_menu`.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL has_menu);
BOOL SystemParametersInfoA(UINT action, UINT param, void* out, UINT flags);
BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
constexpr int GWL_HINSTANCE = -6;
intptr_t SetWindowLongA(HWND window, int index, intptr_t value);
intptr_t GetWindowLongA(HWND window, int index);
BOOL SetWindowTextA(HWND window, const char* text);
// The current title (tests and the status line).
std::string GetWindowTitle(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();
BOOL IsIconic(HWND window);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);

uintptr_t SetTimer(HWND window, uintptr_t id, UINT interval_ms, void* callback);
BOOL KillTimer(HWND window, uintptr_t id);

// GDI over the primary surface: the client area of the main window.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HBRUSH GetStockObject(int object);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags);

// Cursor.
HCURSOR LoadCursorA(HINSTANCE instance, int cursor);
HCURSOR SetCursor(HCURSOR cursor);
BOOL SetCursorPos(int x, int y);
constexpr int IDC_ARROW = 32512;

// Drag and drop: one HDROP per drop, holding on-disk paths.
void DragAcceptFiles(HWND window, BOOL accept);
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
void DragFinish(HDROP drop);

void SetUnhandledExceptionFilter(void* filter);
void InitCommonControls();

// --- The hosts' side -------------------------------------------------------

// The main window (the first top-level window created), or null.
HWND MainWindowHandle();
// A client-area change the window manager made (outer size).
void HostWindowResized(int outer_width, int outer_height);
void HostWindowMoved(int x, int y);
void HostCloseRequested();
// The main window became active or inactive (an inactive one has also lost
// the keyboard).
void HostActivated(bool active);
// The main window lost the keyboard focus: no key-up will come for the keys
// held, so they read up now.
void HostKeyboardLost();
void HostMinimised(bool minimised);
// The window manager maximised the main window (Win32 asks the program
// first; here the host has already undone it): the program gets SC_MAXIMIZE.
void HostMaximiseRequested();
void HostDropped(const std::vector<std::string>& paths);
void HostMenuCommand(UINT id, bool system_menu);
void HostMenuLoop(bool entering);
void HostInvalidate();
// Mouse in client coordinates of the picture area.
void HostMouseMoved(int x, int y);
void HostMouseButton(int button, bool down); // 1 left, 2 middle, 3 right
void HostMouseLeft();
// Posts a key message for a virtual key; `alt` selects the WM_SYS variants.
// GetKeyState shows the key once its message is taken from the queue.
void HostVirtualKey(int vk, bool down, bool alt);
// A key went up in a modal dialog (or reached one through its grab): no
// message goes to the main window, but the key reads up afterwards (a Ctrl
// held for Ctrl+C and released in the sheet).
void HostModalKeyReleased(int vk);

// Layer internals shared by the model modules.
void SetFullscreenGeometry(bool on, int width, int height);
bool InFullscreenGeometry();
bool CursorHidden();
HMENU WindowMenu(HWND window);
void SetWindowMenuField(HWND window, HMENU menu);

// A modal dialog (message box, sheet, chooser) starts and ends: while the
// outermost one runs the main window is told it is inactive, and at its end
// it is told it is active again when the host says so (WM_ACTIVATE, as a
// Win32 owner gets them); focus changes meanwhile reach it no more.
void BeginModalLoop();
void EndModalLoop();

// One round of the loop of a modal dialog: sent messages, paints and
// timers (of the main window and of dialogs) are delivered, the main
// window's input is dropped (its owner is disabled while a modal runs),
// posted messages wait for the modal to end, else the host waits.
void PumpModal();

// Resets every window, timer and queue (tests start each run afresh).
void ResetWindowModel();
// Messages the headless host has shown, "caption: text".
const std::vector<std::string>& ShownMessageBoxes();

} // namespace plat
