#include "common/chips/sa1/sa1_units.h"

#include <algorithm>
#include <cstring>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sa1/sa1_cpu.h"
#include "common/chips/sa1/sa1_regs.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/settings.h"

namespace
{

constexpr uint32_t IRAM_OFFSET = 0x3000; // I-RAM in the register image
constexpr uint32_t IRAM_MASK = 0x7FF;    // 2 KB

// Eight register-file rows of 16 pixel bytes: two characters of eight rows
// of eight pixels, the first in rows 0-3, the second in rows 4-7.
uint8_t conversion_rows[8 * 16];

// The source of a DMA is read whole before the destination is written, so
// overlapping areas move as one block.
uint8_t dma_buffer[0x10000];

// Converts the four rows just completed into one planar character in I-RAM.
void ConvertSa1Characters();

uint8_t* IRam()
{
  return IoRegisterImage() + IRAM_OFFSET;
}

uint32_t ReadLong(const uint8_t* io, uint16_t address)
{
  return Load24Le(io + address);
}

// A memory the DMA reads or writes: `size` bytes from `base`, the address
// taken modulo the size (I-RAM and BW-RAM wrap around).
struct DmaArea
{
  uint8_t* base;
  uint32_t start;
  uint32_t size; // a power of two, or 0: nothing to move
  bool wraps;

  uint8_t& At(uint32_t k) const { return base[wraps ? (start + k) & (size - 1) : start + k]; }
};

DmaArea IRamArea(uint32_t address)
{
  return {IRam(), address & IRAM_MASK, IRAM_MASK + 1, true};
}

DmaArea BwRamArea(uint32_t address)
{
  uint32_t mask = g_Memory.SaveRamMask;
  return {g_Memory.SaveRam, address & mask, mask ? mask + 1 : 0, true};
}

// Bytes from `from` to the end of the buffer that holds it, or 0 for a
// location in none of them.
uint32_t RoomInBuffer(const uint8_t* from)
{
  const CMemory& m = g_Memory;
  const struct
  {
    const uint8_t* start;
    size_t size;
  } buffers[] = {
      {m.IoRegisterImagePointer, ROM_BLOCK_SIZE},
      {m.SaveRam, SAVE_RAM_SIZE},
      {m.WorkRam, WORK_RAM_SIZE},
  };
  uintptr_t at = reinterpret_cast<uintptr_t>(from);
  for (const auto& buffer : buffers)
  {
    uintptr_t start = reinterpret_cast<uintptr_t>(buffer.start);
    if (buffer.start && at >= start && at - start < buffer.size)
      return static_cast<uint32_t>(std::min<size_t>(buffer.size - (at - start), 0x10000));
  }
  return 0;
}

// A ROM source is where the SA-1's read map puts it, read straight on from
// there up to the end of its buffer.
DmaArea RomArea(uint32_t address)
{
  MapEntry entry = g_Sa1Map.ReadMap[(address >> BLOCK_SHIFT) & 0xFFF];
  uint8_t* from = IsMapKind(entry) ? g_Memory.RomImage + (address & 0xFFFF) : HostAddress(entry, address);
  return {from, 0, RoomInBuffer(from), false};
}

} // namespace

// ---- Arithmetic unit.

void WriteSa1Arithmetic(uint8_t value, uint16_t address)
{
  Sa1Arithmetic& a = g_Sa1Saved.Math;
  switch (address)
  {
    case SA1_MCNT:
      // Choosing the cumulative sum starts it from 0; the overflow mark stays.
      if (value & 2)
        a.Result = 0;
      a.Mode = value & 3;
      break;
    case SA1_MAL: a.OperandA = static_cast<int16_t>((a.OperandA & 0xFF00) | value); break;
    case SA1_MAH: a.OperandA = static_cast<int16_t>((a.OperandA & 0x00FF) | (value << 8)); break;
    case SA1_MBL: a.OperandB = static_cast<uint16_t>((a.OperandB & 0xFF00) | value); break;
    case SA1_MBH:
    {
      a.OperandB = static_cast<uint16_t>((value << 8) | (a.OperandB & 0x00FF));
      int32_t product = int32_t{a.OperandA} * static_cast<int16_t>(a.OperandB);
      if (a.Mode == 0)
      {
        a.Result = product;
      }
      else if (a.Mode == 1)
      {
        // A signed by B unsigned: the quotient in bits 0-15, the remainder
        // (with the sign of A) in bits 16-31, sign-extended from bit 31.
        // Division by 0 gives quotient 0 and remainder A.
        int32_t quotient = 0, remainder = a.OperandA;
        if (a.OperandB)
        {
          quotient = a.OperandA / int32_t{a.OperandB};
          remainder = a.OperandA % int32_t{a.OperandB};
        }
        uint32_t bits = (static_cast<uint32_t>(remainder) << 16) | (static_cast<uint32_t>(quotient) & 0xFFFF);
        a.Result = static_cast<int32_t>(bits);
      }
      else
      {
        // Added modulo 2^64: a result restored from a freeze file may be anything.
        a.Result =
            static_cast<int64_t>(static_cast<uint64_t>(a.Result) + static_cast<uint64_t>(int64_t{product}));
        // Bits 56-63 are not looked at: a negative sum overflows too.
        if (static_cast<uint64_t>(a.Result) & 0x00FFFFFF00000000ull)
          a.SumOverflow = 1;
      }
      break;
    }
    default: break;
  }
}

