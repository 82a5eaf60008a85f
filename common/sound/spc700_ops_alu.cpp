// SPC700 arithmetic and logic: OR, AND, EOR, CMP, ADC, SBC in all their
// forms, INC and DEC, the shifts and rotates, XCN, the 16-bit instructions on
// the direct page, MUL, DIV and the decimal adjusts.
#include "common/sound/spc700.h"
#include "common/sound/spc700_ops.h"

namespace
{

// Template argument that picks the body of ApplySpcAlu at compile time. Sbc is handled by that
// function's final else, so a new enumerator without its own branch would silently subtract.
enum class SpcAlu
{
  Or,
  And,
  Eor,
  Cmp,
  Adc,
  Sbc,
};

// Applies the operation and sets its flags; returns the byte to store (CMP
// stores nothing and returns dest).
template <SpcAlu K> inline uint8_t ApplySpcAlu(uint8_t dest, uint8_t operand)
{
  SoundCpuContext& ctx = g_SoundCtx;
  if constexpr (K == SpcAlu::Or || K == SpcAlu::And || K == SpcAlu::Eor)
  {
    // The three logic operations leave Carry, Overflow and the half carry as they were.
    uint8_t result = K == SpcAlu::Or    ? (dest | operand)
                     : K == SpcAlu::And ? (dest & operand)
                                        : (dest ^ operand);
    // Z and N are not worked out here. The raw result is kept, and the branch conditions later
    // read Z as "value is 0" and N as bit 7.
    ctx.ZeroNegative = result;
    return result;
  }
  else if constexpr (K == SpcAlu::Cmp)
  {
    // Carry means "no borrow". Comparing $40 with $40 gives Carry 1 and ZeroNegative 0; comparing
    // $40 with $41 gives Carry 0 and ZeroNegative $FF, which reads as negative. V and H stay
    // unchanged.
    ctx.Carry = dest >= operand;
    ctx.ZeroNegative = static_cast<uint8_t>(dest - operand);
    return dest;
  }
  else if constexpr (K == SpcAlu::Adc)
  {
    // The sum is wider than a byte so that the carry out of bit 7 survives in bit 8. The incoming
    // Carry must be used here, before it is overwritten below, and must be exactly 0 or 1.
    uint32_t sum = uint32_t{dest} + operand + ctx.Carry;
    uint8_t result = static_cast<uint8_t>(sum);
    ctx.Carry = sum > 0xFF;
    // V is set when both inputs share a sign and the result has the other one. $7F + $01 = $80
    // sets it; $FF + $01 = $00 does not, because the inputs differ in sign.
    ctx.Overflow = ((~(dest ^ operand) & (dest ^ result)) >> 7) & 1;
    // H is the carry out of bit 3.
    SetSpcHalfCarry(((dest ^ operand ^ sum) & 0x10) != 0);
    ctx.ZeroNegative = result;
    return result;
  }
  else
  {
    // A clear Carry means a borrow is pending, so it takes away one more: $10 - $01 gives $0F with
    // Carry set and $0E with Carry clear. The type is signed so that a borrow shows up as a
    // negative value.
    int32_t difference = int32_t{dest} - operand - (1 - ctx.Carry);
    uint8_t result = static_cast<uint8_t>(difference);
    ctx.Carry = difference >= 0;
    // For subtraction V needs inputs of different sign and a result whose sign differs from dest:
    // $80 - $01 = $7F sets it.
    ctx.Overflow = (((dest ^ operand) & (dest ^ result)) >> 7) & 1;
    // H is set when bit 4 took no borrow.
    SetSpcHalfCarry(((dest ^ operand ^ static_cast<uint32_t>(difference)) & 0x10) == 0);
    ctx.ZeroNegative = result;
    return result;
  }
}

// op A,<operand>
template <SpcAlu K, SpcOperand O> inline void AluA()
{
  uint8_t operand = ReadSpcOperand<O>();
  // CMP needs no special case here, since ApplySpcAlu returns A itself and the same byte is put
  // back.
  SetSpcA(ApplySpcAlu<K>(SpcA(), operand));
}

// op dd,ds: the source first, then the destination; CMP writes nothing.
template <SpcAlu K> inline void AluDpDp()
{
  uint8_t source = ReadSoundDirectPage(FetchSpcByte());
  // Kept in a local because the read and the write-back both use it, while another FetchSpcByte
  // would take the next instruction byte.
  uint8_t offset = FetchSpcByte();
  uint8_t result = ApplySpcAlu<K>(ReadSoundDirectPage(offset), source);
  if constexpr (K != SpcAlu::Cmp)
    WriteSoundDirectPage(offset, result);
}

// op d,#i
template <SpcAlu K> inline void AluDpImm()
{
  // The immediate comes before the direct-page offset in the instruction stream, so these two
  // fetches must not be swapped.
  uint8_t operand = FetchSpcByte();
  uint8_t offset = FetchSpcByte();
  uint8_t result = ApplySpcAlu<K>(ReadSoundDirectPage(offset), operand);
  if constexpr (K != SpcAlu::Cmp)
    WriteSoundDirectPage(offset, result);
}

// op (X),(Y)
template <SpcAlu K> inline void AluIndXIndY()
{
  // The source is read before the destination. The order can be observed, because reading a timer
  // counter at $FD-$FF also clears it.
  uint8_t source = ReadSoundDirectPage(SpcY());
  uint8_t result = ApplySpcAlu<K>(ReadSoundDirectPage(g_SpcReg.X), source);
  if constexpr (K != SpcAlu::Cmp)
    WriteSoundDirectPage(g_SpcReg.X, result);
}

// CMP X,<operand> and CMP Y,<operand>
template <SpcOperand O> inline void CmpX()
{
  // The returned byte is just X again and is dropped; only the flags matter.
  ApplySpcAlu<SpcAlu::Cmp>(g_SpcReg.X, ReadSpcOperand<O>());
}

template <SpcOperand O> inline void CmpY()
{
  ApplySpcAlu<SpcAlu::Cmp>(SpcY(), ReadSpcOperand<O>());
}

// Selects the body of ApplySpcShift. Inc and Dec share its final else, so an enumerator added
// without a branch of its own would act as Dec.
enum class SpcShift
{
  Asl,
  Lsr,
  Rol,
  Ror,
  Inc,
  Dec,
};

// The read-modify-write operations on one byte.  INC and DEC also postpone
// an idle halt.
template <SpcShift K> inline uint8_t ApplySpcShift(uint8_t value)
{
  SoundCpuContext& ctx = g_SoundCtx;
  uint8_t result;
  if constexpr (K == SpcShift::Asl)
  {
    // Carry takes the bit that is shifted out: $81 becomes $02 with Carry 1.
    ctx.Carry = value >> 7;
    result = static_cast<uint8_t>(value << 1);
  }
  else if constexpr (K == SpcShift::Lsr)
  {
    // Bit 0 goes to Carry and bit 7 is filled with 0, so N is clear after every LSR.
    ctx.Carry = value & 1;
    result = value >> 1;
  }
  else if constexpr (K == SpcShift::Rol)
  {
    // The old Carry enters at bit 0 and has to be used before the next line replaces it. $80 with
    // Carry 1 gives $01 and Carry 1; in the other order, bit 7 would simply rotate into bit 0.
    result = static_cast<uint8_t>((value << 1) | ctx.Carry);
    ctx.Carry = value >> 7;
  }
  else if constexpr (K == SpcShift::Ror)
  {
    // Mirror image of ROL, with the same order of steps: $01 with Carry 1 gives $80 and leaves
    // Carry 1.
    result = static_cast<uint8_t>((value >> 1) | (ctx.Carry << 7));
    ctx.Carry = value & 1;
  }
  else
  {
    // Wraps within the byte, $FF + 1 to $00 and $00 - 1 to $FF. Carry is not touched, so a loop
    // can step a counter between ADC instructions without losing it.
    result = static_cast<uint8_t>(K == SpcShift::Inc ? value + 1 : value - 1);
    // The register forms count as well as the memory forms, since both come through here. INCW and
    // DECW do not, because StepDirectWord does its own arithmetic.
    ctx.IdleCounter++;
  }
  ctx.ZeroNegative = result;
  return result;
}

template <SpcShift K, SpcOperand O> inline void ShiftMemory()
{
  // The operand is located once and the address reused, so that the result goes back to the byte
  // that was read.
  uint16_t location = LocateSpcOperand<O>();
  WriteSpcAt<O>(location, ApplySpcShift<K>(ReadSpcAt<O>(location)));
}

// The 16-bit word of the direct page at d (low) and (d + 1) AND $FF (high),
// read through the direct-page rules.
inline uint16_t ReadSpcDirectWord(uint8_t offset)
{
  uint8_t low = ReadSoundDirectPage(offset);
  // The cast wraps the offset within the page: a word at offset $FF takes its high byte from
  // offset $00, not from the next page.
  uint8_t high = ReadSoundDirectPage(static_cast<uint8_t>(offset + 1));
  return static_cast<uint16_t>(low | (high << 8));
}

// INCW and DECW, with DELTA as +1 or -1. C, V and H are not changed.
template <int DELTA> inline void StepDirectWord()
{
  uint8_t offset = FetchSpcByte();
  // Stepping the joined word carries between the two bytes: $00FF + 1 is $0100, stored as $00 and
  // then $01. $FFFF + 1 wraps to $0000.
  uint16_t word = static_cast<uint16_t>(ReadSpcDirectWord(offset) + DELTA);
  WriteSoundDirectPage(offset, static_cast<uint8_t>(word));
  WriteSoundDirectPage(static_cast<uint8_t>(offset + 1), static_cast<uint8_t>(word >> 8));
  // The low byte alone would not do, since $0100 would look like zero and $8001 like a positive
  // number; the whole word therefore goes through SpcWordZeroNegative.
  g_SoundCtx.ZeroNegative = SpcWordZeroNegative(word);
}

} // namespace

