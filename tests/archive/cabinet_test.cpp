/*
 * Tests the cabinet reader from opening a set to extracting its files into memory. Cabinets come
 * from the gcab tool or from the fixtures, and fixture cabinets are in part also checked with
 * cabextract, so that an error shared by writer and reader does not pass unseen. Most tests write
 * files to a temporary folder, run ExtractAll and compare names and bytes; others damage single
 * header fields and expect a given result text. The reader keeps its decoding position in the
 * global g_CabExtract, so its folder is cleared before each new extraction run.
 */
#include <gtest/gtest.h>

#include "archive/cabinet.h"
#include "tests/archive/cabfixtures.h"
#include "tests/archive/codes.h"
#include "tests/support/files.h"

namespace
{

class CabinetTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    folder_ = MakeTempFolder();
    // The state is global, so a folder left by an earlier test could otherwise be taken for the
    // current one.
    g_CabExtract.Folder = nullptr;
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  void Make(const std::string& command)
  {
    // A failed ASSERT leaves only this helper. The test that called it goes on, and its later
    // checks fail as well.
    ASSERT_EQ(RunCommand("cd " + Quote(folder_) + " && (" + command + ") >/dev/null 2>&1"), 0) << command;
  }
  std::string folder_;
};

struct Listed
{
  std::string name;
  Bytes data;
  bool extracted;
};

// Opens the set from its first cabinet and extracts every listed file.
std::vector<Listed> ExtractAll(const std::string& path)
{
  std::vector<Listed> out;
  CabinetRecord* set = CabOpenCabinetSet(path.c_str());
  if (!set)
    return out;
  g_CabExtract.Folder = nullptr;
  for (CabFileRecord* f = CabLinkSplitFiles(set); f; f = f->SetNext)
  {
    // Name and bytes are copied out here because the records go away with the set below.
    Listed l{f->Name, Bytes(f->Size), false};
    l.extracted = CabExtractFileToMemory(f, l.data.data());
    out.push_back(l);
  }
  CabFreeCabinetList(set);
  return out;
}

// The cabinets come from a writer that is independent of the fixtures, once stored and once
// compressed. The large file spreads over many data blocks, while the small one shares a block
// with its start.
TEST_F(CabinetTest, GcabCabinetsExtract)
{
  Bytes readme = MakePayload(1500, 1);
  Bytes rom = MakePayload(300000, 2);
  ASSERT_TRUE(WriteFileBytes(Path("readme.txt"), readme));
  ASSERT_TRUE(WriteFileBytes(Path("game.sfc"), rom));
  Make("gcab -c -n stored.cab readme.txt game.sfc && gcab -c -z -n mszip.cab readme.txt game.sfc");
  for (const char* name : {"stored.cab", "mszip.cab"})
  {
    SCOPED_TRACE(name);
    auto files = ExtractAll(Path(name));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "readme.txt");
    EXPECT_TRUE(files[0].extracted);
    EXPECT_TRUE(files[0].data == readme);
    EXPECT_EQ(files[1].name, "game.sfc");
    EXPECT_TRUE(files[1].extracted);
    EXPECT_TRUE(files[1].data == rom);
  }
}

// Writes the cabinets, has cabextract extract the first one (and the set it
// starts) and compares what it wrote with the files.
void ExpectCabextractAgrees(const std::string& folder, const std::vector<std::string>& names,
                            const std::vector<Bytes>& cabinets, const std::vector<CabFixtureFile>& files)
{
  for (size_t i = 0; i < names.size(); i++)
    ASSERT_TRUE(WriteFileBytes(folder + "/" + names[i], cabinets[i]));
  // The output folder is named after the first cabinet, so files of an earlier case cannot stand
  // in for missing ones.
  std::string out = folder + "/out-" + names[0];
  // Only the first cabinet is named on the command line. The others must lie beside it under their
  // own names, as cabextract finds them through the header of the one before.
  ASSERT_EQ(RunCommand("cabextract -q -d " + Quote(out) + " " + Quote(folder + "/" + names[0]) +
                       " >/dev/null 2>&1"),
            0);
  for (const CabFixtureFile& f : files)
    EXPECT_TRUE(ReadFileBytes(out + "/" + f.name) == f.data) << f.name << " differs as cabextract reads it";
}

