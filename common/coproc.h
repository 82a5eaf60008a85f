#pragma once

#include <cstdint>

// What the core calls of the cartridge co-processors and the add-on support.
// Until a chip is emulated its byte handlers read the open-bus byte and drop
// writes, and its steps and resets do nothing.

// SA-1.
struct Sa1State
{
  uint8_t Sa1Running;         // the SA-1 executes while set
  const void* Sa1OpcodeTable; // the SA-1's current opcode table; null before set-up
  uint32_t Sa1IdleCounter;
  uint8_t* Sa1IdleAddress;
  uint8_t* Sa1WakeAddress1; // main-CPU writes here restart a halted SA-1
  uint8_t* Sa1WakeAddress2;
};
extern Sa1State g_Sa1;

// The SA-1's own read and write maps: 4096 entries encoded as CMemory's maps,
// built from the main maps by the SA-1 layout.
struct Sa1MemoryMap
{
  uintptr_t ReadMap[4096];
  uintptr_t WriteMap[4096];
};
extern Sa1MemoryMap g_Sa1Map;

constexpr int SA1_INSTRUCTIONS_PER_STEP = 3;

void RunSa1Step();
void Sa1WriteRegister(uint8_t value, uint16_t address);
uint8_t Sa1ReadRegister(uint16_t address);
void ResetSa1Registers();

// Super FX.
void RunSuperFx();
void SuperFxWriteRegister(uint8_t value, uint16_t address);
uint8_t SuperFxReadRegister(uint16_t address);
void ResetSuperFx();

// Chips behind the memory block kinds: reads take the 24-bit address, writes
// the byte and the address.
uint8_t DspChipReadByte(uint32_t address);
void DspChipWriteByte(uint8_t value, uint32_t address);
uint8_t ReadC4Register(uint32_t address);
void WriteC4Register(uint8_t value, uint32_t address);
uint8_t Spc7110ReadDataRom(uint32_t address);
uint8_t Spc7110ReadRegister(uint32_t address);
void Spc7110WriteRegister(uint8_t value, uint32_t address);
uint8_t Obc1ReadByte(uint32_t address);
void Obc1WriteByte(uint8_t value, uint32_t address);
uint8_t SetaReadByte(uint32_t address);
void SetaWriteByte(uint8_t value, uint32_t address);
uint8_t St018ReadByte(uint32_t address);
void St018WriteByte(uint8_t value, uint32_t address);

struct CoprocessorHandlerPair
{
  void (*Write)(uint8_t value, uint32_t address);
  uint8_t (*Read)(uint32_t address);
};
extern CoprocessorHandlerPair DspHandlerPair;
extern CoprocessorHandlerPair SetaHandlerPair;

// The routine pairs the set-up installs in the two handler pairs above.
void Dsp1WriteByte(uint8_t value, uint32_t address);
uint8_t Dsp1ReadByte(uint32_t address);
void Dsp2WriteByte(uint8_t value, uint32_t address);
uint8_t Dsp2ReadByte(uint32_t address);
void St010WriteByte(uint8_t value, uint32_t address);
uint8_t St010ReadByte(uint32_t address);
void St011WriteByte(uint8_t value, uint32_t address);
uint8_t St011ReadByte(uint32_t address);

// Resets run by the machine resets.
void ResetSpc7110();
void ResetSrtc();
void ResetSdd1();
void ResetDsp1();
void ResetC4();
void ResetObc1();

// S-RTC.
void SrtcWriteRegister(uint8_t value, uint16_t address);
uint8_t SrtcReadRegister(uint16_t address);
void HardResetSrtc();
void LoadSrtcBehindSram();
void SaveSrtcBehindSram();

// S-DD1.
void SetSdd1BankWindow(int bank_group, int window);
void Sdd1Decompress(uint8_t* out, const uint8_t* in, int length);
void LoadSdd1GraphicsPack();
void LoadSdd1UsageLog();
void SaveSdd1UsageLog();

// SPC7110.
void InitSpc7110();
// Installed by the SPC7110 pack loader; null while none is loaded.
extern void (*UnloadSpc7110PackInMemory)();
uint8_t* Spc7110DataRomBankBase(uint32_t address);
void LoadSpc7110Rtc();
void SaveSpc7110Rtc();

// OBC1.
uint8_t* Obc1MemoryBase(uint32_t address);
uint8_t* Obc1MemoryAddress(uint32_t address);

// Satellaview and Sufami Turbo.
bool SufamiLoadBios();
bool BsxLoadBios();
bool BsxLoadPsram();
void BsxSetupAtLoad();
void BsxPatchRom();
void BsxPatchRomMore();
void BsxFrame();

struct BsxBroadcastState
{
  uint8_t BsxTitleActive;       // a Satellaview title runs
  uint8_t BroadcastCounterCopy; // refreshed every frame from the title's memory
};
extern BsxBroadcastState g_BsxBroadcast;
