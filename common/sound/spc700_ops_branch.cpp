// SPC700 control flow: the conditional branches (with the idle check of the
// polling ones), BBS, BBC, CBNE, DBNZ, BRA, the jumps, calls and returns,
// TCALL, BRK, NOP, SLEEP and STOP.
#include "common/sound/spc700.h"
#include "common/sound/spc700_ops.h"

namespace
{

// Conditions for BranchIf, in clear and set pairs. ZeroSet is what the final else of
// TestSpcCondition handles.
enum class SpcCondition
{
  NegativeClear,
  NegativeSet,
  OverflowClear,
  OverflowSet,
  CarryClear,
  CarrySet,
  ZeroClear,
  ZeroSet,
};

template <SpcCondition K> inline bool TestSpcCondition()
{
  // N and Z both come from the one ZeroNegative byte: $80 is negative and not zero, $00 is zero
  // and not negative.
  const SoundCpuContext& ctx = g_SoundCtx;
  if constexpr (K == SpcCondition::NegativeClear)
    return !(ctx.ZeroNegative & 0x80);
  else if constexpr (K == SpcCondition::NegativeSet)
    return (ctx.ZeroNegative & 0x80) != 0;
  else if constexpr (K == SpcCondition::OverflowClear)
    return !ctx.Overflow;
  else if constexpr (K == SpcCondition::OverflowSet)
    return ctx.Overflow != 0;
  else if constexpr (K == SpcCondition::CarryClear)
    return !ctx.Carry;
  else if constexpr (K == SpcCondition::CarrySet)
    return ctx.Carry != 0;
  else if constexpr (K == SpcCondition::ZeroClear)
    return ctx.ZeroNegative != 0;
  else
    return ctx.ZeroNegative == 0;
}

// A taken conditional branch costs two more SPC700 cycles.  The polling
// branches then look for an idle loop.
template <bool IDLE_CHECK> inline void TakeSpcBranch(uint16_t target)
{
  // PC moves first, because the idle check below is meant to look at the branch target and not at
  // the branch.
  SetSpcPc(target);
  g_SoundCpu.Cycles += g_SoundCtx.TakenBranchCycles;
  if constexpr (IDLE_CHECK)
    CheckSoundIdleLoop(g_SoundCtx.PcPointer);
}

template <SpcCondition K, bool IDLE_CHECK> inline void BranchIf()
{
  // Fetched before the test so that a branch not taken still steps over its offset, and so that
  // the target is worked out from the following instruction.
  uint8_t offset = FetchSpcByte();
  if (TestSpcCondition<K>())
    TakeSpcBranch<IDLE_CHECK>(SpcBranchTarget(offset));
}

template <int BIT, bool SET> inline void BranchOnDirectBit()
{
  uint8_t offset = FetchSpcByte();
  uint8_t relative = FetchSpcByte();
  // Reduced to a bool so that it compares directly with SET, which is true for BBS and false for
  // BBC.
  bool bit = (ReadSoundDirectPage(offset) >> BIT) & 1;
  if (bit == SET)
    TakeSpcBranch<false>(SpcBranchTarget(relative));
}

template <SpcOperand O> inline void CompareAndBranch()
{
  // The operand comes before the branch offset in the instruction, so it has to be located first.
  uint16_t location = LocateSpcOperand<O>();
  uint8_t relative = FetchSpcByte();
  // A plain comparison is used instead of ApplySpcAlu, so CBNE leaves all flags alone.
  if (ReadSpcAt<O>(location) != SpcA())
    TakeSpcBranch<true>(SpcBranchTarget(relative));
}

template <int N> inline void TableCall()
{
  // TCALL has no operand bytes, so PC already points at the next instruction, which is the right
  // return address.
  PushSpcWord(SpcPcAddress());
  // The vectors run downwards: N = 0 reads $FFDE and N = 15 reads $FFC0.
  SetSpcPc(ReadSpcVector(static_cast<uint16_t>(0xFFDE - 2 * N)));
}

} // namespace

// clang-format off
void SpcOpBplRel() { BranchIf<SpcCondition::NegativeClear, true>(); }
void SpcOpBmiRel() { BranchIf<SpcCondition::NegativeSet, true>(); }
// BVC and BVS are the only two in this group that skip the idle check.
void SpcOpBvcRel() { BranchIf<SpcCondition::OverflowClear, false>(); }
void SpcOpBvsRel() { BranchIf<SpcCondition::OverflowSet, false>(); }
void SpcOpBccRel() { BranchIf<SpcCondition::CarryClear, true>(); }
void SpcOpBcsRel() { BranchIf<SpcCondition::CarrySet, true>(); }
void SpcOpBneRel() { BranchIf<SpcCondition::ZeroClear, true>(); }
void SpcOpBeqRel() { BranchIf<SpcCondition::ZeroSet, true>(); }

