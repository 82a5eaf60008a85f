#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/chips/bsx/sufami.h"
#include "common/cpu/bus.h"
#include "common/settings.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// Satellaview and Sufami Turbo images on the in-process machine: synthetic
// titles and cassettes with crafted headers and small synthetic BIOS images
// are laid out and mapped as the add-ons lay them out, the memory pack is
// the game's own (or blank).  Without its BIOS a title loads as a plain
// cartridge, and a cassette is refused, leaving the running cartridge as it
// was.

namespace
{

constexpr uint32_t MB = 0x100000;
constexpr uint32_t KB = 1024;

// A Satellaview title: the header's 21st title byte 0.
std::vector<uint8_t> MakeBsxTitle(bool hirom, const std::string& title = "VELMOR BSX TITLE", size_t size = MB)
{
  HeaderSpec spec;
  spec.title = title;
  if (hirom)
  {
    spec.header = 0xFFC0;
    spec.map_mode = 0x21;
  }
  std::vector<uint8_t> image = MakeCartImage(size, spec, 7);
  image[spec.header + 0x14] = 0;
  SetCartChecksum(image, spec.header);
  return image;
}

// The Sufami Turbo BIOS: a LoROM image of 256 KB with its header.
std::vector<uint8_t> MakeSufamiBios()
{
  HeaderSpec spec;
  spec.title = "ADD-ON BASE CASSETE";
  spec.rom_size = 0x08;
  std::vector<uint8_t> bios = MakeCartImage(256 * KB, spec, 11);
  return bios;
}

// A cassette: the mark, its title at byte 16, then its own bytes.
std::vector<uint8_t> MakeCassette(const char* title = "VELMOR SLOT GAME", bool backup = false)
{
  std::vector<uint8_t> cassette(512 * KB);
  for (size_t n = 0; n < cassette.size(); n++)
    cassette[n] = static_cast<uint8_t>(n * 13 + (n >> 9));
  std::memcpy(cassette.data(), "BANDAI SFC-ADX", 14);
  std::memset(cassette.data() + 14, ' ', 2);
  if (backup)
    std::memcpy(cassette.data() + 16, "SFC-ADX BACKUP", 14);
  else
  {
    std::memset(cassette.data() + 16, ' ', 21);
    std::memcpy(cassette.data() + 16, title, std::strlen(title));
  }
  return cassette;
}

void PutFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
  const size_t slash = path.rfind('/');
  mkdir(path.substr(0, slash).c_str(), 0755);
  ASSERT_TRUE(WriteFileBytes(path, bytes));
}

std::vector<uint8_t> RomBytes(uint32_t at, uint32_t count)
{
  return std::vector<uint8_t>(g_Memory.RomImage + at, g_Memory.RomImage + at + count);
}

std::vector<uint8_t> BiosBytes(uint32_t at, uint32_t count)
{
  std::vector<uint8_t> bytes(count);
  for (uint32_t n = 0; n < count; n++)
    bytes[n] = SatellaviewBiosByte(at + n);
  return bytes;
}

class AddOnImageTest : public CartTest
{
protected:
  void TearDown() override
  {
    g_Settings.NormalSnapInEffect = 0;
    CartTest::TearDown();
  }
  // The running cartridge as a failed load must leave it.
  struct Running
  {
    std::string name, file;
    uint32_t size;
    std::vector<uint8_t> rom, wram;
    static Running Capture()
    {
      return {g_Memory.RomName, g_Memory.RomFileName, g_Memory.LoadedRomSize,
              std::vector<uint8_t>(g_Memory.RomImage, g_Memory.RomImage + 4 * MB),
              std::vector<uint8_t>(g_Memory.WorkRam, g_Memory.WorkRam + WORK_RAM_SIZE)};
    }
    void ExpectKept(const std::string& what) const
    {
      const Running now = Capture();
      EXPECT_EQ(now.name, name) << what;
      EXPECT_EQ(now.file, file) << what;
      EXPECT_EQ(now.size, size) << what;
      EXPECT_TRUE(now.rom == rom) << what;
      EXPECT_TRUE(now.wram == wram) << what;
    }
  };
};

