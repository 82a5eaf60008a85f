// The zip archive reader: the end record, the central directory, the local
// headers and the entry data (stored and deflated here; shrink, reduce and
// implode go to the legacy decoders).
#include "archive/zip.h"

#include <cstdlib>
#include <cstring>

#include "archive/implode.h"
#include "archive/reduce.h"
#include "archive/shrink.h"
#include "common/byteorder.h"

// ZipReadCurrentEntry sets these three before the legacy decoders run, which take no arguments.
// All open archives share them, so two reads must not overlap.
ZipArchive* g_ZipReadArchive = nullptr;
ZipEntryReadState* g_ZipReadEntry = nullptr;
ZipReadOutput g_ZipReadOutput = {};

namespace
{

constexpr uint32_t CENTRAL_HEADER_SIZE = 46;
constexpr uint32_t LOCAL_HEADER_SIZE = 30;
// The end record search moves back by this much per window; each window is SIGNATURE_SIZE bytes
// longer, so neighbours overlap.
constexpr uint32_t SEARCH_WINDOW_STEP = 1024;
constexpr uint32_t SIGNATURE_SIZE = 4;
constexpr uint32_t END_SIGNATURE = 0x06054B50;
constexpr uint32_t CENTRAL_SIGNATURE = 0x02014B50;
constexpr uint32_t LOCAL_SIGNATURE = 0x04034B50;
constexpr uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064B50;
constexpr uint32_t ZIP64_LOCATOR_SIZE = 20;
constexpr uint32_t METHOD_STORED = 0;
constexpr uint32_t METHOD_SHRUNK = 1;
constexpr uint32_t METHOD_REDUCED_LAST = 5;
constexpr uint32_t METHOD_IMPLODED = 6;
constexpr uint32_t METHOD_TOKENIZED = 7;
constexpr uint32_t METHOD_DEFLATED = 8;

// Takes 64 bits so that callers can add two 32-bit offsets without wrapping. Offsets past
// 0x7FFFFFFF are refused because fseek takes a long, which has 32 bits on Windows.
bool SeekTo(FILE* file, uint64_t offset)
{
  return offset <= 0x7FFFFFFF && std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}

// Little-endian fields read byte by byte; the end of the file is a failure.
bool ReadU16(FILE* file, uint32_t* value)
{
  uint8_t b[2];
  if (std::fread(b, 1, 2, file) != 2)
    return false;
  *value = Load16Le(b);
  return true;
}

bool ReadU32(FILE* file, uint32_t* value)
{
  uint8_t b[4];
  if (std::fread(b, 1, 4, file) != 4)
    return false;
  *value = Load32Le(b);
  return true;
}

// Reads a name or comment of `length` bytes into a buffer of `size`: the
// part that fits is always terminated; the rest is skipped.
bool ReadText(FILE* file, uint32_t length, char* buffer, uint32_t size)
{
  uint32_t kept = 0;
  if (buffer && size > 0)
  {
    // One byte is held back for the terminator: a length of 8 with a size of 8 keeps 7 bytes and
    // skips 1. A null buffer keeps nothing and skips the whole text.
    kept = length < size ? length : size - 1;
    if (kept > 0 && std::fread(buffer, 1, kept, file) != kept)
      return false;
    buffer[kept] = '\0';
  }
  return length == kept || std::fseek(file, static_cast<long>(length - kept), SEEK_CUR) == 0;
}

// Unpacks the DOS format: the time in the low half, the date in the high half. A time of 0x645C
// gives 12:34:56, with seconds stored halved; a date of 0x2821 gives day 1, month 0 and year 2000,
// as months count from 0 here.
void SplitDosDateTime(ZipEntryInfo* info)
{
  uint32_t time = info->DosDateTime & 0xFFFF;
  uint32_t date = info->DosDateTime >> 16;
  info->Seconds = (time & 0x1F) * 2;
  info->Minutes = (time >> 5) & 0x3F;
  info->Hours = time >> 11;
  info->Day = date & 0x1F;
  info->Month = ((date >> 5) & 0x0F) - 1;
  info->Year = (date >> 9) + 1980;
}

// Reads the central header at the archive's directory position, and the name,
// extra field and comment that the caller asks for.
ZipResult ReadCentralHeader(ZipArchive* archive, ZipEntryInfo* info, uint32_t* local_offset, char* name,
                            uint32_t name_size, void* extra, uint32_t extra_size, char* comment,
                            uint32_t comment_size)
{
  FILE* file = archive->File;
  // Offsets in the directory do not count bytes put in front of the archive, so BytesBefore is
  // added at each seek.
  if (!SeekTo(file, uint64_t{archive->BytesBefore} + archive->DirectoryPosition))
    return UNZ_READ_ERROR;
  uint32_t signature;
  if (!ReadU32(file, &signature))
    return UNZ_READ_ERROR;
  if (signature != CENTRAL_SIGNATURE)
    return UNZ_BAD_ARCHIVE;
  // Filled locally and copied out at the end, so a failed read leaves the caller's info as it was.
  ZipEntryInfo e = {};
  uint32_t offset = 0;
  // The || chain reads strictly from left to right, in the order of the fields on disk; moving one
  // call shifts the meaning of those after it.
  if (!ReadU16(file, &e.VersionMadeBy) || !ReadU16(file, &e.VersionNeeded) || !ReadU16(file, &e.Flags) ||
      !ReadU16(file, &e.CompressionMethod) || !ReadU32(file, &e.DosDateTime) || !ReadU32(file, &e.Crc) ||
      !ReadU32(file, &e.CompressedSize) || !ReadU32(file, &e.uncompressed_size) ||
      !ReadU16(file, &e.NameLength) || !ReadU16(file, &e.ExtraLength) || !ReadU16(file, &e.CommentLength) ||
      !ReadU16(file, &e.DiskNumberStart) || !ReadU16(file, &e.InternalAttributes) ||
      !ReadU32(file, &e.ExternalAttributes) || !ReadU32(file, &offset))
    return UNZ_READ_ERROR;
  SplitDosDateTime(&e);
  if (!ReadText(file, e.NameLength, name, name_size))
    return UNZ_READ_ERROR;
  uint32_t extra_kept = 0;
  if (extra && extra_size > 0)
  {
    // The extra field is binary and gets no terminator; the caller learns its full length from
    // ExtraLength, which may exceed what was kept.
    extra_kept = e.ExtraLength < extra_size ? e.ExtraLength : extra_size;
    if (extra_kept > 0 && std::fread(extra, 1, extra_kept, file) != extra_kept)
      return UNZ_READ_ERROR;
  }
  // Steps over the unread rest of the extra field to reach the comment. Without a comment to read
  // this can be left out, as the next header read seeks anew.
  if (comment && std::fseek(file, static_cast<long>(e.ExtraLength - extra_kept), SEEK_CUR) != 0)
    return UNZ_READ_ERROR;
  if (comment && !ReadText(file, e.CommentLength, comment, comment_size))
    return UNZ_READ_ERROR;
  if (info)
    *info = e;
  if (local_offset)
    *local_offset = offset;
  return UNZ_OK;
}

// Makes the entry at the archive's directory position current.
ZipResult ReadCurrentHeader(ZipArchive* archive)
{
  ZipResult result = ReadCentralHeader(archive, &archive->Current, &archive->LocalHeaderOffset, nullptr, 0,
                                       nullptr, 0, nullptr, 0);
  // On failure Current still holds the previous header while DirectoryPosition may have moved on;
  // this flag keeps the other methods from using the two together.
  archive->CurrentValid = result == UNZ_OK;
  return result;
}

// Folds a to z alone, whatever the locale; other bytes must match exactly.
bool LettersEqualFolded(const char* a, const char* b)
{
  for (;; a++, b++)
  {
    char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 'a' + 'A') : *a;
    char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 'a' + 'A') : *b;
    if (x != y)
      return false;
    if (x == '\0')
      return true;
  }
}

