// The DSP-1 through its ports as a game reaches them (the bus, on a DSP
// cartridge), and its arithmetic helpers.
#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "common/chips/dsp/dsp1.h"
#include "common/chips/dsp/dsp1_math.h"
#include "common/cpu/bus.h"
#include "tests/common/chips/dsp/dsp_port.h"

namespace
{

constexpr double PI = 3.14159265358979323846;

class Dsp1Test : public DspPortTest
{
protected:
  void SetUp() override
  {
    DspPortTest::SetUp();
    LoadDspCart("VELMOR DSP");
  }
};

using Words = std::vector<int16_t>;

TEST(Dsp1Ports, AddressesDecodeIntoDataAndStatusPorts)
{
  struct Case
  {
    uint32_t address;
    bool status;
  } cases[] = {
      {0x306000, false}, {0x006FFF, false}, {0x007000, true},  {0x207FFF, true}, // HiROM placement
      {0x308000, false}, {0x3FBFFF, false}, {0x30C000, true},  {0xBFFFFF, true}, // LoROM placement
      {0xE00000, false}, {0xE04000, true},  {0xEF3FFF, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDspStatusPort(c.address), c.status) << std::hex << c.address;
}

TEST_F(Dsp1Test, ResultsAreReadLowByteFirstAndThenTheChipHasNone)
{
  SendCommand(0x00, {0x4000, 0x4000}); // 0.5 x 0.5
  EXPECT_EQ(ReadBusByte(STATUS), 0x80) << "status reads ready while results are pending";
  EXPECT_EQ(Read(3), (std::vector<uint8_t>{0x00, 0x20, 0xFF}));
  EXPECT_EQ(ReadBusByte(STATUS), 0x80);

  // Writes to the status port change nothing.
  WriteBusByte(STATUS, 0x00);
  WriteBusByte(STATUS, 0x40);
  EXPECT_EQ(Run(0x20, {0x4000, 0x4000}, 1), Words{0x2001});
}

TEST_F(Dsp1Test, ByteOfFortyOrAboveIsNoCommand)
{
  for (uint8_t byte : {0x40, 0x45, 0x80, 0xFF})
  {
    SCOPED_TRACE(int(byte));
    Send({byte});
    EXPECT_EQ(Run(0x27, {0}, 1), Words{0x0100}) << "the next byte is again a command byte";
  }
}

TEST_F(Dsp1Test, ResultsStayReadableUntilACommandWithResultsReplacesThem)
{
  SendCommand(0x10, {0x4000, 0}); // ($7FFF, 1)
  EXPECT_EQ(ReadWords(1), Words{0x7FFF});
  // A command without results starts the reading over at the first byte.
  SendCommand(0x01, {0x4000, 0, 0, 0});
  EXPECT_EQ(ReadWords(1), Words{0x7FFF});
  EXPECT_EQ(Read(1), std::vector<uint8_t>{0xFF});
}

TEST_F(Dsp1Test, ResetLeavesTheChipWaitingWithNothingToRead)
{
  SendCommand(0x00, {0x4000});
  Send({0x00}); // half a parameter word
  SendCommand(0x10, {0x4000, 0});
  ResetDsp1();
  EXPECT_EQ(Read(1), std::vector<uint8_t>{0xFF});
  EXPECT_EQ(Run(0x00, {0x4000, 0x2000}, 1), Words{0x1000});
}

// Parameter and result word counts of every command byte, and the group
// whose operation it runs (the first command of the group).
struct CommandShape
{
  uint8_t command;
  uint32_t parameters;
  uint32_t results; // 0: none; the $0A stream and the $1F dump as their first words
  uint8_t group;
};

// clang-format off
constexpr CommandShape SHAPES[] = {
  {0x00, 2, 1, 0x00}, {0x20, 2, 1, 0x20}, {0x10, 2, 2, 0x10}, {0x30, 2, 2, 0x10},
  {0x04, 2, 2, 0x04}, {0x24, 2, 2, 0x04}, {0x0C, 3, 2, 0x0C}, {0x2C, 3, 2, 0x0C},
  {0x1C, 6, 3, 0x1C}, {0x3C, 6, 3, 0x1C}, {0x08, 3, 2, 0x08}, {0x18, 4, 1, 0x18},
  {0x38, 4, 1, 0x38}, {0x28, 3, 1, 0x28},
  {0x02, 7, 4, 0x02}, {0x12, 7, 4, 0x02}, {0x22, 7, 4, 0x02}, {0x32, 7, 4, 0x02},
  {0x0A, 1, 4, 0x0A}, {0x1A, 1, 4, 0x0A}, {0x2A, 1, 4, 0x0A}, {0x3A, 1, 4, 0x0A},
  {0x06, 3, 3, 0x06}, {0x16, 3, 3, 0x06}, {0x26, 3, 3, 0x06}, {0x36, 3, 3, 0x06},
  {0x0E, 2, 2, 0x0E}, {0x1E, 2, 2, 0x0E}, {0x2E, 2, 2, 0x0E}, {0x3E, 2, 2, 0x0E},
  {0x01, 4, 0, 0x01}, {0x05, 4, 0, 0x01}, {0x31, 4, 0, 0x01}, {0x35, 4, 0, 0x01},
  {0x11, 4, 0, 0x11}, {0x15, 4, 0, 0x11}, {0x21, 4, 0, 0x21}, {0x25, 4, 0, 0x21},
  {0x09, 3, 3, 0x09}, {0x0D, 3, 3, 0x09}, {0x39, 3, 3, 0x09}, {0x3D, 3, 3, 0x09},
  {0x19, 3, 3, 0x19}, {0x1D, 3, 3, 0x19}, {0x29, 3, 3, 0x29}, {0x2D, 3, 3, 0x29},
  {0x03, 3, 3, 0x03}, {0x33, 3, 3, 0x03}, {0x13, 3, 3, 0x13}, {0x23, 3, 3, 0x23},
  {0x0B, 3, 1, 0x0B}, {0x3B, 3, 1, 0x0B}, {0x1B, 3, 1, 0x1B}, {0x2B, 3, 1, 0x2B},
  {0x14, 6, 3, 0x14}, {0x34, 6, 3, 0x14},
  {0x07, 1, 1, 0x07}, {0x0F, 1, 1, 0x07}, {0x27, 1, 1, 0x27}, {0x2F, 1, 1, 0x27},
  {0x1F, 1, 8, 0x1F}, {0x17, 1, 8, 0x1F}, {0x37, 1, 8, 0x1F}, {0x3F, 1, 8, 0x1F},
};
// clang-format on

void SendWords(const Words& words)
{
  for (int16_t word : words)
  {
    WriteBusByte(0x308000, static_cast<uint8_t>(word));
    WriteBusByte(0x308000, static_cast<uint8_t>(word >> 8));
  }
}

// The same matrices and view before every command, and nothing to read.
void PrepareMatricesAndView()
{
  ResetDsp1();
  WriteBusByte(0x308000, 0x02);
  SendWords({0, 0, 0x0800, 0x0100, 0x0200, 0x2000, -0x2000});
  for (uint8_t build : {0x01, 0x11, 0x21})
  {
    WriteBusByte(0x308000, build);
    SendWords({int16_t(0x6000 + build), int16_t(0x0100 * build), 0x0800, -0x0C00});
  }
  ResetDsp1();
}

// Runs a command with parameter words 0x1234, 0x0567, ... and returns its
// results, or for a command without results the results of the product by
// the matrix it builds.
Words RunShape(const CommandShape& shape, uint8_t command)
{
  PrepareMatricesAndView();
  WriteBusByte(0x308000, command);
  for (uint32_t n = 0; n < shape.parameters; n++)
  {
    const int16_t word = static_cast<int16_t>(0x1234 + 0x0333 * n);
    EXPECT_EQ(ReadBusByte(0x308000), 0xFF) << "no result before the last parameter byte";
    WriteBusByte(0x308000, static_cast<uint8_t>(word));
    EXPECT_EQ(ReadBusByte(0x308000), 0xFF);
    WriteBusByte(0x308000, static_cast<uint8_t>(word >> 8));
  }
  const uint8_t product = shape.group == 0x01 ? 0x09 : shape.group == 0x11 ? 0x19 : 0x29;
  if (!shape.results)
  {
    WriteBusByte(0x308000, product); // taken as a command: the build took all its bytes
    SendWords({0x2000, -0x1000, 0x0100});
  }
  const uint32_t words = shape.results ? shape.results : 3;
  Words out;
  for (uint32_t n = 0; n < words; n++)
  {
    const uint8_t low = ReadBusByte(0x308000);
    out.push_back(static_cast<int16_t>(low | (ReadBusByte(0x308000) << 8)));
  }
  return out;
}

TEST_F(Dsp1Test, EveryCommandByteTakesItsParametersAndRunsItsGroupsOperation)
{
  for (const CommandShape& shape : SHAPES)
  {
    SCOPED_TRACE(testing::Message() << "command $" << std::hex << int(shape.command));
    const Words results = RunShape(shape, shape.command);
    if (shape.group == 0x0A || shape.group == 0x1F)
      continue; // streams: their reading is tested on their own
    EXPECT_EQ(ReadBusByte(DATA), 0xFF) << "no more results than the command has";
    if (shape.command != shape.group)
    {
      const CommandShape* first = nullptr;
      for (const CommandShape& s : SHAPES)
      {
        if (s.command == shape.group)
          first = &s;
      }
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(results, RunShape(*first, shape.group));
    }
  }
}

struct ValueCase
{
  const char* what;
  uint8_t command;
  Words parameters;
  Words results;
};

TEST_F(Dsp1Test, ArithmeticCommandsGiveTheirFixedPointResults)
{
  // cos 0 is $7FFF, so a product by it loses a unit: 100 x cos 0 is 99.
  const ValueCase cases[] = {
      {"multiply", 0x00, {0x4000, 0x4000}, {0x2000}},
      {"multiply of the most negative values", 0x00, {-32768, -32768}, {-32768}},
      {"multiply, negative", 0x00, {0x7FFF, -0x4000}, {-0x4000}},
      {"multiply plus one", 0x20, {0x4000, 0x4000}, {0x2001}},
      {"reciprocal of 0", 0x10, {0, 0}, {0x7FFF, 47}},
      {"reciprocal of 0.5", 0x10, {0x4000, 0}, {0x7FFF, 1}},
      {"reciprocal of -0.5", 0x10, {-0x4000, 0}, {-0x4000, 2}},
      {"reciprocal of 0.25 x 2^3", 0x10, {0x2000, 3}, {0x7FFF, -1}},
      {"angle 0, radius 0.5", 0x04, {0, 0x4000}, {0, 0x3FFF}},
      {"quarter turn", 0x04, {0x4000, 0x4000}, {0x3FFF, 0}},
      {"eighth turn", 0x04, {0x2000, 0x7FFF}, {23169, 23169}},
      {"half turn", 0x04, {-32768, 0x4000}, {0, -0x4000}},
      {"rotate 2-D by 0", 0x0C, {0, 100, 200}, {99, 199}},
      {"rotate 2-D by a quarter", 0x0C, {0x4000, 100, 200}, {199, -99}},
      {"rotate 2-D by minus a quarter", 0x0C, {-0x4000, 100, 200}, {-200, 100}},
      {"rotate 2-D by an eighth", 0x0C, {0x2000, 1000, 0}, {707, -707}},
      {"rotate 3-D about the first angle", 0x1C, {0x4000, 0, 0, 100, 200, 300}, {198, -99, 298}},
      {"rotate 3-D about the second angle", 0x1C, {0, 0x4000, 0, 100, 200, 300}, {-299, 198, 97}},
      {"rotate 3-D about the third angle", 0x1C, {0, 0, 0x4000, 100, 200, 300}, {98, 298, -198}},
      {"radius", 0x08, {0x4000, 0, 0}, {0x0000, 0x2000}},
      {"radius past 32 bits keeps the low 32", 0x08, {-32768, -32768, -32768}, {0, -32768}},
      {"range of nothing", 0x18, {0, 0, 0, 0}, {0}},
      {"range on the sphere", 0x18, {0x4000, 0, 0, 0x4000}, {0}},
      {"range outside", 0x18, {0x4000, 0x4000, 0, 0}, {0x4000}},
      {"range inside", 0x18, {0, 0, 0, 0x4000}, {-0x2000}},
      {"range past 32 bits", 0x18, {-32768, -32768, -32768, 0}, {-32768}}, // 3 x 2^30 >> 15, in 16 bits
      {"range plus one", 0x38, {0x4000, 0x4000, 0, 0}, {0x4001}},
      {"zero", 0x07, {0x1234}, {0}},
      {"$0100", 0x27, {0x1234}, {0x0100}},
  };
  for (const ValueCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.command, c.parameters, static_cast<uint32_t>(c.results.size())), c.results);
  }
}

