#include "win/seams.h"

#include "common/states/movie.h"

const bool OPEN_ROM_DIALOG_BUILT = false;
const bool SETTINGS_SHEET_BUILT = false;
const bool FREEZE_FILES_BUILT = false;
const bool MOVIES_BUILT = false;

uint8_t g_DisplaySwitchFailed;

bool ChooseRomFile(plat::HWND, char*, char*, const char*)
{
  return false;
}

void ShowSettingsSheet(plat::HWND)
{
}

bool SaveFreezeFile(const char*)
{
  return false;
}

bool LoadFreezeFile(const char*)
{
  return false;
}

void StopMovie()
{
  g_Movie.Recording = 0;
  g_Movie.Playing = 0;
}

void BuildMovieFileSuffixes()
{
}

bool ReadMovieFile(const char*)
{
  return false;
}

bool WriteMovieFile(const char*)
{
  return false;
}

void TransferMovieResumeState(int)
{
}

void ResetSpecialCartridgeState()
{
}
void BsxResetDefaults()
{
}
void BsxCycleWeekMode()
{
}
void BsxBroadcastDayUp()
{
}
void BsxBroadcastDayDown()
{
}
void BsxTimeJump()
{
}
void CdAudioRequestOpen()
{
}
void CdAudioRequestStop()
{
}
void CdAudioRequestClose()
{
}

bool CpuHasMmx()
{
  return false;
}

int EnableImeForWindow(plat::HWND, int)
{
  // No input-method library to switch: the main window has no input context.
  return 1;
}
