#pragma once

#include "platform/dialog.h"

// The Open ROM dialog: the file chooser with five combo boxes beside it that
// force how the next image loads (memory map, interleave, video system,
// copier header, the sound RAM's power-on value).  The options are live
// while the dialog is open and hold for one load: the loader takes the
// sound-RAM value and the front end clears the others after the load.

// True when a file was chosen: its path in `path`, its name in `title`
// (260 characters each).  Cancel clears every forced option.
bool ChooseRomFile(plat::HWND owner, char* path, char* title, const char* initial_folder);
plat::INT_PTR OpenRomHookProc(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                              plat::LPARAM lParam);
// Entry `entry` of combo `id` of the dialog, applied to the options.
void ApplyOpenRomChoice(int id, int entry);
// The chooser's file types: cartridge images, archives and SPC files.
extern const char OPEN_ROM_FILTER[];
