// The legacy zip methods: entries made by our test-side encoders, checked
// with Debian's unzip where it knows the method, then read back through the
// reader.
#include <chrono>
#include <gtest/gtest.h>

#include "archive/implode.h"
#include "archive/zip.h"
#include "common/cart/loadzip.h"
#include "tests/archive/codes.h"
#include "tests/archive/zipfixtures.h"
#include "tests/support/files.h"

namespace
{

struct ReadResult
{
  int read = 0;
  int close = 0;
  Bytes data;
};

ReadResult ReadOnlyEntry(const std::string& path)
{
  ReadResult r;
  ZipArchive* zip = ZipOpenArchive(path.c_str());
  if (!zip)
  {
    r.read = -999;
    return r;
  }
  if (ZipOpenCurrentEntry(zip) == UNZ_OK)
  {
    r.data.resize(zip->Current.uncompressed_size);
    r.read = ZipReadCurrentEntry(zip, r.data.data(), static_cast<uint32_t>(r.data.size()));
    r.close = ZipCloseCurrentEntry(zip);
  }
  unzClose(zip);
  return r;
}

class LegacyMethodTest : public ::testing::Test
{
protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

TEST_F(LegacyMethodTest, EncodedEntriesPassUnzipAndDecodeToTheirBytes)
{
  struct Case
  {
    const char* name;
    uint16_t method;
    size_t size;
    bool dictionary_8k;
    bool literal_tree;
    bool unzip_knows; // Debian's unzip has no reduce
  } cases[] = {
      // Long enough to grow the codes to 13 bits, fill the table and clear
      // it partially more than once; just past the first fill; and short of
      // it.
      {"shrink.zip", 1, 400000, false, false, true},
      {"shrink-full.zip", 1, 45000, false, false, true},
      {"shrink-13-bits.zip", 1, 40000, false, false, true},
      {"shrink-short.zip", 1, 3000, false, false, true},
      {"implode-8k-tree.zip", 6, 90000, true, true, true},
      {"implode-4k-tree.zip", 6, 90000, false, true, true},
      {"implode-8k-raw.zip", 6, 90000, true, false, true},
      {"implode-4k-raw.zip", 6, 90000, false, false, true},
      // Compressed past 200,000 bytes, where the distance lookup widens.
      {"implode-large.zip", 6, 1200000, true, true, true},
      {"reduce-1.zip", 2, 50000, false, false, false},
      {"reduce-2.zip", 3, 50000, false, false, false},
      {"reduce-3.zip", 4, 50000, false, false, false},
      {"reduce-4.zip", 5, 50000, false, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Bytes plain = MakePayload(c.size, c.method * 7 + static_cast<uint32_t>(c.size));
    if (std::string(c.name) == "implode-large.zip")
      for (size_t i = 0; i < plain.size(); i++)
        plain[i] = static_cast<uint8_t>(plain[i] ^ ((i * 2654435761u) >> 13)); // little to match
    ZipFixtureEntry e = MakeLegacyEntry("game.sfc", c.method, plain, c.dictionary_8k, c.literal_tree);
    ASSERT_TRUE(WriteFileBytes(Path(c.name), BuildZip({e})));
    if (c.unzip_knows)
    {
      EXPECT_EQ(RunCommand("unzip -tq " + Quote(Path(c.name)) + " >/dev/null"), 0)
          << "unzip refuses the entry";
    }
    if (std::string(c.name) == "implode-large.zip")
    {
      EXPECT_GT(e.data.size(), 200000u);
    }
    ReadResult r = ReadOnlyEntry(Path(c.name));
    EXPECT_EQ(r.read, static_cast<int>(plain.size()));
    EXPECT_EQ(r.close, UNZ_OK);
    EXPECT_TRUE(r.data == plain);
  }
}

// A hand-written entry: the bits of `w` as method `method` for `plain`.
ZipFixtureEntry HandEntry(uint16_t method, uint16_t flags, LsbBitWriter& w, const Bytes& plain)
{
  ZipFixtureEntry e;
  e.name = "game.sfc";
  e.method = method;
  e.flags = flags;
  e.data = w.Finish();
  e.plain = plain;
  return e;
}

TEST_F(LegacyMethodTest, HandWrittenStreamsShowTheRules)
{
  std::vector<std::pair<std::string, ZipFixtureEntry>> cases;
  {
    // Reduce: the marker 144 followed by 0 is one 144; 144, V, C copies.
    // Every follower set is empty, so each byte is 8 plain bits.
    LsbBitWriter w;
    for (int s = 0; s < 256; s++)
      w.Put(0, 6);
    for (int b : std::vector<int>{'A', 'B', 144, 0, 'C', 144, 0x01, 0x02}) // V=1: length 4, C=2: distance 3
      w.Put(static_cast<uint32_t>(b), 8);
    cases.push_back({"reduce-marker", HandEntry(2, 0, w, {'A', 'B', 144, 'C', 'B', 144, 'C', 'B'})});
  }
  {
    // Shrink: a code not yet defined is the old code's string plus its
    // first byte; 256 then 1 widens the codes.
    LsbBitWriter w;
    w.Put('a', 9);
    w.Put(257, 9); // "aa"
    w.Put(256, 9);
    w.Put(1, 9);
    w.Put(258, 10); // "aaa"
    cases.push_back({"shrink-kwkwk", HandEntry(1, 0, w, Bytes(6, 'a'))});
  }
  {
    // Shrink: single-byte codes fill the table (7,935 entries after the
    // first code), a partial clear frees every entry (all are leaves on
    // single bytes), and codes go on from entry 257 again.  No code comes
    // while the table is full.
    LsbBitWriter w;
    Bytes plain;
    for (uint32_t i = 0; i < 7936; i++)
    {
      plain.push_back(static_cast<uint8_t>('a' + (i * 7 + i / 13) % 11));
      w.Put(plain.back(), 9);
    }
    w.Put(256, 9);
    w.Put(2, 9);
    for (uint8_t c : {'x', 'y', 'z'})
    {
      plain.push_back(c);
      w.Put(c, 9);
    }
    // The first entry after the clear joins the last byte before it and 'x'.
    w.Put(257, 9);
    uint8_t last = plain[7935];
    plain.push_back(last);
    plain.push_back('x');
    cases.push_back({"shrink-full-then-clear", HandEntry(1, 0, w, plain)});
  }
  {
    // Shrink: the code that fills the table is a two-byte entry that nothing
    // hangs on, so the partial clear frees it while it is the old code.  The
    // entry made next hangs on the freed code; read back, a freed code in a
    // chain stands for the previous code's string with its first byte, as
    // for a code not yet defined: "z" then 257 gives "z" "zzz".
    LsbBitWriter w;
    Bytes plain;
    for (uint32_t i = 0; i < 7935; i++)
    {
      plain.push_back(static_cast<uint8_t>('a' + (i * 5 + i / 17) % 13));
      w.Put(plain.back(), 9);
    }
    w.Put(300, 9); // entry 300: the 44th and 45th bytes
    plain.push_back(plain[43]);
    plain.push_back(plain[44]);
    w.Put(256, 9);
    w.Put(2, 9);
    w.Put('z', 9);
    w.Put(257, 9);
    for (int i = 0; i < 4; i++)
      plain.push_back('z');
    cases.push_back({"shrink-freed-old-code", HandEntry(1, 0, w, plain)});
  }
  {
    // Implode without a literal tree, 4 KB: a first match reaches before the
    // start and gives zeros.  Length and distance trees: two codes each
    // length 1 and the rest padded out flat (64 codes of 6 bits).
    LsbBitWriter w;
    for (int tree = 0; tree < 2; tree++)
    {
      w.Put(3, 8);             // 4 bytes follow
      w.Put((15 << 4) | 5, 8); // 16 x 6 bits
      w.Put((15 << 4) | 5, 8);
      w.Put((15 << 4) | 5, 8);
      w.Put((15 << 4) | 5, 8);
    }
    // Match: flag 0, 6 low distance bits (d - 1 = 4), distance code 0,
    // length code 1 (length 2 + 1 = 3).  Codes of 6 bits go complemented.
    w.Put(0, 1);
    w.Put(4, 6);
    for (int i = 5; i >= 0; i--)
      w.Put(((0 >> i) & 1) ^ 1, 1);
    for (int i = 5; i >= 0; i--)
      w.Put(((1 >> i) & 1) ^ 1, 1);
    w.Put(1, 1);
    w.Put('x', 8);
    cases.push_back({"implode-zeros", HandEntry(6, 0, w, {0, 0, 0, 'x'})});
  }
  for (auto& [name, entry] : cases)
  {
    SCOPED_TRACE(name);
    ASSERT_TRUE(WriteFileBytes(Path(name + ".zip"), BuildZip({entry})));
    if (entry.method != 2)
    {
      EXPECT_EQ(RunCommand("unzip -tq " + Quote(Path(name + ".zip")) + " >/dev/null"), 0);
    }
    ReadResult r = ReadOnlyEntry(Path(name + ".zip"));
    EXPECT_EQ(r.read, static_cast<int>(entry.plain.size()));
    EXPECT_EQ(r.close, UNZ_OK);
    EXPECT_EQ(r.data, entry.plain);
  }
}

TEST_F(LegacyMethodTest, DamagedStreamsEndInAResultCode)
{
  struct Case
  {
    std::string name;
    uint16_t method;
    std::vector<std::pair<uint32_t, uint32_t>> bits; // value, width
    int read;                                        // the size, or a code
    int close;
  };
  std::vector<Case> cases = {
      // A code read while still free, twice: its chain runs through free
      // codes only.
      {"shrink-free-cycle", 1, {{97, 9}, {300, 9}, {300, 9}}, 4096, UNZ_CRC_MISMATCH},
      // After a partial clear frees 257 and 258, 258 hangs on the free 257.
      {"shrink-clear-cycle",
       1,
       {{97, 9}, {98, 9}, {257, 9}, {256, 9}, {2, 9}, {258, 9}},
       4096,
       UNZ_CRC_MISMATCH},
      // Grows past 13 bits are ignored.
      {"shrink-wide",
       1,
       {{97, 9},
        {256, 9},
        {1, 9},
        {256, 10},
        {1, 10},
        {256, 11},
        {1, 11},
        {256, 12},
        {1, 12},
        {256, 13},
        {1, 13},
        {256, 13},
        {1, 13},
        {98, 13}},
       4096,
       UNZ_CRC_MISMATCH},
      // A length table that overruns its 64 values.
      {"implode-bad-lengths", 6, {{0, 8}, {0xFF, 8}}, IMPLODE_BAD_LENGTHS, UNZ_OK},
      // Over-subscribed: 64 codes of 1 bit.
      {"implode-oversubscribed",
       6,
       {{3, 8}, {0xF0, 8}, {0xF0, 8}, {0xF0, 8}, {0xF0, 8}},
       IMPLODE_OVERSUBSCRIBED,
       UNZ_OK},
      // Incomplete: 64 codes of 16 bits.
      {"implode-incomplete",
       6,
       {{3, 8}, {0xFF, 8}, {0xFF, 8}, {0xFF, 8}, {0xFF, 8}},
       IMPLODE_INCOMPLETE,
       UNZ_OK},
      {"reduce-cut", 2, {{0, 6}}, 4096, UNZ_CRC_MISMATCH},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LsbBitWriter w;
    for (auto [value, width] : c.bits)
      w.Put(value, width);
    Bytes plain = MakePayload(4096, 5);
    ZipFixtureEntry e = HandEntry(c.method, 0, w, plain);
    ASSERT_TRUE(WriteFileBytes(Path(c.name + ".zip"), BuildZip({e})));
    auto start = std::chrono::steady_clock::now();
    ReadResult r = ReadOnlyEntry(Path(c.name + ".zip"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(r.read, c.read);
    EXPECT_EQ(r.close, c.close);
  }
}

// The implode decoder's failure codes 1-5 are small positive numbers, as a
// count of bytes would be: an entry of that many bytes that fails to decode
// is still no cartridge part.
TEST_F(LegacyMethodTest, AFailedDecodeOfAFewBytesIsNoImage)
{
  struct Case
  {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> bits; // value, width
    int code;
  } cases[] = {
      {"incomplete", {{3, 8}, {0xFF, 8}, {0xFF, 8}, {0xFF, 8}, {0xFF, 8}}, IMPLODE_INCOMPLETE},
      {"oversubscribed", {{3, 8}, {0xF0, 8}, {0xF0, 8}, {0xF0, 8}, {0xF0, 8}}, IMPLODE_OVERSUBSCRIBED},
      {"bad-lengths", {{0, 8}, {0xFF, 8}}, IMPLODE_BAD_LENGTHS},
  };
  std::vector<uint8_t> rom(8 * 1024 * 1024 + 512);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LsbBitWriter w;
    for (auto [value, width] : c.bits)
      w.Put(value, width);
    Bytes plain(static_cast<size_t>(c.code), 0x5A);
    ZipFixtureEntry e = HandEntry(6, 0, w, plain);
    std::string path = Path(std::string(c.name) + ".zip");
    ASSERT_TRUE(WriteFileBytes(path, BuildZip({e})));
    ASSERT_EQ(ReadOnlyEntry(path).read, c.code);
    int32_t total = -1, headers = -1;
    EXPECT_EQ(LoadRomImageFromZip(rom.data(), path.c_str(), &total, &headers), 0);
    EXPECT_STREQ(DescribeZipLoadFailure(),
                 ("its entry game.sfc cannot be decompressed (damaged or encrypted data, code " +
                  std::to_string(c.code) + ")")
                     .c_str());
  }
}

TEST(LegacyHuffmanTable, BuildResults)
{
  struct Case
  {
    std::vector<uint8_t> lengths;
    int result;
  } cases[] = {
      {{1, 1}, 0},    {{2, 2, 2, 2}, 0}, {{1}, 0}, // a single one-bit code counts as complete
      {{2, 2, 2}, 1}, {{1, 1, 1}, 2},    {{0, 0, 0}, 0}, {{1, 2, 3, 3}, 0}, {{17, 1}, 2},
  };
  for (const auto& c : cases)
  {
    LegacyHuffmanTable* table = nullptr;
    uint32_t bits = 7;
    EXPECT_EQ(BuildLegacyHuffmanTable(c.lengths.data(), static_cast<uint32_t>(c.lengths.size()), 256, nullptr,
                                      nullptr, &table, &bits),
              c.result);
    FreeLegacyHuffmanTable(table);
  }
}

} // namespace
