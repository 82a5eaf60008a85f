// The C4's window, command dispatch, arithmetic commands, block transfer and
// freeze hooks, through the bus on a C4 cartridge.
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/c4/c4.h"
#include "common/chips/chips.h"
#include "common/cpu/bus.h"
#include "common/reset.h"
#include "common/states/freezefile.h"
#include "tests/common/chips/c4/c4_cart.h"
#include "tests/common/states/freeze_files.h"
#include "tests/support/machine.h"

namespace
{

using Bytes = std::vector<uint8_t>;

TEST_F(C4Test, WindowIsC4RamInEveryLowBank)
{
  WriteBusByte(0x006000, 0x11);
  WriteBusByte(0x3F7FFE, 0x22);
  EXPECT_EQ(ReadBusByte(0x806000), 0x11);
  EXPECT_EQ(ReadBusByte(0x007FFE), 0x22);
  EXPECT_EQ(C4RegisterRam()[0x0000], 0x11);
  EXPECT_EQ(C4RegisterRam()[0x1FFE], 0x22);
  WriteBusWord(0x006100, 0xBEEF);
  EXPECT_EQ(PeekWord(0x6100), 0xBEEF);

  ResetMachine();
  EXPECT_EQ(ReadBusByte(0x006000), 0x00) << "a reset clears C4 RAM";
  EXPECT_EQ(ReadBusByte(0x007FFE), 0x00);
}

TEST_F(C4Test, CommandWritesRunTheirCommand)
{
  Command(0x89);
  EXPECT_EQ(PeekBytes(0x7F80, 3), (Bytes{0x36, 0x43, 0x05}));
  EXPECT_EQ(Peek(0x7F4F), 0x89) << "the command byte stays in the register area";

  // With $7F4D = $0E a command whose bits 0, 1, 6 and 7 are clear only
  // stores a quarter of itself at $7F80.
  Poke(0x7F80, {0xAA, 0xBB, 0xCC});
  Poke(0x7F4D, {0x0E});
  Command(0x10);
  EXPECT_EQ(PeekBytes(0x7F80, 3), (Bytes{0x04, 0xBB, 0xCC}));
  Command(0x11); // a command number with no command: nothing
  EXPECT_EQ(PeekBytes(0x7F80, 3), (Bytes{0x04, 0xBB, 0xCC}));
  Command(0x89); // bits 0 and 7 set: runs
  EXPECT_EQ(PeekBytes(0x7F80, 3), (Bytes{0x36, 0x43, 0x05}));

  // Command numbers outside the table change nothing.
  Poke(0x7F4D, {0x00});
  std::vector<uint8_t> before(C4RegisterRam(), C4RegisterRam() + C4_RAM_SIZE);
  for (uint8_t command : {0x02, 0x12, 0x7F, 0xFF})
  {
    Command(command);
    before[0x1F4F] = command;
    EXPECT_EQ(std::memcmp(C4RegisterRam(), before.data(), C4_RAM_SIZE), 0) << int(command);
  }
}

// Bytes written at `address`, the command, and the bytes expected at
// `result`.
struct ArithmeticCase
{
  const char* what;
  std::vector<std::pair<uint32_t, Bytes>> setup;
  uint8_t command;
  uint32_t result;
  Bytes expected;
};

TEST_F(C4Test, ArithmeticCommandsLeaveTheirResults)
{
  const ArithmeticCase cases[] = {
      {"$1F straight up", {{0x7F80, {0, 0}}, {0x7F83, {5, 0}}}, 0x1F, 0x7F86, {0x80, 0x00}},
      {"$1F of (0, 0)", {{0x7F80, {0, 0}}, {0x7F83, {0, 0}}}, 0x1F, 0x7F86, {0x80, 0x01}},
      {"$1F straight left", {{0x7F80, {0xFF, 0xFF}}, {0x7F83, {0, 0}}}, 0x1F, 0x7F86, {0x00, 0x01}},
      {"$1F an eighth turn", {{0x7F80, {1, 0}}, {0x7F83, {1, 0}}}, 0x1F, 0x7F86, {0x40, 0x00}},
      {"$1F down and left", {{0x7F80, {0xFF, 0xFF}}, {0x7F83, {0xFF, 0xFF}}}, 0x1F, 0x7F86, {0x40, 0x01}},
      {"$1F down and right", {{0x7F80, {1, 0}}, {0x7F83, {0xFF, 0xFF}}}, 0x1F, 0x7F86, {0xC0, 0x01}},
      {"$15 of (3, 4)", {{0x7F80, {3, 0}}, {0x7F83, {4, 0}}}, 0x15, 0x7F80, {5, 0}},
      {"$15 of (-3, -4)", {{0x7F80, {0xFD, 0xFF}}, {0x7F83, {0xFC, 0xFF}}}, 0x15, 0x7F80, {5, 0}},
      {"$15 past 15 bits", {{0x7F80, {0xFF, 0x7F}}, {0x7F83, {0xFF, 0x7F}}}, 0x15, 0x7F80, {0x03, 0xB5}},
      // X takes $7F86-$7F88 and Y, stored second as 32 bits, $7F89-$7F8C.
      {"$10 angle 0, radius $4000",
       {{0x7F80, {0, 0}}, {0x7F83, {0x00, 0x40}}},
       0x10,
       0x7F86,
       {0xFF, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"$10 a quarter turn: Y less Y / 64",
       {{0x7F80, {0x80, 0xFE}}, {0x7F83, {0x00, 0x40}}},
       0x10,
       0x7F86,
       {0x00, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00}},
      {"$10 negative radius",
       {{0x7F80, {0, 0}}, {0x7F83, {0x00, 0xC0}}},
       0x10,
       0x7F86,
       {0x00, 0xC0, 0xFF, 0x00, 0x00, 0x00, 0x00}},
      {"$13 angle 0",
       {{0x7F80, {0, 0}}, {0x7F83, {0x00, 0x40}}},
       0x13,
       0x7F86,
       {0x80, 0xFF, 0x3F, 0x00, 0x00, 0x00}},
      {"$13 rounds by the last bit out",
       {{0x7F80, {0, 0}}, {0x7F83, {3, 0}}},
       0x13,
       0x7F86,
       {0x00, 0x03, 0x00, 0x00, 0x00, 0x00}},
      {"$13 an eighth turn",
       {{0x7F80, {0x40, 0x00}}, {0x7F83, {0x00, 0x40}}},
       0x13,
       0x7F86,
       {0x00, 0x41, 0x2D, 0x00, 0x41, 0x2D}},
      {"$25 $FFFFFF x 2",
       {{0x7F80, {0xFF, 0xFF, 0xFF}}, {0x7F83, {2, 0, 0}}},
       0x25,
       0x7F80,
       {0xFE, 0xFF, 0xFF, 0x01}},
      {"$25 low 32 bits",
       {{0x7F80, {0x56, 0x34, 0x12}}, {0x7F83, {0xEF, 0xCD, 0xAB}}},
       0x25,
       0x7F80,
       {0x4A, 0xBA, 0x59, 0x9A}},
      {"$54 of -1", {{0x7F80, {0xFF, 0xFF, 0xFF}}}, 0x54, 0x7F83, {1, 0, 0, 0, 0, 0}},
      {"$54 of -2^23", {{0x7F80, {0x00, 0x00, 0x80}}}, 0x54, 0x7F83, {0, 0, 0, 0, 0x00, 0x40}},
      {"$54 of 2^23 - 1", {{0x7F80, {0xFF, 0xFF, 0x7F}}}, 0x54, 0x7F83, {0x01, 0x00, 0x00, 0xFF, 0xFF, 0x3F}},
      {"$05 65536 / 256 x $1000",
       {{0x7F81, {0x00, 0x10}}, {0x7F83, {0x00, 0x01}}},
       0x05,
       0x7F80,
       {0x00, 0x10}},
      {"$05 negative divisor", {{0x7F81, {0x00, 0x08}}, {0x7F83, {0x00, 0xFE}}}, 0x05, 0x7F80, {0x00, 0xFC}},
      // A quotient that does not fit 16 bits is held at the nearest limit;
      // a divisor of 0 counts as an infinite positive quotient.
      {"$05 divisor 0", {{0x7F81, {0x00, 0x01}}, {0x7F83, {0, 0}}}, 0x05, 0x7F80, {0xFF, 0x7F}},
      {"$05 divisor 1", {{0x7F81, {0x00, 0x01}}, {0x7F83, {1, 0}}}, 0x05, 0x7F80, {0xFF, 0x7F}},
      {"$05 divisor 2", {{0x7F81, {0x00, 0x01}}, {0x7F83, {2, 0}}}, 0x05, 0x7F80, {0xFF, 0x7F}},
      {"$05 divisor -1", {{0x7F81, {0x00, 0x01}}, {0x7F83, {0xFF, 0xFF}}}, 0x05, 0x7F80, {0x00, 0x80}},
      {"$05 divisor 0, negative value",
       {{0x7F81, {0x00, 0xFF}}, {0x7F83, {0, 0}}},
       0x05,
       0x7F80,
       {0x01, 0x80}},
      {"$0D (3, 4) to length 10",
       {{0x7F80, {3, 0}}, {0x7F83, {4, 0}}, {0x7F86, {10, 0}}},
       0x0D,
       0x7F89,
       {5, 0, 0, 7, 0}},
      {"$0D (-300, 400) to length 1000",
       {{0x7F80, {0xD4, 0xFE}}, {0x7F83, {0x90, 0x01}}, {0x7F86, {0xE8, 0x03}}},
       0x0D,
       0x7F89,
       {0xB4, 0xFD, 0, 0x18, 0x03}},
      {"$0D of (0, 0)",
       {{0x7F80, {0, 0}}, {0x7F83, {0, 0}}, {0x7F86, {10, 0}}, {0x7F89, {9, 9, 9, 9, 9}}},
       0x0D,
       0x7F89,
       {0, 0, 9, 0, 0}},
  };
  for (const ArithmeticCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    ResetMachine();
    for (const auto& [address, bytes] : c.setup)
      Poke(address, bytes);
    Command(c.command);
    EXPECT_EQ(PeekBytes(c.result, static_cast<uint32_t>(c.expected.size())), c.expected);
  }
}

TEST_F(C4Test, ChecksumAndTestPattern)
{
  uint32_t sum = 0;
  for (uint32_t n = 0; n < 0x800; n++)
  {
    C4RegisterRam()[n] = static_cast<uint8_t>(n * 7 + 3);
    sum += static_cast<uint8_t>(n * 7 + 3);
  }
  C4RegisterRam()[0x800] = 0xFF; // past the summed area
  Command(0x40);
  EXPECT_EQ(PeekWord(0x7F80), static_cast<uint16_t>(sum));

  Command(0x5C);
  EXPECT_EQ(PeekBytes(0x6000, 48),
            (Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF,
                   0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F,
                   0x00, 0x80, 0x00, 0xFF, 0x7F, 0x00, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0xFF,
                   0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFE, 0x00, 0x01, 0x00, 0xFF, 0xFE, 0x00}));
  EXPECT_EQ(Peek(0x6030), static_cast<uint8_t>(7 * 0x30 + 3)) << "the pattern is 48 bytes";
}

TEST_F(C4Test, EdgeTablesFollowTheSlope)
{
  auto run = [](uint8_t angle0, uint8_t angle1, int16_t left, int16_t right, int16_t top, int16_t start)
  {
    std::memset(C4RegisterRam() + 0x800, 0xEE, 0x200);
    PokeWord(0x7F80, static_cast<uint16_t>(left));
    PokeWord(0x7F86, static_cast<uint16_t>(right));
    PokeWord(0x7F83, static_cast<uint16_t>(start));
    PokeWord(0x7F89, static_cast<uint16_t>(top));
    Poke(0x7F8C, {angle0});
    Poke(0x7F8F, {angle1});
    Command(0x22);
  };
  // A vertical band: every line from the start on holds right - left + 1 (+ 1
  // in pass 1); lines above the start hold 1 and 0.
  run(0x00, 0x00, 10, 50, 0, 0);
  EXPECT_EQ(PeekBytes(0x6800, 3), (Bytes{1, 41, 41}));
  EXPECT_EQ(PeekBytes(0x6900, 3), (Bytes{0, 42, 42}));
  EXPECT_EQ(Peek(0x6800 + 224), 41);
  EXPECT_EQ(Peek(0x6800 + 225), 0xEE) << "225 lines";

  // A slope of tan(22.5 degrees) in 16.16: 27144.
  run(0x20, 0x20, 0, 0, 0, 1);
  for (int32_t n : {0, 1, 100, 224})
  {
    const int32_t w = (27144 * n >> 16) + 1;
    EXPECT_EQ(Peek(0x6800 + n), w) << n;
    EXPECT_EQ(Peek(0x6900 + n), w + 1) << n;
  }

  // Negative widths become 0, and pass 1 marks them 1 in the pass-0 table;
  // widths past 254 become 255.
  run(0x00, 0x00, 100, 50, 0, 1);
  EXPECT_EQ(PeekBytes(0x6800, 2), (Bytes{1, 1}));
  EXPECT_EQ(PeekBytes(0x6900, 2), (Bytes{0, 0}));
  run(0x00, 0x00, 0, 300, 0, 1);
  EXPECT_EQ(PeekBytes(0x6800, 2), (Bytes{255, 255}));

  // An angle whose cosine is 0 ends the command: nothing is written, not
  // even by the other pass.
  run(0x80, 0x00, 10, 50, 0, 1);
  EXPECT_EQ(Peek(0x6800), 0xEE);
  EXPECT_EQ(Peek(0x6900), 0xEE);
  run(0x00, 0x80, 10, 50, 0, 1);
  EXPECT_EQ(Peek(0x6800), 41);
  EXPECT_EQ(Peek(0x6900), 0xEE);

  // A steep slope times a far line needs more than 32 bits; the width then
  // wraps in 16 bits.
  run(0x7F, 0x7F, 0, 0, 0, 0x7000);
  const int64_t slope = int64_t{32767} * 65536 / 402; // sin and cos of entry 127
  auto clamp = [](int16_t w) { return w < 0 ? 0 : w >= 255 ? 255 : w; };
  for (int32_t n : {0, 1, 2, 224})
  {
    const int16_t w0 = static_cast<int16_t>((slope * (0x6FFF + n) >> 16) + 1);
    const int16_t w1 = static_cast<int16_t>(w0 + 1);
    EXPECT_EQ(Peek(0x6800 + n), w1 < 0 ? 1 : clamp(w0)) << n;
    EXPECT_EQ(Peek(0x6900 + n), clamp(w1)) << n;
  }
}

TEST_F(C4Test, BlockTransferCopiesFromTheMemoryBehindTheAddress)
{
  Bytes rom_bytes(64);
  for (uint32_t n = 0; n < rom_bytes.size(); n++)
    rom_bytes[n] = static_cast<uint8_t>(0xA0 + n);
  PutRom(0x028000, rom_bytes);
  for (uint32_t n = 0; n < 0x2000; n++)
    g_Memory.WorkRam[0x1F000 + n % 0x1000] = static_cast<uint8_t>(n * 3);
  auto transfer = [](uint32_t source, uint16_t length, uint16_t destination)
  {
    Poke24(0x7F40, source);
    PokeWord(0x7F43, length);
    PokeWord(0x7F45, destination);
    Poke(0x7F47, {0x00});
  };

  transfer(0x028000, 16, 0x0100);
  EXPECT_EQ(PeekBytes(0x6100, 17), (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA,
                                          0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0x00}));
  transfer(0x7FF010, 4, 0x2200); // the destination keeps 13 bits
  EXPECT_EQ(PeekBytes(0x6200, 4), (Bytes{0x30, 0x33, 0x36, 0x39}));
  transfer(0x028000, 0, 0x0300);
  EXPECT_EQ(Peek(0x6300), 0x00) << "a transfer of 0 bytes copies nothing";