TEST_F(Dsp1Test, ReciprocalIsCloseToTheTrueValue)
{
  for (int32_t exponent : {-8, 0, 5})
  {
    for (int32_t mantissa :
         {0x4001, 0x4567, 0x5555, 0x6000, 0x7000, 0x7FFF, 0x1234, 0x0101, -0x2345, -0x7FFF})
    {
      SCOPED_TRACE(testing::Message() << mantissa << " x 2^" << exponent);
      const Words r = Run(0x10, {int16_t(mantissa), int16_t(exponent)}, 2);
      const double got = r[0] / 32768.0 * std::ldexp(1.0, r[1]);
      const double expected = 1.0 / (mantissa / 32768.0 * std::ldexp(1.0, exponent));
      EXPECT_NEAR(got / expected, 1.0, 1.0 / 8192);
      EXPECT_GE(std::abs(r[0]), 0x4000) << "the mantissa is normalised";
    }
  }
}

TEST_F(Dsp1Test, VectorLengthIsTheRootRoundedDown)
{
  const Words vectors[] = {{3, 4, 0},   {300, 400, 0}, {0x4000, 0, 0}, {1000, 2000, 2000},
                           {12, 5, 84}, {-7, 0, 24},   {1, 1, 1},      {0x5A82, 0x5A82, 0}};
  EXPECT_EQ(Run(0x28, {0, 0, 0}, 1), Words{0});
  for (const Words& v : vectors)
  {
    SCOPED_TRACE(testing::Message() << v[0] << ", " << v[1] << ", " << v[2]);
    const double root = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    const double got = static_cast<uint16_t>(Run(0x28, v, 1)[0]);
    EXPECT_LE(got, root);
    EXPECT_GE(got, root * (1 - 1.0 / 8192) - 1);
  }
  // Lengths of 32768 and more have squares past 31 bits: a quarter of the sum
  // is taken and its root doubled, so the length comes as an unsigned word
  // a few units short.
  for (const Words& v : {Words{0x7FFF, 0x7FFF, 0}, Words{-32768, -32768, -32768}, Words{0x6000, 0x6000, 0}})
  {
    const double root = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    const double got = static_cast<uint16_t>(Run(0x28, v, 1)[0]);
    EXPECT_LE(got, root);
    EXPECT_GE(got, root - 4);
  }
}

