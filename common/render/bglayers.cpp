#include "common/render/bglayers.h"

#include "common/byteorder.h"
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

// Bits per pixel of BG1-BG4 by BG mode; 0: the layer does not exist.
// clang-format off
constexpr uint8_t LAYER_DEPTH[7][4] = {
  {2, 2, 2, 2}, // 0
  {4, 4, 2, 0}, // 1
  {4, 4, 0, 0}, // 2
  {8, 4, 0, 0}, // 3
  {8, 2, 0, 0}, // 4
  {4, 2, 0, 0}, // 5
  {4, 0, 0, 0}, // 6
};
// clang-format on

// Byte addresses of a layer's four 32x32 maps: M0/M1 the upper half (left,
// right), M2/M3 the lower.  Layouts with fewer maps repeat them.
struct LayerMaps
{
  uint32_t map[4];
};

LayerMaps MapsOf(int layer)
{
  const BgRegisters& bg = g_Ppu.Bg[layer];
  LayerMaps maps;
  maps.map[0] = 2u * bg.TilemapBase;
  maps.map[1] = (bg.TilemapSize & 1) ? maps.map[0] + 2048 : maps.map[0];
  maps.map[2] = (bg.TilemapSize & 2) ? maps.map[1] + 2048 : maps.map[0];
  maps.map[3] = (bg.TilemapSize & 1) ? maps.map[2] + 2048 : maps.map[2];
  return maps;
}

// Map entries are read with the address wrapped at 64 KB, so maps placed
// past the end of video RAM read from its start.
uint32_t ReadMapEntry(uint32_t map, uint32_t row, uint32_t column)
{
  const uint8_t* vram = g_Memory.VideoRam;
  const uint32_t address = (map + 64 * row + 2 * column) & 0xFFFF;
  return vram[address] | (uint32_t{vram[(address + 1) & 0xFFFF]} << 8);
}

// Adds to the 10-bit tile number without touching the attribute bits.
uint32_t OffsetTileNumber(uint32_t word, uint32_t add)
{
  return (word & ~0x3FFu) | ((word + add) & 0x3FF);
}

bool SameScroll(uint32_t line_a, uint32_t line_b, int layer)
{
  const auto& a = ScanlineBgOffsets[line_a].bg[layer];
  const auto& b = ScanlineBgOffsets[line_b].bg[layer];
  return a.vertical == b.vertical && a.horizontal == b.horizontal;
}

// One vertical position of a layer: which map row and which half of a
// 16x16 tile, and the row offset within the 8x8 tile.
struct VerticalPlace
{
  uint32_t mapPair;  // 0 for M0/M1, 2 for M2/M3
  uint32_t entryRow; // 0-31
  uint32_t rowOffset;
  bool lowerHalf;
};

VerticalPlace PlaceVertically(uint32_t v, bool large)
{
  const uint32_t row = v >> (large ? 4 : 3);
  return VerticalPlace{(row & 32) ? 2u : 0u, row & 31, (v & 7) * 8, large && (v & 15) >= 8};
}

// The tile word of 8-pixel column `column` of the layer (0-63 for 8-pixel
// tiles, 0-127 for 16-pixel tiles, which take two columns per entry), with
// the tile number moved to the 8x8 quarter in use.
uint32_t EntryAt(const LayerMaps& maps, const VerticalPlace& place, uint32_t column, bool large)
{
  const uint32_t map_column = large ? column >> 1 : column;
  const uint32_t map = maps.map[place.mapPair + ((map_column & 32) ? 1 : 0)];
  uint32_t word = ReadMapEntry(map, place.entryRow, map_column & 31);
  if (large)
  {
    uint32_t add = 0;
    if (place.lowerHalf != ((word & 0x8000) != 0))
      add += 16;
    if (((column & 1) != 0) != ((word & 0x4000) != 0))
      add += 1;
    word = OffsetTileNumber(word, add);
  }
  return word;
}

// One 32-entry row of a map, as bytes to read entries from directly: the
// row in video RAM, or where it would run past the end of video RAM, a copy
// read with the address wrapped at 64 KB.
const uint8_t* MapRow(uint32_t map, uint32_t row, uint8_t (&spare)[64])
{
  const uint32_t address = (map + 64 * row) & 0xFFFF;
  if (address <= VIDEO_RAM_SIZE - 64)
    return g_Memory.VideoRam + address;
  for (uint32_t i = 0; i < 64; i++)
    spare[i] = g_Memory.VideoRam[(address + i) & 0xFFFF];
  return spare;
}

