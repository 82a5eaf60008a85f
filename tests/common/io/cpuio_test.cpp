/*
 * Drives the CPU-side registers from $4016 to $4805 through their read and write handlers and
 * checks the math units, interrupt flags, timers, DMA setup and open-bus reads. Results are seen
 * in three places: the value a read returns, the raw register image, and the global CPU, PPU and
 * DMA state that the handlers change. Tests often set the line, cycle and pending event by hand,
 * so a case needs no instructions to run. Because that state is global and carries over between
 * table rows, the loops put the fields they depend on back before each case.
 */
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/chips/chips.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/cpuio.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "tests/support/machine.h"

namespace
{

class CpuPortTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
  }

  // Runs even when an ASSERT leaves a test early, so title quirks and the HDMA setting cannot leak
  // into the next test.
  void TearDown() override
  {
    g_TitleFlags = TitleFlags{};
    TitleKeepTimerIrq = 0;
    g_Settings.DisableHDMA = 0;
  }

  // Address first, as in a register listing; WriteCpuRegister takes the value first.
  static void Write(uint16_t address, uint8_t value) { WriteCpuRegister(value, address); }
  static uint8_t Read(uint16_t address) { return ReadCpuRegister(address); }
};

TEST_F(CpuPortTest, MultiplyUnit)
{
  const struct
  {
    uint8_t a, b;
  } cases[] = {{200, 200}, {0, 255}, {255, 255}, {1, 1}, {16, 16}};
  for (const auto& c : cases)
  {
    Write(0x4202, c.a);
    // The write to $4203 starts the multiplication, so the other factor must already be in $4202.
    // The largest product, 255 x 255 = 65025, still fits the two result bytes.
    Write(0x4203, c.b);
    uint32_t product = uint32_t{c.a} * c.b;
    EXPECT_EQ(Read(0x4216), product & 0xFF) << int{c.a} << " x " << int{c.b};
    EXPECT_EQ(Read(0x4217), product >> 8) << int{c.a} << " x " << int{c.b};
  }
  // 200 x 200 = 40000 = $9C40.
  Write(0x4202, 200);
  Write(0x4203, 200);
  EXPECT_EQ(Read(0x4216), 0x40);
  EXPECT_EQ(Read(0x4217), 0x9C);
}

TEST_F(CpuPortTest, DivideUnit)
{
  const struct
  {
    uint16_t dividend;
    uint8_t divisor;
    uint16_t quotient, remainder;
  } cases[] = {
      {0x1234, 0, 0xFFFF, 0x1234}, // by zero: all ones and the dividend
      {0xFFFF, 1, 0xFFFF, 0},      {1000, 7, 142, 6}, {5, 10, 0, 5}, {0, 3, 0, 0}, {0xFFFF, 255, 257, 0},
  };
  for (const auto& c : cases)
  {
    Write(0x4204, static_cast<uint8_t>(c.dividend));
    Write(0x4205, static_cast<uint8_t>(c.dividend >> 8));
    // The divisor goes last because writing it starts the division with the dividend already
    // stored.
    Write(0x4206, c.divisor);
    uint16_t quotient = static_cast<uint16_t>(Read(0x4214) | (Read(0x4215) << 8));
    // The remainder shares $4216 and $4217 with the product of the multiply unit.
    uint16_t remainder = static_cast<uint16_t>(Read(0x4216) | (Read(0x4217) << 8));
    EXPECT_EQ(quotient, c.quotient) << c.dividend << " / " << int{c.divisor};
    EXPECT_EQ(remainder, c.remainder) << c.dividend << " / " << int{c.divisor};
  }
  // The result registers are read-only.
  Write(0x4214, 0x99);
  // The last case left the quotient 257 = $0101, so $99 here could only come from the write.
  EXPECT_NE(Read(0x4214), 0x99);
}

TEST_F(CpuPortTest, SlowPageCostsSixCycles)
{
  g_Cpu.Cycles = 0;
  Read(0x4016);
  Write(0x4100, 1);
  // Two accesses to pages $40 and $41 at 6 cycles each. The $42 page accesses below add nothing in
  // the handler, so the count stays at 12.
  EXPECT_EQ(g_Cpu.Cycles, 12);
  Read(0x4212);
  Write(0x4202, 1);
  EXPECT_EQ(g_Cpu.Cycles, 12);
}

