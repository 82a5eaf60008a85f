#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/sdd1/sdd1.h"
#include "common/cpu/bus.h"
#include "common/host.h"
#include "common/io/cpuio.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/reset.h"
#include "common/settings.h"
#include "common/states/freezefile.h"
#include "tests/common/cart/cart_images.h"
#include "tests/common/chips/sdd1/sdd1_encoder.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

constexpr size_t MB = 0x100000;

struct Sdd1Cart
{
  std::string title = "VELMOR SDD1";
  uint8_t region = 0x01;
  uint8_t sram_code = 0; // 0: no save RAM
};

// Map mode $x2 sets the cartridge up from the header at $FFC0; the region
// that chooses the pack folder is the byte at $7FD9 whatever the layout.
std::vector<uint8_t> MakeSdd1Image(const Sdd1Cart& cart, size_t size = 2 * MB)
{
  HeaderSpec spec;
  spec.header = 0xFFC0;
  spec.map_mode = 0x32;
  spec.type = cart.sram_code ? 0x45 : 0x43;
  spec.rom_size = 0x0B;
  spec.sram_code = cart.sram_code;
  spec.region = cart.region;
  spec.title = cart.title;
  auto image = MakeCartImage(size, spec);
  image[0x7FD9] = cart.region;
  SetCartChecksum(image, spec.header);
  return image;
}

// A pack: index records {key, offset} and the data file.
struct PackFiles
{
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  std::vector<uint8_t> data;
};

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
  for (int i = 0; i < 4; i++)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void WritePack(const std::string& folder, const PackFiles& pack)
{
  ::mkdir(folder.c_str(), 0755);
  std::vector<uint8_t> index;
  for (auto [key, offset] : pack.entries)
  {
    Put32(index, key);
    Put32(index, offset);
    Put32(index, 0xDEADBEEF);
  }
  ASSERT_TRUE(WriteFileBytes(folder + "/SDD1GFX.IDX", index));
  ASSERT_TRUE(WriteFileBytes(folder + "/SDD1GFX.DAT", pack.data));
}

uint32_t KeyOf(uint32_t source, uint8_t bank_register)
{
  return ((source & 0xFFFFF) << 4) | bank_register;
}

class Sdd1Test : public CartTest
{
protected:
  void SetUp() override
  {
    CartTest::SetUp();
    folder_ = MakeTempFolder();
    UseSaveFolder(folder_);
  }

  void TearDown() override
  {
    UseSaveFolder("");
    g_Settings.SDD1Pack = 1;
    g_Memory.FreeSdd1Pack();
    g_Memory.Sdd1UsageLogEntries = 0;
    CartTest::TearDown();
  }

  static void UseSaveFolder(const std::string& folder)
  {
    HeadlessOptions options;
    options.sound = false;
    options.save_folder = folder;
    ASSERT_TRUE(HeadlessStart(options));
  }

  void LoadCart(const Sdd1Cart& cart = {}) { ASSERT_TRUE(Load(MakeSdd1Image(cart), "sdd1.sfc")); }

  // A decompression request: a DMA from a fixed A address into VRAM word
  // `vram` with $4801 set.
  static void Request(uint32_t source, uint16_t count, uint16_t vram = 0)
  {
    WriteCpuRegister(0x01, 0x4801);
    Transfer(0x09, source, count, vram); // fixed A address, two VRAM ports
  }

  // A DMA of channel 0 in the mode `dma_mode` ($4300) into VRAM word `vram`.
  static void Transfer(uint8_t dma_mode, uint32_t source, uint16_t count, uint16_t vram)
  {
    WritePpuRegister(0x80, 0x2115);
    WritePpuRegister(static_cast<uint8_t>(vram), 0x2116);
    WritePpuRegister(static_cast<uint8_t>(vram >> 8), 0x2117);
    WriteCpuRegister(dma_mode, 0x4300);
    WriteCpuRegister(0x18, 0x4301);
    WriteCpuRegister(static_cast<uint8_t>(source), 0x4302);
    WriteCpuRegister(static_cast<uint8_t>(source >> 8), 0x4303);
    WriteCpuRegister(static_cast<uint8_t>(source >> 16), 0x4304);
    WriteCpuRegister(static_cast<uint8_t>(count), 0x4305);
    WriteCpuRegister(static_cast<uint8_t>(count >> 8), 0x4306);
    WriteCpuRegister(0x01, 0x420B);
  }

