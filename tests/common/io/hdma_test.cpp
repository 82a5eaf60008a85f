#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/cpuio.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "tests/support/machine.h"

namespace
{

// HDMA channels in these tests write to the work-RAM port $2180, so every
// byte a line sends lands in work RAM in order and can be compared.
class HdmaTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    // The CPU waits in BRA * at $8000 while frames run: a program running
    // on into work RAM would execute the HDMA tables.
    std::vector<uint8_t> image = MakeLoRomImage();
    PutLoRomCode(image, 0, {0x80, 0xFE});
    ASSERT_TRUE(LoadTestImage(image));
    SetWramPort(0x10000);
  }

  void TearDown() override
  {
    g_Settings.DisableHDMA = 0;
    g_TitleFlags = TitleFlags{};
  }

  static void SetWramPort(uint32_t address)
  {
    WritePpuRegister(static_cast<uint8_t>(address), 0x2181);
    WritePpuRegister(static_cast<uint8_t>(address >> 8), 0x2182);
    WritePpuRegister(static_cast<uint8_t>(address >> 16), 0x2183);
  }

  // A channel with its table at bank:address (work RAM mirror in bank $00).
  static void SetChannel(int n, uint8_t control, uint8_t b_port, uint32_t table, uint8_t indirect_bank = 0)
  {
    uint16_t base = static_cast<uint16_t>(0x4300 + n * 0x10);
    WriteCpuRegister(control, base + 0);
    WriteCpuRegister(b_port, base + 1);
    WriteCpuRegister(static_cast<uint8_t>(table), base + 2);
    WriteCpuRegister(static_cast<uint8_t>(table >> 8), base + 3);
    WriteCpuRegister(static_cast<uint8_t>(table >> 16), base + 4);
    WriteCpuRegister(indirect_bank, base + 7);
  }

  static void PutTable(uint32_t wram_offset, const std::vector<uint8_t>& bytes)
  {
    std::memcpy(g_Memory.WorkRam + wram_offset, bytes.data(), bytes.size());
  }

  static void StartFrame(uint8_t channels)
  {
    WriteCpuRegister(channels, 0x420C);
    StartHdmaFrame();
  }

  static uint8_t Sent(uint32_t n) { return g_Memory.WorkRam[0x10000 + n]; }
  static uint32_t SentCount() { return g_Ppu.WramAddress - 0x10000; }
};

TEST_F(HdmaTest, DirectTableWithSingleAndRepeatRuns)
{
  // 2 lines with data on the first only, 1 line repeated, then the end.
  PutTable(0x0100, {0x02, 0xA1, 0x81, 0xC3, 0x00});
  SetChannel(0, 0x00, 0x80, 0x000100);
  StartFrame(0x01);
  uint8_t mask = g_PpuInt.HdmaActiveChannels;
  mask = RunHdmaLine(mask);
  EXPECT_EQ(SentCount(), 1u);
  EXPECT_EQ(Sent(0), 0xA1);
  mask = RunHdmaLine(mask);
  EXPECT_EQ(SentCount(), 1u);
  mask = RunHdmaLine(mask);
  EXPECT_EQ(SentCount(), 2u);
  EXPECT_EQ(Sent(1), 0xC3);
  EXPECT_EQ(mask, 0x01);
  mask = RunHdmaLine(mask);
  EXPECT_EQ(mask, 0x00);
  EXPECT_EQ(SentCount(), 2u);
  // The count registers hold the address after the last data byte.
  EXPECT_EQ(ReadCpuRegister(0x4305), 0x04);
  EXPECT_EQ(ReadCpuRegister(0x4306), 0x01);
}

TEST_F(HdmaTest, RunLengths)
{
  struct Case
  {
    uint8_t count;
    uint32_t lines;  // lines the run lasts
    uint32_t writes; // lines that send data
  };
  const Case cases[] = {{0x80, 128, 1}, {0x83, 3, 3}, {0x01, 1, 1}, {0x7F, 127, 1}, {0xFF, 127, 127}};
  for (const Case& c : cases)
  {
    std::vector<uint8_t> table = {c.count};
    uint32_t data_bytes = (c.count & 0x80) && c.count != 0x80 ? c.count & 0x7F : 1;
    for (uint32_t i = 0; i < data_bytes; i++)
      table.push_back(static_cast<uint8_t>(0x10 + i));
    table.push_back(0x00);
    PutTable(0x0200, table);
    SetWramPort(0x10000);
    SetChannel(1, 0x00, 0x80, 0x000200);
    StartFrame(0x02);
    uint8_t mask = g_PpuInt.HdmaActiveChannels;
    uint32_t lines = 0;
    while (mask && lines < 300)
    {
      mask = RunHdmaLine(mask);
      lines++;
    }
    // The line that reads the zero count is the one after the run.
    EXPECT_EQ(lines, c.lines + 1) << "count " << int{c.count};
    EXPECT_EQ(SentCount(), c.writes) << "count " << int{c.count};
    for (uint32_t i = 0; i < c.writes; i++)
      EXPECT_EQ(Sent(i), 0x10 + i) << "count " << int{c.count};
  }
}

