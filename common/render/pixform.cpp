/*
 * Holds one table row per 16-bit screen layout, pairing two pack functions with the mask constants
 * that belong to the same bit positions. Selecting a layout copies its row into three globals,
 * packPixel, packPixelFull and g_PixelMasks, which have to change together or packed pixels and
 * mask arithmetic would disagree. Detection goes the other way and looks only at the installed
 * masks, never at the function pointers.
 */
#include "common/render/pixform.h"

namespace
{

// Components are not masked, so each must be at most 31. Green lands in bits 6-10 and leaves bit 5
// clear: (31, 31, 31) gives 0xFFDF.
uint32_t PackRgb565(uint32_t r, uint32_t g, uint32_t b)
{
  return (r << 11) | (g << 6) | b;
}
// Green uses all six bits here: (31, 63, 31) gives 0xFFFF, while a green of 64 would spill into
// red's lowest bit.
uint32_t PackRgb565Full(uint32_t r, uint32_t g, uint32_t b)
{
  return (r << 11) | (g << 5) | b;
}
uint32_t PackRgb555(uint32_t r, uint32_t g, uint32_t b)
{
  return (r << 10) | (g << 5) | b;
}
uint32_t PackBgr565(uint32_t r, uint32_t g, uint32_t b)
{
  return (b << 11) | (g << 6) | r;
}
uint32_t PackBgr565Full(uint32_t r, uint32_t g, uint32_t b)
{
  return (b << 11) | (g << 5) | r;
}
uint32_t PackBgr555(uint32_t r, uint32_t g, uint32_t b)
{
  return (b << 10) | (g << 5) | r;
}
uint32_t PackGbr565(uint32_t r, uint32_t g, uint32_t b)
{
  return (g << 11) | (b << 6) | r;
}
// Blue has the six-bit field in this layout, so blue may reach 63 while green stops at 31.
uint32_t PackGbr565Full(uint32_t r, uint32_t g, uint32_t b)
{
  return (g << 11) | (b << 5) | r;
}
uint32_t PackGbr555(uint32_t r, uint32_t g, uint32_t b)
{
  return (g << 10) | (b << 5) | r;
}

// Rows are indexed by PixelFormat value, so their order must follow the enum.
struct FormatColumn
{
  PackPixelConverter pack;
  PackPixelConverter pack_full;
  PixelFormatMasks masks; // lowBitMaskComplement is filled in on selection
};

// clang-format off
constexpr FormatColumn FORMATS[PIXEL_FORMAT_COUNT] = {
  // red mul, green mul, blue mul, red top, green top, blue top, maxima, greenHalf,
  // lowBit, (complement), carry, high, middle, low, twoField, lowTwoBits, quarter
  {PackRgb565, PackRgb565Full,
   {0x800, 0x20, 1, 0x8000, 0x400, 0x10, 31, 63, 31, 0x20,
    0x821, 0, 0x10820, 0xF800, 0x7E0, 0x1F, 0xF81F, 0x1863, 0x39E7}},
  {PackRgb555, PackRgb555,
   {0x400, 0x20, 1, 0x4000, 0x200, 0x10, 31, 31, 31, 0x10,
    0x421, 0, 0x8420, 0x7C00, 0x3E0, 0x1F, 0x7C1F, 0xC63, 0x1CE7}},
  {PackBgr565, PackBgr565Full,
   {1, 0x40, 0x800, 0x10, 0x400, 0x8000, 31, 63, 31, 0x20,
    0x821, 0, 0x10820, 0xF800, 0x7E0, 0x1F, 0xF81F, 0x1863, 0x39E7}},
  {PackBgr555, PackBgr555,
   {1, 0x20, 0x400, 0x10, 0x200, 0x4000, 31, 31, 31, 0x10,
    0x421, 0, 0x8420, 0x7C00, 0x3E0, 0x1F, 0x7C1F, 0xC63, 0x1CE7}},
  {PackGbr565, PackGbr565Full,
   {1, 0x800, 0x40, 0x10, 0x8000, 0x400, 31, 31, 63, 0x10,
    0x821, 0, 0x10820, 0xF800, 0x7E0, 0x1F, 0xF81F, 0x1863, 0x39E7}},
  {PackGbr555, PackGbr555,
   {1, 0x400, 0x20, 0x10, 0x4000, 0x200, 31, 31, 31, 0x10,
    0x421, 0, 0x8420, 0x7C00, 0x3E0, 0x1F, 0x7C1F, 0xC63, 0x1CE7}},
};
// clang-format on

PixelFormatMasks InitialMasks()
{
  // Before the first selection: the RGB565 values without the filter masks.
  PixelFormatMasks masks = FORMATS[PIXEL_FORMAT_RGB565].masks;
  // The table holds 0 in this member, so it must be derived after the copy: 0x821 gives
  // 0xFFFFF7DE.
  masks.lowBitMaskComplement = ~masks.lowBitMask;
  masks.twoFieldMask = 0;
  masks.lowTwoBitsMask = 0;
  masks.quarterMask = 0;
  return masks;
}

// Leaves out the complement, which is 0 in the table, and the filter masks, which InitialMasks
// clears; comparing them would stop the start-up masks from matching RGB565.
bool MasksMatch(const PixelFormatMasks& a, const PixelFormatMasks& b)
{
  return a.redMax == b.redMax && a.greenMax == b.greenMax && a.blueMax == b.blueMax &&
         a.redMultiplier == b.redMultiplier && a.greenMultiplier == b.greenMultiplier &&
         a.blueMultiplier == b.blueMultiplier && a.redTopBit == b.redTopBit &&
         a.greenTopBit == b.greenTopBit && a.blueTopBit == b.blueTopBit &&
         a.highFieldMask == b.highFieldMask && a.middleFieldMask == b.middleFieldMask &&
         a.lowFieldMask == b.lowFieldMask;
}

} // namespace

PixelFormatMasks g_PixelMasks = InitialMasks();
PackPixelConverter packPixel = PackRgb565;
PackPixelConverter packPixelFull = PackRgb565Full;

int SelectPixelFormat(uint32_t format)
{
  // Checked before any global is written, so a refused value leaves the previous layout whole.
  if (format >= PIXEL_FORMAT_COUNT)
    return 0;
  packPixel = FORMATS[format].pack;
  packPixelFull = FORMATS[format].pack_full;
  g_PixelMasks = FORMATS[format].masks;
  // The copy above has just overwritten the complement with the table's 0.
  g_PixelMasks.lowBitMaskComplement = ~g_PixelMasks.lowBitMask;
  return 1;
}

// A result of 0 stands for RGB565 as well as for no match.
uint32_t DetectPixelFormat()
{
  if (MasksMatch(g_PixelMasks, FORMATS[PIXEL_FORMAT_RGB565].masks))
    return PIXEL_FORMAT_RGB565;
  // Every row has a redMax of 31, so with another value the search could not succeed.
  if (g_PixelMasks.redMax == 31)
  {
    for (uint32_t format = PIXEL_FORMAT_RGB555; format < PIXEL_FORMAT_COUNT; format++)
    {
      if (MasksMatch(g_PixelMasks, FORMATS[format].masks))
        return format;
    }
  }
  return 0;
}