  static std::vector<uint8_t> Vram(uint16_t word, size_t bytes)
  {
    const uint8_t* v = g_Memory.VideoRam + 2 * word;
    return std::vector<uint8_t>(v, v + bytes);
  }

  std::string PackFolder(const char* name) const { return folder_ + "/" + name; }
  std::string LogPath() const { return folder_ + "/sdd1.dat"; }

  std::string folder_;
};

TEST_F(Sdd1Test, BankRegistersMapOneMegabyteWindows)
{
  LoadCart();
  for (uint32_t mb = 0; mb < 8; mb++)
  {
    g_Memory.RomImage[mb * MB + 0x1234] = static_cast<uint8_t>(0xA0 + mb);
    g_Memory.RomImage[mb * MB + 0x3FFFF] = static_cast<uint8_t>(0xB0 + mb);
  }
  // After reset the four groups show ROM 0-3 MB.
  for (uint32_t group = 0; group < 4; group++)
  {
    const uint32_t bank = 0xC0 + 16 * group;
    EXPECT_EQ(ReadBusByte((bank << 16) | 0x1234), 0xA0 + group) << group;
    EXPECT_EQ(ReadBusByte(((bank + 3) << 16) | 0xFFFF), 0xB0 + group) << group;
  }
  // The value is taken & 7; the register keeps what was written.
  WriteCpuRegister(0x0F, 0x4804);
  WriteCpuRegister(0x05, 0x4807);
  EXPECT_EQ(ReadBusByte(0xC01234), 0xA7);
  EXPECT_EQ(ReadBusByte(0xF3FFFF), 0xB5);
  EXPECT_EQ(ReadCpuRegister(0x4804), 0x0F);

  // A reset maps them back; the restore after a freeze load applies the
  // image again.
  ResetMachine();
  EXPECT_EQ(ReadBusByte(0xC01234), 0xA0);
  IoRegisterImage()[0x4804] = 0x0F;
  IoRegisterImage()[0x4806] = 0x0B;
  RestoreSdd1BankWindows();
  EXPECT_EQ(ReadBusByte(0xC01234), 0xA7);
  EXPECT_EQ(ReadBusByte(0xE01234), 0xA3);
  EXPECT_EQ(ReadBusByte(0xD01234), 0xA1);
}

TEST_F(Sdd1Test, AFreezeFileBringsTheBankWindowsBack)
{
  LoadCart();
  g_Memory.RomImage[5 * MB + 0x10000 + 0x4321] = 0xE5;
  WriteCpuRegister(0x0D, 0x4805); // $D0-$DF from ROM 5 MB (the value & 7)
  ASSERT_EQ(ReadBusByte(0xD14321), 0xE5);
  const std::string path = folder_ + "/sdd1.000";
  ASSERT_TRUE(SaveFreezeFile(path.c_str()));
  WriteCpuRegister(0x01, 0x4805);
  ASSERT_NE(ReadBusByte(0xD14321), 0xE5);
  ASSERT_TRUE(LoadFreezeFile(path.c_str()));
  EXPECT_EQ(ReadCpuRegister(0x4805), 0x0D);
  EXPECT_EQ(ReadBusByte(0xD14321), 0xE5);
}

TEST_F(Sdd1Test, TheDecompressorServesDmaWhenChosen)
{
  g_Settings.SDD1Pack = 1;
  LoadCart();
  std::vector<uint8_t> tiles(0x200);
  for (size_t i = 0; i < tiles.size(); i++)
    tiles[i] = static_cast<uint8_t>((i * 37) ^ (i >> 3));
  auto stream = EncodeSdd1(tiles, 2, 1);
  // The stream at ROM 1 MB + $2000, seen at $C0:2000 once $4804 = 1.
  std::memcpy(g_Memory.RomImage + MB + 0x2000, stream.data(), stream.size());
  WriteCpuRegister(0x01, 0x4804);
  Request(0xC02000, static_cast<uint16_t>(tiles.size()), 0x1000);
  EXPECT_EQ(Vram(0x1000, tiles.size()), tiles);
  EXPECT_EQ(IoRegisterImage()[0x4801], 0);
  // Nothing is logged while the decompressor serves.
  EXPECT_EQ(g_Memory.Sdd1UsageLogEntries, 0u);

  // A stream at the very end of the ROM image room decodes without reading
  // past it.
  uint8_t* last_bank = g_Memory.RomImage + 7 * MB + 0xF0000;
  std::memcpy(last_bank + 0xFFF0, stream.data(), 16);
  WriteCpuRegister(0x07, 0x4807);
  Request(0xFFFFF0, 0x100);
}

