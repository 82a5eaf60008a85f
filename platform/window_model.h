#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/types.h"

// The window model behind window.h, shared by its three sources and by no
// other file: window.cpp (windows, their geometry and painting), msgloop.cpp
// (the message lanes, window timers and modal loops) and window_input.cpp
// (what the user does to the main window: keys, the pointer, drops, menus).
namespace plat
{

struct WindowObject
{
  WNDPROC Proc = nullptr;
  std::string Title;
  RECT Outer{};
  DWORD Style = 0;
  HMENU Menu = nullptr;
  bool Invalid = false;
  bool Erase = false;
  bool Minimised = false;
  bool DropsAccepted = false;
};

struct WindowTimer
{
  HWND Window;
  uintptr_t Id;
  UINT Interval;
  uint32_t Next;
};

struct WindowModel
{
  std::map<uintptr_t, std::unique_ptr<WindowObject>> Objects;
  uintptr_t NextWindow = 0x10001;
  HWND Main = nullptr;
  WNDPROC ClassProc = nullptr;
  void* ClassIcon = nullptr;
  std::string ClassName;

  std::mutex PostedMutex;
  std::deque<MSG> Posted;
  std::deque<MSG> Sent;
  std::deque<MSG> Input;
  bool Quit = false;
  int QuitCode = 0;

  std::vector<WindowTimer> Timers;

  std::map<uintptr_t, std::vector<std::string>> Drops;
  uintptr_t NextDrop = 0xD0001;

  bool CursorHidden = false;
  POINT CursorVirtual{}; // client position the layer reports
  POINT CursorReal{};    // last real client position from the host
  bool CursorKnown = false;

  std::vector<std::string> MessageBoxes;
  bool AltAlone = false; // Alt went down and no other key since
  // Keys as the host reported them, ahead of the key messages not yet taken
  // (the repeat bit and Alt alone come from it).  The table GetKeyState
  // reads follows the messages as they are taken from the queue, as Win32's
  // does: a handler sees the modifiers as they were when its key went down,
  // however late it runs.
  bool Held[256] = {};
  // The first messages of the input lane, queued before the keyboard was
  // lost: taking them changes no key state.
  size_t StaleInput = 0;

  // Modal dialogs open now (nested ones count), and the activation state
  // the main window was last told: -1 before the first WM_ACTIVATE.  While
  // a modal runs the main window stays inactive whatever the host reports,
  // as a Win32 owner does; the modal's end tells it it is active again.
  int ModalDepth = 0;
  int ToldActive = -1;
  bool Fullscreen = false;
  int FullscreenWidth = 0;
  int FullscreenHeight = 0;
};

// The one model (window.cpp).
WindowModel& Windows();
// The window behind a handle, or null (window.cpp).
WindowObject* FindWindowObject(HWND window);
// A message stamped with the time (msgloop.cpp).
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace plat
