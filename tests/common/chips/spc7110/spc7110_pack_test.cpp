/*
 * Writes graphics packs and usage logs to a temporary save folder, loads a cartridge, makes
 * requests through the CPU registers and checks the output buffer, the diagnostics and the log. A
 * pack is read when the cartridge loads, so its files have to be there before that. Unloading it
 * merges this run's use into the log, which is why many tests unload by hand before they read the
 * log. The builders and ParseLog spell out the file formats in bytes, so they have to change
 * together with them.
 */
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/chips/spc7110/spc7110_pack.h"
#include "common/io/cpuio.h"
#include "common/settings.h"
#include "tests/common/chips/spc7110/spc7110_images.h"
#include "tests/support/files.h"

namespace
{

// The size of the program ROM, and so the offset at which the data ROM starts in the image.
constexpr uint32_t MB = 0x100000;

// One record of index.bin takes 12 bytes: the entry, three bytes of table, then four each of
// offset and length, low byte first.
struct IndexRecord
{
  uint8_t entry;
  uint32_t table;
  uint32_t offset;
  uint32_t length;
};

// A pack folder: "index.bin" from the records, and a file per table that
// `files` holds.
void WritePackFolder(const std::string& folder, const std::vector<IndexRecord>& records,
                     const std::map<uint32_t, std::vector<uint8_t>>& files, size_t cut_index = 0)
{
  ::mkdir(folder.c_str(), 0755);
  std::vector<uint8_t> index;
  for (const IndexRecord& r : records)
  {
    index.push_back(r.entry);
    for (int i = 0; i < 3; i++)
      index.push_back(static_cast<uint8_t>(r.table >> (8 * i)));
    for (int i = 0; i < 4; i++)
      index.push_back(static_cast<uint8_t>(r.offset >> (8 * i)));
    for (int i = 0; i < 4; i++)
      index.push_back(static_cast<uint8_t>(r.length >> (8 * i)));
  }
  // Cuts bytes off the end to leave a broken record; cut_index must not exceed the size of the
  // index.
  index.resize(index.size() - cut_index);
  ASSERT_TRUE(WriteFileBytes(folder + "/index.bin", index));
  for (const auto& [table, data] : files)
  {
    char name[16];
    // Six upper-case hex digits, so table $0A0000 lies in "0A0000.bin". With a 24-bit table the
    // name takes 12 of the 16 bytes, the final zero included.
    std::snprintf(name, sizeof(name), "/%06X.bin", table);
    ASSERT_TRUE(WriteFileBytes(folder + name, data));
  }
}

std::vector<uint8_t> Numbered(size_t size, uint8_t seed)
{
  std::vector<uint8_t> data(size);
  // 13 x 256 is a multiple of 256, so without i >> 8 the pattern would repeat every 256 bytes and
  // data copied from the wrong page could pass.
  for (size_t i = 0; i < size; i++)
    data[i] = static_cast<uint8_t>(i * 13 + seed + (i >> 8));
  return data;
}

// A usage-log record: table, entry, used start and length.
struct LogRecord
{
  uint32_t table;
  uint8_t entry;
  uint16_t start;
  uint16_t length;
  // Lets whole vectors of records be compared at once.
  bool operator==(const LogRecord&) const = default;
};

std::vector<uint8_t> MakeLog(const std::vector<LogRecord>& records)
{
  // The header is 35 bytes with the record count at its start. Only the count's low byte is filled
  // in, which is enough for up to 255 records.
  std::vector<uint8_t> file(35, 0);
  file[0] = static_cast<uint8_t>(records.size());
  for (const LogRecord& r : records)
  {
    // In the file the length comes before the start, the reverse of the order in LogRecord.
    const uint8_t bytes[8] = {static_cast<uint8_t>(r.table),       static_cast<uint8_t>(r.table >> 8),
                              static_cast<uint8_t>(r.table >> 16), r.entry,
                              static_cast<uint8_t>(r.length),      static_cast<uint8_t>(r.length >> 8),
                              static_cast<uint8_t>(r.start),       static_cast<uint8_t>(r.start >> 8)};
    file.insert(file.end(), bytes, bytes + 8);
  }
  // Eight zero bytes close the file, so n records make 43 + 8n bytes.
  file.insert(file.end(), 8, 0);
  return file;
}

// Reads a log back; fails the test when its frame is wrong.
std::vector<LogRecord> ParseLog(const std::vector<uint8_t>& file)
{
  std::vector<LogRecord> records;
  EXPECT_GE(file.size(), 43u);
  // The check above does not end the function, so a short file has to be turned away here before
  // its bytes are read.
  if (file.size() < 43)
    return records;
  const uint32_t count = file[0] | (file[1] << 8) | (file[2] << 16) | (uint32_t{file[3]} << 24);
  EXPECT_EQ(file.size(), 43u + 8 * count);
  for (size_t i = 4; i < 35; i++)
    EXPECT_EQ(file[i], 0) << i;
  // Bounded by the file as well as by the count, so a wrong count fails the test without a read
  // past the end.
  for (uint32_t n = 0; n < count && 35 + 8 * n + 8 <= file.size(); n++)
  {
    const uint8_t* r = file.data() + 35 + 8 * n;
    records.push_back({static_cast<uint32_t>(r[0] | (r[1] << 8) | (r[2] << 16)), r[3],
                       static_cast<uint16_t>(r[6] | (r[7] << 8)), static_cast<uint16_t>(r[4] | (r[5] << 8))});
  }
  for (size_t i = file.size() - 8; i < file.size(); i++)
    EXPECT_EQ(file[i], 0) << i;
  return records;
}

class Spc7110PackTest : public Spc7110CartTest
{
protected:
  std::string PackFolder() const { return Folder() + "/MISC-SP7"; }
  std::string LogPath() const { return Folder() + "/misc-sp7.dat"; }

