#include "common/io/ppu.h"

#include <cstring>
#include <iterator>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/chips/chips.h"
#include "common/cpu/bus.h"
#include "common/cpu/cpu.h"
#include "common/io/cgram_port.h"
#include "common/io/controls.h"
#include "common/io/cpu_regs.h"
#include "common/io/dma.h"
#include "common/io/oam_port.h"
#include "common/io/ppu_port.h"
#include "common/io/ppu_regs.h"
#include "common/io/vram_port.h"
#include "common/render/gfx.h"
#include "common/render/tile.h"
#include "common/settings.h"
#include "common/sound/apu.h"

PpuRegisters g_Ppu;
PpuInternalState g_PpuInt;
PpuPortLatches g_PpuPort;

namespace
{

// $210D-$2114: BG1 H, BG1 V, BG2 H, ... BG4 V.  The eight registers share one
// latch byte, so a low/high pair always gives low | high << 8 even when a game
// interleaves the writes of two registers.
void WriteScroll(uint8_t value, uint16_t address)
{
  uint32_t n = address - REG_BG1HOFS;
  BgRegisters& bg = g_Ppu.Bg[n >> 1];
  uint16_t& scroll = (n & 1) ? bg.VerticalScroll : bg.HorizontalScroll;
  if (value != Image()[address])
    g_PpuPort.ScrollLatch = static_cast<uint8_t>(scroll >> 8);
  scroll = static_cast<uint16_t>((value << 8) | g_PpuPort.ScrollLatch);
  g_PpuPort.ScrollLatch = value;
}

void WriteMode7Register(uint8_t value, uint16_t address)
{
  int16_t* registers[6] = {&g_Ppu.Mode7A, &g_Ppu.Mode7B,       &g_Ppu.Mode7C,
                           &g_Ppu.Mode7D, &g_Ppu.Mode7CentreX, &g_Ppu.Mode7CentreY};
  int16_t& reg = *registers[address - REG_M7A];
  reg = static_cast<int16_t>((static_cast<uint16_t>(reg) >> 8) | (value << 8));
  if (address <= REG_M7B)
    g_Ppu.MultiplyPending = 1;
}

// $2123-$2125: two layers per register (BG1/BG2, BG3/BG4, sprites/colour).
void WriteWindowSelect(uint8_t value, uint16_t address)
{
  uint32_t layer = (address - REG_W12SEL) * 2;
  for (uint32_t half = 0; half < 2; half++, value >>= 4)
  {
    g_Ppu.Window1Inside[layer + half] = !(value & 1);
    g_Ppu.Window1Enable[layer + half] = (value >> 1) & 1;
    g_Ppu.Window2Inside[layer + half] = !(value & 4);
    g_Ppu.Window2Enable[layer + half] = (value >> 3) & 1;
  }
  g_Ppu.WindowsChanged = 1;
}

void WriteSoundPort(uint8_t value, uint16_t address)
{
  StoreImage(address, value);
  WriteSoundPortFromCpu(address, value);
}

uint32_t NextSubstituteRandom()
{
  g_PpuPort.SoundPortSubstituteState = g_PpuPort.SoundPortSubstituteState * 1103515245u + 12345u;
  return (g_PpuPort.SoundPortSubstituteState >> 16) & 0x7FFF;
}

// With the sound CPU not emulated, programs waiting for an answer from it are
// fed plausible values: often the byte they wrote (the usual handshake echo),
// sometimes the two bytes the sound boot program announces itself with, and
// otherwise noise.
uint8_t ReadSoundPort(uint16_t address)
{
  if (g_Settings.SoundEnabled)
    return ReadSoundPortFromCpu(address);
  g_SoundCtx.Running = 0;
  g_SoundCtx.IdleCounter++;
  uint8_t method = g_Settings.SoundSkipMethod;
  if (method == 0 || method == 1 || method == 3)
    g_Cpu.BranchSkip = 1;
  uint32_t r = NextSubstituteRandom();
  if (r & 2)
  {
    uint32_t port = address & 3;
    if (port < 2 && (r & 4))
      return port == 0 ? 0xBB : 0xAA;
    return static_cast<uint8_t>(r >> 3);
  }
  return Image()[address & 0x7FFF];
}

// Above $2183: the windows of the cartridge's chips, then the port's own
// rules.  The Super FX window without its chip keeps nothing and reads the
// open-bus byte.
void WriteUpperPage(uint8_t value, uint16_t address)
{
  const ChipRegisterWindow* chip = FindChipRegisterWindow(CHIP_PORT_PPU, address);
  if (chip && chip->Write)
  {
    chip->Write(value, address);
    return;
  }
  if (address >= 0x3000 && address <= 0x32FF)
    return;
  StoreImage(address, value);
}

uint8_t ReadUpperPage(uint16_t address)
{
  const ChipRegisterWindow* chip = FindChipRegisterWindow(CHIP_PORT_PPU, address);
  if (chip && chip->Read)
    return chip->Read(address);
  if (address >= 0x3000 && address <= 0x32FF)
    return g_Cpu.OpenBusByte;
  if (address == 0x21C2 || address == 0x21C3)
    return g_Cpu.OpenBusByte;
  return g_BsxBroadcast.BsxTitleActive ? Image()[address & 0x7FFF] : g_Cpu.OpenBusByte;
}

// The PPU1 registers that read back the last PPU1 value; the rest of
// $2100-$2133 reads the CPU's open bus.
constexpr bool ReadsPpu1OpenBus(uint16_t address)
{
  return (address >= REG_OAMDATA && address <= REG_MOSAIC) ||
         (address >= REG_BG2SC && address <= REG_BG4SC) ||
         (address >= REG_BG4VOFS && address <= REG_VMADDL) ||
         (address >= REG_VMDATAL && address <= REG_M7SEL) || (address >= REG_W34SEL && address <= REG_WH0) ||
         (address >= REG_WH2 && address <= REG_WBGLOG);
}

uint8_t ReadCounter(uint16_t counter, uint8_t& flip)
{
  uint8_t result;
  if (!flip)
    result = static_cast<uint8_t>(counter);
  else
    result = static_cast<uint8_t>((g_PpuPort.Ppu2OpenBus & 0xFE) | ((counter >> 8) & 1));
  flip ^= 1;
  g_PpuPort.Ppu2OpenBus = result;
  return result;
}

} // namespace

