/*
 * Carries out the commands of the main window: OnMenuCommand sorts an id by range or by single
 * value and calls the action for it. The actions change the shared settings and front-end state
 * and tell the user through the status text. Those that touch the display, the machine or a dialog
 * freeze the emulation first, and many also set g_DisplayChangeBusy while they work. Display
 * changes go through RestartRenderer or SwitchWindowFullscreen, and when one of these fails the
 * action gives up at once.
 */
#include "win/commands.h"

#include <cstdio>
#include <cstring>

#include "common/chips/bsx/bsx.h"
#include "common/host.h"
#include "common/io/controls.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/reset.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/sound/spcfile.h"
#include "common/states/movie.h"
#include "imagefile/screenshot.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "win/callbacks.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/opengame.h"
#include "win/renderers.h"
#include "win/runstate.h"
#include "win/seams.h"
#include "win/settings/openrom.h"
#include "win/settings/sheet.h"

using namespace plat;

// clang-format off
const MappedFunctionName MAPPED_FUNCTION_NAMES[MAPPED_FUNCTION_COUNT] = {
  {"Slot 1 save", "スロット 1 セーブ"}, {"Slot 2 save", "スロット 2 セーブ"}, {"Slot 3 save", "スロット 3 セーブ"},
  {"Slot 4 save", "スロット 4 セーブ"}, {"Slot 5 save", "スロット 5 セーブ"},
  {"Slot 1 load", "スロット 1 ロード"}, {"Slot 2 load", "スロット 2 ロード"}, {"Slot 3 load", "スロット 3 ロード"},
  {"Slot 4 load", "スロット 4 ロード"}, {"Slot 5 load", "スロット 5 ロード"},
  {"Turbo Mode", "ターボモード"},
  {"Turbo || >>", "ターボ || >>"},
  {"Reset", "リセット"},
  {"SoftReset", "ソフトリセット"},
  {"SPC dump", "SPC吸出し"},
  {"Screenshot", "スクリーンショット"},
  {"Vmx Key 1", "Vmx Key 1"}, {"Vmx Key 2", "Vmx Key 2"}, {"Vmx Key 3", "Vmx Key 3"},
  {"Vmx Key 4", "Vmx Key 4"}, {"Vmx Key 5", "Vmx Key 5"}, {"Vmx Key 6", "Vmx Key 6"},
  {"Vmx Key 7", "Vmx Key 7"}, {"Vmx Key 8", "Vmx Key 8"}, {"Vmx Key 9", "Vmx Key 9"},
  {"Vmx Key 10", "Vmx Key 10"},
  {"Sscope Turbo", "Sscope Turbo"},
  {"Sscope Pause", "Sscope Pause"},
};
// clang-format on

