/*
 * Keeps sprite memory and its decoded sprite records in step as address and data bytes arrive, and
 * serves the bytes back. An address write sets a word address and clears the byte flip, which data
 * writes and reads share. Below word 0x100 a first byte only waits in the latch and the second
 * commits the pair; from 0x100 on each byte is stored at once.
 */
#include "common/io/oam_port.h"

#include "common/io/ppu.h"
#include "common/io/ppu_port.h"
#include "common/io/ppu_regs.h"

namespace
{

// OAM priority rotation: the sprite at the OAM address has the highest
// priority.
inline void FollowOamAddressWithFirstSprite()
{
  if (g_Ppu.OamPriorityRotation && g_Ppu.FirstSprite != (g_Ppu.OamAddress >> 1))
  {
    // The mask drops bit 8, keeping the result in 0-127: address 0x10C gives sprite 6.
    g_Ppu.FirstSprite = static_cast<uint8_t>((g_Ppu.OamAddress & 0xFE) >> 1);
    g_PpuInt.spritesChanged = true;
  }
}

void SetOamAddressFromImage(uint8_t low, uint8_t high)
{
  g_Ppu.OamAddress = static_cast<uint16_t>(((high & 1) << 8) | low);
  g_Ppu.OamByteFlip = 0;
  g_Ppu.OamReadSpare = 0;
  // StartPpuVBlank reloads the address from this copy, since data accesses move OamAddress on.
  g_Ppu.SavedOamAddress = g_Ppu.OamAddress;
}

void WriteOamData(uint8_t value)
{
  if (g_Ppu.OamAddress & 0x100)
  {
    // The mask repeats the 32 high-table bytes through 0x100-0x1FF: address 0x10C with the flip
    // set gives index 0x219, sprites 100-103.
    uint32_t index = ((g_Ppu.OamAddress & 0x10F) << 1) + (g_Ppu.OamByteFlip & 1);
    if (value != g_Ppu.OamData[index])
    {
      // Lines still pending must be drawn with the old sprites, so this comes before the store.
      FlushPendingLines();
      g_Ppu.OamData[index] = value;
      g_PpuInt.spritesChanged = true;
      // One high-table byte holds X bit 8 and the size bit of four sprites.
      uint32_t first = (index & 0x1F) << 2;
      for (uint32_t k = 0; k < 4; k++)
      {
        SpriteRecord& sprite = g_Ppu.Sprites[first + k];
        // Filling the whole high byte makes X negative when read as signed: low byte 0xF0 becomes
        // 0xFFF0, or -16.
        sprite.X = static_cast<uint16_t>((sprite.X & 0xFF) | ((value & (1u << (2 * k))) ? 0xFF00 : 0));
        sprite.Large = static_cast<uint8_t>(value & (2u << (2 * k)));
      }
    }
    g_Ppu.OamByteFlip ^= 1;
    if (!(g_Ppu.OamByteFlip & 1))
      g_Ppu.OamAddress = (g_Ppu.OamAddress + 1) & 0x1FF;
  }
  else if (!(g_Ppu.OamByteFlip & 1))
  {
    g_PpuPort.OamWriteLatch = static_cast<uint16_t>((g_PpuPort.OamWriteLatch & 0xFF00) | value);
    g_Ppu.OamByteFlip |= 1;
    if (g_Ppu.OamPriorityRotation && (g_Ppu.OamAddress & 1))
      g_PpuInt.spritesChanged = true;
  }
  else
  {
    uint8_t first = static_cast<uint8_t>(g_PpuPort.OamWriteLatch);
    uint32_t index = static_cast<uint32_t>(g_Ppu.OamAddress & 0xFF) << 1;
    if (first != g_Ppu.OamData[index] || value != g_Ppu.OamData[index + 1])
    {
      FlushPendingLines();
      g_Ppu.OamData[index] = first;
      g_Ppu.OamData[index + 1] = value;
      g_PpuInt.spritesChanged = true;
      SpriteRecord& sprite = g_Ppu.Sprites[(g_Ppu.OamAddress >> 1) & 0x7F];
      if (!(g_Ppu.OamAddress & 1))
      {
        sprite.X = static_cast<uint16_t>((sprite.X & 0xFF00) | first);
        sprite.Y = value;
      }
      else
      {
        // Bit 0 of the second byte is tile bit 8: bytes 0x20, 0x31 give tile 0x120, palette 0,
        // priority 3.
        sprite.Tile = static_cast<uint16_t>(((value << 8) | first) & 0x1FF);
        sprite.Palette = (value >> 1) & 7;
        sprite.Priority = (value >> 4) & 3;
        sprite.HFlip = (value >> 6) & 1;
        sprite.VFlip = value >> 7;
      }
    }
    g_Ppu.OamByteFlip &= static_cast<uint8_t>(~1);
    // Not masked: the word after $FF is the first of the high table.
    g_Ppu.OamAddress++;
  }
  FollowOamAddressWithFirstSprite();
}

} // namespace

void WriteOamAddressLow(uint8_t value, uint16_t)
{
  // The other half comes from the image; this half must come from value, as the image still holds
  // the old byte.
  SetOamAddressFromImage(value, Image()[REG_OAMADDH]);
  FollowOamAddressWithFirstSprite();
}

void WriteOamAddressHigh(uint8_t value, uint16_t)
{
  SetOamAddressFromImage(Image()[REG_OAMADDL], value);
  // Set before the call below, which tests it.
  g_Ppu.OamPriorityRotation = value >> 7;
  if (g_Ppu.OamPriorityRotation)
    FollowOamAddressWithFirstSprite();
  else if (g_Ppu.FirstSprite != 0)
  {
    g_Ppu.FirstSprite = 0;
    g_PpuInt.spritesChanged = true;
  }
}

void WriteOamDataRegister(uint8_t value, uint16_t)
{
  WriteOamData(value);
}

uint8_t ReadOamData()
{
  uint8_t result;
  bool second = g_Ppu.OamByteFlip & 1;
  if (g_Ppu.OamAddress & 0x100)
  {
    result = g_Ppu.OamData[((g_Ppu.OamAddress & 0x10F) << 1) + (second ? 1 : 0)];
    if (second)
      g_Ppu.OamAddress = (g_Ppu.OamAddress + 1) & 0x1FF;
  }
  else
  {
    result = g_Ppu.OamData[(static_cast<uint32_t>(g_Ppu.OamAddress & 0xFF) << 1) + (second ? 1 : 0)];
    if (second)
    {
      // Unmasked, so reads also run from word 0xFF into the high table.
      g_Ppu.OamAddress++;
      FollowOamAddressWithFirstSprite();
    }
  }
  g_Ppu.OamByteFlip ^= 1;
  return result;
}

void WriteOamDataPort(uint8_t value, uint16_t address)
{
  WriteOamData(value);
  StoreImage(address, value);
}
