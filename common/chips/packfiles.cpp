#include "common/chips/packfiles.h"

#include <cstdio>

#include "common/host.h"

std::string GetChipFileFolder()
{
  // The per-game name of nothing: the folder, then the game's base name.
  std::string name = BuildPerRomFileName("");
  size_t separator = name.find_last_of("/\\");
  return separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
}

ChipFileRead ReadChipFile(const std::string& path, size_t limit, std::vector<uint8_t>* data)
{
  data->clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return CHIP_FILE_MISSING;
  ChipFileRead result = CHIP_FILE_REFUSED;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0)
    size = std::ftell(file);
  if (size >= 0 && static_cast<unsigned long>(size) <= limit && std::fseek(file, 0, SEEK_SET) == 0)
  {
    data->resize(static_cast<size_t>(size));
    // One byte more than the size is asked for: a file that grew meanwhile
    // is not taken half.
    uint8_t probe;
    if (std::fread(data->data(), 1, data->size(), file) == data->size() &&
        std::fread(&probe, 1, 1, file) == 0)
      result = CHIP_FILE_READ;
  }
  std::fclose(file);
  if (result != CHIP_FILE_READ)
    data->clear();
  return result;
}

bool AppendChipDiagnostic(const char* line)
{
  std::FILE* file = std::fopen((GetChipFileFolder() + "sp7err.out").c_str(), "a");
  if (!file)
    return false;
  bool ok = std::fputs(line, file) >= 0;
  return std::fclose(file) == 0 && ok;
}
