// Super FX control flow: STOP, NOP, CACHE, the branches, LOOP, LINK, JMP and
// LJMP.  Programs start at offset $0100.
#include <gtest/gtest.h>

#include "common/chips/superfx/superfx_core.h"
#include "tests/common/chips/superfx/superfx_harness.h"

namespace
{

using namespace fx;

class SuperFxBranchTest : public SuperFxTest
{
};

TEST_F(SuperFxBranchTest, ConditionsDecideOnTheFlagsBeforeTheDelaySlot)
{
  // Bxx +2 over INC R6: taken leaves R6 at 0.  The delay slot (SUB R0, which
  // sets Z) runs in either case and must not change the decision.
  struct Row
  {
    const char* name;
    uint8_t branch;
    uint32_t result_word, carry, overflow;
    bool taken;
  } rows[] = {
      {"BRA", BRA, 1, 0, 0, true},
      {"BGE, S = OV = 1", BGE, 0x8000, 0, 1, true},
      {"BGE, S = 1, OV = 0", BGE, 0x8000, 0, 0, false},
      {"BLT, S = 0, OV = 1", BLT, 1, 0, 1, true},
      {"BLT, S = OV = 0", BLT, 1, 0, 0, false},
      {"BNE, Z from the low 16 bits", BNE, 0x10000, 0, 0, false},
      {"BNE", BNE, 1, 0, 0, true},
      {"BEQ", BEQ, 0x10000, 0, 0, true},
      {"BPL, bit 19 is MERGE's S", BPL, 0x80001, 0, 0, false},
      {"BPL", BPL, 0x7FFF, 0, 0, true},
      {"BMI, bit 19", BMI, 0x80001, 0, 0, true},
      {"BMI, bit 15", BMI, 0x8000, 0, 0, true},
      {"BGE ignores bit 19", BGE, 0x80001, 0, 0, true},
      {"BLT ignores bit 19", BLT, 0x80001, 0, 0, false},
      {"BCC", BCC, 1, 0, 0, true},
      {"BCC, CY = 1", BCC, 1, 1, 0, false},
      {"BCS", BCS, 1, 1, 0, true},
      {"BVC", BVC, 1, 0, 0, true},
      {"BVS", BVS, 1, 0, 1, true},
      {"BVS, OV = 0", BVS, 1, 0, 0, false},
  };
  std::vector<FxCase> cases;
  for (const Row& row : rows)
  {
    FxCase c{row.name, {row.branch, 0x02, Sub(0), Inc(6)}, {}, {{6, row.taken ? 0 : 1}}};
    c.carry = row.carry;
    c.result_word = row.result_word;
    c.overflow = row.overflow;
    cases.push_back(c);
  }
  RunFxCases(cases);
}

TEST_F(SuperFxBranchTest, DelaySlotsAndLoops)
{
  RunFxCases({
      {"an IBT in a taken branch's delay slot takes its byte from the target",
       {BRA, 0x02, Ibt(3), 0x11, 0x22, Inc(6)},
       {},
       {{3, 0x0022}, {6, 1}}},
      {"an IWT in the delay slot likewise",
       {BRA, 0x02, Iwt(3), 0x11, 0x22, 0x33, Inc(6)},
       {},
       {{3, 0x3322}, {6, 1}}},
      {"LOOP with R12 = 1 runs on in sequence with Z set",
       {LOOP, NOP, NOP},
       {{12, 1}, {13, 0x0130}},
       {{12, 0}, {8, 0}},
       "10--",
       0,
       1,
       0,
       {},
       {},
       {{0x0130, {Inc(8), STOP, NOP}}}},
      {"LOOP with R12 = 0 gives $FFFF and jumps to R13 after one delay slot",
       {LOOP, NOP, Inc(7)},
       {{12, 0}, {13, 0x0130}},
       {{12, 0xFFFF}, {7, 0}},
       "01--",
       0,
       1,
       0,
       {},
       {},
       {{0x0130, {STOP, NOP}}}},
      {"a LOOP counts down", {Iwt(13), 0x05, 0x01, Ibt(12), 0x04, Inc(6), LOOP, NOP}, {}, {{6, 4}, {12, 0}}},
      {"LINK #4 before IWT R15 and its delay slot; JMP R11 returns after one delay slot",
       {Link(4), Iwt(15), 0x30, 0x01, NOP, Inc(6), Inc(7)},
       {},
       {{11, 0x0105}, {6, 1}, {7, 1}, {8, 1}},
       "----",
       0,
       1,
       0,
       {},
       {},
       {{0x0130, {Inc(8), Jmp(11), NOP}}}},
      {"JMP in a taken branch's delay slot: the target's first byte is its delay slot",
       {BRA, 0x02, Jmp(9), Inc(5), Inc(6), Inc(7)},
       {{9, 0x0130}},
       {{5, 0}, {6, 1}, {7, 0}, {8, 1}},
       "----",
       0,
       1,
       0,
       {},
       {},
       {{0x0130, {Inc(8), STOP, NOP}}}},
      {"an IBT in JMP's delay slot takes its byte from the target",
       {Jmp(9), Ibt(3), 0x11},
       {{9, 0x0130}},
       {{3, 0x0044}, {8, 1}},
       "----",
       0,
       1,
       0,
       {},
       {},
       {{0x0130, {0x44, Inc(8), STOP, NOP}}}},
  });
}

TEST_F(SuperFxBranchTest, BranchTargetsWrapInsideTheBank)
{
  // A taken branch at $0001 with e = -16 goes to $FFF3 of the same bank.
  FxRam()[0x1FFF3] = Inc(6);
  FxRam()[0x1FFF4] = STOP;
  g_SuperFx.R[6] = 0;
  RunFxProgram({NOP, BRA, 0xF0, NOP}, 0x0000);
  EXPECT_EQ(g_SuperFx.R[6], 1u);
  EXPECT_EQ(g_SuperFx.PBR, 0x71u);
}

TEST_F(SuperFxBranchTest, StopRaisesIrqUnlessMasked)
{
  for (uint8_t cfgr : {0x00, 0x80})
  {
    SuperFxWriteRegister(cfgr, 0x3037);
    StartFxProgram({STOP, NOP});
    g_SuperFx.SFR &= ~SFR_IRQ; // the start sets it
    RunSuperFx();
    EXPECT_FALSE(g_SuperFx.SFR & SFR_GO);
    EXPECT_EQ((g_SuperFx.SFR & SFR_IRQ) != 0, cfgr == 0) << int{cfgr};
  }
  SuperFxWriteRegister(0x00, 0x3037);
}

TEST_F(SuperFxBranchTest, CacheAndLjmp)
{
  g_SuperFx.CacheBaseSet = 0;
  g_SuperFx.CBR = 0;
  // CACHE at $0125 sets CBR to $0120; a second CACHE at $0146 does not.
  std::vector<uint8_t> code(0x50, NOP);
  code[0x25] = CACHE;
  code[0x46] = CACHE;
  code[0x4F] = STOP;
  RunFxProgram(code, 0x0100);
  EXPECT_EQ(g_SuperFx.CBR, 0x0120u);
  EXPECT_EQ(g_SuperFx.CacheBaseSet, 1u);
  // LJMP R8 with R8 = $00F1 and Sreg = $8123: PBR $71, R15 $8123, CBR $8120;
  // the byte after the LJMP runs first, from the old bank.
  FxRam()[0x18123] = Inc(7);
  FxRam()[0x18124] = STOP;
  g_SuperFx.R[6] = 0;
  g_SuperFx.R[7] = 0;
  RunFxProgram({Iwt(8), 0xF1, 0x00, Iwt(0), 0x23, 0x81, ALT1, 0x98, Inc(6), Inc(6)}, 0x0100);
  EXPECT_EQ(g_SuperFx.PBR, 0x71u);
  EXPECT_EQ(g_SuperFx.R[6], 1u);
  EXPECT_EQ(g_SuperFx.R[7], 1u);
  EXPECT_EQ(g_SuperFx.CBR, 0x8120u);
  EXPECT_EQ(g_SuperFx.CacheBaseSet, 1u);
  // The same target again: CBR unchanged, CacheBaseSet left 0 by the LJMP.
  RunFxProgram({Iwt(8), 0xF1, 0x00, Iwt(0), 0x2F, 0x81, ALT1, 0x98, NOP}, 0x0100);
  EXPECT_EQ(g_SuperFx.CBR, 0x8120u);
  EXPECT_EQ(g_SuperFx.CacheBaseSet, 0u);
}

TEST_F(SuperFxBranchTest, LinkWrapsAndLjmpReachesOtherBanks)
{
  // LINK #1 at $FFFF stores $0001.
  FxRam()[0x10000] = STOP;
  RunFxProgram({Link(1)}, 0xFFFF);
  EXPECT_EQ(g_SuperFx.R[11], 0x0001u);
  // LJMP to bank $70 (R8 = $00F0): R0 is the offset.
  FxRam()[0x0040] = Inc(6);
  FxRam()[0x0041] = STOP;
  g_SuperFx.R[6] = 0;
  RunFxProgram({Iwt(8), 0xF0, 0x00, Ibt(0), 0x40, ALT1, 0x98, NOP}, 0x0100);
  EXPECT_EQ(g_SuperFx.PBR, 0x70u);
  EXPECT_EQ(g_SuperFx.R[6], 1u);
}

} // namespace
