/*
 * Freezes and resumes the emulation around menus, dialogs, state files and display changes, and
 * switches between window and full screen. Status text, resume after a menu and cursor hiding each
 * have a timed slot; StartTimedEvent fills one, and a single window timer serves them until all
 * are empty. g_DirectX.Windowed tells what the display is now, while g_FrontEnd.Fullscreen can
 * still be 1 in a window to remember that full screen was left for a modal action.
 * BeginModalAction creates that state, and FreezeEmulation and EndModalAction refuse to resume
 * while it lasts.
 */
#include "win/runstate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/host.h"
#include "common/io/controls.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/screentext.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/freezefile.h"
#include "common/states/movie.h"
#include "platform/menu.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/opengame.h"
#include "win/presentation.h"
#include "win/renderers.h"
#include "win/seams.h"

using namespace plat;

// While set, FreezeEmulation only mutes the sound and leaves the frozen flag and the picture
// alone.
uint8_t g_DisplayChangeBusy;
// While 0, RefitWindowedPicture does not redraw the last frame.
uint8_t g_LastFrameValid;
uint8_t g_SpcPlayerActive;
// Makes the next real resume wait half a second, once.
uint8_t g_SpcJustLoaded;
MainWindowState g_WindowState;

namespace
{

constexpr uintptr_t TIMED_EVENT_TIMER = 101;
// These tags are never displayed: StartTimedEvent compares its text with them to choose the slot.
constexpr const char* EXIT_MENU_TAG = "VlmwExitMenu";
constexpr const char* ERASE_CURSOR_TAG = "EraseMouseCursor";

// An empty text marks a free slot; the deadline is in timeGetTime milliseconds.
struct TimedSlot
{
  std::string text;
  uint32_t deadline = 0;
};

struct RunStateModule
{
  TimedSlot status;
  TimedSlot exit_menu;
  TimedSlot cursor;
  bool timer_running = false;
  std::string current_title = MAIN_WINDOW_TITLE;
  std::string normal_title = MAIN_WINDOW_TITLE;
};

RunStateModule g_run;

bool Due(const TimedSlot& slot)
{
  // The signed difference keeps working when the millisecond counter wraps. With a deadline of
  // 0x100 and a time of 0xFFFFFFF0 the result is negative, so the slot is not yet due.
  return !slot.text.empty() && static_cast<int32_t>(timeGetTime() - slot.deadline) >= 0;
}

} // namespace

bool LightGunPlugged()
{
  int32_t option = CurrentControllerOption();
  return option == SnesSuperScope || option == SnesJustifier;
}

void HideCursorSoon(bool unless_frozen)
{
  const RunStateFlags& run = g_FrontEnd.RunState;
  // Without `unless_frozen` the event is started even while frozen, but the timer handler tests
  // the frozen flag again before it hides the cursor.
  if (!LightGunPlugged() && !run.Stopped && !run.Paused && !g_SpcPlayerActive &&
      !(unless_frozen && run.Frozen))
    StartTimedEvent(ERASE_CURSOR_TAG, 1000);
}

void ResetRunState()
{
  g_run = RunStateModule{};
  g_WindowState = MainWindowState{};
  g_DisplayChangeBusy = 0;
  g_LastFrameValid = 1;
  g_SpcPlayerActive = 0;
  g_SpcJustLoaded = 0;
}

const char* CurrentTitle()
{
  return g_run.current_title.c_str();
}

const char* NormalTitle()
{
  return g_run.normal_title.c_str();
}

void SetNormalTitle(const char* title)
{
  g_run.normal_title = title;
}

// The title is stored even before the window exists. It must not be null, as it is copied into a
// string.
void SetCurrentTitle(const char* title)
{
  g_run.current_title = title;
  if (g_FrontEnd.MainWindow)
    SetWindowTextA(g_FrontEnd.MainWindow, title);
}

