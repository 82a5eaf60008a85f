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
  uint8_t LiteralLengths[512];
  uint8_t PositionLengths[128];
  uint16_t LiteralTable[1 << LITERAL_TABLE_BITS];
  uint16_t PositionTable[1 << POSITION_TABLE_BITS];
  uint16_t Left[NODE_COUNT];
  uint16_t Right[NODE_COUNT];
  uint32_t BlockCount;
  uint32_t LiteralSymbols;
  uint32_t PositionSymbols;
  uint32_t PositionWidth;
};
StaticTables s_Tables;

// An adaptive Huffman tree kept ordered by frequency: node i has a frequency
// no higher than node i + 1, the root is the highest node, and the children
// of an inner node are the pair child, child + 1 (bit 0, bit 1).  Leaves hold
// -1 - symbol.  The tree may occupy only the top of its arrays (from `low`),
// so that the position tree can grow downwards.
struct AdaptiveTree
{
  uint16_t Frequency[MAX_ADAPTIVE_NODES + 1]; // one more: a sentinel above the root
  int16_t Child[MAX_ADAPTIVE_NODES];
  int16_t Parent[MAX_ADAPTIVE_NODES];
  int16_t Leaf[MAX_ADAPTIVE_SYMBOLS];
  uint32_t Low;
  uint32_t Root;
};

struct AdaptiveState
{
  AdaptiveTree Literals;
  AdaptiveTree Positions;
  uint32_t LiteralSymbols;
  uint32_t ExtraBitsSymbol; // followed by 8 bits that add to it; none for -lh1-
  uint32_t PositionTotal;   // updates since the position tree was last rebuilt
  uint32_t GrowthCount;
  uint32_t GrowthLimit;
};
AdaptiveState s_Adaptive;

struct LarcState
{
  uint32_t Position;
  uint32_t Flags;
  uint32_t FlagsLeft;
};
LarcState s_Larc;

uint8_t ReadInputByte()
{
  int c = std::getc(g_LhaDecode.File);
  if (c == EOF)
  {
    if (++g_LhaDecode.BytesPastEnd > LHA_READ_AHEAD_LIMIT)
      g_LhaDecode.Error = true;
    return 0xFF;
  }
  return static_cast<uint8_t>(c);
}

void LhaFillBits(uint32_t n)
{
  LhaDecodeState& s = g_LhaDecode;
  while (n > s.BitCount)
  {
    n -= s.BitCount;
    s.BitBuffer = static_cast<uint16_t>((s.BitBuffer << s.BitCount) | (s.ByteBuffer >> (8 - s.BitCount)));
    s.ByteBuffer = ReadInputByte();
    s.BitCount = 8;
  }
  s.BitCount -= n;
  s.BitBuffer = static_cast<uint16_t>((s.BitBuffer << n) | (s.ByteBuffer >> (8 - n)));
  s.ByteBuffer = static_cast<uint8_t>(s.ByteBuffer << n);
}

uint32_t LhaGetBits(uint32_t n)
{
  uint32_t value = n == 0 ? 0 : g_LhaDecode.BitBuffer >> (16 - n);
  LhaFillBits(n);
  return value;
}

void LhaInitBitReader()
{
  g_LhaDecode.BitBuffer = 0;
  g_LhaDecode.ByteBuffer = 0;
  g_LhaDecode.BitCount = 0;
  LhaFillBits(16);
}

uint32_t Fail()
{
  g_LhaDecode.Error = true;
  return 0;
}

// Builds the lookup table of `table_bits` bits (and the trees below it) for
// canonical codes of the lengths; false for lengths above 16 or codes that
// overfill the code space.
bool LhaMakeDecodeTable(uint32_t symbol_count, const uint8_t* lengths, uint32_t table_bits, uint16_t* table)
{
  StaticTables& t = s_Tables;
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
          t.Right[avail] = t.Left[avail] = 0;
          *p = static_cast<uint16_t>(avail++);
        }
        p = (k & mask) ? &t.Right[*p] : &t.Left[*p];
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
  const StaticTables& t = s_Tables;
  uint32_t bits = g_LhaDecode.BitBuffer;
  uint32_t j = table[bits >> (16 - table_bits)];
  for (uint32_t mask = 1u << (15 - table_bits); j >= symbols && mask; mask >>= 1)
    j = (bits & mask) ? t.Right[j] : t.Left[j];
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
  StaticTables& t = s_Tables;
  uint32_t n = LhaGetBits(width);
  if (n == 0)
  {
    uint32_t c = LhaGetBits(width);
    if (c >= count)
      Fail();
    std::memset(t.PositionLengths, 0, count);
    FillTable(t.PositionTable, POSITION_TABLE_BITS, c);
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
    uint32_t c = g_LhaDecode.BitBuffer >> 13;
    if (c == 7)
      for (uint32_t mask = 1u << 12; mask & g_LhaDecode.BitBuffer; mask >>= 1)
        c++;
    if (c > LONGEST_CODE)
    {
      Fail();
      return;
    }
    LhaFillBits(c < 7 ? 3 : c - 3);
    t.PositionLengths[i++] = static_cast<uint8_t>(c);
    if (i == special)
      for (uint32_t zeros = LhaGetBits(2); zeros > 0 && i < count; zeros--)
        t.PositionLengths[i++] = 0;
  }
  while (i < count)
    t.PositionLengths[i++] = 0;
  if (!LhaMakeDecodeTable(count, t.PositionLengths, POSITION_TABLE_BITS, t.PositionTable))
    Fail();
}

