#include "common/io/cpuio.h"

#include <cstdio>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/chips/chips.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/controls.h"
#include "common/io/cpu_regs.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "common/states/movie.h"

namespace
{

// The old-style joypad and expansion registers $4000-$41FF are slow: every
// access takes 6 master cycles on top of the speed map's.
constexpr int32_t SLOW_PAGE_CYCLES = 6;

constexpr uint8_t TIMER_IRQ_SOURCES = IRQ_SOURCE_HTIMER | IRQ_SOURCE_VTIMER;

inline uint8_t* Image()
{
  return g_Memory.IoRegisterImagePointer;
}

// Channels whose unused cell ($43xB/$43xF) was already reported: a game that
// writes it every frame is named once per cell, not once per frame.
uint8_t g_UnusedDmaCellsReported = 0;

void ClearTimerIrqs()
{
  ClearCpuIrq(TIMER_IRQ_SOURCES);
}

void WriteInterruptEnable(uint8_t value)
{
  uint8_t* io = Image();
  // The write acknowledges the timer IRQs raised before it, not the V-timer
  // IRQ that enabling the timer on its own line raises below.
  if (!TitleKeepTimerIrq)
    ClearTimerIrqs();

  // Dropping the V-timer with the H-timer kept on makes every line an
  // H-timer line, this one included: its H-timer event must be armed.
  bool rearm_htimer = g_Ppu.VTimerEnabled && !(value & 0x20) && g_Ppu.HTimerEnabled && (value & 0x10);
  if (!(value & 0x20))
    g_Ppu.VTimerEnabled = 0;
  else if (!g_Ppu.VTimerEnabled)
  {
    g_Ppu.VTimerEnabled = 1;
    if (g_Ppu.HTimerEnabled)
      ComputeHTimerPosition();
    else if (g_Ppu.VTimerLine == g_Cpu.Line)
      RaiseCpuIrq(IRQ_SOURCE_VTIMER);
  }

  if (!(value & 0x10))
  {
    g_Ppu.HTimerEnabled = 0;
    g_Ppu.HTimerCycle = static_cast<int16_t>(g_Settings.CyclesPerLine + 1); // never reached
  }
  else if (!g_Ppu.HTimerEnabled)
  {
    g_Ppu.HTimerEnabled = 1;
    ComputeHTimerPosition();
  }
  else if (rearm_htimer)
    ComputeHTimerPosition();

  // Enabling the NMI during V-blank while the V-blank flag is still unread
  // raises the NMI late.
  uint32_t first_vblank_line = g_Ppu.ScreenHeight + 1u;
  uint32_t window = g_TitleFlags.TitleLongNmiWindow ? 25 : 15;
  if ((value & 0x80) && !(io[REG_NMITIMEN] & 0x80) && g_Cpu.Line >= first_vblank_line &&
      g_Cpu.Line <= g_Ppu.ScreenHeight + window && (io[REG_RDNMI] & 0x80) && !g_Cpu.NmiActive)
  {
    g_Cpu.Flags |= CPU_FLAG_NMI;
    g_Cpu.NmiActive = 1;
    g_Cpu.NmiCountdown = g_Cpu.NmiDelay;
  }
  io[REG_NMITIMEN] = value;
}

void SetHTimerDot(uint16_t dot)
{
  if (dot == g_Ppu.HTimerDot)
    return;
  g_Ppu.HTimerDot = dot;
  if (g_Ppu.HTimerEnabled)
    ComputeHTimerPosition();
}

void SetVTimerLine(uint16_t line)
{
  if (g_TitleFlags.TitleVTimerLimit != 0 && g_TitleFlags.TitleVTimerLimit < line)
    line = g_TitleFlags.TitleVTimerLimit;
  bool changed = line != g_Ppu.VTimerLine;
  g_Ppu.VTimerLine = line;
  if (!g_Ppu.VTimerEnabled || !changed)
    return;
  if (g_Ppu.HTimerEnabled)
    ComputeHTimerPosition();
  else if (g_Ppu.VTimerLine == g_Cpu.Line)
    RaiseCpuIrq(IRQ_SOURCE_VTIMER);
}

void WriteDmaChannelRegister(uint8_t value, uint16_t address)
{
  int n = (address >> 4) & 7;
  DmaChannel& d = g_Dma[n];
  uint8_t* io = Image();
  switch (address & 0xF)
  {
    case REG_DMAP:
      d.ReverseTransfer = value >> 7;
      d.HdmaIndirect = (value >> 6) & 1;
      d.AAddressDecrement = (value >> 4) & 1;
      d.AAddressFixed = (value >> 3) & 1;
      d.TransferMode = value & 7;
      break;
    case REG_BBAD: d.BAddress = value; break;
    case REG_A1TL: d.AAddress = static_cast<uint16_t>((d.AAddress & 0xFF00) | value); break;
    case REG_A1TH: d.AAddress = static_cast<uint16_t>((d.AAddress & 0x00FF) | (value << 8)); break;
    case REG_A1B:
      d.ABank = value;
      DropHdmaDataPointer(n);
      break;
    case REG_DASL:
      d.TransferBytes = static_cast<uint16_t>((d.TransferBytes & 0xFF00) | value);
      d.IndirectAddress = static_cast<uint16_t>((d.IndirectAddress & 0xFF00) | value);
      DropHdmaDataPointer(n);
      break;
    case REG_DASH:
      d.TransferBytes = static_cast<uint16_t>((d.TransferBytes & 0x00FF) | (value << 8));
      d.IndirectAddress = static_cast<uint16_t>((d.IndirectAddress & 0x00FF) | (value << 8));
      DropHdmaDataPointer(n);
      break;
    case REG_DASB:
      d.IndirectBank = value;
      DropHdmaDataPointer(n);
      break;
    case REG_A2AL:
      d.HdmaTableAddress = static_cast<uint16_t>((d.HdmaTableAddress & 0xFF00) | value);
      DropHdmaDataPointer(n);
      break;
    case REG_A2AH:
      d.HdmaTableAddress = static_cast<uint16_t>((d.HdmaTableAddress & 0x00FF) | (value << 8));
      DropHdmaDataPointer(n);
      break;
    case REG_NTRL:
      d.LineCount = value & 0x7F;
      d.HdmaSingleTransfer = !(value & 0x80);
      break;
    case REG_DMA_UNUSED:
    case 0xF:
      // $43xB and $43xF are one unused cell; games should never write it.
      io[DmaRegister(n, REG_DMA_UNUSED)] = value;
      if (!(g_UnusedDmaCellsReported & (1 << n)))
      {
        g_UnusedDmaCellsReported |= static_cast<uint8_t>(1 << n);
        std::fprintf(stderr, "Write %02x to %04x!\n", value, DmaRegister(n, REG_DMA_UNUSED));
      }
      return;
    default: break;
  }
  io[address] = value;
}

uint8_t ReadDmaChannelRegister(uint16_t address)
{
  int n = (address >> 4) & 7;
  uint8_t* io = Image();
  switch (address & 0xF)
  {
    case REG_DASB: return g_Dma[n].IndirectBank;
    case REG_NTRL: return (g_PpuInt.HdmaActiveChannels & (1 << n)) ? g_Dma[n].LineCount : io[address];
    case REG_DMA_UNUSED:
    case 0xF: return io[DmaRegister(n, REG_DMA_UNUSED)];
    case 0xC:
    case 0xD:
    case 0xE: return g_Cpu.OpenBusByte;
    default: return io[address];
  }
}

// From $4800: the window of the cartridge's chip (the S-DD1's bank registers
// or the SPC7110's register file), else the byte is only stored.
void WriteChipRegister(uint8_t value, uint16_t address)
{
  const ChipRegisterWindow* chip = FindChipRegisterWindow(CHIP_PORT_CPU, address);
  if (chip && chip->Write)
    chip->Write(value, address);
  else
    Image()[address & 0x7FFF] = value;
}

} // namespace

