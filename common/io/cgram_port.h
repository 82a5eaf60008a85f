#pragma once

#include <cstdint>

// CGRAM through the PPU's ports ($2121 address, $2122 data) and the colours
// the renderer draws with: each palette entry's levels at the master
// brightness and its screen pixel (g_PpuInt), kept up to date as entries and
// the brightness change.

// Row b, entry c: colour component c (0-31) at master brightness b (0-15),
// c * b / 15 rounded to the nearest integer.
extern const uint8_t (&BRIGHTNESS_TABLE)[16][32];

// Points brightnessRamp at the row of PpuRegisters::Brightness and, on the
// 16-bit screen, rebuilds every palette entry's levels and screen pixel.
void BuildBrightnessTable();

// The handlers of $2121 and $2122 in the register port's write table; each
// runs before the byte is stored in the register image.
void WriteCgramAddress(uint8_t value, uint16_t address);
void WriteCgramDataRegister(uint8_t value, uint16_t address);

// $2122 with exactly the effect of WritePpuRegister on it (the image store
// included); DMA calls it directly.
void WriteCgramDataPort(uint8_t value, uint16_t address);
