#pragma once

#include <cstdint>

// What the cartridge chips share.

// A pair of byte routines installed behind a chip port (DspHandlerPair,
// SetaHandlerPair); addresses are 24-bit.
struct CoprocessorHandlerPair
{
  void (*Write)(uint8_t value, uint32_t address);
  uint8_t (*Read)(uint32_t address);
};