// Checks the local header against the central one; gives the data start.
ZipResult CheckLocalHeader(ZipArchive* archive, uint32_t* data_start, uint32_t* extra_offset,
                           uint32_t* extra_size)
{
  FILE* file = archive->File;
  const ZipEntryInfo& c = archive->Current;
  if (!SeekTo(file, uint64_t{archive->BytesBefore} + archive->LocalHeaderOffset))
    return UNZ_READ_ERROR;
  uint32_t signature, version, flags, method, date_time, crc, compressed, uncompressed, name_length,
      extra_length;
  if (!ReadU32(file, &signature) || !ReadU16(file, &version) || !ReadU16(file, &flags) ||
      !ReadU16(file, &method) || !ReadU32(file, &date_time) || !ReadU32(file, &crc) ||
      !ReadU32(file, &compressed) || !ReadU32(file, &uncompressed) || !ReadU16(file, &name_length) ||
      !ReadU16(file, &extra_length))
    return UNZ_BAD_ARCHIVE;
  // The method limit lets tokenized entries through; ZipOpenCurrentEntry turns them down with a
  // result of its own. Of the name, just the length is compared.
  if (signature != LOCAL_SIGNATURE || method != c.CompressionMethod || method > METHOD_DEFLATED ||
      name_length != c.NameLength)
    return UNZ_BAD_ARCHIVE;
  // With a data descriptor the sizes and CRC follow the data, so the local fields need not hold
  // them and the central header's values stand.
  if (!(flags & ZIP_FLAG_DATA_DESCRIPTOR) &&
      (crc != c.Crc || compressed != c.CompressedSize || uncompressed != c.uncompressed_size))
    return UNZ_BAD_ARCHIVE;
  // The data start must come from the local header's own extra length, which may differ from the
  // central one. BytesBefore is not included; it is added when seeking.
  uint64_t extra_at = uint64_t{archive->LocalHeaderOffset} + LOCAL_HEADER_SIZE + name_length;
  uint64_t data_at = extra_at + extra_length;
  if (data_at > 0xFFFFFFFF)
    return UNZ_BAD_ARCHIVE;
  *data_start = static_cast<uint32_t>(data_at);
  *extra_offset = static_cast<uint32_t>(extra_at);
  *extra_size = extra_length;
  return UNZ_OK;
}

