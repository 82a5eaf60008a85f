/*
 * Plays scripted key presses and frames on fixture cartridges and compares the message, the
 * selection, the lock flags and work RAM after each step. GameCodeSequenceTest::Run interprets the
 * scripts, while two shorter tests cover countries without a catalogue and movie playback. The
 * last test needs no machine: it walks both catalogues and checks that their rows and actions stay
 * within the limits that the commands depend on.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "common/cart/memmap.h"
#include "common/render/gfx.h"
#include "common/states/movie.h"
#include "extras/gamecode_catalogue.h"
#include "extras/gamecodes.h"
#include "tests/extras/gamecode_cart.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// The game-code commands on the fixtures tests/roms/gamecodes_*.s, whose
// headers carry catalogue titles; their program logs one work-RAM byte
// right after every frame end and then clears it.

namespace
{

enum class Act
{
  NEXT,     // the next-code key
  APPLY,    // the apply key
  PREVIOUS, // the previous-code key
  FRAME,    // one emulated frame
  POKE,     // the game writes the step's bytes (nothing is checked)
  OPEN,     // the cartridge is opened again
};

// Rows are filled by position, so selected, locked and lock_ended must keep this order. For POKE
// only wram counts; the message and the three numbers are placeholders.
struct Step
{
  Act act;
  const char* message; // what the step shows on the screen ("" nothing, null unchecked)
  // Codes count from 1, and 0 means that none is selected.
  uint8_t selected;
  uint8_t locked;
  // Becomes 1 at the first frame end under a lock, survives the release, and returns to 0 at the
  // next frame end, which runs the clean-up. A lock released before any frame end leaves it 0.
  uint8_t lock_ended;
  std::vector<std::pair<uint32_t, uint8_t>> wram = {}; // work-RAM bytes after the step
  // The default -1 lies outside the byte range and means unchecked, so that 0 can be an expected
  // value.
  int logged = -1; // the byte the game logged right after the step's frame end
};

struct Sequence
{
  const char* name;
  const char* fixture;
  std::vector<Step> steps;
};

using enum Act;

class GameCodeSequenceTest : public GameCodeCartTest
{
protected:
  void Run(const Sequence& s)
  {
    std::string path = FixturePath(s.fixture);
    // Loading resets the game-code state, so each sequence starts with nothing selected even
    // though several run within one test.
    ASSERT_TRUE(HeadlessLoadCartridge(path.c_str())) << s.name;
    for (size_t i = 0; i < s.steps.size(); i++)
    {
      const Step& step = s.steps[i];
      std::string where = std::string(s.name) + ", step " + std::to_string(i + 1);
      // Handled before the message is cleared and the flags are compared, because a game write is
      // preparation for the next step and not a command.
      if (step.act == POKE)
      {
        for (auto [offset, value] : step.wram)
          g_Memory.WorkRam[offset] = value;
        continue;
      }
      // Without this a silent step would still show the previous step's text and its expected ""
      // would fail.
      ShowInfoMessage(nullptr);
      switch (step.act)
      {
        case NEXT: PressGameCodeKey(GAME_CODE_KEY_NEXT); break;
        case APPLY: PressGameCodeKey(GAME_CODE_KEY_APPLY); break;
        case PREVIOUS: PressGameCodeKey(GAME_CODE_KEY_PREVIOUS); break;
        case FRAME: HeadlessRunFrames(1); break;
        case OPEN: ASSERT_TRUE(HeadlessLoadCartridge(path.c_str())) << where; break;
        case POKE: break;
      }
      if (step.message)
      {
        EXPECT_EQ(ShownMessage(), step.message) << where;
      }
      // Only key steps expect text in these tables, and no frame has passed since the press, so
      // the display time must still be at its full value.
      if (step.message && *step.message)
      {
        EXPECT_EQ(g_Gfx.infoMessageFrames, GAME_CODE_MESSAGE_FRAMES) << where;
      }
      EXPECT_EQ(g_GameCode.SelectedCode, step.selected) << where;
      EXPECT_EQ(g_GameCode.Locked, step.locked) << where;
      EXPECT_EQ(g_GameCode.LockEnded, step.lock_ended) << where;
      // Holds after a previous key as well: the direction must not outlast the press, or a
      // following next key would step back.
      EXPECT_EQ(g_GameCode.Backwards, 0) << where;
      for (auto [offset, value] : step.wram)
        EXPECT_EQ(g_Memory.WorkRam[offset], value) << where << ": work RAM " << std::hex << offset;
      // The fixture's program clears the byte after logging it, so work RAM alone cannot show what
      // an alternating lock wrote at the frame end; the log can.
      if (step.logged >= 0)
      {
        EXPECT_EQ(LastLogged(), step.logged) << where;
      }
    }
  }
};

// The list is a ring in one direction only. With four codes, next goes 1, 2, 3, 4, then 0 with Not
// Select, and 1 again. Previous goes from 1 to 0 silently, but with nothing selected it picks code
// 1, as next does. A code without work can be selected, yet applying it repeats its message and
// sets no lock.
TEST_F(GameCodeSequenceTest, SelectingStepsThroughTheTitlesCodes)
{
  const Sequence sequences[] = {
      {"next walks the list, wraps to Not Select and starts again",
       "gamecodes_smw_jp.sfc",
       {{NEXT, "Player 99", 1, 0, 0},
        {NEXT, "[R] Set Box Star", 2, 0, 0},
        {NEXT, "[R] Stage Clear", 3, 0, 0},
        {NEXT, "[R] The invincibility", 4, 0, 0},
        {NEXT, "Not Select", 0, 0, 0},
        {NEXT, "Player 99", 1, 0, 0}}},
      {"previous steps back, from the first code to none without a message",
       "gamecodes_smw_jp.sfc",
       {{PREVIOUS, "Player 99", 1, 0, 0},
        {NEXT, "[R] Set Box Star", 2, 0, 0},
        {NEXT, "[R] Stage Clear", 3, 0, 0},
        {PREVIOUS, "[R] Set Box Star", 2, 0, 0},
        {PREVIOUS, "Player 99", 1, 0, 0},
        {PREVIOUS, "", 0, 0, 0}}},
      {"the header's country chooses the catalogue: the same title's North American row",
       "gamecodes_smw_na.sfc",
       {{NEXT, "[R] The invincibility", 1, 0, 0}, {NEXT, "Not Select", 0, 0, 0}}},
      {"a code without work says so, and applying it does nothing",
       "gamecodes_rockman_x_jp.sfc",
       {{PREVIOUS, "[R] The half transparency", 1, 0, 0},
        {NEXT, "[R] Life Max (no effect)", 2, 0, 0},
        {APPLY, "[R] Life Max (no effect)", 2, 0, 0},
        {FRAME, "", 2, 0, 0}}},
  };
  for (const Sequence& s : sequences)
    Run(s);
}

TEST_F(GameCodeSequenceTest, ApplyingLockingReleasingAndCleaningUp)
{
  // The POKE steps make rewriting visible. For Set Box Star the byte is 3 after the apply, is
  // zeroed, and is 3 again after the frame; once released, the zero stays. A clean-up works the
  // other way: 0x0BD8 holds 8 while locked, drops to 0 at the frame end after the release, and a
  // later 5 is left alone. If no frame end passed under the lock, the 8 stays, since no clean-up
  // became due.
  const Sequence sequences[] = {
      {"apply with no code selected does nothing",
       "gamecodes_smw_jp.sfc",
       {{APPLY, "", 0, 0, 0}, {FRAME, "", 0, 0, 0}}},
      {"a code that does not lock is written once and stays shown",
       "gamecodes_smw_jp.sfc",
       {{NEXT, "Player 99", 1, 0, 0},
        {APPLY, "*Player 99", 1, 0, 0, {{0x0DBE, 0x63}}},
        {POKE, "", 0, 0, 0, {{0x0DBE, 0x00}}},
        {FRAME, "", 1, 0, 0, {{0x0DBE, 0x00}}},
        {APPLY, "*Player 99", 1, 0, 0, {{0x0DBE, 0x63}}}}},
      {"a lock is written at every frame end until the apply key releases it",
       "gamecodes_smw_jp.sfc",
       {{NEXT, "Player 99", 1, 0, 0},
        {NEXT, "[R] Set Box Star", 2, 0, 0},
        {APPLY, "*[R] Set Box Star", 2, 1, 0, {{0x0DC2, 3}}},
        {POKE, "", 0, 0, 0, {{0x0DC2, 0}}},
        {FRAME, "", 2, 1, 1, {{0x0DC2, 3}}},
        {POKE, "", 0, 0, 0, {{0x0DC2, 0}}},
        {FRAME, "", 2, 1, 1, {{0x0DC2, 3}}},
        {APPLY, "Rock Code Off", 2, 0, 1},
        {POKE, "", 0, 0, 0, {{0x0DC2, 0}}},
        {FRAME, "", 2, 0, 0, {{0x0DC2, 0}}},
        {FRAME, "", 2, 0, 0, {{0x0DC2, 0}}}}},
      {"an alternating lock writes its two values in turn",
       "gamecodes_smw_jp.sfc",
       {{NEXT, "Player 99", 1, 0, 0},
        {NEXT, "[R] Set Box Star", 2, 0, 0},
        {NEXT, "[R] Stage Clear", 3, 0, 0},
        {NEXT, "[R] The invincibility", 4, 0, 0},
        {APPLY, "*[R] The invincibility", 4, 1, 0, {{0x1497, 0x14}}},
        {FRAME, "", 4, 1, 1, {}, 0x15},
        {FRAME, "", 4, 1, 1, {}, 0x14},
        {FRAME, "", 4, 1, 1, {}, 0x15},
        {APPLY, "Rock Code Off", 4, 0, 1},
        {FRAME, "", 4, 0, 0, {}, 0x00}}},
      {"the clean-up runs once at the frame end after a release",
       "gamecodes_rockman_x_jp.sfc",
       {{NEXT, "[R] The half transparency", 1, 0, 0},
        {APPLY, "*[R] The half transparency", 1, 1, 0, {{0x0BD8, 8}}},
        {POKE, "", 0, 0, 0, {{0x0BD8, 0}}},
        {FRAME, "", 1, 1, 1, {{0x0BD8, 8}}},
        {APPLY, "Rock Code Off", 1, 0, 1, {{0x0BD8, 8}}},
        {FRAME, "", 1, 0, 0, {{0x0BD8, 0}}},
        {POKE, "", 0, 0, 0, {{0x0BD8, 5}}},
        {FRAME, "", 1, 0, 0, {{0x0BD8, 5}}}}},
      {"a release before any frame end leaves no clean-up due",
       "gamecodes_rockman_x_jp.sfc",
       {{NEXT, "[R] The half transparency", 1, 0, 0},
        {APPLY, "*[R] The half transparency", 1, 1, 0, {{0x0BD8, 8}}},
        {APPLY, "Rock Code Off", 1, 0, 0},
        {FRAME, "", 1, 0, 0, {{0x0BD8, 8}}}}},
      {"selecting while locked ends the lock without its message; the clean-up follows",
       "gamecodes_rockman_x_jp.sfc",
       {{NEXT, "[R] The half transparency", 1, 0, 0},
        {APPLY, "*[R] The half transparency", 1, 1, 0},
        {FRAME, "", 1, 1, 1, {{0x0BD8, 8}}},
        {NEXT, "[R] Life Max (no effect)", 2, 0, 1, {{0x0BD8, 8}}},
        {FRAME, "", 2, 0, 0, {{0x0BD8, 0}}}}},
      {"opening the cartridge clears the state; a due clean-up is not run",
       "gamecodes_rockman_x_jp.sfc",
       {{NEXT, "[R] The half transparency", 1, 0, 0},
        {APPLY, "*[R] The half transparency", 1, 1, 0},
        {FRAME, "", 1, 1, 1},
        {APPLY, "Rock Code Off", 1, 0, 1},
        {OPEN, nullptr, 0, 0, 0},
        {POKE, "", 0, 0, 0, {{0x0BD8, 8}}},
        {FRAME, "", 0, 0, 0, {{0x0BD8, 8}}}}},
      {"a North American lock and its clean-up",
       "gamecodes_smashtv_na.sfc",
       {{NEXT, "[R] The invincibility", 1, 0, 0},
        {APPLY, "*[R] The invincibility", 1, 1, 0, {{0x18AA, 1}, {0x18A9, 1}}},
        {POKE, "", 0, 0, 0, {{0x18A9, 0}}},
        {FRAME, "", 1, 1, 1, {{0x18A9, 1}}, 1},
        {APPLY, "Rock Code Off", 1, 0, 1},
        {POKE, "", 0, 0, 0, {{0x18AA, 7}}},
        {FRAME, "", 1, 0, 0, {{0x18A9, 0}}, 0}}},
  };
  for (const Sequence& s : sequences)
    Run(s);
}

// A header country byte other than 0 and 1 has no catalogue: the keys do
// nothing and show nothing.
TEST_F(GameCodeCartTest, OtherCountriesHaveNoGameCodes)
{
  // The two neighbouring catalogues use 0 and 1, so 2 tests the first value past them and 0xFF the
  // end of the byte's range.
  for (uint8_t country : {0x02, 0x0D, 0xFF})
  {
    std::vector<uint8_t> image = ReadFileBytes(FixturePath("gamecodes_smw_jp.sfc"));
    // The country byte is 0x19 into the LoROM header at 0x7FC0. Changing it alters the sum over
    // the image, so the checksum is set again before the load.
    image[0x7FD9] = country;
    FixHeaderChecksum(image, 0x7FC0);
    ASSERT_TRUE(LoadTestImage(image, "/nonexistent/smw.sfc"));
    // Next comes both before and after previous, and apply follows each, so a selection made in
    // either direction would be noticed.
    for (int key : {GAME_CODE_KEY_NEXT, GAME_CODE_KEY_APPLY, GAME_CODE_KEY_PREVIOUS, GAME_CODE_KEY_NEXT,
                    GAME_CODE_KEY_APPLY})
    {
      ShowInfoMessage(nullptr);
      PressGameCodeKey(key);
      EXPECT_EQ(ShownMessage(), "") << int(country);
      EXPECT_EQ(g_GameCode.SelectedCode, 0) << int(country);
    }
    // A lock would act at the frame end, so one frame runs before the flag is read.
    HeadlessRunFrames(1);
    EXPECT_EQ(g_GameCode.Locked, 0);
  }
}

// While a movie plays back the keys issue nothing (the movie replays its
// own commands).
TEST_F(GameCodeCartTest, KeysDoNothingWhileAMoviePlays)
{
  ASSERT_TRUE(HeadlessLoadCartridge(FixturePath("gamecodes_smw_jp.sfc").c_str()));
  g_Movie.Playing = 1;
  for (int key : {GAME_CODE_KEY_NEXT, GAME_CODE_KEY_PREVIOUS, GAME_CODE_KEY_APPLY})
  {
    ShowInfoMessage(nullptr);
    PressGameCodeKey(key);
    EXPECT_EQ(ShownMessage(), "");
    EXPECT_EQ(g_GameCode.SelectedCode, 0);
    // Previous is among the keys, so this shows that its direction is not kept for later either.
    EXPECT_EQ(g_GameCode.Backwards, 0);
  }
  g_Movie.Playing = 0;
  // The same key works once playback stops, which ties the silence above to the Playing flag.
  // Landing on code 1 also shows that none of the ignored presses was stored up.
  PressGameCodeKey(GAME_CODE_KEY_NEXT);
  EXPECT_EQ(g_GameCode.SelectedCode, 1);
}

// What the commands rely on in both tables: keys that fit a header title,
// names and confirmations that fit the message buffer, formats with no more
// conversions than values, and every byte a code or a clean-up writes inside
// its buffer.
TEST(GameCodeCatalogueTest, RowsAndWorkKeepToTheirBounds)
{
  // Shared by apply, re-apply and clean-up work. An entry with no actions passes, as the loop does
  // not run.
  auto check_work = [](const GameCodeWork& work, const std::string& where)
  {
    for (uint32_t i = 0; i < work.count; i++)
    {
      const GameCodeAction& a = work.actions[i];
      uint32_t limit = a.area == GameCodeArea::WORK_RAM   ? WORK_RAM_SIZE
                       : a.area == GameCodeArea::SAVE_RAM ? 0x500
                       : a.area == GameCodeArea::IO_IMAGE ? IO_REGISTER_IMAGE_SIZE
                                                          : MAX_ROM_SIZE;
      // For SKIP_UNLESS count is the number of actions to jump over, so the bytes it compares are
      // given by length; the other kinds that touch memory use count for their bytes.
      uint32_t span = a.kind == GameCodeActionKind::SKIP_UNLESS ? a.length : a.count;
      if (a.kind != GameCodeActionKind::SKIP)
      {
        // Equality is allowed because the sum is one past the last byte: in save RAM, address
        // 0x4FF with a span of 1 gives 0x500 and fits.
        EXPECT_LE(a.address + span, limit) << where << " action " << i;
      }
      if (a.kind == GameCodeActionKind::COPY)
      {
        EXPECT_LT(a.source, WORK_RAM_SIZE) << where;
      }
      if (a.kind == GameCodeActionKind::SKIP || a.kind == GameCodeActionKind::SKIP_UNLESS)
      {
        // The skipped actions must exist. With three actions, a skip of 2 at index 0 gives 2 < 3
        // and ends exactly at the end; a skip of 3 would pass it.
        EXPECT_LT(i + a.count, work.count) << where << ": a skip past the end";
      }
    }
  };
  for (const GameCodeCatalogue* catalogue : {&JAPAN_GAME_CODES, &NORTH_AMERICA_GAME_CODES})
  {
    // Guards against an empty or cut table, for which the loops below would succeed without
    // checking much.
    EXPECT_GT(catalogue->row_count, 100u);
    for (uint32_t r = 0; r < catalogue->row_count; r++)
    {
      const GameCodeTitleRow& row = catalogue->rows[r];
      std::string where = "row " + std::to_string(r);
      EXPECT_GE(row.title.length, 1);
      EXPECT_LE(row.title.length, 21) << where;
      // There is no lower bound here, unlike for title: a row that does not depend on a slot
      // cartridge has an empty slot key.
      EXPECT_LE(row.slot.length, 21) << where;
      ASSERT_GE(row.code_count, 1) << where;
      for (uint32_t k = 0; k < row.code_count; k++)
      {
        const GameCodeEntry& code = row.codes[k];
        std::string at = where + " code " + std::to_string(k + 1);
        ASSERT_NE(code.name, nullptr) << at;
        // The suffix is 12 characters, so a name may have at most 88, even for codes that have
        // work.
        EXPECT_LE(std::strlen(code.name) + std::strlen(" (no effect)"), 100u) << at;
        // The confirmation may be null only when no values are to be formatted into it; the scan
        // below relies on this.
        EXPECT_EQ(code.confirmation != nullptr || code.format_count == 0, true) << at;
        if (code.format_count)
        {
          size_t conversions = 0;
          for (const char* p = code.confirmation; *p; p++)
            conversions += *p == '%';
          // Each percent sign counts as one conversion, so a literal percent, written as two
          // signs, would break the match.
          EXPECT_EQ(conversions, code.format_count) << at;
          EXPECT_LE(code.format_address + code.format_count, WORK_RAM_SIZE) << at;
        }
        bool named_lock = std::strncmp(code.name, "[R]", 3) == 0;
        // A name starting with [R] and the GAME_CODE_LOCKS flag exclude each other. The flag is
        // for locks whose name lacks the prefix.
        EXPECT_FALSE(named_lock && (code.flags & GAME_CODE_LOCKS)) << at;
        check_work(code.apply, at);
        check_work(code.reapply, at);
      }
    }
    for (uint32_t r = 0; r < catalogue->cleanup_count; r++)
      check_work(catalogue->cleanups[r].work, "clean-up " + std::to_string(r));
  }
}

} // namespace