TEST_F(CabinetTest, WrittenCabinetsAndSetsExtract)
{
  std::vector<CabFixtureFile> files = {{"readme.txt", MakePayload(2000, 3)},
                                       {"game.sfc", MakePayload(260000, 4)},
                                       {"notes.txt", MakePayload(5000, 5)}};
  struct Case
  {
    const char* name;
    uint16_t method;
    size_t cabinets;
    bool reserve;
  } cases[] = {
      {"stored", 0, 1, false},  {"mszip", 1, 1, false},      {"lzx", 3, 1, false},
      {"reserve", 1, 1, true},  {"set-stored", 0, 3, false}, {"set-mszip", 1, 3, false},
      {"set-lzx", 3, 3, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CabOptions o;
    o.method = c.method;
    o.reserve = c.reserve;
    // Three different sizes, so mixing up two of them would shift the offsets. With a data
    // reserve, the fixtures also write 0 for the block checksums.
    o.header_reserve = c.reserve ? 7 : 0;
    o.folder_reserve = c.reserve ? 3 : 0;
    o.data_reserve = c.reserve ? 5 : 0;
    std::vector<std::string> names;
    for (size_t i = 0; i < c.cabinets; i++)
      names.push_back(std::string(c.name) + "-" + std::to_string(i + 1) + ".cab");
    // In a set the one folder holds the readme and the game, which runs
    // through all three cabinets.
    std::vector<CabFixtureFile> held(files.begin(), files.begin() + (c.cabinets > 1 ? 2 : 3));
    auto cabinets = BuildCabinetSet(held, o, names);
    ExpectCabextractAgrees(folder_, names, cabinets, held);
    auto listed = ExtractAll(Path(names[0]));
    ASSERT_EQ(listed.size(), held.size());
    for (size_t i = 0; i < held.size(); i++)
    {
      EXPECT_EQ(listed[i].name, held[i].name);
      EXPECT_TRUE(listed[i].extracted);
      EXPECT_TRUE(listed[i].data == held[i].data) << held[i].name;
    }
  }
}

TEST_F(CabinetTest, EveryContinuedFileOfAJoinedFolderIsListed)
{
  // Two cabinets whose one folder holds a readme and the game, and whose
  // first data block is split between them: both files begin in the first
  // cabinet and end in the second, and both are continued there.
  const std::vector<CabFixtureFile> files = {{"readme.txt", MakePayload(3000, 16)},
                                             {"game.sfc", MakePayload(20000, 17)}};
  const std::vector<std::string> names = {"split-1.cab", "split-2.cab"};
  // 23000 bytes make a single block, so the one cut goes through the data of both files. Each file
  // has an entry in both cabinets, and the reader must join these four entries into two files.
  for (uint16_t method : {CAB_METHOD_STORED, CAB_METHOD_MSZIP})
  {
    SCOPED_TRACE(method);
    CabOptions o;
    o.method = method;
    auto cabinets = BuildCabinetSet(files, o, names);
    ExpectCabextractAgrees(folder_, names, cabinets, files);
    auto listed = ExtractAll(Path(names[0]));
    ASSERT_EQ(listed.size(), files.size());
    for (size_t i = 0; i < files.size(); i++)
    {
      EXPECT_EQ(listed[i].name, files[i].name);
      EXPECT_TRUE(listed[i].extracted);
      EXPECT_TRUE(listed[i].data == files[i].data) << files[i].name;
    }
  }
}

TEST_F(CabinetTest, ExtractionOrderRestartsOrContinuesTheFolder)
{
  std::vector<CabFixtureFile> files = {{"a.bin", MakePayload(70000, 6)}, {"b.bin", MakePayload(50000, 7)}};
  CabOptions o;
  o.method = CAB_METHOD_MSZIP;
  const std::string path = Path("two.cab"); // the reader borrows the name
  ASSERT_TRUE(WriteFileBytes(path, BuildCabinet(files, o)));
  CabinetRecord* set = CabOpenCabinetSet(path.c_str());
  ASSERT_NE(set, nullptr);
  g_CabExtract.Folder = nullptr;
  CabFileRecord* a = CabLinkSplitFiles(set);
  ASSERT_NE(a, nullptr);
  CabFileRecord* b = a->SetNext;
  ASSERT_NE(b, nullptr);
  // Sized for the larger file and used for both, so the checks on b compare only its first 50000
  // bytes.
  Bytes out(70000);
  // b first (a is skipped over), then a (behind: the folder restarts), then
  // b again right after a (continues).
  ASSERT_TRUE(CabExtractFileToMemory(b, out.data())) << CabResultText(CabLastResult());
  EXPECT_TRUE(Bytes(out.begin(), out.begin() + 50000) == files[1].data);
  ASSERT_TRUE(CabExtractFileToMemory(a, out.data()));
  EXPECT_TRUE(out == files[0].data);
  // The end of a is exactly where b starts, so the next extraction can go on without a restart.
  EXPECT_EQ(g_CabExtract.OffsetReached, 70000u);
  ASSERT_TRUE(CabExtractFileToMemory(b, out.data()));
  EXPECT_TRUE(Bytes(out.begin(), out.begin() + 50000) == files[1].data);
  CabFreeCabinetList(set);
  // Freeing the set must also let go of the folder in the global state, or it would point to freed
  // records.
  EXPECT_EQ(g_CabExtract.Folder, nullptr);
}

// Puts a cabinet behind other data, as in a self-extractor. Its offsets count from its own
// signature, so the reader has to add the position where it found it. The cases vary that
// position, including an odd one, and what follows the cabinet.
TEST_F(CabinetTest, EmbeddedCabinetsAreFound)
{
  std::vector<CabFixtureFile> files = {{"game.sfc", MakePayload(40000, 8)}};
  CabOptions o;
  o.method = CAB_METHOD_MSZIP;
  Bytes cab = BuildCabinet(files, o);
  // A false signature whose first-file offset is not below its size.
  Bytes decoy = {'M', 'S', 'C', 'F', 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0, 0};
  struct Case
  {
    const char* name;
    size_t before;
    bool with_decoy;
    size_t after = 100; // data after the cabinet
  } cases[] = {
      {"even", 1000, false},
      {"odd", 1001, false},
      {"straddle", 490, false},
      {"chunk-edge", 492, false},
      {"decoy", 3000, true},
      {"ends-the-file", 1000, false, 0}, // a stub and the cabinet: the usual self-extractor
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Bytes file = MakePayload(c.before, 9);
    // Overwrites bytes inside the leading data, so its length stays 3000. The reader has to pass
    // over the decoy and keep looking for the real signature.
    if (c.with_decoy)
      std::copy(decoy.begin(), decoy.end(), file.begin() + 700);
    file.insert(file.end(), cab.begin(), cab.end());
    file.insert(file.end(), c.after, 0x90);
    std::string path = Path(std::string(c.name) + ".exe");
    ASSERT_TRUE(WriteFileBytes(path, file));
    auto listed = ExtractAll(path);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].extracted);
    EXPECT_TRUE(listed[0].data == files[0].data);
  }
}