void FreeReadState(ZipEntryReadState* state)
{
  // The inflater's own memory hangs off Stream, which lies inside the state, so it must be
  // released before the state is.
  if (state->InflaterReady)
    inflateEnd(&state->Stream);
  std::free(state->Input);
  std::free(state);
}

// Fetches the next piece of compressed input when the buffer is empty.
bool RefillInput(ZipEntryReadState* s)
{
  // Also true when the compressed data are spent, so the caller has to look at avail_in to tell
  // that case.
  if (s->Stream.avail_in > 0 || s->CompressedLeft == 0)
    return true;
  uint32_t piece = s->CompressedLeft < ZIP_INPUT_BUFFER_SIZE ? s->CompressedLeft : ZIP_INPUT_BUFFER_SIZE;
  // Seeks for each piece, because header reads on the same FILE may have moved its position
  // between two reads of the entry.
  if (!SeekTo(s->File, uint64_t{s->BytesBefore} + s->Position) ||
      std::fread(s->Input, 1, piece, s->File) != piece)
    return false;
  s->Position += piece;
  s->CompressedLeft -= piece;
  s->Stream.next_in = s->Input;
  s->Stream.avail_in = piece;
  return true;
}

// Writes zeros for what a legacy decoder left unwritten, so that the entry
// is delivered whole and a damaged stream shows as a CRC mismatch.
void PadLegacyOutput()
{
  static const uint8_t ZEROS[1024] = {};
  ZipReadOutput& out = g_ZipReadOutput;
  while (out.Room > 0)
  {
    uint32_t n = out.Room < sizeof(ZEROS) ? out.Room : static_cast<uint32_t>(sizeof(ZEROS));
    std::memcpy(out.Next, ZEROS, n);
    // The padding goes into the CRC like real output, since the check on closing covers the
    // entry's full size.
    g_ZipReadEntry->Crc = static_cast<uint32_t>(crc32(g_ZipReadEntry->Crc, ZEROS, n));
    out.Next += n;
    out.Room -= n;
    out.Delivered += n;
  }
}

