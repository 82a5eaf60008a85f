// 65c816 branches, jumps, calls and returns, and the instructions that stop
// or trap the processor: BRK, COP, RTI, WAI, STP, WDM.
#include "common/cpu_ops.h"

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

// Short branches stay in the block the PC was resolved in: the target is a
// 16-bit offset from PcBase, with no map lookup and no change of MemSpeed.
template <Condition CONDITION> inline void Branch()
{
  int8_t offset = static_cast<int8_t>(FetchByte());
  uint16_t target = static_cast<uint16_t>(CurrentPc() + offset);
  if (!ConditionHolds<CONDITION>())
    return;
  ChargeInternal(1);
  g_Cpu.PcPointer = g_Cpu.PcBase + target;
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
  OpenBusByte = status;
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
  OpenBusByte = static_cast<uint8_t>(operand >> 8);
  JumpTo(g_CpuInt.ShiftedPb | ReadBusWord(operand));
}

// The pointer of JMP (a,x) and JSR (a,x) is in the program bank.
void JMP_IndX()
{
  uint16_t operand = FetchWord();
  OpenBusByte = static_cast<uint8_t>(operand >> 8);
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
  OpenBusByte = static_cast<uint8_t>(operand >> 8);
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
  OpenBusByte = static_cast<uint8_t>(operand >> 8);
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
// interrupt moves the PC past it.
void WAI()
{
  g_Cpu.WaitingForInterrupt = 1;
  g_Cpu.PcPointer--;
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
