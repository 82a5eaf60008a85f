// The S-DD1's graphics pack and usage log.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/packfiles.h"
#include "common/chips/sdd1/sdd1.h"
#include "common/fileio.h"
#include "common/host.h"
#include "common/settings.h"

Sdd1UsageLogEntry g_Sdd1UsageLog[SDD1_USAGE_LOG_CAPACITY];

namespace
{

constexpr int MESSAGE_KIND = 5;
constexpr int MSG_PACK_DAMAGED = 3;
constexpr int MSG_LOG_NOT_WRITTEN = 4;

constexpr uint32_t INDEX_RECORD_SIZE = 12;
constexpr uint32_t LOG_RECORD_SIZE = 8;
// Larger files are refused rather than held in memory.
constexpr size_t INDEX_FILE_LIMIT = 16u << 20;
constexpr size_t DATA_FILE_LIMIT = 256u << 20;
// Far beyond the log's capacity; only its first entries are taken.
constexpr size_t LOG_FILE_LIMIT = 16u << 20;

// The log's entry count at its last load or save.
uint32_t saved_log_entries = 0;

// Pack folders by the header title (compared over the key's length) and
// the region byte at ROM $7FD9 (-1: any).
struct PackFolder
{
  const char* Title;
  int Region;
  const char* Folder;
};
constexpr PackFolder PACK_FOLDERS[] = {
    {"Star Ocean", -1, "socnsdd1"},
    {"STREET FIGHTER ZERO2", -1, "sfz2sdd1"},
    {"STREET FIGHTER ALPHA2", 1, "sfa2sdd1"},
    {"STREET FIGHTER ALPHA2", 2, "sf2esdd1"},
};

const char* PackFolderOfCartridge()
{
  const CMemory& m = g_Memory;
  for (const PackFolder& f : PACK_FOLDERS)
  {
    if (std::strncmp(m.RomName, f.Title, std::strlen(f.Title)) == 0 &&
        (f.Region < 0 || m.RomImage[0x7FD9] == f.Region))
      return f.Folder;
  }
  return "unknown";
}

uint32_t LogKey(const Sdd1UsageLogEntry& e)
{
  return Load24Be(e.Bytes);
}

void ReportDamage(const char* why)
{
  char line[200];
  std::snprintf(line, sizeof(line), "S-DD1 graphics pack damaged: %s\n", why);
  AppendChipDiagnostic(line);
  ShowCoreMessage(MESSAGE_KIND, MSG_PACK_DAMAGED, "S-DD1 graphics pack damaged!");
}

// Takes the pack of the folder into CMemory, or leaves it empty.
void ReadPack(const std::string& folder)
{
  CMemory& m = g_Memory;
  std::vector<uint8_t> index, data;
  const std::string index_path = folder + "SDD1GFX.IDX";
  FileRead read = ReadWholeFile(index_path.c_str(), INDEX_FILE_LIMIT, &index);
  if (read == FileRead::MISSING)
    return;
  if (read != FileRead::OK)
  {
    ReportDamage((std::string("SDD1GFX.IDX ") + DescribeFileRead(read, index_path.c_str())).c_str());
    return;
  }
  const uint32_t count = static_cast<uint32_t>(index.size() / INDEX_RECORD_SIZE); // a cut record is ignored
  if (count == 0)
    return;
  const std::string data_path = folder + "SDD1GFX.DAT";
  read = ReadWholeFile(data_path.c_str(), DATA_FILE_LIMIT, &data);
  if (read == FileRead::MISSING)
    return;
  if (read != FileRead::OK)
  {
    ReportDamage((std::string("SDD1GFX.DAT ") + DescribeFileRead(read, data_path.c_str())).c_str());
    return;
  }

  std::vector<Sdd1PackIndexEntry> entries(count);
  for (uint32_t n = 0; n < count; n++)
  {
    const uint8_t* record = index.data() + n * INDEX_RECORD_SIZE;
    entries[n] = {Load32Le(record), Load32Le(record + 4), Load32Le(record + 8)};
    if (entries[n].Offset >= data.size())
    {
      char why[120];
      std::snprintf(why, sizeof(why), "entry %u points at %u, past the %zu bytes of SDD1GFX.DAT", n,
                    entries[n].Offset, data.size());
      ReportDamage(why);
      return;
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Sdd1PackIndexEntry& a, const Sdd1PackIndexEntry& b) { return a.Key < b.Key; });

  // CMemory::FreeSdd1Pack frees both with std::free.
  m.Sdd1PackIndex = static_cast<uint8_t*>(std::malloc(count * sizeof(Sdd1PackIndexEntry)));
  m.Sdd1PackData = static_cast<uint8_t*>(std::malloc(data.empty() ? 1 : data.size()));
  if (!m.Sdd1PackIndex || !m.Sdd1PackData)
  {
    m.FreeSdd1Pack();
    return;
  }
  std::memcpy(m.Sdd1PackIndex, entries.data(), count * sizeof(Sdd1PackIndexEntry));
  if (!data.empty())
    std::memcpy(m.Sdd1PackData, data.data(), data.size());
  m.Sdd1PackEntries = count;
  m.Sdd1PackDataSize = static_cast<uint32_t>(data.size());
}

} // namespace

void LoadSdd1GraphicsPack()
{
  g_Memory.FreeSdd1Pack();
  if (!g_Settings.SDD1Pack)
    ReadPack(GetChipFileFolder() + PackFolderOfCartridge() + "/");
  // Every S-DD1 cartridge starts from the log of earlier runs, with save
  // RAM or without, so a save adds to the log and never replaces it with
  // this run's requests alone.
  LoadSdd1UsageLog();
}

void LoadSdd1UsageLog()
{
  g_Memory.Sdd1UsageLogEntries = saved_log_entries = 0;
  // The whole entries at the start of the file, at most the log's capacity.
  std::vector<uint8_t> file;
  if (ReadWholeFile(BuildPerRomFileName(".dat"), LOG_FILE_LIMIT, &file) != FileRead::OK)
    return;
  const size_t whole = file.size() / LOG_RECORD_SIZE;
  const size_t entries = whole < SDD1_USAGE_LOG_CAPACITY ? whole : SDD1_USAGE_LOG_CAPACITY;
  if (entries > 0)
    std::memcpy(g_Sdd1UsageLog, file.data(), entries * LOG_RECORD_SIZE);
  g_Memory.Sdd1UsageLogEntries = saved_log_entries = static_cast<uint32_t>(entries);
}

bool SaveSdd1UsageLog()
{
  const uint32_t count = std::min(g_Memory.Sdd1UsageLogEntries, SDD1_USAGE_LOG_CAPACITY);
  if (count == saved_log_entries)
    return true;
  std::stable_sort(g_Sdd1UsageLog, g_Sdd1UsageLog + count,
                   [](const Sdd1UsageLogEntry& a, const Sdd1UsageLogEntry& b)
                   { return LogKey(a) < LogKey(b); });
  const char* path = BuildPerRomFileName(".dat");
  if (!ReplaceFileWith(path, g_Sdd1UsageLog[0].Bytes, size_t{count} * LOG_RECORD_SIZE))
  {
    // The old log stays and the count is kept, so the next save tries again.
    char line[320];
    std::snprintf(line, sizeof(line), "S-DD1 usage log %s could not be written\n", path);
    AppendChipDiagnostic(line);
    ShowCoreMessage(MESSAGE_KIND, MSG_LOG_NOT_WRITTEN, "S-DD1 usage log could not be written");
    return false;
  }
  saved_log_entries = count;
  return true;
}
