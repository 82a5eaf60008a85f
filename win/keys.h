#pragma once

#include <cstdint>

#include "platform/types.h"

// The rest of the main window's procedure: the keys the accelerator table
// does not cover, Alt+Enter, the mapped functions (command 112), the mouse
// that feeds the emulated mouse and light guns, and the window-state
// messages (activation, moving and sizing, minimising, menus, the timer).

void ResetKeys();
void OnKeyDown(plat::HWND window, int vk);
void OnKeyUp(plat::HWND window, int vk);
void OnSysKeyDown(plat::HWND window, int vk, plat::LPARAM flags);
void OnSysKeyUp(plat::HWND window, int vk);
void OnMappedFunction(plat::HWND window, plat::LPARAM function);

// Game speed (mapped functions 20 and 21): frame times in ms by index, for
// NTSC and PAL cartridges.
struct GameSpeedState
{
  uint8_t GameSpeedActive;
  uint8_t GameSpeedIndex; // 0-5
};
extern GameSpeedState g_GameSpeed;
constexpr uint32_t GAME_SPEED_FRAME_TIMES[6][2] = {{12, 15}, {10, 12}, {8, 10}, {64, 80}, {32, 40}, {24, 30}};

void OnMouseMove(plat::HWND window, plat::LPARAM position);
// bit 1 left, 2 right, 4 middle.
void OnMouseButton(uint32_t bit, bool down);

void OnActivate(plat::HWND window, plat::WPARAM state);
void OnNonClientButtonDown(plat::WPARAM hit);
void OnCaptureChanged();
void OnEnterSizeMove();
void OnSizing();
void OnExitSizeMove(plat::HWND window);
void OnSize(plat::HWND window, plat::WPARAM kind);
// True when the message goes on to the default procedure.
bool OnSysCommand(plat::HWND window, plat::WPARAM command);
void OnEnterMenuLoop(plat::HWND window);
void OnExitMenuLoop();
