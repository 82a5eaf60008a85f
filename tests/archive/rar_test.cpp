// The RAR reader and the 2.0 decompressor, on archives from our test-side
// writer that unar checks.
#include <cstdlib>
#include <gtest/gtest.h>

#include "archive/rar.h"
#include "tests/archive/codes.h"
#include "tests/archive/rarfixtures.h"
#include "tests/support/files.h"

namespace
{

// Holds what ReadRar saw. When the load fails, the remaining fields keep their defaults, so a case
// can expect no names and no extraction. The vectors are copies and outlive the image and the
// list.
struct RarRead
{
  bool loaded = false;
  std::vector<std::string> names;
  std::vector<uint32_t> packed_sizes;
  bool extracted = false;
  Bytes data;
};

// Loads the archive, lists it and extracts the first member listed.
RarRead ReadRar(const std::string& path)
{
  // The tests ask RarLastResult after this function returns. A failed load leaves before the
  // extraction, so the text they get is then the load's; otherwise the last step that sets out to
  // produce bytes is the extraction.
  RarRead r;
  RarArchiveImage* image = RarLoadArchiveImage(path.c_str());
  if (!image)
    return r;
  r.loaded = true;
  RarEntry* list = nullptr;
  RarListEntries(image, &list);
  for (RarEntry* e = list; e; e = e->Next)
  {
    r.names.push_back(e->Name);
    r.packed_sizes.push_back(e->PackedSize);
  }
  // The size comes from the archive's own header, so a wrong one could ask for a huge buffer.
  // Above 16 MiB the extraction is skipped and `extracted` stays false. An archive with no members
  // takes the same way out.
  if (list && list->UnpackedSize <= 16 * 1024 * 1024)
  {
    uint8_t* data = nullptr;
    uint32_t length = 0;
    // The lookup goes by name even though the entry is at hand, so the name that was listed has to
    // lead back to its member.
    r.extracted = RarExtractEntryByName(&data, &length, list->Name, image, nullptr);
    if (data)
      r.data.assign(data, data + length);
    // The bytes were copied into `r.data` above, so the C buffer can go now. After a failure the
    // pointer may still be null, which std::free accepts.
    std::free(data);
  }
  RarFreeEntryList(image, list);
  return r;
}

// Gives a test its own temporary folder, set up before its body runs. Write returns the full path
// so that it can be nested in a ReadRar call, and it reports a failed write with EXPECT, which
// lets the test go on.
class RarTest : public ::testing::Test
{
protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string Write(const std::string& name, const Bytes& bytes)
  {
    EXPECT_TRUE(WriteFileBytes(Path(name), bytes));
    return Path(name);
  }
  // What unar extracts from the archive (its first member), or nothing.
  Bytes Unar(const std::string& path)
  {
    std::string out = Path("unar.out");
    std::remove(out.c_str());
    // A nonzero exit gives no bytes, which looks the same as an empty member. A caller that
    // expects empty contents can therefore prove nothing with this result.
    if (RunCommand("unar -q -f -o - " + Quote(path) + " > " + Quote(out) + " 2>/dev/null") != 0)
      return {};
    return ReadFileBytes(out);
  }
  std::string folder_;
};

// Leaves `data` empty, which tells BuildRar to pack or store `plain` itself. A test that sets
// `data` afterwards puts those exact bytes in the archive instead.
RarFixtureMember Member(const std::string& name, const Bytes& plain, bool packed = true)
{
  RarFixtureMember m;
  m.name = name;
  m.plain = plain;
  m.packed = packed;
  return m;
}

// A byte stream like sampled sound: slow waves in interleaved channels.
Bytes Waves(size_t size, uint32_t channels)
{
  Bytes b(size);
  for (size_t i = 0; i < size; i++)
  {
    uint32_t ch = static_cast<uint32_t>(i % channels);
    size_t t = i / channels;
    // The sum stays within a byte for up to four channels: the wave gives 78 to 177, the channel's
    // offset adds at most 51 and the noise at most 4, so the top is 232. More channels could wrap
    // around.
    b[i] = static_cast<uint8_t>(128 + ((t * (3 + ch)) % 200) / 2 - 50 + (ch * 17) + ((t * 7919) % 5));
  }
  return b;
}

// Takes each kind of member through unar first and then through the reader. A mismatch in both
// points at the test-side writer, one in the reader alone at the reader.
TEST_F(RarTest, WrittenArchivesPassUnarAndExtract)
{
  struct Case
  {
    std::string name;
    RarFixtureMember member;
  };
  Bytes plain = MakePayload(300000, 11);
  RarFixtureMember stored = Member("game.smc", plain, false);
  RarFixtureMember packed = Member("game.smc", plain);
  RarFixtureMember tables = Member("game.smc", plain);
  tables.pack.symbols_per_table = 20000; // later table sets change the earlier lengths
  RarFixtureMember far = Member("game.smc", Bytes());
  {
    // Repeats reaching 0x2000 and 0x40000 back, where lengths grow.
    Bytes noise = MakePayload(0x50000, 12);
    // The mixing breaks up repeats within the payload itself, so that the copies appended below
    // stand out as the long-distance ones.
    for (size_t i = 0; i < noise.size(); i++)
      noise[i] = static_cast<uint8_t>(noise[i] ^ ((i * 2654435761u) >> 11));
    far.plain = noise;
    Bytes head(noise.begin(), noise.begin() + 3000);
    // The first 3000 bytes come again at 0x50000, which is 0x50000 back and past the second limit.
    // The next block starts at 0x50BB8 and copies from 0x48000, so it reaches 0x8BB8 back, between
    // the two limits.
    far.plain.insert(far.plain.end(), head.begin(), head.end());
    far.plain.insert(far.plain.end(), noise.begin() + 0x48000, noise.begin() + 0x49000);
  }
  std::vector<Case> cases = {{"stored", stored}, {"packed", packed}, {"table sets", tables}, {"far", far}};
  // The stream stores the channel count less one in two bits, so 1 and 4 are the ends of what it
  // can hold.
  for (uint32_t channels : {1u, 3u, 4u})
  {
    RarFixtureMember audio = Member("sound.smc", Waves(60000, channels));
    audio.pack.audio_channels = channels;
    cases.push_back({"audio " + std::to_string(channels), audio});
  }
  RarFixtureMember empty = Member("empty.smc", {});
  cases.push_back({"empty", empty});
  RarFixtureMember solid = Member("game.smc", MakePayload(5000, 13));
  solid.extra_flags = RAR_FLAG_SOLID; // the first member: nothing to go on from
  cases.push_back({"first solid", solid});
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string path = Write("written.rar", BuildRar({c.member}));
    // Unar gives no bytes on failure too, so for the empty member this comparison would pass
    // whatever unar did.
    if (!c.member.plain.empty())
    {
      EXPECT_TRUE(Unar(path) == c.member.plain) << "unar reads other bytes";
    }
    RarRead r = ReadRar(path);
    ASSERT_TRUE(r.loaded);
    // This has to be an ASSERT, since the next line indexes the first name.
    ASSERT_EQ(r.names.size(), 1u);
    EXPECT_EQ(r.names[0], c.member.name);
    EXPECT_TRUE(r.extracted);
    EXPECT_TRUE(r.data == c.member.plain);
  }
}

