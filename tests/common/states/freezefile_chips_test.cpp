#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sa1/sa1_cpu.h"
#include "common/chips/superfx/superfx_core.h"
#include "common/settings.h"
#include "common/states/freezefile.h"
#include "tests/common/states/freeze_files.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// The chips' states in freeze files on the in-process machine: the SA-1's
// records in "SA1" and "SAR" and back, the bit of its flag word that a load
// keeps, its block group cut short; the Super FX record carried in the
// register image.

namespace
{

// Points the running SA-1 at a 24-bit address, as its own PC changes do.
void PointSa1At(uint32_t address)
{
  g_Sa1.PcPointer = SetSa1PcBase(address);
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& stream, const StoredBlock& block, size_t count)
{
  return std::vector<uint8_t>(stream.begin() + static_cast<long>(block.data),
                              stream.begin() + static_cast<long>(block.data + count));
}

class ChipFreezeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    folder = MakeTempFolder();
  }
  std::vector<uint8_t> SaveStream(const std::string& name)
  {
    const std::string path = folder + "/" + name;
    EXPECT_TRUE(SaveFreezeFile(path.c_str()));
    return DecompressWithGzip(path);
  }
  bool LoadStream(const std::vector<uint8_t>& stream)
  {
    const std::string path = folder + "/crafted.000";
    WriteFileBytes(path, stream);
    return LoadFreezeFile(path.c_str());
  }
  std::string folder;
};

class Sa1FreezeTest : public ChipFreezeTest
{
protected:
  void SetUp() override
  {
    ChipFreezeTest::SetUp();
    ASSERT_TRUE(LoadTestImage(MakeChipCartridge(CHIP_CARTRIDGE_SA1), "sa1.sfc"));
    ASSERT_EQ(g_Settings.SA1, 1);
  }
};

uint16_t Sa1Pc()
{
  return static_cast<uint16_t>(g_Sa1.PcPointer - g_Sa1.PcBase);
}

