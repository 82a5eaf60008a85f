/*
 * Edits the emulation options in a working copy and carries them into the live settings, adjusting
 * a running game where that is possible. Check boxes and combos update the copy at once, but the
 * four typed numbers stay in their edits until ApplyEmulationPage reads and checks them. Render
 * depth, transparency, hi-res and GFXengine2 are collected here yet put into force by
 * ApplyDisplaySoundPage. While the page is active its number edits run through a digit filter,
 * which is installed on activation and removed on leaving or cancelling.
 */
#include "win/settings/emulationpage.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/io/controls.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/sound/sounddsp.h"
#include "platform/window.h"
#include "resources/control_ids.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/runstate.h"
#include "win/settings/sheet.h"

using namespace plat;

EmulationCopy g_EmulationCopy;

namespace
{

constexpr int PAGE_INDEX = 1;

// The position in this list is also the index into g_edit_procs, so hooking, unhooking and the
// edit procedure must share it.
constexpr int DIGIT_EDITS[4] = {IDC_CYCLES_PERCENTAGE, IDC_PAL_TIMING, IDC_NTSC_TIMING, IDC_AUTO_SAVE_DELAY};

EmulationCopy& C()
{
  return g_EmulationCopy;
}

// The check boxes and the fields they show; `inverted` ones are ticked when
// the field is 0.
struct CheckBinding
{
  int id;
  uint8_t EmulationCopy::*field;
  bool inverted;
};

// One table serves both directions: filling ticks a box when (field != 0) differs from `inverted`,
// and a click stores the tick compared with `inverted` the same way. With DisableHDMA 0 the HDMA
// box is ticked; clearing it stores 1.
const CheckBinding CHECKS[] = {
    {IDC_APU_ENABLED, &EmulationCopy::APUEnabled, false},
    {IDC_INTERPOLATED_SOUND, &EmulationCopy::InterpolatedSound, false},
    {IDC_REVERSE_STEREO, &EmulationCopy::ReverseStereo, false},
    {IDC_SOUND_SYNC, &EmulationCopy::SoundSync, false},
    {IDC_MASTER_VOLUME, &EmulationCopy::DisableMasterVolume, true},
    {IDC_SOUND_ENVELOPE_HEIGHT_READING, &EmulationCopy::SoundEnvelopeHeightReading, false},
    {IDC_IDLE_LOOP_SKIP, &EmulationCopy::IdleLoopSkip, false},
    {IDC_GFX_ENGINE2, &EmulationCopy::GFXengine2, false},
    {IDC_SIXTEEN_BIT, &EmulationCopy::RenderSixteenBit, false},
    {IDC_TRANSPARENCY, &EmulationCopy::Transparency, false},
    {IDC_BG_LAYERING, &EmulationCopy::BGLayering, false},
    {IDC_HDMA, &EmulationCopy::DisableHDMA, true},
    {IDC_GRAPHIC_WINDOWS, &EmulationCopy::DisableGraphicWindows, true},
    {IDC_HIRES, &EmulationCopy::hires, false},
    {IDC_MODE7_INTERPOLATE, &EmulationCopy::Mode7Interpolate, false},
    {IDC_VSYNC, &EmulationCopy::wait_for_vsync, false},
    {IDC_MOUSE, &EmulationCopy::SnesMouse, false},
    {IDC_SUPERSCOPE, &EmulationCopy::SnesSuperScope, false},
    {IDC_MULTIPLAYER5, &EmulationCopy::SnesMultiPlayer5, false},
    {IDC_JUSTIFIER, &EmulationCopy::SnesJustifier, false},
};

// The plugged-device list in order, with the flag that allows each.
struct DeviceEntry
{
  uint32_t device;
  uint8_t EmulationCopy::*allowed; // null: always offered
  const char* english;
  const char* japanese;
};

// The copy and the settings hold the device number, not the list position, because positions shift
// when a flag hides entries. Both mouse entries depend on the same flag.
const DeviceEntry DEVICES[6] = {
    {0, &EmulationCopy::SnesMultiPlayer5, "MultiPlayer5", "マルチプレイヤー5"},
    {1, nullptr, "Joypad", "ジョイパッド"},
    {2, &EmulationCopy::SnesMouse, "Mouse #1", "マウス #1"},
    {3, &EmulationCopy::SnesMouse, "Mouse #0", "マウス #0"},
    {4, &EmulationCopy::SnesSuperScope, "Super scope", "スーパースコープ"},
    {5, &EmulationCopy::SnesJustifier, "Justifier", "Justifier"},
};

bool Offered(const DeviceEntry& entry)
{
  return !entry.allowed || C().*entry.allowed;
}

// The SPC player counts as no game, so changes made while it is active skip the parts meant for a
// running cartridge.
bool GameRuns()
{
  return !g_FrontEnd.RunState.Stopped && !g_SpcPlayerActive;
}

// Rates are stored as frames minus one: 0, 1, 3 and 7 stand for 1, 2, 4 and 8 frames. The default
// covers 3 as well as an unexpected value, which then shows as "4 frame".
int ScanEntry(uint32_t rate_minus_one)
{
  switch (rate_minus_one)
  {
    case 0: return 0;
    case 1: return 1;
    case 7: return 3;
    default: return 2;
  }
}

// The numeric edits: the page's edit when the page exists, else the value
// the working copy holds.  False for an empty or overlong text.
bool ReadNumber(int id, uint32_t copy_value, long long* value)
{
  HWND page = PageWindow(PAGE_INDEX);
  if (!page)
  {
    *value = copy_value;
    return true;
  }
  char text[16];
  GetDlgItemTextA(page, id, text, sizeof(text));
  if (!text[0])
    return false;
  char* end = nullptr;
  *value = std::strtoll(text, &end, 10);
  // The whole text must be a number: "12a" stops at the "a" and fails. The parsed part is written
  // to `value` even then, so callers use it only after a true result.
  return end && *end == 0;
}

// Set while the page writes its own edits: their EN_CHANGE is no change by
// the user.
bool g_writing_edits;

// Does nothing when the page has no window; the caller has the value in the copy anyway.
void ShowNumber(int id, long long value)
{
  if (HWND page = PageWindow(PAGE_INDEX))
  {
    // Setting the text sends EN_CHANGE before the call returns, so the flag has to be up around
    // it; otherwise merely opening the page would mark the sheet as changed.
    g_writing_edits = true;
    char text[24];
    std::snprintf(text, sizeof(text), "%lld", value);
    SetDlgItemTextA(page, id, text);
    g_writing_edits = false;
  }
}

// The edits' own window procedures, kept to pass messages on and to be put back by
// UnhookDigitsOnlyEdits.
WNDPROC g_edit_procs[4];
// The page whose edits are hooked; null means that no hook is installed.
HWND g_hooked_page;

// One procedure serves all four edits, so it first finds which one it was called for in order to
// reach the right original procedure. A window it does not recognise gets 0 and no further
// handling.
LRESULT DigitsOnlyEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
  int which = -1;
  for (int i = 0; i < 4; i++)
  {
    if (g_hooked_page && GetDlgItem(g_hooked_page, DIGIT_EDITS[i]) == edit)
      which = i;
  }
  if (which < 0)
    return 0;
  // Drops typed characters other than digits and backspace (8). A WM_PASTE message is passed on
  // untouched, so ApplyEmulationPage still parses and range-checks the text.
  if (message == WM_CHAR && !((wParam >= '0' && wParam <= '9') || wParam == 8))
    return 0;
  return CallWindowProcA(g_edit_procs[which], edit, message, wParam, lParam);
}

