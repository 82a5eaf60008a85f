#pragma once

#include <cstdint>

// Background layers BG1-BG4 of BG modes 0-6: each drawer walks the layer's
// tile map for the lines of the pass and hands tile pieces to the
// rasterisers.  Tiles with the priority bit use `high_depth`, the others
// `low_depth`, as both depth test and depth write.
void RenderBackgroundLayer(uint8_t bg_mode, uint8_t layer, uint8_t low_depth, uint8_t high_depth);
void RenderBackgroundMosaic(uint8_t bg_mode, uint8_t layer, uint8_t low_depth, uint8_t high_depth);
void RenderBackgroundOffsetPerTile(uint8_t bg_mode, uint8_t layer, uint8_t low_depth, uint8_t high_depth);
void RenderBackgroundHires(uint8_t bg_mode, uint8_t layer, uint8_t low_depth, uint8_t high_depth);
void RenderBackgroundHiresBlended(uint8_t bg_mode, uint8_t layer, uint8_t low_depth, uint8_t high_depth);
