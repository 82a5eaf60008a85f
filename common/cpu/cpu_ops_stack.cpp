// 65c816 stack instructions, flag instructions, REP/SEP/XCE and the block
// moves MVN/MVP.
#include "common/cpu/cpu_ops.h"

namespace CpuOps
{

namespace
{

// A block move moves one byte per execution and runs again until A has
// counted down past zero, so interrupts are taken between the bytes.
template <bool WIDE, int STEP> inline void MoveBlockByte()
{
  uint8_t destination_bank = g_Cpu.PcPointer[0];
  uint8_t source_bank = g_Cpu.PcPointer[1];
  g_Cpu.Cycles += g_Cpu.MemSpeedX2;
  g_Reg.DB = destination_bank;
  g_CpuInt.ShiftedDb = static_cast<uint32_t>(destination_bank) << 16;
  g_Cpu.OpenBusByte = source_bank;
  uint8_t value = ReadBusByte((static_cast<uint32_t>(source_bank) << 16) | g_Reg.X);
  WriteBusByte(g_CpuInt.ShiftedDb | g_Reg.Y, value);
  SetRegister<WIDE>(g_Reg.X, static_cast<uint16_t>(g_Reg.X + STEP));
  SetRegister<WIDE>(g_Reg.Y, static_cast<uint16_t>(g_Reg.Y + STEP));
  ChargeInternal(2);
  g_Reg.A--;
  if (g_Reg.A != 0xFFFF)
    g_Cpu.PcPointer--;
  else
    g_Cpu.PcPointer += 2;
}

// REP and SEP change P and the split flags alike.  Emulation mode keeps M
// and X set.
inline void ChangeStatusBits(uint8_t mask, bool set)
{
  ChargeInternal(1);
  if (set)
  {
    g_Reg.P |= mask;
    if (mask & P_CARRY)
      g_CpuInt.CarryFlag = 1;
    if (mask & P_ZERO)
      g_CpuInt.ZeroResult = 0;
    if (mask & P_OVERFLOW)
      g_CpuInt.OverflowFlag = 1;
    if (mask & P_NEGATIVE)
      g_CpuInt.NegativeResult |= 0x80;
  }
  else
  {
    g_Reg.P &= static_cast<uint16_t>(~mask);
    if (mask & P_CARRY)
      g_CpuInt.CarryFlag = 0;
    if (mask & P_ZERO)
      g_CpuInt.ZeroResult = 1;
    if (mask & P_OVERFLOW)
      g_CpuInt.OverflowFlag = 0;
    if (mask & P_NEGATIVE)
      g_CpuInt.NegativeResult &= 0x7F;
  }
  if (InEmulationMode())
    g_Reg.P |= P_MEMORY8 | P_INDEX8;
  ApplyRegisterWidths();
}

} // namespace

template <bool WIDE> void PHA()
{
  ChargeInternal(1);
  PushData<WIDE>(g_Reg.A);
}

template <bool WIDE> void PHX()
{
  ChargeInternal(1);
  PushData<WIDE>(g_Reg.X);
}

template <bool WIDE> void PHY()
{
  ChargeInternal(1);
  PushData<WIDE>(g_Reg.Y);
}

template <bool WIDE> void PLA()
{
  ChargeInternal(2);
  uint16_t value = PullData<WIDE>();
  SetRegister<WIDE>(g_Reg.A, value);
  SetNZ<WIDE>(value);
}

template <bool WIDE> void PLX()
{
  ChargeInternal(2);
  uint16_t value = PullData<WIDE>();
  SetRegister<WIDE>(g_Reg.X, value);
  SetNZ<WIDE>(value);
}

template <bool WIDE> void PLY()
{
  ChargeInternal(2);
  uint16_t value = PullData<WIDE>();
  SetRegister<WIDE>(g_Reg.Y, value);
  SetNZ<WIDE>(value);
}

void PHB()
{
  ChargeInternal(1);
  PushByte(g_Reg.DB);
}

void PHD()
{
  ChargeInternal(1);
  PushWord(g_Reg.D);
}

void PHK()
{
  ChargeInternal(1);
  PushByte(g_Reg.PB);
}

void PHP()
{
  ChargeInternal(1);
  PushByte(PackStatusByte());
}

void PLB()
{
  ChargeInternal(2);
  g_Reg.DB = PullByte();
  g_CpuInt.ShiftedDb = static_cast<uint32_t>(g_Reg.DB) << 16;
  SetNZ<false>(g_Reg.DB);
}

void PLD()
{
  ChargeInternal(2);
  g_Reg.D = PullWord();
  SetNZ<true>(g_Reg.D);
}

// PLP does not force M and X in emulation mode: the pulled bits 4 and 5 stay
// in P (a later PHP pushes them) while table 0 stays selected.
void PLP()
{
  ChargeInternal(2);
  g_Reg.P = static_cast<uint16_t>((g_Reg.P & 0xFF00) | PullByte());
  UnpackStatus();
  ApplyRegisterWidths();
}

void PEA()
{
  PushWord(FetchWord());
}

void PEI()
{
  uint8_t operand = FetchByte();
  g_Cpu.OpenBusByte = operand;
  PushWord(ReadBusWord(static_cast<uint16_t>(g_Reg.D + operand)));
}

void PER()
{
  uint16_t offset = FetchWord();
  ChargeInternal(1);
  PushWord(static_cast<uint16_t>(CurrentPc() + offset));
}

void CLC()
{
  ChargeInternal(1);
  g_CpuInt.CarryFlag = 0;
}

void SEC()
{
  ChargeInternal(1);
  g_CpuInt.CarryFlag = 1;
}

// While the V-blank NMI of this frame is active, CLI also drops every IRQ
// source, so a pending IRQ goes away at the next loop top.
void CLI()
{
  ChargeInternal(1);
  g_Reg.P &= static_cast<uint16_t>(~P_IRQ_DISABLE);
  if (g_Cpu.NmiActive)
    g_Cpu.IrqSources = 0;
}

void SEI()
{
  ChargeInternal(1);
  g_Reg.P |= P_IRQ_DISABLE;
}

void CLD()
{
  ChargeInternal(1);
  g_Reg.P &= static_cast<uint16_t>(~P_DECIMAL);
}

void SED()
{
  ChargeInternal(1);
  g_Reg.P |= P_DECIMAL;
}

void CLV()
{
  ChargeInternal(1);
  g_CpuInt.OverflowFlag = 0;
}

void REP()
{
  ChangeStatusBits(FetchByte(), false);
}

void SEP()
{
  ChangeStatusBits(FetchByte(), true);
}

// XCE swaps C and E.  Entering emulation mode sets M and X and moves the
// stack into page one.
void XCE()
{
  ChargeInternal(1);
  uint8_t carry = g_CpuInt.CarryFlag;
  g_CpuInt.CarryFlag = InEmulationMode() ? 1 : 0;
  if (carry)
  {
    g_Reg.P |= P_EMULATION | P_MEMORY8 | P_INDEX8;
    g_Reg.S = static_cast<uint16_t>(0x0100 | (g_Reg.S & 0xFF));
  }
  else
  {
    g_Reg.P &= static_cast<uint16_t>(~P_EMULATION);
  }
  ApplyRegisterWidths();
}

void NOP()
{
  ChargeInternal(1);
}

template <bool WIDE> void MVN()
{
  MoveBlockByte<WIDE, 1>();
}
template <bool WIDE> void MVP()
{
  MoveBlockByte<WIDE, -1>();
}

} // namespace CpuOps

CPU_OPS_INSTANTIATE_WIDTHS(PHA)
CPU_OPS_INSTANTIATE_WIDTHS(PHX)
CPU_OPS_INSTANTIATE_WIDTHS(PHY)
CPU_OPS_INSTANTIATE_WIDTHS(PLA)
CPU_OPS_INSTANTIATE_WIDTHS(PLX)
CPU_OPS_INSTANTIATE_WIDTHS(PLY)
CPU_OPS_INSTANTIATE_WIDTHS(MVN)
CPU_OPS_INSTANTIATE_WIDTHS(MVP)
