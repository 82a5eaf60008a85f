// 65c816 branches, jumps, calls and returns, and the instructions that stop
// or trap the processor: BRK, COP, RTI, WAI, STP, WDM.
#include "common/cpu/cpu_ops.h"
#include "common/settings.h"
#include "common/sound/apu.h"

namespace CpuOps
{

namespace
{

enum class Condition : uint8_t
{
  PLUS,
  MINUS,
  OVERFLOW_CLEAR,
  OVERFLOW_SET,
  CARRY_CLEAR,
  CARRY_SET,
  NOT_ZERO,
  ZERO,
};

template <Condition CONDITION> inline bool ConditionHolds()
{
  switch (CONDITION)
  {
    case Condition::PLUS: return !(g_CpuInt.NegativeResult & 0x80);
    case Condition::MINUS: return (g_CpuInt.NegativeResult & 0x80) != 0;
    case Condition::OVERFLOW_CLEAR: return !g_CpuInt.OverflowFlag;
    case Condition::OVERFLOW_SET: return g_CpuInt.OverflowFlag != 0;
    case Condition::CARRY_CLEAR: return !g_CpuInt.CarryFlag;
    case Condition::CARRY_SET: return g_CpuInt.CarryFlag != 0;
    case Condition::NOT_ZERO: return g_CpuInt.ZeroResult != 0;
    case Condition::ZERO: return g_CpuInt.ZeroResult == 0;
  }
  return false;
}

// Runs the sound CPU up to the next event after the main CPU has skipped
// there, at least one instruction.  While it runs CpuRunning is 0, which lets
// the sound CPU's own idle check end the catch-up by moving both counters.
inline void RunSoundCpuToNextEvent()
{
  if (!g_SoundCtx.Running)
    return;
  g_CpuInt.CpuRunning = 0;
  do
    StepSoundCpu();
  while (g_SoundCpu.Cycles < g_Cpu.NextEvent);
  g_CpuInt.CpuRunning = 1;
}

// Jumps the cycle count to the next event.  An instruction that has already
// run past the event keeps its cycles: time never goes backwards.
inline void SkipToNextEvent()
{
  if (g_Cpu.Cycles < g_Cpu.NextEvent)
    g_Cpu.Cycles = g_Cpu.NextEvent;
  RunSoundCpuToNextEvent();
}

// The idle-loop skip, after a taken branch.  A loop whose only bus access is
// a read of RAM or a polled status register, and that branches back onto
// that read, cannot change anything before the next event, so the time up
// to the event is skipped.  IdleCounter counts the events since the last
// skip: after a skip the event sets it to 1, the next pass runs normally and
// takes it to 0, the pass after that skips again.
inline void TestIdleLoop()
{
  if (!g_Settings.IdleLoopSkip || g_Cpu.IdleAddress != g_Cpu.PcPointer)
    return;
  if (g_Cpu.IdleCounter == 0 && !(g_Cpu.Flags & (CPU_FLAG_NMI | CPU_FLAG_IRQ)))
  {
    g_Cpu.IdleAddress = nullptr;
    SkipToNextEvent();
  }
  else if (g_Cpu.IdleCounter >= 3)
  {
    g_Cpu.IdleCounter = 1;
  }
  else
  {
    g_Cpu.IdleCounter--; // from 0 it wraps; the next refusal makes it 1
  }
}

// The branch skip: after a read of the sound ports while the sound CPU is
// not emulated, the next conditional branch is forced out of what is most
// likely a wait for the sound CPU, by the user's chosen method.  Returns
// true when the branch is finished.
template <Condition CONDITION> inline bool SkipSoundWaitBranch(uint16_t current, uint16_t target)
{
  g_Cpu.BranchSkip = 0;
  constexpr bool IS_BEQ = CONDITION == Condition::ZERO;
  constexpr bool IS_BNE_BMI_BPL =
      CONDITION == Condition::NOT_ZERO || CONDITION == Condition::MINUS || CONDITION == Condition::PLUS;
  bool backward = current > target;
  switch (g_Settings.SoundSkipMethod)
  {
    case 0: return backward;
    case 1:
      if (IS_BEQ)
        g_Cpu.PcPointer = g_Cpu.PcBase + target;
      return IS_BEQ || IS_BNE_BMI_BPL;
    case 3:
      if (!IS_BEQ && !IS_BNE_BMI_BPL)
        return false;
      if (backward)
        return true;
      // Forward: the branch ends at its target whether or not it is taken.
      g_Cpu.PcPointer = g_Cpu.PcBase + target;
      return false;
    default: return false;
  }
}

// Short branches stay in the block the PC was resolved in: the target is a
// 16-bit offset from PcBase, with no map lookup and no change of MemSpeed.
// BCC and BCS take no part in the idle-loop skip.
template <Condition CONDITION> inline void Branch()
{
  int8_t offset = static_cast<int8_t>(FetchByte());
  uint16_t current = CurrentPc();
  uint16_t target = static_cast<uint16_t>(current + offset);
  if (g_Cpu.BranchSkip) [[unlikely]]
  {
    if (SkipSoundWaitBranch<CONDITION>(current, target))
      return;
  }
  if (!ConditionHolds<CONDITION>())
    return;
  ChargeInternal(1);
  g_Cpu.PcPointer = g_Cpu.PcBase + target;
  if constexpr (CONDITION != Condition::CARRY_CLEAR && CONDITION != Condition::CARRY_SET)
    TestIdleLoop();
}

inline void JumpTo(uint32_t address)
{
  g_Cpu.PcPointer = SetPcBase(address);
}

inline void SetProgramBank(uint8_t bank)
{
  g_Reg.PB = bank;
  g_CpuInt.ShiftedPb = static_cast<uint32_t>(bank) << 16;
}

// BRK and COP: the PC after the signature byte (which costs nothing), then
// the packed status byte, which stays on the open bus.  Emulation mode
// pushes no program bank; the status byte's bit 4 is pushed as P holds it.
inline void EnterSoftwareInterrupt(uint16_t native_vector, uint16_t emulation_vector)
{
  g_Cpu.PcPointer++;
  bool native = !InEmulationMode();
  if (native)
    PushByte(g_Reg.PB);
  PushWord(CurrentPc());
  uint8_t status = PackStatusByte();
  g_Cpu.OpenBusByte = status;
  PushByte(status);
  g_Reg.P = static_cast<uint16_t>((g_Reg.P & 0xFF00) | ((status & ~P_DECIMAL) | P_IRQ_DISABLE));
  SetProgramBank(0);
  ChargeInternal(native ? 2 : 1);
  JumpTo(ReadBusWord(native ? native_vector : emulation_vector));
}

} // namespace

void BPL()
{
  Branch<Condition::PLUS>();
}
void BMI()
{
  Branch<Condition::MINUS>();
}
void BVC()
{
  Branch<Condition::OVERFLOW_CLEAR>();
}
void BVS()
{
  Branch<Condition::OVERFLOW_SET>();
}
void BCC()
{
  Branch<Condition::CARRY_CLEAR>();
}
void BCS()
{
  Branch<Condition::CARRY_SET>();
}
void BNE()
{
  Branch<Condition::NOT_ZERO>();
}
void BEQ()
{
  Branch<Condition::ZERO>();
}

void BRA()
{
  int8_t offset = static_cast<int8_t>(FetchByte());
  ChargeInternal(1);
  g_Cpu.PcPointer = g_Cpu.PcBase + static_cast<uint16_t>(CurrentPc() + offset);
}

// BRL resolves its target through the map, like the jumps.
void BRL()
{
  uint16_t offset = FetchWord();
  ChargeInternal(1);
  JumpTo(g_CpuInt.ShiftedPb | static_cast<uint16_t>(CurrentPc() + offset));
}

void JMP_Abs()
{
  JumpTo(g_CpuInt.ShiftedPb | FetchWord());
}

// The pointer of JMP (a) and JML [a] is in bank 0.
void JMP_Ind()
{
  uint16_t operand = FetchWord();
  g_Cpu.OpenBusByte = static_cast<uint8_t>(operand >> 8);
  JumpTo(g_CpuInt.ShiftedPb | ReadBusWord(operand));
}

// The pointer of JMP (a,x) and JSR (a,x) is in the program bank.
void JMP_IndX()
{
  uint16_t operand = FetchWord();
  g_Cpu.OpenBusByte = static_cast<uint8_t>(operand >> 8);
  ChargeInternal(1);
  uint16_t pointer = ReadBusWord(g_CpuInt.ShiftedPb | static_cast<uint16_t>(operand + g_Reg.X));
  JumpTo(g_CpuInt.ShiftedPb | pointer);
}

void JML_Long()
{
  uint32_t target = FetchLong();
  SetProgramBank(static_cast<uint8_t>(target >> 16));
  JumpTo(target);
}

void JML_IndLong()
{
  uint16_t operand = FetchWord();
  g_Cpu.OpenBusByte = static_cast<uint8_t>(operand >> 8);
  ChargeInternal(2);
  uint16_t pointer = ReadBusWord(operand);
  uint8_t bank = ReadBusByte(static_cast<uint16_t>(operand + 2));
  SetProgramBank(bank);
  JumpTo(g_CpuInt.ShiftedPb | pointer);
}

// Calls push the address of their last operand byte.
void JSR_Abs()
{
  uint16_t target = FetchWord();
  ChargeInternal(1);
  PushWord(static_cast<uint16_t>(CurrentPc() - 1));
  JumpTo(g_CpuInt.ShiftedPb | target);
}

void JSR_IndX()
{
  uint16_t operand = FetchWord();
  g_Cpu.OpenBusByte = static_cast<uint8_t>(operand >> 8);
  ChargeInternal(1);
  PushWord(static_cast<uint16_t>(CurrentPc() - 1));
  uint16_t pointer = ReadBusWord(g_CpuInt.ShiftedPb | static_cast<uint16_t>(operand + g_Reg.X));
  JumpTo(g_CpuInt.ShiftedPb | pointer);
}

void JSL_Long()
{
  uint32_t target = FetchLong();
  PushByte(g_Reg.PB);
  PushWord(static_cast<uint16_t>(CurrentPc() - 1));
  SetProgramBank(static_cast<uint8_t>(target >> 16));
  JumpTo(target);
}

void RTS()
{
  ChargeInternal(3);
  uint16_t pc = PullWord();
  JumpTo(g_CpuInt.ShiftedPb | static_cast<uint16_t>(pc + 1));
}

void RTL()
{
  ChargeInternal(2);
  uint16_t pc = PullWord();
  SetProgramBank(PullByte());
  JumpTo(g_CpuInt.ShiftedPb | static_cast<uint16_t>(pc + 1));
}

// RTI: P, the PC, and in native mode the program bank.  Emulation mode keeps
// M and X set and the program bank as it is.
void RTI()
{
  ChargeInternal(2);
  g_Reg.P = static_cast<uint16_t>((g_Reg.P & 0xFF00) | PullByte());
  uint16_t pc = PullWord();
  if (InEmulationMode())
    g_Reg.P |= P_MEMORY8 | P_INDEX8;
  else
    SetProgramBank(PullByte());
  UnpackStatus();
  ApplyRegisterWidths();
  JumpTo(g_CpuInt.ShiftedPb | pc);
}

void BRK()
{
  g_Cpu.BrkSeen = 1;
  EnterSoftwareInterrupt(0xFFE6, 0xFFFE);
}

void COP()
{
  EnterSoftwareInterrupt(0xFFE4, 0xFFF4);
}

// WAI executes again and again (the PC stays on its opcode) until an
// interrupt moves the PC past it.  With the idle-loop skip each execution
// jumps to the next event, since nothing but an event can end the wait;
// once an interrupt is pending its delay counts WAI executions, so those run
// at their normal cost and the interrupt is entered as early as without the
// skip, not several events late.
void WAI()
{
  g_Cpu.WaitingForInterrupt = 1;
  g_Cpu.PcPointer--;
  if (g_Settings.IdleLoopSkip && !(g_Cpu.Flags & (CPU_FLAG_NMI | CPU_FLAG_IRQ)))
    SkipToNextEvent();
  else
    ChargeInternal(2);
}

// STP halts the CPU on its own opcode; interrupts are still taken and
// return to it.
void STP()
{
  g_Cpu.PcPointer--;
  g_Cpu.Flags |= CPU_FLAG_STOPPED;
}

// WDM costs its opcode fetch only; the byte after it runs as the next opcode.
void WDM()
{
}

} // namespace CpuOps
