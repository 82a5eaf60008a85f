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

// Decodes one member at a time from packed bytes pulled through the job's callback into a circular
// window, and copies the window to the job's output. RarDecompress drives it: it reads code
// tables, then decodes symbols as literals, matches or audio deltas, refilling the input and
// flushing the window before either runs short. Tables, window position and recent distances live
// in one static state, so a solid member continues from its predecessor. Members of a solid run
// must therefore be decoded in order with the same window, and RarResetUnpack must come before the
// first.
constexpr uint32_t WINDOW_MASK = RAR_WINDOW_SIZE - 1;
constexpr uint32_t LITERAL_SYMBOLS = 298;
constexpr uint32_t DISTANCE_SYMBOLS = 48;
constexpr uint32_t REPEAT_SYMBOLS = 28;
constexpr uint32_t BIT_LENGTH_SYMBOLS = 19;
constexpr uint32_t AUDIO_SYMBOLS = 257;
constexpr uint32_t MAX_CHANNELS = 4;
// One code-length run covers all three tables back to back: 298 + 48 + 28 = 374 lengths.
constexpr uint32_t TABLE_SET_SIZE = LITERAL_SYMBOLS + DISTANCE_SYMBOLS + REPEAT_SYMBOLS;
constexpr uint32_t ALL_LENGTHS = AUDIO_SYMBOLS * MAX_CHANNELS; // 1,028
// Refill thresholds are positions in Input, one for each kind of step, since a step reads on
// without testing again. A match takes at most 15 + 5 + 15 + 16 = 51 bits, the start of a table
// set up to 4 + 19 * 4 = 80, and one code length 15 + 7 = 22.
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
// The decoder adds 1, so distances start at 1; the last entry with 16 extra bits reaches 983040 +
// 1 + 65535 = 1048576.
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

// A canonical prefix code. For each length, Limit is the first 16-bit left-aligned value beyond
// its codes and Position the index in Symbol of its first symbol; Symbol lists the symbols by code
// length, then by number.
struct DecodeTable
{
  uint32_t Count;
  uint32_t Limit[MAX_LENGTH + 1];
  uint32_t Position[MAX_LENGTH + 1];
  uint16_t Symbol[AUDIO_SYMBOLS + LITERAL_SYMBOLS];
};

// The predictor of one audio channel: five weights K for recent deltas, and the error sums by
// which RarDecodeAudio adjusts them.
struct AudioChannel
{
  int32_t K[5];
  int32_t D1, D2, D3, D4;
  int32_t LastDelta;
  // Entry 0 sums the error with the weights as they are; entries 1 + 2i and 2 + 2i sum it for K[i]
  // one lower and one higher.
  uint32_t Difference[11];
  uint32_t ByteCount;
  uint32_t LastByte;
};

struct UnpackState
{
  RarUnpackJob* Job;
  uint8_t Input[RAR_INPUT_BUFFER_SIZE + 32]; // read-ahead room past the end
  uint32_t InByte;
  uint32_t InBit;
  uint32_t InTop;
  bool InputSpent; // no packed bytes came at the last refill
  bool Damaged;
  // Signed, because a match may run past the member's size; the loop then ends on a negative
  // value.
  int64_t BytesLeft;
  uint32_t WindowPosition;
  uint32_t WritePosition;
  DecodeTable Literals, Distances, Repeats, BitLengths;
  DecodeTable Audio[MAX_CHANNELS];
  // Table lengths are sent as differences from these, so they must outlive a table set and, in a
  // solid run, a member.
  uint8_t PreviousLengths[ALL_LENGTHS];
  uint32_t Recent[4];
  uint32_t RecentIndex;
  uint32_t LastDistance;
  uint32_t LastLength;
  bool AudioMode;
  uint32_t Channels;
  uint32_t Channel;
  int32_t ChannelDelta;
  AudioChannel AudioChannels[MAX_CHANNELS];
  bool Started; // a member has been decoded since the last reset
};
UnpackState s_Unpack;

// Returns the next 16 bits without consuming them. Three bytes are loaded because 16 bits can
// start at any bit of the first: with InBit 3 the shift is 5, dropping 3 bits above and 5 below.
uint32_t PeekBits()
{
  const UnpackState& u = s_Unpack;
  uint32_t p = u.InByte;
  uint32_t bits = Load24Be(u.Input + p);
  return (bits >> (8 - u.InBit)) & 0xFFFF;
}

