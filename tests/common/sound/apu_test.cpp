// The sound CPU around its instructions: the I/O page, the control register
// and timers, the ports shared with the main CPU, the boot program and its
// upload protocol, the idle halt, the reset and the register packing.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/sound/spc700.h"
#include "tests/support/machine.h"

namespace
{

class SoundCpuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine(true);
    SoundRamFillByte = 0xFF;
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
    g_Settings.IdleLoopSkip = 0;
    ASSERT_TRUE(g_Settings.SoundEnabled);
  }

  // Puts code at an address and points the sound CPU at it.
  void RunAt(uint16_t address, const std::vector<uint8_t>& code)
  {
    std::memcpy(g_SoundCtx.Ram + address, code.data(), code.size());
    g_SpcReg.PC = address;
    UnpackSoundCpuRegisters();
    g_SoundCtx.Running = 1;
  }

  void Step(int count = 1)
  {
    for (int i = 0; i < count; i++)
      StepSoundCpu();
  }

  uint16_t Pc() { return static_cast<uint16_t>(g_SoundCtx.PcPointer - g_SoundCtx.Ram); }
};

TEST_F(SoundCpuTest, ResetStartsTheBootProgram)
{
  EXPECT_EQ(Pc(), 0xFFC0);
  EXPECT_EQ(g_SpcReg.S, 0xFF);
  EXPECT_EQ(g_SoundCpu.BootRomMapped, 1);
  EXPECT_EQ(g_SoundCtx.Ram[0xF1], 0x80);
  EXPECT_EQ(0, std::memcmp(g_SoundCtx.Ram + 0xFFC0, SPC_BOOT_ROM, 64));
  EXPECT_EQ(0, std::memcmp(g_SoundCpu.RamUnderBootRom, SPC_BOOT_ROM, 64));
  for (int timer = 0; timer < 3; timer++)
    EXPECT_EQ(g_SoundCpu.TimerEnabled[timer], 0);
  // The input ports hold the fill byte until the main CPU writes them.
  for (uint16_t port = 0xF4; port <= 0xF7; port++)
    EXPECT_EQ(ReadSoundMemory(port), 0xFF);
  EXPECT_EQ(g_SoundCtx.Running, 1);
  EXPECT_EQ(g_SoundCpu.DspRegisters[0x6C], 0x60);
  EXPECT_EQ(SpcCycleTable[0x9E], 12 * g_SoundCtx.ClockRatio);
  EXPECT_EQ(g_SoundCtx.TakenBranchCycles, 2 * g_SoundCtx.ClockRatio);
}

TEST_F(SoundCpuTest, TimerTargetsAndCountersFollowTheIoPage)
{
  WriteSoundMemory(0xFA, 0x00);
  EXPECT_EQ(g_SoundCpu.TimerTarget[0], 256);
  EXPECT_EQ(ReadSoundMemory(0xFA), 0x00);
  WriteSoundMemory(0xFB, 0x10);
  EXPECT_EQ(g_SoundCpu.TimerTarget[1], 0x10);

  g_SoundCtx.Ram[0xFD] = 5;
  EXPECT_EQ(ReadSoundMemory(0xFD), 5);
  EXPECT_EQ(ReadSoundMemory(0xFD), 0); // the read cleared it
  WriteSoundMemory(0xFD, 9);
  EXPECT_EQ(g_SoundCtx.Ram[0xFD], 0); // writes are ignored
}

TEST_F(SoundCpuTest, EnablingATimerTwiceKeepsItRunning)
{
  WriteSoundMemory(0xFA, 3);
  WriteSoundMemory(0xF1, 0x01);
  TickSoundTimer(0);
  TickSoundTimer(0);
  TickSoundTimer(0);
  EXPECT_EQ(g_SoundCtx.Ram[0xFD], 1);
  TickSoundTimer(0);
  WriteSoundMemory(0xF1, 0x01);
  EXPECT_EQ(g_SoundCpu.TimerCounter[0], 1);
  EXPECT_EQ(g_SoundCtx.Ram[0xFD], 1);
  // Switching it off and on again restarts both counters.
  WriteSoundMemory(0xF1, 0x00);
  WriteSoundMemory(0xF1, 0x01);
  EXPECT_EQ(g_SoundCpu.TimerCounter[0], 0);
  EXPECT_EQ(g_SoundCtx.Ram[0xFD], 0);
}

