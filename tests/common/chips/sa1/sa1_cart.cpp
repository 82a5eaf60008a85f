/*
 * Builds an SA-1 cartridge image in memory and loads it into the test machine before each test.
 * Tests then put code into I-RAM and drive the chip through its register functions. The chip's
 * state lives in the emulator's globals, so these helpers act on the image loaded last.
 */
#include "tests/common/chips/sa1/sa1_cart.h"

#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/settings.h"
#include "tests/support/machine.h"

std::vector<uint8_t> MakeSa1Image(size_t size)
{
  std::vector<uint8_t> image = MakeLoRomImage(size, 0xEA, "VELMOR SA-1");
  image[0x7FC0 + 0x15] = 0x23; // SA-1 map
  image[0x7FC0 + 0x16] = 0x35; // SA-1 with battery-backed RAM
  image[0x7FC0 + 0x18] = 0x03; // 8 KB of BW-RAM
  // Comes last because the checksum covers the header bytes changed above.
  FixHeaderChecksum(image, 0x7FC0);
  return image;
}

std::vector<uint8_t> PlanarCharacter(const uint8_t* pixels, uint32_t depth)
{
  std::vector<uint8_t> tile(8 * depth);
  // Plane 5 of row 3 lands in byte 2 * 16 + 6 + 1 = 39.
  for (uint32_t y = 0; y < 8; y++)
    for (uint32_t x = 0; x < 8; x++)
      for (uint32_t plane = 0; plane < depth; plane++)
        if ((pixels[y * 8 + x] >> plane) & 1)
          tile[(plane >> 1) * 16 + y * 2 + (plane & 1)] |= static_cast<uint8_t>(0x80 >> x);
  return tile;
}

void Sa1Test::SetUp()
{
  StartTestMachine();
  Load(MakeSa1Image());
}

void Sa1Test::TearDown()
{
  g_Sa1DebugLog = nullptr;
}

void Sa1Test::Load(const std::vector<uint8_t>& image)
{
  ASSERT_TRUE(LoadTestImage(image, "sa1.sfc"));
  ASSERT_EQ(g_Settings.SA1, 1);
  ASSERT_EQ(g_Memory.SaveRamMask, BWRAM_BYTES - 1);
}

void Sa1Test::StartSa1(uint16_t pc, const std::vector<uint8_t>& code)
{
  std::memcpy(IRam() + pc, code.data(), code.size());
  // The vector has to be in place before the $2200 writes restart the SA-1 from it.
  WriteWord(0x2203, pc);
  Write(0x2200, 0x20);
  Write(0x2200, 0x00);
}

uint8_t* Sa1Test::IRam()
{
  return g_Memory.IoRegisterImagePointer + 0x3000;
}

uint16_t Sa1Test::Sa1Pc()
{
  // PcBase is biased so that the difference is the bank address, not an offset into the block.
  return static_cast<uint16_t>(g_Sa1.PcPointer - g_Sa1.PcBase);
}

void Sa1Test::Write(uint16_t address, uint8_t value)
{
  Sa1WriteRegister(value, address);
}

uint8_t Sa1Test::Read(uint16_t address)
{
  return Sa1ReadRegister(address);
}

void Sa1Test::WriteWord(uint16_t address, uint16_t value)
{
  // Low byte first: $2203 gets bits 0-7, $2204 bits 8-15.
  Write(address, static_cast<uint8_t>(value));
  Write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}
