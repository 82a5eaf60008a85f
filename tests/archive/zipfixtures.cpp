/*
 * Builds zip archives in memory and packs data with the old methods shrink, reduce and implode, so
 * that a reader can be tested on them. BuildZip writes the entries, then the directory, then the
 * end record, and takes each entry's packed data as given. MakeLegacyEntry prepares such an entry
 * by choosing an encoder from the method number. The encoders write their bits through
 * LsbBitWriter, and reduce and implode first turn the input into repeats found by Matcher, to
 * which they insert every position they pass.
 */
#include "tests/archive/zipfixtures.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <zlib.h>

namespace
{

uint32_t Crc(const Bytes& b)
{
  return static_cast<uint32_t>(crc32(0, b.data(), static_cast<uInt>(b.size())));
}

// Code 110 of length 3, for example, goes out as the bits 0, 0, 1.
void PutTreeCode(LsbBitWriter& w, uint32_t code, uint32_t length)
{
  // Tree codes go most significant bit first, complemented.
  for (int i = static_cast<int>(length) - 1; i >= 0; i--)
    w.Put(((code >> i) & 1) ^ 1, 1);
}

// Writes the code lengths as runs: the high four bits hold the run minus 1, the low four the
// length minus 1. Twenty lengths of 8 become 0xF7 (sixteen) and 0x37 (four). Lengths must lie
// between 1 and 16, and the leading byte holds the number of packed bytes minus 1.
void PutShannonFanoLengths(LsbBitWriter& w, const std::vector<uint8_t>& lengths)
{
  Bytes packed;
  for (size_t i = 0; i < lengths.size();)
  {
    size_t run = 1;
    while (run < 16 && i + run < lengths.size() && lengths[i + run] == lengths[i])
      run++;
    packed.push_back(static_cast<uint8_t>(((run - 1) << 4) | (lengths[i] - 1)));
    i += run;
  }
  w.Put(static_cast<uint32_t>(packed.size() - 1), 8);
  for (uint8_t b : packed)
    w.Put(b, 8);
}

} // namespace

// Offsets are counted from the start of the archive proper. The prefix is put in front last and is
// not included in them, so it acts as a foreign stub that the reader must detect.
Bytes BuildZip(const std::vector<ZipFixtureEntry>& entries, const Bytes& prefix, const std::string& comment)
{
  Bytes archive;
  Bytes central;
  for (const ZipFixtureEntry& e : entries)
  {
    // The flipped bit goes into both headers, so they still agree and only a check against the
    // data fails.
    uint32_t crc = Crc(e.plain) ^ (e.bad_crc ? 1u : 0u);
    // The local and the directory header share this run of fields, and writing both from one place
    // keeps them equal.
    auto header = [&](Bytes& b, bool local)
    {
      Put16(b, 20); // version needed
      Put16(b, e.flags);
      Put16(b, e.method);
      // The upper half is the date 0x2101: year 16 after 1980, month 8, day 1. The lower half is
      // the time, zero.
      Put32(b, 0x21010000); // 1996-08-01 00:00
      Put32(b, crc);
      Put32(b, static_cast<uint32_t>(e.data.size()));
      Put32(b, static_cast<uint32_t>(e.plain.size()));
      Put16(b, static_cast<uint32_t>(e.name.size()));
      Put16(b, 0); // extra field
      (void)local;
    };
    // Taken before the signature is written, because the directory must point at the header's
    // first byte.
    uint32_t local_offset = static_cast<uint32_t>(archive.size());
    Put32(archive, 0x04034B50);
    header(archive, true);
    archive.insert(archive.end(), e.name.begin(), e.name.end());
    archive.insert(archive.end(), e.data.begin(), e.data.end());

    Put32(central, 0x02014B50);
    Put16(central, 20); // version made by
    header(central, false);
    Put16(central, 0); // comment
    Put16(central, 0); // disk
    Put16(central, 0); // internal attributes
    Put32(central, 0); // external attributes
    Put32(central, local_offset);
    central.insert(central.end(), e.name.begin(), e.name.end());
  }
  uint32_t directory_offset = static_cast<uint32_t>(archive.size());
  archive.insert(archive.end(), central.begin(), central.end());
  Put32(archive, 0x06054B50);
  Put16(archive, 0);
  Put16(archive, 0);
  Put16(archive, static_cast<uint32_t>(entries.size()));
  Put16(archive, static_cast<uint32_t>(entries.size()));
  Put32(archive, static_cast<uint32_t>(central.size()));
  Put32(archive, directory_offset);
  Put16(archive, static_cast<uint32_t>(comment.size()));
  archive.insert(archive.end(), comment.begin(), comment.end());
  Bytes file = prefix;
  file.insert(file.end(), archive.begin(), archive.end());
  return file;
}

