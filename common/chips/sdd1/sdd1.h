#pragma once

#include <cstddef>
#include <cstdint>

// The S-DD1: maps 1 MB windows of the ROM into banks $C0-$FF ($4804-$4807,
// one register per 16 banks) and decompresses graphics on their way through
// DMA ($4800-$4803 control it; DMA does the routing).  Instead of the
// decompressor, a graphics pack of decompressed data may serve the DMAs; the
// requests it misses go to a usage log.
//
// The pack lies in a folder named after the title, in the save folder:
// "SDD1GFX.IDX", records of 12 bytes (Sdd1PackIndexEntry, little-endian, no
// header), and "SDD1GFX.DAT", the decompressed data the records point into.
// The usage log is the game's ".dat" file beside the save RAM: records of 8
// bytes (Sdd1UsageLogEntry, no header), sorted by their first three bytes.

// Maps the 1 MB ROM window `window` (0-7) into bank group 0-3 ($C0-$CF,
// $D0-$DF, $E0-$EF or $F0-$FF) of the read map: the i-th bank of the group
// reads ROM offset window x 1 MB + i x 64 KB.
void SetSdd1BankWindow(int bank_group, int window);
// Decodes `length` bytes (0 means 65536) into out from the compressed
// stream at `in`, of which `in_size` bytes may be read (beyond them the
// stream reads as zero bits).
void Sdd1Decompress(uint8_t* out, const uint8_t* in, size_t in_size, int length);
// $4800-$4803 cleared, the bank windows at ROM 0-3 MB.
void ResetSdd1();
// Maps the four bank windows again from $4804-$4807 of the register image
// (after a freeze file was loaded).
void RestoreSdd1BankWindows();

// One 12-byte entry of the S-DD1 graphics-pack index (CMemory::Sdd1PackIndex,
// Sdd1PackEntries of them, sorted by Key):
//   0  4  Key: ((source bank << 16 | source address) & 0xFFFFF) << 4 | the
//         bank register of the source bank's group
//   4  4  Offset of the entry's data in "SDD1GFX.DAT"
//   8  4  not used
struct Sdd1PackIndexEntry
{
  uint32_t Key;
  uint32_t Offset;
  uint32_t Unused;
};

// One 8-byte entry of the S-DD1 usage log: bank, address high, address low,
// size high, size low (a 65536-byte transfer is 00 00), two zero bytes, the
// bank register | 0xF0.
struct Sdd1UsageLogEntry
{
  uint8_t Bytes[8];
};
constexpr uint32_t SDD1_USAGE_LOG_CAPACITY = 8192;
// CMemory::Sdd1UsageLogEntries of them are in use.
extern Sdd1UsageLogEntry g_Sdd1UsageLog[SDD1_USAGE_LOG_CAPACITY];

// At cartridge set-up: the pack of the title (unless the decompressor
// serves, setting SDD1Pack), then the usage log.  A damaged pack (an entry
// pointing outside "SDD1GFX.DAT") is refused with a message; the game runs
// on from the ROM.
void LoadSdd1GraphicsPack();
void LoadSdd1UsageLog();
// Writes the log when it has grown since it was read or written.  False
// when the file could not be replaced: the old file stays, the message says
// so and the next save tries again.
bool SaveSdd1UsageLog();

// $4800-$4807 as the CPU register port hands them over: reads give the byte
// last written, writes of $4804-$4807 move the bank windows (the value taken
// & 7) and every write keeps its byte in the register image.
uint8_t Sdd1ReadWindow(uint16_t address);
void Sdd1WriteWindow(uint8_t value, uint16_t address);
