#pragma once

#include <string>
#include <vector>

#include "tests/archive/codes.h"

// Test-side Cabinet writing: one folder of stored, MSZIP or LZX data blocks,
// in one cabinet or spread over a set, and the LZX encoder.

struct CabFixtureFile
{
  std::string name;
  Bytes data;
};

enum LzxBlockKind
{
  LZX_VERBATIM = 1,
  LZX_ALIGNED = 2,
  LZX_UNCOMPRESSED = 3,
};

struct LzxOptions
{
  uint32_t window_bits = 16;
  uint32_t block_size = 32768;                      // decoded bytes per LZX block (even)
  std::vector<LzxBlockKind> kinds = {LZX_VERBATIM}; // used in turn, block by block
  int32_t translation_size = 0;                     // 0: no call translation
};

struct CabOptions
{
  uint16_t method = 0; // 0 stored, 1 MSZIP, 3 LZX
  LzxOptions lzx;
  bool checksums = true;
  // Reserve fields: header, per-folder and per-data-block bytes.
  bool reserve = false;
  uint16_t header_reserve = 0;
  uint8_t folder_reserve = 0;
  uint8_t data_reserve = 0;
};

// One cabinet holding the files in one folder.
Bytes BuildCabinet(const std::vector<CabFixtureFile>& files, const CabOptions& options);
// A set of `names.size()` cabinets whose one folder runs through all of them;
// each boundary splits a data block in two pieces.
std::vector<Bytes> BuildCabinetSet(const std::vector<CabFixtureFile>& files, const CabOptions& options,
                                   const std::vector<std::string>& names);

// LZX frames: the compressed bytes of each 32 KB of `plain`.
std::vector<Bytes> EncodeLzx(const Bytes& plain, const LzxOptions& options);
// The call translation as an encoder applies it before compressing.
void TranslateCallsForward(Bytes& plain, int32_t translation_size);
