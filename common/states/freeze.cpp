#include "common/states/freeze.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

#include "common/byteorder.h"
#include "common/fileio.h"
#include "common/host.h"

namespace
{

// ShowCoreMessage numbers of the freeze-file opening.
constexpr int MESSAGE_KIND = 4;
constexpr int MSG_FREEZE_FILE_OPEN = 16;

// The first two bytes of a gzip stream.
constexpr uint8_t GZIP_MAGIC[2] = {0x1F, 0x8B};

// A value of `width` bytes (1, 2, 4 or 8) as the host keeps it.
uint64_t ReadHostValue(const uint8_t* at, int32_t width)
{
  switch (width)
  {
    case 1: return *at;
    case 2:
    {
      uint16_t v;
      std::memcpy(&v, at, 2);
      return v;
    }
    case 4:
    {
      uint32_t v;
      std::memcpy(&v, at, 4);
      return v;
    }
    default:
    {
      uint64_t v;
      std::memcpy(&v, at, 8);
      return v;
    }
  }
}

void WriteHostValue(uint8_t* at, uint64_t value, int32_t width)
{
  switch (width)
  {
    case 1: *at = static_cast<uint8_t>(value); break;
    case 2:
    {
      uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(at, &v, 2);
      break;
    }
    case 4:
    {
      uint32_t v = static_cast<uint32_t>(value);
      std::memcpy(at, &v, 4);
      break;
    }
    default: std::memcpy(at, &value, 8); break;
  }
}

// The element width of a field kind (the scalar's own width for a scalar).
int32_t ElementWidth(const FreezeFieldDescriptor& f)
{
  switch (f.Kind)
  {
    case FREEZE_FIELD_SCALAR: return f.Count;
    case FREEZE_FIELD_WORDS: return 2;
    case FREEZE_FIELD_DWORDS: return 4;
    default: return 1;
  }
}

int32_t ElementCount(const FreezeFieldDescriptor& f)
{
  return f.Kind == FREEZE_FIELD_SCALAR ? 1 : f.Count;
}

bool WriteAll(gzFile file, const void* bytes, uint32_t length)
{
  // gzwrite takes an unsigned count and answers the bytes it took, 0 on error.
  return length == 0 || gzwrite(file, bytes, length) == static_cast<int>(length);
}

bool WriteBlockHeader(gzFile file, const char* tag, uint32_t length)
{
  char header[FREEZE_BLOCK_HEADER_SIZE + 1];
  if (length > FREEZE_BLOCK_LENGTH_LIMIT || std::strlen(tag) != 3)
    return false;
  std::snprintf(header, sizeof(header), "%s:%06u:", tag, length);
  return WriteAll(file, header, FREEZE_BLOCK_HEADER_SIZE);
}

// The data length of a block header: bytes 4-9 and nothing else, all six of
// them decimal digits.  Byte 10, the closing ':', is not examined.
bool ParseBlockLength(const uint8_t* header, uint32_t* length)
{
  uint32_t value = 0;
  for (uint32_t i = 4; i < 10; i++)
  {
    if (header[i] < '0' || header[i] > '9')
      return false;
    value = value * 10 + (header[i] - '0');
  }
  *length = value;
  return true;
}

void PutBack(FreezeReader* reader, const uint8_t* header, uint32_t bytes)
{
  std::memcpy(reader->Pending, header, bytes);
  reader->PendingBytes = bytes;
}

// Reads and drops n bytes; false when the stream ends first.
bool SkipFreezeBytes(FreezeReader* reader, uint32_t n)
{
  uint8_t scratch[4096];
  while (n > 0)
  {
    uint32_t piece = n < sizeof(scratch) ? n : static_cast<uint32_t>(sizeof(scratch));
    if (ReadFreezeBytes(reader, scratch, piece) != piece)
      return false;
    n -= piece;
  }
  return true;
}

// The write in progress: its stream, the temporary file it goes to and the
// file it replaces.
struct PendingFreezeWrite
{
  gzFile file = nullptr;
  std::string temporary;
  std::string name;
};
PendingFreezeWrite pending_write;

void ShowOpenFailure(const char* format, const char* name, const char* why = "")
{
  // The renderer keeps the text's pointer while the message is shown.
  static char message[600];
  std::snprintf(message, sizeof(message), format, name, why);
  ShowCoreMessage(MESSAGE_KIND, MSG_FREEZE_FILE_OPEN, message);
}

} // namespace

