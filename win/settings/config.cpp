#include "win/settings/config.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
#include "win/settings/paths.h"

using namespace plat;

namespace
{

std::string g_path;
bool g_unusable = false;
// The file is of another revision: it is replaced by the template at exit,
// just before the values are written into it.
bool g_template_due = false;

constexpr int WINDOW_KEY_MISSING = -2147483647;

const char* const PAD_KEYS[12] = {"Left",    "Right",   "Up",      "Down",    "StartButton", "SelectButton",
                                  "AButton", "BButton", "XButton", "YButton", "LButton",     "RButton"};
const JoypadKeySlot PAD_SLOTS[12] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_START, KEY_SELECT,
                                     KEY_A,    KEY_B,     KEY_X,  KEY_Y,    KEY_L,     KEY_R};
const TurboSlot TURBO_FOR_KEY[12] = {TURBO_LEFT, TURBO_RIGHT, TURBO_UP, TURBO_DOWN, TURBO_START, TURBO_SELECT,
                                     TURBO_A,    TURBO_B,     TURBO_X,  TURBO_Y,    TURBO_L,     TURBO_R};
const DWORD PRIORITY_CLASSES[4] = {IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                   REALTIME_PRIORITY_CLASS};
const int THREAD_PRIORITIES[7] = {-2, -1, 0, 1, 2, -15, 15};

int ReadInt(const char* section, const char* key, int fallback)
{
  return static_cast<int>(GetPrivateProfileIntA(section, key, fallback, g_path.c_str()));
}

void ReadFlag(const char* section, const char* key, uint8_t* field)
{
  *field = ReadInt(section, key, *field) != 0 ? 1 : 0;
}

// A missing key reads as 0.
void ReadFlagMissingOff(const char* section, const char* key, uint8_t* field)
{
  *field = ReadInt(section, key, 0) != 0 ? 1 : 0;
}

template <typename T> void ReadRange(const char* section, const char* key, T* field, int low, int high)
{
  int v = ReadInt(section, key, static_cast<int>(*field));
  if (v >= low && v <= high)
    *field = static_cast<T>(v);
}

void ReadText(const char* section, const char* key, char* field, const char* fallback)
{
  GetPrivateProfileStringA(section, key, fallback, field, 260, g_path.c_str());
}

void ReadFolder(const char* key, char* folder)
{
  char scratch[260];
  GetPrivateProfileStringA("gui", key, folder, scratch, sizeof(scratch), g_path.c_str());
  if (GetFileAttributesA(scratch) != INVALID_FILE_ATTRIBUTES)
    std::snprintf(folder, 260, "%s", scratch);
  else if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES)
    CreateDirectoryA(folder, nullptr);
  NormalizeFolderPath(folder);
}

void Write(const char* section, const char* key, const char* value)
{
  WritePrivateProfileStringA(section, key, value, g_path.c_str());
}

void WriteInt(const char* section, const char* key, long long value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%lld", value);
  Write(section, key, text);
}

void WriteFlag(const char* section, const char* key, int value)
{
  Write(section, key, value ? "1" : "0");
}

void DefaultFolders()
{
  char here[260];
  DWORD n = GetCurrentDirectoryA(252, here);
  if (n == 0 || n >= 252)
    here[0] = 0;
  NormalizeFolderPath(here);
  // A root folder has no separator to drop, so the appended names start one.
  const char* join = (std::strcmp(here, "/") == 0) ? "" : "/";
  std::snprintf(g_Options.LastROMFileName, 260, "%s%sa.smc", here, join);
  std::snprintf(g_Options.RomFolder, 260, "%s", here);
  std::snprintf(g_FrontEnd.SnapShotDirectory, 260, "%s%ssnesnaps", here, join);
  std::snprintf(g_Options.ScreenShotDirectory, 260, "%s%ssnesnaps", here, join);
  std::snprintf(g_Options.SPCDumpDirectory, 260, "%s%ssnesnaps", here, join);
  std::snprintf(g_Options.BsxBiosFileName, 260, "%s%sSatellav.smc", here, join);
}

void ReadWindowsSection()
{
  int cls = ReadInt("windows", "PriorityClass", 1);
  if (cls >= 0 && cls <= 3)
    g_FrontEnd.PriorityClass = PRIORITY_CLASSES[cls];
  int thread = ReadInt("windows", "ThreadPriority", 2);
  if (thread >= 0 && thread <= 6)
    g_FrontEnd.ThreadPriority = THREAD_PRIORITIES[thread];
}

