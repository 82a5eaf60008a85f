// The game-code commands: the region choice, and select, apply, re-apply
// and clean-up over the rows of a catalogue (gamecode_catalogue.h).
#include "extras/gamecodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/render/gfx.h"
#include "common/states/movie.h"
#include "extras/gamecode_catalogue.h"

// Keeps the one selected cheat code per cartridge and turns key presses and frame ends into writes
// to emulated memory. PressGameCodeKey and GameCodeFrame both go through GameCodeCommand, which
// informs the movie module, updates the lock flags, picks a region catalogue from the ROM header
// and hands the command on to RunCatalogueCommand. The handlers find rows by comparing keys with
// the ROM title, then RunWork interprets the chosen code's action list. All state between commands
// is in g_GameCode: apply sets Locked, each re-apply sets LockEnded, and once Locked is 0 the
// frame step runs the clean-up once. A ROM image must be loaded before a catalogue is searched.
GameCodeState g_GameCode;

namespace
{

// Title offsets count from the start of the ROM image, not from an address on the console's bus;
// the header sits at the end of the first 32 KB in a LoROM image and of the first 64 KB in a HiROM
// one.
constexpr uint32_t LOROM_HEADER_TITLE = 0x7FC0;
constexpr uint32_t HIROM_HEADER_TITLE = 0xFFC0;
// Added to a title offset: 0x7FC0 + 0x19 = 0x7FD9 for LoROM, 0xFFC0 + 0x19 = 0xFFD9 for HiROM.
constexpr uint32_t HEADER_COUNTRY = 0x19; // from the title
// The Sufami Turbo base unit's BIOS lies at ROM image 0 and the cartridge in
// its first slot at 0x100000, whose title starts 16 bytes in.
constexpr uint32_t SUFAMI_SLOT_TITLE = 0x100010;
constexpr uint8_t COUNTRY_JAPAN = 0;
constexpr uint8_t COUNTRY_NORTH_AMERICA = 1;
// The most work-RAM bytes a formatted confirmation shows.
constexpr uint32_t FORMAT_VALUES = 16;

// One buffer shared by the "no effect" text and the confirmations, so each formatted message
// overwrites the last. snprintf cuts text at 127 characters; the longest confirmation with 16
// values, "All Monster Level +10 [..]", needs 23 + 47 + 1 = 71.
char message_text[128];

void ShowGameCodeMessage(const char* text)
{
  ShowInfoMessage(text);
  // Set after the call, so this duration stands whatever the call itself leaves in the field.
  g_Gfx.infoMessageFrames = GAME_CODE_MESSAGE_FRAMES;
}

// The byte at `offset` of an area, or null outside its buffer.
uint8_t* AreaByte(GameCodeArea area, uint32_t offset)
{
  // Every memory access of a code passes through these bounds, so a table entry with a wrong
  // offset is dropped instead of touching memory beyond the buffer. Callers must test for null.
  switch (area)
  {
    case GameCodeArea::WORK_RAM: return offset < WORK_RAM_SIZE ? g_Memory.WorkRam + offset : nullptr;
    case GameCodeArea::SAVE_RAM: return offset < SAVE_RAM_SIZE ? g_Memory.SaveRam + offset : nullptr;
    case GameCodeArea::IO_IMAGE:
      return offset < IO_REGISTER_IMAGE_SIZE ? IoRegisterImage() + offset : nullptr;
    // The bound is the maximum image size, not the size of the cartridge that is loaded.
    case GameCodeArea::ROM: return offset < MAX_ROM_SIZE ? g_Memory.RomImage + offset : nullptr;
  }
  // Reached only for a value outside the enumerators; such an area counts as having no bytes.
  return nullptr;
}

// Compares `length` bytes from the action's address and stops at the first difference. A length of
// 0 holds trivially, so nothing would be skipped.
bool AreaHolds(const GameCodeAction& action)
{
  for (uint32_t i = 0; i < action.length; i++)
  {
    const uint8_t* byte = AreaByte(action.area, action.address + i);
    // A byte outside the area counts as a mismatch, so SKIP_UNLESS then skips its actions.
    if (!byte || *byte != action.bytes[i])
      return false;
  }
  return true;
}

// Saturates instead of wrapping: the value is first limited so that the sum fits a byte. 250 with
// +10 becomes min(250, 245) + 10 = 255; 5 with -10 becomes max(5, 10) - 10 = 0.
uint8_t AdjustedByte(uint8_t byte, int delta)
{
  int value = byte;
  value = delta > 0 ? std::min(value, 0xFF - delta) : std::max(value, -delta);
  return static_cast<uint8_t>(value + delta);
}

// A small interpreter: actions run in order, and the two skip kinds move the index forward to give
// if and if-else shapes. `second_phase` matters only to WRITE, where it selects `other` in place
// of `value`, and it applies to every WRITE in the list.
void RunWork(const GameCodeWork& work, bool second_phase)
{
  for (uint32_t i = 0; i < work.count; i++)
  {
    const GameCodeAction& action = work.actions[i];
    // Only COPY and STEP use this pointer; WRITE and ADJUST look up each byte of their range
    // themselves.
    uint8_t* byte = AreaByte(action.area, action.address);
    switch (action.kind)
    {
      case GameCodeActionKind::WRITE:
        for (uint32_t k = 0; k < action.count; k++)
        {
          // Bounds are checked per byte, so a range that runs over the end of its area is written
          // up to the end and the rest is ignored.
          if (uint8_t* target = AreaByte(action.area, action.address + k))
            *target = second_phase ? action.other : action.value;
        }
        break;
      case GameCodeActionKind::COPY:
        // Source and target lie in the same area; if either is out of range nothing is copied.
        if (const uint8_t* from = AreaByte(action.area, action.source); byte && from)
          *byte = *from;
        break;
      case GameCodeActionKind::STEP:
        if (byte)
        {
          // The cast wraps 255 to 0 before the compare. `value` is the first number past the range
          // and `other` the restart: with 13 and 1, a 12 becomes 1 while an 11 becomes 12. Only
          // equality is tested, so a byte already past the limit keeps counting up.
          uint8_t next = static_cast<uint8_t>(*byte + 1);
          *byte = next == action.value ? action.other : next;
        }
        break;
      case GameCodeActionKind::ADJUST:
        for (uint32_t k = 0; k < action.count; k++)
        {
          if (uint8_t* target = AreaByte(action.area, action.address + k))
            *target = AdjustedByte(*target, action.delta);
        }
        break;
      case GameCodeActionKind::SKIP_UNLESS:
        // The loop's own i++ comes on top, so `count` is the number of actions passed over after
        // this one: at index 0 with a count of 2 the next action run is index 3.
        if (!AreaHolds(action))
          i += action.count;
        break;
      // Ends the "then" branch of an if-else by jumping over the "else" actions behind it.
      case GameCodeActionKind::SKIP: i += action.count; break;
    }
  }
}

// The bounded compare of the C library over the key's length.
bool KeyMatches(const GameCodeKey& key, const uint8_t* text)
{
  // The key's bytes may come from a character string or a uint8_t array; both are compared as
  // unsigned bytes, which the Shift-JIS keys above 0x7F need.
  const uint8_t* bytes = static_cast<const uint8_t*>(key.bytes);
  for (uint32_t i = 0; i < key.length; i++)
  {
    // A key shorter than the title matches as a prefix, which is why some keys carry trailing
    // spaces: "ROCKMAN X  " must not match a title that starts "ROCKMAN X2".
    if (bytes[i] != text[i])
      return false;
    // Both bytes are 0 here, so the strings ended together and whatever follows in the key is
    // ignored.
    if (bytes[i] == 0)
      return true;
  }
  return true;
}

bool TitleMatches(GameCodeMapping mapping, const GameCodeKey& title)
{
  // The mapping flag is tested before the title is read, so two titles with the same beginning can
  // still be told apart by their mapping.
  if (mapping == GameCodeMapping::LOROM)
    return g_Memory.IsLoRom && KeyMatches(title, g_Memory.RomImage + LOROM_HEADER_TITLE);
  return g_Memory.IsHiRom && KeyMatches(title, g_Memory.RomImage + HIROM_HEADER_TITLE);
}

bool RowMatches(const GameCodeTitleRow& row)
{
  // A slot key of length 0 means the row has no second condition. Rows with one share the base
  // unit's title and differ only in the title of the cartridge in the slot.
  return TitleMatches(row.mapping, row.title) &&
         (row.slot.length == 0 || KeyMatches(row.slot, g_Memory.RomImage + SUFAMI_SLOT_TITLE));
}

bool CodeLocks(const GameCodeEntry& code)
{
  // The flag lets a code lock although its shown name lacks the "[R]" prefix.
  return (code.flags & GAME_CODE_LOCKS) || std::strncmp(code.name, "[R]", 3) == 0;
}

bool CodeAlternates(const GameCodeEntry& code)
{
  return (code.flags & GAME_CODE_ALTERNATES) != 0;
}

// What a lock writes at each frame end: the code's own re-apply list if it has one, else nothing
// if flagged GAME_CODE_NO_REAPPLY, else the apply list again.
const GameCodeWork& ReapplyWork(const GameCodeEntry& code)
{
  // Static because the function returns a reference, which must outlive the call.
  static const GameCodeWork NONE;
  if (code.reapply.count)
    return code.reapply;
  return (code.flags & GAME_CODE_NO_REAPPLY) ? NONE : code.apply;
}

// A code this program has no work for says so instead of acting.
void ShowNoEffect(const GameCodeEntry& code)
{
  std::snprintf(message_text, sizeof(message_text), "%s (no effect)", code.name);
  ShowGameCodeMessage(message_text);
}

void ShowCodeName(const GameCodeEntry& code)
{
  // An empty apply list marks a code that does nothing, and the user learns this already while
  // stepping through the list.
  if (!code.apply.count)
    ShowNoEffect(code);
  else
    ShowGameCodeMessage(code.name);
}

// Must run after the code's work, since the formatted values are read back from work RAM and
// should show the result, for example the new age and not the old one.
void ShowConfirmation(const GameCodeEntry& code)
{
  if (code.format_count)
  {
    // Zero-filled because all 16 values are passed below even when the code supplies fewer.
    unsigned v[FORMAT_VALUES] = {};
    for (uint32_t i = 0; i < code.format_count && i < FORMAT_VALUES; i++)
    {
      const uint8_t* byte = AreaByte(GameCodeArea::WORK_RAM, code.format_address + i);
      // An address outside work RAM shows as 0.
      v[i] = byte ? *byte : 0;
    }
    // The formats are the catalogue's own; values past a format's last
    // conversion are not read.
    std::snprintf(message_text, sizeof(message_text), code.confirmation, v[0], v[1], v[2], v[3], v[4], v[5],
                  v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]);
  }
  else if (code.confirmation)
    std::snprintf(message_text, sizeof(message_text), "%s", code.confirmation);
  else
    std::snprintf(message_text, sizeof(message_text), "*%s", code.name);
  ShowGameCodeMessage(message_text);
}

