// The S-DD1 is not emulated yet: its bank windows stay where the layout put
// them, nothing is decompressed and neither pack nor log is read or written.
#include "common/chips/sdd1/sdd1.h"

#include "common/cart/memmap.h"

Sdd1UsageLogEntry g_Sdd1UsageLog[SDD1_USAGE_LOG_CAPACITY];

void SetSdd1BankWindow(int, int)
{
}

void Sdd1Decompress(uint8_t*, const uint8_t*, int)
{
}

void ResetSdd1()
{
}

void RestoreSdd1BankWindows()
{
  const uint8_t* io = IoRegisterImage();
  for (int group = 0; group < 4; group++)
    SetSdd1BankWindow(group, io[0x4804 + group] & 7);
}

void LoadSdd1GraphicsPack()
{
}

void LoadSdd1UsageLog()
{
}

void SaveSdd1UsageLog()
{
}

uint8_t Sdd1ReadWindow(uint16_t address)
{
  return IoRegisterImage()[address & 0x7FFF];
}

void Sdd1WriteWindow(uint8_t value, uint16_t address)
{
  if (address >= 0x4804)
    SetSdd1BankWindow(address - 0x4804, value & 7);
  IoRegisterImage()[address & 0x7FFF] = value;
}