TEST_F(Dsp1Test, MatricesRotateAndScaleVectors)
{
  // Matrix A at half scale, a quarter turn by the first angle: the vector
  // (x, y, z) becomes (-y, x, z) / 2, and the transpose turns it back; each
  // product loses a unit to truncation.
  SendCommand(0x01, {0x7FFE, 0x4000, 0, 0});
  EXPECT_EQ(Run(0x09, {0x1000, 0x2000, 0x3000}, 3), (Words{-4096, 2047, 6142}));
  EXPECT_EQ(Run(0x03, {0x1000, 0x2000, 0x3000}, 3), (Words{4095, -2048, 6142}));
  EXPECT_EQ(Run(0x0B, {0x1000, 0x2000, 0x3000}, 1), Words{-4096});

  // Matrix B at full scale with no turn: the diagonal holds 16381 x 2.
  SendCommand(0x11, {0x7FFE, 0, 0, 0});
  EXPECT_EQ(Run(0x19, {0x4000, 0x4000, 0x4000}, 3), (Words{8190, 8190, 8190}));
  EXPECT_EQ(Run(0x09, {0x1000, 0x2000, 0x3000}, 3), (Words{-4096, 2047, 6142})) << "matrix A is kept";

  // Matrix C turned by each angle in turn: a rotation keeps the length.
  SendCommand(0x21, {0x7FFE, 0x1800, -0x2400, 0x0C00});
  const Words v = Run(0x29, {0x3000, -0x1000, 0x0800}, 3);
  const double in = std::sqrt(0x3000 * 0x3000 + 0x1000 * 0x1000 + 0x0800 * 0x0800) / 2;
  EXPECT_NEAR(std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]), in, 8);
  const Words back = Run(0x23, v, 3); // the transpose undoes it (at half scale again)
  EXPECT_NEAR(back[0], 0x3000 / 4, 8);
  EXPECT_NEAR(back[1], -0x1000 / 4, 8);
  EXPECT_NEAR(back[2], 0x0800 / 4, 8);
  // The first row sums its three products before the one shift: -9798,
  // where the sum of the three shifted products would be -9799.
  EXPECT_EQ(Run(0x2B, {0x7FFF, 0x7FFF, 0x7FFF}, 1), Words{-9798});
}