TEST_F(CabinetTest, CabinetsThatDoNotOpenOrExtract)
{
  std::vector<CabFixtureFile> files = {{"game.sfc", MakePayload(40000, 10)}};
  CabOptions stored;
  Bytes good = BuildCabinet(files, stored);
  Bytes no_folders = good;
  // Offset 26 holds the low byte of the folder count, and offset 28 below that of the file count.
  // Both were 1.
  no_folders[26] = 0;
  Bytes no_files = good;
  no_files[28] = 0;
  // The header takes 36 bytes and the folder entry 8, so 50 bytes end inside the file entry.
  Bytes cut_directory(good.begin(), good.begin() + 50);
  Bytes flipped = good;
  // This byte belongs to the second block, so the first one still passes its checksum before the
  // extraction fails.
  flipped[flipped.size() - 100] ^= 0x01;
  Bytes quantum = good;
  // The folder entry starts right after the 36-byte header and has its method at offset 6.
  quantum[36 + 6] = CAB_METHOD_QUANTUM;
  Bytes sizes_differ = good;
  // The first block's decoded size (its header follows the one file entry).
  size_t block = good.size() - 40000 - 8 * 2;
  sizes_differ[block + 6] ^= 0x01;
  // Zero means that the block has no checksum. Otherwise the changed size would be reported as a
  // checksum failure and the size check would not be reached.
  sizes_differ[block] = sizes_differ[block + 1] = sizes_differ[block + 2] = sizes_differ[block + 3] = 0;
  struct Case
  {
    const char* name;
    Bytes bytes;
    bool opens;
    const char* failure;
  } cases[] = {
      {"no-folders", no_folders, false, "its cabinet directory is damaged or empty"},
      {"no-files", no_files, false, "its cabinet directory is damaged or empty"},
      {"cut", cut_directory, false, "its cabinet directory is damaged or empty"},
      {"nothing", MakePayload(5000, 11), false, "it holds no cabinet"},
      {"flipped", flipped, true, "a data block fails its checksum"},
      {"quantum", quantum, true, "its data is in a format the reader does not support"},
      {"sizes", sizes_differ, true, "its compressed data is damaged"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string path = Path(std::string(c.name) + ".cab");
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    CabinetRecord* set = CabOpenCabinetSet(path.c_str());
    EXPECT_EQ(set != nullptr, c.opens);
    if (set)
    {
      g_CabExtract.Folder = nullptr;
      CabFileRecord* f = CabLinkSplitFiles(set);
      ASSERT_NE(f, nullptr);
      Bytes out(f->Size);
      EXPECT_FALSE(CabExtractFileToMemory(f, out.data()));
      // A failed extraction must not leave a half-decoded folder behind that a later call would
      // continue.
      EXPECT_EQ(g_CabExtract.Folder, nullptr);
      CabFreeCabinetList(set);
    }
    // Read after the set is freed, so freeing must keep the result of the failed step.
    EXPECT_STREQ(CabResultText(CabLastResult()), c.failure);
  }
  EXPECT_EQ(CabOpenCabinet(Path("missing.cab").c_str()), nullptr);
}

TEST_F(CabinetTest, SetsAreFollowedOnlyThroughPlainNamesInTheFirstFolder)
{
  std::vector<CabFixtureFile> files = {{"game.sfc", MakePayload(120000, 12)}};
  CabOptions o;
  // 120000 stored bytes make 4 blocks, cut inside blocks 1 and 2, so the one file runs through all
  // three cabinets.
  auto set = BuildCabinetSet(files, o, {"a.cab", "b.cab", "c.cab"});
  ASSERT_TRUE(WriteFileBytes(Path("a.cab"), set[0]));
  ASSERT_TRUE(WriteFileBytes(Path("b.cab"), set[1]));
  ASSERT_TRUE(WriteFileBytes(Path("c.cab"), set[2]));
  EXPECT_EQ(ExtractAll(Path("a.cab")).size(), 1u);
  // Opening a later cabinet of the set fails.
  EXPECT_EQ(CabOpenCabinetSet(Path("b.cab").c_str()), nullptr);
  EXPECT_STREQ(CabResultText(CabLastResult()), "it is not the first cabinet of its set");

  // The first cabinet's next name replaced (it is NUL-terminated after the
  // 36-byte header; names of the same length keep every offset).
  auto with_next = [&](const std::string& next)
  {
    Bytes b = set[0];
    std::string old = "b.cab";
    // The first cabinet has neither reserve nor a previous name, so its next name stands at 36 and
    // the first hit is the right one.
    for (size_t i = 36; i + old.size() < b.size(); i++)
      if (std::equal(old.begin(), old.end(), b.begin() + static_cast<long>(i)))
      {
        Bytes patched(b.begin(), b.begin() + static_cast<long>(i));
        patched.insert(patched.end(), next.begin(), next.end());
        patched.insert(patched.end(), b.begin() + static_cast<long>(i + old.size()), b.end());
        // Can be negative, as for "..", which is 3 shorter. The cast to unsigned then wraps, and
        // the addition still gives the smaller offset.
        int32_t delta = static_cast<int32_t>(next.size()) - static_cast<int32_t>(old.size());
        // Shift the cabinet size, the first-file offset and the folder's data offset.
        for (size_t at : {size_t{8}, size_t{16}})
        {
          uint32_t v =
              patched[at] | (patched[at + 1] << 8) | (patched[at + 2] << 16) | (patched[at + 3] << 24);
          v += static_cast<uint32_t>(delta);
          for (int k = 0; k < 4; k++)
            patched[at + k] = static_cast<uint8_t>(v >> (8 * k));
        }
        // The name's NUL is 1 byte and "disk" with its own NUL is 5, so "sub/b.cab" puts the
        // folder entry at 36 + 9 + 6 = 51. The block checksums do not cover these fields and stay
        // valid.
        size_t folder = i + next.size() + 1 + 5; // after the name and "disk"
        uint32_t v = patched[folder] | (patched[folder + 1] << 8) | (patched[folder + 2] << 16) |
                     (patched[folder + 3] << 24);
        v += static_cast<uint32_t>(delta);
        for (int k = 0; k < 4; k++)
          patched[folder + k] = static_cast<uint8_t>(v >> (8 * k));
        return patched;
      }
    return b;
  };
  ASSERT_EQ(RunCommand("mkdir -p " + Quote(Path("sub"))), 0);
  // The cabinet really exists at this path, so the refusal below comes from the name and not from
  // a file that is absent.
  ASSERT_TRUE(WriteFileBytes(Path("sub/b.cab"), set[1]));
  struct Case
  {
    const char* next;
    const char* failure;
  } cases[] = {
      {"sub/b.cab", "the next cabinet of its set is not named by a plain file name"},
      {"sub\\b.cab", "the next cabinet of its set is not named by a plain file name"},
      {"../b.cab", "the next cabinet of its set is not named by a plain file name"},
      {"..", "the next cabinet of its set is not named by a plain file name"},
      {"C:b.cab", "the next cabinet of its set is not named by a plain file name"},
      {"CON.cab", "the next cabinet of its set is not named by a plain file name"},
      {"lpt1", "the next cabinet of its set is not named by a plain file name"},
      {"A.CAB", "its set names one cabinet twice"},
      {"x.cab", "the next cabinet of its set cannot be read"},
      // A FIFO in the next cabinet's place is refused, never waited on.
      {"f.cab", "the next cabinet of its set cannot be read"},
      {"b.cab", ""},
  };
  ASSERT_EQ(RunCommand("mkfifo " + Quote(Path("f.cab"))), 0);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.next);
    ASSERT_TRUE(WriteFileBytes(Path("a.cab"), with_next(c.next)));
    auto listed = ExtractAll(Path("a.cab"));
    // A set that breaks off yields no files at all, not even those that the first cabinet lists.
    EXPECT_EQ(listed.size(), *c.failure ? 0u : 1u);
    if (*c.failure)
    {
      EXPECT_STREQ(CabResultText(CabLastResult()), c.failure);
    }
  }
  EXPECT_TRUE(IsBareCabinetName("game2.cab"));
  EXPECT_FALSE(IsBareCabinetName(""));
  EXPECT_FALSE(IsBareCabinetName("nul.txt"));

  // A chain longer than a folder may run: twelve cabinets.
  std::vector<std::string> names;
  for (int i = 0; i < 12; i++)
    names.push_back("long" + std::to_string(10 + i) + ".cab");
  // 500000 bytes make 16 blocks, enough for the eleven cuts between twelve cabinets, so the set is
  // well formed and only its length can be refused.
  auto long_set = BuildCabinetSet({{"game.sfc", MakePayload(500000, 13)}}, o, names);
  for (size_t i = 0; i < names.size(); i++)
    ASSERT_TRUE(WriteFileBytes(Path(names[i]), long_set[i]));
  EXPECT_EQ(CabOpenCabinetSet(Path(names[0]).c_str()), nullptr);
  EXPECT_STREQ(CabResultText(CabLastResult()), "its set runs through more cabinets than the reader follows");
}

