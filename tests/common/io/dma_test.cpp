#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/chips/chips.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sdd1/sdd1.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/cpuio.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/render/tile.h"
#include "common/settings.h"
#include "tests/support/machine.h"

namespace
{

class DmaTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
  }

  void TearDown() override
  {
    g_TitleFlags = TitleFlags{};
    g_Settings.SDD1 = 0;
    g_Settings.SDD1Pack = 1;
    g_Settings.SPC7110 = 0;
    g_Sa1.Sa1CharacterDma = 0;
    g_Memory.Sdd1PackIndex = nullptr;
    g_Memory.Sdd1PackData = nullptr;
    g_Memory.Sdd1PackDataSize = 0;
    g_Memory.Sdd1PackEntries = 0;
    g_Memory.Sdd1UsageLogEntries = 0;
    InstallCartridgeChips();
  }

  // Sets channel n up through its registers, as a program would.
  static void SetChannel(int n, uint8_t control, uint8_t b_port, uint32_t a_address, uint16_t count)
  {
    uint16_t base = static_cast<uint16_t>(0x4300 + n * 0x10);
    WriteCpuRegister(control, base + 0);
    WriteCpuRegister(b_port, base + 1);
    WriteCpuRegister(static_cast<uint8_t>(a_address), base + 2);
    WriteCpuRegister(static_cast<uint8_t>(a_address >> 8), base + 3);
    WriteCpuRegister(static_cast<uint8_t>(a_address >> 16), base + 4);
    WriteCpuRegister(static_cast<uint8_t>(count), base + 5);
    WriteCpuRegister(static_cast<uint8_t>(count >> 8), base + 6);
  }

  static void SetVramAddress(uint16_t address)
  {
    WritePpuRegister(static_cast<uint8_t>(address), 0x2116);
    WritePpuRegister(static_cast<uint8_t>(address >> 8), 0x2117);
  }

  static void SetWramPort(uint32_t address)
  {
    WritePpuRegister(static_cast<uint8_t>(address), 0x2181);
    WritePpuRegister(static_cast<uint8_t>(address >> 8), 0x2182);
    WritePpuRegister(static_cast<uint8_t>(address >> 16), 0x2183);
  }

  static void FillWorkRam(uint32_t offset, uint32_t size)
  {
    for (uint32_t i = 0; i < size; i++)
      g_Memory.WorkRam[offset + i] = static_cast<uint8_t>(i * 7 + 3);
  }

  // Master cycles elapsed since (line, cycles), across one frame wrap at most.
  static int64_t ElapsedSince(uint32_t line, int32_t cycles)
  {
    int64_t lines = static_cast<int64_t>(g_Cpu.Line) - line;
    if (lines < 0)
      lines += LinesPerFrame();
    return lines * g_Settings.CyclesPerLine + g_Cpu.Cycles - cycles;
  }
};

TEST_F(DmaTest, VramTransfersInTheCommonModes)
{
  FillWorkRam(0x1000, 0x40);
  const struct
  {
    uint8_t mode;
    uint8_t b_port;
    uint8_t vram_control;
    // VRAM bytes written, relative to the start, one per source byte.
    std::vector<uint32_t> targets;
  } cases[] = {
      {1, 0x18, 0x80, {0, 1, 2, 3, 4, 5}}, // words, low then high
      {0, 0x18, 0x00, {0, 2, 4, 6}},       // low bytes only
      {0, 0x19, 0x80, {1, 3, 5, 7}},       // high bytes only
      {1, 0x18, 0x80, {0, 1, 2}},          // a count of 3 ends inside the pattern
  };
  for (const auto& c : cases)
  {
    std::memset(g_Memory.VideoRam, 0, VIDEO_RAM_SIZE);
    WritePpuRegister(c.vram_control, 0x2115);
    SetVramAddress(0x0800);
    SetChannel(0, c.mode, c.b_port, 0x7E1000, static_cast<uint16_t>(c.targets.size()));
    WriteCpuRegister(0x01, 0x420B);
    for (size_t k = 0; k < c.targets.size(); k++)
      EXPECT_EQ(g_Memory.VideoRam[0x1000 + c.targets[k]], g_Memory.WorkRam[0x1000 + k])
          << "mode " << int{c.mode} << " byte " << k;
  }
  // Mode 1 with 3 bytes: one more low byte after the first word.
  EXPECT_EQ(g_Memory.VideoRam[0x1003], 0);
  EXPECT_EQ(g_Ppu.VramAddress, 0x0801);
}

