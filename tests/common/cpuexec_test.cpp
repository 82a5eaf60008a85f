#include <gtest/gtest.h>

#include "common/bus.h"
#include "common/cpu.h"
#include "common/memmap.h"
#include "common/ppu.h"
#include "common/settings.h"
#include "tests/support/machine.h"

namespace
{

// A ROM of NOPs: every instruction costs the opcode fetch (8) and 6 more.
class SchedulerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
  }

  // Runs instructions until the scheduler has reached `line` (at its start).
  void RunToLine(uint32_t line)
  {
    for (int guard = 0; guard < 1000000 && g_Cpu.Line != line; guard++)
      StepCpuInstruction();
    ASSERT_EQ(g_Cpu.Line, line);
  }
};

TEST_F(SchedulerTest, AFrameRunsEveryLineAndWrapsOnce)
{
  uint8_t field = IoRegisterImage()[0x213F] & 0x80;
  RunCpuFrame();
  EXPECT_EQ(g_Cpu.Line, 0u);
  EXPECT_FALSE(g_Cpu.Flags & CPU_FLAG_FRAME_END);
  EXPECT_NE(IoRegisterImage()[0x213F] & 0x80, field);
  // The frame ended at the end of line 261: the next frame starts at line 0
  // with the leftover cycles of that line.
  EXPECT_LT(g_Cpu.Cycles, 14 + 14);
}

TEST_F(SchedulerTest, VBlankRaisesTheNmiAfterItsDelay)
{
  IoRegisterImage()[0x4200] = 0x80;
  RunToLine(g_Ppu.ScreenHeight + 1);
  EXPECT_EQ(IoRegisterImage()[0x4210], 0x80);
  EXPECT_TRUE(g_Cpu.Flags & CPU_FLAG_NMI);
  EXPECT_EQ(g_Cpu.NmiActive, 1);
  uint16_t s = g_Reg.S;
  // With the default delay of 4, three instructions run before the entry.
  for (int i = 0; i < 3; i++)
  {
    StepCpuInstruction();
    EXPECT_EQ(g_Reg.S, s);
  }
  StepCpuInstruction();
  EXPECT_EQ(g_Reg.S, static_cast<uint16_t>(s - 3)); // emulation-mode frame
  EXPECT_FALSE(g_Cpu.Flags & CPU_FLAG_NMI);
  RunToLine(1);
  EXPECT_EQ(IoRegisterImage()[0x4210], 0x00);
  EXPECT_EQ(g_Cpu.NmiActive, 0);
}

TEST_F(SchedulerTest, NextEventFollowsTheHTimerPosition)
{
  g_Ppu.HTimerEnabled = 1;
  g_Ppu.VTimerEnabled = 0;
  const int32_t line = g_Settings.CyclesPerLine, hblank = g_Settings.HBlankStartCycle;
  struct Case
  {
    uint8_t kind;        // event handled
    int32_t at;          // its time
    int16_t position;    // H-timer cycle
    uint8_t next_kind;   // expected next event
    int32_t next_time;
  } cases[] = {
      {EVENT_LINE_END, line, 0, EVENT_HTIMER_BEFORE_HBLANK, 0},        // position 0 fires after the line end
      {EVENT_LINE_END, line, 500, EVENT_HTIMER_BEFORE_HBLANK, 500},
      {EVENT_HTIMER_BEFORE_HBLANK, 500, 500, EVENT_HBLANK_START, hblank},
      {EVENT_LINE_END, line, static_cast<int16_t>(hblank), EVENT_HBLANK_START, hblank}, // never fires
      {EVENT_HBLANK_START, hblank, 1100, EVENT_HTIMER_AFTER_HBLANK, 1100},
      {EVENT_HTIMER_AFTER_HBLANK, 1100, 1100, EVENT_LINE_END, line},
      {EVENT_HBLANK_START, hblank, static_cast<int16_t>(line), EVENT_LINE_END, line}, // never fires
  };
  for (const Case& c : cases)
  {
    g_Cpu.Line = 10;
    g_Cpu.EventKind = c.kind;
    g_Cpu.NextEvent = c.at;
    g_Cpu.Cycles = c.at;
    g_Ppu.HTimerCycle = c.position;
    RunScanlineEvent();
    EXPECT_EQ(g_Cpu.EventKind, c.next_kind) << "kind " << int(c.kind) << " position " << c.position;
    EXPECT_EQ(g_Cpu.NextEvent, c.next_time) << "kind " << int(c.kind) << " position " << c.position;
  }
}

