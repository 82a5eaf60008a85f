// The C4's register window, its command dispatch, the block transfer and the
// arithmetic commands; the sprite, bitmap and wireframe commands are in
// c4_graphics.cpp.  The registers are named in c4_regs.h; each command below
// says which words of $7F80-$7F8F it takes and leaves, by console address.
#include "common/chips/c4/c4.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "common/chips/c4/c4_ops.h"
#include "common/chips/c4/c4_regs.h"
#include "common/chips/chips.h"
#include "common/chips/obc1/obc1.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/states/freeze.h"

C4FreezeRecord g_C4Freeze;

namespace
{

constexpr FreezeFieldDescriptor C4_WINDOW_FIELD = FREEZE_FIELD(C4FreezeRecord, Window, 0);
static_assert(FreezeFieldsFit(&C4_WINDOW_FIELD, C4_FREEZE_FIELD_COUNT, sizeof(C4FreezeRecord),
                              C4_WINDOW_SIZE));

} // namespace

const FreezeFieldDescriptor C4_FREEZE_FIELDS[] = {C4_WINDOW_FIELD};

namespace
{

constexpr double PI = 3.14159265358979323846;

C4TrigTables BuildC4TrigTables()
{
  C4TrigTables t{};
  for (int k = 0; k < 512; k++)
  {
    const double s = std::trunc(32768.0 * std::sin(2 * PI * k / 512));
    const double c = std::trunc(32768.0 * std::cos(2 * PI * k / 512));
    t.Sin[k] = static_cast<int16_t>(std::clamp(s, -32767.0, 32767.0));
    t.Cos[k] = static_cast<int16_t>(std::clamp(c, -32767.0, 32767.0));
  }
  return t;
}

using C4Command = void (*)(uint8_t* ram);

// $05: (65536 / d) x the word at $7F81, bits 8-23 of the product.  The
// quotient is kept to the signed 16-bit range, which 65536 / d leaves for d
// of 1, 2 and -1; a divisor of 0 counts as an infinite positive quotient.
void MultiplyByReciprocal(uint8_t* ram)
{
  const int32_t d = ReadC4SignedWord(ram, 0x7F83);
  const int32_t q = d == 0 ? 0x7FFF : std::clamp(65536 / d, -32768, 32767);
  const int32_t product = q * ReadC4SignedWord(ram, 0x7F81);
  WriteC4Word(ram, 0x7F80, static_cast<uint32_t>(product >> 8));
}

double ComputeC4Distance(double x, double y)
{
  return std::sqrt(x * x + y * y);
}

// Bearing of (x, y) in 512 steps per turn.
int32_t ComputeC4Angle(int32_t x, int32_t y)
{
  if (x == 0)
    return y > 0 ? 0x080 : 0x180;
  int32_t angle = TruncateChipResult(std::atan(static_cast<double>(y) / x) * 256 / PI);
  if (x < 0)
    angle += 0x100;
  return angle & 0x1FF;
}

// $0D: (x, y) scaled to the length L; the two results take slightly different
// factors.
void ScaleC4Vector(uint8_t* ram)
{
  const int32_t x = ReadC4SignedWord(ram, 0x7F80), y = ReadC4SignedWord(ram, 0x7F83);
  const int32_t length = ReadC4SignedWord(ram, 0x7F86);
  int16_t rx = 0, ry = 0;
  if (x != 0 || y != 0)
  {
    const double e = length / ComputeC4Distance(x, y);
    rx = TruncateChipResult(x * e * 0.98);
    ry = TruncateChipResult(y * e * 0.99);
  }
  WriteC4Word(ram, 0x7F89, static_cast<uint16_t>(rx));
  WriteC4Word(ram, 0x7F8C, static_cast<uint16_t>(ry));
}

// $10: polar to rectangular, 16-bit; X takes $7F86-$7F88 and Y, written
// second as 32 bits, $7F89-$7F8C.
void PolarToRectangular16(uint8_t* ram)
{
  const uint32_t a = ReadC4Word(ram, 0x7F80) & 0x1FF;
  const int32_t r = ReadC4SignedWord(ram, 0x7F83);
  const int32_t x = static_cast<int16_t>((r * C4_TRIG.Cos[a]) >> 15);
  int32_t y = static_cast<int16_t>((r * C4_TRIG.Sin[a]) >> 15);
  y -= y >> 6;
  WriteC4Long32(ram, 0x7F86, static_cast<uint32_t>(x));
  WriteC4Long32(ram, 0x7F89, static_cast<uint32_t>(y));
}

// (trig x r) >> 8, rounded by the last bit shifted out.
int32_t RoundedProduct(int32_t trig, int32_t r)
{
  const int32_t v = trig * r;
  return (v >> 8) + ((v >> 7) & 1);
}

// $13: polar to rectangular, 24-bit.
void PolarToRectangular24(uint8_t* ram)
{
  const uint32_t a = ReadC4Word(ram, 0x7F80) & 0x1FF;
  const int32_t r = 2 * ReadC4SignedWord(ram, 0x7F83);
  WriteC4Long32(ram, 0x7F86, static_cast<uint32_t>(RoundedProduct(C4_TRIG.Cos[a], r)));
  const int32_t y = RoundedProduct(C4_TRIG.Sin[a], r);
  WriteC4Word(ram, 0x7F89, static_cast<uint32_t>(y));
  C4At(ram, 0x7F8B) = static_cast<uint8_t>(y >> 16);
}

// $15
void MeasureVector(uint8_t* ram)
{
  const int32_t x = ReadC4SignedWord(ram, 0x7F80), y = ReadC4SignedWord(ram, 0x7F83);
  WriteC4Word(ram, 0x7F80, static_cast<uint16_t>(TruncateChipResult(ComputeC4Distance(x, y))));
}

// $1F
void MeasureAngle(uint8_t* ram)
{
  WriteC4Word(
      ram, 0x7F86,
      static_cast<uint32_t>(ComputeC4Angle(ReadC4SignedWord(ram, 0x7F80), ReadC4SignedWord(ram, 0x7F83))));
}

// $22: the left and right edges of a slanted band, one byte per line for
// 225 lines: pass 0 into $6800, pass 1 into $6900.
void BuildEdgeTables(uint8_t* ram)
{
  for (int32_t pass = 0; pass < 2; pass++)
  {
    const uint8_t byte = C4At(ram, pass ? 0x7F8F : 0x7F8C);
    const uint32_t index = byte + (byte & 0x80 ? 0x100 : 0);
    if (C4_TRIG.Cos[index] == 0)
      return;
    // The slope needs up to 39 bits once it is multiplied by a line.
    const int64_t slope = int64_t{C4_TRIG.Sin[index]} * 65536 / C4_TRIG.Cos[index];
    const int32_t start =
        static_cast<int16_t>(ReadC4SignedWord(ram, 0x7F83) - ReadC4SignedWord(ram, 0x7F89) - 1);
    const int32_t offset = ReadC4SignedWord(ram, 0x7F86) - ReadC4SignedWord(ram, 0x7F80) + 1 + pass;
    uint8_t* left = &C4At(ram, 0x6800);
    uint8_t* table = &C4At(ram, pass ? 0x6900 : 0x6800);
    for (int32_t n = 0; n < 225; n++)
    {
      const int32_t line = start + n;
      uint8_t out;
      if (line < 0)
        out = static_cast<uint8_t>(1 - pass);
      else
      {
        const int16_t w = static_cast<int16_t>(((slope * line) >> 16) + offset);
        if (w < 0)
        {
          out = 0;
          if (pass)
            left[n] = 1;
        }
        else
          out = w >= 255 ? 255 : static_cast<uint8_t>(w);
      }
      table[n] = out;
    }
  }
}

// $25: 24 x 24 bits unsigned, the low 32 bits of the product.
void Multiply24(uint8_t* ram)
{
  const uint64_t product = uint64_t{ReadC4Long24(ram, 0x7F80)} * ReadC4Long24(ram, 0x7F83);
  WriteC4Long32(ram, 0x7F80, static_cast<uint32_t>(product));
}

// $40: 16-bit sum of $6000-$67FF.
void Checksum(uint8_t* ram)
{
  uint32_t sum = 0;
  for (uint32_t n = 0; n < 0x800; n++)
    sum += ram[n];
  WriteC4Word(ram, 0x7F80, sum);
}

// $54: the square of a signed 24-bit value, 48 bits at $7F83-$7F88.
void Square(uint8_t* ram)
{
  const int64_t a = static_cast<int32_t>(ReadC4Long24(ram, 0x7F80) << 8) >> 8;
  const uint64_t square = static_cast<uint64_t>(a * a);
  WriteC4Long32(ram, 0x7F83, static_cast<uint32_t>(square));
  WriteC4Word(ram, 0x7F87, static_cast<uint32_t>(square >> 32));
}

// $5C
void WriteTestPattern(uint8_t* ram)
{
  static constexpr uint8_t PATTERN[48] = {
      0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
      0xFF, 0xFF, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x00, 0xFF, 0x7F, 0x00, 0xFF, 0x7F,
      0xFF, 0x7F, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFE, 0x00, 0x01, 0x00, 0xFF, 0xFE, 0x00};
  std::memcpy(ram, PATTERN, sizeof PATTERN);
}

// $89
void Identify(uint8_t* ram)
{
  C4At(ram, 0x7F80) = 0x36;
  C4At(ram, 0x7F81) = 0x43;
  C4At(ram, 0x7F82) = 0x05;
}

// Command $00 by the sub-function; the others do nothing.
constexpr std::array<C4Command, 16> BuildSubFunctions()
{
  std::array<C4Command, 16> table{};
  table[0x00] = BuildC4Oam;
  table[0x03] = TransformC4RomBitmap;
  table[0x05] = TransformC4Lines;
  table[0x07] = TransformC4RamBitmap;
  table[0x08] = DrawC4WireframeNoClear;
  table[0x0B] = ScaleC4RomBitmap;
  table[0x0C] = ApplyC4WaveOffsets;
  return table;
}
constexpr std::array<C4Command, 16> C4_SUB_FUNCTIONS = BuildSubFunctions();

void RunSubFunction(uint8_t* ram)
{
  const uint8_t sub = C4At(ram, C4_SUB_FUNCTION);
  if (sub < C4_SUB_FUNCTIONS.size() && C4_SUB_FUNCTIONS[sub])
    C4_SUB_FUNCTIONS[sub](ram);
}

// Command numbers not set here do nothing.
constexpr std::array<C4Command, 256> BuildCommands()
{
  std::array<C4Command, 256> table{};
  table[0x00] = RunSubFunction;
  table[0x01] = ClearAndDrawC4Wireframe;
  table[0x05] = MultiplyByReciprocal;
  table[0x0D] = ScaleC4Vector;
  table[0x10] = PolarToRectangular16;
  table[0x13] = PolarToRectangular24;
  table[0x15] = MeasureVector;
  table[0x1F] = MeasureAngle;
  table[0x22] = BuildEdgeTables;
  table[0x25] = Multiply24;
  table[0x2D] = TransformC4Coordinates;
  table[0x40] = Checksum;
  table[0x54] = Square;
  table[0x5C] = WriteTestPattern;
  table[0x89] = Identify;
  return table;
}
constexpr std::array<C4Command, 256> C4_COMMANDS = BuildCommands();

void RunC4Command(uint8_t command)
{
  uint8_t* ram = C4RegisterRam();
  if (C4At(ram, C4_SUB_FUNCTION) == C4_SUB_FUNCTION_STORES_COMMANDS && (command & 0xC3) == 0)
  {
    C4At(ram, C4_PARAMETERS) = command >> 2;
    return;
  }
  if (C4_COMMANDS[command])
    C4_COMMANDS[command](ram);
}

// Bytes readable from host address `at` to the end of the buffer that holds
// it; 0 when it lies in none of the machine's buffers.
size_t BytesLeftInBuffer(uintptr_t at)
{
  const CMemory& m = g_Memory;
  const struct
  {
    const uint8_t* start;
    size_t size;
  } buffers[] = {
      {m.IoRegisterImagePointer, ROM_BLOCK_SIZE}, // the register image, then the ROM image
      {m.WorkRam, WORK_RAM_SIZE},
      {m.SaveRam, SAVE_RAM_SIZE},
      {m.VideoRam, VIDEO_RAM_SIZE},
      {ExpansionRam, EXPANSION_RAM_SIZE},
      {m.BsxBiosBuffer, BSX_BIOS_SIZE},
      {m.BsxPsramBuffer, BSX_PSRAM_SIZE},
      {m.SufamiBiosBuffer, SUFAMI_BIOS_SIZE},
      {g_Spc7110.OutputBuffer, 0x10000},
  };
  for (const auto& buffer : buffers)
  {
    const uintptr_t start = reinterpret_cast<uintptr_t>(buffer.start);
    if (buffer.start && at >= start && at - start < buffer.size)
      return buffer.size - (at - start);
  }
  return 0;
}

uintptr_t HostBase(const uint8_t* buffer)
{
  return reinterpret_cast<uintptr_t>(buffer);
}

// Where the block transfer reads a 24-bit address: the host address behind
// the main CPU's read map, or 0 for a kind with no memory behind it.  Kept as
// an integer: a base a kind places before its buffer is checked before use.
uintptr_t FindTransferSource(uint32_t address)
{
  const CMemory& m = g_Memory;
  const uint32_t o = address & 0xFFFF;
  const MapEntry entry = m.ReadMap[(address >> BLOCK_SHIFT) & 0xFFF];
  const uint8_t* output = g_Spc7110.OutputBuffer;
  if (ChipPresent(CHIP_SPC7110) && (address & 0x7FFFFF) == 0x004800)
    return output ? HostBase(output) + o : 0;
  if (!IsMapKind(entry))
    return entry + o;
  switch (entry)
  {
    case BLOCK_PPU_REGS:
    case BLOCK_CPU_REGS: return HostBase(m.IoRegisterImagePointer) + o;
    case BLOCK_DSP_CHIP: return HostBase(m.IoRegisterImagePointer) + o - 0x6000;
    case BLOCK_SRAM_LOROM: return HostBase(m.SaveRam) + o;
    case BLOCK_SRAM_HIROM: return HostBase(m.SaveRam) + o - 0x6000;
    case BLOCK_C4_REGS: return HostBase(m.C4Ram) + o - C4_WINDOW_BASE;
    case BLOCK_BWRAM: return m.BwRamWindow ? HostBase(m.BwRamWindow) + o - 0x6000 : 0;
    case BLOCK_SPC7110_PORT: return output ? HostBase(output) + o : 0;
    case BLOCK_OBC1: return HostBase(Obc1MemoryAddress(address));
    case BLOCK_SETA_DSP: return HostBase(m.SaveRam) + (address & m.SaveRamMask);
    default: return 0;
  }
}

// Copies the transfer's length from its source address into C4 RAM at its
// destination offset (13 bits).  The copy ends at the end of C4 RAM and at
// the end of the source's host buffer; source and destination may overlap.
void TransferC4Block()
{
  uint8_t* ram = C4RegisterRam();
  const uint32_t destination = ReadC4Word(ram, C4_TRANSFER_DESTINATION) & 0x1FFF;
  size_t length = std::min<size_t>(ReadC4Word(ram, C4_TRANSFER_LENGTH), C4_RAM_SIZE - destination);
  const uintptr_t source = FindTransferSource(ReadC4Long24(ram, C4_TRANSFER_SOURCE));
  if (source)
    length = std::min(length, BytesLeftInBuffer(source));
  else
    length = 0;
  if (length)
    std::memmove(ram + destination, reinterpret_cast<const uint8_t*>(source), length);
}

} // namespace