// 123000 bytes make 4 blocks, cut inside block 2. The readme ends in the first cabinet, while the
// game needs the entries of both.
TEST_F(CabinetTest, ContinuationsThatDoNotMatchAreNotJoined)
{
  std::vector<CabFixtureFile> files = {{"readme.txt", MakePayload(3000, 14)},
                                       {"game.sfc", MakePayload(120000, 15)}};
  CabOptions o;
  auto set = BuildCabinetSet(files, o, {"a.cab", "b.cab"});
  ASSERT_TRUE(WriteFileBytes(Path("a.cab"), set[0]));
  // The second cabinet names the continued file differently.
  Bytes renamed = set[1];
  for (size_t i = 36; i + 8 < renamed.size(); i++)
    if (std::equal(renamed.begin() + static_cast<long>(i), renamed.begin() + static_cast<long>(i + 8),
                   "game.sfc"))
    {
      // Only the case of one letter changes, so the names of continued files are compared exactly.
      // The block checksums do not cover file entries and still hold.
      renamed[i] = 'G';
      break;
    }
  ASSERT_TRUE(WriteFileBytes(Path("b.cab"), renamed));
  auto listed = ExtractAll(Path("a.cab"));
  // The game is left out entirely instead of being listed with half its data, and the file before
  // it still extracts.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "readme.txt");
  EXPECT_TRUE(listed[0].data == files[0].data);
}

} // namespace
