// CD-audio auto-play is not built yet: its per-frame step does nothing.
#include "extras/extras.h"

CdAudioState g_CdAudio;

void CddaAutoPlayFrame()
{
}
