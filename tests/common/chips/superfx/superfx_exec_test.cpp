// Super FX slices, the instruction budget and the tables.
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/chips/superfx/superfx_core.h"
#include "common/chips/superfx/superfx_ops.h"
#include "tests/common/chips/superfx/superfx_harness.h"

namespace
{

using namespace fx;

class SuperFxExecTest : public SuperFxTest
{
};

// STOP adds (budget - $10000000) to the IRQ timing counter: with the
// unlimited budget, minus one more than the instructions before it.
int32_t InstructionsCounted(int32_t before)
{
  return -(g_SuperFxCore.IrqTimingCounter - before) - 1;
}

TEST_F(SuperFxExecTest, PrefixesAndDelaySlotsCountOnceAgainstTheBudget)
{
  struct Row
  {
    const char* name;
    std::vector<uint8_t> code;
    int32_t instructions; // before STOP
  } rows[] = {
      {"three NOPs", {NOP, NOP, NOP}, 3},
      {"WITH R1, FROM R2 is one instruction", {With(1), From(2), NOP}, 2},
      {"ALT1 ALT2 TO R3 ADC #0", {ALT1, ALT2, To(3), Add(0)}, 1},
      {"a branch and its delay slot", {BRA, 0x01, NOP}, 1},
      {"IWT is one instruction", {Iwt(1), 0x00, 0x10}, 1},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> code = row.code;
    code.push_back(STOP);
    code.push_back(NOP);
    int32_t before = g_SuperFxCore.IrqTimingCounter;
    RunFxProgram(code);
    EXPECT_EQ(InstructionsCounted(before), row.instructions);
  }
}

TEST_F(SuperFxExecTest, StopInsideAPrefixOrADelaySlotEndsTheSliceOnce)
{
  struct Row
  {
    const char* name;
    std::vector<uint8_t> code;
    uint16_t r15; // where a later GO resumes
  } rows[] = {
      {"after TO", {To(3), STOP, Iwt(0), 0x11, 0x11}, 3},
      {"in a delay slot", {BRA, 0x04, STOP, Iwt(0), 0x22, 0x22, NOP, NOP, Ibt(0), 0x33}, 7},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    int32_t before = g_SuperFxCore.IrqTimingCounter;
    RunFxProgram(row.code);
    EXPECT_FALSE(g_SuperFx.SFR & SFR_GO);
    EXPECT_EQ(InstructionsCounted(before), 0);
    EXPECT_EQ(g_SuperFx.R[0], 0u) << "nothing after the STOP ran";
    EXPECT_EQ(g_SuperFx.R[15], row.r15);
    EXPECT_EQ(g_SuperFx.DestinationIndex, 0u) << "the prefix was undone";
  }
}

TEST_F(SuperFxExecTest, ALimitedBudgetEndsTheSliceAtABranch)
{
  // A loop without STOP: INC R1; BRA back, with a NOP in the delay slot.
  g_SuperFxCore.LimitedSliceTitle = 1;
  SetSuperFxSpeed();
  ASSERT_EQ(g_SuperFxCore.SliceBudget, 350);
  RunFxProgram({Inc(1), BRA, 0xFD, NOP});
  EXPECT_TRUE(g_SuperFx.SFR & SFR_GO);
  // 351 budget units are 175.5 loops: the slice ends at the branch of loop
  // 176, after its delay slot, with INC R1 in the pipe.
  EXPECT_EQ(g_SuperFx.R[1], 176u);
  EXPECT_EQ(g_SuperFx.PipeByte, Inc(1));
  EXPECT_EQ(g_SuperFx.R[15], 1u);
  RunSuperFx();
  EXPECT_EQ(g_SuperFx.R[1], 352u) << "the next slice resumes at the loop";
}

TEST_F(SuperFxExecTest, AProgramThatNeverStopsGoesOnInShortSlices)
{
  // The unlimited budget: INC R1; BRA back (two budget units a loop).
  ASSERT_EQ(g_SuperFxCore.SliceBudget, SUPERFX_UNLIMITED_BUDGET);
  RunFxProgram({Inc(1), BRA, 0xFD, NOP});
  // The first slice gives up after 2^24 instructions, not 2^28 ...
  EXPECT_TRUE(g_SuperFx.SFR & SFR_GO);
  EXPECT_EQ(g_SuperFx.R[1], 1u) << "2^23 + 1 loops, modulo 2^16";
  // ... and the program goes on 700 instructions a slice, the loop intact.
  for (uint32_t slice = 1; slice <= 3; slice++)
  {
    RunSuperFx();
    EXPECT_EQ(g_SuperFx.R[1], 1u + 351u * slice) << slice;
    EXPECT_EQ(g_SuperFx.PipeByte, Inc(1));
  }

  // A new program that stops runs to its STOP in one slice again, and counts
  // its instructions against the whole unlimited budget.
  int32_t before = g_SuperFxCore.IrqTimingCounter;
  RunFxProgram({Ibt(3), 0x05, Dec(3), BNE, 0xFD, NOP, STOP, NOP});
  EXPECT_FALSE(g_SuperFx.SFR & SFR_GO);
  EXPECT_EQ(g_SuperFx.R[3], 0u);
  EXPECT_EQ(InstructionsCounted(before), 11) << "IBT and five loops of DEC and BNE";
}

TEST_F(SuperFxExecTest, AJumpLoopWithoutBranchesIsStillBounded)
{
  g_SuperFxCore.LimitedSliceTitle = 1;
  SetSuperFxSpeed();
  // IWT R8,#0; INC R1; JMP R8; NOP: no branch, no STOP.
  RunFxProgram({Iwt(8), 0x00, 0x00, Inc(1), Jmp(8), NOP});
  EXPECT_TRUE(g_SuperFx.SFR & SFR_GO);
  EXPECT_GT(g_SuperFx.R[1], 100u);
}

TEST_F(SuperFxExecTest, EndlessPrefixChainsAreBounded)
{
  // A bank of prefixes (ALT1, TO R3, FROM R4, WITH R5 in turn), and a bank
  // of BRA $05s, each in the delay slot of the one before, never complete an
  // instruction.  The slice still ends, with its selections undone.
  g_SuperFxCore.LimitedSliceTitle = 1;
  SetSuperFxSpeed();
  for (const std::vector<uint8_t>& unit :
       std::vector<std::vector<uint8_t>>{{ALT1, To(3), From(4), With(5)}, {BRA}})
  {
    std::vector<uint8_t> bank(0x10000);
    for (size_t i = 0; i < bank.size(); i++)
      bank[i] = unit[i % unit.size()];
    RunFxProgram(bank);
    EXPECT_TRUE(g_SuperFx.SFR & SFR_GO);
    EXPECT_EQ(g_SuperFx.SourceIndex, 0u);
    EXPECT_EQ(g_SuperFx.DestinationIndex, 0u);
    EXPECT_EQ(g_SuperFx.SFR & SFR_ALT_MASK, 0u);
    EXPECT_EQ(g_SuperFx.BFlag, 0u);
  }
}

TEST_F(SuperFxExecTest, LoadedAltBitsHoldUntilAnAltPrefixCompletes)
{
  // SFR ALT1 at the start: $50 runs as ADC R0 until ALT2 wraps an
  // instruction; then ALT0 again.
  StartFxProgram({Add(1), Add(1), ALT2, NOP, Add(1), STOP, NOP});
  SuperFxWriteRegister(0x01, 0x3031);
  g_SuperFx.R[0] = 0;
  g_SuperFx.R[1] = 1;
  g_SuperFx.CarryFlag = 1;
  RunSuperFx();
  // ADC: 0 + 1 + 1 = 2, ADC 2 + 1 + 0 = 3, then ADD 3 + 1 = 4.
  EXPECT_EQ(g_SuperFx.R[0], 4u);
  EXPECT_EQ(g_SuperFx.SFR & SFR_ALT_MASK, 0u);
}

TEST_F(SuperFxExecTest, ProgramCounterWrapsInsideTheCodeBank)
{
  // NOP at $FFFF, then $0000 of the same bank.
  FxRam()[0x10000] = STOP;
  RunFxProgram({NOP}, 0xFFFF);
  EXPECT_FALSE(g_SuperFx.SFR & SFR_GO);
  EXPECT_EQ(g_SuperFx.R[15], 2u);
}

class SuperFxTablesTest : public SuperFxTest
{
};

TEST_F(SuperFxTablesTest, CharacterTables)
{
  const auto& tables = g_SuperFxCore.CharacterTables;
  struct Row
  {
    uint32_t table, x, y, character;
  } rows[] = {
      {CHARACTERS_128_LINES, 8, 0, 16},
      {CHARACTERS_128_LINES, 0, 127, 15},
      {CHARACTERS_128_LINES, 0, 128, CHARACTER_OFF_SCREEN},
      {CHARACTERS_160_LINES, 8, 159, 39},
      {CHARACTERS_160_LINES, 0, 160, CHARACTER_OFF_SCREEN},
      {CHARACTERS_192_LINES, 255, 191, 767},
      {CHARACTERS_192_LINES, 0, 192, CHARACTER_OFF_SCREEN},
      {CHARACTERS_OBJ, 128, 0, 256},
      {CHARACTERS_OBJ, 0, 128, 512},
      {CHARACTERS_OBJ, 255, 255, 1023},
  };
  for (const Row& row : rows)
    EXPECT_EQ(tables[row.table][row.x * 256 + row.y], row.character)
        << row.table << " " << row.x << "," << row.y;
}

TEST_F(SuperFxTablesTest, ThePlotModeFollowsScmrAndPor)
{
  struct Row
  {
    uint32_t scmr, por, table, variant;
  } rows[] = {
      {0x00, 0x00, CHARACTERS_128_LINES, 0},    {0x04, 0x00, CHARACTERS_160_LINES, 0},
      {0x20, 0x00, CHARACTERS_192_LINES, 0},    {0x24, 0x00, CHARACTERS_OBJ, 0},
      {0x04, 0x10, CHARACTERS_OBJ, 0},          {0x02, 0x00, CHARACTERS_128_LINES, 0x02},
      {0x02, 0x04, CHARACTERS_128_LINES, 0x12}, {0x03, 0x0B, CHARACTERS_128_LINES, 0x2F},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.scmr * 256 + row.por);
    g_SuperFx.POR = row.por;
    SuperFxWriteRegister(static_cast<uint8_t>(row.scmr), 0x303A);
    EXPECT_EQ(g_SuperFxCore.CharacterTable, g_SuperFxCore.CharacterTables[row.table]);
    SuperFxHandler plot = g_SuperFxTables.PlotVariants[row.variant];
    for (const auto& group : g_SuperFxOpcodes.Groups)
    {
      EXPECT_EQ(group[0][0x4C], plot);
      EXPECT_EQ(group[2][0x4C], plot);
      EXPECT_EQ(group[3][0x4C], plot);
      EXPECT_NE(group[1][0x4C], plot) << "ALT1 $4C stays RPIX";
    }
  }
  // POR bit 2 selects no variant of its own.
  EXPECT_EQ(g_SuperFxTables.PlotVariants[0x02], g_SuperFxTables.PlotVariants[0x12]);
}

