/*
 * Moves data between registers and memory or from one register to another, with the processor
 * supplied as a template parameter. Loads and stores pass through Load and Store, which leave
 * addressing to the shared operand helpers, and most transfers pass through Transfer. Registers
 * and internal cycle charges are reached through P, so the same bodies serve any processor that
 * offers them. WIDE is fixed at compile time, so the caller must pick the instance matching the
 * current register widths.
 */
#pragma once

// 65c816 loads, stores and register transfers, over the processor P
// (common/cpu/cpu_ops.h).
#include "common/cpu/cpu_ops.h"

namespace CpuOps
{

template <class P, bool WIDE, Mode MODE> inline void Load(uint16_t& reg)
{
  uint16_t value = ReadOperand<P, WIDE, MODE>();
  // SetRegister takes no P because it works purely on the register reference it is given.
  SetRegister<WIDE>(reg, value);
  SetNZ<P, WIDE>(value);
}

template <class P, bool WIDE, Mode MODE> inline void Store(uint16_t value)
{
  WriteData<P, WIDE>(EffectiveAddress<P, MODE, Access::STORE>(), value);
}

// A transfer takes the destination's width: an 8-bit destination keeps its
// high byte.
template <class P, bool WIDE> inline void Transfer(uint16_t& destination, uint16_t source)
{
  P::ChargeInternal(1);
  SetRegister<WIDE>(destination, source);
  SetNZ<P, WIDE>(source);
}

template <class P, bool WIDE, Mode MODE> void LDA()
{
  Load<P, WIDE, MODE>(P::Reg().A);
}
template <class P, bool WIDE, Mode MODE> void LDX()
{
  Load<P, WIDE, MODE>(P::Reg().X);
}
template <class P, bool WIDE, Mode MODE> void LDY()
{
  Load<P, WIDE, MODE>(P::Reg().Y);
}
template <class P, bool WIDE, Mode MODE> void STA()
{
  Store<P, WIDE, MODE>(P::Reg().A);
}
template <class P, bool WIDE, Mode MODE> void STX()
{
  Store<P, WIDE, MODE>(P::Reg().X);
}
template <class P, bool WIDE, Mode MODE> void STY()
{
  Store<P, WIDE, MODE>(P::Reg().Y);
}
// STZ follows the accumulator width, not the index width, and its zero comes from no register.
template <class P, bool WIDE, Mode MODE> void STZ()
{
  Store<P, WIDE, MODE>(0);
}

template <class P, bool WIDE> void TAX()
{
  Transfer<P, WIDE>(P::Reg().X, P::Reg().A);
}
template <class P, bool WIDE> void TAY()
{
  Transfer<P, WIDE>(P::Reg().Y, P::Reg().A);
}
template <class P, bool WIDE> void TXA()
{
  Transfer<P, WIDE>(P::Reg().A, P::Reg().X);
}
template <class P, bool WIDE> void TYA()
{
  Transfer<P, WIDE>(P::Reg().A, P::Reg().Y);
}
template <class P, bool WIDE> void TSX()
{
  Transfer<P, WIDE>(P::Reg().X, P::Reg().S);
}
template <class P, bool WIDE> void TXY()
{
  Transfer<P, WIDE>(P::Reg().Y, P::Reg().X);
}
template <class P, bool WIDE> void TYX()
{
  Transfer<P, WIDE>(P::Reg().X, P::Reg().Y);
}

// TXS and TCS copy all 16 bits; emulation mode keeps the stack in page one.
template <class P> void TXS()
{
  auto& reg = P::Reg();
  P::ChargeInternal(1);
  // Forcing the high byte to 0x01 here keeps S in page one whatever X holds; N and Z stay as they
  // were.
  reg.S = InEmulationMode<P>() ? static_cast<uint16_t>(0x0100 | (reg.X & 0xFF)) : reg.X;
}

template <class P> void TCS()
{
  auto& reg = P::Reg();
  P::ChargeInternal(1);
  reg.S = InEmulationMode<P>() ? static_cast<uint16_t>(0x0100 | (reg.A & 0xFF)) : reg.A;
}

template <class P> void TSC()
{
  Transfer<P, true>(P::Reg().A, P::Reg().S);
}
template <class P> void TCD()
{
  Transfer<P, true>(P::Reg().D, P::Reg().A);
}
template <class P> void TDC()
{
  Transfer<P, true>(P::Reg().A, P::Reg().D);
}

template <class P> void XBA()
{
  auto& reg = P::Reg();
  P::ChargeInternal(2);
  reg.A = static_cast<uint16_t>((reg.A >> 8) | (reg.A << 8));
  // The false is deliberate: even with a 16-bit accumulator, the flags come from the byte that was
  // high before the swap.
  SetNZ<P, false>(reg.A);
}

} // namespace CpuOps
