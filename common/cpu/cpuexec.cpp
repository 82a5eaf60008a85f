#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/frame.h"
#include "common/host.h"
#include "common/io/controls.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/movie.h"

CpuRegisters g_Reg;
CpuState g_Cpu;
CpuInternals g_CpuInt;

void SelectOpcodeTable()
{
  g_CpuInt.OpcodeTable = CpuOpcodeTables[OpcodeTableIndex(g_Reg.P)];
}

uint32_t LinesPerFrame()
{
  return g_Settings.PAL ? g_Cpu.PalLinesPerFrame : g_Cpu.NtscLinesPerFrame;
}

namespace
{

// Catches the sound CPU up to the main CPU's cycle count.
inline void CatchUpSoundCpu()
{
  while (g_SoundCtx.Running && g_SoundCpu.Cycles <= g_Cpu.Cycles)
    StepSoundCpu();
}

// Leaves WAI: the PC moves past the WAI opcode.
inline void LeaveWait()
{
  if (g_Cpu.WaitingForInterrupt)
  {
    g_Cpu.WaitingForInterrupt = 0;
    g_Cpu.PcPointer++;
  }
}

// Delivers NMIs and IRQs whose delays have run out.  Returns true when the
// frame has ended.
bool ServiceEventFlags()
{
  if (g_Cpu.Flags & CPU_FLAG_NMI)
  {
    if (--g_Cpu.NmiCountdown == 0)
    {
      g_Cpu.Flags &= ~CPU_FLAG_NMI;
      LeaveWait();
      EnterCpuNmi();
    }
  }
  if (g_Cpu.Flags & CPU_FLAG_IRQ)
  {
    if (g_Cpu.IrqDelay == 0)
    {
      LeaveWait();
      if (g_Cpu.IrqSources)
      {
        // With I set the IRQ stays pending; only the sources' owners clear it.
        if (!(g_Reg.P & P_IRQ_DISABLE))
          EnterCpuIrq();
      }
      else
      {
        g_Cpu.Flags &= ~CPU_FLAG_IRQ;
      }
    }
    else if (--g_Cpu.IrqDelay == 0 && (g_Reg.P & P_IRQ_DISABLE))
    {
      // Held at 1: the IRQ becomes due one instruction after I is cleared.
      g_Cpu.IrqDelay = 1;
    }
  }
  return (g_Cpu.Flags & CPU_FLAG_FRAME_END) != 0;
}

// The program counter walks through host memory without the map.  A program
// that runs off the end of its bank is brought back into it here, once per
// scheduler event, long before it could leave the guard bytes behind its
// buffer.
inline void KeepPcInsideBank()
{
  uintptr_t offset = static_cast<uintptr_t>(g_Cpu.PcPointer - g_Cpu.PcBase);
  if (offset > 0xFFFF) [[unlikely]]
    g_Cpu.PcPointer = SetPcBase(g_CpuInt.ShiftedPb | (offset & 0xFFFF));
}

// The common tail of every instruction: the chip that steps per instruction
// (the SA-1) while its flag is set, and the event check.  The flag's place is
// read once per frame: the cartridge's chips change only between frames.
inline void FinishCpuInstruction(const uint8_t* step_while)
{
  if (*step_while) [[unlikely]]
    g_CartridgeChips.InstructionStep();
  if (g_Cpu.Cycles >= g_Cpu.NextEvent)
  {
    RunScanlineEvent();
    KeepPcInsideBank();
  }
}

inline void ExecuteOpcode()
{
  g_Cpu.OpcodeStart = g_Cpu.PcPointer;
  uint8_t opcode = *g_Cpu.PcPointer++;
  g_Cpu.Cycles += g_Cpu.MemSpeed;
  g_CpuInt.OpcodeTable[opcode]();
}

// Sound timer 2 every line (four stage steps), timers 0 and 1 on odd lines.
void AdvanceSoundTimers()
{
  TickSoundTimer(2);
  if (g_Cpu.Line & 1)
  {
    TickSoundTimer(0);
    TickSoundTimer(1);
  }
}

void StartVBlank()
{
  uint8_t* io = IoRegisterImage();
  FinishFrameRender();
  g_PpuInt.peakBrightness = g_Ppu.Brightness;
  g_PpuInt.HdmaActiveChannels = 0;
  StartPpuVBlank();
  io[0x4210] = 0x80;
  if (io[0x4200] & 0x80)
  {
    g_Cpu.Flags |= CPU_FLAG_NMI;
    g_Cpu.NmiActive = 1;
    g_Cpu.NmiCountdown = g_Cpu.NmiDelay;
  }
}

void EndLine()
{
  RunChipLineStep();
  if (g_Settings.SoundSync)
    MixSamplesForScanline();

  g_Cpu.Cycles -= g_Settings.CyclesPerLine;
  if (g_SoundCtx.Running)
    g_SoundCpu.Cycles -= g_Settings.CyclesPerLine;
  else
    g_SoundCpu.Cycles = 0;

  g_Cpu.Line++;
  g_Cpu.NextEvent = -1;

  if (g_Cpu.Line >= LinesPerFrame())
  {
    g_Cpu.NmiActive = 0;
    g_Cpu.Flags |= CPU_FLAG_FRAME_END;
    g_Cpu.Line = 0;
    RunChipFrameStartStep();
    g_Ppu.CountersLatched = 0;
    g_Ppu.SpriteOverflowFlags = 0;
    IoRegisterImage()[0x213F] ^= 0x80;
    StartHdmaFrame();
  }

  if (g_Ppu.VTimerEnabled && !g_Ppu.HTimerEnabled && g_Cpu.Line == g_Ppu.VTimerLine)
    RaiseCpuIrq(IRQ_SOURCE_VTIMER);

  uint32_t visible = g_Ppu.ScreenHeight;
  if (g_Cpu.Line == visible + 1)
    StartVBlank();
  if (g_Cpu.Line == visible + 3)
    ReadControllers();
  if (g_Cpu.Line == 1)
  {
    g_Cpu.Flags &= ~CPU_FLAG_NMI;
    IoRegisterImage()[0x4210] = 0;
    BeginFrameRender();
  }
  if (g_Cpu.Line > 0 && g_Cpu.Line < visible + 1)
    LatchScanlineRegisters(static_cast<uint8_t>((g_Cpu.Line - 1) & 0xFF));

  AdvanceSoundTimers();
}

} // namespace

