// The RAR reader.
//
// Layout: the marker "Rar!" 1A 07 00; the main header (0 CRC, 2 type 0x73,
// 3 flags: bit 0 volume, bit 3 solid, 5 size M, 7 reserved); then blocks.
// A member block (type 0x74): 0 CRC, 2 type, 3 flags (bit 0 continued from
// the previous volume, bit 1 continued in the next, bit 2 encrypted, bit 4
// solid, bit 15 a data part follows), 5 header size F, 7 packed size,
// 11 unpacked size, 15 host system, 16 CRC-32, 20 time, 24 unpack version,
// 25 method ('0' stored), 26 name length, 28 attributes, 32 name; the packed
// data follow the header.
#include "archive/rar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>
#include <zlib.h>

#include "archive/rardecode.h"
#include "common/byteorder.h"

namespace
{

constexpr uint8_t RAR_MARKER[RAR_MARKER_SIZE] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr uint8_t ALTERNATIVE_MARKER[RAR_MARKER_SIZE] = {'V', 'o', 'r', 'n', 'e', 'k', '!'};
constexpr uint8_t BLOCK_MEMBER = 0x74;
constexpr uint8_t BLOCK_SUB = 0x77;
constexpr uint8_t METHOD_STORED = 0x30;
constexpr uint8_t FIRST_UNPACK_VERSION = 13;
constexpr uint8_t LAST_UNPACK_VERSION = 20;
constexpr uint32_t COMPARE_LIMIT = 512;

RarArchiveImage g_Image = {};
const char* g_Failure = "";

// The header fields of the block being looked at.
struct BlockHeader
{
  uint8_t type;
  uint16_t flags;
  uint16_t size;
  uint32_t packed_size;
  uint32_t unpacked_size;
  uint8_t host_system;
  uint32_t crc32;
  uint32_t time;
  uint8_t unpack_version;
  uint8_t method;
  uint16_t name_length;
  uint32_t attributes;
  char name[RAR_NAME_LIMIT + 1];
  uint32_t data_offset;
  uint32_t next_offset;
};
BlockHeader g_Block;
uint16_t g_MainFlags;
uint32_t g_PackedLeft;

uint32_t RarReadImage(void* to, uint32_t n)
{
  RarArchiveImage& im = g_Image;
  if (n == 0 || im.offset > im.size || n > im.size - im.offset)
    return 0;
  std::memcpy(to, im.data + im.offset, n);
  im.offset += n;
  return n;
}

// Reads at most the member's packed bytes still to come, and no further
// than the image holds.
uint32_t RarReadPacked(uint8_t* to, uint32_t n)
{
  RarArchiveImage& im = g_Image;
  uint32_t left = im.offset < im.size ? im.size - im.offset : 0;
  n = n < g_PackedLeft ? n : g_PackedLeft;
  n = n < left ? n : left;
  if (n == 0)
    return 0;
  RarReadImage(to, n);
  g_PackedLeft -= n;
  return n;
}

uint32_t RarUpdateCrc32(uint32_t crc, const uint8_t* data, uint32_t count)
{
  return static_cast<uint32_t>(crc32(crc, data, count));
}

// Reads one whole file into a new block.
uint8_t* ReadWholeFile(const char* path, uint32_t* size)
{
  FILE* f = std::fopen(path, "rb");
  if (!f)
    return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || st.st_size < 0 || st.st_size > 0x7FFFFFFF)
  {
    std::fclose(f);
    return nullptr;
  }
  *size = static_cast<uint32_t>(st.st_size);
  uint8_t* block = static_cast<uint8_t*>(std::malloc(*size ? *size : 1));
  if (!block || std::fread(block, 1, *size, f) != *size)
  {
    std::free(block);
    block = nullptr;
  }
  std::fclose(f);
  return block;
}

// The first member of one volume, every offset checked against the file.
struct VolumeMember
{
  uint32_t member_header; // 7 + M
  uint16_t main_flags;
  uint16_t flags;
  uint32_t data; // D = 7 + M + F
  uint32_t packed;
  uint32_t crc32;
};

