#include "common/states/freeze_older.h"

#include <cstring>
#include <new>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/io/cgram_port.h"
#include "common/io/dma.h"
#include "common/io/ppu.h"
#include "common/reset.h"
#include "common/sound/apu.h"
#include "common/states/freeze.h"
#include "common/states/freeze_blocks.h"
#include "common/states/freezefile.h"

namespace
{

// One member of an older image and its place in the current block's packed
// data: `Count` elements of `Width` bytes, little-endian, from `From` (each
// sign-extended when `Signed`), stored most significant byte first as
// `ToWidth` bytes each from `To`.
struct OlderField
{
  uint16_t From;
  uint8_t Width;
  uint16_t To;
  uint8_t ToWidth;
  uint16_t Count = 1;
  bool Signed = false;
};

// Fields repeated for `Records` records: record r's fields lie
// FromBase + r x FromStride into the image and ToBase + r x ToStride into
// the packed data.
struct OlderFieldGroup
{
  const OlderField* Fields;
  uint32_t FieldCount;
  uint32_t Records;
  uint32_t FromBase;
  uint32_t FromStride;
  uint32_t ToBase;
  uint32_t ToStride;
};

template <size_t N> constexpr OlderFieldGroup Group(const OlderField (&fields)[N])
{
  return {fields, static_cast<uint32_t>(N), 1, 0, 0, 0, 0};
}

template <size_t N>
constexpr OlderFieldGroup Records(const OlderField (&fields)[N], uint32_t records, uint32_t from_base,
                                  uint32_t from_stride, uint32_t to_base, uint32_t to_stride)
{
  return {fields, static_cast<uint32_t>(N), records, from_base, from_stride, to_base, to_stride};
}

// "CPU": the event flags, the five bytes, then the timing, which version 3
// keeps in 16-bit fields and every other version in 32-bit ones.  The
// fast-ROM access cycles are the 16-bit field at 32 in all.
constexpr OlderField CPU_HEAD[] = {
    {0, 4, 0, 4}, {12, 1, 4, 1}, {13, 1, 5, 1}, {14, 1, 6, 1}, {15, 1, 7, 1}, {17, 1, 8, 1}, {32, 2, 29, 4},
};
constexpr OlderField CPU_TIMING_V3[] = {
    {4, 2, 9, 4, 1, true}, {6, 2, 13, 4, 1, true}, {10, 2, 17, 4}, {28, 2, 21, 4}, {30, 2, 25, 4},
};
constexpr OlderField CPU_TIMING[] = {{48, 4, 9, 4, 5}};
constexpr OlderFieldGroup CPU_V3_GROUPS[] = {Group(CPU_HEAD), Group(CPU_TIMING_V3)};
constexpr OlderFieldGroup CPU_GROUPS[] = {Group(CPU_HEAD), Group(CPU_TIMING)};

// "REG": the nine registers at their places.
constexpr OlderField REG_FIELDS[] = {{0, 1, 0, 1, 2}, {2, 2, 2, 2, 7}};
constexpr OlderFieldGroup REG_GROUPS[] = {Group(REG_FIELDS)};

// "PPU": the head, four backgrounds of 22 bytes, the colours, 128 sprites of
// 14 bytes, the tail, the clip windows (setting f of layer k at 3084 + 6f +
// k), and the rest.
constexpr OlderField PPU_HEAD[] = {
    {0, 1, 0, 1, 3},
    {4, 1, 3, 1},
    {5, 1, 4, 1},
    {6, 2, 5, 2, 4},
};
constexpr OlderField PPU_BACKGROUND[] = {
    {0, 2, 0, 2, 3},
    {8, 1, 6, 1},
    {10, 2, 7, 2},
    {12, 2, 9, 2},
};
constexpr OlderField PPU_COLOURS[] = {{102, 1, 57, 1}, {104, 2, 58, 2, 256}, {616, 1, 570, 1}};
constexpr OlderField PPU_SPRITE[] = {{0, 2, 0, 2, 3}, {6, 1, 6, 1, 5}};
constexpr OlderField PPU_TAIL[] = {
    {2424, 1, 1979, 1},    // OAM priority rotation
    {2426, 2, 1980, 2},    // OAM address
    {2428, 1, 1982, 1},    // OAM byte toggle
    {2430, 2, 1983, 2, 5}, // reserved word, V-IRQ line, H-IRQ position, latched counters
    {2440, 1, 1993, 1, 3}, // counter read toggles, latched flag
    {2444, 2, 1996, 2, 6}, // Mode 7 matrix and centre
    {2456, 1, 2008, 1, 2}, // serial read positions of ports 1 and 2
    {3119, 1, 2010, 1},    // the third controller's
    {2458, 1, 2011, 1, 4}, // CGRAM address, fixed colour
    {2462, 2, 2015, 2, 2}, // OAM address reloaded at V-blank, screen height
    {2468, 4, 2019, 4},    // WRAM port address
    {2473, 1, 2023, 1},    // forced blanking
    {3116, 2, 2024, 2},    // sprite name-select offset
    {2476, 1, 2026, 1},    // sprite size selection
    {2478, 2, 2027, 2},    // sprite tile base
    {2481, 1, 2029, 1},    // reserved byte
    {3026, 1, 2030, 1, 2}, // V-IRQ and H-IRQ enabled
    {3028, 2, 2032, 2},    // H-IRQ position in cycles
    {3030, 1, 2034, 1},    // mosaic size
    {3035, 1, 2035, 1, 7}, // Mode 7 flips and repeat, window positions
};
constexpr OlderField PPU_CLIP_LAYER[] = {
    {0, 1, 0, 1}, {6, 1, 1, 1}, {12, 1, 2, 1}, {18, 1, 3, 1}, {24, 1, 4, 1},
};
constexpr OlderField PPU_REST[] = {
    {3115, 1, 2072, 1},      // CGRAM read toggle
    {3118, 1, 2073, 1},      // Mode 7 product pending
    {3031, 1, 2074, 1, 4},   // mosaic on for BG1-BG4
    {2482, 1, 2078, 1, 544}, // OAM
    {3118, 1, 2622, 1},      // the product-pending flag again
};
constexpr OlderFieldGroup PPU_GROUPS[] = {
    Group(PPU_HEAD),    Records(PPU_BACKGROUND, 4, 20, 22, 13, 11),
    Group(PPU_COLOURS), Records(PPU_SPRITE, 128, 618, 14, 571, 11),
    Group(PPU_TAIL),    Records(PPU_CLIP_LAYER, 6, 3084, 1, 2042, 5),
    Group(PPU_REST),
};
// Version 2 stores the sprite tile base halved and no name-select offset.
constexpr uint32_t PPU_SPRITE_NAME_SELECT = 2024;
constexpr uint32_t PPU_SPRITE_TILE_BASE = 2027;

// "DMA": eight channels of 24 bytes (bytes 22 and 23 unused).
constexpr OlderField DMA_CHANNEL[] = {
    {0, 1, 0, 1, 5}, {6, 2, 5, 2, 2}, {10, 1, 9, 1},     {12, 2, 10, 2},
    {14, 1, 12, 1},  {16, 2, 13, 2},  {18, 1, 15, 1, 4},
};
constexpr OlderFieldGroup DMA_GROUPS[] = {Records(DMA_CHANNEL, 8, 0, 24, 0, 19)};

// "APU": SoundCpuState as it lay in memory, timers on 16-bit boundaries.
constexpr OlderField APU_FIELDS[] = {
    {0, 4, 0, 4},
    {4, 1, 4, 1, 199},
    {204, 2, 203, 2, 6},
    {216, 1, 215, 1, 6},
};
constexpr OlderFieldGroup APU_GROUPS[] = {Group(APU_FIELDS)};

// "ARE": P, YA, X, S, PC (byte 1 unused).
constexpr OlderField ARE_FIELDS[] = {{0, 1, 0, 1}, {2, 2, 1, 2}, {4, 1, 3, 1, 2}, {6, 2, 5, 2}};
constexpr OlderFieldGroup ARE_GROUPS[] = {Group(ARE_FIELDS)};

// "SOU": the 48-byte head, then eight voices of 8352 bytes.  The two
// previous decoded samples go into the voice's save members, which the
// load widens into its working samples.
constexpr OlderField SOU_HEAD[] = {{0, 2, 0, 2, 4}, {8, 4, 8, 4, 10}};
constexpr OlderField SOU_VOICE[] = {
    {0, 4, 0, 4, 2},      // envelope state, noise flag
    {8, 2, 8, 2, 2},      // volumes
    {12, 4, 12, 4, 2},    // frequency, sample position
    {8212, 1, 20, 1},     // loop flag
    {8216, 4, 21, 4},     // envelope level
    {8220, 2, 25, 2, 3},  // reserved pair, envelope target
    {8228, 4, 31, 4, 8},  // envelope counter, step, direction, the four times, sustain level
    {8260, 2, 63, 2, 19}, // current sample, the 16 decoded samples, the two previous
    {8298, 2, 101, 2},    // source number
    {8300, 1, 103, 1, 2}, // block end, first block pending
    {8304, 4, 105, 4, 2}, // block address, sample index
    {8316, 4, 113, 4},    // requested envelope mode
};
constexpr OlderFieldGroup SOU_GROUPS[] = {Group(SOU_HEAD), Records(SOU_VOICE, 8, 48, 8352, 48, 117)};

// One struct block of the older format: its tag and room, the current
// block it becomes and where that lives.
struct OlderStructBlock
{
  const char* Tag;
  uint32_t Room;
  const FreezeBlockLayout* Layout;
  const OlderFieldGroup* Groups;
  uint32_t GroupCount;
  void* (*Record)();
};

template <size_t N>
constexpr OlderStructBlock StructBlock(const char* tag, uint32_t room, const FreezeBlockLayout* layout,
                                       const OlderFieldGroup (&groups)[N], void* (*record)())
{
  return {tag, room, layout, groups, static_cast<uint32_t>(N), record};
}

// A raw block: `Room` bytes of a memory area.
struct OlderRawBlock
{
  const char* Tag;
  uint32_t Room;
  uint8_t* (*Place)();
};

enum OlderStructIndex : uint32_t
{
  OLDER_CPU,
  OLDER_REG,
  OLDER_PPU,
  OLDER_DMA,
  OLDER_APU,
  OLDER_ARE,
  OLDER_SOU,
  OLDER_STRUCT_COUNT,
};

const OlderStructBlock OLDER_STRUCT_BLOCKS[OLDER_STRUCT_COUNT] = {
    StructBlock("CPU", 72, &FREEZE_BLOCK_CPU, CPU_GROUPS, []() -> void* { return &g_Cpu; }),
    StructBlock("REG", 16, &FREEZE_BLOCK_REG, REG_GROUPS, []() -> void* { return &g_Reg; }),
    StructBlock("PPU", 3124, &FREEZE_BLOCK_PPU, PPU_GROUPS, []() -> void* { return &g_Ppu; }),
    StructBlock("DMA", 192, &FREEZE_BLOCK_DMA, DMA_GROUPS, []() -> void* { return g_Dma; }),
    StructBlock("APU", 224, &FREEZE_BLOCK_APU, APU_GROUPS, []() -> void* { return &g_SoundCpu; }),
    StructBlock("ARE", 8, &FREEZE_BLOCK_ARE, ARE_GROUPS, []() -> void* { return &g_SpcReg; }),
    StructBlock("SOU", 66864, &FREEZE_BLOCK_SOU, SOU_GROUPS, []() -> void* { return &g_SoundDsp; }),
};

enum OlderRawIndex : uint32_t
{
  OLDER_VRA,
  OLDER_RAM,
  OLDER_SRA,
  OLDER_FIL,
  OLDER_ARA,
  OLDER_RAW_COUNT,
};

const OlderRawBlock OLDER_RAW_BLOCKS[OLDER_RAW_COUNT] = {
    {"VRA", VIDEO_RAM_SIZE, []() { return g_Memory.VideoRam; }},
    {"RAM", WORK_RAM_SIZE, []() { return g_Memory.WorkRam; }},
    {"SRA", 0x10000, []() { return g_Memory.SaveRam; }},
    {"FIL", IO_REGISTER_IMAGE_SIZE, []() { return g_Memory.IoRegisterImagePointer; }},
    {"ARA", SOUND_RAM_SIZE, []() { return g_SoundCtx.Ram; }},
};

constexpr uint32_t NAME_ROOM = 260;
constexpr uint32_t HIROM_ROOM = 65;

// A block read into its own buffer, and the bytes of it the file filled.
struct OlderBuffer
{
  FreezeBuffer Data;
  uint32_t Taken = 0;
};

// The temporaries of one load.
struct LoadedOlderFile
{
  int Version = 0;
  bool HasSound = false;
  OlderBuffer Structs[OLDER_STRUCT_COUNT];
  OlderBuffer Raws[OLDER_RAW_COUNT];
};

bool IsSoundBlock(uint32_t index)
{
  return index >= OLDER_APU;
}

// Moves the image's members over the packed data of the current block; a
// member the file did not reach keeps what `packed` held.
void ConvertOlderImage(const OlderStructBlock& block, const OlderBuffer& image, int version, uint8_t* packed)
{
  const bool v3_cpu = block.Groups == CPU_GROUPS && version == 3;
  const OlderFieldGroup* groups = v3_cpu ? CPU_V3_GROUPS : block.Groups;
  for (uint32_t g = 0; g < block.GroupCount; g++)
  {
    const OlderFieldGroup& group = groups[g];
    for (uint32_t r = 0; r < group.Records; r++)
    {
      for (uint32_t f = 0; f < group.FieldCount; f++)
      {
        const OlderField& field = group.Fields[f];
        for (uint32_t e = 0; e < field.Count; e++)
        {
          const uint32_t from = group.FromBase + r * group.FromStride + field.From + e * field.Width;
          if (from + field.Width > image.Taken)
            continue;
          uint32_t value = GetLittleEndian(image.Data.Bytes.get() + from, field.Width);
          const uint32_t sign = 1u << (8 * field.Width - 1);
          if (field.Signed && field.Width < 4 && (value & sign))
            value |= ~((sign << 1) - 1);
          PutBigEndian(packed + group.ToBase + r * group.ToStride + field.To + e * field.ToWidth, value,
                       field.ToWidth);
        }
      }
    }
  }
  if (block.Groups == PPU_GROUPS && version == 2)
  {
    const uint32_t base = Load16Be(packed + PPU_SPRITE_TILE_BASE);
    PutBigEndian(packed + PPU_SPRITE_TILE_BASE, (base * 2) & 0xFFFF, 2);
    PutBigEndian(packed + PPU_SPRITE_NAME_SELECT, 0, 2);
  }
}

// The current block the older one becomes, over the record as it is now.
FreezeBuffer ConvertToPackedBlock(const OlderStructBlock& block, const OlderBuffer& image, int version)
{
  FreezeBuffer packed;
  const FreezeBlockLayout& layout = *block.Layout;
  packed.Bytes.reset(new (std::nothrow) uint8_t[layout.Length]());
  packed.Size = layout.Length;
  if (!packed.Bytes)
    return packed;
  PackFreezeFields(block.Record(), layout.Fields, layout.FieldCount, packed.Bytes.get());
  ConvertOlderImage(block, image, version, packed.Bytes.get());
  return packed;
}

int ReadOlderBlock(FreezeReader* reader, const char* tag, uint32_t room, OlderBuffer* out)
{
  out->Data.Bytes.reset(new (std::nothrow) uint8_t[room]());
  out->Data.Size = room;
  if (out->Data.Bytes && ReadFreezeBlock(reader, tag, out->Data.Bytes.get(), room, &out->Taken) == 1)
    return 1;
  out->Data.Bytes.reset();
  return -1;
}

// Phase one: the whole file into the temporaries and every value checked.
// Nothing in the machine changes.
int ReadOlderFreezeFile(FreezeReader* reader, LoadedOlderFile* loaded)
{
  uint8_t line[FREEZE_HEADER_SIZE];
  if (ReadFreezeBytes(reader, line, FREEZE_HEADER_SIZE) != FREEZE_HEADER_SIZE ||
      std::memcmp(line, OLDER_FREEZE_SIGNATURE, 8) != 0)
    return -1;
  int version = 0;
  for (uint32_t i = 9; i < 13 && line[i] >= '0' && line[i] <= '9'; i++)
    version = version * 10 + (line[i] - '0');
  if (version > OLDER_FREEZE_LAST_VERSION)
    return -2;
  loaded->Version = version;

  char name[NAME_ROOM] = {};
  uint8_t hirom[HIROM_ROOM];
  if (ReadFreezeBlock(reader, "NAM", reinterpret_cast<uint8_t*>(name), NAME_ROOM) != 1 ||
      ReadFreezeBlock(reader, "HiR", hirom, HIROM_ROOM) != 1)
    return -1;
  name[NAME_ROOM - 1] = 0;
  // This format says so also while a movie runs.
  WarnOfOtherRomState(name, true);

  auto read_struct = [&](uint32_t n)
  {
    const OlderStructBlock& block = OLDER_STRUCT_BLOCKS[n];
    return ReadOlderBlock(reader, block.Tag, block.Room, &loaded->Structs[n]) == 1;
  };
  auto read_raw = [&](uint32_t n)
  {
    const OlderRawBlock& block = OLDER_RAW_BLOCKS[n];
    return ReadOlderBlock(reader, block.Tag, block.Room, &loaded->Raws[n]) == 1;
  };
  for (uint32_t n = OLDER_CPU; n <= OLDER_DMA; n++)
  {
    if (!read_struct(n))
      return -1;
  }
  for (uint32_t n = OLDER_VRA; n <= OLDER_FIL; n++)
  {
    if (!read_raw(n))
      return -1;
  }
  loaded->HasSound = read_struct(OLDER_APU);
  if (loaded->HasSound && (!read_struct(OLDER_ARE) || !read_raw(OLDER_ARA) || !read_struct(OLDER_SOU)))
    return -1;
  if (!FinishFreezeReader(reader))
    return -1;

  for (uint32_t n = 0; n < OLDER_STRUCT_COUNT; n++)
  {
    if (IsSoundBlock(n) && !loaded->HasSound)
      continue;
    const OlderStructBlock& block = OLDER_STRUCT_BLOCKS[n];
    FreezeBuffer packed = ConvertToPackedBlock(block, loaded->Structs[n], version);
    if (!packed || (block.Layout->Accepts && !block.Layout->Accepts(packed.Bytes.get())))
      return -1;
  }
  return 1;
}

// Phase two for a struct block: the record takes the image's members, the
// others keep their reset values.  Phase one checked the members over the
// record as it was before the reset; a short block can pair a member of the
// file with a reset value that does not fit it (an echo position with the
// ring's length), and then the whole record keeps its reset values.
void ApplyOlderStruct(const LoadedOlderFile& loaded, uint32_t n)
{
  const OlderStructBlock& block = OLDER_STRUCT_BLOCKS[n];
  FreezeBuffer packed = ConvertToPackedBlock(block, loaded.Structs[n], loaded.Version);
  if (!packed || (block.Layout->Accepts && !block.Layout->Accepts(packed.Bytes.get())))
    return;
  UnpackFreezeStructBlock(block.Record(), block.Layout->Fields, block.Layout->FieldCount, packed.Bytes.get());
}

void ApplyOlderRaw(const LoadedOlderFile& loaded, uint32_t n)
{
  const OlderBuffer& data = loaded.Raws[n];
  std::memcpy(OLDER_RAW_BLOCKS[n].Place(), data.Data.Bytes.get(), data.Taken);
}

// Phase two: the machine is reset and takes the loaded state.
void ApplyOlderFreezeFile(const LoadedOlderFile& loaded)
{
  ResetMachine();
  SetSoundMuted(true);

  ApplyOlderStruct(loaded, OLDER_CPU);
  // The speed map follows the loaded fast-ROM setting.
  g_Memory.ApplyFastRomSpeed();
  ApplyOlderStruct(loaded, OLDER_REG);
  ApplyOlderStruct(loaded, OLDER_PPU);
  g_PpuInt.coloursChanged = true;
  g_PpuInt.spritesChanged = true;
  BuildBrightnessTable();
  // The frame in progress is not drawn.
  g_PpuInt.renderThisFrame = false;
  ApplyOlderStruct(loaded, OLDER_DMA);
  for (int channel = 0; channel < 8; channel++)
    DropHdmaDataPointer(channel);
  for (uint32_t n = OLDER_VRA; n <= OLDER_FIL; n++)
    ApplyOlderRaw(loaded, n);

  if (loaded.HasSound)
  {
    ApplyOlderStruct(loaded, OLDER_APU);
    ApplyOlderStruct(loaded, OLDER_ARE);
    ApplyOlderRaw(loaded, OLDER_ARA);
    ApplyOlderStruct(loaded, OLDER_SOU);
    SetSoundMuted(false);
  }
  RestartSoundUnitAfterLoad(loaded.HasSound);
  RestoreSoundDspState();

  RebuildMainCpuAfterLoad();
  ScheduleScanlineEventAfter(g_Cpu.EventKind);
}

} // namespace

int ReadOlderFreezeStream(const uint8_t* file, size_t size)
{
  FreezeReader reader;
  StartFreezeReader(&reader, file, size);
  LoadedOlderFile loaded;
  const int result = ReadOlderFreezeFile(&reader, &loaded);
  if (result == 1)
    ApplyOlderFreezeFile(loaded);
  return result;
}