  // The address comes first here, unlike in the register functions.
  static void Write(uint16_t address, uint8_t value) { WriteCpuRegister(value, address); }
  static uint8_t Read(uint16_t address) { return ReadCpuRegister(address); }

  // A request as a game makes it: table, entry, offset in units, the mode
  // register, then $4806.
  static void Request(uint32_t table, uint8_t entry, uint16_t units = 0, uint8_t mode = 0)
  {
    Write(0x4801, static_cast<uint8_t>(table));
    Write(0x4802, static_cast<uint8_t>(table >> 8));
    Write(0x4803, static_cast<uint8_t>(table >> 16));
    Write(0x4804, entry);
    Write(0x4805, static_cast<uint8_t>(units));
    Write(0x480B, mode);
    // This has to be the last write: it carries out the request with the registers set so far, and
    // the buffer is filled when it returns.
    Write(0x4806, static_cast<uint8_t>(units >> 8));
  }

  // Takes bytes from the port, so each call goes on where the one before it stopped.
  static std::vector<uint8_t> ReadPort(size_t count)
  {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; i++)
      bytes.push_back(Read(0x4800));
    return bytes;
  }
};

TEST_F(Spc7110PackTest, RequestsCopyTheEntryAndTheModeByteGivesTheUnit)
{
  const uint32_t TABLE = 0x000400;
  auto file = Numbered(0x300, 1);
  WritePackFolder(PackFolder(), {{0, TABLE, 0x000, 0x100}, {3, TABLE, 0x100, 0x200}}, {{TABLE, file}});
  LoadCart();
  EXPECT_FALSE(MessageShown("Graphics Pack not found!"));

  struct Case
  {
    uint8_t mode_register; // $480B
    uint8_t mode_byte;     // data ROM[table + entry x 4]
    uint32_t unit;
  } cases[] = {{0, 3, 0}, {1, 0, 1}, {1, 1, 2}, {1, 2, 4}, {1, 3, 8}, {1, 7, 1}};
  // With mode register 0 the unit is 0 whatever the mode byte says, so the offset has no effect.
  // Otherwise mode bytes 0 to 3 give 1, 2, 4 and 8 bytes, and 7 gives 1 again.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << int(c.mode_register) << "/" << int(c.mode_byte));
    // Entry 3 of table $400 has its mode byte at $40C in the data ROM. It is changed after loading
    // and takes effect at the next request.
    g_Memory.RomImage[MB + TABLE + 3 * 4] = c.mode_byte;
    Write(0x480C, 0); // a write the status ignores
    Request(TABLE, 3, 0x0010, c.mode_register);
    EXPECT_EQ(g_Spc7110.UnitSize, c.unit);
    // The entry's data lies at the start of the buffer; the port starts
    // the given number of units into it.
    EXPECT_EQ(std::memcmp(g_Spc7110.OutputBuffer, file.data() + 0x100, 0x200), 0);
    // $10 units of 8 bytes, for example, start the port at byte 128 of the entry.
    auto expected = std::vector<uint8_t>(g_Spc7110.OutputBuffer + 0x10 * c.unit,
                                         g_Spc7110.OutputBuffer + 0x10 * c.unit + 8);
    EXPECT_EQ(ReadPort(8), expected);
  }
  // The counter counts down by the bytes read; a request starts the port
  // over and clears bit 7 of the status.
  Write(0x4809, 0x05);
  Write(0x480A, 0x00);
  ReadPort(7);
  // 5 less 7 wraps to $FFFE; the counter does not stop at zero.
  EXPECT_EQ(Read(0x4809) | (Read(0x480A) << 8), 0xFFFE);
  // The first value is thrown away; bit 7 is expected from the read that follows, until a new
  // request clears it.
  Read(0x480C);
  EXPECT_EQ(Read(0x480C) & 0x80, 0x80);
  Request(TABLE, 0);
  EXPECT_EQ(Read(0x480C) & 0x80, 0x00);
  EXPECT_EQ(ReadPort(4), std::vector<uint8_t>(file.begin(), file.begin() + 4));
}

