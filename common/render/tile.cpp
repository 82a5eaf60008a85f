#include "common/render/tile.h"

#include <cstdlib>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/mode7_plane.h"

TileDrawState g_TileDraw;
uint32_t BitplaneLookupTables[8][16];

bool AllocateTileCaches()
{
  bool ok = true;
  for (int n = 0; n < TILE_CACHE_COUNT; n++)
  {
    if (!g_PpuInt.tileCachePixels[n])
      g_PpuInt.tileCachePixels[n] = static_cast<uint8_t*>(std::calloc(TILE_SLOTS[n], 64));
    if (!g_PpuInt.tileCacheState[n])
      g_PpuInt.tileCacheState[n] = static_cast<uint8_t*>(std::calloc(TILE_SLOTS[n], 1));
    ok = ok && g_PpuInt.tileCachePixels[n] && g_PpuInt.tileCacheState[n];
  }
  return ok;
}

void FreeTileCaches()
{
  for (int n = 0; n < TILE_CACHE_COUNT; n++)
  {
    std::free(g_PpuInt.tileCachePixels[n]);
    std::free(g_PpuInt.tileCacheState[n]);
    g_PpuInt.tileCachePixels[n] = nullptr;
    g_PpuInt.tileCacheState[n] = nullptr;
  }
}

void InvalidateTileCaches()
{
  for (int n = 0; n < TILE_CACHE_COUNT; n++)
  {
    if (g_PpuInt.tileCacheState[n])
      std::memset(g_PpuInt.tileCacheState[n], TILE_STALE, TILE_SLOTS[n]);
  }
  InvalidateMode7Plane();
}

void BuildBitplaneLookupTables()
{
  // Built byte by byte so that byte k of an entry is pixel k in memory order
  // on any host; rows are assembled by ORing whole entries.
  for (int plane = 0; plane < 8; plane++)
  {
    for (int nibble = 0; nibble < 16; nibble++)
    {
      uint8_t bytes[4];
      for (int k = 0; k < 4; k++)
        bytes[k] = (nibble & (8 >> k)) ? static_cast<uint8_t>(1u << plane) : 0;
      std::memcpy(&BitplaneLookupTables[plane][nibble], bytes, 4);
    }
  }
}

void SelectTileCache(int bits_per_pixel)
{
  int cache = bits_per_pixel == 2 ? 0 : bits_per_pixel == 4 ? 1 : 2;
  g_TileDraw.bitsPerPixel = bits_per_pixel;
  g_TileDraw.tileShift = static_cast<int>(TILE_SHIFT[cache]);
  g_TileDraw.cachePixels = g_PpuInt.tileCachePixels[cache];
  g_TileDraw.cacheStates = g_PpuInt.tileCacheState[cache];
}

uint8_t DecodeTileIntoCache(uint8_t* destination, uint32_t address)
{
  const int depth = g_TileDraw.bitsPerPixel;
  if (depth != 2 && depth != 4 && depth != 8)
    return TILE_BLANK;
  const uint8_t* vram = g_Memory.VideoRam;
  // Tile addresses are multiples of the tile size, so the masking never
  // splits a tile; it only keeps a stray address inside video RAM.
  address &= 0xFFFF & ~((1u << (depth == 2 ? 4 : depth == 4 ? 5 : 6)) - 1);
  uint32_t any = 0;
  for (int y = 0; y < 8; y++)
  {
    uint32_t left = 0;
    uint32_t right = 0;
    for (int plane = 0; plane < depth; plane++)
    {
      // Planes come in pairs of interleaved bytes, 16 bytes per pair.
      uint8_t byte = vram[address + 16 * (plane >> 1) + 2 * y + (plane & 1)];
      if (!byte)
        continue;
      left |= BitplaneLookupTables[plane][byte >> 4];
      right |= BitplaneLookupTables[plane][byte & 0x0F];
    }
    std::memcpy(destination + 8 * y, &left, 4);
    std::memcpy(destination + 8 * y + 4, &right, 4);
    any |= left | right;
  }
  return any ? TILE_HAS_PIXELS : TILE_BLANK;
}
