#pragma once

#include <cstdint>

// The S-DD1: maps 1 MB windows of the ROM into banks $C0-$FF ($4804-$4807,
// one register per 16 banks) and decompresses graphics on their way through
// DMA ($4800-$4803 control it; DMA does the routing).  Instead of the
// decompressor, a graphics pack of decompressed data may serve the DMAs; the
// requests it misses go to a usage log.

// Maps the 1 MB ROM window `window` (0-7) into bank group 0-3 ($C0-$CF,
// $D0-$DF, $E0-$EF or $F0-$FF) of the read map.
void SetSdd1BankWindow(int bank_group, int window);
// Decodes `length` bytes (0 means 65536) into out.
void Sdd1Decompress(uint8_t* out, const uint8_t* in, int length);
void ResetSdd1();
// Maps the four bank windows again from $4804-$4807 of the register image
// (after a freeze file was loaded).
void RestoreSdd1BankWindows();

// One 12-byte entry of the S-DD1 graphics-pack index (CMemory::Sdd1PackIndex,
// Sdd1PackEntries of them, sorted by Key): Key is ((source address & 0xFFFFF)
// << 4) | bank register; Offset is the entry's data in Sdd1PackData.
struct Sdd1PackIndexEntry
{
  uint32_t Key;
  uint32_t Offset;
  uint32_t Unused;
};

// One 8-byte entry of the S-DD1 usage log: bank, address high, address low,
// size high, size low, two bytes DMA does not write, bank register | 0xF0.
struct Sdd1UsageLogEntry
{
  uint8_t Bytes[8];
};
constexpr uint32_t SDD1_USAGE_LOG_CAPACITY = 8192;
// CMemory::Sdd1UsageLogEntries of them are in use.
extern Sdd1UsageLogEntry g_Sdd1UsageLog[SDD1_USAGE_LOG_CAPACITY];
void LoadSdd1GraphicsPack();
void LoadSdd1UsageLog();
void SaveSdd1UsageLog();

// $4800-$4807 as the CPU register port hands them over: reads give the byte
// last written, writes of $4804-$4807 move the bank windows (the value taken
// & 7) and every write keeps its byte in the register image.
uint8_t Sdd1ReadWindow(uint16_t address);
void Sdd1WriteWindow(uint8_t value, uint16_t address);
