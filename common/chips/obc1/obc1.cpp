// The OBC1 is not emulated yet: it reads the open-bus byte, writes are
// dropped, DMA and HDMA find no memory behind it and its reset does nothing.
#include "common/chips/obc1/obc1.h"

#include "common/cpu/bus.h"

uint8_t Obc1ReadByte(uint32_t)
{
  return g_Cpu.OpenBusByte;
}

void Obc1WriteByte(uint8_t, uint32_t)
{
}

uint8_t* Obc1MemoryBase(uint32_t)
{
  return nullptr;
}

uint8_t* Obc1MemoryAddress(uint32_t)
{
  return nullptr;
}

void ResetObc1()
{
}
