#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cpu/bus.h"
#include "common/reset.h"
#include "common/settings.h"
#include "common/states/cheats.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// The cheat list and its file.  The file's records are built here from the
// layout (flags, byte, 24-bit address, saved byte, marker, 20-byte name) and
// checked with xxd and od; the machine tests run tests/roms/cheat_targets.s,
// whose fixed addresses its header comment lists.

namespace
{

constexpr uint32_t RECORD = 28;

// One file record as the format lays it out.
std::vector<uint8_t> Record(uint8_t flags, uint8_t byte, uint32_t address, uint8_t saved,
                            const std::string& name, bool marker = false)
{
  std::vector<uint8_t> r(RECORD, 0);
  r[0] = flags;
  r[1] = byte;
  r[2] = static_cast<uint8_t>(address);
  r[3] = static_cast<uint8_t>(address >> 8);
  r[4] = static_cast<uint8_t>(address >> 16);
  r[5] = saved;
  if (marker)
  {
    r[6] = 0xFE;
    r[7] = 0xFC;
  }
  std::memcpy(r.data() + 8, name.data(), std::min<size_t>(name.size(), 20));
  return r;
}

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& records)
{
  std::vector<uint8_t> out;
  for (const auto& r : records)
    out.insert(out.end(), r.begin(), r.end());
  return out;
}

std::string RunCommand(const std::string& command)
{
  std::string out;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return out;
  char buffer[512];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    out.append(buffer, got);
  pclose(pipe);
  return out;
}

// The bytes of a file as od prints them: hexadecimal, one record per line.
std::string HexDump(const std::string& path)
{
  return RunCommand("od -An -v -w28 -tx1 '" + path + "'");
}