const C4TrigTables C4_TRIG = BuildC4TrigTables();

uint8_t ReadC4Byte(uint32_t offset)
{
  return C4RegisterRam()[offset & (C4_WINDOW_SIZE - 1)];
}

void WriteC4Byte(uint32_t offset, uint8_t value)
{
  offset &= C4_WINDOW_SIZE - 1;
  C4RegisterRam()[offset] = value;
  switch (offset)
  {
    case C4Offset(C4_COMMAND): [[unlikely]] RunC4Command(value); break;
    case C4Offset(C4_TRANSFER_START): [[unlikely]] TransferC4Block(); break;
    default: break;
  }
}

uint8_t ReadC4Register(uint32_t address)
{
  return ReadC4Byte(C4Offset(address & 0xFFFF));
}

void WriteC4Register(uint8_t value, uint32_t address)
{
  WriteC4Byte(C4Offset(address & 0xFFFF), value);
}

void ResetC4()
{
  std::memset(C4RegisterRam(), 0, C4_RAM_SIZE);
  std::memset(&g_C4Freeze, 0, sizeof g_C4Freeze);
}

void SaveC4State()
{
  std::memcpy(g_C4Freeze.Window, C4RegisterRam(), C4_WINDOW_SIZE);
}

void RestoreC4State()
{
  std::memcpy(C4RegisterRam(), g_C4Freeze.Window, C4_WINDOW_SIZE);
}
