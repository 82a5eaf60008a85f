#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Helpers of the test-side encoders: bit writers, code lengths from symbol
// counts, canonical codes, and running Debian's archive tools.

using Bytes = std::vector<uint8_t>;

// Bits packed least significant first (the zip legacy methods).
struct LsbBitWriter
{
  Bytes out;
  uint32_t buffer = 0;
  uint32_t count = 0;
  void Put(uint32_t value, uint32_t bits);
  Bytes Finish();
};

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