void ComputeHTimerPosition()
{
  if (!g_Ppu.HTimerEnabled)
    return;
  int32_t line_length = g_Settings.CyclesPerLine;
  int32_t cycle = int32_t{g_Ppu.HTimerDot} * line_length / DOTS_PER_LINE;
  // Never on the two fixed events of the line.
  if (cycle == line_length || cycle == g_Settings.HBlankStartCycle)
    cycle--;
  g_Ppu.HTimerCycle = static_cast<int16_t>(cycle);

  if (g_Ppu.VTimerEnabled && g_Ppu.VTimerLine != g_Cpu.Line)
    return; // the scheduler arms the timer when its line starts

  bool late_half = g_Cpu.EventKind == EVENT_LINE_END || g_Cpu.EventKind == EVENT_HTIMER_AFTER_HBLANK;
  if (g_Ppu.HTimerCycle < g_Cpu.Cycles)
  {
    // Already passed in this line.
    if (late_half)
    {
      g_Cpu.EventKind = EVENT_LINE_END;
      g_Cpu.NextEvent = line_length;
    }
    else
    {
      g_Cpu.EventKind = EVENT_HBLANK_START;
      g_Cpu.NextEvent = g_Settings.HBlankStartCycle;
    }
  }
  else if (!late_half)
  {
    if (g_Ppu.HTimerCycle > g_Settings.HBlankStartCycle)
    {
      // The scheduler re-arms the timer after the H-blank event.
      g_Cpu.EventKind = EVENT_HBLANK_START;
      g_Cpu.NextEvent = g_Settings.HBlankStartCycle;
    }
    else
    {
      g_Cpu.EventKind = EVENT_HTIMER_BEFORE_HBLANK;
      g_Cpu.NextEvent = g_Ppu.HTimerCycle;
    }
  }
  else if (g_Ppu.HTimerCycle < line_length)
  {
    g_Cpu.EventKind = EVENT_HTIMER_AFTER_HBLANK;
    g_Cpu.NextEvent = g_Ppu.HTimerCycle;
  }
  else
  {
    // Dots past the end of the line are never reached; the line must still
    // end at its length.
    g_Cpu.EventKind = EVENT_LINE_END;
    g_Cpu.NextEvent = line_length;
  }
}

