// What the user does to the main window, as the host reports it: keys
// (queued as key messages, the key table following them), the pointer with
// the virtual cursor, the cursor's shape, drops and menu commands.
#include <cstring>

#include "platform/host.h"
#include "platform/input.h"
#include "platform/window.h"
#include "platform/window_model.h"

namespace plat
{
namespace
{

// The one cursor handle handed out here. SetCursor only tells it from null, so what matters is
// that it is not zero.
const HCURSOR ARROW_CURSOR = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0xC001));

} // namespace

HCURSOR LoadCursorA(HINSTANCE, int)
{
  return ARROW_CURSOR;
}

HCURSOR SetCursor(HCURSOR cursor)
{
  // Read before the flag changes, since the result is rebuilt from the old state: null for hidden,
  // the arrow for shown.
  HCURSOR previous = Windows().CursorHidden ? nullptr : ARROW_CURSOR;
  Windows().CursorHidden = cursor == nullptr;
  if (CurrentHost())
    CurrentHost()->SetCursorHidden(Windows().CursorHidden);
  return previous;
}

BOOL SetCursorPos(int x, int y)
{
  WindowModel& m = Windows();
  WindowObject* w = FindWindowObject(m.Main);
  if (!w)
    return FALSE;
  // x and y are screen coordinates, while the model keeps client ones. With the client origin at
  // (100, 50), a call with (420, 290) gives the target (320, 240).
  POINT origin{0, 0};
  ClientToScreen(m.Main, &origin);
  POINT target{x - origin.x, y - origin.y};
  m.CursorVirtual = target;
  if (CurrentHost())
    CurrentHost()->WarpPointer({x, y});
  // The real pointer is taken to be at the target now: the warp's own motion
  // event then carries no change and posts nothing.
  m.CursorReal = target;
  // HostMouseMoved drops the warp's echo, so the move is queued by hand here.
  m.Input.push_back(MakeMessage(m.Main, WM_MOUSEMOVE, 0, MakePointParam(target.x, target.y)));
  return TRUE;
}

void DragAcceptFiles(HWND window, BOOL accept)
{
  WindowObject* w = FindWindowObject(window);
  if (!w)
    return;
  w->DropsAccepted = accept != FALSE;
  if (window == Windows().Main && CurrentHost())
    CurrentHost()->AcceptDrops(w->DropsAccepted);
}

UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size)
{
  auto it = Windows().Drops.find(reinterpret_cast<uintptr_t>(drop));
  if (it == Windows().Drops.end())
    return 0;
  // This index asks for the number of paths, so it must be handled before the range check, which
  // would answer 0.
  if (index == 0xFFFFFFFF)
    return static_cast<UINT>(it->second.size());
  if (index >= it->second.size())
    return 0;
  const std::string& path = it->second[index];
  if (!buffer || size == 0)
    return static_cast<UINT>(path.size());
  // One byte is kept for the terminator; size 0 has returned above, so size - 1 cannot wrap. A
  // 10-byte path in an 8-byte buffer copies 7 bytes and returns 7.
  size_t n = path.size() < size - 1 ? path.size() : size - 1;
  std::memcpy(buffer, path.data(), n);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

void DragFinish(HDROP drop)
{
  Windows().Drops.erase(reinterpret_cast<uintptr_t>(drop));
}

void HostKeyboardLost()
{
  // Every key reads up, also after the key messages still queued are taken.
  WindowModel& m = Windows();
  ReleaseAllKeys();
  // Without this the next press of a key that was held would carry the repeat bit.
  std::memset(m.Held, 0, sizeof(m.Held));
  m.StaleInput = m.Input.size();
}

void HostDropped(const std::vector<std::string>& paths)
{
  WindowObject* w = FindWindowObject(Windows().Main);
  if (!w || !w->DropsAccepted || paths.empty())
    return;
  // The number is both the map key and the message's wParam. The paths are stored before posting,
  // so they are there when the message is handled, and stay until DragFinish.
  uintptr_t id = Windows().NextDrop++;
  Windows().Drops[id] = paths;
  PostMessageA(Windows().Main, WM_DROPFILES, id, 0);
}

void HostMenuCommand(UINT id, bool system_menu)
{
  if (Windows().Main)
    PostMessageA(Windows().Main, system_menu ? WM_SYSCOMMAND : WM_COMMAND, id, 0);
}

void HostMenuLoop(bool entering)
{
  if (!Windows().Main)
    return;
  // Entering is sent at once, so it is handled before this returns; leaving waits in the sent
  // lane.
  if (entering)
    SendMessageA(Windows().Main, WM_ENTERMENULOOP, 0, 0);
  else
    Windows().Sent.push_back(MakeMessage(Windows().Main, WM_EXITMENULOOP, 0, 0));
}

void HostMouseMoved(int x, int y)
{
  WindowModel& m = Windows();
  if (!m.Main)
    return;
  if (!m.CursorKnown)
  {
    m.CursorKnown = true;
    m.CursorReal = m.CursorVirtual = {x, y};
  }
  else
  {
    if (x == m.CursorReal.x && y == m.CursorReal.y)
      return;
    // Only the difference is applied. With real (50, 50) and virtual (320, 240), a report of (53,
    // 48) moves the virtual cursor to (323, 238).
    m.CursorVirtual.x += x - m.CursorReal.x;
    m.CursorVirtual.y += y - m.CursorReal.y;
    m.CursorReal = {x, y};
  }
  m.Input.push_back(
      MakeMessage(m.Main, WM_MOUSEMOVE, 0, MakePointParam(m.CursorVirtual.x, m.CursorVirtual.y)));
}

void HostMouseButton(int button, bool down)
{
  static const UINT DOWN[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
  static const UINT UP[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
  if (!Windows().Main || button < 1 || button > 3)
    return;
  // The tables follow the host's numbering from 1, hence button - 1. The message carries no
  // position: its lParam is 0.
  Windows().Input.push_back(MakeMessage(Windows().Main, down ? DOWN[button - 1] : UP[button - 1], 0, 0));
}

void HostMouseLeft()
{
  if (Windows().Main)
    Windows().Input.push_back(MakeMessage(Windows().Main, WM_NCMOUSEMOVE, 0, 0));
}

void HostVirtualKey(int vk, bool down, bool alt)
{
  if (vk <= 0 || vk > 255)
    return;
  bool was_down = Windows().Held[vk];
  Windows().Held[vk] = down;
  // A repeat of a held Alt keeps the earlier answer: after Alt, F and an Alt repeat it stays
  // false. Key-ups leave it alone.
  if (down)
    Windows().AltAlone = vk == VK_MENU && (was_down ? Windows().AltAlone : true);
  if (!Windows().Main)
  {
    // With no window there is no message for the key table to follow, so it is set directly.
    SetKeyDown(vk, down);
    return;
  }
  bool sys = alt || vk == VK_F10 || vk == VK_MENU;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM l = 1;
  if (was_down)
    l |= 1 << 30;
  // Sets bits 30 and 31, as Win32 does for a key-up: the key was down before and is now being
  // released.
  if (!down)
    l |= static_cast<LPARAM>(3u << 30);
  Windows().Input.push_back(MakeMessage(Windows().Main, message, static_cast<WPARAM>(vk), l));
}

void HostModalKeyReleased(int vk)
{
  if (vk <= 0 || vk > 255)
    return;
  Windows().Held[vk] = false;
  Windows().AltAlone = false;
  SetKeyDown(vk, false);
}

bool CursorHidden()
{
  return Windows().CursorHidden;
}

} // namespace plat
