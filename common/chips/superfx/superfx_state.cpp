// Super FX state: the register window, reset and the freeze-file copy.
#include <bit>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/superfx/superfx_ops.h"

static_assert(std::endian::native == std::endian::little, "SuperFxState is copied byte for byte");

namespace
{
constexpr int32_t LIMITED_BUDGET = 350;
constexpr int32_t LIMITED_BUDGET_FAST_CLOCK = 700;

// Program start: every byte 0 but the three counts.
SuperFxState StartState()
{
  SuperFxState state{};
  state.RamBankCount = SUPERFX_RAM_BANKS;
  return state;
}
SuperFxCoreContext StartContext()
{
  SuperFxCoreContext core{};
  core.StateLength = SUPERFX_STATE_SIZE;
  core.SliceBudget = LIMITED_BUDGET;
  return core;
}
} // namespace

SuperFxState g_SuperFx = StartState();
SuperFxCoreContext g_SuperFxCore = StartContext();

namespace
{

// A $3031 read pays this much of the IRQ timing counter back; the counter is
// held at or above IRQ_HOLD_FLOOR, so a long run keeps IRQ set for four reads.
constexpr int32_t IRQ_READ_CREDIT = 84000;
constexpr int32_t IRQ_HOLD_FLOOR = -336000;

uint8_t* BankView(uint32_t bank)
{
  return g_SuperFxTables.Banks[bank & 0xFF];
}

void SetRamBank(uint32_t value)
{
  g_SuperFx.RAMBR = value & (SUPERFX_RAM_BANKS - 1);
  g_SuperFxCore.RamBankPointer = g_SuperFxCore.Ram + g_SuperFx.RAMBR * 0x10000;
}

uint8_t ReadStatusLow()
{
  SuperFxState& fx = g_SuperFx;
  // Bits 5, 6, 8-11 and 15 are kept; the flags come from the split flags.
  uint32_t sfr = fx.SFR & 0x8F60;
  if (fx.CarryFlag & 1)
    sfr |= SFR_CY;
  if ((fx.ResultWord & 0xFFFF) == 0)
    sfr |= SFR_Z;
  if (fx.ResultWord & 0x8000)
    sfr |= SFR_S;
  if (fx.OverflowFlag & 0xFF)
    sfr |= SFR_OV;
  if (fx.BFlag & 0xFF)
    sfr |= SFR_B;
  fx.SFR = sfr;
  return static_cast<uint8_t>(sfr);
}

uint8_t ReadStatusHigh()
{
  SuperFxCoreContext& core = g_SuperFxCore;
  if (core.IrqClearTitle || core.IrqTimingCounter >= -IRQ_READ_CREDIT)
    g_SuperFx.SFR &= ~SFR_IRQ;
  else if (core.IrqTimingCounter < IRQ_HOLD_FLOOR)
    core.IrqTimingCounter = IRQ_HOLD_FLOOR;
  else
    core.IrqTimingCounter += IRQ_READ_CREDIT;
  return static_cast<uint8_t>(g_SuperFx.SFR >> 8);
}

// $301F: R15's high byte starts the chip at R15 of the current PBR.
void StartAtR15()
{
  SuperFxState& fx = g_SuperFx;
  fx.PipeByte = BankView(fx.PBR)[fx.R[15] & 0xFFFF];
  fx.R[15] = (fx.R[15] + 1) & 0xFFFF;
  fx.SFR |= SFR_GO | SFR_IRQ;
  g_SuperFxCore.RunawayProgram = 0;
}

// a - b for two pointers into Super FX RAM, as a 32-bit offset.
int32_t PointerOffset(const uint8_t* a, const uint8_t* b)
{
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(a) - reinterpret_cast<uintptr_t>(b));
}

