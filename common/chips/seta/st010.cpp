/*
 * Runs each ST-010 command whole, in C++, inside the bus write that starts it. The CPU's accesses
 * come through the handler pair to St010ReadByte and St010WriteByte, which serve two registers and
 * the shared RAM. A write with address bit 19 clear has to come first, as the registers take no
 * values before it; then parameters go to RAM, the command number to $020 and the run bit to $021.
 * RunCommand reads its parameters from fixed RAM offsets, works with the sine, arctangent and
 * course tables and leaves the results in the same RAM.
 */
#include "common/chips/seta/st010.h"

#include <cmath>
#include <cstdlib>

#include "common/byteorder.h"
#include "common/cart/memmap.h"

// SetaReadByte and SetaWriteByte go through this pair, so assigning another pair redirects both
// without a change to their callers.
CoprocessorHandlerPair SetaHandlerPair = {St010WriteByte, St010ReadByte};
// While this is null, unknown commands are ignored without a message.
std::FILE* g_SetaDebugLog = nullptr;
St010State g_St010;

namespace
{

// The chip's sine of a 1/256 turn: 32767 x sin, rounded, except the entries
// the chip's own table holds a unit or so apart from that.
std::array<int16_t, 256> BuildSineTable()
{
  std::array<int16_t, 256> table{};
  for (int i = 0; i < 256; i++)
    table[i] = static_cast<int16_t>(std::lround(32767.0 * std::sin(2.0 * M_PI * i / 256.0)));
  // These replace what the loop computed, so they must be applied after it. Entry 120, for
  // example, is about 6392.5 by the formula and rounds to 6393, where the chip has 6392.
  static constexpr struct
  {
    uint8_t index;
    int16_t value;
  } OWN_ENTRIES[] = {{120, 6392},   {131, -2411},  {147, -14733}, {163, -24812}, {206, -30851}, {227, -21402},
                     {231, -18867}, {234, -16845}, {238, -14009}, {239, -13278}, {241, -11792}, {244, -9511},
                     {246, -7961},  {248, -6392},  {252, -3211},  {254, -1607}};
  for (const auto& e : OWN_ENTRIES)
    table[e.index] = e.value;
  return table;
}

// The angle of (column, row) as 128 plus 1/256 turns, 128 on row 0.
std::array<std::array<uint8_t, 32>, 32> BuildArctangentTable()
{
  std::array<std::array<uint8_t, 32>, 32> table{};
  for (int row = 0; row < 32; row++)
  {
    for (int column = 0; column < 32; column++)
    {
      // Indexed [y][x], both 0-31. The results lie in 128-191, so the top two bits are 10
      // throughout, which St010VectorToAngle relies on. Row 8, column 8 is an eighth of a turn:
      // 128 + 32 = 160. Row 0 is set apart because it would divide by zero.
      table[row][column] =
          row == 0 ? 128
                   : static_cast<uint8_t>(
                         128 + std::lround(std::atan(static_cast<double>(column) / row) * 128.0 / M_PI));
    }
  }
  // The formula gives 182 and 162 for these two, so they have to be set after the loop.
  table[8][31] = 181;
  table[9][10] = 160;
  return table;
}

uint8_t* Ram()
{
  // Commands work in place on the cartridge's save RAM at fixed offsets, without SaveRamMask. The
  // course table reaches furthest, to $66F, so the buffer must hold at least $670 bytes.
  return g_Memory.SaveRam;
}

// The high 16 bits of a product of two 15-bit fractions: an arithmetic
// shift by 15, kept to 16 bits.
uint16_t Fraction(int32_t product)
{
  // The shift rounds down, not toward zero: a product of -1 gives $FFFF, while 1 gives 0.
  return static_cast<uint16_t>(product >> 15);
}

enum : uint32_t
{
  RAM_X = 0x00,
  RAM_Y = 0x02,
  RAM_A = 0x04,
  RAM_OLD_Y = 0x06,
  RAM_RESULT = 0x10,
  RAM_RESULT_2 = 0x14,
  RAM_SORT_COUNT = 0x24,
  RAM_SORT_KEYS = 0x40,
  RAM_SORT_VALUES = 0x80,
  // The car movement step.
  RAM_TARGET_X = 0xC0,
  RAM_TARGET_Y = 0xC2,
  RAM_POSITION_X = 0xC4, // 32 bits, 16.16
  RAM_POSITION_Y = 0xC8,
  RAM_HEADING = 0xCC,
  RAM_MARKER = 0xD2, // set to $FFFF by every step
  RAM_SPEED = 0xD4,
  RAM_ACCELERATION = 0xD6,
  RAM_MAXIMUM_SPEED = 0xD8,
  RAM_AXIS = 0xDA,
  RAM_FLAGS = 0xDC,
  RAM_NEXT_TARGET_X = 0xDE,
  RAM_NEXT_TARGET_Y = 0xE0,
  // The course table's four lists of 88 vectors.
  RAM_COURSE_COS = 0xF0,
  RAM_COURSE_SIN = 0x250,
  RAM_COURSE_MINUS_SIN = 0x3B0,
  RAM_COURSE_COS_AGAIN = 0x510,
};

// The keys and values of a sort share $40-$BF: 32 entries each.
constexpr uint32_t SORT_ROOM = (RAM_SORT_VALUES - RAM_SORT_KEYS) / 2;
constexpr uint32_t ADDRESS_BIT_19 = 0x80000;
constexpr uint32_t REG_COMMAND = 0x020;
constexpr uint32_t REG_CONTROL = 0x021;
constexpr uint8_t CONTROL_RUN = 0x80;
// The whole part of a position therefore has 13 bits, 0-8191, and a step below 0 comes back in at
// the top.
constexpr uint32_t POSITION_MASK = 0x1FFFFFFF; // positions keep 29 bits
constexpr uint16_t ARRIVED = 0x08;

void RunVectorToAngle()
{
  const int16_t x = static_cast<int16_t>(Load16Le(Ram() + RAM_X)),
                y = static_cast<int16_t>(Load16Le(Ram() + RAM_Y));
  // The original Y is kept here because the stores below replace X and Y with the folded and
  // halved vector. (100, -3) leaves X = 1, Y = 25, quadrant $4000 and angle $C200.
  Store16Le(Ram() + RAM_OLD_Y, Load16Le(Ram() + RAM_Y));
  const St010Angle a = St010VectorToAngle(x, y);
  Store16Le(Ram() + RAM_X, static_cast<uint32_t>(a.X));
  Store16Le(Ram() + RAM_Y, static_cast<uint32_t>(a.Y));
  Store16Le(Ram() + RAM_A, a.Quadrant);
  Store16Le(Ram() + RAM_RESULT, a.Angle);
}

void RunDistance()
{
  const int64_t x = static_cast<int16_t>(Load16Le(Ram() + RAM_X)),
                y = static_cast<int16_t>(Load16Le(Ram() + RAM_Y));
  // At most 2^31: the root fits 16 bits; corrected for the double's rounding.
  const int64_t sum = x * x + y * y;
  int64_t root = static_cast<int64_t>(std::sqrt(static_cast<double>(sum)));
  // Together the two loops leave the largest integer whose square does not exceed the sum: (3, 3)
  // gives 18 and so 4.
  while (root * root > sum)
    root--;
  while ((root + 1) * (root + 1) <= sum)
    root++;
  Store16Le(Ram() + RAM_RESULT, static_cast<uint32_t>(root));
}

void RunCourseTable()
{
  const uint16_t angle = Load16Le(Ram() + RAM_X);
  const int32_t c = St010Cosine(angle), s = St010Sine(angle);
  for (uint32_t k = 0; k < 88; k++)
  {
    for (uint32_t half = 0; half < 2; half++)
    {
      const int32_t t = ST010_COURSE_TABLE[2 * k + half];
      // Byte offset of the word within each list. A list takes 176 words, or $160 bytes, so the
      // four follow one another without gaps.
      const uint32_t at = 4 * k + 2 * half;
      const uint16_t cos_part = Fraction(c * t);
      const uint16_t sin_part = Fraction(s * t);
      Store16Le(Ram() + RAM_COURSE_COS + at, cos_part);
      Store16Le(Ram() + RAM_COURSE_COS_AGAIN + at, cos_part);
      Store16Le(Ram() + RAM_COURSE_SIN + at, sin_part);
      // The negative is a one's complement, one below the true negative, with 0 kept as 0: a sine
      // part of 5 is stored as $FFFA, which is -6.
      Store16Le(Ram() + RAM_COURSE_MINUS_SIN + at, sin_part ? static_cast<uint16_t>(~sin_part) : 0);
    }
  }
  // The angle's high byte moves down and the high byte is cleared, so a second run needs the angle
  // written again.
  Ram()[RAM_X] = Ram()[RAM_X + 1];
  Ram()[RAM_X + 1] = 0;
}

// A speed change that wrapped around 16 bits stops at the end it passed.
uint16_t ClampWrappedSpeed(uint16_t old_speed, uint16_t new_speed)
{
  if (std::abs(static_cast<int32_t>(new_speed) - old_speed) <= 0x8000)
    return new_speed;
  // A rise in value means the subtraction went below 0: $0100 - $07FF wraps to $F901 and becomes
  // 0. A fall means the sum passed $FFFF: $F000 + $2000 wraps to $1000 and becomes $FF00.
  return old_speed < new_speed ? 0 : 0xFF00;
}

// One step of a car: it turns towards the target, adjusts its speed, tests for arrival and then
// moves. Direction and arrival both use the position from before the move, and a new target first
// steers the next step.
void RunCarMovement()
{
  int16_t target_x = static_cast<int16_t>(Load16Le(Ram() + RAM_TARGET_X));
  int16_t target_y = static_cast<int16_t>(Load16Le(Ram() + RAM_TARGET_Y));
  uint32_t position_x = Load32Le(Ram() + RAM_POSITION_X);
  uint32_t position_y = Load32Le(Ram() + RAM_POSITION_Y);
  uint16_t heading = Load16Le(Ram() + RAM_HEADING);
  uint16_t speed = Load16Le(Ram() + RAM_SPEED);
  const uint16_t acceleration = Load16Le(Ram() + RAM_ACCELERATION);
  const uint16_t maximum_speed = Load16Le(Ram() + RAM_MAXIMUM_SPEED);
  const uint16_t axis = Load16Le(Ram() + RAM_AXIS);
  uint16_t flags = Load16Le(Ram() + RAM_FLAGS);
  const uint16_t next_x = Load16Le(Ram() + RAM_NEXT_TARGET_X);
  const uint16_t next_y = Load16Le(Ram() + RAM_NEXT_TARGET_Y);
  Store16Le(Ram() + RAM_MARKER, 0xFFFF);
  // The axis was read above and is used for this step only; the CPU has to set it again for the
  // next one.
  Store16Le(Ram() + RAM_AXIS, 0);

  const int16_t to_x = static_cast<int16_t>(target_x - static_cast<int16_t>(position_x >> 16));
  const int16_t to_y = static_cast<int16_t>(target_y - static_cast<int16_t>(position_y >> 16));
  uint16_t angle = St010VectorToAngle(to_x, to_y).Angle;

  // Turn the short way: with the two more than half a turn apart, both are
  // turned by half a turn first and the heading back afterwards.
  const bool flip = std::abs(static_cast<int32_t>(angle) - heading) > 0x8000;
  if (flip)
  {
    angle = static_cast<uint16_t>(angle + 0x8000);
    heading = static_cast<uint16_t>(heading + 0x8000);
  }
  const int32_t turn = static_cast<int32_t>(angle) - heading;
  const uint16_t old_speed = speed;
  // From $1000, a sixteenth of a turn, the car loses a sixteenth of the turn in speed: $2000 costs
  // $200. Below that it accelerates up to the maximum.
  if (std::abs(turn) == 0x8000)
    speed = 0x100;
  else if (std::abs(turn) > 0xFFF)
    speed = static_cast<uint16_t>(speed - (std::abs(turn) >> 4));
  else
  {
    speed = static_cast<uint16_t>(speed + acceleration);
    if (speed > maximum_speed)
      speed = maximum_speed;
  }
  speed = ClampWrappedSpeed(old_speed, speed);
  // The heading moves by a fixed $280 a step, and stays as it is while the turn is within -$7F to
  // $80.
  if (turn > 0x80)
    heading = static_cast<uint16_t>(heading + 0x280);
  else if (turn < -0x7F)
    heading = static_cast<uint16_t>(heading - 0x280);
  if (flip)
    heading = static_cast<uint16_t>(heading + 0x8000);

  const int32_t dx =
      static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(target_x)) << 16) - position_x) >> 16;
  const int32_t dy =
      static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(target_y)) << 16) - position_y) >> 16;
  // The axis picks the direction with the narrow window: X when it is nonzero, Y when it is 0. The
  // shifts above round down, so a position half a unit past the target counts as -1.
  const bool arrived = axis ? (dx >= -8 && dx <= 6 && dy >= -128 && dy <= 126)
                            : (dy >= -8 && dy <= 6 && dx >= -128 && dx <= 126);
  if (arrived)
  {
    // Bit 15 of the next Y is dropped. The step only sets the arrival flag and does not clear it.
    target_y = static_cast<int16_t>(next_y & 0x7FFF);
    target_x = static_cast<int16_t>(next_x);
    flags |= ARRIVED;
  }

  const int32_t step = speed >> 8;
  // Heading 0 lowers Y and heading $4000 lowers X, matching the angles of St010VectorToAngle. Only
  // the speed's high byte counts: $0200 at heading 0 moves 2 x 1023 x 2 = 4092, about 1/16 of a
  // unit. The subtraction may wrap, and the mask then brings it into range.
  position_y -= static_cast<uint32_t>(2 * (St010Cosine(heading) >> 5) * step);
  position_x -= static_cast<uint32_t>(2 * (St010Sine(heading) >> 5) * step);
  position_x &= POSITION_MASK;
  position_y &= POSITION_MASK;

  Store16Le(Ram() + RAM_TARGET_X, static_cast<uint16_t>(target_x));
  Store16Le(Ram() + RAM_TARGET_Y, static_cast<uint16_t>(target_y));
  Store32Le(Ram() + RAM_POSITION_X, position_x);
  Store32Le(Ram() + RAM_POSITION_Y, position_y);
  Store16Le(Ram() + RAM_HEADING, heading);
  Store16Le(Ram() + RAM_SPEED, speed);
  Store16Le(Ram() + RAM_FLAGS, flags);
}