void SetDepth(uint32_t word, uint8_t low, uint8_t high)
{
  const uint8_t high_mask = static_cast<uint8_t>(0u - ((word >> 13) & 1));
  g_Gfx.depthTest = g_Gfx.depthWrite = static_cast<uint8_t>(low ^ ((low ^ high) & high_mask));
}

// Whole tiles of the widest span: 512 pixels.
constexpr uint32_t MAX_RUN_TILES = 64;

struct Span
{
  uint32_t left;
  uint32_t right;
};

// The layer's spans in the current clip set: one [0, 256) when unclipped.
int LayerSpans(int layer, Span spans[CLIP_MAX_SPANS])
{
  const ClipWindowSet* set = g_Gfx.currentClipSet;
  const uint32_t count = set ? set->spanCount[layer] : 0;
  if (count == 0)
  {
    spans[0] = Span{0, 256};
    return 1;
  }
  int used = 0;
  for (uint32_t i = 0; i < count && i < CLIP_MAX_SPANS; i++)
  {
    uint32_t left = set->spanLeft[i][layer];
    uint32_t right = set->spanRight[i][layer];
    if (right > 256)
      right = 256;
    if (left < right)
      spans[used++] = Span{left, right};
  }
  return used;
}

// Walks one span of one line group: a first part up to the next tile edge,
// whole tiles, and a last part.  `advance` gives the next column.
// `run`, when there is one, draws the whole tiles in one call.
template <typename EntryFn>
void WalkSpan(EntryFn entry_of, uint32_t column, uint32_t column_mask, uint32_t x_in_tile, int32_t offset,
              uint32_t width, uint32_t row_offset, uint32_t lines, FullTileRasteriser whole,
              TileRunRasteriser run, PartTileRasteriser part, uint8_t low, uint8_t high)
{
  uint32_t done = 0;
  if (x_in_tile)
  {
    const uint32_t first = 8 - x_in_tile < width ? 8 - x_in_tile : width;
    const uint32_t word = entry_of(column);
    SetDepth(word, low, high);
    part(word, offset - static_cast<int32_t>(x_in_tile), x_in_tile, first, row_offset, lines);
    done = first;
    offset += static_cast<int32_t>(8 - x_in_tile);
    column = (column + 1) & column_mask;
  }
  const uint32_t whole_tiles = (width - done) / 8;
  if (run && whole_tiles <= MAX_RUN_TILES)
  {
    uint32_t words[MAX_RUN_TILES];
    for (uint32_t t = 0; t < whole_tiles; t++)
    {
      words[t] = entry_of(column);
      column = (column + 1) & column_mask;
    }
    run(words, whole_tiles, offset, row_offset, lines, TileRunDepths{{low, high}, {low, high}});
    offset += static_cast<int32_t>(8 * whole_tiles);
  }
  else
  {
    for (uint32_t tiles = whole_tiles; tiles > 0; tiles--)
    {
      const uint32_t word = entry_of(column);
      SetDepth(word, low, high);
      whole(word, offset, row_offset, lines);
      offset += 8;
      column = (column + 1) & column_mask;
    }
  }
  const uint32_t rest = (width - done) & 7;
  if (rest)
  {
    const uint32_t word = entry_of(column);
    SetDepth(word, low, high);
    part(word, offset, 0, rest, row_offset, lines);
  }
}

