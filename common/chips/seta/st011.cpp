// The ST011 is not emulated yet: it reads the open-bus byte and writes are
// dropped.
#include "common/chips/seta/st011.h"

#include "common/cpu/bus.h"

void St011WriteByte(uint8_t, uint32_t)
{
}

uint8_t St011ReadByte(uint32_t)
{
  return g_Cpu.OpenBusByte;
}
