#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "tests/support/machine.h"

namespace
{

class BusTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
    g_Cpu.InDma = 0;
    g_Cpu.Cycles = 0;
  }
};

TEST_F(BusTest, WordReadSplitsOnlyAtTheLastByteOfABlock)
{
  g_Memory.WorkRam[0x1FFF] = 0x34;
  g_Memory.WorkRam[0x2000] = 0x12;
  g_Memory.SpeedMap[0x7E1] = 8;
  g_Memory.SpeedMap[0x7E2] = 6;
  EXPECT_EQ(ReadBusWord(0x7E1FFF), 0x1234);
  EXPECT_EQ(g_Cpu.Cycles, 8 + 6);     // each half at its own block's speed
  EXPECT_EQ(g_Cpu.OpenBusByte, 0x34); // the low half is left on the bus

  g_Cpu.Cycles = 0;
  g_Memory.WorkRam[0x1FFE] = 0x78;
  g_Memory.WorkRam[0x1FFF] = 0x56;
  EXPECT_EQ(ReadBusWord(0x7E1FFE), 0x5678);
  EXPECT_EQ(g_Cpu.Cycles, 16); // one access, twice the block's speed
}

TEST_F(BusTest, WordReadAtTheEndOfABankCarriesIntoTheNextBank)
{
  // $00:FFFF is the last byte of the ROM bank; $01:0000 is work RAM.
  g_Memory.RomImage[0x7FFF] = 0xCD;
  g_Memory.WorkRam[0] = 0xAB;
  EXPECT_EQ(ReadBusWord(0x00FFFF), 0xABCD);
}

TEST_F(BusTest, AccessesDuringDmaChargeNothing)
{
  g_Cpu.InDma = 1;
  ReadBusByte(0x7E0000);
  ReadBusWord(0x7E0010);
  WriteBusByte(0x7E0000, 1);
  WriteBusWord(0x7E0010, 2);
  EXPECT_EQ(g_Cpu.Cycles, 0);
}

TEST_F(BusTest, UnmappedSpaceReadsTheOpenBusAndDropsWrites)
{
  g_Memory.ReadMap[0x305] = BLOCK_UNMAPPED;
  g_Memory.WriteMap[0x305] = BLOCK_UNMAPPED;
  g_Cpu.OpenBusByte = 0x5A;
  EXPECT_EQ(ReadBusByte(0x305123), 0x5A);
  EXPECT_EQ(ReadBusWord(0x305123), 0x5A5A);
  WriteBusByte(0x305123, 0x11);
  EXPECT_EQ(ReadBusByte(0x305123), 0x5A);
  // A split word whose high half is unmapped reads back the low half's byte.
  g_Memory.ReadMap[0x304] = MapBaseFor(g_Memory.WorkRam, 0x304);
  g_Memory.WorkRam[0x0FFF] = 0x77;
  EXPECT_EQ(ReadBusWord(0x304FFF), 0x7777);
}

TEST_F(BusTest, SaveRamWithoutASizeIsReadOnlyAndUnchanged)
{
  g_Memory.SaveRamMask = 0;
  g_Memory.SaveRam[0] = 0x42;
  g_Cpu.SaveRamModified = 0;
  WriteBusByte(0x700010, 0x99);
  WriteBusWord(0x700020, 0x9999);
  EXPECT_EQ(g_Cpu.SaveRamModified, 0);
  EXPECT_EQ(ReadBusByte(0x701234), 0x42); // every address reads SaveRam[0]
}

TEST_F(BusTest, LoRomSaveRamRepeatsThroughItsBanks)
{
  g_Memory.SaveRamMask = 0x07FF; // 2 KB
  WriteBusByte(0x700005, 0xA5);
  EXPECT_EQ(g_Cpu.SaveRamModified, 1);
  EXPECT_EQ(g_Memory.SaveRam[5], 0xA5);
  EXPECT_EQ(ReadBusByte(0x700805), 0xA5);
  EXPECT_EQ(ReadBusByte(0x710005), 0xA5);
  EXPECT_EQ(ReadBusByte(0x777805), 0xA5);
  // With 8 KB, $71:0000 is offset ((0x71 << 16) >> 1) & 0x1FFF = 0.
  g_Memory.SaveRamMask = 0x1FFF;
  g_Memory.SaveRam[0] = 0x3C;
  EXPECT_EQ(ReadBusByte(0x710000), 0x3C);
}

