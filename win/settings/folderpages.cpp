/*
 * Runs two pages of the settings sheet, one for folders and one for screenshot, CD audio and
 * emulation options. Each page edits a working copy: CopyFoldersToPage and CopyOtherToPage load it
 * from the live settings, the dialog procedures change it, and the Apply functions write it back.
 * The copy has to be loaded before a page's WM_INITDIALOG, which fills the controls from it.
 * Folder rows are tied together by one index, shared by the FOLDERS table and FolderCopy.
 */
#include "win/settings/folderpages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/settings.h"
#include "extras/cdaudio.h"
#include "platform/window.h"
#include "resources/control_ids.h"
#include "win/frontend.h"
#include "win/settings/paths.h"
#include "win/settings/sheet.h"

using namespace plat;

FoldersCopy g_FoldersCopy;
OtherCopy g_OtherCopy;

namespace
{

constexpr int FOLDERS_PAGE = 3;
constexpr int OTHER_PAGE = 4;

// --- File Directory page ----------------------------------------------------

struct FolderRow
{
  int edit;
  int button;
  const char* english;
  const char* japanese;
  bool normalised; // taken without its trailing separator
};

// clang-format off
const FolderRow FOLDERS[4] = {
  {IDC_ROM_FOLDER,        IDC_BROWSE_ROM_FOLDER,
   "Select ROM Folder",              "ロム読み込みフォルダ選択",           false},
  {IDC_SAVE_FOLDER,       IDC_BROWSE_SAVE_FOLDER,
   "Select Save Folder",             "セーブファイル保存フォルダ選択",     true},
  {IDC_SCREENSHOT_FOLDER, IDC_BROWSE_SCREENSHOT_FOLDER,
   "Select Screen shot Save Folder", "スクリーンショット保存フォルダ選択", true},
  {IDC_SPC_FOLDER,        IDC_BROWSE_SPC_FOLDER,
   "Select SPC Save Folder",         "SPC保存フォルダ選択",                true},
};
// clang-format on

char* FolderCopy(int row)
{
  // The order here must match FOLDERS, since a row number indexes both. The row is not range
  // checked, so callers keep to 0 to 3.
  FoldersCopy& c = g_FoldersCopy;
  char* folders[4] = {c.RomFolder, c.SaveFolder, c.ScreenshotFolder, c.SpcFolder};
  return folders[row];
}

// The folder as the page shows it: a bare drive gets its separator.
void ShowFolder(HWND page, int row)
{
  // Four bytes longer than a stored folder, which leaves room for a separator after the longest
  // name. The separator goes into this buffer only, not into the working copy.
  char shown[264];
  std::snprintf(shown, sizeof(shown), "%s", FolderCopy(row));
  // Row 0, the ROM folder, is kept as the browser gave it, so it is shown unchanged. The other
  // rows lose their trailing separator when stored.
  if (row > 0)
    AppendRootBackslash(shown);
  SetDlgItemTextA(page, FOLDERS[row].edit, shown);
}

// The browser can take a starting selection only once its window exists, hence the wait for
// BFFM_INITIALIZED. TRUE tells it that data is a path string and not an item list.
int BrowserCallback(HWND browser, UINT message, LPARAM, LPARAM data)
{
  if (message == BFFM_INITIALIZED)
    SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
  return 0;
}

// The callback receives a pointer to the local start buffer. That works because SHBrowseForFolderA
// does not return until the browser closes. Cancelling gives a null list and leaves the copy and
// the edit as they were.
void BrowseForFolder(HWND page, int row)
{
  char start[264];
  std::snprintf(start, sizeof(start), "%s", FolderCopy(row));
  AppendRootBackslash(start);
  BROWSEINFOA info{};
  info.hwndOwner = page;
  info.lpszTitle = JapaneseUi() ? FOLDERS[row].japanese : FOLDERS[row].english;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
  info.lpfn = BrowserCallback;
  info.lParam = reinterpret_cast<LPARAM>(start);
  ITEMIDLIST* list = SHBrowseForFolderA(&info);
  if (!list)
    return;
  char path[260];
  if (SHGetPathFromIDListA(list, path))
  {
    // The copy is written before the edit text, because setting the text sends EN_CHANGE, and that
    // is what marks the sheet as changed. The edit gets the path as browsed, while the copy may
    // then lose its separator.
    std::snprintf(FolderCopy(row), 260, "%s", path);
    if (FOLDERS[row].normalised)
      NormalizeFolderPath(FolderCopy(row));
    SetDlgItemTextA(page, FOLDERS[row].edit, path);
  }
  // The shell allocates the list and the caller owns it, so it is freed even when it had no file
  // system path.
  CoTaskMemFree(list);
}

// --- Other page ---------------------------------------------------------------

constexpr int FORMAT_BUTTONS[4] = {IDC_FORMAT_BMP, IDC_FORMAT_PCX, IDC_FORMAT_GIF, IDC_FORMAT_PNG};

struct CheckBinding
{
  int id;
  uint8_t OtherCopy::*field;
};

// One row serves both directions: FillOtherPage shows the field and OtherPageProc stores a click
// in it. The four format buttons are not here because together they set a single number.
const CheckBinding OTHER_CHECKS[] = {
    {IDC_REDUCE_TO_256, &OtherCopy::ReduceTheColorTo256},
    {IDC_REDUCE_TO_256_IF_WITHIN, &OtherCopy::ReduceTheColorTo256IfWithin},
    {IDC_HIRES_STRETCH, &OtherCopy::ImagefileHiresStretch},
    {IDC_RLE_COMPRESSION, &OtherCopy::RLEcompression256bitmap},
    {IDC_DISPLAY_SCREEN_BUFFER_ALL, &OtherCopy::DisplayScreenBufferAll},
    {IDC_USE_CDDA, &OtherCopy::UseCDDA},
    {IDC_NORMAL_SNAP, &OtherCopy::NormalSnap},
    {IDC_SDD1_PACK, &OtherCopy::SDD1Pack},
    {IDC_DISABLE_IRQ_CYCLE_COUNT, &OtherCopy::DisableIRQCycleCount},
};

// Checks one of the four format buttons and greys what does not apply to it. With format 3 (png)
// the fourth button is checked, the "if within" box is enabled and the RLE box, which is for bmp
// alone, is greyed.
void ShowFormat(HWND page)
{
  int format = g_OtherCopy.SaveImagefileFormat;
  for (int i = 0; i < 4; i++)
    SetCheck(page, FORMAT_BUTTONS[i], i == format);
  Enable(page, IDC_REDUCE_TO_256_IF_WITHIN, format != 2);
  Enable(page, IDC_RLE_COMPRESSION, format == 0);
}

} // namespace

