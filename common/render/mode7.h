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

// The VRAM bytes written since the drawers last brought their decoded copy
// of the plane up to date: one bit per map cell (the even bytes below
// 0x8000) and one per character (the odd bytes below 0x8000); `any` is set
// with every bit.  The drawers read it at the start of their next pass.
struct Mode7StaleMarks
{
  uint64_t cells[256];
  uint64_t characters[4];
  bool any;
};
extern Mode7StaleMarks g_Mode7Stale;

// VRAM byte `address` was written.
inline void MarkMode7VramByteStale(uint32_t address)
{
  // Bytes from 0x8000 up hold no part of the plane.
  if (address < 0x8000)
  {
    const bool character = (address & 1) != 0;
    const uint32_t item = character ? address >> 7 : address >> 1;
    (character ? g_Mode7Stale.characters : g_Mode7Stale.cells)[item >> 6] |= uint64_t{1} << (item & 63);
    g_Mode7Stale.any = true;
  }
}

// VRAM bytes `address` .. `address` + `count` - 1 (below 0x10000) were
// written.
void MarkMode7VramRangeStale(uint32_t address, uint32_t count);
// Every second VRAM byte from `first` to `last` (of the same parity) was
// written, as one port of a DMA leaves them.
void MarkMode7VramPortRunStale(uint32_t first, uint32_t last);
// VRAM may have changed anywhere (reset, a loaded state, a direct write).
void InvalidateMode7Plane();
