// The mouse and window-state messages of the main window.
#include <algorithm>

#include "common/io/controls.h"
#include "common/settings.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "win/commands.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/keys.h"
#include "win/opengame.h"
#include "win/presentation.h"
#include "win/runstate.h"
#include "win/seams.h"

using namespace plat;

namespace
{

bool EmulatedMouse(int32_t option)
{
  return option == SnesMouseSwapped || option == SnesMouse;
}

// Gate for most of the freeze and resume calls below: Fullscreen must be clear as well, so
// Windowed alone is not enough.
bool PlainWindow()
{
  return g_DirectX.Windowed && !g_FrontEnd.Fullscreen;
}

// The black frame around the centred picture while the window is resized.
void PaintWhileSizing(HWND window)
{
  RECT client{};
  GetClientRect(window, &client);
  int doubled = g_FrontEnd.DisplayFilterKind > 0 ? 2 : 1;
  int width = 256 * doubled;
  int height = (g_Presentation.OverscanFrame ? 239 : 224) * doubled;
  bool empty = client.right <= 0 || client.bottom <= 0;
  // An unstretched picture smaller than the client area in either direction needs borders. For
  // 256x224 in an 800x600 client, left is 272, top 188, right 528 and bottom 412.
  if (!g_FrontEnd.stretch && (width < client.right || height < client.bottom))
  {
    // The clamps cover a client narrower or shorter than the picture: at 200 wide, left is 0 and
    // right is 200, so both side strips come out empty and are skipped.
    int left = std::max(0, (client.right - width) / 2), top = std::max(0, (client.bottom - height) / 2);
    int right = std::min<int>(client.right, left + width),
        bottom = std::min<int>(client.bottom, top + height);
    // The top and bottom strips span the full width and the side strips fill only the height
    // between them, so the strips don't overlap each other or the picture's place.
    const RECT border[4] = {{0, 0, client.right, top},
                            {0, bottom, client.right, client.bottom},
                            {0, top, left, bottom},
                            {right, top, client.right, bottom}};
    if (HDC dc = GetDC(window))
    {
      for (const RECT& r : border)
      {
        if (r.right > r.left && r.bottom > r.top)
          FillRect(dc, &r, GetStockObject(BLACK_BRUSH));
      }
      ReleaseDC(window, dc);
    }
    PaintWindowFromFrame(window);
  }
  else if (!empty)
    PaintWindowFromFrame(window);
}

} // namespace

void OnMouseMove(HWND window, LPARAM l)
{
  // SetCursorPos below causes a mouse move of its own. The flag swallows that one message, which
  // would otherwise recentre the cursor again.
  if (g_FrontEnd.CursorRecentred)
  {
    g_FrontEnd.CursorRecentred = 0;
    return;
  }
  POINT position{PointParamX(l), PointParamY(l)};
  ClientToScreen(window, &position);
  if (!g_SpcPlayerActive && EmulatedMouse(CurrentControllerOption()))
  {
    // Relative motion: the cursor goes back to the centre after each move.
    RECT client{};
    GetClientRect(window, &client);
    POINT centre{client.right / 2, client.bottom / 2};
    ClientToScreen(window, &centre);
    // Both points are in screen coordinates, so the window's position cancels out: a cursor 4
    // right of and 3 above the centre adds 4 and -3. In this mode the fields accumulate movement;
    // otherwise they hold the screen position.
    g_FrontEnd.MouseX += position.x - centre.x;
    g_FrontEnd.MouseY += position.y - centre.y;
    SetCursorPos(centre.x, centre.y);
    g_FrontEnd.CursorRecentred = 1;
  }
  else
  {
    g_FrontEnd.MouseX = position.x;
    g_FrontEnd.MouseY = position.y;
  }
}

void OnMouseButton(uint32_t bit, bool down)
{
  if (down)
  {
    const RunStateFlags& run = g_FrontEnd.RunState;
    // The cursor is hidden at once only while the game is running with an emulated mouse;
    // otherwise the arrow shows and its hiding is deferred.
    if (EmulatedMouse(CurrentControllerOption()) && !run.Stopped && !run.Frozen && !run.Paused &&
        !g_SpcPlayerActive)
      SetCursor(nullptr);
    else
    {
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      HideCursorSoon();
    }
    g_FrontEnd.MouseButtons |= bit;
  }
  else
    g_FrontEnd.MouseButtons &= ~bit;
}

void OnActivate(HWND, WPARAM state)
{
  MainWindowState& w = g_WindowState;
  if (LOWORD(state) == WA_INACTIVE)
  {
    w.WindowActive = 0;
    if (!g_SpcPlayerActive)
    {
      SetProcessPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
      FreezeEmulation(true);
    }
    else if (w.WindowMinimised)
      FreezeEmulation(false); // the music keeps playing
    return;
  }
  w.WindowActive = 1;
  if (!g_FrontEnd.RunState.Stopped)
    SetProcessPriority(g_FrontEnd.PriorityClass, g_FrontEnd.ThreadPriority);
  else
    SetProcessPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
  // During a caption drag or while minimised, activation must not resume; OnCaptureChanged and
  // OnSize do that later.
  if (PlainWindow() && !w.CaptionDrag && !w.WindowMinimised)
    FreezeEmulation(false);
}

