#include "win/seams.h"

#include "common/states/movie.h"

const bool MOVIES_BUILT = false;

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

bool CpuHasMmx()
{
  return false;
}

int EnableImeForWindow(plat::HWND, int)
{
  // No input-method library to switch: the main window has no input context.
  return 1;
}
