// Super FX prefixes: ALT1-ALT3, TO, WITH, FROM, MOVE and MOVES, and R15 or
// R14 as the destination.  Programs start at offset $0100.
#include <gtest/gtest.h>

#include "common/chips/superfx/superfx_core.h"
#include "tests/common/chips/superfx/superfx_harness.h"

namespace
{

using namespace fx;

// Prefix chains run from $0100, and the registers they leave show which source, destination and
// ALT mode the next instruction used. Prefix state builds up until an instruction consumes it,
// after which Sreg and Dreg are R0 again and the mode is ALT0. Writes to R15 and R14 are tested
// apart because they also cause a jump or a ROM buffer fetch.
class SuperFxPrefixTest : public SuperFxTest
{
};

// After WITH, a TO or FROM opcode stops being a prefix and becomes MOVE or MOVES, even with an ALT
// between them. WITH R15, ALT1, TO is the exception and stays a prefix.
TEST_F(SuperFxPrefixTest, RegisterSelectionAndModes)
{
  // In the ADC row 5 + 0 + carry gives 6, and ADD R1 in ALT0 gives 8; a mode that persisted would
  // give 7. R15 reads as the offset after the current opcode: in the WITH R15 row the ADD sits at
  // $0103, so R4 gets $0104 + 2.
  RunFxCases({
      {"TO R3, TO R4, ADD R1 writes R4; Dreg is R0 afterwards",
       {To(3), To(4), Add(1), Add(1)},
       {{0, 5}, {1, 2}},
       {{4, 7}, {3, 0}, {0, 7}}},
      {"ALT1, ALT2 ORed: $50 runs ADC #0; the next runs in ALT0",
       {ALT1, ALT2, Add(0), Add(1)},
       {{0, 5}, {1, 2}},
       {{0, 8}},
       "----",
       1},
      {"WITH R3, TO R4 is MOVE: no flag changes",
       {With(3), To(4)},
       {{3, 0x1234}},
       {{4, 0x1234}, {3, 0x1234}},
       "1011",
       1,
       0,
       1},
      {"WITH R3, FROM R4 is MOVES: Z and S from the value, OV its bit 7, CY kept",
       {With(3), From(4)},
       {{4, 0x0080}},
       {{3, 0x0080}},
       "0011",
       1},
      {"MOVES of $8000 sets S and clears OV", {With(3), From(4)}, {{4, 0x8000}}, {{3, 0x8000}}, "0100"},
      {"WITH R3, ALT1, TO R4 is still MOVE", {With(3), ALT1, To(4)}, {{3, 0x4321}}, {{4, 0x4321}}},
      {"WITH R15, ALT1, TO R4 is a TO prefix: ADC R1 with Sreg R15 writes R4",
       {With(15), ALT1, To(4), Add(1)},
       {{1, 2}},
       {{4, 0x0104 + 2}, {0, 0}}},
      {"WITH Rn, ADD Rn doubles Rn", {With(5), Add(5)}, {{5, 0x1111}}, {{5, 0x2222}, {0, 0}}},
      {"FROM R15, ADD R0: R15 is the offset after the ADD opcode",
       {From(15), Add(0)},
       {{0, 5}},
       {{0, 0x0102 + 5}}},
      {"FROM R15, FROM R15, X: Sreg is the offset after X's opcode",
       {From(15), From(15), Add(1)},
       {{1, 2}},
       {{0, 0x0103 + 2}}},
      {"a prefix before a branch applies to its delay slot",
       {To(5), BRA, 0x01, Add(1)},
       {{0, 5}, {1, 2}},
       {{5, 7}, {0, 5}}},
      {"WITH R1, FROM R2 is MOVES R1, R2", {With(1), From(2)}, {{2, 0x00FF}}, {{1, 0x00FF}}, "0001"},
  });
}

// The byte after the writing instruction is already in the pipe and runs before the jump. CMP
// writes no result, so it cannot jump.
TEST_F(SuperFxPrefixTest, DestinationR15JumpsAfterOneDelaySlot)
{
  // In the jump rows R6 = 1 proves the delay slot ran, R7 = 0 that the byte after it was skipped,
  // and R8 = 1 that the target was reached. WITH R15, TO R15 jumps to $0102, the very byte in the
  // pipe, hence R6 = 2.
  RunFxCases({
      {"TO R15, ADD R1: the byte after runs once, then R0 + R1",
       {To(15), Add(1), Inc(6), Inc(7)},
       {{0, 0x0100}, {1, 0x0020}},
       {{6, 1}, {7, 0}, {8, 1}},
       "----",
       0,
       1,
       0,
       {},
       {},
       {{0x0120, {Inc(8), STOP, NOP}}}},
      {"TO R15, CMP R1 goes on in sequence", {To(15), ALT3, Sub(1), Inc(6)}, {{1, 0x0020}}, {{6, 1}}},
      {"TO R15 with a wrapped TO R3 writes R3 and does not jump",
       {To(15), To(3), Add(1), Inc(6)},
       {{1, 0x0020}},
       {{3, 0x0020}, {6, 1}}},
      {"WITH R15, TO R15: the byte after runs twice", {With(15), To(15), Inc(6)}, {}, {{6, 2}}},
      {"WITH R15, STW (R0) stores the offset after the STW opcode and goes on",
       {With(15), Stw(0), Inc(6)},
       {{0, 0x0200}},
       {{6, 1}},
       "----",
       0,
       1,
       0,
       {},
       {{0x0200, 0x02}, {0x0201, 0x01}}},
      {"WITH R15, FROM R3 is MOVES R15, R3: a jump to R3 after the byte in the pipe",
       {With(15), From(3), Inc(6), Inc(7)},
       {{3, 0x0130}},
       {{6, 1}, {7, 0}, {8, 1}},
       "----",
       0,
       1,
       0,
       {},
       {},
       {{0x0130, {Inc(8), STOP, NOP}}}},
      {"WITH R15, ADD R1 jumps to the offset after the ADD opcode plus R1",
       {With(15), Add(1), Inc(6), Inc(7)},
       {{1, 0x002E}},
       {{6, 1}, {7, 0}, {8, 1}},
       "----",
       0,
       1,
       0,
       {},
       {},
       {{0x0130, {Inc(8), STOP, NOP}}}},
      {"MOVE R15, Rs after WITH",
       {With(3), To(15), Inc(6), Inc(7)},
       {{3, 0x0130}},
       {{6, 1}, {7, 0}, {8, 1}},
       "----",
       0,
       1,
       0,
       {},
       {},
       {{0x0130, {Inc(8), STOP, NOP}}}},
  });
}

// Both ways of writing R14, an ALU result and a MOVE, must refetch the buffer. $0200 + $0010
// points it at $0210, and GETB then overwrites R0 with $00AB.
TEST_F(SuperFxPrefixTest, DestinationR14MovesTheRomBuffer)
{
  // ROMBR is $70: the ROM buffer reads Super FX RAM.
  RunFxCases({
      {"TO R14, ADD R1: GETB reads ROMBR:R14",
       {To(14), Add(1), GETB},
       {{0, 0x0200}, {1, 0x0010}},
       {{14, 0x0210}, {0, 0x00AB}},
       "----",
       0,
       1,
       0,
       {{0x0210, 0xAB}}},
      {"MOVE R14, R3 after WITH R3 moves the ROM buffer",
       {With(3), To(14), GETB},
       {{3, 0x0300}},
       {{14, 0x0300}, {0, 0x00CD}},
       "----",
       0,
       1,
       0,
       {{0x0300, 0xCD}}},
  });
}

} // namespace
