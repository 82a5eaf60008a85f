#pragma once

#include <cstdint>

// What the end-of-frame code and the status line use of the per-title extras:
// CD audio for the titles with a companion disc, and the built-in game codes.

struct CdAudioState
{
  uint8_t CurrentTrack; // 0 when none
  uint8_t DiscChangeRequest;
};
extern CdAudioState g_CdAudio;

// Per-frame CD-audio step (only while the CD-audio title flag is set).
void CddaAutoPlayFrame();
// Per-frame step of the built-in game codes.
void GameCodeFrame();
