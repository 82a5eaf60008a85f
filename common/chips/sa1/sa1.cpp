// The SA-1's registers: the control and interrupt paths between the two
// processors, the SA-1's reset and start, the ROM and BW-RAM windows, the
// resets of the machine and the rebuild after a freeze file.
#include "common/chips/sa1/sa1.h"

#include <cstdarg>
#include <cstring>
#include <initializer_list>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/sa1/sa1_cpu.h"
#include "common/chips/sa1/sa1_regs.h"
#include "common/chips/sa1/sa1_units.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"

std::FILE* g_Sa1DebugLog = nullptr;

namespace
{

constexpr uint32_t MB = 1024 * 1024;

// The flag bits a freeze load keeps, from before its reset.
uint32_t flags_kept_by_load = 0;

// The SA-1's own reset and start, when $2200 releases its reset bit.
void ResetSa1Cpu();
// Makes the 24-bit address the SA-1's PC.
void SetSa1Pc(uint32_t address);
// $2225: the SA-1's $6000-$7FFF window onto BW-RAM.
void MapSa1BwRam(uint8_t value);
// $2220-$2223: window n (0-3) shows the 1 MB ROM block (value & 7).
void SwitchSa1RomBank(uint32_t window, uint8_t value);

void LogSa1(const char* format, ...)
{
  if (!g_Sa1DebugLog)
    return;
  va_list args;
  va_start(args, format);
  std::vfprintf(g_Sa1DebugLog, format, args);
  va_end(args);
}

uint16_t ReadWord(const uint8_t* io, uint16_t address)
{
  return Load16Le(io + address);
}

// A 16-bit timer register pair with one of its bytes just written.
uint16_t PairWithNewByte(const uint8_t* io, uint16_t low_address, uint16_t address, uint8_t value)
{
  uint8_t low = address == low_address ? value : io[low_address];
  uint8_t high = address == low_address + 1 ? value : io[low_address + 1];
  return static_cast<uint16_t>(low | (high << 8));
}

// An interrupt request from the main CPU restarts an SA-1 that stopped at
// its idle loop, unless the SA-1 is held in reset or waiting.
void WakeSa1ForInterrupt()
{
  g_Sa1.Sa1Running = (!g_Sa1.Halted && g_Sa1.Sa1OpcodeTable) ? 1 : 0;
}

// $2200.  Bit 5 holds the SA-1 in reset and restarts it at its reset vector
// when cleared; bit 6 makes it wait where it is until cleared.
void WriteControl(uint8_t value)
{
  Sa1Context& s = g_Sa1;
  uint8_t* io = IoRegisterImage();
  uint8_t before = io[SA1_CCNT];
  s.Halted = (value & 0x60) != 0;
  if (!(value & 0x20) && (before & 0x20))
    ResetSa1Cpu();
  else if (!s.Halted && (before & 0x40))
    s.Sa1Running = s.Sa1OpcodeTable ? 1 : 0;
  if (s.Halted)
    s.Sa1Running = 0;
  if (value & 0x80)
  {
    io[SA1_CFR] |= SA1_IRQ_FROM_CPU;
    if (io[SA1_CIE] & SA1_IRQ_FROM_CPU)
    {
      RaiseSa1Irq(SA1_IRQ_FROM_CPU);
      WakeSa1ForInterrupt();
    }
  }
  if (value & 0x10)
  {
    io[SA1_CFR] |= SA1_NMI_FROM_CPU;
    if (io[SA1_CIE] & SA1_NMI_FROM_CPU)
    {
      g_Sa1Saved.Flags |= SA1_FLAG_NMI;
      WakeSa1ForInterrupt();
    }
  }
}

// $2201: enabling an interrupt whose flag is up in $2300 raises it at once.
void EnableCpuInterrupts(uint8_t value)
{
  uint8_t* io = IoRegisterImage();
  uint8_t raised = value & ~io[SA1_SIE] & io[SA1_SFR];
  if (raised & IRQ_SOURCE_SA1)
    RaiseCpuIrq(IRQ_SOURCE_SA1);
  if (raised & IRQ_SOURCE_SA1_DMA)
    RaiseCpuIrq(IRQ_SOURCE_SA1_DMA);
}

// $2202.
void ClearCpuInterrupts(uint8_t value)
{
  uint8_t* io = IoRegisterImage();
  for (uint8_t source : {IRQ_SOURCE_SA1, IRQ_SOURCE_SA1_DMA})
  {
    if (value & source)
    {
      io[SA1_SFR] &= static_cast<uint8_t>(~source);
      ClearCpuIrq(source);
    }
  }
}

// $2209, stored first: bit 7 interrupts the main CPU when $2201 lets it.
void InterruptCpu(uint8_t value)
{
  uint8_t* io = IoRegisterImage();
  io[SA1_SCNT] = value;
  if (value & 0x80)
  {
    io[SA1_SFR] |= IRQ_SOURCE_SA1;
    if (io[SA1_SIE] & IRQ_SOURCE_SA1)
      RaiseCpuIrq(IRQ_SOURCE_SA1);
  }
}

// $220A: enabling a source whose flag is up in $2301 makes it pending at
// once; the SA-1 is not woken.
void EnableSa1Interrupts(uint8_t value)
{
  const uint8_t* io = IoRegisterImage();
  uint8_t raised = value & ~io[SA1_CIE] & io[SA1_CFR];
  for (uint8_t source : {SA1_IRQ_FROM_CPU, SA1_IRQ_TIMER, SA1_IRQ_DMA})
  {
    if (raised & source)
      RaiseSa1Irq(source);
  }
  if (raised & SA1_NMI_FROM_CPU)
    g_Sa1Saved.Flags |= SA1_FLAG_NMI;
}

// $220B.
void ClearSa1Interrupts(uint8_t value)
{
  Sa1SavedState& s = g_Sa1Saved;
  uint8_t* io = IoRegisterImage();
  uint8_t sources = value & (SA1_IRQ_FROM_CPU | SA1_IRQ_TIMER | SA1_IRQ_DMA);
  s.IrqSources &= static_cast<uint8_t>(~sources);
  io[SA1_CFR] &= static_cast<uint8_t>(~sources);
  if (value & SA1_NMI_FROM_CPU)
  {
    io[SA1_CFR] &= static_cast<uint8_t>(~SA1_NMI_FROM_CPU);
    s.Flags &= ~SA1_FLAG_NMI;
  }
  if (!s.IrqSources)
    s.Flags &= ~SA1_FLAG_IRQ;
}

// $2236: the byte that completes the I-RAM destination starts a DMA into
// I-RAM, or a type 1 character conversion.
void StartSa1TransferToIram()
{
  uint8_t control = IoRegisterImage()[SA1_DCNT];
  if ((control & 0xA4) == 0x80)
    RunSa1Dma();
  else if ((control & 0xB0) == 0xB0)
    RequestSa1CharacterDma();
}

// Sets the block entries of banks first..last (inclusive) whose blocks lie
// in sub_first..sub_last of the bank, in both read maps, to the ROM image at
// `offset(bank index)` + the block's place in the bank.
template <typename Offset>
void MapRomWindow(uint32_t first, uint32_t last, uint32_t sub_first, uint32_t sub_last, Offset offset)
{
  CMemory& m = g_Memory;
  uint32_t size = m.LoadedRomSize ? m.LoadedRomSize : 1;
  for (uint32_t bank = first; bank <= last; bank++)
  {
    // The ROM repeats through the 8 MB that the windows reach.
    uint32_t start = offset(bank - first) % size;
    for (uint32_t sub = sub_first; sub <= sub_last; sub++)
    {
      uint32_t block = (bank << 4) | sub;
      MapEntry entry = MapBaseFor(m.RomImage + start + ((sub - sub_first) << BLOCK_SHIFT), block);
      m.ReadMap[block] = entry;
      g_Sa1Map.ReadMap[block] = entry;
    }
  }
}

// The machine reset put the ROM windows back after the main CPU had read
// its reset vector through them: it reads it again.
void RestartMainCpuAtResetVector()
{
  int32_t cycles = g_Cpu.Cycles;
  g_Reg.PC = ReadBusWord(0x00FFFC);
  g_Cpu.Cycles = cycles;
  g_Cpu.PcPointer = SetPcBase(g_Reg.PC);
}

void ApplyRomWindows()
{
  const uint8_t* io = IoRegisterImage();
  for (uint32_t window = 0; window < 4; window++)
    SwitchSa1RomBank(window, io[SA1_CXB + window]);
}

} // namespace

