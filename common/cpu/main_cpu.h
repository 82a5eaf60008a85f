#pragma once

#include <cstdint>

#include "common/chips/chips.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/cpu/cpu_ops.h"
#include "common/settings.h"
#include "common/sound/apu.h"

// The main CPU as the processor of the 65c816 handlers (common/cpu/cpu_ops.h):
// its records, its bus through CMemory's maps with their access cycles, and
// the two speed hacks that live in its branches and in WAI, the idle-loop
// skip and the branch skip.  The main CPU's tables (cpu_tables.cpp) are the
// handlers instantiated over it.

namespace MainCpuSkips
{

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

// A chip that runs beside the main CPU instruction by instruction (the
// SA-1) would lose the time a skip jumps over, and with it its pace against
// the main CPU: while such a chip runs, nothing is skipped.
inline bool ChipRunsBeside()
{
  return *g_CartridgeChips.InstructionStepWhile != 0;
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
  if (!g_Settings.IdleLoopSkip || g_Cpu.IdleAddress != g_Cpu.PcPointer || ChipRunsBeside())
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
inline bool SkipSoundWaitBranch(CpuOps::Condition condition, uint16_t current, uint16_t target)
{
  using CpuOps::Condition;
  g_Cpu.BranchSkip = 0;
  bool is_beq = condition == Condition::ZERO;
  bool is_bne_bmi_bpl =
      condition == Condition::NOT_ZERO || condition == Condition::MINUS || condition == Condition::PLUS;
  bool backward = current > target;
  switch (g_Settings.SoundSkipMethod)
  {
    case 0: return backward;
    case 1:
      if (is_beq)
        g_Cpu.PcPointer = g_Cpu.PcBase + target;
      return is_beq || is_bne_bmi_bpl;
    case 3:
      if (!is_beq && !is_bne_bmi_bpl)
        return false;
      if (backward)
        return true;
      // Forward: the branch ends at its target whether or not it is taken.
      g_Cpu.PcPointer = g_Cpu.PcBase + target;
      return false;
    default: return false;
  }
}

} // namespace MainCpuSkips

struct MainCpu
{
  static CpuRegisters& Reg() { return g_Reg; }
  static CpuInternals& Core() { return g_CpuInt; }
  static CpuState& Pc() { return g_Cpu; }
  static CpuState& State() { return g_Cpu; }

  static uint8_t ReadByte(uint32_t address) { return ReadBusByte(address); }
  static uint16_t ReadWord(uint32_t address) { return ReadBusWord(address); }
  static void WriteByte(uint32_t address, uint8_t value) { WriteBusByte(address, value); }
  static void WriteWord(uint32_t address, uint16_t value) { WriteBusWord(address, value); }
  static uint8_t* SetPcBase(uint32_t address) { return ::SetPcBase(address); }
  // Unmapped space reads back the last address byte the CPU fetched.
  static void NoteOpenBus(uint8_t value) { g_Cpu.OpenBusByte = value; }

  // Opcode and operand bytes cost the speed of the block holding the PC.
  static void ChargeFetch(int bytes)
  {
    if (bytes == 1)
      g_Cpu.Cycles += g_Cpu.MemSpeed;
    else if (bytes == 2)
      g_Cpu.Cycles += g_Cpu.MemSpeedX2;
    else
      g_Cpu.Cycles += g_Cpu.MemSpeedX2 + g_Cpu.MemSpeed;
  }
  static void ChargeInternal(int operations) { g_Cpu.Cycles += CpuOps::INTERNAL_CYCLE * operations; }
  static void SelectOpcodeTable() { ::SelectOpcodeTable(); }

  static constexpr bool PAGE_ZERO_WRAP = true;
  static constexpr bool BYTEWISE_WORD_WRITES = true;

  static void EndIdleCandidate() { g_Cpu.IdleAddress = nullptr; }
  static bool SkipsBranch(CpuOps::Condition condition, uint16_t current, uint16_t target)
  {
    if (g_Cpu.BranchSkip) [[unlikely]]
      return MainCpuSkips::SkipSoundWaitBranch(condition, current, target);
    return false;
  }
  static void AfterLoopBranch() { MainCpuSkips::TestIdleLoop(); }
  static void AfterLoopJump() {}
  static void AfterIrqMaskMayClear() {}
  // With the idle-loop skip each execution of WAI jumps to the next event,
  // since nothing but an event can end the wait; once an interrupt is pending
  // its delay counts WAI executions, so those run at their normal cost and
  // the interrupt is entered as early as without the skip, not several
  // events late.
  static void WhileWaiting()
  {
    if (g_Settings.IdleLoopSkip && !(g_Cpu.Flags & (CPU_FLAG_NMI | CPU_FLAG_IRQ)) &&
        !MainCpuSkips::ChipRunsBeside())
      MainCpuSkips::SkipToNextEvent();
    else
      ChargeInternal(2);
  }
  // A Super FX image of the wrong interleaving typically crashes into BRK.
  static void OnBrk() { g_Cpu.BrkSeen = 1; }
};

static_assert(CpuOps::Processor<MainCpu>);