// Covers the five values set through combos; a pick that matches the live settings does not mark
// the sheet.
bool ComboValuesDiffer()
{
  return C().SoundSkipMethod != g_Settings.SoundSkipMethod ||
         C().DefaultPlugedInputDevice != g_Settings.DefaultPlugedInputDevice ||
         C().JoyReadRate != g_Options.JoyReadRate || C().SkipFrames != g_Settings.SkipFrames ||
         C().AutoMaxSkipFrames != g_Settings.AutoMaxSkipFrames;
}

void ComboPicked(HWND page, int id)
{
  int entry = ComboSelection(page, id);
  if (entry < 0)
    return;
  static const uint32_t SCAN_RATES[4] = {0, 1, 3, 7};
  switch (id)
  {
    case IDC_SOUND_SKIP_METHOD: C().SoundSkipMethod = static_cast<uint8_t>(entry); break;
    // The list is shortened by the device flags, so the entry has to be translated through the
    // list as it stands now.
    case IDC_PLUGGED_DEVICE: C().DefaultPlugedInputDevice = MapPluggedDeviceIndex(entry); break;
    case IDC_JOY_READ_RATE: C().JoyReadRate = SCAN_RATES[entry & 3]; break;
    case IDC_SKIP_FRAMES:
      // The stored value is the entry itself, one more than the frames skipped: entry 3 reads "2
      // FrameSkip" and stores 3. Entry 0 is the automatic mode, the one mode in which the maximum
      // applies.
      C().SkipFrames = entry == 0 ? FRAME_SKIP_AUTO : static_cast<uint32_t>(entry);
      Enable(page, IDC_AUTO_MAX_SKIP_FRAMES, entry == 0);
      break;
    case IDC_AUTO_MAX_SKIP_FRAMES: C().AutoMaxSkipFrames = static_cast<uint32_t>(entry); break;
    default: return;
  }
  if (ComboValuesDiffer())
    MarkSheetChanged(page);
}

