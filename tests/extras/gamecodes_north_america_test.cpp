/*
 * Runs tables of cases against the North American game-code rows: one test for which row a title
 * selects, one for the bytes that applying a code writes. RunCodeCase opens a cartridge for each
 * case and does all key presses and checks, so new coverage usually needs only a table entry.
 */
#include <gtest/gtest.h>
#include <vector>

#include "tests/extras/gamecode_cart.h"

// The North American catalogue's rows and their work, on cartridges whose
// header title is the row's key and whose country byte is 1.

namespace
{

using GameCodeNorthAmericaTest = GameCodeCartTest;
// The same title can have different codes under country 0, so this byte decides which rows are
// tested.
constexpr uint8_t NORTH_AMERICA = 1;
constexpr bool LOROM = false, HIROM = true;

MachineByte W(uint32_t offset, uint8_t value)
{
  return {MachineByte::WRAM, offset, value};
}

TEST_F(GameCodeNorthAmericaTest, RowsMatchTheirOwnKeyOnly)
{
  // Keys match the start of a title. The 21 letters of SUPER GHOULS'N GHOSTS fill the header field
  // and still match a shorter key, whereas a title known only under country 0 gives an empty
  // message.
  const CodeCase cases[] = {
      // "FINAL FIGHT  " needs its two spaces: "FINAL FIGHT 2" has only its own
      // row (a second matching row would step the number past its one code).
      {"a key with trailing spaces", LOROM, "FINAL FIGHT 2", NORTH_AMERICA, 1, "[R] Life Full (no effect)"},
      {"a longer title matches a shorter key", LOROM, "SUPER GHOULS'N GHOSTS", NORTH_AMERICA, 1,
       "[R] The invincibility (no effect)"},
      {"a title of the other catalogue", LOROM, "ROCKMAN X", NORTH_AMERICA, 1, ""},
  };
  for (const CodeCase& c : cases)
    RunCodeCase(c);
}

TEST_F(GameCodeNorthAmericaTest, CodesDoTheirWork)
{
  // The bytes set between apply and frame end tell the locks apart. MORTAL KOMBAT has its three
  // bytes zeroed and gets them back, KING OF DRAGON copies the new source 0x31 over the old 0x30,
  // and Bobby's World keeps the zero because its lock writes only at the apply. The alternating
  // locks need no such step, since their second value already differs: 0x2E is followed by 0x2D,
  // and 0x14 by 0x15.
  const CodeCase cases[] = {
      {"constant writes",
       HIROM,
       "EARTH BOUND",
       NORTH_AMERICA,
       1,
       "Exp Max",
       {},
       "*Exp Max",
       {W(0x99D7, 1), W(0x9A36, 1), W(0x9A95, 1), W(0x9AF4, 1)}},
      {"a locked write, again at the frame end",
       LOROM,
       "MORTAL KOMBAT",
       NORTH_AMERICA,
       1,
       "[R] 1P Life Max",
       {},
       "*[R] 1P Life Max",
       {W(0x04B9, 0xA1), W(0x04BD, 0x58), W(0x04C1, 0x58)},
       true,
       {W(0x04B9, 0), W(0x04BD, 0), W(0x04C1, 0)},
       {W(0x04B9, 0xA1), W(0x04BD, 0x58), W(0x04C1, 0x58)}},
      {"copies, again at the frame end",
       HIROM,
       "KING OF DRAGON",
       NORTH_AMERICA,
       1,
       "[R] Life Full",
       {W(0x0BA0, 0x30), W(0x0CA0, 0x40)},
       "*[R] Life Full",
       {W(0x0B9A, 0x30), W(0x0C9A, 0x40)},
       true,
       {W(0x0BA0, 0x31), W(0x0CA0, 0x41)},
       {W(0x0B9A, 0x31), W(0x0C9A, 0x41)}},
      {"a lock without [R] writes once",
       LOROM,
       "Bobby's World",
       NORTH_AMERICA,
       2,
       "1P Player 99",
       {},
       "*1P Player 99",
       {W(0x1395, 0x63)},
       true,
       {W(0x1395, 0)},
       {W(0x1395, 0)}},
      {"another lock without [R]",
       LOROM,
       "WOLF CHILD",
       NORTH_AMERICA,
       2,
       "Player 99",
       {},
       "*Player 99",
       {W(0x029A, 0x99)},
       true,
       {W(0x029A, 0)},
       {W(0x029A, 0)}},
      {"an alternating lock",
       LOROM,
       "CONTRA3 THE ALIEN WAR",
       NORTH_AMERICA,
       2,
       "[R] The invincibility",
       {},
       "*[R] The invincibility",
       {W(0x1508, 0x2E), W(0x0224, 0x2E)},
       true,
       {},
       {W(0x1508, 0x2D), W(0x0224, 0x2D)}},
      {"an alternating lock of a later code",
       LOROM,
       "ALL_STARS + WORLD",
       NORTH_AMERICA,
       4,
       "[R] The invincibility (Mario World)",
       {},
       "*[R] The invincibility (Mario World)",
       {W(0x1497, 0x14)},
       true,
       {},
       {W(0x1497, 0x15)}},
      {"a code without work",
       LOROM,
       "WildCATS",
       NORTH_AMERICA,
       1,
       "[R] 1P Life Full (no effect)",
       {},
       "[R] 1P Life Full (no effect)",
       {},
       false},
  };
  // The case name is part of each failure message, so it should stay unique within the table.
  for (const CodeCase& c : cases)
    RunCodeCase(c);
}

} // namespace