void ReadLiteralLengths()
{
  StaticTables& t = s_Tables;
  uint32_t n = LhaGetBits(9);
  if (n == 0)
  {
    uint32_t c = LhaGetBits(9);
    if (c >= LITERAL_SYMBOLS)
      Fail();
    std::memset(t.LiteralLengths, 0, LITERAL_SYMBOLS);
    FillTable(t.LiteralTable, LITERAL_TABLE_BITS, c);
    return;
  }
  if (n > LITERAL_SYMBOLS)
  {
    Fail();
    return;
  }
  uint32_t i = 0;
  while (i < n && !g_LhaDecode.Error)
  {
    uint32_t c = LookUp(t.PositionTable, POSITION_TABLE_BITS, CODE_LENGTH_SYMBOLS, t.PositionLengths);
    if (c <= 2)
    {
      uint32_t zeros = c == 0 ? 1 : c == 1 ? LhaGetBits(4) + 3 : LhaGetBits(9) + 20;
      for (; zeros > 0 && i < LITERAL_SYMBOLS; zeros--)
        t.LiteralLengths[i++] = 0;
    }
    else
      t.LiteralLengths[i++] = static_cast<uint8_t>(c - 2);
  }
  while (i < LITERAL_SYMBOLS)
    t.LiteralLengths[i++] = 0;
  if (!LhaMakeDecodeTable(LITERAL_SYMBOLS, t.LiteralLengths, LITERAL_TABLE_BITS, t.LiteralTable))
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
    s_Tables.PositionLengths[i] = static_cast<uint8_t>(length);
  }
}

// -lh4- to -lh7-: blocks of a 16-bit code count, the code-length code, the
// literal/length code and the position code.
void LhaStartStatic()
{
  StaticTables& t = s_Tables;
  if (g_LhaDecode.DictionaryBits > 13)
  {
    t.PositionSymbols = g_LhaDecode.DictionaryBits == 16 ? 17 : 16;
    t.PositionWidth = 5;
  }
  else
  {
    t.PositionSymbols = 14;
    t.PositionWidth = 4;
  }
  LhaInitBitReader();
  t.BlockCount = 0;
}

uint32_t LhaDecodeStaticLiteral()
{
  StaticTables& t = s_Tables;
  if (t.BlockCount == 0)
  {
    t.BlockCount = LhaGetBits(16);
    ReadCodeLengthLengths(CODE_LENGTH_SYMBOLS, 5, 3);
    if (!g_LhaDecode.Error)
      ReadLiteralLengths();
    if (!g_LhaDecode.Error)
      ReadCodeLengthLengths(t.PositionSymbols, t.PositionWidth, NO_SPECIAL);
    if (g_LhaDecode.Error)
      return 0;
  }
  t.BlockCount = (t.BlockCount - 1) & 0xFFFF;
  return LookUp(t.LiteralTable, LITERAL_TABLE_BITS, LITERAL_SYMBOLS, t.LiteralLengths);
}

uint32_t LhaDecodeStaticPosition(uint32_t)
{
  StaticTables& t = s_Tables;
  uint32_t j = LookUp(t.PositionTable, POSITION_TABLE_BITS, t.PositionSymbols, t.PositionLengths);
  return j == 0 ? 0 : (1u << (j - 1)) + LhaGetBits(j - 1);
}

