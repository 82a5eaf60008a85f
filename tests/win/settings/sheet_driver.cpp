/*
 * Finds the open settings sheet, its pages and their controls, then acts on them through the
 * platform's Host calls or reads back their state. Page controls are reached through
 * ShowSheetPage, so even a read such as ItemText can switch the current page. The sheet must
 * already be open, as the steps from WithSheet arrange; a missing sheet or page control fails the
 * test, but execution continues with a null handle. IniValues stands apart and only parses
 * settings text.
 */
#include "tests/win/settings/sheet_driver.h"

#include <gtest/gtest.h>

#include "platform/window.h"
#include "tests/win/harness.h"
#include "win/commands.h"

using namespace plat;

std::vector<std::function<bool()>> WithSheet(std::function<void()> inside)
{
  return {Do([] { SendCommand(CMD_CONFIGURATION); }), Do(inside)};
}

HWND OpenSheet()
{
  HWND sheet = ActiveSheet();
  EXPECT_NE(sheet, nullptr) << "the settings sheet is not open";
  return sheet;
}

HWND ShowSheetPage(int page)
{
  HWND sheet = OpenSheet();
  SheetView* view = SheetViewOf(sheet);
  if (!view || page < 0 || page >= static_cast<int>(view->Pages.size()))
    return nullptr;
  // Naming the page already shown sends no page change.
  if (view->Current != page)
    HostSheetPageChosen(sheet, page);
  DialogView* shown = view->Pages[static_cast<size_t>(page)];
  return shown ? shown->Handle : nullptr;
}

HWND SheetItem(int page, int id)
{
  HWND item = GetDlgItem(ShowSheetPage(page), id);
  EXPECT_NE(item, nullptr) << "page " << page << " has no control " << id;
  return item;
}

void ClickItem(int page, int id)
{
  HostControlClicked(SheetItem(page, id));
}

void PickEntry(int page, int id, int entry)
{
  HostComboPicked(SheetItem(page, id), entry);
}

bool TypeInto(int page, int id, const std::string& text)
{
  return HostEditTyped(SheetItem(page, id), text);
}

void ReplaceText(int page, int id, const std::string& text)
{
  HWND edit = SheetItem(page, id);
  HostEditChanged(edit, "");
  // The result is dropped, so a swallowed character goes unnoticed here; TypeInto reports it.
  HostEditTyped(edit, text);
}

void PressDialogKey(int vk)
{
  HostDialogKey(OpenSheet(), vk, false);
}

void FocusItem(int page, int id)
{
  HostFocusChanged(SheetItem(page, id));
}

int FocusedId()
{
  return GetDlgCtrlID(GetFocus());
}

void PressSheetButton(int id)
{
  // Looked up on the sheet itself, so the current page stays as it is.
  HostControlClicked(GetDlgItem(OpenSheet(), id));
}

bool SheetButtonEnabled(int id)
{
  return IsWindowEnabled(GetDlgItem(OpenSheet(), id)) != FALSE;
}

std::string ItemText(int page, int id)
{
  ControlView* c = ControlViewOf(SheetItem(page, id));
  if (!c)
    return "";
  // A combo with no valid selection, such as -1, reads as empty.
  if (c->Source && c->Source->kind == ControlKind::COMBO)
    return c->Selection >= 0 && c->Selection < static_cast<int>(c->Items.size())
               ? c->Items[static_cast<size_t>(c->Selection)]
               : "";
  return c->Text;
}

std::vector<std::string> ComboEntries(int page, int id)
{
  ControlView* c = ControlViewOf(SheetItem(page, id));
  return c ? c->Items : std::vector<std::string>{};
}

bool ItemChecked(int page, int id)
{
  // An indeterminate box counts as unchecked.
  return IsDlgButtonChecked(ShowSheetPage(page), id) == BST_CHECKED;
}

bool ItemEnabled(int page, int id)
{
  return IsWindowEnabled(SheetItem(page, id)) != FALSE;
}

// A repeated key keeps its last value, and a key before any section is stored as "/key".
std::map<std::string, std::string> IniValues(const std::string& text)
{
  std::map<std::string, std::string> values;
  std::string section;
  size_t start = 0;
  while (start < text.size())
  {
    size_t end = text.find('\n', start);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.empty() || line[0] == ';')
      continue;
    if (line[0] == '[')
    {
      // For "[gui]" the bracket is at 4, so 3 characters are taken: "gui".
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    size_t eq = line.find('=');
    // Splits at the first '=', so a value may itself contain one.
    if (eq != std::string::npos)
      values[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}
