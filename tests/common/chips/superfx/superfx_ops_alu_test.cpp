// Super FX arithmetic and logic.  Each row runs its instruction with Sreg =
// Dreg = R0 unless a prefix names others; flags are ZSCV after it.  Programs
// start at offset $0100.
#include <gtest/gtest.h>

#include "common/chips/superfx/superfx_core.h"
#include "tests/common/chips/superfx/superfx_harness.h"

namespace
{

using namespace fx;

// Gives the arithmetic rows a suite name of their own; each test still begins with a newly loaded
// cartridge.
class SuperFxAluTest : public SuperFxTest
{
};

// CY is the carry out of bit 15 and OV the signed overflow. $FFFF + $FFFF + 1 is $1FFFF, which
// leaves $FFFF with S and CY set and OV clear, while $7FFF + 1 gives $8000 with S and OV set.
TEST_F(SuperFxAluTest, Add)
{
  // R15 as an operand depends on where the opcode lies. ADD R15 at $0100 reads $0101; an ALT1
  // prefix moves the opcode to $0101, so ADC R15 reads $0102.
  RunFxCases({
      {"ADD #0 copies Sreg and clears CY and OV",
       {ALT2, Add(0)},
       {{0, 0x8000}},
       {{0, 0x8000}},
       "0100",
       1,
       1,
       1},
      {"ADC #0 with CY adds one", {ALT3, Add(0)}, {{0, 0x0041}}, {{0, 0x0042}}, "0000", 1},
      {"$7FFF + #1 overflows", {ALT2, Add(1)}, {{0, 0x7FFF}}, {{0, 0x8000}}, "0101"},
      {"$FFFF + #1 carries", {ALT2, Add(1)}, {{0, 0xFFFF}}, {{0, 0x0000}}, "1010"},
      {"$8000 + $8000", {Add(1)}, {{0, 0x8000}, {1, 0x8000}}, {{0, 0x0000}}, "1011"},
      {"$FFFF + $FFFF + CY", {ALT1, Add(1)}, {{0, 0xFFFF}, {1, 0xFFFF}}, {{0, 0xFFFF}}, "0110", 1},
      {"$7FFF + 0 + CY: the carry counts towards OV",
       {ALT1, Add(1)},
       {{0, 0x7FFF}},
       {{0, 0x8000}},
       "0101",
       1},
      {"ADD R15 adds the offset after the opcode", {Add(15)}, {{0, 0x1000}}, {{0, 0x1000 + 0x0101}}},
      {"ADC R15 after ALT1 reads the offset after $5F", {ALT1, Add(15)}, {}, {{0, 0x0102}}, "----", 0},
      {"ADD #15 is the number 15", {ALT2, Add(15)}, {{0, 1}}, {{0, 16}}},
      {"FROM R2, TO R3, ADD R1", {From(2), To(3), Add(1)}, {{1, 3}, {2, 4}}, {{3, 7}, {0, 0}}},
  });
}

// CY means "no borrow" here: 5 - 3 sets it, 0 - 1 clears it, and SBC takes one more away when it
// is clear.
TEST_F(SuperFxAluTest, SubtractAndCompare)
{
  // In the row $0000 - $FFFF - borrow the full result is -$10000. Its low word is 0, so Z is set,
  // but CY must stay clear; adding the borrow to $FFFF in 16 bits first would give 0 and wrongly
  // set CY.
  RunFxCases({
      {"SUB Rn from itself", {Sub(1)}, {{0, 0x1234}, {1, 0x1234}}, {{0, 0}}, "1010"},
      {"SUB #0 sets CY and copies", {ALT2, Sub(0)}, {{0, 0x9000}}, {{0, 0x9000}}, "0110", 0, 1, 1},
      {"$0000 - #1", {ALT2, Sub(1)}, {{0, 0}}, {{0, 0xFFFF}}, "0100"},
      {"$8000 - #1 overflows", {ALT2, Sub(1)}, {{0, 0x8000}}, {{0, 0x7FFF}}, "0011"},
      {"$7FFF - $FFFF", {Sub(1)}, {{0, 0x7FFF}, {1, 0xFFFF}}, {{0, 0x8000}}, "0101"},
      {"SBC with CY equals SUB", {ALT1, Sub(1)}, {{0, 5}, {1, 3}}, {{0, 2}}, "0010", 1},
      {"SBC without CY subtracts one more", {ALT1, Sub(1)}, {{0, 5}, {1, 3}}, {{0, 1}}, "0010", 0},
      {"$0000 - $FFFF - borrow never folds to 16 bits", {ALT1, Sub(1)}, {{1, 0xFFFF}}, {{0, 0}}, "1000", 0},
      {"$0005 - $0005 - borrow", {ALT1, Sub(1)}, {{0, 5}, {1, 5}}, {{0, 0xFFFF}}, "0100", 0},
      {"CMP writes no register",
       {To(3), ALT3, Sub(1)},
       {{0, 3}, {1, 5}, {3, 0x7777}},
       {{0, 3}, {1, 5}, {3, 0x7777}},
       "0100"},
      {"CMP R15 compares with the offset after the opcode", {ALT3, Sub(15)}, {{0, 0x0102}}, {}, "1010"},
      {"TO R2, SUB #2", {To(2), ALT2, Sub(2)}, {{0, 0x0010}}, {{2, 0x000E}, {0, 0x0010}}},
  });
}

// MULT and UMULT use only the low bytes, so $12FF x $3402 is -1 x 2 = $FFFE signed and 255 x 2 =
// $01FE unsigned. FMULT and LMULT multiply the whole signed words of Sreg and R6 and keep the high
// half in Dreg, with bit 15 of the product in CY: $FFFF x 1 is $FFFFFFFF, hence $FFFF and CY set.
TEST_F(SuperFxAluTest, LogicAndMultiply)
{
  // LMULT also leaves the low half in R4. $1234 x $5678 is $06260060, so R0 gets $0626 and R4
  // $0060; with R4 as Dreg both halves go to one register and the low one must win.
  RunFxCases({
      {"AND #$F", {ALT2, And(15)}, {{0, 0x1234}}, {{0, 0x0004}}, "0000"},
      {"BIC #$F", {ALT3, And(15)}, {{0, 0x1234}}, {{0, 0x1230}}, "0000"},
      {"BIC $FFFF", {ALT1, And(1)}, {{0, 0x1234}, {1, 0xFFFF}}, {{0, 0}}, "1000"},
      {"AND R15 reads the offset after the opcode", {And(15)}, {{0, 0xFFFF}}, {{0, 0x0101}}},
      {"AND and BIC keep CY and OV", {And(1)}, {{0, 0x8001}, {1, 0x8000}}, {{0, 0x8000}}, "0111", 1, 1, 1},
      {"MULT of the low bytes, signed", {Mult(1)}, {{0, 0x12FF}, {1, 0x3402}}, {{0, 0xFFFE}}, "0100"},
      {"UMULT of the same", {ALT1, Mult(1)}, {{0, 0x12FF}, {1, 0x3402}}, {{0, 0x01FE}}, "0000"},
      {"MULT #0", {ALT2, Mult(0)}, {{0, 0x0055}}, {{0, 0}}, "10--"},
      {"MULT #15 of -1: the constant is never negative", {ALT2, Mult(15)}, {{0, 0x00FF}}, {{0, 0xFFF1}}},
      {"UMULT #15 of $FF", {ALT3, Mult(15)}, {{0, 0x00FF}}, {{0, 0x0EF1}}},
      {"UMULT $FF x $FF", {ALT1, Mult(1)}, {{0, 0x00FF}, {1, 0x00FF}}, {{0, 0xFE01}}, "0100"},
      {"MULT -128 x -128", {Mult(1)}, {{0, 0x0080}, {1, 0x0080}}, {{0, 0x4000}}},
      {"FMULT $4000 x $4000", {FMULT}, {{0, 0x4000}, {6, 0x4000}}, {{0, 0x1000}}, "0000", 1},
      {"FMULT $FFFF x $0001", {FMULT}, {{0, 0xFFFF}, {6, 0x0001}}, {{0, 0xFFFF}}, "0110"},
      {"FMULT $8000 x $8000", {FMULT}, {{0, 0x8000}, {6, 0x8000}}, {{0, 0x4000}}, "0000", 1},
      {"FMULT keeps OV", {FMULT}, {{0, 0x4000}, {6, 0x4000}}, {}, "---1", 0, 1, 1},
      {"LMULT $1234 x $5678", {ALT1, FMULT}, {{0, 0x1234}, {6, 0x5678}}, {{0, 0x0626}, {4, 0x0060}}, "0000"},
      {"LMULT with Dreg R4 leaves the low half in R4",
       {To(4), ALT1, FMULT},
       {{0, 0x1234}, {6, 0x5678}},
       {{4, 0x0060}}},
  });
}

// MERGE puts the high byte of R7 above the high byte of R8. Its Z is not the usual zero test: it
// is set when the upper nibble of either byte is nonzero, so $1234 sets it and $0F0F does not.
TEST_F(SuperFxAluTest, MergeFlags)
{
  struct Row
  {
    uint16_t r7, r8, merged;
    const char* flags; // Z S CY OV as a $3030 read shows them
    bool minus;        // MERGE's own S, seen by BMI and BPL only
  } rows[] = {
      {0x12AA, 0x34BB, 0x1234, "1010", false}, {0x0F00, 0x0FFF, 0x0F0F, "0000", false},
      {0x0000, 0x0000, 0x0000, "0000", false}, {0xF000, 0x0000, 0xF000, "1011", true},
      {0x4000, 0x0000, 0x4000, "1011", false}, {0x2000, 0x2000, 0x2020, "1010", false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.merged);
    RegisterValues before = {{7, row.r7}, {8, row.r8}};
    RunFxCases({{"MERGE", {MERGE}, before, {{0, row.merged}}, row.flags}});
    // What the branches see right after it: a taken branch skips INC R5.
    bool z = row.flags[0] == '1';
    bool ov = row.flags[3] == '1';
    // BGE and BLT must go by the S that $3030 shows, not by MERGE's own. For $F000 that S is 0 and
    // OV is 1, so BLT is taken; with MERGE's S of 1 the two would be equal and BGE would be taken
    // instead.
    struct Branch
    {
      uint8_t opcode;
      bool taken;
    } branches[] = {{BMI, row.minus}, {BPL, !row.minus}, {BEQ, z}, {BNE, !z}, {BGE, !ov}, {BLT, ov}};
    // Every branch gets a run of its own, so R5 starts at 0 and the flags come straight from
    // MERGE. The offset $02 counts from the NOP at $0103 and leads to $0105, the appended STOP,
    // past INC R5 at $0104. The NOP is the delay slot and runs either way.
    for (const Branch& branch : branches)
      RunFxCases({{"branch after MERGE",
                   {MERGE, branch.opcode, 0x02, NOP, Inc(5)},
                   before,
                   {{5, branch.taken ? 0 : 1}}}});
  }
}

// The right shifts move bit 0 into CY; ASR repeats bit 15, and ROR fills it from the old CY. DIV2
// differs from ASR only for -1, which becomes 0 instead of staying $FFFF. SEX and LOB look at the
// low byte alone, and LOB takes S from bit 7, so $00F0 counts as negative.
TEST_F(SuperFxAluTest, SignExtendShiftsRotateAndLowByte)
{
  RunFxCases({
      {"ASR $8001", {ASR}, {{0, 0x8001}}, {{0, 0xC000}}, "0110"},
      {"ASR $0001", {ASR}, {{0, 0x0001}}, {{0, 0x0000}}, "1010"},
      {"ASR $FFFF", {ASR}, {{0, 0xFFFF}}, {{0, 0xFFFF}}, "0110"},
      {"DIV2 $FFFF is 0", {ALT1, ASR}, {{0, 0xFFFF}}, {{0, 0x0000}}, "1010"},
      {"DIV2 $FFFE", {ALT1, ASR}, {{0, 0xFFFE}}, {{0, 0xFFFF}}, "0100"},
      {"ROR $0001 without CY", {ROR}, {{0, 0x0001}}, {{0, 0x0000}}, "1010"},
      {"ROR 0 with CY", {ROR}, {{0, 0x0000}}, {{0, 0x8000}}, "0100", 1},
      {"SEX $1280", {SEX}, {{0, 0x1280}}, {{0, 0xFF80}}, "0100"},
      {"SEX $FF7F", {SEX}, {{0, 0xFF7F}}, {{0, 0x007F}}, "0000"},
      {"SEX $AB00", {SEX}, {{0, 0xAB00}}, {{0, 0x0000}}, "1000"},
      {"LOB $12F0", {LOB}, {{0, 0x12F0}}, {{0, 0x00F0}}, "0100"},
      {"LOB $FF00", {LOB}, {{0, 0xFF00}}, {{0, 0x0000}}, "1000"},
      {"SEX and LOB keep CY", {SEX}, {{0, 0x0001}}, {}, "0010", 1},
  });
}

// LSR puts 0 in bit 15 and bit 0 in CY, so $0002 clears a CY that was set. ROL sends bit 15 to CY
// and the old CY to bit 0: $8000 with CY becomes $0001 with CY still set.
TEST_F(SuperFxAluTest, LsrAndRol)
{
  RunFxCases({
      {"LSR", {LSR}, {{0, 0x8001}}, {{0, 0x4000}}, "0010"},
      {"LSR keeps OV", {LSR}, {{0, 0x0002}}, {{0, 0x0001}}, "0001", 1, 1, 1},
      {"ROL takes CY in at bit 0", {ROL}, {{0, 0x8000}}, {{0, 0x0001}}, "0010", 1},
      {"ROL", {ROL}, {{0, 0x4000}}, {{0, 0x8000}}, "0100"},
  });
}

// Z and S describe the word after the change: $12F0 has bit 15 clear, but its swapped form $F012
// sets S.
TEST_F(SuperFxAluTest, SwapAndNot)
{
  RunFxCases({
      {"SWAP $12F0", {SWAP}, {{0, 0x12F0}}, {{0, 0xF012}}, "0100"},
      {"NOT $FFFF", {NOT}, {{0, 0xFFFF}}, {{0, 0x0000}}, "1000"},
  });
}

// INC and DEC leave CY and OV alone even when they wrap, and ignore a TO prefix. HIB takes S from
// bit 7 of its result, so $0080 sets it. INC R14 must also move the ROM buffer: GETB then returns
// $AA from $0200, where a stale buffer would give $55 from $01FF.
TEST_F(SuperFxAluTest, HibOrXorIncDec)
{
  RunFxCases({
      {"HIB $80FF", {HIB}, {{0, 0x80FF}}, {{0, 0x0080}}, "0100"},
      {"HIB $00FF", {HIB}, {{0, 0x00FF}}, {{0, 0x0000}}, "1000"},
      {"HIB under ALT3", {ALT3, HIB}, {{0, 0x1200}}, {{0, 0x0012}}, "0000"},
      {"OR R1", {Or(1)}, {{0, 0x1200}, {1, 0x0034}}, {{0, 0x1234}}, "0000"},
      {"XOR #$F", {ALT3, Or(15)}, {{0, 0x1234}}, {{0, 0x123B}}, "0000"},
      {"OR #5", {ALT2, Or(5)}, {{0, 0x8000}}, {{0, 0x8005}}, "0100"},
      {"XOR R1 with R0 = R1", {ALT1, Or(1)}, {{0, 0x5555}, {1, 0x5555}}, {{0, 0}}, "1000"},
      {"OR R15 and FROM R15 read the same offset", {From(15), Or(15)}, {}, {{0, 0x0102}}},
      {"INC $FFFF", {Inc(1)}, {{1, 0xFFFF}}, {{1, 0}}, "1011", 1, 1, 1},
      {"DEC $0000", {Dec(1)}, {{1, 0x0000}}, {{1, 0xFFFF}}, "0100"},
      {"TO R3 before INC R1 leaves R3", {To(3), Inc(1)}, {{1, 5}, {3, 9}}, {{1, 6}, {3, 9}}},
      {"INC R14 then GETB reads the next byte",
       {Inc(14), GETB},
       {{14, 0x01FF}},
       {{14, 0x0200}, {0, 0x00AA}},
       "----",
       0,
       1,
       0,
       {{0x01FF, 0x55}, {0x0200, 0xAA}}},
  });
}

} // namespace
