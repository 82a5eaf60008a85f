#include "common/states/movie.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/host.h"
#include "common/io/controls.h"
#include "common/io/cpu_regs.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/states/movie_file.h"
#include "common/states/movie_resume.h"
#include "extras/gamecodes.h"

MovieState g_Movie;

namespace
{

constexpr uint32_t MOVIE_STATUS_MS = 2000;

constexpr int PAD_COUNT = 5;

void ShowMovieMessage(const char* text, uint32_t frames)
{
  ShowInfoMessage(text);
  g_Gfx.infoMessageFrames = frames;
}

void ShowMovieStatus(const char* text)
{
  StartTimedEvent(text, MOVIE_STATUS_MS);
}

void ClearMovieCounters()
{
  MovieState& m = g_Movie;
  m.StepCount = 0;
  m.RepeatCount = 0;
  m.DataLength = 0;
  m.InputPosition = 0;
  m.PadWordMode = 0;
  m.FrameCount = 0;
  m.EndFrame = 0;
}

// Playback ran out of input or reached its end frame.
void FinishPlayback()
{
  StopMovie();
  ShowMovieMessage("Movie Play Finished", MOVIE_MESSAGE_FRAMES);
}

void StepRecording()
{
  MovieState& m = g_Movie;
  uint8_t* buffer = m.Buffer;
  CaptureMovieInput();
  const bool changed = std::memcmp(m.CurrentInput, m.PreviousInput, MOVIE_INPUT_BYTES) != 0;
  if (m.StepCount == 0)
  {
    std::memset(buffer, 0, MOVIE_BUFFER_SIZE);
    std::memset(m.PreviousInput, 0, MOVIE_INPUT_BYTES);
    // A movie ended by a failed state file leaves its position behind.
    m.InputPosition = 0;
    m.SyncPosition = MOVIE_SYNC_AREA;
    m.FramesSinceSync = 0;
    m.EventPosition = MOVIE_EVENT_AREA;
    m.SyncMode = 1;
    buffer[MOVIE_TRAILER_SYNC_MODE] = 1;
    if (g_Controls.Option == SnesMultiPlayer5)
      m.PadWordMode = 1;
    m.RepeatCount = 0;
    m.FrameCount = 0;
  }
  else if (m.StepCount == 1)
  {
    std::memcpy(m.PreviousInput, m.CurrentInput, MOVIE_INPUT_BYTES);
    std::memcpy(buffer + m.InputPosition, m.CurrentInput, MOVIE_INPUT_BYTES);
    m.RepeatCount = 0;
  }
  else if (changed || m.RepeatCount < 0)
  {
    // The open record is closed with the steps after its first; a count
    // past 2^31 - 1 closes it too.
    PutLittleEndian(buffer + m.InputPosition + MOVIE_INPUT_BYTES, static_cast<uint32_t>(m.RepeatCount) - 1,
                    4);
    m.InputPosition += MOVIE_RECORD_BYTES;
    std::memcpy(m.PreviousInput, m.CurrentInput, MOVIE_INPUT_BYTES);
    std::memcpy(buffer + m.InputPosition, m.CurrentInput, MOVIE_INPUT_BYTES);
    m.RepeatCount = 0;
  }
  m.RepeatCount = static_cast<int32_t>(static_cast<uint32_t>(m.RepeatCount) + 1);
  m.StepCount++;
  if (m.InputPosition > MOVIE_INPUT_AREA_FULL || m.StepCount > 0xFFFFFFF0u || m.FrameCount > 0xFFFFFFF0u)
    StopMovie();
}

void StepPlayback()
{
  MovieState& m = g_Movie;
  const uint8_t* buffer = m.Buffer;
  if (m.StepCount == 0)
  {
    m.RepeatCount = 0;
    m.InputPosition = 0;
    m.SyncPosition = MOVIE_SYNC_AREA;
    m.FramesSinceSync = 0;
    m.SyncMode = buffer[MOVIE_TRAILER_SYNC_MODE];
    if (buffer[MOVIE_TRAILER_PAD_MODE] == MOVIE_TRAILER_PAD_WORD_MODE)
    {
      m.PadWordMode = 1;
      g_Controls.Option = SnesMultiPlayer5;
    }
    m.DataLength = GetLittleEndian(buffer + MOVIE_TRAILER_DATA_LENGTH, 3);
    m.EndFrame = GetLittleEndian(buffer + MOVIE_TRAILER_END_FRAME, 4);
    m.EventPosition = MOVIE_EVENT_AREA;
    LoadNextMovieEvent();
    m.FrameCount = 0;
    m.StepCount = 1;
    return;
  }
  if (m.RepeatCount == 0)
  {
    // Damaged or foreign data never take the player out of the input area.
    if (m.InputPosition >= MOVIE_INPUT_AREA_END)
    {
      FinishPlayback();
      return;
    }
    const uint8_t* record = buffer + m.InputPosition;
    std::memcpy(m.CurrentInput, record, MOVIE_INPUT_BYTES);
    std::memcpy(m.PreviousInput, record, MOVIE_INPUT_BYTES);
    m.RepeatCount = static_cast<int32_t>(GetLittleEndian(record + MOVIE_INPUT_BYTES, 4));
    m.InputPosition += MOVIE_RECORD_BYTES;
  }
  else
  {
    std::memcpy(m.CurrentInput, m.PreviousInput, MOVIE_INPUT_BYTES);
    m.RepeatCount = static_cast<int32_t>(static_cast<uint32_t>(m.RepeatCount) - 1);
  }
  ApplyMovieInput();
  m.StepCount++;
  const bool ended =
      m.SyncMode ? m.FrameCount > m.EndFrame : m.InputPosition > m.DataLength + MOVIE_RECORD_BYTES;
  if (ended)
    FinishPlayback();
}

// One recorded command, issued again as GameCodeCommand dispatches it from
// the state it found when it was recorded.
void ReplayMovieEvent()
{
  const uint8_t* record = g_Movie.EventRecord;
  const int type = record[0];
  if (type != GAME_CODE_CMD_APPLY_OR_RELEASE && type != GAME_CODE_CMD_SELECT)
    return;
  g_GameCode = {record[1], record[2], record[3], record[4], record[5]};
  GameCodeCommand(type);
  // As after the previous-code key.
  if (type == GAME_CODE_CMD_SELECT)
    g_GameCode.Backwards = 0;
}

void RenderNextFrame()
{
  g_PpuInt.renderThisFrame = true;
  g_PpuInt.skippedFrames = 0;
}

// A movie's state file of the current slot, saved beside the slot's own
// until its movie is written, or loaded by the host.  The start state says
// so when it succeeds; any failure shows "Error!".
bool RunMovieState(MovieFileKind kind, bool save)
{
  const bool ok = save ? SaveNewMovieState(kind) : LoadMovieStateFile(MovieStatePath(kind).c_str());
  if (!ok)
  {
    ShowMovieStatus("Error!");
    return false;
  }
  if (kind == MOVIE_START_STATE && g_Movie.Recording)
    ShowMovieStatus("Movie Rec Start");
  else if (kind == MOVIE_START_STATE && g_Movie.Playing)
    ShowMovieStatus("Movie Play Start");
  return true;
}

// Movie states always bring their save RAM along.
bool LoadMovieStateWithSaveRam(MovieFileKind kind)
{
  g_Movie.SavedRestoreFlag = g_Settings.NormalSnapInEffect;
  g_Settings.NormalSnapInEffect = 1;
  const bool ok = RunMovieState(kind, false);
  g_Settings.NormalSnapInEffect = g_Movie.SavedRestoreFlag;
  return ok;
}

void StopWithStatus()
{
  ShowMovieStatus(g_Movie.Recording ? "Movie Rec Stop" : "Movie Play Stop");
  StopMovie();
}

void StartRecording()
{
  MovieState& m = g_Movie;
  RenderNextFrame();
  m.PadWordMode = 0;
  m.Recording = 1;
  m.Playing = 0;
  m.StepCount = 0;
  // The recording starts from exactly the state a playback loads.
  if (!RunMovieState(MOVIE_START_STATE, true) || !LoadMovieStateWithSaveRam(MOVIE_START_STATE))
  {
    DropNewMovieState(MOVIE_START_STATE);
    m.Recording = 0;
    return;
  }
  StepMovieFrame();
}

void StartPlayback()
{
  MovieState& m = g_Movie;
  m.PadWordMode = 0;
  // The movie is read first: one that cannot be used leaves the game as it was.
  if (!ReadMovieFile(MovieFilePath(MOVIE_DATA)))
  {
    ShowMovieStatus("Error!");
    return;
  }
  m.Playing = 1;
  m.Recording = 0;
  // From the first record, whatever a movie ended by an error left behind.
  m.StepCount = 0;
  RenderNextFrame();
  if (!LoadMovieStateWithSaveRam(MOVIE_START_STATE))
  {
    m.Playing = 0;
    return;
  }
  StepMovieFrame();
  // The commands a recording took before its first frame.
  HandleMovieCodeEvent(0);
}

void SaveResumePoint()
{
  MovieState& m = g_Movie;
  RenderNextFrame();
  // A failure of the state or of the movie keeps the earlier resume point
  // whole and leaves the movie running on.
  if (!RunMovieState(MOVIE_RESUME_STATE, true))
    return;
  StoreMovieResumeState();
  const bool stored = WriteMovieWithNewState(MOVIE_RESUME_DATA, MOVIE_RESUME_STATE);
  ClearMovieResumeState();
  if (!stored)
  {
    ShowMovieStatus("Error!");
    return;
  }
  if (!LoadMovieStateWithSaveRam(MOVIE_RESUME_STATE))
  {
    // The movie cannot go on from its resume point: a recording keeps what
    // it has.
    StopMovie();
    return;
  }
  ShowMovieStatus(m.Recording ? "Movie Rec Resume Save" : "Movie Play Resume Save");
}

void LoadResumePoint()
{
  MovieState& m = g_Movie;
  RenderNextFrame();
  // The resume movie is read and checked before the state: one that cannot
  // be used leaves the game as it was, and only a missing one lets the
  // resume state load alone.
  const std::string path = MovieFilePath(MOVIE_RESUME_DATA);
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[MOVIE_BUFFER_SIZE]);
  if (!data)
    return;
  const MovieFileRead read = ReadCheckedMovieFile(path.c_str(), data.get());
  if (read == MOVIE_FILE_DAMAGED)
    return;
  if (read == MOVIE_FILE_READ && !MovieResumeStateFits(data.get()))
  {
    ShowMovieFileMessage("Movie file \"%s\" holds a damaged resume point", path.c_str());
    return;
  }
  // A movie never continues from a state that is not its resume point.
  if (!LoadMovieStateWithSaveRam(MOVIE_RESUME_STATE))
  {
    m.Recording = m.Playing = 0;
    return;
  }
  if (read != MOVIE_FILE_READ)
    return;
  std::memcpy(m.Buffer, data.get(), MOVIE_BUFFER_SIZE);
  RestoreMovieResumeState();
  ClearMovieResumeState();
  if (m.Recording)
    ShowMovieStatus("Movie Rec Resume Load");
  else if (m.Playing)
    ShowMovieStatus("Movie Play Resume Load");
}