void LatchPpuCounters()
{
  // An instruction that straddles the end of the line runs before the
  // line-end event: its cycles past the line length belong to the next line.
  uint32_t line = g_Cpu.Line;
  int32_t cycles = g_Cpu.Cycles;
  int32_t line_length = g_Settings.CyclesPerLine > 0 ? g_Settings.CyclesPerLine : LINE_LENGTH_DEFAULT;
  if (cycles >= line_length)
  {
    cycles -= line_length;
    if (++line >= LinesPerFrame())
      line = 0;
  }
  g_Ppu.LatchedVCounter = static_cast<uint16_t>(line);
  g_Ppu.LatchedHCounter = static_cast<uint16_t>(cycles * DOTS_PER_LINE / line_length);
  g_Ppu.CountersLatched = 1;
  Image()[REG_STAT78] |= 0x40;
}

void WriteWramDataPort(uint8_t value, uint16_t address)
{
  g_Memory.WorkRam[g_Ppu.WramAddress & 0x1FFFF] = value;
  g_Ppu.WramAddress = (g_Ppu.WramAddress + 1) & 0x1FFFF;
  StoreImage(address, value);
}

namespace
{

// The write side of $2100-$2133, one handler per register.  A handler runs
// before the byte is stored in the image, so Image()[address] still holds the
// register's previous value.

using PpuRegisterWriter = void (*)(uint8_t value, uint16_t address);

// Most registers only change the picture: a write of the value already there
// does nothing, any other first draws the lines latched with the old value.
template <PpuRegisterWriter APPLY> void FlushOnChange(uint8_t value, uint16_t address)
{
  if (value == Image()[address])
    return;
  FlushPendingLines();
  APPLY(value, address);
}

// Colour math designation: the renderer reads it from the image.
void ApplyNothing(uint8_t, uint16_t)
{
}

void ApplyDisplayControl(uint8_t value, uint16_t address)
{
  if ((value & 0x0F) != g_Ppu.Brightness)
  {
    g_PpuInt.coloursChanged = true;
    g_PpuInt.directColourDirty = true;
    g_Ppu.Brightness = value & 0x0F;
    BuildBrightnessTable();
    if (g_Ppu.Brightness > g_PpuInt.peakBrightness)
      g_PpuInt.peakBrightness = g_Ppu.Brightness;
  }
  if ((value ^ Image()[address]) & 0x80)
  {
    g_PpuInt.coloursChanged = true;
    g_Ppu.ForcedBlank = value >> 7;
  }
}

void ApplySpriteSelect(uint8_t value, uint16_t)
{
  g_Ppu.SpriteNameBase = static_cast<uint16_t>((value & 3) << 14);
  g_Ppu.SpriteNameSelect = static_cast<uint16_t>(((value >> 3) & 3) << 13);
  g_Ppu.SpriteSizeSelect = value >> 5;
  g_PpuInt.spritesChanged = true;
}

void ApplyBgMode(uint8_t value, uint16_t)
{
  for (int n = 0; n < 4; n++)
    g_Ppu.Bg[n].LargeTiles = (value >> (4 + n)) & 1;
  g_Ppu.BgMode = value & 7;
  g_Ppu.Bg3Priority = (value & 0x0F) == 9;
  if (g_Ppu.BgMode == 5 || g_Ppu.BgMode == 6)
    g_PpuInt.interlaceLatch = Image()[REG_SETINI] & 1;
}

void ApplyMosaic(uint8_t value, uint16_t)
{
  g_Ppu.MosaicSize = static_cast<uint8_t>((value >> 4) + 1);
  for (int n = 0; n < 4; n++)
    g_Ppu.BgMosaic[n] = ((value >> n) & 1) && g_Ppu.MosaicSize > 1;
}

// BG1SC-BG4SC.
void ApplyTilemapAddress(uint8_t value, uint16_t address)
{
  BgRegisters& bg = g_Ppu.Bg[address - REG_BG1SC];
  bg.TilemapSize = value & 3;
  bg.TilemapBase = static_cast<uint16_t>((value & 0x7C) << 8);
}

// BG12NBA and BG34NBA: two layers per register.
void ApplyCharacterBase(uint8_t value, uint16_t address)
{
  uint32_t first = (address - REG_BG12NBA) * 2;
  g_Ppu.Bg[first].CharacterBase = static_cast<uint16_t>((value & 7) << 12);
  g_Ppu.Bg[first + 1].CharacterBase = static_cast<uint16_t>(((value >> 4) & 7) << 12);
}

void ApplyMode7Select(uint8_t value, uint16_t)
{
  uint8_t repeat = (value >> 6) & 3;
  g_Ppu.Mode7Repeat = repeat == 1 ? 0 : repeat;
  g_Ppu.Mode7VFlip = (value >> 1) & 1;
  g_Ppu.Mode7HFlip = value & 1;
}

// WH0-WH3.
void ApplyWindowEdge(uint8_t value, uint16_t address)
{
  uint8_t* edges[4] = {&g_Ppu.Window1Left, &g_Ppu.Window1Right, &g_Ppu.Window2Left, &g_Ppu.Window2Right};
  *edges[address - REG_WH0] = value;
  g_Ppu.WindowsChanged = 1;
}

void ApplyBgWindowLogic(uint8_t value, uint16_t)
{
  for (int n = 0; n < 4; n++)
    g_Ppu.WindowLogic[n] = (value >> (2 * n)) & 3;
  g_Ppu.WindowsChanged = 1;
}

void ApplySpriteWindowLogic(uint8_t value, uint16_t)
{
  g_Ppu.WindowLogic[4] = value & 3;
  g_Ppu.WindowLogic[5] = (value >> 2) & 3;
  g_Ppu.WindowsChanged = 1;
}

// TM, TS, TMW, TSW and CGWSEL: the clip spans depend on them.
void MarkWindowsChanged(uint8_t, uint16_t)
{
  g_Ppu.WindowsChanged = 1;
}

void ApplyFixedColour(uint8_t value, uint16_t)
{
  if (value & 0x80)
    g_Ppu.FixedColourBlue = value & 0x1F;
  if (value & 0x40)
    g_Ppu.FixedColourGreen = value & 0x1F;
  if (value & 0x20)
    g_Ppu.FixedColourRed = value & 0x1F;
}

// The screen height changes no line already drawn; only the interlace bits
// flush.
void WriteScreenSettings(uint8_t value, uint16_t address)
{
  uint8_t previous = Image()[address];
  if (value == previous)
    return;
  // Overscan (bit 2) without either interlace bit shows 239 lines.
  if ((value & 7) == 4)
  {
    g_Ppu.ScreenHeight = 239;
    g_PpuInt.renderedHeight = g_PpuInt.interlaceActive ? 478 : 239;
  }
  else
    g_Ppu.ScreenHeight = 224;
  if ((value ^ previous) & 3)
  {
    FlushPendingLines();
    // Sprite interlace (bit 1, with interlace in bit 0) sets the lines a
    // sprite covers.
    g_PpuInt.spritesChanged = true;
    if (g_Ppu.BgMode == 5 || g_Ppu.BgMode == 6)
      g_PpuInt.interlaceLatch = value & 1;
  }
}

struct PpuWriteRow
{
  uint16_t address;
  PpuRegisterWriter write; // null: read-only, the write is dropped and not stored
};

// clang-format off
constexpr PpuWriteRow PPU_WRITE_ROWS[] = {
  {REG_INIDISP, FlushOnChange<ApplyDisplayControl>},
  {REG_OBSEL,   FlushOnChange<ApplySpriteSelect>},
  {REG_OAMADDL, WriteOamAddressLow},
  {REG_OAMADDH, WriteOamAddressHigh},
  {REG_OAMDATA, WriteOamDataRegister},
  {REG_BGMODE,  FlushOnChange<ApplyBgMode>},
  {REG_MOSAIC,  FlushOnChange<ApplyMosaic>},
  {REG_BG1SC,   FlushOnChange<ApplyTilemapAddress>},
  {REG_BG2SC,   FlushOnChange<ApplyTilemapAddress>},
  {REG_BG3SC,   FlushOnChange<ApplyTilemapAddress>},
  {REG_BG4SC,   FlushOnChange<ApplyTilemapAddress>},
  {REG_BG12NBA, FlushOnChange<ApplyCharacterBase>},
  {REG_BG34NBA, FlushOnChange<ApplyCharacterBase>},
  // Scrolls, VRAM and Mode 7 never flush: the renderer latches or applies them itself.
  {REG_BG1HOFS, WriteScroll},
  {REG_BG1VOFS, WriteScroll},
  {REG_BG2HOFS, WriteScroll},
  {REG_BG2VOFS, WriteScroll},
  {REG_BG3HOFS, WriteScroll},
  {REG_BG3VOFS, WriteScroll},
  {REG_BG4HOFS, WriteScroll},
  {REG_BG4VOFS, WriteScroll},
  {REG_VMAIN,   WriteVramControl},
  {REG_VMADDL,  WriteVramAddressLow},
  {REG_VMADDH,  WriteVramAddressHigh},
  {REG_VMDATAL, WriteVramDataLow},
  {REG_VMDATAH, WriteVramDataHigh},
  {REG_M7SEL,   FlushOnChange<ApplyMode7Select>},
  {REG_M7A,     WriteMode7Register},
  {REG_M7B,     WriteMode7Register},
  {REG_M7C,     WriteMode7Register},
  {REG_M7D,     WriteMode7Register},
  {REG_M7X,     WriteMode7Register},
  {REG_M7Y,     WriteMode7Register},
  {REG_CGADD,   WriteCgramAddress},
  {REG_CGDATA,  WriteCgramDataRegister},
  {REG_W12SEL,  FlushOnChange<WriteWindowSelect>},
  {REG_W34SEL,  FlushOnChange<WriteWindowSelect>},
  {REG_WOBJSEL, FlushOnChange<WriteWindowSelect>},
  {REG_WH0,     FlushOnChange<ApplyWindowEdge>},
  {REG_WH1,     FlushOnChange<ApplyWindowEdge>},
  {REG_WH2,     FlushOnChange<ApplyWindowEdge>},
  {REG_WH3,     FlushOnChange<ApplyWindowEdge>},
  {REG_WBGLOG,  FlushOnChange<ApplyBgWindowLogic>},
  {REG_WOBJLOG, FlushOnChange<ApplySpriteWindowLogic>},
  {REG_TM,      FlushOnChange<MarkWindowsChanged>},
  {REG_TS,      FlushOnChange<MarkWindowsChanged>},
  {REG_TMW,     FlushOnChange<MarkWindowsChanged>},
  {REG_TSW,     FlushOnChange<MarkWindowsChanged>},
  {REG_CGWSEL,  FlushOnChange<MarkWindowsChanged>},
  {REG_CGADSUB, FlushOnChange<ApplyNothing>},
  {REG_COLDATA, FlushOnChange<ApplyFixedColour>},
  {REG_SETINI,  WriteScreenSettings},
  // Read-only.
  {REG_MPYL,    nullptr},
  {REG_MPYM,    nullptr},
  {REG_MPYH,    nullptr},
  {REG_SLHV,    nullptr},
  {REG_RDOAM,   nullptr},
  {REG_RDVRAML, nullptr},
  {REG_RDVRAMH, nullptr},
  {REG_RDCGRAM, nullptr},
  {REG_OPHCT,   nullptr},
  {REG_OPVCT,   nullptr},
  {REG_STAT77,  nullptr},
  {REG_STAT78,  nullptr},
};
// clang-format on

static_assert(std::size(PPU_WRITE_ROWS) == PPU_REGISTER_COUNT);

constexpr bool RowsFollowAddresses()
{
  for (uint16_t k = 0; k < PPU_REGISTER_COUNT; k++)
  {
    if (PPU_WRITE_ROWS[k].address != REG_INIDISP + k)
      return false;
  }
  return true;
}
static_assert(RowsFollowAddresses(), "row k must be register $2100 + k");

} // namespace

