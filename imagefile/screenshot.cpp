/*
 * Captures the rendered picture as a bitmap in memory and saves it in the format the file name
 * asks for. SaveScreenshot checks the picture size and the extension, opens a temporary file and
 * passes it to one writer, which calls BuildScreenshotBitmap and closes the file on success and
 * failure alike. The builder copies the screen, then may reduce the colours and stretch the
 * picture; each of these steps returns either a new bitmap, having freed the old one, or the old
 * one unchanged. The buffer and file helpers at the end serve the format writers.
 */
#include "imagefile/screenshot.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/byteorder.h"
#include "common/fileio.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "common/settings.h"
#include "imagefile/bmp.h"
#include "imagefile/gif.h"
#include "imagefile/pcx.h"
#include "imagefile/png.h"

// Static storage, so the options are all 0 until they are set.
ScreenshotOptions g_ScreenshotOptions;

namespace
{

// A new bitmap with its headers filled and everything else zero.
uint8_t* AllocateBitmap(uint32_t width, uint32_t height, uint32_t bits)
{
  const bool indexed = bits == 8;
  // Rows get no padding, which holds only while width x bytes per pixel is a multiple of 4. Widths
  // 256 and 512 satisfy this in both depths.
  const size_t image = static_cast<size_t>(width) * height * (indexed ? 1 : 3);
  const size_t offset = BITMAP_HEADER_SIZE + (indexed ? BITMAP_PALETTE_SIZE : 0);
  uint8_t* bitmap = static_cast<uint8_t*>(std::calloc(1, offset + image));
  if (!bitmap)
    return nullptr;
  bitmap[0] = 'B';
  bitmap[1] = 'M';
  // For 256 x 224 in 8 bits this is 1078 + 57344 = 58422.
  Store32Le(bitmap + 2, static_cast<uint32_t>(offset + image));
  Store32Le(bitmap + 10, static_cast<uint32_t>(offset));
  Store32Le(bitmap + 14, 40);
  Store32Le(bitmap + 18, width);
  Store32Le(bitmap + 22, height);
  Store16Le(bitmap + 26, 1);
  Store16Le(bitmap + 28, static_cast<uint16_t>(bits));
  Store32Le(bitmap + 34, static_cast<uint32_t>(image));
  if (indexed)
  {
    Store32Le(bitmap + 46, 256);
    Store32Le(bitmap + 50, 256);
  }
  return bitmap;
}

// SaveScreenshot applies this before a file is opened; BuildScreenshotBitmap itself does not check
// the size.
bool PictureSizeAllowed(uint32_t width, uint32_t height)
{
  return (width == 256 || width == 512) && (height == 224 || height == 239 || height == 448 || height == 478);
}

// A copy of `bitmap` with each pixel (or each row) written twice, the old one
// freed; the same bitmap when it is not valid or memory runs out.
uint8_t* StretchBitmap(uint8_t* bitmap, bool across)
{
  // Returning the old bitmap on failure lets the caller assign the result without a test: the
  // picture is then just not stretched.
  if (!IsValidScreenshotBitmap(bitmap))
    return bitmap;
  const uint32_t width = BitmapWidth(bitmap), height = BitmapHeight(bitmap), bits = BitmapBits(bitmap);
  uint8_t* wide = AllocateBitmap(across ? 2 * width : width, across ? height : 2 * height, bits);
  if (!wide)
    return bitmap;
  // The pixels stay indices, so the new bitmap needs the same colour table.
  if (bits == 8)
    std::memcpy(wide + BITMAP_HEADER_SIZE, bitmap + BITMAP_HEADER_SIZE, BITMAP_PALETTE_SIZE);
  const size_t bytes = bits / 8;
  const size_t row = static_cast<size_t>(width) * bytes;
  const uint8_t* from = BitmapPixels(bitmap);
  uint8_t* to = BitmapPixels(wide);
  for (uint32_t y = 0; y < height; y++, from += row)
  {
    if (across)
    {
      for (uint32_t x = 0; x < width; x++)
      {
        std::memcpy(to, from + x * bytes, bytes);
        std::memcpy(to + bytes, from + x * bytes, bytes);
        to += 2 * bytes;
      }
    }
    else
    {
      // The order of the rows is kept, so the doubled picture is still stored from the bottom up.
      std::memcpy(to, from, row);
      std::memcpy(to + row, from, row);
      to += 2 * row;
    }
  }
  std::free(bitmap);
  return wide;
}

// Which byte of a 24-bit pixel (0 blue, 1 green, 2 red) takes each field of
// a 16-bit pixel, and the right shifts that bring the middle and top fields
// to bits 3-7.
struct ScreenshotPixelLayout
{
  int topByte, middleByte, bottomByte;
  int middleShift, topShift;
};

// The bottom field is 5 bits in each format and needs no shift entry. A 6-bit middle field shifts
// by 3 and loses its lowest bit to the 0xF8 mask; with 5 bits it shifts by 2. The default case is
// the layout with red on top, a 6-bit green and blue at the bottom.
ScreenshotPixelLayout GetScreenshotPixelLayout()
{
  // Bytes: 0 blue, 1 green, 2 red.
  switch (DetectPixelFormat())
  {
    case PIXEL_FORMAT_RGB555: return {2, 1, 0, 2, 7};
    case PIXEL_FORMAT_BGR565: return {0, 1, 2, 3, 8};
    case PIXEL_FORMAT_BGR555: return {0, 1, 2, 2, 7};
    case PIXEL_FORMAT_GBR565: return {1, 0, 2, 3, 8};
    case PIXEL_FORMAT_GBR555: return {1, 0, 2, 2, 7};
    default: return {2, 1, 0, 3, 8};
  }
}

// A 24-bit bitmap of at most 256 colours as an 8-bit one (the old one
// freed); the same bitmap when it has more colours or memory runs out.
uint8_t* ReduceBitmapTo256Colors(uint8_t* bitmap)
{
  if (!IsValidScreenshotBitmap(bitmap) || BitmapBits(bitmap) != 24)
    return bitmap;
  const uint32_t width = BitmapWidth(bitmap), height = BitmapHeight(bitmap);
  uint8_t* reduced = AllocateBitmap(width, height, 8);
  if (!reduced)
    return bitmap;
  uint8_t* palette = reduced + BITMAP_HEADER_SIZE;
  const uint8_t* from = BitmapPixels(bitmap);
  uint8_t* to = BitmapPixels(reduced);
  const size_t count = static_cast<size_t>(width) * height;
  // Colours as 0x00RRGGBB in the order they first occur; the index of the
  // last match is remembered, since neighbouring pixels mostly repeat it.
  uint32_t colours[256];
  int found = 0, last = -1;
  for (size_t i = 0; i < count; i++, from += 3)
  {
    // The bytes blue, green, red load as 0x00RRGGBB, and storing that value little-endian gives
    // the palette entry's order of blue, green, red, 0.
    const uint32_t colour = Load24Le(from);
    // `last` is -1 only for the first pixel, when no colour has been stored yet.
    int index = (last >= 0 && colours[last] == colour) ? last : -1;
    for (int k = 0; index < 0 && k < found; k++)
      if (colours[k] == colour)
        index = k;
    if (index < 0)
    {
      // A 257th colour ends the attempt: the half-filled copy is dropped and the 24-bit picture
      // stays as it was.
      if (found == 256)
      {
        std::free(reduced);
        return bitmap;
      }
      index = found++;
      colours[index] = colour;
      // Entries beyond the last colour found stay zero from the allocation, while the header still
      // counts 256.
      Store32Le(palette + 4 * index, colour);
    }
    to[i] = static_cast<uint8_t>(index);
    last = index;
  }
  std::free(bitmap);
  return reduced;
}

} // namespace

