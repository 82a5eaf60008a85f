#include "common/chips/spc7110/spc7110.h"

#include <cstring>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/spc7110/spc7110_pack.h"
#include "common/chips/spc7110/spc7110_rtc.h"
#include "common/cpu/bus.h"
#include "common/settings.h"
#include "common/states/freeze.h"

Spc7110State g_Spc7110;

// Every member, in the order of the record (the block's layout).
constexpr FreezeFieldDescriptor SPC7110_FREEZE_FIELDS[SPC7110_FREEZE_FIELD_COUNT] = {
    FREEZE_FIELD(Spc7110State, Decompression, 0), FREEZE_FIELD(Spc7110State, DataRomPort, 0),
    FREEZE_FIELD(Spc7110State, Arithmetic, 0),    FREEZE_FIELD(Spc7110State, ArithmeticDone, 0),
    FREEZE_FIELD(Spc7110State, Banks, 0),         FREEZE_FIELD(Spc7110State, ClockEnable, 0),
    FREEZE_FIELD(Spc7110State, Reserved, 0),      FREEZE_FIELD(Spc7110State, ClockReady, 0),
    FREEZE_FIELD(Spc7110State, UnitSize, 0),      FREEZE_FIELD(Spc7110State, WrittenFlags, 0),
    FREEZE_FIELD(Spc7110State, AdjustLatch, 0),   FREEZE_FIELD(Spc7110State, DataRomStart, 0),
    FREEZE_FIELD(Spc7110State, DataRomSize, 0),   FREEZE_FIELD(Spc7110State, ReadPosition, 0),
    FREEZE_FIELD(Spc7110State, OutputBuffer, 0),
};
static_assert(CountPackedFreezeBytes(SPC7110_FREEZE_FIELDS, SPC7110_FREEZE_FIELD_COUNT) ==
                  SPC7110_FREEZE_BLOCK_SIZE &&
              FreezeFieldsFit(SPC7110_FREEZE_FIELDS, SPC7110_FREEZE_FIELD_COUNT, sizeof(Spc7110State),
                              SPC7110_FREEZE_BLOCK_SIZE));