void ShowStatusText(const char* english, const char* japanese, uint32_t ms)
{
  bool japanese_text = japanese && g_FrontEnd.UiLanguage && g_DirectX.Windowed;
  StartTimedEvent(japanese_text ? japanese : english, ms);
}

// The pointer is good only until the status slot changes.
const char* PendingStatusText()
{
  return g_run.status.text.c_str();
}

void FreezeEmulation(bool freeze)
{
  // Comes before the early return, so a pending resume after a menu is dropped even when the rest
  // is skipped.
  if (freeze)
    CancelTimedEvents();
  // In these states even a call to resume only mutes: a paused game stays silent, and a window
  // standing in for full screen stays frozen.
  if ((g_FrontEnd.Fullscreen && g_DirectX.Windowed) || g_FrontEnd.RunState.Paused || g_DisplayChangeBusy)
  {
    SetSoundMuted(true);
    return;
  }
  if (!freeze && g_SpcJustLoaded)
  {
    Sleep(500);
    g_SpcJustLoaded = 0;
  }
  g_FrontEnd.RunState.Frozen = freeze ? 1 : 0;
  SetSoundMuted(freeze);
  // Freezing also redraws the last frame; resuming only refits, since new frames follow.
  RefitWindowedPicture(freeze);
  if (!freeze)
    HideCursorSoon();
}

bool BeginModalAction()
{
  FreezeEmulation(true);
  CancelTimedEvents();
  if (g_FrontEnd.Fullscreen && !g_DirectX.Windowed)
  {
    FreezeEmulation(true);
    g_DisplayChangeBusy = 1;
    // On failure the switch has already told the user and posted WM_CLOSE, so the caller must give
    // up its action.
    if (!SwitchWindowFullscreen(true))
      return false;
    // The switch has just set this to 0. Setting it to 1 again records that full screen is to be
    // returned to.
    g_FrontEnd.Fullscreen = 1;
    RefitWindowedPicture(true);
    if (g_FrontEnd.RunState.Stopped || g_SpcPlayerActive)
      DisplayChangeHook();
    g_DisplayChangeBusy = 0;
  }
  return true;
}

// After BeginModalAction has left full screen, Windowed and Fullscreen are both set, so the
// emulation stays frozen here. It resumes at once only when the two agree on the display.
void EndModalAction()
{
  bool waiting_for_fullscreen = g_DirectX.Windowed && g_FrontEnd.Fullscreen;
  bool left_fullscreen = !g_DirectX.Windowed && !g_FrontEnd.Fullscreen;
  if (!waiting_for_fullscreen && !left_fullscreen)
    FreezeEmulation(false);
}

void StartTimedEvent(const char* text, uint32_t ms)
{
  TimedSlot* slot = &g_run.status;
  if (std::strcmp(text, EXIT_MENU_TAG) == 0)
    slot = &g_run.exit_menu;
  else if (std::strcmp(text, ERASE_CURSOR_TAG) == 0)
    slot = &g_run.cursor;
  // The text is copied, so the caller may pass a local buffer. A new event replaces the one
  // waiting in the same slot.
  slot->text = text;
  slot->deadline = timeGetTime() + ms;
  // In a window the title bar shows the status at once; in full screen it waits for the next timer
  // message.
  if (slot == &g_run.status && g_DirectX.Windowed)
    SetWindowTextA(g_FrontEnd.MainWindow, text);
  // One timer ticks every 100 ms for all slots, so an event can be served about that much after
  // its deadline.
  if (!g_run.timer_running && g_FrontEnd.MainWindow)
  {
    SetTimer(g_FrontEnd.MainWindow, TIMED_EVENT_TIMER, 100, nullptr);
    g_run.timer_running = true;
  }
}

