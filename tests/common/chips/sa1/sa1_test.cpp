#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sa1/sa1_cpu.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/reset.h"
#include "tests/common/chips/sa1/sa1_cart.h"
#include "tests/support/machine.h"

// The SA-1's registers: starting, stopping and interrupting it, the
// interrupts it sends the main CPU, the ROM and BW-RAM windows, the resets
// and the rebuild after a freeze file.
namespace
{

constexpr uint32_t MB = 0x100000;
constexpr uint16_t SA1_VECTOR = 0x0200;

// Each 32 KB of the image carries its number at offset $1234 (low byte) and
// $1235, so a read of $1234 or $9234 in a bank tells where the bank is.
std::vector<uint8_t> TaggedSa1Image(size_t size)
{
  std::vector<uint8_t> image = MakeSa1Image(size);
  for (size_t chunk = 0; chunk < size / 0x8000; chunk++)
  {
    image[chunk * 0x8000 + 0x1234] = static_cast<uint8_t>(chunk);
    image[chunk * 0x8000 + 0x1235] = static_cast<uint8_t>(chunk >> 8);
  }
  FixHeaderChecksum(image, 0x7FC0);
  return image;
}

uint32_t MainChunkAt(uint32_t address)
{
  return ReadBusByte(address) | (ReadBusByte(address + 1) << 8);
}

uint32_t Sa1ChunkAt(uint32_t address)
{
  return ReadSa1BusByte(address) | (ReadSa1BusByte(address + 1) << 8);
}

class Sa1RegisterTest : public Sa1Test
{
protected:
  // The SA-1 started on NOPs at $0200 of I-RAM.
  static void StartOnNops() { StartSa1(SA1_VECTOR, std::vector<uint8_t>(0x100, 0xEA)); }
};

TEST_F(Sa1RegisterTest, ControlStartsHoldsAndRestartsTheSa1)
{
  EXPECT_EQ(IoRegisterImage()[0x2200], 0x20) << "held in reset after the machine reset";
  EXPECT_EQ(g_Sa1.Sa1OpcodeTable, nullptr);
  EXPECT_EQ(g_Sa1.Sa1Running, 0);

  StartOnNops();
  EXPECT_EQ(g_Sa1.Sa1Running, 1);
  EXPECT_EQ(Sa1Pc(), SA1_VECTOR);
  RunSa1Step();
  // Clearing a reset bit that is already clear restarts nothing.
  Write(0x2200, 0x00);
  EXPECT_EQ(Sa1Pc(), SA1_VECTOR + 3);

  // Wait: the SA-1 stops where it is and goes on from there.
  Write(0x2200, 0x40);
  EXPECT_EQ(g_Sa1.Sa1Running, 0);
  Write(0x2200, 0x00);
  EXPECT_EQ(g_Sa1.Sa1Running, 1);
  RunSa1Step();
  EXPECT_EQ(Sa1Pc(), SA1_VECTOR + 6);

  // Reset: held while bit 5 is set, then back at the vector.
  Write(0x2200, 0x20);
  EXPECT_EQ(g_Sa1.Sa1Running, 0);
  Write(0x2200, 0x00);
  EXPECT_EQ(g_Sa1.Sa1Running, 1);
  EXPECT_EQ(Sa1Pc(), SA1_VECTOR);

  // The message nibble reaches the SA-1 through $2301.
  IoRegisterImage()[0x2301] = 0xA0;
  Write(0x2200, 0x05);
  EXPECT_EQ(Read(0x2301), 0xA5);
}

TEST_F(Sa1RegisterTest, AnInterruptRequestWakesAnIdleSa1UnlessItIsHeld)
{
  struct Row
  {
    const char* what;
    uint8_t enables; // $220A
    uint8_t control; // $2200
    bool running;
    uint32_t flags;
    uint8_t sources;
    uint8_t sa1_flags; // $2301
  } rows[] = {
      {"IRQ enabled", 0x80, 0x80, true, SA1_FLAG_IRQ, 0x80, 0x80},
      {"IRQ while waiting", 0x80, 0xC0, false, SA1_FLAG_IRQ, 0x80, 0x80},
      {"IRQ not enabled", 0x00, 0x80, false, 0, 0x00, 0x80},
      {"NMI enabled", 0x10, 0x10, true, SA1_FLAG_NMI, 0x00, 0x10},
      {"NMI not enabled", 0x00, 0x10, false, 0, 0x00, 0x10},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.what);
    StartOnNops();
    Write(0x220B, 0xF0);
    Write(0x220A, row.enables);
    g_Sa1.Sa1Running = 0; // stopped at its idle loop
    Write(0x2200, row.control);
    EXPECT_EQ(g_Sa1.Sa1Running, row.running ? 1 : 0);
    EXPECT_EQ(g_Sa1Saved.Flags & (SA1_FLAG_IRQ | SA1_FLAG_NMI), row.flags);
    EXPECT_EQ(g_Sa1Saved.IrqSources, row.sources);
    EXPECT_EQ(Read(0x2301) & 0xF0, row.sa1_flags);
  }
}

