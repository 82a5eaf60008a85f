#pragma once

// The machine's chores at the end of every emulated frame, drawn or skipped,
// in this order: the cheats, the chips' frame steps (the Satellaview clock),
// the CD audio of the titles that use it, the built-in game codes, the speed
// meter and the automatic save-RAM write.  The renderer's FinishFrameRender
// calls it once the frame is presented.
void RunFrameEnd();