namespace
{

// The data-ROM port mode M ($4818).
constexpr uint8_t MODE_STEP = 0x01;        // $4810 steps by S (else by 1)
constexpr uint8_t MODE_ADJUSTED = 0x02;    // $4810 reads at P + A and moves A
constexpr uint8_t MODE_STEP_SIGNED = 0x04; // S is signed
constexpr uint8_t MODE_ADJUST_SIGNED = 0x08;
constexpr uint8_t MODE_MOVE_ADJUST = 0x10; // steps go to A (else to P)
constexpr uint8_t MODE_ADJUST_KIND = 0x60; // $20 8-bit and $40 16-bit adjust writes, $60 $481A moves
constexpr uint8_t WRITTEN_POINTER = 0x07;
constexpr uint8_t WRITTEN_ADJUST = 0x18;

// The clock reads this without its chip.
constexpr uint8_t NO_CLOCK_BYTE = 0x48;

// DMA's view of a data-ROM bank that does not lie in one piece in the
// image (a data ROM whose size is not a whole number of banks), gathered
// byte by byte; Bank is its 24-bit bank address and bank register value.
struct GatheredBank
{
  bool Valid = false;
  uint32_t Bank = 0;
  uint8_t Bytes[0x10000];
};
GatheredBank gathered_bank;

// The byte stored for a register of $4800-$480C, $4811-$4818, $4820-$482E
// or $4830-$4834.
uint8_t& Register(uint16_t address)
{
  Spc7110State& s = g_Spc7110;
  if (address < 0x4810)
    return s.Decompression[address - 0x4800];
  if (address < 0x4820)
    return s.DataRomPort[address - 0x4811];
  if (address < 0x4830)
    return s.Arithmetic[address - 0x4820];
  return s.Banks[address - 0x4830];
}

// The registers that read back the byte stored in them; the same take
// writes, except the arithmetic results $4828-$482D.
bool IsStoredRegister(uint16_t address)
{
  return (address >= 0x4801 && address <= 0x480B) || (address >= 0x4811 && address <= 0x4818) ||
         (address >= 0x4820 && address <= 0x482E) || (address >= 0x4830 && address <= 0x4834);
}

// The multi-byte registers, low byte first; each lies within one of the
// register arrays.
uint32_t Read24(uint16_t address)
{
  return Load24Le(&Register(address));
}

uint16_t Read16(uint16_t address)
{
  return Load16Le(&Register(address));
}

void Write16(uint16_t address, uint32_t value)
{
  Store16Le(&Register(address), value);
}

void Write24(uint16_t address, uint32_t value)
{
  Store24Le(&Register(address), value);
}

void Write32(uint16_t address, uint32_t value)
{
  Store32Le(&Register(address), value);
}

// A byte of the ROM image at a signed offset; 0 outside the loaded image.
uint8_t ImageByte(int64_t offset)
{
  return offset >= 0 && offset < int64_t{g_Memory.LoadedRomSize} ? g_Memory.RomImage[offset] : 0;
}

// A data-ROM offset taken as an unsigned 32-bit number, modulo the data
// ROM's size (0 for an empty data ROM).
uint32_t ReduceToDataRom(uint32_t offset)
{
  const uint32_t size = g_Spc7110.DataRomSize;
  return size ? offset % size : 0;
}

uint8_t DataRomByte(int64_t offset)
{
  return ImageByte(int64_t{g_Spc7110.DataRomStart} + offset);
}

// A 16-bit register value, sign-extended when `is_signed`.
int32_t Widen(uint16_t value, bool is_signed)
{
  return is_signed ? int32_t{static_cast<int16_t>(value)} : int32_t{value};
}

uint8_t BankRegisterFor(uint32_t address)
{
  switch (address & 0xF00000)
  {
    case 0xD00000: return g_Spc7110.Banks[1];
    case 0xE00000: return g_Spc7110.Banks[2];
    case 0xF00000: return g_Spc7110.Banks[3];
    default: return 0;
  }
}

// The unit of $4805/$4806 from $480B and the mode byte of the requested
// table entry (data ROM[table address + entry x 4]).
void UpdateUnitSize()
{
  Spc7110State& s = g_Spc7110;
  if (Register(0x480B) == 0)
  {
    s.UnitSize = 0;
    return;
  }
  uint32_t mode_byte = Read24(0x4801) + uint32_t{Register(0x4804)} * 4;
  switch (DataRomByte(ReduceToDataRom(mode_byte)))
  {
    case 1: s.UnitSize = 2; break;
    case 2: s.UnitSize = 4; break;
    case 3: s.UnitSize = 8; break;
    default: s.UnitSize = 1; break;
  }
}

uint32_t PortOffset()
{
  const Spc7110State& s = g_Spc7110;
  return (uint32_t{Read16(0x4805)} * s.UnitSize + s.ReadPosition) & 0xFFFF;
}

uint8_t ReadDecompressedPort()
{
  Spc7110State& s = g_Spc7110;
  uint8_t byte = s.OutputBuffer[PortOffset()];
  s.ReadPosition = (s.ReadPosition + 1) & 0xFFFF;
  Write16(0x4809, Read16(0x4809) - 1u);
  Register(0x4800) = byte;
  return byte;
}

// $4814 and $4815 writes in the adjust modes: once both halves are written,
// the pointer moves by the 8-bit ($20) or 16-bit ($40) adjust.
void LatchAdjustHalf(uint8_t latch_bit)
{
  Spc7110State& s = g_Spc7110;
  const uint8_t mode = Register(0x4818);
  const uint8_t kind = mode & MODE_ADJUST_KIND;
  if (!(mode & MODE_ADJUSTED) || (kind != 0x20 && kind != 0x40))
    return;
  s.AdjustLatch |= latch_bit;
  if (s.AdjustLatch != 3 || (mode & MODE_MOVE_ADJUST))
    return;
  const bool is_signed = mode & MODE_ADJUST_SIGNED;
  int32_t adjust = kind == 0x20
                       ? (is_signed ? int32_t{static_cast<int8_t>(Register(0x4814))} : Register(0x4814))
                       : Widen(Read16(0x4814), is_signed);
  Write24(0x4811, ReduceToDataRom(Read24(0x4811) + static_cast<uint32_t>(adjust)));
}

// $4810: the byte at the pointer (or at pointer + adjust), then the step.
uint8_t ReadDataRomPort()
{
  if ((g_Spc7110.WrittenFlags & WRITTEN_POINTER) != WRITTEN_POINTER)
    return 0;
  const uint8_t mode = Register(0x4818);
  uint32_t pointer = Read24(0x4811);
  uint16_t adjust = Read16(0x4814);
  uint8_t byte;
  if (mode & MODE_ADJUSTED)
  {
    // The sum is not reduced again: a negative adjust reaches back into the
    // program ROM; past the data ROM's end the ROM repeats.
    int64_t at = int64_t{ReduceToDataRom(pointer)} + Widen(adjust, mode & MODE_ADJUST_SIGNED);
    if (at >= int64_t{g_Spc7110.DataRomSize})
      at = ReduceToDataRom(static_cast<uint32_t>(at));
    byte = DataRomByte(at);
    Write16(0x4814, adjust + 1u);
  }
  else
  {
    byte = DataRomByte(ReduceToDataRom(pointer));
    const uint32_t step =
        (mode & MODE_STEP) ? static_cast<uint32_t>(Widen(Read16(0x4816), mode & MODE_STEP_SIGNED)) : 1;
    if (mode & MODE_MOVE_ADJUST)
      Write16(0x4814, adjust + step);
    else
      pointer += step;
  }
  Write24(0x4811, ReduceToDataRom(pointer));
  return byte;
}

// $481A: the byte at pointer + adjust; in the $60 modes the pointer moves by
// the adjust, or the adjust doubles.
uint8_t ReadAdjustedDataRomPort()
{
  constexpr uint8_t ALL_WRITTEN = WRITTEN_POINTER | WRITTEN_ADJUST;
  if ((g_Spc7110.WrittenFlags & ALL_WRITTEN) != ALL_WRITTEN)
    return 0;
  const uint8_t mode = Register(0x4818);
  const uint32_t pointer = Read24(0x4811);
  const uint16_t adjust = Read16(0x4814);
  const uint32_t moved = pointer + static_cast<uint32_t>(Widen(adjust, mode & MODE_ADJUST_SIGNED));
  uint8_t byte = DataRomByte(ReduceToDataRom(moved));
  if ((mode & MODE_ADJUST_KIND) == 0x60)
  {
    if (mode & MODE_MOVE_ADJUST)
      Write16(0x4814, uint32_t{adjust} << 1);
    else
      Write24(0x4811, ReduceToDataRom(moved));
  }
  return byte;
}

void Multiply()
{
  const bool is_signed = Register(0x482E) & 1;
  const int64_t a = Widen(Read16(0x4820), is_signed);
  const int64_t b = Widen(Read16(0x4824), is_signed);
  Write32(0x4828, static_cast<uint32_t>(a * b));
  g_Spc7110.ArithmeticDone = 0x80;
}

// 32 by 16 bits, truncating.  Worked in 64 bits, so $80000000 / $FFFF
// signed gives the wrapped quotient $80000000 (remainder 0) instead of a
// divide fault; a divisor of 0 gives quotient 0 and the dividend's low 16
// bits as the remainder.
void Divide()
{
  const bool is_signed = Register(0x482E) & 1;
  const uint32_t raw = Read16(0x4820) | (uint32_t{Read16(0x4822)} << 16);
  const int64_t dividend = is_signed ? int64_t{static_cast<int32_t>(raw)} : int64_t{raw};
  const int64_t divisor = Widen(Read16(0x4826), is_signed);
  int64_t quotient = 0, remainder = raw;
  if (divisor != 0)
  {
    quotient = dividend / divisor;
    remainder = dividend % divisor;
  }
  Write32(0x4828, static_cast<uint32_t>(quotient));
  Write16(0x482C, static_cast<uint32_t>(remainder));
  g_Spc7110.ArithmeticDone = 0x80;
}

// The registers as set-up and reset leave them.
void ClearRegisters()
{
  Spc7110State& s = g_Spc7110;
  std::memset(&s, 0, offsetof(Spc7110State, DataRomStart));
  s.Banks[2] = 1;
  s.Banks[3] = 2;
  s.UnitSize = 1;
  s.ReadPosition = 0;
  std::memset(s.OutputBuffer, 0, sizeof(s.OutputBuffer));
  gathered_bank.Valid = false;
}

void SetDataRomBounds()
{
  const uint32_t size = g_Memory.LoadedRomSize;
  g_Spc7110.DataRomStart = SPC7110_DATA_ROM_OFFSET;
  g_Spc7110.DataRomSize = size > SPC7110_DATA_ROM_OFFSET ? size - SPC7110_DATA_ROM_OFFSET : 0;
}

bool HasClock()
{
  return ChipPresent(CHIP_SPC7110_RTC);
}

} // namespace

