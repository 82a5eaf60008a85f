#include "common/states/movie_resume.h"

#include <cstring>

#include "common/byteorder.h"
#include "common/io/controls.h"
#include "common/states/movie.h"
#include "extras/gamecodes.h"

namespace
{

// Each field at its first (lowest) byte.
constexpr uint32_t RESUME_RECORDING = 0x7FFFE0;
constexpr uint32_t RESUME_PLAYING = 0x7FFFDF;
constexpr uint32_t RESUME_PAD_WORD_MODE = 0x7FFFDE;
constexpr uint32_t RESUME_INPUT_POSITION = 0x7FFFDB; // 3 bytes
constexpr uint32_t RESUME_STEP_COUNT = 0x7FFFD7;
constexpr uint32_t RESUME_REPEAT_COUNT = 0x7FFFD3;
constexpr uint32_t RESUME_CURRENT_INPUT = 0x7FFFD0; // byte 0; byte n at 0x7FFFD0 - n
constexpr uint32_t RESUME_PREVIOUS_INPUT = 0x7FFFC0;
constexpr uint32_t RESUME_FRAME_COUNT = 0x7FFFAD;
constexpr uint32_t RESUME_FRAMES_SINCE_SYNC = 0x7FFFA9;
constexpr uint32_t RESUME_SYNC_POSITION = 0x7FFFA5;
constexpr uint32_t RESUME_EVENT_POSITION = 0x7FFFA1;
constexpr uint32_t RESUME_GAME_CODE = 0x7FFFA0; // the code; the lock below it, and so on down
// Clearing the block takes the ten zero bytes below it along.
constexpr uint32_t RESUME_CLEAR_FIRST = 0x7FFF92;
constexpr uint32_t RESUME_CLEAR_BYTES = 79;

// Positions of a resume block that the recorder and player can use: inside
// their areas, on a record's, word's or event's boundary.
bool ResumePositionsFit(bool recording, uint32_t input, uint32_t sync, uint32_t event)
{
  const uint32_t input_end = recording ? MOVIE_INPUT_AREA_FULL : MOVIE_INPUT_AREA_END;
  return input % MOVIE_RECORD_BYTES == 0 && input <= input_end && sync % 4 == 0 && sync >= MOVIE_SYNC_AREA &&
         sync <= MOVIE_SYNC_AREA_END && event % MOVIE_RECORD_BYTES == 0 && event >= MOVIE_EVENT_AREA &&
         event <= MOVIE_EVENT_AREA_LAST + MOVIE_RECORD_BYTES;
}

} // namespace

void StoreMovieResumeState()
{
  const MovieState& m = g_Movie;
  uint8_t* b = m.Buffer;
  if (!b)
    return;
  b[RESUME_RECORDING] = m.Recording;
  b[RESUME_PLAYING] = m.Playing;
  b[RESUME_PAD_WORD_MODE] = m.PadWordMode;
  PutBigEndian(b + RESUME_INPUT_POSITION, m.InputPosition, 3);
  PutBigEndian(b + RESUME_STEP_COUNT, m.StepCount, 4);
  PutBigEndian(b + RESUME_REPEAT_COUNT, static_cast<uint32_t>(m.RepeatCount), 4);
  for (uint32_t n = 0; n < MOVIE_INPUT_BYTES; n++)
  {
    b[RESUME_CURRENT_INPUT - n] = m.CurrentInput[n];
    b[RESUME_PREVIOUS_INPUT - n] = m.PreviousInput[n];
  }
  PutBigEndian(b + RESUME_FRAME_COUNT, m.FrameCount, 4);
  PutBigEndian(b + RESUME_FRAMES_SINCE_SYNC, m.FramesSinceSync, 4);
  PutBigEndian(b + RESUME_SYNC_POSITION, m.SyncPosition, 4);
  PutBigEndian(b + RESUME_EVENT_POSITION, m.EventPosition, 4);
  const GameCodeState& code = g_GameCode;
  const uint8_t codes[5] = {code.SelectedCode, code.Locked, code.LockEnded, code.ToggleBit, code.Backwards};
  for (uint32_t n = 0; n < 5; n++)
    b[RESUME_GAME_CODE - n] = codes[n];
}

