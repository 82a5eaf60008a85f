// LZX folders made by our test-side encoder, checked by extracting them with
// cabextract, then read back through the reader.
#include <cstring>
#include <gtest/gtest.h>

#include "archive/cabinet.h"
#include "archive/lzx.h"
#include "tests/archive/cabfixtures.h"
#include "tests/archive/codes.h"
#include "tests/support/files.h"

namespace
{

class LzxTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    folder_ = MakeTempFolder();
    g_CabExtract.Folder = nullptr;
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

Bytes ExtractOnly(const std::string& path, bool* ok)
{
  *ok = false;
  CabinetRecord* set = CabOpenCabinetSet(path.c_str());
  if (!set)
    return {};
  g_CabExtract.Folder = nullptr;
  CabFileRecord* f = CabLinkSplitFiles(set);
  Bytes out(f ? f->Size : 0);
  *ok = f && CabExtractFileToMemory(f, out.data());
  CabFreeCabinetList(set);
  return out;
}

TEST_F(LzxTest, EncodedFoldersDecode)
{
  Bytes code = MakePayload(150000, 21);
  // Calls whose operands the translation turns absolute, some in the last
  // ten bytes of a frame.
  for (size_t at = 100; at + 5 < code.size(); at += 997)
  {
    code[at] = 0xE8;
    uint32_t target = static_cast<uint32_t>(at * 3 % 120000) - static_cast<uint32_t>(at);
    std::memcpy(&code[at + 1], &target, 4);
  }
  for (size_t frame_end = 32768; frame_end < code.size(); frame_end += 32768)
    code[frame_end - 6] = 0xE8;
  struct Case
  {
    const char* name;
    uint32_t window_bits;
    uint32_t block_size;
    std::vector<LzxBlockKind> kinds;
    int32_t translation;
  } cases[] = {
      {"verbatim-15", 15, 32768, {LZX_VERBATIM}, 0},
      {"verbatim-21", 21, 32768, {LZX_VERBATIM}, 0},
      {"aligned-16", 16, 32768, {LZX_ALIGNED}, 0},
      {"uncompressed-17", 17, 32768, {LZX_UNCOMPRESSED}, 0},
      // Blocks that run across frames, of every kind in turn; an odd
      // uncompressed length gets its pad byte.
      {"mixed-spanning", 18, 45000, {LZX_VERBATIM, LZX_UNCOMPRESSED, LZX_ALIGNED}, 0},
      {"translated", 16, 32768, {LZX_VERBATIM, LZX_UNCOMPRESSED}, 12000000},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CabOptions o;
    o.method = CAB_METHOD_LZX;
    o.lzx.window_bits = c.window_bits;
    o.lzx.block_size = c.block_size;
    o.lzx.kinds = c.kinds;
    o.lzx.translation_size = c.translation;
    std::vector<CabFixtureFile> files = {{"game.sfc", code}};
    std::string path = Path(std::string(c.name) + ".cab");
    ASSERT_TRUE(WriteFileBytes(path, BuildCabinet(files, o)));
    std::string out = Path(std::string("out-") + c.name);
    EXPECT_EQ(RunCommand("cabextract -q -d " + Quote(out) + " " + Quote(path) + " >/dev/null 2>&1"), 0);
    EXPECT_TRUE(ReadFileBytes(out + "/game.sfc") == code) << "cabextract reads other bytes";
    bool ok;
    Bytes got = ExtractOnly(path, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(got == code);
  }
}

TEST_F(LzxTest, OddUncompressedBlockIsPadded)
{
  // 33 raw bytes, then a verbatim block: the pad byte lies between them.
  Bytes plain = MakePayload(2000, 22);
  CabOptions o;
  o.method = CAB_METHOD_LZX;
  Bytes odd = plain;
  o.lzx.block_size = 33;
  o.lzx.kinds = {LZX_UNCOMPRESSED, LZX_VERBATIM};
  ASSERT_TRUE(WriteFileBytes(Path("odd.cab"), BuildCabinet({{"game.sfc", odd}}, o)));
  EXPECT_EQ(RunCommand("cabextract -q -t " + Quote(Path("odd.cab")) + " >/dev/null 2>&1"), 0);
  bool ok;
  EXPECT_TRUE(ExtractOnly(Path("odd.cab"), &ok) == odd);
  EXPECT_TRUE(ok);
}

// An odd uncompressed block that ends with a frame has its pad byte either
// at the end of that frame's data or at the start of the next frame's: the
// next block header is found after it in both cases.
TEST_F(LzxTest, PadByteOfABlockEndingWithItsFrame)
{
  auto uncompressed_header = [](WordBitWriter& w, uint32_t length)
  {
    w.Put(3, 3);
    w.Put(length >> 8, 16);
    w.Put(length & 0xFF, 8);
    w.Align();
    for (int r = 0; r < 3; r++)
      for (int k = 0; k < 4; k++)
        w.out.push_back(k == 0 ? 1 : 0);
  };
  // Frame 0: 32767 raw bytes and their pad, then one raw byte that ends the
  // frame and its block.  Frame 1: a block of four raw bytes.
  Bytes plain = MakePayload(32768 + 4, 23);
  WordBitWriter first;
  first.Put(0, 1); // no call translation
  uncompressed_header(first, 32767);
  first.out.insert(first.out.end(), plain.begin(), plain.begin() + 32767);
  first.out.push_back(0);
  WordBitWriter second_block;
  uncompressed_header(second_block, 1);
  first.out.insert(first.out.end(), second_block.out.begin(), second_block.out.end());
  first.out.push_back(plain[32767]);
  WordBitWriter next;
  uncompressed_header(next, 4);
  next.out.insert(next.out.end(), plain.end() - 4, plain.end());
  for (bool pad_in_first : {true, false})
  {
    SCOPED_TRACE(pad_in_first ? "pad at the end of frame 0" : "pad at the start of frame 1");
    Bytes frames[2] = {first.out, next.out};
    if (pad_in_first)
      frames[0].push_back(0);
    else
      frames[1].insert(frames[1].begin(), 0);
    ASSERT_EQ(CabLzxInit(16), CAB_OK);
    Bytes got;
    for (int f = 0; f < 2; f++)
    {
      std::memset(g_CabInput, 0, sizeof(g_CabInput));
      std::memcpy(g_CabInput, frames[f].data(), frames[f].size());
      uint32_t output = f == 0 ? 32768 : 4;
      ASSERT_EQ(CabDecodeLzxBlock(static_cast<uint32_t>(frames[f].size()), output), CAB_OK) << f;
      got.insert(got.end(), g_CabOutput, g_CabOutput + output);
    }
    EXPECT_TRUE(got == plain);
  }
  CabLzxReleaseWindow();
}

TEST_F(LzxTest, WindowBitsOutsideTheRangeAreRefused)
{
  for (uint32_t bits : {14u, 22u, 0u, 31u})
    EXPECT_EQ(CabLzxInit(bits), CAB_ERR_FORMAT) << bits;
  EXPECT_EQ(CabLzxInit(15), CAB_OK);
  EXPECT_EQ(CabDecodeLzxBlock(0, CAB_BLOCK_MAX + 1), CAB_ERR_FORMAT);
  CabLzxReleaseWindow();
}

// Damaged streams, written bit by bit: each is a data error.
TEST_F(LzxTest, DamagedStreamsAreDataErrors)
{
  struct Case
  {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> bits; // value, width
    Bytes raw;                                       // bytes after the bits
    uint32_t output;
  };
  // An uncompressed block of 16 bytes: header, 16 bits of padding, then
  // (in `raw`) R0-R2 and the bytes.
  std::vector<std::pair<uint32_t, uint32_t>> uncompressed = {{0, 1}, {3, 3}, {0, 16}, {16, 8}, {0, 4}};
  Bytes r_values(12, 0);
  r_values[0] = 1;
  r_values[4] = 1;
  r_values[8] = 1;
  Bytes full = r_values;
  full.insert(full.end(), 16, 'u');
  // A verbatim block whose main tree is two literals (lengths 1 and 1)
  // and whose only match... there is none: the block claims 100 bytes but
  // its data ends.
  std::vector<std::pair<uint32_t, uint32_t>> short_verbatim = {{0, 1}, {1, 3}, {0, 16}, {100, 8}};
  Case cases[] = {
      {"r-values-cut", uncompressed, Bytes(r_values.begin(), r_values.begin() + 6), 16},
      {"raw-bytes-cut", uncompressed, Bytes(full.begin(), full.begin() + 20), 16},
      {"bad-block-type", {{0, 1}, {5, 3}, {0, 16}, {16, 8}}, {}, 16},
      {"short-verbatim", short_verbatim, {}, 100},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(CabLzxInit(16), CAB_OK);
    WordBitWriter w;
    for (auto [v, n] : c.bits)
      w.Put(v, n);
    w.Align();
    Bytes input = w.out;
    input.insert(input.end(), c.raw.begin(), c.raw.end());
    std::memset(g_CabInput, 0, sizeof(g_CabInput));
    std::memcpy(g_CabInput, input.data(), input.size());
    EXPECT_EQ(CabDecodeLzxBlock(static_cast<uint32_t>(input.size()), c.output), CAB_ERR_DATA);
  }
  CabLzxReleaseWindow();
}

TEST_F(LzxTest, OffsetsBeyondTheWindowAreRefused)
{
  // An uncompressed block sets R0 far beyond the window; the verbatim block
  // after it repeats R0.
  ASSERT_EQ(CabLzxInit(15), CAB_OK);
  WordBitWriter head;
  head.Put(0, 1);
  head.Put(3, 3);
  head.Put(0, 16);
  head.Put(2, 8);
  head.Align();
  Bytes input = head.out;
  for (uint32_t r : {0x7FFFFFFFu, 1u, 1u})
    for (int k = 0; k < 4; k++)
      input.push_back(static_cast<uint8_t>(r >> (8 * k)));
  input.push_back('a');
  input.push_back('b');
  // Main tree: 'a' and the match symbol 256 (slot 0, length 2), one bit
  // each, sent through a pre-tree of the symbols 0 (no change) and 16
  // (0 becomes 1), one bit each.
  WordBitWriter w;
  w.Put(1, 3);
  w.Put(0, 16);
  w.Put(2, 8);
  auto put_range = [&w](uint32_t first, uint32_t last, uint32_t one)
  {
    for (int i = 0; i < 20; i++)
      w.Put(i == 0 || i == 16 ? 1 : 0, 4);
    for (uint32_t x = first; x < last; x++)
      w.Put(x == one ? 1 : 0, 1);
  };
  put_range(0, 256, 'a');
  put_range(256, 256 + 8 * 30, 256);
  put_range(0, 249, 999); // no length-tree symbol
  w.Put(1, 1);            // the match
  w.Align();
  input.insert(input.end(), w.out.begin(), w.out.end());
  std::memset(g_CabInput, 0, sizeof(g_CabInput));
  std::memcpy(g_CabInput, input.data(), input.size());
  EXPECT_EQ(CabDecodeLzxBlock(static_cast<uint32_t>(input.size()), 4), CAB_ERR_DATA);
  CabLzxReleaseWindow();
}

} // namespace
