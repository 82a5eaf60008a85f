// Movies, the older freeze format and the foreign save-state import are not
// built yet: the hooks the core calls do nothing, and each reader answers
// that the file is not of its format.
#include "common/states/freezefile.h"
#include "common/states/movie.h"

MovieState g_Movie;

void StepMovieFrame()
{
}
void SyncMovieFrame()
{
}
void HandleMovieCodeEvent(int)
{
}

void SplitMovieTime(uint32_t seconds)
{
  g_Movie.Hours = static_cast<uint8_t>(seconds / 3600);
  seconds %= 3600;
  g_Movie.Minutes = static_cast<uint8_t>(seconds / 60);
  g_Movie.Seconds = static_cast<uint8_t>(seconds % 60);
}

bool LoadOlderFreezeFile(const char*)
{
  return false;
}

bool ImportForeignSaveState(const char*)
{
  return false;
}
