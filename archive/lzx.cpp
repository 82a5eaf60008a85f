// LZX decoding.  The bit stream is read as 16-bit little-endian words, each
// most significant bit first.  A block starts with its type (3 bits) and its
// decoded length (24 bits); verbatim and aligned-offset blocks code their
// tree lengths as changes to the previous block's through a pre-tree;
// uncompressed blocks carry the three repeated offsets and raw bytes.
// Every data block is one frame of at most 32 KB of output and starts its
// bit stream afresh.
#include "archive/lzx.h"

#include <cstdlib>
#include <cstring>

#include "common/byteorder.h"

namespace
{

constexpr uint32_t MIN_WINDOW_BITS = 15;
constexpr uint32_t MAX_WINDOW_BITS = 21;
constexpr uint32_t MAX_SLOTS = 50;
constexpr uint32_t LITERALS = 256;
constexpr uint32_t MAIN_MAX = LITERALS + 8 * MAX_SLOTS; // 656
constexpr uint32_t LENGTH_SYMBOLS = 250;
constexpr uint32_t LENGTH_READ = 249;
constexpr uint32_t PRETREE_SYMBOLS = 20;
constexpr uint32_t ALIGNED_SYMBOLS = 8;
constexpr uint32_t SPARE = 64; // a pre-tree run may pass the end of its range by up to 51
constexpr uint32_t MAX_CODE_BITS = 16;
constexpr uint32_t MIN_MATCH = 2;
constexpr uint32_t TRANSLATED_FRAMES = 32768;
constexpr uint32_t E8_TAIL = 10; // no call in the last 10 bytes of a frame is translated

enum BlockType : uint32_t
{
  BLOCK_NONE = 0,
  BLOCK_VERBATIM = 1,
  BLOCK_ALIGNED = 2,
  BLOCK_UNCOMPRESSED = 3,
};

// A canonical decoding table: codes up to `lookup_bits` long resolve in one
// look-up; longer ones by length from the per-length first codes.
template <uint32_t SYMBOLS, uint32_t LOOKUP_BITS> struct DecodeTable
{
  uint16_t direct[1u << LOOKUP_BITS]; // symbol, or 0xFFFF: a longer code
  uint8_t direct_length[1u << LOOKUP_BITS];
  uint16_t count[MAX_CODE_BITS + 1];
  uint16_t first_symbol[MAX_CODE_BITS + 1]; // index into sorted
  uint32_t first_code[MAX_CODE_BITS + 1];   // left-aligned to 16 bits
  uint16_t sorted[SYMBOLS];
  bool empty;
};

constexpr uint16_t LONG_CODE = 0xFFFF;

struct LzxState
{
  uint8_t* window;
  uint32_t allocated;
  uint32_t window_size;
  uint32_t position; // write position, below window_size
  uint32_t frame_start;
  uint32_t carried; // bytes of the next frame decoded by a match that ran past the last
  uint32_t r0, r1, r2;
  uint32_t main_elements;
  bool header_read;
  uint32_t block_type;
  uint32_t block_length;
  uint32_t block_left;
  uint32_t frames;
  int32_t translation_size;
  int32_t translation_position;
  bool translation_started;
  bool pad_owed; // an odd uncompressed block ended with its frame's data: its pad byte opens the next frame

  uint8_t main_lengths[MAIN_MAX + SPARE];
  uint8_t length_lengths[LENGTH_SYMBOLS + SPARE];
  uint8_t aligned_lengths[ALIGNED_SYMBOLS];
  DecodeTable<MAIN_MAX, 12> main_table;
  DecodeTable<LENGTH_SYMBOLS, 12> length_table;
  DecodeTable<ALIGNED_SYMBOLS, 7> aligned_table;
  DecodeTable<PRETREE_SYMBOLS, 6> pretree_table;
};
LzxState g_Lzx = {};

uint8_t g_ExtraBits[52];
uint32_t g_SlotBase[52];

// The bit reader over one data block's input.
struct BitReader
{
  const uint8_t* input;
  uint32_t length;
  uint32_t position; // next byte to load; may pass the end, which reads zeros
  uint32_t buffer;   // bits left-aligned
  uint32_t left;

