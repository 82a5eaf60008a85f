#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "common/cart/memmap.h"
#include "common/settings.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

constexpr size_t KB = 1024;
constexpr size_t MB = 1024 * 1024;

bool FileExists(const std::string& path)
{
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

class SaveRamFileTest : public CartTest
{
protected:
  void SetUp() override
  {
    CartTest::SetUp();
    folder_ = MakeTempFolder();
  }
  // Loads a cartridge with the given save-RAM size code from the folder.
  void LoadWithSaveRam(uint8_t code, uint8_t type = 0x02, const char* name = "game.sfc")
  {
    HeaderSpec spec;
    spec.type = type;
    spec.sram_code = code;
    ASSERT_TRUE(Load(MakeCartImage(512 * KB, spec), Path(name).c_str()));
  }
  void FillSaveRam(uint32_t seed)
  {
    for (size_t i = 0; i < SAVE_RAM_SIZE; i++)
      g_Memory.SaveRam[i] = static_cast<uint8_t>((i * 7 + seed * 13 + (i >> 8)) & 0xFF);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
};

TEST_F(SaveRamFileTest, WrittenSaveReadsBackByteForByte)
{
  LoadWithSaveRam(3); // 8 KB
  FillSaveRam(1);
  std::vector<uint8_t> saved(g_Memory.SaveRam, g_Memory.SaveRam + 8 * KB);
  std::string srm = Path("game.srm");
  ASSERT_TRUE(g_Memory.WriteSaveRamFile(srm.c_str()));
  EXPECT_EQ(ReadFileBytes(srm), saved);
  EXPECT_FALSE(FileExists(srm + ".tmp"));

  // A new load of the same game: the fill, then the file.
  LoadWithSaveRam(3);
  FillSaveRam(2);
  ASSERT_TRUE(g_Memory.ReadSaveRamFile(srm.c_str()));
  EXPECT_EQ(std::vector<uint8_t>(g_Memory.SaveRam, g_Memory.SaveRam + 8 * KB), saved);
  EXPECT_EQ(g_Memory.SaveRam[8 * KB], SaveRamFillByte);
  EXPECT_EQ(g_Memory.SaveRam[SAVE_RAM_SIZE - 1], SaveRamFillByte);
}

TEST_F(SaveRamFileTest, FileLengthsTellHeaderAndClockState)
{
  LoadWithSaveRam(3);
  std::vector<uint8_t> body(8 * KB);
  for (size_t i = 0; i < body.size(); i++)
    body[i] = static_cast<uint8_t>(i * 3 + 1);
  struct Case
  {
    const char* what;
    std::vector<uint8_t> file;
    size_t body_at; // where the save starts in the file
  } cases[] = {
      {"plain", body, 0},
      {"512-byte header", WithCopierHeader(body), 512},
      {"clock state behind",
       [&]
       {
         auto f = body;
         f.resize(8 * KB + 25, 0x77);
         return f;
       }(),
       0},
  };
  for (const Case& c : cases)
  {
    std::string srm = Path("game.srm");
    ASSERT_TRUE(WriteFileBytes(srm, c.file));
    ASSERT_TRUE(g_Memory.ReadSaveRamFile(srm.c_str())) << c.what;
    EXPECT_EQ(std::memcmp(g_Memory.SaveRam, c.file.data() + c.body_at, 8 * KB), 0) << c.what;
  }
  // A short file leaves the fill behind what it holds.
  std::string srm = Path("short.srm");
  ASSERT_TRUE(WriteFileBytes(srm, std::vector<uint8_t>(100, 0x42)));
  ASSERT_TRUE(g_Memory.ReadSaveRamFile(srm.c_str()));
  EXPECT_EQ(g_Memory.SaveRam[99], 0x42);
  EXPECT_EQ(g_Memory.SaveRam[100], 0xAA);
}

TEST_F(SaveRamFileTest, SizesOfTheWrittenFile)
{
  struct Case
  {
    uint8_t code;
    uint8_t type;
    bool written;
    size_t size;
  } cases[] = {
      {0, 0x02, false, 0}, // no save RAM: nothing written
      {1, 0x02, true, 2 * KB},      {7, 0x02, true, 128 * KB},
      {7, 0x55, true, 128 * KB}, // S-RTC: the clock state falls off the 128 KB end
      {3, 0x55, true, 8 * KB + 25}, {9, 0x02, true, 128 * KB}, // 512 KB: cut at 128 KB
  };
  for (const Case& c : cases)
  {
    LoadWithSaveRam(c.code, c.type);
    std::string srm = Path("sizes.srm");
    std::remove(srm.c_str());
    SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " type " << std::hex << int(c.type));
    EXPECT_EQ(g_Memory.WriteSaveRamFile(srm.c_str()), c.written);
    EXPECT_EQ(FileExists(srm), c.written);
    if (c.written)
    {
      EXPECT_EQ(ReadFileBytes(srm).size(), c.size);
    }
  }
  // Switched off by the settings.
  LoadWithSaveRam(3);
  g_Settings.DisableOutputSram = 1;
  std::string srm = Path("off.srm");
  EXPECT_FALSE(g_Memory.WriteSaveRamFile(srm.c_str()));
  EXPECT_FALSE(FileExists(srm));
}

TEST_F(SaveRamFileTest, ReadingWithoutAFile)
{
  LoadWithSaveRam(3);
  FillSaveRam(3);
  // Save RAM expected but no file: the fill, and a failure.
  EXPECT_FALSE(g_Memory.ReadSaveRamFile(Path("none.srm").c_str()));
  EXPECT_EQ(g_Memory.SaveRam[0], 0xAA);
  // No save RAM: nothing to read, success.
  LoadWithSaveRam(0);
  EXPECT_TRUE(g_Memory.ReadSaveRamFile(Path("none.srm").c_str()));
  // A Satellaview cartridge clears save RAM to 0.
  HeaderSpec spec;
  auto image = MakeCartImage(1 * MB, spec);
  image[0x7FD4] = 0;
  mkdir(Path("BIOS").c_str(), 0755); // the title needs its BIOS
  ASSERT_TRUE(WriteFileBytes(Path("BIOS/BSXBIOS.BIN"), MakeSatellaviewBios()));
  ASSERT_TRUE(Load(image, Path("bsx.sfc").c_str()));
  EXPECT_FALSE(g_Memory.ReadSaveRamFile(Path("bsx.srm").c_str()));
  EXPECT_EQ(g_Memory.SaveRam[0], 0);
}

TEST_F(SaveRamFileTest, FailedWriteKeepsTheOldSave)
{
  LoadWithSaveRam(5); // 32 KB
  FillSaveRam(4);
  std::string srm = Path("game.srm");
  ASSERT_TRUE(g_Memory.WriteSaveRamFile(srm.c_str()));
  auto old_save = ReadFileBytes(srm);
  FillSaveRam(5);

  // Every write past 4 KB fails, as on a full disk.
  bool written = WriteWithFileSizeLimit(4 * KB, [&] { return g_Memory.WriteSaveRamFile(srm.c_str()); });

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadFileBytes(srm), old_save);
  EXPECT_FALSE(FileExists(srm + ".tmp"));

  // A folder that does not exist, and a name taken by a folder.
  EXPECT_FALSE(g_Memory.WriteSaveRamFile(Path("missing/game.srm").c_str()));
  ASSERT_EQ(::mkdir(Path("taken.srm").c_str(), 0755), 0);
  EXPECT_FALSE(g_Memory.WriteSaveRamFile(Path("taken.srm").c_str()));
  EXPECT_FALSE(FileExists(Path("taken.srm.tmp")));
}

