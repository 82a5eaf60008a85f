// Super FX arithmetic and logic: ADD, ADC, SUB, SBC, CMP, AND, BIC, OR, XOR,
// INC, DEC, the multiplies, MERGE, the shifts and rotations, SEX, LOB, HIB,
// SWAP and NOT.
//
// Every result is a 16-bit value stored whole into the Dreg slot and into
// ResultWord (from which Z and S are derived when read).  CarryFlag and
// OverflowFlag change only where the chip changes CY and OV: ADD, ADC, SUB,
// SBC, CMP and MERGE set both, FMULT, LMULT and the shifts and rotations set
// CY; every other instruction leaves them.
#include "common/chips/superfx/superfx_ops.h"

namespace
{

// The second operand: register N, or the constant N of the immediate forms.
template <int N, bool IMMEDIATE> inline uint32_t Operand(const SuperFxSlice& s)
{
  if constexpr (IMMEDIATE)
    return N;
  else
    return ReadRegister<N>(s);
}

inline void StoreResult(SuperFxSlice& s, uint32_t result)
{
  g_SuperFx.ResultWord = result;
  *s.Dreg = result;
}

// ADD, ADC (WITH_CARRY) and their #n forms.
template <int N, bool IMMEDIATE, bool WITH_CARRY> void Add(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  uint32_t a = *s.Sreg;
  uint32_t b = Operand<N, IMMEDIATE>(s);
  Prefetch(s);
  uint32_t sum = a + b + (WITH_CARRY ? fx.CarryFlag & 1 : 0);
  uint32_t result = sum & 0xFFFF;
  fx.CarryFlag = sum >> 16;
  fx.OverflowFlag = ((~(a ^ b) & (a ^ result)) >> 15) & 1;
  StoreResult(s, result);
}

// SUB, SBC (WITH_BORROW), SUB #n and CMP (no register written).  CY set
// means no borrow; the borrow in is part of the one subtraction.
template <int N, bool IMMEDIATE, bool WITH_BORROW, bool WRITE> void Subtract(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  uint32_t a = *s.Sreg;
  uint32_t b = Operand<N, IMMEDIATE>(s);
  Prefetch(s);
  int32_t borrow = WITH_BORROW ? 1 - static_cast<int32_t>(fx.CarryFlag & 1) : 0;
  int32_t difference = static_cast<int32_t>(a) - static_cast<int32_t>(b) - borrow;
  uint32_t result = static_cast<uint32_t>(difference) & 0xFFFF;
  fx.CarryFlag = difference >= 0;
  fx.OverflowFlag = (((a ^ b) & (a ^ result)) >> 15) & 1;
  fx.ResultWord = result;
  if constexpr (WRITE)
    *s.Dreg = result;
}

enum class Logic
{
  AND,
  BIC,
  OR,
  XOR,
};

template <Logic OP, int N, bool IMMEDIATE> void Bitwise(SuperFxSlice& s)
{
  uint32_t a = *s.Sreg;
  uint32_t b = Operand<N, IMMEDIATE>(s);
  Prefetch(s);
  uint32_t result;
  switch (OP)
  {
    case Logic::AND: result = a & b; break;
    case Logic::BIC: result = a & (b ^ 0xFFFF); break;
    case Logic::OR: result = a | b; break;
    default: result = a ^ b; break;
  }
  StoreResult(s, result);
}

// MULT (signed) and UMULT: the low bytes of Sreg and of the operand.
template <int N, bool IMMEDIATE, bool SIGNED> void Multiply(SuperFxSlice& s)
{
  uint32_t a = *s.Sreg & 0xFF;
  uint32_t b = Operand<N, IMMEDIATE>(s) & 0xFF;
  Prefetch(s);
  uint32_t product;
  if constexpr (SIGNED)
  {
    // The constant of MULT #n is 0-15, never a negative factor.
    int32_t factor = IMMEDIATE ? static_cast<int32_t>(b) : static_cast<int8_t>(b);
    product = static_cast<uint32_t>(static_cast<int8_t>(a) * factor);
  }
  else
    product = a * b;
  StoreResult(s, product & 0xFFFF);
}

// FMULT and LMULT (R4 gets the low half, written after Dreg): signed 16 x 16
// bits into a 32-bit product.
template <bool LONG> void FractionalMultiply(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  int32_t a = static_cast<int16_t>(*s.Sreg);
  int32_t b = static_cast<int16_t>(fx.R[6]);
  Prefetch(s);
  uint32_t product = static_cast<uint32_t>(a * b); // at most 2^30 in magnitude
  StoreResult(s, product >> 16);
  if constexpr (LONG)
    fx.R[4] = product & 0xFFFF;
  fx.CarryFlag = (product >> 15) & 1;
}

// MERGE: the high bytes of R7 and R8.  Its flags are its own: Z when no bit
// of $F0F0 is set, S in bit 19 of ResultWord (seen by BPL and BMI only).
void Merge(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  uint32_t value = (fx.R[7] & 0xFF00) | ((fx.R[8] >> 8) & 0xFF);
  Prefetch(s);
  *s.Dreg = value;
  fx.ResultWord = (value & 0xF0F0) == 0 ? 1 : 0;
  if (value & 0x8080)
    fx.ResultWord |= 0x80000;
  fx.OverflowFlag = (value & 0xC0C0) != 0;
  fx.CarryFlag = (value & 0xE0E0) != 0;
}

enum class Shift
{
  LSR,
  ROL,
  ASR,
  DIV2,
  ROR,
};

template <Shift OP> void ShiftOne(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  uint32_t a = *s.Sreg;
  uint32_t carry_in = fx.CarryFlag & 1;
  Prefetch(s);
  uint32_t result;
  switch (OP)
  {
    case Shift::LSR:
      result = a >> 1;
      fx.CarryFlag = a & 1;
      break;
    case Shift::ROL:
      result = ((a << 1) | carry_in) & 0xFFFF;
      fx.CarryFlag = (a >> 15) & 1;
      break;
    case Shift::ASR:
      result = (a >> 1) | (a & 0x8000);
      fx.CarryFlag = a & 1;
      break;
    case Shift::DIV2:
      // -1 halves to 0, not to -1.
      result = a == 0xFFFF ? 0 : (a >> 1) | (a & 0x8000);
      fx.CarryFlag = a & 1;
      break;
    default:
      result = (a >> 1) | (carry_in << 15);
      fx.CarryFlag = a & 1;
      break;
  }
  StoreResult(s, result);
}

void SignExtend(SuperFxSlice& s)
{
  uint32_t a = *s.Sreg;
  Prefetch(s);
  StoreResult(s, static_cast<uint32_t>(static_cast<int8_t>(a)) & 0xFFFF);
}

// LOB and HIB record their 8-bit result in bits 8-15 of ResultWord.
void LowByte(SuperFxSlice& s)
{
  uint32_t a = *s.Sreg;
  Prefetch(s);
  *s.Dreg = a & 0xFF;
  g_SuperFx.ResultWord = (a & 0xFF) << 8;
}

void HighByte(SuperFxSlice& s)
{
  uint32_t a = *s.Sreg;
  Prefetch(s);
  *s.Dreg = (a >> 8) & 0xFF;
  g_SuperFx.ResultWord = a & 0xFF00;
}

void Swap(SuperFxSlice& s)
{
  uint32_t a = *s.Sreg;
  Prefetch(s);
  StoreResult(s, ((a & 0xFF) << 8) | ((a >> 8) & 0xFF));
}

void Not(SuperFxSlice& s)
{
  uint32_t a = *s.Sreg;
  Prefetch(s);
  StoreResult(s, (a ^ 0xFFFF) & 0xFFFF);
}

// INC and DEC name their register; Sreg and Dreg play no part.
template <int N, int STEP> void Step(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  fx.R[N] = (fx.R[N] + static_cast<uint32_t>(STEP)) & 0xFFFF;
  fx.ResultWord = fx.R[N];
  if constexpr (N == 14)
    FollowR14();
  Prefetch(s);
}

// The register and constant forms of each row, one handler per opcode.
template <int N> constexpr SuperFxHandler ADD_REGISTER = Add<N, false, false>;
template <int N> constexpr SuperFxHandler ADD_WITH_CARRY = Add<N, false, true>;
template <int N> constexpr SuperFxHandler ADD_IMMEDIATE = Add<N, true, false>;
template <int N> constexpr SuperFxHandler ADD_IMMEDIATE_WITH_CARRY = Add<N, true, true>;
template <int N> constexpr SuperFxHandler SUB_REGISTER = Subtract<N, false, false, true>;
template <int N> constexpr SuperFxHandler SUB_WITH_BORROW = Subtract<N, false, true, true>;
template <int N> constexpr SuperFxHandler SUB_IMMEDIATE = Subtract<N, true, false, true>;
template <int N> constexpr SuperFxHandler COMPARE = Subtract<N, false, false, false>;
template <int N> constexpr SuperFxHandler AND_REGISTER = Bitwise<Logic::AND, N, false>;
template <int N> constexpr SuperFxHandler BIC_REGISTER = Bitwise<Logic::BIC, N, false>;
template <int N> constexpr SuperFxHandler AND_IMMEDIATE = Bitwise<Logic::AND, N, true>;
template <int N> constexpr SuperFxHandler BIC_IMMEDIATE = Bitwise<Logic::BIC, N, true>;
template <int N> constexpr SuperFxHandler OR_REGISTER = Bitwise<Logic::OR, N, false>;
template <int N> constexpr SuperFxHandler XOR_REGISTER = Bitwise<Logic::XOR, N, false>;
template <int N> constexpr SuperFxHandler OR_IMMEDIATE = Bitwise<Logic::OR, N, true>;
template <int N> constexpr SuperFxHandler XOR_IMMEDIATE = Bitwise<Logic::XOR, N, true>;
template <int N> constexpr SuperFxHandler MULT_REGISTER = Multiply<N, false, true>;
template <int N> constexpr SuperFxHandler UMULT_REGISTER = Multiply<N, false, false>;
template <int N> constexpr SuperFxHandler MULT_IMMEDIATE = Multiply<N, true, true>;
template <int N> constexpr SuperFxHandler UMULT_IMMEDIATE = Multiply<N, true, false>;
template <int N> constexpr SuperFxHandler INCREMENT = Step<N, 1>;
template <int N> constexpr SuperFxHandler DECREMENT = Step<N, -1>;

} // namespace

