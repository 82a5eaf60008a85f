#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The Cabinet reader: one cabinet file or a set of them (signature "MSCF",
// at the start of the file or inside a larger one), its folders and files,
// and the extraction of one file into memory.  Folders are stored, MSZIP or
// LZX; Quantum folders are refused.  Nothing is written to disk.

// The reader's results: 1-5 from decoding a folder, the others from
// opening a cabinet or a set.
enum CabResult
{
  CAB_OK = 0,
  CAB_ERR_FORMAT = 1,   // block output above 32 KB, LZX window bits outside 15-21, unsupported method
  CAB_ERR_DATA = 2,     // illegal or corrupt data
  CAB_ERR_MEMORY = 3,   // out of memory
  CAB_ERR_CHECKSUM = 4, // a data block's checksum does not match
  CAB_ERR_INPUT = 5,    // block header or data missing, input too large, next part not openable
  // Opening a cabinet or a set.
  CAB_ERR_OPEN_MEMORY,      // no memory for the cabinet's record
  CAB_ERR_OPEN,             // the file cannot be opened or measured
  CAB_ERR_NO_CABINET,       // no acceptable header in the file
  CAB_ERR_DIRECTORY,        // the directory is damaged, or holds no folder or no file
  CAB_ERR_NOT_FIRST,        // a later cabinet of a set
  CAB_ERR_NEXT_NAME,        // the next cabinet is not named by a bare file name
  CAB_ERR_TOO_MANY_PARTS,   // the set would pass CAB_MAX_PARTS cabinets
  CAB_ERR_REPEATED_CABINET, // the set names one cabinet twice
  CAB_ERR_NEXT_UNREADABLE,  // the next cabinet cannot be opened or read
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
  CabinetRecord* Cabinet;
  uint32_t Offset; // file offset of the folder's first data block there
};

struct CabFolderRecord
{
  CabFolderRecord* Next;
  CabFolderPart Parts[CAB_MAX_PARTS];
  uint16_t Compression;
  uint8_t ExtraParts; // parts beyond part 0
  uint16_t BlockCount;
  CabFileRecord* ContinuedFile; // the file of this cabinet that runs into the next
};

struct CabFileRecord
{
  CabFileRecord* Next;     // in its cabinet, in directory order
  CabFileRecord* SetNext;  // in the set's list made by CabLinkSplitFiles
  CabFolderRecord* Folder; // set by CabLinkSplitFiles
  char* Name;
  uint32_t Size;
  uint32_t Offset; // of its first byte in the folder's decoded data
  uint16_t FolderIndex;
  uint16_t Date;
  uint16_t Time;
  uint16_t Attributes;
};

struct CabinetRecord
{
  const char* FileName; // borrowed: the caller's path, or the previous cabinet's next name
  FILE* File;
  uint32_t FileLength;
  CabinetRecord* Previous;
  CabinetRecord* Next;
  char* PreviousName;
  char* NextName;
  CabFolderRecord* Folders;
  CabFileRecord* Files;
  uint8_t DataReserve;
  uint8_t Flags;
};

// Decodes the first input-length bytes of g_CabInput into g_CabOutput.
using CabBlockDecoder = CabResult (*)(uint32_t input_length, uint32_t output_length);

struct CabExtractState
{
  CabFolderRecord* Folder; // the folder being decoded, or none
  uint32_t OffsetReached;  // decoded bytes of the folder handed on
  uint32_t OutputPosition;
  uint16_t OutputLeft;
  uint16_t PartIndex;
  CabBlockDecoder Decoder;
  uint32_t WriteCount; // bytes copied to the destination
};
extern CabExtractState g_CabExtract;

// One data block's compressed bytes (with two zero bytes after them) and its
// decoded bytes.
extern uint8_t g_CabInput[CAB_INPUT_MAX + 2];
extern uint8_t g_CabOutput[CAB_BLOCK_MAX + 2];

CabinetRecord* CabOpenCabinet(const char* path);
// The set's files, linked through SetNext: a file split across cabinets is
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
// pass CAB_MAX_PARTS cabinets.  The reason is in CabLastResult().
CabinetRecord* CabOpenCabinetSet(const char* path);
// True for a next-cabinet name that may be opened beside the first cabinet:
// no folder separators, drive, "." or "..", control characters or device name.
bool IsBareCabinetName(const char* name);
// The result of the last open or of the last extraction that failed
// (CAB_OK when nothing failed).
CabResult CabLastResult();
// Why a result failed, as a clause that follows the archive's name ("" for
// CAB_OK).
const char* CabResultText(CabResult result);
