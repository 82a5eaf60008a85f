#pragma once

#include <string>
#include <vector>

#include "tests/archive/codes.h"

// Test-side zip writing: an archive of entries with any method and flags, and
// encoders for the legacy methods shrink (1), reduce (2-5) and implode (6).

struct ZipFixtureEntry
{
  std::string name;
  uint16_t method = 0;
  uint16_t flags = 0;
  Bytes data;  // as stored in the archive
  Bytes plain; // the entry's bytes (for the size and CRC-32)
  bool bad_crc = false;
};

// Writes local headers, data, the central directory and the end record;
// `prefix` goes in front of the archive and `comment` after the end record.
Bytes BuildZip(const std::vector<ZipFixtureEntry>& entries, const Bytes& prefix = {},
               const std::string& comment = "");
// An entry compressed with the given legacy method.
ZipFixtureEntry MakeLegacyEntry(const std::string& name, uint16_t method, const Bytes& plain,
                                bool implode_8k = true, bool implode_literal_tree = true);

// The legacy encoders.  Shrink fills its code table and clears it partially
// as soon as it is full, when the input is long enough; implode flags choose the dictionary and
// whether literals are coded through a tree.
Bytes EncodeShrink(const Bytes& plain);
Bytes EncodeReduce(const Bytes& plain, int factor);
Bytes EncodeImplode(const Bytes& plain, bool dictionary_8k, bool literal_tree);
