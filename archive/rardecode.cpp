// The RAR 2.0 decompressor.
//
// Literal/length symbols: 0-255 a byte; 256 the last match again; 257-260 a
// recent distance (1 = the newest) with a length from the repeat-length
// code; 261-268 a two-byte match at a short distance; 269 a new table set;
// 270-297 a length, then a distance from the distance code.  Lengths of
// long distances grow: a distance of 0x2000 or more adds one, 0x40000 or
// more one more (repeats of 0x101 or more add one further).
#include "archive/rardecode.h"

#include <cstdlib>
#include <cstring>

#include "common/byteorder.h"

namespace
{

constexpr uint32_t WINDOW_MASK = RAR_WINDOW_SIZE - 1;
constexpr uint32_t LITERAL_SYMBOLS = 298;
constexpr uint32_t DISTANCE_SYMBOLS = 48;
constexpr uint32_t REPEAT_SYMBOLS = 28;
constexpr uint32_t BIT_LENGTH_SYMBOLS = 19;
constexpr uint32_t AUDIO_SYMBOLS = 257;
constexpr uint32_t MAX_CHANNELS = 4;
constexpr uint32_t TABLE_SET_SIZE = LITERAL_SYMBOLS + DISTANCE_SYMBOLS + REPEAT_SYMBOLS;
constexpr uint32_t ALL_LENGTHS = AUDIO_SYMBOLS * MAX_CHANNELS; // 1,028
constexpr uint32_t REFILL_AT = 8162;
constexpr uint32_t TABLE_REFILL_AT = 8167;
constexpr uint32_t LENGTH_REFILL_AT = 8187;
constexpr uint32_t CARRIED = 32;
constexpr uint32_t FLUSH_GAP = 270;
constexpr uint32_t MAX_LENGTH = 15;

const uint8_t LENGTH_BASE[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
const uint8_t LENGTH_BITS[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
const uint32_t DISTANCE_BASE[48] = {
    0,      1,      2,      3,      4,      6,      8,      12,     16,     24,     32,     48,
    64,     96,     128,    192,    256,    384,    512,    768,    1024,   1536,   2048,   3072,
    4096,   6144,   8192,   12288,  16384,  24576,  32768,  49152,  65536,  98304,  131072, 196608,
    262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
const uint8_t DISTANCE_BITS[48] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                   7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14,
                                   15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
const uint8_t SHORT_BASE[8] = {0, 4, 8, 16, 32, 64, 128, 192};
const uint8_t SHORT_BITS[8] = {2, 2, 3, 4, 5, 6, 6, 6};

struct DecodeTable
{
  uint32_t count;
  uint32_t limit[MAX_LENGTH + 1];
  uint32_t position[MAX_LENGTH + 1];
  uint16_t symbol[AUDIO_SYMBOLS + LITERAL_SYMBOLS];
};

struct AudioChannel
{
  int32_t k[5];
  int32_t d1, d2, d3, d4;
  int32_t last_delta;
  uint32_t difference[11];
  uint32_t byte_count;
  uint32_t last_byte;
};

struct UnpackState
{
  RarUnpackJob* job;
  uint8_t input[RAR_INPUT_BUFFER_SIZE + 32]; // read-ahead room past the end
  uint32_t in_byte;
  uint32_t in_bit;
  uint32_t in_top;
  bool input_spent; // no packed bytes came at the last refill
  bool damaged;
  int64_t bytes_left;
  uint32_t window_position;
  uint32_t write_position;
  DecodeTable literals, distances, repeats, bit_lengths;
  DecodeTable audio[MAX_CHANNELS];
  uint8_t previous_lengths[ALL_LENGTHS];
  uint32_t recent[4];
  uint32_t recent_index;
  uint32_t last_distance;
  uint32_t last_length;
  bool audio_mode;
  uint32_t channels;
  uint32_t channel;
  int32_t channel_delta;
  AudioChannel audio_channels[MAX_CHANNELS];
  bool started; // a member has been decoded since the last reset
};
UnpackState g_Unpack;

uint32_t PeekBits()
{
  const UnpackState& u = g_Unpack;
  uint32_t p = u.in_byte;
  uint32_t bits = Load24Be(u.input + p);
  return (bits >> (8 - u.in_bit)) & 0xFFFF;
}

void SkipBits(uint32_t n)
{
  UnpackState& u = g_Unpack;
  n += u.in_bit;
  u.in_byte += n >> 3;
  u.in_bit = n & 7;
}

uint32_t GetBits(uint32_t n)
{
  uint32_t value = n == 0 ? 0 : PeekBits() >> (16 - n);
  SkipBits(n);
  return value;
}

void RarFillInputBuffer(bool first)
{
  UnpackState& u = g_Unpack;
  if (first)
  {
    std::memset(u.input, 0, sizeof(u.input));
    u.in_top = u.job->read_packed(u.input, RAR_INPUT_BUFFER_SIZE);
    u.in_byte = 0;
    u.in_bit = 0;
    u.input_spent = u.in_top == 0;
    return;
  }
  // The last 32 bytes move to the front, the bit reader with them.
  uint32_t shift = RAR_INPUT_BUFFER_SIZE - CARRIED;
  std::memmove(u.input, u.input + shift, CARRIED);
  u.in_byte -= shift;
  u.in_top = u.in_top > shift ? u.in_top - shift : 0;
  std::memset(u.input + CARRIED, 0, sizeof(u.input) - CARRIED);
  uint32_t n = u.job->read_packed(u.input + CARRIED, RAR_INPUT_BUFFER_SIZE - CARRIED);
  if (n > 0)
    u.in_top = CARRIED + n;
  u.input_spent = n == 0;
}

// The bit reader has consumed bits beyond the packed data.
bool InputExhausted()
{
  const UnpackState& u = g_Unpack;
  return u.input_spent && (u.in_byte > u.in_top || (u.in_byte == u.in_top && u.in_bit > 0));
}

void RarMakeDecodeTable(const uint8_t* lengths, uint32_t count, DecodeTable* t)
{
  uint32_t length_count[MAX_LENGTH + 1] = {};
  for (uint32_t i = 0; i < count; i++)
    length_count[lengths[i] & 0x0F]++;
  length_count[0] = 0;
  t->count = count;
  std::memset(t->symbol, 0, sizeof(t->symbol));
  uint32_t code = 0;
  t->limit[0] = 0;
  t->position[0] = 0;
  uint32_t next[MAX_LENGTH + 1];
  for (uint32_t len = 1; len <= MAX_LENGTH; len++)
  {
    code = 2 * (code + length_count[len]);
    uint32_t limit = code << (MAX_LENGTH - len);
    t->limit[len] = limit > 0xFFFF ? 0xFFFF : limit;
    t->position[len] = t->position[len - 1] + length_count[len - 1];
    next[len] = t->position[len];
  }
  for (uint32_t i = 0; i < count; i++)
    if (lengths[i] != 0)
      t->symbol[next[lengths[i] & 0x0F]++] = static_cast<uint16_t>(i);
}

uint32_t RarDecodeNumber(const DecodeTable& t)
{
  uint32_t bits = PeekBits() & 0xFFFE;
  uint32_t len = 1;
  while (len < MAX_LENGTH && bits >= t.limit[len])
    len++;
  SkipBits(len);
  uint32_t position = t.position[len] + ((bits - t.limit[len - 1]) >> (16 - len));
  if (position >= t.count)
    position = 0;
  return t.symbol[position];
}

bool RarReadTables()
{
  UnpackState& u = g_Unpack;
  if (u.in_byte > TABLE_REFILL_AT)
    RarFillInputBuffer(false);
  uint32_t bits = PeekBits();
  u.audio_mode = (bits & 0x8000) != 0;
  if (!(bits & 0x4000))
    std::memset(u.previous_lengths, 0, sizeof(u.previous_lengths));
  SkipBits(2);
  uint32_t size;
  if (u.audio_mode)
  {
    u.channels = ((bits >> 12) & 3) + 1;
    if (u.channel >= u.channels)
      u.channel = 0;
    SkipBits(2);
    size = AUDIO_SYMBOLS * u.channels;
  }
  else
    size = TABLE_SET_SIZE;
  uint8_t bit_lengths[BIT_LENGTH_SYMBOLS];
  for (uint32_t i = 0; i < BIT_LENGTH_SYMBOLS; i++)
    bit_lengths[i] = static_cast<uint8_t>(GetBits(4));
  RarMakeDecodeTable(bit_lengths, BIT_LENGTH_SYMBOLS, &u.bit_lengths);
  uint8_t lengths[ALL_LENGTHS];
  uint32_t i = 0;
  while (i < size)
  {
    if (u.in_byte > LENGTH_REFILL_AT)
      RarFillInputBuffer(false);
    if (InputExhausted())
      return false;
    uint32_t n = RarDecodeNumber(u.bit_lengths);
    if (n < 16)
    {
      lengths[i] = static_cast<uint8_t>((u.previous_lengths[i] + n) & 0x0F);
      i++;
    }
    else if (n == 16)
    {
      // Repeats the length just read: there is none before the first.
      if (i == 0)
        return false;
      for (uint32_t r = GetBits(2) + 3; r > 0 && i < size; r--, i++)
        lengths[i] = lengths[i - 1];
    }
    else
    {
      uint32_t zeros = n == 17 ? GetBits(3) + 3 : GetBits(7) + 11;
      for (; zeros > 0 && i < size; zeros--)
        lengths[i++] = 0;
    }
  }
  if (InputExhausted())
    return false;
  if (u.audio_mode)
    for (uint32_t c = 0; c < u.channels; c++)
      RarMakeDecodeTable(lengths + c * AUDIO_SYMBOLS, AUDIO_SYMBOLS, &u.audio[c]);
  else
  {
    RarMakeDecodeTable(lengths, LITERAL_SYMBOLS, &u.literals);
    RarMakeDecodeTable(lengths + LITERAL_SYMBOLS, DISTANCE_SYMBOLS, &u.distances);
    RarMakeDecodeTable(lengths + LITERAL_SYMBOLS + DISTANCE_SYMBOLS, REPEAT_SYMBOLS, &u.repeats);
  }
  std::memcpy(u.previous_lengths, lengths, size);
  return true;
}

// A table set follows the member's last symbol when a solid member comes
// next.
void RarReadLastTables()
{
  UnpackState& u = g_Unpack;
  if (u.in_top < u.in_byte + 5)
    return;
  if (u.audio_mode)
  {
    if (RarDecodeNumber(u.audio[u.channel]) == 256)
      RarReadTables();
  }
  else if (RarDecodeNumber(u.literals) == 269)
    RarReadTables();
}

uint8_t RarDecodeAudio(int32_t delta)
{
  UnpackState& u = g_Unpack;
  AudioChannel& v = u.audio_channels[u.channel];
  v.byte_count++;
  v.d4 = v.d3;
  v.d3 = v.d2;
  v.d2 = v.last_delta - v.d1;
  v.d1 = v.last_delta;
  int32_t predicted = 8 * static_cast<int32_t>(v.last_byte) + v.k[0] * v.d1 + v.k[1] * v.d2 + v.k[2] * v.d3 +
                      v.k[3] * v.d4 + v.k[4] * u.channel_delta;
  predicted = (predicted >> 3) & 0xFF;
  uint32_t byte = static_cast<uint32_t>(predicted - delta) & 0xFF;
  int32_t d = static_cast<int32_t>(static_cast<int8_t>(delta)) * 8;
  const int32_t against[5] = {v.d1, v.d2, v.d3, v.d4, u.channel_delta};
  v.difference[0] += static_cast<uint32_t>(std::abs(d));
  for (int i = 0; i < 5; i++)
  {
    v.difference[1 + 2 * i] += static_cast<uint32_t>(std::abs(d - against[i]));
    v.difference[2 + 2 * i] += static_cast<uint32_t>(std::abs(d + against[i]));
  }
  u.channel_delta = v.last_delta = static_cast<int8_t>(byte - v.last_byte);
  v.last_byte = byte;
  if ((v.byte_count & 0x1F) == 0)
  {
    uint32_t smallest = v.difference[0];
    uint32_t which = 0;
    v.difference[0] = 0;
    for (uint32_t i = 1; i < 11; i++)
    {
      if (v.difference[i] < smallest)
      {
        smallest = v.difference[i];
        which = i;
      }
      v.difference[i] = 0;
    }
    if (which > 0)
    {
      int32_t& k = v.k[(which - 1) / 2];
      if (which % 2 == 1)
      {
        if (k >= -16)
          k--;
      }
      else if (k < 16)
        k++;
    }
  }
  return static_cast<uint8_t>(byte);
}

// Copies the window bytes not yet written to the member's output; output
// that would pass the member's size ends the member instead.
void RarFlush()
{
  UnpackState& u = g_Unpack;
  RarUnpackJob* job = u.job;
  uint32_t count = (u.window_position - u.write_position) & WINDOW_MASK;
  if (job->output)
  {
    if (uint64_t{job->written} + count > job->unpacked)
    {
      u.damaged = true;
      u.bytes_left = -1;
      return;
    }
    uint32_t first = RAR_WINDOW_SIZE - u.write_position;
    first = first < count ? first : count;
    std::memcpy(job->output + job->written, job->window + u.write_position, first);
    std::memcpy(job->output + job->written + first, job->window, count - first);
    job->written += count;
  }
  u.write_position = u.window_position;
}

void CopyString(uint32_t length, uint32_t distance)
{
  UnpackState& u = g_Unpack;
  u.recent[u.recent_index++ & 3] = distance;
  u.last_distance = distance;
  u.last_length = length;
  u.bytes_left -= length;
  uint8_t* w = u.job->window;
  uint32_t from = u.window_position - distance;
  for (uint32_t i = 0; i < length; i++)
  {
    w[u.window_position] = w[from & WINDOW_MASK];
    u.window_position = (u.window_position + 1) & WINDOW_MASK;
    from++;
  }
}

uint32_t AddBits(uint32_t base, uint32_t bits)
{
  return bits ? base + GetBits(bits) : base;
}

void RarInitUnpack(bool solid)
{
  UnpackState& u = g_Unpack;
  u.in_byte = u.in_bit = 0;
  u.damaged = false;
  if (!solid)
  {
    u.channel = 0;
    u.channel_delta = 0;
    std::memset(u.audio_channels, 0, sizeof(u.audio_channels));
    std::memset(u.recent, 0, sizeof(u.recent));
    u.recent_index = 0;
    u.last_distance = u.last_length = 0;
    std::memset(u.job->window, 0, RAR_WINDOW_SIZE);
    std::memset(u.previous_lengths, 0, sizeof(u.previous_lengths));
    u.window_position = u.write_position = 0;
    u.audio_mode = false;
    u.channels = 1;
  }
}

} // namespace

void RarResetUnpack()
{
  g_Unpack.started = false;
}

bool RarDecompress(RarUnpackJob* job)
{
  UnpackState& u = g_Unpack;
  u.job = job;
  job->written = 0;
  // A member flagged solid with nothing before it starts afresh.
  bool solid = job->solid && u.started;
  u.started = true;
  RarInitUnpack(solid);
  u.bytes_left = job->unpacked;
  RarFillInputBuffer(true);
  if (!solid && !RarReadTables())
    return false;

  while (u.bytes_left > 0 && !u.damaged)
  {
    u.window_position &= WINDOW_MASK;
    if (u.in_byte > REFILL_AT)
      RarFillInputBuffer(false);
    if (InputExhausted())
    {
      u.damaged = true;
      break;
    }
    uint32_t gap = (u.write_position - u.window_position) & WINDOW_MASK;
    if (gap < FLUSH_GAP && u.write_position != u.window_position)
      RarFlush();
    if (u.damaged)
      break;
    if (u.audio_mode)
    {
      uint32_t n = RarDecodeNumber(u.audio[u.channel]);
      if (n == 256)
      {
        if (!RarReadTables())
          u.damaged = true;
        continue;
      }
      job->window[u.window_position++] = RarDecodeAudio(static_cast<int32_t>(n));
      if (++u.channel == u.channels)
        u.channel = 0;
      u.bytes_left--;
      continue;
    }
    uint32_t n = RarDecodeNumber(u.literals);
    if (n < 256)
    {
      job->window[u.window_position++] = static_cast<uint8_t>(n);
      u.bytes_left--;
    }
    else if (n > 269)
    {
      uint32_t l = n - 270;
      uint32_t length = AddBits(LENGTH_BASE[l] + 3u, LENGTH_BITS[l]);
      uint32_t dn = RarDecodeNumber(u.distances);
      uint32_t distance = AddBits(DISTANCE_BASE[dn] + 1, DISTANCE_BITS[dn]);
      if (distance >= 0x2000)
        length++;
      if (distance >= 0x40000)
        length++;
      CopyString(length, distance);
    }
    else if (n == 269)
    {
      if (!RarReadTables())
        u.damaged = true;
    }
    else if (n == 256)
      CopyString(u.last_length, u.last_distance);
    else if (n < 261)
    {
      uint32_t distance = u.recent[(u.recent_index - (n - 256)) & 3];
      uint32_t l = RarDecodeNumber(u.repeats);
      uint32_t length = AddBits(LENGTH_BASE[l] + 2u, LENGTH_BITS[l]);
      if (distance >= 0x101)
        length++;
      if (distance >= 0x2000)
        length++;
      if (distance >= 0x40000)
        length++;
      CopyString(length, distance);
    }
    else
    {
      uint32_t s = n - 261;
      CopyString(2, AddBits(SHORT_BASE[s] + 1u, SHORT_BITS[s]));
    }
  }
  if (u.damaged)
    return false;
  RarReadLastTables();
  RarFlush();
  return !u.damaged && (job->output == nullptr || job->written == job->unpacked);
}
