/*
 * Cuts, scans and expands path strings and places windows in the work area. The in-place helpers
 * only shorten the caller's text, so they need no buffer size, and they accept null.
 * ExpandLongPathName works from the last component back, finding each separator with
 * FindLastCharDbcs.
 */
#include "win/settings/paths.h"

#include <cstring>
#include <string>

#include "platform/fs.h"
#include "platform/locale.h"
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
  // The root's slash is kept, because cutting it would leave an empty path.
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
  // A lead byte at the end of the text is followed by the terminator 0, which lies in neither
  // trail range, so the pair is refused.
  auto trail = static_cast<unsigned char>(text[1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
}

const char* FindLastCharDbcs(const char* text, char c)
{
  if (!text)
    return nullptr;
  const char* last = nullptr;
  for (const char* p = text; *p; p++)
  {
    if (IsDBCSLeadByte(static_cast<uint8_t>(*p)))
    {
      // A lead byte with nothing after it ends the scan; skipping two bytes would step over the
      // terminator.
      if (!p[1])
        break;
      p++;
      continue;
    }
    if (*p == c)
      last = p;
  }
  return last;
}

// For "/games/rom.smc" the first pass puts "rom.smc" in expanded and cuts rest to "/games"; the
// second makes "games/rom.smc" and empties rest, whose failed lookup then adds the leading "/".
int ExpandLongPathName(const char* path, char* result, size_t size)
{
  if (!path || !result || size == 0)
    return 0;
  std::string rest = path;
  while (rest.size() > 1 && rest.back() == '/')
    rest.pop_back();
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(rest.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE)
    return 0;
  FindClose(find);
  // The result grows at its front, so it is built in a string of its own
  // and copied out only once its length is known to fit.
  std::string name = found.cFileName, expanded;
  for (;;)
  {
    const char* slash = FindLastCharDbcs(rest.c_str(), '/');
    if (!slash)
    {
      expanded = expanded.empty() ? name : rest + "/" + expanded;
      break;
    }
    expanded = expanded.empty() ? name : name + "/" + expanded;
    rest.resize(static_cast<size_t>(slash - rest.c_str()));
    find = FindFirstFileA(rest.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
    {
      // The root (an empty remainder) or a part that cannot be looked up.
      expanded = rest + "/" + expanded;
      break;
    }
    FindClose(find);
    name = found.cFileName;
  }
  if (expanded.size() >= size)
    return 0;
  std::memcpy(result, expanded.c_str(), expanded.size() + 1);
  return 1;
}

// Half of the free space goes before the window: 800 wide in a 1920 wide area starts 560 from its
// left edge.
POINT CenterWindowInWorkArea(int width, int height)
{
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int free_x = (work.right - work.left) - width;
  int free_y = (work.bottom - work.top) - height;
  return {work.left + (free_x > 0 ? free_x / 2 : 0), work.top + (free_y > 0 ? free_y / 2 : 0)};
}