void RunCommand(uint8_t command)
{
  const int16_t x = static_cast<int16_t>(Load16Le(Ram() + RAM_X)),
                y = static_cast<int16_t>(Load16Le(Ram() + RAM_Y)),
                a = static_cast<int16_t>(Load16Le(Ram() + RAM_A));
  switch (command)
  {
    case 1: RunVectorToAngle(); break;
    case 2:
      St010SortDescending(Load16Le(Ram() + RAM_SORT_COUNT), Ram() + RAM_SORT_KEYS, Ram() + RAM_SORT_VALUES);
      break;
    case 3:
    {
      uint32_t x_out, y_out;
      St010ScaleVector(a, x, y, &x_out, &y_out);
      Store32Le(Ram() + RAM_RESULT, x_out);
      Store32Le(Ram() + RAM_RESULT_2, y_out);
      break;
    }
    case 4: RunDistance(); break;
    case 5: RunCarMovement(); break;
    case 6: Store32Le(Ram() + RAM_RESULT, St010Multiply(x, y)); break;
    case 7: RunCourseTable(); break;
    case 8:
    {
      uint16_t x_out, y_out;
      // The third parameter is the angle here, while command 3 takes it as a signed factor. The
      // results are 16-bit words side by side, not the 32-bit ones of command 3.
      St010RotateVector(static_cast<uint16_t>(a), x, y, &x_out, &y_out);
      Store16Le(Ram() + RAM_RESULT, x_out);
      Store16Le(Ram() + RAM_RESULT + 2, y_out);
      break;
    }
    default:
      if (g_SetaDebugLog)
        std::fputs("Unknown Op\n", g_SetaDebugLog);
      break;
  }
}

} // namespace

