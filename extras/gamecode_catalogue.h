#pragma once

#include <cstddef>
#include <cstdint>

// The records of the two game-code catalogues (gamecodes_japan.cpp,
// gamecodes_north_america.cpp), read by the commands in gamecodes.cpp.
//
// A catalogue is a table of title rows.  A row matches the running cartridge
// when the cartridge has the row's mapping and the row's title key equals the
// first bytes of the header title (ROM image 0x7FC0 for LoROM, 0xFFC0 for
// HiROM) under the C library's bounded compare: the key's bytes, or both
// sides ending at the same place.  Header titles are padded with spaces, so a
// key is in effect a prefix, and trailing spaces in a key must be there in
// the title.  The Sufami Turbo rows also compare a slot key with the title of
// the cartridge in the slot (ROM image 0x100010).  Keys are ASCII text or
// Shift-JIS bytes (half-width katakana are single bytes), kept as byte arrays.
//
// A code's work is a short list of actions on single bytes, written straight
// into the buffers (no bus, no handler, no save-RAM-changed mark); a byte
// outside its buffer is skipped.

enum class GameCodeMapping : uint8_t
{
  LOROM,
  HIROM,
};

enum class GameCodeArea : uint8_t
{
  WORK_RAM, // offset into the 128 KB of work RAM
  SAVE_RAM, // offset into the save-RAM buffer
  IO_IMAGE, // register address $0000-$7FFF of the I/O register image
  ROM,      // offset into the loaded ROM image
};

enum class GameCodeActionKind : uint8_t
{
  WRITE,       // `count` bytes from `address` = `value`; in the toggle bit's 1 phase of an
               // alternating code, `other`
  COPY,        // work RAM `address` = work RAM `source`
  STEP,        // the byte + 1 (8-bit); a result equal to `value` becomes `other`
  ADJUST,      // `count` bytes from `address` + `delta`, first brought to where the sum stays
               // in 0-0xFF (so 0xFF + 1 stays 0xFF and 0 - 1 stays 0)
  SKIP_UNLESS, // the next `count` actions are skipped unless the `length` bytes from `address`
               // equal `bytes`
  SKIP,        // the next `count` actions are skipped
};

struct GameCodeAction
{
  GameCodeActionKind kind = GameCodeActionKind::WRITE;
  GameCodeArea area = GameCodeArea::WORK_RAM;
  uint32_t address = 0;
  uint8_t value = 0;
  uint8_t other = 0;
  uint8_t count = 1;
  int8_t delta = 0;
  uint32_t source = 0;
  const uint8_t* bytes = nullptr;
  uint8_t length = 0;
};

constexpr GameCodeAction Write(GameCodeArea area, uint32_t address, uint8_t value)
{
  return {.area = area, .address = address, .value = value, .other = value};
}
constexpr GameCodeAction WriteWram(uint32_t address, uint8_t value)
{
  return Write(GameCodeArea::WORK_RAM, address, value);
}
constexpr GameCodeAction WriteWramRange(uint32_t address, uint8_t count, uint8_t value)
{
  return {.address = address, .value = value, .other = value, .count = count};
}
// The two phases of an alternating code: `first` while the toggle bit is 0.
constexpr GameCodeAction AlternateWram(uint32_t address, uint8_t first, uint8_t second)
{
  return {.address = address, .value = first, .other = second};
}
constexpr GameCodeAction CopyWram(uint32_t address, uint32_t source)
{
  return {.kind = GameCodeActionKind::COPY, .address = address, .source = source};
}
constexpr GameCodeAction StepWram(uint32_t address, uint8_t wraps_at, uint8_t restart)
{
  return {.kind = GameCodeActionKind::STEP, .address = address, .value = wraps_at, .other = restart};
}
constexpr GameCodeAction AdjustWramRange(uint32_t address, uint8_t count, int8_t delta)
{
  return {.kind = GameCodeActionKind::ADJUST, .address = address, .count = count, .delta = delta};
}
template <size_t N>
constexpr GameCodeAction SkipUnless(GameCodeArea area, uint32_t address, const uint8_t (&bytes)[N],
                                    uint8_t skipped)
{
  return {.kind = GameCodeActionKind::SKIP_UNLESS,
          .area = area,
          .address = address,
          .count = skipped,
          .bytes = bytes,
          .length = static_cast<uint8_t>(N)};
}
constexpr GameCodeAction Skip(uint8_t skipped)
{
  return {.kind = GameCodeActionKind::SKIP, .count = skipped};
}