class IpsPatchTest : public CartTest
{
protected:
  void SetUp() override
  {
    CartTest::SetUp();
    folder_ = MakeTempFolder();
  }
  // The patch bytes: "PATCH", the records, "EOF" and an optional size.
  static std::vector<uint8_t> Patch(const std::vector<std::vector<uint8_t>>& records, long truncate = -1)
  {
    std::string text = "PATCH";
    for (const auto& r : records)
      text.append(r.begin(), r.end());
    text += "EOF";
    if (truncate >= 0)
    {
      for (int shift : {16, 8, 0})
        text.push_back(static_cast<char>(truncate >> shift));
    }
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  static std::vector<uint8_t> Data(uint32_t offset, const std::vector<uint8_t>& bytes)
  {
    std::vector<uint8_t> r(5 + bytes.size());
    r[0] = static_cast<uint8_t>(offset >> 16);
    r[1] = static_cast<uint8_t>(offset >> 8);
    r[2] = static_cast<uint8_t>(offset);
    r[3] = static_cast<uint8_t>(bytes.size() >> 8);
    r[4] = static_cast<uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), r.begin() + 5);
    return r;
  }
  static std::vector<uint8_t> Run(uint32_t offset, uint16_t count, uint8_t value)
  {
    return {static_cast<uint8_t>(offset >> 16),
            static_cast<uint8_t>(offset >> 8),
            static_cast<uint8_t>(offset),
            0,
            0,
            static_cast<uint8_t>(count >> 8),
            static_cast<uint8_t>(count),
            value};
  }
  // Loads `image` as game.sfc with `patch` as game.ips beside it.
  void LoadPatched(const std::vector<uint8_t>& image, const std::vector<uint8_t>& patch)
  {
    ASSERT_TRUE(WriteFileBytes(folder_ + "/game.sfc", image));
    ASSERT_TRUE(WriteFileBytes(folder_ + "/game.ips", patch));
    ASSERT_TRUE(LoadFile(folder_ + "/game.sfc"));
  }
  std::string folder_;
};

