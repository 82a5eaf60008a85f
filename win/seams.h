#pragma once

#include <cstdint>

#include "extras/cdaudio.h"
#include "platform/types.h"
#include "win/settings/menustate.h"

// What the front end calls of units that arrive as their own pieces of
// work: movies and the per-title extras.
// Each is a placeholder here (seams.cpp) until its unit replaces it.
//
// A unit that is not built yet has its flag below false.  The commands that
// need it then show "... not available yet" as their status text instead of
// acting; a unit that lands defines its flag true in its own source and
// deletes the placeholder line here.
extern const bool MOVIES_BUILT; // the movie recorder and player

// Movies.
void StopMovie();
void BuildMovieFileSuffixes();
bool ReadMovieFile(const char* path);
bool WriteMovieFile(const char* path);
// 0 stores the movie engine's counters into the movie buffer, 1 loads them
// back, 2 clears that block.
void TransferMovieResumeState(int mode);

bool CpuHasMmx();
// The input-method switch: 1 when the system offers none.
int EnableImeForWindow(plat::HWND window, int enable);
