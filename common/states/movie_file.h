#pragma once

#include <cstdint>
#include <string>

#include "common/states/movie.h"

// The files of a movie slot: the movie buffer as a gzip file, and the freeze
// files the movies of the slot play from.

// The whole buffer from a movie file: one gzip stream of it, or the buffer
// stored uncompressed.  A file that does not open, is not the whole buffer
// (a gzip stream cut short or damaged anywhere, its checksum included) or
// has a trailer the player cannot run is refused with a message and leaves
// the buffer as it was.
bool ReadMovieFile(const char* path);
// The whole buffer into a gzip file, replacing the old one only by a whole
// new file; a failed write keeps the old file and says so.
bool WriteMovieFile(const char* path);

// How a movie file was read.
enum MovieFileRead
{
  MOVIE_FILE_READ,
  MOVIE_FILE_MISSING, // it does not open; the message says so
  MOVIE_FILE_DAMAGED, // not the whole buffer, or a trailer the player cannot run; the message says so
};
// The whole buffer of a movie file into `out` (MOVIE_BUFFER_SIZE bytes), its
// trailer checked, without touching the movie buffer.
MovieFileRead ReadCheckedMovieFile(const char* path, uint8_t* out);
// A message about a movie file: `format` holds one %s, the file's name.
void ShowMovieFileMessage(const char* format, const char* path);

// A movie and the state it plays from are one: a new state waits beside the
// old one (its name with ".new") and is renamed over it only with its movie,
// so that a failure of either keeps the earlier movie with the state it
// plays from.  `state` is MOVIE_START_STATE or MOVIE_RESUME_STATE.
//
// Saves the machine as the new state of that kind; a failed save leaves no
// new state.
bool SaveNewMovieState(MovieFileKind state);
// The state of that kind a movie command loads: the new one while it waits,
// else the slot's.
std::string MovieStatePath(MovieFileKind state);
// Writes the buffer as the slot's movie of kind `movie` and renames the new
// state over the slot's; a movie that could not be written drops the new
// state.  True when the movie was written and no new state was left out.
bool WriteMovieWithNewState(MovieFileKind movie, MovieFileKind state);
// Drops the new state of that kind (a command that failed before its movie).
void DropNewMovieState(MovieFileKind state);
