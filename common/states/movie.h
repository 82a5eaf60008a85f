#pragma once

#include <cstdint>

// Input movies: the controller input the game reads, recorded from a saved
// state on and played back into the same state, so that the game repeats
// itself.  Everything lives in one buffer of MOVIE_BUFFER_SIZE bytes (the
// MovieBuffer), and a movie file is that buffer as one gzip stream.
//
// MovieBuffer (offsets; numbers little-endian unless said otherwise):
//   0x000000-0x76FFFF  input records (MovieInputRecord), 16 bytes each
//   0x770000-0x777FFF  zero; a recording that fills the input area ends with
//                      its last record at 0x770010 at most
//   0x778000-0x77FFFF  game-code events (MovieCodeEvent), 16 bytes each, 2,048 at most
//   0x780000-0x7FEFFF  sync words: the step count every MOVIE_SYNC_INTERVAL frames
//   0x7FF000-0x7FFF9B  zero
//   0x7FFF9C-0x7FFFE0  resume block (MovieResumeBlock); zero in every movie file
//   0x7FFFE1-0x7FFFF0  zero
//   0x7FFFF1-0x7FFFFF  trailer (MovieTrailer)
//
// MovieInputRecord:
//   0   12  input: pad-word mode, the low 16 bits of the five pad words, pad 0
//           first, then two zeros; register mode, $4218-$421F, then four zeros
//   12  4   repeat count: in a record an input change closed, the further steps
//           that reuse its input; in the last record, the steps it covered
// MovieCodeEvent:
//   0   4   the frame count when the command was issued
//   4   1   command type: 18 apply or release, 19 select
//   5   5   GameCodeState before the command: code, lock, lock ended, toggle, backwards
//   10  6   zero
// MovieTrailer:
//   0x7FFFF1  1  sync mode: 1 = sync words, events and the end frame are in use
//   0x7FFFF2  1  0xFF = pad-word mode, 0 = register mode
//   0x7FFFF4  4  end frame: the frame count when the recording stopped
//   0x7FFFF8  4  the step count when the recording stopped (not read back)
//   0x7FFFFD  3  data length: offset of the last input record, 24-bit
// MovieResumeBlock: common/states/movie_resume.h.
//
// One step records or replays one reading of the game's input: in pad-word
// mode (the multi-player adapter plugged in when the recording started) the
// five pad words once per frame, in register mode the auto-read registers
// $4218-$421F at each read the game makes of one of them.

constexpr uint32_t MOVIE_BUFFER_SIZE = 0x800000;
constexpr uint32_t MOVIE_SYNC_INTERVAL = 300; // frames between sync words
constexpr uint32_t MOVIE_SLOT_COUNT = 10;
constexpr uint32_t MOVIE_INPUT_BYTES = 12;
constexpr uint32_t MOVIE_RECORD_BYTES = 16;
// The trailer, each field at its first byte.
constexpr uint32_t MOVIE_TRAILER_SYNC_MODE = 0x7FFFF1;
constexpr uint32_t MOVIE_TRAILER_PAD_MODE = 0x7FFFF2;
constexpr uint32_t MOVIE_TRAILER_END_FRAME = 0x7FFFF4;
constexpr uint32_t MOVIE_TRAILER_STEP_COUNT = 0x7FFFF8;
constexpr uint32_t MOVIE_TRAILER_DATA_LENGTH = 0x7FFFFD; // 3 bytes
constexpr uint8_t MOVIE_TRAILER_PAD_WORD_MODE = 0xFF;
// A recording ends as soon as its input position passes this offset.
constexpr uint32_t MOVIE_INPUT_AREA_FULL = 0x770000;
// The player never reads an input record at or past this offset.
constexpr uint32_t MOVIE_INPUT_AREA_END = 0x778000;
constexpr uint32_t MOVIE_EVENT_AREA = 0x778000;
constexpr uint32_t MOVIE_EVENT_AREA_LAST = 0x77FFF0; // the last event record
constexpr uint32_t MOVIE_SYNC_AREA = 0x780000;
constexpr uint32_t MOVIE_SYNC_AREA_END = 0x7FF000;
// The "Movie Play Finished" and replayed "Rock Code Off" texts stay this many frames.
constexpr uint32_t MOVIE_MESSAGE_FRAMES = 100;

