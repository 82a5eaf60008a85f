// The Super FX register window, reset and the freeze-file copy.
#include <cstring>
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/superfx/superfx_core.h"
#include "tests/common/chips/superfx/superfx_harness.h"

namespace
{

using namespace fx;

class SuperFxWindowTest : public SuperFxTest
{
};

TEST_F(SuperFxWindowTest, StatusReadFoldsTheSplitFlags)
{
  struct Row
  {
    uint32_t result_word, carry, overflow, b;
    uint8_t low, high_b; // $3030, and bit 4 of $3031 (B)
  } rows[] = {
      {0x00018000, 0, 0, 0, SFR_S, 0},     // Z from bits 0-15 only, S bit 15
      {0x00010000, 0, 0, 0, SFR_Z, 0},     // the upper bits do not clear Z
      {0x00000001, 1, 0, 0, SFR_CY, 0},    //
      {0x00000001, 2, 0, 0, 0, 0},         // only bit 0 of the carry counts
      {0x00000001, 0, 0x100, 0, 0, 0},     // only the low byte of OV counts
      {0x00000001, 0, 1, 1, SFR_OV, 0x10}, //
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.result_word);
    g_SuperFx.ResultWord = row.result_word;
    g_SuperFx.CarryFlag = row.carry;
    g_SuperFx.OverflowFlag = row.overflow;
    g_SuperFx.BFlag = row.b;
    g_SuperFx.SFR = 0x6091; // bits 0, 4, 7, 13 and 14 written, and bit 15
    SuperFxWriteRegister(0x91, 0x3030);
    EXPECT_EQ(SuperFxReadRegister(0x3030), row.low);
    EXPECT_EQ(g_SuperFx.SFR & 0x6081, 0u) << "bits 0, 7, 13 and 14 are cleared";
    EXPECT_EQ(SuperFxReadRegister(0x3031) & 0x10, row.high_b) << "B shows in the high byte after a low read";
  }
}

TEST_F(SuperFxWindowTest, IrqStaysSetForFourReadsAfterALongRun)
{
  g_SuperFx.SFR = SFR_IRQ;
  g_SuperFxCore.IrqTimingCounter = -400000;
  struct Step
  {
    bool irq;
    int32_t counter;
  } steps[] = {{true, -336000}, {true, -252000}, {true, -168000}, {true, -84000}, {false, -84000}};
  for (const Step& step : steps)
  {
    EXPECT_EQ((SuperFxReadRegister(0x3031) & 0x80) != 0, step.irq);
    EXPECT_EQ(g_SuperFxCore.IrqTimingCounter, step.counter);
  }
  g_SuperFx.SFR = SFR_IRQ;
  g_SuperFxCore.IrqTimingCounter = 0;
  EXPECT_EQ(SuperFxReadRegister(0x3031) & 0x80, 0);
  EXPECT_EQ(g_SuperFxCore.IrqTimingCounter, 0);
}

TEST_F(SuperFxWindowTest, ByteRegistersStoreWhatTheWindowAllows)
{
  struct Row
  {
    uint16_t address;
    uint8_t written, read;
  } rows[] = {
      {0x3033, 0xFF, 0xFE}, // BRAMR bit 0 is always 0
      {0x3039, 0x01, 0x00}, // CLSR bit 0 is always 0
      {0x303C, 0x07, 0x03}, // RAMBR below the bank count
      {0x303A, 0x2D, 0x2D}, // SCMR
      {0x3034, 0x71, 0x71}, // PBR
      {0x3036, 0xC5, 0xC5}, // ROMBR
      {0x3037, 0x80, 0x80}, // CFGR
      {0x3038, 0x12, 0x12}, // SCBR
      {0x303E, 0x34, 0x34}, // CBR low
      {0x303F, 0x12, 0x12}, // CBR high
      {0x303B, 0x00, 0x20}, // VCR: a fixed version byte
      {0x3032, 0x55, 0x00}, // no register
      {0x3035, 0x55, 0x00}, {0x303D, 0x55, 0x00},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.address);
    SuperFxWriteRegister(row.written, row.address);
    EXPECT_EQ(SuperFxReadRegister(row.address), row.read);
  }
  EXPECT_EQ(g_SuperFx.CBR, 0x1234u);
  EXPECT_EQ(g_SuperFxCore.RamBankPointer, FxRam() + 3 * 0x10000);
}