void PackFreezeFields(const void* record, const FreezeFieldDescriptor* fields, uint32_t count,
                      uint8_t* packed)
{
  const uint8_t* base = static_cast<const uint8_t*>(record);
  for (uint32_t n = 0; n < count; n++)
  {
    const FreezeFieldDescriptor& f = fields[n];
    const uint8_t* at = base + f.Offset;
    const int32_t width = ElementWidth(f);
    for (int32_t e = 0; e < ElementCount(f); e++, at += width, packed += width)
      PutBigEndian(packed, ReadHostValue(at, width), width);
  }
}

void UnpackFreezeStructBlock(void* record, const FreezeFieldDescriptor* fields, uint32_t count,
                             const uint8_t* packed)
{
  uint8_t* base = static_cast<uint8_t*>(record);
  for (uint32_t n = 0; n < count; n++)
  {
    const FreezeFieldDescriptor& f = fields[n];
    uint8_t* at = base + f.Offset;
    const int32_t width = ElementWidth(f);
    for (int32_t e = 0; e < ElementCount(f); e++, at += width, packed += width)
      WriteHostValue(at, GetBigEndian(packed, width), width);
  }
}

bool WriteFreezeSignature(gzFile file, const char* name)
{
  char line[FREEZE_HEADER_SIZE + 1];
  std::snprintf(line, sizeof(line), "%s:%04d\n", FREEZE_SIGNATURE, FREEZE_FORMAT_VERSION);
  if (!WriteAll(file, line, FREEZE_HEADER_SIZE))
    return false;
  const uint32_t length = static_cast<uint32_t>(std::strlen(name)) + 1;
  return WriteFreezeRawBlock(file, "NAM", name, length);
}

bool WriteFreezeRawBlock(gzFile file, const char* tag, const void* bytes, uint32_t length)
{
  return WriteBlockHeader(file, tag, length) && WriteAll(file, bytes, length);
}

bool WriteFreezeStructBlock(gzFile file, const FreezeBlockLayout& layout, const void* record)
{
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[layout.Length]());
  if (!block || CountPackedFreezeBytes(layout.Fields, layout.FieldCount) > layout.Length)
    return false;
  if (record)
    PackFreezeFields(record, layout.Fields, layout.FieldCount, block.get());
  return WriteFreezeRawBlock(file, layout.Tag, block.get(), layout.Length);
}

FreezeReader::~FreezeReader()
{
  if (Inflating)
    inflateEnd(&Stream);
}

void StartFreezeReader(FreezeReader* reader, const uint8_t* data, size_t size)
{
  reader->Data = data;
  reader->Size = size;
  reader->Packed = size >= 2 && data[0] == GZIP_MAGIC[0] && data[1] == GZIP_MAGIC[1];
  if (!reader->Packed)
    return;
  // 15 window bits plus 16: a gzip header and trailer around the data.
  reader->Inflating = inflateInit2(&reader->Stream, 15 + 16) == Z_OK;
  reader->Failed = !reader->Inflating;
  reader->Stream.next_in = const_cast<Bytef*>(data);
  reader->Stream.avail_in = size > UINT32_MAX ? UINT32_MAX : static_cast<uInt>(size);
}

uint32_t ReadFreezeBytes(FreezeReader* reader, void* out, uint32_t n)
{
  uint8_t* to = static_cast<uint8_t*>(out);
  uint32_t done = 0;
  if (reader->PendingBytes > 0 && n > 0)
  {
    done = n < reader->PendingBytes ? n : reader->PendingBytes;
    std::memcpy(to, reader->Pending, done);
    std::memmove(reader->Pending, reader->Pending + done, reader->PendingBytes - done);
    reader->PendingBytes -= done;
  }
  if (!reader->Packed)
  {
    const size_t left = reader->Size - reader->Position;
    const uint32_t piece = n - done < left ? n - done : static_cast<uint32_t>(left);
    if (piece > 0)
      std::memcpy(to + done, reader->Data + reader->Position, piece);
    reader->Position += piece;
    return done + piece;
  }
  z_stream& z = reader->Stream;
  while (done < n && !reader->Failed && !reader->Ended)
  {
    z.next_out = to + done;
    z.avail_out = n - done;
    const int result = inflate(&z, Z_NO_FLUSH);
    done = n - z.avail_out;
    if (result == Z_STREAM_END)
    {
      // The stored checksum and length matched.  Nothing may follow the
      // stream: neither another stream nor stray bytes.
      reader->Ended = true;
      reader->Failed = z.avail_in > 0;
    }
    else if (result != Z_OK)
      reader->Failed = true; // damaged data, or the file ends inside the stream
  }
  return done;
}

