#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "common/chips/sdd1/sdd1.h"
#include "tests/common/chips/sdd1/sdd1_encoder.h"

namespace
{

uint32_t NextRandom(uint32_t& state)
{
  state = state * 1103515245u + 12345u;
  return state >> 8;
}

// Graphics of different kinds: noise keeps the contexts in their low
// states, sparse pictures drive them to the long runs of the high codes,
// and thinned noise and tiles with a little noise lie between.
enum DataKind
{
  NOISE,
  THINNED, // each bit set one time in eight
  SPARSE,
  TILES,
  SOLID,
};

std::vector<uint8_t> MakeData(DataKind kind, size_t size, uint32_t seed)
{
  std::vector<uint8_t> data(size);
  uint32_t state = seed;
  for (size_t i = 0; i < size; i++)
  {
    switch (kind)
    {
      case NOISE: data[i] = static_cast<uint8_t>(NextRandom(state)); break;
      case THINNED:
        data[i] = static_cast<uint8_t>(NextRandom(state) & NextRandom(state) & NextRandom(state));
        break;
      case SPARSE:
        data[i] = NextRandom(state) % 97 == 0 ? static_cast<uint8_t>(1u << (NextRandom(state) & 7)) : 0;
        break;
      case TILES:
      {
        static const uint8_t TILE[16] = {0x3C, 0x00, 0x42, 0x3C, 0x81, 0x7E, 0x81, 0x7E,
                                         0xFF, 0x00, 0x81, 0x00, 0x42, 0x3C, 0x3C, 0x00};
        data[i] = TILE[i % 16];
        if (NextRandom(state) % 23 == 0)
          data[i] ^= static_cast<uint8_t>(1u << (NextRandom(state) & 7));
        break;
      }
      case SOLID: data[i] = 0xFF; break;
    }
  }
  return data;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& stream, int length, size_t room)
{
  // The stream in a buffer of exactly its size: the sanitizer build sees a
  // read past its end.
  std::vector<uint8_t> input(stream);
  std::vector<uint8_t> out(room, 0xA5);
  Sdd1Decompress(out.data(), input.data(), input.size(), length);
  return out;
}

TEST(Sdd1DecompressTest, EveryPlaneTypeAndContextKindDecodesWhatWasEncoded)
{
  // The contexts each kind can reach: the chosen history bits, for even
  // and odd planes.
  const uint32_t REACHABLE_CONTEXTS[4] = {32, 16, 16, 32};
  for (int type = 0; type < 4; type++)
  {
    for (int kind = 0; kind < 4; kind++)
    {
      Sdd1EncodeReport report;
      for (DataKind data_kind : {NOISE, THINNED, SPARSE, TILES, SOLID})
      {
        for (int length : {1, 2, 15, 16, 17, 33, 130, 3001})
        {
          SCOPED_TRACE(testing::Message() << "type " << type << " kind " << kind << " data " << data_kind
                                          << " length " << length);
          auto data = MakeData(data_kind, static_cast<size_t>(length),
                               static_cast<uint32_t>(type * 16 + kind * 4 + data_kind + 1));
          auto stream = EncodeSdd1(data, type, kind, &report);
          EXPECT_EQ(stream[0] >> 4, (type << 2) | kind);
          auto out = Decode(stream, length, static_cast<size_t>(length) + 2);
          ASSERT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
          // Nothing is written past the length, also inside a pair.
          EXPECT_EQ(out[static_cast<size_t>(length)], 0xA5);
        }
      }
      SCOPED_TRACE(testing::Message() << "type " << type << " kind " << kind);
      EXPECT_EQ(static_cast<uint32_t>(__builtin_popcount(report.ContextsUsed)), REACHABLE_CONTEXTS[kind]);
      // Every bit generator and every state of the evolution took part.
      EXPECT_EQ(report.CodesUsed, 0xFFu);
      EXPECT_EQ(report.StatesVisited, 0xFFFFFFFFu);
      EXPECT_TRUE(report.LastStateVisited);
    }
  }
}

TEST(Sdd1DecompressTest, ContextKindThreeUsesTheTwoNewestAndBitsSevenToEight)
{
  Sdd1EncodeReport report;
  EncodeSdd1(MakeData(NOISE, 4000, 7), 3, 3, &report);
  // Contexts 0-15 for even planes, 16-31 for odd: all 32.
  EXPECT_EQ(report.ContextsUsed, 0xFFFFFFFFu);
  Sdd1EncodeReport kind_one;
  EncodeSdd1(MakeData(NOISE, 4000, 7), 3, 1, &kind_one);
  // Bits 7-8 and the newest bit: contexts 0, 1, 4, 5, 8, 9, 12, 13 (+16).
  EXPECT_EQ(kind_one.ContextsUsed, 0x33333333u);
}

TEST(Sdd1DecompressTest, LengthZeroDecodesAWholeBank)
{
  auto data = MakeData(TILES, 0x10000, 3);
  auto stream = EncodeSdd1(data, 2, 0);
  auto out = Decode(stream, 0, 0x10001);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  EXPECT_EQ(out[0x10000], 0xA5);
}

TEST(Sdd1DecompressTest, TwoPlanesWithLengthOneWriteOnlyTheFirstPlane)
{
  // The pair is decoded whole (plane 1's bits share the generators), but
  // only plane 0's byte is written.
  const std::vector<uint8_t> data = {0x5A, 0xC3, 0x11, 0x22};
  auto stream = EncodeSdd1(data, 0, 0);
  auto out = Decode(stream, 1, 4);
  EXPECT_EQ(out[0], 0x5A);
  EXPECT_EQ(out[1], 0xA5);
}

TEST(Sdd1DecompressTest, ACutStreamReadsZeroBitsPastItsEnd)
{
  auto data = MakeData(NOISE, 512, 11);
  auto stream = EncodeSdd1(data, 1, 2);
  for (size_t keep : {size_t{0}, size_t{1}, size_t{2}, stream.size() / 2, stream.size() - 1})
  {
    SCOPED_TRACE(keep);
    std::vector<uint8_t> cut(stream.begin(), stream.begin() + static_cast<long>(keep));
    std::vector<uint8_t> padded = cut;
    padded.resize(stream.size() + 64, 0);
    EXPECT_EQ(Decode(cut, 512, 512), Decode(padded, 512, 512));
  }
  // No stream at all decodes as zero bits after a zero header.
  std::vector<uint8_t> out(16, 0xA5);
  Sdd1Decompress(out.data(), nullptr, 0, 16);
  EXPECT_EQ(out, Decode(std::vector<uint8_t>(1, 0), 16, 16));
}

} // namespace
