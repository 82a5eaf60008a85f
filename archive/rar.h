#pragma once

#include <cstdint>

// The RAR reader: the archive (and the following volumes of a volume set)
// is read into one heap block cut to the first member, joined across the
// volumes it spans; members are listed and extracted by name into memory
// and checked against their CRC-32.

constexpr uint32_t RAR_MARKER_SIZE = 7;
constexpr uint32_t RAR_MAIN_HEADER_SIZE = 13;
constexpr uint32_t RAR_FILE_HEADER_SIZE = 32;
constexpr uint32_t RAR_NAME_LIMIT = 259;
constexpr uint32_t RAR_MAX_VOLUMES = 100; // further volumes: .r00 to .r99
constexpr uint32_t RAR_PATH_LIMIT = 1024;

// Block header flags of a member.
constexpr uint16_t RAR_FLAG_SPLIT_BEFORE = 0x0001;
constexpr uint16_t RAR_FLAG_SPLIT_AFTER = 0x0002;
constexpr uint16_t RAR_FLAG_ENCRYPTED = 0x0004;
constexpr uint16_t RAR_FLAG_SOLID = 0x0010;
constexpr uint16_t RAR_FLAG_LONG_BLOCK = 0x8000;
// Main header flags.
constexpr uint16_t RAR_MAIN_VOLUME = 0x0001;
constexpr uint16_t RAR_MAIN_SOLID = 0x0008;

// Why the last load or extraction failed.
enum RarResult
{
  RAR_OK,
  RAR_ERR_OPEN,           // the archive cannot be opened or read
  RAR_ERR_NOT_RAR,        // no RAR marker at its start
  RAR_ERR_DAMAGED,        // a header lies outside the file
  RAR_ERR_VOLUME_MISSING, // a later volume of the set cannot be read
  RAR_ERR_VOLUME_ORDER,   // a later volume does not continue the member
  RAR_ERR_ARCHIVE_MEMORY,
  RAR_ERR_WINDOW_MEMORY,
  RAR_ERR_MEMBER_MEMORY,
  RAR_ERR_NOT_FOUND, // no member of the name asked for
  RAR_ERR_VERSION,   // an unpack version other than 13-20
  RAR_ERR_ENCRYPTED,
  RAR_ERR_CRC, // the member decodes to data that fail its CRC-32
};

struct RarArchiveImage
{
  uint8_t* Data;
  uint32_t Size;
  uint32_t Offset;
};

struct RarEntry
{
  char* Name;
  uint16_t NameLength;
  uint32_t PackedSize;
  uint32_t UnpackedSize;
  uint8_t HostSystem;
  uint32_t Crc32;
  uint32_t Time;
  uint8_t UnpackVersion;
  uint8_t Method;
  uint32_t Attributes;
  RarEntry* Next;
};

RarArchiveImage* RarLoadArchiveImage(const char* path);
// The members of the image in archive order; their count.
uint32_t RarListEntries(RarArchiveImage* image, RarEntry** list);
// On success `data` is a new block (free it with std::free) of the member's
// unpacked size and `length` its size.
bool RarExtractEntryByName(uint8_t** data, uint32_t* length, const char* name, RarArchiveImage* image,
                           const char* password);
void RarFreeEntryList(RarArchiveImage* image, RarEntry* list);
// The result of the last load or extraction (RAR_OK after a success).
RarResult RarLastResult();
// Why a result failed, as a clause that follows the archive's name ("" for
// RAR_OK).
const char* RarResultText(RarResult result);