void Sa1WriteRegister(uint8_t value, uint16_t address)
{
  // The status registers are read only and keep nothing.
  if (address >= SA1_SFR && address <= 0x23FF)
    return;
  Sa1Context& s = g_Sa1;
  uint8_t* io = IoRegisterImage();
  switch (address)
  {
    case SA1_CCNT: WriteControl(value); break;
    case SA1_SIE: EnableCpuInterrupts(value); break;
    case SA1_SIC: ClearCpuInterrupts(value); break;
    case SA1_SCNT: InterruptCpu(value); break;
    case SA1_CIE: EnableSa1Interrupts(value); break;
    case SA1_CIC: ClearSa1Interrupts(value); break;
    case SA1_TMC:
      io[address] = value;
      ArmSa1TimerAfterWrite();
      break;
    case SA1_CTR:
      LogSa1("Timer reset\n");
      RestartSa1Timer();
      break;
    case SA1_HCNT:
    case SA1_HCNT + 1:
      LogSa1("H-Timer %04x\n", PairWithNewByte(io, SA1_HCNT, address, value));
      io[address] = value;
      ArmSa1TimerAfterWrite();
      break;
    case SA1_VCNT:
    case SA1_VCNT + 1:
      LogSa1("V-Timer %04x\n", PairWithNewByte(io, SA1_VCNT, address, value));
      io[address] = value;
      ArmSa1TimerAfterWrite();
      break;
    case SA1_CXB:
    case SA1_CXB + 1:
    case SA1_CXB + 2:
    case SA1_FXB: SwitchSa1RomBank(address - SA1_CXB, value); break;
    case SA1_BMAPS: g_Memory.BwRamWindow = g_Memory.SaveRam + (value & 7) * 0x2000; break;
    case SA1_BMAP:
      if (value != io[SA1_BMAP])
        MapSa1BwRam(value);
      break;
    case SA1_DCNT:
      // The main CPU's conversion DMA belongs to a type 1 request only.
      if ((value & 0xB0) != 0xB0)
        s.Sa1CharacterDma = 0;
      break;
    case SA1_CDMA:
      if (value & 0x80) // end of conversion
      {
        s.ConversionRow = 0;
        s.Sa1CharacterDma = 0;
      }
      break;
    case SA1_DDA_MID:
      io[address] = value;
      StartSa1TransferToIram();
      break;
    case SA1_DDA_HIGH:
      io[address] = value;
      if ((io[SA1_DCNT] & 0xA4) == 0x84)
        RunSa1Dma();
      break;
    case SA1_BBF: s.BitmapFormat = (value & 0x80) ? 2 : 4; break;
    case SA1_BRF_END:
      io[address] = value;
      StageSa1BitmapRow();
      break;
    case SA1_MCNT:
    case SA1_MAL:
    case SA1_MAH:
    case SA1_MBL:
    case SA1_MBH: WriteSa1Arithmetic(value, address); break;
    case SA1_VBD:
      io[address] = value;
      ReadSa1VariableBits(true, false);
      break;
    case SA1_VDA:
    case SA1_VDA + 1:
    case SA1_VDA_HIGH:
      io[address] = value;
      s.BitPosition = 0;
      ReadSa1VariableBits(false, true);
      break;
    default: break;
  }
  io[address & 0x7FFF] = value;
}