// Turning NMI on during V-blank raises one at once if the flag in $4210 is still unread and the
// line is in the window. The cases put the window at 1 to 15 lines past the screen height, or up
// to 25 with the long window.
TEST_F(CpuPortTest, NmiEnableLateInVBlank)
{
  const struct
  {
    uint32_t line_after_screen;
    bool long_window;
    bool flag_unread;
    bool raised;
  } cases[] = {
      {5, false, true, true},   {1, false, true, true},  {15, false, true, true}, {16, false, true, false},
      {20, false, true, false}, {20, true, true, true},  {25, true, true, true},  {26, true, true, false},
      {5, false, false, false}, {0, false, true, false},
  };
  for (const auto& c : cases)
  {
    // NMI must be off first, since only a change from off to on can raise it. The flags are
    // cleared after this write so that they show the effect of the second one.
    Write(0x4200, 0x00);
    g_Cpu.Flags = 0;
    g_Cpu.NmiActive = 0;
    g_TitleFlags.TitleLongNmiWindow = c.long_window;
    g_Cpu.Line = g_Ppu.ScreenHeight + c.line_after_screen;
    IoRegisterImage()[0x4210] = c.flag_unread ? 0x80 : 0x02;
    Write(0x4200, 0x80);
    EXPECT_EQ((g_Cpu.Flags & CPU_FLAG_NMI) != 0, c.raised)
        << "line " << g_Cpu.Line << " long " << c.long_window;
    if (c.raised)
    {
      EXPECT_EQ(g_Cpu.NmiActive, 1);
      EXPECT_EQ(g_Cpu.NmiCountdown, g_Cpu.NmiDelay);
    }
  }
  // A second enable with NMI already on raises nothing.
  g_Cpu.Flags = 0;
  g_Cpu.NmiActive = 0;
  g_Cpu.Line = g_Ppu.ScreenHeight + 5;
  IoRegisterImage()[0x4210] = 0x80;
  // Bit 7 is still set from the last case. Line and flag would both allow an NMI, so only the
  // missing off-to-on change holds it back.
  Write(0x4200, 0x81);
  EXPECT_FALSE(g_Cpu.Flags & CPU_FLAG_NMI);
}

TEST_F(CpuPortTest, NmiFlagReadClearsIt)
{
  IoRegisterImage()[0x4210] = 0x80;
  g_Cpu.OpenBusByte = 0xFF;
  // Bits 4-6 come from the open bus and the low bits read 2, giving $F2. The read drops bit 7, so
  // the next one gives $72.
  EXPECT_EQ(Read(0x4210), 0x80 | 0x70 | 2);
  EXPECT_EQ(Read(0x4210), 0x70 | 2);
  Write(0x4210, 0xFF);
  EXPECT_EQ(IoRegisterImage()[0x4210], 2);
}

TEST_F(CpuPortTest, TimerIrqFlagReadsOnceAndAcknowledges)
{
  g_Cpu.OpenBusByte = 0;
  RaiseCpuIrq(IRQ_SOURCE_VTIMER);
  // Cycle 0 is outside H-blank, which keeps bit 6 out of the exact values expected below.
  g_Cpu.Cycles = 0;
  EXPECT_EQ(Read(0x4211), 0x80);
  EXPECT_EQ(Read(0x4211), 0x00);
  EXPECT_FALSE(g_Cpu.Flags & CPU_FLAG_IRQ);
  // Another source keeps the IRQ pending.
  RaiseCpuIrq(IRQ_SOURCE_HTIMER | IRQ_SOURCE_SA1);
  Read(0x4211);
  // Reading $4211 acknowledges the timer sources only, and the IRQ flag stays up as long as some
  // source remains.
  EXPECT_EQ(g_Cpu.IrqSources, IRQ_SOURCE_SA1);
  EXPECT_TRUE(g_Cpu.Flags & CPU_FLAG_IRQ);
  ClearCpuIrq(IRQ_SOURCE_SA1);
  // Bit 6 while in H-blank.
  g_Cpu.Cycles = g_Settings.HBlankStartCycle;
  EXPECT_EQ(Read(0x4211) & 0x40, 0x40);
}

