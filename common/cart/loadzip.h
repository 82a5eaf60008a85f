#pragma once

#include <cstdint>

// Loads the cartridge image held in a zip archive into the ROM image of
// g_Memory: a member named "*.1" is taken at once, else the largest member
// that fits; copier headers are removed as for plain files and split parts
// joined.  Returns 1 with the image size (headers removed) and the number of
// headers removed, or 0 when no image could be read.
int LoadRomImageFromZip(const char* path, int32_t* total_size, int32_t* header_count);