void InitSpc7110()
{
  ClearRegisters();
  SetDataRomBounds();
  // The clock must see real seconds.
  if (g_Settings.SPC7110RTC)
    g_Settings.Turbo = 0;
  LoadSpc7110PackInMemory(BuildSpc7110PackDirectory().c_str());
}

void ResetSpc7110()
{
  ClearRegisters();
}

void RestoreSpc7110AfterLoad()
{
  Spc7110State& s = g_Spc7110;
  if (s.DataRomStart > ROM_IMAGE_ROOM || s.DataRomSize > ROM_IMAGE_ROOM - s.DataRomStart)
    SetDataRomBounds();
  s.ReadPosition &= 0xFFFF;
  gathered_bank.Valid = false;
  g_Memory.SwitchSpc7110SaveRamWindow(s.Banks[0]);
}

void StoreSpc7110Register(uint16_t address, uint8_t value)
{
  if (!IsStoredRegister(address))
    return;
  Register(address) = value;
  // The unit follows the table entry and the mode, as their writes make it.
  if ((address >= 0x4801 && address <= 0x4804) || address == 0x480B)
    UpdateUnitSize();
}

uint8_t Spc7110ReadRegister(uint32_t address)
{
  const uint16_t a = static_cast<uint16_t>(address);
  if (a >= 0x4840)
  {
    if (a > 0x4842)
      return g_Cpu.OpenBusByte;
    return HasClock() ? ReadSpc7110Clock(a) : NO_CLOCK_BYTE;
  }
  switch (a)
  {
    case 0x4800: return ReadDecompressedPort();
    case 0x480C:
    {
      // The status alternates bit 7 from read to read.
      uint8_t status = Register(a);
      Register(a) ^= 0x80;
      return status;
    }
    case 0x4810: return ReadDataRomPort();
    case 0x481A: return ReadAdjustedDataRomPort();
    case 0x482F:
    {
      uint8_t done = g_Spc7110.ArithmeticDone;
      g_Spc7110.ArithmeticDone = 0;
      return done ? 0x80 : 0;
    }
    default: return IsStoredRegister(a) ? Register(a) : 0;
  }
}

