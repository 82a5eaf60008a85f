/*
 * Edits the sound, filter, DirectDraw and priority settings in a working copy and moves them to
 * the live settings in one apply step. CopyDisplaySoundToPage loads the copy, the dialog procedure
 * alters it as controls are used, and ApplyDisplaySoundPage compares it with the live values to
 * decide which parts have to be set up again. The filter group and the apply step also read
 * g_EmulationCopy, so that copy must be loaded before this page is drawn or applied. Combo entries
 * are plain indices, which small tables and formulas turn into stored values and back.
 */
#include "win/settings/displaypage.h"

#include <cstdio>

#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/sound/sounddsp.h"
#include "platform/window.h"
#include "resources/control_ids.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/presentation.h"
#include "win/renderers.h"
#include "win/runstate.h"
#include "win/settings/emulationpage.h"
#include "win/settings/sheet.h"
#include "win/soundstream.h"

using namespace plat;

DisplaySoundCopy g_DisplaySoundCopy;

namespace
{

constexpr int PAGE_INDEX = 0;

// The radio buttons of the filter kinds 1 to 10; the first three are the
// ones an 8-bit picture offers.
constexpr int FILTER_BUTTONS[10] = {IDC_FILTER_HARDWARE_X2, IDC_FILTER_SOFTWARE_X2, IDC_FILTER_SCANLINES,
                                    IDC_FILTER_SUPER_EAGLE, IDC_FILTER_2XSAI,       IDC_FILTER_SUPER_2XSAI,
                                    IDC_FILTER_SCALE_2XSAI, IDC_FILTER_TV_MODE,     IDC_FILTER_HQ2X,
                                    IDC_FILTER_LQ2X};

// Indexed by the priority combo's entry, so the order has to match the CLASSES names in
// InsertComboEntries.
const DWORD PRIORITY_CLASSES[4] = {IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                   REALTIME_PRIORITY_CLASS};
// Same order as the THREADS names: the five ordinary levels first, then idle (-15) and time
// critical (15), so the values do not rise steadily and need a search to map back.
const int THREAD_PRIORITIES[7] = {-2, -1, 0, 1, 2, -15, 15};

DisplaySoundCopy& C()
{
  return g_DisplaySoundCopy;
}

bool SixteenBitChosen()
{
  return g_EmulationCopy.RenderSixteenBit != 0;
}

// The two depths keep separate filter choices; switching the 16-bit box on the other page changes
// which one counts without losing either.
int32_t FilterInEffect()
{
  return SixteenBitChosen() ? C().Filter16 : C().Filter8;
}

// With 8-bit rendering, buttons 4 to 10 are greyed and unticked, and Filter8 picks the tick:
// Filter8 = 2 ticks the second button, software doubling. Kind 1 is the hardware doubling, so the
// box that turns hardware scaling off is greyed with it.
void DrawFilterGroup(HWND page)
{
  bool sixteen = SixteenBitChosen();
  int32_t kind = FilterInEffect();
  for (int i = 0; i < 10; i++)
  {
    bool offered = sixteen || i < 3;
    Enable(page, FILTER_BUTTONS[i], offered);
    SetCheck(page, FILTER_BUTTONS[i], offered && kind == i + 1);
  }
  Enable(page, IDC_NO_HARDWARE_SCALE, kind != 1);
}

// Fills the lists in the order the stored values are computed from. A sound mode is rate + 6 *
// format, so entry 21 is rate 3 and format 3, "32000Hz 16bit stereo"; the same number later
// indexes SOUND_MODES.
void InsertComboEntries(HWND page)
{
  static const char* const RATES[6] = {"8000Hz", "11025Hz", "22050Hz", "32000Hz", "44100Hz", "48000Hz"};
  static const char* const FORMATS[4] = {"8bit mono", "16bit mono", "8bit stereo", "16bit stereo"};
  static char modes[24][32];
  static const char* mode_entries[24];
  for (int i = 0; i < 24; i++)
  {
    std::snprintf(modes[i], sizeof(modes[i]), "%s %s", RATES[i % 6], FORMATS[i / 6]);
    mode_entries[i] = modes[i];
  }
  FillCombo(page, IDC_SOUND_MODE, mode_entries, 24, 0);
  static const char* const BUFFERS[7] = {"10 ms", "20 ms", "40 ms", "80 ms", "160 ms", "320 ms", "640 ms"};
  FillCombo(page, IDC_BUFFER_LENGTH, BUFFERS, 7, 0);
  static char intervals[15][16];
  static const char* interval_entries[15];
  for (int i = 0; i < 15; i++)
  {
    std::snprintf(intervals[i], sizeof(intervals[i]), "%d ms", 10 * (i + 1));
    interval_entries[i] = intervals[i];
  }
  FillCombo(page, IDC_MIX_INTERVAL, interval_entries, 15, 0);
  static const char* const CLASSES[4] = {"IDLE_PRIORITY_CLASS", "NORMAL_PRIORITY_CLASS",
                                         "HIGH_PRIORITY_CLASS", "REALTIME_PRIORITY_CLASS"};
  FillCombo(page, IDC_PRIORITY_CLASS, CLASSES, 4, 1);
  static const char* const THREADS[7] = {"THREAD_PRIORITY_LOWEST",       "THREAD_PRIORITY_BELOW_NORMAL",
                                         "THREAD_PRIORITY_NORMAL",       "THREAD_PRIORITY_ABOVE_NORMAL",
                                         "THREAD_PRIORITY_HIGHEST",      "THREAD_PRIORITY_IDLE",
                                         "THREAD_PRIORITY_TIME_CRITICAL"};
  FillCombo(page, IDC_THREAD_PRIORITY, THREADS, 7, 2);
}

// Maps a check box to its byte in the working copy. Null tells the WM_COMMAND handler that the
// control is not one of these boxes; FillDisplaySoundPage dereferences the result directly, so
// each id it lists needs a case here.
uint8_t* CheckField(int id)
{
  switch (id)
  {
    case IDC_DIRECT_SCREEN: return &C().DirectScreen;
    case IDC_NO_HARDWARE_SCALE: return &C().NoHardwareScale;
    case IDC_FORCE_CLIPPER: return &C().ForceClipper;
    case IDC_DOUBLE_BUFFERING: return &C().DoubleBuffering;
    case IDC_OFFSCREEN_VRAM: return &C().OffScreenVram;
    case IDC_BACKBUFFER_VRAM: return &C().BackBufferVram;
    default: return nullptr;
  }
}

// Lets ComboPicked leave the sheet unmarked when the user picks the value already in force.
bool SoundOrPriorityDiffers()
{
  return C().SoundMode != g_FrontEnd.SoundModeIndex || C().BlockCount != g_Settings.SoundBufferLength ||
         C().MixInterval != g_Settings.SoundMixInterval || C().PriorityClass != g_FrontEnd.PriorityClass ||
         C().ThreadPriority != g_FrontEnd.ThreadPriority;
}

// Buttons 4 to 10 exist for 16-bit pictures alone, so an index of 3 or more goes to Filter16
// whatever the depth; the first three go to the filter of the current depth. Index 4 stores kind
// 5.
void FilterClicked(HWND page, int index)
{
  int32_t kind = index + 1;
  if (index < 3 && !SixteenBitChosen())
    C().Filter8 = kind;
  else
    C().Filter16 = kind;
  for (int i = 0; i < 10; i++)
    SetCheck(page, FILTER_BUTTONS[i], i == index);
  Enable(page, IDC_NO_HARDWARE_SCALE, FilterInEffect() != 1);
  if (C().Filter16 != g_FrontEnd.DoubleRenderingModes16 || C().Filter8 != g_FrontEnd.DoubleRenderingModes8)
    MarkSheetChanged(page);
}

void ComboPicked(HWND page, int id)
{
  int entry = ComboSelection(page, id);
  if (entry < 0)
    return;
  switch (id)
  {
    case IDC_SOUND_MODE: C().SoundMode = static_cast<int8_t>(entry); break;
    // Each entry doubles the one before: entry 2 stores 4 blocks for "40 ms", entry 6 stores 64
    // for "640 ms".
    case IDC_BUFFER_LENGTH: C().BlockCount = 1u << entry; break;
    // Entry 0 stores 10 ms and entry 14 stores 150 ms, the inverse of the division in
    // FillDisplaySoundPage.
    case IDC_MIX_INTERVAL: C().MixInterval = 10u * static_cast<uint32_t>(entry + 1); break;
    // The mask here and the remainder below keep the index inside the tables of four and seven.
    case IDC_PRIORITY_CLASS: C().PriorityClass = PRIORITY_CLASSES[entry & 3]; break;
    case IDC_THREAD_PRIORITY: C().ThreadPriority = THREAD_PRIORITIES[entry % 7]; break;
    default: return;
  }
  if (SoundOrPriorityDiffers())
    MarkSheetChanged(page);
}

} // namespace

