// The battery save RAM on disk (".srm") and the IPS patch (".ips").
//
// ".srm": the first S bytes of save RAM, S = 1024 << SaveRamSizeCode (0 for
// code 0), then, on an S-RTC cartridge, the clock's 25-byte state.  Never more
// than SAVE_RAM_FILE_LIMIT bytes (the tail is cut).  No header, no checksum;
// a file exactly 512 bytes longer than S starts with a copier-style header
// that is skipped.
//
// IPS: "PATCH", then records until the offset "EOF" (0x454F46):
//   offset   3 bytes big-endian  image position, counted with the copier
//                                header when one was removed
//   length   2 bytes big-endian  bytes of data that follow; 0 = a run
//   data     length bytes
//   count    2 bytes big-endian  (runs only) number of copies
//   value    1 byte              (runs only) the byte repeated
// After "EOF" an optional 3-byte big-endian size truncates the image.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/fileio.h"
#include "common/host.h"
#include "common/settings.h"

namespace
{

// The save RAM as SaveRamChangedSinceLastLook last saw it.
uint8_t g_save_ram_seen[SAVE_RAM_FILE_LIMIT];
constexpr long IPS_END_OF_FILE = 0x454F46; // "EOF"
// Far more than any save RAM or patch file holds; larger files are refused
// rather than held in memory.
constexpr size_t SAVE_RAM_READ_LIMIT = 16u << 20;
constexpr size_t IPS_FILE_LIMIT = 64u << 20;

// ShowCoreMessage numbers of the files beside the cartridge (kind 3).
constexpr int MESSAGE_KIND = 3;
constexpr int MSG_SAVE_RAM_UNREAD = 11;
constexpr int MSG_PATCH_UNREAD = 12;

void ShowFileMessage(int number, const char* format, const char* path, const char* why)
{
  // The renderer keeps the text's pointer while the message is shown.
  static char text[600];
  std::snprintf(text, sizeof(text), format, path, why);
  ShowCoreMessage(MESSAGE_KIND, number, text);
}

// The ROM path with its extension (after the last '.' of the file name)
// replaced by "ips", or ".ips" appended when it has none.
std::string IpsPathBeside(const char* rom_path)
{
  std::string path = rom_path;
  size_t name_start = path.find_last_of("/\\");
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < name_start)
    return path + ".ips";
  return path.substr(0, dot + 1) + "ips";
}

} // namespace

long ReadBigEndianAt(const std::vector<uint8_t>& bytes, size_t* at, int n)
{
  if (n < 0 || n > static_cast<int>(sizeof(long)) || bytes.size() - *at < static_cast<size_t>(n))
    return -1;
  const long value = static_cast<long>(GetBigEndian(bytes.data() + *at, n));
  *at += static_cast<size_t>(n);
  return value;
}

bool CMemory::ReadSaveRamFile(const char* path_given)
{
  const std::string path_copy = path_given ? path_given : "";
  const char* path = path_given ? path_copy.c_str() : nullptr;
  std::memset(SaveRam, HasSatellaviewHeader() ? 0 : SaveRamFillByte, SAVE_RAM_SIZE);
  uint32_t size = std::min<uint32_t>(SaveRamBytes(), SAVE_RAM_FILE_LIMIT);
  if (size == 0)
  {
    ReadChipPartsWithoutSram();
    // A clock kept behind the save RAM is written also when there is no save
    // RAM before it, so its file is read back all the same.
    if (!ChipKeepsStateBehindSram())
      return true;
  }
  std::vector<uint8_t> file;
  const FileRead result = path ? ReadWholeFile(path, SAVE_RAM_READ_LIMIT, &file) : FileRead::MISSING;
  if (result != FileRead::OK)
  {
    if (result != FileRead::MISSING)
      ShowFileMessage(MSG_SAVE_RAM_UNREAD, "Save RAM file %s %s: the game starts without it", path,
                      DescribeFileRead(result, path));
    ReadChipSaveRamParts(size, false, 0);
    SaveRamChangedSinceLastLook(); // the fill pattern is nothing to save
    return size == 0;
  }
  // Only the first SAVE_RAM_FILE_LIMIT bytes of a longer file are taken.
  const size_t read = std::min(file.size(), SAVE_RAM_FILE_LIMIT);
  if (read > 0)
    std::memcpy(SaveRam, file.data(), read);
  if (read == size + COPIER_HEADER_SIZE)
    std::memmove(SaveRam, SaveRam + COPIER_HEADER_SIZE, size);
  ReadChipSaveRamParts(size, true, read);
  SaveRamChangedSinceLastLook();
  return true;
}