bool FinishFreezeReader(FreezeReader* reader)
{
  // Bytes put back are the start of a block no read took: the stream holds
  // more than its blocks, or a block cut short.
  if (reader->PendingBytes > 0)
    return false;
  uint8_t probe;
  return ReadFreezeBytes(reader, &probe, 1) == 0 && !reader->Failed;
}

int ReadFreezeBlock(FreezeReader* reader, const char* tag, uint8_t* buffer, uint32_t room, uint32_t* taken)
{
  uint8_t header[FREEZE_BLOCK_HEADER_SIZE];
  const uint32_t got = ReadFreezeBytes(reader, header, FREEZE_BLOCK_HEADER_SIZE);
  uint32_t length = 0;
  if (got < FREEZE_BLOCK_HEADER_SIZE || std::memcmp(header, tag, 3) != 0 || header[3] != ':' ||
      !ParseBlockLength(header, &length) || length == 0)
  {
    PutBack(reader, header, got);
    return -1;
  }
  const uint32_t wanted = length < room ? length : room;
  if (ReadFreezeBytes(reader, buffer, wanted) != wanted || !SkipFreezeBytes(reader, length - wanted))
  {
    // The stream ended inside the block: what follows the header is gone.
    PutBack(reader, header, FREEZE_BLOCK_HEADER_SIZE);
    return -1;
  }
  if (taken)
    *taken = wanted;
  return 1;
}

int ReadFreezeRawBlock(FreezeReader* reader, const char* tag, FreezeBuffer* out, uint32_t size)
{
  out->Bytes.reset(new (std::nothrow) uint8_t[size ? size : 1]());
  out->Size = size;
  if (out->Bytes && ReadFreezeBlock(reader, tag, out->Bytes.get(), size) == 1)
    return 1;
  out->Bytes.reset();
  out->Size = 0;
  return -1;
}

int ReadFreezeStructBlock(FreezeReader* reader, const FreezeBlockLayout& layout, FreezeBuffer* out)
{
  return ReadFreezeRawBlock(reader, layout.Tag, out, layout.Length);
}

std::string CompleteFreezeFileName(const char* path)
{
  std::string name = path ? path : "";
  const size_t slash = name.find_last_of("/\\");
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (!name.empty() && name.find('.', base) == std::string::npos)
    name += ".000";
  return name;
}

bool ReadFreezeFileBytes(const char* path, std::vector<uint8_t>* bytes)
{
  const std::string name = CompleteFreezeFileName(path);
  const FileRead read = ReadWholeFile(name.c_str(), FREEZE_FILE_LIMIT, bytes);
  if (read == FileRead::OK)
    return true;
  // A slot that was never saved is no error.
  if (read != FileRead::MISSING)
    ShowOpenFailure("Freeze file \"%s\" %s", name.c_str(), DescribeFileRead(read, name.c_str()));
  return false;
}

bool OpenFreezeFileStream(const char* name, bool reading, gzFile* file)
{
  *file = nullptr;
  if (!name || !name[0])
    return false;
  // A FIFO would block the open, and the write's rename would put a file in
  // the place of the FIFO or device the user made.
  if (const char* kind = DescribeSpecialFile(name))
  {
    ShowOpenFailure("Freeze file \"%s\" is %s, not a saved state", name, kind);
    return false;
  }
  if (reading)
  {
    *file = gzopen(name, "rb");
    return *file != nullptr;
  }
  const char* read_only = "Freeze file \"%s\" exists but is read only";
  const char* cannot_create = "Cannot create freeze file \"%s\". Directory is read-only or does not exist.";
  if (pending_write.file)
  {
    ShowOpenFailure(cannot_create, name);
    return false;
  }
  // The old file is replaced by a rename, which a read-only file would not
  // stop: it is kept as the user protected it.
  if (::access(name, F_OK) == 0 && ::access(name, W_OK) != 0)
  {
    ShowOpenFailure(read_only, name);
    return false;
  }
  std::string temporary = std::string(name) + ".tmp";
  *file = gzopen(temporary.c_str(), "wb");
  if (!*file)
  {
    ShowOpenFailure(cannot_create, name);
    return false;
  }
  pending_write = {*file, temporary, name};
  return true;
}

bool CloseFreezeFileStream(gzFile file, bool keep)
{
  if (!file)
    return false;
  const bool closed = gzclose(file) == Z_OK;
  if (file != pending_write.file)
    return closed;
  PendingFreezeWrite write = pending_write;
  pending_write = {};
  if (keep && closed && SyncFileToDisk(write.temporary.c_str()) &&
      std::rename(write.temporary.c_str(), write.name.c_str()) == 0)
    return true;
  std::remove(write.temporary.c_str());
  return false;
}
