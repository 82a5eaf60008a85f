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
#include <vector>
#include <zlib.h>

#include "archive/rardecode.h"
#include "common/byteorder.h"
#include "common/fileio.h"

namespace
{

// Loads an archive into one heap image, joining the parts of a member that spans volumes, then
// lists or extracts from that image. RarLoadArchiveImage must succeed first; listing and
// extraction rewind the image offset, pass the marker and main header, and step from block to
// block with RarReadBlock, which leaves the current header in static state. Extraction gives the
// decoder its packed bytes through RarReadPacked and checks the output against the header's
// CRC-32. Image, block header and last result are single statics, so one archive is held at a time
// and calls must not overlap.
constexpr uint8_t RAR_MARKER[RAR_MARKER_SIZE] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr uint8_t ALTERNATIVE_MARKER[RAR_MARKER_SIZE] = {'V', 'o', 'r', 'n', 'e', 'k', '!'};
constexpr uint8_t BLOCK_MEMBER = 0x74;
constexpr uint8_t BLOCK_SUB = 0x77;
constexpr uint8_t METHOD_STORED = 0x30;
constexpr uint8_t FIRST_UNPACK_VERSION = 13;
constexpr uint8_t LAST_UNPACK_VERSION = 20;
constexpr uint32_t COMPARE_LIMIT = 512;
// Longest volume read (bytes): the image's offsets are 32-bit.
constexpr size_t RAR_VOLUME_LIMIT = 0x7FFFFFFF;

// A successful load returns the address of this one object, so a second load replaces the archive
// behind a pointer obtained from the first.
RarArchiveImage s_Image = {};
RarResult s_Result = RAR_OK;

// The header fields of the block being looked at.
struct BlockHeader
{
  uint8_t Type;
  uint16_t Flags;
  uint16_t Size;
  uint32_t PackedSize;
  uint32_t UnpackedSize;
  uint8_t HostSystem;
  uint32_t Crc32;
  uint32_t Time;
  uint8_t UnpackVersion;
  uint8_t Method;
  uint16_t NameLength;
  uint32_t Attributes;
  char Name[RAR_NAME_LIMIT + 1];
  uint32_t DataOffset;
  uint32_t NextOffset;
};
BlockHeader s_Block;
uint16_t s_MainFlags;
// Packed bytes the current member may still deliver. It is set from the header before each decode
// and counted down by RarReadPacked, so the decoder cannot run on into the next block.
uint32_t s_PackedLeft;

// Reads all n bytes or none, moving the offset only on success. Offset is compared with Size
// before the subtraction, which would otherwise wrap. A request for 0 bytes returns 0, the same as
// a failure.
uint32_t RarReadImage(void* to, uint32_t n)
{
  RarArchiveImage& im = s_Image;
  if (n == 0 || im.Offset > im.Size || n > im.Size - im.Offset)
    return 0;
  std::memcpy(to, im.Data + im.Offset, n);
  im.Offset += n;
  return n;
}

// Reads at most the member's packed bytes still to come, and no further
// than the image holds.
uint32_t RarReadPacked(uint8_t* to, uint32_t n)
{
  RarArchiveImage& im = s_Image;
  uint32_t left = im.Offset < im.Size ? im.Size - im.Offset : 0;
  n = n < s_PackedLeft ? n : s_PackedLeft;
  n = n < left ? n : left;
  if (n == 0)
    return 0;
  RarReadImage(to, n);
  s_PackedLeft -= n;
  return n;
}

// Runs start from 0, as zlib's crc32 expects; an empty member therefore yields 0.
uint32_t RarUpdateCrc32(uint32_t crc, const uint8_t* data, uint32_t count)
{
  return static_cast<uint32_t>(crc32(crc, data, count));
}

// The first member of one volume, every offset checked against the file.
struct VolumeMember
{
  uint32_t MemberHeader; // 7 + M
  uint16_t MainFlags;
  uint16_t Flags;
  uint32_t Data; // D = 7 + M + F
  uint32_t Packed;
  uint32_t Crc32;
};

// With a main header of 13 bytes the member header lies at 7 + 13 = 20; if that header is 45 bytes
// long, its data start at 65. The data must end inside the file, so the caller can copy Data +
// Packed bytes without another check.
bool FindFirstMember(const uint8_t* file, uint32_t size, VolumeMember* v)
{
  if (size < RAR_MARKER_SIZE + RAR_MAIN_HEADER_SIZE || std::memcmp(file, RAR_MARKER, RAR_MARKER_SIZE) != 0)
    return false;
  v->MainFlags = Load16Le(file + 10);
  uint64_t member = RAR_MARKER_SIZE + uint64_t{Load16Le(file + 12)};
  if (member + RAR_FILE_HEADER_SIZE > size)
    return false;
  const uint8_t* h = file + member;
  v->MemberHeader = static_cast<uint32_t>(member);
  v->Flags = Load16Le(h + 3);
  uint32_t header_size = Load16Le(h + 5);
  v->Packed = Load32Le(h + 7);
  v->Crc32 = Load32Le(h + 16);
  // The sum is kept in 64 bits: a packed size near 2^32 would wrap in 32 bits and pass the size
  // test.
  uint64_t data = member + header_size;
  if (header_size < RAR_FILE_HEADER_SIZE || data + v->Packed > size)
    return false;
  v->Data = static_cast<uint32_t>(data);
  return true;
}

// Drops whatever part of the image was already joined, so a failed load leaves no half-built
// archive. It returns nullptr so that the loader can fail in a single return statement.
RarArchiveImage* FailLoad(RarResult why)
{
  std::free(s_Image.Data);
  s_Image = {};
  s_Result = why;
  return nullptr;
}

// Expects the image offset at 0 and leaves it on the first block after the main header.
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
  s_MainFlags = Load16Le(main + 3);
  // The offset comes from the header's own size field, not from the 13 bytes read, so a longer
  // main header is stepped over whole.
  s_Image.Offset = RAR_MARKER_SIZE + Load16Le(main + 5);
  return true;
}