// Reads the header bytes up to offset 53, so the block must be at least that long. The width,
// height and size fields are not checked. The compression field must be 0, so an RLE8 bitmap is
// rejected.
bool IsValidScreenshotBitmap(const uint8_t* bitmap)
{
  if (!bitmap || bitmap[0] != 'B' || bitmap[1] != 'M' || Load32Le(bitmap + 6) != 0 ||
      Load32Le(bitmap + 14) != 40 || bitmap[26] != 1 || bitmap[27] != 0 || Load32Le(bitmap + 30) != 0 ||
      Load32Le(bitmap + 38) != 0 || Load32Le(bitmap + 42) != 0 || bitmap[29] != 0)
    return false;
  const uint32_t offset = Load32Le(bitmap + 10), bits = bitmap[28];
  const uint32_t used = Load32Le(bitmap + 46), important = Load32Le(bitmap + 50);
  if (offset == 54 && bits == 24)
    return used == 0 && important == 0;
  if (offset == 1078 && bits == 8)
    return used == 256 && important == 256;
  return false;
}

uint8_t* BuildScreenshotBitmap(uint8_t force_reduction)
{
  const uint32_t width = g_PpuInt.renderedWidth, height = g_PpuInt.renderedHeight;
  const bool sixteen = g_Settings.RenderSixteenBit != 0;
  uint8_t* bitmap = AllocateBitmap(width, height, sixteen ? 24 : 8);
  if (!bitmap)
    return nullptr;
  uint8_t* out = BitmapPixels(bitmap);
  const uint8_t* screen = g_Gfx.mainScreen;
  const size_t pitch = g_Gfx.rowPitch;
  if (sixteen)
  {
    const ScreenshotPixelLayout layout = GetScreenshotPixelLayout();
    // The test comes before the decrement, so the body sees height - 1 down to 0 and the unsigned
    // counter never wraps inside it. Going from the last screen line up gives the bottom-up order
    // of the bitmap.
    for (uint32_t line = height; line-- > 0;)
    {
      const uint8_t* row = screen + line * pitch;
      for (uint32_t x = 0; x < width; x++, out += 3)
      {
        const uint32_t p = Load16Le(row + 2 * x);
        // Each field lands in bits 3-7 with the low three bits zero. With red on top and 6-bit
        // green, the pixel 0x8410 gives 128 in all three bytes, and a full field gives 248.
        out[layout.bottomByte] = static_cast<uint8_t>(p << 3);
        out[layout.middleByte] = static_cast<uint8_t>((p >> layout.middleShift) & 0xF8);
        out[layout.topByte] = static_cast<uint8_t>((p >> layout.topShift) & 0xF8);
      }
    }
  }
  else
  {
    // Scales the 5-bit fields by brightness: 31 at peakBrightness 15 gives 31 x 2100 >> 8 = 254.
    const uint32_t scale = 140u * g_PpuInt.peakBrightness;
    uint8_t* entry = bitmap + BITMAP_HEADER_SIZE;
    for (int i = 0; i < 256; i++, entry += 4)
    {
      const uint32_t c = g_Ppu.Palette[i];
      entry[0] = static_cast<uint8_t>((((c >> 10) & 31) * scale) >> 8);
      entry[1] = static_cast<uint8_t>((((c >> 5) & 31) * scale) >> 8);
      entry[2] = static_cast<uint8_t>(((c & 31) * scale) >> 8);
      entry[3] = 0;
    }
    // The screen's row pitch may differ from the width, so the lines are copied one by one into
    // the gapless bitmap.
    for (uint32_t line = height; line-- > 0; out += width)
      std::memcpy(out, screen + line * pitch, width);
  }
  // An 8-bit picture already has a table, so this concerns 24-bit ones only. Either setting leads
  // to the same attempt. Reducing before stretching means the colour search covers fewer pixels.
  if (sixteen && (force_reduction || g_ScreenshotOptions.ReduceTheColorTo256 ||
                  g_ScreenshotOptions.ReduceTheColorTo256IfWithin))
    bitmap = ReduceBitmapTo256Colors(bitmap);
  if (g_ScreenshotOptions.ImagefileHiresStretch)
  {
    // The lines of a 512-wide picture are doubled (224 to 448, 239 to 478), or the pixels of a
    // 256-wide one with 448 or 478 lines. Other shapes stay as they are.
    if (width == 512 && height <= 447)
      bitmap = StretchBitmap(bitmap, false);
    else if (width == 256 && height > 447)
      bitmap = StretchBitmap(bitmap, true);
  }
  return bitmap;
}