// clang-format off
void SpcOpOrADp()      { AluA<SpcAlu::Or, SpcOperand::Dp>(); }
// Each wrapper fixes an operation and an addressing mode as template arguments, which gives all
// these opcodes the same signature with no parameters.
void SpcOpOrAAbs()     { AluA<SpcAlu::Or, SpcOperand::Abs>(); }
void SpcOpOrAIndX()    { AluA<SpcAlu::Or, SpcOperand::IndX>(); }
void SpcOpOrADpXInd()  { AluA<SpcAlu::Or, SpcOperand::DpXInd>(); }
void SpcOpOrAImm()     { AluA<SpcAlu::Or, SpcOperand::Imm>(); }
void SpcOpOrADpX()     { AluA<SpcAlu::Or, SpcOperand::DpX>(); }
void SpcOpOrAAbsX()    { AluA<SpcAlu::Or, SpcOperand::AbsX>(); }
void SpcOpOrAAbsY()    { AluA<SpcAlu::Or, SpcOperand::AbsY>(); }
void SpcOpOrADpIndY()  { AluA<SpcAlu::Or, SpcOperand::DpIndY>(); }
void SpcOpOrDpDp()     { AluDpDp<SpcAlu::Or>(); }
void SpcOpOrDpImm()    { AluDpImm<SpcAlu::Or>(); }
void SpcOpOrIndXIndY() { AluIndXIndY<SpcAlu::Or>(); }