TEST_F(HdmaTest, TransferModesSendTheirPatterns)
{
  // Mode 1 to $2180/$2181 would move the port; use ports that read back.
  // Mode 5 sends four bytes to B, B+1, B, B+1: BG1 H and V scroll twice.
  PutTable(0x0300, {0x01, 0x11, 0x22, 0x33, 0x44, 0x00});
  SetChannel(2, 0x05, 0x0D, 0x000300);
  StartFrame(0x04);
  RunHdmaLine(g_PpuInt.HdmaActiveChannels);
  EXPECT_EQ(g_Ppu.Bg[0].HorizontalScroll, 0x3311);
  EXPECT_EQ(g_Ppu.Bg[0].VerticalScroll, 0x4422);
  EXPECT_EQ(g_Dma[2].HdmaTableAddress, 0x0305);

  // Mode 2 writes one port twice: a whole scroll value in one line.
  PutTable(0x0310, {0x01, 0x78, 0x01, 0x00});
  SetChannel(3, 0x02, 0x0F, 0x000310);
  StartFrame(0x08);
  RunHdmaLine(g_PpuInt.HdmaActiveChannels);
  EXPECT_EQ(g_Ppu.Bg[1].HorizontalScroll, 0x0178);
}

TEST_F(HdmaTest, VramLowPortEndsAtOnceHighPortWrites)
{
  PutTable(0x0400, {0x01, 0x55, 0x00});
  WritePpuRegister(0x80, 0x2115);
  WritePpuRegister(0x00, 0x2116);
  WritePpuRegister(0x10, 0x2117);
  SetChannel(0, 0x00, 0x18, 0x000400);
  StartFrame(0x01);
  EXPECT_EQ(RunHdmaLine(0x01), 0x00);
  EXPECT_EQ(g_Memory.VideoRam[0x2000], 0x00);
  SetChannel(0, 0x00, 0x19, 0x000400);
  StartFrame(0x01);
  EXPECT_EQ(RunHdmaLine(0x01), 0x01);
  EXPECT_EQ(g_Memory.VideoRam[0x2001], 0x55);
}

TEST_F(HdmaTest, TableAddressWriteMidFrameDropsTheDataPointer)
{
  PutTable(0x0500, {0x85, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00});
  PutTable(0x0600, {0xE1, 0xE2, 0xE3});
  SetChannel(0, 0x00, 0x80, 0x000500);
  StartFrame(0x01);
  uint8_t mask = RunHdmaLine(0x01);
  mask = RunHdmaLine(mask);
  EXPECT_EQ(Sent(1), 0x02);
  // The run goes on from the new table address for its remaining lines.
  WriteCpuRegister(0x00, 0x4308);
  WriteCpuRegister(0x06, 0x4309);
  mask = RunHdmaLine(mask);
  mask = RunHdmaLine(mask);
  EXPECT_EQ(Sent(2), 0xE1);
  EXPECT_EQ(Sent(3), 0xE2);
  EXPECT_EQ(g_Dma[0].HdmaTableAddress, 0x0602);
}

TEST_F(HdmaTest, IndirectChannelsFetchTheirDataAddress)
{
  PutTable(0x0700, {0x82, 0x00, 0x08, 0x81, 0x10, 0x08, 0x00});
  PutTable(0x0800, {0xD0, 0xD1});
  PutTable(0x0810, {0xD9});
  SetChannel(4, 0x40, 0x80, 0x000700, 0x00);
  g_Cpu.Cycles = 0;
  StartFrame(0x10);
  EXPECT_EQ(g_Cpu.Cycles, 18 + 40);

  // Line 1: start, 8 for the channel, 32 for the address, table read cycles
  // (work RAM at 8 per byte: the count, then the address word), 8 for a byte.
  g_Cpu.Cycles = 0;
  uint8_t mask = RunHdmaLine(0x10);
  EXPECT_EQ(g_Cpu.Cycles, 18 + 8 + 32 + 8 + 16 + 8);
  mask = RunHdmaLine(mask);
  mask = RunHdmaLine(mask);
  EXPECT_EQ(SentCount(), 3u);
  EXPECT_EQ(Sent(0), 0xD0);
  EXPECT_EQ(Sent(1), 0xD1);
  EXPECT_EQ(Sent(2), 0xD9);
  EXPECT_EQ(g_Dma[4].IndirectAddress, 0x0811);
  mask = RunHdmaLine(mask);
  EXPECT_EQ(mask, 0);
  EXPECT_EQ(ReadCpuRegister(0x4345), 0x11);
  EXPECT_EQ(ReadCpuRegister(0x4346), 0x08);
}

