// The archive cartridge picker: the reader is chosen by the extension, the
// first member of ROM-like size is extracted into the ROM buffer and a
// copier header is dropped by the size rule.  The LHA and RAR readers are
// not built yet: such archives fail.
#include "archive/archive.h"

#include <cstring>

#include "archive/cabinet.h"
#include "common/units.h"

const bool ARCHIVE_READERS_BUILT = false;
const bool CAB_READER_BUILT = true;

namespace
{

constexpr uint32_t ROM_SIZE_UNIT = 0x2000;
constexpr uint32_t COPIER_HEADER_SIZE = 512;
constexpr uint32_t MIN_ARCHIVE_ROM_SIZE = 0x8000;
constexpr uint32_t MAX_ARCHIVE_ENTRY_SIZE = 8 * 1024 * 1024 + COPIER_HEADER_SIZE;
constexpr size_t EXTENSION_LIMIT = 1024;

const char* g_Failure = "";

bool IsRomLikeSize(uint32_t size)
{
  return (size % ROM_SIZE_UNIT == 0 && size >= MIN_ARCHIVE_ROM_SIZE) ||
         (size % ROM_SIZE_UNIT == COPIER_HEADER_SIZE && size >= MIN_ARCHIVE_ROM_SIZE + COPIER_HEADER_SIZE);
}

// Drops the member's first 512 bytes when its size says so or when forced.
uint32_t ApplyCopierHeaderRule(uint8_t* rom_buffer, uint32_t size, int32_t* header_count,
                               uint8_t force_no_header, uint8_t force_header)
{
  if ((size % ROM_SIZE_UNIT == COPIER_HEADER_SIZE && !force_no_header) || force_header)
  {
    uint32_t removed = size < COPIER_HEADER_SIZE ? size : COPIER_HEADER_SIZE;
    std::memmove(rom_buffer, rom_buffer + removed, size - removed);
    size -= removed;
    (*header_count)++;
  }
  return size;
}

} // namespace

bool LoadRomImageFromCab(uint8_t* rom_buffer, const char* path, int32_t* total_size, int32_t* header_count,
                         uint8_t force_no_header, uint8_t force_header)
{
  CabinetRecord* first = CabOpenCabinetSet(path);
  if (!first)
  {
    g_Failure = CabFailureText();
    return false;
  }
  CabFileRecord* files = CabLinkSplitFiles(first);
  g_CabExtract.folder = nullptr;
  CabFileRecord* chosen = nullptr;
  for (CabFileRecord* f = files; f && !chosen; f = f->set_next)
    if (IsRomLikeSize(f->size) && f->size <= MAX_ARCHIVE_ENTRY_SIZE)
      chosen = f;
  if (!chosen)
  {
    CabFreeCabinetList(first);
    g_Failure = "it is not a cartridge archive: it holds no file of cartridge size";
    return false;
  }
  bool ok = CabExtractFileToMemory(chosen, rom_buffer);
  if (!ok)
    g_Failure = CabFailureText();
  uint32_t size =
      ApplyCopierHeaderRule(rom_buffer, chosen->size, header_count, force_no_header, force_header);
  *total_size += static_cast<int32_t>(size);
  CabFreeCabinetList(first);
  return ok;
}

bool LoadRomImageFromArchive(uint8_t* rom_buffer, const char* path, int32_t* total_size,
                             int32_t* header_count, uint8_t force_no_header, uint8_t force_header)
{
  g_Failure = "it is not an archive the picker knows";
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  if (!dot || std::strlen(dot) >= EXTENSION_LIMIT)
    return false;
  char extension[EXTENSION_LIMIT];
  std::strcpy(extension, dot);
  for (char* c = extension; *c; c++)
    if (*c >= 'A' && *c <= 'Z')
      *c = static_cast<char>(*c - 'A' + 'a');
  *total_size = 0;
  *header_count = 0;
  if (std::strcmp(extension, ".cab") == 0)
  {
    bool ok = LoadRomImageFromCab(rom_buffer, path, total_size, header_count, force_no_header, force_header);
    if (ok)
      g_Failure = "";
    return ok;
  }
  if (std::strcmp(extension, ".lzh") == 0 || std::strcmp(extension, ".rar") == 0)
    g_Failure = "the reader for this kind of archive is not built yet";
  return false;
}

const char* DescribeArchiveLoadFailure()
{
  return g_Failure;
}