// Reduce methods 2 to 5 become factors 1 to 4. A method without an encoder here gets the plain
// bytes as its data, under the number given.
ZipFixtureEntry MakeLegacyEntry(const std::string& name, uint16_t method, const Bytes& plain, bool implode_8k,
                                bool implode_literal_tree)
{
  ZipFixtureEntry e;
  e.name = name;
  e.method = method;
  e.plain = plain;
  if (method == 1)
    e.data = EncodeShrink(plain);
  else if (method >= 2 && method <= 5)
    e.data = EncodeReduce(plain, method - 1);
  else if (method == 6)
  {
    e.data = EncodeImplode(plain, implode_8k, implode_literal_tree);
    // The imploded stream does not state its window size or whether it has a literal tree, so the
    // flags must match the encoder's arguments.
    e.flags = static_cast<uint16_t>((implode_8k ? 2 : 0) | (implode_literal_tree ? 4 : 0));
  }
  else
    e.data = plain;
  return e;
}

// LZW with codes of 9 to 13 bits. Code 256 introduces a command: 1 widens the codes by a bit, 2 is
// the partial clear. Entries therefore start at 257, and a prefix of -1 marks a free code.
Bytes EncodeShrink(const Bytes& plain)
{
  constexpr uint32_t CODES = 8192;
  std::vector<int32_t> prefix(CODES, -1);
  std::vector<uint8_t> suffix(CODES, 0);
  std::unordered_map<uint32_t, uint32_t> dictionary; // (prefix << 8 | byte) -> code
  uint32_t next_free = 257;
  uint32_t code_size = 9;
  LsbBitWriter w;
  if (plain.empty())
    return w.Finish();

  auto emit = [&](uint32_t code)
  {
    // The first code of 512 or more is preceded by 256 and 1, both in 9 bits, and then written in
    // 10 bits itself.
    while (code >= (1u << code_size))
    {
      w.Put(256, code_size);
      w.Put(1, code_size);
      code_size++;
    }
    w.Put(code, code_size);
  };
  auto add = [&](uint32_t p, uint8_t c)
  {
    prefix[next_free] = static_cast<int32_t>(p);
    suffix[next_free] = c;
    dictionary[(p << 8) | c] = next_free;
    // After a partial clear the free codes are scattered, so the search skips those still in use.
    do
      next_free++;
    while (next_free < CODES && prefix[next_free] != -1);
  };
  // Frees every code that is no other code's prefix; the decoder does the
  // same when it reads the clear.
  auto partial_clear = [&]()
  {
    // The marks are complete before anything is freed. If 300 is the prefix of 301 and 301 of
    // nothing, only 301 goes; marking while freeing could release the whole chain.
    std::vector<bool> is_prefix(CODES, false);
    for (uint32_t i = 257; i < CODES; i++)
      if (prefix[i] >= 257)
        is_prefix[prefix[i]] = true;
    for (uint32_t i = 257; i < CODES; i++)
      if (!is_prefix[i] && prefix[i] != -1)
      {
        // The dictionary key is made from the prefix, so it has to be erased before the prefix is
        // reset.
        dictionary.erase((static_cast<uint32_t>(prefix[i]) << 8) | suffix[i]);
        prefix[i] = -1;
      }
    next_free = 257;
    while (next_free < CODES && prefix[next_free] != -1)
      next_free++;
  };

  // The decoder adds each entry one code later than the encoder, when it
  // reads the code after the entry's prefix.  No code may reach it while
  // its table is full: once the encoder's table fills, the next byte goes
  // out as a single-byte code (which takes the decoder's last entry) and the
  // table is cleared at once.  That code is the prefix of the next entry and,
  // being a single byte, is never freed.
  uint32_t current = plain[0];
  for (size_t i = 1; i < plain.size(); i++)
  {
    uint8_t c = plain[i];
    auto found = next_free < CODES ? dictionary.find((current << 8) | c) : dictionary.end();
    if (found != dictionary.end())
    {
      current = found->second;
      continue;
    }
    emit(current);
    if (next_free >= CODES)
    {
      w.Put(256, code_size);
      w.Put(2, code_size);
      partial_clear();
    }
    add(current, c);
    current = c;
  }
  // The loop emits a string only when the next byte does not extend it, so the last one is still
  // pending here.
  emit(current);
  return w.Finish();
}