  void Start(uint32_t at)
  {
    position = at;
    buffer = 0;
    left = 0;
  }
  uint32_t Word()
  {
    uint32_t w = 0;
    if (position + 1 < length)
      w = Load16Le(input + position);
    else if (position < length)
      w = input[position];
    position += 2;
    return w;
  }
  void Ensure(uint32_t n) // n <= 17
  {
    while (left < n)
    {
      buffer |= Word() << (16 - left);
      left += 16;
    }
  }
  uint32_t Peek16()
  {
    Ensure(16);
    return buffer >> 16;
  }
  void Drop(uint32_t n)
  {
    buffer <<= n;
    left -= n;
  }
  uint32_t Read(uint32_t n)
  {
    if (n == 0)
      return 0;
    Ensure(n);
    uint32_t v = buffer >> (32 - n);
    Drop(n);
    return v;
  }
  // The input ran out more than the two zero bytes after it allow.
  bool Overrun() const { return position > length + 2 || (position > length && left < 16); }
};
BitReader g_Bits;

template <uint32_t S, uint32_t N>
bool BuildTable(DecodeTable<S, N>& t, const uint8_t* lengths, uint32_t symbols)
{
  std::memset(t.count, 0, sizeof(t.count));
  for (uint32_t s = 0; s < symbols; s++)
  {
    if (lengths[s] > MAX_CODE_BITS)
      return false;
    t.count[lengths[s]]++;
  }
  t.count[0] = 0;
  t.empty = true;
  int32_t left = 1;
  for (uint32_t l = 1; l <= MAX_CODE_BITS; l++)
  {
    left = (left << 1) - t.count[l];
    if (left < 0)
      return false; // over-filled
    if (t.count[l])
      t.empty = false;
  }
  if (t.empty)
    return true; // all lengths 0: accepted, and no symbol decodes from it
  if (left != 0)
    return false; // partly empty
  uint32_t code = 0;
  uint16_t index = 0;
  for (uint32_t l = 1; l <= MAX_CODE_BITS; l++)
  {
    t.first_code[l] = code << (16 - l);
    t.first_symbol[l] = index;
    index = static_cast<uint16_t>(index + t.count[l]);
    code = (code + t.count[l]) << 1;
  }
  uint16_t next[MAX_CODE_BITS + 1];
  std::memcpy(next, t.first_symbol, sizeof(next));
  for (uint32_t s = 0; s < symbols; s++)
    if (lengths[s])
      t.sorted[next[lengths[s]]++] = static_cast<uint16_t>(s);
  // Direct entries for the codes of up to N bits.
  for (uint32_t i = 0; i < (1u << N); i++)
    t.direct[i] = LONG_CODE;
  for (uint32_t l = 1; l <= N; l++)
    for (uint32_t k = 0; k < t.count[l]; k++)
    {
      uint32_t c = (t.first_code[l] >> (16 - l)) + k;
      uint32_t span = 1u << (N - l);
      for (uint32_t j = 0; j < span; j++)
      {
        t.direct[(c << (N - l)) + j] = t.sorted[t.first_symbol[l] + k];
        t.direct_length[(c << (N - l)) + j] = static_cast<uint8_t>(l);
      }
    }
  return true;
}

template <uint32_t S, uint32_t N> bool DecodeSymbol(const DecodeTable<S, N>& t, uint32_t* symbol)
{
  if (t.empty)
    return false;
  uint32_t bits = g_Bits.Peek16();
  uint32_t e = t.direct[bits >> (16 - N)];
  if (e != LONG_CODE)
  {
    *symbol = e;
    g_Bits.Drop(t.direct_length[bits >> (16 - N)]);
    return true;
  }
  for (uint32_t l = N + 1; l <= MAX_CODE_BITS; l++)
  {
    uint32_t offset = (bits >> (16 - l)) - (t.first_code[l] >> (16 - l));
    if (offset < t.count[l])
    {
      *symbol = t.sorted[t.first_symbol[l] + offset];
      g_Bits.Drop(l);
      return true;
    }
  }
  return false;
}

// Reads the lengths of positions [first, last) as changes to the previous
// ones; a run may write past `last` into the spare entries.
CabResult CabLzxReadLengths(uint8_t* lengths, uint32_t first, uint32_t last)
{
  uint8_t pre[PRETREE_SYMBOLS];
  for (uint32_t i = 0; i < PRETREE_SYMBOLS; i++)
    pre[i] = static_cast<uint8_t>(g_Bits.Read(4));
  if (!BuildTable(g_Lzx.pretree_table, pre, PRETREE_SYMBOLS))
    return CAB_ERR_DATA;
  for (uint32_t x = first; x < last;)
  {
    uint32_t z;
    if (!DecodeSymbol(g_Lzx.pretree_table, &z))
      return CAB_ERR_DATA;
    if (z <= 16)
    {
      lengths[x] = static_cast<uint8_t>((lengths[x] + 17 - z) % 17);
      x++;
    }
    else if (z == 17 || z == 18)
    {
      uint32_t run = z == 17 ? g_Bits.Read(4) + 4 : g_Bits.Read(5) + 20;
      while (run--)
        lengths[x++] = 0;
    }
    else
    {
      uint32_t run = g_Bits.Read(1) + 4;
      uint32_t z2;
      if (!DecodeSymbol(g_Lzx.pretree_table, &z2) || z2 > 16)
        return CAB_ERR_DATA;
      uint8_t value = static_cast<uint8_t>((lengths[x] + 17 - z2) % 17);
      while (run--)
        lengths[x++] = value;
    }
  }
  return CAB_OK;
}

CabResult ReadBlockHeader()
{
  LzxState& z = g_Lzx;
  if (z.block_type == BLOCK_UNCOMPRESSED)
  {
    // The bit stream starts again at the byte after the raw bytes and their
    // pad byte.
    g_Bits.Start(g_Bits.position + (z.pad_owed ? 1 : 0));
    z.pad_owed = false;
  }
  z.block_type = g_Bits.Read(3);
  uint32_t high = g_Bits.Read(16);
  z.block_length = (high << 8) | g_Bits.Read(8);
  switch (z.block_type)
  {
    case BLOCK_ALIGNED:
      for (uint32_t i = 0; i < ALIGNED_SYMBOLS; i++)
        z.aligned_lengths[i] = static_cast<uint8_t>(g_Bits.Read(3));
      if (!BuildTable(z.aligned_table, z.aligned_lengths, ALIGNED_SYMBOLS))
        return CAB_ERR_DATA;
      [[fallthrough]];
    case BLOCK_VERBATIM:
      if (CabLzxReadLengths(z.main_lengths, 0, LITERALS) != CAB_OK ||
          CabLzxReadLengths(z.main_lengths, LITERALS, z.main_elements) != CAB_OK)
        return CAB_ERR_DATA;
      if (!BuildTable(z.main_table, z.main_lengths, z.main_elements))
        return CAB_ERR_DATA;
      if (z.main_lengths[0xE8] != 0)
        z.translation_started = true;
      if (CabLzxReadLengths(z.length_lengths, 0, LENGTH_READ) != CAB_OK)
        return CAB_ERR_DATA;
      z.length_lengths[LENGTH_READ] = 0;
      if (!BuildTable(z.length_table, z.length_lengths, LENGTH_SYMBOLS))
        return CAB_ERR_DATA;
      break;
    case BLOCK_UNCOMPRESSED:
    {
      z.translation_started = true;
      // Realign to the 16-bit word: a word loaded whole but unread is
      // given back; the bits left of the current word are padding.
      g_Bits.Ensure(16);
      if (g_Bits.left > 16)
        g_Bits.position -= 2;
      g_Bits.Start(g_Bits.position);
      if (g_Bits.position + 12 > g_Bits.length)
        return CAB_ERR_DATA;
      const uint8_t* p = g_Bits.input + g_Bits.position;
      z.r0 = Load32Le(p);
      z.r1 = Load32Le(p + 4);
      z.r2 = Load32Le(p + 8);
      g_Bits.position += 12;
      break;
    }
    default: return CAB_ERR_DATA;
  }
  z.block_left = z.block_length;
  return CAB_OK;
}

void PutByte(uint8_t b)
{
  g_Lzx.window[g_Lzx.position] = b;
  g_Lzx.position = (g_Lzx.position + 1) & (g_Lzx.window_size - 1);
}

// Decodes matches and literals until `run` bytes are produced; a match may
// end past the run (the excess is returned in `produced`), never past the
// block.
CabResult DecodeCompressedRun(uint32_t run, uint32_t* produced)
{
  LzxState& z = g_Lzx;
  const bool aligned = z.block_type == BLOCK_ALIGNED;
  uint32_t done = 0;
  while (done < run)
  {
    if (g_Bits.Overrun())
      return CAB_ERR_DATA; // the data ends before the block's length
    uint32_t symbol;
    if (!DecodeSymbol(z.main_table, &symbol))
      return CAB_ERR_DATA;
    if (symbol < LITERALS)
    {
      PutByte(static_cast<uint8_t>(symbol));
      done++;
      continue;
    }
    symbol -= LITERALS;
    uint32_t length = symbol & 7;
    if (length == 7)
    {
      uint32_t more;
      if (!DecodeSymbol(z.length_table, &more))
        return CAB_ERR_DATA;
      length += more;
    }
    length += MIN_MATCH;
    uint32_t slot = symbol >> 3;
    uint32_t offset;
    if (slot == 0)
      offset = z.r0;
    else if (slot == 1)
    {
      offset = z.r1;
      z.r1 = z.r0;
      z.r0 = offset;
    }
    else if (slot == 2)
    {
      offset = z.r2;
      z.r2 = z.r0;
      z.r0 = offset;
    }
    else
    {
      uint32_t extra = g_ExtraBits[slot];
      uint32_t bits;
      if (aligned && extra > 3)
      {
        bits = g_Bits.Read(extra - 3) << 3;
        uint32_t a;
        if (!DecodeSymbol(z.aligned_table, &a))
          return CAB_ERR_DATA;
        bits += a;
      }
      else if (aligned && extra == 3)
      {
        if (!DecodeSymbol(z.aligned_table, &bits))
          return CAB_ERR_DATA;
      }
      else
        bits = g_Bits.Read(extra);
      offset = g_SlotBase[slot] + bits - 2;
      z.r2 = z.r1;
      z.r1 = z.r0;
      z.r0 = offset;
    }
    if (offset == 0 || offset >= z.window_size)
      return CAB_ERR_DATA; // reaches further back than the window holds
    if (done + length > z.block_left)
      return CAB_ERR_DATA; // runs past the end of its block
    uint32_t mask = z.window_size - 1;
    uint32_t from = (z.position - offset) & mask;
    for (uint32_t i = 0; i < length; i++)
    {
      PutByte(z.window[from]);
      from = (from + 1) & mask;
    }
    done += length;
  }
  *produced = done;
  return CAB_OK;
}

// The raw bytes of an odd-length block are followed by a pad byte.  When
// the block ends with its frame the pad lies at the end of that frame's data
// or, when the data end there, at the start of the next frame's.
CabResult CopyUncompressedRun(uint32_t run)
{
  LzxState& z = g_Lzx;
  if (g_Bits.position + run > g_Bits.length)
    return CAB_ERR_DATA;
  for (uint32_t i = 0; i < run; i++)
    PutByte(g_Bits.input[g_Bits.position + i]);
  g_Bits.position += run;
  if (run == z.block_left && (z.block_length & 1))
  {
    if (g_Bits.position < g_Bits.length)
      g_Bits.position++;
    else
      z.pad_owed = true;
  }
  return CAB_OK;
}

void TranslateCalls(uint32_t size)
{
  LzxState& z = g_Lzx;
  if (z.frames++ >= TRANSLATED_FRAMES || z.translation_size == 0)
    return;
  int32_t p = z.translation_position;
  z.translation_position += static_cast<int32_t>(size);
  if (size <= 6 || !z.translation_started)
    return;
  uint8_t* b = g_CabOutput;
  for (uint32_t i = 0; i + E8_TAIL < size;)
  {
    if (b[i] != 0xE8)
    {
      i++;
      p++;
      continue;
    }
    int32_t a = static_cast<int32_t>(Load32Le(b + i + 1));
    if (a >= -p && a < z.translation_size)
    {
      int32_t v = a >= 0 ? a - p : a + z.translation_size;
      Store32Le(b + i + 1, static_cast<uint32_t>(v));
    }
    i += 5;
    p += 5;
  }
}

} // namespace

