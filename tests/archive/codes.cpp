/*
 * Makes and packs test data for archives. ParseLz walks the plain bytes and asks a Matcher for
 * earlier copies, giving literals and matches; CodeLengths turns symbol counts into bit lengths,
 * and CanonicalCodes turns lengths into the codes to write. The bit writers hold a part-filled
 * byte or word between calls, so Finish or Align has to follow the last Put, or the final bits
 * stay out of the output.
 */
#include "tests/archive/codes.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <sys/wait.h>

void Put16(Bytes& b, uint32_t v)
{
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& b, uint32_t v)
{
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Put(5, 3) then Put(1, 2) sets bits 0, 2 and 3, so Finish gives the single byte 13.
void LsbBitWriter::Put(uint32_t value, uint32_t bits)
{
  for (uint32_t i = 0; i < bits; i++)
  {
    buffer |= ((value >> i) & 1) << count;
    if (++count == 8)
    {
      out.push_back(static_cast<uint8_t>(buffer));
      buffer = 0;
      count = 0;
    }
  }
}

Bytes LsbBitWriter::Finish()
{
  if (count > 0)
    out.push_back(static_cast<uint8_t>(buffer));
  // With the count cleared, a second Finish returns the same bytes instead of adding the
  // part-filled byte again.
  buffer = 0;
  count = 0;
  return out;
}

void MsbBitWriter::Put(uint32_t value, uint32_t bits)
{
  for (int i = static_cast<int>(bits) - 1; i >= 0; i--)
  {
    buffer = (buffer << 1) | ((value >> i) & 1);
    if (++count == 8)
    {
      out.push_back(static_cast<uint8_t>(buffer));
      buffer = 0;
      count = 0;
    }
  }
}

Bytes MsbBitWriter::Finish()
{
  if (count > 0)
    Put(0, 8 - count);
  return out;
}

namespace
{

uint32_t MatchKey(const Bytes& data, size_t pos)
{
  return data[pos] | (data[pos + 1] << 8) | (data[pos + 2] << 16);
}

} // namespace

void Matcher::Insert(size_t pos)
{
  if (pos + 3 <= data.size())
  {
    auto& chain = chains[MatchKey(data, pos)];
    chain.push_back(pos);
    // Dropping the oldest position bounds the work of Find, so a longer match further back than 48
    // equal keys is missed.
    if (chain.size() > 48)
      chain.erase(chain.begin());
  }
}

void Matcher::Find(size_t pos, size_t* length, size_t* distance) const
{
  *length = 0;
  *distance = 0;
  if (pos + 3 > data.size())
    return;
  auto it = chains.find(MatchKey(data, pos));
  if (it == chains.end())
    return;
  for (auto c = it->second.rbegin(); c != it->second.rend(); ++c)
  {
    size_t d = pos - *c;
    // Positions are inserted in rising order, so going backwards the distance only grows and the
    // rest of the chain is too far as well.
    if (d > max_distance)
      break;
    size_t n = 0;
    // The copy may run into the bytes being matched: in "aaaa" position 1 matches at distance 1
    // for length 3.
    while (n < max_length && pos + n < data.size() && data[*c + n] == data[pos + n])
      n++;
    // Only a strictly longer match replaces the best, so the nearest of equal ones wins.
    if (n > *length)
    {
      *length = n;
      *distance = d;
    }
  }
}

std::vector<LzToken> ParseLz(const Bytes& plain, size_t max_distance, size_t min_length, size_t max_length)
{
  std::vector<LzToken> tokens;
  Matcher matcher(plain, max_distance, max_length);
  for (size_t pos = 0; pos < plain.size();)
  {
    size_t length, distance;
    matcher.Find(pos, &length, &distance);
    if (length >= min_length && length >= 3)
    {
      tokens.push_back({static_cast<uint32_t>(length), static_cast<uint32_t>(distance), 0});
      // Positions inside the match are entered too, so that later matches can start there.
      for (size_t i = 0; i < length; i++)
        matcher.Insert(pos + i);
      pos += length;
      continue;
    }
    tokens.push_back({0, 0, plain[pos]});
    matcher.Insert(pos);
    pos++;
  }
  return tokens;
}

void WordBitWriter::Put(uint32_t value, uint32_t bits)
{
  for (int i = static_cast<int>(bits) - 1; i >= 0; i--)
  {
    buffer = (buffer << 1) | ((value >> i) & 1);
    if (++count == 16)
    {
      // The first bit put lands in bit 15, and the low byte goes out first: a single 1 bit, then
      // Align, gives 0x00 0x80.
      out.push_back(static_cast<uint8_t>(buffer));
      out.push_back(static_cast<uint8_t>(buffer >> 8));
      buffer = 0;
      count = 0;
    }
  }
}

void WordBitWriter::Align()
{
  if (count > 0)
    Put(0, 16 - count);
}

// The counts must not be empty, and 2^limit must be at least the number of coded symbols, as the
// flat fallback does not look at the limit.
std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& counts, uint32_t limit, bool every_symbol)
{
  size_t n = counts.size();
  std::vector<uint32_t> weight(counts);
  if (every_symbol)
    for (auto& w : weight)
      w++;
  std::vector<size_t> used;
  for (size_t i = 0; i < n; i++)
    if (weight[i] > 0)
      used.push_back(i);
  // A complete code needs two symbols at least.
  for (size_t i = 0; used.size() < 2 && i < n; i++)
    if (weight[i] == 0)
    {
      // A symbol without a count still gets a code here: counts {0, 0, 5} give lengths {1, 0, 1}.
      weight[i] = 1;
      used.push_back(i);
    }
  std::sort(used.begin(), used.end());
  std::vector<uint8_t> lengths(n, 0);
  // Huffman by merging the two lightest nodes.
  struct Node
  {
    uint64_t weight;
    int left, right;
    size_t symbol;
  };
  std::vector<Node> nodes;
  using Entry = std::pair<uint64_t, int>;
  // Equal weights are taken in order of node index, which makes the lengths repeatable. Counts {5,
  // 2, 1} merge 1 with 2, then 3 with 5, for lengths {1, 2, 2}.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
  for (size_t s : used)
  {
    nodes.push_back({weight[s], -1, -1, s});
    heap.push({weight[s], static_cast<int>(nodes.size() - 1)});
  }
  while (heap.size() > 1)
  {
    auto a = heap.top();
    heap.pop();
    auto b = heap.top();
    heap.pop();
    nodes.push_back({a.first + b.first, a.second, b.second, 0});
    heap.push({a.first + b.first, static_cast<int>(nodes.size() - 1)});
  }
  bool fits = true;
  std::vector<std::pair<int, uint32_t>> stack = {{heap.top().second, 0}};
  while (!stack.empty())
  {
    auto [index, depth] = stack.back();
    stack.pop_back();
    const Node& node = nodes[index];
    if (node.left < 0)
    {
      lengths[node.symbol] = static_cast<uint8_t>(depth);
      fits = fits && depth <= limit;
      continue;
    }
    stack.push_back({node.left, depth + 1});
    stack.push_back({node.right, depth + 1});
  }
  if (fits)
    return lengths;
  // The flattest complete code: 2^k >= m codes, the first ones one bit shorter.
  size_t m = used.size();
  uint32_t k = 0;
  while ((size_t{1} << k) < m)
    k++;
  // Five symbols need k = 3, so 8 - 5 = 3 of them get 2 bits and two get 3 bits, which uses up the
  // code space exactly.
  size_t shorter = (size_t{1} << k) - m; // codes of k - 1 bits
  std::fill(lengths.begin(), lengths.end(), 0);
  for (size_t i = 0; i < m; i++)
    lengths[used[i]] = static_cast<uint8_t>(i < shorter ? k - 1 : k);
  return lengths;
}

