/*
 * Builds and runs the five-page settings sheet and shares out its notifications. ShowSettingsSheet
 * first copies the settings to the pages' working copies, then runs the sheet; the page procedures
 * pass notifications to HandleSheetNotify, which applies or resets the pages together. Two guard
 * flags make such a joint action run once although several pages report it, and MarkSheetChanged
 * lowers both after an edit.
 */
#include "win/settings/sheet.h"

#include "platform/dialog.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "resources/control_ids.h"
#include "win/frontend.h"
#include "win/settings/config.h"
#include "win/settings/controllerpage.h"
#include "win/settings/displaypage.h"
#include "win/settings/emulationpage.h"
#include "win/settings/folderpages.h"

using namespace plat;

int g_LastSettingsPage;
HWND g_SheetWindow;
uint8_t g_DisplaySwitchFailed;

namespace
{

// The sheet's procedure before any subclassing; SettingsSheetSubclassProc passes messages on to
// it.
WNDPROC g_sheet_window_proc;
HWND g_page_windows[5];
// Set once the pages have been applied; lowered by an edit, by loading defaults or by a new sheet.
bool g_apply_guard;
// Set once the defaults have been loaded; lowered by an edit or a new sheet.
bool g_defaults_guard;

struct PageEntry
{
  int english;
  int japanese;
  DLGPROC proc;
};

const PageEntry PAGES[5] = {
    {IDD_DISPLAY_SOUND, IDD_DISPLAY_SOUND_JA, DisplaySoundPageProc},
    {IDD_EMULATION, IDD_EMULATION_JA, EmulationPageProc},
    {IDD_CONTROLLER, IDD_CONTROLLER_JA, ControllerPageProc},
    {IDD_FOLDERS, IDD_FOLDERS_JA, FoldersPageProc},
    {IDD_OTHER, IDD_OTHER_JA, OtherPageProc},
};

int SettingsSheetCallback(HWND sheet, UINT message, LPARAM)
{
  if (message != PSCB_INITIALIZED)
    return 0;
  // Without this style the title bar has no "?" button; the Help button stays and is given a new
  // label below.
  SetWindowLongA(sheet, GWL_EXSTYLE,
                 GetWindowLongA(sheet, GWL_EXSTYLE) & ~static_cast<intptr_t>(WS_EX_CONTEXTHELP));
  SetWindowTextA(GetDlgItem(sheet, IDHELP), JapaneseUi() ? "初期設定ロード" : "Load default");
  g_SheetWindow = sheet;
  g_sheet_window_proc = reinterpret_cast<WNDPROC>(GetWindowLongA(sheet, GWL_WNDPROC));
  return 0;
}

} // namespace

bool JapaneseUi()
{
  return g_FrontEnd.UiLanguage != 0;
}

// Needs the procedure kept at PSCB_INITIALIZED. The focus is moved only for an IDOK command,
// because the && tests run from left to right.
LRESULT SettingsSheetSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  // Enter in a capture box of the Controller page maps the Enter key.
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK && (FocusNextCaptureEdit(GetFocus(), 13) & 0xFF) == 1)
    return 0;
  return CallWindowProcA(g_sheet_window_proc, window, message, wParam, lParam);
}

WNDPROC SheetWindowProc()
{
  return g_sheet_window_proc;
}

void ResetSettingsSheet()
{
  g_LastSettingsPage = 0;
  g_PadShown = 0;
  g_SheetWindow = nullptr;
}

