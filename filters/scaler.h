#pragma once

#include <cstddef>
#include <cstdint>

// What every 2x display filter shares: the calling shape, the colour masks
// of the two pixel layouts they understand, and the packed-pixel blends of
// the 2xSaI family.
//
// Layouts: 565 (fields at bits 11-15, 5-10, 0-4) and 555 (10-14, 5-9, 0-4,
// bit 15 outside every field).  No rule tells the top field from the bottom
// one, so red-first and blue-first displays share the masks and give the
// same 16-bit output for the same 16-bit input.
//
// Every scaler takes the source (rows one source pitch apart, in bytes),
// the previous-frame buffer (shaped like the source; only TV mode uses it),
// the destination and its pitch (a multiple of 4 bytes), and the picture's
// width and height in pixels.  Source pixel (x, y) owns output columns 2x
// and 2x+1 of output rows 2y and 2y+1.  The scalers check nothing: the
// caller keeps readable memory wherever a scaler reads around the picture
// (the front end's frame buffer has three spare rows above the picture, rows
// below it up to row 477 and 256 spare pixels right of each 256-pixel row).
using ScalerFunction = void (*)(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                                int32_t dest_pitch, int width, int height);

// The 2xSaI family's masks; every 32-bit mask covers both 16-bit halves.
struct ScalerColourMasks
{
  uint32_t halfBlendMask;      // every field without its lowest bit
  uint32_t lowBitMask;         // the lowest bit of every field
  uint32_t quarterBlendMask;   // every field without its two lowest bits
  uint32_t quarterLowBitsMask; // the two lowest bits of every field
  uint32_t redBlueMask;        // the top and bottom fields of one pixel
  uint32_t greenMask;          // the middle field of one pixel
};
extern ScalerColourMasks g_ScalerColourMasks;

// hq2x and lq2x: masks of one pixel and the colour depth (16 chooses the 565
// colour comparison, any other value the 555 one).  Zero until set up.
struct HqColourMasks
{
  uint32_t redBlueMask;
  uint32_t greenMask;
  int32_t depth;
};
extern HqColourMasks g_HqColourMasks;

// Layout 565 or 555 (the decimal numbers): sets every mask of both records
// and returns 1; any other number returns 0 and changes nothing.
int SetScalerPixelFormat(int layout);
// Stores the depth; 15 sets the 555 masks, 16 the 565 ones, any other value
// keeps the masks.  Returns the depth.
int SetHqPixelFormat(int depth);

// Row y of a picture of 16-bit pixels whose rows lie `pitch` bytes apart;
// y may lie outside the picture, where the scalers read its surroundings.
inline const uint16_t* ScalerSourceRow(const uint8_t* source, int32_t pitch, int y)
{
  return reinterpret_cast<const uint16_t*>(source + static_cast<ptrdiff_t>(y) * pitch);
}

// Per field the mean of two pixels, rounded down (a when a equals b).
inline uint32_t AveragePixelPair(uint32_t a, uint32_t b)
{
  const uint32_t half = g_ScalerColourMasks.halfBlendMask;
  return ((a & half) >> 1) + ((b & half) >> 1) + (a & b & g_ScalerColourMasks.lowBitMask);
}

// Per field the mean of four pixels, rounded down; no field carries into
// the next.  Quad(x, x, x, y) is a three-to-one mix.
inline uint32_t AveragePixelQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
  const uint32_t quarter = g_ScalerColourMasks.quarterBlendMask;
  const uint32_t low = g_ScalerColourMasks.quarterLowBitsMask;
  const uint32_t high =
      ((a & quarter) >> 2) + ((b & quarter) >> 2) + ((c & quarter) >> 2) + ((d & quarter) >> 2);
  const uint32_t rest = (((a & low) + (b & low) + (c & low) + (d & low)) >> 2) & low;
  return high + rest;
}

// The front end's plain 2x paths in the scaler shape: every pixel twice side
// by side and every row twice (the second black for the scanline kind).
void ScaleDouble2x(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                   int32_t dest_pitch, int width, int height);
void ScaleScanlines2x(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                      int32_t dest_pitch, int width, int height);
