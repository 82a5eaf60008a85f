#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// The cartridge memory object: the console's memories and the 4 KB-block map
// through which the 24-bit address space of the main CPU reaches them.
//
// A map entry describes one 4 KB block (block number = address bits 12-23,
// sixteen blocks to a bank).  An entry below BLOCK_KIND_COUNT is a
// MemoryBlockKind and the access goes to that kind's handler; any other entry
// is a host address pre-biased so that entry + (address & 0xFFFF) is the byte.
// A bank mapped linearly therefore has the same entry in all sixteen blocks.
//
// Every host buffer that the map can point into is allocated with guard bytes
// in front of and behind it: the program counter is a host pointer that walks
// on through host memory without consulting the map (up to a full bank from
// the block's base), so a program running off the end of its area reads guard
// bytes instead of foreign memory.

using MapEntry = uintptr_t;

enum MemoryBlockKind : uint8_t
{
  BLOCK_PPU_REGS = 0,
  BLOCK_CPU_REGS = 1,
  BLOCK_DSP_CHIP = 2,
  BLOCK_SRAM_LOROM = 3,
  BLOCK_SRAM_HIROM = 4,
  BLOCK_UNMAPPED = 5,
  BLOCK_SPARE_6 = 6,
  BLOCK_C4_REGS = 7,
  BLOCK_BWRAM = 8,
  BLOCK_BWRAM_BITMAP = 9,
  BLOCK_BWRAM_WINDOW_BITMAP = 10,
  BLOCK_SPARE_11 = 11,
  BLOCK_SPC7110_ROM = 12,
  BLOCK_SPC7110_PORT = 13,
  BLOCK_SRAM_READ_ONLY = 14,
  BLOCK_OBC1 = 15,
  BLOCK_SETA_DSP = 16,
  BLOCK_ST018 = 17,
  BLOCK_KIND_COUNT = 18,
};

constexpr uint32_t MAP_BLOCK_COUNT = 4096;
constexpr uint32_t BLOCK_SHIFT = 12;

constexpr size_t MAX_ROM_SIZE = 8 * 1024 * 1024;
constexpr size_t IO_REGISTER_IMAGE_SIZE = 0x8000;
constexpr size_t WORK_RAM_SIZE = 0x20000;
constexpr size_t VIDEO_RAM_SIZE = 0x10000;
constexpr size_t SAVE_RAM_SIZE = 0x80000;
constexpr size_t EXPANSION_RAM_SIZE = 0x2000;
constexpr size_t BSX_BIOS_SIZE = 0x100000;
constexpr size_t BSX_PSRAM_SIZE = 0x80000;
constexpr size_t SUFAMI_BIOS_SIZE = 0x40000;
constexpr size_t COPIER_HEADER_SIZE = 0x200;
// Room for the image while loading: the largest image plus one copier header.
constexpr size_t ROM_IMAGE_ROOM = MAX_ROM_SIZE + COPIER_HEADER_SIZE;
// The ROM block: the I/O register image, then the image room.  Nothing is
// ever written past the image room (the layout conversions work in place).
constexpr size_t ROM_BLOCK_SIZE = IO_REGISTER_IMAGE_SIZE + ROM_IMAGE_ROOM;
// Save-RAM files never hold more than this many bytes (a longer tail is cut).
constexpr size_t SAVE_RAM_FILE_LIMIT = 0x20000;
// The co-processors use the image from 4 MB on as scratch (C4 tables and RAM),
// so their ROMs must fit in the first 4 MB.  A Super FX cartridge uses 2-6 MB
// for the doubled views of its LoROM banks and keeps its plot tables from
// 6 MB on (2 MB into the scratch area), clear of the views.
constexpr size_t COPROCESSOR_SCRATCH_OFFSET = 0x400000;
constexpr size_t C4_RAM_OFFSET = COPROCESSOR_SCRATCH_OFFSET + 0x10000;
// Extended HiROM (map mode $25, banks $00-$7D reading from 4 MB on) exists
// only for images above 4 MB.  A smaller image carrying that map byte keeps the
// layout its header scores chose: its stored order and its bytes stay as they
// are, and it is mapped as a plain LoROM or HiROM cartridge.
constexpr size_t EXTENDED_HIROM_MIN_SIZE = 0x400000 + 1;

inline bool IsMapKind(MapEntry entry)
{
  return entry < BLOCK_KIND_COUNT;
}

// Host base that maps block `block` onto host memory starting at `host`.
inline MapEntry MapBaseFor(const uint8_t* host, uint32_t block)
{
  return reinterpret_cast<uintptr_t>(host) - ((block << BLOCK_SHIFT) & 0xFFFF);
}

