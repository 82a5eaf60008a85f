// Super FX plotting, compared with a model of the bit-plane screen written
// from the console's rules (not from the core's tables).
#include <cstring>
#include <gtest/gtest.h>
#include <random>

#include "common/cart/memmap.h"
#include "common/chips/superfx/superfx_core.h"
#include "tests/common/chips/superfx/superfx_harness.h"

namespace
{

using namespace fx;

// The screen as the console lays it out: columns of 8x8 characters (16, 20
// or 24 to a column), or the OBJ layout of four 128x128 quarters; each
// character 8 rows of bpp/2 plane pairs, 16 bytes per pair.
struct ScreenModel
{
  uint8_t scmr = 0; // depth and height bits
  uint8_t por = 0;
  uint32_t scbr = 0;
  std::vector<uint8_t> ram = std::vector<uint8_t>(SUPERFX_RAM_SIZE);

  int Bits() const
  {
    int depth = scmr & 3;
    return depth == 0 ? 2 : depth == 3 ? 8 : 4;
  }
  bool Obj() const { return (por & 0x10) || (scmr & 0x24) == 0x24; }
  int Lines() const { return (scmr & 0x24) == 0x04 ? 160 : (scmr & 0x24) == 0x20 ? 192 : 128; }

  // The byte offset of the row of pixel (x, y) in plane pair 0, or -1.
  long Row(int x, int y) const
  {
    long character;
    if (Obj())
      character = (y / 128) * 512 + (x / 128) * 256 + ((y / 8) % 16) * 16 + (x / 8) % 16;
    else if (y >= Lines())
      return -1;
    else
      character = (x / 8) * (Lines() / 8) + y / 8;
    return (scbr * 1024 + character * Bits() * 8) % SUPERFX_RAM_SIZE + (y % 8) * 2;
  }

  void Plot(int x, int y, uint8_t colr)
  {
    long row = Row(x, y);
    if (row < 0)
      return;
    int bits = Bits();
    uint8_t test_mask = bits == 2 ? 0x03 : bits == 4 || (por & 0x08) ? 0x0F : 0xFF;
    if (!(por & 0x01) && !(colr & test_mask))
      return;
    uint8_t colour = colr;
    if ((por & 0x02) && ((x ^ y) & 1))
      colour = bits == 8 ? static_cast<uint8_t>((colr >> 4) | (colr << 4)) : colr >> 4;
    for (int plane = 0; plane < bits; plane++)
    {
      uint8_t& byte = ram[row + 16 * (plane / 2) + (plane % 2)];
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      byte = (colour >> plane) & 1 ? byte | bit : byte & ~bit;
    }
  }