// The file offset of the end-of-central-directory record, 0 when none.
uint32_t ZipFindEndOfCentralDir(FILE* file)
{
  if (std::fseek(file, 0, SEEK_END) != 0)
    return 0;
  long end = std::ftell(file);
  if (end <= 0)
    return 0;
  uint32_t length = end > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<uint32_t>(end);
  uint32_t reach = length < ZIP_EOCD_SEARCH_LIMIT ? length : ZIP_EOCD_SEARCH_LIMIT;
  uint8_t window[SEARCH_WINDOW_STEP + SIGNATURE_SIZE];
  // Counts back from the end of the file. The first window has distance 1028 and reaches the end;
  // the second has distance 2052 and stops 1024 bytes before it, sharing 4 bytes with the first,
  // so a signature across the border is found.
  uint32_t distance = SIGNATURE_SIZE;
  while (distance < reach)
  {
    distance = distance + SEARCH_WINDOW_STEP > reach ? reach : distance + SEARCH_WINDOW_STEP;
    uint32_t start = length - distance;
    // Smaller than the window when the file itself, or the search limit, is.
    uint32_t size = distance < sizeof(window) ? distance : static_cast<uint32_t>(sizeof(window));
    if (!SeekTo(file, start) || std::fread(window, 1, size, file) != size)
      return 0;
    for (uint32_t i = 0; i + SIGNATURE_SIZE <= size; i++)
    {
      // The windows run backwards but each is scanned forwards, so the lowest match in the window
      // nearest the end wins.
      if (Load32Le(window + i) == END_SIGNATURE)
        return start + i; // a record at offset 0 counts as none
    }
  }
  return 0;
}

} // namespace

ZipArchive* ZipOpenArchive(const char* path, ZipResult* failure)
{
  ZipResult ignored;
  ZipResult& why = failure ? *failure : ignored;
  // Set up front so that each early return reports it, a file that cannot be opened included. It
  // is not cleared on success, so it has meaning just with a null result.
  why = UNZ_BAD_ARCHIVE;
  if (!path)
    return nullptr;
  FILE* file = std::fopen(path, "rb");
  if (!file)
    return nullptr;
  ZipArchive a = {};
  a.File = file;
  a.EndRecordPosition = ZipFindEndOfCentralDir(file);
  // zip64 puts its own end record and a locator of it in front of the
  // classic end record, whose fields then say little or nothing; zip writes
  // them for an entry whose size it cannot know first (one read from a
  // pipe).
  uint32_t locator = 0;
  // A locator would sit directly before the end record. If it cannot be read, locator stays 0 and
  // the classic checks below decide.
  if (a.EndRecordPosition >= ZIP64_LOCATOR_SIZE && SeekTo(file, a.EndRecordPosition - ZIP64_LOCATOR_SIZE) &&
      ReadU32(file, &locator) && locator == ZIP64_LOCATOR_SIGNATURE)
  {
    why = UNZ_ZIP64;
    std::fclose(file);
    return nullptr;
  }
  uint32_t signature, this_disk, directory_disk, entries_here, entries_all;
  bool ok = a.EndRecordPosition != 0 && SeekTo(file, a.EndRecordPosition) && ReadU32(file, &signature) &&
            ReadU16(file, &this_disk) && ReadU16(file, &directory_disk) && ReadU16(file, &entries_here) &&
            ReadU16(file, &entries_all) && ReadU32(file, &a.DirectorySize) &&
            ReadU32(file, &a.DirectoryOffset) && ReadU16(file, &a.CommentSize);
  // Archives split over disks are refused. The directory must also end no later than the end
  // record, which keeps the BytesBefore subtraction below from wrapping.
  ok = ok && this_disk == 0 && directory_disk == 0 && entries_here == entries_all &&
       uint64_t{a.DirectoryOffset} + a.DirectorySize <= a.EndRecordPosition;
  ZipArchive* archive = ok ? static_cast<ZipArchive*>(std::malloc(sizeof(ZipArchive))) : nullptr;
  if (!archive)
  {
    std::fclose(file);
    return nullptr;
  }
  a.EntryCount = entries_here;
  // The directory is taken to end right at the end record, and any surplus lies in front of the
  // archive. With the record at 5000, offset 4000 and size 600, BytesBefore is 400.
  a.BytesBefore = a.EndRecordPosition - (a.DirectoryOffset + a.DirectorySize);
  *archive = a;
  // The result is dropped on purpose of the flow: an archive without a readable first entry still
  // opens, with CurrentValid unset.
  ZipGoToFirstEntry(archive);
  return archive;
}