// Every matching row takes part, in table order; the number steps once per
// row (in the tables no key matches the title of another row).
void SelectGameCode(const GameCodeCatalogue& catalogue)
{
  GameCodeState& state = g_GameCode;
  // Selecting ends a lock. LockEnded is left as it is, so if the lock was re-applied at least once
  // the clean-up follows at the next frame end.
  state.Locked = 0;
  int n = state.SelectedCode;
  // Minus 2 here and plus 1 at the matching row make one step back: 3 becomes 1, then 2. From 0 no
  // step back is taken, so both keys lead to code 1.
  if (state.Backwards == 1 && n != 0)
    n -= 2;
  for (uint32_t r = 0; r < catalogue.row_count; r++)
  {
    const GameCodeTitleRow& row = catalogue.rows[r];
    if (!RowMatches(row))
      continue;
    n++;
    // One past the last code wraps to "none": in a list of 4, stepping on from 4 gives 5, which
    // becomes 0. Stepping back from 1 also gives 0, but without a message.
    if (n == row.code_count + 1)
    {
      n = 0;
      ShowGameCodeMessage("Not Select");
    }
    else if (n >= 1 && n <= row.code_count)
      ShowCodeName(row.codes[n - 1]);
  }
  state.SelectedCode = static_cast<uint8_t>(n);
  state.Locked = 0;
}

