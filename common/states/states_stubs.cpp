// The foreign save-state import is not built yet: it answers that the file
// is not of its format.
#include "common/states/freeze_foreign.h"

bool ImportForeignSaveState(const char*)
{
  return false;
}
