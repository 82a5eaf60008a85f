#include "common/cart/memmap.h"

#include <cstdlib>
#include <cstring>

#include "common/chips/chips.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/cpu/cpu.h"
#include "common/render/tile.h"
#include "common/states/movie.h"

CMemory g_Memory;
CoprocessorHostPointers g_CoprocessorPointers;

uint8_t WorkRamFillByte = 0x55;
uint8_t SaveRamFillByte = 0xAA;
uint8_t SoundRamFillByte = 0xFF;

// The program counter may walk up to a bank (plus the instructions of one
// scan line) past the base of the block it was resolved in, and some bases lie
// up to $6000 bytes before their buffer (save RAM and the expansion RAM at
// $6000-$7FFF).  Every buffer the map can point into therefore carries guards.
static constexpr size_t GUARD_FRONT = 0x10000;
static constexpr size_t GUARD_BACK = 0x12000;

static uint8_t* AllocateGuarded(size_t size, uint8_t** raw)
{
  *raw = static_cast<uint8_t*>(std::calloc(GUARD_FRONT + size + GUARD_BACK, 1));
  return *raw ? *raw + GUARD_FRONT : nullptr;
}

static void FreeGuarded(uint8_t** buffer, uint8_t** raw)
{
  std::free(*raw);
  *raw = nullptr;
  *buffer = nullptr;
}

static uint8_t* expansion_ram_alloc = nullptr;
uint8_t* ExpansionRam = nullptr;

bool CMemory::AllocateMemory()
{
  WorkRam = AllocateGuarded(WORK_RAM_SIZE, &work_ram_alloc);
  SaveRam = AllocateGuarded(SAVE_RAM_SIZE, &save_ram_alloc);
  VideoRam = AllocateGuarded(VIDEO_RAM_SIZE, &video_ram_alloc);
  uint8_t* rom_block = AllocateGuarded(ROM_BLOCK_SIZE, &rom_block_alloc);
  BsxBiosBuffer = AllocateGuarded(BSX_BIOS_SIZE, &bsx_bios_alloc);
  BsxPsramBuffer = AllocateGuarded(BSX_PSRAM_SIZE, &bsx_psram_alloc);
  SufamiBiosBuffer = AllocateGuarded(SUFAMI_BIOS_SIZE, &sufami_bios_alloc);
  if (!ExpansionRam)
    ExpansionRam = AllocateGuarded(EXPANSION_RAM_SIZE, &expansion_ram_alloc);
  if (!g_Movie.Buffer)
    g_Movie.Buffer = static_cast<uint8_t*>(std::calloc(MOVIE_BUFFER_SIZE, 1));
  bool tiles_ok = AllocateTileCaches();

  if (!WorkRam || !SaveRam || !VideoRam || !rom_block || !ExpansionRam || !tiles_ok)
    return false;

  IoRegisterImagePointer = rom_block;
  RomImage = rom_block + IO_REGISTER_IMAGE_SIZE;
  C4Ram = RomImage + C4_RAM_OFFSET;
  g_CoprocessorPointers.SaveRam = SaveRam;
  g_CoprocessorPointers.Rom = RomImage;
  g_CoprocessorPointers.IoRegisters = IoRegisterImagePointer;
  g_CoprocessorPointers.Scratch = RomImage + COPROCESSOR_SCRATCH_OFFSET;
  Sdd1PackIndex = nullptr;
  Sdd1PackData = nullptr;
  return true;
}

void CMemory::FreeMemory()
{
  if (ChipPresent(CHIP_SPC7110) && UnloadSpc7110PackInMemory)
    UnloadSpc7110PackInMemory();
  FreeGuarded(&WorkRam, &work_ram_alloc);
  FreeGuarded(&SaveRam, &save_ram_alloc);
  FreeGuarded(&VideoRam, &video_ram_alloc);
  uint8_t* rom_block = IoRegisterImagePointer;
  FreeGuarded(&rom_block, &rom_block_alloc);
  IoRegisterImagePointer = nullptr;
  RomImage = nullptr;
  C4Ram = nullptr;
  FreeGuarded(&BsxBiosBuffer, &bsx_bios_alloc);
  FreeGuarded(&BsxPsramBuffer, &bsx_psram_alloc);
  FreeGuarded(&SufamiBiosBuffer, &sufami_bios_alloc);
  FreeGuarded(&ExpansionRam, &expansion_ram_alloc);
  std::free(g_Movie.Buffer);
  g_Movie.Buffer = nullptr;
  FreeTileCaches();
  g_CoprocessorPointers = {};
  FreeSdd1Pack();
  // No map entry outlives the buffers it points into: until the next
  // cartridge builds its map, every access reaches the unmapped handler.
  for (uint32_t block = 0; block < MAP_BLOCK_COUNT; block++)
  {
    ReadMap[block] = WriteMap[block] = BLOCK_UNMAPPED;
    g_Sa1Map.ReadMap[block] = g_Sa1Map.WriteMap[block] = BLOCK_UNMAPPED;
  }
}

void CMemory::FreeSdd1Pack()
{
  std::free(Sdd1PackIndex);
  std::free(Sdd1PackData);
  Sdd1PackIndex = nullptr;
  Sdd1PackData = nullptr;
  Sdd1PackDataSize = 0;
  Sdd1PackEntries = 0;
}

void CMemory::MapWorkRamAndSram()
{
  // Banks $7E-$7F: the 128 KB of work RAM, linearly.
  for (uint32_t block = 0x7E0; block < 0x800; block++)
  {
    ReadMap[block] = MapBaseFor(WorkRam + ((block - 0x7E0) << BLOCK_SHIFT), block);
    BlockIsRam[block] = 1;
    BlockIsRom[block] = 0;
  }
  // Banks $70-$77: battery save RAM.
  for (uint32_t block = 0x700; block < 0x780; block++)
  {
    ReadMap[block] = BLOCK_SRAM_LOROM;
    BlockIsRam[block] = 1;
    BlockIsRom[block] = 0;
  }
}

void CMemory::BuildWriteMap()
{
  for (uint32_t block = 0; block < MAP_BLOCK_COUNT; block++)
    WriteMap[block] = BlockIsRom[block] ? MapEntry{BLOCK_UNMAPPED} : ReadMap[block];
}

void CMemory::BuildSpeedMap()
{
  std::memset(SpeedMap, 8, sizeof(SpeedMap));
  // $2000-$5FFF of banks $00-$3F and $80-$BF (the register pages) are fast.
  for (uint32_t bank = 0; bank < 0x100; bank++)
  {
    if (bank >= 0x40 && bank < 0x80)
      continue;
    if (bank >= 0xC0)
      break;
    for (uint32_t block = 2; block < 6; block++)
      SpeedMap[(bank << 4) | block] = 6;
  }
  ApplyFastRomSpeed();
}

void CMemory::ApplyFastRomSpeed()
{
  if (g_Cpu.FastRomSpeed == 0)
    g_Cpu.FastRomSpeed = 8;
  // $8000-$FFFF of banks $80-$BF and all of banks $C0-$FF: block numbers with
  // bit 3 or bit 10 set, in the upper half of the address space.
  for (uint32_t block = 0x800; block < MAP_BLOCK_COUNT; block++)
  {
    if (block & 0x408)
      SpeedMap[block] = static_cast<uint8_t>(g_Cpu.FastRomSpeed);
  }
}