TEST_F(BusTest, ReadsOfRamMarkTheIdleCandidateAndWritesClearIt)
{
  uint8_t opcode = 0;
  g_Cpu.OpcodeStart = &opcode;
  g_Cpu.IdleAddress = nullptr;
  ReadBusByte(0x008000); // ROM: no mark
  EXPECT_EQ(g_Cpu.IdleAddress, nullptr);
  ReadBusByte(0x7E0000);
  EXPECT_EQ(g_Cpu.IdleAddress, &opcode);
  WriteBusByte(0x7E0000, 0);
  EXPECT_EQ(g_Cpu.IdleAddress, nullptr);
}

TEST_F(BusTest, SetPcBaseResolvesHostAndKindBlocks)
{
  uint8_t* pc = SetPcBase(0x7E1234);
  EXPECT_EQ(pc, g_Memory.WorkRam + 0x1234);
  EXPECT_EQ(g_Cpu.PcBase, g_Memory.WorkRam);
  EXPECT_EQ(g_Cpu.MemSpeed, 8);
  EXPECT_EQ(g_Cpu.MemSpeedX2, 16);
  pc = SetPcBase(0x002100); // register page: runs from the register image
  EXPECT_EQ(g_Cpu.PcBase, g_Memory.IoRegisterImagePointer);
  EXPECT_EQ(pc, g_Memory.IoRegisterImagePointer + 0x2100);
  EXPECT_EQ(g_Cpu.MemSpeed, 6);
}

TEST_F(BusTest, IrqRaisedDuringWaitResumesAfterTheWait)
{
  uint8_t code[2] = {0xCB, 0xEA};
  g_Cpu.PcPointer = code;
  g_Cpu.WaitingForInterrupt = 1;
  g_Cpu.ImmediateIrq = 0;
  RaiseCpuIrq(IRQ_SOURCE_VTIMER);
  EXPECT_EQ(g_Cpu.WaitingForInterrupt, 0);
  EXPECT_EQ(g_Cpu.PcPointer, code + 1);
  EXPECT_EQ(g_Cpu.IrqDelay, 0);
  EXPECT_TRUE(g_Cpu.Flags & CPU_FLAG_IRQ);
  ClearCpuIrq(IRQ_SOURCE_HTIMER); // another source: still pending
  EXPECT_TRUE(g_Cpu.Flags & CPU_FLAG_IRQ);
  ClearCpuIrq(IRQ_SOURCE_VTIMER);
  EXPECT_FALSE(g_Cpu.Flags & CPU_FLAG_IRQ);
}

TEST_F(BusTest, InterruptEntriesPushTheirFrames)
{
  struct Case
  {
    bool native;
    bool nmi;
    uint16_t vector_address;
    int pushed;
    int cycles;
  } cases[] = {
      {true, false, 0xFFEE, 4, 12},
      {false, false, 0xFFFE, 3, 6},
      {true, true, 0xFFEA, 4, 12},
      {false, true, 0xFFFA, 3, 6},
  };
  for (const Case& c : cases)
  {
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
    g_Memory.RomImage[c.vector_address - 0x8000] = 0x34;
    g_Memory.RomImage[c.vector_address - 0x8000 + 1] = 0x92;
    if (c.native)
      g_Reg.P &= static_cast<uint16_t>(~P_EMULATION);
    g_Reg.P |= P_DECIMAL;
    g_Reg.S = 0x01FF;
    g_Reg.PB = 0;
    g_Cpu.Cycles = 0;
    if (c.nmi)
      EnterCpuNmi();
    else
      EnterCpuIrq();
    EXPECT_EQ(g_Reg.S, 0x01FF - c.pushed);
    EXPECT_EQ(g_Cpu.PcPointer - g_Cpu.PcBase, 0x9234);
    EXPECT_FALSE(g_Reg.P & P_DECIMAL);
    EXPECT_TRUE(g_Reg.P & P_IRQ_DISABLE);
    // The pushed status byte is the one from before D was cleared and I set.
    EXPECT_TRUE(g_Memory.WorkRam[0x01FF - c.pushed + 1] & P_DECIMAL);
    // Bus cycles: the pushes (8 each into slow work RAM) and the vector read.
    EXPECT_EQ(g_Cpu.Cycles, c.cycles + 8 * c.pushed + 16);
  }
}

