#pragma once

#include <cstdint>

#include "common/chips/chips.h"

// The DSP chip port (memory-block kind BLOCK_DSP_CHIP) and the DSP-1 behind
// it.  The port passes every byte to the installed pair of routines: the
// DSP-1's for every cartridge, the DSP-2's where a title fix chooses it.
// The chip does its work inside the access that completes a command.
//
// Each chip answers at a data port and a status port.  An address of
// $6000-$6FFF is the data port; any other is the status port when its low
// 15 bits are $4000 or more, and the data port otherwise.  That serves the
// LoROM placement (data at $8000-$BFFF, status at $C000-$FFFF of banks
// $30-$3F) and the HiROM placement (data at $6000-$6FFF, status at
// $7000-$7FFF).  A status read gives $80 (ready).
//
// Protocol: a command byte, then its parameters, 16-bit words sent low byte
// first; the command runs when its last parameter byte arrives and its
// results wait to be read, low byte first.

// The installed routines, called through the port.
extern CoprocessorHandlerPair DspHandlerPair;

// Kind BLOCK_DSP_CHIP: addresses are 24-bit; the handlers decode the low 16
// bits.
uint8_t DspChipReadByte(uint32_t address);
void DspChipWriteByte(uint8_t value, uint32_t address);

inline bool IsDspStatusPort(uint32_t address)
{
  const uint32_t a = address & 0xFFFF;
  return (a & 0xF000) != 0x6000 && (a & 0x7FFF) >= 0x4000;
}

constexpr uint32_t DSP_BUFFER_SIZE = 512;

// The byte protocol, shared by the DSP-1 and the DSP-2 handlers.
struct Dsp1State
{
  uint8_t WaitingForCommand; // the next data byte is a command
  uint8_t FirstByte;         // the last byte taken was a command byte
  uint8_t Command;
  int32_t ParameterBytesNeeded;   // DSP-1: bytes still expected; DSP-2: bytes the command takes
  int32_t ParameterBytesReceived; // index of the next parameter byte
  int32_t OutputBytesLeft;        // result bytes not yet read
  int32_t OutputIndex;            // index of the next result byte
  uint8_t Parameters[DSP_BUFFER_SIZE];
  uint8_t Output[DSP_BUFFER_SIZE];
};

extern Dsp1State g_Dsp1;

void Dsp1WriteByte(uint8_t value, uint32_t address);
uint8_t Dsp1ReadByte(uint32_t address);
// Part of every machine reset, whatever the cartridge: the chip waits for a
// command and no result is pending.  The DSP-1's matrices and view are kept.
void ResetDsp1();
