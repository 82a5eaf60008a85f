#pragma once

#include <cstdint>

#include "platform/types.h"

// The frame timer: a 1 ms periodic timer on its own thread releases one
// count of the frame semaphore at every frame deadline (or takes one away
// while the emulation does not run) and drives the sound refill; PaceFrame
// consumes the counts at the end of every emulated frame, waiting when the
// emulation is ahead and skipping the drawing of frames when it is behind.

struct FrameTimerState
{
  uint32_t NtscStepIndex;    // 0-5 into NTSC_FRAME_STEPS
  uint32_t SoundRefillClock; // ms of the last sound refill
  uint32_t FixedSkipCounter;
  uint32_t OnTimeCounter;
};

extern FrameTimerState g_FrameTimer;

// 100 ms per six frames: 60 frames per second at FrameTime 16.
constexpr uint32_t NTSC_FRAME_STEPS[6] = {16, 17, 17, 16, 17, 17};

void ResetFrameTimer();
void FrameTimerTick(plat::UINT id, plat::UINT message, uintptr_t user, uintptr_t reserved1,
                    uintptr_t reserved2);