TEST_F(Spc7110PackTest, TablesThePackLacksAreListed)
{
  const uint32_t TABLE = 0x0A0000, NO_FILE = 0x0B0000;
  auto file = Numbered(0x40, 9);
  // The index names both tables, but only the first one gets a file.
  WritePackFolder(PackFolder(), {{1, TABLE, 0, 0x40}, {0, NO_FILE, 0, 0x40}}, {{TABLE, file}});
  LoadCart();
  Request(TABLE, 1);
  // A table missing from the index: listed, and the buffer keeps the last
  // entry.
  Request(0x123456, 7);
  // Table 0 is no special case: it is not in the index, so it has to be listed like the other.
  Request(0x000000, 0);
  EXPECT_EQ(Diagnostics(), "Table Entry 123456:07 not found\nTable Entry 000000:00 not found\n");
  EXPECT_EQ(std::memcmp(g_Spc7110.OutputBuffer, file.data(), file.size()), 0);
  // A table whose file is missing copies nothing and lists nothing.
  Request(NO_FILE, 0);
  // The bytes of the first request are still there, which shows that none of the three later ones
  // touched the buffer.
  EXPECT_EQ(std::memcmp(g_Spc7110.OutputBuffer, file.data(), file.size()), 0);
  EXPECT_EQ(Diagnostics(), "Table Entry 123456:07 not found\nTable Entry 000000:00 not found\n");
}

TEST_F(Spc7110PackTest, AnEmptyEntryOfAnEmptyTableCopiesNothing)
{
  // An entry of length 0 in a table whose file holds nothing: the request
  // copies nothing from the empty file (which has no bytes to point at).
  const uint32_t EMPTY = 0x460000;
  WritePackFolder(PackFolder(), {{0, EMPTY, 0, 0}}, {{EMPTY, {}}});
  LoadCart();
  EXPECT_FALSE(MessageShown("Graphics Pack damaged!"));
  // Marks the buffer, so that a copy would be noticed.
  std::memset(g_Spc7110.OutputBuffer, 0x5C, 16);
  Request(EMPTY, 0);
  EXPECT_EQ(g_Spc7110.OutputBuffer[0], 0x5C);
  EXPECT_EQ(Diagnostics(), "");
}

TEST_F(Spc7110PackTest, PackFolderAndLogFollowTheTitle)
{
  const struct
  {
    const char* title;
    const char* folder;
    const char* log;
  } cases[] = {
      {"SUPER POWER LEAG 4", "SPL4-SP7", "spl4-sp7.dat"},
      {"MOMOTETSU HAPPY", "SMHT-SP7", "smht-sp7.dat"},
      {"HU TENGAI MAKYO ZERO", "FEOEZSP7", "feoezsp7.dat"},
      {"JUMP TENGAIMAKYO ZERO", "SJUMPSP7", "sjumpsp7.dat"},
      {"SUPER POWER LEAG 4 X", "MISC-SP7", "misc-sp7.dat"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.title);
    auto file = Numbered(0x20, 3);
    WritePackFolder(Folder() + "/" + c.folder, {{0, 0x1000, 0, 0x20}}, {{0x1000, file}});
    // The title alone chooses the folder, and it has to match as a whole: the last case adds " X"
    // to a known title and falls back to the common names.
    LoadCart({c.title});
    EXPECT_EQ(BuildSpc7110PackDirectory(), Folder() + "/" + c.folder);
    Request(0x1000, 0);
    ReadPort(5);
    EXPECT_EQ(std::memcmp(g_Spc7110.OutputBuffer, file.data(), file.size()), 0);
    // Writes the log, which the next line reads: entry 0 used from 0 for the 5 bytes taken from
    // the port.
    UnloadSpc7110PackInMemory();
    EXPECT_EQ(ParseLog(ReadFileBytes(Folder() + "/" + c.log)), (std::vector<LogRecord>{{0x1000, 0, 0, 5}}));
  }
}

