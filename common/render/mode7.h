#pragma once

#include <cstdint>

// The Mode 7 plane (1024x1024 pixels from a 128x128 map of 8x8 characters)
// drawn through the per-line matrix for the lines of the pass.  `screen` is
// pixel (0, 0) of the screen being drawn; `layer` (0 BG1, 1 BG2 with EXTBG)
// picks the clip spans.
using Mode7Drawer = void (*)(uint8_t* screen, int layer);

void RenderMode7Layer8(uint8_t* screen, int layer);
void RenderMode7Layer16(uint8_t* screen, int layer);
void RenderMode7Layer16Add(uint8_t* screen, int layer);
void RenderMode7Layer16AddHalf(uint8_t* screen, int layer);
void RenderMode7Layer16Sub(uint8_t* screen, int layer);
void RenderMode7Layer16SubHalf(uint8_t* screen, int layer);
void RenderMode7LayerSmoothed16(uint8_t* screen, int layer);
void RenderMode7LayerSmoothed16Add(uint8_t* screen, int layer);
void RenderMode7LayerSmoothed16AddHalf(uint8_t* screen, int layer);
void RenderMode7LayerSmoothed16Sub(uint8_t* screen, int layer);
void RenderMode7LayerSmoothed16SubHalf(uint8_t* screen, int layer);

// Per-channel average of four 16-bit pixels, rounded down.
uint32_t AverageFourPixels16(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

// How the drawers fetch and plot: a pixel at a time, or eight at a time in
// SSE2 lanes.  The fastest one the build has is chosen at start-up; both
// draw the same pixels.
enum Mode7Kernel
{
  MODE7_KERNEL_PORTABLE,
  MODE7_KERNEL_LANES
};

// Makes the drawers use `kernel`; false (and nothing changed) when this
// build lacks it.
bool SelectMode7Kernel(Mode7Kernel kernel);
Mode7Kernel CurrentMode7Kernel();
Mode7Kernel FastestMode7Kernel();
