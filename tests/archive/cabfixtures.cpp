/*
 * Builds cabinets in memory for tests: it joins the input files into one folder, compresses that
 * folder in 32 KB blocks and lays the blocks out behind a cabinet header. BuildCabinetSet drives
 * this: CompressFolder yields the blocks, a block at a cabinet boundary is cut in two, and
 * WriteCabinet serialises each cabinet's share with its file entries. The LZX encoder makes two
 * passes over a compressed block, first choosing tokens, then writing code lengths and tokens. Its
 * recent offsets, match chains and previous code lengths carry over between blocks, so blocks have
 * to be encoded in order.
 */
#include "tests/archive/cabfixtures.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <zlib.h>

#include "archive/cabinet.h"

namespace
{

// Decoded size of every block but the last, which takes the rest: 70000 bytes give 32768, 32768
// and 4464.
constexpr size_t FRAME = 32768;

// Overwrites four bytes in place, low byte first, so the vector must already reach at + 4. It
// fills in offsets and sizes that are known only once later parts have been appended.
void Set32(Bytes& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; i++)
    b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// One data block of the folder: its compressed bytes and decoded size.
struct Block
{
  Bytes data;
  uint32_t decoded;
};

// Cuts the folder without regard to file borders, so a block may hold the end of one file and the
// start of the next. An empty folder gives no blocks when stored or MSZIP.
std::vector<Block> CompressFolder(const Bytes& plain, const CabOptions& o)
{
  std::vector<Block> blocks;
  if (o.method == CAB_METHOD_LZX)
  {
    auto frames = EncodeLzx(plain, o.lzx);
    // The encoder returns bytes only, so the decoded size is worked out from the frame's position.
    for (size_t i = 0; i < frames.size(); i++)
      blocks.push_back({frames[i], static_cast<uint32_t>(std::min(FRAME, plain.size() - i * FRAME))});
    return blocks;
  }
  z_stream z = {};
  // Negative window bits ask zlib for raw deflate, without the zlib header and trailer, over a 32
  // KB window.
  if (o.method == CAB_METHOD_MSZIP)
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  for (size_t at = 0; at < plain.size(); at += FRAME)
  {
    size_t n = std::min(FRAME, plain.size() - at);
    Block b{{}, static_cast<uint32_t>(n)};
    if (o.method == CAB_METHOD_MSZIP)
    {
      // Each block is a finished deflate stream, so the state has to be reset before the next. The
      // reset also forgets the window, so the preceding 32 KB are given back as a dictionary,
      // after the reset and before deflate. Past the first block a full FRAME of earlier data
      // always exists, as the position is a multiple of FRAME.
      deflateReset(&z);
      if (at > 0)
        deflateSetDictionary(&z, plain.data() + at - FRAME, FRAME);
      b.data = {'C', 'K'};
      // Room for the two signature bytes and the worst-case output, so that one deflate call with
      // Z_FINISH can complete the stream. The resize after it cuts off what was not used.
      b.data.resize(2 + deflateBound(&z, n) + 16);
      z.next_in = const_cast<uint8_t*>(plain.data() + at);
      z.avail_in = static_cast<uInt>(n);
      z.next_out = b.data.data() + 2;
      z.avail_out = static_cast<uInt>(b.data.size() - 2);
      deflate(&z, Z_FINISH);
      b.data.resize(b.data.size() - z.avail_out);
    }
    else
      b.data.assign(plain.begin() + static_cast<long>(at), plain.begin() + static_cast<long>(at + n));
    blocks.push_back(b);
  }
  if (o.method == CAB_METHOD_MSZIP)
    deflateEnd(&z);
  return blocks;
}

// The data is summed first and that result seeds the sum over the two 16-bit sizes, so a change to
// either size shows too. A block with reserve bytes gets 0, the format's value for "no checksum",
// since the sum here does not take in the reserve.
uint32_t Checksum(const CabOptions& o, const uint8_t* data, uint32_t size, uint32_t decoded)
{
  if (!o.checksums || o.data_reserve > 0)
    return 0;
  uint8_t sizes[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                      static_cast<uint8_t>(decoded), static_cast<uint8_t>(decoded >> 8)};
  return CabBlockChecksum(sizes, 4, CabBlockChecksum(data, size, 0));
}

// A data block piece as written: (compressed bytes, decoded size, 0 when the
// block goes on in the next cabinet).
struct Piece
{
  Bytes data;
  uint32_t decoded;
};

struct FileEntry
{
  uint32_t size;
  uint32_t offset;
  uint16_t index;
  std::string name;
};

// Appends the parts in file order and returns to the zero placeholders once the length of the
// output tells where a part begins. An empty previous or next name means that there is no such
// neighbour and leaves its flag and strings out.
Bytes WriteCabinet(const std::vector<FileEntry>& files, const std::vector<Piece>& pieces, const CabOptions& o,
                   const std::string& previous, const std::string& next, uint16_t cabinet_index)
{
  uint16_t flags =
      static_cast<uint16_t>((previous.empty() ? 0 : CAB_FLAG_PREVIOUS) | (next.empty() ? 0 : CAB_FLAG_NEXT) |
                            (o.reserve ? CAB_FLAG_RESERVE : 0));
  Bytes b = {'M', 'S', 'C', 'F'};
  Put32(b, 0);
  Put32(b, 0); // cabinet size, set below
  Put32(b, 0);
  Put32(b, 0); // first file entry, set below
  Put32(b, 0);
  b.push_back(3);
  b.push_back(1);
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(files.size()));
  Put16(b, flags);
  Put16(b, 0x1234);
  Put16(b, cabinet_index);
  if (o.reserve)
  {
    // The folder and data reserves are inserted further down without a look at o.reserve, so their
    // sizes must be 0 when it is false; otherwise the header would not announce them.
    Put16(b, o.header_reserve);
    b.push_back(o.folder_reserve);
    b.push_back(o.data_reserve);
    b.insert(b.end(), o.header_reserve, 0xAB);
  }
  auto put_name = [&b](const std::string& s)
  {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  };
  if (!previous.empty())
  {
    put_name(previous);
    put_name("disk");
  }
  if (!next.empty())
  {
    put_name(next);
    put_name("disk");
  }
  size_t folder_at = b.size();
  Put32(b, 0); // first data block, set below
  Put16(b, static_cast<uint32_t>(pieces.size()));
  // The LZX window size goes in the high byte: 16 window bits give 0x1003.
  uint16_t type = o.method == CAB_METHOD_LZX ? static_cast<uint16_t>(3 | (o.lzx.window_bits << 8)) : o.method;
  Put16(b, type);
  b.insert(b.end(), o.folder_reserve, 0xCD);
  Set32(b, 16, static_cast<uint32_t>(b.size()));
  for (const FileEntry& f : files)
  {
    Put32(b, f.size);
    Put32(b, f.offset);
    Put16(b, f.index);
    Put16(b, 0x2821); // 2000-01-01
    Put16(b, 0);
    Put16(b, 0x20);
    put_name(f.name);
  }
  Set32(b, folder_at, static_cast<uint32_t>(b.size()));
  for (const Piece& p : pieces)
  {
    // Both sizes are stored in 16 bits, so a piece has to stay below 64 KB.
    uint32_t size = static_cast<uint32_t>(p.data.size());
    Put32(b, Checksum(o, p.data.data(), size, p.decoded));
    Put16(b, size);
    Put16(b, p.decoded);
    b.insert(b.end(), o.data_reserve, 0xEF);
    b.insert(b.end(), p.data.begin(), p.data.end());
  }
  Set32(b, 8, static_cast<uint32_t>(b.size()));
  return b;
}

