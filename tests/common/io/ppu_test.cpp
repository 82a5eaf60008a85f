#include <gtest/gtest.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/chips/chips.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/cgram_port.h"
#include "common/io/ppu.h"
#include "common/render/pixform.h"
#include "common/render/tile.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "tests/support/machine.h"

namespace
{

class PpuPortTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    ASSERT_TRUE(LoadTestImage(MakeLoRomImage()));
    g_Settings.RenderSixteenBit = 1;
    g_Settings.SoundEnabled = 0;
  }

  void TearDown() override
  {
    g_Settings.SA1 = 0;
    g_Settings.SuperFX = 0;
    g_Settings.SrtcPresent = 0;
    g_Settings.PAL = 0;
    g_BsxBroadcast.BsxTitleActive = 0;
    InstallCartridgeChips();
  }

  static void Write(uint16_t address, uint8_t value) { WritePpuRegister(value, address); }
  static uint8_t Read(uint16_t address) { return ReadPpuRegister(address); }

  // Makes lines pending, so that a flush shows as previousLine catching up.
  static void MakeLinesPending()
  {
    g_PpuInt.previousLine = 3;
    g_PpuInt.currentLine = 10;
  }
  static bool Flushed() { return g_PpuInt.previousLine == g_PpuInt.currentLine; }

  static void SetVramAddress(uint16_t address)
  {
    Write(0x2116, static_cast<uint8_t>(address));
    Write(0x2117, static_cast<uint8_t>(address >> 8));
  }
};

TEST_F(PpuPortTest, BrightnessWriteFlushesAndRebuildsOnlyWhenChanged)
{
  Write(0x2100, 0x0F);
  EXPECT_EQ(g_Ppu.Brightness, 15);
  EXPECT_EQ(g_PpuInt.brightnessRamp, BRIGHTNESS_TABLE[15]);

  // The same byte again: no flush and no table rebuild.
  MakeLinesPending();
  g_PpuInt.coloursChanged = false;
  g_PpuInt.brightnessRamp = nullptr;
  Write(0x2100, 0x0F);
  EXPECT_FALSE(Flushed());
  EXPECT_EQ(g_PpuInt.brightnessRamp, nullptr);
  EXPECT_FALSE(g_PpuInt.coloursChanged);

  // A darker value: flushed, rebuilt, the peak keeps the brightest seen.
  g_PpuInt.peakBrightness = 15;
  Write(0x2100, 0x87);
  EXPECT_TRUE(Flushed());
  EXPECT_EQ(g_Ppu.Brightness, 7);
  EXPECT_EQ(g_Ppu.ForcedBlank, 1);
  EXPECT_EQ(g_PpuInt.brightnessRamp, BRIGHTNESS_TABLE[7]);
  EXPECT_TRUE(g_PpuInt.coloursChanged);
  EXPECT_TRUE(g_PpuInt.directColourDirty);
  EXPECT_EQ(g_PpuInt.peakBrightness, 15);
  g_PpuInt.peakBrightness = 3;
  Write(0x2100, 0x09);
  EXPECT_EQ(g_PpuInt.peakBrightness, 9);
  EXPECT_EQ(g_Ppu.ForcedBlank, 0);
  EXPECT_EQ(IoRegisterImage()[0x2100], 0x09);
}

// Which writes draw the lines already latched before the new value takes
// effect: the picture settings do, and only for a value other than the one
// there; addresses, scrolls, the VRAM ports and the Mode 7 matrix never do
// (the OAM and CGRAM data ports have tests of their own).  Every one of these
// registers keeps the byte in the image.
TEST_F(PpuPortTest, OnlyPictureSettingsFlushAndOnlyForANewValue)
{
  struct Case
  {
    uint16_t first, last;
    bool flushes;
  };
  const Case cases[] = {
      {0x2100, 0x2101, true},  // INIDISP, OBSEL
      {0x2102, 0x2103, false}, // OAM address
      {0x2105, 0x210C, true},  // BGMODE, MOSAIC, tilemap and character bases
      {0x210D, 0x2119, false}, // scrolls, VRAM control, address and data
      {0x211A, 0x211A, true},  // M7SEL
      {0x211B, 0x2121, false}, // Mode 7 matrix and centre, CGRAM address
      {0x2123, 0x2133, true},  // windows, screen designations, colour math, SETINI's interlace bit
  };
  for (const Case& c : cases)
  {
    for (uint32_t address = c.first; address <= c.last; address++)
    {
      SCOPED_TRACE(testing::Message() << "register $" << std::hex << address);
      MakeLinesPending();
      Write(static_cast<uint16_t>(address), 0x01);
      EXPECT_EQ(Flushed(), c.flushes);
      EXPECT_EQ(IoRegisterImage()[address], 0x01);
      MakeLinesPending();
      Write(static_cast<uint16_t>(address), 0x01);
      EXPECT_FALSE(Flushed());
    }
  }
}

