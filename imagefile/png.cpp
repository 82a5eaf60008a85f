/*
 * Writes a screenshot bitmap as a PNG through libpng. WriteScreenshotPng builds the bitmap, has
 * WritePngFromBitmap encode it into the open file, then closes the file and frees the bitmap. A
 * libpng error jumps back to the setjmp point, where the row table and libpng's structures are
 * released and 0 is returned. The palette and text record are static, so calls must not overlap.
 */
#include "imagefile/png.h"

#include <csetjmp>
#include <cstdlib>
#include <png.h>

#include "common/byteorder.h"
#include "imagefile/screenshot.h"

uint8_t WritePngFromBitmap(const uint8_t* bitmap, std::FILE* file, const char* key, const char* text)
{
  if (!IsValidScreenshotBitmap(bitmap) || !file)
    return 0;
  // The version the program was built against: libpng refuses a write
  // structure asked for with an older release's version string.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png)
    return 0;
  png_infop info = png_create_info_struct(png);
  if (!info)
  {
    png_destroy_write_struct(&png, nullptr);
    return 0;
  }
  // Kept outside the jump's reach: libpng's error handler returns here.
  static png_color palette[256];
  static png_text record;
  // Volatile because it changes after setjmp and is read after a jump back; otherwise its value
  // there would be indeterminate.
  png_bytep* volatile rows = nullptr;
  if (setjmp(png_jmpbuf(png)))
  {
    std::free(rows);
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  const uint32_t width = BitmapWidth(bitmap), height = BitmapHeight(bitmap);
  const bool indexed = BitmapBits(bitmap) == 8;
  png_init_io(png, file);
  png_set_compression_level(png, PNG_COMPRESSION_LEVEL);
  if (indexed)
  {
    // The validity check fixes this at 256 for 8-bit bitmaps, so the loop stays within the palette
    // array.
    const uint32_t count = Load32Le(bitmap + 46);
    const uint8_t* entry = bitmap + BITMAP_HEADER_SIZE;
    for (uint32_t i = 0; i < count; i++, entry += 4)
      palette[i] = {entry[2], entry[1], entry[0]};
    png_set_PLTE(png, info, palette, static_cast<int>(count));
  }
  else
    png_set_compression_mem_level(png, 9);
  png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  record = {};
  record.compression = PNG_TEXT_COMPRESSION_NONE;
  record.key = const_cast<char*>(key);
  record.text = const_cast<char*>(text);
  png_set_text(png, info, &record, 1);
  png_write_info(png, info);
  // The 24-bit pixels are stored blue first, so libpng swaps them while writing the rows.
  if (!indexed)
    png_set_bgr(png);
  rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!rows)
  {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  const size_t row_bytes = BitmapImageSize(bitmap) / height;
  const uint8_t* pixels = BitmapPixels(bitmap);
  // libpng takes the top line first, the bitmap stores the bottom one first. Pointers in reverse
  // order avoid a copy: with 224 lines, rows[0] points at stored row 223.
  for (uint32_t i = 0; i < height; i++)
    rows[i] = const_cast<png_bytep>(pixels + (height - 1 - i) * row_bytes);
  png_write_image(png, rows);
  std::free(rows);
  // Cleared so that an error in png_write_end does not make the jump handler free the table twice.
  rows = nullptr;
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 1;
}

uint8_t WriteScreenshotPng(std::FILE* file)
{
  uint8_t* bitmap = BuildScreenshotBitmap(0);
  if (!bitmap)
  {
    std::fclose(file);
    return 0;
  }
  uint8_t written = WritePngFromBitmap(bitmap, file, "Emulator", "Velmorix");
  // Buffered bytes may only reach the file on closing, so a failed close counts as a failed write.
  if (std::fclose(file) != 0)
    written = 0;
  std::free(bitmap);
  return written;
}