// `base` + `offset` when that lies inside the `size` bytes at `area`, else
// null.  Computed on integers: the offset comes from a file.
uint8_t* PointerInside(const uint8_t* base, int32_t offset, uint8_t* area, size_t size)
{
  if (!area)
    return nullptr;
  int64_t position = static_cast<int64_t>(reinterpret_cast<uintptr_t>(base)) + offset -
                     static_cast<int64_t>(reinterpret_cast<uintptr_t>(area));
  return position >= 0 && position < static_cast<int64_t>(size) ? area + position : nullptr;
}

// The ROM buffer and ROMBR's bank each lie in the cartridge image or in
// Super FX RAM (after a ROMB to $70-$73, R14 written there and ROMB back to
// a ROM bank, the buffer is left in RAM), which the host allocates apart.
// Their distance is kept as positions in the chip's memory: the image from
// 0, the RAM from SUPERFX_RAM_POSITION.  It is then the same in every run,
// and loads back onto the same byte wherever the host put the two.
bool ChipPosition(const uint8_t* p, int64_t* position)
{
  const SuperFxCoreContext& core = g_SuperFxCore;
  const auto at = static_cast<int64_t>(reinterpret_cast<uintptr_t>(p));
  const auto rom = static_cast<int64_t>(reinterpret_cast<uintptr_t>(core.Rom));
  const auto ram = static_cast<int64_t>(reinterpret_cast<uintptr_t>(core.Ram));
  if (core.Rom && at >= rom && at - rom < static_cast<int64_t>(MAX_ROM_SIZE))
    *position = at - rom;
  else if (core.Ram && at >= ram && at - ram < static_cast<int64_t>(SUPERFX_RAM_SIZE))
    *position = SUPERFX_RAM_POSITION + (at - ram);
  else
    return false;
  return true;
}

// The byte at a position of the chip's memory; null outside the image and
// the RAM.
uint8_t* AtChipPosition(int64_t position)
{
  const SuperFxCoreContext& core = g_SuperFxCore;
  if (core.Rom && position >= 0 && position < static_cast<int64_t>(MAX_ROM_SIZE))
    return core.Rom + position;
  const int64_t in_ram = position - SUPERFX_RAM_POSITION;
  if (core.Ram && in_ram >= 0 && in_ram < static_cast<int64_t>(SUPERFX_RAM_SIZE))
    return core.Ram + in_ram;
  return nullptr;
}

// The pointers the restored fields give, bounded to the memory they address.
void DeriveRestoredPointers(int32_t last_ram_offset, int32_t rom_buffer_offset)
{
  SuperFxState& fx = g_SuperFx;
  SuperFxCoreContext& core = g_SuperFxCore;
  core.CodeBankPointer = BankView(fx.PBR);
  core.RomBankPointer = BankView(fx.ROMBR);
  SetRamBank(fx.RAMBR);
  // The offsets are normally 0-$FFFF; the ROM buffer may lie in another bank
  // after ROMB, and is kept there when it lies inside the chip's memory.
  uint8_t* last = PointerInside(core.RamBankPointer, last_ram_offset, core.Ram, SUPERFX_RAM_SIZE);
  core.LastRamAddress = last ? last : core.RamBankPointer + (static_cast<uint32_t>(last_ram_offset) & 0xFFFF);
  int64_t bank;
  uint8_t* buffer =
      ChipPosition(core.RomBankPointer, &bank) ? AtChipPosition(bank + rom_buffer_offset) : nullptr;
  if (buffer)
    core.RomBufferPointer = buffer;
  else
    FollowR14();
}

// The plot variant and character table, then the slice budget.
void UpdateSuperFxModes()
{
  SelectSuperFxPlotMode();
  SetSuperFxSpeed();
}

} // namespace

void ClearSuperFxState()
{
  g_SuperFx = StartState();
  g_SuperFxCore = StartContext();
}

