#pragma once

#include <cstdint>

// What the legacy zip decoders (shrink, reduce, implode) share: the input of
// the entry being read, a least-significant-bit-first bit reader, and the
// output to the caller's buffer.  They work on the entry that
// ZipReadCurrentEntry names in g_ZipReadEntry.

// Results of LegacyZipNextInputByte.
constexpr int LEGACY_INPUT_BYTE = 8;
constexpr int LEGACY_INPUT_END = 0;
constexpr int LEGACY_INPUT_FAILED = -1;

// The next compressed byte of the entry, refilling its 16 KB input buffer.
int LegacyZipNextInputByte(uint8_t* byte);

// The bit reader of shrink and reduce: bits are taken least significant
// first; `end` is set once a fill found no further byte.
struct LegacyBitReader
{
  uint32_t buffer;
  uint32_t count;
  bool end;
};
extern LegacyBitReader g_LegacyBits;

void ResetLegacyBitReader();
// Tops the buffer up to more than 24 bits while input lasts.
void FillLegacyBitBuffer();
// Takes n (0-16) bits; false when fewer were left in the input.
bool ReadLegacyBits(uint32_t n, uint32_t* value);

// Copies decoded bytes to the caller's buffer (at most the room left) and
// updates the entry's CRC-32; returns the bytes copied.
uint32_t FlushLegacyWindow(const uint8_t* data, uint32_t count);
// Bytes the caller still wants.
uint32_t LegacyOutputRoom();