uint8_t Sa1ReadRegister(uint16_t address)
{
  const uint8_t* io = IoRegisterImage();
  switch (address)
  {
    case SA1_SFR:
      // Bits 7 and 5 as raised at the main CPU; 6 and 3-0 from $2209.
      return static_cast<uint8_t>((g_Cpu.IrqSources & (IRQ_SOURCE_SA1 | IRQ_SOURCE_SA1_DMA)) |
                                  (io[SA1_SCNT] & 0x5F));
    case SA1_CFR:
      CatchUpSa1Timer();
      return static_cast<uint8_t>((io[SA1_CCNT] & 0x0F) | (io[SA1_CFR] & 0xF0));
    case SA1_HCR: return LatchSa1TimerCounters();
    case SA1_HCR + 1:
    case SA1_VCR:
    case SA1_VCR + 1: return io[address];
    case SA1_MR:
    case SA1_MR + 1:
    case SA1_MR + 2:
    case SA1_MR + 3:
    case SA1_MR_TOP: return ReadSa1ArithmeticResult(address);
    case SA1_VDPL: return io[SA1_VDPL];
    case SA1_VDPH:
    {
      uint8_t value = io[SA1_VDPH];
      if (io[SA1_VBD] & 0x80)
        ReadSa1VariableBits(true, false);
      return value;
    }
    default: LogSa1("R: %04x\n", address); return io[address & 0x7FFF];
  }
}

