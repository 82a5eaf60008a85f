#include "common/states/freezefile.h"

#include <cstring>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/chips/chips.h"
#include "common/chips/obc1/obc1.h"
#include "common/chips/srtc/srtc.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/io/cgram_port.h"
#include "common/io/cpu_regs.h"
#include "common/io/cpuio.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/reset.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/freeze.h"
#include "common/states/freeze_blocks.h"
#include "common/states/freeze_foreign.h"
#include "common/states/freeze_older.h"
#include "common/states/movie.h"

namespace
{

constexpr int MESSAGE_KIND = 4;
constexpr int MSG_FREEZE_FORMAT = 17;
constexpr int MSG_FREEZE_VERSION = 18;
constexpr int MSG_FREEZE_OTHER_ROM = 19;

// The event bits a load keeps from the running machine (the loaded word
// gets them added).
constexpr uint32_t CPU_FLAGS_KEPT_BY_LOAD = 0x207;

// A block of the machine's own: a struct block (the layout's fields) or a
// raw memory area (no fields), and where it lives.
struct MachineBlock
{
  FreezeBlockLayout Layout;
  void* (*Place)();
};

bool IsRaw(const MachineBlock& block)
{
  return block.Layout.Fields == nullptr;
}

constexpr FreezeBlockLayout RawLayout(const char* tag, size_t size)
{
  return {tag, nullptr, 0, static_cast<uint32_t>(size), nullptr};
}

// Blocks 1-8, always present.
const MachineBlock MAIN_BLOCKS[] = {
    {FREEZE_BLOCK_CPU, []() -> void* { return &g_Cpu; }},
    {FREEZE_BLOCK_REG, []() -> void* { return &g_Reg; }},
    {FREEZE_BLOCK_PPU, []() -> void* { return &g_Ppu; }},
    {FREEZE_BLOCK_DMA, []() -> void* { return g_Dma; }},
    {RawLayout("VRA", VIDEO_RAM_SIZE), []() -> void* { return g_Memory.VideoRam; }},
    {RawLayout("RAM", WORK_RAM_SIZE), []() -> void* { return g_Memory.WorkRam; }},
    {RawLayout("SRA", SAVE_RAM_SIZE), []() -> void* { return g_Memory.SaveRam; }},
    {RawLayout("FIL", IO_REGISTER_IMAGE_SIZE), []() -> void* { return g_Memory.IoRegisterImagePointer; }},
};
constexpr uint32_t MAIN_BLOCK_COUNT = sizeof(MAIN_BLOCKS) / sizeof(MAIN_BLOCKS[0]);
constexpr uint32_t SAVE_RAM_BLOCK = 6;

// The sound group: present as a whole or not at all.
const MachineBlock SOUND_BLOCKS[] = {
    {FREEZE_BLOCK_APU, []() -> void* { return &g_SoundCpu; }},
    {FREEZE_BLOCK_ARE, []() -> void* { return &g_SpcReg; }},
    {RawLayout("ARA", SOUND_RAM_SIZE), []() -> void* { return g_SoundCtx.Ram; }},
    {FREEZE_BLOCK_SOU, []() -> void* { return &g_SoundDsp; }},
};
constexpr uint32_t SOUND_BLOCK_COUNT = sizeof(SOUND_BLOCKS) / sizeof(SOUND_BLOCKS[0]);

// The chips whose blocks follow, in file order.  The tags, lengths, records
// and field tables are the chips' own (CHIP_HOOKS); the checks of the packed
// data are the format's.  A chip's group is present as a whole or not at
// all, and a cartridge with the chip needs it, unless the group is optional:
// the groups after the standard blocks, which files without them (from
// before them) lack; the chip then keeps the state its reset gave it.
struct ChipBlockGroup
{
  ChipKind Kind;
  bool (*Accepts[2])(const uint8_t* packed);
  // A file without the group loads with what the load's reset leaves.
  bool Optional;
};
constexpr ChipBlockGroup CHIP_BLOCK_GROUPS[] = {
    {CHIP_SA1, {AcceptSa1Block, nullptr}, false},
    {CHIP_SPC7110, {AcceptSp7Block, nullptr}, false},
    {CHIP_SPC7110_RTC, {AcceptRtcBlock, nullptr}, false},
    // After the blocks of the standard layout: the C4's RAM, the OBC1's and
    // the S-RTC's registers.
    {CHIP_C4, {nullptr, nullptr}, true},
    {CHIP_OBC1, {AcceptObc1FreezeBlock, nullptr}, true},
    {CHIP_SRTC, {AcceptSrtcFreezeBlock, nullptr}, true},
};
constexpr uint32_t CHIP_GROUP_COUNT = sizeof(CHIP_BLOCK_GROUPS) / sizeof(CHIP_BLOCK_GROUPS[0]);
constexpr uint32_t CHIP_GROUP_ROOM = 2;

FreezeBlockLayout ChipBlockLayout(const ChipBlockGroup& group, uint32_t n)
{
  const ChipFreezeBlock& block = CHIP_HOOKS[group.Kind].Freeze.Blocks[n];
  return {block.Tag, block.Fields, block.FieldCount, block.Length, group.Accepts[n]};
}

uint32_t ChipBlockCount(const ChipBlockGroup& group)
{
  uint32_t n = 0;
  while (n < CHIP_GROUP_ROOM && CHIP_HOOKS[group.Kind].Freeze.Blocks[n].Tag)
    n++;
  return n;
}

// The temporaries of one load: every block in a buffer of its own.
struct LoadedFreezeFile
{
  FreezeBuffer Main[MAIN_BLOCK_COUNT];
  bool HasSound = false;
  FreezeBuffer Sound[SOUND_BLOCK_COUNT];
  bool HasChip[CHIP_GROUP_COUNT] = {};
  FreezeBuffer Chip[CHIP_GROUP_COUNT][CHIP_GROUP_ROOM];
};

// The file-name part of a path.
const char* BaseName(const char* path)
{
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

bool SameTextIgnoringCase(const char* a, const char* b)
{
  for (; *a && *b; a++, b++)
  {
    char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (x != y)
      return false;
  }
  return *a == *b;
}

// The version in the signature line: the digits of bytes 9-12 (none: 0).
int ParseFormatVersion(const uint8_t* line)
{
  int version = 0;
  for (uint32_t i = 9; i < 13 && line[i] >= '0' && line[i] <= '9'; i++)
    version = version * 10 + (line[i] - '0');
  return version;
}

bool WriteMachineBlock(gzFile file, const MachineBlock& block)
{
  if (IsRaw(block))
    return WriteFreezeRawBlock(file, block.Layout.Tag, block.Place(), block.Layout.Length);
  return WriteFreezeStructBlock(file, block.Layout, block.Place());
}

void ApplyMachineBlock(const MachineBlock& block, const FreezeBuffer& data)
{
  if (IsRaw(block))
    std::memcpy(block.Place(), data.Bytes.get(), block.Layout.Length);
  else
    UnpackFreezeStructBlock(block.Place(), block.Layout.Fields, block.Layout.FieldCount, data.Bytes.get());
}

bool Accepted(const FreezeBlockLayout& layout, const FreezeBuffer& data)
{
  return !layout.Accepts || layout.Accepts(data.Bytes.get());
}

void RunChipFreezeHooks(void (*ChipFreezeHooks::*hook)())
{
  for (const ChipHooks& row : CHIP_HOOKS)
  {
    if (ChipPresent(row.Kind) && row.Freeze.*hook)
      (row.Freeze.*hook)();
  }
}

// Phase one of a load: every block into the temporaries, every value
// checked.  Nothing in the machine changes.
int ReadFreezeFile(FreezeReader* reader, LoadedFreezeFile* loaded)
{
  uint8_t line[FREEZE_HEADER_SIZE];
  if (ReadFreezeBytes(reader, line, FREEZE_HEADER_SIZE) != FREEZE_HEADER_SIZE ||
      std::memcmp(line, FREEZE_SIGNATURE, 8) != 0)
    return -1;
  // Any other version, 0 included, is read as version 1.
  if (ParseFormatVersion(line) > FREEZE_FORMAT_VERSION)
    return -2;
  char name[FREEZE_NAME_ROOM] = {};
  if (ReadFreezeBlock(reader, "NAM", reinterpret_cast<uint8_t*>(name), FREEZE_NAME_ROOM) != 1)
    return -1;
  name[FREEZE_NAME_ROOM - 1] = 0;
  WarnOfOtherRomState(name, false);

  for (uint32_t n = 0; n < MAIN_BLOCK_COUNT; n++)
  {
    if (ReadFreezeStructBlock(reader, MAIN_BLOCKS[n].Layout, &loaded->Main[n]) != 1)
      return -1;
  }
  loaded->HasSound = ReadFreezeStructBlock(reader, SOUND_BLOCKS[0].Layout, &loaded->Sound[0]) == 1;
  for (uint32_t n = 1; loaded->HasSound && n < SOUND_BLOCK_COUNT; n++)
  {
    if (ReadFreezeStructBlock(reader, SOUND_BLOCKS[n].Layout, &loaded->Sound[n]) != 1)
      return -1;
  }
  for (uint32_t g = 0; g < CHIP_GROUP_COUNT; g++)
  {
    const ChipBlockGroup& group = CHIP_BLOCK_GROUPS[g];
    const uint32_t count = ChipBlockCount(group);
    loaded->HasChip[g] =
        count > 0 && ReadFreezeStructBlock(reader, ChipBlockLayout(group, 0), &loaded->Chip[g][0]) == 1;
    if (!loaded->HasChip[g] && count > 0 && ChipPresent(group.Kind) && !group.Optional)
      return -1;
    for (uint32_t n = 1; loaded->HasChip[g] && n < count; n++)
    {
      if (ReadFreezeStructBlock(reader, ChipBlockLayout(group, n), &loaded->Chip[g][n]) != 1)
        return -1;
    }
  }
  if (!FinishFreezeReader(reader))
    return -1;

  for (uint32_t n = 0; n < MAIN_BLOCK_COUNT; n++)
  {
    if (!Accepted(MAIN_BLOCKS[n].Layout, loaded->Main[n]))
      return -1;
  }
  for (uint32_t n = 0; loaded->HasSound && n < SOUND_BLOCK_COUNT; n++)
  {
    if (!Accepted(SOUND_BLOCKS[n].Layout, loaded->Sound[n]))
      return -1;
  }
  // A chip block for a chip the cartridge lacks is skipped: neither checked
  // nor applied.
  for (uint32_t g = 0; g < CHIP_GROUP_COUNT; g++)
  {
    const ChipBlockGroup& group = CHIP_BLOCK_GROUPS[g];
    for (uint32_t n = 0; loaded->HasChip[g] && ChipPresent(group.Kind) && n < ChipBlockCount(group); n++)
    {
      if (!Accepted(ChipBlockLayout(group, n), loaded->Chip[g][n]))
        return -1;
    }
  }
  return 1;
}

// Phase two: the machine is reset and takes the loaded state.
void ApplyFreezeFile(const LoadedFreezeFile& loaded)
{
  const uint32_t running_flags = g_Cpu.Flags;
  RunChipFreezeHooks(&ChipFreezeHooks::KeepBeforeReset);
  ResetMachine();
  SetSoundMuted(true);

  for (uint32_t n = 0; n < MAIN_BLOCK_COUNT; n++)
  {
    // Save RAM comes back only while the restore-save-RAM flag is set.
    if (n != SAVE_RAM_BLOCK || g_Settings.NormalSnapInEffect)
      ApplyMachineBlock(MAIN_BLOCKS[n], loaded.Main[n]);
  }
  // A channel's resolved HDMA data address belongs to the state before.
  for (int channel = 0; channel < 8; channel++)
    DropHdmaDataPointer(channel);
  for (uint32_t n = 0; loaded.HasSound && n < SOUND_BLOCK_COUNT; n++)
    ApplyMachineBlock(SOUND_BLOCKS[n], loaded.Sound[n]);
  for (uint32_t g = 0; g < CHIP_GROUP_COUNT; g++)
  {
    const ChipBlockGroup& group = CHIP_BLOCK_GROUPS[g];
    if (!loaded.HasChip[g] || !ChipPresent(group.Kind))
      continue;
    for (uint32_t n = 0; n < ChipBlockCount(group); n++)
    {
      const ChipFreezeBlock& block = CHIP_HOOKS[group.Kind].Freeze.Blocks[n];
      if (block.Record)
        UnpackFreezeStructBlock(block.Record, block.Fields, block.FieldCount, loaded.Chip[g][n].Bytes.get());
    }
  }

  g_Memory.ApplyFastRomSpeed();
  g_Cpu.Flags |= running_flags & CPU_FLAGS_KEPT_BY_LOAD;
  g_PpuInt.coloursChanged = true;
  g_PpuInt.spritesChanged = true;
  g_Cpu.InDma = 0;
  BuildBrightnessTable();
  // The frame in progress is not drawn.
  g_PpuInt.renderThisFrame = false;

  RestartSoundUnitAfterLoad(loaded.HasSound);
  RestoreSoundDspState();
  if (loaded.HasSound)
    SetSoundMuted(false);

  // The chips rebuild what they derive (the SA-1's and the S-DD1's map
  // windows among it) before the main CPU's PC is resolved through the map.
  RunChipFreezeHooks(&ChipFreezeHooks::RestoreAfterLoad);

  uint8_t* io = IoRegisterImage();
  // The HDMA enable register is written again for its side effects.
  WriteCpuRegister(io[REG_HDMAEN], REG_HDMAEN);
  if (io[REG_RDIO] == 0)
    io[REG_RDIO] = io[REG_WRIO];
  if (io[REG_RDIO] == 0)
    io[REG_WRIO] = io[REG_RDIO] = 0xFF;

  RebuildMainCpuAfterLoad();
}

} // namespace

void WarnOfOtherRomState(const char* name, bool during_movies)
{
  const char* loaded = g_Memory.RomFileName;
  if (SameTextIgnoringCase(name, loaded) || SameTextIgnoringCase(BaseName(name), BaseName(loaded)) ||
      (MovieActive() && !during_movies))
    return;
  ShowCoreMessage(MESSAGE_KIND, MSG_FREEZE_OTHER_ROM,
                  "Current loaded ROM image doesn't match that required by freeze-game file.");
}

void RestartSoundUnitAfterLoad(bool has_sound)
{
  if (!has_sound)
  {
    g_Settings.APUEnabled = 0;
    g_Settings.SoundEnabled = 0;
    g_SoundCtx.Running = 0;
    return;
  }
  UnpackSoundCpuRegisters();
  g_Settings.APUEnabled = 1;
  g_Settings.SoundEnabled = g_TitleFlags.TitleSoundOff ? 0 : 1;
  g_SoundCtx.Running = g_Settings.SoundEnabled;
}

void RebuildMainCpuAfterLoad()
{
  g_CpuInt.ShiftedPb = uint32_t{g_Reg.PB} << 16;
  g_CpuInt.ShiftedDb = uint32_t{g_Reg.DB} << 16;
  g_Cpu.PcPointer = SetPcBase(g_CpuInt.ShiftedPb | g_Reg.PC);
  UnpackStatus();
  SelectOpcodeTable();
  // How far a pending NMI's delay had run is not stored: it runs again.
  g_Cpu.NmiCountdown = (g_Cpu.Flags & CPU_FLAG_NMI) ? (g_Cpu.NmiDelay > 0 ? g_Cpu.NmiDelay : 1) : 0;
}

bool WriteFreezeStream(gzFile file)
{
  SetSoundMuted(true);
  RunChipFreezeHooks(&ChipFreezeHooks::SaveBeforeWrite);
  SaveSoundFilterHistory();

  bool ok = WriteFreezeSignature(file, BaseName(g_Memory.RomFileName));
  for (const MachineBlock& block : MAIN_BLOCKS)
    ok = ok && WriteMachineBlock(file, block);
  if (g_Settings.APUEnabled && g_SoundCtx.Ram)
  {
    for (const MachineBlock& block : SOUND_BLOCKS)
      ok = ok && WriteMachineBlock(file, block);
  }
  for (const ChipBlockGroup& group : CHIP_BLOCK_GROUPS)
  {
    // A chip whose record has not landed writes its blocks as zeros.
    for (uint32_t n = 0; ChipPresent(group.Kind) && n < ChipBlockCount(group); n++)
      ok = ok && WriteFreezeStructBlock(file, ChipBlockLayout(group, n),
                                        CHIP_HOOKS[group.Kind].Freeze.Blocks[n].Record);
  }

  SetSoundMuted(false);
  RunChipFreezeHooks(&ChipFreezeHooks::FinishAfterWrite);
  return ok;
}

int ReadFreezeStream(const uint8_t* file, size_t size)
{
  FreezeReader reader;
  StartFreezeReader(&reader, file, size);
  LoadedFreezeFile loaded;
  int result = ReadFreezeFile(&reader, &loaded);
  if (result == 1)
    ApplyFreezeFile(loaded);
  return result;
}

bool SaveFreezeFile(const char* path)
{
  gzFile file = nullptr;
  if (!OpenFreezeFile(path, false, &file))
    return false;
  const bool written = WriteFreezeStream(file);
  return CloseFreezeFile(file, written) && written;
}

bool LoadFreezeFile(const char* path)
{
  // The file is read once, whole, and each format tried on its bytes.
  std::vector<uint8_t> file;
  if (!ReadFreezeFileBytes(path, &file))
    return false;
  if (ReadOlderFreezeStream(file.data(), file.size()) == 1)
    return true;
  if (ImportForeignSaveState(file.data(), file.size()))
    return true;
  const int result = ReadFreezeStream(file.data(), file.size());
  if (result == -2)
    ShowCoreMessage(MESSAGE_KIND, MSG_FREEZE_VERSION, "Incompatable Velmor freeze file format version");
  else if (result != 1)
    ShowCoreMessage(MESSAGE_KIND, MSG_FREEZE_FORMAT, "File not in Velmor freeze format");
  return result == 1;
}
