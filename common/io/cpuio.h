#pragma once

#include <cstdint>

// The CPU register page $4000-$43FF: NMI and timer IRQ control, the multiply
// and divide unit, status registers, fast ROM and the DMA channel registers.

void WriteCpuRegister(uint8_t value, uint16_t address);
uint8_t ReadCpuRegister(uint16_t address);
// Recomputes the H-timer IRQ's cycle position from the H-timer dot.
void ComputeHTimerPosition();
