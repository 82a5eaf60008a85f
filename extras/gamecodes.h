#pragma once

#include <cstdint>

// The built-in game codes: for each known cartridge title a numbered list of
// codes that write chosen values into the running game's memory.  Three
// mapped keys drive them: the next code (its name is shown), the previous
// code, and apply (or release a code that is still locked).  A locking code
// (its name begins "[R]") is written again at every frame end until it is
// released or another code is selected; once a lock has ended, the title's
// clean-up runs at the next frame end.  The header's country byte chooses the
// catalogue afresh for every command: 0 the Japanese one, 1 the North
// American one, anything else none.

// The selected code and its lock; the movie recorder stores the five bytes in
// this order.
struct GameCodeState
{
  uint8_t SelectedCode; // 0 = none, 1-N in the title's list
  uint8_t Locked;       // a locking code is re-applied every frame
  uint8_t LockEnded;    // set by each re-apply; while Locked is 0 the clean-up is due
  uint8_t ToggleBit;    // phase of the alternating codes
  uint8_t Backwards;    // 1 only while a select command steps backwards
};
extern GameCodeState g_GameCode;

// Command types; 18 and 19 are stored in movie event records.
enum GameCodeCommandType : int
{
  GAME_CODE_CMD_RESET = 17,            // a cartridge was opened: all five bytes 0
  GAME_CODE_CMD_APPLY_OR_RELEASE = 18, // the apply key: release a lock, else apply
  GAME_CODE_CMD_SELECT = 19,           // the next or previous key
  GAME_CODE_CMD_REAPPLY_LOCKED = 20,   // a frame end while locked
  GAME_CODE_CMD_AFTER_LOCK = 21,       // the frame end after a lock ended: the clean-up
  GAME_CODE_CMD_APPLY = 22,
};

// Frames a game-code message stays on the emulated screen.
constexpr uint32_t GAME_CODE_MESSAGE_FRAMES = 100;

void GameCodeCommand(int type);
// The frame-end step: re-applies a locked code, or runs a due clean-up.
void GameCodeFrame();
// The region catalogues' dispatchers (types 19-22; others do nothing), also
// called by the movie player when it replays an event.
void GameCodeCommandJapan(int type);
void GameCodeCommandNorthAmerica(int type);

// The game-code keys, the mapped functions "Vmx Key 1" to "Vmx Key 3".
enum GameCodeKeyNumber : int
{
  GAME_CODE_KEY_NEXT = 1,
  GAME_CODE_KEY_APPLY = 2,
  GAME_CODE_KEY_PREVIOUS = 3,
};
// One press of a game-code key; nothing while a movie plays back (the movie
// replays its own commands).
void PressGameCodeKey(int key);
