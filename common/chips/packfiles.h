#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The files the S-DD1 and the SPC7110 keep beside the save RAM: graphics
// packs (folders of decompressed data), usage logs and "sp7err.out", the
// list of the chips' diagnostics.  Everything is read and written with plain
// file calls; what is written goes through a temporary file and a rename.

// The folder per-game files go to, with a trailing '/': the save folder, or
// the loaded game's own folder when none is set; empty for the current
// folder.
std::string GetChipFileFolder();

enum ChipFileRead : uint8_t
{
  CHIP_FILE_READ,    // the whole file is in the buffer
  CHIP_FILE_MISSING, // it does not open
  CHIP_FILE_REFUSED, // it holds more than the limit, or cannot be read whole
};

// Reads a whole file of at most `limit` bytes.
ChipFileRead ReadChipFile(const std::string& path, size_t limit, std::vector<uint8_t>* data);

// Appends `line` (with its own line end) to "sp7err.out" in the save folder.
// Returns false when the file cannot be opened for appending.
bool AppendChipDiagnostic(const char* line);