bool FindFirstMember(const uint8_t* file, uint32_t size, VolumeMember* v)
{
  if (size < RAR_MARKER_SIZE + RAR_MAIN_HEADER_SIZE || std::memcmp(file, RAR_MARKER, RAR_MARKER_SIZE) != 0)
    return false;
  v->main_flags = Load16Le(file + 10);
  uint64_t member = RAR_MARKER_SIZE + uint64_t{Load16Le(file + 12)};
  if (member + RAR_FILE_HEADER_SIZE > size)
    return false;
  const uint8_t* h = file + member;
  v->member_header = static_cast<uint32_t>(member);
  v->flags = Load16Le(h + 3);
  uint32_t header_size = Load16Le(h + 5);
  v->packed = Load32Le(h + 7);
  v->crc32 = Load32Le(h + 16);
  uint64_t data = member + header_size;
  if (header_size < RAR_FILE_HEADER_SIZE || data + v->packed > size)
    return false;
  v->data = static_cast<uint32_t>(data);
  return true;
}

RarArchiveImage* FailLoad(const char* why, uint8_t* file)
{
  std::free(file);
  std::free(g_Image.data);
  g_Image = {};
  g_Failure = why;
  return nullptr;
}

bool RarCheckSignature()
{
  uint8_t marker[RAR_MARKER_SIZE];
  uint8_t main[RAR_MAIN_HEADER_SIZE];
  if (RarReadImage(marker, RAR_MARKER_SIZE) != RAR_MARKER_SIZE)
    return false;
  if (std::memcmp(marker, RAR_MARKER, RAR_MARKER_SIZE) != 0 &&
      std::memcmp(marker, ALTERNATIVE_MARKER, RAR_MARKER_SIZE) != 0)
    return false;
  if (RarReadImage(main, RAR_MAIN_HEADER_SIZE) != RAR_MAIN_HEADER_SIZE)
    return false;
  g_MainFlags = Load16Le(main + 3);
  g_Image.offset = RAR_MARKER_SIZE + Load16Le(main + 5);
  return true;
}

void RarReadBlockHeader(const uint8_t* h)
{
  BlockHeader& b = g_Block;
  b.type = h[2];
  b.flags = Load16Le(h + 3);
  b.size = Load16Le(h + 5);
  b.packed_size = Load32Le(h + 7);
  b.unpacked_size = Load32Le(h + 11);
  b.host_system = h[15];
  b.crc32 = Load32Le(h + 16);
  b.time = Load32Le(h + 20);
  b.unpack_version = h[24];
  b.method = h[25];
  b.name_length = Load16Le(h + 26);
  b.attributes = Load32Le(h + 28);
}

// Walks from the current offset to the next member block and reads its name;
// false at the end of the image, a damaged header or a sub-block, with the
// offset and the header fields as they were.
bool RarReadBlock()
{
  BlockHeader saved = g_Block;
  uint32_t start = g_Image.offset;
  for (;;)
  {
    uint32_t o = g_Image.offset;
    uint8_t h[RAR_FILE_HEADER_SIZE];
    if (RarReadImage(h, RAR_FILE_HEADER_SIZE) != RAR_FILE_HEADER_SIZE)
      break;
    RarReadBlockHeader(h);
    if (g_Block.size < 7)
      break;
    uint64_t next = uint64_t{o} + g_Block.size;
    if (g_Block.flags & RAR_FLAG_LONG_BLOCK)
      next += g_Block.packed_size;
    if (next <= o || next > 0xFFFFFFFF)
      break;
    g_Block.next_offset = static_cast<uint32_t>(next);
    if (g_Block.type == BLOCK_MEMBER)
    {
      uint32_t n = g_Block.name_length < RAR_NAME_LIMIT ? g_Block.name_length : RAR_NAME_LIMIT;
      if (n > 0 && RarReadImage(g_Block.name, n) != n)
        break;
      g_Block.name[n] = '\0';
      g_Block.name_length = static_cast<uint16_t>(n);
      g_Block.data_offset = g_Image.offset;
      return true;
    }
    if (g_Block.type == BLOCK_SUB)
      break;
    g_Image.offset = g_Block.next_offset;
  }
  g_Block = saved;
  g_Image.offset = start;
  return false;
}

