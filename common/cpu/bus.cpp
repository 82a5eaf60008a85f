/*
 * Carries the CPU's memory accesses to host memory or to a device, and enters its interrupts. The
 * top 12 bits of a 24-bit address pick a block, whose map entry is either a host base pointer,
 * used directly, or a small kind number that indexes four parallel handler tables. Cartridge
 * set-up replaces handlers for chip kinds through SetChipBlockKind. Accesses outside DMA also
 * charge the block's cycles. Interrupt entry pushes its frame through the same byte writes, then
 * reads a vector and rebases the program counter with SetPcBase.
 */
#include "common/cpu/bus.h"

#include <cstring>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/sa1/sa1.h"
#include "common/cpu/cpu.h"
#include "common/io/cpuio.h"
#include "common/io/ppu.h"

namespace
{

// Save-RAM offsets of the two cartridge layouts, before masking.
inline uint32_t LoRomSramOffset(uint32_t address)
{
  // Each bank adds 32 KB: $710123 becomes $388123, which a mask of $1FFF cuts to $0123.
  return ((address & 0xFF0000) >> 1) | (address & 0x7FFF);
}

inline uint32_t HiRomSramOffset(uint32_t address)
{
  // Each bank adds the 8 KB at $6000-$7FFF: $316123 becomes $0123 + $2000 = $2123.
  return (address & 0x7FFF) - 0x6000 + ((address & 0xF0000) >> 3);
}

inline uint16_t LoadWord(const uint8_t* p)
{
  uint16_t value;
  // The pointer may be odd, and memcpy is defined for unaligned data where a direct 16-bit load is
  // not.
  std::memcpy(&value, p, 2);
  return value;
}

inline void StoreWord(uint8_t* p, uint16_t value)
{
  std::memcpy(p, &value, 2);
}

uint8_t* BwRamAddress(uint32_t address)
{
  // There is no mask here, so the address has to lie in $6000-$7FFF of its bank half; $6000 is the
  // first byte of the window.
  return g_Memory.BwRamWindow + (address & 0x7FFF) - 0x6000;
}

// Byte handlers of the kinds.  Register pages take 16-bit addresses.
uint8_t ReadPpuKind(uint32_t address)
{
  return ReadPpuRegister(static_cast<uint16_t>(address));
}
uint8_t ReadCpuKind(uint32_t address)
{
  return ReadCpuRegister(static_cast<uint16_t>(address));
}
uint8_t ReadOpenBus(uint32_t)
{
  return g_Cpu.OpenBusByte;
}
uint8_t ReadSramLoRom(uint32_t address)
{
  return g_Memory.SaveRam[LoRomSramOffset(address) & g_Memory.SaveRamMask];
}
uint8_t ReadSramHiRom(uint32_t address)
{
  return g_Memory.SaveRam[HiRomSramOffset(address) & g_Memory.SaveRamMask];
}
uint8_t ReadBwRam(uint32_t address)
{
  return *BwRamAddress(address);
}

void WritePpuKind(uint8_t value, uint32_t address)
{
  WritePpuRegister(value, static_cast<uint16_t>(address));
}
void WriteCpuKind(uint8_t value, uint32_t address)
{
  WriteCpuRegister(value, static_cast<uint16_t>(address));
}
void WriteDropped(uint8_t, uint32_t)
{
}
void WriteSramLoRom(uint8_t value, uint32_t address)
{
  // A mask of 0 means there is no save RAM: the write is dropped and the modified flag stays as it
  // was.
  if (g_Memory.SaveRamMask)
  {
    g_Memory.SaveRam[LoRomSramOffset(address) & g_Memory.SaveRamMask] = value;
    g_Cpu.SaveRamModified = 1;
  }
}
void WriteSramHiRom(uint8_t value, uint32_t address)
{
  if (g_Memory.SaveRamMask)
  {
    g_Memory.SaveRam[HiRomSramOffset(address) & g_Memory.SaveRamMask] = value;
    g_Cpu.SaveRamModified = 1;
  }
}
void WriteBwRam(uint8_t value, uint32_t address)
{
  *BwRamAddress(address) = value;
  g_Cpu.SaveRamModified = 1;
}

// Word handlers that differ from two byte accesses.
uint16_t ReadWordAsBytes(uint32_t address);
uint16_t ReadWordOpenBus(uint32_t)
{
  // Both halves of the word see the same stale byte: $12 reads as $1212.
  return static_cast<uint16_t>(g_Cpu.OpenBusByte | (g_Cpu.OpenBusByte << 8));
}
uint16_t ReadWordSramLoRom(uint32_t address)
{
  uint32_t offset = LoRomSramOffset(address);
  // Each byte is masked by itself, so a word at the last byte wraps: with mask $1FFF, offset $1FFF
  // takes its high byte from offset 0.
  return static_cast<uint16_t>(g_Memory.SaveRam[offset & g_Memory.SaveRamMask] |
                               (g_Memory.SaveRam[(offset + 1) & g_Memory.SaveRamMask] << 8));
}
uint16_t ReadWordSramHiRom(uint32_t address)
{
  // One 16-bit read: the high byte is the next byte of the buffer, unmasked.
  return LoadWord(g_Memory.SaveRam + (HiRomSramOffset(address) & g_Memory.SaveRamMask));
}
uint16_t ReadWordBwRam(uint32_t address)
{
  return LoadWord(BwRamAddress(address));
}

void WriteWordAsBytes(uint16_t value, uint32_t address);
void WriteWordDropped(uint16_t, uint32_t)
{
}
void WriteWordSramLoRom(uint16_t value, uint32_t address)
{
  if (g_Memory.SaveRamMask)
  {
    uint32_t offset = LoRomSramOffset(address);
    g_Memory.SaveRam[offset & g_Memory.SaveRamMask] = static_cast<uint8_t>(value);
    g_Memory.SaveRam[(offset + 1) & g_Memory.SaveRamMask] = static_cast<uint8_t>(value >> 8);
    g_Cpu.SaveRamModified = 1;
  }
}
void WriteWordSramHiRom(uint16_t value, uint32_t address)
{
  if (g_Memory.SaveRamMask)
  {
    uint32_t offset = HiRomSramOffset(address);
    g_Memory.SaveRam[offset & g_Memory.SaveRamMask] = static_cast<uint8_t>(value);
    g_Memory.SaveRam[(offset + 1) & g_Memory.SaveRamMask] = static_cast<uint8_t>(value >> 8);
    g_Cpu.SaveRamModified = 1;
  }
}
void WriteWordBwRam(uint16_t value, uint32_t address)
{
  StoreWord(BwRamAddress(address), value);
  g_Cpu.SaveRamModified = 1;
}

using ByteReader = uint8_t (*)(uint32_t);
using ByteWriter = void (*)(uint8_t, uint32_t);
using WordReader = uint16_t (*)(uint32_t);
using WordWriter = void (*)(uint16_t, uint32_t);

// The handlers of every kind.  The kinds a cartridge chip serves read the
// open-bus byte and drop writes until the cartridge set-up installs the
// chip's handlers (SetChipBlockKind).
// clang-format off
ByteReader kind_read_byte[BLOCK_KIND_COUNT] = {
  ReadPpuKind,        ReadCpuKind,     ReadOpenBus,     ReadSramLoRom,
  ReadSramHiRom,      ReadOpenBus,     ReadOpenBus,     ReadOpenBus,
  ReadBwRam,          ReadOpenBus,     ReadOpenBus,     ReadOpenBus,
  ReadOpenBus,        ReadOpenBus,     ReadSramHiRom,   ReadOpenBus,
  ReadOpenBus,        ReadOpenBus,
};

// The four tables share the order of MemoryBlockKind, so a new kind needs an entry at the same
// place in each. The kind at index 14 reads as HiROM save RAM but drops its writes.
ByteWriter kind_write_byte[BLOCK_KIND_COUNT] = {
  WritePpuKind,       WriteCpuKind,    WriteDropped,     WriteSramLoRom,
  WriteSramHiRom,     WriteDropped,    WriteDropped,     WriteDropped,
  WriteBwRam,         WriteDropped,    WriteDropped,     WriteDropped,
  WriteDropped,       WriteDropped,    WriteDropped,     WriteDropped,
  WriteDropped,       WriteDropped,
};

WordReader kind_read_word[BLOCK_KIND_COUNT] = {
  ReadWordAsBytes,    ReadWordAsBytes, ReadWordOpenBus,   ReadWordSramLoRom,
  ReadWordSramHiRom,  ReadWordOpenBus, ReadWordOpenBus,   ReadWordOpenBus,
  ReadWordBwRam,      ReadWordOpenBus, ReadWordOpenBus,   ReadWordOpenBus,
  ReadWordOpenBus,    ReadWordOpenBus, ReadWordSramHiRom, ReadWordOpenBus,
  ReadWordOpenBus,    ReadWordOpenBus,
};

WordWriter kind_write_word[BLOCK_KIND_COUNT] = {
  WriteWordAsBytes,   WriteWordAsBytes, WriteWordDropped,   WriteWordSramLoRom,
  WriteWordSramHiRom, WriteWordDropped, WriteWordDropped,   WriteWordDropped,
  WriteWordBwRam,     WriteWordDropped, WriteWordDropped,   WriteWordDropped,
  WriteWordDropped,   WriteWordDropped, WriteWordDropped,   WriteWordDropped,
  WriteWordDropped,   WriteWordDropped,
};
// clang-format on

// Register kinds: a word is the byte at the address, then the byte at the
// address + 1, through the same kind's handler.
uint16_t ReadWordAsBytes(uint32_t address)
{
  // One lookup serves both bytes, because ReadBusWord splits a word that crosses a block before it
  // gets here.
  uint8_t kind = static_cast<uint8_t>(g_Memory.ReadMap[(address >> BLOCK_SHIFT) & 0xFFF]);
  ByteReader read = kind_read_byte[kind];
  // The low byte is read first; the order matters for registers whose reads change state.
  uint8_t low = read(address);
  uint8_t high = read((address + 1) & 0xFFFFFF);
  return static_cast<uint16_t>(low | (high << 8));
}

void WriteWordAsBytes(uint16_t value, uint32_t address)
{
  uint8_t kind = static_cast<uint8_t>(g_Memory.WriteMap[(address >> BLOCK_SHIFT) & 0xFFF]);
  ByteWriter write = kind_write_byte[kind];
  write(static_cast<uint8_t>(value), address);
  write(static_cast<uint8_t>(value >> 8), (address + 1) & 0xFFFFFF);
}

uint8_t* PcBaseForKind(uint8_t kind)
{
  // The base is chosen so that adding a 16-bit PC gives the host byte. Where memory appears at
  // $6000, the base lies $6000 below it, so PC $6000 lands on its first byte.
  switch (kind)
  {
    case BLOCK_PPU_REGS:
    case BLOCK_CPU_REGS:
    case BLOCK_DSP_CHIP: return g_Memory.IoRegisterImagePointer;
    case BLOCK_SRAM_LOROM: return g_Memory.SaveRam;
    case BLOCK_SRAM_HIROM:
    case BLOCK_BWRAM: return g_Memory.SaveRam - 0x6000;
    case BLOCK_C4_REGS: return g_Memory.C4Ram - 0x6000;
    default: return g_Memory.SaveRam;
  }
}

} // namespace