inline uint8_t* HostAddress(MapEntry entry, uint32_t address)
{
  return reinterpret_cast<uint8_t*>(entry + (address & 0xFFFF));
}

class CMemory
{
public:
  // The memories a freeze file stores, each as one raw block: work RAM
  // ("RAM"), video RAM ("VRA"), the whole save-RAM buffer ("SRA") and the I/O
  // register image ("FIL").  The pointers are set once at start-up and are
  // never stored.
  uint8_t* WorkRam;
  uint8_t* VideoRam;
  uint8_t* SaveRam;
  uint8_t* IoRegisterImagePointer;

  // Nothing below is stored.  The ROM image comes from the cartridge file;
  // the two windows are derived from the buffers above.
  uint8_t* RomImage;    // 32 KB into the ROM block, right after the I/O register image
  uint8_t* BwRamWindow; // not owned: the main CPU's SA-1 BW-RAM window (kind 8)
  uint8_t* C4Ram;       // not owned: RomImage + 4 MB + 64 KB

  // The cartridge's set-up: built at every load of a cartridge and kept by a
  // freeze load, except the speed map, which follows the restored MEMSEL.
  uint8_t IsHiRom;
  uint8_t IsLoRom;
  uint16_t SaveRamMask;    // applied to save-RAM offsets by kinds 3, 4 and 14; 0 = no save RAM
  uint8_t SaveRamSizeCode; // bytes = 1024 << code; 0 = none
  // The Satellaview BIOS was missing at the load: the Satellaview mark of
  // the header ($xFD4 = 0) is not taken as one, and the image is set up as
  // the plain cartridge its header describes.
  uint8_t WithoutSatellaviewBios;

  MapEntry ReadMap[MAP_BLOCK_COUNT];
  MapEntry WriteMap[MAP_BLOCK_COUNT];
  uint8_t SpeedMap[MAP_BLOCK_COUNT]; // master cycles per access: 8 slow, 6 fast
  uint8_t BlockIsRam[MAP_BLOCK_COUNT];
  uint8_t BlockIsRom[MAP_BLOCK_COUNT];

  char RomName[23];  // header title, NUL-terminated
  char RomId[5];     // 4-character game code, NUL-terminated
  char CompanyId[3]; // 2-character maker code, NUL-terminated
  uint8_t MapModeByte;
  uint8_t CartridgeTypeByte;
  uint8_t RomSizeByte;
  uint32_t FramesPerSecond;
  uint32_t CopierHeaderCount;
  uint32_t LoadedRomSize; // bytes loaded, rounded down to a multiple of 8 KB
  uint32_t HeaderChecksum;
  uint32_t HeaderComplement;

  uint8_t* Sdd1PackIndex;
  uint8_t* Sdd1PackData;
  uint32_t Sdd1PackDataSize; // bytes at Sdd1PackData
  uint32_t Sdd1PackEntries;
  uint32_t Sdd1UsageLogEntries;

  char RomFileName[260]; // full path of the loaded image (its first part)

  uint8_t* BsxBiosBuffer;    // 1 MB
  uint8_t* BsxPsramBuffer;   // 512 KB
  uint8_t* SufamiBiosBuffer; // 256 KB

  // Allocation (start-up and shut-down).
  bool AllocateMemory();
  void FreeMemory();
  void FreeSdd1Pack();

  // Helpers shared by the map builders.
  void MapWorkRamAndSram();
  void BuildWriteMap();
  void BuildSpeedMap();
  void ApplyFastRomSpeed();

  // Loading.  Both report a file they cannot use through ShowCoreMessage and
  // return false; the cartridge loaded before stays in place when the file
  // cannot be read at all.
  bool LoadCartridgeFile(const char* path);
  // Loads an image held in memory, as if read from a plain file named `name`
  // (one part: no further parts are looked for).
  bool LoadCartridgeImage(const uint8_t* data, size_t size, const char* name);
  // Converts the loaded image as the second (Super FX) interleaved layout,
  // sets it up again and resets the machine.
  void RetryInterleavedRom();