TEST_F(RarTest, VolumeSetsJoinTheFirstMember)
{
  Bytes plain = MakePayload(250000, 14);
  RarFixtureMember m = Member("game.smc", plain);
  auto volumes = BuildRarVolumes(m, 3);
  // The first volume has the plain extension and the numbering starts at r00 with the second, so
  // part i has the number i - 1.
  std::vector<std::string> names = {"game.rar", "game.r00", "game.r01"};
  uint32_t total = 0;
  for (size_t i = 0; i < volumes.size(); i++)
  {
    Write(names[i], volumes[i]);
    total += static_cast<uint32_t>(volumes[i].size()); // an upper bound of the packed parts
  }
  EXPECT_TRUE(Unar(Path("game.rar")) == plain) << "unar reads other bytes";
  RarRead r = ReadRar(Path("game.rar"));
  ASSERT_TRUE(r.loaded);
  ASSERT_EQ(r.names.size(), 1u);
  // The listing shows one member whose packed size is the sum over the three parts. Packing the
  // same bytes again with default options gives that length, because the volumes are cuts of one
  // such stream.
  EXPECT_EQ(r.packed_sizes[0], EncodeRar20(plain, {}).size());
  EXPECT_LT(r.packed_sizes[0], total);
  EXPECT_TRUE(r.extracted);
  EXPECT_TRUE(r.data == plain);

  // Seven parts: the set ends at game.r05, whose member does not go on.
  auto seven = BuildRarVolumes(Member("game.smc", plain, false), 7);
  std::string folder7 = Path("seven");
  ASSERT_EQ(RunCommand("mkdir -p " + Quote(folder7)), 0);
  for (size_t i = 0; i < seven.size(); i++)
    ASSERT_TRUE(WriteFileBytes(
        folder7 + "/" + (i == 0 ? std::string("game.rar") : "game.r0" + std::to_string(i - 1)), seven[i]));
  // Puts an unrelated archive under the next name in the sequence. A reader that went on by file
  // name alone, without looking at the flag in game.r05, would take it into the set.
  ASSERT_TRUE(WriteFileBytes(folder7 + "/game.r06", BuildRar({Member("other.smc", plain, false)}, 1)));
  r = ReadRar(folder7 + "/game.rar");
  EXPECT_TRUE(r.extracted);
  EXPECT_TRUE(r.data == plain);
  // A missing volume fails the load.
  std::remove((folder7 + "/game.r03").c_str());
  EXPECT_FALSE(ReadRar(folder7 + "/game.rar").loaded);
  EXPECT_STREQ(RarResultText(RarLastResult()), "a volume of the set is missing");
  // A FIFO in a volume's place is refused as a missing volume, never waited
  // on (no writer ever comes).
  ASSERT_EQ(RunCommand("mkfifo " + Quote(folder7 + "/game.r03")), 0);
  EXPECT_FALSE(ReadRar(folder7 + "/game.rar").loaded);
  EXPECT_STREQ(RarResultText(RarLastResult()), "a volume of the set is missing");
}

