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
  uint8_t Sa1CharacterDma; // character conversion type 1 selected: a DMA to $2118 from banks $40-$4F converts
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

// One 12-byte entry of the S-DD1 graphics-pack index (CMemory::Sdd1PackIndex,
// Sdd1PackEntries of them, sorted by Key): Key is ((source address & 0xFFFFF)
// << 4) | bank register; Offset is the entry's data in Sdd1PackData.
struct Sdd1PackIndexEntry
{
  uint32_t Key;
  uint32_t Offset;
  uint32_t Unused;
};

// One 8-byte entry of the S-DD1 usage log: bank, address high, address low,
// size high, size low, two bytes DMA does not write, bank register | 0xF0.
struct Sdd1UsageLogEntry
{
  uint8_t Bytes[8];
};
constexpr uint32_t SDD1_USAGE_LOG_CAPACITY = 8192;
// CMemory::Sdd1UsageLogEntries of them are in use.
extern Sdd1UsageLogEntry g_Sdd1UsageLog[SDD1_USAGE_LOG_CAPACITY];
void LoadSdd1GraphicsPack();
void LoadSdd1UsageLog();
void SaveSdd1UsageLog();

// SPC7110.
void InitSpc7110();
// Installed by the SPC7110 pack loader; null while none is loaded.
extern void (*UnloadSpc7110PackInMemory)();
uint8_t* Spc7110DataRomBankBase(uint32_t address);

// The decompressed-data port as DMA consumes it: a DMA from the port takes
// count bytes exactly as count reads of $4800 would.
struct Spc7110DmaPort
{
  uint16_t DecompressOffset; // shadows $4805/$4806
  uint8_t OffsetMultiplier;  // 1 at reset
  uint16_t RemainingLength;  // shadows $4809/$480A
  uint16_t ReadPosition;     // into OutputBuffer
  uint8_t* OutputBuffer;     // 64 KB; null while the chip is not set up
};
extern Spc7110DmaPort g_Spc7110Dma;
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
