/*
 * Writes drive a small state machine in g_St018, and reads of the reply port drain what it has
 * queued. The third header byte completes a command; for an answered command that same write
 * queues the first reply, and each of the next two data bytes queues another. Replies are thus
 * built inside writes, before the game reads them.
 */
#include "common/chips/seta/st018.h"

#include "common/cart/memmap.h"
#include "common/chips/seta/st010.h"

St018State g_St018;

namespace
{

constexpr uint16_t PORT_STATUS = 0x3800;
constexpr uint16_t PORT_DATA = 0x3802;
constexpr uint16_t PORT_HEADER = 0x3804; // written: header bytes; read: reply bytes
constexpr uint8_t REPLY_BYTE = 0x81;
constexpr uint32_t HEADER_LENGTH = 3;
constexpr uint32_t LAST_REPLY = 3;

void Log(const char* format, uint32_t address, uint8_t value)
{
  if (g_SetaDebugLog)
    std::fprintf(g_SetaDebugLog, format, address, value);
}

bool TakesNoData(uint32_t command)
{
  // Three header bytes replace only the low 24 bits; the top byte is left from the preceding
  // header. After 12 34 56, the header 00 01 00 gives $56000100.
  const uint32_t low = command & 0xFFFFFF;
  return low == 0x000100 || low == 0x00FF00;
}

void Reply()
{
  St018State& c = g_St018;
  c.Replies++;
  if (c.Replies == 1)
  {
    c.ExpectedInput = 1;
    c.Output[0] = c.Output[1] = REPLY_BYTE;
    c.OutputLength = 2;
  }
  else
  {
    // The first two bytes still hold the first reply's values.
    c.Output[2] = REPLY_BYTE;
    c.OutputLength = 3;
    if (c.Replies == LAST_REPLY)
      c.WaitingForCommand = 1;
  }
  c.OutputPosition = 0;
}

} // namespace

uint8_t St018ReadByte(uint32_t address)
{
  St018State& c = g_St018;
  c.Accesses++;
  const uint16_t a = static_cast<uint16_t>(address);
  uint8_t value = 0;
  if (a == PORT_HEADER)
  {
    value = REPLY_BYTE;
    if (c.OutputPosition < c.OutputLength)
    {
      value = c.Output[c.OutputPosition++];
      if (c.OutputPosition == c.OutputLength)
        c.OutputLength = c.OutputPosition = 0;
    }
  }
  else if (a == PORT_STATUS)
    value = c.Status;
  Log("ST018 R: %06X %02X\n", address, value);
  return value;
}

void St018WriteByte(uint8_t value, uint32_t address)
{
  St018State& c = g_St018;
  c.Accesses++;
  Log("ST018 W: %06X %02X\n", address, value);
  // Done before the port tests, so the very first write can already count as a header byte.
  if (!c.Started)
  {
    c.Started = 1;
    c.WaitingForCommand = 1;
    c.HeaderBytes = 0;
  }
  const uint16_t a = static_cast<uint16_t>(address);
  g_Memory.SaveRam[a] = value;
  c.Status = 0;
  if (a == PORT_HEADER && c.WaitingForCommand)
  {
    c.Command = (c.Command << 8) | value;
    if (++c.HeaderBytes == HEADER_LENGTH)
    {
      c.WaitingForCommand = 0;
      c.InputPosition = c.OutputPosition = c.OutputLength = 0;
      c.HeaderBytes = 0;
      c.Replies = 0;
      if (TakesNoData(c.Command))
        c.ExpectedInput = 0;
      else
        c.WaitingForCommand = 1;
    }
  }
  else if (a == PORT_DATA)
  {
    // Data is taken also while the chip waits for a message header (a new
    // header starts the message over).  More than a message holds is
    // dropped.
    if (c.InputPosition < sizeof(c.Input))
      c.Input[c.InputPosition++] = value;
  }
  if (!c.WaitingForCommand && c.InputPosition == c.ExpectedInput)
  {
    c.WaitingForCommand = 1;
    // Restarts the count, so one new data byte meets ExpectedInput again for the next reply.
    c.InputPosition = 0;
    if (c.Command == 0x100 || c.Command == 0xFF00)
    {
      // Cleared before Reply(), which sets it again on the third reply; the reverse order would
      // leave the chip deaf to new headers.
      c.WaitingForCommand = 0;
      Reply();
    }
  }
}