TEST_F(DmaTest, VramWordBlocksWrapAndMarkTheirTilesStale)
{
  for (int n = 0; n < TILE_CACHE_COUNT; n++)
    std::fill(g_PpuInt.tileCacheState[n], g_PpuInt.tileCacheState[n] + TILE_SLOTS[n], TILE_HAS_PIXELS);
  FillWorkRam(0x0400, 5);
  WritePpuRegister(0x80, 0x2115);
  SetVramAddress(0x7FFF); // bytes $FFFE-$FFFF, then $0000-$0002
  SetChannel(0, 0x01, 0x18, 0x7E0400, 5);
  RunDmaChannel(0);
  const uint32_t targets[5] = {0xFFFE, 0xFFFF, 0x0000, 0x0001, 0x0002};
  for (int k = 0; k < 5; k++)
  {
    EXPECT_EQ(g_Memory.VideoRam[targets[k]], g_Memory.WorkRam[0x0400 + k]) << k;
    for (int n = 0; n < TILE_CACHE_COUNT; n++)
      EXPECT_EQ(g_PpuInt.tileCacheState[n][targets[k] >> TILE_SHIFT[n]], TILE_STALE) << k;
  }
  EXPECT_EQ(g_PpuInt.tileCacheState[0][1], TILE_HAS_PIXELS);
  EXPECT_EQ(g_PpuInt.tileCacheState[0][(0xFFFE >> 4) - 1], TILE_HAS_PIXELS);
  EXPECT_EQ(g_Ppu.VramAddress, 0x8001); // two words; the fifth byte is a low byte
  EXPECT_EQ(IoRegisterImage()[0x2118], g_Memory.WorkRam[0x0404]);
  EXPECT_EQ(IoRegisterImage()[0x2119], g_Memory.WorkRam[0x0403]);

  // With address remapping every word goes through the remap.
  WritePpuRegister(0x84, 0x2115);
  SetVramAddress(0x0021);
  SetChannel(0, 0x01, 0x18, 0x7E0400, 4);
  RunDmaChannel(0);
  EXPECT_EQ(g_Memory.VideoRam[0x0009 * 2], g_Memory.WorkRam[0x0400]);
  EXPECT_EQ(g_Memory.VideoRam[0x0009 * 2 + 1], g_Memory.WorkRam[0x0401]);
  EXPECT_EQ(g_Memory.VideoRam[0x0011 * 2], g_Memory.WorkRam[0x0402]); // $0022 remaps to $0011
}

// The one-port and column transfers into VRAM against the port's rules
// applied byte by byte: the byte goes to the low or high half of the word at
// the address, and the address steps when the port written is the one
// $2115 bit 7 names.  Tiles touched are stale, their neighbours not.
TEST_F(DmaTest, VramBytesAndColumnsLandAsThePortPlacesThem)
{
  const struct
  {
    const char* what;
    uint8_t mode, b_port, vram_control;
    uint16_t start;
    uint16_t count;
  } cases[] = {
      {"low bytes, stepping after the low byte, wrapping at the end of VRAM", 0, 0x18, 0x00, 0x7FFD, 9},
      {"high bytes, stepping after the high byte, across tiles", 0, 0x19, 0x80, 0x0011, 70},
      {"low bytes a column apart", 0, 0x18, 0x01, 0x7FA0, 12},
      {"high bytes 128 words apart", 0, 0x19, 0x82, 0x0003, 9},
      {"words down a column, an odd count, wrapping", 1, 0x18, 0x81, 0x7F80, 11},
      {"words 128 apart", 1, 0x18, 0x83, 0x1234, 8},
      {"low bytes while the address steps after the high byte", 0, 0x18, 0x80, 0x0400, 5},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    FillWorkRam(0x1000, c.count);
    std::vector<uint8_t> expected(VIDEO_RAM_SIZE, 0x5A);
    std::memset(g_Memory.VideoRam, 0x5A, VIDEO_RAM_SIZE);
    for (int n = 0; n < TILE_CACHE_COUNT; n++)
      std::fill(g_PpuInt.tileCacheState[n], g_PpuInt.tileCacheState[n] + TILE_SLOTS[n], TILE_HAS_PIXELS);
    std::vector<bool> touched(VIDEO_RAM_SIZE, false);
    const uint32_t step = (c.vram_control & 3) == 0 ? 1 : (c.vram_control & 3) == 1 ? 32 : 128;
    const bool after_high = c.vram_control & 0x80;
    uint16_t address = c.start;
    uint8_t last[2] = {IoRegisterImage()[0x2118], IoRegisterImage()[0x2119]};
    for (uint32_t k = 0; k < c.count; k++)
    {
      const bool high = c.mode == 1 ? (k & 1) : c.b_port == 0x19;
      const uint32_t at = ((address << 1) | (high ? 1 : 0)) & 0xFFFF;
      expected[at] = g_Memory.WorkRam[0x1000 + k];
      touched[at] = true;
      last[high] = g_Memory.WorkRam[0x1000 + k];
      if (high == after_high)
        address = static_cast<uint16_t>(address + step);
    }
    WritePpuRegister(c.vram_control, 0x2115);
    SetVramAddress(c.start);
    SetChannel(0, c.mode, c.b_port, 0x7E1000, c.count);
    RunDmaChannel(0);
    for (uint32_t at = 0; at < VIDEO_RAM_SIZE; at++)
      ASSERT_EQ(g_Memory.VideoRam[at], expected[at]) << "VRAM byte " << std::hex << at;
    EXPECT_EQ(g_Ppu.VramAddress, address);
    EXPECT_EQ(IoRegisterImage()[0x2118], last[0]);
    EXPECT_EQ(IoRegisterImage()[0x2119], last[1]);
    for (int n = 0; n < TILE_CACHE_COUNT; n++)
    {
      std::vector<bool> stale(TILE_SLOTS[n], false);
      for (uint32_t at = 0; at < VIDEO_RAM_SIZE; at++)
        if (touched[at])
          stale[at >> TILE_SHIFT[n]] = true;
      for (uint32_t slot = 0; slot < TILE_SLOTS[n]; slot++)
        ASSERT_EQ(g_PpuInt.tileCacheState[n][slot], stale[slot] ? TILE_STALE : TILE_HAS_PIXELS)
            << "cache " << n << " slot " << slot;
    }
  }
}