void InsertComboEntries(HWND page)
{
  bool ja = JapaneseUi();
  static const char* const METHODS[4] = {"Method 0", "Method 1", "Method 2", "Method 3"};
  FillCombo(page, IDC_SOUND_SKIP_METHOD, METHODS, 4, 0);
  static const char* const SCAN_EN[4] = {"1 frame", "2 frame", "4 frame", "8 frame"};
  static const char* const SCAN_JA[4] = {"1 フレーム", "2 フレーム", "4 フレーム", "8 フレーム"};
  FillCombo(page, IDC_JOY_READ_RATE, ja ? SCAN_JA : SCAN_EN, 4, 0);
  // The labels run one behind the index because entry 0 is the automatic mode: entry 1 is "0
  // FrameSkip" and entry 10 is "9 FrameSkip".
  static char skips[11][40];
  static const char* skip_entries[11];
  for (int i = 0; i < 11; i++)
  {
    if (i == 0)
      std::snprintf(skips[i], sizeof(skips[i]), "%s", ja ? "自動フレームスキップ" : "Auto FrameSkip");
    else
      std::snprintf(skips[i], sizeof(skips[i]), "%d %s", i - 1, ja ? "フレームスキップ" : "FrameSkip");
    skip_entries[i] = skips[i];
  }
  FillCombo(page, IDC_SKIP_FRAMES, skip_entries, 11, 0);
  static char maxima[11][16];
  static const char* max_entries[11];
  for (int i = 0; i < 11; i++)
  {
    std::snprintf(maxima[i], sizeof(maxima[i]), "Max %d", i);
    max_entries[i] = maxima[i];
  }
  FillCombo(page, IDC_AUTO_MAX_SKIP_FRAMES, max_entries, 11, 0);
}

} // namespace

// Built afresh from the working copy's flags on each call, so it follows a device box as soon as
// it is clicked and before anything is applied.
std::vector<PluggedDevice> PluggedDeviceList()
{
  std::vector<PluggedDevice> list;
  for (const DeviceEntry& device : DEVICES)
  {
    if (Offered(device))
      list.push_back({device.device, device.english, device.japanese});
  }
  return list;
}

// With SnesMultiPlayer5 off the list begins with the joypad, so entry 0 gives device 1 rather than
// 0. An entry outside the list also gives the joypad.
uint32_t MapPluggedDeviceIndex(int entry)
{
  std::vector<PluggedDevice> list = PluggedDeviceList();
  return entry >= 0 && entry < static_cast<int>(list.size()) ? list[static_cast<size_t>(entry)].device : 1;
}