void SetChipBlockKind(MemoryBlockKind kind, uint8_t (*read)(uint32_t), void (*write)(uint8_t, uint32_t))
{
  // A null handler puts the kind back to open bus or dropped writes. Words go through the byte
  // handler twice, so a chip supplies byte routines only.
  kind_read_byte[kind] = read ? read : ReadOpenBus;
  kind_read_word[kind] = read ? ReadWordAsBytes : ReadWordOpenBus;
  kind_write_byte[kind] = write ? write : WriteDropped;
  kind_write_word[kind] = write ? WriteWordAsBytes : WriteWordDropped;
}

void CheckSa1WakeAddress(const uint8_t* target)
{
  // The comparison is between host pointers, so a write through any mirror of the watched byte
  // counts.
  if (target == g_Sa1.Sa1WakeAddress1 || target == g_Sa1.Sa1WakeAddress2) [[unlikely]]
  {
    g_Sa1.Sa1IdleCounter = 0;
    // The SA-1 restarts only once its opcode table is set and it is not halted; the idle count is
    // cleared either way.
    g_Sa1.Sa1Running = (g_Sa1.Sa1OpcodeTable && !g_Sa1.Halted) ? 1 : 0;
  }
}

uint8_t ReadBusByte(uint32_t address)
{
  uint32_t block = (address >> BLOCK_SHIFT) & 0xFFF;
  if (!g_Cpu.InDma)
    g_Cpu.Cycles += g_Memory.SpeedMap[block];
  MapEntry entry = g_Memory.ReadMap[block];
  if (!IsMapKind(entry)) [[likely]]
  {
    // A RAM read notes the start of the current instruction as a possible idle loop; a later
    // WriteBusByte or WriteBusWord clears the note.
    if (g_Memory.BlockIsRam[block])
      g_Cpu.IdleAddress = g_Cpu.OpcodeStart;
    return *HostAddress(entry, address);
  }
  return kind_read_byte[entry](address);
}