// Collects the bit stream frame by frame. Aligning before the cut makes each frame begin on a
// fresh 16-bit word, so it can be stored as a data block of its own.
struct BitsOut
{
  WordBitWriter w;
  std::vector<Bytes> frames;
  void EndFrame()
  {
    w.Align();
    frames.push_back(w.out);
    w.out.clear();
  }
};

uint32_t g_Extra[52];
uint32_t g_Base[52];

// Fills the tables that SlotOf and the match coder read, so it has to run before them. From slot 2
// on, the extra bits grow by one every second slot up to 17, and each base is the previous base
// plus the span of the previous slot: slots 3 to 8 start at 3, 4, 6, 8, 12 and 16.
void MakeSlotTables()
{
  uint32_t extra = 0;
  for (uint32_t s = 0; s < 52; s++)
  {
    g_Extra[s] = s >= 36 ? 17 : extra;
    if (s >= 2 && s < 36 && (s & 1))
      extra++;
  }
  g_Base[0] = 0;
  for (uint32_t s = 1; s < 52; s++)
    g_Base[s] = g_Base[s - 1] + (1u << g_Extra[s - 1]);
}

// Finds the last slot whose base does not exceed the value. For 102 that is slot 13, which starts
// at 96 and has 5 extra bits, leaving 6 to write.
uint32_t SlotOf(uint32_t formatted)
{
  uint32_t s = 0;
  while (s + 1 < 52 && g_Base[s + 1] <= formatted)
    s++;
  return s;
}

