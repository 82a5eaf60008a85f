#pragma once

#include <cstdint>
#include <cstdio>
#include <zlib.h>

// The zip archive reader: single-disk archives with 16-bit entry counts and
// 32-bit sizes and offsets (no spanned sets, no zip64 records, no
// decryption).  Stored and deflated entries are read here, shrunk, reduced
// and imploded ones by the legacy decoders.

// Result codes.  ZipReadCurrentEntry also passes on zlib's negative codes and
// the small positive codes of the implode decoder.
constexpr int UNZ_OK = 0;
constexpr int UNZ_READ_ERROR = -1;
constexpr int UNZ_NO_MORE_ENTRIES = -100;
constexpr int UNZ_BAD_ARGUMENT = -102;
constexpr int UNZ_BAD_ARCHIVE = -103;
constexpr int UNZ_CANNOT_OPEN_ENTRY = -104;
constexpr int UNZ_CRC_MISMATCH = -105;
// The archive holds zip64 records (ZipOpenArchive's failure).
constexpr int UNZ_ZIP64 = -106;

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
  uint32_t version_made_by;
  uint32_t version_needed;
  uint32_t flags;
  uint32_t compression_method;
  uint32_t dos_date_time; // time in the low half, date in the high half
  uint32_t crc;
  uint32_t compressed_size;
  uint32_t uncompressed_size;
  uint32_t name_length;
  uint32_t extra_length;
  uint32_t comment_length;
  uint32_t disk_number_start;
  uint32_t internal_attributes;
  uint32_t external_attributes;
  // The DOS date and time split up: month 0-11, year from 1980.
  uint32_t seconds;
  uint32_t minutes;
  uint32_t hours;
  uint32_t day;
  uint32_t month;
  uint32_t year;
};

// The entry being read.  Offsets are relative to the archive (add
// bytes_before for a file offset).
struct ZipEntryReadState
{
  uint8_t* input;  // ZIP_INPUT_BUFFER_SIZE bytes
  z_stream stream; // next_in/avail_in are the buffered input of every method
  uint32_t position;
  bool inflater_ready;
  uint32_t local_extra_offset;
  uint32_t local_extra_size;
  uint32_t local_extra_read;
  uint32_t crc;
  uint32_t expected_crc;
  uint32_t compressed_left;
  uint32_t uncompressed_left;
  FILE* file;
  uint32_t method;
  uint32_t bytes_before;
};

struct ZipArchive
{
  FILE* file;
  uint32_t entry_count;
  uint32_t comment_size;
  uint32_t bytes_before; // bytes in front of the archive (a self-extracting stub)
  uint32_t entry_index;
  uint32_t directory_position; // of the current central header
  uint32_t current_valid;
  uint32_t end_record_position;
  uint32_t directory_size;
  uint32_t directory_offset;
  ZipEntryInfo current;
  uint32_t local_header_offset;
  ZipEntryReadState* open_entry;
};

// Opens the archive and goes to its first entry; null when it cannot be
// read, with `failure` (when given) UNZ_ZIP64 for an archive whose end
// records are zip64's and UNZ_BAD_ARCHIVE for every other one.
ZipArchive* ZipOpenArchive(const char* path, int* failure = nullptr);
int unzClose(ZipArchive* archive);
int ZipGoToFirstEntry(ZipArchive* archive);
int ZipGoToNextEntry(ZipArchive* archive);
// Any of the buffers may be null.  A name or comment is always terminated; one
// that does not fit is cut (the information's lengths tell the whole size).
int ZipGetCurrentEntryInfo(ZipArchive* archive, ZipEntryInfo* info, char* name, uint32_t name_size,
                           void* extra, uint32_t extra_size, char* comment, uint32_t comment_size);
int ZipLocateEntry(ZipArchive* archive, const char* name, int case_mode);
int ZipOpenCurrentEntry(ZipArchive* archive);
int ZipReadCurrentEntry(ZipArchive* archive, void* buffer, uint32_t length);
int ZipCloseCurrentEntry(ZipArchive* archive);

// The entry being read by ZipReadCurrentEntry and its archive; the legacy
// decoders reach the entry through them.
extern ZipArchive* g_ZipReadArchive;
extern ZipEntryReadState* g_ZipReadEntry;
// The output of the running read: the legacy decoders write here.
struct ZipReadOutput
{
  uint8_t* next;
  uint32_t room;
  uint32_t delivered;
};
extern ZipReadOutput g_ZipReadOutput;
