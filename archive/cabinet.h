#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The Cabinet reader: one cabinet file or a set of them (signature "MSCF",
// at the start of the file or inside a larger one), its folders and files,
// and the extraction of one file into memory.  Folders are stored, MSZIP or
// LZX; Quantum folders are refused.  Nothing is written to disk.

enum CabResult
{
  CAB_OK = 0,
  CAB_ERR_FORMAT = 1,   // block output above 32 KB, LZX window bits outside 15-21, unsupported method
  CAB_ERR_DATA = 2,     // illegal or corrupt data
  CAB_ERR_MEMORY = 3,   // out of memory
  CAB_ERR_CHECKSUM = 4, // a data block's checksum does not match
  CAB_ERR_INPUT = 5,    // block header or data missing, input too large, next part not openable
};

constexpr uint32_t CAB_MAX_PARTS = 10;     // cabinets a folder (and a set) may run through
constexpr uint32_t CAB_INPUT_MAX = 38912;  // compressed bytes of one data block
constexpr uint32_t CAB_BLOCK_MAX = 32768;  // decoded bytes of one data block
constexpr uint32_t CAB_SEARCH_CHUNK = 492; // bytes read per step of the embedded-header search

// Header flag bits (the low byte of the header's flags field).
constexpr uint8_t CAB_FLAG_PREVIOUS = 0x01;
constexpr uint8_t CAB_FLAG_NEXT = 0x02;
constexpr uint8_t CAB_FLAG_RESERVE = 0x04;

// Folder indexes of files that run across cabinets.
constexpr uint16_t CAB_FILE_CONTINUED_FROM_PREVIOUS = 0xFFFD;
constexpr uint16_t CAB_FILE_CONTINUED_TO_NEXT = 0xFFFE;
constexpr uint16_t CAB_FILE_CONTINUED_BOTH = 0xFFFF;

// Compression types (the low 4 bits of a folder's type word; the LZX window
// bits are in bits 8-12).
constexpr uint16_t CAB_METHOD_STORED = 0;
constexpr uint16_t CAB_METHOD_MSZIP = 1;
constexpr uint16_t CAB_METHOD_QUANTUM = 2;
constexpr uint16_t CAB_METHOD_LZX = 3;

struct CabinetRecord;
struct CabFileRecord;

struct CabFolderPart
{
  CabinetRecord* cabinet;
  uint32_t offset; // file offset of the folder's first data block there
};

struct CabFolderRecord
{
  CabFolderRecord* next;
  CabFolderPart parts[CAB_MAX_PARTS];
  uint16_t compression;
  uint8_t extra_parts; // parts beyond part 0
  uint16_t block_count;
  CabFileRecord* continued_file; // the file of this cabinet that runs into the next
};

struct CabFileRecord
{
  CabFileRecord* next;     // in its cabinet, in directory order
  CabFileRecord* set_next; // in the set's list made by CabLinkSplitFiles
  CabFolderRecord* folder; // set by CabLinkSplitFiles
  char* name;
  uint32_t size;
  uint32_t offset; // of its first byte in the folder's decoded data
  uint16_t folder_index;
  uint16_t date;
  uint16_t time;
  uint16_t attributes;
};

struct CabinetRecord
{
  const char* file_name; // borrowed: the caller's path, or the previous cabinet's next name
  FILE* file;
  uint32_t file_length;
  CabinetRecord* previous;
  CabinetRecord* next;
  char* previous_name;
  char* next_name;
  CabFolderRecord* folders;
  CabFileRecord* files;
  uint8_t data_reserve;
  uint8_t flags;
};

// Decodes the first input-length bytes of g_CabInput into g_CabOutput.
using CabBlockDecoder = CabResult (*)(uint32_t input_length, uint32_t output_length);

struct CabExtractState
{
  CabFolderRecord* folder; // the folder being decoded, or none
  uint32_t offset_reached; // decoded bytes of the folder handed on
  uint32_t output_position;
  uint16_t output_left;
  uint16_t part_index;
  CabBlockDecoder decoder;
  uint32_t write_count; // bytes copied to the destination
};
extern CabExtractState g_CabExtract;

// One data block's compressed bytes (with two zero bytes after them) and its
// decoded bytes.
extern uint8_t g_CabInput[CAB_INPUT_MAX + 2];
extern uint8_t g_CabOutput[CAB_BLOCK_MAX + 2];

CabinetRecord* CabOpenCabinet(const char* path);
// The set's files, linked through set_next: a file split across cabinets is
// listed once, with its joined folder; files without a folder are left out.
CabFileRecord* CabLinkSplitFiles(CabinetRecord* first);
// The destination holds the file's size.
bool CabExtractFileToMemory(CabFileRecord* file, uint8_t* destination);
void CabFreeCabinetList(CabinetRecord* first);
uint32_t CabBlockChecksum(const uint8_t* bytes, uint32_t count, uint32_t seed);

// Opens a set from its first cabinet: every next cabinet is looked for in the
// first cabinet's folder, by a bare file name, and linked on.  None when the
// path is a later cabinet of a set, a next cabinet cannot be opened, its name
// is not a bare file name, repeats a cabinet of the chain, or the chain would
// pass CAB_MAX_PARTS cabinets.  The reason is in CabFailureText().
CabinetRecord* CabOpenCabinetSet(const char* path);
// True for a next-cabinet name that may be opened beside the first cabinet:
// no folder separators, drive, "." or "..", control characters or device name.
bool IsBareCabinetName(const char* name);
// Why the last open or extraction failed ("" when nothing failed).
const char* CabFailureText();
