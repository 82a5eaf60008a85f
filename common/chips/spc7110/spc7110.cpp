#include "common/chips/spc7110/spc7110.h"

#include <cstring>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/spc7110/spc7110_pack.h"
#include "common/chips/spc7110/spc7110_regs.h"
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

// Spc7110State::WrittenFlags: bit n for a write of $4811 + n, and the two
// halves of the adjust.
constexpr uint8_t WRITTEN_POINTER = 0x07;
constexpr uint8_t WRITTEN_ADJUST_LOW = 0x08;
constexpr uint8_t WRITTEN_ADJUST_HIGH = 0x10;
constexpr uint8_t WRITTEN_ADJUST = WRITTEN_ADJUST_LOW | WRITTEN_ADJUST_HIGH;
// Spc7110State::AdjustLatch: the halves of the adjust written since M was
// last taken.
constexpr uint8_t LATCHED_ADJUST_LOW = 0x01;
constexpr uint8_t LATCHED_ADJUST_HIGH = 0x02;
constexpr uint8_t LATCHED_ADJUST = LATCHED_ADJUST_LOW | LATCHED_ADJUST_HIGH;

// $480C and $482F.
constexpr uint8_t STATUS_ALTERNATING = 0x80;
constexpr uint8_t ARITHMETIC_DONE = 0x80;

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
  if (address < SPC7110_DATA_ROM_READ)
    return s.Decompression[address - SPC7110_DECOMPRESSED_DATA];
  if (address < SPC7110_MULTIPLICAND)
    return s.DataRomPort[address - SPC7110_DATA_POINTER];
  if (address < SPC7110_SAVE_RAM_ENABLE)
    return s.Arithmetic[address - SPC7110_MULTIPLICAND];
  return s.Banks[address - SPC7110_SAVE_RAM_ENABLE];
}

// The registers that read back the byte stored in them; the same take
// writes, except the arithmetic results $4828-$482D.
bool IsStoredRegister(uint16_t address)
{
  return (address >= SPC7110_TABLE_ADDRESS && address <= SPC7110_DECOMPRESSION_MODE) ||
         (address >= SPC7110_DATA_POINTER && address <= SPC7110_DATA_MODE) ||
         (address >= SPC7110_MULTIPLICAND && address <= SPC7110_ARITHMETIC_MODE) ||
         (address >= SPC7110_SAVE_RAM_ENABLE && address <= SPC7110_BANK_SPARE);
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
    case 0xD00000: return Register(SPC7110_BANK_D);
    case 0xE00000: return Register(SPC7110_BANK_E);
    case 0xF00000: return Register(SPC7110_BANK_F);
    default: return 0;
  }
}

// The unit of $4805/$4806 from $480B and the mode byte of the requested
// table entry (data ROM[table address + entry x 4]).
void UpdateUnitSize()
{
  Spc7110State& s = g_Spc7110;
  if (Register(SPC7110_DECOMPRESSION_MODE) == 0)
  {
    s.UnitSize = 0;
    return;
  }
  uint32_t mode_byte = Read24(SPC7110_TABLE_ADDRESS) + uint32_t{Register(SPC7110_TABLE_ENTRY)} * 4;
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
  return (uint32_t{Read16(SPC7110_ENTRY_OFFSET)} * s.UnitSize + s.ReadPosition) & 0xFFFF;
}

uint8_t ReadDecompressedPort()
{
  Spc7110State& s = g_Spc7110;
  uint8_t byte = s.OutputBuffer[PortOffset()];
  s.ReadPosition = (s.ReadPosition + 1) & 0xFFFF;
  Write16(SPC7110_DATA_COUNT, Read16(SPC7110_DATA_COUNT) - 1u);
  Register(SPC7110_DECOMPRESSED_DATA) = byte;
  return byte;
}

// $4814 and $4815 writes in the adjust modes: once both halves are written,
// the pointer moves by the 8-bit or the 16-bit adjust.
void LatchAdjustHalf(uint8_t latch_bit)
{
  Spc7110State& s = g_Spc7110;
  const uint8_t mode = Register(SPC7110_DATA_MODE);
  const uint8_t kind = mode & SPC7110_MODE_ADJUST_KIND;
  if (!(mode & SPC7110_MODE_ADJUSTED) || (kind != SPC7110_ADJUST_BY_BYTE && kind != SPC7110_ADJUST_BY_WORD))
    return;
  s.AdjustLatch |= latch_bit;
  if (s.AdjustLatch != LATCHED_ADJUST || (mode & SPC7110_MODE_MOVE_ADJUST))
    return;
  const bool is_signed = mode & SPC7110_MODE_ADJUST_SIGNED;
  const uint8_t low = Register(SPC7110_DATA_ADJUST);
  int32_t adjust = kind == SPC7110_ADJUST_BY_BYTE ? (is_signed ? int32_t{static_cast<int8_t>(low)} : low)
                                                  : Widen(Read16(SPC7110_DATA_ADJUST), is_signed);
  Write24(SPC7110_DATA_POINTER,
          ReduceToDataRom(Read24(SPC7110_DATA_POINTER) + static_cast<uint32_t>(adjust)));
}

