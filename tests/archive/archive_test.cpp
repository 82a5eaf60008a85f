// The archive cartridge picker: the reader by extension, the member of
// cartridge size, the copier header rule; and the runner playing the
// cartridge inside an LHA or RAR archive.
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "tests/archive/cabfixtures.h"
#include "tests/archive/codes.h"
#include "tests/archive/lhafixtures.h"
#include "tests/archive/rarfixtures.h"
#include "tests/support/machine.h"

namespace
{

// The largest member the picker accepts: 8 MiB of cartridge plus a 512-byte copier header,
// 8,389,120 bytes.
constexpr uint32_t MAX_ENTRY = 8 * 1024 * 1024 + 512;

// What one load gave back, with the image copied out of the shared buffer so that a later load
// cannot change it.
struct Picked
{
  bool loaded = false;
  // Starts at -7, which is no valid size or count, so a test can tell an output left alone from
  // one set to 0.
  int32_t total = -7;
  int32_t headers = -7;
  Bytes image;
};

// Each test gets its own temporary folder and buffer: Write() puts an archive in the folder and
// Pick() loads it from there by name.
class PickerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    folder_ = MakeTempFolder();
    // Sized for the largest member with its header still in front, not just for the image that
    // remains.
    rom_.assign(MAX_ENTRY, 0);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // A failed ASSERT here leaves only this helper; the test is marked as failed but runs on.
  void Write(const std::string& name, const Bytes& bytes) { ASSERT_TRUE(WriteFileBytes(Path(name), bytes)); }
  // The buffer is not cleared between loads, so only the first total bytes of it belong to this
  // result. After a failed load the image stays empty.
  Picked Pick(const std::string& name, bool force_no_header = false, bool force_header = false)
  {
    Picked p;
    p.loaded = LoadRomImageFromArchive(rom_.data(), Path(name).c_str(), &p.total, &p.headers,
                                       force_no_header ? 1 : 0, force_header ? 1 : 0);
    // The check on total keeps an untouched -7 from forming a range that ends before it begins.
    if (p.loaded && p.total >= 0)
      p.image.assign(rom_.begin(), rom_.begin() + p.total);
    return p;
  }
  std::string folder_;
  Bytes rom_;
};

// The bytes of b from an offset to the end, used to drop a copier header. The offset must not
// exceed the size of b.
Bytes Cut(const Bytes& b, size_t from)
{
  return Bytes(b.begin() + static_cast<long>(from), b.end());
}

// The method -lh0- stores a member without compression, so these cases do not depend on a
// decompressor.
LhaFixtureMember Stored(const std::string& name, const Bytes& plain)
{
  return MakeLhaMember(name, "-lh0-", plain, 2);
}

RarFixtureMember RarStored(const std::string& name, const Bytes& plain)
{
  RarFixtureMember m;
  m.name = name;
  m.plain = plain;
  m.packed = false;
  return m;
}

