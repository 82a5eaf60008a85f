#include "common/io/dma.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/chips/chips.h"
#include "common/chips/obc1/obc1.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sdd1/sdd1.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/cgram_port.h"
#include "common/io/cpu_regs.h"
#include "common/io/oam_port.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/io/vram_port.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/sound/apu.h"

DmaChannel g_Dma[8];
uint8_t g_GeneralDmaPending;

namespace
{

// A general DMA costs 8 master cycles to start and 8 per byte.
constexpr int32_t DMA_START_CYCLES = 8;
constexpr int32_t DMA_BYTE_CYCLES = 8;

constexpr uint32_t BANK_SIZE = 0x10000;

// Port offsets from the channel's B address by transfer mode, repeating
// every four bytes.
constexpr uint8_t PORT_PATTERNS[8][4] = {
    {0, 0, 0, 0}, // 0: one port
    {0, 1, 0, 1}, // 1: two ports
    {0, 0, 0, 0}, // 2: one port, written twice
    {0, 0, 1, 1}, // 3: two ports, each twice
    {0, 1, 2, 3}, // 4: four ports
    {0, 1, 0, 1}, // 5: as mode 1
    {0, 0, 0, 0}, // 6: as mode 2
    {0, 0, 1, 1}, // 7: as mode 3
};

// Decompressed S-DD1 data and SA-1 character-converted tiles: the special
// sources that replace the A bus for one transfer.
uint8_t sdd1_output[BANK_SIZE];
uint8_t character_output[BANK_SIZE];
// The A-bus bytes of one transfer into VRAM.
uint8_t staged_source[BANK_SIZE];

inline uint8_t* Image()
{
  return g_Memory.IoRegisterImagePointer;
}

// base, when the 4 KB block of `address` that base + (address & 0xFFFF)
// reaches lies wholly inside [buffer, buffer + size); else null.
const uint8_t* Confine(uintptr_t base, uint32_t address, const uint8_t* buffer, size_t size)
{
  if (!buffer)
    return nullptr;
  uintptr_t first = base + (address & 0xF000);
  uintptr_t start = reinterpret_cast<uintptr_t>(buffer);
  if (first < start || first + 0x1000 > start + size)
    return nullptr;
  return reinterpret_cast<const uint8_t*>(base);
}

inline uintptr_t Address(const uint8_t* pointer)
{
  return reinterpret_cast<uintptr_t>(pointer);
}

// The A-bus side of a transfer within one bank: each 4 KB block is resolved
// through the map when the address enters it.
struct BankReader
{
  uint8_t bank;
  bool hdma;
  uint32_t block = ~0u;
  const uint8_t* base = nullptr;