// $4810: the byte at the pointer (or at pointer + adjust), then the step.
uint8_t ReadDataRomPort()
{
  if ((g_Spc7110.WrittenFlags & WRITTEN_POINTER) != WRITTEN_POINTER)
    return 0;
  const uint8_t mode = Register(SPC7110_DATA_MODE);
  uint32_t pointer = Read24(SPC7110_DATA_POINTER);
  uint16_t adjust = Read16(SPC7110_DATA_ADJUST);
  uint8_t byte;
  if (mode & SPC7110_MODE_ADJUSTED)
  {
    // The sum is not reduced again: a negative adjust reaches back into the
    // program ROM; past the data ROM's end the ROM repeats.
    int64_t at = int64_t{ReduceToDataRom(pointer)} + Widen(adjust, mode & SPC7110_MODE_ADJUST_SIGNED);
    if (at >= int64_t{g_Spc7110.DataRomSize})
      at = ReduceToDataRom(static_cast<uint32_t>(at));
    byte = DataRomByte(at);
    Write16(SPC7110_DATA_ADJUST, adjust + 1u);
  }
  else
  {
    byte = DataRomByte(ReduceToDataRom(pointer));
    const uint32_t step =
        (mode & SPC7110_MODE_STEP)
            ? static_cast<uint32_t>(Widen(Read16(SPC7110_DATA_STEP), mode & SPC7110_MODE_STEP_SIGNED))
            : 1;
    if (mode & SPC7110_MODE_MOVE_ADJUST)
      Write16(SPC7110_DATA_ADJUST, adjust + step);
    else
      pointer += step;
  }
  Write24(SPC7110_DATA_POINTER, ReduceToDataRom(pointer));
  return byte;
}

// $481A: the byte at pointer + adjust; in the modes that adjust on read the
// pointer moves by the adjust, or the adjust doubles.
uint8_t ReadAdjustedDataRomPort()
{
  constexpr uint8_t ALL_WRITTEN = WRITTEN_POINTER | WRITTEN_ADJUST;
  if ((g_Spc7110.WrittenFlags & ALL_WRITTEN) != ALL_WRITTEN)
    return 0;
  const uint8_t mode = Register(SPC7110_DATA_MODE);
  const uint32_t pointer = Read24(SPC7110_DATA_POINTER);
  const uint16_t adjust = Read16(SPC7110_DATA_ADJUST);
  const uint32_t moved = pointer + static_cast<uint32_t>(Widen(adjust, mode & SPC7110_MODE_ADJUST_SIGNED));
  uint8_t byte = DataRomByte(ReduceToDataRom(moved));
  if ((mode & SPC7110_MODE_ADJUST_KIND) == SPC7110_ADJUST_ON_READ)
  {
    if (mode & SPC7110_MODE_MOVE_ADJUST)
      Write16(SPC7110_DATA_ADJUST, uint32_t{adjust} << 1);
    else
      Write24(SPC7110_DATA_POINTER, ReduceToDataRom(moved));
  }
  return byte;
}

void Multiply()
{
  const bool is_signed = Register(SPC7110_ARITHMETIC_MODE) & 1;
  const int64_t a = Widen(Read16(SPC7110_MULTIPLICAND), is_signed);
  const int64_t b = Widen(Read16(SPC7110_MULTIPLIER), is_signed);
  Write32(SPC7110_RESULT, static_cast<uint32_t>(a * b));
  g_Spc7110.ArithmeticDone = ARITHMETIC_DONE;
}

// 32 by 16 bits, truncating.  Worked in 64 bits, so $80000000 / $FFFF
// signed gives the wrapped quotient $80000000 (remainder 0) instead of a
// divide fault; a divisor of 0 gives quotient 0 and the dividend's low 16
// bits as the remainder.
void Divide()
{
  const bool is_signed = Register(SPC7110_ARITHMETIC_MODE) & 1;
  const uint32_t raw = Read16(SPC7110_MULTIPLICAND) | (uint32_t{Read16(SPC7110_DIVIDEND_HIGH)} << 16);
  const int64_t dividend = is_signed ? int64_t{static_cast<int32_t>(raw)} : int64_t{raw};
  const int64_t divisor = Widen(Read16(SPC7110_DIVISOR), is_signed);
  int64_t quotient = 0, remainder = raw;
  if (divisor != 0)
  {
    quotient = dividend / divisor;
    remainder = dividend % divisor;
  }
  Write32(SPC7110_RESULT, static_cast<uint32_t>(quotient));
  Write16(SPC7110_REMAINDER, static_cast<uint32_t>(remainder));
  g_Spc7110.ArithmeticDone = ARITHMETIC_DONE;
}

