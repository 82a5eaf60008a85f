#pragma once

#include <cstdint>

// The Mode 7 plane decoded for the eight-lane kernel, a byte a texel, row by
// row, and the marks of the VRAM bytes written since it was last brought up
// to date.  A texel costs one read instead of two dependent ones (map entry,
// then character pixel); the one-pixel kernel reads VRAM itself.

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

// Where texel (x, y), 0 <= x, y < 1024, lies in the decoded plane.
inline uint32_t Mode7PlaneOffset(uint32_t x, uint32_t y)
{
  return (y << 10) | x;
}

// Brings the decoded plane up to date with `vram` from g_Mode7Stale (the
// cells whose entry was written or whose character's pixels were), clears
// the marks and returns the plane.
const uint8_t* RefreshMode7Plane(const uint8_t* vram);
