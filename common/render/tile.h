#pragma once

#include <cstdint>

#include "common/render/mode7_plane.h"

// The decoded-tile caches: one per tile depth (0: 2 bits per pixel, 4096
// slots; 1: 4 bits, 2048 slots; 2: 8 bits, 1024 slots).  A slot holds the
// 64 colour indices of one 8x8 tile, row-major; its state byte says whether
// it must be decoded again.  The slot of VRAM byte address a in cache n is
// a >> TILE_SHIFT[n].
enum TileSlotState : uint8_t
{
  TILE_STALE = 0,
  TILE_HAS_PIXELS = 1,
  TILE_BLANK = 2,
};

constexpr int TILE_CACHE_COUNT = 3;
constexpr uint32_t TILE_SLOTS[TILE_CACHE_COUNT] = {4096, 2048, 1024};
constexpr uint32_t TILE_SHIFT[TILE_CACHE_COUNT] = {4, 5, 6};

bool AllocateTileCaches();
void FreeTileCaches();
// Marks every slot of the three caches stale, and the decoded Mode 7 plane.
void InvalidateTileCaches();

// Marks the tiles that contain VRAM byte `address` stale in all three caches
// (and its part of the decoded Mode 7 plane).
inline void MarkVramByteStale(uint8_t* const state[TILE_CACHE_COUNT], uint32_t address)
{
  state[0][address >> 4] = TILE_STALE;
  state[1][address >> 5] = TILE_STALE;
  state[2][address >> 6] = TILE_STALE;
  MarkMode7VramByteStale(address);
}

// The layer being drawn, as the background and sprite drawers tell the
// rasterisers: tile format, VRAM base, palette placement and cache.
struct TileDrawState
{
  int tileSize;         // 8 or 16 pixels (read by the layer drawers only)
  int bitsPerPixel;     // 2, 4 or 8
  int tileShift;        // log2 of the bytes per tile: 4, 5 or 6
  int tileBase;         // VRAM byte address of tile 0
  int nameSelectOffset; // added to the address of tiles 256-511 (sprites' second table)
  int firstPaletteEntry;
  int paletteShift; // log2 of the colours per palette (0 for 8-bit layers)
  int paletteMask;  // applied to the 3-bit palette field of the tile word
  uint8_t* cachePixels;
  uint8_t* cacheStates;
  bool directColour; // colours come from DirectColourMaps
};

extern TileDrawState g_TileDraw;

// Per bit plane p and nibble n: four bytes, byte k = 1 << p when bit 3 - k of
// n is set.  A plane byte's high nibble gives pixels 0-3, its low nibble 4-7.
extern uint32_t BitplaneLookupTables[8][16];
void BuildBitplaneLookupTables();

// Decodes the tile at VRAM byte `address` (depth from g_TileDraw) into 64
// colour indices; returns TILE_HAS_PIXELS or TILE_BLANK.
uint8_t DecodeTileIntoCache(uint8_t* destination, uint32_t address);

// Points g_TileDraw's cache fields and tile shift at the cache of a depth.
void SelectTileCache(int bits_per_pixel);
