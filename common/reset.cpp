#include "common/reset.h"

#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/c4/c4.h"
#include "common/chips/dsp/dsp1.h"
#include "common/chips/obc1/obc1.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sdd1/sdd1.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/chips/srtc/srtc.h"
#include "common/chips/superfx/superfx.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/cheats.h"

void ResetCpu()
{
  g_Reg.PB = 0;
  // The vector is read through the map like any word; the cycles it charges
  // are discarded below.
  uint16_t vector = ReadBusWord(0x00FFFC);
  g_Reg.PC = vector;
  g_Reg.D = 0;
  g_Reg.DB = 0;
  g_Reg.S = 0x01FF;
  g_Reg.X &= 0x00FF;
  g_Reg.Y &= 0x00FF;
  g_CpuInt.ShiftedPb = 0;
  g_CpuInt.ShiftedDb = 0;
  g_Reg.P = P_EMULATION | P_MEMORY8 | P_INDEX8 | P_IRQ_DISABLE;

  g_Cpu.Flags &= CPU_FLAG_STOPPED | 0x02;
  g_Cpu.BranchSkip = 0;
  g_Cpu.NmiActive = 0;
  g_Cpu.IrqSources = 0;
  g_Cpu.WaitingForInterrupt = 0;
  g_Cpu.InDma = 0;
  g_Cpu.EventKind = EVENT_HBLANK_START;
  g_Cpu.PcPointer = nullptr;
  g_Cpu.PcBase = nullptr;
  g_Cpu.OpcodeStart = nullptr;
  g_Cpu.IdleAddress = nullptr;
  g_Cpu.IdleCounter = 0;
  g_Cpu.Cycles = 0;
  g_Cpu.NextEvent = g_Settings.HBlankStartCycle;
  g_Cpu.Line = 0;
  g_Cpu.FastRomSpeed = 8;
  g_Cpu.AutoSaveCountdown = 0;
  g_Cpu.SaveRamModified = 0;
  g_Cpu.BrkSeen = 0;
  g_Cpu.NmiCountdown = 0;
  g_Cpu.IrqDelay = 0;

  g_Cpu.PcPointer = SetPcBase(vector);

  SelectOpcodeTable();
  g_CpuInt.CpuRunning = 1;
  UnpackStatus();
}

static void ResetUnits()
{
  if (g_Settings.SPC7110)
    ResetSpc7110();
  ResetCpu();
  ResetPpu();
  ResetSrtc();
  if (g_Settings.SDD1)
    ResetSdd1();
  ResetDma();
  ResetSoundUnit();
  ResetDsp1();
  ResetSa1Registers();
  if (g_Settings.C4)
    ResetC4();
  InitCheatData();
  if (g_Settings.OBC1)
    ResetObc1();
}

void ResetMachine()
{
  if (g_Settings.SuperFX)
    ResetSuperFx();
  std::memset(g_Memory.IoRegisterImagePointer, 0, IO_REGISTER_IMAGE_SIZE);
  std::memset(g_Memory.VideoRam, 0, VIDEO_RAM_SIZE);
  std::memset(g_Memory.WorkRam, WorkRamFillByte, WORK_RAM_SIZE);
  ResetUnits();
}

void SoftResetMachine()
{
  if (g_Settings.SuperFX)
    ResetSuperFx();
  std::memset(g_Memory.IoRegisterImagePointer, 0, IO_REGISTER_IMAGE_SIZE);
  std::memset(g_Memory.VideoRam, 0, VIDEO_RAM_SIZE);
  ResetUnits();
}