TEST_F(Sa1RegisterTest, TheMainCpuIrqFollowsItsFlagAndItsEnable)
{
  // The flag is raised while the enable is off: the IRQ waits for the enable.
  Write(0x2209, 0x80);
  EXPECT_EQ(Read(0x2300) & 0x80, 0);
  EXPECT_FALSE(g_Cpu.IrqSources & IRQ_SOURCE_SA1);
  Write(0x2201, 0x80);
  EXPECT_TRUE(g_Cpu.IrqSources & IRQ_SOURCE_SA1);
  EXPECT_TRUE(g_Cpu.Flags & CPU_FLAG_IRQ);
  EXPECT_EQ(Read(0x2300) & 0x80, 0x80);
  // Enabling again changes nothing; clearing takes the flag and the source.
  ClearCpuIrq(IRQ_SOURCE_SA1);
  Write(0x2201, 0x80);
  EXPECT_FALSE(g_Cpu.IrqSources & IRQ_SOURCE_SA1);
  RaiseCpuIrq(IRQ_SOURCE_SA1);
  Write(0x2202, 0x80);
  EXPECT_FALSE(g_Cpu.IrqSources & IRQ_SOURCE_SA1);
  EXPECT_EQ(IoRegisterImage()[0x2300] & 0x80, 0);
  // With the enable on, $2209 raises it at once; its bits 6 and 3-0 show in
  // $2300.
  Write(0x2209, 0xCA);
  EXPECT_TRUE(g_Cpu.IrqSources & IRQ_SOURCE_SA1);
  EXPECT_EQ(Read(0x2300), 0xCA);
  Write(0x2202, 0x80);
  EXPECT_EQ(Read(0x2300), 0x4A);
}

TEST_F(Sa1RegisterTest, Sa1InterruptEnablesRaiseOnTheirRisingEdgeAndClearsTakeThemBack)
{
  StartOnNops();
  IoRegisterImage()[0x2301] = 0xA0;
  Write(0x220A, 0x80);
  EXPECT_TRUE(g_Sa1Saved.Flags & SA1_FLAG_IRQ);
  EXPECT_EQ(g_Sa1Saved.IrqSources, 0x80);
  g_Sa1Saved.Flags = 0;
  g_Sa1Saved.IrqSources = 0;
  Write(0x220A, 0x80);
  EXPECT_EQ(g_Sa1Saved.Flags, 0u) << "no change, no request";
  Write(0x220A, 0xA0);
  EXPECT_EQ(g_Sa1Saved.IrqSources, 0x20);
  EXPECT_EQ(g_Sa1.Sa1Running, 1) << "the SA-1 is not woken, only left as it was";

  g_Sa1Saved.IrqSources = 0xA0;
  Write(0x220B, 0x80);
  EXPECT_EQ(g_Sa1Saved.IrqSources, 0x20);
  EXPECT_EQ(Read(0x2301) & 0xF0, 0x20);
  EXPECT_TRUE(g_Sa1Saved.Flags & SA1_FLAG_IRQ) << "a source is left";
  Write(0x220B, 0x20);
  EXPECT_FALSE(g_Sa1Saved.Flags & SA1_FLAG_IRQ);
  EXPECT_EQ(Read(0x2301) & 0xF0, 0x00);
}

