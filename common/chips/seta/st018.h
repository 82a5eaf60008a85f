#pragma once

#include <cstdint>

// The ST018: a Seta chip with its own memory-block kind (BLOCK_ST018, mapped
// at $3000-$3FFF of the LoROM banks), here a stand-in for its message
// protocol over the save RAM ("RAM[a]", a = the address's low 16 bits):
//   $3800 read   status (0 after every write)
//   $3802 write  a byte of a message's data
//   $3804 write  the three header bytes of a message, shifted into the
//                32-bit command; after them commands $xx000100 and
//                $xx00FF00 (low 24 bits) take no data, others wait for more
//                header bytes
//   $3804 read   the next reply byte, or $81 when none is pending
// A whole message of command $100 or $FF00 is answered: the first reply
// with two bytes of $81 (and one data byte awaited for the next), then
// replies of three bytes, the third $81; after the third reply the chip waits
// for a new header.  Every access is listed in the Seta debug log.
struct St018State
{
  uint32_t Accesses;
  uint8_t Started;
  uint8_t WaitingForCommand;
  uint32_t HeaderBytes;
  uint32_t Command;
  uint8_t Input[512];
  uint32_t InputPosition;
  uint32_t ExpectedInput;
  uint32_t Replies;
  uint8_t Output[3];
  uint32_t OutputLength; // bytes pending
  uint32_t OutputPosition;
  uint8_t Status;
};
extern St018State g_St018;

// Kind BLOCK_ST018: addresses are 24-bit.
uint8_t St018ReadByte(uint32_t address);
void St018WriteByte(uint8_t value, uint32_t address);
