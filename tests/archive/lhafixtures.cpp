/*
 * Builds LHA archives in memory for the tests. MakeLhaMember picks an encoder by method name; the
 * encoder has ParseLz cut the plain bytes into literals and matches, then writes them as that
 * method's codes, and BuildLha wraps the results in headers. The block encoders count a block's
 * symbols first and send the code lengths ahead of the codes, while -lh1- and -lh2- adjust a
 * TestAdaptiveTree after each symbol, in an order a decoder has to repeat exactly. Size and CRC
 * come from a member's plain bytes, not its data, so a test can replace either one alone.
 */
#include "tests/archive/lhafixtures.h"

#include <algorithm>

namespace
{

void PutCode(MsbBitWriter& w, const std::vector<uint32_t>& codes, const std::vector<uint8_t>& lengths,
             uint32_t symbol)
{
  w.Put(codes[symbol], lengths[symbol]);
}

// The code-length code or the position code: a count, then each length in
// three bits (7 and above as 7 followed by ones and a zero), with a two-bit
// count of zeros after the `special`-th.
void PutShortLengths(MsbBitWriter& w, const std::vector<uint8_t>& lengths, uint32_t width, uint32_t special)
{
  // Trailing zero lengths are not sent; the count tells the reader where the list stops.
  uint32_t n = static_cast<uint32_t>(lengths.size());
  while (n > 0 && lengths[n - 1] == 0)
    n--;
  w.Put(n, width);
  for (uint32_t i = 0; i < n;)
  {
    uint32_t c = lengths[i++];
    if (c < 7)
      w.Put(c, 3);
    else
    {
      // Length 7 becomes 1110, length 8 becomes 11110, and each further length adds one more 1.
      w.Put(7, 3);
      for (uint32_t k = 7; k < c; k++)
        w.Put(1, 1);
      w.Put(0, 1);
    }
    // i has already moved past the length just written, so with `special` 3 this runs once lengths
    // 0 to 2 are out. Up to three zero lengths are then skipped and only their number is sent. The
    // position code passes 0xFFFF, which i does not reach, and so has no such field.
    if (i == special)
    {
      uint32_t zeros = 0;
      while (zeros < 3 && i + zeros < n && lengths[i + zeros] == 0)
        zeros++;
      w.Put(zeros, 2);
      i += zeros;
    }
  }
}

std::vector<uint32_t> Counts(size_t n)
{
  return std::vector<uint32_t>(n, 0);
}

// Position p is sent as its bit length, and PutStaticBlock adds the bits below the top one. So 0
// gives 0, 1 gives 1, 2 and 3 give 2, and 4 to 7 give 3.
uint32_t PositionSymbol(uint32_t p)
{
  uint32_t j = 0;
  while ((p >> j) != 0)
    j++;
  return j; // 0 for 0, else the bit length
}

// The literal/length lengths as runs through the code-length code.
struct LengthItem
{
  // Symbol 0 is a single zero length, 1 and 2 are runs of zeros whose size goes in `extra`, and 3
  // upwards is a nonzero length plus 2.
  uint32_t symbol;
  uint32_t extra;
  uint32_t extra_bits;
};

std::vector<LengthItem> LiteralLengthItems(const std::vector<uint8_t>& lengths, uint32_t n)
{
  std::vector<LengthItem> items;
  for (uint32_t i = 0; i < n;)
  {
    if (lengths[i] != 0)
    {
      items.push_back({lengths[i] + 2u, 0, 0});
      i++;
      continue;
    }
    uint32_t run = 0;
    while (i + run < n && lengths[i + run] == 0)
      run++;
    // Nine extra bits cover runs of 20 to 531, and four bits cover 3 to 18. A run of 19 fits
    // neither, so it is split into a run of 18 and a single zero; a run of 2 becomes two single
    // zeros.
    if (run >= 20)
    {
      uint32_t take = std::min(run, 20u + 511u);
      items.push_back({2, take - 20, 9});
      i += take;
    }
    else if (run >= 3)
    {
      uint32_t take = std::min(run, 18u);
      items.push_back({1, take - 3, 4});
      i += take;
    }
    else
    {
      items.push_back({0, 0, 0});
      i++;
    }
  }
  return items;
}

// Writes tokens [from, to) as one block with codes of its own. The count field has 16 bits, so a
// block may hold at most 65535 tokens.
void PutStaticBlock(MsbBitWriter& w, const std::vector<LzToken>& tokens, size_t from, size_t to,
                    uint32_t position_symbols, uint32_t position_width)
{
  auto c_counts = Counts(510);
  auto p_counts = Counts(position_symbols);
  // This pass has to choose symbols just as the writing loop below does, or that loop could meet a
  // symbol that was given no code.
  for (size_t i = from; i < to; i++)
  {
    const LzToken& t = tokens[i];
    if (t.length == 0)
      c_counts[t.literal]++;
    else
    {
      // Lengths 3 to 256 map to 256 to 509, directly after the 256 literals, which makes 510
      // symbols in all.
      c_counts[253 + t.length]++;
      p_counts[PositionSymbol(t.distance - 1)]++;
    }
  }
  auto c_len = CodeLengths(c_counts, 16, false);
  auto p_len = CodeLengths(p_counts, 16, false);
  uint32_t n = 510;
  while (n > 0 && c_len[n - 1] == 0)
    n--;
  auto items = LiteralLengthItems(c_len, n);
  // Lengths are limited to 16, so the largest symbol is 16 + 2 = 18 and 19 counters are enough.
  auto t_counts = Counts(19);
  for (const LengthItem& it : items)
    t_counts[it.symbol]++;
  auto t_len = CodeLengths(t_counts, 16, false);
  auto t_code = CanonicalCodes(t_len);
  auto c_code = CanonicalCodes(c_len);
  auto p_code = CanonicalCodes(p_len);

  // The order is fixed, as each part is needed to read the next: token count, code-length code,
  // literal/length lengths written in that code, position lengths, then the tokens.
  w.Put(static_cast<uint32_t>(to - from), 16);
  PutShortLengths(w, t_len, 5, 3);
  w.Put(n, 9);
  for (const LengthItem& it : items)
  {
    PutCode(w, t_code, t_len, it.symbol);
    w.Put(it.extra, it.extra_bits);
  }
  PutShortLengths(w, p_len, position_width, 0xFFFF);
  for (size_t i = from; i < to; i++)
  {
    const LzToken& t = tokens[i];
    if (t.length == 0)
    {
      PutCode(w, c_code, c_len, t.literal);
      continue;
    }
    PutCode(w, c_code, c_len, 253 + t.length);
    uint32_t p = t.distance - 1;
    uint32_t j = PositionSymbol(p);
    PutCode(w, p_code, p_len, j);
    // The top bit of p is implied by j and left out. For p = 5, j is 3 and the rest, 5 - 4 = 1,
    // goes out in two bits; p = 0 and p = 1 need no extra bits.
    if (j > 1)
      w.Put(p - (1u << (j - 1)), j - 1);
  }
}

// An adaptive Huffman tree kept in order of frequency, lowest first, the
// root last; the children of an inner node are a pair of neighbours, the
// higher one taken by a 1 bit.
struct TestAdaptiveTree
{
  // Holds one entry more than there are nodes: freq[root + 1] is a sentinel of 0xFFFF that stops
  // the search in Count. Halving at 0x8000 keeps real counts below it.
  std::vector<uint32_t> freq;
  // Storing -1 - symbol keeps symbol 0 negative too, so the sign alone tells a leaf from an inner
  // node.
  std::vector<int> kid; // inner: the lower child of the pair; leaf: -1 - symbol
  std::vector<int> up;
  // The node that holds each symbol, or -1 while the symbol is not in the tree. Put and Count need
  // a symbol that is present.
  std::vector<int> leaf_of;
  int low = 0;
  int root = 0;