std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths)
{
  uint32_t count[33] = {};
  for (uint8_t l : lengths)
    count[l]++;
  // Symbols of length 0 take no code space; counting them would shift every code.
  count[0] = 0;
  uint32_t next[33] = {};
  uint32_t code = 0;
  for (int l = 1; l <= 32; l++)
  {
    // Lengths {2, 1, 3, 3} start at 0, 2 and 6 for 1, 2 and 3 bits, giving the codes 10, 0, 110
    // and 111.
    code = (code + count[l - 1]) << 1;
    next[l] = code;
  }
  std::vector<uint32_t> codes(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); s++)
    if (lengths[s])
      codes[s] = next[lengths[s]]++;
  return codes;
}

Bytes MakePayload(size_t size, uint32_t seed)
{
  Bytes out;
  out.reserve(size);
  uint32_t x = seed * 2654435761u + 1;
  auto next = [&x]()
  {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  while (out.size() < size)
  {
    uint32_t r = next();
    switch (r % 4)
    {
      case 0: // a run
        out.insert(out.end(), 3 + (r >> 8) % 40, static_cast<uint8_t>(r >> 16));
        break;
      case 1: // a repeat of earlier bytes
        if (out.size() > 300)
        {
          // The distance back is 1 to 8000 and can be shorter than the length, so the copy goes
          // byte by byte over what it has just added.
          size_t from = out.size() - 1 - (r >> 4) % std::min<size_t>(out.size() - 1, 8000);
          size_t length = 3 + (r >> 20) % 300;
          for (size_t i = 0; i < length; i++)
            out.push_back(out[from + i]);
        }
        break;
      default: // a few bytes from a small alphabet, sometimes the marker 144 and 0xE8
        for (int i = 0; i < 6; i++)
        {
          uint32_t v = next();
          out.push_back(v % 17 == 0 ? 144 : v % 19 == 0 ? 0xE8 : static_cast<uint8_t>('a' + v % 20));
        }
        break;
    }
  }
  out.resize(size);
  return out;
}

int RunCommand(const std::string& command)
{
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quote(const std::string& text)
{
  std::string q = "'";
  // A quote inside the text closes the string, adds an escaped quote and opens it again: it's
  // becomes 'it'\''s'.
  for (char c : text)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
