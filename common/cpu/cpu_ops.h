#pragma once

#include <cstdint>
#include <cstring>

#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"

// The building blocks of the 65c816 opcode handlers, shared by the handler
// files (loads and stores, arithmetic and logic, branches, stack and flags)
// and the opcode tables.
//
// Costs are in master cycles: every opcode and operand byte costs the PC
// block's MemSpeed, every data access the speed of the block it reaches
// (charged by the bus), every internal operation INTERNAL_CYCLE.  No extra
// cycle is ever charged for page or bank crossings, a non-zero low byte of D
// or a 16-bit index.
//
// A handler works on the global records directly.  The width of the register
// it works on is a template parameter (true: 16 bits), so no handler tests M
// or X at run time; the four opcode tables hold the instantiations.

namespace CpuOps
{

constexpr int32_t INTERNAL_CYCLE = 6; // master cycles of one internal operation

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

inline uint8_t FetchByte()
{
  g_Cpu.Cycles += g_Cpu.MemSpeed;
  return *g_Cpu.PcPointer++;
}

inline uint16_t FetchWord()
{
  uint16_t value;
  std::memcpy(&value, g_Cpu.PcPointer, 2);
  g_Cpu.PcPointer += 2;
  g_Cpu.Cycles += g_Cpu.MemSpeedX2;
  return value;
}

inline uint32_t FetchLong()
{
  const uint8_t* p = g_Cpu.PcPointer;
  uint32_t value = p[0] | (p[1] << 8) | (p[2] << 16);
  g_Cpu.PcPointer += 3;
  g_Cpu.Cycles += g_Cpu.MemSpeedX2 + g_Cpu.MemSpeed;
  return value;
}

// The 16-bit PC of the next byte to fetch.
inline uint16_t CurrentPc()
{
  return static_cast<uint16_t>(g_Cpu.PcPointer - g_Cpu.PcBase);
}

inline void ChargeInternal(int operations)
{
  g_Cpu.Cycles += INTERNAL_CYCLE * operations;
}

inline bool InEmulationMode()
{
  return (g_Reg.P & P_EMULATION) != 0;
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

template <bool WIDE> inline void SetNZ(uint16_t value)
{
  if constexpr (WIDE)
  {
    g_CpuInt.ZeroResult = value != 0;
    g_CpuInt.NegativeResult = static_cast<uint8_t>(value >> 8);
  }
  else
  {
    g_CpuInt.ZeroResult = static_cast<uint8_t>(value);
    g_CpuInt.NegativeResult = static_cast<uint8_t>(value);
  }
}

// ---- Data accesses of the width.

template <bool WIDE> inline uint16_t ReadData(uint32_t address)
{
  if constexpr (WIDE)
    return ReadBusWord(address);
  else
    return ReadBusByte(address);
}

template <bool WIDE> inline void WriteData(uint32_t address, uint16_t value)
{
  if constexpr (WIDE)
    WriteBusWord(address, value);
  else
    WriteBusByte(address, static_cast<uint8_t>(value));
}

// ---- Stack: S is a full 16-bit register in bank 0 in both modes.

inline void PushByte(uint8_t value)
{
  WriteBusByte(g_Reg.S, value);
  g_Reg.S--;
}

// High byte at S, then low byte at S - 1.
inline void PushWord(uint16_t value)
{
  PushByte(static_cast<uint8_t>(value >> 8));
  PushByte(static_cast<uint8_t>(value));
}

inline uint8_t PullByte()
{
  g_Reg.S++;
  return ReadBusByte(g_Reg.S);
}

// The word at S + 1; its high byte may come from bank 1.
inline uint16_t PullWord()
{
  uint16_t value = ReadBusWord(static_cast<uint16_t>(g_Reg.S + 1));
  g_Reg.S += 2;
  return value;
}

template <bool WIDE> inline void PushData(uint16_t value)
{
  if constexpr (WIDE)
    PushWord(value);
  else
    PushByte(static_cast<uint8_t>(value));
}

template <bool WIDE> inline uint16_t PullData()
{
  if constexpr (WIDE)
    return PullWord();
  else
    return PullByte();
}

// ---- Effective addresses (24-bit).  A read leaves in g_Cpu.OpenBusByte the last
// address byte fetched before the data access; a store leaves it unchanged,
// except that the indirect modes leave the operand byte.

enum class Access : uint8_t
{
  READ, // loads, arithmetic, compares, BIT, read-modify-write
  STORE,
};

template <Mode MODE, Access ACCESS> inline uint32_t EffectiveAddress()
{
  constexpr bool READ = ACCESS == Access::READ;
  if constexpr (MODE == Mode::DP || MODE == Mode::DPX || MODE == Mode::DPY || MODE == Mode::SR)
  {
    uint8_t operand = FetchByte();
    if (READ)
      g_Cpu.OpenBusByte = operand;
    if constexpr (MODE == Mode::DP)
      return static_cast<uint16_t>(g_Reg.D + operand);
    if constexpr (MODE == Mode::SR)
    {
      ChargeInternal(1);
      return static_cast<uint16_t>(g_Reg.S + operand);
    }
    ChargeInternal(1);
    uint16_t index = MODE == Mode::DPX ? g_Reg.X : g_Reg.Y;
    uint32_t address = static_cast<uint32_t>(g_Reg.D) + operand + index;
    // Emulation mode keeps the indexed direct page inside page zero.
    return InEmulationMode() ? (address & 0xFF) : (address & 0xFFFF);
  }
  else if constexpr (MODE == Mode::ABS || MODE == Mode::ABX || MODE == Mode::ABY)
  {
    uint16_t operand = FetchWord();
    if (READ)
      g_Cpu.OpenBusByte = static_cast<uint8_t>(operand >> 8);
    uint32_t address = g_CpuInt.ShiftedDb + operand;
    if constexpr (MODE == Mode::ABX)
      address += g_Reg.X;
    if constexpr (MODE == Mode::ABY)
      address += g_Reg.Y;
    return address & 0xFFFFFF;
  }
  else if constexpr (MODE == Mode::LONG || MODE == Mode::LONGX)
  {
    uint32_t operand = FetchLong();
    if (READ)
      g_Cpu.OpenBusByte = static_cast<uint8_t>(operand >> 16);
    if constexpr (MODE == Mode::LONGX)
      return (operand + g_Reg.X) & 0xFFFFFF;
    return operand;
  }
  else if constexpr (MODE == Mode::IND || MODE == Mode::INDX || MODE == Mode::INDY)
  {
    uint8_t operand = FetchByte();
    g_Cpu.OpenBusByte = operand;
    uint32_t pointer_at = static_cast<uint32_t>(g_Reg.D) + operand;
    if constexpr (MODE == Mode::INDX)
    {
      ChargeInternal(1);
      pointer_at += g_Reg.X;
    }
    uint16_t pointer = ReadBusWord(pointer_at & 0xFFFF);
    if (READ)
      g_Cpu.OpenBusByte = static_cast<uint8_t>(pointer >> 8);
    uint32_t address = g_CpuInt.ShiftedDb + pointer;
    if constexpr (MODE == Mode::INDY)
      address += g_Reg.Y;
    return address & 0xFFFFFF;
  }
  else if constexpr (MODE == Mode::INDL || MODE == Mode::INDLY)
  {
    uint8_t operand = FetchByte();
    g_Cpu.OpenBusByte = operand;
    uint32_t pointer_at = static_cast<uint32_t>(g_Reg.D) + operand;
    uint16_t pointer = ReadBusWord(pointer_at & 0xFFFF);
    uint8_t bank = ReadBusByte((pointer_at + 2) & 0xFFFF);
    if (READ)
      g_Cpu.OpenBusByte = bank;
    uint32_t address = (static_cast<uint32_t>(bank) << 16) | pointer;
    if constexpr (MODE == Mode::INDLY)
      address += g_Reg.Y;
    return address & 0xFFFFFF;
  }
  else
  {
    static_assert(MODE == Mode::SRIY, "no effective address for this mode");
    uint8_t operand = FetchByte();
    g_Cpu.OpenBusByte = operand;
    ChargeInternal(2);
    uint16_t pointer = ReadBusWord(static_cast<uint16_t>(g_Reg.S + operand));
    if (READ)
      g_Cpu.OpenBusByte = static_cast<uint8_t>(pointer >> 8);
    return (g_CpuInt.ShiftedDb + pointer + g_Reg.Y) & 0xFFFFFF;
  }
}

// The operand of a read instruction: the immediate bytes or the data.
template <bool WIDE, Mode MODE> inline uint16_t ReadOperand()
{
  if constexpr (MODE == Mode::IMM)
  {
    if constexpr (WIDE)
      return FetchWord();
    else
      return FetchByte();
  }
  else
  {
    return ReadData<WIDE>(EffectiveAddress<MODE, Access::READ>());
  }
}

// Read-modify-write: OPERATE takes the value and sets the flags.  On memory
// a 16-bit result is written as two byte writes, the high byte first.
template <bool WIDE, Mode MODE, uint16_t (*OPERATE)(uint16_t)> inline void ModifyOperand()
{
  if constexpr (MODE == Mode::ACC)
  {
    ChargeInternal(1);
    SetRegister<WIDE>(g_Reg.A, OPERATE(Low<WIDE>(g_Reg.A)));
  }
  else
  {
    uint32_t address = EffectiveAddress<MODE, Access::READ>();
    uint16_t value = ReadData<WIDE>(address);
    ChargeInternal(1);
    uint16_t result = OPERATE(value);
    if constexpr (WIDE)
    {
      WriteBusByte((address + 1) & 0xFFFFFF, static_cast<uint8_t>(result >> 8));
      WriteBusByte(address, static_cast<uint8_t>(result));
    }
    else
    {
      WriteBusByte(address, static_cast<uint8_t>(result));
    }
  }
}

// After P changed: 8-bit index registers lose their high bytes, and the
// table follows E, M and X.
inline void ApplyRegisterWidths()
{
  if (g_Reg.P & P_INDEX8)
  {
    g_Reg.X &= 0xFF;
    g_Reg.Y &= 0xFF;
  }
  SelectOpcodeTable();
}

// ---- Handlers.  Each family file defines its own; the tables name them.

// Loads, stores and transfers (cpu_ops_load.cpp).
template <bool WIDE, Mode MODE> void LDA();
template <bool WIDE, Mode MODE> void LDX();
template <bool WIDE, Mode MODE> void LDY();
template <bool WIDE, Mode MODE> void STA();
template <bool WIDE, Mode MODE> void STX();
template <bool WIDE, Mode MODE> void STY();
template <bool WIDE, Mode MODE> void STZ();
template <bool WIDE> void TAX();
template <bool WIDE> void TAY();
template <bool WIDE> void TXA();
template <bool WIDE> void TYA();
template <bool WIDE> void TSX();
template <bool WIDE> void TXY();
template <bool WIDE> void TYX();
void TXS();
void TCS();
void TSC();
void TCD();
void TDC();
void XBA();

// Arithmetic, logic, shifts, increments, compares and bit tests (cpu_ops_alu.cpp).
template <bool WIDE, Mode MODE> void ORA();
template <bool WIDE, Mode MODE> void AND();
template <bool WIDE, Mode MODE> void EOR();
template <bool WIDE, Mode MODE> void ADC();
template <bool WIDE, Mode MODE> void SBC();
template <bool WIDE, Mode MODE> void CMP();
template <bool WIDE, Mode MODE> void CPX();
template <bool WIDE, Mode MODE> void CPY();
template <bool WIDE, Mode MODE> void BIT();
template <bool WIDE, Mode MODE> void ASL();
template <bool WIDE, Mode MODE> void LSR();
template <bool WIDE, Mode MODE> void ROL();
template <bool WIDE, Mode MODE> void ROR();
template <bool WIDE, Mode MODE> void INC();
template <bool WIDE, Mode MODE> void DEC();
template <bool WIDE, Mode MODE> void TSB();
template <bool WIDE, Mode MODE> void TRB();
template <bool WIDE> void INX();
template <bool WIDE> void INY();
template <bool WIDE> void DEX();
template <bool WIDE> void DEY();

// Branches, jumps, calls, returns and the special instructions (cpu_ops_branch.cpp).
void BPL();
void BMI();
void BVC();
void BVS();
void BCC();
void BCS();
void BNE();
void BEQ();
void BRA();
void BRL();
void JMP_Abs();     // JMP a
void JMP_Ind();     // JMP (a)
void JMP_IndX();    // JMP (a,x)
void JML_Long();    // JML al
void JML_IndLong(); // JML [a]
void JSR_Abs();     // JSR a
void JSR_IndX();    // JSR (a,x)
void JSL_Long();    // JSL al
void RTS();
void RTL();
void RTI();
void BRK();
void COP();
void WAI();
void STP();
void WDM();

// Stack, flags, mode switches and block moves (cpu_ops_stack.cpp).
template <bool WIDE> void PHA();
template <bool WIDE> void PHX();
template <bool WIDE> void PHY();
template <bool WIDE> void PLA();
template <bool WIDE> void PLX();
template <bool WIDE> void PLY();
void PHB();
void PHD();
void PHK();
void PHP();
void PLB();
void PLD();
void PLP();
void PEA();
void PEI();
void PER();
void CLC();
void SEC();
void CLI();
void SEI();
void CLD();
void SED();
void CLV();
void REP();
void SEP();
void XCE();
void NOP();
template <bool WIDE> void MVN();
template <bool WIDE> void MVP();

} // namespace CpuOps

// Explicit instantiations of a width-templated handler.  The family files use
// them below their definitions; the opcode tables refer to exactly these.
#define CPU_OPS_INSTANTIATE_WIDTHS(NAME)                                                                     \
  template void CpuOps::NAME<false>();                                                                       \
  template void CpuOps::NAME<true>();
#define CPU_OPS_INSTANTIATE_MODE(NAME, MODE)                                                                 \
  template void CpuOps::NAME<false, CpuOps::Mode::MODE>();                                                   \
  template void CpuOps::NAME<true, CpuOps::Mode::MODE>();