  uint8_t Read(uint16_t offset)
  {
    uint32_t this_block = (uint32_t{bank} << 4) | (offset >> 12);
    if (this_block != block)
    {
      block = this_block;
      base = ResolveTransferSource((uint32_t{bank} << 16) | offset, hdma);
    }
    return base ? base[offset] : g_Cpu.OpenBusByte;
  }
};

using PortWriter = void (*)(uint8_t value, uint16_t address);

PortWriter WriterForPort(uint16_t port)
{
  switch (port)
  {
    case REG_OAMDATA: return WriteOamDataPort;
    case REG_VMDATAL: return WriteVramLowPort;
    case REG_VMDATAH: return WriteVramHighPort;
    case REG_CGDATA: return WriteCgramDataPort;
    case REG_WMDATA: return WriteWramDataPort;
    default: return WritePpuRegister;
  }
}

const Sdd1PackIndexEntry* FindSdd1PackEntry(uint32_t key)
{
  if (!g_Memory.Sdd1PackIndex || g_Memory.Sdd1PackEntries == 0)
    return nullptr;
  return static_cast<const Sdd1PackIndexEntry*>(
      std::bsearch(&key, g_Memory.Sdd1PackIndex, g_Memory.Sdd1PackEntries, sizeof(Sdd1PackIndexEntry),
                   CompareSdd1PackEntry));
}

// Requests missing from the pack are logged once each, so the pack can be
// completed later.
void LogSdd1Miss(const DmaChannel& d, uint32_t count, uint8_t bank_register)
{
  Sdd1UsageLogEntry entry = {{d.ABank, static_cast<uint8_t>(d.AAddress >> 8),
                              static_cast<uint8_t>(d.AAddress), static_cast<uint8_t>(count >> 8),
                              static_cast<uint8_t>(count), 0, 0, static_cast<uint8_t>(bank_register | 0xF0)}};
  uint32_t used = g_Memory.Sdd1UsageLogEntries;
  if (used > SDD1_USAGE_LOG_CAPACITY)
    used = SDD1_USAGE_LOG_CAPACITY;
  for (uint32_t i = 0; i < used; i++)
  {
    const uint8_t* logged = g_Sdd1UsageLog[i].Bytes;
    if (std::memcmp(logged, entry.Bytes, 5) == 0 && logged[7] == entry.Bytes[7])
      return;
  }
  if (used < SDD1_USAGE_LOG_CAPACITY)
  {
    g_Sdd1UsageLog[used] = entry;
    g_Memory.Sdd1UsageLogEntries = used + 1;
  }
}

// The S-DD1 decompresses when the channel's A address is fixed and $4801
// enables it.  Returns the special source, or null to read the A bus.  The
// enable holds for the next DMA only, one it takes part in or not: every
// DMA clears it.
const uint8_t* PrepareSdd1Source(const DmaChannel& d, uint32_t count, int32_t* step)
{
  uint8_t* io = Image();
  if (!d.AAddressFixed || io[0x4801] == 0)
  {
    io[0x4801] = 0;
    return nullptr;
  }
  *step = d.AAddressDecrement ? -1 : 1;
  // The bank register of the source's 1 MB window ($C0-$FF in four groups).
  int32_t group = (int32_t{d.ABank} - 0xC0) >> 4;
  uint8_t bank_register = io[(0x4804 + group) & 0x7FFF];
  uint32_t source = (uint32_t{d.ABank} << 16) | d.AAddress;
  uint32_t key = ((source & 0xFFFFF) << 4) | bank_register;
  const uint8_t* special = nullptr;
  if (!g_Settings.SDD1Pack)
  {
    if (const Sdd1PackIndexEntry* entry = FindSdd1PackEntry(key))
    {
      // Bounded copy of the entry's data: an offset from the pack file never
      // reads outside the loaded pack.
      uint32_t needed = *step >= 0 ? count : BANK_SIZE;
      uint32_t size = g_Memory.Sdd1PackData ? g_Memory.Sdd1PackDataSize : 0;
      uint32_t offset = entry->Offset;
      uint32_t available = offset < size ? size - offset : 0;
      uint32_t copied = needed < available ? needed : available;
      if (copied)
        std::memcpy(sdd1_output, g_Memory.Sdd1PackData + offset, copied);
      std::memset(sdd1_output + copied, 0, BANK_SIZE - copied);
      special = sdd1_output;
    }
    else
      LogSdd1Miss(d, count, bank_register);
  }
  else if (const uint8_t* base = ResolveTransferSource(source, false))
  {
    // The compressed stream runs on through the ROM image; elsewhere only
    // the block the source lies in is known to be there.
    const uint8_t* input = base + d.AAddress;
    const uint8_t* rom = g_Memory.RomImage;
    size_t readable = input >= rom && input < rom + ROM_IMAGE_ROOM
                          ? static_cast<size_t>(rom + ROM_IMAGE_ROOM - input)
                          : 0x1000 - (d.AAddress & 0xFFF);
    Sdd1Decompress(sdd1_output, input, readable, static_cast<int>(count));
    special = sdd1_output;
  }
  io[0x4801] = 0;
  return special;
}

// The SPC7110's decompressed-data port: the transfer takes count bytes of the
// output buffer as count reads of $4800 would.
const uint8_t* PrepareSpc7110Source(DmaChannel& d, uint32_t count, uint32_t* offset, int32_t* step)
{
  if (d.AAddress != 0x4800 && d.ABank != 0x50)
    return nullptr;
  *offset = TakeSpc7110PortBytes(count);
  *step = 1;
  d.AAddress = static_cast<uint16_t>(d.AAddress - count); // so that it ends where it started
  return g_Spc7110.OutputBuffer;
}

// The SA-1 converts a BW-RAM bitmap (2, 4 or 8 bits per pixel, packed least
// significant pixel first) into the console's planar tiles on the way to VRAM.
void ConvertBitmapCharacters(const DmaChannel& d, uint32_t count)
{
  uint8_t format = Image()[0x2231];
  uint32_t depth = (format & 3) == 0 ? 8 : (format & 3) == 1 ? 4 : 2;
  uint32_t characters_per_row = 1u << ((format >> 2) & 7);
  uint32_t row_bytes = depth * characters_per_row;
  uint32_t character_row_bytes = 8 * row_bytes;
  uint32_t offset_in_row = d.AAddress % character_row_bytes;
  uint32_t row_start = d.AAddress - offset_in_row;
  uint32_t character = (offset_in_row % row_bytes) / depth;
  uint32_t tile_bytes = 8 * depth;
  BankReader bitmap{d.ABank, false};

  for (uint32_t produced = 0; produced < count;)
  {
    uint8_t tile[64] = {};
    for (uint32_t y = 0; y < 8; y++)
    {
      uint32_t line = row_start + y * row_bytes + character * depth;
      for (uint32_t x = 0; x < 8; x++)
      {
        uint32_t pixel;
        if (depth == 8)
          pixel = bitmap.Read(static_cast<uint16_t>(line + x));
        else if (depth == 4)
          pixel = (bitmap.Read(static_cast<uint16_t>(line + x / 2)) >> (4 * (x & 1))) & 0x0F;
        else
          pixel = (bitmap.Read(static_cast<uint16_t>(line + x / 4)) >> (2 * (x & 3))) & 3;
        // Planes 0/1 in the first 16 bytes, 2/3 in the next, 4-7 after them.
        for (uint32_t plane = 0; plane < depth; plane++)
        {
          if ((pixel >> plane) & 1)
            tile[(plane >> 1) * 16 + 2 * y + (plane & 1)] |= static_cast<uint8_t>(0x80 >> x);
        }
      }
    }
    uint32_t take = count - produced < tile_bytes ? count - produced : tile_bytes;
    std::memcpy(character_output + produced, tile, take);
    produced += take;
    if (++character == characters_per_row)
    {
      character = 0;
      row_start += character_row_bytes;
    }
  }
}

// Master cycles from now until HDMA next reaches `channel`: the frame's
// set-up when the channel is enabled in $420C, or the H-blank transfer of a
// visible line while the channel runs this frame.  -1 when that does not
// happen within `horizon` cycles.  Follows the scheduler's line events
// without running them; an event already due counts as past.
int64_t CyclesUntilHdmaReaches(int channel, int64_t horizon)
{
  const uint8_t bit = static_cast<uint8_t>(1 << channel);
  const uint8_t enabled = g_Settings.DisableHDMA ? 0 : Image()[REG_HDMAEN];
  if (!((g_PpuInt.HdmaActiveChannels | enabled) & bit))
    return -1; // neither this frame's HDMA nor the next frame's set-up uses the channel
  const int64_t now = g_Cpu.Cycles;
  const int64_t line_cycles = g_Settings.CyclesPerLine;
  const uint32_t lines_per_frame = LinesPerFrame();
  uint32_t line = g_Cpu.Line;
  uint8_t active = g_PpuInt.HdmaActiveChannels;
  bool hblank_ahead = g_Cpu.EventKind == EVENT_HBLANK_START || g_Cpu.EventKind == EVENT_HTIMER_BEFORE_HBLANK;
  auto reached = [&](int64_t at) { return at >= now && at - now < horizon; };
  for (int64_t start = 0; start - now < horizon; start += line_cycles)
  {
    const int64_t hblank = start + g_Settings.HBlankStartCycle;
    if (hblank_ahead && (active & bit) && line <= g_Ppu.ScreenHeight && reached(hblank))
      return hblank - now;
    const int64_t end = start + line_cycles;
    if (++line >= lines_per_frame)
    {
      line = 0;
      active = enabled;
      if ((active & bit) && reached(end))
        return end - now;
    }
    if (line == g_Ppu.ScreenHeight + 1u)
      active = 0; // V-blank ends the frame's HDMA
    hblank_ahead = true;
  }
  return -1;
}

// Lets the sound CPU and the scan-line scheduler catch up with the time the
// transfer took: the lines, HDMA, IRQs and NMI it spanned happen after it.
// A transfer that HDMA ended holds the bus until that event, which then runs.
void CatchUpAfterTransfer(bool through_now)
{
  g_SoundCtx.Running = g_Settings.SoundEnabled;
  while (g_SoundCtx.Running && g_SoundCpu.Cycles <= g_Cpu.Cycles)
    StepSoundCpu();
  while (g_Cpu.NextEvent < g_Cpu.Cycles || (through_now && g_Cpu.NextEvent == g_Cpu.Cycles))
    RunScanlineEvent();
}

// `remaining` bytes were left when HDMA ended the transfer (0 when it ran
// whole); the count registers and the indirect address are one register.
void FinishTransfer(int channel, uint32_t remaining)
{
  DmaChannel& d = g_Dma[channel];
  uint8_t* io = Image();
  io[DmaRegister(channel, REG_A1TL)] = static_cast<uint8_t>(d.AAddress);
  io[DmaRegister(channel, REG_A1TH)] = static_cast<uint8_t>(d.AAddress >> 8);
  io[DmaRegister(channel, REG_DASL)] = static_cast<uint8_t>(remaining);
  io[DmaRegister(channel, REG_DASH)] = static_cast<uint8_t>(remaining >> 8);
  d.IndirectAddress = static_cast<uint16_t>(remaining);
  d.TransferBytes = static_cast<uint16_t>(remaining);
  g_GeneralDmaPending &= static_cast<uint8_t>(~(1 << channel));
  g_Cpu.InDma = 0;
}

// HDMA ended the transfer at `event_time` (cycles of the current line) with
// `remaining` bytes not sent: the transfer held the bus until then, and the
// event runs now.
void EndTransferAtHdma(int channel, int64_t event_time, uint32_t remaining)
{
  if (g_Cpu.Cycles < event_time)
    g_Cpu.Cycles = static_cast<int32_t>(event_time);
  CatchUpAfterTransfer(true);
  FinishTransfer(channel, remaining);
}

// The source bytes of a transfer into the VRAM ports, gathered into one
// buffer: 4 KB runs through the map when the address steps up, byte by byte
// otherwise.
const uint8_t* GatherSource(const DmaChannel& d, uint16_t start, int32_t step, uint32_t count,
                            const uint8_t* special, uint32_t special_offset)
{
  if (special)
  {
    if (step == 1 && special_offset + count <= BANK_SIZE)
      return special + special_offset;
    for (uint32_t k = 0; k < count; k++)
      staged_source[k] = special[(special_offset + k * step) & 0xFFFF];
    return staged_source;
  }
  if (step == 1)
  {
    uint32_t offset = start;
    for (uint32_t k = 0; k < count;)
    {
      uint32_t run = std::min(count - k, 0x1000 - (offset & 0xFFF));
      const uint8_t* base = ResolveTransferSource((uint32_t{d.ABank} << 16) | offset, false);
      if (base)
        std::memcpy(staged_source + k, base + offset, run);
      else
        std::memset(staged_source + k, g_Cpu.OpenBusByte, run);
      k += run;
      offset = (offset + run) & 0xFFFF;
    }
    return staged_source;
  }
  BankReader source{d.ABank, false};
  for (uint32_t k = 0; k < count; k++)
    staged_source[k] = source.Read(static_cast<uint16_t>(start + k * step));
  return staged_source;
}

// A transfer through the work-RAM port in runs: each as long as the source
// stays in one 4 KB block and the port's address does not wrap at the end
// of work RAM.  A run copies byte after byte in order, so a source that is
// work RAM itself reads what the run has already written, as the bus does.
void CopyToWorkRamPort(uint8_t bank, uint16_t start, int32_t step, uint32_t count)
{
  uint8_t* const work_ram = g_Memory.WorkRam;
  // The port's image byte, which every write through the port stores.
  uint8_t* const port_image = Image() + REG_WMDATA;
  uint32_t target = g_Ppu.WramAddress & 0x1FFFF;
  uint16_t offset = start;
  uint8_t last = 0;
  for (uint32_t done = 0; done < count;)
  {
    uint32_t run = count - done;
    if (step > 0)
      run = std::min(run, 0x1000 - (offset & 0xFFFu));
    else if (step < 0)
      run = std::min(run, (offset & 0xFFFu) + 1);
    run = std::min(run, 0x20000 - target);
    uint8_t* const to = work_ram + target;
    const uint8_t* const base = ResolveTransferSource((uint32_t{bank} << 16) | offset, false);
    if (!base)
    {
      std::memset(to, g_Cpu.OpenBusByte, run);
    }
    else
    {
      const uint8_t* const from = base + offset;
      const uint8_t* const lowest = step < 0 ? from - (run - 1) : from;
      const uint8_t* const highest = step > 0 ? from + (run - 1) : from;
      if (step != 0 && port_image >= lowest && port_image <= highest)
      {
        // The source reads the port's own image byte: byte by byte.
        for (uint32_t k = 0; k < run; k++)
          *port_image = to[k] = from[static_cast<int32_t>(k) * step];
      }
      else if (step == 0)
      {
        std::memset(to, *from, run);
      }
      else if (step > 0)
      {
        for (uint32_t k = 0; k < run; k++)
          to[k] = from[k];
      }
      else
      {
        for (uint32_t k = 0; k < run; k++)
          to[k] = *(from - k);
      }
    }
    last = to[run - 1];
    done += run;
    target = (target + run) & 0x1FFFF;
    offset = static_cast<uint16_t>(offset + step * static_cast<int32_t>(run));
  }
  g_Ppu.WramAddress = target;
  if (count)
    *port_image = last;
}

void TransferAToB(DmaChannel& d, uint32_t count, int32_t step, const uint8_t* special,
                  uint32_t special_offset)
{
  g_Cpu.Cycles += DMA_START_CYCLES + DMA_BYTE_CYCLES * static_cast<int32_t>(count);
  uint16_t start = d.AAddress;
  d.AAddress = static_cast<uint16_t>(start + step * static_cast<int32_t>(count));

  uint8_t mode = d.TransferMode & 7;
  uint32_t moved = count;
  if (count == 0)
  {
    // A zero count under the title flag still sends the first byte of
    // patterns that start with a repeated or single port.
    moved = (mode == 1 || mode == 5) ? 0 : 1;
  }
  const uint8_t* pattern = PORT_PATTERNS[mode];
  uint16_t ports[4];
  bool vram_only = true;
  for (int i = 0; i < 4; i++)
  {
    ports[i] = static_cast<uint16_t>(B_BUS_BASE + d.BAddress + pattern[i]);
    vram_only = vram_only && (ports[i] == REG_VMDATAL || ports[i] == REG_VMDATAH);
  }

  // The busiest transfer: a block of tiles or a map into VRAM.
  if (vram_only)
  {
    uint8_t high[4];
    for (int i = 0; i < 4; i++)
      high[i] = ports[i] == REG_VMDATAH;
    WriteVramBlock(GatherSource(d, start, step, moved, special, special_offset), moved, high);
    return;
  }

  if (!special && ports[0] == REG_WMDATA && ports[1] == REG_WMDATA && ports[2] == REG_WMDATA &&
      ports[3] == REG_WMDATA)
  {
    CopyToWorkRamPort(d.ABank, start, step, moved);
    return;
  }

  PortWriter writers[4];
  for (int i = 0; i < 4; i++)
    writers[i] = WriterForPort(ports[i]);
  if (special)
  {
    for (uint32_t k = 0; k < moved; k++)
      writers[k & 3](special[(special_offset + k * step) & 0xFFFF], ports[k & 3]);
    return;
  }
  // Byte by byte, since a port may write memory the source reads (the
  // work-RAM port).  Never leaves the bank: the address wraps within it.
  BankReader source{d.ABank, false};
  for (uint32_t k = 0; k < moved; k++)
    writers[k & 3](source.Read(static_cast<uint16_t>(start + k * step)), ports[k & 3]);
}

void TransferBToA(DmaChannel& d, uint32_t count, int32_t step)
{
  const uint8_t* pattern = PORT_PATTERNS[d.TransferMode & 7];
  uint16_t port = static_cast<uint16_t>(B_BUS_BASE + d.BAddress);
  for (uint32_t k = 0; k < count; k++)
  {
    uint8_t value = ReadPpuRegister(static_cast<uint16_t>(port + pattern[k & 3]));
    uint32_t target = (uint32_t{d.ABank} << 16) | d.AAddress;
    uint32_t block = target >> BLOCK_SHIFT;
    // Memory costs its access time even during DMA; register handlers do not.
    if (!IsMapKind(g_Memory.WriteMap[block]))
      g_Cpu.Cycles += g_Memory.SpeedMap[block];
    WriteBusByte(target, value);
    d.AAddress = static_cast<uint16_t>(d.AAddress + step);
  }
}

} // namespace