// Calls `act` with the selected code of every matching row that has it.
template <typename Act> void ForSelectedCode(const GameCodeCatalogue& catalogue, Act act)
{
  uint32_t k = g_GameCode.SelectedCode;
  // 0 means no code is selected, and the k - 1 below would not be a valid index.
  if (k == 0)
    return;
  for (uint32_t r = 0; r < catalogue.row_count; r++)
  {
    const GameCodeTitleRow& row = catalogue.rows[r];
    // The count is checked first: it guards the index and spares the title comparison for rows
    // that are too short.
    if (k <= row.code_count && RowMatches(row))
      act(row.codes[k - 1]);
  }
}

void ApplyGameCode(const GameCodeCatalogue& catalogue)
{
  GameCodeState& state = g_GameCode;
  ForSelectedCode(catalogue,
                  [&](const GameCodeEntry& code)
                  {
                    // Leaves before the lock is set, so a code without work cannot lock even when
                    // its name begins "[R]".
                    if (!code.apply.count)
                    {
                      ShowNoEffect(code);
                      return;
                    }
                    // The phase counts only for alternating codes; for others the bit keeps
                    // whatever an earlier alternating code left in it.
                    RunWork(code.apply, CodeAlternates(code) && state.ToggleBit);
                    ShowConfirmation(code);
                    if (CodeLocks(code))
                      state.Locked = 1;
                    // Flipped after the work, so the press writes one value and the first frame
                    // end the other.
                    if (CodeAlternates(code))
                      state.ToggleBit ^= 1;
                  });
}