// Transfers through the work-RAM port against the bus read byte by byte:
// the source as the map gives it (work RAM below $2000, the register image
// in the PPU page, the ROM), each byte stored at the port's address, which
// wraps at 128 KB, and in the port's image byte, which a source in the PPU
// page reads back.
TEST_F(DmaTest, WorkRamPortTransfersReadWhatTheTransferHasWritten)
{
  const struct
  {
    const char* what;
    uint8_t control;
    uint32_t source;
    uint32_t port;
    uint16_t count;
  } cases[] = {
      {"into work RAM just after the source: the first bytes repeat", 0x00, 0x000100, 0x000104, 24},
      {"into work RAM just before the source", 0x00, 0x000108, 0x000100, 24},
      {"the port's address wraps at the end of work RAM", 0x00, 0x008000, 0x01FFFD, 6},
      {"a source through the port's own image byte", 0x00, 0x00217D, 0x004000, 6},
      {"decrementing from the PPU page into work RAM", 0x10, 0x002002, 0x005000, 6},
      {"a fixed source", 0x08, 0x000123, 0x006000, 5},
      {"a decrementing source into work RAM just after it", 0x10, 0x000310, 0x000311, 12},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    FillWorkRam(0, 0x20000);
    for (uint32_t i = 0; i < 0x200; i++)
      IoRegisterImage()[0x2000 + i] = static_cast<uint8_t>(i * 13 + 1);
    SetWramPort(c.port);
    SetChannel(0, c.control, 0x80, c.source, c.count);
    std::vector<uint8_t> work(g_Memory.WorkRam, g_Memory.WorkRam + 0x20000);
    std::vector<uint8_t> image(IoRegisterImage(), IoRegisterImage() + 0x8000);
    const int32_t step = (c.control & 0x08) ? 0 : (c.control & 0x10) ? -1 : 1;
    auto read = [&](uint16_t offset) -> uint8_t
    {
      if (offset < 0x2000)
        return work[offset];
      if (offset < 0x2200)
        return image[offset];
      return g_Memory.RomImage[offset & 0x7FFF];
    };
    uint32_t port = c.port;
    uint16_t offset = static_cast<uint16_t>(c.source);
    for (uint32_t k = 0; k < c.count; k++)
    {
      const uint8_t value = read(offset);
      work[port] = value;
      image[0x2180] = value;
      port = (port + 1) & 0x1FFFF;
      offset = static_cast<uint16_t>(offset + step);
    }
    RunDmaChannel(0);
    EXPECT_EQ(std::memcmp(g_Memory.WorkRam, work.data(), work.size()), 0);
    EXPECT_EQ(IoRegisterImage()[0x2180], image[0x2180]);
    EXPECT_EQ(g_Ppu.WramAddress, port);
  }
}

