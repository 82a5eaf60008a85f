#pragma once

#include <cstddef>
#include <cstdint>

// Loads a save state of the foreign format ("ZSNES Save State File V0.6")
// from the file's bytes; true only when the file was of that format and has
// been applied.
bool ImportForeignSaveState(const uint8_t* file, size_t size);
