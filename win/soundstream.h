#pragma once

#include <atomic>
#include <cstdint>

// Streaming the mixed sound to the DirectSound buffer.  The emulation (GUI)
// thread mixes each scan line's samples into MixBuffer as the frame runs; the
// frame timer's thread refills one block of the streaming buffer per mix
// interval, a quarter of the buffer ahead of the play cursor, mixing what the
// emulation has not produced yet.  A format request is applied by the next
// refill, which rebuilds every buffer.

struct DirectSoundStream
{
  uint32_t MixInterval;  // ms of sound in one block
  uint32_t BlockCount;   // 4 x SoundBufferLength
  uint32_t BlockSize;    // bytes in one block (a power of two, at least 64)
  uint32_t BlockSamples; // sample values in one block
  uint32_t ChunkSamples; // most sample values one MixSoundBlock call mixes
  uint8_t* MixBuffer;    // 32,768 bytes into an area of BlockSize x BlockCount + 65,536
  uint8_t PlayPending;
  uint32_t NextBlock;
  std::atomic<uint8_t> FormatPending;
  uint32_t RequestedRate;
  uint8_t RequestedSixteenBit;
  uint8_t RequestedStereo;
  std::atomic<uint8_t> MixingBusy;
  std::atomic<uint8_t> RefillDeferred;
};

extern DirectSoundStream g_SoundStream;

void ResetSoundStream();
int RequestSoundFormat(uint32_t rate, bool sixteen_bit, bool stereo);
bool CreateSoundMixBuffer(uint32_t rate, bool sixteen_bit, bool stereo);
// The frame timer's refill: skipped (and deferred to the emulation thread)
// while a per-line mix runs, so the timer thread never waits for it.
void RefillDirectSoundBuffer();
void FreeSoundMixBuffer();
