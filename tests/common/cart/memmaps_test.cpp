/*
 * Checks where the memory map sends CPU addresses for each cartridge layout. A test describes a
 * header, loads an image made from it, and compares chosen addresses with a table of expected
 * areas and offsets. ExpectMap looks up the 4 KB block of an address and checks either the handler
 * kind or the exact host pointer, while ExpectWriteMapFollowsFlags compares the write map with the
 * read map and the ROM flags. The maps live in the global g_Memory, so the checks describe the
 * last cartridge loaded, and a load has to come before them.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/cpu/bus.h"
#include "common/settings.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/machine.h"

namespace
{

constexpr uint32_t KB = 1024;
constexpr uint32_t MB = 1024 * 1024;

// What an address of the read map reaches.
enum class Area
{
  KIND,  // a MemoryBlockKind (value = the kind)
  ROM,   // the image (value = image offset)
  WRAM,  // work RAM
  SRAM,  // save RAM
  IOIMG, // the I/O register image
  XRAM,  // the expansion RAM
};

// The meaning of value depends on area: a block kind for KIND, otherwise a byte offset from the
// start of that area. {0x018000, Area::ROM, 0x008000} says that bank 1 reads the second 32 KB of
// the image.
struct MapCase
{
  uint32_t address;
  Area area;
  uint32_t value;
};

// KIND has no memory behind it and gives nullptr, so ExpectMap deals with that area before it asks
// for a base.
const uint8_t* AreaBase(Area area)
{
  switch (area)
  {
    case Area::ROM: return g_Memory.RomImage;
    case Area::WRAM: return g_Memory.WorkRam;
    case Area::SRAM: return g_Memory.SaveRam;
    case Area::IOIMG: return g_Memory.IoRegisterImagePointer;
    case Area::XRAM: return ExpansionRam;
    default: return nullptr;
  }
}

void ExpectMap(const MapEntry* map, const MapCase* cases, size_t count, const char* layout)
{
  for (size_t i = 0; i < count; i++)
  {
    const MapCase& c = cases[i];
    // One entry covers 4 KB, so the low 12 bits are dropped: $01:8000 uses entry 0x018, and so
    // does $01:8FFF.
    MapEntry entry = map[c.address >> 12];
    SCOPED_TRACE(testing::Message() << layout << " at $" << std::hex << c.address);
    if (c.area == Area::KIND)
      EXPECT_EQ(entry, MapEntry{c.value});
    else
    {
      // An entry is either a small kind number or a host pointer, and HostAddress makes sense just
      // for the pointer. The ASSERT keeps a kind from being used as one; it also leaves the
      // function, so later rows of the table go unchecked.
      ASSERT_FALSE(IsMapKind(entry)) << "kind " << entry;
      EXPECT_EQ(HostAddress(entry, c.address), AreaBase(c.area) + c.value)
          << "offset found " << (HostAddress(entry, c.address) - AreaBase(c.area));
    }
  }
}

// N is deduced from the array, so the count cannot drift from the table. Tables held in a vector,
// or meant for another map, call ExpectMap directly.
template <size_t N> void ExpectReadMap(const MapCase (&cases)[N], const char* layout)
{
  ExpectMap(g_Memory.ReadMap, cases, N, layout);
}

// ROM blocks are dropped from the write map; RAM blocks are written where
// they are read.
void ExpectWriteMapFollowsFlags()
{
  for (uint32_t block = 0; block < MAP_BLOCK_COUNT; block++)
  {
    // ASSERT ends the walk at the first wrong block; a broken layout would otherwise print a
    // failure for thousands of them.
    if (g_Memory.BlockIsRom[block])
      ASSERT_EQ(g_Memory.WriteMap[block], MapEntry{BLOCK_UNMAPPED}) << std::hex << block;
    else
      ASSERT_EQ(g_Memory.WriteMap[block], g_Memory.ReadMap[block]) << std::hex << block;
  }
}

class MemoryLayoutTest : public CartTest
{
protected:
  // A load that fails ends this helper alone; the test then goes on with whatever map was there
  // before.
  void LoadCart(size_t size, const HeaderSpec& spec) { ASSERT_TRUE(Load(MakeCartImage(size, spec))); }
};

TEST_F(MemoryLayoutTest, StandardLoRom)
{
  LoadCart(1 * MB, HeaderSpec{});
  // From $8000 up, the offset is (bank AND 0x7F) * 0x8000 plus the low 15 bits: $3F:C000 gives
  // 0x1F8000 + 0x4000 = 0x1FC000. In the lower half of banks $40 and up, the bank is taken AND
  // 0x3F, so $6F:0000 gives 0x2F * 0x8000 = 0x178000. Offsets are not wrapped at the 1 MB image
  // size; the expected pointers may lie behind the image, and the table compares them without
  // reading.
  const MapCase cases[] = {
      {0x000000, Area::WRAM, 0x0000},           {0x001FFF, Area::WRAM, 0x1FFF},
      {0x3F1234, Area::WRAM, 0x1234},           {0x002000, Area::KIND, BLOCK_PPU_REGS},
      {0x003FFF, Area::KIND, BLOCK_PPU_REGS},   {0x004000, Area::KIND, BLOCK_CPU_REGS},
      {0x005FFF, Area::KIND, BLOCK_CPU_REGS},   {0x006000, Area::XRAM, 0x0000},
      {0x3F7FFF, Area::XRAM, 0x1FFF},           {0x806000, Area::XRAM, 0x0000},
      {0x008000, Area::ROM, 0x000000},          {0x00FFFF, Area::ROM, 0x007FFF},
      {0x018000, Area::ROM, 0x008000},          {0x3FC000, Area::ROM, 0x1FC000},
      {0x808000, Area::ROM, 0x000000},          {0xBF8000, Area::ROM, 0x1F8000},
      {0x400000, Area::ROM, 0x000000}, // lower half: L3
      {0x408000, Area::ROM, 0x200000}, // upper half: L
      {0x6F0000, Area::ROM, 0x178000},          {0x780000, Area::ROM, 0x1C0000},
      {0xC00000, Area::ROM, 0x000000},          {0xFF8000, Area::ROM, 0x3F8000},
      {0x700000, Area::KIND, BLOCK_SRAM_LOROM}, {0x77FFFF, Area::KIND, BLOCK_SRAM_LOROM},
      {0x7E0000, Area::WRAM, 0x00000},          {0x7FFFFF, Area::WRAM, 0x1FFFF},
  };
  ExpectReadMap(cases, "LoROM");
  ExpectWriteMapFollowsFlags();
  EXPECT_EQ(g_Memory.BlockIsRam[0x000], 1);
  EXPECT_EQ(g_Memory.BlockIsRam[0x700], 1);
  EXPECT_EQ(g_Memory.BlockIsRom[0x008], 1);
  // Register pages are neither dropped from the write map nor treated as ROM, so writes reach the
  // same handler as reads.
  EXPECT_EQ(g_Memory.BlockIsRom[0x002], 0);
  // The bus reads the payload through the map.
  EXPECT_EQ(ReadBusByte(0x018001), g_Memory.RomImage[0x8001]);
}

TEST_F(MemoryLayoutTest, LoRomCoprocessorWindows)
{
  HeaderSpec dsp;
  dsp.type = 0x03;
  LoadCart(1 * MB, dsp);
  // The DSP window takes $8000-$FFFF of banks $30-$3F and the lower half of $E0-$EF. The ROM rows
  // sit just outside: $2F:8000 is 0x2F * 0x8000 = 0x178000, and $F0:0000 is 0x30 * 0x8000 =
  // 0x180000.
  const MapCase dsp_cases[] = {
      {0x006000, Area::KIND, BLOCK_DSP_CHIP}, {0xBF7000, Area::KIND, BLOCK_DSP_CHIP},
      {0x308000, Area::KIND, BLOCK_DSP_CHIP}, {0xBFF000, Area::KIND, BLOCK_DSP_CHIP},
      {0x2F8000, Area::ROM, 0x178000},        {0xE00000, Area::KIND, BLOCK_DSP_CHIP},
      {0xEFF000, Area::KIND, BLOCK_DSP_CHIP}, {0xF00000, Area::ROM, 0x180000},
  };
  ExpectReadMap(dsp_cases, "DSP LoROM");

  HeaderSpec c4;
  c4.type = 0xF3;
  // With type 0xF3 this title brings the ST-018 window at $3000 as well as the C4 registers at
  // $6000.
  c4.title = "MEGAMAN X2";
  LoadCart(1 * MB, c4);
  // $30:8000 is ROM again, which shows that the DSP window of the cartridge before did not survive
  // the new load.
  const MapCase c4_cases[] = {
      {0x006000, Area::KIND, BLOCK_C4_REGS}, {0x807000, Area::KIND, BLOCK_C4_REGS},
      {0x003000, Area::KIND, BLOCK_ST018},   {0x002000, Area::KIND, BLOCK_PPU_REGS},
      {0x308000, Area::ROM, 0x180000},
  };
  ExpectReadMap(c4_cases, "C4 LoROM");

  HeaderSpec obc1;
  obc1.type = 0x25;
  LoadCart(1 * MB, obc1);
  // $3000 goes back to the PPU registers, so the ST-018 window is gone too.
  const MapCase obc1_cases[] = {{0x006000, Area::KIND, BLOCK_OBC1}, {0x003000, Area::KIND, BLOCK_PPU_REGS}};
  ExpectReadMap(obc1_cases, "OBC1 LoROM");
  ExpectWriteMapFollowsFlags();
}

TEST_F(MemoryLayoutTest, StandardHiRomWrapsBanksAtTheImageSize)
{
  HeaderSpec spec;
  spec.header = 0xFFC0;
  spec.map_mode = 0x21;
  LoadCart(3 * MB, spec);
  // The offsets below hold for HiROM alone, so a header scored as LoROM stops the test here.
  ASSERT_TRUE(g_Memory.IsHiRom);
  // HiROM keeps all 16 address bits and takes the bank AND 0x3F as the upper part, then wraps at
  // the image size. $7D:0000 gives 0x3D0000 - 0x300000 = 0x0D0000, and $3F:8000 gives 0x3F8000 -
  // 0x300000 = 0x0F8000. Save RAM at $6000 begins at bank $30; bank $20 has none.
  const MapCase cases[] = {
      {0xF00000, Area::ROM, 0x000000}, // (0x30 << 16) mod 3 MB
      {0xC10000, Area::ROM, 0x010000},          {0xEF1234, Area::ROM, 0x2F1234},
      {0x400000, Area::ROM, 0x000000},          {0x7D0000, Area::ROM, 0x0D0000},
      {0x008000, Area::ROM, 0x008000},          {0x2FFFFF, Area::ROM, 0x2FFFFF},
      {0x3F8000, Area::ROM, 0x0F8000},          {0x206000, Area::KIND, BLOCK_UNMAPPED},
      {0x306000, Area::KIND, BLOCK_SRAM_HIROM}, {0xBF7000, Area::KIND, BLOCK_SRAM_HIROM},
      {0x700000, Area::KIND, BLOCK_SRAM_LOROM}, {0x7E0000, Area::WRAM, 0},
  };
  ExpectReadMap(cases, "HiROM");
  ExpectWriteMapFollowsFlags();
  EXPECT_EQ(g_Memory.BlockIsRam[0x306], 1);
}

TEST_F(MemoryLayoutTest, ExtendedHiRomReadsFromFourMegabytes)
{
  HeaderSpec spec;
  spec.header = 0xFFC0;
  spec.map_mode = 0x25;
  LoadCart(6 * MB, spec);
  // Banks $C0-$FF read the first 4 MB, while the lower banks start 4 MB into the image. $5F:0000
  // is 0x1F0000 + 0x400000 = 0x5F0000, the last 64 KB of the 6 MB; one bank further the offset
  // wraps to 0.
  const MapCase cases[] = {
      {0x008000, Area::ROM, 4 * MB + 0x8000},
      {0x808000, Area::ROM, 4 * MB + 0x8000},
      {0xC00000, Area::ROM, 0},
      {0x600000, Area::ROM, 0}, // 6 MB mod 6 MB
      {0x5F0000, Area::ROM, 0x5F0000},
      {0x3F8000, Area::ROM, 0x1F8000}, // (0x3F0000 + 4 MB) mod 6 MB
      {0x306000, Area::KIND, BLOCK_SRAM_HIROM},
      {0x006000, Area::KIND, BLOCK_UNMAPPED},
      {0xFF0000, Area::ROM, 0x3F0000},
  };
  ExpectReadMap(cases, "extended HiROM");
  ExpectWriteMapFollowsFlags();
}

TEST_F(MemoryLayoutTest, ExtendedHiRomConversionRotatesTheRegions)
{
  HeaderSpec spec;
  spec.header = 0xFFC0;
  spec.map_mode = 0x25;
  spec.game_code = "ATVJ";
  auto image = MakeCartImage(6 * MB, spec, 7);
  // 0xFFB2 is where a HiROM header keeps its game code. Placed in the second 2 MB region, these
  // letters land at 0xFFB2 of the converted image, because that region moves to the front.
  std::memcpy(image.data() + 2 * MB + 0xFFB2, "ATV", 3);
  ASSERT_TRUE(Load(image));
  // The first, one middle and the last byte of a 2 MB region. The three regions move round by one:
  // the second comes first, the third follows, and the old first one ends up at 4 MB.
  for (uint32_t offset : {0u, 0x123456u, 2 * MB - 1})
  {
    EXPECT_EQ(g_Memory.RomImage[offset], image[2 * MB + offset]);
    EXPECT_EQ(g_Memory.RomImage[2 * MB + offset], image[4 * MB + offset]);
    EXPECT_EQ(g_Memory.RomImage[4 * MB + offset], image[offset]);
  }
  // The image room past the six megabytes is left zero.
  for (size_t offset = 6 * MB; offset < ROM_IMAGE_ROOM; offset += 4096)
    ASSERT_EQ(g_Memory.RomImage[offset], 0) << offset;
}

// The extended map bytes ($25, $35) on images of 4 MB or less: no layout of
// that kind fits, so nothing is converted and the cartridge keeps the layout
// its header scores chose, with every byte of the image where it was.
TEST_F(MemoryLayoutTest, SmallImagesWithTheExtendedMapByteKeepTheirLayout)
{
  struct Row
  {
    const char* name;
    uint32_t size;
    uint32_t header;
    uint8_t map_mode;
    uint32_t offset_at_008000; // image offset read at $00:8000
    // For LoROM this is 0x40 * 0x8000 = 2 MB even when the image has just 384 KB. For HiROM both
    // addresses read offset 0x8000.
    uint32_t offset_at_C08000; // and at $C0:8000
  } rows[] = {
      {"384 KB LoROM, $35", 384 * KB, 0x7FC0, 0x35, 0, 2 * MB},
      {"384 KB LoROM, $25", 384 * KB, 0x7FC0, 0x25, 0, 2 * MB},
      {"4 MB LoROM, $35", 4 * MB, 0x7FC0, 0x35, 0, 2 * MB},
      {"3 MB HiROM, $25", 3 * MB, 0xFFC0, 0x25, 0x8000, 0x8000},
      {"3 MB HiROM, $35", 3 * MB, 0xFFC0, 0x35, 0x8000, 0x8000},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    HeaderSpec spec;
    spec.header = row.header;
    spec.map_mode = row.map_mode;
    auto image = MakeCartImage(row.size, spec, 9);
    ASSERT_TRUE(Load(image));
    // The message check catches a conversion that was started, the memcmp below one that moved
    // bytes silently.
    EXPECT_FALSE(MessageShown("ROM image is in interleaved format - converting..."));
    EXPECT_EQ(g_Memory.IsHiRom, row.header == 0xFFC0 ? 1 : 0);
    EXPECT_EQ(std::memcmp(g_Memory.RomImage, image.data(), image.size()), 0) << "the image was changed";
    const MapCase cases[] = {
        {0x008000, Area::ROM, row.offset_at_008000},
        {0xC08000, Area::ROM, row.offset_at_C08000},
    };
    ExpectReadMap(cases, row.name);
    // The reset vector lies 0x3C bytes into the header: 0x7FFC in a LoROM image, 0xFFFC in a HiROM
    // one. Either way the CPU must find it at $00:FFFC, low byte first.
    uint32_t reset = row.header + 0x3C;
    EXPECT_EQ(ReadBusByte(0x00FFFC) | (ReadBusByte(0x00FFFD) << 8), image[reset] | (image[reset + 1] << 8));
  }
}

TEST_F(MemoryLayoutTest, LinearHighBanksAndSetaLayout)
{
  HeaderSpec linear;
  linear.header = 0xFFC0;
  linear.map_mode = 0x22;
  LoadCart(2 * MB, linear);
  // Low banks hold 32 KB each, so $01:8000 is offset 0x8000. Banks $40 and $C0 upward are linear
  // with 64 KB each, so $C1:0000 is offset 0x10000 and $40:8000 is the same byte as $01:8000.
  const MapCase linear_cases[] = {
      {0x006000, Area::KIND, BLOCK_DSP_CHIP}, // whatever the type byte says
      {0x008000, Area::ROM, 0},
      {0x408000, Area::ROM, 0x8000},
      {0xC10000, Area::ROM, 0x10000},
      {0x018000, Area::ROM, 0x8000},
  };
  ExpectReadMap(linear_cases, "linear high banks");

  HeaderSpec seta;
  seta.type = 0xF6;
  LoadCart(3 * MB, seta);
  // The bank is taken AND 0x5F before it is multiplied by 0x8000, so $60 and $E0 both read from 2
  // MB. Bank $5F gives 0x2F8000, the last 32 KB of the 3 MB image. Between ROM and save RAM the
  // chip answers at $60:0000-$60:3FFF and from $68, while $60:4000 stays unmapped.
  const MapCase seta_cases[] = {
      {0x608000, Area::ROM, 0x40 * 0x8000}, // 0x60 AND 0x5F = 0x40: 2 MB
      {0x5F8000, Area::ROM, 0x5F * 0x8000},
      {0xE08000, Area::ROM, 0x40 * 0x8000},
      {0x008000, Area::ROM, 0},
      {0x600000, Area::KIND, BLOCK_SETA_DSP},
      {0x603000, Area::KIND, BLOCK_SETA_DSP},
      {0x604000, Area::KIND, BLOCK_UNMAPPED},
      {0x680000, Area::KIND, BLOCK_SETA_DSP},
      {0x400000, Area::KIND, BLOCK_UNMAPPED},
      {0x006000, Area::XRAM, 0},
      {0x700000, Area::KIND, BLOCK_SRAM_LOROM},
  };
  ExpectReadMap(seta_cases, "Seta");
  // The chip's block counts as RAM although a handler serves it.
  EXPECT_EQ(g_Memory.BlockIsRam[0x680], 1);
  ExpectWriteMapFollowsFlags();
}

TEST_F(MemoryLayoutTest, SuperFxDoublesTheImageAndMapsItsRam)
{
  HeaderSpec spec;
  spec.type = 0x13;
  LoadCart(1 * MB, spec);
  // Save RAM is reached by host pointer here, not through a handler. Banks $40-$5F are linear and
  // wrap at the image size: $5F:0000 gives 0x1F0000 mod 1 MB = 0xF0000.
  const MapCase cases[] = {
      {0x006000, Area::SRAM, 0},       {0x807FFF, Area::SRAM, 0x1FFF}, {0x700000, Area::SRAM, 0},
      {0x710000, Area::SRAM, 0x10000}, {0x400000, Area::ROM, 0},       {0x5F0000, Area::ROM, 0xF0000},
      {0x008000, Area::ROM, 0},        {0x7E0000, Area::WRAM, 0},
  };
  ExpectReadMap(cases, "Super FX");
  ExpectWriteMapFollowsFlags();
  // From 2 MB on, each 32 KB bank of the image fills both halves of a 64 KB slot. Bank 31, the
  // last of the 1 MB image, goes to 2 MB + 31 * 64 KB and ends exactly at 4 MB.
  for (uint32_t k : {0u, 5u, 31u})
  {
    EXPECT_EQ(std::memcmp(g_Memory.RomImage + 2 * MB + 64 * KB * k, g_Memory.RomImage + 32 * KB * k, 32 * KB),
              0);
    EXPECT_EQ(std::memcmp(g_Memory.RomImage + 2 * MB + 64 * KB * k + 32 * KB, g_Memory.RomImage + 32 * KB * k,
                          32 * KB),
              0);
  }
}

TEST_F(MemoryLayoutTest, Sa1MapsBwRamAndItsOwnView)
{
  HeaderSpec spec;
  spec.map_mode = 0x23;
  spec.type = 0x35;
  LoadCart(2 * MB, spec);
  // BW-RAM repeats every two banks, 128 KB, from $40 to $7D: $42 equals $40, and the odd bank $7D
  // reads from 0x10000.
  const MapCase cases[] = {
      {0x401234, Area::SRAM, 0x01234},
      {0x421234, Area::SRAM, 0x01234}, // the same byte
      {0x411234, Area::SRAM, 0x11234},
      {0x7D0000, Area::SRAM, 0x10000},
      {0x003000, Area::IOIMG, 0x3000},
      {0x803FFF, Area::IOIMG, 0x3FFF},
      {0x006000, Area::KIND, BLOCK_BWRAM},
      {0x002000, Area::KIND, BLOCK_PPU_REGS},
      {0x008000, Area::ROM, 0},
      {0x818000, Area::ROM, 0x8000},
      {0xC00000, Area::ROM, 0},
      {0xDF0000, Area::ROM, 0x1F0000},
      {0x7E0000, Area::WRAM, 0},
  };
  ExpectReadMap(cases, "SA-1");
  // The second processor sees the 4 KB at image offset 0x3000 both at $0000 and at $3000 in the
  // main map's terms; the rows here check the $0000 copy.
  const MapCase sa1_cases[] = {
      {0x000000, Area::IOIMG, 0x3000},
      {0x800FFF, Area::IOIMG, 0x3FFF},
      {0x001000, Area::KIND, BLOCK_UNMAPPED},
      {0x600000, Area::KIND, BLOCK_BWRAM_BITMAP},
      {0x6FFFFF, Area::KIND, BLOCK_BWRAM_BITMAP},
      {0x008000, Area::ROM, 0},
      {0x401234, Area::SRAM, 0x1234},
  };
  ExpectMap(g_Sa1Map.ReadMap, sa1_cases, std::size(sa1_cases), "SA-1's own read map");
  // The count 5 stops before the ROM row, whose read pointer does not apply to writes. New rows
  // meant for both maps must go in front of it.
  ExpectMap(g_Sa1Map.WriteMap, sa1_cases, 5, "SA-1's own write map");

  // The main CPU's BW-RAM window at $6000-$7FFF starts on the first 8 KB of
  // BW-RAM, as after the SA-1's reset, in every system bank.
  g_Memory.SaveRam[0x1FFF] = 0x3C;
  WriteBusByte(0x006000, 0x5A);
  EXPECT_EQ(g_Memory.SaveRam[0], 0x5A);
  EXPECT_EQ(ReadBusByte(0xBF7FFF), 0x3C);
}

TEST_F(MemoryLayoutTest, Spc7110AndItsSaveRamWindow)
{
  HeaderSpec spec;
  spec.header = 0xFFC0;
  spec.map_mode = 0x3A;
  spec.type = 0xF5;
  spec.sram_code = 3;
  LoadCart(2 * MB, spec);
  const MapCase cases[] = {
      {0x500000, Area::KIND, BLOCK_SPC7110_PORT},
      {0xD00000, Area::KIND, BLOCK_SPC7110_ROM},
      {0xFFFFFF, Area::KIND, BLOCK_SPC7110_ROM},
      {0x006000, Area::KIND, BLOCK_SRAM_HIROM},
      {0x306000, Area::KIND, BLOCK_SRAM_HIROM},
      {0x806000, Area::KIND, BLOCK_UNMAPPED},
      {0xC10000, Area::ROM, 0x10000},
      {0x008000, Area::ROM, 0x8000},
  };
  ExpectReadMap(cases, "SPC7110");
  // The port can be read through its handler, but writes to the same block go nowhere.
  EXPECT_EQ(g_Memory.WriteMap[0x500], MapEntry{BLOCK_UNMAPPED});

  // The value 0x00 makes the window read-only and 0x80 opens it again. Four blocks change,
  // $6000-$7FFF in banks $00 and $30; bank $01 keeps its normal handler, as the check of block
  // 0x016 shows.
  g_Memory.SwitchSpc7110SaveRamWindow(0x00);
  for (uint32_t block : {0x006u, 0x007u, 0x306u, 0x307u})
  {
    EXPECT_EQ(g_Memory.ReadMap[block], MapEntry{BLOCK_SRAM_READ_ONLY});
    EXPECT_EQ(g_Memory.WriteMap[block], MapEntry{BLOCK_SRAM_READ_ONLY});
  }
  EXPECT_EQ(g_Memory.ReadMap[0x016], MapEntry{BLOCK_SRAM_HIROM});
  g_Memory.SwitchSpc7110SaveRamWindow(0x80);
  EXPECT_EQ(g_Memory.WriteMap[0x306], MapEntry{BLOCK_SRAM_HIROM});
}

TEST_F(MemoryLayoutTest, SufamiTurboAdapter)
{
  HeaderSpec spec;
  // The title alone asks for the adapter layout; the other header fields keep their defaults.
  spec.title = "ADD-ON BASE CASSETE";
  auto image = MakeCartImage(2 * MB, spec);
  // The game's own title is put 16 bytes into the second megabyte. It has 14 letters and 8 blanks,
  // and the loader must report it without the blanks in place of the adapter's title.
  std::memcpy(image.data() + 1 * MB + 16, "FIRST CASSETTE        ", 22);
  ASSERT_TRUE(Load(image));
  EXPECT_STREQ(g_Memory.RomName, "FIRST CASSETTE");
  EXPECT_EQ(g_Settings.SufamiTurbo, 1);
  EXPECT_EQ(g_Settings.AllowMultiPlayer5, 0);
  EXPECT_EQ(g_Memory.SaveRamSizeCode, 3);
  EXPECT_STREQ(g_Memory.DescribeContents(), "ROM+SFMTURBO");
  // Both halves of bank $40 read 0x40 * 0x8000 = 0x200000, and $70:0000 reads 0x70 * 0x8000 =
  // 0x380000, where a plain LoROM cartridge would have save RAM.
  const MapCase cases[] = {
      {0x600000, Area::KIND, BLOCK_SRAM_LOROM},
      {0x67FFFF, Area::KIND, BLOCK_SRAM_LOROM},
      {0x400000, Area::ROM, 0x200000},
      {0x408000, Area::ROM, 0x200000},
      {0x700000, Area::ROM, 0x380000},
      {0x006000, Area::KIND, BLOCK_UNMAPPED},
      {0x008000, Area::ROM, 0},
      {0x7F0000, Area::WRAM, 0x10000},
  };
  ExpectReadMap(cases, "Sufami Turbo");
  ExpectWriteMapFollowsFlags();
}

TEST_F(MemoryLayoutTest, TitleSelectedLoRomVariants)
{
  // Rows differ in length, so each holds a vector. The header is the same for all of them apart
  // from the title, which makes the title the one thing that selects the layout.
  struct Variant
  {
    const char* title;
    std::vector<MapCase> cases;
  } variants[] = {
      {"DERBY STALLION 96",
       {{0x808000, Area::ROM, 2 * MB},
        {0x9F8000, Area::ROM, 2 * MB + 0x1F * 0x8000},
        {0xA08000, Area::ROM, 1 * MB},
        {0x400000, Area::ROM, 0x200000},
        {0x408000, Area::ROM, 0x200000},
        {0x700000, Area::SRAM, 0},
        {0x710000, Area::SRAM, 0x8000}, // consecutive banks overlap by 32 KB
        {0x73FFFF, Area::SRAM, 0x18000 + 0xFFFF},
        {0x740000, Area::ROM, 0x3A0000},
        {0x006000, Area::KIND, BLOCK_UNMAPPED}}},
      {"RPG-TCOOL 2", {{0x808000, Area::ROM, 0}, {0x700000, Area::SRAM, 0}, {0xC00000, Area::ROM, 0x200000}}},
      {"DEZAEMON  ",
       {{0x402000, Area::KIND, BLOCK_PPU_REGS},
        {0x408000, Area::ROM, 0},
        {0xC00000, Area::WRAM, 0},
        {0x808000, Area::ROM, 0},
        {0x700000, Area::SRAM, 0},
        {0x742000, Area::KIND, BLOCK_PPU_REGS}}},
      {"demon's crest",
       {{0x700000, Area::KIND, BLOCK_SRAM_LOROM},
        {0x782000, Area::KIND, BLOCK_PPU_REGS},
        {0x788000, Area::ROM, 0x1C0000},
        {0xC04000, Area::KIND, BLOCK_CPU_REGS}}},
  };
  for (const Variant& v : variants)
  {
    HeaderSpec spec;
    spec.title = v.title;
    spec.type = 0x03; // the variants clear the DSP flag
    LoadCart(4 * MB, spec);
    // Left set, the flag would put the DSP handler at $6000 and $30:8000, as in the DSP LoROM
    // table.
    EXPECT_EQ(g_Settings.DSP1, 0) << v.title;
    ExpectMap(g_Memory.ReadMap, v.cases.data(), v.cases.size(), v.title);
    ExpectWriteMapFollowsFlags();
  }
}

TEST_F(MemoryLayoutTest, SatellaviewLayouts)
{
  HeaderSpec lo;
  auto image = MakeCartImage(1 * MB, lo);
  // 0x7FD4 is 0x7FC0 + 0x14, the last of the 21 title bytes. A zero there makes the loader treat
  // the image as a Satellaview cartridge.
  image[0x7FD4] = 0;
  // The image is loaded under a path in this folder, so the BIOS lies beside it.
  const std::string bios_folder = MakeFolderWithSatellaviewBios();
  ASSERT_TRUE(Load(image, (bios_folder + "/bsx.sfc").c_str()));
  // Banks $10-$17 show 4 KB of save RAM each at $5000: $17:5FFF is 7 * 0x1000 + 0xFFF = 0x7FFF.
  // Banks $70-$76 continue from 0x10000 with 64 KB each and end at 0x7FFFF.
  const MapCase lo_cases[] = {
      {0x105000, Area::SRAM, 0x0000},         {0x175FFF, Area::SRAM, 0x7FFF},
      {0x185000, Area::KIND, BLOCK_CPU_REGS}, {0x700000, Area::SRAM, 0x10000},
      {0x76FFFF, Area::SRAM, 0x7FFFF},        {0x770000, Area::ROM, 0x77 * 0x8000},
      {0x778000, Area::ROM, 0x77 * 0x8000},   {0x400000, Area::ROM, 0x200000},
      {0xC08000, Area::ROM, 0x200000},        {0x008000, Area::ROM, 0},
  };
  ExpectReadMap(lo_cases, "Satellaview LoROM");
  // Bank $77 is writable: RAM, not ROM.
  EXPECT_EQ(g_Memory.BlockIsRam[0x770], 1);
  // The block points into the ROM image yet must stay writable, so the ROM flag has to be off or
  // the write map would drop it.
  EXPECT_EQ(g_Memory.BlockIsRom[0x770], 0);
  ExpectWriteMapFollowsFlags();

  HeaderSpec hi;
  hi.header = 0xFFC0;
  hi.map_mode = 0x21;
  image = MakeCartImage(2 * MB, hi);
  // The same title byte as before, now counted from the HiROM header: 0xFFC0 + 0x14.
  image[0xFFD4] = 0;
  ASSERT_TRUE(Load(image, (bios_folder + "/bsx.sfc").c_str()));
  ASSERT_TRUE(g_Memory.IsHiRom);
  const MapCase hi_cases[] = {
      {0x770000, Area::ROM, 0x370000}, {0x008000, Area::ROM, 0x8000}, {0x3F6000, Area::KIND, BLOCK_UNMAPPED},
      {0xC10000, Area::ROM, 0x10000},  {0x105000, Area::SRAM, 0},     {0x700000, Area::SRAM, 0x10000},
  };
  ExpectReadMap(hi_cases, "Satellaview HiROM");
  ExpectWriteMapFollowsFlags();
}

} // namespace
