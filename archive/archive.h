#pragma once

#include <cstdint>

// Loads the first member of ROM-like size of an LHA (".lzh"), RAR (".rar")
// or Cabinet (".cab") archive into `rom_buffer` (MAX_ROM_SIZE + 512 bytes),
// removing a copier header as for plain files.  Sets the image size and the
// number of headers removed; false for any other extension or a failed read
// (DescribeArchiveLoadFailure then says why).
bool LoadRomImageFromArchive(uint8_t* rom_buffer, const char* path, int32_t* total_size,
                             int32_t* header_count, uint8_t force_no_header, uint8_t force_header);
// The loaders of each kind alone; the same arguments.
bool LoadRomImageFromLha(uint8_t* rom_buffer, const char* path, int32_t* total_size, int32_t* header_count,
                         uint8_t force_no_header, uint8_t force_header);
bool LoadRomImageFromRar(uint8_t* rom_buffer, const char* path, int32_t* total_size, int32_t* header_count,
                         uint8_t force_no_header, uint8_t force_header);
bool LoadRomImageFromCab(uint8_t* rom_buffer, const char* path, int32_t* total_size, int32_t* header_count,
                         uint8_t force_no_header, uint8_t force_header);
// Why the last archive load failed, as a clause that follows the archive's
// name ("" after a success).
const char* DescribeArchiveLoadFailure();
