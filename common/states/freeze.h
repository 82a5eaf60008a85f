#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>
#include <zlib.h>

// Freeze files (saved states): the container and the block codec.
//
// A freeze file is one gzip stream (zlib's gz* functions, so a file stored
// uncompressed reads the same):
//   signature line  14 bytes           "#!velmor:0001\n": the signature, ':', the format
//                                      version in four decimal digits, a line feed
//   name record     11 + name + 1      "NAM:%06d:" with the name's length counting its
//                                      zero byte, the name (the ROM file's name without
//                                      its folder), a zero byte
//   blocks          11 + length each   one after another; nothing follows the last
// Block framing:
//   0   3 bytes  tag: three ASCII letters ("CPU", "VRA", ...)
//   3   1        ':'
//   4   6        data length, zero-padded decimal, 1-999999
//   10  1        ':'
//   11  length   data
// A raw block's data are a memory area as it lies in memory.  A struct
// block's data are a record packed through its field table: the fields one
// after another in table order, each multi-byte value most significant byte
// first, then zero bytes up to the block length, which the format fixes per
// block.  Host pointers never travel in a block.

constexpr char FREEZE_SIGNATURE[] = "#!velmor";
constexpr int FREEZE_FORMAT_VERSION = 1;
constexpr uint32_t FREEZE_HEADER_SIZE = 14;
constexpr uint32_t FREEZE_BLOCK_HEADER_SIZE = 11;
constexpr uint32_t FREEZE_BLOCK_LENGTH_LIMIT = 999999; // six decimal digits
// The name record is read into this many bytes: up to 259 characters are kept.
constexpr uint32_t FREEZE_NAME_ROOM = 260;

enum FreezeFieldKind : int32_t
{
  FREEZE_FIELD_SCALAR = 0, // one unsigned value of Count bytes (1, 2, 4 or 8)
  FREEZE_FIELD_BYTES = 1,  // Count bytes as they are
  FREEZE_FIELD_WORDS = 2,  // Count 16-bit values
  FREEZE_FIELD_DWORDS = 3, // Count 32-bit values
};

// One entry of a field table: a member of the record and how it is packed.
// Offset is the member's place in the host record (offsetof), which is not
// its place in the block: the block's layout is the table order.
struct FreezeFieldDescriptor
{
  int32_t Offset;
  int32_t Count; // the scalar's width in bytes, or the number of array elements
  int32_t Kind;  // FreezeFieldKind
};

// Bytes the field takes, in the record and in the block alike.
constexpr uint32_t GetFreezeFieldBytes(int32_t count, int32_t kind)
{
  return static_cast<uint32_t>(kind == FREEZE_FIELD_WORDS    ? 2 * count
                               : kind == FREEZE_FIELD_DWORDS ? 4 * count
                                                             : count);
}

// The descriptor of a member from its type: an integer or enumeration is a
// scalar of its own width, an array of 8-, 16- or 32-bit elements a run of
// bytes, words or double words.
template <typename T> constexpr FreezeFieldDescriptor DescribeFreezeField(size_t offset)
{
  const int32_t at = static_cast<int32_t>(offset);
  if constexpr (std::is_array_v<T>)
  {
    using Element = std::remove_extent_t<T>;
    static_assert(std::is_integral_v<Element> && std::rank_v<T> == 1, "arrays of plain integers only");
    constexpr int32_t n = static_cast<int32_t>(std::extent_v<T>);
    static_assert(sizeof(Element) == 1 || sizeof(Element) == 2 || sizeof(Element) == 4);
    constexpr int32_t kind = sizeof(Element) == 1   ? FREEZE_FIELD_BYTES
                             : sizeof(Element) == 2 ? FREEZE_FIELD_WORDS
                                                    : FREEZE_FIELD_DWORDS;
    return {at, n, kind};
  }
  else
  {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>, "host pointers are never stored");
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    return {at, static_cast<int32_t>(sizeof(T)), FREEZE_FIELD_SCALAR};
  }
}

// The descriptor of `member` of `Record`, placed `base` bytes further into
// the record (for records inside records and arrays of records).
#define FREEZE_FIELD(Record, member, base)                                                                   \
  DescribeFreezeField<decltype(Record::member)>(offsetof(Record, member) + (base))

// A field table of N entries built at compile time (Count reaches N once it
// is filled).  Its type gives the entry count as a constant, so a table
// defined in one unit serves a constant table of another (the chip rows).
template <uint32_t N> struct FreezeFieldTable
{
  FreezeFieldDescriptor Fields[N] = {};
  uint32_t Count = 0;
};

// The packed size of a table's fields.
constexpr uint32_t CountPackedFreezeBytes(const FreezeFieldDescriptor* fields, uint32_t count)
{
  uint32_t bytes = 0;
  for (uint32_t n = 0; n < count; n++)
    bytes += GetFreezeFieldBytes(fields[n].Count, fields[n].Kind);
  return bytes;
}

// A table fits its record and its block: every kind and width is one the
// codec knows, every field lies inside a record of `record_size` bytes, and
// the packed fields fit the block length.
constexpr bool FreezeFieldsFit(const FreezeFieldDescriptor* fields, uint32_t count, size_t record_size,
                               uint32_t length)
{
  for (uint32_t n = 0; n < count; n++)
  {
    const FreezeFieldDescriptor& f = fields[n];
    if (f.Kind < FREEZE_FIELD_SCALAR || f.Kind > FREEZE_FIELD_DWORDS || f.Offset < 0 || f.Count <= 0)
      return false;
    if (f.Kind == FREEZE_FIELD_SCALAR && f.Count != 1 && f.Count != 2 && f.Count != 4 && f.Count != 8)
      return false;
    if (static_cast<size_t>(f.Offset) + GetFreezeFieldBytes(f.Count, f.Kind) > record_size)
      return false;
  }
  return CountPackedFreezeBytes(fields, count) <= length;
}

