#pragma once

#include "platform/types.h"

// The menus keep no state of their own: UpdateMenuChecks rewrites every
// check mark, radio mark and greyed state from the live settings and run
// state, in the main menu and in the volume pop-up of the system menu.
void UpdateMenuChecks(plat::HMENU main_menu, plat::HMENU volume_menu);