// Undoes the shift in ComboPicked: 4 blocks give entry 2. The loop stops at 32 because 64 blocks
// share the fallback entry.
int BufferEntryOfBlocks(uint32_t blocks)
{
  for (int entry = 0; entry < 6; entry++)
  {
    if (blocks == (1u << entry))
      return entry;
  }
  return 6;
}

// The fallback affects the display alone: an unknown class stays in the working copy, and is
// applied unchanged, until the user picks another entry.
int EntryOfPriorityClass(uint32_t priority_class)
{
  for (int entry = 0; entry < 4; entry++)
  {
    if (priority_class == PRIORITY_CLASSES[entry])
      return entry;
  }
  return 1;
}

int EntryOfThreadPriority(int32_t thread_priority)
{
  for (int entry = 0; entry < 7; entry++)
  {
    if (thread_priority == THREAD_PRIORITIES[entry])
      return entry;
  }
  return 2;
}

// The values are matched to the struct by position. Several neighbours are bytes of the same type,
// so a changed field order would still compile and silently mix up the options.
void CopyDisplaySoundToPage()
{
  C() = DisplaySoundCopy{g_FrontEnd.SoundModeIndex,        g_Settings.SoundBufferLength,
                         g_Settings.SoundMixInterval,      g_FrontEnd.DoubleRenderingModes16,
                         g_FrontEnd.DoubleRenderingModes8, g_FrontEnd.ForceWindowedDirectDrawClipper,
                         g_FrontEnd.DirectScreenRendering, g_DirectX.DisableHardwareScale,
                         g_FrontEnd.DoubleBuffering,       g_DirectX.OffScreenVRAM,
                         g_DirectX.BackBufferVRAM,         g_FrontEnd.PriorityClass,
                         g_FrontEnd.ThreadPriority};
}