ZipResult unzClose(ZipArchive* archive)
{
  if (!archive)
    return UNZ_BAD_ARGUMENT;
  // Must come before fclose and free, as the open entry is reached through the archive. A CRC
  // mismatch found here is not passed on.
  if (archive->OpenEntry)
    ZipCloseCurrentEntry(archive);
  std::fclose(archive->File);
  std::free(archive);
  return UNZ_OK;
}

ZipResult ZipGoToFirstEntry(ZipArchive* archive)
{
  if (!archive)
    return UNZ_BAD_ARGUMENT;
  archive->EntryIndex = 0;
  archive->DirectoryPosition = archive->DirectoryOffset;
  return ReadCurrentHeader(archive);
}

ZipResult ZipGoToNextEntry(ZipArchive* archive)
{
  if (!archive)
    return UNZ_BAD_ARGUMENT;
  // At the last entry nothing is changed, so that entry stays current and can still be opened.
  if (!archive->CurrentValid || archive->EntryIndex + 1 >= archive->EntryCount)
    return UNZ_NO_MORE_ENTRIES;
  const ZipEntryInfo& c = archive->Current;
  // The three variable fields follow the fixed header: a 10-byte name, no extra field and a 4-byte
  // comment put the next header 60 bytes on.
  uint64_t next = uint64_t{archive->DirectoryPosition} + CENTRAL_HEADER_SIZE + c.NameLength + c.ExtraLength +
                  c.CommentLength;
  if (next > 0xFFFFFFFF)
    return UNZ_BAD_ARCHIVE;
  archive->DirectoryPosition = static_cast<uint32_t>(next);
  archive->EntryIndex++;
  return ReadCurrentHeader(archive);
}

ZipResult ZipGetCurrentEntryInfo(ZipArchive* archive, ZipEntryInfo* info, char* name, uint32_t name_size,
                                 void* extra, uint32_t extra_size, char* comment, uint32_t comment_size)
{
  if (!archive)
    return UNZ_BAD_ARGUMENT;
  // Reads the header from disk again, since names, extra fields and comments are not kept in the
  // archive.
  return ReadCentralHeader(archive, info, nullptr, name, name_size, extra, extra_size, comment, comment_size);
}

