#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>

#include "common/byteorder.h"
#include "common/cpu/cpu.h"

// The building blocks of the 65c816 opcode handlers, shared by the handler
// families (cpu_ops_load.h, cpu_ops_alu.h, cpu_ops_branch.h, cpu_ops_stack.h)
// and the opcode tables (cpu_tables.h).
//
// The handlers are written once over the processor that runs them: a type P
// whose static members are the records, the bus and the timing of one 65c816.
// The console has two: the main CPU (MainCpu, common/cpu/main_cpu.h) and the
// SA-1 cartridge's second one, with its own registers, its own maps, no cycle
// counting and a few departures of its own.  P is a template parameter, like
// the register widths, so every handler is compiled for its processor and
// costs what it would cost written for that processor alone; each processor
// has its own four tables.
//
// Costs are in master cycles: every opcode and operand byte costs the PC
// block's speed (P::ChargeFetch), every data access the speed of the block it
// reaches (charged by P's bus), every internal operation INTERNAL_CYCLE
// (P::ChargeInternal).  No extra cycle is ever charged for page or bank
// crossings, a non-zero low byte of D or a 16-bit index.
//
// The width of the register a handler works on is a template parameter too
// (true: 16 bits), so no handler tests M or X at run time.

namespace CpuOps
{

constexpr int32_t INTERNAL_CYCLE = 6; // master cycles of one internal operation

// The conditions of the eight conditional branches.
enum class Condition : uint8_t
{
  PLUS,           // BPL
  MINUS,          // BMI
  OVERFLOW_CLEAR, // BVC
  OVERFLOW_SET,   // BVS
  CARRY_CLEAR,    // BCC
  CARRY_SET,      // BCS
  NOT_ZERO,       // BNE
  ZERO,           // BEQ
};

// What a processor gives the handlers, all of it static:
//
//   Reg()    the registers PB, DB, P, A, D, S, X and Y (as in CpuRegisters)
//   Core()   the split flags CarryFlag, ZeroResult, NegativeResult and
//            OverflowFlag, and ShiftedPb and ShiftedDb (as in CpuInternals)
//   Pc()     PcPointer and PcBase (as in CpuState)
//   State()  Flags (STP sets CPU_FLAG_STOPPED), WaitingForInterrupt,
//            NmiActive and IrqSources (as in CpuState)
//   ReadByte, ReadWord, WriteByte, WriteWord   the bus, 24-bit addresses
//   SetPcBase(address)       resolves a jump target, returns the PcPointer
//   NoteOpenBus(byte)        an address byte the main CPU leaves on the bus
//   ChargeFetch(bytes)       opcode or operand bytes fetched at the PC
//   ChargeInternal(count)    internal operations
//   SelectOpcodeTable()      after P changed: the table follows E, M and X
//   PAGE_ZERO_WRAP           emulation mode keeps d,x and d,y in page zero
//   BYTEWISE_WORD_WRITES     16-bit pushes and read-modify-write results are
//                            two byte writes, the high byte first (at S for
//                            pushes); otherwise one word write, the low byte
//                            first (at S - 1 for pushes)
//
// and the hooks through which a processor's speed hacks see the program:
//
//   EndIdleCandidate()       INC, DEC, INX, INY, DEX, DEY: a loop that counts
//   SkipsBranch(condition, current PC, target)
//                            before a conditional branch is evaluated; true
//                            ends the branch there
//   AfterLoopBranch()        a taken BPL, BMI, BVC, BVS, BNE or BEQ
//   AfterLoopJump()          a taken BRA, a JMP a
//   AfterIrqMaskMayClear()   REP, PLP and RTI have put the new P in place
//   WhileWaiting()           each execution of WAI
//   OnBrk()                  each BRK
template <class P>
concept Processor = requires(uint32_t address, uint8_t byte, uint16_t word, Condition condition)
{
  P::Reg().PB;
  P::Reg().DB;
  P::Reg().P;
  P::Reg().A;
  P::Reg().D;
  P::Reg().S;
  P::Reg().X;
  P::Reg().Y;
  P::Core().CarryFlag;
  P::Core().ZeroResult;
  P::Core().NegativeResult;
  P::Core().OverflowFlag;
  P::Core().ShiftedPb;
  P::Core().ShiftedDb;
  P::Pc().PcPointer;
  P::Pc().PcBase;
  P::State().Flags;
  P::State().WaitingForInterrupt;
  P::State().NmiActive;
  P::State().IrqSources;
  byte = P::ReadByte(address);
  word = P::ReadWord(address);
  P::WriteByte(address, byte);
  P::WriteWord(address, word);
  P::Pc().PcPointer = P::SetPcBase(address);
  P::NoteOpenBus(byte);
  P::ChargeFetch(1);
  P::ChargeInternal(1);
  P::SelectOpcodeTable();
  requires std::same_as<decltype(P::PAGE_ZERO_WRAP), const bool>;
  requires std::same_as<decltype(P::BYTEWISE_WORD_WRITES), const bool>;
  P::EndIdleCandidate();
  requires std::same_as<decltype(P::SkipsBranch(condition, word, word)), bool>;
  P::AfterLoopBranch();
  P::AfterLoopJump();
  P::AfterIrqMaskMayClear();
  P::WhileWaiting();
  P::OnBrk();
};

// Addressing modes of the data instructions, in assembler notation.
enum class Mode : uint8_t
{
  IMM,   // #const
  ACC,   // A (read-modify-write instructions only)
  DP,    // d
  DPX,   // d,x
  DPY,   // d,y
  ABS,   // a
  ABX,   // a,x
  ABY,   // a,y
  LONG,  // al
  LONGX, // al,x
  IND,   // (d)
  INDX,  // (d,x)
  INDY,  // (d),y
  INDL,  // [d]
  INDLY, // [d],y
  SR,    // d,s
  SRIY,  // (d,s),y
};

// ---- Operand fetch: straight from PcPointer, at the PC block's speed.

template <class P> inline uint8_t FetchByte()
{
  P::ChargeFetch(1);
  return *P::Pc().PcPointer++;
}

template <class P> inline uint16_t FetchWord()
{
  uint16_t value;
  std::memcpy(&value, P::Pc().PcPointer, 2);
  P::Pc().PcPointer += 2;
  P::ChargeFetch(2);
  return value;
}

template <class P> inline uint32_t FetchLong()
{
  const uint8_t* p = P::Pc().PcPointer;
  uint32_t value = Load24Le(p);
  P::Pc().PcPointer += 3;
  P::ChargeFetch(3);
  return value;
}

// The 16-bit PC of the next byte to fetch.
template <class P> inline uint16_t CurrentPc()
{
  return static_cast<uint16_t>(P::Pc().PcPointer - P::Pc().PcBase);
}

template <class P> inline bool InEmulationMode()
{
  return (P::Reg().P & P_EMULATION) != 0;
}

// ---- Register halves.  An 8-bit write keeps the register's high byte (the
// hidden B of the accumulator; 0 in X and Y while the X flag is set).

template <bool WIDE> inline uint16_t Low(uint16_t value)
{
  return WIDE ? value : static_cast<uint16_t>(value & 0xFF);
}

template <bool WIDE> inline void SetRegister(uint16_t& reg, uint16_t value)
{
  reg = WIDE ? value : static_cast<uint16_t>((reg & 0xFF00) | (value & 0xFF));
}

// The sign bit of a value of the width.
template <bool WIDE> constexpr uint16_t SIGN_BIT = WIDE ? 0x8000 : 0x80;

template <bool WIDE> constexpr uint32_t WIDTH_MASK = WIDE ? 0xFFFF : 0xFF;

// ---- Split flags.  8-bit results store the result itself; 16-bit results
// store their high byte as the N source and 0/1 as the Z source.

template <class P, bool WIDE> inline void SetNZ(uint16_t value)
{
  if constexpr (WIDE)
  {
    P::Core().ZeroResult = value != 0;
    P::Core().NegativeResult = static_cast<uint8_t>(value >> 8);
  }
  else
  {
    P::Core().ZeroResult = static_cast<uint8_t>(value);
    P::Core().NegativeResult = static_cast<uint8_t>(value);
  }
}

// ---- Data accesses of the width.

template <class P, bool WIDE> inline uint16_t ReadData(uint32_t address)
{
  if constexpr (WIDE)
    return P::ReadWord(address);
  else
    return P::ReadByte(address);
}

template <class P, bool WIDE> inline void WriteData(uint32_t address, uint16_t value)
{
  if constexpr (WIDE)
    P::WriteWord(address, value);
  else
    P::WriteByte(address, static_cast<uint8_t>(value));
}

// ---- Stack: S is a full 16-bit register in bank 0 in both modes.

template <class P> inline void PushByte(uint8_t value)
{
  P::WriteByte(P::Reg().S, value);
  P::Reg().S--;
}

// The high byte at S, then the low byte at S - 1; or the whole word at S - 1.
template <class P> inline void PushWord(uint16_t value)
{
  if constexpr (P::BYTEWISE_WORD_WRITES)
  {
    PushByte<P>(static_cast<uint8_t>(value >> 8));
    PushByte<P>(static_cast<uint8_t>(value));
  }
  else
  {
    P::WriteWord(static_cast<uint16_t>(P::Reg().S - 1), value);
    P::Reg().S -= 2;
  }
}

template <class P> inline uint8_t PullByte()
{
  P::Reg().S++;
  return P::ReadByte(P::Reg().S);
}

// The word at S + 1; its high byte may come from bank 1.
template <class P> inline uint16_t PullWord()
{
  uint16_t value = P::ReadWord(static_cast<uint16_t>(P::Reg().S + 1));
  P::Reg().S += 2;
  return value;
}

template <class P, bool WIDE> inline void PushData(uint16_t value)
{
  if constexpr (WIDE)
    PushWord<P>(value);
  else
    PushByte<P>(static_cast<uint8_t>(value));
}

template <class P, bool WIDE> inline uint16_t PullData()
{
  if constexpr (WIDE)
    return PullWord<P>();
  else
    return PullByte<P>();
}

// ---- Effective addresses (24-bit).  A read leaves on the open bus the last
// address byte fetched before the data access; a store leaves it unchanged,
// except that the indirect modes leave the operand byte.

enum class Access : uint8_t
{
  READ, // loads, arithmetic, compares, BIT, read-modify-write
  STORE,
};

template <class P, Mode MODE, Access ACCESS> inline uint32_t EffectiveAddress()
{
  constexpr bool READ = ACCESS == Access::READ;
  auto& reg = P::Reg();
  if constexpr (MODE == Mode::DP || MODE == Mode::DPX || MODE == Mode::DPY || MODE == Mode::SR)
  {
    uint8_t operand = FetchByte<P>();
    if (READ)
      P::NoteOpenBus(operand);
    if constexpr (MODE == Mode::DP)
      return static_cast<uint16_t>(reg.D + operand);
    if constexpr (MODE == Mode::SR)
    {
      P::ChargeInternal(1);
      return static_cast<uint16_t>(reg.S + operand);
    }
    P::ChargeInternal(1);
    uint16_t index = MODE == Mode::DPX ? reg.X : reg.Y;
    uint32_t address = static_cast<uint32_t>(reg.D) + operand + index;
    // Emulation mode keeps the indexed direct page inside page zero.
    if constexpr (P::PAGE_ZERO_WRAP)
      return InEmulationMode<P>() ? (address & 0xFF) : (address & 0xFFFF);
    else
      return address & 0xFFFF;
  }
  else if constexpr (MODE == Mode::ABS || MODE == Mode::ABX || MODE == Mode::ABY)
  {
    uint16_t operand = FetchWord<P>();
    if (READ)
      P::NoteOpenBus(static_cast<uint8_t>(operand >> 8));
    uint32_t address = P::Core().ShiftedDb + operand;
    if constexpr (MODE == Mode::ABX)
      address += reg.X;
    if constexpr (MODE == Mode::ABY)
      address += reg.Y;
    return address & 0xFFFFFF;
  }
  else if constexpr (MODE == Mode::LONG || MODE == Mode::LONGX)
  {
    uint32_t operand = FetchLong<P>();
    if (READ)
      P::NoteOpenBus(static_cast<uint8_t>(operand >> 16));
    if constexpr (MODE == Mode::LONGX)
      return (operand + reg.X) & 0xFFFFFF;
    return operand;
  }
  else if constexpr (MODE == Mode::IND || MODE == Mode::INDX || MODE == Mode::INDY)
  {
    uint8_t operand = FetchByte<P>();
    P::NoteOpenBus(operand);
    uint32_t pointer_at = static_cast<uint32_t>(reg.D) + operand;
    if constexpr (MODE == Mode::INDX)
    {
      P::ChargeInternal(1);
      pointer_at += reg.X;
    }
    uint16_t pointer = P::ReadWord(pointer_at & 0xFFFF);
    if (READ)
      P::NoteOpenBus(static_cast<uint8_t>(pointer >> 8));
    uint32_t address = P::Core().ShiftedDb + pointer;
    if constexpr (MODE == Mode::INDY)
      address += reg.Y;
    return address & 0xFFFFFF;
  }
  else if constexpr (MODE == Mode::INDL || MODE == Mode::INDLY)
  {
    uint8_t operand = FetchByte<P>();
    P::NoteOpenBus(operand);
    uint32_t pointer_at = static_cast<uint32_t>(reg.D) + operand;
    uint16_t pointer = P::ReadWord(pointer_at & 0xFFFF);
    uint8_t bank = P::ReadByte((pointer_at + 2) & 0xFFFF);
    if (READ)
      P::NoteOpenBus(bank);
    uint32_t address = (static_cast<uint32_t>(bank) << 16) | pointer;
    if constexpr (MODE == Mode::INDLY)
      address += reg.Y;
    return address & 0xFFFFFF;
  }
  else
  {
    static_assert(MODE == Mode::SRIY, "no effective address for this mode");
    uint8_t operand = FetchByte<P>();
    P::NoteOpenBus(operand);
    P::ChargeInternal(2);
    uint16_t pointer = P::ReadWord(static_cast<uint16_t>(reg.S + operand));
    if (READ)
      P::NoteOpenBus(static_cast<uint8_t>(pointer >> 8));
    return (P::Core().ShiftedDb + pointer + reg.Y) & 0xFFFFFF;
  }
}

// The operand of a read instruction: the immediate bytes or the data.
template <class P, bool WIDE, Mode MODE> inline uint16_t ReadOperand()
{
  if constexpr (MODE == Mode::IMM)
  {
    if constexpr (WIDE)
      return FetchWord<P>();
    else
      return FetchByte<P>();
  }
  else
  {
    return ReadData<P, WIDE>(EffectiveAddress<P, MODE, Access::READ>());
  }
}

// Read-modify-write: OPERATE takes the value and sets the flags.  A 16-bit
// result goes back to memory as two byte writes, the high byte first, or as
// one word write.
template <class P, bool WIDE, Mode MODE, uint16_t (*OPERATE)(uint16_t)> inline void ModifyOperand()
{
  if constexpr (MODE == Mode::ACC)
  {
    P::ChargeInternal(1);
    SetRegister<WIDE>(P::Reg().A, OPERATE(Low<WIDE>(P::Reg().A)));
  }
  else
  {
    uint32_t address = EffectiveAddress<P, MODE, Access::READ>();
    uint16_t value = ReadData<P, WIDE>(address);
    P::ChargeInternal(1);
    uint16_t result = OPERATE(value);
    if constexpr (WIDE && P::BYTEWISE_WORD_WRITES)
    {
      P::WriteByte((address + 1) & 0xFFFFFF, static_cast<uint8_t>(result >> 8));
      P::WriteByte(address, static_cast<uint8_t>(result));
    }
    else
    {
      WriteData<P, WIDE>(address, result);
    }
  }
}

// After P changed: 8-bit index registers lose their high bytes, and the
// table follows E, M and X.
template <class P> inline void ApplyRegisterWidths()
{
  auto& reg = P::Reg();
  if (reg.P & P_INDEX8)
  {
    reg.X &= 0xFF;
    reg.Y &= 0xFF;
  }
  P::SelectOpcodeTable();
}

// ---- Control transfers.

template <class P> inline void JumpTo(uint32_t address)
{
  P::Pc().PcPointer = P::SetPcBase(address);
}

template <class P> inline void SetProgramBank(uint8_t bank)
{
  P::Reg().PB = bank;
  P::Core().ShiftedPb = static_cast<uint32_t>(bank) << 16;
}

// The frame of BRK, COP and an interrupt entry: PB (native mode only), the
// PC and the packed status byte, which stays on the open bus; then D clear,
// I set and PB 0.  Returns true in native mode.
template <class P> inline bool PushInterruptFrame()
{
  auto& reg = P::Reg();
  bool native = !InEmulationMode<P>();
  if (native)
    PushByte<P>(reg.PB);
  PushWord<P>(CurrentPc<P>());
  uint8_t status = PackStatusByte(reg.P, P::Core());
  P::NoteOpenBus(status);
  PushByte<P>(status);
  reg.P = static_cast<uint16_t>((reg.P & 0xFF00) | ((status & ~P_DECIMAL) | P_IRQ_DISABLE));
  SetProgramBank<P>(0);
  return native;
}

} // namespace CpuOps
