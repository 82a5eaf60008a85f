#include "win/seams.h"

bool CpuHasMmx()
{
  return false;
}

int EnableImeForWindow(plat::HWND, int)
{
  // No input-method library to switch: the main window has no input context.
  return 1;
}
