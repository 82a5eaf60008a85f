#pragma once

#include <cstdint>
#include <zlib.h>

// The front-end callbacks: the only way the core reaches the front end.  The
// windowed front end (win/), the headless host (tools/) and the test support
// each implement all of them.

// Frame pacing: called once per emulated frame after the end of the frame.
void PaceFrame();

// Generates the sound samples due up to the current line (per-line mixing).
void MixSamplesForScanline();

// Sound device hook called by InitSoundOutput; opens nothing.
bool AcceptSoundDeviceOpen(int mode, bool stereo, int block_size);

// Display.
bool SelectRenderTarget();
bool PresentFrame(int width, int height, bool sixteen_bit);
void UploadDisplayPalette();

// Files and messages.  The returned names live in static buffers that the
// next call overwrites.
const char* BuildPerRomFileName(const char* extension);
const char* BuildNextSpcDumpName();
void ShowCoreMessage(int kind, int number, const char* text);
void SaveSramFile();

// Freeze files: gzip streams through zlib, a path without extension taking
// ".000".  The core writes them through these two and reads them whole
// (ReadFreezeFileBytes, common/states/freeze.h).  A write goes into a temporary file beside the named one,
// which CloseFreezeFile renames over it only when `keep` is set and every byte reached the disk (otherwise
// the old file stays as it was); a write that cannot start says why on screen.  CloseFreezeFile returns true
// when the stream closed cleanly and, for a write, the file was replaced.
bool OpenFreezeFile(const char* path, bool reading, gzFile* file);
bool CloseFreezeFile(gzFile file, bool keep);

// Movies.  MovieFilePath names the current movie slot's file of a kind
// (MovieFileKind, common/states/movie.h), in a static buffer that the next
// call overwrites.  A movie's start and resume states are freeze files that
// the host saves and loads with the emulation held around them (false: not
// written, or not loaded); while MovieStatesAllowed is false (no game runs
// whose state can be taken) the movie keys do nothing.
const char* MovieFilePath(int kind);
bool MovieStatesAllowed();
bool SaveMovieStateFile(const char* path);
bool LoadMovieStateFile(const char* path);
// A short status text shown for `ms` milliseconds (the window's title bar).
void StartTimedEvent(const char* text, uint32_t ms);

// Input.
uint32_t ReadPadWord(int pad);
bool ReadHostMousePosition(int mouse, int32_t* x, int32_t* y, uint32_t* buttons);
bool ReadLightGunPosition(int32_t* x, int32_t* y, uint32_t* buttons);
uint32_t ReadJustifierButtons();
void MergeLightGunButtons(uint32_t* gun_word);

// The local wall-clock time (hours 0-23, minutes, seconds), for the status
// line and the speed meter; the core never reads the clock itself.
void GetLocalClock(int* hours, int* minutes, int* seconds);
// The host time in seconds since 1970-01-01 UTC, which the cartridges'
// clock chips follow.
int64_t GetHostTime();
