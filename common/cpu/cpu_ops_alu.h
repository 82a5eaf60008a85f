#pragma once

// 65c816 arithmetic and logic: ADC/SBC (binary and decimal), ORA/AND/EOR,
// compares, BIT, shifts and rotates, increments and decrements, TSB/TRB, over
// the processor P (common/cpu/cpu_ops.h).
#include "common/cpu/cpu_ops.h"

namespace CpuOps
{

// Decimal addition digit by digit from the lowest: a digit sum above 9 gives
// (sum + 6) & 0xF and a carry into the next digit.  Digits A-F follow the
// same rule, as they do on the chip.
template <bool WIDE> inline uint16_t AddDecimal(uint16_t a, uint16_t m, unsigned& carry)
{
  unsigned result = 0;
  for (int shift = 0; shift < (WIDE ? 16 : 8); shift += 4)
  {
    unsigned sum = ((a >> shift) & 0xF) + ((m >> shift) & 0xF) + carry;
    if (sum > 9)
    {
      sum = (sum + 6) & 0xF;
      carry = 1;
    }
    else
    {
      carry = 0;
    }
    result |= sum << shift;
  }
  return static_cast<uint16_t>(result);
}

// One byte of a decimal subtraction; `borrow` goes in and comes out.
inline uint8_t SubtractDecimalByte(uint8_t a, uint8_t m, unsigned& borrow)
{
  unsigned borrow_in = borrow;
  unsigned first = (a - m - borrow_in) & 0xFF;
  bool byte_borrow = a < m + borrow_in;
  bool half_borrow = (a & 0xF) < (m & 0xF) + borrow_in;
  unsigned result = first;
  if ((first & 0xF) > 9 || half_borrow)
    result = (result - 6) & 0xFF;
  if (first > 0x99 || byte_borrow)
  {
    result = (result - 0x60) & 0xFF;
    borrow = 1;
  }
  else
  {
    borrow = 0;
  }
  return static_cast<uint8_t>(result);
}

template <class P, bool WIDE> inline void AddToAccumulator(uint16_t m)
{
  auto& core = P::Core();
  uint16_t a = Low<WIDE>(P::Reg().A);
  uint16_t result;
  if (P::Reg().P & P_DECIMAL) [[unlikely]]
  {
    unsigned carry = core.CarryFlag;
    result = AddDecimal<WIDE>(a, m, carry);
    core.CarryFlag = static_cast<uint8_t>(carry);
  }
  else
  {
    uint32_t sum = uint32_t{a} + m + core.CarryFlag;
    core.CarryFlag = sum > WIDTH_MASK<WIDE>;
    result = static_cast<uint16_t>(sum & WIDTH_MASK<WIDE>);
  }
  core.OverflowFlag = (~(a ^ m) & (a ^ result) & SIGN_BIT<WIDE>) != 0;
  SetRegister<WIDE>(P::Reg().A, result);
  SetNZ<P, WIDE>(result);
}

template <class P, bool WIDE> inline void SubtractFromAccumulator(uint16_t m)
{
  auto& core = P::Core();
  uint16_t a = Low<WIDE>(P::Reg().A);
  uint32_t sum = uint32_t{a} + (~m & WIDTH_MASK<WIDE>)+core.CarryFlag;
  uint16_t binary = static_cast<uint16_t>(sum & WIDTH_MASK<WIDE>);
  // V as the chip sets it, in decimal mode too: the signed overflow of the
  // binary subtraction of the operands, not of the decimal result.
  core.OverflowFlag = ((a ^ m) & (a ^ binary) & SIGN_BIT<WIDE>) != 0;
  uint16_t result;
  if (P::Reg().P & P_DECIMAL) [[unlikely]]
  {
    unsigned borrow = 1 - core.CarryFlag;
    result = SubtractDecimalByte(static_cast<uint8_t>(a), static_cast<uint8_t>(m), borrow);
    if constexpr (WIDE)
      result |= SubtractDecimalByte(static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(m >> 8), borrow) << 8;
    core.CarryFlag = static_cast<uint8_t>(1 - borrow);
  }
  else
  {
    core.CarryFlag = sum > WIDTH_MASK<WIDE>;
    result = binary;
  }
  SetRegister<WIDE>(P::Reg().A, result);
  SetNZ<P, WIDE>(result);
}

template <class P, bool WIDE> inline void Compare(uint16_t reg, uint16_t m)
{
  uint16_t value = Low<WIDE>(reg);
  P::Core().CarryFlag = value >= m;
  SetNZ<P, WIDE>(static_cast<uint16_t>(value - m));
}

// Read-modify-write operations: value in, result out, flags set.
template <class P, bool WIDE> uint16_t ShiftLeft(uint16_t value)
{
  P::Core().CarryFlag = (value & SIGN_BIT<WIDE>) != 0;
  uint16_t result = static_cast<uint16_t>((value << 1) & WIDTH_MASK<WIDE>);
  SetNZ<P, WIDE>(result);
  return result;
}

template <class P, bool WIDE> uint16_t ShiftRight(uint16_t value)
{
  P::Core().CarryFlag = value & 1;
  uint16_t result = static_cast<uint16_t>(value >> 1);
  SetNZ<P, WIDE>(result);
  return result;
}

template <class P, bool WIDE> uint16_t RotateLeft(uint16_t value)
{
  auto& core = P::Core();
  uint16_t result = static_cast<uint16_t>(((value << 1) | core.CarryFlag) & WIDTH_MASK<WIDE>);
  core.CarryFlag = (value & SIGN_BIT<WIDE>) != 0;
  SetNZ<P, WIDE>(result);
  return result;
}

template <class P, bool WIDE> uint16_t RotateRight(uint16_t value)
{
  auto& core = P::Core();
  uint16_t result = static_cast<uint16_t>((value >> 1) | (core.CarryFlag ? SIGN_BIT<WIDE> : 0));
  core.CarryFlag = value & 1;
  SetNZ<P, WIDE>(result);
  return result;
}

// Increments and decrements end an idle-loop candidate: a loop that counts
// is doing work.
template <class P, bool WIDE> uint16_t Increment(uint16_t value)
{
  P::EndIdleCandidate();
  uint16_t result = static_cast<uint16_t>((value + 1) & WIDTH_MASK<WIDE>);
  SetNZ<P, WIDE>(result);
  return result;
}

template <class P, bool WIDE> uint16_t Decrement(uint16_t value)
{
  P::EndIdleCandidate();
  uint16_t result = static_cast<uint16_t>((value - 1) & WIDTH_MASK<WIDE>);
  SetNZ<P, WIDE>(result);
  return result;
}

// TSB and TRB: Z from A AND memory, before the bits are set or cleared.
template <class P, bool WIDE> inline void TestBits(uint16_t value)
{
  uint16_t a = P::Reg().A;
  P::Core().ZeroResult = WIDE ? (Low<WIDE>(a) & value) != 0 : static_cast<uint8_t>(a & value);
}

template <class P, bool WIDE> uint16_t SetBits(uint16_t value)
{
  TestBits<P, WIDE>(value);
  return static_cast<uint16_t>(value | Low<WIDE>(P::Reg().A));
}

template <class P, bool WIDE> uint16_t ResetBits(uint16_t value)
{
  TestBits<P, WIDE>(value);
  return static_cast<uint16_t>(value & ~P::Reg().A & WIDTH_MASK<WIDE>);
}

template <class P, bool WIDE> inline void StepIndex(uint16_t& reg, int step)
{
  P::ChargeInternal(1);
  P::EndIdleCandidate();
  SetRegister<WIDE>(reg, static_cast<uint16_t>(reg + step));
  SetNZ<P, WIDE>(Low<WIDE>(reg));
}

template <class P, bool WIDE, Mode MODE> void ORA()
{
  uint16_t result = Low<WIDE>(P::Reg().A | ReadOperand<P, WIDE, MODE>());
  SetRegister<WIDE>(P::Reg().A, result);
  SetNZ<P, WIDE>(result);
}

template <class P, bool WIDE, Mode MODE> void AND()
{
  uint16_t result = Low<WIDE>(P::Reg().A & ReadOperand<P, WIDE, MODE>());
  SetRegister<WIDE>(P::Reg().A, result);
  SetNZ<P, WIDE>(result);
}

template <class P, bool WIDE, Mode MODE> void EOR()
{
  uint16_t result = Low<WIDE>(P::Reg().A ^ ReadOperand<P, WIDE, MODE>());
  SetRegister<WIDE>(P::Reg().A, result);
  SetNZ<P, WIDE>(result);
}

template <class P, bool WIDE, Mode MODE> void ADC()
{
  AddToAccumulator<P, WIDE>(ReadOperand<P, WIDE, MODE>());
}
template <class P, bool WIDE, Mode MODE> void SBC()
{
  SubtractFromAccumulator<P, WIDE>(ReadOperand<P, WIDE, MODE>());
}
template <class P, bool WIDE, Mode MODE> void CMP()
{
  Compare<P, WIDE>(P::Reg().A, ReadOperand<P, WIDE, MODE>());
}
template <class P, bool WIDE, Mode MODE> void CPX()
{
  Compare<P, WIDE>(P::Reg().X, ReadOperand<P, WIDE, MODE>());
}
template <class P, bool WIDE, Mode MODE> void CPY()
{
  Compare<P, WIDE>(P::Reg().Y, ReadOperand<P, WIDE, MODE>());
}

// BIT: Z from A AND the operand; N and V are the operand's top two bits,
// except for BIT #const, which sets Z only.
template <class P, bool WIDE, Mode MODE> void BIT()
{
  uint16_t value = ReadOperand<P, WIDE, MODE>();
  if constexpr (MODE != Mode::IMM)
  {
    P::Core().NegativeResult = static_cast<uint8_t>(WIDE ? value >> 8 : value);
    P::Core().OverflowFlag = ((value & (SIGN_BIT<WIDE> >> 1)) != 0);
  }
  TestBits<P, WIDE>(value);
}

template <class P, bool WIDE, Mode MODE> void ASL()
{
  ModifyOperand<P, WIDE, MODE, ShiftLeft<P, WIDE>>();
}
template <class P, bool WIDE, Mode MODE> void LSR()
{
  ModifyOperand<P, WIDE, MODE, ShiftRight<P, WIDE>>();
}
template <class P, bool WIDE, Mode MODE> void ROL()
{
  ModifyOperand<P, WIDE, MODE, RotateLeft<P, WIDE>>();
}
template <class P, bool WIDE, Mode MODE> void ROR()
{
  ModifyOperand<P, WIDE, MODE, RotateRight<P, WIDE>>();
}
template <class P, bool WIDE, Mode MODE> void INC()
{
  ModifyOperand<P, WIDE, MODE, Increment<P, WIDE>>();
}
template <class P, bool WIDE, Mode MODE> void DEC()
{
  ModifyOperand<P, WIDE, MODE, Decrement<P, WIDE>>();
}
template <class P, bool WIDE, Mode MODE> void TSB()
{
  ModifyOperand<P, WIDE, MODE, SetBits<P, WIDE>>();
}
template <class P, bool WIDE, Mode MODE> void TRB()
{
  ModifyOperand<P, WIDE, MODE, ResetBits<P, WIDE>>();
}

template <class P, bool WIDE> void INX()
{
  StepIndex<P, WIDE>(P::Reg().X, 1);
}
template <class P, bool WIDE> void INY()
{
  StepIndex<P, WIDE>(P::Reg().Y, 1);
}
template <class P, bool WIDE> void DEX()
{
  StepIndex<P, WIDE>(P::Reg().X, -1);
}
template <class P, bool WIDE> void DEY()
{
  StepIndex<P, WIDE>(P::Reg().Y, -1);
}

} // namespace CpuOps
