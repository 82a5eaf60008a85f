#pragma once

#include <cstdint>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/cpu/cpu.h"
#include "common/cpu/cpu_ops.h"

// The SA-1 as the processor of the 65c816 handlers (common/cpu/cpu_ops.h):
// its registers and run-time record, its bus through its own maps, and its
// departures from the main CPU:
//   - no cycles are counted, and no operand or address byte is left on the
//     open bus (a word read leaves its low byte there, and unmapped blocks
//     read it back);
//   - d,x and d,y are D + operand + index in bank 0 in every mode;
//   - 16-bit pushes and read-modify-write results are one word write, the
//     low byte first (at S - 1 for pushes);
//   - taken BPL, BMI, BVC, BVS, BNE, BEQ, BRA and JMP a end at the per-title
//     idle address: the second arrival there stops the SA-1 until a main-CPU
//     write to a wake address;
//   - PLP, REP and RTI that leave I clear while an IRQ source is set take
//     the interrupt inside the same instruction;
//   - WAI repeats until an interrupt, with no idle skip.

// ---- The bus.  A 24-bit address; blocks of the maps are host pointers or
// memory-block kinds.

// The kinds' side of the bus.
uint8_t ReadSa1KindByte(uint32_t address, MapEntry kind);
void WriteSa1KindByte(uint32_t address, uint8_t value, MapEntry kind);
uint16_t ReadSa1BusWordAsBytes(uint32_t address);
void WriteSa1BusWordAsBytes(uint32_t address, uint16_t value);

inline uint8_t ReadSa1BusByte(uint32_t address)
{
  MapEntry entry = g_Sa1Map.ReadMap[(address >> BLOCK_SHIFT) & 0xFFF];
  if (!IsMapKind(entry)) [[likely]]
    return *HostAddress(entry, address);
  return ReadSa1KindByte(address, entry);
}

// The byte at the address, then the byte at the next 24-bit address.  The
// low byte is left on the main CPU's open bus.
inline uint16_t ReadSa1BusWord(uint32_t address)
{
  MapEntry entry = g_Sa1Map.ReadMap[(address >> BLOCK_SHIFT) & 0xFFF];
  if (!IsMapKind(entry) && (address & 0xFFF) != 0xFFF) [[likely]]
  {
    uint16_t value;
    std::memcpy(&value, HostAddress(entry, address), 2);
    g_Cpu.OpenBusByte = static_cast<uint8_t>(value);
    return value;
  }
  return ReadSa1BusWordAsBytes(address);
}

// SA-1 writes never wake the SA-1 and never mark the save RAM as changed.
inline void WriteSa1BusByte(uint32_t address, uint8_t value)
{
  MapEntry entry = g_Sa1Map.WriteMap[(address >> BLOCK_SHIFT) & 0xFFF];
  if (!IsMapKind(entry)) [[likely]]
  {
    *HostAddress(entry, address) = value;
    return;
  }
  WriteSa1KindByte(address, value, entry);
}

// The low byte at the address, then the high byte at the next 24-bit address.
inline void WriteSa1BusWord(uint32_t address, uint16_t value)
{
  MapEntry entry = g_Sa1Map.WriteMap[(address >> BLOCK_SHIFT) & 0xFFF];
  if (!IsMapKind(entry) && (address & 0xFFF) != 0xFFF) [[likely]]
  {
    std::memcpy(HostAddress(entry, address), &value, 2);
    return;
  }
  WriteSa1BusWordAsBytes(address, value);
}

// The pixel that a bit-map view (BLOCK_BWRAM_BITMAP or
// BLOCK_BWRAM_WINDOW_BITMAP) shows at the address, two or four bits.
uint8_t ReadSa1BitmapView(MapEntry kind, uint32_t address, bool two_bits);

// Resolves a jump target through the SA-1's read map: sets the PC base and
// returns the PC pointer.
uint8_t* SetSa1PcBase(uint32_t address);

// The interrupt entries: PB (native mode), the PC and P are pushed, I is set
// and D cleared, and the vector comes from the register image ($2207 for
// IRQs, $2205 for NMIs) in both modes.
void EnterSa1Irq();
void EnterSa1Nmi();

inline void RaiseSa1Irq(uint8_t source)
{
  g_Sa1Saved.Flags |= SA1_FLAG_IRQ;
  g_Sa1Saved.IrqSources |= source;
}

struct Sa1Cpu
{
  static Sa1CpuRegisters& Reg() { return g_Sa1Reg; }
  static Sa1Context& Core() { return g_Sa1; }
  static Sa1Context& Pc() { return g_Sa1; }
  static Sa1SavedState& State() { return g_Sa1Saved; }

  static uint8_t ReadByte(uint32_t address) { return ReadSa1BusByte(address); }
  static uint16_t ReadWord(uint32_t address) { return ReadSa1BusWord(address); }
  static void WriteByte(uint32_t address, uint8_t value) { WriteSa1BusByte(address, value); }
  static void WriteWord(uint32_t address, uint16_t value) { WriteSa1BusWord(address, value); }
  static uint8_t* SetPcBase(uint32_t address) { return SetSa1PcBase(address); }
  static void NoteOpenBus(uint8_t) {}

  static void ChargeFetch(int) {}
  static void ChargeInternal(int) {}
  static void SelectOpcodeTable() { g_Sa1.Sa1OpcodeTable = Sa1OpcodeTables[OpcodeTableIndex(g_Sa1Reg.P)]; }

  static constexpr bool PAGE_ZERO_WRAP = false;
  static constexpr bool BYTEWISE_WORD_WRITES = false;

  static void EndIdleCandidate() {}
  static bool SkipsBranch(CpuOps::Condition, uint16_t, uint16_t) { return false; }
  // The first arrival at the idle address is counted, the second stops the
  // SA-1 there.
  static void AfterLoopBranch()
  {
    if (g_Sa1.PcPointer == g_Sa1.Sa1IdleAddress) [[unlikely]]
    {
      if (g_Sa1.Sa1IdleCounter >= 1)
        g_Sa1.Sa1Running = 0;
      else
        g_Sa1.Sa1IdleCounter = 1;
    }
  }
  static void AfterLoopJump() { AfterLoopBranch(); }
  static void AfterIrqMaskMayClear()
  {
    if (g_Sa1Saved.IrqSources && !(g_Sa1Reg.P & P_IRQ_DISABLE))
      EnterSa1Irq();
  }
  static void WhileWaiting() {}
  static void OnBrk() {}
};

static_assert(CpuOps::Processor<Sa1Cpu>);

// One instruction at the PC.
inline void ExecuteSa1Opcode()
{
  g_Sa1.OpcodeStart = g_Sa1.PcPointer;
  uint8_t opcode = *g_Sa1.PcPointer++;
  g_Sa1.Sa1OpcodeTable[opcode]();
}