TEST_F(SuperFxWindowTest, RegisterBytesAndTheStartThroughR15)
{
  SuperFxWriteRegister(0x34, 0x3006);
  SuperFxWriteRegister(0x12, 0x3007);
  EXPECT_EQ(g_SuperFx.R[3], 0x1234u);
  EXPECT_EQ(SuperFxReadRegister(0x3007), 0x12);
  EXPECT_FALSE(g_SuperFx.SFR & SFR_GO);
  // The $301F write fetches the pipe from PBR:R15 and sets GO and IRQ; the
  // chip runs at the next step, not inside the write.
  FxRam()[0x10000 + 0x0200] = NOP;
  FxRam()[0x10000 + 0x0201] = STOP;
  SuperFxWriteRegister(0x71, 0x3034);
  SuperFxWriteRegister(0x00, 0x301E);
  SuperFxWriteRegister(0x02, 0x301F);
  EXPECT_EQ(g_SuperFx.PipeByte, NOP);
  EXPECT_EQ(g_SuperFx.R[15], 0x0201u);
  EXPECT_EQ(g_SuperFx.SFR & (SFR_GO | SFR_IRQ), SFR_GO | SFR_IRQ);
}

TEST_F(SuperFxWindowTest, GoWritesRunAtOnceOnlyWithTheBus)
{
  // IWT R0,#$1234; STOP
  g_SuperFx.R[0] = 0;
  StartFxProgram({Iwt(0), 0x34, 0x12, STOP, NOP});
  SuperFxWriteRegister(0x00, 0x303A); // no bus
  RunSuperFx();
  EXPECT_TRUE(g_SuperFx.SFR & SFR_GO) << "GO stays set while the bus is not granted";
  EXPECT_EQ(g_SuperFx.R[0], 0u);
  SuperFxWriteRegister(0x00, 0x3030); // GO cleared: nothing runs
  SuperFxWriteRegister(SCMR_RAN, 0x303A);
  RunSuperFx();
  EXPECT_EQ(g_SuperFx.R[0], 0u);
  SuperFxWriteRegister(SFR_GO, 0x3030); // resumes at the saved R15 with the saved pipe, inside the write
  EXPECT_EQ(g_SuperFx.R[0], 0x1234u);
  EXPECT_FALSE(g_SuperFx.SFR & SFR_GO);
}

TEST_F(SuperFxWindowTest, TheBusGrantFollowsTheCodeBank)
{
  struct Row
  {
    uint8_t pbr, scmr;
    bool runs;
  } rows[] = {
      {0x01, 0, false},        {0x01, SCMR_RON, true}, {0x6F, SCMR_RAN, false},
      {0xF0, SCMR_RON, false}, {0xF0, SCMR_RAN, true}, {0x71, SCMR_RAN, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.pbr);
    g_SuperFx.PBR = row.pbr;
    g_SuperFx.SCMR = row.scmr;
    g_SuperFxCore.CodeBankPointer = FxRam(); // STOP at 0 of bank $70
    FxRam()[0] = STOP;
    g_SuperFx.R[15] = 0;
    g_SuperFx.PipeByte = NOP;
    g_SuperFx.SFR = SFR_GO;
    RunSuperFx();
    EXPECT_EQ((g_SuperFx.SFR & SFR_GO) == 0, row.runs);
  }
}

TEST_F(SuperFxWindowTest, TheCacheWindowIsPlainStorage)
{
  // The host stores $3040-$32FF in the register image; the chip has no
  // register there, so nothing changes in the core.
  SuperFxState before = g_SuperFx;
  SuperFxWriteRegister(0x99, 0x3150);
  EXPECT_EQ(std::memcmp(&before, &g_SuperFx, sizeof before), 0);
}

class SuperFxResetTest : public SuperFxTest
{
};

TEST_F(SuperFxResetTest, ResetStopsTheChipAndKeepsTheRest)
{
  g_SuperFx.R[0] = 0x1111;
  g_SuperFx.R[1] = 0x2222;
  g_SuperFx.R[2] = 0x3333;
  g_SuperFx.SFR = SFR_GO | SFR_IRQ | SFR_ALT_MASK;
  g_SuperFx.CarryFlag = 1;
  g_SuperFx.ResultWord = 0;
  g_SuperFx.OverflowFlag = 0;
  ResetSuperFxCore();
  EXPECT_EQ(SuperFxReadRegister(0x3030) & SFR_GO, 0);
  EXPECT_EQ(SuperFxReadRegister(0x3031) & 0x83, 0) << "IRQ and the ALT bits";
  EXPECT_EQ(g_SuperFx.R[0], 0x1111u);
  EXPECT_EQ(g_SuperFx.R[1], 0u);
  EXPECT_EQ(g_SuperFx.R[2], 0u);
  EXPECT_EQ(FxFlags(), "1010") << "Z and CY as the split flags left them";
  EXPECT_EQ(g_SuperFxCore.SliceBudget, SUPERFX_UNLIMITED_BUDGET);
}

