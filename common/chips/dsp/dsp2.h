#pragma once

#include <cstdint>

// The DSP-2: a DSP-1 variant with its own commands, behind the same port
// (installed in DspHandlerPair by the title fixes).
void Dsp2WriteByte(uint8_t value, uint32_t address);
uint8_t Dsp2ReadByte(uint32_t address);
