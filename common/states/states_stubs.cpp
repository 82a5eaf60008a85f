// Movies are not built yet: the hooks the core calls do nothing.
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
