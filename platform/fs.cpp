/*
 * Win32-style file calls are answered here with POSIX ones, and a failure shows only in the return
 * value. A file's time leaves FindFirstFileA as plain seconds, may be shifted by
 * FileTimeToLocalFileTime, and is split into calendar fields by FileTimeToSystemTime.
 * ProgramPathForSettings takes its folder from the override, the environment, the executable's
 * place or a per-user fallback, in that order. The override is the only state kept between calls,
 * so it must be set before the path is asked for.
 */
#include "platform/fs.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
namespace
{

// Built on the first call, so it is ready even during another file's static initialisation.
std::string& SettingsFolderOverride()
{
  static std::string folder;
  return folder;
}

std::string ExecutablePath()
{
  char buffer[PATH_MAX];
  // readlink adds no NUL, so one byte is held back for the one written at buffer[n].
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0)
    return "velmor";
  buffer[n] = 0;
  return buffer;
}

std::string ConfigFolderFallback()
{
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative value is ignored and HOME decides instead.
  if (xdg && xdg[0] == '/')
    return std::string(xdg) + "/velmor";
  const char* home = std::getenv("HOME");
  return std::string(home && home[0] ? home : "/tmp") + "/.config/velmor";
}

} // namespace

DWORD GetFileAttributesA(const char* path)
{
  if (!path || !path[0])
    return INVALID_FILE_ATTRIBUTES;
  struct stat info;
  if (::stat(path, &info) != 0)
    return INVALID_FILE_ATTRIBUTES;
  return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

BOOL CreateDirectoryA(const char* path, void*)
{
  if (!path || !path[0])
    return FALSE;
  return ::mkdir(path, 0777) == 0 ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer)
{
  char here[PATH_MAX];
  if (!::getcwd(here, sizeof(here)))
    return 0;
  size_t length = std::strlen(here);
  while (length > 1 && here[length - 1] == '/')
    here[--length] = 0;
  // The NUL must fit too: "/home" has length 5, so a size of 5 returns 6 and copies nothing.
  if (!buffer || size <= length)
    return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, here, length + 1);
  return static_cast<DWORD>(length);
}

bool CreateFolderTree(const std::string& path, unsigned mode)
{
  if (path.empty())
    return false;
  // Starting at 1 skips the empty part before a leading slash: "/a/b" makes "/a", then "/a/b".
  for (size_t pos = 1; pos <= path.size(); pos++)
  {
    if (pos == path.size() || path[pos] == '/')
    {
      std::string part = path.substr(0, pos);
      if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    }
  }
  // EEXIST also comes back for a plain file, so the end result is checked to be a folder.
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

HANDLE FindFirstFileA(const char* path, WIN32_FIND_DATAA* data)
{
  struct stat info;
  if (!path || !path[0] || !data || ::stat(path, &info) != 0)
    return INVALID_HANDLE_VALUE;
  *data = WIN32_FIND_DATAA{};
  data->dwFileAttributes = S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
  data->ftLastWriteTime.seconds = static_cast<int64_t>(info.st_mtime);
  std::string name = path;
  // Without this "/a/b/" would give an empty name instead of "b".
  while (name.size() > 1 && name.back() == '/')
    name.pop_back();
  size_t slash = name.rfind('/');
  if (slash != std::string::npos && name.size() > 1)
    name = name.substr(slash + 1);
  std::snprintf(data->cFileName, sizeof(data->cFileName), "%s", name.c_str());
  // Nothing is kept open: the handle only tells a hit from a miss.
  return reinterpret_cast<HANDLE>(uintptr_t{1});
}

BOOL FindClose(HANDLE find)
{
  return find && find != INVALID_HANDLE_VALUE ? TRUE : FALSE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local)
{
  if (!utc || !local)
    return FALSE;
  time_t t = static_cast<time_t>(utc->seconds);
  struct tm parts;
  if (!::localtime_r(&t, &parts))
    return FALSE;
  // The offset is the one in force at that moment, summer time included. At UTC+2, 3600 becomes
  // 10800, which gmtime_r then reads as 03:00.
  local->seconds = utc->seconds + parts.tm_gmtoff;
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* system)
{
  if (!time || !system)
    return FALSE;
  time_t t = static_cast<time_t>(time->seconds);
  struct tm parts;
  if (!::gmtime_r(&t, &parts))
    return FALSE;
  *system = SYSTEMTIME{static_cast<WORD>(parts.tm_year + 1900), static_cast<WORD>(parts.tm_mon + 1),
                       static_cast<WORD>(parts.tm_wday),        static_cast<WORD>(parts.tm_mday),
                       static_cast<WORD>(parts.tm_hour),        static_cast<WORD>(parts.tm_min),
                       static_cast<WORD>(parts.tm_sec),         0};
  return TRUE;
}

std::string ProgramPathForSettings()
{
  std::string executable = ExecutablePath();
  size_t slash = executable.rfind('/');
  std::string name = slash == std::string::npos ? executable : executable.substr(slash + 1);
  std::string folder = slash == std::string::npos ? "." : executable.substr(0, slash);
  const char* chosen = std::getenv("VELMOR_SETTINGS_FOLDER");
  if (!SettingsFolderOverride().empty())
    folder = SettingsFolderOverride();
  else if (chosen && chosen[0])
    folder = chosen;
  else if (::access(folder.c_str(), W_OK) != 0)
  {
    // Only this fallback is created here; an override or environment folder is used as given.
    folder = ConfigFolderFallback();
    CreateFolderTree(folder, 0700);
  }
  return folder + "/" + name + ".exe";
}

void OverrideSettingsFolder(const std::string& folder)
{
  // An empty string removes the override again.
  SettingsFolderOverride() = folder;
}

} // namespace plat
