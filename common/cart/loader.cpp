// Cartridge file loading: the file parts are read (plain or gzip, split over
// numbered parts, or from an archive), copier headers removed, the IPS patch
// applied, LoROM or HiROM chosen by header scoring, interleaved images put in
// order (with one retry when the result contradicts the headers), and the
// image handed to the set-up.
//
// Plain and gzip files are read and patched completely before anything of the
// loaded cartridge changes, so a file (or patch) that cannot be used leaves
// the running cartridge as it was; archive members are read into the same
// staging buffer first.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>
#include <zlib.h>

#include "archive/archive.h"
#include "common/cart/loadzip.h"
#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/chips/bsx/bsx.h"
#include "common/chips/bsx/sufami.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/cpu/cpu.h"
#include "common/fileio.h"
#include "common/host.h"
#include "common/reset.h"
#include "common/settings.h"
#include "common/states/cheats.h"
#include "common/units.h"

namespace
{

constexpr uint32_t KB = 1024;
constexpr uint32_t MB = 1024 * 1024;
constexpr uint32_t ROM_SIZE_UNIT = 0x2000;   // images are whole multiples of 8 KB
constexpr uint32_t ROM_BLOCK_BYTES = 0x8000; // the unit of the interleave permutations
constexpr uint32_t MAX_PERMUTED_BLOCKS = ROM_IMAGE_ROOM / ROM_BLOCK_BYTES;
constexpr size_t PART_COUNT_LIMIT = 64 * 1024 * 1024; // bytes of a part counted at most

// ShowCoreMessage numbers of the cartridge code (kind 3).
constexpr int MESSAGE_KIND = 3;
constexpr int MSG_HEADER_RESULT = 1;
constexpr int MSG_LAYOUT_RETRY = 2;
constexpr int MSG_INTERLEAVE = 3;
constexpr int MSG_LOAD_FAILED = 10;
constexpr int MSG_WITHOUT_BIOS = 13;
constexpr int MSG_HEADER_HINT = 20;

// The text of a failed load (or of a load that goes without something); it
// stays valid while the front end shows it.
char failure_text[400];

void ReportLoadFailure(const char* format, const char* name)
{
  std::snprintf(failure_text, sizeof(failure_text), format, name);
  ShowCoreMessage(MESSAGE_KIND, MSG_LOAD_FAILED, failure_text);
}

// Refuses, with the reason, a name that is no regular file before it is
// opened (a FIFO would hang the open, a device never ends); true when it
// was refused.
bool RefuseSpecialFile(const char* name)
{
  const char* kind = DescribeSpecialFile(name);
  if (!kind)
    return false;
  std::snprintf(failure_text, sizeof(failure_text), "ROM file %s is %s, not a cartridge image", name, kind);
  ShowCoreMessage(MESSAGE_KIND, MSG_LOAD_FAILED, failure_text);
  return true;
}

// The image as read from its parts with the copier headers removed: what
// every attempt of one load starts from.
struct StagedImage
{
  std::vector<uint8_t> bytes;
  uint32_t header_count = 0;
};

// A part's copier header goes when the part is 512 bytes longer than a whole
// number of 8 KB units, or always when forced; a forced header on a part
// shorter than 512 bytes takes the whole part.  The size rule looks at the
// whole part (`file_size`), also when only its start fitted into the image.
size_t StripCopierHeader(uint8_t* part, size_t size, size_t file_size, uint32_t* header_count)
{
  const EmulatorSettings& s = g_Settings;
  if ((file_size % ROM_SIZE_UNIT == COPIER_HEADER_SIZE && !s.ForceNoHeader) || s.ForceHeader)
  {
    size_t removed = std::min(size, COPIER_HEADER_SIZE);
    std::memmove(part, part + removed, size - removed);
    size -= removed;
    (*header_count)++;
  }
  return size;
}

enum class PartRead
{
  OK,
  CANNOT_OPEN,
  BAD_DATA, // a read error, corrupt or truncated gzip data
};

// Reads up to `room` bytes of one part into `dest` and counts the part's
// whole size; gzip streams are unpacked, any other file is read as it stands.
PartRead ReadPart(const std::string& name, uint8_t* dest, size_t room, size_t* size, size_t* file_size)
{
  *size = 0;
  *file_size = 0;
  gzFile file = gzopen(name.c_str(), "rb");
  if (!file)
    return PartRead::CANNOT_OPEN;
  bool bad = false;
  std::vector<uint8_t> overflow;
  for (;;)
  {
    uint8_t* target = dest + *size;
    size_t want = room - *size;
    if (want == 0)
    {
      // The image is full: the rest of the part is only counted, up to a
      // limit that no cartridge part comes near (a device file never ends).
      if (*file_size >= PART_COUNT_LIMIT)
      {
        *file_size = 0; // unknown: no copier header by size
        break;
      }
      overflow.resize(1 << 16);
      target = overflow.data();
      want = overflow.size();
    }
    int got = gzread(file, target, static_cast<unsigned>(std::min<size_t>(want, 1u << 24)));
    if (got < 0)
    {
      bad = true;
      break;
    }
    if (got == 0)
      break;
    if (target != overflow.data())
      *size += static_cast<size_t>(got);
    *file_size += static_cast<size_t>(got);
  }
  int error = Z_OK;
  gzerror(file, &error);
  if (error != Z_OK)
    bad = true;
  if (gzclose(file) != Z_OK)
    bad = true;
  return bad ? PartRead::BAD_DATA : PartRead::OK;
}

bool IsAsciiDigit(char c)
{
  return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The name of the part that follows `name` in a split image, or "" when the
// name shows no numbering: "GAME.1" -> "GAME.2" ... ".8" -> ".9", and the
// copier style "SF16123A.SMC" -> "SF16123B.SMC".
std::string NextPartName(const std::string& name)
{
  size_t name_start = name.find_last_of("/\\");
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < name_start)
    dot = name.size();
  std::string next = name;
  if (name.size() - dot == 2 && name[dot + 1] >= '0' && name[dot + 1] <= '8')
  {
    next[dot + 1]++;
    return next;
  }
  size_t base_length = dot - name_start;
  const char* base = name.c_str() + name_start;
  if ((base_length == 7 || base_length == 8) && std::tolower(static_cast<unsigned char>(base[0])) == 's' &&
      std::tolower(static_cast<unsigned char>(base[1])) == 'f' && IsAsciiDigit(base[2]) &&
      IsAsciiDigit(base[3]) && IsAsciiDigit(base[4]) && IsAsciiDigit(base[5]) &&
      IsAsciiLetter(base[base_length - 1]))
  {
    next[name_start + base_length - 1]++;
    return next;
  }
  return "";
}

// Reads every part of a plain or gzip image.  Shows the reason and returns
// false when the first part cannot be used or a later part is damaged.
bool StageImageFile(const char* path, StagedImage* staged)
{
  staged->bytes.assign(ROM_IMAGE_ROOM, 0);
  staged->header_count = 0;
  size_t position = 0;
  std::string name = path;
  for (bool first = true;; first = false)
  {
    size_t size = 0;
    size_t file_size = 0;
    if (RefuseSpecialFile(name.c_str()))
      return false;
    PartRead result =
        ReadPart(name, staged->bytes.data() + position, ROM_IMAGE_ROOM - position, &size, &file_size);
    if (result == PartRead::CANNOT_OPEN)
    {
      if (first)
      {
        ReportLoadFailure("Cannot open ROM file %s", path);
        return false;
      }
      break; // a missing later part ends the chain
    }
    if (result == PartRead::BAD_DATA)
    {
      ReportLoadFailure("ROM file %s is damaged (read error or corrupt gzip data)", name.c_str());
      return false;
    }
    if (first && size == 0)
    {
      ReportLoadFailure("ROM file %s is empty", path);
      return false;
    }
    position += StripCopierHeader(staged->bytes.data() + position, size, file_size, &staged->header_count);
    if (position >= ROM_IMAGE_ROOM)
      break;
    name = NextPartName(name);
    if (name.empty())
      break;
  }
  staged->bytes.resize(position);
  return true;
}

bool StageImageMemory(const uint8_t* data, size_t size, const char* name, StagedImage* staged)
{
  if (!data || size == 0)
  {
    ReportLoadFailure("ROM file %s is empty", name);
    return false;
  }
  size_t kept = std::min(size, ROM_IMAGE_ROOM);
  staged->bytes.assign(data, data + kept);
  staged->header_count = 0;
  staged->bytes.resize(StripCopierHeader(staged->bytes.data(), kept, size, &staged->header_count));
  return true;
}

enum class ArchiveKind
{
  NONE,
  ZIP,
  LHA,
  RAR,
  CAB,
};

ArchiveKind ArchiveKindOf(const char* path)
{
  std::string text = path;
  size_t name_start = text.find_last_of("/\\");
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot < name_start)
    return ArchiveKind::NONE;
  std::string extension = text.substr(dot + 1);
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "zip")
    return ArchiveKind::ZIP;
  if (extension == "lzh")
    return ArchiveKind::LHA;
  if (extension == "rar")
    return ArchiveKind::RAR;
  if (extension == "cab")
    return ArchiveKind::CAB;
  return ArchiveKind::NONE;
}

