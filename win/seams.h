#pragma once

#include <cstdint>

#include "extras/cdaudio.h"
#include "platform/types.h"
#include "win/settings/menustate.h"

// What the front end calls of units that arrive as their own pieces of
// work: the per-title extras.  Each is a placeholder here (seams.cpp) until
// its unit replaces it.

bool CpuHasMmx();
// The input-method switch: 1 when the system offers none.
int EnableImeForWindow(plat::HWND window, int enable);
