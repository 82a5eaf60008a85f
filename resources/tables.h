/*
 * Lets the code that gathers the resources call each builder without seeing the tables behind it.
 */
#pragma once

#include <vector>

#include "platform/resources.h"

// The parts ProgramResources() puts together.
std::vector<plat::MenuResource> ProgramMenus();
std::vector<plat::AcceleratorResource> ProgramAccelerators();
std::vector<plat::IconResource> ProgramIcons();
std::vector<plat::DialogResource> ProgramDialogs();
std::vector<plat::IconResource> ProgramBitmaps();