TEST_F(Sdd1Test, EveryDmaClearsTheEnable)
{
  // $4801 enables decompression for the next DMA only: a transfer the chip
  // takes no part in (an incrementing one) uses the enable up as well, so a
  // later fill from one ROM byte is the plain fill it is.
  for (uint8_t pack_setting : {1, 0})
  {
    SCOPED_TRACE(pack_setting ? "decompressing" : "from a pack");
    g_Settings.SDD1Pack = pack_setting;
    LoadCart();
    const uint8_t* rom = g_Memory.RomImage;
    WriteCpuRegister(0x01, 0x4801);
    Transfer(0x01, 0xC01000, 0x20, 0x0000); // incrementing A address
    EXPECT_EQ(IoRegisterImage()[0x4801], 0);
    EXPECT_EQ(Vram(0, 0x20), std::vector<uint8_t>(rom + 0x1000, rom + 0x1020));
    Transfer(0x09, 0xC01000, 0x20, 0x0100); // fixed A address
    EXPECT_EQ(Vram(0x100, 0x20), std::vector<uint8_t>(0x20, rom[0x1000]));
    EXPECT_EQ(g_Memory.Sdd1UsageLogEntries, 0u) << "no request reached the pack";
  }
}

TEST_F(Sdd1Test, PackFolderFollowsTitleAndRegion)
{
  g_Settings.SDD1Pack = 0;
  const struct
  {
    const char* title;
    uint8_t region;
    const char* folder;
  } cases[] = {
      {"Star Ocean", 0, "socnsdd1"},
      {"STREET FIGHTER ZERO2", 0, "sfz2sdd1"},
      {"STREET FIGHTER ALPHA2", 1, "sfa2sdd1"},
      {"STREET FIGHTER ALPHA2", 2, "sf2esdd1"},
      {"STREET FIGHTER ALPHA2", 0, "unknown"},
      {"VELMOR SDD1", 1, "unknown"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.title << " region " << int(c.region));
    std::string all = folder_ + "/" + c.folder;
    WritePack(all, {{{KeyOf(0xC01000, 0), 0}}, std::vector<uint8_t>(16, 0x77)});
    LoadCart({c.title, c.region});
    EXPECT_EQ(g_Memory.Sdd1PackEntries, 1u);
    ASSERT_EQ(std::remove((all + "/SDD1GFX.IDX").c_str()), 0);
  }
}

TEST_F(Sdd1Test, PackEntriesServeRequestsAndMissesAreLogged)
{
  g_Settings.SDD1Pack = 0;
  PackFiles pack;
  for (int i = 0; i < 0x300; i++)
    pack.data.push_back(static_cast<uint8_t>(i * 5 + 1));
  // Out of order in the file, sorted at load; two keys far above the rest
  // (the search must follow the unsigned order of the sort).
  pack.entries = {{0xF0000001, 0}, {KeyOf(0xC12000, 2), 0x200}, {0xF0000000, 0}, {KeyOf(0xC01000, 0), 0x100}};
  WritePack(PackFolder("unknown"), pack);
  LoadCart();
  ASSERT_EQ(g_Memory.Sdd1PackEntries, 4u);

  Request(0xC01000, 0x20, 0x0000);
  EXPECT_EQ(Vram(0, 0x20), std::vector<uint8_t>(pack.data.begin() + 0x100, pack.data.begin() + 0x120));
  // The key carries the bank register of the source's group.
  WriteCpuRegister(0x02, 0x4804);
  Request(0xC12000, 0x10, 0x0100);
  EXPECT_EQ(Vram(0x100, 0x10), std::vector<uint8_t>(pack.data.begin() + 0x200, pack.data.begin() + 0x210));
  EXPECT_EQ(g_Memory.Sdd1UsageLogEntries, 0u);

  // A miss reads the ROM as it is and is logged once; another size is
  // another entry, and a whole bank is size 00 00.
  WriteCpuRegister(0x00, 0x4804);
  Request(0xC05678, 0x40, 0x0200);
  EXPECT_EQ(Vram(0x200, 0x40),
            std::vector<uint8_t>(g_Memory.RomImage + 0x5678, g_Memory.RomImage + 0x5678 + 0x40));
  Request(0xC05678, 0x40);
  Request(0xC05678, 0x80);
  WriteCpuRegister(0x03, 0x4805);
  Request(0xD00010, 0);
  ASSERT_EQ(g_Memory.Sdd1UsageLogEntries, 3u);
  const uint8_t expected[3][8] = {{0xC0, 0x56, 0x78, 0x00, 0x40, 0, 0, 0xF0},
                                  {0xC0, 0x56, 0x78, 0x00, 0x80, 0, 0, 0xF0},
                                  {0xD0, 0x00, 0x10, 0x00, 0x00, 0, 0, 0xF3}};
  for (int n = 0; n < 3; n++)
    EXPECT_EQ(std::memcmp(g_Sdd1UsageLog[n].Bytes, expected[n], 8), 0) << n;
}