TEST_F(PpuPortTest, BrightnessTableRoundsToTheNearestStep)
{
  for (int b = 0; b < 16; b++)
  {
    for (int c = 0; c < 32; c++)
    {
      // The nearest integer to c * b / 15, computed in floating point.
      int expected = static_cast<int>(c * b / 15.0 + 0.5);
      EXPECT_EQ(BRIGHTNESS_TABLE[b][c], expected) << "brightness " << b << " component " << c;
    }
  }
}

TEST_F(PpuPortTest, PaletteWritesUpdateTheScreenColourAtTheCurrentBrightness)
{
  Write(0x2100, 0x0F);
  Write(0x2121, 5);
  MakeLinesPending();
  Write(0x2122, 0x1F); // red 31
  EXPECT_TRUE(Flushed());
  Write(0x2122, 0xFC); // blue 31, bit 15 dropped
  EXPECT_EQ(g_Ppu.Palette[5], 0x7C1F);
  EXPECT_EQ(g_Ppu.CgramAddress, 6);
  EXPECT_EQ(g_PpuInt.screenColours[5], packPixel(31, 0, 31));

  // At half brightness the levels follow the brightness row.
  Write(0x2100, 0x08);
  EXPECT_EQ(g_PpuInt.redLevel[5], BRIGHTNESS_TABLE[8][31]);
  EXPECT_EQ(g_PpuInt.screenColours[5], packPixel(BRIGHTNESS_TABLE[8][31], 0, BRIGHTNESS_TABLE[8][31]));

  // Reading back: low byte, high byte, then the next entry.
  Write(0x2121, 5);
  EXPECT_EQ(Read(0x213B), 0x1F);
  EXPECT_EQ(Read(0x213B), 0x7C);
  EXPECT_EQ(g_Ppu.CgramAddress, 6);

  // The address steps after the second byte even when nothing changes.
  Write(0x2121, 5);
  MakeLinesPending();
  g_PpuInt.coloursChanged = false;
  Write(0x2122, 0x1F);
  Write(0x2122, 0x7C);
  EXPECT_FALSE(Flushed());
  EXPECT_FALSE(g_PpuInt.coloursChanged);
  EXPECT_EQ(g_Ppu.CgramAddress, 6);
}

TEST_F(PpuPortTest, EightBitRenderingNeverFlushesForPalette)
{
  g_Settings.RenderSixteenBit = 0;
  Write(0x2121, 0);
  MakeLinesPending();
  Write(0x2122, 0x12);
  Write(0x2122, 0x34);
  EXPECT_FALSE(Flushed());
  EXPECT_EQ(g_Ppu.Palette[0], 0x3412);
  EXPECT_TRUE(g_PpuInt.coloursChanged);
  g_Settings.RenderSixteenBit = 1;
}

TEST_F(PpuPortTest, VramIncrementStepsAfterTheNamedByte)
{
  struct Case
  {
    uint8_t control;
    uint16_t step;
    bool after_high;
  };
  const Case cases[] = {{0x00, 1, false},   {0x01, 32, false}, {0x02, 128, false},
                        {0x03, 128, false}, {0x80, 1, true},   {0x81, 32, true}};
  for (const Case& c : cases)
  {
    Write(0x2115, c.control);
    SetVramAddress(0x1000);
    Write(0x2118, 0xAA);
    EXPECT_EQ(g_Ppu.VramAddress, c.after_high ? 0x1000 : 0x1000 + c.step) << int{c.control};
    SetVramAddress(0x1000);
    Write(0x2119, 0xBB);
    EXPECT_EQ(g_Ppu.VramAddress, c.after_high ? 0x1000 + c.step : 0x1000) << int{c.control};
  }
  // $2115 = $80 with a low then a high byte: one word, one step.
  Write(0x2115, 0x80);
  SetVramAddress(0x2000);
  Write(0x2118, 0x34);
  Write(0x2119, 0x12);
  EXPECT_EQ(g_Memory.VideoRam[0x4000], 0x34);
  EXPECT_EQ(g_Memory.VideoRam[0x4001], 0x12);
  EXPECT_EQ(g_Ppu.VramAddress, 0x2001);
}