void RunScanlineEvent()
{
  g_Cpu.IdleCounter++;

  uint8_t kind = g_Cpu.EventKind;
  switch (kind)
  {
    case EVENT_HBLANK_START:
      if (g_PpuInt.HdmaActiveChannels && (g_Cpu.Line & 0xFFFF) <= g_Ppu.ScreenHeight)
        g_PpuInt.HdmaActiveChannels = RunHdmaLine(g_PpuInt.HdmaActiveChannels);
      break;
    case EVENT_LINE_END: EndLine(); break;
    case EVENT_HTIMER_BEFORE_HBLANK:
    case EVENT_HTIMER_AFTER_HBLANK:
      if (g_Ppu.HTimerEnabled && (!g_Ppu.VTimerEnabled || g_Cpu.Line == g_Ppu.VTimerLine))
        RaiseCpuIrq(IRQ_SOURCE_HTIMER);
      break;
    default: break;
  }

  ScheduleScanlineEventAfter(kind);
}

void ScheduleScanlineEventAfter(uint8_t kind)
{
  uint8_t next_kind;
  int32_t next_time;
  if (kind == EVENT_HBLANK_START || kind == EVENT_HTIMER_AFTER_HBLANK)
  {
    next_kind = EVENT_LINE_END;
    next_time = g_Settings.CyclesPerLine;
  }
  else
  {
    next_kind = EVENT_HBLANK_START;
    next_time = g_Settings.HBlankStartCycle;
  }
  if (g_Ppu.HTimerEnabled)
  {
    int32_t pos = g_Ppu.HTimerCycle;
    if (pos < next_time && pos > g_Cpu.NextEvent && (!g_Ppu.VTimerEnabled || g_Cpu.Line == g_Ppu.VTimerLine))
    {
      next_kind = pos < g_Settings.HBlankStartCycle ? EVENT_HTIMER_BEFORE_HBLANK : EVENT_HTIMER_AFTER_HBLANK;
      next_time = pos;
    }
  }
  g_Cpu.EventKind = next_kind;
  g_Cpu.NextEvent = next_time;
}

void StepCpuInstruction()
{
  CatchUpSoundCpu();
  if (g_Cpu.Flags)
    ServiceEventFlags();
  ExecuteOpcode();
  FinishCpuInstruction(g_CartridgeChips.InstructionStepWhile);
}

void RunCpuFrame()
{
  const uint8_t* const step_while = g_CartridgeChips.InstructionStepWhile;
  for (;;)
  {
    CatchUpSoundCpu();
    if (g_Cpu.Flags && ServiceEventFlags())
      break;
    ExecuteOpcode();
    FinishCpuInstruction(step_while);
  }

  PackStatus();
  g_Reg.PC = static_cast<uint16_t>(g_Cpu.PcPointer - g_Cpu.PcBase);
  PackSoundCpuRegisters();
  g_Cpu.Flags &= ~CPU_FLAG_FRAME_END;
  RunFrameBoundaryReset();
  // A movie replays its game-code commands between frames, where the keys
  // issued them while it was recorded.
  if (MovieActive())
    HandleMovieCodeEvent(0);
  PaceFrame();

  // A Super FX image whose interleaving no header shows typically crashes into
  // BRK; it gets one second chance with the other layout.
  if (g_Cpu.BrkSeen && ChipPresent(CHIP_SUPERFX) && !g_Cpu.InterleaveRetried)
  {
    g_Cpu.InterleaveRetried = 1;
    g_Cpu.BrkSeen = 0;
    g_Memory.RetryInterleavedRom();
  }
}
