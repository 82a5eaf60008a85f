#pragma once

#include <cstdint>

// The SPC7110: a decompressor with a data-ROM port and an arithmetic unit.
// Its register file is $4800-$4842 of the I/O page; the data ROM answers in
// banks $D0-$FF (memory-block kind BLOCK_SPC7110_ROM) and the decompressed
// data in bank $50 (BLOCK_SPC7110_PORT).  The chip does its work inside the
// register access that triggers it.

// Set-up before the SPC7110 map is built: data ROM from 1 MB, registers
// cleared, pack loaded.
void InitSpc7110();
// Installed by the SPC7110 pack loader; null while none is loaded.
extern void (*UnloadSpc7110PackInMemory)();
void ResetSpc7110();

uint8_t Spc7110ReadRegister(uint32_t address);
void Spc7110WriteRegister(uint8_t value, uint32_t address);
// Kind BLOCK_SPC7110_ROM: a byte of the data ROM.
uint8_t Spc7110ReadDataRom(uint32_t address);
// Kind BLOCK_SPC7110_PORT: every address reads the decompressed-data port
// ($4800).
uint8_t Spc7110ReadDataPort(uint32_t address);
// Host base of the data-ROM bank that holds the 24-bit address (the byte is
// base + (address & 0xFFFF)); null when there is none.
uint8_t* Spc7110DataRomBankBase(uint32_t address);

// The decompressed-data port as DMA consumes it: a DMA from the port takes
// count bytes exactly as count reads of $4800 would.
struct Spc7110DmaPort
{
  uint16_t DecompressOffset; // shadows $4805/$4806
  uint8_t OffsetMultiplier;  // 1 at reset
  uint16_t RemainingLength;  // shadows $4809/$480A
  uint16_t ReadPosition;     // into OutputBuffer
  uint8_t* OutputBuffer;     // 64 KB; null while the chip is not set up
};
extern Spc7110DmaPort g_Spc7110Dma;

// The I/O page from $4800 as the CPU register port hands it over: every read
// reaches the register file; writes of the chip's registers reach it, and
// every write keeps its byte in the register image.
uint8_t Spc7110ReadWindow(uint16_t address);
void Spc7110WriteWindow(uint8_t value, uint16_t address);