const char* ArchiveKindName(ArchiveKind kind)
{
  switch (kind)
  {
    case ArchiveKind::ZIP: return "Zip";
    case ArchiveKind::LHA: return "LHA";
    case ArchiveKind::RAR: return "RAR";
    case ArchiveKind::CAB: return "Cabinet";
    default: return "";
  }
}

// Reads the image of an archive into the staging buffer, through the zip
// loader or the archive picker; shows the reason when no image came out.
bool StageImageArchive(const char* path, ArchiveKind kind, StagedImage* staged)
{
  staged->bytes.assign(ROM_IMAGE_ROOM, 0);
  staged->header_count = 0;
  int32_t total = 0;
  int32_t header_count = 0;
  bool ok;
  bool built;
  const char* reason;
  if (kind == ArchiveKind::ZIP)
  {
    built = ZIP_READER_BUILT;
    ok = LoadRomImageFromZip(staged->bytes.data(), path, &total, &header_count) != 0;
    reason = DescribeZipLoadFailure();
  }
  else
  {
    built = kind == ArchiveKind::CAB ? CAB_READER_BUILT : ARCHIVE_READERS_BUILT;
    ok = LoadRomImageFromArchive(staged->bytes.data(), path, &total, &header_count, g_Settings.ForceNoHeader,
                                 g_Settings.ForceHeader);
    reason = DescribeArchiveLoadFailure();
  }
  if (!ok)
  {
    if (built)
      std::snprintf(failure_text, sizeof(failure_text), "Cannot load a ROM image from the %s archive %s: %s",
                    ArchiveKindName(kind), path, reason);
    else
      std::snprintf(failure_text, sizeof(failure_text), "%s archives are not supported yet: cannot load %s",
                    ArchiveKindName(kind), path);
    ShowCoreMessage(MESSAGE_KIND, MSG_LOAD_FAILED, failure_text);
    return false;
  }
  staged->bytes.resize(
      static_cast<size_t>(std::clamp<int32_t>(total, 0, static_cast<int32_t>(ROM_IMAGE_ROOM))));
  staged->header_count = static_cast<uint32_t>(std::max(header_count, 0));
  return true;
}

