#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

// The cartridge chips as the rest of the machine sees them: one row of hooks
// per chip (CHIP_HOOKS), and the chips of the loaded cartridge, taken from
// those rows by the cartridge set-up (g_CartridgeChips).  The bus, the
// register ports, the scheduler, the frame end, the resets, the save-RAM file
// and DMA ask these which chips the cartridge has; the chip flags of
// EmulatorSettings stay what the set-up detected and are read here once per
// cartridge.
//
// A chip brings its folder under common/chips/ and one row of CHIP_HOOKS; a
// hook it does not have stays null.

enum MemoryBlockKind : uint8_t;
struct FreezeFieldDescriptor; // a freeze block's field table entry (common/states/freeze.h)

// The rows of CHIP_HOOKS, in this order.
enum ChipKind : uint8_t
{
  CHIP_SUPERFX,
  CHIP_SPC7110,
  CHIP_SPC7110_RTC, // the SPC7110's clock
  CHIP_SRTC,
  CHIP_SDD1,
  CHIP_DSP, // the DSP chip port: DSP-1 or DSP-2
  CHIP_SA1,
  CHIP_C4,
  CHIP_OBC1,
  CHIP_SETA_DSP, // the Seta DSP port: ST010 or ST011
  CHIP_ST018,
  CHIP_SATELLAVIEW,
  CHIP_KIND_COUNT,
};

// Where in the machine resets a chip's reset runs (ResetMachine and
// SoftResetMachine alike).  Chips of one point reset in CHIP_HOOKS order.
enum ChipResetPoint : uint8_t
{
  CHIP_RESET_NONE,
  CHIP_RESET_FIRST,        // before the register image and the memories are cleared
  CHIP_RESET_BEFORE_CPU,   // after the memories are cleared
  CHIP_RESET_AFTER_PPU,    // after the PPU, before DMA
  CHIP_RESET_AFTER_SOUND,  // after the sound unit, before the cheats
  CHIP_RESET_AFTER_CHEATS, // last
};

// A pair of byte routines installed behind a chip port (DspHandlerPair,
// SetaHandlerPair); addresses are 24-bit.
struct CoprocessorHandlerPair
{
  void (*Write)(uint8_t value, uint32_t address);
  uint8_t (*Read)(uint32_t address);
};

// The register port whose page a chip window lies in: the PPU port's
// (above $2183) or the CPU port's (from $4800).
enum ChipPort : uint8_t
{
  CHIP_PORT_NONE,
  CHIP_PORT_PPU,
  CHIP_PORT_CPU,
  CHIP_PORT_COUNT,
};

// Addresses of a port's page that a chip answers in place of the port.  A
// handler has the access's whole effect, the register-image store included;
// a null handler leaves that direction to the port.
struct ChipRegisterWindow
{
  ChipPort Port = {};
  uint16_t First = {}; // first and last address, inclusive
  uint16_t Last = {};
  uint8_t (*Read)(uint16_t address) = {};
  void (*Write)(uint8_t value, uint16_t address) = {};
};

// A memory-block kind the chip serves (addresses 24-bit).  A null Write drops
// the byte.
struct ChipBlockKind
{
  MemoryBlockKind Kind = {};
  uint8_t (*Read)(uint32_t address) = {};
  void (*Write)(uint8_t value, uint32_t address) = {};
};

// The chip's part of the save-RAM file (".srm") and of the files kept beside
// it, run by CMemory::ReadSaveRamFile and WriteSaveRamFile.  At most one chip
// of a cartridge keeps state behind the save RAM.
struct ChipSaveRamHooks
{
  // Bytes of chip state stored right behind the save RAM in the same file;
  // 0 when none.
  uint32_t StateBytes = {};
  void (*StoreStateBehind)() = {}; // before the file is written, when the state fits the buffer
  void (*LoadStateBehind)() = {};  // the file held the state
  void (*ResetStateBehind)() = {}; // the file is missing or holds no state
  void (*LoadBeside)() = {};       // after the file was read
  void (*SaveBeside)() = {};       // after the file was written
  void (*SaveLog)() = {};          // before the file is written, also without save RAM
  void (*LoadWithoutSram)() = {};  // in place of reading, on a cartridge without save RAM
};

// A freeze block of the chip's own: tag, length and the record packed
// through its field table.  A null Record marks a block whose record has not
// landed yet: the block is written as zeros and nothing is applied from it.
struct ChipFreezeBlock
{
  const char* Tag = {}; // three letters; null: no block
  uint32_t Length = {}; // block length in bytes
  void* Record = {};
  const FreezeFieldDescriptor* Fields = {};
  uint32_t FieldCount = {};
};

// The chip's part of a freeze file, after the machine's own blocks.
struct ChipFreezeHooks
{
  ChipFreezeBlock Blocks[2] = {};  // written in this order
  void (*SaveBeforeWrite)() = {};  // before the first block of the file is written
  void (*FinishAfterWrite)() = {}; // after the last block
  // A load resets the machine before it unpacks the blocks: this runs before
  // that reset, once every block has been read and checked, and keeps what
  // the chip carries from the running machine into the loaded one (its
  // RestoreAfterLoad puts it back).
  void (*KeepBeforeReset)() = {};
  // After every block is unpacked, before the main CPU's PC is resolved
  // through the map again (a chip that moves map windows restores them here).
  void (*RestoreAfterLoad)() = {};
};