void CopyFoldersToPage()
{
  FoldersCopy& c = g_FoldersCopy;
  std::snprintf(c.RomFolder, sizeof(c.RomFolder), "%s", g_Options.RomFolder);
  std::snprintf(c.SaveFolder, sizeof(c.SaveFolder), "%s", g_FrontEnd.SnapShotDirectory);
  std::snprintf(c.ScreenshotFolder, sizeof(c.ScreenshotFolder), "%s", g_Options.ScreenShotDirectory);
  std::snprintf(c.SpcFolder, sizeof(c.SpcFolder), "%s", g_Options.SPCDumpDirectory);
}

// Copies a folder name of the page's copy into a setting of the same size.
template <size_t N> void CopyFolderSetting(char (&setting)[N], const char (&folder)[N])
{
  // The length stops at N - 1, so there is always room for the terminator: at most 259 characters
  // for a 260-byte setting. Sharing N makes arrays of different sizes fail to compile.
  const size_t length = strnlen(folder, N - 1);
  std::memcpy(setting, folder, length);
  setting[length] = 0;
}

void ApplyFoldersPage()
{
  const FoldersCopy& c = g_FoldersCopy;
  // An unchanged folder is skipped so that LastROMFileName keeps its real game. A folder over 253
  // characters changes neither setting.
  if (std::strcmp(c.RomFolder, g_Options.RomFolder) != 0 && std::strlen(c.RomFolder) <= 253)
  {
    CopyFolderSetting(g_Options.RomFolder, c.RomFolder);
    // The Open ROM dialog opens in the new folder (253 characters, a
    // separator and "a.smc" fit the 260 of the name).
    char folder[260];
    CopyFolderSetting(folder, c.RomFolder);
    NormalizeFolderPath(folder);
    std::string last = folder;
    // Avoids a doubled separator at the root: "/" gives "/a.smc", while "/roms" gives
    // "/roms/a.smc".
    if (last != "/")
      last += '/';
    last += "a.smc";
    if (last.size() < sizeof(g_Options.LastROMFileName))
      std::memcpy(g_Options.LastROMFileName, last.c_str(), last.size() + 1);
  }
  CopyFolderSetting(g_FrontEnd.SnapShotDirectory, c.SaveFolder);
  CopyFolderSetting(g_Options.ScreenShotDirectory, c.ScreenshotFolder);
  CopyFolderSetting(g_Options.SPCDumpDirectory, c.SpcFolder);
}