ZipResult ZipLocateEntry(ZipArchive* archive, const char* name, int case_mode)
{
  if (!archive || !name)
    return UNZ_BAD_ARGUMENT;
  size_t length = std::strlen(name);
  // A name of exactly the buffer's size is refused too, because the candidate needs room for its
  // terminator.
  if (length >= ZIP_LOCATE_NAME_BUFFER)
    return UNZ_BAD_ARGUMENT;
  // The search restores the current entry when it fails, so it needs a valid one to begin with.
  if (!archive->CurrentValid)
    return UNZ_NO_MORE_ENTRIES;
  const uint32_t saved_index = archive->EntryIndex;
  const uint32_t saved_position = archive->DirectoryPosition;
  const ZipEntryInfo saved_info = archive->Current;
  const uint32_t saved_local = archive->LocalHeaderOffset;

  char candidate[ZIP_LOCATE_NAME_BUFFER];
  ZipResult result = ZipGoToFirstEntry(archive);
  while (result == UNZ_OK)
  {
    // A stored name too long for the buffer is never compared: its cut
    // form could equal a shorter name.
    if (archive->Current.NameLength == length &&
        ZipGetCurrentEntryInfo(archive, nullptr, candidate, sizeof(candidate), nullptr, 0, nullptr, 0) ==
            UNZ_OK)
    {
      // Any mode other than ZIP_CASE_SENSITIVE ignores case.
      bool same = case_mode == ZIP_CASE_SENSITIVE ? std::strcmp(candidate, name) == 0
                                                  : LettersEqualFolded(candidate, name);
      // The found entry is left current, ready for ZipOpenCurrentEntry.
      if (same)
        return UNZ_OK;
    }
    result = ZipGoToNextEntry(archive);
  }
  // Reached after the last entry and also when a header fails to read midway; both give the same
  // result.
  archive->EntryIndex = saved_index;
  archive->DirectoryPosition = saved_position;
  archive->Current = saved_info;
  archive->LocalHeaderOffset = saved_local;
  archive->CurrentValid = 1;
  return UNZ_NO_MORE_ENTRIES;
}

ZipResult ZipOpenCurrentEntry(ZipArchive* archive)
{
  if (!archive || !archive->CurrentValid)
    return UNZ_BAD_ARGUMENT;
  // An archive has one open entry at a time. The CRC result of the one closed here is lost.
  if (archive->OpenEntry)
    ZipCloseCurrentEntry(archive);
  uint32_t data_start, extra_offset, extra_size;
  ZipResult result = CheckLocalHeader(archive, &data_start, &extra_offset, &extra_size);
  if (result != UNZ_OK)
    return UNZ_BAD_ARCHIVE;
  const ZipEntryInfo& c = archive->Current;
  if (c.CompressionMethod == METHOD_TOKENIZED)
    return UNZ_CANNOT_OPEN_ENTRY;
  // Zeroing matters: null allocator fields make zlib use its defaults, and avail_in of 0 makes the
  // first read fetch input.
  auto* s = static_cast<ZipEntryReadState*>(std::calloc(1, sizeof(ZipEntryReadState)));
  uint8_t* input = static_cast<uint8_t*>(std::malloc(ZIP_INPUT_BUFFER_SIZE));
  if (!s || !input)
  {
    std::free(s);
    std::free(input);
    return UNZ_CANNOT_OPEN_ENTRY;
  }
  s->Input = input;
  if (c.CompressionMethod == METHOD_DEFLATED)
  {
    // Raw deflate data, no zlib header, 32 KB window.  When the set-up fails
    // the entry still opens and its reads fail.
    s->InflaterReady = inflateInit2(&s->Stream, -MAX_WBITS) == Z_OK;
  }
  // The state gets its own copy of what reading needs, so moving to another entry does not disturb
  // the open one.
  s->Position = data_start;
  s->LocalExtraOffset = extra_offset;
  s->LocalExtraSize = extra_size;
  s->Crc = 0;
  s->ExpectedCrc = c.Crc;
  s->CompressedLeft = c.CompressedSize;
  s->UncompressedLeft = c.uncompressed_size;
  s->File = archive->File;
  s->Method = c.CompressionMethod;
  s->BytesBefore = archive->BytesBefore;
  archive->OpenEntry = s;
  return UNZ_OK;
}