void DrawCommon(int layer, uint8_t low, uint8_t high)
{
  const bool large = g_TileDraw.tileSize == 16;
  const uint32_t wrap = large ? 0x3FF : 0x1FF;
  const uint32_t column_mask = large ? 127 : 63;
  const LayerMaps maps = MapsOf(layer);
  const uint32_t last = g_Gfx.lastLine;
  const TileRunRasteriser run = TileRunOf(TileRasteriserPointers.tile);
  Span spans[CLIP_MAX_SPANS];
  const int span_count = LayerSpans(layer, spans);
  uint32_t lines = 1;
  for (uint32_t y = g_Gfx.firstLine; y <= last; y += lines)
  {
    const uint32_t v_scroll = ScanlineBgOffsets[y].bg[layer].vertical;
    const uint32_t h_scroll = ScanlineBgOffsets[y].bg[layer].horizontal;
    lines = 1;
    while (lines < 8 - ((y + v_scroll) & 7) && y + lines <= last && SameScroll(y, y + lines, layer))
      lines++;
    const VerticalPlace place = PlaceVertically(y + v_scroll, large);
    auto walk = [&](auto entry_of)
    {
      for (int s = 0; s < span_count; s++)
      {
        const uint32_t x = (h_scroll + spans[s].left) & wrap;
        const int32_t offset = static_cast<int32_t>(y * g_Gfx.linePixels + spans[s].left);
        WalkSpan(entry_of, x >> 3, column_mask, x & 7, offset, spans[s].right - spans[s].left,
                 place.rowOffset, lines, TileRasteriserPointers.tile, run, TileRasteriserPointers.tilePart,
                 low, high);
      }
    };
    if (large)
    {
      walk([&](uint32_t column) { return EntryAt(maps, place, column, true); });
      continue;
    }
    // 8-pixel tiles: columns 0-31 in the left map's row, 32-63 in the right's.
    uint8_t spare[2][64];
    const uint8_t* const rows[2] = {MapRow(maps.map[place.mapPair], place.entryRow, spare[0]),
                                    MapRow(maps.map[place.mapPair + 1], place.entryRow, spare[1])};
    walk(
        [&](uint32_t column)
        {
          const uint8_t* entry = rows[(column >> 5) & 1] + 2 * (column & 31);
          return Load16Le(entry);
        });
  }
}

void DrawHiresLayer(int layer, uint8_t low, uint8_t high, bool blended)
{
  const bool large = g_TileDraw.tileSize == 16;
  const LayerMaps maps = MapsOf(layer);
  const bool interlaced = g_PpuInt.interlaceLatch;
  g_Gfx.linePixels = g_Gfx.twoRowPixels / 2;
  g_Gfx.pixelRepeat = 1;
  g_Gfx.linePitch = g_Gfx.rowPitch;
  g_TileDraw.firstPaletteEntry = 0;
  const uint32_t first_row = interlaced ? 2 * g_Gfx.firstLine : g_Gfx.firstLine;
  uint32_t last_row = interlaced ? 2 * g_Gfx.lastLine + 1 : g_Gfx.lastLine;
  if (last_row > SCREEN_BUFFER_ROWS - 1)
    last_row = SCREEN_BUFFER_ROWS - 1;
  const uint32_t line_shift = interlaced ? 1 : 0;
  // Interlaced, the console counts BG lines as 2 x line + field, the first
  // visible line being line 1: row R = 2y + f shows map line R + 2 + VOFS,
  // one more than the scroll + 1 stored for the line gives.
  const uint32_t field_line = interlaced ? 1 : 0;
  Span spans[CLIP_MAX_SPANS];
  const int span_count = LayerSpans(layer, spans);
  const FullTileRasteriser whole = blended ? TileRasteriserPointers.tile : TileRasteriserPointers.hiresTile;
  const TileRunRasteriser run = TileRunOf(whole);
  uint32_t rows = 1;
  for (uint32_t r = first_row; r <= last_row; r += rows)
  {
    const uint32_t line = r >> line_shift;
    const uint32_t v_scroll = ScanlineBgOffsets[line].bg[layer].vertical;
    const uint32_t h_scroll = ScanlineBgOffsets[line].bg[layer].horizontal;
    const uint32_t v = r + v_scroll + field_line;
    rows = 1;
    while (rows < 8 - (v & 7) && r + rows <= last_row && SameScroll(line, (r + rows) >> line_shift, layer))
      rows++;
    const VerticalPlace place = PlaceVertically(v, large);
    // Every map entry covers 16 screen pixels: two 8x8 tiles side by side.
    auto entry_of = [&](uint32_t column)
    {
      const uint32_t map_column = column >> 1;
      const uint32_t map = maps.map[place.mapPair + ((map_column & 32) ? 1 : 0)];
      uint32_t word = ReadMapEntry(map, place.entryRow, map_column & 31);
      uint32_t add = 0;
      if (((column & 1) != 0) != ((word & 0x4000) != 0))
        add += 1;
      if (large && place.lowerHalf != ((word & 0x8000) != 0))
        add += 16;
      return OffsetTileNumber(word, add);
    };
    for (int s = 0; s < span_count; s++)
    {
      const uint32_t left = 2 * spans[s].left;
      const uint32_t right = 2 * spans[s].right;
      const uint32_t x = (2 * h_scroll + left) & 0x3FF;
      const int32_t offset = static_cast<int32_t>(r * g_Gfx.linePixels + left);
      WalkSpan(entry_of, x >> 3, 127, x & 7, offset, right - left, place.rowOffset, rows, whole, run,
               TileRasteriserPointers.hiresTilePart, low, high);
    }
  }
  g_Gfx.linePitch = g_PpuInt.interlaceActive ? 2 * g_Gfx.rowPitch : g_Gfx.rowPitch;
  g_Gfx.linePixels = g_PpuInt.interlaceActive ? g_Gfx.twoRowPixels : g_Gfx.twoRowPixels / 2;
}