TEST_F(PpuPortTest, VramAddressRemapping)
{
  struct Case
  {
    uint8_t control;
    uint16_t address;
    uint16_t remapped;
  };
  // Remapping rotates the low 8, 9 or 10 address bits by 3 to the left
  // within their group: ((a & m) >> s) + (a & ~m) + ((a & m) & (count - 1)) * 8.
  const Case cases[] = {
      {0x80, 0x0021, 0x0021}, // no remapping
      {0x84, 0x0021, 0x0009}, {0x84, 0x1234, 0x12A1}, {0x88, 0x0041, 0x0009},
      {0x88, 0x01FF, 0x01FF}, {0x8C, 0x0081, 0x0009}, {0x8C, 0x7C01, 0x7C08},
  };
  for (const Case& c : cases)
  {
    std::fill(g_Memory.VideoRam, g_Memory.VideoRam + VIDEO_RAM_SIZE, 0);
    Write(0x2115, c.control);
    SetVramAddress(c.address);
    Write(0x2118, 0x5A);
    EXPECT_EQ(g_Memory.VideoRam[c.remapped * 2u], 0x5A)
        << "control " << int{c.control} << " address " << c.address;
  }
}

TEST_F(PpuPortTest, VramWritesMarkTheirTilesStaleWithoutFlushing)
{
  for (int n = 0; n < TILE_CACHE_COUNT; n++)
    std::fill(g_PpuInt.tileCacheState[n], g_PpuInt.tileCacheState[n] + TILE_SLOTS[n], TILE_HAS_PIXELS);
  Write(0x2115, 0x80);
  SetVramAddress(0x1234);
  MakeLinesPending();
  Write(0x2119, 0x77);
  EXPECT_FALSE(Flushed());
  uint32_t byte = 0x1234 * 2 + 1;
  EXPECT_EQ(g_Memory.VideoRam[byte], 0x77);
  EXPECT_EQ(g_PpuInt.tileCacheState[0][byte >> 4], TILE_STALE);
  EXPECT_EQ(g_PpuInt.tileCacheState[1][byte >> 5], TILE_STALE);
  EXPECT_EQ(g_PpuInt.tileCacheState[2][byte >> 6], TILE_STALE);
  EXPECT_EQ(g_PpuInt.tileCacheState[0][(byte >> 4) + 1], TILE_HAS_PIXELS);
}

TEST_F(PpuPortTest, VramReadsReturnThePrefetchedWord)
{
  g_Memory.VideoRam[0x0200] = 0x34;
  g_Memory.VideoRam[0x0201] = 0x12;
  g_Memory.VideoRam[0x0202] = 0x78;
  g_Memory.VideoRam[0x0203] = 0x56;
  Write(0x2115, 0x00); // step after the low byte
  SetVramAddress(0x0100);
  EXPECT_EQ(Read(0x213A), 0x12); // the high byte does not step
  // The step reloads the latch from the address before it moves on.
  EXPECT_EQ(Read(0x2139), 0x34);
  EXPECT_EQ(Read(0x2139), 0x34);
  EXPECT_EQ(Read(0x2139), 0x78);
  EXPECT_EQ(g_PpuPort.Ppu1OpenBus, 0x78);
}

TEST_F(PpuPortTest, VramReadLatchStaysInsideVram)
{
  // Word $FFFF is bytes $FFFE-$FFFF; the latch wraps there as writes do.
  g_Memory.VideoRam[0xFFFE] = 0xCD;
  g_Memory.VideoRam[0xFFFF] = 0xAB;
  Write(0x2115, 0x80);
  SetVramAddress(0xFFFF);
  EXPECT_EQ(g_PpuInt.VramReadLatch, 0xABCD);
  EXPECT_EQ(Read(0x213A), 0xAB);
  EXPECT_EQ(g_Ppu.VramAddress, 0x0000);
}

TEST_F(PpuPortTest, ScrollRegistersShareOneLatch)
{
  Write(0x210D, 0x12);
  Write(0x210D, 0x01);
  EXPECT_EQ(g_Ppu.Bg[0].HorizontalScroll, 0x0112);

  // Interleaved low and high writes of two registers keep their pairs.
  Write(0x210D, 0x34);
  Write(0x210F, 0x56);
  Write(0x210D, 0x02);
  Write(0x210F, 0x03);
  EXPECT_EQ(g_Ppu.Bg[0].HorizontalScroll, 0x0234);
  EXPECT_EQ(g_Ppu.Bg[1].HorizontalScroll, 0x0356);

  // The same byte twice is a pair of equal bytes.
  Write(0x2114, 0x21);
  Write(0x2114, 0x21);
  EXPECT_EQ(g_Ppu.Bg[3].VerticalScroll, 0x2121);

  // Scroll writes never flush: the renderer latches them per line.
  MakeLinesPending();
  Write(0x2110, 0x44);
  EXPECT_FALSE(Flushed());
  EXPECT_EQ(g_Ppu.Bg[1].VerticalScroll & 0xFF00, 0x4400);
}

