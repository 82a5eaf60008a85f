#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/freeze_blocks.h"
#include "common/states/freezefile.h"
#include "tests/common/states/freeze_files.h"
#include "tests/support/machine.h"

// The block layouts as they land in a slot written by SaveFreezeFile and
// decompressed by gzip: every tag, length and zero tail, the order of the
// blocks, and where the members fall inside a block.

namespace
{

std::vector<uint8_t> SaveAndDecompress(const std::string& path)
{
  EXPECT_TRUE(SaveFreezeFile(path.c_str()));
  return DecompressWithGzip(path);
}

std::vector<std::string> Tags(const std::vector<StoredBlock>& blocks)
{
  std::vector<std::string> tags;
  for (const StoredBlock& block : blocks)
    tags.push_back(block.tag);
  return tags;
}

TEST(FreezeBlocksTest, EveryBlockHasTheFormatsLengthAndZeroTail)
{
  StartTestMachine(true);
  std::string folder = MakeTempFolder();
  ASSERT_TRUE(LoadTestImage(MakeChipCartridge(CHIP_CARTRIDGE_SA1), "sa1.sfc"));
  ASSERT_EQ(g_Settings.SA1, 1);
  std::vector<uint8_t> sa1 = SaveAndDecompress(folder + "/sa1.000");
  ASSERT_TRUE(LoadTestImage(MakeChipCartridge(CHIP_CARTRIDGE_SPC7110), "spc7110.sfc"));
  ASSERT_EQ(g_Settings.SPC7110RTC, 1);
  std::vector<uint8_t> spc7110 = SaveAndDecompress(folder + "/spc7110.000");
  std::vector<StoredBlock> sa1_blocks = ListStoredBlocks(sa1);
  std::vector<StoredBlock> spc7110_blocks = ListStoredBlocks(spc7110);

  // Both streams are whole: the last block ends the stream.
  ASSERT_FALSE(sa1_blocks.empty());
  ASSERT_FALSE(spc7110_blocks.empty());
  EXPECT_EQ(sa1_blocks.back().data + sa1_blocks.back().length, sa1.size());
  EXPECT_EQ(spc7110_blocks.back().data + spc7110_blocks.back().length, spc7110.size());
  const std::vector<std::string> common = {"NAM", "CPU", "REG", "PPU", "DMA", "VRA", "RAM",
                                           "SRA", "FIL", "APU", "ARE", "ARA", "SOU"};
  std::vector<std::string> with_sa1 = common, with_spc7110 = common;
  with_sa1.insert(with_sa1.end(), {"SA1", "SAR"});
  with_spc7110.insert(with_spc7110.end(), {"SP7", "RTC"});
  EXPECT_EQ(Tags(sa1_blocks), with_sa1);
  EXPECT_EQ(Tags(spc7110_blocks), with_spc7110);

  struct Triple
  {
    const char* tag;
    uint32_t length;
    uint32_t zero_tail; // first byte of the zero tail
  } triples[] = {
      {"CPU", 56, 33},   {"REG", 16, 16},       {"PPU", 2774, 2625}, {"DMA", 176, 152},
      {"APU", 222, 221}, {"ARE", 8, 7},         {"SOU", 1592, 984},  {"SA1", 32849, 24},
      {"SAR", 16, 16},   {"SP7", 65596, 65596}, {"RTC", 24, 24},
  };
  for (const Triple& t : triples)
  {
    bool in_sa1 = FindStoredBlock(sa1_blocks, t.tag) != nullptr;
    const std::vector<uint8_t>& stream = in_sa1 ? sa1 : spc7110;
    const StoredBlock* block = FindStoredBlock(in_sa1 ? sa1_blocks : spc7110_blocks, t.tag);
    ASSERT_NE(block, nullptr) << t.tag;
    EXPECT_EQ(block->length, t.length) << t.tag;
    for (uint32_t i = t.zero_tail; i < block->length; i++)
      ASSERT_EQ(stream[block->data + i], 0) << t.tag << " byte " << i;
  }
  struct Raw
  {
    const char* tag;
    uint32_t length;
  } raws[] = {{"VRA", 65536}, {"RAM", 131072}, {"SRA", 524288}, {"FIL", 32768}, {"ARA", 65536}};
  for (const Raw& r : raws)
    EXPECT_EQ(FindStoredBlock(sa1_blocks, r.tag)->length, r.length) << r.tag;
}

TEST(FreezeBlocksTest, MembersLandAtTheirPlacesInTheBlock)
{
  StartTestMachine(true);
  ASSERT_TRUE(LoadTestImage(MakeLoRomImage(), "layout.sfc"));
  // Members set to marks (the machine is not run again before the save).
  g_Cpu.EventKind = EVENT_HTIMER_AFTER_HBLANK;
  g_Cpu.FastRomSpeed = 6;
  g_Reg.PC = 0x8765;
  g_Ppu.Bg[3].TilemapSize = 3;
  g_Ppu.Sprites[127].Large = 0x80;
  g_Ppu.ScreenHeight = 239;
  g_Ppu.MultiplyPending = 1;
  g_Ppu.WindowLogic[5] = 2;
  g_Ppu.Window2Inside[5] = 0x77;
  g_Ppu.OamData[543] = 0x5A;
  g_Ppu.MouseSpeed[1] = 2;
  g_Dma[3].ReverseTransfer = 0xA5;
  g_Dma[7].HdmaFirstLine = 0xC3;
  g_SoundCpu.TimerTargetWritten[2] = 0x42;
  g_SpcReg.PC = 0x1234;
  g_SoundDsp.EchoLength = 0x01020304;
  g_SoundDsp.Voices[7].EnvelopeMode = 0x09;
  g_SoundDsp.Voices[0].FilterHistory[1] = -2; // stored as its low 16 bits
  std::string path = MakeTempFolder() + "/layout.000";
  std::vector<uint8_t> stream = SaveAndDecompress(path);
  std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  struct Mark
  {
    const char* tag;
    uint32_t at;
    uint8_t byte;
  } marks[] = {
      {"CPU", 8, 3},  // the 9-byte head ends with the event kind
      {"CPU", 32, 6}, // low byte of the fast-ROM cycles
      {"REG", 14, 0x87},
      {"REG", 15, 0x65},
      {"PPU", 13 + 33 + 10, 3}, // BG4's screen size, low byte
      {"PPU", 571 + 11 * 127 + 10, 0x80},
      {"PPU", 2018, 239},
      {"PPU", 2073, 1},
      {"PPU", 2622, 1}, // the product flag twice
      {"PPU", 2042 + 25, 2},
      {"PPU", 2071, 0x77}, // colour window
      {"PPU", 2621, 0x5A},
      {"PPU", 2624, 2},
      {"DMA", 57, 0xA5},  // channel 3 starts at byte 57
      {"DMA", 151, 0xC3}, // channel 7 ends at byte 151
      {"APU", 220, 0x42},
      {"ARE", 5, 0x12},
      {"ARE", 6, 0x34},
      {"SOU", 20, 0x01},
      {"SOU", 23, 0x04},  // echo length
      {"SOU", 983, 0x09}, // voice 7 ends at byte 983
      {"SOU", 48 + 99, 0xFF},
      {"SOU", 48 + 100, 0xFE}, // voice 0's second previous sample
  };
  for (const Mark& m : marks)
  {
    const StoredBlock* block = FindStoredBlock(blocks, m.tag);
    ASSERT_NE(block, nullptr) << m.tag;
    EXPECT_EQ(stream[block->data + m.at], m.byte) << m.tag << " byte " << m.at;
  }
}

} // namespace
