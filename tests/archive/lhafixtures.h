#pragma once

#include <string>
#include <vector>

#include "tests/archive/codes.h"

// Test-side LHA writing: archives of members with headers of level 0, 1 or
// 2, and encoders for the methods Debian's LHA tools do not write (-lh1- to
// -lh4-, -lzs-, -lz5-).

struct LhaFixtureMember
{
  std::string name;
  std::string method = "-lh0-";
  Bytes data;  // as stored
  Bytes plain; // for the sizes and the CRC-16
  int level = 2;
  bool bad_crc = false;
  // Further extended headers (type, data), written before the name's.
  std::vector<std::pair<uint8_t, Bytes>> extended;
};

// The members one after another, then the zero byte that ends an archive
// (unless `terminated` is false); `prefix` goes in front.
Bytes BuildLha(const std::vector<LhaFixtureMember>& members, bool terminated = true,
               const Bytes& prefix = {});
// A member compressed with the method ("-lh1-" to "-lh4-", "-lzs-", "-lz5-",
// or "-lh0-" stored).
LhaFixtureMember MakeLhaMember(const std::string& name, const std::string& method, const Bytes& plain,
                               int level = 2);

uint16_t LhaCrc16(const Bytes& data);

struct LhaStaticOptions
{
  uint32_t dictionary_bits = 12; // 12 (-lh4-) to 16 (-lh7-)
  uint32_t block_codes = 20000;  // codes per block
};
Bytes EncodeLhaStatic(const Bytes& plain, const LhaStaticOptions& options);
// -lh3-: explicit position lengths or the fixed table.
Bytes EncodeLh3(const Bytes& plain, bool explicit_positions);
Bytes EncodeLh1(const Bytes& plain);
Bytes EncodeLh2(const Bytes& plain);
Bytes EncodeLzs(const Bytes& plain);
Bytes EncodeLz5(const Bytes& plain);
