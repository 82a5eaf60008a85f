#pragma once

#include <cstdint>

// The main 65c816: its registers, its run-time and timing record, and the
// per-line scheduler that drives the rest of the machine.
//
// Time is counted in master cycles in a signed 32-bit counter that restarts at
// every scan line (1368 cycles to a line at 100 %).  Every unit that takes
// time adds to the same counter.

// The programmer-visible registers.  P bits 0-7 are the status byte, bit 8 is
// E.  While the loop runs, N, V, Z and C live in CpuInternals; only bits 2-5
// and 8 of P are current until the flags are packed back.  Stored whole as
// the "REG" freeze block, whose layout is this record's.
struct CpuRegisters
{
  uint8_t PB;
  uint8_t DB;
  uint16_t P;
  uint16_t A;
  uint16_t D;
  uint16_t S;
  uint16_t X;
  uint16_t Y;
  uint16_t PC; // written when the loop exits; while it runs PcPointer is current
};
// The "REG" block puts every field at its offset here: no padding anywhere.
static_assert(sizeof(CpuRegisters) == 16);

enum CpuEventFlag : uint32_t
{
  CPU_FLAG_STOPPED = 0x01,   // STP executed (kept through reset, read by nothing)
  CPU_FLAG_FRAME_END = 0x10, // the frame has wrapped
  CPU_FLAG_NMI = 0x80,       // NMI pending
  CPU_FLAG_IRQ = 0x800,      // IRQ pending
};

enum CpuIrqSource : uint8_t
{
  IRQ_SOURCE_HTIMER = 0x01,
  IRQ_SOURCE_VTIMER = 0x02,
  IRQ_SOURCE_SUPERFX = 0x04, // reserved: nothing raises it
  IRQ_SOURCE_SA1_DMA = 0x20,
  IRQ_SOURCE_SA1 = 0x80,
};

// Status bits of P.
constexpr uint16_t P_CARRY = 0x01;
constexpr uint16_t P_ZERO = 0x02;
constexpr uint16_t P_IRQ_DISABLE = 0x04;
constexpr uint16_t P_DECIMAL = 0x08;
constexpr uint16_t P_INDEX8 = 0x10;  // X
constexpr uint16_t P_MEMORY8 = 0x20; // M
constexpr uint16_t P_OVERFLOW = 0x40;
constexpr uint16_t P_NEGATIVE = 0x80;
constexpr uint16_t P_EMULATION = 0x100;

enum ScanlineEventKind : uint8_t
{
  EVENT_HBLANK_START = 0,
  EVENT_LINE_END = 1,
  EVENT_HTIMER_BEFORE_HBLANK = 2,
  EVENT_HTIMER_AFTER_HBLANK = 3,
};

constexpr int32_t LINE_LENGTH_DEFAULT = 1368;
constexpr int32_t HBLANK_START_DEFAULT = 1024;
constexpr int32_t NMI_DELAY_DEFAULT = 4;
constexpr int32_t IRQ_DELAY = 3;

// The main CPU's timing and event record.  The first part is what the "CPU"
// freeze block stores, in the block's order; the second part never travels
// in a freeze file.
struct CpuState
{
  // Stored.
  uint32_t Flags; // CpuEventFlag bits
  uint8_t BranchSkip;
  uint8_t NmiActive;
  uint8_t IrqSources; // CpuIrqSource bits
  uint8_t WaitingForInterrupt;
  uint8_t EventKind;    // ScanlineEventKind
  int32_t Cycles;       // master cycles elapsed in the current line
  int32_t NextEvent;    // cycle at which RunScanlineEvent is due
  uint32_t Line;        // current scan line, 0 at the top of the frame
  int32_t MemSpeed;     // access cycles of the block holding the PC
  int32_t MemSpeedX2;   // twice MemSpeed: a word fetch
  int32_t FastRomSpeed; // 8, or 6 while fast ROM is on