TEST_F(IpsPatchTest, RecordsAndRunsPatchTheImage)
{
  auto image = MakeCartImage(1 * MB, HeaderSpec{}, 41);
  LoadPatched(image, Patch({Data(0x12345, {1, 2, 3}), Run(0x20000, 300, 0x99), Data(0x000000, {0x5A})}));
  EXPECT_EQ(g_Memory.RomImage[0x12345], 1);
  EXPECT_EQ(g_Memory.RomImage[0x12347], 3);
  EXPECT_EQ(g_Memory.RomImage[0x12348], image[0x12348]);
  EXPECT_EQ(g_Memory.RomImage[0x20000], 0x99);
  EXPECT_EQ(g_Memory.RomImage[0x20000 + 299], 0x99);
  EXPECT_EQ(g_Memory.RomImage[0x20000 + 300], image[0x20000 + 300]);
  EXPECT_EQ(g_Memory.RomImage[0], 0x5A);
  EXPECT_EQ(g_Memory.LoadedRomSize, 1 * MB);
}

TEST_F(IpsPatchTest, OffsetsCountTheRemovedCopierHeader)
{
  auto image = MakeCartImage(1 * MB, HeaderSpec{}, 42);
  // A record at file offset 0x8200 lands at image offset 0x8000; one that
  // starts inside the removed header keeps only its bytes past it.
  LoadPatched(WithCopierHeader(image),
              Patch({Data(0x8200, {0xAB}), Data(0x1F0, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                        12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23})}));
  EXPECT_EQ(g_Memory.RomImage[0x8000], 0xAB);
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(g_Memory.RomImage[i], 16 + i) << i;
  EXPECT_EQ(g_Memory.RomImage[8], image[8]);
  // The run from 0x100 to 0x208 covers image offsets 0-7 only: applied last,
  // it overwrites the record's first 8 bytes.
  LoadPatched(WithCopierHeader(image), Patch({Run(0x100, 0x108, 0xCD)}));
  EXPECT_EQ(g_Memory.RomImage[7], 0xCD);
  EXPECT_EQ(g_Memory.RomImage[8], image[8]);
}

