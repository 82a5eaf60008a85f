// The LHA decoding methods.  Bits are taken most significant first through
// a 16-bit window; codes are canonical and looked up by their top bits, with
// small trees for codes longer than the lookup width.
#include "archive/lhadecode.h"

#include <cstring>

LhaDecodeState g_LhaDecode;

namespace
{

constexpr uint32_t LITERAL_SYMBOLS = 510; // -lh4- to -lh7-: 256 literals, lengths 3-256
constexpr uint32_t LH3_LITERAL_SYMBOLS = 286;
constexpr uint32_t LH3_POSITION_SYMBOLS = 128; // 8 KB in 64-byte units
constexpr uint32_t LH1_POSITION_SYMBOLS = 64;  // 4 KB in 64-byte units
constexpr uint32_t CODE_LENGTH_SYMBOLS = 19;
constexpr uint32_t LITERAL_TABLE_BITS = 12;
constexpr uint32_t POSITION_TABLE_BITS = 8;
constexpr uint32_t NODE_COUNT = 1024;
constexpr uint32_t LONGEST_CODE = 16;
constexpr uint32_t NO_SPECIAL = 0xFFFF;

// Adaptive Huffman.
constexpr uint32_t LH1_SYMBOLS = 314; // 256 literals and lengths 3-60
constexpr uint32_t LH2_SYMBOLS = 286; // 256 literals and lengths 3-32, then 8 extra bits
constexpr uint32_t MAX_ADAPTIVE_SYMBOLS = LH1_SYMBOLS;
constexpr uint32_t MAX_ADAPTIVE_NODES = 2 * MAX_ADAPTIVE_SYMBOLS - 1;
constexpr uint16_t REBUILD_FREQUENCY = 0x8000;
constexpr uint32_t POSITION_GROWTH_STEP = 64;
constexpr uint32_t POSITION_TREE_SYMBOLS = 128;
constexpr uint32_t POSITION_TREE_NODES = 2 * POSITION_TREE_SYMBOLS - 1;

struct StaticTables
{
  uint8_t literal_lengths[512];
  uint8_t position_lengths[128];
  uint16_t literal_table[1 << LITERAL_TABLE_BITS];
  uint16_t position_table[1 << POSITION_TABLE_BITS];
  uint16_t left[NODE_COUNT];
  uint16_t right[NODE_COUNT];
  uint32_t block_count;
  uint32_t literal_symbols;
  uint32_t position_symbols;
  uint32_t position_width;
};
StaticTables g_Tables;

// An adaptive Huffman tree kept ordered by frequency: node i has a frequency
// no higher than node i + 1, the root is the highest node, and the children
// of an inner node are the pair child, child + 1 (bit 0, bit 1).  Leaves hold
// -1 - symbol.  The tree may occupy only the top of its arrays (from `low`),
// so that the position tree can grow downwards.
struct AdaptiveTree
{
  uint16_t frequency[MAX_ADAPTIVE_NODES + 1]; // one more: a sentinel above the root
  int16_t child[MAX_ADAPTIVE_NODES];
  int16_t parent[MAX_ADAPTIVE_NODES];
  int16_t leaf[MAX_ADAPTIVE_SYMBOLS];
  uint32_t low;
  uint32_t root;
};

struct AdaptiveState
{
  AdaptiveTree literals;
  AdaptiveTree positions;
  uint32_t literal_symbols;
  uint32_t extra_bits_symbol; // followed by 8 bits that add to it; none for -lh1-
  uint32_t position_total;    // updates since the position tree was last rebuilt
  uint32_t growth_count;
  uint32_t growth_limit;
};
AdaptiveState g_Adaptive;

struct LarcState
{
  uint32_t position;
  uint32_t flags;
  uint32_t flags_left;
};
LarcState g_Larc;

uint8_t ReadInputByte()
{
  int c = std::getc(g_LhaDecode.file);
  if (c == EOF)
  {
    if (++g_LhaDecode.bytes_past_end > LHA_READ_AHEAD_LIMIT)
      g_LhaDecode.error = true;
    return 0xFF;
  }
  return static_cast<uint8_t>(c);
}

void LhaFillBits(uint32_t n)
{
  LhaDecodeState& s = g_LhaDecode;
  while (n > s.bit_count)
  {
    n -= s.bit_count;
    s.bit_buffer =
        static_cast<uint16_t>((s.bit_buffer << s.bit_count) | (s.byte_buffer >> (8 - s.bit_count)));
    s.byte_buffer = ReadInputByte();
    s.bit_count = 8;
  }
  s.bit_count -= n;
  s.bit_buffer = static_cast<uint16_t>((s.bit_buffer << n) | (s.byte_buffer >> (8 - n)));
  s.byte_buffer = static_cast<uint8_t>(s.byte_buffer << n);
}

uint32_t LhaGetBits(uint32_t n)
{
  uint32_t value = n == 0 ? 0 : g_LhaDecode.bit_buffer >> (16 - n);
  LhaFillBits(n);
  return value;
}

void LhaInitBitReader()
{
  g_LhaDecode.bit_buffer = 0;
  g_LhaDecode.byte_buffer = 0;
  g_LhaDecode.bit_count = 0;
  LhaFillBits(16);
}

uint32_t Fail()
{
  g_LhaDecode.error = true;
  return 0;
}

// Builds the lookup table of `table_bits` bits (and the trees below it) for
// canonical codes of the lengths; false for lengths above 16 or codes that
// overfill the code space.
bool LhaMakeDecodeTable(uint32_t symbol_count, const uint8_t* lengths, uint32_t table_bits, uint16_t* table)
{
  StaticTables& t = g_Tables;
  uint32_t count[LONGEST_CODE + 1] = {};
  for (uint32_t i = 0; i < symbol_count; i++)
  {
    if (lengths[i] > LONGEST_CODE)
      return false;
    count[lengths[i]]++;
  }
  uint32_t start[LONGEST_CODE + 2];
  uint32_t weight[LONGEST_CODE + 1];
  start[1] = 0;
  for (uint32_t len = 1; len <= LONGEST_CODE; len++)
    start[len + 1] = start[len] + (count[len] << (LONGEST_CODE - len));
  if (start[LONGEST_CODE + 1] > 0x10000)
    return false;
  uint32_t jut = LONGEST_CODE - table_bits;
  for (uint32_t len = 1; len <= LONGEST_CODE; len++)
  {
    if (len <= table_bits)
    {
      start[len] >>= jut;
      weight[len] = 1u << (table_bits - len);
    }
    else
      weight[len] = 1u << (LONGEST_CODE - len);
  }
  uint32_t size = 1u << table_bits;
  for (uint32_t i = start[table_bits + 1] >> jut; i < size; i++)
    table[i] = 0;
  uint32_t avail = symbol_count;
  uint32_t mask = 1u << (15 - table_bits);
  for (uint32_t ch = 0; ch < symbol_count; ch++)
  {
    uint32_t len = lengths[ch];
    if (len == 0)
      continue;
    uint32_t k = start[len];
    uint32_t next = k + weight[len];
    if (len <= table_bits)
      for (uint32_t i = k; i < next; i++)
        table[i] = static_cast<uint16_t>(ch);
    else
    {
      uint16_t* p = &table[k >> jut];
      for (uint32_t i = len - table_bits; i > 0; i--)
      {
        if (*p == 0)
        {
          if (avail >= NODE_COUNT)
            return false;
          t.right[avail] = t.left[avail] = 0;
          *p = static_cast<uint16_t>(avail++);
        }
        p = (k & mask) ? &t.right[*p] : &t.left[*p];
        k <<= 1;
      }
      *p = static_cast<uint16_t>(ch);
    }
    start[len] = next;
  }
  return true;
}

// Looks a symbol up by the top `table_bits` bits and consumes its length.
uint32_t LookUp(const uint16_t* table, uint32_t table_bits, uint32_t symbols, const uint8_t* lengths)
{
  const StaticTables& t = g_Tables;
  uint32_t bits = g_LhaDecode.bit_buffer;
  uint32_t j = table[bits >> (16 - table_bits)];
  for (uint32_t mask = 1u << (15 - table_bits); j >= symbols && mask; mask >>= 1)
    j = (bits & mask) ? t.right[j] : t.left[j];
  if (j >= symbols)
    return Fail();
  LhaFillBits(lengths[j]);
  return j;
}

void FillTable(uint16_t* table, uint32_t table_bits, uint32_t value)
{
  for (uint32_t i = 0; i < (1u << table_bits); i++)
    table[i] = static_cast<uint16_t>(value);
}

// The lengths of the code-length code or of the position code.
void ReadCodeLengthLengths(uint32_t count, uint32_t width, uint32_t special)
{
  StaticTables& t = g_Tables;
  uint32_t n = LhaGetBits(width);
  if (n == 0)
  {
    uint32_t c = LhaGetBits(width);
    if (c >= count)
      Fail();
    std::memset(t.position_lengths, 0, count);
    FillTable(t.position_table, POSITION_TABLE_BITS, c);
    return;
  }
  if (n > count)
  {
    Fail();
    return;
  }
  uint32_t i = 0;
  while (i < n)
  {
    uint32_t c = g_LhaDecode.bit_buffer >> 13;
    if (c == 7)
      for (uint32_t mask = 1u << 12; mask & g_LhaDecode.bit_buffer; mask >>= 1)
        c++;
    if (c > LONGEST_CODE)
    {
      Fail();
      return;
    }
    LhaFillBits(c < 7 ? 3 : c - 3);
    t.position_lengths[i++] = static_cast<uint8_t>(c);
    if (i == special)
      for (uint32_t zeros = LhaGetBits(2); zeros > 0 && i < count; zeros--)
        t.position_lengths[i++] = 0;
  }
  while (i < count)
    t.position_lengths[i++] = 0;
  if (!LhaMakeDecodeTable(count, t.position_lengths, POSITION_TABLE_BITS, t.position_table))
    Fail();
}

void ReadLiteralLengths()
{
  StaticTables& t = g_Tables;
  uint32_t n = LhaGetBits(9);
  if (n == 0)
  {
    uint32_t c = LhaGetBits(9);
    if (c >= LITERAL_SYMBOLS)
      Fail();
    std::memset(t.literal_lengths, 0, LITERAL_SYMBOLS);
    FillTable(t.literal_table, LITERAL_TABLE_BITS, c);
    return;
  }
  if (n > LITERAL_SYMBOLS)
  {
    Fail();
    return;
  }
  uint32_t i = 0;
  while (i < n && !g_LhaDecode.error)
  {
    uint32_t c = LookUp(t.position_table, POSITION_TABLE_BITS, CODE_LENGTH_SYMBOLS, t.position_lengths);
    if (c <= 2)
    {
      uint32_t zeros = c == 0 ? 1 : c == 1 ? LhaGetBits(4) + 3 : LhaGetBits(9) + 20;
      for (; zeros > 0 && i < LITERAL_SYMBOLS; zeros--)
        t.literal_lengths[i++] = 0;
    }
    else
      t.literal_lengths[i++] = static_cast<uint8_t>(c - 2);
  }
  while (i < LITERAL_SYMBOLS)
    t.literal_lengths[i++] = 0;
  if (!LhaMakeDecodeTable(LITERAL_SYMBOLS, t.literal_lengths, LITERAL_TABLE_BITS, t.literal_table))
    Fail();
}

// The fixed position lengths: a start length that grows by one at each
// listed symbol number.
void LhaBuildFixedPositionLengths(int table)
{
  static const uint32_t GROWTH_LH1[] = {1, 4, 12, 24, 48};
  static const uint32_t GROWTH_LH3[] = {1, 1, 3, 6, 13, 31, 78};
  const uint32_t* growth = table == 0 ? GROWTH_LH1 : GROWTH_LH3;
  uint32_t points = table == 0 ? 5 : 7;
  uint32_t symbols = table == 0 ? LH1_POSITION_SYMBOLS : LH3_POSITION_SYMBOLS;
  for (uint32_t i = 0; i < symbols; i++)
  {
    uint32_t length = table == 0 ? 3 : 2;
    for (uint32_t p = 0; p < points; p++)
      length += growth[p] <= i ? 1 : 0;
    g_Tables.position_lengths[i] = static_cast<uint8_t>(length);
  }
}

// -lh4- to -lh7-: blocks of a 16-bit code count, the code-length code, the
// literal/length code and the position code.
void LhaStartStatic()
{
  StaticTables& t = g_Tables;
  if (g_LhaDecode.dictionary_bits > 13)
  {
    t.position_symbols = g_LhaDecode.dictionary_bits == 16 ? 17 : 16;
    t.position_width = 5;
  }
  else
  {
    t.position_symbols = 14;
    t.position_width = 4;
  }
  LhaInitBitReader();
  t.block_count = 0;
}

uint32_t LhaDecodeStaticLiteral()
{
  StaticTables& t = g_Tables;
  if (t.block_count == 0)
  {
    t.block_count = LhaGetBits(16);
    ReadCodeLengthLengths(CODE_LENGTH_SYMBOLS, 5, 3);
    if (!g_LhaDecode.error)
      ReadLiteralLengths();
    if (!g_LhaDecode.error)
      ReadCodeLengthLengths(t.position_symbols, t.position_width, NO_SPECIAL);
    if (g_LhaDecode.error)
      return 0;
  }
  t.block_count = (t.block_count - 1) & 0xFFFF;
  return LookUp(t.literal_table, LITERAL_TABLE_BITS, LITERAL_SYMBOLS, t.literal_lengths);
}

uint32_t LhaDecodeStaticPosition(uint32_t)
{
  StaticTables& t = g_Tables;
  uint32_t j = LookUp(t.position_table, POSITION_TABLE_BITS, t.position_symbols, t.position_lengths);
  return j == 0 ? 0 : (1u << (j - 1)) + LhaGetBits(j - 1);
}

// -lh3-: the older block format, with one-bit-flagged 4-bit literal lengths
// and either explicit or fixed position lengths over 128 symbols.
void LhaStartLh3()
{
  g_Tables.literal_symbols = LH3_LITERAL_SYMBOLS;
  g_Tables.position_symbols = LH3_POSITION_SYMBOLS;
  LhaInitBitReader();
  g_Tables.block_count = 0;
}

void ReadLh3Tables()
{
  StaticTables& t = g_Tables;
  bool constant = false;
  for (uint32_t i = 0; i < LH3_LITERAL_SYMBOLS; i++)
  {
    t.literal_lengths[i] = static_cast<uint8_t>(LhaGetBits(1) ? LhaGetBits(4) + 1 : 0);
    if (i == 2 && t.literal_lengths[0] == 1 && t.literal_lengths[1] == 1 && t.literal_lengths[2] == 1)
    {
      uint32_t c = LhaGetBits(9);
      if (c >= LH3_LITERAL_SYMBOLS)
        Fail();
      std::memset(t.literal_lengths, 0, LH3_LITERAL_SYMBOLS);
      FillTable(t.literal_table, LITERAL_TABLE_BITS, c);
      constant = true;
      break;
    }
  }
  if (!constant &&
      !LhaMakeDecodeTable(LH3_LITERAL_SYMBOLS, t.literal_lengths, LITERAL_TABLE_BITS, t.literal_table))
    Fail();
  if (LhaGetBits(1))
  {
    for (uint32_t i = 0; i < LH3_POSITION_SYMBOLS; i++)
    {
      t.position_lengths[i] = static_cast<uint8_t>(LhaGetBits(4));
      if (i == 2 && t.position_lengths[0] == 1 && t.position_lengths[1] == 1 && t.position_lengths[2] == 1)
      {
        uint32_t c = LhaGetBits(9);
        if (c >= LH3_POSITION_SYMBOLS)
          Fail();
        std::memset(t.position_lengths, 0, LH3_POSITION_SYMBOLS);
        FillTable(t.position_table, POSITION_TABLE_BITS, c);
        return;
      }
    }
  }
  else
    LhaBuildFixedPositionLengths(1);
  if (!LhaMakeDecodeTable(LH3_POSITION_SYMBOLS, t.position_lengths, POSITION_TABLE_BITS, t.position_table))
    Fail();
}

uint32_t LhaDecodeLh3Literal()
{
  StaticTables& t = g_Tables;
  if (t.block_count == 0)
  {
    t.block_count = LhaGetBits(16);
    ReadLh3Tables();
    if (g_LhaDecode.error)
      return 0;
  }
  t.block_count = (t.block_count - 1) & 0xFFFF;
  uint32_t c = LookUp(t.literal_table, LITERAL_TABLE_BITS, LH3_LITERAL_SYMBOLS, t.literal_lengths);
  if (c == LH3_LITERAL_SYMBOLS - 1)
    c += LhaGetBits(8);
  return c;
}

// -lh1- and -lh3-: the upper six position bits through the position code,
// the lower six as they stand.
uint32_t LhaDecodeFixedPosition(uint32_t)
{
  StaticTables& t = g_Tables;
  uint32_t j = LookUp(t.position_table, POSITION_TABLE_BITS, t.position_symbols, t.position_lengths);
  return (j << 6) + LhaGetBits(6);
}

// --- Adaptive Huffman (-lh1-, -lh2-) ---

// Links the parents of the nodes from `low` to `root` after the children
// were laid out.
void LinkParents(AdaptiveTree& tree)
{
  for (uint32_t i = tree.low; i <= tree.root; i++)
  {
    int16_t c = tree.child[i];
    if (c < 0)
      tree.leaf[-1 - c] = static_cast<int16_t>(i);
    else
      tree.parent[c] = tree.parent[c + 1] = static_cast<int16_t>(i);
  }
  tree.parent[tree.root] = -1;
}

// Every symbol a leaf of frequency 1, paired off in symbol order.
void StartAdaptiveTree(AdaptiveTree& tree, uint32_t symbols)
{
  tree.low = 0;
  tree.root = 2 * symbols - 2;
  for (uint32_t i = 0; i < symbols; i++)
  {
    tree.frequency[i] = 1;
    tree.child[i] = static_cast<int16_t>(-1 - static_cast<int32_t>(i));
  }
  for (uint32_t i = 0, j = symbols; j <= tree.root; i += 2, j++)
  {
    tree.frequency[j] = static_cast<uint16_t>(tree.frequency[i] + tree.frequency[i + 1]);
    tree.child[j] = static_cast<int16_t>(i);
  }
  tree.frequency[tree.root + 1] = 0xFFFF;
  LinkParents(tree);
}

// Halves every leaf's frequency (rounding up) and builds the tree anew: the
// leaves keep their order, and each inner node goes above the nodes of equal
// frequency.
void RebuildAdaptiveTree(AdaptiveTree& tree)
{
  uint32_t j = tree.low;
  for (uint32_t i = tree.low; i <= tree.root; i++)
    if (tree.child[i] < 0)
    {
      tree.frequency[j] = static_cast<uint16_t>((tree.frequency[i] + 1) / 2);
      tree.child[j] = tree.child[i];
      j++;
    }
  for (uint32_t i = tree.low; j <= tree.root; i += 2, j++)
  {
    uint16_t f = static_cast<uint16_t>(tree.frequency[i] + tree.frequency[i + 1]);
    uint32_t k = j;
    while (k > tree.low && f < tree.frequency[k - 1])
      k--;
    std::memmove(&tree.frequency[k + 1], &tree.frequency[k], (j - k) * sizeof(uint16_t));
    std::memmove(&tree.child[k + 1], &tree.child[k], (j - k) * sizeof(int16_t));
    tree.frequency[k] = f;
    tree.child[k] = static_cast<int16_t>(i);
  }
  LinkParents(tree);
}

// Counts one more of the symbol: from its leaf up to the root, each node is
// first exchanged with the highest node of its old frequency, so that the
// order by frequency holds.
void UpdateAdaptiveTree(AdaptiveTree& tree, uint32_t symbol)
{
  uint32_t c = static_cast<uint32_t>(tree.leaf[symbol]);
  for (;;)
  {
    uint16_t k = ++tree.frequency[c];
    if (k > tree.frequency[c + 1])
    {
      uint32_t l = c + 1;
      while (k > tree.frequency[l + 1])
        l++;
      tree.frequency[c] = tree.frequency[l];
      tree.frequency[l] = k;
      int16_t i = tree.child[c];
      int16_t j = tree.child[l];
      tree.child[l] = i;
      tree.child[c] = j;
      if (i < 0)
        tree.leaf[-1 - i] = static_cast<int16_t>(l);
      else
        tree.parent[i] = tree.parent[i + 1] = static_cast<int16_t>(l);
      if (j < 0)
        tree.leaf[-1 - j] = static_cast<int16_t>(c);
      else
        tree.parent[j] = tree.parent[j + 1] = static_cast<int16_t>(c);
      c = l;
    }
    if (c == tree.root)
      break;
    c = static_cast<uint32_t>(tree.parent[c]);
  }
}

uint32_t WalkAdaptiveTree(const AdaptiveTree& tree)
{
  int32_t c = tree.child[tree.root];
  while (c >= 0)
    c = tree.child[c + static_cast<int32_t>(LhaGetBits(1))];
  return static_cast<uint32_t>(-1 - c);
}

void StartAdaptive(uint32_t literal_symbols)
{
  AdaptiveState& a = g_Adaptive;
  a.literal_symbols = literal_symbols;
  LhaInitBitReader();
  StartAdaptiveTree(a.literals, literal_symbols);
}

void LhaStartLh1()
{
  StartAdaptive(LH1_SYMBOLS);
  g_Adaptive.extra_bits_symbol = 0xFFFF;
  LhaBuildFixedPositionLengths(0);
  g_Tables.position_symbols = LH1_POSITION_SYMBOLS;
  if (!LhaMakeDecodeTable(LH1_POSITION_SYMBOLS, g_Tables.position_lengths, POSITION_TABLE_BITS,
                          g_Tables.position_table))
    Fail();
}

// The position tree starts as one leaf (position symbol 0) at the top.
void LhaStartLh2()
{
  AdaptiveState& a = g_Adaptive;
  StartAdaptive(LH2_SYMBOLS);
  a.extra_bits_symbol = LH2_SYMBOLS - 1;
  AdaptiveTree& p = a.positions;
  p.root = POSITION_TREE_NODES - 1;
  p.low = p.root;
  p.frequency[p.root] = 1;
  p.frequency[p.root + 1] = 0xFFFF;
  p.child[p.root] = -1;
  p.parent[p.root] = -1;
  p.leaf[0] = static_cast<int16_t>(p.root);
  a.position_total = 0;
  a.growth_count = POSITION_GROWTH_STEP;
  a.growth_limit = 1u << g_LhaDecode.dictionary_bits;
}

uint32_t LhaDecodeDynamicLiteral()
{
  AdaptiveState& a = g_Adaptive;
  uint32_t c = WalkAdaptiveTree(a.literals);
  if (a.literals.frequency[a.literals.root] == REBUILD_FREQUENCY)
    RebuildAdaptiveTree(a.literals);
  UpdateAdaptiveTree(a.literals, c);
  if (c == a.extra_bits_symbol)
    c += LhaGetBits(8);
  return c;
}

void UpdatePositionTree(uint32_t symbol)
{
  AdaptiveState& a = g_Adaptive;
  if (a.position_total == REBUILD_FREQUENCY)
  {
    RebuildAdaptiveTree(a.positions);
    a.position_total = a.positions.frequency[a.positions.root];
  }
  UpdateAdaptiveTree(a.positions, symbol);
  a.position_total++;
}

// The lowest node, a leaf, becomes an inner node over itself (bit 1) and the
// new symbol's leaf of frequency 0 (bit 0), which is then counted once.
void GrowPositionTree(uint32_t symbol)
{
  AdaptiveTree& p = g_Adaptive.positions;
  uint32_t old = p.low;
  uint32_t moved = old - 1;
  uint32_t added = old - 2;
  p.child[moved] = p.child[old];
  p.leaf[-1 - p.child[old]] = static_cast<int16_t>(moved);
  p.frequency[moved] = p.frequency[old];
  p.child[added] = static_cast<int16_t>(-1 - static_cast<int32_t>(symbol));
  p.leaf[symbol] = static_cast<int16_t>(added);
  p.frequency[added] = 0;
  p.child[old] = static_cast<int16_t>(added);
  p.parent[moved] = p.parent[added] = static_cast<int16_t>(old);
  p.low = added;
  UpdatePositionTree(symbol);
}

uint32_t LhaDecodeDynamicPosition(uint32_t)
{
  AdaptiveState& a = g_Adaptive;
  while (g_LhaDecode.produced > a.growth_count && a.growth_count < a.growth_limit)
  {
    GrowPositionTree(a.growth_count / POSITION_GROWTH_STEP);
    a.growth_count += POSITION_GROWTH_STEP;
  }
  uint32_t symbol = WalkAdaptiveTree(a.positions);
  UpdatePositionTree(symbol);
  return (symbol << 6) + LhaGetBits(6);
}

// --- LArc (-lzs-, -lz5-) ---

void LhaStartLzs()
{
  LhaInitBitReader();
}

uint32_t LhaDecodeLzsCode()
{
  if (LhaGetBits(1))
    return LhaGetBits(8);
  g_Larc.position = LhaGetBits(11);
  return 256 + LhaGetBits(4);
}

uint32_t LhaDecodeLzsPosition(uint32_t fill)
{
  return (fill - g_Larc.position - 18) & 0x7FF;
}

// The 4 KB dictionary starts with runs of every byte value, the values up
// and down, zeros and spaces, which matches may reach from the first byte.
void LhaStartLz5()
{
  uint8_t* d = g_LhaDecode.dictionary;
  uint32_t at = 18;
  for (uint32_t i = 0; i < 256; i++, at += 13)
    std::memset(d + at, static_cast<int>(i), 13);
  for (uint32_t i = 0; i < 256; i++)
    d[at++] = static_cast<uint8_t>(i);
  for (uint32_t i = 0; i < 256; i++)
    d[at++] = static_cast<uint8_t>(255 - i);
  std::memset(d + at, 0, 128);
  at += 128;
  std::memset(d + at, ' ', 4096 - at);
  g_Larc.flags_left = 0;
}

uint32_t LhaDecodeLz5Code()
{
  LarcState& l = g_Larc;
  if (l.flags_left == 0)
  {
    l.flags = ReadInputByte();
    l.flags_left = 8;
  }
  uint32_t literal = l.flags & 1;
  l.flags >>= 1;
  l.flags_left--;
  if (literal)
    return ReadInputByte();
  uint32_t b1 = ReadInputByte();
  uint32_t b2 = ReadInputByte();
  l.position = b1 | ((b2 & 0xF0) << 4);
  return 256 + (b2 & 0x0F);
}

uint32_t LhaDecodeLz5Position(uint32_t fill)
{
  return (fill - g_Larc.position - 19) & 0xFFF;
}

const LhaDecoderSet LH1_DECODERS = {LhaDecodeDynamicLiteral, LhaDecodeFixedPosition, LhaStartLh1};
const LhaDecoderSet LH2_DECODERS = {LhaDecodeDynamicLiteral, LhaDecodeDynamicPosition, LhaStartLh2};
const LhaDecoderSet LH3_DECODERS = {LhaDecodeLh3Literal, LhaDecodeFixedPosition, LhaStartLh3};
const LhaDecoderSet STATIC_DECODERS = {LhaDecodeStaticLiteral, LhaDecodeStaticPosition, LhaStartStatic};
const LhaDecoderSet LZS_DECODERS = {LhaDecodeLzsCode, LhaDecodeLzsPosition, LhaStartLzs};
const LhaDecoderSet LZ5_DECODERS = {LhaDecodeLz5Code, LhaDecodeLz5Position, LhaStartLz5};

} // namespace

