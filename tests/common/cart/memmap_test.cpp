#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/cpu/cpu.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

class MemoryMapTest : public ::testing::Test
{
protected:
  void SetUp() override { StartTestMachine(); }
};

TEST_F(MemoryMapTest, FastRomSpeedCoversUpperBanksOnly)
{
  g_Cpu.FastRomSpeed = 6;
  g_Memory.BuildSpeedMap();
  struct Case
  {
    uint32_t address;
    int speed;
  } cases[] = {
      {0x008000, 8}, // slow ROM in the lower half
      {0x7E0000, 8}, // work RAM
      {0x802000, 6}, // register page, fast in every bank pair
      {0x807FFF, 8}, // banks $80-$BF below $8000 stay slow
      {0x808000, 6}, {0xBFFFFF, 6}, {0xC00000, 6},
      {0xFF0000, 6}, {0x402000, 8}, // banks $40-$7F have no fast register page
  };
  for (const Case& c : cases)
    EXPECT_EQ(g_Memory.SpeedMap[c.address >> 12], c.speed) << std::hex << c.address;
  g_Cpu.FastRomSpeed = 0; // a zero cost becomes the slow speed
  g_Memory.ApplyFastRomSpeed();
  EXPECT_EQ(g_Cpu.FastRomSpeed, 8);
  EXPECT_EQ(g_Memory.SpeedMap[0xC0], 8);
}

TEST_F(MemoryMapTest, WriteMapDropsRomBlocks)
{
  for (uint32_t block = 0; block < MAP_BLOCK_COUNT; block++)
  {
    g_Memory.ReadMap[block] = BLOCK_UNMAPPED;
    g_Memory.BlockIsRom[block] = 0;
  }
  g_Memory.ReadMap[0x008] = MapBaseFor(g_Memory.RomImage, 0x008);
  g_Memory.BlockIsRom[0x008] = 1;
  g_Memory.ReadMap[0x000] = MapBaseFor(g_Memory.WorkRam, 0x000);
  g_Memory.BuildWriteMap();
  EXPECT_EQ(g_Memory.WriteMap[0x008], MapEntry{BLOCK_UNMAPPED});
  EXPECT_EQ(g_Memory.WriteMap[0x000], g_Memory.ReadMap[0x000]);
}

TEST_F(MemoryMapTest, WorkRamBanksMapLinearly)
{
  g_Memory.MapWorkRamAndSram();
  EXPECT_EQ(HostAddress(g_Memory.ReadMap[0x7E0], 0x7E0000), g_Memory.WorkRam);
  EXPECT_EQ(HostAddress(g_Memory.ReadMap[0x7EF], 0x7EFFFF), g_Memory.WorkRam + 0xFFFF);
  EXPECT_EQ(HostAddress(g_Memory.ReadMap[0x7F0], 0x7F0000), g_Memory.WorkRam + 0x10000);
  EXPECT_EQ(g_Memory.ReadMap[0x700], MapEntry{BLOCK_SRAM_LOROM});
  EXPECT_EQ(g_Memory.ReadMap[0x77F], MapEntry{BLOCK_SRAM_LOROM});
  EXPECT_EQ(g_Memory.BlockIsRam[0x7F5], 1);
}

} // namespace

namespace
{

// Freeing the machine's memory leaves no map entry pointing into the freed
// buffers: a later access through the maps (a machine reset after a new
// allocation, before the next cartridge builds its map) reaches a handler,
// never freed memory.
TEST(MemoryLifetimeTest, FreedMemoryLeavesNoHostPointerInTheMaps)
{
  StartTestMachine();
  ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
  ASSERT_FALSE(IsMapKind(g_Memory.ReadMap[0x008])); // ROM at $00:8000 is a host pointer
  HeadlessShutdown();                               // frees the machine's memory
  size_t host_pointers = 0;
  for (uint32_t block = 0; block < MAP_BLOCK_COUNT; block++)
  {
    host_pointers += !IsMapKind(g_Memory.ReadMap[block]) + !IsMapKind(g_Memory.WriteMap[block]);
    host_pointers += !IsMapKind(g_Sa1Map.ReadMap[block]) + !IsMapKind(g_Sa1Map.WriteMap[block]);
  }
  EXPECT_EQ(host_pointers, 0u);
  // The other tests of this program find the machine as they expect it.
  StartTestMachine();
}

} // namespace
