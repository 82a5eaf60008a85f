// The renderer's hot paths, in pixels per second: the 16-bit tile plotters
// (plain and the colour-math members) over busy depth and sub-screen
// buffers, whole colour-math passes of BG1 on the main screen over BG2 on
// the sub screen, drawn as one pass or as one pass a line (as a game that
// writes CGRAM by HDMA on every line makes it), also in pseudo-hi-res drawn
// 512 wide, and the Mode 7 drawers over a turned and zoomed plane.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/mode7.h"
#include "common/render/pixform.h"
#include "common/render/tile.h"
#include "common/render/tilerast.h"
#include "common/settings.h"
#include "tools/headless_host.h"

namespace
{

constexpr uint32_t LINES = 224;
constexpr uint32_t BG1_TILES = 0x0000, BG1_MAP = 0x8000;
constexpr uint32_t BG2_TILES = 0x2000, BG2_MAP = 0xA000;

uint32_t Next(uint32_t& state)
{
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

uint8_t identity_ramp[32];

// 64 4-bit tiles at `address`, a third of their pixels transparent, and a
// 32 x 32 map of random tiles, palettes, priorities and flips at `map`.
void FillLayer(int layer, uint32_t address, uint32_t map, uint32_t& seed)
{
  for (uint32_t t = 0; t < 64; t++)
  {
    uint8_t* planes = g_Memory.VideoRam + address + 32 * t;
    std::memset(planes, 0, 32);
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++)
      {
        const uint32_t index = Next(seed) % 3 ? 1 + Next(seed) % 15 : 0;
        for (int p = 0; p < 4; p++)
          if ((index >> p) & 1)
            planes[(p >> 1) * 16 + 2 * y + (p & 1)] |= static_cast<uint8_t>(0x80 >> x);
      }
  }
  for (uint32_t i = 0; i < 32 * 32; i++)
  {
    const uint32_t word = (Next(seed) % 64) | ((Next(seed) & 7) << 10) | (Next(seed) & 0xE000);
    g_Memory.VideoRam[map + 2 * i] = static_cast<uint8_t>(word);
    g_Memory.VideoRam[map + 2 * i + 1] = static_cast<uint8_t>(word >> 8);
  }
  BgRegisters& bg = g_Ppu.Bg[layer];
  bg.CharacterBase = static_cast<uint16_t>(address / 2);
  bg.TilemapBase = static_cast<uint16_t>(map / 2);
  bg.TilemapSize = 0;
  bg.LargeTiles = 0;
}

// A started machine in BG mode 1 with two busy layers, random colours and
// colour math drawn in 16-bit RGB555, its frame begun.
void PrepareScene()
{
  HeadlessOptions options;
  options.sound = false;
  HeadlessStart(options);
  SetCoreSettingDefaults();
  g_Settings.RenderSixteenBit = 1;
  g_Settings.TransparencyInEffect = 1;
  g_Settings.HiResInEffect = 0;
  g_Settings.GFXengine2 = 0;
  SelectPixelFormat(PIXEL_FORMAT_RGB555);
  std::memset(&g_Ppu, 0, sizeof(g_Ppu));
  g_Ppu.ScreenHeight = LINES;
  g_Ppu.Brightness = 15;
  g_Ppu.MosaicSize = 1;
  for (auto& sprite : g_Ppu.Sprites)
  {
    sprite.X = static_cast<uint16_t>(-128);
    sprite.Y = 240;
  }
  std::memset(g_Memory.VideoRam, 0, VIDEO_RAM_SIZE);
  std::memset(IoRegisterImage() + 0x2100, 0, 0x100);
  std::memset(ScanlineBgOffsets, 0, sizeof(ScanlineBgOffsets));
  InitPictureRenderer();
  for (int i = 0; i < 32; i++)
    identity_ramp[i] = static_cast<uint8_t>(i);
  g_PpuInt.brightnessRamp = identity_ramp;
  uint32_t seed = 0x2468ACE1;
  FillLayer(0, BG1_TILES, BG1_MAP, seed);
  FillLayer(1, BG2_TILES, BG2_MAP, seed);
  InvalidateTileCaches();
  for (uint16_t& colour : g_PpuInt.screenColours)
    colour = static_cast<uint16_t>(packPixel(Next(seed) & 31, Next(seed) & 31, Next(seed) & 31));
  g_Ppu.BgMode = 1;
  g_Ppu.FixedColourRed = 6;
  g_Ppu.FixedColourGreen = 20;
  g_Ppu.FixedColourBlue = 9;
  g_PpuInt.renderThisFrame = true;
  g_PpuInt.spritesChanged = true;
  BeginFrameRender();
}

// The plotters: 28 bands of 32 whole tiles, `lines` rows each, every tile
// through the member as a background drawer calls it.  The depth bytes are
// random on both sides of the test, and drawn pixels write a depth that
// still passes, so every iteration does the same work.  Bands of one row
// take the eight rows of the tiles in turn, so that no iteration repeats
// the one before.
void BenchPlotter(benchmark::State& state, FullTileRasteriser member)
{
  PrepareScene();
  const uint32_t lines = static_cast<uint32_t>(state.range(0));
  SelectTileCache(4);
  g_TileDraw.tileBase = BG1_TILES;
  g_TileDraw.nameSelectOffset = 0;
  g_TileDraw.firstPaletteEntry = 0;
  g_TileDraw.paletteShift = 4;
  g_TileDraw.paletteMask = 7;
  g_TileDraw.directColour = false;
  g_Gfx.drawScreen = g_Gfx.mainScreen;
  g_Gfx.drawDepth = g_Gfx.mainDepth;
  g_Gfx.depthTest = 40;
  g_Gfx.depthWrite = 39;
  g_Gfx.fixedColour = packPixel(6, 20, 9);
  uint32_t seed = 0x13579BDF;
  for (uint32_t y = 0; y < LINES; y++)
  {
    uint8_t* depth = g_Gfx.mainDepth + y * g_Gfx.linePixels;
    uint8_t* kinds = g_Gfx.subDepth + y * g_Gfx.linePixels;
    uint16_t* sub =
        reinterpret_cast<uint16_t*>(g_Gfx.mainScreen) + g_Gfx.subScreenOffset + y * g_Gfx.linePixels;
    for (uint32_t x = 0; x < 256; x++)
    {
      depth[x] = static_cast<uint8_t>(34 + Next(seed) % 9);
      const uint32_t kind = Next(seed) % 8;
      kinds[x] = static_cast<uint8_t>(kind == 0 ? 0 : kind == 1 ? 1 : 2 + kind);
      sub[x] = g_PpuInt.screenColours[Next(seed) & 255];
    }
  }
  uint32_t words[32 * 28];
  for (uint32_t& word : words)
    word = (Next(seed) % 64) | ((Next(seed) & 7) << 10) | (Next(seed) & 0xC000);
  uint32_t row = 0;
  for (auto _ : state)
  {
    row = lines == 8 ? 0 : (row + 1) & 7;
    for (uint32_t band = 0; band < 28; band++)
    {
      const int32_t line_offset = static_cast<int32_t>((band * 8 + row) * g_Gfx.linePixels);
      for (uint32_t t = 0; t < 32; t++)
        member(words[32 * band + t], line_offset + 8 * static_cast<int32_t>(t), 8 * row, lines);
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 28 * 256 * lines,
                                                  benchmark::Counter::kIsRate);
}

void BM_PlotTile16(benchmark::State& state)
{
  BenchPlotter(state, RasteriseTile16);
}
void BM_PlotTile16Add(benchmark::State& state)
{
  BenchPlotter(state, RasteriseTile16Add);
}
void BM_PlotTile16AddHalf(benchmark::State& state)
{
  BenchPlotter(state, RasteriseTile16AddHalf);
}
void BM_PlotTile16Sub(benchmark::State& state)
{
  BenchPlotter(state, RasteriseTile16Sub);
}
void BM_PlotTile16SubHalf(benchmark::State& state)
{
  BenchPlotter(state, RasteriseTile16SubHalf);
}
BENCHMARK(BM_PlotTile16)->Arg(8)->Arg(1);
BENCHMARK(BM_PlotTile16Add)->Arg(8)->Arg(1);
BENCHMARK(BM_PlotTile16AddHalf)->Arg(8)->Arg(1);
BENCHMARK(BM_PlotTile16Sub)->Arg(8)->Arg(1);
BENCHMARK(BM_PlotTile16SubHalf)->Arg(8)->Arg(1);

// Draws frames of the prepared scene until the benchmark has its time:
// as one pass, or as one pass a line.
void DrawColourMathFrames(benchmark::State& state, bool per_line)
{
  for (auto _ : state)
  {
    if (per_line)
    {
      for (uint32_t y = 0; y < LINES; y++)
      {
        g_PpuInt.previousLine = y;
        g_PpuInt.currentLine = y + 1;
        RenderPendingScanlines();
      }
    }
    else
    {
      g_PpuInt.previousLine = 0;
      g_PpuInt.currentLine = LINES;
      RenderPendingScanlines();
    }
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 256 * LINES, benchmark::Counter::kIsRate);
}

// A whole frame of colour math: $2131 from the first argument, drawn as one
// pass (second argument 0) or as a pass a line (1).  BG1 is on the main
// screen unless the third argument is 0, which leaves only the back-drop.
void BM_ColourMathPass(benchmark::State& state)
{
  PrepareScene();
  uint8_t* io = IoRegisterImage();
  io[0x2105] = 0x01;
  io[0x212C] = state.range(2) ? 0x01 : 0x00;
  io[0x212D] = 0x02;
  io[0x2130] = 0x02;
  io[0x2131] = static_cast<uint8_t>(state.range(0));
  g_Ppu.WindowsChanged = 1;
  DrawColourMathFrames(state, state.range(1) != 0);
}
// Add (BG1 and the back-drop) and subtract-half, each as one pass and per
// line; then the back-drop alone with add, as one pass.
BENCHMARK(BM_ColourMathPass)
    ->Args({0x21, 0, 1})
    ->Args({0x21, 1, 1})
    ->Args({0xE1, 0, 1})
    ->Args({0xE1, 1, 1})
    ->Args({0x21, 0, 0})
    ->Unit(benchmark::kMicrosecond);

// The Mode 7 drawers over a whole frame of 224 lines: the plane of noise
// (one texel in 16 transparent) turned by 30 degrees, each line with a scale
// of its own from 0.3 to 2.5 texels a pixel (so the smoothed drawers take
// both the bilinear filter and the four-sample average), over random depth
// bytes on both sides of the texels' depth and random partners of colour
// math.  The depth buffer is put back before every frame, so each frame
// does the same work.  Arguments: screen-over mode (0 wrap, 2 transparent,
// 3 character 0) and EXTBG (bit 7 the priority, depths 36 and 41).
void BenchMode7(benchmark::State& state, Mode7Drawer drawer)
{
  PrepareScene();
  const uint8_t over = static_cast<uint8_t>(state.range(0));
  const bool extbg = state.range(1) != 0;
  uint32_t seed = 0x0BADCAFE;
  for (uint32_t i = 0; i < 0x4000; i++)
  {
    g_Memory.VideoRam[2 * i] = static_cast<uint8_t>(Next(seed));
    const uint8_t texel = static_cast<uint8_t>(Next(seed));
    g_Memory.VideoRam[2 * i + 1] = Next(seed) % 16 ? texel : 0;
  }
  InvalidateTileCaches();
  g_Ppu.BgMode = 7;
  g_Ppu.Mode7Repeat = over;
  g_Ppu.Mode7HFlip = 0;
  g_Ppu.Mode7VFlip = 0;
  for (uint32_t y = 0; y < LINES; y++)
  {
    // cos and sin of 30 degrees at a scale that grows down the screen.
    const int32_t scale = 77 + static_cast<int32_t>(y) * 563 / (LINES - 1);
    ScanlineMode7Params[y] = ScanlineMode7Line{static_cast<int16_t>(scale * 222 / 256),
                                               static_cast<int16_t>(scale * 128 / 256),
                                               static_cast<int16_t>(-scale * 128 / 256),
                                               static_cast<int16_t>(scale * 222 / 256),
                                               128,
                                               112};
    ScanlineBgOffsets[y].bg[0].horizontal = static_cast<uint16_t>(over ? 700 : 40);
    ScanlineBgOffsets[y].bg[0].vertical = static_cast<uint16_t>(over ? 650 : 30);
  }
  g_Gfx.firstLine = 0;
  g_Gfx.lastLine = LINES - 1;
  g_Gfx.currentClipSet = nullptr;
  g_Gfx.colourMathControl = 0x02;
  g_Gfx.drawDepth = g_Gfx.mainDepth;
  g_Gfx.fixedColour = packPixel(6, 20, 9);
  g_Gfx.mode7IndexMask = extbg ? 0x7F : 0xFF;
  g_Gfx.mode7PriorityBit = extbg ? 0x80 : 0;
  Mode7Depths[0] = extbg ? 36 : 37;
  Mode7Depths[1] = extbg ? 41 : 37;
  std::vector<uint8_t> depths(LINES * g_Gfx.linePixels);
  for (uint32_t y = 0; y < LINES; y++)
  {
    uint8_t* kinds = g_Gfx.subDepth + y * g_Gfx.linePixels;
    uint16_t* sub =
        reinterpret_cast<uint16_t*>(g_Gfx.mainScreen) + g_Gfx.subScreenOffset + y * g_Gfx.linePixels;
    for (uint32_t x = 0; x < 256; x++)
    {
      depths[y * g_Gfx.linePixels + x] = static_cast<uint8_t>(34 + Next(seed) % 9);
      const uint32_t kind = Next(seed) % 8;
      kinds[x] = static_cast<uint8_t>(kind == 0 ? 0 : kind == 1 ? 1 : 2 + kind);
      sub[x] = g_PpuInt.screenColours[Next(seed) & 255];
    }
  }
  for (auto _ : state)
  {
    std::memcpy(g_Gfx.mainDepth, depths.data(), depths.size());
    drawer(g_Gfx.mainScreen, 0);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 256 * LINES, benchmark::Counter::kIsRate);
}

#define VELMOR_MODE7_BENCH(NAME)                                                                             \
  void BM_##NAME(benchmark::State& state)                                                                    \
  {                                                                                                          \
    BenchMode7(state, NAME);                                                                                 \
  }
VELMOR_MODE7_BENCH(RenderMode7Layer8)
VELMOR_MODE7_BENCH(RenderMode7Layer16)
VELMOR_MODE7_BENCH(RenderMode7Layer16Add)
VELMOR_MODE7_BENCH(RenderMode7Layer16AddHalf)
VELMOR_MODE7_BENCH(RenderMode7Layer16Sub)
VELMOR_MODE7_BENCH(RenderMode7Layer16SubHalf)
VELMOR_MODE7_BENCH(RenderMode7LayerSmoothed16)
VELMOR_MODE7_BENCH(RenderMode7LayerSmoothed16Add)
VELMOR_MODE7_BENCH(RenderMode7LayerSmoothed16AddHalf)
VELMOR_MODE7_BENCH(RenderMode7LayerSmoothed16Sub)
VELMOR_MODE7_BENCH(RenderMode7LayerSmoothed16SubHalf)
#undef VELMOR_MODE7_BENCH
// Every member in wrap mode; the plain members also with the plane not
// repeated (transparent and character 0 outside) and with EXTBG.
BENCHMARK(BM_RenderMode7Layer8)->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode7Layer16)
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode7Layer16Add)->Args({0, 0})->Args({0, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode7Layer16AddHalf)->Args({0, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode7Layer16Sub)->Args({0, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode7Layer16SubHalf)->Args({0, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode7LayerSmoothed16)->Args({0, 0})->Args({2, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode7LayerSmoothed16Add)->Args({0, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode7LayerSmoothed16AddHalf)->Args({0, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode7LayerSmoothed16Sub)->Args({0, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMode7LayerSmoothed16SubHalf)->Args({0, 0})->Unit(benchmark::kMicrosecond);
// The same frame in pseudo-hi-res ($2133 bit 3) drawn 512 wide (hi-res
// drawing on), where the even columns take colour math too: $2131 from the
// first argument, one pass (second argument 0) or a pass a line (1).
void BM_PseudoHiresColourMathPass(benchmark::State& state)
{
  PrepareScene();
  g_Settings.HiResInEffect = 1;
  uint8_t* io = IoRegisterImage();
  io[0x2105] = 0x01;
  io[0x212C] = 0x01;
  io[0x212D] = 0x02;
  io[0x2130] = 0x02;
  io[0x2131] = static_cast<uint8_t>(state.range(0));
  io[0x2133] = 0x08;
  g_Ppu.WindowsChanged = 1;
  DrawColourMathFrames(state, state.range(1) != 0);
  g_Settings.HiResInEffect = 0;
}
BENCHMARK(BM_PseudoHiresColourMathPass)
    ->Args({0x21, 0})
    ->Args({0x21, 1})
    ->Args({0x61, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
