/*
 * Runs the zip reader on two kinds of archive: real ones made by the zip and 7z command line
 * tools, and ones laid out by BuildZip so that single header fields can be altered at known
 * offsets. SetUp gives a test a folder holding game.sfc, and the archives are written beside it,
 * opened from disk and checked by result code and by content. Most reading goes through ReadEntry,
 * which keeps the order locate, query, open, read, close and records how far it came. Some checks
 * look straight into the archive object, at its current entry, entry index or open entry.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "archive/zip.h"
#include "tests/archive/codes.h"
#include "tests/archive/zipfixtures.h"
#include "tests/support/files.h"

namespace
{

// GoogleTest constructs a new fixture object for each test, so folder_ and plain_ are not shared
// and the archive names may repeat between tests.
class ZipReaderTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    folder_ = MakeTempFolder();
    plain_ = MakePayload(70000, 3);
    ASSERT_TRUE(WriteFileBytes(Path("game.sfc"), plain_));
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Runs a command in the fixture folder; fails the test when it fails.
  void Make(const std::string& command)
  {
    // The parentheses make the redirection cover a whole && chain instead of its last command
    // alone. A fatal assertion here returns from Make only, so the calling test goes on with the
    // failure recorded.
    ASSERT_EQ(RunCommand("cd " + Quote(folder_) + " && (" + command + ") >/dev/null 2>&1"), 0) << command;
  }

  std::string folder_;
  Bytes plain_;
};

// The outcome of each stage of one read. A stage that was not reached keeps its zero, so read and
// close mean something only when open is UNZ_OK.
struct EntryRead
{
  // Holds the locate result if that failed, otherwise the result of opening the entry.
  int open = 0;
  // The total delivered so far, or the first result that was zero or negative, which replaces the
  // total.
  int read = 0;
  int close = 0;
  Bytes data;
};

// Locates the entry, reads it whole (or in pieces) and closes it.
EntryRead ReadEntry(ZipArchive* zip, const char* name, uint32_t piece = 0)
{
  EntryRead r;
  r.open = ZipLocateEntry(zip, name, ZIP_CASE_SENSITIVE);
  if (r.open != UNZ_OK)
    return r;
  ZipEntryInfo info;
  ZipGetCurrentEntryInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
  r.open = ZipOpenCurrentEntry(zip);
  if (r.open != UNZ_OK)
    return r;
  r.data.resize(info.uncompressed_size);
  // A piece of 0 asks for everything in one call, while 100 splits a 70000-byte entry into 700
  // calls.
  uint32_t step = piece ? piece : info.uncompressed_size;
  uint32_t done = 0;
  while (done < info.uncompressed_size)
  {
    uint32_t want = std::min(step, info.uncompressed_size - done);
    int n = ZipReadCurrentEntry(zip, r.data.data() + done, want);
    // Zero stops the loop as well as an error does, because without progress it would repeat
    // forever.
    if (n <= 0)
    {
      r.read = n;
      break;
    }
    done += static_cast<uint32_t>(n);
    r.read = static_cast<int>(done);
  }
  // The entry is closed even after a failed read, and this is where a CRC mismatch is reported.
  r.close = ZipCloseCurrentEntry(zip);
  return r;
}

TEST_F(ZipReaderTest, ToolMadeArchivesDeliverTheirEntries)
{
  // A comment this long moves the end record far from the end of the file, so the reader has to
  // search backwards for it.
  std::string comment(65000, 'c');
  ASSERT_TRUE(WriteFileBytes(Path("comment.txt"), Bytes(comment.begin(), comment.end())));
  Make("zip -q -0 stored.zip game.sfc");
  Make("zip -q -9 deflated.zip game.sfc");
  Make("zip -q -9 comment.zip game.sfc && zip -q -z comment.zip < comment.txt");
  Make("zip -q -P secret locked0.zip -0 game.sfc && zip -q -P secret locked8.zip game.sfc");
  Make("zip -q - game.sfc | cat > streamed.zip"); // written to a pipe: sizes follow the data
  Make("head -c 3001 /dev/urandom > stub && cat stub deflated.zip > sfx.zip");

  struct Case
  {
    const char* file;
    // locked0.zip expects all 70000 bytes and an error only at the close: stored data has no
    // structure to break, so just the CRC can tell that the bytes are still enciphered.
    int read;  // what the read gives: the size, or an error
    int close; // what the close gives
    bool flag_bit_3;
  } cases[] = {
      {"stored.zip", 70000, UNZ_OK, false},  {"deflated.zip", 70000, UNZ_OK, false},
      {"comment.zip", 70000, UNZ_OK, false}, {"streamed.zip", 70000, UNZ_OK, true},
      {"sfx.zip", 70000, UNZ_OK, false},     {"locked0.zip", 70000, UNZ_CRC_MISMATCH, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    ZipArchive* zip = ZipOpenArchive(Path(c.file).c_str());
    ASSERT_NE(zip, nullptr);
    // Checked before any locate call, so this relies on opening an archive making its first entry
    // current.
    EXPECT_EQ((zip->Current.Flags & ZIP_FLAG_DATA_DESCRIPTOR) != 0, c.flag_bit_3);
    EntryRead r = ReadEntry(zip, "game.sfc");
    EXPECT_EQ(r.open, UNZ_OK);
    EXPECT_EQ(r.read, c.read);
    EXPECT_EQ(r.close, c.close);
    if (c.close == UNZ_OK)
    {
      EXPECT_EQ(r.data, plain_);
    }
    EXPECT_EQ(unzClose(zip), UNZ_OK);
  }
  // The archive with a stub in front reads its offsets shifted.
  ZipArchive* sfx = ZipOpenArchive(Path("sfx.zip").c_str());
  ASSERT_NE(sfx, nullptr);
  EXPECT_EQ(sfx->BytesBefore, 3001u);
  unzClose(sfx);
  // A deflated entry under a password fails in the inflater or its CRC.
  ZipArchive* locked = ZipOpenArchive(Path("locked8.zip").c_str());
  ASSERT_NE(locked, nullptr);
  EntryRead r = ReadEntry(locked, "game.sfc");
  EXPECT_TRUE(r.read < 0 || r.close == UNZ_CRC_MISMATCH);
  unzClose(locked);
}

TEST_F(ZipReaderTest, ArchivesThatDoNotOpen)
{
  Bytes good = BuildZip({{"game.sfc", 0, 0, plain_, plain_}});
  Bytes far_record = good;
  // 0x10000 is 65536 bytes, one more than the 65535 that the 16-bit comment length of an end
  // record can express.
  far_record.insert(far_record.end(), 0x10000, 'x'); // the end record lies too far back
  Bytes two_disks = good;
  // Without a comment the end record is the last 22 bytes, so size - 22 is its start. Offset 6 is
  // the disk on which the directory begins.
  two_disks[two_disks.size() - 22 + 6] = 1;
  Bytes counts_differ = good;
  // Offset 10 is the total entry count. It becomes 2 while the count for this disk, at offset 8,
  // stays 1.
  counts_differ[counts_differ.size() - 22 + 10] = 2;
  Bytes wrong_offset = good;
  // The directory starts at 30 + 8 + 70000 = 70038, or 0x11196. Bit 0x40 is clear in the low byte
  // 0x96, so the flip adds 64 and gives 70102.
  wrong_offset[wrong_offset.size() - 22 + 16] ^= 0x40; // the directory would end past the record
  struct Case
  {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty.zip", BuildZip({})},
      {"far.zip", far_record},
      {"disks.zip", two_disks},
      {"counts.zip", counts_differ},
      {"offset.zip", wrong_offset},
      {"plain.zip", plain_},
      {"short.zip", Bytes(good.end() - 21, good.end())},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(Path(c.name), c.bytes));
    EXPECT_EQ(ZipOpenArchive(Path(c.name).c_str()), nullptr);
  }
  EXPECT_EQ(ZipOpenArchive(Path("missing.zip").c_str()), nullptr);
  // A split set made by zip itself: its last part names other disks.
  Make("head -c 200000 /dev/urandom > noise && zip -q -s 64k split.zip noise");
  EXPECT_EQ(ZipOpenArchive(Path("split.zip").c_str()), nullptr);
  // zip64: with the 64-bit end records the classic record's offset is all
  // ones and nothing opens; with entries sized in zip64 fields alone the
  // local header disagrees with the directory.
  Make("zip -q -fz z64.zip game.sfc");
  ZipResult failure = UNZ_OK;
  EXPECT_EQ(ZipOpenArchive(Path("z64.zip").c_str(), &failure), nullptr);
  EXPECT_EQ(failure, UNZ_ZIP64);
  Bytes z64 = ReadFileBytes(Path("z64.zip"));
  size_t central = 0;
  // The first directory header is found by its signature, and the bound i + 4 keeps the comparison
  // inside the file. Position 0 can stand for "not found" because a local header begins the
  // archive.
  for (size_t i = 0; i + 4 <= z64.size(); i++)
    if (std::memcmp(&z64[i], "PK\x01\x02", 4) == 0)
    {
      central = i;
      break;
    }
  ASSERT_NE(central, 0u);
  // Drop the 64-bit end record and its locator (56 + 20 bytes before the
  // classic record) and point the classic record at the directory.
  z64.erase(z64.end() - 22 - 76, z64.end() - 22);
  // Offset 16 of the end record holds the directory offset, least significant byte first.
  for (int k = 0; k < 4; k++)
    z64[z64.size() - 22 + 16 + k] = static_cast<uint8_t>(central >> (8 * k));
  ASSERT_TRUE(WriteFileBytes(Path("z64-entries.zip"), z64));
  ZipArchive* zip = ZipOpenArchive(Path("z64-entries.zip").c_str());
  ASSERT_NE(zip, nullptr);
  // The archive itself opens now, and the disagreement shows only when the entry is opened and its
  // local header is compared.
  EXPECT_EQ(ReadEntry(zip, "game.sfc").open, UNZ_BAD_ARCHIVE);
  unzClose(zip);
}

TEST_F(ZipReaderTest, MethodsTheReaderRefuses)
{
  Make("7z a -tzip -mm=Deflate64 deflate64.zip game.sfc && 7z a -tzip -mm=BZip2 bzip2.zip game.sfc");
  struct Case
  {
    std::string file;
    // Methods 9 and 12 are expected to give a different error from method 7, so the exact code
    // matters here and not just the failure.
    int open;
  } cases[] = {
      {"deflate64.zip", UNZ_BAD_ARCHIVE}, // method 9
      {"bzip2.zip", UNZ_BAD_ARCHIVE},     // method 12
      {"tokenized.zip", UNZ_CANNOT_OPEN_ENTRY},
  };
  ASSERT_TRUE(WriteFileBytes(Path("tokenized.zip"), BuildZip({{"game.sfc", 7, 0, plain_, plain_}})));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    ZipArchive* zip = ZipOpenArchive(Path(c.file).c_str());
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ReadEntry(zip, "game.sfc").open, c.open);
    // A refused entry must not stay behind as the open one.
    EXPECT_EQ(zip->OpenEntry, nullptr);
    unzClose(zip);
  }
}

TEST_F(ZipReaderTest, LocalHeaderMustAgreeUnlessSizesFollowTheData)
{
  Bytes zip = BuildZip({{"game.sfc", 0, 0, plain_, plain_}});
  // Local header: CRC at 14, sizes at 18 and 22, flags at 6.
  Bytes other_size = zip;
  // The archive begins with the local header, so header offsets index it directly. This changes
  // 70000 to 70001 there and leaves the directory's copy alone.
  other_size[22] ^= 1;
  Bytes other_method = zip;
  other_method[8] = 8;
  Bytes descriptor = other_size;
  // The flag is set in the local header only, on top of the wrong size, so this case differs from
  // size.zip by that one bit and must open.
  descriptor[6] |= ZIP_FLAG_DATA_DESCRIPTOR;
  Bytes bad_signature = zip;
  bad_signature[0] = 'Q';
  struct Case
  {
    const char* name;
    Bytes bytes;
    int open;
  } cases[] = {
      {"size.zip", other_size, UNZ_BAD_ARCHIVE},
      {"method.zip", other_method, UNZ_BAD_ARCHIVE},
      {"signature.zip", bad_signature, UNZ_BAD_ARCHIVE},
      {"descriptor.zip", descriptor, UNZ_OK},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(Path(c.name), c.bytes));
    ZipArchive* archive = ZipOpenArchive(Path(c.name).c_str());
    ASSERT_NE(archive, nullptr);
    EntryRead r = ReadEntry(archive, "game.sfc");
    EXPECT_EQ(r.open, c.open);
    if (c.open == UNZ_OK)
    {
      EXPECT_EQ(r.data, plain_);
    }
    unzClose(archive);
  }
}

TEST_F(ZipReaderTest, PiecewiseReadsMatchAndCrcIsCheckedOnlyAtTheEnd)
{
  // The final true asks BuildZip for a wrong CRC. The data is intact, so the bytes compare equal
  // and only the close complains.
  Bytes zip = BuildZip({{"game.sfc", 0, 0, plain_, plain_, true}});
  ASSERT_TRUE(WriteFileBytes(Path("bad.zip"), zip));
  ZipArchive* archive = ZipOpenArchive(Path("bad.zip").c_str());
  ASSERT_NE(archive, nullptr);
  EntryRead pieces = ReadEntry(archive, "game.sfc", 100);
  EXPECT_EQ(pieces.data, plain_);
  EXPECT_EQ(pieces.close, UNZ_CRC_MISMATCH);
  // Closed before its end: no CRC comparison.
  ASSERT_EQ(ZipOpenCurrentEntry(archive), UNZ_OK);
  uint8_t part[100];
  EXPECT_EQ(ZipReadCurrentEntry(archive, part, 100), 100);
  EXPECT_EQ(ZipReadCurrentEntry(archive, part, 0), 0);
  // Only 100 of the 70000 bytes were read, so the wrong CRC goes unnoticed. With no entry open any
  // more, the next close and read are argument errors.
  EXPECT_EQ(ZipCloseCurrentEntry(archive), UNZ_OK);
  EXPECT_EQ(ZipCloseCurrentEntry(archive), UNZ_BAD_ARGUMENT);
  EXPECT_EQ(ZipReadCurrentEntry(archive, part, 1), UNZ_BAD_ARGUMENT);
  unzClose(archive);
  EXPECT_EQ(unzClose(nullptr), UNZ_BAD_ARGUMENT);
}

TEST_F(ZipReaderTest, LocatingNamesByCaseAndLength)
{
  std::string long_name(300, 'n');
  std::string name_127(127, 'm');
  Bytes a = {1, 2, 3};
  ASSERT_TRUE(WriteFileBytes(Path("names.zip"), BuildZip({{"first.bin", 0, 0, a, a},
                                                          {"game.sfc", 0, 0, a, a},
                                                          {long_name, 0, 0, a, a},
                                                          {name_127, 0, 0, a, a}})));
  ZipArchive* zip = ZipOpenArchive(Path("names.zip").c_str());
  ASSERT_NE(zip, nullptr);
  // Leaving the first entry makes it visible whether a failed search restores the position: a
  // reader that reset it would show index 0.
  ASSERT_EQ(ZipGoToNextEntry(zip), UNZ_OK); // game.sfc is current
  // The cases share one archive and run in order, each starting from the index the one before
  // left. A failed search keeps that index, as in the first row, where 1 stays 1. Mode 0 finds
  // FIRST.BIN although the case differs. The 300-character name is refused as an argument, while
  // its first 255 characters are accepted and simply match nothing.
  struct Case
  {
    std::string name;
    int mode;
    int result;
    uint32_t index; // current afterwards
  } cases[] = {
      {"GAME.SFC", ZIP_CASE_SENSITIVE, UNZ_NO_MORE_ENTRIES, 1},
      {"GAME.SFC", ZIP_CASE_FOLDED, UNZ_OK, 1},
      {"FIRST.BIN", 0, UNZ_OK, 0},
      {long_name, ZIP_CASE_SENSITIVE, UNZ_BAD_ARGUMENT, 0},
      {long_name.substr(0, 255), ZIP_CASE_SENSITIVE, UNZ_NO_MORE_ENTRIES, 0},
      {name_127, ZIP_CASE_SENSITIVE, UNZ_OK, 3},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name.substr(0, 20));
    EXPECT_EQ(ZipLocateEntry(zip, c.name.c_str(), c.mode), c.result);
    EXPECT_EQ(zip->EntryIndex, c.index);
  }
  // A name cut to its buffer is still terminated.
  ASSERT_EQ(ZipLocateEntry(zip, "game.sfc", ZIP_CASE_SENSITIVE), UNZ_OK);
  ASSERT_EQ(ZipGoToNextEntry(zip), UNZ_OK);
  char buffer[128];
  // The filler makes a missing terminator show up, since the string comparison would then see more
  // than the 127 characters that fit beside the zero. NameLength still reports the full 300.
  std::memset(buffer, 'z', sizeof(buffer));
  ZipEntryInfo info;
  ASSERT_EQ(ZipGetCurrentEntryInfo(zip, &info, buffer, sizeof(buffer), nullptr, 0, nullptr, 0), UNZ_OK);
  EXPECT_EQ(info.NameLength, 300u);
  EXPECT_EQ(std::string(buffer), long_name.substr(0, 127));
  // The entry list ends, and the last entry stays current.
  ASSERT_EQ(ZipGoToNextEntry(zip), UNZ_OK);
  EXPECT_EQ(ZipGoToNextEntry(zip), UNZ_NO_MORE_ENTRIES);
  EXPECT_EQ(zip->EntryIndex, 3u);
  // 1996-08-01 00:00
  EXPECT_EQ(zip->Current.Year, 1996u);
  // Months count from zero, so August is 7, while the day counts from one.
  EXPECT_EQ(zip->Current.Month, 7u);
  EXPECT_EQ(zip->Current.Day, 1u);
  unzClose(zip);
}

} // namespace