TEST_F(AddOnImageTest, SatellaviewTitlesAreLaidOutAroundTheirBios)
{
  const std::string folder = MakeFolderWithSatellaviewBios();
  struct Case
  {
    bool hirom;
    uint32_t pieces_at, step;
  } cases[] = {{false, 0x300000, 0x8000}, {true, 0x398000, 0x10000}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.hirom ? "HiROM" : "LoROM");
    const std::vector<uint8_t> image = MakeBsxTitle(c.hirom);
    ASSERT_TRUE(Load(image, (folder + "/title.sfc").c_str()));
    ASSERT_EQ(g_BsxBroadcast.BsxTitleActive, 1);
    EXPECT_EQ(g_BsxBroadcast.BiosImagesLoaded, 1);
    EXPECT_EQ(g_Settings.NormalSnapInEffect, 1);
    EXPECT_TRUE(RomBytes(0, MB) == std::vector<uint8_t>(image.begin(), image.begin() + MB)) << "the game";
    EXPECT_TRUE(RomBytes(MB, MB) == RomBytes(0, MB)) << "its copy";
    EXPECT_EQ(RomBytes(2 * MB, 512 * KB), std::vector<uint8_t>(512 * KB, 0xFF)) << "a blank memory pack";
    for (uint32_t k = 0; k < 7; k++)
      EXPECT_EQ(RomBytes(c.pieces_at + c.step * k, 0x8000), BiosBytes(0x48000 + 0x8000 * k, 0x8000)) << k;
    // BIOS bytes below $48000 are not copied anywhere.
    EXPECT_NE(RomBytes(c.pieces_at - c.step, 16), BiosBytes(0x40000, 16));
  }
  // As the title's CPU reads them: the first BIOS piece and the pack.
  ASSERT_TRUE(Load(MakeBsxTitle(false), (folder + "/title.sfc").c_str()));
  EXPECT_EQ(ReadBusByte(0xE08000), SatellaviewBiosByte(0x48000));
  EXPECT_EQ(ReadBusByte(0xE00001), SatellaviewBiosByte(0x48001));
  EXPECT_EQ(ReadBusByte(0xC00000), 0xFF);
  EXPECT_EQ(ReadBusByte(0xA08000), ReadBusByte(0x008000));
  ASSERT_TRUE(Load(MakeBsxTitle(true), (folder + "/title.sfc").c_str()));
  EXPECT_EQ(ReadBusByte(0xF98000), SatellaviewBiosByte(0x48000));
  EXPECT_EQ(ReadBusByte(0xFF8000), SatellaviewBiosByte(0x78000));
}

TEST_F(AddOnImageTest, EachGameGetsItsOwnMemoryPack)
{
  const std::string first = MakeFolderWithSatellaviewBios();
  const std::string second = MakeFolderWithSatellaviewBios();
  std::vector<uint8_t> pack(300 * KB);
  for (size_t n = 0; n < pack.size(); n++)
    pack[n] = static_cast<uint8_t>(n * 5 + 1);
  PutFile(first + "/bsxpsrm/packed.psr", pack);
  ASSERT_TRUE(Load(MakeBsxTitle(false), (first + "/packed.sfc").c_str()));
  EXPECT_EQ(RomBytes(2 * MB, 300 * KB), pack);
  EXPECT_EQ(RomBytes(2 * MB + 300 * KB, 212 * KB), std::vector<uint8_t>(212 * KB, 0xFF)) << "past the file";
  EXPECT_STREQ(BuildBsxPath("bsxpsrm", ".psr"), (first + "/bsxpsrm/packed.psr").c_str());
  // The next game has no pack of its own: it gets a blank one, whatever
  // the last game had.
  ASSERT_TRUE(Load(MakeBsxTitle(false), (second + "/plain.sfc").c_str()));
  EXPECT_EQ(RomBytes(2 * MB, 512 * KB), std::vector<uint8_t>(512 * KB, 0xFF));
  EXPECT_STREQ(BuildBsxPath("bsxpsrm", ".psr"), (second + "/bsxpsrm/plain.psr").c_str());
  // A short BIOS fills the front of the buffer; the rest is zero, not the
  // last BIOS.
  std::vector<uint8_t> short_bios = MakeSatellaviewBios();
  short_bios.resize(0x50000); // up to the end of the first piece
  PutFile(second + "/BIOS/BSXBIOS.BIN", short_bios);
  ASSERT_TRUE(Load(MakeBsxTitle(false), (second + "/plain.sfc").c_str()));
  EXPECT_EQ(RomBytes(0x300000, 0x8000), BiosBytes(0x48000, 0x8000));
  EXPECT_EQ(RomBytes(0x308000, 6 * 0x8000), std::vector<uint8_t>(6 * 0x8000, 0));
}

TEST_F(AddOnImageTest, AMissingBiosRefusesACassetteAndKeepsTheRunningGame)
{
  ASSERT_TRUE(
      Load(MakeLoRomImage(0x20000, 0xEA, "VELMOR RUNNING"), (MakeTempFolder() + "/running.sfc").c_str()));
  const Running before = Running::Capture();
  const std::string empty = MakeTempFolder();
  EXPECT_FALSE(Load(MakeCassette(), (empty + "/game.sfc").c_str()));
  const std::string message = Messages().empty() ? "" : Messages().back();
  EXPECT_NE(message.find("Sufami Turbo BIOS"), std::string::npos) << message;
  EXPECT_NE(message.find(empty + "/BIOS/"), std::string::npos) << message;
  before.ExpectKept("a Sufami Turbo cassette");
}