void OnTimedEventTimerMessage()
{
  // The deadline is not consulted here: the text is handed over at the first tick and its slot
  // emptied. The other slots wait for a later tick.
  if (!g_DirectX.Windowed && !g_run.status.text.empty())
  {
    ShowInfoMessage(g_run.status.text.c_str());
    g_run.status = TimedSlot{};
    // A paused or frozen game draws no frame that would carry the text
    // ("Pause on"): it goes onto the last picture, shown again.
    const RunStateFlags& run = g_FrontEnd.RunState;
    if ((run.Paused || run.Frozen) && !run.Stopped && !g_SpcPlayerActive)
    {
      DrawInfoMessage(g_Gfx.infoMessage);
      RedrawCurrentFrame();
    }
  }
  else if (!g_run.status.text.empty() || !g_run.exit_menu.text.empty() || !g_run.cursor.text.empty())
    OnTimedEventTimer();
}

void OnTimedEventTimer()
{
  const RunStateFlags& run = g_FrontEnd.RunState;
  if (Due(g_run.exit_menu))
  {
    const MainWindowState& w = g_WindowState;
    // Resumes only when nothing else holds the game: an active window that is not being sized or
    // dragged, and no pause. The slot is emptied either way, so a refused resume is not tried
    // again.
    if ((!w.WindowMinimised || g_SpcPlayerActive) && !g_FrontEnd.Fullscreen && g_DirectX.Windowed &&
        !run.Paused && w.WindowActive && !w.WindowSizing && !w.CaptionDrag)
      FreezeEmulation(false);
    g_run.exit_menu = TimedSlot{};
  }
  if (Due(g_run.cursor))
  {
    if (!LightGunPlugged() && !run.Stopped && !run.Frozen && !run.Paused && !g_SpcPlayerActive)
      SetCursor(nullptr);
    g_run.cursor = TimedSlot{};
  }
  if (Due(g_run.status))
  {
    if (g_DirectX.Windowed)
      SetWindowTextA(g_FrontEnd.MainWindow, g_run.current_title.c_str());
    g_run.status = TimedSlot{};
  }
  // Tested after all slots are served, because a resume above may have started a new cursor event
  // that still needs the timer.
  if (g_run.status.text.empty() && g_run.exit_menu.text.empty() && g_run.cursor.text.empty() &&
      g_run.timer_running)
  {
    KillTimer(g_FrontEnd.MainWindow, TIMED_EVENT_TIMER);
    g_run.timer_running = false;
  }
}

// Drops the events without carrying them out, and puts back the title a status text may have
// covered.
void CancelTimedEvents()
{
  if (g_run.timer_running)
  {
    KillTimer(g_FrontEnd.MainWindow, TIMED_EVENT_TIMER);
    g_run.timer_running = false;
  }
  if (g_DirectX.Windowed && g_FrontEnd.MainWindow)
    SetWindowTextA(g_FrontEnd.MainWindow, g_run.current_title.c_str());
  g_run.status = g_run.exit_menu = g_run.cursor = TimedSlot{};
}

namespace
{

// Full screen may have had the frames drawn straight into its surface, which
// the switch to a window frees: the last frame is kept in the main picture
// buffer, which the window shows it from (else it would show the frame of
// the time before full screen).
void KeepLastFrameOfSurface()
{
  if (!g_Presentation.DirectRendering || !g_Gfx.mainScreen || g_Gfx.mainScreen == MainScreenBuffer())
    return;
  const uint32_t pitch = g_Settings.RenderSixteenBit ? 1024 : 512;
  // The smaller of the two pitches keeps each copy within one line of both buffers.
  const uint32_t bytes = std::min(pitch, g_Gfx.rowPitch);
  for (uint32_t y = 0; y < SCREEN_BUFFER_ROWS; y++)
    std::memcpy(MainScreenBuffer() + y * pitch, g_Gfx.mainScreen + static_cast<size_t>(y) * g_Gfx.rowPitch,
                bytes);
}

} // namespace