// The same cartridge is packed in several ways and must come back unchanged. An unsuitable
// extension or content sets total to 0, unlike the two paths at the end, which leave it at -7.
TEST_F(PickerTest, ExtensionsChooseTheReader)
{
  Bytes rom = MakePayload(0x8000, 1);
  Bytes lha = BuildLha({MakeLhaMember("game.smc", "-lh5-", rom)});
  Write("game.lzh", lha);
  Write("GAME.LZH", lha);
  Write("game.lzh2", lha);
  Write("game.rar", BuildRar({RarStored("game.smc", rom)}));
  Write("game.cab", BuildCabinet({{"game.smc", rom}}, CabOptions{}));
  // LHA data under a RAR name: the load has to fail, which shows that the extension picks the
  // reader and the content does not.
  Write("lzh.rar", lha);
  struct Case
  {
    const char* name;
    bool loaded;
    int32_t total; // -7: untouched
  } cases[] = {{"game.lzh", true, 0x8000}, {"GAME.LZH", true, 0x8000}, {"game.rar", true, 0x8000},
               {"game.cab", true, 0x8000}, {"game.lzh2", false, 0},    {"lzh.rar", false, 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Picked p = Pick(c.name);
    EXPECT_EQ(p.loaded, c.loaded);
    EXPECT_EQ(p.total, c.total);
    if (c.loaded)
    {
      EXPECT_TRUE(p.image == rom);
    }
  }
  // A path without a dot, or with an extension of 1,024 characters or more,
  // leaves the outputs as they were.
  int32_t total = -7, headers = -7;
  EXPECT_FALSE(LoadRomImageFromArchive(rom_.data(), "no-extension", &total, &headers, 0, 0));
  EXPECT_EQ(total, -7);
  std::string long_extension = Path("game.") + std::string(1100, 'x');
  EXPECT_FALSE(LoadRomImageFromArchive(rom_.data(), long_extension.c_str(), &total, &headers, 0, 0));
  EXPECT_EQ(total, -7);
  EXPECT_EQ(headers, -7);
}

// Both readers must apply the same rule. A member of 0x8200 bytes has 0x200 = 512 beyond 0x8000,
// taken as a copier header, while 0x8100 fits neither form and is refused. The forced header case
// shows that the minimum applies to the member, not to what is left: 0x8000 loads and leaves
// 0x7E00.
TEST_F(PickerTest, SizesAndCopierHeaders)
{
  struct Case
  {
    const char* name;
    uint32_t size;
    bool force_no_header, force_header;
    bool loaded;
    // The member's size less any header, so c.size - loaded_size is the number of bytes Cut()
    // drops: 0x200 or 0.
    uint32_t loaded_size;
    int32_t headers;
  } cases[] = {
      {"header by size", 0x8200, false, false, true, 0x8000, 1},
      {"forced no header", 0x8200, true, false, true, 0x8200, 0},
      {"forced header", 0x8000, false, true, true, 0x7E00, 1},
      {"too small", 0x7E00, false, false, false, 0, 0},
      {"odd remainder", 0x8100, false, false, false, 0, 0},
      {"empty", 0, false, false, false, 0, 0},
      {"largest", MAX_ENTRY, false, false, true, MAX_ENTRY - 512, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Bytes member = MakePayload(c.size, c.size);
    Write("sized.lzh", BuildLha({Stored("game.smc", member)}));
    Write("sized.rar", BuildRar({RarStored("game.smc", member)}));
    for (const char* archive : {"sized.lzh", "sized.rar"})
    {
      SCOPED_TRACE(archive);
      Picked p = Pick(archive, c.force_no_header, c.force_header);
      EXPECT_EQ(p.loaded, c.loaded);
      // For a refused member the table's size and header count are only fillers and are not
      // compared.
      if (!c.loaded)
        continue;
      EXPECT_EQ(p.total, static_cast<int32_t>(c.loaded_size));
      EXPECT_EQ(p.headers, c.headers);
      EXPECT_TRUE(p.image == Cut(member, c.size - c.loaded_size));
    }
  }
}

TEST_F(PickerTest, WhichMemberIsTaken)
{
  Bytes readme = MakePayload(1500, 2);
  // Larger than 0x8000 but with a remainder of 0x100, so it is passed over for its odd size and
  // not for being small.
  Bytes notes = MakePayload(0x8100, 3);
  Bytes huge = MakePayload(9 * 1024 * 1024, 4);
  // 0x10200 is 0x10000 plus a 512-byte header, hence the total, header count and cut expected
  // below.
  Bytes rom = MakePayload(0x10200, 5);
  // LHA: after small files the first one of cartridge size is taken; one
  // that is too large is the first candidate and fails the load.
  Write("small-first.lzh", BuildLha({Stored("readme.txt", readme), Stored("notes.txt", notes),
                                     MakeLhaMember("game.smc", "-lh6-", rom)}));
  Write("huge-first.lzh",
        BuildLha({Stored("readme.txt", readme), Stored("big.bin", huge), Stored("game.smc", rom)}));
  // Cabinet: the too large file is passed over.
  Write("huge-first.cab",
        BuildCabinet({{"readme.txt", readme}, {"big.bin", huge}, {"game.smc", rom}}, CabOptions{}));
  // RAR: only the first member counts.
  Write("readme-first.rar", BuildRar({RarStored("readme.txt", readme), RarStored("game.smc", rom)}));
  RarFixtureMember packed;
  packed.name = "game.smc";
  packed.plain = rom;
  // One member split over three volumes. Only set.rar is handed to the picker, which has to find
  // .r00 and .r01 beside it.
  auto volumes = BuildRarVolumes(packed, 3);
  Write("set.rar", volumes[0]);
  Write("set.r00", volumes[1]);
  Write("set.r01", volumes[2]);
  struct Case
  {
    const char* name;
    bool loaded;
  } cases[] = {{"small-first.lzh", true},
               {"huge-first.lzh", false},
               {"huge-first.cab", true},
               {"readme-first.rar", false},
               {"set.rar", true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Picked p = Pick(c.name);
    EXPECT_EQ(p.loaded, c.loaded);
    if (!c.loaded)
    {
      EXPECT_NE(std::string(DescribeArchiveLoadFailure()), "");
      continue;
    }
    EXPECT_EQ(p.total, 0x10000);
    EXPECT_EQ(p.headers, 1);
    EXPECT_TRUE(p.image == Cut(rom, 512));
    // Cases that load come after cases that fail, so this also checks that a success clears the
    // earlier reason.
    EXPECT_STREQ(DescribeArchiveLoadFailure(), "");
  }
}

// Each archive breaks in one way, and the texts are compared whole, so rewording a message means
// changing this table too. The two missing files are deliberately not written.
TEST_F(PickerTest, FailuresSayWhy)
{
  Bytes rom = MakePayload(0x8000, 6);
  LhaFixtureMember bad = MakeLhaMember("game.smc", "-lh5-", rom);
  bad.bad_crc = true;
  Write("bad-crc.lzh", BuildLha({bad}));
  Write("text.lzh", Bytes(5000, 'x'));
  Write("readme.lzh", BuildLha({Stored("readme.txt", MakePayload(100, 7))}));
  Write("text.rar", Bytes(5000, 'x'));
  RarFixtureMember bad_rar = RarStored("game.smc", rom);
  bad_rar.bad_crc = true;
  Write("bad-crc.rar", BuildRar({bad_rar}));
  struct Case
  {
    const char* name;
    const char* reason;
  } cases[] = {
      {"bad-crc.lzh", "its member is damaged (CRC check failed)"},
      {"text.lzh", "it is not an LHA archive that can be read (no header found, or a damaged one)"},
      {"missing.lzh", "it cannot be opened or read"},
      {"readme.lzh", "it is not a cartridge archive: it holds no file of cartridge size"},
      {"text.rar", "it is not a RAR archive"},
      {"bad-crc.rar", "its member is damaged (CRC check failed)"},
      {"missing.rar", "it cannot be opened or read"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The load must come first, since the description is that of the latest attempt.
    EXPECT_FALSE(Pick(c.name).loaded);
    EXPECT_STREQ(DescribeArchiveLoadFailure(), c.reason);
  }
}

// Goes through the runner program instead of calling the picker, and needs the jlha command to
// build its LHA archive.
TEST(LhaAndRarRunner, RunsTheCartridgeInsideTheArchive)
{
  std::string folder = MakeTempFolder();
  // Changing into the folder first lets the member be stored as plain game.sfc. Everything after
  // this needs the archive, so a failure ends the test.
  ASSERT_EQ(RunCommand("cp " + Quote(FixturePath("cpu_compute.sfc")) + " " + Quote(folder + "/game.sfc") +
                       " && cd " + Quote(folder) + " && jlha c2o5 game.lzh game.sfc >/dev/null 2>&1"),
            0);
  Bytes rom = ReadFileBytes(folder + "/game.sfc");
  RarFixtureMember packed;
  packed.name = "game.sfc";
  packed.plain = rom;
  ASSERT_TRUE(WriteFileBytes(folder + "/game.rar", BuildRar({packed})));
  ExpectArchivesRunAsTheirImage(folder, {"game.lzh", "game.rar"});
  Bytes cut = ReadFileBytes(folder + "/game.lzh");
  // Keeps the start of the archive but loses its second half, so the member cannot be unpacked in
  // full.
  cut.resize(cut.size() / 2);
  ASSERT_TRUE(WriteFileBytes(folder + "/cut.lzh", cut));
  ProcessResult bad = RunVelmorRun({folder + "/cut.lzh", "--frames", "1"});
  EXPECT_NE(bad.status, 0);
  // The message is checked as well as the status, because a crash would also give a status other
  // than 0.
  EXPECT_NE(bad.err.find("Cannot load a ROM image from the LHA archive"), std::string::npos) << bad.err;
}

} // namespace
