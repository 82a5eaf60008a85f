// Super FX control flow: STOP, NOP, CACHE, the relative branches, LOOP,
// LINK, JMP and LJMP.
#include "common/chips/superfx/superfx_ops.h"

namespace
{

enum class Condition
{
  ALWAYS,
  GE, // S = OV, S from bit 15
  LT,
  NE,
  EQ,
  PL, // bits 15 and 19 clear (MERGE keeps its S in bit 19)
  MI,
  CC,
  CS,
  VC,
  VS,
};

template <Condition C> inline bool Taken()
{
  const SuperFxState& fx = g_SuperFx;
  bool s = (fx.ResultWord >> 15) & 1;
  bool ov = fx.OverflowFlag & 1;
  switch (C)
  {
    case Condition::ALWAYS: return true;
    case Condition::GE: return s == ov;
    case Condition::LT: return s != ov;
    case Condition::NE: return (fx.ResultWord & 0xFFFF) != 0;
    case Condition::EQ: return (fx.ResultWord & 0xFFFF) == 0;
    case Condition::PL: return (fx.ResultWord & 0x88000) == 0;
    case Condition::MI: return (fx.ResultWord & 0x88000) != 0;
    case Condition::CC: return !(fx.CarryFlag & 1);
    case Condition::CS: return fx.CarryFlag & 1;
    case Condition::VC: return !ov;
    case Condition::VS: return ov;
  }
  return false;
}

// A branch at A decides on the flags as they are, fetches the delay-slot
// opcode at A + 2 and, when taken, continues at A + 2 + e in the same bank.
// The delay-slot instruction runs in the branch's own group, so it reads its
// operands from the target and a prefix there wraps the target instruction.
template <Condition C, uint32_t GROUP> void Branch(SuperFxSlice& s)
{
  int32_t e = static_cast<int8_t>(FetchOperand(s));
  uint32_t delay_slot = s.Pc;
  bool taken = Taken<C>();
  Prefetch(s);
  if (taken)
    s.Pc = (delay_slot + static_cast<uint32_t>(e)) & 0xFFFF;
  s.NextGroup = GROUP;
}

void Stop(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  Prefetch(s);
  fx.SFR &= ~SFR_GO;
  if (!(fx.CFGR & 0x80))
    fx.SFR |= SFR_IRQ;
  // The counter falls by the instructions this slice ran (wrapping).
  SuperFxCoreContext& core = g_SuperFxCore;
  core.IrqTimingCounter = static_cast<int32_t>(static_cast<uint32_t>(core.IrqTimingCounter) +
                                               static_cast<uint32_t>(s.Budget + s.HeldBudget) - 0x10000000u);
  s.Budget = 1;
  s.NextGroup = GROUP_STOP;
}

void Nop(SuperFxSlice& s)
{
  Prefetch(s);
}

// CBR follows the code offset once between two LJMPs.  The instruction cache
// itself is not modelled: code always runs from its bank.
inline void SetCacheBase(uint32_t offset)
{
  SuperFxState& fx = g_SuperFx;
  uint32_t base = offset & 0xFFF0;
  if (base != fx.CBR && !fx.CacheBaseSet)
  {
    fx.CBR = base;
    fx.CacheBaseSet = 1;
  }
}

void Cache(SuperFxSlice& s)
{
  SetCacheBase(s.Pc);
  Prefetch(s);
}

void Loop(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  uint32_t count = (fx.R[12] - 1) & 0xFFFF;
  fx.R[12] = count;
  fx.ResultWord = count;
  Prefetch(s);
  if (count != 0)
    s.Pc = fx.R[13] & 0xFFFF;
}

template <uint32_t N> void Link(SuperFxSlice& s)
{
  uint32_t link = (s.Pc + N) & 0xFFFF;
  Prefetch(s);
  g_SuperFx.R[11] = link;
}

// JMP and LJMP fetch the delay-slot opcode without advancing and then move
// the program counter; the delay slot runs as the next instruction.
template <int N> void Jmp(SuperFxSlice& s)
{
  s.Pipe = s.Code[s.Pc];
  s.Pc = g_SuperFx.R[N] & 0xFFFF;
}

template <int N> void Ljmp(SuperFxSlice& s)
{
  SuperFxState& fx = g_SuperFx;
  s.Pipe = s.Code[s.Pc];
  uint32_t offset = *s.Sreg & 0xFFFF;
  fx.PBR = fx.R[N] & 0x7F;
  g_SuperFxCore.CodeBankPointer = g_SuperFxTables.Banks[fx.PBR];
  s.Code = g_SuperFxCore.CodeBankPointer;
  s.Pc = offset;
  fx.CacheBaseSet = 0;
  SetCacheBase(offset);
}

template <uint32_t GROUP> void PutBranches(SuperFxRows& rows)
{
  PutRun(rows, ALL_ROWS, 0x05,
         {Branch<Condition::ALWAYS, GROUP>, Branch<Condition::GE, GROUP>, Branch<Condition::LT, GROUP>,
          Branch<Condition::NE, GROUP>, Branch<Condition::EQ, GROUP>, Branch<Condition::PL, GROUP>,
          Branch<Condition::MI, GROUP>, Branch<Condition::CC, GROUP>, Branch<Condition::CS, GROUP>,
          Branch<Condition::VC, GROUP>, Branch<Condition::VS, GROUP>});
}

} // namespace

void FillSuperFxBranchHandlers(SuperFxRows& rows, uint32_t group)
{
  switch (group)
  {
    case GROUP_MAIN:
      PutBranches<GROUP_MAIN>(rows);
      PutRun(rows, ALL_ROWS, 0x00, {Stop, Nop, Cache});
      PutHandler(rows, ALL_ROWS, 0x3C, Loop);
      PutRun(rows, ALL_ROWS, 0x91, {Link<1>, Link<2>, Link<3>, Link<4>});
      PutRun(rows, ROW_ALT0 | ROW_ALT2 | ROW_ALT3, 0x98,
             {Jmp<8>, Jmp<9>, Jmp<10>, Jmp<11>, Jmp<12>, Jmp<13>});
      PutRun(rows, ROW_ALT1, 0x98, {Ljmp<8>, Ljmp<9>, Ljmp<10>, Ljmp<11>, Ljmp<12>, Ljmp<13>});
      break;
    case GROUP_AFTER_R15: PutBranches<GROUP_AFTER_R15>(rows); break;
    default: PutBranches<GROUP_AFTER_WITH>(rows); break;
  }
}
