#pragma once

#include <string>

// The files the S-DD1 and the SPC7110 keep beside the save RAM: graphics
// packs (folders of decompressed data), usage logs and "sp7err.out", the
// list of the chips' diagnostics.  The files are read whole through
// ReadWholeFile and written through ReplaceFileWith (common/fileio.h).

// The folder per-game files go to, with a trailing '/': the save folder, or
// the loaded game's own folder when none is set; empty for the current
// folder.
std::string GetChipFileFolder();

// Appends `line` (with its own line end) to "sp7err.out" in the save folder.
// Returns false when the file cannot be opened for appending.
bool AppendChipDiagnostic(const char* line);
