#pragma once

#include <cstdint>
#include <cstdio>

#include "common/cpu/cpu.h"

// The SA-1: a second 65c816 on the cartridge with its own memory maps, run
// for three instructions after every main-CPU instruction while it runs.  Its
// registers are $2200-$23FF of the I/O page; on an SA-1 cartridge it answers
// every read of $2184-$3FFF that reaches the PPU register port.  It counts no
// cycles and never changes the main CPU's timing; its timer follows the
// machine's line and cycle.

// The SA-1's registers, laid out as the main CPU's ("SAR" freeze block).
// PC and the low byte of P are current between steps only after
// StoreSa1Registers; while the SA-1 runs, its PC is Sa1Context::PcPointer and
// N, V, Z and C live in Sa1Context's split flags.
using Sa1CpuRegisters = CpuRegisters;
extern Sa1CpuRegisters g_Sa1Reg;

enum Sa1EventFlag : uint32_t
{
  SA1_FLAG_STOPPED = CPU_FLAG_STOPPED, // STP executed
  SA1_FLAG_NMI = 0x80,                 // an NMI is due at the next step
  SA1_FLAG_IRQ = 0x800,                // IRQ pending: taken while a source is set and I is clear
  SA1_FLAG_TIMER = 0x1000,             // a timer match is enabled: every step looks whether it is due
};

// The interrupt sources of the SA-1, as the bits of $220A, $220B and $2301.
enum Sa1IrqSource : uint8_t
{
  SA1_IRQ_FROM_CPU = 0x80, // the main CPU's $2200 bit 7
  SA1_IRQ_TIMER = 0x40,    // the timer reached its enabled H and V match
  SA1_IRQ_DMA = 0x20,      // end of an SA-1 DMA
  SA1_NMI_FROM_CPU = 0x10, // the main CPU's $2200 bit 4 ($220A bit 4 enables it)
};

// The multiply, divide and cumulative-sum unit.
struct Sa1Arithmetic
{
  int16_t OperandA;    // $2251-$2252
  uint16_t OperandB;   // $2253-$2254
  uint32_t Mode;       // $2250 & 3: 0 multiply, 1 divide, 2 and 3 cumulative sum
  int64_t Result;      // $2306-$230A show bits 0-39
  uint8_t SumOverflow; // a cumulative sum has reached bits 32-55
};

// What the "SA1" freeze block holds, and nothing else.  The block packs the
// fields in this order, each most significant byte first, at these offsets:
//   0 Flags (4)  4 NmiActive  5 IrqSources  6 WaitingForInterrupt
//   7 Math.OperandA (2)  9 Math.OperandB (2)  11 Math.Mode (4)
//   15 Math.Result (8)  23 Math.SumOverflow
// and zeros from SA1_FREEZE_PACKED_SIZE up to SA1_FREEZE_BLOCK_SIZE, which
// readers skip.  Everything else the SA-1 runs on is Sa1Context, rebuilt by
// the load from "SAR" and the register image.
struct Sa1SavedState
{
  uint32_t Flags;              // Sa1EventFlag bits
  uint8_t NmiActive;           // cleared by reset and never set: CLI keeps the sources
  uint8_t IrqSources;          // Sa1IrqSource bits 7-5
  uint8_t WaitingForInterrupt; // set by WAI
  Sa1Arithmetic Math;
};
// The record as the host lays it out: a member added here needs its row in
// the block's field table (common/states/freeze_blocks.cpp) and a new offset
// above.
static_assert(sizeof(Sa1SavedState) == 32);
constexpr uint32_t SA1_FREEZE_PACKED_SIZE = 24;
constexpr uint32_t SA1_FREEZE_BLOCK_SIZE = 32849;
extern Sa1SavedState g_Sa1Saved;