void SpcOpAndADp()      { AluA<SpcAlu::And, SpcOperand::Dp>(); }
void SpcOpAndAAbs()     { AluA<SpcAlu::And, SpcOperand::Abs>(); }
void SpcOpAndAIndX()    { AluA<SpcAlu::And, SpcOperand::IndX>(); }
void SpcOpAndADpXInd()  { AluA<SpcAlu::And, SpcOperand::DpXInd>(); }
void SpcOpAndAImm()     { AluA<SpcAlu::And, SpcOperand::Imm>(); }
void SpcOpAndADpX()     { AluA<SpcAlu::And, SpcOperand::DpX>(); }
void SpcOpAndAAbsX()    { AluA<SpcAlu::And, SpcOperand::AbsX>(); }
void SpcOpAndAAbsY()    { AluA<SpcAlu::And, SpcOperand::AbsY>(); }
void SpcOpAndADpIndY()  { AluA<SpcAlu::And, SpcOperand::DpIndY>(); }
void SpcOpAndDpDp()     { AluDpDp<SpcAlu::And>(); }
void SpcOpAndDpImm()    { AluDpImm<SpcAlu::And>(); }
void SpcOpAndIndXIndY() { AluIndXIndY<SpcAlu::And>(); }

void SpcOpEorADp()      { AluA<SpcAlu::Eor, SpcOperand::Dp>(); }
void SpcOpEorAAbs()     { AluA<SpcAlu::Eor, SpcOperand::Abs>(); }
void SpcOpEorAIndX()    { AluA<SpcAlu::Eor, SpcOperand::IndX>(); }
void SpcOpEorADpXInd()  { AluA<SpcAlu::Eor, SpcOperand::DpXInd>(); }
void SpcOpEorAImm()     { AluA<SpcAlu::Eor, SpcOperand::Imm>(); }
void SpcOpEorADpX()     { AluA<SpcAlu::Eor, SpcOperand::DpX>(); }
void SpcOpEorAAbsX()    { AluA<SpcAlu::Eor, SpcOperand::AbsX>(); }
void SpcOpEorAAbsY()    { AluA<SpcAlu::Eor, SpcOperand::AbsY>(); }
void SpcOpEorADpIndY()  { AluA<SpcAlu::Eor, SpcOperand::DpIndY>(); }
void SpcOpEorDpDp()     { AluDpDp<SpcAlu::Eor>(); }
void SpcOpEorDpImm()    { AluDpImm<SpcAlu::Eor>(); }
void SpcOpEorIndXIndY() { AluIndXIndY<SpcAlu::Eor>(); }

