#pragma once

#include <cstdint>

// The DSP-1's commands and their arithmetic, used by its byte protocol
// (dsp1.cpp).  Values are signed 16-bit; "Q15" products are the signed
// 32-bit product shifted right arithmetically by 15 and kept to 16 bits;
// angles are 16-bit with 65536 units per turn.  A floating value is a Q15
// mantissa and a power of two.

// The chip's constant table, as command $1F dumps it.
constexpr uint32_t DSP1_DATA_ROM_WORDS = 1024;
int16_t ReadDsp1DataRomWord(uint32_t index);

int16_t Dsp1SineQ15(int16_t angle);
int16_t Dsp1CosineQ15(int16_t angle);

struct Dsp1Float
{
  int16_t Mantissa;
  int32_t Exponent;
};
// Shifts the mantissa left until bit 14 differs from the sign bit, lowering
// the exponent by the shift.
Dsp1Float Dsp1NormaliseWord(int16_t mantissa, int32_t exponent);
// A 32-bit value whose bit 30 is the sign, as mantissa and shift count.
Dsp1Float Dsp1NormaliseLong(int32_t value);
// mantissa x 2^exponent as a 16-bit value, saturated for exponents above 0.
int16_t Dsp1ApplyExponent(int16_t mantissa, int32_t exponent);
Dsp1Float Dsp1ReciprocalFloat(int16_t mantissa, int32_t exponent);

// The point-to-screen tables: cos and sin of 2 pi k / 2048, built once.
void EnsureDsp1TrigTables();

// A command body: reads its parameter words, writes its result words and
// returns how many it wrote (0: the command has no results).
using Dsp1Command = uint32_t (*)(const int16_t* p, int16_t* r);

struct Dsp1CommandRow
{
  uint8_t ParameterWords;
  Dsp1Command Run;
};

// Every command byte below $40 is a command: its parameter count and body.
// $17, $37 and $3F are taken as $1F (the dump of the constant table), and
// $2A and $3A as $1A, when the command byte arrives.
extern const Dsp1CommandRow DSP1_COMMANDS[0x40];

// The next line of a line-matrix stream: the four words of the line at the
// line counter, which then moves on.
void Dsp1CmdNextLineMatrix(int16_t* r);
