#pragma once

#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/types.h"

// Dialogs: the dialog manager (controls by id, their notifications and
// subclassing), the property sheet, the Open File dialog with a hook and a
// child template, and the folder browser.
//
// The model comes first: every dialog, page, sheet and control is a window
// of its own in the layer's tables, and every Win32 rule is coded here once.
// A host mirrors the model into widgets (GTK) or into nothing (headless) and
// reports what the user did through the Host... functions below, the same
// ones the tests call.
//
// Rules the pages rely on:
// - programmatic changes notify nothing, except WM_SETTEXT on an edit, which
//   sends EN_CHANGE (also for an unchanged text);
// - BN_CLICKED for the button the user clicked only, CBN_SELENDOK for a pick
//   by the user only; a check box toggles before its BN_CLICKED, a radio
//   button is set by the program alone;
// - characters reach an edit only as WM_CHAR down its procedure chain, so a
//   subclass that swallows them keeps them out;
// - in a dialog, Enter is WM_COMMAND IDOK and Esc IDCANCEL to the top-level
//   dialog (the sheet), Tab moves the focus, and every other key goes to the
//   focused control's chain first as WM_KEYDOWN (WM_SYSKEYDOWN with Alt);
// - the pages of a sheet are built the first time they are shown; OK sends
//   PSN_KILLACTIVE to the page shown and PSN_APPLY to every page built, Apply
//   PSN_APPLY to every page built, Cancel PSN_QUERYCANCEL to the page shown.
namespace plat
{

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_USER = 0x0400;

constexpr WORD BN_CLICKED = 0;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD EN_CHANGE = 0x0300;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr LRESULT CB_ERR = -1;

constexpr int GWL_WNDPROC = -4;
constexpr int GWL_EXSTYLE = -20;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;

constexpr int IDHELP = 9;
constexpr int ID_APPLY_NOW = 12321;

// --- Dialog manager --------------------------------------------------------

struct NMHDR
{
  HWND hwndFrom;
  uintptr_t idFrom;
  UINT code;
};

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
// The text (cut to size - 1) and its length; 0 and "" for no such control.
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus();
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetParent(HWND window);

// Brushes for WM_CTLCOLOR* answers: the colour is 0x00BBGGRR.
using COLORREF = DWORD;
constexpr COLORREF RGB(int r, int g, int b)
{
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
HBRUSH CreateSolidBrush(COLORREF colour);
BOOL DeleteObject(void* object);
COLORREF SetBkColor(HDC dc, COLORREF colour);

// --- Property sheet --------------------------------------------------------

struct PROPSHEETPAGEA
{
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  int pszTemplate; // dialog resource id
  DLGPROC pfnDlgProc;
  LPARAM lParam;
};
using HPROPSHEETPAGE = const PROPSHEETPAGEA*;
using PFNPROPSHEETCALLBACK = int (*)(HWND, UINT, LPARAM);

struct PROPSHEETHEADERA
{
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  int pszIcon;
  const char* pszCaption;
  UINT nPages;
  UINT nStartPage;
  const HPROPSHEETPAGE* phpage;
  PFNPROPSHEETCALLBACK pfnCallback;
};

constexpr DWORD PSP_HASHELP = 0x00000020;
constexpr DWORD PSH_USEICONID = 0x00000004;
constexpr DWORD PSH_USECALLBACK = 0x00000100;
constexpr UINT PSCB_INITIALIZED = 1;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSN_SETACTIVE = static_cast<UINT>(-200);
constexpr UINT PSN_KILLACTIVE = static_cast<UINT>(-201);
constexpr UINT PSN_APPLY = static_cast<UINT>(-202);
constexpr UINT PSN_HELP = static_cast<UINT>(-205);
constexpr UINT PSN_QUERYCANCEL = static_cast<UINT>(-209);

// The page record is copied; the sheet owns nothing the caller gave.
HPROPSHEETPAGE CreatePropertySheetPageA(const PROPSHEETPAGEA* page);
// Modal; 1 after OK, 0 after Cancel or the close box, -1 when no sheet could
// be made.
INT_PTR PropertySheetA(const PROPSHEETHEADERA* header);

// --- Open File dialog ------------------------------------------------------

using LPOFNHOOKPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA
{
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  const char* lpstrFilter; // pairs of zero-terminated name and patterns, ended by an empty name
  char* lpstrFile;         // in: the proposed file; out: the chosen path
  DWORD nMaxFile;
  char* lpstrFileTitle; // out: the chosen file's name
  DWORD nMaxFileTitle;
  const char* lpstrInitialDir;
  const char* lpstrTitle;
  DWORD Flags;
  const char* lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  int lpTemplateName; // dialog resource id of the child template
};

constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

BOOL GetOpenFileNameA(OPENFILENAMEA* request);

// --- Folder browser --------------------------------------------------------

using BFFCALLBACK = int (*)(HWND, UINT, LPARAM, LPARAM);
struct ITEMIDLIST;

struct BROWSEINFOA
{
  HWND hwndOwner;
  const ITEMIDLIST* pidlRoot;
  char* pszDisplayName;
  const char* lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
};

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SETSELECTIONA = WM_USER + 102;

ITEMIDLIST* SHBrowseForFolderA(const BROWSEINFOA* info);
BOOL SHGetPathFromIDListA(const ITEMIDLIST* list, char* path);
void CoTaskMemFree(void* memory);

// --- The model, as the hosts mirror it ----------------------------------------

enum class DialogRole : uint8_t
{
  PAGE,    // a page of a sheet
  SHEET,   // the sheet frame with its buttons
  CHILD,   // the child template of an Open File dialog
  BROWSER, // the folder browser (no controls)
};

struct ControlView
{
  HWND Handle;
  HWND Parent; // its dialog
  const DialogControlTemplate* Source;
  std::string Text;
  int Check = 0;
  std::vector<std::string> Items;
  int Selection = -1;
  bool Enabled = true;
  int Limit = 0;       // edit text limit, 0 = none
  int64_t Colour = -1; // background from WM_CTLCOLOR*, -1 = the theme's
  void* Widget = nullptr;
};

struct DialogView
{
  HWND Handle;
  DialogRole Role;
  const DialogTemplate* Source; // null for the sheet and the browser
  std::string Caption;
  std::vector<ControlView*> Controls;
  void* Widget = nullptr;
};

struct SheetView
{
  DialogView* Frame;                            // its buttons are its controls
  std::vector<DialogView*> Pages;               // null until a page is first shown
  std::vector<std::string> Captions;            // tab labels
  std::vector<const DialogTemplate*> Templates; // each page's table (null when it has none)
  int Current = -1;
  int Icon = 0;
};

struct FileChooserRequest
{
  HWND Owner;
  std::string Title;
  std::string Folder;   // where it opens
  std::string Proposed; // a file to select there, or ""
  // One filter per entry: its name and its patterns (matched regardless of
  // letter case).
  std::vector<std::pair<std::string, std::vector<std::string>>> Filters;
  bool MustExist = false;
  DialogView* Child = nullptr; // controls shown beside the chooser
};

// Case-insensitive "*" and "?" patterns, as the filters match file names.
bool MatchFilePattern(const std::string& name, const std::string& pattern);

// --- The hosts' side: what the user did ------------------------------------------

// A click on a button, check box or radio button (it takes the focus, and a
// check box toggles, first).
void HostControlClicked(HWND control);
// A pick in a combo box.
void HostComboPicked(HWND control, int index);
// Text typed into an edit, one WM_CHAR per character down its chain (8 is
// Backspace); false when the chain swallowed a character (the rest is
// dropped).  With `host_applies`, the host inserts what passed itself.
bool HostEditTyped(HWND control, const std::string& text, bool host_applies = false);
// The edit's text as the host now shows it (after an insertion or deletion
// it applied itself): the model takes it and EN_CHANGE follows.
void HostEditChanged(HWND control, const std::string& text);
// A key pressed in a dialog: true when it was used (not to be handled by the
// toolkit).
bool HostDialogKey(HWND dialog, int vk, bool alt);
// The keyboard focus moved to a control (null: away from every control).
void HostFocusChanged(HWND control);
// The user chose another tab of a sheet.
void HostSheetPageChosen(HWND sheet, int index);
// A sheet button or the close box (IDCANCEL).
void HostSheetCommand(HWND sheet, int id);
// The open modal ends as with Cancel or the close box.
void CancelModalDialog();

// What is open now (tests, hosts).
HWND ActiveSheet();
SheetView* SheetViewOf(HWND sheet);
DialogView* DialogViewOf(HWND dialog);
ControlView* ControlViewOf(HWND control);
bool ModalDialogOpen();
bool IsDialogWindow(HWND window);

// A file the host writes each shown page's controls into, as
// DescribeDialog gives them, with their places on the screen (tests); "" for
// none.
void SetDialogDumpFile(const std::string& path);
const std::string& DialogDumpFile();
// One line per control: id, kind, text (the text of a combo's selected entry
// for a combo), " [x]" for a ticked box, " (grey)" for a disabled control.
std::string DescribeControl(int id, ControlKind kind, const std::string& text, bool checked, bool enabled);

// Layer internals used by the window model (window.cpp, msgloop.cpp).
LRESULT SendToDialogWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool SetDialogWindowLong(HWND window, int index, intptr_t value, intptr_t* previous);
bool GetDialogWindowLong(HWND window, int index, intptr_t* value);
// A control was invalidated: its background is asked for again.
void InvalidateDialogControl(HWND control);
void ResetDialogModel();

} // namespace plat