void ReadGraphicsSection()
{
  const char* s = "graphics";
  ReadFlagMissingOff(s, "Fullscreen", &g_FrontEnd.Fullscreen);
  ReadFlag(s, "DoubleRendering", &g_Options.DoubleRendering);
  ReadRange(s, "FullscreenDisplayModeIndexNormal16", &g_Options.FullscreenDisplayModeIndexNormal16, 0, 27);
  ReadRange(s, "FullscreenDisplayModeIndexDouble16", &g_Options.FullscreenDisplayModeIndexDouble16, 12, 27);
  ReadRange(s, "FullscreenDisplayModeIndexDouble16_Stretch",
            &g_Options.FullscreenDisplayModeIndexDouble16_Stretch, 12, 27);
  ReadRange(s, "FullscreenDisplayModeIndexNormal8", &g_Options.FullscreenDisplayModeIndexNormal8, 0, 27);
  ReadRange(s, "FullscreenDisplayModeIndexDouble8", &g_Options.FullscreenDisplayModeIndexDouble8, 12, 27);
  ReadRange(s, "DoubleRenderingModes16", &g_FrontEnd.DoubleRenderingModes16, 1, 10);
  ReadRange(s, "DoubleRenderingModes8", &g_FrontEnd.DoubleRenderingModes8, 1, 3);
  ReadFlag(s, "DirectScreenRendering", &g_FrontEnd.DirectScreenRendering);
  ReadFlag(s, "DisableHardwareScale", &g_DirectX.DisableHardwareScale);
  ReadFlagMissingOff(s, "DoubleBuffering", &g_FrontEnd.DoubleBuffering);
  ReadFlag(s, "ForceWindowedDirectDrawClipper", &g_FrontEnd.ForceWindowedDirectDrawClipper);
  ReadFlagMissingOff(s, "OffScreenVRAM", &g_DirectX.OffScreenVRAM);
  ReadFlagMissingOff(s, "BackBufferVRAM", &g_DirectX.BackBufferVRAM);
  ReadFlag(s, "GFXengine2", &g_Settings.GFXengine2);
  ReadFlag(s, "RenderSixteenBit", &g_Settings.RenderSixteenBit);
  ReadFlag(s, "Transparency", &g_FrontEnd.Transparency);
  ReadFlag(s, "BGLayering", &g_Settings.BGLayering);
  ReadFlag(s, "DisableGraphicWindows", &g_Settings.DisableGraphicWindows);
  ReadFlag(s, "DisableHDMA", &g_Settings.DisableHDMA);
  ReadFlag(s, "hires", &g_FrontEnd.hires);
  ReadFlag(s, "Mode7Interpolate", &g_Settings.Mode7Interpolate);
  ReadFlagMissingOff(s, "wait_for_vsync", &g_DirectX.wait_for_vsync);
  ReadFlagMissingOff(s, "stretch", &g_FrontEnd.stretch);
}

void ReadSoundSection()
{
  const char* s = "sound";
  ReadFlag(s, "APUEnabled", &g_Settings.APUEnabled);
  ReadRange(s, "SoundMode", &g_FrontEnd.SoundModeIndex, 0, 23);
  ReadFlag(s, "InterpolatedSound", &g_Settings.InterpolatedSound);
  int length = ReadInt(s, "SoundBufferLength", 1);
  if (length >= 1 && length <= 7)
    g_Settings.SoundBufferLength = 1u << (length - 1);
  int interval = ReadInt(s, "SoundMixInterval", static_cast<int>(g_Settings.SoundMixInterval / 10));
  if (interval >= 1 && interval <= 15)
    g_Settings.SoundMixInterval = static_cast<uint32_t>(interval) * 10;
  ReadFlag(s, "SoundEnvelopeHeightReading", &g_Settings.SoundEnvelopeHeightReading);
  ReadFlag(s, "DisableMasterVolume", &g_Settings.DisableMasterVolume);
  ReadRange(s, "VolumeLevel", &g_Settings.VolumeLevel, 1, 5);
  g_Settings.IdleLoopSkipSetting =
      ReadInt(s, "Shutdown", g_Settings.IdleLoopSkipSetting ? 0 : 1) == 0 ? 1 : 0;
  ReadRange(s, "SoundSkipMethod", &g_Settings.SoundSkipMethod, 0, 3);
  ReadFlag(s, "SoundSync", &g_Settings.SoundSync);
  ReadFlag(s, "ReverseStereo", &g_Settings.ReverseStereo);
}

void ReadTimerSection()
{
  const char* s = "timer";
  bool automatic = g_Settings.SkipFrames == 200;
  int skip = ReadInt(s, "SkipFrames", automatic ? 200 : static_cast<int>(g_Settings.SkipFrames) - 1);
  if (skip >= 0 && skip <= 9)
    g_Settings.SkipFrames = static_cast<uint32_t>(skip) + 1;
  ReadRange(s, "AutoMaxSkipFrames", &g_Settings.AutoMaxSkipFrames, 0, 10);
  ReadRange(s, "TurboSkipFrames", &g_Settings.TurboSkipFrames, 0, 15);
  // The settings page's ranges: a frame time of 0 would leave the game
  // unthrottled and a huge one would freeze it.
  ReadRange(s, "NTSCtiming", &g_Settings.NTSCtiming, 1, 999);
  ReadRange(s, "PALtiming", &g_Settings.PALtiming, 1, 999);
}