CabResult CabLzxInit(uint32_t window_bits)
{
  if (window_bits < MIN_WINDOW_BITS || window_bits > MAX_WINDOW_BITS)
    return CAB_ERR_FORMAT;
  LzxState& z = g_Lzx;
  uint32_t size = 1u << window_bits;
  if (z.window && z.allocated < size)
    CabLzxReleaseWindow();
  if (!z.window)
  {
    z.window = static_cast<uint8_t*>(std::malloc(size));
    if (!z.window)
      return CAB_ERR_MEMORY;
    z.allocated = size;
  }
  // Matches that reach before the folder's first byte read zeros.
  std::memset(z.window, 0, size);
  z.window_size = size;
  uint32_t extra = 0;
  for (uint32_t s = 0; s < 52; s++)
  {
    g_ExtraBits[s] = static_cast<uint8_t>(extra);
    if (s >= 2 && s < 36 && (s & 1))
      extra++;
    if (s >= 36)
      g_ExtraBits[s] = 17;
  }
  g_SlotBase[0] = 0;
  for (uint32_t s = 1; s < 52; s++)
    g_SlotBase[s] = g_SlotBase[s - 1] + (1u << g_ExtraBits[s - 1]);
  uint32_t slots = window_bits == 20 ? 42 : window_bits == 21 ? 50 : 2 * window_bits;
  z.main_elements = LITERALS + 8 * slots;
  z.r0 = z.r1 = z.r2 = 1;
  z.header_read = false;
  z.block_type = BLOCK_NONE;
  z.block_length = 0;
  z.block_left = 0;
  z.frames = 0;
  z.translation_size = 0;
  z.translation_position = 0;
  z.translation_started = false;
  z.pad_owed = false;
  z.position = 0;
  z.frame_start = 0;
  z.carried = 0;
  std::memset(z.main_lengths, 0, sizeof(z.main_lengths));
  std::memset(z.length_lengths, 0, sizeof(z.length_lengths));
  return CAB_OK;
}

