#include "win/seams.h"

void ResetSpecialCartridgeState()
{
}
void BsxResetDefaults()
{
}
void BsxCycleWeekMode()
{
}
void BsxBroadcastDayUp()
{
}
void BsxBroadcastDayDown()
{
}
void BsxTimeJump()
{
}

bool CpuHasMmx()
{
  return false;
}

int EnableImeForWindow(plat::HWND, int)
{
  // No input-method library to switch: the main window has no input context.
  return 1;
}
