/*
 * Holds the table of cartridge-chip hooks and turns it into the short lists the rest of the
 * machine runs from. InstallCartridgeChips tests each row against the chip flags and the memory
 * map, hands the bus its handlers and publishes the result in g_CartridgeChips. The save-RAM
 * functions then walk the table through ForEachPresentChip, which goes by the published presence
 * mask, so they need an install first. RunChipResets uses that mask too, but also runs rows marked
 * to reset on every cartridge. For a save, PrepareChipSaveRamWrite comes before the file is
 * written and FinishChipSaveRamWrite after it.
 */
#include "common/chips/chips.h"

#include <iterator>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/chips/c4/c4.h"
#include "common/chips/dsp/dsp1.h"
#include "common/chips/obc1/obc1.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/sdd1/sdd1.h"
#include "common/chips/seta/st010.h"
#include "common/chips/seta/st018.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/chips/spc7110/spc7110_rtc.h"
#include "common/chips/srtc/srtc.h"
#include "common/chips/superfx/superfx_core.h"
#include "common/cpu/bus.h"
#include "common/settings.h"
#include "common/states/freeze_blocks.h"

namespace
{

// What InstructionStepWhile points at while no chip steps per instruction.
constexpr uint8_t NO_INSTRUCTION_STEP = 0;

} // namespace