// With InBit 6, skipping 13 makes 19: two whole bytes on, and InBit 3.
void SkipBits(uint32_t n)
{
  UnpackState& u = s_Unpack;
  n += u.InBit;
  u.InByte += n >> 3;
  u.InBit = n & 7;
}

uint32_t GetBits(uint32_t n)
{
  uint32_t value = n == 0 ? 0 : PeekBits() >> (16 - n);
  SkipBits(n);
  return value;
}

// The first call drops all buffered input and starts a member. Later calls keep the unread tail,
// so a code that straddles two reads stays whole.
void RarFillInputBuffer(bool first)
{
  UnpackState& u = s_Unpack;
  if (first)
  {
    std::memset(u.Input, 0, sizeof(u.Input));
    u.InTop = u.Job->ReadPacked(u.Input, RAR_INPUT_BUFFER_SIZE);
    u.InByte = 0;
    u.InBit = 0;
    u.InputSpent = u.InTop == 0;
    return;
  }
  // The last 32 bytes move to the front, the bit reader with them.
  uint32_t shift = RAR_INPUT_BUFFER_SIZE - CARRIED;
  std::memmove(u.Input, u.Input + shift, CARRIED);
  // InByte must be at or past shift here, or the unsigned subtraction wraps; refills are therefore
  // requested only near the end of the buffer.
  u.InByte -= shift;
  u.InTop = u.InTop > shift ? u.InTop - shift : 0;
  // Zeros behind the new data give the read-ahead defined bytes once the packed data run out.
  std::memset(u.Input + CARRIED, 0, sizeof(u.Input) - CARRIED);
  uint32_t n = u.Job->ReadPacked(u.Input + CARRIED, RAR_INPUT_BUFFER_SIZE - CARRIED);
  if (n > 0)
    u.InTop = CARRIED + n;
  u.InputSpent = n == 0;
}

// The bit reader has consumed bits beyond the packed data.
bool InputExhausted()
{
  const UnpackState& u = s_Unpack;
  return u.InputSpent && (u.InByte > u.InTop || (u.InByte == u.InTop && u.InBit > 0));
}

// Lengths {1, 2, 2} give Limit[1] = 0x8000, Limit[2] = 0x10000 cut to 0xFFFF, and Position 0 and
// 1. Symbol 0 gets code 0, symbols 1 and 2 get 10 and 11.
void RarMakeDecodeTable(const uint8_t* lengths, uint32_t count, DecodeTable* t)
{
  uint32_t length_count[MAX_LENGTH + 1] = {};
  for (uint32_t i = 0; i < count; i++)
    length_count[lengths[i] & 0x0F]++;
  // Length 0 marks an unused symbol; counting it would shift every Position.
  length_count[0] = 0;
  t->Count = count;
  std::memset(t->Symbol, 0, sizeof(t->Symbol));
  uint32_t code = 0;
  t->Limit[0] = 0;
  t->Position[0] = 0;
  uint32_t next[MAX_LENGTH + 1];
  for (uint32_t len = 1; len <= MAX_LENGTH; len++)
  {
    code = 2 * (code + length_count[len]);
    uint32_t limit = code << (MAX_LENGTH - len);
    t->Limit[len] = limit > 0xFFFF ? 0xFFFF : limit;
    t->Position[len] = t->Position[len - 1] + length_count[len - 1];
    next[len] = t->Position[len];
  }
  for (uint32_t i = 0; i < count; i++)
    if (lengths[i] != 0)
      t->Symbol[next[lengths[i] & 0x0F]++] = static_cast<uint16_t>(i);
}

// Takes the first length whose limit lies above the bits. With the table for {1, 2, 2}, bits 11
// read as 0xC000: length 2, position 1 + ((0xC000 - 0x8000) >> 14) = 2, symbol 2. Clearing the
// lowest bit keeps the value below a limit cut to 0xFFFF.
uint32_t RarDecodeNumber(const DecodeTable& t)
{
  uint32_t bits = PeekBits() & 0xFFFE;
  uint32_t len = 1;
  while (len < MAX_LENGTH && bits >= t.Limit[len])
    len++;
  SkipBits(len);
  uint32_t position = t.Position[len] + ((bits - t.Limit[len - 1]) >> (16 - len));
  // Incomplete codes can lead past the symbols in use; such a position falls back to the first
  // entry, which keeps the index in bounds.
  if (position >= t.Count)
    position = 0;
  return t.Symbol[position];
}

