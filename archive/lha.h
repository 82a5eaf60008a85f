#pragma once

#include <cstdint>
#include <cstdio>

// The LHA reader (".lzh"): member headers of levels 0, 1 and 2 into an entry
// list, selection of one member by number, and its decoding into a buffer,
// checked against the member's CRC-16.

// Results.
constexpr int LHA_OK = 0;
constexpr int LHA_ERR_OPEN = 1;   // cannot open or measure the file; member data out of reach
constexpr int LHA_ERR_HEADER = 2; // no or a damaged member header; a method not in the table
constexpr int LHA_END = 3;        // the header parser met the end of the archive
constexpr int LHA_ERR_MEMORY = 4;
constexpr int LHA_ERR_DATA = 5; // damaged compressed data, or the data end early
constexpr int LHA_ERR_CRC = 6;  // the decoded member fails its CRC-16
constexpr int LHA_NO_ENTRY = -1;

constexpr uint32_t LHA_HEADER_SCAN_LIMIT = 2048;
constexpr uint32_t LHA_NAME_KEPT = 13;

struct LhaEntry
{
  char name[LHA_NAME_KEPT + 1]; // upper-cased, cut to 13 characters
  char method[6];
  uint32_t uncompressed_size;
  uint32_t data_offset;
  uint32_t compressed_size;
  uint16_t crc16;
  LhaEntry* previous;
  LhaEntry* next;
};

struct LhaArchive
{
  LhaEntry* head;
  LhaEntry* current;
  LhaEntry* tail;
  uint32_t count;
  FILE* file;
  uint32_t file_size;
};

int LhaOpenArchive(const char* path, LhaArchive* archive);
int LhaReadAllHeaders(LhaArchive* archive);
// Makes the n-th member (from 1) current and prepares its decoding.
int LhaSelectEntryByIndex(LhaArchive* archive, uint32_t n);
// Decodes the current member into buffer, at most n bytes; the bytes written.
uint32_t LhaExtractSelectedEntry(uint8_t* buffer, uint32_t n);
// How the last extraction went: LHA_OK, or why it stopped or failed
// (LHA_ERR_OPEN, LHA_ERR_HEADER, LHA_ERR_DATA, LHA_ERR_CRC).
int LhaExtractResult();
void LhaCloseArchive(LhaArchive* archive);
// Opens, reads every header and closes: 0 usable, 1 cannot open, 2 not
// usable (no header, a damaged one, no memory, or no member).
int LhaProbeArchive(const char* path);
