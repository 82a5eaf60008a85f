#pragma once

// The machine's chores at the end of every emulated frame, drawn or skipped,
// in this order: the cheats, the chips' frame steps (the Satellaview clock),
// the CD audio of the titles that use it, the built-in game codes, the speed
// meter and the automatic save-RAM write.  The renderer's FinishFrameRender
// calls it once the frame is presented.
void RunFrameEnd();

// A machine reset asked for by a frame-end hook: those run inside the
// scan-line event, where the machine must not be reset, so the reset waits
// until the frame has ended and runs before the next one starts, followed by
// `then` (may be null).  A later request replaces an earlier one.
void RequestResetAtFrameBoundary(void (*then)());
// Runs the reset asked for, if any; RunCpuFrame calls it once the frame
// has ended.
void RunFrameBoundaryReset();
