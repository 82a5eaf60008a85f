#pragma once

#include <cstddef>
#include <cstdint>

#include "win/input.h"
#include "win/settings/config.h"

// The table of the INI file's keys that the reader, the writer and the
// template (config.cpp) walk: a row per key or per run of numbered keys,
// with the setting that holds its value, how the file spells it, its factory
// default, the values the reader takes and the template's comment.

// The settings' path buffers: a path of up to 259 characters and its end.
constexpr size_t PATH_BUFFER_SIZE = 260;

// ---- Where a key's value is held: a setting of one of the records, by the
// setting's type.

enum SettingType : uint8_t
{
  SETTING_NONE, // the key has no setting of its own
  SETTING_U8,
  SETTING_I8,
  SETTING_U16,
  SETTING_I16,
  SETTING_U32,
  SETTING_I32,
  SETTING_PATH,          // a PATH_BUFFER_SIZE character buffer
  SETTING_FUNCTION_SLOT, // a FunctionKeySlot, as key code + 65536 x MappedFunction
};

struct SettingRef
{
  SettingType Type = SETTING_NONE;
  void* At = nullptr;
};

constexpr SettingRef Setting(uint8_t* at)
{
  return {SETTING_U8, at};
}
constexpr SettingRef Setting(int8_t* at)
{
  return {SETTING_I8, at};
}
constexpr SettingRef Setting(uint16_t* at)
{
  return {SETTING_U16, at};
}
constexpr SettingRef Setting(int16_t* at)
{
  return {SETTING_I16, at};
}
constexpr SettingRef Setting(uint32_t* at)
{
  return {SETTING_U32, at};
}
constexpr SettingRef Setting(int32_t* at)
{
  return {SETTING_I32, at};
}
constexpr SettingRef Setting(char (&at)[PATH_BUFFER_SIZE])
{
  return {SETTING_PATH, at};
}

// ---- The rows.

// How the file spells a key's value and how the reader takes it.  Unless a
// kind says otherwise, a missing key hands the profile function the
// setting's current value (at start-up its factory default), so it leaves
// the setting as it is; an empty value counts as missing.
enum KeyKind : uint8_t
{
  KEY_FLAG,         // "0" or "1"; read as on when not 0
  KEY_NUMBER,       // decimal; a value outside Low-High leaves the setting
  KEY_CHOICE,       // an index 0-High into Values, the setting holds the value;
                    // the writer gives a value outside Values as Default
  KEY_BLOCK_COUNT,  // n = 1-7 for 2^(n-1) blocks; a missing key is one block,
                    // a count that is no power of two up to 64 is written as 7
  KEY_TENS,         // n = 1-15 for n x 10 milliseconds
  KEY_INVERTED,     // 0 sets the flag, anything else clears it
  KEY_FRAME_SKIP,   // empty for FRAME_SKIP_AUTO, else 0-9 for the count plus 1
  KEY_INPUT_DEVICE, // a device 0-5 that the four ControllerOption flags
                    // before it allow, anything else the joypad (1)
  KEY_READ_RATE,    // 1, 2, 4 or 8, held as the value minus 1
  KEY_LAST_GAME,    // a path; an empty value keeps the default, and the ROM
                    // folder becomes the path without its file name
  KEY_TEXT,         // a path, read with an empty default
  KEY_FOLDER,       // a folder: taken only when it exists, else the folder in
                    // effect is created when missing; written with a root's
                    // separator
  KEY_WINDOW_EDGE,  // one edge of the saved window; the four are settled
                    // together once all are read
  KEY_ALWAYS_ZERO,  // not read; written as 0
  KEY_REVISION,     // read last; written as CONFIG_REVISION
};

// Rows whose one entry stands for a run of keys, and settings the row's
// Field cannot name because they depend on the key's place.
enum KeyFamily : uint8_t
{
  FAMILY_NONE,
  FAMILY_FUNCTION_KEYS, // JoyKeyMappedFunctionCode0-11, the g_FunctionKeys slots
  FAMILY_RECENT_GAMES,  // RecentROMFileName1-9 and A, the RecentRomList entries
  FAMILY_PAD_ENABLE,    // the pad of its joypad section
  FAMILY_PAD_CODES,     // one key per PAD_BUTTONS row, its control code
  FAMILY_PAD_TURBOS,    // one key per PAD_BUTTONS row, its turbo flag
};

// How the template's comment of the key shows the factory default.
enum DefaultShown : uint8_t
{
  DEFAULT_NOT_SHOWN,
  DEFAULT_AS_CHOICE, // " (default)" after the choice "Default ..." of the comment
  DEFAULT_AS_NUMBER, // each "%d" of the comment, in turn the defaults of this
                     // row and of the rows after it that have no comment
};

constexpr int NO_DEFAULT = CONFIG_NO_DEFAULT;

struct ConfigKey
{
  const char* Section = nullptr; // "joypad%d": one section per pad, joypad1 to joypad5
  const char* Key = nullptr;     // with the family's "%d", "%X" or "%s" in it
  SettingRef Field = {};
  KeyKind Kind = KEY_NUMBER;
  KeyFamily Family = FAMILY_NONE;
  int Default = NO_DEFAULT;      // the factory value as the file writes it
  bool MissingIsDefault = false; // a missing key reads as Default instead
  int Low = INT32_MIN;           // the values the reader takes
  int High = INT32_MAX;
  const int64_t* Values = nullptr; // KEY_CHOICE: the setting's value of each index 0-High
  const char* Comment = nullptr;   // the template's comment lines, ";" added to each
  DefaultShown Shown = DEFAULT_NOT_SHOWN;
  // The template lists a section's keys by rank, in table order within a
  // rank.
  uint8_t TemplateRank = 0;
  const char* SectionComment = nullptr; // on a section's first row: the line before it
};

// The buttons of a pad section: key name, where its code and turbo flag are
// held, and its place in the template (which lists the buttons in another
// order than the reader and the writer).
struct PadButton
{
  const char* Name;
  JoypadKeySlot Key;
  TurboSlot Turbo;
  uint8_t TemplateRank;
};
constexpr int PAD_BUTTON_COUNT = 12;
extern const PadButton PAD_BUTTONS[PAD_BUTTON_COUNT];

// Every key of the file, section by section in the order in which the
// reader and the writer take them (a file that lacks keys gets them added in
// this order at the ends of their sections).
extern const ConfigKey CONFIG_KEYS[];
extern const size_t CONFIG_KEY_COUNT;
