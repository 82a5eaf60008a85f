/*
 * Builds small Seta cartridges, drives the chips with byte reads and writes on the emulated bus,
 * and compares what comes back with host arithmetic. In the ST010 fixture the helpers put operands
 * into the chip's RAM low byte first, start a command and read its results from that same RAM.
 * ModelAngle serves both the angle test and the car model, so both lean on the arctangent table,
 * which the table test pins against a formula. The ST011 and ST018 tests start their own machine
 * and also look at the chip state behind the ports. Settings, memory and the debug log are
 * globals, so a test sets them up before it looks at them.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/seta/st010.h"
#include "common/chips/seta/st011.h"
#include "common/chips/seta/st018.h"
#include "common/cpu/bus.h"
#include "common/settings.h"
#include "tests/support/machine.h"

// The Seta chips on the in-process machine, reached through the bus as the
// game reaches them: the ST010's tables against their definitions, its
// commands against the arithmetic they stand for (in 64 bits), and the
// ST011's and ST018's protocol stand-ins.

namespace
{

// A LoROM Seta cartridge: type $F6 with ROM size byte $0A is the ST010,
// with $09 the ST011; type $F5 the ST018.
std::vector<uint8_t> MakeSetaImage(uint8_t type, uint8_t rom_size)
{
  // The header of this 32 KB image starts at 0x7FC0, so the type lies at +0x16 and the ROM size at
  // +0x17. Both have to be in place before the checksum is fixed, since it is taken over the
  // finished image.
  std::vector<uint8_t> image = MakeLoRomImage(0x8000, 0xEA, "VELMOR SETA");
  image[0x7FD6] = type;
  image[0x7FD7] = rom_size;
  FixHeaderChecksum(image, 0x7FC0);
  return image;
}

// The ST010 through its banks: $68-$6F hold its registers and the save RAM,
// $60-$67 enable it.
class St010Test : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    ASSERT_TRUE(LoadTestImage(MakeSetaImage(0xF6, 0x0A), "st010.sfc"));
    // SetaDsp tells the three chips apart: 1 here, 2 in the ST011 test and 3 in the ST018 test. A
    // wrong header byte would therefore stop the test here and not in a later comparison.
    ASSERT_EQ(g_Settings.SetaDsp, 1);
    WriteBusByte(0x600000, 0); // enable
  }
  // The register test points this global at a temporary file and closes that file itself, so the
  // pointer has to go before another test can log through it.
  void TearDown() override { g_SetaDebugLog = nullptr; }
  // Stores the low 16 bits, low byte first. Negative values go in as two's complement: -5 becomes
  // $FB, $FF.
  static void Put16(uint32_t at, int32_t value)
  {
    WriteBusByte(0x680000 + at, static_cast<uint8_t>(value));
    WriteBusByte(0x680001 + at, static_cast<uint8_t>(value >> 8));
  }
  // The low half goes first, so a position of 100u << 16 ($00640000) is stored as 00 00 64 00.
  static void Put32(uint32_t at, uint32_t value)
  {
    Put16(at, static_cast<int32_t>(value & 0xFFFF));
    Put16(at + 2, static_cast<int32_t>(value >> 16));
  }
  static uint16_t Get16(uint32_t at)
  {
    return ReadBusByte(0x680000 + at) | (ReadBusByte(0x680001 + at) << 8);
  }
  // The high half is widened to 32 bits before the shift, so that a half of $8000 or more does not
  // run into the sign of an int.
  static uint32_t Get32(uint32_t at) { return Get16(at) | (uint32_t{Get16(at + 2)} << 16); }
  // The command number has to be in $20 before $21 is written, because bit 7 of $21 starts it. The
  // callers read their results straight afterwards, so the command is complete when that write
  // returns.
  static void Run(uint8_t command)
  {
    WriteBusByte(0x680020, command);
    WriteBusByte(0x680021, 0x80);
  }
  // x, y and a in RAM+0, +2 and +4, then the command.
  static void RunWith(uint8_t command, int32_t x, int32_t y, int32_t a = 0)
  {
    Put16(0, x);
    Put16(2, y);
    Put16(4, a);
    Run(command);
  }
};

TEST(St010Tables, TheTablesFollowTheirDefinitions)
{
  // Index and value of the entries that differ from the rounded sine. At 120, for example, the
  // formula gives 6392.52, which rounds to 6393, while the table holds 6392.
  const std::vector<std::pair<int, int>> own = {{120, 6392},   {131, -2411},  {147, -14733}, {163, -24812},
                                                {206, -30851}, {227, -21402}, {231, -18867}, {234, -16845},
                                                {238, -14009}, {239, -13278}, {241, -11792}, {244, -9511},
                                                {246, -7961},  {248, -6392},  {252, -3211},  {254, -1607}};
  for (int i = 0; i < 256; i++)
  {
    // A full turn is 256 entries, and the scale of 32767 keeps both peaks inside a signed 16-bit
    // value.
    int expected = static_cast<int>(std::lround(32767.0 * std::sin(2.0 * M_PI * i / 256.0)));
    for (const auto& [index, value] : own)
      expected = index == i ? value : expected;
    EXPECT_EQ(ST010_SINE_TABLE[i], expected) << "sine " << i;
  }
  EXPECT_EQ(ST010_SINE_TABLE[64], 32767);
  EXPECT_EQ(ST010_SINE_TABLE[192], -32767);
  for (int row = 0; row < 32; row++)
  {
    for (int column = 0; column < 32; column++)
    {
      // A full turn is 256 units here too, offset by 128. Row 0 is a case of its own: the formula
      // would give 192 for its columns from 1 on, but the table holds 128 throughout.
      int expected =
          row == 0 ? 128 : 128 + static_cast<int>(std::lround(std::atan2(column, row) * 128 / M_PI));
      // The formula gives 128 + 53.71, rounded to 182, but the table holds 181.
      if (row == 8 && column == 31)
        expected = 181;
      // The formula gives 128 + 34.14, rounded to 162, but the table holds 160.
      if (row == 9 && column == 10)
        expected = 160;
      EXPECT_EQ(ST010_ARCTANGENT_TABLE[row][column], expected) << "row " << row << " column " << column;
    }
  }
  EXPECT_EQ(ST010_ARCTANGENT_TABLE[1][1], 160) << "45 degrees";
  // The course table falls from 896 to 43, never rising.
  EXPECT_EQ(ST010_COURSE_TABLE.front(), 896);
  EXPECT_EQ(ST010_COURSE_TABLE[22], 256);
  EXPECT_EQ(ST010_COURSE_TABLE[53], 128);
  EXPECT_EQ(ST010_COURSE_TABLE.back(), 43);
  // Walking backwards turns "never rising" into the ascending order is_sorted looks for; equal
  // neighbours are allowed.
  EXPECT_TRUE(std::is_sorted(ST010_COURSE_TABLE.rbegin(), ST010_COURSE_TABLE.rend()));
  // The sum covers the entries not named above: one changed value that still fits the order would
  // show here.
  EXPECT_EQ(std::accumulate(ST010_COURSE_TABLE.begin(), ST010_COURSE_TABLE.end(), 0), 24441);
  // Cosine is the sine a quarter turn on.
  EXPECT_EQ(St010Cosine(0), 32767);
  // $8000 plus a quarter turn is $C000, whose upper byte is index 192.
  EXPECT_EQ(St010Cosine(0x8000), ST010_SINE_TABLE[192]);
  // The lower byte of an angle does not count: $40FF gives index $40, the peak, just as $4000
  // does.
  EXPECT_EQ(St010Sine(0x40FF), 32767);
}

// The fold and the arctangent look-up as they are defined.
uint16_t ModelAngle(int32_t x, int32_t y, int32_t* fx, int32_t* fy, uint16_t* quadrant)
{
  *quadrant = x < 0 && y < 0 ? 0x8000 : x < 0 ? 0xC000 : y < 0 ? 0x4000 : 0;
  *fx = x < 0 && y < 0 ? -x : x < 0 ? y : y < 0 ? -y : x;
  *fy = x < 0 && y < 0 ? -y : x < 0 ? -x : y < 0 ? x : y;
  // Both sides are halved together until they fit the 32 x 32 table, but a side of 1 or 0 stays,
  // so a short side never vanishes. (1000, 37) passes through (500, 18), (250, 9), (125, 4) and
  // (62, 2) to (31, 1).
  while (*fx > 31 || *fy > 31)
  {
    *fx = *fx > 1 ? *fx / 2 : *fx;
    *fy = *fy > 1 ? *fy / 2 : *fy;
  }
  // Row 0 holds 128 in all columns, so the missing quarter turn is added to the quadrant, wrapping
  // at 16 bits. (0, -9) folds to fx 9 and fy 0, the quadrant becomes $8000 and the angle 0.
  if (*fy == 0)
    *quadrant = static_cast<uint16_t>(*quadrant + 0x4000);
  // The row is fy and the column fx. For (-5, 3) the fold gives fx 3 and fy 5, the table 150
  // ($96), and $9600 ^ $C000 is $5600.
  return static_cast<uint16_t>((ST010_ARCTANGENT_TABLE[*fy][*fx] << 8) ^ *quadrant);
}

// The command leaves its working values in RAM, so the folded vector and the quadrant are checked
// as well as the angle. A mistake in the fold then shows apart from one in the look-up.
TEST_F(St010Test, VectorToAngleFoldsIntoTheFirstQuadrant)
{
  // The vectors cover the four sign combinations, the axes and the origin, the ends of the 16-bit
  // range, and both sides of the table's limit: (31, 31) is looked up as it is, (32, 1) is halved
  // once to (16, 1).
  const std::pair<int32_t, int32_t> vectors[] = {
      {-5, 3},    {5, 3},      {5, -3},     {-5, -3},         {7, 0},         {-7, 0},  {0, 0}, {0, -9},
      {1000, 37}, {-32768, 5}, {5, -32768}, {-32768, -32768}, {32767, 32767}, {31, 31}, {32, 1}};
  for (const auto& [x, y] : vectors)
  {
    RunWith(1, x, y);
    int32_t fx, fy;
    uint16_t quadrant;
    const uint16_t angle = ModelAngle(x, y, &fx, &fy, &quadrant);
    EXPECT_EQ(Get16(0x10), angle) << x << ", " << y;
    EXPECT_EQ(Get16(0), static_cast<uint16_t>(fx)) << x << ", " << y;
    EXPECT_EQ(Get16(2), static_cast<uint16_t>(fy)) << x << ", " << y;
    EXPECT_EQ(Get16(4), quadrant) << x << ", " << y;
    // The folded y has replaced the operand at RAM+2, so the value passed in is found at RAM+6.
    EXPECT_EQ(Get16(6), static_cast<uint16_t>(y)) << "the old y";
  }
  RunWith(1, -5, 3);
  // The same vector once more with its fold written out, so that this check does not depend on
  // ModelAngle.
  EXPECT_EQ(Get16(0), 3);
  EXPECT_EQ(Get16(2), 5);
  EXPECT_EQ(Get16(4), 0xC000);
  EXPECT_EQ(Get16(0x10), (ST010_ARCTANGENT_TABLE[5][3] << 8) ^ 0xC000);
}

TEST_F(St010Test, ProductsAndTheDistanceHoldAtTheEndsOfTheRange)
{
  struct Case
  {
    int32_t x, y, a;
  } cases[] = {{3, 4, 5},
               {1, 1, -1},
               {-32768, -32768, -32768},
               {32767, -32768, 32767},
               {-1, 1, 1000},
               {12345, -321, -7777},
               {0, 0, 0}};
  for (const Case& c : cases)
  {
    RunWith(3, c.x, c.y, c.a);
    // The product is doubled in 64 bits and then cut to 32. With -32768 twice it is 2^31, one more
    // than a signed 32-bit value holds, and is expected as $80000000.
    EXPECT_EQ(Get32(0x10), static_cast<uint32_t>(2 * int64_t{c.a} * c.x)) << "scale x " << c.x << " " << c.a;
    EXPECT_EQ(Get32(0x14), static_cast<uint32_t>(2 * int64_t{c.a} * c.y)) << "scale y " << c.y << " " << c.a;
    // The commands put their results at the same RAM+$10, so those of command 3 are checked before
    // this one runs.
    RunWith(6, c.x, c.y);
    EXPECT_EQ(Get32(0x10), static_cast<uint32_t>(2 * int64_t{c.x} * c.y)) << "multiply " << c.x << " " << c.y;
    RunWith(4, c.x, c.y);
    const int64_t sum = int64_t{c.x} * c.x + int64_t{c.y} * c.y;
    // The root is rounded down. Its largest case, -32768 twice, is the root of 2^31, or 46340.95,
    // so 46340 is expected, which fits 16 bits only as an unsigned value.
    EXPECT_EQ(Get16(0x10), static_cast<uint16_t>(std::floor(std::sqrt(static_cast<long double>(sum)))))
        << "distance " << c.x << " " << c.y;
  }
  RunWith(4, 3, 4);
  EXPECT_EQ(Get16(0x10), 5);
  RunWith(4, 1, 1);
  EXPECT_EQ(Get16(0x10), 1);
  RunWith(3, -32768, 0, -32768);
  EXPECT_EQ(Get32(0x10), 0x80000000u);
}

TEST_F(St010Test, RotationAndTheCourseTableUseTheSineTable)
{
  const uint16_t angles[] = {0, 0x4000, 0x1234, 0x8000, 0xC0FF, 0xFFFF};
  for (uint16_t angle : angles)
  {
    // The cosine index can pass 255 and has to wrap: $C0FF + $4000 is $100FF, which gives index 0.
    // The sine index comes from a 16-bit angle and needs no mask.
    const int32_t c = ST010_SINE_TABLE[((angle + 0x4000) >> 8) & 0xFF], s = ST010_SINE_TABLE[angle >> 8];
    RunWith(8, 1234, -5678, static_cast<int16_t>(angle));
    // Each product is shifted down by itself before the two are added, and negative ones round
    // downwards; shifting the sum could differ by one. At angle 0 the vector (1234, -5678) becomes
    // (1233, -5678), since the cosine is 32767 and not 32768.
    EXPECT_EQ(Get16(0x10), static_cast<uint16_t>(((1234 * c) >> 15) + ((-5678 * s) >> 15))) << angle;
    EXPECT_EQ(Get16(0x12), static_cast<uint16_t>(((-5678 * c) >> 15) - ((1234 * s) >> 15))) << angle;

    Put16(0, angle);
    Run(7);
    // The 176 course entries, taken as 88 pairs, fill four adjoining blocks of $160 bytes: cosine
    // from $F0, sine from $250, the complemented sine from $3B0 and the cosine again from $510.
    for (uint32_t k = 0; k < 88; k++)
    {
      for (uint32_t half = 0; half < 2; half++)
      {
        const int32_t t = ST010_COURSE_TABLE[2 * k + half];
        const uint16_t cos_part = static_cast<uint16_t>((c * t) >> 15);
        const uint16_t sin_part = static_cast<uint16_t>((s * t) >> 15);
        const uint32_t at = 4 * k + 2 * half;
        ASSERT_EQ(Get16(0xF0 + at), cos_part) << angle << " " << k;
        ASSERT_EQ(Get16(0x510 + at), cos_part) << angle << " " << k;
        ASSERT_EQ(Get16(0x250 + at), sin_part) << angle << " " << k;
        // The third block holds the one's complement, not the negative: 5 becomes $FFFA. Zero
        // stays 0, where a plain complement would give $FFFF.
        ASSERT_EQ(Get16(0x3B0 + at), sin_part ? static_cast<uint16_t>(~sin_part) : 0) << angle << " " << k;
      }
    }
    // With angle $1234 the word at RAM+0 ends as $0012.
    EXPECT_EQ(Get16(0), angle >> 8) << "RAM+0 takes RAM+1, RAM+1 becomes 0";
  }
}

TEST_F(St010Test, TheSortPutsKeysInDescendingOrderWithTheirValues)
{
  struct Case
  {
    // There may be more keys than the count covers; those past it have to stay where they are, as
    // with {5, 9} and a count of 1.
    std::vector<uint16_t> keys;
    uint32_t count;
  } cases[] = {
      {{5, 9}, 1},                                              // one entry: nothing moves
      {{7, 7, 7}, 3},                                           // equal keys are not swapped
      {{1, 2, 3, 4, 5, 6, 7, 8}, 8},                            // reversed
      {{0x8000, 0x7FFF, 0xFFFF, 0, 3}, 5},                      // unsigned comparisons
      {{9, 1, 8, 2, 7, 3, 6, 4, 5, 5, 0xAAAA, 0x10, 0x20}, 13}, // mixed
  };
  for (const Case& c : cases)
  {
    std::vector<std::pair<uint16_t, uint16_t>> entries;
    for (size_t n = 0; n < c.keys.size(); n++)
    {
      // The keys start at $40 and the values at $80, two bytes each, which leaves room for 32
      // keys. A value of 100 + n records where its key started.
      Put16(0x40 + 2 * static_cast<uint32_t>(n), c.keys[n]);
      Put16(0x80 + 2 * static_cast<uint32_t>(n), static_cast<int32_t>(100 + n));
      entries.push_back({c.keys[n], static_cast<uint16_t>(100 + n)});
    }
    Put16(0x24, static_cast<int32_t>(c.count));
    Run(2);
    // The model sorts only the counted entries and keeps equal keys in their first order, so a
    // chip sort that swapped equal keys would show in the values.
    std::stable_sort(entries.begin(), entries.begin() + c.count,
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t n = 0; n < entries.size(); n++)
    {
      EXPECT_EQ(Get16(0x40 + 2 * static_cast<uint32_t>(n)), entries[n].first) << c.count << " key " << n;
      EXPECT_EQ(Get16(0x80 + 2 * static_cast<uint32_t>(n)), entries[n].second) << c.count << " value " << n;
    }
  }
  // A count past the keys' room sorts the 32 keys there and ends.
  for (uint32_t n = 0; n < 32; n++)
    Put16(0x40 + 2 * n, static_cast<int32_t>(n));
  Put16(0x24, 0xFFFF);
  Run(2);
  // The keys went in as 0 to 31, so 31 has to come first and 0 last, at $40 + 2 x 31 = $7E.
  EXPECT_EQ(Get16(0x40), 31);
  EXPECT_EQ(Get16(0x7E), 0);
}

// The car movement step as it is defined, on the same RAM fields.
struct Car
{
  // Targets are whole units, on the scale of the upper 16 bits of x and y.
  int16_t target_x, target_y;
  // Fixed point: whole units in the upper 16 bits, the fraction below.
  uint32_t x, y;
  uint16_t heading, speed, acceleration, maximum, axis, flags, next_x, next_y;
};

// Steps the car in place. The order matters: speed and heading are settled first, arrival is
// judged from the position before the move, and the move uses the new heading and speed. A target
// taken on arrival does not steer the car until the next step.
void ModelCarStep(Car& car)
{
  int32_t fx, fy;
  uint16_t quadrant;
  uint16_t angle =
      ModelAngle(static_cast<int16_t>(car.target_x - static_cast<int16_t>(car.x >> 16)),
                 static_cast<int16_t>(car.target_y - static_cast<int16_t>(car.y >> 16)), &fx, &fy, &quadrant);
  uint16_t heading = car.heading;
  // When the two angles lie more than half a turn apart, the short way crosses zero. Turning both
  // by half a circle makes a plain subtraction find it: angle $FF00 and heading $0100 become $7F00
  // and $8100, a difference of -$200.
  const bool flip = std::abs(int32_t{angle} - heading) > 0x8000;
  if (flip)
  {
    angle = static_cast<uint16_t>(angle + 0x8000);
    heading = static_cast<uint16_t>(heading + 0x8000);
  }
  const int32_t d = int32_t{angle} - heading;
  uint16_t speed = car.speed;
  // A target exactly behind sets a fixed speed. A turn of $1000 or more costs a sixteenth of its
  // size, so $2000 takes off $200; anything smaller lets the car accelerate up to its maximum.
  if (std::abs(d) == 0x8000)
    speed = 0x100;
  else if (std::abs(d) > 0xFFF)
    speed = static_cast<uint16_t>(speed - (std::abs(d) >> 4));
  else
    speed = std::min<uint16_t>(static_cast<uint16_t>(speed + car.acceleration), car.maximum);
  // A jump of more than $8000 means the 16-bit speed wrapped. $0003 less $400 gives $FC03 and is
  // held at 0; $FFF0 plus $40 gives $0030 and is held at $FF00.
  if (std::abs(int32_t{speed} - car.speed) > 0x8000)
    speed = car.speed < speed ? 0 : 0xFF00;
  // The heading turns by a fixed $280, and not at all while the difference lies between -$7F and
  // $80.
  if (int32_t{angle} - heading > 0x80)
    heading = static_cast<uint16_t>(heading + 0x280);
  else if (int32_t{heading} - angle > 0x7F)
    heading = static_cast<uint16_t>(heading - 0x280);
  // Undoes the half turn from above, so that the stored heading is a true one again.
  if (flip)
    heading = static_cast<uint16_t>(heading + 0x8000);
  // The subtraction wraps in unsigned 32 bits and is then read as signed, so the shift keeps whole
  // units, rounded down: a gap of 4.5 counts as 4.
  const int32_t dx =
      static_cast<int32_t>((uint32_t{static_cast<uint16_t>(car.target_x)} << 16) - car.x) >> 16;
  const int32_t dy =
      static_cast<int32_t>((uint32_t{static_cast<uint16_t>(car.target_y)} << 16) - car.y) >> 16;
  // The arrival zone is a strip, and the axis field picks its narrow direction: -8 to 6 in y when
  // it is 0, in x otherwise, with -128 to 126 the other way.
  const bool arrived = car.axis ? (dx >= -8 && dx <= 6 && dy >= -128 && dy <= 126)
                                : (dy >= -8 && dy <= 6 && dx >= -128 && dx <= 126);
  if (arrived)
  {
    // Bit 15 of the next y is not part of the coordinate: $8123 becomes a target of $0123.
    car.target_y = static_cast<int16_t>(car.next_y & 0x7FFF);
    car.target_x = static_cast<int16_t>(car.next_x);
    car.flags |= 8;
  }
  const int32_t c = ST010_SINE_TABLE[((heading + 0x4000) >> 8) & 0xFF], s = ST010_SINE_TABLE[heading >> 8];
  // Only the upper byte of the speed moves the car. With cosine 32767 and speed $0500 the step is
  // 2 x 1023 x 5 = 10230, less than a sixth of a unit. The mask wraps positions at 29 bits.
  car.y = (car.y - static_cast<uint32_t>(2 * (c >> 5) * (speed >> 8))) & 0x1FFFFFFF;
  car.x = (car.x - static_cast<uint32_t>(2 * (s >> 5) * (speed >> 8))) & 0x1FFFFFFF;
  car.heading = heading;
  // Stored last, because the wrap check above still needs the old speed.
  car.speed = speed;
}

TEST_F(St010Test, CarsStepTowardsTheirTargets)
{
  uint32_t seed = 99;
  // The lowest eight bits of the generator are dropped, as the low bits of such a sequence repeat
  // after short periods.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
  const Car fixed[] = {
      {100, 100, 100u << 16, 95u << 16, 0x0000, 0x0500, 0x20, 0x0800, 0, 0, 300, 0x8123}, // arriving
      {100, 100, 100u << 16, 95u << 16, 0x0000, 0x0500, 0x20, 0x0800, 1, 0, 300, 0x8123}, // the other axis
      {-500, 20, 0, 0, 0xC000, 0x0010, 0x30, 0xFFFF, 0, 0, 0, 0},                         // a sharp turn
      {0, 1000, 5u << 16, 0, 0x8000, 0xFFF0, 0x40, 0xFFFF, 0, 0, 0, 0},                   // speed at the top
      {1000, -1000, 0, 0, 0x2000, 0x0003, 0, 0xFFFF, 0, 0, 0, 0}, // speed at the bottom
  };
  std::vector<Car> cars(std::begin(fixed), std::end(fixed));
  // The masks keep positions to the 29 bits a step can leave, the axis to 0 or 1, and bit 3 out of
  // the flags, so that bit appears only when a car arrives.
  for (int n = 0; n < 200; n++)
    cars.push_back({static_cast<int16_t>(next()), static_cast<int16_t>(next()),
                    (next() << 16 | next()) & 0x1FFFFFFF, (next() << 16 | next()) & 0x1FFFFFFF,
                    static_cast<uint16_t>(next()), static_cast<uint16_t>(next()),
                    static_cast<uint16_t>(next() & 0x3FF), static_cast<uint16_t>(next()),
                    static_cast<uint16_t>(next() & 1), static_cast<uint16_t>(next() & 0xF7),
                    static_cast<uint16_t>(next()), static_cast<uint16_t>(next())});
  // Each car is a copy, because the model changes it; the RAM fields are written from it before
  // the model runs.
  for (Car car : cars)
  {
    Put16(0xC0, car.target_x);
    Put16(0xC2, car.target_y);
    Put32(0xC4, car.x);
    Put32(0xC8, car.y);
    Put16(0xCC, car.heading);
    Put16(0xD4, car.speed);
    Put16(0xD6, car.acceleration);
    Put16(0xD8, car.maximum);
    Put16(0xDA, car.axis);
    Put16(0xDC, car.flags);
    Put16(0xDE, car.next_x);
    Put16(0xE0, car.next_y);
    Run(5);
    ModelCarStep(car);
    // The trace shows the targets after the step, which for a car that arrived are the new ones.
    SCOPED_TRACE(testing::Message() << "car " << car.target_x << ", " << car.target_y);
    ASSERT_EQ(static_cast<int16_t>(Get16(0xC0)), car.target_x);
    ASSERT_EQ(static_cast<int16_t>(Get16(0xC2)), car.target_y);
    ASSERT_EQ(Get32(0xC4), car.x);
    ASSERT_EQ(Get32(0xC8), car.y);
    ASSERT_EQ(Get16(0xCC), car.heading);
    ASSERT_EQ(Get16(0xD4), car.speed);
    ASSERT_EQ(Get16(0xDC), car.flags);
    ASSERT_EQ(Get16(0xD2), 0xFFFF);
    // The step clears the axis field, so it has to be written again for each car.
    ASSERT_EQ(Get16(0xDA), 0);
  }
  // The first car is 5 lines short of its target: it takes the next one.
  Put16(0xC0, 100);
  // Heading, speed and the other fields keep what the last car left. Arrival does not depend on
  // them, just on position, target and axis.
  Put16(0xC2, 100);
  Put32(0xC4, 100u << 16);
  Put32(0xC8, 95u << 16);
  Put16(0xDA, 0);
  Put16(0xDC, 0);
  Put16(0xDE, 300);
  Put16(0xE0, 0x8123);
  Run(5);
  EXPECT_EQ(Get16(0xC0), 300);
  EXPECT_EQ(Get16(0xC2), 0x0123);
  EXPECT_EQ(Get16(0xDC), 8);
}

TEST_F(St010Test, TheRegistersRunCommandsOnlyWithControlBit7)
{
  RunWith(0, 3, 4);
  // Clears the result word, so that the 5 expected further down can come only from the command
  // started there.
  Put16(0x10, 0);
  WriteBusByte(0x680020, 4);
  EXPECT_EQ(ReadBusByte(0x680020), 4);
  WriteBusByte(0x680021, 0x01); // no bit 7: nothing runs
  EXPECT_EQ(ReadBusByte(0x680021), 0x01);
  EXPECT_EQ(ReadBusByte(0x680020), 4);
  EXPECT_EQ(Get16(0x10), 0);
  WriteBusByte(0x680021, 0x80);
  EXPECT_EQ(Get16(0x10), 5);
  EXPECT_EQ(ReadBusByte(0x680020), 0) << "cleared after the command";
  EXPECT_EQ(ReadBusByte(0x680021), 0);
  for (uint32_t address : {0x600000u, 0x600021u, 0x673FFFu})
    EXPECT_EQ(ReadBusByte(address), 0x80) << std::hex << address;
  // The save RAM behind the other addresses, 4 KB repeated.
  WriteBusByte(0x680123, 0x5C);
  EXPECT_EQ(g_Memory.SaveRam[0x123], 0x5C);
  // $1123 is $123 once more after 4 KB.
  EXPECT_EQ(ReadBusByte(0x681123), 0x5C);

  std::FILE* log = std::tmpfile();
  g_SetaDebugLog = log;
  Run(9);
  // The stream was last written, so it has to be repositioned before it can be read.
  std::rewind(log);
  char line[32] = {};
  ASSERT_NE(std::fgets(line, sizeof(line), log), nullptr);
  EXPECT_STREQ(line, "Unknown Op\n");
  std::fclose(log);
}

TEST(St011, ACommandTakesEffectOnceWhenItsParametersHaveArrived)
{
  StartTestMachine();
  ASSERT_TRUE(LoadTestImage(MakeSetaImage(0xF6, 0x09), "st011.sfc"));
  ASSERT_EQ(g_Settings.SetaDsp, 2);
  uint8_t* ram = g_Memory.SaveRam;
  EXPECT_EQ(ReadBusByte(0x680001), 0xFF);
  // $77 marks the three bytes, so a byte the chip cleared can be told from one it left alone.
  auto fill = [&] { ram[300] = ram[301] = ram[302] = 0x77; };
  fill();
  WriteBusByte(0x680000, 4);
  EXPECT_EQ(ram[300], 0);
  EXPECT_EQ(ram[301], 0x77);
  EXPECT_EQ(ram[302], 0);
  // The game's own bytes there stay, whatever it writes next.
  fill();
  WriteBusByte(0x680010, 0x12);
  WriteBusByte(0x68012C, 0x34);
  EXPECT_EQ(ram[300], 0x34);
  // Had command 4 taken effect again on either write, this byte would be 0.
  EXPECT_EQ(ram[302], 0x77);
  // Command 14 clears 300 and 301; command 2 waits for four parameters.
  WriteBusByte(0x680000, 14);
  EXPECT_EQ(ram[300], 0);
  EXPECT_EQ(ram[301], 0);
  fill();
  WriteBusByte(0x680000, 2);
  for (uint8_t p : {1, 2, 3})
    WriteBusByte(0x680000, p);
  EXPECT_EQ(g_St011.WaitingForCommand, 0);
  WriteBusByte(0x680000, 4); // the fourth parameter, not a command
  EXPECT_EQ(g_St011.WaitingForCommand, 1);
  // 4 is also the number of the command that clears this byte, so the marker shows that it was
  // taken as a parameter.
  EXPECT_EQ(ram[300], 0x77);
  EXPECT_EQ(std::vector<uint8_t>(g_St011.Parameters, g_St011.Parameters + 4),
            (std::vector<uint8_t>{1, 2, 3, 4}));
  // Command 1 takes 128 parameters.
  WriteBusByte(0x680000, 1);
  for (int n = 0; n < 127; n++)
    WriteBusByte(0x680000, 5);
  EXPECT_EQ(g_St011.WaitingForCommand, 0);
  WriteBusByte(0x680000, 5);
  EXPECT_EQ(g_St011.WaitingForCommand, 1);
  // A byte that is no command is not one.
  WriteBusByte(0x680000, 9);
  EXPECT_EQ(g_St011.WaitingForCommand, 1);
  // The byte was still stored and reads back, though it started nothing.
  EXPECT_EQ(ReadBusByte(0x680000), 9);
}

TEST(St018, MessagesOfTheKnownCommandsAreAnswered)
{
  StartTestMachine();
  ASSERT_TRUE(LoadTestImage(MakeSetaImage(0xF5, 0x0A), "st018.sfc"));
  ASSERT_EQ(g_Settings.SetaDsp, 3);
  std::FILE* log = std::tmpfile();
  g_SetaDebugLog = log;
  // The chip state is a global, and the reply counts checked below assume that it starts from
  // zero.
  g_St018 = {};
  for (uint8_t b : {0x00, 0x01, 0x00})
    WriteBusByte(0x003804, b);
  EXPECT_EQ(ReadBusByte(0x003800), 0) << "status";
  EXPECT_EQ(ReadBusByte(0x003804), 0x81);
  EXPECT_EQ(ReadBusByte(0x003804), 0x81);
  // Each read of $3804 takes one byte of the reply, and with none left the port goes on giving
  // $81.
  EXPECT_EQ(g_St018.OutputLength, 0u) << "both reply bytes taken";
  EXPECT_EQ(ReadBusByte(0x003804), 0x81) << "nothing pending";
  WriteBusByte(0x003802, 0x42);
  EXPECT_EQ(g_St018.Replies, 2u);
  // The second reply is one byte longer than the first, which was used up by two reads.
  EXPECT_EQ(g_St018.OutputLength, 3u);
  WriteBusByte(0x003802, 0x43);
  EXPECT_EQ(g_St018.Replies, 3u);
  EXPECT_EQ(g_St018.WaitingForCommand, 1) << "after the third reply a new header";
  EXPECT_EQ(ReadBusByte(0x003000), 0);
  // Another command waits for more header bytes; the data sent meanwhile
  // is taken into the message buffer, and a flood of it stays inside.
  for (uint8_t b : {0x12, 0x34, 0x56})
    WriteBusByte(0x003804, b);
  ASSERT_EQ(g_St018.WaitingForCommand, 1);
  WriteBusByte(0x003802, 0xA1);
  WriteBusByte(0x003802, 0xA2);
  EXPECT_EQ(g_St018.InputPosition, 2u);
  EXPECT_EQ(g_St018.Input[0], 0xA1);
  EXPECT_EQ(g_St018.Input[1], 0xA2);
  for (int n = 0; n < 2000; n++)
    WriteBusByte(0x003802, static_cast<uint8_t>(n));
  // 2002 bytes have been sent by now; the position has to stop at the size of the buffer.
  EXPECT_EQ(g_St018.InputPosition, sizeof(g_St018.Input));
  // There is no fixture here to drop the pointer, so it goes before the file is read and closed.
  g_SetaDebugLog = nullptr;
  std::rewind(log);
  char line[32] = {};
  ASSERT_NE(std::fgets(line, sizeof(line), log), nullptr);
  EXPECT_STREQ(line, "ST018 W: 003804 00\n");
  ASSERT_NE(std::fgets(line, sizeof(line), log), nullptr);
  EXPECT_STREQ(line, "ST018 W: 003804 01\n");
  std::fclose(log);
}

} // namespace
