/*
 * Keeps two routes from one machine state to a picture: the renderer's, through the frame calls in
 * DrawFrame and read back by Pixel, and a slow per-pixel calculation in ModelPixel. Both read the
 * global PPU registers, VRAM, the register image and screenColours, so nothing here passes a scene
 * object around. A test calls Reset first, then the fill and register helpers, then DrawFrame, and
 * compares last. The model sees whatever the globals hold at the moment of the call, so state
 * changed after drawing gives false mismatches unless it is replayed line by line.
 */
#include "tests/common/render/render_scene.h"

#include <cstring>
#include <gtest/gtest.h>

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/host.h"
#include "common/render/pixform.h"
#include "common/render/tile.h"
#include "common/settings.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace scene
{

namespace
{

// Identity brightness table, 0 to 31. It is static because g_PpuInt keeps a pointer to it after
// Reset returns.
uint8_t full_ramp[32];

// The image is indexed by the full register address, such as 0x212C, not by an offset from 0x2100.
uint8_t* Io()
{
  return IoRegisterImage();
}

// One background pixel before layers are ordered. The defaults mean transparent, so an early
// return drops the layer from the search in ModelPixel.
struct LayerSample
{
  bool opaque = false;
  bool priority = false;
  uint16_t colour = 0;
};

// Bits per pixel by BG mode and layer. Zero means the model draws nothing for that layer, which
// includes every layer of mode 7.
constexpr int MODE_BITS[8][4] = {{2, 2, 2, 2}, {4, 4, 2, 0}, {4, 4, 0, 0}, {8, 4, 0, 0},
                                 {8, 2, 0, 0}, {4, 2, 0, 0}, {4, 0, 0, 0}, {0, 0, 0, 0}};

// Works backwards from the screen position: scrolled plane position, map entry, tile pixel, then
// colour. Scroll comes from the current registers, not from a latched per-line copy.
LayerSample SampleBackground(int layer, int x, int y)
{
  LayerSample sample;
  const int bits = MODE_BITS[g_Ppu.BgMode & 7][layer];
  if (!bits)
    return sample;
  const BgRegisters& bg = g_Ppu.Bg[layer];
  const int size = bg.LargeTiles ? 16 : 8;
  // The plane is taken as 64 tiles each way, 512 or 1024 pixels, so the mask wraps the scroll.
  // Smaller maps repeat through the quadrant choice below.
  int sx = (x + bg.HorizontalScroll) & (size * 64 - 1);
  int sy = (y + bg.VerticalScroll + 1) & (size * 64 - 1);
  // Mosaic snaps the screen position before scroll is added, so blocks stay fixed to the screen:
  // with size 5, x = 13 samples as x = 10.
  if (g_Ppu.BgMosaic[layer] && g_Ppu.MosaicSize > 1)
  {
    const int m = g_Ppu.MosaicSize;
    sx = (x - x % m + bg.HorizontalScroll) & (size * 64 - 1);
    sy = (y - y % m + bg.VerticalScroll + 1) & (size * 64 - 1);
  }
  int tx = sx / size;
  int ty = sy / size;
  // Map quadrant: 32 entries across and down per map.
  uint32_t map = 2u * bg.TilemapBase;
  // Each map takes 2048 bytes. A map that is only tall has its lower half second, but in a 64x64
  // layout it comes after the two upper maps: tx = 33, ty = 40 with size 3 gives quadrant 3, 6144
  // bytes on.
  int quadrant = 0;
  if ((tx & 32) && (bg.TilemapSize & 1))
    quadrant += 1;
  if ((ty & 32) && (bg.TilemapSize & 2))
    quadrant += (bg.TilemapSize & 1) ? 2 : 1;
  map += 2048u * quadrant;
  const uint32_t entry_address = (map + 2 * ((ty & 31) * 32 + (tx & 31))) & 0xFFFF;
  const uint32_t word =
      g_Memory.VideoRam[entry_address] | (g_Memory.VideoRam[(entry_address + 1) & 0xFFFF] << 8);
  // Flips act on the whole tile before it is split into 8x8 quarters, so a flipped 16x16 tile also
  // swaps its quarters.
  int px = sx % size;
  int py = sy % size;
  if (word & 0x4000)
    px = size - 1 - px;
  if (word & 0x8000)
    py = size - 1 - py;
  uint32_t tile = word & 0x3FF;
  // The right quarter is the next tile and the lower one is 16 tiles on: px = 12, py = 9 adds 17.
  // The sum wraps within 1024 tiles.
  tile = (tile + (px / 8) + 16 * (py / 8)) & 0x3FF;
  const uint32_t bytes_per_tile = 8u * bits;
  const uint32_t address = (2u * bg.CharacterBase + tile * bytes_per_tile) & 0xFFFF;
  const uint32_t index = TilePixel(address, bits, px % 8, py % 8);
  if (!index)
    return sample;
  const uint32_t palette = (word >> 10) & 7;
  sample.opaque = true;
  sample.priority = (word & 0x2000) != 0;
  // This result is always laid out as RGB555 and bypasses screenColours, so the chosen pixel
  // format does not affect it. Index 0xFF with palette 7 gives red 30, green 30, blue 28.
  if (bits == 8 && layer == 0 && (Io()[0x2130] & 1))
  {
    // Direct colour: the index is BBGGGRRR and the tile's palette field
    // gives the next lower bit of blue, green and red.
    const uint32_t red = ((index & 7) << 2) | ((palette & 1) << 1);
    const uint32_t green = (((index >> 3) & 7) << 2) | (palette & 2);
    const uint32_t blue = (((index >> 6) & 3) << 3) | (palette & 4);
    sample.colour = static_cast<uint16_t>((red << 10) | (green << 5) | blue);
    return sample;
  }
  uint32_t cgram = index;
  // Mode 0 gives each layer its own 32 colours, so BG3 (layer 2) with palette 1 and index 3 reads
  // entry 71. Indices of 8 bits ignore the palette field.
  if (bits == 2)
    cgram = palette * 4 + index + ((g_Ppu.BgMode == 0) ? 32u * layer : 0u);
  else if (bits == 4)
    cgram = palette * 16 + index;
  sample.colour = g_PpuInt.screenColours[cgram & 0xFF];
  return sample;
}

// Here priority is a level from 0 to 3, matched against the 'S' items in ModelPixel.
struct SpriteSample
{
  bool opaque = false;
  int priority = 0;
  uint16_t colour = 0;
};

// Width and height by size select, then by the sprite's Large flag.
constexpr int SIZES[8][2][2] = {{{8, 8}, {16, 16}},   {{8, 8}, {32, 32}},   {{8, 8}, {64, 64}},
                                {{16, 16}, {32, 32}}, {{16, 16}, {64, 64}}, {{32, 32}, {64, 64}},
                                {{16, 32}, {32, 64}}, {{16, 32}, {32, 32}}};

// Walks the sprites from FirstSprite, wrapping at 128. The first opaque pixel found wins whatever
// its priority field says, so an early low-priority sprite hides a later high-priority one even
// where a background then covers it.
SpriteSample SampleSprites(int x, int y)
{
  SpriteSample sample;
  int listed = 0;
  for (int i = 0; i < 128; i++)
  {
    const int s = (g_Ppu.FirstSprite + i) & 127;
    const SpriteRecord& sprite = g_Ppu.Sprites[s];
    const int w = SIZES[g_Ppu.SpriteSizeSelect & 7][sprite.Large ? 1 : 0][0];
    const int h = SIZES[g_Ppu.SpriteSizeSelect & 7][sprite.Large ? 1 : 0][1];
    int sx = static_cast<int16_t>(sprite.X);
    // A sprite at -256 is moved to 256, where it covers no visible pixel but still passes the
    // range test and uses one of the line's 32 places.
    if (sx == -256)
      sx = 256;
    if (sx <= -w || sx > 256)
      continue;
    const int line = (y - sprite.Y) & 0xFF;
    if (line >= h)
      continue;
    // The first 32 sprites on the line in priority order are fetched.
    if (++listed > 32)
      break;
    // This test follows the count, because a sprite takes a place on the line even where it does
    // not cover x.
    if (sample.opaque || x < sx || x >= sx + w)
      continue;
    int col = x - sx;
    int row = line;
    if (sprite.HFlip)
      col = w - 1 - col;
    // The flip uses the width, so a tall sprite flips each square half in place: for 16x32, row 17
    // becomes 30, not 14.
    if (sprite.VFlip)
      row = (w - 1) ^ row;
    // Column and row wrap separately within the 16x16 tile table, so the tile to the right of 0x0F
    // is 0x00, not 0x10.
    const uint32_t tile_x = ((sprite.Tile & 0xF) + col / 8) & 0xF;
    const uint32_t tile_y = (((sprite.Tile >> 4) & 0xF) + row / 8) & 0xF;
    uint32_t address = g_Ppu.SpriteNameBase + ((tile_y * 16 + tile_x) << 5);
    if (sprite.Tile & 0x100)
      address += 0x2000u + g_Ppu.SpriteNameSelect;
    const uint32_t index = TilePixel(address & 0xFFFF, 4, col % 8, row % 8);
    if (!index)
      continue;
    sample.opaque = true;
    sample.priority = sprite.Priority & 3;
    sample.colour = g_PpuInt.screenColours[128 + 16 * (sprite.Palette & 7) + index];
  }
  return sample;
}

} // namespace

// Colour index of plane pixel (px, py) of the tile at VRAM byte `address`,
// gathered bit by bit from the planes.
uint32_t TilePixel(uint32_t address, int bits, int px, int py)
{
  // Planes are stored in pairs, 16 bytes per pair, with the two bytes of a row side by side. Plane
  // 5 of row 3 is at offset 32 + 6 + 1 = 39; the leftmost pixel is bit 7.
  uint32_t index = 0;
  for (int plane = 0; plane < bits; plane++)
  {
    const uint8_t byte = g_Memory.VideoRam[(address + 16 * (plane / 2) + 2 * py + (plane & 1)) & 0xFFFF];
    index |= ((byte >> (7 - px)) & 1u) << plane;
  }
  return index;
}

// Clears first, then sets the few fields that must not be zero. A failed assertion leaves only
// this function, so the calling test continues with the remaining fields unset.
void Reset()
{
  StartTestMachine();
  SetCoreSettingDefaults();
  g_Settings.APUEnabled = 0;
  g_Settings.RenderSixteenBit = 1;
  g_Settings.TransparencyInEffect = 0;
  g_Settings.HiResInEffect = 0;
  g_Settings.GFXengine2 = 0;
  SelectPixelFormat(PIXEL_FORMAT_RGB555);
  std::memset(&g_Ppu, 0, sizeof(g_Ppu));
  g_Ppu.ScreenHeight = 224;
  g_Ppu.Brightness = 15;
  g_Ppu.MosaicSize = 1;
  g_Ppu.VramIncrement = 1;
  // Unused sprites lie left of the picture, where no size reaches the line.
  for (auto& sprite : g_Ppu.Sprites)
  {
    // At -128 even a 64-pixel-wide sprite ends left of the screen, so SampleSprites skips it
    // without using one of the 32 places.
    sprite.X = static_cast<uint16_t>(-128);
    sprite.Y = 240;
  }
  std::memset(g_Memory.VideoRam, 0, VIDEO_RAM_SIZE);
  std::memset(Io() + 0x2100, 0, 0x100);
  std::memset(ScanlineBgOffsets, 0, sizeof(ScanlineBgOffsets));
  std::memset(ScanlineMode7Params, 0, sizeof(ScanlineMode7Params));
  // The memset above bypasses PokeVram and its stale marks, so tiles decoded for an earlier test
  // have to be dropped here.
  InvalidateTileCaches();
  g_TitleFlags = TitleFlags{};
  TitleInterlaceLineMode = 0;
  g_Memory.FramesPerSecond = 60;
  for (int i = 0; i < 32; i++)
    full_ramp[i] = static_cast<uint8_t>(i);
  // The host's 16-bit buffers, whatever an 8-bit test before left the
  // renderer pointed at.
  ASSERT_TRUE(SelectRenderTarget());
  ASSERT_TRUE(InitPictureRenderer());
  g_PpuInt.brightnessRamp = full_ramp;
  g_PpuInt.renderThisFrame = true;
  g_PpuInt.interlaceActive = g_PpuInt.interlaceLatch = g_PpuInt.doubleWidthActive = false;
  g_PpuInt.previousLine = g_PpuInt.currentLine = 0;
  g_PpuInt.spritesChanged = true;
  g_Ppu.WindowsChanged = 1;
  g_Gfx.infoMessage = nullptr;
  g_Gfx.infoMessageFrames = 0;
  HeadlessSetLocalClock(12, 0, 0);
  RefreshColours();
}

// Channels run from 0 to 31 and are not masked; a larger value would spill into the next channel.
void SetColour(int index, uint32_t red, uint32_t green, uint32_t blue)
{
  g_Ppu.Palette[index] = static_cast<uint16_t>(red | (green << 5) | (blue << 10));
  RefreshColours();
}

// packPixel follows the selected pixel format, so this has to run again after the format or the
// palette changes. In 8-bit rendering a screen colour is simply its palette index.
void RefreshColours()
{
  for (int i = 0; i < 256; i++)
  {
    const uint16_t colour = g_Ppu.Palette[i];
    g_PpuInt.screenColours[i] =
        g_Settings.RenderSixteenBit
            ? static_cast<uint16_t>(packPixel(colour & 31, (colour >> 5) & 31, (colour >> 10) & 31))
            : static_cast<uint16_t>(i);
  }
}

// Swaps red and blue by hand instead of calling packPixel, so the result holds for RGB555 only:
// pure red 0x001F becomes 0x7C00.
uint16_t ScreenColour(int index)
{
  const uint16_t colour = g_Ppu.Palette[index];
  return static_cast<uint16_t>(((colour & 31) << 10) | (colour & 0x3E0) | ((colour >> 10) & 31));
}

void PokeVram(uint32_t address, uint8_t value)
{
  address &= 0xFFFF;
  g_Memory.VideoRam[address] = value;
  MarkVramByteStale(g_PpuInt.tileCacheState, address);
}

// The inverse of TilePixel. Writing through PokeVram marks every changed byte stale.
void PutTile(uint32_t address, int bits, const uint8_t pixels[64])
{
  for (int y = 0; y < 8; y++)
  {
    for (int plane = 0; plane < bits; plane++)
    {
      uint8_t byte = 0;
      for (int x = 0; x < 8; x++)
        byte |= ((pixels[8 * y + x] >> plane) & 1) << (7 - x);
      PokeVram(address + 16 * (plane / 2) + 2 * y + (plane & 1), byte);
    }
  }
}

void PutSolidTile(uint32_t address, int bits, uint8_t index)
{
  uint8_t pixels[64];
  std::memset(pixels, index, 64);
  PutTile(address, bits, pixels);
}

void PutMapEntry(uint32_t map, int column, int row, uint16_t word)
{
  const uint32_t address = map + 2 * (32 * row + column);
  PokeVram(address, static_cast<uint8_t>(word));
  PokeVram(address + 1, static_cast<uint8_t>(word >> 8));
}

void SetScroll(int layer, uint16_t horizontal, uint16_t vertical)
{
  g_Ppu.Bg[layer].HorizontalScroll = horizontal;
  g_Ppu.Bg[layer].VerticalScroll = vertical;
}

// Stores the raw byte only. Decoded fields in g_Ppu, such as BgMode, do not follow and must be set
// separately.
void SetRegister(uint16_t address, uint8_t value)
{
  Io()[address] = value;
  if (address >= 0x2123 && address <= 0x2133)
    g_Ppu.WindowsChanged = 1;
}

// The callback runs before the latch so that its register changes take effect on that same line.
void DrawFrame(void (*before_line)(uint32_t line))
{
  BeginFrameRender();
  for (uint32_t line = 0; line < g_Ppu.ScreenHeight; line++)
  {
    if (before_line)
      before_line(line);
    LatchScanlineRegisters(static_cast<uint8_t>(line));
  }
  FinishFrameRender();
}

// rowPitch counts bytes, hence the 2 * x. Valid only for 16-bit rendering.
uint16_t Pixel(int x, int y)
{
  uint16_t pixel;
  std::memcpy(&pixel, g_Gfx.mainScreen + static_cast<size_t>(y) * g_Gfx.rowPitch + 2 * x, 2);
  return pixel;
}

// Samples every enabled layer, then returns the first match from front to back. Windows, the sub
// screen and colour math are left out.
uint16_t ModelPixel(int x, int y)
{
  const uint8_t main = Io()[0x212C];
  const uint8_t mode = g_Ppu.BgMode & 7;
  LayerSample bg[4];
  for (int layer = 0; layer < 4; layer++)
  {
    if ((main >> layer) & 1)
      bg[layer] = SampleBackground(layer, x, y);
  }
  SpriteSample obj;
  if (main & 0x10)
    obj = SampleSprites(x, y);
  // Front-to-back order of the layers by BG mode: 'S'n is a sprite of
  // priority n, digits are BG n with h(igh) or l(ow) priority.
  struct Item
  {
    char kind; // 'S' or '1'-'4'
    int arg;   // sprite priority or tile priority (1 high, 0 low)
  };
  static const std::vector<Item> MODE0 = {{'S', 3}, {'1', 1}, {'2', 1}, {'S', 2}, {'1', 0}, {'2', 0},
                                          {'S', 1}, {'3', 1}, {'4', 1}, {'S', 0}, {'3', 0}, {'4', 0}};
  static const std::vector<Item> MODE1 = {{'S', 3}, {'1', 1}, {'2', 1}, {'S', 2}, {'1', 0},
                                          {'2', 0}, {'S', 1}, {'3', 1}, {'S', 0}, {'3', 0}};
  static const std::vector<Item> MODE1_BG3_TOP = {{'3', 1}, {'S', 3}, {'1', 1}, {'2', 1}, {'S', 2},
                                                  {'1', 0}, {'2', 0}, {'S', 1}, {'S', 0}, {'3', 0}};
  static const std::vector<Item> MODE2_6 = {{'S', 3}, {'1', 1}, {'S', 2}, {'2', 1},
                                            {'S', 1}, {'1', 0}, {'S', 0}, {'2', 0}};
  const std::vector<Item>* order = &MODE2_6;
  if (mode == 0)
    order = &MODE0;
  else if (mode == 1)
    order = (Io()[0x2105] & 0x08) ? &MODE1_BG3_TOP : &MODE1;
  for (const Item& item : *order)
  {
    if (item.kind == 'S')
    {
      if (obj.opaque && obj.priority == item.arg)
        return obj.colour;
      continue;
    }
    const LayerSample& sample = bg[item.kind - '1'];
    if (sample.opaque && sample.priority == (item.arg != 0))
      return sample.colour;
  }
  return g_PpuInt.screenColours[0];
}

// Stops at the first mismatch beyond `limit`, so a full list means at least that many. The
// callback must set the same registers it set while drawing, since the model reads current values.
std::vector<std::pair<int, int>> Mismatches(int height, size_t limit, void (*before_line)(uint32_t line))
{
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < height; y++)
  {
    if (before_line)
      before_line(static_cast<uint32_t>(y));
    for (int x = 0; x < 256; x++)
    {
      if (Pixel(x, y) != ModelPixel(x, y))
      {
        if (out.size() < limit)
          out.emplace_back(x, y);
        else
          return out;
      }
    }
  }
  return out;
}

