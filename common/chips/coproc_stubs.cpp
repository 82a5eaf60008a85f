// The co-processors are not emulated yet: their registers read the open-bus
// byte, writes are dropped and their steps and resets do nothing.
#include "common/chips/coproc.h"
#include "common/cpu/bus.h"

// Gives the core linkable definitions for the chip interface, so it can call any of these entry
// points with no chip behind them. The DSP and Seta ports dispatch through a replaceable handler
// pair, while the other byte reads return the current open-bus byte directly or through one shared
// routine. The state objects here have static storage, so without an initialiser they start
// zeroed: the SA-1 is not running and its opcode table is null.
Sa1State g_Sa1;
Sa1MemoryMap g_Sa1Map;
BsxBroadcastState g_BsxBroadcast;
// Null means no pack is loaded, so test it before calling.
void (*UnloadSpc7110PackInMemory)() = nullptr;
Sdd1UsageLogEntry g_Sdd1UsageLog[SDD1_USAGE_LOG_CAPACITY];
// Only the multiplier starts non-zero, matching its reset value; the null buffer marks the chip as
// not set up.
Spc7110DmaPort g_Spc7110Dma = {0, 1, 0, 0, nullptr};

namespace
{
// Samples the bus byte at the moment of the call; the signature fits the Read slot of a handler
// pair.
uint8_t ReadNothing(uint32_t)
{
  return g_Cpu.OpenBusByte;
}
void WriteNothing(uint8_t, uint32_t)
{
}
} // namespace

// Order follows the struct, Write then Read. Both slots start filled because the port calls them
// without a null check.
CoprocessorHandlerPair DspHandlerPair = {WriteNothing, ReadNothing};
CoprocessorHandlerPair SetaHandlerPair = {WriteNothing, ReadNothing};

void Dsp1WriteByte(uint8_t value, uint32_t address)
{
  WriteNothing(value, address);
}
uint8_t Dsp1ReadByte(uint32_t address)
{
  return ReadNothing(address);
}
void Dsp2WriteByte(uint8_t value, uint32_t address)
{
  WriteNothing(value, address);
}
uint8_t Dsp2ReadByte(uint32_t address)
{
  return ReadNothing(address);
}
void St010WriteByte(uint8_t value, uint32_t address)
{
  WriteNothing(value, address);
}
uint8_t St010ReadByte(uint32_t address)
{
  return ReadNothing(address);
}
void St011WriteByte(uint8_t value, uint32_t address)
{
  WriteNothing(value, address);
}
uint8_t St011ReadByte(uint32_t address)
{
  return ReadNothing(address);
}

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
}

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

// The pointer is fetched on every access, so a newly installed pair takes effect from the next
// byte.
uint8_t DspChipReadByte(uint32_t address)
{
  return DspHandlerPair.Read(address);
}
void DspChipWriteByte(uint8_t value, uint32_t address)
{
  DspHandlerPair.Write(value, address);
}
uint8_t ReadC4Register(uint32_t address)
{
  return ReadNothing(address);
}
void WriteC4Register(uint8_t value, uint32_t address)
{
  WriteNothing(value, address);
}
uint8_t Spc7110ReadDataRom(uint32_t address)
{
  return ReadNothing(address);
}
uint8_t Spc7110ReadRegister(uint32_t address)
{
  return ReadNothing(address);
}
void Spc7110WriteRegister(uint8_t, uint32_t)
{
}
uint8_t Obc1ReadByte(uint32_t address)
{
  return ReadNothing(address);
}
void Obc1WriteByte(uint8_t, uint32_t)
{
}
uint8_t SetaReadByte(uint32_t address)
{
  return SetaHandlerPair.Read(address);
}
void SetaWriteByte(uint8_t value, uint32_t address)
{
  SetaHandlerPair.Write(value, address);
}
uint8_t St018ReadByte(uint32_t address)
{
  return ReadNothing(address);
}
void St018WriteByte(uint8_t, uint32_t)
{
}

void ResetSpc7110()
{
}
void ResetSrtc()
{
}
void ResetSdd1()
{
}
void ResetDsp1()
{
}
void ResetC4()
{
}
void ResetObc1()
{
}

void SrtcWriteRegister(uint8_t, uint16_t)
{
}
uint8_t SrtcReadRegister(uint16_t)
{
  return g_Cpu.OpenBusByte;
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

void SetSdd1BankWindow(int, int)
{
}
// The output buffer is left untouched, so it keeps its earlier contents.
void Sdd1Decompress(uint8_t*, const uint8_t*, int)
{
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

void InitSpc7110()
{
}
// Null for every address: check before adding an offset.
uint8_t* Spc7110DataRomBankBase(uint32_t)
{
  return nullptr;
}
void LoadSpc7110Rtc()
{
}
void SaveSpc7110Rtc()
{
}

uint8_t* Obc1MemoryBase(uint32_t)
{
  return nullptr;
}
uint8_t* Obc1MemoryAddress(uint32_t)
{
  return nullptr;
}

// Always reports failure, as do the two Satellaview loaders below.
bool SufamiLoadBios()
{
  return false;
}
bool BsxLoadBios()
{
  return false;
}
bool BsxLoadPsram()
{
  return false;
}
void BsxSetupAtLoad()
{
}
void BsxPatchRom()
{
}
void BsxPatchRomMore()
{
}
void BsxFrame()
{
}