bool HiresBlendApplies()
{
  const uint8_t* io = IoRegisterImage();
  const uint8_t control = g_Gfx.colourMathControl;
  const uint8_t area = control & 0x30;
  if (g_Ppu.BgMode != 5 || (io[REG_SETINI] & 1) || g_Ppu.ForcedBlank)
    return false;
  if (!(g_Gfx.colourMathSelect & 0x3F) || area == 0x30)
    return false;
  if (area == 0x10 && g_PpuInt.subClipSet.spanCount[CLIP_SLOT_COLOUR] == 0)
    return false;
  if (!g_Settings.GFXengine2 || !g_Settings.TransparencyInEffect)
    return false;
  const bool fixed_not_black = g_Ppu.FixedColourRed || g_Ppu.FixedColourGreen || g_Ppu.FixedColourBlue;
  return !(control & 0x02) || (g_Gfx.subLayers & 0x1F) || fixed_not_black;
}

} // namespace

void RenderBackgroundLayer(uint8_t bg_mode, uint8_t layer, uint8_t low_depth, uint8_t high_depth)
{
  if (bg_mode > 6 || layer > 3 || !LAYER_DEPTH[bg_mode][layer])
    return;
  const BgRegisters& bg = g_Ppu.Bg[layer];
  g_Gfx.pixelRepeat = 1;
  TileDrawState& draw = g_TileDraw;
  draw.nameSelectOffset = 0;
  draw.tileSize = bg.LargeTiles ? 16 : 8;
  const int depth = LAYER_DEPTH[bg_mode][layer];
  SelectTileCache(depth);
  draw.paletteShift = depth == 2 ? 2 : depth == 4 ? 4 : 0;
  draw.paletteMask = depth == 8 ? 0 : 7;
  draw.tileBase = 2 * bg.CharacterBase;
  draw.directColour = layer == 0 && (bg_mode == 3 || bg_mode == 4) && (g_Gfx.colourMathControl & 1);

  if (g_Ppu.BgMosaic[layer] && g_Ppu.MosaicSize > 1)
    RenderBackgroundMosaic(bg_mode, layer, low_depth, high_depth);
  else if (bg_mode == 2 || bg_mode == 4)
    RenderBackgroundOffsetPerTile(bg_mode, layer, low_depth, high_depth);
  else if ((bg_mode == 5 || bg_mode == 6) && g_Settings.HiResInEffect)
  {
    if (HiresBlendApplies())
      RenderBackgroundHiresBlended(bg_mode, layer, low_depth, high_depth);
    else
      RenderBackgroundHires(bg_mode, layer, low_depth, high_depth);
  }
  else
  {
    draw.firstPaletteEntry = bg_mode == 0 ? 32 * layer : 0;
    DrawCommon(layer, low_depth, high_depth);
  }
}