TEST_F(PpuPortTest, BackgroundRegistersDecode)
{
  MakeLinesPending();
  Write(0x2105, 0x59); // mode 1 with BG3 priority, BG1 and BG3 large
  EXPECT_TRUE(Flushed());
  EXPECT_EQ(g_Ppu.BgMode, 1);
  EXPECT_EQ(g_Ppu.Bg3Priority, 1);
  EXPECT_EQ(g_Ppu.Bg[0].LargeTiles, 1);
  EXPECT_EQ(g_Ppu.Bg[1].LargeTiles, 0);
  EXPECT_EQ(g_Ppu.Bg[2].LargeTiles, 1);
  Write(0x2105, 0x01);
  EXPECT_EQ(g_Ppu.Bg3Priority, 0);

  Write(0x2106, 0x35);
  EXPECT_EQ(g_Ppu.MosaicSize, 4);
  EXPECT_EQ(g_Ppu.BgMosaic[0], 1);
  EXPECT_EQ(g_Ppu.BgMosaic[1], 0);
  EXPECT_EQ(g_Ppu.BgMosaic[2], 1);
  Write(0x2106, 0x0F); // mosaic size 1 switches mosaic off
  EXPECT_EQ(g_Ppu.BgMosaic[0], 0);

  Write(0x2109, 0x7E);
  EXPECT_EQ(g_Ppu.Bg[2].TilemapBase, 0x7C00);
  EXPECT_EQ(g_Ppu.Bg[2].TilemapSize, 2);
  Write(0x210C, 0x53);
  EXPECT_EQ(g_Ppu.Bg[2].CharacterBase, 0x3000);
  EXPECT_EQ(g_Ppu.Bg[3].CharacterBase, 0x5000);

  Write(0x2133, 0x01);
  Write(0x2105, 0x05); // mode 5 picks up the interlace bit
  EXPECT_TRUE(g_PpuInt.interlaceLatch);
}

TEST_F(PpuPortTest, OverscanSelectsTheScreenHeight)
{
  const struct
  {
    uint8_t value;
    uint16_t height;
  } cases[] = {{0x04, 239}, {0x05, 224}, {0x00, 224}, {0x0C, 239}, {0x06, 224}};
  for (const auto& c : cases)
  {
    Write(0x2133, 0xFF);
    Write(0x2133, c.value);
    EXPECT_EQ(g_Ppu.ScreenHeight, c.height) << int{c.value};
  }
}

TEST_F(PpuPortTest, OamLowTablePairsWriteOnTheSecondByte)
{
  Write(0x2102, 0x00);
  Write(0x2103, 0x00);
  MakeLinesPending();
  Write(0x2104, 0x40); // X low byte of sprite 0 waits in the latch
  EXPECT_FALSE(Flushed());
  EXPECT_EQ(g_Ppu.OamData[0], 0);
  Write(0x2104, 0x50); // Y
  EXPECT_TRUE(Flushed());
  Write(0x2104, 0x23); // tile low byte
  Write(0x2104, 0xF7); // V, H, priority 3, palette 3, name table 1
  EXPECT_EQ(g_Ppu.OamData[0], 0x40);
  EXPECT_EQ(g_Ppu.OamData[3], 0xF7);
  const SpriteRecord& sprite = g_Ppu.Sprites[0];
  EXPECT_EQ(sprite.X, 0x40);
  EXPECT_EQ(sprite.Y, 0x50);
  EXPECT_EQ(sprite.Tile, 0x123);
  EXPECT_EQ(sprite.Palette, 3);
  EXPECT_EQ(sprite.Priority, 3);
  EXPECT_EQ(sprite.HFlip, 1);
  EXPECT_EQ(sprite.VFlip, 1);
  EXPECT_EQ(g_Ppu.OamAddress, 2);

  // Reading back from word 0: the four bytes in order.
  Write(0x2102, 0x00);
  EXPECT_EQ(Read(0x2138), 0x40);
  EXPECT_EQ(Read(0x2138), 0x50);
  EXPECT_EQ(Read(0x2138), 0x23);
  EXPECT_EQ(Read(0x2138), 0xF7);
  EXPECT_EQ(g_Ppu.OamAddress, 2);
}