TEST_F(DmaTest, OamAndPaletteTransfers)
{
  FillWorkRam(0x2000, 544);
  WritePpuRegister(0, 0x2102);
  WritePpuRegister(0, 0x2103);
  SetChannel(1, 0x00, 0x04, 0x7E2000, 544);
  WriteCpuRegister(0x02, 0x420B);
  EXPECT_EQ(std::memcmp(g_Ppu.OamData, g_Memory.WorkRam + 0x2000, 544), 0);
  EXPECT_EQ(g_Ppu.Sprites[1].X & 0xFF, g_Memory.WorkRam[0x2004]);
  EXPECT_EQ(g_Ppu.Sprites[1].Y, g_Memory.WorkRam[0x2005]);

  // 512 bytes fill the palette; bit 15 of every colour stays clear.
  FillWorkRam(0x3000, 512);
  WritePpuRegister(0, 0x2121);
  SetChannel(2, 0x02, 0x22, 0x7E3000, 512);
  WriteCpuRegister(0x04, 0x420B);
  for (int i = 0; i < 256; i++)
  {
    uint16_t expected = static_cast<uint16_t>(g_Memory.WorkRam[0x3000 + 2 * i] |
                                              ((g_Memory.WorkRam[0x3001 + 2 * i] & 0x7F) << 8));
    EXPECT_EQ(g_Ppu.Palette[i], expected) << i;
  }
  EXPECT_EQ(g_Ppu.CgramAddress, 0);
}

TEST_F(DmaTest, ChargesEightCyclesPerByteAndLeavesCountZero)
{
  SetChannel(3, 0x00, 0x18, 0x7E4000, 100);
  g_Cpu.Line = 10;
  g_Cpu.Cycles = 0;
  RunDmaChannel(3);
  EXPECT_EQ(g_Cpu.Cycles, 8 + 8 * 100);
  EXPECT_EQ(ReadCpuRegister(0x4335), 0);
  EXPECT_EQ(ReadCpuRegister(0x4336), 0);
  EXPECT_EQ(ReadCpuRegister(0x4332), 0x64); // A address after the transfer: $4064
  EXPECT_EQ(ReadCpuRegister(0x4333), 0x40);
  EXPECT_EQ(g_Dma[3].TransferBytes, 0);
  EXPECT_EQ(g_Cpu.InDma, 0);
}

TEST_F(DmaTest, ZeroCountMoves64KAndTheSchedulerCatchesUp)
{
  // 65536 bytes into the VRAM data ports.
  for (uint32_t i = 0; i < 0x10000; i++)
    g_Memory.WorkRam[i] = static_cast<uint8_t>(i ^ (i >> 8));
  WritePpuRegister(0x80, 0x2115);
  SetVramAddress(0);
  SetChannel(0, 0x01, 0x18, 0x7E0000, 0);
  // The transfer outlasts a frame: a long frame keeps the line count simple.
  uint32_t lines_per_frame = g_Cpu.NtscLinesPerFrame;
  g_Cpu.NtscLinesPerFrame = 1000;
  g_Cpu.Line = 20;
  g_Cpu.Cycles = 100;
  g_Cpu.NextEvent = g_Settings.HBlankStartCycle;
  g_Cpu.EventKind = EVENT_HBLANK_START;
  RunDmaChannel(0);
  g_Cpu.NtscLinesPerFrame = lines_per_frame;
  EXPECT_EQ(std::memcmp(g_Memory.VideoRam, g_Memory.WorkRam, 0x10000), 0);
  EXPECT_EQ(ElapsedSince(20, 100), 8 + 524288);
  // The scheduler has run every event the transfer spanned.
  EXPECT_GE(g_Cpu.NextEvent, g_Cpu.Cycles);
}

TEST_F(DmaTest, ZeroCountTitleFlags)
{
  FillWorkRam(0, 0x2001);
  g_TitleFlags.TitleDmaShortZeroCount = 1;
  SetWramPort(0x10000);
  SetChannel(0, 0x00, 0x80, 0x000000, 0);
  g_Cpu.Line = 0;
  g_Cpu.Cycles = 0;
  RunDmaChannel(0);
  EXPECT_EQ(ElapsedSince(0, 0), 8 + 8 * 8192);
  EXPECT_EQ(g_Ppu.WramAddress, 0x10000u + 8192);
  g_TitleFlags.TitleDmaShortZeroCount = 0;

  // A zero count that moves nothing but the first byte of its pattern.
  g_TitleFlags.TitleDmaZeroCountNone = 1;
  const struct
  {
    uint8_t mode;
    uint32_t bytes;
  } cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 0}};
  for (const auto& c : cases)
  {
    SetWramPort(0x18000);
    SetChannel(0, c.mode, 0x80, 0x000010, 0);
    g_Cpu.Cycles = 0;
    RunDmaChannel(0);
    EXPECT_EQ(g_Cpu.Cycles, 8) << "mode " << int{c.mode};
    EXPECT_EQ(g_Ppu.WramAddress, 0x18000u + c.bytes) << "mode " << int{c.mode};
  }
  // Backwards, nothing moves at all.
  SetWramPort(0x18000);
  SetChannel(0, 0x80, 0x80, 0x000010, 0);
  RunDmaChannel(0);
  EXPECT_EQ(g_Dma[0].AAddress, 0x0010);
  EXPECT_EQ(g_Ppu.WramAddress, 0x18000u);
}