// Resets the working copy, leaving the live settings for the apply step. Mode 21 is 32000 Hz
// 16-bit stereo, 4 blocks are 40 ms, and filter kind 2 is chosen for both depths. The page is
// redrawn if its window exists.
void DefaultDisplaySoundPage()
{
  C() = DisplaySoundCopy{21, 4, 10, 2, 2, 0, 0, 0, 0, 0, 0, NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL};
  if (HWND page = PageWindow(PAGE_INDEX))
    FillDisplaySoundPage(page);
}

void FillDisplaySoundPage(HWND page)
{
  SendDlgItemMessageA(page, IDC_SOUND_MODE, CB_SETCURSEL, static_cast<WPARAM>(C().SoundMode), 0);
  SendDlgItemMessageA(page, IDC_BUFFER_LENGTH, CB_SETCURSEL,
                      static_cast<WPARAM>(BufferEntryOfBlocks(C().BlockCount)), 0);
  SendDlgItemMessageA(page, IDC_MIX_INTERVAL, CB_SETCURSEL, static_cast<WPARAM>(C().MixInterval / 10 - 1), 0);
  DrawFilterGroup(page);
  for (int id : {IDC_DIRECT_SCREEN, IDC_NO_HARDWARE_SCALE, IDC_FORCE_CLIPPER, IDC_DOUBLE_BUFFERING,
                 IDC_OFFSCREEN_VRAM, IDC_BACKBUFFER_VRAM})
    SetCheck(page, id, *CheckField(id) != 0);
  // Direct screen rendering overrides the forced clipper, as ApplyDisplaySoundPage does when it
  // sets ClipForced.
  Enable(page, IDC_FORCE_CLIPPER, !C().DirectScreen);
  SendDlgItemMessageA(page, IDC_PRIORITY_CLASS, CB_SETCURSEL,
                      static_cast<WPARAM>(EntryOfPriorityClass(C().PriorityClass)), 0);
  SendDlgItemMessageA(page, IDC_THREAD_PRIORITY, CB_SETCURSEL,
                      static_cast<WPARAM>(EntryOfThreadPriority(C().ThreadPriority)), 0);
}

