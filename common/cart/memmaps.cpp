// The cartridge layouts: one builder per memory map.  Each builder reads top
// to bottom like the cartridge's map: bank ranges, then the address range
// within the bank and what answers there.
//
// Notation of the offset helpers (b = bank, a = address within the bank):
//   L(b)  = (b & 0x7F) x 32 KB + (a - 0x8000)     LoROM, $8000-$FFFF
//   L3(b) = (b & 0x3F) x 32 KB + (a & 0x7FFF)     LoROM, folded to 64 banks
//   H(b)  = ((b & 0x3F) x 64 KB mod size) + a     HiROM, 64 KB per bank
// Offsets past the loaded size read the zero fill behind the image; every
// offset stays below MAX_ROM_SIZE + 64 KB, inside the ROM block and its guard.
#include <algorithm>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/settings.h"

namespace
{

enum BlockFlags : uint8_t
{
  PLAIN = 0,
  RAM = 1, // BlockIsRam: reads may start an idle loop
  ROM = 2, // BlockIsRom: writes are dropped
};

constexpr uint32_t KB = 1024;
constexpr uint32_t MB = 1024 * 1024;

// An address window onto the same offsets of a buffer.
size_t SameOffset(uint32_t, uint32_t a)
{
  return a;
}

// $6000-$7FFF windows onto the start of a buffer.
size_t FromWindowStart(uint32_t, uint32_t a)
{
  return a - 0x6000;
}

// Banks $7E-$7F: the 128 KB of work RAM.
size_t WorkRamBanks(uint32_t bank, uint32_t a)
{
  return (bank - 0x7E) * 0x10000 + a;
}

void SetBlock(CMemory& m, uint32_t block, MapEntry entry, uint8_t flags)
{
  m.ReadMap[block] = entry;
  m.BlockIsRam[block] = (flags & RAM) ? 1 : 0;
  m.BlockIsRom[block] = (flags & ROM) ? 1 : 0;
}

// Every block of banks first..last whose addresses lie in lo..hi (4 KB
// aligned, hi inclusive) gets the kind.
void MapKind(CMemory& m, uint32_t first, uint32_t last, uint32_t lo, uint32_t hi, MemoryBlockKind kind,
             uint8_t flags = PLAIN)
{
  for (uint32_t bank = first; bank <= last; bank++)
  {
    for (uint32_t sub = lo >> 12; sub <= (hi >> 12); sub++)
      SetBlock(m, (bank << 4) | sub, kind, flags);
  }
}

// Every block of banks first..last in lo..hi maps host memory: the byte of
// address a in bank b is at base + offset(b, a).  The offset must be linear
// within a 4 KB block.
template <typename Offset>
void MapHost(CMemory& m, uint32_t first, uint32_t last, uint32_t lo, uint32_t hi, uint8_t* base,
             Offset offset, uint8_t flags)
{
  for (uint32_t bank = first; bank <= last; bank++)
  {
    for (uint32_t sub = lo >> 12; sub <= (hi >> 12); sub++)
    {
      uint32_t block = (bank << 4) | sub;
      SetBlock(m, block, MapBaseFor(base + offset(bank, sub << 12), block), flags);
    }
  }
}

template <typename Offset>
void MapRom(CMemory& m, uint32_t first, uint32_t last, uint32_t lo, uint32_t hi, Offset offset)
{
  MapHost(m, first, last, lo, hi, m.RomImage, offset, ROM);
}

// $0000-$1FFF work RAM, $2000-$3FFF PPU registers, $4000-$5FFF CPU registers.
void MapSystemArea(CMemory& m, uint32_t first, uint32_t last)
{
  MapHost(m, first, last, 0x0000, 0x1FFF, m.WorkRam, SameOffset, RAM);
  MapKind(m, first, last, 0x2000, 0x3FFF, BLOCK_PPU_REGS);
  MapKind(m, first, last, 0x4000, 0x5FFF, BLOCK_CPU_REGS);
}

// The same 8 KB at $6000-$7FFF of every bank given.
void MapExpansionRam(CMemory& m, uint32_t first, uint32_t last)
{
  MapHost(m, first, last, 0x6000, 0x7FFF, ExpansionRam, FromWindowStart, PLAIN);
}

size_t LoRom(uint32_t bank, uint32_t a)
{
  return (bank & 0x7F) * 0x8000 + (a - 0x8000);
}

size_t LoRomFolded(uint32_t bank, uint32_t a)
{
  return (bank & 0x3F) * 0x8000 + (a & 0x7FFF);
}

// Both halves of the bank read the same 32 KB of a LoROM image.
size_t LoRomBothHalves(uint32_t bank, uint32_t a)
{
  return (bank & 0x7F) * 0x8000 + (a & 0x7FFF);
}

struct HiRom
{
  uint32_t size; // never 0: the loader refuses images below 8 KB
  size_t operator()(uint32_t bank, uint32_t a) const { return ((bank & 0x3F) << 16) % size + a; }
};

HiRom HiRomOf(const CMemory& m)
{
  return HiRom{std::max<uint32_t>(m.LoadedRomSize, 1)};
}

} // namespace