uint8_t ReadSa1ArithmeticResult(uint16_t address)
{
  return static_cast<uint8_t>(static_cast<uint64_t>(g_Sa1Saved.Math.Result) >> (8 * (address - SA1_MR)));
}

// ---- Variable-length bit port.

namespace
{

// The bit reader reads ROM or BW-RAM; a register block gives the register
// image's bytes, without the side effects of a register read.
uint8_t ReadSa1MemoryByte(uint32_t address)
{
  MapEntry entry = g_Sa1Map.ReadMap[(address >> BLOCK_SHIFT) & 0xFFF];
  if (!IsMapKind(entry)) [[likely]]
    return *HostAddress(entry, address);
  switch (entry)
  {
    case BLOCK_PPU_REGS: return IoRegisterImage()[address & 0x7FFF];
    case BLOCK_SRAM_LOROM:
    case BLOCK_SPARE_11: return g_Memory.SaveRam[address & 0xFFFF];
    case BLOCK_BWRAM: return g_Sa1.BwRamWindow[address & 0x1FFF];
    case BLOCK_BWRAM_BITMAP:
    case BLOCK_BWRAM_WINDOW_BITMAP: return ReadSa1BitmapView(entry, address, g_Sa1.BitmapFormat == 2);
    default: return g_Cpu.OpenBusByte;
  }
}

uint16_t ReadSa1MemoryWord(uint32_t address)
{
  uint8_t low = ReadSa1MemoryByte(address);
  g_Cpu.OpenBusByte = low;
  return static_cast<uint16_t>(low | (ReadSa1MemoryByte((address + 1) & 0xFFFFFF) << 8));
}

} // namespace

void ReadSa1VariableBits(bool advance, bool restart)
{
  uint8_t* io = IoRegisterImage();
  uint32_t address = ReadLong(io, SA1_VDA);
  uint32_t width = 0;
  if (!restart)
  {
    width = io[SA1_VBD] & 0x0F;
    if (width == 0)
      width = 16;
  }
  uint32_t position = g_Sa1.BitPosition + width;
  if (position > 15)
  {
    address = (address + (position >> 4) * 2) & 0xFFFFFF;
    position &= 15;
  }
  uint32_t bits = ReadSa1MemoryWord(address);
  bits |= uint32_t{ReadSa1MemoryWord((address + 2) & 0xFFFFFF)} << 16;
  bits >>= position;
  Store16Le(io + SA1_VDPL, bits);
  if (advance)
  {
    g_Sa1.BitPosition = static_cast<uint8_t>(position);
    Store24Le(io + SA1_VDA, address);
  }
}

// ---- Character conversion.

void StageSa1BitmapRow()
{
  const uint8_t* io = IoRegisterImage();
  if ((io[SA1_DCNT] & 0xB0) != 0xA0) // enabled, character conversion, type 2
    return;
  uint8_t& row = g_Sa1.ConversionRow;
  std::memcpy(conversion_rows + (row & 7) * 16, io + SA1_BRF, 16);
  row = (row + 1) & 7;
  if (row == 4 || row == 0)
    ConvertSa1Characters();
}

