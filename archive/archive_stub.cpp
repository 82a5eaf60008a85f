// The LHA, RAR and Cabinet readers are not built yet: no such archive can be
// read.
#include "archive/archive.h"
#include "common/units.h"

const bool ARCHIVE_READERS_BUILT = false;

bool LoadRomImageFromArchive(uint8_t*, const char*, int32_t*, int32_t*, uint8_t, uint8_t)
{
  return false;
}