void SpcOpBbsDpBit0Rel() { BranchOnDirectBit<0, true>(); }
void SpcOpBbsDpBit1Rel() { BranchOnDirectBit<1, true>(); }
void SpcOpBbsDpBit2Rel() { BranchOnDirectBit<2, true>(); }
void SpcOpBbsDpBit3Rel() { BranchOnDirectBit<3, true>(); }
void SpcOpBbsDpBit4Rel() { BranchOnDirectBit<4, true>(); }
void SpcOpBbsDpBit5Rel() { BranchOnDirectBit<5, true>(); }
void SpcOpBbsDpBit6Rel() { BranchOnDirectBit<6, true>(); }
void SpcOpBbsDpBit7Rel() { BranchOnDirectBit<7, true>(); }
void SpcOpBbcDpBit0Rel() { BranchOnDirectBit<0, false>(); }
void SpcOpBbcDpBit1Rel() { BranchOnDirectBit<1, false>(); }
void SpcOpBbcDpBit2Rel() { BranchOnDirectBit<2, false>(); }
void SpcOpBbcDpBit3Rel() { BranchOnDirectBit<3, false>(); }
void SpcOpBbcDpBit4Rel() { BranchOnDirectBit<4, false>(); }
void SpcOpBbcDpBit5Rel() { BranchOnDirectBit<5, false>(); }
void SpcOpBbcDpBit6Rel() { BranchOnDirectBit<6, false>(); }
void SpcOpBbcDpBit7Rel() { BranchOnDirectBit<7, false>(); }

void SpcOpCbneDpRel()  { CompareAndBranch<SpcOperand::Dp>(); }
void SpcOpCbneDpXRel() { CompareAndBranch<SpcOperand::DpX>(); }

void SpcOpTcall0()  { TableCall<0>(); }
void SpcOpTcall1()  { TableCall<1>(); }
void SpcOpTcall2()  { TableCall<2>(); }
void SpcOpTcall3()  { TableCall<3>(); }
void SpcOpTcall4()  { TableCall<4>(); }
void SpcOpTcall5()  { TableCall<5>(); }
void SpcOpTcall6()  { TableCall<6>(); }
void SpcOpTcall7()  { TableCall<7>(); }
void SpcOpTcall8()  { TableCall<8>(); }
void SpcOpTcall9()  { TableCall<9>(); }
void SpcOpTcall10() { TableCall<10>(); }
void SpcOpTcall11() { TableCall<11>(); }
void SpcOpTcall12() { TableCall<12>(); }
void SpcOpTcall13() { TableCall<13>(); }
void SpcOpTcall14() { TableCall<14>(); }
void SpcOpTcall15() { TableCall<15>(); }
// clang-format on

// DBNZ changes no flags, runs no idle check and does not count in
// IdleCounter.  On $FD-$FF the read returns and clears the counter and the
// write of the decremented value is ignored.
void SpcOpDbnzDpRel()
{
  uint8_t offset = FetchSpcByte();
  uint8_t relative = FetchSpcByte();
  // $00 wraps to $FF and branches, so a loop that starts at 0 runs 256 times.
  uint8_t value = static_cast<uint8_t>(ReadSoundDirectPage(offset) - 1);
  WriteSoundDirectPage(offset, value);
  // Tests the computed value instead of reading the location again, which would give a different
  // answer where the write is ignored.
  if (value != 0)
    TakeSpcBranch<false>(SpcBranchTarget(relative));
}

void SpcOpDbnzYRel()
{
  uint8_t relative = FetchSpcByte();
  uint8_t y = static_cast<uint8_t>(SpcY() - 1);
  SetSpcY(y);
  if (y != 0)
    TakeSpcBranch<false>(SpcBranchTarget(relative));
}

void SpcOpBraRel()
{
  uint8_t relative = FetchSpcByte();
  // Sets PC directly and not through TakeSpcBranch, so no taken-branch cycles are added and no
  // idle check runs.
  SetSpcPc(SpcBranchTarget(relative));
}

void SpcOpJmpAbs()
{
  SetSpcPc(FetchSpcWord());
}

void SpcOpJmpAbsXInd()
{
  // X is added to the address of the pointer, not to the jump target. The sum wraps at 16 bits, as
  // does the address of the high byte.
  uint16_t address = static_cast<uint16_t>(FetchSpcWord() + g_SpcReg.X);
  uint8_t low = ReadSoundMemory(address);
  uint8_t high = ReadSoundMemory(static_cast<uint16_t>(address + 1));
  SetSpcPc(static_cast<uint16_t>(low | (high << 8)));
}

void SpcOpCallAbs()
{
  // The target is fetched before the push, so the saved PC is the instruction after the call.
  uint16_t target = FetchSpcWord();
  PushSpcWord(SpcPcAddress());
  SetSpcPc(target);
}

void SpcOpPcallUpage()
{
  uint8_t offset = FetchSpcByte();
  PushSpcWord(SpcPcAddress());
  // The operand selects an entry in the top page: $40 calls $FF40.
  SetSpcPc(static_cast<uint16_t>(0xFF00 + offset));
}

void SpcOpBrk()
{
  PushSpcWord(SpcPcAddress());
  // C, V, Z and N are held in g_SoundCtx while running, so they must be packed into P before it is
  // pushed.
  g_SpcReg.P = PackSpcStatus();
  PushSpcByte(g_SpcReg.P);
  g_SpcReg.P = static_cast<uint8_t>((g_SpcReg.P | SPC_P_BREAK) & ~SPC_P_IRQ);
  // The same vector as TCALL 0.
  SetSpcPc(ReadSpcVector(0xFFDE));
}

void SpcOpRet()
{
  SetSpcPc(PopSpcWord());
}

void SpcOpReti()
{
  // The status comes off first because BRK pushed it last, after the return address.
  UnpackSpcStatus(PopSpcByte());
  SetSpcPc(PopSpcWord());
}

void SpcOpNop()
{
}

// SLEEP and STOP halt until a timer expires or the main CPU touches a port.
void SpcOpSleep()
{
  // PC is left just past the opcode, so execution goes on from there once Running is set again.
  g_SoundCtx.Running = 0;
}

void SpcOpStop()
{
  g_SoundCtx.Running = 0;
}
