// One 256 x 224 frame through each display filter, from a frame buffer of
// the front end's shape into a 512 x 448 destination.  Three pictures: a
// game-like scene (tiles, flat areas, edges), noise, and diagonal stripes of
// three colours, where every pixel is a diagonal case of the 2xSaI rules.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

#include "common/render/pixform.h"
#include "filters/hq2x.h"
#include "filters/sai2x.h"
#include "filters/sai2x_resample.h"
#include "filters/scaler.h"
#include "filters/tvmode.h"

namespace
{

constexpr int32_t PITCH = 1024;

struct BenchFrame
{
  std::vector<uint8_t> block = std::vector<uint8_t>((3 + 478) * PITCH);
  std::vector<uint8_t> previous = std::vector<uint8_t>(478 * PITCH);
  std::vector<uint8_t> dest = std::vector<uint8_t>(448 * PITCH);
  uint8_t* Picture() { return block.data() + 3 * PITCH; }
  void Set(int x, int y, uint16_t p) { reinterpret_cast<uint16_t*>(Picture() + y * PITCH)[x] = p; }
};

enum Picture
{
  SCENE,
  NOISE,
  STRIPES,
};
const char* const PICTURE_NAMES[] = {"scene", "noise", "stripes"};

BenchFrame MakeFrame(int64_t picture)
{
  BenchFrame f;
  uint32_t s = 12345;
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
    {
      s = s * 1103515245u + 12345u;
      uint16_t p;
      if (picture == NOISE)
        p = static_cast<uint16_t>(s >> 16);
      else if (picture == STRIPES)
      {
        static const uint16_t STRIPE[3] = {0xF800, 0x07E0, 0x001F};
        p = STRIPE[(x - y + 3 * 224) % 3];
      }
      else
      {
        // 8 x 8 tiles of four colours each, with a diagonal edge per tile.
        const int tile = (x / 8 + y / 8 * 3) % 5;
        const bool edge = (x % 8) > (y % 8);
        static const uint16_t COLOURS[5][2] = {
            {0x001F, 0x03FF}, {0x7C00, 0x7FE0}, {0x4210, 0x4210}, {0x0000, 0x7FFF}, {0x1CE7, 0x1CE7}};
        p = COLOURS[tile][edge];
      }
      f.Set(x, y, p);
    }
  return f;
}

void ScaleTo512(const uint8_t* s, int32_t sp, uint8_t* prev, uint8_t* d, int32_t dp, int w, int h)
{
  Scale2xSaiToSize(s, sp, prev, d, dp, 512, 2 * h, w, h);
}

template <ScalerFunction SCALER> void BenchFilter(benchmark::State& state)
{
  SetScalerPixelFormat(565);
  SelectPixelFormat(PIXEL_FORMAT_RGB565);
  BenchFrame f = MakeFrame(state.range(0));
  for (auto _ : state)
  {
    // TV mode redraws only changed pairs: a cleared history makes every
    // frame a full redraw, its worst case.
    if (SCALER == FilterTvMode2x)
      std::fill(f.previous.begin(), f.previous.end(), 0xAB);
    SCALER(f.Picture(), PITCH, f.previous.data(), f.dest.data(), PITCH, 256, 224);
    benchmark::DoNotOptimize(f.dest.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(PICTURE_NAMES[state.range(0)]);
}

} // namespace

BENCHMARK(BenchFilter<ScaleSuperEagle>)->Name("Filter/SuperEagle")->DenseRange(SCENE, STRIPES);
BENCHMARK(BenchFilter<Scale2xSai>)->Name("Filter/2xSaI")->DenseRange(SCENE, STRIPES);
BENCHMARK(BenchFilter<ScaleSuper2xSai>)->Name("Filter/Super2xSaI")->DenseRange(SCENE, STRIPES);
BENCHMARK(BenchFilter<ScaleTo512>)->Name("Filter/Scale2xSaI")->DenseRange(SCENE, STRIPES);
BENCHMARK(BenchFilter<FilterTvMode2x>)->Name("Filter/TvMode")->DenseRange(SCENE, STRIPES);
BENCHMARK(BenchFilter<ScaleHq2x>)->Name("Filter/hq2x")->DenseRange(SCENE, STRIPES);
BENCHMARK(BenchFilter<ScaleLq2x>)->Name("Filter/lq2x")->DenseRange(SCENE, STRIPES);
