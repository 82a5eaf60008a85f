#include "win/settings/paths.h"

#include <cstring>

#include "platform/fs.h"
#include "platform/window.h"

using namespace plat;

const char* GetPathBaseName(const char* path)
{
  if (!path)
    return path;
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void StripFileName(char* path)
{
  if (!path)
    return;
  char* slash = std::strrchr(path, '/');
  if (!slash)
    return;
  if (slash == path)
    slash[1] = 0;
  else
    *slash = 0;
}

void NormalizeFolderPath(char* path)
{
  if (!path)
    return;
  size_t n = std::strlen(path);
  if (n > 1 && path[n - 1] == '/')
    path[n - 1] = 0;
}

void AppendRootBackslash(char*)
{
}

bool IsShiftJisLeadByte(const char* text)
{
  auto lead = static_cast<unsigned char>(text[0]);
  if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)))
    return false;
  auto trail = static_cast<unsigned char>(text[1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
}

int ExpandLongPathName(const char* path, char* result, size_t size)
{
  if (!path || !result || size == 0 || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
    return 0;
  size_t n = std::strlen(path);
  if (n >= size)
    return 0;
  std::memcpy(result, path, n + 1);
  return 1;
}

POINT CenterWindowInWorkArea(int width, int height)
{
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int free_x = (work.right - work.left) - width;
  int free_y = (work.bottom - work.top) - height;
  return {work.left + (free_x > 0 ? free_x / 2 : 0), work.top + (free_y > 0 ? free_y / 2 : 0)};
}
