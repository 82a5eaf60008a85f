/*
 * Starts the program, owns the main window and its message procedure, runs the emulation loop and
 * shuts everything down. WinMain clears all module state, reads the command line and settings,
 * then brings up window, display, sound, timer and core in that order, since later steps use what
 * earlier ones left in g_FrontEnd and g_DirectX. After that it alternates between handling
 * messages and calling EmulationStep. The window procedure hands most messages to handlers
 * elsewhere and steers the loop through the flags in g_FrontEnd.RunState. A command-line game is
 * only noted at WM_CREATE and opened at the first paint, when start-up is complete.
 */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/io/controls.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/movie.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/sync.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "win/callbacks.h"
#include "win/cdaudio_device.h"
#include "win/commands.h"
#include "win/dinput.h"
#include "win/directx.h"
#include "win/frametimer.h"
#include "win/frontend.h"
#include "win/input.h"
#include "win/keys.h"
#include "win/opengame.h"
#include "win/presentation.h"
#include "win/runstate.h"
#include "win/seams.h"
#include "win/settings/config.h"
#include "win/settings/paths.h"
#include "win/settings/sheet.h"
#include "win/soundstream.h"

using namespace plat;

// Called once per pass of the main loop. The exit code also compares it with RunCpuFrame to decide
// whether a game's save data is to be written.
EmulationStepFunction EmulationStep = RunCpuFrame;
WindowSizePreset WindowSizePresets[WINDOW_SIZE_PRESET_COUNT];
CommandLineOptions g_CommandLine;