// One row per chip, in ChipKind order (checked below).  Freeze blocks carry
// the tag and length of the saved-state format; Record stays null until the
// chip keeps that record, and Fields until the saved-state unit packs it.
// The Super FX has no block of its own: its record travels in the
// register-image block.
// clang-format off
constexpr ChipHooks CHIP_HOOKS[CHIP_KIND_COUNT] = {
  {
    .Kind = CHIP_SUPERFX,
    .Name = "Super FX",
    .Present = [] { return g_Settings.SuperFX != 0; },
    .ResetPoint = CHIP_RESET_FIRST,
    .ResetOnEveryCartridge = true,
    .Reset = ResetSuperFx,
    .LineStep = RunSuperFx,
    .Window = {CHIP_PORT_PPU, 0x3000, 0x32FF, SuperFxReadWindow, SuperFxWriteWindow},
    .Freeze = {.SaveBeforeWrite = SaveSuperFxState, .RestoreAfterLoad = RestoreSuperFxState},
  },
  {
    .Kind = CHIP_SPC7110,
    .Name = "SPC7110",
    .Present = [] { return g_Settings.SPC7110 != 0; },
    .ResetPoint = CHIP_RESET_BEFORE_CPU,
    .Reset = ResetSpc7110,
    .Window = {CHIP_PORT_CPU, 0x4800, 0xFFFF, Spc7110ReadWindow, Spc7110WriteWindow},
    .Kinds = {{BLOCK_SPC7110_ROM, Spc7110ReadDataRom, nullptr},
              {BLOCK_SPC7110_PORT, Spc7110ReadDataPort, nullptr}},
    .Freeze = {.Blocks = {{"SP7", SPC7110_FREEZE_BLOCK_SIZE, &g_Spc7110, SPC7110_FREEZE_FIELDS,
                           SPC7110_FREEZE_FIELD_COUNT}},
               .RestoreAfterLoad = RestoreSpc7110AfterLoad},
  },
  {
    .Kind = CHIP_SPC7110_RTC,
    .Name = "SPC7110 clock",
    .Present = [] { return g_Settings.SPC7110RTC != 0; },
    .SaveRam = {.LoadBeside = [] { LoadSpc7110Rtc(); }, .SaveBeside = [] { SaveSpc7110Rtc(); }},
    .Freeze = {.Blocks = {{"RTC", SPC7110_RTC_FILE_SIZE, &g_Spc7110Rtc, SPC7110_RTC_FREEZE_FIELDS,
                           SPC7110_RTC_FREEZE_FIELD_COUNT}},
               .SaveBeforeWrite = Spc7110RtcCatchUp,
               .RestoreAfterLoad = RestoreSpc7110RtcAfterLoad},
  },
  {
    .Kind = CHIP_SRTC,
    .Name = "S-RTC",
    .Present = [] { return g_Settings.SrtcPresent != 0; },
    .ResetPoint = CHIP_RESET_AFTER_PPU,
    .ResetOnEveryCartridge = true,
    .Reset = ResetSrtc,
    .Window = {CHIP_PORT_PPU, 0x2800, 0x2801, SrtcReadWindow, SrtcWriteWindow},
    .SaveRam = {.StateBytes = SRTC_STATE_SIZE,
                .StoreStateBehind = SaveSrtcBehindSram,
                .LoadStateBehind = LoadSrtcFromSaveRamFile,
                .ResetStateBehind = HardResetSrtc},
    // The clock travels behind the save RAM; "SRT" holds the register
    // interface (beyond the standard blocks, after them).
    .Freeze = {.Blocks = {{"SRT", SRTC_FREEZE_LENGTH, &g_SrtcFreeze, SRTC_FREEZE_FIELDS, SRTC_FREEZE_FIELD_COUNT}},
               .SaveBeforeWrite = SaveSrtcForFreeze,
               .RestoreAfterLoad = RestoreSrtcAfterLoad},
  },
  {
    .Kind = CHIP_SDD1,
    .Name = "S-DD1",
    .Present = [] { return g_Settings.SDD1 != 0; },
    .ResetPoint = CHIP_RESET_AFTER_PPU,
    .Reset = ResetSdd1,
    .Window = {CHIP_PORT_CPU, 0x4800, 0x4807, Sdd1ReadWindow, Sdd1WriteWindow},
    .SaveRam = {.SaveLog = [] { SaveSdd1UsageLog(); }, .LoadWithoutSram = LoadSdd1UsageLog},
    .Freeze = {.RestoreAfterLoad = RestoreSdd1BankWindows},
  },
  {
    .Kind = CHIP_DSP,
    .Name = "DSP",
    .Present = [] { return g_Settings.DSP1 != 0; },
    .ResetPoint = CHIP_RESET_AFTER_SOUND,
    .ResetOnEveryCartridge = true,
    .Reset = ResetDsp1,
    .Kinds = {{BLOCK_DSP_CHIP, DspChipReadByte, DspChipWriteByte}},
  },
  {
    .Kind = CHIP_SA1,
    .Name = "SA-1",
    .Present = [] { return g_Settings.SA1 != 0; },
    .ResetPoint = CHIP_RESET_AFTER_SOUND,
    .ResetOnEveryCartridge = true,
    .Reset = ResetSa1Registers,
    .FrameStartStep = CountSa1TimerFrame,
    .InstructionStep = RunSa1Step,
    .InstructionStepWhile = &g_Sa1.Sa1Running,
    .Window = {CHIP_PORT_PPU, 0x2184, 0xFFFF, Sa1ReadRegister, Sa1WriteWindow},
    .Freeze = {.Blocks = {{"SA1", SA1_FREEZE_BLOCK_SIZE, &g_Sa1Saved,
                           FREEZE_FIELDS_SA1.Fields, std::size(FREEZE_FIELDS_SA1.Fields)},
                          {"SAR", 16, &g_Sa1Reg,
                           FREEZE_FIELDS_SAR.Fields, std::size(FREEZE_FIELDS_SAR.Fields)}},
               .SaveBeforeWrite = StoreSa1Registers,
               .KeepBeforeReset = KeepSa1FlagsBeforeLoad,
               .RestoreAfterLoad = RestoreSa1AfterFreezeLoad},
  },
  {
    .Kind = CHIP_C4,
    .Name = "C4",
    .Present = [] { return g_Settings.C4 != 0; },
    .ResetPoint = CHIP_RESET_AFTER_SOUND,
    .Reset = ResetC4,
    .Kinds = {{BLOCK_C4_REGS, ReadC4Register, WriteC4Register}},
    .Freeze = {.Blocks = {{C4_FREEZE_TAG, C4_WINDOW_SIZE, &g_C4Freeze, C4_FREEZE_FIELDS, C4_FREEZE_FIELD_COUNT}},
               .SaveBeforeWrite = SaveC4State,
               .RestoreAfterLoad = RestoreC4State},
  },
  {
    .Kind = CHIP_OBC1,
    .Name = "OBC1",
    .Present = [] { return g_Settings.OBC1 != 0; },
    .ResetPoint = CHIP_RESET_AFTER_CHEATS,
    .Reset = ResetObc1,
    .Kinds = {{BLOCK_OBC1, Obc1ReadByte, Obc1WriteByte}},
    // The RAM travels in the register image; "OBC" holds the registers
    // (beyond the standard blocks, after them).
    .Freeze = {.Blocks = {{"OBC", OBC1_FREEZE_LENGTH, &g_Obc1, OBC1_FREEZE_FIELDS, OBC1_FREEZE_FIELD_COUNT}}},
  },
  {
    .Kind = CHIP_SETA_DSP,
    .Name = "Seta DSP",
    .Present = [] { return g_Settings.SetaDsp == 1 || g_Settings.SetaDsp == 2; },
    .Kinds = {{BLOCK_SETA_DSP, SetaReadByte, SetaWriteByte}},
  },
  {
    .Kind = CHIP_ST018,
    .Name = "ST018",
    .Present = [] { return g_Settings.SetaDsp == 3; },
    .Kinds = {{BLOCK_ST018, St018ReadByte, St018WriteByte}},
  },
  {
    .Kind = CHIP_SATELLAVIEW,
    .Name = "Satellaview",
    .Present = [] { return g_BsxBroadcast.BsxTitleActive != 0; },
    .FrameStep = BsxFrame,
  },
};
// clang-format on