// clang-format off
const std::array<int16_t, 176> ST010_COURSE_TABLE = {
    896, 805, 730, 668, 616, 571, 533, 499, 469, 443, 419, 398, 379, 362, 346, 331,
    318, 306, 294, 284, 274, 265, 256, 248, 240, 233, 227, 220, 214, 209, 203, 198,
    193, 189, 184, 180, 176, 172, 168, 165, 162, 158, 155, 152, 149, 147, 144, 141,
    139, 136, 134, 132, 130, 128, 126, 124, 122, 120, 118, 116, 115, 113, 111, 110,
    108, 107, 105, 104, 103, 101, 100, 99, 98, 96, 95, 94, 93, 92, 91, 90,
    89, 88, 87, 86, 85, 84, 83, 82, 81, 81, 80, 79, 78, 77, 77, 76,
    75, 75, 74, 73, 72, 72, 71, 71, 70, 69, 69, 68, 68, 67, 66, 66,
    65, 65, 64, 64, 63, 63, 62, 62, 61, 61, 60, 60, 59, 59, 58, 58,
    58, 57, 57, 56, 56, 56, 55, 55, 54, 54, 54, 53, 53, 53, 52, 52,
    52, 51, 51, 51, 50, 50, 50, 49, 49, 49, 48, 48, 48, 48, 47, 47,
    47, 46, 46, 46, 46, 45, 45, 45, 45, 44, 44, 44, 44, 43, 43, 43,
};
// clang-format on
const std::array<int16_t, 256> ST010_SINE_TABLE = BuildSineTable();
// Like the sine table, this is filled by an initialiser function, so another source file's static
// initialiser may still find zeros in it.
const std::array<std::array<uint8_t, 32>, 32> ST010_ARCTANGENT_TABLE = BuildArctangentTable();