// -lh3-: the older block format, with one-bit-flagged 4-bit literal lengths
// and either explicit or fixed position lengths over 128 symbols.
void LhaStartLh3()
{
  s_Tables.LiteralSymbols = LH3_LITERAL_SYMBOLS;
  s_Tables.PositionSymbols = LH3_POSITION_SYMBOLS;
  LhaInitBitReader();
  s_Tables.BlockCount = 0;
}

void ReadLh3Tables()
{
  StaticTables& t = s_Tables;
  bool constant = false;
  for (uint32_t i = 0; i < LH3_LITERAL_SYMBOLS; i++)
  {
    t.LiteralLengths[i] = static_cast<uint8_t>(LhaGetBits(1) ? LhaGetBits(4) + 1 : 0);
    if (i == 2 && t.LiteralLengths[0] == 1 && t.LiteralLengths[1] == 1 && t.LiteralLengths[2] == 1)
    {
      uint32_t c = LhaGetBits(9);
      if (c >= LH3_LITERAL_SYMBOLS)
        Fail();
      std::memset(t.LiteralLengths, 0, LH3_LITERAL_SYMBOLS);
      FillTable(t.LiteralTable, LITERAL_TABLE_BITS, c);
      constant = true;
      break;
    }
  }
  if (!constant &&
      !LhaMakeDecodeTable(LH3_LITERAL_SYMBOLS, t.LiteralLengths, LITERAL_TABLE_BITS, t.LiteralTable))
    Fail();
  if (LhaGetBits(1))
  {
    for (uint32_t i = 0; i < LH3_POSITION_SYMBOLS; i++)
    {
      t.PositionLengths[i] = static_cast<uint8_t>(LhaGetBits(4));
      if (i == 2 && t.PositionLengths[0] == 1 && t.PositionLengths[1] == 1 && t.PositionLengths[2] == 1)
      {
        uint32_t c = LhaGetBits(9);
        if (c >= LH3_POSITION_SYMBOLS)
          Fail();
        std::memset(t.PositionLengths, 0, LH3_POSITION_SYMBOLS);
        FillTable(t.PositionTable, POSITION_TABLE_BITS, c);
        return;
      }
    }
  }
  else
    LhaBuildFixedPositionLengths(1);
  if (!LhaMakeDecodeTable(LH3_POSITION_SYMBOLS, t.PositionLengths, POSITION_TABLE_BITS, t.PositionTable))
    Fail();
}

uint32_t LhaDecodeLh3Literal()
{
  StaticTables& t = s_Tables;
  if (t.BlockCount == 0)
  {
    t.BlockCount = LhaGetBits(16);
    ReadLh3Tables();
    if (g_LhaDecode.Error)
      return 0;
  }
  t.BlockCount = (t.BlockCount - 1) & 0xFFFF;
  uint32_t c = LookUp(t.LiteralTable, LITERAL_TABLE_BITS, LH3_LITERAL_SYMBOLS, t.LiteralLengths);
  if (c == LH3_LITERAL_SYMBOLS - 1)
    c += LhaGetBits(8);
  return c;
}

// -lh1- and -lh3-: the upper six position bits through the position code,
// the lower six as they stand.
uint32_t LhaDecodeFixedPosition(uint32_t)
{
  StaticTables& t = s_Tables;
  uint32_t j = LookUp(t.PositionTable, POSITION_TABLE_BITS, t.PositionSymbols, t.PositionLengths);
  return (j << 6) + LhaGetBits(6);
}

// --- Adaptive Huffman (-lh1-, -lh2-) ---

// Links the parents of the nodes from `low` to `root` after the children
// were laid out.
void LinkParents(AdaptiveTree& tree)
{
  for (uint32_t i = tree.Low; i <= tree.Root; i++)
  {
    int16_t c = tree.Child[i];
    if (c < 0)
      tree.Leaf[-1 - c] = static_cast<int16_t>(i);
    else
      tree.Parent[c] = tree.Parent[c + 1] = static_cast<int16_t>(i);
  }
  tree.Parent[tree.Root] = -1;
}

// Every symbol a leaf of frequency 1, paired off in symbol order.
void StartAdaptiveTree(AdaptiveTree& tree, uint32_t symbols)
{
  tree.Low = 0;
  tree.Root = 2 * symbols - 2;
  for (uint32_t i = 0; i < symbols; i++)
  {
    tree.Frequency[i] = 1;
    tree.Child[i] = static_cast<int16_t>(-1 - static_cast<int32_t>(i));
  }
  for (uint32_t i = 0, j = symbols; j <= tree.Root; i += 2, j++)
  {
    tree.Frequency[j] = static_cast<uint16_t>(tree.Frequency[i] + tree.Frequency[i + 1]);
    tree.Child[j] = static_cast<int16_t>(i);
  }
  tree.Frequency[tree.Root + 1] = 0xFFFF;
  LinkParents(tree);
}

