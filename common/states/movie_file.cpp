#include "common/states/movie_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include <zlib.h>

#include "common/byteorder.h"
#include "common/fileio.h"
#include "common/host.h"

namespace
{

// ShowCoreMessage numbers of the movie files.
constexpr int MESSAGE_KIND = 4;
constexpr int MSG_MOVIE_FILE = 20;

// The last input record a recording can leave: the one opened when the
// input position passed MOVIE_INPUT_AREA_FULL.
constexpr uint32_t LAST_RECORD_AT = MOVIE_INPUT_AREA_FULL + MOVIE_RECORD_BYTES;

// The most a movie file may take on disk: a gzip stream of the buffer is
// never much longer than the buffer.
constexpr size_t MOVIE_FILE_LIMIT = 2 * MOVIE_BUFFER_SIZE;

// The new start and resume states that wait for their movies, by kind;
// empty while none waits.
std::string s_NewStates[MOVIE_FILE_KINDS];

const char* FileNamePart(const char* path)
{
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// A trailer the player can run: the modes it knows and a data length inside
// the input area.
bool TrailerFits(const uint8_t* buffer)
{
  const uint8_t pad_mode = buffer[MOVIE_TRAILER_PAD_MODE];
  const uint32_t data_length = GetLittleEndian(buffer + MOVIE_TRAILER_DATA_LENGTH, 3);
  return buffer[MOVIE_TRAILER_SYNC_MODE] <= 1 && (pad_mode == 0 || pad_mode == MOVIE_TRAILER_PAD_WORD_MODE) &&
         data_length % MOVIE_RECORD_BYTES == 0 && data_length <= LAST_RECORD_AT;
}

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

void ShowMovieFileMessage(const char* format, const char* path)
{
  // The renderer keeps the text's pointer while the message is shown.
  static char message[320];
  std::snprintf(message, sizeof(message), format, FileNamePart(path));
  ShowCoreMessage(MESSAGE_KIND, MSG_MOVIE_FILE, message);
}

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

bool SaveNewMovieState(MovieFileKind state)
{
  s_NewStates[state] = std::string(MovieFilePath(state)) + ".new";
  if (SaveMovieStateFile(s_NewStates[state].c_str()))
    return true;
  DropNewMovieState(state);
  return false;
}

std::string MovieStatePath(MovieFileKind state)
{
  return s_NewStates[state].empty() ? std::string(MovieFilePath(state)) : s_NewStates[state];
}

bool WriteMovieWithNewState(MovieFileKind movie, MovieFileKind state)
{
  const bool written = WriteMovieFile(MovieFilePath(movie));
  std::string& new_state = s_NewStates[state];
  if (new_state.empty())
    return written;
  const bool joined = written && std::rename(new_state.c_str(), MovieFilePath(state)) == 0;
  if (!joined)
    std::remove(new_state.c_str());
  new_state.clear();
  return joined;
}

void DropNewMovieState(MovieFileKind state)
{
  std::string& new_state = s_NewStates[state];
  if (new_state.empty())
    return;
  std::remove(new_state.c_str());
  new_state.clear();
}