TEST_F(Spc7110PackTest, AMissingPackSaysSo)
{
  LoadCart();
  EXPECT_TRUE(MessageShown("Graphics Pack not found!"));
  Request(0x000400, 2);
  // Without a pack a request is answered with a line in the diagnostics, and the game can go on.
  EXPECT_EQ(Diagnostics(), "Table Entry 000400:02 not found\n");
}

TEST_F(Spc7110PackTest, ADamagedPackIsRefusedWithAMessage)
{
  const uint32_t TABLE = 0x002000;
  // Each case breaks one limit. 248 + 16 is 264, past a file of 256 bytes. 65537 is one byte more
  // than the buffer, though the file is long enough. $FFFFFFF0 + $20 wraps to $10, which would
  // look valid in 32 bits. Two records less 5 bytes are 19, one whole record and 7 bytes over.
  struct Case
  {
    const char* what;
    std::vector<IndexRecord> records;
    size_t file_size;
    size_t cut_index;
    const char* reason;
    size_t index_size = 0; // index.bin made this long (with zeros), when given
  } cases[] = {
      {"an entry past the end of its file",
       {{0, TABLE, 0, 0x10}, {1, TABLE, 0xF8, 0x10}},
       0x100,
       0,
       "entry 002000:01 (offset 248, length 16) lies outside 002000.bin"},
      {"an entry longer than the output buffer",
       {{0, TABLE, 0, 0x10001}},
       0x20000,
       0,
       "entry 002000:00 (offset 0, length 65537) lies outside 002000.bin"},
      {"an offset that turns over", {{4, TABLE, 0xFFFFFFF0, 0x20}}, 0x100, 0, "lies outside 002000.bin"},
      {"an index cut inside a record",
       {{0, TABLE, 0, 0x10}, {1, TABLE, 0x10, 0x10}},
       0x100,
       5,
       "index.bin ends inside a record"},
      {"an index too large to take", {{0, TABLE, 0, 0x10}}, 0x100, 0, "index.bin is too large", 32u << 20},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The reason is looked for in this file, so what an earlier case left there has to go.
    std::remove((Folder() + "/sp7err.out").c_str());
    WritePackFolder(PackFolder(), c.records, {{TABLE, Numbered(c.file_size, 5)}}, c.cut_index);
    if (c.index_size)
    {
      // Lengthening a file this way fills it with zeros.
      ASSERT_EQ(::truncate((PackFolder() + "/index.bin").c_str(), static_cast<off_t>(c.index_size)), 0);
    }
    std::vector<uint8_t> old_log = MakeLog({{TABLE, 0, 0, 4}});
    ASSERT_TRUE(WriteFileBytes(LogPath(), old_log));
    LoadCart();
    EXPECT_TRUE(MessageShown("Graphics Pack damaged!"));
    EXPECT_NE(Diagnostics().find(c.reason), std::string::npos) << Diagnostics();
    // The game runs on without the pack; its log is left as it was.
    std::memset(g_Spc7110.OutputBuffer, 0x5C, 16);
    // In some cases entry 0 is sound by itself. It is still not found, because one bad record has
    // the whole pack refused.
    Request(TABLE, 0);
    EXPECT_EQ(g_Spc7110.OutputBuffer[0], 0x5C);
    EXPECT_NE(Diagnostics().find("Table Entry 002000:00 not found"), std::string::npos);
    UnloadSpc7110PackInMemory();
    EXPECT_EQ(ReadFileBytes(LogPath()), old_log);
  }
}