int ZipReadCurrentEntry(ZipArchive* archive, void* buffer, uint32_t length)
{
  if (!archive || !archive->OpenEntry)
    return UNZ_BAD_ARGUMENT;
  ZipEntryReadState* s = archive->OpenEntry;
  g_ZipReadArchive = archive;
  g_ZipReadEntry = s;
  if (length == 0)
    return 0;
  if (!buffer)
    return UNZ_BAD_ARGUMENT;
  ZipReadOutput& out = g_ZipReadOutput;
  out.Next = static_cast<uint8_t*>(buffer);
  // Capped at what the entry has left: a 4096-byte buffer with 100 bytes to go gets 100. For
  // stored and deflated entries a room of 0 skips the loop and returns 0.
  out.Room = length < s->UncompressedLeft ? length : s->UncompressedLeft;
  out.Delivered = 0;

  // Shrink and reduce start their tables afresh on each call, so the caller has to offer room for
  // the whole entry in one read.
  if (s->Method >= METHOD_SHRUNK && s->Method <= METHOD_IMPLODED)
  {
    int code = 0;
    if (s->Method == METHOD_SHRUNK)
      DecodeShrunkEntry();
    else if (s->Method <= METHOD_REDUCED_LAST)
      DecodeReducedEntry();
    else
      code = DecodeImplodedEntry();
    // Returns before the padding and leaves UncompressedLeft unchanged.
    if (code != 0)
      return code;
    PadLegacyOutput();
    s->UncompressedLeft -= out.Delivered;
    return static_cast<int>(out.Delivered);
  }

  int error = UNZ_OK;
  while (out.Room > 0 && error == UNZ_OK)
  {
    if (!RefillInput(s))
      return UNZ_READ_ERROR;
    if (s->Method == METHOD_STORED)
    {
      // After a successful refill, empty input means that CompressedLeft is 0 as well.
      if (s->Stream.avail_in == 0)
      {
        error = UNZ_READ_ERROR; // the data ends before the entry's size
        break;
      }
      uint32_t n = out.Room < s->Stream.avail_in ? out.Room : s->Stream.avail_in;
      std::memcpy(out.Next, s->Stream.next_in, n);
      s->Crc = static_cast<uint32_t>(crc32(s->Crc, out.Next, n));
      s->Stream.next_in += n;
      s->Stream.avail_in -= n;
      out.Next += n;
      out.Room -= n;
      out.Delivered += n;
      s->UncompressedLeft -= n;
    }
    else
    {
      if (!s->InflaterReady)
        return Z_STREAM_ERROR;
      s->Stream.next_out = out.Next;
      s->Stream.avail_out = out.Room;
      // Called even when the input is spent, as the inflater may still hold output that did not
      // fit earlier. If it can make no progress it returns Z_BUF_ERROR, which ends the loop.
      int z = inflate(&s->Stream, Z_SYNC_FLUSH);
      // Room still has its value from before the call: 1000 with 300 left in avail_out means 700
      // new bytes.
      uint32_t produced = out.Room - s->Stream.avail_out;
      s->Crc = static_cast<uint32_t>(crc32(s->Crc, out.Next, produced));
      out.Next += produced;
      out.Room -= produced;
      out.Delivered += produced;
      s->UncompressedLeft -= produced;
      // The stream may end before the room is filled; the caller then gets the shorter count, not
      // an error.
      if (z == Z_STREAM_END)
        return static_cast<int>(out.Delivered);
      if (z != Z_OK)
        error = z;
    }
  }
  // An error takes the place of the count, although bytes may already be in the buffer.
  return error != UNZ_OK ? error : static_cast<int>(out.Delivered);
}

ZipResult ZipCloseCurrentEntry(ZipArchive* archive)
{
  if (!archive || !archive->OpenEntry)
    return UNZ_BAD_ARGUMENT;
  ZipEntryReadState* s = archive->OpenEntry;
  ZipResult result = UNZ_OK;
  // The running CRC covers just what was read, so it can be compared once the entry has been read
  // to its end.
  if (s->UncompressedLeft == 0 && s->Crc != s->ExpectedCrc)
    result = UNZ_CRC_MISMATCH;
  FreeReadState(s);
  archive->OpenEntry = nullptr;
  // The globals may by now point to another archive's entry, whose pointers must stay.
  if (g_ZipReadEntry == s)
  {
    g_ZipReadEntry = nullptr;
    g_ZipReadArchive = nullptr;
  }
  return result;
}
