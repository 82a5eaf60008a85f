#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Process set-up and the program's arguments.
namespace plat
{

using ProgramEntry = int (*)(HINSTANCE instance, HINSTANCE previous, const char* command_line, int show);

// The windowed program: locale, GTK (when a display can be opened), SDL for
// sound and joysticks, the settings path, then `entry`.  Without a display
// GTK is left out: the main window cannot be created and message boxes go
// to standard error.
int RunProgram(int argc, char** argv, ProgramEntry entry);

// argv as the program sees it: [0] is the settings path of
// ProgramPathForSettings, the rest as given (GTK's own options removed).
const std::vector<std::string>& GetProgramArguments();
void SetProgramArguments(std::vector<std::string> arguments);

} // namespace plat