void ReadControllerSection()
{
  const char* s = "ControllerOption";
  ReadFlag(s, "SnesMouse", &g_Settings.SnesMouse);
  ReadFlag(s, "SnesSuperScope", &g_Settings.SnesSuperScope);
  ReadFlag(s, "SnesMultiPlayer5", &g_Settings.SnesMultiPlayer5);
  ReadFlag(s, "SnesJustifier", &g_Settings.SnesJustifier);
  int device = ReadInt(s, "DefaultPlugedInputDevice", static_cast<int>(g_Settings.DefaultPlugedInputDevice));
  bool allowed = (device == 0 && g_Settings.SnesMultiPlayer5) ||
                 ((device == 2 || device == 3) && g_Settings.SnesMouse) ||
                 (device == 4 && g_Settings.SnesSuperScope) || (device == 5 && g_Settings.SnesJustifier);
  g_Settings.DefaultPlugedInputDevice = allowed ? static_cast<uint32_t>(device) : 1;
  int rate = ReadInt(s, "JoyReadRate", static_cast<int>(g_Options.JoyReadRate) + 1);
  if (rate == 1 || rate == 2 || rate == 4 || rate == 8)
    g_Options.JoyReadRate = static_cast<uint32_t>(rate - 1);
  ReadFlag(s, "DirectInput", &g_DirectX.DirectInput);
  for (int i = 0; i < FUNCTION_KEY_SLOTS; i++)
  {
    char key[40];
    std::snprintf(key, sizeof(key), "JoyKeyMappedFunctionCode%d", i);
    FunctionKeySlot& slot = g_FunctionKeys[i];
    uint32_t held = slot.Key | (static_cast<uint32_t>(slot.Function) << 16);
    uint32_t v = GetPrivateProfileIntA(s, key, static_cast<int>(held), g_path.c_str());
    slot.Key = static_cast<JoypadKeyCode>(v & 0xFFFF);
    slot.Function = static_cast<uint16_t>(v >> 16);
  }
}

void ReadPadSections()
{
  for (int pad = 0; pad < PAD_COUNT; pad++)
  {
    char section[16];
    std::snprintf(section, sizeof(section), "joypad%d", pad + 1);
    JoypadMapping& m = g_Joypads[pad];
    m.Enabled = ReadInt(section, "Enable", static_cast<int>(m.Enabled)) != 0 ? 1 : 0;
    for (int k = 0; k < 12; k++)
    {
      JoypadKeyCode& code = m.Keys[PAD_SLOTS[k]];
      code = static_cast<JoypadKeyCode>(GetPrivateProfileIntA(section, PAD_KEYS[k], code, g_path.c_str()) &
                                        0xFFFF);
    }
    for (int k = 0; k < 12; k++)
    {
      std::string key = std::string(PAD_KEYS[k]) + "_Turbo";
      uint32_t& turbo = m.Turbo[TURBO_FOR_KEY[k]];
      turbo = ReadInt(section, key.c_str(), static_cast<int>(turbo)) != 0 ? 1 : 0;
    }
  }
}

void ReadGuiSection()
{
  const char* s = "gui";
  char last[260];
  ReadText(s, "LastROMFileName", last, "");
  if (last[0])
    std::snprintf(g_Options.LastROMFileName, 260, "%s", last);
  std::snprintf(g_Options.RomFolder, 260, "%s", g_Options.LastROMFileName);
  StripFileName(g_Options.RomFolder);
  for (int i = 0; i < 10; i++)
  {
    char key[32];
    std::snprintf(key, sizeof(key), "RecentROMFileName%X", i + 1);
    ReadText(s, key, g_Options.RecentRomList[i], "");
  }
  g_Options.RecentRomList[10][0] = 0;
  ReadFolder("SnapShotDirectory", g_FrontEnd.SnapShotDirectory);
  ReadFolder("ScreenShotDirectory", g_Options.ScreenShotDirectory);
  ReadFolder("SPCDumpDirectory", g_Options.SPCDumpDirectory);
  ReadRange(s, "Language", &g_FrontEnd.UiLanguage, 0, 1);
  int left = ReadInt(s, "WindowRectLeft", WINDOW_KEY_MISSING);
  int right = ReadInt(s, "WindowRectRight", WINDOW_KEY_MISSING);
  int top = ReadInt(s, "WindowRectTop", WINDOW_KEY_MISSING);
  int bottom = ReadInt(s, "WindowRectBottom", WINDOW_KEY_MISSING);
  RECT& r = g_Options.SavedWindowRect;
  if (left == WINDOW_KEY_MISSING || right == WINDOW_KEY_MISSING || top == WINDOW_KEY_MISSING ||
      bottom == WINDOW_KEY_MISSING)
    r = {-1, -1, -1, -1};
  else
  {
    // The edges are widened in 64 bits: a rectangle whose widened edge
    // leaves the 32-bit range (only a hand-edited file holds one) counts as
    // no saved placement.
    int64_t min_w = WindowSizePresets[0].OuterWidth, min_h = WindowSizePresets[0].OuterHeight;
    int64_t wide_right = std::max<int64_t>(right, int64_t{left} + min_w);
    int64_t wide_bottom = std::max<int64_t>(bottom, int64_t{top} + min_h);
    if (wide_right > INT32_MAX || wide_bottom > INT32_MAX)
      r = {-1, -1, -1, -1};
    else
      r = {left, top, static_cast<LONG>(wide_right), static_cast<LONG>(wide_bottom)};
  }
}

void ReadOtherSections()
{
  ReadRange("screenshot", "SaveImagefileFormat", &g_Options.SaveImagefileFormat, 0, 3);
  ReadFlag("screenshot", "ReduceTheColorTo256IfWithin", &g_Options.ReduceTheColorTo256IfWithin);
  ReadFlag("screenshot", "ImagefileHiresStretch", &g_Options.ImagefileHiresStretch);
  ReadFlag("screenshot", "RLEcompression256bitmap", &g_Options.RLEcompression256bitmap);
  ReadFlag("debug", "DisplayScreenBufferAll", &g_Options.DisplayScreenBufferAll);
  const char* s = "option";
  ReadFlag(s, "ApplyCheats", &g_Settings.ApplyCheats);
  ReadFlag(s, "ShowFPS", &g_Settings.ShowFPS);
  ReadFlag(s, "MuteSound", &g_Settings.MuteSound);
  ReadRange(s, "AutoSaveDelay", &g_Settings.AutoSaveDelay, 0, 9999999);
  ReadFlag(s, "NormalSnap", &g_Settings.NormalSnap);
  ReadFlag(s, "SDD1Pack", &g_Settings.SDD1Pack);
  ReadFlag(s, "DisableIRQCycleCount", &g_Settings.DisableIRQCycleCount);
  ReadFlag(s, "DisableOutputSram", &g_Settings.DisableOutputSram);
  ReadFlag(s, "UseCDDA", &g_CdAudio.AutoPlay);
  ReadRange(s, "CDDrv", &g_CdAudio.Drive, 0, 25);
}