TEST_F(Sa1RegisterTest, TheRomWindowsShowOneMegabyteBlocksToBothProcessors)
{
  Load(TaggedSa1Image(4 * MB));
  struct Row
  {
    uint16_t address;
    uint8_t value;
    uint32_t lorom_first; // the window's LoROM banks
    uint32_t block;       // the 1 MB block shown
  } rows[] = {
      {0x2220, 0x01, 0x00, 1}, {0x2221, 0x00, 0x20, 0}, {0x2222, 0x03, 0x80, 3},
      {0x2223, 0x02, 0xA0, 2}, {0x2220, 0x83, 0x00, 3}, // bit 7 does nothing
      {0x2221, 0x05, 0x20, 1},                          // past the image: it repeats
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(testing::Message() << std::hex << row.address << " = " << int(row.value));
    Write(row.address, row.value);
    uint32_t window = row.address - 0x2220;
    uint32_t chunk = row.block * 32;
    for (uint32_t j : {0u, 31u})
    {
      uint32_t address = ((row.lorom_first + j) << 16) | 0x9234;
      EXPECT_EQ(MainChunkAt(address), chunk + j);
      EXPECT_EQ(Sa1ChunkAt(address), chunk + j);
    }
    for (uint32_t i : {0u, 15u})
    {
      uint32_t address = ((0xC0 + 16 * window + i) << 16) | 0x1234;
      EXPECT_EQ(MainChunkAt(address), chunk + 2 * i);
      EXPECT_EQ(Sa1ChunkAt(address), chunk + 2 * i);
    }
  }
  EXPECT_EQ(g_Memory.WriteMap[0x008], MapEntry{BLOCK_UNMAPPED}) << "ROM stays unwritable";
}

TEST_F(Sa1RegisterTest, ResetsPutTheWindowsBackBeforeTheMainCpuStarts)
{
  std::vector<uint8_t> image = TaggedSa1Image(4 * MB);
  // The third megabyte has a reset vector of its own.
  image[2 * MB + 0x7FFC] = 0x00;
  image[2 * MB + 0x7FFD] = 0x90;
  Load(image);
  for (void (*reset)() : {SoftResetMachine, ResetMachine})
  {
    Write(0x2220, 0x02);
    Write(0x2224, 0x03);
    Write(0x2225, 0x81);
    ASSERT_EQ(ReadBusWord(0x00FFFC), 0x9000);
    reset();
    EXPECT_EQ(g_Reg.PC, 0x8000);
    EXPECT_EQ(g_Cpu.PcPointer, g_Memory.RomImage);
    EXPECT_EQ(MainChunkAt(0x009234), 0u);
    EXPECT_EQ(Sa1ChunkAt(0x1F9234), 31u);
    EXPECT_EQ(Sa1ChunkAt(0x809234), 64u) << "$80-$9F show the third megabyte";
    EXPECT_EQ(g_Memory.BwRamWindow, g_Memory.SaveRam);
    EXPECT_EQ(g_Sa1.BwRamWindow, g_Memory.SaveRam);
    EXPECT_EQ(g_Sa1Map.ReadMap[0x006], MapEntry{BLOCK_BWRAM});
  }
}

TEST_F(Sa1RegisterTest, TheMachineResetHoldsTheSa1WithItsRegistersCleared)
{
  StartOnNops();
  Write(0x2251, 0x05);
  Write(0x2254, 0x01);
  Write(0x2201, 0xA0);
  Write(0x2230, 0x80);
  RaiseSa1Irq(SA1_IRQ_DMA);
  ResetMachine();
  const uint8_t* io = IoRegisterImage();
  for (uint32_t address = 0x2200; address < 0x2400; address++)
  {
    uint8_t expected = 0;
    if (address == 0x2200)
      expected = 0x20;
    else if (address >= 0x2220 && address <= 0x2223)
      expected = static_cast<uint8_t>(address - 0x2220);
    else if (address == 0x2228)
      expected = 0xFF;
    EXPECT_EQ(io[address], expected) << std::hex << address;
  }
  EXPECT_EQ(g_Sa1Saved.Math.Result, 0);
  EXPECT_EQ(g_Sa1Saved.Math.OperandA, 0);
  EXPECT_EQ(g_Sa1.Sa1OpcodeTable, nullptr);
  EXPECT_EQ(g_Sa1.Sa1Running, 0);
  EXPECT_EQ(g_Sa1Saved.Flags, 0u);
  EXPECT_EQ(g_Sa1Saved.IrqSources, 0);

  // On a cartridge without the SA-1 its reset leaves the map alone.
  ASSERT_TRUE(LoadTestImage(MakeLoRomImage(0x80000)));
  std::vector<MapEntry> map(g_Memory.ReadMap, g_Memory.ReadMap + MAP_BLOCK_COUNT);
  ResetMachine();
  EXPECT_TRUE(std::equal(map.begin(), map.end(), g_Memory.ReadMap));
}

