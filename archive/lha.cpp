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
  const LhaEntry* Entry;
  int Method;
  uint32_t Fill;     // bytes of the dictionary in the current stretch
  uint32_t Read;     // bytes of the stretch handed out
  uint32_t CopyLeft; // of a match cut off by the full dictionary
  uint32_t CopyFrom;
  uint32_t LengthOffset;
  uint32_t HandedOut; // bytes of the member given to the caller
  uint16_t Crc;
  bool Ended;
  LhaResult Result;
};
LhaOutput s_Out = {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, true, LHA_ERR_HEADER};

// Header bytes read one at a time; the end of the file reads as 0xFF.
struct HeaderReader
{
  FILE* File;
  bool End;
};

uint32_t LhaReadByte(HeaderReader& r)
{
  int c = std::getc(r.File);
  if (c == EOF)
  {
    r.End = true;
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
  return offset <= a->FileSize && std::fseek(a->File, static_cast<long>(offset), SEEK_SET) == 0;
}

char UpperCase(uint32_t c)
{
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

void StoreName(LhaEntry* e, const char* name, uint32_t length)
{
  uint32_t kept = length < LHA_NAME_KEPT ? length : LHA_NAME_KEPT;
  std::memcpy(e->Name, name, kept);
  e->Name[kept] = '\0';
}

// A level-2 header whose total size is a multiple of 256 starts with a
// zero byte, like the end of the archive; its method id and level tell it
// apart.  The file is left just after that first byte.
bool IsLevel2HeaderOfWholePages(LhaArchive* a, uint64_t h)
{
  uint8_t head[21];
  bool whole = SeekTo(a, h) && std::fread(head, 1, sizeof(head), a->File) == sizeof(head);
  SeekTo(a, h + 1);
  return whole && head[2] == '-' && head[3] == 'l' && head[6] == '-' && head[20] == 2;
}

LhaResult LhaParseHeader(LhaArchive* a)
{
  LhaEntry* e = a->Current;
  HeaderReader r{a->File, false};
  long at = std::ftell(a->File);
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
    if (r.End || !SeekTo(a, p))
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
      if (r.End)
        return LHA_ERR_HEADER;
      if (size == 0)
        break;
      if (size < 3 || p + extended + size > a->FileSize)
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
  if (r.End)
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
  if (next > a->FileSize || !SeekTo(a, next))
    return LHA_ERR_HEADER;
  StoreName(e, name, name_length);
  std::memcpy(e->Method, method, sizeof(method));
  e->UncompressedSize = uncompressed;
  e->DataOffset = static_cast<uint32_t>(data);
  e->CompressedSize = static_cast<uint32_t>(compressed);
  e->Crc16 = crc;
  return LHA_OK;
}

bool LhaAppendEntryNode(LhaArchive* a)
{
  LhaEntry* e = static_cast<LhaEntry*>(std::calloc(1, sizeof(LhaEntry)));
  if (!e)
    return false;
  e->Previous = a->Tail;
  if (a->Tail)
    a->Tail->Next = e;
  else
    a->Head = e;
  a->Tail = e;
  a->Current = e;
  a->Count++;
  return true;
}

void LhaRemoveLastEntryNode(LhaArchive* a)
{
  LhaEntry* e = a->Tail;
  if (!e)
    return;
  a->Tail = e->Previous;
  if (a->Tail)
    a->Tail->Next = nullptr;
  else
    a->Head = nullptr;
  a->Current = nullptr;
  a->Count--;
  std::free(e);
}

void LhaFreeAllEntryNodes(LhaArchive* a)
{
  while (a->Tail)
    LhaRemoveLastEntryNode(a);
}

LhaEntry* LhaFindEntryByIndex(LhaArchive* a, uint32_t n)
{
  LhaEntry* e = a->Head;
  for (uint32_t i = 1; e && i < n; i++)
    e = e->Next;
  return n == 0 ? nullptr : e;
}

LhaResult LhaPrepareEntry(LhaArchive* a, const LhaEntry* e)
{
  s_Out = {};
  s_Out.Entry = e;
  s_Out.Ended = true;
  s_Out.Method = LhaFindMethod(e->Method);
  if (s_Out.Method < 0)
    return s_Out.Result = LHA_ERR_HEADER;
  if (!SeekTo(a, e->DataOffset))
    return s_Out.Result = LHA_ERR_OPEN;
  LhaStartMethod(s_Out.Method, a->File);
  s_Out.LengthOffset = s_Out.Method == LHA_METHOD_LZS ? LHA_LZS_LENGTH_OFFSET : LHA_LENGTH_OFFSET;
  s_Out.Ended = false;
  return s_Out.Result = LHA_OK;
}

bool IsStored(int method)
{
  return method == LHA_METHOD_LH0 || method == LHA_METHOD_LZ4 || method == LHA_METHOD_LHD;
}

// Copies the match still pending into the dictionary; false when the
// dictionary filled first.
bool CopyMatch(uint32_t size)
{
  uint8_t* d = g_LhaDecode.Dictionary;
  uint32_t mask = size - 1;
  while (s_Out.CopyLeft > 0)
  {
    if (s_Out.Fill == size)
      return false;
    d[s_Out.Fill++] = d[s_Out.CopyFrom];
    s_Out.CopyFrom = (s_Out.CopyFrom + 1) & mask;
    s_Out.CopyLeft--;
    g_LhaDecode.Produced++;
  }
  return true;
}

// Refills the dictionary from its start with the next stretch of output.
void LhaDecodeBlock()
{
  const LhaEntry* e = s_Out.Entry;
  uint32_t size = 1u << g_LhaDecode.DictionaryBits;
  s_Out.Fill = 0;
  s_Out.Read = 0;
  if (g_LhaDecode.Produced >= e->UncompressedSize)
  {
    s_Out.Ended = true;
    return;
  }
  if (!CopyMatch(size))
    return;
  if (IsStored(s_Out.Method))
  {
    uint32_t want = e->UncompressedSize - g_LhaDecode.Produced;
    want = want < size ? want : size;
    s_Out.Fill = static_cast<uint32_t>(std::fread(g_LhaDecode.Dictionary, 1, want, g_LhaDecode.File));
    g_LhaDecode.Produced += s_Out.Fill;
    if (s_Out.Fill < want)
    {
      s_Out.Result = LHA_ERR_DATA;
      s_Out.Ended = true;
    }
    return;
  }
  const LhaDecoderSet* set = LHA_METHODS[s_Out.Method].Decoders;
  while (g_LhaDecode.Produced < e->UncompressedSize)
  {
    uint32_t code = set->DecodeCode();
    if (g_LhaDecode.Error)
      break;
    if (code <= 0xFF)
    {
      g_LhaDecode.Dictionary[s_Out.Fill++] = static_cast<uint8_t>(code);
      g_LhaDecode.Produced++;
      if (s_Out.Fill == size)
        return;
      continue;
    }
    uint32_t d = set->DecodePosition(s_Out.Fill);
    if (g_LhaDecode.Error)
      break;
    s_Out.CopyLeft = code - s_Out.LengthOffset;
    s_Out.CopyFrom = (s_Out.Fill - d - 1) & (size - 1);
    if (!CopyMatch(size) || s_Out.Fill == size)
      return;
  }
  if (g_LhaDecode.Error)
  {
    s_Out.Result = LHA_ERR_DATA;
    s_Out.Ended = true;
  }
}

} // namespace

LhaResult LhaOpenArchive(const char* path, LhaArchive* a)
{
  a->Head = a->Current = a->Tail = nullptr;
  a->Count = 0;
  a->File = std::fopen(path, "rb");
  if (!a->File)
    return LHA_ERR_OPEN;
  struct stat st;
  if (fstat(fileno(a->File), &st) != 0 || st.st_size < 0)
  {
    std::fclose(a->File);
    a->File = nullptr;
    return LHA_ERR_OPEN;
  }
  a->FileSize = st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<uint32_t>(st.st_size);
  HeaderReader r{a->File, false};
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
    return !r.End;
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
        long at = std::ftell(a->File);
        if (at < 7 || std::fseek(a->File, at - 7, SEEK_SET) != 0)
          return LHA_ERR_HEADER;
        return LHA_OK;
      }
    }
    if (!next(&c))
      return LHA_ERR_HEADER;
  }
}