TEST_F(CpuPortTest, InterruptEnableAcknowledgesTimerIrqsUnlessTheTitleKeepsThem)
{
  RaiseCpuIrq(IRQ_SOURCE_HTIMER);
  Write(0x4200, 0x00);
  EXPECT_EQ(g_Cpu.IrqSources, 0);
  TitleKeepTimerIrq = 1;
  RaiseCpuIrq(IRQ_SOURCE_HTIMER);
  Write(0x4200, 0x00);
  EXPECT_EQ(g_Cpu.IrqSources, IRQ_SOURCE_HTIMER);
  // The write above left the source pending, so it is removed by hand.
  ClearCpuIrq(IRQ_SOURCE_HTIMER);
}

TEST_F(CpuPortTest, StatusRegisterFollowsTheBeam)
{
  const struct
  {
    uint32_t line;
    int32_t cycles;
    bool early;
    uint8_t bits;
  } cases[] = {
      {0, 0, false, 0x00},   {100, 1024, false, 0x40}, {224, 0, false, 0x00},
      {225, 0, false, 0x81}, {227, 1100, false, 0xC1}, {228, 0, false, 0x80},
      {261, 0, false, 0x80}, {209, 0, true, 0x80},     {208, 0, true, 0x00},
  };
  g_Cpu.OpenBusByte = 0;
  for (const auto& c : cases)
  {
    g_Cpu.Line = c.line;
    g_Cpu.Cycles = c.cycles;
    g_TitleFlags.TitleEarlyVBlankStatus = c.early;
    EXPECT_EQ(Read(0x4212), c.bits) << "line " << c.line;
  }
  g_Cpu.OpenBusByte = 0xFF;
  g_Cpu.Line = 0;
  g_Cpu.Cycles = 0;
  g_TitleFlags.TitleEarlyVBlankStatus = 0;
  // Bits 1-5 are not driven by the register and show the open bus: $FF gives $3E.
  EXPECT_EQ(Read(0x4212), 0x3E);
}

TEST_F(CpuPortTest, IoPortLatchesCountersOnAFallingBit7)
{
  g_Cpu.Line = 50;
  g_Cpu.Cycles = 0;
  Write(0x4201, 0x80);
  EXPECT_EQ(g_Ppu.CountersLatched, 0);
  Write(0x4201, 0x00);
  EXPECT_EQ(g_Ppu.CountersLatched, 1);
  EXPECT_EQ(g_Ppu.LatchedVCounter, 50);
  EXPECT_EQ(Read(0x4213), 0x00);
  g_Ppu.CountersLatched = 0;
  // Bit 7 is already low, so this write has no falling edge and latches nothing.
  Write(0x4201, 0x00);
  EXPECT_EQ(g_Ppu.CountersLatched, 0);
}

// A dot is 4 cycles, so dot 100 is cycle 400. Dots 256 and 342 would land on 1024 and 1368, the
// H-blank start and the line end, and are moved one cycle earlier to 1023 and 1367. An H-timer
// position equal to one of those events would not get an event of its own.
TEST_F(CpuPortTest, HTimerPositionAvoidsTheFixedEvents)
{
  const struct
  {
    uint16_t dot;
    int16_t cycle;
  } cases[] = {{0, 0}, {1, 4}, {100, 400}, {256, 1023}, {257, 1028}, {341, 1364}, {342, 1367}, {511, 2044}};
  Write(0x4200, 0x10); // H-timer on
  for (const auto& c : cases)
  {
    Write(0x4207, static_cast<uint8_t>(c.dot));
    Write(0x4208, static_cast<uint8_t>(c.dot >> 8));
    EXPECT_EQ(g_Ppu.HTimerDot, c.dot);
    EXPECT_EQ(g_Ppu.HTimerCycle, c.cycle) << "dot " << c.dot;
  }
  Write(0x4200, 0x00);
  // A disabled timer is parked one cycle past the end of the line, where no line reaches it.
  EXPECT_EQ(g_Ppu.HTimerCycle, g_Settings.CyclesPerLine + 1);
}