// The standard LoROM cartridge; the co-processors that sit at $6000-$7FFF (DSP,
// C4, OBC1) and the ST-018 at $3000-$3FFF replace what would be there.
void CMemory::MapLoRomWithCoprocessors()
{
  const EmulatorSettings& s = g_Settings;
  for (uint32_t half : {0x00u, 0x80u})
  {
    MapSystemArea(*this, half, half + 0x3F);
    if (s.DSP1)
      MapKind(*this, half, half + 0x3F, 0x6000, 0x7FFF, BLOCK_DSP_CHIP);
    else if (s.C4)
      MapKind(*this, half, half + 0x3F, 0x6000, 0x7FFF, BLOCK_C4_REGS);
    else if (s.OBC1)
      MapKind(*this, half, half + 0x3F, 0x6000, 0x7FFF, BLOCK_OBC1);
    else
      MapExpansionRam(*this, half, half + 0x3F);
    if (s.SetaDsp == 3)
      MapKind(*this, half, half + 0x3F, 0x3000, 0x3FFF, BLOCK_ST018);
    MapRom(*this, half, half + 0x3F, 0x8000, 0xFFFF, LoRom);
    // The DSP answers in the upper half of banks $30-$3F and $B0-$BF.
    if (s.DSP1)
      MapKind(*this, half + 0x30, half + 0x3F, 0x8000, 0xFFFF, BLOCK_DSP_CHIP);
  }
  for (auto [first, last] : {std::pair{0x40u, 0x6Fu}, {0x78u, 0x7Du}, {0xC0u, 0xFFu}})
  {
    MapRom(*this, first, last, 0x0000, 0x7FFF, LoRomFolded);
    MapRom(*this, first, last, 0x8000, 0xFFFF, LoRom);
  }
  if (s.DSP1)
    MapKind(*this, 0xE0, 0xEF, 0x0000, 0xFFFF, BLOCK_DSP_CHIP);
  MapWorkRamAndSram();
  BuildWriteMap();
}

void CMemory::MapHiRomWithCoprocessors()
{
  HiRom hirom = HiRomOf(*this);
  for (uint32_t half : {0x00u, 0x80u})
  {
    MapSystemArea(*this, half, half + 0x3F);
    MapKind(*this, half, half + 0x2F, 0x6000, 0x7FFF, g_Settings.DSP1 ? BLOCK_DSP_CHIP : BLOCK_UNMAPPED);
    MapKind(*this, half + 0x30, half + 0x3F, 0x6000, 0x7FFF, BLOCK_SRAM_HIROM, RAM);
    MapRom(*this, half, half + 0x3F, 0x8000, 0xFFFF, hirom);
  }
  for (auto [first, last] : {std::pair{0x40u, 0x6Fu}, {0x78u, 0x7Du}, {0xC0u, 0xFFu}})
    MapRom(*this, first, last, 0x0000, 0xFFFF, hirom);
  MapWorkRamAndSram();
  BuildWriteMap();
}