void Sa1WriteWindow(uint8_t value, uint16_t address)
{
  if (address >= 0x2200 && address <= 0x23FE)
    Sa1WriteRegister(value, address);
  else
    IoRegisterImage()[address & 0x7FFF] = value;
}

void ResetSa1Registers()
{
  g_Sa1Saved = {};
  Sa1Context& s = g_Sa1;
  s.Sa1Running = 0;
  s.Halted = 1; // held in reset, as $2200 says
  s.Sa1CharacterDma = 0;
  // The units' positions: a freeze file does not hold them, so a load leaves
  // them as the reset does, whatever ran before it.
  s.ConversionRow = 0;
  s.BitPosition = 0;
  s.Sa1IdleCounter = 0;
  s.Sa1OpcodeTable = nullptr;
  s.BitmapFormat = 4;

  uint8_t* io = IoRegisterImage();
  std::memset(io + 0x2200, 0, 0x200);
  io[SA1_CCNT] = 0x20;
  for (uint8_t window = 0; window < 4; window++)
    io[SA1_CXB + window] = window;
  io[SA1_CBWE] = 0xFF;

  // The main CPU sees the first 8 KB of BW-RAM at $6000-$7FFF until the
  // program moves its window; the SA-1 likewise.
  g_Memory.BwRamWindow = g_Memory.SaveRam;
  g_Sa1.BwRamWindow = g_Memory.SaveRam;
  AlignSa1TimerWithFrame();
  if (ChipPresent(CHIP_SA1))
  {
    MapSa1BwRam(0);
    ApplyRomWindows();
    RestartMainCpuAtResetVector();
  }
}