int CompareSdd1PackEntry(const void* key, const void* entry)
{
  // Ordered as the index is sorted, unsigned; a difference would turn over
  // for keys of a pack file $80000000 or more apart.
  uint32_t a, b;
  std::memcpy(&a, key, 4);
  std::memcpy(&b, entry, 4);
  return a < b ? -1 : a > b ? 1 : 0;
}

const uint8_t* ResolveTransferSource(uint32_t address, bool hdma)
{
  uint32_t block = (address >> BLOCK_SHIFT) & 0xFFF;
  MapEntry entry = g_Memory.ReadMap[block];
  if (!IsMapKind(entry))
    return reinterpret_cast<const uint8_t*>(entry);

  CMemory& m = g_Memory;
  const uint8_t* image = m.IoRegisterImagePointer;
  const uint8_t* output = g_Spc7110.OutputBuffer;
  if (ChipPresent(CHIP_SPC7110) && (address & 0x7FFFFF) == 0x004800)
  {
    // HDMA starts at the buffer's first byte, DMA at the port's offset in it.
    uintptr_t base = Address(output) - (hdma ? 0x4800 : 0);
    return Confine(base, address, output, BANK_SIZE);
  }
  switch (entry)
  {
    case BLOCK_PPU_REGS:
    case BLOCK_CPU_REGS: return Confine(Address(image), address, image, IO_REGISTER_IMAGE_SIZE);
    case BLOCK_DSP_CHIP: return Confine(Address(image) - 0x6000, address, image, IO_REGISTER_IMAGE_SIZE);
    case BLOCK_SRAM_LOROM:
    case BLOCK_SPARE_11: return Confine(Address(m.SaveRam), address, m.SaveRam, SAVE_RAM_SIZE);
    case BLOCK_SETA_DSP: return Confine(Address(m.SaveRam), address, m.SaveRam, SAVE_RAM_SIZE);
    case BLOCK_SRAM_HIROM: return Confine(Address(m.SaveRam) - 0x6000, address, m.SaveRam, SAVE_RAM_SIZE);
    case BLOCK_C4_REGS: return Confine(Address(m.C4Ram) - 0x6000, address, image, ROM_BLOCK_SIZE);
    case BLOCK_BWRAM:
      if (!m.BwRamWindow)
        return nullptr;
      return Confine(Address(m.BwRamWindow) - 0x6000, address, m.SaveRam, SAVE_RAM_SIZE);
    case BLOCK_SPC7110_PORT: return Confine(Address(output), address, output, BANK_SIZE);
    case BLOCK_OBC1:
      if (hdma)
      {
        const uint8_t* byte = Obc1MemoryAddress(address);
        return byte ? Confine(Address(byte) - (address & 0xFFFF), address, image, ROM_BLOCK_SIZE) : nullptr;
      }
      else
      {
        const uint8_t* base = Obc1MemoryBase(address);
        return base ? Confine(Address(base), address, image, ROM_BLOCK_SIZE) : nullptr;
      }
    case BLOCK_SPC7110_ROM:
      // The bytes the CPU reads in the bank.
      if (!hdma)
        return Spc7110DataRomBankBase(address);
      return nullptr;
    default:
      // DMA reads the ROM image behind every other kind; HDMA ends instead.
      return hdma ? nullptr : m.RomImage;
  }
}