namespace
{

// A reference, not a copy: a read after OpenGameFile or a pause sees the new flags, also through a
// reference taken before.
const RunStateFlags& Run()
{
  return g_FrontEnd.RunState;
}

// No game to act on: nothing loaded, or an SPC file plays instead.
bool NoGame()
{
  return Run().Stopped || g_SpcPlayerActive;
}

// The first pair of texts belongs to a true flag. For settings that disable something, such as
// DisableHDMA, true means the feature is off, so callers pass the "off" texts first.
void ShowOnOff(bool on, const char* english_on, const char* japanese_on, const char* english_off,
               const char* japanese_off)
{
  if (on)
    ShowStatusText(english_on, japanese_on);
  else
    ShowStatusText(english_off, japanese_off);
}

void ShowArrowCursor()
{
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

// Stops the program after a renderer or display failure: message 7 and a
// posted close (the normal shut-down still writes the settings).
void CloseAfterDisplayFailure(HWND window)
{
  SetWindowTextA(window, MAIN_WINDOW_TITLE);
  MessageBoxA(window, FrontEndMessageText(7), "Velmor - Switch GFX mode", MB_ICONERROR);
  UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
  // Posted, not sent: the close waits in the message queue until the callers have returned, so the
  // window is not torn down beneath them.
  PostMessageA(window, WM_CLOSE, 0, 0);
}

// The renderer set up again for a changed picture in a window.
bool RestartRenderer(HWND window)
{
  // The old renderer is freed before the new one is set up from the current settings, so callers
  // must change those settings first. A false result means the user has been told and the close is
  // posted; the caller should return without drawing.
  FillClientBlack(window);
  FreePictureRenderer();
  if (!InitPictureRenderer())
  {
    // Frees whatever the failed set-up had already made before the message box opens.
    FreePictureRenderer();
    CloseAfterDisplayFailure(window);
    return false;
  }
  SelectRenderTarget();
  if (NoGame())
    DisplayChangeHook();
  return true;
}

// The filter kind of doubled rendering for the picture depth.
int32_t& DoubledFilterKind()
{
  // Gives a reference, so the caller can store a kind as well as read it. The two depths keep
  // separate choices: a kind picked for 16-bit rendering doesn't change the one for 8-bit.
  return g_Settings.RenderSixteenBit ? g_FrontEnd.DoubleRenderingModes16 : g_FrontEnd.DoubleRenderingModes8;
}

void SetDoubledFilter()
{
  ResetRenderPointers();
  g_FrontEnd.DisplayFilterKind = DoubledFilterKind();
  g_Settings.HiResInEffect = g_FrontEnd.hires;
}

// Switching off stores the filter in use in the slot of the current depth and sets the filter to
// 0; switching on takes it back from there. With kind 3 in 16-bit rendering, off puts 3 in
// DoubleRenderingModes16, and the next on makes DisplayFilterKind 3 again.
void SwitchDoubleRendering()
{
  g_Options.DoubleRendering = !g_Options.DoubleRendering;
  if (!g_Options.DoubleRendering)
  {
    // Only a doubling kind is kept as the one to come back to.
    if (g_FrontEnd.DisplayFilterKind > 0)
      DoubledFilterKind() = g_FrontEnd.DisplayFilterKind;
    g_FrontEnd.DisplayFilterKind = 0;
    g_Settings.HiResInEffect = 0;
  }
  else
    SetDoubledFilter();
  ChooseFullscreenModeIndex();
}

// Resizes the window to a preset's outer size and sets the picture up for
// it; `adjust` changes the settings first.
template <typename Adjust> void ChangeWindowSize(HWND window, int preset, Adjust adjust)
{
  // Tested before adjust runs, so a refused size change leaves the settings as they were too.
  if (!g_DirectX.Windowed || Run().Paused || preset < 0 || preset >= WINDOW_SIZE_PRESET_COUNT)
    return;
  adjust();
  FreezeEmulation(true);
  g_DisplayChangeBusy = 1;
  RECT outer{};
  GetWindowRect(window, &outer);
  const WindowSizePreset& size = WindowSizePresets[preset];
  // Keeps the top left corner where it is and changes only the size.
  MoveWindow(window, outer.left, outer.top, size.OuterWidth, size.OuterHeight, TRUE);
  FillClientBlack(window);
  // Read back after the move, so the saved rectangle is the one the window really got, while the
  // width and height below are the preset's.
  GetWindowRect(window, &g_Options.SavedWindowRect);
  g_Options.WindowWidth = size.OuterWidth;
  g_Options.WindowHeight = size.OuterHeight;
  if (!RestartRenderer(window))
  {
    g_DisplayChangeBusy = 0;
    return;
  }
  if (g_DirectX.Windowed)
  {
    FillClientBlack(window);
    if (NoGame())
      DisplayChangeHook();
  }
  else
    RepaintAfterDialog();
  g_DisplayChangeBusy = 0;
  FreezeEmulation(false);
}

void ToggleDoubleRenderingCommand(HWND window)
{
  if (Run().Paused)
    return;
  // The setting is switched before the renderer is set up again, because the set-up works from it.
  // In a window the renderer is restarted at the same window size; in full screen the mode is
  // entered again.
  SwitchDoubleRendering();
  FreezeEmulation(true);
  if (g_DirectX.Windowed)
  {
    g_DisplayChangeBusy = 1;
    FillClientBlack(window);
    bool ok = RestartRenderer(window);
    g_DisplayChangeBusy = 0;
    if (!ok)
      return;
  }
  else if (!SwitchWindowFullscreen(false))
    return;
  FreezeEmulation(false);
}

void WindowSizeCommand(HWND window, int preset)
{
  // The lambda runs after the checks in ChangeWindowSize and before the window moves. Preset 0
  // turns doubling and stretching off, preset 1 doubles without stretching, and the larger presets
  // do both.
  ChangeWindowSize(window, preset,
                   [preset]
                   {
                     if (preset == 0)
                     {
                       // Goes through SwitchDoubleRendering instead of clearing the flag, so the
                       // filter in use is remembered for the next doubled size.
                       if (g_Options.DoubleRendering)
                         SwitchDoubleRendering();
                       g_FrontEnd.stretch = 0;
                     }
                     else
                     {
                       g_FrontEnd.stretch = preset == 1 ? 0 : 1;
                       g_Options.DoubleRendering = 1;
                     }
                     if (g_Options.DoubleRendering)
                       SetDoubledFilter();
                     ChooseFullscreenModeIndex();
                   });
}

void ShowControllerStatus(int32_t option)
{
  switch (option)
  {
    case SnesMultiPlayer5: ShowStatusText("Multiplayer 5 on #0", "Multiplayer 5 オン #0"); break;
    case SnesJoypad: ShowStatusText("Joypad on #0", "Joypad オン #0"); break;
    case SnesMouseSwapped: ShowStatusText("Mouse on #1", "Mouse オン #1"); break;
    case SnesMouse: ShowStatusText("Mouse on #0", "Mouse オン #0"); break;
    case SnesSuperScope: ShowStatusText("Superscope on #1", "Superscope オン #1"); break;
    case SnesJustifier: ShowStatusText("Justifier on #0", "Justifier オン #0"); break;
    default: break;
  }
}

// A light gun keeps the arrow cursor over the picture; any other device
// lets it disappear (unless frozen).
void CursorForDevice(int32_t option)
{
  if (option == SnesSuperScope || option == SnesJustifier)
    ShowArrowCursor();
  else
    HideCursorSoon(true);
}

// A joypad needs no setting, and one mouse setting covers both ports. Values not listed count as
// existing.
bool DeviceExists(int32_t option)
{
  switch (option)
  {
    case SnesMultiPlayer5: return g_Settings.SnesMultiPlayer5 != 0;
    case SnesMouseSwapped:
    case SnesMouse: return g_Settings.SnesMouse != 0;
    case SnesSuperScope: return g_Settings.SnesSuperScope != 0;
    case SnesJustifier: return g_Settings.SnesJustifier != 0;
    default: return true;
  }
}

// A device that is switched off in the settings is ignored without a message, and the current one
// stays.
void SelectDevice(int32_t option)
{
  if (NoGame() || Run().Paused || !DeviceExists(option))
    return;
  g_Controls.Option = option;
  ShowControllerStatus(option);
  CursorForDevice(option);
}

void NextDevice()
{
  if (NoGame() || Run().Paused)
    return;
  CycleControllerOption();
  // Read back after the step, since CycleControllerOption decides which device comes next.
  int32_t option = CurrentControllerOption();
  ShowControllerStatus(option);
  CursorForDevice(option);
}

void ToggleLayer(int bit)
{
  if (NoGame() || Run().Paused)
    return;
  // Flips one bit, where a set bit means the layer is hidden. With mask 0 and bit 2 the mask
  // becomes 4 and the text says "BG#2 off"; the same command again gives 0 and "BG#2 on". Bits 0
  // to 3 are the backgrounds and bit 4 the sprites.
  g_Ppu.LayerOffMask ^= static_cast<uint8_t>(1u << bit);
  bool off = (g_Ppu.LayerOffMask >> bit) & 1;
  if (bit == 4)
  {
    ShowOnOff(off, "Sprites off", "スプライト オフ", "Sprites on", "スプライト オン");
    return;
  }
  char english[16], japanese[32];
  std::snprintf(english, sizeof(english), "BG#%d %s", bit, off ? "off" : "on");
  std::snprintf(japanese, sizeof(japanese), "BG#%d %s", bit, off ? "オフ" : "オン");
  ShowStatusText(english, japanese);
}

// The two halves mirror each other: the emulation is frozen before Paused is set, and Paused is
// cleared before it is released, so the flag changes only while frozen.
void TogglePause()
{
  RunStateFlags& run = g_FrontEnd.RunState;
  if (!run.Paused)
  {
    FreezeEmulation(true);
    run.Paused = 1;
    SetCurrentTitle(PAUSE_TITLE);
    UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
    ShowStatusText("Pause on", "Pause オン");
    ShowArrowCursor();
  }
  else
  {
    run.Paused = 0;
    FreezeEmulation(false);
    // Asks for the normal title instead of a fixed one, because turbo may have been switched
    // during the pause and has then left its own title there.
    SetCurrentTitle(NormalTitle());
    UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
    ShowStatusText("Pause off", "Pause オフ");
    HideCursorSoon(true);
  }
}

void StepTurboSkip(int step)
{
  // Made signed before the step, so 0 with a step of -1 gives -1 and is raised to 0. In unsigned
  // arithmetic it would wrap to a huge number and end up as 15.
  int32_t skip = static_cast<int32_t>(g_Settings.TurboSkipFrames) + step;
  skip = skip < 0 ? 0 : skip > 15 ? 15 : skip;
  g_Settings.TurboSkipFrames = static_cast<uint32_t>(skip);
  char english[40], japanese[64];
  std::snprintf(english, sizeof(english), "TurboSkipFrames %d", skip);
  std::snprintf(japanese, sizeof(japanese), "ターボスキップフレーム %d", skip);
  ShowStatusText(english, japanese);
}

void StepVolume(int step)
{
  // Stays within 1 to 5. The text follows the direction of the step, so a step up at level 5 still
  // shows "Level 5 Volume Up".
  int level = g_Settings.VolumeLevel + step;
  level = level < 1 ? 1 : level > 5 ? 5 : level;
  g_Settings.VolumeLevel = static_cast<int16_t>(level);
  char english[40], japanese[64];
  std::snprintf(english, sizeof(english), "Level %d %s", level, step > 0 ? "Volume Up" : "Volume Down");
  std::snprintf(japanese, sizeof(japanese), "Level %d %s", level,
                step > 0 ? "ボリュームUp" : "ボリュームDown");
  ShowStatusText(english, japanese);
}

void ToggleStretch(HWND window)
{
  FreezeEmulation(true);
  g_FrontEnd.stretch = !g_FrontEnd.stretch;
  if (g_DirectX.Windowed)
  {
    FillClientBlack(window);
    if (NoGame())
      DisplayChangeHook();
  }
  else
    RepaintAfterDialog();
  FreezeEmulation(false);
}

void OpenRomCommand(HWND window)
{
  // The pause test comes first, so BeginModalAction is not called for a command that is refused
  // anyway. Once it has succeeded, EndModalAction must follow, also when the user cancels the
  // dialog.
  if (Run().Paused || !BeginModalAction())
    return;
  FreezeEmulation(true);
  g_DisplayChangeBusy = 1;
  static char title[260];
  // The dialog proposes the last file, in the ROM folder.
  char path[260];
  // The dialog gets a copy to write its choice into, so cancelling leaves the remembered last file
  // as it was.
  std::snprintf(path, sizeof(path), "%s", g_Options.LastROMFileName);
  bool chosen = ChooseRomFile(window, path, title, g_Options.RomFolder);
  g_DisplayChangeBusy = 0;
  if (chosen)
  {
    OpenGameFile(path);
    // The chosen priority applies only while a game is open. If the open failed and nothing runs,
    // the program goes back to normal priority.
    if (!Run().Stopped)
      SetProcessPriority(g_FrontEnd.PriorityClass, g_FrontEnd.ThreadPriority);
    else
      SetProcessPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
  }
  EndModalAction();
  HideCursorSoon();
}

void RecentGameCommand(int entry)
{
  if (Run().Paused || entry < 0 || entry >= 10)
    return;
  // An empty entry has no menu item; opening it would stop the running game.
  char path[260];
  // Copied, so a change to the recent list while the game opens can't alter the path in use.
  std::snprintf(path, sizeof(path), "%s", g_Options.RecentRomList[entry]);
  if (!path[0])
    return;
  RepaintAfterDialog();
  FreezeEmulation(true);
  OpenGameFile(path);
  if (!Run().Stopped)
    SetProcessPriority(g_FrontEnd.PriorityClass, g_FrontEnd.ThreadPriority);
  else
    SetProcessPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
  FreezeEmulation(false);
}

void ConfigurationCommand(HWND window)
{
  if (Run().Paused || !BeginModalAction())
    return;
  // Cleared first, so the test after the sheet sees just a failure that happened while this sheet
  // was open.
  g_DisplaySwitchFailed = 0;
  ShowSettingsSheet(window);
  g_LastFrameValid = 1;
  if (g_DisplaySwitchFailed)
    return;
  EndModalAction();
  HideCursorSoon();
}

const char* UiLanguageItemLabel()
{
  // The item names the language in use, not the one it switches to: a set UiLanguage is Japanese.
  return g_FrontEnd.UiLanguage ? "日本語 UI(&U)\tCtrl+U" : "English &UI\tCtrl+U";
}

// Reloads the main menu and the volume pop-up of the system menu in the
// other language.
void SwitchUiLanguage(HWND window)
{
  if (!g_Options.JapaneseSystem)
    return;
  FreezeEmulation(true);
  g_DisplayChangeBusy = 1;
  g_FrontEnd.UiLanguage = g_FrontEnd.UiLanguage ? 0 : 1;
  // Noted before the menu is taken off, so a window that showed none, or a full screen, doesn't
  // get one at the end.
  bool attached = g_DirectX.Windowed && GetMenu(window) != nullptr;
  if (attached)
  {
    // Taken off the window before it is destroyed; otherwise the window would keep a handle to a
    // menu that no longer exists.
    SetMenu(window, nullptr);
    g_FrontEnd.MenuShown = 0;
  }
  if (g_FrontEnd.RecentGamesMenu)
    DestroyMenu(g_FrontEnd.RecentGamesMenu);
  g_FrontEnd.RecentGamesMenu = nullptr;
  DestroyMenu(g_FrontEnd.MainMenu);
  g_FrontEnd.MainMenu = LoadMenuA(g_FrontEnd.Instance, LanguageTable[g_FrontEnd.UiLanguage].MenuResource);
  // Added by code at each reload, as the menu just loaded comes without it. Positions count from
  // 0, so this is the sixth place of the second pop-up.
  InsertMenuA(GetSubMenu(g_FrontEnd.MainMenu, 1), 5, MF_BYPOSITION | MF_STRING, CMD_UI_LANGUAGE,
              UiLanguageItemLabel());
  if (attached)
  {
    SetMenu(window, g_FrontEnd.MainMenu);
    g_FrontEnd.MenuShown = 1;
    DrawMenuBar(window);
  }
  // The volume pop-up and the separator after it lead the system menu.
  DeleteMenu(g_FrontEnd.SystemMenu, 0, MF_BYPOSITION);
  // The same position again: after the first deletion the separator has moved up to 0.
  DeleteMenu(g_FrontEnd.SystemMenu, 0, MF_BYPOSITION);
  DestroyMenu(g_FrontEnd.VolumeMenu);
  g_FrontEnd.VolumeMenu = LoadMenuA(g_FrontEnd.Instance, 116);
  InsertMenuA(g_FrontEnd.SystemMenu, 0, MF_BYPOSITION | MF_POPUP | MF_STRING,
              reinterpret_cast<uintptr_t>(GetSubMenu(g_FrontEnd.VolumeMenu, 0)),
              g_FrontEnd.UiLanguage ? "ボリュームレベル(&V)" : "&Volume Level");
  // Puts the pop-up and its separator back at positions 0 and 1, where the next switch expects to
  // delete them.
  InsertMenuA(g_FrontEnd.SystemMenu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  g_DisplayChangeBusy = 0;
  FreezeEmulation(false);
}

} // namespace

void FillClientBlack(HWND window)
{
  RECT client{};
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  // Without a device context there is nothing to draw on and nothing to release.
  if (!dc)
    return;
  FillRect(dc, &client, GetStockObject(BLACK_BRUSH));
  ReleaseDC(window, dc);
}

void ResetMachineForUser(bool hard)
{
  FreezeEmulation(true);
  if (hard)
    ResetMachine();
  else
    SoftResetMachine();
  if (g_CdAudio.AutoPlay)
    CdAudioRequestStop();
  if (g_BsxBroadcast.BsxTitleActive)
  {
    ResetSpecialCartridgeState();
    BsxResetDefaults();
  }
  // Wipes the old picture before the repaint below, so it isn't shown again after the reset.
  ClearAllFrameBuffers();
  // Fullscreen set while the display is still windowed is the pending wish from ToggleFullscreen.
  // A reset carries it out now.
  if (g_FrontEnd.Fullscreen && g_DirectX.Windowed)
  {
    if (!SwitchWindowFullscreen(false))
      return;
  }
  else
    RepaintAfterDialog();
  FreezeEmulation(false);
}

// Fullscreen is the wish and Windowed the actual display, and the two may differ. In a window with
// no game just the wish changes; with a game running the display switches at once. The argument of
// SwitchWindowFullscreen is true for going back to the window and false for entering full screen.
// From full screen with no game, nothing happens.
void ToggleFullscreen()
{
  bool windowed = g_DirectX.Windowed != 0;
  if ((windowed && g_FrontEnd.DisplayDepth == 8) || g_SpcPlayerActive)
    return;
  FreezeEmulation(true);
  bool wish = g_FrontEnd.Fullscreen != 0, stopped = Run().Stopped != 0;
  if (wish && windowed)
    g_FrontEnd.Fullscreen = 0; // the pending wish for full screen is dropped
  else if (!wish && windowed && stopped)
    g_FrontEnd.Fullscreen = 1; // full screen when a game opens
  else if (!wish && windowed)
  {
    if (!SwitchWindowFullscreen(false))
      return;
  }
  else if (wish && !windowed && !stopped)
  {
    if (!SwitchWindowFullscreen(true))
      return;
  }
  FreezeEmulation(false);
}

void DumpSpcFile()
{
  const RunStateFlags& run = Run();
  bool stay_muted = run.Paused || (g_FrontEnd.Fullscreen && g_DirectX.Windowed);
  // Building the name also sets the number GetLastSpcDumpSuffix reads, so the texts below name
  // this dump, for example "_012.spc saved". When all numbers are taken, number 999 is written
  // again, unlike with screenshots.
  if (WriteSpcDumpFile(BuildNextSpcDumpName(), stay_muted))
  {
    char english[64], japanese[64];
    std::snprintf(english, sizeof(english), "%s saved", GetLastSpcDumpSuffix());
    std::snprintf(japanese, sizeof(japanese), "%s セーブ", GetLastSpcDumpSuffix());
    ShowStatusText(english, japanese);
  }
  else
    ShowStatusText("Error!", "エラー!");
}

void SaveScreenShotFile()
{
  FreezeEmulation(true);
  g_DisplayChangeBusy = 1;
  static const char* const EXTENSIONS[4] = {".BMP", ".PCX", ".GIF", ".PNG"};
  int format = g_Options.SaveImagefileFormat;
  // A stored format outside 0 to 3 falls back to BMP instead of reading past the table.
  const char* extension = format >= 0 && format < 4 ? EXTENSIONS[format] : EXTENSIONS[0];
  g_ScreenshotOptions.ReduceTheColorTo256 = 0;
  g_ScreenshotOptions.ReduceTheColorTo256IfWithin = g_Options.ReduceTheColorTo256IfWithin;
  g_ScreenshotOptions.ImagefileHiresStretch = g_Options.ImagefileHiresStretch;
  g_ScreenshotOptions.RLEcompression256bitmap = g_Options.RLEcompression256bitmap;
  // Also records the number and the lower-cased extension for the texts below: ".PNG" with number
  // 3 is shown as "_003.png". It must therefore be called before GetLastScreenshotSuffix.
  const char* path = BuildNextScreenshotName(extension);
  char english[300], japanese[300];
  if (!path)
  {
    // Every number is taken: an earlier screenshot is never replaced.
    std::snprintf(english, sizeof(english), "Screenshots _000 to _999 exist: none saved");
    std::snprintf(japanese, sizeof(japanese), "_000 から _999 まで使用済み: 保存しません");
  }
  else if (SaveScreenshot(path))
  {
    std::snprintf(english, sizeof(english), "%s saved", GetLastScreenshotSuffix());
    std::snprintf(japanese, sizeof(japanese), "%s セーブ", GetLastScreenshotSuffix());
  }
  else
  {
    // The writer leaves no partial file behind.
    std::snprintf(english, sizeof(english), "Error! %s not saved", GetLastScreenshotSuffix());
    std::snprintf(japanese, sizeof(japanese), "エラー! %s 未保存", GetLastScreenshotSuffix());
  }
  ShowStatusText(english, japanese);
  g_DisplayChangeBusy = 0;
  FreezeEmulation(false);
}

// The normal title is set in any case, so it is right when a pause ends. The visible title is left
// alone during a pause, unless always_retitle is set, so the pause title stays.
void ToggleTurbo(bool always_retitle)
{
  g_Settings.Turbo = !g_Settings.Turbo;
  const char* title = g_Settings.Turbo ? TURBO_TITLE : MAIN_WINDOW_TITLE;
  SetNormalTitle(title);
  if (always_retitle || !Run().Paused)
    SetCurrentTitle(title);
  if (g_Settings.Turbo)
  {
    char english[64], japanese[96];
    std::snprintf(english, sizeof(english), "Turbo Mode on (Skip %u)", g_Settings.TurboSkipFrames);
    std::snprintf(japanese, sizeof(japanese), "ターボモード オン (スキップ %u)", g_Settings.TurboSkipFrames);
    ShowStatusText(english, japanese);
  }
  else
    ShowStatusText("Turbo Mode off", "ターボモード オフ");
}

// The ranges are tested before the switch, and the offset within a range becomes the argument:
// CMD_SAVE_SLOT_1 + 8 saves to slot 9, while recent games, window sizes and layers count from 0.
// Ids that match nothing are ignored here.
void OnMenuCommand(HWND window, uint32_t id, LPARAM)
{
  const RunStateFlags& run = Run();
  if (id >= CMD_RECENT_GAME_1 && id < CMD_RECENT_GAME_1 + 10)
  {
    RecentGameCommand(static_cast<int>(id - CMD_RECENT_GAME_1));
    return;
  }
  if (id >= CMD_WINDOW_SIZE_1 && id < CMD_WINDOW_SIZE_1 + WINDOW_SIZE_PRESET_COUNT)
  {
    WindowSizeCommand(window, static_cast<int>(id - CMD_WINDOW_SIZE_1));
    return;
  }
  if (id >= CMD_SAVE_SLOT_1 && id < CMD_SAVE_SLOT_1 + 9)
  {
    // While a movie is active, saving and loading slots are ignored, as are the resets below;
    // loading or resetting would put the machine in a state the movie's input doesn't belong to.
    if (!MovieActive())
      SaveStateToSlot(static_cast<int>(id - CMD_SAVE_SLOT_1 + 1));
    return;
  }
  if (id >= CMD_LOAD_SLOT_1 && id < CMD_LOAD_SLOT_1 + 9)
  {
    if (!MovieActive())
      LoadStateFromSlot(static_cast<int>(id - CMD_LOAD_SLOT_1 + 1));
    return;
  }
  if (id >= CMD_VOLUME_LEVEL_1 && id < CMD_VOLUME_LEVEL_1 + 5)
  {
    // Picked directly from the menu, so it needs no limits and shows no text, unlike StepVolume.
    g_Settings.VolumeLevel = static_cast<int16_t>(id - CMD_VOLUME_LEVEL_1 + 1);
    return;
  }
  if (id >= CMD_BG0 && id < CMD_BG0 + 4)
  {
    ToggleLayer(static_cast<int>(id - CMD_BG0));
    return;
  }
  switch (id)
  {
    case CMD_OPEN_ROM: OpenRomCommand(window); break;
    case CMD_UI_LANGUAGE: SwitchUiLanguage(window); break;
    case CMD_RESET_GAME:
    case CMD_SOFT_RESET_GAME:
      if (!MovieActive() && !NoGame() && !run.Paused)
        ResetMachineForUser(id == CMD_RESET_GAME);
      break;
    case CMD_SPC_DUMP:
      // A paused game can be dumped from a window but not with full screen chosen. The screenshot
      // below keeps the same rule.
      if (!NoGame() && !(run.Paused && g_FrontEnd.Fullscreen))
        DumpSpcFile();
      break;
    case CMD_SAVE_SCREENSHOT:
      if (!NoGame() && !(run.Paused && g_FrontEnd.Fullscreen))
        SaveScreenShotFile();
      break;
    case CMD_SRAM_NOT_SAVED: g_Settings.DisableOutputSram = !g_Settings.DisableOutputSram; break;
    case CMD_EXIT: PostMessageA(window, WM_CLOSE, 0, 0); break;
    case CMD_TOGGLE_DOUBLE_RENDERING: ToggleDoubleRenderingCommand(window); break;
    case CMD_DOUBLE_RENDERING_RESIZE:
      // Repeats tests that ChangeWindowSize makes itself, because doubling is switched before that
      // call: a refusal there would come too late and leave the setting changed with the old
      // window size. The lambda is empty since the settings are already right.
      if (g_DirectX.Windowed && !run.Paused)
      {
        SwitchDoubleRendering();
        ChangeWindowSize(window, g_Options.DoubleRendering ? 1 : 0, [] {});
      }
      break;
    case CMD_FULLSCREEN: ToggleFullscreen(); break;
    case CMD_STRETCH_IMAGE: ToggleStretch(window); break;
    case CMD_CONFIGURATION: ConfigurationCommand(window); break;
    case CMD_HDMA_EMULATION:
      g_Settings.DisableHDMA = !g_Settings.DisableHDMA;
      ShowOnOff(g_Settings.DisableHDMA, "HDMA emulation off", "HDMA エミュレーション オフ",
                "HDMA emulation on", "HDMA エミュレーション オン");
      break;
    case CMD_SPRITES: ToggleLayer(4); break;
    case CMD_JOYPAD_SWAPPING:
      g_Settings.JoypadSwap = !g_Settings.JoypadSwap;
      ShowOnOff(g_Settings.JoypadSwap, "Joypad swapping on", "Joypad swapping オン", "Joypad swapping off",
                "Joypad swapping オフ");
      break;
    case CMD_NEXT_INPUT_DEVICE: NextDevice(); break;
    case CMD_DEVICE_JOYPAD: SelectDevice(SnesJoypad); break;
    case CMD_DEVICE_MOUSE_1: SelectDevice(SnesMouseSwapped); break;
    case CMD_DEVICE_MOUSE_0: SelectDevice(SnesMouse); break;
    case CMD_DEVICE_SUPERSCOPE: SelectDevice(SnesSuperScope); break;
    case CMD_DEVICE_JUSTIFIER: SelectDevice(SnesJustifier); break;
    case CMD_DEVICE_MULTIPLAYER5: SelectDevice(SnesMultiPlayer5); break;
    case CMD_BG_LAYERING_HACK:
      g_Settings.BGLayering = !g_Settings.BGLayering;
      ShowOnOff(g_Settings.BGLayering, "Backgroung layering hack on", "Backgroung layering hack オン",
                "Backgroung layering hack off", "Backgroung layering hack オフ");
      break;
    case CMD_TRANSPARENCY:
      // Transparency can be switched only in 16-bit rendering; at other depths the command does
      // nothing and shows no text.
      if (!g_Settings.RenderSixteenBit)
        break;
      g_Settings.TransparencyInEffect = !g_Settings.TransparencyInEffect;
      // The front end keeps its own copy of the choice, so both must change together.
      g_FrontEnd.Transparency = g_Settings.TransparencyInEffect;
      ShowOnOff(g_Settings.TransparencyInEffect, "Transparency effects on", "半透明 オン",
                "Transparency effects off", "半透明 オフ");
      break;
    case CMD_CLIP_WINDOWS:
      g_Settings.DisableGraphicWindows = !g_Settings.DisableGraphicWindows;
      ShowOnOff(g_Settings.DisableGraphicWindows, "Graphic clip windows off", "Graphic clip windows オフ",
                "Graphic clip windows on", "Graphic clip windows オン");
      break;
    case CMD_TURBO_MODE: ToggleTurbo(false); break;
    case CMD_TURBO_SKIP_UP: StepTurboSkip(1); break;
    case CMD_TURBO_SKIP_DOWN: StepTurboSkip(-1); break;
    case CMD_PAUSE: TogglePause(); break;
    case CMD_APPLY_CHEATS:
      g_Settings.ApplyCheats = !g_Settings.ApplyCheats;
      ShowOnOff(g_Settings.ApplyCheats, "Cheat code on", "チートコード有効", "Cheat code off",
                "チートコード無効");
      break;
    case CMD_VOLUME_UP: StepVolume(1); break;
    case CMD_VOLUME_DOWN: StepVolume(-1); break;
    case CMD_MUTE_SOUND:
      g_Settings.MuteSound = !g_Settings.MuteSound;
      ShowOnOff(g_Settings.MuteSound, "Mute Sound", "サウンドバッファプレイ オフ", "Dis Mute Sound",
                "サウンドバッファプレイ オン");
      break;
    case CMD_SHOW_FPS: g_Settings.ShowFPS = !g_Settings.ShowFPS; break;
    default: break; // 40082 and unknown ids: the default procedure
  }
}
