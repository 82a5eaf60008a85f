/*
 * Turns the main window's key messages, and the mapped functions that the input poll posts, into
 * menu commands, save-state slots, resets and full-screen switches. A key press is sorted by its
 * modifiers: state slots first, then Esc, then the Ctrl and Shift tables, which pass most of their
 * work to OnMenuCommand. Each action tests the movie, pause and no-game state it cares about
 * before it acts. Alt+Enter is armed on the press and carried out on the release, so the down and
 * up handlers share one flag. The game speed state is kept here too and changes through two mapped
 * functions.
 */
#include "win/keys.h"

#include <cstdio>

#include "common/cart/titlefix.h"
#include "common/chips/bsx/bsx.h"
#include "common/host.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/freezefile.h"
#include "common/states/movie.h"
#include "extras/extras.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "win/commands.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/input.h"
#include "win/opengame.h"
#include "win/runstate.h"
#include "win/seams.h"

using namespace plat;

GameSpeedState g_GameSpeed;

namespace
{
// Enter went down with Alt held: its release toggles full screen whether
// Alt is still held then (WM_SYSKEYUP) or was let go first (WM_KEYUP).
bool g_alt_enter_down;
} // namespace

// The movie keys are the mapped functions 22-25 in the order of MovieKey.
static_assert(MAPPED_FN_MOVIE_PLAY - MAPPED_FN_MOVIE_RECORD == MOVIE_KEY_PLAY &&
              MAPPED_FN_MOVIE_RESUME_SAVE - MAPPED_FN_MOVIE_RECORD == MOVIE_KEY_RESUME_SAVE &&
              MAPPED_FN_MOVIE_RESUME_LOAD - MAPPED_FN_MOVIE_RECORD == MOVIE_KEY_RESUME_LOAD);

