// Zip method 6 (implode).  A literal flag bit chooses between a literal
// (coded through the literal tree, or 8 plain bits without one) and a match
// (low distance bits, distance tree, length tree with 8 extra bits for its
// last code).  Tree codes are canonical from their lengths, read most
// significant bit first and complemented: this gives the Shannon-Fano codes
// of the format.
#include "archive/implode.h"

#include <cstring>
#include <new>

#include "archive/zip.h"
#include "archive/ziplegacy.h"

namespace
{

// Turns one imploded entry into output bytes. DecodeImplodedEntry has ReadTree unpack each tree's
// code lengths and build a canonical table from them, then loops over flag bits, resolving codes
// with DecodeSymbol. Each output byte goes into a static window, which serves as match history and
// is flushed when full and once more at the end. The base tables, window and bit reader are shared
// state, so one entry must be finished before another starts.
constexpr uint32_t WINDOW_SIZE = 32 * 1024;
constexpr uint32_t LITERAL_COUNT = 256;
constexpr uint32_t TREE_COUNT = 64;
constexpr uint32_t MAX_CODE_BITS = 16;
constexpr uint32_t LONG_LENGTH_CODE = 63;
constexpr uint32_t LARGE_ENTRY = 200000; // compressed bytes above which the distance lookup widens

// Literal-tree entries use the bases from 3, the others those from 2.
uint16_t s_LengthBases2[TREE_COUNT];
uint16_t s_LengthBases3[TREE_COUNT];
uint8_t s_LengthExtra[TREE_COUNT];
uint16_t s_DistanceBases4K[TREE_COUNT];
uint16_t s_DistanceBases8K[TREE_COUNT];
uint8_t s_NoExtra[TREE_COUNT];

void BuildConstantTables()
{
  for (uint32_t k = 0; k < TREE_COUNT; k++)
  {
    s_LengthBases2[k] = static_cast<uint16_t>(2 + k);
    s_LengthBases3[k] = static_cast<uint16_t>(3 + k);
    s_LengthExtra[k] = k == LONG_LENGTH_CODE ? 8 : 0;
    s_DistanceBases4K[k] = static_cast<uint16_t>(1 + 64 * k);
    s_DistanceBases8K[k] = static_cast<uint16_t>(1 + 128 * k);
    s_NoExtra[k] = 0;
  }
}

// Not cleared between entries. Distances reach at most 8065 + 127 = 8192, well within its size.
uint8_t s_Window[WINDOW_SIZE];

// Decodes one symbol; false for a code that the tree does not hold.
bool DecodeSymbol(const LegacyHuffmanTable* t, uint32_t* value, uint32_t* extra)
{
  // Example with lengths 1, 2, 2: input bits 0, 1 complement to code 10. At length 1, 1 - 0 is not
  // below the count 1, so index becomes 1 and first 2. At length 2, 2 - 2 = 0 selects Symbols[1].
  int32_t code = 0;  // the bits so far, most significant first
  int32_t first = 0; // the first code of the current length
  int32_t index = 0; // the first symbol of the current length
  for (uint32_t length = 1; length <= MAX_CODE_BITS; length++)
  {
    uint32_t bit;
    ReadLegacyBits(1, &bit);
    code |= static_cast<int32_t>(bit ^ 1);
    int32_t count = t->Count[length];
    if (code - first < count)
    {
      uint32_t symbol = t->Symbols[index + code - first];
      *value = t->Value[symbol];
      *extra = t->ExtraBits[symbol];
      return true;
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  // An empty table also ends here, after consuming 16 bits.
  return false;
}

struct ImplodeTrees
{
  LegacyHuffmanTable* Literal = nullptr;
  LegacyHuffmanTable* Length = nullptr;
  LegacyHuffmanTable* Distance = nullptr;
  // Frees whatever was built on every return path; trees never read stay null, which the free loop
  // accepts.
  ~ImplodeTrees()
  {
    FreeLegacyHuffmanTable(Literal);
    FreeLegacyHuffmanTable(Length);
    FreeLegacyHuffmanTable(Distance);
  }
};

// Reads one compressed length table: IMPLODE_OK when exactly `count` lengths came out,
// IMPLODE_BAD_LENGTHS otherwise.
ImplodeResult ZipReadShannonFanoLengths(uint8_t* lengths, uint32_t count)
{
  uint32_t byte_count;
  ReadLegacyBits(8, &byte_count);
  byte_count++;
  uint32_t produced = 0;
  for (uint32_t i = 0; i < byte_count; i++)
  {
    uint32_t byte;
    ReadLegacyBits(8, &byte);
    // Both nibbles are stored less one: 0x35 gives four symbols of length 6.
    uint32_t bits = (byte & 0x0F) + 1;
    uint32_t repeat = (byte >> 4) + 1;
    // Tested before the run is written, so lengths never receives more than count entries.
    if (produced + repeat > count)
      return IMPLODE_BAD_LENGTHS;
    while (repeat--)
      lengths[produced++] = static_cast<uint8_t>(bits);
  }
  return produced == count ? IMPLODE_OK : IMPLODE_BAD_LENGTHS;
}

// Count may not exceed LITERAL_COUNT, the size of the local buffer. An incomplete tree counts as
// failure here: its table is freed and the caller gets null.
ImplodeResult ReadTree(uint32_t count, uint32_t simple, const uint16_t* bases, const uint8_t* extra,
                       uint32_t bits, LegacyHuffmanTable** table)
{
  uint8_t lengths[LITERAL_COUNT];
  ImplodeResult result = ZipReadShannonFanoLengths(lengths, count);
  if (result != IMPLODE_OK)
    return result;
  result = BuildLegacyHuffmanTable(lengths, count, simple, bases, extra, table, &bits);
  if (result != IMPLODE_OK)
  {
    FreeLegacyHuffmanTable(*table);
    *table = nullptr;
  }
  return result;
}

} // namespace

// Bases and extra are read only for symbols from simple_count up, so they may be null when every
// symbol is simple.
ImplodeResult BuildLegacyHuffmanTable(const uint8_t* lengths, uint32_t count, uint32_t simple_count,
                                      const uint16_t* bases, const uint8_t* extra, LegacyHuffmanTable** table,
                                      uint32_t* lookup_bits)
{
  *table = nullptr;
  if (count > LITERAL_COUNT)
    return IMPLODE_OVERSUBSCRIBED;
  auto* t = new (std::nothrow) LegacyHuffmanTable{};
  if (!t)
    return IMPLODE_NO_MEMORY;
  t->LookupBits = lookup_bits ? *lookup_bits : 0;
  uint32_t longest = 0;
  for (uint32_t s = 0; s < count; s++)
  {
    if (lengths[s] > MAX_CODE_BITS)
    {
      delete t;
      return IMPLODE_OVERSUBSCRIBED;
    }
    t->Count[lengths[s]]++;
    if (lengths[s] > longest)
      longest = lengths[s];
    t->Value[s] = s < simple_count ? static_cast<uint16_t>(s) : bases[s - simple_count];
    t->ExtraBits[s] = s < simple_count ? 0 : extra[s - simple_count];
  }
  // Length 0 marks a symbol without a code, so its tally must not count as codes.
  t->Count[0] = 0;
  *table = t;
  if (longest == 0)
    return IMPLODE_OK;
  // Codes left over at each length: below 0 the lengths over-fill the code.
  int32_t left = 1;
  for (uint32_t length = 1; length <= MAX_CODE_BITS; length++)
  {
    // Lengths 1, 2, 2 give left 1, then 0: complete. Three codes of length 1 give 2 - 3 = -1.
    left = (left << 1) - t->Count[length];
    if (left < 0)
    {
      delete t;
      *table = nullptr;
      return IMPLODE_OVERSUBSCRIBED;
    }
  }
  uint16_t offsets[MAX_CODE_BITS + 2] = {};
  for (uint32_t length = 1; length <= MAX_CODE_BITS; length++)
    offsets[length + 1] = static_cast<uint16_t>(offsets[length] + t->Count[length]);
  // Ascending symbol order within each length is what makes the codes canonical; DecodeSymbol
  // relies on it.
  for (uint32_t s = 0; s < count; s++)
    if (lengths[s] != 0)
      t->Symbols[offsets[lengths[s]]++] = static_cast<uint16_t>(s);
  if (lookup_bits && *lookup_bits > longest)
    *lookup_bits = longest;
  // A longest length of 1 with space left means one single one-bit code, which is accepted.
  if (left > 0 && !(longest == 1))
    return IMPLODE_INCOMPLETE;
  return IMPLODE_OK;
}

void FreeLegacyHuffmanTable(LegacyHuffmanTable* table)
{
  while (table)
  {
    LegacyHuffmanTable* next = table->Next;
    delete table;
    table = next;
  }
}

ImplodeResult DecodeImplodedEntry()
{
  BuildConstantTables();
  // Must precede the first ReadTree, which already takes bits.
  ResetLegacyBitReader();
  const uint32_t flags = g_ZipReadArchive->Current.Flags;
  const bool literal_tree = (flags & ZIP_FLAG_IMPLODE_LITERAL_TREE) != 0;
  const bool large_dictionary = (flags & ZIP_FLAG_IMPLODE_8K) != 0;
  const uint32_t distance_bits = g_ZipReadArchive->Current.CompressedSize > LARGE_ENTRY ? 8 : 7;

  ImplodeTrees trees;
  ImplodeResult result = IMPLODE_OK;
  // The trees are read in stream order: literal, length, distance.
  if (literal_tree)
    result = ReadTree(LITERAL_COUNT, LITERAL_COUNT, nullptr, nullptr, 9, &trees.Literal);
  if (result == IMPLODE_OK)
    result = ReadTree(TREE_COUNT, 0, literal_tree ? s_LengthBases3 : s_LengthBases2, s_LengthExtra, 7,
                      &trees.Length);
  if (result == IMPLODE_OK)
    result = ReadTree(TREE_COUNT, 0, large_dictionary ? s_DistanceBases8K : s_DistanceBases4K, s_NoExtra,
                      distance_bits, &trees.Distance);
  if (result != IMPLODE_OK)
    return result;

  // Matches the step of the distance bases: 128 needs 7 low bits, 64 needs 6.
  const uint32_t low_bits = large_dictionary ? 7 : 6;
  const uint32_t wanted = LegacyOutputRoom();
  uint32_t produced = 0;
  uint32_t position = 0;
  bool wrapped = false;
  auto put = [&](uint8_t byte)
  {
    s_Window[position++] = byte;
    produced++;
    if (position == WINDOW_SIZE)
    {
      // Flush before position returns to 0, or later bytes would overwrite output not yet
      // delivered.
      FlushLegacyWindow(s_Window, WINDOW_SIZE);
      position = 0;
      wrapped = true;
    }
  };

  while (produced < wanted)
  {
    uint32_t flag, value, extra;
    ReadLegacyBits(1, &flag);
    if (flag)
    {
      if (literal_tree)
      {
        if (!DecodeSymbol(trees.Literal, &value, &extra))
          return IMPLODE_INCOMPLETE;
      }
      else
        ReadLegacyBits(8, &value);
      put(static_cast<uint8_t>(value));
      continue;
    }
    uint32_t low;
    ReadLegacyBits(low_bits, &low);
    if (!DecodeSymbol(trees.Distance, &value, &extra))
      return IMPLODE_INCOMPLETE;
    uint32_t distance = value + low;
    if (!DecodeSymbol(trees.Length, &value, &extra))
      return IMPLODE_INCOMPLETE;
    uint32_t length = value;
    // Only code 63 has extra bits; with base 66 it covers lengths 66 to 321.
    if (extra)
    {
      uint32_t more;
      ReadLegacyBits(extra, &more);
      length += more;
    }
    // Copies bytewise because a match may overlap its own output: distance 1 repeats the last
    // byte. A match running past the wanted size is cut.
    for (uint32_t i = 0; i < length && produced < wanted; i++)
    {
      // Until the first wrap, bytes ahead of position may belong to an earlier entry, so such
      // references yield zero.
      bool before_start = !wrapped && distance > position;
      // Adding WINDOW_SIZE keeps the unsigned subtraction from going below zero: position 10,
      // distance 134 reads index 32644.
      put(before_start ? 0 : s_Window[(position + WINDOW_SIZE - distance) % WINDOW_SIZE]);
    }
  }
  // Delivers the partial last window; position is 0 if the output ended exactly on a full one.
  FlushLegacyWindow(s_Window, position);
  return g_ZipReadEntry->CompressedLeft > 0 ? IMPLODE_INPUT_LEFT : IMPLODE_OK;
}
