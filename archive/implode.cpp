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

constexpr uint32_t WINDOW_SIZE = 32 * 1024;
constexpr uint32_t LITERAL_COUNT = 256;
constexpr uint32_t TREE_COUNT = 64;
constexpr uint32_t MAX_CODE_BITS = 16;
constexpr uint32_t LONG_LENGTH_CODE = 63;
constexpr uint32_t LARGE_ENTRY = 200000; // compressed bytes above which the distance lookup widens

uint16_t g_LengthBases2[TREE_COUNT];
uint16_t g_LengthBases3[TREE_COUNT];
uint8_t g_LengthExtra[TREE_COUNT];
uint16_t g_DistanceBases4K[TREE_COUNT];
uint16_t g_DistanceBases8K[TREE_COUNT];
uint8_t g_NoExtra[TREE_COUNT];

void BuildConstantTables()
{
  for (uint32_t k = 0; k < TREE_COUNT; k++)
  {
    g_LengthBases2[k] = static_cast<uint16_t>(2 + k);
    g_LengthBases3[k] = static_cast<uint16_t>(3 + k);
    g_LengthExtra[k] = k == LONG_LENGTH_CODE ? 8 : 0;
    g_DistanceBases4K[k] = static_cast<uint16_t>(1 + 64 * k);
    g_DistanceBases8K[k] = static_cast<uint16_t>(1 + 128 * k);
    g_NoExtra[k] = 0;
  }
}

uint8_t g_Window[WINDOW_SIZE];

