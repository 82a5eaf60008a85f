#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The cartridges of the co-processor micro-benchmarks: LoROM images built in
// memory whose main CPU waits (BRA *) while the benchmark drives the chip.

struct BenchHeader
{
  const char* Title; // up to 21 characters, padded with spaces
  uint8_t Map;       // $7FD5
  uint8_t Type;      // $7FD6: the chip in the high nibble
  uint8_t RomSize;   // $7FD7
  uint8_t RamSize;   // $7FD8
};

// `size` bytes of `fill` with the header at $7FC0 (North America, checksum
// pair $FFFF/$0000) and the reset vector at $8000, where BRA * waits.
std::vector<uint8_t> MakeBenchImage(size_t size, uint8_t fill, const BenchHeader& header);

// Starts the machine headless, sound and rendering off, and loads the image.
bool LoadBenchImage(const std::vector<uint8_t>& image, const char* name);