  // Not stored: rebuilt after a load.  PcPointer and PcBase are host pointers
  // derived from CpuRegisters::PB and PC through the read map (SetPcBase).
  uint8_t* PcPointer; // next byte to fetch
  uint8_t* PcBase;    // base of the block the PC was last resolved in
  uint8_t InDma;      // a general DMA runs: bus accesses charge no cycles (cleared)
  // Not stored: working values of the instruction and frame in progress, and
  // per-cartridge settings; a load keeps what the machine reset left in them.
  uint8_t OpenBusByte;  // the last byte on the bus: what unmapped space reads back
  uint8_t* OpcodeStart; // opcode byte of the instruction being executed
  uint8_t* IdleAddress; // idle-loop candidate: opcode of the last polling read
  uint32_t IdleCounter; // scanline events since the candidate was set
  uint32_t AutoSaveCountdown;
  uint8_t SaveRamModified;
  int32_t NmiDelay; // instructions from V-blank start to the NMI entry (at least 1)
  uint8_t BrkSeen;
  uint8_t InterleaveRetried;
  int32_t NmiCountdown;
  int32_t IrqDelay;
  uint32_t PalLinesPerFrame;
  uint32_t NtscLinesPerFrame;
  uint8_t ImmediateIrq;
};

using CpuOpcodeHandler = void (*)();

// The core's private working state beside CpuState: never stored.  After a
// load the split flags and the opcode table follow CpuRegisters::P, and the
// shifted banks PB and DB.
struct CpuInternals
{
  const CpuOpcodeHandler* OpcodeTable; // one of the four CpuOpcodeTables
  uint8_t CarryFlag;                   // 0 or 1
  uint8_t ZeroResult;                  // Z is set exactly when this is 0
  uint8_t NegativeResult;              // N is bit 7
  uint8_t OverflowFlag;                // 0 or 1
  uint8_t CpuRunning;                  // 0 while an idle skip runs the sound CPU ahead
  uint32_t ShiftedPb;                  // PB << 16
  uint32_t ShiftedDb;                  // DB << 16
};

extern CpuRegisters g_Reg;
extern CpuState g_Cpu;
extern CpuInternals g_CpuInt;

// The four opcode tables by register width: 0 8-bit A and index (and all of
// emulation mode), 1 8-bit A and 16-bit index, 2 16-bit both, 3 16-bit A and
// 8-bit index.
extern const CpuOpcodeHandler* const CpuOpcodeTables[4];

// Which of a 65c816's four tables a P value (with E in bit 8) selects.
inline int OpcodeTableIndex(uint16_t p)
{
  if (p & P_EMULATION)
    return 0;
  if (p & P_MEMORY8)
    return (p & P_INDEX8) ? 0 : 1;
  return (p & P_INDEX8) ? 3 : 2;
}

// The status byte: bits 2-5 of P with N, V, Z and C from the split flags of
// `core` (a CpuInternals, or another 65c816's record of the same flags).
template <class Core> inline uint8_t PackStatusByte(uint16_t p, const Core& core)
{
  return static_cast<uint8_t>((p & 0x3C) | (core.NegativeResult & 0x80) | (core.OverflowFlag << 6) |
                              (core.ZeroResult == 0 ? 2 : 0) | core.CarryFlag);
}

inline uint8_t PackStatusByte()
{
  return PackStatusByte(g_Reg.P, g_CpuInt);
}

// Folds the split flags into P.
inline void PackStatus()
{
  g_Reg.P = static_cast<uint16_t>((g_Reg.P & 0xFF00) | PackStatusByte());
}

// Takes N, V, Z and C from P into the split flags.
template <class Core> inline void UnpackStatus(uint16_t p, Core& core)
{
  core.NegativeResult = static_cast<uint8_t>(p);
  core.ZeroResult = (p & P_ZERO) ? 0 : 1;
  core.CarryFlag = p & P_CARRY;
  core.OverflowFlag = (p >> 6) & 1;
}

inline void UnpackStatus()
{
  UnpackStatus(g_Reg.P, g_CpuInt);
}

// Chooses the opcode table from E, M and X.
void SelectOpcodeTable();

// Runs the main CPU for one frame, then paces it (PaceFrame).
void RunCpuFrame();
// The per-line scheduler: performs the event due at NextEvent.
void RunScanlineEvent();
// Schedules the event that follows one of `kind` at NextEvent: the line's
// H-blank start or its end, or the H timer when it falls between (a state
// load sets the schedule up the same way from the loaded kind and cycle).
void ScheduleScanlineEventAfter(uint8_t kind);
// Executes exactly one instruction with its interrupt delivery and event
// handling, as one turn of RunCpuFrame's loop does (for tests and tools).
void StepCpuInstruction();

// Lines per frame for the loaded cartridge's region.
uint32_t LinesPerFrame();
