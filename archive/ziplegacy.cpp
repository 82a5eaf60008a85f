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
  if (s->Stream.avail_in == 0)
  {
    if (s->CompressedLeft == 0)
      return LEGACY_INPUT_END;
    uint32_t piece = s->CompressedLeft < ZIP_INPUT_BUFFER_SIZE ? s->CompressedLeft : ZIP_INPUT_BUFFER_SIZE;
    uint64_t at = uint64_t{s->BytesBefore} + s->Position;
    if (at > 0x7FFFFFFF || std::fseek(s->File, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(s->Input, 1, piece, s->File) != piece)
    {
      // Nothing more is fetched: the decoder runs on what it has.
      s->CompressedLeft = 0;
      return LEGACY_INPUT_FAILED;
    }
    s->Position += piece;
    s->CompressedLeft -= piece;
    s->Stream.next_in = s->Input;
    s->Stream.avail_in = piece;
  }
  *byte = *s->Stream.next_in++;
  s->Stream.avail_in--;
  return LEGACY_INPUT_BYTE;
}

// The bits fetched and not yet taken, the next one lowest.
struct LegacyBitReader
{
  uint32_t Buffer;
  uint32_t Count;
};
LegacyBitReader s_LegacyBits = {};

// Tops the buffer up to more than 24 bits while input lasts.
void FillLegacyBitBuffer()
{
  LegacyBitReader& r = s_LegacyBits;
  uint8_t byte;
  while (r.Count <= 24 && LegacyZipNextInputByte(&byte) == LEGACY_INPUT_BYTE)
  {
    r.Buffer |= uint32_t{byte} << r.Count;
    r.Count += 8;
  }
}

} // namespace

void ResetLegacyBitReader()
{
  s_LegacyBits = {};
}

bool ReadLegacyBits(uint32_t n, uint32_t* value)
{
  LegacyBitReader& r = s_LegacyBits;
  if (r.Count < n)
    FillLegacyBitBuffer();
  if (r.Count < n)
  {
    *value = r.Buffer & ((1u << n) - 1);
    r.Buffer = 0;
    r.Count = 0;
    return false;
  }
  *value = r.Buffer & ((1u << n) - 1);
  r.Buffer >>= n;
  r.Count -= n;
  return true;
}

uint32_t FlushLegacyWindow(const uint8_t* data, uint32_t count)
{
  ZipReadOutput& out = g_ZipReadOutput;
  uint32_t n = count < out.Room ? count : out.Room;
  if (n == 0)
    return 0;
  std::memcpy(out.Next, data, n);
  g_ZipReadEntry->Crc = static_cast<uint32_t>(crc32(g_ZipReadEntry->Crc, data, n));
  out.Next += n;
  out.Room -= n;
  out.Delivered += n;
  return n;
}

uint32_t LegacyOutputRoom()
{
  return g_ZipReadOutput.Room;
}
