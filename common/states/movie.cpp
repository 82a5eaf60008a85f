#include "common/states/movie.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include <zlib.h>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/fileio.h"
#include "common/host.h"
#include "common/io/controls.h"
#include "common/io/cpu_regs.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "extras/gamecodes.h"

MovieState g_Movie;

namespace
{

// ShowCoreMessage numbers of the movie files.
constexpr int MESSAGE_KIND = 4;
constexpr int MSG_MOVIE_FILE = 20;

constexpr uint32_t MOVIE_STATUS_MS = 2000;

// The trailer.
constexpr uint32_t TRAILER_SYNC_MODE = 0x7FFFF1;
constexpr uint32_t TRAILER_PAD_MODE = 0x7FFFF2;
constexpr uint32_t TRAILER_END_FRAME = 0x7FFFF4;
constexpr uint32_t TRAILER_STEP_COUNT = 0x7FFFF8;
constexpr uint32_t TRAILER_DATA_LENGTH = 0x7FFFFD;
constexpr uint8_t TRAILER_PAD_WORD_MODE = 0xFF;
// The last input record a recording can leave: the one opened when the
// input position passed MOVIE_INPUT_AREA_FULL.
constexpr uint32_t LAST_RECORD_AT = MOVIE_INPUT_AREA_FULL + MOVIE_RECORD_BYTES;

// The resume block, each field at its first (lowest) byte.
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

constexpr int PAD_COUNT = 5;

const char* FileNamePart(const char* path)
{
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void ShowMovieFileMessage(const char* format, const char* path)
{
  // The renderer keeps the text's pointer while the message is shown.
  static char message[320];
  std::snprintf(message, sizeof(message), format, FileNamePart(path));
  ShowCoreMessage(MESSAGE_KIND, MSG_MOVIE_FILE, message);
}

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

// The event record at the event position becomes the next to replay.
void LoadNextMovieEvent()
{
  MovieState& m = g_Movie;
  const uint8_t* event = m.Buffer + m.EventPosition;
  m.NextEventFrame = GetLittleEndian(event, 4);
  std::memcpy(m.EventRecord, event + 4, sizeof(m.EventRecord));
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
    buffer[TRAILER_SYNC_MODE] = 1;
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
    m.SyncMode = buffer[TRAILER_SYNC_MODE];
    if (buffer[TRAILER_PAD_MODE] == TRAILER_PAD_WORD_MODE)
    {
      m.PadWordMode = 1;
      g_Controls.Option = SnesMultiPlayer5;
    }
    m.DataLength = GetLittleEndian(buffer + TRAILER_DATA_LENGTH, 3);
    m.EndFrame = GetLittleEndian(buffer + TRAILER_END_FRAME, 4);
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

// The start state of the recording that runs, beside the slot's own until
// the recording's movie is written; empty while none waits.  A movie that
// cannot be written thus keeps the old movie with the start state it plays
// from.
std::string g_pending_start_state;

// A movie's state file of the current slot, saved or loaded by the host.
// The start state says so when it succeeds; any failure shows "Error!".
bool RunMovieState(MovieFileKind kind, bool save)
{
  const std::string path = kind == MOVIE_START_STATE && !g_pending_start_state.empty()
                               ? g_pending_start_state
                               : std::string(MovieFilePath(kind));
  const bool ok = save ? SaveMovieStateFile(path.c_str()) : LoadMovieStateFile(path.c_str());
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
  // The recording starts from exactly the state a playback loads; a start
  // state that was not written is never replaced by an older one.
  g_pending_start_state = std::string(MovieFilePath(MOVIE_START_STATE)) + ".new";
  if (!RunMovieState(MOVIE_START_STATE, true) || !LoadMovieStateWithSaveRam(MOVIE_START_STATE))
  {
    std::remove(g_pending_start_state.c_str());
    g_pending_start_state.clear();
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
  // The state and the movie of a resume point are one: the new state waits
  // beside the old one until the movie is written, so a failure of either
  // keeps the earlier resume point whole and leaves the movie running on.
  const std::string state_path = MovieFilePath(MOVIE_RESUME_STATE);
  const std::string new_state_path = state_path + ".new";
  if (!SaveMovieStateFile(new_state_path.c_str()))
  {
    std::remove(new_state_path.c_str());
    ShowMovieStatus("Error!");
    return;
  }
  TransferMovieResumeState(0);
  const bool movie_written = WriteMovieFile(MovieFilePath(MOVIE_RESUME_DATA));
  TransferMovieResumeState(2);
  if (!movie_written || std::rename(new_state_path.c_str(), state_path.c_str()) != 0)
  {
    std::remove(new_state_path.c_str());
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

// How a movie file was read.
enum MovieFileRead
{
  MOVIE_FILE_READ,
  MOVIE_FILE_MISSING,
  MOVIE_FILE_DAMAGED,
};
MovieFileRead ReadCheckedMovieFile(const char* path, uint8_t* out);
bool ResumeBlockFits(const uint8_t* b);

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
  if (read == MOVIE_FILE_READ && !ResumeBlockFits(data.get()))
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
  TransferMovieResumeState(1);
  TransferMovieResumeState(2);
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

// Positions of a resume block that the recorder and player can use: inside
// their areas, on a record's, word's or event's boundary.
bool ResumePositionsFit(bool recording, uint32_t input, uint32_t sync, uint32_t event)
{
  const uint32_t input_end = recording ? MOVIE_INPUT_AREA_FULL : MOVIE_INPUT_AREA_END;
  return input % MOVIE_RECORD_BYTES == 0 && input <= input_end && sync % 4 == 0 && sync >= MOVIE_SYNC_AREA &&
         sync <= MOVIE_SYNC_AREA_END && event % MOVIE_RECORD_BYTES == 0 && event >= MOVIE_EVENT_AREA &&
         event <= MOVIE_EVENT_AREA_LAST + MOVIE_RECORD_BYTES;
}

void StoreResumeBlock()
{
  const MovieState& m = g_Movie;
  uint8_t* b = m.Buffer;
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

// A resume block the recorder and player can go on from: known flags, and
// the positions of a movie that runs inside their areas.
bool ResumeBlockFits(const uint8_t* b)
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

bool LoadResumeBlock()
{
  MovieState& m = g_Movie;
  const uint8_t* b = m.Buffer;
  if (!ResumeBlockFits(b))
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
  m.DataLength = GetLittleEndian(b + TRAILER_DATA_LENGTH, 3);
  m.EndFrame = GetLittleEndian(b + TRAILER_END_FRAME, 4);
  m.SyncMode = b[TRAILER_SYNC_MODE];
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

// A trailer the player can run: the modes it knows and a data length inside
// the input area.
bool TrailerFits(const uint8_t* buffer)
{
  const uint8_t pad_mode = buffer[TRAILER_PAD_MODE];
  const uint32_t data_length = GetLittleEndian(buffer + TRAILER_DATA_LENGTH, 3);
  return buffer[TRAILER_SYNC_MODE] <= 1 && (pad_mode == 0 || pad_mode == TRAILER_PAD_WORD_MODE) &&
         data_length % MOVIE_RECORD_BYTES == 0 && data_length <= LAST_RECORD_AT;
}

// The most a movie file may take on disk: a gzip stream of the buffer is
// never much longer than the buffer.
constexpr size_t MOVIE_FILE_LIMIT = 2 * MOVIE_BUFFER_SIZE;

// A gzip stream that holds exactly the buffer, whole: inflate reaches the
// stream's end only after its stored checksum and length matched, and
// nothing may follow it.
bool InflateMovieStream(const std::vector<uint8_t>& packed, uint8_t* out)
{
  z_stream stream{};
  // 15 window bits plus 16: a gzip header and trailer only.
  if (inflateInit2(&stream, 15 + 16) != Z_OK)
    return false;
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = out;
  stream.avail_out = MOVIE_BUFFER_SIZE;
  int result = Z_OK;
  while (result == Z_OK)
    result = inflate(&stream, Z_FINISH);
  const bool whole = result == Z_STREAM_END && stream.total_out == MOVIE_BUFFER_SIZE && stream.avail_in == 0;
  inflateEnd(&stream);
  return whole;
}

// The buffer from a movie file's bytes: a gzip stream of it, or the buffer
// stored as it is.
bool UnpackMovieFile(const std::vector<uint8_t>& bytes, uint8_t* out)
{
  if (bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B)
    return InflateMovieStream(bytes, out);
  if (bytes.size() != MOVIE_BUFFER_SIZE)
    return false;
  std::memcpy(out, bytes.data(), MOVIE_BUFFER_SIZE);
  return true;
}

// The whole buffer of a movie file into `out`, its trailer checked; a file
// that cannot be used says why.
MovieFileRead ReadCheckedMovieFile(const char* path, uint8_t* out)
{
  std::vector<uint8_t> bytes;
  const FileRead read = ReadWholeFile(path, MOVIE_FILE_LIMIT, &bytes);
  if (read == FileRead::MISSING || read == FileRead::SPECIAL || read == FileRead::FAILED)
  {
    ShowMovieFileMessage("Movie file \"%s\" cannot be opened", path);
    return MOVIE_FILE_MISSING;
  }
  if (read != FileRead::OK || !UnpackMovieFile(bytes, out) || !TrailerFits(out))
  {
    ShowMovieFileMessage("Movie file \"%s\" is damaged or incomplete", path);
    return MOVIE_FILE_DAMAGED;
  }
  return MOVIE_FILE_READ;
}

// The buffer as one gzip stream at zlib's default level.
bool CompressMovieBuffer(const uint8_t* buffer, std::vector<uint8_t>* out)
{
  z_stream stream{};
  // 15 window bits plus 16: a gzip header and trailer around the deflate data.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  stream.next_in = const_cast<Bytef*>(buffer);
  stream.avail_in = MOVIE_BUFFER_SIZE;
  constexpr size_t CHUNK = 64 * 1024;
  int result = Z_OK;
  while (result == Z_OK)
  {
    const size_t used = out->size();
    out->resize(used + CHUNK);
    stream.next_out = out->data() + used;
    stream.avail_out = CHUNK;
    result = deflate(&stream, Z_FINISH);
    out->resize(used + CHUNK - stream.avail_out);
  }
  deflateEnd(&stream);
  return result == Z_STREAM_END;
}

} // namespace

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
      m.Buffer[TRAILER_PAD_MODE] = TRAILER_PAD_WORD_MODE;
    PutLittleEndian(m.Buffer + TRAILER_END_FRAME, m.FrameCount, 4);
    PutLittleEndian(m.Buffer + TRAILER_STEP_COUNT, m.StepCount, 4);
    PutLittleEndian(m.Buffer + TRAILER_DATA_LENGTH, m.InputPosition, 3);
    written = WriteMovieFile(MovieFilePath(MOVIE_DATA));
    // The start state goes with its movie, or not at all.
    if (!g_pending_start_state.empty())
    {
      if (!written || std::rename(g_pending_start_state.c_str(), MovieFilePath(MOVIE_START_STATE)) != 0)
        std::remove(g_pending_start_state.c_str());
      g_pending_start_state.clear();
    }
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

bool ReadMovieFile(const char* path)
{
  if (!g_Movie.Buffer || !path)
    return false;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[MOVIE_BUFFER_SIZE]);
  if (!data || ReadCheckedMovieFile(path, data.get()) != MOVIE_FILE_READ)
    return false;
  std::memcpy(g_Movie.Buffer, data.get(), MOVIE_BUFFER_SIZE);
  return true;
}

bool WriteMovieFile(const char* path)
{
  if (!g_Movie.Buffer || !path)
    return false;
  std::vector<uint8_t> packed;
  if (CompressMovieBuffer(g_Movie.Buffer, &packed) && ReplaceFileWith(path, packed.data(), packed.size()))
    return true;
  ShowMovieFileMessage("Cannot write movie file \"%s\"; the old file is kept", path);
  return false;
}

bool TransferMovieResumeState(int kind)
{
  if (!g_Movie.Buffer)
    return false;
  switch (kind)
  {
    case 0: StoreResumeBlock(); return true;
    case 1: return LoadResumeBlock();
    case 2: std::memset(g_Movie.Buffer + RESUME_CLEAR_FIRST, 0, RESUME_CLEAR_BYTES); return true;
    default: return false;
  }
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
