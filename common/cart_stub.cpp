// Placeholder cartridge loader until the full loader lands: a plain LoROM
// image (with or without a 512-byte copier header) is mapped and started.
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/cpu.h"
#include "common/memmap.h"
#include "common/reset.h"
#include "common/settings.h"
#include "common/titlefix.h"

// Loads a cartridge in one pass: LoadCartridgeFile reads the file into a temporary buffer, and
// LoadCartridgeImage checks it and copies it to RomImage. SetUpRom then derives the title,
// save-RAM size, timing and block maps from RomImage and LoadedRomSize, so it has to follow the
// copy. The machine reset comes last. The title-fix hooks do nothing here, and neither save-file
// call touches a file.
TitleFlags g_TitleFlags;
uint8_t TitleKeepTimerIrq;
uint8_t TitleInterlaceLineMode;
uint8_t TitleCddaFlag;

void ApplyTitleFixes() {}

bool CMemory::LoadCartridgeFile(const char* path)
{
  std::FILE* file = std::fopen(path, "rb");
  if (!file)
    return false;
  std::vector<uint8_t> data(MAX_ROM_SIZE + 0x200);
  size_t size = std::fread(data.data(), 1, data.size(), file);
  std::fclose(file);
  return LoadCartridgeImage(data.data(), size, path);
}

bool CMemory::LoadCartridgeImage(const uint8_t* data, size_t size, const char* name)
{
  // Without a copier header the size is taken to be a multiple of 8 KB, so a remainder of 512
  // marks one: $80200 bytes become $80000.
  if (size % 0x2000 == 0x200)
  {
    data += 0x200;
    size -= 0x200;
  }
  // The lower bound also keeps the header reads in SetUpRom inside the image and its bank count
  // above zero.
  if (size < 0x8000 || size > MAX_ROM_SIZE)
    return false;
  std::memcpy(RomImage, data, size);
  // Clears what a larger, earlier image left behind.
  std::memset(RomImage + size, 0, MAX_ROM_SIZE - size);
  LoadedRomSize = static_cast<uint32_t>(size & ~0x1FFFu);
  std::snprintf(RomFileName, sizeof(RomFileName), "%s", name);
  SetUpRom();
  ResetMachine();
  return true;
}

void CMemory::SetUpRom()
{
  IsLoRom = 1;
  IsHiRom = 0;
  std::memcpy(RomName, RomImage + 0x7FC0, 21);
  RomName[21] = 0;
  SaveRamSizeCode = RomImage[0x7FD8] <= 7 ? RomImage[0x7FD8] : 0;
  // Code 3 gives 8 KB and mask $1FFF; codes 6 and 7 both end as $FFFF in 16 bits.
  SaveRamMask = SaveRamSizeCode ? static_cast<uint16_t>((1024u << SaveRamSizeCode) - 1) : 0;
  FramesPerSecond = 60;
  g_Settings.PAL = 0;
  g_Settings.CyclesPerLine = LINE_LENGTH_DEFAULT * g_Settings.CyclesPercentage / 100;
  g_Settings.HBlankStartCycle = g_Settings.CyclesPerLine * 256 / 342;
  g_Settings.IdleLoopSkip = g_Settings.IdleLoopSkipSetting;
  g_Cpu.NtscLinesPerFrame = 262;
  g_Cpu.PalLinesPerFrame = 312;
  g_Cpu.NmiDelay = NMI_DELAY_DEFAULT;
  g_Cpu.ImmediateIrq = g_Settings.DisableIRQCycleCount;

  std::memset(BlockIsRam, 0, sizeof(BlockIsRam));
  std::memset(BlockIsRom, 0, sizeof(BlockIsRom));
  // Rounded up, so $A000 bytes count as two banks.
  uint32_t rom_banks = (LoadedRomSize + 0x7FFF) / 0x8000;
  for (uint32_t bank = 0; bank < 0x100; bank++)
  {
    // Banks $80-$FF mirror $00-$7F, and a small image repeats: with 16 banks, bank $25 shows bank
    // 5.
    uint32_t rom_bank = (bank & 0x7F) % rom_banks;
    for (uint32_t sub = 0; sub < 16; sub++)
    {
      uint32_t block = (bank << 4) | sub;
      bool system_bank = (bank & 0x7F) < 0x40;
      if (system_bank && sub < 2)
      {
        ReadMap[block] = MapBaseFor(WorkRam + (sub << BLOCK_SHIFT), block);
        BlockIsRam[block] = 1;
      }
      else if (system_bank && (sub == 2 || sub == 3))
        ReadMap[block] = BLOCK_PPU_REGS;
      else if (system_bank && sub == 4)
        ReadMap[block] = BLOCK_CPU_REGS;
      else if (sub < 8 && system_bank)
        ReadMap[block] = BLOCK_UNMAPPED;
      else
      {
        // Masking with 7 makes both halves of a bank show the same 32 KB.
        ReadMap[block] = MapBaseFor(RomImage + rom_bank * 0x8000 + ((sub & 7) << BLOCK_SHIFT), block);
        BlockIsRom[block] = 1;
      }
    }
  }
  MapWorkRamAndSram();
  BuildWriteMap();
  BuildSpeedMap();
}

void CMemory::ApplyRomFixes() {}
void CMemory::RetryInterleavedRom() {}

bool CMemory::ReadSaveRamFile(const char*)
{
  // Save RAM gets its fill pattern even though the result is false.
  std::memset(SaveRam, SaveRamFillByte, SAVE_RAM_SIZE);
  return false;
}

bool CMemory::WriteSaveRamFile(const char*)
{
  return false;
}

void CMemory::SwitchSpc7110SaveRamWindow(uint8_t) {}
