// The DSP chip port and the DSP-1's byte protocol; its command table and
// arithmetic are in dsp1_math.cpp.
#include "common/chips/dsp/dsp1.h"

#include "common/byteorder.h"
#include "common/chips/dsp/dsp1_math.h"

CoprocessorHandlerPair DspHandlerPair = {Dsp1WriteByte, Dsp1ReadByte};
Dsp1State g_Dsp1;

namespace
{

constexpr uint8_t DUMP = 0x1F;

uint8_t TakeCommandByte(uint8_t value)
{
  switch (value)
  {
    case 0x17:
    case 0x37:
    case 0x3F: return DUMP;
    case 0x2A:
    case 0x3A: return 0x1A;
    default: return value;
  }
}

bool StreamsLineMatrices(uint8_t command)
{
  return command == 0x0A || command == 0x1A;
}

void PutResults(const int16_t* r, uint32_t words)
{
  for (uint32_t i = 0; i < words; i++)
  {
    Store16Le(g_Dsp1.Output + 2 * i, static_cast<uint16_t>(r[i]));
  }
}

void RunDsp1Command()
{
  Dsp1State& d = g_Dsp1;
  const Dsp1CommandRow& row = DSP1_COMMANDS[d.Command];
  int16_t p[7];
  for (uint32_t i = 0; i < row.ParameterWords; i++)
    p[i] = static_cast<int16_t>(Load16Le(d.Parameters + 2 * i));
  int16_t r[4];
  const uint32_t words = row.Run(p, r);
  if (!words)
    return; // the results of an earlier command stay readable
  d.OutputBytesLeft = static_cast<int32_t>(2 * words);
  if (d.Command != DUMP)
    PutResults(r, words);
}

} // namespace

uint8_t DspChipReadByte(uint32_t address)
{
  return DspHandlerPair.Read(address);
}

void DspChipWriteByte(uint8_t value, uint32_t address)
{
  DspHandlerPair.Write(value, address);
}

void Dsp1WriteByte(uint8_t value, uint32_t address)
{
  if (IsDspStatusPort(address))
    return;
  Dsp1State& d = g_Dsp1;
  // While a line-matrix stream has bytes pending, a write skips one of them.
  if (StreamsLineMatrices(d.Command) && d.OutputBytesLeft > 0)
  {
    d.OutputBytesLeft--;
    d.OutputIndex++;
    return;
  }
  if (d.WaitingForCommand)
  {
    if (value >= 0x40)
    {
      d.ParameterBytesNeeded = 0; // no command: absorbed, still waiting
      return;
    }
    d.ParameterBytesNeeded = 2 * DSP1_COMMANDS[value].ParameterWords;
    d.Command = TakeCommandByte(value);
    d.ParameterBytesReceived = 0;
    d.WaitingForCommand = 0;
    d.FirstByte = 1;
    return;
  }
  d.Parameters[d.ParameterBytesReceived++ & (DSP_BUFFER_SIZE - 1)] = value;
  d.FirstByte = 0;
  if (--d.ParameterBytesNeeded > 0)
    return;
  d.WaitingForCommand = 1;
  d.OutputIndex = 0;
  RunDsp1Command();
}

uint8_t Dsp1ReadByte(uint32_t address)
{
  if (IsDspStatusPort(address))
    return 0x80;
  Dsp1State& d = g_Dsp1;
  if (d.OutputBytesLeft <= 0)
    return 0xFF;
  uint8_t value;
  if (d.Command == DUMP)
  {
    // The dump reads the constant table itself, 2048 bytes, each word low
    // byte first; it never touches the output buffer.
    const uint16_t word =
        static_cast<uint16_t>(ReadDsp1DataRomWord(static_cast<uint32_t>(d.OutputIndex) >> 1));
    value = static_cast<uint8_t>(d.OutputIndex & 1 ? word >> 8 : word);
  }
  else
  {
    // A command byte written during the dump leaves its count behind the
    // 512-byte buffer: the index is kept inside it.
    value = d.Output[d.OutputIndex & (DSP_BUFFER_SIZE - 1)];
  }
  d.OutputIndex++;
  d.OutputBytesLeft--;
  d.WaitingForCommand = 1;
  if (d.OutputBytesLeft == 0 && StreamsLineMatrices(d.Command))
  {
    // A line-matrix stream never ends by reading: the next line follows.
    int16_t r[4];
    Dsp1CmdNextLineMatrix(r);
    PutResults(r, 4);
    d.OutputBytesLeft = 8;
    d.OutputIndex = 0;
  }
  return value;
}

void ResetDsp1()
{
  EnsureDsp1TrigTables();
  Dsp1State& d = g_Dsp1;
  d.WaitingForCommand = 1;
  d.FirstByte = 1;
  d.ParameterBytesNeeded = 0;
  d.ParameterBytesReceived = 0;
  d.OutputBytesLeft = 0;
  d.OutputIndex = 0;
}