TEST_F(PpuPortTest, OamHighTableHoldsXBit8AndSizeOfFourSprites)
{
  Write(0x2102, 0x00);
  Write(0x2103, 0x00);
  Write(0x2104, 0x10);
  Write(0x2104, 0x20);
  // Word $100, first byte: sprites 0-3, two bits each (X bit 8, size).
  Write(0x2102, 0x00);
  Write(0x2103, 0x01);
  Write(0x2104, 0x9D); // 10 01 11 01
  EXPECT_EQ(g_Ppu.OamData[512], 0x9D);
  EXPECT_EQ(g_Ppu.Sprites[0].X, 0xFF10);
  EXPECT_EQ(g_Ppu.Sprites[0].Large, 0);
  EXPECT_EQ(g_Ppu.Sprites[1].X & 0xFF00, 0xFF00);
  EXPECT_NE(g_Ppu.Sprites[1].Large, 0);
  EXPECT_EQ(g_Ppu.Sprites[2].X & 0xFF00, 0xFF00);
  EXPECT_EQ(g_Ppu.Sprites[2].Large, 0);
  EXPECT_EQ(g_Ppu.Sprites[3].X & 0xFF00, 0);
  EXPECT_EQ(g_Ppu.Sprites[3].Large, 0x80);
  EXPECT_EQ(g_Ppu.OamAddress, 0x100);
  Write(0x2104, 0x01); // second byte: sprites 4-7
  EXPECT_EQ(g_Ppu.Sprites[4].X & 0xFF00, 0xFF00);
  EXPECT_EQ(g_Ppu.OamAddress, 0x101);

  // The high table wraps to the start of OAM after word $10F.
  Write(0x2102, 0x0F);
  Write(0x2103, 0x01);
  Write(0x2104, 0x00);
  Write(0x2104, 0x00);
  EXPECT_EQ(g_Ppu.OamAddress, 0x110);
  Write(0x2102, 0xFF);
  Write(0x2103, 0x01);
  Write(0x2104, 0x00);
  Write(0x2104, 0x00);
  EXPECT_EQ(g_Ppu.OamAddress, 0x000);
}

TEST_F(PpuPortTest, OamPriorityRotationFollowsTheAddress)
{
  Write(0x2102, 0x0A);
  Write(0x2103, 0x80);
  EXPECT_EQ(g_Ppu.OamPriorityRotation, 1);
  EXPECT_EQ(g_Ppu.FirstSprite, 5);
  EXPECT_EQ(g_Ppu.SavedOamAddress, 0x0A);
  Write(0x2103, 0x00);
  EXPECT_EQ(g_Ppu.FirstSprite, 0);
}

TEST_F(PpuPortTest, Mode7MatrixAndSignedProduct)
{
  Write(0x211B, 0x00);
  Write(0x211B, 0x01); // A = $0100 = 256
  Write(0x211C, 0x00);
  Write(0x211C, 0xFE); // B high byte = -2
  EXPECT_EQ(g_Ppu.Mode7A, 0x0100);
  EXPECT_EQ(g_Ppu.MultiplyPending, 1);
  // 256 * -2 = -512 = $FFFE00.
  EXPECT_EQ(Read(0x2134), 0x00);
  EXPECT_EQ(Read(0x2135), 0xFE);
  EXPECT_EQ(Read(0x2136), 0xFF);
  EXPECT_EQ(g_Ppu.MultiplyPending, 0);
  EXPECT_EQ(g_PpuPort.Ppu1OpenBus, 0xFF);

  Write(0x211F, 0xFF);
  Write(0x211F, 0xFF);
  EXPECT_EQ(g_Ppu.Mode7CentreX, -1);
  MakeLinesPending();
  Write(0x2120, 0x05); // the matrix never flushes
  EXPECT_FALSE(Flushed());
  Write(0x211A, 0x43); // repeat 1 is stored as 0
  EXPECT_TRUE(Flushed());
  EXPECT_EQ(g_Ppu.Mode7Repeat, 0);
  EXPECT_EQ(g_Ppu.Mode7HFlip, 1);
  EXPECT_EQ(g_Ppu.Mode7VFlip, 1);
  Write(0x211A, 0xC0);
  EXPECT_EQ(g_Ppu.Mode7Repeat, 3);
}

