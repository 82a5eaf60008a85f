#pragma once

#include <string>
#include <vector>

#include "tests/archive/codes.h"

// Test-side RAR 2.0 writing: archives of stored or packed members, volume
// sets, and an encoder of the 2.0 method with LZ and multimedia blocks.

struct RarPackOptions
{
  // Table sets: a new one every this many symbols (the second and later
  // ones written as changes to the previous lengths).
  size_t symbols_per_table = 0; // 0: one table set
  // Multimedia blocks of this many channels for the whole member (0: none).
  uint32_t audio_channels = 0;
};

struct RarFixtureMember
{
  std::string name;
  Bytes plain;
  bool packed = true;
  RarPackOptions pack;
  uint8_t unpack_version = 20;
  uint16_t extra_flags = 0;
  bool bad_crc = false;
  Bytes data; // filled by BuildRar when empty
};

// One archive file.
Bytes BuildRar(std::vector<RarFixtureMember> members, uint16_t main_flags = 0);
// A volume set holding one member split into `parts` pieces of its packed
// data: game.rar, game.r00, ...
std::vector<Bytes> BuildRarVolumes(RarFixtureMember member, size_t parts);

Bytes EncodeRar20(const Bytes& plain, const RarPackOptions& options);
