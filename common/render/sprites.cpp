#include "common/render/sprites.h"

#include <cstring>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/render/clipwin.h"
#include "common/render/gfx.h"
#include "common/render/tile.h"
#include "common/render/tilerast.h"
#include "common/settings.h"

namespace
{

struct SpriteSize
{
  uint8_t width;
  uint8_t height;
};

// 8-pixel columns of the widest sprite.
constexpr int MAX_SPRITE_COLUMNS = 8;

// Small and large sprite sizes by $2101 bits 5-7 (width x height, pixels).
// clang-format off
constexpr SpriteSize SPRITE_SIZES[8][2] = {
  {{8, 8},   {16, 16}}, // 0
  {{8, 8},   {32, 32}}, // 1
  {{8, 8},   {64, 64}}, // 2
  {{16, 16}, {32, 32}}, // 3
  {{16, 16}, {64, 64}}, // 4
  {{32, 32}, {64, 64}}, // 5
  {{16, 32}, {32, 64}}, // 6
  {{16, 32}, {32, 32}}, // 7
};
// clang-format on

// The lists were built for sprite interlace: each list entry's sprite line
// is the one field 0 shows.
bool lists_interlaced = false;

// Sprite interlace: $2133 bit 1 with interlace (bit 0).  It takes effect
// only while 512-pixel modes are drawn at their size, so that pictures drawn
// 256 x 224 stay as they were.
bool SpriteInterlaceWanted()
{
  return g_Settings.HiResInEffect && (IoRegisterImage()[REG_SETINI] & 3) == 3;
}

// X as the drawer uses it: -256 (the 9-bit pattern 0x100) counts as 256,
// just off the right edge.
int SpriteX(const SpriteRecord& sprite)
{
  const int x = static_cast<int16_t>(sprite.X);
  return x == -256 ? 256 : x;
}

bool OnLine(int x, int width)
{
  return -width < x && x <= 256;
}

uint8_t TileCount(int x, int width)
{
  if (x < 0)
    return static_cast<uint8_t>((x + 7 + width) >> 3);
  if (x + width <= 256)
    return static_cast<uint8_t>(width >> 3);
  return static_cast<uint8_t>((264 - x) >> 3);
}

// Appends (sprite, line) to a list; false when the list was full (range over).
bool AddToLine(SpriteLineList& list, uint32_t& used, int sprite, int sprite_line)
{
  if (used >= SPRITES_PER_LINE)
  {
    list.flags |= SPRITE_RANGE_OVER;
    return false;
  }
  list.tilesLeft = static_cast<int16_t>(list.tilesLeft - g_Gfx.spriteTileCount[sprite]);
  if (list.tilesLeft < 0)
    list.flags |= SPRITE_TIME_OVER;
  list.entries[used].sprite = static_cast<uint8_t>(sprite);
  list.entries[used].spriteLine = static_cast<uint8_t>(sprite_line);
  used++;
  return true;
}

// A flipped sprite line: rectangular sprites flip within squares of their
// width, as the console does.
int FlippedLine(const SpriteRecord& sprite, int width, int line)
{
  return sprite.VFlip ? ((width - 1) ^ line) : line;
}

// SHIFT 1: sprite interlace, half the lines.
template <int SHIFT> void BuildNormal(const SpriteSize sizes[2])
{
  uint32_t used[SPRITE_LIST_LINES];
  for (uint32_t y = 0; y < SPRITE_LIST_LINES; y++)
  {
    SpriteLineList& list = g_Gfx.spriteLines[y];
    list.flags = 0;
    list.tilesLeft = SPRITE_TILE_BUDGET;
    std::memset(list.entries, SPRITE_LIST_END, sizeof(list.entries));
    used[y] = 0;
  }
  for (int i = 0; i < 128; i++)
  {
    const int s = (g_Ppu.FirstSprite + i) & 0x7F;
    const SpriteRecord& sprite = g_Ppu.Sprites[s];
    const SpriteSize size = sizes[sprite.Large ? 1 : 0];
    g_Gfx.spriteWidth[s] = size.width;
    const int x = SpriteX(sprite);
    if (!OnLine(x, size.width))
      continue;
    g_Gfx.spriteTileCount[s] = TileCount(x, size.width);
    for (int l = 0; l < size.height >> SHIFT; l++)
    {
      const uint32_t y = (sprite.Y + l) & 0xFF;
      if (y >= SPRITE_LIST_LINES)
        continue;
      AddToLine(g_Gfx.spriteLines[y], used[y], s, FlippedLine(sprite, size.width, l << SHIFT));
    }
  }
  for (uint32_t y = 1; y < SPRITE_LIST_LINES; y++)
    g_Gfx.spriteLines[y].flags |= g_Gfx.spriteLines[y - 1].flags;
}

// With OAM priority rotation each line starts its visit at its own sprite,
// (line + FirstSprite) mod 128.
template <int SHIFT> void BuildRotated(const SpriteSize sizes[2])
{
  // covers[y][s]: sprite line of s on screen line y + 1, 0 when not covered.
  static uint8_t covers[SPRITE_LIST_LINES][128];
  std::memset(covers, 0, sizeof(covers));
  for (int s = 0; s < 128; s++)
  {
    const SpriteRecord& sprite = g_Ppu.Sprites[s];
    const SpriteSize size = sizes[sprite.Large ? 1 : 0];
    g_Gfx.spriteWidth[s] = size.width;
    const int x = SpriteX(sprite);
    if (!OnLine(x, size.width))
      continue;
    g_Gfx.spriteTileCount[s] = TileCount(x, size.width);
    for (int l = 0; l < size.height >> SHIFT; l++)
    {
      const uint32_t y = (sprite.Y + l) & 0xFF;
      if (y < SPRITE_LIST_LINES)
        covers[y][s] = static_cast<uint8_t>(FlippedLine(sprite, size.width, l << SHIFT) + 1);
    }
  }
  for (uint32_t y = 0; y < SPRITE_LIST_LINES; y++)
  {
    SpriteLineList& list = g_Gfx.spriteLines[y];
    list.flags = y ? g_Gfx.spriteLines[y - 1].flags : 0;
    list.tilesLeft = SPRITE_TILE_BUDGET;
    uint32_t used = 0;
    for (int i = 0; i < 128; i++)
    {
      const int s = (static_cast<int>(y) + g_Ppu.FirstSprite + i) & 0x7F;
      if (!covers[y][s])
        continue;
      if (!AddToLine(list, used, s, covers[y][s] - 1))
        break;
    }
    if (used < SPRITES_PER_LINE)
      list.entries[used].sprite = SPRITE_LIST_END;
  }
}

// The sprite clip area of the line: the on-spans, or [0, 256) unclipped.
struct SpriteClip
{
  int spanCount;
  int left[CLIP_MAX_SPANS];
  int right[CLIP_MAX_SPANS];
};

SpriteClip SpriteClipOf(const ClipWindowSet* set)
{
  SpriteClip clip{};
  const uint32_t count = set ? set->spanCount[CLIP_SLOT_SPRITES] : 0;
  if (count == 0)
  {
    clip.spanCount = 1;
    clip.left[0] = 0;
    clip.right[0] = 256;
    return clip;
  }
  for (uint32_t i = 0; i < count && i < CLIP_MAX_SPANS; i++)
  {
    const int left = static_cast<int>(set->spanLeft[i][CLIP_SLOT_SPRITES]);
    int right = static_cast<int>(set->spanRight[i][CLIP_SLOT_SPRITES]);
    if (right > 256)
      right = 256;
    if (left < right)
    {
      clip.left[clip.spanCount] = left;
      clip.right[clip.spanCount] = right;
      clip.spanCount++;
    }
  }
  return clip;
}

// Draws one 8-pixel sprite column at sprite-space x (tile columns 0-7 of
// the word; clip edges are in 256-pixel units also when the rasteriser
// spreads each column over two pixels), whole where one span covers it,
// else in pieces.
inline void DrawSpriteColumn(const SpriteClip& clip, uint32_t word, int x, int32_t offset,
                             uint32_t row_offset)
{
  for (int i = 0; i < clip.spanCount; i++)
  {
    const int from = x > clip.left[i] ? x : clip.left[i];
    const int to = x + 8 < clip.right[i] ? x + 8 : clip.right[i];
    if (from >= to)
      continue;
    if (from == x && to == x + 8)
      TileRasteriserPointers.tile(word, offset, row_offset, 1);
    else
      TileRasteriserPointers.tilePart(word, offset, static_cast<uint32_t>(from - x),
                                      static_cast<uint32_t>(to - from), row_offset, 1);
  }
}

// Whether one span of the clip holds the whole of [left, right).
inline bool SpanCovers(const SpriteClip& clip, int left, int right)
{
  for (int i = 0; i < clip.spanCount; i++)
  {
    if (clip.left[i] <= left && right <= clip.right[i])
      return true;
  }
  return false;
}

} // namespace