  // Rebuilds `up` and `leaf_of` from `kid`, which alone defines the shape of the tree.
  void Relink()
  {
    for (int i = low; i <= root; i++)
    {
      if (kid[i] < 0)
        leaf_of[-1 - kid[i]] = i;
      else
        up[kid[i]] = up[kid[i] + 1] = i;
    }
  }

  // Puts every symbol in as a leaf of frequency 1, then joins neighbours in pairs up to the root.
  // With 314 symbols the leaves are nodes 0 to 313 and the root is node 626, so `capacity` must be
  // at least 2 * symbols - 1.
  void Start(int symbols, int capacity)
  {
    freq.assign(capacity + 1, 0);
    kid.assign(capacity, 0);
    up.assign(capacity, -1);
    leaf_of.assign(symbols, -1);
    low = 0;
    root = 2 * symbols - 2;
    for (int i = 0; i < symbols; i++)
    {
      freq[i] = 1;
      kid[i] = -1 - i;
    }
    for (int i = 0, j = symbols; j <= root; i += 2, j++)
    {
      freq[j] = freq[i] + freq[i + 1];
      kid[j] = i;
    }
    freq[root + 1] = 0xFFFF;
    Relink();
  }

  // A tree of one leaf at the top of `capacity` nodes.
  void StartSingle(int symbols, int capacity)
  {
    freq.assign(capacity + 1, 0);
    kid.assign(capacity, 0);
    up.assign(capacity, -1);
    leaf_of.assign(symbols, -1);
    // The root sits at the top because Grow adds nodes below `low`, two at a time. With 255 nodes
    // there is room for 127 more symbols, which ends with `low` at 0.
    root = low = capacity - 1;
    freq[root] = 1;
    freq[root + 1] = 0xFFFF;
    kid[root] = -1;
    leaf_of[0] = root;
  }

