#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog.h"

// Drives the settings sheet the program opened on the headless host through
// the same model calls the desktop host makes for a user's clicks, picks,
// typing and keys.  Pages are given by index (0 Settings ... 4 Other); a
// page is shown (and built) when it is first named.

// The steps that open the sheet as Ctrl+C does and run `inside` while it is
// open; `inside` ends it (OK or Cancel).
std::vector<std::function<bool()>> WithSheet(std::function<void()> inside);

plat::HWND OpenSheet();
plat::HWND ShowSheetPage(int page);
plat::HWND SheetItem(int page, int id);
void ClickItem(int page, int id);
void PickEntry(int page, int id, int entry);
// Types `text` into an edit, character by character down its procedure
// chain; false when a character was swallowed.
bool TypeInto(int page, int id, const std::string& text);
// Clears an edit and types `text` (a user selecting the text and typing).
void ReplaceText(int page, int id, const std::string& text);
// A key pressed with the focus where it is (Enter and Esc end the sheet).
void PressDialogKey(int vk);
void FocusItem(int page, int id);
int FocusedId();
// A click on OK (IDOK), Cancel (IDCANCEL), Apply (ID_APPLY_NOW) or Load
// default (IDHELP); a disabled button takes none.
void PressSheetButton(int id);
bool SheetButtonEnabled(int id);

// What a control shows: its text, or the selected entry of a combo.
std::string ItemText(int page, int id);
std::vector<std::string> ComboEntries(int page, int id);
bool ItemChecked(int page, int id);
bool ItemEnabled(int page, int id);

// The values of a settings file by "section/key" (section names as written).
std::map<std::string, std::string> IniValues(const std::string& text);