TEST_F(BusTest, WritesToTheSa1WakeAddressesRestartAnSa1ThatIsSetUp)
{
  struct Case
  {
    const char* name;
    uint32_t address;
    bool word;
    bool set_up;
    bool hits;           // the write lands on a wake address
    bool halted = false; // $2200 holds the SA-1 in reset or makes it wait
  } cases[] = {
      {"byte to the first address", 0x7E0100, false, true, true},
      {"byte to the second address", 0x000200, false, true, true},
      {"word whose low byte lands there", 0x7E0100, true, true, true},
      {"word whose high byte lands there", 0x7E00FF, true, true, false},
      {"byte elsewhere", 0x7E0101, false, true, false},
      {"SA-1 not set up", 0x7E0100, false, false, true},
      {"SA-1 held by $2200", 0x7E0100, false, true, true, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    g_Sa1.Sa1WakeAddress1 = g_Memory.WorkRam + 0x100;
    g_Sa1.Sa1WakeAddress2 = g_Memory.WorkRam + 0x200;
    g_Sa1.Sa1OpcodeTable = c.set_up ? Sa1OpcodeTables[0] : nullptr;
    g_Sa1.Halted = c.halted;
    g_Sa1.Sa1Running = 0;
    g_Sa1.Sa1IdleCounter = 7;
    if (c.word)
      WriteBusWord(c.address, 0x1234);
    else
      WriteBusByte(c.address, 0x12);
    EXPECT_EQ(g_Sa1.Sa1IdleCounter, c.hits ? 0 : 7);
    EXPECT_EQ(g_Sa1.Sa1Running, c.hits && c.set_up && !c.halted ? 1 : 0);
  }
  g_Sa1.Sa1WakeAddress1 = g_Sa1.Sa1WakeAddress2 = nullptr;
  g_Sa1.Sa1OpcodeTable = nullptr;
  g_Sa1.Sa1Running = 0;
}

TEST_F(BusTest, Sa1BwRamWindowStartsAtTheFirst8KbOfSaveRam)
{
  // The main CPU sees BW-RAM at $6000-$7FFF of banks $00-$3F and $80-$BF
  // through its window register $2224, which a reset clears: the window is
  // the start of save RAM until the program moves it.  That holds whether no
  // SA-1 game ran before or one left the window elsewhere.
  auto image = MakeLoRomImage(0x80000);
  image[0x7FC0 + 0x15] = 0x23; // SA-1 map
  image[0x7FC0 + 0x16] = 0x35; // SA-1 with battery-backed RAM
  image[0x7FC0 + 0x18] = 0x03; // 8 KB
  FixHeaderChecksum(image, 0x7FC0);
  for (uint8_t* left_over : {static_cast<uint8_t*>(nullptr), g_Memory.SaveRam + 0x6000})
  {
    g_Memory.BwRamWindow = left_over;
    ASSERT_TRUE(LoadTestImage(image));
    ASSERT_EQ(g_Memory.ReadMap[0x006], MapEntry{BLOCK_BWRAM});
    g_Memory.SaveRam[0x0000] = 0x11;
    g_Memory.SaveRam[0x1FFF] = 0x22;
    EXPECT_EQ(ReadBusByte(0x006000), 0x11);
    EXPECT_EQ(ReadBusByte(0x807FFF), 0x22);
    g_Cpu.SaveRamModified = 0;
    WriteBusWord(0x3F6010, 0xBEEF);
    EXPECT_EQ(g_Memory.SaveRam[0x0010], 0xEF);
    EXPECT_EQ(g_Memory.SaveRam[0x0011], 0xBE);
    EXPECT_EQ(g_Cpu.SaveRamModified, 1);
  }
}

} // namespace