void ResetDma()
{
  uint8_t* io = Image();
  for (int n = 0; n < 8; n++)
  {
    DmaChannel& d = g_Dma[n];
    d.ReverseTransfer = 0;
    d.HdmaIndirect = 0;
    d.AAddressFixed = 1;
    d.AAddressDecrement = 0;
    d.TransferMode = 0xFF;
    d.ABank = 0xFF;
    d.AAddress = 0xFFFF;
    d.HdmaTableAddress = 0xFFFF;
    d.BAddress = 0xFF;
    d.TransferBytes = 0xFFFF;
    uint8_t* registers = io + DmaRegister(n, REG_DMAP);
    std::memset(registers, 0xFF, REG_DMA_UNUSED + 1);
    registers[0xF] = 0xFF;
  }
}

void RunGeneralDma(uint8_t channels)
{
  // A $420B value written by DMA or HDMA is ignored, as its channels would be.
  if (g_Cpu.InDma)
    return;
  g_GeneralDmaPending = channels;
  for (int n = 0; n < 8; n++)
  {
    if (g_GeneralDmaPending & (1 << n))
      RunDmaChannel(n);
  }
  g_GeneralDmaPending = 0;
}

void RunDmaChannel(int channel)
{
  if (channel < 0 || channel > 7 || g_Cpu.InDma)
    return;
  g_Cpu.InDma = 1;
  DmaChannel& d = g_Dma[channel];

  uint32_t count = d.TransferBytes;
  if (count == 0)
    count = g_TitleFlags.TitleDmaShortZeroCount ? 0x2000 : 0x10000;
  if (g_TitleFlags.TitleDmaZeroCountNone && count == 0x10000)
    count = 0;
  int32_t step = d.AAddressFixed ? 0 : d.AAddressDecrement ? -1 : 1;

  // HDMA on this channel before the transfer would end stops it there: only
  // the bytes whose slots come before that event move.
  const int64_t cut =
      CyclesUntilHdmaReaches(channel, DMA_START_CYCLES + DMA_BYTE_CYCLES * static_cast<int64_t>(count));
  const int64_t cut_at = g_Cpu.Cycles + cut;
  uint32_t remaining = 0;
  if (cut >= 0)
  {
    const uint32_t moved =
        cut >= DMA_START_CYCLES ? static_cast<uint32_t>((cut - DMA_START_CYCLES) / DMA_BYTE_CYCLES) : 0;
    remaining = count - moved;
    count = moved;
    if (count == 0)
    {
      EndTransferAtHdma(channel, cut_at, remaining);
      return;
    }
  }

  // Work RAM to the work-RAM port: the bus cannot carry it, nothing moves.
  if ((d.ABank == 0x7E || d.ABank == 0x7F) && d.BAddress == REG_WMDATA - B_BUS_BASE)
  {
    d.AAddress = static_cast<uint16_t>(d.AAddress + count);
    g_Cpu.Cycles += DMA_START_CYCLES + DMA_BYTE_CYCLES * static_cast<int32_t>(count);
    if (cut >= 0)
      EndTransferAtHdma(channel, cut_at, remaining);
    else
      FinishTransfer(channel, 0);
    return;
  }

  // VRAM writes never flush by themselves; a DMA to VRAM changes the tiles
  // under the lines already latched.
  if ((d.BAddress == REG_VMDATAL - B_BUS_BASE || d.BAddress == REG_VMDATAH - B_BUS_BASE) &&
      g_PpuInt.renderThisFrame && g_PpuInt.previousLine != g_PpuInt.currentLine)
    RenderPendingScanlines();

  const uint8_t* special = nullptr;
  uint32_t special_offset = 0;
  if (ChipPresent(CHIP_SDD1))
  {
    if (const uint8_t* source = PrepareSdd1Source(d, count, &step))
      special = source;
  }
  if (ChipPresent(CHIP_SPC7110))
  {
    if (const uint8_t* source = PrepareSpc7110Source(d, count, &special_offset, &step))
      special = source;
  }
  if (d.BAddress == REG_VMDATAL - B_BUS_BASE && g_Sa1.Sa1CharacterDma && d.ABank >= 0x40 && d.ABank <= 0x4F)
  {
    ConvertBitmapCharacters(d, count);
    special = character_output;
    special_offset = 0;
  }

  if (!d.ReverseTransfer)
    TransferAToB(d, count, step, special, special_offset);
  else
    TransferBToA(d, count, step);

  if (cut >= 0)
  {
    EndTransferAtHdma(channel, cut_at, remaining);
    return;
  }
  CatchUpAfterTransfer(false);
  FinishTransfer(channel, 0);
}
