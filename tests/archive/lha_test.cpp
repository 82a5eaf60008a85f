// The LHA reader and its decoders: archives from jlha, members from our
// test-side encoders that lhasa checks, and hand-made headers and streams.
#include <gtest/gtest.h>

#include "archive/lha.h"
#include "tests/archive/codes.h"
#include "tests/archive/lhafixtures.h"
#include "tests/support/files.h"

namespace
{

struct Extracted
{
  std::string name;
  std::string method;
  Bytes data;
  int result = 0;
};

struct Listing
{
  int open = -9;
  int headers = -9;
  std::vector<Extracted> members;
};

// Opens the archive, reads every header and extracts every member whole.
Listing ExtractAll(const std::string& path)
{
  Listing l;
  LhaArchive a;
  l.open = LhaOpenArchive(path.c_str(), &a);
  if (l.open == LHA_ERR_OPEN)
    return l;
  if (l.open == LHA_OK)
  {
    l.headers = LhaReadAllHeaders(&a);
    if (l.headers == LHA_OK)
      for (uint32_t i = 1; i <= a.Count; i++)
      {
        LhaSelectEntryByIndex(&a, i);
        Extracted e{a.Current->Name, a.Current->Method, Bytes(a.Current->UncompressedSize), 0};
        e.data.resize(LhaExtractSelectedEntry(e.data.data(), static_cast<uint32_t>(e.data.size())));
        e.result = LhaExtractResult();
        l.members.push_back(e);
      }
  }
  LhaCloseArchive(&a);
  return l;
}

class LhaTest : public ::testing::Test
{
protected:
  void SetUp() override { folder_ = MakeTempFolder(); }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string Write(const std::string& name, const Bytes& bytes)
  {
    EXPECT_TRUE(WriteFileBytes(Path(name), bytes));
    return Path(name);
  }
  std::string folder_;
};

TEST_F(LhaTest, JlhaArchivesOfEveryLevelExtract)
{
  Bytes readme = MakePayload(3000, 1);
  Bytes rom = MakePayload(200000, 2);
  ASSERT_TRUE(WriteFileBytes(Path("readme.txt"), readme));
  ASSERT_TRUE(WriteFileBytes(Path("game.sfc"), rom));
  struct Case
  {
    const char* options; // jlha's: header level, then the method
    const char* method;
  } cases[] = {{"0z", "-lh0-"},  {"1z", "-lh0-"},  {"2z", "-lh0-"},  {"0o5", "-lh5-"},
               {"1o5", "-lh5-"}, {"2o5", "-lh5-"}, {"0o6", "-lh6-"}, {"1o6", "-lh6-"},
               {"2o6", "-lh6-"}, {"0o7", "-lh7-"}, {"1o7", "-lh7-"}, {"2o7", "-lh7-"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.options);
    std::string name = std::string("jlha-") + c.options + ".lzh";
    ASSERT_EQ(RunCommand("cd " + Quote(folder_) + " && jlha c" + c.options + " " + name +
                         " readme.txt game.sfc >/dev/null 2>&1"),
              0);
    Listing l = ExtractAll(Path(name));
    ASSERT_EQ(l.open, LHA_OK);
    ASSERT_EQ(l.headers, LHA_OK);
    ASSERT_EQ(l.members.size(), 2u);
    EXPECT_EQ(l.members[0].name, "README.TXT");
    EXPECT_EQ(l.members[1].name, "GAME.SFC");
    for (const Extracted& e : l.members)
    {
      EXPECT_EQ(e.method, c.method);
      EXPECT_EQ(e.result, LHA_OK) << e.name;
    }
    EXPECT_TRUE(l.members[0].data == readme);
    EXPECT_TRUE(l.members[1].data == rom);
    EXPECT_EQ(LhaProbeArchive(Path(name).c_str()), LHA_OK);
  }
}

TEST_F(LhaTest, EncodedMethodsPassLhasaAndDecode)
{
  // Long enough for several static blocks, the -lh2- position tree to grow
  // to all 128 symbols and the adaptive trees to be rebuilt with halved
  // counts.
  Bytes plain = MakePayload(420000, 3);
  // Debian's lhasa knows neither -lh2- nor -lh3- (and unar extracts no
  // -lh2- and fails on -lh3-): those two are checked by the round trip.
  struct Case
  {
    const char* method;
    int level;
    bool fixed_lh3;
    bool lhasa_knows;
  } cases[] = {{"-lh1-", 2, false, true}, {"-lh2-", 1, false, false}, {"-lh3-", 0, false, false},
               {"-lh3-", 2, true, false}, {"-lh4-", 2, false, true},  {"-lh5-", 1, false, true},
               {"-lh6-", 0, false, true}, {"-lh7-", 2, false, true},  {"-lzs-", 2, false, true},
               {"-lz5-", 1, false, true}, {"-lh0-", 0, false, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.method) + " level " + std::to_string(c.level));
    LhaFixtureMember m = MakeLhaMember("game.sfc", c.method, plain, c.level);
    if (c.fixed_lh3)
      m.data = EncodeLh3(plain, false);
    std::string path = Write("encoded.lzh", BuildLha({m}));
    if (c.lhasa_knows)
    {
      EXPECT_EQ(RunCommand("lhasa -pq " + Quote(path) + " > " + Quote(Path("lhasa.out")) + " 2>/dev/null"),
                0);
      EXPECT_TRUE(ReadFileBytes(Path("lhasa.out")) == plain) << "lhasa reads other bytes";
    }
    Listing l = ExtractAll(path);
    ASSERT_EQ(l.members.size(), 1u);
    EXPECT_EQ(l.members[0].result, LHA_OK);
    EXPECT_TRUE(l.members[0].data == plain);
  }
}