// The SA-1's unsaved working state: host pointers, the split flags and banks
// of the 65c816 handlers (common/cpu/cpu_ops.h), the run state and the
// per-title idle-loop tuning.  RestoreSa1AfterLoad rebuilds it.
struct Sa1Context
{
  const CpuOpcodeHandler* Sa1OpcodeTable; // null: not started since the last machine reset
  uint8_t CarryFlag;                      // 0 or 1
  uint8_t ZeroResult;                     // Z is set exactly when this is 0
  uint8_t NegativeResult;                 // N is bit 7
  uint8_t OverflowFlag;                   // 0 or 1
  uint32_t ShiftedPb;                     // PB << 16
  uint32_t ShiftedDb;                     // DB << 16
  uint8_t Sa1Running;                     // the SA-1 executes while set
  uint8_t Halted;                         // $2200 bit 5 (reset) or bit 6 (wait) is set
  uint8_t* PcPointer;                     // next opcode or operand byte
  uint8_t* PcBase;                        // offset 0 of the program bank: PC = PcPointer - PcBase
  uint8_t* BwRamWindow;                   // the SA-1's $6000-$7FFF view of BW-RAM
  uint8_t* OpcodeStart;                   // opcode of the instruction being executed
  uint8_t* Sa1IdleAddress;                // per-title idle-loop target, or null
  int32_t Sa1IdleCounter;                 // arrivals at the idle address since the last wake-up
  uint8_t* Sa1WakeAddress1;               // main-CPU writes here restart an idle SA-1
  uint8_t* Sa1WakeAddress2;
  uint8_t BitmapFormat;    // 2 or 4 bits per pixel of the bit-map views
  uint8_t ConversionRow;   // 0-7: register-file rows staged for character conversion
  uint8_t BitPosition;     // 0-15: position of the variable-length bit reader
  uint8_t Sa1CharacterDma; // conversion type 1 requested: a DMA to $2118 from banks $40-$4F converts
};
extern Sa1Context g_Sa1;

// The SA-1's own read and write maps: 4096 entries encoded as CMemory's maps,
// built from the main maps by the SA-1 layout and changed by its registers.
struct Sa1MemoryMap
{
  uintptr_t ReadMap[4096];
  uintptr_t WriteMap[4096];
};
extern Sa1MemoryMap g_Sa1Map;

constexpr int SA1_INSTRUCTIONS_PER_STEP = 3;

// The SA-1's four opcode tables, by register width as the main CPU's.
extern const CpuOpcodeHandler* const Sa1OpcodeTables[4];

// At the top of every frame: the timer counts the frame's cycles.
void CountSa1TimerFrame();

// Takes a pending SA-1 interrupt, then runs up to SA1_INSTRUCTIONS_PER_STEP
// instructions while the SA-1 stays running.
void RunSa1Step();

// A register write from either CPU, with its effect; the byte goes into the
// register image ($2200-$22FF; $2300-$23FF keep nothing).
void Sa1WriteRegister(uint8_t value, uint16_t address);
// A register read from either CPU.
uint8_t Sa1ReadRegister(uint16_t address);
// The SA-1's write side of the I/O page above $2183: $2200-$23FE reach its
// registers, every other address only keeps the byte in the register image.
void Sa1WriteWindow(uint8_t value, uint16_t address);

// Part of every machine reset, whatever the cartridge: the SA-1 is held in
// reset with its registers cleared; on an SA-1 cartridge the ROM windows
// and both BW-RAM windows return to their power-on mapping.
void ResetSa1Registers();

// Freeze files: the registers' PC and P are brought up to date before the
// "SAR" block is written, and the derived state is rebuilt after a load.
void StoreSa1Registers();
void RestoreSa1AfterLoad();
// A freeze load: bit 1 of the flag word belongs to the running machine, not
// to the state, and is kept over the load (taken before the load resets the
// machine, put back after RestoreSa1AfterLoad).
constexpr uint32_t SA1_FLAGS_KEPT_BY_LOAD = 0x02;
void KeepSa1FlagsBeforeLoad();
void RestoreSa1AfterFreezeLoad();

// Where the diagnostic lines of the timer writes and of reads of registers
// without a read function go; null (the default) drops them.
extern std::FILE* g_Sa1DebugLog;
