#pragma once

#include <cstdint>

// The DSP-1's arithmetic, used by its command table (dsp1.cpp).  Values are
// signed 16-bit; "Q15" products are the signed 32-bit product shifted right
// arithmetically by 15 and kept to 16 bits; angles are 16-bit with 65536
// units per turn.  A floating value is a Q15 mantissa and a power of two.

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

uint32_t Dsp1CmdMultiply(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdMultiplyPlusOne(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdReciprocal(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdPolar(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdRotate2d(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdRotate3d(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdRadius(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdRange(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdRangePlusOne(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdDistance(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdSetView(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdLineMatrix(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdProject(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdScreenToGround(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdMatrixA(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdMatrixB(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdMatrixC(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdTimesMatrixA(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdTimesMatrixB(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdTimesMatrixC(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdTimesTransposedA(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdTimesTransposedB(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdTimesTransposedC(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdFirstRowA(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdFirstRowB(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdFirstRowC(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdAdvanceAngles(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdZero(const int16_t* p, int16_t* r);
uint32_t Dsp1CmdOneHundred(const int16_t* p, int16_t* r); // the word $0100
uint32_t Dsp1CmdDumpDataRom(const int16_t* p, int16_t* r);

// The next line of a line-matrix stream: the four words of the line at the
// line counter, which then moves on.
void Dsp1CmdNextLineMatrix(int16_t* r);