uint16_t ReadBusWord(uint32_t address)
{
  // The next byte is in another block, which may have a different speed, kind or host base, so
  // each byte takes its own lookup.
  if ((address & 0xFFF) == 0xFFF)
  {
    uint8_t low = ReadBusByte(address);
    // If the second byte falls on open bus, it must read back the low byte just fetched.
    g_Cpu.OpenBusByte = low;
    uint8_t high = ReadBusByte((address + 1) & 0xFFFFFF);
    return static_cast<uint16_t>(low | (high << 8));
  }
  uint32_t block = (address >> BLOCK_SHIFT) & 0xFFF;
  // Both bytes lie in one block, so the word costs twice its speed.
  if (!g_Cpu.InDma)
    g_Cpu.Cycles += g_Memory.SpeedMap[block] << 1;
  MapEntry entry = g_Memory.ReadMap[block];
  if (!IsMapKind(entry)) [[likely]]
  {
    if (g_Memory.BlockIsRam[block])
      g_Cpu.IdleAddress = g_Cpu.OpcodeStart;
    return LoadWord(HostAddress(entry, address));
  }
  return kind_read_word[entry](address);
}

void WriteBusByte(uint32_t address, uint8_t value)
{
  g_Cpu.IdleAddress = nullptr;
  uint32_t block = (address >> BLOCK_SHIFT) & 0xFFF;
  if (!g_Cpu.InDma)
    g_Cpu.Cycles += g_Memory.SpeedMap[block];
  MapEntry entry = g_Memory.WriteMap[block];
  if (!IsMapKind(entry)) [[likely]]
  {
    uint8_t* target = HostAddress(entry, address);
    CheckSa1WakeAddress(target);
    *target = value;
    return;
  }
  kind_write_byte[entry](value, address);
}