void SpcOpCmpADp()      { AluA<SpcAlu::Cmp, SpcOperand::Dp>(); }
void SpcOpCmpAAbs()     { AluA<SpcAlu::Cmp, SpcOperand::Abs>(); }
void SpcOpCmpAIndX()    { AluA<SpcAlu::Cmp, SpcOperand::IndX>(); }
void SpcOpCmpADpXInd()  { AluA<SpcAlu::Cmp, SpcOperand::DpXInd>(); }
void SpcOpCmpAImm()     { AluA<SpcAlu::Cmp, SpcOperand::Imm>(); }
void SpcOpCmpADpX()     { AluA<SpcAlu::Cmp, SpcOperand::DpX>(); }
void SpcOpCmpAAbsX()    { AluA<SpcAlu::Cmp, SpcOperand::AbsX>(); }
void SpcOpCmpAAbsY()    { AluA<SpcAlu::Cmp, SpcOperand::AbsY>(); }
void SpcOpCmpADpIndY()  { AluA<SpcAlu::Cmp, SpcOperand::DpIndY>(); }
void SpcOpCmpDpDp()     { AluDpDp<SpcAlu::Cmp>(); }
void SpcOpCmpDpImm()    { AluDpImm<SpcAlu::Cmp>(); }
void SpcOpCmpIndXIndY() { AluIndXIndY<SpcAlu::Cmp>(); }
// Comparisons with X and Y have their own helpers because AluA works on the accumulator only.
void SpcOpCmpXImm()     { CmpX<SpcOperand::Imm>(); }
void SpcOpCmpXDp()      { CmpX<SpcOperand::Dp>(); }
void SpcOpCmpXAbs()     { CmpX<SpcOperand::Abs>(); }
void SpcOpCmpYImm()     { CmpY<SpcOperand::Imm>(); }
void SpcOpCmpYDp()      { CmpY<SpcOperand::Dp>(); }
void SpcOpCmpYAbs()     { CmpY<SpcOperand::Abs>(); }

