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

bool AppendChipDiagnostic(const char* line)
{
  std::FILE* file = std::fopen((GetChipFileFolder() + "sp7err.out").c_str(), "a");
  if (!file)
    return false;
  bool ok = std::fputs(line, file) >= 0;
  return std::fclose(file) == 0 && ok;
}
