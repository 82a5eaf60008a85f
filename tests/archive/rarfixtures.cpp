/*
 * Builds RAR 2.0 archives in memory, whole or cut into volumes, along with the packed streams
 * inside them. Plain bytes become LZ symbols or, if audio channels are set, prediction errors by
 * channel; the symbol counts give canonical codes, which go out as a table set ahead of the
 * symbols they encode. The symbol makers keep the same running state as a decoder, so a change in
 * the order of their updates yields a stream that decodes to other bytes. A member's data must be
 * prepared before its header, which records their size.
 */
#include "tests/archive/rarfixtures.h"

#include <algorithm>
#include <cstdlib>
#include <zlib.h>

namespace
{

// Code i stands for the values from its base up to base + 2^bits - 1, and the ranges join without
// gaps from 0 to 255. For example 13 is code 10 (base 12) with the extra bit 1.
const uint32_t LENGTH_BASE[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                  24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
const uint32_t LENGTH_BITS[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                  2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
// The same scheme for the distances of two-byte matches, less one: the eight ranges cover 0 to
// 255, so distances 1 to 256.
const uint32_t SHORT_BASE[8] = {0, 4, 8, 16, 32, 64, 128, 192};
const uint32_t SHORT_BITS[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// Distance bases: 0-3 one each, then pairs of bases per extra bit, up to
// 16 bits, and ten more of 16 bits.
struct DistanceCodes
{
  uint32_t base[48];
  uint32_t bits[48];
  DistanceCodes()
  {
    uint32_t b = 0;
    for (int i = 0; i < 48; i++)
    {
      // Codes 4 and 5 get one extra bit, 6 and 7 two, and so on up to the cap of 16. The 48 ranges
      // together hold 0x100000 values, enough for the distance limit of 0xFFFFF that LzSymbols
      // sets.
      uint32_t extra = i < 4 ? 0 : std::min<uint32_t>((i - 2) / 2, 16);
      base[i] = b;
      bits[i] = extra;
      b += 1u << extra;
    }
  }
};
const DistanceCodes DISTANCES;

// The CRC-32 of zlib. Members store it whole, the header blocks just its low 16 bits. For empty
// data zlib returns 0, even if the pointer is null.
uint32_t Crc(const uint8_t* data, size_t size)
{
  return static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

// A symbol with the extra bits that follow it.
struct Coded
{
  int table; // 0 literal/length, 1 distance, 2 repeat length, 3 + channel audio
  uint32_t symbol;
  uint32_t extra = 0;
  uint32_t extra_bits = 0;
};

// The ranges do not overlap, so the first hit is the right one. A value outside them stops the
// program instead of giving a stream with a wrong symbol.
uint32_t FindCode(const uint32_t* base, const uint32_t* bits, uint32_t n, uint32_t value)
{
  for (uint32_t i = 0; i < n; i++)
    if (value >= base[i] && value < base[i] + (1u << bits[i]))
      return i;
  std::abort();
}

// `offset` is where the 28 length codes start in their table: 270 in the main table, which gives
// the symbols 270 to 297, and 0 in the repeat-length table.
void PushLength(std::vector<Coded>& out, int table, uint32_t offset, uint32_t value)
{
  uint32_t l = FindCode(LENGTH_BASE, LENGTH_BITS, 28, value);
  out.push_back({table, offset + l, value - LENGTH_BASE[l], LENGTH_BITS[l]});
}

// The LZ symbols of the plain bytes, with the encoder's copy of the recent
// distances.
std::vector<Coded> LzSymbols(const Bytes& plain)
{
  auto tokens = ParseLz(plain, 0xFFFFF, 3, 255);
  std::vector<Coded> out;
  uint32_t recent[4] = {};
  uint32_t index = 0;
  uint32_t last_length = 0, last_distance = 0;
  size_t pos = 0;
  // Runs after every kind of match, the two-byte one and the repeats included, but not after
  // literals. The ring of four then holds the same distances in the same order as the decoder's,
  // which the numbers of the repeat symbols depend on.
  auto remember = [&](uint32_t length, uint32_t distance)
  {
    recent[index++ & 3] = distance;
    last_length = length;
    last_distance = distance;
  };
  for (size_t t = 0; t < tokens.size(); t++)
  {
    const LzToken& k = tokens[t];
    if (k.length == 0)
    {
      // Two literals that repeat two bytes at most 256 back: a short match.
      bool paired = t + 1 < tokens.size() && tokens[t + 1].length == 0;
      uint32_t found = 0;
      // The search goes outward from distance 1, so the nearest pair wins. At distance 1 the
      // second byte is compared with the first byte of the pair itself, which works because a
      // match may overlap its own output.
      for (uint32_t d = 1; paired && d <= 256 && d <= pos && !found; d++)
        if (plain[pos] == plain[pos - d] && plain[pos + 1] == plain[pos + 1 - d])
          found = d;
      if (found)
      {
        // A distance of 38 gives the value 37: code 4 with base 32, so symbol 265 with 5 in five
        // extra bits.
        uint32_t s = FindCode(SHORT_BASE, SHORT_BITS, 8, found - 1);
        out.push_back({0, 261 + s, found - 1 - SHORT_BASE[s], SHORT_BITS[s]});
        remember(2, found);
        pos += 2;
        // Skips the second literal of the pair, which the match already covers; the loop's own
        // step skips the first.
        t++;
        continue;
      }
      out.push_back({0, k.literal});
      pos++;
      continue;
    }
    uint32_t d = k.distance;
    // Symbol 256 repeats both length and distance and needs nothing after it. At the start both
    // are 0, which no match token can equal, as its length is not 0 here.
    if (d == last_distance && k.length == last_length)
    {
      out.push_back({0, 256});
      remember(k.length, d);
      pos += k.length;
      continue;
    }
    // The decoder lengthens matches from far back, so the encoder takes that amount off first. A
    // repeat of length 10 at distance 0x3000 has a growth of 2 and is written as 10 - 2 - 2 = 6.
    uint32_t repeat_growth = (d >= 0x101) + (d >= 0x2000) + (d >= 0x40000);
    int recent_number = 0;
    // r = 1 is the latest distance and becomes symbol 257, r = 4 becomes 260. The unsigned
    // subtraction wraps correctly under the mask even when `index` is 0. The length condition
    // keeps the value passed to PushLength from going below zero.
    for (int r = 1; r <= 4 && !recent_number; r++)
      if (recent[(index - r) & 3] == d && k.length >= 2 + repeat_growth)
        recent_number = r;
    if (recent_number)
    {
      out.push_back({0, 256u + recent_number});
      PushLength(out, 2, 0, k.length - repeat_growth - 2);
      remember(k.length, d);
      pos += k.length;
      continue;
    }
    uint32_t growth = (d >= 0x2000) + (d >= 0x40000);
    // Such a match is too short to express after the growth: at distance 0x50000 the least length
    // is 5. Its bytes go out as literals, so it must not be remembered either.
    if (k.length < 3 + growth)
    {
      for (uint32_t i = 0; i < k.length; i++)
        out.push_back({0, plain[pos + i]});
      pos += k.length;
      continue;
    }
    PushLength(out, 0, 270, k.length - growth - 3);
    // Codes count from distance 1 as value 0. Distance 300 gives 299: code 16 with base 256 and 43
    // in seven extra bits.
    uint32_t ds = FindCode(DISTANCES.base, DISTANCES.bits, 48, d - 1);
    out.push_back({1, ds, d - 1 - DISTANCES.base[ds], DISTANCES.bits[ds]});
    remember(k.length, d);
    pos += k.length;
  }
  return out;
}

// The multimedia predictor of one channel as the encoder runs it.
struct Predictor
{
  // Weights for the four terms in `d` and for the delta of the byte before. The adaptation keeps
  // them between -17 and 16.
  int32_t k[5] = {};
  int32_t d[4] = {};
  int32_t last_delta = 0;
  // Summed errors over 32 bytes: entry 0 for the prediction as it is, then a pair for each weight,
  // the odd entry with its term subtracted and the even one with it added.
  uint32_t sums[11] = {};
  uint32_t count = 0;
  uint32_t last_byte = 0;
};

std::vector<Coded> AudioSymbols(const Bytes& plain, uint32_t channels)
{
  std::vector<Predictor> p(channels);
  // Shared by the channels: it carries the delta of the byte just before in the stream, which with
  // several channels belongs to the neighbouring one. The bytes therefore have to be handled in
  // stream order, not channel by channel.
  int32_t channel_delta = 0;
  std::vector<Coded> out;
  for (size_t i = 0; i < plain.size(); i++)
  {
    Predictor& v = p[i % channels];
    v.count++;
    // The shifts run from the oldest entry down, and `d[1]` takes the old `d[0]` before that is
    // replaced. Another order would lose values that are still needed.
    v.d[3] = v.d[2];
    v.d[2] = v.d[1];
    v.d[1] = v.last_delta - v.d[0];
    v.d[0] = v.last_delta;
    // The sum is in eighths. With weights of 0 and a last byte of 100 it is 800, so the prediction
    // is 100; a byte of 103 is then written as (100 - 103) & 0xFF = 253.
    int32_t guess = 8 * static_cast<int32_t>(v.last_byte) + v.k[0] * v.d[0] + v.k[1] * v.d[1] +
                    v.k[2] * v.d[2] + v.k[3] * v.d[3] + v.k[4] * channel_delta;
    uint32_t predicted = static_cast<uint32_t>(guess >> 3) & 0xFF;
    uint32_t delta = (predicted - plain[i]) & 0xFF;
    out.push_back({3 + static_cast<int>(i % channels), delta});
    int32_t e = static_cast<int8_t>(delta) * 8;
    int32_t others[5] = {v.d[0], v.d[1], v.d[2], v.d[3], channel_delta};
    v.sums[0] += static_cast<uint32_t>(std::abs(e));
    for (int j = 0; j < 5; j++)
    {
      v.sums[2 * j + 1] += static_cast<uint32_t>(std::abs(e - others[j]));
      v.sums[2 * j + 2] += static_cast<uint32_t>(std::abs(e + others[j]));
    }
    channel_delta = v.last_delta = static_cast<int8_t>(plain[i] - v.last_byte);
    v.last_byte = plain[i];
    // Counted per channel. The smallest sum wins, the lower index on a tie, and entry 0 leaves the
    // weights alone. Entry 3 lowers `k[1]` and entry 4 raises it: if the error shrinks with the
    // term subtracted, the prediction had too much of it.
    if (v.count % 32 == 0)
    {
      uint32_t best = 0;
      for (uint32_t j = 1; j < 11; j++)
        if (v.sums[j] < v.sums[best])
          best = j;
      std::fill(std::begin(v.sums), std::end(v.sums), 0);
      if (best > 0)
      {
        int32_t& w = v.k[(best - 1) / 2];
        if (best % 2 == 1 && w >= -16)
          w--;
        else if (best % 2 == 0 && w < 16)
          w++;
      }
    }
  }
  return out;
}

// A table set: the flags, the bit-length code and the lengths as changes to
// the previous ones, with runs of repeats and zeros.
void PutTableSet(MsbBitWriter& w, const std::vector<uint8_t>& lengths, std::vector<uint8_t>& previous,
                 bool keep, uint32_t audio_channels)
{
  w.Put(audio_channels ? 1 : 0, 1);
  w.Put(keep ? 1 : 0, 1);
  if (audio_channels)
    w.Put(audio_channels - 1, 2);
  // Without the keep flag the lengths are changes from zero, so the encoder's copy must be cleared
  // before the differences are taken.
  if (!keep)
    std::fill(previous.begin(), previous.end(), 0);
  std::vector<Coded> items;
  for (size_t i = 0; i < lengths.size();)
  {
    size_t zeros = 0;
    while (i + zeros < lengths.size() && lengths[i + zeros] == 0)
      zeros++;
    // Counts lengths equal to the one just before in this set, not to those of the previous set.
    // The first length has nothing before it, hence the check of i.
    size_t same = 0;
    while (i > 0 && i + same < lengths.size() && lengths[i + same] == lengths[i - 1])
      same++;
    if (zeros >= 11)
    {
      // Seven extra bits reach 127, so one item covers 11 to 138 zeros. A longer run goes on in
      // the next round.
      size_t n = std::min<size_t>(zeros, 138);
      items.push_back({0, 18, static_cast<uint32_t>(n - 11), 7});
      i += n;
    }
    else if (zeros >= 3)
    {
      size_t n = std::min<size_t>(zeros, 10);
      items.push_back({0, 17, static_cast<uint32_t>(n - 3), 3});
      i += n;
    }
    else if (same >= 3)
    {
      size_t n = std::min<size_t>(same, 6);
      items.push_back({0, 16, static_cast<uint32_t>(n - 3), 2});
      i += n;
    }
    else
    {
      // The change is taken modulo 16: from 5 to 3 it is 14. The run items above give lengths
      // outright, whatever the previous set had.
      items.push_back({0, static_cast<uint32_t>((lengths[i] - previous[i]) & 15)});
      i++;
    }
  }
  std::vector<uint32_t> counts(19, 0);
  for (const Coded& c : items)
    counts[c.symbol]++;
  // The limit of 15 is needed because these lengths are written below in four bits each.
  auto bit_lengths = CodeLengths(counts, 15, false);
  auto codes = CanonicalCodes(bit_lengths);
  for (uint8_t l : bit_lengths)
    w.Put(l, 4);
  for (const Coded& c : items)
  {
    w.Put(codes[c.symbol], bit_lengths[c.symbol]);
    w.Put(c.extra, c.extra_bits);
  }
  // A following set with the keep flag takes its differences from these lengths.
  std::copy(lengths.begin(), lengths.end(), previous.begin());
}

} // namespace

Bytes EncodeRar20(const Bytes& plain, const RarPackOptions& options)
{
  MsbBitWriter w;
  // Room for four audio channels of 257 lengths. The LZ tables use the first 298 + 48 + 28 = 374
  // entries.
  std::vector<uint8_t> previous(1028, 0);
  if (options.audio_channels)
  {
    uint32_t c = options.audio_channels;
    auto symbols = AudioSymbols(plain, c);
    std::vector<uint8_t> lengths;
    std::vector<std::vector<uint32_t>> codes;
    std::vector<std::vector<uint8_t>> per_channel;
    for (uint32_t ch = 0; ch < c; ch++)
    {
      std::vector<uint32_t> counts(257, 0);
      for (const Coded& s : symbols)
        if (s.table == 3 + static_cast<int>(ch))
          counts[s.symbol]++;
      per_channel.push_back(CodeLengths(counts, 15, false));
      codes.push_back(CanonicalCodes(per_channel.back()));
      lengths.insert(lengths.end(), per_channel.back().begin(), per_channel.back().end());
    }
    PutTableSet(w, lengths, previous, false, c);
    for (const Coded& s : symbols)
    {
      uint32_t ch = static_cast<uint32_t>(s.table - 3);
      w.Put(codes[ch][s.symbol], per_channel[ch][s.symbol]);
    }
    w.Put(0, 24);
    return w.Finish();
  }
  auto symbols = LzSymbols(plain);
  // Without a limit one table set serves the whole stream. The added 1 keeps the step above zero
  // for empty input.
  size_t per_table = options.symbols_per_table ? options.symbols_per_table : symbols.size() + 1;
  std::vector<uint8_t> lengths[3];
  std::vector<uint32_t> codes[3];
  // Runs once even without symbols, so an empty member still gets a table set.
  for (size_t from = 0, to; from < symbols.size() || from == 0; from = to)
  {
    // A table set never comes between a match's symbols.
    to = std::min(symbols.size(), from + per_table);
    while (to < symbols.size() && symbols[to].table != 0)
      to++;
    // Symbol 269 announces the next table set and has to be written with the old codes, before the
    // loop below replaces them.
    if (from > 0)
      w.Put(codes[0][269], lengths[0][269]);
    std::vector<uint32_t> counts[3] = {std::vector<uint32_t>(298, 0), std::vector<uint32_t>(48, 0),
                                       std::vector<uint32_t>(28, 0)};
    for (size_t i = from; i < to; i++)
      counts[symbols[i].table][symbols[i].symbol]++;
    counts[0][269]++; // the next table set may follow
    std::vector<uint8_t> all;
    for (int t = 0; t < 3; t++)
    {
      lengths[t] = CodeLengths(counts[t], 15, false);
      codes[t] = CanonicalCodes(lengths[t]);
      all.insert(all.end(), lengths[t].begin(), lengths[t].end());
    }
    PutTableSet(w, all, previous, from > 0, 0);
    for (size_t i = from; i < to; i++)
    {
      const Coded& s = symbols[i];
      w.Put(codes[s.table][s.symbol], lengths[s.table][s.symbol]);
      w.Put(s.extra, s.extra_bits);
    }
    // With no symbols `to` stays 0 and the loop condition would hold for good.
    if (symbols.empty())
      break;
  }
  w.Put(0, 24);
  return w.Finish();
}

namespace
{

// Two CRC bytes, the type, flags, size and six zero bytes make the 13 bytes stated. The CRC covers
// what follows it, so it is filled in last.
Bytes MainHeader(uint16_t flags)
{
  Bytes h = {0, 0, 0x73};
  Put16(h, flags);
  Put16(h, 13);
  h.insert(h.end(), 6, 0);
  uint32_t crc = Crc(h.data() + 2, h.size() - 2);
  h[0] = static_cast<uint8_t>(crc);
  h[1] = static_cast<uint8_t>(crc >> 8);
  return h;
}

Bytes MemberHeader(const RarFixtureMember& m, uint16_t flags, uint32_t packed, uint32_t crc)
{
  Bytes h = {0, 0, 0x74};
  Put16(h, flags | 0x8000 | m.extra_flags);
  // The fields before the name take 32 bytes; "game.smc" makes the header 40 bytes long.
  Put16(h, static_cast<uint32_t>(32 + m.name.size()));
  Put32(h, packed);
  // In a volume set each part states the full plain size here, while `packed` is the size of that
  // part's own data.
  Put32(h, static_cast<uint32_t>(m.plain.size()));
  h.push_back(0); // MS-DOS
  Put32(h, crc);
  Put32(h, 0x2A215800);
  h.push_back(m.unpack_version);
  h.push_back(m.packed ? 0x33 : 0x30);
  Put16(h, static_cast<uint32_t>(m.name.size()));
  Put32(h, 0x20);
  h.insert(h.end(), m.name.begin(), m.name.end());
  uint32_t header_crc = Crc(h.data() + 2, h.size() - 2);
  h[0] = static_cast<uint8_t>(header_crc);
  h[1] = static_cast<uint8_t>(header_crc >> 8);
  return h;
}

Bytes Marker()
{
  return {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
}

// Data set by the caller are kept, which is how damaged streams get in. An empty packed member is
// still encoded, as its stream needs a table set; an empty stored one stays without data.
void Prepare(RarFixtureMember& m)
{
  if (m.data.empty() && !m.plain.empty())
    m.data = m.packed ? EncodeRar20(m.plain, m.pack) : m.plain;
  if (m.data.empty() && m.packed)
    m.data = EncodeRar20(m.plain, m.pack);
}

uint32_t MemberCrc(const RarFixtureMember& m)
{
  // Flipping one bit is enough to make the stored CRC differ from the true one.
  return Crc(m.plain.data(), m.plain.size()) ^ (m.bad_crc ? 1u : 0u);
}

} // namespace

// Takes the members by value, so filling in their data does not change the caller's copies.
Bytes BuildRar(std::vector<RarFixtureMember> members, uint16_t main_flags)
{
  Bytes out = Marker();
  Bytes main = MainHeader(main_flags);
  out.insert(out.end(), main.begin(), main.end());
  for (RarFixtureMember& m : members)
  {
    Prepare(m);
    Bytes h = MemberHeader(m, 0, static_cast<uint32_t>(m.data.size()), MemberCrc(m));
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), m.data.begin(), m.data.end());
  }
  Bytes end = {0, 0, 0x7B, 0x00, 0x40, 7, 0};
  uint32_t crc = Crc(end.data() + 2, 5);
  end[0] = static_cast<uint8_t>(crc);
  end[1] = static_cast<uint8_t>(crc >> 8);
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

std::vector<Bytes> BuildRarVolumes(RarFixtureMember m, size_t parts)
{
  // The member is packed once and the result is cut up, so a part may begin in the middle of a
  // symbol and cannot be decoded alone.
  Prepare(m);
  std::vector<Bytes> volumes;
  size_t size = m.data.size();
  for (size_t k = 0; k < parts; k++)
  {
    // Neighbouring parts compute the same boundary, so no byte is lost or doubled: 10 bytes in 3
    // parts give 0-3, 3-6 and 6-10.
    size_t from = size * k / parts;
    size_t to = size * (k + 1) / parts;
    // 0x01 says the member comes from the volume before, 0x02 that it goes on in the next. Three
    // parts get 2, 3 and 1.
    uint16_t flags = static_cast<uint16_t>((k > 0 ? 0x01 : 0) | (k + 1 < parts ? 0x02 : 0));
    // Every part but the last carries the CRC of its own packed bytes.
    uint32_t crc = k + 1 < parts ? Crc(m.data.data() + from, to - from) : MemberCrc(m);
    Bytes v = Marker();
    Bytes main = MainHeader(0x0001);
    v.insert(v.end(), main.begin(), main.end());
    Bytes h = MemberHeader(m, flags, static_cast<uint32_t>(to - from), crc);
    v.insert(v.end(), h.begin(), h.end());
    v.insert(v.end(), m.data.begin() + static_cast<long>(from), m.data.begin() + static_cast<long>(to));
    // The end block too says whether another volume follows, and its CRC is taken after that flag
    // is set.
    Bytes end = {0, 0, 0x7B, static_cast<uint8_t>(k + 1 < parts ? 0x01 : 0x00), 0x40, 7, 0};
    uint32_t ecrc = Crc(end.data() + 2, 5);
    end[0] = static_cast<uint8_t>(ecrc);
    end[1] = static_cast<uint8_t>(ecrc >> 8);
    v.insert(v.end(), end.begin(), end.end());
    volumes.push_back(v);
  }
  return volumes;
}