TEST_F(CpuPortTest, HTimerPositionReschedulesTheLine)
{
  const struct
  {
    uint8_t kind_before;
    int32_t cycles;
    uint16_t dot;
    uint8_t kind_after;
    int32_t next_after;
  } cases[] = {
      // Ahead of the current cycle, before H-blank: its own event.
      {EVENT_HBLANK_START, 100, 100, EVENT_HTIMER_BEFORE_HBLANK, 400},
      // After H-blank start: the H-blank event comes first and re-arms it.
      {EVENT_HBLANK_START, 100, 300, EVENT_HBLANK_START, 1024},
      // Already passed: back to the line's fixed event.
      {EVENT_HBLANK_START, 900, 100, EVENT_HBLANK_START, 1024},
      {EVENT_LINE_END, 1200, 100, EVENT_LINE_END, 1368},
      // In the second half of the line.
      {EVENT_LINE_END, 1100, 300, EVENT_HTIMER_AFTER_HBLANK, 1200},
      {EVENT_HTIMER_AFTER_HBLANK, 1100, 320, EVENT_HTIMER_AFTER_HBLANK, 1280},
      // Dots past the end of the line are never reached: the line still
      // ends on time.
      {EVENT_LINE_END, 1100, 400, EVENT_LINE_END, 1368},
      {EVENT_HTIMER_AFTER_HBLANK, 1100, 511, EVENT_LINE_END, 1368},
      {EVENT_HBLANK_START, 100, 400, EVENT_HBLANK_START, 1024},
  };
  for (const auto& c : cases)
  {
    // The timer is off while the event state and the dot are set up, so the enable at the end does
    // the rescheduling under test.
    Write(0x4200, 0x00);
    g_Cpu.EventKind = c.kind_before;
    g_Cpu.Cycles = c.cycles;
    // The cases that start from EVENT_HTIMER_AFTER_HBLANK also get 1024 here. None of them expects
    // that time, so passing shows it was worked out anew.
    g_Cpu.NextEvent = c.kind_before == EVENT_LINE_END ? 1368 : 1024;
    Write(0x4207, static_cast<uint8_t>(c.dot));
    Write(0x4208, static_cast<uint8_t>(c.dot >> 8));
    Write(0x4200, 0x10);
    EXPECT_EQ(g_Cpu.EventKind, c.kind_after) << "dot " << c.dot << " at " << c.cycles;
    EXPECT_EQ(g_Cpu.NextEvent, c.next_after) << "dot " << c.dot << " at " << c.cycles;
  }
  // With the V-timer on another line nothing is rescheduled.
  Write(0x4200, 0x00);
  g_Cpu.Line = 10;
  g_Cpu.EventKind = EVENT_HBLANK_START;
  g_Cpu.Cycles = 0;
  g_Cpu.NextEvent = 1024;
  Write(0x4209, 20);
  Write(0x4200, 0x30);
  EXPECT_EQ(g_Cpu.EventKind, EVENT_HBLANK_START);
  EXPECT_EQ(g_Cpu.NextEvent, 1024);
  Write(0x4200, 0x00);
}

TEST_F(CpuPortTest, DroppingTheVTimerArmsTheHTimerOnTheCurrentLine)
{
  // H and V timer on line 20, dot 100 (cycle 400), while line 10 runs: this
  // line has no H-timer event.
  g_Cpu.Line = 10;
  g_Cpu.EventKind = EVENT_HBLANK_START;
  g_Cpu.Cycles = 0;
  g_Cpu.NextEvent = 1024;
  Write(0x4207, 100);
  Write(0x4208, 0);
  Write(0x4209, 20);
  Write(0x420A, 0);
  Write(0x4200, 0x30);
  ASSERT_EQ(g_Cpu.NextEvent, 1024);
  // H-timer only from now on: every line has its IRQ, this one included.
  Write(0x4200, 0x10);
  EXPECT_EQ(g_Cpu.EventKind, EVENT_HTIMER_BEFORE_HBLANK);
  EXPECT_EQ(g_Cpu.NextEvent, 400);
  // Moves the clock to the event's own time before running it. Handling it raises the IRQ and
  // schedules the H-blank start next.
  g_Cpu.Cycles = 400;
  RunScanlineEvent();
  EXPECT_EQ(g_Cpu.IrqSources, IRQ_SOURCE_HTIMER);
  EXPECT_EQ(g_Cpu.EventKind, EVENT_HBLANK_START);
  Write(0x4200, 0x00);
  EXPECT_EQ(g_Cpu.IrqSources, 0);
  g_Cpu.Cycles = 0;
}