// Every block type is read through the member layout. For a block that is not a member,
// RarReadBlock uses just the type, flags and size, plus the packed size when the long-block flag
// is set.
void RarReadBlockHeader(const uint8_t* h)
{
  BlockHeader& b = s_Block;
  b.Type = h[2];
  b.Flags = Load16Le(h + 3);
  b.Size = Load16Le(h + 5);
  b.PackedSize = Load32Le(h + 7);
  b.UnpackedSize = Load32Le(h + 11);
  b.HostSystem = h[15];
  b.Crc32 = Load32Le(h + 16);
  b.Time = Load32Le(h + 20);
  b.UnpackVersion = h[24];
  b.Method = h[25];
  b.NameLength = Load16Le(h + 26);
  b.Attributes = Load32Le(h + 28);
}

// Walks from the current offset to the next member block and reads its name;
// false at the end of the image, a damaged header or a sub-block, with the
// offset and the header fields as they were.
bool RarReadBlock()
{
  BlockHeader saved = s_Block;
  uint32_t start = s_Image.Offset;
  for (;;)
  {
    uint32_t o = s_Image.Offset;
    uint8_t h[RAR_FILE_HEADER_SIZE];
    if (RarReadImage(h, RAR_FILE_HEADER_SIZE) != RAR_FILE_HEADER_SIZE)
      break;
    RarReadBlockHeader(h);
    // CRC, type, flags and size take 2 + 1 + 2 + 2 = 7 bytes, so a smaller size is damage; a size
    // of 0 would also keep the walk on the same spot.
    if (s_Block.Size < 7)
      break;
    // The next block follows the header and its data: a block at 20 with a 45-byte header and 1000
    // packed bytes leads to 1065. Computed in 64 bits so that an end past 32 bits is caught below.
    uint64_t next = uint64_t{o} + s_Block.Size;
    if (s_Block.Flags & RAR_FLAG_LONG_BLOCK)
      next += s_Block.PackedSize;
    if (next <= o || next > 0xFFFFFFFF)
      break;
    s_Block.NextOffset = static_cast<uint32_t>(next);
    if (s_Block.Type == BLOCK_MEMBER)
    {
      // Longer names are cut to 259 characters, which leaves room for the terminator. NameLength
      // is then lowered to the stored length, and RarListEntries relies on that when it copies the
      // name.
      uint32_t n = s_Block.NameLength < RAR_NAME_LIMIT ? s_Block.NameLength : RAR_NAME_LIMIT;
      if (n > 0 && RarReadImage(s_Block.Name, n) != n)
        break;
      s_Block.Name[n] = '\0';
      s_Block.NameLength = static_cast<uint16_t>(n);
      s_Block.DataOffset = s_Image.Offset;
      return true;
    }
    if (s_Block.Type == BLOCK_SUB)
      break;
    s_Image.Offset = s_Block.NextOffset;
  }
  s_Block = saved;
  s_Image.Offset = start;
  return false;
}