uint8_t SetaReadByte(uint32_t address)
{
  return SetaHandlerPair.Read(address);
}

void SetaWriteByte(uint8_t value, uint32_t address)
{
  SetaHandlerPair.Write(value, address);
}

int16_t St010Sine(uint16_t angle)
{
  return ST010_SINE_TABLE[(angle >> 8) & 0xFF];
}

int16_t St010Cosine(uint16_t angle)
{
  // The sum is taken in int and can pass 16 bits; the mask wraps it, so angle $FFFF reads entry
  // $3F.
  return ST010_SINE_TABLE[((angle + 0x4000) >> 8) & 0xFF];
}

St010Angle St010VectorToAngle(int16_t x, int16_t y)
{
  // In 32 bits, so that -32768 folds to 32768 like every other value.
  int32_t fx, fy;
  uint16_t quadrant;
  // Each case turns the vector by quarter turns until both parts are non-negative, and notes the
  // quadrant for the XOR below.
  if (x < 0 && y < 0)
  {
    fx = -x;
    fy = -y;
    quadrant = 0x8000;
  }
  else if (x < 0)
  {
    fx = y;
    fy = -x;
    quadrant = 0xC000;
  }
  else if (y < 0)
  {
    fx = -y;
    fy = x;
    quadrant = 0x4000;
  }
  else
  {
    fx = x;
    fy = y;
    quadrant = 0;
  }
  while (fx > 31 || fy > 31)
  {
    // A part that has come down to 1 stays there, so a nonzero part never turns into 0 and changes
    // the direction's case. (100, 3) becomes (50, 1), then (25, 1).
    if (fx > 1)
      fx >>= 1;
    if (fy > 1)
      fy >>= 1;
  }
  // Row 0 holds 128 in every column, so a vector along this axis gets its quarter turn here: (5,
  // 0) gives $8000 ^ $4000 = $C000. The zero vector gives the same angle.
  if (fy == 0)
    quadrant = static_cast<uint16_t>(quadrant + 0x4000);
  // The quadrant touches only the top two bits, which are 10 in every table entry, so the XOR
  // selects the quarter and leaves the six bits below unchanged.
  const uint16_t angle = static_cast<uint16_t>((ST010_ARCTANGENT_TABLE[fy][fx] << 8) ^ quadrant);
  return {fx, fy, quadrant, angle};
}