TEST_F(LhaTest, HeaderRules)
{
  Bytes rom = MakePayload(40000, 4);
  auto member = [&](const std::string& name, int level) { return MakeLhaMember(name, "-lh0-", rom, level); };
  LhaFixtureMember long_ext = member("x", 2);
  long_ext.extended.push_back({1, Bytes(101, 'n')}); // a name of 101 characters before the short one
  LhaFixtureMember ext_100 = member("x", 2);
  ext_100.name = std::string(100, 'm');
  LhaFixtureMember dir = member("dir", 1);
  dir.method = "-lhd-";
  dir.plain.clear();
  dir.data.clear();
  // A level-2 header of exactly 256 bytes: 26, the name's extended header
  // (11) and one of 219.
  LhaFixtureMember paged = member("game.sfc", 2);
  paged.extended.push_back({0x7F, Bytes(216, 0)});
  ASSERT_EQ(BuildLha({paged})[0], 0);
  ASSERT_EQ(BuildLha({paged})[1], 1);
  LhaFixtureMember level3 = member("game.sfc", 2);
  level3.level = 3;
  LhaFixtureMember unknown = member("odd.bin", 2);
  unknown.method = "-lh9-";
  struct Case
  {
    std::string name;
    Bytes archive;
    int open;
    int headers;
    std::vector<std::string> names;
  } cases[] = {
      {"stub within 2 KB",
       BuildLha({member("game.sfc", 2)}, true, Bytes(2030, 'S')),
       LHA_OK,
       LHA_OK,
       {"GAME.SFC"}},
      {"stub beyond 2 KB", BuildLha({member("game.sfc", 2)}, true, Bytes(2100, 'S')), LHA_ERR_HEADER, -9, {}},
      {"level-0 folder dropped", BuildLha({member("DIR\\game.smc", 0)}), LHA_OK, LHA_OK, {"GAME.SMC"}},
      {"level-2 name", BuildLha({member("game.smc", 2)}), LHA_OK, LHA_OK, {"GAME.SMC"}},
      {"kept to 13", BuildLha({member("averylongname.sfc", 1)}), LHA_OK, LHA_OK, {"AVERYLONGNAME"}},
      {"101-character level-0 name",
       BuildLha({member(std::string(101, 'a'), 0)}),
       LHA_OK,
       LHA_OK,
       {"AAAAAAAAAAAAA"}},
      {"102-character level-0 name",
       BuildLha({member(std::string(102, 'a'), 0)}),
       LHA_OK,
       LHA_ERR_HEADER,
       {}},
      {"100-character extended name", BuildLha({ext_100}), LHA_OK, LHA_OK, {"MMMMMMMMMMMMM"}},
      {"101-character extended name", BuildLha({long_ext}), LHA_OK, LHA_ERR_HEADER, {}},
      {"no final zero", BuildLha({member("game.sfc", 1)}, false), LHA_OK, LHA_ERR_HEADER, {}},
      {"directory then members",
       BuildLha({dir, member("a.sfc", 0), member("b.sfc", 2)}),
       LHA_OK,
       LHA_OK,
       {"DIR", "A.SFC", "B.SFC"}},
      {"unknown method listed", BuildLha({unknown}), LHA_OK, LHA_OK, {"ODD.BIN"}},
      {"level 3", BuildLha({level3}), LHA_OK, LHA_ERR_HEADER, {}},
      {"header of 256 bytes", BuildLha({paged, member("b.sfc", 0)}), LHA_OK, LHA_OK, {"GAME.SFC", "B.SFC"}},
      {"nothing", {}, LHA_ERR_HEADER, -9, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::string path = Write("rules.lzh", c.archive);
    LhaArchive a;
    int open = LhaOpenArchive(path.c_str(), &a);
    EXPECT_EQ(open, c.open);
    if (open == LHA_OK)
    {
      EXPECT_EQ(LhaReadAllHeaders(&a), c.headers);
      if (c.headers == LHA_OK)
      {
        std::vector<std::string> names;
        for (LhaEntry* e = a.Head; e; e = e->Next)
          names.push_back(e->Name);
        EXPECT_EQ(names, c.names);
      }
    }
    if (open != LHA_ERR_OPEN)
      LhaCloseArchive(&a);
    EXPECT_EQ(LhaProbeArchive(path.c_str()),
              c.headers == LHA_OK && !c.names.empty() ? LHA_OK : LHA_ERR_HEADER);
  }
  EXPECT_EQ(LhaProbeArchive(Path("missing.lzh").c_str()), LHA_ERR_OPEN);
}

// Headers with sizes that point outside the file or wrap.
TEST_F(LhaTest, HeadersThatLieAboutSizesAreRefused)
{
  Bytes rom = MakePayload(9000, 5);
  LhaFixtureMember one = MakeLhaMember("game.sfc", "-lh0-", rom, 1);
  Bytes level1 = BuildLha({one});
  // Level 1 counts the extended headers (here the name's, 11 bytes) in the
  // compressed size: a smaller size would go below zero.
  Bytes underflow = level1;
  underflow[7] = 5, underflow[8] = underflow[9] = underflow[10] = 0;
  // A compressed size that wraps the next header's offset.
  Bytes wrap = level1;
  wrap[7] = wrap[8] = wrap[9] = wrap[10] = 0xFF;
  // The extended-header chain runs off the end of the file.
  Bytes chain = BuildLha({MakeLhaMember("game.sfc", "-lh0-", rom, 2)});
  chain.resize(30);
  // A link smaller than its own size field and type.
  Bytes tiny = BuildLha({MakeLhaMember("game.sfc", "-lh0-", rom, 2)});
  tiny[24] = 2, tiny[25] = 0;
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, Bytes>>{
           {"underflow", underflow}, {"wrap", wrap}, {"chain", chain}, {"tiny", tiny}})
  {
    SCOPED_TRACE(name);
    Listing l = ExtractAll(Write(name + ".lzh", bytes));
    EXPECT_EQ(l.open, LHA_OK);
    EXPECT_EQ(l.headers, LHA_ERR_HEADER);
  }
}