void ReapplyLockedGameCode(const GameCodeCatalogue& catalogue)
{
  GameCodeState& state = g_GameCode;
  ForSelectedCode(catalogue,
                  [&](const GameCodeEntry& code)
                  {
                    // Re-applying shows no message; it would otherwise be renewed at every frame.
                    if (!code.apply.count)
                      return;
                    // Can be an empty list, in which case the lock stands but writes nothing.
                    RunWork(ReapplyWork(code), CodeAlternates(code) && state.ToggleBit);
                    if (CodeAlternates(code))
                      state.ToggleBit ^= 1;
                  });
}

// Looks only at the title and not at SelectedCode, because a select command may have ended the
// lock and already moved the number on.
void CleanUpAfterLock(const GameCodeCatalogue& catalogue)
{
  for (uint32_t r = 0; r < catalogue.cleanup_count; r++)
  {
    const GameCodeCleanupRow& row = catalogue.cleanups[r];
    if (TitleMatches(row.mapping, row.title))
      RunWork(row.work, false);
  }
}

void RunCatalogueCommand(const GameCodeCatalogue& catalogue, int type)
{
  switch (type)
  {
    case GAME_CODE_CMD_SELECT: SelectGameCode(catalogue); break;
    case GAME_CODE_CMD_APPLY: ApplyGameCode(catalogue); break;
    case GAME_CODE_CMD_REAPPLY_LOCKED: ReapplyLockedGameCode(catalogue); break;
    case GAME_CODE_CMD_AFTER_LOCK: CleanUpAfterLock(catalogue); break;
    default: break;
  }
}