void WritePpuRegister(uint8_t value, uint16_t address)
{
  if (address > 0x2183)
  {
    WriteUpperPage(value, address);
    return;
  }
  if (address < 0x2100)
  {
    StoreImage(address, value);
    return;
  }
  if (address <= REG_STAT78)
  {
    PpuRegisterWriter write = PPU_WRITE_ROWS[address - REG_INIDISP].write;
    if (!write)
      return;
    write(value, address);
    Image()[address] = value;
    return;
  }
  if (address < REG_WMDATA)
  {
    WriteSoundPort(value, address);
    return;
  }

  uint8_t* io = Image();
  switch (address)
  {
    case REG_WMDATA:
      g_Memory.WorkRam[g_Ppu.WramAddress & 0x1FFFF] = value;
      g_Ppu.WramAddress = (g_Ppu.WramAddress + 1) & 0x1FFFF;
      break;
    case REG_WMADDL: g_Ppu.WramAddress = (g_Ppu.WramAddress & 0x1FF00) | value; break;
    case REG_WMADDM: g_Ppu.WramAddress = (g_Ppu.WramAddress & 0x100FF) | (uint32_t{value} << 8); break;
    case REG_WMADDH: g_Ppu.WramAddress = (g_Ppu.WramAddress & 0x0FFFF) | (uint32_t{value & 1u} << 16); break;
    default: break;
  }
  io[address] = value;
}