TEST_F(Spc7110PackTest, TheUsageLogRecordsWhatWasReadAndMergesEarlierRuns)
{
  const uint32_t T1 = 0x010000, T2 = 0x020000, T9 = 0x090000;
  WritePackFolder(PackFolder(), {{0, T1, 0, 0x400}, {1, T1, 0x400, 0x400}, {0, T2, 0, 0x100}},
                  {{T1, Numbered(0x800, 1)}, {T2, Numbered(0x100, 2)}});
  // An earlier run read more of T1:0 and less of T1:1, and a table this
  // pack does not hold.
  ASSERT_TRUE(WriteFileBytes(LogPath(), MakeLog({{T1, 0, 0, 200}, {T1, 1, 0, 10}, {T9, 5, 2, 7}})));
  // The old log is in place before the load, and the requests below are merged with it at the
  // unload.
  LoadCart();
  // Units of one byte: the mode bytes of the entries say 0.
  g_Memory.RomImage[MB + T1 + 1 * 4] = 0;
  g_Memory.RomImage[MB + T2 + 0 * 4] = 0;
  // 100 bytes of an entry requested at offset 0: used start 0, length 100
  // at the next request.
  Request(T1, 0);
  ReadPort(100);
  // A new request closes the account of the one before it. This one starts at unit 4, and with
  // one-byte units its used part starts at byte 4.
  Request(T1, 1, 4, 1);
  ReadPort(30);
  Request(T2, 0, 8, 1);
  ReadPort(20);
  // The request in progress counts when the pack is unloaded.
  ASSERT_NE(UnloadSpc7110PackInMemory, nullptr);
  UnloadSpc7110PackInMemory();
  // The unload function clears its own pointer, so TearDown, which tests the pointer, does not
  // call it a second time.
  EXPECT_EQ(UnloadSpc7110PackInMemory, nullptr);
  EXPECT_EQ(g_Settings.SPC7110, 0);
  // Where both runs used an entry, the one that read further stands: the old 200 bytes of T1:0
  // over 100, the new 30 of T1:1 over 10. T2 is added, and T9 stays although this pack lacks it.
  EXPECT_EQ(ParseLog(ReadFileBytes(LogPath())),
            (std::vector<LogRecord>{{T1, 0, 0, 200}, {T1, 1, 4, 30}, {T2, 0, 8, 20}, {T9, 5, 2, 7}}));
}

TEST_F(Spc7110PackTest, WithoutAPackTheLogIsLeftAlone)
{
  const std::vector<uint8_t> old_log = MakeLog({{0x010000, 0, 0, 200}});
  ASSERT_TRUE(WriteFileBytes(LogPath(), old_log));
  LoadCart();
  Request(0x010000, 0);
  // More than the 200 bytes in the old log, so the record would change if this use were written.
  ReadPort(300);
  UnloadSpc7110PackInMemory();
  EXPECT_EQ(ReadFileBytes(LogPath()), old_log);
}

TEST_F(Spc7110PackTest, AFailedLogWriteIsReported)
{
  WritePackFolder(PackFolder(), {{0, 0x1000, 0, 0x10}}, {{0x1000, Numbered(0x10, 1)}});
  LoadCart();
  Request(0x1000, 0);
  ReadPort(3);
  // A directory under the log's name makes opening it for writing fail.
  ASSERT_EQ(::mkdir(LogPath().c_str(), 0755), 0);
  EXPECT_FALSE(WriteSpc7110UsageLog());
  EXPECT_NE(Diagnostics().find("misc-sp7.dat could not be written"), std::string::npos);
  // The name has to be free again, because TearDown unloads the pack and that writes the log.
  ASSERT_EQ(::rmdir(LogPath().c_str()), 0);
}

TEST_F(Spc7110PackTest, AtMost48TablesAreKept)
{
  std::vector<IndexRecord> records;
  std::map<uint32_t, std::vector<uint8_t>> files;
  // One table more than the limit, numbered in steps of $100, each with contents of its own.
  for (uint32_t t = 1; t <= SPC7110_PACK_TABLES + 1; t++)
  {
    records.push_back({0, t * 0x100, 0, 0x10});
    files[t * 0x100] = Numbered(0x10, static_cast<uint8_t>(t));
  }
  WritePackFolder(PackFolder(), records, files);
  LoadCart();
  Request(SPC7110_PACK_TABLES * 0x100, 0);
  // Table 48 is the last one kept and has to be served in full.
  EXPECT_EQ(std::memcmp(g_Spc7110.OutputBuffer, files[SPC7110_PACK_TABLES * 0x100].data(), 0x10), 0);
  EXPECT_EQ(Diagnostics(), "");
  Request((SPC7110_PACK_TABLES + 1) * 0x100, 0);
  // 49 x $100 is $3100: the table past the limit is treated as one the pack lacks, and loading
  // goes on without it.
  EXPECT_EQ(Diagnostics(), "Table Entry 003100:00 not found\n");
}

