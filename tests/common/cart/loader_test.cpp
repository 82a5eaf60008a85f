#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "common/settings.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

constexpr size_t KB = 1024;
constexpr size_t MB = 1024 * 1024;

bool WriteGzipFile(const std::string& path, const std::vector<uint8_t>& data)
{
  gzFile file = gzopen(path.c_str(), "wb");
  if (!file)
    return false;
  bool ok = gzwrite(file, data.data(), static_cast<unsigned>(data.size())) == static_cast<int>(data.size());
  return gzclose(file) == Z_OK && ok;
}

bool SameBytes(const uint8_t* a, const uint8_t* b, size_t size)
{
  return std::memcmp(a, b, size) == 0;
}

// What a failed load must leave alone: the cartridge loaded before.
struct LoadedState
{
  std::string rom_name;
  uint32_t size;
  std::vector<uint8_t> first_bytes;
  MapEntry entry;

  static LoadedState Capture()
  {
    LoadedState s;
    s.rom_name = g_Memory.RomName;
    s.size = g_Memory.LoadedRomSize;
    s.first_bytes.assign(g_Memory.RomImage, g_Memory.RomImage + 0x10000);
    s.entry = g_Memory.ReadMap[0x008];
    return s;
  }
  void ExpectUnchanged() const
  {
    EXPECT_EQ(rom_name, g_Memory.RomName);
    EXPECT_EQ(size, g_Memory.LoadedRomSize);
    EXPECT_TRUE(SameBytes(first_bytes.data(), g_Memory.RomImage, first_bytes.size()));
    EXPECT_EQ(entry, g_Memory.ReadMap[0x008]);
  }
};