TEST_F(CpuPortTest, VTimerWritesRaiseOnTheCurrentLine)
{
  g_Cpu.Line = 40;
  Write(0x4209, 40);
  // Enabling on the timer's line raises at once.  The same write
  // acknowledges the timer IRQs raised before it, never the one it raises.
  RaiseCpuIrq(IRQ_SOURCE_HTIMER);
  Write(0x4200, 0x20);
  EXPECT_EQ(g_Cpu.IrqSources, IRQ_SOURCE_VTIMER);
  EXPECT_TRUE(g_Cpu.Flags & CPU_FLAG_IRQ);
  Write(0x4200, 0x00);
  EXPECT_EQ(g_Cpu.IrqSources, 0);
  EXPECT_FALSE(g_Cpu.Flags & CPU_FLAG_IRQ);
  // A title that keeps its timer IRQs keeps the earlier one too.
  TitleKeepTimerIrq = 1;
  RaiseCpuIrq(IRQ_SOURCE_HTIMER);
  Write(0x4200, 0x20);
  EXPECT_EQ(g_Cpu.IrqSources, IRQ_SOURCE_VTIMER | IRQ_SOURCE_HTIMER);
  TitleKeepTimerIrq = 0;
  // Writing $4211 acknowledges like reading it, here for both timer sources at once.
  Write(0x4211, 0);
  EXPECT_EQ(g_Cpu.IrqSources, 0);
  // Still enabled: rewriting the same enable raises nothing new.
  Write(0x4200, 0x20);
  EXPECT_EQ(g_Cpu.IrqSources, 0);
  // Moves the timer away first, so that the next write is a real change onto the current line.
  Write(0x4209, 41);
  EXPECT_EQ(g_Cpu.IrqSources, 0);
  Write(0x4209, 40); // moving the line onto the current one raises too
  EXPECT_EQ(g_Cpu.IrqSources, IRQ_SOURCE_VTIMER);
  Write(0x4200, 0x00);

  // Two titles clamp the V-timer line.
  g_TitleFlags.TitleVTimerLimit = 224;
  Write(0x420A, 0x01);
  EXPECT_EQ(g_Ppu.VTimerLine, 224);
}

TEST_F(CpuPortTest, DmaStartRunsChannelsLowestFirst)
{
  // Channels 0 and 7 each send one byte to the work-RAM port.
  g_Memory.RomImage[0x0100] = 0xA0;
  g_Memory.RomImage[0x0200] = 0xA7;
  for (int n : {0, 7})
  {
    // Each channel's registers are $10 apart. Both channels send to $2180 and take one byte from
    // $8100 or $8200 in bank 0, which the LoROM layout maps to image offsets $0100 and $0200.
    uint16_t base = static_cast<uint16_t>(0x4300 + n * 0x10);
    Write(base + 0, 0x00);
    Write(base + 1, 0x80);
    Write(base + 2, 0x00);
    Write(base + 3, n == 0 ? 0x81 : 0x82);
    Write(base + 4, 0x00);
    Write(base + 5, 0x01);
    Write(base + 6, 0x00);
  }
  // The port address is set once to $3000 and advances with each byte, so the place where a byte
  // lands shows which channel ran first.
  WritePpuRegister(0x00, 0x2181);
  WritePpuRegister(0x30, 0x2182);
  WritePpuRegister(0x00, 0x2183);
  Write(0x420B, 0x81);
  EXPECT_EQ(g_Memory.WorkRam[0x3000], 0xA0);
  EXPECT_EQ(g_Memory.WorkRam[0x3001], 0xA7);
}

TEST_F(CpuPortTest, HdmaEnableObeysTheSetting)
{
  g_Settings.DisableHDMA = 1;
  Write(0x420C, 0xFF);
  // With HDMA disabled, the stored register and the active channel mask both stay 0, not just one
  // of them.
  EXPECT_EQ(IoRegisterImage()[0x420C], 0);
  EXPECT_EQ(g_PpuInt.HdmaActiveChannels, 0);
  g_Settings.DisableHDMA = 0;
  Write(0x420C, 0x05);
  EXPECT_EQ(IoRegisterImage()[0x420C], 0x05);
  EXPECT_EQ(g_PpuInt.HdmaActiveChannels, 0x05);
}