// Two stages: repeats are replaced by escape sequences starting with 144, then each byte is coded
// by its place among the frequent followers of the byte before. Factor 1 gives 7 length bits and
// distances up to 512; factor 4 gives 4 bits and 4096.
Bytes EncodeReduce(const Bytes& plain, int factor)
{
  const uint32_t length_mask = (1u << (8 - factor)) - 1;
  const size_t max_distance = (size_t{1} << factor) * 256;
  const size_t max_length = length_mask + 255 + 3;
  // The repeat stage.
  Bytes stage;
  Matcher matcher(plain, max_distance, max_length);
  for (size_t pos = 0; pos < plain.size();)
  {
    size_t length, distance;
    matcher.Find(pos, &length, &distance);
    uint32_t len = length >= 3 ? static_cast<uint32_t>(length - 3) : 0;
    // Packs the upper distance bits above the length bits. With factor 1, length 10 and distance
    // 300, this is (299 >> 8) << 7 | 7 = 135, and the sequence is 144, 135, 43.
    uint32_t v = static_cast<uint32_t>(((distance - 1) >> 8) << (8 - factor)) | std::min(len, length_mask);
    // A v of 0 after 144 would read as a literal 144, so a repeat of length 3 at a distance up to
    // 256 is written as literals.
    if (length >= 3 && v != 0)
    {
      stage.push_back(144);
      stage.push_back(static_cast<uint8_t>(v));
      // A full length field announces another byte, which must follow even when it is 0, as for
      // length 130 with factor 1.
      if (len >= length_mask)
        stage.push_back(static_cast<uint8_t>(len - length_mask));
      stage.push_back(static_cast<uint8_t>((distance - 1) & 0xFF));
      for (size_t i = 0; i < length; i++)
        matcher.Insert(pos + i);
      pos += length;
      continue;
    }
    stage.push_back(plain[pos]);
    if (plain[pos] == 144)
      stage.push_back(0);
    matcher.Insert(pos);
    pos++;
  }
  // The probabilistic stage: each byte's set holds its most frequent
  // followers, of a size that differs from set to set.
  std::vector<std::map<uint8_t, uint32_t>> follow(256);
  // Counting and writing both start from 0 as the preceding byte, so the first byte is coded with
  // the set it was counted in.
  uint8_t last = 0;
  for (uint8_t b : stage)
  {
    follow[last][b]++;
    last = b;
  }
  std::vector<Bytes> sets(256);
  for (int s = 0; s < 256; s++)
  {
    std::vector<std::pair<uint32_t, uint8_t>> ranked;
    for (auto [b, n] : follow[s])
      ranked.push_back({n, b});
    // Sorts by falling count, and equal counts by falling byte value, which makes the output
    // repeatable.
    std::sort(ranked.rbegin(), ranked.rend());
    // The result is at most 63 and so fits the 6-bit size field. Byte 10 may have 6 followers,
    // byte 64 none.
    size_t size = std::min<size_t>(ranked.size(), static_cast<size_t>((s * 7) % 64));
    for (size_t i = 0; i < size; i++)
      sets[s].push_back(ranked[i].second);
  }
  LsbBitWriter w;
  // The sets are stored from byte 255 down to 0.
  for (int s = 255; s >= 0; s--)
  {
    w.Put(static_cast<uint32_t>(sets[s].size()), 6);
    for (uint8_t b : sets[s])
      w.Put(b, 8);
  }
  last = 0;
  for (uint8_t b : stage)
  {
    const Bytes& set = sets[last];
    if (set.empty())
      w.Put(b, 8);
    else
    {
      auto at = std::find(set.begin(), set.end(), b);
      if (at == set.end())
      {
        w.Put(1, 1);
        w.Put(b, 8);
      }
      else
      {
        // An index takes at least one bit, even in a set of one; a set of 5 needs 3 bits.
        uint32_t bits = 1;
        while ((1u << bits) < set.size())
          bits++;
        w.Put(0, 1);
        w.Put(static_cast<uint32_t>(at - set.begin()), bits);
      }
    }
    last = b;
  }
  return w.Finish();
}