TEST_F(Dsp1Test, AdvancingAnglesFollowsTheirRates)
{
  struct Case
  {
    Words parameters; // angles a, b, c, rates p, q, r
    Words results;
  } cases[] = {
      {{0, 0, 0, 256, 0, 0}, {255, 0, 0}},
      {{100, 0x1000, 0x2000, 300, -200, 50}, {482, 4166, 8212}},
  };
  for (const Case& c : cases)
  {
    const Words& p = c.parameters;
    const Words r = Run(0x14, p, 3);
    EXPECT_EQ(r, c.results);
    // The rates turned by c and carried through the tilt b.
    auto angle = [](int16_t a) { return a * 2 * PI / 65536; };
    const double cb = std::cos(angle(p[1])), sb = std::sin(angle(p[1]));
    const double cc = std::cos(angle(p[2])), sc = std::sin(angle(p[2]));
    EXPECT_NEAR(r[0], p[0] + (p[3] * cc - p[4] * sc) / cb, 2);
    EXPECT_NEAR(r[1], p[1] + p[3] * sc + p[4] * cc, 2);
    EXPECT_NEAR(r[2], p[2] + p[5] - (p[3] * cc + p[4] * sc) * sb / cb, 2);
  }
}

TEST_F(Dsp1Test, LevelViewGivesTheSameMatrixOnEveryLine)
{
  // A level view (V = 0) from height $1000 with a screen distance of $4000:
  // no vertical offset, the vertical scale saturates, the centre is the base
  // point, and every line's matrix is the same.
  EXPECT_EQ(Run(0x02, {100, 200, 0x1000, 0, 0x4000, 0, 0}, 4), (Words{0, -32767, 100, 200}));
  SendCommand(0x0A, {0});
  for (int line = 0; line < 3; line++)
    EXPECT_EQ(ReadWords(4), (Words{63, 0, 0, 63})) << line;
  Send({0, 0, 0, 0, 0, 0, 0, 0}); // ends the stream
  // Screen points to the ground: (16, 32) lands 3 right and 7 on.
  EXPECT_EQ(Run(0x0E, {16, 32}, 2), (Words{103, 207}));
  EXPECT_EQ(Run(0x0E, {0x0110, 32}, 2), (Words{103, 207})) << "only the low byte of x counts";
}