TEST_F(SoundCpuTest, PerLineTimerStepsExpireAtTheirRates)
{
  struct Case
  {
    int timer;
    uint8_t target;
    int steps;
    uint8_t expiries;
  } cases[] = {
      {2, 1, 1, 4},                   // timer 2 takes four stage steps per line
      {2, 3, 3, 4},                   // 12 stage steps, target 3
      {2, 0, 64, 1},                  // 256 stage steps for a 0 target
      {0, 1, 1, 1},                   // timers 0 and 1 take one step, and expire at most once
      {1, 2, 4, 2},   {0, 0, 255, 0}, // 0 means 256
      {0, 0, 256, 1},
  };
  for (const Case& c : cases)
  {
    ResetSoundUnit();
    WriteSoundMemory(static_cast<uint16_t>(0xFA + c.timer), c.target);
    WriteSoundMemory(0xF1, static_cast<uint8_t>(1 << c.timer));
    for (int i = 0; i < c.steps; i++)
      TickSoundTimer(c.timer);
    EXPECT_EQ(g_SoundCtx.Ram[0xFD + c.timer], c.expiries & 15)
        << "timer " << c.timer << " target " << int(c.target) << " steps " << c.steps;
  }
}

TEST_F(SoundCpuTest, ATimerTargetOfZeroFromAStateCountsAs256)
{
  // A saved state or SPC file may carry a target of 0 for a running timer;
  // the per-line loop of timer 2 must still end.
  WriteSoundMemory(0xF1, 0x04);
  g_SoundCpu.TimerTarget[2] = 0;
  for (int i = 0; i < 64; i++)
    TickSoundTimer(2);
  EXPECT_EQ(g_SoundCtx.Ram[0xFF], 1);
  EXPECT_EQ(g_SoundCpu.TimerCounter[2], 0);
}

TEST_F(SoundCpuTest, TimersCountThroughAWholeFrame)
{
  // The scheduler steps timer 2 every line and timers 0 and 1 on odd lines.
  RunAt(0x0200, {0x2F, 0xFE}); // BRA $
  WriteSoundMemory(0xFA, 1);
  WriteSoundMemory(0xFB, 3);
  WriteSoundMemory(0xFC, 1);
  WriteSoundMemory(0xF1, 0x07);
  uint32_t lines = LinesPerFrame();
  ASSERT_EQ(lines % 2, 0u);
  RunCpuFrame();
  EXPECT_EQ(g_SoundCtx.Ram[0xFD], (lines / 2) & 15);
  EXPECT_EQ(g_SoundCtx.Ram[0xFE], (lines / 2 / 3) & 15);
  EXPECT_EQ(g_SoundCpu.TimerCounter[1], (lines / 2) % 3);
  EXPECT_EQ(g_SoundCtx.Ram[0xFF], (4 * lines) & 15);
}

