#pragma once

#include <cstdint>
#include <cstdio>

// The LHA reader (".lzh"): member headers of levels 0, 1 and 2 into an entry
// list, selection of one member by number, and its decoding into a buffer,
// checked against the member's CRC-16.

// The reader's results.
enum LhaResult : int
{
  LHA_OK = 0,
  LHA_ERR_OPEN = 1,   // cannot open or measure the file; member data out of reach
  LHA_ERR_HEADER = 2, // no or a damaged member header; a method not in the table
  LHA_END = 3,        // the header parser met the end of the archive
  LHA_ERR_MEMORY = 4,
  LHA_ERR_DATA = 5, // damaged compressed data, or the data end early
  LHA_ERR_CRC = 6,  // the decoded member fails its CRC-16
  LHA_NO_ENTRY = -1,
};

constexpr uint32_t LHA_HEADER_SCAN_LIMIT = 2048;
constexpr uint32_t LHA_NAME_KEPT = 13;

struct LhaEntry
{
  char Name[LHA_NAME_KEPT + 1]; // upper-cased, cut to 13 characters
  char Method[6];
  uint32_t UncompressedSize;
  uint32_t DataOffset;
  uint32_t CompressedSize;
  uint16_t Crc16;
  LhaEntry* Previous;
  LhaEntry* Next;
};

struct LhaArchive
{
  LhaEntry* Head;
  LhaEntry* Current;
  LhaEntry* Tail;
  uint32_t Count;
  FILE* File;
  uint32_t FileSize;
};

LhaResult LhaOpenArchive(const char* path, LhaArchive* archive);
LhaResult LhaReadAllHeaders(LhaArchive* archive);
// Makes the n-th member (from 1) current and prepares its decoding.
LhaResult LhaSelectEntryByIndex(LhaArchive* archive, uint32_t n);
// Decodes the current member into buffer, at most n bytes; the bytes written.
uint32_t LhaExtractSelectedEntry(uint8_t* buffer, uint32_t n);
// How the last extraction went: LHA_OK, or why it stopped or failed
// (LHA_ERR_OPEN, LHA_ERR_HEADER, LHA_ERR_DATA, LHA_ERR_CRC).
LhaResult LhaExtractResult();
void LhaCloseArchive(LhaArchive* archive);
// Opens, reads every header and closes: LHA_OK usable, LHA_ERR_OPEN cannot
// open, LHA_ERR_HEADER not usable (no header, a damaged one, no memory, or no
// member).
LhaResult LhaProbeArchive(const char* path);
// Why a result failed, as a clause that follows the archive's name ("" for
// LHA_OK).
const char* LhaResultText(LhaResult result);
