#pragma once

#include <cstdint>

#include "platform/types.h"

// The main window's commands: the items of the menus 105/107, the system
// menu's volume pop-up (116), the accelerators (106), the UI-language item,
// the recent games and the mapped function keys (command 112), with the
// shared steps the keys of the main window use too.

enum MenuCommand : uint32_t
{
  CMD_UI_LANGUAGE = 101,
  CMD_RECENT_GAME_1 = 102, // recent game n is 101 + n, n = 1-10
  CMD_MAPPED_FUNCTION = 112,
  CMD_RESET_GAME = 40001,
  CMD_SPC_DUMP = 40002,
  CMD_EXIT = 40003,
  CMD_TOGGLE_DOUBLE_RENDERING = 40004,
  CMD_CONFIGURATION = 40005,
  CMD_FULLSCREEN = 40007,
  CMD_SHOW_FPS = 40008,
  CMD_SOFT_RESET_GAME = 40010,
  CMD_SRAM_NOT_SAVED = 40011,
  CMD_VOLUME_LEVEL_1 = 40013, // level n is 40012 + n, n = 1-5
  CMD_VOLUME_UP = 40018,
  CMD_VOLUME_DOWN = 40019,
  CMD_DOUBLE_RENDERING_RESIZE = 40021,
  CMD_HDMA_EMULATION = 40023,
  CMD_BG0 = 40024, // BG#n is 40024 + n, n = 0-3
  CMD_SPRITES = 40028,
  CMD_JOYPAD_SWAPPING = 40029,
  CMD_DEVICE_JOYPAD = 40031,
  CMD_DEVICE_MOUSE_1 = 40032,
  CMD_DEVICE_MOUSE_0 = 40033,
  CMD_DEVICE_SUPERSCOPE = 40034,
  CMD_DEVICE_MULTIPLAYER5 = 40035,
  CMD_DEVICE_JUSTIFIER = 40036,
  CMD_BG_LAYERING_HACK = 40037,
  CMD_TRANSPARENCY = 40038,
  CMD_CLIP_WINDOWS = 40039,
  CMD_PAUSE = 40040,
  CMD_NEXT_INPUT_DEVICE = 40041,
  CMD_SAVE_SLOT_1 = 40055, // slot n is 40054 + n, n = 1-9
  CMD_LOAD_SLOT_1 = 40064, // slot n is 40063 + n
  CMD_STRETCH_IMAGE = 40074,
  CMD_SAVE_SCREENSHOT = 40075,
  CMD_TURBO_MODE = 40076,
  CMD_TURBO_SKIP_UP = 40079,
  CMD_TURBO_SKIP_DOWN = 40080,
  CMD_NO_EFFECT = 40082,
  CMD_APPLY_CHEATS = 40083,
  CMD_MUTE_SOUND = 40085,
  CMD_WINDOW_SIZE_1 = 40100, // preset n is 40100 + n, n = 0-7
  CMD_OPEN_ROM = 57601,
};

// The actions of the mapped function keys (the number travels in lParam of
// command 112).
enum MappedFunction : uint16_t
{
  MAPPED_FN_SAVE_SLOT_1 = 0, // 0-4: slots 1-5
  MAPPED_FN_LOAD_SLOT_1 = 5, // 5-9: slots 1-5
  MAPPED_FN_TURBO_TOGGLE = 10,
  MAPPED_FN_TURBO_HOLD = 11, // posted on press and on release
  MAPPED_FN_RESET = 12,
  MAPPED_FN_SOFT_RESET = 13,
  MAPPED_FN_SPC_DUMP = 14,
  MAPPED_FN_SCREENSHOT = 15,
  MAPPED_FN_EXTRA_KEY_1 = 16, // next game code
  MAPPED_FN_EXTRA_KEY_2 = 17, // apply or release the game code
  MAPPED_FN_EXTRA_KEY_3 = 18, // previous game code
  MAPPED_FN_DISC_CHANGE = 19,
  MAPPED_FN_EXTRA_KEY_5 = 20, // game speed on and off
  MAPPED_FN_EXTRA_KEY_6 = 21, // next game speed
  MAPPED_FN_MOVIE_RECORD = 22,
  MAPPED_FN_MOVIE_PLAY = 23,
  MAPPED_FN_MOVIE_RESUME_SAVE = 24,
  MAPPED_FN_MOVIE_RESUME_LOAD = 25,
  MAPPED_FN_SCOPE_TURBO = 26,
  MAPPED_FN_SCOPE_PAUSE = 27,
  MAPPED_FUNCTION_COUNT = 28,
};

// The names the Controller page shows, English and Japanese.
struct MappedFunctionName
{
  const char* English;
  const char* Japanese;
};
extern const MappedFunctionName MAPPED_FUNCTION_NAMES[MAPPED_FUNCTION_COUNT];

// WM_COMMAND of the main window (the low word of wParam is `id`).
void OnMenuCommand(plat::HWND window, uint32_t id, plat::LPARAM parameter);

// Shared steps, also reached by keys and mapped functions.
void ResetMachineForUser(bool hard);
void ToggleFullscreen();
void DumpSpcFile();
void SaveScreenShotFile();
// Turbo on or off with its status; `always_retitle` also retitles a paused
// window (the mapped function does).
void ToggleTurbo(bool always_retitle);
// The client area of the main window filled with the black brush.
void FillClientBlack(plat::HWND window);

constexpr const char* TURBO_TITLE = "Velmorix KO' : - Turbo";
constexpr const char* PAUSE_TITLE = "Velmorix KO' : - Paused";