// Halves every leaf's frequency (rounding up) and builds the tree anew: the
// leaves keep their order, and each inner node goes above the nodes of equal
// frequency.
void RebuildAdaptiveTree(AdaptiveTree& tree)
{
  uint32_t j = tree.Low;
  for (uint32_t i = tree.Low; i <= tree.Root; i++)
    if (tree.Child[i] < 0)
    {
      tree.Frequency[j] = static_cast<uint16_t>((tree.Frequency[i] + 1) / 2);
      tree.Child[j] = tree.Child[i];
      j++;
    }
  for (uint32_t i = tree.Low; j <= tree.Root; i += 2, j++)
  {
    uint16_t f = static_cast<uint16_t>(tree.Frequency[i] + tree.Frequency[i + 1]);
    uint32_t k = j;
    while (k > tree.Low && f < tree.Frequency[k - 1])
      k--;
    std::memmove(&tree.Frequency[k + 1], &tree.Frequency[k], (j - k) * sizeof(uint16_t));
    std::memmove(&tree.Child[k + 1], &tree.Child[k], (j - k) * sizeof(int16_t));
    tree.Frequency[k] = f;
    tree.Child[k] = static_cast<int16_t>(i);
  }
  LinkParents(tree);
}

// Counts one more of the symbol: from its leaf up to the root, each node is
// first exchanged with the highest node of its old frequency, so that the
// order by frequency holds.
void UpdateAdaptiveTree(AdaptiveTree& tree, uint32_t symbol)
{
  uint32_t c = static_cast<uint32_t>(tree.Leaf[symbol]);
  for (;;)
  {
    uint16_t k = ++tree.Frequency[c];
    if (k > tree.Frequency[c + 1])
    {
      uint32_t l = c + 1;
      while (k > tree.Frequency[l + 1])
        l++;
      tree.Frequency[c] = tree.Frequency[l];
      tree.Frequency[l] = k;
      int16_t i = tree.Child[c];
      int16_t j = tree.Child[l];
      tree.Child[l] = i;
      tree.Child[c] = j;
      if (i < 0)
        tree.Leaf[-1 - i] = static_cast<int16_t>(l);
      else
        tree.Parent[i] = tree.Parent[i + 1] = static_cast<int16_t>(l);
      if (j < 0)
        tree.Leaf[-1 - j] = static_cast<int16_t>(c);
      else
        tree.Parent[j] = tree.Parent[j + 1] = static_cast<int16_t>(c);
      c = l;
    }
    if (c == tree.Root)
      break;
    c = static_cast<uint32_t>(tree.Parent[c]);
  }
}

uint32_t WalkAdaptiveTree(const AdaptiveTree& tree)
{
  int32_t c = tree.Child[tree.Root];
  while (c >= 0)
    c = tree.Child[c + static_cast<int32_t>(LhaGetBits(1))];
  return static_cast<uint32_t>(-1 - c);
}

void StartAdaptive(uint32_t literal_symbols)
{
  AdaptiveState& a = s_Adaptive;
  a.LiteralSymbols = literal_symbols;
  LhaInitBitReader();
  StartAdaptiveTree(a.Literals, literal_symbols);
}

void LhaStartLh1()
{
  StartAdaptive(LH1_SYMBOLS);
  s_Adaptive.ExtraBitsSymbol = 0xFFFF;
  LhaBuildFixedPositionLengths(0);
  s_Tables.PositionSymbols = LH1_POSITION_SYMBOLS;
  if (!LhaMakeDecodeTable(LH1_POSITION_SYMBOLS, s_Tables.PositionLengths, POSITION_TABLE_BITS,
                          s_Tables.PositionTable))
    Fail();
}

// The position tree starts as one leaf (position symbol 0) at the top.
void LhaStartLh2()
{
  AdaptiveState& a = s_Adaptive;
  StartAdaptive(LH2_SYMBOLS);
  a.ExtraBitsSymbol = LH2_SYMBOLS - 1;
  AdaptiveTree& p = a.Positions;
  p.Root = POSITION_TREE_NODES - 1;
  p.Low = p.Root;
  p.Frequency[p.Root] = 1;
  p.Frequency[p.Root + 1] = 0xFFFF;
  p.Child[p.Root] = -1;
  p.Parent[p.Root] = -1;
  p.Leaf[0] = static_cast<int16_t>(p.Root);
  a.PositionTotal = 0;
  a.GrowthCount = POSITION_GROWTH_STEP;
  a.GrowthLimit = 1u << g_LhaDecode.DictionaryBits;
}