void RenderBackgroundMosaic(uint8_t bg_mode, uint8_t layer, uint8_t low_depth, uint8_t high_depth)
{
  uint32_t w = 1;
  if (g_Settings.HiResInEffect && (g_Ppu.BgMode == 5 || g_Ppu.BgMode == 6))
  {
    g_PpuInt.renderedWidth = 512;
    w = 2;
  }
  g_TileDraw.firstPaletteEntry = bg_mode == 0 ? 32 * layer : 0;
  const bool large = g_TileDraw.tileSize == 16;
  const uint32_t wrap = large ? 0x3FF : 0x1FF;
  const LayerMaps maps = MapsOf(layer);
  const uint32_t size = g_Ppu.MosaicSize ? g_Ppu.MosaicSize : 1;
  const uint32_t last = g_Gfx.lastLine;
  const ClipWindowSet* set = g_Gfx.currentClipSet;
  const uint32_t count = set ? set->spanCount[layer] : 0;
  // An interlaced 512-pixel frame has its rows drawn one by one and none
  // copied after the pass, so every line of a block covers both its rows.
  const uint32_t line_pixels = g_Gfx.linePixels;
  const bool both_rows = w == 2 && g_PpuInt.interlaceActive && g_PpuInt.interlaceLatch;
  const uint32_t rows_per_line = both_rows ? 2 : 1;
  g_Gfx.linePixels = line_pixels / rows_per_line;
  uint32_t lines = 1;
  for (uint32_t y = g_Gfx.firstLine; y <= last; y += lines)
  {
    const uint32_t v_scroll = ScanlineBgOffsets[y].bg[layer].vertical;
    const uint32_t h_scroll = ScanlineBgOffsets[y].bg[layer].horizontal;
    lines = 1;
    while (lines < size - (y % size) && y + lines <= last && SameScroll(y, y + lines, layer))
      lines++;
    // Every line of a mosaic block shows the block's first line.
    const VerticalPlace place = PlaceVertically(y + v_scroll - (y % size), large);
    auto draw_span = [&](uint32_t left, uint32_t right, uint32_t first_width)
    {
      uint32_t position = left;
      uint32_t source = h_scroll + left;
      int32_t offset = static_cast<int32_t>(y * line_pixels + left * w);
      uint32_t block = first_width;
      while (position < right)
      {
        const uint32_t width = block < right - position ? block : right - position;
        const uint32_t x = source & wrap;
        const uint32_t word = EntryAt(maps, place, x >> 3, large);
        SetDepth(word, low_depth, high_depth);
        TileRasteriserPointers.mosaicBlock(word, offset, x & 7, static_cast<int32_t>(width), place.rowOffset,
                                           static_cast<int32_t>(lines * rows_per_line));
        position += width;
        offset += static_cast<int32_t>(width);
        source += (w == 2 && !large) ? width / 2 : width;
        block = size * w;
      }
    };
    if (count == 0)
    {
      draw_span(0, 256 * w, size);
      continue;
    }
    for (uint32_t i = 0; i < count && i < CLIP_MAX_SPANS; i++)
    {
      const uint32_t left = set->spanLeft[i][layer];
      uint32_t right = set->spanRight[i][layer];
      if (right > 256 * w)
        right = 256 * w;
      if (left < right)
        draw_span(left, right, size - (left % size));
    }
  }
  g_Gfx.linePixels = line_pixels;
}