void RarUpperCase(char* s)
{
  for (; *s; s++)
    if (*s >= 'a' && *s <= 'z')
      *s = static_cast<char>(*s - 'a' + 'A');
}

// Compares without regard to ASCII case or to the kind of separator: "dir/a.txt" equals
// "DIR\A.TXT", and also "dir_a.txt", since both slashes become underscores. The work is done on
// copies cut to 512 characters, so the arguments stay untouched.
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

// Copies no more than the smaller of the two sizes, because the output block has room for the
// unpacked size alone. A member with fewer packed than unpacked bytes thus comes out short and
// returns false.
bool RarCopyStoredEntry(uint8_t* output, uint32_t* length)
{
  uint32_t n = s_Block.UnpackedSize < s_Block.PackedSize ? s_Block.UnpackedSize : s_Block.PackedSize;
  *length = n == 0 ? 0 : RarReadPacked(output, n);
  return *length == s_Block.UnpackedSize;
}

// Finds the member and decodes it. In a solid archive the compressed members before it are decoded
// too, with a null output, since later matches refer to the window they leave behind; otherwise
// they are skipped. The output block reaches the caller through data even when decoding fails, and
// the caller frees it.
bool RarExtractMatchingEntry(uint8_t** data, uint32_t* length, const char* name, uint8_t* window)
{
  // Makes the first decoded member start afresh even if flagged solid; the new window holds
  // nothing from an earlier extraction.
  RarResetUnpack();
  while (RarReadBlock())
  {
    bool match = RarCompareNames(s_Block.Name, name) == 0;
    uint8_t* output = nullptr;
    if (match)
    {
      // At least one byte is requested so that an empty member still gets a non-null block. Zeroed
      // memory matters because the CRC below covers the full unpacked size even when decoding
      // stopped early.
      output = static_cast<uint8_t*>(std::calloc(s_Block.UnpackedSize ? s_Block.UnpackedSize : 1, 1));
      if (!output)
      {
        s_Result = RAR_ERR_MEMBER_MEMORY;
        return false;
      }
      *data = output;
      *length = 0;
    }
    if (match || (s_MainFlags & RAR_MAIN_SOLID))
    {
      if (s_Block.UnpackVersion < FIRST_UNPACK_VERSION || s_Block.UnpackVersion > LAST_UNPACK_VERSION)
      {
        s_Result = RAR_ERR_VERSION;
        return false;
      }
      // Without the password a member's bytes cannot be deciphered.
      if (s_Block.Flags & RAR_FLAG_ENCRYPTED)
      {
        s_Result = RAR_ERR_ENCRYPTED;
        return false;
      }
      s_PackedLeft = s_Block.PackedSize;
      s_Image.Offset = s_Block.DataOffset;
      bool whole;
      if (s_Block.Method == METHOD_STORED)
        whole = output ? RarCopyStoredEntry(output, length) : true;
      else
      {
        RarUnpackJob job = {
            window, output, s_Block.UnpackedSize, 0, (s_Block.Flags & RAR_FLAG_SOLID) != 0, RarReadPacked};
        whole = RarDecompress(&job);
        if (output)
          *length = job.Written;
      }
      if (match)
      {
        uint32_t crc = RarUpdateCrc32(0, output, s_Block.UnpackedSize);
        if (!whole || crc != s_Block.Crc32)
        {
          s_Result = RAR_ERR_CRC;
          return false;
        }
      }
    }
    // The next block is found from the header, not from where reading stopped, as the decoder need
    // not consume all packed bytes.
    s_Image.Offset = s_Block.NextOffset;
    if (match)
      return true;
  }
  s_Result = RAR_ERR_NOT_FOUND;
  return false;
}

} // namespace