void FillSuperFxAluHandlers(SuperFxRows& rows)
{
  PutHandler(rows, ALL_ROWS, 0x03, ShiftOne<Shift::LSR>);
  PutHandler(rows, ALL_ROWS, 0x04, ShiftOne<Shift::ROL>);
  PutHandler(rows, ALL_ROWS, 0x4D, Swap);
  PutHandler(rows, ALL_ROWS, 0x4F, Not);
  PutRun(rows, ROW_ALT0, 0x50, {SUPERFX_REGISTERS(ADD_REGISTER)});
  PutRun(rows, ROW_ALT1, 0x50, {SUPERFX_REGISTERS(ADD_WITH_CARRY)});
  PutRun(rows, ROW_ALT2, 0x50, {SUPERFX_REGISTERS(ADD_IMMEDIATE)});
  PutRun(rows, ROW_ALT3, 0x50, {SUPERFX_REGISTERS(ADD_IMMEDIATE_WITH_CARRY)});
  PutRun(rows, ROW_ALT0, 0x60, {SUPERFX_REGISTERS(SUB_REGISTER)});
  PutRun(rows, ROW_ALT1, 0x60, {SUPERFX_REGISTERS(SUB_WITH_BORROW)});
  PutRun(rows, ROW_ALT2, 0x60, {SUPERFX_REGISTERS(SUB_IMMEDIATE)});
  PutRun(rows, ROW_ALT3, 0x60, {SUPERFX_REGISTERS(COMPARE)});
  // $70 and $C0 are MERGE and HIB in every row: the logic runs from 1 on.
  PutRun(rows, ROW_ALT0, 0x70, {SUPERFX_REGISTERS(AND_REGISTER)});
  PutRun(rows, ROW_ALT1, 0x70, {SUPERFX_REGISTERS(BIC_REGISTER)});
  PutRun(rows, ROW_ALT2, 0x70, {SUPERFX_REGISTERS(AND_IMMEDIATE)});
  PutRun(rows, ROW_ALT3, 0x70, {SUPERFX_REGISTERS(BIC_IMMEDIATE)});
  PutHandler(rows, ALL_ROWS, 0x70, Merge);
  PutRun(rows, ROW_ALT0, 0x80, {SUPERFX_REGISTERS(MULT_REGISTER)});
  PutRun(rows, ROW_ALT1, 0x80, {SUPERFX_REGISTERS(UMULT_REGISTER)});
  PutRun(rows, ROW_ALT2, 0x80, {SUPERFX_REGISTERS(MULT_IMMEDIATE)});
  PutRun(rows, ROW_ALT3, 0x80, {SUPERFX_REGISTERS(UMULT_IMMEDIATE)});
  PutHandler(rows, ALL_ROWS, 0x95, SignExtend);
  PutHandler(rows, ROW_ALT0 | ROW_ALT2 | ROW_ALT3, 0x96, ShiftOne<Shift::ASR>);
  PutHandler(rows, ROW_ALT1, 0x96, ShiftOne<Shift::DIV2>);
  PutHandler(rows, ALL_ROWS, 0x97, ShiftOne<Shift::ROR>);
  PutHandler(rows, ALL_ROWS, 0x9E, LowByte);
  PutHandler(rows, ROW_ALT0 | ROW_ALT2 | ROW_ALT3, 0x9F, FractionalMultiply<false>);
  PutHandler(rows, ROW_ALT1, 0x9F, FractionalMultiply<true>);
  PutRun(rows, ROW_ALT0, 0xC0, {SUPERFX_REGISTERS(OR_REGISTER)});
  PutRun(rows, ROW_ALT1, 0xC0, {SUPERFX_REGISTERS(XOR_REGISTER)});
  PutRun(rows, ROW_ALT2, 0xC0, {SUPERFX_REGISTERS(OR_IMMEDIATE)});
  PutRun(rows, ROW_ALT3, 0xC0, {SUPERFX_REGISTERS(XOR_IMMEDIATE)});
  PutHandler(rows, ALL_ROWS, 0xC0, HighByte);
  // INC R0-R14 and DEC R0-R14; $DF and $EF are the fetch instructions.
  PutRun(rows, ALL_ROWS, 0xD0, {SUPERFX_R0_TO_R14(INCREMENT)});
  PutRun(rows, ALL_ROWS, 0xE0, {SUPERFX_R0_TO_R14(DECREMENT)});
}
