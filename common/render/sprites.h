#pragma once

#include <cstdint>

// The sprite layer: per-line lists of at most 32 sprites with the console's
// range-over and time-over flags, and the drawer that walks them.

constexpr uint32_t SPRITE_LIST_LINES = 239;
constexpr uint32_t SPRITES_PER_LINE = 32;
constexpr int16_t SPRITE_TILE_BUDGET = 34; // 8-pixel sprite columns fetched per line
constexpr uint8_t SPRITE_TIME_OVER = 0x80;
constexpr uint8_t SPRITE_RANGE_OVER = 0x40;
constexpr uint8_t SPRITE_LIST_END = 0xFF;

struct SpriteLineEntry
{
  uint8_t sprite;     // 0-127, or SPRITE_LIST_END after the last entry
  uint8_t spriteLine; // line of the sprite on this screen line, vertical flip applied
};

struct SpriteLineList
{
  uint8_t flags;     // SPRITE_TIME_OVER, SPRITE_RANGE_OVER; carried to every later line
  int16_t tilesLeft; // SPRITE_TILE_BUDGET minus the columns of the listed sprites
  SpriteLineEntry entries[SPRITES_PER_LINE];
};

// Rebuilds spriteWidth, spriteTileCount and spriteLines; clears spritesChanged.
// With sprite interlace ($2133 bits 0 and 1, drawn while hi-res drawing is
// on) a sprite covers half its height in lines, line l of it showing sprite
// line 2l (field 0) and 2l + 1 (field 1).
void BuildSpriteLineLists();
// Sets spritesChanged when sprite interlace is not what the lists were built
// for (hi-res drawing switched); called at every frame start.  $2133 writes
// set it themselves.
void CheckSpriteInterlaceSetting();
// Draws the sprites of the pass's lines; `allow_math` lets sprites of
// palettes 4-7 take part in colour math; depths are relative to `depth_base`.
void RenderSpriteLayer(bool allow_math, uint8_t depth_base);
// Draws the pass's sprites as the main screen of a colour-math pass has them
// (the same pixels win), through the plain members, each writing the depth
// 4 x priority + 4, plus 1 for a sprite that takes colour math: which main
// pixels are sprites that take it.  drawDepth must be cleared first.
void MarkSpriteColourMath();