// Builds the image volume by volume. The first supplies the marker, headers and data of its first
// member; each later one adds just its packed data, and the member header in the image is patched
// to describe the joined whole.
RarArchiveImage* RarLoadArchiveImage(const char* path)
{
  // The previous archive is released before the path is even checked, so a failed load leaves none
  // loaded.
  std::free(s_Image.Data);
  s_Image = {};
  s_Result = RAR_ERR_OPEN;
  if (!path || !*path || std::strlen(path) >= RAR_PATH_LIMIT)
    return nullptr;
  char volume[RAR_PATH_LIMIT + 8];
  std::strcpy(volume, path);
  size_t path_length = std::strlen(path);
  uint32_t member_header = 0; // of the member header in the image
  for (uint32_t counter = 0;; counter++)
  {
    // A later volume is read as the first is: whole, and only when it is a
    // regular file (a FIFO of that name would hold the program).
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(volume, RAR_VOLUME_LIMIT, &bytes) != FileRead::OK)
      return FailLoad(counter == 0 ? RAR_ERR_OPEN : RAR_ERR_VOLUME_MISSING);
    const uint8_t* file = bytes.data();
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    VolumeMember v;
    // The marker decides between the two errors: a file that begins with it but whose headers or
    // data do not fit is damaged, anything else is not an archive.
    if (!FindFirstMember(file, size, &v))
      return FailLoad(size >= RAR_MARKER_SIZE && std::memcmp(file, RAR_MARKER, RAR_MARKER_SIZE) == 0
                          ? RAR_ERR_DAMAGED
                          : RAR_ERR_NOT_RAR);
    if (counter == 0)
    {
      // The image: marker, main header, the first member's header and data.
      s_Image.Data = static_cast<uint8_t*>(std::malloc(v.Data + v.Packed));
      if (!s_Image.Data)
        return FailLoad(RAR_ERR_ARCHIVE_MEMORY);
      std::memcpy(s_Image.Data, file, v.Data + uint64_t{v.Packed});
      s_Image.Size = v.Data + v.Packed;
      member_header = v.MemberHeader;
    }
    else
    {
      // A later volume continues the member.
      if (!(v.Flags & RAR_FLAG_SPLIT_BEFORE) || uint64_t{s_Image.Size} + v.Packed > 0xFFFFFFFF)
        return FailLoad(RAR_ERR_VOLUME_ORDER);
      // On failure realloc leaves the old block valid, so s_Image.Data keeps it until FailLoad
      // frees it.
      uint8_t* grown = static_cast<uint8_t*>(std::realloc(s_Image.Data, s_Image.Size + v.Packed));
      if (!grown)
        return FailLoad(RAR_ERR_ARCHIVE_MEMORY);
      s_Image.Data = grown;
      std::memcpy(s_Image.Data + s_Image.Size, file + v.Data, v.Packed);
      s_Image.Size += v.Packed;
      // The packed size at offset 7 of the member header grows with each part; RarReadBlock and
      // RarReadPacked later take the joined data for one run. Parts of 1000 and 400 bytes give
      // 1400.
      uint8_t* packed = s_Image.Data + member_header + 7;
      Store32Le(packed, Load32Le(packed) + v.Packed);
    }
    bool more = (v.MainFlags & RAR_MAIN_VOLUME) && (v.Flags & RAR_FLAG_SPLIT_AFTER) &&
                counter < RAR_MAX_VOLUMES && path_length >= 2;
    if (!more)
    {
      // The last part holds the CRC-32 of the whole member.
      Store32Le(s_Image.Data + member_header + 16, v.Crc32);
      s_Image.Offset = 0;
      s_Result = RAR_OK;
      return &s_Image;
    }
    // Replaces the last two characters of the path: "x.rar" is followed by "x.r00", then "x.r01".
    // Counter 99 gives "x.r99", and after reading that one the limit of 100 stops the loop.
    std::snprintf(volume + path_length - 2, 8, "%02u", counter);
  }
}

