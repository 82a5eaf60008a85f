#include "common/chips/spc7110/spc7110_pack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/packfiles.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/fileio.h"
#include "common/host.h"
#include "common/settings.h"

void (*UnloadSpc7110PackInMemory)() = nullptr;

namespace
{

constexpr int MESSAGE_KIND = 5;
constexpr int MSG_PACK_NOT_FOUND = 1;
constexpr int MSG_PACK_DAMAGED = 2;

constexpr uint32_t INDEX_RECORD_SIZE = 12;
constexpr uint32_t LOG_HEADER_SIZE = 35;
constexpr uint32_t LOG_RECORD_SIZE = 8;
// No table file of a real pack comes near this; a larger one is refused
// rather than held in memory.
constexpr size_t TABLE_FILE_LIMIT = 32u << 20;
constexpr size_t INDEX_FILE_LIMIT = SPC7110_PACK_TABLES * SPC7110_PACK_ENTRIES * INDEX_RECORD_SIZE * 4;
constexpr size_t LOG_FILE_LIMIT = 1u << 20;

struct PackEntry
{
  bool Listed = false; // the index names it
  uint32_t Offset = 0; // in the table's file
  uint32_t Length = 0;
  uint16_t UsedStart = 0; // the part of the entry the game read
  uint16_t UsedLength = 0;
};

struct PackTable
{
  uint32_t Address = 0; // 0: a free slot
  bool HasData = false; // its file was found
  std::vector<uint8_t> Data;
  PackEntry Entries[SPC7110_PACK_ENTRIES];
};

struct PackSet
{
  bool HasIndex = false; // an index was read: the usage log is kept
  PackTable Tables[SPC7110_PACK_TABLES];
  // The request being served: its table slot (-1 when the last request
  // found no table), entry and offset in bytes.
  uint32_t CurrentAddress = 0;
  int32_t CurrentSlot = -1;
  uint8_t CurrentEntry = 0;
  uint16_t CurrentOffset = 0;
  std::string UsageLogPath;
};

PackSet pack;

// Sub-folders and usage logs by the title at ROM $FFC0 (21 characters).
struct PackTitle
{
  const char* Title;
  const char* Folder;
  const char* Log;
};
constexpr PackTitle PACK_TITLES[] = {
    {"SUPER POWER LEAG 4   ", "SPL4-SP7", "spl4-sp7.dat"},
    {"MOMOTETSU HAPPY      ", "SMHT-SP7", "smht-sp7.dat"},
    {"HU TENGAI MAKYO ZERO ", "FEOEZSP7", "feoezsp7.dat"},
    {"JUMP TENGAIMAKYO ZERO", "SJUMPSP7", "sjumpsp7.dat"},
};
constexpr PackTitle OTHER_TITLES = {nullptr, "MISC-SP7", "misc-sp7.dat"};

const PackTitle& TitleOfCartridge()
{
  for (const PackTitle& t : PACK_TITLES)
  {
    if (std::memcmp(g_Memory.RomImage + 0xFFC0, t.Title, 21) == 0)
      return t;
  }
  return OTHER_TITLES;
}

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
  uint8_t bytes[2];
  Store16Le(bytes, value);
  out.insert(out.end(), bytes, bytes + 2);
}

// Empties the pack in place (the record is too large for a temporary).
void ClearPack()
{
  pack.HasIndex = false;
  for (PackTable& table : pack.Tables)
  {
    table.Address = 0;
    table.HasData = false;
    std::vector<uint8_t>().swap(table.Data);
    for (PackEntry& entry : table.Entries)
      entry = PackEntry{};
  }
  pack.CurrentAddress = 0;
  pack.CurrentSlot = -1;
  pack.CurrentEntry = 0;
  pack.CurrentOffset = 0;
}

void FreePack()
{
  ClearPack();
  pack.UsageLogPath.clear();
  UnloadSpc7110PackInMemory = nullptr;
}

int32_t FindSlot(uint32_t address)
{
  if (address == 0)
    return -1;
  for (uint32_t n = 0; n < SPC7110_PACK_TABLES; n++)
  {
    if (pack.Tables[n].Address == address)
      return static_cast<int32_t>(n);
  }
  return -1;
}

void ReportDamage(const char* why)
{
  char line[160];
  std::snprintf(line, sizeof(line), "Graphics Pack damaged: %s\n", why);
  AppendChipDiagnostic(line);
  ShowCoreMessage(MESSAGE_KIND, MSG_PACK_DAMAGED, "Graphics Pack damaged!");
}