// Map mode $25: up to 6 MB, banks $00-$7D reading the image from 4 MB on.
void CMemory::MapExtendedHiRom(bool special_interleave)
{
  uint8_t* rom = RomImage;
  bool convert = special_interleave;
  if (LoadedRomSize == 6 * MB && std::memcmp(RomId, "ATV", 3) == 0 &&
      std::memcmp(rom + 2 * MB + 0xFFB2, "ATV", 3) == 0)
    convert = true;
  if (!special_interleave && LoadedRomSize == 5 * MB &&
      std::memcmp(RomName, "DAIKAIJYUMONOGATARI2", 20) == 0 && std::memcmp(RomId, "AE6J", 4) == 0 &&
      std::memcmp(rom + 4 * MB + 0xFFB0, "18AE6J", 6) != 0)
  {
    // This title's 5 MB image lacks the gap at 1 MB that the conversion
    // below expects; it is also an NTSC game whatever its region byte says.
    std::memmove(rom + 2 * MB, rom + 1 * MB, 4 * MB);
    if (!g_Settings.ForceNTSC && !g_Settings.ForcePAL)
      g_Settings.ForceNTSC = 1;
    convert = true;
  }
  if (convert)
  {
    // Rotate the three 2 MB regions: new [0, 2) = old [2, 4), new [2, 4) =
    // old [4, 6), new [4, 6) = old [0, 2).  Done in place, without scratch.
    std::rotate(rom, rom + 2 * MB, rom + 6 * MB);
    if (LoadedRomSize < MAX_ROM_SIZE)
      std::memset(rom + LoadedRomSize, 0, MAX_ROM_SIZE - LoadedRomSize);
  }

  uint32_t size = std::max<uint32_t>(LoadedRomSize, 1);
  auto extended = [size](uint32_t bank, uint32_t a) -> size_t
  { return ((((bank & 0x3F) << 16) + 4 * MB) % size) + a; };
  for (uint32_t half : {0x00u, 0x80u})
  {
    MapSystemArea(*this, half, half + 0x3F);
    MapKind(*this, half, half + 0x2F, 0x6000, 0x7FFF, BLOCK_UNMAPPED);
    MapKind(*this, half + 0x30, half + 0x3F, 0x6000, 0x7FFF, BLOCK_SRAM_HIROM, RAM);
    MapRom(*this, half, half + 0x3F, 0x8000, 0xFFFF, extended);
  }
  MapRom(*this, 0x40, 0x6F, 0x0000, 0xFFFF, extended);
  MapRom(*this, 0x78, 0x7D, 0x0000, 0xFFFF, extended);
  MapRom(*this, 0xC0, 0xFF, 0x0000, 0xFFFF, HiRomOf(*this));
  MapWorkRamAndSram();
  BuildWriteMap();
}

// Map mode $22: LoROM below bank $40, a linear HiROM view above, and the DSP
// at $6000-$7FFF whatever the header says.
void CMemory::MapLoRomWithLinearHighBanks()
{
  for (uint32_t half : {0x00u, 0x80u})
  {
    MapSystemArea(*this, half, half + 0x3F);
    MapKind(*this, half, half + 0x3F, 0x6000, 0x7FFF, BLOCK_DSP_CHIP);
    MapRom(*this, half, half + 0x3F, 0x8000, 0xFFFF, LoRomFolded);
  }
  HiRom hirom = HiRomOf(*this);
  for (auto [first, last] : {std::pair{0x40u, 0x6Fu}, {0x78u, 0x7Du}, {0xC0u, 0xFFu}})
    MapRom(*this, first, last, 0x0000, 0xFFFF, hirom);
  MapWorkRamAndSram();
  BuildWriteMap();
}