namespace
{

// Pixel bytes of 8 x 8 pixels become a planar character: bit planes 0 and 1
// in the first 16 bytes (two a row), 2 and 3 in the next 16, 4-7 in the 32
// after them, the leftmost pixel in bit 7.  The two characters staged go to
// the destination and one character further; every byte stays in I-RAM.
void ConvertSa1Characters()
{
  const uint8_t* io = IoRegisterImage();
  uint32_t depth = (io[SA1_CDMA] & 3) == 0 ? 8 : (io[SA1_CDMA] & 3) == 1 ? 4 : 2;
  uint32_t second = g_Sa1.ConversionRow == 0 ? 1 : 0; // rows 4-7 were just filled
  const uint8_t* pixels = conversion_rows + second * 64;
  uint32_t destination = Load16Le(io + SA1_DDA) + second * 8 * depth;
  uint8_t* iram = IRam();
  for (uint32_t row = 0; row < 8; row++)
  {
    for (uint32_t x = 0; x < 8; x++)
    {
      uint8_t pixel = pixels[row * 8 + x];
      for (uint32_t plane = 0; plane < depth; plane++)
      {
        uint8_t& byte = iram[(destination + row * 2 + (plane >> 1) * 16 + (plane & 1)) & IRAM_MASK];
        byte = static_cast<uint8_t>((byte << 1) | ((pixel >> plane) & 1));
      }
    }
  }
}

} // namespace

void RequestSa1CharacterDma()
{
  uint8_t* io = IoRegisterImage();
  io[SA1_SFR] |= IRQ_SOURCE_SA1_DMA;
  if (io[SA1_SIE] & IRQ_SOURCE_SA1_DMA)
    RaiseCpuIrq(IRQ_SOURCE_SA1_DMA);
  g_Sa1.ConversionRow = 1;
  g_Sa1.Sa1CharacterDma = 1;
}

// ---- DMA.

void RunSa1Dma()
{
  uint8_t* io = IoRegisterImage();
  uint8_t control = io[SA1_DCNT];
  uint32_t source = ReadLong(io, SA1_SDA);
  uint32_t destination = ReadLong(io, SA1_DDA);
  uint32_t length = Load16Le(io + SA1_DTC);

  DmaArea from = (control & 3) == 0   ? RomArea(source)
                 : (control & 3) == 1 ? BwRamArea(source)
                                      : IRamArea(source);
  DmaArea to = (control & 0x04) ? BwRamArea(destination) : IRamArea(destination);
  // No area is passed or gone round more than once: a transfer of a whole
  // memory copies all of it.
  length = std::min({length, from.size, to.size});
  for (uint32_t k = 0; k < length; k++)
    dma_buffer[k] = from.At(k);
  for (uint32_t k = 0; k < length; k++)
    to.At(k) = dma_buffer[k];

  io[SA1_CFR] |= SA1_IRQ_DMA;
  if (io[SA1_CIE] & SA1_IRQ_DMA)
    RaiseSa1Irq(SA1_IRQ_DMA);
}

// ---- The timer.  Its time is the machine's: the cycles of the frames that
// ended since the machine reset (or the freeze load), plus the main CPU's
// line and cycle within the frame in progress.  Nothing is counted per
// instruction; while a match is enabled, SA1_FLAG_TIMER makes every SA-1
// step compare the time with the next match.