bool AppendImageBytes(ImageBuffer* buffer, const void* bytes, size_t size)
{
  if (buffer->used + size > buffer->capacity)
  {
    // Adding at least `size` means one growth is enough: with 4000 of 4096 bytes used, 200 more
    // raise the capacity to 8192.
    const size_t capacity = buffer->capacity + (size > 4096 ? size : 4096);
    uint8_t* grown = static_cast<uint8_t*>(std::malloc(capacity));
    if (!grown)
    {
      // The bytes gathered so far are lost here, so a caller must give up rather than go on
      // appending.
      FreeImageBuffer(buffer);
      return false;
    }
    if (buffer->used)
      std::memcpy(grown, buffer->data, buffer->used);
    std::free(buffer->data);
    buffer->data = grown;
    buffer->capacity = capacity;
  }
  std::memcpy(buffer->data + buffer->used, bytes, size);
  buffer->used += size;
  return true;
}

// Does no harm on an empty buffer, and resetting the fields makes a second call harmless too.
void FreeImageBuffer(ImageBuffer* buffer)
{
  std::free(buffer->data);
  *buffer = {};
}

bool WriteAndClose(std::FILE* file, const void* data, size_t size)
{
  const bool written = std::fwrite(data, 1, size, file) == size;
  // The close comes first in the condition, so the file is closed even after a short write.
  return (std::fclose(file) == 0) && written;
}

uint8_t SaveScreenshot(const char* path)
{
  if (!path || !PictureSizeAllowed(g_PpuInt.renderedWidth, g_PpuInt.renderedHeight))
    return 0;
  // The extension of the file name (a "." in a folder name is not one).
  const char* name = path;
  // Both kinds of slash count, so "shots.v2/picture" leaves the name "picture", which has no
  // extension and is refused.
  for (const char* c = path; *c; c++)
    if (*c == '/' || *c == '\\')
      name = c + 1;
  const char* dot = std::strrchr(name, '.');
  if (!dot || std::strlen(dot) >= 256)
    return 0;
  std::string extension = dot;
  // Only A to Z are lowered, so ".PNG" matches whatever the locale.
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  const std::string temp = std::string(path) + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file)
    return 0;
  uint8_t written;
  if (extension == ".pcx")
    written = WriteScreenshotPcx(file);
  else if (extension == ".gif")
    written = WriteScreenshotGif(file);
  else if (extension == ".png")
    written = WriteScreenshotPng(file);
  else
    written = WriteScreenshotBmp(file);
  // The writer has closed the file by now. The rename comes last, so a failure in an earlier step
  // leaves whatever stood at the path untouched, and the temporary file is removed below.
  if (written && SyncFileToDisk(temp.c_str()) && std::rename(temp.c_str(), path) == 0)
    return 1;
  std::remove(temp.c_str());
  return 0;
}
