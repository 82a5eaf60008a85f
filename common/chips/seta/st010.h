#pragma once

#include <cstdint>

#include "common/chips/chips.h"

// The Seta DSP port (memory-block kind BLOCK_SETA_DSP, banks $60-$6F) and the
// ST010 behind it.  The port passes every byte to the installed pair of
// routines: the ST010's by default, the ST011's when the set-up detects that
// chip.  The chip does its work inside the access that completes a command.

// The installed routines, called through the port.
extern CoprocessorHandlerPair SetaHandlerPair;

// Kind BLOCK_SETA_DSP: addresses are 24-bit.
uint8_t SetaReadByte(uint32_t address);
void SetaWriteByte(uint8_t value, uint32_t address);

void St010WriteByte(uint8_t value, uint32_t address);
uint8_t St010ReadByte(uint32_t address);