TEST_F(Sdd1Test, DamagedPackIsRefusedWithAMessage)
{
  g_Settings.SDD1Pack = 0;
  // The second entry points past the end of the data file.
  WritePack(PackFolder("unknown"),
            {{{KeyOf(0xC01000, 0), 0}, {KeyOf(0xC02000, 0), 0x40}}, std::vector<uint8_t>(0x40, 1)});
  LoadCart();
  EXPECT_TRUE(MessageShown("S-DD1 graphics pack damaged!"));
  EXPECT_EQ(g_Memory.Sdd1PackEntries, 0u);
  EXPECT_EQ(g_Memory.Sdd1PackIndex, nullptr);
  auto diagnostics = ReadFileBytes(folder_ + "/sp7err.out");
  std::string text(diagnostics.begin(), diagnostics.end());
  EXPECT_NE(text.find("entry 1 points at 64"), std::string::npos) << text;
  // The game runs on: requests come from the ROM and are logged.
  Request(0xC01000, 0x10);
  EXPECT_EQ(Vram(0, 0x10), std::vector<uint8_t>(g_Memory.RomImage + 0x1000, g_Memory.RomImage + 0x1010));
  EXPECT_EQ(g_Memory.Sdd1UsageLogEntries, 1u);

  // An index too large to take is refused, and said so.
  std::remove((folder_ + "/sp7err.out").c_str());
  WritePack(PackFolder("unknown"), {{{KeyOf(0xC01000, 0), 0}}, std::vector<uint8_t>(0x40, 1)});
  ASSERT_EQ(::truncate((PackFolder("unknown") + "/SDD1GFX.IDX").c_str(), (16 << 20) + 12), 0);
  LoadCart();
  EXPECT_EQ(g_Memory.Sdd1PackEntries, 0u);
  diagnostics = ReadFileBytes(folder_ + "/sp7err.out");
  text.assign(diagnostics.begin(), diagnostics.end());
  EXPECT_NE(text.find("S-DD1 graphics pack damaged: SDD1GFX.IDX is too large"), std::string::npos) << text;

  // With the decompressor chosen, no pack file is even looked at.
  g_Settings.SDD1Pack = 1;
  WritePack(PackFolder("unknown"), {{{KeyOf(0xC01000, 0), 0}}, std::vector<uint8_t>(0x40, 1)});
  LoadCart();
  EXPECT_EQ(g_Memory.Sdd1PackEntries, 0u);
}