// HDMA reaching a channel while the channel's general DMA runs (a line's
// transfer, or the frame's set-up for a channel enabled in $420C) ends the
// DMA there: only the bytes whose 8-cycle slots come before the event move,
// the address and count registers show where it stopped, and the CPU goes on
// after the event.  HDMA on other channels, a passed H-blank and the lines
// of V-blank end nothing.
TEST_F(DmaTest, HdmaOnTheChannelEndsItsTransfer)
{
  const int32_t line_cycles = g_Settings.CyclesPerLine;
  const int32_t hblank = g_Settings.HBlankStartCycle;
  const uint32_t last_line = LinesPerFrame() - 1;
  constexpr uint32_t COUNT = 1000;
  const struct
  {
    const char* what;
    uint32_t line;
    int32_t cycles;
    uint8_t next_event; // the scheduler's next event in the line
    uint8_t active;     // channels HDMA runs this frame
    uint8_t enabled;    // $420C
    int64_t event;      // cycles from the request to the event that ends the DMA; -1: none
  } cases[] = {
      {"this line's transfer", 10, 100, EVENT_HBLANK_START, 0x04, 0x00, hblank - 100},
      {"another channel's transfer", 10, 100, EVENT_HBLANK_START, 0x02, 0x00, -1},
      {"the next line's transfer", 10, hblank + 8, EVENT_LINE_END, 0x04, 0x00, line_cycles - 8},
      {"the frame's set-up", last_line, 100, EVENT_LINE_END, 0x00, 0x04, line_cycles - 100},
      {"a set-up without the channel", last_line, 100, EVENT_LINE_END, 0x00, 0x02, -1},
      {"V-blank lines", 230, 100, EVENT_HBLANK_START, 0x04, 0x00, -1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    SetWramPort(0x4000);
    SetChannel(2, 0x00, 0x80, 0x008000, COUNT);
    // Channel 2's HDMA is inside a run that sends nothing on this line.
    g_Dma[2].LineCount = 100;
    g_Dma[2].HdmaSingleTransfer = 1;
    g_Dma[2].HdmaFirstLine = 0;
    IoRegisterImage()[0x420C] = c.enabled;
    g_PpuInt.HdmaActiveChannels = c.active;
    g_Cpu.Line = c.line;
    g_Cpu.Cycles = c.cycles;
    g_Cpu.EventKind = c.next_event;
    g_Cpu.NextEvent = c.next_event == EVENT_HBLANK_START ? hblank : line_cycles;
    RunDmaChannel(2);
    const uint32_t moved = c.event < 0 ? COUNT : static_cast<uint32_t>((c.event - 8) / 8);
    EXPECT_EQ(g_Ppu.WramAddress, 0x4000u + moved);
    EXPECT_EQ(g_Dma[2].AAddress, 0x8000u + moved);
    EXPECT_EQ(g_Dma[2].TransferBytes, COUNT - moved);
    EXPECT_EQ(ReadCpuRegister(0x4325) | (ReadCpuRegister(0x4326) << 8), static_cast<int>(COUNT - moved));
    EXPECT_EQ(ReadCpuRegister(0x4322) | (ReadCpuRegister(0x4323) << 8), static_cast<int>(0x8000 + moved));
    if (c.event >= 0)
    {
      EXPECT_GE(ElapsedSince(c.line, c.cycles), c.event) << "the CPU goes on after the event";
    }
    EXPECT_EQ(g_Cpu.InDma, 0);
  }
  IoRegisterImage()[0x420C] = 0;
  g_PpuInt.HdmaActiveChannels = 0;
}

// A channel whose turn in a $420B request comes after HDMA reached it never
// runs: channel 0's transfer spans the H-blank in which HDMA runs channel 2.
TEST_F(DmaTest, HdmaBeforeItsTurnCancelsAChannelsRequest)
{
  SetWramPort(0x4000);
  SetChannel(0, 0x08, 0xFF, 0x008000, 1000);
  SetChannel(2, 0x00, 0x80, 0x008000, 16);
  g_Dma[2].LineCount = 100;
  g_Dma[2].HdmaSingleTransfer = 1;
  g_Dma[2].HdmaFirstLine = 0;
  g_PpuInt.HdmaActiveChannels = 0x04;
  g_Cpu.Line = 10;
  g_Cpu.Cycles = 100;
  g_Cpu.EventKind = EVENT_HBLANK_START;
  g_Cpu.NextEvent = g_Settings.HBlankStartCycle;
  WriteCpuRegister(0x05, 0x420B);
  EXPECT_EQ(g_Dma[0].TransferBytes, 0) << "channel 0 ran whole";
  EXPECT_EQ(g_Dma[2].TransferBytes, 16) << "channel 2 never started";
  EXPECT_EQ(g_Dma[2].AAddress, 0x8000);
  EXPECT_EQ(g_Ppu.WramAddress, 0x4000u);
  EXPECT_EQ(g_GeneralDmaPending, 0);
  g_PpuInt.HdmaActiveChannels = 0;

  // Without HDMA on channel 2 the same request runs both.
  SetChannel(0, 0x08, 0xFF, 0x008000, 1000);
  g_Cpu.Cycles = 100;
  WriteCpuRegister(0x05, 0x420B);
  EXPECT_EQ(g_Dma[2].TransferBytes, 0);
  EXPECT_EQ(g_Ppu.WramAddress, 0x4000u + 16);
}

TEST_F(DmaTest, WorkRamToItsOwnPortMovesNothing)
{
  FillWorkRam(0x5000, 16);
  SetWramPort(0x6000);
  std::memset(g_Memory.WorkRam + 0x6000, 0xEE, 16);
  SetChannel(0, 0x00, 0x80, 0x7F5000, 16);
  g_Cpu.Cycles = 0;
  RunDmaChannel(0);
  EXPECT_EQ(g_Dma[0].AAddress, 0x5010);
  EXPECT_EQ(g_Memory.WorkRam[0x6000], 0xEE);
  EXPECT_EQ(g_Ppu.WramAddress, 0x6000u);
  EXPECT_EQ(g_Cpu.Cycles, 8 + 8 * 16);
}

TEST_F(DmaTest, SourceWrapsInsideItsBank)
{
  // $00:FFFF is the last ROM byte; $00:0000 is work RAM, not bank $01.
  g_Memory.RomImage[0x7FFF] = 0xC1;
  g_Memory.WorkRam[0] = 0xC2;
  SetWramPort(0x8000);
  SetChannel(0, 0x00, 0x80, 0x00FFFF, 2);
  RunDmaChannel(0);
  EXPECT_EQ(g_Memory.WorkRam[0x8000], 0xC1);
  EXPECT_EQ(g_Memory.WorkRam[0x8001], 0xC2);
  EXPECT_EQ(g_Dma[0].AAddress, 0x0001);
}

TEST_F(DmaTest, EachBlockOfTheSourceIsResolvedThroughTheMap)
{
  // $00:1FFE-$00:1FFF are work RAM, $00:2000 is the PPU page, read from the
  // register image; the work-RAM bytes behind it are never read.
  g_Memory.WorkRam[0x1FFE] = 0x11;
  g_Memory.WorkRam[0x1FFF] = 0x22;
  g_Memory.WorkRam[0x2000] = 0x99;
  g_Memory.WorkRam[0x2001] = 0x99;
  IoRegisterImage()[0x2000] = 0x33;
  IoRegisterImage()[0x2001] = 0x44;
  SetWramPort(0x9000);
  SetChannel(0, 0x00, 0x80, 0x001FFE, 4);
  RunDmaChannel(0);
  EXPECT_EQ(g_Memory.WorkRam[0x9000], 0x11);
  EXPECT_EQ(g_Memory.WorkRam[0x9001], 0x22);
  EXPECT_EQ(g_Memory.WorkRam[0x9002], 0x33);
  EXPECT_EQ(g_Memory.WorkRam[0x9003], 0x44);
}

TEST_F(DmaTest, DecrementingAndFixedSources)
{
  FillWorkRam(0x0FF0, 0x20);
  SetWramPort(0xA000);
  SetChannel(0, 0x10, 0x80, 0x001000, 16); // decrement, from the work-RAM mirror
  RunDmaChannel(0);
  EXPECT_EQ(g_Dma[0].AAddress, 0x0FF0);
  for (int k = 0; k < 16; k++)
    EXPECT_EQ(g_Memory.WorkRam[0xA000 + k], g_Memory.WorkRam[0x1000 - k]) << k;

  SetChannel(0, 0x08, 0x80, 0x001000, 4); // fixed
  RunDmaChannel(0);
  EXPECT_EQ(g_Dma[0].AAddress, 0x1000);
  EXPECT_EQ(g_Memory.WorkRam[0xA013], g_Memory.WorkRam[0x1000]);
}

TEST_F(DmaTest, BusToMemoryReadsThePortsAndChargesTheWrites)
{
  for (int i = 0; i < 8; i++)
    g_Memory.VideoRam[0x2000 + i] = static_cast<uint8_t>(0xB0 + i);
  WritePpuRegister(0x80, 0x2115);
  SetVramAddress(0x1000);
  // Mode 1 from $2139/$213A: the prefetched word, then the following ones.
  SetChannel(0, 0x81, 0x39, 0x7E7000, 6);
  g_Cpu.Cycles = 0;
  RunDmaChannel(0);
  const uint8_t expected[6] = {0xB0, 0xB1, 0xB0, 0xB1, 0xB2, 0xB3};
  for (int k = 0; k < 6; k++)
    EXPECT_EQ(g_Memory.WorkRam[0x7000 + k], expected[k]) << k;
  EXPECT_EQ(g_Cpu.Cycles, 6 * 8); // work RAM's access time, no start cost
  EXPECT_EQ(g_Dma[0].AAddress, 0x7006);
}

TEST_F(DmaTest, RequestsOutsideTheChannelsOrDuringATransferAreIgnored)
{
  SetChannel(0, 0x00, 0x80, 0x000000, 4);
  SetWramPort(0xB000);
  g_Cpu.InDma = 1;
  RunDmaChannel(0);
  EXPECT_EQ(g_Ppu.WramAddress, 0xB000u);
  g_Cpu.InDma = 0;
  RunDmaChannel(8);
  RunDmaChannel(-1);
  EXPECT_EQ(g_Ppu.WramAddress, 0xB000u);
}

TEST_F(DmaTest, ResetFillsTheChannelRegisters)
{
  IoRegisterImage()[0x435C] = 0x5C;
  ResetDma();
  EXPECT_EQ(g_Dma[5].TransferMode, 0xFF);
  EXPECT_EQ(g_Dma[5].AAddressFixed, 1);
  EXPECT_EQ(g_Dma[5].AAddress, 0xFFFF);
  EXPECT_EQ(g_Dma[5].TransferBytes, 0xFFFF);
  EXPECT_EQ(IoRegisterImage()[0x4350], 0xFF);
  EXPECT_EQ(IoRegisterImage()[0x435B], 0xFF);
  EXPECT_EQ(IoRegisterImage()[0x435F], 0xFF);
  EXPECT_EQ(IoRegisterImage()[0x435C], 0x5C);
}

class Sdd1DmaTest : public DmaTest
{
protected:
  void SetUp() override
  {
    DmaTest::SetUp();
    g_Settings.SDD1 = 1;
    g_Settings.SDD1Pack = 0;
    InstallCartridgeChips();
  }

  // A fixed-address request from $C0:xxxx with decompression enabled.
  static void Request(uint16_t address, uint16_t count)
  {
    IoRegisterImage()[0x4801] = 0x01;
    SetChannel(0, 0x08, 0x18, 0xC00000 | address, count);
    RunDmaChannel(0);
  }
};

TEST_F(Sdd1DmaTest, MissingRequestsAreLoggedOnce)
{
  IoRegisterImage()[0x4804] = 0x02;
  Request(0x1000, 0x0200);
  Request(0x2000, 0x0200);
  Request(0x1000, 0x0200);
  ASSERT_EQ(g_Memory.Sdd1UsageLogEntries, 2u);
  const uint8_t first[8] = {0xC0, 0x10, 0x00, 0x02, 0x00, 0, 0, 0xF2};
  EXPECT_EQ(std::memcmp(g_Sdd1UsageLog[0].Bytes, first, 5), 0);
  EXPECT_EQ(g_Sdd1UsageLog[0].Bytes[7], first[7]);
  EXPECT_EQ(g_Sdd1UsageLog[1].Bytes[1], 0x20);
  EXPECT_EQ(IoRegisterImage()[0x4801], 0);
}

TEST_F(Sdd1DmaTest, PackEntriesReplaceTheSource)
{
  std::vector<uint8_t> data(0x300);
  for (size_t i = 0; i < data.size(); i++)
    data[i] = static_cast<uint8_t>(i + 1);
  IoRegisterImage()[0x4804] = 0x00;
  Sdd1PackIndexEntry entries[2] = {{(0x01000u << 4) | 0, 0x100, 0}, {(0x02000u << 4) | 0, 0x2F8, 0}};
  g_Memory.Sdd1PackIndex = reinterpret_cast<uint8_t*>(entries);
  g_Memory.Sdd1PackEntries = 2;
  g_Memory.Sdd1PackData = data.data();
  g_Memory.Sdd1PackDataSize = static_cast<uint32_t>(data.size());

  WritePpuRegister(0x00, 0x2115);
  SetVramAddress(0);
  Request(0x1000, 4);
  for (int k = 0; k < 4; k++)
    EXPECT_EQ(g_Memory.VideoRam[2 * k], data[0x100 + k]) << k;

  // An entry whose data runs past the pack reads zeros beyond its end.
  SetVramAddress(0x100);
  Request(0x2000, 16);
  for (int k = 0; k < 16; k++)
    EXPECT_EQ(g_Memory.VideoRam[0x200 + 2 * k], k < 8 ? data[0x2F8 + k] : 0) << k;
  EXPECT_EQ(g_Memory.Sdd1UsageLogEntries, 0u);
}

TEST_F(DmaTest, Spc7110PortFeedsTheTransfer)
{
  g_Settings.SPC7110 = 1;
  InstallCartridgeChips();
  // The port as the chip's registers leave it: offset $0800 in units of 2,
  // 16 bytes read, $100 bytes of the length counter left.
  auto set_port = [](uint16_t units, uint8_t unit_size, uint16_t counter, uint32_t position)
  {
    Spc7110State& s = g_Spc7110;
    s.Decompression[5] = static_cast<uint8_t>(units);
    s.Decompression[6] = static_cast<uint8_t>(units >> 8);
    s.Decompression[9] = static_cast<uint8_t>(counter);
    s.Decompression[10] = static_cast<uint8_t>(counter >> 8);
    s.UnitSize = unit_size;
    s.ReadPosition = position;
  };
  std::vector<uint8_t> output(0x10000);
  for (size_t i = 0; i < output.size(); i++)
    output[i] = static_cast<uint8_t>(i * 3);
  std::memcpy(g_Spc7110.OutputBuffer, output.data(), output.size());
  set_port(0x0800, 2, 0x100, 0x0010);
  SetWramPort(0xC000);
  SetChannel(0, 0x00, 0x80, 0x504800, 0x20);
  RunDmaChannel(0);
  uint32_t offset = 0x0800 * 2 + 0x10;
  for (int k = 0; k < 0x20; k++)
    EXPECT_EQ(g_Memory.WorkRam[0xC000 + k], output[offset + k]) << k;
  EXPECT_EQ(g_Spc7110.ReadPosition, 0x30u);
  EXPECT_EQ(g_Spc7110.Decompression[9] | (g_Spc7110.Decompression[10] << 8), 0xE0);
  EXPECT_EQ(g_Dma[0].AAddress, 0x4800); // ends where it started

  // A request that runs past the end of the buffer continues at its start.
  set_port(0, 1, 0, 0xFFF0);
  SetChannel(0, 0x00, 0x80, 0x504800, 0x20);
  RunDmaChannel(0);
  for (int k = 0; k < 0x20; k++)
    EXPECT_EQ(g_Memory.WorkRam[0xC020 + k], output[(0xFFF0 + k) & 0xFFFF]) << k;
  std::memset(g_Spc7110.OutputBuffer, 0, sizeof(g_Spc7110.OutputBuffer));
  set_port(0, 1, 0, 0);
}

TEST_F(DmaTest, Sa1CharacterConversionMakesPlanarTiles)
{
  // A 2-bit bitmap one character wide in bank $40 (ROM in this layout):
  // pixel (x, y) = (x + y) & 3, four pixels a byte, leftmost in bits 0-1.
  g_Sa1.Sa1CharacterDma = 1;
  IoRegisterImage()[0x2231] = 0x02; // 2 bits per pixel, 1 character per row
  for (int y = 0; y < 8; y++)
  {
    for (int half = 0; half < 2; half++)
    {
      uint8_t byte = 0;
      for (int i = 0; i < 4; i++)
        byte |= static_cast<uint8_t>(((half * 4 + i + y) & 3) << (2 * i));
      g_Memory.RomImage[y * 2 + half] = byte;
    }
  }
  WritePpuRegister(0x80, 0x2115);
  SetVramAddress(0x3000);
  SetChannel(0, 0x01, 0x18, 0x400000, 16);
  RunDmaChannel(0);
  for (int y = 0; y < 8; y++)
  {
    uint8_t plane0 = 0, plane1 = 0;
    for (int x = 0; x < 8; x++)
    {
      int pixel = (x + y) & 3;
      plane0 |= static_cast<uint8_t>((pixel & 1) << (7 - x));
      plane1 |= static_cast<uint8_t>(((pixel >> 1) & 1) << (7 - x));
    }
    EXPECT_EQ(g_Memory.VideoRam[0x6000 + 2 * y], plane0) << "row " << y;
    EXPECT_EQ(g_Memory.VideoRam[0x6001 + 2 * y], plane1) << "row " << y;
  }
}

} // namespace