// Where one attempt of a load takes its image from: the image read (and
// patched) before anything of the running cartridge changed.
struct ImageSource
{
  const StagedImage* staged = nullptr;
};

void FillRomImage(CMemory& m, const ImageSource& source, int32_t* total)
{
  std::memcpy(m.RomImage, source.staged->bytes.data(), source.staged->bytes.size());
  *total = static_cast<int32_t>(source.staged->bytes.size());
  m.CopierHeaderCount = source.staged->header_count;
}

// Applies the IPS patch to a plain or gzip image while it is still staged,
// so that a patch which leaves too little to be an image fails the load
// before anything of the running cartridge has changed.  The image left
// behind is the patched one, cut to its final size.
bool PatchStagedImage(CMemory& m, StagedImage* staged, const char* path)
{
  int32_t total = static_cast<int32_t>(staged->bytes.size());
  staged->bytes.resize(ROM_IMAGE_ROOM, 0);
  // The patch may also be found by the ROM's per-game name, which is built
  // from RomFileName: name the new image for the look-up only.
  char loaded_name[sizeof(m.RomFileName)];
  std::memcpy(loaded_name, m.RomFileName, sizeof(loaded_name));
  std::snprintf(m.RomFileName, sizeof(m.RomFileName), "%s", path);
  m.ApplyIpsPatch(path, staged->header_count != 0, &total, staged->bytes.data());
  std::memcpy(m.RomFileName, loaded_name, sizeof(loaded_name));
  // A total past the largest image (parts without headers, a patch) is cut.
  total = std::clamp<int32_t>(total, 0, static_cast<int32_t>(MAX_ROM_SIZE));
  if (static_cast<uint32_t>(total) < ROM_SIZE_UNIT)
  {
    ReportLoadFailure("ROM file %s is too small to be a cartridge image", path);
    return false;
  }
  staged->bytes.resize(static_cast<size_t>(total));
  return true;
}

