// The DSP-2 through the DSP port on its title's cartridge.
#include <gtest/gtest.h>
#include <vector>

#include "common/chips/dsp/dsp1.h"
#include "common/chips/dsp/dsp2.h"
#include "common/cpu/bus.h"
#include "tests/common/chips/dsp/dsp_port.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// The DSP-2 keeps its transparent colour across ResetDsp1, as the last test shows, so g_Dsp2 is
// assigned afresh once the cartridge is loaded and again before the base teardown. Otherwise a
// colour or a pending phase could carry over into the next test.
class Dsp2Test : public DspPortTest
{
protected:
  void SetUp() override
  {
    DspPortTest::SetUp();
    LoadDspCart("DUNGEON MASTER");
    g_Dsp2 = {};
  }
  void TearDown() override
  {
    g_Dsp2 = {};
    DspPortTest::TearDown();
  }
};

TEST_F(Dsp2Test, ItsTitleGetsTheDsp2)
{
  EXPECT_EQ(DspHandlerPair.Read, Dsp2ReadByte);
  EXPECT_EQ(DspHandlerPair.Write, Dsp2WriteByte);
  EXPECT_EQ(ReadBusByte(STATUS), 0x80);
  EXPECT_EQ(ReadBusByte(DATA), 0xFF) << "no result pending";
}

TEST_F(Dsp2Test, CommandsGiveTheirResults)
{
  // An overlay sets its colour with $03, then sends $05, a length and two rows of that length; a
  // nibble of the second row equal to the colour lets the first row through. With colour 5, $12
  // $34 under $55 $5E gives $12 (both nibbles are 5) and $3E (3 kept, E drawn).
  struct Case
  {
    const char* what;
    Bytes sent;
    // The scaler $0D counts pixels, two to a byte, yet gives back as many bytes as there are
    // output pixels, so zeros follow the packed row. From 8 pixels to 2, output n is input 4n:
    // pixels 1 and 5 make $15, then one zero.
    Bytes results;
  } cases[] = {
      {"multiply", {0x09, 0xFF, 0xFF, 0xFF, 0xFF}, {0x01, 0x00, 0xFE, 0xFF}},
      {"multiply, unsigned", {0x09, 0x34, 0x12, 0x02, 0x00}, {0x68, 0x24, 0x00, 0x00}},
      {"mirror a row", {0x06, 0x02, 0x12, 0x34}, {0x43, 0x21}},
      {"mirror one byte", {0x06, 0x01, 0xAB}, {0xBA}},
      {"overlay over colour 0", {0x03, 0x00, 0x05, 0x01, 0xAB, 0x0C}, {0xAC}},
      {"overlay over colour 5", {0x03, 0x05, 0x05, 0x02, 0x12, 0x34, 0x55, 0x5E}, {0x12, 0x3E}},
      {"overlay: the colour's high nibble does not count", {0x03, 0xF0, 0x05, 0x01, 0x77, 0x0F}, {0x7F}},
      {"scale a row up", {0x0D, 0x04, 0x08, 0x12, 0x34}, {0x11, 0x22, 0x33, 0x44, 0x00, 0x00, 0x00, 0x00}},
      {"scale a row down", {0x0D, 0x08, 0x02, 0x12, 0x34, 0x56, 0x78}, {0x15, 0x00}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Send(c.sent);
    EXPECT_EQ(Read(static_cast<uint32_t>(c.results.size())), c.results);
    EXPECT_EQ(Read(1), Bytes{0xFF});
  }
}

TEST_F(Dsp2Test, PixelsBecomeATileOfFourBitplanes)
{
  Send({0x01});
  Send(Bytes(32, 0xFF));
  EXPECT_EQ(Read(32), Bytes(32, 0xFF));

  Send({0x01, 0x10, 0x00, 0x00, 0x00});
  Send(Bytes(28, 0x00));
  Bytes tile = Read(32);
  EXPECT_EQ(tile[0], 0x80) << "the left pixel of row 0 in bit 7 of plane 0";
  EXPECT_EQ(Bytes(tile.begin() + 1, tile.end()), Bytes(31, 0));

  // Pixel (x, y) = (x + 2y) mod 16, two to a byte, the left one high.
  auto pixel = [](uint32_t x, uint32_t y) { return (x + 2 * y) & 15; };
  Bytes rows;
  for (uint32_t y = 0; y < 8; y++)
  {
    for (uint32_t x = 0; x < 8; x += 2)
      rows.push_back(static_cast<uint8_t>(pixel(x, y) << 4 | pixel(x + 1, y)));
  }
  Send({0x01});
  Send(rows);
  tile = Read(32);
  for (uint32_t y = 0; y < 8; y++)
  {
    for (uint32_t x = 0; x < 8; x++)
    {
      const uint32_t bit = 7 - x;
      // Row y has planes 0 and 1 at bytes 2y and 2y + 1, and planes 2 and 3 sixteen bytes further
      // on. Pixel (1, 2) is 5, so bit 6 is set in bytes 4 and 20 and clear in 5 and 21.
      const uint32_t value = ((tile[2 * y] >> bit) & 1) | (((tile[2 * y + 1] >> bit) & 1) << 1) |
                             (((tile[16 + 2 * y] >> bit) & 1) << 2) | (((tile[17 + 2 * y] >> bit) & 1) << 3);
      EXPECT_EQ(value, pixel(x, y)) << x << ", " << y;
    }
  }
}

TEST_F(Dsp2Test, LengthOfZeroLeavesTheSecondPhasePending)
{
  // $06 with no bytes: the chip waits for a command again ...
  Send({0x06, 0x00});
  // Had $06 still been waiting for data, it would have swallowed this $09; instead the chip
  // multiplies 2 by 3.
  Send({0x09, 0x02, 0x00, 0x03, 0x00});
  EXPECT_EQ(Read(4), (Bytes{0x06, 0x00, 0x00, 0x00}));
  // ... and the next $06 runs its second phase on its first byte: no bytes
  // to give back.
  Send({0x06, 0x05});
  EXPECT_EQ(Read(1), Bytes{0xFF});
  // After that a length is a length again.
  Send({0x06, 0x01, 0x9C});
  EXPECT_EQ(Read(1), Bytes{0xC9});
}

TEST_F(Dsp2Test, UnknownCommandRunsNothing)
{
  testing::internal::CaptureStdout();
  Send({0x02});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Op02\n");
  Send({0x0F}); // known, and does nothing
  Send({0x06, 0x01, 0x21});
  EXPECT_EQ(Read(1), Bytes{0x12}) << "the byte after it was again a command";
}

TEST_F(Dsp2Test, TransparentColourOutlivesResets)
{
  Send({0x03, 0x07});
  ResetDsp1();
  // Both nibbles of $77 match colour 7, so $AB shows through; with the colour back at 0 the result
  // would be $77.
  Send({0x05, 0x01, 0xAB, 0x77});
  EXPECT_EQ(Read(1), Bytes{0xAB});
  // Status writes change nothing.
  WriteBusByte(STATUS, 0x09);
  Send({0x06, 0x01, 0x21});
  EXPECT_EQ(Read(1), Bytes{0x12});
}

} // namespace
