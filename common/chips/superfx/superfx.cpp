// The Super FX is not emulated yet: its registers read the open-bus byte,
// writes to them are dropped, and its slice and reset do nothing.
#include "common/chips/superfx/superfx.h"

#include "common/cart/memmap.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"

void RunSuperFx()
{
}

void SuperFxWriteRegister(uint8_t, uint16_t)
{
}

uint8_t SuperFxReadRegister(uint16_t)
{
  return g_Cpu.OpenBusByte;
}

void ResetSuperFx()
{
}

void SuperFxWriteWindow(uint8_t value, uint16_t address)
{
  IoRegisterImage()[address & 0x7FFF] = value;
  if (address <= 0x303F)
    SuperFxWriteRegister(value, address);
}

uint8_t SuperFxReadWindow(uint16_t address)
{
  if (address > 0x303F)
    return IoRegisterImage()[address & 0x7FFF];
  uint8_t value = SuperFxReadRegister(address);
  if (address == 0x3030)
    g_Cpu.IdleAddress = g_Cpu.OpcodeStart; // a status poll may be skipped
  else if (address == 0x3031)
    ClearCpuIrq(IRQ_SOURCE_SUPERFX);
  return value;
}