uint32_t LhaDecodeDynamicLiteral()
{
  AdaptiveState& a = s_Adaptive;
  uint32_t c = WalkAdaptiveTree(a.Literals);
  if (a.Literals.Frequency[a.Literals.Root] == REBUILD_FREQUENCY)
    RebuildAdaptiveTree(a.Literals);
  UpdateAdaptiveTree(a.Literals, c);
  if (c == a.ExtraBitsSymbol)
    c += LhaGetBits(8);
  return c;
}

void UpdatePositionTree(uint32_t symbol)
{
  AdaptiveState& a = s_Adaptive;
  if (a.PositionTotal == REBUILD_FREQUENCY)
  {
    RebuildAdaptiveTree(a.Positions);
    a.PositionTotal = a.Positions.Frequency[a.Positions.Root];
  }
  UpdateAdaptiveTree(a.Positions, symbol);
  a.PositionTotal++;
}

// The lowest node, a leaf, becomes an inner node over itself (bit 1) and the
// new symbol's leaf of frequency 0 (bit 0), which is then counted once.
void GrowPositionTree(uint32_t symbol)
{
  AdaptiveTree& p = s_Adaptive.Positions;
  uint32_t old = p.Low;
  uint32_t moved = old - 1;
  uint32_t added = old - 2;
  p.Child[moved] = p.Child[old];
  p.Leaf[-1 - p.Child[old]] = static_cast<int16_t>(moved);
  p.Frequency[moved] = p.Frequency[old];
  p.Child[added] = static_cast<int16_t>(-1 - static_cast<int32_t>(symbol));
  p.Leaf[symbol] = static_cast<int16_t>(added);
  p.Frequency[added] = 0;
  p.Child[old] = static_cast<int16_t>(added);
  p.Parent[moved] = p.Parent[added] = static_cast<int16_t>(old);
  p.Low = added;
  UpdatePositionTree(symbol);
}

uint32_t LhaDecodeDynamicPosition(uint32_t)
{
  AdaptiveState& a = s_Adaptive;
  while (g_LhaDecode.Produced > a.GrowthCount && a.GrowthCount < a.GrowthLimit)
  {
    GrowPositionTree(a.GrowthCount / POSITION_GROWTH_STEP);
    a.GrowthCount += POSITION_GROWTH_STEP;
  }
  uint32_t symbol = WalkAdaptiveTree(a.Positions);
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
  s_Larc.Position = LhaGetBits(11);
  return 256 + LhaGetBits(4);
}

uint32_t LhaDecodeLzsPosition(uint32_t fill)
{
  return (fill - s_Larc.Position - 18) & 0x7FF;
}

// The 4 KB dictionary starts with runs of every byte value, the values up
// and down, zeros and spaces, which matches may reach from the first byte.
void LhaStartLz5()
{
  uint8_t* d = g_LhaDecode.Dictionary;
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
  s_Larc.FlagsLeft = 0;
}

uint32_t LhaDecodeLz5Code()
{
  LarcState& l = s_Larc;
  if (l.FlagsLeft == 0)
  {
    l.Flags = ReadInputByte();
    l.FlagsLeft = 8;
  }
  uint32_t literal = l.Flags & 1;
  l.Flags >>= 1;
  l.FlagsLeft--;
  if (literal)
    return ReadInputByte();
  uint32_t b1 = ReadInputByte();
  uint32_t b2 = ReadInputByte();
  l.Position = b1 | ((b2 & 0xF0) << 4);
  return 256 + (b2 & 0x0F);
}

uint32_t LhaDecodeLz5Position(uint32_t fill)
{
  return (fill - s_Larc.Position - 19) & 0xFFF;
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
    if (std::memcmp(id, LHA_METHODS[i].Id, 5) == 0)
      return static_cast<int>(i);
  return -1;
}

void LhaStartMethod(int method, FILE* file)
{
  LhaDecodeState& s = g_LhaDecode;
  s.File = file;
  s.BytesPastEnd = 0;
  s.Error = false;
  s.Produced = 0;
  s.DictionaryBits = LHA_METHODS[method].DictionaryBits;
  std::memset(s.Dictionary, ' ', size_t{1} << s.DictionaryBits);
  if (LHA_METHODS[method].Decoders)
    LHA_METHODS[method].Decoders->Start();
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