TEST_F(HdmaTest, DisabledHdmaChargesNothingAtTheFrameStart)
{
  SetChannel(0, 0x40, 0x80, 0x000100);
  IoRegisterImage()[0x420C] = 0x01;
  g_Settings.DisableHDMA = 1;
  g_Cpu.Cycles = 0;
  StartHdmaFrame();
  EXPECT_EQ(g_Cpu.Cycles, 0);
  EXPECT_EQ(g_PpuInt.HdmaActiveChannels, 0);
}

TEST_F(HdmaTest, DataCrossingIntoAnotherBlockIsResolvedAgain)
{
  // A repeat run at $00:1FFD whose third byte lies at $00:2000, in the PPU
  // page: that byte comes from the register image, not from work RAM.
  PutTable(0x1FFD, {0x83, 0x61, 0x62});
  g_Memory.WorkRam[0x2000] = 0x99;
  IoRegisterImage()[0x2000] = 0x63;
  g_Cpu.OpenBusByte = 0x00; // the next count, read through the PPU page's handler
  SetChannel(0, 0x00, 0x80, 0x001FFD);
  StartFrame(0x01);
  uint8_t mask = 0x01;
  for (int line = 0; line < 4; line++)
    mask = RunHdmaLine(mask);
  EXPECT_EQ(Sent(0), 0x61);
  EXPECT_EQ(Sent(1), 0x62);
  EXPECT_EQ(Sent(2), 0x63);
  EXPECT_EQ(mask, 0);
}

TEST_F(HdmaTest, DataAddressInUnmappedSpaceEndsTheChannel)
{
  // Indirect data at $00:6000, in a block left unmapped.
  g_Memory.ReadMap[0x006] = BLOCK_UNMAPPED;
  PutTable(0x0900, {0x81, 0x00, 0x60, 0x00});
  SetChannel(5, 0x40, 0x80, 0x000900, 0x00);
  StartFrame(0x20);
  EXPECT_EQ(RunHdmaLine(0x20), 0);
  EXPECT_EQ(SentCount(), 0u);
}

TEST_F(HdmaTest, OamFixTitleRestartsTheHighTable)
{
  g_TitleFlags.TitleHdmaOamFix = 1;
  PutTable(0x0A00, {0x01, 0x5A, 0x00});
  SetChannel(0, 0x00, 0x04, 0x000A00);
  g_Ppu.OamAddress = 0x20;
  StartFrame(0x01);
  RunHdmaLine(0x01);
  EXPECT_EQ(g_Ppu.OamData[0x218], 0x5A);
}

TEST_F(HdmaTest, AFrameWritesOneEntryPerVisibleLine)
{
  // Two 112-line repeat runs and a one-line run: 225 lines of data, one
  // per H-blank from line 0 to line 224.
  std::vector<uint8_t> table;
  uint32_t value = 0;
  for (uint32_t run : {112u, 112u, 1u})
  {
    table.push_back(static_cast<uint8_t>(0x80 | run));
    for (uint32_t i = 0; i < run; i++)
      table.push_back(static_cast<uint8_t>(value++ * 5 + 1));
  }
  table.push_back(0x00);
  PutTable(0x0000, table);
  SetChannel(7, 0x00, 0x80, 0x000000);
  WriteCpuRegister(0x80, 0x420C);
  RunCpuFrame(); // arms the channel at the frame wrap
  SetWramPort(0x10000);
  std::memset(g_Memory.WorkRam + 0x10000, 0, 0x200);
  RunCpuFrame();
  ASSERT_EQ(SentCount(), 225u);
  for (uint32_t line = 0; line < 225; line++)
    EXPECT_EQ(Sent(line), static_cast<uint8_t>(line * 5 + 1)) << "line " << line;
}

TEST_F(HdmaTest, ScrollWrittenPerLineReachesTheRendersLineLatch)
{
  // Mode 2 to $210D: a 16-bit BG1 horizontal scroll per line, 3 L + $100.
  std::vector<uint8_t> table;
  uint32_t line = 0;
  for (uint32_t run : {112u, 112u, 1u})
  {
    table.push_back(static_cast<uint8_t>(0x80 | run));
    for (uint32_t i = 0; i < run; i++, line++)
    {
      uint16_t scroll = static_cast<uint16_t>(3 * line + 0x100);
      table.push_back(static_cast<uint8_t>(scroll));
      table.push_back(static_cast<uint8_t>(scroll >> 8));
    }
  }
  table.push_back(0x00);
  PutTable(0x0000, table);
  SetChannel(0, 0x02, 0x0D, 0x000000);
  WriteCpuRegister(0x01, 0x420C);
  RunCpuFrame();
  RunCpuFrame();
  // The line latch at the end of line L holds what the H-blank of line L wrote.
  for (uint32_t l = 0; l < g_Ppu.ScreenHeight; l++)
    EXPECT_EQ(ScanlineBgOffsets[l].bg[0].horizontal, 3 * l + 0x100) << "line " << l;
}

} // namespace