void WriteCpuRegister(uint8_t value, uint16_t address)
{
  uint8_t* io = Image();
  if (address < REG_NMITIMEN)
  {
    g_Cpu.Cycles += SLOW_PAGE_CYCLES;
    if (address == REG_JOYSER0 && (value & 1) && !(io[REG_JOYSER0] & 1))
      StrobeControllerPorts();
    io[address & 0x7FFF] = value;
    return;
  }
  if (address >= DMA_REGISTER_BASE && address < DMA_REGISTER_END)
  {
    WriteDmaChannelRegister(value, address);
    return;
  }
  if (address >= 0x4800)
  {
    WriteChipRegister(value, address);
    return;
  }

  switch (address)
  {
    case REG_NMITIMEN: WriteInterruptEnable(value); return;
    case REG_WRIO:
      // The I/O port's bit 7 drives the PPU's counter latch: a falling edge
      // latches the counters.
      if ((io[REG_RDIO] & 0x80) && !(value & 0x80))
        LatchPpuCounters();
      io[REG_RDIO] = value;
      break;
    case REG_WRMPYB:
    {
      uint32_t product = uint32_t{io[REG_WRMPYA]} * value;
      io[REG_RDMPYL] = static_cast<uint8_t>(product);
      io[REG_RDMPYH] = static_cast<uint8_t>(product >> 8);
      break;
    }
    case REG_WRDIVB:
    {
      uint32_t dividend = (uint32_t{io[REG_WRDIVH]} << 8) | io[REG_WRDIVL];
      uint32_t quotient = 0xFFFF;
      uint32_t remainder = dividend;
      if (value != 0)
      {
        quotient = dividend / value;
        remainder = dividend % value;
      }
      io[REG_RDDIVL] = static_cast<uint8_t>(quotient);
      io[REG_RDDIVH] = static_cast<uint8_t>(quotient >> 8);
      io[REG_RDMPYL] = static_cast<uint8_t>(remainder);
      io[REG_RDMPYH] = static_cast<uint8_t>(remainder >> 8);
      break;
    }
    case REG_HTIMEL: SetHTimerDot(static_cast<uint16_t>((g_Ppu.HTimerDot & 0x100) | value)); break;
    case REG_HTIMEH:
      SetHTimerDot(static_cast<uint16_t>((g_Ppu.HTimerDot & 0xFF) | ((value & 1) << 8)));
      break;
    case REG_VTIMEL: SetVTimerLine(static_cast<uint16_t>((g_Ppu.VTimerLine & 0x100) | value)); break;
    case REG_VTIMEH:
      SetVTimerLine(static_cast<uint16_t>((g_Ppu.VTimerLine & 0xFF) | ((value & 1) << 8)));
      break;
    case REG_MDMAEN:
      io[REG_MDMAEN] = value;
      RunGeneralDma(value);
      return;
    case REG_HDMAEN:
      if (g_Settings.DisableHDMA)
        value = 0;
      g_PpuInt.HdmaActiveChannels = value;
      break;
    case REG_MEMSEL:
      if ((value ^ io[REG_MEMSEL]) & 1)
      {
        g_Cpu.FastRomSpeed = (value & 1) ? 6 : 8;
        g_Memory.ApplyFastRomSpeed();
      }
      break;
    case REG_RDNMI: value = 2; break; // the written value is dropped
    case REG_TIMEUP: ClearTimerIrqs(); break;
    default:
      if (address >= REG_HVBJOY && address <= REG_JOY4H)
        return; // read-only status and results
      break;
  }
  io[address & 0x7FFF] = value;
}