void SpcOpAdcADp()      { AluA<SpcAlu::Adc, SpcOperand::Dp>(); }
void SpcOpAdcAAbs()     { AluA<SpcAlu::Adc, SpcOperand::Abs>(); }
void SpcOpAdcAIndX()    { AluA<SpcAlu::Adc, SpcOperand::IndX>(); }
void SpcOpAdcADpXInd()  { AluA<SpcAlu::Adc, SpcOperand::DpXInd>(); }
void SpcOpAdcAImm()     { AluA<SpcAlu::Adc, SpcOperand::Imm>(); }
void SpcOpAdcADpX()     { AluA<SpcAlu::Adc, SpcOperand::DpX>(); }
void SpcOpAdcAAbsX()    { AluA<SpcAlu::Adc, SpcOperand::AbsX>(); }
void SpcOpAdcAAbsY()    { AluA<SpcAlu::Adc, SpcOperand::AbsY>(); }
void SpcOpAdcADpIndY()  { AluA<SpcAlu::Adc, SpcOperand::DpIndY>(); }
void SpcOpAdcDpDp()     { AluDpDp<SpcAlu::Adc>(); }
void SpcOpAdcDpImm()    { AluDpImm<SpcAlu::Adc>(); }
void SpcOpAdcIndXIndY() { AluIndXIndY<SpcAlu::Adc>(); }

void SpcOpSbcADp()      { AluA<SpcAlu::Sbc, SpcOperand::Dp>(); }
void SpcOpSbcAAbs()     { AluA<SpcAlu::Sbc, SpcOperand::Abs>(); }
void SpcOpSbcAIndX()    { AluA<SpcAlu::Sbc, SpcOperand::IndX>(); }
void SpcOpSbcADpXInd()  { AluA<SpcAlu::Sbc, SpcOperand::DpXInd>(); }
void SpcOpSbcAImm()     { AluA<SpcAlu::Sbc, SpcOperand::Imm>(); }
void SpcOpSbcADpX()     { AluA<SpcAlu::Sbc, SpcOperand::DpX>(); }
void SpcOpSbcAAbsX()    { AluA<SpcAlu::Sbc, SpcOperand::AbsX>(); }
void SpcOpSbcAAbsY()    { AluA<SpcAlu::Sbc, SpcOperand::AbsY>(); }
void SpcOpSbcADpIndY()  { AluA<SpcAlu::Sbc, SpcOperand::DpIndY>(); }
void SpcOpSbcDpDp()     { AluDpDp<SpcAlu::Sbc>(); }
void SpcOpSbcDpImm()    { AluDpImm<SpcAlu::Sbc>(); }
void SpcOpSbcIndXIndY() { AluIndXIndY<SpcAlu::Sbc>(); }

void SpcOpAslDp()  { ShiftMemory<SpcShift::Asl, SpcOperand::Dp>(); }
void SpcOpAslDpX() { ShiftMemory<SpcShift::Asl, SpcOperand::DpX>(); }
void SpcOpAslAbs() { ShiftMemory<SpcShift::Asl, SpcOperand::Abs>(); }
// The accumulator forms skip ShiftMemory and apply the same helper to A, so their flags match the
// memory forms.
void SpcOpAslA()   { SetSpcA(ApplySpcShift<SpcShift::Asl>(SpcA())); }
void SpcOpLsrDp()  { ShiftMemory<SpcShift::Lsr, SpcOperand::Dp>(); }
void SpcOpLsrDpX() { ShiftMemory<SpcShift::Lsr, SpcOperand::DpX>(); }
void SpcOpLsrAbs() { ShiftMemory<SpcShift::Lsr, SpcOperand::Abs>(); }
void SpcOpLsrA()   { SetSpcA(ApplySpcShift<SpcShift::Lsr>(SpcA())); }
void SpcOpRolDp()  { ShiftMemory<SpcShift::Rol, SpcOperand::Dp>(); }
void SpcOpRolDpX() { ShiftMemory<SpcShift::Rol, SpcOperand::DpX>(); }
void SpcOpRolAbs() { ShiftMemory<SpcShift::Rol, SpcOperand::Abs>(); }
void SpcOpRolA()   { SetSpcA(ApplySpcShift<SpcShift::Rol>(SpcA())); }
void SpcOpRorDp()  { ShiftMemory<SpcShift::Ror, SpcOperand::Dp>(); }
void SpcOpRorDpX() { ShiftMemory<SpcShift::Ror, SpcOperand::DpX>(); }
void SpcOpRorAbs() { ShiftMemory<SpcShift::Ror, SpcOperand::Abs>(); }
void SpcOpRorA()   { SetSpcA(ApplySpcShift<SpcShift::Ror>(SpcA())); }