  void Put(MsbBitWriter& w, int symbol) const
  {
    std::vector<uint32_t> bits;
    // The walk runs from leaf to root but a decoder goes from root to leaf, so the bits are
    // collected and written in reverse. A leaf that is itself the root takes no bits.
    for (int n = leaf_of[symbol]; n != root; n = up[n])
      bits.push_back(n == kid[up[n]] + 1 ? 1 : 0);
    for (auto b = bits.rbegin(); b != bits.rend(); ++b)
      w.Put(*b, 1);
  }

  // Adds one to the symbol's leaf and to each node above it, keeping the frequencies in ascending
  // order.
  void Count(int symbol)
  {
    int c = leaf_of[symbol];
    for (;;)
    {
      uint32_t k = ++freq[c];
      if (k > freq[c + 1])
      {
        // The node moves to the far end of the run of nodes it has just overtaken. With
        // frequencies 1, 1, 1, 2, raising the first to 2 swaps it with the third.
        int l = c + 1;
        while (k > freq[l + 1])
          l++;
        // `up` is not swapped, because a parent belongs to a position in the order and not to the
        // subtree there. What moved is the subtree, so its leaf or its two children must be
        // pointed to the new place, and the climb goes on from l.
        std::swap(freq[c], freq[l]);
        std::swap(kid[c], kid[l]);
        for (int n : {c, l})
        {
          if (kid[n] < 0)
            leaf_of[-1 - kid[n]] = n;
          else
            up[kid[n]] = up[kid[n] + 1] = n;
        }
        c = l;
      }
      if (c == root)
        return;
      c = up[c];
    }
  }

  // Halves the leaf frequencies and builds the inner nodes anew. Relink at the end restores the
  // links that the moves leave out of date.
  void Halve()
  {
    std::vector<std::pair<uint32_t, int>> leaves;
    // Rounding up keeps a count of 1 at 1. The leaves are copied out first since the loop below
    // overwrites their nodes, and halving leaves them in ascending order.
    for (int i = low; i <= root; i++)
      if (kid[i] < 0)
        leaves.push_back({(freq[i] + 1) / 2, kid[i]});
    int j = low;
    for (auto& [f, k] : leaves)
    {
      freq[j] = f;
      kid[j] = k;
      j++;
    }
    for (int i = low; j <= root; i += 2, j++)
    {
      // Each new parent is inserted in order of frequency, after any equal ones. Leaves of 1, 1, 4
      // first give a parent of 2, which pushes the 4 up, and then a root of 6. The parent is at
      // least as frequent as either child, so the shift never reaches the pair being joined.
      uint32_t f = freq[i] + freq[i + 1];
      int k = j;
      while (k > low && f < freq[k - 1])
        k--;
      for (int m = j; m > k; m--)
      {
        freq[m] = freq[m - 1];
        kid[m] = kid[m - 1];
      }
      freq[k] = f;
      kid[k] = i;
    }
    Relink();
  }

