#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/cpu_regs.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/settings.h"

namespace
{

// Master cycles per channel: its slot in every active line, the indirect
// address fetch, and the frame-start set-up of direct and indirect channels.
constexpr int32_t HDMA_CHANNEL_CYCLES = 8;
constexpr int32_t HDMA_INDIRECT_FETCH_CYCLES = 32;
constexpr int32_t HDMA_FRAME_DIRECT_CYCLES = 8;
constexpr int32_t HDMA_FRAME_INDIRECT_CYCLES = 40;

// B-port offsets of each mode's bytes.
constexpr uint8_t HDMA_PORT_PATTERNS[8][4] = {
    {0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 1},
    {0, 1, 2, 3}, {0, 1, 0, 1}, {0, 0, 0, 0}, {0, 0, 1, 1},
};

// The resolved data address of a channel: valid until a register write drops
// it or the next run starts.  The 4 KB block under the address is resolved
// again whenever the address enters another block, so the data never comes
// from outside the buffer the map gives that block.
struct HdmaDataSource
{
  bool valid;
  uint32_t block;
  const uint8_t* base;
};
HdmaDataSource data_sources[8];

inline uint8_t* Image()
{
  return g_Memory.IoRegisterImagePointer;
}

// Table bytes are read as the CPU reads them: register kinds through their
// handlers (no access cycles while InDma is set), memory with its block's
// access cycles (and the idle-loop bookkeeping of a RAM read).
uint8_t ReadTableByte(uint32_t address)
{
  uint32_t block = (address >> BLOCK_SHIFT) & 0xFFF;
  if (!IsMapKind(g_Memory.ReadMap[block]))
    g_Cpu.Cycles += g_Memory.SpeedMap[block];
  return ReadBusByte(address);
}

uint16_t ReadTableWord(uint8_t bank, uint16_t offset)
{
  uint32_t address = (uint32_t{bank} << 16) | offset;
  if ((offset & 0xFFF) == 0xFFF)
  {
    uint8_t low = ReadTableByte(address);
    uint8_t high = ReadTableByte((uint32_t{bank} << 16) | static_cast<uint16_t>(offset + 1));
    return static_cast<uint16_t>(low | (high << 8));
  }
  uint32_t block = address >> BLOCK_SHIFT;
  if (!IsMapKind(g_Memory.ReadMap[block]))
    g_Cpu.Cycles += g_Memory.SpeedMap[block] << 1;
  return ReadBusWord(address);
}

const uint8_t* DataBlockBase(HdmaDataSource& source, uint8_t bank, uint16_t offset)
{
  uint32_t block = (uint32_t{bank} << 4) | (offset >> 12);
  if (block != source.block)
  {
    source.block = block;
    source.base = ResolveTransferSource((uint32_t{bank} << 16) | offset, true);
  }
  return source.base;
}

// Resolves the channel's data address; false when it maps to nothing.
bool ResolveDataAddress(int channel)
{
  HdmaDataSource& source = data_sources[channel];
  source.block = ~0u;
  source.valid =
      DataBlockBase(source, g_Dma[channel].IndirectBank, g_Dma[channel].IndirectAddress) != nullptr;
  return source.valid;
}

void EndChannel(int channel)
{
  // The count registers show the address after the last data byte sent.
  Image()[DmaRegister(channel, REG_DASL)] = static_cast<uint8_t>(g_Dma[channel].IndirectAddress);
  Image()[DmaRegister(channel, REG_DASH)] = static_cast<uint8_t>(g_Dma[channel].IndirectAddress >> 8);
}

// Starts a new run from the table; false when the channel ends.
bool StartRun(int channel)
{
  DmaChannel& d = g_Dma[channel];
  uint8_t count = ReadTableByte((uint32_t{d.ABank} << 16) | d.HdmaTableAddress);
  if (count == 0x80)
  {
    // 128 lines, data on the first only.
    d.HdmaSingleTransfer = 1;
    d.LineCount = 128;
  }
  else
  {
    d.HdmaSingleTransfer = !(count & 0x80);
    d.LineCount = count & 0x7F;
  }
  // HDMA never writes the VRAM low-byte port.
  if (d.LineCount == 0 || d.BAddress == REG_VMDATAL - B_BUS_BASE)
  {
    EndChannel(channel);
    return false;
  }
  d.HdmaTableAddress++;
  d.HdmaFirstLine = 1;
  if (!d.HdmaIndirect)
  {
    d.IndirectBank = d.ABank;
    d.IndirectAddress = d.HdmaTableAddress;
  }
  else
  {
    d.IndirectBank = Image()[DmaRegister(channel, REG_DASB)];
    g_Cpu.Cycles += HDMA_INDIRECT_FETCH_CYCLES;
    d.IndirectAddress = ReadTableWord(d.ABank, d.HdmaTableAddress);
    d.HdmaTableAddress = static_cast<uint16_t>(d.HdmaTableAddress + 2);
  }
  if (!ResolveDataAddress(channel))
  {
    EndChannel(channel);
    return false;
  }
  return true;
}

void TransferLine(int channel)
{
  DmaChannel& d = g_Dma[channel];
  if (g_TitleFlags.TitleHdmaOamFix && d.BAddress == REG_OAMDATA - B_BUS_BASE)
  {
    g_Ppu.OamAddress = 0x10C;
    g_Ppu.OamByteFlip = 0;
  }
  uint8_t mode = d.TransferMode & 7;
  uint32_t size = HDMA_TRANSFER_SIZES[mode];
  const uint8_t* pattern = HDMA_PORT_PATTERNS[mode];
  HdmaDataSource& source = data_sources[channel];
  for (uint32_t i = 0; i < size; i++)
  {
    uint16_t offset = static_cast<uint16_t>(d.IndirectAddress + i);
    const uint8_t* base = DataBlockBase(source, d.IndirectBank, offset);
    uint8_t value = base ? base[offset] : g_Cpu.OpenBusByte;
    WritePpuRegister(value, static_cast<uint16_t>(B_BUS_BASE + d.BAddress + pattern[i]));
  }
  g_Cpu.Cycles += HDMA_CHANNEL_CYCLES * static_cast<int32_t>(size);
  if (!d.HdmaIndirect)
    d.HdmaTableAddress = static_cast<uint16_t>(d.HdmaTableAddress + size);
  d.IndirectAddress = static_cast<uint16_t>(d.IndirectAddress + size);
  d.HdmaFirstLine = 0;
}

} // namespace

