#pragma once

#include "platform/resources.h"

// The program's own resources: the main menus 105 (English) and 107
// (Japanese), the volume menu 116, the accelerator table 106, the icons
// 104 (main window) and 113 (settings sheet), the dialogs of the settings
// pages and of the Open ROM dialog, and the controller picture 103.  WinMain installs them before
// the first load.
const plat::ModuleResources& ProgramResources();
