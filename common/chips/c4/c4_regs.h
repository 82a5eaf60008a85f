#pragma once

#include <cstdint>

// The C4's registers, by their console addresses in the window $6000-$7FFF;
// C4 RAM offset = address - C4_WINDOW_BASE.  Values are little-endian.  The
// commands' parameters and results lie at $7F80-$7FAF, each command with its
// own layout (common/chips/c4/c4.cpp and c4_graphics.cpp).
constexpr uint32_t C4_WINDOW_BASE = 0x6000;

constexpr uint32_t C4_TRANSFER_SOURCE = 0x7F40;      // 24 bits; also a bitmap command's ROM address
constexpr uint32_t C4_TRANSFER_LENGTH = 0x7F43;      // 16 bits, in bytes
constexpr uint32_t C4_TRANSFER_DESTINATION = 0x7F45; // 16 bits, an offset in the window (13 bits used)
constexpr uint32_t C4_TRANSFER_START = 0x7F47;       // a write runs the block transfer
constexpr uint32_t C4_SUB_FUNCTION = 0x7F4D;         // the sub-function of command $00
constexpr uint32_t C4_COMMAND = 0x7F4F;              // a write runs the command written
constexpr uint32_t C4_PARAMETERS = 0x7F80;

// With C4_SUB_FUNCTION at this value, a command number whose bits 7-6 and
// 1-0 are clear is stored at C4_PARAMETERS divided by 4 instead of run.
constexpr uint8_t C4_SUB_FUNCTION_STORES_COMMANDS = 0x0E;

// The C4 RAM offset of a window address.
constexpr uint32_t C4Offset(uint32_t address)
{
  return address - C4_WINDOW_BASE;
}
