// The cheat list and its file.  A cheat forces one byte of the main CPU's
// address space.  It is applied through the maps of CMemory: the address is
// read once through the read map (with the register side effects, cycles and
// idle-loop bookkeeping of any bus read) to keep the byte found there; after
// that, a block whose read-map entry is a host pointer takes the byte straight
// into that memory, which is how a cheat on a ROM address patches the loaded
// image (ROM blocks drop bus writes), while a register, save-RAM or
// co-processor block gets a bus write with its handler's effect.
#include "common/states/cheats.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/cpu/bus.h"
#include "common/fileio.h"
#include "common/host.h"
#include "common/settings.h"

CheatData g_Cheats;

namespace
{

constexpr uint8_t RECORD_DISABLED = 0x04;
constexpr uint8_t RECORD_SAVED = 0x08;
constexpr uint8_t CHEAT_FILE_MARKER[2] = {0xFE, 0xFC};
constexpr uint32_t RECORD_NAME_OFFSET = 8;
constexpr uint32_t RECORD_NAME_READ = 20;    // bytes of the name field taken by the reader
constexpr uint32_t RECORD_NAME_WRITTEN = 19; // characters of a name the writer keeps
// Far more than CHEAT_CAPACITY records; a larger file is not held in memory.
constexpr size_t CHEAT_FILE_LIMIT = 1u << 20;

// ShowCoreMessage numbers of the cheat file (kind 6).
constexpr int MESSAGE_KIND = 6;
constexpr int MSG_UNREADABLE = 1;
constexpr int MSG_TOO_MANY = 2;
constexpr int MSG_CUT_RECORD = 3;

// What the last load found of the game's cheat file.
enum class CheatFileState : uint8_t
{
  ABSENT, // no file under either name: an empty list
  READ,   // every record was taken
  KEPT,   // the file could not be taken whole: the close leaves it alone
  UNREAD, // the file could not be read at all (nor is it written at close)
};

struct CheatFileStatus
{
  CheatFileState state = CheatFileState::ABSENT;
  std::string path; // the file read, when it carried the older capitalised extension
};

CheatFileStatus cheat_file;
char message_text[400];

// The same path with the extension (after the last '.' of the file name) in
// capitals: ".cht" becomes ".CHT".
std::string WithCapitalExtension(const std::string& path)
{
  size_t name_start = path.find_last_of("/\\");
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < name_start)
    return path;
  std::string out = path;
  for (size_t i = dot + 1; i < out.size(); i++)
    out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
  return out;
}

void KeepCheatFile(int number, const char* format, const std::string& path, const char* why = "")
{
  cheat_file.state = CheatFileState::KEPT;
  std::snprintf(message_text, sizeof(message_text), format, path.c_str(), why);
  ShowCoreMessage(MESSAGE_KIND, number, message_text);
}

void FillEntry(CheatEntry& entry, const uint8_t* record)
{
  entry.Enabled = (record[0] & RECORD_DISABLED) ? 0 : 1;
  entry.Saved = (record[0] & RECORD_SAVED) ? 1 : 0;
  entry.Byte = record[1];
  entry.Address = Load24Le(record + 2);
  entry.SavedByte = record[5];
  std::memcpy(entry.Name, record + RECORD_NAME_OFFSET, RECORD_NAME_READ);
  entry.Name[RECORD_NAME_READ] = 0;
}

void FillRecord(const CheatEntry& entry, bool first, uint8_t* record)
{
  std::memset(record, 0, CHEAT_FILE_RECORD_SIZE);
  if (first)
    std::memcpy(record + 6, CHEAT_FILE_MARKER, sizeof(CHEAT_FILE_MARKER));
  if (!entry.Enabled)
    record[0] |= RECORD_DISABLED;
  if (entry.Saved)
    record[0] |= RECORD_SAVED;
  record[1] = entry.Byte;
  Store24Le(record + 2, entry.Address);
  record[5] = entry.SavedByte;
  std::strncpy(reinterpret_cast<char*>(record + RECORD_NAME_OFFSET), entry.Name, RECORD_NAME_WRITTEN);
}

// Removes a file; a missing one is no error, and a folder is never removed.
bool RemoveFile(const char* path)
{
  return ::unlink(path) == 0 || errno == ENOENT;
}

