// Placeholder sound unit until the SPC700 lands: the sound CPU never runs and
// the ports keep the last bytes written in either direction.
#include <cstdlib>

#include "common/apu.h"
#include "common/units.h"

const bool SOUND_BUILT = false;
SpcRegisters g_SpcReg;
SoundCpuState g_SoundCpu;
SoundCpuContext g_SoundCtx;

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
