#pragma once

#include <cstdint>

// The S-RTC: a real-time clock read digit by digit through $2800 and set
// through $2801.  Its state travels in the ".srm" file right behind the save
// RAM, SRTC_STATE_SIZE bytes.

constexpr uint32_t SRTC_STATE_SIZE = 25;

// $2801: a command or data digit.
void SrtcWriteRegister(uint8_t value, uint16_t address);
// $2800: the next digit.
uint8_t SrtcReadRegister(uint16_t address);
// The register interface idle; part of every machine reset, whatever the
// cartridge.
void ResetSrtc();
// Power-on state of the clock (no saved state found).
void HardResetSrtc();
// Take the state from behind the save RAM, or put it there; both do nothing
// unless the cartridge has the S-RTC.
void LoadSrtcBehindSram();
void SaveSrtcBehindSram();

// $2800-$2801 as the PPU register port hands them over: $2800 reads the
// clock (and reads the open-bus byte at $2801); every write keeps its byte in
// the register image, $2801 after the clock has taken it.
uint8_t SrtcReadWindow(uint16_t address);
void SrtcWriteWindow(uint8_t value, uint16_t address);
