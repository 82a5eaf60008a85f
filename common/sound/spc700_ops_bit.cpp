// SPC700 bit instructions (SET1, CLR1, TSET1, TCLR1, the carry-bit
// operations on m.b) and the flag instructions.
#include "common/sound/spc700.h"
#include "common/sound/spc700_ops.h"

namespace
{

// SET1 d.b and CLR1 d.b: the bit number is fixed per opcode.
template <int BIT, bool SET> inline void ChangeDirectBit()
{
  uint8_t offset = FetchSpcByte();
  uint8_t value = ReadSoundDirectPage(offset);
  // BIT 3 gives the mask $08, so $01 becomes $09 when set. No flags change.
  value = SET ? static_cast<uint8_t>(value | (1 << BIT)) : static_cast<uint8_t>(value & ~(1 << BIT));
  WriteSoundDirectPage(offset, value);
}

// TSET1 and TCLR1: A is a mask of the bits to set or clear at a full 16-bit address.
template <bool SET> inline void TestAndChangeBits()
{
  uint16_t address = FetchSpcWord();
  uint8_t value = ReadSoundMemory(address);
  uint8_t a = SpcA();
  g_SoundCtx.ZeroNegative = value & a;
  // With $3C in memory and A = $0F, setting writes $3F and clearing writes $30. A itself is not
  // changed.
  WriteSoundMemory(address, SET ? static_cast<uint8_t>(value | a) : static_cast<uint8_t>(value & ~a));
}

// The m.b operand: a 16-bit word with the bit number in bits 13-15 and an
// address $0000-$1FFF in bits 0-12.
struct SpcMemoryBit
{
  uint16_t address;
  // Always 0 to 7, because it comes from the top three bits of a 16-bit word.
  uint8_t bit;
};

inline SpcMemoryBit FetchSpcMemoryBit()
{
  uint16_t word = FetchSpcWord();
  // The word $6123 splits into address $0123 and bit 3.
  return {static_cast<uint16_t>(word & 0x1FFF), static_cast<uint8_t>(word >> 13)};
}

inline uint8_t ReadSpcMemoryBit(SpcMemoryBit operand)
{
  // The result is exactly 0 or 1, which the callers rely on when they invert it with ^ 1 or store
  // it in Carry.
  return (ReadSoundMemory(operand.address) >> operand.bit) & 1;
}

inline void SetSpcDirectPage(bool page_one)
{
  g_SpcReg.P = static_cast<uint8_t>((g_SpcReg.P & ~SPC_P_DIRECT_PAGE) | (page_one ? SPC_P_DIRECT_PAGE : 0));
  // The pointer is derived from the flag and must change with it; updating P alone would leave
  // DirectPage on the old page.
  g_SoundCtx.DirectPage = g_SoundCtx.Ram + (page_one ? 0x100 : 0);
}

} // namespace

// clang-format off
void SpcOpSet1DpBit0() { ChangeDirectBit<0, true>(); }
void SpcOpSet1DpBit1() { ChangeDirectBit<1, true>(); }
void SpcOpSet1DpBit2() { ChangeDirectBit<2, true>(); }
void SpcOpSet1DpBit3() { ChangeDirectBit<3, true>(); }
void SpcOpSet1DpBit4() { ChangeDirectBit<4, true>(); }
void SpcOpSet1DpBit5() { ChangeDirectBit<5, true>(); }
void SpcOpSet1DpBit6() { ChangeDirectBit<6, true>(); }
void SpcOpSet1DpBit7() { ChangeDirectBit<7, true>(); }
void SpcOpClr1DpBit0() { ChangeDirectBit<0, false>(); }
void SpcOpClr1DpBit1() { ChangeDirectBit<1, false>(); }
void SpcOpClr1DpBit2() { ChangeDirectBit<2, false>(); }
void SpcOpClr1DpBit3() { ChangeDirectBit<3, false>(); }
void SpcOpClr1DpBit4() { ChangeDirectBit<4, false>(); }
void SpcOpClr1DpBit5() { ChangeDirectBit<5, false>(); }
void SpcOpClr1DpBit6() { ChangeDirectBit<6, false>(); }
void SpcOpClr1DpBit7() { ChangeDirectBit<7, false>(); }