// Collects all tokens first, because the trees at the head of the stream are built from their
// counts.
Bytes EncodeImplode(const Bytes& plain, bool dictionary_8k, bool literal_tree)
{
  const uint32_t min_match = literal_tree ? 3 : 2;
  const uint32_t low_bits = dictionary_8k ? 7 : 6;
  const size_t max_distance = dictionary_8k ? 8192 : 4096;
  const size_t max_length = min_match + 63 + 255;
  struct Token
  {
    uint32_t length; // 0: a literal
    uint32_t value;  // the literal, or the distance
  };
  std::vector<Token> tokens;
  Matcher matcher(plain, max_distance, max_length);
  for (size_t pos = 0; pos < plain.size();)
  {
    size_t length, distance;
    matcher.Find(pos, &length, &distance);
    // Without a literal tree the format's shortest repeat is 2, but this encoder still uses only
    // those of 3 or more.
    if (length >= min_match && length >= 3)
    {
      tokens.push_back({static_cast<uint32_t>(length), static_cast<uint32_t>(distance)});
      for (size_t i = 0; i < length; i++)
        matcher.Insert(pos + i);
      pos += length;
    }
    else
    {
      tokens.push_back({0, plain[pos]});
      matcher.Insert(pos);
      pos++;
    }
  }
  std::vector<uint32_t> literal_counts(256, 0), length_counts(64, 0), distance_counts(64, 0);
  for (const Token& t : tokens)
  {
    if (t.length == 0)
      literal_counts[t.value]++;
    else
    {
      length_counts[std::min<uint32_t>(t.length - min_match, 63)]++;
      // The bits above low_bits run from 0 to 63 for either window: 4095 >> 6 and 8191 >> 7 are
      // both 63.
      distance_counts[(t.value - 1) >> low_bits]++;
    }
  }
  auto literal_lengths = CodeLengths(literal_counts, 13, true);
  auto length_lengths = CodeLengths(length_counts, 13, true);
  auto distance_lengths = CodeLengths(distance_counts, 13, true);
  auto literal_codes = CanonicalCodes(literal_lengths);
  auto length_codes = CanonicalCodes(length_lengths);
  auto distance_codes = CanonicalCodes(distance_lengths);

  LsbBitWriter w;
  if (literal_tree)
    PutShannonFanoLengths(w, literal_lengths);
  PutShannonFanoLengths(w, length_lengths);
  PutShannonFanoLengths(w, distance_lengths);
  for (const Token& t : tokens)
  {
    if (t.length == 0)
    {
      w.Put(1, 1);
      if (literal_tree)
        PutTreeCode(w, literal_codes[t.value], literal_lengths[t.value]);
      else
        w.Put(t.value, 8);
      continue;
    }
    w.Put(0, 1);
    uint32_t d = t.value - 1;
    // The low distance bits go out unpacked, then the rest as a tree code. With the 4K window,
    // distance 300 gives d = 299, low bits 43 and code 4.
    w.Put(d & ((1u << low_bits) - 1), low_bits);
    uint32_t dc = d >> low_bits;
    PutTreeCode(w, distance_codes[dc], distance_lengths[dc]);
    uint32_t lc = std::min<uint32_t>(t.length - min_match, 63);
    PutTreeCode(w, length_codes[lc], length_lengths[lc]);
    // Length code 63 is followed by an extra byte, even when that is 0. Length 70 without a
    // literal tree is 68 above the minimum, so the byte is 5.
    if (lc == 63)
      w.Put(t.length - min_match - 63, 8);
  }
  return w.Finish();
}
