#pragma once

#include <cstdint>

#include "platform/types.h"

// The settings sheet: five pages that edit working copies of the settings;
// OK and Apply apply every page once, "Load default" (the sheet's Help
// button) puts the factory values into every page but the folders.

// The page shown last (0 at start-up); the next sheet opens on it.
extern int g_LastSettingsPage;
// The open sheet's window, kept from its initialisation to the next sheet.
extern plat::HWND g_SheetWindow;
// Set by the Settings page when the display could not be set up again
// after its changes (the program is then closing).
extern uint8_t g_DisplaySwitchFailed;

// Runs the sheet over the main window; the property-sheet result.
intptr_t ShowSettingsSheet(plat::HWND owner);
// A new run opens the sheet on its first page and the Controller page on
// pad 1.
void ResetSettingsSheet();
void CopySettingsToPages();
void ApplyAllPages();
void LoadDefaultsAllPages(plat::HWND page);
void MarkSheetChanged(plat::HWND page);

// What every page does with the sheet's notifications: its index on
// activation, apply and defaults for all pages.  True when the message was
// one of them.
bool HandleSheetNotify(plat::HWND page, int index, plat::LPARAM lParam);
// Notification code of a WM_NOTIFY (0 for none).
plat::UINT NotifyCode(plat::LPARAM lParam);

// The window of page `index` while its sheet runs, null for a page that was
// not shown in it (its controls do not exist).
void RememberPageWindow(int index, plat::HWND page);
plat::HWND PageWindow(int index);

// The sheet window's replacement procedure while the Controller page is
// shown: Enter in a capture box is captured instead of closing the sheet.
plat::LRESULT SettingsSheetSubclassProc(plat::HWND window, plat::UINT message, plat::WPARAM wParam,
                                        plat::LPARAM lParam);
// The sheet window's own procedure, kept when the sheet was initialised.
plat::WNDPROC SheetWindowProc();

// Shared helpers of the pages.
void SetCheck(plat::HWND page, int id, bool on);
bool Checked(plat::HWND page, int id);
void Enable(plat::HWND page, int id, bool on);
void FillCombo(plat::HWND page, int id, const char* const* entries, int count, int selection);
int ComboSelection(plat::HWND page, int id);
bool JapaneseUi();
