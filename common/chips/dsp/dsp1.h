#pragma once

#include <cstdint>

#include "common/chips/chips.h"

// The DSP chip port (memory-block kind BLOCK_DSP_CHIP) and the DSP-1 behind
// it.  The port passes every byte to the installed pair of routines: the
// DSP-1's for every cartridge, the DSP-2's where a title fix chooses it.
// The chip does its work inside the access that completes a command.

// The installed routines, called through the port.
extern CoprocessorHandlerPair DspHandlerPair;

// Kind BLOCK_DSP_CHIP: addresses are 24-bit.
uint8_t DspChipReadByte(uint32_t address);
void DspChipWriteByte(uint8_t value, uint32_t address);

void Dsp1WriteByte(uint8_t value, uint32_t address);
uint8_t Dsp1ReadByte(uint32_t address);
// Part of every machine reset, whatever the cartridge.
void ResetDsp1();