void SpcOpIncDp()  { ShiftMemory<SpcShift::Inc, SpcOperand::Dp>(); }
void SpcOpIncDpX() { ShiftMemory<SpcShift::Inc, SpcOperand::DpX>(); }
void SpcOpIncAbs() { ShiftMemory<SpcShift::Inc, SpcOperand::Abs>(); }
void SpcOpIncA()   { SetSpcA(ApplySpcShift<SpcShift::Inc>(SpcA())); }
// X is assigned directly, while A and Y go through accessors because they are the two halves of
// YA.
void SpcOpIncX()   { g_SpcReg.X = ApplySpcShift<SpcShift::Inc>(g_SpcReg.X); }
void SpcOpIncY()   { SetSpcY(ApplySpcShift<SpcShift::Inc>(SpcY())); }
void SpcOpDecDp()  { ShiftMemory<SpcShift::Dec, SpcOperand::Dp>(); }
void SpcOpDecDpX() { ShiftMemory<SpcShift::Dec, SpcOperand::DpX>(); }
void SpcOpDecAbs() { ShiftMemory<SpcShift::Dec, SpcOperand::Abs>(); }
void SpcOpDecA()   { SetSpcA(ApplySpcShift<SpcShift::Dec>(SpcA())); }
void SpcOpDecX()   { g_SpcReg.X = ApplySpcShift<SpcShift::Dec>(g_SpcReg.X); }
void SpcOpDecY()   { SetSpcY(ApplySpcShift<SpcShift::Dec>(SpcY())); }

void SpcOpIncwDp() { StepDirectWord<1>(); }
void SpcOpDecwDp() { StepDirectWord<-1>(); }
// clang-format on

void SpcOpXcnA()
{
  uint8_t a = SpcA();
  // The cast drops what the left shift pushes above bit 7: $3C gives $03 | $C0 = $C3. Carry is
  // unaffected.
  uint8_t result = static_cast<uint8_t>((a >> 4) | (a << 4));
  SetSpcA(result);
  g_SoundCtx.ZeroNegative = result;
}

void SpcOpAddwYaDp()
{
  // The old YA is kept because the V and H formulas below need it alongside the result.
  uint16_t ya = g_SpcReg.YA;
  uint16_t word = ReadSpcDirectWord(FetchSpcByte());
  // Unlike ADC, no incoming Carry is added.
  uint32_t sum = uint32_t{ya} + word;
  uint16_t result = static_cast<uint16_t>(sum);
  g_SoundCtx.Carry = sum > 0xFFFF;
  // Same rule as the 8-bit ADC, taken at bit 15: $7FFF + $0001 = $8000 sets V and H and leaves
  // Carry 0.
  g_SoundCtx.Overflow = ((~(ya ^ word) & (ya ^ result)) >> 15) & 1;
  // H is the carry out of bit 11.
  SetSpcHalfCarry(((ya ^ word ^ sum) & 0x1000) != 0);
  g_SpcReg.YA = result;
  g_SoundCtx.ZeroNegative = SpcWordZeroNegative(result);
}

void SpcOpSubwYaDp()
{
  uint16_t ya = g_SpcReg.YA;
  uint16_t word = ReadSpcDirectWord(FetchSpcByte());
  // No incoming borrow is used, unlike SBC. $1000 - $0001 gives $0FFF with Carry 1, and H is clear
  // because bit 12 had to lend.
  int32_t difference = int32_t{ya} - word;
  uint16_t result = static_cast<uint16_t>(difference);
  g_SoundCtx.Carry = difference >= 0;
  g_SoundCtx.Overflow = (((ya ^ word) & (ya ^ result)) >> 15) & 1;
  // H is set when bit 12 took no borrow.
  SetSpcHalfCarry(((ya ^ word ^ static_cast<uint32_t>(difference)) & 0x1000) == 0);
  g_SpcReg.YA = result;
  g_SoundCtx.ZeroNegative = SpcWordZeroNegative(result);
}