// ST-010 and ST-011: the chip at $60-$6F, the ROM folded to the image size.
void CMemory::MapSetaDspLoRom()
{
  uint32_t blocks = LoadedRomSize / (32 * KB);
  uint32_t last_block = blocks ? blocks - 1 : 0;
  auto seta_rom = [last_block](uint32_t bank, uint32_t a) -> size_t
  {
    uint32_t c = bank & 0x7F;
    if (c > last_block)
      c &= last_block;
    return c * 0x8000 + (a - 0x8000);
  };
  for (uint32_t half : {0x00u, 0x80u})
  {
    MapSystemArea(*this, half, half + 0x3F);
    MapExpansionRam(*this, half, half + 0x3F);
    MapRom(*this, half, half + 0x3F, 0x8000, 0xFFFF, seta_rom);
  }
  for (auto [first, last] : {std::pair{0x40u, 0x5Fu}, {0x78u, 0x7Du}, {0xC0u, 0xFFu}})
  {
    MapKind(*this, first, last, 0x0000, 0x7FFF, BLOCK_UNMAPPED);
    MapRom(*this, first, last, 0x8000, 0xFFFF, seta_rom);
  }
  MapKind(*this, 0x60, 0x67, 0x0000, 0x3FFF, BLOCK_SETA_DSP);
  MapKind(*this, 0x60, 0x67, 0x4000, 0x7FFF, BLOCK_UNMAPPED);
  MapRom(*this, 0x60, 0x67, 0x8000, 0xFFFF, seta_rom);
  MapKind(*this, 0x68, 0x6F, 0x0000, 0x7FFF, BLOCK_SETA_DSP, RAM);
  MapRom(*this, 0x68, 0x6F, 0x8000, 0xFFFF, seta_rom);
  MapWorkRamAndSram();
  BuildWriteMap();
}

void CMemory::MapSuperFxRom()
{
  // The upper image (2 MB-6 MB) holds each 32 KB block of the first 2 MB
  // twice in a row: the Super FX's 64 KB-per-bank view of the LoROM image.
  for (uint32_t k = 0; k < 64; k++)
  {
    std::memcpy(RomImage + 2 * MB + k * 64 * KB, RomImage + k * 32 * KB, 32 * KB);
    std::memcpy(RomImage + 2 * MB + k * 64 * KB + 32 * KB, RomImage + k * 32 * KB, 32 * KB);
  }
  for (uint32_t half : {0x00u, 0x80u})
  {
    MapSystemArea(*this, half, half + 0x3F);
    MapHost(*this, half, half + 0x3F, 0x6000, 0x7FFF, SaveRam, FromWindowStart, RAM);
    MapRom(*this, half, half + 0x3F, 0x8000, 0xFFFF, LoRomFolded);
  }
  HiRom hirom = HiRomOf(*this);
  for (auto [first, last] : {std::pair{0x40u, 0x6Fu}, {0x72u, 0x7Du}, {0xC0u, 0xFFu}})
    MapRom(*this, first, last, 0x0000, 0xFFFF, hirom);
  MapHost(
      *this, 0x70, 0x71, 0x0000, 0xFFFF, SaveRam,
      [](uint32_t bank, uint32_t a) { return (bank - 0x70) * 0x10000 + a; }, RAM);
  MapHost(*this, 0x7E, 0x7F, 0x0000, 0xFFFF, WorkRam, WorkRamBanks, RAM);
  BuildWriteMap();
}

