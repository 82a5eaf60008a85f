/*
 * Plays the game's side of the byte protocol: LoadDspCart puts the chip on the bus, Send and
 * SendCommand feed the data port, and Read and ReadWords drain it without polling the status port.
 */
#include "tests/common/chips/dsp/dsp_port.h"

#include "common/cpu/bus.h"

void DspPortTest::LoadDspCart(const char* title)
{
  HeaderSpec spec;
  spec.title = title;
  spec.type = 0x03; // ROM with a DSP
  spec.rom_size = 0x09;
  ASSERT_TRUE(Load(MakeCartImage(512 * 1024, spec)));
}

void DspPortTest::Send(const std::vector<uint8_t>& bytes)
{
  for (uint8_t byte : bytes)
    WriteBusByte(DATA, byte);
}

void DspPortTest::SendCommand(uint8_t command, const std::vector<int16_t>& words)
{
  WriteBusByte(DATA, command);
  for (int16_t word : words)
  {
    WriteBusByte(DATA, static_cast<uint8_t>(word));
    WriteBusByte(DATA, static_cast<uint8_t>(word >> 8));
  }
}

std::vector<uint8_t> DspPortTest::Read(uint32_t bytes)
{
  std::vector<uint8_t> out;
  for (uint32_t n = 0; n < bytes; n++)
    out.push_back(ReadBusByte(DATA));
  return out;
}

std::vector<int16_t> DspPortTest::ReadWords(uint32_t words)
{
  std::vector<int16_t> out;
  for (uint32_t n = 0; n < words; n++)
  {
    // The low byte needs its own statement: each read takes the next result byte, and C++ does not
    // fix the order in which the operands of | are evaluated.
    const uint8_t low = ReadBusByte(DATA);
    out.push_back(static_cast<int16_t>(low | (ReadBusByte(DATA) << 8)));
  }
  return out;
}

std::vector<int16_t> DspPortTest::Run(uint8_t command, const std::vector<int16_t>& words, uint32_t results)
{
  SendCommand(command, words);
  return ReadWords(results);
}