void SpcOpCmpwYaDp()
{
  uint16_t word = ReadSpcDirectWord(FetchSpcByte());
  // Only C, Z and N change; YA, V and H keep their values.
  g_SoundCtx.Carry = g_SpcReg.YA >= word;
  g_SoundCtx.ZeroNegative = SpcWordZeroNegative(static_cast<uint16_t>(g_SpcReg.YA - word));
}

void SpcOpMulYa()
{
  // The largest product, $FF * $FF = $FE01, fits in 16 bits. Both factors are read before YA,
  // which holds them, is overwritten.
  uint16_t product = static_cast<uint16_t>(SpcY() * SpcA());
  g_SpcReg.YA = product;
  g_SoundCtx.ZeroNegative = SpcWordZeroNegative(product);
}

void SpcOpDivYaX()
{
  uint8_t x = g_SpcReg.X;
  // Must come before the division, which is undefined in C++ for a zero divisor. This path leaves
  // H as it was.
  if (x == 0)
  {
    // Division by zero gives the overflow marker: A = Y = $FF, V set, N set.
    g_SpcReg.YA = 0xFFFF;
    g_SoundCtx.Overflow = 1;
    g_SoundCtx.ZeroNegative = 0xFF;
    return;
  }
  uint16_t ya = g_SpcReg.YA;
  // H compares the divisor's low nibble with the dividend's high byte's.
  SetSpcHalfCarry((x & 0x0F) <= (SpcY() & 0x0F));
  // Example: YA = $0205 and X = $02 give quotient $102 and remainder 1, so V is set, A becomes $02
  // and Y becomes $01.
  uint32_t quotient = ya / x;
  uint32_t remainder = ya % x;
  g_SoundCtx.Overflow = quotient > 0xFF;
  // The remainder is smaller than X and so always fits in Y. The quotient may not fit in A and is
  // cut to its low byte.
  g_SpcReg.YA = static_cast<uint16_t>((remainder << 8) | (quotient & 0xFF));
  // Z and N follow the byte left in A, so a quotient of $100 reads as zero.
  g_SoundCtx.ZeroNegative = static_cast<uint8_t>(quotient);
}

// DAA and DAS adjust A after a BCD addition or subtraction, by C and H.
void SpcOpDaaA()
{
  // Example: $19 + $28 leaves $41 with H set, and adding 6 gives the decimal answer $47.
  uint8_t a = SpcA();
  // The high digit is tested before the low one is corrected. $FA becomes $5A with Carry 1 and
  // then $60; adding 6 first would wrap it to $00 and miss the carry.
  if (g_SoundCtx.Carry || a > 0x99)
  {
    a = static_cast<uint8_t>(a + 0x60);
    g_SoundCtx.Carry = 1;
  }
  // H is read from P, where it is kept, whereas C and V are held in g_SoundCtx while instructions
  // run.
  if ((g_SpcReg.P & SPC_P_HALF_CARRY) || (a & 0x0F) > 9)
    a = static_cast<uint8_t>(a + 6);
  SetSpcA(a);
  g_SoundCtx.ZeroNegative = a;
}

void SpcOpDasA()
{
  // Example: $42 - $15 leaves $2D with Carry set and H clear, and taking away 6 gives the decimal
  // answer $27.
  uint8_t a = SpcA();
  // Here a clear flag is what asks for a correction, since C and H mean "no borrow" after SBC. $10
  // - $20 leaves $F0 with Carry clear, which becomes $90 with the borrow kept.
  if (!g_SoundCtx.Carry || a > 0x99)
  {
    a = static_cast<uint8_t>(a - 0x60);
    g_SoundCtx.Carry = 0;
  }
  if (!(g_SpcReg.P & SPC_P_HALF_CARRY) || (a & 0x0F) > 9)
    a = static_cast<uint8_t>(a - 6);
  SetSpcA(a);
  g_SoundCtx.ZeroNegative = a;
}