uint8_t ReadPpuRegister(uint16_t address)
{
  if (address > 0x2183)
    return ReadUpperPage(address);
  if (address < REG_MPYL)
  {
    if (address >= REG_INIDISP && ReadsPpu1OpenBus(address))
      return g_PpuPort.Ppu1OpenBus;
    return g_Cpu.OpenBusByte;
  }
  if (address >= REG_APUIO0 && address < REG_WMDATA)
    return ReadSoundPort(address);

  uint8_t* io = Image();
  uint8_t result;
  switch (address)
  {
    case REG_MPYL:
    case REG_MPYM:
    case REG_MPYH:
      if (g_Ppu.MultiplyPending)
      {
        int32_t product =
            int32_t{g_Ppu.Mode7A} * static_cast<int8_t>(static_cast<uint16_t>(g_Ppu.Mode7B) >> 8);
        io[REG_MPYL] = static_cast<uint8_t>(product);
        io[REG_MPYM] = static_cast<uint8_t>(product >> 8);
        io[REG_MPYH] = static_cast<uint8_t>(product >> 16);
        g_Ppu.MultiplyPending = 0;
      }
      result = io[address];
      g_PpuPort.Ppu1OpenBus = result;
      return result;
    case REG_SLHV:
      if (io[REG_RDIO] & 0x80)
        LatchPpuCounters();
      return g_Cpu.OpenBusByte;
    case REG_RDOAM:
      result = ReadOamData();
      g_PpuPort.Ppu1OpenBus = result;
      return result;
    case REG_RDVRAML:
    case REG_RDVRAMH:
      result = ReadVramData(address == REG_RDVRAMH);
      g_PpuPort.Ppu1OpenBus = result;
      return result;
    case REG_RDCGRAM:
    {
      uint16_t colour = g_Ppu.Palette[g_Ppu.CgramAddress];
      if (!g_Ppu.CgramReadFlip)
        result = static_cast<uint8_t>(colour);
      else
      {
        result = static_cast<uint8_t>(colour >> 8);
        g_Ppu.CgramAddress++;
      }
      g_Ppu.CgramReadFlip ^= 1;
      g_PpuPort.Ppu2OpenBus = result;
      return result;
    }
    case REG_OPHCT: return ReadCounter(g_Ppu.LatchedHCounter, g_Ppu.HCounterFlip);
    case REG_OPVCT: return ReadCounter(g_Ppu.LatchedVCounter, g_Ppu.VCounterFlip);
    case REG_STAT77:
      // The renderer sets the overflow flags while it draws.
      FlushPendingLines();
      result = static_cast<uint8_t>(g_Ppu.SpriteOverflowFlags | 1);
      g_PpuPort.Ppu1OpenBus = result;
      return result;
    case REG_STAT78:
      g_Ppu.HCounterFlip = 0;
      g_Ppu.VCounterFlip = 0;
      // Bit 7 the interlace field, bit 6 the latch flag, bit 4 PAL, version 3.
      return static_cast<uint8_t>((io[REG_STAT78] & 0xC0) | (~g_PpuPort.Ppu2OpenBus & 0x20) |
                                  (g_Settings.PAL ? 0x13 : 0x03));
    case REG_WMDATA:
      result = g_Memory.WorkRam[g_Ppu.WramAddress & 0x1FFFF];
      g_Ppu.WramAddress = (g_Ppu.WramAddress + 1) & 0x1FFFF;
      return result;
    default: return g_Cpu.OpenBusByte;
  }
}

