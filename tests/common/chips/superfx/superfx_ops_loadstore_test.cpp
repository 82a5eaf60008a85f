// Super FX loads, stores, immediates, the ROM buffer and the bank
// instructions.  Programs start at offset $0100 with RAMBR 0 and ROMBR $70,
// so the ROM buffer reads Super FX RAM.
#include <gtest/gtest.h>

#include "common/chips/superfx/superfx_core.h"
#include "tests/common/chips/superfx/superfx_harness.h"

namespace
{

using namespace fx;

// Short programs run through RunFxCases with registers, flags and RAM bytes preset, then have
// registers, flags and RAM compared. Because ROMBR $70 makes the ROM buffer read Super FX RAM, one
// RAM image supplies both the loads and the GETB and GETC bytes. What a case row does not list,
// such as RAMBR, COLR and the recorded RAM address, is read afterwards from the globals g_SuperFx
// and g_SuperFxCore. Those checks see what the last program left, so they must directly follow the
// run they concern.
class SuperFxLoadStoreTest : public SuperFxTest
{
protected:
  // The offset counts from the start of Super FX RAM and so includes the bank: $0200 in bank 1
  // would give $10200.
  static uint32_t LastRamOffset() { return static_cast<uint32_t>(g_SuperFxCore.LastRamAddress - FxRam()); }
};

// A word access puts the low byte at the address a and the high byte at a XOR 1, not a + 1. LDW at
// $FFFF therefore takes $12 from $FFFF and $34 from $FFFE, giving $3412, and never crosses into
// the next bank.
TEST_F(SuperFxLoadStoreTest, RegisterIndirect)
{
  // The numbers after the flag string are the carry, result word and overflow before the run. The
  // LDB row starts with 1, 0, 1 and expects "1011": Z, CY and OV still set, S clear. In the SBK
  // row $1234 becomes $1235, and $35 must return to $0101, where the low byte came from. In the
  // LOOP row a byte store would leave R12 at 2.
  RunFxCases({
      {"STW (R1) at an odd address: the high byte at a XOR 1",
       {Stw(1)},
       {{0, 0xABCD}, {1, 0x0101}},
       {},
       "----",
       0,
       1,
       0,
       {},
       {{0x0101, 0xCD}, {0x0100, 0xAB}}},
      {"LDW (R1) at $FFFF",
       {Ldw(1)},
       {{1, 0xFFFF}},
       {{0, 0x3412}},
       "----",
       0,
       1,
       0,
       {{0xFFFF, 0x12}, {0xFFFE, 0x34}}},
      {"LDB (R3) zero-extends and changes no flag",
       {ALT1, Ldw(3)},
       {{3, 0x0040}},
       {{0, 0x0080}},
       "1011",
       1,
       0,
       1,
       {{0x0040, 0x80}}},
      {"STB (R2) stores the low byte only",
       {ALT1, Stw(2)},
       {{0, 0x1234}, {2, 0x0050}},
       {},
       "----",
       0,
       1,
       0,
       {},
       {{0x0050, 0x34}, {0x0051, 0x00}}},
      {"FROM R5 STW (R11)",
       {From(5), Stw(11)},
       {{5, 0xBEEF}, {11, 0x2000}},
       {},
       "----",
       0,
       1,
       0,
       {},
       {{0x2000, 0xEF}, {0x2001, 0xBE}}},
      {"TO R15, LDW (R0) jumps after the byte in the pipe",
       {To(15), Ldw(0), Inc(6), Inc(7)},
       {{0, 0x0300}},
       {{6, 1}, {7, 0}, {8, 1}},
       "----",
       0,
       1,
       0,
       {{0x0300, 0x40}, {0x0301, 0x01}},
       {},
       {{0x0140, {Inc(8), STOP, NOP}}}},
      {"TO R14, LDW (R0) points the ROM buffer at the new R14",
       {To(14), Ldw(0), GETB},
       {{0, 0x0300}},
       {{14, 0x0400}, {0, 0x0077}},
       "----",
       0,
       1,
       0,
       {{0x0300, 0x00}, {0x0301, 0x04}, {0x0400, 0x77}}},
      {"SBK after LDW (R3) at an odd address writes back in the same order",
       {Ldw(3), Inc(0), SBK},
       {{3, 0x0101}},
       {{0, 0x1235}},
       "----",
       0,
       1,
       0,
       {{0x0101, 0x34}, {0x0100, 0x12}},
       {{0x0101, 0x35}, {0x0100, 0x12}}},
      {"ALT1 $3C is LOOP, not a byte store", {ALT1, LOOP}, {{12, 2}, {13, 0x0103}}, {{12, 1}}},
  });
  // LastRamAddress records a, never a XOR 1.
  RunFxCases({{"record", {Stw(1)}, {{1, 0x0101}}, {}}});
  // Were $0100 recorded here, a later SBK would write the word back with its two bytes swapped.
  EXPECT_EQ(LastRamOffset(), 0x0101u);
}

// The same opcode is IBT plain or under ALT3, LMS under ALT1 and SMS under ALT2. LMS and SMS
// double their operand byte to get a word address, so $FF means $01FE and the reach is $0000 to
// $01FE.
TEST_F(SuperFxLoadStoreTest, ShortAddressesAndByteImmediates)
{
  // SMS R15 has its operand at $0102, so $02 and $01 land at $0010 and $0011. In the RAMBR 2 row,
  // ALT2 GETC acts as RAMB, and operand $10 then reads from $20000 + $20. IBT R15 sign-extends
  // like any other IBT, which is why #$F0 jumps to $FFF0 and not $00F0.
  RunFxCases({
      {"IBT R3, #$80 sign-extends", {Ibt(3), 0x80}, {}, {{3, 0xFF80}}},
      {"IBT R3, #$7F", {Ibt(3), 0x7F}, {}, {{3, 0x007F}}},
      {"ALT3 $A5 is IBT R5", {ALT3, Ibt(5), 0x12}, {}, {{5, 0x0012}}},
      {"LMS R0, ($FF) reads $1FE and $1FF",
       {ALT1, Ibt(0), 0xFF},
       {},
       {{0, 0xBBAA}},
       "----",
       0,
       1,
       0,
       {{0x01FE, 0xAA}, {0x01FF, 0xBB}}},
      {"SMS R1, ($00)",
       {ALT2, Ibt(1), 0x00},
       {{1, 0x1234}},
       {},
       "----",
       0,
       1,
       0,
       {},
       {{0x0000, 0x34}, {0x0001, 0x12}}},
      {"SMS R15 stores the offset of its operand byte",
       {ALT2, Ibt(15), 0x08},
       {},
       {},
       "----",
       0,
       1,
       0,
       {},
       {{0x0010, 0x02}, {0x0011, 0x01}}},
      {"LMS with RAMBR 2 uses bank 2",
       {Ibt(0), 0x02, ALT2, GETC, ALT1, Ibt(1), 0x10},
       {},
       {{1, 0x5566}},
       "----",
       0,
       1,
       0,
       {{0x20020, 0x66}, {0x20021, 0x55}}},
      {"LMS R14 then GETB",
       {ALT1, Ibt(14), 0x20, GETB},
       {},
       {{14, 0x0500}, {0, 0x0099}},
       "----",
       0,
       1,
       0,
       {{0x0040, 0x00}, {0x0041, 0x05}, {0x0500, 0x99}}},
      {"IBT R15, #$30: the byte after runs, then $0030",
       {Ibt(15), 0x30, Inc(6), Inc(7)},
       {},
       {{6, 1}, {7, 0}, {8, 1}},
       "----",
       0,
       1,
       0,
       {},
       {},
       {{0x0030, {Inc(8), STOP, NOP}}}},
      {"IBT R15, #$F0 goes to $FFF0",
       {Ibt(15), 0xF0, NOP},
       {},
       {{8, 1}},
       "----",
       0,
       1,
       0,
       {},
       {},
       {{0xFFF0, {Inc(8), STOP, NOP}}}},
  });
}

// Immediates and addresses come low byte first. ALT1 turns IWT into LM and ALT2 into SM, while
// ALT3 leaves it as IWT.
TEST_F(SuperFxLoadStoreTest, WordImmediatesAndAddresses)
{
  // SM R15 stores $0102, the offset just past its opcode at $0101, not the offset after the two
  // address bytes. IWT takes its destination from the opcode, so a TO prefix before it must not
  // redirect the write.
  RunFxCases({
      {"IWT R1", {Iwt(1), 0x34, 0x12}, {}, {{1, 0x1234}}},
      {"ALT3 IWT R1", {ALT3, Iwt(1), 0x34, 0x12}, {}, {{1, 0x1234}}},
      {"LM R1, ($0101)",
       {ALT1, Iwt(1), 0x01, 0x01},
       {},
       {{1, 0x2211}},
       "----",
       0,
       1,
       0,
       {{0x0101, 0x11}, {0x0100, 0x22}}},
      {"SM ($FFFF), R2",
       {ALT2, Iwt(2), 0xFF, 0xFF},
       {{2, 0xA1B2}},
       {},
       "----",
       0,
       1,
       0,
       {},
       {{0xFFFF, 0xB2}, {0xFFFE, 0xA1}}},
      {"SM R15 stores the offset after its opcode",
       {ALT2, Iwt(15), 0x00, 0x20},
       {},
       {},
       "----",
       0,
       1,
       0,
       {},
       {{0x2000, 0x02}, {0x2001, 0x01}}},
      {"IWT R15 runs the byte after once, then the constant",
       {Iwt(15), 0x40, 0x01, Inc(6), Inc(7)},
       {},
       {{6, 1}, {7, 0}, {8, 1}},
       "----",
       0,
       1,
       0,
       {},
       {},
       {{0x0140, {Inc(8), STOP, NOP}}}},
      {"TO R5 before IWT R1 leaves R5", {To(5), Iwt(1), 0x01, 0x00}, {{5, 0x5555}}, {{1, 1}, {5, 0x5555}}},
      {"IWT R14 then GETB",
       {Iwt(14), 0x00, 0x06, GETB},
       {},
       {{0, 0x0042}},
       "----",
       0,
       1,
       0,
       {{0x0600, 0x42}}},
      {"no flag changes", {Iwt(1), 0x00, 0x00, ALT1, Iwt(2), 0x00, 0x00}, {}, {}, "1011", 1, 0, 1},
  });
  // After LM and a RAMB to another bank LastRamAddress stays in the first.
  RunFxCases({{"LM, RAMB", {ALT1, Iwt(3), 0x00, 0x02, Ibt(0), 0x01, ALT2, GETC}, {}, {}}});
  // An address rebuilt from the new RAMBR would give $10200 here.
  EXPECT_EQ(LastRamOffset(), 0x0200u);
  // This proves that the RAMB ran, without which the check above would show nothing.
  EXPECT_EQ(g_SuperFx.RAMBR, 1u);
}

// GETB is GETBH under ALT1, GETBL under ALT2 and GETBS under ALT3. The H and L forms replace one
// byte of Sreg and keep the other, so WITH R1 turns $1234 and $AB into $AB34 or $12AB.
TEST_F(SuperFxLoadStoreTest, RomBufferAndBanks)
{
  // The ROMB row has to stay last, because the check after the table reads the ROMBR it leaves.
  RunFxCases({
      {"GETBS of $80",
       {Iwt(14), 0x00, 0x07, ALT3, GETB},
       {},
       {{0, 0xFF80}},
       "----",
       0,
       1,
       0,
       {{0x0700, 0x80}}},
      {"GETBS of $7F",
       {Iwt(14), 0x00, 0x07, ALT3, GETB},
       {},
       {{0, 0x007F}},
       "----",
       0,
       1,
       0,
       {{0x0700, 0x7F}}},
      {"GETBH",
       {Iwt(14), 0x00, 0x07, With(1), ALT1, GETB},
       {{1, 0x1234}},
       {{1, 0xAB34}},
       "----",
       0,
       1,
       0,
       {{0x0700, 0xAB}}},
      {"GETBL",
       {Iwt(14), 0x00, 0x07, With(1), ALT2, GETB},
       {{1, 0x1234}},
       {{1, 0x12AB}},
       "----",
       0,
       1,
       0,
       {{0x0700, 0xAB}}},
      {"GET keeps every flag",
       {Iwt(14), 0x00, 0x07, GETB},
       {},
       {{0, 0x00AB}},
       "1011",
       1,
       0,
       1,
       {{0x0700, 0xAB}}},
      {"RAMB masks to the bank count", {Ibt(0), 0x06, ALT2, GETC}, {}, {}},
      {"ROMB masks to $7F", {Iwt(0), 0x85, 0x00, ALT3, GETC}, {}, {}},
  });
  // $85 AND $7F is $05.
  EXPECT_EQ(g_SuperFx.ROMBR, 0x05u);
  // RAMB runs again by itself because programs start with RAMBR 0, so the table's later row hides
  // its result.
  RunFxCases({{"RAMB", {Ibt(0), 0x06, ALT2, GETC}, {}, {}}});
  // With four 64 KB banks the mask is 3, and $06 AND 3 is 2.
  EXPECT_EQ(g_SuperFx.RAMBR, 2u);
  // The cached bank pointer must move together with RAMBR, here to 2 * $10000.
  EXPECT_EQ(g_SuperFxCore.RamBankPointer, FxRam() + 0x20000);
  // After IWT R14 and ROMB to another bank GETB still reads the old bank;
  // INC R14 then reads the new one.  Bank $71 holds this program.
  RunFxCases({{"ROMB keeps the ROM buffer",
               {Iwt(14), 0x00, 0x20, Ibt(0), 0x71, ALT3, GETC, GETB, Inc(14), To(3), GETB},
               {},
               {{0, 0x0011}, {3, 0x0022}},
               "----",
               0,
               1,
               0,
               {{0x2000, 0x11}, {0x2001, 0x33}, {0x12001, 0x22}}}});
  // The register changes even though the first GETB still returned the old bank's $11. R3 = $22
  // and not $33 shows that the INC R14 fetch used it.
  EXPECT_EQ(g_SuperFx.ROMBR, 0x71u);
}

// POR bit 2 copies the byte's high nibble into its low one, then bit 3 keeps COLR's old high
// nibble. With both set, $A5 becomes $AA and then $3A over an old $3C.
TEST_F(SuperFxLoadStoreTest, GetcSetsTheColour)
{
  struct Row
  {
    uint16_t por;
    uint8_t colr_before, b, colr_after;
  } rows[] = {
      {0x00, 0x00, 0xA5, 0xA5}, {0x04, 0x00, 0xA5, 0xAA}, {0x08, 0x3C, 0xA5, 0x35}, {0x0C, 0x3C, 0xA5, 0x3A}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.por);
    // GETC works from the POR and COLR found at run time, so both are seeded before the program
    // starts.
    g_SuperFx.POR = row.por;
    g_SuperFx.COLR = row.colr_before;
    RunFxCases({{"GETC", {Iwt(14), 0x00, 0x07, GETC}, {}, {}, "----", 0, 1, 0, {{0x0700, row.b}}}});
    EXPECT_EQ(g_SuperFx.COLR, row.colr_after);
  }
  // These globals outlive the loop; with POR back at 0 the next GETC must store its byte
  // unchanged.
  g_SuperFx.POR = 0;
  g_SuperFx.COLR = 0;
  RunFxCases(
      {{"GETC under ALT1", {Iwt(14), 0x00, 0x07, ALT1, GETC}, {}, {}, "1011", 1, 0, 1, {{0x0700, 0xA5}}}});
  EXPECT_EQ(g_SuperFx.COLR, 0xA5u);
  // One mask covers two planes, the even one in the low byte and the odd one in the high byte. $A5
  // has bit 0 set and bit 1 clear, giving $00FF; bits 4 and 5 are 0 and 1, giving $FF00.
  EXPECT_EQ(g_SuperFxCore.ColourPlaneMasks[0], 0x00FFu);
  EXPECT_EQ(g_SuperFxCore.ColourPlaneMasks[1], 0x00FFu);
  EXPECT_EQ(g_SuperFxCore.ColourPlaneMasks[2], 0xFF00u);
  EXPECT_EQ(g_SuperFxCore.ColourPlaneMasks[3], 0xFF00u);
}

} // namespace