void OnNonClientButtonDown(WPARAM hit)
{
  CancelTimedEvents();
  // A caption press freezes before any movement starts. CaptionDrag lets OnCaptureChanged tell the
  // end of this press from other capture changes.
  if (hit == HTCAPTION && PlainWindow())
  {
    g_WindowState.CaptionDrag = 1;
    FreezeEmulation(true);
  }
}

void OnCaptureChanged()
{
  if (g_WindowState.CaptionDrag && PlainWindow())
  {
    g_WindowState.CaptionDrag = 0;
    FreezeEmulation(false);
  }
}

void OnEnterSizeMove()
{
  if (PlainWindow())
    FreezeEmulation(true);
}

void OnSizing()
{
  MainWindowState& w = g_WindowState;
  // Sizing messages repeat throughout a drag, so WindowSizing limits the freeze to the first.
  // OnSize reads it to repaint instead of resuming, and OnExitSizeMove clears it.
  if (g_DirectX.Windowed && !w.WindowMinimised && !w.WindowSizing)
  {
    FreezeEmulation(true);
    w.WindowSizing = 1;
  }
}

void OnExitSizeMove(HWND window)
{
  g_WindowState.WindowSizing = 0;
  if (PlainWindow())
  {
    // The same message ends moves and resizes, so either one updates the saved rectangle.
    GetWindowRect(window, &g_Options.SavedWindowRect);
    FreezeEmulation(false);
  }
}

void OnSize(HWND window, WPARAM kind)
{
  MainWindowState& w = g_WindowState;
  if (kind == SIZE_MINIMIZED)
  {
    w.WindowMinimised = 1;
    return;
  }
  bool stopped = g_FrontEnd.RunState.Stopped != 0;
  // WindowMinimised is 0 when not minimised, 1 when minimised and 2 when OnSysCommand has also
  // requested full screen.
  if (w.WindowMinimised == 2 && PlainWindow() && !stopped)
  {
    // Restored after a maximise was asked for while minimised.
    w.WindowMinimised = 0;
    FreezeEmulation(true);
    // Emulation resumes only if the switch reports success.
    if (SwitchWindowFullscreen(false))
      FreezeEmulation(false);
    return;
  }
  if (!w.WindowSizing && PlainWindow() && !stopped)
    FreezeEmulation(false);
  if (w.WindowSizing && g_DirectX.Windowed)
    PaintWhileSizing(window);
  w.WindowMinimised = 0;
}

bool OnSysCommand(HWND window, WPARAM command)
{
  MainWindowState& w = g_WindowState;
  // Tested before the mask below, which would drop the low bits that tell the levels apart. The
  // third command, CMD_VOLUME_LEVEL_1 + 2, gives level 3.
  if (command >= CMD_VOLUME_LEVEL_1 && command < CMD_VOLUME_LEVEL_1 + 5)
  {
    g_Settings.VolumeLevel = static_cast<int16_t>(command - CMD_VOLUME_LEVEL_1 + 1);
    return true;
  }
  const RunStateFlags& run = g_FrontEnd.RunState;
  // Windows uses the low four bits of a system command internally: 0xF032, from a caption
  // double-click, must still match SC_MAXIMIZE, 0xF030.
  switch (command & 0xFFF0)
  {
    case SC_MINIMIZE:
      if (PlainWindow() && !g_SpcPlayerActive)
        FreezeEmulation(true);
      w.WindowMinimised = 1;
      return true;
    case SC_MAXIMIZE:
      // The window is never maximised: a maximise asks for full screen.
      if (w.WindowMinimised)
      {
        // The 2 must be set before the restore is sent, so that OnSize finds it when the window
        // comes back.
        if (!g_SpcPlayerActive)
          w.WindowMinimised = 2;
        SendMessageA(window, WM_SYSCOMMAND, SC_RESTORE, 0);
      }
      else if (PlainWindow() && !run.Stopped && !run.Frozen && !g_SpcPlayerActive &&
               g_FrontEnd.DisplayDepth > 8)
      {
        FreezeEmulation(true);
        if (SwitchWindowFullscreen(false))
          FreezeEmulation(false);
      }
      return false;
    case SC_RESTORE:
      // Only 1 is reset; a pending 2 has to survive until OnSize acts on it.
      if (w.WindowMinimised == 1)
        w.WindowMinimised = 0;
      return true;
    default: return true;
  }
}

void OnEnterMenuLoop(HWND window)
{
  if (!BeginModalAction())
    return;
  // The check marks are brought up to date before the menu bar is drawn, and the flip comes first
  // so that the bar is drawn on the visible GDI surface.
  UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
  FlipToGdiSurface();
  DrawMenuBar(window);
}

void OnExitMenuLoop()
{
  StartTimedEvent("VlmwExitMenu", 200);
}