// Returns the list position to select and, if the chosen device is no longer offered, changes the
// choice as well. The joypad has no flag and is therefore in every list, so the fallback position
// is valid.
int SettlePluggedDevice()
{
  std::vector<PluggedDevice> list = PluggedDeviceList();
  int joypad = 0;
  for (size_t i = 0; i < list.size(); i++)
  {
    if (list[i].device == C().DefaultPlugedInputDevice)
      return static_cast<int>(i);
    if (list[i].device == 1)
      joypad = static_cast<int>(i);
  }
  // The device's allowed flag was just cleared: the joypad takes its place
  // at once, in the copy, the live setting and a running game.
  C().DefaultPlugedInputDevice = 1;
  g_Settings.DefaultPlugedInputDevice = 1;
  if (GameRuns())
    g_Controls.Option = SnesJoypad;
  return joypad;
}

// 100 percent gives 1368 cycles and 90 gives 1231, the fraction being cut off. ApplyEmulationPage
// tests for equality with this result, so the rounding must be the same wherever the value is
// derived.
int32_t CyclesPerLineAt(int32_t percentage)
{
  return 1368 * percentage / 100;
}

// Horizontal blank starts after 256 of the line's 342 parts: 1368 cycles give 1024, 1231 give 921.
// Multiplying first keeps the precision that an early division would lose.
int32_t HBlankStartOf(int32_t cycles_per_line)
{
  return cycles_per_line * 256 / 342;
}

// Loads what the user chose rather than what is in force where the two can differ, so that
// applying an untouched page does not turn a temporary restriction into a setting.
void CopyEmulationToPage()
{
  EmulationCopy& c = C();
  c.hires = g_FrontEnd.hires;
  c.Mode7Interpolate = g_Settings.Mode7Interpolate;
  c.RenderSixteenBit = g_Settings.RenderSixteenBit;
  c.Transparency = g_FrontEnd.Transparency;
  c.BGLayering = g_Settings.BGLayering;
  c.DisableGraphicWindows = g_Settings.DisableGraphicWindows;
  c.DisableHDMA = g_Settings.DisableHDMA;
  c.GFXengine2 = g_Settings.GFXengine2;
  c.wait_for_vsync = g_DirectX.wait_for_vsync;
  c.InterpolatedSound = g_Settings.InterpolatedSound;
  c.APUEnabled = g_Settings.APUEnabled;
  c.ReverseStereo = g_Settings.ReverseStereo;
  c.SoundSync = g_Settings.SoundSync;
  c.DisableMasterVolume = g_Settings.DisableMasterVolume;
  c.SoundEnvelopeHeightReading = g_Settings.SoundEnvelopeHeightReading;
  c.SoundSkipMethod = g_Settings.SoundSkipMethod;
  // The stored wish, not g_Settings.IdleLoopSkip, which can be off for the running game while the
  // user still wants the skip.
  c.IdleLoopSkip = g_Settings.IdleLoopSkipSetting;
  c.DefaultPlugedInputDevice = g_Settings.DefaultPlugedInputDevice;
  c.SnesMultiPlayer5 = g_Settings.SnesMultiPlayer5;
  c.SnesMouse = g_Settings.SnesMouse;
  c.SnesSuperScope = g_Settings.SnesSuperScope;
  c.SnesJustifier = g_Settings.SnesJustifier;
  c.JoyReadRate = g_Options.JoyReadRate;
  c.SkipFrames = g_Settings.SkipFrames;
  c.AutoMaxSkipFrames = g_Settings.AutoMaxSkipFrames;
  c.CyclesPercentage = g_Settings.CyclesPercentage;
  c.PALtiming = g_Settings.PALtiming;
  c.NTSCtiming = g_Settings.NTSCtiming;
  c.AutoSaveDelay = g_Settings.AutoSaveDelay;
}

// Values are matched by position to the fields of EmulationCopy, so a change to the field order
// has to be repeated here. The numbers reach the edits through FillEmulationPage; without a page
// window, ReadNumber later takes them from the copy.
void DefaultEmulationPage()
{
  C() =
      EmulationCopy{1,  0,   1,  1,  0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, FRAME_SKIP_AUTO,
                    10, 100, 20, 16, 0};
  if (HWND page = PageWindow(PAGE_INDEX))
    FillEmulationPage(page);
}

