// The older freeze format and the foreign save-state import are not built
// yet: each reader answers that the file is not of its format.
#include "common/states/freezefile.h"

bool LoadOlderFreezeFile(const char*)
{
  return false;
}

bool ImportForeignSaveState(const char*)
{
  return false;
}