// A struct block: its tag, its field table and its block length.
struct FreezeBlockLayout
{
  const char* Tag;
  const FreezeFieldDescriptor* Fields;
  uint32_t FieldCount;
  uint32_t Length;
  // True when every value of the packed data is one the machine can take
  // (null: any data is taken).  Checked before anything is applied.
  bool (*Accepts)(const uint8_t* packed);
};

// Packs the record's fields into `packed` (the packed size of the table).
void PackFreezeFields(const void* record, const FreezeFieldDescriptor* fields, uint32_t count,
                      uint8_t* packed);
// The exact inverse, field by field in table order: bytes of the record that
// no entry covers are left as they are.
void UnpackFreezeStructBlock(void* record, const FreezeFieldDescriptor* fields, uint32_t count,
                             const uint8_t* packed);

// Writing.  Each returns true when every byte went into the stream.
// The signature line and the name record.
bool WriteFreezeSignature(gzFile file, const char* name);
bool WriteFreezeRawBlock(gzFile file, const char* tag, const void* bytes, uint32_t length);
// Packs the record into a block of the layout's length; a null record gives
// a block of zeros.
bool WriteFreezeStructBlock(gzFile file, const FreezeBlockLayout& layout, const void* record);

// Reading goes through a reader over the whole file in memory.  A gzip
// stream (the usual form) is inflated as it is read; a file of any other
// form is the stream itself, stored uncompressed.  The reader can put one
// block header back: a block that is absent leaves the stream at its
// header, for the next read.
struct FreezeReader
{
  const uint8_t* Data = nullptr; // the file, which outlives the reader
  size_t Size = 0;
  size_t Position = 0; // the next byte of a stored file
  bool Packed = false; // the file is a gzip stream
  bool Ended = false;  // its end was reached, and its checksum and length matched
  bool Inflating = false;
  z_stream Stream = {};
  uint8_t Pending[FREEZE_BLOCK_HEADER_SIZE] = {}; // bytes put back, read again first
  uint32_t PendingBytes = 0;
  // The gzip stream is damaged or cut short, or bytes follow its end.
  bool Failed = false;

  FreezeReader() = default;
  FreezeReader(const FreezeReader&) = delete;
  FreezeReader& operator=(const FreezeReader&) = delete;
  ~FreezeReader();
};

// Starts reading the `size` bytes of a file.
void StartFreezeReader(FreezeReader* reader, const uint8_t* data, size_t size);
// Reads up to n bytes; returns how many arrived.
uint32_t ReadFreezeBytes(FreezeReader* reader, void* out, uint32_t n);
// After the last block: true when the stream ends there and is not damaged
// (reaching the end of a gzip stream verifies its stored checksum) and no
// byte follows the gzip stream.  Anything after the last block, a block cut
// short among it, is false.
bool FinishFreezeReader(FreezeReader* reader);

// Reads one block of the given tag into `room` bytes: 1 when it was there and
// read; -1 when it is absent (another tag, a bad header, a zero length) or
// cut short, with the stream back at the block's header.  A longer block is
// cut to `room` and the rest skipped; a shorter one leaves the rest of the
// buffer as it was.  `taken`, when given, gets the bytes put in the buffer.
int ReadFreezeBlock(FreezeReader* reader, const char* tag, uint8_t* buffer, uint32_t room,
                    uint32_t* taken = nullptr);

// A block read into its own zero-filled heap buffer.
struct FreezeBuffer
{
  std::unique_ptr<uint8_t[]> Bytes;
  uint32_t Size = 0;
  explicit operator bool() const { return Bytes != nullptr; }
};
// Reads the block into a new buffer of `size` bytes; on -1 the buffer is
// empty (also when it cannot be allocated).
int ReadFreezeRawBlock(FreezeReader* reader, const char* tag, FreezeBuffer* out, uint32_t size);
int ReadFreezeStructBlock(FreezeReader* reader, const FreezeBlockLayout& layout, FreezeBuffer* out);

// The most a freeze file may take on disk.  A file of the format holds at
// most a few dozen blocks of under a megabyte each; larger files are
// refused rather than held in memory.
constexpr size_t FREEZE_FILE_LIMIT = 32u << 20;

// The name of a freeze file: a path whose file name has no extension gets
// ".000".
std::string CompleteFreezeFileName(const char* path);

// Reads the whole freeze file at `path` (its name completed) for a load.
// False when there is none, or it cannot be taken: a directory, a FIFO or
// a device, a file too large or one that cannot be read, which says why on
// screen.
bool ReadFreezeFileBytes(const char* path, std::vector<uint8_t>* bytes);

// What the hosts' OpenFreezeFile and CloseFreezeFile do once the file's name
// is complete with its extension.  A stream opened for writing goes into a
// temporary file beside the named one (its name plus ".tmp"); closing it
// with `keep` renames it over the named file when every byte reached the
// disk, and otherwise removes it, so the old file is replaced only by a
// whole new one.  A write that cannot start says why on screen.  One write
// is open at a time.  A stream opened for reading is never one of a file
// that is not a regular file.
bool OpenFreezeFileStream(const char* name, bool reading, gzFile* file);
// True when the stream closed cleanly and, for a write, the file was replaced.
bool CloseFreezeFileStream(gzFile file, bool keep);
