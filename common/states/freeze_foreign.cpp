#include "common/states/freeze_foreign.h"

#include <cstring>

#include "common/byteorder.h"
#include "common/cart/memmap.h"
#include "common/chips/chips.h"
#include "common/chips/sa1/sa1.h"
#include "common/chips/spc7110/spc7110.h"
#include "common/chips/spc7110/spc7110_rtc.h"
#include "common/chips/superfx/superfx_core.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/io/cgram_port.h"
#include "common/io/cpuio.h"
#include "common/io/ppu.h"
#include "common/reset.h"
#include "common/sound/apu.h"
#include "common/states/freeze_blocks.h"
#include "common/states/freezefile.h"

namespace
{

// The file: plain bytes, little-endian values at fixed offsets.
//   0       64      header (signature, line, sound flag, the CPU's registers)
//   64      8       unused
//   72      3019    register area (offsets below are from the file's start)
//   3091    131072  work RAM
//   134163  65536   video RAM
// with the header's sound flag:
//   199699  65536   sound RAM
//   265235  16      unused
//   265251  304     sound CPU block
//   265555  1068    unused
//   266623  256     DSP register block (registers $00-$7F, then unused)
// then, by the chips of the cartridge now loaded (not by the file):
//   Super FX  65536 RAM, 65536 unused, 692 the chip's record
//   SA-1      2741 block, 65536 BW-RAM, 65536 unused
//   SPC7110   65536 decompressed data, 26 values of 4 bytes
constexpr char FOREIGN_SIGNATURE[] = "ZSNES Save State File V0.6";
constexpr uint32_t SIGNATURE_BYTES = sizeof(FOREIGN_SIGNATURE) - 1;
constexpr uint32_t HEADER_BYTES = 64;
constexpr uint32_t WORK_RAM_AT = 3091;
constexpr uint32_t VIDEO_RAM_AT = 134163;
constexpr uint32_t SOUND_AT = 199699;
constexpr uint32_t SOUND_RAM_AT = SOUND_AT;
constexpr uint32_t SOUND_CPU_AT = 265251;
constexpr uint32_t DSP_AT = 266623;
constexpr uint32_t SOUND_END = 266879;
constexpr uint32_t SUPERFX_BYTES = 0x10000 + 0x10000 + 692;
constexpr uint32_t SA1_BLOCK_BYTES = 2741;
constexpr uint32_t SA1_BYTES = SA1_BLOCK_BYTES + 0x10000 + 0x10000;
constexpr uint32_t SPC7110_VALUES = 26;
constexpr uint32_t SPC7110_BYTES = 0x10000 + 4 * SPC7110_VALUES;
constexpr uint32_t CHIP_RAM_BYTES = 0x10000; // the first 64 KB of save RAM

static_assert(SUPERFX_STATE_SIZE == 692);

// Header offsets.
constexpr uint32_t AT_LINE = 29;
constexpr uint32_t AT_SOUND_FLAG = 36;
constexpr uint32_t AT_P = 53;

// Register-area offsets that are checked.
constexpr uint32_t AT_V_IRQ_LINE = 76;
constexpr uint32_t AT_BRIGHTNESS = 78;
constexpr uint32_t AT_BG_MODE = 102;
constexpr uint32_t AT_MOSAIC = 105;
constexpr uint32_t AT_SCREEN_HEIGHT = 183;
constexpr uint32_t AT_WRAM_ADDRESS = 233;
constexpr uint32_t AT_H_IRQ_DOT = 2599;

// Where each part of the file lies; a chip section at 0 is not read.
struct ForeignLayout
{
  bool Sound = false;
  uint32_t SuperFx = 0;
  uint32_t Sa1 = 0;
  uint32_t Spc7110 = 0;
  uint32_t End = 0;
};

ForeignLayout LayOutForeignFile(const uint8_t* header)
{
  ForeignLayout layout;
  layout.Sound = header[AT_SOUND_FLAG] != 0;
  uint32_t at = layout.Sound ? SOUND_END : SOUND_AT;
  if (ChipPresent(CHIP_SUPERFX))
  {
    layout.SuperFx = at;
    at += SUPERFX_BYTES;
  }
  if (ChipPresent(CHIP_SA1))
  {
    layout.Sa1 = at;
    at += SA1_BYTES;
  }
  if (ChipPresent(CHIP_SPC7110))
  {
    layout.Spc7110 = at;
    at += SPC7110_BYTES;
  }
  layout.End = at;
  return layout;
}

// The values the machine cannot take: the same limits a freeze file of the
// current format is held to, and the 9- and 17-bit ranges of the registers
// the import stores without their port.
bool AcceptForeignFile(const uint8_t* file, const ForeignLayout& layout)
{
  const uint16_t height = Load16Le(file + AT_SCREEN_HEIGHT);
  if (Load16Le(file + AT_LINE) >= LinesPerFrame() || Load16Le(file + AT_P) > 0x1FF || file[AT_BG_MODE] > 7 ||
      file[AT_BRIGHTNESS] > 15 || file[AT_MOSAIC] > 15 || (height != 224 && height != 239) ||
      Load16Le(file + AT_V_IRQ_LINE) > 0x1FF || Load16Le(file + AT_H_IRQ_DOT) > 0x1FF ||
      Load32Le(file + AT_WRAM_ADDRESS) > 0x1FFFF)
    return false;
  if (layout.Sound && !WithinFreezeCycleLimit(static_cast<int32_t>(Load32Le(file + SOUND_CPU_AT + 32))))
    return false;
  if (layout.Sa1)
  {
    const uint8_t* block = file + layout.Sa1;
    if ((block[620] | (block[624] << 8)) > 0x1FF)
      return false;
  }
  return true;
}

// The sprite size selection ($2101 bits 5-7) from the small and large sizes.
uint8_t SpriteSizeSelection(uint8_t small, uint8_t large)
{
  if (large == 4)
    return small == 1 ? 0 : 6;
  if (large == 16)
    return small == 1 ? 1 : 3;
  return small == 1 ? 2 : small == 4 ? 4 : 5;
}

void ApplyForeignHeader(const uint8_t* file)
{
  g_Cpu.Line = Load16Le(file + AT_LINE);
  g_Reg.A = Load16Le(file + 41);
  g_Reg.DB = file[43];
  g_Reg.PB = file[44];
  g_Reg.S = Load16Le(file + 45);
  g_Reg.D = Load16Le(file + 47);
  g_Reg.X = Load16Le(file + 49);
  g_Reg.Y = Load16Le(file + 51);
  g_Reg.P = Load16Le(file + AT_P);
  g_Reg.PC = Load16Le(file + 55);
}

// The register area, row by row in the order the import applies them: a
// register write has the register's whole effect, an image store none.
void ApplyForeignRegisters(const uint8_t* file)
{
  uint8_t* io = IoRegisterImage();
  PpuRegisters& ppu = g_Ppu;
  WriteCpuRegister(file[74], 0x4200);
  io[0x4210] = file[75];
  ppu.VTimerLine = Load16Le(file + AT_V_IRQ_LINE);
  ppu.HTimerDot = Load16Le(file + AT_H_IRQ_DOT);
  // The $4200 write above placed the H timer from the reset's dot: place it
  // again from the loaded one, leaving the schedule to the end of the import.
  const uint8_t kind = g_Cpu.EventKind;
  const int32_t next = g_Cpu.NextEvent;
  ComputeHTimerPosition();
  g_Cpu.EventKind = kind;
  g_Cpu.NextEvent = next;
  ppu.Brightness = file[AT_BRIGHTNESS];
  ppu.ForcedBlank = file[80] >> 7;

  ppu.OamAddress = 0;
  ppu.OamByteFlip = 0;
  for (uint32_t n = 0; n < 544; n++)
    WritePpuRegister(file[380 + n], 0x2104);
  ppu.SpriteNameBase = Load16Le(file + 81);
  ppu.SpriteNameSelect = static_cast<uint16_t>(Load16Le(file + 85) - ppu.SpriteNameBase);
  ppu.SpriteSizeSelect = SpriteSizeSelection(file[89], file[90]);
  ppu.OamAddress = Load16Le(file + 97);
  ppu.SavedOamAddress = Load16Le(file + 99);
  ppu.FirstSprite = file[101];
  ppu.BgMode = file[AT_BG_MODE];
  ppu.Bg3Priority = file[103];
  ppu.MosaicSize = static_cast<uint8_t>(file[AT_MOSAIC] + 1);
  for (uint32_t n = 0; n < 4; n++)
  {
    BgRegisters& bg = ppu.Bg[n];
    bg.LargeTiles = (file[104] >> n) & 1;
    ppu.BgMosaic[n] = (file[106] >> n) & 1;
    bg.TilemapBase = Load16Le(file + 107 + 2 * n) >> 1;
    bg.TilemapSize = file[139 + n];
    bg.CharacterBase = Load16Le(file + 143 + 2 * n) >> 1;
    bg.HorizontalScroll = Load16Le(file + 151 + 2 * n);
    bg.VerticalScroll = Load16Le(file + 161 + 2 * n);
  }
  ppu.VramIncrement = static_cast<uint8_t>(Load16Le(file + 169) >> 1);
  ppu.VramIncrementAfterHigh = file[171];
  WritePpuRegister(file[2584], 0x2115);
  ppu.VramAddress = Load16Le(file + 173);

  ppu.CgramAddress = 0;
  ppu.CgramFlip = 0;
  for (uint32_t n = 0; n < 512; n++)
    WritePpuRegister(file[1560 + n], 0x2122);
  ppu.CgramAddress = file[177];
  io[0x212C] = file[180];
  io[0x212D] = file[181];
  ppu.ScreenHeight = Load16Le(file + AT_SCREEN_HEIGHT);
  io[0x2133] = file[2598];
  static const uint16_t ARITHMETIC_IMAGE[] = {0x4202, 0x4204, 0x4205, 0x4214, 0x4215, 0x4216, 0x4217};
  for (uint32_t n = 0; n < 7; n++)
    io[ARITHMETIC_IMAGE[n]] = file[185 + n];
  ppu.LatchedVCounter = Load16Le(file + 194);
  ppu.LatchedHCounter = Load16Le(file + 192);
  ppu.Window1Left = file[199];
  ppu.Window1Right = file[200];
  ppu.Window2Left = file[201];
  ppu.Window2Right = file[202];
  // $2123-$2125: two layers' window settings a byte, the second in the
  // high half.
  for (uint32_t n = 0; n < 3; n++)
    WritePpuRegister(static_cast<uint8_t>((file[204 + 2 * n] << 4) | file[203 + 2 * n]),
                     static_cast<uint16_t>(0x2123 + n));
  static const uint16_t WINDOW_REGISTERS[] = {0x212A, 0x212B, 0x212E, 0x212F, 0x211A};
  for (uint32_t n = 0; n < 5; n++)
    WritePpuRegister(file[209 + n], WINDOW_REGISTERS[n]);
  int16_t* const MODE7[] = {&ppu.Mode7A, &ppu.Mode7B,       &ppu.Mode7C,
                            &ppu.Mode7D, &ppu.Mode7CentreX, &ppu.Mode7CentreY};
  for (uint32_t n = 0; n < 6; n++)
    *MODE7[n] = static_cast<int16_t>(Load16Le(file + 214 + 2 * n));
  io[0x2134] = file[228];
  io[0x2135] = file[229];
  io[0x2136] = file[230];
  ppu.WramAddress = Load32Le(file + AT_WRAM_ADDRESS);
  for (uint32_t n = 0; n < 128; n++)
    WriteCpuRegister(file[237 + n], static_cast<uint16_t>(0x4300 + n));
  if (file[366])
    g_Cpu.IrqSources |= IRQ_SOURCE_HTIMER | IRQ_SOURCE_VTIMER;
  WriteCpuRegister(file[368], 0x420C);
  ppu.FixedColourRed = file[522];
  ppu.FixedColourGreen = file[523];
  ppu.FixedColourBlue = file[524];
  WritePpuRegister(file[526], 0x2130);
  WritePpuRegister(file[527], 0x2131);
}

void ApplyForeignSound(const uint8_t* file)
{
  uint8_t* ram = g_SoundCtx.Ram;
  std::memcpy(ram, file + SOUND_RAM_AT, SOUND_RAM_SIZE);

  const uint8_t* spc = file + SOUND_CPU_AT;
  g_SpcReg.PC = Load16Le(spc + 0);
  g_SpcReg.YA = static_cast<uint16_t>(spc[4] | (spc[12] << 8));
  g_SpcReg.X = spc[8];
  g_SpcReg.P = spc[16];
  g_SpcReg.S = spc[24];
  g_SoundCpu.Cycles = static_cast<int32_t>(Load32Le(spc + 32));
  for (uint32_t n = 0; n < 4; n++)
    g_SoundCpu.OutputPorts[n] = spc[36 + n];
  for (uint32_t timer = 0; timer < 3; timer++)
  {
    g_SoundCpu.TimerEnabled[timer] = (spc[40] >> timer) & 1;
    StoreSoundPortByte(static_cast<uint16_t>(0xFA + timer), spc[41 + timer]);
    g_SoundCpu.TimerCounter[timer] = spc[44 + timer];
  }
  std::memcpy(g_SoundCpu.RamUnderBootRom, spc + 48, sizeof(g_SoundCpu.RamUnderBootRom));
  // $F1 bit 7 maps the boot program over the top 64 bytes, which then read
  // as the program whatever the file holds there.
  g_SoundCpu.BootRomMapped = ram[0xF1] >> 7;
  if (g_SoundCpu.BootRomMapped)
    std::memcpy(ram + 0xFFC0, SPC_BOOT_ROM, sizeof(SPC_BOOT_ROM));

  // The DSP registers in ascending order through the register select byte,
  // key on last (so its voices start with every other register in place),
  // key off never, and FLG without its soft-reset bit.
  const uint8_t* dsp = file + DSP_AT;
  const uint8_t select = ram[0xF2];
  constexpr uint8_t DSP_KEY_ON = 0x4C, DSP_KEY_OFF = 0x5C, DSP_FLAGS = 0x6C;
  for (uint8_t reg = 0; reg < 0x80; reg++)
  {
    if (reg == DSP_KEY_ON || reg == DSP_KEY_OFF)
      continue;
    ram[0xF2] = reg;
    WriteDspRegister(reg == DSP_FLAGS ? dsp[reg] & 0x7F : dsp[reg]);
  }
  ram[0xF2] = DSP_KEY_ON;
  WriteDspRegister(dsp[DSP_KEY_ON]);
  ram[0xF2] = select;

  SetSoundMuted(false);
}

void ApplyForeignSuperFx(const uint8_t* section)
{
  std::memcpy(g_Memory.SaveRam, section, CHIP_RAM_BYTES);
  // The chip takes its record from the image at the end of the import.
  std::memcpy(IoRegisterImage() + SUPERFX_STATE_IMAGE_OFFSET, section + 2 * CHIP_RAM_BYTES,
              SUPERFX_STATE_SIZE);
}

void ApplyForeignSa1(const uint8_t* section)
{
  const uint8_t* block = section;
  Sa1WriteRegister(block[4], 0x2200);
  for (uint32_t n = 0; n < 6; n++)
    Sa1WriteRegister(block[12 + n], static_cast<uint16_t>(0x2203 + n));
  // The BW-RAM window as the 8 KB block of the host address stored, counted
  // from the foreign program's base of BW-RAM.
  const uint32_t window = Load32Le(block + 28);
  Sa1WriteRegister(static_cast<uint8_t>((window - 0x3FA000) >> 13), 0x2224);
  Sa1WriteRegister(block[36], 0x2201);
  Sa1WriteRegister(block[41], 0x2209);
  g_Sa1Reg.A = Load16Le(block + 592);
  g_Sa1Reg.X = Load16Le(block + 596);
  g_Sa1Reg.Y = Load16Le(block + 600);
  g_Sa1Reg.D = Load16Le(block + 604);
  g_Sa1Reg.DB = block[608];
  g_Sa1Reg.PB = block[612];
  g_Sa1Reg.S = Load16Le(block + 616);
  g_Sa1Reg.PC = Load16Le(block + 636);
  g_Sa1Reg.P = static_cast<uint16_t>(block[620] | (block[624] << 8));
  std::memcpy(IoRegisterImage() + 0x3000, block + 692, 2048);
  std::memcpy(g_Memory.SaveRam, section + SA1_BLOCK_BYTES, CHIP_RAM_BYTES);
  RestoreSa1AfterLoad();
}

// The SPC7110's values: the registers that bytes 0-3 of value n + 1 go to
// (0 for none); values 8-11 are the clock's sixteen registers.
constexpr uint16_t SPC7110_VALUE_REGISTERS[SPC7110_VALUES][4] = {
    {0x4815, 0x4816, 0x4817, 0x4818},
    {0x4819, 0x481A},
    {0x481B, 0x481C},
    {0x481D, 0x481E, 0x481F, 0x4820},
    {0x4821, 0x4822},
    {0x4826, 0x4827, 0x4828},
    {0x482A},
    {}, // 8-11: the clock's registers, below
    {},
    {},
    {},
    {}, // 12-15: nothing
    {},
    {},
    {},
    {0x480D, 0x480E, 0x480F},
    {}, // 17: nothing
    {0x4810, 0x4811},
    {0x4812, 0x4813},
    {0x4814},
    {0x4801, 0x4802, 0x4803, 0x4804},
    {0x4805, 0x4806},
    {0x4809, 0x480A},
    {0x480B},
    {}, // 25: $482E, below
    {0x4823},
};
constexpr uint32_t SPC7110_VALUE_CLOCK = 7;
constexpr uint32_t SPC7110_VALUE_482E = 24;

void ApplyForeignSpc7110(const uint8_t* section)
{
  std::memcpy(g_Spc7110.OutputBuffer, section, SPC7110_OUTPUT_SIZE);
  // The register bytes are stored as the chip keeps them, without the
  // effect of a write (which would start a decompression); the register
  // image keeps them as every write does.
  uint8_t* io = IoRegisterImage();
  const uint8_t* values = section + SPC7110_OUTPUT_SIZE;
  auto store = [io](uint16_t address, uint8_t value)
  {
    io[address] = value;
    StoreSpc7110Register(address, value);
  };
  for (uint32_t n = 0; n < SPC7110_VALUES; n++)
  {
    for (uint32_t byte = 0; byte < 4; byte++)
    {
      if (SPC7110_VALUE_REGISTERS[n][byte])
        store(SPC7110_VALUE_REGISTERS[n][byte], values[4 * n + byte]);
    }
  }
  store(0x482E, values[4 * SPC7110_VALUE_482E] ? 0x1F : 0);
  if (ChipPresent(CHIP_SPC7110_RTC))
  {
    // Each clock register is a 4-bit digit.
    for (uint32_t r = 0; r < 16; r++)
      g_Spc7110Rtc.Registers[r] = values[4 * SPC7110_VALUE_CLOCK + r] & 0x0F;
    // The file holds no time of its own: the clock shows that time now.
    g_Spc7110Rtc.TimeStamp = static_cast<uint32_t>(GetHostTime());
  }
  RestoreSpc7110AfterLoad();
}

// The file is whole and checked: the machine is reset and takes it.
void ApplyForeignFile(const uint8_t* file, const ForeignLayout& layout)
{
  ResetMachine();
  SetSoundMuted(true);
  ApplyForeignHeader(file);
  ApplyForeignRegisters(file);
  std::memcpy(g_Memory.WorkRam, file + WORK_RAM_AT, WORK_RAM_SIZE);
  std::memcpy(g_Memory.VideoRam, file + VIDEO_RAM_AT, VIDEO_RAM_SIZE);
  if (layout.Sound)
    ApplyForeignSound(file);
  RestartSoundUnitAfterLoad(layout.Sound);
  if (layout.SuperFx)
    ApplyForeignSuperFx(file + layout.SuperFx);
  if (layout.Sa1)
    ApplyForeignSa1(file + layout.Sa1);
  if (layout.Spc7110)
    ApplyForeignSpc7110(file + layout.Spc7110);

  g_Memory.ApplyFastRomSpeed();
  g_PpuInt.coloursChanged = true;
  g_PpuInt.spritesChanged = true;
  g_Cpu.InDma = 0;
  BuildBrightnessTable();
  // The frame in progress is not drawn.
  g_PpuInt.renderThisFrame = false;
  RestoreSoundDspState();
  RebuildMainCpuAfterLoad();
  ScheduleScanlineEventAfter(g_Cpu.EventKind);
  if (layout.SuperFx)
    RestoreSuperFxState();
}

} // namespace

bool ImportForeignSaveState(const uint8_t* file, size_t size)
{
  // The file must hold what the loaded cartridge needs; bytes after that
  // are not looked at.
  if (size < HEADER_BYTES || std::memcmp(file, FOREIGN_SIGNATURE, SIGNATURE_BYTES) != 0)
    return false;
  const ForeignLayout layout = LayOutForeignFile(file);
  if (size < layout.End || !AcceptForeignFile(file, layout))
    return false;
  ApplyForeignFile(file, layout);
  return true;
}
