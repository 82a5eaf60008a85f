/*
 * Checks what the loader concludes from a cartridge header: layout scores, chips, save RAM size,
 * region, title and the information line. Each table row fills a HeaderSpec, MakeCartImage turns
 * it into an image, and Load sets the globals g_Memory and g_Settings that the expectations read.
 * Rows of a test are loaded one after another in the same process, so they also show that values
 * of the previous cartridge are replaced. The last test calls the static text helpers and needs no
 * cartridge.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/chips/seta/st010.h"
#include "common/settings.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/machine.h"

namespace
{

constexpr size_t MB = 1024 * 1024;

class RomSetupTest : public CartTest
{
};

TEST_F(RomSetupTest, HeaderScoresFollowEachRule)
{
  // A full LoROM header scores 2 (checksum) + 2 (extended header) + 2 (map
  // mode) + 2 (LoROM) = 8; each case spoils one rule.
  struct Case
  {
    const char* what;
    // Lambdas without captures convert to plain function pointers, so a row can hold one. It
    // changes the default header before the image and its checksum are built.
    void (*change)(HeaderSpec&);
    // The valid score of 8 less what the spoiled rule costs. A reset vector below $8000 takes 4;
    // an unprintable title or a size over the limit takes 1. Size byte 0x0D shifts 1 left by 13 -
    // 7 = 6, giving 64 and losing a point, while byte 0x06 gives a negative number that passes the
    // limit.
    int expected;
  } cases[] = {
      {"valid", [](HeaderSpec&) {}, 8},
      {"bad checksum", [](HeaderSpec& h) { h.checksum = false; }, 6},
      {"no extended header", [](HeaderSpec& h) { h.extended = false; },
       5}, // -2, and the zero codes are unprintable
      {"map mode A", [](HeaderSpec& h) { h.map_mode = 0x2A; }, 6},
      {"reset vector below $8000", [](HeaderSpec& h) { h.reset = 0x7FFF; }, 4},
      {"ROM size of 64 Mbit", [](HeaderSpec& h) { h.rom_size = 0x0D; }, 7},
      {"ROM size byte 6", [](HeaderSpec& h) { h.rom_size = 0x06; },
       8}, // shift count (6-7) mod 32 = 31: negative
      {"ROM size byte 0", [](HeaderSpec& h) { h.rom_size = 0x00; }, 7}, // shift count 25
      {"unprintable title", [](HeaderSpec& h) { h.title = "BAD\x81TITLE"; }, 7},
  };
  for (const Case& c : cases)
  {
    HeaderSpec spec;
    c.change(spec);
    auto image = MakeCartImage(1 * MB, spec);
    // The load has to succeed for a spoiled header too, because the score is then read from the
    // image it left in memory.
    ASSERT_TRUE(Load(image)) << c.what;
    EXPECT_EQ(g_Memory.ScoreLoRomHeader(false), c.expected) << c.what;
  }

  // HiROM: no LoROM bonus, 4 more for images above 3 MB; the offset flag
  // reads the header 512 bytes further on.
  HeaderSpec hi;
  hi.header = 0xFFC0;
  hi.map_mode = 0x21;
  ASSERT_TRUE(Load(MakeCartImage(2 * MB, hi)));
  // 2 for the checksum, 2 for the extended header and 2 for the map mode; the 4 MB image below
  // adds 4 and reaches 10.
  EXPECT_EQ(g_Memory.ScoreHiRomHeader(false), 6);
  ASSERT_TRUE(Load(MakeCartImage(4 * MB, hi)));
  EXPECT_EQ(g_Memory.ScoreHiRomHeader(false), 10);
  HeaderSpec shifted;
  // The header sits at 0x81C0, so it is found when the offset flag is true.
  shifted.header = 0x7FC0 + 0x200;
  ASSERT_TRUE(Load(MakeCartImage(1 * MB, shifted)));
  EXPECT_EQ(g_Memory.ScoreLoRomHeader(true), 8);
}

TEST_F(RomSetupTest, ChipsAndSaveRamComeFromTheHeader)
{
  struct Case
  {
    const char* what;
    uint32_t header;
    uint8_t map_mode;
    uint8_t type;
    // For type 0xF6 this byte separates the two Seta chips: the rows with 0x0A and 0x09 are
    // otherwise alike and expect ST-010 and ST-011.
    uint8_t rom_size;
    uint8_t sram_code;
    const char* title;
    size_t size;
    // Expected.
    uint8_t super_fx, sa1, c4, seta, dsp, sdd1, obc1, spc7110, spc7110_rtc;
    // The size in bytes less one, where the size is 1024 << code: code 3 gives 8192 and mask
    // 0x1FFF. Code 0 means no save RAM and a mask of 0.
    uint16_t mask;
    // Not always the header's value. The Super FX row expects 16 and the Seta rows expect 2,
    // although their header byte is 0: the chip decides there.
    uint8_t code;
    const char* contents;
  } cases[] = {
      {"Super FX", 0x7FC0, 0x20, 0x13, 0x0A, 0, "VELMOR FX", 1 * MB, 1,  0,
       0,          0,      0,    0,    0,    0, 0,           0xFFFF, 16, "ROM+SuperFX"},
      {"SA-1", 0x7FC0, 0x23, 0x35, 0x0A,   3, "VELMOR SA1",      1 * MB, 0, 1, 0, 0, 0,
       0,      0,      0,    0,    0x1FFF, 3, "ROM+RAM+BAT+SA-1"},
      {"not SA-1: low nibble 1",
       0x7FC0,
       0x23,
       0x31,
       0x0A,
       0,
       "VELMOR SA1",
       1 * MB,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       "ROM+RAM"},
      {"C4 with ST-018", 0x7FC0, 0x20,        0xF3, 0x0A, 0, "MEGAMAN X2", 1 * MB, 0, 0, 1, 3, 0, 0, 0, 0, 0,
       0x0FFF,           2,      "ROM+ST-018"},
      {"ST-010", 0x7FC0, 0x20, 0xF6, 0x0A, 0, "VELMOR SETA", 1 * MB, 0,           0, 0,
       1,        0,      0,    0,    0,    0, 0x0FFF,        2,      "ROM+ST-010"},
      {"ST-011", 0x7FC0, 0x20, 0xF6, 0x09, 0, "VELMOR SETA", 1 * MB, 0,           0, 0,
       2,        0,      0,    0,    0,    0, 0x0FFF,        2,      "ROM+ST-011"},
      {"DSP-1", 0x7FC0, 0x20, 0x03, 0x0A, 0, "VELMOR DSP", 1 * MB, 0, 0, 0, 0, 1,
       0,       0,      0,    0,    0,    0, "ROM+DSP1"},
      {"DSP-1 HiROM",
       0xFFC0,
       0x21,
       0x05,
       0x0B,
       1,
       "VELMOR DSP",
       2 * MB,
       0,
       0,
       0,
       0,
       1,
       0,
       0,
       0,
       0,
       0x07FF,
       1,
       "ROM+RAM+BAT+DSP1"},
      {"OBC1", 0x7FC0, 0x20, 0x25, 0x0A,   3, "VELMOR OBC",      1 * MB, 0, 0, 0, 0, 0,
       0,      1,      0,    0,    0x1FFF, 3, "ROM+RAM+BAT+OBC1"},
      {"S-DD1", 0xFFC0, 0x22, 0x43, 0x0B, 0, "VELMOR SDD1", 2 * MB, 0, 0, 0, 0, 0,
       1,       0,      0,    0,    0,    0, "ROM+S-DD1"},
      {"SPC7110 with clock",
       0xFFC0,
       0x3A,
       0xF9,
       0x0B,
       3,
       "VELMOR 7110",
       2 * MB,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       1,
       1,
       0x1FFF,
       3,
       "ROM+SPC7110+RTC"},
      {"SPC7110", 0xFFC0, 0x3A, 0xF5, 0x0B,   3, "VELMOR 7110",        2 * MB, 0, 0, 0, 0, 0,
       0,         0,      1,    0,    0x1FFF, 3, "ROM+RAM+BAT+SPC7110"},
      {"battery RAM", 0x7FC0, 0x20,         0x02, 0x0A, 5, "VELMOR RAM", 1 * MB, 0, 0, 0, 0, 0, 0, 0, 0, 0,
       0x7FFF,        5,      "ROM+RAM+BAT"},
  };
  // All chip flags are checked in each row, so a flag left over from the cartridge before fails
  // the next row, not just one that was missed.
  for (const Case& c : cases)
  {
    HeaderSpec spec;
    spec.header = c.header;
    spec.map_mode = c.map_mode;
    spec.type = c.type;
    spec.rom_size = c.rom_size;
    spec.sram_code = c.sram_code;
    spec.title = c.title;
    ASSERT_TRUE(Load(MakeCartImage(c.size, spec))) << c.what;
    const EmulatorSettings& s = g_Settings;
    EXPECT_EQ(g_Memory.IsHiRom, c.header == 0xFFC0 ? 1 : 0) << c.what;
    EXPECT_EQ(s.SuperFX, c.super_fx) << c.what;
    EXPECT_EQ(s.SA1, c.sa1) << c.what;
    EXPECT_EQ(s.C4, c.c4) << c.what;
    EXPECT_EQ(s.SetaDsp, c.seta) << c.what;
    EXPECT_EQ(s.DSP1, c.dsp) << c.what;
    EXPECT_EQ(s.SDD1, c.sdd1) << c.what;
    EXPECT_EQ(s.OBC1, c.obc1) << c.what;
    EXPECT_EQ(s.SPC7110, c.spc7110) << c.what;
    EXPECT_EQ(s.SPC7110RTC, c.spc7110_rtc) << c.what;
    EXPECT_EQ(g_Memory.SaveRamMask, c.mask) << c.what;
    EXPECT_EQ(g_Memory.SaveRamSizeCode, c.code) << c.what;
    EXPECT_STREQ(g_Memory.DescribeContents(), c.contents) << c.what;
  }
  // The Seta chips clear save RAM to 0 instead of the usual fill.
  HeaderSpec seta;
  seta.type = 0xF6;
  ASSERT_TRUE(Load(MakeCartImage(1 * MB, seta)));
  EXPECT_EQ(SaveRamFillByte, 0);
  // The default header has a size byte that selects the ST-010, hence its read handler.
  EXPECT_EQ(SetaHandlerPair.Read, St010ReadByte);
}

TEST_F(RomSetupTest, SatellaviewHeaderGetsItsLayoutAndNtscTiming)
{
  HeaderSpec spec;
  spec.title = "VELMOR BSX GAME";
  spec.region = 2; // would be PAL
  auto image = MakeCartImage(1 * MB, spec);
  // Clearing the last title byte marks the image as a Satellaview one, but it also changes the
  // byte sum, so the checksum has to be computed again.
  image[0x7FD4] = 0;
  SetCartChecksum(image, 0x7FC0);
  ASSERT_TRUE(Load(image, (MakeFolderWithSatellaviewBios() + "/bsx.sfc").c_str()));
  // Code 5 stands for 1024 << 5 = 32 KB, which fits the mask 0x7FFF. The header did not ask for
  // it; the layout sets it.
  EXPECT_EQ(g_Memory.SaveRamSizeCode, 5);
  EXPECT_EQ(g_Memory.SaveRamMask, 0x7FFF);
  EXPECT_EQ(g_BsxBroadcast.BsxTitleActive, 1);
  // The region byte 2 would give PAL on an ordinary cartridge and is overruled here.
  EXPECT_EQ(g_Settings.PAL, 0);
  EXPECT_STREQ(g_Memory.DescribeContents(), "ROM only");

  // The next ordinary cartridge clears the Satellaview flag.
  ASSERT_TRUE(Load(MakeCartImage(1 * MB, HeaderSpec{})));
  EXPECT_EQ(g_BsxBroadcast.BsxTitleActive, 0);
}

TEST_F(RomSetupTest, RegionByteAndForcedRegion)
{
  struct Case
  {
    uint8_t region;
    uint8_t type;
    uint8_t force_pal, force_ntsc;
    // The region rows stand at the edges: 2 and 12 are the first and last PAL values tested, 1 and
    // 13 the NTSC values next to them.
    uint8_t pal;
  } cases[] = {
      {0x00, 0x00, 0, 0, 0}, {0x01, 0x00, 0, 0, 0}, {0x02, 0x00, 0, 0, 1},
      {0x0C, 0x00, 0, 0, 1}, {0x0D, 0x00, 0, 0, 0}, // region 13 is NTSC
      {0x0D, 0xF6, 0, 0, 1},                        // ... but not on a Seta LoROM cartridge
      {0x01, 0x00, 1, 0, 1}, {0x02, 0x00, 0, 1, 0}, {0x02, 0x00, 1, 1, 0}, // NTSC wins over PAL
  };
  for (const Case& c : cases)
  {
    HeaderSpec spec;
    spec.region = c.region;
    spec.type = c.type;
    // The forced region must be set before the load, since that is when the timing is chosen.
    g_Settings.ForcePAL = c.force_pal;
    g_Settings.ForceNTSC = c.force_ntsc;
    ASSERT_TRUE(Load(MakeCartImage(1 * MB, spec)));
    SCOPED_TRACE(testing::Message() << "region " << int(c.region) << " type " << int(c.type));
    EXPECT_EQ(g_Settings.PAL, c.pal);
    EXPECT_EQ(g_Memory.FramesPerSecond, c.pal ? 50u : 60u);
    // The frame time is compared with the settings, not a fixed number, so changed timings do not
    // break the test.
    EXPECT_EQ(g_Settings.FrameTime, c.pal ? g_Settings.PALtiming : g_Settings.NTSCtiming);
    EXPECT_STREQ(g_Memory.DescribeTvStandard(), c.pal ? "PAL" : "NTSC");
  }
}

TEST_F(RomSetupTest, SaveRamSizeCodesAreClippedToTheBuffer)
{
  struct Case
  {
    uint8_t code;
    uint16_t mask;
    // Grows as 1024 << code up to the buffer size: code 9 gives exactly 0x80000, and code 16 would
    // give 64 MB but is held at 0x80000. The mask stops earlier, at 64 KB, from code 6 on.
    uint32_t bytes;
    const char* text;
  } cases[] = {
      {0, 0x0000, 0, "0Kb"},         {1, 0x07FF, 2048, "2Kb"},         {3, 0x1FFF, 8192, "8Kb"},
      {5, 0x7FFF, 32768, "32Kb"},    {6, 0xFFFF, 65536, "64Kb"},       {9, 0xFFFF, 0x80000, "64Kb"},
      {16, 0xFFFF, 0x80000, "64Kb"}, {17, 0xFFFF, 0x80000, "Corrupt"}, {0xFF, 0xFFFF, 0x80000, "Corrupt"},
  };
  std::string folder = MakeTempFolder();
  for (const Case& c : cases)
  {
    HeaderSpec spec;
    spec.type = 0x02;
    spec.sram_code = c.code;
    ASSERT_TRUE(Load(MakeCartImage(1 * MB, spec), (folder + "/cart.sfc").c_str()));
    SCOPED_TRACE(testing::Message() << "code " << int(c.code));
    EXPECT_EQ(g_Memory.SaveRamMask, c.mask);
    EXPECT_EQ(g_Memory.SaveRamBytes(), c.bytes);
    EXPECT_STREQ(g_Memory.DescribeSramSize(), c.text);
    // Reading and writing the save file stay inside the buffer and the
    // file limit.
    std::string path = folder + "/cart.srm";
    // Code 0 has no save RAM, so there is nothing to write or compare.
    if (c.bytes)
    {
      EXPECT_TRUE(g_Memory.WriteSaveRamFile(path.c_str()));
      // The file is limited to 0x20000 bytes, 128 KB: code 6 writes its full 65,536 bytes, while
      // code 9 holds 512 KB in memory and writes a quarter of it.
      EXPECT_EQ(ReadFileBytes(path).size(), std::min<size_t>(c.bytes, 0x20000));
      EXPECT_TRUE(g_Memory.ReadSaveRamFile(path.c_str()));
    }
  }
}

TEST_F(RomSetupTest, InformationLineDescribesTheCartridge)
{
  struct Case
  {
    HeaderSpec spec;
    size_t size;
    // The Mbits figure comes from the header's size byte, not from the image: 1 << (0x0A - 7) = 8,
    // which is why the 3 MB row still says 8Mbits.
    const char* line;
  } cases[] = {
      {HeaderSpec{}, 1 * MB,
       "\"VELMOR CART\" [checksum ok] LoROM, 8Mbits, Type: ROM only, Mode: 20, TV: NTSC, S-RAM: 0Kb, ROMId: "
       "AVLE "
       "Company: 01"},
      {[]
       {
         // The lambda is called on the spot, which lets a table row start from the default header
         // and change single fields.
         HeaderSpec h;
         h.title = "BATTERY GAME";
         h.type = 0x02;
         h.sram_code = 3;
         h.map_mode = 0x30; // fast LoROM: the speed bit is not shown
         h.region = 2;
         h.checksum = false;
         h.maker = "7Q";
         h.game_code = "AB9P";
         return h;
       }(),
       1 * MB,
       "\"BATTERY GAME\" [bad checksum] LoROM, 8Mbits, Type: ROM+RAM+BAT, Mode: 20, TV: PAL, S-RAM: 8Kb, "
       "ROMId: AB9P "
       "Company: 7Q"},
      {[]
       {
         HeaderSpec h;
         h.header = 0xFFC0;
         h.map_mode = 0x21;
         // 1 << (0x0B - 7) gives the 16Mbits in the expected line.
         h.rom_size = 0x0B;
         h.title = "HIROM \x81\x40TITLE"; // Shift-JIS shows as '?'
         return h;
       }(),
       2 * MB,
       "\"HIROM ?@TITLE\" [checksum ok] HiROM, 16Mbits, Type: ROM only, Mode: 21, TV: NTSC, S-RAM: 0Kb, "
       "ROMId: AVLE "
       "Company: 01"},
      {[]
       {
         HeaderSpec h;
         // Below 7 the shift count would be negative, so the size is shown as Corrupt while the
         // cartridge still loads.
         h.rom_size = 0x05;
         return h;
       }(),
       1 * MB,
       "\"VELMOR CART\" [checksum ok] LoROM, Corrupt, Type: ROM only, Mode: 20, TV: NTSC, S-RAM: 0Kb, ROMId: "
       "AVLE "
       "Company: 01"},
      // 3 MB: the last megabyte counts twice in the checksum.
      {HeaderSpec{}, 3 * MB,
       "\"VELMOR CART\" [checksum ok] LoROM, 8Mbits, Type: ROM only, Mode: 20, TV: NTSC, S-RAM: 0Kb, ROMId: "
       "AVLE "
       "Company: 01"},
  };
  for (const Case& c : cases)
  {
    ASSERT_TRUE(Load(MakeCartImage(c.size, c.spec)));
    EXPECT_STREQ(InfoLine, c.line);
    // The same line must also have been shown to the user as a message.
    EXPECT_TRUE(MessageShown(c.line));
  }
}

TEST_F(RomSetupTest, TitleLosesPaddingAndTheMapModeByte)
{
  struct Case
  {
    const char* title;
    // The title field has 21 bytes, and this byte follows it directly. 0x20 is a blank and would
    // vanish with the padding, but 0x30 is the digit 0 and would end up in the name if 22 bytes
    // were taken. The 21-letter title shows that nothing is cut too early.
    uint8_t map_mode;
    const char* rom_name;
  } cases[] = {
      {"PADDED TITLE", 0x20, "PADDED TITLE"},
      {"PADDED TITLE", 0x30, "PADDED TITLE"}, // differs only in the 22nd byte
      {"ABCDEFGHIJKLMNOPQRSTU", 0x20, "ABCDEFGHIJKLMNOPQRSTU"},
      {"", 0x20, ""},
  };
  for (const Case& c : cases)
  {
    HeaderSpec spec;
    spec.title = c.title;
    spec.map_mode = c.map_mode;
    ASSERT_TRUE(Load(MakeCartImage(1 * MB, spec)));
    EXPECT_STREQ(g_Memory.RomName, c.rom_name) << c.title;
  }
}

TEST(RomTextHelpers, PrintableCheckAndCopy)
{
  const uint8_t text[] = {'A', ' ', '~', 0x1F, 0x7F, 0x80};
  // Printable means 0x20 to 0x7E. The first three bytes pass; the fourth, 0x1F, is just below the
  // range, and the 0x7F tested on its own is just above.
  EXPECT_TRUE(CMemory::CheckAllPrintable(text, 3));
  EXPECT_FALSE(CMemory::CheckAllPrintable(text, 4));
  EXPECT_FALSE(CMemory::CheckAllPrintable(text + 4, 1));
  // A length of zero or less examines no byte and counts as printable, even though the pointer
  // stands on 0x1F.
  EXPECT_TRUE(CMemory::CheckAllPrintable(text + 3, 0));
  EXPECT_TRUE(CMemory::CheckAllPrintable(text + 3, -1));
  // The literal is split after \x01 because a hex escape takes all hex digits that follow, and the
  // letter B would become part of it. Each of the three unprintable bytes turns into one question
  // mark, so the length stays the same.
  EXPECT_STREQ(CMemory::MakePrintableCopy("A\x01"
                                          "B\xB1\x7F"),
               "A?B??");
  // 300 characters must come back whole, without a cut at some fixed buffer size.
  std::string long_text(300, 'x');
  EXPECT_EQ(std::string(CMemory::MakePrintableCopy(long_text.c_str())), long_text);
  EXPECT_EQ(CMemory::MakePrintableCopy(nullptr), nullptr);
  // A short text after the long one and the null must not carry over anything from them.
  EXPECT_STREQ(CMemory::MakePrintableCopy("again"), "again");
}

} // namespace