  // Source and destination in C4 RAM overlap: the copy is as if through a
  // buffer.
  transfer(0x006100, 8, 0x0104);
  EXPECT_EQ(PeekBytes(0x6100, 12),
            (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));

  // The ST018's block at $3000 has no memory behind it: nothing is copied.
  transfer(0x003000, 16, 0x0400);
  EXPECT_EQ(PeekBytes(0x6400, 2), (Bytes{0, 0}));

  // The copy ends with work RAM ($7F:F000 has 4 KB behind it) and with C4
  // RAM.
  MarkBehindC4Ram();
  transfer(0x7FF000, 0x2000, 0x0800);
  EXPECT_EQ(C4RegisterRam()[0x0800 + 0xFFF], g_Memory.WorkRam[0x1FFFF]);
  EXPECT_EQ(C4RegisterRam()[0x0800 + 0x1000], 0x00);
  transfer(0x028000, 0xFFFF, 0x1FF0);
  EXPECT_EQ(C4RegisterRam()[0x1FF0], 0xA0);
  ExpectBehindC4RamUntouched();
}

TEST_F(C4Test, RowCarriesC4RamThroughFreezeFiles)
{
  const ChipHooks& row = CHIP_HOOKS[CHIP_C4];
  const ChipFreezeBlock& block = row.Freeze.Blocks[0];
  EXPECT_STREQ(block.Tag, "CRA");
  EXPECT_EQ(block.Length, 0x2000u);
  EXPECT_EQ(block.Record, &g_C4Freeze);
  EXPECT_EQ(block.FieldCount, 1u) << "the window as one run of bytes";
  ASSERT_NE(row.Freeze.SaveBeforeWrite, nullptr);
  ASSERT_NE(row.Freeze.RestoreAfterLoad, nullptr);

  for (uint32_t n = 0; n < C4_WINDOW_SIZE; n++)
    C4RegisterRam()[n] = static_cast<uint8_t>(n ^ (n >> 8));
  const Bytes window(C4RegisterRam(), C4RegisterRam() + C4_WINDOW_SIZE);
  row.Freeze.SaveBeforeWrite();
  const Bytes record(g_C4Freeze.Window, g_C4Freeze.Window + C4_WINDOW_SIZE);
  EXPECT_EQ(record, window);
  EXPECT_EQ(Bytes(C4RegisterRam(), C4RegisterRam() + C4_WINDOW_SIZE), window) << "saving leaves C4 RAM alone";

  // A load: the reset clears C4 RAM and the record, the block is unpacked
  // into the record, and the hook puts it back.
  ResetMachine();
  EXPECT_EQ(C4RegisterRam()[0x1234], 0);
  EXPECT_EQ(g_C4Freeze.Window[0x1234], 0);
  std::memcpy(g_C4Freeze.Window, record.data(), C4_WINDOW_SIZE);
  row.Freeze.RestoreAfterLoad();
  EXPECT_EQ(Bytes(C4RegisterRam(), C4RegisterRam() + C4_WINDOW_SIZE), window);

  // A file without the block leaves C4 RAM as the reset left it.
  ResetMachine();
  row.Freeze.RestoreAfterLoad();
  EXPECT_EQ(Bytes(C4RegisterRam(), C4RegisterRam() + C4_WINDOW_SIZE), Bytes(C4_WINDOW_SIZE, 0));
}

