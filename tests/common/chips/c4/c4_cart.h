#pragma once

#include <cstdint>
#include <vector>

#include "tests/common/cart/cart_images.h"

// A C4 cartridge (LoROM, cartridge type $F3, a "MEGAMAN X" title) in the
// machine, reached through the bus as the game reaches it: the C4 window at
// $00:6000-$7FFF.
class C4Test : public CartTest
{
public:
  static void Poke(uint32_t address, const std::vector<uint8_t>& bytes);
  static void PokeWord(uint32_t address, uint16_t value);
  static void Poke24(uint32_t address, uint32_t value);
  static uint8_t Peek(uint32_t address);
  static uint16_t PeekWord(uint32_t address);
  static std::vector<uint8_t> PeekBytes(uint32_t address, uint32_t count);
  // Writes the command number to $7F4F.
  static void Command(uint8_t command);
  // Puts bytes into the ROM image at the LoROM address bank:address.
  static void PutRom(uint32_t address, const std::vector<uint8_t>& bytes);

protected:
  void SetUp() override;

  // The bytes right behind C4 RAM, and the check that no command wrote them.
  void MarkBehindC4Ram();
  void ExpectBehindC4RamUntouched() const;

private:
  std::vector<uint8_t> behind_;
};
