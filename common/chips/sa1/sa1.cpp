// The SA-1 is not emulated yet: its registers read the open-bus byte, writes
// to them are dropped, and its step does nothing.
#include "common/chips/sa1/sa1.h"

#include "common/cart/memmap.h"
#include "common/cpu/bus.h"

Sa1State g_Sa1;
Sa1MemoryMap g_Sa1Map;

void RunSa1Step()
{
}

void Sa1WriteRegister(uint8_t, uint16_t)
{
}

uint8_t Sa1ReadRegister(uint16_t)
{
  return g_Cpu.OpenBusByte;
}

void ResetSa1Registers()
{
  // The window register $2224 resets to 0 with the rest of the registers:
  // the main CPU sees the first 8 KB of BW-RAM at $6000-$7FFF until the
  // program moves the window.  Without this the window would be null (no
  // SA-1 game ran yet) or wherever the previous game left it.
  g_Memory.BwRamWindow = g_Memory.SaveRam;
}

void Sa1WriteWindow(uint8_t value, uint16_t address)
{
  if (address >= 0x2200 && address <= 0x23FE)
    Sa1WriteRegister(value, address);
  else
    IoRegisterImage()[address & 0x7FFF] = value;
}
