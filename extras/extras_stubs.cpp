// The game-code catalogue is not built yet: its per-frame step does nothing.
#include "extras/extras.h"

GameCodeState g_GameCode;

void GameCodeFrame()
{
}
