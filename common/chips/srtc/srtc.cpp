// The S-RTC is not emulated yet: $2800 reads the open-bus byte, $2801 writes
// are dropped and the state behind the save RAM is neither read nor written.
#include "common/chips/srtc/srtc.h"

#include "common/cart/memmap.h"
#include "common/cpu/bus.h"

void SrtcWriteRegister(uint8_t, uint16_t)
{
}

uint8_t SrtcReadRegister(uint16_t)
{
  return g_Cpu.OpenBusByte;
}

void ResetSrtc()
{
}

void HardResetSrtc()
{
}

void LoadSrtcBehindSram()
{
}

void SaveSrtcBehindSram()
{
}

uint8_t SrtcReadWindow(uint16_t address)
{
  return address == 0x2800 ? SrtcReadRegister(0x2800) : g_Cpu.OpenBusByte;
}

void SrtcWriteWindow(uint8_t value, uint16_t address)
{
  if (address == 0x2801)
    SrtcWriteRegister(value, 0x2801);
  IoRegisterImage()[address & 0x7FFF] = value;
}
