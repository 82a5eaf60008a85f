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

enum LzxBlockKind : uint32_t
{
  BLOCK_NONE = 0,
  BLOCK_VERBATIM = 1,
  BLOCK_ALIGNED = 2,
  BLOCK_UNCOMPRESSED = 3,
};

// A canonical decoding table: codes up to LOOKUP_BITS long resolve in one
// look-up; longer ones by length from the per-length first codes.
template <uint32_t SYMBOLS, uint32_t LOOKUP_BITS> struct DecodeTable
{
  uint16_t Direct[1u << LOOKUP_BITS]; // symbol, or 0xFFFF: a longer code
  uint8_t DirectLength[1u << LOOKUP_BITS];
  uint16_t Count[MAX_CODE_BITS + 1];
  uint16_t FirstSymbol[MAX_CODE_BITS + 1]; // index into Sorted
  uint32_t FirstCode[MAX_CODE_BITS + 1];   // left-aligned to 16 bits
  uint16_t Sorted[SYMBOLS];
  bool Empty;
};

constexpr uint16_t LONG_CODE = 0xFFFF;

struct LzxState
{
  uint8_t* Window;
  uint32_t Allocated;
  uint32_t WindowSize;
  uint32_t Position; // write position, below WindowSize
  uint32_t FrameStart;
  uint32_t Carried; // bytes of the next frame decoded by a match that ran past the last
  uint32_t R0, R1, R2;
  uint32_t MainElements;
  bool HeaderRead;
  uint32_t BlockType;
  uint32_t BlockLength;
  uint32_t BlockLeft;
  uint32_t Frames;
  int32_t TranslationSize;
  int32_t TranslationPosition;
  bool TranslationStarted;
  bool PadOwed; // an odd uncompressed block ended with its frame's data: its pad byte opens the next frame

  uint8_t MainLengths[MAIN_MAX + SPARE];
  uint8_t LengthLengths[LENGTH_SYMBOLS + SPARE];
  uint8_t AlignedLengths[ALIGNED_SYMBOLS];
  DecodeTable<MAIN_MAX, 12> MainTable;
  DecodeTable<LENGTH_SYMBOLS, 12> LengthTable;
  DecodeTable<ALIGNED_SYMBOLS, 7> AlignedTable;
  DecodeTable<PRETREE_SYMBOLS, 6> PretreeTable;
};
LzxState s_Lzx = {};

uint8_t s_ExtraBits[52];
uint32_t s_SlotBase[52];

// The bit reader over one data block's input.
struct BitReader
{
  const uint8_t* Input;
  uint32_t Length;
  uint32_t Position; // next byte to load; may pass the end, which reads zeros
  uint32_t Buffer;   // bits left-aligned
  uint32_t Left;

  void Start(uint32_t at)
  {
    Position = at;
    Buffer = 0;
    Left = 0;
  }
  uint32_t Word()
  {
    uint32_t w = 0;
    if (Position + 1 < Length)
      w = Load16Le(Input + Position);
    else if (Position < Length)
      w = Input[Position];
    Position += 2;
    return w;
  }
  void Ensure(uint32_t n) // n <= 17
  {
    while (Left < n)
    {
      Buffer |= Word() << (16 - Left);
      Left += 16;
    }
  }
  uint32_t Peek16()
  {
    Ensure(16);
    return Buffer >> 16;
  }
  void Drop(uint32_t n)
  {
    Buffer <<= n;
    Left -= n;
  }
  uint32_t Read(uint32_t n)
  {
    if (n == 0)
      return 0;
    Ensure(n);
    uint32_t v = Buffer >> (32 - n);
    Drop(n);
    return v;
  }
  // The input ran out more than the two zero bytes after it allow.
  bool Overrun() const { return Position > Length + 2 || (Position > Length && Left < 16); }
};
BitReader s_Bits;

