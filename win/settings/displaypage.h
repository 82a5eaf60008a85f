#pragma once

#include <cstdint>

#include "platform/dialog.h"

// The Settings page (index 0): sound format, the filter of doubled
// rendering, the DirectDraw options and the priorities.  Its apply step also
// carries out the display choices of the SNES Emulation page (16-bit
// rendering, transparency, hi-res, GFXengine2), since it is the one that
// sets the display up again.

struct DisplaySoundCopy
{
  int8_t SoundMode;
  uint32_t BlockCount;
  uint32_t MixInterval; // ms
  int32_t Filter16;     // DisplayFilterKind of doubled 16-bit pictures
  int32_t Filter8;      // ... of doubled 8-bit pictures
  uint8_t ForceClipper;
  uint8_t DirectScreen;
  uint8_t NoHardwareScale;
  uint8_t DoubleBuffering;
  uint8_t OffScreenVram;
  uint8_t BackBufferVram;
  uint32_t PriorityClass; // the platform's class value
  int32_t ThreadPriority;
};
extern DisplaySoundCopy g_DisplaySoundCopy;

void CopyDisplaySoundToPage();
void DefaultDisplaySoundPage();
void ApplyDisplaySoundPage();
void FillDisplaySoundPage(plat::HWND page);
plat::INT_PTR DisplaySoundPageProc(plat::HWND page, plat::UINT message, plat::WPARAM wParam,
                                   plat::LPARAM lParam);

// The combo entry of a block count (1-32 blocks by their logarithm, any
// other count the last entry, 640 ms) and of a priority class and thread
// priority (anything unknown shows as normal).
int BufferEntryOfBlocks(uint32_t blocks);
int EntryOfPriorityClass(uint32_t priority_class);
int EntryOfThreadPriority(int32_t thread_priority);
