#pragma once

#include "common/render/pass.h"

// The colour-math pass: the partner kinds of the band, the sub screen, the
// main screen through the colour-math rasterisers, then the back-drop
// combined with each pixel's partner where no main layer drew.
void DrawColourMathPass(const PassRows& rows);