bool TitleBegins(const uint8_t* title, const char* key)
{
  return std::memcmp(title, key, std::strlen(key)) == 0;
}

void SetLoRom(CMemory& m)
{
  m.IsLoRom = 1;
  m.IsHiRom = 0;
}

void SetHiRom(CMemory& m)
{
  m.IsHiRom = 1;
  m.IsLoRom = 0;
}

uint32_t SwapBlockNumberBits(uint32_t k)
{
  // Bits 1-2 and bits 3-4 exchanged; bits 0, 5, 6 and 7 kept.
  return (k & 0xE1) | ((k & 0x06) << 2) | ((k & 0x18) >> 2);
}

// Rebuilds the image so that its 32 KB block k is the loaded block table[k];
// blocks from table.size() on stay.  A table that is not a permutation of
// its own indices (which happens when a rule does not fit the image's size)
// leaves the image unconverted and returns false.
bool PermuteBlocks(uint8_t* rom, const std::vector<uint32_t>& table)
{
  size_t count = table.size();
  if (count > MAX_PERMUTED_BLOCKS)
    return false;
  std::vector<bool> seen(count, false);
  for (uint32_t entry : table)
  {
    if (entry >= count || seen[entry])
      return false;
    seen[entry] = true;
  }
  // Follow each cycle with one block of scratch.
  std::vector<uint8_t> scratch(ROM_BLOCK_BYTES);
  std::vector<bool> done(count, false);
  for (size_t start = 0; start < count; start++)
  {
    if (done[start] || table[start] == start)
      continue;
    std::memcpy(scratch.data(), rom + start * ROM_BLOCK_BYTES, ROM_BLOCK_BYTES);
    size_t k = start;
    for (;;)
    {
      done[k] = true;
      size_t from = table[k];
      if (from == start)
      {
        std::memcpy(rom + k * ROM_BLOCK_BYTES, scratch.data(), ROM_BLOCK_BYTES);
        break;
      }
      std::memcpy(rom + k * ROM_BLOCK_BYTES, rom + from * ROM_BLOCK_BYTES, ROM_BLOCK_BYTES);
      k = from;
    }
  }
  return true;
}

// One 5 MB title is dumped with its last megabyte first.
void FixSplitExtendedImage(CMemory& m)
{
  uint8_t* rom = m.RomImage;
  if (m.LoadedRomSize == 5 * MB && std::memcmp(rom + 4 * MB + 0xFFC0, "DAIKAIJYUMONOGATARI2", 20) == 0 &&
      std::memcmp(rom + 4 * MB + 0xFFB0, "18AE6J", 6) == 0 &&
      std::memcmp(rom + 4 * MB + 0xFFB0, rom + 0xFFB0, 48) != 0)
    std::rotate(rom, rom + 4 * MB, rom + 5 * MB);
}