void PutCode(WordBitWriter& w, const std::vector<uint32_t>& codes, const std::vector<uint8_t>& lengths,
             uint32_t s)
{
  // A zero length means that the symbol was not counted when the code was made. Writing it would
  // emit no bits and silently spoil the stream, so it throws.
  if (lengths[s] == 0)
    throw std::logic_error("symbol without a code");
  w.Put(codes[s], lengths[s]);
}

// Lengths [first, last) as changes to `previous` through a pre-tree; zeros
// go as runs where there are several.
void PutLengths(WordBitWriter& w, const std::vector<uint8_t>& lengths, std::vector<uint8_t>& previous,
                size_t first, size_t last)
{
  struct Op
  {
    uint32_t symbol, extra_bits, extra;
  };
  std::vector<Op> ops;
  for (size_t x = first; x < last;)
  {
    size_t run = 0;
    // 51 is the longest run symbol 18 can tell: 20 plus the 31 that fits its 5 extra bits. Longer
    // runs take several ops, so 249 zeros become four runs of 51 and one of 45.
    while (x + run < last && lengths[x + run] == 0 && run < 51)
      run++;
    if (run >= 20)
    {
      ops.push_back({18, 5, static_cast<uint32_t>(run - 20)});
      x += run;
      continue;
    }
    if (run >= 4)
    {
      // Runs of 4 to 19 zeros, the count above 4 in 4 bits. Shorter runs go as single changes
      // below.
      ops.push_back({17, 4, static_cast<uint32_t>(run - 4)});
      x += run;
      continue;
    }
    // The change is taken modulo 17, as lengths run from 0 to 16. From 0 to 8 gives 9, and an
    // unchanged length gives 0.
    ops.push_back({static_cast<uint32_t>((previous[x] + 17 - lengths[x]) % 17), 0, 0});
    x++;
  }
  // Updated only after the ops are built, since they are differences from the old values. The next
  // block's lengths are coded against these.
  for (size_t x = first; x < last; x++)
    previous[x] = lengths[x];
  std::vector<uint32_t> counts(20, 0);
  for (const Op& op : ops)
    counts[op.symbol]++;
  // The limit of 15 lets each of the 20 pre-tree lengths fit the 4 bits written for it.
  auto pre_lengths = CodeLengths(counts, 15, false);
  auto pre_codes = CanonicalCodes(pre_lengths);
  for (uint8_t l : pre_lengths)
    w.Put(l, 4);
  for (const Op& op : ops)
  {
    PutCode(w, pre_codes, pre_lengths, op.symbol);
    w.Put(op.extra, op.extra_bits);
  }
}

} // namespace

