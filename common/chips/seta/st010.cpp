// The ST010 is not emulated yet: it reads the open-bus byte and writes are
// dropped.  The port itself is complete.
#include "common/chips/seta/st010.h"

#include "common/cpu/bus.h"

CoprocessorHandlerPair SetaHandlerPair = {St010WriteByte, St010ReadByte};

uint8_t SetaReadByte(uint32_t address)
{
  return SetaHandlerPair.Read(address);
}

void SetaWriteByte(uint8_t value, uint32_t address)
{
  SetaHandlerPair.Write(value, address);
}

void St010WriteByte(uint8_t, uint32_t)
{
}

uint8_t St010ReadByte(uint32_t)
{
  return g_Cpu.OpenBusByte;
}
