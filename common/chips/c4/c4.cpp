// The C4 is not emulated yet: its window reads the open-bus byte, writes are
// dropped and its reset does nothing.
#include "common/chips/c4/c4.h"

#include "common/cpu/bus.h"

uint8_t ReadC4Register(uint32_t)
{
  return g_Cpu.OpenBusByte;
}

void WriteC4Register(uint8_t, uint32_t)
{
}

void ResetC4()
{
}