void BuildSpriteLineLists()
{
  const SpriteSize* sizes = SPRITE_SIZES[g_Ppu.SpriteSizeSelect & 7];
  lists_interlaced = SpriteInterlaceWanted();
  const bool rotated = g_Ppu.OamPriorityRotation && (g_Ppu.OamByteFlip & 1) && (g_Ppu.OamAddress & 1);
  if (rotated && lists_interlaced)
    BuildRotated<1>(sizes);
  else if (rotated)
    BuildRotated<0>(sizes);
  else if (lists_interlaced)
    BuildNormal<1>(sizes);
  else
    BuildNormal<0>(sizes);
  g_PpuInt.spritesChanged = false;
}

void CheckSpriteInterlaceSetting()
{
  if (lists_interlaced != SpriteInterlaceWanted())
    g_PpuInt.spritesChanged = true;
}

namespace
{

// The sprites of the pass's lines.  FIELDS 2: each line is two surface
// rows, field 1's one row below field 0's, showing the next sprite line (the
// flip keeps the two lines a pair).
template <bool MARK, int FIELDS>
void DrawListedSprites(const SpriteClip& clip, bool per_sprite_math, int repeat, uint8_t depth_base,
                       int32_t row_pixels)
{
  int selected_math = -1; // none chosen yet
  TileRunRasteriser run = TileRunOf(TileRasteriserPointers.tile);
  uint32_t last = g_Gfx.lastLine;
  if (last >= SPRITE_LIST_LINES)
    last = SPRITE_LIST_LINES - 1;
  for (uint32_t y = g_Gfx.firstLine; y <= last; y++)
  {
    const SpriteLineList& list = g_Gfx.spriteLines[y];
    const int32_t line_offset = static_cast<int32_t>(y * g_Gfx.linePixels);
    int budget = list.tilesLeft;
    for (uint32_t e = 0; e < SPRITES_PER_LINE && list.entries[e].sprite != SPRITE_LIST_END; e++)
    {
      const int s = list.entries[e].sprite & 0x7F;
      const SpriteRecord& sprite = g_Ppu.Sprites[s];
      budget += g_Gfx.spriteTileCount[s];
      if (budget <= 0)
        continue;
      int math = 0;
      if (per_sprite_math)
      {
        // Palettes 4-7 take colour math (all of them while blending for
        // pseudo hi-res); the pointers change only when the choice does.
        math = sprite.Palette >= 4 || g_Gfx.pseudoHiresBlend;
        if (!MARK && math != selected_math)
        {
          SelectColourMathRasterisers(math != 0);
          run = TileRunOf(TileRasteriserPointers.tile);
        }
        selected_math = math;
      }
      const int width = g_Gfx.spriteWidth[s];
      g_Gfx.depthWrite = static_cast<uint8_t>(depth_base + 4 * (sprite.Priority & 3) + 4 + (MARK ? math : 0));
      const int x0 = SpriteX(sprite);
      const int columns = width / 8;
      for (int f = 0; f < FIELDS; f++)
      {
        const int l = list.entries[e].spriteLine ^ f;
        const int32_t screen_offset = line_offset + f * row_pixels;
        const uint32_t base = ((((sprite.Tile & 0xF0) + 2 * l) & 0xF0) | (sprite.Tile & 0x100) |
                               (uint32_t{sprite.Palette & 7u} << 10));
        const uint32_t row_offset = (l & 7) * 8;
        int column = sprite.Tile & 0xF;
        int step = 1;
        uint32_t flip = 0;
        if (sprite.HFlip)
        {
          flip = 0x4000;
          column = (column + width / 8 - 1) & 0xF;
          step = -1;
        }
        if (run && repeat == 1 && x0 >= 0 && x0 + width <= 256 && budget >= columns &&
            SpanCovers(clip, x0, x0 + width))
        {
          // The whole sprite line on the screen and in one clip span: all
          // its columns in one call.
          uint32_t words[MAX_SPRITE_COLUMNS];
          for (int c = 0; c < columns; c++, column = (column + step) & 0xF)
            words[c] = base | static_cast<uint32_t>(column) | flip;
          const TileRunDepths depths{{g_Gfx.depthTest, g_Gfx.depthTest},
                                     {g_Gfx.depthWrite, g_Gfx.depthWrite}};
          run(words, static_cast<uint32_t>(columns), screen_offset + x0, row_offset, 1, depths);
          continue;
        }
        int counter = budget;
        for (int x = x0; x <= 256 && x < x0 + width; x += 8, column = (column + step) & 0xF)
        {
          if (x <= -8)
            continue;
          if (--counter < 0)
            break;
          if (x == 256)
            continue;
          const uint32_t word = base | static_cast<uint32_t>(column) | flip;
          DrawSpriteColumn(clip, word, x, screen_offset + x * repeat, row_offset);
        }
      }
    }
  }
}

// MARK: every sprite is drawn through the plain members and writes the depth
// 4 x priority + 4, plus 1 when it takes colour math (depth_base 0).
template <bool MARK> void DrawSpriteLines(bool allow_math, uint8_t depth_base)
{
  TileDrawState& draw = g_TileDraw;
  SelectTileCache(4);
  draw.firstPaletteEntry = 128;
  draw.paletteShift = 4;
  draw.paletteMask = 7;
  draw.directColour = false;
  draw.tileBase = g_Ppu.SpriteNameBase;
  draw.nameSelectOffset = g_Ppu.SpriteNameSelect;
  g_Gfx.pixelRepeat = 1;

  const SpriteClip clip = SpriteClipOf(g_Gfx.currentClipSet);
  const bool sixteen = g_Settings.RenderSixteenBit != 0;
  // Interlaced 512-pixel frames draw each line as two surface rows: with
  // sprite interlace each row is its own field's sprite line, else both rows
  // show the same one.
  int fields = 1;
  if (g_Settings.HiResInEffect)
  {
    if (g_Ppu.BgMode == 5 || g_Ppu.BgMode == 6)
    {
      allow_math = false;
      g_Gfx.pixelRepeat = 2;
      if (g_PpuInt.interlaceActive && lists_interlaced)
      {
        fields = 2;
        TileRasteriserPointers.tile = sixteen ? RasteriseTileWide16 : RasteriseTileWide8;
        TileRasteriserPointers.tilePart = sixteen ? RasteriseTilePartWide16 : RasteriseTilePartWide8;
      }
      else if (g_PpuInt.interlaceActive)
      {
        TileRasteriserPointers.tile = sixteen ? RasteriseTileWideTall16 : RasteriseTileWideTall8;
        TileRasteriserPointers.tilePart = sixteen ? RasteriseTilePartWideTall16 : RasteriseTilePartWideTall8;
      }
      else
      {
        TileRasteriserPointers.tile = sixteen ? RasteriseTileWide16 : RasteriseTileWide8;
        TileRasteriserPointers.tilePart = sixteen ? RasteriseTilePartWide16 : RasteriseTilePartWide8;
      }
    }
    else
    {
      TileRasteriserPointers.tile = sixteen ? RasteriseTile16 : RasteriseTile8;
      TileRasteriserPointers.tilePart = sixteen ? RasteriseTilePart16 : RasteriseTilePart8;
    }
  }
  if constexpr (MARK)
  {
    TileRasteriserPointers.tile = sixteen ? RasteriseTile16 : RasteriseTile8;
    TileRasteriserPointers.tilePart = sixteen ? RasteriseTilePart16 : RasteriseTilePart8;
  }
  g_Gfx.depthTest = static_cast<uint8_t>(depth_base + 2);
  const bool per_sprite_math = allow_math && (g_Gfx.colourMathSelect & 0x10);
  const int repeat = static_cast<int>(g_Gfx.pixelRepeat);
  const int32_t row_pixels = static_cast<int32_t>(sixteen ? g_Gfx.rowPitch / 2 : g_Gfx.rowPitch);
  // The marks serve pseudo-hi-res, which BG modes 5 and 6 never draw.
  if (!MARK && fields == 2)
    DrawListedSprites<false, 2>(clip, per_sprite_math, repeat, depth_base, row_pixels);
  else
    DrawListedSprites<MARK, 1>(clip, per_sprite_math, repeat, depth_base, row_pixels);
}

} // namespace

void RenderSpriteLayer(bool allow_math, uint8_t depth_base)
{
  DrawSpriteLines<false>(allow_math, depth_base);
}

void MarkSpriteColourMath()
{
  DrawSpriteLines<true>(true, 0);
}
