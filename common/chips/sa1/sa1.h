#pragma once

#include <cstdint>

// The SA-1: a second 65c816 on the cartridge with its own memory maps, run
// for a few instructions after every main-CPU instruction while it runs.  Its
// registers are $2200-$23FF of the I/O page; on an SA-1 cartridge it answers
// every read of $2184-$3FFF that reaches the PPU register port.

struct Sa1State
{
  uint8_t Sa1Running;         // the SA-1 executes while set
  const void* Sa1OpcodeTable; // the SA-1's current opcode table; null before set-up
  uint32_t Sa1IdleCounter;
  uint8_t* Sa1IdleAddress;
  uint8_t* Sa1WakeAddress1; // main-CPU writes here restart a halted SA-1
  uint8_t* Sa1WakeAddress2;
  uint8_t Sa1CharacterDma; // character conversion type 1 selected: a DMA to $2118 from banks $40-$4F converts
};
extern Sa1State g_Sa1;

// The SA-1's own read and write maps: 4096 entries encoded as CMemory's maps,
// built from the main maps by the SA-1 layout.
struct Sa1MemoryMap
{
  uintptr_t ReadMap[4096];
  uintptr_t WriteMap[4096];
};
extern Sa1MemoryMap g_Sa1Map;

constexpr int SA1_INSTRUCTIONS_PER_STEP = 3;

// Takes a pending SA-1 IRQ, then runs up to SA1_INSTRUCTIONS_PER_STEP
// instructions while the SA-1 stays running.
void RunSa1Step();
// $2200-$23FE: the register write with its effect; stores the byte in the
// register image itself.
void Sa1WriteRegister(uint8_t value, uint16_t address);
uint8_t Sa1ReadRegister(uint16_t address);
// Part of every machine reset, whatever the cartridge.
void ResetSa1Registers();

// The SA-1's write side of the I/O page above $2183: $2200-$23FE reach its
// registers, every other address only keeps the byte in the register image.
void Sa1WriteWindow(uint8_t value, uint16_t address);
