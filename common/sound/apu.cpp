#include "common/sound/apu.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/cpu/cpu.h"
#include "common/settings.h"
#include "common/sound/sounddsp_internal.h"
#include "common/sound/spc700.h"
#include "common/units.h"

const bool SOUND_BUILT = true;

SpcRegisters g_SpcReg;
SoundCpuState g_SoundCpu;
SoundCpuContext g_SoundCtx;
int32_t SpcCycleTable[256];

// The IPL program: clears the zero page, announces itself with $AA/$BB on
// ports 0/1, then takes blocks from the main CPU (address on ports 2/3,
// bytes on port 1 counted on port 0) and finally jumps to the address given.
// The reset vector at $FFFE points to $FFC0.
const uint8_t SPC_BOOT_ROM[64] = {
    0xCD, 0xEF, 0xBD, 0xE8, 0x00, 0xC6, 0x1D, 0xD0, 0xFC, 0x8F, 0xAA, 0xF4, 0x8F, 0xBB, 0xF5, 0x78,
    0xCC, 0xF4, 0xD0, 0xFB, 0x2F, 0x19, 0xEB, 0xF4, 0xD0, 0xFC, 0x7E, 0xF4, 0xD0, 0x0B, 0xE4, 0xF5,
    0xCB, 0xF4, 0xD7, 0x00, 0xFC, 0xD0, 0xF3, 0xAB, 0x01, 0x10, 0xEF, 0x7E, 0xF4, 0x10, 0xEB, 0xBA,
    0xF6, 0xDA, 0x00, 0xBA, 0xF4, 0xC4, 0xF4, 0xDD, 0x5D, 0xD0, 0xDB, 0x1F, 0x00, 0x00, 0xC0, 0xFF,
};

namespace
{

// Bytes past $FFFF that mirror $0000-$0002 for an instruction whose operands
// cross the top of the address space.
constexpr size_t SOUND_RAM_TAIL = 16;

void RecordIdlePoll()
{
  g_SoundCtx.PreviousIdlePc = g_SoundCtx.IdlePc;
  g_SoundCtx.IdlePc = g_SoundCtx.OpcodeStart;
}

// One expiry of timer n: its 4-bit counter (the RAM cell $FD+n) counts up and
// a halted sound CPU wakes.
void ExpireSoundTimer(int timer)
{
  uint8_t& counter = g_SoundCtx.Ram[0xFD + timer];
  counter = (counter + 1) & 15;
  g_SoundCtx.IdleCounter++;
  g_SoundCtx.Running = 1;
}

// The PC has reached $FFFD or beyond: bring it back below $10000 and refresh
// the mirror of $0000-$0002 behind the RAM so that the operand fetches of the
// instruction about to run wrap at 64 KB.
uint8_t* WrapSoundPc()
{
  uint8_t* ram = g_SoundCtx.Ram;
  size_t offset = static_cast<size_t>(g_SoundCtx.PcPointer - ram) & 0xFFFF;
  std::memcpy(ram + SOUND_RAM_SIZE, ram, 3);
  g_SoundCtx.PcPointer = ram + offset;
  return g_SoundCtx.PcPointer;
}

} // namespace

bool AllocateSoundMemory()
{
  if (!g_SoundCtx.Ram)
    g_SoundCtx.Ram = static_cast<uint8_t*>(std::calloc(SOUND_RAM_SIZE + SOUND_RAM_TAIL, 1));
  if (!g_SoundCtx.Ram)
    return false;
  if (!g_SoundCtx.PcPointer)
  {
    g_SoundCtx.PcPointer = g_SoundCtx.Ram;
    g_SoundCtx.DirectPage = g_SoundCtx.Ram;
  }
  return true;
}

void FreeSoundMemory()
{
  std::free(g_SoundCtx.Ram);
  g_SoundCtx.Ram = nullptr;
  g_SoundCtx.PcPointer = nullptr;
  g_SoundCtx.DirectPage = nullptr;
  g_SoundCtx.OpcodeStart = nullptr;
  g_SoundCtx.IdlePc = nullptr;
  g_SoundCtx.PreviousIdlePc = nullptr;
  g_SoundCtx.Running = 0;
}

uint8_t ReadSoundIoPort(uint8_t port)
{
  uint8_t* ram = g_SoundCtx.Ram;
  switch (port)
  {
    case 0xF3: return ReadDspRegister();
    case 0xF4:
    case 0xF5:
    case 0xF6:
    case 0xF7: RecordIdlePoll(); return ram[port];
    case 0xFD:
    case 0xFE:
    case 0xFF:
    {
      // Reading a 4-bit counter clears it.
      uint8_t count = ram[port];
      ram[port] = 0;
      RecordIdlePoll();
      return count;
    }
    default: return ram[port];
  }
}