void StartPpuVBlank()
{
  g_Ppu.ForcedBlank = (Image()[0x2100] >> 7) & 1;
  // Outside forced blank the OAM address returns to the last one written
  // through $2102/$2103, and with priority rotation the first sprite follows
  // it.
  if (!g_Ppu.ForcedBlank)
  {
    g_Ppu.OamAddress = g_Ppu.SavedOamAddress;
    g_Ppu.FirstSprite = 0;
    if (g_Ppu.OamPriorityRotation)
    {
      uint8_t first = (g_Ppu.OamAddress >> 1) & 0x7F;
      if ((g_Ppu.OamByteFlip & 1) || first)
      {
        g_Ppu.FirstSprite = first;
        g_PpuInt.spritesChanged = true;
      }
    }
  }
  g_Ppu.OamByteFlip = 0;
}

void ResetPpu()
{
  // Step 1-5: the register record.  Every field not named below starts at 0.
  std::memset(&g_Ppu, 0, sizeof(g_Ppu));
  uint32_t substitute_state = g_PpuPort.SoundPortSubstituteState;
  g_PpuPort = PpuPortLatches{};
  g_PpuPort.SoundPortSubstituteState = substitute_state;
  g_Ppu.VramIncrement = 1;
  for (int layer = 0; layer < 6; layer++)
  {
    g_Ppu.Window1Inside[layer] = 1;
    g_Ppu.Window2Inside[layer] = 1;
  }
  // The power-on palette: a ramp of reds and greens, blue in the upper half.
  for (uint32_t i = 0; i < 256; i++)
  {
    uint32_t red = (i & 7) << 2;
    uint32_t green = ((i >> 3) & 7) << 2;
    uint32_t blue = (i & 0x80) ? 16 : 0;
    g_Ppu.Palette[i] = static_cast<uint16_t>(red | (green << 5) | (blue << 10));
    g_PpuInt.redLevel[i] = red;
    g_PpuInt.greenLevel[i] = green;
    g_PpuInt.blueLevel[i] = blue;
  }
  g_Ppu.ScreenHeight = 224;
  g_Ppu.ForcedBlank = 1;
  g_Ppu.HTimerCycle = static_cast<int16_t>(g_Settings.CyclesPerLine + 1);
  // Both windows empty: left edge past the right edge.
  g_Ppu.Window1Left = 1;
  g_Ppu.Window1Right = 0;
  g_Ppu.Window2Left = 1;
  g_Ppu.Window2Right = 0;
  g_Ppu.WindowsChanged = 1;

  // Step 6: the renderer's bookkeeping.
  g_PpuInt.coloursChanged = true;
  g_PpuInt.spritesChanged = true;
  g_PpuInt.renderThisFrame = true;
  g_PpuInt.directColourDirty = true;
  g_PpuInt.frameCount = 0;
  g_PpuInt.renderedFrames = 0;
  g_PpuInt.renderedFramesShown = 0;
  g_PpuInt.skippedFrames = 0;
  InvalidateTileCaches();
  g_PpuInt.VramReadLatch = 0;
  g_PpuInt.HdmaActiveChannels = 0;
  g_PpuInt.interlaceActive = false;
  g_PpuInt.interlaceLatch = false;
  g_PpuInt.doubleWidthActive = false;
  g_PpuInt.renderedWidth = 256;
  g_PpuInt.renderedHeight = 224;
  for (uint32_t i = 0; i < 256; i++)
    g_PpuInt.screenColours[i] = static_cast<uint16_t>(i);
  BuildBrightnessTable();
  g_PpuInt.previousLine = 0;
  g_PpuInt.currentLine = 0;

  // Step 7: the controller ports and the renderer's clip sets.
  ResetControllerPorts();
  ResetRendererState();

  // Step 8: the register image.  Unwritten addresses read back a floating-bus
  // pattern (the high byte of the address); the register pages start at 0.
  uint8_t* io = Image();
  for (uint32_t address = 0; address < IO_REGISTER_IMAGE_SIZE; address++)
    io[address] = static_cast<uint8_t>(address >> 8);
  std::memset(io + B_BUS_BASE, 0, 0x100);
  std::memset(io + 0x4000, 0, 0x100);
  std::memset(io + 0x4200, 0, 0x100);
  std::memset(io + 0x1000, 0, 0x1000);
  io[REG_WRIO] = 0xFF;
  io[REG_RDIO] = 0xFF;
}
