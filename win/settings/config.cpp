#include "win/settings/config.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/fileio.h"
#include "common/settings.h"
#include "extras/cdaudio.h"
#include "platform/app.h"
#include "platform/fs.h"
#include "platform/profile.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/input.h"
#include "win/settings/emulationpage.h"
#include "win/settings/paths.h"

using namespace plat;

namespace
{

// The settings' path buffers: a path of up to 259 characters and its end.
constexpr size_t PATH_BUFFER_SIZE = 260;
static_assert(sizeof(g_Options.LastROMFileName) == PATH_BUFFER_SIZE &&
              sizeof(g_Options.RecentRomList[0]) == PATH_BUFFER_SIZE &&
              sizeof(g_FrontEnd.SnapShotDirectory) == PATH_BUFFER_SIZE &&
              sizeof(g_Options.ScreenShotDirectory) == PATH_BUFFER_SIZE &&
              sizeof(g_Options.SPCDumpDirectory) == PATH_BUFFER_SIZE &&
              sizeof(g_Options.RomFolder) == PATH_BUFFER_SIZE &&
              sizeof(g_Options.BsxBiosFileName) == PATH_BUFFER_SIZE);
// The current folder is taken with room for "/a.smc" after it (the longer
// default names are cut at the buffer's end).
constexpr DWORD CURRENT_FOLDER_ROOM = 252;

std::string s_path;
bool s_unusable = false;
// The file is of another revision: it is replaced by the template at exit,
// just before the values are written into it.
bool s_template_due = false;
// What the reader found in [option] RevID.
int s_revision_read = 0;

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

int64_t GetSetting(SettingRef s)
{
  switch (s.Type)
  {
    case SETTING_U8: return *static_cast<const uint8_t*>(s.At);
    case SETTING_I8: return *static_cast<const int8_t*>(s.At);
    case SETTING_U16: return *static_cast<const uint16_t*>(s.At);
    case SETTING_I16: return *static_cast<const int16_t*>(s.At);
    case SETTING_U32: return *static_cast<const uint32_t*>(s.At);
    case SETTING_I32: return *static_cast<const int32_t*>(s.At);
    case SETTING_FUNCTION_SLOT:
    {
      const FunctionKeySlot& slot = *static_cast<const FunctionKeySlot*>(s.At);
      return slot.Key | (static_cast<uint32_t>(slot.Function) << 16);
    }
    default: return 0;
  }
}

// The value cut to the setting's width, as the assignment would cut it.
void SetSetting(SettingRef s, int64_t value)
{
  switch (s.Type)
  {
    case SETTING_U8: *static_cast<uint8_t*>(s.At) = static_cast<uint8_t>(value); break;
    case SETTING_I8: *static_cast<int8_t*>(s.At) = static_cast<int8_t>(value); break;
    case SETTING_U16: *static_cast<uint16_t*>(s.At) = static_cast<uint16_t>(value); break;
    case SETTING_I16: *static_cast<int16_t*>(s.At) = static_cast<int16_t>(value); break;
    case SETTING_U32: *static_cast<uint32_t*>(s.At) = static_cast<uint32_t>(value); break;
    case SETTING_I32: *static_cast<int32_t*>(s.At) = static_cast<int32_t>(value); break;
    case SETTING_FUNCTION_SLOT:
    {
      FunctionKeySlot& slot = *static_cast<FunctionKeySlot*>(s.At);
      slot.Key = static_cast<JoypadKeyCode>(value & 0xFFFF);
      slot.Function = static_cast<uint16_t>((value >> 16) & 0xFFFF);
      break;
    }
    default: break;
  }
}

char* PathSetting(SettingRef s)
{
  return static_cast<char*>(s.At);
}

// ---- The keys.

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
constexpr int WINDOW_KEY_MISSING = -2147483647;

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

const int64_t PRIORITY_CLASSES[4] = {IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                     REALTIME_PRIORITY_CLASS};
const int64_t THREAD_PRIORITIES[7] = {-2, -1, 0, 1, 2, -15, 15};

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
const PadButton PAD_BUTTONS[PAD_BUTTON_COUNT] = {
    {"Left", KEY_LEFT, TURBO_LEFT, 2},
    {"Right", KEY_RIGHT, TURBO_RIGHT, 1},
    {"Up", KEY_UP, TURBO_UP, 4},
    {"Down", KEY_DOWN, TURBO_DOWN, 3},
    {"StartButton", KEY_START, TURBO_START, 5},
    {"SelectButton", KEY_SELECT, TURBO_SELECT, 6},
    {"AButton", KEY_A, TURBO_A, 11},
    {"BButton", KEY_B, TURBO_B, 12},
    {"XButton", KEY_X, TURBO_X, 9},
    {"YButton", KEY_Y, TURBO_Y, 10},
    {"LButton", KEY_L, TURBO_L, 7},
    {"RButton", KEY_R, TURBO_R, 8},
};

constexpr int RECENT_GAME_KEYS = 10;
static_assert(std::size(g_Options.RecentRomList) == RECENT_GAME_KEYS + 1); // the last always empty
// The template was laid out for ten slots; the writer adds the last two at
// the end of the section.
constexpr int FUNCTION_KEYS_IN_TEMPLATE = 10;

// Every key of the file, section by section in the order in which the
// reader and the writer take them (a file that lacks keys gets them added in
// this order at the ends of their sections).
// clang-format off
const ConfigKey CONFIG_KEYS[] = {
  // Held as the platform's own priority values, applied by the front end.
  {.Section = "windows", .Key = "PriorityClass", .Field = Setting(&g_FrontEnd.PriorityClass), .Kind = KEY_CHOICE,
   .Default = 1, .MissingIsDefault = true, .Low = 0, .High = 3, .Values = PRIORITY_CLASSES,
   .Comment = "  Process priority class while a game runs: 0 IDLE_PRIORITY_CLASS (only when\n"
              ";  the system is idle), 1 NORMAL_PRIORITY_CLASS, 2\n"
              ";  HIGH_PRIORITY_CLASS (ahead of other programs), 3 REALTIME_PRIORITY_CLASS\n"
              ";  (ahead of everything)",
   .Shown = DEFAULT_AS_CHOICE},
  {.Section = "windows", .Key = "ThreadPriority", .Field = Setting(&g_FrontEnd.ThreadPriority), .Kind = KEY_CHOICE,
   .Default = 2, .MissingIsDefault = true, .Low = 0, .High = 6, .Values = THREAD_PRIORITIES,
   .Comment = "  Priority of the emulation thread: 0 THREAD_PRIORITY_LOWEST, 1\n"
              ";  THREAD_PRIORITY_BELOW_NORMAL, 2 THREAD_PRIORITY_NORMAL, 3\n"
              ";  THREAD_PRIORITY_ABOVE_NORMAL, 4 THREAD_PRIORITY_HIGHEST, 5\n"
              ";  THREAD_PRIORITY_IDLE, 6 THREAD_PRIORITY_TIME_CRITICAL",
   .Shown = DEFAULT_AS_CHOICE},

  {.Section = "graphics", .Key = "Fullscreen", .Field = Setting(&g_FrontEnd.Fullscreen), .Kind = KEY_FLAG,
   .Default = 0, .MissingIsDefault = true,
   .Comment = "  Start in full screen: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "DoubleRendering", .Field = Setting(&g_Options.DoubleRendering), .Kind = KEY_FLAG,
   .Default = 0,
   .Comment = "  Double (x2) rendering, needed for hi-res pictures: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "FullscreenDisplayModeIndexNormal16",
   .Field = Setting(&g_Options.FullscreenDisplayModeIndexNormal16), .Default = 5, .Low = 0, .High = 27,
   .Comment = "  Full-screen display modes:\n"
              ";    0 -   256x224, 8bit     1 -   256x224,16bit     2 -   256x240, 8bit     3 -   256x240,16bit\n"
              ";    4 -   320x240, 8bit     5 -   320x240,16bit     6 -   400x300, 8bit     7 -   400x300,16bit\n"
              ";    8 -   512x384, 8bit     9 -   512x384,16bit    10 -   640x400, 8bit    11 -   640x400,16bit\n"
              ";   12 -   512x448, 8bit    13 -   512x448,16bit    14 -   512x478, 8bit    15 -   512x478,16bit\n"
              ";   16 -   640x480, 8bit    17 -   640x480,16bit    18 -   800x600, 8bit    19 -   800x600,16bit\n"
              ";   20 -  1024x768, 8bit    21 -  1024x768,16bit    22 -  1152x864, 8bit    23 -  1152x864,16bit\n"
              ";   24 - 1280x1024, 8bit    25 - 1280x1024,16bit    26 - 1600x1200, 8bit    27 - 1600x1200,16bit\n"
              ";  16bit Normal Index 0-27 (default: %d)",
   .Shown = DEFAULT_AS_NUMBER},
  {.Section = "graphics", .Key = "FullscreenDisplayModeIndexDouble16",
   .Field = Setting(&g_Options.FullscreenDisplayModeIndexDouble16), .Default = 17, .Low = 12, .High = 27,
   .Comment = "  16bit Double Index 12-27 (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  {.Section = "graphics", .Key = "FullscreenDisplayModeIndexDouble16_Stretch",
   .Field = Setting(&g_Options.FullscreenDisplayModeIndexDouble16_Stretch), .Default = 21, .Low = 12, .High = 27,
   .Comment = "  16bit Double Stretch Index 12-27 (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  {.Section = "graphics", .Key = "FullscreenDisplayModeIndexNormal8",
   .Field = Setting(&g_Options.FullscreenDisplayModeIndexNormal8), .Default = 4, .Low = 0, .High = 27,
   .Comment = "  8bit Normal Index 0-27 (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  {.Section = "graphics", .Key = "FullscreenDisplayModeIndexDouble8",
   .Field = Setting(&g_Options.FullscreenDisplayModeIndexDouble8), .Default = 16, .Low = 12, .High = 27,
   .Comment = "  8bit Double Index 12-27 (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  {.Section = "graphics", .Key = "DoubleRenderingModes16", .Field = Setting(&g_FrontEnd.DoubleRenderingModes16),
   .Default = 2, .Low = 1, .High = 10,
   .Comment = "  Filter of doubled 16-bit rendering: 1 hardware x2, 2 software x2,\n"
              ";  3 scanlines, 4 Super Eagle, 5 2xSaI, 6 Super 2xSaI, 7 Scale 2xSaI, 8 TV mode,\n"
              ";  9 hq2x, 10 lq2x",
   .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "DoubleRenderingModes8", .Field = Setting(&g_FrontEnd.DoubleRenderingModes8),
   .Default = 2, .Low = 1, .High = 3,
   .Comment = "  Filter of doubled 8-bit rendering: 1 hardware x2, 2 software x2,\n"
              ";  3 scanlines",
   .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "DirectScreenRendering", .Field = Setting(&g_FrontEnd.DirectScreenRendering),
   .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  Render straight into the display surface: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "DisableHardwareScale", .Field = Setting(&g_DirectX.DisableHardwareScale),
   .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  No stretching by the display hardware: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "DoubleBuffering", .Field = Setting(&g_FrontEnd.DoubleBuffering), .Kind = KEY_FLAG,
   .Default = 0, .MissingIsDefault = true,
   .Comment = "  Page flipping in full screen: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "ForceWindowedDirectDrawClipper",
   .Field = Setting(&g_FrontEnd.ForceWindowedDirectDrawClipper), .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  Always clip in a window: 0 switch automatically, 1 always", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "OffScreenVRAM", .Field = Setting(&g_DirectX.OffScreenVRAM), .Kind = KEY_FLAG,
   .Default = 0, .MissingIsDefault = true,
   .Comment = "  Off-screen surface in video memory: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "BackBufferVRAM", .Field = Setting(&g_DirectX.BackBufferVRAM), .Kind = KEY_FLAG,
   .Default = 0, .MissingIsDefault = true,
   .Comment = "  Back buffer in video memory: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "GFXengine2", .Field = Setting(&g_Settings.GFXengine2), .Kind = KEY_FLAG,
   .Default = 1,
   .Comment = "  The renderer's own colour-math and clip code: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "RenderSixteenBit", .Field = Setting(&g_Settings.RenderSixteenBit),
   .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  16-bit picture: 0 8-bit indexed, 1 16-bit", .Shown = DEFAULT_AS_CHOICE},
  // LoadSettings makes the engine's flag from it and RenderSixteenBit.
  {.Section = "graphics", .Key = "Transparency", .Field = Setting(&g_FrontEnd.Transparency), .Kind = KEY_FLAG,
   .Default = 1,
   .Comment = "  Transparency effects: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "BGLayering", .Field = Setting(&g_Settings.BGLayering), .Kind = KEY_FLAG,
   .Default = 0,
   .Comment = "  Background layering hack: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "DisableGraphicWindows", .Field = Setting(&g_Settings.DisableGraphicWindows),
   .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  Clip windows not emulated: 0 emulated, 1 off", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "DisableHDMA", .Field = Setting(&g_Settings.DisableHDMA), .Kind = KEY_FLAG,
   .Default = 0,
   .Comment = "  HDMA not emulated: 0 emulated, 1 off", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "hires", .Field = Setting(&g_FrontEnd.hires), .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  Hi-res pictures at full width: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE, .TemplateRank = 1},
  {.Section = "graphics", .Key = "Mode7Interpolate", .Field = Setting(&g_Settings.Mode7Interpolate),
   .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  Mode 7 with averaging: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE, .TemplateRank = 1},
  {.Section = "graphics", .Key = "wait_for_vsync", .Field = Setting(&g_DirectX.wait_for_vsync), .Kind = KEY_FLAG,
   .Default = 0, .MissingIsDefault = true,
   .Comment = "  Wait for the vertical retrace: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "graphics", .Key = "stretch", .Field = Setting(&g_FrontEnd.stretch), .Kind = KEY_FLAG, .Default = 0,
   .MissingIsDefault = true,
   .Comment = "  Stretch the picture over the window or screen: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},

  {.Section = "sound", .Key = "APUEnabled", .Field = Setting(&g_Settings.APUEnabled), .Kind = KEY_FLAG,
   .Default = 1,
   .Comment = "  Sound CPU and sound output emulated: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "sound", .Key = "SoundMode", .Field = Setting(&g_FrontEnd.SoundModeIndex), .Default = 21, .Low = 0,
   .High = 23,
   .Comment = "  Sound modes:\n"
              ";    0 -  8000 Hz, mono, 8bit\n"
              ";    1 - 11025 Hz, mono, 8bit\n"
              ";    2 - 22050 Hz, mono, 8bit\n"
              ";    3 - 32000 Hz, mono, 8bit\n"
              ";    4 - 44100 Hz, mono, 8bit\n"
              ";    5 - 48000 Hz, mono, 8bit\n"
              ";    6 -  8000 Hz, mono, 16bit\n"
              ";    7 - 11025 Hz, mono, 16bit\n"
              ";    8 - 22050 Hz, mono, 16bit\n"
              ";    9 - 32000 Hz, mono, 16bit\n"
              ";   10 - 44100 Hz, mono, 16bit\n"
              ";   11 - 48000 Hz, mono, 16bit\n"
              ";   12 -  8000 Hz, stereo, 8bit\n"
              ";   13 - 11025 Hz, stereo, 8bit\n"
              ";   14 - 22050 Hz, stereo, 8bit\n"
              ";   15 - 32000 Hz, stereo, 8bit\n"
              ";   16 - 44100 Hz, stereo, 8bit\n"
              ";   17 - 48000 Hz, stereo, 8bit\n"
              ";   18 -  8000 Hz, stereo, 16bit\n"
              ";   19 - 11025 Hz, stereo, 16bit\n"
              ";   20 - 22050 Hz, stereo, 16bit\n"
              ";   21 - 32000 Hz, stereo, 16bit\n"
              ";   22 - 44100 Hz, stereo, 16bit\n"
              ";   23 - 48000 Hz, stereo, 16bit\n"
              ";  -1 no sound (default: %d)",
   .Shown = DEFAULT_AS_NUMBER},
  {.Section = "sound", .Key = "InterpolatedSound", .Field = Setting(&g_Settings.InterpolatedSound),
   .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  Interpolated samples: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "sound", .Key = "SoundBufferLength", .Field = Setting(&g_Settings.SoundBufferLength),
   .Kind = KEY_BLOCK_COUNT, .Default = 3, .Low = 1, .High = 7,
   .Comment = "  Buffer length 1-7: 1, 2, 4, 8, 16, 32 or 64 units (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  {.Section = "sound", .Key = "SoundMixInterval", .Field = Setting(&g_Settings.SoundMixInterval), .Kind = KEY_TENS,
   .Default = 1, .Low = 1, .High = 15,
   .Comment = "  Mixing interval 1-15, in tens of milliseconds (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  {.Section = "sound", .Key = "SoundEnvelopeHeightReading", .Field = Setting(&g_Settings.SoundEnvelopeHeightReading),
   .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  Envelope height readable: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "sound", .Key = "DisableMasterVolume", .Field = Setting(&g_Settings.DisableMasterVolume),
   .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  DSP master volume ignored: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "sound", .Key = "VolumeLevel", .Field = Setting(&g_Settings.VolumeLevel), .Default = 1, .Low = 1,
   .High = 5,
   .Comment = "  Output volume 1-5 (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  {.Section = "sound", .Key = "Shutdown", .Field = Setting(&g_Settings.IdleLoopSkipSetting), .Kind = KEY_INVERTED,
   .Default = 0, .Low = 0, .High = 1,
   .Comment = "  Idle-loop skipping: 0 on, 1 off", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "sound", .Key = "SoundSkipMethod", .Field = Setting(&g_Settings.SoundSkipMethod), .Default = 0,
   .Low = 0, .High = 3,
   .Comment = "  Branch-skip mode while sound is not emulated, 0-3 (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  {.Section = "sound", .Key = "SoundSync", .Field = Setting(&g_Settings.SoundSync), .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  Sound generated in step with the sound CPU: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "sound", .Key = "ReverseStereo", .Field = Setting(&g_Settings.ReverseStereo), .Kind = KEY_FLAG,
   .Default = 0,
   .Comment = "  Left and right swapped: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},

  {.Section = "cpu", .Key = "CyclesPercentage", .Field = Setting(&g_Settings.CyclesPercentage), .Default = 100,
   .Low = 1, .High = 199,
   .Comment = "  Percentage of the cycles of a line, 1-199 (default: %d)", .Shown = DEFAULT_AS_NUMBER},

  {.Section = "timer", .Key = "SkipFrames", .Field = Setting(&g_Settings.SkipFrames), .Kind = KEY_FRAME_SKIP,
   .Low = 0, .High = 9,
   .Comment = "  Fixed frame skip 0-9. Leave blank for auto-adjust"},
  {.Section = "timer", .Key = "AutoMaxSkipFrames", .Field = Setting(&g_Settings.AutoMaxSkipFrames), .Default = 10,
   .Low = 0, .High = 10,
   .Comment = "  Largest automatic skip 0-10 (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  {.Section = "timer", .Key = "TurboSkipFrames", .Field = Setting(&g_Settings.TurboSkipFrames), .Default = 15,
   .Low = 0, .High = 15,
   .Comment = "  Frames skipped in turbo mode 0-15 (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  // The settings page's ranges: a frame time of 0 would leave the game
  // unthrottled and a huge one would freeze it.
  {.Section = "timer", .Key = "NTSCtiming", .Field = Setting(&g_Settings.NTSCtiming), .Default = 16, .Low = 1,
   .High = 999,
   .Comment = "  Milliseconds per frame of NTSC (default: %d) and PAL (default: %d) games",
   .Shown = DEFAULT_AS_NUMBER},
  {.Section = "timer", .Key = "PALtiming", .Field = Setting(&g_Settings.PALtiming), .Default = 20, .Low = 1,
   .High = 999},

  {.Section = "ControllerOption", .Key = "SnesMouse", .Field = Setting(&g_Settings.SnesMouse), .Kind = KEY_FLAG,
   .Default = 1,
   .Comment = "  The mouse may be plugged in: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "ControllerOption", .Key = "SnesSuperScope", .Field = Setting(&g_Settings.SnesSuperScope),
   .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  The Super Scope may be plugged in: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "ControllerOption", .Key = "SnesMultiPlayer5", .Field = Setting(&g_Settings.SnesMultiPlayer5),
   .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  The multi-player adapter may be plugged in: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "ControllerOption", .Key = "SnesJustifier", .Field = Setting(&g_Settings.SnesJustifier),
   .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  The Justifier may be plugged in: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "ControllerOption", .Key = "DefaultPlugedInputDevice",
   .Field = Setting(&g_Settings.DefaultPlugedInputDevice), .Kind = KEY_INPUT_DEVICE, .Default = 1, .Low = 0,
   .High = 5,
   .Comment = "  Device at start: 0 multi-player adapter, 1 joypad,\n"
              ";  2 mouse (swapped), 3 mouse, 4 Super Scope, 5 Justifier",
   .Shown = DEFAULT_AS_CHOICE},
  {.Section = "ControllerOption", .Key = "JoyReadRate", .Field = Setting(&g_Options.JoyReadRate),
   .Kind = KEY_READ_RATE, .Default = 1, .Low = 1, .High = 8,
   .Comment = "  Poll the input devices every 1, 2, 4 or 8 reads (default: %d)", .Shown = DEFAULT_AS_NUMBER},
  {.Section = "ControllerOption", .Key = "DirectInput", .Field = Setting(&g_DirectX.DirectInput), .Kind = KEY_FLAG,
   .Default = 0,
   .Comment = "  Joysticks through DirectInput: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  // Low 16 bits the control code (as in the pad sections), high 16 bits the
  // MappedFunction.
  {.Section = "ControllerOption", .Key = "JoyKeyMappedFunctionCode%d", .Family = FAMILY_FUNCTION_KEYS,
   .Comment = "  Don't edit."},

  // One JoypadMapping each.  A code is a virtual-key code, a joystick
  // control of 32768 and up, or 0 for none; its low 16 bits are taken.
  {.Section = "joypad%d", .Key = "Enable", .Kind = KEY_FLAG, .Family = FAMILY_PAD_ENABLE,
   .SectionComment = "  Don't edit this section."},
  {.Section = "joypad%d", .Key = "%s", .Family = FAMILY_PAD_CODES},
  {.Section = "joypad%d", .Key = "%s_Turbo", .Kind = KEY_FLAG, .Family = FAMILY_PAD_TURBOS},

  {.Section = "gui", .Key = "LastROMFileName", .Field = Setting(g_Options.LastROMFileName), .Kind = KEY_LAST_GAME,
   .Comment = "  The last game opened"},
  {.Section = "gui", .Key = "RecentROMFileName%X", .Kind = KEY_TEXT, .Family = FAMILY_RECENT_GAMES,
   .Comment = "  Recent games"},
  {.Section = "gui", .Key = "SnapShotDirectory", .Field = Setting(g_FrontEnd.SnapShotDirectory), .Kind = KEY_FOLDER,
   .Comment = "  Save folder: save RAM, freeze files, cheats, movies"},
  {.Section = "gui", .Key = "ScreenShotDirectory", .Field = Setting(g_Options.ScreenShotDirectory),
   .Kind = KEY_FOLDER,
   .Comment = "  Screenshot folder"},
  {.Section = "gui", .Key = "SPCDumpDirectory", .Field = Setting(g_Options.SPCDumpDirectory), .Kind = KEY_FOLDER,
   .Comment = "  SPC dump folder"},
  // LoadSettings then keeps Japanese only on a Japanese system.
  {.Section = "gui", .Key = "Language", .Field = Setting(&g_FrontEnd.UiLanguage), .Low = 0, .High = 1,
   .Comment = "  0 English, 1 Japanese"},
  {.Section = "gui", .Key = "WindowRectLeft", .Field = Setting(&g_Options.SavedWindowRect.left),
   .Kind = KEY_WINDOW_EDGE, .Comment = "Don't edit."},
  {.Section = "gui", .Key = "WindowRectRight", .Field = Setting(&g_Options.SavedWindowRect.right),
   .Kind = KEY_WINDOW_EDGE},
  {.Section = "gui", .Key = "WindowRectTop", .Field = Setting(&g_Options.SavedWindowRect.top),
   .Kind = KEY_WINDOW_EDGE},
  {.Section = "gui", .Key = "WindowRectBottom", .Field = Setting(&g_Options.SavedWindowRect.bottom),
   .Kind = KEY_WINDOW_EDGE},

  // The screenshot writer's options.
  {.Section = "screenshot", .Key = "SaveImagefileFormat", .Field = Setting(&g_Options.SaveImagefileFormat),
   .Default = 0, .Low = 0, .High = 3,
   .Comment = "  0 bmp, 1 pcx, 2 gif, 3 png", .Shown = DEFAULT_AS_CHOICE},
  // The option is always off (its check box is always greyed).
  {.Section = "screenshot", .Key = "ReduceTheColorTo256", .Kind = KEY_ALWAYS_ZERO, .Default = 0, .Low = 0,
   .High = 0,
   .Comment = "  Always 0"},
  {.Section = "screenshot", .Key = "ReduceTheColorTo256IfWithin",
   .Field = Setting(&g_Options.ReduceTheColorTo256IfWithin), .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  Store pictures of at most 256 colours in 8 bits: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "screenshot", .Key = "ImagefileHiresStretch", .Field = Setting(&g_Options.ImagefileHiresStretch),
   .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  Stretch hi-res screenshots: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},
  {.Section = "screenshot", .Key = "RLEcompression256bitmap", .Field = Setting(&g_Options.RLEcompression256bitmap),
   .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  RLE-compress 8-bit bitmaps: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE},

  {.Section = "debug", .Key = "DisplayScreenBufferAll", .Field = Setting(&g_Options.DisplayScreenBufferAll),
   .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  Show the whole 512x478 screen buffer while a filter is on: 0 no, 1 yes",
   .Shown = DEFAULT_AS_CHOICE},

  {.Section = "option", .Key = "ApplyCheats", .Field = Setting(&g_Settings.ApplyCheats), .Kind = KEY_FLAG,
   .Default = 0,
   .Comment = "  Cheats applied: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE, .TemplateRank = 1},
  {.Section = "option", .Key = "ShowFPS", .Field = Setting(&g_Settings.ShowFPS), .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  Status line every frame: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE, .TemplateRank = 2},
  {.Section = "option", .Key = "MuteSound", .Field = Setting(&g_Settings.MuteSound), .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  Sound muted: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE, .TemplateRank = 3},
  {.Section = "option", .Key = "AutoSaveDelay", .Field = Setting(&g_Settings.AutoSaveDelay), .Default = 0, .Low = 0,
   .High = 9999999,
   .Comment = "  Seconds after a save-RAM write before the automatic save, 0 off", .Shown = DEFAULT_AS_CHOICE,
   .TemplateRank = 8},
  {.Section = "option", .Key = "NormalSnap", .Field = Setting(&g_Settings.NormalSnap), .Kind = KEY_FLAG,
   .Default = 0,
   .Comment = "  Normal SnapShot Load Mode: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE, .TemplateRank = 4},
  {.Section = "option", .Key = "DisableOutputSram", .Field = Setting(&g_Settings.DisableOutputSram),
   .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  Save RAM not written to its file: 0 no, 1 yes", .Shown = DEFAULT_AS_CHOICE, .TemplateRank = 7},
  {.Section = "option", .Key = "SDD1Pack", .Field = Setting(&g_Settings.SDD1Pack), .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  Enable SDD-1 Emulation: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE, .TemplateRank = 5},
  {.Section = "option", .Key = "DisableIRQCycleCount", .Field = Setting(&g_Settings.DisableIRQCycleCount),
   .Kind = KEY_FLAG, .Default = 1,
   .Comment = "  Disable IRQ CycleCount: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE, .TemplateRank = 6},
  {.Section = "option", .Key = "UseCDDA", .Field = Setting(&g_CdAudio.AutoPlay), .Kind = KEY_FLAG, .Default = 0,
   .Comment = "  CD audio auto-play: 0 off, 1 on", .Shown = DEFAULT_AS_CHOICE, .TemplateRank = 9},
  {.Section = "option", .Key = "CDDrv", .Field = Setting(&g_CdAudio.Drive), .Default = 0, .Low = 0, .High = 25,
   .Comment = "  CD drive 0-25 (A: to Z:)", .TemplateRank = 10},
  {.Section = "option", .Key = "RevID", .Kind = KEY_REVISION, .Low = CONFIG_REVISION, .High = CONFIG_REVISION,
   .Comment = "  Don't edit.", .TemplateRank = 11},
};
// clang-format on

// ---- The keys spelled out: families and the pad sections expanded.

struct ConfigEntry
{
  const ConfigKey* Row;
  int Pad;   // of a joypad section, else 0
  int Index; // in the row's family, else 0
  std::string Section;
  std::string Key;
};

bool IsPadSection(const ConfigKey& row)
{
  return std::strstr(row.Section, "%d") != nullptr;
}

int FamilySize(const ConfigKey& row, bool in_template)
{
  switch (row.Family)
  {
    case FAMILY_FUNCTION_KEYS: return in_template ? FUNCTION_KEYS_IN_TEMPLATE : FUNCTION_KEY_SLOTS;
    case FAMILY_RECENT_GAMES: return RECENT_GAME_KEYS;
    case FAMILY_PAD_CODES:
    case FAMILY_PAD_TURBOS: return PAD_BUTTON_COUNT;
    default: return 1;
  }
}

std::string KeyName(const ConfigKey& row, int index)
{
  char name[48];
  switch (row.Family)
  {
    case FAMILY_FUNCTION_KEYS: std::snprintf(name, sizeof(name), row.Key, index); break;
    case FAMILY_RECENT_GAMES: std::snprintf(name, sizeof(name), row.Key, index + 1); break;
    case FAMILY_PAD_CODES:
    case FAMILY_PAD_TURBOS: std::snprintf(name, sizeof(name), row.Key, PAD_BUTTONS[index].Name); break;
    default: return row.Key;
  }
  return name;
}

// The key's place in its family, in the template's order.
int TemplateIndex(const ConfigKey& row, int place)
{
  if (row.Family != FAMILY_PAD_CODES && row.Family != FAMILY_PAD_TURBOS)
    return place;
  int order[PAD_BUTTON_COUNT];
  for (int i = 0; i < PAD_BUTTON_COUNT; i++)
    order[i] = i;
  std::stable_sort(order, order + PAD_BUTTON_COUNT,
                   [](int a, int b) { return PAD_BUTTONS[a].TemplateRank < PAD_BUTTONS[b].TemplateRank; });
  return order[place];
}

// Every key in the order of the reader and the writer, or in the template's.
std::vector<ConfigEntry> ListEntries(bool template_order)
{
  std::vector<ConfigEntry> entries;
  const size_t count = std::size(CONFIG_KEYS);
  for (size_t first = 0; first < count;)
  {
    size_t end = first;
    while (end < count && std::strcmp(CONFIG_KEYS[end].Section, CONFIG_KEYS[first].Section) == 0)
      end++;
    std::vector<const ConfigKey*> rows;
    for (size_t r = first; r < end; r++)
      rows.push_back(&CONFIG_KEYS[r]);
    if (template_order)
      std::stable_sort(rows.begin(), rows.end(),
                       [](const ConfigKey* a, const ConfigKey* b)
                       { return a->TemplateRank < b->TemplateRank; });
    const int sections = IsPadSection(CONFIG_KEYS[first]) ? PAD_COUNT : 1;
    for (int pad = 0; pad < sections; pad++)
    {
      char section[32];
      std::snprintf(section, sizeof(section), CONFIG_KEYS[first].Section, pad + 1);
      for (const ConfigKey* row : rows)
      {
        for (int place = 0; place < FamilySize(*row, template_order); place++)
        {
          const int index = template_order ? TemplateIndex(*row, place) : place;
          entries.push_back({row, pad, index, section, KeyName(*row, index)});
        }
      }
    }
    first = end;
  }
  return entries;
}

SettingRef FieldOf(const ConfigEntry& e)
{
  switch (e.Row->Family)
  {
    case FAMILY_FUNCTION_KEYS: return {SETTING_FUNCTION_SLOT, &g_FunctionKeys[e.Index]};
    case FAMILY_RECENT_GAMES: return Setting(g_Options.RecentRomList[e.Index]);
    case FAMILY_PAD_ENABLE: return Setting(&g_Joypads[e.Pad].Enabled);
    case FAMILY_PAD_CODES: return Setting(&g_Joypads[e.Pad].Keys[PAD_BUTTONS[e.Index].Key]);
    case FAMILY_PAD_TURBOS: return Setting(&g_Joypads[e.Pad].Turbo[PAD_BUTTONS[e.Index].Turbo]);
    default: return e.Row->Field;
  }
}

// ---- Reading.

int ReadInt(const ConfigEntry& e, int fallback)
{
  return static_cast<int>(GetPrivateProfileIntA(e.Section.c_str(), e.Key.c_str(), fallback, s_path.c_str()));
}

void ReadText(const ConfigEntry& e, char* text, const char* fallback)
{
  GetPrivateProfileStringA(e.Section.c_str(), e.Key.c_str(), fallback, text, PATH_BUFFER_SIZE,
                           s_path.c_str());
}

bool InRange(const ConfigKey& row, int value)
{
  return value >= row.Low && value <= row.High;
}

// The folder setting takes the value only when it names an existing path;
// otherwise the folder in effect is created when missing.
void ReadFolder(const ConfigEntry& e, char* folder)
{
  char scratch[PATH_BUFFER_SIZE];
  ReadText(e, scratch, folder);
  if (GetFileAttributesA(scratch) != INVALID_FILE_ATTRIBUTES)
    std::snprintf(folder, PATH_BUFFER_SIZE, "%s", scratch);
  else if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES)
    CreateDirectoryA(folder, nullptr);
  NormalizeFolderPath(folder);
}

bool DeviceAllowed(int device)
{
  return (device == 0 && g_Settings.SnesMultiPlayer5) ||
         ((device == 2 || device == 3) && g_Settings.SnesMouse) ||
         (device == 4 && g_Settings.SnesSuperScope) || (device == 5 && g_Settings.SnesJustifier);
}

void ReadEntry(const ConfigEntry& e)
{
  const ConfigKey& row = *e.Row;
  const SettingRef field = FieldOf(e);
  const int held = static_cast<int>(GetSetting(field));
  const int fallback = row.MissingIsDefault ? row.Default : held;
  switch (row.Kind)
  {
    case KEY_FLAG: SetSetting(field, ReadInt(e, fallback) != 0 ? 1 : 0); break;
    case KEY_NUMBER:
    {
      const int v = ReadInt(e, fallback);
      if (InRange(row, v))
        SetSetting(field, v);
      break;
    }
    case KEY_CHOICE:
    {
      const int v = ReadInt(e, fallback);
      if (InRange(row, v))
        SetSetting(field, row.Values[v]);
      break;
    }
    case KEY_BLOCK_COUNT:
    {
      const int n = ReadInt(e, 1);
      if (InRange(row, n))
        SetSetting(field, int64_t{1} << (n - 1));
      break;
    }
    case KEY_TENS:
    {
      const int n = ReadInt(e, static_cast<int>(GetSetting(field) / 10));
      if (InRange(row, n))
        SetSetting(field, int64_t{n} * 10);
      break;
    }
    case KEY_INVERTED: SetSetting(field, ReadInt(e, held ? 0 : 1) == 0 ? 1 : 0); break;
    case KEY_FRAME_SKIP:
    {
      const bool automatic = GetSetting(field) == FRAME_SKIP_AUTO;
      const int skip = ReadInt(e, automatic ? static_cast<int>(FRAME_SKIP_AUTO) : held - 1);
      if (InRange(row, skip))
        SetSetting(field, skip + 1);
      break;
    }
    case KEY_INPUT_DEVICE:
    {
      const int device = ReadInt(e, held);
      SetSetting(field, DeviceAllowed(device) ? device : 1);
      break;
    }
    case KEY_READ_RATE:
    {
      const int rate = ReadInt(e, held + 1);
      if (rate == 1 || rate == 2 || rate == 4 || rate == 8)
        SetSetting(field, rate - 1);
      break;
    }
    case KEY_LAST_GAME:
    {
      char last[PATH_BUFFER_SIZE];
      ReadText(e, last, "");
      if (last[0])
        std::snprintf(PathSetting(field), PATH_BUFFER_SIZE, "%s", last);
      std::snprintf(g_Options.RomFolder, PATH_BUFFER_SIZE, "%s", PathSetting(field));
      StripFileName(g_Options.RomFolder);
      break;
    }
    case KEY_TEXT: ReadText(e, PathSetting(field), ""); break;
    case KEY_FOLDER: ReadFolder(e, PathSetting(field)); break;
    case KEY_WINDOW_EDGE: SetSetting(field, ReadInt(e, WINDOW_KEY_MISSING)); break;
    case KEY_ALWAYS_ZERO: break;
    case KEY_REVISION: s_revision_read = ReadInt(e, 0); break;
  }
}

// The saved window needs all four edges, and it is widened to the smallest
// window the presets allow.
void SettleSavedWindow()
{
  RECT& r = g_Options.SavedWindowRect;
  if (r.left == WINDOW_KEY_MISSING || r.right == WINDOW_KEY_MISSING || r.top == WINDOW_KEY_MISSING ||
      r.bottom == WINDOW_KEY_MISSING)
  {
    r = {-1, -1, -1, -1};
    return;
  }
  // The edges are widened in 64 bits: a rectangle whose widened edge leaves
  // the 32-bit range (only a hand-edited file holds one) counts as no saved
  // placement.
  const int64_t min_w = WindowSizePresets[0].OuterWidth, min_h = WindowSizePresets[0].OuterHeight;
  const int64_t wide_right = std::max<int64_t>(r.right, int64_t{r.left} + min_w);
  const int64_t wide_bottom = std::max<int64_t>(r.bottom, int64_t{r.top} + min_h);
  if (wide_right > INT32_MAX || wide_bottom > INT32_MAX)
    r = {-1, -1, -1, -1};
  else
    r = {r.left, r.top, static_cast<LONG>(wide_right), static_cast<LONG>(wide_bottom)};
}

// ---- Writing.

void Write(const ConfigEntry& e, const char* value)
{
  WritePrivateProfileStringA(e.Section.c_str(), e.Key.c_str(), value, s_path.c_str());
}

void WriteInt(const ConfigEntry& e, long long value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%lld", value);
  Write(e, text);
}

// The index of the held value, or the row's default for one it lacks.
int ChoiceIndex(const ConfigKey& row, int64_t held)
{
  int index = row.Default;
  for (int i = row.Low; i <= row.High; i++)
  {
    if (row.Values[i] == held)
      index = i;
  }
  return index;
}

// 1 plus the base-2 logarithm of the count; 7 for a count that is no power
// of two up to 64.
int BlockCountKey(uint32_t count)
{
  for (uint32_t n = 1, blocks = 1; n <= 7; n++, blocks *= 2)
  {
    if (blocks == count)
      return static_cast<int>(n);
  }
  return 7;
}

void WriteEntry(const ConfigEntry& e)
{
  const ConfigKey& row = *e.Row;
  const SettingRef field = FieldOf(e);
  const int64_t held = GetSetting(field);
  switch (row.Kind)
  {
    case KEY_FLAG: Write(e, held ? "1" : "0"); break;
    case KEY_NUMBER:
    case KEY_WINDOW_EDGE: WriteInt(e, held); break;
    case KEY_CHOICE: WriteInt(e, ChoiceIndex(row, held)); break;
    case KEY_BLOCK_COUNT: WriteInt(e, BlockCountKey(static_cast<uint32_t>(held))); break;
    case KEY_TENS: WriteInt(e, held / 10); break;
    case KEY_INVERTED: WriteInt(e, held ? 0 : 1); break;
    case KEY_FRAME_SKIP:
      if (held == FRAME_SKIP_AUTO)
        Write(e, "");
      else
        WriteInt(e, static_cast<int>(held) - 1);
      break;
    case KEY_INPUT_DEVICE: WriteInt(e, (held == 0 || (held >= 2 && held <= 5)) ? held : 1); break;
    case KEY_READ_RATE: WriteInt(e, static_cast<uint32_t>(held + 1)); break;
    case KEY_LAST_GAME:
    case KEY_TEXT: Write(e, PathSetting(field)); break;
    case KEY_FOLDER:
      AppendRootBackslash(PathSetting(field));
      Write(e, PathSetting(field));
      break;
    case KEY_ALWAYS_ZERO: Write(e, "0"); break;
    case KEY_REVISION: WriteInt(e, CONFIG_REVISION); break;
  }
}

// ---- The template.

// " (default)" after the choice "number ..." of a comment that lists its
// values as "0 no, 1 yes" (a choice ends at the next comma).
std::string MarkDefaultChoice(const std::string& comment, int number)
{
  const std::string choice = std::to_string(number) + " ";
  for (size_t at = comment.find(choice); at != std::string::npos; at = comment.find(choice, at + 1))
  {
    const bool starts =
        at == 2 ||
        (at >= 2 && (comment.compare(at - 2, 2, ": ") == 0 || comment.compare(at - 2, 2, ", ") == 0));
    if (!starts)
      continue;
    const size_t end = std::min(comment.find(',', at), comment.size());
    return comment.substr(0, end) + " (default)" + comment.substr(end);
  }
  return comment;
}

// Each "%d" in turn takes the default of the row and then of the rows after
// it that share its comment.
std::string FillDefaults(const ConfigKey* row, const std::string& comment)
{
  std::string text;
  size_t from = 0;
  for (size_t at = comment.find("%d"); at != std::string::npos; at = comment.find("%d", from), row++)
  {
    text.append(comment, from, at - from);
    text += std::to_string(row->Default);
    from = at + 2;
  }
  text.append(comment, from, std::string::npos);
  return text;
}

std::string TemplateComment(const ConfigKey& row)
{
  switch (row.Shown)
  {
    case DEFAULT_AS_CHOICE: return MarkDefaultChoice(row.Comment, row.Default);
    case DEFAULT_AS_NUMBER: return FillDefaults(&row, row.Comment);
    default: return row.Comment;
  }
}

// The template goes to a temporary file beside the old one and is renamed
// over it, so the old file stays whole until the new one is complete.
bool WriteTemplate()
{
  const std::string text = ConfigTemplate();
  return ReplaceFileWith(s_path.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Whether the existing file can be rewritten later, without touching it.
bool FileWritable()
{
  std::FILE* f = std::fopen(s_path.c_str(), "r+");
  if (!f)
    return false;
  std::fclose(f);
  return true;
}

void DefaultFolders()
{
  char here[PATH_BUFFER_SIZE];
  DWORD n = GetCurrentDirectoryA(CURRENT_FOLDER_ROOM, here);
  if (n == 0 || n >= CURRENT_FOLDER_ROOM)
    here[0] = 0;
  NormalizeFolderPath(here);
  // A root folder has no separator to drop, so the appended names start one.
  const char* join = (std::strcmp(here, "/") == 0) ? "" : "/";
  std::snprintf(g_Options.LastROMFileName, PATH_BUFFER_SIZE, "%s%sa.smc", here, join);
  std::snprintf(g_Options.RomFolder, PATH_BUFFER_SIZE, "%s", here);
  std::snprintf(g_FrontEnd.SnapShotDirectory, PATH_BUFFER_SIZE, "%s%ssnesnaps", here, join);
  std::snprintf(g_Options.ScreenShotDirectory, PATH_BUFFER_SIZE, "%s%ssnesnaps", here, join);
  std::snprintf(g_Options.SPCDumpDirectory, PATH_BUFFER_SIZE, "%s%ssnesnaps", here, join);
  std::snprintf(g_Options.BsxBiosFileName, PATH_BUFFER_SIZE, "%s%sSatellav.smc", here, join);
}

} // namespace

const std::string& ConfigFilePath()
{
  return s_path;
}

bool ConfigFileUnusable()
{
  return s_unusable;
}

std::string ConfigTemplate()
{
  std::string text = "; Velmorix KO' Windows v2.61k config file.\n\n";
  const std::vector<ConfigEntry> entries = ListEntries(true);
  for (size_t i = 0; i < entries.size(); i++)
  {
    const ConfigEntry& e = entries[i];
    if (i == 0 || e.Section != entries[i - 1].Section)
    {
      if (i > 0)
        text += "\n";
      if (e.Row->SectionComment)
        text.append(";").append(e.Row->SectionComment).append("\n");
      text.append("[").append(e.Section).append("]\n");
    }
    const bool first_of_row = i == 0 || entries[i - 1].Row != e.Row || entries[i - 1].Section != e.Section;
    if (first_of_row && e.Row->Comment)
      text.append(";").append(TemplateComment(*e.Row)).append("\n");
    text.append(e.Key).append("=\n");
  }
  text += "\n";
  return text;
}

std::vector<ConfigKeyInfo> ListConfigKeys()
{
  std::vector<ConfigKeyInfo> keys;
  for (const ConfigEntry& e : ListEntries(false))
  {
    const ConfigKey& row = *e.Row;
    ConfigValueForm form = CONFIG_NUMBER;
    if (row.Kind == KEY_LAST_GAME || row.Kind == KEY_TEXT)
      form = CONFIG_TEXT;
    else if (row.Kind == KEY_FOLDER)
      form = CONFIG_FOLDER;
    const bool flag = row.Kind == KEY_FLAG;
    const int low = flag ? 0 : row.Low, high = flag ? 1 : row.High;
    keys.push_back({e.Section, e.Key, form, row.Default, low, high});
  }
  return keys;
}

void ReadConfigFile()
{
  s_unusable = false;
  s_template_due = false;
  s_path.clear();
  s_revision_read = 0;
  DefaultFolders();
  const std::vector<std::string>& arguments = GetProgramArguments();
  std::string program = arguments.empty() ? std::string() : arguments[0];
  if (program.size() > PATH_BUFFER_SIZE - 1 || program.size() < 4)
  {
    s_unusable = true;
    return;
  }
  s_path = program.substr(0, program.size() - 4) + ".ini";
  if (GetFileAttributesA(s_path.c_str()) == INVALID_FILE_ATTRIBUTES)
  {
    if (GetFileAttributesA(g_FrontEnd.SnapShotDirectory) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryA(g_FrontEnd.SnapShotDirectory, nullptr);
    if (!WriteTemplate())
      s_unusable = true;
    return;
  }
  // Reading never stops early: a bad value affects only its own setting.
  for (const ConfigEntry& e : ListEntries(false))
    ReadEntry(e);
  g_Options.RecentRomList[RECENT_GAME_KEYS][0] = 0;
  SettleSavedWindow();
  // A file of another revision stays as it is for this run (a crash
  // before the exit loses none of it); the exit writes the template and
  // then the values just read.
  if (s_revision_read != CONFIG_REVISION)
  {
    s_template_due = true;
    if (!FileWritable())
      s_unusable = true;
  }
}

void WriteConfigFile()
{
  if (s_unusable || s_path.empty())
    return;
  if (s_template_due)
  {
    if (!WriteTemplate())
      return;
    s_template_due = false;
  }
  for (const ConfigEntry& e : ListEntries(false))
    WriteEntry(e);
}