  // Splits the lowest node, which is a leaf since children lie below their parent. The old leaf
  // moves to old - 1, the new symbol goes to old - 2 with frequency 0, and `old` becomes their
  // parent with its frequency unchanged. `low` must be at least 2.
  void Grow(int symbol)
  {
    int old = low;
    kid[old - 1] = kid[old];
    freq[old - 1] = freq[old];
    kid[old - 2] = -1 - symbol;
    freq[old - 2] = 0;
    kid[old] = old - 2;
    low = old - 2;
    leaf_of[-1 - kid[old - 1]] = old - 1;
    leaf_of[symbol] = old - 2;
    up[old - 1] = up[old - 2] = old;
  }
};

// The LHarc fixed position code for the upper six bits (-lh1-).
void PutFixedLh1Position(MsbBitWriter& w, uint32_t p)
{
  static std::vector<uint8_t> lengths;
  static std::vector<uint32_t> codes;
  if (lengths.empty())
  {
    // Gives 3 bits to value 0, 4 to 1-3, 5 to 4-11, 6 to 12-23, 7 to 24-47 and 8 to 48-63, which
    // together form a complete code. The tables are filled on first use.
    for (uint32_t i = 0; i < 64; i++)
      lengths.push_back(static_cast<uint8_t>(3 + (i >= 1) + (i >= 4) + (i >= 12) + (i >= 24) + (i >= 48)));
    codes = CanonicalCodes(lengths);
  }
  PutCode(w, codes, lengths, p >> 6);
  w.Put(p & 63, 6);
}

// The symbol and extra byte of a literal/length code of -lh2- and -lh3-:
// 285 stands for itself and the 255 codes above it.
void PutWithExtra(uint32_t code, uint32_t* symbol, uint32_t* extra)
{
  *symbol = std::min(code, 285u);
  *extra = code - *symbol;
}

} // namespace

// Bitwise CRC-16 with the reflected polynomial 0xA001 and a start value of 0. The single byte 0x01
// gives 0xC0C1, and empty data give 0.
uint16_t LhaCrc16(const Bytes& data)
{
  uint16_t crc = 0;
  for (uint8_t b : data)
  {
    crc ^= b;
    for (int i = 0; i < 8; i++)
      crc = static_cast<uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
  }
  return crc;
}