TEST_F(Sa1RegisterTest, TheBwRamWindows)
{
  uint8_t* sram = g_Memory.SaveRam;
  for (uint32_t i = 0; i < 0x10000; i++)
    sram[i] = static_cast<uint8_t>(i ^ (i >> 8));
  StartOnNops();
  Write(0x2224, 0x03);
  EXPECT_EQ(ReadBusByte(0x006010), sram[0x6010]);
  Write(0x2224, 0x0B); // bits 0-2 only
  EXPECT_EQ(ReadBusByte(0x806010), sram[0x6010]);
  Write(0x2225, 0x02);
  EXPECT_EQ(ReadSa1BusByte(0x006010), sram[0x4010]);
  EXPECT_EQ(ReadBusByte(0x006010), sram[0x6010]) << "the main CPU's window is its own";
  Write(0x2225, 0x83);
  for (uint32_t block : {0x006u, 0x3F7u, 0x806u, 0xBF7u})
  {
    EXPECT_EQ(g_Sa1Map.ReadMap[block], MapEntry{BLOCK_BWRAM_WINDOW_BITMAP}) << std::hex << block;
    EXPECT_EQ(g_Sa1Map.WriteMap[block], MapEntry{BLOCK_BWRAM_WINDOW_BITMAP}) << std::hex << block;
  }
  EXPECT_EQ(g_Sa1.BwRamWindow, sram + 3 * 0x800);
  // Writing the value it has does not build the window again.
  g_Sa1Map.ReadMap[0x006] = BLOCK_UNMAPPED;
  Write(0x2225, 0x83);
  EXPECT_EQ(g_Sa1Map.ReadMap[0x006], MapEntry{BLOCK_UNMAPPED});
  Write(0x2225, 0x01);
  EXPECT_EQ(g_Sa1Map.ReadMap[0x006], MapEntry{BLOCK_BWRAM});
  EXPECT_EQ(g_Sa1.BwRamWindow, sram + 0x2000);
}

TEST_F(Sa1RegisterTest, TheSa1ResetStartsFromItsVectorInEmulationMode)
{
  StartOnNops();
  Write(0x2225, 0x80);
  g_Sa1Reg = {.PB = 0x12,
              .DB = 0x34,
              .P = 0x0000,
              .A = 0x1234,
              .D = 0x4321,
              .S = 0x0FFF,
              .X = 0x5678,
              .Y = 0x9ABC,
              .PC = 0};
  Write(0x2200, 0x20);
  Write(0x2200, 0x00);
  const Sa1CpuRegisters& r = g_Sa1Reg;
  EXPECT_EQ(r.P, 0x134);
  EXPECT_EQ(r.A, 0x1234);
  EXPECT_EQ(r.X, 0x0078);
  EXPECT_EQ(r.Y, 0x00BC);
  EXPECT_EQ(r.S, 0x01FF);
  EXPECT_EQ(r.PB | r.DB | r.D, 0);
  EXPECT_EQ(g_Sa1.ShiftedPb | g_Sa1.ShiftedDb, 0u);
  EXPECT_EQ(g_Sa1.Sa1OpcodeTable, Sa1OpcodeTables[0]);
  EXPECT_EQ(Sa1Pc(), SA1_VECTOR);
  // The window goes back with its map kinds.
  EXPECT_EQ(IoRegisterImage()[0x2225], 0);
  EXPECT_EQ(g_Sa1Map.ReadMap[0x006], MapEntry{BLOCK_BWRAM});
  EXPECT_EQ(g_Sa1.BwRamWindow, g_Memory.SaveRam);
}