namespace
{
// A linear congruential generator that wraps at 32 bits. The upper half is returned because the
// low bits of such a generator repeat after short periods.
uint32_t Next(uint32_t& state)
{
  state = state * 1103515245u + 12345u;
  return state >> 16;
}
} // namespace

// Needs 256 * bits bytes at `tiles` and 8192 at `maps`; the ranges of different layers must not
// overlap, or a later fill overwrites an earlier one.
void FillLayer(int layer, int bits, uint32_t tiles, uint32_t maps, bool large, uint32_t seed)
{
  uint32_t state = seed;
  const int max = (1 << bits) - 1;
  for (int t = 0; t < 32; t++)
  {
    uint8_t pixels[64];
    for (int i = 0; i < 64; i++)
      pixels[i] = (Next(state) % 3 == 0) ? 0 : static_cast<uint8_t>(1 + Next(state) % max);
    PutTile(tiles + static_cast<uint32_t>(t) * 8 * bits, bits, pixels);
  }
  for (int m = 0; m < 4; m++)
  {
    for (int row = 0; row < 32; row++)
    {
      for (int column = 0; column < 32; column++)
      {
        // Large tiles start at even numbers up to 6, plus 0 or 8. The highest, 14, has its last
        // quarter at 14 + 17 = 31, the last tile filled.
        uint32_t tile = large ? (Next(state) % 4) * 2 + (Next(state) % 2) * 8 : Next(state) % 32;
        uint32_t word =
            tile | ((Next(state) % 8) << 10) | ((Next(state) % 2) << 13) | ((Next(state) % 4) << 14);
        PutMapEntry(maps + 2048u * m, column, row, static_cast<uint16_t>(word));
      }
    }
  }
  BgRegisters& bg = g_Ppu.Bg[layer];
  // The registers hold word addresses, so byte addresses are halved here and doubled again in
  // SampleBackground.
  bg.CharacterBase = static_cast<uint16_t>(tiles / 2);
  bg.TilemapBase = static_cast<uint16_t>(maps / 2);
  bg.TilemapSize = 3;
  bg.LargeTiles = large ? 1 : 0;
}

void FillPalette(uint32_t seed)
{
  uint32_t state = seed;
  // The low byte is the index itself, which keeps the entries distinct; only the upper seven bits
  // are random.
  for (int i = 0; i < 256; i++)
    g_Ppu.Palette[i] = static_cast<uint16_t>(((Next(state) << 8) & 0x7F00) | i); // all distinct
  RefreshColours();
}

} // namespace scene
