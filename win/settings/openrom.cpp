/*
 * Shows the Open ROM file chooser and turns its five combo boxes into forced-load settings.
 * ChooseRomFile gives the common dialog a template and OpenRomHookProc; the hook fills the boxes
 * from COMBOS and passes a selection on to ApplyOpenRomChoice, which writes g_Settings at once.
 * The choices are therefore in force before the dialog closes, and a false return has to undo
 * them. The order of the texts in COMBOS must match the entry numbers ApplyOpenRomChoice tests.
 */
#include "win/settings/openrom.h"

#include "common/settings.h"
#include "platform/window.h"
#include "resources/control_ids.h"
#include "win/frontend.h"
#include "win/settings/sheet.h"

using namespace plat;

// Text and pattern alternate, each ended by a NUL; the literal's own terminator adds the second
// NUL that ends the list.
const char OPEN_ROM_FILTER[] = "All Supported Types\0"
                               "*.smc;*.sfc;*.swc;*.fig;*.078;*.zip;*.lzh;*.rar;*.cab;*.1;*.spc;*.sp1;*.sp2;*"
                               ".sp3;*.sp4;*.sp5;*.sp6;*.sp7;*."
                               "sp8;*.sp9\0"
                               "All files(*.*)\0*.*\0";

namespace
{

struct ComboEntries
{
  int id;
  int count;
  // Texts past `count` stay null and are not read, since FillCombo stops at `count`.
  const char* english[4];
  const char* japanese[4];
};

const ComboEntries COMBOS[5] = {
    {IDC_MEMORY_TYPE,
     3,
     {"Auto detect", "Force LoROM", "Force HiROM"},
     {"自動認識", "LoROM強制", "HiROM強制"}},
    {IDC_INTERLEAVE,
     4,
     {"Auto detect", "Force not interleaved", "Force interleaved", "Force InterleavedMode2"},
     {"自動認識", "インターリーブ無し強制", "インターリーブ強制", "インターリーブ２強制"}},
    {IDC_VIDEO, 3, {"Auto detect", "Force PAL", "Force NTSC"}, {"自動認識", "PAL強制指定", "NTSC強制指定"}},
    {IDC_HEADER,
     3,
     {"Auto detect", "Force no header", "Force header"},
     {"自動認識", "ヘッダ無し強制", "ヘッダ有り強制"}},
    {IDC_APU_RAM, 2, {"0xFF Clear (default)", "0x00 Clear"}, {"0xFF クリア (デフォルト)", "0x00 クリア"}},
};

void ClearForcedOptions()
{
  EmulatorSettings& s = g_Settings;
  s.ForceLoROM = s.ForceHiROM = s.ForceInterleaved = s.ForceInterleaved2 = s.ForceNotInterleaved = 0;
  s.ForcePAL = s.ForceNTSC = s.ForceNoHeader = s.ForceHeader = 0;
  s.ApuRamInitialValue = 0xFF;
}

} // namespace

// A case rewrites its whole group, so at most one flag of the group is left set: interleave entry
// 2 gives 0, 1, 0. Entry 0, or -1 for no selection, clears the group.
void ApplyOpenRomChoice(int id, int entry)
{
  EmulatorSettings& s = g_Settings;
  switch (id)
  {
    case IDC_MEMORY_TYPE:
      s.ForceLoROM = entry == 1;
      s.ForceHiROM = entry == 2;
      break;
    case IDC_INTERLEAVE:
      s.ForceNotInterleaved = entry == 1;
      s.ForceInterleaved = entry == 2;
      s.ForceInterleaved2 = entry == 3;
      break;
    case IDC_VIDEO:
      s.ForcePAL = entry == 1;
      s.ForceNTSC = entry == 2;
      break;
    case IDC_HEADER:
      s.ForceNoHeader = entry == 1;
      s.ForceHeader = entry == 2;
      break;
    case IDC_APU_RAM: s.ApuRamInitialValue = entry == 1 ? 0x00 : 0xFF; break;
    default: break;
  }
}

INT_PTR OpenRomHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
  if (message == WM_INITDIALOG)
  {
    bool ja = JapaneseUi();
    for (const ComboEntries& combo : COMBOS)
      FillCombo(dialog, combo.id, ja ? combo.japanese : combo.english, combo.count, 0);
  }
  else if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELENDOK)
  {
    int id = LOWORD(wParam);
    ApplyOpenRomChoice(id, ComboSelection(dialog, id));
  }
  // Zero leaves the message to the dialog's default handling.
  return 0;
}

bool ChooseRomFile(HWND owner, char* path, char* title, const char* initial_folder)
{
  bool ja = JapaneseUi();
  OPENFILENAMEA request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = owner;
  request.hInstance = GetModuleHandleA(nullptr);
  request.lpstrFilter = OPEN_ROM_FILTER;
  // The chooser also reads this buffer as the first file name shown, so it must hold a terminated
  // string on entry.
  request.lpstrFile = path;
  request.nMaxFile = 260;
  request.lpstrFileTitle = title;
  request.nMaxFileTitle = 260;
  request.lpstrDefExt = "smc";
  request.lpstrTitle = ja ? "ロム読み込み" : "Open ROM";
  request.lpstrInitialDir = initial_folder;
  request.lpfnHook = OpenRomHookProc;
  request.lpTemplateName = ja ? IDD_OPEN_ROM_JA : IDD_OPEN_ROM;
  request.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLESIZING | OFN_FILEMUSTEXIST |
                  OFN_HIDEREADONLY | OFN_NONETWORKBUTTON;
  if (GetOpenFileNameA(&request))
    return true;
  // False covers a failed dialog as well as Cancel; both put the options back to what entry 0 of
  // the boxes means.
  ClearForcedOptions();
  return false;
}