namespace
{

constexpr uint64_t TIMER_DOTS_PER_LINE = 341;
constexpr uint64_t LINEAR_DOTS_PER_H = 512; // H is the count's low 9 bits
constexpr uint64_t LINEAR_DOTS = 1u << 18;  // the count's 18 bits

struct Sa1Timer
{
  uint64_t EndedFrameCycles; // master cycles of the frames ended since the reset or load
  uint64_t RestartTime;      // machine time of the last restart
  uint64_t NextMatch;        // machine time at which the next match is due
};
Sa1Timer sa1_timer;

uint64_t LineLength()
{
  return static_cast<uint64_t>(g_Settings.CyclesPerLine > 0 ? g_Settings.CyclesPerLine : LINE_LENGTH_DEFAULT);
}

// Master cycles since the reset or load.  An instruction that straddles the
// end of a line runs before the line-end event, with cycles past the line's
// length: the time goes on through the line end all the same.
uint64_t MachineTime()
{
  int64_t in_frame = static_cast<int64_t>(g_Cpu.Line) * static_cast<int64_t>(LineLength()) + g_Cpu.Cycles;
  return sa1_timer.EndedFrameCycles + static_cast<uint64_t>(std::max<int64_t>(in_frame, 0));
}

uint64_t DotsSinceRestart(uint64_t now)
{
  uint64_t elapsed = now > sa1_timer.RestartTime ? now - sa1_timer.RestartTime : 0;
  return elapsed * TIMER_DOTS_PER_LINE / LineLength();
}

uint32_t Read9Bits(const uint8_t* io, uint16_t address)
{
  return Load16Le(io + address) & 0x1FF;
}

bool LinearTimer(const uint8_t* io)
{
  return (io[SA1_TMC] & 0x80) != 0;
}

// The dots that match the enabled compares are Phase + k x Period; false
// when no dot can match (an H or V beyond the HV count's range, or nothing
// enabled).
bool FindTimerMatches(uint64_t* phase, uint64_t* period)
{
  const uint8_t* io = IoRegisterImage();
  bool h = (io[SA1_TMC] & 0x01) != 0;
  bool v = (io[SA1_TMC] & 0x02) != 0;
  if (!h && !v)
    return false;
  bool linear = LinearTimer(io);
  uint64_t line = linear ? LINEAR_DOTS_PER_H : TIMER_DOTS_PER_LINE;
  uint64_t frame = linear ? LINEAR_DOTS : TIMER_DOTS_PER_LINE * LinesPerFrame();
  uint64_t hcnt = Read9Bits(io, SA1_HCNT);
  uint64_t vcnt = Read9Bits(io, SA1_VCNT);
  if ((h && hcnt >= line) || (v && vcnt * line >= frame))
    return false;
  // V alone matches at H = 0 of its line.
  *phase = (v ? vcnt * line : 0) + (h ? hcnt : 0);
  *period = v ? frame : line;
  return true;
}

// The next match is the first matching dot at or after `from`.
void ArmSa1Timer(uint64_t from)
{
  uint64_t phase = 0;
  uint64_t period = 1;
  if (!FindTimerMatches(&phase, &period))
  {
    g_Sa1Saved.Flags &= ~SA1_FLAG_TIMER;
    return;
  }
  uint64_t dot = from + (phase + period - from % period) % period;
  // The first cycle of that dot.
  sa1_timer.NextMatch =
      sa1_timer.RestartTime + (dot * LineLength() + TIMER_DOTS_PER_LINE - 1) / TIMER_DOTS_PER_LINE;
  g_Sa1Saved.Flags |= SA1_FLAG_TIMER;
}

} // namespace

void CountSa1TimerFrame()
{
  // At the top of the frame, line 0: what the frame held moves into the
  // ended frames, and the time stays where it was.
  sa1_timer.EndedFrameCycles += static_cast<uint64_t>(LinesPerFrame()) * LineLength();
  CatchUpSa1Timer();
}

void ArmSa1TimerAfterWrite()
{
  ArmSa1Timer(DotsSinceRestart(MachineTime()));
}

void RestartSa1Timer()
{
  sa1_timer.RestartTime = MachineTime();
  ArmSa1Timer(0);
}

void CatchUpSa1Timer()
{
  if (!(g_Sa1Saved.Flags & SA1_FLAG_TIMER))
    return;
  uint64_t now = MachineTime();
  if (now < sa1_timer.NextMatch)
    return;
  uint8_t* io = IoRegisterImage();
  io[SA1_CFR] |= SA1_IRQ_TIMER;
  if (io[SA1_CIE] & SA1_IRQ_TIMER)
    RaiseSa1Irq(SA1_IRQ_TIMER);
  // Matches passed while nobody looked (an SA-1 stopped at its idle loop)
  // raise the interrupt once.
  ArmSa1Timer(DotsSinceRestart(now) + 1);
}

uint8_t LatchSa1TimerCounters()
{
  uint8_t* io = IoRegisterImage();
  uint64_t dots = DotsSinceRestart(MachineTime());
  uint32_t h = 0;
  uint32_t v = 0;
  if (LinearTimer(io))
  {
    uint32_t count = static_cast<uint32_t>(dots % LINEAR_DOTS);
    h = count & 0x1FF;
    v = count >> 9;
  }
  else
  {
    h = static_cast<uint32_t>(dots % TIMER_DOTS_PER_LINE);
    v = static_cast<uint32_t>((dots / TIMER_DOTS_PER_LINE) % LinesPerFrame());
  }
  Store16Le(io + SA1_HCR, h);
  Store16Le(io + SA1_VCR, v);
  return io[SA1_HCR];
}

void AlignSa1TimerWithFrame()
{
  sa1_timer = {};
  g_Sa1Saved.Flags &= ~SA1_FLAG_TIMER;
  ArmSa1TimerAfterWrite();
}