// Fills the table slots from "index.bin".  The first SPC7110_PACK_TABLES
// distinct tables are kept; records of later tables are dropped.
void ReadIndex(const std::vector<uint8_t>& index)
{
  for (size_t at = 0; at + INDEX_RECORD_SIZE <= index.size(); at += INDEX_RECORD_SIZE)
  {
    const uint8_t* record = index.data() + at;
    const uint32_t address = Load24Le(record + 1);
    // The table's slot, or the first free one.
    int32_t slot = FindSlot(address);
    for (uint32_t n = 0; n < SPC7110_PACK_TABLES && slot < 0; n++)
    {
      if (pack.Tables[n].Address == 0)
        slot = static_cast<int32_t>(n);
    }
    if (slot < 0)
      break;
    PackTable& table = pack.Tables[slot];
    table.Address = address;
    PackEntry& entry = table.Entries[record[0]];
    entry.Listed = true;
    entry.Offset = Load32Le(record + 4);
    entry.Length = Load32Le(record + 8);
    entry.UsedStart = entry.UsedLength = 0;
  }
}

// Reads the table files and checks every listed entry against its file and
// the output buffer; false (with the reason) for a damaged pack.
bool ReadTables(const std::string& folder, char* why, size_t why_size)
{
  for (PackTable& table : pack.Tables)
  {
    if (table.Address == 0)
      continue;
    char name[16];
    std::snprintf(name, sizeof(name), "%06X.bin", table.Address);
    const std::string path = folder + name;
    const FileRead read = ReadWholeFile(path.c_str(), TABLE_FILE_LIMIT, &table.Data);
    if (read == FileRead::MISSING)
      continue; // requests for it copy nothing
    if (read != FileRead::OK)
    {
      std::snprintf(why, why_size, "%s %s", name, DescribeFileRead(read, path.c_str()));
      return false;
    }
    table.HasData = true;
    for (uint32_t n = 0; n < SPC7110_PACK_ENTRIES; n++)
    {
      const PackEntry& e = table.Entries[n];
      if (e.Listed && (e.Length > SPC7110_OUTPUT_SIZE || uint64_t{e.Offset} + e.Length > table.Data.size()))
      {
        std::snprintf(why, why_size, "entry %06X:%02X (offset %u, length %u) lies outside %s", table.Address,
                      n, e.Offset, e.Length, name);
        return false;
      }
    }
  }
  return true;
}

void UnloadPack()
{
  if (g_Settings.SPC7110)
    WriteSpc7110UsageLog();
  FreePack();
  g_Settings.SPC7110 = 0;
  g_Settings.SPC7110RTC = 0;
}

// The part of the entry being served that the game has read so far.
void RecordUsage()
{
  if (pack.CurrentSlot < 0)
    return;
  PackEntry& e = pack.Tables[pack.CurrentSlot].Entries[pack.CurrentEntry];
  const uint32_t read = g_Spc7110.ReadPosition & 0xFFFF;
  if (uint32_t{e.UsedStart} + e.UsedLength < uint32_t{pack.CurrentOffset} + read)
  {
    e.UsedStart = pack.CurrentOffset;
    e.UsedLength = static_cast<uint16_t>(read);
  }
}

} // namespace

std::string BuildSpc7110PackDirectory()
{
  return GetChipFileFolder() + TitleOfCartridge().Folder;
}

void LoadSpc7110PackInMemory(const char* folder)
{
  FreePack();
  UnloadSpc7110PackInMemory = UnloadPack;
  pack.UsageLogPath = GetChipFileFolder() + TitleOfCartridge().Log;
  const std::string base = std::string(folder) + "/";
  std::vector<uint8_t> index;
  const std::string index_path = base + "index.bin";
  const FileRead read = ReadWholeFile(index_path.c_str(), INDEX_FILE_LIMIT, &index);
  if (read == FileRead::MISSING)
  {
    ShowCoreMessage(MESSAGE_KIND, MSG_PACK_NOT_FOUND, "Graphics Pack not found!");
    return;
  }
  // An index that cannot be taken (too large, not a file, unreadable) is a
  // damaged pack as much as one that ends inside a record; an empty one is
  // a pack of nothing.
  char why[160] = "";
  if (read != FileRead::OK)
    std::snprintf(why, sizeof(why), "index.bin %s", DescribeFileRead(read, index_path.c_str()));
  else if (index.size() % INDEX_RECORD_SIZE != 0)
    std::snprintf(why, sizeof(why), "index.bin ends inside a record");
  else if (!index.empty())
  {
    ReadIndex(index);
    ReadTables(base, why, sizeof(why));
  }
  if (why[0])
  {
    ReportDamage(why);
    ClearPack();
    return;
  }
  pack.HasIndex = !index.empty();
}

