#pragma once

#include <cstdint>

#include "common/render/pass.h"

// Pseudo-hi-res with colour math: per depth of the colour-math pass's main
// screen, whether the background layer drawn at that depth takes colour math
// ($2131).  Filled by ComposeScreenLayers only while `recording` is set (from
// the colour-math drawing of a pseudo-hi-res pass until its even columns are
// drawn), so that other passes pay nothing for it.
struct LayerMathRecord
{
  bool recording;
  uint8_t atDepth[256];
};
extern LayerMathRecord g_LayerMath;

// The even columns of a pseudo-hi-res pass drawn at its size: the sub
// screen, through colour math where the pass's colour-math drawing recorded
// what it needs.
void DrawSubScreenColumns(const PassRows& rows);