namespace
{

// Presence bits and CHIP_HOOKS are both indexed by ChipKind, so a row out of place would answer
// for another chip. A missing row is caught as well: it is zero-filled, so without the last row
// CHIP_HOOKS[11].Kind would be 0 instead of 11.
constexpr bool RowsFollowChipKinds()
{
  for (uint32_t k = 0; k < CHIP_KIND_COUNT; k++)
  {
    if (CHIP_HOOKS[k].Kind != k)
      return false;
  }
  return true;
}
static_assert(RowsFollowChipKinds(), "CHIP_HOOKS rows must follow ChipKind");

// The kinds of memory block a map holds.
void FindMappedKinds(const CMemory& m, bool (&mapped)[BLOCK_KIND_COUNT])
{
  for (uint32_t block = 0; block < MAP_BLOCK_COUNT; block++)
  {
    // The read and write maps are looked at separately, so a kind mapped in one direction only
    // still counts. IsMapKind must come first, because the entry then serves as an array index.
    // Flags are only ever set here; the caller passes a zeroed array.
    if (IsMapKind(m.ReadMap[block]))
      mapped[m.ReadMap[block]] = true;
    if (IsMapKind(m.WriteMap[block]))
      mapped[m.WriteMap[block]] = true;
  }
}

bool ServesMappedKind(const ChipHooks& row, const bool (&mapped)[BLOCK_KIND_COUNT])
{
  for (const ChipBlockKind& kind : row.Kinds)
  {
    // An unused entry has a null Read and a Kind of 0. Without the Read test it would be looked up
    // as kind 0 and could make a chip present by mistake.
    if (kind.Read && mapped[kind.Kind])
      return true;
  }
  return false;
}

// Calls the hook in ChipKind order. It relies on the installed mask, not on row.Present(), so a
// chip found only through the memory map is included.
template <typename Hook> void ForEachPresentChip(Hook hook)
{
  for (uint32_t k = 0; k < CHIP_KIND_COUNT; k++)
  {
    if (ChipPresent(static_cast<ChipKind>(k)))
      hook(CHIP_HOOKS[k]);
  }
}

} // namespace

// Until the first install no chip counts as present, yet InstructionStepWhile can already be
// dereferenced and reads 0.
CartridgeChips g_CartridgeChips = {.InstructionStepWhile = &NO_INSTRUCTION_STEP};

// Can be run again at any time between frames: the new set is built from nothing in a local and
// copied over the old one at the end. The bus handlers, in contrast, change as the loops go.
void InstallCartridgeChips()
{
  bool mapped[BLOCK_KIND_COUNT] = {};
  FindMappedKinds(g_Memory, mapped);
  CartridgeChips chips = {.InstructionStepWhile = &NO_INSTRUCTION_STEP};
  // Clear the handlers of every chip kind first. The next loop skips absent chips, so a pair
  // installed for an earlier cartridge would otherwise stay in place.
  for (const ChipHooks& row : CHIP_HOOKS)
  {
    for (const ChipBlockKind& kind : row.Kinds)
    {
      if (kind.Read)
        SetChipBlockKind(kind.Kind, nullptr, nullptr);
    }
  }
  for (const ChipHooks& row : CHIP_HOOKS)
  {
    // Either sign is enough. With g_Settings.C4 at 0 but BLOCK_C4_REGS in the map, the C4 row is
    // still taken and sets bit 7 (0x80) of the mask.
    if (!row.Present() && !ServesMappedKind(row, mapped))
      continue;
    chips.PresentMask |= 1u << row.Kind;
    for (const ChipBlockKind& kind : row.Kinds)
    {
      if (kind.Read)
        SetChipBlockKind(kind.Kind, kind.Read, kind.Write);
    }
    // For the single-slot steps the first present row in table order wins; FrameSteps below
    // collects one from each row that has it.
    if (row.LineStep && !chips.LineStep)
      chips.LineStep = row.LineStep;
    if (row.FrameStartStep && !chips.FrameStartStep)
      chips.FrameStartStep = row.FrameStartStep;
    if (row.FrameStep)
      chips.FrameSteps[chips.FrameStepCount++] = row.FrameStep;
    if (row.InstructionStep && !chips.InstructionStep)
    {
      // The step and its flag must come from the same row, or one chip's running state would gate
      // another chip's step. The flag is kept as a pointer, so the chip can start and stop without
      // a new install.
      chips.InstructionStep = row.InstructionStep;
      chips.InstructionStepWhile = row.InstructionStepWhile;
    }
    // The stored pointer leads into the static CHIP_HOOKS, so it outlives the local copy. Order
    // matters where windows overlap, as FindChipRegisterWindow returns the first match: with both
    // chips present, $3000 goes to the Super FX, not to the SA-1 window $2184-$FFFF.
    const ChipPort port = row.Window.Port;
    if (port != CHIP_PORT_NONE)
      chips.Windows[port][chips.WindowCount[port]++] = &row.Window;
  }
  g_CartridgeChips = chips;
}