  // Header detection and set-up.  The scores rate the header at 0x7FC0 (LoROM)
  // or 0xFFC0 (HiROM) of the image, or 512 bytes further when `with_offset`.
  int ScoreHiRomHeader(bool with_offset) const;
  int ScoreLoRomHeader(bool with_offset) const;
  // True when every byte is 32-126 (and for count <= 0).
  static bool CheckAllPrintable(const uint8_t* bytes, int count);
  // A copy with every byte outside 32-126 replaced by '?', in a buffer that
  // the function keeps and grows; a null text frees it and returns null.
  static const char* MakePrintableCopy(const char* text);
  void SetUpRom(bool special_interleave = false);
  void ApplyRomFixes();
  const char* DescribeTvStandard() const;
  const char* DescribeMapType() const;
  const char* DescribeMapMode() const;
  const char* DescribeSramSize() const;
  const char* DescribeRomSize() const;
  const char* DescribeContents() const;
  // Bytes of save RAM the size code gives (1024 << code, 0 for code 0),
  // clipped to the save-RAM buffer.
  uint32_t SaveRamBytes() const;
  // The header of the layout in use marks a Satellaview cartridge ($xFD4 =
  // 0), and the BIOS was there for it (WithoutSatellaviewBios clear).
  bool HasSatellaviewHeader() const;
  // The laid-out image is set up as a Satellaview title (BsxTitleActive):
  // HiROM with $FFD4 = 0, or LoROM with $7FD4 = 0 and no Seta chip, and the
  // BIOS there for it.
  bool IsSatellaviewTitle() const;

  // The layouts (one builder per cartridge map; each ends with BuildWriteMap).
  void MapLoRomWithCoprocessors();
  void MapHiRomWithCoprocessors();
  void MapExtendedHiRom(bool special_interleave);
  void MapLoRomWithLinearHighBanks();
  void MapSetaDspLoRom();
  void MapSuperFxRom();
  void MapSa1Rom();
  void MapSpc7110Rom();
  void MapSufamiTurbo();
  void MapLoRomSecondHalfHigh();
  void MapLoRomExtendedSram();
  void MapLoRomAllQuarters();
  void MapLoRomAllQuartersStdSram();
  void MapBsxLoRom();
  void MapBsxHiRom();
  void MapLargeLoRomSram();
  // SPC7110 register $4830: bit 7 makes $00/$30:6000-$7FFF writable save RAM.
  void SwitchSpc7110SaveRamWindow(uint8_t value);

  // Battery save RAM.  Writing goes through a temporary file beside the old
  // one, so a failed write keeps the old save.
  bool ReadSaveRamFile(const char* path);
  bool WriteSaveRamFile(const char* path);
  // True when the save RAM the file holds (its first S bytes) differs from
  // what it was at the last call, ReadSaveRamFile or WriteSaveRamFile.  Several layouts
  // map save RAM as plain memory (Super FX, SA-1 BW-RAM, the large LoROM and
  // Satellaview layouts), and DMA and the co-processor cores write it
  // directly: no handler sees those writes, so the auto-save looks for them
  // once a frame instead of slowing every store.
  bool SaveRamChangedSinceLastLook();
  // Applies the ".ips" patch beside the ROM (or named by BuildPerRomFileName)
  // to the freshly loaded image of `*size` bytes, which the patch may change.
  // `image` is where that image lies (RomImage when null); it must have room
  // for MAX_ROM_SIZE bytes.
  void ApplyIpsPatch(const char* rom_path, bool header_removed, int32_t* size, uint8_t* image = nullptr);

private:
  // Raw allocations behind the guarded buffers above.
  uint8_t* work_ram_alloc = nullptr;
  uint8_t* save_ram_alloc = nullptr;
  uint8_t* video_ram_alloc = nullptr;
  uint8_t* rom_block_alloc = nullptr;
  uint8_t* bsx_bios_alloc = nullptr;
  uint8_t* bsx_psram_alloc = nullptr;
  uint8_t* sufami_bios_alloc = nullptr;
};

extern CMemory g_Memory;

// 8 KB that some LoROM layouts map at $6000-$7FFF; cleared at every load.
extern uint8_t* ExpansionRam;

// The four pointers through which the co-processors reach cartridge memory.
struct CoprocessorHostPointers
{
  uint8_t* SaveRam;
  uint8_t* Rom;
  uint8_t* IoRegisters;
  uint8_t* Scratch;
};
extern CoprocessorHostPointers g_CoprocessorPointers;

// The I/O register image: the last byte written to every address $0000-$7FFF
// of the register pages.
inline uint8_t* IoRegisterImage()
{
  return g_Memory.IoRegisterImagePointer;
}

// The ROM-information line of the loaded cartridge, shown after every set-up.
extern char InfoLine[256];

// The n bytes (0-4) of `bytes` from *at as a big-endian number, *at moved
// past them; -1 when the bytes end first.
long ReadBigEndianAt(const std::vector<uint8_t>& bytes, size_t* at, int n);

// Fill bytes armed by every cartridge load and changed by title fixes.
extern uint8_t WorkRamFillByte;
extern uint8_t SaveRamFillByte;
extern uint8_t SoundRamFillByte;
