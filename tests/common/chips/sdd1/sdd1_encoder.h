#pragma once

#include <cstdint>
#include <vector>

// A test-side S-DD1 compressor: the exact inverse of the chip's decoder,
// written from the coding rules (context model, evolution of the context
// states, run-length bit generators), so that decoding its output must give
// back the input.

struct Sdd1EncodeReport
{
  uint32_t ContextsUsed = 0;     // bit c: context c coded at least one bit
  uint32_t CodesUsed = 0;        // bit n: bit generator n coded at least one bit
  uint32_t StatesVisited = 0;    // evolution states a context was in when coding (bit per state 0-31)
  bool LastStateVisited = false; // state 32
};

// Compresses `data` (one byte per output byte) with the given plane type
// (0: 2 bit planes, 1: 8, 2: 4, 3: one byte per pixel) and context kind
// (0-3).  Types 0-2 code bytes in pairs: an odd count is padded with one 0.
std::vector<uint8_t> EncodeSdd1(const std::vector<uint8_t>& data, int plane_type, int context_kind,
                                Sdd1EncodeReport* report = nullptr);
