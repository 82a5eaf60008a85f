/*
 * Brings the front end's settings into a usable state at start-up and answers two lookups from
 * them: the message text in the chosen language and the full-screen mode for the current picture.
 * LoadSettings first writes a built-in value into the shared records, then lets ReadConfigFile
 * replace those the INI file holds, and last derives the values that depend on several settings at
 * once. That order matters: the reader falls back on the value already held for many missing keys,
 * and the derived values would be stale if they were worked out before the file is read.
 */
#include "common/settings.h"

#include <cstring>

#include "common/render/gfx.h"
#include "common/states/movie.h"
#include "platform/locale.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/input.h"
#include "win/presentation.h"
#include "win/seams.h"
#include "win/settings/config.h"

// CONFIG_KEYS stores the addresses of fields in this record and in g_Options, so both must be
// objects that live for the whole run.
FrontEndState g_FrontEnd;
// Holds one full-screen mode index for each combination of depth and rendering size; the one in
// effect is copied to g_FrontEnd.FullscreenModeIndex by ChooseFullscreenModeIndex.
FrontEndOptions g_Options;

// clang-format off
const LanguageRow LanguageTable[2] = {
  {105, {
    "DirectX failed to initialize!",
    "DirectDraw failed to set the selected display mode!",
    "DirectSound failed to initialize, no sound will be played.",
    "These settings won't take effect until you restart the emulator.",
    "The frame timer failed to initialize, please do NOT select the automatic framerate option or Velmor will crash!",
    "Anything error occured! VelmorW shutdown.",
    "Memory allocation error! VelmorW shutdown.",
    "Display Graphic mode settings failed! VelmorW shutdown.",
    "DirectInput failed to initialize, WinAPI will be used.",
  }},
  {107, {
    "DirectX 初期化に失敗しました",
    "DirectDraw ディスプレイモード設定に失敗しました",
    "DirectSound 初期化に失敗しました",
    "These settings won't take effect until you restart the emulator.",
    "タイマー初期化に失敗しました、framerate自動調整(デフォルト)の設定で続行した場合はクラッシュします",
    "何かのエラーが起こってVelmorWが強制終了されました",
    "メモリ確保に失敗しました、強制終了します",
    "ディスプレイ、グラフィックモード切り換えに失敗しました、強制終了します",
    "DirectInput初期化に失敗しました、WinAPIを使用します",
  }},
};

// The INI file stores positions in this table, so reordering rows changes what a saved index means
// and puts the list in the key's comment out of step. Each size takes two rows, 8-bit at the even
// index and 16-bit at the odd one: index 17 is the second row of pair 8, 640x480 in 16 bits. The
// doubled modes are accepted only from index 12, where the rows from there on have at least
// 512x448 pixels.
const DisplayMode DISPLAY_MODES[DISPLAY_MODE_COUNT] = {
  {256, 224, 8},   {256, 224, 16},  {256, 240, 8},   {256, 240, 16},
  {320, 240, 8},   {320, 240, 16},  {400, 300, 8},   {400, 300, 16},
  {512, 384, 8},   {512, 384, 16},  {640, 400, 8},   {640, 400, 16},
  {512, 448, 8},   {512, 448, 16},  {512, 478, 8},   {512, 478, 16},
  {640, 480, 8},   {640, 480, 16},  {800, 600, 8},   {800, 600, 16},
  {1024, 768, 8},  {1024, 768, 16}, {1152, 864, 8},  {1152, 864, 16},
  {1280, 1024, 8}, {1280, 1024, 16}, {1600, 1200, 8}, {1600, 1200, 16},
};

// clang-format on

const char* FrontEndMessageText(int message)
{
  // A number outside the table gives an empty string, so a caller gets a valid pointer even for an
  // unknown message.
  if (message < 0 || message >= FRONT_END_MESSAGE_COUNT)
    return "";
  // Any nonzero language selects the second row, so UiLanguage cannot index past the two rows.
  return LanguageTable[g_FrontEnd.UiLanguage ? 1 : 0].Messages[message];
}

// Copies one of the five configured indexes into the one in effect. It has to run again after a
// change to depth, doubling or stretching, since nothing here follows those settings by itself.
void ChooseFullscreenModeIndex()
{
  // Stretching has its own index only for doubled 16-bit pictures, so this case is tested before
  // the plain 16-bit one, which would otherwise catch it. With the built-in values, a doubled
  // 16-bit picture gets 21 (1024x768) when stretched and 17 (640x480) when not; in 8 bits the
  // stretch flag makes no difference.
  if (g_Settings.RenderSixteenBit && g_Options.DoubleRendering && g_FrontEnd.stretch)
    g_FrontEnd.FullscreenModeIndex = g_Options.FullscreenDisplayModeIndexDouble16_Stretch;
  else if (g_Settings.RenderSixteenBit)
    g_FrontEnd.FullscreenModeIndex = g_Options.DoubleRendering ? g_Options.FullscreenDisplayModeIndexDouble16
                                                               : g_Options.FullscreenDisplayModeIndexNormal16;
  else
    g_FrontEnd.FullscreenModeIndex = g_Options.DoubleRendering ? g_Options.FullscreenDisplayModeIndexDouble8
                                                               : g_Options.FullscreenDisplayModeIndexNormal8;
  // Keeps the index usable for DISPLAY_MODES whatever the options hold; the replacement, 5, is
  // 320x240 in 16 bits.
  if (g_FrontEnd.FullscreenModeIndex < 0 || g_FrontEnd.FullscreenModeIndex >= DISPLAY_MODE_COUNT)
    g_FrontEnd.FullscreenModeIndex = 5;
}

