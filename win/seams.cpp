#include "win/seams.h"

#include "common/movie.h"

void UpdateMenuChecks(plat::HMENU, plat::HMENU) {}

bool ChooseRomFile(plat::HWND, char*, char*, const char*)
{
  return false;
}

void ShowSettingsSheet(plat::HWND) {}

bool InitDirectInputJoysticks()
{
  return false;
}

void ShutDownDirectInput() {}

void StopMovie()
{
  g_Movie.Recording = 0;
  g_Movie.Playing = 0;
}

void BuildMovieFileSuffixes() {}
void GameCodeCommand(int) {}
void ResetSpecialCartridgeState() {}
void CdAudioRequestOpen() {}
void CdAudioRequestStop() {}
void CdAudioRequestClose() {}

bool CpuHasMmx()
{
  return false;
}

void SetScalerPixelFormat(int) {}

int EnableImeForWindow(plat::HWND, int)
{
  // No input-method library to switch: the main window has no input context.
  return 1;
}

void HandleMenuCommand(plat::HWND, unsigned, plat::LPARAM) {}
