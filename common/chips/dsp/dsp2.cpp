// The DSP-2's byte protocol and commands: packed pixels to a console tile
// ($01), the transparent colour ($03), overlaying two rows ($05), mirroring a
// row ($06), a 16 x 16 multiply ($09) and rescaling a row ($0D).
#include "common/chips/dsp/dsp2.h"

#include <cstdio>

#include "common/byteorder.h"
#include "common/chips/dsp/dsp1.h"

Dsp2State g_Dsp2;

namespace
{

uint8_t Nibble(const uint8_t* row, uint32_t pixel)
{
  const uint8_t byte = row[pixel >> 1];
  return pixel & 1 ? byte & 0x0F : byte >> 4;
}

// Parameter bytes taken after the command byte.
int32_t ParameterCount(uint8_t command)
{
  switch (command)
  {
    case 0x01: return 32;
    case 0x03:
    case 0x05:
    case 0x06: return 1;
    case 0x09: return 4;
    case 0x0D: return 2;
    case 0x0F: return 0;
    default: std::printf("Op%02X\n", command); return 0;
  }
}

// 8 rows of 8 pixels into a 4-bit-per-pixel tile: bytes 2r and 2r + 1 hold
// planes 0 and 1 of row r, bytes 16 + 2r and 17 + 2r planes 2 and 3, the
// leftmost pixel in bit 7.
int32_t ConvertPixelsToBitplanes(const uint8_t* p, uint8_t* out)
{
  for (uint32_t row = 0; row < 8; row++)
  {
    uint8_t planes[4] = {};
    for (uint32_t x = 0; x < 8; x++)
    {
      const uint8_t pixel = Nibble(p + 4 * row, x);
      for (uint32_t plane = 0; plane < 4; plane++)
        planes[plane] |= ((pixel >> plane) & 1) << (7 - x);
    }
    out[2 * row] = planes[0];
    out[2 * row + 1] = planes[1];
    out[16 + 2 * row] = planes[2];
    out[17 + 2 * row] = planes[3];
  }
  return 32;
}

// Row B over row A: each nibble of B, except B's transparent ones.
int32_t OverlayTransparent(const uint8_t* p, uint8_t* out, uint32_t n)
{
  const uint8_t key = g_Dsp2.TransparentColour & 0x0F;
  for (uint32_t i = 0; i < n; i++)
  {
    const uint8_t a = p[i], b = p[n + i];
    const uint8_t high = (b >> 4) == key ? a & 0xF0 : b & 0xF0;
    const uint8_t low = (b & 0x0F) == key ? a & 0x0F : b & 0x0F;
    out[i] = high | low;
  }
  return static_cast<int32_t>(n);
}

int32_t MirrorRow(const uint8_t* p, uint8_t* out, uint32_t n)
{
  for (uint32_t i = 0; i < n; i++)
  {
    const uint8_t byte = p[n - 1 - i];
    out[i] = static_cast<uint8_t>((byte << 4) | (byte >> 4));
  }
  return static_cast<int32_t>(n);
}

// 2m output pixels, pixel i being input pixel i x w / m.  That reaches
// pixel 2w - 1 while the row holds (w + 1) / 2 bytes: pixels past the row
// read as 0.
int32_t ScaleRow(const uint8_t* p, uint8_t* out, uint32_t w, uint32_t m)
{
  const uint32_t row_pixels = 2 * ((w + 1) / 2);
  for (uint32_t i = 0; i < m; i++)
  {
    uint8_t byte = 0;
    for (uint32_t half = 0; half < 2; half++)
    {
      const uint32_t source = (2 * i + half) * w / m;
      const uint8_t pixel = source < row_pixels ? Nibble(p, source) : 0;
      byte |= half ? pixel : pixel << 4;
    }
    out[i] = byte;
  }
  return static_cast<int32_t>(m);
}

// A command whose length comes first: its first run takes the length and
// collects `row_bytes` more parameters (none for a length of 0, which leaves
// the chip waiting for a command with the second phase still pending).
void StartSecondPhase(uint8_t& pending, int32_t row_bytes)
{
  Dsp1State& d = g_Dsp1;
  pending = 1;
  d.ParameterBytesReceived = 0;
  d.ParameterBytesNeeded = row_bytes;
  if (row_bytes)
    d.WaitingForCommand = 0;
}

constexpr int32_t NO_RESULTS = -1;

// Runs the command whose parameters are complete; returns its result bytes,
// or NO_RESULTS for a command that leaves any pending results as they are.
int32_t RunDsp2Command()
{
  Dsp1State& d = g_Dsp1;
  Dsp2State& s = g_Dsp2;
  const uint8_t* p = d.Parameters;
  switch (d.Command)
  {
    case 0x01: return ConvertPixelsToBitplanes(p, d.Output);
    case 0x03: s.TransparentColour = p[0]; return NO_RESULTS;
    case 0x05:
      if (s.Overlay05Pending)
      {
        s.Overlay05Pending = 0;
        return OverlayTransparent(p, d.Output, s.Overlay05Length);
      }
      s.Overlay05Length = p[0];
      StartSecondPhase(s.Overlay05Pending, 2 * p[0]);
      return NO_RESULTS;
    case 0x06:
      if (s.Mirror06Pending)
      {
        s.Mirror06Pending = 0;
        return MirrorRow(p, d.Output, s.Mirror06Length);
      }
      s.Mirror06Length = p[0];
      StartSecondPhase(s.Mirror06Pending, p[0]);
      return NO_RESULTS;
    case 0x09:
    {
      const uint32_t product = uint32_t{Load16Le(p)} * Load16Le(p + 2);
      for (uint32_t i = 0; i < 4; i++)
        d.Output[i] = static_cast<uint8_t>(product >> (8 * i));
      return 4;
    }
    case 0x0D:
      if (s.Scale0DPending)
      {
        s.Scale0DPending = 0;
        return ScaleRow(p, d.Output, s.Scale0DInLength, s.Scale0DOutLength);
      }
      s.Scale0DInLength = p[0];
      s.Scale0DOutLength = p[1];
      StartSecondPhase(s.Scale0DPending, (p[0] + 1) / 2);
      return NO_RESULTS;
    default: return NO_RESULTS;
  }
}

} // namespace

void Dsp2WriteByte(uint8_t value, uint32_t address)
{
  if (IsDspStatusPort(address))
    return;
  Dsp1State& d = g_Dsp1;
  if (d.WaitingForCommand)
  {
    d.Command = value;
    d.ParameterBytesReceived = 0;
    d.WaitingForCommand = 0;
    d.ParameterBytesNeeded = ParameterCount(value);
  }
  else
    d.Parameters[d.ParameterBytesReceived++ & (DSP_BUFFER_SIZE - 1)] = value;
  if (d.ParameterBytesReceived != d.ParameterBytesNeeded)
    return;
  d.WaitingForCommand = 1;
  d.OutputIndex = 0;
  const int32_t results = RunDsp2Command();
  if (results != NO_RESULTS)
    d.OutputBytesLeft = results;
}

uint8_t Dsp2ReadByte(uint32_t address)
{
  if (IsDspStatusPort(address))
    return 0x80;
  Dsp1State& d = g_Dsp1;
  if (d.OutputBytesLeft <= 0)
    return 0xFF;
  d.OutputBytesLeft--;
  return d.Output[d.OutputIndex++ & (DSP_BUFFER_SIZE - 1)];
}