class LoaderTest : public CartTest
{
protected:
  void SetUp() override
  {
    CartTest::SetUp();
    folder_ = MakeTempFolder();
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

TEST_F(LoaderTest, LoRomTestImagesKeepLoading)
{
  ASSERT_TRUE(Load(MakeLoRomImage()));
  EXPECT_EQ(g_Memory.IsLoRom, 1);
  EXPECT_EQ(g_Memory.IsHiRom, 0);
  EXPECT_EQ(g_Memory.SaveRamMask, 0);
  EXPECT_STREQ(g_Memory.RomName, "VELMOR TEST");
  EXPECT_EQ(g_Memory.LoadedRomSize, 0x8000u);
  EXPECT_TRUE(MessageShown("No ROM file header found."));
}

TEST_F(LoaderTest, CopierHeaderRemovedBySizeOrByForce)
{
  auto image = MakeCartImage(2 * MB, HeaderSpec{});
  auto headered = WithCopierHeader(image); // 2,097,664 bytes
  ASSERT_EQ(headered.size(), 2097664u);
  struct Case
  {
    const char* what;
    const std::vector<uint8_t>* file;
    uint8_t force_header, force_no_header;
    uint32_t loaded_size, headers;
    size_t image_start; // where in the file the loaded image starts
    const char* message;
  } cases[] = {
      {"headered", &headered, 0, 0, 2 * MB, 1, 0x200, "Found ROM file header (and ignored it)."},
      {"headered, forced no header", &headered, 0, 1, 2 * MB, 0, 0, "No ROM file header found."},
      {"plain", &image, 0, 0, 2 * MB, 0, 0, "No ROM file header found."},
      // Forced on a whole image: 512 bytes go, the size rounds down to 8 KB.
      {"plain, forced header", &image, 1, 0, 2 * MB - 8 * KB, 1, 0x200,
       "Found ROM file header (and ignored it)."},
  };
  for (const Case& c : cases)
  {
    g_Settings.ForceHeader = c.force_header;
    g_Settings.ForceNoHeader = c.force_no_header;
    ASSERT_TRUE(Load(*c.file)) << c.what;
    EXPECT_EQ(g_Memory.LoadedRomSize, c.loaded_size) << c.what;
    EXPECT_EQ(g_Memory.CopierHeaderCount, c.headers) << c.what;
    EXPECT_TRUE(SameBytes(g_Memory.RomImage, c.file->data() + c.image_start, 0x10000)) << c.what;
    EXPECT_TRUE(MessageShown(c.message)) << c.what;
  }
  // A forced header on a file's worth of header bytes only leaves nothing.
  auto before = LoadedState::Capture();
  g_Settings.ForceHeader = 1;
  EXPECT_FALSE(Load(std::vector<uint8_t>(300, 0x11)));
  before.ExpectUnchanged();
}

TEST_F(LoaderTest, HeaderHintWhenTheImageLooksShifted)
{
  // A headered image loaded with "no header": the header scores better 512
  // bytes further on.
  auto image = MakeCartImage(1 * MB, HeaderSpec{});
  // Nothing that scores at the unshifted positions.
  std::memset(image.data() + 0x7FC0 - 0x200, 0, 64);
  std::memset(image.data() + 0xFFC0 - 0x200, 0, 64);
  auto headered = WithCopierHeader(image);
  g_Settings.ForceNoHeader = 1;
  ASSERT_TRUE(Load(headered));
  EXPECT_TRUE(MessageShown("Try specifying the -hd command line option if the game doesn't work\n"));
  ASSERT_TRUE(Load(headered));
  EXPECT_FALSE(MessageShown("Try specifying the -hd command line option if the game doesn't work\n"));
}

TEST_F(LoaderTest, SplitImagesJoinTheirParts)
{
  auto image = MakeCartImage(2 * MB, HeaderSpec{}, 3);
  std::vector<uint8_t> first(image.begin(), image.begin() + 1 * MB);
  std::vector<uint8_t> second(image.begin() + 1 * MB, image.end());

  // Numbered parts: GAME.1, GAME.2; the missing GAME.3 ends the chain.
  ASSERT_TRUE(WriteFileBytes(Path("GAME.1"), first));
  ASSERT_TRUE(WriteFileBytes(Path("GAME.2"), second));
  ASSERT_TRUE(LoadFile(Path("GAME.1")));
  EXPECT_EQ(g_Memory.LoadedRomSize, 2 * MB);
  EXPECT_TRUE(SameBytes(g_Memory.RomImage, image.data(), image.size()));
  EXPECT_EQ(std::string(g_Memory.RomFileName), Path("GAME.1"));

  // Copier-style names, each part with its own header.
  ASSERT_TRUE(WriteFileBytes(Path("SF16123A.SMC"), WithCopierHeader(first)));
  ASSERT_TRUE(WriteFileBytes(Path("SF16123B.SMC"), WithCopierHeader(second)));
  ASSERT_TRUE(LoadFile(Path("SF16123A.SMC")));
  EXPECT_EQ(g_Memory.LoadedRomSize, 2 * MB);
  EXPECT_EQ(g_Memory.CopierHeaderCount, 2u);
  EXPECT_TRUE(MessageShown("Found multiple ROM file headers (and ignored them)."));
  EXPECT_TRUE(SameBytes(g_Memory.RomImage, image.data(), image.size()));

  // A name that only looks numbered loads alone.
  ASSERT_TRUE(WriteFileBytes(Path("SF161ZA.SMC"), first)); // position 5 is no digit
  ASSERT_TRUE(WriteFileBytes(Path("SF161ZB.SMC"), second));
  ASSERT_TRUE(LoadFile(Path("SF161ZA.SMC")));
  EXPECT_EQ(g_Memory.LoadedRomSize, 1 * MB);
}

TEST_F(LoaderTest, TotalsAboveTheLargestImageAreCut)
{
  // Two parts of 6 MB and 4 MB: the second is read only as far as the room
  // allows, and the total is cut to 8 MB.
  auto image = MakeCartImage(10 * MB, HeaderSpec{}, 5);
  std::vector<uint8_t> first(image.begin(), image.begin() + 6 * MB);
  std::vector<uint8_t> second(image.begin() + 6 * MB, image.end());
  ASSERT_TRUE(WriteFileBytes(Path("BIG.1"), first));
  ASSERT_TRUE(WriteFileBytes(Path("BIG.2"), second));
  ASSERT_TRUE(LoadFile(Path("BIG.1")));
  EXPECT_EQ(g_Memory.LoadedRomSize, MAX_ROM_SIZE);
  // The cut part is judged by its whole size: it has no copier header.
  EXPECT_EQ(g_Memory.CopierHeaderCount, 0u);
  EXPECT_TRUE(SameBytes(g_Memory.RomImage, image.data(), MAX_ROM_SIZE));
  for (size_t offset = MAX_ROM_SIZE; offset < ROM_IMAGE_ROOM; offset++)
    ASSERT_EQ(g_Memory.RomImage[offset], 0) << offset;
  // A cut part that has a header loses it.
  ASSERT_TRUE(WriteFileBytes(Path("BIG.2"), WithCopierHeader(second)));
  ASSERT_TRUE(LoadFile(Path("BIG.1")));
  EXPECT_EQ(g_Memory.CopierHeaderCount, 1u);
  EXPECT_TRUE(SameBytes(g_Memory.RomImage, image.data(), MAX_ROM_SIZE));

  // One file of 8 MB + 512 bytes kept whole by "no header".
  std::vector<uint8_t> exact(image.begin(), image.begin() + MAX_ROM_SIZE + 512);
  g_Settings.ForceNoHeader = 1;
  ASSERT_TRUE(Load(exact));
  EXPECT_EQ(g_Memory.LoadedRomSize, MAX_ROM_SIZE);
  EXPECT_EQ(g_Memory.RomImage[MAX_ROM_SIZE], 0);
}

TEST_F(LoaderTest, GzipImagesLoadLikePlainOnes)
{
  auto image = MakeCartImage(1 * MB, HeaderSpec{}, 9);
  ASSERT_TRUE(WriteGzipFile(Path("game.sfc.gz"), WithCopierHeader(image)));
  ASSERT_TRUE(LoadFile(Path("game.sfc.gz")));
  EXPECT_EQ(g_Memory.LoadedRomSize, 1 * MB);
  EXPECT_EQ(g_Memory.CopierHeaderCount, 1u);
  EXPECT_TRUE(SameBytes(g_Memory.RomImage, image.data(), image.size()));
  EXPECT_STREQ(g_Memory.RomName, "VELMOR CART");
}

TEST_F(LoaderTest, UnusableFilesFailAndKeepTheLoadedCartridge)
{
  HeaderSpec spec;
  spec.title = "KEEP ME LOADED";
  ASSERT_TRUE(Load(MakeCartImage(1 * MB, spec, 11)));
  auto before = LoadedState::Capture();

  auto other = MakeCartImage(1 * MB, HeaderSpec{}, 12);
  std::string gz = Path("bad.sfc.gz");
  ASSERT_TRUE(WriteGzipFile(gz, other));
  auto packed = ReadFileBytes(gz);
  std::vector<uint8_t> truncated(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
  std::vector<uint8_t> corrupt = packed;
  for (size_t i = 100; i < 200; i++)
    corrupt[i] ^= 0x5A;
  ASSERT_TRUE(WriteFileBytes(Path("truncated.gz"), truncated));
  ASSERT_TRUE(WriteFileBytes(Path("corrupt.gz"), corrupt));
  ASSERT_TRUE(WriteFileBytes(Path("empty.sfc"), {}));
  ASSERT_TRUE(WriteFileBytes(Path("tiny.sfc"), std::vector<uint8_t>(4000, 0xEA)));
  ASSERT_TRUE(WriteFileBytes(Path("split.1"), MakeLoRomImage(0x8000)));
  for (const char* fifo : {"pipe.sfc", "pipe.zip", "split.2"})
    ASSERT_EQ(mkfifo(Path(fifo).c_str(), 0600), 0) << fifo;
  ASSERT_TRUE(WriteFileBytes(Path("game.zip"), other));
  ASSERT_TRUE(WriteFileBytes(Path("game.LZH"), other));
  ASSERT_TRUE(WriteFileBytes(Path("game.rar"), other));
  ASSERT_TRUE(WriteFileBytes(Path("game.cab"), other));

  struct Case
  {
    std::string path;
    std::string message;
  } cases[] = {
      {Path("missing.sfc"), "Cannot open ROM file " + Path("missing.sfc")},
      {folder_, "ROM file " + folder_ + " is a directory, not a cartridge image"},
      {Path("pipe.sfc"), "ROM file " + Path("pipe.sfc") + " is a FIFO (named pipe), not a cartridge image"},
      {Path("pipe.zip"), "ROM file " + Path("pipe.zip") + " is a FIFO (named pipe), not a cartridge image"},
      {"/dev/zero", "ROM file /dev/zero is a device, not a cartridge image"},
      // A split image whose second part is no file.
      {Path("split.1"), "ROM file " + Path("split.2") + " is a FIFO (named pipe), not a cartridge image"},
      {Path("truncated.gz"),
       "ROM file " + Path("truncated.gz") + " is damaged (read error or corrupt gzip data)"},
      {Path("corrupt.gz"),
       "ROM file " + Path("corrupt.gz") + " is damaged (read error or corrupt gzip data)"},
      {Path("empty.sfc"), "ROM file " + Path("empty.sfc") + " is empty"},
      {Path("tiny.sfc"), "ROM file " + Path("tiny.sfc") + " is too small to be a cartridge image"},
      {Path("game.zip"),
       "Cannot load a ROM image from the Zip archive " + Path("game.zip") +
           ": it is not a zip archive that can be read (no directory found, a spanned set, or "
           "damaged)"},
      {Path("game.LZH"),
       "Cannot load a ROM image from the LHA archive " + Path("game.LZH") +
           ": it is not an LHA archive that can be read (no header found, or a damaged one)"},
      {Path("game.rar"),
       "Cannot load a ROM image from the RAR archive " + Path("game.rar") + ": it is not a RAR archive"},
      {Path("game.cab"),
       "Cannot load a ROM image from the Cabinet archive " + Path("game.cab") + ": it holds no cabinet"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(LoadFile(c.path));
    EXPECT_EQ(HeadlessLastMessage(), c.message);
    before.ExpectUnchanged();
  }
  EXPECT_FALSE(Load({}));
  before.ExpectUnchanged();
}

TEST_F(LoaderTest, PatchThatLeavesNoImageKeepsTheLoadedCartridge)
{
  HeaderSpec spec;
  spec.title = "KEEP ME LOADED";
  spec.sram_code = 3;
  spec.type = 0x02;
  ASSERT_TRUE(Load(MakeCartImage(1 * MB, spec, 13)));
  auto before = LoadedState::Capture();
  std::string file_name = g_Memory.RomFileName;
  uint8_t work_fill = WorkRamFillByte;

  // "EOF" with a size below one 8 KB unit (here 4 KB): the patched image is
  // too small, so the load fails, and it must not have touched the cartridge
  // that runs.
  auto other = MakeCartImage(1 * MB, HeaderSpec{}, 14);
  ASSERT_TRUE(WriteFileBytes(Path("short.sfc"), other));
  ASSERT_TRUE(WriteFileBytes(Path("short.ips"), {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F', 0x00, 0x10, 0x00}));
  WorkRamFillByte = 0x12; // a load that goes ahead arms it again
  EXPECT_FALSE(LoadFile(Path("short.sfc")));
  EXPECT_EQ(HeadlessLastMessage(), "ROM file " + Path("short.sfc") + " is too small to be a cartridge image");
  before.ExpectUnchanged();
  EXPECT_EQ(std::string(g_Memory.RomFileName), file_name);
  EXPECT_EQ(WorkRamFillByte, 0x12);
  WorkRamFillByte = work_fill;
}

TEST_F(LoaderTest, FillBytesAreArmedByEveryLoad)
{
  g_Settings.ApuRamInitialValue = 0x00;
  SaveRamFillByte = 0x12;
  WorkRamFillByte = 0x34;
  ASSERT_TRUE(Load(MakeCartImage(1 * MB, HeaderSpec{})));
  EXPECT_EQ(SoundRamFillByte, 0x00);
  EXPECT_EQ(g_Settings.ApuRamInitialValue, 0xFF);
  EXPECT_EQ(SaveRamFillByte, 0xAA);
  EXPECT_EQ(WorkRamFillByte, 0x55);
  EXPECT_EQ(g_Memory.WorkRam[0x1234], 0x55); // the reset fills work RAM
  ASSERT_TRUE(Load(MakeCartImage(1 * MB, HeaderSpec{})));
  EXPECT_EQ(SoundRamFillByte, 0xFF);
}

// A HiROM image stored the interleaved way: each 64 KB bank's halves apart,
// upper halves first (block i of the file is the HiROM image's block 2i + 1,
// block banks + i its block 2i).
std::vector<uint8_t> InterleaveHiRom(const std::vector<uint8_t>& hirom)
{
  size_t banks = hirom.size() / (64 * KB);
  std::vector<uint8_t> file(hirom.size());
  for (size_t i = 0; i < banks; i++)
  {
    std::memcpy(file.data() + i * 32 * KB, hirom.data() + (2 * i + 1) * 32 * KB, 32 * KB);
    std::memcpy(file.data() + (banks + i) * 32 * KB, hirom.data() + 2 * i * 32 * KB, 32 * KB);
  }
  return file;
}

TEST_F(LoaderTest, InterleavedHiRomIsPutInOrder)
{
  HeaderSpec spec;
  spec.header = 0xFFC0;
  spec.map_mode = 0x21; // seen at 0x7FC0 of the file: "LoROM" with low nibble 1
  auto hirom = MakeCartImage(2 * MB, spec, 21);
  ASSERT_TRUE(Load(InterleaveHiRom(hirom)));
  EXPECT_TRUE(MessageShown("ROM image is in interleaved format - converting..."));
  EXPECT_FALSE(MessageShown("ROM lied about its type! Trying again."));
  EXPECT_EQ(g_Memory.IsHiRom, 1);
  EXPECT_EQ(g_Cpu.InterleaveRetried, 1);
  EXPECT_TRUE(SameBytes(g_Memory.RomImage, hirom.data(), hirom.size()));
  EXPECT_NE(std::string(InfoLine).find("[checksum ok] HiROM"), std::string::npos) << InfoLine;
}

TEST_F(LoaderTest, LyingHeaderIsReadAgainUnconverted)
{
  // A LoROM header with map byte 0x31 asks for the conversion, but the
  // converted image scores the same at both positions: the file is read again
  // and left as it was.
  HeaderSpec spec;
  spec.map_mode = 0x31;
  auto image = MakeCartImage(1 * MB, spec, 22);
  std::memcpy(image.data() + 512 * KB + 0x7FC0, image.data() + 0x7FC0, 64);
  ASSERT_TRUE(Load(image));
  auto messages = Messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "ROM lied about its type! Trying again."), 1);
  EXPECT_EQ(
      std::count(messages.begin(), messages.end(), "ROM image is in interleaved format - converting..."), 1);
  EXPECT_EQ(g_Memory.IsLoRom, 1);
  EXPECT_TRUE(SameBytes(g_Memory.RomImage, image.data(), image.size()));
}

TEST_F(LoaderTest, ScoreTieChoosesLoRom)
{
  // The same header at both positions of a 4 MB image: HiROM gains 4 for the
  // size, LoROM 2 always; a bad HiROM checksum evens them out.
  HeaderSpec spec;
  auto image = MakeCartImage(4 * MB, spec, 23);
  HeaderSpec hi = spec;
  hi.header = 0xFFC0;
  hi.checksum = false;
  WriteHeader(image, hi);
  SetCartChecksum(image, 0x7FC0);
  ASSERT_TRUE(Load(image));
  ASSERT_EQ(g_Memory.ScoreHiRomHeader(false), g_Memory.ScoreLoRomHeader(false));
  EXPECT_EQ(g_Memory.IsLoRom, 1);
}

TEST_F(LoaderTest, ForcedLayoutsOverrideTheScores)
{
  HeaderSpec spec;
  spec.header = 0xFFC0;
  spec.map_mode = 0x21;
  auto hirom = MakeCartImage(2 * MB, spec, 24);
  g_Settings.ForceLoROM = 1;
  ASSERT_TRUE(Load(hirom));
  EXPECT_EQ(g_Memory.IsLoRom, 1);
  ASSERT_TRUE(Load(hirom));
  EXPECT_EQ(g_Memory.IsHiRom, 1);
  // Forced not interleaved: the interleaved file stays as it is.
  auto interleaved = InterleaveHiRom(hirom);
  g_Settings.ForceNotInterleaved = 1;
  ASSERT_TRUE(Load(interleaved));
  EXPECT_FALSE(MessageShown("ROM image is in interleaved format - converting..."));
  EXPECT_TRUE(SameBytes(g_Memory.RomImage, interleaved.data(), interleaved.size()));
}

TEST_F(LoaderTest, SecondInterleaveLayoutAndNonPermutations)
{
  // Block k of the converted image is block k' of the file, k' = k with bits
  // 1-2 and 3-4 exchanged.  For 1 MB (32 blocks) that is a permutation.
  auto file = MakeCartImage(1 * MB, HeaderSpec{}, 25);
  g_Settings.ForceInterleaved2 = 1;
  ASSERT_TRUE(Load(file));
  for (uint32_t k : {0u, 1u, 2u, 6u, 8u, 13u, 24u, 31u})
  {
    uint32_t from = (k & 0xE1) | ((k & 0x06) << 2) | ((k & 0x18) >> 2);
    EXPECT_TRUE(SameBytes(g_Memory.RomImage + k * 32 * KB, file.data() + from * 32 * KB, 32 * KB)) << k;
  }
  // For 512 KB (16 blocks) the exchange leaves the table: no conversion.
  auto small = MakeCartImage(512 * KB, HeaderSpec{}, 26);
  g_Settings.ForceInterleaved2 = 1;
  ASSERT_TRUE(Load(small));
  EXPECT_TRUE(SameBytes(g_Memory.RomImage, small.data(), small.size()));
}

TEST_F(LoaderTest, SuperFxRetryConvertsOnlyWhatItCan)
{
  auto file = MakeCartImage(1 * MB, HeaderSpec{}, 27);
  ASSERT_TRUE(Load(file));
  g_Memory.RetryInterleavedRom(); // 32 blocks: step 16, a 32-entry table
  EXPECT_TRUE(MessageShown("ROM image is in interleaved format - converting..."));
  for (uint32_t k : {2u, 8u, 20u})
  {
    uint32_t from = (k & 0xE1) | ((k & 0x06) << 2) | ((k & 0x18) >> 2);
    EXPECT_TRUE(SameBytes(g_Memory.RomImage + k * 32 * KB, file.data() + from * 32 * KB, 32 * KB)) << k;
  }
  // Three blocks: step 2, a 4-entry table that is no permutation.
  auto small = MakeCartImage(96 * KB, HeaderSpec{}, 28);
  ASSERT_TRUE(Load(small));
  g_Memory.RetryInterleavedRom();
  EXPECT_TRUE(SameBytes(g_Memory.RomImage, small.data(), small.size()));
  EXPECT_STREQ(g_Memory.RomName, "VELMOR CART"); // set up again
}

// A small LoROM game whose header carries the extended HiROM map byte runs:
// its reset code stores a marker and the NMI counts frames.
TEST(LoaderFixture, SmallImageWithTheExtendedMapByteRuns)
{
  std::string folder = MakeTempFolder();
  ProcessResult run = RunVelmorRun(
      {FixturePath("cart_map35.sfc"), "--frames", "10", "--wram", folder + "/wram.bin", "--no-render"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram.bin");
  ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
  EXPECT_EQ(wram[0], 0x4D);
  EXPECT_EQ(wram[1], 0x35);
  EXPECT_EQ(wram[2], 10) << "frames counted by the NMI";
}

TEST_F(LoaderTest, TitleDrivenLayoutFixes)
{
  // This title is stored with the odd 32 KB blocks of its first megabyte
  // first; the key covers 22 bytes from 0xFFC0.
  auto file = MakeCartImage(1 * MB, HeaderSpec{}, 29);
  std::memcpy(file.data() + 0xFFC0, "WWF SUPER WRESTLEMANIA", 22);
  ASSERT_TRUE(Load(file));
  EXPECT_EQ(g_Memory.IsLoRom, 1);
  for (size_t i : {0u, 7u, 15u})
  {
    EXPECT_TRUE(SameBytes(g_Memory.RomImage + i * 32 * KB, file.data() + (2 * i + 1) * 32 * KB, 32 * KB))
        << i;
    EXPECT_TRUE(SameBytes(g_Memory.RomImage + (16 + i) * 32 * KB, file.data() + 2 * i * 32 * KB, 32 * KB))
        << i;
  }
  EXPECT_EQ(g_Memory.RomImage[1 * MB], 0); // the working copy is cleared
}

} // namespace
