#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sa1/sa1_cpu.h"
#include "common/chips/sa1/sa1_units.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/settings.h"
#include "tests/common/chips/sa1/sa1_cart.h"

// The SA-1's arithmetic unit, variable-length bit port, character
// conversion, DMA and timer, driven through its registers as either CPU
// drives them.
namespace
{

class Sa1UnitTest : public Sa1Test
{
protected:
  static std::vector<uint8_t> ResultBytes()
  {
    std::vector<uint8_t> bytes;
    for (uint16_t address = 0x2306; address <= 0x230A; address++)
      bytes.push_back(Read(address));
    return bytes;
  }
  static void SetOperands(int16_t a, uint16_t b)
  {
    WriteWord(0x2251, static_cast<uint16_t>(a));
    WriteWord(0x2253, b);
  }
};

TEST_F(Sa1UnitTest, MultiplyAndDivide)
{
  struct Row
  {
    const char* what;
    uint8_t mode;
    int16_t a;
    uint16_t b;
    std::vector<uint8_t> result; // $2306-$230A
  } rows[] = {
      {"-3 x 5", 0, -3, 5, {0xF1, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"32767 x -32768", 0, 32767, 0x8000, {0x00, 0x80, 0x00, 0xC0, 0xFF}},
      {"-1 x -1", 0, -1, 0xFFFF, {0x01, 0x00, 0x00, 0x00, 0x00}},
      {"7 / 0: remainder 7", 1, 7, 0, {0x00, 0x00, 0x07, 0x00, 0x00}},
      {"-7 / 0", 1, -7, 0, {0x00, 0x00, 0xF9, 0xFF, 0xFF}},
      {"-7 / 2: -3 remainder -1", 1, -7, 2, {0xFD, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"-6 / 2: -3 remainder 0", 1, -6, 2, {0xFD, 0xFF, 0x00, 0x00, 0x00}},
      {"100 / 7", 1, 100, 7, {0x0E, 0x00, 0x02, 0x00, 0x00}},
      {"the divisor is unsigned", 1, 7, 40000, {0x00, 0x00, 0x07, 0x00, 0x00}},
      {"-32768 / 65535", 1, -32768, 0xFFFF, {0x00, 0x00, 0x00, 0x80, 0xFF}},
  };
  for (const Row& row : rows)
  {
    Write(0x2250, row.mode);
    SetOperands(row.a, row.b);
    EXPECT_EQ(ResultBytes(), row.result) << row.what;
  }
  // Only the high byte of B starts an operation; the low byte stays.
  Write(0x2250, 0);
  SetOperands(3, 0x0102);
  Write(0x2254, 0x00);
  EXPECT_EQ(Read(0x2306), 6);
}

TEST_F(Sa1UnitTest, CumulativeSumAndItsOverflow)
{
  Write(0x2250, 0x02);
  const int64_t square = 32767 * 32767;
  for (int n = 1; n <= 6; n++)
  {
    SetOperands(32767, 32767);
    EXPECT_EQ(g_Sa1Saved.Math.Result, n * square) << n;
    EXPECT_EQ(g_Sa1Saved.Math.SumOverflow, n >= 5 ? 1 : 0) << n;
  }
  EXPECT_EQ(Read(0x230A), static_cast<uint8_t>((6 * square) >> 32));
  // Choosing the sum again starts it from 0; the overflow mark stays.
  Write(0x2250, 0x02);
  EXPECT_EQ(ResultBytes(), std::vector<uint8_t>(5, 0));
  EXPECT_EQ(g_Sa1Saved.Math.SumOverflow, 1);
  // Mode 0 keeps the result until the next operation.
  Write(0x2250, 0x02);
  SetOperands(2, 3);
  Write(0x2250, 0x00);
  EXPECT_EQ(Read(0x2306), 6);

  // A negative sum leaves bits 32-55 set: that counts as overflow too.
  ResetSa1Registers();
  Write(0x2250, 0x03);
  SetOperands(-1, 1);
  EXPECT_EQ(g_Sa1Saved.Math.Result, -1);
  EXPECT_EQ(ResultBytes(), std::vector<uint8_t>(5, 0xFF));
  EXPECT_EQ(g_Sa1Saved.Math.SumOverflow, 1);
}

// The bit port against a model: a little-endian stream of bits from the
// address written last, of which $230C-$230D show 16 from the position.
TEST_F(Sa1UnitTest, TheBitPortReadsAStreamOfFieldsOfTheGivenWidth)
{
  uint8_t* sram = g_Memory.SaveRam;
  std::vector<uint8_t> stream(64);
  for (size_t i = 0; i < stream.size(); i++)
    stream[i] = static_cast<uint8_t>(0x9D * i + 0x37);
  std::memcpy(sram + 0x100, stream.data(), stream.size());
  auto shown_at = [&](uint32_t bit)
  {
    uint32_t value = 0;
    for (uint32_t k = 0; k < 16; k++)
      value |= ((stream[(bit + k) / 8] >> ((bit + k) % 8)) & 1u) << k;
    return value;
  };

  enum Kind
  {
    WIDTH, // write $2258
    HIGH,  // read $230D
    LOW,   // read $230C
  };
  struct Step
  {
    Kind kind;
    uint8_t value;
  } steps[] = {
      {WIDTH, 0x04}, {WIDTH, 0x04}, {WIDTH, 0x84}, // advance after every $230D read
      {HIGH, 0},                                   // at bit 12: the address moves on, the position is 0
      {LOW, 0},      {HIGH, 0},     {WIDTH, 0x0C}, {WIDTH, 0x00}, {WIDTH, 0x03},
      {HIGH, 0}, // fixed width: the read does nothing
      {WIDTH, 0x8F}, {HIGH, 0},     {HIGH, 0},     {WIDTH, 0x81}, {HIGH, 0},
  };
  WriteWord(0x2259, 0x0100);
  Write(0x225B, 0x40);
  uint32_t bit = 0;
  EXPECT_EQ(Read(0x230C) | (Read(0x230D) << 8), shown_at(0));
  uint8_t width = 0;
  for (const Step& step : steps)
  {
    SCOPED_TRACE(testing::Message() << "at bit " << bit << ", step " << int(step.kind) << " "
                                    << int(step.value));
    uint32_t shown = shown_at(bit);
    if (step.kind == WIDTH)
    {
      width = step.value;
      Write(0x2258, width);
      bit += (width & 0x0F) ? (width & 0x0F) : 16;
    }
    else if (step.kind == HIGH)
    {
      EXPECT_EQ(Read(0x230D), shown >> 8);
      if (width & 0x80)
        bit += (width & 0x0F) ? (width & 0x0F) : 16;
    }
    else
    {
      EXPECT_EQ(Read(0x230C), shown & 0xFF);
    }
    EXPECT_EQ(IoRegisterImage()[0x230C] | (IoRegisterImage()[0x230D] << 8), shown_at(bit));
    uint32_t address = 0x400100 + (bit / 16) * 2;
    const uint8_t* io = IoRegisterImage();
    EXPECT_EQ(io[0x2259] | (io[0x225A] << 8) | (io[0x225B] << 16), address);
    EXPECT_EQ(g_Sa1.BitPosition, bit % 16);
  }

  // A new address starts at its first bit.
  Write(0x2259, 0x04);
  EXPECT_EQ(g_Sa1.BitPosition, 0);
  EXPECT_EQ(Read(0x230C) | (Read(0x230D) << 8), stream[4] | (stream[5] << 8));

  // Pointed at its own registers, the port reads the register image and
  // nothing else happens: a $230D read that advances reads $230C-$230F.
  Write(0x2258, 0x81);
  WriteWord(0x2259, 0x230C);
  uint8_t* io = IoRegisterImage();
  io[0x230C] = 0x11;
  io[0x230D] = 0x22;
  io[0x230E] = 0x33;
  io[0x230F] = 0x44;
  Write(0x225B, 0x00);
  EXPECT_EQ(io[0x230C] | (io[0x230D] << 8), 0x2211);
  EXPECT_EQ(Read(0x230D), 0x22);
  EXPECT_EQ(io[0x230C] | (io[0x230D] << 8), (0x44332211u >> 1) & 0xFFFF);
}

TEST_F(Sa1UnitTest, RegisterFileLoadsBecomePlanarCharactersInIRam)
{
  uint8_t pixels[128];
  for (uint32_t i = 0; i < 128; i++)
    pixels[i] = static_cast<uint8_t>(i * 37 + (i >> 3) * 11);
  auto load = [&](uint32_t row)
  {
    for (uint16_t k = 0; k < 16; k++)
      Write(static_cast<uint16_t>(0x2240 + k), pixels[row * 16 + k]);
  };
  struct Row
  {
    uint8_t format; // $2231
    uint32_t depth;
  } rows[] = {{0x00, 8}, {0x01, 4}, {0x02, 2}, {0x03, 2}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(testing::Message() << "depth " << row.depth);
    std::memset(IRam(), 0xEE, 0x800);
    Write(0x2230, 0xA0);
    Write(0x2231, static_cast<uint8_t>(0x80 | row.format));
    WriteWord(0x2235, 0x0100);
    uint32_t size = 8 * row.depth;
    for (uint32_t r = 0; r < 4; r++)
      load(r);
    EXPECT_EQ(std::vector<uint8_t>(IRam() + 0x100, IRam() + 0x100 + size),
              PlanarCharacter(pixels, row.depth));
    EXPECT_EQ(IRam()[0x100 + size], 0xEE) << "the second character is not there yet";
    for (uint32_t r = 4; r < 8; r++)
      load(r);
    EXPECT_EQ(std::vector<uint8_t>(IRam() + 0x100 + size, IRam() + 0x100 + 2 * size),
              PlanarCharacter(pixels + 64, row.depth));
    EXPECT_EQ(IRam()[0x100 + 2 * size], 0xEE);
  }

  // Without type 2 conversion selected the loads stage nothing; $2231 bit 7
  // starts the rows again.
  std::memset(IRam(), 0xEE, 0x800);
  Write(0x2230, 0x80);
  Write(0x2231, 0x80);
  for (uint32_t r = 0; r < 4; r++)
    load(r);
  EXPECT_EQ(IRam()[0x100], 0xEE);
  Write(0x2230, 0xA0);
  load(4);
  load(5);
  Write(0x2231, 0x80);
  for (uint32_t r = 0; r < 4; r++)
    load(r);
  EXPECT_EQ(std::vector<uint8_t>(IRam() + 0x100, IRam() + 0x140), PlanarCharacter(pixels, 8));

  // A destination at the end of I-RAM goes round to its start: nothing past
  // I-RAM changes.
  const std::vector<uint8_t> past(IoRegisterImage() + 0x3800, IoRegisterImage() + 0x8000 + 0x100);
  WriteWord(0x2235, 0x07F0);
  Write(0x2231, 0x80);
  for (uint32_t r = 0; r < 4; r++)
    load(r);
  std::vector<uint8_t> expected = PlanarCharacter(pixels, 8);
  for (uint32_t k = 0; k < 64; k++)
    EXPECT_EQ(IRam()[(0x7F0 + k) & 0x7FF], expected[k]) << k;
  EXPECT_TRUE(std::equal(past.begin(), past.end(), IoRegisterImage() + 0x3800));
}

TEST_F(Sa1UnitTest, ATypeOneRequestTellsTheMainCpuItsDmaMayRun)
{
  Write(0x2201, 0x20);
  Write(0x2230, 0xB0);
  Write(0x2236, 0x00);
  EXPECT_TRUE(g_Cpu.IrqSources & IRQ_SOURCE_SA1_DMA);
  EXPECT_EQ(Read(0x2300) & 0x20, 0x20);
  EXPECT_EQ(g_Sa1.ConversionRow, 1);
  EXPECT_EQ(g_Sa1.Sa1CharacterDma, 1);
  // The end of the conversion takes the main CPU's DMA off the bit map.
  Write(0x2231, 0x80);
  EXPECT_EQ(g_Sa1.Sa1CharacterDma, 0);
  Write(0x2202, 0x20);
  EXPECT_FALSE(g_Cpu.IrqSources & IRQ_SOURCE_SA1_DMA);

  // Without the enable the flag is up and the IRQ waits for it.
  Write(0x2201, 0x00);
  Write(0x2236, 0x00);
  EXPECT_FALSE(g_Cpu.IrqSources & IRQ_SOURCE_SA1_DMA);
  Write(0x2201, 0x20);
  EXPECT_TRUE(g_Cpu.IrqSources & IRQ_SOURCE_SA1_DMA);
  ClearCpuIrq(IRQ_SOURCE_SA1_DMA);
}

// A memory as a DMA sees it: `size` bytes that the addresses go round in, or
// (size 0) bytes in a row.
struct Area
{
  uint8_t* base;
  uint32_t size;
  uint8_t& At(uint32_t offset) const { return base[size ? offset % size : offset]; }
};

TEST_F(Sa1UnitTest, DmaMovesBlocksBetweenRomBwRamAndIRam)
{
  uint8_t* rom = g_Memory.RomImage;
  uint8_t* sram = g_Memory.SaveRam;
  const Area IRAM{IRam(), 0x800}, BWRAM{sram, BWRAM_BYTES}, ROM{rom, 0};
  uint8_t* rom_block_end = g_Memory.IoRegisterImagePointer + ROM_BLOCK_SIZE;
  struct Row
  {
    const char* what;
    uint8_t control; // $2230
    uint32_t source;
    uint32_t destination;
    uint32_t length;
    Area from;
    uint32_t from_offset;
    Area to;
    uint32_t to_offset;
    uint32_t moved;
  } rows[] = {
      {"ROM to I-RAM", 0x80, 0x008100, 0x000010, 0x40, ROM, 0x0100, IRAM, 0x010, 0x40},
      {"HiROM to I-RAM", 0x80, 0xC12345, 0x000020, 0x30, ROM, 0x12345, IRAM, 0x020, 0x30},
      {"BW-RAM to I-RAM", 0x81, 0x400100, 0x000200, 0x100, BWRAM, 0x0100, IRAM, 0x200, 0x100},
      {"I-RAM to BW-RAM", 0x86, 0x003000, 0x000300, 0x80, IRAM, 0x000, BWRAM, 0x0300, 0x80},
      {"I-RAM onto itself, overlapping", 0x82, 0x000100, 0x000110, 0x40, IRAM, 0x100, IRAM, 0x110, 0x40},
      {"1 KB into I-RAM", 0x81, 0x000000, 0x000400, 0x400, BWRAM, 0x0000, IRAM, 0x400, 0x400},
      {"all of I-RAM", 0x81, 0x000800, 0x000000, 0x800, BWRAM, 0x0800, IRAM, 0x000, 0x800},
      {"more than I-RAM holds", 0x81, 0x000000, 0x000000, 0x1000, BWRAM, 0x0000, IRAM, 0x000, 0x800},
      {"round the end of I-RAM", 0x81, 0x000000, 0x000700, 0x200, BWRAM, 0x0000, IRAM, 0x700, 0x200},
      {"all of BW-RAM", 0x84, 0x008000, 0x000000, 0x2000, ROM, 0x0000, BWRAM, 0x0000, 0x2000},
      {"round the end of BW-RAM", 0x86, 0x000000, 0x001F00, 0x200, IRAM, 0x000, BWRAM, 0x1F00, 0x200},
      {"work RAM up to its end", 0x80, 0x7FFFC0, 0x000000, 0x100, Area{g_Memory.WorkRam, 0}, 0x1FFC0, IRAM,
       0x000, 0x40},
      {"the last bytes of the ROM buffer", 0x80, 0x018000, 0x000000, 0x100, Area{rom_block_end - 0x80, 0}, 0,
       IRAM, 0x000, 0x80},
      {"a register block: ROM at the same offset", 0x80, 0x002100, 0x000000, 0x10, ROM, 0x2100, IRAM, 0x000,
       0x10},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.what);
    Load(MakeSa1Image());
    for (uint32_t i = 0; i < 0x800; i++)
      IRam()[i] = static_cast<uint8_t>(i * 3 + 1);
    for (uint32_t i = 0; i < BWRAM_BYTES; i++)
      sram[i] = static_cast<uint8_t>(i * 5 + 2);
    for (uint32_t i = 0; i < 0x20000; i++)
      rom[i] = static_cast<uint8_t>(i * 7 + 3);
    for (uint32_t i = 0; i < 0x20000; i++)
      g_Memory.WorkRam[i] = static_cast<uint8_t>(i * 11);
    // Blocks the maps never make, put in by hand.
    g_Sa1Map.ReadMap[0x018] = MapBaseFor(rom_block_end - 0x80, 0x018);

    std::vector<uint8_t> source(row.moved);
    for (uint32_t k = 0; k < row.moved; k++)
      source[k] = row.from.At(row.from_offset + k);
    uint8_t after_end = row.to.At(row.to_offset + row.moved);
    Write(0x2230, row.control);
    WriteWord(0x2232, static_cast<uint16_t>(row.source));
    Write(0x2234, static_cast<uint8_t>(row.source >> 16));
    WriteWord(0x2238, static_cast<uint16_t>(row.length));
    Write(0x2235, static_cast<uint8_t>(row.destination));
    Write(0x2236, static_cast<uint8_t>(row.destination >> 8));
    Write(0x2237, static_cast<uint8_t>(row.destination >> 16));
    uint32_t wrong = 0;
    for (uint32_t k = 0; k < row.moved; k++)
      wrong += row.to.At(row.to_offset + k) != source[k];
    EXPECT_EQ(wrong, 0u);
    if (row.moved < row.to.size)
    {
      EXPECT_EQ(row.to.At(row.to_offset + row.moved), after_end) << "one byte too many";
    }
    EXPECT_EQ(Read(0x2301) & 0x20, 0x20);
  }
}

TEST_F(Sa1UnitTest, DmaStartsOnTheDestinationsLastByteAndEndsWithItsInterrupt)
{
  struct Row
  {
    const char* what;
    uint8_t control;
    uint16_t trigger; // the register written last
    bool runs;
  } rows[] = {
      {"to I-RAM at $2236", 0x80, 0x2236, true},  {"to I-RAM, not at $2237", 0x80, 0x2237, false},
      {"to BW-RAM at $2237", 0x84, 0x2237, true}, {"to BW-RAM, not at $2236", 0x84, 0x2236, false},
      {"not enabled", 0x00, 0x2236, false},       {"character conversion", 0xA0, 0x2236, false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.what);
    Write(0x220B, 0x20);
    Write(0x220A, 0x20);
    std::memset(IRam(), 0, 0x10);
    std::memset(g_Memory.SaveRam, 0, 0x10);
    Write(0x2230, row.control);
    WriteWord(0x2232, 0x8000);
    Write(0x2234, 0x00);
    WriteWord(0x2238, 0x0010);
    Write(row.trigger, 0x00);
    uint8_t* to = (row.control & 0x04) ? g_Memory.SaveRam : IRam();
    EXPECT_EQ(to[0] == g_Memory.RomImage[0], row.runs);
    EXPECT_EQ((Read(0x2301) & 0x20) != 0, row.runs);
    EXPECT_EQ(g_Sa1Saved.IrqSources == SA1_IRQ_DMA && (g_Sa1Saved.Flags & SA1_FLAG_IRQ), row.runs);
  }
}

// The timer runs on the machine's time: the tests set the main CPU's line
// and cycle, and end frames by hand.  A line of the machine holds 341 dots.
class Sa1TimerTest : public Sa1Test
{
protected:
  // The machine at the middle of dot `dot` of line `line` of the frame.
  static void At(uint32_t line, double dot)
  {
    g_Cpu.Line = line;
    g_Cpu.Cycles = static_cast<int32_t>((dot + 0.5) * g_Settings.CyclesPerLine / 341);
  }
  // $2302 latches; H and V as the four bytes show them.
  static uint32_t LatchedH()
  {
    uint8_t low = Read(0x2302);
    return low | (Read(0x2303) << 8);
  }
  static uint32_t LatchedV() { return Read(0x2304) | (Read(0x2305) << 8); }
  static bool TimerFlag() { return (Read(0x2301) & 0x40) != 0; }
  static bool TimerIrqPending()
  {
    return (g_Sa1Saved.Flags & SA1_FLAG_IRQ) && (g_Sa1Saved.IrqSources & SA1_IRQ_TIMER);
  }
  // $2211 at the start of the line.
  static void RestartAt(uint32_t line)
  {
    g_Cpu.Line = line;
    g_Cpu.Cycles = 0;
    Write(0x2211, 0x00);
  }
  static void Match(uint8_t control, uint16_t h, uint16_t v)
  {
    WriteWord(0x2212, h);
    WriteWord(0x2214, v);
    Write(0x2210, control);
  }
};

TEST_F(Sa1TimerTest, ReadingHLowLatchesBothCountersAndTheRestartZeroesThem)
{
  RestartAt(10);
  EXPECT_EQ(LatchedH(), 0u);
  EXPECT_EQ(LatchedV(), 0u);
  At(13, 170);
  EXPECT_EQ(LatchedH(), 170u) << "the HV count: three lines and 170 dots";
  EXPECT_EQ(LatchedV(), 3u);
  // The other three bytes keep the latch while the count goes on.
  At(20, 300);
  EXPECT_EQ(Read(0x2303), 0);
  EXPECT_EQ(Read(0x2304), 3);
  EXPECT_EQ(LatchedH(), 300u);
  EXPECT_EQ(LatchedV(), 10u);
  EXPECT_EQ(Read(0x2303), 1) << "H's bit 8";

  // The HV count wraps with the frame: 262 lines after the restart it is
  // back at line 0.
  RestartAt(10);
  CountSa1TimerFrame();
  At(10, 2);
  EXPECT_EQ(LatchedH(), 2u);
  EXPECT_EQ(LatchedV(), 0u);

  // Linear: one count of 18 bits, H its low 9 bits and V its high 9.
  Write(0x2210, 0x80);
  RestartAt(10);
  At(12, 0);
  EXPECT_EQ(LatchedH(), 170u) << "682 dots";
  EXPECT_EQ(LatchedV(), 1u);
  // Three frames are 268026 dots: past 2^18 the count starts again.
  RestartAt(10);
  for (int frame = 0; frame < 3; frame++)
    CountSa1TimerFrame();
  EXPECT_EQ(LatchedH(), 268026u % 262144 % 512);
  EXPECT_EQ(LatchedV(), 268026u % 262144 / 512);

  // Writes keep nothing: the status registers hold the latch alone.
  Write(0x2302, 0xFF);
  EXPECT_EQ(Read(0x2303), (268026 % 262144 % 512) >> 8);
}

TEST_F(Sa1TimerTest, EnabledMatchesSetTheFlagAndTheEnabledInterruptUntilCleared)
{
  Write(0x220A, 0x40);
  RestartAt(0);
  // Matches without an enable in $2210 raise nothing.
  WriteWord(0x2212, 100);
  At(3, 150);
  EXPECT_FALSE(TimerFlag());
  EXPECT_EQ(g_Sa1Saved.Flags & SA1_FLAG_TIMER, 0u) << "nothing for the SA-1's steps to look at";

  struct Case
  {
    const char* what;
    uint8_t control;
    uint16_t h, v;
    uint32_t before_line;
    double before_dot;
    uint32_t at_line;
    double at_dot;
  } cases[] = {
      {"HV, H alone", 0x01, 100, 7, 0, 99, 0, 100},
      {"HV, V alone: at H = 0 of the line", 0x02, 100, 7, 6, 340, 7, 0},
      {"HV, both", 0x03, 100, 7, 7, 99, 7, 100},
      // The linear count: dot 400 lies in the second line, 1536 = 3 x 512
      // and 1546 in the fifth (from 1364).
      {"linear, H alone", 0x81, 400, 1, 1, 58, 1, 59},
      {"linear, V alone: at H = 0", 0x82, 0, 3, 4, 171, 4, 172},
      {"linear, both", 0x83, 10, 3, 4, 181, 4, 182},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Write(0x220B, 0x40);
    RestartAt(0);
    Match(c.control, c.h, c.v);
    At(c.before_line, c.before_dot);
    EXPECT_FALSE(TimerFlag());
    EXPECT_FALSE(TimerIrqPending());
    At(c.at_line, c.at_dot);
    EXPECT_TRUE(TimerFlag());
    EXPECT_TRUE(TimerIrqPending());
    Write(0x220B, 0x40);
    EXPECT_FALSE(TimerFlag());
    EXPECT_FALSE(TimerIrqPending()) << "$220B bit 6 clears the source";
  }

  // The next line's match after a clear: the H match comes once a line.
  RestartAt(0);
  Match(0x01, 100, 0);
  At(0, 101);
  EXPECT_TRUE(TimerFlag());
  Write(0x220B, 0x40);
  At(0, 300);
  EXPECT_FALSE(TimerFlag()) << "one match a line";
  At(1, 101);
  EXPECT_TRUE(TimerFlag());

  // With $220A bit 6 clear a match sets the flag alone; enabling it then
  // raises the interrupt at once.
  Write(0x220B, 0x40);
  Write(0x220A, 0x00);
  At(2, 101);
  EXPECT_TRUE(TimerFlag());
  EXPECT_FALSE(TimerIrqPending());
  Write(0x220A, 0x40);
  EXPECT_TRUE(TimerIrqPending());

  // An H beyond dot 340 never matches in HV mode.
  Write(0x220B, 0x40);
  Match(0x01, 341, 0);
  At(5, 340);
  EXPECT_FALSE(TimerFlag());
  Write(0x2210, 0x00);
}

TEST_F(Sa1TimerTest, TheSa1TakesTheTimerInterruptInItsStep)
{
  // CLI, WAI, then NOPs; the IRQ vector points at NOPs at $0300.
  std::vector<uint8_t> code(0x200, 0xEA);
  code[0] = 0x58;
  code[1] = 0xCB;
  WriteWord(0x2207, 0x0300);
  Write(0x220A, 0x40);
  StartSa1(0x0200, code);
  RestartAt(0);
  Match(0x01, 200, 0);
  RunSa1Step();
  At(0, 150);
  RunSa1Step();
  EXPECT_EQ(Sa1Pc(), 0x0201) << "waiting";
  At(0, 201);
  RunSa1Step();
  EXPECT_EQ(Sa1Pc(), 0x0303) << "in the handler: three instructions past its start";
}

TEST_F(Sa1TimerTest, AFreezeLoadKeepsTheSettingsAndAlignsTheCountWithTheFrame)
{
  Write(0x220A, 0x40);
  At(0, 0);
  Match(0x01, 100, 0);
  RestartAt(50);
  // What a load finds: the registers in the image, the machine at line 100.
  At(100, 170);
  RestoreSa1AfterLoad();
  EXPECT_NE(g_Sa1Saved.Flags & SA1_FLAG_TIMER, 0u);
  EXPECT_EQ(LatchedH(), 170u) << "the machine's dot";
  EXPECT_EQ(LatchedV(), 100u) << "the machine's line";
  At(101, 99);
  EXPECT_FALSE(TimerFlag());
  At(101, 100);
  EXPECT_TRUE(TimerFlag());
}

} // namespace