// Replaces the relative operand of each 0xE8 call by an absolute target, so that calls to one
// place become equal bytes that match better. Frames are treated separately, and their last 10
// bytes are left alone, so no operand crosses a frame border.
void TranslateCallsForward(Bytes& plain, int32_t size)
{
  for (size_t frame = 0; frame * FRAME < plain.size(); frame++)
  {
    size_t start = frame * FRAME;
    size_t n = std::min(FRAME, plain.size() - start);
    if (n <= 6)
      continue;
    for (size_t i = 0; i + 10 < n;)
    {
      uint8_t* b = plain.data() + start + i;
      if (b[0] != 0xE8)
      {
        i++;
        continue;
      }
      int32_t p = static_cast<int32_t>(start + i);
      int32_t x = static_cast<int32_t>(b[1] | (b[2] << 8) | (b[3] << 16) | (uint32_t{b[4]} << 24));
      int32_t a = x;
      // With size 10000 and a call at 100, operand 50 becomes 150. Operand 9950 would reach past
      // the size and wraps to -50, which keeps the mapping reversible. Values outside both ranges
      // stay as they are.
      if (x >= -p && x < size - p)
        a = x + p;
      else if (x >= size - p && x < size)
        a = x - size;
      uint32_t u = static_cast<uint32_t>(a);
      for (int k = 0; k < 4; k++)
        b[1 + k] = static_cast<uint8_t>(u >> (8 * k));
      // Steps over the operand too, so a 0xE8 inside it is not taken for another call.
      i += 5;
    }
  }
}