void St010ScaleVector(int16_t a, int16_t x, int16_t y, uint32_t* x_out, uint32_t* y_out)
{
  // 2 x -32768 x -32768 is 2^31, one past the signed 32-bit range.
  *x_out = static_cast<uint32_t>(2 * int64_t{a} * x);
  *y_out = static_cast<uint32_t>(2 * int64_t{a} * y);
}

uint32_t St010Multiply(int16_t x, int16_t y)
{
  return static_cast<uint32_t>(2 * int64_t{x} * y);
}

void St010RotateVector(uint16_t angle, int16_t x, int16_t y, uint16_t* x_out, uint16_t* y_out)
{
  // Each product is cut to 16 bits before the two are combined, and the sum wraps at 16 bits. A
  // quarter turn of (1000, 0) gives (0, -999), since the sine's peak is 32767 and not 32768.
  const int32_t c = St010Cosine(angle), s = St010Sine(angle);
  *x_out = static_cast<uint16_t>(Fraction(x * c) + Fraction(y * s));
  *y_out = static_cast<uint16_t>(Fraction(y * c) - Fraction(x * s));
}

void St010SortDescending(uint32_t count, uint8_t* keys, uint8_t* values)
{
  // The count comes straight from RAM; without this limit the keys would run into the values and
  // the values into the car's data at $C0.
  if (count > SORT_ROOM)
    count = SORT_ROOM;
  if (count < 2)
    return;
  auto key = [&](uint32_t n) { return Load16Le(keys + 2 * n); };
  bool swapped = true;
  while (swapped)
  {
    swapped = false;
    for (uint32_t n = 0; n + 1 < count; n++)
    {
      // Keys compare as unsigned, so $FFFF sorts first. The strict comparison leaves equal keys in
      // their order and lets the loop end; with <=, equal neighbours would be swapped forever.
      if (key(n) < key(n + 1))
      {
        for (uint32_t b = 0; b < 2; b++)
        {
          std::swap(keys[2 * n + b], keys[2 * n + 2 + b]);
          std::swap(values[2 * n + b], values[2 * n + 2 + b]);
        }
        swapped = true;
      }
    }
  }
}