CabResult CabDecodeLzxBlock(uint32_t input_length, uint32_t output_length)
{
  LzxState& z = g_Lzx;
  if (output_length > CAB_BLOCK_MAX)
    return CAB_ERR_FORMAT;
  if (!z.window)
    return CAB_ERR_DATA;
  g_Bits.input = g_CabInput;
  g_Bits.length = input_length;
  g_Bits.Start(0);
  if (!z.header_read)
  {
    if (g_Bits.Read(1))
    {
      uint32_t high = g_Bits.Read(16);
      z.translation_size = static_cast<int32_t>((high << 16) | g_Bits.Read(16));
    }
    z.header_read = true;
  }
  if (z.carried > output_length)
    return CAB_ERR_DATA;
  uint32_t wanted = output_length - z.carried;
  uint32_t overrun = 0;
  while (wanted > 0)
  {
    if (z.block_left == 0)
    {
      CabResult result = ReadBlockHeader();
      if (result != CAB_OK)
        return result;
      if (z.block_left == 0)
        return CAB_ERR_DATA; // a block that decodes nothing
    }
    if (g_Bits.Overrun())
      return CAB_ERR_DATA;
    uint32_t run = z.block_left < wanted ? z.block_left : wanted;
    uint32_t produced = run;
    CabResult result =
        z.block_type == BLOCK_UNCOMPRESSED ? CopyUncompressedRun(run) : DecodeCompressedRun(run, &produced);
    if (result != CAB_OK)
      return result;
    z.block_left -= produced;
    if (produced > wanted)
    {
      overrun = produced - wanted;
      wanted = 0;
    }
    else
      wanted -= produced;
  }
  // The frame: output_length bytes from the frame start, wrapping at the
  // window's end.
  uint32_t first = z.window_size - z.frame_start;
  if (first >= output_length)
    std::memcpy(g_CabOutput, z.window + z.frame_start, output_length);
  else
  {
    std::memcpy(g_CabOutput, z.window + z.frame_start, first);
    std::memcpy(g_CabOutput + first, z.window, output_length - first);
  }
  z.frame_start = (z.frame_start + output_length) & (z.window_size - 1);
  z.carried = overrun;
  TranslateCalls(output_length);
  return CAB_OK;
}

bool CabLzxWindowAllocated()
{
  return g_Lzx.window != nullptr;
}

void CabLzxReleaseWindow()
{
  std::free(g_Lzx.window);
  g_Lzx.window = nullptr;
  g_Lzx.allocated = 0;
}
