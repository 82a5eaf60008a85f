#pragma once

#include "platform/resources.h"

// The program's own resources: the main menus 105 (English) and 107
// (Japanese), the volume menu 116, the accelerator table 106 and the icons
// 104 (main window) and 113 (settings sheet).  WinMain installs them before
// the first load.
const plat::ModuleResources& ProgramResources();