void RarUpperCase(char* s)
{
  for (; *s; s++)
    if (*s >= 'a' && *s <= 'z')
      *s = static_cast<char>(*s - 'a' + 'A');
}

int RarCompareNames(const char* a, const char* b)
{
  char x[COMPARE_LIMIT + 1];
  char y[COMPARE_LIMIT + 1];
  std::strncpy(x, a, COMPARE_LIMIT);
  std::strncpy(y, b, COMPARE_LIMIT);
  x[COMPARE_LIMIT] = y[COMPARE_LIMIT] = '\0';
  for (char* s : {x, y})
  {
    for (char* c = s; *c; c++)
      if (*c == '\\' || *c == '/')
        *c = '_';
    RarUpperCase(s);
  }
  return std::strcmp(x, y);
}

bool RarCopyStoredEntry(uint8_t* output, uint32_t* length)
{
  uint32_t n = g_Block.unpacked_size < g_Block.packed_size ? g_Block.unpacked_size : g_Block.packed_size;
  *length = n == 0 ? 0 : RarReadPacked(output, n);
  return *length == g_Block.unpacked_size;
}

bool RarExtractMatchingEntry(uint8_t** data, uint32_t* length, const char* name, uint8_t* window)
{
  RarResetUnpack();
  while (RarReadBlock())
  {
    bool match = RarCompareNames(g_Block.name, name) == 0;
    uint8_t* output = nullptr;
    if (match)
    {
      output = static_cast<uint8_t*>(std::calloc(g_Block.unpacked_size ? g_Block.unpacked_size : 1, 1));
      if (!output)
      {
        g_Failure = "there is not enough memory for the member";
        return false;
      }
      *data = output;
      *length = 0;
    }
    if (match || (g_MainFlags & RAR_MAIN_SOLID))
    {
      if (g_Block.unpack_version < FIRST_UNPACK_VERSION || g_Block.unpack_version > LAST_UNPACK_VERSION)
      {
        g_Failure = "its member needs a newer RAR version";
        return false;
      }
      // Without the password a member's bytes cannot be deciphered.
      if (g_Block.flags & RAR_FLAG_ENCRYPTED)
      {
        g_Failure = "its member is encrypted";
        return false;
      }
      g_PackedLeft = g_Block.packed_size;
      g_Image.offset = g_Block.data_offset;
      bool whole;
      if (g_Block.method == METHOD_STORED)
        whole = output ? RarCopyStoredEntry(output, length) : true;
      else
      {
        RarUnpackJob job = {
            window, output, g_Block.unpacked_size, 0, (g_Block.flags & RAR_FLAG_SOLID) != 0, RarReadPacked};
        whole = RarDecompress(&job);
        if (output)
          *length = job.written;
      }
      if (match)
      {
        uint32_t crc = RarUpdateCrc32(0, output, g_Block.unpacked_size);
        if (!whole || crc != g_Block.crc32)
        {
          g_Failure = "its member is damaged (CRC check failed)";
          return false;
        }
      }
    }
    g_Image.offset = g_Block.next_offset;
    if (match)
      return true;
  }
  g_Failure = "the member was not found";
  return false;
}

} // namespace

