// Truncated and bit-flipped copies of every kind of fixture go through the
// readers: each must end with a result code, never a crash or a hang (the
// sanitizer build runs this too).
#include <chrono>
#include <gtest/gtest.h>

#include "archive/cabinet.h"
#include "archive/zip.h"
#include "common/cart/loadzip.h"
#include "tests/archive/cabfixtures.h"
#include "tests/archive/codes.h"
#include "tests/archive/zipfixtures.h"
#include "tests/support/files.h"

namespace
{

constexpr uint32_t MAX_ENTRY = 16 * 1024 * 1024;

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
  if (!zip)
    return true;
  bool sane = true;
  for (int r = ZipGoToFirstEntry(zip); r == UNZ_OK; r = ZipGoToNextEntry(zip))
  {
    uint32_t size = zip->current.uncompressed_size;
    int open = ZipOpenCurrentEntry(zip);
    if (open != UNZ_OK)
    {
      sane = sane && (open == UNZ_BAD_ARCHIVE || open == UNZ_CANNOT_OPEN_ENTRY || open == UNZ_BAD_ARGUMENT);
      continue;
    }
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
  g_CabExtract.folder = nullptr;
  for (CabFileRecord* f = CabLinkSplitFiles(set); f; f = f->set_next)
  {
    if (f->size > MAX_ENTRY)
      continue;
    Bytes out(f->size);
    CabExtractFileToMemory(f, out.data());
  }
  CabFreeCabinetList(set);
}

struct Fixture
{
  std::string name; // the file the reader opens; set members sit beside it
  std::vector<std::pair<std::string, Bytes>> files;
  bool cabinet;
};

// The mutations of one file: cut at spread points, and single bits flipped
// at pseudo-random places, more of them near the start and the end where
// the headers and directories lie.
std::vector<Bytes> Mutations(const Bytes& b, uint32_t seed)
{
  std::vector<Bytes> out;
  for (int i = 1; i <= 24; i++)
    out.emplace_back(b.begin(), b.begin() + static_cast<long>(b.size() * i / 25));
  out.emplace_back(b.begin(), b.end() - 1);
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
      case 1: at = b.size() - 1 - next() % std::min<size_t>(b.size(), 300); break;
      default: at = next() % b.size(); break;
    }
    m[at] ^= static_cast<uint8_t>(1u << (next() % 8));
    if (i % 5 == 0)
      m[next() % b.size()] ^= 0xFF;
    out.push_back(m);
  }
  return out;
}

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
  for (const char* name : {"stored.zip", "deflated.zip"})
    fixtures.push_back({name, {{name, ReadFileBytes(folder + "/" + name)}}, false});
  for (const char* name : {"gstored.cab", "gmszip.cab"})
    fixtures.push_back({name, {{name, ReadFileBytes(folder + "/" + name)}}, true});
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
                        false});
  CabOptions lzx;
  lzx.method = CAB_METHOD_LZX;
  lzx.lzx.kinds = {LZX_VERBATIM, LZX_ALIGNED, LZX_UNCOMPRESSED};
  lzx.lzx.block_size = 15000;
  fixtures.push_back({"lzx.cab", {{"lzx.cab", BuildCabinet({{"game.sfc", plain}}, lzx)}}, true});
  CabOptions stored;
  auto set =
      BuildCabinetSet({{"game.sfc", MakePayload(90000, 32)}}, stored, {"set1.cab", "set2.cab", "set3.cab"});
  fixtures.push_back({"set1.cab", {{"set1.cab", set[0]}, {"set2.cab", set[1]}, {"set3.cab", set[2]}}, true});

  for (const Fixture& f : fixtures)
  {
    SCOPED_TRACE(f.name);
    for (const auto& [name, bytes] : f.files)
      ASSERT_TRUE(WriteFileBytes(folder + "/" + name, bytes));
    // Each member of a set is damaged in turn, the others kept whole.
    for (size_t member = 0; member < f.files.size(); member++)
    {
      const auto& [name, bytes] = f.files[member];
      auto mutations = Mutations(bytes, static_cast<uint32_t>(bytes.size() + member));
      for (size_t i = 0; i < mutations.size(); i++)
      {
        SCOPED_TRACE(name + " mutation " + std::to_string(i));
        ASSERT_TRUE(WriteFileBytes(folder + "/" + name, mutations[i]));
        auto start = std::chrono::steady_clock::now();
        if (f.cabinet)
          ExtractWholeSet(folder + "/" + f.name);
        else
          EXPECT_TRUE(ReadWholeZip(folder + "/" + f.name));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
      }
      ASSERT_TRUE(WriteFileBytes(folder + "/" + name, bytes));
    }
  }
}

} // namespace
