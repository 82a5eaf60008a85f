/*
 * Checks what a full reset and a soft reset wipe, keep and set up. Each test runs on a freshly
 * started machine with a small cartridge image, dirties some state, resets, then reads the globals
 * back. Both resets must start execution at the image's reset vector, but only the full reset is
 * expected to refill work RAM.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/reset.h"
#include "tests/support/machine.h"

namespace
{

class ResetTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    auto image = MakeLoRomImage();
    image[0x7FFC] = 0x56; // reset vector $8456
    image[0x7FFD] = 0x84;
    // Runs after the vector bytes are patched, because they count towards the checksum.
    FixHeaderChecksum(image, 0x7FC0);
    ASSERT_TRUE(LoadTestImage(image));
  }
};

TEST_F(ResetTest, PowerOnResetClearsMemoriesAndStartsAtTheVector)
{
  g_Memory.WorkRam[100] = 1;
  g_Memory.VideoRam[100] = 1;
  IoRegisterImage()[0x2100] = 0x80;
  // A non-zero fill tells a real refill apart from memory that was merely zeroed.
  WorkRamFillByte = 0x55;
  ResetMachine();
  EXPECT_TRUE(
      std::all_of(g_Memory.WorkRam, g_Memory.WorkRam + WORK_RAM_SIZE, [](uint8_t b) { return b == 0x55; }));
  EXPECT_TRUE(
      std::all_of(g_Memory.VideoRam, g_Memory.VideoRam + VIDEO_RAM_SIZE, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(IoRegisterImage()[0x2100], 0);
  // The low byte 0x34 sets M, X and I: 8-bit registers with interrupts masked.
  EXPECT_EQ(g_Reg.P, 0x134);
  EXPECT_EQ(g_Reg.S, 0x01FF);
  EXPECT_EQ(g_Reg.PB, 0);
  EXPECT_EQ(g_Reg.DB, 0);
  EXPECT_EQ(g_Reg.D, 0);
  EXPECT_EQ(g_Cpu.PcPointer - g_Cpu.PcBase, 0x8456);
  EXPECT_EQ(g_Cpu.MemSpeed, 8);
  EXPECT_EQ(g_Cpu.MemSpeedX2, 16);
  EXPECT_EQ(g_Cpu.Cycles, 0);
  EXPECT_EQ(g_Cpu.Line, 0u);
  EXPECT_EQ(g_Cpu.EventKind, EVENT_HBLANK_START);
  EXPECT_EQ(g_CpuInt.OpcodeTable, CpuOpcodeTables[0]);
  EXPECT_EQ(g_CpuInt.ZeroResult, 1);
}

TEST_F(ResetTest, SoftResetKeepsWorkRamAndTheAccumulator)
{
  g_Memory.WorkRam[0x1234] = 0x99;
  g_Reg.A = 0xBEEF;
  g_Reg.X = 0x1234;
  SoftResetMachine();
  EXPECT_EQ(g_Memory.WorkRam[0x1234], 0x99);
  EXPECT_EQ(g_Reg.A, 0xBEEF);
  // Emulation mode forces 8-bit index registers, which lose their high byte, while the accumulator
  // keeps its own.
  EXPECT_EQ(g_Reg.X, 0x0034);
  EXPECT_TRUE(g_Reg.P & P_EMULATION);
  EXPECT_EQ(g_Cpu.PcPointer - g_Cpu.PcBase, 0x8456);
}

TEST_F(ResetTest, PendingInterruptsAndWaitDoNotSurvive)
{
  g_Cpu.Flags = CPU_FLAG_STOPPED | CPU_FLAG_NMI | CPU_FLAG_IRQ | CPU_FLAG_FRAME_END;
  g_Cpu.WaitingForInterrupt = 1;
  g_Cpu.NmiCountdown = 3;
  g_Cpu.IrqSources = IRQ_SOURCE_VTIMER;
  ResetMachine();
  // The stopped flag is the one flag that outlives the reset.
  EXPECT_EQ(g_Cpu.Flags, CPU_FLAG_STOPPED);
  EXPECT_EQ(g_Cpu.WaitingForInterrupt, 0);
  EXPECT_EQ(g_Cpu.NmiCountdown, 0);
  EXPECT_EQ(g_Cpu.IrqSources, 0);
}

} // namespace