TEST_F(C4Test, FreezeFileEndsWithTheWindow)
{
  for (uint32_t n = 0; n < C4_WINDOW_SIZE; n++)
    C4RegisterRam()[n] = static_cast<uint8_t>(n * 13 + (n >> 9));
  const Bytes window(C4RegisterRam(), C4RegisterRam() + C4_WINDOW_SIZE);
  const std::string folder = MakeTempFolder();
  const std::string path = folder + "/c4.000";
  ASSERT_TRUE(SaveFreezeFile(path.c_str()));

  // The block follows every other one and ends the file.
  const Bytes stream = DecompressWithGzip(path);
  const std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  ASSERT_FALSE(blocks.empty());
  const StoredBlock& last = blocks.back();
  EXPECT_EQ(last.tag, "CRA");
  ASSERT_EQ(last.length, C4_WINDOW_SIZE);
  EXPECT_EQ(last.data + last.length, stream.size());
  EXPECT_EQ(Bytes(stream.begin() + last.data, stream.end()), window);

  std::memset(C4RegisterRam(), 0xEE, C4_WINDOW_SIZE);
  ASSERT_TRUE(LoadFreezeFile(path.c_str()));
  EXPECT_EQ(Bytes(C4RegisterRam(), C4RegisterRam() + C4_WINDOW_SIZE), window);

  // A file without the block loads, with C4 RAM as the load's reset leaves it.
  const std::string cut = folder + "/cut.000";
  WriteFileBytes(cut, Bytes(stream.begin(), stream.begin() + last.header));
  ASSERT_TRUE(LoadFreezeFile(cut.c_str()));
  EXPECT_EQ(Bytes(C4RegisterRam(), C4RegisterRam() + C4_WINDOW_SIZE), Bytes(C4_WINDOW_SIZE, 0));
}

} // namespace