bool CMemory::SaveRamChangedSinceLastLook()
{
  size_t size = std::min<size_t>(SaveRamBytes(), SAVE_RAM_FILE_LIMIT);
  if (size == 0 || std::memcmp(g_save_ram_seen, SaveRam, size) == 0)
    return false;
  std::memcpy(g_save_ram_seen, SaveRam, size);
  return true;
}

bool CMemory::WriteSaveRamFile(const char* path_given)
{
  if (g_Settings.DisableOutputSram)
    return false;
  // The chips name their own files through BuildPerRomFileName, whose buffer
  // the caller's path may be.
  const std::string path_copy = path_given ? path_given : "";
  const char* path = path_given ? path_copy.c_str() : nullptr;
  uint32_t size = SaveRamBytes();
  // Chip state (the S-RTC's clock) goes right behind the save RAM, when it
  // fits the buffer.
  size += PrepareChipSaveRamWrite(SAVE_RAM_SIZE - size);
  size = std::min<uint32_t>(size, SAVE_RAM_FILE_LIMIT);
  if (size == 0 || RomFileName[0] == 0 || !path)
    return false;
  if (!ReplaceFileWith(path, SaveRam, size))
    return false;
  SaveRamChangedSinceLastLook(); // what the file holds now is no change to save
  FinishChipSaveRamWrite();
  return true;
}

void CMemory::ApplyIpsPatch(const char* rom_path, bool header_removed, int32_t* size, uint8_t* image)
{
  uint8_t* target = image ? image : RomImage;
  const long adjust = header_removed ? static_cast<long>(COPIER_HEADER_SIZE) : 0;
  std::vector<uint8_t> patch;
  std::string path = IpsPathBeside(rom_path);
  FileRead read = ReadWholeFile(path.c_str(), IPS_FILE_LIMIT, &patch);
  if (read == FileRead::MISSING)
  {
    path = BuildPerRomFileName(".ips");
    read = ReadWholeFile(path.c_str(), IPS_FILE_LIMIT, &patch);
  }
  if (read != FileRead::OK)
  {
    if (read != FileRead::MISSING)
      ShowFileMessage(MSG_PATCH_UNREAD, "IPS patch %s %s: the game loads without it", path.c_str(),
                      DescribeFileRead(read, path.c_str()));
    return;
  }
  if (patch.size() < 5 || std::memcmp(patch.data(), "PATCH", 5) != 0)
    return;
  size_t at = 5;
  for (;;)
  {
    long offset = ReadBigEndianAt(patch, &at, 3);
    if (offset < 0)
      break;
    if (offset == IPS_END_OF_FILE)
    {
      long truncate = ReadBigEndianAt(patch, &at, 3);
      if (truncate >= 0)
      {
        long new_size = std::max(truncate - adjust, 0L);
        if (new_size < *size)
          *size = static_cast<int32_t>(new_size);
      }
      break;
    }
    long length = ReadBigEndianAt(patch, &at, 2);
    if (length < 0)
      break;
    long pos = offset - adjust;
    long end;
    if (length > 0)
    {
      end = pos + length;
      if (end > static_cast<long>(MAX_ROM_SIZE))
        break;
      // Bytes that fall before the image (a record inside the removed copier
      // header) are read and dropped; a record cut short by the end of the
      // file writes what it holds and ends the patch.
      const long left = static_cast<long>(patch.size() - at);
      const bool truncated = length > left;
      const long count = truncated ? left : length;
      for (long n = 0; n < count; n++)
      {
        if (pos + n >= 0)
          target[pos + n] = patch[at + static_cast<size_t>(n)];
      }
      at += static_cast<size_t>(count);
      if (truncated)
        break;
    }
    else
    {
      long count = ReadBigEndianAt(patch, &at, 2);
      long value = count < 0 ? -1 : ReadBigEndianAt(patch, &at, 1);
      if (value < 0)
        break;
      end = pos + count;
      if (end > static_cast<long>(MAX_ROM_SIZE))
        break;
      if (end > 0)
      {
        long from = std::max(pos, 0L);
        std::memset(target + from, static_cast<int>(value), static_cast<size_t>(end - from));
      }
    }
    if (end > *size)
      *size = static_cast<int32_t>(end);
  }
}
