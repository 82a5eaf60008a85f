#pragma once

#include <cstddef>
#include <cstdint>

// Freeze files of the older format, read only.  A gzip stream like a current
// freeze file, but its records are little-endian memory images instead of
// packed fields:
//   signature line  14 bytes   "#!tarvex", ':', the version in four decimal
//                              digits (0-4 are read), a line feed
//   blocks                     the framing of the current format, in this
//                              order, each taken up to its room:
//     "NAM" 260  the ROM file's name      "HiR" 65   ignored
//     "CPU" 72   CpuState image           "REG" 16   CpuRegisters image
//     "PPU" 3124 PpuRegisters image       "DMA" 192  eight channels of 24 bytes
//     "VRA" 65536 video RAM               "RAM" 131072 work RAM
//     "SRA" 65536 the first 64 KB of save RAM (always restored)
//     "FIL" 32768 the I/O register image
//     "APU" 224, "ARE" 8, "ARA" 65536, "SOU" 66864: the sound group, present
//     as a whole or not at all (without it the state has sound off)
// A block shorter than its room fills only its own length: the members past
// it keep what the machine reset gave them.  The member offsets of each image
// are the tables of freeze_older.cpp; version 3 keeps the CPU's timing in
// 16-bit fields, version 2 a halved sprite tile base and no name-select
// offset.

constexpr char OLDER_FREEZE_SIGNATURE[] = "#!tarvex";
constexpr int OLDER_FREEZE_LAST_VERSION = 4;

// Reads and applies one older freeze file from its bytes (a gzip stream or
// the stream stored as it is): 1 loaded; -1 not this format, or a block
// missing, cut short or holding a value the machine cannot take, or bytes
// after the gzip stream; -2 a version above 4.  Every block is read and
// checked before the machine changes: on -1 and -2 nothing has.
int ReadOlderFreezeStream(const uint8_t* file, size_t size);
