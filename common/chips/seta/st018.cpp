// The ST018 is not emulated yet: it reads the open-bus byte and writes are
// dropped.
#include "common/chips/seta/st018.h"

#include "common/cpu/bus.h"

uint8_t St018ReadByte(uint32_t)
{
  return g_Cpu.OpenBusByte;
}

void St018WriteByte(uint8_t, uint32_t)
{
}
