/*
 * Keeps two forms of the palette in step: the 15-bit colours the game writes and the
 * brightness-scaled levels and screen pixels the renderer uses. A data write changes half of one
 * entry and refreshes what depends on it, while a brightness change selects another ramp and
 * rebuilds all entries. CgramFlip tells which half comes next, so an address write must reset it.
 */
#include "common/io/cgram_port.h"

#include "common/io/ppu.h"
#include "common/io/ppu_port.h"
#include "common/render/pixform.h"
#include "common/settings.h"

namespace
{

struct BrightnessRows
{
  uint8_t rows[16][32];
};

constexpr BrightnessRows MakeBrightnessRows()
{
  BrightnessRows table{};
  for (int b = 0; b < 16; b++)
  {
    // c * b / 15 never lies exactly half-way between two integers, so adding
    // a half before truncating rounds to the nearest.
    for (int c = 0; c < 32; c++)
      table.rows[b][c] = static_cast<uint8_t>((2 * c * b + 15) / 30);
  }
  return table;
}

constexpr BrightnessRows BRIGHTNESS_ROWS = MakeBrightnessRows();

inline void UpdateScreenColour(uint32_t index)
{
  g_PpuInt.screenColours[index] = static_cast<uint16_t>(
      packPixel(g_PpuInt.redLevel[index], g_PpuInt.greenLevel[index], g_PpuInt.blueLevel[index]));
}

void WriteCgramData(uint8_t value)
{
  uint32_t index = g_Ppu.CgramAddress;
  uint16_t colour = g_Ppu.Palette[index];
  bool sixteen = g_Settings.RenderSixteenBit != 0;
  const uint8_t* ramp =
      g_PpuInt.brightnessRamp ? g_PpuInt.brightnessRamp : BRIGHTNESS_TABLE[g_Ppu.Brightness & 0x0F];
  if (!g_Ppu.CgramFlip)
  {
    if (value != (colour & 0xFF))
    {
      // The flush must come before Palette and the levels change, while the old colour is still in
      // place.
      if (sixteen)
        FlushPendingLines();
      colour = static_cast<uint16_t>((colour & 0x7F00) | value);
      g_Ppu.Palette[index] = colour;
      g_PpuInt.coloursChanged = true;
      if (sixteen)
      {
        g_PpuInt.redLevel[index] = ramp[colour & 0x1F];
        // Green straddles the two bytes, three bits in the low one and two in the high one, so
        // either write recomputes it.
        g_PpuInt.greenLevel[index] = ramp[(colour >> 5) & 0x1F];
        UpdateScreenColour(index);
      }
    }
  }
  else
  {
    if ((value & 0x7F) != (colour >> 8))
    {
      if (sixteen)
        FlushPendingLines();
      colour = static_cast<uint16_t>((colour & 0xFF) | ((value & 0x7F) << 8));
      g_Ppu.Palette[index] = colour;
      g_PpuInt.coloursChanged = true;
      if (sixteen)
      {
        g_PpuInt.blueLevel[index] = ramp[(value >> 2) & 0x1F];
        g_PpuInt.greenLevel[index] = ramp[(colour >> 5) & 0x1F];
        UpdateScreenColour(index);
      }
    }
    // The address moves on after the high byte even when the colour did not change.
    g_Ppu.CgramAddress++;
  }
  g_Ppu.CgramFlip ^= 1;
}

} // namespace

const uint8_t (&BRIGHTNESS_TABLE)[16][32] = BRIGHTNESS_ROWS.rows;

void WriteCgramAddress(uint8_t value, uint16_t)
{
  g_Ppu.CgramFlip = 0;
  g_Ppu.CgramReadFlip = 0;
  g_Ppu.CgramAddress = value;
}

void WriteCgramDataRegister(uint8_t value, uint16_t)
{
  WriteCgramData(value);
}

void WriteCgramDataPort(uint8_t value, uint16_t address)
{
  WriteCgramData(value);
  StoreImage(address, value);
}

void BuildBrightnessTable()
{
  const uint8_t* ramp = BRIGHTNESS_TABLE[g_Ppu.Brightness & 0x0F];
  g_PpuInt.brightnessRamp = ramp;
  // Without the 16-bit screen only the ramp pointer changes; a later call with it on rebuilds the
  // levels.
  if (!g_Settings.RenderSixteenBit)
    return;
  for (uint32_t i = 0; i < 256; i++)
  {
    uint16_t colour = g_Ppu.Palette[i];
    g_PpuInt.redLevel[i] = ramp[colour & 0x1F];
    g_PpuInt.greenLevel[i] = ramp[(colour >> 5) & 0x1F];
    g_PpuInt.blueLevel[i] = ramp[(colour >> 10) & 0x1F];
    UpdateScreenColour(i);
  }
}