void ChangeMovieSlot()
{
  MovieState& m = g_Movie;
  m.Slot = m.Slot >= MOVIE_SLOT_COUNT - 1 ? 0 : static_cast<uint8_t>(m.Slot + 1);
  char text[32];
  std::snprintf(text, sizeof(text), "Change Movie Slot #%d ", m.Slot);
  ShowMovieStatus(text);
}

} // namespace

void LoadNextMovieEvent()
{
  MovieState& m = g_Movie;
  const uint8_t* event = m.Buffer + m.EventPosition;
  m.NextEventFrame = GetLittleEndian(event, 4);
  std::memcpy(m.EventRecord, event + 4, sizeof(m.EventRecord));
}

void CaptureMovieInput()
{
  MovieState& m = g_Movie;
  std::memset(m.CurrentInput, 0, MOVIE_INPUT_BYTES);
  if (m.PadWordMode)
  {
    for (int pad = 0; pad < PAD_COUNT; pad++)
      PutLittleEndian(m.CurrentInput + 2 * pad, g_Controls.PadWords[pad] & 0xFFFF, 2);
  }
  else
    std::memcpy(m.CurrentInput, IoRegisterImage() + REG_JOY1L, 8);
}

void ApplyMovieInput()
{
  MovieState& m = g_Movie;
  if (m.PadWordMode)
  {
    for (int pad = 0; pad < PAD_COUNT; pad++)
      g_Controls.PadWords[pad] = GetLittleEndian(m.CurrentInput + 2 * pad, 2) | PAD_CONNECTED;
  }
  else
    std::memcpy(IoRegisterImage() + REG_JOY1L, m.CurrentInput, 8);
}

