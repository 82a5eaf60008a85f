#pragma once

#include <cstdint>

#include "extras/gamecodes.h"

// What the end-of-frame code and the status line use of the per-title extras:
// CD audio for the titles with a companion disc, and the built-in game codes
// (extras/gamecodes.h).

struct CdAudioState
{
  uint8_t CurrentTrack; // 0 when none
  uint8_t DiscChangeRequest;
};
extern CdAudioState g_CdAudio;

// Per-frame CD-audio step (only while the CD-audio title flag is set).
void CddaAutoPlayFrame();