void Spc7110WriteRegister(uint8_t value, uint32_t address)
{
  Spc7110State& s = g_Spc7110;
  const uint16_t a = static_cast<uint16_t>(address);
  if (a >= 0x4840)
  {
    if (a <= 0x4842 && HasClock())
      WriteSpc7110Clock(value, a);
    return;
  }
  if (!IsStoredRegister(a))
    return;
  switch (a)
  {
    case 0x4806:
      Register(a) = value;
      UpdateUnitSize();
      RequestSpc7110PackEntry();
      s.ReadPosition = 0;
      Register(0x480C) &= 0x7F;
      break;
    case 0x480B:
      Register(a) = value;
      UpdateUnitSize();
      break;
    case 0x4811:
    case 0x4812:
    case 0x4813:
      Register(a) = value;
      s.WrittenFlags |= static_cast<uint8_t>(1 << (a - 0x4811));
      break;
    case 0x4814:
    case 0x4815:
      Register(a) = value;
      LatchAdjustHalf(a == 0x4814 ? 1 : 2);
      s.WrittenFlags |= a == 0x4814 ? 0x08 : 0x10;
      break;
    case 0x4818:
      // Taken only once both halves of the adjust are written.
      if ((s.WrittenFlags & WRITTEN_ADJUST) == WRITTEN_ADJUST)
      {
        s.AdjustLatch = 0;
        Register(a) = value;
      }
      break;
    case 0x4825:
      Register(a) = value;
      Multiply();
      break;
    case 0x4827:
      Register(a) = value;
      Divide();
      break;
    case 0x4828:
    case 0x4829:
    case 0x482A:
    case 0x482B:
    case 0x482C:
    case 0x482D: break; // the results are read-only
    case 0x482E:
      std::memset(s.Arithmetic, 0, 0x482E - 0x4820);
      Register(a) = value;
      break;
    case 0x4830:
      g_Memory.SwitchSpc7110SaveRamWindow(value);
      Register(a) = value;
      break;
    default: Register(a) = value; break;
  }
}