TEST(SuperFxResetTitles, TwoTitlesGetLimitedSlices)
{
  struct Row
  {
    const char* title;
    int32_t budget;
  } rows[] = {{"Stunt Race FX", 350}, {"FX SKIING NINTENDO 96", 350}, {"STAR FOX", SUPERFX_UNLIMITED_BUDGET}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.title);
    LoadSuperFxCartridge(row.title);
    EXPECT_EQ(g_SuperFxCore.SliceBudget, row.budget);
  }
  // The 700 budget comes only from a restored CLSR with bit 0 set.
  LoadSuperFxCartridge("Stunt Race FX");
  SaveSuperFxState();
  g_CoprocessorPointers.IoRegisters[SUPERFX_STATE_IMAGE_OFFSET + 0x58] = 0x01;
  RestoreSuperFxState();
  EXPECT_EQ(g_SuperFxCore.SliceBudget, 700);
}

class SuperFxFreezeTest : public SuperFxTest
{
protected:
  static uint32_t ImageSlot(uint32_t offset)
  {
    uint32_t value;
    std::memcpy(&value, g_CoprocessorPointers.IoRegisters + SUPERFX_STATE_IMAGE_OFFSET + offset, 4);
    return value;
  }
  static void SetImageSlot(uint32_t offset, uint32_t value)
  {
    std::memcpy(g_CoprocessorPointers.IoRegisters + SUPERFX_STATE_IMAGE_OFFSET + offset, &value, 4);
  }
};

TEST_F(SuperFxFreezeTest, SaveAndRestoreBringEveryRegisterBack)
{
  // A program that leaves every kind of state behind: registers, split
  // flags, a RAM address, the ROM buffer in bank 2 and a pipe.
  // IWT R14,#$2000; ROMB (to bank 5 from R0 = 5); IBT R0,#5 first.
  std::vector<uint8_t> code = {Ibt(0),  0x05,  0x3F, 0xDF /* ROMB: ROMBR 5 */,
                               Ibt(0),  0x02,  0x3F, 0xDF /* ROMBR 2 */,
                               Iwt(14), 0x00,  0x20,         // R14 $2000
                               Ibt(0),  0x05,  0x3F, 0xDF,   // ROMBR 5 again
                               Iwt(3),  0x01,  0x01, Ldw(3), // RAM $0101
                               Iwt(5),  0xFF,  0x7F, Add(5), // OV
                               STOP,    Iwt(7)};
  RunFxProgram(code);
  SuperFxState saved = g_SuperFx;
  SuperFxCoreContext core = g_SuperFxCore;
  SaveSuperFxState();
  EXPECT_EQ(std::memcmp(&saved, &g_SuperFx, sizeof saved), 0) << "saving leaves the live state alone";
  EXPECT_EQ(core.RomBufferPointer, g_SuperFxCore.RomBufferPointer);
  EXPECT_EQ(ImageSlot(0x084), static_cast<uint32_t>(static_cast<int32_t>(0x2000 - 3 * 0x10000)))
      << "the ROM buffer lies three banks before ROMBR 5";
  EXPECT_EQ(ImageSlot(0x078), 0x0101u);

  // A freeze load resets the machine first, then restores.
  uint8_t image[SUPERFX_STATE_SIZE];
  std::memcpy(image, g_CoprocessorPointers.IoRegisters + SUPERFX_STATE_IMAGE_OFFSET, sizeof image);
  LoadSuperFxCartridge();
  std::memcpy(g_CoprocessorPointers.IoRegisters + SUPERFX_STATE_IMAGE_OFFSET, image, sizeof image);
  RestoreSuperFxState();
  EXPECT_EQ(std::memcmp(g_SuperFx.R, saved.R, sizeof saved.R), 0);
  EXPECT_EQ(g_SuperFx.OverflowFlag, saved.OverflowFlag);
  EXPECT_EQ(g_SuperFx.ResultWord, saved.ResultWord);
  EXPECT_EQ(g_SuperFx.PipeByte, saved.PipeByte);
  EXPECT_EQ(g_SuperFxCore.CodeBankPointer, core.CodeBankPointer);
  EXPECT_EQ(g_SuperFxCore.RomBankPointer, core.RomBankPointer);
  EXPECT_EQ(g_SuperFxCore.RomBufferPointer, core.RomBufferPointer) << "GETB reads the same byte";
  EXPECT_EQ(g_SuperFxCore.LastRamAddress, core.LastRamAddress);

  // Resumes with the saved pipe (IWT R7) at the saved R15.
  FxRam()[0x10000 + g_SuperFx.R[15]] = 0x78;
  FxRam()[0x10000 + g_SuperFx.R[15] + 1] = 0x56;
  FxRam()[0x10000 + g_SuperFx.R[15] + 2] = STOP;
  SuperFxWriteRegister(SCMR_RAN, 0x303A);
  SuperFxWriteRegister(SFR_GO, 0x3030);
  EXPECT_EQ(g_SuperFx.R[7], 0x5678u);
}

