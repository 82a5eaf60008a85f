/*
 * Encodes a screenshot bitmap as a PCX file in memory and writes it. WriteScreenshotPcx builds the
 * bitmap, derives a 6-bit palette to go with it and hands both to EncodePcxImage, which appends
 * the header, the run-length encoded lines from the top down and, for 8-bit pictures, the palette.
 * The bitmap is freed once encoded, the encoded block once written.
 */
#include "imagefile/pcx.h"

#include <cstdlib>
#include <cstring>

#include "common/byteorder.h"
#include "common/io/ppu.h"
#include "imagefile/screenshot.h"

namespace
{

// Spreads 0-63 over 0-255: 63 gives 255, and 32 gives 8160 / 63 = 129.
uint8_t ScaleColour(uint8_t six_bit)
{
  return static_cast<uint8_t>(six_bit * 255 / 63);
}

// Runs of up to PCX_RUN_LIMIT equal bytes over one whole scan line; a run
// longer than one byte, or a lone byte that would read as a count (192 or
// above), becomes (0xC0 | length, value).
bool EncodeScanLine(ImageBuffer* out, const uint8_t* line, size_t length)
{
  // Holds a line where each byte needs two: the longest line is 512 x 3 = 1536 bytes.
  // EncodePcxImage's width limit keeps the length within this.
  uint8_t pending[2 * 1536];
  size_t count = 0;
  for (size_t i = 0; i < length;)
  {
    const uint8_t value = line[i];
    size_t run = 1;
    while (run < PCX_RUN_LIMIT && i + run < length && line[i + run] == value)
      run++;
    // A lone 0x20 stays one byte, a lone 0xC5 becomes 0xC1, 0xC5, and five of 0x20 become 0xC5,
    // 0x20.
    if (run > 1 || value >= 0xC0)
      pending[count++] = static_cast<uint8_t>(0xC0 | run);
    pending[count++] = value;
    i += run;
  }
  return AppendImageBytes(out, pending, count);
}

} // namespace

uint8_t* EncodePcxImage(const uint8_t* bitmap, const uint8_t (*palette)[4], size_t* length)
{
  if (!IsValidScreenshotBitmap(bitmap) || !palette || !length)
    return nullptr;
  const uint32_t width = BitmapWidth(bitmap), height = BitmapHeight(bitmap), bits = BitmapBits(bitmap);
  // The line buffers are sized for 512 pixels, and a width of 0 would wrap in width - 1.
  if (width == 0 || width > 512)
    return nullptr;
  uint8_t header[128] = {10, 5, 1, 8};
  Store16Le(header + 8, static_cast<uint16_t>(width - 1));
  Store16Le(header + 10, static_cast<uint16_t>(height - 1));
  Store16Le(header + 12, 320);
  Store16Le(header + 14, 200);
  for (int i = 0; i < 16; i++)
    for (int c = 0; c < 3; c++)
      header[16 + 3 * i + c] = ScaleColour(palette[i][c]);
  header[65] = bits == 24 ? 3 : 1;
  Store16Le(header + 66, static_cast<uint16_t>(width));
  Store16Le(header + 68, 1);
  Store16Le(header + 70, static_cast<uint16_t>(width));
  Store16Le(header + 72, static_cast<uint16_t>(height));
  ImageBuffer out;
  // A failed append has already freed the buffer, so the early returns here and below have nothing
  // to release.
  if (!AppendImageBytes(&out, header, sizeof(header)))
    return nullptr;
  const size_t pixel_bytes = bits / 8;
  const size_t row_bytes = static_cast<size_t>(width) * pixel_bytes;
  uint8_t line[3 * 512];
  for (uint32_t y = 0; y < height; y++)
  {
    const uint8_t* row = BitmapPixels(bitmap) + (height - 1 - y) * row_bytes;
    if (bits == 24)
    {
      // Red plane, green plane, blue plane; the bitmap holds blue, green, red.
      for (uint32_t x = 0; x < width; x++)
      {
        line[x] = row[3 * x + 2];
        line[width + x] = row[3 * x + 1];
        line[2 * width + x] = row[3 * x];
      }
    }
    else
      std::memcpy(line, row, width);
    if (!EncodeScanLine(&out, line, row_bytes))
      return nullptr;
  }
  if (bits == 8)
  {
    uint8_t tail[769];
    tail[0] = 12;
    for (int i = 0; i < 256; i++)
      for (int c = 0; c < 3; c++)
        tail[1 + 3 * i + c] = ScaleColour(palette[i][c]);
    if (!AppendImageBytes(&out, tail, sizeof(tail)))
      return nullptr;
  }
  *length = out.used;
  // The block now belongs to the caller, who frees it.
  return out.data;
}

uint8_t WriteScreenshotPcx(std::FILE* file)
{
  uint8_t* bitmap = BuildScreenshotBitmap(0);
  if (!bitmap)
  {
    std::fclose(file);
    return 0;
  }
  uint8_t palette[256][4] = {};
  if (BitmapBits(bitmap) == 8)
  {
    // The bitmap's own table is used because a reduced picture numbers its colours in order of
    // appearance, not as the PPU palette does. Dropping two bits turns 8-bit values into 6-bit
    // ones.
    const uint8_t* entry = bitmap + BITMAP_HEADER_SIZE;
    for (int i = 0; i < 256; i++, entry += 4)
    {
      palette[i][0] = entry[2] >> 2;
      palette[i][1] = entry[1] >> 2;
      palette[i][2] = entry[0] >> 2;
    }
  }
  else
  {
    // A 24-bit picture has no table, so the PPU palette fills in; only its first 16 entries reach
    // the header. A field of 31 at peakBrightness 15 gives 31 x 2100 >> 10 = 63.
    const uint32_t scale = 140u * g_PpuInt.peakBrightness;
    for (int i = 0; i < 256; i++)
    {
      const uint32_t c = g_Ppu.Palette[i];
      palette[i][0] = static_cast<uint8_t>(((c & 31) * scale) >> 10);
      palette[i][1] = static_cast<uint8_t>((((c >> 5) & 31) * scale) >> 10);
      palette[i][2] = static_cast<uint8_t>((((c >> 10) & 31) * scale) >> 10);
    }
  }
  size_t length = 0;
  uint8_t* encoded = EncodePcxImage(bitmap, palette, &length);
  std::free(bitmap);
  if (!encoded)
  {
    std::fclose(file);
    return 0;
  }
  const bool written = WriteAndClose(file, encoded, length);
  std::free(encoded);
  return written ? 1 : 0;
}