INT_PTR FoldersPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message)
  {
    case WM_INITDIALOG:
      // The rows are filled before the window is remembered. Setting each text sends EN_CHANGE,
      // and with no page remembered yet the handler below does not mark the sheet as changed.
      for (int row = 0; row < 4; row++)
        ShowFolder(page, row);
      RememberPageWindow(FOLDERS_PAGE, page);
      return 0;
    case WM_COMMAND:
      for (int row = 0; row < 4; row++)
      {
        if (LOWORD(wParam) == FOLDERS[row].button && HIWORD(wParam) == BN_CLICKED)
          BrowseForFolder(page, row);
        // Only a folder the browser gave changes the text once the page is up.
        if (LOWORD(wParam) == FOLDERS[row].edit && HIWORD(wParam) == EN_CHANGE && PageWindow(FOLDERS_PAGE))
          MarkSheetChanged(page);
      }
      return 0;
    // Windows sends this message for read-only and disabled edits too. Returning the white brush
    // gives the folder edits a white background; being a stock object, it needs no deletion.
    case WM_CTLCOLORSTATIC:
      for (const FolderRow& row : FOLDERS)
      {
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(page, row.edit))
          return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
      }
      return 0;
    case WM_NOTIFY: HandleSheetNotify(page, FOLDERS_PAGE, lParam); return 0;
    default: return 0;
  }
}

void CopyOtherToPage()
{
  // The values are positional, so they must follow the field order of OtherCopy.
  // ReduceTheColorTo256 starts at 0, its box stays disabled and ApplyOtherPage does not write it
  // back.
  g_OtherCopy = OtherCopy{g_Options.SaveImagefileFormat,
                          0,
                          g_Options.ReduceTheColorTo256IfWithin,
                          g_Options.ImagefileHiresStretch,
                          g_Options.RLEcompression256bitmap,
                          g_Options.DisplayScreenBufferAll,
                          g_CdAudio.AutoPlay,
                          g_CdAudio.Drive,
                          g_Settings.NormalSnap,
                          g_Settings.SDD1Pack,
                          g_Settings.DisableIRQCycleCount};
}

// Resets only the working copy; the live settings wait for ApplyOtherPage. If the page has no
// window yet, its WM_INITDIALOG shows these values later.
void DefaultOtherPage()
{
  g_OtherCopy = OtherCopy{0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1};
  if (HWND page = PageWindow(OTHER_PAGE))
    FillOtherPage(page);
}

void FillOtherPage(HWND page)
{
  for (const CheckBinding& check : OTHER_CHECKS)
    SetCheck(page, check.id, g_OtherCopy.*check.field != 0);
  SendDlgItemMessageA(page, IDC_CD_DRIVE, CB_SETCURSEL, g_OtherCopy.CDDrv, 0);
  ShowFormat(page);
  Enable(page, IDC_REDUCE_TO_256, false);
  Enable(page, IDC_DISPLAY_SCREEN_BUFFER_ALL, g_Options.DoubleRendering != 0);
}