// Clearing the combo also loses its selection, so it is set again after the entries are added.
// SettlePluggedDevice can change the chosen device but not the flags, so its position still fits
// the entries just inserted.
void FillPluggedDeviceCombo(HWND page)
{
  bool ja = JapaneseUi();
  SendDlgItemMessageA(page, IDC_PLUGGED_DEVICE, CB_RESETCONTENT, 0, 0);
  for (const PluggedDevice& device : PluggedDeviceList())
    SendDlgItemMessageA(page, IDC_PLUGGED_DEVICE, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(ja ? device.japanese : device.english));
  SendDlgItemMessageA(page, IDC_PLUGGED_DEVICE, CB_SETCURSEL, static_cast<WPARAM>(SettlePluggedDevice()), 0);
}

void FillEmulationPage(HWND page)
{
  for (const CheckBinding& check : CHECKS)
    SetCheck(page, check.id, (C().*check.field != 0) != check.inverted);
  SendDlgItemMessageA(page, IDC_SOUND_SKIP_METHOD, CB_SETCURSEL, C().SoundSkipMethod, 0);
  // The skip method is selectable only while sound emulation is off.
  Enable(page, IDC_SOUND_SKIP_METHOD, !C().APUEnabled);
  Enable(page, IDC_TRANSPARENCY, C().RenderSixteenBit != 0);
  FillPluggedDeviceCombo(page);
  SendDlgItemMessageA(page, IDC_JOY_READ_RATE, CB_SETCURSEL, static_cast<WPARAM>(ScanEntry(C().JoyReadRate)),
                      0);
  // The value doubles as the combo entry, so 1 to 10 are the manual choices. Anything else, such
  // as 0 or 11, becomes automatic in the copy and the live setting together, which keeps the two
  // from differing without a user change.
  if (C().SkipFrames != FRAME_SKIP_AUTO && (C().SkipFrames < 1 || C().SkipFrames > 10))
    C().SkipFrames = g_Settings.SkipFrames = FRAME_SKIP_AUTO;
  bool automatic = C().SkipFrames == FRAME_SKIP_AUTO;
  SendDlgItemMessageA(page, IDC_SKIP_FRAMES, CB_SETCURSEL, automatic ? 0 : C().SkipFrames, 0);
  SendDlgItemMessageA(page, IDC_AUTO_MAX_SKIP_FRAMES, CB_SETCURSEL, C().AutoMaxSkipFrames, 0);
  Enable(page, IDC_AUTO_MAX_SKIP_FRAMES, automatic);
  // The limit holds for typing, not for text set by the program; three digits are enough for the
  // accepted maxima of 199 and 999.
  for (int id : {IDC_CYCLES_PERCENTAGE, IDC_NTSC_TIMING, IDC_PAL_TIMING})
    SendDlgItemMessageA(page, id, EM_LIMITTEXT, 3, 0);
  SendDlgItemMessageA(page, IDC_AUTO_SAVE_DELAY, EM_LIMITTEXT, 6, 0);
  // 0 or 200 would be refused by ApplyEmulationPage, so an out-of-range percentage is replaced by
  // 100 in both places before it is shown.
  if (C().CyclesPercentage < 1 || C().CyclesPercentage > 199)
    C().CyclesPercentage = g_Settings.CyclesPercentage = 100;
  ShowNumber(IDC_CYCLES_PERCENTAGE, C().CyclesPercentage);
  ShowNumber(IDC_NTSC_TIMING, C().NTSCtiming);
  ShowNumber(IDC_PAL_TIMING, C().PALtiming);
  ShowNumber(IDC_AUTO_SAVE_DELAY, C().AutoSaveDelay);
}

