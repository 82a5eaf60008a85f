// Input, bit reader and output shared by the legacy zip decoders.
#include "archive/ziplegacy.h"

#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "archive/zip.h"

namespace
{

// Results of LegacyZipNextInputByte.
constexpr int LEGACY_INPUT_BYTE = 8;
constexpr int LEGACY_INPUT_END = 0;
constexpr int LEGACY_INPUT_FAILED = -1;

// The next compressed byte of the entry, refilling its 16 KB input buffer.
int LegacyZipNextInputByte(uint8_t* byte)
{
  ZipEntryReadState* s = g_ZipReadEntry;
  if (s->stream.avail_in == 0)
  {
    if (s->compressed_left == 0)
      return LEGACY_INPUT_END;
    uint32_t piece = s->compressed_left < ZIP_INPUT_BUFFER_SIZE ? s->compressed_left : ZIP_INPUT_BUFFER_SIZE;
    uint64_t at = uint64_t{s->bytes_before} + s->position;
    if (at > 0x7FFFFFFF || std::fseek(s->file, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(s->input, 1, piece, s->file) != piece)
    {
      // Nothing more is fetched: the decoder runs on what it has.
      s->compressed_left = 0;
      return LEGACY_INPUT_FAILED;
    }
    s->position += piece;
    s->compressed_left -= piece;
    s->stream.next_in = s->input;
    s->stream.avail_in = piece;
  }
  *byte = *s->stream.next_in++;
  s->stream.avail_in--;
  return LEGACY_INPUT_BYTE;
}

// The bits fetched and not yet taken, the next one lowest.
struct LegacyBitReader
{
  uint32_t buffer;
  uint32_t count;
};
LegacyBitReader g_LegacyBits = {};

// Tops the buffer up to more than 24 bits while input lasts.
void FillLegacyBitBuffer()
{
  LegacyBitReader& r = g_LegacyBits;
  uint8_t byte;
  while (r.count <= 24 && LegacyZipNextInputByte(&byte) == LEGACY_INPUT_BYTE)
  {
    r.buffer |= uint32_t{byte} << r.count;
    r.count += 8;
  }
}

} // namespace

void ResetLegacyBitReader()
{
  g_LegacyBits = {};
}

bool ReadLegacyBits(uint32_t n, uint32_t* value)
{
  LegacyBitReader& r = g_LegacyBits;
  if (r.count < n)
    FillLegacyBitBuffer();
  if (r.count < n)
  {
    *value = r.buffer & ((1u << n) - 1);
    r.buffer = 0;
    r.count = 0;
    return false;
  }
  *value = r.buffer & ((1u << n) - 1);
  r.buffer >>= n;
  r.count -= n;
  return true;
}

uint32_t FlushLegacyWindow(const uint8_t* data, uint32_t count)
{
  ZipReadOutput& out = g_ZipReadOutput;
  uint32_t n = count < out.room ? count : out.room;
  if (n == 0)
    return 0;
  std::memcpy(out.next, data, n);
  g_ZipReadEntry->crc = static_cast<uint32_t>(crc32(g_ZipReadEntry->crc, data, n));
  out.next += n;
  out.room -= n;
  out.delivered += n;
  return n;
}

uint32_t LegacyOutputRoom()
{
  return g_ZipReadOutput.room;
}