void RunChipResets(ChipResetPoint point, bool power_on)
{
  for (const ChipHooks& row : CHIP_HOOKS)
  {
    // Walks the whole table because some rows reset even when absent. On a cartridge with only the
    // C4, CHIP_RESET_AFTER_SOUND resets the DSP, the SA-1 and then the C4.
    if (row.ResetPoint != point || !(row.ResetOnEveryCartridge || ChipPresent(row.Kind)))
      continue;
    if (power_on && row.PowerOnReset)
      row.PowerOnReset();
    if (row.Reset)
      row.Reset();
  }
}

void ReadChipSaveRamParts(uint32_t size, bool opened, size_t bytes_read)
{
  ForEachPresentChip(
      [=](const ChipHooks& row)
      {
        const ChipSaveRamHooks& s = row.SaveRam;
        if (!s.StateBytes)
          return;
        // The length must match exactly. A file with the save RAM alone gives bytes_read == size,
        // so the chip state is reset rather than loaded from bytes the file did not supply.
        if (opened && bytes_read == size + s.StateBytes)
          s.LoadStateBehind();
        else
          s.ResetStateBehind();
      });
  // This test stands after the first walk because a missing file must still reset the state behind
  // the save RAM.
  if (!opened)
    return;
  ForEachPresentChip(
      [](const ChipHooks& row)
      {
        if (row.SaveRam.LoadBeside)
          row.SaveRam.LoadBeside();
      });
}

void ReadChipPartsWithoutSram()
{
  ForEachPresentChip(
      [](const ChipHooks& row)
      {
        if (row.SaveRam.LoadWithoutSram)
          row.SaveRam.LoadWithoutSram();
      });
}

bool ChipKeepsStateBehindSram()
{
  bool keeps = false;
  // The walk cannot stop early, so the result is accumulated; a later chip without state must not
  // clear it.
  ForEachPresentChip([&](const ChipHooks& row) { keeps = keeps || row.SaveRam.StateBytes != 0; });
  return keeps;
}

uint32_t PrepareChipSaveRamWrite(uint32_t room)
{
  uint32_t added = 0;
  ForEachPresentChip(
      [&](const ChipHooks& row)
      {
        const ChipSaveRamHooks& s = row.SaveRam;
        // Each addition is bounded by what is left, so room - added cannot wrap below zero. With
        // room 16 and a state of 20 bytes nothing is stored and 0 is returned, so the file does
        // not grow.
        if (s.StateBytes && s.StateBytes <= room - added)
        {
          s.StoreStateBehind();
          added += s.StateBytes;
        }
      });
  // Logs are saved whether or not any state fitted above.
  ForEachPresentChip(
      [](const ChipHooks& row)
      {
        if (row.SaveRam.SaveLog)
          row.SaveRam.SaveLog();
      });
  return added;
}

// Counterpart of the LoadBeside walk in ReadChipSaveRamParts, which runs only when the save-RAM
// file itself opened.
void FinishChipSaveRamWrite()
{
  ForEachPresentChip(
      [](const ChipHooks& row)
      {
        if (row.SaveRam.SaveBeside)
          row.SaveRam.SaveBeside();
      });
}