LhaResult LhaReadAllHeaders(LhaArchive* a)
{
  for (;;)
  {
    if (!LhaAppendEntryNode(a))
      return LHA_ERR_MEMORY;
    LhaResult result = LhaParseHeader(a);
    if (result == LHA_END)
    {
      LhaRemoveLastEntryNode(a);
      return LHA_OK;
    }
    if (result != LHA_OK)
      return result;
  }
}

LhaResult LhaSelectEntryByIndex(LhaArchive* a, uint32_t n)
{
  LhaEntry* e = LhaFindEntryByIndex(a, n);
  a->Current = e;
  if (!e)
  {
    s_Out = {};
    s_Out.Ended = true;
    s_Out.Result = LHA_ERR_HEADER;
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
    if (s_Out.Read == s_Out.Fill)
    {
      if (s_Out.Ended)
        break;
      LhaDecodeBlock();
      continue;
    }
    uint32_t size = s_Out.Entry->UncompressedSize;
    uint32_t left = s_Out.Fill - s_Out.Read;
    uint32_t room = size - s_Out.HandedOut; // the last match may run past the member's end
    left = left < room ? left : room;
    left = left < n - copied ? left : n - copied;
    if (left == 0)
    {
      s_Out.Ended = true;
      s_Out.Read = s_Out.Fill;
      continue;
    }
    const uint8_t* from = g_LhaDecode.Dictionary + s_Out.Read;
    std::memcpy(buffer + copied, from, left);
    s_Out.Crc = LhaUpdateCrc16(s_Out.Crc, from, left);
    s_Out.Read += left;
    s_Out.HandedOut += left;
    copied += left;
  }
  if (s_Out.Entry && s_Out.Result == LHA_OK && s_Out.HandedOut == s_Out.Entry->UncompressedSize &&
      s_Out.Crc != s_Out.Entry->Crc16 && LhaFindMethod(s_Out.Entry->Method) != LHA_METHOD_LHD)
    s_Out.Result = LHA_ERR_CRC;
  return copied;
}