TEST_F(SchedulerTest, TimerIrqsRaiseTheirSources)
{
  g_Ppu.VTimerEnabled = 1;
  g_Ppu.HTimerEnabled = 0;
  g_Ppu.VTimerLine = 20;
  RunToLine(20);
  EXPECT_TRUE(g_Cpu.IrqSources & IRQ_SOURCE_VTIMER);
  EXPECT_TRUE(g_Cpu.Flags & CPU_FLAG_IRQ);

  g_Cpu.IrqSources = 0;
  g_Ppu.HTimerEnabled = 1; // H and V: only on the V line
  g_Ppu.HTimerCycle = 300;
  RunToLine(21);
  EXPECT_EQ(g_Cpu.IrqSources & IRQ_SOURCE_HTIMER, 0);
  g_Ppu.VTimerLine = 22;
  RunToLine(23);
  EXPECT_TRUE(g_Cpu.IrqSources & IRQ_SOURCE_HTIMER);
}

TEST_F(SchedulerTest, IrqDelayIsHeldWhileInterruptsAreDisabled)
{
  g_Cpu.ImmediateIrq = 0;
  g_Reg.P |= P_IRQ_DISABLE;
  RaiseCpuIrq(IRQ_SOURCE_HTIMER);
  uint16_t s = g_Reg.S;
  for (int i = 0; i < 6; i++)
    StepCpuInstruction();
  EXPECT_EQ(g_Cpu.IrqDelay, 1); // ran out with I set: held at 1
  EXPECT_EQ(g_Reg.S, s);
  g_Reg.P &= static_cast<uint16_t>(~P_IRQ_DISABLE);
  StepCpuInstruction(); // the delay reaches 0
  EXPECT_EQ(g_Reg.S, s);
  StepCpuInstruction(); // taken at the next loop top
  EXPECT_EQ(g_Reg.S, static_cast<uint16_t>(s - 3));
}

TEST_F(SchedulerTest, IrqWithoutSourcesIsDropped)
{
  g_Cpu.ImmediateIrq = 0;
  g_Reg.P &= static_cast<uint16_t>(~P_IRQ_DISABLE);
  RaiseCpuIrq(IRQ_SOURCE_HTIMER);
  g_Cpu.IrqSources = 0; // the owner cleared the source before the delay ran out
  uint16_t s = g_Reg.S;
  for (int i = 0; i < 5; i++)
    StepCpuInstruction();
  EXPECT_FALSE(g_Cpu.Flags & CPU_FLAG_IRQ);
  EXPECT_EQ(g_Reg.S, s);
}

TEST_F(SchedulerTest, ImmediateIrqIsTakenAtTheNextLoopTop)
{
  g_Cpu.ImmediateIrq = 1;
  g_Reg.P &= static_cast<uint16_t>(~P_IRQ_DISABLE);
  RaiseCpuIrq(IRQ_SOURCE_HTIMER);
  uint16_t s = g_Reg.S;
  StepCpuInstruction();
  EXPECT_EQ(g_Reg.S, static_cast<uint16_t>(s - 3));
}

TEST_F(SchedulerTest, ProgramRunningOffItsBankStaysInsideMemory)
{
  // A program in work RAM that never jumps: the PC walks off the end of the
  // bank and is brought back to its start at the next event.
  g_Cpu.PcPointer = SetPcBase(0x7FFF00);
  g_CpuInt.ShiftedPb = 0x7F0000;
  g_Reg.PB = 0x7F;
  std::fill(g_Memory.WorkRam + 0x10000, g_Memory.WorkRam + 0x20000, 0xEA);
  for (int i = 0; i < 2000; i++)
    StepCpuInstruction();
  uintptr_t offset = static_cast<uintptr_t>(g_Cpu.PcPointer - g_Cpu.PcBase);
  EXPECT_LT(offset, 0x10000u + 0x1000u);
}

} // namespace