void CMemory::MapSa1Rom()
{
  for (uint32_t half : {0x00u, 0x80u})
  {
    MapHost(*this, half, half + 0x3F, 0x0000, 0x1FFF, WorkRam, SameOffset, RAM);
    MapKind(*this, half, half + 0x3F, 0x2000, 0x2FFF, BLOCK_PPU_REGS);
    // The SA-1's 2 KB I-RAM lives in the register image at $3000-$3FFF.
    MapHost(*this, half, half + 0x3F, 0x3000, 0x3FFF, IoRegisterImagePointer, SameOffset, PLAIN);
    MapKind(*this, half, half + 0x3F, 0x4000, 0x5FFF, BLOCK_CPU_REGS);
    MapKind(*this, half, half + 0x3F, 0x6000, 0x7FFF, BLOCK_BWRAM);
    MapRom(*this, half, half + 0x3F, 0x8000, 0xFFFF, LoRomFolded);
  }
  // 128 KB of BW-RAM, repeated through banks $40-$7D.
  MapHost(
      *this, 0x40, 0x7D, 0x0000, 0xFFFF, SaveRam,
      [](uint32_t bank, uint32_t a) { return (bank & 1) * 0x10000 + a; }, PLAIN);
  MapRom(*this, 0xC0, 0xFF, 0x0000, 0xFFFF, HiRomOf(*this));
  MapHost(*this, 0x7E, 0x7F, 0x0000, 0xFFFF, WorkRam, WorkRamBanks, RAM);
  BuildWriteMap();
  // The window behind BLOCK_BWRAM starts on the first 8 KB of BW-RAM, where
  // the SA-1's reset puts it; its registers move it later.  It must never be
  // left unset while the kind is mapped.
  BwRamWindow = SaveRam;

  // The SA-1's own view: I-RAM at its address 0, nothing at $1000-$1FFF, and
  // the bit-map view of BW-RAM at banks $60-$6F.
  std::memcpy(g_Sa1Map.ReadMap, ReadMap, sizeof(ReadMap));
  std::memcpy(g_Sa1Map.WriteMap, WriteMap, sizeof(WriteMap));
  for (uint32_t half : {0x00u, 0x80u})
  {
    for (uint32_t bank = half; bank <= half + 0x3F; bank++)
    {
      uint32_t block = bank << 4;
      MapEntry iram = MapBaseFor(IoRegisterImagePointer + 0x3000, block);
      g_Sa1Map.ReadMap[block] = g_Sa1Map.WriteMap[block] = iram;
      g_Sa1Map.ReadMap[block | 1] = g_Sa1Map.WriteMap[block | 1] = BLOCK_UNMAPPED;
    }
  }
  for (uint32_t block = 0x600; block < 0x700; block++)
    g_Sa1Map.ReadMap[block] = g_Sa1Map.WriteMap[block] = BLOCK_BWRAM_BITMAP;
}

void CMemory::MapSpc7110Rom()
{
  InitSpc7110();
  HiRom hirom = HiRomOf(*this);
  MapSystemArea(*this, 0x00, 0x3F);
  MapKind(*this, 0x00, 0x2F, 0x6000, 0x7FFF, BLOCK_SRAM_HIROM);
  MapKind(*this, 0x30, 0x3F, 0x6000, 0x7FFF, BLOCK_SRAM_HIROM, RAM);
  MapRom(*this, 0x00, 0x3F, 0x8000, 0xFFFF, hirom);
  for (auto [first, last] : {std::pair{0x40u, 0x4Fu}, {0x51u, 0x6Fu}, {0x78u, 0x7Du}, {0xC0u, 0xCFu}})
    MapRom(*this, first, last, 0x0000, 0xFFFF, hirom);
  // The decompression port answers in the whole of bank $50.
  MapKind(*this, 0x50, 0x50, 0x0000, 0xFFFF, BLOCK_SPC7110_PORT, ROM);
  MapSystemArea(*this, 0x80, 0xBF);
  MapKind(*this, 0x80, 0xBF, 0x6000, 0x7FFF, BLOCK_UNMAPPED);
  MapRom(*this, 0x80, 0xBF, 0x8000, 0xFFFF, hirom);
  // The data ROM, read through the chip's bank registers.
  MapKind(*this, 0xD0, 0xFF, 0x0000, 0xFFFF, BLOCK_SPC7110_ROM, ROM);
  MapWorkRamAndSram();
  BuildWriteMap();
}

// The Sufami Turbo adapter: its BIOS lies in front of the cassettes in the
// image; the cassettes' save RAM answers at $60-$67.
void CMemory::MapSufamiTurbo()
{
  for (uint32_t half : {0x00u, 0x80u})
  {
    MapSystemArea(*this, half, half + 0x3F);
    MapKind(*this, half, half + 0x3F, 0x6000, 0x7FFF, BLOCK_UNMAPPED);
    MapRom(*this, half, half + 0x3F, 0x8000, 0xFFFF, LoRom);
  }
  for (auto [first, last] : {std::pair{0x40u, 0x5Fu}, {0x68u, 0x7Du}, {0xC0u, 0xFFu}})
    MapRom(*this, first, last, 0x0000, 0xFFFF, LoRomBothHalves);
  MapKind(*this, 0x60, 0x67, 0x0000, 0xFFFF, BLOCK_SRAM_LOROM, RAM);
  MapHost(*this, 0x7E, 0x7F, 0x0000, 0xFFFF, WorkRam, WorkRamBanks, RAM);
  BuildWriteMap();
}

