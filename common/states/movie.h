#pragma once

#include <cstdint>

// The input-movie recorder and player, as the core and the renderer see it.
struct MovieState
{
  uint8_t Recording;
  uint8_t Playing;
  uint8_t EndFrameKnown;
  uint32_t FrameCount; // frames since the movie began
  uint32_t EndFrame;
  uint32_t DataLength; // bytes of movie data written so far
  uint8_t Slot;        // 0-9
  uint8_t PresentPhase;
  uint8_t PreviousPresentPhase;
  uint8_t Hours;
  uint8_t Minutes;
  uint8_t Seconds;
  uint8_t JoypadWordMode; // the movie carries the five pad words
  uint8_t* Buffer;        // 8 MB
};

constexpr uint32_t MOVIE_BUFFER_SIZE = 8 * 1024 * 1024;

extern MovieState g_Movie;

inline bool MovieActive()
{
  return g_Movie.Recording || g_Movie.Playing;
}

// Records or replays one input step.
void StepMovieFrame();
// Per-frame movie bookkeeping on drawn frames while a movie is active.
void SyncMovieFrame();
void SplitMovieTime(uint32_t seconds);
// Every game-code command passes through here first (with its type, 17-22):
// a recording keeps the select and apply commands as events.
void HandleMovieCodeEvent(int type);