void SetSuperFxSpeed()
{
  SuperFxCoreContext& core = g_SuperFxCore;
  core.SliceBudget = LIMITED_BUDGET;
  if (g_SuperFx.CLSR & 1)
    core.SliceBudget = LIMITED_BUDGET_FAST_CLOCK;
  if (!core.LimitedSliceTitle)
    core.SliceBudget = SUPERFX_UNLIMITED_BUDGET;
}

void ResetSuperFxCore()
{
  SuperFxState& fx = g_SuperFx;
  SuperFxCoreContext& core = g_SuperFxCore;
  fx.R[1] = 0;
  fx.R[2] = 0;
  core.Ram = g_CoprocessorPointers.SaveRam;
  core.Rom = g_CoprocessorPointers.Rom;
  BuildSuperFxTables();
  fx.SFR = 0;
  fx.SCMR = 0;
  core.RunawayProgram = 0;
  core.LimitedSliceTitle =
      std::memcmp(core.Rom + 0x7FC0, "FX S", 4) == 0 || std::memcmp(core.Rom + 0x7FC0, "Stun", 4) == 0;
  uint32_t word;
  std::memcpy(&word, core.Rom + 0x2B80, 4);
  core.IrqClearTitle = word == 0xAB6CAB6C;
  // Every pointer gets a value from its register, so a program started
  // before PBR, ROMBR, R14, RAMBR or SCBR is written, or an SBK before any
  // RAM access, stays inside the chip's memory.
  fx.RamBankCount = SUPERFX_RAM_BANKS;
  core.CodeBankPointer = BankView(fx.PBR);
  core.RomBankPointer = BankView(fx.ROMBR);
  SetRamBank(fx.RAMBR);
  if (!PointerInside(core.LastRamAddress, 0, core.Ram, SUPERFX_RAM_SIZE))
    core.LastRamAddress = core.RamBankPointer;
  FollowR14();
  SetSuperFxScreenBase();
  UpdateSuperFxModes();
}

void SuperFxWriteRegister(uint8_t value, uint16_t address)
{
  SuperFxState& fx = g_SuperFx;
  SuperFxCoreContext& core = g_SuperFxCore;
  if (address >= 0x3000 && address <= 0x301F)
  {
    uint32_t& r = fx.R[(address >> 1) & 15];
    if (address & 1)
      r = (r & 0x00FF) | (uint32_t{value} << 8);
    else
      r = (r & 0xFF00) | value;
    if (address == 0x301F)
      StartAtR15();
    return;
  }
  switch (address)
  {
    case 0x3030:
      fx.SFR = (fx.SFR & 0xFF00) | value;
      if (value & SFR_GO)
        RunSuperFx();
      else
        core.RunawayProgram = 0; // stopped by the CPU
      break;
    case 0x3031: fx.SFR = (fx.SFR & 0x00FF) | (uint32_t{value} << 8); break;
    case 0x3033: fx.BRAMR = value & 0xFE; break;
    case 0x3034:
      fx.PBR = value;
      core.CodeBankPointer = BankView(value);
      break;
    case 0x3036:
      // The ROM buffer stays where it is until R14 is written again.
      fx.ROMBR = value;
      core.RomBankPointer = BankView(value);
      break;
    case 0x3037: fx.CFGR = value; break;
    case 0x3038:
      fx.SCBR = value;
      SetSuperFxScreenBase();
      break;
    case 0x3039:
      fx.CLSR = value & 0xFE;
      SetSuperFxSpeed();
      break;
    case 0x303A:
      fx.SCMR = value;
      SelectSuperFxPlotMode();
      break;
    case 0x303C: SetRamBank(value); break;
    case 0x303E: fx.CBR = (fx.CBR & 0xFF00) | value; break;
    case 0x303F: fx.CBR = (fx.CBR & 0x00FF) | (uint32_t{value} << 8); break;
    default: break;
  }
}

