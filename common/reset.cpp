/*
 * Brings the console to its starting state by resetting global state in a fixed order. Power-on
 * and soft reset each run the first chip stage, clear memory and then share ResetUnits, which
 * interleaves the remaining chip stages with the CPU, PPU, DMA, sound and cheat resets.
 */
#include "common/reset.h"

#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/chips.h"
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
  // Index registers are 8 bits wide after reset, so only the high bytes are cleared: 0x1234
  // becomes 0x0034.
  g_Reg.X &= 0x00FF;
  g_Reg.Y &= 0x00FF;
  g_CpuInt.ShiftedPb = 0;
  g_CpuInt.ShiftedDb = 0;
  g_Reg.P = P_EMULATION | P_MEMORY8 | P_INDEX8 | P_IRQ_DISABLE;

  // Keeps just these two bits from before the reset and drops the others.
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

// The power_on flag reaches only the chip resets; the other units reset the same way in both
// cases.
static void ResetUnits(bool power_on)
{
  RunChipResets(CHIP_RESET_BEFORE_CPU, power_on);
  ResetCpu();
  ResetPpu();
  RunChipResets(CHIP_RESET_AFTER_PPU, power_on);
  ResetDma();
  ResetSoundUnit();
  RunChipResets(CHIP_RESET_AFTER_SOUND, power_on);
  InitCheatData();
  RunChipResets(CHIP_RESET_AFTER_CHEATS, power_on);
}

void ResetMachine()
{
  RunChipResets(CHIP_RESET_FIRST, true);
  std::memset(g_Memory.IoRegisterImagePointer, 0, IO_REGISTER_IMAGE_SIZE);
  std::memset(g_Memory.VideoRam, 0, VIDEO_RAM_SIZE);
  std::memset(g_Memory.WorkRam, WorkRamFillByte, WORK_RAM_SIZE);
  ResetUnits(true);
}

void SoftResetMachine()
{
  RunChipResets(CHIP_RESET_FIRST, false);
  std::memset(g_Memory.IoRegisterImagePointer, 0, IO_REGISTER_IMAGE_SIZE);
  std::memset(g_Memory.VideoRam, 0, VIDEO_RAM_SIZE);
  ResetUnits(false);
}