bool SwitchWindowFullscreen(bool to_window)
{
  // Must come before the renderer is freed and the mode set, while the surface can still be read.
  if (to_window)
    KeepLastFrameOfSurface();
  g_DisplayChangeBusy = 1;
  ChooseFullscreenModeIndex();
  HWND window = g_FrontEnd.MainWindow;
  if (!to_window)
  {
    if (g_DirectX.Windowed)
      SetWindowTextA(window, g_run.current_title.c_str());
    if (GetMenu(window))
    {
      SetMenu(window, nullptr);
      g_FrontEnd.MenuShown = 0;
    }
  }
  else if (!GetMenu(window))
  {
    SetMenu(window, g_FrontEnd.MainMenu);
    g_FrontEnd.MenuShown = 1;
  }
  // The renderer is freed before the mode change and built again after it, with the depth and
  // pixel format actually obtained.
  FreePictureRenderer();
  const DisplayMode& mode = DISPLAY_MODES[g_FrontEnd.FullscreenModeIndex];
  bool ok = SetDisplayMode(mode.Width, mode.Height, mode.Depth, to_window, g_FrontEnd.DoubleBuffering);
  // A false result counts as failure only on the way to full screen; on the way to a window, only
  // the renderer's failure does.
  bool failed = !ok && !to_window;
  if (!failed)
  {
    g_FrontEnd.DisplayDepth = g_DirectX.Depth;
    SetupDisplayPixelFormat();
    failed = !InitPictureRenderer();
  }
  // Falls back to a window with its menu and title restored, so that the message can be seen.
  // WM_CLOSE is posted, not sent, so it is handled after this function has returned.
  if (failed)
  {
    FreePictureRenderer();
    SetDisplayMode(mode.Width, mode.Height, mode.Depth, true, g_FrontEnd.DoubleBuffering);
    g_FrontEnd.DisplayDepth = g_DirectX.Depth;
    g_FrontEnd.Fullscreen = g_DirectX.Windowed ? 0 : 1;
    if (!GetMenu(window))
    {
      SetMenu(window, g_FrontEnd.MainMenu);
      g_FrontEnd.MenuShown = 1;
    }
    RestoreWindowRect();
    SetWindowTextA(window, g_run.current_title.c_str());
    MessageBoxA(window, FrontEndMessageText(7), "Velmor - Switch GFX mode", MB_ICONERROR);
    UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
    PostMessageA(window, WM_CLOSE, 0, 0);
    g_DisplayChangeBusy = 0;
    return false;
  }
  SelectRenderTarget();
  if (!g_FrontEnd.RunState.Stopped && !g_SpcPlayerActive)
    PrepareFirstFrameAfterLoad();
  // Taken from the resulting display state, not from the request.
  g_FrontEnd.Fullscreen = g_DirectX.Windowed ? 0 : 1;
  ResetRenderPointers();
  if (g_DirectX.Windowed)
  {
    static char empty[1] = "";
    ShowInfoMessage(empty);
    RestoreWindowRect();
    SetWindowTextA(window, g_run.current_title.c_str());
  }
  g_DisplayChangeBusy = 0;
  HideCursorSoon();
  return true;
}

void RefitWindowedPicture(bool redraw)
{
  if (g_FrontEnd.stretch)
  {
    RECT client{};
    GetClientRect(g_FrontEnd.MainWindow, &client);
    UpdateWindowClipper(redraw, client.right, client.bottom);
  }
  else if (g_FrontEnd.DisplayFilterKind > 0)
    UpdateWindowClipper(redraw, 512, 478);
  else
    UpdateWindowClipper(redraw, 256, 239);
  // Reset before the redraw and again after it, so that both the redraw and the next frame start
  // without a renderer chosen earlier.
  ResetRenderPointers();
  if (g_LastFrameValid && redraw)
    RedrawCurrentFrame();
  ResetRenderPointers();
}

