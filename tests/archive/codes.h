#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Helpers of the test-side encoders: bit writers, code lengths from symbol
// counts, canonical codes, and running Debian's archive tools.

using Bytes = std::vector<uint8_t>;

// Little-endian numbers appended to the bytes.
void Put16(Bytes& b, uint32_t v);
void Put32(Bytes& b, uint32_t v);

// Bits packed least significant first (the zip legacy methods).
struct LsbBitWriter
{
  Bytes out;
  uint32_t buffer = 0;
  uint32_t count = 0;
  void Put(uint32_t value, uint32_t bits);
  Bytes Finish();
};

// Bits packed into bytes, most significant bit first (LHA, RAR).
struct MsbBitWriter
{
  Bytes out;
  uint32_t buffer = 0;
  uint32_t count = 0;
  void Put(uint32_t value, uint32_t bits);
  // Pads the last byte with zero bits.
  Bytes Finish();
};

// Greedy longest matches over a sliding dictionary, through chains of
// positions that share their first three bytes.
struct Matcher
{
  const Bytes& data;
  size_t max_distance;
  size_t max_length;
  std::unordered_map<uint32_t, std::vector<size_t>> chains;

  Matcher(const Bytes& d, size_t distance, size_t length)
      : data(d), max_distance(distance), max_length(length)
  {
  }
  void Insert(size_t pos);
  // The longest match at pos (length 0 when none of 3 bytes or more).
  void Find(size_t pos, size_t* length, size_t* distance) const;
};

// One step of an LZ77 parse: a literal (length 0) or a match.
struct LzToken
{
  uint32_t length;
  uint32_t distance; // 1 = the byte just before
  uint8_t literal;
};
// Greedy parse with matches of min_length to max_length bytes reaching at
// most max_distance back.
std::vector<LzToken> ParseLz(const Bytes& plain, size_t max_distance, size_t min_length, size_t max_length);

// Bits packed into 16-bit little-endian words, most significant bit first
// (LZX).
struct WordBitWriter
{
  Bytes out;
  uint32_t buffer = 0;
  uint32_t count = 0;
  void Put(uint32_t value, uint32_t bits);
  // Pads to the next 16-bit word (nothing when already aligned).
  void Align();
  bool Aligned() const { return count == 0; }
};

// Code lengths (at most `limit` bits) for the symbol counts: a Huffman code
// when it fits the limit, else the flattest complete code.  Symbols with a
// count of 0 get length 0 unless `every_symbol`.
std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& counts, uint32_t limit, bool every_symbol);
// Canonical codes from lengths: shorter lengths first, equal lengths in
// symbol order, as deflate assigns them.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths);

// A pseudo-random payload that compresses: runs, repeats and noise.
Bytes MakePayload(size_t size, uint32_t seed);

// Runs a shell command; its exit status (-1 when it did not exit).
int RunCommand(const std::string& command);
std::string Quote(const std::string& text);