TEST_F(AddOnImageTest, WithoutItsBiosASatellaviewTitleLoadsAsThePlainCartridgeOfItsHeader)
{
  // A homebrew or test image whose title is padded with zero bytes carries
  // the Satellaview mark too: without the BIOS every such image loads as the
  // cartridge its header describes, the way it loads with its title padded
  // with a space, and the load says once that it runs without the BIOS.
  const std::string empty = MakeTempFolder();
  const std::string path = empty + "/game.sfc";
  for (bool hirom : {false, true})
  {
    SCOPED_TRACE(hirom ? "HiROM" : "LoROM");
    const std::vector<uint8_t> title = MakeBsxTitle(hirom);
    std::vector<uint8_t> spaced = title;
    spaced[(hirom ? 0xFFC0 : 0x7FC0) + 0x14] = ' ';
    ASSERT_TRUE(Load(spaced, path.c_str()));
    const std::vector<MapEntry> plain_map(g_Memory.ReadMap, g_Memory.ReadMap + MAP_BLOCK_COUNT);
    const uint16_t plain_mask = g_Memory.SaveRamMask;

    ASSERT_TRUE(Load(title, path.c_str()));
    size_t said = 0;
    for (const std::string& m : Messages())
      said += m.find("runs without the Satellaview BIOS") != std::string::npos;
    EXPECT_EQ(said, 1u);
    EXPECT_EQ(g_BsxBroadcast.BsxTitleActive, 0);
    EXPECT_EQ(g_Memory.IsHiRom, hirom ? 1 : 0);
    EXPECT_TRUE(RomBytes(0, MB) == title) << "no patch and no BIOS in the image";
    EXPECT_TRUE(RomBytes(MB, MB) == std::vector<uint8_t>(MB, 0)) << "no copy of the first megabyte";
    EXPECT_TRUE(std::vector<MapEntry>(g_Memory.ReadMap, g_Memory.ReadMap + MAP_BLOCK_COUNT) == plain_map);
    EXPECT_EQ(g_Memory.SaveRamMask, plain_mask);
  }
  // Images that only look like titles are plain cartridges and say nothing:
  // a header of zeros (an image too short for its header) and a Seta
  // cartridge's.
  ASSERT_TRUE(Load(std::vector<uint8_t>(8 * KB, 0xEA), (empty + "/tiny.sfc").c_str()));
  std::vector<uint8_t> seta = MakeBsxTitle(false);
  seta[0x7FD6] = 0xF6;
  ASSERT_TRUE(Load(seta, (empty + "/seta.sfc").c_str()));
  EXPECT_EQ(g_BsxBroadcast.BsxTitleActive, 0);
  for (const std::string& m : Messages())
    EXPECT_EQ(m.find("Satellaview"), std::string::npos) << m;
}

TEST_F(AddOnImageTest, TheSufamiTurboBiosGoesInFrontOfTheCassette)
{
  const std::string folder = MakeTempFolder();
  const std::vector<uint8_t> bios = MakeSufamiBios();
  PutFile(folder + "/BIOS/SFMTBIOS.BIN", bios);
  std::vector<uint8_t> cassette = MakeCassette();
  // A cassette whose own bytes would score as a HiROM header still gets the
  // BIOS's LoROM layout.
  HeaderSpec hirom;
  hirom.header = 0xFFC0;
  hirom.map_mode = 0x21;
  WriteHeader(cassette, hirom);
  SetCartChecksum(cassette, 0xFFC0);
  ASSERT_TRUE(Load(cassette, (folder + "/slot.sfc").c_str()));
  EXPECT_EQ(g_Settings.SufamiTurbo, 1);
  EXPECT_EQ(g_Memory.IsLoRom, 1);
  EXPECT_STREQ(g_Memory.RomName, "VELMOR SLOT GAME");
  EXPECT_EQ(RomBytes(0x7FC0, 19), std::vector<uint8_t>(bios.begin() + 0x7FC0, bios.begin() + 0x7FC0 + 19));
  EXPECT_EQ(std::string(g_Memory.RomImage + 0x7FC0, g_Memory.RomImage + 0x7FD3), "ADD-ON BASE CASSETE");
  EXPECT_EQ(std::string(g_Memory.RomImage + 0x100010, g_Memory.RomImage + 0x100020), "VELMOR SLOT GAME");
  EXPECT_TRUE(RomBytes(0, 256 * KB) == bios);
  EXPECT_TRUE(RomBytes(MB, 512 * KB) == cassette);
  // Through the map: the BIOS at $00:8000, the cassette from $20:8000.
  EXPECT_EQ(ReadBusByte(0x008000), bios[0]);
  EXPECT_EQ(ReadBusByte(0x208000), cassette[0]);
  EXPECT_EQ(ReadBusByte(0x208010), 'V');

  // A backup pack is no game: it loads as it is, without the BIOS.
  const std::vector<uint8_t> backup = MakeCassette("", true);
  ASSERT_TRUE(Load(backup, (MakeTempFolder() + "/backup.sfc").c_str()));
  EXPECT_EQ(g_Settings.SufamiTurbo, 0);
  EXPECT_TRUE(RomBytes(0, 512 * KB) == backup);
}

} // namespace
