#pragma once

#include <cstdint>
#include <string>

// The SPC7110's graphics packs: a folder of files holding the decompressed
// data of every table entry a game uses, in place of the decompressor.
//
// "index.bin": records of 12 bytes, no header:
//   0  1  entry number (0-255) within its table
//   1  3  table address, little-endian (the value of $4801-$4803)
//   4  4  offset of the entry's data in the table's file, little-endian
//   8  4  length of the entry's data, little-endian (at most 64 KB)
// "%06X.bin" (the table address in six upper-case hexadecimal digits): one
// file per table, read whole.  At most SPC7110_PACK_TABLES tables are kept.
//
// A usage log beside the save RAM records which part of each entry the game
// really read: a 4-byte little-endian record count N, 31 zero bytes, N
// records of 8 bytes (table address, 3 bytes little-endian; entry number;
// used length, 2 bytes little-endian; used start, 2 bytes little-endian),
// then 8 zero bytes.  It is merged and rewritten when the pack is unloaded.
//
// Requests for a table the pack does not hold append
// "Table Entry %06X:%02X not found" to "sp7err.out".

constexpr uint32_t SPC7110_PACK_TABLES = 48;
constexpr uint32_t SPC7110_PACK_ENTRIES = 256;

// The pack folder of the loaded cartridge: the save folder (or the game's
// folder) and a sub-folder named by the 21-character title at ROM $FFC0.
std::string BuildSpc7110PackDirectory();
// Frees any pack, then loads the one in `folder` and installs
// UnloadSpc7110PackInMemory.  A missing pack ("index.bin" does not open) or a
// damaged one (a cut index record, an entry longer than the output buffer or
// lying outside its table's file) leaves the pack empty and says so on
// screen; the game runs on without it.
void LoadSpc7110PackInMemory(const char* folder);
// A $4806 write: records what the game read of the previous entry, then
// copies the requested entry ($4801-$4806, the unit size) into the output
// buffer.  A table the pack does not hold leaves the buffer as it was.
void RequestSpc7110PackEntry();
// Merges the usage of this run into the title's usage log and rewrites it
// (only while a pack index was read).  False when the file could not be
// replaced (the old one is kept, and "sp7err.out" says so).
bool WriteSpc7110UsageLog();
