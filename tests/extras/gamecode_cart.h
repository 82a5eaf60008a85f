#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Cartridges for the game-code tests: the machine started once, the game-code
// state cleared before every test, and images built in memory with any title
// bytes (Shift-JIS included) under either mapping.

class GameCodeCartTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

public:
  // The message on the emulated screen ("" when none).
  static std::string ShownMessage();
  // The byte the fixtures' program (tests/roms/gamecodes.inc) logged at
  // its last NMI.
  static uint8_t LastLogged();
};

// A cartridge image of `size` bytes (zeros, with the program "BRA -2" at the
// reset vector $8000) whose header at 0x7FC0 (LoROM) or 0xFFC0 (HiROM) has
// `title` (up to 21 bytes, padded with spaces) and the country byte.
std::vector<uint8_t> MakeTitleImage(bool hirom, const std::string& title, uint8_t country,
                                    size_t size = 0x20000);
// Puts the header's checksum right after the test changed the image.
void SealTitleImage(std::vector<uint8_t>& image, bool hirom);
// Loads an image held in memory as a cartridge opened by the front end (the
// game-code state is reset); fails the calling test on error.
void OpenTitleImage(const std::vector<uint8_t>& image);
// Presses a game-code key with the screen message cleared first.
void Press(int key);
// The Shift-JIS (code page 932) bytes of a text, converted by the C
// library: the independent form of the catalogue's byte keys.
std::string Cp932(const std::string& utf8);

// One byte of the machine, in the areas the codes write.
struct MachineByte
{
  enum Area
  {
    WRAM,
    SRAM,
    IO,
    ROM,
  } area;
  uint32_t offset;
  uint8_t value;
};

// One code of one title: the next key pressed `code` times (the last press
// shows `selected`), then the apply key (showing `confirmation`, when
// given), then one frame end.
struct CodeCase
{
  const char* name;
  bool hirom;
  std::string title; // header title bytes
  uint8_t country;
  int code;
  const char* selected;
  std::vector<MachineByte> before = {}; // set after the load
  const char* confirmation = nullptr;   // null: the apply key is not pressed
  std::vector<MachineByte> after = {};  // after the apply
  bool locks = false;
  std::vector<MachineByte> between = {};     // set after the apply (the game writing)
  std::vector<MachineByte> after_frame = {}; // after the next frame end
  size_t size = 0x20000;
  std::string slot_title = ""; // a Sufami Turbo slot cartridge's title
};
void RunCodeCase(const CodeCase& c);