TEST_F(Dsp1Test, TiltedViewStreamsLineMatrices)
{
  EXPECT_EQ(Run(0x02, {0, 0, 0x0800, 0x0100, 0x0200, 0x2000, -0x2000}, 4), (Words{0, 512, -1450, 1449}));
  SendCommand(0x0A, {-2});
  EXPECT_EQ(ReadWords(4), (Words{1110, -1572, 1110, 1571}));
  EXPECT_EQ(ReadWords(4), (Words{1114, -1577, 1114, 1576}));
  // A write during the stream skips a result byte (the low byte of the next
  // line's first word), and the write is not taken as a command.
  WriteBusByte(DATA, 0x00);
  EXPECT_EQ(Read(7),
            (std::vector<uint8_t>{0x04, 0xD7, 0xF9, 0x5A, 0x04, 0x28, 0x06})); // 1114, -1577, 1114, 1576
  EXPECT_EQ(ReadWords(4), (Words{1117, -1581, 1117, 1580}));
  // Eight writes end the stream: the next byte is a command.
  Send({0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Run(0x0E, {10, 20}, 2), (Words{-1533, 1531}));
  EXPECT_EQ(Run(0x2A, {1}, 4), (Words{1117, -1581, 1117, 1580})) << "$2A streams as $1A";
}

TEST_F(Dsp1Test, ViewPastTheHorizonIsHeldThere)
{
  // V beyond the depth's horizon limit: held at it, with the screen pushed
  // by a vertical offset whose sign follows the tilt.
  EXPECT_EQ(Run(0x02, {0, 0, 0x0800, 0x0100, 0x0200, 0, 0x3900}, 4), (Words{4, -92, 0, -11357}));
  EXPECT_EQ(Run(0x02, {0, 0, 0x0800, 0x0100, 0x0200, 0, -0x3900}, 4), (Words{-3, 91, 0, 11352}));
}

TEST_F(Dsp1Test, PointsProjectOntoTheScreen)
{
  // H = $8000 looks along the axes, so the projection is exact: screen x is
  // dx x S / (dz - L), screen y likewise with dy, and the scale 256 S / (L - dz).
  Run(0x02, {10, 20, 30, 0x100, 0x4000, -32768, 0}, 4);
  const ValueCase cases[] = {
      {"right of the base point", 0x06, {12, 20, 30}, {-128, 0, 16384}},
      {"above it", 0x06, {10, 24, 30}, {0, -256, 16384}},
      {"both", 0x06, {13, 17, 30}, {-192, 192, 16384}},
      {"behind the view", 0x06, {10, 20, 0x200}, {0, 224, -1}},
      {"on the view plane", 0x06, {10, 20, 30 + 0x100}, {0, 224, -1}},
  };
  for (const ValueCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.command, c.parameters, 3), c.results);
  }
}