uint8_t St010ReadByte(uint32_t address)
{
  // Addresses with bit 19 clear read as a constant $80, whatever the chip's state.
  if (!(address & ADDRESS_BIT_19))
    return 0x80;
  const uint32_t reg = address & 0xFFF;
  if (reg == REG_COMMAND)
    return g_St010.Command;
  if (reg == REG_CONTROL)
    return g_St010.Control;
  return Ram()[address & g_Memory.SaveRamMask];
}

void St010WriteByte(uint8_t value, uint32_t address)
{
  St010State& c = g_St010;
  if (!(address & ADDRESS_BIT_19))
  {
    // Nothing in these handlers clears this again, so one such write is enough for the commands
    // that follow.
    c.Enabled = 1;
    return;
  }
  const uint32_t reg = address & 0xFFF;
  if (reg == REG_COMMAND && c.Enabled)
    c.Command = value;
  // An accepted control byte stays out of RAM, while a command byte is also stored there.
  if (reg == REG_CONTROL && c.Enabled)
    c.Control = value;
  else
    Ram()[address & g_Memory.SaveRamMask] = value;
  // The command is finished when this write returns, and the cleared control register shows that
  // to a CPU polling $021. The clearing also keeps the next write from running it again.
  if (c.Control & CONTROL_RUN)
  {
    RunCommand(c.Command);
    c.Command = 0;
    c.Control = 0;
  }
}
