#pragma once

#include <cstdint>

#include "extras/cdaudio.h"

// What the end-of-frame code and the status line use of the per-title extras:
// CD audio for the titles with a companion disc, and the built-in game codes.

// The selected built-in game code and its lock; the movie recorder stores
// the five bytes in this order.
struct GameCodeState
{
  uint8_t SelectedCode; // 0 = none, 1-N in the title's list
  uint8_t Locked;       // a locking code is re-applied every frame
  uint8_t LockEnded;    // the lock's clean-up is still due
  uint8_t ToggleBit;    // phase of the alternating codes
  uint8_t Backwards;    // 1 only while a select command steps backwards
};
extern GameCodeState g_GameCode;

// Per-frame step of the built-in game codes.
void GameCodeFrame();
