#pragma once

#include <cstdint>

// The 16-bit screen pixel layouts.  Colours carry three 5-bit components; in
// the 565 layouts the 6-bit field holds the component in its upper five bits
// and its lowest bit (bit 5) is 0 in every colour the renderer makes, though
// colour math and filtering may set it.

enum PixelFormat : uint32_t
{
  PIXEL_FORMAT_RGB565 = 0,
  PIXEL_FORMAT_RGB555 = 1,
  PIXEL_FORMAT_BGR565 = 2,
  PIXEL_FORMAT_BGR555 = 3,
  PIXEL_FORMAT_GBR565 = 4,
  PIXEL_FORMAT_GBR555 = 5,
  PIXEL_FORMAT_COUNT = 6,
};

// Per-layout constants through which colour math, the Mode 7 filter and the
// TV-mode display filter work on whole pixels.
struct PixelFormatMasks
{
  uint32_t redMultiplier;
  uint32_t greenMultiplier;
  uint32_t blueMultiplier;
  uint32_t redTopBit;
  uint32_t greenTopBit;
  uint32_t blueTopBit;
  uint32_t redMax;
  uint32_t greenMax;
  uint32_t blueMax;
  uint32_t greenHalf;
  uint32_t lowBitMask;           // lowest bit of each field
  uint32_t lowBitMaskComplement; // its 32-bit complement
  uint32_t carryMask;            // the bit just above each field
  uint32_t highFieldMask;
  uint32_t middleFieldMask;
  uint32_t lowFieldMask;
  uint32_t twoFieldMask;   // high and low fields together
  uint32_t lowTwoBitsMask; // two lowest bits of each field
  uint32_t quarterMask;    // what stays in each field after a shift right by 2
};

extern PixelFormatMasks g_PixelMasks;

// Pack converters: (red, green, blue) to a pixel in the low 16 bits.
using PackPixelConverter = uint32_t (*)(uint32_t red, uint32_t green, uint32_t blue);

// 5-bit components (the 6-bit field's component shifted one place further).
extern PackPixelConverter packPixel;
// Components at the field's own width (0-63 for the 6-bit field).
extern PackPixelConverter packPixelFull;

// Selects the layout (0-5): installs its converters and masks and returns 1;
// any other value returns 0 and changes nothing.
int SelectPixelFormat(uint32_t format);
// Works the layout out again from the installed masks; 0 when none matches.
uint32_t DetectPixelFormat();