namespace
{

const RunStateFlags& Run()
{
  return g_FrontEnd.RunState;
}

// An SPC file playing counts as no game even though Stopped is 0 then: resets and the F1-F9 slots
// need a cartridge.
bool NoGame()
{
  return Run().Stopped || g_SpcPlayerActive;
}

bool SlotFileExists(int slot)
{
  return GetFileAttributesA(BuildPerRomFileName(SlotFileExtension(slot))) != INVALID_FILE_ATTRIBUTES;
}

// The foreign save-state import (Ctrl+Z).
void LoadForeignState()
{
  FreezeEmulation(true);
  bool ok = LoadFreezeFile(BuildPerRomFileName(".zst"));
  // A paused game is not thawed here, it only has its sound muted; a running one goes on.
  if (Run().Paused)
    SetSoundMuted(true);
  else
    FreezeEmulation(false);
  ShowStatusText(ok ? ".ZST (Loaded)" : "Error!");
}

// Esc: in a window the menu bar comes and goes; full screen is left for a
// frozen window and entered again from it.
void Escape(HWND window)
{
  // Windowed and Fullscreen together pick the case: windowed without Fullscreen is the plain
  // window, windowed with it is the frozen window left by an earlier Esc, and Fullscreen alone is
  // the real full screen.
  bool windowed = g_DirectX.Windowed != 0;
  if (windowed && !g_FrontEnd.Fullscreen)
  {
    if (!GetMenu(window))
    {
      SetMenu(window, g_FrontEnd.MainMenu);
      g_FrontEnd.MenuShown = 1;
      DrawMenuBar(window);
    }
    else
    {
      SetMenu(window, nullptr);
      g_FrontEnd.MenuShown = 0;
    }
    FillClientBlack(window);
    UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
    if (NoGame())
      PaintWindowFromFrame(window);
  }
  else if (windowed)
  {
    // The thaw undoes the freeze made on leaving full screen, and happens only if the switch back
    // succeeded.
    if (!Run().Stopped && SwitchWindowFullscreen(false))
      FreezeEmulation(false);
  }
  else if (g_FrontEnd.Fullscreen)
  {
    FreezeEmulation(true);
    g_DisplayChangeBusy = 1;
    if (!SwitchWindowFullscreen(true))
      return;
    // Esc or Alt+Enter returns to full screen; the game waits frozen.
    g_FrontEnd.Fullscreen = 1;
    RefitWindowedPicture(true);
    if (NoGame())
      DisplayChangeHook();
    g_DisplayChangeBusy = 0;
  }
}

// Movie playback blocks all of these keys. Those that open a dialog, reset or change the rendering
// mode also refuse while paused; the reset and the state import test MovieActive() instead of the
// playing flag.
void OnControlKey(HWND window, int vk, bool shift)
{
  bool playing = g_Movie.Playing != 0;
  bool paused = Run().Paused != 0;
  switch (vk)
  {
    case 'C':
      if (!playing && !paused)
        OnMenuCommand(window, CMD_CONFIGURATION, 0);
      break;
    case 'D':
      if (!playing && !paused)
        OnMenuCommand(window, CMD_TOGGLE_DOUBLE_RENDERING, 0);
      break;
    case 'F':
      if (!playing)
        OnMenuCommand(window, CMD_SHOW_FPS, 0);
      break;
    case 'I':
      if (!playing)
        OnMenuCommand(window, CMD_STRETCH_IMAGE, 0);
      break;
    case 'M':
      if (!playing)
        OnMenuCommand(window, CMD_MUTE_SOUND, 0);
      break;
    case 'O':
      if (!playing && !paused)
        OnMenuCommand(window, CMD_OPEN_ROM, 0);
      break;
    case 'R':
      if (!MovieActive() && !NoGame() && !paused)
        ResetMachineForUser(true);
      break;
    case 'U':
      if (!playing && g_Options.JapaneseSystem)
        OnMenuCommand(window, CMD_UI_LANGUAGE, 0);
      break;
    case VK_UP:
      if (!playing)
        OnMenuCommand(window, CMD_TURBO_SKIP_UP, 0);
      break;
    case VK_DOWN:
      if (!playing)
        OnMenuCommand(window, CMD_TURBO_SKIP_DOWN, 0);
      break;
    case 'W':
      if (!playing && g_DirectX.Windowed && !paused)
        OnMenuCommand(window, CMD_DOUBLE_RENDERING_RESIZE, 0);
      break;
    case 'Z':
      // Ctrl+Shift+Z does nothing: OnKeyDown sends it here because Ctrl is tested before Shift.
      if (!shift && !MovieActive())
        LoadForeignState();
      break;
    default: break;
  }
}

void OnShiftKey(HWND window, int vk)
{
  bool playing = g_Movie.Playing != 0;
  switch (vk)
  {
    case 'H':
      if (!playing)
        OnMenuCommand(window, CMD_APPLY_CHEATS, 0);
      break;
    case 'R':
      if (!MovieActive() && !NoGame() && !Run().Paused)
        ResetMachineForUser(false);
      break;
    case VK_UP:
      if (!playing)
        OnMenuCommand(window, CMD_VOLUME_UP, 0);
      break;
    case VK_DOWN:
      if (!playing)
        OnMenuCommand(window, CMD_VOLUME_DOWN, 0);
      break;
    default: break;
  }
}

// The speed keys work only with frame times of 16 and 20 ms, the values ToggleGameSpeed puts back
// when it switches off; other times set by the user would be lost.
bool DefaultFrameTimes()
{
  return g_Settings.NTSCtiming == 16 && g_Settings.PALtiming == 20;
}

void ToggleGameSpeed()
{
  if (!DefaultFrameTimes())
    return;
  g_GameSpeed.GameSpeedActive = !g_GameSpeed.GameSpeedActive;
  // Column of the frame-time table: 0 for NTSC, 1 for PAL. With index 0 a PAL game goes from 20 to
  // 15 ms, an NTSC game from 16 to 12.
  int region = g_Settings.PAL ? 1 : 0;
  if (!g_GameSpeed.GameSpeedActive)
    g_Settings.FrameTime = region ? 20 : 16;
  else if (g_GameSpeed.GameSpeedIndex <= 5)
    g_Settings.FrameTime = GAME_SPEED_FRAME_TIMES[g_GameSpeed.GameSpeedIndex][region];
  char text[48];
  std::snprintf(text, sizeof(text), "Change Game Speed %u ms", g_Settings.FrameTime);
  ShowStatusText(text);
}

// Picks the next row, 5 wrapping to 0, and shows its time without touching FrameTime. The new
// speed takes effect when ToggleGameSpeed next switches on.
void StepGameSpeed()
{
  if (!DefaultFrameTimes())
    return;
  g_GameSpeed.GameSpeedIndex =
      g_GameSpeed.GameSpeedIndex > 4 ? 0 : static_cast<uint8_t>(g_GameSpeed.GameSpeedIndex + 1);
  char text[64];
  std::snprintf(text, sizeof(text), "VMX KEY 5 [Change Game Speed %u ms]",
                GAME_SPEED_FRAME_TIMES[g_GameSpeed.GameSpeedIndex][g_Settings.PAL ? 1 : 0]);
  ShowStatusText(text);
}

} // namespace

void ResetKeys()
{
  g_GameSpeed = GameSpeedState{};
  g_alt_enter_down = false;
}

void OnKeyDown(HWND window, int vk)
{
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  // A plain Enter press drops a leftover Alt+Enter, or its release would toggle full screen.
  if (vk == VK_RETURN)
    g_alt_enter_down = false;
  // Keeps a Ctrl shortcut from also starting a mapped function on the same key.
  if (ctrl)
    NoteShortcutKey(vk);
  // F1-F9 are slots 1-9, so F3 gives slot 3. Shift saves; without it an existing slot file is
  // loaded and a missing one is ignored.
  if (vk >= VK_F1 && vk < VK_F1 + 9)
  {
    if (MovieActive() || NoGame())
      return;
    int slot = vk - VK_F1 + 1;
    if (shift)
      SaveStateToSlot(slot);
    else if (SlotFileExists(slot))
      LoadStateFromSlot(slot);
    return;
  }
  if (vk == VK_ESCAPE)
    Escape(window);
  else if (ctrl)
    OnControlKey(window, vk, shift);
  else if (shift)
    OnShiftKey(window, vk);
}