Bytes BuildLha(const std::vector<LhaFixtureMember>& members, bool terminated, const Bytes& prefix)
{
  Bytes out = prefix;
  for (const LhaFixtureMember& m : members)
  {
    // Flipping one bit is enough to make the stored CRC differ from that of the plain bytes.
    uint16_t crc = static_cast<uint16_t>(LhaCrc16(m.plain) ^ (m.bad_crc ? 1 : 0));
    std::vector<std::pair<uint8_t, Bytes>> extended = m.extended;
    // The name goes last in the chain, after the extended headers the test has supplied.
    if (m.level > 0)
      extended.push_back({1, Bytes(m.name.begin(), m.name.end())});
    Bytes ext;
    for (const auto& [type, data] : extended)
    {
      ext.push_back(type);
      ext.insert(ext.end(), data.begin(), data.end());
      Put16(ext, 0); // the next size, set below
    }
    // Each extended header's size is stored just before it.
    std::vector<uint32_t> sizes;
    // Three bytes on top of the data: the type and the two-byte size of the next header. The name
    // "game.sfc" makes 8 + 3 = 11.
    for (const auto& e : extended)
      sizes.push_back(static_cast<uint32_t>(e.second.size() + 3));
    Bytes h;
    auto common = [&](uint32_t compressed)
    {
      h.insert(h.end(), m.method.begin(), m.method.end());
      Put32(h, compressed);
      Put32(h, static_cast<uint32_t>(m.plain.size()));
      Put32(h, 0x2A215800); // 2001-01-01 11:00
      h.push_back(m.level == 2 ? 0x20 : 0x20);
      h.push_back(static_cast<uint8_t>(m.level));
    };
    uint32_t first_size = sizes.empty() ? 0 : sizes[0];
    // Fills in the next-size fields of the chain.
    size_t at = 0;
    for (size_t i = 0; i < sizes.size(); i++)
    {
      // `at` is now the end of header i, whose last two bytes hold the size of the one after it,
      // or 0 at the end of the chain. With sizes 219 and 11, bytes 217 and 218 get 11 and bytes
      // 228 and 229 stay 0.
      at += sizes[i];
      uint32_t next = i + 1 < sizes.size() ? sizes[i + 1] : 0;
      ext[at - 2] = static_cast<uint8_t>(next);
      ext[at - 1] = static_cast<uint8_t>(next >> 8);
    }
    Bytes header;
    if (m.level == 2)
    {
      common(static_cast<uint32_t>(m.data.size()));
      Put16(h, crc);
      h.push_back('U');
      Put16(h, first_size);
      h.insert(h.end(), ext.begin(), ext.end());
      // The level-2 size covers the whole header including its own two bytes: 26 plus the extended
      // headers.
      uint32_t total = static_cast<uint32_t>(h.size() + 2);
      Put16(header, total);
      header.insert(header.end(), h.begin(), h.end());
    }
    else
    {
      // At level 1 the extended headers count as compressed data, so 9000 stored bytes with an
      // 11-byte name header are recorded as 9011. Any level other than 1 or 2 gets the level-0
      // layout here, differing in the level byte alone, and its extended headers are not written.
      uint32_t compressed = static_cast<uint32_t>(m.data.size() + (m.level == 1 ? ext.size() : 0));
      common(compressed);
      std::string name = m.level == 1 ? "" : m.name;
      h.push_back(static_cast<uint8_t>(name.size()));
      h.insert(h.end(), name.begin(), name.end());
      Put16(h, crc);
      if (m.level == 1)
      {
        h.push_back('U');
        Put16(h, first_size);
      }
      // The size and sum bytes cover h but neither themselves nor the level-1 extended headers. h
      // must fit in 255 bytes, which leaves a level-0 name at most 233.
      uint32_t sum = 0;
      for (uint8_t b : h)
        sum += b;
      header.push_back(static_cast<uint8_t>(h.size()));
      header.push_back(static_cast<uint8_t>(sum));
      header.insert(header.end(), h.begin(), h.end());
      if (m.level == 1)
        header.insert(header.end(), ext.begin(), ext.end());
    }
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), m.data.begin(), m.data.end());
  }
  if (terminated)
    out.push_back(0);
  return out;
}

LhaFixtureMember MakeLhaMember(const std::string& name, const std::string& method, const Bytes& plain,
                               int level)
{
  LhaFixtureMember m;
  m.name = name;
  m.method = method;
  m.plain = plain;
  m.level = level;
  if (method == "-lh1-")
    m.data = EncodeLh1(plain);
  else if (method == "-lh2-")
    m.data = EncodeLh2(plain);
  else if (method == "-lh3-")
    m.data = EncodeLh3(plain, true);
  else if (method == "-lh4-" || method == "-lh5-" || method == "-lh6-" || method == "-lh7-")
  {
    // Indexed by the method's digit, so -lh4- takes 12 and -lh7- takes 16.
    static const uint32_t BITS[] = {12, 13, 15, 16};
    m.data = EncodeLhaStatic(plain, {BITS[method[3] - '4'], 20000});
  }
  else if (method == "-lzs-")
    m.data = EncodeLzs(plain);
  else if (method == "-lz5-")
    m.data = EncodeLz5(plain);
  else
    m.data = plain;
  return m;
}