template <uint32_t S, uint32_t N>
bool BuildTable(DecodeTable<S, N>& t, const uint8_t* lengths, uint32_t symbols)
{
  std::memset(t.Count, 0, sizeof(t.Count));
  for (uint32_t s = 0; s < symbols; s++)
  {
    if (lengths[s] > MAX_CODE_BITS)
      return false;
    t.Count[lengths[s]]++;
  }
  t.Count[0] = 0;
  t.Empty = true;
  int32_t left = 1;
  for (uint32_t l = 1; l <= MAX_CODE_BITS; l++)
  {
    left = (left << 1) - t.Count[l];
    if (left < 0)
      return false; // over-filled
    if (t.Count[l])
      t.Empty = false;
  }
  if (t.Empty)
    return true; // all lengths 0: accepted, and no symbol decodes from it
  if (left != 0)
    return false; // partly empty
  uint32_t code = 0;
  uint16_t index = 0;
  for (uint32_t l = 1; l <= MAX_CODE_BITS; l++)
  {
    t.FirstCode[l] = code << (16 - l);
    t.FirstSymbol[l] = index;
    index = static_cast<uint16_t>(index + t.Count[l]);
    code = (code + t.Count[l]) << 1;
  }
  uint16_t next[MAX_CODE_BITS + 1];
  std::memcpy(next, t.FirstSymbol, sizeof(next));
  for (uint32_t s = 0; s < symbols; s++)
    if (lengths[s])
      t.Sorted[next[lengths[s]]++] = static_cast<uint16_t>(s);
  // Direct entries for the codes of up to N bits.
  for (uint32_t i = 0; i < (1u << N); i++)
    t.Direct[i] = LONG_CODE;
  for (uint32_t l = 1; l <= N; l++)
    for (uint32_t k = 0; k < t.Count[l]; k++)
    {
      uint32_t c = (t.FirstCode[l] >> (16 - l)) + k;
      uint32_t span = 1u << (N - l);
      for (uint32_t j = 0; j < span; j++)
      {
        t.Direct[(c << (N - l)) + j] = t.Sorted[t.FirstSymbol[l] + k];
        t.DirectLength[(c << (N - l)) + j] = static_cast<uint8_t>(l);
      }
    }
  return true;
}