void WriteSoundIoPort(uint8_t port, uint8_t value)
{
  uint8_t* ram = g_SoundCtx.Ram;
  switch (port)
  {
    case 0xF1: WriteSoundControlRegister(value); break;
    case 0xF3: WriteDspRegister(value); break;
    case 0xF4:
    case 0xF5:
    case 0xF6:
    case 0xF7:
      // No latch: the main CPU reads this byte; the sound CPU keeps reading
      // what the main CPU wrote.
      g_SoundCpu.OutputPorts[port - 0xF4] = value;
      break;
    case 0xFA:
    case 0xFB:
    case 0xFC:
      ram[port] = value;
      g_SoundCpu.TimerTarget[port - 0xFA] = TimerTargetFromByte(value);
      break;
    case 0xFD:
    case 0xFE:
    case 0xFF: break;
    default: ram[port] = value; break;
  }
}

uint16_t TimerTargetFromByte(uint8_t value)
{
  return value ? value : 256;
}

void ApplySoundControlTimersAndBootRom(uint8_t value)
{
  uint8_t* ram = g_SoundCtx.Ram;
  for (int timer = 0; timer < 3; timer++)
  {
    bool on = (value >> timer) & 1;
    if (on && !g_SoundCpu.TimerEnabled[timer])
    {
      g_SoundCpu.TimerCounter[timer] = 0;
      ram[0xFD + timer] = 0;
      g_SoundCpu.TimerTarget[timer] = TimerTargetFromByte(ram[0xFA + timer]);
    }
    g_SoundCpu.TimerEnabled[timer] = on;
  }
  if ((value & 0x80) && !g_SoundCpu.BootRomMapped)
  {
    std::memcpy(ram + 0xFFC0, SPC_BOOT_ROM, sizeof(SPC_BOOT_ROM));
    g_SoundCpu.BootRomMapped = 1;
  }
  else if (!(value & 0x80) && g_SoundCpu.BootRomMapped)
  {
    g_SoundCpu.BootRomMapped = 0;
    std::memcpy(ram + 0xFFC0, g_SoundCpu.RamUnderBootRom, sizeof(g_SoundCpu.RamUnderBootRom));
  }
  ram[0xF1] = value;
}

void WriteSoundControlRegister(uint8_t value)
{
  ApplySoundControlTimersAndBootRom(value);
  // Bits 4 and 5 clear the bytes received from the main CPU, not OutputPorts.
  uint8_t* ram = g_SoundCtx.Ram;
  if (value & 0x10)
    ram[0xF4] = ram[0xF5] = 0;
  if (value & 0x20)
    ram[0xF6] = ram[0xF7] = 0;
}

void StoreSoundPortByte(uint16_t address, uint8_t value)
{
  g_SoundCtx.Ram[address] = value;
  if (address >= 0xFA && address <= 0xFC)
  {
    g_SoundCpu.TimerTarget[address - 0xFA] = TimerTargetFromByte(value);
    g_SoundCpu.TimerTargetWritten[address - 0xFA] = 1;
  }
}

void TickSoundTimer(int timer)
{
  if (timer < 0 || timer > 2 || !g_SoundCpu.TimerEnabled[timer])
    return;
  // A target of 0 can arrive from a saved state or an SPC file; it counts as
  // 256 like a 0 byte written to $FA-$FC, so the loop below always ends.
  uint32_t target = g_SoundCpu.TimerTarget[timer] ? g_SoundCpu.TimerTarget[timer] : 256;
  uint32_t counter = g_SoundCpu.TimerCounter[timer];
  if (timer == 2)
  {
    // Timer 2 runs at 64 kHz: four stage steps per line.
    counter += 4;
    while (counter >= target)
    {
      counter -= target;
      ExpireSoundTimer(2);
    }
  }
  else if (++counter >= target)
  {
    counter = 0;
    ExpireSoundTimer(timer);
  }
  g_SoundCpu.TimerCounter[timer] = static_cast<uint16_t>(counter);
}

void CheckSoundIdleLoop(const uint8_t* target)
{
  if (!g_Settings.IdleLoopSkip)
    return;
  if (target != g_SoundCtx.IdlePc && target != g_SoundCtx.PreviousIdlePc)
    return;
  if (g_SoundCtx.IdleCounter >= 2)
  {
    g_SoundCtx.IdleCounter = 1;
  }
  else if (g_SoundCtx.IdleCounter == 1)
  {
    g_SoundCtx.IdleCounter = 0;
  }
  else if (!g_CpuInt.CpuRunning)
  {
    // The main CPU is itself skipping to its next event: end that catch-up.
    // Its count is at the event, or past it when its last instruction ran
    // over; it never goes back.
    if (g_Cpu.Cycles < g_Cpu.NextEvent)
      g_Cpu.Cycles = g_Cpu.NextEvent;
    g_SoundCpu.Cycles = g_Cpu.Cycles;
  }
  else
  {
    g_SoundCtx.Running = 0;
  }
}

