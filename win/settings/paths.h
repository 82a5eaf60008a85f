#pragma once

#include <cstddef>

#include "platform/types.h"

// Path and window helpers.  Paths are native: "/" separates folders, and no
// byte of a multi-byte UTF-8 character (nor of a Shift-JIS one) is "/", so
// plain byte scans find the real separators.

// Pointer into `path` just after its last "/" (the whole path without one).
const char* GetPathBaseName(const char* path);
// Cuts the last component in place: "/games/rom.smc" -> "/games",
// "/rom.smc" -> "/", "rom.smc" unchanged.
void StripFileName(char* path);
// Drops one trailing "/" (the root "/" stays).
void NormalizeFolderPath(char* path);
// Linux has no drive roots: nothing to add.
void AppendRootBackslash(char* path);
// True when the byte pair at text is a Shift-JIS lead and trail byte.
bool IsShiftJisLeadByte(const char* text);
// The last single-byte `c` in the text, double-byte characters of the active
// code page skipped whole; null when there is none.
const char* FindLastCharDbcs(const char* text, char c);
// The long form of a path, built one component at a time from the last one
// back, each component as the file system spells it; a relative path keeps
// its first folder as written.  1 with the path in the buffer when the file
// exists and the result fits (shorter than size), else 0.
int ExpandLongPathName(const char* path, char* result, size_t size);
// The top-left corner that centres a window of that outer size in the work
// area (the work area's start on an axis where the window is larger).
plat::POINT CenterWindowInWorkArea(int width, int height);