void WriteBusWord(uint32_t address, uint16_t value)
{
  if ((address & 0xFFF) == 0xFFF)
  {
    WriteBusByte(address, static_cast<uint8_t>(value));
    WriteBusByte((address + 1) & 0xFFFFFF, static_cast<uint8_t>(value >> 8));
    return;
  }
  g_Cpu.IdleAddress = nullptr;
  uint32_t block = (address >> BLOCK_SHIFT) & 0xFFF;
  if (!g_Cpu.InDma)
    g_Cpu.Cycles += g_Memory.SpeedMap[block] << 1;
  MapEntry entry = g_Memory.WriteMap[block];
  if (!IsMapKind(entry)) [[likely]]
  {
    uint8_t* target = HostAddress(entry, address);
    CheckSa1WakeAddress(target);
    StoreWord(target, value);
    return;
  }
  kind_write_word[entry](value, address);
}

uint8_t* SetPcBase(uint32_t address)
{
  // Callers store the returned pointer in PcPointer. The PC is later recovered as PcPointer -
  // PcBase, so the two must change together.
  uint32_t block = (address >> BLOCK_SHIFT) & 0xFFF;
  g_Cpu.MemSpeed = g_Memory.SpeedMap[block];
  g_Cpu.MemSpeedX2 = g_Cpu.MemSpeed << 1;
  MapEntry entry = g_Memory.ReadMap[block];
  if (!IsMapKind(entry)) [[likely]]
  {
    g_Cpu.PcBase = reinterpret_cast<uint8_t*>(entry);
    return HostAddress(entry, address);
  }
  g_Cpu.PcBase = PcBaseForKind(static_cast<uint8_t>(entry));
  return g_Cpu.PcBase + (address & 0xFFFF);
}

