#pragma once

#include <cstdint>

// The Super FX: a RISC co-processor that draws into cartridge RAM.  The main
// CPU reaches it through the $3000-$32FF window of the I/O page: $3000-$303F
// are its registers, $3040-$32FF (the code cache among them) keep the last
// byte written.  It runs in slices at the end of every scan line.

// One slice when GO is set and the chip owns the bus its code bank needs
// (RON for ROM banks, RAN for RAM banks): at the end of every scan line, and
// inside a $3030 write that sets GO.  A slice runs until STOP or until its
// instruction budget is spent.
void RunSuperFx();
// The registers $3000-$303F: the main CPU's writes and reads.
void SuperFxWriteRegister(uint8_t value, uint16_t address);
uint8_t SuperFxReadRegister(uint16_t address);
// The reset of every cartridge: a Super FX cartridge resets the chip, any
// other clears its record.
void ResetSuperFx();

// The whole window as the PPU register port hands it over ($3000-$32FF).
// Writes store the byte in the register image, then reach the register;
// reads of $3030 (status) mark the reading instruction as an idle-loop
// candidate and reads of $3031 acknowledge the chip's IRQ.
void SuperFxWriteWindow(uint8_t value, uint16_t address);
uint8_t SuperFxReadWindow(uint16_t address);