// Reads a table set: a flag for audio mode, a flag for keeping the previous lengths, then 19
// four-bit lengths of the code that encodes the table lengths. It returns false when the input
// ends or a repeat has nothing to repeat, and the decode tables of the mode are rebuilt only after
// all lengths were read.
bool RarReadTables()
{
  UnpackState& u = s_Unpack;
  if (u.InByte > TABLE_REFILL_AT)
    RarFillInputBuffer(false);
  uint32_t bits = PeekBits();
  u.AudioMode = (bits & 0x8000) != 0;
  if (!(bits & 0x4000))
    std::memset(u.PreviousLengths, 0, sizeof(u.PreviousLengths));
  SkipBits(2);
  uint32_t size;
  if (u.AudioMode)
  {
    u.Channels = ((bits >> 12) & 3) + 1;
    if (u.Channel >= u.Channels)
      u.Channel = 0;
    SkipBits(2);
    size = AUDIO_SYMBOLS * u.Channels;
  }
  else
    size = TABLE_SET_SIZE;
  uint8_t bit_lengths[BIT_LENGTH_SYMBOLS];
  for (uint32_t i = 0; i < BIT_LENGTH_SYMBOLS; i++)
    bit_lengths[i] = static_cast<uint8_t>(GetBits(4));
  RarMakeDecodeTable(bit_lengths, BIT_LENGTH_SYMBOLS, &u.BitLengths);
  uint8_t lengths[ALL_LENGTHS];
  uint32_t i = 0;
  while (i < size)
  {
    if (u.InByte > LENGTH_REFILL_AT)
      RarFillInputBuffer(false);
    if (InputExhausted())
      return false;
    uint32_t n = RarDecodeNumber(u.BitLengths);
    if (n < 16)
    {
      // Differences count modulo 16: a previous length of 5 and a symbol of 14 give 19 & 15 = 3.
      lengths[i] = static_cast<uint8_t>((u.PreviousLengths[i] + n) & 0x0F);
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
      // Symbol 17 stands for 3 to 10 zeros, 18 for 11 to 138. These are lengths of zero, not
      // differences, and a run is cut at the end of the set.
      uint32_t zeros = n == 17 ? GetBits(3) + 3 : GetBits(7) + 11;
      for (; zeros > 0 && i < size; zeros--)
        lengths[i++] = 0;
    }
  }
  if (InputExhausted())
    return false;
  if (u.AudioMode)
    for (uint32_t c = 0; c < u.Channels; c++)
      RarMakeDecodeTable(lengths + c * AUDIO_SYMBOLS, AUDIO_SYMBOLS, &u.Audio[c]);
  else
  {
    RarMakeDecodeTable(lengths, LITERAL_SYMBOLS, &u.Literals);
    RarMakeDecodeTable(lengths + LITERAL_SYMBOLS, DISTANCE_SYMBOLS, &u.Distances);
    RarMakeDecodeTable(lengths + LITERAL_SYMBOLS + DISTANCE_SYMBOLS, REPEAT_SYMBOLS, &u.Repeats);
  }
  std::memcpy(u.PreviousLengths, lengths, size);
  return true;
}

// A table set follows the member's last symbol when a solid member comes
// next.
void RarReadLastTables()
{
  UnpackState& u = s_Unpack;
  if (u.InTop < u.InByte + 5)
    return;
  if (u.AudioMode)
  {
    if (RarDecodeNumber(u.Audio[u.Channel]) == 256)
      RarReadTables();
  }
  else if (RarDecodeNumber(u.Literals) == 269)
    RarReadTables();
}

