#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/controls.h"
#include "common/io/cpuio.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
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

TEST_F(SchedulerTest, EachLineEndCallsItsUnitsOnTheirLines)
{
  // 224 visible lines: HDMA at the H-blank of lines 0-224, V-blank from the
  // end of line 224 (Line 225), the controllers at Line 227, the frame start
  // at Line 1 and the register latch of lines 1-224 into slots 0-223.
  ASSERT_EQ(g_Ppu.ScreenHeight, 224);
  // An HDMA channel that sends one byte a line to the work-RAM port ($2180)
  // for 254 lines, so the bytes sent count the lines on which HDMA ran.
  std::vector<uint8_t> table = {0xFF};
  table.insert(table.end(), 127, 0x11);
  table.push_back(0xFF);
  table.insert(table.end(), 127, 0x22);
  table.push_back(0x00);
  std::copy(table.begin(), table.end(), g_Memory.WorkRam + 0x0100);
  for (uint16_t reg : {0x2181, 0x2182})
    WritePpuRegister(0x00, reg);
  WritePpuRegister(0x01, 0x2183); // $7F:0000
  const uint8_t channel[] = {0x00, 0x80, 0x00, 0x01, 0x00};
  for (uint16_t i = 0; i < 5; i++)
    WriteCpuRegister(channel[i], static_cast<uint16_t>(0x4300 + i));
  WriteCpuRegister(0x01, 0x420C);
  StartHdmaFrame();

  std::fill(std::begin(ScanlineBgOffsets), std::end(ScanlineBgOffsets), ScanlineBgOffsetLine{});
  g_Controls.PadWords[0] = 0xDEAD;
  uint32_t controllers_line = 0, vblank_line = 0, frame_start_line = 0;
  uint32_t line = g_Cpu.Line;
  IoRegisterImage()[0x4210] = 0x80; // the previous frame's V-blank
  for (int guard = 0; guard < 1000000; guard++)
  {
    g_Ppu.Bg[0].VerticalScroll = static_cast<uint16_t>(0x300 + g_Cpu.Line);
    StepCpuInstruction();
    if (g_Cpu.Line == line)
      continue;
    line = g_Cpu.Line;
    if (!controllers_line && g_Controls.PadWords[0] != 0xDEAD)
      controllers_line = line;
    if (!vblank_line && (IoRegisterImage()[0x4210] & 0x80) && line > 1)
      vblank_line = line;
    if (!frame_start_line && !(IoRegisterImage()[0x4210] & 0x80))
      frame_start_line = line;
    if (line == 0)
      break;
  }
  ASSERT_EQ(line, 0u);
  EXPECT_EQ(g_Ppu.WramAddress - 0x10000, 225u);
  EXPECT_EQ(g_Memory.WorkRam[0x10000 + 126], 0x11);
  EXPECT_EQ(g_Memory.WorkRam[0x10000 + 127], 0x22);
  EXPECT_EQ(frame_start_line, 1u);
  EXPECT_EQ(vblank_line, 225u);
  EXPECT_EQ(controllers_line, 227u);
  if (g_PpuInt.renderThisFrame)
  {
    for (uint32_t slot = 0; slot < 224; slot++)
      EXPECT_EQ(ScanlineBgOffsets[slot].bg[0].vertical, 0x301 + slot) << "slot " << slot;
    EXPECT_EQ(ScanlineBgOffsets[224].bg[0].vertical, 0);
  }
  else
  {
    ADD_FAILURE() << "the frame was not drawn, so no line was latched";
  }
}

TEST_F(SchedulerTest, BranchesReachOnlyGuardedMemoryFromEveryProgramBase)
{
  // A branch lands at its block's PC base + a 16-bit target with no map
  // lookup, so the farthest a program can reach without a jump is 128 bytes
  // before its area (a backward branch from the area's first byte) and 127
  // bytes past its end.  Some bases lie $6000 bytes before their buffer.
  // Every such landing must be inside allocated memory; the sanitizer build
  // reports one that is not.
  struct Case
  {
    const char* name;
    uint32_t address; // where the branch is
    MapEntry kind;    // BLOCK_KIND_COUNT: keep the cartridge's map
    uint8_t offset;   // of the branch
  } cases[] = {
      {"expansion RAM, backward from its start", 0x006000, BLOCK_KIND_COUNT, 0x80},
      {"expansion RAM, forward from its end", 0x007FFE, BLOCK_KIND_COUNT, 0x7F},
      {"HiROM save RAM, backward", 0x006000, BLOCK_SRAM_HIROM, 0x80},
      {"HiROM save RAM, forward", 0x007FFE, BLOCK_SRAM_HIROM, 0x7F},
      {"BW-RAM, backward", 0x006000, BLOCK_BWRAM, 0x80},
      {"C4 registers, backward", 0x006000, BLOCK_C4_REGS, 0x80},
      {"LoROM save RAM, backward", 0x700000, BLOCK_SRAM_LOROM, 0x80},
      {"LoROM save RAM, forward", 0x70FFFE, BLOCK_SRAM_LOROM, 0x7F},
      {"register page, backward", 0x002000, BLOCK_PPU_REGS, 0x80},
      {"unmapped, backward", 0x006000, BLOCK_UNMAPPED, 0x80},
      {"work RAM, forward from the last byte of bank $7F", 0x7FFFFE, BLOCK_KIND_COUNT, 0x7F},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
    uint32_t block = c.address >> 12;
    if (c.kind != BLOCK_KIND_COUNT)
      g_Memory.ReadMap[block] = g_Memory.ReadMap[block ^ 1] = c.kind;
    g_Reg.PB = static_cast<uint8_t>(c.address >> 16);
    g_CpuInt.ShiftedPb = c.address & 0xFF0000;
    g_Reg.P |= P_IRQ_DISABLE;
    g_Cpu.PcPointer = SetPcBase(c.address);
    uint8_t* base = g_Cpu.PcBase;
    g_Cpu.PcPointer[0] = 0x80; // BRA
    g_Cpu.PcPointer[1] = c.offset;
    uint16_t target = static_cast<uint16_t>(c.address + 2 + static_cast<int8_t>(c.offset));
    StepCpuInstruction();
    EXPECT_EQ(g_Cpu.PcBase, base);
    EXPECT_EQ(g_Cpu.PcPointer, base + target);
    StepCpuInstruction(); // whatever lies there runs
  }
}

TEST_F(SchedulerTest, NextEventFollowsTheHTimerPosition)
{
  g_Ppu.HTimerEnabled = 1;
  g_Ppu.VTimerEnabled = 0;
  const int32_t line = g_Settings.CyclesPerLine, hblank = g_Settings.HBlankStartCycle;
  struct Case
  {
    uint8_t kind;      // event handled
    int32_t at;        // its time
    int16_t position;  // H-timer cycle
    uint8_t next_kind; // expected next event
    int32_t next_time;
  } cases[] = {
      {EVENT_LINE_END, line, 0, EVENT_HTIMER_BEFORE_HBLANK, 0}, // position 0 fires after the line end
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