void StepMovieFrame()
{
  if (!g_Movie.Buffer)
    return;
  if (g_Movie.Recording)
    StepRecording();
  else if (g_Movie.Playing)
    StepPlayback();
}

bool StopMovie()
{
  MovieState& m = g_Movie;
  if (!MovieActive())
    return true;
  bool written = true;
  if (m.Recording && m.Buffer)
  {
    uint8_t* record = m.Buffer + m.InputPosition;
    // The open record keeps the input its steps took; only a movie stopped
    // before its first input step takes the input of now.
    if (m.StepCount <= 1)
    {
      CaptureMovieInput();
      std::memcpy(m.PreviousInput, m.CurrentInput, MOVIE_INPUT_BYTES);
      std::memcpy(record, m.CurrentInput, MOVIE_INPUT_BYTES);
    }
    // The last record holds the steps it covered, not one less.
    PutLittleEndian(record + MOVIE_INPUT_BYTES, static_cast<uint32_t>(m.RepeatCount), 4);
    if (m.PadWordMode)
      m.Buffer[MOVIE_TRAILER_PAD_MODE] = MOVIE_TRAILER_PAD_WORD_MODE;
    PutLittleEndian(m.Buffer + MOVIE_TRAILER_END_FRAME, m.FrameCount, 4);
    PutLittleEndian(m.Buffer + MOVIE_TRAILER_STEP_COUNT, m.StepCount, 4);
    PutLittleEndian(m.Buffer + MOVIE_TRAILER_DATA_LENGTH, m.InputPosition, 3);
    // The start state goes with its movie, or not at all.
    written = WriteMovieWithNewState(MOVIE_DATA, MOVIE_START_STATE);
  }
  m.Recording = 0;
  m.Playing = 0;
  ClearMovieCounters();
  return written;
}

