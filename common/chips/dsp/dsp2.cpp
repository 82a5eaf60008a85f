// The DSP-2 is not emulated yet: it reads the open-bus byte and writes are
// dropped.
#include "common/chips/dsp/dsp2.h"

#include "common/cpu/bus.h"

void Dsp2WriteByte(uint8_t, uint32_t)
{
}

uint8_t Dsp2ReadByte(uint32_t)
{
  return g_Cpu.OpenBusByte;
}