TEST_F(PpuPortTest, WindowRegistersDecodePerLayer)
{
  MakeLinesPending();
  g_Ppu.WindowsChanged = 0;
  Write(0x2124, 0xB6); // BG3: W1 on, W2 off and inverted; BG4: W1 on and inverted, W2 on
  EXPECT_TRUE(Flushed());
  EXPECT_EQ(g_Ppu.WindowsChanged, 1);
  EXPECT_EQ(g_Ppu.Window1Enable[2], 1);
  EXPECT_EQ(g_Ppu.Window1Inside[2], 1);
  EXPECT_EQ(g_Ppu.Window2Enable[2], 0);
  EXPECT_EQ(g_Ppu.Window2Inside[2], 0);
  EXPECT_EQ(g_Ppu.Window1Enable[3], 1);
  EXPECT_EQ(g_Ppu.Window1Inside[3], 0);
  EXPECT_EQ(g_Ppu.Window2Enable[3], 1);
  EXPECT_EQ(g_Ppu.Window2Inside[3], 1);

  Write(0x2128, 0x40);
  EXPECT_EQ(g_Ppu.Window2Left, 0x40);
  Write(0x212A, 0xE4);
  EXPECT_EQ(g_Ppu.WindowLogic[0], 0);
  EXPECT_EQ(g_Ppu.WindowLogic[1], 1);
  EXPECT_EQ(g_Ppu.WindowLogic[2], 2);
  EXPECT_EQ(g_Ppu.WindowLogic[3], 3);
  Write(0x212B, 0x09);
  EXPECT_EQ(g_Ppu.WindowLogic[4], 1);
  EXPECT_EQ(g_Ppu.WindowLogic[5], 2);

  Write(0x2132, 0xE3); // all three components = 3
  EXPECT_EQ(g_Ppu.FixedColourRed, 3);
  EXPECT_EQ(g_Ppu.FixedColourGreen, 3);
  EXPECT_EQ(g_Ppu.FixedColourBlue, 3);
  Write(0x2132, 0x5F); // green only
  EXPECT_EQ(g_Ppu.FixedColourGreen, 31);
  EXPECT_EQ(g_Ppu.FixedColourRed, 3);
}

TEST_F(PpuPortTest, CounterLatchFollowsTheIoPort)
{
  g_Cpu.Line = 100;
  g_Cpu.Cycles = 684; // half a line: dot 171
  IoRegisterImage()[0x4213] = 0x00;
  g_Cpu.OpenBusByte = 0x3C;
  EXPECT_EQ(Read(0x2137), 0x3C);
  EXPECT_EQ(g_Ppu.CountersLatched, 0);
  IoRegisterImage()[0x4213] = 0x80;
  Read(0x2137);
  EXPECT_EQ(g_Ppu.CountersLatched, 1);
  EXPECT_EQ(g_Ppu.LatchedVCounter, 100);
  EXPECT_EQ(g_Ppu.LatchedHCounter, 171);
  EXPECT_TRUE(IoRegisterImage()[0x213F] & 0x40);

  // An instruction that runs past the line end before the scheduler sees it
  // latches the next line's counters, never a dot past the line.
  g_Cpu.Cycles = g_Settings.CyclesPerLine + 8;
  Read(0x2137);
  EXPECT_EQ(g_Ppu.LatchedVCounter, 101);
  EXPECT_EQ(g_Ppu.LatchedHCounter, 2);
  g_Cpu.Line = LinesPerFrame() - 1;
  Read(0x2137);
  EXPECT_EQ(g_Ppu.LatchedVCounter, 0);

  // Two reads of $213C: the low byte, then bit 8 over the open-bus bits.
  g_Ppu.LatchedHCounter = 0x15A;
  EXPECT_EQ(Read(0x213C), 0x5A);
  EXPECT_EQ(Read(0x213C), 0x5B); // (the last PPU2 value & $FE) | bit 8
  EXPECT_EQ(Read(0x213C), 0x5A); // the flip starts over
}

TEST_F(PpuPortTest, StatusRegisterShowsRegionFieldAndLatch)
{
  g_Settings.PAL = 1;
  IoRegisterImage()[0x213F] = 0x40; // latched, field 0
  g_PpuPort.Ppu2OpenBus = 0x20;
  g_Ppu.HCounterFlip = 1;
  EXPECT_EQ(Read(0x213F), 0x53);
  EXPECT_EQ(g_Ppu.HCounterFlip, 0);
  g_PpuPort.Ppu2OpenBus = 0x00;
  IoRegisterImage()[0x213F] = 0xC0;
  EXPECT_EQ(Read(0x213F), 0x80 | 0x73);
  g_Settings.PAL = 0;
  EXPECT_EQ(Read(0x213F) & 0x1F, 0x03);
  EXPECT_TRUE(IoRegisterImage()[0x213F] & 0x40); // the read leaves the latch flag
}