TEST_F(LhaTest, ExtractionLimitsAndResults)
{
  Bytes rom = MakePayload(50000, 6);
  LhaFixtureMember good = MakeLhaMember("good.sfc", "-lh5-", rom, 2);
  LhaFixtureMember bad = MakeLhaMember("bad.sfc", "-lh5-", rom, 2);
  bad.bad_crc = true;
  LhaFixtureMember unknown = MakeLhaMember("odd.sfc", "-lh0-", rom, 2);
  unknown.method = "-pm2-";
  LhaFixtureMember cut = MakeLhaMember("cut.sfc", "-lh0-", rom, 2);
  std::string path = Write("limits.lzh", BuildLha({good, bad, unknown}));
  LhaArchive a;
  ASSERT_EQ(LhaOpenArchive(path.c_str(), &a), LHA_OK);
  ASSERT_EQ(LhaReadAllHeaders(&a), LHA_OK);
  ASSERT_EQ(a.Count, 3u);
  Bytes out(rom.size() + 100, 0xEE);
  // Fewer bytes than the member holds: exactly those, no CRC verdict yet.
  ASSERT_EQ(LhaSelectEntryByIndex(&a, 1), LHA_OK);
  EXPECT_EQ(LhaExtractSelectedEntry(out.data(), 1000), 1000u);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 1000, rom.begin()));
  EXPECT_EQ(LhaExtractResult(), LHA_OK);
  // More room than the member: its size, and the CRC holds.
  ASSERT_EQ(LhaSelectEntryByIndex(&a, 1), LHA_OK);
  EXPECT_EQ(LhaExtractSelectedEntry(out.data(), static_cast<uint32_t>(out.size())), rom.size());
  EXPECT_EQ(out[rom.size()], 0xEE);
  EXPECT_EQ(LhaExtractResult(), LHA_OK);
  // A member whose bytes do not match its CRC-16.
  ASSERT_EQ(LhaSelectEntryByIndex(&a, 2), LHA_OK);
  EXPECT_EQ(LhaExtractSelectedEntry(out.data(), static_cast<uint32_t>(rom.size())), rom.size());
  EXPECT_EQ(LhaExtractResult(), LHA_ERR_CRC);
  // A method outside the table yields nothing.
  ASSERT_EQ(LhaSelectEntryByIndex(&a, 3), LHA_OK);
  EXPECT_EQ(LhaExtractSelectedEntry(out.data(), static_cast<uint32_t>(rom.size())), 0u);
  EXPECT_EQ(LhaExtractResult(), LHA_ERR_HEADER);
  EXPECT_EQ(LhaSelectEntryByIndex(&a, 4), LHA_NO_ENTRY);
  EXPECT_EQ(LhaSelectEntryByIndex(&a, 0), LHA_NO_ENTRY);
  LhaCloseArchive(&a);

  // A stored member cut short by the end of the file.
  Bytes short_file = BuildLha({cut});
  short_file.resize(short_file.size() - 5000);
  short_file.push_back(0);
  Listing l = ExtractAll(Write("cut.lzh", short_file));
  EXPECT_EQ(l.headers, LHA_ERR_HEADER); // its data run past the end of the file
}