struct LayoutChoice
{
  bool interleaved = false;
  bool special_interleave = false;
};

// LoROM or HiROM from the two header scores and the map-mode byte.
LayoutChoice ChooseLayout(CMemory& m, int hi, int lo)
{
  const EmulatorSettings& s = g_Settings;
  const uint8_t* rom = m.RomImage;
  const uint8_t* lo_title = rom + 0x7FC0;
  const uint8_t* hi_title = rom + 0xFFC0;
  LayoutChoice choice;
  choice.interleaved = s.ForceInterleaved || s.ForceInterleaved2;

  if (s.ForceLoROM || (!s.ForceHiROM && lo >= hi))
  {
    SetLoRom(m);
    uint8_t mode = rom[0x7FD5];
    if ((mode >> 4) == 2 || (mode >> 4) == 3)
    {
      switch (mode & 0x0F)
      {
        case 1:
          if (!s.ForceLoROM && !TitleBegins(lo_title, "YUYU NO QUIZ DE GO!GO"))
            choice.interleaved = true;
          break;
        case 2:
          if (!s.ForceLoROM && !TitleBegins(lo_title, "SUPER FORMATION SOCCE") &&
              !TitleBegins(lo_title, "SP MOMOTAROU DENTETSU2"))
            SetHiRom(m);
          break;
        case 5:
          if (m.LoadedRomSize >= EXTENDED_HIROM_MIN_SIZE)
          {
            choice.interleaved = true;
            choice.special_interleave = true;
          }
          break;
        default: break;
      }
    }
  }
  else
  {
    uint8_t mode = rom[0xFFD5];
    if (((mode >> 4) == 2 || (mode >> 4) == 3) && ((mode & 0x0F) == 0 || (mode & 0x0F) == 3))
      choice.interleaved = true;
    SetHiRom(m);
  }

  // Titles whose headers mislead the rules above.
  if (TitleBegins(hi_title,
                  "\x82y\x82\x8F\x82\x8F\x82\xC1\x82\xC6\x96\x83\x90\x9D\x81I") || // Ｚｏｏっと麻雀！
      TitleBegins(hi_title, "Zoo\x82\xC1\x82\xC6\x96\x83\x90\x9D!IVT"))            // Zooっと麻雀!IVT
    SetHiRom(m);
  if (TitleBegins(lo_title, "MEY Fun with Numbers"))
    std::memset(m.RomImage + 0x87FC0, 0, 32);
  if (TitleBegins(hi_title, "BATMAN--REVENGE JOKER"))
  {
    SetLoRom(m);
    choice.interleaved = true;
  }
  if (TitleBegins(lo_title, "THE DUEL: TEST DRIVE") || TitleBegins(lo_title, "POPEYE IJIWARU MAJO") ||
      TitleBegins(lo_title, "POPN TWINBEE"))
  {
    SetLoRom(m);
    choice.interleaved = false;
  }
  if (IsSufamiTurboImage(rom, m.LoadedRomSize))
  {
    // The cassette's own bytes decided nothing: the image is now the BIOS's
    // (read when the load began), a LoROM cartridge stored in order.
    SufamiLayoutImage(m.RomImage);
    SetLoRom(m);
    choice.interleaved = false;
    choice.special_interleave = false;
  }
  if (TitleBegins(lo_title, "Star Ocean") || TitleBegins(lo_title, "STREET FIGHTER ALPHA2") ||
      TitleBegins(lo_title, "STREET FIGHTER ZERO2"))
  {
    SetLoRom(m);
    choice.interleaved = false;
  }

  bool no_options = !s.ForceLoROM && !s.ForceHiROM && !s.ForceInterleaved && !s.ForceInterleaved2 &&
                    !s.ForceNotInterleaved && !s.ForcePAL;
  if (no_options)
  {
    if (TitleBegins(lo_title, "YUYU NO QUIZ DE GO!GO!") || TitleBegins(lo_title, "SP MOMOTAROU DENTETSU2"))
    {
      SetLoRom(m);
      choice.interleaved = false;
    }
    else if (m.LoadedRomSize == 1 * MB && TitleBegins(hi_title, "WWF SUPER WRESTLEMANIA"))
    {
      // Stored with the odd 32 KB blocks of the first megabyte first.
      uint8_t* copy = m.RomImage + 1 * MB;
      std::memcpy(copy, m.RomImage, 1 * MB);
      for (uint32_t i = 0; i < 16; i++)
      {
        std::memcpy(m.RomImage + i * 32 * KB, copy + (2 * i + 1) * 32 * KB, 32 * KB);
        std::memcpy(m.RomImage + (16 + i) * 32 * KB, copy + 2 * i * 32 * KB, 32 * KB);
      }
      SetLoRom(m);
      std::memset(m.RomImage + m.LoadedRomSize, 0, MAX_ROM_SIZE - m.LoadedRomSize);
    }
  }
  return choice;
}