// Compares before it writes: each test below needs the old live value, so moving an assignment
// above its test would hide the change and skip the rebuild.
void ApplyDisplaySoundPage()
{
  const EmulationCopy& emulation = g_EmulationCopy;
  InstallRenderEntryPoints();
  g_FrontEnd.ForceWindowedDirectDrawClipper = C().ForceClipper;
  g_FrontEnd.DirectScreenRendering = C().DirectScreen;
  // The user's clipper choice is kept in g_FrontEnd, while the value in force drops to 0 under
  // direct screen rendering.
  g_DirectX.ClipForced = C().DirectScreen ? 0 : C().ForceClipper;
  g_DirectX.DisableHardwareScale = C().NoHardwareScale;
  g_FrontEnd.DoubleBuffering = C().DoubleBuffering;
  g_DirectX.BackBufferVRAM = C().BackBufferVram;
  g_FrontEnd.Transparency = emulation.Transparency;
  // Transparency takes effect with 16-bit rendering; with 8-bit the wish stays stored in
  // g_FrontEnd and 0 is in force.
  g_Settings.TransparencyInEffect = emulation.RenderSixteenBit ? emulation.Transparency : 0;
  if (emulation.RenderSixteenBit != g_Settings.RenderSixteenBit)
    g_LastFrameValid = 0; // the last frame's pixels have the old format
  // These five choices require the display to be set up again. The other DirectDraw options were
  // simply stored above.
  bool recreate = C().Filter16 != g_FrontEnd.DoubleRenderingModes16 ||
                  C().Filter8 != g_FrontEnd.DoubleRenderingModes8 || emulation.hires != g_FrontEnd.hires ||
                  emulation.RenderSixteenBit != g_Settings.RenderSixteenBit ||
                  C().OffScreenVram != g_DirectX.OffScreenVRAM;
  if (recreate)
  {
    g_FrontEnd.DoubleRenderingModes16 = C().Filter16;
    g_FrontEnd.DoubleRenderingModes8 = C().Filter8;
    g_DirectX.OffScreenVRAM = C().OffScreenVram;
    g_FrontEnd.hires = emulation.hires;
    if (emulation.GFXengine2 != g_Settings.GFXengine2 ||
        emulation.RenderSixteenBit != g_Settings.RenderSixteenBit)
    {
      g_Settings.GFXengine2 = emulation.GFXengine2;
      g_Settings.RenderSixteenBit = emulation.RenderSixteenBit;
      ResetTileRasterisers();
    }
    // Without doubled rendering neither a filter nor hi-res is in force, though the choices just
    // stored remain for when doubling is turned on.
    if (!g_Options.DoubleRendering)
    {
      g_FrontEnd.DisplayFilterKind = 0;
      g_Settings.HiResInEffect = 0;
    }
    else
    {
      ResetRenderPointers();
      // Reads the live depth, which already equals the new choice at this point.
      g_FrontEnd.DisplayFilterKind = g_Settings.RenderSixteenBit ? C().Filter16 : C().Filter8;
      g_Settings.HiResInEffect = g_FrontEnd.hires;
    }
    ChooseFullscreenModeIndex();
    // The full-screen flag is saved around the switch and put back on success; after a failure it
    // stays as the switch left it.
    uint8_t fullscreen = g_FrontEnd.Fullscreen;
    bool ok = SwitchWindowFullscreen(true);
    g_DisplaySwitchFailed = ok ? 0 : 1;
    if (ok)
      g_FrontEnd.Fullscreen = fullscreen;
  }
  // Catches a change of GFXengine2 alone, which does not recreate the display. If the block above
  // ran, the values are equal by now and this is skipped.
  if (emulation.GFXengine2 != g_Settings.GFXengine2)
  {
    g_Settings.GFXengine2 = emulation.GFXengine2;
    ResetTileRasterisers();
  }
  if (C().SoundMode != g_FrontEnd.SoundModeIndex || C().BlockCount != g_Settings.SoundBufferLength ||
      C().MixInterval != g_Settings.SoundMixInterval)
  {
    g_FrontEnd.SoundModeIndex = C().SoundMode;
    g_Settings.SoundBufferLength = C().BlockCount;
    g_Settings.SoundMixInterval = C().MixInterval;
    // A mode index outside the table is stored but requests no format, which keeps the lookup in
    // bounds.
    if (C().SoundMode >= 0 && C().SoundMode < SOUND_MODE_COUNT)
    {
      const SoundMode& mode = SOUND_MODES[C().SoundMode];
      RequestSoundFormat(static_cast<uint32_t>(mode.Rate), mode.SixteenBit != 0, mode.Stereo != 0);
    }
  }
  g_FrontEnd.PriorityClass = C().PriorityClass;
  g_FrontEnd.ThreadPriority = C().ThreadPriority;
}

INT_PTR DisplaySoundPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message)
  {
    // The combos must be filled before FillDisplaySoundPage selects entries, since a selection in
    // an empty list fails.
    case WM_INITDIALOG:
      RememberPageWindow(PAGE_INDEX, page);
      InsertComboEntries(page);
      FillDisplaySoundPage(page);
      return 0;
    case WM_COMMAND:
    {
      int id = LOWORD(wParam);
      WORD code = HIWORD(wParam);
      for (int i = 0; i < 10; i++)
      {
        if (id == FILTER_BUTTONS[i] && code == BN_CLICKED)
          FilterClicked(page, i);
      }
      if (uint8_t* field = CheckField(id); field && code == BN_CLICKED)
      {
        *field = Checked(page, id) ? 1 : 0;
        if (id == IDC_DIRECT_SCREEN)
          Enable(page, IDC_FORCE_CLIPPER, !C().DirectScreen);
        MarkSheetChanged(page);
      }
      if (code == CBN_SELENDOK)
        ComboPicked(page, id);
      return 0;
    }
    case WM_NOTIFY:
      // The 16-bit box may have changed on the emulation page since this one was last shown, so
      // the offered filters are worked out again.
      if (NotifyCode(lParam) == PSN_SETACTIVE)
        DrawFilterGroup(page);
      HandleSheetNotify(page, PAGE_INDEX, lParam);
      return 0;
    default: return 0;
  }
}
