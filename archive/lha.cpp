// The LHA reader.
//
// Member header, all levels (offsets from the header's first byte h):
//   0 header size B (levels 0, 1: bytes after the first two; level 2: low
//   byte of the total size; 0 ends the archive), 1 checksum or high size
//   byte, 2 method id, 7 compressed size, 11 uncompressed size, 15 time,
//   19 attribute, 20 level.
// Levels 0 and 1: 21 name length n, 22 name, 22+n CRC-16, (level 1) 24+n
//   system id, 25+n (= h+B) size of the first extended header.
// Level 2: 21 CRC-16, 23 system id, 24 size of the first extended header.
// Extended headers: each link at p is a size S (0 ends the chain), a type
//   byte (1: the file name) and S - 3 data bytes; the next size is at p + S.
// The data follow at h+B+2 (level 0), h+B+2+E (level 1, whose stored size
// counts the extended headers E) or h+26+E (level 2).
#include "archive/lha.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "archive/lhadecode.h"
#include "common/byteorder.h"

namespace
{

constexpr uint32_t SHORT_NAME_LIMIT = 101;    // level 0 and 1 names
constexpr uint32_t EXTENDED_NAME_LIMIT = 100; // type-1 extended headers
constexpr uint8_t EXTENDED_NAME = 1;

// The output loop of the current member.
struct LhaOutput
{
  const LhaEntry* entry;
  int method;
  uint32_t fill;      // bytes of the dictionary in the current stretch
  uint32_t read;      // bytes of the stretch handed out
  uint32_t copy_left; // of a match cut off by the full dictionary
  uint32_t copy_from;
  uint32_t length_offset;
  uint32_t handed_out; // bytes of the member given to the caller
  uint16_t crc;
  bool ended;
  int result;
};
LhaOutput g_Out = {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, true, LHA_ERR_HEADER};

// Header bytes read one at a time; the end of the file reads as 0xFF.
struct HeaderReader
{
  FILE* file;
  bool end;
};

uint32_t LhaReadByte(HeaderReader& r)
{
  int c = std::getc(r.file);
  if (c == EOF)
  {
    r.end = true;
    return 0xFF;
  }
  return static_cast<uint32_t>(c);
}

// The next bytes of the header as a little-endian number.
template <int BYTES> void LhaReadBytes(HeaderReader& r, uint8_t (&bytes)[BYTES])
{
  for (uint8_t& b : bytes)
    b = static_cast<uint8_t>(LhaReadByte(r));
}

uint32_t LhaReadLe16(HeaderReader& r)
{
  uint8_t bytes[2];
  LhaReadBytes(r, bytes);
  return Load16Le(bytes);
}

uint32_t LhaReadLe32(HeaderReader& r)
{
  uint8_t bytes[4];
  LhaReadBytes(r, bytes);
  return Load32Le(bytes);
}

bool SeekTo(LhaArchive* a, uint64_t offset)
{
  return offset <= a->file_size && std::fseek(a->file, static_cast<long>(offset), SEEK_SET) == 0;
}

char UpperCase(uint32_t c)
{
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

void StoreName(LhaEntry* e, const char* name, uint32_t length)
{
  uint32_t kept = length < LHA_NAME_KEPT ? length : LHA_NAME_KEPT;
  std::memcpy(e->name, name, kept);
  e->name[kept] = '\0';
}

// A level-2 header whose total size is a multiple of 256 starts with a
// zero byte, like the end of the archive; its method id and level tell it
// apart.  The file is left just after that first byte.
bool IsLevel2HeaderOfWholePages(LhaArchive* a, uint64_t h)
{
  uint8_t head[21];
  bool whole = SeekTo(a, h) && std::fread(head, 1, sizeof(head), a->file) == sizeof(head);
  SeekTo(a, h + 1);
  return whole && head[2] == '-' && head[3] == 'l' && head[6] == '-' && head[20] == 2;
}

int LhaParseHeader(LhaArchive* a)
{
  LhaEntry* e = a->current;
  HeaderReader r{a->file, false};
  long at = std::ftell(a->file);
  if (at < 0)
    return LHA_ERR_HEADER;
  uint64_t h = static_cast<uint64_t>(at);
  uint32_t header_size = LhaReadByte(r);
  if (header_size == 0 && !IsLevel2HeaderOfWholePages(a, h))
    return LHA_END;
  LhaReadByte(r);
  char method[6] = {};
  for (int i = 0; i < 5; i++)
    method[i] = static_cast<char>(LhaReadByte(r));
  uint64_t compressed = LhaReadLe32(r);
  uint32_t uncompressed = LhaReadLe32(r);
  LhaReadLe32(r);
  LhaReadByte(r);
  uint32_t level = LhaReadByte(r);
  if (level > 2)
    return LHA_ERR_HEADER;

  char name[EXTENDED_NAME_LIMIT + SHORT_NAME_LIMIT + 1];
  uint32_t name_length = 0;
  uint16_t crc = 0;
  uint64_t p;
  if (level == 2)
  {
    crc = static_cast<uint16_t>(LhaReadLe16(r));
    LhaReadByte(r);
    p = h + 24;
  }
  else
  {
    uint32_t n = LhaReadByte(r);
    if (n > SHORT_NAME_LIMIT)
      return LHA_ERR_HEADER;
    for (uint32_t i = 0; i < n; i++)
    {
      uint32_t c = LhaReadByte(r);
      if (level == 0 && c == '\\')
        name_length = 0;
      else
        name[name_length++] = UpperCase(c);
    }
    crc = static_cast<uint16_t>(LhaReadLe16(r));
    p = h + header_size;
    if (r.end || !SeekTo(a, p))
      return LHA_ERR_HEADER;
  }

  // The extended headers, which may replace the name.  The walk ends at the
  // end of the file.
  uint64_t extended = 0;
  if (level != 0)
    for (;;)
    {
      if (!SeekTo(a, p + extended))
        return LHA_ERR_HEADER;
      uint32_t size = LhaReadLe16(r);
      if (r.end)
        return LHA_ERR_HEADER;
      if (size == 0)
        break;
      if (size < 3 || p + extended + size > a->file_size)
        return LHA_ERR_HEADER;
      uint32_t type = LhaReadByte(r);
      if (type == EXTENDED_NAME)
      {
        if (size - 3 > EXTENDED_NAME_LIMIT)
          return LHA_ERR_HEADER;
        name_length = 0;
        for (uint32_t i = 0; i < size - 3; i++)
          name[name_length++] = UpperCase(LhaReadByte(r));
      }
      extended += size;
    }
  if (r.end)
    return LHA_ERR_HEADER;

  uint64_t data;
  if (level == 0)
    data = h + header_size + 2;
  else if (level == 2)
    data = h + 26 + extended;
  else
  {
    // Level 1 counts the extended headers in the compressed size.
    if (compressed < extended)
      return LHA_ERR_HEADER;
    data = h + header_size + 2 + extended;
    compressed -= extended;
  }
  uint64_t next = data + compressed;
  if (next > a->file_size || !SeekTo(a, next))
    return LHA_ERR_HEADER;
  StoreName(e, name, name_length);
  std::memcpy(e->method, method, sizeof(method));
  e->uncompressed_size = uncompressed;
  e->data_offset = static_cast<uint32_t>(data);
  e->compressed_size = static_cast<uint32_t>(compressed);
  e->crc16 = crc;
  return LHA_OK;
}

bool LhaAppendEntryNode(LhaArchive* a)
{
  LhaEntry* e = static_cast<LhaEntry*>(std::calloc(1, sizeof(LhaEntry)));
  if (!e)
    return false;
  e->previous = a->tail;
  if (a->tail)
    a->tail->next = e;
  else
    a->head = e;
  a->tail = e;
  a->current = e;
  a->count++;
  return true;
}

void LhaRemoveLastEntryNode(LhaArchive* a)
{
  LhaEntry* e = a->tail;
  if (!e)
    return;
  a->tail = e->previous;
  if (a->tail)
    a->tail->next = nullptr;
  else
    a->head = nullptr;
  a->current = nullptr;
  a->count--;
  std::free(e);
}

void LhaFreeAllEntryNodes(LhaArchive* a)
{
  while (a->tail)
    LhaRemoveLastEntryNode(a);
}

LhaEntry* LhaFindEntryByIndex(LhaArchive* a, uint32_t n)
{
  LhaEntry* e = a->head;
  for (uint32_t i = 1; e && i < n; i++)
    e = e->next;
  return n == 0 ? nullptr : e;
}

int LhaPrepareEntry(LhaArchive* a, const LhaEntry* e)
{
  g_Out = {};
  g_Out.entry = e;
  g_Out.ended = true;
  g_Out.method = LhaFindMethod(e->method);
  if (g_Out.method < 0)
    return g_Out.result = LHA_ERR_HEADER;
  if (!SeekTo(a, e->data_offset))
    return g_Out.result = LHA_ERR_OPEN;
  LhaStartMethod(g_Out.method, a->file);
  g_Out.length_offset = g_Out.method == LHA_METHOD_LZS ? LHA_LZS_LENGTH_OFFSET : LHA_LENGTH_OFFSET;
  g_Out.ended = false;
  return g_Out.result = LHA_OK;
}

bool IsStored(int method)
{
  return method == LHA_METHOD_LH0 || method == LHA_METHOD_LZ4 || method == LHA_METHOD_LHD;
}

// Copies the match still pending into the dictionary; false when the
// dictionary filled first.
bool CopyMatch(uint32_t size)
{
  uint8_t* d = g_LhaDecode.dictionary;
  uint32_t mask = size - 1;
  while (g_Out.copy_left > 0)
  {
    if (g_Out.fill == size)
      return false;
    d[g_Out.fill++] = d[g_Out.copy_from];
    g_Out.copy_from = (g_Out.copy_from + 1) & mask;
    g_Out.copy_left--;
    g_LhaDecode.produced++;
  }
  return true;
}

// Refills the dictionary from its start with the next stretch of output.
void LhaDecodeBlock()
{
  const LhaEntry* e = g_Out.entry;
  uint32_t size = 1u << g_LhaDecode.dictionary_bits;
  g_Out.fill = 0;
  g_Out.read = 0;
  if (g_LhaDecode.produced >= e->uncompressed_size)
  {
    g_Out.ended = true;
    return;
  }
  if (!CopyMatch(size))
    return;
  if (IsStored(g_Out.method))
  {
    uint32_t want = e->uncompressed_size - g_LhaDecode.produced;
    want = want < size ? want : size;
    g_Out.fill = static_cast<uint32_t>(std::fread(g_LhaDecode.dictionary, 1, want, g_LhaDecode.file));
    g_LhaDecode.produced += g_Out.fill;
    if (g_Out.fill < want)
    {
      g_Out.result = LHA_ERR_DATA;
      g_Out.ended = true;
    }
    return;
  }
  const LhaDecoderSet* set = LHA_METHODS[g_Out.method].decoders;
  while (g_LhaDecode.produced < e->uncompressed_size)
  {
    uint32_t code = set->decode_code();
    if (g_LhaDecode.error)
      break;
    if (code <= 0xFF)
    {
      g_LhaDecode.dictionary[g_Out.fill++] = static_cast<uint8_t>(code);
      g_LhaDecode.produced++;
      if (g_Out.fill == size)
        return;
      continue;
    }
    uint32_t d = set->decode_position(g_Out.fill);
    if (g_LhaDecode.error)
      break;
    g_Out.copy_left = code - g_Out.length_offset;
    g_Out.copy_from = (g_Out.fill - d - 1) & (size - 1);
    if (!CopyMatch(size) || g_Out.fill == size)
      return;
  }
  if (g_LhaDecode.error)
  {
    g_Out.result = LHA_ERR_DATA;
    g_Out.ended = true;
  }
}

} // namespace

int LhaOpenArchive(const char* path, LhaArchive* a)
{
  a->head = a->current = a->tail = nullptr;
  a->count = 0;
  a->file = std::fopen(path, "rb");
  if (!a->file)
    return LHA_ERR_OPEN;
  struct stat st;
  if (fstat(fileno(a->file), &st) != 0 || st.st_size < 0)
  {
    std::fclose(a->file);
    a->file = nullptr;
    return LHA_ERR_OPEN;
  }
  a->file_size = st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<uint32_t>(st.st_size);
  HeaderReader r{a->file, false};
  if (!SeekTo(a, 2))
    return LHA_ERR_HEADER;
  // The first method id: '-', 'l', 'z' or 'h', any character, '-'.
  uint32_t budget = LHA_HEADER_SCAN_LIMIT;
  auto next = [&](uint32_t* c)
  {
    if (budget == 0)
      return false;
    budget--;
    *c = LhaReadByte(r);
    return !r.end;
  };
  uint32_t c;
  if (!next(&c))
    return LHA_ERR_HEADER;
  for (;;)
  {
    if (c == '-')
    {
      if (!next(&c))
        return LHA_ERR_HEADER;
      if (c != 'l')
        continue;
      if (!next(&c))
        return LHA_ERR_HEADER;
      if (c != 'z' && c != 'h')
        continue;
      uint32_t any, last;
      if (!next(&any) || !next(&last))
        return LHA_ERR_HEADER;
      if (last == '-')
      {
        long at = std::ftell(a->file);
        if (at < 7 || std::fseek(a->file, at - 7, SEEK_SET) != 0)
          return LHA_ERR_HEADER;
        return LHA_OK;
      }
    }
    if (!next(&c))
      return LHA_ERR_HEADER;
  }
}

int LhaReadAllHeaders(LhaArchive* a)
{
  for (;;)
  {
    if (!LhaAppendEntryNode(a))
      return LHA_ERR_MEMORY;
    int result = LhaParseHeader(a);
    if (result == LHA_END)
    {
      LhaRemoveLastEntryNode(a);
      return LHA_OK;
    }
    if (result != LHA_OK)
      return result;
  }
}

int LhaSelectEntryByIndex(LhaArchive* a, uint32_t n)
{
  LhaEntry* e = LhaFindEntryByIndex(a, n);
  a->current = e;
  if (!e)
  {
    g_Out = {};
    g_Out.ended = true;
    g_Out.result = LHA_ERR_HEADER;
    return LHA_NO_ENTRY;
  }
  LhaPrepareEntry(a, e);
  return LHA_OK;
}

uint32_t LhaExtractSelectedEntry(uint8_t* buffer, uint32_t n)
{
  uint32_t copied = 0;
  while (copied < n)
  {
    if (g_Out.read == g_Out.fill)
    {
      if (g_Out.ended)
        break;
      LhaDecodeBlock();
      continue;
    }
    uint32_t size = g_Out.entry->uncompressed_size;
    uint32_t left = g_Out.fill - g_Out.read;
    uint32_t room = size - g_Out.handed_out; // the last match may run past the member's end
    left = left < room ? left : room;
    left = left < n - copied ? left : n - copied;
    if (left == 0)
    {
      g_Out.ended = true;
      g_Out.read = g_Out.fill;
      continue;
    }
    const uint8_t* from = g_LhaDecode.dictionary + g_Out.read;
    std::memcpy(buffer + copied, from, left);
    g_Out.crc = LhaUpdateCrc16(g_Out.crc, from, left);
    g_Out.read += left;
    g_Out.handed_out += left;
    copied += left;
  }
  if (g_Out.entry && g_Out.result == LHA_OK && g_Out.handed_out == g_Out.entry->uncompressed_size &&
      g_Out.crc != g_Out.entry->crc16 && LhaFindMethod(g_Out.entry->method) != LHA_METHOD_LHD)
    g_Out.result = LHA_ERR_CRC;
  return copied;
}

int LhaExtractResult()
{
  return g_Out.result;
}

void LhaCloseArchive(LhaArchive* a)
{
  LhaFreeAllEntryNodes(a);
  if (a->file)
    std::fclose(a->file);
  a->file = nullptr;
  g_Out = {};
  g_Out.ended = true;
  g_Out.result = LHA_ERR_HEADER;
}

int LhaProbeArchive(const char* path)
{
  LhaArchive a;
  int result = LhaOpenArchive(path, &a);
  if (result == LHA_ERR_OPEN)
    return result;
  if (result == LHA_OK && (LhaReadAllHeaders(&a) != LHA_OK || a.count == 0))
    result = LHA_ERR_HEADER;
  LhaCloseArchive(&a);
  return result;
}