TEST_F(CpuPortTest, FastRomSelectChangesTheUpperBanksSpeed)
{
  Write(0x420D, 0x01);
  EXPECT_EQ(g_Cpu.FastRomSpeed, 6);
  // The speed map is indexed in 4 KB blocks: $808 is $80:8000 and $008 is $00:8000. Only the upper
  // bank becomes faster.
  EXPECT_EQ(g_Memory.SpeedMap[0x808], 6);
  EXPECT_EQ(g_Memory.SpeedMap[0x008], 8);
  Write(0x420D, 0x00);
  EXPECT_EQ(g_Memory.SpeedMap[0x808], 8);
}

TEST_F(CpuPortTest, DmaChannelRegisters)
{
  Write(0x4320, 0xDB); // B to A, indirect, decrement, fixed, mode 3
  const DmaChannel& d = g_Dma[2];
  EXPECT_EQ(d.ReverseTransfer, 1);
  EXPECT_EQ(d.HdmaIndirect, 1);
  EXPECT_EQ(d.AAddressDecrement, 1);
  EXPECT_EQ(d.AAddressFixed, 1);
  EXPECT_EQ(d.TransferMode, 3);
  Write(0x4325, 0x20);
  Write(0x4326, 0x01);
  // $43x5 and $43x6 are one register pair with two uses, the DMA byte count and the HDMA indirect
  // address, so both fields must follow each write.
  EXPECT_EQ(d.TransferBytes, 0x0120);
  EXPECT_EQ(d.IndirectAddress, 0x0120);
  Write(0x4327, 0x7E);
  EXPECT_EQ(Read(0x4327), 0x7E);
  Write(0x432A, 0x85);
  // Bit 7 of $85 selects repeated transfer, hence the 0 in HdmaSingleTransfer, and the low seven
  // bits are the count of 5.
  EXPECT_EQ(d.LineCount, 5);
  EXPECT_EQ(d.HdmaSingleTransfer, 0);
  // $43xA reads the live line count while the channel runs.
  g_Dma[2].LineCount = 3;
  // Bit 2 marks channel 2 as running.
  g_PpuInt.HdmaActiveChannels = 0x04;
  EXPECT_EQ(Read(0x432A), 3);
  g_PpuInt.HdmaActiveChannels = 0;
  // Once the channel is idle the byte as written comes back, not the live count of 3.
  EXPECT_EQ(Read(0x432A), 0x85);
  // $43xB and $43xF are one cell; $43xC-$43xE read the open bus.
  Write(0x432F, 0x5D);
  EXPECT_EQ(Read(0x432B), 0x5D);
  EXPECT_EQ(Read(0x432F), 0x5D);
  g_Cpu.OpenBusByte = 0x11;
  Write(0x432C, 0x22);
  EXPECT_EQ(Read(0x432C), 0x11);
}

TEST_F(CpuPortTest, UnusedAndChipPagesWithoutChips)
{
  g_Cpu.OpenBusByte = 0x3A;
  Write(0x4220, 0x44);
  EXPECT_EQ(IoRegisterImage()[0x4220], 0x44);
  // The written byte is kept in the register image, but a read of this address still returns the
  // open bus.
  EXPECT_EQ(Read(0x4220), 0x3A);
  EXPECT_EQ(Read(0x4200), 0x3A);
  Write(0x4805, 0x12);
  EXPECT_EQ(IoRegisterImage()[0x4805], 0x12);
  EXPECT_EQ(Read(0x4805), 0x3A);
  g_Settings.SDD1 = 1;
  InstallCartridgeChips();
  // Once the chip is installed, the same address returns the byte stored earlier.
  EXPECT_EQ(Read(0x4805), 0x12);
  // TearDown does not cover this setting, and the handlers follow it only when installed again, so
  // both steps are undone here.
  g_Settings.SDD1 = 0;
  InstallCartridgeChips();
}

} // namespace
