#pragma once

#include <cstdint>
#include <vector>

#include "tests/common/cart/cart_images.h"

// A DSP cartridge (LoROM, cartridge type $03) in the machine, and the chip's
// byte protocol as the game sees it through the bus: the data port at
// $30:8000 and the status port at $30:C000.
class DspPortTest : public CartTest
{
protected:
  static constexpr uint32_t DATA = 0x308000;
  static constexpr uint32_t STATUS = 0x30C000;

  // A title beginning "DUNGEON MASTER" gets the DSP-2.
  void LoadDspCart(const char* title);
  static void Send(const std::vector<uint8_t>& bytes);
  // A command byte, then each word low byte first.
  static void SendCommand(uint8_t command, const std::vector<int16_t>& words);
  static std::vector<uint8_t> Read(uint32_t bytes);
  static std::vector<int16_t> ReadWords(uint32_t words);
  // Sends the command and reads `results` words.
  static std::vector<int16_t> Run(uint8_t command, const std::vector<int16_t>& words, uint32_t results);
};