// Predicts the next byte from the last byte and the weighted deltas, then subtracts the coded
// delta. With zero weights, last byte 100 and delta 3 give (800 >> 3) - 3 = 97, and the new
// LastDelta is -3.
uint8_t RarDecodeAudio(int32_t delta)
{
  UnpackState& u = s_Unpack;
  AudioChannel& v = u.AudioChannels[u.Channel];
  v.ByteCount++;
  v.D4 = v.D3;
  v.D3 = v.D2;
  v.D2 = v.LastDelta - v.D1;
  v.D1 = v.LastDelta;
  int32_t predicted = 8 * static_cast<int32_t>(v.LastByte) + v.K[0] * v.D1 + v.K[1] * v.D2 + v.K[2] * v.D3 +
                      v.K[3] * v.D4 + v.K[4] * u.ChannelDelta;
  predicted = (predicted >> 3) & 0xFF;
  uint32_t byte = static_cast<uint32_t>(predicted - delta) & 0xFF;
  int32_t d = static_cast<int32_t>(static_cast<int8_t>(delta)) * 8;
  const int32_t against[5] = {v.D1, v.D2, v.D3, v.D4, u.ChannelDelta};
  v.Difference[0] += static_cast<uint32_t>(std::abs(d));
  for (int i = 0; i < 5; i++)
  {
    v.Difference[1 + 2 * i] += static_cast<uint32_t>(std::abs(d - against[i]));
    v.Difference[2 + 2 * i] += static_cast<uint32_t>(std::abs(d + against[i]));
  }
  u.ChannelDelta = v.LastDelta = static_cast<int8_t>(byte - v.LastByte);
  v.LastByte = byte;
  // After every 32 bytes of a channel the smallest error sum moves one weight by one step, and all
  // sums restart. A tie keeps the lower index, so the weights stay put unless a change was
  // strictly better.
  if ((v.ByteCount & 0x1F) == 0)
  {
    uint32_t smallest = v.Difference[0];
    uint32_t which = 0;
    v.Difference[0] = 0;
    for (uint32_t i = 1; i < 11; i++)
    {
      if (v.Difference[i] < smallest)
      {
        smallest = v.Difference[i];
        which = i;
      }
      v.Difference[i] = 0;
    }
    if (which > 0)
    {
      // Odd entries lower a weight and even ones raise it: entry 3 lowers K[1], entry 4 raises it.
      // The tests hold weights between -17 and 16.
      int32_t& k = v.K[(which - 1) / 2];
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
  UnpackState& u = s_Unpack;
  RarUnpackJob* job = u.Job;
  uint32_t count = (u.WindowPosition - u.WritePosition) & WINDOW_MASK;
  if (job->Output)
  {
    if (uint64_t{job->Written} + count > job->Unpacked)
    {
      u.Damaged = true;
      u.BytesLeft = -1;
      return;
    }
    // The pending bytes may wrap round the window's end, so they are copied in two pieces, the
    // second possibly empty. Without an output just WritePosition moves on.
    uint32_t first = RAR_WINDOW_SIZE - u.WritePosition;
    first = first < count ? first : count;
    std::memcpy(job->Output + job->Written, job->Window + u.WritePosition, first);
    std::memcpy(job->Output + job->Written + first, job->Window, count - first);
    job->Written += count;
  }
  u.WritePosition = u.WindowPosition;
}

// Also records the match as the newest recent distance, so a repeated distance moves to the front
// again. RecentIndex counts on and is masked to the four slots.
void CopyString(uint32_t length, uint32_t distance)
{
  UnpackState& u = s_Unpack;
  u.Recent[u.RecentIndex++ & 3] = distance;
  u.LastDistance = distance;
  u.LastLength = length;
  u.BytesLeft -= length;
  uint8_t* w = u.Job->Window;
  uint32_t from = u.WindowPosition - distance;
  // Copies byte by byte because source and target may overlap: distance 1 and length 5 repeat the
  // last byte five times, which a block copy would not do.
  for (uint32_t i = 0; i < length; i++)
  {
    w[u.WindowPosition] = w[from & WINDOW_MASK];
    u.WindowPosition = (u.WindowPosition + 1) & WINDOW_MASK;
    from++;
  }
}

uint32_t AddBits(uint32_t base, uint32_t bits)
{
  return bits ? base + GetBits(bits) : base;
}

// A solid member keeps the window, positions, tables and recent distances of the one before; just
// the bit reader and the damage flag start anew.
void RarInitUnpack(bool solid)
{
  UnpackState& u = s_Unpack;
  u.InByte = u.InBit = 0;
  u.Damaged = false;
  if (!solid)
  {
    u.Channel = 0;
    u.ChannelDelta = 0;
    std::memset(u.AudioChannels, 0, sizeof(u.AudioChannels));
    std::memset(u.Recent, 0, sizeof(u.Recent));
    u.RecentIndex = 0;
    u.LastDistance = u.LastLength = 0;
    std::memset(u.Job->Window, 0, RAR_WINDOW_SIZE);
    std::memset(u.PreviousLengths, 0, sizeof(u.PreviousLengths));
    u.WindowPosition = u.WritePosition = 0;
    u.AudioMode = false;
    u.Channels = 1;
  }
}

} // namespace

void RarResetUnpack()
{
  s_Unpack.Started = false;
}

bool RarDecompress(RarUnpackJob* job)
{
  UnpackState& u = s_Unpack;
  u.Job = job;
  job->Written = 0;
  // A member flagged solid with nothing before it starts afresh.
  bool solid = job->Solid && u.Started;
  u.Started = true;
  RarInitUnpack(solid);
  u.BytesLeft = job->Unpacked;
  RarFillInputBuffer(true);
  // A solid member has no table set of its own here; it uses the one in force, which
  // RarReadLastTables may have replaced at the end of the previous member.
  if (!solid && !RarReadTables())
    return false;

  while (u.BytesLeft > 0 && !u.Damaged)
  {
    // Storing a literal can leave the position one past the window's end, so it is wrapped before
    // the next use.
    u.WindowPosition &= WINDOW_MASK;
    if (u.InByte > REFILL_AT)
      RarFillInputBuffer(false);
    if (InputExhausted())
    {
      u.Damaged = true;
      break;
    }
    // Flushes when fewer than 270 bytes remain before unwritten data would be overwritten. The
    // longest match fits: 224 + 3 + 31 + 2 = 260. Equal positions mean that nothing is pending.
    uint32_t gap = (u.WritePosition - u.WindowPosition) & WINDOW_MASK;
    if (gap < FLUSH_GAP && u.WritePosition != u.WindowPosition)
      RarFlush();
    if (u.Damaged)
      break;
    if (u.AudioMode)
    {
      uint32_t n = RarDecodeNumber(u.Audio[u.Channel]);
      if (n == 256)
      {
        if (!RarReadTables())
          u.Damaged = true;
        continue;
      }
      job->Window[u.WindowPosition++] = RarDecodeAudio(static_cast<int32_t>(n));
      if (++u.Channel == u.Channels)
        u.Channel = 0;
      u.BytesLeft--;
      continue;
    }
    uint32_t n = RarDecodeNumber(u.Literals);
    if (n < 256)
    {
      job->Window[u.WindowPosition++] = static_cast<uint8_t>(n);
      u.BytesLeft--;
    }
    else if (n > 269)
    {
      // Symbol 280 gives index 10: length 12 + 3 plus one extra bit, so 15 or 16 before the
      // additions for long distances.
      uint32_t l = n - 270;
      uint32_t length = AddBits(LENGTH_BASE[l] + 3u, LENGTH_BITS[l]);
      uint32_t dn = RarDecodeNumber(u.Distances);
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
        u.Damaged = true;
    }
    else if (n == 256)
      CopyString(u.LastLength, u.LastDistance);
    else if (n < 261)
    {
      // Symbol 257 picks the newest distance and 260 the oldest of the four.
      uint32_t distance = u.Recent[(u.RecentIndex - (n - 256)) & 3];
      uint32_t l = RarDecodeNumber(u.Repeats);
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
      // Symbol 263 gives index 2: base 8 + 1 plus three extra bits, a distance of 9 to 16. The
      // longest is 192 + 1 + 63 = 256.
      uint32_t s = n - 261;
      CopyString(2, AddBits(SHORT_BASE[s] + 1u, SHORT_BITS[s]));
    }
  }
  if (u.Damaged)
    return false;
  RarReadLastTables();
  RarFlush();
  // With an output, success needs exactly the declared size; without one, WritePosition has caught
  // up for the next solid member.
  return !u.Damaged && (job->Output == nullptr || job->Written == job->Unpacked);
}
