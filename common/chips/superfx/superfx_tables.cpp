// Super FX tables: banks, plot look-ups and the handler groups.
#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/superfx/superfx_ops.h"

// BuildSuperFxTables fills this after Rom and Ram are set, since the bank pointers derive from
// both.
SuperFxLookupTables g_SuperFxTables;

namespace
{

constexpr uint32_t KB = 1024;
// The cartridge set-up keeps the doubled LoROM views here.
constexpr uint32_t LOROM_VIEWS_OFFSET = 2 * KB * KB;

// Characters run down each column first. With 160 lines, x = 17 and y = 42 give 2 * 20 + 5 = 45.
uint32_t CharacterNumber(uint32_t table, uint32_t x, uint32_t y)
{
  switch (table)
  {
    // Lines below the height get the marker on which Plot draws nothing and ReadPixel returns
    // $00FF.
    case CHARACTERS_128_LINES: return y < 128 ? (x >> 3) * 16 + (y >> 3) : CHARACTER_OFF_SCREEN;
    case CHARACTERS_160_LINES: return y < 160 ? (x >> 3) * 20 + (y >> 3) : CHARACTER_OFF_SCREEN;
    case CHARACTERS_192_LINES: return y < 192 ? (x >> 3) * 24 + (y >> 3) : CHARACTER_OFF_SCREEN;
    default: // OBJ layout: four 128x128 quarters of 16x16 characters
      return (y >> 7) * 512 + (x >> 7) * 256 + ((y >> 3) & 15) * 16 + ((x >> 3) & 15);
  }
}

void BuildCharacterTables()
{
  uint32_t* area =
      reinterpret_cast<uint32_t*>(g_CoprocessorPointers.Scratch + SUPERFX_CHARACTER_TABLES_OFFSET);
  // Building all four layouts here lets a mode change swap just one pointer.
  for (uint32_t table = 0; table < 4; table++)
  {
    uint32_t* entries = area + table * CHARACTER_TABLE_ENTRIES;
    for (uint32_t x = 0; x < 256; x++)
      for (uint32_t y = 0; y < 256; y++)
        entries[x * 256 + y] = CharacterNumber(table, x, y);
    g_SuperFxCore.CharacterTables[table] = entries;
  }
}

void BuildBankTable()
{
  uint8_t* rom = g_SuperFxCore.Rom;
  uint8_t* ram = g_SuperFxCore.Ram;
  uint8_t** banks = g_SuperFxTables.Banks;
  for (uint32_t bank = 0; bank < 0x80; bank++)
  {
    // Bank $01 is 64 KB into the doubled views, bank $41 is 64 KB into the plain image, and $71 is
    // the second RAM bank.
    if (bank < 0x40)
      banks[bank] = rom + LOROM_VIEWS_OFFSET + bank * 64 * KB;
    else if (bank >= 0x70 && bank <= 0x73)
      banks[bank] = ram + (bank & 3) * 64 * KB;
    else
      banks[bank] = rom + (bank & 0x3F) * 64 * KB;
    banks[bank + 0x80] = banks[bank];
  }
}

} // namespace

void BuildSuperFxTables()
{
  SuperFxLookupTables& t = g_SuperFxTables;
  // Clears one pixel's bit in both bytes of a plane pair: x = 2 gives a shift of 5 and clears
  // $2020.
  for (uint32_t x = 0; x < 256; x++)
    t.PixelMasks[x] = ~(0x0101u << (7 - (x & 7)));
  // The low byte stands for plane 2k, the high byte for plane 2k + 1. Colour 6 gives $FF00 for k =
  // 0 and $00FF for k = 1.
  for (uint32_t k = 0; k < 4; k++)
    for (uint32_t c = 0; c < 256; c++)
      t.ColourPlanes[k][c] = ((c >> (2 * k)) & 1 ? 0x00FFu : 0) | ((c >> (2 * k + 1)) & 1 ? 0xFF00u : 0);
  BuildCharacterTables();
  BuildBankTable();

  SuperFxOpcodeTables& tables = g_SuperFxOpcodes;
  SuperFxRows& main = tables.Groups[GROUP_MAIN];
  // Must come before the fills, whose entries it would wipe.
  std::memset(&tables, 0, sizeof tables);
  FillSuperFxAluHandlers(main);
  FillSuperFxLoadStoreHandlers(main);
  FillSuperFxPlotHandlers(main, t.PlotVariants);
  FillSuperFxPrefixHandlers(main, GROUP_MAIN);
  FillSuperFxBranchHandlers(main, GROUP_MAIN);
  // The group after an R15 prefix and the group after WITH are copies of the
  // main group in which the 46 entries of the branches, TO, ALT1-ALT3 and
  // FROM differ.
  for (uint32_t group : {GROUP_AFTER_R15, GROUP_AFTER_WITH})
  {
    // The copy needs a finished main group, and the two fills after it then replace the entries
    // that differ.
    std::memcpy(tables.Groups[group], main, sizeof main);
    FillSuperFxPrefixHandlers(tables.Groups[group], group);
    FillSuperFxBranchHandlers(tables.Groups[group], group);
  }
}

void SelectSuperFxPlotMode()
{
  const SuperFxState& fx = g_SuperFx;
  SuperFxCoreContext& core = g_SuperFxCore;
  uint32_t table;
  if (fx.POR & 0x10)
    table = CHARACTERS_OBJ;
  else
    switch (fx.SCMR & 0x24)
    {
      case 0x00: table = CHARACTERS_128_LINES; break;
      case 0x04: table = CHARACTERS_160_LINES; break;
      case 0x20: table = CHARACTERS_192_LINES; break;
      default: table = CHARACTERS_OBJ; break;
    }
  core.CharacterTable = core.CharacterTables[table];
  // SCMR depth 3 with POR 1 gives 3 | 4 = 7, the 256-colour variant that also plots colour 0.
  SuperFxHandler plot = g_SuperFxTables.PlotVariants[(fx.SCMR & 3) | ((fx.POR & 0x0F) << 2)];
  // Each group holds its own copy of the rows, so all need the new handler. Row 1 keeps RPIX.
  for (auto& group : g_SuperFxOpcodes.Groups)
  {
    group[0][0x4C] = plot;
    group[2][0x4C] = plot;
    group[3][0x4C] = plot;
  }
}

void SetSuperFxScreenBase()
{
  const SuperFxState& fx = g_SuperFx;
  SuperFxCoreContext& core = g_SuperFxCore;
  // SCBR counts in 1 KB steps: $10 puts the screen at $4000.
  core.ScreenOffset = (fx.SCBR & 0xFF) * KB;
  core.ScreenBase = core.Ram + core.ScreenOffset;
  // Rebuilt here because SetSuperFxColour returns early on an unchanged colour, which would leave
  // old masks after a reset or restore.
  for (uint32_t k = 0; k < 4; k++)
    core.ColourPlaneMasks[k] = g_SuperFxTables.ColourPlanes[k][fx.COLR & 0xFF];
}
