// The Satellaview is not emulated yet: nothing is loaded or patched and its
// frame step does nothing.
#include "common/chips/bsx/bsx.h"

BsxBroadcastState g_BsxBroadcast;

bool BsxLoadBios()
{
  return false;
}

bool BsxLoadPsram()
{
  return false;
}

void BsxSetupAtLoad()
{
}

void BsxPatchRom()
{
}

void BsxPatchRomMore()
{
}

void BsxFrame()
{
}
