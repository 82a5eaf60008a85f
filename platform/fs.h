#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// Files and folders.  Paths are native ("/" separated, on-disk bytes); the
// front end and the core hand them to the C library as they are.
namespace plat
{

// INVALID_FILE_ATTRIBUTES for a missing path (and for ""), else
// FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_NORMAL.
DWORD GetFileAttributesA(const char* path);
// One level; fails when the parent is missing or the folder exists.
BOOL CreateDirectoryA(const char* path, void* attributes);
// The current folder without a trailing separator (the root stays "/").
// Returns its length, or the size needed (with the NUL) when the buffer is
// too small, or 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
// Last-write times: seconds since 1970 (UTC) in the layer's own encoding;
// only the two conversions below read them.
struct FILETIME
{
  int64_t seconds;
};

struct SYSTEMTIME
{
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

struct WIN32_FIND_DATAA
{
  DWORD dwFileAttributes;
  FILETIME ftLastWriteTime;
  char cFileName[260]; // the last component as it is spelled on disk
};

const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t{0});

// A look-up of one path (no wildcards): INVALID_HANDLE_VALUE when it does
// not exist ("" does not); the handle is closed with FindClose.
HANDLE FindFirstFileA(const char* path, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);
// The local time is the one of the system's time zone.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL FileTimeToSystemTime(const FILETIME* time, SYSTEMTIME* system);

// Creates a folder and its parents with the given mode; true when it exists
// afterwards.
bool CreateFolderTree(const std::string& path, unsigned mode);

// The program's path as the INI file name is derived from it: the folder
// that holds the INI file followed by "/<executable name>.exe".  That folder
// is the executable's when it is writable, else $XDG_CONFIG_HOME/velmor (or
// ~/.config/velmor), created at start-up.  The environment variable
// VELMOR_SETTINGS_FOLDER, or an override (tests), replaces the folder.
std::string ProgramPathForSettings();
void OverrideSettingsFolder(const std::string& folder);

} // namespace plat
