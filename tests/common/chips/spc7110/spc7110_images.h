#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/cart/cart_images.h"

// SPC7110 cartridges for the chip's tests: a HiROM header (map mode $3A,
// type $F5, or $F9 with the clock), 1 MB of program ROM and the data ROM
// behind it, loaded with a save folder of the test's own.

struct Spc7110Cart
{
  std::string title = "VELMOR 7110";
  bool clock = false;
  uint8_t sram_code = 0;
};

std::vector<uint8_t> MakeSpc7110Image(const Spc7110Cart& cart, size_t size);

class Spc7110CartTest : public CartTest
{
protected:
  void SetUp() override;
  void TearDown() override;
  // Loads the cartridge as "sp7.sfc" (its per-game files are "sp7.*" in the
  // save folder).
  void LoadCart(const Spc7110Cart& cart = {}, size_t size = 0x200000);
  std::string Folder() const { return folder_; }
  // The text of "sp7err.out" in the save folder.
  std::string Diagnostics() const;

private:
  std::string folder_;
};
