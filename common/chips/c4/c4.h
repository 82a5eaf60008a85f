#pragma once

#include <cstdint>

// The C4: a maths and sprite co-processor whose RAM and registers answer at
// $6000-$7FFF of the LoROM banks (memory-block kind BLOCK_C4_REGS).  It does
// its work inside the register write that starts a command.

// Kind BLOCK_C4_REGS: the byte at (address & 0xFFFF) - 0x6000 of C4 RAM and
// registers; addresses are 24-bit.
uint8_t ReadC4Register(uint32_t address);
void WriteC4Register(uint8_t value, uint32_t address);
void ResetC4();
