#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Cartridge images for the loader, set-up and map tests: a pseudo-random
// payload with an internal header written where the test wants it.

struct HeaderSpec
{
  uint32_t header = 0x7FC0; // 0x7FC0 (LoROM) or 0xFFC0 (HiROM)
  std::string title = "VELMOR CART";
  uint8_t map_mode = 0x20;
  uint8_t type = 0x00;
  uint8_t rom_size = 0x0A; // 8 Mbit
  uint8_t sram_code = 0x00;
  uint8_t region = 0x01;
  std::string maker = "01";
  std::string game_code = "AVLE";
  bool extended = true;    // $xFDA = 0x33 and the maker and game codes
  bool checksum = true;    // a correct checksum and complement
  uint16_t reset = 0x8000; // reset vector
};

// A payload of `size` pseudo-random bytes (from `seed`) with the header.
std::vector<uint8_t> MakeCartImage(size_t size, const HeaderSpec& spec, uint32_t seed = 1);
// Writes the header (title padded with blanks to 21 bytes) into an image.
void WriteHeader(std::vector<uint8_t>& image, const HeaderSpec& spec);
// The 16-bit checksum the hardware rule gives (a size that is not a power of
// two counts its remainder mirrored up to the next power of two).
uint16_t CartChecksum(const std::vector<uint8_t>& image);
// Sets the checksum and complement of the header at `header` (0x7FC0/0xFFC0).
void SetCartChecksum(std::vector<uint8_t>& image, uint32_t header);

// An image with a 512-byte copier header of zeros in front.
std::vector<uint8_t> WithCopierHeader(const std::vector<uint8_t>& image);

// The machine, with the settings the cartridge tests change put back after
// every test.
class CartTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;
  // Loads an image held in memory; the messages shown by the load are in
  // Messages() afterwards.
  bool Load(const std::vector<uint8_t>& image, const char* name = "cart.sfc");
  bool LoadFile(const std::string& path);
  std::vector<std::string> Messages() const;
  bool MessageShown(const std::string& text) const;

private:
  size_t first_message_ = 0;
};
