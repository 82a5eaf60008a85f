// Placeholder sound unit until the SPC700 lands: the sound CPU never runs and
// the ports keep the last bytes written in either direction.
#include <cstdlib>
#include <cstring>

#include "common/apu.h"
#include "common/units.h"

// Keeps the sound interface answering with no sound program running: stepping only moves the clock
// and mixing yields silence. Port writes go into the sound RAM, so AllocateSoundMemory must
// succeed before the first one. Reads come from a separate array, so the main CPU doesn't read
// back its own bytes.
const bool SOUND_BUILT = false;
SpcRegisters g_SpcReg;
SoundCpuState g_SoundCpu;
SoundCpuContext g_SoundCtx;
SoundOutputState g_SoundOut;

bool AllocateSoundMemory()
{
  if (!g_SoundCtx.Ram)
    g_SoundCtx.Ram = static_cast<uint8_t*>(std::calloc(0x10000, 1));
  return g_SoundCtx.Ram != nullptr;
}

void FreeSoundMemory()
{
  std::free(g_SoundCtx.Ram);
  g_SoundCtx.Ram = nullptr;
}

void ResetSoundUnit()
{
  g_SoundCtx.Running = 0;
  g_SoundCpu.Cycles = 0;
}

void StepSoundCpu()
{
  // The caller steps until this count passes the main CPU's, so it must grow on every call or that
  // loop would not end.
  g_SoundCpu.Cycles += 14 * 2;
}

void TickSoundTimer(int) {}
void PackSoundCpuRegisters() {}
void UnpackSoundCpuRegisters() {}

void WriteSoundPortFromCpu(uint16_t address, uint8_t value)
{
  g_SoundCtx.Ram[0xF4 + (address & 3)] = value;
}

uint8_t ReadSoundPortFromCpu(uint16_t address)
{
  return g_SoundCpu.OutputPorts[address & 3];
}

void MixSoundBlock(void* buffer, int n, int byte_offset)
{
  uint8_t* out = static_cast<uint8_t*>(buffer) + byte_offset;
  // Silence is 0 for signed 16-bit values but the midpoint 0x80 for unsigned 8-bit ones.
  if (g_SoundOut.SixteenBit)
    std::memset(out, 0, static_cast<size_t>(n) * 2);
  else
    std::memset(out, 0x80, static_cast<size_t>(n));
}

bool InitSoundOutput(int, bool, int)
{
  g_SoundOut.VoiceEnableMask = 255;
  g_SoundOut.Stereo = 1;
  g_SoundOut.SixteenBit = 1;
  return true;
}

bool SetSoundMuted(bool muted)
{
  return g_SoundOut.Muted.exchange(muted ? 1 : 0) != 0;
}

void SetSoundPlaybackRate(int rate)
{
  g_SoundOut.PlaybackRate = rate;
  // Fixed point 16.16, fraction cut: 32000 Hz gives 133578, about 2.04 per line.
  g_SoundOut.LineSampleStep = static_cast<uint32_t>(rate * 4.17431552);
}

void RestoreSoundDspState() {}

int LoadSpcFile(const char*)
{
  return 1;
}

void RunSpcPlayerFrame() {}

bool WriteSpcDumpFile(const char*, bool)
{
  return false;
}
