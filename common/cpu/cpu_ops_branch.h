#pragma once

// 65c816 branches, jumps, calls and returns, and the instructions that stop
// or trap the processor: BRK, COP, RTI, WAI, STP, WDM; over the processor P
// (common/cpu/cpu_ops.h).
#include "common/cpu/cpu_ops.h"

namespace CpuOps
{

template <class P, Condition CONDITION> inline bool ConditionHolds()
{
  const auto& core = P::Core();
  switch (CONDITION)
  {
    case Condition::PLUS: return !(core.NegativeResult & 0x80);
    case Condition::MINUS: return (core.NegativeResult & 0x80) != 0;
    case Condition::OVERFLOW_CLEAR: return !core.OverflowFlag;
    case Condition::OVERFLOW_SET: return core.OverflowFlag != 0;
    case Condition::CARRY_CLEAR: return !core.CarryFlag;
    case Condition::CARRY_SET: return core.CarryFlag != 0;
    case Condition::NOT_ZERO: return core.ZeroResult != 0;
    case Condition::ZERO: return core.ZeroResult == 0;
  }
  return false;
}

// Short branches stay in the block the PC was resolved in: the target is a
// 16-bit offset from PcBase, with no map lookup and no change of the fetch
// speed.  BCC and BCS take no part in the processor's loop tests.
template <class P, Condition CONDITION> inline void Branch()
{
  auto& pc = P::Pc();
  int8_t offset = static_cast<int8_t>(FetchByte<P>());
  uint16_t current = CurrentPc<P>();
  uint16_t target = static_cast<uint16_t>(current + offset);
  if (P::SkipsBranch(CONDITION, current, target))
    return;
  if (!ConditionHolds<P, CONDITION>())
    return;
  P::ChargeInternal(1);
  pc.PcPointer = pc.PcBase + target;
  if constexpr (CONDITION != Condition::CARRY_CLEAR && CONDITION != Condition::CARRY_SET)
    P::AfterLoopBranch();
}

// BRK and COP: the PC after the signature byte (which costs nothing) goes
// into the interrupt frame.  Emulation mode pushes no program bank; the
// status byte's bit 4 is pushed as P holds it.
template <class P> inline void EnterSoftwareInterrupt(uint16_t native_vector, uint16_t emulation_vector)
{
  P::Pc().PcPointer++;
  bool native = PushInterruptFrame<P>();
  P::ChargeInternal(native ? 2 : 1);
  JumpTo<P>(P::ReadWord(native ? native_vector : emulation_vector));
}

template <class P> void BPL()
{
  Branch<P, Condition::PLUS>();
}
template <class P> void BMI()
{
  Branch<P, Condition::MINUS>();
}
template <class P> void BVC()
{
  Branch<P, Condition::OVERFLOW_CLEAR>();
}
template <class P> void BVS()
{
  Branch<P, Condition::OVERFLOW_SET>();
}
template <class P> void BCC()
{
  Branch<P, Condition::CARRY_CLEAR>();
}
template <class P> void BCS()
{
  Branch<P, Condition::CARRY_SET>();
}
template <class P> void BNE()
{
  Branch<P, Condition::NOT_ZERO>();
}
template <class P> void BEQ()
{
  Branch<P, Condition::ZERO>();
}

template <class P> void BRA()
{
  auto& pc = P::Pc();
  int8_t offset = static_cast<int8_t>(FetchByte<P>());
  P::ChargeInternal(1);
  pc.PcPointer = pc.PcBase + static_cast<uint16_t>(CurrentPc<P>() + offset);
  P::AfterLoopJump();
}

// BRL resolves its target through the map, like the jumps.
template <class P> void BRL()
{
  uint16_t offset = FetchWord<P>();
  P::ChargeInternal(1);
  JumpTo<P>(P::Core().ShiftedPb | static_cast<uint16_t>(CurrentPc<P>() + offset));
}

template <class P> void JMP_Abs()
{
  JumpTo<P>(P::Core().ShiftedPb | FetchWord<P>());
  P::AfterLoopJump();
}

// The pointer of JMP (a) and JML [a] is in bank 0.
template <class P> void JMP_Ind()
{
  uint16_t operand = FetchWord<P>();
  P::NoteOpenBus(static_cast<uint8_t>(operand >> 8));
  JumpTo<P>(P::Core().ShiftedPb | P::ReadWord(operand));
}

// The pointer of JMP (a,x) and JSR (a,x) is in the program bank.
template <class P> void JMP_IndX()
{
  uint16_t operand = FetchWord<P>();
  P::NoteOpenBus(static_cast<uint8_t>(operand >> 8));
  P::ChargeInternal(1);
  uint16_t pointer = P::ReadWord(P::Core().ShiftedPb | static_cast<uint16_t>(operand + P::Reg().X));
  JumpTo<P>(P::Core().ShiftedPb | pointer);
}

template <class P> void JML_Long()
{
  uint32_t target = FetchLong<P>();
  SetProgramBank<P>(static_cast<uint8_t>(target >> 16));
  JumpTo<P>(target);
}

template <class P> void JML_IndLong()
{
  uint16_t operand = FetchWord<P>();
  P::NoteOpenBus(static_cast<uint8_t>(operand >> 8));
  P::ChargeInternal(2);
  uint16_t pointer = P::ReadWord(operand);
  uint8_t bank = P::ReadByte(static_cast<uint16_t>(operand + 2));
  SetProgramBank<P>(bank);
  JumpTo<P>(P::Core().ShiftedPb | pointer);
}

// Calls push the address of their last operand byte.
template <class P> void JSR_Abs()
{
  uint16_t target = FetchWord<P>();
  P::ChargeInternal(1);
  PushWord<P>(static_cast<uint16_t>(CurrentPc<P>() - 1));
  JumpTo<P>(P::Core().ShiftedPb | target);
}

template <class P> void JSR_IndX()
{
  uint16_t operand = FetchWord<P>();
  P::NoteOpenBus(static_cast<uint8_t>(operand >> 8));
  P::ChargeInternal(1);
  PushWord<P>(static_cast<uint16_t>(CurrentPc<P>() - 1));
  uint16_t pointer = P::ReadWord(P::Core().ShiftedPb | static_cast<uint16_t>(operand + P::Reg().X));
  JumpTo<P>(P::Core().ShiftedPb | pointer);
}

template <class P> void JSL_Long()
{
  uint32_t target = FetchLong<P>();
  PushByte<P>(P::Reg().PB);
  PushWord<P>(static_cast<uint16_t>(CurrentPc<P>() - 1));
  SetProgramBank<P>(static_cast<uint8_t>(target >> 16));
  JumpTo<P>(target);
}

template <class P> void RTS()
{
  P::ChargeInternal(3);
  uint16_t pc = PullWord<P>();
  JumpTo<P>(P::Core().ShiftedPb | static_cast<uint16_t>(pc + 1));
}

template <class P> void RTL()
{
  P::ChargeInternal(2);
  uint16_t pc = PullWord<P>();
  SetProgramBank<P>(PullByte<P>());
  JumpTo<P>(P::Core().ShiftedPb | static_cast<uint16_t>(pc + 1));
}

// RTI: P, the PC, and in native mode the program bank.  Emulation mode keeps
// M and X set and the program bank as it is.
template <class P> void RTI()
{
  auto& reg = P::Reg();
  P::ChargeInternal(2);
  reg.P = static_cast<uint16_t>((reg.P & 0xFF00) | PullByte<P>());
  uint16_t pc = PullWord<P>();
  if (InEmulationMode<P>())
    reg.P |= P_MEMORY8 | P_INDEX8;
  else
    SetProgramBank<P>(PullByte<P>());
  UnpackStatus(reg.P, P::Core());
  ApplyRegisterWidths<P>();
  JumpTo<P>(P::Core().ShiftedPb | pc);
  P::AfterIrqMaskMayClear();
}

template <class P> void BRK()
{
  P::OnBrk();
  EnterSoftwareInterrupt<P>(0xFFE6, 0xFFFE);
}

template <class P> void COP()
{
  EnterSoftwareInterrupt<P>(0xFFE4, 0xFFF4);
}

// WAI executes again and again (the PC stays on its opcode) until an
// interrupt moves the PC past it.
template <class P> void WAI()
{
  P::State().WaitingForInterrupt = 1;
  P::Pc().PcPointer--;
  P::WhileWaiting();
}

// STP halts the CPU on its own opcode; interrupts are still taken and
// return to it.
template <class P> void STP()
{
  P::Pc().PcPointer--;
  P::State().Flags |= CPU_FLAG_STOPPED;
}

// WDM is two bytes long: the chip fetches its signature byte and skips it,
// so `WDM #$00` is a marker or a delay, never a BRK.
template <class P> void WDM()
{
  FetchByte<P>();
}

} // namespace CpuOps
