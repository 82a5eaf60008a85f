// The Japanese game-code catalogue: the rows for cartridges whose header
// country byte is 0, in table order, each with its codes in code-number order.
// The record layout and the matching rule are in gamecode_catalogue.h.
//
// Only the codes whose work is listed under "Work" act; every other code is kept with its
// name and shows that it has no effect: 773 of the 800 codes, and every code of
// 491 of the 506 rows.  Keys with half-width katakana are Shift-JIS bytes (a
// comment above each gives the text).

#include <cstdint>
#include <iterator>

#include "extras/gamecode_catalogue.h"

namespace
{

using enum GameCodeArea;
using enum GameCodeMapping;

// Work: what the codes that act write.
// LoROM "SUPER MARIOWORLD"
constexpr GameCodeAction MARIO_WORLD_PLAYER_99[] = {WriteWram(0x0DBE, 0x63)};
// The "[R]" in this code's name makes it lock, and with no separate re-apply list the same 3 is
// written to 0x0DC2 at every frame end. No clean-up row exists for this title: after a release the
// last 3 stays in memory until the game itself changes it.
constexpr GameCodeAction MARIO_WORLD_BOX_STAR[] = {WriteWram(0x0DC2, 3)};
// Uses the same address as the code before it, with 0xD7 in place of 3. The two do not compete:
// only the selected code is re-applied, and stepping from one to the other clears the lock, so
// this value is written only once apply is pressed again.
constexpr GameCodeAction MARIO_WORLD_STAGE_CLEAR[] = {WriteWram(0x0DC2, 0xD7)};
// Gives two values for one address, and they take turns only because the entry also carries
// GAME_CODE_ALTERNATES. Without that flag RunWork would stay in its first phase and just one of
// them would ever be written. The key press writes one value and flips ToggleBit, the next frame
// end writes the other, and so on while the lock lasts. Neither selecting nor releasing resets the
// bit, so a later press may begin with either value; only opening a cartridge sets it back to 0.
constexpr GameCodeAction MARIO_WORLD_INVINCIBLE[] = {AlternateWram(0x1497, 0x14, 0x15)};

// HiROM "GAIA GENSOUKI 1 JPN"
constexpr GameCodeAction GAIA_INVINCIBLE[] = {CopyWram(0x0ACE, 0x0ACA)};

// LoROM "SFC ﾄﾞｳｷｭｳｾｲ2"
constexpr GameCodeAction DOUKYUUSEI2_GIRLS_ROOMS[] = {
    Write(SAVE_RAM, 0x0008, 0x01), Write(SAVE_RAM, 0x0009, 0xFF), Write(SAVE_RAM, 0x000A, 0x0F),
    Write(SAVE_RAM, 0x000B, 0x01), Write(SAVE_RAM, 0x000C, 0x01)};

// LoROM "DRAGON BALL Z HD": the life counters lie in the SA-1's internal RAM,
// which the register image holds at $3000-$37FF.
constexpr GameCodeAction DBZ_HD_1P_LIFE_999[] = {Write(IO_IMAGE, 0x3160, 0x7E),
                                                 Write(IO_IMAGE, 0x3161, 0x03)};
// The counter takes two bytes, low byte first, so 0x01 and 0x00 make 1. The high byte has to be
// written as well: a life of 0x0120 with only its low byte replaced would become 0x0101, or 257.
// The name has no "[R]" and the entry no flags, so this is written once per press and the game
// counts on from there. The offsets are into the register image, not work RAM.
constexpr GameCodeAction DBZ_HD_COM_LIFE_1[] = {Write(IO_IMAGE, 0x3260, 0x01), Write(IO_IMAGE, 0x3261, 0x00)};

// LoROM "DRAGONQUEST5": a patch of 21 ROM bytes whose first byte is a marker
// (1 unpatched).  Codes 5 and 6 patch while the marker is 1, so a lock
// writes the patch once; the clean-up restores it while the marker is 0.
constexpr uint8_t DQ5_MARKER_UNPATCHED[] = {0x01};
// Must equal the value that DQ5_MONSTERS and DQ5_ONE_MONSTER write to the marker, just as
// DQ5_MARKER_UNPATCHED must equal the one DQ5_RESTORE writes back. If either pair drifted apart,
// the patch would no longer be recognised and could not be undone. It is an array because the
// condition compares a run of bytes, here one byte long.
constexpr uint8_t DQ5_MARKER_PATCHED[] = {0x00};
// An offset into the ROM image, not an address as the game's processor sees it. It is also the
// target of the first write in all three lists below, which repeat it as a literal: the marker is
// itself one of the patched bytes, so patching and marking happen in the same step. Change it in
// every place together.
constexpr uint32_t DQ5_MARKER = 0x138165;
// Entry 0 is the condition and entries 1 to 21 are the writes, so its count must stay equal to the
// number of writes after it. With the marker at 1 all 21 zeros go in; the first of them clears the
// marker, but the condition has been decided by then and the rest still run. At the next frame end
// the marker is 0, the index moves from 0 to 21, the loop adds one and the list of 22 ends with
// nothing written. A marker that is neither 0 nor 1 leaves the ROM image alone, here and in the
// restore.
constexpr GameCodeAction DQ5_MONSTERS[] = {SkipUnless(ROM, DQ5_MARKER, DQ5_MARKER_UNPATCHED, 21),
                                           Write(ROM, 0x138165, 0x00),
                                           Write(ROM, 0x138166, 0x00),
                                           Write(ROM, 0x138168, 0x00),
                                           Write(ROM, 0x13816A, 0x00),
                                           Write(ROM, 0x13816C, 0x00),
                                           Write(ROM, 0x13816E, 0x00),
                                           Write(ROM, 0x138170, 0x00),
                                           Write(ROM, 0x138175, 0x00),
                                           Write(ROM, 0x138176, 0x00),
                                           Write(ROM, 0x138178, 0x00),
                                           Write(ROM, 0x13817A, 0x00),
                                           Write(ROM, 0x13817C, 0x00),
                                           Write(ROM, 0x13817E, 0x00),
                                           Write(ROM, 0x138180, 0x00),
                                           Write(ROM, 0x138185, 0x00),
                                           Write(ROM, 0x138187, 0x00),
                                           Write(ROM, 0x138188, 0x00),
                                           Write(ROM, 0x13818A, 0x00),
                                           Write(ROM, 0x13818C, 0x00),
                                           Write(ROM, 0x13818E, 0x00),
                                           Write(ROM, 0x138190, 0x00)};
// Writes the first 7 of the 21 offsets used by DQ5_MONSTERS and shares its marker, so DQ5_RESTORE
// serves both codes. That works only while the restore list holds the right values for the other
// 14 bytes too, since it rewrites them although this code did not touch them. Both codes need the
// marker back at 1 before they can patch, so going from code 5 to code 6 relies on the clean-up at
// the frame end between them. If writes are added here, the 7 in the condition must grow with
// them.
constexpr GameCodeAction DQ5_ONE_MONSTER[] = {SkipUnless(ROM, DQ5_MARKER, DQ5_MARKER_UNPATCHED, 7),
                                              Write(ROM, 0x138165, 0x00),
                                              Write(ROM, 0x138166, 0x00),
                                              Write(ROM, 0x138168, 0x00),
                                              Write(ROM, 0x13816A, 0x00),
                                              Write(ROM, 0x13816C, 0x00),
                                              Write(ROM, 0x13816E, 0x00),
                                              Write(ROM, 0x138170, 0x00)};
// The counterpart of DQ5_MONSTERS: the same 21 offsets in the same order, each with the value to
// put back, for example 0x40 at 0x138166 and 0x10 at 0x138190. Nothing saves the old bytes when
// the patch is made, so this list is their only record, and an offset added to a patch has to be
// added here as well. The first write sets the marker to 1 again, which lets a later apply patch
// anew. With the marker at 1 already, all 21 writes are skipped. It runs from CLEANUPS, chosen by
// title alone, once after a lock has ended.
constexpr GameCodeAction DQ5_RESTORE[] = {SkipUnless(ROM, DQ5_MARKER, DQ5_MARKER_PATCHED, 21),
                                          Write(ROM, 0x138165, 0x01),
                                          Write(ROM, 0x138166, 0x40),
                                          Write(ROM, 0x138168, 0x20),
                                          Write(ROM, 0x13816A, 0x10),
                                          Write(ROM, 0x13816C, 0x04),
                                          Write(ROM, 0x13816E, 0x02),
                                          Write(ROM, 0x138170, 0x02),
                                          Write(ROM, 0x138175, 0x04),
                                          Write(ROM, 0x138176, 0x80),
                                          Write(ROM, 0x138178, 0x40),
                                          Write(ROM, 0x13817A, 0x40),
                                          Write(ROM, 0x13817C, 0x40),
                                          Write(ROM, 0x13817E, 0x40),
                                          Write(ROM, 0x138180, 0x20),
                                          Write(ROM, 0x138185, 0x04),
                                          Write(ROM, 0x138187, 0x01),
                                          Write(ROM, 0x138188, 0x80),
                                          Write(ROM, 0x13818A, 0x40),
                                          Write(ROM, 0x13818C, 0x40),
                                          Write(ROM, 0x13818E, 0x40),
                                          Write(ROM, 0x138190, 0x10)};

// HiROM "ﾌﾟﾘﾝｾｽﾒｰｶｰ ｱﾅｻﾞｰﾜｰﾙﾄﾞ": the age (10-18) at 0x94DE chooses the dress
// pair at 0x95BE; the month (1-12) is at 0x740C.
constexpr uint8_t AGE_10[] = {10}, AGE_11[] = {11}, AGE_12[] = {12}, AGE_13[] = {13}, AGE_14[] = {14},
                  AGE_15[] = {15}, AGE_16[] = {16}, AGE_17[] = {17}, AGE_18[] = {18};
// Nine groups of three, one for each age: a condition and the two writes it guards. For age 12 the
// first condition fails and the index goes from 0 to 3, the second fails and it goes to 6, the
// third holds and writes 0xE7 and 0x00; the six groups left all fail. The writes do not touch the
// age, so at most one group acts. An age outside 10 to 18 matches none and changes nothing. The
// second byte is 0x02 for age 10 and 0x00 for the others, and it is written each time so that no
// old value remains beside the new first byte.
constexpr GameCodeAction PRINCESS_DRESS[] = {
    SkipUnless(WORK_RAM, 0x94DE, AGE_10, 2), WriteWram(0x95BE, 0x00), WriteWram(0x95BF, 0x02),
    SkipUnless(WORK_RAM, 0x94DE, AGE_11, 2), WriteWram(0x95BE, 0xFF), WriteWram(0x95BF, 0x00),
    SkipUnless(WORK_RAM, 0x94DE, AGE_12, 2), WriteWram(0x95BE, 0xE7), WriteWram(0x95BF, 0x00),
    SkipUnless(WORK_RAM, 0x94DE, AGE_13, 2), WriteWram(0x95BE, 0xCF), WriteWram(0x95BF, 0x00),
    SkipUnless(WORK_RAM, 0x94DE, AGE_14, 2), WriteWram(0x95BE, 0xC0), WriteWram(0x95BF, 0x00),
    SkipUnless(WORK_RAM, 0x94DE, AGE_15, 2), WriteWram(0x95BE, 0x9F), WriteWram(0x95BF, 0x00),
    SkipUnless(WORK_RAM, 0x94DE, AGE_16, 2), WriteWram(0x95BE, 0x7E), WriteWram(0x95BF, 0x00),
    SkipUnless(WORK_RAM, 0x94DE, AGE_17, 2), WriteWram(0x95BE, 0x5D), WriteWram(0x95BF, 0x00),
    SkipUnless(WORK_RAM, 0x94DE, AGE_18, 2), WriteWram(0x95BE, 0x4F), WriteWram(0x95BF, 0x00)};
// Counts the age up and wraps it: 17 becomes 18, while 18 would become 19, the limit, and restarts
// at 10. The dress pair is then set to zero, because the pair chosen by PRINCESS_DRESS belongs to
// the old age; that code has to be applied again to get the pair for the new one. The entry's
// confirmation reads 0x94DE after this work and so shows the new age: from 10 the message ends in
// "[11 age]".
constexpr GameCodeAction PRINCESS_AGE_UP[] = {StepWram(0x94DE, 19, 10), WriteWram(0x95BE, 0x00),
                                              WriteWram(0x95BF, 0x00)};
// The limit 13 is the first number that is not a month: 11 becomes 12, and 12 gives 13, which is
// replaced by 1. Only this byte is changed, so going from month 12 to 1 does not carry into the
// age or any other count. The confirmation reads the byte back afterwards, padded to two places,
// as in "[ 1 month]".
constexpr GameCodeAction PRINCESS_MONTH_UP[] = {StepWram(0x740C, 13, 1)};

// HiROM "ROMANCING SAGA3": the levels of the 16 monster kinds.
constexpr uint32_t SAGA3_LEVELS = 0xF533;
// One action covers the whole run of 16 bytes, 0xF533 to 0xF542. This entry has no format, unlike
// the four that follow, so its message does not list the levels. Those four repeat the address as
// the literal 0xF533 and the length as 16 in their entries; if SAGA3_LEVELS or the count changes,
// they must change too, or the message would show other bytes than the ones adjusted.
constexpr GameCodeAction SAGA3_LEVELS_0[] = {WriteWramRange(SAGA3_LEVELS, 16, 0)};
// Each of the 16 bytes is adjusted on its own and stops at 255: 254 becomes 255, and 255 stays. A
// plain addition would wrap 255 to 0 and turn the highest level into the lowest. The message lists
// the new levels in hexadecimal, padded with a space, so a level that has just become 5 appears as
// " 5" and one that has become 16 as "10".
constexpr GameCodeAction SAGA3_LEVELS_UP_1[] = {AdjustWramRange(SAGA3_LEVELS, 16, 1)};
// Stops at 255 like the single step, so 240 becomes 250 and both 246 and 250 become 255. Levels
// that meet at the top have lost their difference: taking 10 off again gives 245 for both, so the
// two codes undo each other only where no byte reached an end of the range.
constexpr GameCodeAction SAGA3_LEVELS_UP_10[] = {AdjustWramRange(SAGA3_LEVELS, 16, 10)};
// The negative delta takes the other branch of AdjustedByte, which stops at 0: 1 becomes 0, and 0
// stays 0 and does not wrap to 255. Pressing apply again lowers the levels by another 1, since the
// code does not lock and is not repeated at frame ends.
constexpr GameCodeAction SAGA3_LEVELS_DOWN_1[] = {AdjustWramRange(SAGA3_LEVELS, 16, -1)};
// Any level below 10 ends at 0: 5 becomes 0, and 200 becomes 190, shown as "be" in the hexadecimal
// list. A name without "[R]" is essential for the four relative codes: with a lock, the change
// would be repeated at every frame end and all levels would run to the end of the range within 26
// frames at this step.
constexpr GameCodeAction SAGA3_LEVELS_DOWN_10[] = {AdjustWramRange(SAGA3_LEVELS, 16, -10)};

// LoROM "ﾃﾞﾝｾﾂﾉｵｳｶﾞﾊﾞﾄﾙ": one version of the title carries "D2BOBJ" and a
// zero in its extended header (maker code, game code, first reserved byte)
// and keeps the gold one byte further on.
constexpr uint8_t OUGA_BATTLE_D2BOBJ[] = {'D', '2', 'B', 'O', 'B', 'J', 0x00};
// An if-else made of skips. The condition compares 7 bytes from 0x7FB0, the last of them the zero.
// If they match, the four writes from 0x1579 run and Skip(4) jumps from index 5 to 10, the end of
// the list. If not, the index goes from 0 to 6, past the Skip itself, and the four writes from
// 0x1578 run; that is why the first count is 5 and not 4. Both branches store FF E0 F5 05, low
// byte first, which is 0x05F5E0FF or 99,999,999. Without the Skip, a match would run both branches
// and the second would spoil the first one's bytes.
constexpr GameCodeAction OUGA_BATTLE_GOLD[] = {SkipUnless(ROM, 0x7FB0, OUGA_BATTLE_D2BOBJ, 5),
                                               WriteWram(0x1579, 0xFF),
                                               WriteWram(0x157A, 0xE0),
                                               WriteWram(0x157B, 0xF5),
                                               WriteWram(0x157C, 0x05),
                                               Skip(4),
                                               WriteWram(0x1578, 0xFF),
                                               WriteWram(0x1579, 0xE0),
                                               WriteWram(0x157A, 0xF5),
                                               WriteWram(0x157B, 0x05)};

// LoROM "ACTRAISER"
constexpr GameCodeAction ACTRAISER_LIFE_MP[] = {CopyWram(0x001D, 0x001E), WriteWram(0x0021, 0x10),
                                                WriteWram(0x001C, 0x02),  WriteWram(0x00E6, 0x99),
                                                WriteWram(0x00E7, 0x09),  WriteWram(0x0282, 0xFF)};

// HiROM "SFC SAILORMOON R" and "SFC ﾋﾞｼｮｳｼﾞｮｾﾝｼ ｾ_ﾗ_ﾑ"
constexpr GameCodeAction SAILOR_MOON_1P_LIFE[] = {WriteWram(0x0740, 0x50)};

// HiROM "ZENKI DENEIRAIBU": applied with 0x80, held with 0x9C.
constexpr GameCodeAction ZENKI_LIFE_APPLY[] = {WriteWram(0x1E25, 0x80), WriteWram(0x1E39, 0x80)};
// Given as the entry's re-apply list, so ReapplyWork picks it over the apply list: the key press
// writes 0x80 to both addresses once, then every frame end of the lock writes 0x9C. Both lists
// must name the same addresses. If this one were empty, the 0x80 would be repeated instead. The
// title has no clean-up row, so after a release the last value stays until the game changes it.
constexpr GameCodeAction ZENKI_LIFE_HOLD[] = {WriteWram(0x1E25, 0x9C), WriteWram(0x1E39, 0x9C)};

// LoROM "CONTRA SPIRITS"
constexpr GameCodeAction CONTRA_INVINCIBLE[] = {AlternateWram(0x1508, 0x2E, 0x2D),
                                                AlternateWram(0x0224, 0x2E, 0x2D)};
// The two alternating writes share one phase, so both addresses get 0x2E or both get 0x2D in any
// frame. The bomb write is in the same list, and RunWork takes `other` for every WRITE in the
// second phase; a plain write among alternating ones therefore keeps its 9 in both phases only if
// its action carries 9 in both fields. The entry needs GAME_CODE_ALTERNATES just as
// CONTRA_INVINCIBLE does. This is a combination of its own because only one code can be selected,
// and so held, at a time.
constexpr GameCodeAction CONTRA_INVINCIBLE_BOMB_9[] = {
    AlternateWram(0x1508, 0x2E, 0x2D), AlternateWram(0x0224, 0x2E, 0x2D), WriteWram(0x1F8C, 9)};

// LoROM "ROCKMAN X  "
constexpr GameCodeAction ROCKMAN_X_HALF_TRANSPARENT[] = {WriteWram(0x0BD8, 0x08)};

// LoROM "SMASH T.V."
constexpr GameCodeAction SMASH_TV_INVINCIBLE[] = {WriteWram(0x18AA, 0x01), WriteWram(0x18A9, 0x01)};

// The clean-ups: each undoes what a locking code of its title keeps writing.
constexpr GameCodeAction CLEAR_0276[] = {WriteWram(0x0276, 0)};
// Undoes ROCKMAN_X_HALF_TRANSPARENT, which holds 0x08 at this address. Without it the last 0x08
// would stay behind after a release. The key of its row is "ROCKMAN X  " with two spaces, so the
// titles "ROCKMAN X2" and "ROCKMAN X3", which use another address, do not reach it: they differ at
// the tenth character.
constexpr GameCodeAction CLEAR_0BD8[] = {WriteWram(0x0BD8, 0)};
// Shared by two clean-up rows, "ROCKMAN X2" and "ROCKMAN X3". A change made here for one of the
// titles changes the other as well.
constexpr GameCodeAction CLEAR_0A08[] = {WriteWram(0x0A08, 0)};
// Listed for "SUPER R-TYPE". This one writes 0xFF where its neighbours write 0, so it must not be
// folded into a common "clear" helper.
constexpr GameCodeAction SET_15BD[] = {WriteWram(0x15BD, 0xFF)};
constexpr GameCodeAction CLEAR_00C9[] = {WriteWram(0x00C9, 0)};
constexpr GameCodeAction CLEAR_0086[] = {WriteWram(0x0086, 0)};
// Listed for the key "PARODIUS". Keys are compared from the first character of the title, so this
// row does not also fire for "GOKUJYOU PARODIUS" or "OSHABERI PARODIUS", which have rows and
// addresses of their own, 0x008C and 0x009C.
constexpr GameCodeAction CLEAR_0096[] = {WriteWram(0x0096, 0)};
constexpr GameCodeAction CLEAR_008C[] = {WriteWram(0x008C, 0)};
constexpr GameCodeAction CLEAR_009C[] = {WriteWram(0x009C, 0)};
constexpr GameCodeAction CLEAR_00D5[] = {WriteWram(0x00D5, 0)};
constexpr GameCodeAction CLEAR_007A[] = {WriteWram(0x007A, 0)};
// Listed under a HiROM row, so the title is looked up at 0xFFC0 and not at 0x7FC0; most of the
// clean-up rows are LoROM.
constexpr GameCodeAction CLEAR_0472[] = {WriteWram(0x0472, 0)};
// The one-byte run that the condition below compares with; a condition takes its expected value as
// an array and not as a plain number.
constexpr uint8_t SET[] = {1};
// Clears the byte only if it is exactly 1. With any other value the index goes from 0 to 2 and the
// list ends, so that value is kept. The row is chosen by the cartridge's title alone, and the code
// names for this cartridge mention three different games, so the byte may well be in other use
// when the clean-up runs.
constexpr GameCodeAction CLEAR_09CA_WHEN_SET[] = {SkipUnless(WORK_RAM, 0x09CA, SET, 1), WriteWram(0x09CA, 0)};
// Undoes SMASH_TV_INVINCIBLE, which holds 1 at both addresses; each needs its own write here, or
// one of the two would stay set after the release. Neither write is conditional, so both bytes
// become 0 whatever the game has put there by then.
constexpr GameCodeAction CLEAR_18AA_18A9[] = {WriteWram(0x18AA, 0), WriteWram(0x18A9, 0)};

// Title keys in Shift-JIS.

// DRAGONQUEST 1･2
constexpr uint8_t KEY_DRAGONQUEST_1_2[] = {'D', 'R', 'A', 'G', 'O', 'N',  'Q', 'U',
                                           'E', 'S', 'T', ' ', '1', 0xA5, '2'};
// ｽｰﾊﾟｰﾛﾎﾞｯﾄﾀｲｾﾝEX
constexpr uint8_t KEY_SUPAROBOTTOTAISENEX[] = {0xBD, 0xB0, 0xCA, 0xDF, 0xB0, 0xDB, 0xCE, 0xDE,
                                               0xAF, 0xC4, 0xC0, 0xB2, 0xBE, 0xDD, 'E',  'X'};
// ﾌﾟﾘﾝｾｽﾒｰｶｰ ｱﾅｻﾞｰﾜｰﾙﾄﾞ
constexpr uint8_t KEY_PURINSESUMEKA_ANAZAWARUDO[] = {0xCC, 0xDF, 0xD8, 0xDD, 0xBE, 0xBD, 0xD2,
                                                     0xB0, 0xB6, 0xB0, ' ',  0xB1, 0xC5, 0xBB,
                                                     0xDE, 0xB0, 0xDC, 0xB0, 0xD9, 0xC4, 0xDE};
// ｷｬﾌﾟﾃﾝ ﾂﾊﾞｻ 3
constexpr uint8_t KEY_KYAPUTEN_TSUBASA_3[] = {0xB7, 0xAC, 0xCC, 0xDF, 0xC3, 0xDD, ' ',
                                              0xC2, 0xCA, 0xDE, 0xBB, ' ',  '3'};
// ｷｬﾌﾟﾃﾝ ﾂﾊﾞｻ 4
constexpr uint8_t KEY_KYAPUTEN_TSUBASA_4[] = {0xB7, 0xAC, 0xCC, 0xDF, 0xC3, 0xDD, ' ',
                                              0xC2, 0xCA, 0xDE, 0xBB, ' ',  '4'};
// ﾀﾞｲ3ｼﾞｽｰﾊﾟｰﾛﾎﾞｯﾄﾀｲｾﾝ
constexpr uint8_t KEY_DAI3JISUPAROBOTTOTAISEN[] = {0xC0, 0xDE, 0xB2, '3',  0xBC, 0xDE, 0xBD,
                                                   0xB0, 0xCA, 0xDF, 0xB0, 0xDB, 0xCE, 0xDE,
                                                   0xAF, 0xC4, 0xC0, 0xB2, 0xBE, 0xDD};
// ﾄﾚｼﾞｬｰﾊﾝﾀｰG
constexpr uint8_t KEY_TOREJAHANTAG[] = {0xC4, 0xDA, 0xBC, 0xDE, 0xAC, 0xB0, 0xCA, 0xDD, 0xC0, 0xB0, 'G'};
// ｹﾞﾝｼﾞｭｳﾘｮﾀﾞﾝ
constexpr uint8_t KEY_GENJUURYODAN[] = {0xB9, 0xDE, 0xDD, 0xBC, 0xDE, 0xAD,
                                        0xB3, 0xD8, 0xAE, 0xC0, 0xDE, 0xDD};
// ｽｰﾊﾟｰｺﾞｸｳﾃﾞﾝ ｶｸｾｲﾍﾝ
constexpr uint8_t KEY_SUPAGOKUUDEN_KAKUSEIHEN[] = {0xBD, 0xB0, 0xCA, 0xDF, 0xB0, 0xBA, 0xDE, 0xB8, 0xB3, 0xC3,
                                                   0xDE, 0xDD, ' ',  0xB6, 0xB8, 0xBE, 0xB2, 0xCD, 0xDD};
// ﾌﾛﾝﾄﾐｯｼｮﾝ
constexpr uint8_t KEY_FURONTOMISSHON[] = {0xCC, 0xDB, 0xDD, 0xC4, 0xD0, 0xAF, 0xBC, 0xAE, 0xDD};
// ｷｬﾌﾟﾃﾝﾂﾊﾞｻJ
constexpr uint8_t KEY_KYAPUTENTSUBASAJ[] = {0xB7, 0xAC, 0xCC, 0xDF, 0xC3, 0xDD, 0xC2, 0xCA, 0xDE, 0xBB, 'J'};
// ﾌｧｲﾅﾙ ﾌｧｲﾄ 2
constexpr uint8_t KEY_FUAINARU_FUAITO_2[] = {0xCC, 0xA7, 0xB2, 0xC5, 0xD9, ' ',
                                             0xCC, 0xA7, 0xB2, 0xC4, ' ',  '2'};
// ﾍﾗｸﾚｽ4 ｶﾐｶﾞﾐｶﾗﾉｵｸﾘﾓﾉ
constexpr uint8_t KEY_HERAKURESU4_KAMIGAMIKARANOOKURIMONO[] = {0xCD, 0xD7, 0xB8, 0xDA, 0xBD, '4',  ' ',
                                                               0xB6, 0xD0, 0xB6, 0xDE, 0xD0, 0xB6, 0xD7,
                                                               0xC9, 0xB5, 0xB8, 0xD8, 0xD3, 0xC9};
// ﾐﾗﾝﾄﾞﾗ
constexpr uint8_t KEY_MIRANDORA[] = {0xD0, 0xD7, 0xDD, 0xC4, 0xDE, 0xD7};
// ﾛｰﾄﾞｽﾄｳｾﾝｷ
constexpr uint8_t KEY_RODOSUTOUSENKI[] = {0xDB, 0xB0, 0xC4, 0xDE, 0xBD, 0xC4, 0xB3, 0xBE, 0xDD, 0xB7};
// ｷｭｳﾔｸ･ﾒｶﾞﾐﾃﾝｾｲ
constexpr uint8_t KEY_KYUUYAKU_MEGAMITENSEI[] = {0xB7, 0xAD, 0xB3, 0xD4, 0xB8, 0xA5, 0xD2,
                                                 0xB6, 0xDE, 0xD0, 0xC3, 0xDD, 0xBE, 0xB2};
// ﾁｮｳﾏﾎｳﾀｲﾘｸWOZZ
constexpr uint8_t KEY_CHOUMAHOUTAIRIKUWOZZ[] = {0xC1, 0xAE, 0xB3, 0xCF, 0xCE, 0xB3, 0xC0,
                                                0xB2, 0xD8, 0xB8, 'W',  'O',  'Z',  'Z'};
// SD ｷﾄﾞｳｾﾝｼ ｶﾞﾝﾀﾞﾑ2
constexpr uint8_t KEY_SD_KIDOUSENSHI_GANDAMU2[] = {'S',  'D', ' ',  0xB7, 0xC4, 0xDE, 0xB3, 0xBE, 0xDD,
                                                   0xBC, ' ', 0xB6, 0xDE, 0xDD, 0xC0, 0xDE, 0xD1, '2'};
// SD ｷﾄﾞｳｾﾝｼ ｶﾞﾝﾀﾞﾑ V
constexpr uint8_t KEY_SD_KIDOUSENSHI_GANDAMU_V[] = {'S', 'D',  ' ',  0xB7, 0xC4, 0xDE, 0xB3, 0xBE, 0xDD, 0xBC,
                                                    ' ', 0xB6, 0xDE, 0xDD, 0xC0, 0xDE, 0xD1, ' ',  'V'};
// ｽｰﾊﾟｰ ﾌｧﾐﾘｰ ﾃﾆｽ
constexpr uint8_t KEY_SUPA_FUAMIRI_TENISU[] = {0xBD, 0xB0, 0xCA, 0xDF, 0xB0, ' ',  0xCC, 0xA7,
                                               0xD0, 0xD8, 0xB0, ' ',  0xC3, 0xC6, 0xBD};
// ﾈｯｹﾂﾀｲﾘｸﾊﾞｰﾆﾝｸﾞﾋｰﾛｰｽﾞ
constexpr uint8_t KEY_NEKKETSUTAIRIKUBANINGUHIROZU[] = {0xC8, 0xAF, 0xB9, 0xC2, 0xC0, 0xB2, 0xD8,
                                                        0xB8, 0xCA, 0xDE, 0xB0, 0xC6, 0xDD, 0xB8,
                                                        0xDE, 0xCB, 0xB0, 0xDB, 0xB0, 0xBD, 0xDE};
// ﾃﾞﾝｾﾂﾉｵｳｶﾞﾊﾞﾄﾙ
constexpr uint8_t KEY_DENSETSUNOOUGABATORU[] = {0xC3, 0xDE, 0xDD, 0xBE, 0xC2, 0xC9, 0xB5,
                                                0xB3, 0xB6, 0xDE, 0xCA, 0xDE, 0xC4, 0xD9};
// ﾃﾞｱ･ﾗﾝｸﾞﾘｯｻｰ
constexpr uint8_t KEY_DEA_RANGURISSA[] = {0xC3, 0xDE, 0xB1, 0xA5, 0xD7, 0xDD,
                                          0xB8, 0xDE, 0xD8, 0xAF, 0xBB, 0xB0};
// ｼｮﾀﾞｲ ﾈｯｹﾂ ｺｳﾊ ｸﾆｵｸﾝ
constexpr uint8_t KEY_SHODAI_NEKKETSU_KOUHA_KUNIOKUN[] = {0xBC, 0xAE, 0xC0, 0xDE, 0xB2, ' ',  0xC8,
                                                          0xAF, 0xB9, 0xC2, ' ',  0xBA, 0xB3, 0xCA,
                                                          ' ',  0xB8, 0xC6, 0xB5, 0xB8, 0xDD};
// ｼﾝ ﾈｯｹﾂｺｳﾊ ｸﾆｵﾀﾁﾉﾊﾞﾝｶ
constexpr uint8_t KEY_SHIN_NEKKETSUKOUHA_KUNIOTACHINOBANKA[] = {0xBC, 0xDD, ' ',  0xC8, 0xAF, 0xB9, 0xC2,
                                                                0xBA, 0xB3, 0xCA, ' ',  0xB8, 0xC6, 0xB5,
                                                                0xC0, 0xC1, 0xC9, 0xCA, 0xDE, 0xDD, 0xB6};
// SFX ﾅｲﾄｶﾞﾝﾀﾞﾑﾓﾉｶﾞﾀﾘ 1
constexpr uint8_t KEY_SFX_NAITOGANDAMUMONOGATARI_1[] = {'S',  'F',  'X',  ' ',  0xC5, 0xB2, 0xC4,
                                                        0xB6, 0xDE, 0xDD, 0xC0, 0xDE, 0xD1, 0xD3,
                                                        0xC9, 0xB6, 0xDE, 0xC0, 0xD8, ' ',  '1'};
// CHAOS SEED ﾌｳｽｲｶｲﾛｳｷ
constexpr uint8_t KEY_CHAOS_SEED_FUUSUIKAIROUKI[] = {'C',  'H',  'A',  'O',  'S',  ' ',  'S',
                                                     'E',  'E',  'D',  ' ',  0xCC, 0xB3, 0xBD,
                                                     0xB2, 0xB6, 0xB2, 0xDB, 0xB3, 0xB7};
// SFX ｳﾙﾄﾗﾏﾝ 1
constexpr uint8_t KEY_SFX_URUTORAMAN_1[] = {'S', 'F', 'X', ' ', 0xB3, 0xD9, 0xC4, 0xD7, 0xCF, 0xDD, ' ', '1'};
// ﾊﾞｳﾝﾃｨｿｰﾄﾞ1
constexpr uint8_t KEY_BAUNTEISODO1[] = {0xCA, 0xDE, 0xB3, 0xDD, 0xC3, 0xA8, 0xBF, 0xB0, 0xC4, 0xDE, '1'};
// ﾃﾞｱｴﾄﾉｻﾏ ｱｯﾊﾟﾚｲﾁﾊﾞﾝ
constexpr uint8_t KEY_DEAETONOSAMA_APPAREICHIBAN[] = {0xC3, 0xDE, 0xB1, 0xB4, 0xC4, 0xC9, 0xBB,
                                                      0xCF, ' ',  0xB1, 0xAF, 0xCA, 0xDF, 0xDA,
                                                      0xB2, 0xC1, 0xCA, 0xDE, 0xDD};
// ﾐｯｷｰ ﾉ ﾏｼﾞｶﾙｱﾄﾞﾍﾞﾝﾁｬｰ
constexpr uint8_t KEY_MIKKI_NO_MAJIKARUADOBENCHA[] = {0xD0, 0xAF, 0xB7, 0xB0, ' ',  0xC9, ' ',
                                                      0xCF, 0xBC, 0xDE, 0xB6, 0xD9, 0xB1, 0xC4,
                                                      0xDE, 0xCD, 0xDE, 0xDD, 0xC1, 0xAC, 0xB0};
// ﾏｼﾞｶﾙｱﾄﾞﾍﾞﾝﾁｬｰ2
constexpr uint8_t KEY_MAJIKARUADOBENCHA2[] = {0xCF, 0xBC, 0xDE, 0xB6, 0xD9, 0xB1, 0xC4, 0xDE,
                                              0xCD, 0xDE, 0xDD, 0xC1, 0xAC, 0xB0, '2'};
// ﾏｼﾞｶﾙｱﾄﾞﾍﾞﾝﾁｬｰ3
constexpr uint8_t KEY_MAJIKARUADOBENCHA3[] = {0xCF, 0xBC, 0xDE, 0xB6, 0xD9, 0xB1, 0xC4, 0xDE,
                                              0xCD, 0xDE, 0xDD, 0xC1, 0xAC, 0xB0, '3'};
// ﾃﾝｼﾉｳﾀ
constexpr uint8_t KEY_TENSHINOUTA[] = {0xC3, 0xDD, 0xBC, 0xC9, 0xB3, 0xC0};
// ﾘﾝｸﾞﾆｶｹﾛ
constexpr uint8_t KEY_RINGUNIKAKERO[] = {0xD8, 0xDD, 0xB8, 0xDE, 0xC6, 0xB6, 0xB9, 0xDB};
// ｽﾌﾟﾘｶﾞﾝ･ﾊﾟﾜｰﾄﾞ
constexpr uint8_t KEY_SUPURIGAN_PAWADO[] = {0xBD, 0xCC, 0xDF, 0xD8, 0xB6, 0xDE, 0xDD,
                                            0xA5, 0xCA, 0xDF, 0xDC, 0xB0, 0xC4, 0xDE};
// ｱﾗﾋﾞｱﾝﾅｲﾄ
constexpr uint8_t KEY_ARABIANNAITO[] = {0xB1, 0xD7, 0xCB, 0xDE, 0xB1, 0xDD, 0xC5, 0xB2, 0xC4};
// SFC ﾄﾞｳｷｭｳｾｲ2
constexpr uint8_t KEY_SFC_DOUKYUUSEI2[] = {'S',  'F',  'C',  ' ',  0xC4, 0xDE, 0xB3,
                                           0xB7, 0xAD, 0xB3, 0xBE, 0xB2, '2'};
// ｽｰﾊﾟｰ ﾘｱﾙ ﾏｰｼﾞｬﾝ P4
constexpr uint8_t KEY_SUPA_RIARU_MAJAN_P4[] = {0xBD, 0xB0, 0xCA, 0xDF, 0xB0, ' ',  0xD8, 0xB1, 0xD9, ' ',
                                               0xCF, 0xB0, 0xBC, 0xDE, 0xAC, 0xDD, ' ',  'P',  '4'};
// ｽｰﾊﾟｰﾘｱﾙﾏｰｼﾞｬﾝP5
constexpr uint8_t KEY_SUPARIARUMAJANP5[] = {0xBD, 0xB0, 0xCA, 0xDF, 0xB0, 0xD8, 0xB1, 0xD9,
                                            0xCF, 0xB0, 0xBC, 0xDE, 0xAC, 0xDD, 'P',  '5'};
// ﾖｯｼｰﾉﾛｰﾄﾞﾊﾝﾃｨﾝｸﾞ
constexpr uint8_t KEY_YOSSHINORODOHANTEINGU[] = {0xD6, 0xAF, 0xBC, 0xB0, 0xC9, 0xDB, 0xB0, 0xC4,
                                                 0xDE, 0xCA, 0xDD, 0xC3, 0xA8, 0xDD, 0xB8, 0xDE};
// Pｰﾏﾝ
constexpr uint8_t KEY_PMAN[] = {'P', 0xB0, 0xCF, 0xDD};
// ｾｰﾗｰﾑｰﾝ S ｼｭﾔｸｿｳﾀﾞﾂｾﾝ
constexpr uint8_t KEY_SERAMUN_S_SHUYAKUSOUDATSUSEN[] = {0xBE, 0xB0, 0xD7, 0xB0, 0xD1, 0xB0, 0xDD,
                                                        ' ',  'S',  ' ',  0xBC, 0xAD, 0xD4, 0xB8,
                                                        0xBF, 0xB3, 0xC0, 0xDE, 0xC2, 0xBE, 0xDD};
// SFX VｰGUNDAM
constexpr uint8_t KEY_SFX_VGUNDAM[] = {'S', 'F', 'X', ' ', 'V', 0xB0, 'G', 'U', 'N', 'D', 'A', 'M'};
// SFC ﾋﾞｼｮｳｼﾞｮｾﾝｼ ｾ_ﾗ_ﾑ
constexpr uint8_t KEY_SFC_BISHOUJOSENSHI_SE_RA_MU[] = {'S',  'F',  'C',  ' ',  0xCB, 0xDE, 0xBC,
                                                       0xAE, 0xB3, 0xBC, 0xDE, 0xAE, 0xBE, 0xDD,
                                                       0xBC, ' ',  0xBE, '_',  0xD7, '_',  0xD1};
// ｱﾆｷ･ﾊﾞｸﾚﾂ
constexpr uint8_t KEY_ANIKI_BAKURETSU[] = {0xB1, 0xC6, 0xB7, 0xA5, 0xCA, 0xDE, 0xB8, 0xDA, 0xC2};
// ｽｰﾊﾟｰ ﾌｧﾐﾘｰ ｹﾞﾚﾝﾃﾞ
constexpr uint8_t KEY_SUPA_FUAMIRI_GERENDE[] = {0xBD, 0xB0, 0xCA, 0xDF, 0xB0, ' ',  0xCC, 0xA7, 0xD0,
                                                0xD8, 0xB0, ' ',  0xB9, 0xDE, 0xDA, 0xDD, 0xC3, 0xDE};
// ﾏ ｼﾞﾝ ﾃ ﾝ ｾ ｲ 2
constexpr uint8_t KEY_MA_JIN_TE_N_SE_I_2[] = {0xCF, ' ', 0xBC, 0xDE, 0xDD, ' ', 0xC3, ' ',
                                              0xDD, ' ', 0xBE, ' ',  0xB2, ' ', '2'};
// ｻﾞ･ｸﾞﾚｲﾄﾊﾞﾄﾙ ｶﾞｲﾃﾞﾝ 2
constexpr uint8_t KEY_ZA_GUREITOBATORU_GAIDEN_2[] = {0xBB, 0xDE, 0xA5, 0xB8, 0xDE, 0xDA, 0xB2,
                                                     0xC4, 0xCA, 0xDE, 0xC4, 0xD9, ' ',  0xB6,
                                                     0xDE, 0xB2, 0xC3, 0xDE, 0xDD, ' ',  '2'};
// ﾏｼﾞｶﾙﾎﾟｯﾌﾟﾝ
constexpr uint8_t KEY_MAJIKARUPOPPUN[] = {0xCF, 0xBC, 0xDE, 0xB6, 0xD9, 0xCE, 0xDF, 0xAF, 0xCC, 0xDF, 0xDD};
// ｽｰﾊﾟｰ ﾀﾘｶﾝ
constexpr uint8_t KEY_SUPA_TARIKAN[] = {0xBD, 0xB0, 0xCA, 0xDF, 0xB0, ' ', 0xC0, 0xD8, 0xB6, 0xDD};
// SFC ｸﾚﾖﾝｼﾝﾁｬﾝ (and a trailing space)
constexpr uint8_t KEY_SFC_KUREYONSHINCHAN[] = {'S',  'F',  'C',  ' ',  0xB8, 0xDA, 0xD6,
                                               0xDD, 0xBC, 0xDD, 0xC1, 0xAC, 0xDD, ' '};
// SFC ｸﾚﾖﾝｼﾝﾁｬﾝ2
constexpr uint8_t KEY_SFC_KUREYONSHINCHAN2[] = {'S',  'F',  'C',  ' ',  0xB8, 0xDA, 0xD6,
                                                0xDD, 0xBC, 0xDD, 0xC1, 0xAC, 0xDD, '2'};
// SFC ｶﾒﾝﾗｲﾀﾞｰ
constexpr uint8_t KEY_SFC_KAMENRAIDA[] = {'S', 'F', 'C', ' ', 0xB6, 0xD2, 0xDD, 0xD7, 0xB2, 0xC0, 0xDE, 0xB0};
// SFC ﾏｼﾞﾝｶﾞｰZ
constexpr uint8_t KEY_SFC_MAJINGAZ[] = {'S', 'F', 'C', ' ', 0xCF, 0xBC, 0xDE, 0xDD, 0xB6, 0xDE, 0xB0, 'Z'};
// SFX ｳﾞｨﾙｶﾞｽﾄ 1
constexpr uint8_t KEY_SFX_VUIRUGASUTO_1[] = {'S',  'F',  'X',  ' ',  0xB3, 0xDE, 0xA8,
                                             0xD9, 0xB6, 0xDE, 0xBD, 0xC4, ' ',  '1'};
// ﾊﾞﾄﾙﾛﾎﾞｯﾄ ﾚﾂﾃﾞﾝ
constexpr uint8_t KEY_BATORUROBOTTO_RETSUDEN[] = {0xCA, 0xDE, 0xC4, 0xD9, 0xDB, 0xCE, 0xDE, 0xAF,
                                                  0xC4, ' ',  0xDA, 0xC2, 0xC3, 0xDE, 0xDD};
// ｶﾙﾗｵｳ (and 5 trailing spaces)
constexpr uint8_t KEY_KARURAOU[] = {0xB6, 0xD9, 0xD7, 0xB5, 0xB3, ' ', ' ', ' ', ' ', ' '};
// ｿﾘｯﾄﾞﾗﾝﾅｰ
constexpr uint8_t KEY_SORIDDORANNA[] = {0xBF, 0xD8, 0xAF, 0xC4, 0xDE, 0xD7, 0xDD, 0xC5, 0xB0};
// SD ｶﾞﾝﾀﾞﾑ GN-A
constexpr uint8_t KEY_SD_GANDAMU_GN_A[] = {'S',  'D',  ' ', 0xB6, 0xDE, 0xDD, 0xC0,
                                           0xDE, 0xD1, ' ', 'G',  'N',  '-',  'A'};
// SD ｶﾞﾝﾀﾞﾑ GN-B
constexpr uint8_t KEY_SD_GANDAMU_GN_B[] = {'S',  'D',  ' ', 0xB6, 0xDE, 0xDD, 0xC0,
                                           0xDE, 0xD1, ' ', 'G',  'N',  '-',  'B'};
// SD ｶﾞﾝﾀﾞﾑ GN-C
constexpr uint8_t KEY_SD_GANDAMU_GN_C[] = {'S',  'D',  ' ', 0xB6, 0xDE, 0xDD, 0xC0,
                                           0xDE, 0xD1, ' ', 'G',  'N',  '-',  'C'};
// SD ｶﾞﾝﾀﾞﾑ GN-D
constexpr uint8_t KEY_SD_GANDAMU_GN_D[] = {'S',  'D',  ' ', 0xB6, 0xDE, 0xDD, 0xC0,
                                           0xDE, 0xD1, ' ', 'G',  'N',  '-',  'D'};
// SD ｶﾞﾝﾀﾞﾑ GN-E
constexpr uint8_t KEY_SD_GANDAMU_GN_E[] = {'S',  'D',  ' ', 0xB6, 0xDE, 0xDD, 0xC0,
                                           0xDE, 0xD1, ' ', 'G',  'N',  '-',  'E'};
// SD ｶﾞﾝﾀﾞﾑ GN-F
constexpr uint8_t KEY_SD_GANDAMU_GN_F[] = {'S',  'D',  ' ', 0xB6, 0xDE, 0xDD, 0xC0,
                                           0xDE, 0xD1, ' ', 'G',  'N',  '-',  'F'};
// ｽｰﾊﾟｰﾌﾟﾖﾌﾟﾖﾂｳ
constexpr uint8_t KEY_SUPAPUYOPUYOTSUU[] = {0xBD, 0xB0, 0xCA, 0xDF, 0xB0, 0xCC, 0xDF,
                                            0xD6, 0xCC, 0xDF, 0xD6, 0xC2, 0xB3};
// SFX ｷﾝﾆｸﾏﾝ 1
constexpr uint8_t KEY_SFX_KINNIKUMAN_1[] = {'S', 'F', 'X', ' ', 0xB7, 0xDD, 0xC6, 0xB8, 0xCF, 0xDD, ' ', '1'};
// ｽｰﾊﾟｰﾊﾞﾚｰ2
constexpr uint8_t KEY_SUPABARE2[] = {0xBD, 0xB0, 0xCA, 0xDF, 0xB0, 0xCA, 0xDE, 0xDA, 0xB0, '2'};
// ｴｱｰﾏﾈｼﾞﾒﾝﾄ･ｵｵｿﾞﾗﾆｶｹﾙ
constexpr uint8_t KEY_EAMANEJIMENTO_OOZORANIKAKERU[] = {0xB4, 0xB1, 0xB0, 0xCF, 0xC8, 0xBC, 0xDE,
                                                        0xD2, 0xDD, 0xC4, 0xA5, 0xB5, 0xB5, 0xBF,
                                                        0xDE, 0xD7, 0xC6, 0xB6, 0xB9, 0xD9};
// ｴｱｰﾏﾈｼﾒﾝﾄ2･ｴｳｸｳｵｳｦﾒｻｾ
constexpr uint8_t KEY_EAMANESHIMENTO2_EUKUUOUWOMESASE[] = {0xB4, 0xB1, 0xB0, 0xCF, 0xC8, 0xBC, 0xD2,
                                                           0xDD, 0xC4, '2',  0xA5, 0xB4, 0xB3, 0xB8,
                                                           0xB3, 0xB5, 0xB3, 0xA6, 0xD2, 0xBB, 0xBE};
// ｺﾞｼﾞﾗ ｶｲｼﾞｭｳﾀﾞｲｹｯｾﾝ
constexpr uint8_t KEY_GOJIRA_KAIJUUDAIKESSEN[] = {0xBA, 0xDE, 0xBC, 0xDE, 0xD7, ' ',  0xB6, 0xB2, 0xBC, 0xDE,
                                                  0xAD, 0xB3, 0xC0, 0xDE, 0xB2, 0xB9, 0xAF, 0xBE, 0xDD};
// ﾄﾞｯｽﾝ ｶﾞﾝｾｷ ﾊﾞﾄﾙ
constexpr uint8_t KEY_DOSSUN_GANSEKI_BATORU[] = {0xC4, 0xDE, 0xAF, 0xBD, 0xDD, ' ',  0xB6, 0xDE,
                                                 0xDD, 0xBE, 0xB7, ' ',  0xCA, 0xDE, 0xC4, 0xD9};
// ﾂｯﾊﾟﾘ ｵｵｽﾞﾓｳ ﾘｯｼﾝｼｭｯｾ
constexpr uint8_t KEY_TSUPPARI_OOZUMOU_RISSHINSHUSSE[] = {0xC2, 0xAF, 0xCA, 0xDF, 0xD8, ' ',  0xB5,
                                                          0xB5, 0xBD, 0xDE, 0xD3, 0xB3, ' ',  0xD8,
                                                          0xAF, 0xBC, 0xDD, 0xBC, 0xAD, 0xAF, 0xBE};
// ｽﾊﾟﾎﾟｰﾝ (and 3 trailing spaces)
constexpr uint8_t KEY_SUPAPON[] = {0xBD, 0xCA, 0xDF, 0xCE, 0xDF, 0xB0, 0xDD, ' ', ' ', ' '};
// ｽﾊﾟﾎﾟｰﾝ DX
constexpr uint8_t KEY_SUPAPON_DX[] = {0xBD, 0xCA, 0xDF, 0xCE, 0xDF, 0xB0, 0xDD, ' ', 'D', 'X'};
// SUPER ｹｲﾘﾝ
constexpr uint8_t KEY_SUPER_KEIRIN[] = {'S', 'U', 'P', 'E', 'R', ' ', 0xB9, 0xB2, 0xD8, 0xDD};
// ｸﾆｵｸﾝﾉ ﾄﾞｯｼﾞﾎﾞ-ﾙ
constexpr uint8_t KEY_KUNIOKUNNO_DOJJIBO_RU[] = {0xB8, 0xC6, 0xB5, 0xB8, 0xDD, 0xC9, ' ', 0xC4,
                                                 0xDE, 0xAF, 0xBC, 0xDE, 0xCE, 0xDE, '-', 0xD9};
// ｾﾞﾛﾖﾝﾁｬﾝﾌﾟ ﾀﾞﾌﾞﾙｱｰﾙ
constexpr uint8_t KEY_ZEROYONCHANPU_DABURUARU[] = {0xBE, 0xDE, 0xDB, 0xD6, 0xDD, 0xC1, 0xAC, 0xDD, 0xCC, 0xDF,
                                                   ' ',  0xC0, 0xDE, 0xCC, 0xDE, 0xD9, 0xB1, 0xB0, 0xD9};
// ｾﾞﾛﾖﾝﾁｬﾝﾌﾟRRZ
constexpr uint8_t KEY_ZEROYONCHANPURRZ[] = {0xBE, 0xDE, 0xDB, 0xD6, 0xDD, 0xC1, 0xAC,
                                            0xDD, 0xCC, 0xDF, 'R',  'R',  'Z'};
// WinningPost2ﾌﾟﾛｸﾞﾗﾑ96
constexpr uint8_t KEY_WINNINGPOST2PUROGURAMU96[] = {'W',  'i',  'n',  'n',  'i',  'n',  'g',
                                                    'P',  'o',  's',  't',  '2',  0xCC, 0xDF,
                                                    0xDB, 0xB8, 0xDE, 0xD7, 0xD1, '9',  '6'};
// ｵﾄﾎﾞｹﾆﾝｼﾞｬｺﾛｼｱﾑ
constexpr uint8_t KEY_OTOBOKENINJAKOROSHIAMU[] = {0xB5, 0xC4, 0xCE, 0xDE, 0xB9, 0xC6, 0xDD, 0xBC,
                                                  0xDE, 0xAC, 0xBA, 0xDB, 0xBC, 0xB1, 0xD1};
// ﾄﾞｯｼﾞﾀﾞﾝﾍﾟｲ
constexpr uint8_t KEY_DOJJIDANPEI[] = {0xC4, 0xDE, 0xAF, 0xBC, 0xDE, 0xC0, 0xDE, 0xDD, 0xCD, 0xDF, 0xB2};
// ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ 1 ﾌｼﾞ
constexpr uint8_t KEY_HISSATSUPACHINKOKOREKUSHON_1_FUJI[] = {0xCB, 0xAF, 0xBB, 0xC2, 0xCA, 0xDF, 0xC1,
                                                             0xDD, 0xBA, 0xBA, 0xDA, 0xB8, 0xBC, 0xAE,
                                                             0xDD, ' ',  '1',  ' ',  0xCC, 0xBC, 0xDE};
// ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ 2 ﾌｼﾞ
constexpr uint8_t KEY_HISSATSUPACHINKOKOREKUSHON_2_FUJI[] = {0xCB, 0xAF, 0xBB, 0xC2, 0xCA, 0xDF, 0xC1,
                                                             0xDD, 0xBA, 0xBA, 0xDA, 0xB8, 0xBC, 0xAE,
                                                             0xDD, ' ',  '2',  ' ',  0xCC, 0xBC, 0xDE};
// ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ3ﾀﾞｲｲﾁ
constexpr uint8_t KEY_HISSATSUPACHINKOKOREKUSHON3DAIICHI[] = {0xCB, 0xAF, 0xBB, 0xC2, 0xCA, 0xDF, 0xC1,
                                                              0xDD, 0xBA, 0xBA, 0xDA, 0xB8, 0xBC, 0xAE,
                                                              0xDD, '3',  0xC0, 0xDE, 0xB2, 0xB2, 0xC1};
// ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ4ｷｮｳﾗｸ
constexpr uint8_t KEY_HISSATSUPACHINKOKOREKUSHON4KYOURAKU[] = {0xCB, 0xAF, 0xBB, 0xC2, 0xCA, 0xDF, 0xC1,
                                                               0xDD, 0xBA, 0xBA, 0xDA, 0xB8, 0xBC, 0xAE,
                                                               0xDD, '4',  0xB7, 0xAE, 0xB3, 0xD7, 0xB8};
// ﾎﾟﾎﾟｲｯﾄ ﾍﾍﾞﾚｹ
constexpr uint8_t KEY_POPOITTO_HEBEREKE[] = {0xCE, 0xDF, 0xCE, 0xDF, 0xB2, 0xAF, 0xC4,
                                             ' ',  0xCD, 0xCD, 0xDE, 0xDA, 0xB9};
// ﾀﾞﾙﾏﾄﾞｳｼﾞｮｳ
constexpr uint8_t KEY_DARUMADOUJOU[] = {0xC0, 0xDE, 0xD9, 0xCF, 0xC4, 0xDE, 0xB3, 0xBC, 0xDE, 0xAE, 0xB3};
// SANKYO Fever! ﾌｨｰﾊﾞｰ!
constexpr uint8_t KEY_SANKYO_FEVER_FUIBA[] = {'S', 'A', 'N', 'K',  'Y',  'O',  ' ',  'F',  'e',  'v', 'e',
                                              'r', '!', ' ', 0xCC, 0xA8, 0xB0, 0xCA, 0xDE, 0xB0, '!'};
// Parlor!ﾊﾟ-ﾗ-! (and 2 trailing spaces)
constexpr uint8_t KEY_PARLOR_PA_RA[] = {'P',  'a', 'r',  'l', 'o', 'r', '!', 0xCA,
                                        0xDF, '-', 0xD7, '-', '!', ' ', ' '};
// Parlor!ﾊﾟ-ﾗ-!2 (and a trailing space)
constexpr uint8_t KEY_PARLOR_PA_RA_2[] = {'P',  'a', 'r',  'l', 'o', 'r', '!', 0xCA,
                                          0xDF, '-', 0xD7, '-', '!', '2', ' '};
// Parlor!ﾊﾟ-ﾗ-!IV CR
constexpr uint8_t KEY_PARLOR_PA_RA_IV_CR[] = {'P', 'a',  'r', 'l', 'o', 'r', '!', 0xCA, 0xDF,
                                              '-', 0xD7, '-', '!', 'I', 'V', ' ', 'C',  'R'};
// Parlor!ﾊﾟ-ﾗ-!3 (and a trailing space)
constexpr uint8_t KEY_PARLOR_PA_RA_3[] = {'P',  'a', 'r',  'l', 'o', 'r', '!', 0xCA,
                                          0xDF, '-', 0xD7, '-', '!', '3', ' '};
// Parlor!ﾊﾟ-ﾗ-!5 (and a trailing space)
constexpr uint8_t KEY_PARLOR_PA_RA_5[] = {'P',  'a', 'r',  'l', 'o', 'r', '!', 0xCA,
                                          0xDF, '-', 0xD7, '-', '!', '5', ' '};
// ｻﾗﾌﾞﾚｯﾄﾞ ﾌﾞﾘｰﾀﾞｰ (and 2 trailing spaces)
constexpr uint8_t KEY_SARABUREDDO_BURIDA[] = {0xBB, 0xD7, 0xCC, 0xDE, 0xDA, 0xAF, 0xC4, 0xDE, ' ',
                                              0xCC, 0xDE, 0xD8, 0xB0, 0xC0, 0xDE, 0xB0, ' ',  ' '};
// ｻﾗﾌﾞﾚｯﾄﾞ ﾌﾞﾘｰﾀﾞｰ2
constexpr uint8_t KEY_SARABUREDDO_BURIDA2[] = {0xBB, 0xD7, 0xCC, 0xDE, 0xDA, 0xAF, 0xC4, 0xDE, ' ',
                                               0xCC, 0xDE, 0xD8, 0xB0, 0xC0, 0xDE, 0xB0, '2'};
// ｾｰﾗｰｽﾀｰｽﾞﾌﾜﾌﾜ2
constexpr uint8_t KEY_SERASUTAZUFUWAFUWA2[] = {0xBE, 0xB0, 0xD7, 0xB0, 0xBD, 0xC0, 0xB0,
                                               0xBD, 0xDE, 0xCC, 0xDC, 0xCC, 0xDC, '2'};
// ﾊﾛｰ!ﾊﾟｯｸﾏﾝ
constexpr uint8_t KEY_HARO_PAKKUMAN[] = {0xCA, 0xDB, 0xB0, '!', 0xCA, 0xDF, 0xAF, 0xB8, 0xCF, 0xDD};
// ﾈｯｾﾝｵｵｲﾁﾊﾞﾝ
constexpr uint8_t KEY_NESSENOOICHIBAN[] = {0xC8, 0xAF, 0xBE, 0xDD, 0xB5, 0xB5, 0xB2, 0xC1, 0xCA, 0xDE, 0xDD};

// The codes of each row.

// LoROM "SUPERMARIO COLLECTION"
constexpr GameCodeEntry CODES_SUPERMARIO_COLLECTION[] = {{"All World Select / Super Mario 1"},
                                                         {"All World Select / Super Mario 2"},
                                                         {"All World Select / Super Mario USA"},
                                                         {"All World Select / Super Mario 3"},
                                                         {"Super Mario 1.2 / 128 Players"},
                                                         {"Super Mario USA / 99 Players"},
                                                         {"Super Mario 3 / 99 Players"},
                                                         {"[R] Super Mario 1.2 / The invincibility"},
                                                         {"[R] Super Mario 3 / The invincibility"},
                                                         {"[R] Super Mario USA / The invincibility"}};
// LoROM "SUPER MARIOWORLD"
constexpr GameCodeEntry CODES_SUPER_MARIOWORLD[] = {
    {.name = "Player 99", .apply = MARIO_WORLD_PLAYER_99},
    {.name = "[R] Set Box Star", .apply = MARIO_WORLD_BOX_STAR},
    {.name = "[R] Stage Clear", .apply = MARIO_WORLD_STAGE_CLEAR},
    {.name = "[R] The invincibility", .apply = MARIO_WORLD_INVINCIBLE, .flags = GAME_CODE_ALTERNATES},
};
// HiROM "MOTHER-2"
constexpr GameCodeEntry CODES_MOTHER_2[] = {{"Exp Max"}, {"HP & PP 999"}};
// LoROM "DRAGONQUEST 1･2"
constexpr GameCodeEntry CODES_DRAGONQUEST_1_2[] = {
    {"Dq1 Strongest"}, {"Dq2 Strongest"}, {"Gold Max"}, {"[R] Ikinone-wo-tomeru"}};
// HiROM "DRAGONQUEST3"
constexpr GameCodeEntry CODES_DRAGONQUEST3[] = {
    {"[R] Exp Max (Battle end)"}, {"Dq3 Strongest"}, {"Gold Max"}, {"[R] Kaishin no ichigeki"}};
// HiROM "FINAL FANTASY 6"
constexpr GameCodeEntry CODES_FINAL_FANTASY_6[] = {{"Gold Max"}, {"FF6 Strongest"}};
// HiROM "CHRONO TRIGGER"
constexpr GameCodeEntry CODES_CHRONO_TRIGGER[] = {{"Gold Max"}, {"Ct Strongest"}};
// HiROM "DRAGONQUEST6"
constexpr GameCodeEntry CODES_DRAGONQUEST6[] = {{"Dq6 Strongest"},
                                                {"Gold Max"},
                                                {"Coin Max"},
                                                {"Item Max"},
                                                {"[R] Test City"},
                                                {"Item after a battle is taken out & Monster acquisition"},
                                                {"[R] Kaishin no ichigeki (4Party)"},
                                                {"[R] Kaishin no ichigeki (3Party)"},
                                                {"[R] Kaishin no ichigeki (2Party)"},
                                                {"[R] Kaishin no ichigeki (Single)"}};
// LoROM "DRAGONQUEST5"
constexpr GameCodeEntry CODES_DRAGONQUEST5[] = {
    {"Dq5 Exp Max"},
    {"Gold Max"},
    {"Coin Max"},
    {"[R] Kaishin no ichigeki"},
    {.name = "[R] Monster acquisition", .apply = DQ5_MONSTERS},
    {.name = "[R] Monster acquisition [Only one monster]", .apply = DQ5_ONE_MONSTER},
};
// LoROM "DRACULA XX"
constexpr GameCodeEntry CODES_DRACULA_XX[] = {
    {"[R] Hp Max & Heart Max"}, {"Player 99"}, {"[R] The invincibility"}};
// LoROM "SHVC FIREEMBLEM"
constexpr GameCodeEntry CODES_SHVC_FIREEMBLEM[] = {{"Max Level"}, {"Gold Max"}};
// LoROM "ｽｰﾊﾟｰﾛﾎﾞｯﾄﾀｲｾﾝEX"
constexpr GameCodeEntry CODES_SUPAROBOTTOTAISENEX[] = {{"Money Max"}};
// HiROM "SUPER ROBOT WARS4"
constexpr GameCodeEntry CODES_SUPER_ROBOT_WARS4[] = {{"Money Max"}, {"[R] Many Exp (Battle End)"}};
// HiROM "FINAL FANTASY 5"
constexpr GameCodeEntry CODES_FINAL_FANTASY_5[] = {{"Max Level"}, {"Gold Max"}};
// LoROM "FINAL FANTASY 4"
constexpr GameCodeEntry CODES_FINAL_FANTASY_4[] = {{"Max Level"}, {"Gold Max"}, {"[R] Not Battle"}};
// HiROM "ROMANCING SAGA3"
constexpr GameCodeEntry CODES_ROMANCING_SAGA3[] = {
    {"Hp Max"},
    {"[R] Hp Full (Battle Only)"},
    {.name = "All Monster Level 0", .apply = SAGA3_LEVELS_0},
    {.name = "All Monster Level +1",
     .apply = SAGA3_LEVELS_UP_1,
     .confirmation = "All Monster Level +1 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]",
     .format_count = 16,
     .format_address = 0xF533},
    {.name = "All Monster Level +10",
     .apply = SAGA3_LEVELS_UP_10,
     .confirmation =
         "All Monster Level +10 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]",
     .format_count = 16,
     .format_address = 0xF533},
    {.name = "All Monster Level -1",
     .apply = SAGA3_LEVELS_DOWN_1,
     .confirmation = "All Monster Level -1 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]",
     .format_count = 16,
     .format_address = 0xF533},
    {.name = "All Monster Level -10",
     .apply = SAGA3_LEVELS_DOWN_10,
     .confirmation =
         "All Monster Level -10 [%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x-%2x]",
     .format_count = 16,
     .format_address = 0xF533},
    {"Money Max"},
};
// HiROM "ROMANCING SAGA2"
constexpr GameCodeEntry CODES_ROMANCING_SAGA2[] = {{"Hp Max"}, {"[R] Hp Full (Battle Only)"}, {"Money Max"}};
// LoROM "Super Metroid"
constexpr GameCodeEntry CODES_SUPER_METROID[] = {{"Max Level"}};
// LoROM "GOKUJYOU PARODIUS"
constexpr GameCodeEntry CODES_GOKUJYOU_PARODIUS[] = {{"[R] The invincibility"}};
// HiROM "ﾌﾟﾘﾝｾｽﾒｰｶｰ ｱﾅｻﾞｰﾜｰﾙﾄﾞ"
constexpr GameCodeEntry CODES_PURINSESUMEKA_ANAZAWARUDO[] = {
    {.name = "Transparent dress", .apply = PRINCESS_DRESS},
    {"It has dress on"},
    {.name = "One age is raised",
     .apply = PRINCESS_AGE_UP,
     .confirmation = "*One age is raised [%2d age]",
     .format_count = 1,
     .format_address = 0x94DE},
    {.name = "It advances for one month",
     .apply = PRINCESS_MONTH_UP,
     .confirmation = "*It advances for one month [%2d month]",
     .format_count = 1,
     .format_address = 0x740C},
    {"Gold Max"},
};
// LoROM "ACTRAISER"
constexpr GameCodeEntry CODES_ACTRAISER[] = {
    {.name = "[R] Life Full & Mp Full", .apply = ACTRAISER_LIFE_MP},
};
// HiROM "ActRaiser-2 JPN"
constexpr GameCodeEntry CODES_ACTRAISER_2_JPN[] = {{"[R] Life Full & Mp Full"}};
// LoROM "ALCAHEST"
constexpr GameCodeEntry CODES_ALCAHEST[] = {{"[R] Life Full"}};
// LoROM "AREA88"
constexpr GameCodeEntry CODES_AREA88[] = {{"[R] The invincibility"}, {"Money Max"}};
// HiROM "GAIA GENSOUKI 1 JPN"
constexpr GameCodeEntry CODES_GAIA_GENSOUKI_1_JPN[] = {
    {.name = "[R] The invincibility", .apply = GAIA_INVINCIBLE},
};
// LoROM "GRADIUS 3"
constexpr GameCodeEntry CODES_GRADIUS_3[] = {{"[R] The invincibility"}};
// LoROM "CONTRA SPIRITS"
constexpr GameCodeEntry CODES_CONTRA_SPIRITS[] = {
    {"Player 99"},
    {.name = "[R] The invincibility", .apply = CONTRA_INVINCIBLE, .flags = GAME_CODE_ALTERNATES},
    {"[R] Bomb 9"},
    {.name = "[R] The invincibility + Bomb 9",
     .apply = CONTRA_INVINCIBLE_BOMB_9,
     .flags = GAME_CODE_ALTERNATES},
};
// LoROM "SIMCITY"
constexpr GameCodeEntry CODES_SIMCITY[] = {{"Money Max"}};
// HiROM "Super Street Fighter2"
constexpr GameCodeEntry CODES_SUPER_STREET_FIGHTER2[] = {{"[R] 1P Life full"}, {"Com Life 0"}};
// LoROM "ZELDANODENSETSU"
constexpr GameCodeEntry CODES_ZELDANODENSETSU[] = {
    {"[R] Status full"}, {"Gold Max"}, {"[R] The invincibility"}};
// LoROM "SOULBLADER - 1"
constexpr GameCodeEntry CODES_SOULBLADER_1[] = {{"Level Max"}, {"[R] Life Max"}};
// LoROM "demon's blazon"
constexpr GameCodeEntry CODES_DEMON_S_BLAZON[] = {{"[R] Life Full"}};
// LoROM "TORNECONODAIBOUKEN"
constexpr GameCodeEntry CODES_TORNECONODAIBOUKEN[] = {{"Level Max"}, {"Status full"}};
// LoROM "PARODIUS"
constexpr GameCodeEntry CODES_PARODIUS[] = {{"[R] The invincibility"}};
// HiROM "Bahamut Lagoon"
constexpr GameCodeEntry CODES_BAHAMUT_LAGOON[] = {{"Gold Max"}, {"Level Max"}};
// HiROM "FIREEMBLEM4"
constexpr GameCodeEntry CODES_FIREEMBLEM4[] = {
    {"Max Level (All Member)"}, {"Max Level (Start Member)"}, {"Gold Max"}};
// HiROM "YUUYUU FINAL"
constexpr GameCodeEntry CODES_YUUYUU_FINAL[] = {
    {"[R] Life Max"}, {"[R] Com Life 0"}, {"All Player Use (Use Title Screen)"}};
// LoROM "BREATH OF FIRE"
constexpr GameCodeEntry CODES_BREATH_OF_FIRE[] = {{"Exp Max (Battle End)"}};
// HiROM "BREATH OF FIRE 2"
constexpr GameCodeEntry CODES_BREATH_OF_FIRE_2[] = {{"[R] Many Exp & Gold 65535 (Battle End)"}};
// LoROM "VALKEN"
constexpr GameCodeEntry CODES_VALKEN[] = {{"The invincibility"}, {"Arms Max"}, {"Credit 9"}};
// LoROM "ｷｬﾌﾟﾃﾝ ﾂﾊﾞｻ 3"
constexpr GameCodeEntry CODES_KYAPUTEN_TSUBASA_3[] = {
    {"1P Score 99"}, {"Time 0:00"}, {"1P Score 99 & Time 0:00"}};
// LoROM "ｷｬﾌﾟﾃﾝ ﾂﾊﾞｻ 4"
constexpr GameCodeEntry CODES_KYAPUTEN_TSUBASA_4[] = {
    {"1P Score 99"}, {"Time 0:00"}, {"1P Score 99 & Time 0:00"}, {"[R] Guts Max"}};
// LoROM "CAPTAIN TUBASA 5"
constexpr GameCodeEntry CODES_CAPTAIN_TUBASA_5[] = {
    {"1P Score 99"}, {"Time 0:00"}, {"[R] Guts Max"}, {"Score 99 & Time 0:00"}};
// LoROM "ﾀﾞｲ3ｼﾞｽｰﾊﾟｰﾛﾎﾞｯﾄﾀｲｾﾝ"
constexpr GameCodeEntry CODES_DAI3JISUPAROBOTTOTAISEN[] = {
    {"Money Max"}, {"[R] Exp 65535 (It can be given if an enemy is beaten)"}};
// LoROM "COTTON 100%"
constexpr GameCodeEntry CODES_COTTON_100[] = {{"Player 9 / Shot & Magic Max"}, {"[R] The invincibility"}};
// HiROM "SeikenDensetsu3 "
constexpr GameCodeEntry CODES_SEIKENDENSETSU3[] = {{"Exp Max"}, {"Ruku Max"}};
// HiROM "SeikenDensetsu 2"
constexpr GameCodeEntry CODES_SEIKENDENSETSU_2[] = {{"Max Level"}, {"Ruku Max"}};
// LoROM "ROMANCING SAGA  "
constexpr GameCodeEntry CODES_ROMANCING_SAGA[] = {{"Max Level"},
                                                  {"Gold 9999 & Juel 99"},
                                                  {"[R] Not Battle (This Code Not Use Load Screen)"},
                                                  {"Monster Level Minimum"}};
// HiROM "TALES OF PHANTASIA"
constexpr GameCodeEntry CODES_TALES_OF_PHANTASIA[] = {{"Max Level"}, {"Gald Max"}, {"Item Full"}};
// HiROM "FURAI NO SIREN"
constexpr GameCodeEntry CODES_FURAI_NO_SIREN[] = {{"Max Level"}, {"Manpuke 100%"}};
// LoROM "METALMAX 2"
constexpr GameCodeEntry CODES_METALMAX_2[] = {{"Exp Max & Gold Max (Battle End)"}};
// LoROM "METAL MAX RETURNS"
constexpr GameCodeEntry CODES_METAL_MAX_RETURNS[] = {{"Level Max"}, {"Gold Max"}};
// LoROM "ﾄﾚｼﾞｬｰﾊﾝﾀｰG"
constexpr GameCodeEntry CODES_TOREJAHANTAG[] = {{"[R] Exp 100"}, {"Gold Max"}};
// LoROM "SUPER FAMICOM WARS"
constexpr GameCodeEntry CODES_SUPER_FAMICOM_WARS[] = {
    {"Money Max Red"}, {"Money Max Blue"}, {"Money Max Green"}, {"Money Max Yellow"}};
// LoROM "ｹﾞﾝｼﾞｭｳﾘｮﾀﾞﾝ"
constexpr GameCodeEntry CODES_GENJUURYODAN[] = {{"Mana Max"}};
// LoROM "SFX DBZ TOTSUGEKIHEN"
constexpr GameCodeEntry CODES_SFX_DBZ_TOTSUGEKIHEN[] = {{"[R] Hp & Fighting Point Max"}};
// LoROM "ｽｰﾊﾟｰｺﾞｸｳﾃﾞﾝ ｶｸｾｲﾍﾝ"
constexpr GameCodeEntry CODES_SUPAGOKUUDEN_KAKUSEIHEN[] = {{"[R] Hp & Fighting Point Max"}};
// LoROM "AKUMAJO DRACULA"
constexpr GameCodeEntry CODES_AKUMAJO_DRACULA[] = {{"[R] Life & Heart Full"}, {"[R] The invincibility"}};
// LoROM "AXELAY"
constexpr GameCodeEntry CODES_AXELAY[] = {{"Player 255"}, {"[R] The invincibility"}};
// HiROM "GUN HAZARD"
constexpr GameCodeEntry CODES_GUN_HAZARD[] = {{"Exp Max"},    {"Reward Max"}, {"Money Max"},
                                              {"Bullet Max"}, {"Hp Max"},     {"Item Full"}};
// HiROM "ﾌﾛﾝﾄﾐｯｼｮﾝ"
constexpr GameCodeEntry CODES_FURONTOMISSHON[] = {{"Level Max"}, {"Money Max"}, {"Item Full"}};
// LoROM "POPN TWINBEE"
constexpr GameCodeEntry CODES_POPN_TWINBEE[] = {{"[R] The invincibility"}};
// LoROM "CHOHMAKAIMURA"
constexpr GameCodeEntry CODES_CHOHMAKAIMURA[] = {{"[R] The invincibility"}, {"Player 36"}};
// LoROM "Super Punch-Out!!"
constexpr GameCodeEntry CODES_SUPER_PUNCH_OUT[] = {{"[R] 1P Life Full"}, {"CPU Life 0"}};
// HiROM "TENCHI-JPN"
constexpr GameCodeEntry CODES_TENCHI_JPN[] = {{"Level Max"}, {"Gold Max"}};
// HiROM "ROCKMAN 7  "
constexpr GameCodeEntry CODES_ROCKMAN_7[] = {{"[R] The half transparency"}, {"[R] Life Max"}};
// LoROM "ROCKMAN X  "
constexpr GameCodeEntry CODES_ROCKMAN_X[] = {
    {.name = "[R] The half transparency", .apply = ROCKMAN_X_HALF_TRANSPARENT},
    {"[R] Life Max"},
};
// HiROM "ROCKMAN&FORTE"
constexpr GameCodeEntry CODES_ROCKMAN_FORTE[] = {{"[R] The half transparency"}, {"[R] Life Max"}};
// LoROM "SFX SUPERBUTOUDEN2"
constexpr GameCodeEntry CODES_SFX_SUPERBUTOUDEN2[] = {{"[R] All Player Use"}, {"[R] The invincibility"}};
// LoROM "SFX SUPERBUTOUDEN3"
constexpr GameCodeEntry CODES_SFX_SUPERBUTOUDEN3[] = {{"[R] All Player Use"}, {"[R] The invincibility"}};
// LoROM "ｷｬﾌﾟﾃﾝﾂﾊﾞｻJ"
constexpr GameCodeEntry CODES_KYAPUTENTSUBASAJ[] = {
    {"1P Score 99"}, {"Time 0:00"}, {"1P Score 99 & Time 0:00"}};
// HiROM "SLAP STICK 1 JPN"
constexpr GameCodeEntry CODES_SLAP_STICK_1_JPN[] = {{"Exp Max"}, {"Money Max"}};
// LoROM "WANDERERS FROM YS"
constexpr GameCodeEntry CODES_WANDERERS_FROM_YS[] = {{"[R] Exp & Hp & Ring & Gold Max"}};
// LoROM "KIKIKAIKAI "
constexpr GameCodeEntry CODES_KIKIKAIKAI[] = {{"Player 9"}};
// LoROM "KIKIKAIKAI3"
constexpr GameCodeEntry CODES_KIKIKAIKAI3[] = {{"Player 9"}};
// LoROM "COSMO GANG THE VIDEO"
constexpr GameCodeEntry CODES_COSMO_GANG_THE_VIDEO[] = {{"[R] Player 19"}, {"[R] The invincibility"}};
// LoROM "FINAL FIGHT"
constexpr GameCodeEntry CODES_FINAL_FIGHT[] = {{"Player 9"}, {"[R] Life Full"}};
// LoROM "ﾌｧｲﾅﾙ ﾌｧｲﾄ 2"
constexpr GameCodeEntry CODES_FUAINARU_FUAITO_2[] = {{"Player 9"}, {"[R] Life Full"}};
// HiROM "FINAL FIGHT TOUGH"
constexpr GameCodeEntry CODES_FINAL_FIGHT_TOUGH[] = {{"Player 9"}, {"[R] Life Full"}};
// LoROM "YS-4 MASK OF THE SUN"
constexpr GameCodeEntry CODES_YS_4_MASK_OF_THE_SUN[] = {{"Exp Max"}, {"Gold Max"}, {"[R] Hp & Mp Full"}};
// LoROM "DRAGON SLAYER LEGEND1"
constexpr GameCodeEntry CODES_DRAGON_SLAYER_LEGEND1[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "DRAGON BALL Z HD"
constexpr GameCodeEntry CODES_DRAGON_BALL_Z_HD[] = {
    {.name = "1P Life 999", .apply = DBZ_HD_1P_LIFE_999},
    {.name = "COM Life 1", .apply = DBZ_HD_COM_LIFE_1},
};
// LoROM "MASOUKISHI"
constexpr GameCodeEntry CODES_MASOUKISHI[] = {{"Gold Max"}, {"[R] Many Exp"}};
// LoROM "SUPER MARIO RPG"
constexpr GameCodeEntry CODES_SUPER_MARIO_RPG[] = {{"Exp Max"}, {"Coin Max"}};
// LoROM "FIREEMBLEM5"
constexpr GameCodeEntry CODES_FIREEMBLEM5[] = {{"Max Level (All Member)"}, {"Gold Max"}};
// LoROM "ﾍﾗｸﾚｽ4 ｶﾐｶﾞﾐｶﾗﾉｵｸﾘﾓﾉ"
constexpr GameCodeEntry CODES_HERAKURESU4_KAMIGAMIKARANOOKURIMONO[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "Tactics Ogre"
constexpr GameCodeEntry CODES_TACTICS_OGRE[] = {{"Max Level (Denimu Only)"}, {"[R] Move Max (Denimu Only)"}};
// LoROM "STAR FOX  "
constexpr GameCodeEntry CODES_STAR_FOX[] = {
    {"Bomb 16"}, {"Player 10"}, {"[R] Energy Max"}, {"[R] Energy Max & Bomb 3"}};
// LoROM "OSHABERI PARODIUS"
constexpr GameCodeEntry CODES_OSHABERI_PARODIUS[] = {{"[R] The invincibility"}};
// LoROM "LETHAL ENFORCERS"
constexpr GameCodeEntry CODES_LETHAL_ENFORCERS[] = {{"Life 99"}};
// LoROM "SPARKSTER"
constexpr GameCodeEntry CODES_SPARKSTER[] = {{"Life Max"}};
// LoROM "T.M.N.T.    "
constexpr GameCodeEntry CODES_T_M_N_T[] = {{"Player 99"}};
// LoROM "ESTPOLIS BIOGRAPHY I"
constexpr GameCodeEntry CODES_ESTPOLIS_BIOGRAPHY_I[] = {{"Exp Max & Many Gold (Battle End)"}};
// LoROM "Estpolis Biography II"
constexpr GameCodeEntry CODES_ESTPOLIS_BIOGRAPHY_II[] = {{"Many Exp & Many Gold (Battle End)"}};
// HiROM "FARLAND STORY"
constexpr GameCodeEntry CODES_FARLAND_STORY[] = {{"Exp Max"}};
// HiROM "KAIJU MONOGATARI1 SFC"
constexpr GameCodeEntry CODES_KAIJU_MONOGATARI1_SFC[] = {{"Many Exp & Many Pearl (Battle End)"}};
// LoROM "ﾐﾗﾝﾄﾞﾗ"
constexpr GameCodeEntry CODES_MIRANDORA[] = {{"Exp Max"}, {"Heart Max"}, {"Gold Max"}};
// LoROM "NINJAWARRIORS AGAIN"
constexpr GameCodeEntry CODES_NINJAWARRIORS_AGAIN[] = {{"[R] Life Max"}};
// HiROM "NEW MOMOTARO DENSETSU"
constexpr GameCodeEntry CODES_NEW_MOMOTARO_DENSETSU[] = {{"Exp Max"}};
// HiROM "MYSTIC ARK"
constexpr GameCodeEntry CODES_MYSTIC_ARK[] = {{"Exp Max"}};
// LoROM "ﾛｰﾄﾞｽﾄｳｾﾝｷ"
constexpr GameCodeEntry CODES_RODOSUTOUSENKI[] = {{"Many Exp & Many Gold (Battle End)"}};
// HiROM "RUDORA NO HIHOU"
constexpr GameCodeEntry CODES_RUDORA_NO_HIHOU[] = {{"[R] Remainder Exp 0"}, {"Gold Max"}};
// LoROM "TOKIMEKI MEMORIAL"
constexpr GameCodeEntry CODES_TOKIMEKI_MEMORIAL[] = {{"Status Max"},
                                                     {"All Member Syoushindo Zero"},
                                                     {"It advances for one month"},
                                                     {"It returns for one month"},
                                                     {"Shiori Fujisaki Love Max"},
                                                     {"Mio Kisaragi Love Max"},
                                                     {"Yuina Himoo Love Max"},
                                                     {"Ayako Katagiri Love Max"},
                                                     {"Saki Nijino Love Max"},
                                                     {"Yukari Koshiki Love Max"},
                                                     {"Nozomi Kiyokawa Love Max"},
                                                     {"Mira Kagami Love Max"},
                                                     {"Yuko Asahina Love Max"},
                                                     {"Ai Mikihara Love Max"},
                                                     {"Yumi Saotome Love Max"},
                                                     {"Club Bungei Exp Max"},
                                                     {"Club Engeki Exp Max"},
                                                     {"Club Kagaku Exp Max"},
                                                     {"Club Bijyutsu Exp Max"},
                                                     {"Club Music Exp Max"},
                                                     {"Club Baseball Exp Max"},
                                                     {"Club Soccer Exp Max"},
                                                     {"Club Tennis Exp Max"},
                                                     {"Club Swimming Exp Max"},
                                                     {"Club Basketball Exp Max"}};
// LoROM "HANJYUKU HERO"
constexpr GameCodeEntry CODES_HANJYUKU_HERO[] = {
    {"Soldier Max"}, {"Gold Max"}, {"Kirifuda Max"}, {"[R] Battle invincibility"}};
// LoROM "DERBY STALLION 98"
constexpr GameCodeEntry CODES_DERBY_STALLION_98[] = {{"Money Max"}};
// LoROM "DERBY STALLION 96"
constexpr GameCodeEntry CODES_DERBY_STALLION_96[] = {{"Money Max"}};
// LoROM "DERBY STALLION 3"
constexpr GameCodeEntry CODES_DERBY_STALLION_3[] = {{"Money Max"}};
// HiROM "DOWN THE WORLD"
constexpr GameCodeEntry CODES_DOWN_THE_WORLD[] = {{"Exp Max"}, {"Money Max"}};
// LoROM "ｷｭｳﾔｸ･ﾒｶﾞﾐﾃﾝｾｲ"
constexpr GameCodeEntry CODES_KYUUYAKU_MEGAMITENSEI[] = {{"Exp Max"}, {"Money & Mag Max"}};
// HiROM "Feda"
constexpr GameCodeEntry CODES_FEDA[] = {{"Exp 99 (Main member only)"}, {"Money Max"}};
// LoROM "GUNPLE"
constexpr GameCodeEntry CODES_GUNPLE[] = {{"Life Max"}, {"Money Max"}, {"Player 9"}};
// LoROM "G.O.D"
constexpr GameCodeEntry CODES_G_O_D[] = {{"Many Exp & Many Gold (Battle End)"}};
// LoROM "THE ATLAS S_FAMICOM"
constexpr GameCodeEntry CODES_THE_ATLAS_S_FAMICOM[] = {{"Funds Max"}};
// LoROM "MILITIA"
constexpr GameCodeEntry CODES_MILITIA[] = {{"War Funds & Energy Max"}};
// LoROM "ﾁｮｳﾏﾎｳﾀｲﾘｸWOZZ"
constexpr GameCodeEntry CODES_CHOUMAHOUTAIRIKUWOZZ[] = {{"Exp Max"}, {"Gold Max"}};
// HiROM "DRAGON SLAYER LEGEND2"
constexpr GameCodeEntry CODES_DRAGON_SLAYER_LEGEND2[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "SD ｷﾄﾞｳｾﾝｼ ｶﾞﾝﾀﾞﾑ2"
constexpr GameCodeEntry CODES_SD_KIDOUSENSHI_GANDAMU2[] = {{"Player 9"}, {"[R] The invincibility"}};
// LoROM "SD ｷﾄﾞｳｾﾝｼ ｶﾞﾝﾀﾞﾑ V"
constexpr GameCodeEntry CODES_SD_KIDOUSENSHI_GANDAMU_V[] = {{"Player 9"}, {"[R] The invincibility"}};
// LoROM "LAGOON"
constexpr GameCodeEntry CODES_LAGOON[] = {{"Exp Max"}};
// LoROM "PHALANX"
constexpr GameCodeEntry CODES_PHALANX[] = {{"[R] Life 3"}, {"Player 99"}};
// LoROM "YOSSY'S ISLAND"
constexpr GameCodeEntry CODES_YOSSY_S_ISLAND[] = {{"All Stage 100 Point (This code uses world 1-1)"},
                                                  {"[R] Star Point 30 (Stage Clear Code Off)"}};
// LoROM "ｽｰﾊﾟｰ ﾌｧﾐﾘｰ ﾃﾆｽ"
constexpr GameCodeEntry CODES_SUPA_FUAMIRI_TENISU[] = {{"1P Point 5-0 / 40-00"}, {"1P Point 40-00"}};
// HiROM "SUPER DONKEY KONG  "
constexpr GameCodeEntry CODES_SUPER_DONKEY_KONG[] = {{"[R] The half transparency"}};
// HiROM "SUPER DONKEY KONG 2"
constexpr GameCodeEntry CODES_SUPER_DONKEY_KONG_2[] = {{"[R] The half transparency"}};
// HiROM "SUPER DONKEY KONG 3"
constexpr GameCodeEntry CODES_SUPER_DONKEY_KONG_3[] = {{"[R] The half transparency"}};
// LoROM "YUUYUU HAKUSHO  "
constexpr GameCodeEntry CODES_YUUYUU_HAKUSHO[] = {{"[R] The invincibility"}};
// HiROM "ﾈｯｹﾂﾀｲﾘｸﾊﾞｰﾆﾝｸﾞﾋｰﾛｰｽﾞ"
constexpr GameCodeEntry CODES_NEKKETSUTAIRIKUBANINGUHIROZU[] = {{"[R] Exp & Gold 65536"}};
// HiROM "CAPTAIN COMMANDO"
constexpr GameCodeEntry CODES_CAPTAIN_COMMANDO[] = {{"Player 9"}, {"[R] Life Full"}};
// HiROM "X-MEN"
constexpr GameCodeEntry CODES_X_MEN[] = {{"[R] Life Max"}};
// LoROM "MAUI MALLARD"
constexpr GameCodeEntry CODES_MAUI_MALLARD[] = {{"[R] Life Max"}};
// LoROM "NINJA RYUKENDEN TOMOE"
constexpr GameCodeEntry CODES_NINJA_RYUKENDEN_TOMOE[] = {
    {"[R] Ninja Ryukenden 1 Life Max"},          {"[R] Ninja Ryukenden 2 Life Max"},
    {"[R] Ninja Ryukenden 3 Life Max"},          {"Ninja Ryukenden 1 Half Transparency"},
    {"[R] Ninja Ryukenden 2 Half Transparency"}, {"[R] Ninja Ryukenden 3 Half Transparency"}};
// HiROM "SUPER BOMBERMAN   "
constexpr GameCodeEntry CODES_SUPER_BOMBERMAN[] = {{"[R] The invincibility"}};
// HiROM "SUPER BOMBERMAN2"
constexpr GameCodeEntry CODES_SUPER_BOMBERMAN2[] = {{"[R] The invincibility"}};
// HiROM "SUPER BOMBER2 CARAVAN"
constexpr GameCodeEntry CODES_SUPER_BOMBER2_CARAVAN[] = {{"[R] The invincibility"}};
// HiROM "ELNARD"
constexpr GameCodeEntry CODES_ELNARD[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "ﾃﾞﾝｾﾂﾉｵｳｶﾞﾊﾞﾄﾙ"
constexpr GameCodeEntry CODES_DENSETSUNOOUGABATORU[] = {
    {"Master Player Status Max"},
    {.name = "Gold Max", .apply = OUGA_BATTLE_GOLD},
};
// LoROM "ﾃﾞｱ･ﾗﾝｸﾞﾘｯｻｰ"
constexpr GameCodeEntry CODES_DEA_RANGURISSA[] = {{"Gold max"}};
// LoROM "DUNQUEST"
constexpr GameCodeEntry CODES_DUNQUEST[] = {{"Gold max"}, {"[R] The invincibility"}};
// LoROM "ｼｮﾀﾞｲ ﾈｯｹﾂ ｺｳﾊ ｸﾆｵｸﾝ"
constexpr GameCodeEntry CODES_SHODAI_NEKKETSU_KOUHA_KUNIOKUN[] = {{"Exp max"}, {"[R] Life Full"}};
// LoROM "ｼﾝ ﾈｯｹﾂｺｳﾊ ｸﾆｵﾀﾁﾉﾊﾞﾝｶ"
constexpr GameCodeEntry CODES_SHIN_NEKKETSUKOUHA_KUNIOTACHINOBANKA[] = {{"[R] Life Full"},
                                                                        {"[R] The invincibility"}};
// LoROM "R-TYPE 3"
constexpr GameCodeEntry CODES_R_TYPE_3[] = {{"[R] The invincibility"}};
// LoROM "JOE AND MAC"
constexpr GameCodeEntry CODES_JOE_AND_MAC[] = {{"Player 99"}};
// LoROM "JOE & MAC 2"
constexpr GameCodeEntry CODES_JOE_MAC_2[] = {{"[R] Life Max"}};
// HiROM "FIGHTERS HISTORY  "
constexpr GameCodeEntry CODES_FIGHTERS_HISTORY[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "FIGHTERS HISTORY 2"
constexpr GameCodeEntry CODES_FIGHTERS_HISTORY_2[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "RETURN OF DOUBLE DRAG"
constexpr GameCodeEntry CODES_RETURN_OF_DOUBLE_DRAG[] = {{"Player 9"}, {"[R] The invincibility"}};
// LoROM "COMBATRIBES"
constexpr GameCodeEntry CODES_COMBATRIBES[] = {{"Credit 99"}, {"[R] The invincibility"}};
// HiROM "RANMA1/2 CHOUGIRANBU"
constexpr GameCodeEntry CODES_RANMA1_2_CHOUGIRANBU[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "SONIC WINGS"
constexpr GameCodeEntry CODES_SONIC_WINGS[] = {{"[R] Bomb 5"}, {"[R] The invincibility(Not Use Bomb)"}};
// HiROM "GOUKETUJI ICHIZOKU"
constexpr GameCodeEntry CODES_GOUKETUJI_ICHIZOKU[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "SUPER R-TYPE"
constexpr GameCodeEntry CODES_SUPER_R_TYPE[] = {{"[R] The invincibility (Type1)"},
                                                {"[R] The invincibility (Type2)"}};
// HiROM "LUPIN3 DENSETUNOHIHOU"
constexpr GameCodeEntry CODES_LUPIN3_DENSETUNOHIHOU[] = {{"[R] Life Max"}};
// LoROM "SFX ﾅｲﾄｶﾞﾝﾀﾞﾑﾓﾉｶﾞﾀﾘ 1"
constexpr GameCodeEntry CODES_SFX_NAITOGANDAMUMONOGATARI_1[] = {{"[R] Exp & Gold 65535 (Battle End)"}};
// LoROM "SONIC BLAST MAN"
constexpr GameCodeEntry CODES_SONIC_BLAST_MAN[] = {{"Player 99"}, {"[R] Life Max & Extra Punch 9"}};
// HiROM "SONIC BLASTMAN2"
constexpr GameCodeEntry CODES_SONIC_BLASTMAN2[] = {{"Player 99"}, {"[R] Life Max & Extra Punch 99"}};
// LoROM "GO GO ACKMAN"
constexpr GameCodeEntry CODES_GO_GO_ACKMAN[] = {{"[R] Life Max"}};
// LoROM "GOGO ACKMAN2"
constexpr GameCodeEntry CODES_GOGO_ACKMAN2[] = {{"[R] Life Max"}};
// LoROM "GOGO ACKMAN3"
constexpr GameCodeEntry CODES_GOGO_ACKMAN3[] = {{"[R] Life Max"}};
// LoROM "GAROU DENSETU"
constexpr GameCodeEntry CODES_GAROU_DENSETU[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "GAROUDENSETU2"
constexpr GameCodeEntry CODES_GAROUDENSETU2[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "GAROUDENSETU SPECIAL"
constexpr GameCodeEntry CODES_GAROUDENSETU_SPECIAL[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "SAMURAI SPIRITS"
constexpr GameCodeEntry CODES_SAMURAI_SPIRITS[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "CAMELTRY"
constexpr GameCodeEntry CODES_CAMELTRY[] = {{"[R] Time 99.9"}};
// HiROM "CHAOS SEED ﾌｳｽｲｶｲﾛｳｷ"
constexpr GameCodeEntry CODES_CHAOS_SEED_FUUSUIKAIROUKI[] = {{"Exp Max"},
                                                             {"[R] Energy Max & Sentan Max & Point Max"}};
// HiROM "MUSCLE BOMBER"
constexpr GameCodeEntry CODES_MUSCLE_BOMBER[] = {{"[R] 1P Life Max (Single)"},
                                                 {"[R] Com Life 0 (Single)"},
                                                 {"[R] 1P Life Max (Tag)"},
                                                 {"[R] Com Life 0 (Tag)"}};
// LoROM "MAGICSWORD"
constexpr GameCodeEntry CODES_MAGICSWORD[] = {{"[R] 1P Life Max"}};
// HiROM "KING OF DRAGONS"
constexpr GameCodeEntry CODES_KING_OF_DRAGONS[] = {{"[R] Life Max"}};
// LoROM "KNIGHTS OF THE ROUND"
constexpr GameCodeEntry CODES_KNIGHTS_OF_THE_ROUND[] = {{"[R] Life Max"}};
// LoROM "Street Fighter 2"
constexpr GameCodeEntry CODES_STREET_FIGHTER_2[] = {{"[R] 1P Life full"}, {"Com Life 0"}};
// HiROM "Street Fighter2 Turbo"
constexpr GameCodeEntry CODES_STREET_FIGHTER2_TURBO[] = {{"[R] 1P Life full"}, {"Com Life 0"}};
// LoROM "SFC BASTARD!!"
constexpr GameCodeEntry CODES_SFC_BASTARD[] = {{"[R] 1P Life full"}, {"[R] Com Life 0"}};
// HiROM "Hu SUPER BOMBERMAN 3"
constexpr GameCodeEntry CODES_HU_SUPER_BOMBERMAN_3[] = {{"[R] The invincibility"}};
// HiROM "SUPER BOMBERMAN 4"
constexpr GameCodeEntry CODES_SUPER_BOMBERMAN_4[] = {{"[R] The invincibility"}};
// HiROM "Hu SUPER BOMBERMAN 5"
constexpr GameCodeEntry CODES_HU_SUPER_BOMBERMAN_5[] = {{"[R] The invincibility"}};
// LoROM "SFX ｳﾙﾄﾗﾏﾝ 1"
constexpr GameCodeEntry CODES_SFX_URUTORAMAN_1[] = {{"[R] Life Max & Power Max"}};
// LoROM "SFX URUTORASEBUN"
constexpr GameCodeEntry CODES_SFX_URUTORASEBUN[] = {{"[R] Life Max & Power Max"}};
// LoROM "SFX DRAGONBALLZ2"
constexpr GameCodeEntry CODES_SFX_DRAGONBALLZ2[] = {{"[R] All Player Use"}, {"[R] The invincibility"}};
// LoROM "RANMA1/2 PART1"
constexpr GameCodeEntry CODES_RANMA1_2_PART1[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "RANMA1/2 PART2"
constexpr GameCodeEntry CODES_RANMA1_2_PART2[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "UNDERCOVERCOPS (JPN)"
constexpr GameCodeEntry CODES_UNDERCOVERCOPS_JPN[] = {{"[R] 1P Life Max"}, {"Player 9"}};
// LoROM "HERAKLES 3"
constexpr GameCodeEntry CODES_HERAKLES_3[] = {{"[R] Many Exp & Gold"}};
// HiROM "ﾊﾞｳﾝﾃｨｿｰﾄﾞ1"
constexpr GameCodeEntry CODES_BAUNTEISODO1[] = {
    {"[R] Master Player Level Up"}, {"Gold Max"}, {"[R] Not Down Hp/Sp Point (Battle Only)"}};
// LoROM "FF MYSTIC QUEST"
constexpr GameCodeEntry CODES_FF_MYSTIC_QUEST[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "YUUYUU TOKUBETUHEN"
constexpr GameCodeEntry CODES_YUUYUU_TOKUBETUHEN[] = {{"[R] The invincibility"}};
// LoROM "ALBERT ODYSSEY"
constexpr GameCodeEntry CODES_ALBERT_ODYSSEY[] = {{"Exp Max"}, {"Gold Max"}};
// HiROM "ALBERT ODYSSEY2"
constexpr GameCodeEntry CODES_ALBERT_ODYSSEY2[] = {{"[R] Full Hp & Mp Max"}};
// LoROM "ﾃﾞｱｴﾄﾉｻﾏ ｱｯﾊﾟﾚｲﾁﾊﾞﾝ"
constexpr GameCodeEntry CODES_DEAETONOSAMA_APPAREICHIBAN[] = {{"Player 99"},
                                                              {"[R] The invincibility & Fire Makimono Max"}};
// LoROM "RUSHING BEAT  "
constexpr GameCodeEntry CODES_RUSHING_BEAT[] = {{"[R] Life Full"}};
// LoROM "RUSHING BEAT RAN"
constexpr GameCodeEntry CODES_RUSHING_BEAT_RAN[] = {{"[R] Life Full"}};
// HiROM "RUSHING BEAT SYURA"
constexpr GameCodeEntry CODES_RUSHING_BEAT_SYURA[] = {{"[R] Life Full"}};
// LoROM "IKARI NO YOUSAI"
constexpr GameCodeEntry CODES_IKARI_NO_YOUSAI[] = {{"[R] Life Full"}};
// LoROM "ﾐｯｷｰ ﾉ ﾏｼﾞｶﾙｱﾄﾞﾍﾞﾝﾁｬｰ"
constexpr GameCodeEntry CODES_MIKKI_NO_MAJIKARUADOBENCHA[] = {{"[R] Life Full"}};
// HiROM "ﾏｼﾞｶﾙｱﾄﾞﾍﾞﾝﾁｬｰ2"
constexpr GameCodeEntry CODES_MAJIKARUADOBENCHA2[] = {{"[R] Life Full"}};
// HiROM "ﾏｼﾞｶﾙｱﾄﾞﾍﾞﾝﾁｬｰ3"
constexpr GameCodeEntry CODES_MAJIKARUADOBENCHA3[] = {{"[R] Life Full"}};
// LoROM "MICKEY MANIA"
constexpr GameCodeEntry CODES_MICKEY_MANIA[] = {{"[R] Life Full"}};
// LoROM "ALADDIN"
constexpr GameCodeEntry CODES_ALADDIN[] = {{"[R] Life Full"}};
// HiROM "Pinocchio"
constexpr GameCodeEntry CODES_PINOCCHIO[] = {{"[R] Life Full"}};
// HiROM "TOY STORY"
constexpr GameCodeEntry CODES_TOY_STORY[] = {{"[R] Life Full"}};
// HiROM "WONDERPROJECT J"
constexpr GameCodeEntry CODES_WONDERPROJECT_J[] = {{"[R] Life Full"}};
// LoROM "46OKUNEN MONOGATARI"
constexpr GameCodeEntry CODES_46OKUNEN_MONOGATARI[] = {{"Evo Point Max"}, {"[R] Life Full"}};
// HiROM "BRAIN LORD"
constexpr GameCodeEntry CODES_BRAIN_LORD[] = {{"Gold Max"}, {"[R] Life Full"}};
// LoROM "KABUKI ROCKS"
constexpr GameCodeEntry CODES_KABUKI_ROCKS[] = {{"[R] Many Exp & Gold (Battle End)"}};
// HiROM "LADY STALKER"
constexpr GameCodeEntry CODES_LADY_STALKER[] = {{"Exp Max"}, {"Money Max"}};
// HiROM "PICROSS NP VOL.1"
constexpr GameCodeEntry CODES_PICROSS_NP_VOL_1[] = {{"[R] Time stop"}};
// HiROM "PICROSS NP VOL.2"
constexpr GameCodeEntry CODES_PICROSS_NP_VOL_2[] = {{"[R] Time stop"}};
// HiROM "PICROSS NP VOL.3"
constexpr GameCodeEntry CODES_PICROSS_NP_VOL_3[] = {{"[R] Time stop"}};
// HiROM "PICROSS NP VOL.4"
constexpr GameCodeEntry CODES_PICROSS_NP_VOL_4[] = {{"[R] Time stop"}};
// HiROM "OEKAKILOGIC_01"
constexpr GameCodeEntry CODES_OEKAKILOGIC_01[] = {{"[R] Time stop & Heart 5"}};
// HiROM "OEKAKILOGIC_02"
constexpr GameCodeEntry CODES_OEKAKILOGIC_02[] = {{"[R] Time stop & Heart 5"}};
// HiROM "SUPER PICROSS"
constexpr GameCodeEntry CODES_SUPER_PICROSS[] = {{"[R] Time stop"}};
// LoROM "Kirby Bowl"
constexpr GameCodeEntry CODES_KIRBY_BOWL[] = {{"[R] Ball Max & Player 9"}};
// LoROM "POWER SOUKOBAN"
constexpr GameCodeEntry CODES_POWER_SOUKOBAN[] = {{"[R] Life Full"}};
// LoROM "CROSS DIMENSION 0079"
constexpr GameCodeEntry CODES_CROSS_DIMENSION_0079[] = {{"[R] Life Full"}};
// LoROM "SUPER VALIS"
constexpr GameCodeEntry CODES_SUPER_VALIS[] = {{"[R] Life Full"}};
// HiROM "ﾃﾝｼﾉｳﾀ"
constexpr GameCodeEntry CODES_TENSHINOUTA[] = {{"[R] Many Exp & Gold (Battle End)"}};
// LoROM "THE FIREMEN     JAPAN"
constexpr GameCodeEntry CODES_THE_FIREMEN_JAPAN[] = {{"[R] Life Full"}};
// HiROM "RISE OF THE ROBOTS"
constexpr GameCodeEntry CODES_RISE_OF_THE_ROBOTS[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "T.M.N.T. MW"
constexpr GameCodeEntry CODES_T_M_N_T_MW[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "twinbee"
constexpr GameCodeEntry CODES_TWINBEE[] = {{"[R] 1P Life Max"}};
// LoROM "MAKERUNA MAKENDOU"
constexpr GameCodeEntry CODES_MAKERUNA_MAKENDOU[] = {{"[R] Life Max"}};
// LoROM "MAKERUNA! MAKENDO 2"
constexpr GameCodeEntry CODES_MAKERUNA_MAKENDO_2[] = {{"[R] 1P Life Max"}, {"Com Life 0"}};
// HiROM "CRYSTAL BEANS"
constexpr GameCodeEntry CODES_CRYSTAL_BEANS[] = {{"[R] Life 255"}};
// LoROM "MORTAL KOMBAT  "
constexpr GameCodeEntry CODES_MORTAL_KOMBAT[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "MORTAL KOMBAT II"
constexpr GameCodeEntry CODES_MORTAL_KOMBAT_II[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "JUSTICE LEAGUE"
constexpr GameCodeEntry CODES_JUSTICE_LEAGUE[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "PICROSS NP VOL.5"
constexpr GameCodeEntry CODES_PICROSS_NP_VOL_5[] = {{"[R] Time stop"}};
// LoROM "DRAGONS MAGIC"
constexpr GameCodeEntry CODES_DRAGONS_MAGIC[] = {{"[R] Life Max"}};
// HiROM "SUPER GENJIN  "
constexpr GameCodeEntry CODES_SUPER_GENJIN[] = {{"[R] Life Max"}};
// HiROM "SUPER GENJIN 2"
constexpr GameCodeEntry CODES_SUPER_GENJIN_2[] = {{"[R] Life Max"}};
// HiROM "HAGANE  "
constexpr GameCodeEntry CODES_HAGANE[] = {{"[R] Life Max"}};
// HiROM "KISHINDOUJI ZENKI BAT"
constexpr GameCodeEntry CODES_KISHINDOUJI_ZENKI_BAT[] = {{"[R] Life Max"}};
// HiROM "ZENKI DENEIRAIBU"
constexpr GameCodeEntry CODES_ZENKI_DENEIRAIBU[] = {
    {.name = "[R] Life Max", .apply = ZENKI_LIFE_APPLY, .reapply = ZENKI_LIFE_HOLD},
};
// LoROM "BATMAN returns"
constexpr GameCodeEntry CODES_BATMAN_RETURNS[] = {{"[R] Life Max"}};
// LoROM "ﾘﾝｸﾞﾆｶｹﾛ"
constexpr GameCodeEntry CODES_RINGUNIKAKERO[] = {{"[R] Life Max"}, {"[R] 1P Life max & Com Life 0"}};
// LoROM "ｽﾌﾟﾘｶﾞﾝ･ﾊﾟﾜｰﾄﾞ"
constexpr GameCodeEntry CODES_SUPURIGAN_PAWADO[] = {{"[R] Player 5"}};
// HiROM "ｱﾗﾋﾞｱﾝﾅｲﾄ"
constexpr GameCodeEntry CODES_ARABIANNAITO[] = {{"[R] Exp & Gold 65536 (Battle End)"}};
// LoROM "WILD GUNS"
constexpr GameCodeEntry CODES_WILD_GUNS[] = {{"[R] The invincibility"}};
// LoROM "VORTEX"
constexpr GameCodeEntry CODES_VORTEX[] = {{"[R] Life Max"}};
// LoROM "YUYU NO QUIZ DE GO!GO"
constexpr GameCodeEntry CODES_YUYU_NO_QUIZ_DE_GO_GO[] = {{"[R] Quiz Point 100%"}};
// LoROM "TINYTOON adventures"
constexpr GameCodeEntry CODES_TINYTOON_ADVENTURES[] = {{"[R] The invincibility"}};
// LoROM "YUUYUU HAKUSYO 2  "
constexpr GameCodeEntry CODES_YUUYUU_HAKUSYO_2[] = {{"[R] Life Max"}};
// LoROM "SFC ﾄﾞｳｷｭｳｾｲ2"
constexpr GameCodeEntry CODES_SFC_DOUKYUUSEI2[] = {
    {"Money Max"},
    {.name = "Girls Rooms Complete", .apply = DOUKYUUSEI2_GIRLS_ROOMS},
};
// LoROM "ｽｰﾊﾟｰ ﾘｱﾙ ﾏｰｼﾞｬﾝ P4"
constexpr GameCodeEntry CODES_SUPA_RIARU_MAJAN_P4[] = {{"My Point 99900"}};
// LoROM "ｽｰﾊﾟｰﾘｱﾙﾏｰｼﾞｬﾝP5"
constexpr GameCodeEntry CODES_SUPARIARUMAJANP5[] = {{"My Point 999900"}};
// HiROM "ODEKAKE LESTER"
constexpr GameCodeEntry CODES_ODEKAKE_LESTER[] = {{"[R] 1P Life 3"}};
// LoROM "STRIKE GUNNER"
constexpr GameCodeEntry CODES_STRIKE_GUNNER[] = {{"[R] 1P Life 9"}};
// LoROM "BIO METAL"
constexpr GameCodeEntry CODES_BIO_METAL[] = {{"[R] Player 9"}};
// LoROM "SFX DRAGONBALLZ1"
constexpr GameCodeEntry CODES_SFX_DRAGONBALLZ1[] = {{"[R] Hp Full & Ki Full"}};
// LoROM "SPACE BAZOOKA"
constexpr GameCodeEntry CODES_SPACE_BAZOOKA[] = {{"[R] Player Life Full"}, {"[R] Enemy Life Zero"}};
// LoROM "ﾖｯｼｰﾉﾛｰﾄﾞﾊﾝﾃｨﾝｸﾞ"
constexpr GameCodeEntry CODES_YOSSHINORODOHANTEINGU[] = {{"[R] Player Life Full & Shot Full"}};
// LoROM "SUUCHIIPAI"
constexpr GameCodeEntry CODES_SUUCHIIPAI[] = {{"[R] Com Point 0"}};
// LoROM "Kid Klown"
constexpr GameCodeEntry CODES_KID_KLOWN[] = {{"[R] Life Full"}};
// LoROM "Pｰﾏﾝ"
constexpr GameCodeEntry CODES_PMAN[] = {{"[R] Life Full & Half Transparency & Player 9"}};
// LoROM "GENOCIDE "
constexpr GameCodeEntry CODES_GENOCIDE[] = {{"[R] Life Full"}};
// HiROM "NATSUKI CRISIS BATTLE"
constexpr GameCodeEntry CODES_NATSUKI_CRISIS_BATTLE[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// HiROM "ｾｰﾗｰﾑｰﾝ S ｼｭﾔｸｿｳﾀﾞﾂｾﾝ"
constexpr GameCodeEntry CODES_SERAMUN_S_SHUYAKUSOUDATSUSEN[] = {
    {"[R] 1P Life Full"}, {"[R] Com Life 0"}, {"[R] 1P Life Full & Com Life 0"}};
// HiROM "SailorMoonSuperS Vol2"
constexpr GameCodeEntry CODES_SAILORMOONSUPERS_VOL2[] = {
    {"[R] 1P Life Full"}, {"[R] Com Life 0"}, {"[R] 1P Life Full & Com Life 0"}};
// LoROM "GUNDAMW ENDLESSDUEL"
constexpr GameCodeEntry CODES_GUNDAMW_ENDLESSDUEL[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// HiROM "SFC GGUNDAM"
constexpr GameCodeEntry CODES_SFC_GGUNDAM[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "SFX GEGEGENOKITARO 1"
constexpr GameCodeEntry CODES_SFX_GEGEGENOKITARO_1[] = {{"[R] 1P Life Full"}};
// LoROM "SFX VｰGUNDAM"
constexpr GameCodeEntry CODES_SFX_VGUNDAM[] = {{"[R] 1P Life Full"}};
// LoROM "ROKUDENASI BLUES"
constexpr GameCodeEntry CODES_ROKUDENASI_BLUES[] = {{"[R] 1P Life Full"}};
// HiROM "S-ONI2"
constexpr GameCodeEntry CODES_S_ONI2[] = {{"[R] Exp 65535"}};
// HiROM "RYUUKO NO KEN"
constexpr GameCodeEntry CODES_RYUUKO_NO_KEN[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// HiROM "RYUUKONOKEN2"
constexpr GameCodeEntry CODES_RYUUKONOKEN2[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "WORLD HEROES 2"
constexpr GameCodeEntry CODES_WORLD_HEROES_2[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// HiROM "SFC ﾋﾞｼｮｳｼﾞｮｾﾝｼ ｾ_ﾗ_ﾑ"
constexpr GameCodeEntry CODES_SFC_BISHOUJOSENSHI_SE_RA_MU[] = {
    {.name = "1P Life Full", .apply = SAILOR_MOON_1P_LIFE, .flags = GAME_CODE_LOCKS | GAME_CODE_NO_REAPPLY},
};
// HiROM "SFC SAILORMOON R"
constexpr GameCodeEntry CODES_SFC_SAILORMOON_R[] = {
    {.name = "1P Life Full", .apply = SAILOR_MOON_1P_LIFE, .flags = GAME_CODE_LOCKS | GAME_CODE_NO_REAPPLY},
};
// LoROM "ｱﾆｷ･ﾊﾞｸﾚﾂ"
constexpr GameCodeEntry CODES_ANIKI_BAKURETSU[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "Choplifter III"
constexpr GameCodeEntry CODES_CHOPLIFTER_III[] = {{"[R] Life Full"}};
// LoROM "ｽｰﾊﾟｰ ﾌｧﾐﾘｰ ｹﾞﾚﾝﾃﾞ"
constexpr GameCodeEntry CODES_SUPA_FUAMIRI_GERENDE[] = {{"[R] 1P Goal"}};
// HiROM "WORLD HEROES   "
constexpr GameCodeEntry CODES_WORLD_HEROES[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "SHONEN NINJA SASUKE"
constexpr GameCodeEntry CODES_SHONEN_NINJA_SASUKE[] = {{"[R] 1P Life Full"}};
// LoROM "BATTLE MOBILE"
constexpr GameCodeEntry CODES_BATTLE_MOBILE[] = {{"[R] Life Full & Player 9"}};
// LoROM "M A J I N T E N S E I"
constexpr GameCodeEntry CODES_M_A_J_I_N_T_E_N_S_E_I[] = {{"Leader Exp 65534"},
                                                         {"[R] Money & Mag Max (Battle End)"}};
// HiROM "ﾏ ｼﾞﾝ ﾃ ﾝ ｾ ｲ 2"
constexpr GameCodeEntry CODES_MA_JIN_TE_N_SE_I_2[] = {{"[R] Exp 100 (Battle End)"},
                                                      {"[R] Money & Mag Max (Battle End)"}};
// HiROM "PRETTY FIGHTER"
constexpr GameCodeEntry CODES_PRETTY_FIGHTER[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "YOUKAI BUSTER RUKA"
constexpr GameCodeEntry CODES_YOUKAI_BUSTER_RUKA[] = {{"[R] 1P Life Full"}};
// LoROM "ODYSSELYA2"
constexpr GameCodeEntry CODES_ODYSSELYA2[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "ODYSSELYA   "
constexpr GameCodeEntry CODES_ODYSSELYA[] = {{"[R] Many Exp"}, {"Gold Max"}};
// HiROM "BATTLE TYCOON"
constexpr GameCodeEntry CODES_BATTLE_TYCOON[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "SUPER ALESTE"
constexpr GameCodeEntry CODES_SUPER_ALESTE[] = {{"[R] The invincibility"}};
// LoROM "GS MIKAMI"
constexpr GameCodeEntry CODES_GS_MIKAMI[] = {{"[R] 1P Life Full"}};
// HiROM "Shooting Collection"
constexpr GameCodeEntry CODES_SHOOTING_COLLECTION[] = {{"[R] The invincibility (Star Soldier)"},
                                                       {"[R] Life Full (Hector 87)"},
                                                       {"[R] The invincibility (Starforce)"}};
// LoROM "SD THE GREATBATTLE"
constexpr GameCodeEntry CODES_SD_THE_GREATBATTLE[] = {{"[R] 1P Life Full"}};
// LoROM "LAST FIGHTER TWIN"
constexpr GameCodeEntry CODES_LAST_FIGHTER_TWIN[] = {{"[R] 1P Life Full"}};
// LoROM "THE GREATBATTLE 3"
constexpr GameCodeEntry CODES_THE_GREATBATTLE_3[] = {{"[R] 1P Life Full"}};
// LoROM "THE GREATBATTLE 4"
constexpr GameCodeEntry CODES_THE_GREATBATTLE_4[] = {{"[R] 1P Life Full"}};
// LoROM "THE GREATBATTLE 5"
constexpr GameCodeEntry CODES_THE_GREATBATTLE_5[] = {{"[R] 1P Life Full"}};
// LoROM "ｻﾞ･ｸﾞﾚｲﾄﾊﾞﾄﾙ ｶﾞｲﾃﾞﾝ 2"
constexpr GameCodeEntry CODES_ZA_GUREITOBATORU_GAIDEN_2[] = {{"[R] 1P Life Full"}};
// LoROM "POWER RANGERS 1"
constexpr GameCodeEntry CODES_POWER_RANGERS_1[] = {{"[R] 1P Life Full"}};
// LoROM "HOKUTO NO KEN 6"
constexpr GameCodeEntry CODES_HOKUTO_NO_KEN_6[] = {{"[R] 1P Life Full"}};
// HiROM "HOKUTO NO KEN 7"
constexpr GameCodeEntry CODES_HOKUTO_NO_KEN_7[] = {{"[R] 1P Life Full"}};
// LoROM "SKI PARADISE"
constexpr GameCodeEntry CODES_SKI_PARADISE[] = {{"[R] Time Max"}};
// LoROM "UFO KAMEN YAKISOBAN"
constexpr GameCodeEntry CODES_UFO_KAMEN_YAKISOBAN[] = {{"[R] 1P Life Full"}};
// LoROM "Tetsuwan Atom"
constexpr GameCodeEntry CODES_TETSUWAN_ATOM[] = {{"[R] 1P Life Full"}};
// LoROM "ﾏｼﾞｶﾙﾎﾟｯﾌﾟﾝ"
constexpr GameCodeEntry CODES_MAJIKARUPOPPUN[] = {{"[R] 1P Life Full"}};
// LoROM "ｽｰﾊﾟｰ ﾀﾘｶﾝ"
constexpr GameCodeEntry CODES_SUPA_TARIKAN[] = {{"[R] 1P Life Full"}};
// LoROM "SUPER E.D.F."
constexpr GameCodeEntry CODES_SUPER_E_D_F[] = {{"[R] 1P Life Full"}};
// LoROM "DEAD DANCE"
constexpr GameCodeEntry CODES_DEAD_DANCE[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "ARKANOID DOH IT AGAIN"
constexpr GameCodeEntry CODES_ARKANOID_DOH_IT_AGAIN[] = {{"[R] The invincibility"}, {"[R] Stage Clear"}};
// LoROM "MAJYUUOU"
constexpr GameCodeEntry CODES_MAJYUUOU[] = {{"[R] 1P Life Full"}};
// LoROM "BATTLE BLAZE"
constexpr GameCodeEntry CODES_BATTLE_BLAZE[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "Power ATHLETE"
constexpr GameCodeEntry CODES_POWER_ATHLETE[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "ASHITANO JOE"
constexpr GameCodeEntry CODES_ASHITANO_JOE[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "SHIEN THE BLADE CHASE"
constexpr GameCodeEntry CODES_SHIEN_THE_BLADE_CHASE[] = {{"[R] 1P Life Full"}};
// LoROM "KING OF THE MONSTERS "
constexpr GameCodeEntry CODES_KING_OF_THE_MONSTERS[] = {{"[R] 1P Life Full"}};
// HiROM "KING OF THE MONSTERS2"
constexpr GameCodeEntry CODES_KING_OF_THE_MONSTERS2[] = {{"[R] 1P Life Full"}};
// LoROM "Super V.G."
constexpr GameCodeEntry CODES_SUPER_V_G[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "THUNDER SPIRITS"
constexpr GameCodeEntry CODES_THUNDER_SPIRITS[] = {{"[R] The invincibility"}};
// LoROM "SYVALION"
constexpr GameCodeEntry CODES_SYVALION[] = {{"[R] The invincibility"}};
// LoROM "BATTLE MASTER"
constexpr GameCodeEntry CODES_BATTLE_MASTER[] = {{"[R] 1P Life Full"}, {"[R] Com Life 0"}};
// LoROM "FMW       "
constexpr GameCodeEntry CODES_FMW[] = {{"[R] 1P Life Full"}};
// HiROM "RAYEARTH"
constexpr GameCodeEntry CODES_RAYEARTH[] = {{"[R] Many Exp & Many Gold (Battle End)"}};
// LoROM "CACOMA KNIGHT"
constexpr GameCodeEntry CODES_CACOMA_KNIGHT[] = {{"[R] Player 9"}};
// LoROM "SFC ｸﾚﾖﾝｼﾝﾁｬﾝ "
constexpr GameCodeEntry CODES_SFC_KUREYONSHINCHAN[] = {{"[R] 1P Life Full"}};
// LoROM "SFC ｸﾚﾖﾝｼﾝﾁｬﾝ2"
constexpr GameCodeEntry CODES_SFC_KUREYONSHINCHAN2[] = {{"[R] 1P Life Full"}};
// LoROM "SFC ｶﾒﾝﾗｲﾀﾞｰ"
constexpr GameCodeEntry CODES_SFC_KAMENRAIDA[] = {{"[R] 1P Life Full"}};
// LoROM "SFC ﾏｼﾞﾝｶﾞｰZ"
constexpr GameCodeEntry CODES_SFC_MAJINGAZ[] = {{"[R] 1P Life Full"}};
// LoROM "SFX ｳﾞｨﾙｶﾞｽﾄ 1"
constexpr GameCodeEntry CODES_SFX_VUIRUGASUTO_1[] = {{"Exp Max"}, {"Gold Max"}};
// HiROM "PICROSS NP VOL.6"
constexpr GameCodeEntry CODES_PICROSS_NP_VOL_6[] = {{"[R] Time stop"}};
// HiROM "TRAVERSE"
constexpr GameCodeEntry CODES_TRAVERSE[] = {{"Gold Max"}};
// LoROM "F-ZERO  "
constexpr GameCodeEntry CODES_F_ZERO[] = {{"[R] Fuel Full & Turbo Max"}};
// LoROM "LENNUS  "
constexpr GameCodeEntry CODES_LENNUS[] = {{"Exp Max"}, {"Gold Max"}};
// HiROM "Lennus 2"
constexpr GameCodeEntry CODES_LENNUS_2[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "MUSYA   "
constexpr GameCodeEntry CODES_MUSYA[] = {{"[R] 1P Life Full"}};
// HiROM "ELFARIA2"
constexpr GameCodeEntry CODES_ELFARIA2[] = {{"[R] Exp Max"}};
// HiROM "CLOCK TOWER SFX"
constexpr GameCodeEntry CODES_CLOCK_TOWER_SFX[] = {{"[R] 1P Life Full"}};
// LoROM "Ys5   "
constexpr GameCodeEntry CODES_YS5[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "Ys5EXPERT"
constexpr GameCodeEntry CODES_YS5EXPERT[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "DION    "
constexpr GameCodeEntry CODES_DION[] = {{"[R] 1P Life 5 & Bomb 3"}};
// LoROM "SPACE INVADERS"
constexpr GameCodeEntry CODES_SPACE_INVADERS[] = {{"[R] Player 9"}};
// HiROM "PICROSS NP VOL.7"
constexpr GameCodeEntry CODES_PICROSS_NP_VOL_7[] = {{"[R] Time stop"}};
// HiROM "FARLANDSTORY2"
constexpr GameCodeEntry CODES_FARLANDSTORY2[] = {{"[R] Exp & Gold Max (Battle End)"}};
// HiROM "ﾊﾞﾄﾙﾛﾎﾞｯﾄ ﾚﾂﾃﾞﾝ"
constexpr GameCodeEntry CODES_BATORUROBOTTO_RETSUDEN[] = {{"Apple & Energy Point Max"}};
// LoROM "DUAL ORB     "
constexpr GameCodeEntry CODES_DUAL_ORB[] = {{"[R] Exp & Gold Max (Battle End)"}};
// HiROM "DUAL ORB II"
constexpr GameCodeEntry CODES_DUAL_ORB_II[] = {{"[R] Many Exp & Many Gold (Battle End)"}};
// LoROM "DEATH BRADE "
constexpr GameCodeEntry CODES_DEATH_BRADE[] = {{"[R] Life Full"}};
// LoROM "MAGNA BRABAN"
constexpr GameCodeEntry CODES_MAGNA_BRABAN[] = {{"[R] Many Exp (Battle End)"}};
// LoROM "DINOSAURS (J)"
constexpr GameCodeEntry CODES_DINOSAURS_J[] = {{"[R] Life Full & Half Transparency"}};
// LoROM "NITROPUNKS (JAPAN)"
constexpr GameCodeEntry CODES_NITROPUNKS_JAPAN[] = {{"[R] The invincibility"}};
// HiROM "HAMMERIN' HARRY (JPN)"
constexpr GameCodeEntry CODES_HAMMERIN_HARRY_JPN[] = {{"[R] Life Full"}};
// LoROM "PLOK    "
constexpr GameCodeEntry CODES_PLOK[] = {{"[R] Life Full"}};
// HiROM "DARIUS FORCE"
constexpr GameCodeEntry CODES_DARIUS_FORCE[] = {{"[R] The invincibility (Stage Clear Code Off)"}};
// LoROM "DARIUS TWIN"
constexpr GameCodeEntry CODES_DARIUS_TWIN[] = {{"[R] The invincibility"}};
// LoROM "BLAZEON   "
constexpr GameCodeEntry CODES_BLAZEON[] = {{"[R] The invincibility"}};
// LoROM "METAL JACK  "
constexpr GameCodeEntry CODES_METAL_JACK[] = {{"[R] Life Full"}};
// LoROM "BARAYAROU   "
constexpr GameCodeEntry CODES_BARAYAROU[] = {{"[R] Life Full"}};
// LoROM "RENDERING RANGER R2"
constexpr GameCodeEntry CODES_RENDERING_RANGER_R2[] = {{"[R] Life Full"}};
// LoROM "ｶﾙﾗｵｳ     "
constexpr GameCodeEntry CODES_KARURAOU[] = {{"[R] Half Transparency"}};
// LoROM "JERRY BOY   "
constexpr GameCodeEntry CODES_JERRY_BOY[] = {{"[R] Half Transparency"}};
// LoROM "GOLDEN FIGHTER"
constexpr GameCodeEntry CODES_GOLDEN_FIGHTER[] = {{"[R] Life Full"}};
// LoROM "HIRYU NO KEN HYPER"
constexpr GameCodeEntry CODES_HIRYU_NO_KEN_HYPER[] = {{"[R] Life Full"}};
// LoROM "SD HIRYU NO KEN"
constexpr GameCodeEntry CODES_SD_HIRYU_NO_KEN[] = {{"[R] Life Full"}};
// HiROM "GHOST CHASER DENSEI"
constexpr GameCodeEntry CODES_GHOST_CHASER_DENSEI[] = {{"[R] Life Full"}};
// HiROM "PICROSS NP VOL.8"
constexpr GameCodeEntry CODES_PICROSS_NP_VOL_8[] = {{"[R] Time stop"}};
// LoROM "MORYO SENKI MADARA 2"
constexpr GameCodeEntry CODES_MORYO_SENKI_MADARA_2[] = {{"[R] Many Exp & Gold 65535 (Battle End)"}};
// HiROM "ASCII DARK LAW"
constexpr GameCodeEntry CODES_ASCII_DARK_LAW[] = {{"Gold Max"}};
// LoROM "ｿﾘｯﾄﾞﾗﾝﾅｰ"
constexpr GameCodeEntry CODES_SORIDDORANNA[] = {{"Gold Max"}};
// LoROM "SUPER PANG"
constexpr GameCodeEntry CODES_SUPER_PANG[] = {{"[R] Bubble Stop"}};
// LoROM "OSSU!! KARATEBU"
constexpr GameCodeEntry CODES_OSSU_KARATEBU[] = {{"[R] 1P Life Max"}};
// LoROM "Sansa 2   "
constexpr GameCodeEntry CODES_SANSA_2[] = {{"[R] Exp 65535"}, {"Money Max"}};
// LoROM "INDIANA JONES GREAT"
constexpr GameCodeEntry CODES_INDIANA_JONES_GREAT[] = {{"[R] Half Transparency & Life Full"}};
// LoROM "Time Cop Japan"
constexpr GameCodeEntry CODES_TIME_COP_JAPAN[] = {{"[R] Half Transparency"}};
// LoROM "ADD-ON BASE CASSETE" with slot title "SD ｶﾞﾝﾀﾞﾑ GN-A"
constexpr GameCodeEntry CODES_SLOT_SD_GANDAMU_GN_A[] = {{"Money Max"}};
// LoROM "ADD-ON BASE CASSETE" with slot title "SD ｶﾞﾝﾀﾞﾑ GN-B"
constexpr GameCodeEntry CODES_SLOT_SD_GANDAMU_GN_B[] = {{"Money Max"}};
// LoROM "ADD-ON BASE CASSETE" with slot title "SD ｶﾞﾝﾀﾞﾑ GN-C"
constexpr GameCodeEntry CODES_SLOT_SD_GANDAMU_GN_C[] = {{"Money Max"}};
// LoROM "ADD-ON BASE CASSETE" with slot title "SD ｶﾞﾝﾀﾞﾑ GN-D"
constexpr GameCodeEntry CODES_SLOT_SD_GANDAMU_GN_D[] = {{"Money Max"}};
// LoROM "ADD-ON BASE CASSETE" with slot title "SD ｶﾞﾝﾀﾞﾑ GN-E"
constexpr GameCodeEntry CODES_SLOT_SD_GANDAMU_GN_E[] = {{"Money Max"}};
// LoROM "ADD-ON BASE CASSETE" with slot title "SD ｶﾞﾝﾀﾞﾑ GN-F"
constexpr GameCodeEntry CODES_SLOT_SD_GANDAMU_GN_F[] = {{"Money Max"}};
// LoROM "LAS VEGAS DREAM"
constexpr GameCodeEntry CODES_LAS_VEGAS_DREAM[] = {{"Money Max ($9999998)"}};
// LoROM "CYBORG 009"
constexpr GameCodeEntry CODES_CYBORG_009[] = {{"[R] HP & SP Max"}};
// LoROM "SUPER BIKKURIMAN"
constexpr GameCodeEntry CODES_SUPER_BIKKURIMAN[] = {{"[R] 1P Life Max"}, {"[R] COM Life 0"}};
// LoROM "SUPER PUYOPUYO  "
constexpr GameCodeEntry CODES_SUPER_PUYOPUYO[] = {{"[R] 1Player Win"}};
// LoROM "ｽｰﾊﾟｰﾌﾟﾖﾌﾟﾖﾂｳ"
constexpr GameCodeEntry CODES_SUPAPUYOPUYOTSUU[] = {{"[R] 1Player Win"}};
// LoROM "FIRST SAMURAI"
constexpr GameCodeEntry CODES_FIRST_SAMURAI[] = {{"[R] Life Full"}};
// LoROM "SFX ｷﾝﾆｸﾏﾝ 1"
constexpr GameCodeEntry CODES_SFX_KINNIKUMAN_1[] = {{"[R] 1P Life Full"}, {"[R] COM Life 0"}};
// LoROM "ｽｰﾊﾟｰﾊﾞﾚｰ2"
constexpr GameCodeEntry CODES_SUPABARE2[] = {{"Point 14-0"}};
// LoROM "HYPER ZONE"
constexpr GameCodeEntry CODES_HYPER_ZONE[] = {{"[R] Power Full"}};
// LoROM "DRAGON KNIGHT 4"
constexpr GameCodeEntry CODES_DRAGON_KNIGHT_4[] = {{"[R] Item Full"}};
// LoROM "CYBER KNIGHT 2"
constexpr GameCodeEntry CODES_CYBER_KNIGHT_2[] = {{"Exp Max & LP Max"},
                                                  {"[R] LP & EP Max (This Code Battle Only)"}};
// LoROM "CYBER KNIGHT  "
constexpr GameCodeEntry CODES_CYBER_KNIGHT[] = {{"Exp Max"},
                                                {"[R] Master Player Nouryoku Point (Start Only)"}};
// LoROM "SUPER NINJA KUN"
constexpr GameCodeEntry CODES_SUPER_NINJA_KUN[] = {{"[R] Half Transparency"}};
// LoROM "EXHAUST HEAT  "
constexpr GameCodeEntry CODES_EXHAUST_HEAT[] = {{"Money Max"}};
// HiROM "SUPER MARIO KART"
constexpr GameCodeEntry CODES_SUPER_MARIO_KART[] = {{"Item Box Thunder"}};
// LoROM "DIGITAL DEVIL STORY  "
constexpr GameCodeEntry CODES_DIGITAL_DEVIL_STORY[] = {{"[R] Many Exp & Mag & Gold (Battle End)"}};
// HiROM "DAIKAIJYUMONOGATARI2"
constexpr GameCodeEntry CODES_DAIKAIJYUMONOGATARI2[] = {{"[R] Many Exp & Gold (Battle End)"}};
// LoROM "ｴｱｰﾏﾈｼﾞﾒﾝﾄ･ｵｵｿﾞﾗﾆｶｹﾙ"
constexpr GameCodeEntry CODES_EAMANEJIMENTO_OOZORANIKAKERU[] = {{"Money Max"}};
// LoROM "ｴｱｰﾏﾈｼﾒﾝﾄ2･ｴｳｸｳｵｳｦﾒｻｾ"
constexpr GameCodeEntry CODES_EAMANESHIMENTO2_EUKUUOUWOMESASE[] = {{"Money Max"}};
// LoROM "NANGOKUSYONEN PAPUWA"
constexpr GameCodeEntry CODES_NANGOKUSYONEN_PAPUWA[] = {{"[R] Life Max"}};
// LoROM "HARMELUNNOBAIOLINHIKI"
constexpr GameCodeEntry CODES_HARMELUNNOBAIOLINHIKI[] = {{"[R] Life Max"}};
// LoROM "tsuyoshi pazurudama"
constexpr GameCodeEntry CODES_TSUYOSHI_PAZURUDAMA[] = {{"[R] 1Player Win"}};
// HiROM "COLUMNS  "
constexpr GameCodeEntry CODES_COLUMNS[] = {{"[R] 1Player Win"}};
// HiROM "MAGICAL DROP 2"
constexpr GameCodeEntry CODES_MAGICAL_DROP_2[] = {{"[R] 1Player Win"}};
// LoROM "ROCKMAN X2"
constexpr GameCodeEntry CODES_ROCKMAN_X2[] = {{"[R] The half transparency"}, {"[R] Life Max"}};
// LoROM "ROCKMAN X3"
constexpr GameCodeEntry CODES_ROCKMAN_X3[] = {{"[R] The half transparency"}, {"[R] Life Max"}};
// LoROM "DEZAEMON"
constexpr GameCodeEntry CODES_DEZAEMON[] = {{"[R] The invincibility & Bomb 5"}};
// HiROM "TEITOKU NO KETSUDAN 2"
constexpr GameCodeEntry CODES_TEITOKU_NO_KETSUDAN_2[] = {{"Status Up (Japan)"}, {"Status Up (Usa)"}};
// LoROM "SUPER H.Q.  "
constexpr GameCodeEntry CODES_SUPER_H_Q[] = {{"[R] Time 90 & Turbo 3 & Life Max"}};
// LoROM "RAIDEN DENSETSU"
constexpr GameCodeEntry CODES_RAIDEN_DENSETSU[] = {{"[R] Player 3 & Bomb 3 & Wepon Max"}};
// LoROM "KENTOUOU WORLDCHAMPIO"
constexpr GameCodeEntry CODES_KENTOUOU_WORLDCHAMPIO[] = {{"[R] 1P Punch Point 6 & Com Punch Point 0"}};
// LoROM "ROCK N  ROLL RACING"
constexpr GameCodeEntry CODES_ROCK_N_ROLL_RACING[] = {{"[R] Money Max"}};
// LoROM "RPM RACING  "
constexpr GameCodeEntry CODES_RPM_RACING[] = {{"[R] Money Max"}};
// HiROM "FIRE PROWRESTLING X"
constexpr GameCodeEntry CODES_FIRE_PROWRESTLING_X[] = {{"[R] Edit Point Free"}};
// HiROM "SFPX PREMIUM version"
constexpr GameCodeEntry CODES_SFPX_PREMIUM_VERSION[] = {{"[R] Edit Point Free"}};
// LoROM "FLYING HERO BUGYURU"
constexpr GameCodeEntry CODES_FLYING_HERO_BUGYURU[] = {
    {"[R] The invincibility & Bomb 05"}, {"[R] Bomb 05"}, {"[R] The invincibility"}};
// LoROM "DIGITAL DEVIL STORY 2"
constexpr GameCodeEntry CODES_DIGITAL_DEVIL_STORY_2[] = {{"[R] Many Exp & Mag & Gold (Battle End)"}};
// LoROM "DIGITAL DEVIL STORY X"
constexpr GameCodeEntry CODES_DIGITAL_DEVIL_STORY_X[] = {{"[R] Many Exp & Mag & Gold (Battle End)"}};
// HiROM "ｺﾞｼﾞﾗ ｶｲｼﾞｭｳﾀﾞｲｹｯｾﾝ"
constexpr GameCodeEntry CODES_GOJIRA_KAIJUUDAIKESSEN[] = {
    {"[R] 1P Life full"}, {"[R] Com Life 0"}, {"[R] 1P Life full & Com Life 0"}};
// LoROM "SUPER VIRTUAL BOXING"
constexpr GameCodeEntry CODES_SUPER_VIRTUAL_BOXING[] = {
    {"[R] 1P Life full"}, {"[R] Com Life 0"}, {"[R] 1P Life full & Com Life 0"}};
// LoROM "JANJYU GAKUEN 2"
constexpr GameCodeEntry CODES_JANJYU_GAKUEN_2[] = {{"[R] State Max"}};
// HiROM "GK-WRECKING CREW"
constexpr GameCodeEntry CODES_GK_WRECKING_CREW[] = {{"[R] 1Player Win"}};
// LoROM "TETRIS BATTLE GAIDEN"
constexpr GameCodeEntry CODES_TETRIS_BATTLE_GAIDEN[] = {{"[R] 1Player Win"}};
// LoROM "ﾄﾞｯｽﾝ ｶﾞﾝｾｷ ﾊﾞﾄﾙ"
constexpr GameCodeEntry CODES_DOSSUN_GANSEKI_BATORU[] = {{"[R] Com Life 0"}};
// HiROM "WRESTLEMANIA  "
constexpr GameCodeEntry CODES_WRESTLEMANIA[] = {{"[R] Com Life 0"}};
// LoROM "T2 ARCADE  "
constexpr GameCodeEntry CODES_T2_ARCADE[] = {{"[R] Life Max & Gun Max"}};
// LoROM "ﾂｯﾊﾟﾘ ｵｵｽﾞﾓｳ ﾘｯｼﾝｼｭｯｾ"
constexpr GameCodeEntry CODES_TSUPPARI_OOZUMOU_RISSHINSHUSSE[] = {{"[R] 1P Life Max & Com Life 0"}};
// HiROM "ｽﾊﾟﾎﾟｰﾝ   "
constexpr GameCodeEntry CODES_SUPAPON[] = {{"[R] Player 3 & Star Max"}};
// HiROM "ｽﾊﾟﾎﾟｰﾝ DX"
constexpr GameCodeEntry CODES_SUPAPON_DX[] = {{"[R] Player 3 & Star Max"}};
// HiROM "shooting macross"
constexpr GameCodeEntry CODES_SHOOTING_MACROSS[] = {{"[R] 1P Life Max"}};
// LoROM "Mr.Do!  "
constexpr GameCodeEntry CODES_MR_DO[] = {{"[R] The invincibility"}};
// HiROM "Psycho dream"
constexpr GameCodeEntry CODES_PSYCHO_DREAM[] = {{"[R] The invincibility & Flash Attack & Life Max"}};
// HiROM "LAST BIBLE 3"
constexpr GameCodeEntry CODES_LAST_BIBLE_3[] = {{"[R] Many Exp & Gold (Battle End)"},
                                                {"[R] Level Up Point Lock"}};
// LoROM "SUPER ｹｲﾘﾝ"
constexpr GameCodeEntry CODES_SUPER_KEIRIN[] = {{"Many Money"}};
// LoROM "INCRED. CRASH DUMMIES"
constexpr GameCodeEntry CODES_INCRED_CRASH_DUMMIES[] = {{"[R] The half transparency"}};
// LoROM "VIRTUAL BART"
constexpr GameCodeEntry CODES_VIRTUAL_BART[] = {{"[R] The half transparency"}};
// LoROM "STARGATE"
constexpr GameCodeEntry CODES_STARGATE[] = {{"[R] The half transparency"}};
// LoROM "SENGOKU DENSYO"
constexpr GameCodeEntry CODES_SENGOKU_DENSYO[] = {{"[R] Life Max"}};
// LoROM "SIDE POCKET"
constexpr GameCodeEntry CODES_SIDE_POCKET[] = {{"[R] Ball 16"}};
// LoROM "OZUMOU SPIRIT"
constexpr GameCodeEntry CODES_OZUMOU_SPIRIT[] = {{"[R] Tairyoku Max (1P)"}, {"[R] Tairyoku Max (2P)"}};
// HiROM "WOLFENSTEIN 3D"
constexpr GameCodeEntry CODES_WOLFENSTEIN_3D[] = {{"[R] Life 100%"}};
// LoROM "ｸﾆｵｸﾝﾉ ﾄﾞｯｼﾞﾎﾞ-ﾙ"
constexpr GameCodeEntry CODES_KUNIOKUNNO_DOJJIBO_RU[] = {{"Many Money"}};
// LoROM "ｾﾞﾛﾖﾝﾁｬﾝﾌﾟ ﾀﾞﾌﾞﾙｱｰﾙ"
constexpr GameCodeEntry CODES_ZEROYONCHANPU_DABURUARU[] = {{"Many Money"}};
// HiROM "ｾﾞﾛﾖﾝﾁｬﾝﾌﾟRRZ"
constexpr GameCodeEntry CODES_ZEROYONCHANPURRZ[] = {{"Many Money"}};
// HiROM "Winning Post  "
constexpr GameCodeEntry CODES_WINNING_POST[] = {{"Many Money"}};
// HiROM "Winning Post 2"
constexpr GameCodeEntry CODES_WINNING_POST_2[] = {{"Many Money"}};
// HiROM "WinningPost2ﾌﾟﾛｸﾞﾗﾑ96"
constexpr GameCodeEntry CODES_WINNINGPOST2PUROGURAMU96[] = {{"Many Money"}};
// LoROM "CLASSIC ROAD  "
constexpr GameCodeEntry CODES_CLASSIC_ROAD[] = {{"Many Money"}};
// LoROM "CLASSIC ROAD 2"
constexpr GameCodeEntry CODES_CLASSIC_ROAD_2[] = {{"Many Money"}};
// LoROM "SUPER FAMICOM JOJO"
constexpr GameCodeEntry CODES_SUPER_FAMICOM_JOJO[] = {{"Many Money"}};
// HiROM "EMERALD DRAGON"
constexpr GameCodeEntry CODES_EMERALD_DRAGON[] = {
    {"Many Money"}, {"[R] Many Exp (Battle End)"}, {"[R] Not Battle"}};
// LoROM "Star Ocean"
constexpr GameCodeEntry CODES_STAR_OCEAN[] = {{"Exp Max"}, {"Gold Max"}};
// LoROM "SMASH T.V."
constexpr GameCodeEntry CODES_SMASH_T_V[] = {
    {.name = "[R] The invincibility", .apply = SMASH_TV_INVINCIBLE},
};
// LoROM "REVOLUTION X"
constexpr GameCodeEntry CODES_REVOLUTION_X[] = {{"[R] 1P & 2P Recode 999 & Life Max"}};
// LoROM "ALIEN-3"
constexpr GameCodeEntry CODES_ALIEN_3[] = {{"[R] 1P Life Max & Gun Max"}};
// LoROM "A LEAGUE SOCCER"
constexpr GameCodeEntry CODES_A_LEAGUE_SOCCER[] = {{"[R] 1P Point 99 & Time 0:00"}};
// LoROM "DORAKEY NO KUSAYAKIU"
constexpr GameCodeEntry CODES_DORAKEY_NO_KUSAYAKIU[] = {{"[R] 1P Point 99 & 2 Out"}};
// LoROM "DOLUCKY PUZZLE TOUR"
constexpr GameCodeEntry CODES_DOLUCKY_PUZZLE_TOUR[] = {{"[R] Bomb 03"}, {"[R] 1P Player Win"}};
// LoROM "AFTER SCHOOL"
constexpr GameCodeEntry CODES_AFTER_SCHOOL[] = {{"Money Max"}};
// LoROM "ｵﾄﾎﾞｹﾆﾝｼﾞｬｺﾛｼｱﾑ"
constexpr GameCodeEntry CODES_OTOBOKENINJAKOROSHIAMU[] = {{"[R] The invincibility"}};
// LoROM "SUPER KICK BOXING"
constexpr GameCodeEntry CODES_SUPER_KICK_BOXING[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "SUPER ULTRA BASEBALL"
constexpr GameCodeEntry CODES_SUPER_ULTRA_BASEBALL[] = {{"[R] Edit Point Max"}};
// LoROM "ULTRA BASEBALL2  "
constexpr GameCodeEntry CODES_ULTRA_BASEBALL2[] = {{"[R] Edit Point Max"}};
// LoROM "KAZENOSYLPHID"
constexpr GameCodeEntry CODES_KAZENOSYLPHID[] = {{"Money Max"}};
// LoROM "YOKOZUNAMONOGATARI"
constexpr GameCodeEntry CODES_YOKOZUNAMONOGATARI[] = {{"Money Max"}};
// LoROM "BRUTAL    "
constexpr GameCodeEntry CODES_BRUTAL[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// LoROM "STONE PROTECTORS"
constexpr GameCodeEntry CODES_STONE_PROTECTORS[] = {{"[R] Life Max"}};
// LoROM "KEIRINOH    "
constexpr GameCodeEntry CODES_KEIRINOH[] = {{"Money Max"}};
// LoROM "PUZZLE STADIUM"
constexpr GameCodeEntry CODES_PUZZLE_STADIUM[] = {{"[R] 1P Player Win"}};
// LoROM "ﾄﾞｯｼﾞﾀﾞﾝﾍﾟｲ"
constexpr GameCodeEntry CODES_DOJJIDANPEI[] = {{"[R] 1P Player Win"}};
// LoROM "XAK 1  "
constexpr GameCodeEntry CODES_XAK_1[] = {{"[R] 1P Life Full"}, {"Exp Max"}, {"Gold Max"}};
// LoROM "ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ 1 ﾌｼﾞ"
constexpr GameCodeEntry CODES_HISSATSUPACHINKOKOREKUSHON_1_FUJI[] = {{"CR - 999900"}};
// LoROM "ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ 2 ﾌｼﾞ"
constexpr GameCodeEntry CODES_HISSATSUPACHINKOKOREKUSHON_2_FUJI[] = {{"CR - 99999900"}};
// LoROM "ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ3ﾀﾞｲｲﾁ"
constexpr GameCodeEntry CODES_HISSATSUPACHINKOKOREKUSHON3DAIICHI[] = {{"CR - 500000000"}};
// LoROM "ﾋｯｻﾂﾊﾟﾁﾝｺｺﾚｸｼｮﾝ4ｷｮｳﾗｸ"
constexpr GameCodeEntry CODES_HISSATSUPACHINKOKOREKUSHON4KYOURAKU[] = {{"CR - 999999900"}};
// LoROM "ﾎﾟﾎﾟｲｯﾄ ﾍﾍﾞﾚｹ"
constexpr GameCodeEntry CODES_POPOITTO_HEBEREKE[] = {{"[R] 1P Player Win"}};
// LoROM "HEBEREKE NO PUZZLE"
constexpr GameCodeEntry CODES_HEBEREKE_NO_PUZZLE[] = {{"[R] Time Stop"}};
// LoROM "HEBEREKE NO POPUN"
constexpr GameCodeEntry CODES_HEBEREKE_NO_POPUN[] = {{"[R] 1P Player Win"}};
// LoROM "Cu-On-Pa SFC"
constexpr GameCodeEntry CODES_CU_ON_PA_SFC[] = {{"[R] Stage Clear"}};
// HiROM "ZIG ZAG CAT"
constexpr GameCodeEntry CODES_ZIG_ZAG_CAT[] = {{"[R] Player 5"}, {"Money Max"}};
// LoROM "ﾀﾞﾙﾏﾄﾞｳｼﾞｮｳ"
constexpr GameCodeEntry CODES_DARUMADOUJOU[] = {{"[R] Timer Full"}, {"[R] Remainder 9 hand"}};
// LoROM "JIKKYOU-PROWRESTLING"
constexpr GameCodeEntry CODES_JIKKYOU_PROWRESTLING[] = {
    {"[R] Waza Point Max"}, {"Jump 1996-3 (First Month)"}, {"Jump 2001-3 (Last Month)"}};
// LoROM "IDEA NO HI"
constexpr GameCodeEntry CODES_IDEA_NO_HI[] = {{"[R] Many Exp & Gold (Battle End)"}};
// LoROM "ACROBAT MISSION"
constexpr GameCodeEntry CODES_ACROBAT_MISSION[] = {{"[R] Player 9"}};
// LoROM "TURF HERO"
constexpr GameCodeEntry CODES_TURF_HERO[] = {{"Money Max"}};
// LoROM "SWORD MANIAC"
constexpr GameCodeEntry CODES_SWORD_MANIAC[] = {{"[R] Life Max & Player 9"}};
// LoROM "RANMA1/2 OUGIJAANKEN"
constexpr GameCodeEntry CODES_RANMA1_2_OUGIJAANKEN[] = {{"[R] 1Player Win"}};
// LoROM "LOVE QUEST"
constexpr GameCodeEntry CODES_LOVE_QUEST[] = {{"Exp Max"}, {"Money Max"}};
// LoROM "BT IN BATTLEMANIACS"
constexpr GameCodeEntry CODES_BT_IN_BATTLEMANIACS[] = {{"[R] Life Max"}};
// LoROM "Power of the Hired"
constexpr GameCodeEntry CODES_POWER_OF_THE_HIRED[] = {{"[R] Neina & dino Exp 100"}};
// LoROM "BRASS NUMBERS"
constexpr GameCodeEntry CODES_BRASS_NUMBERS[] = {{"[R] 1P Life Max"}, {"[R] Com Life 0"}};
// HiROM "SANKYO Fever! ﾌｨｰﾊﾞｰ!"
constexpr GameCodeEntry CODES_SANKYO_FEVER_FUIBA[] = {{"Gold 999900"}};
// HiROM "Parlor!ﾊﾟ-ﾗ-!  "
constexpr GameCodeEntry CODES_PARLOR_PA_RA[] = {{"Gold 2000000"}};
// HiROM "Parlor!ﾊﾟ-ﾗ-!2 "
constexpr GameCodeEntry CODES_PARLOR_PA_RA_2[] = {{"Gold 2000000"}};
// HiROM "Parlor!ﾊﾟ-ﾗ-!IV CR"
constexpr GameCodeEntry CODES_PARLOR_PA_RA_IV_CR[] = {{"Gold 2000000"}};
// HiROM "Parlor!ﾊﾟ-ﾗ-!3 "
constexpr GameCodeEntry CODES_PARLOR_PA_RA_3[] = {{"Gold 2000000"}};
// HiROM "Parlor!ﾊﾟ-ﾗ-!5 "
constexpr GameCodeEntry CODES_PARLOR_PA_RA_5[] = {{"Gold 2000000"}};
// LoROM "ｻﾗﾌﾞﾚｯﾄﾞ ﾌﾞﾘｰﾀﾞｰ  "
constexpr GameCodeEntry CODES_SARABUREDDO_BURIDA[] = {{"Money Max"}};
// LoROM "ｻﾗﾌﾞﾚｯﾄﾞ ﾌﾞﾘｰﾀﾞｰ2"
constexpr GameCodeEntry CODES_SARABUREDDO_BURIDA2[] = {{"Money Max"}};
// LoROM "THOROUGHBRED BREEDER3"
constexpr GameCodeEntry CODES_THOROUGHBRED_BREEDER3[] = {{"Money Max"}};
// HiROM "CIVILIZATION"
constexpr GameCodeEntry CODES_CIVILIZATION[] = {{"Many Money"}, {"Science point 9999"}};
// HiROM "HU TENGAI MAKYO ZERO "
constexpr GameCodeEntry CODES_HU_TENGAI_MAKYO_ZERO[] = {{"[R] Many Exp & Gold Max (Battle End)"}};
// HiROM "JUMP TENGAIMAKYO ZERO"
constexpr GameCodeEntry CODES_JUMP_TENGAIMAKYO_ZERO[] = {{"[R] Many Exp & Gold Max (Battle End)"}};
// LoROM "GUNFORCE"
constexpr GameCodeEntry CODES_GUNFORCE[] = {{"[R] The invincibility"}};
// HiROM "Ballz "
constexpr GameCodeEntry CODES_BALLZ[] = {{"[R] 1P Life Max"}, {"[R] COM Life Zero"}};
// LoROM "ADD-ON BASE CASSETE" with slot title " CAR RANGEA"
constexpr GameCodeEntry CODES_SLOT_CAR_RANGEA[] = {
    {"[R] The invincibility"}, {"[R] 1P Life Max"}, {"Parts Point Max"}};
// LoROM "ADD-ON BASE CASSETE" with slot title "ｾｰﾗｰｽﾀｰｽﾞﾌﾜﾌﾜ2"
constexpr GameCodeEntry CODES_SLOT_SERASUTAZUFUWAFUWA2[] = {{"[R] 1P Win"}};
// LoROM "MARIOPAINT"
constexpr GameCodeEntry CODES_MARIOPAINT[] = {{"[R] Player 3 (Flyswatter Games)"}};
// LoROM "ﾊﾛｰ!ﾊﾟｯｸﾏﾝ"
constexpr GameCodeEntry CODES_HARO_PAKKUMAN[] = {{"[R] Power food 3"}};
// LoROM "ﾈｯｾﾝｵｵｲﾁﾊﾞﾝ"
constexpr GameCodeEntry CODES_NESSENOOICHIBAN[] = {{"[R] 1P Win"}};
// LoROM "KIRBY NO KIRA KIZZU"
constexpr GameCodeEntry CODES_KIRBY_NO_KIRA_KIZZU[] = {{"[R] 1Player 29-chains Combo"}};
// HiROM "ZOO TTO MAHJONG!"
constexpr GameCodeEntry CODES_ZOO_TTO_MAHJONG[] = {{"1P Point 999900"}};
// HiROM "MINI4KU LETS&GO WGP2"
constexpr GameCodeEntry CODES_MINI4KU_LETS_GO_WGP2[] = {{"[R] Bakuretsu Power Max"},
                                                        {"[R] Special Bakuretsu Power Max"}};
// HiROM "SIM CITY 2000"
constexpr GameCodeEntry CODES_SIM_CITY_2000[] = {{"Money Max ($99999999)"}};
// LoROM "MAKAMAKA"
constexpr GameCodeEntry CODES_MAKAMAKA[] = {{"[R] Many EXP & Many Money (Battle End)"}};
// LoROM "STREET FIGHTER ZERO2"
constexpr GameCodeEntry CODES_STREET_FIGHTER_ZERO2[] = {
    {"[R] 1P Life Max & Power Gauge Max"},
    {"[R] Com Life 0 & Power Gauge 0"},
    {"[R] 1P Life Max & Power Gauge Max / Com Life 0 & Power Gauge 0"}};

// SelectGameCode and ForSelectedCode walk this whole table without stopping at the first match, so
// a title must match one row only; with two, a single key press would step the number twice. Keys
// match as prefixes, so one that begins another title needs trailing spaces, as in "ROCKMAN X  ",
// or a different mapping, as with "FINAL FIGHT" (LoROM) and "FINAL FIGHT TOUGH" (HiROM). The slot
// rows share one title and differ in their slot key. A code's number is its place in its list and
// is part of the state that movies store, so inserting or removing a code shifts the meaning of
// stored numbers.
constexpr GameCodeTitleRow ROWS[] = {
    Row(LOROM, "SUPERMARIO COLLECTION", CODES_SUPERMARIO_COLLECTION),
    Row(LOROM, "SUPER MARIOWORLD", CODES_SUPER_MARIOWORLD),
    Row(HIROM, "MOTHER-2", CODES_MOTHER_2),
    Row(LOROM, KEY_DRAGONQUEST_1_2, CODES_DRAGONQUEST_1_2),
    Row(HIROM, "DRAGONQUEST3", CODES_DRAGONQUEST3),
    Row(HIROM, "FINAL FANTASY 6", CODES_FINAL_FANTASY_6),
    Row(HIROM, "CHRONO TRIGGER", CODES_CHRONO_TRIGGER),
    Row(HIROM, "DRAGONQUEST6", CODES_DRAGONQUEST6),
    Row(LOROM, "DRAGONQUEST5", CODES_DRAGONQUEST5),
    Row(LOROM, "DRACULA XX", CODES_DRACULA_XX),
    Row(LOROM, "SHVC FIREEMBLEM", CODES_SHVC_FIREEMBLEM),
    Row(LOROM, KEY_SUPAROBOTTOTAISENEX, CODES_SUPAROBOTTOTAISENEX),
    Row(HIROM, "SUPER ROBOT WARS4", CODES_SUPER_ROBOT_WARS4),
    Row(HIROM, "FINAL FANTASY 5", CODES_FINAL_FANTASY_5),
    Row(LOROM, "FINAL FANTASY 4", CODES_FINAL_FANTASY_4),
    Row(HIROM, "ROMANCING SAGA3", CODES_ROMANCING_SAGA3),
    Row(HIROM, "ROMANCING SAGA2", CODES_ROMANCING_SAGA2),
    Row(LOROM, "Super Metroid", CODES_SUPER_METROID),
    Row(LOROM, "GOKUJYOU PARODIUS", CODES_GOKUJYOU_PARODIUS),
    Row(HIROM, KEY_PURINSESUMEKA_ANAZAWARUDO, CODES_PURINSESUMEKA_ANAZAWARUDO),
    Row(LOROM, "ACTRAISER", CODES_ACTRAISER),
    Row(HIROM, "ActRaiser-2 JPN", CODES_ACTRAISER_2_JPN),
    Row(LOROM, "ALCAHEST", CODES_ALCAHEST),
    Row(LOROM, "AREA88", CODES_AREA88),
    Row(HIROM, "GAIA GENSOUKI 1 JPN", CODES_GAIA_GENSOUKI_1_JPN),
    Row(LOROM, "GRADIUS 3", CODES_GRADIUS_3),
    Row(LOROM, "CONTRA SPIRITS", CODES_CONTRA_SPIRITS),
    Row(LOROM, "SIMCITY", CODES_SIMCITY),
    Row(HIROM, "Super Street Fighter2", CODES_SUPER_STREET_FIGHTER2),
    Row(LOROM, "ZELDANODENSETSU", CODES_ZELDANODENSETSU),
    Row(LOROM, "SOULBLADER - 1", CODES_SOULBLADER_1),
    Row(LOROM, "demon's blazon", CODES_DEMON_S_BLAZON),
    Row(LOROM, "TORNECONODAIBOUKEN", CODES_TORNECONODAIBOUKEN),
    Row(LOROM, "PARODIUS", CODES_PARODIUS),
    Row(HIROM, "Bahamut Lagoon", CODES_BAHAMUT_LAGOON),
    Row(HIROM, "FIREEMBLEM4", CODES_FIREEMBLEM4),
    Row(HIROM, "YUUYUU FINAL", CODES_YUUYUU_FINAL),
    Row(LOROM, "BREATH OF FIRE", CODES_BREATH_OF_FIRE),
    Row(HIROM, "BREATH OF FIRE 2", CODES_BREATH_OF_FIRE_2),
    Row(LOROM, "VALKEN", CODES_VALKEN),
    Row(LOROM, KEY_KYAPUTEN_TSUBASA_3, CODES_KYAPUTEN_TSUBASA_3),
    Row(LOROM, KEY_KYAPUTEN_TSUBASA_4, CODES_KYAPUTEN_TSUBASA_4),
    Row(LOROM, "CAPTAIN TUBASA 5", CODES_CAPTAIN_TUBASA_5),
    Row(LOROM, KEY_DAI3JISUPAROBOTTOTAISEN, CODES_DAI3JISUPAROBOTTOTAISEN),
    Row(LOROM, "COTTON 100%", CODES_COTTON_100),
    Row(HIROM, "SeikenDensetsu3 ", CODES_SEIKENDENSETSU3),
    Row(HIROM, "SeikenDensetsu 2", CODES_SEIKENDENSETSU_2),
    Row(LOROM, "ROMANCING SAGA  ", CODES_ROMANCING_SAGA),
    Row(HIROM, "TALES OF PHANTASIA", CODES_TALES_OF_PHANTASIA),
    Row(HIROM, "FURAI NO SIREN", CODES_FURAI_NO_SIREN),
    Row(LOROM, "METALMAX 2", CODES_METALMAX_2),
    Row(LOROM, "METAL MAX RETURNS", CODES_METAL_MAX_RETURNS),
    Row(LOROM, KEY_TOREJAHANTAG, CODES_TOREJAHANTAG),
    Row(LOROM, "SUPER FAMICOM WARS", CODES_SUPER_FAMICOM_WARS),
    Row(LOROM, KEY_GENJUURYODAN, CODES_GENJUURYODAN),
    Row(LOROM, "SFX DBZ TOTSUGEKIHEN", CODES_SFX_DBZ_TOTSUGEKIHEN),
    Row(LOROM, KEY_SUPAGOKUUDEN_KAKUSEIHEN, CODES_SUPAGOKUUDEN_KAKUSEIHEN),
    Row(LOROM, "AKUMAJO DRACULA", CODES_AKUMAJO_DRACULA),
    Row(LOROM, "AXELAY", CODES_AXELAY),
    Row(HIROM, "GUN HAZARD", CODES_GUN_HAZARD),
    Row(HIROM, KEY_FURONTOMISSHON, CODES_FURONTOMISSHON),
    Row(LOROM, "POPN TWINBEE", CODES_POPN_TWINBEE),
    Row(LOROM, "CHOHMAKAIMURA", CODES_CHOHMAKAIMURA),
    Row(LOROM, "Super Punch-Out!!", CODES_SUPER_PUNCH_OUT),
    Row(HIROM, "TENCHI-JPN", CODES_TENCHI_JPN),
    Row(HIROM, "ROCKMAN 7  ", CODES_ROCKMAN_7),
    Row(LOROM, "ROCKMAN X  ", CODES_ROCKMAN_X),
    Row(HIROM, "ROCKMAN&FORTE", CODES_ROCKMAN_FORTE),
    Row(LOROM, "SFX SUPERBUTOUDEN2", CODES_SFX_SUPERBUTOUDEN2),
    Row(LOROM, "SFX SUPERBUTOUDEN3", CODES_SFX_SUPERBUTOUDEN3),
    Row(LOROM, KEY_KYAPUTENTSUBASAJ, CODES_KYAPUTENTSUBASAJ),
    Row(HIROM, "SLAP STICK 1 JPN", CODES_SLAP_STICK_1_JPN),
    Row(LOROM, "WANDERERS FROM YS", CODES_WANDERERS_FROM_YS),
    Row(LOROM, "KIKIKAIKAI ", CODES_KIKIKAIKAI),
    Row(LOROM, "KIKIKAIKAI3", CODES_KIKIKAIKAI3),
    Row(LOROM, "COSMO GANG THE VIDEO", CODES_COSMO_GANG_THE_VIDEO),
    Row(LOROM, "FINAL FIGHT", CODES_FINAL_FIGHT),
    Row(LOROM, KEY_FUAINARU_FUAITO_2, CODES_FUAINARU_FUAITO_2),
    Row(HIROM, "FINAL FIGHT TOUGH", CODES_FINAL_FIGHT_TOUGH),
    Row(LOROM, "YS-4 MASK OF THE SUN", CODES_YS_4_MASK_OF_THE_SUN),
    Row(LOROM, "DRAGON SLAYER LEGEND1", CODES_DRAGON_SLAYER_LEGEND1),
    Row(LOROM, "DRAGON BALL Z HD", CODES_DRAGON_BALL_Z_HD),
    Row(LOROM, "MASOUKISHI", CODES_MASOUKISHI),
    Row(LOROM, "SUPER MARIO RPG", CODES_SUPER_MARIO_RPG),
    Row(LOROM, "FIREEMBLEM5", CODES_FIREEMBLEM5),
    Row(LOROM, KEY_HERAKURESU4_KAMIGAMIKARANOOKURIMONO, CODES_HERAKURESU4_KAMIGAMIKARANOOKURIMONO),
    Row(LOROM, "Tactics Ogre", CODES_TACTICS_OGRE),
    Row(LOROM, "STAR FOX  ", CODES_STAR_FOX),
    Row(LOROM, "OSHABERI PARODIUS", CODES_OSHABERI_PARODIUS),
    Row(LOROM, "LETHAL ENFORCERS", CODES_LETHAL_ENFORCERS),
    Row(LOROM, "SPARKSTER", CODES_SPARKSTER),
    Row(LOROM, "T.M.N.T.    ", CODES_T_M_N_T),
    Row(LOROM, "ESTPOLIS BIOGRAPHY I", CODES_ESTPOLIS_BIOGRAPHY_I),
    Row(LOROM, "Estpolis Biography II", CODES_ESTPOLIS_BIOGRAPHY_II),
    Row(HIROM, "FARLAND STORY", CODES_FARLAND_STORY),
    Row(HIROM, "KAIJU MONOGATARI1 SFC", CODES_KAIJU_MONOGATARI1_SFC),
    Row(LOROM, KEY_MIRANDORA, CODES_MIRANDORA),
    Row(LOROM, "NINJAWARRIORS AGAIN", CODES_NINJAWARRIORS_AGAIN),
    Row(HIROM, "NEW MOMOTARO DENSETSU", CODES_NEW_MOMOTARO_DENSETSU),
    Row(HIROM, "MYSTIC ARK", CODES_MYSTIC_ARK),
    Row(LOROM, KEY_RODOSUTOUSENKI, CODES_RODOSUTOUSENKI),
    Row(HIROM, "RUDORA NO HIHOU", CODES_RUDORA_NO_HIHOU),
    Row(LOROM, "TOKIMEKI MEMORIAL", CODES_TOKIMEKI_MEMORIAL),
    Row(LOROM, "HANJYUKU HERO", CODES_HANJYUKU_HERO),
    Row(LOROM, "DERBY STALLION 98", CODES_DERBY_STALLION_98),
    Row(LOROM, "DERBY STALLION 96", CODES_DERBY_STALLION_96),
    Row(LOROM, "DERBY STALLION 3", CODES_DERBY_STALLION_3),
    Row(HIROM, "DOWN THE WORLD", CODES_DOWN_THE_WORLD),
    Row(LOROM, KEY_KYUUYAKU_MEGAMITENSEI, CODES_KYUUYAKU_MEGAMITENSEI),
    Row(HIROM, "Feda", CODES_FEDA),
    Row(LOROM, "GUNPLE", CODES_GUNPLE),
    Row(LOROM, "G.O.D", CODES_G_O_D),
    Row(LOROM, "THE ATLAS S_FAMICOM", CODES_THE_ATLAS_S_FAMICOM),
    Row(LOROM, "MILITIA", CODES_MILITIA),
    Row(LOROM, KEY_CHOUMAHOUTAIRIKUWOZZ, CODES_CHOUMAHOUTAIRIKUWOZZ),
    Row(HIROM, "DRAGON SLAYER LEGEND2", CODES_DRAGON_SLAYER_LEGEND2),
    Row(LOROM, KEY_SD_KIDOUSENSHI_GANDAMU2, CODES_SD_KIDOUSENSHI_GANDAMU2),
    Row(LOROM, KEY_SD_KIDOUSENSHI_GANDAMU_V, CODES_SD_KIDOUSENSHI_GANDAMU_V),
    Row(LOROM, "LAGOON", CODES_LAGOON),
    Row(LOROM, "PHALANX", CODES_PHALANX),
    Row(LOROM, "YOSSY'S ISLAND", CODES_YOSSY_S_ISLAND),
    Row(LOROM, KEY_SUPA_FUAMIRI_TENISU, CODES_SUPA_FUAMIRI_TENISU),
    Row(HIROM, "SUPER DONKEY KONG  ", CODES_SUPER_DONKEY_KONG),
    Row(HIROM, "SUPER DONKEY KONG 2", CODES_SUPER_DONKEY_KONG_2),
    Row(HIROM, "SUPER DONKEY KONG 3", CODES_SUPER_DONKEY_KONG_3),
    Row(LOROM, "YUUYUU HAKUSHO  ", CODES_YUUYUU_HAKUSHO),
    Row(HIROM, KEY_NEKKETSUTAIRIKUBANINGUHIROZU, CODES_NEKKETSUTAIRIKUBANINGUHIROZU),
    Row(HIROM, "CAPTAIN COMMANDO", CODES_CAPTAIN_COMMANDO),
    Row(HIROM, "X-MEN", CODES_X_MEN),
    Row(LOROM, "MAUI MALLARD", CODES_MAUI_MALLARD),
    Row(LOROM, "NINJA RYUKENDEN TOMOE", CODES_NINJA_RYUKENDEN_TOMOE),
    Row(HIROM, "SUPER BOMBERMAN   ", CODES_SUPER_BOMBERMAN),
    Row(HIROM, "SUPER BOMBERMAN2", CODES_SUPER_BOMBERMAN2),
    Row(HIROM, "SUPER BOMBER2 CARAVAN", CODES_SUPER_BOMBER2_CARAVAN),
    Row(HIROM, "ELNARD", CODES_ELNARD),
    Row(LOROM, KEY_DENSETSUNOOUGABATORU, CODES_DENSETSUNOOUGABATORU),
    Row(LOROM, KEY_DEA_RANGURISSA, CODES_DEA_RANGURISSA),
    Row(LOROM, "DUNQUEST", CODES_DUNQUEST),
    Row(LOROM, KEY_SHODAI_NEKKETSU_KOUHA_KUNIOKUN, CODES_SHODAI_NEKKETSU_KOUHA_KUNIOKUN),
    Row(LOROM, KEY_SHIN_NEKKETSUKOUHA_KUNIOTACHINOBANKA, CODES_SHIN_NEKKETSUKOUHA_KUNIOTACHINOBANKA),
    Row(LOROM, "R-TYPE 3", CODES_R_TYPE_3),
    Row(LOROM, "JOE AND MAC", CODES_JOE_AND_MAC),
    Row(LOROM, "JOE & MAC 2", CODES_JOE_MAC_2),
    Row(HIROM, "FIGHTERS HISTORY  ", CODES_FIGHTERS_HISTORY),
    Row(HIROM, "FIGHTERS HISTORY 2", CODES_FIGHTERS_HISTORY_2),
    Row(LOROM, "RETURN OF DOUBLE DRAG", CODES_RETURN_OF_DOUBLE_DRAG),
    Row(LOROM, "COMBATRIBES", CODES_COMBATRIBES),
    Row(HIROM, "RANMA1/2 CHOUGIRANBU", CODES_RANMA1_2_CHOUGIRANBU),
    Row(LOROM, "SONIC WINGS", CODES_SONIC_WINGS),
    Row(HIROM, "GOUKETUJI ICHIZOKU", CODES_GOUKETUJI_ICHIZOKU),
    Row(LOROM, "SUPER R-TYPE", CODES_SUPER_R_TYPE),
    Row(HIROM, "LUPIN3 DENSETUNOHIHOU", CODES_LUPIN3_DENSETUNOHIHOU),
    Row(LOROM, KEY_SFX_NAITOGANDAMUMONOGATARI_1, CODES_SFX_NAITOGANDAMUMONOGATARI_1),
    Row(LOROM, "SONIC BLAST MAN", CODES_SONIC_BLAST_MAN),
    Row(HIROM, "SONIC BLASTMAN2", CODES_SONIC_BLASTMAN2),
    Row(LOROM, "GO GO ACKMAN", CODES_GO_GO_ACKMAN),
    Row(LOROM, "GOGO ACKMAN2", CODES_GOGO_ACKMAN2),
    Row(LOROM, "GOGO ACKMAN3", CODES_GOGO_ACKMAN3),
    Row(LOROM, "GAROU DENSETU", CODES_GAROU_DENSETU),
    Row(HIROM, "GAROUDENSETU2", CODES_GAROUDENSETU2),
    Row(HIROM, "GAROUDENSETU SPECIAL", CODES_GAROUDENSETU_SPECIAL),
    Row(HIROM, "SAMURAI SPIRITS", CODES_SAMURAI_SPIRITS),
    Row(LOROM, "CAMELTRY", CODES_CAMELTRY),
    Row(HIROM, KEY_CHAOS_SEED_FUUSUIKAIROUKI, CODES_CHAOS_SEED_FUUSUIKAIROUKI),
    Row(HIROM, "MUSCLE BOMBER", CODES_MUSCLE_BOMBER),
    Row(LOROM, "MAGICSWORD", CODES_MAGICSWORD),
    Row(HIROM, "KING OF DRAGONS", CODES_KING_OF_DRAGONS),
    Row(LOROM, "KNIGHTS OF THE ROUND", CODES_KNIGHTS_OF_THE_ROUND),
    Row(LOROM, "Street Fighter 2", CODES_STREET_FIGHTER_2),
    Row(HIROM, "Street Fighter2 Turbo", CODES_STREET_FIGHTER2_TURBO),
    Row(LOROM, "SFC BASTARD!!", CODES_SFC_BASTARD),
    Row(HIROM, "Hu SUPER BOMBERMAN 3", CODES_HU_SUPER_BOMBERMAN_3),
    Row(HIROM, "SUPER BOMBERMAN 4", CODES_SUPER_BOMBERMAN_4),
    Row(HIROM, "Hu SUPER BOMBERMAN 5", CODES_HU_SUPER_BOMBERMAN_5),
    Row(LOROM, KEY_SFX_URUTORAMAN_1, CODES_SFX_URUTORAMAN_1),
    Row(LOROM, "SFX URUTORASEBUN", CODES_SFX_URUTORASEBUN),
    Row(LOROM, "SFX DRAGONBALLZ2", CODES_SFX_DRAGONBALLZ2),
    Row(LOROM, "RANMA1/2 PART1", CODES_RANMA1_2_PART1),
    Row(HIROM, "RANMA1/2 PART2", CODES_RANMA1_2_PART2),
    Row(HIROM, "UNDERCOVERCOPS (JPN)", CODES_UNDERCOVERCOPS_JPN),
    Row(LOROM, "HERAKLES 3", CODES_HERAKLES_3),
    Row(HIROM, KEY_BAUNTEISODO1, CODES_BAUNTEISODO1),
    Row(LOROM, "FF MYSTIC QUEST", CODES_FF_MYSTIC_QUEST),
    Row(LOROM, "YUUYUU TOKUBETUHEN", CODES_YUUYUU_TOKUBETUHEN),
    Row(LOROM, "ALBERT ODYSSEY", CODES_ALBERT_ODYSSEY),
    Row(HIROM, "ALBERT ODYSSEY2", CODES_ALBERT_ODYSSEY2),
    Row(LOROM, KEY_DEAETONOSAMA_APPAREICHIBAN, CODES_DEAETONOSAMA_APPAREICHIBAN),
    Row(LOROM, "RUSHING BEAT  ", CODES_RUSHING_BEAT),
    Row(LOROM, "RUSHING BEAT RAN", CODES_RUSHING_BEAT_RAN),
    Row(HIROM, "RUSHING BEAT SYURA", CODES_RUSHING_BEAT_SYURA),
    Row(LOROM, "IKARI NO YOUSAI", CODES_IKARI_NO_YOUSAI),
    Row(LOROM, KEY_MIKKI_NO_MAJIKARUADOBENCHA, CODES_MIKKI_NO_MAJIKARUADOBENCHA),
    Row(HIROM, KEY_MAJIKARUADOBENCHA2, CODES_MAJIKARUADOBENCHA2),
    Row(HIROM, KEY_MAJIKARUADOBENCHA3, CODES_MAJIKARUADOBENCHA3),
    Row(LOROM, "MICKEY MANIA", CODES_MICKEY_MANIA),
    Row(LOROM, "ALADDIN", CODES_ALADDIN),
    Row(HIROM, "Pinocchio", CODES_PINOCCHIO),
    Row(HIROM, "TOY STORY", CODES_TOY_STORY),
    Row(HIROM, "WONDERPROJECT J", CODES_WONDERPROJECT_J),
    Row(LOROM, "46OKUNEN MONOGATARI", CODES_46OKUNEN_MONOGATARI),
    Row(HIROM, "BRAIN LORD", CODES_BRAIN_LORD),
    Row(LOROM, "KABUKI ROCKS", CODES_KABUKI_ROCKS),
    Row(HIROM, "LADY STALKER", CODES_LADY_STALKER),
    Row(HIROM, "PICROSS NP VOL.1", CODES_PICROSS_NP_VOL_1),
    Row(HIROM, "PICROSS NP VOL.2", CODES_PICROSS_NP_VOL_2),
    Row(HIROM, "PICROSS NP VOL.3", CODES_PICROSS_NP_VOL_3),
    Row(HIROM, "PICROSS NP VOL.4", CODES_PICROSS_NP_VOL_4),
    Row(HIROM, "OEKAKILOGIC_01", CODES_OEKAKILOGIC_01),
    Row(HIROM, "OEKAKILOGIC_02", CODES_OEKAKILOGIC_02),
    Row(HIROM, "SUPER PICROSS", CODES_SUPER_PICROSS),
    Row(LOROM, "Kirby Bowl", CODES_KIRBY_BOWL),
    Row(LOROM, "POWER SOUKOBAN", CODES_POWER_SOUKOBAN),
    Row(LOROM, "CROSS DIMENSION 0079", CODES_CROSS_DIMENSION_0079),
    Row(LOROM, "SUPER VALIS", CODES_SUPER_VALIS),
    Row(HIROM, KEY_TENSHINOUTA, CODES_TENSHINOUTA),
    Row(LOROM, "THE FIREMEN     JAPAN", CODES_THE_FIREMEN_JAPAN),
    Row(HIROM, "RISE OF THE ROBOTS", CODES_RISE_OF_THE_ROBOTS),
    Row(LOROM, "T.M.N.T. MW", CODES_T_M_N_T_MW),
    Row(LOROM, "twinbee", CODES_TWINBEE),
    Row(LOROM, "MAKERUNA MAKENDOU", CODES_MAKERUNA_MAKENDOU),
    Row(LOROM, "MAKERUNA! MAKENDO 2", CODES_MAKERUNA_MAKENDO_2),
    Row(HIROM, "CRYSTAL BEANS", CODES_CRYSTAL_BEANS),
    Row(LOROM, "MORTAL KOMBAT  ", CODES_MORTAL_KOMBAT),
    Row(HIROM, "MORTAL KOMBAT II", CODES_MORTAL_KOMBAT_II),
    Row(LOROM, "JUSTICE LEAGUE", CODES_JUSTICE_LEAGUE),
    Row(HIROM, "PICROSS NP VOL.5", CODES_PICROSS_NP_VOL_5),
    Row(LOROM, "DRAGONS MAGIC", CODES_DRAGONS_MAGIC),
    Row(HIROM, "SUPER GENJIN  ", CODES_SUPER_GENJIN),
    Row(HIROM, "SUPER GENJIN 2", CODES_SUPER_GENJIN_2),
    Row(HIROM, "HAGANE  ", CODES_HAGANE),
    Row(HIROM, "KISHINDOUJI ZENKI BAT", CODES_KISHINDOUJI_ZENKI_BAT),
    Row(HIROM, "ZENKI DENEIRAIBU", CODES_ZENKI_DENEIRAIBU),
    Row(LOROM, "BATMAN returns", CODES_BATMAN_RETURNS),
    Row(LOROM, KEY_RINGUNIKAKERO, CODES_RINGUNIKAKERO),
    Row(LOROM, KEY_SUPURIGAN_PAWADO, CODES_SUPURIGAN_PAWADO),
    Row(HIROM, KEY_ARABIANNAITO, CODES_ARABIANNAITO),
    Row(LOROM, "WILD GUNS", CODES_WILD_GUNS),
    Row(LOROM, "VORTEX", CODES_VORTEX),
    Row(LOROM, "YUYU NO QUIZ DE GO!GO", CODES_YUYU_NO_QUIZ_DE_GO_GO),
    Row(LOROM, "TINYTOON adventures", CODES_TINYTOON_ADVENTURES),
    Row(LOROM, "YUUYUU HAKUSYO 2  ", CODES_YUUYUU_HAKUSYO_2),
    Row(LOROM, KEY_SFC_DOUKYUUSEI2, CODES_SFC_DOUKYUUSEI2),
    Row(LOROM, KEY_SUPA_RIARU_MAJAN_P4, CODES_SUPA_RIARU_MAJAN_P4),
    Row(LOROM, KEY_SUPARIARUMAJANP5, CODES_SUPARIARUMAJANP5),
    Row(HIROM, "ODEKAKE LESTER", CODES_ODEKAKE_LESTER),
    Row(LOROM, "STRIKE GUNNER", CODES_STRIKE_GUNNER),
    Row(LOROM, "BIO METAL", CODES_BIO_METAL),
    Row(LOROM, "SFX DRAGONBALLZ1", CODES_SFX_DRAGONBALLZ1),
    Row(LOROM, "SPACE BAZOOKA", CODES_SPACE_BAZOOKA),
    Row(LOROM, KEY_YOSSHINORODOHANTEINGU, CODES_YOSSHINORODOHANTEINGU),
    Row(LOROM, "SUUCHIIPAI", CODES_SUUCHIIPAI),
    Row(LOROM, "Kid Klown", CODES_KID_KLOWN),
    Row(LOROM, KEY_PMAN, CODES_PMAN),
    Row(LOROM, "GENOCIDE ", CODES_GENOCIDE),
    Row(HIROM, "NATSUKI CRISIS BATTLE", CODES_NATSUKI_CRISIS_BATTLE),
    Row(HIROM, KEY_SERAMUN_S_SHUYAKUSOUDATSUSEN, CODES_SERAMUN_S_SHUYAKUSOUDATSUSEN),
    Row(HIROM, "SailorMoonSuperS Vol2", CODES_SAILORMOONSUPERS_VOL2),
    Row(LOROM, "GUNDAMW ENDLESSDUEL", CODES_GUNDAMW_ENDLESSDUEL),
    Row(HIROM, "SFC GGUNDAM", CODES_SFC_GGUNDAM),
    Row(LOROM, "SFX GEGEGENOKITARO 1", CODES_SFX_GEGEGENOKITARO_1),
    Row(LOROM, KEY_SFX_VGUNDAM, CODES_SFX_VGUNDAM),
    Row(LOROM, "ROKUDENASI BLUES", CODES_ROKUDENASI_BLUES),
    Row(HIROM, "S-ONI2", CODES_S_ONI2),
    Row(HIROM, "RYUUKO NO KEN", CODES_RYUUKO_NO_KEN),
    Row(HIROM, "RYUUKONOKEN2", CODES_RYUUKONOKEN2),
    Row(LOROM, "WORLD HEROES 2", CODES_WORLD_HEROES_2),
    Row(HIROM, KEY_SFC_BISHOUJOSENSHI_SE_RA_MU, CODES_SFC_BISHOUJOSENSHI_SE_RA_MU),
    Row(HIROM, "SFC SAILORMOON R", CODES_SFC_SAILORMOON_R),
    Row(LOROM, KEY_ANIKI_BAKURETSU, CODES_ANIKI_BAKURETSU),
    Row(LOROM, "Choplifter III", CODES_CHOPLIFTER_III),
    Row(LOROM, KEY_SUPA_FUAMIRI_GERENDE, CODES_SUPA_FUAMIRI_GERENDE),
    Row(HIROM, "WORLD HEROES   ", CODES_WORLD_HEROES),
    Row(LOROM, "SHONEN NINJA SASUKE", CODES_SHONEN_NINJA_SASUKE),
    Row(LOROM, "BATTLE MOBILE", CODES_BATTLE_MOBILE),
    Row(LOROM, "M A J I N T E N S E I", CODES_M_A_J_I_N_T_E_N_S_E_I),
    Row(HIROM, KEY_MA_JIN_TE_N_SE_I_2, CODES_MA_JIN_TE_N_SE_I_2),
    Row(HIROM, "PRETTY FIGHTER", CODES_PRETTY_FIGHTER),
    Row(LOROM, "YOUKAI BUSTER RUKA", CODES_YOUKAI_BUSTER_RUKA),
    Row(LOROM, "ODYSSELYA2", CODES_ODYSSELYA2),
    Row(LOROM, "ODYSSELYA   ", CODES_ODYSSELYA),
    Row(HIROM, "BATTLE TYCOON", CODES_BATTLE_TYCOON),
    Row(LOROM, "SUPER ALESTE", CODES_SUPER_ALESTE),
    Row(LOROM, "GS MIKAMI", CODES_GS_MIKAMI),
    Row(HIROM, "Shooting Collection", CODES_SHOOTING_COLLECTION),
    Row(LOROM, "SD THE GREATBATTLE", CODES_SD_THE_GREATBATTLE),
    Row(LOROM, "LAST FIGHTER TWIN", CODES_LAST_FIGHTER_TWIN),
    Row(LOROM, "THE GREATBATTLE 3", CODES_THE_GREATBATTLE_3),
    Row(LOROM, "THE GREATBATTLE 4", CODES_THE_GREATBATTLE_4),
    Row(LOROM, "THE GREATBATTLE 5", CODES_THE_GREATBATTLE_5),
    Row(LOROM, KEY_ZA_GUREITOBATORU_GAIDEN_2, CODES_ZA_GUREITOBATORU_GAIDEN_2),
    Row(LOROM, "POWER RANGERS 1", CODES_POWER_RANGERS_1),
    Row(LOROM, "HOKUTO NO KEN 6", CODES_HOKUTO_NO_KEN_6),
    Row(HIROM, "HOKUTO NO KEN 7", CODES_HOKUTO_NO_KEN_7),
    Row(LOROM, "SKI PARADISE", CODES_SKI_PARADISE),
    Row(LOROM, "UFO KAMEN YAKISOBAN", CODES_UFO_KAMEN_YAKISOBAN),
    Row(LOROM, "Tetsuwan Atom", CODES_TETSUWAN_ATOM),
    Row(LOROM, KEY_MAJIKARUPOPPUN, CODES_MAJIKARUPOPPUN),
    Row(LOROM, KEY_SUPA_TARIKAN, CODES_SUPA_TARIKAN),
    Row(LOROM, "SUPER E.D.F.", CODES_SUPER_E_D_F),
    Row(LOROM, "DEAD DANCE", CODES_DEAD_DANCE),
    Row(LOROM, "ARKANOID DOH IT AGAIN", CODES_ARKANOID_DOH_IT_AGAIN),
    Row(LOROM, "MAJYUUOU", CODES_MAJYUUOU),
    Row(LOROM, "BATTLE BLAZE", CODES_BATTLE_BLAZE),
    Row(LOROM, "Power ATHLETE", CODES_POWER_ATHLETE),
    Row(LOROM, "ASHITANO JOE", CODES_ASHITANO_JOE),
    Row(LOROM, "SHIEN THE BLADE CHASE", CODES_SHIEN_THE_BLADE_CHASE),
    Row(LOROM, "KING OF THE MONSTERS ", CODES_KING_OF_THE_MONSTERS),
    Row(HIROM, "KING OF THE MONSTERS2", CODES_KING_OF_THE_MONSTERS2),
    Row(LOROM, "Super V.G.", CODES_SUPER_V_G),
    Row(LOROM, "THUNDER SPIRITS", CODES_THUNDER_SPIRITS),
    Row(LOROM, "SYVALION", CODES_SYVALION),
    Row(LOROM, "BATTLE MASTER", CODES_BATTLE_MASTER),
    Row(LOROM, "FMW       ", CODES_FMW),
    Row(HIROM, "RAYEARTH", CODES_RAYEARTH),
    Row(LOROM, "CACOMA KNIGHT", CODES_CACOMA_KNIGHT),
    Row(LOROM, KEY_SFC_KUREYONSHINCHAN, CODES_SFC_KUREYONSHINCHAN),
    Row(LOROM, KEY_SFC_KUREYONSHINCHAN2, CODES_SFC_KUREYONSHINCHAN2),
    Row(LOROM, KEY_SFC_KAMENRAIDA, CODES_SFC_KAMENRAIDA),
    Row(LOROM, KEY_SFC_MAJINGAZ, CODES_SFC_MAJINGAZ),
    Row(LOROM, KEY_SFX_VUIRUGASUTO_1, CODES_SFX_VUIRUGASUTO_1),
    Row(HIROM, "PICROSS NP VOL.6", CODES_PICROSS_NP_VOL_6),
    Row(HIROM, "TRAVERSE", CODES_TRAVERSE),
    Row(LOROM, "F-ZERO  ", CODES_F_ZERO),
    Row(LOROM, "LENNUS  ", CODES_LENNUS),
    Row(HIROM, "Lennus 2", CODES_LENNUS_2),
    Row(LOROM, "MUSYA   ", CODES_MUSYA),
    Row(HIROM, "ELFARIA2", CODES_ELFARIA2),
    Row(HIROM, "CLOCK TOWER SFX", CODES_CLOCK_TOWER_SFX),
    Row(LOROM, "Ys5   ", CODES_YS5),
    Row(LOROM, "Ys5EXPERT", CODES_YS5EXPERT),
    Row(LOROM, "DION    ", CODES_DION),
    Row(LOROM, "SPACE INVADERS", CODES_SPACE_INVADERS),
    Row(HIROM, "PICROSS NP VOL.7", CODES_PICROSS_NP_VOL_7),
    Row(HIROM, "FARLANDSTORY2", CODES_FARLANDSTORY2),
    Row(HIROM, KEY_BATORUROBOTTO_RETSUDEN, CODES_BATORUROBOTTO_RETSUDEN),
    Row(LOROM, "DUAL ORB     ", CODES_DUAL_ORB),
    Row(HIROM, "DUAL ORB II", CODES_DUAL_ORB_II),
    Row(LOROM, "DEATH BRADE ", CODES_DEATH_BRADE),
    Row(LOROM, "MAGNA BRABAN", CODES_MAGNA_BRABAN),
    Row(LOROM, "DINOSAURS (J)", CODES_DINOSAURS_J),
    Row(LOROM, "NITROPUNKS (JAPAN)", CODES_NITROPUNKS_JAPAN),
    Row(HIROM, "HAMMERIN' HARRY (JPN)", CODES_HAMMERIN_HARRY_JPN),
    Row(LOROM, "PLOK    ", CODES_PLOK),
    Row(HIROM, "DARIUS FORCE", CODES_DARIUS_FORCE),
    Row(LOROM, "DARIUS TWIN", CODES_DARIUS_TWIN),
    Row(LOROM, "BLAZEON   ", CODES_BLAZEON),
    Row(LOROM, "METAL JACK  ", CODES_METAL_JACK),
    Row(LOROM, "BARAYAROU   ", CODES_BARAYAROU),
    Row(LOROM, "RENDERING RANGER R2", CODES_RENDERING_RANGER_R2),
    Row(LOROM, KEY_KARURAOU, CODES_KARURAOU),
    Row(LOROM, "JERRY BOY   ", CODES_JERRY_BOY),
    Row(LOROM, "GOLDEN FIGHTER", CODES_GOLDEN_FIGHTER),
    Row(LOROM, "HIRYU NO KEN HYPER", CODES_HIRYU_NO_KEN_HYPER),
    Row(LOROM, "SD HIRYU NO KEN", CODES_SD_HIRYU_NO_KEN),
    Row(HIROM, "GHOST CHASER DENSEI", CODES_GHOST_CHASER_DENSEI),
    Row(HIROM, "PICROSS NP VOL.8", CODES_PICROSS_NP_VOL_8),
    Row(LOROM, "MORYO SENKI MADARA 2", CODES_MORYO_SENKI_MADARA_2),
    Row(HIROM, "ASCII DARK LAW", CODES_ASCII_DARK_LAW),
    Row(LOROM, KEY_SORIDDORANNA, CODES_SORIDDORANNA),
    Row(LOROM, "SUPER PANG", CODES_SUPER_PANG),
    Row(LOROM, "OSSU!! KARATEBU", CODES_OSSU_KARATEBU),
    Row(LOROM, "Sansa 2   ", CODES_SANSA_2),
    Row(LOROM, "INDIANA JONES GREAT", CODES_INDIANA_JONES_GREAT),
    Row(LOROM, "Time Cop Japan", CODES_TIME_COP_JAPAN),
    SlotRow("ADD-ON BASE CASSETE", KEY_SD_GANDAMU_GN_A, CODES_SLOT_SD_GANDAMU_GN_A),
    SlotRow("ADD-ON BASE CASSETE", KEY_SD_GANDAMU_GN_B, CODES_SLOT_SD_GANDAMU_GN_B),
    SlotRow("ADD-ON BASE CASSETE", KEY_SD_GANDAMU_GN_C, CODES_SLOT_SD_GANDAMU_GN_C),
    SlotRow("ADD-ON BASE CASSETE", KEY_SD_GANDAMU_GN_D, CODES_SLOT_SD_GANDAMU_GN_D),
    SlotRow("ADD-ON BASE CASSETE", KEY_SD_GANDAMU_GN_E, CODES_SLOT_SD_GANDAMU_GN_E),
    SlotRow("ADD-ON BASE CASSETE", KEY_SD_GANDAMU_GN_F, CODES_SLOT_SD_GANDAMU_GN_F),
    Row(LOROM, "LAS VEGAS DREAM", CODES_LAS_VEGAS_DREAM),
    Row(LOROM, "CYBORG 009", CODES_CYBORG_009),
    Row(LOROM, "SUPER BIKKURIMAN", CODES_SUPER_BIKKURIMAN),
    Row(LOROM, "SUPER PUYOPUYO  ", CODES_SUPER_PUYOPUYO),
    Row(LOROM, KEY_SUPAPUYOPUYOTSUU, CODES_SUPAPUYOPUYOTSUU),
    Row(LOROM, "FIRST SAMURAI", CODES_FIRST_SAMURAI),
    Row(LOROM, KEY_SFX_KINNIKUMAN_1, CODES_SFX_KINNIKUMAN_1),
    Row(LOROM, KEY_SUPABARE2, CODES_SUPABARE2),
    Row(LOROM, "HYPER ZONE", CODES_HYPER_ZONE),
    Row(LOROM, "DRAGON KNIGHT 4", CODES_DRAGON_KNIGHT_4),
    Row(LOROM, "CYBER KNIGHT 2", CODES_CYBER_KNIGHT_2),
    Row(LOROM, "CYBER KNIGHT  ", CODES_CYBER_KNIGHT),
    Row(LOROM, "SUPER NINJA KUN", CODES_SUPER_NINJA_KUN),
    Row(LOROM, "EXHAUST HEAT  ", CODES_EXHAUST_HEAT),
    Row(HIROM, "SUPER MARIO KART", CODES_SUPER_MARIO_KART),
    Row(LOROM, "DIGITAL DEVIL STORY  ", CODES_DIGITAL_DEVIL_STORY),
    Row(HIROM, "DAIKAIJYUMONOGATARI2", CODES_DAIKAIJYUMONOGATARI2),
    Row(LOROM, KEY_EAMANEJIMENTO_OOZORANIKAKERU, CODES_EAMANEJIMENTO_OOZORANIKAKERU),
    Row(LOROM, KEY_EAMANESHIMENTO2_EUKUUOUWOMESASE, CODES_EAMANESHIMENTO2_EUKUUOUWOMESASE),
    Row(LOROM, "NANGOKUSYONEN PAPUWA", CODES_NANGOKUSYONEN_PAPUWA),
    Row(LOROM, "HARMELUNNOBAIOLINHIKI", CODES_HARMELUNNOBAIOLINHIKI),
    Row(LOROM, "tsuyoshi pazurudama", CODES_TSUYOSHI_PAZURUDAMA),
    Row(HIROM, "COLUMNS  ", CODES_COLUMNS),
    Row(HIROM, "MAGICAL DROP 2", CODES_MAGICAL_DROP_2),
    Row(LOROM, "ROCKMAN X2", CODES_ROCKMAN_X2),
    Row(LOROM, "ROCKMAN X3", CODES_ROCKMAN_X3),
    Row(LOROM, "DEZAEMON", CODES_DEZAEMON),
    Row(HIROM, "TEITOKU NO KETSUDAN 2", CODES_TEITOKU_NO_KETSUDAN_2),
    Row(LOROM, "SUPER H.Q.  ", CODES_SUPER_H_Q),
    Row(LOROM, "RAIDEN DENSETSU", CODES_RAIDEN_DENSETSU),
    Row(LOROM, "KENTOUOU WORLDCHAMPIO", CODES_KENTOUOU_WORLDCHAMPIO),
    Row(LOROM, "ROCK N  ROLL RACING", CODES_ROCK_N_ROLL_RACING),
    Row(LOROM, "RPM RACING  ", CODES_RPM_RACING),
    Row(HIROM, "FIRE PROWRESTLING X", CODES_FIRE_PROWRESTLING_X),
    Row(HIROM, "SFPX PREMIUM version", CODES_SFPX_PREMIUM_VERSION),
    Row(LOROM, "FLYING HERO BUGYURU", CODES_FLYING_HERO_BUGYURU),
    Row(LOROM, "DIGITAL DEVIL STORY 2", CODES_DIGITAL_DEVIL_STORY_2),
    Row(LOROM, "DIGITAL DEVIL STORY X", CODES_DIGITAL_DEVIL_STORY_X),
    Row(HIROM, KEY_GOJIRA_KAIJUUDAIKESSEN, CODES_GOJIRA_KAIJUUDAIKESSEN),
    Row(LOROM, "SUPER VIRTUAL BOXING", CODES_SUPER_VIRTUAL_BOXING),
    Row(LOROM, "JANJYU GAKUEN 2", CODES_JANJYU_GAKUEN_2),
    Row(HIROM, "GK-WRECKING CREW", CODES_GK_WRECKING_CREW),
    Row(LOROM, "TETRIS BATTLE GAIDEN", CODES_TETRIS_BATTLE_GAIDEN),
    Row(LOROM, KEY_DOSSUN_GANSEKI_BATORU, CODES_DOSSUN_GANSEKI_BATORU),
    Row(HIROM, "WRESTLEMANIA  ", CODES_WRESTLEMANIA),
    Row(LOROM, "T2 ARCADE  ", CODES_T2_ARCADE),
    Row(LOROM, KEY_TSUPPARI_OOZUMOU_RISSHINSHUSSE, CODES_TSUPPARI_OOZUMOU_RISSHINSHUSSE),
    Row(HIROM, KEY_SUPAPON, CODES_SUPAPON),
    Row(HIROM, KEY_SUPAPON_DX, CODES_SUPAPON_DX),
    Row(HIROM, "shooting macross", CODES_SHOOTING_MACROSS),
    Row(LOROM, "Mr.Do!  ", CODES_MR_DO),
    Row(HIROM, "Psycho dream", CODES_PSYCHO_DREAM),
    Row(HIROM, "LAST BIBLE 3", CODES_LAST_BIBLE_3),
    Row(LOROM, KEY_SUPER_KEIRIN, CODES_SUPER_KEIRIN),
    Row(LOROM, "INCRED. CRASH DUMMIES", CODES_INCRED_CRASH_DUMMIES),
    Row(LOROM, "VIRTUAL BART", CODES_VIRTUAL_BART),
    Row(LOROM, "STARGATE", CODES_STARGATE),
    Row(LOROM, "SENGOKU DENSYO", CODES_SENGOKU_DENSYO),
    Row(LOROM, "SIDE POCKET", CODES_SIDE_POCKET),
    Row(LOROM, "OZUMOU SPIRIT", CODES_OZUMOU_SPIRIT),
    Row(HIROM, "WOLFENSTEIN 3D", CODES_WOLFENSTEIN_3D),
    Row(LOROM, KEY_KUNIOKUNNO_DOJJIBO_RU, CODES_KUNIOKUNNO_DOJJIBO_RU),
    Row(LOROM, KEY_ZEROYONCHANPU_DABURUARU, CODES_ZEROYONCHANPU_DABURUARU),
    Row(HIROM, KEY_ZEROYONCHANPURRZ, CODES_ZEROYONCHANPURRZ),
    Row(HIROM, "Winning Post  ", CODES_WINNING_POST),
    Row(HIROM, "Winning Post 2", CODES_WINNING_POST_2),
    Row(HIROM, KEY_WINNINGPOST2PUROGURAMU96, CODES_WINNINGPOST2PUROGURAMU96),
    Row(LOROM, "CLASSIC ROAD  ", CODES_CLASSIC_ROAD),
    Row(LOROM, "CLASSIC ROAD 2", CODES_CLASSIC_ROAD_2),
    Row(LOROM, "SUPER FAMICOM JOJO", CODES_SUPER_FAMICOM_JOJO),
    Row(HIROM, "EMERALD DRAGON", CODES_EMERALD_DRAGON),
    Row(LOROM, "Star Ocean", CODES_STAR_OCEAN),
    Row(LOROM, "SMASH T.V.", CODES_SMASH_T_V),
    Row(LOROM, "REVOLUTION X", CODES_REVOLUTION_X),
    Row(LOROM, "ALIEN-3", CODES_ALIEN_3),
    Row(LOROM, "A LEAGUE SOCCER", CODES_A_LEAGUE_SOCCER),
    Row(LOROM, "DORAKEY NO KUSAYAKIU", CODES_DORAKEY_NO_KUSAYAKIU),
    Row(LOROM, "DOLUCKY PUZZLE TOUR", CODES_DOLUCKY_PUZZLE_TOUR),
    Row(LOROM, "AFTER SCHOOL", CODES_AFTER_SCHOOL),
    Row(LOROM, KEY_OTOBOKENINJAKOROSHIAMU, CODES_OTOBOKENINJAKOROSHIAMU),
    Row(LOROM, "SUPER KICK BOXING", CODES_SUPER_KICK_BOXING),
    Row(LOROM, "SUPER ULTRA BASEBALL", CODES_SUPER_ULTRA_BASEBALL),
    Row(LOROM, "ULTRA BASEBALL2  ", CODES_ULTRA_BASEBALL2),
    Row(LOROM, "KAZENOSYLPHID", CODES_KAZENOSYLPHID),
    Row(LOROM, "YOKOZUNAMONOGATARI", CODES_YOKOZUNAMONOGATARI),
    Row(LOROM, "BRUTAL    ", CODES_BRUTAL),
    Row(LOROM, "STONE PROTECTORS", CODES_STONE_PROTECTORS),
    Row(LOROM, "KEIRINOH    ", CODES_KEIRINOH),
    Row(LOROM, "PUZZLE STADIUM", CODES_PUZZLE_STADIUM),
    Row(LOROM, KEY_DOJJIDANPEI, CODES_DOJJIDANPEI),
    Row(LOROM, "XAK 1  ", CODES_XAK_1),
    Row(LOROM, KEY_HISSATSUPACHINKOKOREKUSHON_1_FUJI, CODES_HISSATSUPACHINKOKOREKUSHON_1_FUJI),
    Row(LOROM, KEY_HISSATSUPACHINKOKOREKUSHON_2_FUJI, CODES_HISSATSUPACHINKOKOREKUSHON_2_FUJI),
    Row(LOROM, KEY_HISSATSUPACHINKOKOREKUSHON3DAIICHI, CODES_HISSATSUPACHINKOKOREKUSHON3DAIICHI),
    Row(LOROM, KEY_HISSATSUPACHINKOKOREKUSHON4KYOURAKU, CODES_HISSATSUPACHINKOKOREKUSHON4KYOURAKU),
    Row(LOROM, KEY_POPOITTO_HEBEREKE, CODES_POPOITTO_HEBEREKE),
    Row(LOROM, "HEBEREKE NO PUZZLE", CODES_HEBEREKE_NO_PUZZLE),
    Row(LOROM, "HEBEREKE NO POPUN", CODES_HEBEREKE_NO_POPUN),
    Row(LOROM, "Cu-On-Pa SFC", CODES_CU_ON_PA_SFC),
    Row(HIROM, "ZIG ZAG CAT", CODES_ZIG_ZAG_CAT),
    Row(LOROM, KEY_DARUMADOUJOU, CODES_DARUMADOUJOU),
    Row(LOROM, "JIKKYOU-PROWRESTLING", CODES_JIKKYOU_PROWRESTLING),
    Row(LOROM, "IDEA NO HI", CODES_IDEA_NO_HI),
    Row(LOROM, "ACROBAT MISSION", CODES_ACROBAT_MISSION),
    Row(LOROM, "TURF HERO", CODES_TURF_HERO),
    Row(LOROM, "SWORD MANIAC", CODES_SWORD_MANIAC),
    Row(LOROM, "RANMA1/2 OUGIJAANKEN", CODES_RANMA1_2_OUGIJAANKEN),
    Row(LOROM, "LOVE QUEST", CODES_LOVE_QUEST),
    Row(LOROM, "BT IN BATTLEMANIACS", CODES_BT_IN_BATTLEMANIACS),
    Row(LOROM, "Power of the Hired", CODES_POWER_OF_THE_HIRED),
    Row(LOROM, "BRASS NUMBERS", CODES_BRASS_NUMBERS),
    Row(HIROM, KEY_SANKYO_FEVER_FUIBA, CODES_SANKYO_FEVER_FUIBA),
    Row(HIROM, KEY_PARLOR_PA_RA, CODES_PARLOR_PA_RA),
    Row(HIROM, KEY_PARLOR_PA_RA_2, CODES_PARLOR_PA_RA_2),
    Row(HIROM, KEY_PARLOR_PA_RA_IV_CR, CODES_PARLOR_PA_RA_IV_CR),
    Row(HIROM, KEY_PARLOR_PA_RA_3, CODES_PARLOR_PA_RA_3),
    Row(HIROM, KEY_PARLOR_PA_RA_5, CODES_PARLOR_PA_RA_5),
    Row(LOROM, KEY_SARABUREDDO_BURIDA, CODES_SARABUREDDO_BURIDA),
    Row(LOROM, KEY_SARABUREDDO_BURIDA2, CODES_SARABUREDDO_BURIDA2),
    Row(LOROM, "THOROUGHBRED BREEDER3", CODES_THOROUGHBRED_BREEDER3),
    Row(HIROM, "CIVILIZATION", CODES_CIVILIZATION),
    Row(HIROM, "HU TENGAI MAKYO ZERO ", CODES_HU_TENGAI_MAKYO_ZERO),
    Row(HIROM, "JUMP TENGAIMAKYO ZERO", CODES_JUMP_TENGAIMAKYO_ZERO),
    Row(LOROM, "GUNFORCE", CODES_GUNFORCE),
    Row(HIROM, "Ballz ", CODES_BALLZ),
    SlotRow("ADD-ON BASE CASSETE", " CAR RANGEA", CODES_SLOT_CAR_RANGEA),
    SlotRow("ADD-ON BASE CASSETE", KEY_SERASUTAZUFUWAFUWA2, CODES_SLOT_SERASUTAZUFUWAFUWA2),
    Row(LOROM, "MARIOPAINT", CODES_MARIOPAINT),
    Row(LOROM, KEY_HARO_PAKKUMAN, CODES_HARO_PAKKUMAN),
    Row(LOROM, KEY_NESSENOOICHIBAN, CODES_NESSENOOICHIBAN),
    Row(LOROM, "KIRBY NO KIRA KIZZU", CODES_KIRBY_NO_KIRA_KIZZU),
    Row(HIROM, "ZOO TTO MAHJONG!", CODES_ZOO_TTO_MAHJONG),
    Row(HIROM, "MINI4KU LETS&GO WGP2", CODES_MINI4KU_LETS_GO_WGP2),
    Row(HIROM, "SIM CITY 2000", CODES_SIM_CITY_2000),
    Row(LOROM, "MAKAMAKA", CODES_MAKAMAKA),
    Row(LOROM, "STREET FIGHTER ZERO2", CODES_STREET_FIGHTER_ZERO2),
};

// Run in this order; every row that matches runs.
constexpr GameCodeCleanupRow CLEANUPS[] = {
    {LOROM, "CHOHMAKAIMURA", CLEAR_0276},     {LOROM, "ROCKMAN X  ", CLEAR_0BD8},
    {LOROM, "ROCKMAN X2", CLEAR_0A08},        {LOROM, "ROCKMAN X3", CLEAR_0A08},
    {LOROM, "SUPER R-TYPE", SET_15BD},        {LOROM, "SUPER PANG", CLEAR_00C9},
    {LOROM, "POPN TWINBEE", CLEAR_0086},      {LOROM, "PARODIUS", CLEAR_0096},
    {LOROM, "GOKUJYOU PARODIUS", CLEAR_008C}, {LOROM, "OSHABERI PARODIUS", CLEAR_009C},
    {LOROM, "GRADIUS 3", CLEAR_00D5},         {LOROM, "SUPER NINJA KUN", CLEAR_007A},
    {HIROM, "GK-WRECKING CREW", CLEAR_0472},  {HIROM, "Shooting Collection", CLEAR_09CA_WHEN_SET},
    {LOROM, "DRAGONQUEST5", DQ5_RESTORE},     {LOROM, "SMASH T.V.", CLEAR_18AA_18A9},
};

} // namespace

// The only name here that other sources can use; GameCodeCommandJapan passes it to the command
// handlers. The tables it refers to have static lifetime, so nothing has to be built or freed.
// std::size takes both counts from the arrays themselves, so a row added to ROWS or CLEANUPS is
// picked up without a number to maintain.
const GameCodeCatalogue JAPAN_GAME_CODES = {ROWS, std::size(ROWS), CLEANUPS, std::size(CLEANUPS)};
