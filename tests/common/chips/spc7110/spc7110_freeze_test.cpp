/*
 * Saves a machine with an SPC7110 and its clock to a freeze file, checks the stored blocks byte by
 * byte, then wipes the live state and loads the file back. The registers are driven through the
 * CPU ports, while the output buffer, read position and clock are set directly in the globals. The
 * host clock is under the test's control and moves on between saving and loading, so the test also
 * shows that the emulated clock catches up both times.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/chips/spc7110/spc7110_rtc.h"
#include "common/io/cpuio.h"
#include "common/reset.h"
#include "common/states/freezefile.h"
#include "tests/common/chips/spc7110/spc7110_images.h"
#include "tests/common/states/freeze_files.h"
#include "tools/headless_host.h"

namespace
{

constexpr int64_t T0 = 1700000000;

// Does no range check of its own, so the block lengths are asserted before it is used. A width of
// up to 4 bytes fits the result.
uint32_t BigEndian(const std::vector<uint8_t>& bytes, size_t at, int width)
{
  uint32_t value = 0;
  for (int i = 0; i < width; i++)
    value = (value << 8) | bytes[at + i];
  return value;
}

class Spc7110FreezeTest : public Spc7110CartTest
{
protected:
  // The register functions take the value first; these wrappers put the address first.
  static void Write(uint16_t address, uint8_t value) { WriteCpuRegister(value, address); }
  static uint8_t Read(uint16_t address) { return ReadCpuRegister(address); }
};

TEST_F(Spc7110FreezeTest, TheChipAndItsClockTravelInTheFreezeFile)
{
  HeadlessSetHostTime(T0);
  LoadCart({"VELMOR 7110", true, 3}, 0x300000);
  // A state worth keeping: the port mid-way, a product, the save-RAM window
  // open, a bank moved, the output buffer filled, and a running clock.
  for (uint32_t n = 0; n < 0x100; n++)
    g_Memory.RomImage[0x100000 + n] = static_cast<uint8_t>(n ^ 0x3C);
  // $4811-$4813 hold the data-ROM pointer, low byte first, here $000020. The read of $4810 below
  // moves it on to $21.
  Write(0x4811, 0x20);
  Write(0x4812, 0x00);
  Write(0x4813, 0x00);
  Write(0x4814, 0x00);
  Write(0x4815, 0x00);
  Write(0x4818, 0x00);
  Read(0x4810);
  // $1234 x 3 is $369C, which the result registers hold as 9C 36 00 00.
  Write(0x4820, 0x34);
  Write(0x4821, 0x12);
  Write(0x4824, 0x03);
  Write(0x4825, 0x00);
  Write(0x4830, 0x80);
  Write(0x4831, 0x01);
  for (uint32_t n = 0; n < SPC7110_OUTPUT_SIZE; n++)
    g_Spc7110.OutputBuffer[n] = static_cast<uint8_t>(n * 11);
  g_Spc7110.ReadPosition = 0x1234;
  // One decimal digit to a register, ones before tens, from the seconds upwards: 5, 4 is 45
  // seconds.
  const uint8_t clock[16] = {5, 4, 3, 2, 1, 1, 8, 2, 2, 0, 4, 2, 3, 0, 0, 0}; // 24-02-28 11:23:45
  std::memcpy(g_Spc7110Rtc.Registers, clock, 16);
  g_Spc7110Rtc.Index = 0x0003;
  g_Spc7110Rtc.Command = 0x0C;
  g_Spc7110Rtc.Started = 1;
  // Five seconds behind the host clock, so saving has something to catch up.
  g_Spc7110Rtc.TimeStamp = static_cast<uint32_t>(T0 - 5);

  const std::string path = Folder() + "/sp7.000";
  ASSERT_TRUE(SaveFreezeFile(path.c_str()));
  const Spc7110State saved = g_Spc7110;

  // The blocks as stored: every field big-endian at its offset.
  const std::vector<uint8_t> stream = DecompressWithGzip(path);
  const std::vector<StoredBlock> blocks = ListStoredBlocks(stream);
  const StoredBlock* sp7 = FindStoredBlock(blocks, "SP7");
  const StoredBlock* rtc = FindStoredBlock(blocks, "RTC");
  ASSERT_NE(sp7, nullptr);
  ASSERT_NE(rtc, nullptr);
  // 60 bytes of fields followed by the 65536 bytes of the output buffer.
  ASSERT_EQ(sp7->length, 65596u);
  // 16 registers, 2 bytes of index, the command, the started flag and a 4-byte time stamp.
  ASSERT_EQ(rtc->length, 24u);
  EXPECT_EQ(stream[sp7->data + 13], 0x21);                      // $4811: the pointer moved on
  EXPECT_EQ(stream[sp7->data + 21], 0x34);                      // $4820
  EXPECT_EQ(BigEndian(stream, sp7->data + 29, 4), 0x9C360000u); // $4828-$482B: $1234 x 3, low byte first
  EXPECT_EQ(stream[sp7->data + 36], 0x80);                      // done
  EXPECT_EQ(stream[sp7->data + 37], 0x80);                      // $4830
  EXPECT_EQ(stream[sp7->data + 38], 0x01);                      // $4831
  EXPECT_EQ(stream[sp7->data + 45], 1);                         // unit size
  EXPECT_EQ(BigEndian(stream, sp7->data + 48, 4), 0x100000u);
  EXPECT_EQ(BigEndian(stream, sp7->data + 52, 4), 0x200000u);
  EXPECT_EQ(BigEndian(stream, sp7->data + 56, 4), 0x1234u);
  EXPECT_EQ(std::memcmp(stream.data() + sp7->data + 60, saved.OutputBuffer, SPC7110_OUTPUT_SIZE), 0);
  // The clock was caught up before it was written.
  EXPECT_EQ(stream[rtc->data + 0], 0);
  // 45 seconds plus the 5 that were missing is 50, stored as the digits 0 and 5.
  EXPECT_EQ(stream[rtc->data + 1], 5);
  EXPECT_EQ(BigEndian(stream, rtc->data + 16, 2), 3u);
  EXPECT_EQ(stream[rtc->data + 18], 0x0C);
  EXPECT_EQ(stream[rtc->data + 19], 1);
  EXPECT_EQ(BigEndian(stream, rtc->data + 20, 4), static_cast<uint32_t>(T0));

  // Everything changes, then the file comes back two minutes later.
  Write(0x4830, 0x00);
  Write(0x4831, 0x00);
  ResetMachine();
  g_Spc7110Rtc = {{}, 0xFFFF, 0, 0, 0};
  // The window is closed at this point, so the open mapping expected after the load can come only
  // from the freeze file.
  EXPECT_EQ(g_Memory.WriteMap[0x306], BLOCK_SRAM_READ_ONLY);
  // Has to be set before the load, which brings the clock up to the host time.
  HeadlessSetHostTime(T0 + 120);
  ASSERT_TRUE(LoadFreezeFile(path.c_str()));
  EXPECT_EQ(std::memcmp(&g_Spc7110, &saved, sizeof(saved)), 0);
  EXPECT_EQ(g_Memory.WriteMap[0x306], BLOCK_SRAM_HIROM);
  // Read only after the whole state was compared, since a read moves the pointer. It gives the
  // byte at data-ROM offset $21.
  EXPECT_EQ(Read(0x4810), 0x21 ^ 0x3C);
  EXPECT_EQ(g_Spc7110Rtc.Index, 3);
  const uint8_t two_minutes_on[6] = {0, 5, 5, 2, 1, 1}; // 11:25:50
  // The saved 11:23:50 plus 120 seconds.
  EXPECT_EQ(std::memcmp(g_Spc7110Rtc.Registers, two_minutes_on, 6), 0);
  EXPECT_EQ(g_Spc7110Rtc.TimeStamp, static_cast<uint32_t>(T0 + 120));
}

} // namespace