TEST_F(SuperFxTablesTest, MasksAndColourPlanes)
{
  EXPECT_EQ(g_SuperFxTables.PixelMasks[9], 0xFFFFBFBFu);
  EXPECT_EQ(g_SuperFxTables.ColourPlanes[1][0x0C], 0xFFFFu);
  EXPECT_EQ(g_SuperFxTables.ColourPlanes[0][0x0C], 0u);
  EXPECT_EQ(g_SuperFxTables.ColourPlanes[2][0x10], 0x00FFu);
}

TEST_F(SuperFxTablesTest, EveryBankViewShowsItsMemory)
{
  uint8_t* rom = g_CoprocessorPointers.Rom;
  EXPECT_EQ(g_SuperFxTables.Banks[0x41], rom + 0x10000);
  EXPECT_EQ(g_SuperFxTables.Banks[0xF1], FxRam() + 0x10000);
  EXPECT_EQ(g_SuperFxTables.Banks[0x73], FxRam() + 0x30000);
  // All 64 LoROM views show their 32 KB twice, also after the tables were
  // built (they must not overlap the views).
  for (uint32_t bank = 0; bank < 0x40; bank++)
  {
    const uint8_t* view = g_SuperFxTables.Banks[bank];
    EXPECT_EQ(g_SuperFxTables.Banks[bank + 0x80], view);
    for (uint32_t offset : {0u, 0x1234u, 0x7FFFu})
    {
      EXPECT_EQ(view[offset], rom[bank * 0x8000 + offset]) << "bank " << bank;
      EXPECT_EQ(view[0x8000 + offset], rom[bank * 0x8000 + offset]) << "bank " << bank;
    }
  }
  EXPECT_EQ(g_SuperFxTables.Banks[0x01][0x0002], RomPattern(0x8002));
  EXPECT_EQ(g_SuperFxTables.Banks[0x01][0x8002], RomPattern(0x8002));
  EXPECT_EQ(g_SuperFxCore.CharacterTables[CHARACTERS_OBJ][0xFFFF], 1023u);
}

TEST_F(SuperFxTablesTest, EveryHandlerSlotIsFilled)
{
  for (uint32_t group = 0; group < GROUP_COUNT; group++)
    for (uint32_t alt = 0; alt < 4; alt++)
      for (uint32_t op = 0; op < 256; op++)
        EXPECT_NE(g_SuperFxOpcodes.Groups[group][alt][op], nullptr) << group << " " << alt << " " << op;
  // The two extra groups differ from the main group in 46 opcodes only.
  for (uint32_t group : {GROUP_AFTER_R15, GROUP_AFTER_WITH})
    for (uint32_t op = 0; op < 256; op++)
    {
      bool replaced = (op >= 0x05 && op <= 0x1F) || (op >= 0x3D && op <= 0x3F) || (op >= 0xB0 && op <= 0xBF);
      for (uint32_t alt = 0; alt < 4; alt++)
        EXPECT_EQ(g_SuperFxOpcodes.Groups[group][alt][op] != g_SuperFxOpcodes.Groups[GROUP_MAIN][alt][op],
                  replaced)
            << group << " " << alt << " " << op;
    }
}

} // namespace