bool MovieResumeStateFits(const uint8_t* b)
{
  const uint8_t recording = b[RESUME_RECORDING];
  const uint8_t playing = b[RESUME_PLAYING];
  if (recording > 1 || playing > 1 || (recording && playing) || b[RESUME_PAD_WORD_MODE] > 1)
    return false;
  if (!recording && !playing)
    return true;
  const uint32_t input = GetBigEndian(b + RESUME_INPUT_POSITION, 3);
  const uint32_t sync = GetBigEndian(b + RESUME_SYNC_POSITION, 4);
  const uint32_t event = GetBigEndian(b + RESUME_EVENT_POSITION, 4);
  // A running movie has made its starting step: from a step count of 0 the
  // next step would start it again at the resume point's game (a recording
  // clearing the buffer), and its stop would replace the slot's movie with
  // one that no start state plays.
  return ResumePositionsFit(recording, input, sync, event) && GetBigEndian(b + RESUME_STEP_COUNT, 4) != 0;
}

bool RestoreMovieResumeState()
{
  MovieState& m = g_Movie;
  const uint8_t* b = m.Buffer;
  if (!b || !MovieResumeStateFits(b))
    return false;
  m.Recording = b[RESUME_RECORDING];
  m.Playing = b[RESUME_PLAYING];
  if (!MovieActive())
    return true; // a block of no movie: nothing runs
  m.PadWordMode = b[RESUME_PAD_WORD_MODE];
  m.InputPosition = GetBigEndian(b + RESUME_INPUT_POSITION, 3);
  m.StepCount = GetBigEndian(b + RESUME_STEP_COUNT, 4);
  m.RepeatCount = static_cast<int32_t>(GetBigEndian(b + RESUME_REPEAT_COUNT, 4));
  for (uint32_t n = 0; n < MOVIE_INPUT_BYTES; n++)
  {
    m.CurrentInput[n] = b[RESUME_CURRENT_INPUT - n];
    m.PreviousInput[n] = b[RESUME_PREVIOUS_INPUT - n];
  }
  m.FrameCount = GetBigEndian(b + RESUME_FRAME_COUNT, 4);
  m.FramesSinceSync = GetBigEndian(b + RESUME_FRAMES_SINCE_SYNC, 4);
  m.SyncPosition = GetBigEndian(b + RESUME_SYNC_POSITION, 4);
  m.EventPosition = GetBigEndian(b + RESUME_EVENT_POSITION, 4);
  g_GameCode = {b[RESUME_GAME_CODE], b[RESUME_GAME_CODE - 1], b[RESUME_GAME_CODE - 2],
                b[RESUME_GAME_CODE - 3], b[RESUME_GAME_CODE - 4]};
  m.DataLength = GetLittleEndian(b + MOVIE_TRAILER_DATA_LENGTH, 3);
  m.EndFrame = GetLittleEndian(b + MOVIE_TRAILER_END_FRAME, 4);
  m.SyncMode = b[MOVIE_TRAILER_SYNC_MODE];
  // The pad words go on through the multi-player adapter, as from the start.
  if (m.PadWordMode)
    g_Controls.Option = SnesMultiPlayer5;
  if (m.EventPosition <= MOVIE_EVENT_AREA_LAST)
    LoadNextMovieEvent();
  else
  {
    m.NextEventFrame = 0;
    std::memset(m.EventRecord, 0, sizeof(m.EventRecord));
  }
  return true;
}

void ClearMovieResumeState()
{
  if (g_Movie.Buffer)
    std::memset(g_Movie.Buffer + RESUME_CLEAR_FIRST, 0, RESUME_CLEAR_BYTES);
}