LhaResult LhaExtractResult()
{
  return s_Out.Result;
}

void LhaCloseArchive(LhaArchive* a)
{
  LhaFreeAllEntryNodes(a);
  if (a->File)
    std::fclose(a->File);
  a->File = nullptr;
  s_Out = {};
  s_Out.Ended = true;
  s_Out.Result = LHA_ERR_HEADER;
}

LhaResult LhaProbeArchive(const char* path)
{
  LhaArchive a;
  LhaResult result = LhaOpenArchive(path, &a);
  if (result == LHA_ERR_OPEN)
    return result;
  if (result == LHA_OK && (LhaReadAllHeaders(&a) != LHA_OK || a.Count == 0))
    result = LHA_ERR_HEADER;
  LhaCloseArchive(&a);
  return result;
}

const char* LhaResultText(LhaResult result)
{
  switch (result)
  {
    case LHA_OK: return "";
    case LHA_ERR_OPEN: return "it cannot be opened or read";
    case LHA_ERR_MEMORY: return "there is not enough memory for its headers";
    case LHA_ERR_DATA: return "its member is damaged or cut short";
    case LHA_ERR_CRC: return "its member is damaged (CRC check failed)";
    default: return "it is not an LHA archive that can be read (no header found, or a damaged one)";
  }
}