void RenderBackgroundOffsetPerTile(uint8_t bg_mode, uint8_t layer, uint8_t low_depth, uint8_t high_depth)
{
  g_TileDraw.firstPaletteEntry = 0;
  const bool large = g_TileDraw.tileSize == 16;
  const uint32_t wrap = large ? 0x3FF : 0x1FF;
  const LayerMaps maps = MapsOf(layer);
  const LayerMaps bg3 = MapsOf(2);
  const uint32_t enable = layer == 0 ? 0x2000 : 0x4000;
  Span spans[CLIP_MAX_SPANS];
  const int span_count = LayerSpans(layer, spans);
  // Whole tiles go to the line members a run at a time; part tiles (at the
  // spans' edges, and where a column's offset cuts a tile) through the span
  // member, or the part-tile member where there is no line member.
  const PartTileRasteriser part = TileRasteriserPointers.tilePart;
  const FullTileRasteriser whole = TileRasteriserPointers.tile;
  const TileLineMembers line_members = TileLineOf(part);
  const TileRunDepths pairs{{low_depth, high_depth}, {low_depth, high_depth}};
  uint32_t words[MAX_RUN_TILES];
  uint8_t row_offsets[MAX_RUN_TILES];
  for (uint32_t y = g_Gfx.firstLine; y <= g_Gfx.lastLine; y++)
  {
    // The offset table is BG3's map row at BG3's scroll as latched for the
    // line before (line 0 uses its own).
    const uint32_t source_line = y ? y - 1 : 0;
    const uint32_t b = ScanlineBgOffsets[source_line].bg[2].vertical >> 3;
    const uint32_t pair = (b & 32) ? 2 : 0;
    const uint32_t row = b & 31;
    // Mode 2's vertical offsets lie one map row further down, in the
    // vertically following map when the row is the last one.
    const uint32_t v_pair = row == 31 ? (pair ^ 2) : pair;
    const uint32_t v_row = (row + 1) & 31;
    uint8_t spare[4][64];
    const uint8_t* const h_entries[2] = {MapRow(bg3.map[pair], row, spare[0]),
                                         MapRow(bg3.map[pair + 1], row, spare[1])};
    const uint8_t* const v_entries[2] = {MapRow(bg3.map[v_pair], v_row, spare[2]),
                                         MapRow(bg3.map[v_pair + 1], v_row, spare[3])};
    auto offset_entry = [](const uint8_t* const(&rows)[2], uint32_t c3)
    {
      const uint8_t* entry = rows[(c3 >> 5) & 1] + 2 * (c3 & 31);
      return uint32_t{entry[0]} | (uint32_t{entry[1]} << 8);
    };
    const uint32_t h3 = ScanlineBgOffsets[y].bg[2].horizontal;
    const uint32_t own_x = ScanlineBgOffsets[y].bg[layer].horizontal;
    const uint32_t own_v = ScanlineBgOffsets[y].bg[layer].vertical;
    const int32_t line_offset = static_cast<int32_t>(y * g_Gfx.linePixels);
    for (int s = 0; s < span_count; s++)
    {
      uint32_t p = spans[s].left;
      const uint32_t right = spans[s].right;
      int32_t offset = line_offset + static_cast<int32_t>(p);
      uint32_t run_limit = 8 - (p & 7);
      // Whole tiles waiting to be drawn, side by side from run_offset on.
      uint32_t waiting = 0;
      int32_t run_offset = offset;
      auto draw_waiting = [&]
      {
        if (!waiting)
          return;
        if (line_members.tiles)
          line_members.tiles(words, row_offsets, waiting, run_offset, pairs);
        else
        {
          for (uint32_t t = 0; t < waiting; t++)
          {
            SetDepth(words[t], low_depth, high_depth);
            whole(words[t], run_offset + static_cast<int32_t>(8 * t), row_offsets[t], 1);
          }
        }
        waiting = 0;
      };
      while (p < right)
      {
        const uint32_t run = run_limit < right - p ? run_limit : right - p;
        run_limit = 8;
        // Each column's scroll is decided once, from BG3's entries for the
        // column before it.
        uint32_t x_scroll = own_x;
        uint32_t v_scroll = own_v;
        if (p != 0)
        {
          const uint32_t c3 = ((p - 1 + h3) & wrap) >> 3;
          if (bg_mode == 4)
          {
            const uint32_t entry = offset_entry(h_entries, c3);
            if (entry & enable)
            {
              if (entry & 0x8000)
                v_scroll = (entry & 0x3FF) + 1;
              else
                x_scroll = entry & 0x3FF;
            }
          }
          else
          {
            const uint32_t v_entry = offset_entry(v_entries, c3);
            if (v_entry & enable)
              v_scroll = (v_entry & 0x3FF) + 1;
            const uint32_t h_entry = offset_entry(h_entries, c3);
            if (h_entry & enable)
              x_scroll = (h_entry & 0x3F8) | (own_x & 7);
          }
        }
        const uint32_t v = y + v_scroll;
        const uint32_t x = (x_scroll + p) & wrap;
        const VerticalPlace place = PlaceVertically(v, large);
        const uint32_t word = EntryAt(maps, place, x >> 3, large);
        const uint32_t width = run < 8 - (x & 7) ? run : 8 - (x & 7);
        if (width == 8)
        {
          if (!waiting)
            run_offset = offset;
          words[waiting] = word;
          row_offsets[waiting] = static_cast<uint8_t>(place.rowOffset);
          waiting++;
        }
        else
        {
          draw_waiting();
          SetDepth(word, low_depth, high_depth);
          const int32_t tile_offset = offset - static_cast<int32_t>(x & 7);
          if (line_members.span)
          {
            // Eight pixels from the first drawn one, moved back to end at
            // the line's right edge.
            const int32_t window = offset - (p > 256 - 8 ? static_cast<int32_t>(p) - (256 - 8) : 0);
            line_members.span(word, tile_offset, x & 7, width, place.rowOffset, window);
          }
          else
            part(word, tile_offset, x & 7, width, place.rowOffset, 1);
        }
        p += width;
        offset += static_cast<int32_t>(width);
      }
      draw_waiting();
    }
  }
}

void RenderBackgroundHires(uint8_t, uint8_t layer, uint8_t low_depth, uint8_t high_depth)
{
  DrawHiresLayer(layer, low_depth, high_depth, false);
}

void RenderBackgroundHiresBlended(uint8_t, uint8_t layer, uint8_t low_depth, uint8_t high_depth)
{
  DrawHiresLayer(layer, low_depth, high_depth, true);
}