namespace
{

// The part the four title-selected LoROM variants share: banks $00-$3F as
// the system area with nothing at $6000-$7FFF and LoROM above.
void MapTitleVariantLowBanks(CMemory& m)
{
  MapSystemArea(m, 0x00, 0x3F);
  MapKind(m, 0x00, 0x3F, 0x6000, 0x7FFF, BLOCK_UNMAPPED);
  MapRom(m, 0x00, 0x3F, 0x8000, 0xFFFF, LoRom);
  MapSystemArea(m, 0x80, 0xBF);
  MapKind(m, 0x80, 0xBF, 0x6000, 0x7FFF, BLOCK_UNMAPPED);
}

// System area below $8000 and the folded LoROM above.
void MapSystemAndFoldedRom(CMemory& m, uint32_t first, uint32_t last)
{
  MapSystemArea(m, first, last);
  MapKind(m, first, last, 0x6000, 0x7FFF, BLOCK_UNMAPPED);
  MapRom(m, first, last, 0x8000, 0xFFFF, LoRomFolded);
}

} // namespace

// Banks $70-$73 map 160 KB of save RAM directly (consecutive banks overlap
// by 32 KB); no mask and no save-RAM-changed mark.
void CMemory::MapLargeLoRomSram()
{
  MapHost(
      *this, 0x70, 0x73, 0x0000, 0xFFFF, SaveRam,
      [](uint32_t bank, uint32_t a) { return (bank - 0x70) * 0x8000 + a; }, RAM);
  MapHost(*this, 0x7E, 0x7F, 0x0000, 0xFFFF, WorkRam, WorkRamBanks, RAM);
}

// The ROM's second and third megabytes answer at $80-$9F and $A0-$BF.
void CMemory::MapLoRomSecondHalfHigh()
{
  MapTitleVariantLowBanks(*this);
  MapRom(*this, 0x40, 0x6F, 0x0000, 0xFFFF, LoRomBothHalves);
  MapRom(*this, 0x74, 0x7D, 0x0000, 0xFFFF, LoRomBothHalves);
  MapRom(*this, 0x80, 0x9F, 0x8000, 0xFFFF,
         [](uint32_t bank, uint32_t a) -> size_t { return 2 * MB + (bank - 0x80) * 0x8000 + (a - 0x8000); });
  MapRom(*this, 0xA0, 0xBF, 0x8000, 0xFFFF,
         [](uint32_t bank, uint32_t a) -> size_t { return 1 * MB + (bank - 0xA0) * 0x8000 + (a - 0x8000); });
  MapRom(*this, 0xC0, 0xFF, 0x0000, 0xFFFF, LoRomBothHalves);
  MapLargeLoRomSram();
  BuildWriteMap();
}

void CMemory::MapLoRomExtendedSram()
{
  MapTitleVariantLowBanks(*this);
  MapRom(*this, 0x40, 0x6F, 0x0000, 0xFFFF, LoRomBothHalves);
  MapRom(*this, 0x74, 0x7D, 0x0000, 0xFFFF, LoRomBothHalves);
  MapRom(*this, 0x80, 0xBF, 0x8000, 0xFFFF, LoRom);
  MapRom(*this, 0xC0, 0xFF, 0x0000, 0xFFFF, LoRomBothHalves);
  MapLargeLoRomSram();
  BuildWriteMap();
}

// The system area and the folded LoROM in all four quarters of the space.
void CMemory::MapLoRomAllQuarters()
{
  MapTitleVariantLowBanks(*this);
  MapSystemAndFoldedRom(*this, 0x40, 0x6F);
  MapSystemAndFoldedRom(*this, 0x74, 0x7D);
  MapRom(*this, 0x80, 0xBF, 0x8000, 0xFFFF, LoRomFolded);
  MapSystemAndFoldedRom(*this, 0xC0, 0xFF);
  MapLargeLoRomSram();
  BuildWriteMap();
}