Bytes EncodeLhaStatic(const Bytes& plain, const LhaStaticOptions& options)
{
  // The count must include the symbol for the longest position. With 13 bits the greatest
  // distance, 8191, is stored as 8190, whose bit length 13 is the last of 14 symbols; 15 and 16
  // bits need 16 and 17. Those counts no longer fit in four bits, hence the wider field.
  uint32_t np = options.dictionary_bits > 13 ? (options.dictionary_bits == 16 ? 17 : 16) : 14;
  uint32_t width = options.dictionary_bits > 13 ? 5 : 4;
  auto tokens = ParseLz(plain, (size_t{1} << options.dictionary_bits) - 1, 3, 256);
  MsbBitWriter w;
  for (size_t from = 0; from < tokens.size(); from += options.block_codes)
    PutStaticBlock(w, tokens, from, std::min(tokens.size(), from + options.block_codes), np, width);
  return w.Finish();
}

Bytes EncodeLh3(const Bytes& plain, bool explicit_positions)
{
  auto tokens = ParseLz(plain, 8191, 3, 256);
  MsbBitWriter w;
  const size_t block = 30000;
  for (size_t from = 0; from < tokens.size(); from += block)
  {
    size_t to = std::min(tokens.size(), from + block);
    auto c_counts = Counts(286);
    auto p_counts = Counts(128);
    for (size_t i = from; i < to; i++)
    {
      uint32_t symbol, extra;
      // A match of length 35 has code 288 and is sent as symbol 285 with an extra byte of 3.
      PutWithExtra(tokens[i].length ? 253 + tokens[i].length : tokens[i].literal, &symbol, &extra);
      c_counts[symbol]++;
      if (tokens[i].length)
        p_counts[(tokens[i].distance - 1) >> 6]++;
    }
    auto c_len = CodeLengths(c_counts, 16, false);
    auto c_code = CanonicalCodes(c_len);
    std::vector<uint8_t> p_len;
    // Explicit position lengths are sent as plain four-bit numbers, so they may not exceed 15.
    if (explicit_positions)
      p_len = CodeLengths(p_counts, 15, false);
    else
      for (uint32_t i = 0; i < 128; i++)
        p_len.push_back(
            static_cast<uint8_t>(2 + (i >= 1) * 2 + (i >= 3) + (i >= 6) + (i >= 13) + (i >= 31) + (i >= 78)));
    auto p_code = CanonicalCodes(p_len);
    w.Put(static_cast<uint32_t>(to - from), 16);
    for (uint8_t l : c_len)
    {
      // One bit says whether the symbol is used. Its length follows less 1, so that 1 to 16 fit in
      // four bits.
      w.Put(l ? 1 : 0, 1);
      if (l)
        w.Put(l - 1u, 4);
    }
    w.Put(explicit_positions ? 1 : 0, 1);
    if (explicit_positions)
      for (uint8_t l : p_len)
        w.Put(l, 4);
    for (size_t i = from; i < to; i++)
    {
      const LzToken& t = tokens[i];
      uint32_t symbol, extra;
      PutWithExtra(t.length ? 253 + t.length : t.literal, &symbol, &extra);
      PutCode(w, c_code, c_len, symbol);
      if (symbol == 285)
        w.Put(extra, 8);
      if (t.length)
      {
        uint32_t p = t.distance - 1;
        PutCode(w, p_code, p_len, p >> 6);
        w.Put(p & 63, 6);
      }
    }
  }
  return w.Finish();
}

Bytes EncodeLh1(const Bytes& plain)
{
  auto tokens = ParseLz(plain, 4095, 3, 60);
  TestAdaptiveTree tree;
  tree.Start(314, 627);
  MsbBitWriter w;
  for (const LzToken& t : tokens)
  {
    int symbol = t.length ? 253 + static_cast<int>(t.length) : t.literal;
    tree.Put(w, symbol);
    // The symbol has gone out under the old tree, and halving comes before counting. A decoder
    // must do it in the same order, or its tree drifts away from this one.
    if (tree.freq[tree.root] == 0x8000)
      tree.Halve();
    tree.Count(symbol);
    if (t.length)
      PutFixedLh1Position(w, t.distance - 1);
  }
  return w.Finish();
}

