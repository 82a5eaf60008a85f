#pragma once

#include <cstdint>

// What the legacy zip decoders (shrink, reduce, implode) share: the input of
// the entry being read, a least-significant-bit-first bit reader, and the
// output to the caller's buffer.  They work on the entry that
// ZipReadCurrentEntry names in g_ZipReadEntry.

// Starts the bit reader (least significant bit first) on the entry's input.
void ResetLegacyBitReader();
// Takes n (0-16) bits; false when fewer were left in the input.
bool ReadLegacyBits(uint32_t n, uint32_t* value);

// Copies decoded bytes to the caller's buffer (at most the room left) and
// updates the entry's CRC-32; returns the bytes copied.
uint32_t FlushLegacyWindow(const uint8_t* data, uint32_t count);
// Bytes the caller still wants.
uint32_t LegacyOutputRoom();
