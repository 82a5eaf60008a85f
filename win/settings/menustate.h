#pragma once

#include "platform/types.h"

// The menus keep no state of their own: UpdateMenuChecks rewrites every
// check mark, radio mark and greyed state from the live settings and run
// state, in the main menu and in the volume pop-up of the system menu.
void UpdateMenuChecks(plat::HMENU main_menu, plat::HMENU volume_menu);

// The recent games (RecentRomList of the front end's options): the game just
// opened (LastROMFileName) moves to the front, empty entries, repeats and
// files that no longer exist drop out, and the "Recent Games" pop-up at
// position 1 of the File menu is rebuilt (removed when the list is empty).
void UpdateRecentGamesMenu();
// Entry `index` is not empty, lies below 9 and a later entry holds the
// same text.
bool IsRecentEntryRepeated(int index);
// The list's own steps, which UpdateRecentGamesMenu runs in this order.
void PutGameFirstInRecentList(const char* path);
void CleanRecentList();

// The last-write time of a slot file in local time,
// "YYYY/MM/DD hh:mm:ss", or "Empty" ("空き" in the Japanese UI) when the
// file cannot be found; `found` tells which.
const char* GetSlotTimeStamp(const char* path, bool* found = nullptr);
// Relabels the nine save and nine load items with their files' times.
void RebuildSlotMenus();