TEST_F(IpsPatchTest, RecordsPastTheLargestImageStopThePatch)
{
  auto image = MakeCartImage(1 * MB, HeaderSpec{}, 43);
  LoadPatched(image, Patch({Data(0x100, {0x11}), Data(MAX_ROM_SIZE - 1, {1, 2}), Data(0x200, {0x22})}));
  EXPECT_EQ(g_Memory.RomImage[0x100], 0x11);
  EXPECT_EQ(g_Memory.RomImage[0x200], image[0x200]); // after the stop
  EXPECT_EQ(g_Memory.RomImage[MAX_ROM_SIZE - 1], 0);
  LoadPatched(image, Patch({Run(MAX_ROM_SIZE - 4, 8, 0x33), Data(0x200, {0x22})}));
  EXPECT_EQ(g_Memory.RomImage[MAX_ROM_SIZE - 4], 0);
  EXPECT_EQ(g_Memory.RomImage[0x200], image[0x200]);
  // A record truncated by the end of the patch keeps the bytes it has.
  auto patch = Patch({Data(0x300, {7, 8, 9, 10})});
  patch.resize(5 + 5 + 2); // "PATCH", the record's head, two data bytes
  LoadPatched(image, patch);
  EXPECT_EQ(g_Memory.RomImage[0x301], 8);
  EXPECT_EQ(g_Memory.RomImage[0x302], image[0x302]);
}

TEST_F(IpsPatchTest, OffsetOfTheEndMarkAlwaysEndsThePatch)
{
  // A record meant for image offset 0x454F46 reads as "EOF": its length and
  // first data byte are taken as the truncation size (0x4100 and 0x66 give
  // 0x410066, above the 4 MB image: no cut), and nothing from it on applies;
  // applied, it would have grown the image past 4 MB.
  auto image = MakeCartImage(4 * MB, HeaderSpec{}, 45);
  auto patch =
      Patch({Data(0x100, {0x11}), Data(0x454F46, std::vector<uint8_t>(0x4100, 0x66)), Data(0x200, {0x22})});
  LoadPatched(image, patch);
  EXPECT_EQ(g_Memory.RomImage[0x100], 0x11);
  EXPECT_EQ(g_Memory.LoadedRomSize, 4 * MB);
  EXPECT_EQ(g_Memory.RomImage[0x454F46], 0);
  EXPECT_EQ(g_Memory.RomImage[0x200], image[0x200]);
}

TEST_F(IpsPatchTest, PatchesGrowAndTruncateTheImage)
{
  auto image = MakeCartImage(1 * MB, HeaderSpec{}, 44);
  // A record ending beyond the image grows it (to a whole 8 KB unit).
  LoadPatched(image, Patch({Run(1 * MB + 16 * KB - 1, 1, 0x44)}));
  EXPECT_EQ(g_Memory.LoadedRomSize, 1 * MB + 16 * KB);
  EXPECT_EQ(g_Memory.RomImage[1 * MB], 0); // the gap stays zero
  EXPECT_EQ(g_Memory.RomImage[1 * MB + 16 * KB - 1], 0x44);
  // A truncation below the size cuts the image; one above leaves it.
  LoadPatched(image, Patch({}, 512 * KB));
  EXPECT_EQ(g_Memory.LoadedRomSize, 512 * KB);
  EXPECT_EQ(g_Memory.RomImage[512 * KB], 0);
  LoadPatched(image, Patch({}, 2 * MB));
  EXPECT_EQ(g_Memory.LoadedRomSize, 1 * MB);
  // A file under one 8 KB unit that its patch grows to a whole unit loads.
  LoadPatched(std::vector<uint8_t>(4 * KB, 0xEA), Patch({Run(8 * KB - 1, 1, 0x55)}));
  EXPECT_EQ(g_Memory.LoadedRomSize, 8 * KB);
  EXPECT_EQ(g_Memory.RomImage[4 * KB - 1], 0xEA);
  EXPECT_EQ(g_Memory.RomImage[4 * KB], 0);
  EXPECT_EQ(g_Memory.RomImage[8 * KB - 1], 0x55);
  // Not a patch: ignored.
  LoadPatched(image, {'N', 'O', 'T', 'P', 'A', 'T', 'C', 'H'});
  EXPECT_EQ(g_Memory.RomImage[0], image[0]);
  // A truncation below the removed header leaves nothing: a clear failure.
  ASSERT_TRUE(WriteFileBytes(folder_ + "/game.sfc", WithCopierHeader(image)));
  ASSERT_TRUE(WriteFileBytes(folder_ + "/game.ips", Patch({}, 100)));
  EXPECT_FALSE(LoadFile(folder_ + "/game.sfc"));
  EXPECT_EQ(HeadlessLastMessage(), "ROM file " + folder_ + "/game.sfc is too small to be a cartridge image");
}

