#pragma once

#include <cstdint>

#include "common/cpu/cpu.h"
enum MemoryBlockKind : uint8_t;

// The main CPU's bus: byte and word accesses through the 4 KB-block maps of
// CMemory, with their access cycles, the open-bus byte, the idle-loop
// bookkeeping and the save-RAM-changed mark; and the interrupt entries.
// Addresses are 24-bit (bank in bits 16-23).

uint8_t ReadBusByte(uint32_t address);
uint16_t ReadBusWord(uint32_t address);
void WriteBusByte(uint32_t address, uint8_t value);
void WriteBusWord(uint32_t address, uint16_t value);

// Resolves a jump target: sets PcBase, MemSpeed and MemSpeedX2 and returns the
// new PcPointer.  Charges nothing.
uint8_t* SetPcBase(uint32_t address);

void RaiseCpuIrq(uint8_t source_mask);
void ClearCpuIrq(uint8_t source_mask);
void EnterCpuIrq();
void EnterCpuNmi();

// The byte handlers of a memory-block kind that a cartridge chip serves,
// installed by the cartridge set-up: a null read gives the open-bus byte, a
// null write drops the byte; words are two byte accesses through them.
void SetChipBlockKind(MemoryBlockKind kind, uint8_t (*read)(uint32_t), void (*write)(uint8_t, uint32_t));

// Restarts a halted SA-1 when a main-CPU write lands on one of its wake
// addresses (DMA and cheats use it too).
void CheckSa1WakeAddress(const uint8_t* target);
