/*
 * Maps each key of the INI file to the setting it fills, with the rules for converting, checking
 * and explaining its value. ListEntries in config.cpp expands the rows into single keys, which the
 * reader, the writer and the template walk. Rows of one section must stay together, since a
 * section ends where the next row's name differs. Row order is also reading order: the flags that
 * allow a mouse, scope, adapter or Justifier come before DefaultPlugedInputDevice, which is
 * checked against them. TemplateRank rearranges only the template. PALtiming must directly follow
 * NTSCtiming, whose comment takes its second default from the next row.
 */
#include "win/settings/config_keys.h"

#include <iterator>

#include "common/settings.h"
#include "extras/cdaudio.h"
#include "platform/types.h"
#include "win/directx.h"
#include "win/frontend.h"

using namespace plat;

namespace
{

// The file holds a position in this array and the setting holds the element. A 2 in the file is
// stored as HIGH_PRIORITY_CLASS, and ChoiceIndex finds that element again and writes 2; a held
// value that is not listed is written as the row's default, 1. The row's Low and High are the only
// bounds tested before the array is indexed, so High must stay at the last position, 3, or move
// with the array's length. Changing the order would give numbers in existing files another meaning
// and contradict the list in the row's comment.
const int64_t PRIORITY_CLASSES[4] = {IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                     REALTIME_PRIORITY_CLASS};
// Works like PRIORITY_CLASSES, with positions 0-6: a 5 in the file is held as -15 and written back
// as 5. The setting must be read back as signed, because -15 seen as an unsigned 32-bit number is
// 4294967281, which matches no element and would be saved as the default position 2.
// MissingIsDefault matters in this row: the normal priority is held as 0, and using that held
// value as the fallback would make it position 0, so a missing key would select -2, the lowest
// priority, instead of position 2.
const int64_t THREAD_PRIORITIES[7] = {-2, -1, 0, 1, 2, -15, 15};

} // namespace

// Each row ties a button's name in the file to its places in a pad's Keys and Turbo arrays, which
// have separate index constants. The name completes "%s" and "%s_Turbo": for the first pad, Right
// in [joypad1] fills g_Joypads[0].Keys[KEY_RIGHT] and Right_Turbo fills Turbo[TURBO_RIGHT].
// Renaming a button therefore leaves its saved keys unread. The reader and writer follow the row
// order, while the last number orders the template: rank 1 puts Right first there, though it is
// the second row. The ranks run from 1 to 12 without repeats; equal ranks would fall back on row
// order.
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
const size_t CONFIG_KEY_COUNT = std::size(CONFIG_KEYS);
