// The S-DD1's bank registers and the register window.
#include "common/chips/sdd1/sdd1.h"

#include "common/cart/memmap.h"

namespace
{

constexpr uint32_t MB = 0x100000;
constexpr uint16_t BANK_REGISTERS = 0x4804;

} // namespace

void SetSdd1BankWindow(int bank_group, int window)
{
  CMemory& m = g_Memory;
  const uint32_t first_bank = 0xC0 + 16 * static_cast<uint32_t>(bank_group & 3);
  const uint8_t* rom = m.RomImage + static_cast<uint32_t>(window & 7) * MB;
  for (uint32_t i = 0; i < 16; i++)
  {
    const uint32_t first_block = (first_bank + i) << 4;
    for (uint32_t block = first_block; block < first_block + 16; block++)
      m.ReadMap[block] = MapBaseFor(rom + i * 0x10000 + ((block & 0xF) << BLOCK_SHIFT), block);
  }
}

void ResetSdd1()
{
  uint8_t* io = IoRegisterImage();
  for (int n = 0; n < 4; n++)
  {
    io[0x4800 + n] = 0;
    io[BANK_REGISTERS + n] = static_cast<uint8_t>(n);
    SetSdd1BankWindow(n, n);
  }
}

void RestoreSdd1BankWindows()
{
  const uint8_t* io = IoRegisterImage();
  for (int group = 0; group < 4; group++)
    SetSdd1BankWindow(group, io[BANK_REGISTERS + group] & 7);
}

uint8_t Sdd1ReadWindow(uint16_t address)
{
  return IoRegisterImage()[address & 0x7FFF];
}

void Sdd1WriteWindow(uint8_t value, uint16_t address)
{
  if (address >= BANK_REGISTERS)
    SetSdd1BankWindow(address - BANK_REGISTERS, value & 7);
  IoRegisterImage()[address & 0x7FFF] = value;
}
