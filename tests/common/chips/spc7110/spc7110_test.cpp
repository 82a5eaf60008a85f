#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/cpu/bus.h"
#include "common/io/cpuio.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/reset.h"
#include "common/settings.h"
#include "tests/common/chips/spc7110/spc7110_images.h"

namespace
{

constexpr uint32_t MB = 0x100000;

// A byte of the data ROM as the test fills it: every offset tells itself
// apart from its neighbours and from offsets a bank or a megabyte away.
uint8_t Pattern(uint32_t offset)
{
  return static_cast<uint8_t>(offset * 7 + (offset >> 8) * 3 + (offset >> 16) * 29 + (offset >> 20) * 101);
}

class Spc7110Test : public Spc7110CartTest
{
protected:
  // Loads a cartridge of `size` bytes (1 MB of program ROM, the rest data
  // ROM) and fills its data ROM with Pattern.
  void LoadWithData(size_t size)
  {
    LoadCart(Spc7110Cart{}, size);
    for (uint32_t n = 0; MB + n < size; n++)
      g_Memory.RomImage[MB + n] = Pattern(n);
  }

  static void Write(uint16_t address, uint8_t value) { WriteCpuRegister(value, address); }
  static uint8_t Read(uint16_t address) { return ReadCpuRegister(address); }
  static void Write16(uint16_t address, uint16_t value)
  {
    Write(address, static_cast<uint8_t>(value));
    Write(address + 1, static_cast<uint8_t>(value >> 8));
  }
  static void SetPointer(uint32_t pointer)
  {
    Write16(0x4811, static_cast<uint16_t>(pointer));
    Write(0x4813, static_cast<uint8_t>(pointer >> 16));
  }
  static uint32_t Pointer() { return Read(0x4811) | (Read(0x4812) << 8) | (Read(0x4813) << 16); }
  static uint16_t Adjust() { return static_cast<uint16_t>(Read(0x4814) | (Read(0x4815) << 8)); }
  // The port set up as a program does it: pointer, adjust, step, then the
  // mode (taken once both adjust halves are written).
  static void SetPort(uint32_t pointer, uint16_t adjust, uint16_t step, uint8_t mode)
  {
    SetPointer(pointer);
    Write16(0x4814, adjust);
    Write16(0x4816, step);
    Write(0x4818, mode);
  }
};

TEST_F(Spc7110Test, DataRomPortReadsAndSteps)
{
  LoadWithData(3 * MB); // a data ROM of 2 MB
  const uint32_t SIZE = 2 * MB;
  struct Case
  {
    const char* what;
    uint32_t pointer;
    uint16_t adjust;
    uint16_t step;
    uint8_t mode;
    int64_t offsets[3]; // of the bytes three reads give (in the data ROM; negative: before it)
    uint32_t pointer_after;
    uint16_t adjust_after;
  } cases[] = {
      {"M $00: the next byte each read", 0x000100, 0, 0, 0x00, {0x100, 0x101, 0x102}, 0x000103, 0},
      {"M $01: by the step", 0x000100, 0, 3, 0x01, {0x100, 0x103, 0x106}, 0x000109, 0},
      // A signed step is bit 2 ($04) of the mode with bit 0: M = $05.
      {"M $05: a signed step walks backwards", 0x000010, 0, 0xFFFF, 0x05, {0x10, 0x0F, 0x0E}, 0x00000D, 0},
      {"M $01: an unsigned $FFFF", 0x000010, 0, 0xFFFF, 0x01, {0x10, 0x1000F, 0x2000E}, 0x03000D, 0},
      {"M $10: the step goes to the adjust",
       0x000200,
       0x0010,
       0,
       0x10,
       {0x200, 0x200, 0x200},
       0x000200,
       0x0013},
      {"M $15: a signed step to the adjust",
       0x000200,
       0x0010,
       0xFFFE,
       0x15,
       {0x200, 0x200, 0x200},
       0x000200,
       0x000A},
      {"M $02: at pointer + adjust, the adjust counts",
       0x000300,
       0x0020,
       0,
       0x02,
       {0x320, 0x321, 0x322},
       0x000300,
       0x0023},
      {"M $0A: a signed adjust", 0x000300, 0xFFFE, 0, 0x0A, {0x2FE, 0x2FF, 0x300}, 0x000300, 0x0001},
      {"M $02: an unsigned adjust", 0x000300, 0xFFFE, 0, 0x02, {0x102FE, 0x102FF, 0x300}, 0x000300, 0x0001},
      {"M $0A: before the data ROM, the program ROM", 0x000000, 0xFFF0, 0, 0x0A, {-16, -15, -14}, 0, 0xFFF3},
      {"M $02: past the data ROM's end it repeats", SIZE - 1, 0x0002, 0, 0x02, {1, 2, 3}, SIZE - 1, 0x0005},
      {"M $00: the pointer wraps at the size", SIZE - 2, 0, 0, 0x00, {SIZE - 2, SIZE - 1, 0}, 1, 0},
      {"M $00: a pointer beyond the size", SIZE + 0x40, 0, 0, 0x00, {0x40, 0x41, 0x42}, 0x43, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    SetPort(c.pointer, c.adjust, c.step, c.mode);
    for (int64_t offset : c.offsets)
    {
      const uint8_t expected =
          offset >= 0 ? Pattern(static_cast<uint32_t>(offset)) : g_Memory.RomImage[MB + offset];
      EXPECT_EQ(Read(0x4810), expected) << offset;
    }
    EXPECT_EQ(Pointer(), c.pointer_after);
    EXPECT_EQ(Adjust(), c.adjust_after);
  }
}

TEST_F(Spc7110Test, PortsWaitForTheirRegisters)
{
  LoadWithData(2 * MB);
  // Only two pointer bytes: $4810 gives 0 and moves nothing.
  Write(0x4811, 0x40);
  Write(0x4812, 0x00);
  EXPECT_EQ(Read(0x4810), 0);
  EXPECT_EQ(Pointer(), 0x000040u);
  Write(0x4813, 0x00);
  EXPECT_EQ(Read(0x4810), Pattern(0x40));
  // $481A needs the adjust too; $4818 is ignored until both halves came.
  EXPECT_EQ(Read(0x481A), 0);
  Write(0x4814, 0x04);
  Write(0x4818, 0x60);
  EXPECT_EQ(Read(0x4818), 0x00);
  EXPECT_EQ(Read(0x481A), 0);
  Write(0x4815, 0x00);
  EXPECT_EQ(Read(0x481A), Pattern(0x45));
  Write(0x4818, 0x60);
  EXPECT_EQ(Read(0x4818), 0x60);
}

TEST_F(Spc7110Test, AdjustedReadsAt481A)
{
  LoadWithData(2 * MB);
  struct Case
  {
    uint8_t mode;
    uint16_t adjust;
    int64_t offsets[2];
    uint32_t pointer_after;
    uint16_t adjust_after;
  } cases[] = {
      {0x00, 0x0010, {0x1010, 0x1010}, 0x1000, 0x0010}, // nothing moves
      {0x60, 0x0010, {0x1010, 0x1020}, 0x1020, 0x0010}, // the pointer moves by the adjust
      {0x68, 0xFFF0, {0x0FF0, 0x0FE0}, 0x0FE0, 0xFFF0}, // signed
      {0x70, 0x0010, {0x1010, 0x1020}, 0x1000, 0x0040}, // the adjust doubles
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(int(c.mode));
    SetPort(0x1000, c.adjust, 0, c.mode);
    for (int64_t offset : c.offsets)
      EXPECT_EQ(Read(0x481A), Pattern(static_cast<uint32_t>(offset)));
    EXPECT_EQ(Pointer(), c.pointer_after);
    EXPECT_EQ(Adjust(), c.adjust_after);
  }
}

TEST_F(Spc7110Test, AdjustWritesMoveThePointerInTheAdjustModes)
{
  LoadWithData(2 * MB);
  struct Case
  {
    uint8_t mode;
    uint16_t adjust;
    uint32_t after_both; // the pointer once $4814 and $4815 are written
  } cases[] = {
      {0x22, 0x0305, 0x1005}, // 8-bit: $4814 alone counts
      {0x2A, 0x03FB, 0x0FFB}, // 8-bit signed
      {0x42, 0x0305, 0x1305}, // 16-bit
      {0x4A, 0xFF00, 0x0F00}, // 16-bit signed
      // The adjust is added only when (M & $60) = $40: with both bits 5 and
      // 6 set, $62 moves nothing.
      {0x62, 0x0305, 0x1000},
      {0x52, 0x0305, 0x1000}, // bit 4: the adjust is not added
      {0x40, 0x0305, 0x1000}, // bit 1 clear: no adjust mode
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(int(c.mode));
    // Out of the adjust modes first: the latch of the case before stays
    // full, and every further adjust write would move the pointer again.
    Write(0x4818, 0x00);
    SetPort(0x1000, 0, 0, c.mode);
    Write(0x4814, static_cast<uint8_t>(c.adjust));
    EXPECT_EQ(Pointer(), 0x1000u);
    Write(0x4815, static_cast<uint8_t>(c.adjust >> 8));
    EXPECT_EQ(Pointer(), c.after_both);
  }
  // Once the latch is full each adjust write adds again, until $4818 is
  // written.
  Write(0x4818, 0x00);
  SetPort(0x1000, 0, 0, 0x42);
  Write16(0x4814, 0x0010);
  Write(0x4815, 0x00);
  EXPECT_EQ(Pointer(), 0x1020u);
  Write(0x4818, 0x42);
  Write(0x4815, 0x00);
  EXPECT_EQ(Pointer(), 0x1020u);
}

TEST_F(Spc7110Test, ArithmeticUnit)
{
  LoadWithData(2 * MB);
  struct Case
  {
    const char* what;
    bool divide;
    bool is_signed;
    uint32_t a; // multiplicand (16 bits) or dividend (32)
    uint16_t b; // multiplier or divisor
    uint32_t result;
    uint16_t remainder;
  } cases[] = {
      {"unsigned product", false, false, 0xFFFF, 0xFFFF, 0xFFFE0001, 0},
      {"signed product", false, true, 0xFFFF, 0x0002, 0xFFFFFFFE, 0},
      {"signed by signed", false, true, 0x8000, 0x8000, 0x40000000, 0},
      {"unsigned quotient", true, false, 100000, 7, 14285, 5},
      {"signed quotient truncates", true, true, static_cast<uint32_t>(-100000), 7,
       static_cast<uint32_t>(-14285), static_cast<uint16_t>(-5)},
      {"unsigned $FFFF divisor", true, false, 0x80000000, 0xFFFF, 0x00008000, 0x8000},
      // -2^31 / -1 overflows 32 bits; it wraps instead of faulting.
      {"INT_MIN by -1", true, true, 0x80000000, 0xFFFF, 0x80000000, 0},
      {"by zero", true, false, 0x12345678, 0, 0, 0x5678},
      {"by zero, signed", true, true, 0x87654321, 0, 0, 0x4321},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Write(0x482E, c.is_signed ? 1 : 0);
    Write16(0x4820, static_cast<uint16_t>(c.a));
    if (c.divide)
    {
      Write16(0x4822, static_cast<uint16_t>(c.a >> 16));
      Write16(0x4826, c.b);
    }
    else
      Write16(0x4824, c.b);
    uint32_t result =
        Read(0x4828) | (Read(0x4829) << 8) | (Read(0x482A) << 16) | (uint32_t{Read(0x482B)} << 24);
    EXPECT_EQ(result, c.result);
    if (c.divide)
    {
      EXPECT_EQ(Read(0x482C) | (Read(0x482D) << 8), c.remainder);
    }
    // Done is read once.
    EXPECT_EQ(Read(0x482F), 0x80);
    EXPECT_EQ(Read(0x482F), 0x00);
  }
  // The mode write clears operands and results; results take no writes.
  Write(0x4828, 0x55);
  Write(0x482E, 0x00);
  for (uint16_t a = 0x4820; a <= 0x482D; a++)
    EXPECT_EQ(Read(a), 0) << std::hex << a;
}

TEST_F(Spc7110Test, RegisterFileReads)
{
  LoadWithData(2 * MB);
  // Stored registers read back; the gaps read 0; past the clock the page
  // reads the open-bus byte, and without the clock $4840-$4842 read $48.
  for (uint16_t a : {0x4801, 0x4805, 0x4807, 0x4808, 0x4816, 0x4817, 0x4834})
  {
    Write(a, static_cast<uint8_t>(a));
    EXPECT_EQ(Read(a), static_cast<uint8_t>(a)) << std::hex << a;
  }
  for (uint16_t a : {0x480D, 0x480E, 0x480F, 0x4819, 0x481B, 0x481F, 0x4835, 0x483F})
  {
    Write(a, 0x77);
    EXPECT_EQ(Read(a), 0) << std::hex << a;
  }
  g_Cpu.OpenBusByte = 0x3D;
  EXPECT_EQ(Read(0x4843), 0x3D);
  EXPECT_EQ(Read(0x4900), 0x3D);
  for (uint16_t a : {0x4840, 0x4841, 0x4842})
    EXPECT_EQ(Read(a), 0x48);
  // The status alternates bit 7.
  Write(0x480C, 0x01); // not a write register
  const uint8_t first = Read(0x480C);
  EXPECT_EQ(Read(0x480C), first ^ 0x80);
  EXPECT_EQ(Read(0x480C), first);
  // Writes of the port and status registers are dropped; every write is
  // kept in the register image.
  Write(0x4800, 0x99);
  EXPECT_EQ(g_Spc7110.Decompression[0], 0);
  EXPECT_EQ(IoRegisterImage()[0x4800], 0x99);
}

TEST_F(Spc7110Test, DataRomBanksAsTheCpuAndDmaSeeThem)
{
  // Data ROMs of whole banks, and of 1 MB + 96 KB, whose banks wrap inside.
  for (size_t size : {size_t{3} * MB, size_t{2} * MB + 0x18000, size_t{2} * MB})
  {
    SCOPED_TRACE(size);
    LoadWithData(size);
    const uint32_t data_size = static_cast<uint32_t>(size - MB);
    // Set-up: $D0 data ROM 0, $E0 1 MB, $F0 2 MB (modulo the size).
    Write(0x4831, 0x00);
    Write(0x4832, 0x01);
    const uint32_t addresses[] = {0xD01234, 0xDF0000, 0xE00010, 0xE1FFFF, 0xF00000, 0xFFABCD};
    for (uint32_t address : addresses)
    {
      const uint32_t bank_register = (address >> 20) == 0xD ? 0 : (address >> 20) == 0xE ? 1 : 2;
      const uint32_t offset = (bank_register * MB + (address & 0xFFFFF)) % data_size;
      EXPECT_EQ(ReadBusByte(address), Pattern(offset)) << std::hex << address;
    }
    // A bank register of $FF stays inside the data ROM.
    Write(0x4833, 0xFF);
    EXPECT_EQ(ReadBusByte(0xF00123), Pattern((0xFFu * MB + 0x123) % data_size));

    // DMA from the banks reads the very bytes the CPU reads there.
    for (uint32_t source : {0xD0F000u, 0xE1F800u, 0xF2FF00u})
    {
      SCOPED_TRACE(testing::Message() << std::hex << source);
      WritePpuRegister(0x00, 0x2181);
      WritePpuRegister(0x20, 0x2182);
      WritePpuRegister(0x00, 0x2183);
      WriteCpuRegister(0x00, 0x4300);
      WriteCpuRegister(0x80, 0x4301);
      WriteCpuRegister(static_cast<uint8_t>(source), 0x4302);
      WriteCpuRegister(static_cast<uint8_t>(source >> 8), 0x4303);
      WriteCpuRegister(static_cast<uint8_t>(source >> 16), 0x4304);
      WriteCpuRegister(0x00, 0x4305);
      WriteCpuRegister(0x10, 0x4306); // 4 KB, up to the bank's end and round
      WriteCpuRegister(0x01, 0x420B);
      for (uint32_t k = 0; k < 0x1000; k++)
      {
        const uint32_t address = (source & 0xFF0000) | ((source + k) & 0xFFFF);
        ASSERT_EQ(g_Memory.WorkRam[0x2000 + k], ReadBusByte(address)) << k;
      }
    }
  }
}

TEST_F(Spc7110Test, AnEmptyDataRomReadsZero)
{
  // A 1 MB image: the header says SPC7110, the data ROM has no bytes.
  LoadWithData(MB);
  EXPECT_EQ(g_Spc7110.DataRomSize, 0u);
  SetPort(0x123456, 0x0010, 1, 0x00);
  EXPECT_EQ(Read(0x4810), 0);
  EXPECT_EQ(Pointer(), 0u);
  EXPECT_EQ(Read(0x481A), 0);
  Write(0x4818, 0x42);
  Write16(0x4814, 0x0005);
  EXPECT_EQ(Pointer(), 0u);
  EXPECT_EQ(ReadBusByte(0xD01234), 0);
  // The mode byte of any table address.
  Write(0x4801, 0xFF);
  Write(0x4802, 0xFF);
  Write(0x4803, 0xFF);
  Write(0x4804, 0xFF);
  Write(0x480B, 0x01);
  EXPECT_EQ(g_Spc7110.UnitSize, 1);
}

TEST_F(Spc7110Test, ResetAndRestoreAfterAFreezeLoad)
{
  LoadWithData(2 * MB);
  Write(0x4831, 0x07);
  Write(0x4832, 0x05);
  Write(0x480B, 0x00);
  g_Spc7110.OutputBuffer[0x1234] = 0x66;
  g_Spc7110.ReadPosition = 0x44;
  ResetMachine();
  EXPECT_EQ(Read(0x4831), 0x00);
  EXPECT_EQ(Read(0x4832), 0x01);
  EXPECT_EQ(Read(0x4833), 0x02);
  EXPECT_EQ(g_Spc7110.UnitSize, 1);
  EXPECT_EQ(g_Spc7110.ReadPosition, 0u);
  EXPECT_EQ(g_Spc7110.OutputBuffer[0x1234], 0);
  EXPECT_EQ(g_Spc7110.DataRomStart, MB);
  EXPECT_EQ(g_Spc7110.DataRomSize, MB);

  // The row carries the record the "SP7" block packs, and its restore.
  const ChipHooks& row = CHIP_HOOKS[CHIP_SPC7110];
  EXPECT_STREQ(row.Freeze.Blocks[0].Tag, "SP7");
  EXPECT_EQ(row.Freeze.Blocks[0].Record, &g_Spc7110);
  EXPECT_EQ(row.Freeze.Blocks[0].Length, 65596u);
  ASSERT_NE(row.Freeze.RestoreAfterLoad, nullptr);

  // Values a freeze file may hold: bounds outside the image come back from
  // the cartridge, the read position stays in the buffer, and the save-RAM
  // window follows $4830.
  struct
  {
    uint32_t start, size;
  } bounds[] = {{0xFFFFFFFF, 0x10}, {0x100000, 0xFFFFFFFF}, {0x7FFFFF, 0x800000}};
  for (auto b : bounds)
  {
    g_Spc7110.DataRomStart = b.start;
    g_Spc7110.DataRomSize = b.size;
    g_Spc7110.ReadPosition = 0x12345;
    g_Spc7110.Banks[0] = 0x80;
    row.Freeze.RestoreAfterLoad();
    EXPECT_EQ(g_Spc7110.DataRomStart, MB);
    EXPECT_EQ(g_Spc7110.DataRomSize, MB);
    EXPECT_EQ(g_Spc7110.ReadPosition, 0x2345u);
    EXPECT_EQ(g_Memory.WriteMap[0x006], BLOCK_SRAM_HIROM);
  }
  g_Spc7110.Banks[0] = 0x00;
  row.Freeze.RestoreAfterLoad();
  EXPECT_EQ(g_Memory.WriteMap[0x306], BLOCK_SRAM_READ_ONLY);
  EXPECT_EQ(Read(0x4800), 0);
}

} // namespace