TEST_F(SoundCpuTest, PortsHaveNoLatch)
{
  WriteSoundPortFromCpu(0x2140, 0x11);
  WriteSoundPortFromCpu(0x2145, 0x22); // ports repeat every four addresses
  EXPECT_EQ(ReadSoundMemory(0xF4), 0x11);
  EXPECT_EQ(ReadSoundMemory(0xF5), 0x22);

  WriteSoundMemory(0xF4, 0x5A);
  EXPECT_EQ(ReadSoundPortFromCpu(0x2140), 0x5A);
  EXPECT_EQ(ReadSoundPortFromCpu(0x217C), 0x5A);
  EXPECT_EQ(ReadSoundMemory(0xF4), 0x11); // the sound CPU still sees the main CPU's byte

  // $F1 bits 4 and 5 clear what the sound CPU received, not what it sent.
  WriteSoundMemory(0xF1, 0x90);
  EXPECT_EQ(ReadSoundMemory(0xF4), 0x00);
  EXPECT_EQ(ReadSoundMemory(0xF5), 0x00);
  EXPECT_EQ(ReadSoundPortFromCpu(0x2140), 0x5A);
  WriteSoundPortFromCpu(0x2142, 0x33);
  WriteSoundMemory(0xF1, 0xA0);
  EXPECT_EQ(ReadSoundMemory(0xF6), 0x00);
}

TEST_F(SoundCpuTest, DirectPageOneReachesRamNotThePorts)
{
  WriteSoundPortFromCpu(0x2140, 0x42);
  g_SoundCtx.Ram[0x01F4] = 0x99;
  // SETP; MOV A,$F4; MOV X,!$00F4
  RunAt(0x0200, {0x40, 0xE4, 0xF4, 0xE9, 0xF4, 0x00});
  Step(3);
  EXPECT_EQ(g_SpcReg.YA & 0xFF, 0x99);
  EXPECT_EQ(g_SpcReg.X, 0x42);
  // RETI popping a status byte with bit 5 set also selects page 1.
  ResetSoundUnit();
  g_SoundCtx.Ram[0x0120] = 0x77;
  g_SoundCtx.Ram[0x01FD] = SPC_P_DIRECT_PAGE;
  g_SoundCtx.Ram[0x01FE] = 0x03;
  g_SoundCtx.Ram[0x01FF] = 0x02;
  g_SoundCtx.Ram[0x0203] = 0xE4; // MOV A,$20
  g_SoundCtx.Ram[0x0204] = 0x20;
  RunAt(0x0200, {0x7F});
  g_SpcReg.S = 0xFC;
  Step(2);
  EXPECT_EQ(g_SpcReg.YA & 0xFF, 0x77);
}

TEST_F(SoundCpuTest, TheBootProgramHidesTheRamBeneathIt)
{
  WriteSoundMemory(0xFFE0, 0x12);
  EXPECT_EQ(g_SoundCpu.RamUnderBootRom[0x20], 0x12);
  EXPECT_EQ(ReadSoundMemory(0xFFE0), SPC_BOOT_ROM[0x20]);
  WriteSoundMemory(0xF1, 0x00);
  EXPECT_EQ(g_SoundCpu.BootRomMapped, 0);
  EXPECT_EQ(ReadSoundMemory(0xFFE0), 0x12);
  WriteSoundMemory(0xFFE1, 0x34); // unmapped: both copies change
  EXPECT_EQ(ReadSoundMemory(0xFFE1), 0x34);
  EXPECT_EQ(g_SoundCpu.RamUnderBootRom[0x21], 0x34);
  WriteSoundMemory(0xF1, 0x80);
  EXPECT_EQ(ReadSoundMemory(0xFFE0), SPC_BOOT_ROM[0x20]);
  EXPECT_EQ(g_SoundCpu.RamUnderBootRom[0x20], 0x12);
}

TEST_F(SoundCpuTest, TableCallsReadTheirVectorsUnderTheBootProgram)
{
  ASSERT_EQ(g_SoundCpu.BootRomMapped, 1);
  WriteSoundMemory(0xFFC0, 0x00); // TCALL 15's vector
  WriteSoundMemory(0xFFC1, 0x30);
  WriteSoundMemory(0xFFDE, 0x00); // TCALL 0's and BRK's vector
  WriteSoundMemory(0xFFDF, 0x40);
  RunAt(0x0200, {0xF1});
  Step();
  EXPECT_EQ(Pc(), 0x3000);
  RunAt(0x0200, {0x01});
  Step();
  EXPECT_EQ(Pc(), 0x4000);
  RunAt(0x0200, {0x0F});
  Step();
  EXPECT_EQ(Pc(), 0x4000);
}