// The template goes to a temporary file beside the old one and is renamed
// over it, so the old file stays whole until the new one is complete.
bool WriteTemplate()
{
  const std::string text = ConfigTemplate();
  return ReplaceFileWith(g_path.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Whether the existing file can be rewritten later, without touching it.
bool FileWritable()
{
  std::FILE* f = std::fopen(g_path.c_str(), "r+");
  if (!f)
    return false;
  std::fclose(f);
  return true;
}

struct TemplateKey
{
  const char* key;
  const char* comment; // null: no comment lines
};

struct TemplateSection
{
  const char* name;
  const char* comment;
  std::vector<TemplateKey> keys;
};

std::vector<TemplateSection> TemplateSections()
{
  std::string modes;
  std::vector<TemplateSection> sections;
  sections.push_back(
      {"windows",
       nullptr,
       {{"PriorityClass", "  Process priority class while a game runs: 0 IDLE_PRIORITY_CLASS (only when\n"
                          ";  the system is idle), 1 NORMAL_PRIORITY_CLASS (default), 2\n"
                          ";  HIGH_PRIORITY_CLASS (ahead of other programs), 3 REALTIME_PRIORITY_CLASS\n"
                          ";  (ahead of everything)"},
        {"ThreadPriority", "  Priority of the emulation thread: 0 THREAD_PRIORITY_LOWEST, 1\n"
                           ";  THREAD_PRIORITY_BELOW_NORMAL, 2 THREAD_PRIORITY_NORMAL (default), 3\n"
                           ";  THREAD_PRIORITY_ABOVE_NORMAL, 4 THREAD_PRIORITY_HIGHEST, 5\n"
                           ";  THREAD_PRIORITY_IDLE, 6 THREAD_PRIORITY_TIME_CRITICAL"}}});
  sections.push_back(
      {"graphics",
       nullptr,
       {{"Fullscreen", "  Start in full screen: 0 no (default), 1 yes"},
        {"DoubleRendering", "  Double (x2) rendering, needed for hi-res pictures: 0 off (default), 1 on"},
        {"FullscreenDisplayModeIndexNormal16",
         "  Full-screen display modes:\n"
         ";    0 -   256x224, 8bit     1 -   256x224,16bit     2 -   256x240, 8bit     3 -   256x240,16bit\n"
         ";    4 -   320x240, 8bit     5 -   320x240,16bit     6 -   400x300, 8bit     7 -   400x300,16bit\n"
         ";    8 -   512x384, 8bit     9 -   512x384,16bit    10 -   640x400, 8bit    11 -   640x400,16bit\n"
         ";   12 -   512x448, 8bit    13 -   512x448,16bit    14 -   512x478, 8bit    15 -   512x478,16bit\n"
         ";   16 -   640x480, 8bit    17 -   640x480,16bit    18 -   800x600, 8bit    19 -   800x600,16bit\n"
         ";   20 -  1024x768, 8bit    21 -  1024x768,16bit    22 -  1152x864, 8bit    23 -  1152x864,16bit\n"
         ";   24 - 1280x1024, 8bit    25 - 1280x1024,16bit    26 - 1600x1200, 8bit    27 - 1600x1200,16bit\n"
         ";  16bit Normal Index 0-27 (default: 5)"},
        {"FullscreenDisplayModeIndexDouble16", "  16bit Double Index 12-27 (default: 17)"},
        {"FullscreenDisplayModeIndexDouble16_Stretch", "  16bit Double Stretch Index 12-27 (default: 21)"},
        {"FullscreenDisplayModeIndexNormal8", "  8bit Normal Index 0-27 (default: 4)"},
        {"FullscreenDisplayModeIndexDouble8", "  8bit Double Index 12-27 (default: 16)"},
        {"DoubleRenderingModes16",
         "  Filter of doubled 16-bit rendering: 1 hardware x2, 2 software x2 (default),\n"
         ";  3 scanlines, 4 Super Eagle, 5 2xSaI, 6 Super 2xSaI, 7 Scale 2xSaI, 8 TV mode,\n"
         ";  9 hq2x, 10 lq2x"},
        {"DoubleRenderingModes8",
         "  Filter of doubled 8-bit rendering: 1 hardware x2, 2 software x2 (default),\n"
         ";  3 scanlines"},
        {"DirectScreenRendering", "  Render straight into the display surface: 0 off (default), 1 on"},
        {"DisableHardwareScale", "  No stretching by the display hardware: 0 off (default), 1 on"},
        {"DoubleBuffering", "  Page flipping in full screen: 0 off (default), 1 on"},
        {"ForceWindowedDirectDrawClipper",
         "  Always clip in a window: 0 switch automatically (default), 1 always"},
        {"OffScreenVRAM", "  Off-screen surface in video memory: 0 no (default), 1 yes"},
        {"BackBufferVRAM", "  Back buffer in video memory: 0 no (default), 1 yes"},
        {"GFXengine2", "  The renderer's own colour-math and clip code: 0 off, 1 on (default)"},
        {"RenderSixteenBit", "  16-bit picture: 0 8-bit indexed, 1 16-bit (default)"},
        {"Transparency", "  Transparency effects: 0 off, 1 on (default)"},
        {"BGLayering", "  Background layering hack: 0 off (default), 1 on"},
        {"DisableGraphicWindows", "  Clip windows not emulated: 0 emulated (default), 1 off"},
        {"DisableHDMA", "  HDMA not emulated: 0 emulated (default), 1 off"},
        {"wait_for_vsync", "  Wait for the vertical retrace: 0 no (default), 1 yes"},
        {"stretch", "  Stretch the picture over the window or screen: 0 no (default), 1 yes"},
        {"hires", "  Hi-res pictures at full width: 0 off, 1 on (default)"},
        {"Mode7Interpolate", "  Mode 7 with averaging: 0 off (default), 1 on"}}});
  std::string sound_modes = "  Sound modes:\n";
  const char* rates[6] = {"8000", "11025", "22050", "32000", "44100", "48000"};
  for (int i = 0; i < 24; i++)
  {
    char line[80];
    std::snprintf(line, sizeof(line), ";   %2d - %5s Hz, %s, %s\n", i, rates[i % 6],
                  i >= 12 ? "stereo" : "mono", (i % 12) >= 6 ? "16bit" : "8bit");
    sound_modes += line;
  }
  sound_modes += ";  -1 no sound (default: 21)";
  static std::string sound_modes_text;
  sound_modes_text = sound_modes;
  sections.push_back(
      {"sound",
       nullptr,
       {{"APUEnabled", "  Sound CPU and sound output emulated: 0 off, 1 on (default)"},
        {"SoundMode", sound_modes_text.c_str()},
        {"InterpolatedSound", "  Interpolated samples: 0 off, 1 on (default)"},
        {"SoundBufferLength", "  Buffer length 1-7: 1, 2, 4, 8, 16, 32 or 64 units (default: 3)"},
        {"SoundMixInterval", "  Mixing interval 1-15, in tens of milliseconds (default: 1)"},
        {"SoundEnvelopeHeightReading", "  Envelope height readable: 0 off, 1 on (default)"},
        {"DisableMasterVolume", "  DSP master volume ignored: 0 no (default), 1 yes"},
        {"VolumeLevel", "  Output volume 1-5 (default: 1)"},
        {"Shutdown", "  Idle-loop skipping: 0 on (default), 1 off"},
        {"SoundSkipMethod", "  Branch-skip mode while sound is not emulated, 0-3 (default: 0)"},
        {"SoundSync", "  Sound generated in step with the sound CPU: 0 off, 1 on (default)"},
        {"ReverseStereo", "  Left and right swapped: 0 no (default), 1 yes"}}});
  sections.push_back(
      {"cpu", nullptr, {{"CyclesPercentage", "  Percentage of the cycles of a line, 1-199 (default: 100)"}}});
  sections.push_back(
      {"timer",
       nullptr,
       {{"SkipFrames", "  Fixed frame skip 0-9. Leave blank for auto-adjust"},
        {"AutoMaxSkipFrames", "  Largest automatic skip 0-10 (default: 10)"},
        {"TurboSkipFrames", "  Frames skipped in turbo mode 0-15 (default: 15)"},
        {"NTSCtiming", "  Milliseconds per frame of NTSC (default: 16) and PAL (default: 20) games"},
        {"PALtiming", nullptr}}});
  TemplateSection controller{
      "ControllerOption",
      nullptr,
      {{"SnesMouse", "  The mouse may be plugged in: 0 no, 1 yes (default)"},
       {"SnesSuperScope", "  The Super Scope may be plugged in: 0 no, 1 yes (default)"},
       {"SnesMultiPlayer5", "  The multi-player adapter may be plugged in: 0 no, 1 yes (default)"},
       {"SnesJustifier", "  The Justifier may be plugged in: 0 no, 1 yes (default)"},
       {"DefaultPlugedInputDevice", "  Device at start: 0 multi-player adapter, 1 joypad (default),\n"
                                    ";  2 mouse (swapped), 3 mouse, 4 Super Scope, 5 Justifier"},
       {"JoyReadRate", "  Poll the input devices every 1, 2, 4 or 8 reads (default: 1)"},
       {"DirectInput", "  Joysticks through DirectInput: 0 no (default), 1 yes"}}};
  static const char* const MAPPED[10] = {"JoyKeyMappedFunctionCode0", "JoyKeyMappedFunctionCode1",
                                         "JoyKeyMappedFunctionCode2", "JoyKeyMappedFunctionCode3",
                                         "JoyKeyMappedFunctionCode4", "JoyKeyMappedFunctionCode5",
                                         "JoyKeyMappedFunctionCode6", "JoyKeyMappedFunctionCode7",
                                         "JoyKeyMappedFunctionCode8", "JoyKeyMappedFunctionCode9"};
  for (int i = 0; i < 10; i++)
    controller.keys.push_back({MAPPED[i], i == 0 ? "  Don't edit." : nullptr});
  sections.push_back(controller);
  static const char* const PAD_ORDER[13] = {"Enable",      "Right",        "Left",    "Down",    "Up",
                                            "StartButton", "SelectButton", "LButton", "RButton", "XButton",
                                            "YButton",     "AButton",      "BButton"};
  static const char* const PAD_TURBO[12] = {"Right_Turbo",   "Left_Turbo",        "Down_Turbo",
                                            "Up_Turbo",      "StartButton_Turbo", "SelectButton_Turbo",
                                            "LButton_Turbo", "RButton_Turbo",     "XButton_Turbo",
                                            "YButton_Turbo", "AButton_Turbo",     "BButton_Turbo"};
  static const char* const PAD_NAMES[5] = {"joypad1", "joypad2", "joypad3", "joypad4", "joypad5"};
  for (const char* name : PAD_NAMES)
  {
    TemplateSection pad{name, "  Don't edit this section.", {}};
    for (const char* key : PAD_ORDER)
      pad.keys.push_back({key, nullptr});
    for (const char* key : PAD_TURBO)
      pad.keys.push_back({key, nullptr});
    sections.push_back(pad);
  }
  sections.push_back({"gui",
                      nullptr,
                      {{"LastROMFileName", "  The last game opened"},
                       {"RecentROMFileName1", "  Recent games"},
                       {"RecentROMFileName2", nullptr},
                       {"RecentROMFileName3", nullptr},
                       {"RecentROMFileName4", nullptr},
                       {"RecentROMFileName5", nullptr},
                       {"RecentROMFileName6", nullptr},
                       {"RecentROMFileName7", nullptr},
                       {"RecentROMFileName8", nullptr},
                       {"RecentROMFileName9", nullptr},
                       {"RecentROMFileNameA", nullptr},
                       {"SnapShotDirectory", "  Save folder: save RAM, freeze files, cheats, movies"},
                       {"ScreenShotDirectory", "  Screenshot folder"},
                       {"SPCDumpDirectory", "  SPC dump folder"},
                       {"Language", "  0 English, 1 Japanese"},
                       {"WindowRectLeft", "Don't edit."},
                       {"WindowRectRight", nullptr},
                       {"WindowRectTop", nullptr},
                       {"WindowRectBottom", nullptr}}});
  sections.push_back({"screenshot",
                      nullptr,
                      {{"SaveImagefileFormat", "  0 bmp (default), 1 pcx, 2 gif, 3 png"},
                       {"ReduceTheColorTo256", "  Always 0"},
                       {"ReduceTheColorTo256IfWithin",
                        "  Store pictures of at most 256 colours in 8 bits: 0 no, 1 yes (default)"},
                       {"ImagefileHiresStretch", "  Stretch hi-res screenshots: 0 no, 1 yes (default)"},
                       {"RLEcompression256bitmap", "  RLE-compress 8-bit bitmaps: 0 no (default), 1 yes"}}});
  sections.push_back(
      {"debug",
       nullptr,
       {{"DisplayScreenBufferAll",
         "  Show the whole 512x478 screen buffer while a filter is on: 0 no (default), 1 yes"}}});
  sections.push_back(
      {"option",
       nullptr,
       {{"ApplyCheats", "  Cheats applied: 0 no (default), 1 yes"},
        {"ShowFPS", "  Status line every frame: 0 no (default), 1 yes"},
        {"MuteSound", "  Sound muted: 0 no (default), 1 yes"},
        {"NormalSnap", "  Normal SnapShot Load Mode: 0 off (default), 1 on"},
        {"SDD1Pack", "  Enable SDD-1 Emulation: 0 off, 1 on (default)"},
        {"DisableIRQCycleCount", "  Disable IRQ CycleCount: 0 off, 1 on (default)"},
        {"DisableOutputSram", "  Save RAM not written to its file: 0 no (default), 1 yes"},
        {"AutoSaveDelay", "  Seconds after a save-RAM write before the automatic save, 0 off (default)"},
        {"UseCDDA", "  CD audio auto-play: 0 off (default), 1 on"},
        {"CDDrv", "  CD drive 0-25 (A: to Z:)"},
        {"RevID", "  Don't edit."}}});
  return sections;
}

} // namespace

const std::string& ConfigFilePath()
{
  return g_path;
}

bool ConfigFileUnusable()
{
  return g_unusable;
}

std::string ConfigTemplate()
{
  std::string text = "; Velmorix KO' Windows v2.61k config file.\n\n";
  for (const TemplateSection& section : TemplateSections())
  {
    if (section.comment)
      text += std::string(";") + section.comment + "\n";
    text += std::string("[") + section.name + "]\n";
    for (const TemplateKey& key : section.keys)
    {
      if (key.comment)
        text += std::string(";") + key.comment + "\n";
      text += std::string(key.key) + "=\n";
    }
    text += "\n";
  }
  return text;
}

void ReadConfigFile()
{
  g_unusable = false;
  g_template_due = false;
  g_path.clear();
  DefaultFolders();
  const std::vector<std::string>& arguments = GetProgramArguments();
  std::string program = arguments.empty() ? std::string() : arguments[0];
  if (program.size() > 259 || program.size() < 4)
  {
    g_unusable = true;
    return;
  }
  g_path = program.substr(0, program.size() - 4) + ".ini";
  if (GetFileAttributesA(g_path.c_str()) == INVALID_FILE_ATTRIBUTES)
  {
    if (GetFileAttributesA(g_FrontEnd.SnapShotDirectory) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryA(g_FrontEnd.SnapShotDirectory, nullptr);
    if (!WriteTemplate())
      g_unusable = true;
    return;
  }
  ReadWindowsSection();
  ReadGraphicsSection();
  ReadSoundSection();
  ReadRange("cpu", "CyclesPercentage", &g_Settings.CyclesPercentage, 1, 199);
  ReadTimerSection();
  ReadControllerSection();
  ReadPadSections();
  ReadGuiSection();
  ReadOtherSections();
  // A file of another revision stays as it is for this run (a crash
  // before the exit loses none of it); the exit writes the template and
  // then the values just read.
  if (ReadInt("option", "RevID", 0) != CONFIG_REVISION)
  {
    g_template_due = true;
    if (!FileWritable())
      g_unusable = true;
  }
}

void WriteConfigFile()
{
  if (g_unusable || g_path.empty())
    return;
  if (g_template_due)
  {
    if (!WriteTemplate())
      return;
    g_template_due = false;
  }
  int cls = 1;
  for (int i = 0; i < 4; i++)
  {
    if (g_FrontEnd.PriorityClass == PRIORITY_CLASSES[i])
      cls = i;
  }
  WriteInt("windows", "PriorityClass", cls);
  int thread = 2;
  for (int i = 0; i < 7; i++)
  {
    if (g_FrontEnd.ThreadPriority == THREAD_PRIORITIES[i])
      thread = i;
  }
  WriteInt("windows", "ThreadPriority", thread);

  const char* s = "graphics";
  WriteFlag(s, "Fullscreen", g_FrontEnd.Fullscreen);
  WriteFlag(s, "DoubleRendering", g_Options.DoubleRendering);
  WriteInt(s, "FullscreenDisplayModeIndexNormal16", g_Options.FullscreenDisplayModeIndexNormal16);
  WriteInt(s, "FullscreenDisplayModeIndexDouble16", g_Options.FullscreenDisplayModeIndexDouble16);
  WriteInt(s, "FullscreenDisplayModeIndexDouble16_Stretch",
           g_Options.FullscreenDisplayModeIndexDouble16_Stretch);
  WriteInt(s, "FullscreenDisplayModeIndexNormal8", g_Options.FullscreenDisplayModeIndexNormal8);
  WriteInt(s, "FullscreenDisplayModeIndexDouble8", g_Options.FullscreenDisplayModeIndexDouble8);
  WriteInt(s, "DoubleRenderingModes16", g_FrontEnd.DoubleRenderingModes16);
  WriteInt(s, "DoubleRenderingModes8", g_FrontEnd.DoubleRenderingModes8);
  WriteFlag(s, "DirectScreenRendering", g_FrontEnd.DirectScreenRendering);
  WriteFlag(s, "DisableHardwareScale", g_DirectX.DisableHardwareScale);
  WriteFlag(s, "DoubleBuffering", g_FrontEnd.DoubleBuffering);
  WriteFlag(s, "ForceWindowedDirectDrawClipper", g_FrontEnd.ForceWindowedDirectDrawClipper);
  WriteFlag(s, "OffScreenVRAM", g_DirectX.OffScreenVRAM);
  WriteFlag(s, "BackBufferVRAM", g_DirectX.BackBufferVRAM);
  WriteFlag(s, "GFXengine2", g_Settings.GFXengine2);
  WriteFlag(s, "RenderSixteenBit", g_Settings.RenderSixteenBit);
  WriteFlag(s, "Transparency", g_FrontEnd.Transparency);
  WriteFlag(s, "BGLayering", g_Settings.BGLayering);
  WriteFlag(s, "DisableGraphicWindows", g_Settings.DisableGraphicWindows);
  WriteFlag(s, "DisableHDMA", g_Settings.DisableHDMA);
  WriteFlag(s, "hires", g_FrontEnd.hires);
  WriteFlag(s, "Mode7Interpolate", g_Settings.Mode7Interpolate);
  WriteFlag(s, "wait_for_vsync", g_DirectX.wait_for_vsync);
  WriteFlag(s, "stretch", g_FrontEnd.stretch);

  s = "sound";
  WriteFlag(s, "APUEnabled", g_Settings.APUEnabled);
  WriteInt(s, "SoundMode", g_FrontEnd.SoundModeIndex);
  WriteFlag(s, "InterpolatedSound", g_Settings.InterpolatedSound);
  int length = 7;
  for (int n = 1, count = 1; n <= 7; n++, count *= 2)
  {
    if (static_cast<uint32_t>(count) == g_Settings.SoundBufferLength)
    {
      length = n;
      break;
    }
  }
  WriteInt(s, "SoundBufferLength", length);
  WriteInt(s, "SoundMixInterval", g_Settings.SoundMixInterval / 10);
  WriteFlag(s, "SoundEnvelopeHeightReading", g_Settings.SoundEnvelopeHeightReading);
  WriteFlag(s, "DisableMasterVolume", g_Settings.DisableMasterVolume);
  WriteInt(s, "VolumeLevel", g_Settings.VolumeLevel);
  WriteInt(s, "Shutdown", g_Settings.IdleLoopSkipSetting ? 0 : 1);
  WriteInt(s, "SoundSkipMethod", g_Settings.SoundSkipMethod);
  WriteFlag(s, "SoundSync", g_Settings.SoundSync);
  WriteFlag(s, "ReverseStereo", g_Settings.ReverseStereo);

  WriteInt("cpu", "CyclesPercentage", g_Settings.CyclesPercentage);

  s = "timer";
  if (g_Settings.SkipFrames == 200)
    Write(s, "SkipFrames", "");
  else
    WriteInt(s, "SkipFrames", static_cast<int>(g_Settings.SkipFrames) - 1);
  WriteInt(s, "AutoMaxSkipFrames", g_Settings.AutoMaxSkipFrames);
  WriteInt(s, "TurboSkipFrames", g_Settings.TurboSkipFrames);
  WriteInt(s, "NTSCtiming", g_Settings.NTSCtiming);
  WriteInt(s, "PALtiming", g_Settings.PALtiming);

  s = "ControllerOption";
  WriteFlag(s, "SnesMouse", g_Settings.SnesMouse);
  WriteFlag(s, "SnesSuperScope", g_Settings.SnesSuperScope);
  WriteFlag(s, "SnesMultiPlayer5", g_Settings.SnesMultiPlayer5);
  WriteFlag(s, "SnesJustifier", g_Settings.SnesJustifier);
  uint32_t device = g_Settings.DefaultPlugedInputDevice;
  WriteInt(s, "DefaultPlugedInputDevice", (device == 0 || (device >= 2 && device <= 5)) ? device : 1);
  WriteInt(s, "JoyReadRate", g_Options.JoyReadRate + 1);
  WriteFlag(s, "DirectInput", g_DirectX.DirectInput);
  for (int i = 0; i < FUNCTION_KEY_SLOTS; i++)
  {
    char key[40];
    std::snprintf(key, sizeof(key), "JoyKeyMappedFunctionCode%d", i);
    WriteInt(s, key, g_FunctionKeys[i].Key | (static_cast<uint32_t>(g_FunctionKeys[i].Function) << 16));
  }
  for (int pad = 0; pad < PAD_COUNT; pad++)
  {
    char section[16];
    std::snprintf(section, sizeof(section), "joypad%d", pad + 1);
    const JoypadMapping& m = g_Joypads[pad];
    WriteFlag(section, "Enable", m.Enabled);
    for (int k = 0; k < 12; k++)
      WriteInt(section, PAD_KEYS[k], m.Keys[PAD_SLOTS[k]]);
    for (int k = 0; k < 12; k++)
      WriteFlag(section, (std::string(PAD_KEYS[k]) + "_Turbo").c_str(),
                static_cast<int>(m.Turbo[TURBO_FOR_KEY[k]]));
  }

  s = "gui";
  Write(s, "LastROMFileName", g_Options.LastROMFileName);
  for (int i = 0; i < 10; i++)
  {
    char key[32];
    std::snprintf(key, sizeof(key), "RecentROMFileName%X", i + 1);
    Write(s, key, g_Options.RecentRomList[i]);
  }
  AppendRootBackslash(g_FrontEnd.SnapShotDirectory);
  AppendRootBackslash(g_Options.ScreenShotDirectory);
  AppendRootBackslash(g_Options.SPCDumpDirectory);
  Write(s, "SnapShotDirectory", g_FrontEnd.SnapShotDirectory);
  Write(s, "ScreenShotDirectory", g_Options.ScreenShotDirectory);
  Write(s, "SPCDumpDirectory", g_Options.SPCDumpDirectory);
  WriteInt(s, "Language", g_FrontEnd.UiLanguage);
  WriteInt(s, "WindowRectLeft", g_Options.SavedWindowRect.left);
  WriteInt(s, "WindowRectRight", g_Options.SavedWindowRect.right);
  WriteInt(s, "WindowRectTop", g_Options.SavedWindowRect.top);
  WriteInt(s, "WindowRectBottom", g_Options.SavedWindowRect.bottom);

  WriteInt("screenshot", "SaveImagefileFormat", g_Options.SaveImagefileFormat);
  Write("screenshot", "ReduceTheColorTo256", "0");
  WriteFlag("screenshot", "ReduceTheColorTo256IfWithin", g_Options.ReduceTheColorTo256IfWithin);
  WriteFlag("screenshot", "ImagefileHiresStretch", g_Options.ImagefileHiresStretch);
  WriteFlag("screenshot", "RLEcompression256bitmap", g_Options.RLEcompression256bitmap);
  WriteFlag("debug", "DisplayScreenBufferAll", g_Options.DisplayScreenBufferAll);

  s = "option";
  WriteFlag(s, "ApplyCheats", g_Settings.ApplyCheats);
  WriteFlag(s, "ShowFPS", g_Settings.ShowFPS);
  WriteFlag(s, "MuteSound", g_Settings.MuteSound);
  WriteInt(s, "AutoSaveDelay", g_Settings.AutoSaveDelay);
  WriteFlag(s, "NormalSnap", g_Settings.NormalSnap);
  WriteFlag(s, "DisableOutputSram", g_Settings.DisableOutputSram);
  WriteFlag(s, "SDD1Pack", g_Settings.SDD1Pack);
  WriteFlag(s, "DisableIRQCycleCount", g_Settings.DisableIRQCycleCount);
  WriteFlag(s, "UseCDDA", g_CdAudio.AutoPlay);
  WriteInt(s, "CDDrv", g_CdAudio.Drive);
  WriteInt(s, "RevID", CONFIG_REVISION);
}