void SyncMovieFrame()
{
  MovieState& m = g_Movie;
  if (!m.Buffer)
    return;
  const bool sync_due = m.FramesSinceSync == MOVIE_SYNC_INTERVAL && m.SyncPosition < MOVIE_SYNC_AREA_END;
  if (m.Recording && m.SyncMode)
  {
    if (sync_due)
    {
      PutLittleEndian(m.Buffer + m.SyncPosition, m.StepCount, 4);
      m.SyncPosition += 4;
      m.FramesSinceSync = 0;
    }
    m.FramesSinceSync++;
  }
  else if (m.Playing && m.SyncMode)
  {
    if (sync_due)
    {
      // The word only corrects the step count; a zero word is no step
      // count a recording writes.
      const uint32_t recorded = GetLittleEndian(m.Buffer + m.SyncPosition, 4);
      if (recorded != 0)
        m.StepCount = recorded;
      m.SyncPosition += 4;
      m.FramesSinceSync = 0;
    }
    m.FramesSinceSync++;
    if (m.FrameCount > m.EndFrame)
      FinishPlayback();
  }
}

void HandleMovieCodeEvent(int type)
{
  MovieState& m = g_Movie;
  if (!MovieActive() || !m.SyncMode || !m.Buffer)
    return;
  if (m.Recording)
  {
    if (type != GAME_CODE_CMD_APPLY_OR_RELEASE && type != GAME_CODE_CMD_SELECT)
      return;
    m.EventRecord[0] = static_cast<uint8_t>(type);
    const GameCodeState& code = g_GameCode;
    const uint8_t bytes[5] = {code.SelectedCode, code.Locked, code.LockEnded, code.ToggleBit, code.Backwards};
    std::memcpy(m.EventRecord + 1, bytes, 5);
    if (m.EventPosition <= MOVIE_EVENT_AREA_LAST)
    {
      uint8_t* event = m.Buffer + m.EventPosition;
      PutLittleEndian(event, m.FrameCount, 4);
      std::memcpy(event + 4, m.EventRecord, sizeof(m.EventRecord));
      m.EventPosition += MOVIE_RECORD_BYTES;
    }
    return;
  }
  // Playing: the frame end replays every event of this frame, in the order
  // recorded, up to the first empty record; the per-frame commands act as
  // usual.
  if (type != 0)
    return;
  while (m.Playing && m.EventPosition <= MOVIE_EVENT_AREA_LAST && m.EventRecord[0] != 0 &&
         m.NextEventFrame == m.FrameCount)
  {
    ReplayMovieEvent();
    m.EventPosition += MOVIE_RECORD_BYTES;
    if (m.EventPosition <= MOVIE_EVENT_AREA_LAST)
      LoadNextMovieEvent();
  }
}

