#include "platform/fs.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
namespace
{

std::string& SettingsFolderOverride()
{
  static std::string folder;
  return folder;
}

std::string ExecutablePath()
{
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0)
    return "velmor";
  buffer[n] = 0;
  return buffer;
}

std::string ConfigFolderFallback()
{
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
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
  if (!buffer || size <= length)
    return static_cast<DWORD>(length + 1);
  std::memcpy(buffer, here, length + 1);
  return static_cast<DWORD>(length);
}

bool CreateFolderTree(const std::string& path, unsigned mode)
{
  if (path.empty())
    return false;
  for (size_t pos = 1; pos <= path.size(); pos++)
  {
    if (pos == path.size() || path[pos] == '/')
    {
      std::string part = path.substr(0, pos);
      if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
        return false;
    }
  }
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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
    folder = ConfigFolderFallback();
    CreateFolderTree(folder, 0700);
  }
  return folder + "/" + name + ".exe";
}

void OverrideSettingsFolder(const std::string& folder)
{
  SettingsFolderOverride() = folder;
}

} // namespace plat