void ClearAllFrameBuffers()
{
  // 481 lines of 1024 bytes: this pointer includes three guard lines more than the sub screen has.
  std::memset(MainScreenBufferWithGuard(), 0, 1024 * (478 + 3));
  std::memset(SubScreenBuffer(), 0, 1024 * 478);
  std::memset(DepthBuffer(), 0, 512 * 480);
  std::memset(SubDepthBuffer(), 0, 512 * 480);
  std::memset(FilterBufferPixels(), 0, 489472);
  std::memset(DeltaBuffer(), 0, 489472);
  std::memset(StagingBuffer(), 0, 489472);
  ClearOffscreenSurface();
  ResetRenderPointers();
}

void FlipToGdiSurface()
{
  // The palette is detached from the primary surface below, so the colours are marked for another
  // update.
  g_PpuInt.coloursChanged = true;
  // Brings the surface that GDI draws on to the front, without which a dialog could stay hidden
  // behind a flipped page.
  if (g_DirectX.DirectDrawObject)
    g_DirectX.DirectDrawObject->FlipToGDISurface();
  if (Primary())
    Primary()->SetPalette(nullptr);
}

void RepaintAfterDialog()
{
  if (g_DirectX.Windowed)
  {
    ClearOffscreenSurface();
    PaintWindowFromFrame(g_FrontEnd.MainWindow);
  }
  else
  {
    FlipToGdiSurface();
    ClearFrontSurface();
    ClearBackSurface();
  }
}

const char* SlotFileExtension(int slot)
{
  static char extension[8];
  // Slot 1 gives ".000" and slot 9 ".008". The static buffer is overwritten by the next call, so
  // the result has to be used first.
  std::snprintf(extension, sizeof(extension), ".00%d", (slot - 1) % 10);
  return extension;
}

namespace
{

// The guards every slot and movie snapshot shares.
bool SnapshotAllowed()
{
  const RunStateFlags& run = g_FrontEnd.RunState;
  // A paused game can be saved or loaded in a window, but not in full screen.
  return !run.Stopped && !g_SpcPlayerActive && !(run.Paused && g_FrontEnd.Fullscreen);
}

// Steps 2 and 3 of a snapshot: freeze, save or load, then resume (a paused
// game only stays muted).
bool RunSnapshot(const char* path, bool save)
{
  FreezeEmulation(true);
  bool ok = save ? SaveFreezeFile(path) : LoadFreezeFile(path);
  // With the game paused, FreezeEmulation(true) never set the frozen flag, so there is nothing to
  // undo. Otherwise the game resumes even when the file failed.
  if (g_FrontEnd.RunState.Paused)
    SetSoundMuted(true);
  else
    FreezeEmulation(false);
  return ok;
}

void RunSlot(int slot, bool save)
{
  if (slot < 1 || slot > 9 || !SnapshotAllowed())
    return;
  bool ok = RunSnapshot(BuildPerRomFileName(SlotFileExtension(slot)), save);
  char text[32];
  std::snprintf(text, sizeof(text), save ? "Slot #%d saved" : "Slot #%d loaded", slot);
  // Shown only after the snapshot, because freezing cancels timed events and would wipe out an
  // earlier text.
  ShowStatusText(ok ? text : "Error!");
}

} // namespace

void SaveStateToSlot(int slot)
{
  RunSlot(slot, true);
}

void LoadStateFromSlot(int slot)
{
  RunSlot(slot, false);
}

// A movie's state files: the slot's guards, the emulation held around the
// file (the movie commands show the texts).
bool MovieStatesAllowed()
{
  return SnapshotAllowed();
}

bool SaveMovieStateFile(const char* path)
{
  // The tests run left to right, so a null path or a refused state neither freezes the game nor
  // touches a file.
  return path && SnapshotAllowed() && RunSnapshot(path, true);
}

bool LoadMovieStateFile(const char* path)
{
  return path && SnapshotAllowed() && RunSnapshot(path, false);
}

const char* MovieFilePath(int kind)
{
  return BuildPerRomFileName(MovieFileSuffix(static_cast<MovieFileKind>(kind)));
}