// Puts an interleaved image in order.
void ConvertInterleaved(CMemory& m, const LayoutChoice& choice, bool quiet)
{
  if (!quiet)
  {
    g_Cpu.InterleaveRetried = 1;
    ShowCoreMessage(MESSAGE_KIND, MSG_INTERLEAVE, "ROM image is in interleaved format - converting...");
  }
  uint32_t banks = m.LoadedRomSize / (64 * KB);
  std::vector<uint32_t> table;
  if (choice.special_interleave)
  {
    table.resize(192);
    for (uint32_t j = 0; j < 32; j++)
    {
      table[2 * j] = 32 + j;
      table[2 * j + 1] = j;
    }
    for (uint32_t j = 0; j < 64; j++)
    {
      table[64 + 2 * j] = 128 + j;
      table[65 + 2 * j] = 64 + j;
    }
    SetHiRom(m);
  }
  else if (g_Settings.ForceInterleaved2)
  {
    table.resize(2 * banks);
    for (uint32_t k = 0; k < table.size(); k++)
      table[k] = SwapBlockNumberBits(k);
  }
  else
  {
    std::swap(m.IsLoRom, m.IsHiRom);
    table.resize(2 * banks);
    for (uint32_t i = 0; i < banks; i++)
    {
      table[2 * i] = banks + i;
      table[2 * i + 1] = i;
    }
  }
  PermuteBlocks(m.RomImage, table);
}

// The converted image must score as the layout it was converted to.
bool LayoutHolds(const CMemory& m)
{
  int hi = m.ScoreHiRomHeader(false);
  int lo = m.ScoreLoRomHeader(false);
  if (m.IsHiRom)
    return lo < hi && hi >= 0;
  return hi <= lo && lo >= 0;
}

void ShowHeaderResult(uint32_t header_count)
{
  const char* text = header_count == 0   ? "No ROM file header found."
                     : header_count == 1 ? "Found ROM file header (and ignored it)."
                                         : "Found multiple ROM file headers (and ignored them).";
  ShowCoreMessage(MESSAGE_KIND, MSG_HEADER_RESULT, text);
}

// Everything of a load after the parts are read.
// What every load starts from, once its image has been read.
void PrepareLoad(CMemory& m)
{
  if (UnloadSpc7110PackInMemory)
    UnloadSpc7110PackInMemory();
  EmulatorSettings& s = g_Settings;
  SoundRamFillByte = s.ApuRamInitialValue == 0 ? 0x00 : 0xFF;
  s.ApuRamInitialValue = 0xFF;
  SaveRamFillByte = 0xAA;
  WorkRamFillByte = 0x55;
  g_TitleFlags = {};
  std::memset(ExpansionRam, 0, EXPANSION_RAM_SIZE);
  g_Cpu.InterleaveRetried = 0;
  m.LoadedRomSize = 0;
}