TEST_F(SoundCpuTest, SleepAndStopHaltUntilAPortAccessOrATimer)
{
  for (uint8_t opcode : {uint8_t{0xEF}, uint8_t{0xFF}})
  {
    RunAt(0x0200, {opcode, 0x00});
    Step();
    EXPECT_EQ(g_SoundCtx.Running, 0);
    EXPECT_EQ(Pc(), 0x0201);
    ReadSoundPortFromCpu(0x2141);
    EXPECT_EQ(g_SoundCtx.Running, 1);
  }
  RunAt(0x0200, {0xEF});
  Step();
  WriteSoundMemory(0xF1, 0x04);
  WriteSoundMemory(0xFC, 1);
  g_SoundCpu.TimerTarget[2] = 1;
  TickSoundTimer(2);
  EXPECT_EQ(g_SoundCtx.Running, 1);
}

TEST_F(SoundCpuTest, APollLoopHaltsAfterItsIdleCounterRunsOut)
{
  g_Settings.IdleLoopSkip = 1;
  g_CpuInt.CpuRunning = 1;
  WriteSoundPortFromCpu(0x2140, 0x00);
  // $0200: MOV A,$F4; CMP A,#$01; BNE $0200
  RunAt(0x0200, {0xE4, 0xF4, 0x68, 0x01, 0xD0, 0xFA, 0x2F, 0xFE});
  g_SoundCtx.IdleCounter = 3;
  Step(3);
  EXPECT_EQ(g_SoundCtx.IdleCounter, 1u);
  Step(3);
  EXPECT_EQ(g_SoundCtx.IdleCounter, 0u);
  EXPECT_EQ(g_SoundCtx.Running, 1);
  Step(3);
  EXPECT_EQ(g_SoundCtx.Running, 0);
  EXPECT_EQ(Pc(), 0x0200);
  // The main CPU's next write resumes it at the read of $F4.
  WriteSoundPortFromCpu(0x2140, 0x01);
  EXPECT_EQ(g_SoundCtx.Running, 1);
  Step(3);
  EXPECT_EQ(Pc(), 0x0206);
}

// While the main CPU skips to its next event (CpuRunning clear), a poll loop
// whose idle counter has run out ends the catch-up by moving the sound CPU to
// the event instead of halting.  The main CPU's count never goes back: an
// instruction that ran past the event keeps its cycles.
TEST_F(SoundCpuTest, APollLoopEndsTheMainCpusSkipAtTheEvent)
{
  g_Settings.IdleLoopSkip = 1;
  for (int32_t main_cycles : {1000, 1040})
  {
    WriteSoundPortFromCpu(0x2140, 0x00);
    // $0200: MOV A,$F4; CMP A,#$01; BNE $0200
    RunAt(0x0200, {0xE4, 0xF4, 0x68, 0x01, 0xD0, 0xFA});
    g_SoundCpu.Cycles = 100;
    g_Cpu.NextEvent = 1000;
    g_Cpu.Cycles = main_cycles;
    g_CpuInt.CpuRunning = 0;
    g_SoundCtx.IdleCounter = 0;
    Step(3); // the read records the poll, the BNE finds it
    g_CpuInt.CpuRunning = 1;
    EXPECT_EQ(g_SoundCtx.Running, 1) << main_cycles;
    EXPECT_EQ(g_Cpu.Cycles, main_cycles);
    EXPECT_GE(g_SoundCpu.Cycles, g_Cpu.NextEvent) << main_cycles;
    EXPECT_EQ(Pc(), 0x0200);
  }
}

