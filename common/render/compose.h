#pragma once

#include <cstdint>

#include "common/render/pass.h"

// Screen composition: the layers of the main or the sub screen drawn for
// the lines of the pass at the depths of the BG mode, each through the
// drawer its screen, mode and colour math call for.

// Single pass (no colour math): main-screen layers, and with colour math
// selected also the sub-screen ones, all drawn into the main screen.
void DrawSinglePass(const PassRows& rows);
// Draws every enabled layer of one screen for the lines of the pass.
void ComposeScreenLayers(uint8_t* screen, bool sub_screen, bool plain, uint8_t depth_base);