TEST_F(PpuPortTest, ReadOnlyRegistersIgnoreWritesAndUnreadableOnesGiveOpenBus)
{
  IoRegisterImage()[0x2138] = 0x11;
  Write(0x2138, 0x99);
  EXPECT_EQ(IoRegisterImage()[0x2138], 0x11);
  g_Cpu.OpenBusByte = 0x42;
  g_PpuPort.Ppu1OpenBus = 0x24;
  const struct
  {
    uint16_t address;
    uint8_t expected;
  } cases[] = {{0x2000, 0x42}, {0x2100, 0x42}, {0x2104, 0x24}, {0x2107, 0x42}, {0x2115, 0x24},
               {0x2118, 0x24}, {0x2121, 0x42}, {0x2126, 0x24}, {0x212B, 0x42}, {0x2181, 0x42}};
  for (const auto& c : cases)
    EXPECT_EQ(Read(c.address), c.expected) << std::hex << c.address;
}

TEST_F(PpuPortTest, WorkRamPortWrapsAt128K)
{
  Write(0x2181, 0xFF);
  Write(0x2182, 0xFF);
  Write(0x2183, 0x01);
  EXPECT_EQ(g_Ppu.WramAddress, 0x1FFFFu);
  Write(0x2180, 0xAB);
  Write(0x2180, 0xCD);
  EXPECT_EQ(g_Memory.WorkRam[0x1FFFF], 0xAB);
  EXPECT_EQ(g_Memory.WorkRam[0], 0xCD);
  EXPECT_EQ(g_Ppu.WramAddress, 1u);
  Write(0x2181, 0x00);
  g_Cpu.OpenBusByte = 0x77;
  EXPECT_EQ(Read(0x2180), 0xCD);
  EXPECT_EQ(g_Cpu.OpenBusByte, 0x77);
  Write(0x2183, 0xFE); // only bit 0 counts
  EXPECT_EQ(g_Ppu.WramAddress, 0x00001u);
}

TEST_F(PpuPortTest, SoundPortsWithoutTheSoundCpuGiveSubstitutes)
{
  Write(0x2140, 0x5C);
  Write(0x2143, 0xC5);
  EXPECT_EQ(IoRegisterImage()[0x2140], 0x5C);
  // The substitutes follow the generator: the byte written back when bit 1
  // of a draw is clear, else the boot announcement or noise.
  for (uint32_t seed = 1; seed < 200; seed++)
  {
    for (uint16_t address : {uint16_t{0x2140}, uint16_t{0x2141}, uint16_t{0x2143}, uint16_t{0x2157}})
    {
      g_PpuPort.SoundPortSubstituteState = seed;
      uint32_t state = seed * 1103515245u + 12345u;
      uint32_t r = (state >> 16) & 0x7FFF;
      uint8_t expected;
      uint32_t port = address & 3;
      if (!(r & 2))
        expected = IoRegisterImage()[address];
      else if (port < 2 && (r & 4))
        expected = port == 0 ? 0xBB : 0xAA;
      else
        expected = static_cast<uint8_t>(r >> 3);
      EXPECT_EQ(Read(address), expected) << "seed " << seed << " address " << std::hex << address;
    }
  }
  // The reads feed the branch skip, except in mode 2.
  for (uint8_t method : {0, 1, 2, 3})
  {
    g_Settings.SoundSkipMethod = method;
    g_Cpu.BranchSkip = 0;
    Read(0x2140);
    EXPECT_EQ(g_Cpu.BranchSkip, method == 2 ? 0 : 1) << int{method};
  }
  g_Settings.SoundSkipMethod = 0;
  EXPECT_EQ(g_SoundCtx.Running, 0);
}

TEST_F(PpuPortTest, SoundPortsReachTheSoundCpuWhenEmulated)
{
  g_Settings.SoundEnabled = 1;
  g_SoundCpu.OutputPorts[2] = 0x3E;
  EXPECT_EQ(Read(0x2142), 0x3E);
  EXPECT_EQ(Read(0x217E), 0x3E); // the four ports repeat every four addresses
  Write(0x2145, 0x19);
  EXPECT_EQ(g_SoundCtx.Ram[0xF5], 0x19);
  g_Settings.SoundEnabled = 0;
}