TEST_F(RarTest, ListingAndExtractionRules)
{
  Bytes rom = MakePayload(40000, 15);
  Bytes readme = MakePayload(2000, 16);
  RarFixtureMember newer = Member("game.smc", rom);
  // Changes the version byte in the header and nothing else. The packed data are still ordinary
  // 2.0 data, so the refusal has to come from the version.
  newer.unpack_version = 29;
  RarFixtureMember encrypted = Member("game.smc", rom);
  // Sets the header flag alone; the data stay as packed. The case checks that the flag is enough
  // to refuse the member.
  encrypted.extra_flags = RAR_FLAG_ENCRYPTED;
  RarFixtureMember bad = Member("game.smc", rom);
  bad.bad_crc = true;
  RarFixtureMember bad_stored = Member("game.smc", rom, false);
  bad_stored.bad_crc = true;
  Bytes sfx(5000, 'M');
  Bytes plain_archive = BuildRar({Member("game.smc", rom)});
  // The marker now starts at offset 5000. The case expects a refusal, so the reader must not
  // search for a marker further in.
  sfx.insert(sfx.end(), plain_archive.begin(), plain_archive.end());
  // In "readme first" the archive has two members but one expected name: the listing ends with the
  // first member, and that is the one extracted.
  struct Case
  {
    std::string name;
    Bytes archive;
    bool loaded;
    std::vector<std::string> names;
    bool extracted;
    std::string failure;
  } cases[] = {
      {"readme first",
       BuildRar({Member("readme.txt", readme), Member("game.smc", rom)}),
       true,
       {"readme.txt"},
       true,
       ""},
      {"newer version", BuildRar({newer}), true, {"game.smc"}, false, "its member needs a newer RAR version"},
      {"encrypted", BuildRar({encrypted}), true, {"game.smc"}, false, "its member is encrypted"},
      {"bad CRC", BuildRar({bad}), true, {"game.smc"}, false, "its member is damaged (CRC check failed)"},
      {"bad CRC stored",
       BuildRar({bad_stored}),
       true,
       {"game.smc"},
       false,
       "its member is damaged (CRC check failed)"},
      {"self-extracting stub", sfx, false, {}, false, "it is not a RAR archive"},
      {"old marker",
       {0x52, 0x45, 0x7E, 0x5E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       false,
       {},
       false,
       "it is not a RAR archive"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    RarRead r = ReadRar(Write("rules.rar", c.archive));
    EXPECT_EQ(r.loaded, c.loaded);
    EXPECT_EQ(r.names, c.names);
    EXPECT_EQ(r.extracted, c.extracted);
    EXPECT_EQ(RarResultText(RarLastResult()), c.failure);
  }

  // Names match whatever their case and separators.
  std::string path = Write("dir.rar", BuildRar({Member("DIR/game.smc", rom)}));
  RarArchiveImage* image = RarLoadArchiveImage(path.c_str());
  ASSERT_NE(image, nullptr);
  uint8_t* data = nullptr;
  uint32_t length = 0;
  EXPECT_TRUE(RarExtractEntryByName(&data, &length, "dir\\GAME.SMC", image, nullptr));
  EXPECT_EQ(length, rom.size());
  std::free(data);
  // The name differs in its last letter. `data` still holds the freed pointer and `length` is
  // still 40000 here, so the two checks below prove that a failing call resets both.
  EXPECT_FALSE(RarExtractEntryByName(&data, &length, "dir\\GAME.SMD", image, nullptr));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(length, 0u);
  // No list was made for this image, so null stands in its place.
  RarFreeEntryList(image, nullptr);
}

// Packed data that break the decoder's rules end the member with a failure.
TEST_F(RarTest, DamagedPackedDataFail)
{
  // The header still announces the size and CRC of the 5000 plain bytes, while the given bytes go
  // in as the packed data untouched.
  auto member_with = [](const Bytes& data)
  {
    RarFixtureMember m = Member("game.smc", MakePayload(5000, 17));
    m.data = data;
    return m;
  };
  std::vector<std::pair<std::string, Bytes>> cases;
  {
    // A table set whose first bit length is code 16 (repeat the length
    // before): bit-length code with symbols 0 and 16 of one bit each.
    MsbBitWriter w;
    // Two zero bits choose LZ mode and start from zero lengths. The code lengths that follow give
    // symbol 0 the code 0 and symbol 16 the code 1.
    w.Put(0, 2);
    for (int i = 0; i < 19; i++)
      w.Put(i == 0 || i == 16 ? 1 : 0, 4);
    w.Put(1, 1); // symbol 16
    w.Put(0, 2);
    // Further zero bits keep the data from ending right at the repeat, so the decoder meets the
    // broken rule before it runs out of input.
    w.Put(0, 32);
    cases.push_back({"repeat first", w.Finish()});
  }
  {
    Bytes good = EncodeRar20(MakePayload(5000, 17), {});
    // The bytes were packed from the same payload that the header describes, so the missing second
    // half is the sole difference from a good member.
    cases.push_back({"cut short", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
  }
  // Eight bits hold the two flags and 6 of the 76 bits of code lengths, so the data end inside the
  // first table.
  cases.push_back({"one byte", {0x00}});
  for (const auto& [name, data] : cases)
  {
    SCOPED_TRACE(name);
    RarRead r = ReadRar(Write("damaged.rar", BuildRar({member_with(data)})));
    EXPECT_TRUE(r.loaded);
    EXPECT_FALSE(r.extracted);
    // A decoder failure is reported with the same text as a wrong checksum.
    EXPECT_STREQ(RarResultText(RarLastResult()), "its member is damaged (CRC check failed)");
  }
}

// Headers whose sizes point outside the file never let the load write
// outside its image.
TEST_F(RarTest, HeaderSizesOutsideTheFileAreRefused)
{
  // The offsets below follow from the layout: the marker takes 7 bytes and the main header 13, so
  // the main header's size is at 12 and the member header starts at 20. Within that header the
  // size is at 5 and the packed size at 7 to 10.
  Bytes good = BuildRar({Member("game.smc", MakePayload(3000, 18))});
  Bytes main_size = good;
  main_size[12] = 0xF0, main_size[13] = 0xFF; // M
  Bytes member_size = good;
  member_size[20 + 5] = 0xFF, member_size[20 + 6] = 0xFF; // F
  Bytes packed_size = good;
  packed_size[20 + 7] = 0xFF, packed_size[20 + 10] = 0x7F; // P
  // A member header has 32 fixed bytes before its name. A size of 10 would end it in the middle of
  // those fields.
  Bytes short_header = good;
  short_header[20 + 5] = 10, short_header[20 + 6] = 0;
  for (const auto& [name, bytes] :
       std::vector<std::pair<std::string, Bytes>>{{"M", main_size},
                                                  {"F", member_size},
                                                  {"P", packed_size},
                                                  {"F below 32", short_header},
                                                  {"marker only", {good.begin(), good.begin() + 7}}})
  {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReadRar(Write("sizes.rar", bytes)).loaded);
  }
}

} // namespace