// Runs in three stages: built-in values, the INI file, then derived values. When ReadConfigFile
// finds no file it returns without reading a key, so the first stage must leave a complete,
// working set by itself.
void LoadSettings()
{
  // A missing key or a number outside 1-10 leaves this value standing, because the key's row does
  // not set MissingIsDefault. The 8-bit filter below works alike with the range 1-3.
  g_FrontEnd.DoubleRenderingModes16 = 2;
  g_FrontEnd.DoubleRenderingModes8 = 2;
  g_FrontEnd.ForceWindowedDirectDrawClipper = 0;
  g_FrontEnd.DirectScreenRendering = 0;
  // This is the user's wish, kept apart from the engine's TransparencyInEffect, which is worked
  // out after the file is read.
  g_FrontEnd.Transparency = 1;
  // Comes before ReadConfigFile because several keys, such as OffScreenVRAM and DirectInput, are
  // read straight into g_DirectX; constructing the context afterwards could undo them.
  ConstructDirectXContext();
  g_FrontEnd.DisplayDepth = 16;
  g_FrontEnd.DisplayFilterKind = 0;
  g_FrontEnd.DoubleBuffering = 0;
  g_FrontEnd.RunState.Paused = 0;
  g_FrontEnd.RunState.Frozen = 0;
  g_FrontEnd.Fullscreen = 0;
  g_FrontEnd.stretch = 0;
  // The result goes into two fields: JapaneseSystem stays as the fact about the system, while
  // UiLanguage is only a starting choice that the file may change.
  bool japanese = plat::GetSystemDefaultLangID() == plat::LANG_ID_JAPANESE;
  g_Options.JapaneseSystem = japanese ? 1 : 0;
  g_FrontEnd.UiLanguage = japanese ? 1 : 0;

  // Must precede ReadConfigFile, which keeps the held value of g_Settings for missing keys such as
  // CyclesPercentage and for numbers out of range.
  SetCoreSettingDefaults();
  // Position in the list of sound modes: 32000 Hz, stereo, 16 bits.
  g_FrontEnd.SoundModeIndex = 21;
  g_FrontEnd.hires = 1;
  g_Options.DoubleRendering = 0;
  // These five are positions in DISPLAY_MODES: 320x240 for normal pictures, 640x480 for doubled
  // ones and 1024x768 for doubled and stretched ones, with odd numbers for 16 bits and even for 8.
  g_Options.FullscreenDisplayModeIndexNormal16 = 5;
  g_Options.FullscreenDisplayModeIndexDouble16 = 17;
  g_Options.FullscreenDisplayModeIndexDouble16_Stretch = 21;
  g_Options.FullscreenDisplayModeIndexNormal8 = 4;
  g_Options.FullscreenDisplayModeIndexDouble8 = 16;
  // Held as the file's number less one: the rates 1, 2, 4 and 8 become 0, 1, 3 and 7, so 0 here is
  // written to the file as 1.
  g_Options.JoyReadRate = 0;
  g_Options.ReduceTheColorTo256IfWithin = 1;
  g_Options.ImagefileHiresStretch = 1;
  // Four edges of -1 stand for no saved placement, the same form SettleSavedWindow gives when an
  // edge is missing from the file.
  g_Options.SavedWindowRect = {-1, -1, -1, -1};
  // The joypad and function-key rows fall back on what the input tables already hold, so these
  // defaults go in before the file is read.
  SetInputDefaults();
  BuildMovieFileSuffixes();
  // Held as platform values, whereas the file holds positions in PRIORITY_CLASSES and
  // THREAD_PRIORITIES.
  g_FrontEnd.PriorityClass = plat::NORMAL_PRIORITY_CLASS;
  g_FrontEnd.ThreadPriority = plat::THREAD_PRIORITY_NORMAL;

  // Everything the user can configure is settled once this returns; the lines after it only
  // combine or correct those values.
  ReadConfigFile();

  // Overrides a Language=1 from the file on a system that is not Japanese, so the second message
  // row is used only where JapaneseSystem is set.
  if (!g_Options.JapaneseSystem)
    g_FrontEnd.UiLanguage = 0;
  // Transparency takes effect only in a 16-bit picture. With Transparency 1 and RenderSixteenBit 0
  // the engine gets 0, but the user's 1 is kept and goes back to the file at exit.
  g_Settings.TransparencyInEffect = g_Settings.RenderSixteenBit ? g_FrontEnd.Transparency : 0;
  // Direct screen rendering wins over the clipper option: with both set to 1, ClipForced becomes
  // 0.
  g_DirectX.ClipForced = g_FrontEnd.DirectScreenRendering ? 0 : g_FrontEnd.ForceWindowedDirectDrawClipper;
  // Needs the depth, doubling and stretch flags as well as the five indexes from the file, so it
  // cannot move above the read.
  ChooseFullscreenModeIndex();
  g_Options.MmxAvailable = CpuHasMmx() ? 1 : 0;
  InstallRenderEntryPoints();
  // The turbo flags of the pads come from the joypad sections, so masks built before the read
  // would miss the user's choices.
  BuildTurboMasks();
  ResetTileRasterisers();
}