const LhaMethod LHA_METHODS[LHA_METHOD_COUNT] = {
    {"-lh0-", 13, nullptr},          {"-lh1-", 12, &LH1_DECODERS},    {"-lh2-", 13, &LH2_DECODERS},
    {"-lh3-", 13, &LH3_DECODERS},    {"-lh4-", 12, &STATIC_DECODERS}, {"-lh5-", 13, &STATIC_DECODERS},
    {"-lh6-", 15, &STATIC_DECODERS}, {"-lh7-", 16, &STATIC_DECODERS}, {"-lzs-", 11, &LZS_DECODERS},
    {"-lz5-", 12, &LZ5_DECODERS},    {"-lz4-", 13, nullptr},          {"-lhd-", 13, nullptr},
};

int LhaFindMethod(const char* id)
{
  for (uint32_t i = 0; i < LHA_METHOD_COUNT; i++)
    if (std::memcmp(id, LHA_METHODS[i].id, 5) == 0)
      return static_cast<int>(i);
  return -1;
}

void LhaStartMethod(int method, FILE* file)
{
  LhaDecodeState& s = g_LhaDecode;
  s.file = file;
  s.bytes_past_end = 0;
  s.error = false;
  s.produced = 0;
  s.dictionary_bits = LHA_METHODS[method].dictionary_bits;
  std::memset(s.dictionary, ' ', size_t{1} << s.dictionary_bits);
  if (LHA_METHODS[method].decoders)
    LHA_METHODS[method].decoders->start();
}

uint16_t LhaUpdateCrc16(uint16_t crc, const uint8_t* data, uint32_t count)
{
  static uint16_t table[256];
  static bool built = false;
  if (!built)
  {
    for (uint32_t i = 0; i < 256; i++)
    {
      uint32_t r = i;
      for (int b = 0; b < 8; b++)
        r = (r & 1) ? (r >> 1) ^ 0xA001 : r >> 1;
      table[i] = static_cast<uint16_t>(r);
    }
    built = true;
  }
  for (uint32_t i = 0; i < count; i++)
    crc = static_cast<uint16_t>(table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}
