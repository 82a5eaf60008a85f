#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/states/freeze.h"
#include "tests/support/files.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// The container and the block codec: how records pack, how blocks are
// framed, and what the block reader does with blocks that are there, absent,
// longer, shorter or cut.

namespace
{

// Reads a stream stored as plain bytes (which the reader takes as they are).
struct PlainStream
{
  std::vector<uint8_t> bytes;
  FreezeReader reader;
  explicit PlainStream(const std::vector<uint8_t>& stream) : bytes(stream)
  {
    StartFreezeReader(&reader, bytes.data(), bytes.size());
  }
};

std::vector<uint8_t> Bytes(const std::string& text)
{
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Writes through `write` into a gzip file and gives back the stream.
template <typename Write> std::vector<uint8_t> Written(Write write)
{
  std::string path = MakeTempFolder() + "/written.gz";
  gzFile file = gzopen(path.c_str(), "wb");
  EXPECT_TRUE(write(file));
  gzclose(file);
  gzFile in = gzopen(path.c_str(), "rb");
  std::vector<uint8_t> stream(4096);
  int n = gzread(in, stream.data(), static_cast<unsigned>(stream.size()));
  gzclose(in);
  stream.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return stream;
}

struct Record
{
  uint16_t word;
  uint32_t dword;
  uint64_t wide;
  uint8_t bytes[3];
  uint16_t words[2];
  int32_t dwords[2];
  uint8_t skipped;
};

constexpr FreezeFieldDescriptor RECORD_FIELDS[] = {
    FREEZE_FIELD(Record, word, 0),  FREEZE_FIELD(Record, dword, 0), FREEZE_FIELD(Record, wide, 0),
    FREEZE_FIELD(Record, bytes, 0), FREEZE_FIELD(Record, words, 0), FREEZE_FIELD(Record, dwords, 0),
};
static_assert(FreezeFieldsFit(RECORD_FIELDS, 6, sizeof(Record), 29));

TEST(FreezeCodecTest, FieldsPackMostSignificantByteFirstInTableOrder)
{
  Record record{};
  // Each member's bytes as a little-endian host keeps them.
  const uint8_t word[] = {0x34, 0x12};
  const uint8_t dword[] = {0x78, 0x56, 0x34, 0x12};
  const uint8_t wide[] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
  std::memcpy(&record.word, word, 2);
  std::memcpy(&record.dword, dword, 4);
  std::memcpy(&record.wide, wide, 8);
  record.bytes[0] = 0xA1;
  record.bytes[1] = 0xA2;
  record.bytes[2] = 0xA3;
  record.words[0] = 0xB1B2;
  record.words[1] = 0xB3B4;
  record.dwords[0] = -2;
  record.dwords[1] = 0x01020304;
  record.skipped = 0x99;
  std::vector<uint8_t> packed(CountPackedFreezeBytes(RECORD_FIELDS, 6));
  ASSERT_EQ(packed.size(), 29u);
  PackFreezeFields(&record, RECORD_FIELDS, 6, packed.data());
  const std::vector<uint8_t> expected = {
      0x12, 0x34,                                     // 16-bit
      0x12, 0x34, 0x56, 0x78,                         // 32-bit
      0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // 64-bit: upper half first
      0xA1, 0xA2, 0xA3,                               // bytes as they are
      0xB1, 0xB2, 0xB3, 0xB4,                         // words, each high byte first
      0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04, // double words
  };
  EXPECT_EQ(packed, expected);

  // Unpacking is the inverse and leaves what no entry covers.
  Record back{};
  back.skipped = 0x55;
  UnpackFreezeStructBlock(&back, RECORD_FIELDS, 6, packed.data());
  EXPECT_EQ(back.word, record.word);
  EXPECT_EQ(back.dword, record.dword);
  EXPECT_EQ(back.wide, record.wide);
  EXPECT_EQ(0, std::memcmp(back.bytes, record.bytes, 3));
  EXPECT_EQ(back.words[1], 0xB3B4);
  EXPECT_EQ(back.dwords[0], -2);
  EXPECT_EQ(back.skipped, 0x55);
}

TEST(FreezeCodecTest, AStructBlockHasItsLayoutsLengthWithAZeroTail)
{
  // Fields at record offsets 0 (4 bytes) and 9 (1 byte) in a 10-byte block:
  // the five packed bytes, then zeros; the record's gap and its last byte
  // never reach the block.
  struct Gapped
  {
    uint32_t a;
    uint8_t gap[5];
    uint8_t b;
    uint8_t c;
  } record = {0x11223344, {9, 9, 9, 9, 9}, 0x55, 0x66};
  const FreezeFieldDescriptor fields[] = {FREEZE_FIELD(Gapped, a, 0), FREEZE_FIELD(Gapped, b, 0)};
  const FreezeBlockLayout layout = {"GAP", fields, 2, 10, nullptr};
  std::vector<uint8_t> stream = Written([&](gzFile f) { return WriteFreezeStructBlock(f, layout, &record); });
  EXPECT_EQ(stream, Bytes(std::string("GAP:000010:") + std::string("\x11\x22\x33\x44\x55", 5) +
                          std::string(5, '\0')));
  // A block whose record has not landed is all zeros.
  stream = Written([&](gzFile f) { return WriteFreezeStructBlock(f, layout, nullptr); });
  EXPECT_EQ(stream, Bytes("GAP:000010:" + std::string(10, '\0')));
}

TEST(FreezeCodecTest, TheSignatureLineAndTheNameRecord)
{
  // A 13-character name: length digits 000014, 25 bytes in all.
  std::vector<uint8_t> stream = Written([](gzFile f) { return WriteFreezeSignature(f, "thirteen.sfc!"); });
  EXPECT_EQ(stream, Bytes(std::string("#!velmor:0001\nNAM:000014:thirteen.sfc!") + '\0'));
  EXPECT_EQ(stream.size(), 14u + 25u);
}

TEST(FreezeCodecTest, TheBlockReaderTakesWhatIsThereAndPutsBackWhatIsNot)
{
  struct Case
  {
    const char* what;
    std::string stream;
    const char* tag;
    uint32_t room;
    int result;
    std::string data;      // the buffer afterwards (room bytes, filled with '.' before)
    const char* next_tag;  // then read this tag
    std::string next_data; // what it gives ("" when absent)
  } cases[] = {
      {"a block of the tag", "ABC:000003:xyzDEF:000001:q", "ABC", 3, 1, "xyz", "DEF", "q"},
      {"another tag comes next", "SP7:000001:qABC:000001:z", "SA1", 1, -1, ".", "SP7", "q"},
      {"a longer block is cut and its rest skipped", "ABC:000005:vwxyzDEF:000001:q", "ABC", 3, 1, "vwx",
       "DEF", "q"},
      {"a shorter block fills the start", "ABC:000002:xyDEF:000001:q", "ABC", 4, 1, "xy..", "DEF", "q"},
      {"length digits all zero", "ABC:000000:DEF:000001:q", "ABC", 1, -1, ".", "ABC", ""},
      {"a letter among the digits", "ABC:0000x1:q", "ABC", 1, -1, ".", "ABC", ""},
      {"no ':' after the tag", "ABC-000001:q", "ABC", 1, -1, ".", "ABC", ""},
      {"the end of the stream", "", "ABC", 1, -1, ".", "ABC", ""},
      {"a header cut short", "ABC:0000", "ABC", 1, -1, ".", "ABC", ""},
      {"the data cut short", "ABC:000004:xy", "ABC", 4, -1, "xy..", "ABC", ""},
      // The length is bytes 4-9 only: a digit where the ':' belongs does not
      // make it longer.
      {"a digit in byte 10", "ABC:0000017qDEF:000001:z", "ABC", 2, 1, "q.", "DEF", "z"},
  };
  for (const Case& c : cases)
  {
    PlainStream in(Bytes(c.stream));
    std::vector<uint8_t> buffer(c.room, '.');
    EXPECT_EQ(ReadFreezeBlock(&in.reader, c.tag, buffer.data(), c.room), c.result) << c.what;
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.data) << c.what;
    FreezeBuffer next;
    int found = ReadFreezeRawBlock(&in.reader, c.next_tag, &next, static_cast<uint32_t>(c.next_data.size()));
    EXPECT_EQ(found, c.next_data.empty() ? -1 : 1) << c.what;
    if (found == 1)
      EXPECT_EQ(std::string(next.Bytes.get(), next.Bytes.get() + next.Size), c.next_data) << c.what;
    else
      EXPECT_FALSE(next) << c.what;
  }
}

TEST(FreezeCodecTest, AWriteReplacesTheFileOnlyWhenItIsKept)
{
  std::string folder = MakeTempFolder();
  std::string name = folder + "/slot.000";
  auto write = [&](const char* text, bool keep)
  {
    gzFile file = nullptr;
    EXPECT_TRUE(OpenFreezeFileStream(name.c_str(), false, &file));
    // The old file stays untouched while the new one is written.
    gzputs(file, text);
    return CloseFreezeFileStream(file, keep);
  };
  auto stored = [&]
  {
    gzFile file = nullptr;
    char text[32] = {};
    EXPECT_TRUE(OpenFreezeFileStream(name.c_str(), true, &file));
    gzgets(file, text, sizeof(text));
    EXPECT_TRUE(CloseFreezeFileStream(file, false));
    return std::string(text);
  };
  EXPECT_TRUE(write("first", true));
  EXPECT_EQ(stored(), "first");
  EXPECT_FALSE(write("second", false));
  EXPECT_EQ(stored(), "first");
  EXPECT_EQ(access((name + ".tmp").c_str(), F_OK), -1);

  StartTestMachine();
  gzFile file = nullptr;
  std::string missing = folder + "/none/slot.000";
  EXPECT_FALSE(OpenFreezeFileStream(missing.c_str(), false, &file));
  EXPECT_EQ(HeadlessLastMessage(),
            "Cannot create freeze file \"" + missing + "\". Directory is read-only or does not exist.");
  EXPECT_FALSE(OpenFreezeFileStream(missing.c_str(), true, &file));
}

} // namespace
