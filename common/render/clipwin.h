#pragma once

#include <cstdint>

// The two clip windows turned into spans per screen and layer slot.  Slots:
// 0-3 BG1-BG4, 4 sprites, 5 the colour window.  Edges are pixels of a
// 256-pixel line; a span is drawn from left up to (not including) right, and
// a span with left >= right is empty.  A count of 0 means the slot is not
// clipped at all; a slot with an enabled window always has at least one span
// (the empty span [1, 0) when nothing is visible).  In the main set slot 5 is
// where the screen is not forced to black; in the sub set, where colour math
// applies.

constexpr int CLIP_SLOT_COUNT = 6;
constexpr int CLIP_MAX_SPANS = 6;
constexpr int CLIP_SLOT_SPRITES = 4;
constexpr int CLIP_SLOT_COLOUR = 5;

struct ClipWindowSet
{
  uint32_t spanCount[CLIP_SLOT_COUNT];
  uint32_t spanLeft[CLIP_MAX_SPANS][CLIP_SLOT_COUNT];
  uint32_t spanRight[CLIP_MAX_SPANS][CLIP_SLOT_COUNT];
};

// Recomputes the main and the sub clip sets from the window registers.
void BuildLayerClipRanges();
// The sub screen's clip set for a picture of its own (the even columns of
// pseudo-hi-res): the layers' own windows, not limited to where colour math
// applies; slot 5 stays unclipped.
void BuildSubScreenPictureClipRanges(ClipWindowSet* set);

// Sort comparators: -1, 0 or 1 for less, equal, greater.  The first orders
// span edges, the second spans by their left edge.
int CompareClipEdges(uint32_t a, uint32_t b);
int CompareClipEdgesSecond(uint32_t a, uint32_t b);