TEST_F(SoundCpuTest, LoopsThatDoNotPollNeverHalt)
{
  g_Settings.IdleLoopSkip = 1;
  g_SoundCtx.IdleCounter = 0;
  RunAt(0x0200, {0xE4, 0xF4, 0x2F, 0xFC}); // MOV A,$F4; BRA back: BRA never checks
  Step(100);
  EXPECT_EQ(g_SoundCtx.Running, 1);
  RunAt(0x0300, {0x2F, 0xFE}); // BRA $
  int32_t before = g_SoundCpu.Cycles;
  Step(10);
  EXPECT_EQ(g_SoundCtx.Running, 1);
  EXPECT_EQ(g_SoundCpu.Cycles - before, 10 * 4 * g_SoundCtx.ClockRatio);
}

TEST_F(SoundCpuTest, WithSoundOffPortAccessesDoNotWakeTheSoundCpu)
{
  g_Settings.SoundEnabled = 0;
  g_SoundCtx.Running = 0;
  WriteSoundPortFromCpu(0x2140, 1);
  ReadSoundPortFromCpu(0x2140);
  EXPECT_EQ(g_SoundCtx.Running, 0);
  EXPECT_EQ(g_SoundCtx.Ram[0xF4], 1);
}

TEST_F(SoundCpuTest, CounterReadsBySideEffectInstructions)
{
  // DBNZ on $FD reads (and so clears) the count; the decremented value is
  // dropped and the branch follows the count read minus 1.
  g_SoundCtx.Ram[0xFD] = 3;
  RunAt(0x0200, {0x6E, 0xFD, 0x10});
  Step();
  EXPECT_EQ(g_SoundCtx.Ram[0xFD], 0);
  EXPECT_EQ(Pc(), 0x0213);
  g_SoundCtx.Ram[0xFD] = 1;
  RunAt(0x0200, {0x6E, 0xFD, 0x10});
  Step();
  EXPECT_EQ(Pc(), 0x0203);

  // OR1 C,m.b with C set reads nothing, so the counter survives.
  g_SoundCtx.Ram[0xFD] = 7;
  RunAt(0x0200, {0x80, 0x0A, 0xFD, 0x00}); // SETC; OR1 C,$00FD.0
  Step(2);
  EXPECT_EQ(g_SoundCtx.Ram[0xFD], 7);

  // DBNZ taking a timer-target cell to 0 makes that target 256.
  g_SoundCtx.Ram[0xFA] = 1;
  RunAt(0x0200, {0x6E, 0xFA, 0x00});
  Step();
  EXPECT_EQ(g_SoundCpu.TimerTarget[0], 256);
}

TEST_F(SoundCpuTest, InstructionsWrapAtTheTopOfTheAddressSpace)
{
  WriteSoundMemory(0xF1, 0x00); // unmap the boot program
  g_SoundCtx.Ram[0x0000] = 0x12;
  g_SoundCtx.Ram[0x1234] = 0x5A;
  // MOV A,!$1234 with its operand split across $FFFF/$0000.
  g_SoundCtx.Ram[0xFFFE] = 0xE5;
  g_SoundCtx.Ram[0xFFFF] = 0x34;
  g_SpcReg.PC = 0xFFFE;
  UnpackSoundCpuRegisters();
  Step();
  EXPECT_EQ(g_SpcReg.YA & 0xFF, 0x5A);
  EXPECT_EQ(Pc(), 0x0001);
  // A one-byte instruction at $FFFF continues at $0000.
  g_SoundCtx.Ram[0xFFFF] = 0xBC; // INC A
  g_SoundCtx.Ram[0x0000] = 0xBC;
  g_SpcReg.PC = 0xFFFF;
  UnpackSoundCpuRegisters();
  Step(2);
  EXPECT_EQ(g_SpcReg.YA & 0xFF, 0x5C);
  PackSoundCpuRegisters();
  EXPECT_EQ(g_SpcReg.PC, 0x0001);
}

