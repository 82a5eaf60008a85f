/*
 * Drives the chip with bus reads and writes and checks it in three places: the values read back,
 * the RAM behind the window (Obc1Ram) and the registers in g_Obc1. A scripted table of steps pins
 * down single addresses, then a long pseudo-random run is played on the chip and on Obc1Model
 * together. The remaining tests cover DMA, reset and freeze files, including damaged ones. Each
 * test loads the image into a newly started machine, so the registers begin at the values
 * Obc1Model starts from.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/obc1/obc1.h"
#include "common/cpu/bus.h"
#include "common/reset.h"
#include "common/settings.h"
#include "common/states/freezefile.h"
#include "tests/common/states/freeze_files.h"
#include "tests/support/machine.h"

// The OBC1 on the in-process machine through $6000-$7FFF as the main CPU
// and DMA reach them: the register table against a model of it, the
// reset, and the registers across freeze loads.

namespace
{

std::vector<uint8_t> MakeObc1Image()
{
  std::vector<uint8_t> image = MakeLoRomImage(0x8000, 0xEA, "VELMOR OBC1");
  image[0x7FD6] = 0x25; // OBC1
  // The chip type byte is part of the image, so the checksum is fixed only after it has been
  // patched.
  FixHeaderChecksum(image, 0x7FC0);
  return image;
}

// The chip as its register table describes it, over a RAM of its own.
struct Obc1Model
{
  std::vector<uint8_t> ram = std::vector<uint8_t>(0x2000, 0);
  uint32_t index = 0, base = 0x1C00, shift = 0;

  uint8_t Read(uint16_t a) const
  {
    if (a >= 0x7FF0 && a <= 0x7FF3)
      return ram[base + 4 * index + (a - 0x7FF0)];
    // Four records share an attribute byte, and a read returns all of it, while a write changes
    // just the two bits of the current record.
    if (a == 0x7FF4)
      return ram[base + 0x200 + index / 4];
    return ram[a & 0x1FFF];
  }
  void Write(uint16_t a, uint8_t v)
  {
    if (a >= 0x7FF0 && a <= 0x7FF3)
      ram[base + 4 * index + (a - 0x7FF0)] = v;
    else if (a == 0x7FF4)
    {
      uint8_t& b = ram[base + 0x200 + index / 4];
      // For index 7 the shift is 6: writing 2 over $0C keeps the low six bits and adds $80, giving
      // $8C.
      b = static_cast<uint8_t>((b & ~(3 << shift)) | ((v & 3) << shift));
    }
    else if (a == 0x7FF5)
    {
      base = (v & 1) ? 0x1800 : 0x1C00;
      // This register also stores its byte in RAM, so it reads back; $7FF6 does not, and a read
      // there gives whatever RAM $1FF6 holds.
      ram[0x1FF5] = v;
    }
    else if (a == 0x7FF6)
    {
      index = v & 0x7F;
      shift = (v & 3) * 2;
    }
    else
      ram[a & 0x1FFF] = v;
  }
};

// Points into the live register image, not at a copy, so it shows the chip's RAM without going
// through the register decoding at $7FF0-$7FF6.
const uint8_t* Obc1Ram()
{
  return IoRegisterImage() + 0x6000;
}

class Obc1Test : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    folder = MakeTempFolder();
    ASSERT_TRUE(LoadTestImage(MakeObc1Image(), (folder + "/obc1.sfc").c_str()));
    ASSERT_TRUE(ChipPresent(CHIP_OBC1));
  }
  static void Write(uint16_t address, uint8_t value, uint8_t bank = 0x00)
  {
    WriteBusByte((uint32_t{bank} << 16) | address, value);
  }
  static uint8_t Read(uint16_t address, uint8_t bank = 0x00)
  {
    return ReadBusByte((uint32_t{bank} << 16) | address);
  }
  std::string folder;
};

TEST_F(Obc1Test, TheRegistersReachRecordsAndAttributes)
{
  // The steps must stay in order, since each one works with the index, table base and RAM left by
  // those before it. A write is not checked on the spot; a later read step shows where it landed.
  struct Step
  {
    const char* what;
    uint16_t address;
    int value; // -1: a read expecting `expected`
    uint8_t expected = 0;
  } steps[] = {
      {"the object table starts at $1C00: record 0 byte 0", 0x7FF0, 0x11},
      {"is RAM $1C00", 0x7C00, -1, 0x11},
      {"index 5, shift 2", 0x7FF6, 0x05},
      {"record 5 byte 3", 0x7FF3, 0x53},
      {"lies at $1C00 + 4 x 5 + 3", 0x7C17, -1, 0x53},
      {"attribute bits 2-3 of $1C00 + $201", 0x7FF4, 0xFF},
      {"only those two bits", 0x7E01, -1, 0x0C},
      {"the attribute byte read back", 0x7FF4, -1, 0x0C},
      {"$7FF6 reads the RAM behind it, not the index", 0x7FF6, -1, 0x00},
      {"index 7: the shift follows the value's low bits", 0x7FF6, 0x07},
      {"attribute of index 7", 0x7FF4, 0x02},
      {"bits 6-7 of $1C00 + $201", 0x7E01, -1, 0x8C},
      {"the table at $1800", 0x7FF5, 0x01},
      {"$7FF5 keeps its byte", 0x7FF5, -1, 0x01},
      {"record 7 byte 0 at $1800", 0x7FF0, 0x70},
      {"at $1800 + 28", 0x781C, -1, 0x70},
      {"back to $1C00", 0x7FF5, 0x00},
      {"record 7 there is untouched", 0x7FF0, -1, 0x00},
      {"plain RAM elsewhere", 0x6123, 0x99},
      {"reads back", 0x6123, -1, 0x99},
  };
  for (const Step& s : steps)
  {
    if (s.value >= 0)
      Write(s.address, static_cast<uint8_t>(s.value));
    else
      EXPECT_EQ(Read(s.address), s.expected) << s.what;
  }
  // Writes of the registers other than $7FF5 leave the RAM at their own
  // addresses alone.
  for (uint16_t a : {0x7FF0, 0x7FF1, 0x7FF2, 0x7FF3, 0x7FF4, 0x7FF6})
    EXPECT_EQ(Obc1Ram()[a & 0x1FFF], 0) << std::hex << a;
  // Every bank of the system area reaches the same chip.
  EXPECT_EQ(Read(0x6123, 0x3F), 0x99);
  EXPECT_EQ(Read(0x6123, 0x80), 0x99);
}

TEST_F(Obc1Test, LongRunsOfAccessesMatchTheRegisterTable)
{
  Obc1Model model;
  uint32_t seed = 12345;
  // A linear congruential generator modulo 2^32 that hands out its upper 16 bits, because the low
  // bits of such a generator repeat after short periods. The fixed seed makes a failing access
  // number reproducible.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
  for (int n = 0; n < 20000; n++)
  {
    const uint32_t r = next();
    // Mostly the registers, now and then anywhere in the 8 KB.
    const uint16_t address = (r & 7) == 0 ? static_cast<uint16_t>(0x6000 + (next() & 0x1FFF))
                                          : static_cast<uint16_t>(0x7FF0 + r % 8);
    if (next() & 1)
    {
      const uint8_t value = static_cast<uint8_t>(next());
      model.Write(address, value);
      Write(address, value);
    }
    else
      ASSERT_EQ(Read(address), model.Read(address)) << "access " << n << " at " << std::hex << address;
  }
  // Comparing the whole 8 KB also catches writes that went to a wrong address and were never read
  // back.
  EXPECT_EQ(std::vector<uint8_t>(Obc1Ram(), Obc1Ram() + 0x2000), model.ram);
}

TEST_F(Obc1Test, DmaReadsThePlainRamAndResetsClearIt)
{
  Write(0x7FF6, 0x00);
  Write(0x7FF0, 0x42); // record 0 byte 0, RAM $1C00
  Write(0x7FF0 - 0x10, 0x24);
  // A DMA of $00:7FE0-$7FF1 into work RAM at $7E:1000.
  const uint8_t setup[][2] = {{0x00, 0x00}, {0x01, 0x80}, {0x02, 0xE0}, {0x03, 0x7F},
                              {0x04, 0x00}, {0x05, 0x12}, {0x06, 0x00}};
  for (const auto& r : setup)
    WriteBusByte(0x004300 + r[0], r[1]);
  // The work RAM port starts at $7E:1000 and the transfer is $12 bytes long, so $7FF0, sixteen
  // bytes in, arrives at $1010. Had DMA gone through the register, $42 would arrive there instead
  // of $33.
  WriteBusByte(0x002181, 0x00);
  WriteBusByte(0x002182, 0x10);
  WriteBusByte(0x002183, 0x00);
  IoRegisterImage()[0x7FF0] = 0x33; // RAM $1FF0 itself, which the CPU cannot reach
  WriteBusByte(0x00420B, 0x01);
  EXPECT_EQ(g_Memory.WorkRam[0x1000], 0x24) << "$7FE0";
  EXPECT_EQ(g_Memory.WorkRam[0x1010], 0x33) << "DMA reads RAM $1FF0, not the record";

  // Moves base, index and shift (now 6) off their reset values, so that the checks after the reset
  // cannot pass by chance.
  Write(0x7FF5, 0x01);
  Write(0x7FF6, 0x7F);
  ResetMachine();
  EXPECT_EQ(g_Obc1.Index, 0);
  EXPECT_EQ(g_Obc1.Base, 0x1C00);
  EXPECT_EQ(g_Obc1.AttributeShift, 0);
  EXPECT_EQ(std::vector<uint8_t>(Obc1Ram(), Obc1Ram() + 0x2000), std::vector<uint8_t>(0x2000, 0));
}

TEST_F(Obc1Test, TheRegistersSurviveAFreezeLoad)
{
  Write(0x7FF5, 0x01); // table at $1800
  Write(0x7FF6, 0x26); // index 38, shift 4
  Write(0x7FF1, 0xA1);
  const std::string state = folder + "/obc1.000";
  ASSERT_TRUE(SaveFreezeFile(state.c_str()));
  // Both registers are changed after saving; if the load did not restore them, the read below
  // would look at $1C05 instead of record 38 at $1899.
  Write(0x7FF5, 0x00);
  Write(0x7FF6, 0x01);
  ASSERT_TRUE(LoadFreezeFile(state.c_str()));
  EXPECT_EQ(Read(0x7FF1), 0xA1);
  Write(0x7FF4, 0x03);
  // Index 38 uses attribute byte 9 and shift 4, so the value 3 lands in bits 4-5 as $30.
  EXPECT_EQ(Obc1Ram()[0x1800 + 0x200 + 38 / 4], 0x30);

  const std::vector<uint8_t> stream = DecompressWithGzip(state);
  const std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  const StoredBlock* obc = FindStoredBlock(blocks, "OBC");
  ASSERT_NE(obc, nullptr);
  EXPECT_EQ(obc->length, OBC1_FREEZE_LENGTH);
  // The truncated file below relies on this: cutting at the block's header removes this block and
  // nothing else.
  EXPECT_EQ(obc->data + obc->length, stream.size()) << "the last block";
  // The block begins with the index, the base with its high byte first, and the shift; the offsets
  // in the refused cases count from here.
  EXPECT_EQ(std::vector<uint8_t>(stream.begin() + obc->data, stream.begin() + obc->data + 4),
            (std::vector<uint8_t>{38, 0x18, 0x00, 4}));

  const std::string crafted = folder + "/crafted.000";
  // A file without the block loads with the registers as a reset leaves them.
  ASSERT_TRUE(WriteFileBytes(crafted, std::vector<uint8_t>(stream.begin(), stream.begin() + obc->header)));
  ASSERT_TRUE(LoadFreezeFile(crafted.c_str()));
  EXPECT_EQ(g_Obc1.Index, 0);
  EXPECT_EQ(g_Obc1.Base, 0x1C00);

  struct Case
  {
    const char* what;
    uint32_t at;
    uint8_t value;
  } refused[] = {{"index 128", 0, 0x80},
                 {"base $1900", 1, 0x19},
                 {"base $1C01", 2, 0x01},
                 {"shift 8", 3, 8},
                 {"shift 3", 3, 3}};
  for (const Case& c : refused)
  {
    std::vector<uint8_t> bytes = stream;
    bytes[obc->data + c.at] = c.value;
    ASSERT_TRUE(WriteFileBytes(crafted, bytes));
    // Sets an index that differs from the one in the file, so that finding $11 afterwards shows
    // the refused load left the live register alone.
    Write(0x7FF6, 0x11);
    EXPECT_FALSE(LoadFreezeFile(crafted.c_str())) << c.what;
    EXPECT_EQ(g_Obc1.Index, 0x11) << c.what;
  }
}

} // namespace
