#pragma once

#include <cstdint>

// The ST011, behind the Seta DSP port (installed in SetaHandlerPair by the
// set-up): a stand-in for its command protocol, over the save RAM ("RAM[a]",
// a = the address's low 16 bits).  $0001 reads $FF (ready); a write of $0000
// is a command byte, or a parameter while a command collects them (command 1
// takes 128, command 2 four; commands 4-7 and 14 none).  When a command has
// its parameters it takes effect once: 4 and 5 clear RAM[300] and RAM[302],
// 14 clears RAM[300] and RAM[301], the others change nothing visible.
struct St011State
{
  uint32_t Accesses;
  uint8_t Started;
  uint8_t WaitingForCommand;
  uint8_t Pending; // a command collects its parameters and takes effect next
  uint8_t Command;
  uint32_t ParameterCount;
  uint32_t ExpectedCount;
  uint8_t Parameters[128];
};
extern St011State g_St011;

void St011WriteByte(uint8_t value, uint32_t address);
uint8_t St011ReadByte(uint32_t address);
