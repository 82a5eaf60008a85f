#pragma once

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
