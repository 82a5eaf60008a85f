// The archive cartridge picker: the reader is chosen by the extension, the
// first member of ROM-like size is extracted into the ROM buffer and a
// copier header is dropped by the size rule.
#include "archive/archive.h"

#include <cstdlib>
#include <cstring>

#include "archive/cabinet.h"
#include "archive/lha.h"
#include "archive/rar.h"
#include "common/units.h"

// Picks one of three loaders of the same signature by the path's last extension. Each loader opens
// the archive, walks its directory until a size passes the cartridge test, extracts that member to
// the start of the ROM buffer, lets the header rule shift it, adds the remaining length to the
// caller's total and releases the archive. A failure leaves its reason in one shared static
// pointer, so the text has to be read before another load replaces it.
const bool ARCHIVE_READERS_BUILT = true;
const bool CAB_READER_BUILT = true;

namespace
{

constexpr uint32_t ROM_SIZE_UNIT = 0x2000;
constexpr uint32_t COPIER_HEADER_SIZE = 512;
constexpr uint32_t MIN_ARCHIVE_ROM_SIZE = 0x8000;
// The largest member accepted is 8389120 bytes: 8 MB of data and the copier header, which lies in
// the buffer until the header rule has run.
constexpr uint32_t MAX_ARCHIVE_ENTRY_SIZE = 8 * 1024 * 1024 + COPIER_HEADER_SIZE;
constexpr size_t EXTENSION_LIMIT = 1024;

const char* s_Failure = "";

// Accepts whole 8 KB units from 32 KB up, or the same with 512 bytes more. 0x80000 passes by the
// first form and 0x80200 by the second, since 0x80200 % 0x2000 is 0x200; a size of 0x200 alone
// fails, as the minimum there is 0x8200.
bool IsRomLikeSize(uint32_t size)
{
  return (size % ROM_SIZE_UNIT == 0 && size >= MIN_ARCHIVE_ROM_SIZE) ||
         (size % ROM_SIZE_UNIT == COPIER_HEADER_SIZE && size >= MIN_ARCHIVE_ROM_SIZE + COPIER_HEADER_SIZE);
}

// Drops the member's first 512 bytes when its size says so or when forced.
uint32_t ApplyCopierHeaderRule(uint8_t* rom_buffer, uint32_t size, int32_t* header_count,
                               uint8_t force_no_header, uint8_t force_header)
{
  // force_header stands outside the bracketed size test, so it wins even when force_no_header is
  // set too.
  if ((size % ROM_SIZE_UNIT == COPIER_HEADER_SIZE && !force_no_header) || force_header)
  {
    // Clamped so that a forced removal on fewer than 512 bytes leaves size 0 instead of wrapping.
    uint32_t removed = size < COPIER_HEADER_SIZE ? size : COPIER_HEADER_SIZE;
    // The two ranges overlap, which rules out memcpy. A member of 0x80200 bytes becomes 0x80000,
    // and its last 512 bytes stay behind the new end.
    std::memmove(rom_buffer, rom_buffer + removed, size - removed);
    size -= removed;
    (*header_count)++;
  }
  return size;
}

const char* const NO_ROM_MEMBER = "it is not a cartridge archive: it holds no file of cartridge size";

} // namespace

bool LoadRomImageFromLha(uint8_t* rom_buffer, const char* path, int32_t* total_size, int32_t* header_count,
                         uint8_t force_no_header, uint8_t force_header)
{
  LhaResult probe = LhaProbeArchive(path);
  if (probe != LHA_OK)
  {
    s_Failure = LhaResultText(probe);
    return false;
  }
  LhaArchive archive;
  LhaResult opened = LhaOpenArchive(path, &archive);
  if (opened != LHA_OK)
  {
    // With LHA_ERR_OPEN there is nothing to close; after the other failures the archive still has
    // to be released.
    if (opened != LHA_ERR_OPEN)
      LhaCloseArchive(&archive);
    s_Failure = LhaResultText(opened);
    return false;
  }
  LhaResult read = LhaReadAllHeaders(&archive);
  if (read != LHA_OK)
  {
    LhaCloseArchive(&archive);
    s_Failure = LhaResultText(read);
    return false;
  }
  // The first member of cartridge size is the one; a later one is not
  // looked at even when the first is too large.
  const LhaEntry* chosen = nullptr;
  // Indexes run from 1 to Count. The loop stops at the chosen member, so that member is still the
  // selected one when LhaExtractSelectedEntry runs.
  for (uint32_t i = 1; i <= archive.Count && !chosen; i++)
  {
    if (LhaSelectEntryByIndex(&archive, i) != LHA_OK)
    {
      LhaCloseArchive(&archive);
      s_Failure = LhaResultText(LHA_ERR_HEADER);
      return false;
    }
    if (IsRomLikeSize(archive.Current->UncompressedSize))
      chosen = archive.Current;
  }
  if (!chosen || chosen->UncompressedSize > MAX_ARCHIVE_ENTRY_SIZE)
  {
    LhaCloseArchive(&archive);
    s_Failure = chosen ? "its first file of cartridge size is too large for a cartridge" : NO_ROM_MEMBER;
    return false;
  }
  uint32_t size = chosen->UncompressedSize;
  if (LhaExtractSelectedEntry(rom_buffer, size) != size || LhaExtractResult() != LHA_OK)
  {
    // The result is read before the archive is closed. A short extraction that reports no error of
    // its own counts as LHA_ERR_DATA.
    s_Failure = LhaResultText(LhaExtractResult() == LHA_OK ? LHA_ERR_DATA : LhaExtractResult());
    LhaCloseArchive(&archive);
    return false;
  }
  size = ApplyCopierHeaderRule(rom_buffer, size, header_count, force_no_header, force_header);
  *total_size += static_cast<int32_t>(size);
  LhaCloseArchive(&archive);
  return true;
}