void DropHdmaDataPointer(int channel)
{
  if (channel >= 0 && channel < 8)
    data_sources[channel].valid = false;
}

void StartHdmaFrame()
{
  g_PpuInt.HdmaActiveChannels = g_Settings.DisableHDMA ? 0 : Image()[REG_HDMAEN];
  if (g_PpuInt.HdmaActiveChannels)
    g_Cpu.Cycles += HDMA_START_CYCLES;
  for (int n = 0; n < 8; n++)
  {
    DmaChannel& d = g_Dma[n];
    if (g_PpuInt.HdmaActiveChannels & (1 << n))
    {
      // The set-up takes the channel from a general DMA that has not run.
      g_GeneralDmaPending &= static_cast<uint8_t>(~(1 << n));
      g_Cpu.Cycles += d.HdmaIndirect ? HDMA_FRAME_INDIRECT_CYCLES : HDMA_FRAME_DIRECT_CYCLES;
      d.LineCount = 0;
      d.HdmaFirstLine = 1;
      d.HdmaTableAddress = d.AAddress;
    }
    data_sources[n].valid = false;
  }
}

uint8_t RunHdmaLine(uint8_t mask)
{
  // A general DMA's catch-up may run H-blank events: it keeps its InDma.
  uint8_t in_dma = g_Cpu.InDma;
  g_Cpu.InDma = 1;
  g_Cpu.Cycles += HDMA_START_CYCLES;
  // The line's transfers take their channels from a general DMA that has not
  // run.
  g_GeneralDmaPending &= static_cast<uint8_t>(~mask);
  for (int n = 0; n < 8; n++)
  {
    uint8_t bit = static_cast<uint8_t>(1 << n);
    if (!(mask & bit))
      continue;
    DmaChannel& d = g_Dma[n];
    g_Cpu.Cycles += HDMA_CHANNEL_CYCLES;
    if (d.LineCount == 0)
    {
      if (!StartRun(n))
      {
        mask &= static_cast<uint8_t>(~bit);
        continue;
      }
    }
    else if (!data_sources[n].valid)
    {
      // A register write dropped the data address: a direct channel goes on
      // from its (possibly new) table address.
      if (!d.HdmaIndirect)
      {
        d.IndirectBank = d.ABank;
        d.IndirectAddress = d.HdmaTableAddress;
      }
      if (!ResolveDataAddress(n))
      {
        mask &= static_cast<uint8_t>(~bit);
        continue;
      }
    }
    if (!d.HdmaSingleTransfer || d.HdmaFirstLine)
      TransferLine(n);
    d.LineCount--;
  }
  g_Cpu.InDma = in_dma;
  return mask;
}
