// Truncated and bit-flipped copies of every kind of fixture go through the
// readers: each must end with a result code, never a crash or a hang (the
// sanitizer build runs this too).
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/cabinet.h"
#include "archive/lha.h"
#include "archive/rar.h"
#include "archive/zip.h"
#include "common/cart/loadzip.h"
#include "tests/archive/cabfixtures.h"
#include "tests/archive/codes.h"
#include "tests/archive/lhafixtures.h"
#include "tests/archive/rarfixtures.h"
#include "tests/archive/zipfixtures.h"
#include "tests/support/files.h"

namespace
{

// A damaged size field can claim up to 4 GB, so this bounds the buffers that are allocated from
// such fields.
constexpr uint32_t MAX_ENTRY = 16 * 1024 * 1024;

// A result is a byte count or an error code. The positive codes 1 to 5 look like counts, so they
// are accepted even when the entry is smaller than that.
bool IsZipReadResult(int n, uint32_t size)
{
  return (n >= 0 && static_cast<uint32_t>(n) <= size) || (n >= 1 && n <= 5) || n == UNZ_READ_ERROR ||
         (n <= -2 && n >= -6) || n == UNZ_BAD_ARGUMENT;
}

// Reads every entry of the archive; false when a result is not one the
// reader may give.
bool ReadWholeZip(const std::string& path)
{
  ZipArchive* zip = ZipOpenArchive(path.c_str());
  // Refusing a damaged archive is a proper outcome, so there is nothing more to check.
  if (!zip)
    return true;
  bool sane = true;
  for (int r = ZipGoToFirstEntry(zip); r == UNZ_OK; r = ZipGoToNextEntry(zip))
  {
    uint32_t size = zip->Current.uncompressed_size;
    int open = ZipOpenCurrentEntry(zip);
    if (open != UNZ_OK)
    {
      sane = sane && (open == UNZ_BAD_ARCHIVE || open == UNZ_CANNOT_OPEN_ENTRY || open == UNZ_BAD_ARGUMENT);
      // The entry did not open, so there is none to close before going on to the next.
      continue;
    }
    // An entry that claims more is opened and closed without being read, and its close result is
    // still checked.
    if (size <= MAX_ENTRY)
    {
      Bytes out(size);
      int n = ZipReadCurrentEntry(zip, out.data(), size);
      sane = sane && IsZipReadResult(n, size);
    }
    int close = ZipCloseCurrentEntry(zip);
    sane = sane && (close == UNZ_OK || close == UNZ_CRC_MISMATCH);
  }
  unzClose(zip);
  uint8_t* rom = new uint8_t[8 * 1024 * 1024 + 512];
  // Starting at -1 makes the last check fail unless the loader sets both values, also when it
  // loads nothing.
  int32_t total = -1, headers = -1;
  int loaded = LoadRomImageFromZip(rom, path.c_str(), &total, &headers);
  delete[] rom;
  return sane && (loaded == 0 || loaded == 1) && total >= 0 && headers >= 0;
}

void ExtractWholeSet(const std::string& path)
{
  CabinetRecord* set = CabOpenCabinetSet(path.c_str());
  if (!set)
    return;
  // The extraction state is global and outlives each set, so a folder left from an earlier set,
  // freed by then, is not carried into this one.
  g_CabExtract.Folder = nullptr;
  for (CabFileRecord* f = CabLinkSplitFiles(set); f; f = f->SetNext)
  {
    if (f->Size > MAX_ENTRY)
      continue;
    Bytes out(f->Size);
    // The result is not looked at: for cabinets the test only asks that the call returns, and in
    // time.
    CabExtractFileToMemory(f, out.data());
  }
  CabFreeCabinetList(set);
}

// Every member of the LHA archive, then the picker on it; false when a
// result is not one the reader may give.
bool ExtractWholeLha(const std::string& path)
{
  bool sane = true;
  LhaArchive a;
  int open = LhaOpenArchive(path.c_str(), &a);
  sane = open == LHA_OK || open == LHA_ERR_OPEN || open == LHA_ERR_HEADER;
  // Entries are numbered from 1. When the headers cannot all be read, no extraction is tried and
  // the archive is only closed.
  if (open == LHA_OK && LhaReadAllHeaders(&a) == LHA_OK)
    for (uint32_t i = 1; i <= a.Count; i++)
    {
      LhaSelectEntryByIndex(&a, i);
      // A large member is cut to the limit and still decoded, unlike in the other readers here, so
      // the extractor also has to respect a buffer smaller than the member claims.
      uint32_t size = a.Current->UncompressedSize < MAX_ENTRY ? a.Current->UncompressedSize : MAX_ENTRY;
      Bytes out(size);
      sane = sane && LhaExtractSelectedEntry(out.data(), size) <= size;
      // This takes no archive and tells of the extraction just made, so it has to be read before
      // the next one.
      int r = LhaExtractResult();
      sane = sane && (r == LHA_OK || r == LHA_ERR_OPEN || r == LHA_ERR_HEADER || r == LHA_ERR_DATA ||
                      r == LHA_ERR_CRC);
    }
  // An archive with a bad header is closed as well; only one that could not be opened is not.
  if (open != LHA_ERR_OPEN)
    LhaCloseArchive(&a);
  return sane;
}

void ExtractWholeRar(const std::string& path)
{
  RarArchiveImage* image = RarLoadArchiveImage(path.c_str());
  if (!image)
    return;
  // Starting from null leaves the loop nothing to walk if the listing sets no entries.
  RarEntry* list = nullptr;
  RarListEntries(image, &list);
  for (RarEntry* e = list; e; e = e->Next)
  {
    if (e->UnpackedSize > MAX_ENTRY)
      continue;
    // Each extraction hands over a buffer that is freed here. Null at the start keeps the free
    // harmless when none was allocated.
    uint8_t* data = nullptr;
    uint32_t length = 0;
    RarExtractEntryByName(&data, &length, e->Name, image, nullptr);
    std::free(data);
  }
  RarFreeEntryList(image, list);
}

// The picker's whole load; false when its outputs are out of range.
bool PickFromArchive(const std::string& path)
{
  uint8_t* rom = new uint8_t[8 * 1024 * 1024 + 512];
  int32_t total = -1, headers = -1;
  bool loaded = LoadRomImageFromArchive(rom, path.c_str(), &total, &headers, 0, 0);
  delete[] rom;
  // The totals must be in range even after a failed load, and a failure must come with a message
  // to show.
  return total >= 0 && total <= 8 * 1024 * 1024 + 512 && headers >= 0 && headers <= 1 &&
         (loaded || std::string(DescribeArchiveLoadFailure()) != "");
}

enum FixtureKind
{
  ZIP_FIXTURE,
  CAB_FIXTURE,
  LHA_FIXTURE,
  RAR_FIXTURE,
};

// The test writes all the files into one folder and opens only `name`, so `name` has to be among
// them. The kind picks the reader.
struct Fixture
{
  std::string name; // the file the reader opens; set members sit beside it
  std::vector<std::pair<std::string, Bytes>> files;
  FixtureKind kind;
};

// The mutations of one file: cut at spread points, and single bits flipped
// at pseudo-random places, more of them near the start and the end where
// the headers and directories lie.
std::vector<Bytes> Mutations(const Bytes& b, uint32_t seed)
{
  // The order is fixed, which tells what a mutation number in a failure means: 0 to 23 are cuts,
  // 24 lacks only the last byte, and 25 to 114 have flipped bits. The input must not be empty,
  // because of the end() - 1 and the remainders by its size.
  std::vector<Bytes> out;
  // A file of 1000 bytes is cut to 40, 80 and so on up to 960 bytes.
  for (int i = 1; i <= 24; i++)
    out.emplace_back(b.begin(), b.begin() + static_cast<long>(b.size() * i / 25));
  out.emplace_back(b.begin(), b.end() - 1);
  // The low bit keeps x from being 0, a value that the shifts below would never leave.
  uint32_t x = seed | 1;
  auto next = [&x]()
  {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  };
  for (int i = 0; i < 90; i++)
  {
    Bytes m = b;
    size_t at;
    switch (i % 3)
    {
      case 0: at = next() % std::min<size_t>(b.size(), 300); break;
      // For 1000 bytes this picks a place from 700 to 999.
      case 1: at = b.size() - 1 - next() % std::min<size_t>(b.size(), 300); break;
      default: at = next() % b.size(); break;
    }
    m[at] ^= static_cast<uint8_t>(1u << (next() % 8));
    // Every fifth copy also gets a whole byte inverted. If it is the byte just changed, the two
    // changes cannot cancel out, so the copy still differs from the original.
    if (i % 5 == 0)
      m[next() % b.size()] ^= 0xFF;
    out.push_back(m);
  }
  return out;
}

// Builds all fixtures in memory first, then writes each one out, damages one file at a time and
// runs the matching readers on it. It needs zip, gcab and jlha on the path, and any failed build
// step ends the test.
TEST(DamagedArchives, EveryReaderEndsWithAResultCode)
{
  std::string folder = MakeTempFolder();
  Bytes plain = MakePayload(40000, 31);
  ASSERT_TRUE(WriteFileBytes(folder + "/game.sfc", plain));
  ASSERT_EQ(
      RunCommand("cd " + Quote(folder) +
                 " && zip -q -0 stored.zip game.sfc && zip -q -9 deflated.zip game.sfc"
                 " && gcab -c -n gstored.cab game.sfc && gcab -c -z -n gmszip.cab game.sfc >/dev/null 2>&1"),
      0);
  std::vector<Fixture> fixtures;
  // The bytes are kept in memory, since the files on disk are overwritten by the damaged copies
  // later.
  for (const char* name : {"stored.zip", "deflated.zip"})
    fixtures.push_back({name, {{name, ReadFileBytes(folder + "/" + name)}}, ZIP_FIXTURE});
  for (const char* name : {"gstored.cab", "gmszip.cab"})
    fixtures.push_back({name, {{name, ReadFileBytes(folder + "/" + name)}}, CAB_FIXTURE});
  struct Legacy
  {
    const char* name;
    uint16_t method;
    bool dictionary_8k, literal_tree;
  } legacy[] = {{"shrink.zip", 1, false, false},
                {"reduce.zip", 4, false, false},
                {"implode-tree.zip", 6, true, true},
                {"implode-raw.zip", 6, false, false}};
  for (const Legacy& l : legacy)
    fixtures.push_back({l.name,
                        {{l.name, BuildZip({MakeLegacyEntry("game.sfc", l.method, plain, l.dictionary_8k,
                                                            l.literal_tree)})}},
                        ZIP_FIXTURE});
  CabOptions lzx;
  lzx.method = CAB_METHOD_LZX;
  lzx.lzx.kinds = {LZX_VERBATIM, LZX_ALIGNED, LZX_UNCOMPRESSED};
  lzx.lzx.block_size = 15000;
  fixtures.push_back({"lzx.cab", {{"lzx.cab", BuildCabinet({{"game.sfc", plain}}, lzx)}}, CAB_FIXTURE});
  CabOptions stored;
  auto set =
      BuildCabinetSet({{"game.sfc", MakePayload(90000, 32)}}, stored, {"set1.cab", "set2.cab", "set3.cab"});
  fixtures.push_back(
      {"set1.cab", {{"set1.cab", set[0]}, {"set2.cab", set[1]}, {"set3.cab", set[2]}}, CAB_FIXTURE});

  // LHA: jlha's methods at each header level, and every method of our own
  // encoders.
  for (const char* options : {"0z", "1o5", "2o6", "0o7", "2o5"})
  {
    std::string name = std::string("jlha-") + options + ".lzh";
    ASSERT_EQ(
        RunCommand("cd " + Quote(folder) + " && jlha c" + options + " " + name + " game.sfc >/dev/null 2>&1"),
        0);
    fixtures.push_back({name, {{name, ReadFileBytes(folder + "/" + name)}}, LHA_FIXTURE});
  }
  int level = 0;
  for (const char* method : {"-lh1-", "-lh2-", "-lh3-", "-lh4-", "-lzs-", "-lz5-"})
  {
    std::string name = std::string("encoded") + method + ".lzh";
    // The header level goes round 0, 1, 2 over the methods, so -lh1- and -lh4- get level 0, -lh2-
    // and -lzs- level 1, -lh3- and -lz5- level 2.
    Bytes archive = BuildLha({MakeLhaMember("game.sfc", method, plain, level++ % 3)});
    fixtures.push_back({name, {{name, archive}}, LHA_FIXTURE});
  }

  // RAR: stored, packed with several table sets, multimedia, and a set.
  RarFixtureMember stored_rar;
  stored_rar.name = "game.sfc";
  stored_rar.plain = plain;
  stored_rar.packed = false;
  RarFixtureMember packed_rar = stored_rar;
  packed_rar.packed = true;
  packed_rar.pack.symbols_per_table = 4000;
  // Each member starts as a copy of the one before, so the audio member keeps the 4000 symbols per
  // table.
  RarFixtureMember audio_rar = packed_rar;
  audio_rar.pack.audio_channels = 2;
  fixtures.push_back({"stored.rar", {{"stored.rar", BuildRar({stored_rar})}}, RAR_FIXTURE});
  fixtures.push_back({"packed.rar", {{"packed.rar", BuildRar({packed_rar})}}, RAR_FIXTURE});
  fixtures.push_back({"audio.rar", {{"audio.rar", BuildRar({audio_rar})}}, RAR_FIXTURE});
  auto volumes = BuildRarVolumes(packed_rar, 3);
  fixtures.push_back(
      {"vol.rar", {{"vol.rar", volumes[0]}, {"vol.r00", volumes[1]}, {"vol.r01", volumes[2]}}, RAR_FIXTURE});

  for (const Fixture& f : fixtures)
  {
    SCOPED_TRACE(f.name);
    for (const auto& [name, bytes] : f.files)
      ASSERT_TRUE(WriteFileBytes(folder + "/" + name, bytes));
    // Each member of a set is damaged in turn, the others kept whole.
    for (size_t member = 0; member < f.files.size(); member++)
    {
      const auto& [name, bytes] = f.files[member];
      // The seed comes from the size and the index alone, so a file of the same size is damaged at
      // the same places in every run.
      auto mutations = Mutations(bytes, static_cast<uint32_t>(bytes.size() + member));
      for (size_t i = 0; i < mutations.size(); i++)
      {
        SCOPED_TRACE(name + " mutation " + std::to_string(i));
        ASSERT_TRUE(WriteFileBytes(folder + "/" + name, mutations[i]));
        auto start = std::chrono::steady_clock::now();
        // The reader is always given the fixture's main file, even when the damage is in another
        // member of the set.
        std::string path = folder + "/" + f.name;
        switch (f.kind)
        {
          case ZIP_FIXTURE: EXPECT_TRUE(ReadWholeZip(path)); break;
          case CAB_FIXTURE: ExtractWholeSet(path); break;
          case LHA_FIXTURE:
            EXPECT_TRUE(ExtractWholeLha(path));
            // The zip case needs no such call, as ReadWholeZip ends with a whole load of its own.
            EXPECT_TRUE(PickFromArchive(path));
            break;
          case RAR_FIXTURE:
            ExtractWholeRar(path);
            EXPECT_TRUE(PickFromArchive(path));
            break;
        }
        // The time covers all the readers run on this copy together.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
      }
      // Without this the next member's turn would run with two damaged files.
      ASSERT_TRUE(WriteFileBytes(folder + "/" + name, bytes));
    }
  }
}

} // namespace
