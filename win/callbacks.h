#pragma once

#include <cstdint>

// Per-game file names.  The per-game files lie
// in the save folder, or in the game's own folder when none is set, and take
// the game's base name with a new extension.

// "_", the three digits of the last dump name and ".spc".
const char* GetLastSpcDumpSuffix();
// The first free "<base>_000<ext>" to "<base>_999<ext>" (extension lower-
// cased) in the screenshot folder, or null when all thousand exist.
const char* BuildNextScreenshotName(const char* extension);
const char* GetLastScreenshotSuffix();
void ResetCallbacks();
// The texts the core shows (load results, failures) are counted: a caller
// that needs the reason of a failure takes the last text shown since it
// began the operation.
uint32_t CoreMessagesShown();
const char* LastCoreMessage();