namespace
{

void ResetSa1Cpu()
{
  Sa1Context& s = g_Sa1;
  Sa1CpuRegisters& r = g_Sa1Reg;
  uint8_t* io = IoRegisterImage();
  r.PB = 0;
  r.DB = 0;
  r.D = 0;
  r.PC = ReadWord(io, SA1_CRV);
  r.S = 0x01FF;
  r.X &= 0x00FF;
  r.Y &= 0x00FF;
  r.P = P_EMULATION | P_MEMORY8 | P_INDEX8 | P_IRQ_DISABLE;
  s.ShiftedPb = 0;
  s.ShiftedDb = 0;
  g_Sa1Saved.WaitingForInterrupt = 0;
  g_Sa1Saved.Flags &= ~SA1_FLAG_NMI;
  // The window and its map kinds go back together, so that the image's
  // $2225 = 0 is what the map shows.
  MapSa1BwRam(0);
  io[SA1_BMAP] = 0;
  SetSa1Pc(r.PC);
  Sa1Cpu::SelectOpcodeTable();
  UnpackStatus(r.P, s);
  s.Sa1Running = 1;
}

void SetSa1Pc(uint32_t address)
{
  g_Sa1.PcPointer = SetSa1PcBase(address);
}

void MapSa1BwRam(uint8_t value)
{
  bool bitmap = (value & 0x80) != 0;
  MapEntry kind = bitmap ? BLOCK_BWRAM_WINDOW_BITMAP : BLOCK_BWRAM;
  for (uint32_t half : {0x00u, 0x80u})
  {
    for (uint32_t bank = half; bank <= half + 0x3F; bank++)
    {
      for (uint32_t sub : {0x6u, 0x7u})
        g_Sa1Map.ReadMap[(bank << 4) | sub] = g_Sa1Map.WriteMap[(bank << 4) | sub] = kind;
    }
  }
  g_Sa1.BwRamWindow = g_Memory.SaveRam + (bitmap ? (value & 0x7F) * 0x800 : (value & 7) * 0x2000);
}

void SwitchSa1RomBank(uint32_t window, uint8_t value)
{
  uint32_t base = (value & 7) * MB;
  // The HiROM view: 16 banks of 64 KB from $C0 + 16 x window.
  uint32_t hirom = 0xC0 + 16 * window;
  MapRomWindow(hirom, hirom + 15, 0x0, 0xF, [=](uint32_t i) { return base + i * 0x10000; });
  // The LoROM view: 32 banks of 32 KB at $8000-$FFFF.
  static constexpr uint32_t LOROM_FIRST_BANK[4] = {0x00, 0x20, 0x80, 0xA0};
  uint32_t lorom = LOROM_FIRST_BANK[window & 3];
  MapRomWindow(lorom, lorom + 31, 0x8, 0xF, [=](uint32_t j) { return base + j * 0x8000; });
}

} // namespace

void StoreSa1Registers()
{
  g_Sa1Reg.PC = static_cast<uint16_t>(g_Sa1.PcPointer - g_Sa1.PcBase);
  g_Sa1Reg.P = static_cast<uint16_t>((g_Sa1Reg.P & 0xFF00) | PackStatusByte(g_Sa1Reg.P, g_Sa1));
}

void RestoreSa1AfterLoad()
{
  Sa1Context& s = g_Sa1;
  const Sa1CpuRegisters& r = g_Sa1Reg;
  const uint8_t* io = IoRegisterImage();
  s.ShiftedDb = static_cast<uint32_t>(r.DB) << 16;
  s.ShiftedPb = static_cast<uint32_t>(r.PB) << 16;
  UnpackStatus(r.P, s);
  Sa1Cpu::SelectOpcodeTable();
  s.BitmapFormat = (io[SA1_BBF] & 0x80) ? 2 : 4;
  g_Memory.BwRamWindow = g_Memory.SaveRam + (io[SA1_BMAPS] & 7) * 0x2000;
  MapSa1BwRam(io[SA1_BMAP]);
  ApplyRomWindows();
  // The windows are in place before either PC is resolved through them.
  SetSa1Pc(s.ShiftedPb | r.PC);
  if (g_Cpu.PcBase)
  {
    uint16_t pc = static_cast<uint16_t>(g_Cpu.PcPointer - g_Cpu.PcBase);
    g_Cpu.PcPointer = SetPcBase(g_CpuInt.ShiftedPb | pc);
  }
  s.Halted = (io[SA1_CCNT] & 0x60) != 0;
  s.Sa1Running = s.Halted ? 0 : 1;
  // The file holds the timer's registers but not its count.
  AlignSa1TimerWithFrame();
  // A type 1 conversion request waits for the main CPU's DMA from the bit map
  // until $2231 ends the conversion or $2230 leaves type 1: the image says
  // whether one is open (a frame often lies between the request and the DMA).
  s.Sa1CharacterDma = ((io[SA1_DCNT] & 0xB0) == 0xB0 && !(io[SA1_CDMA] & 0x80)) ? 1 : 0;
}

void KeepSa1FlagsBeforeLoad()
{
  flags_kept_by_load = g_Sa1Saved.Flags & SA1_FLAGS_KEPT_BY_LOAD;
}

void RestoreSa1AfterFreezeLoad()
{
  RestoreSa1AfterLoad();
  g_Sa1Saved.Flags |= flags_kept_by_load;
}
