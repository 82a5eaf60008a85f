// Placeholder PPU register port until the picture unit lands: the register
// image keeps what is written, the sound ports reach the sound CPU.
#include <cstring>

#include "common/apu.h"
#include "common/bus.h"
#include "common/memmap.h"
#include "common/ppu.h"
#include "common/settings.h"

PpuRegisters g_Ppu;
PpuInternalState g_PpuInt;

void WritePpuRegister(uint8_t value, uint16_t address)
{
  if (address >= 0x2140 && address < 0x2180)
  {
    WriteSoundPortFromCpu(address, value);
    return;
  }
  if (address >= 0x2134 && address < 0x2140)
    return;
  if (address == 0x2100)
    g_Ppu.Brightness = value & 0x0F;
  IoRegisterImage()[address & 0x7FFF] = value;
}

uint8_t ReadPpuRegister(uint16_t address)
{
  if (address >= 0x2140 && address < 0x2180)
    return ReadSoundPortFromCpu(address);
  return OpenBusByte;
}

void BuildBrightnessTable() {}

void ResetPpu()
{
  std::memset(&g_Ppu, 0, sizeof(g_Ppu));
  g_Ppu.ScreenHeight = 224;
  g_Ppu.HTimerCycle = static_cast<int16_t>(g_Settings.CyclesPerLine + 1);
  g_PpuInt.renderThisFrame = true;
  g_PpuInt.renderedWidth = 256;
  g_PpuInt.renderedHeight = 224;
  g_PpuInt.previousLine = g_PpuInt.currentLine = 0;
}