bool HeaderCountryIs(uint8_t country)
{
  const uint8_t* rom = g_Memory.RomImage;
  // Reads the ROM without a null check; GameCodeCommand tests the pointer before it asks.
  return (g_Memory.IsHiRom && rom[HIROM_HEADER_TITLE + HEADER_COUNTRY] == country) ||
         (g_Memory.IsLoRom && rom[LOROM_HEADER_TITLE + HEADER_COUNTRY] == country);
}

} // namespace

void GameCodeCommandJapan(int type)
{
  // Neither the region nor the ROM pointer is checked here, so a direct caller must know that a
  // ROM is loaded and that this catalogue applies.
  RunCatalogueCommand(JAPAN_GAME_CODES, type);
}

void GameCodeCommandNorthAmerica(int type)
{
  RunCatalogueCommand(NORTH_AMERICA_GAME_CODES, type);
}

void GameCodeCommand(int type)
{
  // Comes first, with the type as given: the movie module sees the key command 18, not the apply
  // it may turn into, and the state as it was before the command.
  HandleMovieCodeEvent(type);
  GameCodeState& state = g_GameCode;
  if (type == GAME_CODE_CMD_APPLY_OR_RELEASE)
  {
    // Releasing only clears the flag; memory is put right later, when GameCodeFrame finds Locked
    // at 0 and LockEnded at 1.
    if (state.Locked == 1)
    {
      state.Locked = 0;
      ShowGameCodeMessage("Rock Code Off");
      return;
    }
    type = GAME_CODE_CMD_APPLY;
  }
  // Noted at each frame of a lock, so that whichever way the lock ends, by release or by a new
  // selection, a clean-up is due.
  if (type == GAME_CODE_CMD_REAPPLY_LOCKED)
    state.LockEnded = 1;
  // Cleared before the clean-up is dispatched, so it runs once per lock.
  if (type == GAME_CODE_CMD_AFTER_LOCK)
    state.LockEnded = 0;
  // Type 18 has become 22 by now and 17 lies below the range, so only 19 to 22 reach a catalogue.
  if (type >= GAME_CODE_CMD_SELECT && type <= GAME_CODE_CMD_APPLY && g_Memory.RomImage)
  {
    if (HeaderCountryIs(COUNTRY_JAPAN))
      GameCodeCommandJapan(type);
    else if (HeaderCountryIs(COUNTRY_NORTH_AMERICA))
      GameCodeCommandNorthAmerica(type);
  }
  // Handled last and apart from the catalogues, so it works with no ROM image and for any country.
  if (type == GAME_CODE_CMD_RESET)
    state = GameCodeState{};
}

void GameCodeFrame()
{
  // A held lock goes first; while it lasts no clean-up runs, even though LockEnded is already 1.
  if (g_GameCode.Locked)
    GameCodeCommand(GAME_CODE_CMD_REAPPLY_LOCKED);
  else if (g_GameCode.LockEnded)
    GameCodeCommand(GAME_CODE_CMD_AFTER_LOCK);
}

void PressGameCodeKey(int key)
{
  if (g_Movie.Playing)
    return;
  switch (key)
  {
    case GAME_CODE_KEY_NEXT: GameCodeCommand(GAME_CODE_CMD_SELECT); break;
    case GAME_CODE_KEY_APPLY: GameCodeCommand(GAME_CODE_CMD_APPLY_OR_RELEASE); break;
    case GAME_CODE_KEY_PREVIOUS:
      // Raised before the command so that the call to HandleMovieCodeEvent inside it already finds
      // it set, and lowered right after so that the next forward step is not reversed.
      g_GameCode.Backwards = 1;
      GameCodeCommand(GAME_CODE_CMD_SELECT);
      g_GameCode.Backwards = 0;
      break;
    default: break;
  }
}
