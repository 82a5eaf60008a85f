#pragma once

#include <cstdint>

// The CPU's own registers by their hardware names: the serial controller
// ports ($4016-$4017), the interrupt, math and status registers ($4200-
// $421F) and the eight DMA channels ($43x0-$43xA).  The values are CPU
// addresses, which are also the indices of the I/O register image.

// clang-format off
constexpr uint16_t REG_JOYSER0  = 0x4016; // write: bit 0 latches the pads (strobe); read: port 1 serial data
constexpr uint16_t REG_JOYSER1  = 0x4017; // read: port 2 serial data

constexpr uint16_t REG_NMITIMEN = 0x4200; // bit 7 NMI enable, bits 4-5 H/V timer IRQ, bit 0 pad auto-read
constexpr uint16_t REG_WRIO     = 0x4201; // programmable I/O port; a falling bit 7 latches the PPU counters
constexpr uint16_t REG_WRMPYA   = 0x4202; // unsigned 8 x 8 multiply: multiplicand
constexpr uint16_t REG_WRMPYB   = 0x4203; // multiplier; the write starts the product into RDMPYL/H
constexpr uint16_t REG_WRDIVL   = 0x4204; // unsigned 16 / 8 divide: dividend
constexpr uint16_t REG_WRDIVH   = 0x4205;
constexpr uint16_t REG_WRDIVB   = 0x4206; // divisor; the write starts the quotient (RDDIV) and remainder (RDMPY)
constexpr uint16_t REG_HTIMEL   = 0x4207; // H-timer dot, 9 bits
constexpr uint16_t REG_HTIMEH   = 0x4208;
constexpr uint16_t REG_VTIMEL   = 0x4209; // V-timer line, 9 bits
constexpr uint16_t REG_VTIMEH   = 0x420A;
constexpr uint16_t REG_MDMAEN   = 0x420B; // bit n starts general DMA on channel n
constexpr uint16_t REG_HDMAEN   = 0x420C; // bit n enables HDMA on channel n from the next frame
constexpr uint16_t REG_MEMSEL   = 0x420D; // bit 0 fast ROM in banks $80-$FF
constexpr uint16_t REG_RDNMI    = 0x4210; // bit 7 NMI flag (cleared by the read), bits 0-3 CPU version
constexpr uint16_t REG_TIMEUP   = 0x4211; // bit 7 timer IRQ flag (cleared by the read)
constexpr uint16_t REG_HVBJOY   = 0x4212; // bit 7 V-blank, bit 6 H-blank, bit 0 pad auto-read running
constexpr uint16_t REG_RDIO     = 0x4213; // programmable I/O port, read side
constexpr uint16_t REG_RDDIVL   = 0x4214; // quotient
constexpr uint16_t REG_RDDIVH   = 0x4215;
constexpr uint16_t REG_RDMPYL   = 0x4216; // product or remainder
constexpr uint16_t REG_RDMPYH   = 0x4217;
constexpr uint16_t REG_JOY1L    = 0x4218; // pad auto-read results, a 16-bit word per pad (low byte first)
constexpr uint16_t REG_JOY1H    = 0x4219;
constexpr uint16_t REG_JOY2L    = 0x421A;
constexpr uint16_t REG_JOY2H    = 0x421B;
constexpr uint16_t REG_JOY3L    = 0x421C;
constexpr uint16_t REG_JOY3H    = 0x421D;
constexpr uint16_t REG_JOY4L    = 0x421E;
constexpr uint16_t REG_JOY4H    = 0x421F;

// DMA channel x's registers are $43x0-$43xA: the offsets below within the
// channel's 16 bytes, and DmaRegister for the address.
constexpr uint16_t DMA_REGISTER_BASE = 0x4300;
constexpr uint16_t DMA_REGISTER_END  = 0x4380; // one past channel 7
constexpr uint8_t REG_DMAP   = 0x0; // bit 7 B to A, bit 6 HDMA indirect, bit 4 decrement, bit 3 fixed, bits 0-2 mode
constexpr uint8_t REG_BBAD   = 0x1; // B-bus port: $2100 + value
constexpr uint8_t REG_A1TL   = 0x2; // A-bus address (HDMA: table start)
constexpr uint8_t REG_A1TH   = 0x3;
constexpr uint8_t REG_A1B    = 0x4; // A-bus bank
constexpr uint8_t REG_DASL   = 0x5; // byte count (0 = 65536); HDMA: indirect data address
constexpr uint8_t REG_DASH   = 0x6;
constexpr uint8_t REG_DASB   = 0x7; // HDMA indirect data bank
constexpr uint8_t REG_A2AL   = 0x8; // HDMA table address
constexpr uint8_t REG_A2AH   = 0x9;
constexpr uint8_t REG_NTRL   = 0xA; // HDMA line counter: bit 7 repeat, bits 0-6 lines
constexpr uint8_t REG_DMA_UNUSED = 0xB; // one spare byte, also seen at offset $F
// clang-format on

// The address of DMA register `offset` of channel `channel` (0-7).
constexpr uint16_t DmaRegister(int channel, uint8_t offset)
{
  return static_cast<uint16_t>(DMA_REGISTER_BASE | (channel << 4) | offset);
}