void RaiseCpuIrq(uint8_t source_mask)
{
  g_Cpu.IrqSources |= source_mask;
  g_Cpu.IrqDelay = g_Cpu.ImmediateIrq ? 0 : IRQ_DELAY;
  g_Cpu.Flags |= CPU_FLAG_IRQ;
  if (g_Cpu.WaitingForInterrupt)
  {
    // A raised IRQ ends WAI at once, even with I set.
    g_Cpu.WaitingForInterrupt = 0;
    g_Cpu.IrqDelay = 0;
    // Steps over the WAI opcode, so the pushed return address is the instruction after it.
    g_Cpu.PcPointer++;
  }
}

void ClearCpuIrq(uint8_t source_mask)
{
  g_Cpu.IrqSources &= static_cast<uint8_t>(~source_mask);
  // The flag drops only with the last source: clearing $01 from $03 leaves $02 and the IRQ stays
  // raised.
  if (!g_Cpu.IrqSources)
    g_Cpu.Flags &= ~CPU_FLAG_IRQ;
}

namespace
{

void PushByte(uint8_t value)
{
  // S is a bank 0 address, and going through the bus charges the stack cycles and clears
  // IdleAddress.
  WriteBusByte(g_Reg.S, value);
  g_Reg.S--;
}

// The common part of the interrupt entries: pushes PB (native mode only), the
// PC and the packed status byte, then clears D and sets I.
void PushInterruptFrame()
{
  bool native = !(g_Reg.P & P_EMULATION);
  if (native)
    PushByte(g_Reg.PB);
  // PcBase must still belong to the interrupted code here, so SetPcBase runs only after the frame
  // is pushed. The high byte goes first because the stack grows down, leaving the word in
  // little-endian order.
  uint16_t pc = static_cast<uint16_t>(g_Cpu.PcPointer - g_Cpu.PcBase);
  PushByte(static_cast<uint8_t>(pc >> 8));
  PushByte(static_cast<uint8_t>(pc));
  uint8_t status = PackStatusByte();
  g_Cpu.OpenBusByte = status;
  g_Reg.P = static_cast<uint16_t>((g_Reg.P & ~P_DECIMAL) | P_IRQ_DISABLE);
  PushByte(status);
  // The packed N, V, Z and C stay consistent with the split flags.
  g_Reg.P = static_cast<uint16_t>((g_Reg.P & 0xFF3C) | (status & 0xC3));
  g_CpuInt.ShiftedPb = 0;
  g_Reg.PB = 0;
  g_Cpu.Cycles += native ? 12 : 6;
}

} // namespace

void EnterCpuIrq()
{
  bool native = !(g_Reg.P & P_EMULATION);
  PushInterruptFrame();
  uint16_t vector;
  uint8_t* io = g_Memory.IoRegisterImagePointer;
  // With bit 6 of $2209 set, the vector comes from the register image at $220E instead of $FFEE,
  // with no bus access and so no cycles for it.
  if (native && ChipPresent(CHIP_SA1) && (io[0x2209] & 0x40))
    vector = Load16Le(io + 0x220E);
  else
    vector = ReadBusWord(native ? 0x00FFEE : 0x00FFFE);
  // The vector is 16 bits wide, so the handler starts in bank 0, matching the PB cleared by the
  // frame.
  g_Cpu.PcPointer = SetPcBase(vector);
}

void EnterCpuNmi()
{
  bool native = !(g_Reg.P & P_EMULATION);
  PushInterruptFrame();
  // The argument is evaluated first: the vector is fetched through the bus, then the PC moves to
  // it.
  g_Cpu.PcPointer = SetPcBase(ReadBusWord(native ? 0x00FFEA : 0x00FFFA));
}
