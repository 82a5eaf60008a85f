#pragma once

#include <cstdint>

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
// Marks every slot of the three caches stale.
void InvalidateTileCaches();

// Marks the tiles that contain VRAM byte `address` stale in all three caches.
inline void MarkVramByteStale(uint8_t* const state[TILE_CACHE_COUNT], uint32_t address)
{
  state[0][address >> 4] = TILE_STALE;
  state[1][address >> 5] = TILE_STALE;
  state[2][address >> 6] = TILE_STALE;
}
