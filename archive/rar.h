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

struct RarArchiveImage
{
  uint8_t* data;
  uint32_t size;
  uint32_t offset;
};

struct RarEntry
{
  char* name;
  uint16_t name_length;
  uint32_t packed_size;
  uint32_t unpacked_size;
  uint8_t host_system;
  uint32_t crc32;
  uint32_t time;
  uint8_t unpack_version;
  uint8_t method;
  uint32_t attributes;
  RarEntry* next;
};

RarArchiveImage* RarLoadArchiveImage(const char* path);
// The members of the image in archive order; their count.
uint32_t RarListEntries(RarArchiveImage* image, RarEntry** list);
// On success `data` is a new block (free it with std::free) of the member's
// unpacked size and `length` its size.
bool RarExtractEntryByName(uint8_t** data, uint32_t* length, const char* name, RarArchiveImage* image,
                           const char* password);
void RarFreeEntryList(RarArchiveImage* image, RarEntry* list);
// Why the last load or extraction failed, as a clause ("" after a success).
const char* RarFailureText();
