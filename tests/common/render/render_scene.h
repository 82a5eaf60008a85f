#pragma once

// Scenes for the renderer tests: the PPU state filled directly (as the
// register port would leave it), a frame drawn through the frame entry
// points, and a per-pixel model of the console's picture that the drawn
// frame is compared with.  The model works pixel by pixel from the hardware's
// rules (map look-up, bit planes, the priority order of each BG mode), not
// from the renderer's depth buffers.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/io/ppu.h"
#include "common/render/gfx.h"

namespace scene
{

// Clears the PPU, VRAM, the register image and the renderer's bookkeeping:
// BG mode 0, nothing on any screen, every sprite off the left of the
// picture, full brightness, RGB555 16-bit rendering, no colour math, no
// hi-res, the real local clock replaced by 12:00:00.
void Reset();

// Palette entry `index` as a 15-bit colour and as screen pixel.
void SetColour(int index, uint32_t red, uint32_t green, uint32_t blue);
uint16_t ScreenColour(int index);
// Rebuilds screenColours from g_Ppu.Palette at brightness 15.
void RefreshColours();

// Writes an 8x8 tile of `bits` bits per pixel at VRAM byte `address` from
// 64 colour indices (row-major) and marks it stale.
void PutTile(uint32_t address, int bits, const uint8_t pixels[64]);
// A tile whose every pixel is `index`.
void PutSolidTile(uint32_t address, int bits, uint8_t index);
// Writes a VRAM byte as the register port does (cache marked stale).
void PokeVram(uint32_t address, uint8_t value);
// Writes map entry (column, row) of the 32x32 map at byte address `map`.
void PutMapEntry(uint32_t map, int column, int row, uint16_t word);

// Sets the same scroll for every line (the PPU's registers; latched per line
// by the frame).
void SetScroll(int layer, uint16_t horizontal, uint16_t vertical);
void SetRegister(uint16_t address, uint8_t value);

// Colour index of pixel (px, py) of the tile at VRAM byte `address`,
// gathered bit by bit from its planes.
uint32_t TilePixel(uint32_t address, int bits, int px, int py);

// Draws one frame: BeginFrameRender, every visible line latched, and the
// end of the frame.  `before_line(line)` runs before line `line` is latched.
void DrawFrame(void (*before_line)(uint32_t line) = nullptr);
// A drawn pixel of the main screen (16-bit).
uint16_t Pixel(int x, int y);

// The console's picture, pixel by pixel (modes 0, 1 and 3, direct colour on
// BG1 of mode 3 at full brightness in RGB555; sprites with
// the 32-per-line limit but without the time-over drop).  Returns the
// screen pixel of (x, y) with the scene's current registers.
uint16_t ModelPixel(int x, int y);

// The pixels that differ between the drawn frame and the model over the
// first `height` lines (up to `limit` listed as "x,y").
// `before_line(line)`, when given, sets the registers of each line first, as
// it did while the frame was drawn.
std::vector<std::pair<int, int>> Mismatches(int height, size_t limit = 8,
                                            void (*before_line)(uint32_t line) = nullptr);

// Fills a layer with a busy scene: 32 tiles of random pixels (about a third
// transparent) at VRAM byte `tiles`, and four 32x32 maps at byte `maps`
// (64x64 entries) of random tiles, palettes, priorities and flips.  16x16
// layers use tile numbers whose four quarters all exist.
void FillLayer(int layer, int bits, uint32_t tiles, uint32_t maps, bool large, uint32_t seed);
// Random 15-bit colours in every palette entry, no two alike (a layer
// pixel never has the back-drop's colour).
void FillPalette(uint32_t seed);

} // namespace scene