template <uint32_t S, uint32_t N> bool DecodeSymbol(const DecodeTable<S, N>& t, uint32_t* symbol)
{
  if (t.Empty)
    return false;
  uint32_t bits = s_Bits.Peek16();
  uint32_t e = t.Direct[bits >> (16 - N)];
  if (e != LONG_CODE)
  {
    *symbol = e;
    s_Bits.Drop(t.DirectLength[bits >> (16 - N)]);
    return true;
  }
  for (uint32_t l = N + 1; l <= MAX_CODE_BITS; l++)
  {
    uint32_t offset = (bits >> (16 - l)) - (t.FirstCode[l] >> (16 - l));
    if (offset < t.Count[l])
    {
      *symbol = t.Sorted[t.FirstSymbol[l] + offset];
      s_Bits.Drop(l);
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
    pre[i] = static_cast<uint8_t>(s_Bits.Read(4));
  if (!BuildTable(s_Lzx.PretreeTable, pre, PRETREE_SYMBOLS))
    return CAB_ERR_DATA;
  for (uint32_t x = first; x < last;)
  {
    uint32_t z;
    if (!DecodeSymbol(s_Lzx.PretreeTable, &z))
      return CAB_ERR_DATA;
    if (z <= 16)
    {
      lengths[x] = static_cast<uint8_t>((lengths[x] + 17 - z) % 17);
      x++;
    }
    else if (z == 17 || z == 18)
    {
      uint32_t run = z == 17 ? s_Bits.Read(4) + 4 : s_Bits.Read(5) + 20;
      while (run--)
        lengths[x++] = 0;
    }
    else
    {
      uint32_t run = s_Bits.Read(1) + 4;
      uint32_t z2;
      if (!DecodeSymbol(s_Lzx.PretreeTable, &z2) || z2 > 16)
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
  LzxState& z = s_Lzx;
  if (z.BlockType == BLOCK_UNCOMPRESSED)
  {
    // The bit stream starts again at the byte after the raw bytes and their
    // pad byte.
    s_Bits.Start(s_Bits.Position + (z.PadOwed ? 1 : 0));
    z.PadOwed = false;
  }
  z.BlockType = s_Bits.Read(3);
  uint32_t high = s_Bits.Read(16);
  z.BlockLength = (high << 8) | s_Bits.Read(8);
  switch (z.BlockType)
  {
    case BLOCK_ALIGNED:
      for (uint32_t i = 0; i < ALIGNED_SYMBOLS; i++)
        z.AlignedLengths[i] = static_cast<uint8_t>(s_Bits.Read(3));
      if (!BuildTable(z.AlignedTable, z.AlignedLengths, ALIGNED_SYMBOLS))
        return CAB_ERR_DATA;
      [[fallthrough]];
    case BLOCK_VERBATIM:
      if (CabLzxReadLengths(z.MainLengths, 0, LITERALS) != CAB_OK ||
          CabLzxReadLengths(z.MainLengths, LITERALS, z.MainElements) != CAB_OK)
        return CAB_ERR_DATA;
      if (!BuildTable(z.MainTable, z.MainLengths, z.MainElements))
        return CAB_ERR_DATA;
      if (z.MainLengths[0xE8] != 0)
        z.TranslationStarted = true;
      if (CabLzxReadLengths(z.LengthLengths, 0, LENGTH_READ) != CAB_OK)
        return CAB_ERR_DATA;
      z.LengthLengths[LENGTH_READ] = 0;
      if (!BuildTable(z.LengthTable, z.LengthLengths, LENGTH_SYMBOLS))
        return CAB_ERR_DATA;
      break;
    case BLOCK_UNCOMPRESSED:
    {
      z.TranslationStarted = true;
      // Realign to the 16-bit word: a word loaded whole but unread is
      // given back; the bits left of the current word are padding.
      s_Bits.Ensure(16);
      if (s_Bits.Left > 16)
        s_Bits.Position -= 2;
      s_Bits.Start(s_Bits.Position);
      if (s_Bits.Position + 12 > s_Bits.Length)
        return CAB_ERR_DATA;
      const uint8_t* p = s_Bits.Input + s_Bits.Position;
      z.R0 = Load32Le(p);
      z.R1 = Load32Le(p + 4);
      z.R2 = Load32Le(p + 8);
      s_Bits.Position += 12;
      break;
    }
    default: return CAB_ERR_DATA;
  }
  z.BlockLeft = z.BlockLength;
  return CAB_OK;
}

void PutByte(uint8_t b)
{
  s_Lzx.Window[s_Lzx.Position] = b;
  s_Lzx.Position = (s_Lzx.Position + 1) & (s_Lzx.WindowSize - 1);
}

// Decodes matches and literals until `run` bytes are produced; a match may
// end past the run (the excess is returned in `produced`), never past the
// block.
CabResult DecodeCompressedRun(uint32_t run, uint32_t* produced)
{
  LzxState& z = s_Lzx;
  const bool aligned = z.BlockType == BLOCK_ALIGNED;
  uint32_t done = 0;
  while (done < run)
  {
    if (s_Bits.Overrun())
      return CAB_ERR_DATA; // the data ends before the block's length
    uint32_t symbol;
    if (!DecodeSymbol(z.MainTable, &symbol))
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
      if (!DecodeSymbol(z.LengthTable, &more))
        return CAB_ERR_DATA;
      length += more;
    }
    length += MIN_MATCH;
    uint32_t slot = symbol >> 3;
    uint32_t offset;
    if (slot == 0)
      offset = z.R0;
    else if (slot == 1)
    {
      offset = z.R1;
      z.R1 = z.R0;
      z.R0 = offset;
    }
    else if (slot == 2)
    {
      offset = z.R2;
      z.R2 = z.R0;
      z.R0 = offset;
    }
    else
    {
      uint32_t extra = s_ExtraBits[slot];
      uint32_t bits;
      if (aligned && extra > 3)
      {
        bits = s_Bits.Read(extra - 3) << 3;
        uint32_t a;
        if (!DecodeSymbol(z.AlignedTable, &a))
          return CAB_ERR_DATA;
        bits += a;
      }
      else if (aligned && extra == 3)
      {
        if (!DecodeSymbol(z.AlignedTable, &bits))
          return CAB_ERR_DATA;
      }
      else
        bits = s_Bits.Read(extra);
      offset = s_SlotBase[slot] + bits - 2;
      z.R2 = z.R1;
      z.R1 = z.R0;
      z.R0 = offset;
    }
    if (offset == 0 || offset >= z.WindowSize)
      return CAB_ERR_DATA; // reaches further back than the window holds
    if (done + length > z.BlockLeft)
      return CAB_ERR_DATA; // runs past the end of its block
    uint32_t mask = z.WindowSize - 1;
    uint32_t from = (z.Position - offset) & mask;
    for (uint32_t i = 0; i < length; i++)
    {
      PutByte(z.Window[from]);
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
  LzxState& z = s_Lzx;
  if (s_Bits.Position + run > s_Bits.Length)
    return CAB_ERR_DATA;
  for (uint32_t i = 0; i < run; i++)
    PutByte(s_Bits.Input[s_Bits.Position + i]);
  s_Bits.Position += run;
  if (run == z.BlockLeft && (z.BlockLength & 1))
  {
    if (s_Bits.Position < s_Bits.Length)
      s_Bits.Position++;
    else
      z.PadOwed = true;
  }
  return CAB_OK;
}

void TranslateCalls(uint32_t size)
{
  LzxState& z = s_Lzx;
  if (z.Frames++ >= TRANSLATED_FRAMES || z.TranslationSize == 0)
    return;
  int32_t p = z.TranslationPosition;
  z.TranslationPosition += static_cast<int32_t>(size);
  if (size <= 6 || !z.TranslationStarted)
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
    if (a >= -p && a < z.TranslationSize)
    {
      int32_t v = a >= 0 ? a - p : a + z.TranslationSize;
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
  LzxState& z = s_Lzx;
  uint32_t size = 1u << window_bits;
  if (z.Window && z.Allocated < size)
    CabLzxReleaseWindow();
  if (!z.Window)
  {
    z.Window = static_cast<uint8_t*>(std::malloc(size));
    if (!z.Window)
      return CAB_ERR_MEMORY;
    z.Allocated = size;
  }
  // Matches that reach before the folder's first byte read zeros.
  std::memset(z.Window, 0, size);
  z.WindowSize = size;
  uint32_t extra = 0;
  for (uint32_t s = 0; s < 52; s++)
  {
    s_ExtraBits[s] = static_cast<uint8_t>(extra);
    if (s >= 2 && s < 36 && (s & 1))
      extra++;
    if (s >= 36)
      s_ExtraBits[s] = 17;
  }
  s_SlotBase[0] = 0;
  for (uint32_t s = 1; s < 52; s++)
    s_SlotBase[s] = s_SlotBase[s - 1] + (1u << s_ExtraBits[s - 1]);
  uint32_t slots = window_bits == 20 ? 42 : window_bits == 21 ? 50 : 2 * window_bits;
  z.MainElements = LITERALS + 8 * slots;
  z.R0 = z.R1 = z.R2 = 1;
  z.HeaderRead = false;
  z.BlockType = BLOCK_NONE;
  z.BlockLength = 0;
  z.BlockLeft = 0;
  z.Frames = 0;
  z.TranslationSize = 0;
  z.TranslationPosition = 0;
  z.TranslationStarted = false;
  z.PadOwed = false;
  z.Position = 0;
  z.FrameStart = 0;
  z.Carried = 0;
  std::memset(z.MainLengths, 0, sizeof(z.MainLengths));
  std::memset(z.LengthLengths, 0, sizeof(z.LengthLengths));
  return CAB_OK;
}

CabResult CabDecodeLzxBlock(uint32_t input_length, uint32_t output_length)
{
  LzxState& z = s_Lzx;
  if (output_length > CAB_BLOCK_MAX)
    return CAB_ERR_FORMAT;
  if (!z.Window)
    return CAB_ERR_DATA;
  s_Bits.Input = g_CabInput;
  s_Bits.Length = input_length;
  s_Bits.Start(0);
  if (!z.HeaderRead)
  {
    if (s_Bits.Read(1))
    {
      uint32_t high = s_Bits.Read(16);
      z.TranslationSize = static_cast<int32_t>((high << 16) | s_Bits.Read(16));
    }
    z.HeaderRead = true;
  }
  if (z.Carried > output_length)
    return CAB_ERR_DATA;
  uint32_t wanted = output_length - z.Carried;
  uint32_t overrun = 0;
  while (wanted > 0)
  {
    if (z.BlockLeft == 0)
    {
      CabResult result = ReadBlockHeader();
      if (result != CAB_OK)
        return result;
      if (z.BlockLeft == 0)
        return CAB_ERR_DATA; // a block that decodes nothing
    }
    if (s_Bits.Overrun())
      return CAB_ERR_DATA;
    uint32_t run = z.BlockLeft < wanted ? z.BlockLeft : wanted;
    uint32_t produced = run;
    CabResult result =
        z.BlockType == BLOCK_UNCOMPRESSED ? CopyUncompressedRun(run) : DecodeCompressedRun(run, &produced);
    if (result != CAB_OK)
      return result;
    z.BlockLeft -= produced;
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
  uint32_t first = z.WindowSize - z.FrameStart;
  if (first >= output_length)
    std::memcpy(g_CabOutput, z.Window + z.FrameStart, output_length);
  else
  {
    std::memcpy(g_CabOutput, z.Window + z.FrameStart, first);
    std::memcpy(g_CabOutput + first, z.Window, output_length - first);
  }
  z.FrameStart = (z.FrameStart + output_length) & (z.WindowSize - 1);
  z.Carried = overrun;
  TranslateCalls(output_length);
  return CAB_OK;
}

bool CabLzxWindowAllocated()
{
  return s_Lzx.Window != nullptr;
}

void CabLzxReleaseWindow()
{
  std::free(s_Lzx.Window);
  s_Lzx.Window = nullptr;
  s_Lzx.Allocated = 0;
}