// A member of hand-written bits.
Bytes StoredStream(const std::vector<std::pair<uint32_t, uint32_t>>& bits)
{
  MsbBitWriter w;
  for (auto [value, width] : bits)
    w.Put(value, width);
  w.Put(0, 32);
  return w.Finish();
}

TEST_F(LhaTest, HandWrittenStreamsShowTheDecodingRules)
{
  struct Case
  {
    std::string name;
    std::string method;
    Bytes data;
    Bytes plain;
    int result;
  };
  std::vector<Case> cases;
  // -lh5- with a literal/length count of 0: every code is the one value of
  // the next nine bits ('Q') and takes no bits.
  cases.push_back({"constant literal", "-lh5-",
                   StoredStream({{100, 16}, {0, 5}, {0, 5}, {0, 9}, {'Q', 9}, {0, 4}, {0, 4}}),
                   Bytes(100, 'Q'), LHA_OK});
  // -lzs-: two literals, then a match with L = 0 copies two bytes.  The copy
  // starts at P + 17, here at the first byte written.
  {
    uint32_t p = (2 - 2 - 17) & 0x7FF; // copy from fill - 2
    cases.push_back({"lzs two-byte match",
                     "-lzs-",
                     StoredStream({{1, 1}, {'a', 8}, {1, 1}, {'b', 8}, {0, 1}, {p, 11}, {0, 4}}),
                     {'a', 'b', 'a', 'b'},
                     LHA_OK});
  }
  // -lz5-: a match with stored position 845 and length 13 copies thirteen
  // 'A' from the preset dictionary; a low nibble of 0 copies three bytes.
  cases.push_back({"lz5 preset", "-lz5-", {0x00, 0x4D, 0x30 | 10, 0x4D, 0x30 | 0}, Bytes(16, 'A'), LHA_OK});
  // Damaged tables: a code length above 16 (seven ones after 111), a
  // code-length count above 19, a literal count above 510, and an
  // over-subscribed code-length code (three lengths of 1).
  cases.push_back({"length above 16", "-lh5-",
                   StoredStream({{100, 16}, {3, 5}, {7, 3}, {0x3FFF, 14}, {0, 1}}), Bytes(100, 'x'),
                   LHA_ERR_DATA});
  cases.push_back(
      {"code-length count", "-lh5-", StoredStream({{100, 16}, {20, 5}}), Bytes(100, 'x'), LHA_ERR_DATA});
  cases.push_back({"literal count", "-lh5-", StoredStream({{100, 16}, {0, 5}, {3, 5}, {511, 9}}),
                   Bytes(100, 'x'), LHA_ERR_DATA});
  cases.push_back({"over-subscribed", "-lh5-",
                   StoredStream({{100, 16}, {3, 5}, {1, 3}, {1, 3}, {1, 3}, {0, 2}}), Bytes(100, 'x'),
                   LHA_ERR_DATA});
  cases.push_back({"position count", "-lh4-",
                   StoredStream({{100, 16}, {0, 5}, {0, 5}, {0, 9}, {'Q', 9}, {15, 4}}), Bytes(100, 'x'),
                   LHA_ERR_DATA});
  // A compressed member whose data end before its bytes do.
  {
    Bytes plain = MakePayload(30000, 7);
    Bytes data = EncodeLhaStatic(plain, {13, 20000});
    data.resize(data.size() / 2);
    cases.push_back({"cut", "-lh5-", data, plain, LHA_ERR_DATA});
  }
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    LhaFixtureMember m;
    m.name = "game.sfc";
    m.method = c.method;
    m.data = c.data;
    m.plain = c.plain;
    std::string path = Write("hand.lzh", BuildLha({m}));
    if (c.result == LHA_OK)
    {
      EXPECT_EQ(RunCommand("lhasa -pq " + Quote(path) + " > " + Quote(Path("lhasa.out")) + " 2>/dev/null"),
                0);
      EXPECT_TRUE(ReadFileBytes(Path("lhasa.out")) == c.plain) << "lhasa reads other bytes";
    }
    Listing l = ExtractAll(path);
    ASSERT_EQ(l.members.size(), 1u);
    EXPECT_EQ(l.members[0].result, c.result);
    if (c.result == LHA_OK)
      EXPECT_TRUE(l.members[0].data == c.plain);
    else
      EXPECT_NE(l.members[0].data.size(), c.plain.size());
  }
}

} // namespace
