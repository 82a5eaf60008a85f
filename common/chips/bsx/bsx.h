#pragma once

#include <cstdint>

// The Satellaview: the satellite-broadcast add-on.  Its titles carry 0 at
// header byte $xFD4; the set-up marks them in BsxTitleActive, patches them
// and the machine steps the broadcast clock once per frame.

struct BsxBroadcastState
{
  uint8_t BsxTitleActive;       // a Satellaview title runs
  uint8_t BroadcastCounterCopy; // refreshed every frame from the title's memory
};
extern BsxBroadcastState g_BsxBroadcast;

// The BIOS (1 MB) and the memory pack (512 KB) from the save folder.
bool BsxLoadBios();
bool BsxLoadPsram();
void BsxSetupAtLoad();
// The ROM patches the title fixes apply, in this order.
void BsxPatchRom();
void BsxPatchRomMore();
// The per-frame step: broadcast clock and counters.
void BsxFrame();