TEST_F(SuperFxFreezeTest, TheChipRowCarriesTheRecordThroughFreezeFiles)
{
  const ChipFreezeHooks& freeze = CHIP_HOOKS[CHIP_SUPERFX].Freeze;
  ASSERT_NE(freeze.SaveBeforeWrite, nullptr);
  ASSERT_NE(freeze.RestoreAfterLoad, nullptr);
  g_SuperFx.R[9] = 0x9999;
  g_SuperFx.SCBR = 0x12;
  freeze.SaveBeforeWrite();
  if (freeze.FinishAfterWrite)
    freeze.FinishAfterWrite();
  g_SuperFx.R[9] = 0;
  g_SuperFx.SCBR = 0;
  freeze.RestoreAfterLoad();
  EXPECT_EQ(g_SuperFx.R[9], 0x9999u);
  EXPECT_EQ(g_SuperFxCore.ScreenBase, FxRam() + 0x12 * 1024);
  EXPECT_TRUE(CHIP_HOOKS[CHIP_SUPERFX].ResetOnEveryCartridge)
      << "a cartridge without the chip clears its record";
}

TEST_F(SuperFxFreezeTest, RestoredValuesAreBoundedToTheChipsMemory)
{
  SaveSuperFxState();
  SetImageSlot(0x064, 0x000000FF); // RAMBR
  SetImageSlot(0x090, 2);          // RamBankCount
  SetImageSlot(0x07C, 0x12345678); // DestinationIndex
  SetImageSlot(0x080, 0xFFFFFFFF); // SourceIndex
  SetImageSlot(0x06C, 0x1234);     // COLR
  SetImageSlot(0x03C, 0x12345678); // R15
  SetImageSlot(0x054, 0xFFFF);     // SCBR
  SetImageSlot(0x078, 0x7FFFFFFF); // LastRamAddress far outside
  SetImageSlot(0x084, 0x80000000); // RomBufferPointer far outside
  RestoreSuperFxState();
  EXPECT_EQ(g_SuperFx.RAMBR, 3u);
  EXPECT_EQ(g_SuperFx.RamBankCount, 4u);
  EXPECT_LT(g_SuperFx.DestinationIndex, 16u);
  EXPECT_LT(g_SuperFx.SourceIndex, 16u);
  EXPECT_EQ(g_SuperFx.COLR, 0x34u);
  EXPECT_EQ(g_SuperFx.R[15], 0x5678u);
  EXPECT_EQ(g_SuperFxCore.ScreenBase, FxRam() + 0xFF * 1024);
  uint8_t* ram = FxRam();
  EXPECT_TRUE(g_SuperFxCore.LastRamAddress >= ram && g_SuperFxCore.LastRamAddress < ram + SUPERFX_RAM_SIZE);
  EXPECT_EQ(g_SuperFxCore.RomBufferPointer, g_SuperFxCore.RomBankPointer + (g_SuperFx.R[14] & 0xFFFF));
  // And the chip runs from such a state without leaving its memory:
  // SBK, GETB and a PLOT.
  FxRam()[0x10000] = SBK;
  FxRam()[0x10001] = GETB;
  FxRam()[0x10002] = PLOT;
  FxRam()[0x10003] = STOP;
  g_SuperFx.PBR = 0x71;
  g_SuperFxCore.CodeBankPointer = FxRam() + 0x10000;
  g_SuperFx.R[15] = 1;
  g_SuperFx.PipeByte = SBK;
  g_SuperFx.SCMR = SCMR_RAN;
  g_SuperFx.SFR = SFR_GO;
  RunSuperFx();
  EXPECT_FALSE(g_SuperFx.SFR & SFR_GO);
}

TEST_F(SuperFxFreezeTest, ModesAndScreenAreRebuiltFromTheRecord)
{
  SaveSuperFxState();
  SetImageSlot(0x05C, 0x03); // SCMR: 256 colours, 128 lines
  SetImageSlot(0x070, 0x10); // POR: OBJ layout
  SetImageSlot(0x054, 0x04); // SCBR: 4 KB
  SetImageSlot(0x06C, 0xFF); // COLR
  RestoreSuperFxState();
  EXPECT_EQ(g_SuperFxCore.ScreenBase, FxRam() + 4096);
  EXPECT_EQ(g_SuperFxCore.ColourPlaneMasks[3], 0xFFFFu);
  // PLOT at (0, 0) fills the first row of the character at the screen base
  // in all eight planes.
  g_SuperFx.R[1] = 0;
  g_SuperFx.R[2] = 0;
  RunFxProgram({PLOT, STOP, NOP}, 0, 0x03);
  for (int k = 0; k < 4; k++)
    EXPECT_EQ(FxRam()[4096 + 16 * k] & 0x80, 0x80) << "plane pair " << k;
}

} // namespace