// After the list went to `path`, the file it was read from under the older
// capitalised name goes, so that it cannot come back at a later load.  Only
// where the two names are two files: a file system that ignores case would
// otherwise lose the file just written.
void RemoveOlderCheatFile(const char* path)
{
  if (cheat_file.path.empty() || cheat_file.path == path)
    return;
  struct stat written, older;
  bool same = ::stat(path, &written) == 0 && ::stat(cheat_file.path.c_str(), &older) == 0 &&
              written.st_dev == older.st_dev && written.st_ino == older.st_ino;
  if (!same)
    RemoveFile(cheat_file.path.c_str());
  cheat_file.path.clear();
}

} // namespace

bool ReadCheatFile(const char* path)
{
  g_Cheats.Count = 0;
  cheat_file = CheatFileStatus{};
  if (!path)
    return false;
  std::string name = path;
  std::vector<uint8_t> bytes;
  FileRead read = ReadWholeFile(name.c_str(), CHEAT_FILE_LIMIT, &bytes);
  if (read == FileRead::MISSING)
  {
    std::string older = WithCapitalExtension(name);
    if (older != name)
    {
      read = ReadWholeFile(older.c_str(), CHEAT_FILE_LIMIT, &bytes);
      if (read != FileRead::MISSING)
        name = older;
      if (read == FileRead::OK)
        cheat_file.path = older;
    }
  }
  if (read == FileRead::MISSING)
    return false;
  if (read != FileRead::OK)
  {
    KeepCheatFile(MSG_UNREADABLE, "Cheat file %s %s; it is left as it is", name,
                  DescribeFileRead(read, name.c_str()));
    cheat_file.state = CheatFileState::UNREAD;
    return false;
  }

  const size_t records = bytes.size() / CHEAT_FILE_RECORD_SIZE;
  const size_t taken = records < CHEAT_CAPACITY ? records : CHEAT_CAPACITY;
  for (size_t n = 0; n < taken; n++)
    FillEntry(g_Cheats.Entries[g_Cheats.Count++], bytes.data() + n * CHEAT_FILE_RECORD_SIZE);
  cheat_file.state = CheatFileState::READ;
  if (records > CHEAT_CAPACITY)
    KeepCheatFile(MSG_TOO_MANY, "Cheat file %s holds more than 75 cheats: the first 75 are used", name);
  else if (bytes.size() % CHEAT_FILE_RECORD_SIZE != 0)
    KeepCheatFile(MSG_CUT_RECORD, "Cheat file %s ends in a cut record: the whole records are used", name);
  return true;
}

const char* DescribeUnreadCheatFile()
{
  return cheat_file.state == CheatFileState::UNREAD ? message_text : nullptr;
}

bool WriteCheatFile(const char* path)
{
  if (!path)
    return false;
  // The file could not be taken whole: writing the list back would lose
  // what the list does not hold.
  if (cheat_file.state == CheatFileState::KEPT || cheat_file.state == CheatFileState::UNREAD)
    return true;
  if (g_Cheats.Count == 0)
  {
    if (!RemoveFile(path))
      return false;
    RemoveOlderCheatFile(path);
    return true;
  }
  uint8_t records[CHEAT_CAPACITY * CHEAT_FILE_RECORD_SIZE];
  uint32_t count = g_Cheats.Count < CHEAT_CAPACITY ? g_Cheats.Count : CHEAT_CAPACITY;
  for (uint32_t i = 0; i < count; i++)
    FillRecord(g_Cheats.Entries[i], i == 0, records + i * CHEAT_FILE_RECORD_SIZE);
  if (!ReplaceFileWith(path, records, count * CHEAT_FILE_RECORD_SIZE))
    return false;
  RemoveOlderCheatFile(path);
  return true;
}

void InitCheatData()
{
}

namespace
{

void ApplyCheat(uint32_t index)
{
  if (index >= g_Cheats.Count)
    return;
  CheatEntry& entry = g_Cheats.Entries[index];
  uint32_t address = entry.Address & 0xFFFFFF;
  if (!entry.Saved)
    entry.SavedByte = ReadBusByte(address);
  MapEntry map = g_Memory.ReadMap[(address >> BLOCK_SHIFT) & 0xFFF];
  if (IsMapKind(map))
    WriteBusByte(address, entry.Byte);
  else
  {
    // A halted SA-1 waiting on this byte must see it change.
    uint8_t* target = HostAddress(map, address);
    CheckSa1WakeAddress(target);
    *target = entry.Byte;
  }
  entry.Saved = 1;
}

} // namespace

void ApplyAllCheats()
{
  if (!g_Settings.ApplyCheats)
    return;
  for (uint32_t i = 0; i < g_Cheats.Count; i++)
  {
    if (g_Cheats.Entries[i].Enabled)
      ApplyCheat(i);
  }
}
