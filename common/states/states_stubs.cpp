// Cheats and movies are not built yet: the hooks the core calls do nothing.
#include "common/states/cheats.h"
#include "common/states/movie.h"

MovieState g_Movie;

bool ReadCheatFile(const char*)
{
  return false;
}
bool WriteCheatFile(const char*)
{
  return true;
}
void InitCheatData()
{
}
void ApplyAllCheats()
{
}

void StepMovieFrame()
{
}
void SyncMovieFrame()
{
}

void SplitMovieTime(uint32_t seconds)
{
  g_Movie.Hours = static_cast<uint8_t>(seconds / 3600);
  seconds %= 3600;
  g_Movie.Minutes = static_cast<uint8_t>(seconds / 60);
  g_Movie.Seconds = static_cast<uint8_t>(seconds % 60);
}