void ApplyOtherPage()
{
  const OtherCopy& c = g_OtherCopy;
  g_Options.SaveImagefileFormat = c.SaveImagefileFormat;
  g_Options.ReduceTheColorTo256IfWithin = c.ReduceTheColorTo256IfWithin;
  g_Options.ImagefileHiresStretch = c.ImagefileHiresStretch;
  g_Options.RLEcompression256bitmap = c.RLEcompression256bitmap;
  g_Options.DisplayScreenBufferAll = c.DisplayScreenBufferAll;
  // The close is requested while Drive still names the old drive, and the open after it names the
  // new one. Doing this before the UseCDDA test means that an open made there also uses the new
  // drive.
  if (c.CDDrv != g_CdAudio.Drive)
  {
    CdAudioRequestClose();
    g_CdAudio.Drive = c.CDDrv;
    CdAudioRequestOpen();
    CdAudioRequestStop();
  }
  if (c.UseCDDA != g_CdAudio.AutoPlay)
  {
    if (c.UseCDDA)
    {
      CdAudioRequestOpen();
      CdAudioRequestStop();
    }
    else
      CdAudioRequestClose();
    g_CdAudio.AutoPlay = c.UseCDDA;
  }
  // The running game's restore-save-RAM flag follows unless its cartridge
  // forced it.
  if (c.NormalSnap != g_Settings.NormalSnap && g_Settings.NormalSnapInEffect == g_Settings.NormalSnap)
    g_Settings.NormalSnapInEffect = c.NormalSnap;
  // Must come after the test above, which needs the old value. With NormalSnap 0 but
  // NormalSnapInEffect 1, the two differ, so the value in effect is left alone.
  g_Settings.NormalSnap = c.NormalSnap;
  g_Settings.SDD1Pack = c.SDD1Pack;
  g_Settings.DisableIRQCycleCount = c.DisableIRQCycleCount;
}

INT_PTR OtherPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
  switch (message)
  {
    case WM_INITDIALOG:
    {
      RememberPageWindow(OTHER_PAGE, page);
      static char drives[26][4];
      static const char* entries[26];
      for (int i = 0; i < 26; i++)
      {
        // Entry i is the letter 'A' + i, so the combo position is the drive number itself:
        // position 3 is "D:" and CDDrv 3. The list has to be filled before FillOtherPage can
        // select in it.
        std::snprintf(drives[i], sizeof(drives[i]), "%c:", 'A' + i);
        entries[i] = drives[i];
      }
      FillCombo(page, IDC_CD_DRIVE, entries, 26, 0);
      FillOtherPage(page);
      return 0;
    }
    case WM_COMMAND:
    {
      int id = LOWORD(wParam);
      WORD code = HIWORD(wParam);
      for (int i = 0; i < 4; i++)
      {
        if (id == FORMAT_BUTTONS[i] && code == BN_CLICKED)
        {
          g_OtherCopy.SaveImagefileFormat = i;
          ShowFormat(page);
          // Compared with the live setting, so clicking the format already in use does not mark
          // the sheet. Going back to it does not remove an earlier mark.
          if (i != g_Options.SaveImagefileFormat)
            MarkSheetChanged(page);
        }
      }
      for (const CheckBinding& check : OTHER_CHECKS)
      {
        if (id == check.id && code == BN_CLICKED)
        {
          g_OtherCopy.*check.field = Checked(page, id) ? 1 : 0;
          MarkSheetChanged(page);
        }
      }
      // CBN_SELENDOK comes when the user accepts a choice, so a cancelled drop-down does not reach
      // the copy. A negative selection means none and keeps the old drive.
      if (id == IDC_CD_DRIVE && code == CBN_SELENDOK)
      {
        int drive = ComboSelection(page, IDC_CD_DRIVE);
        if (drive >= 0)
          g_OtherCopy.CDDrv = static_cast<uint8_t>(drive);
        if (g_OtherCopy.CDDrv != g_CdAudio.Drive)
          MarkSheetChanged(page);
      }
      return 0;
    }
    case WM_NOTIFY:
      if (NotifyCode(lParam) == PSN_SETACTIVE)
        Enable(page, IDC_REDUCE_TO_256_IF_WITHIN, g_OtherCopy.SaveImagefileFormat != 2);
      HandleSheetNotify(page, OTHER_PAGE, lParam);
      return 0;
    default: return 0;
  }
}