void SplitMovieTime(uint32_t seconds)
{
  // The hours wrap in their byte; minutes and seconds come from the time
  // left in the hour, so they stay right past 256 hours.
  g_Movie.Hours = static_cast<uint8_t>(seconds / 3600);
  const uint32_t in_hour = seconds % 3600;
  g_Movie.Minutes = static_cast<uint8_t>(in_hour / 60);
  g_Movie.Seconds = static_cast<uint8_t>(in_hour % 60);
}

void BuildMovieFileSuffixes()
{
  for (int kind = 0; kind < MOVIE_FILE_KINDS; kind++)
  {
    for (uint32_t slot = 0; slot < MOVIE_SLOT_COUNT; slot++)
    {
      char* suffix = g_Movie.Suffixes[kind][slot];
      suffix[0] = '.';
      suffix[1] = kind < MOVIE_RESUME_STATE ? 'm' : 'r';
      suffix[2] = static_cast<char>('0' + slot);
      suffix[3] = (kind & 1) ? 't' : 's';
      suffix[4] = 0;
    }
  }
}

const char* MovieFileSuffix(MovieFileKind kind)
{
  if (!g_Movie.Suffixes[0][0][0])
    BuildMovieFileSuffixes();
  if (kind < 0 || kind >= MOVIE_FILE_KINDS)
    return "";
  return g_Movie.Suffixes[kind][g_Movie.Slot % MOVIE_SLOT_COUNT];
}

void PressMovieKey(MovieKey key)
{
  const bool active = MovieActive();
  if (!g_Movie.Buffer)
    return;
  if ((key == MOVIE_KEY_RECORD || key == MOVIE_KEY_PLAY) && active)
  {
    StopWithStatus();
    return;
  }
  if (key == MOVIE_KEY_RESUME_LOAD && !active)
  {
    ChangeMovieSlot();
    return;
  }
  // The others take or load a state: nothing while no game can.
  if (!MovieStatesAllowed())
    return;
  switch (key)
  {
    case MOVIE_KEY_RECORD: StartRecording(); break;
    case MOVIE_KEY_PLAY: StartPlayback(); break;
    case MOVIE_KEY_RESUME_SAVE:
      if (active)
        SaveResumePoint();
      else
        LoadResumePoint();
      break;
    case MOVIE_KEY_RESUME_LOAD:
      StopMovie();
      LoadResumePoint();
      break;
    default: break;
  }
}