void RequestSpc7110PackEntry()
{
  RecordUsage();
  pack.CurrentOffset = Load16Le(g_Spc7110.Decompression + 5);
  pack.CurrentEntry = g_Spc7110.Decompression[4];
  pack.CurrentOffset = static_cast<uint16_t>(pack.CurrentOffset * g_Spc7110.UnitSize);

  const uint32_t address = Load24Le(g_Spc7110.Decompression + 1);
  if (pack.CurrentSlot < 0 || address != pack.CurrentAddress)
  {
    pack.CurrentSlot = FindSlot(address);
    if (pack.CurrentSlot < 0)
    {
      char line[64];
      std::snprintf(line, sizeof(line), "Table Entry %06X:%02X not found\n", address, pack.CurrentEntry);
      AppendChipDiagnostic(line);
      return;
    }
    pack.CurrentAddress = address;
  }
  const PackTable& table = pack.Tables[pack.CurrentSlot];
  const PackEntry& entry = table.Entries[pack.CurrentEntry];
  if (!table.HasData || !entry.Listed)
    return;
  // Checked when the pack was loaded: the entry lies inside its file and
  // fits the buffer.  An entry of no bytes copies none (its table's file
  // may hold none to point at).
  if (entry.Length > 0)
    std::memcpy(g_Spc7110.OutputBuffer, table.Data.data() + entry.Offset, entry.Length);
}

bool WriteSpc7110UsageLog()
{
  RecordUsage();
  if (!pack.HasIndex)
    return true;

  // The extents of earlier runs: the larger one of each entry stays.
  // Records of tables this pack does not hold are kept as they are.
  std::vector<uint8_t> old_log, kept;
  ReadWholeFile(pack.UsageLogPath.c_str(), LOG_FILE_LIMIT, &old_log);
  for (size_t at = LOG_HEADER_SIZE; at + LOG_RECORD_SIZE <= old_log.size(); at += LOG_RECORD_SIZE)
  {
    const uint8_t* record = old_log.data() + at;
    const uint16_t length = Load16Le(record + 4);
    const uint16_t start = Load16Le(record + 6);
    if (length == 0)
      continue; // the closing record, or nothing used
    const int32_t slot = FindSlot(Load24Le(record));
    if (slot < 0)
    {
      kept.insert(kept.end(), record, record + LOG_RECORD_SIZE);
      continue;
    }
    PackEntry& e = pack.Tables[slot].Entries[record[3]];
    if (uint32_t{e.UsedStart} + e.UsedLength < uint32_t{start} + length)
    {
      e.UsedStart = start;
      e.UsedLength = length;
    }
  }

  std::vector<uint8_t> records;
  for (const PackTable& table : pack.Tables)
  {
    for (uint32_t n = 0; n < SPC7110_PACK_ENTRIES; n++)
    {
      const PackEntry& e = table.Entries[n];
      if (e.UsedLength == 0)
        continue;
      uint8_t address[3];
      Store24Le(address, table.Address);
      records.insert(records.end(), address, address + 3);
      records.push_back(static_cast<uint8_t>(n));
      Put16(records, e.UsedLength);
      Put16(records, e.UsedStart);
    }
  }
  records.insert(records.end(), kept.begin(), kept.end());
  std::vector<uint8_t> file(LOG_HEADER_SIZE, 0);
  const uint32_t count = static_cast<uint32_t>(records.size() / LOG_RECORD_SIZE);
  for (int i = 0; i < 4; i++)
    file[i] = static_cast<uint8_t>(count >> (8 * i));
  file.insert(file.end(), records.begin(), records.end());
  file.insert(file.end(), LOG_RECORD_SIZE, 0);
  if (ReplaceFileWith(pack.UsageLogPath.c_str(), file.data(), file.size()))
    return true;
  char line[320];
  std::snprintf(line, sizeof(line), "Usage log %s could not be written\n", pack.UsageLogPath.c_str());
  AppendChipDiagnostic(line);
  return false;
}
