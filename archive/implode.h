#pragma once

#include <cstdint>

// Zip method 6 (implode): a sliding dictionary of 4 or 8 KB with two or
// three Shannon-Fano trees.  Decodes the whole entry being read in one call.

// Results of DecodeImplodedEntry (and of the table helpers).
enum ImplodeResult : int
{
  IMPLODE_OK = 0,
  IMPLODE_INCOMPLETE = 1, // an incomplete tree, or an invalid code met
  IMPLODE_OVERSUBSCRIBED = 2,
  IMPLODE_NO_MEMORY = 3,
  IMPLODE_BAD_LENGTHS = 4,
  IMPLODE_INPUT_LEFT = 5, // compressed bytes never fetched
};

ImplodeResult DecodeImplodedEntry();

// A decoding table: canonical codes of up to 16 bits.  Values below the
// simple count are symbols; the others take a base and a count of extra bits.
struct LegacyHuffmanTable
{
  uint32_t LookupBits;
  uint16_t Count[17];       // codes of each length
  uint16_t Symbols[256];    // in code order
  uint16_t Value[256];      // per symbol: the symbol or its base
  uint8_t ExtraBits[256];   // per symbol
  LegacyHuffmanTable* Next; // chain freed by FreeLegacyHuffmanTable
};

// IMPLODE_OK (complete, or a single one-bit code, or all lengths 0),
// IMPLODE_INCOMPLETE (the table is built and must be freed),
// IMPLODE_OVERSUBSCRIBED or IMPLODE_NO_MEMORY.
ImplodeResult BuildLegacyHuffmanTable(const uint8_t* lengths, uint32_t count, uint32_t simple_count,
                                      const uint16_t* bases, const uint8_t* extra, LegacyHuffmanTable** table,
                                      uint32_t* lookup_bits);
void FreeLegacyHuffmanTable(LegacyHuffmanTable* table);