// The four files of a movie slot, in the order of the suffix tables.
enum MovieFileKind : int
{
  MOVIE_START_STATE,  // ".m0s": a freeze file of the machine when the recording started
  MOVIE_DATA,         // ".m0t": the movie, resume block zero
  MOVIE_RESUME_STATE, // ".r0s": a freeze file of the machine at the resume point
  MOVIE_RESUME_DATA,  // ".r0t": the buffer at the resume point, resume block filled
  MOVIE_FILE_KINDS,
};

// The recorder and player.  A movie is active while Recording or Playing is
// set, never both.
struct MovieState
{
  uint8_t* Buffer;        // the MovieBuffer, allocated with the machine; zero until first used
  uint32_t InputPosition; // the open record (recording) or the next one to read (playback)
  uint32_t SyncPosition;  // the next sync word
  uint32_t EventPosition; // the next game-code event record
  uint32_t DataLength;    // playback: offset of the last input record, from the trailer
  uint8_t SyncMode;       // sync words, game-code events and the end frame are in use
  uint8_t Playing;
  uint8_t Recording;
  uint32_t FrameCount;      // frames since the movie began, counted at each drawn frame's end
  uint32_t FramesSinceSync; // frames since the last sync word
  uint32_t EndFrame;        // playback: the frame count at which the recording stopped
  uint32_t NextEventFrame;  // playback: frame of the next event to replay
  uint32_t StepCount;       // steps since the start; 0: the next step is the starting step
  uint8_t CurrentInput[MOVIE_INPUT_BYTES];
  uint8_t PreviousInput[MOVIE_INPUT_BYTES]; // of the open record, or of the record repeated
  uint8_t EventRecord[6];                   // command type and the five GameCodeState bytes
  int32_t RepeatCount;      // recording: steps of the open record; playback: repeats still due
  uint8_t SavedRestoreFlag; // the restore-save-RAM flag while a movie command loads a state
  uint8_t PadWordMode;      // 1 pad-word mode, 0 register mode
  uint8_t Slot;             // 0-9
  char Suffixes[MOVIE_FILE_KINDS][MOVIE_SLOT_COUNT][5]; // ".m0s" ... per kind and slot
  uint8_t Hours;                                        // the status line's time (SplitMovieTime)
  uint8_t Minutes;
  uint8_t Seconds;
  // The renderer's present phase now and at the previous frame: while a
  // movie runs in turbo mode only one frame of each phase is presented.
  uint8_t PresentPhase;
  uint8_t PreviousPresentPhase;
};

extern MovieState g_Movie;

inline bool MovieActive()
{
  return g_Movie.Recording || g_Movie.Playing;
}

// Records or replays one input step; nothing while no movie is active.
// Called by ReadControllers after the pad words are read (pad-word mode), by
// the auto-read register reads (register mode), and once by each start.
void StepMovieFrame();
// The game's input of this step into CurrentInput, and back where the game reads it.
void CaptureMovieInput();
void ApplyMovieInput();
// Ends a recording (last record, trailer, the movie file of the slot, with
// the start state it plays from) or a playback and clears the counters;
// nothing while no movie is active.  False when a recording's movie could
// not be stored with its start state (the old movie and state stay).
bool StopMovie();
// The frame-end work of an active movie at V-blank, where the frame is
// counted: the sync words and the end of playback.
void SyncMovieFrame();
// Every game-code command passes through here first (type 17-22): a
// recording keeps the select and apply commands as events, stamped with the
// frame count.  With type 0 at the end of every emulated frame and after a
// playback's starting step: playback replays the events of that frame count,
// between the frames as the keys issued them.
void HandleMovieCodeEvent(int type);
// The status line's hours (modulo 256), minutes and seconds of a time.
void SplitMovieTime(uint32_t seconds);
// The four suffix tables: ".m0s"-".m9s", ".m0t"-".m9t", ".r0s"-".r9s", ".r0t"-".r9t".
void BuildMovieFileSuffixes();
// The suffix of the current slot's file of that kind.
const char* MovieFileSuffix(MovieFileKind kind);

// The event record at the event position becomes the next to replay (at a
// playback's start, and where a resume point puts the event position).
void LoadNextMovieEvent();

// The movie files and the resume block: common/states/movie_file.h and
// common/states/movie_resume.h.

// The four movie keys of the front end.
enum MovieKey : int
{
  MOVIE_KEY_RECORD,      // record from the slot's start state, or stop
  MOVIE_KEY_PLAY,        // play the slot's movie, or stop
  MOVIE_KEY_RESUME_SAVE, // save a resume point; without a movie, load it
  MOVIE_KEY_RESUME_LOAD, // stop and load the resume point; without a movie, the next slot
};
void PressMovieKey(MovieKey key);