uint8_t Spc7110ReadDataRom(uint32_t address)
{
  uint32_t offset = uint32_t{BankRegisterFor(address)} * 0x100000 + (address & 0xFFFFF);
  return DataRomByte(ReduceToDataRom(offset));
}

uint8_t Spc7110ReadDataPort(uint32_t)
{
  return Spc7110ReadRegister(0x4800);
}

const uint8_t* Spc7110DataRomBankBase(uint32_t address)
{
  const Spc7110State& s = g_Spc7110;
  const uint8_t bank_register = BankRegisterFor(address);
  const uint32_t size = s.DataRomSize;
  // A data ROM of whole banks keeps every bank in one piece.
  if (size && size % 0x10000 == 0)
  {
    const uint64_t at =
        uint64_t{s.DataRomStart} + ReduceToDataRom(uint32_t{bank_register} * 0x100000 + (address & 0xF0000));
    if (at + 0x10000 <= g_Memory.LoadedRomSize)
      return g_Memory.RomImage + at;
  }
  const uint32_t bank = (address & 0xFF0000) | bank_register;
  if (!gathered_bank.Valid || gathered_bank.Bank != bank)
  {
    for (uint32_t k = 0; k < 0x10000; k++)
      gathered_bank.Bytes[k] = Spc7110ReadDataRom((address & 0xFF0000) | k);
    gathered_bank.Bank = bank;
    gathered_bank.Valid = true;
  }
  return gathered_bank.Bytes;
}

uint32_t TakeSpc7110PortBytes(uint32_t count)
{
  Spc7110State& s = g_Spc7110;
  const uint32_t offset = PortOffset();
  Write16(0x4809, Read16(0x4809) - count);
  s.ReadPosition = (s.ReadPosition + count) & 0xFFFF;
  return offset;
}

uint8_t Spc7110ReadWindow(uint16_t address)
{
  return Spc7110ReadRegister(address);
}

void Spc7110WriteWindow(uint8_t value, uint16_t address)
{
  Spc7110WriteRegister(value, address);
  IoRegisterImage()[address & 0x7FFF] = value;
}
