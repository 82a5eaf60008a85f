#pragma once

#include <cstdint>

// The DSP-2: a DSP-1 variant with bitmap commands of its own, behind the same
// port (installed in DspHandlerPair by the title fixes).  It shares the
// DSP-1's byte protocol record (g_Dsp1) and its reset.  Pixels are 4 bits,
// two to a byte, the left pixel in the high nibble.
void Dsp2WriteByte(uint8_t value, uint32_t address);
uint8_t Dsp2ReadByte(uint32_t address);

// What the DSP-2 keeps between commands: zero when the program starts, and
// not cleared by resets.
struct Dsp2State
{
  uint8_t TransparentColour; // low 4 bits used by $05
  // $05, $06 and $0D take their lengths first and their row second; the
  // flag says that the next run of the command is its second phase.
  uint8_t Overlay05Pending;
  uint8_t Overlay05Length; // bytes per row
  uint8_t Mirror06Pending;
  uint8_t Mirror06Length; // bytes
  uint8_t Scale0DPending;
  uint8_t Scale0DInLength;  // input pixels
  uint8_t Scale0DOutLength; // output bytes
};

extern Dsp2State g_Dsp2;
