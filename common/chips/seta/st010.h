#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "common/chips/chips.h"

// The Seta DSP port (memory-block kind BLOCK_SETA_DSP, banks $60-$6F) and the
// ST010 behind it.  The port passes every byte to the installed pair of
// routines: the ST010's by default, the ST011's when the set-up detects that
// chip.  The chip does its work inside the access that completes a command.
//
// The ST010 shares the cartridge's save RAM with the game: operands and
// results are save-RAM bytes ("RAM+n" below, 16- and 32-bit values
// little-endian), so they are saved with it.  Banks with address bit 19 clear
// ($60-$67) read $80 and enable the command registers on a write; with bit
// 19 set ($68-$6F), $x020 is the command, $x021 the control byte and every
// other address the save RAM.  A control byte with bit 7 set runs the
// command:
//   1 vector to angle   x = RAM+0, y = RAM+2 (signed): the folded vector to
//                       RAM+0 and RAM+2, the quadrant to RAM+4, the angle to
//                       RAM+$10; RAM+6 takes the old RAM+2
//   2 sort              RAM+$24 entries, keys at RAM+$40 and values at
//                       RAM+$80, into descending key order (at most 32: the
//                       keys' room)
//   3 scale             RAM+$10 = 2 x a x x, RAM+$14 = 2 x a x y (32-bit;
//                       a = RAM+4)
//   4 distance          RAM+$10 = the square root of x x x + y x y
//   5 car movement      the step of one car towards its target (RAM+$C0 on)
//   6 multiply          RAM+$10 = 2 x x x y (32-bit)
//   7 course table      the course vectors for the angle at RAM+0
//   8 rotate            RAM+$10, RAM+$12 = (x, y) rotated by the angle a
// Products are taken in 64 bits and kept to the width of their result.

// The installed routines, called through the port.
extern CoprocessorHandlerPair SetaHandlerPair;
// Where the Seta chips' diagnostic lines go (an ST010 command outside 1-8,
// every ST018 access); none while null.
extern std::FILE* g_SetaDebugLog;

// Kind BLOCK_SETA_DSP: addresses are 24-bit.
uint8_t SetaReadByte(uint32_t address);
void SetaWriteByte(uint8_t value, uint32_t address);

void St010WriteByte(uint8_t value, uint32_t address);
uint8_t St010ReadByte(uint32_t address);

struct St010State
{
  uint8_t Command;
  uint8_t Control;
  uint8_t Enabled; // a write with address bit 19 clear was seen
};
extern St010State g_St010;

// The ST010's tables: the sine (256 entries, 32767 x sin), the arctangent
// (row = y, column = x, 0-31 each; 128 + the angle in 1/256 turns) and the
// course table (176 entries, two a step).
extern const std::array<int16_t, 256> ST010_SINE_TABLE;
extern const std::array<std::array<uint8_t, 32>, 32> ST010_ARCTANGENT_TABLE;
extern const std::array<int16_t, 176> ST010_COURSE_TABLE;

// Sine and cosine of a 16-bit angle (a full turn is $10000), from its high
// byte.
int16_t St010Sine(uint16_t angle);
int16_t St010Cosine(uint16_t angle);

struct St010Angle
{
  int32_t X, Y;      // the vector folded into the first quadrant, both 0-31
  uint16_t Quadrant; // $0000, $4000, $8000 or $C000 (and $4000 more when Y is 0)
  uint16_t Angle;    // the arctangent in the high byte, XOR the quadrant
};
St010Angle St010VectorToAngle(int16_t x, int16_t y);
void St010ScaleVector(int16_t a, int16_t x, int16_t y, uint32_t* x_out, uint32_t* y_out);
uint32_t St010Multiply(int16_t x, int16_t y);
void St010RotateVector(uint16_t angle, int16_t x, int16_t y, uint16_t* x_out, uint16_t* y_out);
// `count` 16-bit little-endian keys and the values beside them into
// descending (unsigned) key order; equal keys keep their order.
void St010SortDescending(uint32_t count, uint8_t* keys, uint8_t* values);