TEST_F(Sa1FreezeTest, TheBlocksHoldTheRecordsAndALoadBringsThemBack)
{
  Sa1SavedState& saved = g_Sa1Saved;
  saved.Flags = SA1_FLAG_IRQ | SA1_FLAG_NMI;
  saved.NmiActive = 0x5A;
  saved.IrqSources = SA1_IRQ_FROM_CPU | SA1_IRQ_DMA;
  saved.WaitingForInterrupt = 1;
  saved.Math = {
      .OperandA = -2, .OperandB = 0x1234, .Mode = 2, .Result = 0x0102030405060708, .SumOverflow = 1};
  g_Sa1Reg = {.PB = 0x00,
              .DB = 0x7E,
              .P = 0x0030,
              .A = 0xA1A2,
              .D = 0x0100,
              .S = 0x01F0,
              .X = 0x00B1,
              .Y = 0x00C1,
              .PC = 0};
  // The running SA-1: PC in its pointer, N, V, Z and C in the split flags.
  PointSa1At(0x008567);
  Sa1Context& s = g_Sa1;
  s.CarryFlag = 1;
  s.ZeroResult = 0;
  s.NegativeResult = 0x80;
  s.OverflowFlag = 1;
  IoRegisterImage()[0x2200] = 0x00; // released from reset
  std::vector<uint8_t> stream = SaveStream("sa1.000");
  const std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  const StoredBlock* sa1 = FindStoredBlock(blocks, "SA1");
  const StoredBlock* sar = FindStoredBlock(blocks, "SAR");
  ASSERT_NE(sa1, nullptr);
  ASSERT_NE(sar, nullptr);
  const std::vector<uint8_t> sa1_fields = {
      0x00, 0x00, 0x08, 0x80,                         // flag word
      0x5A,                                           // NMI active
      0xA0,                                           // IRQ sources
      0x01,                                           // waiting
      0xFF, 0xFE,                                     // operand A
      0x12, 0x34,                                     // operand B
      0x00, 0x00, 0x00, 0x02,                         // mode
      0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // result, upper half first
      0x01,                                           // sum overflow
  };
  EXPECT_EQ(Slice(stream, *sa1, 24), sa1_fields);
  // P's low byte from the split flags (N V . . . . Z C = 1100 0011 over the
  // stored M and X), PC from the pointer.
  const std::vector<uint8_t> sar_fields = {0x00, 0x7E, 0x00, 0xF3, 0xA1, 0xA2, 0x01, 0x00,
                                           0x01, 0xF0, 0x00, 0xB1, 0x00, 0xC1, 0x85, 0x67};
  EXPECT_EQ(Slice(stream, *sar, 16), sar_fields);

  // Another SA-1, then the load.
  saved.Flags = 0;
  saved.NmiActive = saved.IrqSources = saved.WaitingForInterrupt = 0;
  saved.Math = {};
  g_Sa1Reg = {};
  PointSa1At(0x000000);
  s.Sa1Running = 0;
  ASSERT_TRUE(LoadStream(stream));
  EXPECT_EQ(saved.Flags, SA1_FLAG_IRQ | SA1_FLAG_NMI);
  EXPECT_EQ(saved.NmiActive, 0x5A);
  EXPECT_EQ(saved.IrqSources, SA1_IRQ_FROM_CPU | SA1_IRQ_DMA);
  EXPECT_EQ(saved.WaitingForInterrupt, 1);
  EXPECT_EQ(saved.Math.OperandA, -2);
  EXPECT_EQ(saved.Math.OperandB, 0x1234);
  EXPECT_EQ(saved.Math.Mode, 2u);
  EXPECT_EQ(saved.Math.Result, 0x0102030405060708);
  EXPECT_EQ(saved.Math.SumOverflow, 1);
  EXPECT_EQ(g_Sa1Reg.DB, 0x7E);
  EXPECT_EQ(g_Sa1Reg.P, 0x00F3);
  EXPECT_EQ(g_Sa1Reg.A, 0xA1A2);
  EXPECT_EQ(g_Sa1Reg.D, 0x0100);
  EXPECT_EQ(g_Sa1Reg.S, 0x01F0);
  EXPECT_EQ(g_Sa1Reg.X, 0x00B1);
  EXPECT_EQ(g_Sa1Reg.Y, 0x00C1);
  // What the load rebuilds: the PC through the SA-1's map, the split flags
  // and the opcode table from P, running from $2200.
  EXPECT_EQ(Sa1Pc(), 0x8567);
  EXPECT_EQ(g_Sa1.PcPointer, g_Memory.RomImage + 0x0567);
  EXPECT_EQ(s.ShiftedDb, 0x7E0000u);
  EXPECT_EQ(s.CarryFlag, 1);
  EXPECT_EQ(s.ZeroResult, 0);
  EXPECT_EQ(s.NegativeResult & 0x80, 0x80);
  EXPECT_EQ(s.OverflowFlag, 1);
  EXPECT_EQ(s.Sa1OpcodeTable, Sa1OpcodeTables[0]);
  EXPECT_EQ(s.Sa1Running, 1);

  // Saved again at once, the machine gives the same stream.
  EXPECT_TRUE(SaveStream("again.000") == stream);
}

TEST_F(Sa1FreezeTest, ALoadKeepsBitOneOfTheRunningFlagWordOnly)
{
  struct Case
  {
    uint32_t saved;   // the flag word in the file
    uint32_t running; // the flag word when the file is loaded
    uint32_t loaded;
  } cases[] = {
      {0x000, 0x002, 0x002},
      {0x800, 0x000, 0x800},
      {0x000, SA1_FLAG_IRQ | SA1_FLAG_NMI | SA1_FLAG_STOPPED | 0x002, 0x002}, // no event is kept
      {0x002, 0x000, 0x002},                                                  // the file's own bit stays
      {SA1_FLAG_STOPPED, 0x800, SA1_FLAG_STOPPED},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.saved);
    g_Sa1Saved.Flags = c.saved;
    std::vector<uint8_t> stream = SaveStream("flags.000");
    g_Sa1Saved.Flags = c.running;
    ASSERT_TRUE(LoadStream(stream));
    EXPECT_EQ(g_Sa1Saved.Flags, c.loaded);
  }
}

