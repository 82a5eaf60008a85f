/*
 * Runs tables of cases against the Japanese game-code rows, first checking which titles select a
 * row and then what applying a code writes. Most of the work is in RunCodeCase, which opens a new
 * cartridge for each case, so the cases do not depend on each other's order. The ROM patch test
 * drives the keys itself, because it must look at the ROM between the apply, the frame ends, the
 * release and a second apply.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cpu/bus.h"
#include "extras/gamecodes.h"
#include "tests/extras/gamecode_cart.h"
#include "tools/headless_host.h"

// The Japanese catalogue's rows and their work, on cartridges whose header
// title is the row's key.  Titles with half-width katakana are converted to
// Shift-JIS by the C library (Cp932), independently of the catalogue's
// byte keys.

namespace
{

using GameCodeJapanTest = GameCodeCartTest;
// The header's country byte selects the catalogue, so a case with another value would not reach
// these rows.
constexpr uint8_t JAPAN = 0;
constexpr bool LOROM = false, HIROM = true;

// Serves both directions: in before and between the byte is written, in after and after_frame it
// is expected.
MachineByte W(uint32_t offset, uint8_t value)
{
  return {MachineByte::WRAM, offset, value};
}

// The 16 monster levels at 0xF533 as bytes.
std::vector<MachineByte> Levels(const std::vector<uint8_t>& values)
{
  std::vector<MachineByte> out;
  // The last value given fills the rest of the 16, so the list may not be empty. Levels({7}) is
  // sixteen 7s; Levels({0xF6, 0xF5, 0x00, 0x05}) is those four followed by twelve more 5s.
  for (size_t i = 0; i < 16; i++)
    out.push_back(W(0xF533 + static_cast<uint32_t>(i), i < values.size() ? values[i] : values.back()));
  return out;
}

// An expected message of "" means that no row matched and the next key stayed silent. The mapping
// is part of the match, so a known title under the wrong mapping finds nothing, and the Sufami
// Turbo base is told apart further by the title of the cartridge in its slot.
TEST_F(GameCodeJapanTest, RowsMatchTheirTitleUnderTheirMapping)
{
  // The cases are filled in field order, so the slot cases spell out the defaults in between to
  // reach size and slot_title. They need 0x200000 bytes because the slot title lies at 0x100010,
  // beyond the default image.
  const CodeCase cases[] = {
      {"a Shift-JIS key", LOROM, Cp932("ｽｰﾊﾟｰﾛﾎﾞｯﾄﾀｲｾﾝEX"), JAPAN, 1, "Money Max (no effect)"},
      {"a key with its trailing space", HIROM, "SeikenDensetsu3", JAPAN, 1, "Exp Max (no effect)"},
      {"a LoROM row on a HiROM cartridge", HIROM, "SUPER MARIOWORLD", JAPAN, 1, ""},
      {"a HiROM row on a LoROM cartridge", LOROM, "ROMANCING SAGA3", JAPAN, 1, ""},
      {"a title in no row", LOROM, "VELMOR TEST", JAPAN, 1, ""},
      {"the Sufami Turbo base with a known slot cartridge",
       LOROM,
       "ADD-ON BASE CASSETE",
       JAPAN,
       1,
       "Money Max (no effect)",
       {},
       nullptr,
       {},
       false,
       {},
       {},
       0x200000,
       Cp932("SD ｶﾞﾝﾀﾞﾑ GN-C")},
      {"the Sufami Turbo base with the slot key of 11 bytes",
       LOROM,
       "ADD-ON BASE CASSETE",
       JAPAN,
       3,
       "Parts Point Max (no effect)",
       {},
       nullptr,
       {},
       false,
       {},
       {},
       0x200000,
       " CAR RANGEA"},
      {"the Sufami Turbo base with another slot cartridge",
       LOROM,
       "ADD-ON BASE CASSETE",
       JAPAN,
       1,
       "",
       {},
       nullptr,
       {},
       false,
       {},
       {},
       0x200000,
       "SOMETHING ELSE"},
  };
  for (const CodeCase& c : cases)
    RunCodeCase(c);
}

TEST_F(GameCodeJapanTest, CodesDoTheirWork)
{
  // In half-width kana a voicing mark is a byte of its own, so this title takes 21 bytes and fills
  // the header field exactly.
  const std::string princess = Cp932("ﾌﾟﾘﾝｾｽﾒｰｶｰ ｱﾅｻﾞｰﾜｰﾙﾄﾞ");
  const std::string ouga = Cp932("ﾃﾞﾝｾﾂﾉｵｳｶﾞﾊﾞﾄﾙ");
  // These are the bytes of D2BOBJ and a zero, 16 bytes before the header at 0x7FC0. They go into
  // the ROM after the load, so the code has to look at the ROM when it is applied.
  const std::vector<MachineByte> d2bobj = {{MachineByte::ROM, 0x7FB0, 'D'}, {MachineByte::ROM, 0x7FB1, '2'},
                                           {MachineByte::ROM, 0x7FB2, 'B'}, {MachineByte::ROM, 0x7FB3, 'O'},
                                           {MachineByte::ROM, 0x7FB4, 'B'}, {MachineByte::ROM, 0x7FB5, 'J'},
                                           {MachineByte::ROM, 0x7FB6, 0x00}};
  // Five marks around a four-byte value show which version was chosen and that the neighbour is
  // untouched. With D2BOBJ the value starts at 0x1579 and 0x1578 keeps 0x11; otherwise it starts
  // at 0x1578 and 0x157C keeps 0x11. The bytes FF E0 F5 05, low byte first, are 99,999,999.
  const std::vector<MachineByte> gold_marks = {W(0x1578, 0x11), W(0x1579, 0x11), W(0x157A, 0x11),
                                               W(0x157B, 0x11), W(0x157C, 0x11)};
  std::vector<MachineByte> with_d2bobj = d2bobj;
  with_d2bobj.insert(with_d2bobj.end(), gold_marks.begin(), gold_marks.end());
  // Ranges stop at their ends instead of wrapping: +10 takes 0xF5 to 0xFF exactly and holds 0xF6
  // at 0xFF, while -10 takes 0x20 to 0x16 and 0x09 to 0. Counters do wrap: age 18 becomes 10 and
  // month 12 becomes 1. A copying lock reads its source again at each frame end, so changing the
  // source from 0x37 to 0x12 changes the target too. A lock without re-apply work still sets
  // Locked, but leaves the zero written in between.
  const CodeCase cases[] = {
      {"constant write", LOROM, "SUPER MARIOWORLD", JAPAN, 1, "Player 99", {}, "*Player 99", {W(0x0DBE, 99)}},
      {"copy, again at the frame end",
       HIROM,
       "GAIA GENSOUKI 1 JPN",
       JAPAN,
       1,
       "[R] The invincibility",
       {W(0x0ACA, 0x37)},
       "*[R] The invincibility",
       {W(0x0ACE, 0x37)},
       true,
       {W(0x0ACA, 0x12)},
       {W(0x0ACE, 0x12)}},
      {"copy and writes together",
       LOROM,
       "ACTRAISER",
       JAPAN,
       1,
       "[R] Life Full & Mp Full",
       {W(0x001E, 0x20)},
       "*[R] Life Full & Mp Full",
       {W(0x001D, 0x20), W(0x0021, 0x10), W(0x001C, 2), W(0x00E6, 0x99), W(0x00E7, 0x09), W(0x0282, 0xFF)},
       true},
      {"save-RAM write",
       LOROM,
       Cp932("SFC ﾄﾞｳｷｭｳｾｲ2"),
       JAPAN,
       2,
       "Girls Rooms Complete",
       {},
       "*Girls Rooms Complete",
       {{MachineByte::SRAM, 8, 1},
        {MachineByte::SRAM, 9, 0xFF},
        {MachineByte::SRAM, 10, 0x0F},
        {MachineByte::SRAM, 11, 1},
        {MachineByte::SRAM, 12, 1}}},
      {"register-image write",
       LOROM,
       "DRAGON BALL Z HD",
       JAPAN,
       1,
       "1P Life 999",
       {},
       "*1P Life 999",
       {{MachineByte::IO, 0x3160, 0x7E}, {MachineByte::IO, 0x3161, 0x03}}},
      {"register-image write, second code",
       LOROM,
       "DRAGON BALL Z HD",
       JAPAN,
       2,
       "COM Life 1",
       {},
       "*COM Life 1",
       {{MachineByte::IO, 0x3260, 1}, {MachineByte::IO, 0x3261, 0}}},
      {"state-dependent write, age 12",
       HIROM,
       princess,
       JAPAN,
       1,
       "Transparent dress",
       {W(0x94DE, 12)},
       "*Transparent dress",
       {W(0x95BE, 0xE7), W(0x95BF, 0x00)}},
      {"state-dependent write, age 10",
       HIROM,
       princess,
       JAPAN,
       1,
       "Transparent dress",
       {W(0x94DE, 10)},
       "*Transparent dress",
       {W(0x95BE, 0x00), W(0x95BF, 0x02)}},
      {"state-dependent write, age 18",
       HIROM,
       princess,
       JAPAN,
       1,
       "Transparent dress",
       {W(0x94DE, 18)},
       "*Transparent dress",
       {W(0x95BE, 0x4F), W(0x95BF, 0x00)}},
      {"state-dependent write, another age writes nothing",
       HIROM,
       princess,
       JAPAN,
       1,
       "Transparent dress",
       {W(0x94DE, 9), W(0x95BE, 0x33), W(0x95BF, 0x44)},
       "*Transparent dress",
       {W(0x95BE, 0x33), W(0x95BF, 0x44)}},
      {"counter step with its value, wrapping",
       HIROM,
       princess,
       JAPAN,
       3,
       "One age is raised",
       {W(0x94DE, 18), W(0x95BE, 5), W(0x95BF, 6)},
       "*One age is raised [10 age]",
       {W(0x94DE, 10), W(0x95BE, 0), W(0x95BF, 0)}},
      {"counter step with its value",
       HIROM,
       princess,
       JAPAN,
       3,
       "One age is raised",
       {W(0x94DE, 12)},
       "*One age is raised [13 age]",
       {W(0x94DE, 13)}},
      {"month step, wrapping",
       HIROM,
       princess,
       JAPAN,
       4,
       "It advances for one month",
       {W(0x740C, 12)},
       "*It advances for one month [ 1 month]",
       {W(0x740C, 1)}},
      {"month step",
       HIROM,
       princess,
       JAPAN,
       4,
       "It advances for one month",
       {W(0x740C, 5)},
       "*It advances for one month [ 6 month]",
       {W(0x740C, 6)}},
      {"a range cleared", HIROM, "ROMANCING SAGA3", JAPAN, 3, "All Monster Level 0", Levels({7}),
       "*All Monster Level 0", Levels({0})},
      {"a range +1 with its ceiling", HIROM, "ROMANCING SAGA3", JAPAN, 4, "All Monster Level +1",
       Levels({0xFE, 0xFF, 0x00, 0x10, 0x05}),
       "All Monster Level +1 [ff-ff- 1-11- 6- 6- 6- 6- 6- 6- 6- 6- 6- 6- 6- 6]",
       Levels({0xFF, 0xFF, 0x01, 0x11, 0x06})},
      {"a range +10 with its ceiling", HIROM, "ROMANCING SAGA3", JAPAN, 5, "All Monster Level +10",
       Levels({0xF6, 0xF5, 0x00, 0x05}),
       "All Monster Level +10 [ff-ff- a- f- f- f- f- f- f- f- f- f- f- f- f- f]",
       Levels({0xFF, 0xFF, 0x0A, 0x0F})},
      {"a range -1 with its floor", HIROM, "ROMANCING SAGA3", JAPAN, 6, "All Monster Level -1",
       Levels({0x00, 0x01, 0xF6, 0x05}),
       "All Monster Level -1 [ 0- 0-f5- 4- 4- 4- 4- 4- 4- 4- 4- 4- 4- 4- 4- 4]",
       Levels({0x00, 0x00, 0xF5, 0x04})},
      {"a range -10 with its floor", HIROM, "ROMANCING SAGA3", JAPAN, 7, "All Monster Level -10",
       Levels({0x09, 0x0A, 0x20, 0x0B}),
       "All Monster Level -10 [ 0- 0-16- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1- 1]",
       Levels({0x00, 0x00, 0x16, 0x01})},
      {"the title version with D2BOBJ",
       LOROM,
       ouga,
       JAPAN,
       2,
       "Gold Max",
       with_d2bobj,
       "*Gold Max",
       {W(0x1578, 0x11), W(0x1579, 0xFF), W(0x157A, 0xE0), W(0x157B, 0xF5), W(0x157C, 0x05)}},
      {"the other title version",
       LOROM,
       ouga,
       JAPAN,
       2,
       "Gold Max",
       gold_marks,
       "*Gold Max",
       {W(0x1578, 0xFF), W(0x1579, 0xE0), W(0x157A, 0xF5), W(0x157B, 0x05), W(0x157C, 0x11)}},
      {"the title's code without work", LOROM, ouga, JAPAN, 1, "Master Player Status Max (no effect)"},
      {"a lock without [R] and without re-apply work",
       HIROM,
       "SFC SAILORMOON R",
       JAPAN,
       1,
       "1P Life Full",
       {},
       "*1P Life Full",
       {W(0x0740, 0x50)},
       true,
       {W(0x0740, 0)},
       {W(0x0740, 0)}},
      {"the same under its Shift-JIS title",
       HIROM,
       Cp932("SFC ﾋﾞｼｮｳｼﾞｮｾﾝｼ ｾ_ﾗ_ﾑ"),
       JAPAN,
       1,
       "1P Life Full",
       {},
       "*1P Life Full",
       {W(0x0740, 0x50)},
       true,
       {W(0x0740, 0)},
       {W(0x0740, 0)}},
      {"a lock whose frame ends write other values",
       HIROM,
       "ZENKI DENEIRAIBU",
       JAPAN,
       1,
       "[R] Life Max",
       {},
       "*[R] Life Max",
       {W(0x1E25, 0x80), W(0x1E39, 0x80)},
       true,
       {},
       {W(0x1E25, 0x9C), W(0x1E39, 0x9C)}},
      {"an alternating lock with a constant byte",
       LOROM,
       "CONTRA SPIRITS",
       JAPAN,
       4,
       "[R] The invincibility + Bomb 9",
       {},
       "*[R] The invincibility + Bomb 9",
       {W(0x1508, 0x2E), W(0x0224, 0x2E), W(0x1F8C, 9)},
       true,
       {W(0x1F8C, 0)},
       {W(0x1508, 0x2D), W(0x0224, 0x2D), W(0x1F8C, 9)}},
      {"a code of a row without work",
       LOROM,
       "CONTRA SPIRITS",
       JAPAN,
       1,
       "Player 99 (no effect)",
       {},
       "Player 99 (no effect)",
       {},
       false},
  };
  // Several cases repeat a title with other starting bytes, which works because opening the
  // cartridge resets the selection; otherwise the next presses would go on from the previous code.
  for (const CodeCase& c : cases)
    RunCodeCase(c);
}

// The ROM patch of "DRAGONQUEST5": 21 bytes from 0x138165, the first a
// marker.  A lock patches once (the CPU reads the patched ROM), its frame
// ends write nothing more, and the frame end after the release restores
// every byte; applying again patches again.
TEST_F(GameCodeJapanTest, RomPatchWithMarkerIsWrittenOnceAndRestored)
{
  // The gaps are uneven, so the table names each patched byte. The highest offset, 0x138190, is
  // why the image must be larger than the default 0x20000.
  const uint32_t offsets[21] = {0x138165, 0x138166, 0x138168, 0x13816A, 0x13816C, 0x13816E, 0x138170,
                                0x138175, 0x138176, 0x138178, 0x13817A, 0x13817C, 0x13817E, 0x138180,
                                0x138185, 0x138187, 0x138188, 0x13818A, 0x13818C, 0x13818E, 0x138190};
  // None of these is zero, which patched_count relies on: a zero at one of the offsets can then
  // only come from the patch.
  const uint8_t unpatched[21] = {0x01, 0x40, 0x20, 0x10, 0x04, 0x02, 0x02, 0x04, 0x80, 0x40, 0x40,
                                 0x40, 0x40, 0x20, 0x04, 0x01, 0x80, 0x40, 0x40, 0x40, 0x10};
  struct Case
  {
    int code;
    const char* name;
    // Code 6 clears 7 of the 21 bytes, so the count also proves that the other 14 keep their
    // values.
    int patched; // bytes of the table zeroed
  } cases[] = {
      {5, "[R] Monster acquisition", 21},
      {6, "[R] Monster acquisition [Only one monster]", 7},
  };
  for (const Case& c : cases)
  {
    std::vector<uint8_t> image = MakeTitleImage(false, "DRAGONQUEST5", JAPAN, 0x200000);
    for (int i = 0; i < 21; i++)
      image[offsets[i]] = unpatched[i];
    // The checksum covers the bytes just stored, so it is set after them and before the load.
    SealTitleImage(image, false);
    OpenTitleImage(image);
    // Taken after the load, and again for each case, so that it refers to the ROM of the cartridge
    // now open.
    uint8_t* rom = g_Memory.RomImage;
    auto patched_count = [&]
    {
      int n = 0;
      for (int i = 0; i < 21; i++)
        n += rom[offsets[i]] == 0;
      return n;
    };
    for (int i = 0; i < c.code; i++)
      Press(GAME_CODE_KEY_NEXT);
    EXPECT_EQ(ShownMessage(), c.name);
    Press(GAME_CODE_KEY_APPLY);
    EXPECT_EQ(ShownMessage(), std::string("*") + c.name);
    EXPECT_EQ(patched_count(), c.patched) << c.code;
    // In LoROM each bank shows 0x8000 bytes from $8000 up. Offset 0x138166 is 0x27 * 0x8000 +
    // 0x166, which the CPU sees at $27:8166. The byte was 0x40 before the patch.
    EXPECT_EQ(ReadBusByte(0x278166), 0x00) << "the CPU reads the patched ROM";
    EXPECT_EQ(g_GameCode.Locked, 1);
    // The value differs from both the patched 0 and the original 0x40, so either a second patch or
    // an early restore would show.
    rom[0x138166] = 0x55; // nothing writes the patch again while the marker is 0
    HeadlessRunFrames(2);
    EXPECT_EQ(rom[0x138166], 0x55) << c.code;
    // The second press only releases the lock and shows the message; the ROM is put back at the
    // following frame end, so one frame must run before the bytes are compared.
    Press(GAME_CODE_KEY_APPLY);
    EXPECT_EQ(ShownMessage(), "Rock Code Off");
    HeadlessRunFrames(1);
    // This includes the byte set to 0x55 above, which has to return to 0x40: the restore writes
    // known values and does not depend on what the ROM holds.
    for (int i = 0; i < 21; i++)
      EXPECT_EQ(rom[offsets[i]], unpatched[i]) << c.code << " byte " << i;
    // The restore also brought the marker back to nonzero, so the patch is due again. The case
    // ends locked, and opening the next cartridge clears that.
    Press(GAME_CODE_KEY_APPLY);
    EXPECT_EQ(patched_count(), c.patched) << c.code << ": patched again";
  }
}

} // namespace
