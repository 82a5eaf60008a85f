/*
 * Encodes an 8-bit screenshot bitmap as a GIF file in memory, then writes it out.
 * EncodeGifFromBitmap reorders the palette and calls EncodeGifImage, which appends the headers,
 * the colour table and the LZW data; codes pass through a bit accumulator into packets and from
 * there into a growing buffer. This state lives in one global encoder, so two encodings must not
 * overlap. A failed append sets a flag that blocks later appends, so the steps run on unchecked
 * and EncodeGifImage tests the flag once at the end.
 */
#include "imagefile/gif.h"

#include <cstdlib>
#include <cstring>

#include "common/byteorder.h"
#include "imagefile/screenshot.h"

namespace
{

// Reads pixel (x, y), y counted from the top.
using GifPixelReader = int (*)(int x, int y);

// One encoding at a time.
struct GifEncoder
{
  ImageBuffer output;
  bool failed;
  uint8_t packet[GIF_PACKET_SIZE];
  int packetCount;
  uint32_t accumulator;
  int bits;
  int codeWidth;
  // Highest nextCode the present codeWidth allows; beyond it the codes get one bit wider.
  int maxCode;
  int clearCode;
  int endCode;
  int nextCode;
  // Set before a clear code is output, so the width drops only after that code is written in the
  // old width.
  bool clearFlag;
  // Keys of the known strings, -1 where a slot is free; codes holds each string's code at the same
  // index.
  int32_t hashKeys[GIF_HASH_SIZE];
  uint16_t codes[GIF_HASH_SIZE];
  int width, height;
  int x, y;
  long pixelsLeft;
  GifPixelReader reader;
  const uint8_t* bitmap;
};

GifEncoder g_gif;

bool AppendGifOutput(const void* bytes, size_t size)
{
  // AppendImageBytes empties the buffer when it fails. Without this check a later append would
  // start afresh and leave only the end of the file.
  if (g_gif.failed)
    return false;
  if (!AppendImageBytes(&g_gif.output, bytes, size))
    g_gif.failed = true;
  return !g_gif.failed;
}

void ResetGifOutput()
{
  FreeImageBuffer(&g_gif.output);
  g_gif.failed = false;
  g_gif.accumulator = 0;
  g_gif.bits = 0;
  g_gif.packetCount = 0;
}

void FlushGifPacket()
{
  // A packet of length 0 would read as the end of the image data, so an empty one is not written.
  if (g_gif.packetCount > 0)
  {
    const uint8_t count = static_cast<uint8_t>(g_gif.packetCount);
    AppendGifOutput(&count, 1);
    AppendGifOutput(g_gif.packet, static_cast<size_t>(g_gif.packetCount));
    g_gif.packetCount = 0;
  }
}

void AddGifPacketByte(uint8_t byte)
{
  g_gif.packet[g_gif.packetCount++] = byte;
  if (g_gif.packetCount >= GIF_PACKET_SIZE)
    FlushGifPacket();
}

void ClearGifHash()
{
  for (int32_t& key : g_gif.hashKeys)
    key = -1;
}

void OutputGifCode(int code)
{
  // At most 7 bits wait here between calls, so a 12-bit code brings the total to 19 and fits.
  // Codes are packed lowest bit first.
  g_gif.accumulator &= (1u << g_gif.bits) - 1;
  g_gif.accumulator |= static_cast<uint32_t>(code) << g_gif.bits;
  g_gif.bits += g_gif.codeWidth;
  while (g_gif.bits >= 8)
  {
    AddGifPacketByte(static_cast<uint8_t>(g_gif.accumulator));
    g_gif.accumulator >>= 8;
    g_gif.bits -= 8;
  }
  if (g_gif.clearFlag)
  {
    g_gif.codeWidth = 9;
    g_gif.maxCode = 511;
    g_gif.clearFlag = false;
  }
  else if (g_gif.nextCode > g_gif.maxCode)
  {
    // With 9 bits the limit is 511: once nextCode is 512, the code just written was the last of 9
    // bits and the next takes 10. At 12 bits the limit becomes 4096, which nextCode never exceeds,
    // so the width stops growing.
    g_gif.codeWidth++;
    g_gif.maxCode =
        g_gif.codeWidth == GIF_MAX_CODE_BITS ? 1 << GIF_MAX_CODE_BITS : (1 << g_gif.codeWidth) - 1;
  }
  if (code == g_gif.endCode)
  {
    // The last bits go out in a byte of their own, its upper bits zero.
    if (g_gif.bits > 0)
      AddGifPacketByte(static_cast<uint8_t>(g_gif.accumulator));
    g_gif.bits = 0;
    FlushGifPacket();
  }
}

// The next pixel, left to right and lines from the top down.
int NextGifPixel()
{
  const int pixel = g_gif.reader(g_gif.x, g_gif.y);
  if (++g_gif.x == g_gif.width)
  {
    g_gif.x = 0;
    g_gif.y++;
  }
  g_gif.pixelsLeft--;
  return pixel;
}

// Keeps in `current` the code of the longest known string ending at the last pixel read. A pixel
// that extends it to another known string only changes `current`; otherwise the code is output,
// the longer string gets the next code and matching restarts from that pixel. Starting at 9 bits,
// four pixels of value 5 give 256 (clear), 5, 258, 5, 257 (end).
int GifCompressLzw(int initial_width)
{
  g_gif.codeWidth = initial_width;
  g_gif.maxCode = (1 << initial_width) - 1;
  g_gif.clearCode = 1 << (initial_width - 1);
  g_gif.endCode = g_gif.clearCode + 1;
  g_gif.nextCode = g_gif.clearCode + 2;
  g_gif.clearFlag = false;
  ClearGifHash();
  OutputGifCode(g_gif.clearCode);
  if (g_gif.pixelsLeft <= 0)
  {
    OutputGifCode(g_gif.endCode);
    return !g_gif.failed;
  }
  int current = NextGifPixel();
  while (g_gif.pixelsLeft > 0)
  {
    const int c = NextGifPixel();
    // The code is below 4096, so pixel and code never overlap in the key. Pixel 2 after code 5
    // gives key 8197 and slot 37; if that slot is taken, the step is 4966 and the next slot 74.
    const int32_t key = (static_cast<int32_t>(c) << GIF_MAX_CODE_BITS) + current;
    int slot = (c << 4) ^ current;
    bool found = false;
    if (g_gif.hashKeys[slot] == key)
      found = true;
    else if (g_gif.hashKeys[slot] >= 0)
    {
      // 5003 is prime, so the probe can reach every slot. With 8-bit pixels at most 3838 strings
      // (codes 258 to 4095) are stored, so a free slot remains and the search ends.
      const int step = slot == 0 ? 1 : GIF_HASH_SIZE - slot;
      for (;;)
      {
        slot -= step;
        if (slot < 0)
          slot += GIF_HASH_SIZE;
        if (g_gif.hashKeys[slot] == key)
        {
          found = true;
          break;
        }
        if (g_gif.hashKeys[slot] <= 0)
          break;
      }
    }
    if (found)
    {
      current = g_gif.codes[slot];
      continue;
    }
    OutputGifCode(current);
    if (g_gif.nextCode < (1 << GIF_MAX_CODE_BITS))
    {
      g_gif.codes[slot] = static_cast<uint16_t>(g_gif.nextCode++);
      g_gif.hashKeys[slot] = key;
    }
    else
    {
      // The table is full: the strings are forgotten, and the clear code makes the decoder forget
      // them at the same point.
      ClearGifHash();
      g_gif.nextCode = g_gif.clearCode + 2;
      g_gif.clearFlag = true;
      OutputGifCode(g_gif.clearCode);
    }
    current = c;
  }
  OutputGifCode(current);
  OutputGifCode(g_gif.endCode);
  return !g_gif.failed;
}

int GetGifPixel(int x, int y)
{
  const uint8_t* bitmap = g_gif.bitmap;
  const uint32_t width = BitmapWidth(bitmap), height = BitmapHeight(bitmap);
  return BitmapPixels(
      bitmap)[static_cast<size_t>(height - 1 - static_cast<uint32_t>(y)) * width + static_cast<uint32_t>(x)];
}

void AppendLittle16(int value)
{
  uint8_t bytes[2];
  Store16Le(bytes, static_cast<uint32_t>(value));
  AppendGifOutput(bytes, 2);
}

// The whole file into the encoder's output (taken by TakeGifOutput): never
// interlaced, no transparent colour, background 0.  1 on success.
int EncodeGifImage(int width, int height, int bits_per_pixel, const uint8_t (*colours)[3],
                   GifPixelReader reader, const char* comment)
{
  // A longer comment is cut to 255 characters, so its length fits one byte and the text keeps a
  // terminating zero.
  char text[256] = {};
  if (comment)
    std::strncpy(text, comment, 255);
  ResetGifOutput();
  g_gif.width = width;
  g_gif.height = height;
  g_gif.pixelsLeft = static_cast<long>(width) * height;
  g_gif.x = g_gif.y = 0;
  g_gif.reader = reader;
  // The LZW code size in a GIF is at least 2. The table size follows the same number: 3 << 8 is
  // 768 bytes for 8 bits.
  const int bits = bits_per_pixel < 2 ? 2 : bits_per_pixel;
  AppendGifOutput("GIF87a", 6);
  AppendLittle16(width);
  AppendLittle16(height);
  const uint8_t screen[3] = {static_cast<uint8_t>(((bits - 1) << 5) | 0x80 | (bits - 1)), 0, 0};
  AppendGifOutput(screen, 3);
  AppendGifOutput(colours, static_cast<size_t>(3) << bits);
  const size_t length = std::strlen(text);
  if (length > 0)
  {
    const uint8_t extension[3] = {0x21, 0xFE, static_cast<uint8_t>(length)};
    AppendGifOutput(extension, 3);
    AppendGifOutput(text, length + 1); // its terminating zero ends the block
  }
  const uint8_t separator = 0x2C;
  AppendGifOutput(&separator, 1);
  AppendLittle16(0);
  AppendLittle16(0);
  AppendLittle16(width);
  AppendLittle16(height);
  const uint8_t packed_and_size[2] = {0, static_cast<uint8_t>(bits)};
  AppendGifOutput(packed_and_size, 2);
  GifCompressLzw(bits + 1);
  const uint8_t trailer[2] = {0x00, 0x3B};
  AppendGifOutput(trailer, 2);
  if (g_gif.failed)
  {
    ResetGifOutput();
    return 0;
  }
  return 1;
}

// The encoder's output, handed over to the caller.
uint8_t* TakeGifOutput(size_t* length)
{
  uint8_t* data = g_gif.output.data;
  *length = g_gif.output.used;
  // The buffer is detached here; otherwise the next ResetGifOutput would free the caller's data.
  g_gif.output = {};
  return data;
}

} // namespace

