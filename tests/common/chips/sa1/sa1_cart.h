#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

// An SA-1 cartridge loaded into the machine in-process, for the SA-1's unit
// tests: a LoROM image with the SA-1 header (map mode $23, type $35) and
// 8 KB of BW-RAM.

constexpr uint32_t BWRAM_BYTES = 0x2000;

// The image: `size` bytes of NOP ($EA), the header, every main-CPU vector at
// $8000.
std::vector<uint8_t> MakeSa1Image(size_t size = 0x80000);

// The console's planar character of 8 x 8 pixel bytes at 2, 4 or 8 bits per
// pixel: planes 0 and 1 in bytes 0-15 (two a row), 2 and 3 in 16-31, 4-7 in
// 32-63; the leftmost pixel in bit 7.
std::vector<uint8_t> PlanarCharacter(const uint8_t* pixels, uint32_t depth);

class Sa1Test : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  static void Load(const std::vector<uint8_t>& image);
  // Puts the code into I-RAM at the SA-1's address `pc` (below $0800) and
  // starts the SA-1 there through its reset vector and $2200.
  static void StartSa1(uint16_t pc, const std::vector<uint8_t>& code);
  // The SA-1's I-RAM: the main CPU's $3000-$37FF, the SA-1's $0000-$07FF.
  static uint8_t* IRam();
  // The SA-1's PC as an address in its program bank.
  static uint16_t Sa1Pc();
  // Register writes and reads as either CPU makes them.
  static void Write(uint16_t address, uint8_t value);
  static uint8_t Read(uint16_t address);
  static void WriteWord(uint16_t address, uint16_t value);
};
