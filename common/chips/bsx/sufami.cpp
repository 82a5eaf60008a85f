// The Sufami Turbo BIOS is not loaded yet.
#include "common/chips/bsx/sufami.h"

bool SufamiLoadBios()
{
  return false;
}
