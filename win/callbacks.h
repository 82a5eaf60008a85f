#pragma once

#include <cstdint>
#include <zlib.h>

// Per-game file names and the freeze-file stream.  The per-game files lie
// in the save folder, or in the game's own folder when none is set, and take
// the game's base name with a new extension.

// "_", the three digits of the last dump name and ".spc".
const char* GetLastSpcDumpSuffix();
// The first free "<base>_000<ext>" to "<base>_999<ext>" (extension lower-
// cased) in the screenshot folder, or null when all thousand exist.
const char* BuildNextScreenshotName(const char* extension);
const char* GetLastScreenshotSuffix();
// gzip through zlib; a path without extension gets ".000".  A write that
// cannot start says why on screen.
bool OpenFreezeFile(const char* path, bool reading, gzFile* handle);
void CloseFreezeFile(gzFile handle);
void ResetCallbacks();
// The texts the core shows (load results, failures) are counted: a caller
// that needs the reason of a failure takes the last text shown since it
// began the operation.
uint32_t CoreMessagesShown();
const char* LastCoreMessage();
