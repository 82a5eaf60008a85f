#pragma once

#include "platform/types.h"

// What the front end calls of units that arrive as their own pieces of
// work: the settings pages and menu state, the Open ROM dialog, DirectInput
// joysticks, movies, the per-title extras and the image scalers.  Each is a
// placeholder here (seams.cpp) until its unit replaces it.

// Menu check marks, greying, slot labels and the recent-games pop-up.
void UpdateMenuChecks(plat::HMENU main_menu, plat::HMENU volume_menu);
// The Open ROM dialog: true with the chosen path.
bool ChooseRomFile(plat::HWND window, char* path, char* title, const char* initial_folder);
void ShowSettingsSheet(plat::HWND window);
bool InitDirectInputJoysticks();
void ShutDownDirectInput();
void StopMovie();
void BuildMovieFileSuffixes();
void GameCodeCommand(int kind);
void ResetSpecialCartridgeState();
void CdAudioRequestOpen();
void CdAudioRequestStop();
void CdAudioRequestClose();
bool CpuHasMmx();
void SetScalerPixelFormat(int format);
// The input-method switch: 1 when the system offers none.
int EnableImeForWindow(plat::HWND window, int enable);
// The front end's menu commands beyond the ones it handles itself.
void HandleMenuCommand(plat::HWND window, unsigned id, plat::LPARAM parameter);