bool LoadRomImageFromRar(uint8_t* rom_buffer, const char* path, int32_t* total_size, int32_t* header_count,
                         uint8_t force_no_header, uint8_t force_header)
{
  RarArchiveImage* image = RarLoadArchiveImage(path);
  if (!image)
  {
    s_Failure = RarResultText(RarLastResult());
    return false;
  }
  RarEntry* list = nullptr;
  uint32_t count = RarListEntries(image, &list);
  const RarEntry* chosen = nullptr;
  // Unlike in the LHA loader, a member above the limit is passed over and the search goes on to
  // the next one.
  for (const RarEntry* e = list; e && count > 0 && !chosen; e = e->Next)
    if (IsRomLikeSize(e->UnpackedSize) && e->UnpackedSize <= MAX_ARCHIVE_ENTRY_SIZE)
      chosen = e;
  if (!chosen)
  {
    s_Failure = count == 0 ? "it holds no member that can be read" : NO_ROM_MEMBER;
    RarFreeEntryList(image, list);
    return false;
  }
  uint8_t* data = nullptr;
  uint32_t length = 0;
  // The name belongs to the list, so the list may be freed only after this call.
  if (!RarExtractEntryByName(&data, &length, chosen->Name, image, nullptr))
  {
    s_Failure = RarResultText(RarLastResult());
    RarFreeEntryList(image, list);
    return false;
  }
  // The extraction gives exactly the member's size, which fits the buffer.
  std::memcpy(rom_buffer, data, length);
  std::free(data);
  RarFreeEntryList(image, list);
  uint32_t size = ApplyCopierHeaderRule(rom_buffer, length, header_count, force_no_header, force_header);
  *total_size += static_cast<int32_t>(size);
  return true;
}

bool LoadRomImageFromCab(uint8_t* rom_buffer, const char* path, int32_t* total_size, int32_t* header_count,
                         uint8_t force_no_header, uint8_t force_header)
{
  CabinetRecord* first = CabOpenCabinetSet(path);
  if (!first)
  {
    s_Failure = CabResultText(CabLastResult());
    return false;
  }
  CabFileRecord* files = CabLinkSplitFiles(first);
  // With no current folder, the extraction below starts at the folder's first block instead of
  // going on from an earlier position.
  g_CabExtract.Folder = nullptr;
  CabFileRecord* chosen = nullptr;
  for (CabFileRecord* f = files; f && !chosen; f = f->SetNext)
    if (IsRomLikeSize(f->Size) && f->Size <= MAX_ARCHIVE_ENTRY_SIZE)
      chosen = f;
  if (!chosen)
  {
    CabFreeCabinetList(first);
    s_Failure = NO_ROM_MEMBER;
    return false;
  }
  bool ok = CabExtractFileToMemory(chosen, rom_buffer);
  if (!ok)
    s_Failure = CabResultText(CabLastResult());
  uint32_t size =
      ApplyCopierHeaderRule(rom_buffer, chosen->Size, header_count, force_no_header, force_header);
  *total_size += static_cast<int32_t>(size);
  // This frees the record behind chosen, so its size has to be used before.
  CabFreeCabinetList(first);
  return ok;
}

bool LoadRomImageFromArchive(uint8_t* rom_buffer, const char* path, int32_t* total_size,
                             int32_t* header_count, uint8_t force_no_header, uint8_t force_header)
{
  // Stays as the reason for a path without a dot and for an unknown extension; a loader that fails
  // puts its own in its place.
  s_Failure = "it is not an archive the picker knows";
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  // The limit leaves room for the terminating NUL in the array below. On this return the two
  // outputs are not touched.
  if (!dot || std::strlen(dot) >= EXTENSION_LIMIT)
    return false;
  char extension[EXTENSION_LIMIT];
  std::strcpy(extension, dot);
  for (char* c = extension; *c; c++)
    if (*c >= 'A' && *c <= 'Z')
      *c = static_cast<char>(*c - 'A' + 'a');
  *total_size = 0;
  *header_count = 0;
  using Loader = bool (*)(uint8_t*, const char*, int32_t*, int32_t*, uint8_t, uint8_t);
  static const struct
  {
    const char* Extension;
    Loader Load;
  } LOADERS[] = {{".lzh", LoadRomImageFromLha}, {".rar", LoadRomImageFromRar}, {".cab", LoadRomImageFromCab}};
  for (const auto& l : LOADERS)
    if (std::strcmp(extension, l.Extension) == 0)
    {
      // The loaders add to both outputs, which is why these were set to zero first.
      bool ok = l.Load(rom_buffer, path, total_size, header_count, force_no_header, force_header);
      // The loaders write s_Failure only when they fail, so the text set at the start has to be
      // cleared here.
      if (ok)
        s_Failure = "";
      return ok;
    }
  return false;
}

const char* DescribeArchiveLoadFailure()
{
  return s_Failure;
}