uint8_t* EncodeGifFromBitmap(const uint8_t* bitmap, size_t* length, const char* comment)
{
  if (!IsValidScreenshotBitmap(bitmap) || BitmapBits(bitmap) != 8 || !length)
    return nullptr;
  g_gif.bitmap = bitmap;
  uint8_t colours[256][3];
  const uint8_t* entry = bitmap + BITMAP_HEADER_SIZE;
  for (int i = 0; i < 256; i++, entry += 4)
  {
    colours[i][0] = entry[2];
    colours[i][1] = entry[1];
    colours[i][2] = entry[0];
  }
  const int ok = EncodeGifImage(static_cast<int>(BitmapWidth(bitmap)), static_cast<int>(BitmapHeight(bitmap)),
                                8, colours, GetGifPixel, comment);
  g_gif.bitmap = nullptr;
  return ok ? TakeGifOutput(length) : nullptr;
}

uint8_t WriteScreenshotGif(std::FILE* file)
{
  uint8_t* bitmap = BuildScreenshotBitmap(1);
  // A picture that kept more than 256 colours is still 24-bit here and is turned away.
  if (!bitmap || BitmapBits(bitmap) != 8)
  {
    std::free(bitmap);
    std::fclose(file);
    return 0;
  }
  size_t length = 0;
  uint8_t* encoded = EncodeGifFromBitmap(bitmap, &length, "Generated by Velmorix");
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