// Accepts just the image from RarLoadArchiveImage while it is still loaded. If memory runs out
// midway, the entries built so far stay linked and counted. Names and entries are separate blocks,
// released by RarFreeEntryList.
uint32_t RarListEntries(RarArchiveImage* image, RarEntry** list)
{
  *list = nullptr;
  if (!image || image != &s_Image || !image->Data)
    return 0;
  image->Offset = 0;
  if (!RarCheckSignature())
    return 0;
  uint8_t* window = static_cast<uint8_t*>(std::malloc(RAR_WINDOW_SIZE));
  if (!window)
    return 0;
  uint32_t count = 0;
  // Points at the link to fill next, first the caller's list head and then each entry's Next,
  // which keeps archive order without a special case for the first entry.
  RarEntry** tail = list;
  while (RarReadBlock())
  {
    RarEntry* e = static_cast<RarEntry*>(std::calloc(1, sizeof(RarEntry)));
    char* name = static_cast<char*>(std::malloc(s_Block.NameLength + 1u));
    if (!e || !name)
    {
      std::free(e);
      std::free(name);
      break;
    }
    std::memcpy(name, s_Block.Name, s_Block.NameLength + 1u);
    *e = {name,          s_Block.NameLength, s_Block.PackedSize,    s_Block.UnpackedSize, s_Block.HostSystem,
          s_Block.Crc32, s_Block.Time,       s_Block.UnpackVersion, s_Block.Method,       s_Block.Attributes,
          nullptr};
    *tail = e;
    tail = &e->Next;
    count++;
    image->Offset = s_Block.NextOffset;
  }
  std::free(window);
  return count;
}

bool RarExtractEntryByName(uint8_t** data, uint32_t* length, const char* name, RarArchiveImage* image,
                           const char*)
{
  *data = nullptr;
  *length = 0;
  // Set in advance for the early returns below; later failures overwrite it.
  s_Result = RAR_ERR_NOT_RAR;
  if (!image || image != &s_Image || !image->Data)
    return false;
  image->Offset = 0;
  if (!RarCheckSignature())
    return false;
  uint8_t* window = static_cast<uint8_t*>(std::malloc(RAR_WINDOW_SIZE));
  if (!window)
  {
    s_Result = RAR_ERR_WINDOW_MEMORY;
    return false;
  }
  bool ok = RarExtractMatchingEntry(data, length, name, window);
  std::free(window);
  if (!ok)
  {
    // The search may have stored a block before it failed. Freeing it here ensures that a caller
    // gets data only on success; if none was stored, the pointer is null and free does nothing.
    std::free(*data);
    *data = nullptr;
    *length = 0;
  }
  else
    s_Result = RAR_OK;
  return ok;
}

// Also releases the archive data when an image is given, after which listing and extraction refuse
// it until the next load. Pass a null image to free the list and keep the archive.
void RarFreeEntryList(RarArchiveImage* image, RarEntry* list)
{
  while (list)
  {
    RarEntry* next = list->Next;
    std::free(list->Name);
    std::free(list);
    list = next;
  }
  if (image)
  {
    std::free(image->Data);
    *image = {};
  }
}

RarResult RarLastResult()
{
  return s_Result;
}

const char* RarResultText(RarResult result)
{
  switch (result)
  {
    case RAR_OK: return "";
    case RAR_ERR_OPEN: return "it cannot be opened or read";
    case RAR_ERR_NOT_RAR: return "it is not a RAR archive";
    case RAR_ERR_DAMAGED: return "it is damaged (a header lies outside the file)";
    case RAR_ERR_VOLUME_MISSING: return "a volume of the set is missing";
    case RAR_ERR_VOLUME_ORDER: return "a volume of the set does not continue its member";
    case RAR_ERR_ARCHIVE_MEMORY: return "there is not enough memory for the archive";
    case RAR_ERR_WINDOW_MEMORY: return "there is not enough memory for the window";
    case RAR_ERR_MEMBER_MEMORY: return "there is not enough memory for the member";
    case RAR_ERR_NOT_FOUND: return "the member was not found";
    case RAR_ERR_VERSION: return "its member needs a newer RAR version";
    case RAR_ERR_ENCRYPTED: return "its member is encrypted";
    case RAR_ERR_CRC: return "its member is damaged (CRC check failed)";
  }
  return "";
}
