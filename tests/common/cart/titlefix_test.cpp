/*
 * Checks the adjustments that a cartridge load makes for particular titles, game codes and maker
 * codes: timing, sound clock, memory fill bytes, memory map, image patches and chip handlers. Most
 * tests build an image with a chosen header, load it through the fixture and read the result from
 * global state. That state outlives a load, so several tests load a second, ordinary title to show
 * that the first one's settings are gone, and the order of those loads matters. The key matching
 * test works differently: it writes the name and header bytes straight into memory and calls the
 * comparison functions itself.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/chips/dsp/dsp1.h"
#include "common/chips/dsp/dsp2.h"
#include "common/chips/sa1/sa1.h"
#include "common/cpu/cpu.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "tests/common/cart/cart_images.h"

namespace
{

constexpr size_t MB = 1024 * 1024;

// Fixture whose helper performs a complete load, so a test sees title rules combined with the
// normal defaults. The ASSERT inside the helper ends only the helper: after a failed load the
// calling test still runs its own checks, on whatever state is there.
class TitleFixTest : public CartTest
{
protected:
  // Loads a 1 MB LoROM image with the title (and game code).
  void LoadTitle(const std::string& title, const std::string& game_code = "AVLE", uint32_t header = 0x7FC0)
  {
    HeaderSpec spec;
    spec.title = title;
    spec.game_code = game_code;
    spec.header = header;
    // The map mode has to agree with the header's position: 0x21 marks a HiROM image, whose header
    // sits at 0xFFC0.
    if (header == 0xFFC0)
      spec.map_mode = 0x21;
    ASSERT_TRUE(Load(MakeCartImage(2 * MB, spec))) << title;
  }
};

TEST_F(TitleFixTest, KeysMatchExactlyOrByTheirOwnBytes)
{
  struct Case
  {
    const char* rom_name;
    const char* key;
    bool exact;
    bool prefix;
  } cases[] = {
      {"MORTAL KOMBAT", "MORTAL KOMBAT", true, true},
      {"MORTAL KOMBAT 3 R2.1", "MORTAL KOMBAT", false, true}, // the exact key covers the NUL
      {"MORTAL KOMBAT 3 R2.1", "MORTAL KOMBAT 3", false, true},
      {"MORTAL KOMBAT", "MORTAL KOMBAT 3", false, false},
      {"mortal kombat", "MORTAL KOMBAT", false, false}, // bytes, not letters
      {"NHL 96", "NHL", false, true},
      {"\xBD\xDA\xB2\xD4\xB0\xBD\xDE", "\xBD\xDA\xB2\xD4\xB0\xBD\xDE", true, true}, // Shift-JIS
      {"\xBD\xDA\xB2\xD4\xB0\xBD\xDE", "\xBD\xDA\xB2", false, true},
      {"", "", true, true},
  };
  for (const Case& c : cases)
  {
    // Sets the name without a load, so no title rule runs and only the comparison is tested.
    // snprintf also ends the name with a NUL, which the exact comparison relies on.
    std::snprintf(g_Memory.RomName, sizeof(g_Memory.RomName), "%s", c.rom_name);
    EXPECT_EQ(RomNameIs(c.key), c.exact) << c.rom_name << " / " << c.key;
    EXPECT_EQ(RomNameBegins(c.key), c.prefix) << c.rom_name << " / " << c.key;
  }
  // Header keys look at the raw title bytes, blanks and all.
  std::memcpy(g_Memory.RomImage + 0x7FC0, "STAR FOX             ", 21);
  EXPECT_TRUE(HeaderTitleBegins(0x7FC0, "STAR FOX  "));
  std::memcpy(g_Memory.RomImage + 0x7FC0, "STAR FOX X           ", 21);
  // The tenth byte is now X instead of a blank, so the eight-byte key still matches while the
  // ten-byte key with two blanks fails on its last byte.
  EXPECT_TRUE(HeaderTitleBegins(0x7FC0, "STAR FOX"));
  EXPECT_FALSE(HeaderTitleBegins(0x7FC0, "STAR FOX  "));
  EXPECT_FALSE(HeaderTitleBegins(0xFFC0, "STAR FOX"));
}

TEST_F(TitleFixTest, LineLengthFollowsTheCyclesPercentage)
{
  // The defaults scale with the percentage: 1368 x 150 / 100 = 2052 and 1024 x 150 / 100 = 1536. A
  // game code's own length moves the H-blank start in proportion, rounded down: 1915 x 1024 / 1368
  // gives 1433. FINAL FIGHT at 150 % shows that a title's length, unlike a game code's, also
  // replaces a scaled one.
  struct Case
  {
    int32_t percentage;
    const char* title;
    const char* game_code;
    int32_t line, hblank, ratio;
  } cases[] = {
      {100, "VELMOR CART", "AVLE", 1368, 1024, 14},
      {150, "VELMOR CART", "AVLE", 2052, 1536, 14},
      {50, "VELMOR CART", "AWVP", 684, 512, 30}, // the rule's length needs 100 %, the ratio does not
      {100, "VELMOR CART", "AWVJ", 1915, 1433, 30},
      {100, "VELMOR CART", "ASRJ", 1299, 972, 14},
      {150, "VELMOR CART", "ASRJ", 2052, 1536, 14},
      {100, "VELMOR CART", "A3RE", 1409, 1054, 14},
      // A title's own length keeps the H-blank start computed before it.
      {100, "CHRONO TRIGGER", "AVLE", 1266, 1024, 12},
      {150, "FINAL FIGHT", "AVLE", 1266, 1536, 14},
      {100, "\xBD\xDA\xB2\xD4\xB0\xBD\xDE", "AVLE", 1381, 1024, 14}, // ｽﾚｲﾔｰｽﾞ
  };
  for (const Case& c : cases)
  {
    // Must be set before the load, because the load derives the line length and H-blank start from
    // it.
    g_Settings.CyclesPercentage = c.percentage;
    LoadTitle(c.title, c.game_code);
    SCOPED_TRACE(testing::Message() << c.title << " " << c.game_code << " " << c.percentage << "%");
    EXPECT_EQ(g_Settings.CyclesPerLine, c.line);
    EXPECT_EQ(g_Settings.HBlankStartCycle, c.hblank);
    EXPECT_EQ(g_SoundCtx.ClockRatio, c.ratio);
  }
}

TEST_F(TitleFixTest, SoundClockAndTimingValues)
{
  // The three MORTAL KOMBAT rows keep similar keys apart: the bare title gets ratio 15, both "3"
  // titles get 30, and only the R2.1 one sets the envelope flag. SUPER FORMATION SOCCE ends there
  // because a header title holds 21 bytes.
  struct Case
  {
    const char* title;
    int32_t ratio;
    uint32_t ntsc_lines;
    int32_t nmi_delay;
    uint8_t envelope_flag;
  } cases[] = {
      {"MORTAL KOMBAT 3 R2.1", 30, 262, 4, 1},
      {"MORTAL KOMBAT", 15, 262, 4, 0},
      {"MORTAL KOMBAT 3", 30, 262, 4, 0},
      {"ULTIMATE KOMBAT 3", 30, 262, 4, 1},
      {"DRAGON KNIGHT 4", 20, 261, 4, 0},
      {"SUPER FORMATION SOCCE", 20, 262, 4, 0},
      {"SF\xCC\xDF\xDB\xDA\xBD\xD8\xDD\xB8\xDE", 21, 262, 4, 0}, // SFﾌﾟﾛﾚｽﾘﾝｸﾞ
      {"FINAL FANTASY 6", 14, 265, 4, 0},
      {"SeikenDensetsu3", 14, 266, 4, 0},
      {"DIGITAL DEVIL STORY", 14, 275, 4, 0},
      {"CACOMA KNIGHT", 14, 262, 45, 0},
  };
  for (const Case& c : cases)
  {
    LoadTitle(c.title);
    SCOPED_TRACE(c.title);
    EXPECT_EQ(g_SoundCtx.ClockRatio, c.ratio);
    EXPECT_EQ(g_Cpu.NtscLinesPerFrame, c.ntsc_lines);
    // The same for every row: the titles that change the NTSC line count leave the PAL count
    // alone.
    EXPECT_EQ(g_Cpu.PalLinesPerFrame, 312u);
    EXPECT_EQ(g_Cpu.NmiDelay, c.nmi_delay);
    EXPECT_EQ(g_TitleFlags.SoundEnvelopeTitleFlag, c.envelope_flag);
  }
  // The maker code of the header in use.
  HeaderSpec spec;
  spec.maker = "DE";
  ASSERT_TRUE(Load(MakeCartImage(1 * MB, spec)));
  EXPECT_EQ(g_SoundCtx.ClockRatio, 20);
}

TEST_F(TitleFixTest, FillBytesAndInterleaveRetry)
{
  // The first row gives the defaults. Rows after a special title expect the default in the other
  // columns, so a fill byte left over from the previous load would fail here, as when BOMBUZAL
  // needs 0x55 right after SUPER PINBALL's 0x00.
  struct Case
  {
    const char* title;
    uint8_t work_fill, save_fill, sound_fill;
    uint8_t interleave_retried;
  } cases[] = {
      {"VELMOR CART", 0x55, 0xAA, 0xFF, 0},
      {"STAR FOX ARCADE", 0x00, 0xAA, 0xFF, 0}, // one blank after STAR FOX
      {"STAR FOX", 0x00, 0xAA, 0xFF, 1},        // padded: two blanks
      {"SUPER PINBALL", 0x00, 0xAA, 0xFF, 0},
      {"BOMBUZAL", 0x55, 0xAA, 0x00, 0},
      {"SUPER DRIFT OUT", 0x55, 0x00, 0xFF, 0},
      {"GOGO ACKMAN3", 0x55, 0x60, 0xFF, 0},
      {"SFX \xC5\xB2\xC4\xB6\xDE\xDD\xC0\xDE\xD1\xD3\xC9\xB6\xDE\xC0\xD8 1", 0x55, 0x6B, 0xFF, 0},
      {"WILD TRAX", 0x55, 0xAA, 0xFF, 1},
  };
  for (const Case& c : cases)
  {
    LoadTitle(c.title);
    SCOPED_TRACE(c.title);
    EXPECT_EQ(WorkRamFillByte, c.work_fill);
    EXPECT_EQ(SaveRamFillByte, c.save_fill);
    EXPECT_EQ(SoundRamFillByte, c.sound_fill);
    EXPECT_EQ(g_Cpu.InterleaveRetried, c.interleave_retried);
  }
  // The HiROM header key.
  LoadTitle("Bahamut Lagoon", "AVLE", 0xFFC0);
  EXPECT_EQ(WorkRamFillByte, 0xAA);
}

TEST_F(TitleFixTest, MapChangesAndImagePatches)
{
  LoadTitle("DRAGON KNIGHT 4");
  // Map entries cover 4 KB each, so the index is the address shifted right by 12. Checking the
  // first and last byte of bank $7D shows that its 64 KB run through save RAM without a break.
  EXPECT_EQ(HostAddress(g_Memory.ReadMap[0x7D0], 0x7D0000), g_Memory.SaveRam);
  EXPECT_EQ(HostAddress(g_Memory.ReadMap[0x7DF], 0x7DFFFF), g_Memory.SaveRam + 0xFFFF);
  EXPECT_EQ(g_Memory.WriteMap[0x7D0], g_Memory.ReadMap[0x7D0]);
  EXPECT_EQ(g_Memory.BlockIsRam[0x7D0], 1);

  LoadTitle("GALAXY ROBO");
  // The first and last banks of the two ranges $00-$3F and $80-$BF. The offset within the bank is
  // kept, so $6000 reaches save RAM at 0x6000, not at its start.
  for (uint32_t bank : {0x00u, 0x3Fu, 0x80u, 0xBFu})
  {
    uint32_t address = (bank << 16) | 0x6000;
    EXPECT_EQ(HostAddress(g_Memory.ReadMap[address >> 12], address), g_Memory.SaveRam + 0x6000);
    EXPECT_EQ(g_Memory.WriteMap[address >> 12], g_Memory.ReadMap[address >> 12]);
  }
  // 0xEA is the 65816's NOP opcode; the load writes it over these bytes of the image in memory.
  for (uint32_t offset : {0xC5B6u, 0xC5B9u, 0xC5BEu, 0xC5C1u, 0x7227u, 0x7228u})
    EXPECT_EQ(g_Memory.RomImage[offset], 0xEA) << offset;

  LoadTitle("DANTE SFC");
  // These entries hold a block code instead of a host pointer, so the entry itself is compared.
  // Block 0xF80 is the first one past the range and must still count as ROM.
  EXPECT_EQ(g_Memory.ReadMap[0xF00], MapEntry{BLOCK_SRAM_LOROM});
  EXPECT_EQ(g_Memory.WriteMap[0xF7F], MapEntry{BLOCK_SRAM_LOROM});
  EXPECT_EQ(g_Memory.BlockIsRom[0xF80], 1);

  LoadTitle("XBAND VIDEOGAME MODEM");
  EXPECT_EQ(g_Memory.ReadMap[0xE00], MapEntry{BLOCK_SRAM_LOROM});
  EXPECT_EQ(g_Memory.WriteMap[0xE0F], MapEntry{BLOCK_SRAM_LOROM});

  LoadTitle("GET IN THE HOLE");
  EXPECT_EQ(g_Memory.RomImage[0x17BB7], 0xEA);
  EXPECT_EQ(g_Memory.RomImage[0x17BBA], 0x00);
}

TEST_F(TitleFixTest, BehaviourFlagsAreSetAndClearedPerLoad)
{
  // Each title here is followed by one that lacks its flag, so the order of the loads is part of
  // the test.
  LoadTitle("UNIRACERS");
  EXPECT_EQ(g_TitleFlags.TitleHdmaOamFix, 1);
  LoadTitle("DERBY STALLION 2");
  EXPECT_EQ(g_TitleFlags.TitleHdmaOamFix, 0);
  EXPECT_EQ(g_TitleFlags.TitleBg3DepthFix, 1);
  EXPECT_EQ(g_TitleFlags.TitleVTimerLimit, 224);
  EXPECT_EQ(g_Settings.CyclesPerLine, 2667);

  LoadTitle("DAFFY DUCK: MARV MISS");
  EXPECT_EQ(TitleKeepTimerIrq, 1);
  LoadTitle("ARYOL");
  EXPECT_EQ(TitleKeepTimerIrq, 0);
  EXPECT_EQ(TitleInterlaceLineMode, 2);

  LoadTitle("EMIT Vol.1", "AVLE", 0xFFC0);
  EXPECT_EQ(TitleCddaFlag, 1);
  EXPECT_EQ(g_TitleFlags.TitleCdControllerPort, 1);
  LoadTitle("ALIENS vs. PREDATOR");
  EXPECT_EQ(TitleCddaFlag, 0);
  EXPECT_EQ(g_TitleFlags.TitleLongNmiWindow, 1);

  LoadTitle("EARTHWORM JIM 2");
  // A title can switch the skip off for its own load; the next load takes the value from
  // IdleLoopSkipSetting again.
  EXPECT_EQ(g_Settings.IdleLoopSkip, 0);
  LoadTitle("VELMOR CART");
  EXPECT_EQ(g_Settings.IdleLoopSkip, g_Settings.IdleLoopSkipSetting);

  // "Ys5   " is a LoROM key: the same bytes at 0x7FC0 of a HiROM image do
  // not count.
  LoadTitle("Ys5   SOMETHING");
  EXPECT_EQ(g_Settings.CyclesPerLine, 2667);
  HeaderSpec hi;
  hi.header = 0xFFC0;
  hi.map_mode = 0x21;
  auto image = MakeCartImage(2 * MB, hi);
  // Goes in after the image is built and before it is loaded, so the key's bytes are present but
  // lie outside the header in use.
  std::memcpy(image.data() + 0x7FC0, "Ys5   SOMETHING", 15);
  ASSERT_TRUE(Load(image));
  // Without this check, an image taken for LoROM would make the line length below say nothing
  // about the key's header position.
  ASSERT_TRUE(g_Memory.IsHiRom);
  EXPECT_EQ(g_Settings.CyclesPerLine, 1368);
}

TEST_F(TitleFixTest, Sa1IdleAndWakeAddressesByGameCode)
{
  HeaderSpec spec;
  spec.map_mode = 0x23;
  spec.type = 0x35;
  spec.game_code = "AARJ";
  ASSERT_TRUE(Load(MakeCartImage(2 * MB, spec)));
  ASSERT_EQ(g_Settings.SA1, 1);
  // $03:F85A through the SA-1's map: LoROM bank 3, offset 3 x 32 KB + $785A.
  EXPECT_EQ(g_Sa1.Sa1IdleAddress, g_Memory.RomImage + 3 * 0x8000 + 0x785A);
  // Wake addresses are host pointers into save RAM here, and into the register image for the next
  // game code.
  EXPECT_EQ(g_Sa1.Sa1WakeAddress1, g_Memory.SaveRam + 0x0C64);
  EXPECT_EQ(g_Sa1.Sa1WakeAddress2, g_Memory.SaveRam + 0x0C66);

  spec.game_code = "AEPE"; // the idle loop runs in I-RAM
  ASSERT_TRUE(Load(MakeCartImage(2 * MB, spec)));
  EXPECT_EQ(g_Sa1.Sa1IdleAddress, g_Memory.IoRegisterImagePointer + 0x3700);
  EXPECT_EQ(g_Sa1.Sa1WakeAddress1, g_Memory.IoRegisterImagePointer + 0x3102);
  EXPECT_EQ(g_Sa1.Sa1WakeAddress2, nullptr);

  // A game code without an entry must clear the pointers that the previous load set.
  spec.game_code = "AVLE";
  ASSERT_TRUE(Load(MakeCartImage(2 * MB, spec)));
  EXPECT_EQ(g_Sa1.Sa1IdleAddress, nullptr);
  EXPECT_EQ(g_Sa1.Sa1WakeAddress1, nullptr);
}

TEST_F(TitleFixTest, DspTwoForOneTitle)
{
  // Both loads use the same cartridge type, and the title alone changes between them, so it is
  // what selects the DSP-2 handlers. The second load also shows that the DSP-1 handlers come back.
  HeaderSpec spec;
  spec.type = 0x03;
  spec.title = "DUNGEON MASTER";
  ASSERT_TRUE(Load(MakeCartImage(1 * MB, spec)));
  EXPECT_EQ(DspHandlerPair.Write, Dsp2WriteByte);
  EXPECT_EQ(DspHandlerPair.Read, Dsp2ReadByte);
  spec.title = "VELMOR DSP";
  ASSERT_TRUE(Load(MakeCartImage(1 * MB, spec)));
  EXPECT_EQ(DspHandlerPair.Read, Dsp1ReadByte);
}

} // namespace