// The registers as set-up and reset leave them.
void ClearRegisters()
{
  Spc7110State& s = g_Spc7110;
  std::memset(&s, 0, offsetof(Spc7110State, DataRomStart));
  Register(SPC7110_BANK_E) = 1;
  Register(SPC7110_BANK_F) = 2;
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
  g_Memory.SwitchSpc7110SaveRamWindow(Register(SPC7110_SAVE_RAM_ENABLE));
}

void StoreSpc7110Register(uint16_t address, uint8_t value)
{
  if (!IsStoredRegister(address))
    return;
  Register(address) = value;
  // The unit follows the table entry and the mode, as their writes make it.
  if ((address >= SPC7110_TABLE_ADDRESS && address <= SPC7110_TABLE_ENTRY) ||
      address == SPC7110_DECOMPRESSION_MODE)
    UpdateUnitSize();
}

uint8_t Spc7110ReadRegister(uint32_t address)
{
  const uint16_t a = static_cast<uint16_t>(address);
  if (a >= SPC7110_CLOCK_ENABLE)
  {
    if (a > SPC7110_CLOCK_READY)
      return g_Cpu.OpenBusByte;
    return HasClock() ? ReadSpc7110Clock(a) : NO_CLOCK_BYTE;
  }
  switch (a)
  {
    case SPC7110_DECOMPRESSED_DATA: return ReadDecompressedPort();
    case SPC7110_DECOMPRESSION_STATUS:
    {
      uint8_t status = Register(a);
      Register(a) ^= STATUS_ALTERNATING;
      return status;
    }
    case SPC7110_DATA_ROM_READ: return ReadDataRomPort();
    case SPC7110_ADJUSTED_DATA_ROM_READ: return ReadAdjustedDataRomPort();
    case SPC7110_ARITHMETIC_STATUS:
    {
      uint8_t done = g_Spc7110.ArithmeticDone;
      g_Spc7110.ArithmeticDone = 0;
      return done ? ARITHMETIC_DONE : 0;
    }
    default: return IsStoredRegister(a) ? Register(a) : 0;
  }
}

void Spc7110WriteRegister(uint8_t value, uint32_t address)
{
  Spc7110State& s = g_Spc7110;
  const uint16_t a = static_cast<uint16_t>(address);
  if (a >= SPC7110_CLOCK_ENABLE)
  {
    if (a <= SPC7110_CLOCK_READY && HasClock())
      WriteSpc7110Clock(value, a);
    return;
  }
  if (!IsStoredRegister(a))
    return;
  switch (a)
  {
    case SPC7110_ENTRY_OFFSET_HIGH:
      Register(a) = value;
      UpdateUnitSize();
      RequestSpc7110PackEntry();
      s.ReadPosition = 0;
      Register(SPC7110_DECOMPRESSION_STATUS) &= ~STATUS_ALTERNATING;
      break;
    case SPC7110_DECOMPRESSION_MODE:
      Register(a) = value;
      UpdateUnitSize();
      break;
    case SPC7110_DATA_POINTER:
    case SPC7110_DATA_POINTER + 1:
    case SPC7110_DATA_POINTER_HIGH:
      Register(a) = value;
      s.WrittenFlags |= static_cast<uint8_t>(1 << (a - SPC7110_DATA_POINTER));
      break;
    case SPC7110_DATA_ADJUST:
      Register(a) = value;
      LatchAdjustHalf(LATCHED_ADJUST_LOW);
      s.WrittenFlags |= WRITTEN_ADJUST_LOW;
      break;
    case SPC7110_DATA_ADJUST_HIGH:
      Register(a) = value;
      LatchAdjustHalf(LATCHED_ADJUST_HIGH);
      s.WrittenFlags |= WRITTEN_ADJUST_HIGH;
      break;
    case SPC7110_DATA_MODE:
      // Taken only once both halves of the adjust are written.
      if ((s.WrittenFlags & WRITTEN_ADJUST) == WRITTEN_ADJUST)
      {
        s.AdjustLatch = 0;
        Register(a) = value;
      }
      break;
    case SPC7110_MULTIPLIER_HIGH:
      Register(a) = value;
      Multiply();
      break;
    case SPC7110_DIVISOR_HIGH:
      Register(a) = value;
      Divide();
      break;
    case SPC7110_RESULT:
    case SPC7110_RESULT + 1:
    case SPC7110_RESULT + 2:
    case SPC7110_RESULT + 3:
    case SPC7110_REMAINDER:
    case SPC7110_REMAINDER_HIGH: break; // read-only
    case SPC7110_ARITHMETIC_MODE:
      std::memset(s.Arithmetic, 0, SPC7110_ARITHMETIC_MODE - SPC7110_MULTIPLICAND);
      Register(a) = value;
      break;
    case SPC7110_SAVE_RAM_ENABLE:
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
  return Spc7110ReadRegister(SPC7110_DECOMPRESSED_DATA);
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
  Write16(SPC7110_DATA_COUNT, Read16(SPC7110_DATA_COUNT) - count);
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
