// The per-title extras are not built yet: their per-frame steps do nothing.
#include "extras/extras.h"

CdAudioState g_CdAudio;
GameCodeState g_GameCode;

void CddaAutoPlayFrame()
{
}
void GameCodeFrame()
{
}