TEST_F(Sa1FreezeTest, AnOpenConversionRequestOutlivesTheLoad)
{
  // A type 1 request ($2230, then $2236) waits for the main CPU's DMA until
  // $2231 bit 7 ends the conversion.
  struct Case
  {
    uint8_t dcnt, cdma;
    bool ended;
    bool open;
  } cases[] = {
      {0xB0, 0x00, false, true},  {0xB0, 0x0D, false, true},  {0xF0, 0x00, false, true},
      {0xB0, 0x00, true, false},  {0xA0, 0x00, false, false}, // type 2
      {0x30, 0x00, false, false},                             // not enabled
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.dcnt * 1000 + c.cdma);
    Sa1WriteRegister(c.cdma, 0x2231);
    Sa1WriteRegister(c.dcnt, 0x2230);
    Sa1WriteRegister(0x00, 0x2236);
    if (c.ended)
      Sa1WriteRegister(c.cdma | 0x80, 0x2231);
    ASSERT_EQ(g_Sa1.Sa1CharacterDma, c.open ? 1 : 0);
    std::vector<uint8_t> stream = SaveStream("conversion.000");
    g_Sa1.Sa1CharacterDma = c.open ? 0 : 1;
    ASSERT_TRUE(LoadStream(stream));
    EXPECT_EQ(g_Sa1.Sa1CharacterDma, c.open ? 1 : 0);
  }
}

TEST_F(Sa1FreezeTest, AnIncompleteSa1GroupIsRefusedAndChangesNothing)
{
  // The SA-1 at work, so that a load would change its records.
  g_Sa1Saved.Math = {.OperandA = 3, .OperandB = 4, .Mode = 1, .Result = 0x0004000000000000, .SumOverflow = 0};
  g_Sa1Saved.IrqSources = SA1_IRQ_DMA;
  std::vector<uint8_t> stream = SaveStream("sa1.000");
  const std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  const StoredBlock& sa1 = *FindStoredBlock(blocks, "SA1");
  const StoredBlock& sar = *FindStoredBlock(blocks, "SAR");
  g_Sa1Saved.Math = {.OperandA = -1, .OperandB = 9, .Mode = 2, .Result = -77, .SumOverflow = 1};
  g_Sa1Saved.IrqSources = SA1_IRQ_FROM_CPU;
  g_Sa1Reg.A = 0x4242;
  struct Case
  {
    const char* what;
    std::vector<uint8_t> stream;
  } cases[] = {
      {"no SA1 block", std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(sa1.header))},
      {"SA1 cut short",
       std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(sa1.data + 24))},
      {"no SAR block", std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(sar.header))},
      {"SAR cut short",
       std::vector<uint8_t>(stream.begin(), stream.begin() + static_cast<long>(sar.data + 15))},
      {"SA1 under another tag", stream},
  };
  cases[4].stream[sa1.header + 2] = '2';
  for (const Case& c : cases)
  {
    MachineSnapshot before = TakeMachineSnapshot();
    EXPECT_FALSE(LoadStream(c.stream)) << c.what;
    ExpectSameMachine(before, TakeMachineSnapshot(), c.what);
  }
  EXPECT_EQ(g_Sa1Saved.Math.Result, -77);
  EXPECT_EQ(g_Sa1Reg.A, 0x4242);
}

class SuperFxFreezeFileTest : public ChipFreezeTest
{
protected:
  void SetUp() override
  {
    ChipFreezeTest::SetUp();
    // The chip's record carries over from one cartridge to the next: start
    // from the record of a fresh program, whatever ran before in this
    // process.
    ClearSuperFxState();
    ASSERT_TRUE(LoadTestImage(ReadFileBytes(FixturePath("superfx_sweep.sfc")), "superfx_sweep.sfc"));
    ASSERT_EQ(g_Settings.SuperFX, 1);
    // On to a frame's end partway through a pass of the fixture's Super FX
    // program, some passes in.
    HeadlessRunFrames(20);
    for (int frame = 0; frame < 10 && !(g_SuperFx.SFR & SFR_GO); frame++)
      HeadlessRunFrames(1);
    ASSERT_TRUE(g_SuperFx.SFR & SFR_GO);
  }
};