TEST_F(Sdd1Test, UsageLogGrowsAcrossRunsAndIsWrittenOnlyWhenItGrew)
{
  g_Settings.SDD1Pack = 0;
  for (uint8_t sram_code : {uint8_t{0}, uint8_t{3}})
  {
    SCOPED_TRACE(int(sram_code));
    std::remove(LogPath().c_str());
    const Sdd1Cart cart{"VELMOR SDD1", 1, sram_code};
    LoadCart(cart);
    g_Memory.ReadSaveRamFile(BuildPerRomFileName(".srm"));
    Request(0xC30000, 0x100);
    Request(0xC01000, 0x20);
    ASSERT_TRUE(g_Memory.WriteSaveRamFile(BuildPerRomFileName(".srm")) || sram_code == 0);
    // Without save RAM nothing is written but the log.
    if (sram_code == 0)
    {
      EXPECT_TRUE(SaveSdd1UsageLog());
    }
    auto log = ReadFileBytes(LogPath());
    ASSERT_EQ(log.size(), 16u);
    // Sorted by bank and address.
    EXPECT_EQ(log[0], 0xC0);
    EXPECT_EQ(log[1], 0x10);
    EXPECT_EQ(log[8], 0xC3);

    // Saved again with nothing new: the file is left alone.
    ASSERT_EQ(std::remove(LogPath().c_str()), 0);
    EXPECT_TRUE(SaveSdd1UsageLog());
    EXPECT_TRUE(ReadFileBytes(LogPath()).empty());
    ASSERT_TRUE(WriteFileBytes(LogPath(), log));

    // The next run, with save RAM or without, starts from the log: a new
    // request adds to it and a known one does not.
    LoadCart(cart);
    g_Memory.ReadSaveRamFile(BuildPerRomFileName(".srm"));
    EXPECT_EQ(g_Memory.Sdd1UsageLogEntries, 2u);
    Request(0xC01000, 0x20);
    Request(0xC00800, 0x10);
    EXPECT_TRUE(SaveSdd1UsageLog());
    log = ReadFileBytes(LogPath());
    ASSERT_EQ(log.size(), 24u);
    EXPECT_EQ(log[1], 0x08);
    EXPECT_EQ(log[9], 0x10);
    EXPECT_EQ(log[16], 0xC3);
  }
}

TEST_F(Sdd1Test, AFailedLogWriteKeepsTheOldFileAndTriesAgain)
{
  g_Settings.SDD1Pack = 0;
  LoadCart();
  Request(0xC01000, 0x20);
  // A folder where the log should be: the rename over it fails.
  ASSERT_EQ(::mkdir(LogPath().c_str(), 0755), 0);
  EXPECT_FALSE(SaveSdd1UsageLog());
  EXPECT_TRUE(MessageShown("S-DD1 usage log could not be written"));
  auto diagnostics = ReadFileBytes(folder_ + "/sp7err.out");
  EXPECT_NE(std::string(diagnostics.begin(), diagnostics.end()).find("could not be written"),
            std::string::npos);
  struct stat info;
  ASSERT_EQ(::stat(LogPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));

  ASSERT_EQ(::rmdir(LogPath().c_str()), 0);
  EXPECT_TRUE(SaveSdd1UsageLog());
  EXPECT_EQ(ReadFileBytes(LogPath()).size(), 8u);
}

TEST_F(Sdd1Test, CutAndFlippedPackAndLogFilesStayInsideTheirBuffers)
{
  g_Settings.SDD1Pack = 0;
  const std::vector<uint8_t> image = MakeSdd1Image({});
  PackFiles pack;
  pack.data = std::vector<uint8_t>(0x200, 0x3C);
  pack.entries = {{KeyOf(0xC01000, 0), 0x000}, {KeyOf(0xC02000, 0), 0x1F0}, {KeyOf(0xC03000, 0), 0x100}};
  uint32_t state = 4242;
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
  for (int round = 0; round < 40; round++)
  {
    SCOPED_TRACE(round);
    WritePack(PackFolder("unknown"), pack);
    const std::string victim = PackFolder("unknown") + (round % 3 == 0 ? "/SDD1GFX.DAT" : "/SDD1GFX.IDX");
    auto bytes = ReadFileBytes(victim);
    if (round % 3 == 2)
      bytes = ReadFileBytes(LogPath());
    if (round < 20)
      bytes.resize(next() % (bytes.size() + 9));
    else if (!bytes.empty())
    {
      for (int flips = 0; flips < 4; flips++)
        bytes[next() % bytes.size()] ^= static_cast<uint8_t>(1u << (next() & 7));
    }
    ASSERT_TRUE(WriteFileBytes(round % 3 == 2 ? LogPath() : victim, bytes));
    ASSERT_TRUE(Load(image, "sdd1.sfc"));
    // Every request is served inside the loaded data, or from the ROM.
    for (auto [key, offset] : pack.entries)
      Request(0xC00000 | (key >> 4), 0x40);
    Request(0xC00000 | (next() & 0xFFFF), static_cast<uint16_t>(next()));
    EXPECT_LE(g_Memory.Sdd1UsageLogEntries, SDD1_USAGE_LOG_CAPACITY);
    EXPECT_TRUE(SaveSdd1UsageLog());
    EXPECT_EQ(ReadFileBytes(LogPath()).size() % 8, 0u);
  }
}

} // namespace
