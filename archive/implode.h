#pragma once

#include <cstdint>

// Zip method 6 (implode): a sliding dictionary of 4 or 8 KB with two or
// three Shannon-Fano trees.  Decodes the whole entry being read in one call.

// Results of DecodeImplodedEntry (and of the table helpers).
constexpr int IMPLODE_OK = 0;
constexpr int IMPLODE_INCOMPLETE = 1; // an incomplete tree, or an invalid code met
constexpr int IMPLODE_OVERSUBSCRIBED = 2;
constexpr int IMPLODE_NO_MEMORY = 3;
constexpr int IMPLODE_BAD_LENGTHS = 4;
constexpr int IMPLODE_INPUT_LEFT = 5; // compressed bytes never fetched

int DecodeImplodedEntry();

// A decoding table: canonical codes of up to 16 bits.  Values below the
// simple count are symbols; the others take a base and a count of extra bits.
struct LegacyHuffmanTable
{
  uint32_t lookup_bits;
  uint16_t count[17];       // codes of each length
  uint16_t symbols[256];    // in code order
  uint16_t value[256];      // per symbol: the symbol or its base
  uint8_t extra_bits[256];  // per symbol
  LegacyHuffmanTable* next; // chain freed by FreeLegacyHuffmanTable
};

// 0 (complete, or a single one-bit code, or all lengths 0), 1 (incomplete:
// the table is built and must be freed), 2 (over-subscribed), 3 (no memory).
int BuildLegacyHuffmanTable(const uint8_t* lengths, uint32_t count, uint32_t simple_count,
                            const uint16_t* bases, const uint8_t* extra, LegacyHuffmanTable** table,
                            uint32_t* lookup_bits);
void FreeLegacyHuffmanTable(LegacyHuffmanTable* table);
