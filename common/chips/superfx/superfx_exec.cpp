// Super FX execution: the slice loop and its entry.
#include <algorithm>

#include "common/chips/superfx/superfx_ops.h"

SuperFxOpcodeTables g_SuperFxOpcodes;

namespace
{

// A loop closed by JMP, LJMP, LOOP or a write of R15 meets no branch, the
// only instructions that end a slice on the budget.  Past this many
// instructions beyond the budget any instruction ends the slice, so such a
// program cannot hold the emulation thread for ever.
constexpr int32_t RUNAWAY_MARGIN = 0x10000;

// A bank full of prefix bytes is one endless instruction.  A chain of more
// prefixes than a bank holds ends as if its instruction had completed (the
// prefixes are undone), and counts its length against the budget, so such a
// program reaches the end of its slice like any other runaway loop.
constexpr int32_t LONGEST_CHAIN = 0x10000;

// A program that runs this many instructions of an unlimited slice without
// stopping is taken for one that never stops: the console's Super FX runs
// well under a million instructions a frame, so no program that ends comes
// near it.  Such a program goes on in slices of RUNAWAY_SLICE_BUDGET
// instructions, one a line, until it stops, as the console's CPU keeps its
// pace while its Super FX loops; the unlimited budget's 2^28 instructions a
// line would hold the emulation thread for seconds at every line.
constexpr int32_t RUNAWAY_LIMIT = 1 << 24;
constexpr int32_t RUNAWAY_SLICE_BUDGET = 700;

inline bool IsBranch(uint32_t opcode)
{
  return opcode - 0x05 < 0x0B;
}

void RunUndoSteps(SuperFxSlice& s)
{
  uint32_t undo = s.Undo;
  s.Undo = 0;
  if ((undo & UNDO_R15) && s.R15Shadow != R15_NOT_WRITTEN)
  {
    g_SuperFx.R[15] = s.R15Shadow & 0xFFFF;
    s.Pc = s.R15Shadow & 0xFFFF;
  }
  if (undo & UNDO_R14)
    FollowR14();
  if (undo & UNDO_ALT)
    s.Alt = 0;
  if (undo & UNDO_SREG)
    s.Sreg = &g_SuperFx.R[0];
  if (undo & UNDO_DREG)
    s.Dreg = &g_SuperFx.R[0];
  if (undo & UNDO_B)
    g_SuperFx.BFlag = 0;
}

// Runs the instructions that prefixes and branches wrap, then their undo
// steps; true when STOP ran.
bool CompleteInstruction(SuperFxSlice& s)
{
  const SuperFxRows* groups = g_SuperFxOpcodes.Groups;
  for (int32_t chain = 0; s.NextGroup < GROUP_COUNT; chain++)
  {
    if (chain == LONGEST_CHAIN) [[unlikely]]
    {
      s.NextGroup = GROUP_NONE;
      s.Budget -= LONGEST_CHAIN;
      break;
    }
    uint32_t group = s.NextGroup;
    s.NextGroup = GROUP_NONE;
    groups[group][s.Alt][s.Pipe](s);
  }
  bool stop = s.NextGroup == GROUP_STOP;
  s.NextGroup = GROUP_NONE;
  if (s.Undo)
    RunUndoSteps(s);
  return stop;
}

void RunSuperFxSlice(int32_t held_budget)
{
  SuperFxState& fx = g_SuperFx;
  SuperFxSlice s;
  s.Code = g_SuperFxCore.CodeBankPointer;
  s.Pc = fx.R[15] & 0xFFFF;
  s.Pipe = fx.PipeByte & 0xFF;
  s.Alt = (fx.SFR & SFR_ALT_MASK) >> SFR_ALT_SHIFT;
  s.Sreg = &fx.R[fx.SourceIndex & 15];
  s.Dreg = &fx.R[fx.DestinationIndex & 15];
  s.NextGroup = GROUP_NONE;
  s.Undo = 0;
  s.R15Shadow = R15_NOT_WRITTEN;
  s.Budget = g_SuperFxCore.InstructionBudget;
  s.HeldBudget = held_budget;
  g_SuperFxCore.RamBankPointer = g_SuperFxCore.Ram + (fx.RAMBR & (SUPERFX_RAM_BANKS - 1)) * 0x10000;

  const SuperFxRows* groups = g_SuperFxOpcodes.Groups;
  for (;;)
  {
    uint32_t head = s.Pipe;
    groups[GROUP_MAIN][s.Alt][head](s);
    if (s.NextGroup != GROUP_NONE) [[unlikely]]
    {
      if (CompleteInstruction(s))
        break;
    }
    if (--s.Budget < 0) [[unlikely]]
    {
      if (IsBranch(head) || s.Budget < -RUNAWAY_MARGIN)
        break;
    }
  }

  // Leave the slice: the working state back into the record.
  fx.R[15] = s.Pc;
  fx.PipeByte = s.Pipe;
  fx.SFR = (fx.SFR & ~SFR_ALT_MASK) | (s.Alt << SFR_ALT_SHIFT);
  fx.SourceIndex = static_cast<uint32_t>(s.Sreg - fx.R) & 15;
  fx.DestinationIndex = static_cast<uint32_t>(s.Dreg - fx.R) & 15;
  g_SuperFxCore.InstructionBudget = s.Budget + held_budget;
}

} // namespace

void RunSuperFx()
{
  const SuperFxState& fx = g_SuperFx;
  if (!(fx.SFR & SFR_GO))
    return;
  // The code bank's bus: ROM below bank $70, RAM from $70 on.
  uint32_t bank = fx.PBR & 0x7F;
  uint32_t grant = bank < 0x70 ? SCMR_RON : SCMR_RAN;
  if (!(fx.SCMR & grant))
    return;
  // The slice runs at most RUNAWAY_LIMIT instructions; the rest of a larger
  // budget is held back, and counted in again where the budget is read
  // (STOP, the slice's end), so the accounting is that of the whole budget.
  SuperFxCoreContext& core = g_SuperFxCore;
  int32_t budget = core.SliceBudget;
  int32_t held = 0;
  if (core.RunawayProgram)
    budget = std::min(budget, RUNAWAY_SLICE_BUDGET);
  else if (budget > RUNAWAY_LIMIT)
  {
    held = budget - RUNAWAY_LIMIT;
    budget = RUNAWAY_LIMIT;
  }
  core.InstructionBudget = budget;
  RunSuperFxSlice(held);
  // Only STOP ends a slice before its budget: still going, it is a runaway.
  core.RunawayProgram = (fx.SFR & SFR_GO) && (held || core.RunawayProgram) ? 1 : 0;
}
