#pragma once

#include <cstdint>

// OAM through the PPU's ports: the address ($2102/$2103, with the priority
// rotation bit), the data port ($2104) and its reads ($2138).  A write that
// changes OAM decodes the sprites it touches into g_Ppu.Sprites.

// The handlers of $2102-$2104 in the register port's write table; each runs
// before the byte is stored in the register image.
void WriteOamAddressLow(uint8_t value, uint16_t address);
void WriteOamAddressHigh(uint8_t value, uint16_t address);
void WriteOamDataRegister(uint8_t value, uint16_t address);
// $2138: the byte at the OAM address, stepping it after the second byte of
// a word.
uint8_t ReadOamData();

// $2104 with exactly the effect of WritePpuRegister on it (the image store
// included); DMA calls it directly.
void WriteOamDataPort(uint8_t value, uint16_t address);
