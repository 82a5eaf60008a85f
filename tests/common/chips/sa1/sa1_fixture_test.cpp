#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/common/chips/sa1/sa1_cart.h"
#include "tests/support/machine.h"

// The SA-1 fixtures (tests/roms/sa1_*.s) through the headless runner: the
// main CPU starts the SA-1, the two work and interrupt each other, and the
// main CPU leaves the results in work RAM; the fixtures' opening comments
// say where.
namespace
{

std::vector<uint8_t> RunFixture(const std::string& rom)
{
  std::string folder = MakeTempFolder();
  ProcessResult run = RunVelmorRun(
      {FixturePath(rom), "--frames", "3", "--wram", folder + "/wram", "--no-render", "--no-sound"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram");
  EXPECT_EQ(wram.size(), WORK_RAM_SIZE);
  wram.resize(WORK_RAM_SIZE);
  return wram;
}

std::vector<uint8_t> Bytes(const std::vector<uint8_t>& memory, size_t at, size_t count)
{
  return std::vector<uint8_t>(memory.begin() + at, memory.begin() + at + count);
}

// The fixture's tables, by the formulas it builds them with.
std::vector<uint8_t> Table(size_t count, uint32_t times, uint32_t plus)
{
  std::vector<uint8_t> table(count);
  for (size_t i = 0; i < count; i++)
    table[i] = static_cast<uint8_t>(i * times + plus);
  return table;
}

constexpr size_t IRAM = 0x2000;  // where the main CPU copied I-RAM
constexpr size_t BWRAM = 0x3000; // and the first 1 KB of BW-RAM

TEST(Sa1Fixture, TheSa1ComputesConvertsAndMovesForTheMainCpu)
{
  std::vector<uint8_t> wram = RunFixture("sa1_compute.sfc");
  ASSERT_EQ(wram[0], 0xA5) << "the main CPU saw the SA-1 finish";

  struct Result
  {
    const char* what;
    std::vector<uint8_t> bytes;
  } results[] = {
      {"-3 x 5", {0xF1, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"7 / 0", {0x00, 0x00, 0x07, 0x00, 0x00}},
      {"-7 / 2", {0xFD, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"-6 / 2", {0xFD, 0xFF, 0x00, 0x00, 0x00}},
      {"five sums of 32767 x 32767", {0x05, 0x00, 0xFB, 0x3F, 0x01}},
      {"the sum -1 x 1", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (size_t n = 0; n < std::size(results); n++)
    EXPECT_EQ(Bytes(wram, IRAM + 0x100 + 8 * n, 5), results[n].bytes) << results[n].what;

  const std::vector<uint8_t> bits = Table(32, 29, 7);
  const uint32_t fields_at[8] = {0, 4, 16, 20, 24, 28, 43, 54};
  for (size_t n = 0; n < 8; n++)
  {
    uint32_t expected = 0;
    for (uint32_t k = 0; k < 16; k++)
    {
      uint32_t bit = fields_at[n] + k;
      expected |= ((bits[bit / 8] >> (bit % 8)) & 1u) << k;
    }
    EXPECT_EQ(wram[IRAM + 0x140 + 2 * n] | (wram[IRAM + 0x141 + 2 * n] << 8), expected)
        << "the field at bit " << fields_at[n];
  }

  const std::vector<uint8_t> pixels = Table(64, 37, 11);
  const std::vector<uint8_t> character = PlanarCharacter(pixels.data(), 8);
  EXPECT_EQ(Bytes(wram, IRAM + 0x200, 64), character);
  const std::vector<uint8_t> moved = Table(64, 13, 5);
  EXPECT_EQ(Bytes(wram, IRAM + 0x240, 64), moved);
  EXPECT_EQ(Bytes(wram, BWRAM + 0x100, 64), character);
  EXPECT_EQ(Bytes(wram, BWRAM + 0x140, 64), moved);
  EXPECT_EQ(wram[BWRAM + 0x180], wram[BWRAM]) << "128 bytes and no more: the fill byte follows";
}

TEST(Sa1Fixture, TheTwoProcessorsInterruptEachOther)
{
  std::vector<uint8_t> wram = RunFixture("sa1_irq.sfc");
  ASSERT_EQ(wram[0], 0xA5) << "every stage was reached";
  EXPECT_EQ(Bytes(wram, 0x100, 4), (std::vector<uint8_t>{0x85, 0xC0, 0x20, 0x55}))
      << "the main CPU's $2300 at each IRQ";
  EXPECT_EQ(Bytes(wram, IRAM + 0x11, 3), (std::vector<uint8_t>{1, 1, 1}))
      << "IRQs from the main CPU, DMA, NMIs";
  EXPECT_EQ(Bytes(wram, IRAM + 0x20, 3), (std::vector<uint8_t>{0x83, 0x23, 0x00}))
      << "the SA-1's $2301 at each IRQ";
  EXPECT_EQ(wram[IRAM + 0x30], 0x10) << "$2301 in the NMI";
  std::vector<uint8_t> log_copy(16, 0);
  log_copy[0] = 0x83;
  EXPECT_EQ(Bytes(wram, IRAM + 0x300, 16), log_copy);
}

} // namespace
