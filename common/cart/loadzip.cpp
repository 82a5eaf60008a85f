// The zip cartridge loader: picks one entry of the archive, reads it straight
// into the ROM buffer, drops a 512-byte copier header by the size rule or the
// forced options, and joins the parts that follow by name ("GAME.1",
// "GAME.2", ... or "SF1234A", "SF1234B", ...).
#include "common/cart/loadzip.h"

#include <cstdio>
#include <cstring>

#include "archive/zip.h"
#include "common/settings.h"
#include "common/units.h"

const bool ZIP_READER_BUILT = true;

namespace
{

constexpr uint32_t ROM_SIZE_UNIT = 0x2000;
constexpr uint32_t COPIER_HEADER_SIZE = 512;
constexpr uint32_t MAX_ARCHIVE_ENTRY_SIZE = 8 * 1024 * 1024 + COPIER_HEADER_SIZE;
// Entry names of this many characters or more are passed over: the name
// must fit whole to be used to locate the entry again.
constexpr uint32_t ZIP_NAME_BUFFER_SIZE = 128;

char s_Failure[300] = "";

// `format` takes the entry's name and a result code, in that order.
void Fail(const char* format, const char* name = "", int code = 0)
{
  std::snprintf(s_Failure, sizeof(s_Failure), format, name, code);
}

void FailWithCode(const char* format, int code)
{
  std::snprintf(s_Failure, sizeof(s_Failure), format, code);
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EndsInDotOne(const char* name)
{
  size_t n = std::strlen(name);
  return n >= 2 && name[n - 2] == '.' && name[n - 1] == '1';
}

// Changes the chosen name in place into the next part's name; false when the
// name shows no numbering.
bool MakeNextPartName(char* name, char* extension)
{
  if (extension[0] >= '0' && extension[0] <= '8' && extension[1] == '\0')
  {
    extension[0]++;
    return true;
  }
  size_t n = std::strlen(name);
  if ((n == 7 || n == 8) && (name[0] == 's' || name[0] == 'S') && (name[1] == 'f' || name[1] == 'F') &&
      IsDigit(name[2]) && IsDigit(name[3]) && IsDigit(name[4]) && IsDigit(name[5]) && IsLetter(name[n - 1]))
  {
    name[n - 1]++;
    return true;
  }
  return false;
}

// Makes the entry of that exact name current, fetches its size and opens it.
bool OpenNamedEntry(ZipArchive* archive, const char* name, ZipEntryInfo* info)
{
  char stored[ZIP_NAME_BUFFER_SIZE];
  return ZipLocateEntry(archive, name, ZIP_CASE_SENSITIVE) == UNZ_OK &&
         ZipGetCurrentEntryInfo(archive, info, stored, sizeof(stored), nullptr, 0, nullptr, 0) == UNZ_OK &&
         std::strcmp(stored, name) == 0 && ZipOpenCurrentEntry(archive) == UNZ_OK;
}

const char* OpenFailureText(ZipResult code)
{
  return code == UNZ_CANNOT_OPEN_ENTRY
             ? "its entry %s uses a compression method the reader does not handle, or memory ran out (code "
               "%d)"
             : "its entry %s has a damaged local header or a compression method the reader does not know "
               "(code %d)";
}

} // namespace

int LoadRomImageFromZip(uint8_t* rom_buffer, const char* path, int32_t* total_size, int32_t* header_count)
{
  *total_size = 0;
  *header_count = 0;
  s_Failure[0] = '\0';
  ZipResult failure = UNZ_OK;
  ZipArchive* archive = ZipOpenArchive(path, &failure);
  if (!archive)
  {
    std::snprintf(
        s_Failure, sizeof(s_Failure), "%s",
        failure == UNZ_ZIP64
            ? "it holds zip64 records (as zip writes for a file read from a pipe), which the reader "
              "does not read"
            : "it is not a zip archive that can be read (no directory found, a spanned set, or "
              "damaged)");
    return 0;
  }

  // Choose the entry: a "*.1" at once, else the first of the largest.
  char name[ZIP_NAME_BUFFER_SIZE];
  char chosen[ZIP_NAME_BUFFER_SIZE] = "";
  int32_t chosen_size = 0;
  ZipEntryInfo info;
  ZipResult result = ZipGoToFirstEntry(archive);
  while (result == UNZ_OK)
  {
    result = ZipGetCurrentEntryInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
      break;
    if (info.uncompressed_size <= MAX_ARCHIVE_ENTRY_SIZE && info.NameLength < ZIP_NAME_BUFFER_SIZE)
    {
      int32_t size = static_cast<int32_t>(info.uncompressed_size);
      if (EndsInDotOne(name))
      {
        std::memcpy(chosen, name, sizeof(chosen));
        chosen_size = size;
        break;
      }
      if (size > chosen_size)
      {
        std::memcpy(chosen, name, sizeof(chosen));
        chosen_size = size;
      }
    }
    result = ZipGoToNextEntry(archive);
  }
  if ((result != UNZ_OK && result != UNZ_NO_MORE_ENTRIES) || chosen_size == 0)
  {
    if (result != UNZ_OK && result != UNZ_NO_MORE_ENTRIES)
      FailWithCode("its directory is damaged (code %d)", result);
    else
      std::snprintf(s_Failure, sizeof(s_Failure), "%s",
                    "it is not a cartridge archive: it holds no entry of cartridge size");
    unzClose(archive);
    return 0;
  }

  char* extension = std::strrchr(chosen, '.');
  extension = extension ? extension + 1 : chosen + std::strlen(chosen);
  if (!OpenNamedEntry(archive, chosen, &info))
  {
    // Open the entry again only to tell why it failed.
    ZipResult code = ZipLocateEntry(archive, chosen, ZIP_CASE_SENSITIVE);
    if (code == UNZ_OK)
      code = ZipOpenCurrentEntry(archive);
    Fail(OpenFailureText(code), chosen, code);
    unzClose(archive);
    return 0;
  }

  uint32_t total = 0;
  for (;;)
  {
    uint32_t s = info.uncompressed_size;
    if (s > MAX_ARCHIVE_ENTRY_SIZE || s > MAX_ARCHIVE_ENTRY_SIZE - total)
    {
      Fail("its entry %s does not fit into the room left for the image", chosen);
      unzClose(archive);
      return 0;
    }
    uint8_t* part = rom_buffer + total;
    int read = ZipReadCurrentEntry(archive, part, s);
    // The implode decoder's failure codes are small positive numbers: only
    // an entry with nothing left undelivered was read whole.
    const bool whole = archive->OpenEntry && archive->OpenEntry->UncompressedLeft == 0;
    ZipResult closed = ZipCloseCurrentEntry(archive);
    if (closed == UNZ_CRC_MISMATCH)
    {
      Fail("its entry %s fails its CRC check (damaged data or a password)", chosen);
      unzClose(archive);
      return 0;
    }
    if (read <= 0 || static_cast<uint32_t>(read) != s || !whole)
    {
      Fail("its entry %s cannot be decompressed (damaged or encrypted data, code %d)", chosen, read);
      unzClose(archive);
      return 0;
    }
    const EmulatorSettings& settings = g_Settings;
    if ((s % ROM_SIZE_UNIT == COPIER_HEADER_SIZE && !settings.ForceNoHeader) || settings.ForceHeader)
    {
      uint32_t removed = s < COPIER_HEADER_SIZE ? s : COPIER_HEADER_SIZE;
      std::memmove(part, part + removed, s - removed);
      s -= removed;
      (*header_count)++;
    }
    total += s;
    *total_size = static_cast<int32_t>(total);
    if (total >= MAX_ARCHIVE_ENTRY_SIZE || !MakeNextPartName(chosen, extension) ||
        !OpenNamedEntry(archive, chosen, &info))
      break;
  }
  unzClose(archive);
  return 1;
}

const char* DescribeZipLoadFailure()
{
  return s_Failure;
}