// Takes over the page in an order that matters: a setting that affects a running game is compared
// with its old live value first and overwritten afterwards. Typed numbers come last, and each is
// written back to its edit so that a refused entry shows the value still in force.
void ApplyEmulationPage()
{
  EmulationCopy& c = C();
  HWND page = PageWindow(PAGE_INDEX);
  g_Settings.Mode7Interpolate = c.Mode7Interpolate;
  g_Settings.BGLayering = c.BGLayering;
  g_Settings.DisableGraphicWindows = c.DisableGraphicWindows;
  g_Settings.DisableHDMA = c.DisableHDMA;
  g_DirectX.wait_for_vsync = c.wait_for_vsync;
  g_Settings.InterpolatedSound = c.InterpolatedSound;
  g_Settings.AutoMaxSkipFrames = c.AutoMaxSkipFrames;

  // Sound emulation has three outcomes. Without a game it simply switches; with one, enabling
  // waits for a reset and disabling needs the user's consent.
  if (c.APUEnabled != g_Settings.APUEnabled)
  {
    bool ja = JapaneseUi();
    if (!GameRuns())
      g_Settings.APUEnabled = g_Settings.SoundEnabled = c.APUEnabled;
    else if (c.APUEnabled)
    {
      MessageBoxA(page,
                  ja ? "サウンドエミュレーションが有効に設定変更されました\nリセット後に状態に反映されます"
                     : "Sound emulation setting chenged to enabled\nsound will generate after Reset.",
                  "Velmorix - Enabled sound emulation", MB_OK | MB_ICONINFORMATION);
      // SoundEnabled is left alone here, unlike in the branch without a game.
      g_Settings.APUEnabled = 1; // the sound starts at the next reset
    }
    else if (MessageBoxA(
                 page,
                 ja ? "サウンドエミュレーションが無効に設定変更されました\n改めて有効にする場合はリセット後に"
                      "状態"
                      "に反映になります、無効にしますか？"
                    : "Sound emulation setting chenged to disabled\nsound will generate after Reset in case "
                      "the setting will be enabled again, would you continue?",
                 "Velmorix - Disabled sound emulation", MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
    {
      // Both flags are cleared before the sound processor is halted and the sound unit reset, so
      // sound ends at once instead of at the next reset.
      g_Settings.APUEnabled = g_Settings.SoundEnabled = 0;
      g_SoundCtx.Running = 0;
      ResetSoundUnit();
    }
    else
    {
      // The user declined: the copy and the tick go back to enabled, or the next apply would ask
      // again.
      c.APUEnabled = 1;
      if (page)
        SetCheck(page, IDC_APU_ENABLED, true);
    }
  }
  // The test is essential, since swapping on each apply would undo the previous swap.
  if (c.ReverseStereo != g_Settings.ReverseStereo)
  {
    // Heard at once: the mixer's working pairs change sides.
    std::swap(g_SoundDsp.MasterGain[0], g_SoundDsp.MasterGain[1]);
    std::swap(g_SoundDsp.EchoGain[0], g_SoundDsp.EchoGain[1]);
    g_Settings.ReverseStereo = c.ReverseStereo;
  }
  g_Settings.SoundSync = c.SoundSync;
  g_Settings.DisableMasterVolume = c.DisableMasterVolume;
  g_Settings.SoundEnvelopeHeightReading = c.SoundEnvelopeHeightReading;

  // A per-title fix that turned the running game's idle skip off wins.
  uint8_t wanted_before = g_Settings.IdleLoopSkipSetting;
  g_Settings.IdleLoopSkipSetting = c.IdleLoopSkip;
  // The old wish tells why the skip is off. Wish 1 with live 0 means a fix switched it off, and it
  // stays off; wish 0 with live 0 was the user's doing, so a new 1 takes effect in the running
  // game.
  if (!g_FrontEnd.RunState.Stopped && !(g_Settings.IdleLoopSkip == 0 && wanted_before))
    g_Settings.IdleLoopSkip = c.IdleLoopSkip;
  g_Settings.SoundSkipMethod = c.SoundSkipMethod;

  // Evaluated before the live device settings are overwritten further down, which would make each
  // comparison equal.
  bool devices_changed =
      c.DefaultPlugedInputDevice != g_Settings.DefaultPlugedInputDevice ||
      c.SnesMultiPlayer5 != g_Settings.SnesMultiPlayer5 || c.SnesMouse != g_Settings.SnesMouse ||
      c.SnesSuperScope != g_Settings.SnesSuperScope || c.SnesJustifier != g_Settings.SnesJustifier;
  if (GameRuns() && devices_changed)
  {
    // Pairs each live permission with the old and new setting. `available` is a reference, so the
    // loop writes straight into g_Settings; `before` must be read while the old settings are still
    // there.
    struct
    {
      uint8_t& available;
      uint8_t before;
      uint8_t now;
    } flags[4] = {{g_Settings.AllowMultiPlayer5, g_Settings.SnesMultiPlayer5, c.SnesMultiPlayer5},
                  {g_Settings.AllowMouse, g_Settings.SnesMouse, c.SnesMouse},
                  {g_Settings.AllowSuperScope, g_Settings.SnesSuperScope, c.SnesSuperScope},
                  {g_Settings.AllowJustifier, g_Settings.SnesJustifier, c.SnesJustifier}};
    // A device the cartridge set-up turned off stays off.
    for (auto& flag : flags)
    {
      // Permission 0 although the old setting was 1 means the cartridge set-up refused the device;
      // in the other cases the permission follows the new setting.
      if (!(flag.available == 0 && flag.before))
        flag.available = flag.now;
    }
    // Sets the option one place before the wanted device, device 3 giving 2 and device 0 going
    // round to 5, and leaves the step onward to CycleControllerOption.
    g_Controls.Option =
        c.DefaultPlugedInputDevice == 0 ? 5 : static_cast<int32_t>(c.DefaultPlugedInputDevice) - 1;
    CycleControllerOption();
  }
  g_Settings.DefaultPlugedInputDevice = c.DefaultPlugedInputDevice;
  g_Settings.SnesMultiPlayer5 = c.SnesMultiPlayer5;
  g_Settings.SnesMouse = c.SnesMouse;
  g_Settings.SnesSuperScope = c.SnesSuperScope;
  g_Settings.SnesJustifier = c.SnesJustifier;
  g_Options.JoyReadRate = c.JoyReadRate;
  g_Settings.SkipFrames = c.SkipFrames;

  long long value;
  // An empty, malformed or out-of-range text leaves the old percentage standing, and the lines
  // after this block show it again.
  if (ReadNumber(IDC_CYCLES_PERCENTAGE, static_cast<uint32_t>(c.CyclesPercentage), &value) && value >= 1 &&
      value <= 199)
  {
    // Only cycles no per-title fix changed follow the percentage.
    if (!g_FrontEnd.RunState.Stopped &&
        g_Settings.CyclesPerLine == CyclesPerLineAt(g_Settings.CyclesPercentage))
    {
      // Going from 100 to 90 percent turns 1368 cycles into 1231 and moves the blank start from
      // 1024 to 921. A game whose cycles differ from the old percentage's result keeps them.
      g_Settings.CyclesPerLine = CyclesPerLineAt(static_cast<int32_t>(value));
      g_Settings.HBlankStartCycle = HBlankStartOf(g_Settings.CyclesPerLine);
    }
    // Stored after the comparison above, which needs the old percentage.
    g_Settings.CyclesPercentage = static_cast<int32_t>(value);
  }
  c.CyclesPercentage = g_Settings.CyclesPercentage;
  ShowNumber(IDC_CYCLES_PERCENTAGE, c.CyclesPercentage);

  // `live` and `copy` are references, so one loop can check and store both frame times.
  struct
  {
    int id;
    uint32_t& live;
    uint32_t& copy;
  } times[2] = {{IDC_PAL_TIMING, g_Settings.PALtiming, c.PALtiming},
                {IDC_NTSC_TIMING, g_Settings.NTSCtiming, c.NTSCtiming}};
  for (auto& time : times)
  {
    if (ReadNumber(time.id, time.copy, &value) && value >= 1 && value <= 999)
    {
      // The running game's frame time moves along if it equals the old setting: with FrameTime and
      // PALtiming at 20, entering 25 changes both. This has to precede the assignment to `live`.
      if (GameRuns() && g_Settings.FrameTime == time.live)
        g_Settings.FrameTime = static_cast<uint32_t>(value);
      time.live = static_cast<uint32_t>(value);
    }
    time.copy = time.live;
    ShowNumber(time.id, time.live);
  }

  // Zero is accepted here, unlike for the percentage and the frame times.
  if (ReadNumber(IDC_AUTO_SAVE_DELAY, c.AutoSaveDelay, &value) && value >= 0 && value <= 9999999)
    g_Settings.AutoSaveDelay = static_cast<uint32_t>(value);
  c.AutoSaveDelay = g_Settings.AutoSaveDelay;
  ShowNumber(IDC_AUTO_SAVE_DELAY, c.AutoSaveDelay);
}

// The guard matters because hooking twice would save DigitsOnlyEditProc as the original procedure,
// and passing a message on would then call itself without end.
void HookDigitsOnlyEdits(HWND page)
{
  if (g_hooked_page)
    return;
  // Set before the first edit is redirected, because DigitsOnlyEditProc answers 0 to everything
  // while this is null.
  g_hooked_page = page;
  for (int i = 0; i < 4; i++)
    g_edit_procs[i] = reinterpret_cast<WNDPROC>(SetWindowLongA(
        GetDlgItem(page, DIGIT_EDITS[i]), GWL_WNDPROC, reinterpret_cast<intptr_t>(DigitsOnlyEditProc)));
}

// Puts the original procedures back first and clears the page afterwards, so the edit procedure
// can still find its edit until it is replaced. A second call finds null and returns.
void UnhookDigitsOnlyEdits()
{
  if (!g_hooked_page)
    return;
  for (int i = 0; i < 4; i++)
    SetWindowLongA(GetDlgItem(g_hooked_page, DIGIT_EDITS[i]), GWL_WNDPROC,
                   reinterpret_cast<intptr_t>(g_edit_procs[i]));
  g_hooked_page = nullptr;
}

INT_PTR EmulationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message)
  {
    // The window is remembered first because ShowNumber finds it through PageWindow; filled
    // earlier, the number edits would stay empty.
    case WM_INITDIALOG:
      RememberPageWindow(PAGE_INDEX, page);
      InsertComboEntries(page);
      FillEmulationPage(page);
      return 0;
    case WM_COMMAND:
    {
      int id = LOWORD(wParam);
      WORD code = HIWORD(wParam);
      if (code == BN_CLICKED)
      {
        for (const CheckBinding& check : CHECKS)
        {
          if (check.id != id)
            continue;
          // When the tick differs from `inverted` the field becomes 1, the reverse of the test in
          // FillEmulationPage.
          C().*check.field = Checked(page, id) != check.inverted ? 1 : 0;
          if (id == IDC_SIXTEEN_BIT)
            Enable(page, IDC_TRANSPARENCY, C().RenderSixteenBit != 0);
          if (id == IDC_APU_ENABLED)
            Enable(page, IDC_SOUND_SKIP_METHOD, !C().APUEnabled);
          // These boxes decide which devices are offered, so the list is rebuilt, and a device
          // just disallowed gives way to the joypad.
          if (id == IDC_MOUSE || id == IDC_SUPERSCOPE || id == IDC_MULTIPLAYER5 || id == IDC_JUSTIFIER)
            FillPluggedDeviceCombo(page);
          MarkSheetChanged(page);
        }
      }
      else if (code == CBN_SELENDOK)
        ComboPicked(page, id);
      else if (code == EN_CHANGE && !g_writing_edits)
        MarkSheetChanged(page);
      return 0;
    }
    case WM_NOTIFY:
      switch (NotifyCode(lParam))
      {
        // The filter is in place while the page is active; coming back to the page installs it
        // again.
        case PSN_SETACTIVE: HookDigitsOnlyEdits(page); break;
        // Leaving the page and cancelling the sheet both restore the edits, so the hook does not
        // outlast the windows it was set on.
        case PSN_KILLACTIVE:
        case PSN_QUERYCANCEL: UnhookDigitsOnlyEdits(); break;
        default: break;
      }
      HandleSheetNotify(page, PAGE_INDEX, lParam);
      return 0;
    default: return 0;
  }
}