uint8_t SuperFxReadRegister(uint16_t address)
{
  const SuperFxState& fx = g_SuperFx;
  if (address >= 0x3000 && address <= 0x301F)
    return static_cast<uint8_t>(fx.R[(address >> 1) & 15] >> ((address & 1) * 8));
  switch (address)
  {
    case 0x3030: return ReadStatusLow();
    case 0x3031: return ReadStatusHigh();
    case 0x3033: return static_cast<uint8_t>(fx.BRAMR);
    case 0x3034: return static_cast<uint8_t>(fx.PBR);
    case 0x3036: return static_cast<uint8_t>(fx.ROMBR);
    case 0x3037: return static_cast<uint8_t>(fx.CFGR);
    case 0x3038: return static_cast<uint8_t>(fx.SCBR);
    case 0x3039: return static_cast<uint8_t>(fx.CLSR);
    case 0x303A: return static_cast<uint8_t>(fx.SCMR);
    case 0x303B: return 0x20; // VCR: the chip's version
    case 0x303C: return static_cast<uint8_t>(fx.RAMBR);
    case 0x303E: return static_cast<uint8_t>(fx.CBR);
    case 0x303F: return static_cast<uint8_t>(fx.CBR >> 8);
    default: return 0; // $3020-$302F, $3032, $3035 and $303D hold no register
  }
}

void SaveSuperFxState()
{
  SuperFxState& fx = g_SuperFx;
  const SuperFxCoreContext& core = g_SuperFxCore;
  int64_t buffer, bank;
  // Both always lie in the chip's memory; were one not to, the offset of
  // R14 in the bank in force stands in for the buffer.
  fx.RomBufferPointerOffset =
      ChipPosition(core.RomBufferPointer, &buffer) && ChipPosition(core.RomBankPointer, &bank)
          ? static_cast<uint32_t>(static_cast<int32_t>(buffer - bank))
          : fx.R[14] & 0xFFFF;
  fx.LastRamAddressOffset = static_cast<uint32_t>(PointerOffset(core.LastRamAddress, core.RamBankPointer));
  std::memcpy(g_CoprocessorPointers.IoRegisters + SUPERFX_STATE_IMAGE_OFFSET, &fx, core.StateLength);
  fx.RomBufferPointerOffset = 0;
  fx.LastRamAddressOffset = 0;
}

void RestoreSuperFxState()
{
  SuperFxState& fx = g_SuperFx;
  std::memcpy(&fx, g_CoprocessorPointers.IoRegisters + SUPERFX_STATE_IMAGE_OFFSET, SUPERFX_STATE_SIZE);
  g_SuperFxCore.RunawayProgram = 0;
  // A file, above all an imported one, may hold values the chip never
  // makes: every field is bounded to what the core can address.
  for (uint32_t& r : fx.R)
    r &= 0xFFFF;
  fx.SFR &= 0xFFFF;
  fx.BRAMR &= 0xFE;
  fx.PBR &= 0xFF;
  fx.ROMBR &= 0xFF;
  fx.CFGR &= 0xFF;
  fx.SCBR &= 0xFF;
  fx.CLSR &= 0xFF;
  fx.SCMR &= 0xFF;
  fx.CBR &= 0xFFFF;
  fx.COLR &= 0xFF;
  fx.POR &= 0xFFFF;
  fx.DestinationIndex &= 15;
  fx.SourceIndex &= 15;
  fx.PipeByte &= 0xFF;
  fx.CacheBaseSet &= 1;
  fx.RamBankCount = SUPERFX_RAM_BANKS;
  int32_t last_ram_offset = static_cast<int32_t>(fx.LastRamAddressOffset);
  int32_t rom_buffer_offset = static_cast<int32_t>(fx.RomBufferPointerOffset);
  fx.LastRamAddressOffset = 0;
  fx.RomBufferPointerOffset = 0;
  DeriveRestoredPointers(last_ram_offset, rom_buffer_offset);
  UpdateSuperFxModes();
  SetSuperFxScreenBase();
}
