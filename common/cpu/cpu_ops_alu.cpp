// 65c816 arithmetic and logic: ADC/SBC (binary and decimal), ORA/AND/EOR,
// compares, BIT, shifts and rotates, increments and decrements, TSB/TRB.
#include "common/cpu/cpu_ops.h"

namespace CpuOps
{

namespace
{

// Decimal addition digit by digit from the lowest: a digit sum above 9 gives
// (sum + 6) & 0xF and a carry into the next digit.  Digits A-F follow the
// same rule, as they do on the chip.
template <bool WIDE> inline uint16_t AddDecimal(uint16_t a, uint16_t m, unsigned& carry)
{
  // The result is gathered one digit at a time. For 0x58 + 0x67 with carry 0, the low digits make
  // 15, which leaves 5 and a carry. The next digits make 12, which leaves 2 and a carry, so the
  // result is 0x25 with carry 1.
  unsigned result = 0;
  for (int shift = 0; shift < (WIDE ? 16 : 8); shift += 4)
  {
    // The carry must be 0 or 1 on entry because it is added as a number. After the last digit it
    // is the carry out of the whole 8-bit or 16-bit sum.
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
  // The plain binary difference comes first, and both digit corrections are decided from it and
  // the operands. For 0x42 - 0x15 it is 0x2D; the low digit borrowed, so 6 comes off and leaves
  // 0x27.
  unsigned first = (a - m - borrow_in) & 0xFF;
  // The right side is computed as unsigned and not cut to a byte, so m = 0xFF with a borrow
  // compares against 0x100 and still reports a borrow.
  bool byte_borrow = a < m + borrow_in;
  bool half_borrow = (a & 0xF) < (m & 0xF) + borrow_in;
  unsigned result = first;
  // With digits 0-9 the half borrow decides this alone. The test above 9 matters only when a low
  // digit of A-F came in.
  if ((first & 0xF) > 9 || half_borrow)
    result = (result - 6) & 0xFF;
  // This tests the uncorrected difference, since the subtraction of 6 may already have brought the
  // value below the limit: 0x9C becomes 0x96 but still needs the high correction. For 0x10 - 0x20
  // the difference 0xF0 becomes 0x90 with a borrow.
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

// The operand must already be cut to the operation width. WIDE is fixed at compile time, while
// decimal mode is looked up in P on each call.
template <bool WIDE> inline void AddToAccumulator(uint16_t m)
{
  uint16_t a = Low<WIDE>(g_Reg.A);
  uint16_t result;
  if (g_Reg.P & P_DECIMAL) [[unlikely]]
  {
    unsigned carry = g_CpuInt.CarryFlag;
    result = AddDecimal<WIDE>(a, m, carry);
    g_CpuInt.CarryFlag = static_cast<uint8_t>(carry);
  }
  else
  {
    // The sum is kept in 32 bits so that the carry out of bit 15 survives for the comparison with
    // the mask.
    uint32_t sum = uint32_t{a} + m + g_CpuInt.CarryFlag;
    g_CpuInt.CarryFlag = sum > WIDTH_MASK<WIDE>;
    result = static_cast<uint16_t>(sum & WIDTH_MASK<WIDE>);
  }
  // Overflow means that both operands had the same sign and the result has the other. In 8 bits,
  // 0x50 + 0x50 = 0xA0 sets V and leaves carry clear.
  g_CpuInt.OverflowFlag = (~(a ^ m) & (a ^ result) & SIGN_BIT<WIDE>) != 0;
  SetRegister<WIDE>(g_Reg.A, result);
  SetNZ<WIDE>(result);
}

template <bool WIDE> inline void SubtractFromAccumulator(uint16_t m)
{
  uint16_t a = Low<WIDE>(g_Reg.A);
  uint16_t result;
  if (g_Reg.P & P_DECIMAL) [[unlikely]]
  {
    // Carry is an inverted borrow: carry 1 means nothing more is taken off. It is turned round
    // here and turned back after the last byte.
    unsigned borrow = 1 - g_CpuInt.CarryFlag;
    // The low byte must go first because its borrow feeds the high byte. For 0x1000 - 0x0001 the
    // low byte gives 0x99 and a borrow, and the high byte then gives 0x09, so the result is
    // 0x0999.
    result = SubtractDecimalByte(static_cast<uint8_t>(a), static_cast<uint8_t>(m), borrow);
    if constexpr (WIDE)
      result |= SubtractDecimalByte(static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(m >> 8), borrow) << 8;
    g_CpuInt.CarryFlag = static_cast<uint8_t>(1 - borrow);
  }
  else
  {
    // Subtraction is done as a + ~m + carry. The inverted operand has to be masked, or its upper
    // one bits would spoil the carry test. In 8 bits with carry 1, 5 - 3 gives 0x102, so the
    // result is 2 with carry set, and 3 - 5 gives 0xFE with carry clear.
    uint32_t sum = uint32_t{a} + (~m & WIDTH_MASK<WIDE>)+g_CpuInt.CarryFlag;
    g_CpuInt.CarryFlag = sum > WIDTH_MASK<WIDE>;
    result = static_cast<uint16_t>(sum & WIDTH_MASK<WIDE>);
  }
  // In decimal mode too: the two's-complement overflow of the result.
  g_CpuInt.OverflowFlag = ((a ^ m) & (a ^ result) & SIGN_BIT<WIDE>) != 0;
  SetRegister<WIDE>(g_Reg.A, result);
  SetNZ<WIDE>(result);
}

// Only flags change here; the register is passed by value. Unlike SBC, the comparison ignores the
// incoming carry and decimal mode, and it leaves V alone.
template <bool WIDE> inline void Compare(uint16_t reg, uint16_t m)
{
  uint16_t value = Low<WIDE>(reg);
  g_CpuInt.CarryFlag = value >= m;
  // The difference is not cut to 8 bits in the narrow case: 0x10 - 0x20 arrives as 0xFFF0, so
  // SetNZ must go by the low byte there.
  SetNZ<WIDE>(static_cast<uint16_t>(value - m));
}

// Read-modify-write operations: value in, result out, flags set.
template <bool WIDE> uint16_t ShiftLeft(uint16_t value)
{
  g_CpuInt.CarryFlag = (value & SIGN_BIT<WIDE>) != 0;
  uint16_t result = static_cast<uint16_t>((value << 1) & WIDTH_MASK<WIDE>);
  SetNZ<WIDE>(result);
  return result;
}

// No mask is applied, so a narrow value must arrive with its upper byte clear, or bit 8 would
// slide into bit 7. The result's sign bit is clear for such input.
template <bool WIDE> uint16_t ShiftRight(uint16_t value)
{
  g_CpuInt.CarryFlag = value & 1;
  uint16_t result = static_cast<uint16_t>(value >> 1);
  SetNZ<WIDE>(result);
  return result;
}

template <bool WIDE> uint16_t RotateLeft(uint16_t value)
{
  // The old carry enters at bit 0, so the result must be formed before the carry is overwritten.
  // In 8 bits, 0x80 with carry 1 becomes 0x01 with carry 1.
  uint16_t result = static_cast<uint16_t>(((value << 1) | g_CpuInt.CarryFlag) & WIDTH_MASK<WIDE>);
  g_CpuInt.CarryFlag = (value & SIGN_BIT<WIDE>) != 0;
  SetNZ<WIDE>(result);
  return result;
}

template <bool WIDE> uint16_t RotateRight(uint16_t value)
{
  // Mirror of RotateLeft: the old carry enters at the sign bit and must be used before bit 0
  // replaces it. In 8 bits, 0x01 with carry 1 becomes 0x80.
  uint16_t result = static_cast<uint16_t>((value >> 1) | (g_CpuInt.CarryFlag ? SIGN_BIT<WIDE> : 0));
  g_CpuInt.CarryFlag = value & 1;
  SetNZ<WIDE>(result);
  return result;
}

// Increments and decrements end an idle-loop candidate: a loop that counts
// is doing work.
template <bool WIDE> uint16_t Increment(uint16_t value)
{
  // TestIdleLoop in the branch code goes on only when IdleAddress equals the branch target, so
  // clearing it keeps a counting loop from being skipped.
  g_Cpu.IdleAddress = nullptr;
  // The value wraps within its width, 0xFF to 0x00 in 8 bits, and carry and overflow keep their
  // values.
  uint16_t result = static_cast<uint16_t>((value + 1) & WIDTH_MASK<WIDE>);
  SetNZ<WIDE>(result);
  return result;
}

template <bool WIDE> uint16_t Decrement(uint16_t value)
{
  g_Cpu.IdleAddress = nullptr;
  uint16_t result = static_cast<uint16_t>((value - 1) & WIDTH_MASK<WIDE>);
  SetNZ<WIDE>(result);
  return result;
}

// TSB and TRB: Z from A AND memory, before the bits are set or cleared.
template <bool WIDE> inline void TestBits(uint16_t value)
{
  // ZeroResult is 0 when Z is set. The wide case is reduced to 0 or 1 because the only common bits
  // may be in the high byte: 0x0100 cut to a byte would look like zero.
  g_CpuInt.ZeroResult = WIDE ? (Low<WIDE>(g_Reg.A) & value) != 0 : static_cast<uint8_t>(g_Reg.A & value);
}

template <bool WIDE> uint16_t SetBits(uint16_t value)
{
  TestBits<WIDE>(value);
  return static_cast<uint16_t>(value | Low<WIDE>(g_Reg.A));
}

template <bool WIDE> uint16_t ResetBits(uint16_t value)
{
  TestBits<WIDE>(value);
  // The mask removes the ones that the inversion puts above the operation width. In 8 bits, memory
  // 0xFF with A = 0x0F gives 0xF0.
  return static_cast<uint16_t>(value & ~g_Reg.A & WIDTH_MASK<WIDE>);
}

template <bool WIDE> inline void StepIndex(uint16_t& reg, int step)
{
  ChargeInternal(1);
  g_Cpu.IdleAddress = nullptr;
  // The sum goes in uncut, so SetRegister has to apply the width. The flags are then taken from
  // the stored register: a narrow 0xFF stepped up gives zero and sets Z.
  SetRegister<WIDE>(reg, static_cast<uint16_t>(reg + step));
  SetNZ<WIDE>(Low<WIDE>(reg));
}

} // namespace

template <bool WIDE, Mode MODE> void ORA()
{
  // The full 16-bit accumulator takes part, so the result is cut to the width before it reaches
  // the register and the flags. Carry and overflow are untouched.
  uint16_t result = Low<WIDE>(g_Reg.A | ReadOperand<WIDE, MODE>());
  SetRegister<WIDE>(g_Reg.A, result);
  SetNZ<WIDE>(result);
}

template <bool WIDE, Mode MODE> void AND()
{
  uint16_t result = Low<WIDE>(g_Reg.A & ReadOperand<WIDE, MODE>());
  SetRegister<WIDE>(g_Reg.A, result);
  SetNZ<WIDE>(result);
}

template <bool WIDE, Mode MODE> void EOR()
{
  uint16_t result = Low<WIDE>(g_Reg.A ^ ReadOperand<WIDE, MODE>());
  SetRegister<WIDE>(g_Reg.A, result);
  SetNZ<WIDE>(result);
}

template <bool WIDE, Mode MODE> void ADC()
{
  AddToAccumulator<WIDE>(ReadOperand<WIDE, MODE>());
}
template <bool WIDE, Mode MODE> void SBC()
{
  SubtractFromAccumulator<WIDE>(ReadOperand<WIDE, MODE>());
}
template <bool WIDE, Mode MODE> void CMP()
{
  Compare<WIDE>(g_Reg.A, ReadOperand<WIDE, MODE>());
}
// WIDE is the index width here, set by the X flag on the 65c816, and not the accumulator width
// that CMP uses.
template <bool WIDE, Mode MODE> void CPX()
{
  Compare<WIDE>(g_Reg.X, ReadOperand<WIDE, MODE>());
}
template <bool WIDE, Mode MODE> void CPY()
{
  Compare<WIDE>(g_Reg.Y, ReadOperand<WIDE, MODE>());
}

// BIT: Z from A AND the operand; N and V are the operand's top two bits,
// except for BIT #const, which sets Z only.
template <bool WIDE, Mode MODE> void BIT()
{
  // The operand is read once and kept, since up to three flags come from it and a second bus read
  // could have effects of its own.
  uint16_t value = ReadOperand<WIDE, MODE>();
  if constexpr (MODE != Mode::IMM)
  {
    // N is bit 7 of NegativeResult, so a wide operand's high byte is moved down.
    g_CpuInt.NegativeResult = static_cast<uint8_t>(WIDE ? value >> 8 : value);
    // This is bit 14 when wide and bit 6 when narrow: an 8-bit operand of 0x40 sets V and leaves N
    // clear.
    g_CpuInt.OverflowFlag = ((value & (SIGN_BIT<WIDE> >> 1)) != 0);
  }
  TestBits<WIDE>(value);
}

// From here to TRB, ModifyOperand takes the operation as a template argument and handles the
// operand for the mode; the flags are set inside the operation.
template <bool WIDE, Mode MODE> void ASL()
{
  ModifyOperand<WIDE, MODE, ShiftLeft<WIDE>>();
}
template <bool WIDE, Mode MODE> void LSR()
{
  ModifyOperand<WIDE, MODE, ShiftRight<WIDE>>();
}
template <bool WIDE, Mode MODE> void ROL()
{
  ModifyOperand<WIDE, MODE, RotateLeft<WIDE>>();
}
template <bool WIDE, Mode MODE> void ROR()
{
  ModifyOperand<WIDE, MODE, RotateRight<WIDE>>();
}
template <bool WIDE, Mode MODE> void INC()
{
  ModifyOperand<WIDE, MODE, Increment<WIDE>>();
}
template <bool WIDE, Mode MODE> void DEC()
{
  ModifyOperand<WIDE, MODE, Decrement<WIDE>>();
}
template <bool WIDE, Mode MODE> void TSB()
{
  ModifyOperand<WIDE, MODE, SetBits<WIDE>>();
}
template <bool WIDE, Mode MODE> void TRB()
{
  ModifyOperand<WIDE, MODE, ResetBits<WIDE>>();
}

template <bool WIDE> void INX()
{
  StepIndex<WIDE>(g_Reg.X, 1);
}
template <bool WIDE> void INY()
{
  StepIndex<WIDE>(g_Reg.Y, 1);
}
template <bool WIDE> void DEX()
{
  StepIndex<WIDE>(g_Reg.X, -1);
}
template <bool WIDE> void DEY()
{
  StepIndex<WIDE>(g_Reg.Y, -1);
}

} // namespace CpuOps

// The accumulator group: ORA, AND, EOR, ADC, LDA, CMP and SBC share fifteen modes.
#define CPU_OPS_INSTANTIATE_GROUP(NAME)                                                                      \
  CPU_OPS_INSTANTIATE_MODE(NAME, IMM)                                                                        \
  CPU_OPS_INSTANTIATE_MODE(NAME, DP)                                                                         \
  CPU_OPS_INSTANTIATE_MODE(NAME, DPX)                                                                        \
  CPU_OPS_INSTANTIATE_MODE(NAME, ABS)                                                                        \
  CPU_OPS_INSTANTIATE_MODE(NAME, ABX)                                                                        \
  CPU_OPS_INSTANTIATE_MODE(NAME, ABY)                                                                        \
  CPU_OPS_INSTANTIATE_MODE(NAME, LONG)                                                                       \
  CPU_OPS_INSTANTIATE_MODE(NAME, LONGX)                                                                      \
  CPU_OPS_INSTANTIATE_MODE(NAME, IND)                                                                        \
  CPU_OPS_INSTANTIATE_MODE(NAME, INDX)                                                                       \
  CPU_OPS_INSTANTIATE_MODE(NAME, INDY)                                                                       \
  CPU_OPS_INSTANTIATE_MODE(NAME, INDL)                                                                       \
  CPU_OPS_INSTANTIATE_MODE(NAME, INDLY)                                                                      \
  CPU_OPS_INSTANTIATE_MODE(NAME, SR)                                                                         \
  CPU_OPS_INSTANTIATE_MODE(NAME, SRIY)
// The shifts, rotates, INC and DEC: the accumulator and four memory modes.
#define CPU_OPS_INSTANTIATE_MODIFY(NAME)                                                                     \
  CPU_OPS_INSTANTIATE_MODE(NAME, ACC)                                                                        \
  CPU_OPS_INSTANTIATE_MODE(NAME, DP)                                                                         \
  CPU_OPS_INSTANTIATE_MODE(NAME, DPX)                                                                        \
  CPU_OPS_INSTANTIATE_MODE(NAME, ABS)                                                                        \
  CPU_OPS_INSTANTIATE_MODE(NAME, ABX)

// The template bodies are in this source file, so other source files can link only to the
// combinations instantiated here. A new addressing mode for an instruction needs its own entry.
CPU_OPS_INSTANTIATE_GROUP(ORA)
CPU_OPS_INSTANTIATE_GROUP(AND)
CPU_OPS_INSTANTIATE_GROUP(EOR)
CPU_OPS_INSTANTIATE_GROUP(ADC)
CPU_OPS_INSTANTIATE_GROUP(SBC)
CPU_OPS_INSTANTIATE_GROUP(CMP)
CPU_OPS_INSTANTIATE_MODE(CPX, IMM)
CPU_OPS_INSTANTIATE_MODE(CPX, DP)
CPU_OPS_INSTANTIATE_MODE(CPX, ABS)
CPU_OPS_INSTANTIATE_MODE(CPY, IMM)
CPU_OPS_INSTANTIATE_MODE(CPY, DP)
CPU_OPS_INSTANTIATE_MODE(CPY, ABS)
CPU_OPS_INSTANTIATE_MODE(BIT, IMM)
CPU_OPS_INSTANTIATE_MODE(BIT, DP)
CPU_OPS_INSTANTIATE_MODE(BIT, DPX)
CPU_OPS_INSTANTIATE_MODE(BIT, ABS)
CPU_OPS_INSTANTIATE_MODE(BIT, ABX)
CPU_OPS_INSTANTIATE_MODIFY(ASL)
CPU_OPS_INSTANTIATE_MODIFY(LSR)
CPU_OPS_INSTANTIATE_MODIFY(ROL)
CPU_OPS_INSTANTIATE_MODIFY(ROR)
CPU_OPS_INSTANTIATE_MODIFY(INC)
CPU_OPS_INSTANTIATE_MODIFY(DEC)
CPU_OPS_INSTANTIATE_MODE(TSB, DP)
CPU_OPS_INSTANTIATE_MODE(TSB, ABS)
CPU_OPS_INSTANTIATE_MODE(TRB, DP)
CPU_OPS_INSTANTIATE_MODE(TRB, ABS)
CPU_OPS_INSTANTIATE_WIDTHS(INX)
CPU_OPS_INSTANTIATE_WIDTHS(INY)
CPU_OPS_INSTANTIATE_WIDTHS(DEX)
CPU_OPS_INSTANTIATE_WIDTHS(DEY)
