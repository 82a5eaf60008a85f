#pragma once

#include <cstdint>

// The ST018: a Seta chip with its own memory-block kind (BLOCK_ST018, mapped
// at $3000-$3FFF of the LoROM banks).

// Kind BLOCK_ST018: addresses are 24-bit.
uint8_t St018ReadByte(uint32_t address);
void St018WriteByte(uint8_t value, uint32_t address);
