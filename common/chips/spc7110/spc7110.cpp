// The SPC7110 is not emulated yet: its registers and data ROM read the
// open-bus byte, writes to them are dropped and its set-up and reset do
// nothing.
#include "common/chips/spc7110/spc7110.h"

#include "common/cart/memmap.h"
#include "common/cpu/bus.h"

void (*UnloadSpc7110PackInMemory)() = nullptr;
Spc7110DmaPort g_Spc7110Dma = {0, 1, 0, 0, nullptr};

namespace
{

// The addresses of $4800-$4842 that are registers of the chip.
bool IsSpc7110WriteRegister(uint16_t address)
{
  return (address >= 0x4800 && address <= 0x480C) || (address >= 0x4810 && address <= 0x4818) ||
         address == 0x481A || (address >= 0x4820 && address <= 0x4834) ||
         (address >= 0x4840 && address <= 0x4842);
}

} // namespace

void InitSpc7110()
{
}

void ResetSpc7110()
{
}

uint8_t Spc7110ReadRegister(uint32_t)
{
  return g_Cpu.OpenBusByte;
}

void Spc7110WriteRegister(uint8_t, uint32_t)
{
}

uint8_t Spc7110ReadDataRom(uint32_t)
{
  return g_Cpu.OpenBusByte;
}

uint8_t Spc7110ReadDataPort(uint32_t)
{
  return Spc7110ReadRegister(0x4800);
}

uint8_t* Spc7110DataRomBankBase(uint32_t)
{
  return nullptr;
}

uint8_t Spc7110ReadWindow(uint16_t address)
{
  return Spc7110ReadRegister(address);
}

void Spc7110WriteWindow(uint8_t value, uint16_t address)
{
  if (IsSpc7110WriteRegister(address))
    Spc7110WriteRegister(value, address);
  IoRegisterImage()[address & 0x7FFF] = value;
}