TEST_F(SoundCpuTest, PackingFoldsTheSplitFlags)
{
  struct Case
  {
    uint8_t p_in, p_out;
  } cases[] = {
      {0x00, 0x00}, {0xFF, 0xFD}, // N and Z together come back as N alone
      {0x02, 0x02}, {0x80, 0x80}, {0x41, 0x41}, {0x3C, 0x3C},
  };
  for (const Case& c : cases)
  {
    g_SpcReg.P = c.p_in;
    g_SpcReg.PC = 0x1234;
    UnpackSoundCpuRegisters();
    EXPECT_EQ(g_SoundCtx.DirectPage, g_SoundCtx.Ram + ((c.p_in & 0x20) ? 0x100 : 0));
    PackSoundCpuRegisters();
    EXPECT_EQ(g_SpcReg.P, c.p_out) << std::hex << int(c.p_in);
    EXPECT_EQ(g_SpcReg.PC, 0x1234);
  }
}

// The main CPU's side of the boot program's upload protocol, played through
// the ports in-process.
class BootUpload
{
public:
  // Steps the sound CPU (while it runs, as the main loop does) until port n
  // reads the value.
  static bool WaitForPort(int port, uint8_t value)
  {
    for (int i = 0; i < 200000; i++)
    {
      if (ReadSoundPortFromCpu(static_cast<uint16_t>(0x2140 + port)) == value)
        return true;
      for (int k = 0; k < 4 && g_SoundCtx.Running; k++)
        StepSoundCpu();
    }
    return false;
  }

  static bool Upload(uint16_t address, const std::vector<uint8_t>& data, uint16_t entry)
  {
    if (!WaitForPort(0, 0xAA) || !WaitForPort(1, 0xBB))
      return false;
    WriteSoundPortFromCpu(0x2142, static_cast<uint8_t>(address));
    WriteSoundPortFromCpu(0x2143, static_cast<uint8_t>(address >> 8));
    WriteSoundPortFromCpu(0x2141, 0x01);
    WriteSoundPortFromCpu(0x2140, 0xCC);
    if (!WaitForPort(0, 0xCC))
      return false;
    for (size_t i = 0; i < data.size(); i++)
    {
      WriteSoundPortFromCpu(0x2141, data[i]);
      WriteSoundPortFromCpu(0x2140, static_cast<uint8_t>(i));
      if (!WaitForPort(0, static_cast<uint8_t>(i)))
        return false;
    }
    uint8_t kick = static_cast<uint8_t>(data.size() + 2);
    WriteSoundPortFromCpu(0x2142, static_cast<uint8_t>(entry));
    WriteSoundPortFromCpu(0x2143, static_cast<uint8_t>(entry >> 8));
    WriteSoundPortFromCpu(0x2141, 0x00);
    WriteSoundPortFromCpu(0x2140, kick);
    return WaitForPort(0, kick);
  }
};

TEST_F(SoundCpuTest, TheBootProgramTakesAnUploadAndJumpsToIt)
{
  for (uint8_t skip : {uint8_t{0}, uint8_t{1}})
  {
    ResetSoundUnit();
    g_Settings.IdleLoopSkip = skip;
    g_CpuInt.CpuRunning = 1;
    // MOV $F5,#$A5; MOV A,#$3C; MOV $F4,A; BRA $
    std::vector<uint8_t> program = {0x8F, 0xA5, 0xF5, 0xE8, 0x3C, 0xC4, 0xF4, 0x2F, 0xFE};
    ASSERT_TRUE(BootUpload::Upload(0x0400, program, 0x0400)) << "idle skip " << int(skip);
    EXPECT_EQ(0, std::memcmp(g_SoundCtx.Ram + 0x0400, program.data(), program.size()));
    ASSERT_TRUE(BootUpload::WaitForPort(0, 0x3C));
    EXPECT_EQ(ReadSoundPortFromCpu(0x2141), 0xA5);
    // The boot program cleared the zero page below $F0 on its way.
    EXPECT_EQ(g_SoundCtx.Ram[0x10], 0);
  }
}

} // namespace