TEST(IpsNumbers, BigEndianReads)
{
  const std::vector<uint8_t> bytes = {0x45, 0x4F, 0x46, 0x12, 0x34};
  size_t at = 0;
  EXPECT_EQ(ReadBigEndianAt(bytes, &at, 0), 0);
  EXPECT_EQ(ReadBigEndianAt(bytes, &at, 3), 0x454F46);
  EXPECT_EQ(at, 3u);
  EXPECT_EQ(ReadBigEndianAt(bytes, &at, 3), -1); // two bytes left
  EXPECT_EQ(at, 3u);
  EXPECT_EQ(ReadBigEndianAt(bytes, &at, 2), 0x1234);
}

} // namespace

namespace
{

TEST(SaveRamRunner, RunnerLoadsTheSaveBesideTheGame)
{
  // The whole path through the headless runner: a gzip'ed, headered image
  // with 8 KB of save RAM, and its ".srm" beside it.
  std::string folder = MakeTempFolder();
  HeaderSpec spec;
  spec.type = 0x02;
  spec.sram_code = 3;
  auto image = WithCopierHeader(MakeCartImage(256 * KB, spec, 51));
  gzFile file = gzopen((folder + "/game.smc").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(gzwrite(file, image.data(), static_cast<unsigned>(image.size())), static_cast<int>(image.size()));
  ASSERT_EQ(gzclose(file), Z_OK);
  std::vector<uint8_t> save(8 * KB);
  for (size_t i = 0; i < save.size(); i++)
    save[i] = static_cast<uint8_t>(i ^ (i >> 8));
  ASSERT_TRUE(WriteFileBytes(folder + "/game.srm", save));

  ProcessResult run =
      RunVelmorRun({folder + "/game.smc", "--frames", "1", "--no-sound", "--sram", folder + "/dump.bin"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(folder + "/dump.bin"), save);
}

} // namespace

namespace
{

TEST(SaveRamRunner, ProgramCountsInItsSaveRam)
{
  // The fixture adds 1 to save RAM byte 0 at every start (see its source).
  std::string folder = MakeTempFolder();
  std::string rom = folder + "/counter.sfc";
  ASSERT_TRUE(WriteFileBytes(rom, ReadFileBytes(FixturePath("sram_counter.sfc"))));
  struct Case
  {
    bool save_file;
    uint8_t first_byte;
    uint8_t expected;
  } cases[] = {
      {false, 0, 0xAB}, // the fill byte 0xAA, plus 1
      {true, 0x41, 0x42},
      {true, 0xFF, 0x00},
  };
  for (const Case& c : cases)
  {
    std::remove((folder + "/counter.srm").c_str());
    if (c.save_file)
    {
      std::vector<uint8_t> save(8 * KB, 0x10);
      save[0] = c.first_byte;
      ASSERT_TRUE(WriteFileBytes(folder + "/counter.srm", save));
    }
    ProcessResult run = RunVelmorRun(
        {rom, "--frames", "2", "--no-sound", "--sram", folder + "/sram.bin", "--wram", folder + "/wram.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto sram = ReadFileBytes(folder + "/sram.bin");
    auto wram = ReadFileBytes(folder + "/wram.bin");
    ASSERT_EQ(sram.size(), 8 * KB);
    ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
    SCOPED_TRACE(testing::Message() << "first byte " << int(c.first_byte));
    EXPECT_EQ(sram[0], c.expected);
    EXPECT_EQ(sram[0x1FFF], 0xA5);
    EXPECT_EQ(sram[1], c.save_file ? 0x10 : 0xAA);
    EXPECT_EQ(wram[0], c.expected);
    EXPECT_EQ(wram[1], c.expected); // $70:2000 mirrors $70:0000
  }
}

} // namespace