// A list of actions (none: no work).
struct GameCodeWork
{
  const GameCodeAction* actions = nullptr;
  uint8_t count = 0;

  constexpr GameCodeWork() = default;
  template <size_t N>
  constexpr GameCodeWork(const GameCodeAction (&list)[N]) : actions(list), count(static_cast<uint8_t>(N))
  {
  }
};

enum GameCodeFlag : uint8_t
{
  GAME_CODE_LOCKS = 0x01,      // locks although its name does not begin "[R]"
  GAME_CODE_ALTERNATES = 0x02, // WRITE actions take `other` in the toggle bit's 1 phase
  GAME_CODE_NO_REAPPLY = 0x04, // locked, but the frame ends write nothing
};

// One code.  A code whose name begins "[R]" locks; while locked, the frame
// ends do its re-apply work, which is its apply work unless given.  The
// confirmation is "*" and the name unless given; with `format_count` set it
// is a printf format over that many work-RAM bytes from `format_address`,
// taken after the code's writes.  A code without apply work has no effect
// in this program: its name is shown with a note saying so.
struct GameCodeEntry
{
  const char* name = nullptr;
  GameCodeWork apply = {};
  GameCodeWork reapply = {};
  uint8_t flags = 0;
  const char* confirmation = nullptr;
  uint8_t format_count = 0;
  uint32_t format_address = 0;
};

// A title key: ASCII text or Shift-JIS bytes, and their count.
struct GameCodeKey
{
  const void* bytes = nullptr;
  uint8_t length = 0;

  constexpr GameCodeKey() = default;
  template <size_t N>
  constexpr GameCodeKey(const char (&text)[N]) : bytes(text), length(static_cast<uint8_t>(N - 1))
  {
  }
  template <size_t N>
  constexpr GameCodeKey(const uint8_t (&shift_jis)[N]) : bytes(shift_jis), length(static_cast<uint8_t>(N))
  {
  }
};

struct GameCodeTitleRow
{
  GameCodeMapping mapping;
  GameCodeKey title;
  GameCodeKey slot; // Sufami Turbo rows only
  const GameCodeEntry* codes;
  uint8_t code_count;
};

template <size_t N>
constexpr GameCodeTitleRow Row(GameCodeMapping mapping, GameCodeKey title, const GameCodeEntry (&codes)[N])
{
  return {mapping, title, {}, codes, static_cast<uint8_t>(N)};
}
template <size_t N>
constexpr GameCodeTitleRow SlotRow(GameCodeKey title, GameCodeKey slot, const GameCodeEntry (&codes)[N])
{
  return {GameCodeMapping::LOROM, title, slot, codes, static_cast<uint8_t>(N)};
}

// A clean-up row: every row that matches the title runs at the frame end
// after a lock ended, whatever code was locked.
struct GameCodeCleanupRow
{
  GameCodeMapping mapping;
  GameCodeKey title;
  GameCodeWork work;
};

struct GameCodeCatalogue
{
  const GameCodeTitleRow* rows;
  uint32_t row_count;
  const GameCodeCleanupRow* cleanups;
  uint32_t cleanup_count;
};

extern const GameCodeCatalogue JAPAN_GAME_CODES;
extern const GameCodeCatalogue NORTH_AMERICA_GAME_CODES;