std::vector<Bytes> EncodeLzx(const Bytes& input, const LzxOptions& o)
{
  MakeSlotTables();
  Bytes plain = input;
  if (o.translation_size != 0)
    TranslateCallsForward(plain, o.translation_size);
  const uint32_t window = 1u << o.window_bits;
  // Two position slots per window bit, apart from the two largest windows. A 16-bit window has 32
  // slots and so 256 + 8 * 32 = 512 main symbols.
  const uint32_t slots = o.window_bits == 20 ? 42 : o.window_bits == 21 ? 50 : 2 * o.window_bits;
  const uint32_t main_elements = 256 + 8 * slots;
  std::vector<uint8_t> previous_main(main_elements, 0), previous_length(249, 0);
  uint32_t r[3] = {1, 1, 1};
  BitsOut out;
  if (o.translation_size != 0)
  {
    out.w.Put(1, 1);
    out.w.Put(static_cast<uint32_t>(o.translation_size) >> 16, 16);
    out.w.Put(static_cast<uint32_t>(o.translation_size) & 0xFFFF, 16);
  }
  else
    out.w.Put(0, 1);

  // Earlier positions by their next three bytes, oldest first and at most 32 for each key. The
  // chains outlive a block, so matches can reach back into earlier ones.
  std::unordered_map<uint32_t, std::vector<size_t>> chains;
  auto key = [&plain](size_t p) { return plain[p] | (plain[p + 1] << 8) | (plain[p + 2] << 16); };
  auto insert = [&](size_t p)
  {
    if (p + 3 <= plain.size())
    {
      auto& c = chains[key(p)];
      c.push_back(p);
      if (c.size() > 32)
        c.erase(c.begin());
    }
  };

  size_t produced = 0; // decoded bytes written so far (frames end at multiples of 32 KB)
  size_t kind_index = 0;
  for (size_t block_start = 0; block_start < plain.size(); block_start += o.block_size)
  {
    size_t block_end = std::min(plain.size(), block_start + o.block_size);
    // The kinds are taken in rotation, so the list must not be empty.
    LzxBlockKind kind = o.kinds[kind_index++ % o.kinds.size()];
    uint32_t length = static_cast<uint32_t>(block_end - block_start);
    auto next_frame_end = [&](size_t at) { return std::min(block_end, (at / FRAME + 1) * FRAME); };
    // Closes each frame that ends at or before the given position. A block that ends inside a
    // frame leaves it open for the next block: with 20000-byte blocks, the first frame is closed
    // by the second block, at 32768.
    auto end_frames_upto = [&](size_t at)
    {
      while (produced < at)
      {
        produced = std::min(at, (produced / FRAME + 1) * FRAME);
        if (produced % FRAME == 0 || produced == plain.size())
          out.EndFrame();
      }
    };

    if (kind == LZX_UNCOMPRESSED)
    {
      out.w.Put(3, 3);
      out.w.Put(length >> 8, 16);
      out.w.Put(length & 0xFF, 8);
      // The padding before the raw part is 1 to 16 bits, never none, so a stream that is already
      // aligned gets a whole zero word.
      if (out.w.Aligned())
        out.w.Put(0, 16);
      else
        out.w.Align();
      // The three recent offsets are stored ahead of the raw bytes, 4 bytes each, low byte first.
      for (uint32_t v : r)
        for (int k = 0; k < 4; k++)
          out.w.out.push_back(static_cast<uint8_t>(v >> (8 * k)));
      for (size_t p = block_start; p < block_end;)
      {
        size_t stop = next_frame_end(p);
        out.w.out.insert(out.w.out.end(), plain.begin() + static_cast<long>(p),
                         plain.begin() + static_cast<long>(stop));
        for (size_t i = p; i < stop; i++)
          insert(i);
        p = stop;
        // The pad byte keeps the stream on 16-bit words after an odd length. It has to go in
        // before the frame is closed, or it would land in the next one.
        if (p == block_end && (length & 1))
          out.w.out.push_back(0);
        end_frames_upto(p);
      }
      continue;
    }

    // Tokens of the block: matches stay within one frame and the block.
    struct Token
    {
      uint32_t symbol;      // main-tree symbol
      uint32_t length_sym;  // length-tree symbol, or ~0
      uint32_t extra_bits;  // verbatim offset bits
      uint32_t extra;       // their value
      uint32_t aligned_sym; // or ~0
      size_t end;           // decoded position after it
    };
    std::vector<Token> tokens;
    for (size_t p = block_start; p < block_end;)
    {
      size_t limit = next_frame_end(p);
      size_t best = 0, best_distance = 0;
      if (p + 3 <= limit)
      {
        auto it = chains.find(key(p));
        if (it != chains.end())
          for (auto c = it->second.rbegin(); c != it->second.rend(); ++c)
          {
            size_t d = p - *c;
            if (d > window - 3)
              break;
            size_t n = 0;
            while (n < 257 && p + n < limit && plain[*c + n] == plain[p + n])
              n++;
            if (n > best)
            {
              best = n;
              best_distance = d;
            }
          }
      }
      if (best >= 3)
      {
        uint32_t d = static_cast<uint32_t>(best_distance);
        uint32_t slot, extra_bits = 0, extra = 0, aligned_sym = ~0u;
        // Slots 0 to 2 stand for the three recent offsets and need no offset bits. A hit on the
        // second or third swaps it to the front; the decoder makes the same moves, so the order
        // must match exactly.
        if (d == r[0])
          slot = 0;
        else if (d == r[1])
        {
          slot = 1;
          std::swap(r[0], r[1]);
        }
        else if (d == r[2])
        {
          slot = 2;
          std::swap(r[0], r[2]);
        }
        else
        {
          // Adding 2 keeps new distances clear of the three repeat slots. Distance 100 becomes
          // 102: slot 13, value 6 in 5 bits. In an aligned block, the low three bits (6) go
          // through the aligned tree and the upper two (0) are written plainly.
          uint32_t f = d + 2;
          slot = SlotOf(f);
          uint32_t e = g_Extra[slot];
          uint32_t v = f - g_Base[slot];
          if (kind == LZX_ALIGNED && e >= 3)
          {
            aligned_sym = v & 7;
            extra_bits = e - 3;
            extra = v >> 3;
          }
          else
          {
            extra_bits = e;
            extra = v;
          }
          r[2] = r[1];
          r[1] = r[0];
          r[0] = d;
        }
        // Lengths up to 8 fit in the main symbol. Length 9 gives 7 there plus length symbol 0, and
        // the longest match, 257, gives symbol 248, the last of the 249.
        uint32_t len = static_cast<uint32_t>(best) - 2;
        Token t{256 + (slot << 3) + std::min(len, 7u),
                len >= 7 ? len - 7 : ~0u,
                extra_bits,
                extra,
                aligned_sym,
                p + best};
        tokens.push_back(t);
        for (size_t i = 0; i < best; i++)
          insert(p + i);
        p += best;
      }
      else
      {
        tokens.push_back({plain[p], ~0u, 0, 0, ~0u, p + 1});
        insert(p);
        p++;
      }
    }
    std::vector<uint32_t> main_counts(main_elements, 0), length_counts(249, 0), aligned_counts(8, 0);
    for (const Token& t : tokens)
    {
      main_counts[t.symbol]++;
      if (t.length_sym != ~0u)
        length_counts[t.length_sym]++;
      if (t.aligned_sym != ~0u)
        aligned_counts[t.aligned_sym]++;
    }
    // Gives 0xE8 a code even in blocks without that byte, because LZX decoders start undoing the
    // call translation once this symbol has a length.
    if (o.translation_size != 0)
      main_counts[0xE8]++;
    auto main_lengths = CodeLengths(main_counts, 16, false);
    auto length_lengths = CodeLengths(length_counts, 16, false);
    auto aligned_lengths = CodeLengths(aligned_counts, 7, true);
    auto main_codes = CanonicalCodes(main_lengths);
    auto length_codes = CanonicalCodes(length_lengths);
    auto aligned_codes = CanonicalCodes(aligned_lengths);

    out.w.Put(kind, 3);
    out.w.Put(length >> 8, 16);
    out.w.Put(length & 0xFF, 8);
    if (kind == LZX_ALIGNED)
      for (uint8_t l : aligned_lengths)
        out.w.Put(l, 3);
    // Literals and match symbols each get a pre-tree of their own, in this order.
    PutLengths(out.w, main_lengths, previous_main, 0, 256);
    PutLengths(out.w, main_lengths, previous_main, 256, main_elements);
    PutLengths(out.w, length_lengths, previous_length, 0, 249);
    // The decoder reads the fields in this order. No token crosses a frame border, so closing
    // frames after each one cuts the stream exactly there.
    for (const Token& t : tokens)
    {
      PutCode(out.w, main_codes, main_lengths, t.symbol);
      if (t.length_sym != ~0u)
        PutCode(out.w, length_codes, length_lengths, t.length_sym);
      out.w.Put(t.extra, t.extra_bits);
      if (t.aligned_sym != ~0u)
        PutCode(out.w, aligned_codes, aligned_lengths, t.aligned_sym);
      end_frames_upto(t.end);
    }
  }
  if (!out.w.out.empty() || out.w.count > 0)
    out.EndFrame();
  return out.frames;
}