// Decodes one symbol; false for a code that the tree does not hold.
bool DecodeSymbol(const LegacyHuffmanTable* t, uint32_t* value, uint32_t* extra)
{
  int32_t code = 0;  // the bits so far, most significant first
  int32_t first = 0; // the first code of the current length
  int32_t index = 0; // the first symbol of the current length
  for (uint32_t length = 1; length <= MAX_CODE_BITS; length++)
  {
    uint32_t bit;
    ReadLegacyBits(1, &bit);
    code |= static_cast<int32_t>(bit ^ 1);
    int32_t count = t->count[length];
    if (code - first < count)
    {
      uint32_t symbol = t->symbols[index + code - first];
      *value = t->value[symbol];
      *extra = t->extra_bits[symbol];
      return true;
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return false;
}

struct ImplodeTrees
{
  LegacyHuffmanTable* literal = nullptr;
  LegacyHuffmanTable* length = nullptr;
  LegacyHuffmanTable* distance = nullptr;
  ~ImplodeTrees()
  {
    FreeLegacyHuffmanTable(literal);
    FreeLegacyHuffmanTable(length);
    FreeLegacyHuffmanTable(distance);
  }
};

// Reads one compressed length table: 0 when exactly `count` lengths came out,
// IMPLODE_BAD_LENGTHS otherwise.
int ZipReadShannonFanoLengths(uint8_t* lengths, uint32_t count)
{
  uint32_t byte_count;
  ReadLegacyBits(8, &byte_count);
  byte_count++;
  uint32_t produced = 0;
  for (uint32_t i = 0; i < byte_count; i++)
  {
    uint32_t byte;
    ReadLegacyBits(8, &byte);
    uint32_t bits = (byte & 0x0F) + 1;
    uint32_t repeat = (byte >> 4) + 1;
    if (produced + repeat > count)
      return IMPLODE_BAD_LENGTHS;
    while (repeat--)
      lengths[produced++] = static_cast<uint8_t>(bits);
  }
  return produced == count ? 0 : IMPLODE_BAD_LENGTHS;
}

int ReadTree(uint32_t count, uint32_t simple, const uint16_t* bases, const uint8_t* extra, uint32_t bits,
             LegacyHuffmanTable** table)
{
  uint8_t lengths[LITERAL_COUNT];
  int result = ZipReadShannonFanoLengths(lengths, count);
  if (result != 0)
    return result;
  result = BuildLegacyHuffmanTable(lengths, count, simple, bases, extra, table, &bits);
  if (result != 0)
  {
    FreeLegacyHuffmanTable(*table);
    *table = nullptr;
  }
  return result;
}

} // namespace

int BuildLegacyHuffmanTable(const uint8_t* lengths, uint32_t count, uint32_t simple_count,
                            const uint16_t* bases, const uint8_t* extra, LegacyHuffmanTable** table,
                            uint32_t* lookup_bits)
{
  *table = nullptr;
  if (count > LITERAL_COUNT)
    return IMPLODE_OVERSUBSCRIBED;
  auto* t = new (std::nothrow) LegacyHuffmanTable{};
  if (!t)
    return IMPLODE_NO_MEMORY;
  t->lookup_bits = lookup_bits ? *lookup_bits : 0;
  uint32_t longest = 0;
  for (uint32_t s = 0; s < count; s++)
  {
    if (lengths[s] > MAX_CODE_BITS)
    {
      delete t;
      return IMPLODE_OVERSUBSCRIBED;
    }
    t->count[lengths[s]]++;
    if (lengths[s] > longest)
      longest = lengths[s];
    t->value[s] = s < simple_count ? static_cast<uint16_t>(s) : bases[s - simple_count];
    t->extra_bits[s] = s < simple_count ? 0 : extra[s - simple_count];
  }
  t->count[0] = 0;
  *table = t;
  if (longest == 0)
    return 0;
  // Codes left over at each length: below 0 the lengths over-fill the code.
  int32_t left = 1;
  for (uint32_t length = 1; length <= MAX_CODE_BITS; length++)
  {
    left = (left << 1) - t->count[length];
    if (left < 0)
    {
      delete t;
      *table = nullptr;
      return IMPLODE_OVERSUBSCRIBED;
    }
  }
  uint16_t offsets[MAX_CODE_BITS + 2] = {};
  for (uint32_t length = 1; length <= MAX_CODE_BITS; length++)
    offsets[length + 1] = static_cast<uint16_t>(offsets[length] + t->count[length]);
  for (uint32_t s = 0; s < count; s++)
    if (lengths[s] != 0)
      t->symbols[offsets[lengths[s]]++] = static_cast<uint16_t>(s);
  if (lookup_bits && *lookup_bits > longest)
    *lookup_bits = longest;
  if (left > 0 && !(longest == 1))
    return IMPLODE_INCOMPLETE;
  return 0;
}

void FreeLegacyHuffmanTable(LegacyHuffmanTable* table)
{
  while (table)
  {
    LegacyHuffmanTable* next = table->next;
    delete table;
    table = next;
  }
}

int DecodeImplodedEntry()
{
  BuildConstantTables();
  ResetLegacyBitReader();
  const uint32_t flags = g_ZipReadArchive->current.flags;
  const bool literal_tree = (flags & ZIP_FLAG_IMPLODE_LITERAL_TREE) != 0;
  const bool large_dictionary = (flags & ZIP_FLAG_IMPLODE_8K) != 0;
  const uint32_t distance_bits = g_ZipReadArchive->current.compressed_size > LARGE_ENTRY ? 8 : 7;

  ImplodeTrees trees;
  int result = 0;
  if (literal_tree)
    result = ReadTree(LITERAL_COUNT, LITERAL_COUNT, nullptr, nullptr, 9, &trees.literal);
  if (result == 0)
    result = ReadTree(TREE_COUNT, 0, literal_tree ? g_LengthBases3 : g_LengthBases2, g_LengthExtra, 7,
                      &trees.length);
  if (result == 0)
    result = ReadTree(TREE_COUNT, 0, large_dictionary ? g_DistanceBases8K : g_DistanceBases4K, g_NoExtra,
                      distance_bits, &trees.distance);
  if (result != 0)
    return result;

  const uint32_t low_bits = large_dictionary ? 7 : 6;
  const uint32_t wanted = LegacyOutputRoom();
  uint32_t produced = 0;
  uint32_t position = 0;
  bool wrapped = false;
  auto put = [&](uint8_t byte)
  {
    g_Window[position++] = byte;
    produced++;
    if (position == WINDOW_SIZE)
    {
      FlushLegacyWindow(g_Window, WINDOW_SIZE);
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
        if (!DecodeSymbol(trees.literal, &value, &extra))
          return IMPLODE_INCOMPLETE;
      }
      else
        ReadLegacyBits(8, &value);
      put(static_cast<uint8_t>(value));
      continue;
    }
    uint32_t low;
    ReadLegacyBits(low_bits, &low);
    if (!DecodeSymbol(trees.distance, &value, &extra))
      return IMPLODE_INCOMPLETE;
    uint32_t distance = value + low;
    if (!DecodeSymbol(trees.length, &value, &extra))
      return IMPLODE_INCOMPLETE;
    uint32_t length = value;
    if (extra)
    {
      uint32_t more;
      ReadLegacyBits(extra, &more);
      length += more;
    }
    for (uint32_t i = 0; i < length && produced < wanted; i++)
    {
      bool before_start = !wrapped && distance > position;
      put(before_start ? 0 : g_Window[(position + WINDOW_SIZE - distance) % WINDOW_SIZE]);
    }
  }
  FlushLegacyWindow(g_Window, position);
  return g_ZipReadEntry->compressed_left > 0 ? IMPLODE_INPUT_LEFT : 0;
}
