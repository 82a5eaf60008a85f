#include "common/chips/seta/st011.h"

#include "common/cart/memmap.h"

St011State g_St011;

namespace
{

constexpr uint16_t PORT_DATA = 0x0000;
constexpr uint16_t PORT_STATUS = 0x0001;

// Parameters a command takes, or -1 for a byte that is no command.
int ParametersOf(uint8_t command)
{
  switch (command)
  {
    case 1: return 128;
    case 2: return 4;
    case 4:
    case 5:
    case 6:
    case 7:
    case 14: return 0;
    default: return -1;
  }
}

void TakeEffect(uint8_t command)
{
  uint8_t* ram = g_Memory.SaveRam;
  if (command == 4 || command == 5)
    ram[300] = ram[302] = 0;
  else if (command == 14)
    ram[300] = ram[301] = 0;
}

} // namespace

uint8_t St011ReadByte(uint32_t address)
{
  g_St011.Accesses++;
  const uint16_t a = static_cast<uint16_t>(address);
  return a == PORT_STATUS ? 0xFF : g_Memory.SaveRam[a];
}

void St011WriteByte(uint8_t value, uint32_t address)
{
  St011State& c = g_St011;
  c.Accesses++;
  if (!c.Started)
  {
    c.Started = 1;
    c.WaitingForCommand = 1;
  }
  const uint16_t a = static_cast<uint16_t>(address);
  g_Memory.SaveRam[a] = value;
  if (a == PORT_DATA)
  {
    if (c.WaitingForCommand)
    {
      const int parameters = ParametersOf(value);
      if (parameters >= 0)
      {
        c.Command = value;
        c.ParameterCount = 0;
        c.ExpectedCount = static_cast<uint32_t>(parameters);
        c.WaitingForCommand = 0;
        c.Pending = 1;
      }
    }
    else if (c.ParameterCount < c.ExpectedCount)
      c.Parameters[c.ParameterCount++] = value;
  }
  // A command takes effect once, when its last parameter (or the command
  // byte itself) arrives; later writes leave RAM[300]-RAM[302] to the game.
  if (c.Pending && c.ParameterCount == c.ExpectedCount)
  {
    c.Pending = 0;
    c.WaitingForCommand = 1;
    TakeEffect(c.Command);
  }
}
