// Placeholder CPU register page, DMA and controller ports until those units
// land: writes are kept in the register image and read back from it.
#include "common/bus.h"
#include "common/controls.h"
#include "common/cpu.h"
#include "common/cpuio.h"
#include "common/dma.h"
#include "common/memmap.h"

DmaChannel g_Dma[8];
uint8_t HdmaActiveChannels;

void WriteCpuRegister(uint8_t value, uint16_t address)
{
  g_Cpu.Cycles += (address < 0x4200) ? 6 : 0;
  IoRegisterImage()[address & 0x7FFF] = value;
}

uint8_t ReadCpuRegister(uint16_t address)
{
  g_Cpu.Cycles += (address < 0x4200) ? 6 : 0;
  return IoRegisterImage()[address & 0x7FFF];
}

void ComputeHTimerPosition() {}

void ResetDma()
{
  for (DmaChannel& channel : g_Dma)
    channel = DmaChannel{};
  HdmaActiveChannels = 0;
}
void RunDmaChannel(int) {}
void StartHdmaFrame() {}
uint8_t RunHdmaLine(uint8_t)
{
  return 0;
}

void ReadControllers() {}
void CycleControllerOption() {}
int32_t CurrentControllerOption()
{
  return SnesJoypad;
}