TEST_F(Spc7110PackTest, CutAndFlippedPackFilesStayInsideTheirBuffers)
{
  // A sound pack, then copies of it cut short and with bits flipped: each
  // loads or is refused, and every request it serves stays inside the table
  // file and the output buffer.
  const uint32_t T1 = 0x004000, T2 = 0x008000;
  // The entries lie close to the limits: entry 7 ends at $10 + $300 = $310, the exact end of its
  // file, and 255 is the highest number one byte can hold.
  const std::vector<IndexRecord> records = {
      {0, T1, 0, 0x100}, {1, T1, 0x100, 0x80}, {7, T2, 0x10, 0x300}, {255, T2, 0, 0x310}};
  const std::vector<uint8_t> image = MakeSpc7110Image({}, 0x200000);
  const std::vector<uint8_t> t1 = Numbered(0x180, 1), t2 = Numbered(0x310, 2);
  uint32_t state = 12345;
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
  for (int round = 0; round < 40; round++)
  {
    SCOPED_TRACE(round);
    // All files are written anew each round, so damage does not add up and the chosen file is not
    // empty when bits are flipped in it.
    WritePackFolder(PackFolder(), records, {{T1, t1}, {T2, t2}});
    std::string victim = PackFolder() + (round % 3 == 0   ? "/index.bin"
                                         : round % 3 == 1 ? "/004000.bin"
                                                          : "/008000.bin");
    auto bytes = ReadFileBytes(victim);
    // The first 20 rounds cut the file to any length from 0 to its full size; the others flip
    // single bits at four random places.
    if (round < 20)
      bytes.resize(next() % (bytes.size() + 1));
    else
    {
      for (int flips = 0; flips < 4; flips++)
        bytes[next() % bytes.size()] ^= static_cast<uint8_t>(1u << (next() & 7));
    }
    ASSERT_TRUE(WriteFileBytes(victim, bytes));
    ASSERT_TRUE(Load(image, "sp7.sfc"));
    for (const IndexRecord& r : records)
    {
      // A random offset of up to 65535 one-byte units, often far past the entry's data. The bytes
      // read are not compared, as the damaged pack may have been refused.
      Request(r.table, r.entry, static_cast<uint16_t>(next()), 1);
      ReadPort(4);
    }
    // A random table and entry, which the pack will hardly ever contain.
    Request(next() & 0xFFFFFF, static_cast<uint8_t>(next()));
    UnloadSpc7110PackInMemory();
  }
}

TEST_F(Spc7110PackTest, CutAndFlippedUsageLogsAreMerged)
{
  WritePackFolder(PackFolder(), {{0, 0x1000, 0, 0x40}, {1, 0x1000, 0x40, 0x40}},
                  {{0x1000, Numbered(0x80, 1)}});
  // Three records make 67 bytes. The first covers entry 0, which this run uses too, and the last
  // belongs to a table the pack does not have.
  const std::vector<uint8_t> good = MakeLog({{0x1000, 0, 0, 0x30}, {0x1000, 1, 4, 0x10}, {0x2000, 3, 0, 9}});
  const std::vector<uint8_t> image = MakeSpc7110Image({}, 0x200000);
  uint32_t state = 99;
  auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
  for (int round = 0; round < 30; round++)
  {
    SCOPED_TRACE(round);
    std::vector<uint8_t> log = good;
    // 15 rounds cut the log anywhere from 0 bytes to its full length; the other 15 flip a single
    // bit, which may fall in the count, a record or the zero bytes.
    if (round < 15)
      log.resize(next() % (log.size() + 1));
    else
      log[next() % log.size()] ^= static_cast<uint8_t>(1u << (next() & 7));
    ASSERT_TRUE(WriteFileBytes(LogPath(), log));
    ASSERT_TRUE(Load(image, "sp7.sfc"));
    Request(0x1000, 0);
    ReadPort(8);
    UnloadSpc7110PackInMemory();
    // Whatever the old log held, the new one is whole and keeps this run's
    // use of entry 0.
    auto records = ParseLog(ReadFileBytes(LogPath()));
    bool kept = false;
    // An old record of entry 0 may survive and reach further than this run, so the test asks only
    // that the use extends to byte 8 or beyond.
    for (const LogRecord& r : records)
      kept = kept || (r.table == 0x1000 && r.entry == 0 && r.start + r.length >= 8);
    EXPECT_TRUE(kept);
  }
}

} // namespace