TEST_F(PpuPortTest, CoprocessorWindowsWithoutTheirChips)
{
  g_Cpu.OpenBusByte = 0x66;
  IoRegisterImage()[0x3000] = 0x12;
  Write(0x3000, 0x34); // no Super FX: dropped, not stored
  EXPECT_EQ(IoRegisterImage()[0x3000], 0x12);
  EXPECT_EQ(Read(0x3000), 0x66);
  EXPECT_EQ(Read(0x2800), 0x66);
  Write(0x2200, 0x44); // no SA-1: stored only
  EXPECT_EQ(IoRegisterImage()[0x2200], 0x44);
  EXPECT_EQ(Read(0x2200), 0x66);
  g_BsxBroadcast.BsxTitleActive = 1; // Satellaview titles read the image back
  EXPECT_EQ(Read(0x2200), 0x44);
  EXPECT_EQ(Read(0x21C2), 0x66);

  g_Settings.SuperFX = 1;
  InstallCartridgeChips();
  Write(0x3100, 0x56);
  EXPECT_EQ(IoRegisterImage()[0x3100], 0x56);
  EXPECT_EQ(Read(0x3100), 0x56);
}

TEST_F(PpuPortTest, OutOfRangeRegisterStateStaysInsideItsMemories)
{
  // Values a damaged saved state could hold; the ports mask them on use.
  g_Ppu.WramAddress = 0xFFFFFFFF;
  Write(0x2180, 0x12);
  EXPECT_EQ(g_Memory.WorkRam[0x1FFFF], 0x12);
  g_Ppu.WramAddress = 0x7FFFF;
  Read(0x2180);
  g_Ppu.OamAddress = 0x3FE;
  g_Ppu.OamByteFlip = 0;
  Write(0x2104, 0x01);
  Write(0x2104, 0x02);
  Read(0x2138);
  g_Ppu.OamAddress = 0x2FF;
  Write(0x2104, 0x03);
  Read(0x2138);
  g_Ppu.VramRemapCount = 32;
  g_Ppu.VramRemapMask = 0xFF;
  g_Ppu.VramRemapShift = 200;
  Write(0x2118, 0x04);
  Read(0x2139);
  g_Ppu.Brightness = 0xEE;
  BuildBrightnessTable();
  EXPECT_EQ(g_PpuInt.brightnessRamp, BRIGHTNESS_TABLE[0x0E]);
}

TEST_F(PpuPortTest, ResetPpuPowerOnState)
{
  Write(0x2100, 0x0F);
  Write(0x2121, 3);
  Write(0x2122, 0xFF);
  g_Ppu.LayerOffMask = 0x1F;
  ResetPpu();
  const uint8_t* io = IoRegisterImage();
  EXPECT_EQ(io[0x0A00], 0x0A); // floating-bus pattern
  EXPECT_EQ(io[0x5123], 0x51);
  EXPECT_EQ(io[0x7FFF], 0x7F);
  EXPECT_EQ(io[0x1234], 0x00);
  EXPECT_EQ(io[0x2150], 0x00);
  EXPECT_EQ(io[0x4000], 0x00);
  EXPECT_EQ(io[0x42FF], 0x00);
  EXPECT_EQ(io[0x4300], 0x43); // the DMA reset fills these, not the PPU's
  EXPECT_EQ(io[0x4201], 0xFF);
  EXPECT_EQ(io[0x4213], 0xFF);
  EXPECT_EQ(g_Ppu.ForcedBlank, 1);
  EXPECT_EQ(g_Ppu.Brightness, 0);
  EXPECT_EQ(g_Ppu.VramIncrement, 1);
  EXPECT_EQ(g_Ppu.ScreenHeight, 224);
  EXPECT_EQ(g_Ppu.LayerOffMask, 0);
  EXPECT_EQ(g_Ppu.Window1Left, 1);
  EXPECT_EQ(g_Ppu.Window1Right, 0);
  EXPECT_EQ(g_Ppu.Window2Inside[5], 1);
  EXPECT_EQ(g_Ppu.HTimerCycle, g_Settings.CyclesPerLine + 1);
  // Palette: red (i & 7) << 2, green ((i >> 3) & 7) << 2, blue 16 from 128 on.
  EXPECT_EQ(g_Ppu.Palette[0], 0);
  EXPECT_EQ(g_Ppu.Palette[3], 12);
  EXPECT_EQ(g_Ppu.Palette[0x4B], (3 << 2) | ((1 << 2) << 5));
  EXPECT_EQ(g_Ppu.Palette[0x80], 16 << 10);
  EXPECT_EQ(g_PpuInt.brightnessRamp, BRIGHTNESS_TABLE[0]);
  EXPECT_EQ(g_PpuInt.screenColours[200], packPixel(0, 0, 0));
  EXPECT_TRUE(g_PpuInt.spritesChanged);
  EXPECT_EQ(g_PpuInt.previousLine, 0u);
  EXPECT_EQ(g_PpuInt.currentLine, 0u);
}

} // namespace