TEST_F(SuperFxFreezeFileTest, TheRecordTravelsInTheRegisterImageAndComesBack)
{
  const SuperFxState before = g_SuperFx;
  uint8_t* const rom_buffer = g_SuperFxCore.RomBufferPointer;
  uint8_t* const last_ram = g_SuperFxCore.LastRamAddress;
  const uint8_t* const code_bank = g_SuperFxCore.CodeBankPointer;
  std::vector<uint8_t> stream = SaveStream("fx.000");
  // Saving leaves the running chip as it was.
  EXPECT_EQ(std::memcmp(&g_SuperFx, &before, sizeof(before)), 0);
  EXPECT_EQ(g_SuperFxCore.RomBufferPointer, rom_buffer);
  EXPECT_EQ(g_SuperFxCore.LastRamAddress, last_ram);

  // The "FIL" block holds the record at $7000, its two pointers as offsets
  // from their banks: the record went into the image before any block.
  const std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  const StoredBlock* fil = FindStoredBlock(blocks, "FIL");
  ASSERT_NE(fil, nullptr);
  SuperFxState stored;
  std::memcpy(&stored, stream.data() + fil->data + SUPERFX_STATE_IMAGE_OFFSET, sizeof(stored));
  EXPECT_EQ(static_cast<int32_t>(stored.RomBufferPointerOffset), rom_buffer - g_SuperFxCore.RomBankPointer);
  EXPECT_EQ(static_cast<int32_t>(stored.LastRamAddressOffset), last_ram - g_SuperFxCore.RamBankPointer);
  stored.RomBufferPointerOffset = stored.LastRamAddressOffset = 0;
  EXPECT_EQ(std::memcmp(&stored, &before, sizeof(before)), 0);

  // The chip runs on, and the load takes it back to the saved pass.
  HeadlessRunFrames(3);
  ASSERT_NE(g_SuperFx.R[2], before.R[2]);
  ASSERT_TRUE(LoadStream(stream));
  EXPECT_EQ(std::memcmp(&g_SuperFx, &before, sizeof(before)), 0);
  EXPECT_EQ(g_SuperFxCore.RomBufferPointer, rom_buffer);
  EXPECT_EQ(g_SuperFxCore.LastRamAddress, last_ram);
  EXPECT_EQ(g_SuperFxCore.CodeBankPointer, code_bank);
  EXPECT_TRUE(SaveStream("again.000") == stream);

  // What the load applies is the file's record: a crafted one, bounded.
  std::vector<uint8_t> crafted = stream;
  SuperFxState changed = before;
  changed.R[3] = 0x4321;
  changed.RAMBR = 0x77;
  changed.SourceIndex = 0x12;
  changed.LastRamAddressOffset = 0x7FFFFFFF;
  std::memcpy(crafted.data() + fil->data + SUPERFX_STATE_IMAGE_OFFSET, &changed, sizeof(changed));
  ASSERT_TRUE(LoadStream(crafted));
  EXPECT_EQ(g_SuperFx.R[3], 0x4321u);
  EXPECT_EQ(g_SuperFx.RAMBR, 3u);
  EXPECT_EQ(g_SuperFx.SourceIndex, 2u);
  EXPECT_EQ(g_SuperFxCore.RamBankPointer, g_SuperFxCore.Ram + 3 * 0x10000);
  EXPECT_GE(g_SuperFxCore.LastRamAddress, g_SuperFxCore.Ram);
  EXPECT_LT(g_SuperFxCore.LastRamAddress, g_SuperFxCore.Ram + SUPERFX_RAM_SIZE);
}

} // namespace