struct ChipHooks
{
  ChipKind Kind = {}; // the row's own index
  const char* Name = {};
  // The cartridge has the chip; read once by the set-up, from the chip flags
  // it detected.
  bool (*Present)() = {};

  ChipResetPoint ResetPoint = {};
  bool ResetOnEveryCartridge = {}; // the reset runs whether or not the chip is present
  void (*Reset)() = {};
  void (*PowerOnReset)() = {}; // ResetMachine only, right before Reset

  // At the end of every scan line, before its sound is mixed; at most one chip
  // of a cartridge has one.
  void (*LineStep)() = {};
  // When the line counter wraps to the top of a new frame; at most one chip
  // of a cartridge has one.
  void (*FrameStartStep)() = {};
  // After every main-CPU instruction while *InstructionStepWhile is set; at
  // most one chip of a cartridge has one.
  void (*InstructionStep)() = {};
  const uint8_t* InstructionStepWhile = {};
  void (*FrameStep)() = {}; // once per emulated frame, after the cheats

  ChipRegisterWindow Window = {};
  ChipBlockKind Kinds[2] = {}; // unused entries have a null Read

  ChipSaveRamHooks SaveRam = {};
  ChipFreezeHooks Freeze = {};
};

extern const ChipHooks CHIP_HOOKS[CHIP_KIND_COUNT];

// The chips of the loaded cartridge.  A chip is present when its row says so,
// and also when the cartridge's map holds a memory-block kind the chip serves
// (a layout may map a chip whatever the header says), so every kind in the
// map reaches its chip.
struct CartridgeChips
{
  uint32_t PresentMask = {}; // bit k: CHIP_HOOKS[k]
  // Never null: points at a zero byte when no chip steps per instruction.
  // The scheduler takes it once per frame, so chips are installed only
  // between frames.
  const uint8_t* InstructionStepWhile = {};
  void (*InstructionStep)() = {};
  void (*LineStep)() = {};       // null when no chip steps per line
  void (*FrameStartStep)() = {}; // null when no chip counts frames
  uint8_t FrameStepCount = {};
  uint8_t WindowCount[CHIP_PORT_COUNT] = {};
  void (*FrameSteps[CHIP_KIND_COUNT])() = {};
  const ChipRegisterWindow* Windows[CHIP_PORT_COUNT][CHIP_KIND_COUNT] = {};
};

extern CartridgeChips g_CartridgeChips;

// Fills g_CartridgeChips and the bus's chip kinds for the cartridge set up:
// called by CMemory::SetUpRom once the chip flags and the map are final, and
// again by whatever changes a chip flag or a chip's kinds in the map later.
void InstallCartridgeChips();

inline bool ChipPresent(ChipKind kind)
{
  return (g_CartridgeChips.PresentMask >> kind) & 1;
}

// The window of a present chip in the port's page that holds the address,
// or null.
inline const ChipRegisterWindow* FindChipRegisterWindow(ChipPort port, uint16_t address)
{
  for (uint32_t n = 0; n < g_CartridgeChips.WindowCount[port]; n++)
  {
    const ChipRegisterWindow* window = g_CartridgeChips.Windows[port][n];
    if (address >= window->First && address <= window->Last)
      return window;
  }
  return nullptr;
}

inline void RunChipLineStep()
{
  if (g_CartridgeChips.LineStep)
    g_CartridgeChips.LineStep();
}

inline void RunChipFrameStartStep()
{
  if (g_CartridgeChips.FrameStartStep)
    g_CartridgeChips.FrameStartStep();
}

inline void RunChipFrameSteps()
{
  for (uint32_t n = 0; n < g_CartridgeChips.FrameStepCount; n++)
    g_CartridgeChips.FrameSteps[n]();
}

// The resets of one point: of the present chips, and of the chips that reset
// on every cartridge.  power_on adds the power-on resets (ResetMachine).
void RunChipResets(ChipResetPoint point, bool power_on);

// A chip's floating-point result as its 16-bit registers take it (the C4's
// and the DSP-1's commands that work in floating point): truncated toward
// zero and kept to 16 bits.  A value beyond 32 bits (an infinite quotient
// among them) gives the 16-bit limit of its sign and a NaN gives 0, so no
// conversion traps.
inline int16_t TruncateChipResult(double value)
{
  if (std::isnan(value))
    return 0;
  if (value >= 2147483648.0)
    return 32767;
  if (value <= -2147483649.0)
    return -32768;
  return static_cast<int16_t>(static_cast<int32_t>(value));
}

// The chips' part of CMemory::ReadSaveRamFile: `size` bytes of save RAM
// were looked for and the file gave `bytes_read` of them (opened false: the
// file did not open).
void ReadChipSaveRamParts(uint32_t size, bool opened, size_t bytes_read);
// In place of reading, on a cartridge without save RAM.
void ReadChipPartsWithoutSram();
// A chip of the cartridge keeps state behind the save RAM (whose file is
// read then also when the cartridge has no save RAM).
bool ChipKeepsStateBehindSram();
// The chips' part of CMemory::WriteSaveRamFile before the file is written:
// returns the bytes of chip state put behind the save RAM, by which the file
// grows.  `room` is what the save-RAM buffer has left behind the save RAM.
uint32_t PrepareChipSaveRamWrite(uint32_t room);
// After the file was written.
void FinishChipSaveRamWrite();