uint8_t ReadCpuRegister(uint16_t address)
{
  uint8_t* io = Image();
  if (address < REG_NMITIMEN)
  {
    g_Cpu.Cycles += SLOW_PAGE_CYCLES;
    if (address == REG_JOYSER0 || address == REG_JOYSER1)
      return ReadControllerSerialPort(address);
    return g_Cpu.OpenBusByte;
  }
  if (address >= DMA_REGISTER_BASE && address < DMA_REGISTER_END)
    return ReadDmaChannelRegister(address);
  if (address >= 0x4800)
  {
    const ChipRegisterWindow* chip = FindChipRegisterWindow(CHIP_PORT_CPU, address);
    return chip && chip->Read ? chip->Read(address) : g_Cpu.OpenBusByte;
  }

  switch (address)
  {
    case REG_RDNMI:
    {
      g_Cpu.IdleAddress = g_Cpu.OpcodeStart; // a V-blank poll may be skipped
      uint8_t result = static_cast<uint8_t>((io[REG_RDNMI] & 0x80) | (g_Cpu.OpenBusByte & 0x70) | 2);
      io[REG_RDNMI] = 2; // the read clears the NMI flag
      return result;
    }
    case REG_TIMEUP:
    {
      uint8_t result = static_cast<uint8_t>(g_Cpu.OpenBusByte & 0x3F);
      if (g_Cpu.IrqSources & TIMER_IRQ_SOURCES)
        result |= 0x80;
      if (g_Cpu.Cycles >= g_Settings.HBlankStartCycle)
        result |= 0x40;
      ClearTimerIrqs();
      return result;
    }
    case REG_HVBJOY:
    {
      uint32_t height = g_Ppu.ScreenHeight;
      uint32_t line = g_Cpu.Line;
      uint8_t result = static_cast<uint8_t>(g_Cpu.OpenBusByte & 0x3E);
      if (line >= height + 1 && line <= height + 3)
        result |= 0x01; // the pads are being read automatically
      if (g_Cpu.Cycles >= g_Settings.HBlankStartCycle)
        result |= 0x40;
      uint32_t vblank_start = g_TitleFlags.TitleEarlyVBlankStatus ? height - 15 : height + 1;
      if (line >= vblank_start)
        result |= 0x80;
      g_Cpu.IdleAddress = g_Cpu.OpcodeStart;
      return result;
    }
    case REG_RDIO:
    case REG_RDDIVL:
    case REG_RDDIVH:
    case REG_RDMPYL:
    case REG_RDMPYH: return io[address];
    case REG_JOY1L:
    case REG_JOY1H:
    case REG_JOY2L:
    case REG_JOY2H:
    case REG_JOY3L:
    case REG_JOY3H:
    case REG_JOY4L:
    case REG_JOY4H:
      if (!g_Movie.PadWordMode)
        StepMovieFrame();
      return io[address];
    default: return g_Cpu.OpenBusByte;
  }
}