Bytes EncodeLh2(const Bytes& plain)
{
  auto tokens = ParseLz(plain, 8191, 3, 256);
  TestAdaptiveTree tree;
  tree.Start(286, 627);
  TestAdaptiveTree positions;
  positions.StartSingle(128, 255);
  // Starts at 0 while the root starts at 1, so the first halving comes with the root at 0x8001.
  // From then on it equals the root's frequency.
  uint32_t position_total = 0;
  uint32_t growth = 64;
  uint32_t produced = 0;
  auto count_position = [&](int symbol)
  {
    if (position_total == 0x8000)
    {
      positions.Halve();
      position_total = positions.freq[positions.root];
    }
    positions.Count(symbol);
    position_total++;
  };
  MsbBitWriter w;
  for (const LzToken& t : tokens)
  {
    uint32_t symbol, extra;
    PutWithExtra(t.length ? 253 + t.length : t.literal, &symbol, &extra);
    tree.Put(w, static_cast<int>(symbol));
    if (tree.freq[tree.root] == 0x8000)
      tree.Halve();
    tree.Count(static_cast<int>(symbol));
    if (symbol == 285)
      w.Put(extra, 8);
    if (t.length)
    {
      // Adds a position symbol once the output is long enough for a match to need it. After 65
      // bytes a distance of 65 is possible, stored as 64, which is symbol 1. The loop stops after
      // symbol 127.
      while (produced > growth && growth < 8192)
      {
        positions.Grow(static_cast<int>(growth / 64));
        // The new symbol must be counted at once. While it stands at 0 its sibling is as frequent
        // as their parent, and counting the sibling would swap it with its own parent and break
        // the tree.
        count_position(static_cast<int>(growth / 64));
        growth += 64;
      }
      uint32_t p = t.distance - 1;
      positions.Put(w, static_cast<int>(p >> 6));
      count_position(static_cast<int>(p >> 6));
      w.Put(p & 63, 6);
      produced += t.length;
    }
    else
      produced++;
  }
  return w.Finish();
}

Bytes EncodeLzs(const Bytes& plain)
{
  auto tokens = ParseLz(plain, 2047 - 17, 3, 17);
  MsbBitWriter w;
  uint32_t fill = 0;
  for (const LzToken& t : tokens)
  {
    if (t.length == 0)
    {
      w.Put(1, 1);
      w.Put(t.literal, 8);
      fill++;
      continue;
    }
    w.Put(0, 1);
    // The match is stored as a place in the 2048-byte window, offset by 17, and not as a distance.
    // With two bytes written and a distance of 2, it is -17 modulo 2048, or 2031.
    w.Put((fill - t.distance - 17) & 0x7FF, 11);
    w.Put(t.length - 2, 4);
    fill += t.length;
  }
  return w.Finish();
}

Bytes EncodeLz5(const Bytes& plain)
{
  auto tokens = ParseLz(plain, 4095 - 18, 3, 18);
  Bytes out;
  Bytes group;
  uint32_t flags = 0;
  uint32_t items = 0;
  uint32_t fill = 0;
  // The flag byte stands before its eight items but is known only after them, so the items wait in
  // `group`.
  auto flush = [&]()
  {
    out.push_back(static_cast<uint8_t>(flags));
    out.insert(out.end(), group.begin(), group.end());
    group.clear();
    flags = 0;
    items = 0;
  };
  for (const LzToken& t : tokens)
  {
    if (t.length == 0)
    {
      flags |= 1u << items;
      group.push_back(t.literal);
      fill++;
    }
    else
    {
      uint32_t p = (fill - t.distance - 18) & 0xFFF;
      group.push_back(static_cast<uint8_t>(p));
      // The first byte holds the low eight bits of the position; this one holds the top four, with
      // the length less 3 below them. With fill 100, distance 20 and length 5, p is 62 and the
      // bytes are 0x3E and 0x02.
      group.push_back(static_cast<uint8_t>(((p >> 4) & 0xF0) | (t.length - 3)));
      fill += t.length;
    }
    if (++items == 8)
      flush();
  }
  // The last group may have fewer than eight items; its unused flag bits stay 0.
  if (items > 0)
    flush();
  return out;
}