bool Exists(const std::string& path)
{
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

class CheatTest : public CartTest
{
protected:
  void SetUp() override
  {
    CartTest::SetUp();
    folder = MakeTempFolder();
    game = folder + "/game.sfc";
    cht = folder + "/game.cht";
    ASSERT_TRUE(WriteFileBytes(game, ReadFileBytes(FixturePath("cheat_targets.sfc"))));
    g_Settings.ApplyCheats = 1;
  }
  void TearDown() override
  {
    g_Settings.ApplyCheats = 0;
    CartTest::TearDown();
  }
  bool LoadGame(const std::vector<std::vector<uint8_t>>& records)
  {
    WriteFileBytes(cht, Join(records));
    return LoadFile(game);
  }
  uint8_t Wram(uint32_t offset) const { return g_Memory.WorkRam[offset]; }
  // The byte the fixture logged at its last NMI.
  uint8_t LastLogged() const
  {
    uint16_t frame = static_cast<uint16_t>(Wram(0x100) | (Wram(0x101) << 8));
    return Wram(0x1C00 + ((frame - 1) & 0xFF));
  }

  std::string folder, game, cht;
};

// A cheat on a ROM address patches the loaded image: the CPU's reads and
// DMA from ROM see the new byte, and a cheat on the reset vector takes
// effect at the power-on reset of the load, because the load applies the
// cheats before it.  The patch stays when cheats are switched off and goes
// with the next load.
TEST_F(CheatTest, RomCheatsChangeWhatTheCpuAndDmaFetch)
{
  ASSERT_TRUE(LoadGame({Record(0x00, 0x5A, 0x008000, 0, "DATA"), Record(0x00, 0x08, 0x00FFFC, 0, "RESET")}));
  HeadlessRunFrames(3);
  EXPECT_EQ(Wram(0x220), 0xA5) << "the reset took the patched vector";
  EXPECT_EQ(Wram(0x200), 0x5A);
  const uint8_t dma[] = {0x5A, 0x22, 0x33, 0x44};
  EXPECT_EQ(std::memcmp(g_Memory.WorkRam + 0x210, dma, 4), 0);
  EXPECT_EQ(g_Memory.RomImage[0], 0x5A);
  EXPECT_EQ(ReadBusByte(0x808000), 0x5A) << "a mirror of the block";
  EXPECT_EQ(g_Cheats.Entries[0].SavedByte, 0x11);
  EXPECT_EQ(g_Cheats.Entries[1].SavedByte, 0x04);

  g_Settings.ApplyCheats = 0;
  HeadlessRunFrames(2);
  EXPECT_EQ(Wram(0x200), 0x5A) << "patched ROM stays patched";

  std::remove(cht.c_str());
  ASSERT_TRUE(LoadFile(game));
  HeadlessRunFrames(2);
  EXPECT_EQ(Wram(0x200), 0x11);
  EXPECT_EQ(Wram(0x220), 0x00);
  EXPECT_EQ(g_Cheats.Count, 0u);
}

// A work-RAM cheat holds at every frame end only: the game clears the byte
// during each frame and logs it right after the frame end; the load's reset
// fills work RAM over it, and so does a later reset, and it is back at the
// next frame end.  Its saved byte is what the address held before the
// load's reset.
TEST_F(CheatTest, WorkRamCheatsReturnAtEveryFrameEndAndAfterAReset)
{
  g_Memory.WorkRam[0x300] = 0x42;
  ASSERT_TRUE(LoadGame({Record(0x00, 0xC3, 0x7E0300, 0, "LIFE"), Record(0x04, 0x77, 0x7E0301, 0, "OFF")}));
  EXPECT_EQ(g_Cheats.Entries[0].SavedByte, 0x42);
  EXPECT_EQ(Wram(0x300), 0x55) << "the reset's fill";
  for (int frame = 0; frame < 4; frame++)
  {
    HeadlessRunFrames(1);
    EXPECT_EQ(LastLogged(), 0xC3) << frame;
    EXPECT_EQ(Wram(0x300), 0x00) << "the game cleared it after the frame end";
  }
  EXPECT_EQ(Wram(0x301), 0x55) << "a disabled cheat is never applied";
  EXPECT_EQ(g_Cheats.Entries[1].Saved, 0);

  for (bool power_on : {true, false})
  {
    g_Memory.WorkRam[0x1C00] = 0;
    if (power_on)
    {
      ResetMachine();
      EXPECT_EQ(Wram(0x300), 0x55);
    }
    else
      SoftResetMachine();
    EXPECT_EQ(g_Cheats.Count, 2u);
    HeadlessRunFrames(1);
    EXPECT_EQ(Wram(0x1C00), 0xC3) << (power_on ? "power-on reset" : "soft reset");
  }
}

// With ApplyCheats off nothing is read or written, at load or at frame ends,
// and the saved flags stay as the file gave them.
TEST_F(CheatTest, CheatsOffTouchNothing)
{
  g_Settings.ApplyCheats = 0;
  ASSERT_TRUE(LoadGame({Record(0x00, 0x5A, 0x008000, 0, "DATA"), Record(0x00, 0x08, 0x00FFFC, 0, "RESET"),
                        Record(0x00, 0xC3, 0x7E0300, 0, "LIFE")}));
  HeadlessRunFrames(3);
  EXPECT_EQ(g_Memory.RomImage[0], 0x11);
  EXPECT_EQ(Wram(0x220), 0x00);
  EXPECT_EQ(Wram(0x1C00), 0x55) << "the first frame logged the reset's fill";
  EXPECT_EQ(LastLogged(), 0x00);
  for (uint32_t i = 0; i < g_Cheats.Count; i++)
    EXPECT_EQ(g_Cheats.Entries[i].Saved, 0) << i;
}

// A cheat on a register goes through the bus: the work-RAM data port $2180
// advances its address at every access, so the first application's one read
// and every application's one write show in work RAM.  A saved flag from the
// file skips the read.
TEST_F(CheatTest, RegisterCheatsReadOnceAndWriteAtEveryApplication)
{
  struct Case
  {
    uint8_t flags;
    uint8_t expected[4]; // work RAM $0400-$0403 after two applications
    uint8_t saved_byte;
  } cases[] = {
      {0x00, {0x01, 0xE7, 0xE7, 0x04}, 0x01},
      {0x08, {0xE7, 0xE7, 0x03, 0x04}, 0x99},
  };
  for (const Case& c : cases)
  {
    g_Settings.ApplyCheats = 0;
    ASSERT_TRUE(LoadGame({Record(c.flags, 0xE7, 0x002180, 0x99, "PORT")}));
    g_Settings.ApplyCheats = 1;
    const uint8_t before[] = {0x01, 0x02, 0x03, 0x04};
    std::memcpy(g_Memory.WorkRam + 0x400, before, 4);
    WriteBusByte(0x002181, 0x00);
    WriteBusByte(0x002182, 0x04);
    WriteBusByte(0x002183, 0x00);
    ApplyAllCheats();
    ApplyAllCheats();
    EXPECT_EQ(std::memcmp(g_Memory.WorkRam + 0x400, c.expected, 4), 0) << int(c.flags);
    EXPECT_EQ(g_Cheats.Entries[0].SavedByte, c.saved_byte) << int(c.flags);
    EXPECT_EQ(g_Cheats.Entries[0].Saved, 1) << int(c.flags);
  }
}

// What is written is the record table: entry 0 alone carries the marker,
// the disabled and saved flags are bits 2 and 3 and every other flag bit
// is dropped, a 20-character name comes back with 19, and the saved bytes
// and flags of the first application go with it.
TEST_F(CheatTest, TheWrittenFileIsTheRecordTable)
{
  std::string hex = folder + "/game.hex";
  {
    std::FILE* f = std::fopen(hex.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // Four records, all with the marker; the last one's flags have every bit
    // but 2 and 3 set.
    std::fputs("00 5a 0080 00 00 fefc 524f4d2044415441 000000000000000000000000\n"
               "04 77 0103 7e 12 fefc 4f4646 0000000000000000000000000000000000\n"
               "08 c3 0003 7e 99 fefc 4142434445464748494a4b4c4d4e4f5051525354\n"
               "f3 01 0004 7e 00 fefc 0000000000000000000000000000000000000000\n",
               f);
    std::fclose(f);
  }
  ASSERT_EQ(RunCommand("xxd -r -p '" + hex + "' '" + cht + "' && echo ok"), "ok\n");
  g_Memory.WorkRam[0x400] = 0x6B;
  ASSERT_TRUE(LoadFile(game));
  ASSERT_EQ(g_Cheats.Count, 4u);
  EXPECT_STREQ(g_Cheats.Entries[2].Name, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(g_Cheats.Entries[1].Enabled, 0);
  EXPECT_EQ(g_Cheats.Entries[2].Saved, 1);
  EXPECT_EQ(g_Cheats.Entries[1].Saved, 0) << "a disabled entry keeps its flag";
  EXPECT_EQ(g_Cheats.Entries[3].Enabled, 1);
  HeadlessRunFrames(1);
  ASSERT_TRUE(WriteCheatFile(cht.c_str()));
  // The first record's saved byte is the ROM byte, the last one's the work
  // RAM byte at the load (the reset's fill came after).
  EXPECT_EQ(HexDump(cht),
            " 08 5a 00 80 00 11 fe fc 52 4f 4d 20 44 41 54 41 00 00 00 00 00 00 00 00 00 00 00 00\n"
            " 04 77 01 03 7e 12 00 00 4f 46 46 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
            " 08 c3 00 03 7e 99 00 00 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 00\n"
            " 08 01 00 04 7e 6b 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n");
  EXPECT_FALSE(Exists(cht + ".tmp"));
}

// The file under the names it may have, the cases that leave it alone at
// close, and a failed write.
TEST_F(CheatTest, FileNamesAndWhatTheCloseDoesToTheFile)
{
  const auto one = Join({Record(0x00, 0x01, 0x7E0500, 0, "ONE")});
  const auto two = Join({Record(0x00, 0x02, 0x7E0500, 0, "TWO"), Record(0x00, 0x03, 0x7E0501, 0, "THREE")});
  std::vector<uint8_t> eighty;
  for (int i = 0; i < 80; i++)
  {
    std::string name = "N";
    name += std::to_string(i);
    auto r = Record(0x00, static_cast<uint8_t>(i), 0x7E0600 + i, 0, name);
    eighty.insert(eighty.end(), r.begin(), r.end());
  }
  std::vector<uint8_t> cut = one;
  cut.insert(cut.end(), 10, 0xAB);

  struct Case
  {
    const char* name;
    std::vector<uint8_t> lower; // game.cht ("-" in `setup`: none)
    std::vector<uint8_t> upper; // game.CHT
    const char* setup;          // "lower", "upper", "both", "none", "folder", "blocked"
    uint32_t count;
    const char* message; // part of the message shown at load, "" none
    bool written;        // WriteCheatFile's result
    bool lower_after;    // game.cht exists after the close
    size_t lower_size;   // its size then
    bool upper_after;    // game.CHT exists after the close
  } cases[] = {
      {"no file", {}, {}, "none", 0, "", true, false, 0, false},
      {"an empty file goes", {}, {}, "lower", 0, "", true, false, 0, false},
      {"one record", one, {}, "lower", 1, "", true, true, RECORD, false},
      {"the older capitalised name", {}, two, "upper", 2, "", true, true, 2 * RECORD, false},
      {"the lower-case name first", one, two, "both", 1, "", true, true, RECORD, true},
      {"a folder of that name is kept", {}, {}, "folder", 0, "game.cht is a directory", true, true, 0, false},
      {"a cut record keeps the file",
       cut,
       {},
       "lower",
       1,
       "ends in a cut record",
       true,
       true,
       RECORD + 10,
       false},
      {"80 records load as 75",
       eighty,
       {},
       "lower",
       75,
       "more than 75 cheats",
       true,
       true,
       80 * RECORD,
       false},
      {"a failed write keeps the old file", two, {}, "blocked", 2, "", false, true, 2 * RECORD, false},
  };
  for (const Case& c : cases)
  {
    std::string where = MakeTempFolder();
    std::string rom = where + "/game.sfc", lower = where + "/game.cht", upper = where + "/game.CHT";
    ASSERT_TRUE(WriteFileBytes(rom, ReadFileBytes(FixturePath("cheat_targets.sfc"))));
    std::string setup = c.setup;
    if (setup == "lower" || setup == "both" || setup == "blocked")
      WriteFileBytes(lower, c.lower);
    if (setup == "upper" || setup == "both")
      WriteFileBytes(upper, c.upper);
    if (setup == "folder")
      ::mkdir(lower.c_str(), 0755);
    if (setup == "blocked")
      ::mkdir((lower + ".tmp").c_str(), 0755);
    g_Settings.ApplyCheats = 0;
    ASSERT_TRUE(LoadFile(rom)) << c.name;
    EXPECT_EQ(g_Cheats.Count, c.count) << c.name;
    bool shown = false;
    for (const std::string& m : Messages())
      shown = shown || (*c.message && m.find(c.message) != std::string::npos);
    EXPECT_EQ(shown, *c.message != 0) << c.name;
    // Every entry is saved once the cheats have been applied.
    g_Settings.ApplyCheats = 1;
    ApplyAllCheats();
    EXPECT_EQ(WriteCheatFile(lower.c_str()), c.written) << c.name;
    EXPECT_EQ(Exists(lower), c.lower_after) << c.name;
    if (c.lower_after && setup != "folder")
    {
      EXPECT_EQ(ReadFileBytes(lower).size(), c.lower_size) << c.name;
    }
    EXPECT_EQ(Exists(upper), c.upper_after) << c.name;
    if (c.written && c.count > 0 && !*c.message)
    {
      EXPECT_EQ(ReadFileBytes(lower)[0] & 0x08, 0x08) << c.name << ": saved flags written";
    }
    if (setup == "blocked")
    {
      EXPECT_EQ(ReadFileBytes(lower), c.lower) << c.name;
    }
  }
}

// Cut and bit-flipped files load what their whole records hold, and never
// more than the list's capacity.
TEST_F(CheatTest, CutAndFlippedFilesLoadTheirWholeRecords)
{
  auto file = Join({Record(0x08, 0x01, 0x7E0500, 0x10, "ONE", true),
                    Record(0x04, 0x02, 0x008000, 0x20, "TWO"), Record(0x00, 0x03, 0x2180, 0x30, "THREE")});
  for (size_t size = 0; size <= file.size(); size++)
  {
    WriteFileBytes(cht, std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(size)));
    EXPECT_TRUE(ReadCheatFile(cht.c_str())) << size;
    EXPECT_EQ(g_Cheats.Count, size / RECORD) << size;
  }
  for (size_t bit = 0; bit < file.size() * 8; bit += 3)
  {
    auto flipped = file;
    flipped[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
    WriteFileBytes(cht, flipped);
    ASSERT_TRUE(ReadCheatFile(cht.c_str()));
    ASSERT_EQ(g_Cheats.Count, 3u);
    for (uint32_t i = 0; i < 3; i++)
    {
      EXPECT_LT(g_Cheats.Entries[i].Address, 0x1000000u);
      EXPECT_LT(std::strlen(g_Cheats.Entries[i].Name), CHEAT_NAME_SIZE);
    }
  }
}

} // namespace
