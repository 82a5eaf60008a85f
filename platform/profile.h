#pragma once

#include "platform/types.h"

// The INI profile functions with Win32's rules: sections and keys match
// without regard to case and the first match wins; every line the caller did
// not name (comments, unknown keys, blank lines, order, line endings) stays
// byte for byte; a written key replaces its line in place, a missing key goes
// after the last non-blank line of its section, a missing section is
// appended at the end.  Each write rewrites the file before it returns
// (unless a batch holds it, below).
namespace plat
{

// A missing file, section or key, or an empty value, gives `fallback`.
// Otherwise: leading blanks, an optional sign, decimal digits up to the first
// non-digit (none gives 0); negative values come back as their two's
// complement; overflow wraps modulo 2^32.
UINT GetPrivateProfileIntA(const char* section, const char* key, int fallback, const char* file);
// Copies the value (blanks around it and one pair of enclosing quotes
// removed), cut to size - 1 characters, and returns the length copied.  A
// missing file, section or key copies `fallback` (null = "").
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* fallback, char* buffer,
                               DWORD size, const char* file);
// Creates the file when missing (never its folder).  FALSE when the file
// cannot be written.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);

// The writes between the two go to their files once, at the end (each file
// through one new copy renamed over it), instead of a rewrite per key; reads
// in between see them.  A file written nowhere stays as it was if the
// program stops before the end.  Batches nest; the outermost end writes, and
// says whether every file was written.
void BeginProfileBatch();
bool EndProfileBatch();

} // namespace plat