namespace
{

constexpr uint32_t WINDOWED_STYLE = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr uint32_t FULLSCREEN_STYLE = WS_POPUP | WS_VISIBLE;
// Must differ from 101, the other timer number WM_TIMER handles.
constexpr uintptr_t QUIT_TIMER = 7001;
constexpr int64_t MAX_WINDOW_SIZE = 16384;

// Client width and height. CreateMainWindow uses entries 0 and 1 as the smallest window sizes, so
// these two must keep their places.
const int32_t PRESET_CLIENT_SIZES[WINDOW_SIZE_PRESET_COUNT][2] = {
    {256, 239}, {512, 478}, {512, 384}, {768, 576}, {768, 717}, {1024, 768}, {1024, 956}, {1536, 1152},
};

// One-shot flags of the main window.
struct MainWindowFlags
{
  bool input_setup_pending = true;
  bool display_hook_pending = true;
  // Raised at WM_CREATE when a game was named, and lowered by the first paint that handles it.
  bool command_line_game_pending = false;
  bool command_line_game_too_long = false;
  bool drops_accepted = false;
};

MainWindowFlags g_window_flags;
// The resolution given to timeBeginPeriod, which timeEndPeriod must get back unchanged; 0 means
// that none was requested.
uint32_t g_timer_period;
// Atomic so that it can be read from a thread other than the one running WinMain. It is raised
// late in start-up and lowered before the memory is freed.
std::atomic<bool> g_core_ready{false};
uint64_t g_frames_emulated;
std::string g_command_line_game;
// The game named on the command line could not be opened: the program says
// so in its title and ends with status 1.
bool g_command_line_game_failed;

// The vectors are built at the first call and are not resized here, so pointers into them stay
// good while the program runs. A screen row is 1,024 bytes, the same number StartEmulationCore
// sets as the line pitch.
std::vector<uint8_t>& FrameStorage(int which)
{
  // 0: main screen with three guard lines in front; 1: sub screen; 2, 3: depth.
  static std::vector<uint8_t> buffers[4] = {std::vector<uint8_t>(1024 * (478 + 3)),
                                            std::vector<uint8_t>(1024 * 478), std::vector<uint8_t>(512 * 480),
                                            std::vector<uint8_t>(512 * 480)};
  return buffers[which];
}

constexpr const char* USAGE =
    "usage: velmor [GAME] [options]\n"
    "  GAME                      a cartridge image or an SPC sound file to open\n"
    "  --quit-after-frames N     closes the program once N frames were emulated\n"
    "  --quit-after-seconds S    closes the program after S seconds\n"
    "  --dump-frame FILE.ppm     writes the picture the window shows, at close\n"
    "  --dump-menus FILE         writes the menu bar as the window shows it, at close, and\n"
    "                            FILE.places: where each menu item shown is on the screen\n"
    "  --dump-dialogs FILE       writes the controls of each settings page as it is shown\n";

// Returns false, after printing the usage, for an argument that starts with
// "--" and is not one of the options (or lacks its value): such a word is
// never taken as the game to open.
bool ParseCommandLine()
{
  g_CommandLine = CommandLineOptions{};
  g_command_line_game.clear();
  plat::SetMenuPlacesFile("");
  const std::vector<std::string>& args = GetProgramArguments();
  // Argument 0 is the program's own name. The first plain word becomes the game; further plain
  // words are ignored.
  for (size_t i = 1; i < args.size(); i++)
  {
    const std::string& a = args[i];
    // An option that needs a value but stands last fails its own test and drops to the "--"
    // branch, which reports it.
    bool has_value = i + 1 < args.size();
    if (a == "--quit-after-frames" && has_value)
      g_CommandLine.QuitAfterFrames = std::atoi(args[++i].c_str());
    else if (a == "--quit-after-seconds" && has_value)
      g_CommandLine.QuitAfterSeconds = std::atoi(args[++i].c_str());
    else if (a == "--dump-frame" && has_value)
      g_CommandLine.DumpFrame = args[++i].c_str();
    else if (a == "--dump-menus" && has_value)
    {
      // Keeps a pointer into the argument's own string, so the argument list must stay unchanged
      // until the window closes.
      g_CommandLine.DumpMenus = args[++i].c_str();
      plat::SetMenuPlacesFile(args[i] + ".places");
    }
    else if (a == "--dump-dialogs" && has_value)
      plat::SetDialogDumpFile(args[++i]);
    else if (a.rfind("--", 0) == 0)
    {
      // Searches the usage text with two spaces before the word and one after. "--dump-frame" is
      // found and so lacks its value, while "--dump" is followed there by "-" and counts as
      // unknown.
      bool known = std::strstr(USAGE, ("  " + a + " ").c_str()) != nullptr;
      std::fprintf(stderr, "velmor: %s \"%s\"\n%s", known ? "a value is missing after" : "unknown option",
                   a.c_str(), USAGE);
      return false;
    }
    else if (g_command_line_game.empty())
      g_command_line_game = a;
  }
  return true;
}

// The picture the window shows, as a 24-bit PPM.
void DumpPresentedFrame(const char* path)
{
  // Without a picture no file is created.
  PresentImage image;
  if (!GetPresentImage(&image))
    return;
  std::FILE* f = std::fopen(path, "wb");
  if (!f)
  {
    std::fprintf(stderr, "velmor: cannot write the frame to \"%s\"\n", path);
    return;
  }
  std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
  for (int y = 0; y < image.height; y++)
  {
    // Rows are stepped by stride in bytes, which may exceed width x 4, and not by the picture's
    // width.
    const uint32_t* in = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(image.pixels) +
                                                           static_cast<size_t>(y) * image.stride);
    for (int x = 0; x < image.width; x++)
    {
      // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8040 is
      // written as FF 80 40.
      row[3 * x] = static_cast<uint8_t>(in[x] >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(in[x] >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(in[x]);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  std::fclose(f);
}

// The menu bar as the host shows it, one line per item.
void DumpMenuBar(const char* path)
{
  // Without a host the text is empty and an empty file is still written.
  std::string text = CurrentHost() ? CurrentHost()->DescribeMenuBar() : "";
  std::FILE* f = std::fopen(path, "wb");
  if (!f)
  {
    std::fprintf(stderr, "velmor: cannot write the menus to \"%s\"\n", path);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

void ResetFrontEndModules()
{
  // The plain structures are zeroed before the modules' own resets run, so a value a reset puts
  // into them is not wiped. The whole function must run before LoadSettings for the same reason.
  std::memset(&g_Settings, 0, sizeof(g_Settings));
  std::memset(&g_FrontEnd, 0, sizeof(g_FrontEnd));
  std::memset(&g_Options, 0, sizeof(g_Options));
  g_window_flags = MainWindowFlags{};
  g_timer_period = 0;
  g_core_ready = false;
  g_frames_emulated = 0;
  g_command_line_game_failed = false;
  ResetSoundStream();
  ResetFrameTimer();
  ResetPresentation();
  ResetRunState();
  ResetInputState();
  ResetOpenGame();
  ResetCallbacks();
  ResetKeys();
  ResetDirectInputState();
  g_Movie.Recording = g_Movie.Playing = 0;
  g_Movie.Slot = 0;
  g_CdAudio = CdAudioState{};
  InstallCdAudioDevice();
  ResetSettingsSheet();
}

// DragFinish frees the drop's memory, so every way out of this function calls it exactly once, and
// not before the last DragQueryFileA.
void OnDroppedFiles(HDROP drop)
{
  if (g_FrontEnd.RunState.Paused)
  {
    DragFinish(drop);
    return;
  }
  SetForegroundWindow(g_FrontEnd.MainWindow);
  // A path that does not fit the game path is not opened cut short: that
  // would close the running game for a file that is not the one dropped.
  if (DragQueryFileA(drop, 0, nullptr, 0) >= sizeof(g_CurrentGamePath))
  {
    DragFinish(drop);
    ShowStatusText("File path too long to open");
    return;
  }
  // Index 0 takes the first file; others dropped with it are ignored.
  DragQueryFileA(drop, 0, g_CurrentGamePath, sizeof(g_CurrentGamePath));
  DragFinish(drop);
  RepaintAfterDialog();
  OpenGameFromCaller(g_CurrentGamePath, true);
}

void OnFirstPaint(HWND window)
{
  if (g_window_flags.input_setup_pending)
  {
    // The flag is lowered before the work starts, so a paint that arrives during the call does not
    // start it again. The two blocks below keep the same order.
    g_window_flags.input_setup_pending = false;
    InitInput();
  }
  if (g_window_flags.display_hook_pending)
  {
    g_window_flags.display_hook_pending = false;
    DisplayChangeHook();
  }
  if (g_window_flags.command_line_game_pending)
  {
    g_window_flags.command_line_game_pending = false;
    // A path that does not fit the game path is not opened cut short: that
    // could open another file.
    if (g_window_flags.command_line_game_too_long)
    {
      std::fprintf(stderr, "velmor: the path of the game is too long to open\n");
      ShowStatusText("File path too long to open");
    }
    else
    {
      g_OpenQuietly = true;
      OpenGameFromCaller(g_CurrentGamePath, false);
      g_OpenQuietly = false;
    }
    // WinMain sets Stopped before any game is opened, so finding it still set here means that the
    // opening failed. The result is kept for the exit status.
    g_command_line_game_failed = g_FrontEnd.RunState.Stopped != 0;
    // With a Super Scope or Justifier selected the cursor is left visible, since the player aims
    // with it.
    int32_t option = CurrentControllerOption();
    const RunStateFlags& run = g_FrontEnd.RunState;
    if (option != SnesSuperScope && option != SnesJustifier && !run.Stopped && !run.Paused)
      StartTimedEvent("EraseMouseCursor", 1000);
  }
  if (g_DirectX.Windowed)
    PaintWindowFromFrame(window);
}

} // namespace

uint8_t* MainScreenBuffer()
{
  // Skips the three guard lines, 3,072 bytes, so the guard area lies directly in front of the
  // returned address.
  return FrameStorage(0).data() + 3 * 1024;
}

uint8_t* MainScreenBufferWithGuard()
{
  return FrameStorage(0).data();
}

uint8_t* SubScreenBuffer()
{
  return FrameStorage(1).data();
}

uint8_t* DepthBuffer()
{
  return FrameStorage(2).data();
}

uint8_t* SubDepthBuffer()
{
  return FrameStorage(3).data();
}

// The test is for equality, so the close message is posted once, although frames may still run
// before it is handled. A count of 0, which atoi also gives for a word that is no number, sets no
// limit.
void CountEmulatedFrame()
{
  g_frames_emulated++;
  if (g_CommandLine.QuitAfterFrames > 0 &&
      g_frames_emulated == static_cast<uint64_t>(g_CommandLine.QuitAfterFrames))
    PostMessageA(g_FrontEnd.MainWindow, WM_CLOSE, 0, 0);
}

uint64_t FramesEmulated()
{
  return g_frames_emulated;
}

void SetProcessPriority(uint32_t priority_class, int thread_priority)
{
  SetPriorityClass(GetCurrentProcess(), priority_class);
  SetThreadPriority(GetCurrentThread(), thread_priority);
}

void RestoreWindowRect()
{
  const RECT& r = g_Options.SavedWindowRect;
  // The saved rectangle holds edges while SetWindowPos wants a size. SWP_FRAMECHANGED has the
  // frame worked out anew, which a changed window style needs.
  SetWindowPos(g_FrontEnd.MainWindow, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_FRAMECHANGED);
}

// Runs after the message loop, so the window rectangle stored at WM_CLOSE is part of what is
// written.
void SaveSettingsAtExit()
{
  // Every key in one rewrite of the file.
  BeginProfileBatch();
  WriteConfigFile();
  EndProfileBatch();
}

// Stops at the first failure and frees nothing itself; what was allocated until then is left to
// ShutDownFrontEnd.
bool StartEmulationCore()
{
  if (!g_Memory.AllocateMemory())
    return false;
  g_Gfx.linePitch = g_Gfx.rowPitch = 1024;
  g_Gfx.mainScreen = MainScreenBuffer();
  g_Gfx.subScreen = SubScreenBuffer();
  g_Gfx.subScreenOffset = (g_Gfx.subScreen - g_Gfx.mainScreen) / 2;
  SetupDisplayPixelFormat();
  if (!InitPictureRenderer())
    return false;
  SelectRenderTarget();
  if (!AllocateSoundMemory())
    return false;
  InitSoundOutput(7, true, static_cast<int>(g_SoundStream.BlockSize));
  // A provisional format: the block size is still the starting value from ResetSoundStream. The
  // first refill rebuilds the buffers, works out the real size and sets the format again.
  SetSoundOutputFormat(static_cast<int>(g_Settings.SoundPlaybackRate), g_Settings.SoundStereo,
                       g_Settings.SoundSixteenBit, static_cast<int>(g_SoundStream.BlockSize));
  return true;
}

// Also runs when start-up fails before StartEmulationCore, so the calls here must cope with things
// that were not allocated, and ReleaseDirectX with having been called before.
void ShutDownFrontEnd()
{
  // Comes first because it has the sound blocks still owed mixed, which must happen before the
  // memory of the core and the sound unit goes.
  FreeSoundMixBuffer();
  g_Memory.FreeMemory();
  FreePictureRenderer();
  FreeSoundMemory();
  // A menu attached to a window is destroyed together with it, so the main menu is destroyed here
  // only while it is not attached.
  if (g_FrontEnd.MainMenu && !g_FrontEnd.MenuShown)
    DestroyMenu(g_FrontEnd.MainMenu);
  if (g_FrontEnd.RecentGamesMenu)
    DestroyMenu(g_FrontEnd.RecentGamesMenu);
  if (g_FrontEnd.VolumeMenu)
    DestroyMenu(g_FrontEnd.VolumeMenu);
  g_FrontEnd.MainMenu = g_FrontEnd.RecentGamesMenu = g_FrontEnd.VolumeMenu = nullptr;
  ShutDownDirectInput();
  ReleaseDirectX();
}

// Reads the UI language, the saved rectangle and the size presets, so LoadSettings and the preset
// loop in WinMain must have run before.
bool CreateMainWindow(HINSTANCE instance)
{
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = MainWindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconA(instance, 104);
  window_class.hbrBackground = GetStockObject(BLACK_BRUSH);
  window_class.lpszClassName = MAIN_WINDOW_CLASS;
  SetUnhandledExceptionFilter(nullptr);
  g_FrontEnd.Instance = instance;
  if (!RegisterClassA(&window_class))
    return false;
  g_FrontEnd.MainMenu = LoadMenuA(instance, LanguageTable[g_FrontEnd.UiLanguage ? 1 : 0].MenuResource);
  if (!g_FrontEnd.MainMenu)
  {
    UnregisterClassA(MAIN_WINDOW_CLASS, instance);
    return false;
  }
  g_FrontEnd.VolumeMenu = LoadMenuA(instance, 116);
  if (!g_FrontEnd.VolumeMenu)
  {
    DestroyMenu(g_FrontEnd.MainMenu);
    g_FrontEnd.MainMenu = nullptr;
    UnregisterClassA(MAIN_WINDOW_CLASS, instance);
    return false;
  }
  // Inserted before the menu is attached to the window; on other systems the language item does
  // not exist.
  if (g_Options.JapaneseSystem)
    InsertMenuA(GetSubMenu(g_FrontEnd.MainMenu, 1), 5, MF_BYPOSITION | MF_STRING, 101,
                g_FrontEnd.UiLanguage ? "日本語 UI(&U)\tCtrl+U" : "English &UI\tCtrl+U");

  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT& saved = g_Options.SavedWindowRect;
  // The smallest window: preset 0, or with double rendering (and the picture
  // not stretched to the window) preset 1, which holds the doubled, hi-res
  // and interlaced pictures of 512 x 448 and 512 x 478 whole; a smaller
  // window would show only their middle.
  const WindowSizePreset& smallest =
      WindowSizePresets[g_Options.DoubleRendering && !g_FrontEnd.stretch ? 1 : 0];
  // Outer sizes, because the saved rectangle comes from GetWindowRect and includes the frame and
  // menu.
  int p0w = smallest.OuterWidth, p0h = smallest.OuterHeight;
  // A hand-edited rectangle may hold any 32-bit values: sizes beyond what a
  // window system can make count as unusable, like sizes below the smallest.
  int64_t wide = int64_t{saved.right} - saved.left, high = int64_t{saved.bottom} - saved.top;
  // The subtraction is done in 64 bits: edges of -2147483648 and 2147483647 give 4294967295, which
  // becomes 0 here and so fails the test for the smallest size.
  int width = (wide > MAX_WINDOW_SIZE || wide < 0) ? 0 : static_cast<int>(wide);
  int height = (high > MAX_WINDOW_SIZE || high < 0) ? 0 : static_cast<int>(high);
  bool none = saved.left == -1 && saved.top == -1 && saved.right == -1 && saved.bottom == -1;
  int x, y;
  bool centred = false;
  // If one dimension is too small, both are replaced, so the window takes the preset's whole size.
  if (none || width < p0w || height < p0h)
  {
    width = p0w;
    height = p0h;
    centred = true;
  }
  // At least 50 pixels of the window must lie inside the work area on each
  // side it could leave by; the right edge is measured from the work area's
  // own left edge, which is not 0 beside a panel or on a second monitor.
  else if (!(saved.left <= work.right - 50 && saved.top <= work.bottom - 50 && saved.top >= work.top &&
             int64_t{saved.right} >= int64_t{work.left} + 50))
    centred = true;
  // A rectangle that is large enough but lies off the work area keeps its size and only moves.
  if (centred)
  {
    POINT corner = CenterWindowInWorkArea(width, height);
    x = corner.x;
    y = corner.y;
    // Stored back so that the saved rectangle agrees with the real window: 528 x 537 in a 1920 x
    // 1080 area at 0, 0 becomes 696, 271, 1224, 808.
    saved = {x, y, x + width, y + height};
  }
  else
  {
    x = saved.left;
    y = saved.top;
  }
  g_Options.WindowWidth = width;
  g_Options.WindowHeight = height;

  // WM_CREATE is handled inside this call, so the menus and options it uses must be ready by now.
  g_FrontEnd.MainWindow = CreateWindowExA(0, MAIN_WINDOW_CLASS, MAIN_WINDOW_TITLE, WINDOWED_STYLE, x, y,
                                          width, height, nullptr, nullptr, instance, nullptr);
  // The menus are left to ShutDownFrontEnd, which can still destroy the main menu because
  // MenuShown is raised only below.
  if (!g_FrontEnd.MainWindow)
  {
    UnregisterClassA(MAIN_WINDOW_CLASS, instance);
    return false;
  }
  SetMenu(g_FrontEnd.MainWindow, g_FrontEnd.MainMenu);
  g_FrontEnd.MenuShown = 1;
  g_FrontEnd.SystemMenu = GetSystemMenu(g_FrontEnd.MainWindow, FALSE);
  // The volume pop-up takes position 0 and the separator position 1, which moves the standard
  // items down to start at 2.
  InsertMenuA(g_FrontEnd.SystemMenu, 0, MF_BYPOSITION | MF_POPUP | MF_STRING,
              reinterpret_cast<uintptr_t>(GetSubMenu(g_FrontEnd.VolumeMenu, 0)),
              g_FrontEnd.UiLanguage ? "ボリュームレベル(&V)" : "&Volume Level");
  InsertMenuA(g_FrontEnd.SystemMenu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  return true;
}

// A case that returns 0 keeps the message from the default handling; the others pass it on to
// DefWindowProcA after their own work.
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message)
  {
    case WM_CREATE:
      // The main window's handle is needed by everything the creation calls.
      g_FrontEnd.MainWindow = window;
      g_WindowState.WindowActive = 1;
      EnableImeForWindow(window, 0);
      InitCommonControls();
      if (g_Options.DoubleRendering)
      {
        g_FrontEnd.DisplayFilterKind = g_Settings.RenderSixteenBit ? g_FrontEnd.DoubleRenderingModes16
                                                                   : g_FrontEnd.DoubleRenderingModes8;
        g_Settings.HiResInEffect = g_FrontEnd.hires;
      }
      DragAcceptFiles(window, TRUE);
      g_window_flags.drops_accepted = true;
      // A name that cannot be expanded (a missing file) is still opened as
      // given, so that the loader says why it fails; one too long for the
      // path buffer is refused at the first paint.
      if (!g_command_line_game.empty())
      {
        // A result of 0 can mean a missing file or a path that does not fit; the length of the
        // name as typed then decides between copying it and refusing it.
        if (!ExpandLongPathName(g_command_line_game.c_str(), g_CurrentGamePath, sizeof(g_CurrentGamePath)))
        {
          g_window_flags.command_line_game_too_long = g_command_line_game.size() >= sizeof(g_CurrentGamePath);
          if (!g_window_flags.command_line_game_too_long)
            std::snprintf(g_CurrentGamePath, sizeof(g_CurrentGamePath), "%s", g_command_line_game.c_str());
        }
        // Opening has to wait, since neither the display nor the emulation core exists while the
        // window is being created.
        g_window_flags.command_line_game_pending = true;
      }
      UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.SystemMenu);
      return DefWindowProcA(window, message, wParam, lParam);

    case WM_PAINT: OnFirstPaint(window); return DefWindowProcA(window, message, wParam, lParam);

    case WM_CLOSE:
      SetProcessPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
      DragAcceptFiles(window, FALSE);
      // A full-screen or minimised window does not have the rectangle to come back to, so the
      // earlier saved one is kept.
      if (g_DirectX.Windowed && !IsIconic(window))
        GetWindowRect(window, &g_Options.SavedWindowRect);
      CancelTimedEvents();
      // The dumps are written before DestroyWindow, while the window and its menu still exist.
      if (g_CommandLine.DumpFrame)
        DumpPresentedFrame(g_CommandLine.DumpFrame);
      if (g_CommandLine.DumpMenus)
        DumpMenuBar(g_CommandLine.DumpMenus);
      DestroyWindow(window);
      return 0;

    // Sent from within DestroyWindow; the quit message it posts is what ends the loop in WinMain.
    case WM_DESTROY: PostQuitMessage(0); return DefWindowProcA(window, message, wParam, lParam);

    case WM_DROPFILES: OnDroppedFiles(reinterpret_cast<HDROP>(wParam)); return 0;

    case WM_TIMER:
      if (wParam == QUIT_TIMER)
      {
        // Window timers repeat, so this one is stopped before the close is requested. Posting
        // WM_CLOSE gives the same shutdown as a close by the user.
        KillTimer(window, QUIT_TIMER);
        PostMessageA(window, WM_CLOSE, 0, 0);
      }
      else if (wParam == 101)
        OnTimedEventTimerMessage();
      return 0;

    case WM_COMMAND:
      // Only the low word holds the command number; the high word tells a menu from an accelerator
      // and is dropped, so both act alike.
      if (LOWORD(wParam) == CMD_MAPPED_FUNCTION)
        OnMappedFunction(window, lParam);
      else
        OnMenuCommand(window, LOWORD(wParam), lParam);
      return DefWindowProcA(window, message, wParam, lParam);

    case WM_KEYDOWN: OnKeyDown(window, static_cast<int>(wParam)); return 0;
    case WM_KEYUP: OnKeyUp(window, static_cast<int>(wParam)); return 0;
    case WM_SYSKEYDOWN:
      OnSysKeyDown(window, static_cast<int>(wParam), lParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_SYSKEYUP:
      OnSysKeyUp(window, static_cast<int>(wParam));
      return DefWindowProcA(window, message, wParam, lParam);

    case WM_SYSCOMMAND:
      // A false result means that the command was dealt with or refused, and the system must not
      // carry it out.
      if (!OnSysCommand(window, wParam))
        return 0;
      return DefWindowProcA(window, message, wParam, lParam);

    case WM_ACTIVATE: OnActivate(window, wParam); return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
      OnNonClientButtonDown(wParam);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CAPTURECHANGED: OnCaptureChanged(); return DefWindowProcA(window, message, wParam, lParam);
    case WM_ENTERSIZEMOVE: OnEnterSizeMove(); return DefWindowProcA(window, message, wParam, lParam);
    case WM_SIZING: OnSizing(); return DefWindowProcA(window, message, wParam, lParam);
    case WM_EXITSIZEMOVE: OnExitSizeMove(window); return DefWindowProcA(window, message, wParam, lParam);
    case WM_SIZE: OnSize(window, wParam); return DefWindowProcA(window, message, wParam, lParam);
    case WM_ENTERMENULOOP: OnEnterMenuLoop(window); return DefWindowProcA(window, message, wParam, lParam);
    case WM_EXITMENULOOP: OnExitMenuLoop(); return DefWindowProcA(window, message, wParam, lParam);

    case WM_MOUSEMOVE: OnMouseMove(window, lParam); return 0;
    case WM_LBUTTONDOWN: OnMouseButton(1, true); return 0;
    case WM_LBUTTONUP: OnMouseButton(1, false); return 0;
    case WM_RBUTTONDOWN: OnMouseButton(2, true); return 0;
    case WM_RBUTTONUP: OnMouseButton(2, false); return 0;
    case WM_MBUTTONDOWN: OnMouseButton(4, true); return 0;
    case WM_MBUTTONUP: OnMouseButton(4, false); return 0;
    // Over the frame or title bar the client area gets no button-up message, so buttons still
    // noted as held are released here.
    case WM_NCMOUSEMOVE: g_FrontEnd.MouseButtons = 0; return 0;

    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Returns 2 for a bad command line, 0 when the window or display cannot be set up, 1 when the
// command-line game failed to open, and otherwise the code of the quit message.
int WinMain(HINSTANCE instance, HINSTANCE, const char*, int)
{
  // The module's resources (menus, accelerators, icons) exist before the
  // program runs, as they do in an executable's resource section.
  SetModuleResources(&ProgramResources());
  EmulationStep = RunCpuFrame;
  ResetFrontEndModules();
  if (!ParseCommandLine())
    return 2;
  // No game is loaded yet. The flag makes the loop wait for messages instead of emulating, and
  // makes the exit skip the save files.
  g_FrontEnd.RunState.Stopped = 1;
  g_FrontEnd.WindowedStyle = WINDOWED_STYLE;
  g_FrontEnd.FullscreenStyle = FULLSCREEN_STYLE;
  for (int i = 0; i < WINDOW_SIZE_PRESET_COUNT; i++)
  {
    // AdjustWindowRect moves the edges outwards, so left and top turn negative and the outer size
    // is the difference: edges of -8, -51, 264, 247 around a 256 x 239 client area give 272 x 298.
    RECT r{0, 0, PRESET_CLIENT_SIZES[i][0], PRESET_CLIENT_SIZES[i][1]};
    AdjustWindowRect(&r, WINDOWED_STYLE, TRUE);
    WindowSizePresets[i] = {PRESET_CLIENT_SIZES[i][0], PRESET_CLIENT_SIZES[i][1], r.right - r.left,
                            r.bottom - r.top};
  }
  // Must follow the clearing of the settings and come before the window, whose language, place and
  // size it supplies.
  LoadSettings();
  CreateMainWindow(instance);
  // Start-up cannot go on without a window (no display).
  if (!g_FrontEnd.MainWindow)
  {
    if (!CurrentHost() || !CurrentHost()->HasDisplay())
      std::fprintf(stderr, "velmor: no display to open the window on (DISPLAY or WAYLAND_DISPLAY)\n");
    MessageBoxA(nullptr, FrontEndMessageText(0), "Velmor - DirectX", MB_ICONERROR);
    ShutDownFrontEnd();
    return 0;
  }
  if (!InitDirectX(g_FrontEnd.MainWindow, WINDOWED_STYLE, FULLSCREEN_STYLE))
  {
    MessageBoxA(g_FrontEnd.MainWindow, FrontEndMessageText(0), "Velmor - DirectX", MB_ICONERROR);
    // The window goes first and takes its attached menu with it; ShutDownFrontEnd then leaves that
    // menu alone.
    DestroyWindow(g_FrontEnd.MainWindow);
    ShutDownFrontEnd();
    return 0;
  }
  const DisplayMode& mode = DISPLAY_MODES[g_FrontEnd.FullscreenModeIndex];
  if (!SetDisplayMode(mode.Width, mode.Height, mode.Depth, true, g_FrontEnd.DoubleBuffering))
  {
    MessageBoxA(g_FrontEnd.MainWindow, FrontEndMessageText(1), "Velmor - DirectDraw", MB_ICONERROR);
    ReleaseDirectX();
    DestroyWindow(g_FrontEnd.MainWindow);
    ShutDownFrontEnd();
    return 0;
  }
  g_FrontEnd.DisplayDepth = g_DirectX.Depth;
  // An index outside the table requests a rate of 0, for which CreateSoundMixBuffer counts 0 bytes
  // and settles on the smallest block, 64 bytes. Either request is only noted here and applied by
  // the first refill.
  if (g_FrontEnd.SoundModeIndex < 0 || g_FrontEnd.SoundModeIndex >= SOUND_MODE_COUNT)
    RequestSoundFormat(0, false, false);
  else
  {
    const SoundMode& sound = SOUND_MODES[g_FrontEnd.SoundModeIndex];
    RequestSoundFormat(sound.Rate, sound.SixteenBit, sound.Stereo);
  }
  TIMECAPS caps{};
  g_timer_period = 0;
  if (timeGetDevCaps(&caps, sizeof(caps)) == TIMERR_NOERROR)
  {
    g_timer_period = caps.wPeriodMin;
    timeBeginPeriod(g_timer_period);
  }
  uint32_t now = timeGetTime();
  // The refill clock and the first frame's deadline start from one reading of the time, so time
  // spent in start-up is not counted as lateness.
  g_FrameTimer.SoundRefillClock = now;
  g_FrontEnd.NextFrameDeadline = now + g_Settings.FrameTime;
  // Starts with no counts and holds at most 10, so after a long stall no more than ten can have
  // piled up. It is created before the timer, whose ticks may begin at once.
  g_FrontEnd.FrameSemaphore = CreateSemaphoreA(nullptr, 0, 10, FRAME_SEMAPHORE_NAME);
  if (g_FrontEnd.FrameSemaphore)
  {
    g_FrontEnd.FrameTimerId = timeSetEvent(g_timer_period, 0, FrameTimerTick, 0, TIME_PERIODIC);
    if (!g_FrontEnd.FrameTimerId)
    {
      // Timer and semaphore are kept as a pair: if the timer cannot start, the semaphore is closed
      // too. The message below only informs, and start-up goes on.
      CloseHandle(g_FrontEnd.FrameSemaphore);
      g_FrontEnd.FrameSemaphore = nullptr;
    }
  }
  if (!g_FrontEnd.FrameTimerId || !g_FrontEnd.FrameSemaphore)
    MessageBoxA(g_FrontEnd.MainWindow, FrontEndMessageText(4), "Velmor - Frame Timer", MB_ICONINFORMATION);
  if (!StartEmulationCore())
  {
    MessageBoxA(g_FrontEnd.MainWindow, FrontEndMessageText(6), "Velmor - Memory Init", MB_ICONERROR);
    // Posted rather than returned from here, so a failed core still leaves through the loop and
    // the full shutdown; with Stopped set, the loop waits for this message.
    PostMessageA(g_FrontEnd.MainWindow, WM_CLOSE, 0, 0);
  }
  // The frame timer applies the sound format from its next tick on; the
  // first application happens here, so that the buffers stream before a
  // command-line game starts at the first paint.
  g_core_ready = true;
  RefillDirectSoundBuffer();
  HACCEL accelerators = LoadAcceleratorsA(instance, 106);
  if (g_CommandLine.QuitAfterSeconds > 0)
    SetTimer(g_FrontEnd.MainWindow, QUIT_TIMER, static_cast<UINT>(g_CommandLine.QuitAfterSeconds) * 1000,
             nullptr);

  MSG msg{};
  const RunStateFlags& run = g_FrontEnd.RunState;
  for (;;)
  {
    // A break inside the inner loop leaves only that loop, so the flag carries the end of the
    // program outwards.
    bool quit = false;
    // While a game runs, the peek only looks for a waiting message and emulation goes on without
    // one. While stopped, paused or frozen, the peek is skipped and GetMessageA sleeps until
    // something arrives.
    while (run.Stopped || run.Paused || run.Frozen || PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
    {
      // GetMessageA returns 0 for the quit message, whose wParam stays in msg for the exit status.
      if (!GetMessageA(&msg, nullptr, 0, 0))
      {
        quit = true;
        break;
      }
      if (!TranslateAcceleratorA(g_FrontEnd.MainWindow, accelerators, &msg))
      {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    if (quit)
      break;
    // Tested again because PeekMessageA can deliver sent messages to the window procedure, which
    // may change these flags after the loop condition read them.
    if (!run.Stopped && !run.Paused && !run.Frozen)
      EmulationStep();
  }

  // The timer is stopped before the semaphore's handle is closed, so no new tick starts while the
  // handle is going away.
  if (g_FrontEnd.FrameTimerId)
    timeKillEvent(g_FrontEnd.FrameTimerId);
  g_FrontEnd.FrameTimerId = 0;
  if (g_FrontEnd.FrameSemaphore)
    CloseHandle(g_FrontEnd.FrameSemaphore);
  g_FrontEnd.FrameSemaphore = nullptr;
  if (g_timer_period)
    timeEndPeriod(g_timer_period);
  g_core_ready = false;
  // With no game running, or with another step function in place, there is no save RAM, cheat list
  // or movie to finish. This must come before ShutDownFrontEnd frees the memory that holds the
  // save RAM.
  if (!run.Stopped && EmulationStep == RunCpuFrame)
  {
    g_Memory.WriteSaveRamFile(BuildPerRomFileName(".srm"));
    WriteRunningGameCheats();
    if (g_CdAudio.AutoPlay)
      CdAudioRequestClose();
    StopMovie();
  }
  SaveSettingsAtExit();
  ShutDownFrontEnd();
  return g_command_line_game_failed ? 1 : static_cast<int>(msg.wParam);
}

// False until start-up is nearly done and again once the loop has ended, the times when the sound
// must not be refilled from the timer.
bool FrameTimerSoundReady()
{
  return g_core_ready;
}
