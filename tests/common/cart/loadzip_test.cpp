/*
 * Builds zip and cabinet archives in a temporary folder with command line tools and checks what
 * the loader takes out of them. The fixture writes patterned files, packs them with MakeZip,
 * unpacks an archive into its own buffer with Load, and compares size and bytes with Holds. The
 * first tests call LoadRomImageFromZip directly; the later ones go through LoadFile and the
 * headless runner, so messages and the running cartridge are covered too. The results of a load
 * stay in shared members, so Holds speaks of the latest Load.
 */
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "common/cart/loadzip.h"
#include "common/cart/memmap.h"
#include "common/settings.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

using Bytes = std::vector<uint8_t>;
constexpr size_t KB = 1024;
constexpr size_t MB = 1024 * 1024;
// Size of the buffer handed to the loader: 8 MB plus one 512-byte copier header, 8,389,120 bytes.
// An entry of exactly this size is accepted, one byte more is refused.
constexpr size_t MAX_ENTRY = 8 * MB + 512;

Bytes Pattern(size_t size, uint8_t seed)
{
  Bytes b(size);
  // The factor 7 alone repeats every 256 bytes, so data moved by a 512-byte header would look
  // unchanged. The i >> 9 term adds one per 512 bytes: with seed 1, byte 0 is 1 and byte 512 is 1
  // + 3584 + 1, which truncates to 2.
  for (size_t i = 0; i < size; i++)
    b[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 9));
  return b;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
  Bytes out;
  for (const Bytes& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The start must not exceed the size of b, or the first iterator lies past the end.
Bytes Cut(const Bytes& b, size_t from)
{
  return Bytes(b.begin() + static_cast<long>(from), b.end());
}

class ZipLoaderTest : public CartTest
{
protected:
  void SetUp() override
  {
    CartTest::SetUp();
    folder_ = MakeTempFolder();
    rom_.assign(MAX_ENTRY, 0);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Writes the files (in the order given) and stores them in `archive`.
  void MakeZip(const std::string& archive, const std::vector<std::pair<std::string, Bytes>>& files)
  {
    std::string list;
    for (const auto& [name, data] : files)
    {
      // A failing ASSERT leaves this helper but not the calling test, which goes on without the
      // archive.
      ASSERT_TRUE(WriteFileBytes(Path(name), data));
      list += " '" + name + "'";
    }
    // Changing into the folder first gives the entries bare names. The -0 switch stores the data
    // uncompressed, which the CRC test needs to damage a known byte. The sources are removed
    // afterwards, so a test that needs one of them again has to write it again.
    std::string command = "cd '" + folder_ + "' && zip -q -0 '" + archive + "'" + list + " && rm" + list;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  int Load(const std::string& archive)
  {
    // Both results start at -1, so values left from an earlier load in the same test cannot
    // satisfy a check.
    total_ = -1;
    headers_ = -1;
    return LoadRomImageFromZip(rom_.data(), Path(archive).c_str(), &total_, &headers_);
  }
  bool Holds(const Bytes& expected) const
  {
    // The size is compared first: a total_ of -1 turns into a huge size_t and ends the test before
    // memcmp. The buffer is not cleared between loads, so bytes past total_ may come from an
    // earlier archive.
    return static_cast<size_t>(total_) == expected.size() &&
           std::memcmp(rom_.data(), expected.data(), expected.size()) == 0;
  }

  std::string folder_;
  Bytes rom_;
  int32_t total_ = 0;
  int32_t headers_ = 0;
};

// The rows pin the order of choice. A name ending in .1 beats a larger readme, and without such
// names the largest entry wins, the first one on a tie. Parts join while the next name exists:
// SF1234A and SF1234B are joined, but D is left out because C is absent. The successor is the next
// character code, so Z is followed by [. Numbered parts end at .9, hence g.10 is ignored.
TEST_F(ZipLoaderTest, EntryChoiceAndPartJoining)
{
  // Equal sizes with different seeds make a wrong part or a wrong order show up in the bytes.
  Bytes a = Pattern(1 * MB, 1), b = Pattern(1 * MB, 2), c = Pattern(1 * MB, 3);
  Bytes header(512, 0xEE);
  struct Case
  {
    const char* name;
    std::vector<std::pair<std::string, Bytes>> files;
    Bytes image;
    // Number of 512-byte headers removed over all parts, 3 for headers.zip, where each part
    // carries its own.
    int32_t headers;
  } cases[] = {
      {"dot-one.zip", {{"readme.txt", Pattern(3 * MB, 9)}, {"game.1", a}, {"game.2", b}}, Join({a, b}), 0},
      {"largest.zip", {{"small.bin", Pattern(64 * KB, 4)}, {"big.bin", a}, {"same.bin", b}}, a, 0},
      {"headers.zip",
       {{"game.1", Join({header, a})}, {"game.2", Join({header, b})}, {"game.3", Join({header, c})}},
       Join({a, b, c}),
       3},
      {"missing-two.zip", {{"game.1", a}, {"game.3", b}}, a, 0},
      {"sf.zip", {{"SF1234A", a}, {"SF1234B", b}, {"SF1234D", c}}, Join({a, b}), 0},
      {"sf8.zip", {{"sf1234za", a}, {"sf1234zb", b}}, Join({a, b}), 0},
      {"sf-z.zip", {{"SF1234Z", a}, {"SF1234[", b}}, Join({a, b}), 0},
      {"nine.zip",
       {{"g.1", Pattern(64 * KB, 1)},
        {"g.2", Pattern(64 * KB, 2)},
        {"g.3", Pattern(64 * KB, 3)},
        {"g.4", Pattern(64 * KB, 4)},
        {"g.5", Pattern(64 * KB, 5)},
        {"g.6", Pattern(64 * KB, 6)},
        {"g.7", Pattern(64 * KB, 7)},
        {"g.8", Pattern(64 * KB, 8)},
        {"g.9", Pattern(64 * KB, 9)},
        {"g.10", Pattern(64 * KB, 10)}},
       Join({Pattern(64 * KB, 1), Pattern(64 * KB, 2), Pattern(64 * KB, 3), Pattern(64 * KB, 4),
             Pattern(64 * KB, 5), Pattern(64 * KB, 6), Pattern(64 * KB, 7), Pattern(64 * KB, 8),
             Pattern(64 * KB, 9)}),
       0},
      // A name of 128 characters or more is passed over, however large.
      {"long-name.zip", {{std::string(150, 'L'), Pattern(2 * MB, 5)}, {"game.sfc", a}}, a, 0},
  };
  for (const Case& t : cases)
  {
    SCOPED_TRACE(t.name);
    MakeZip(t.name, t.files);
    EXPECT_EQ(Load(t.name), 1) << DescribeZipLoadFailure();
    EXPECT_TRUE(Holds(t.image));
    EXPECT_EQ(headers_, t.headers);
  }
}

TEST_F(ZipLoaderTest, CopierHeadersBySizeAndByForce)
{
  Bytes a = Pattern(1 * MB, 1);
  // 512 + 1,048,576 = 1,049,088 bytes; the 512 left over beyond a whole megabyte give the header
  // away.
  Bytes headed = Join({Bytes(512, 0xEE), a});
  MakeZip("headed.zip", {{"game.sfc", headed}});
  MakeZip("plain.zip", {{"game.sfc", a}});
  struct Case
  {
    const char* archive;
    bool force_no_header, force_header;
    // Forcing a header on the plain archive cuts 512 bytes of real data, leaving 1,048,064.
    // Forcing none keeps the header as part of the image.
    Bytes image;
    int32_t headers;
  } cases[] = {
      {"headed.zip", false, false, a, 1},
      {"headed.zip", true, false, headed, 0},
      {"plain.zip", false, false, a, 0},
      {"plain.zip", false, true, Cut(a, 512), 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.archive) + (c.force_header ? " forced header" : "") +
                 (c.force_no_header ? " forced no header" : ""));
    // Both flags are written for each row, so a forced choice does not reach the next one.
    g_Settings.ForceNoHeader = c.force_no_header;
    g_Settings.ForceHeader = c.force_header;
    EXPECT_EQ(Load(c.archive), 1);
    EXPECT_TRUE(Holds(c.image));
    EXPECT_EQ(headers_, c.headers);
  }
}

TEST_F(ZipLoaderTest, SizesAtTheLimitOfTheBuffer)
{
  Bytes full = Pattern(MAX_ENTRY, 3);
  MakeZip("exact.zip", {{"game.1", full}, {"game.2", Pattern(64 * KB, 4)}});
  // The full entry loses its header, so a next part is looked for; it does
  // not fit into the 512 bytes left, which fails the load.
  EXPECT_EQ(Load("exact.zip"), 0);
  EXPECT_STREQ(DescribeZipLoadFailure(), "its entry game.2 does not fit into the room left for the image");
  // With the header kept, the first entry fills all 8,389,120 bytes.
  g_Settings.ForceNoHeader = 1;
  EXPECT_EQ(Load("exact.zip"), 1); // the buffer is full: no second part
  EXPECT_EQ(total_, static_cast<int32_t>(MAX_ENTRY));
  g_Settings.ForceNoHeader = 0;
  // No entry fits the size limit here, so the failure is reported as a missing cartridge entry,
  // not as a lack of room.
  MakeZip("over.zip", {{"game.sfc", Pattern(MAX_ENTRY + 1, 5)}});
  EXPECT_EQ(Load("over.zip"), 0);
  EXPECT_STREQ(DescribeZipLoadFailure(),
               "it is not a cartridge archive: it holds no entry of cartridge size");
}

TEST_F(ZipLoaderTest, FailuresSayWhy)
{
  Bytes a = Pattern(256 * KB, 6);
  MakeZip("crc.zip", {{"game.sfc", a}});
  Bytes damaged = ReadFileBytes(Path("crc.zip"));
  // A zip local header has 30 fixed bytes, followed by the 8 letters of game.sfc, so index 1038
  // lies well inside the stored data. Flipping one bit there leaves the archive structure readable
  // and breaks just the CRC.
  damaged[30 + 8 + 1000] ^= 0x10; // a data byte of the stored entry
  ASSERT_TRUE(WriteFileBytes(Path("crc.zip"), damaged));
  ASSERT_TRUE(WriteFileBytes(Path("game.sfc"), a));
  ASSERT_EQ(
      std::system(("cd '" + folder_ + "' && 7z a -tzip -mm=Deflate64 d64.zip game.sfc >/dev/null").c_str()),
      0);
  ASSERT_TRUE(WriteFileBytes(Path("text.zip"), a));
  // The empty game.1 decides the result although game.sfc has a valid size. MakeZip also deletes
  // game.sfc, so it must be written again for the pipe below.
  MakeZip("empty-one.zip", {{"game.1", {}}, {"game.sfc", a}});
  // zip reading the game from a pipe cannot know its size first: it writes
  // zip64 records.
  ASSERT_TRUE(WriteFileBytes(Path("game.sfc"), a));
  ASSERT_EQ(std::system(("cd '" + folder_ + "' && cat game.sfc | zip -q streamed.zip -").c_str()), 0);
  struct Case
  {
    const char* archive;
    const char* reason;
  } cases[] = {
      {"crc.zip", "its entry game.sfc fails its CRC check (damaged data or a password)"},
      {"d64.zip", "its entry game.sfc has a damaged local header or a compression method the reader does not "
                  "know (code -103)"},
      {"text.zip",
       "it is not a zip archive that can be read (no directory found, a spanned set, or damaged)"},
      {"empty-one.zip", "it is not a cartridge archive: it holds no entry of cartridge size"},
      {"streamed.zip", "it holds zip64 records (as zip writes for a file read from a pipe), which the "
                       "reader does not read"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.archive);
    EXPECT_EQ(Load(c.archive), 0);
    EXPECT_STREQ(DescribeZipLoadFailure(), c.reason);
  }
}

TEST_F(ZipLoaderTest, FailedArchiveLoadsKeepTheRunningCartridge)
{
  HeaderSpec spec;
  spec.title = "KEEP ME LOADED";
  // The qualified name is needed because the fixture's own Load hides the one that starts a
  // cartridge from an image.
  ASSERT_TRUE(CartTest::Load(MakeCartImage(1 * MB, spec, 21)));
  std::string rom_name = g_Memory.RomName;
  // Copies of the name and the first 64 KB are taken now, since a wrongly accepted archive would
  // overwrite the originals.
  Bytes first(g_Memory.RomImage, g_Memory.RomImage + 0x10000);
  Bytes other = MakeCartImage(1 * MB, HeaderSpec{}, 22);
  MakeZip("notrom.zip", {{"readme.txt", {}}});
  // A complete cartridge image under a cabinet name: it must be refused as a cabinet, not loaded
  // as a plain image.
  ASSERT_TRUE(WriteFileBytes(Path("fake.cab"), other));
  struct Case
  {
    std::string path;
    std::string message;
  } cases[] = {
      {Path("notrom.zip"), "Cannot load a ROM image from the Zip archive " + Path("notrom.zip") +
                               ": it is not a cartridge archive: it holds no entry of cartridge size"},
      {Path("fake.cab"),
       "Cannot load a ROM image from the Cabinet archive " + Path("fake.cab") + ": it holds no cabinet"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(LoadFile(c.path));
    EXPECT_EQ(HeadlessLastMessage(), c.message);
    EXPECT_EQ(rom_name, g_Memory.RomName);
    EXPECT_EQ(std::memcmp(first.data(), g_Memory.RomImage, first.size()), 0);
  }
  // A good archive loads through the same path, with its header message.
  Bytes image = MakeCartImage(1 * MB, HeaderSpec{}, 23);
  MakeZip("good.zip", {{"game.smc", WithCopierHeader(image)}});
  ASSERT_TRUE(LoadFile(Path("good.zip")));
  // Exactly 1 MB shows that the 512 header bytes were taken off.
  EXPECT_EQ(g_Memory.LoadedRomSize, 1 * MB);
  EXPECT_EQ(std::memcmp(g_Memory.RomImage, image.data(), image.size()), 0);
  EXPECT_TRUE(MessageShown("Found ROM file header (and ignored it)."));
}

TEST(ZipAndCabinetRunner, RunsTheCartridgeInsideTheArchive)
{
  std::string folder = MakeTempFolder();
  std::string rom = FixturePath("cpu_compute.sfc");
  // Here the zip is deflated with -9, unlike the stored archives above, so decompression is
  // exercised as well.
  ASSERT_EQ(std::system(("cp '" + rom + "' '" + folder + "/game.sfc' && cd '" + folder +
                         "' && zip -q -9 game.zip game.sfc && gcab -c -z game.cab game.sfc")
                            .c_str()),
            0);
  ExpectArchivesRunAsTheirImage(folder, {"game.zip", "game.cab"});
  // Two letters of a zip signature and nothing else: the runner must exit with an error and give
  // the reason on its error output.
  ASSERT_TRUE(WriteFileBytes(folder + "/bad.zip", {'P', 'K'}));
  ProcessResult bad = RunVelmorRun({folder + "/bad.zip", "--frames", "1"});
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.err.find("is not a zip archive that can be read"), std::string::npos) << bad.err;
}

} // namespace
