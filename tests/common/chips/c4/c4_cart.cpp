/*
 * Builds a C4 cartridge for each test and gives the tests byte, word and 24-bit access through the
 * bus. ROM data and the guard area behind C4 RAM are reached directly in host memory instead.
 */
#include "tests/common/chips/c4/c4_cart.h"

#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/c4/c4.h"
#include "common/chips/chips.h"
#include "common/cpu/bus.h"

namespace
{

constexpr uint32_t BEHIND_BYTES = 0x1000;

} // namespace

void C4Test::SetUp()
{
  CartTest::SetUp();
  HeaderSpec spec;
  spec.title = "MEGAMAN X VELMOR";
  spec.type = 0xF3;
  // The size code is a power of two in KiB: 2^10 KiB matches the 1 MiB image.
  spec.rom_size = 0x0A;
  ASSERT_TRUE(Load(MakeCartImage(1024 * 1024, spec)));
  ASSERT_TRUE(ChipPresent(CHIP_C4));
}

void C4Test::Poke(uint32_t address, const std::vector<uint8_t>& bytes)
{
  for (uint8_t byte : bytes)
    WriteBusByte(address++, byte);
}

void C4Test::PokeWord(uint32_t address, uint16_t value)
{
  // Low byte first: $1234 puts $34 at address and $12 at address + 1.
  Poke(address, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}

void C4Test::Poke24(uint32_t address, uint32_t value)
{
  Poke(address,
       {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16)});
}

uint8_t C4Test::Peek(uint32_t address)
{
  return ReadBusByte(address);
}

uint16_t C4Test::PeekWord(uint32_t address)
{
  return static_cast<uint16_t>(Peek(address) | (Peek(address + 1) << 8));
}

std::vector<uint8_t> C4Test::PeekBytes(uint32_t address, uint32_t count)
{
  std::vector<uint8_t> out;
  for (uint32_t n = 0; n < count; n++)
    out.push_back(Peek(address + n));
  return out;
}

void C4Test::Command(uint8_t command)
{
  WriteBusByte(0x7F4F, command);
}

void C4Test::PutRom(uint32_t address, const std::vector<uint8_t>& bytes)
{
  // Each bank holds 32 KiB, so $0A:9000 gives 10 * $8000 + $1000 = $51000. Nothing checks the
  // range: banks from $20 up lie past the 1 MiB image.
  const uint32_t offset = ((address >> 16) & 0xFF) * 0x8000 + (address & 0x7FFF);
  std::memcpy(g_Memory.RomImage + offset, bytes.data(), bytes.size());
}

void C4Test::MarkBehindC4Ram()
{
  uint8_t* behind = C4RegisterRam() + C4_RAM_SIZE;
  // Neighbouring bytes differ, so a stray fill with one value shows up.
  for (uint32_t n = 0; n < BEHIND_BYTES; n++)
    behind[n] = static_cast<uint8_t>(0x5A ^ n);
  behind_.assign(behind, behind + BEHIND_BYTES);
}

// Call MarkBehindC4Ram before the commands; otherwise behind_ is empty and nothing is compared.
void C4Test::ExpectBehindC4RamUntouched() const
{
  const uint8_t* behind = C4RegisterRam() + C4_RAM_SIZE;
  EXPECT_EQ(std::memcmp(behind, behind_.data(), behind_.size()), 0) << "a command wrote past C4 RAM";
}
