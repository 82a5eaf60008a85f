#pragma once

#include <cstdint>

// The OBC1: an object (sprite table) controller whose 8 KB of RAM lies at
// $6000-$7FFF of the register image (memory-block kind BLOCK_OBC1).

// Kind BLOCK_OBC1: addresses are 24-bit.
uint8_t Obc1ReadByte(uint32_t address);
void Obc1WriteByte(uint8_t value, uint32_t address);
// Host base of the register image in which the OBC1 RAM lies (DMA), and the
// host position of one address in it (HDMA); null while there is none.
uint8_t* Obc1MemoryBase(uint32_t address);
uint8_t* Obc1MemoryAddress(uint32_t address);
void ResetObc1();