intptr_t ShowSettingsSheet(HWND owner)
{
  g_DisplaySwitchFailed = 0;
  g_SheetWindow = nullptr;
  g_sheet_window_proc = nullptr;
  HPROPSHEETPAGE pages[5];
  for (int i = 0; i < 5; i++)
  {
    PROPSHEETPAGEA page{};
    page.dwSize = sizeof(page);
    // Enables the Help button for the page, which serves as "Load default" and arrives as
    // PSN_HELP.
    page.dwFlags = PSP_HASHELP;
    page.hInstance = GetModuleHandleA(nullptr);
    page.pszTemplate = JapaneseUi() ? PAGES[i].japanese : PAGES[i].english;
    page.pfnDlgProc = PAGES[i].proc;
    pages[i] = CreatePropertySheetPageA(&page);
  }
  PROPSHEETHEADERA header{};
  header.dwSize = sizeof(header);
  header.dwFlags = PSH_USECALLBACK | PSH_USEICONID;
  header.hwndParent = owner;
  header.hInstance = GetModuleHandleA(nullptr);
  header.pszIcon = 113;
  header.pszCaption = JapaneseUi() ? "環境設定" : "Configuration Settings";
  header.nPages = 5;
  header.nStartPage = static_cast<UINT>(g_LastSettingsPage);
  header.phpage = pages;
  header.pfnCallback = SettingsSheetCallback;
  for (HWND& window : g_page_windows)
    window = nullptr;
  // Must come before the sheet runs, so that the pages start from the live settings; it also
  // lowers both guards left from the last sheet.
  CopySettingsToPages();
  intptr_t result = PropertySheetA(&header);
  // The page windows are gone once the sheet has returned, so PageWindow must not hand out their
  // old handles.
  for (HWND& window : g_page_windows)
    window = nullptr;
  return result;
}

void CopySettingsToPages()
{
  CopyDisplaySoundToPage();
  CopyEmulationToPage();
  CopyControllerToPage();
  CopyFoldersToPage();
  CopyOtherToPage();
  g_apply_guard = false;
  g_defaults_guard = false;
}

void ApplyAllPages()
{
  // The sheet sends PSN_APPLY to one page after another; the first call applies all five, and the
  // later ones end here.
  if (g_apply_guard)
    return;
  g_apply_guard = true;
  ApplyDisplaySoundPage();
  ApplyEmulationPage();
  ApplyControllerPage();
  ApplyFoldersPage();
  ApplyOtherPage();
  // What OK or Apply confirmed outlives a crash or a power cut: the file is
  // written now (through a temporary copy renamed over it, once for all its
  // keys), not only at a clean exit.
  BeginProfileBatch();
  WriteConfigFile();
  EndProfileBatch();
}

void LoadDefaultsAllPages(HWND page)
{
  if (g_defaults_guard)
    return;
  g_defaults_guard = true;
  DefaultDisplaySoundPage();
  DefaultEmulationPage();
  DefaultControllerPage();
  DefaultOtherPage();
  // Enables the Apply button. Lowering the apply guard as well lets the next OK or Apply store the
  // defaults, even right after an earlier Apply.
  SendMessageA(g_SheetWindow, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  g_apply_guard = false;
}

// The pages must report their edits here: with the apply guard still set, a second Apply would
// store nothing.
void MarkSheetChanged(HWND page)
{
  SendMessageA(g_SheetWindow, PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
  g_apply_guard = false;
  g_defaults_guard = false;
}

void RememberPageWindow(int index, HWND page)
{
  if (index >= 0 && index < 5)
    g_page_windows[index] = page;
}

HWND PageWindow(int index)
{
  return index >= 0 && index < 5 ? g_page_windows[index] : nullptr;
}

UINT NotifyCode(LPARAM lParam)
{
  return lParam ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}

bool HandleSheetNotify(HWND page, int index, LPARAM lParam)
{
  switch (NotifyCode(lParam))
  {
    case PSN_SETACTIVE: g_LastSettingsPage = index; return true;
    case PSN_APPLY: ApplyAllPages(); return true;
    case PSN_HELP: LoadDefaultsAllPages(page); return true;
    default: return false;
  }
}

void SetCheck(HWND page, int id, bool on)
{
  CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool Checked(HWND page, int id)
{
  return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

void Enable(HWND page, int id, bool on)
{
  EnableWindow(GetDlgItem(page, id), on ? TRUE : FALSE);
}

void FillCombo(HWND page, int id, const char* const* entries, int count, int selection)
{
  // Emptied first, so filling a box again does not double its entries.
  SendDlgItemMessageA(page, id, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; i++)
    SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i]));
  SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

// The result is -1 (CB_ERR) when nothing is selected, so callers must not use it unchecked as an
// index.
int ComboSelection(HWND page, int id)
{
  return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0));
}