RarArchiveImage* RarLoadArchiveImage(const char* path)
{
  std::free(g_Image.data);
  g_Image = {};
  g_Failure = "it cannot be opened or read";
  if (!path || !*path || std::strlen(path) >= RAR_PATH_LIMIT)
    return nullptr;
  char volume[RAR_PATH_LIMIT + 8];
  std::strcpy(volume, path);
  size_t path_length = std::strlen(path);
  uint32_t member_header = 0; // of the member header in the image
  for (uint32_t counter = 0;; counter++)
  {
    uint32_t size = 0;
    uint8_t* file = ReadWholeFile(volume, &size);
    if (!file)
      return FailLoad(counter == 0 ? "it cannot be opened or read" : "a volume of the set is missing",
                      nullptr);
    VolumeMember v;
    if (!FindFirstMember(file, size, &v))
      return FailLoad(size >= RAR_MARKER_SIZE && std::memcmp(file, RAR_MARKER, RAR_MARKER_SIZE) == 0
                          ? "it is damaged (a header lies outside the file)"
                          : "it is not a RAR archive",
                      file);
    if (counter == 0)
    {
      // The image: marker, main header, the first member's header and data.
      g_Image.data = static_cast<uint8_t*>(std::malloc(v.data + v.packed));
      if (!g_Image.data)
        return FailLoad("there is not enough memory for the archive", file);
      std::memcpy(g_Image.data, file, v.data + uint64_t{v.packed});
      g_Image.size = v.data + v.packed;
      member_header = v.member_header;
    }
    else
    {
      // A later volume continues the member.
      if (!(v.flags & RAR_FLAG_SPLIT_BEFORE) || uint64_t{g_Image.size} + v.packed > 0xFFFFFFFF)
        return FailLoad("a volume of the set does not continue its member", file);
      uint8_t* grown = static_cast<uint8_t*>(std::realloc(g_Image.data, g_Image.size + v.packed));
      if (!grown)
        return FailLoad("there is not enough memory for the archive", file);
      g_Image.data = grown;
      std::memcpy(g_Image.data + g_Image.size, file + v.data, v.packed);
      g_Image.size += v.packed;
      uint8_t* packed = g_Image.data + member_header + 7;
      Store32Le(packed, Load32Le(packed) + v.packed);
    }
    std::free(file);
    bool more = (v.main_flags & RAR_MAIN_VOLUME) && (v.flags & RAR_FLAG_SPLIT_AFTER) &&
                counter < RAR_MAX_VOLUMES && path_length >= 2;
    if (!more)
    {
      // The last part holds the CRC-32 of the whole member.
      Store32Le(g_Image.data + member_header + 16, v.crc32);
      g_Image.offset = 0;
      g_Failure = "";
      return &g_Image;
    }
    std::snprintf(volume + path_length - 2, 8, "%02u", counter);
  }
}

uint32_t RarListEntries(RarArchiveImage* image, RarEntry** list)
{
  *list = nullptr;
  if (!image || image != &g_Image || !image->data)
    return 0;
  image->offset = 0;
  if (!RarCheckSignature())
    return 0;
  uint8_t* window = static_cast<uint8_t*>(std::malloc(RAR_WINDOW_SIZE));
  if (!window)
    return 0;
  uint32_t count = 0;
  RarEntry** tail = list;
  while (RarReadBlock())
  {
    RarEntry* e = static_cast<RarEntry*>(std::calloc(1, sizeof(RarEntry)));
    char* name = static_cast<char*>(std::malloc(g_Block.name_length + 1u));
    if (!e || !name)
    {
      std::free(e);
      std::free(name);
      break;
    }
    std::memcpy(name, g_Block.name, g_Block.name_length + 1u);
    *e = {name,
          g_Block.name_length,
          g_Block.packed_size,
          g_Block.unpacked_size,
          g_Block.host_system,
          g_Block.crc32,
          g_Block.time,
          g_Block.unpack_version,
          g_Block.method,
          g_Block.attributes,
          nullptr};
    *tail = e;
    tail = &e->next;
    count++;
    image->offset = g_Block.next_offset;
  }
  std::free(window);
  return count;
}

bool RarExtractEntryByName(uint8_t** data, uint32_t* length, const char* name, RarArchiveImage* image,
                           const char*)
{
  *data = nullptr;
  *length = 0;
  g_Failure = "it is not a RAR archive";
  if (!image || image != &g_Image || !image->data)
    return false;
  image->offset = 0;
  if (!RarCheckSignature())
    return false;
  uint8_t* window = static_cast<uint8_t*>(std::malloc(RAR_WINDOW_SIZE));
  if (!window)
  {
    g_Failure = "there is not enough memory for the window";
    return false;
  }
  bool ok = RarExtractMatchingEntry(data, length, name, window);
  std::free(window);
  if (!ok)
  {
    std::free(*data);
    *data = nullptr;
    *length = 0;
  }
  else
    g_Failure = "";
  return ok;
}

void RarFreeEntryList(RarArchiveImage* image, RarEntry* list)
{
  while (list)
  {
    RarEntry* next = list->next;
    std::free(list->name);
    std::free(list);
    list = next;
  }
  if (image)
  {
    std::free(image->data);
    *image = {};
  }
}

const char* RarFailureText()
{
  return g_Failure;
}
