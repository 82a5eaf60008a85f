// The SA-1's execution core: its bus over its own maps, the step run after
// every main-CPU instruction, its interrupt entries and its opcode tables.
#include "common/chips/sa1/sa1_cpu.h"

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sa1/sa1_regs.h"
#include "common/chips/sa1/sa1_units.h"
#include "common/cpu/cpu.h"
#include "common/cpu/cpu_ops.h"
#include "common/cpu/cpu_tables.h"

Sa1CpuRegisters g_Sa1Reg;
Sa1SavedState g_Sa1Saved;
Sa1Context g_Sa1;
Sa1MemoryMap g_Sa1Map;

const CpuOpcodeHandler* const Sa1OpcodeTables[4] = {
    CpuOps::OPCODE_TABLES<Sa1Cpu>[0],
    CpuOps::OPCODE_TABLES<Sa1Cpu>[1],
    CpuOps::OPCODE_TABLES<Sa1Cpu>[2],
    CpuOps::OPCODE_TABLES<Sa1Cpu>[3],
};

namespace
{

// Save-RAM offset of the HiROM layout's $6000-$7FFF blocks, before masking.
inline uint32_t HiRomSramOffset(uint32_t address)
{
  return (address & 0x7FFF) - 0x6000 + ((address & 0xF0000) >> 3);
}

inline bool TwoBitPixels()
{
  return (IoRegisterImage()[SA1_BBF] & 0x80) != 0;
}

// Index of a bit-map view's pixel: banks $60-$6F show all of BW-RAM, the
// $6000-$7FFF window the 8 KB behind the SA-1's window.
inline uint32_t BitmapIndex(uint32_t address)
{
  return (address - 0x600000) & 0xFFFFF;
}

inline uint32_t WindowOffset(uint32_t address)
{
  return address & 0x1FFF;
}

// The register block $2000-$2FFF of the SA-1's map reaches the SA-1's own
// registers only: the PPU and the rest of the page are not on its bus.
void WriteSa1Registers(uint8_t value, uint32_t address)
{
  uint16_t offset = static_cast<uint16_t>(address);
  if (offset >= 0x2200 && offset <= 0x23FF)
    Sa1WriteRegister(value, offset);
}

inline void LeaveSa1Wait()
{
  if (g_Sa1Saved.WaitingForInterrupt)
  {
    g_Sa1Saved.WaitingForInterrupt = 0;
    g_Sa1.PcPointer++;
  }
}

// A timer match that has come due raises its interrupt first.  An NMI is
// taken whatever I says; an IRQ stays pending while I is set, and
// goes away when its sources have been cleared.  A pending IRQ ends WAI even
// while I is set, as on the main CPU: the program goes on after the WAI.
void TakeSa1Interrupts()
{
  Sa1SavedState& s = g_Sa1Saved;
  CatchUpSa1Timer();
  if (s.Flags & SA1_FLAG_NMI)
  {
    s.Flags &= ~SA1_FLAG_NMI;
    LeaveSa1Wait();
    EnterSa1Nmi();
  }
  if (s.Flags & SA1_FLAG_IRQ)
  {
    if (!s.IrqSources)
    {
      s.Flags &= ~SA1_FLAG_IRQ;
    }
    else
    {
      LeaveSa1Wait();
      if (!(g_Sa1Reg.P & P_IRQ_DISABLE))
        EnterSa1Irq();
    }
  }
}

// The PC walks through host memory without the map.  A program that runs
// off the end of its bank (I-RAM is only 2 KB) is brought back into it after
// every step, a few bytes past the bank's end, long before it could leave
// the guard bytes behind the buffer.
inline void KeepSa1PcInsideBank()
{
  uintptr_t offset = static_cast<uintptr_t>(g_Sa1.PcPointer - g_Sa1.PcBase);
  if (offset > 0xFFFF) [[unlikely]]
    g_Sa1.PcPointer = SetSa1PcBase(g_Sa1.ShiftedPb | (offset & 0xFFFF));
}

void JumpToSa1Vector(uint16_t vector_register)
{
  const uint8_t* io = IoRegisterImage();
  uint16_t vector = Load16Le(io + vector_register);
  g_Sa1.PcPointer = SetSa1PcBase(vector);
}

// A pixel of a bit-map view of BW-RAM: two bits (four to a byte) or four
// (two to a byte), the first pixel in the low bits; a write changes only the
// pixel's bits.
uint8_t ReadBitmapPixel(const uint8_t* base, uint32_t index, bool two_bits)
{
  if (two_bits)
    return static_cast<uint8_t>((base[(index >> 2) & 0xFFFF] >> ((index & 3) * 2)) & 0x03);
  return static_cast<uint8_t>((base[(index >> 1) & 0xFFFF] >> ((index & 1) * 4)) & 0x0F);
}

void WriteBitmapPixel(uint8_t* base, uint32_t index, bool two_bits, uint8_t value)
{
  uint32_t shift = two_bits ? (index & 3) * 2 : (index & 1) * 4;
  uint8_t mask = static_cast<uint8_t>((two_bits ? 0x03 : 0x0F) << shift);
  uint8_t& byte = base[(index >> (two_bits ? 2 : 1)) & 0xFFFF];
  byte = static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

} // namespace

uint8_t ReadSa1BitmapView(MapEntry kind, uint32_t address, bool two_bits)
{
  if (kind == BLOCK_BWRAM_BITMAP)
    return ReadBitmapPixel(g_Memory.SaveRam, BitmapIndex(address), two_bits);
  return ReadBitmapPixel(g_Sa1.BwRamWindow, WindowOffset(address), two_bits);
}

uint8_t ReadSa1KindByte(uint32_t address, MapEntry kind)
{
  const CMemory& m = g_Memory;
  switch (kind)
  {
    case BLOCK_PPU_REGS: return Sa1ReadRegister(static_cast<uint16_t>(address));
    case BLOCK_CPU_REGS:
    case BLOCK_DSP_CHIP: return 0;
    case BLOCK_SRAM_LOROM: return m.SaveRam[address & m.SaveRamMask];
    case BLOCK_SRAM_HIROM: return m.SaveRam[HiRomSramOffset(address) & m.SaveRamMask];
    case BLOCK_BWRAM: return g_Sa1.BwRamWindow[WindowOffset(address)];
    case BLOCK_BWRAM_BITMAP:
    case BLOCK_BWRAM_WINDOW_BITMAP: return ReadSa1BitmapView(kind, address, TwoBitPixels());
    default: return g_Cpu.OpenBusByte;
  }
}

void WriteSa1KindByte(uint32_t address, uint8_t value, MapEntry kind)
{
  CMemory& m = g_Memory;
  switch (kind)
  {
    case BLOCK_PPU_REGS: WriteSa1Registers(value, address); break;
    case BLOCK_SRAM_LOROM:
      if (m.SaveRamMask)
        m.SaveRam[address & m.SaveRamMask] = value;
      break;
    case BLOCK_SRAM_HIROM:
      if (m.SaveRamMask)
        m.SaveRam[HiRomSramOffset(address) & m.SaveRamMask] = value;
      break;
    case BLOCK_BWRAM: g_Sa1.BwRamWindow[WindowOffset(address)] = value; break;
    case BLOCK_BWRAM_BITMAP: WriteBitmapPixel(m.SaveRam, BitmapIndex(address), TwoBitPixels(), value); break;
    case BLOCK_BWRAM_WINDOW_BITMAP:
      WriteBitmapPixel(g_Sa1.BwRamWindow, WindowOffset(address), TwoBitPixels(), value);
      break;
    default: break;
  }
}

uint16_t ReadSa1BusWordAsBytes(uint32_t address)
{
  uint8_t low = ReadSa1BusByte(address);
  g_Cpu.OpenBusByte = low;
  uint8_t high = ReadSa1BusByte((address + 1) & 0xFFFFFF);
  return static_cast<uint16_t>(low | (high << 8));
}

void WriteSa1BusWordAsBytes(uint32_t address, uint16_t value)
{
  WriteSa1BusByte(address, static_cast<uint8_t>(value));
  WriteSa1BusByte((address + 1) & 0xFFFFFF, static_cast<uint8_t>(value >> 8));
}

// A block of registers resolves to the register image, so the PC reads the
// image byte of its own address; an unmapped block or a bit-map view puts the
// PC at the start of save RAM.
uint8_t* SetSa1PcBase(uint32_t address)
{
  MapEntry entry = g_Sa1Map.ReadMap[(address >> BLOCK_SHIFT) & 0xFFF];
  if (!IsMapKind(entry)) [[likely]]
  {
    g_Sa1.PcBase = reinterpret_cast<uint8_t*>(entry);
    return HostAddress(entry, address);
  }
  CMemory& m = g_Memory;
  switch (entry)
  {
    case BLOCK_PPU_REGS:
    case BLOCK_CPU_REGS:
    case BLOCK_DSP_CHIP: g_Sa1.PcBase = m.IoRegisterImagePointer; break;
    case BLOCK_SRAM_LOROM: g_Sa1.PcBase = m.SaveRam; break;
    case BLOCK_SRAM_HIROM: g_Sa1.PcBase = m.SaveRam - 0x6000; break;
    case BLOCK_BWRAM: g_Sa1.PcBase = g_Sa1.BwRamWindow - 0x6000; break;
    default: g_Sa1.PcBase = m.SaveRam; return m.SaveRam;
  }
  return g_Sa1.PcBase + (address & 0xFFFF);
}

void EnterSa1Irq()
{
  CpuOps::PushInterruptFrame<Sa1Cpu>();
  JumpToSa1Vector(SA1_CIV);
}

void EnterSa1Nmi()
{
  CpuOps::PushInterruptFrame<Sa1Cpu>();
  JumpToSa1Vector(SA1_CNV);
}

void RunSa1Step()
{
  if (g_Sa1Saved.Flags & (SA1_FLAG_NMI | SA1_FLAG_IRQ | SA1_FLAG_TIMER)) [[unlikely]]
    TakeSa1Interrupts();
  // Tested before each instruction: one that stops the SA-1 ends the step.
  for (int n = 0; n < SA1_INSTRUCTIONS_PER_STEP && g_Sa1.Sa1Running; n++)
    ExecuteSa1Opcode();
  KeepSa1PcInsideBank();
}
