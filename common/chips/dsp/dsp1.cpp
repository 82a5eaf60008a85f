// The DSP-1 is not emulated yet: it reads the open-bus byte, writes are
// dropped and its reset does nothing.  The port itself is complete.
#include "common/chips/dsp/dsp1.h"

#include "common/cpu/bus.h"

CoprocessorHandlerPair DspHandlerPair = {Dsp1WriteByte, Dsp1ReadByte};

uint8_t DspChipReadByte(uint32_t address)
{
  return DspHandlerPair.Read(address);
}

void DspChipWriteByte(uint8_t value, uint32_t address)
{
  DspHandlerPair.Write(value, address);
}

void Dsp1WriteByte(uint8_t, uint32_t)
{
}

uint8_t Dsp1ReadByte(uint32_t)
{
  return g_Cpu.OpenBusByte;
}

void ResetDsp1()
{
}