// The layout rules: the image from the source into m's image, LoROM or HiROM
// chosen, an interleaved image put in order (and read again unconverted
// when the result contradicts the headers).  A quiet run (the Satellaview
// probe) shows no message and changes nothing outside m and its image but
// the forced options, which its caller keeps.
bool LayOutImage(CMemory& m, const ImageSource& source, const char* path, bool quiet, LayoutChoice* choice)
{
  EmulatorSettings& s = g_Settings;
  bool retried = false;

  for (;;)
  {
    int32_t total = 0;
    FillRomImage(m, source, &total);
    if (!retried && !quiet)
      PrepareLoad(m);
    std::snprintf(m.RomFileName, sizeof(m.RomFileName), "%s", path);
    if (!quiet)
      ShowHeaderResult(m.CopierHeaderCount);
    std::memset(m.RomImage + total, 0, ROM_IMAGE_ROOM - static_cast<size_t>(total));
    m.LoadedRomSize = static_cast<uint32_t>(total) & ~(ROM_SIZE_UNIT - 1);
    if (m.LoadedRomSize == 0)
    {
      if (!quiet)
        ReportLoadFailure("ROM file %s is too small to be a cartridge image", path);
      return false;
    }

    FixSplitExtendedImage(m);
    int hi = m.ScoreHiRomHeader(false);
    int lo = m.ScoreLoRomHeader(false);
    if (!quiet && m.CopierHeaderCount == 0 &&
        ((hi > lo && m.ScoreHiRomHeader(true) > hi) || (hi <= lo && m.ScoreLoRomHeader(true) > lo)))
      ShowCoreMessage(MESSAGE_KIND, MSG_HEADER_HINT,
                      "Try specifying the -hd command line option if the game doesn't work\n");

    *choice = ChooseLayout(m, hi, lo);
    if (s.ForceNotInterleaved || !choice->interleaved)
      return true;
    ConvertInterleaved(m, *choice, quiet);
    if (LayoutHolds(m) || retried)
      return true;
    if (!quiet)
      ShowCoreMessage(MESSAGE_KIND, MSG_LAYOUT_RETRY, "ROM lied about its type! Trying again.");
    s.ForceNotInterleaved = 1;
    s.ForceInterleaved = 0;
    retried = true;
  }
}

// Whether the image will be set up as a Satellaview title: the layout rules
// run on a copy of the memory record over an image room of its own, so that
// the decision is made before anything of the running cartridge changes.
bool LaysOutAsSatellaviewTitle(const CMemory& m, const ImageSource& source, const char* path)
{
  std::unique_ptr<uint8_t, void (*)(void*)> room(static_cast<uint8_t*>(std::calloc(ROM_IMAGE_ROOM, 1)),
                                                 std::free);
  std::unique_ptr<CMemory> probe(new (std::nothrow) CMemory(m));
  if (!room || !probe)
    return false;
  probe->RomImage = room.get();
  probe->WithoutSatellaviewBios = 0;
  const EmulatorSettings settings = g_Settings;
  LayoutChoice choice;
  const bool laid_out = LayOutImage(*probe, source, path, true, &choice);
  g_Settings = settings;
  if (!laid_out || !probe->IsSatellaviewTitle())
    return false;
  // A header of zeros (an image without one, or shorter than its place) is
  // no Satellaview title's: such an image loads without the BIOS.
  const uint8_t* title = probe->RomImage + (probe->IsHiRom ? 0xFFC0 : 0x7FC0);
  return std::any_of(title, title + 20, [](uint8_t byte) { return byte != 0; });
}