TEST_F(Dsp1Test, DumpReadsTheConstantTable)
{
  SendCommand(0x1F, {0});
  std::vector<uint8_t> dump = Read(2048);
  EXPECT_EQ(Read(1), std::vector<uint8_t>{0xFF}) << "2048 bytes and no more";
  auto word = [&dump](uint32_t k) { return static_cast<int16_t>(dump[2 * k] | (dump[2 * k + 1] << 8)); };
  const std::pair<uint32_t, int16_t> known[] = {
      {33, 0},       {34, 1},       {48, 16384},    {49, 32767},  {50, 16384},    {64, 1},      {101, 0x7FFF},
      {229, 0x3FFF}, {0x324, 2598}, {0x325, 10106}, {0x326, 206}, {0x327, 25736}, {0x328, 5292}};
  for (const auto& [k, value] : known)
    EXPECT_EQ(word(k), value) << k;
  for (uint32_t k = 0; k < DSP1_DATA_ROM_WORDS; k++)
    EXPECT_EQ(word(k), ReadDsp1DataRomWord(k)) << k;

  for (uint8_t alias : {0x17, 0x37, 0x3F})
  {
    SendCommand(alias, {0});
    EXPECT_EQ(Read(2048), dump) << int(alias);
  }

  // A command byte in the middle of the dump: what is still counted reads
  // from the 512-byte buffer, never past it.
  SendCommand(0x1F, {0});
  Read(1500);
  Send({0x01}); // the start of a matrix build, never finished
  Read(600);
}

TEST(Dsp1Helpers, GiveTheirEdgeValues)
{
  EXPECT_EQ(Dsp1SineQ15(0x4000), 0x7FFF);
  EXPECT_EQ(Dsp1SineQ15(-32768), 0);
  EXPECT_EQ(Dsp1SineQ15(0), 0);
  EXPECT_EQ(Dsp1SineQ15(-0x4000), -0x7FFF);
  EXPECT_EQ(Dsp1CosineQ15(-32768), -32768);
  EXPECT_EQ(Dsp1CosineQ15(0), 0x7FFF);
  EXPECT_EQ(Dsp1CosineQ15(0x4000), 0);

  struct Norm
  {
    int16_t in;
    int16_t mantissa;
    int32_t exponent;
  } words[] = {
      {0x1000, 0x4000, -2}, {0x4000, 0x4000, 0}, {0, 0, -15}, {-1, -32768, -15}, {-0x2000, -32768, -2}};
  for (const Norm& n : words)
  {
    const Dsp1Float f = Dsp1NormaliseWord(n.in, 0);
    EXPECT_EQ(f.Mantissa, n.mantissa) << n.in;
    EXPECT_EQ(f.Exponent, n.exponent) << n.in;
  }
  struct NormLong
  {
    int32_t in;
    int16_t mantissa;
    int32_t exponent;
  } longs[] = {{0x20000000, 0x4000, 0}, {0x3FFFFFFF, 0x7FFF, 0}, {1, 0x4000, 29}, {0x8000, 0x4000, 14},
               {0x4000, 0x4000, 15},    {0x2000, 0x4000, 16},    {0, 0, 30},      {-1, -32768, 30}};
  for (const NormLong& n : longs)
  {
    const Dsp1Float f = Dsp1NormaliseLong(n.in);
    EXPECT_EQ(f.Mantissa, n.mantissa) << n.in;
    EXPECT_EQ(f.Exponent, n.exponent) << n.in;
  }
  EXPECT_EQ(Dsp1ApplyExponent(0x4000, 1), 0x7FFF);
  EXPECT_EQ(Dsp1ApplyExponent(-5, 3), -32767);
  EXPECT_EQ(Dsp1ApplyExponent(0, 3), 0);
  EXPECT_EQ(Dsp1ApplyExponent(0x4000, -1), 0x2000);
  EXPECT_EQ(Dsp1ApplyExponent(0x4000, -15), 0);
  EXPECT_EQ(Dsp1ApplyExponent(0x7FFF, -14), 1);
  EXPECT_EQ(Dsp1ApplyExponent(0x7FFF, -16), 0);
}

} // namespace