void CMemory::MapLoRomAllQuartersStdSram()
{
  MapTitleVariantLowBanks(*this);
  MapSystemAndFoldedRom(*this, 0x40, 0x6F);
  MapKind(*this, 0x70, 0x77, 0x0000, 0xFFFF, BLOCK_SRAM_LOROM, RAM);
  MapSystemAndFoldedRom(*this, 0x78, 0x7D);
  MapRom(*this, 0x80, 0xBF, 0x8000, 0xFFFF, LoRomFolded);
  MapSystemAndFoldedRom(*this, 0xC0, 0xFF);
  MapHost(*this, 0x7E, 0x7F, 0x0000, 0xFFFF, WorkRam, WorkRamBanks, RAM);
  BuildWriteMap();
}

namespace
{

// Satellaview memory-pack save RAM: banks $70-$76 (64 KB each, from 64 KB
// in), and a 4 KB window at $5000-$5FFF of banks $10-$17.
void MapBsxSaveRam(CMemory& m)
{
  MapHost(
      m, 0x70, 0x76, 0x0000, 0xFFFF, m.SaveRam,
      [](uint32_t bank, uint32_t a) { return (bank - 0x6F) * 0x10000 + a; }, RAM);
  MapHost(
      m, 0x10, 0x17, 0x5000, 0x5FFF, m.SaveRam,
      [](uint32_t bank, uint32_t a) { return (bank - 0x10) * 0x1000 + (a - 0x5000); }, PLAIN);
  MapHost(m, 0x7E, 0x7F, 0x0000, 0xFFFF, m.WorkRam, WorkRamBanks, RAM);
}

} // namespace

void CMemory::MapBsxLoRom()
{
  for (uint32_t half : {0x00u, 0x80u})
  {
    MapSystemArea(*this, half, half + 0x3F);
    MapKind(*this, half, half + 0x3F, 0x6000, 0x7FFF, BLOCK_UNMAPPED);
    MapRom(*this, half, half + 0x3F, 0x8000, 0xFFFF, LoRom);
  }
  auto both_halves = [](uint32_t bank, uint32_t a) -> size_t { return bank * 0x8000 + (a & 0x7FFF); };
  MapRom(*this, 0x40, 0x6F, 0x0000, 0xFFFF, both_halves);
  MapRom(*this, 0x78, 0x7D, 0x0000, 0xFFFF, both_halves);
  // Bank $77 is RAM, not ROM: writes there change the image.
  MapHost(*this, 0x77, 0x77, 0x0000, 0xFFFF, RomImage, both_halves, RAM);
  MapRom(*this, 0xC0, 0xFF, 0x0000, 0xFFFF, LoRomBothHalves);
  MapBsxSaveRam(*this);
  BuildWriteMap();
}

void CMemory::MapBsxHiRom()
{
  auto linear = [](uint32_t bank, uint32_t a) -> size_t { return (bank & 0x3F) * 0x10000 + a; };
  for (uint32_t half : {0x00u, 0x80u})
  {
    MapSystemArea(*this, half, half + 0x3F);
    MapKind(*this, half, half + 0x3F, 0x6000, 0x7FFF, BLOCK_UNMAPPED);
    MapRom(*this, half, half + 0x3F, 0x8000, 0xFFFF, linear);
  }
  MapRom(*this, 0x40, 0x6F, 0x0000, 0xFFFF, linear);
  MapRom(*this, 0x78, 0x7D, 0x0000, 0xFFFF, linear);
  MapHost(*this, 0x77, 0x77, 0x0000, 0xFFFF, RomImage, linear, RAM);
  MapRom(*this, 0xC0, 0xFF, 0x0000, 0xFFFF, linear);
  MapBsxSaveRam(*this);
  BuildWriteMap();
}

void CMemory::SwitchSpc7110SaveRamWindow(uint8_t value)
{
  MapEntry kind = (value & 0x80) ? BLOCK_SRAM_HIROM : BLOCK_SRAM_READ_ONLY;
  for (uint32_t block : {0x006u, 0x007u, 0x306u, 0x307u})
    ReadMap[block] = WriteMap[block] = kind;
}