  int Read(int x, int y) const
  {
    long row = Row(x, y);
    if (row < 0)
      return 0xFF;
    int colour = 0;
    for (int plane = 0; plane < Bits(); plane++)
      colour |= ((ram[row + 16 * (plane / 2) + (plane % 2)] >> (7 - x % 8)) & 1) << plane;
    return colour;
  }
};

// COLOR's rule for the plot colour.
uint8_t ColourAfter(uint8_t colr, uint8_t value, uint8_t por)
{
  if (por & 0x04)
    value = static_cast<uint8_t>((value & 0xF0) | (value >> 4));
  if (por & 0x08)
    value = static_cast<uint8_t>((colr & 0xF0) | (value & 0x0F));
  return value;
}

class SuperFxPlotTest : public SuperFxTest
{
};

TEST_F(SuperFxPlotTest, EveryDepthHeightAndOptionMatchesTheModel)
{
  std::mt19937 random(1234);
  for (uint8_t depth : {0, 1, 2, 3})
    for (uint8_t height : {0x00, 0x04, 0x20, 0x24})
      for (uint8_t por : {0x00, 0x01, 0x02, 0x03, 0x04, 0x08, 0x09, 0x0B, 0x10, 0x1E})
      {
        SCOPED_TRACE(testing::Message()
                     << "depth " << int{depth} << " height " << int{height} << " POR " << int{por});
        ScreenModel model;
        model.scmr = depth | height;
        model.por = por;
        model.scbr = depth == 3 ? 0x00 : 0x20;
        for (uint32_t i = 0; i < 0x10000; i++)
          model.ram[i] = static_cast<uint8_t>(random());
        std::memcpy(FxRam(), model.ram.data(), 0x10000);
        g_SuperFx.COLR = 0;
        SuperFxWriteRegister(static_cast<uint8_t>(model.scbr), 0x3038);
        g_SuperFx.R[0] = por;
        // CMODE from R0, then for each pixel: IBT R1/R2 and R0, COLOR, PLOT.
        std::vector<uint8_t> code = {ALT1, COLOR};
        std::vector<std::array<int, 3>> pixels;
        uint8_t colr = 0;
        for (int i = 0; i < 400; i++)
        {
          int x = static_cast<int>(random() & 0xFF);
          int y = static_cast<int>(random() & 0xFF);
          uint8_t value = static_cast<uint8_t>(random());
          if (i % 7 == 0)
            value &= 0xF0; // transparent in the low nibble
          code.insert(code.end(), {Ibt(1), static_cast<uint8_t>(x), Ibt(2), static_cast<uint8_t>(y), Ibt(0),
                                   value, COLOR, i % 5 == 0 ? ALT2 : NOP, PLOT});
          colr = ColourAfter(colr, value, por);
          model.Plot(x, y, colr);
          pixels.push_back({x, y, colr});
        }
        code.insert(code.end(), {STOP, NOP});
        RunFxProgram(code, 0, model.scmr);
        ASSERT_FALSE(g_SuperFx.SFR & SFR_GO);
        EXPECT_EQ(g_SuperFx.COLR, colr);
        int mismatches = 0;
        for (uint32_t i = 0; i < 0x10000 && mismatches < 5; i++)
          if (FxRam()[i] != model.ram[i])
          {
            ADD_FAILURE() << "RAM " << i << ": " << int{FxRam()[i]} << ", model " << int{model.ram[i]};
            mismatches++;
          }
        // RPIX reads plotted pixels back as the model holds them.
        for (int i = 0; i < 20; i++)
        {
          auto [x, y, c] = pixels[i];
          RunFxProgram(
              {Ibt(1), static_cast<uint8_t>(x), Ibt(2), static_cast<uint8_t>(y), ALT1, PLOT, STOP, NOP}, 0,
              model.scmr);
          EXPECT_EQ(g_SuperFx.R[0], static_cast<uint32_t>(model.Read(x, y))) << x << "," << y;
        }
      }
  g_SuperFx.POR = 0;
}

TEST_F(SuperFxPlotTest, OptionEdges)
{
  struct Row
  {
    const char* name;
    uint8_t scmr, por, colr;
    int x, y;
    uint8_t before; // the pixel's colour before the PLOT
    int expect;     // what RPIX reads back
  } rows[] = {
      {"16 colours, colour 0 transparent", 0x01, 0x00, 0x00, 3, 3, 5, 0x05},
      {"16 colours, colour 0 plotted", 0x01, 0x01, 0x00, 3, 3, 5, 0x00},
      {"dither never rescues a transparent low nibble", 0x01, 0x02, 0x50, 3, 4, 5, 0x05},
      {"256 colours, $10 drawn", 0x03, 0x00, 0x10, 3, 3, 5, 0x10},
      {"256 colours, POR bit 3 tests the low nibble", 0x03, 0x08, 0x10, 3, 3, 5, 0x05},
      {"4 colours dithered, even x XOR y", 0x00, 0x03, 0x21, 2, 2, 0, 0x01},
      {"4 colours dithered, odd x XOR y", 0x00, 0x03, 0x21, 2, 3, 0, 0x02},
      {"256 colours dithered, odd", 0x03, 0x03, 0x3C, 1, 0, 5, 0xC3},
      {"256 colours dithered, even", 0x03, 0x03, 0x3C, 1, 1, 5, 0x3C},
      {"128 lines, y = 130 is off the screen", 0x00, 0x00, 0x03, 0, 130, 5, 0xFF},
      {"ALT2 PLOT plots as PLOT", 0x01, 0x00, 0x0C, 7, 7, 5, 0x0C},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    SuperFxWriteRegister(0x00, 0x3038);
    SetRegisters({{0, 0x0001}, {3, row.por}, {4, row.colr}, {5, row.before}});
    uint8_t x = static_cast<uint8_t>(row.x);
    uint8_t y = static_cast<uint8_t>(row.y);
    RunFxProgram({ALT1,    COLOR,                                 // CMODE: colour 0 plotted
                  From(5), COLOR, Ibt(1),  x,    Ibt(2), y, PLOT, // the colour before
                  From(4), COLOR, From(3), ALT1, COLOR,           // the row's colour, then its options
                  Ibt(1),  x,     ALT2,    PLOT, Ibt(1), x, ALT1, PLOT, STOP, NOP},
                 0, row.scmr);
    EXPECT_EQ(g_SuperFx.R[0], static_cast<uint32_t>(row.expect));
  }
  g_SuperFx.POR = 0;
}

TEST_F(SuperFxPlotTest, PlotAdvancesR1AndUsesItsLowByte)
{
  RunFxCases({{"PLOT at $00FF then $0100", {PLOT, PLOT}, {{1, 0x00FF}}, {{1, 0x0101}}}});
  RunFxCases(
      {{"PLOT skipped off the screen still advances", {PLOT}, {{1, 0x0010}, {2, 0x00F0}}, {{1, 0x0011}}}});
}

TEST_F(SuperFxPlotTest, NoScreenBaseOrPixelWritesOutsideSuperFxRam)
{
  // SCBR $FF puts the screen 1 KB before the end of the 256 KB of Super FX
  // RAM; the OBJ layout in 256 colours reaches 64 KB past it.  Every byte of
  // the save-RAM buffer behind Super FX RAM must stay as it was.
  uint8_t* behind = FxRam() + SUPERFX_RAM_SIZE;
  constexpr int BEHIND_BYTES = SAVE_RAM_SIZE - SUPERFX_RAM_SIZE;
  std::memset(behind, 0x77, BEHIND_BYTES);
  SuperFxWriteRegister(0xFF, 0x3038);
  g_SuperFx.R[0] = 0x0011; // CMODE: OBJ layout, colour 0 plotted
  std::vector<uint8_t> code = {ALT1, COLOR, Ibt(0), 0x5A, COLOR};
  for (uint8_t y : {0x00, 0x80, 0xFF})
    code.insert(code.end(), {Ibt(1), 0x00, Ibt(2), y, PLOT, Ibt(1), 0x7F, PLOT, Ibt(1), 0xFF, PLOT});
  code.insert(code.end(), {STOP, NOP});
  RunFxProgram(code, 0, 0x03);
  EXPECT_FALSE(g_SuperFx.SFR & SFR_GO);
  for (int i = 0; i < BEHIND_BYTES; i++)
    ASSERT_EQ(behind[i], 0x77) << i;
  // The screen wraps to the start of Super FX RAM: pixel (255, 255) is the
  // last character, 63 KB on from the base.
  RunFxProgram({Ibt(1), 0xFF, Ibt(2), 0xFF, ALT1, PLOT, STOP, NOP}, 0, 0x03);
  EXPECT_EQ(g_SuperFx.R[0], 0x5Au);
  SuperFxWriteRegister(0x00, 0x3038);
  g_SuperFx.POR = 0;
  SelectSuperFxPlotMode();
}

TEST_F(SuperFxPlotTest, ColorAndCmode)
{
  struct Row
  {
    uint16_t por;
    uint8_t colr_before, value, colr_after;
  } rows[] = {{0x04, 0x00, 0xA7, 0xAA}, {0x0C, 0x51, 0xA7, 0x5A}, {0x00, 0x51, 0xA7, 0xA7}};
  for (const Row& row : rows)
  {
    g_SuperFx.POR = row.por;
    g_SuperFx.COLR = row.colr_before;
    RunFxCases({{"COLOR", {COLOR}, {{0, row.value}}, {}}});
    EXPECT_EQ(g_SuperFx.COLR, row.colr_after) << row.por;
  }
  // CMODE $0010 switches to the OBJ layout whatever SCMR says.
  RunFxCases({{"CMODE", {ALT1, COLOR}, {{0, 0x0010}}, {}}});
  EXPECT_EQ(g_SuperFx.POR, 0x10u);
  EXPECT_EQ(g_SuperFxCore.CharacterTable, g_SuperFxCore.CharacterTables[3]);
  g_SuperFx.POR = 0;
  SelectSuperFxPlotMode();
}

} // namespace
