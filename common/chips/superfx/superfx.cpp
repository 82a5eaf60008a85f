// The Super FX's place in the machine: its reset and the $3000-$32FF window.
// The core (superfx_core.h) holds the chip itself.
#include "common/chips/superfx/superfx.h"

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/superfx/superfx_core.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"

void ResetSuperFx()
{
  // Every cartridge load resets the chip's record: a cartridge without the
  // chip clears it, so a program a Super FX game left running (GO set) never
  // runs again and never writes into the next game's save RAM.
  if (ChipPresent(CHIP_SUPERFX))
    ResetSuperFxCore();
  else
    ClearSuperFxState();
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
