#pragma once

#include "tools/headless_host.h"

// The runner's --filter: the last presented frame through a display filter
// as the window shows it.  The frame is placed in a buffer shaped like the
// front end's frame buffer (1024-byte rows, three spare rows above, the
// rows below and the pixels right of the picture zero) and scaled into
// 512 x 2h; a frame the filter does not take (taller than 240 rows, or 512
// wide for filters other than hq2x and lq2x) is stretched as the window's
// blit stretches it, rows and columns repeated to 512 x 448 or 512 x 478.

// Whether `name` is one of hq2x, lq2x, 2xsai, super2xsai, supereagle,
// scale2xsai, tv, double and scanlines.
bool IsDisplayFilterName(const char* name);
// The filtered picture of the last 16-bit frame; false for an 8-bit frame.
bool FilterLastFrame(const char* name, CapturedFrame* out);
