#pragma once

#include <cstdint>

// The TV mode filter: every source pixel becomes itself followed by the
// mean of itself and its right neighbour, and every output row is followed
// by a copy dimmed to seven eighths (faint dark scanlines).  The width is
// 256; the row is read as 128 words of two pixels plus the pair just right
// of the picture (pixels 256 and 257).  Only pairs that changed since the
// previous frame, or whose right-hand pair changed, are drawn: `previous`
// (shaped like the source) keeps the pairs last drawn, and the destination
// must still hold this filter's output of the previous frame wherever a
// pair is skipped.  Both start all zero after a restart, and an all-zero
// pair draws black.  The low-bit mask of the renderer's pixel layout chooses
// the arithmetic.
void FilterTvMode2x(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                    int32_t dest_pitch, int width, int height);