void StepSoundCpu()
{
  uint8_t* pc = g_SoundCtx.PcPointer;
  if (pc - g_SoundCtx.Ram >= 0xFFFD) [[unlikely]]
    pc = WrapSoundPc();
  g_SoundCtx.OpcodeStart = pc;
  uint8_t opcode = *pc;
  g_SoundCtx.PcPointer = pc + 1;
  g_SoundCpu.Cycles += SpcCycleTable[opcode];
  SpcOpcodeTable[opcode]();
}

void ResetSoundUnit()
{
  g_Settings.SoundEnabled = (g_Settings.APUEnabled && !g_TitleFlags.TitleSoundOff) ? 1 : 0;

  uint8_t* ram = g_SoundCtx.Ram;
  if (!ram)
    return;
  // Values owed to the front end are mixed from the RAM and DSP they fell
  // due with.
  FlushSoundBlocks();
  std::memset(ram, SoundRamFillByte, SOUND_RAM_SIZE);
  std::memset(g_SoundCpu.OutputPorts, 0, sizeof(g_SoundCpu.OutputPorts));
  g_SoundCtx.DirectPage = ram;
  std::memcpy(ram + 0xFFC0, SPC_BOOT_ROM, sizeof(SPC_BOOT_ROM));
  std::memcpy(g_SoundCpu.RamUnderBootRom, SPC_BOOT_ROM, sizeof(SPC_BOOT_ROM));
  g_SoundCtx.PcPointer = ram + Load16Le(ram + 0xFFFE);
  g_SoundCtx.OpcodeStart = g_SoundCtx.PcPointer;

  g_SoundCpu.Cycles = 0;
  g_SpcReg.YA = 0;
  g_SpcReg.X = 0;
  g_SpcReg.S = 0xFF;
  g_SpcReg.P = 0;
  g_SoundCtx.ZeroNegative = 1;
  g_SoundCtx.Carry = 0;
  g_SoundCtx.Overflow = 0;
  g_SpcReg.PC = 0;

  g_SoundCtx.Running = g_Settings.SoundEnabled;
  g_SoundCtx.IdlePc = nullptr;
  g_SoundCtx.PreviousIdlePc = nullptr;
  g_SoundCtx.IdleCounter = 0;

  g_SoundCpu.BootRomMapped = 1;
  ram[0xF1] = 0x80;
  for (int timer = 0; timer < 3; timer++)
  {
    g_SoundCpu.TimerEnabled[timer] = 0;
    g_SoundCpu.TimerTargetWritten[timer] = 0;
    g_SoundCpu.TimerTarget[timer] = 0;
    g_SoundCpu.TimerCounter[timer] = 0;
  }

  // A ratio a title fix never set would make every instruction free and the
  // catch-up loop endless.
  if (g_SoundCtx.ClockRatio <= 0)
    g_SoundCtx.ClockRatio = SPC_CLOCK_RATIO_DEFAULT;
  g_SoundCtx.TakenBranchCycles = 2 * g_SoundCtx.ClockRatio;
  for (int op = 0; op < 256; op++)
    SpcCycleTable[op] = g_SoundCtx.ClockRatio * SPC_OPCODE_CYCLES[op];

  auto lock = LockSoundDsp();
  std::memset(g_SoundCpu.DspRegisters, 0, sizeof(g_SoundCpu.DspRegisters));
  g_SoundCpu.DspRegisters[DSP_FLG] = 0x60;
  g_SoundCpu.KeyedVoices = 0;
  ResetSoundDspLocked(true);
  SetEchoEnableMask(0);
}

void PackSoundCpuRegisters()
{
  if (!g_SoundCtx.Ram)
    return;
  g_SpcReg.PC = static_cast<uint16_t>(g_SoundCtx.PcPointer - g_SoundCtx.Ram);
  g_SpcReg.P = PackSpcStatus();
}

void UnpackSoundCpuRegisters()
{
  if (!g_SoundCtx.Ram)
    return;
  g_SoundCtx.PcPointer = g_SoundCtx.Ram + g_SpcReg.PC;
  g_SoundCtx.OpcodeStart = g_SoundCtx.PcPointer;
  UnpackSpcStatus(g_SpcReg.P);
}

void WriteSoundPortFromCpu(uint16_t address, uint8_t value)
{
  g_SoundCtx.Ram[0xF4 + (address & 3)] = value;
  g_SoundCtx.Running = g_Settings.SoundEnabled;
  g_SoundCtx.IdleCounter++;
}

uint8_t ReadSoundPortFromCpu(uint16_t address)
{
  g_SoundCtx.Running = g_Settings.SoundEnabled;
  g_SoundCtx.IdleCounter++;
  return g_SoundCpu.OutputPorts[address & 3];
}