void OnSysKeyDown(HWND, int vk, LPARAM flags)
{
  NoteShortcutKey(vk);
  // Bit 30 is set when the key was already down, so auto-repeat does not arm the toggle again.
  if (vk == VK_RETURN && !(flags & (LPARAM{1} << 30)))
    g_alt_enter_down = true;
}

void OnKeyUp(HWND, int vk)
{
  if (vk != VK_RETURN || !g_alt_enter_down)
    return;
  g_alt_enter_down = false;
  if (!g_Movie.Playing)
    ToggleFullscreen();
}

void OnSysKeyUp(HWND, int vk)
{
  if (vk != VK_RETURN)
    return;
  // Cleared before the toggle so that a later WM_KEYUP for Enter cannot switch a second time.
  g_alt_enter_down = false;
  if (!g_Movie.Playing)
    ToggleFullscreen();
}

void OnMappedFunction(HWND, LPARAM parameter)
{
  // Checked at full width before the cast to 16 bits, which would turn 65536 into function 0.
  if (parameter < 0 || parameter >= MAPPED_FUNCTION_COUNT)
    return;
  uint16_t function = static_cast<uint16_t>(parameter);
  bool bsx = g_BsxBroadcast.BsxTitleActive != 0;
  // The save slots, the load slots and the rest follow one another in the numbering, so two
  // comparisons sort them and a subtraction gives the slot, counted from 1.
  if (function < MAPPED_FN_LOAD_SLOT_1)
  {
    if (!MovieActive())
      SaveStateToSlot(function - MAPPED_FN_SAVE_SLOT_1 + 1);
    return;
  }
  if (function < MAPPED_FN_TURBO_TOGGLE)
  {
    int slot = function - MAPPED_FN_LOAD_SLOT_1 + 1;
    if (!MovieActive() && SlotFileExists(slot))
      LoadStateFromSlot(slot);
    return;
  }
  switch (function)
  {
    case MAPPED_FN_TURBO_TOGGLE: ToggleTurbo(true); break;
    case MAPPED_FN_TURBO_HOLD: g_Settings.Turbo = !g_Settings.Turbo; break;
    case MAPPED_FN_RESET:
    case MAPPED_FN_SOFT_RESET:
      if (!MovieActive() && !NoGame() && !Run().Paused)
        ResetMachineForUser(function == MAPPED_FN_RESET);
      break;
    case MAPPED_FN_SPC_DUMP: DumpSpcFile(); break;
    case MAPPED_FN_SCREENSHOT: SaveScreenShotFile(); break;
    // For a BS-X title the extra keys step the broadcast as well; the game-code key is pressed in
    // either case.
    case MAPPED_FN_EXTRA_KEY_1:
      if (bsx)
        BsxCycleWeekMode();
      PressGameCodeKey(GAME_CODE_KEY_NEXT);
      break;
    case MAPPED_FN_EXTRA_KEY_2:
      if (bsx)
        BsxBroadcastDayUp();
      PressGameCodeKey(GAME_CODE_KEY_APPLY);
      break;
    case MAPPED_FN_EXTRA_KEY_3:
      if (bsx)
        BsxBroadcastDayDown();
      PressGameCodeKey(GAME_CODE_KEY_PREVIOUS);
      break;
    case MAPPED_FN_DISC_CHANGE:
      if (bsx)
        BsxTimeJump();
      if (TitleCddaFlag)
      {
        g_CdAudio.DiscChangeRequest = 1;
        ShowStatusText("Disc Change");
      }
      break;
    case MAPPED_FN_EXTRA_KEY_5: ToggleGameSpeed(); break;
    case MAPPED_FN_EXTRA_KEY_6: StepGameSpeed(); break;
    case MAPPED_FN_MOVIE_RECORD:
    case MAPPED_FN_MOVIE_PLAY:
    case MAPPED_FN_MOVIE_RESUME_SAVE:
    case MAPPED_FN_MOVIE_RESUME_LOAD:
      // The subtraction relies on the order checked by the static_assert above.
      PressMovieKey(static_cast<MovieKey>(function - MAPPED_FN_MOVIE_RECORD));
      break;
    case MAPPED_FN_SCOPE_TURBO: g_ScopeTurboBit ^= 1; break;
    case MAPPED_FN_SCOPE_PAUSE: g_ScopePauseRequest = 1; break;
    default: break;
  }
}