void SpcOpTset1Abs() { TestAndChangeBits<true>(); }
void SpcOpTclr1Abs() { TestAndChangeBits<false>(); }
// clang-format on

// OR1 and AND1 read nothing when the carry already decides the result.
void SpcOpOr1CMemBit()
{
  // Fetched even when Carry makes the operand unnecessary, because the fetch also steps over the
  // two operand bytes. Skipping it would run them as the next opcode.
  SpcMemoryBit operand = FetchSpcMemoryBit();
  if (!g_SoundCtx.Carry)
    g_SoundCtx.Carry = ReadSpcMemoryBit(operand);
}

void SpcOpOr1CNotMemBit()
{
  SpcMemoryBit operand = FetchSpcMemoryBit();
  if (!g_SoundCtx.Carry)
    g_SoundCtx.Carry = ReadSpcMemoryBit(operand) ^ 1;
}

void SpcOpAnd1CMemBit()
{
  SpcMemoryBit operand = FetchSpcMemoryBit();
  if (g_SoundCtx.Carry)
    g_SoundCtx.Carry = ReadSpcMemoryBit(operand);
}

void SpcOpAnd1CNotMemBit()
{
  SpcMemoryBit operand = FetchSpcMemoryBit();
  if (g_SoundCtx.Carry)
    g_SoundCtx.Carry = ReadSpcMemoryBit(operand) ^ 1;
}

void SpcOpEor1CMemBit()
{
  SpcMemoryBit operand = FetchSpcMemoryBit();
  // Neither Carry value settles an exclusive OR, so this one reads memory every time.
  g_SoundCtx.Carry ^= ReadSpcMemoryBit(operand);
}

void SpcOpMov1CMemBit()
{
  SpcMemoryBit operand = FetchSpcMemoryBit();
  g_SoundCtx.Carry = ReadSpcMemoryBit(operand);
}

void SpcOpMov1MemBitC()
{
  SpcMemoryBit operand = FetchSpcMemoryBit();
  uint8_t value = ReadSoundMemory(operand.address);
  uint8_t mask = static_cast<uint8_t>(1 << operand.bit);
  // The whole byte is read and written back so that its other seven bits survive.
  value = g_SoundCtx.Carry ? static_cast<uint8_t>(value | mask) : static_cast<uint8_t>(value & ~mask);
  WriteSoundMemory(operand.address, value);
}

void SpcOpNot1MemBit()
{
  SpcMemoryBit operand = FetchSpcMemoryBit();
  uint8_t value = ReadSoundMemory(operand.address);
  // Flips one bit in memory; Carry and the other flags are not involved.
  WriteSoundMemory(operand.address, static_cast<uint8_t>(value ^ (1 << operand.bit)));
}

void SpcOpClrc()
{
  g_SoundCtx.Carry = 0;
}

void SpcOpSetc()
{
  g_SoundCtx.Carry = 1;
}

void SpcOpNotc()
{
  // Works as a toggle only because Carry is kept as exactly 0 or 1.
  g_SoundCtx.Carry ^= 1;
}

void SpcOpClrv()
{
  g_SoundCtx.Overflow = 0;
  // CLRV clears the half carry together with V.
  SetSpcHalfCarry(false);
}

void SpcOpClrp()
{
  SetSpcDirectPage(false);
}

void SpcOpSetp()
{
  SetSpcDirectPage(true);
}

// The sound CPU has no interrupts: I only travels with P.
void SpcOpEi()
{
  g_SpcReg.P |= SPC_P_IRQ;
}

void SpcOpDi()
{
  g_SpcReg.P = static_cast<uint8_t>(g_SpcReg.P & ~SPC_P_IRQ);
}
