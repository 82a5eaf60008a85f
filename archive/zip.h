#pragma once

#include <cstdint>
#include <cstdio>
#include <zlib.h>

// The zip archive reader: single-disk archives with 16-bit entry counts and
// 32-bit sizes and offsets (no spanned sets, no zip64 records, no
// decryption).  Stored and deflated entries are read here, shrunk, reduced
// and imploded ones by the legacy decoders.

// The reader's results.  ZipReadCurrentEntry answers with the bytes it
// delivered or one of these, and also passes on zlib's negative codes and
// the small positive codes of the implode decoder.
enum ZipResult : int
{
  UNZ_OK = 0,
  UNZ_READ_ERROR = -1, // the archive file cannot be positioned or read
  UNZ_NO_MORE_ENTRIES = -100,
  UNZ_BAD_ARGUMENT = -102,
  UNZ_BAD_ARCHIVE = -103,
  UNZ_CANNOT_OPEN_ENTRY = -104,
  UNZ_CRC_MISMATCH = -105,
  UNZ_ZIP64 = -106, // the archive holds zip64 records (ZipOpenArchive's failure)
};

constexpr uint32_t ZIP_INPUT_BUFFER_SIZE = 16 * 1024;
constexpr uint32_t ZIP_EOCD_SEARCH_LIMIT = 0xFFFF;
// Names longer than this (terminator included) never match a located name.
constexpr uint32_t ZIP_LOCATE_NAME_BUFFER = 256;

// Case modes of ZipLocateEntry: 1 compares exactly, any other value folds
// the letters a-z to capitals.
constexpr int ZIP_CASE_SENSITIVE = 1;
constexpr int ZIP_CASE_FOLDED = 2;

// General-purpose flag bits.
constexpr uint32_t ZIP_FLAG_IMPLODE_8K = 0x0002;
constexpr uint32_t ZIP_FLAG_IMPLODE_LITERAL_TREE = 0x0004;
constexpr uint32_t ZIP_FLAG_DATA_DESCRIPTOR = 0x0008;

// The entry information, from the central directory header.
struct ZipEntryInfo
{
  uint32_t VersionMadeBy;
  uint32_t VersionNeeded;
  uint32_t Flags;
  uint32_t CompressionMethod;
  uint32_t DosDateTime; // time in the low half, date in the high half
  uint32_t Crc;
  uint32_t CompressedSize;
  uint32_t uncompressed_size;
  uint32_t NameLength;
  uint32_t ExtraLength;
  uint32_t CommentLength;
  uint32_t DiskNumberStart;
  uint32_t InternalAttributes;
  uint32_t ExternalAttributes;
  // The DOS date and time split up: month 0-11, year from 1980.
  uint32_t Seconds;
  uint32_t Minutes;
  uint32_t Hours;
  uint32_t Day;
  uint32_t Month;
  uint32_t Year;
};

// The entry being read.  Offsets are relative to the archive (add
// BytesBefore for a file offset).
struct ZipEntryReadState
{
  uint8_t* Input;  // ZIP_INPUT_BUFFER_SIZE bytes
  z_stream Stream; // next_in/avail_in are the buffered input of every method
  uint32_t Position;
  bool InflaterReady;
  uint32_t LocalExtraOffset;
  uint32_t LocalExtraSize;
  uint32_t LocalExtraRead;
  uint32_t Crc;
  uint32_t ExpectedCrc;
  uint32_t CompressedLeft;
  uint32_t UncompressedLeft;
  FILE* File;
  uint32_t Method;
  uint32_t BytesBefore;
};

struct ZipArchive
{
  FILE* File;
  uint32_t EntryCount;
  uint32_t CommentSize;
  uint32_t BytesBefore; // bytes in front of the archive (a self-extracting stub)
  uint32_t EntryIndex;
  uint32_t DirectoryPosition; // of the current central header
  uint32_t CurrentValid;
  uint32_t EndRecordPosition;
  uint32_t DirectorySize;
  uint32_t DirectoryOffset;
  ZipEntryInfo Current;
  uint32_t LocalHeaderOffset;
  ZipEntryReadState* OpenEntry;
};

// Opens the archive and goes to its first entry; null when it cannot be
// read, with `failure` (when given) UNZ_ZIP64 for an archive whose end
// records are zip64's and UNZ_BAD_ARCHIVE for every other one.
ZipArchive* ZipOpenArchive(const char* path, ZipResult* failure = nullptr);
ZipResult unzClose(ZipArchive* archive);
ZipResult ZipGoToFirstEntry(ZipArchive* archive);
ZipResult ZipGoToNextEntry(ZipArchive* archive);
// Any of the buffers may be null.  A name or comment is always terminated; one
// that does not fit is cut (the information's lengths tell the whole size).
ZipResult ZipGetCurrentEntryInfo(ZipArchive* archive, ZipEntryInfo* info, char* name, uint32_t name_size,
                                 void* extra, uint32_t extra_size, char* comment, uint32_t comment_size);
ZipResult ZipLocateEntry(ZipArchive* archive, const char* name, int case_mode);
ZipResult ZipOpenCurrentEntry(ZipArchive* archive);
int ZipReadCurrentEntry(ZipArchive* archive, void* buffer, uint32_t length);
ZipResult ZipCloseCurrentEntry(ZipArchive* archive);

// The entry being read by ZipReadCurrentEntry and its archive; the legacy
// decoders reach the entry through them.
extern ZipArchive* g_ZipReadArchive;
extern ZipEntryReadState* g_ZipReadEntry;
// The output of the running read: the legacy decoders write here.
struct ZipReadOutput
{
  uint8_t* Next;
  uint32_t Room;
  uint32_t Delivered;
};
extern ZipReadOutput g_ZipReadOutput;