// The BIOS an add-on cartridge runs from, looked for before anything of the
// running cartridge changes.  A Sufami Turbo cassette (whose BIOS is read
// now, for the layout) is refused without its BIOS.  A Satellaview title
// (whose BIOS is read when it is opened) without the BIOS is set up as the
// plain cartridge its header describes (`without_bios`): the mark is also
// the 21st title byte of any image whose title is padded with zero bytes,
// which the console runs as it stands.
bool FindAddOnBios(CMemory& m, const ImageSource& source, const char* path, bool* without_bios)
{
  *without_bios = false;
  // The BIOS lies in the new game's save folder.
  char loaded_name[sizeof(m.RomFileName)];
  std::memcpy(loaded_name, m.RomFileName, sizeof(loaded_name));
  std::snprintf(m.RomFileName, sizeof(m.RomFileName), "%s", path);
  const std::vector<uint8_t>& bytes = source.staged->bytes;
  bool refused = false;
  std::string bios;
  if (IsSufamiTurboImage(bytes.data(), bytes.size()))
  {
    refused = !SufamiReadBios();
    bios = BuildBiosPath("SFMTBIOS.BIN");
  }
  else if (!BsxBiosAvailable() && LaysOutAsSatellaviewTitle(m, source, path))
    *without_bios = true;
  std::memcpy(m.RomFileName, loaded_name, sizeof(loaded_name));
  if (!refused)
    return true;
  std::snprintf(failure_text, sizeof(failure_text),
                "The Sufami Turbo BIOS %s cannot be read: %s does not start without it", bios.c_str(), path);
  ShowCoreMessage(MESSAGE_KIND, MSG_LOAD_FAILED, failure_text);
  return false;
}

bool LoadImage(CMemory& m, const ImageSource& source, const char* path)
{
  bool without_bios = false;
  if (!FindAddOnBios(m, source, path, &without_bios))
    return false;
  LayoutChoice choice;
  if (!LayOutImage(m, source, path, false, &choice))
    return false;
  m.WithoutSatellaviewBios = without_bios;
  m.FreeSdd1Pack();
  m.SetUpRom(choice.special_interleave);
  if (without_bios)
  {
    // Said once, after the set-up's own line.
    std::snprintf(
        failure_text, sizeof(failure_text),
        "%s runs without the Satellaview BIOS (%s cannot be read), as the plain cartridge its header "
        "describes",
        path, BuildBiosPath("BSXBIOS.BIN").c_str());
    ShowCoreMessage(MESSAGE_KIND, MSG_WITHOUT_BIOS, failure_text);
  }
  ReadCheatFile(BuildPerRomFileName(".cht"));
  InitCheatData();
  ApplyAllCheats();
  ResetMachine();
  return true;
}

} // namespace

bool CMemory::LoadCartridgeFile(const char* path)
{
  if (!path || !*path)
  {
    ReportLoadFailure("Cannot open ROM file %s", "(no name)");
    return false;
  }
  // Archives are read like plain files into the staging buffer first, so a
  // failed archive load leaves the running cartridge as it was.
  StagedImage staged;
  if (RefuseSpecialFile(path))
    return false;
  ArchiveKind archive = ArchiveKindOf(path);
  bool staged_ok = archive != ArchiveKind::NONE ? StageImageArchive(path, archive, &staged)
                                                : StageImageFile(path, &staged);
  if (!staged_ok || !PatchStagedImage(*this, &staged, path))
    return false;
  ImageSource source;
  source.staged = &staged;
  return LoadImage(*this, source, path);
}

bool CMemory::LoadCartridgeImage(const uint8_t* data, size_t size, const char* name)
{
  if (!name)
    name = "";
  StagedImage staged;
  if (!StageImageMemory(data, size, name, &staged) || !PatchStagedImage(*this, &staged, name))
    return false;
  ImageSource source;
  source.staged = &staged;
  return LoadImage(*this, source, name);
}

void CMemory::RetryInterleavedRom()
{
  ShowCoreMessage(MESSAGE_KIND, MSG_INTERLEAVE, "ROM image is in interleaved format - converting...");
  uint32_t blocks = LoadedRomSize / ROM_BLOCK_BYTES;
  if (blocks >= 2)
  {
    uint32_t step = 64;
    while (blocks <= step)
      step /= 2;
    std::vector<uint32_t> table(2 * step);
    for (uint32_t k = 0; k < table.size(); k++)
      table[k] = SwapBlockNumberBits(k);
    PermuteBlocks(RomImage, table);
  }
  SetUpRom(false);
  ResetMachine();
}
