#pragma once

#include <cstdint>

// VRAM through the PPU's ports: the address ($2116/$2117) with the step and
// remapping of $2115, the data ports ($2118/$2119) and the read latch
// ($2139/$213A).  Every byte written marks what the renderer decoded from it
// (tile caches, the Mode 7 plane) stale.

// The handlers of $2115-$2119 in the register port's write table; each runs
// before the byte is stored in the register image.
void WriteVramControl(uint8_t value, uint16_t address);
void WriteVramAddressLow(uint8_t value, uint16_t address);
void WriteVramAddressHigh(uint8_t value, uint16_t address);
void WriteVramDataLow(uint8_t value, uint16_t address);
void WriteVramDataHigh(uint8_t value, uint16_t address);
// $2139 (`high` false) or $213A: a byte of the read latch, which is refilled
// from the address when the read steps it.
uint8_t ReadVramData(bool high);

// $2118 and $2119 with exactly the effect of WritePpuRegister on them (the
// image store included); DMA calls them directly.
void WriteVramLowPort(uint8_t value, uint16_t address);
void WriteVramHighPort(uint8_t value, uint16_t address);
// A DMA block into the VRAM data ports: byte k goes to $2119 when
// high[k & 3] is set, else to $2118.
void WriteVramBlock(const uint8_t* data, uint32_t count, const uint8_t high[4]);
