#pragma once

#include <cstdint>

// The ST011, behind the Seta DSP port (installed in SetaHandlerPair by the
// set-up).
void St011WriteByte(uint8_t value, uint32_t address);
uint8_t St011ReadByte(uint32_t address);
