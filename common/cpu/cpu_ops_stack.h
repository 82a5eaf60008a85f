#pragma once

// 65c816 stack instructions, flag instructions, REP/SEP/XCE and the block
// moves MVN/MVP, over the processor P (common/cpu/cpu_ops.h).
#include "common/cpu/cpu_ops.h"

namespace CpuOps
{

// A block move moves one byte per execution and runs again until A has
// counted down past zero, so interrupts are taken between the bytes.
template <class P, bool WIDE, int STEP> inline void MoveBlockByte()
{
  auto& reg = P::Reg();
  auto& pc = P::Pc();
  uint8_t destination_bank = pc.PcPointer[0];
  uint8_t source_bank = pc.PcPointer[1];
  P::ChargeFetch(2);
  reg.DB = destination_bank;
  P::Core().ShiftedDb = static_cast<uint32_t>(destination_bank) << 16;
  P::NoteOpenBus(source_bank);
  uint8_t value = P::ReadByte((static_cast<uint32_t>(source_bank) << 16) | reg.X);
  P::WriteByte(P::Core().ShiftedDb | reg.Y, value);
  SetRegister<WIDE>(reg.X, static_cast<uint16_t>(reg.X + STEP));
  SetRegister<WIDE>(reg.Y, static_cast<uint16_t>(reg.Y + STEP));
  P::ChargeInternal(2);
  reg.A--;
  if (reg.A != 0xFFFF)
    pc.PcPointer--;
  else
    pc.PcPointer += 2;
}

// REP and SEP change P and the split flags alike.  Emulation mode keeps M
// and X set.
template <class P> inline void ChangeStatusBits(uint8_t mask, bool set)
{
  auto& reg = P::Reg();
  auto& core = P::Core();
  P::ChargeInternal(1);
  if (set)
  {
    reg.P |= mask;
    if (mask & P_CARRY)
      core.CarryFlag = 1;
    if (mask & P_ZERO)
      core.ZeroResult = 0;
    if (mask & P_OVERFLOW)
      core.OverflowFlag = 1;
    if (mask & P_NEGATIVE)
      core.NegativeResult |= 0x80;
  }
  else
  {
    reg.P &= static_cast<uint16_t>(~mask);
    if (mask & P_CARRY)
      core.CarryFlag = 0;
    if (mask & P_ZERO)
      core.ZeroResult = 1;
    if (mask & P_OVERFLOW)
      core.OverflowFlag = 0;
    if (mask & P_NEGATIVE)
      core.NegativeResult &= 0x7F;
  }
  if (InEmulationMode<P>())
    reg.P |= P_MEMORY8 | P_INDEX8;
  ApplyRegisterWidths<P>();
}

template <class P, bool WIDE> inline void Pull(uint16_t& reg)
{
  P::ChargeInternal(2);
  uint16_t value = PullData<P, WIDE>();
  SetRegister<WIDE>(reg, value);
  SetNZ<P, WIDE>(value);
}

template <class P, bool WIDE> void PHA()
{
  P::ChargeInternal(1);
  PushData<P, WIDE>(P::Reg().A);
}

template <class P, bool WIDE> void PHX()
{
  P::ChargeInternal(1);
  PushData<P, WIDE>(P::Reg().X);
}

template <class P, bool WIDE> void PHY()
{
  P::ChargeInternal(1);
  PushData<P, WIDE>(P::Reg().Y);
}

template <class P, bool WIDE> void PLA()
{
  Pull<P, WIDE>(P::Reg().A);
}

template <class P, bool WIDE> void PLX()
{
  Pull<P, WIDE>(P::Reg().X);
}

template <class P, bool WIDE> void PLY()
{
  Pull<P, WIDE>(P::Reg().Y);
}

template <class P> void PHB()
{
  P::ChargeInternal(1);
  PushByte<P>(P::Reg().DB);
}

template <class P> void PHD()
{
  P::ChargeInternal(1);
  PushWord<P>(P::Reg().D);
}

template <class P> void PHK()
{
  P::ChargeInternal(1);
  PushByte<P>(P::Reg().PB);
}

template <class P> void PHP()
{
  P::ChargeInternal(1);
  PushByte<P>(PackStatusByte(P::Reg().P, P::Core()));
}

template <class P> void PLB()
{
  auto& reg = P::Reg();
  P::ChargeInternal(2);
  reg.DB = PullByte<P>();
  P::Core().ShiftedDb = static_cast<uint32_t>(reg.DB) << 16;
  SetNZ<P, false>(reg.DB);
}

template <class P> void PLD()
{
  auto& reg = P::Reg();
  P::ChargeInternal(2);
  reg.D = PullWord<P>();
  SetNZ<P, true>(reg.D);
}

// PLP does not force M and X in emulation mode: the pulled bits 4 and 5 stay
// in P (a later PHP pushes them) while table 0 stays selected.
template <class P> void PLP()
{
  auto& reg = P::Reg();
  P::ChargeInternal(2);
  reg.P = static_cast<uint16_t>((reg.P & 0xFF00) | PullByte<P>());
  UnpackStatus(reg.P, P::Core());
  ApplyRegisterWidths<P>();
  P::AfterIrqMaskMayClear();
}

template <class P> void PEA()
{
  PushWord<P>(FetchWord<P>());
}

template <class P> void PEI()
{
  uint8_t operand = FetchByte<P>();
  P::NoteOpenBus(operand);
  PushWord<P>(P::ReadWord(static_cast<uint16_t>(P::Reg().D + operand)));
}

template <class P> void PER()
{
  uint16_t offset = FetchWord<P>();
  P::ChargeInternal(1);
  PushWord<P>(static_cast<uint16_t>(CurrentPc<P>() + offset));
}

template <class P> void CLC()
{
  P::ChargeInternal(1);
  P::Core().CarryFlag = 0;
}

template <class P> void SEC()
{
  P::ChargeInternal(1);
  P::Core().CarryFlag = 1;
}

// While the V-blank NMI of this frame is active, CLI also drops every IRQ
// source, so a pending IRQ goes away at the next loop top.
template <class P> void CLI()
{
  P::ChargeInternal(1);
  P::Reg().P &= static_cast<uint16_t>(~P_IRQ_DISABLE);
  if (P::State().NmiActive)
    P::State().IrqSources = 0;
}

template <class P> void SEI()
{
  P::ChargeInternal(1);
  P::Reg().P |= P_IRQ_DISABLE;
}

template <class P> void CLD()
{
  P::ChargeInternal(1);
  P::Reg().P &= static_cast<uint16_t>(~P_DECIMAL);
}

template <class P> void SED()
{
  P::ChargeInternal(1);
  P::Reg().P |= P_DECIMAL;
}

template <class P> void CLV()
{
  P::ChargeInternal(1);
  P::Core().OverflowFlag = 0;
}

template <class P> void REP()
{
  ChangeStatusBits<P>(FetchByte<P>(), false);
  P::AfterIrqMaskMayClear();
}

template <class P> void SEP()
{
  ChangeStatusBits<P>(FetchByte<P>(), true);
}

// XCE swaps C and E.  Entering emulation mode sets M and X and moves the
// stack into page one.
template <class P> void XCE()
{
  auto& reg = P::Reg();
  auto& core = P::Core();
  P::ChargeInternal(1);
  uint8_t carry = core.CarryFlag;
  core.CarryFlag = InEmulationMode<P>() ? 1 : 0;
  if (carry)
  {
    reg.P |= P_EMULATION | P_MEMORY8 | P_INDEX8;
    reg.S = static_cast<uint16_t>(0x0100 | (reg.S & 0xFF));
  }
  else
  {
    reg.P &= static_cast<uint16_t>(~P_EMULATION);
  }
  ApplyRegisterWidths<P>();
}

template <class P> void NOP()
{
  P::ChargeInternal(1);
}

template <class P, bool WIDE> void MVN()
{
  MoveBlockByte<P, WIDE, 1>();
}
template <class P, bool WIDE> void MVP()
{
  MoveBlockByte<P, WIDE, -1>();
}

} // namespace CpuOps
