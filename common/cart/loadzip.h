#pragma once

#include <cstdint>

// Loads the cartridge image held in a zip archive into `rom_buffer`
// (MAX_ROM_SIZE + 512 bytes): a member named "*.1" is taken at once, else the
// largest member that fits; copier headers are removed as for plain files and
// split parts joined.  Returns 1 with the image size (headers removed) and the
// number of headers removed, or 0 when no image could be read
// (DescribeZipLoadFailure then says why).
int LoadRomImageFromZip(uint8_t* rom_buffer, const char* path, int32_t* total_size, int32_t* header_count);
// Why the last zip load failed, as a clause that follows the archive's name.
const char* DescribeZipLoadFailure();