Bytes BuildCabinet(const std::vector<CabFixtureFile>& files, const CabOptions& options)
{
  // With one cabinet there is no neighbour to refer to, so the name never reaches the output.
  return BuildCabinetSet(files, options, {"single.cab"})[0];
}

std::vector<Bytes> BuildCabinetSet(const std::vector<CabFixtureFile>& files, const CabOptions& options,
                                   const std::vector<std::string>& names)
{
  Bytes plain;
  std::vector<std::pair<uint32_t, uint32_t>> ranges; // offset, size of each file
  for (const CabFixtureFile& f : files)
  {
    ranges.push_back({static_cast<uint32_t>(plain.size()), static_cast<uint32_t>(f.data.size())});
    plain.insert(plain.end(), f.data.begin(), f.data.end());
  }
  std::vector<Block> blocks = CompressFolder(plain, options);
  size_t count = names.size();
  // Cabinet k ends inside block split[k]: its first half stays in cabinet k.
  std::vector<std::vector<Piece>> pieces(count);
  // Each block's first decoded byte, and the first and last cabinet that
  // hold a piece of it.
  std::vector<uint64_t> block_start(blocks.size());
  std::vector<size_t> first_cab(blocks.size()), last_cab(blocks.size());
  size_t cab = 0;
  uint64_t done = 0;
  for (size_t i = 0; i < blocks.size(); i++)
  {
    block_start[i] = done;
    first_cab[i] = cab;
    // With 8 blocks and 3 cabinets the cuts fall in blocks 2 and 5. A block is cut at most once,
    // so a set needs at least count - 1 blocks to reach its last cabinet. The names must not be
    // empty.
    size_t split_at = count > 1 ? (cab + 1) * blocks.size() / count : blocks.size();
    if (cab + 1 < count && i == std::min(split_at, blocks.size() - 1) && blocks[i].data.size() >= 2)
    {
      // The compressed bytes are halved. The first piece carries decoded size 0 and the second the
      // size of the whole block.
      size_t half = blocks[i].data.size() / 2;
      pieces[cab].push_back(
          {Bytes(blocks[i].data.begin(), blocks[i].data.begin() + static_cast<long>(half)), 0});
      cab++;
      pieces[cab].push_back(
          {Bytes(blocks[i].data.begin() + static_cast<long>(half), blocks[i].data.end()), blocks[i].decoded});
    }
    else
      pieces[cab].push_back({blocks[i].data, blocks[i].decoded});
    last_cab[i] = cab;
    done += blocks[i].decoded;
  }
  // The block that holds decoded byte `at` (the last one for the end).
  auto block_of = [&](uint64_t at)
  {
    size_t b = 0;
    while (b + 1 < blocks.size() && block_start[b + 1] <= at)
      b++;
    return b;
  };
  std::vector<Bytes> cabinets;
  for (size_t k = 0; k < count; k++)
  {
    // A file is listed in every cabinet that holds a piece of its data, as
    // cabinet makers list it: continued to the next cabinet while its data
    // goes on there, continued from the previous one where it began there.
    std::vector<FileEntry> entries;
    for (size_t f = 0; f < files.size(); f++)
    {
      uint64_t fs = ranges[f].first, fe = fs + ranges[f].second;
      // An empty file has no data to follow, so it is listed once, in the last cabinet of the
      // block at its offset. For other files fe - 1 is the last byte, so one that ends on a block
      // border does not count as reaching into the next block.
      size_t from = blocks.empty() ? 0 : fe > fs ? first_cab[block_of(fs)] : last_cab[block_of(fs)];
      size_t to = blocks.empty() ? 0 : fe > fs ? last_cab[block_of(fe - 1)] : from;
      if (k < from || k > to)
        continue;
      bool starts_before = from < k;
      bool ends_after = to > k;
      uint16_t index = starts_before && ends_after ? CAB_FILE_CONTINUED_BOTH
                       : starts_before             ? CAB_FILE_CONTINUED_FROM_PREVIOUS
                       : ends_after                ? CAB_FILE_CONTINUED_TO_NEXT
                                                   : 0;
      entries.push_back({ranges[f].second, ranges[f].first, index, files[f].name});
    }
    cabinets.push_back(WriteCabinet(entries, pieces[k], options, k > 0 ? names[k - 1] : "",
                                    k + 1 < count ? names[k + 1] : "", static_cast<uint16_t>(k)));
  }
  return cabinets;
}
