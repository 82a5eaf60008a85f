#pragma once

#include <cstdint>

#include "extras/cdaudio.h"
#include "extras/gamecodes.h"

// What the end-of-frame code and the status line use of the per-title extras:
// CD audio for the titles with a companion disc, and the built-in game codes
// (extras/gamecodes.h).