TEST_F(Sa1RegisterTest, AFreezeLoadRebuildsTheSa1FromItsRegistersAndTheImage)
{
  Load(TaggedSa1Image(2 * MB));
  StartOnNops();
  g_Sa1Saved.Flags = 0;
  // What a freeze file gives: the registers and the register image.
  g_Sa1Reg = {.PB = 0x00, .DB = 0x7E, .P = 0x0081, .A = 0, .D = 0, .S = 0x01FF, .X = 0, .Y = 0, .PC = 0x0123};
  uint8_t* io = IoRegisterImage();
  io[0x2200] = 0x00;
  io[0x2220] = 0x01;
  io[0x2224] = 0x02;
  io[0x2225] = 0x81;
  io[0x223F] = 0x80;
  g_Sa1.Sa1Running = 0;
  ASSERT_EQ(g_Reg.PB, 0);
  RestoreSa1AfterLoad();
  EXPECT_EQ(g_Sa1.ShiftedDb, 0x7E0000u);
  EXPECT_EQ(g_Sa1.PcPointer, IRam() + 0x123);
  EXPECT_EQ(g_Sa1.CarryFlag, 1);
  EXPECT_EQ(g_Sa1.NegativeResult & 0x80, 0x80);
  EXPECT_NE(g_Sa1.ZeroResult, 0);
  EXPECT_EQ(g_Sa1.Sa1OpcodeTable, Sa1OpcodeTables[2]);
  EXPECT_EQ(g_Sa1.BitmapFormat, 2);
  EXPECT_EQ(g_Memory.BwRamWindow, g_Memory.SaveRam + 0x4000);
  EXPECT_EQ(g_Sa1.BwRamWindow, g_Memory.SaveRam + 0x800);
  EXPECT_EQ(g_Sa1Map.ReadMap[0x006], MapEntry{BLOCK_BWRAM_WINDOW_BITMAP});
  EXPECT_EQ(Sa1ChunkAt(0x009234), 32u);
  EXPECT_EQ(g_Sa1.Sa1Running, 1);
  // The main CPU, on its way through ROM at $00:8000, now reads the second
  // megabyte there.
  EXPECT_EQ(g_Cpu.PcPointer - g_Cpu.PcBase, 0x8000);
  EXPECT_EQ(g_Cpu.PcPointer, g_Memory.RomImage + MB);

  io[0x2200] = 0x20;
  RestoreSa1AfterLoad();
  EXPECT_EQ(g_Sa1.Sa1Running, 0) << "held in reset";

  // Before a freeze file is written, PC and the flags go into the registers.
  g_Sa1.PcPointer = g_Sa1.PcBase + 0x0456;
  g_Sa1.ZeroResult = 0;
  g_Sa1.CarryFlag = 0;
  g_Sa1.OverflowFlag = 1;
  StoreSa1Registers();
  EXPECT_EQ(g_Sa1Reg.PC, 0x0456);
  EXPECT_EQ(g_Sa1Reg.P, 0x00C2);
}

TEST_F(Sa1RegisterTest, DiagnosticLinesGoToTheDebugLogOnly)
{
  auto poke = []
  {
    Write(0x2211, 0x00);
    Write(0x2212, 0x34);
    Write(0x2213, 0x12);
    Write(0x2215, 0xAB);
    Read(0x2345);
  };
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  poke();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  g_Sa1DebugLog = log;
  std::memset(IoRegisterImage() + 0x2212, 0, 4);
  poke();
  g_Sa1DebugLog = nullptr;
  std::rewind(log);
  char text[256] = {};
  size_t length = std::fread(text, 1, sizeof(text) - 1, log);
  std::fclose(log);
  EXPECT_EQ(std::string(text, length), "Timer reset\nH-Timer 0034\nH-Timer 1234\nV-Timer ab00\nR: 2345\n");
}

TEST_F(Sa1RegisterTest, StatusRegistersKeepNothingWhenWritten)
{
  Write(0x2251, 0x03);
  Write(0x2253, 0x05);
  Write(0x2254, 0x00);
  const std::vector<uint8_t> before(IoRegisterImage() + 0x2300, IoRegisterImage() + 0x2400);
  for (uint16_t address = 0x2300; address < 0x2310; address++)
    Write(address, 0xFF);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), IoRegisterImage() + 0x2300));
  EXPECT_EQ(Read(0x2306), 15);
}

} // namespace
