// Every display filter on pictures of different character, sizes and pixel
// layouts, its whole destination (the pixels around the written area too)
// folded into one hash per filter and layout.  The hashes were taken from
// the straightforward first versions of the filters, so a faster path that
// changes one output bit anywhere shows up here.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/render/pixform.h"
#include "filters/hq2x.h"
#include "filters/sai2x.h"
#include "filters/sai2x_resample.h"
#include "filters/scaler.h"
#include "filters/tvmode.h"

namespace
{

enum class Kind
{
  NOISE,    // every 16-bit value, bit 15 included
  TILES,    // flat 8 x 8 tiles split by a diagonal edge
  NEAR,     // runs of colours near each other by hq2x's measure
  GRADIENT, // slow ramps in every field, so likeness flips along them
  SPARSE,   // a flat ground with lone pixels and thin diagonal lines
  FEW,      // three colours at random: many equal neighbours
};
constexpr Kind KINDS[] = {Kind::NOISE, Kind::TILES, Kind::NEAR, Kind::GRADIENT, Kind::SPARSE, Kind::FEW};

struct Rng
{
  uint32_t s;
  uint32_t Next()
  {
    s = s * 1103515245u + 12345u;
    return s >> 8;
  }
};

uint16_t Generate(Kind kind, int x, int y, Rng& rng)
{
  const uint32_t r = rng.Next();
  switch (kind)
  {
    case Kind::NOISE: return static_cast<uint16_t>(r ^ r >> 11);
    case Kind::TILES:
    {
      static const uint16_t COLOURS[5][2] = {
          {0x001F, 0x03FF}, {0xF800, 0x7FE0}, {0x4210, 0x4210}, {0x0000, 0xFFFF}, {0x1CE7, 0x9CE7}};
      return COLOURS[((x >> 3) + (y >> 3) * 3) % 5][(x & 7) > (y & 7)];
    }
    case Kind::NEAR:
    {
      static const uint16_t NEAR[8] = {0x0000, 0x0003, 0x0004, 0x0060, 0x3186, 0x4208, 0xF7BE, 0xFFFF};
      return (r & 3) ? NEAR[(x / 3 + y / 2) & 7] : NEAR[r >> 4 & 7];
    }
    case Kind::GRADIENT:
    {
      const uint32_t top = (x / 5 + y / 9) & 31, middle = (x / 3 + 2 * y) & 63, bottom = (x + y / 4) & 31;
      return static_cast<uint16_t>(top << 11 | middle << 5 | bottom);
    }
    case Kind::SPARSE:
      if ((x + y) % 11 == 0 || (x - y) % 13 == 0)
        return 0xFFE0;
      return (r & 63) == 0 ? static_cast<uint16_t>(r >> 6) : 0x2104;
    case Kind::FEW:
    {
      static const uint16_t FEW[3] = {0x8010, 0x07FF, 0x0010};
      return FEW[(r >> 4) % 3];
    }
  }
  return 0;
}

// A picture with three pixels of readable surroundings on every side, all of
// it drawn by the generator.
struct Canvas
{
  static constexpr int MARGIN = 3;
  int width, height, pitch;
  std::vector<uint16_t> pixels;
  Canvas(Kind kind, uint32_t seed, int w, int h)
      : width(w), height(h), pitch(w + 2 * MARGIN + 2), pixels(static_cast<size_t>(pitch) * (h + 2 * MARGIN))
  {
    Rng rng{seed};
    for (int y = 0; y < h + 2 * MARGIN; y++)
      for (int x = 0; x < pitch; x++)
        pixels[static_cast<size_t>(y) * pitch + x] = Generate(kind, x, y, rng);
  }
  const uint8_t* Picture() const
  {
    return reinterpret_cast<const uint8_t*>(pixels.data() + MARGIN * pitch + MARGIN);
  }
  int32_t Pitch() const { return 2 * pitch; }
};

// A destination with a spare column pair and row beyond the output, all of
// it folded into the hash.
struct Output
{
  int width, height, pitch;
  std::vector<uint16_t> pixels;
  Output(int w, int h)
      : width(w), height(h), pitch(w + 2), pixels(static_cast<size_t>(pitch) * (h + 1), 0xAAAA)
  {
  }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(pixels.data()); }
  int32_t Pitch() const { return 2 * pitch; }
};

void Fold(uint64_t& hash, const std::vector<uint16_t>& pixels)
{
  for (uint16_t p : pixels)
  {
    hash ^= p;
    hash *= 0x100000001B3ull;
  }
}

constexpr uint64_t FNV_START = 0xCBF29CE484222325ull;

struct Size
{
  int width, height;
};

uint64_t Hash2x(ScalerFunction scaler, const std::vector<Size>& sizes, bool hires_halves)
{
  uint64_t hash = FNV_START;
  uint32_t seed = 1;
  for (Kind kind : KINDS)
    for (Size s : sizes)
    {
      const Canvas in(kind, seed++, s.width, s.height);
      Output out(hires_halves && s.width > 256 ? s.width : 2 * s.width, 2 * s.height);
      scaler(in.Picture(), in.Pitch(), nullptr, out.Bytes(), out.Pitch(), s.width, s.height);
      Fold(hash, out.pixels);
    }
  return hash;
}

uint64_t HashToSize()
{
  struct Case
  {
    int width, height, dest_width, dest_height;
  } cases[] = {
      {256, 224, 512, 448}, {256, 239, 512, 478}, {256, 224, 511, 447},  {256, 224, 513, 449},
      {256, 224, 600, 300}, {256, 224, 200, 100}, {256, 224, 1024, 896}, {2, 2, 2, 2},
      {3, 2, 7, 5},         {17, 9, 34, 18},      {256, 224, 2, 2},      {512, 224, 1024, 448},
  };
  uint64_t hash = FNV_START;
  uint32_t seed = 1;
  for (Kind kind : KINDS)
    for (const Case& c : cases)
    {
      const Canvas in(kind, seed++, c.width, c.height);
      Output out(c.dest_width, c.dest_height);
      Scale2xSaiToSize(in.Picture(), in.Pitch(), nullptr, out.Bytes(), out.Pitch(), c.dest_width,
                       c.dest_height, c.width, c.height);
      Fold(hash, out.pixels);
    }
  return hash;
}

// TV mode from a cleared history, then again after a few pixels changed.
uint64_t HashTvMode()
{
  uint64_t hash = FNV_START;
  uint32_t seed = 1;
  for (Kind kind : KINDS)
  {
    Canvas in(kind, seed++, 256, 224);
    std::vector<uint8_t> previous(static_cast<size_t>(in.Pitch()) * 224, 0);
    Output out(512, 448);
    for (int frame = 0; frame < 2; frame++)
    {
      FilterTvMode2x(in.Picture(), in.Pitch(), previous.data(), out.Bytes(), out.Pitch(), 256, 224);
      Fold(hash, out.pixels);
      for (size_t i = 0; i < in.pixels.size(); i += 97)
        in.pixels[i] ^= 0x0421;
    }
  }
  return hash;
}

const std::vector<Size> HQ_SIZES = {{256, 224}, {256, 239}, {512, 224}, {2, 2},  {3, 5},
                                    {17, 9},    {300, 7},   {600, 5},   {33, 2}, {1030, 3}};
const std::vector<Size> SAI_SIZES = {{256, 224}, {256, 239}, {1, 1}, {7, 3}, {2, 0}};

enum class Mode
{
  LAYOUT_565,
  LAYOUT_555,
  HQ_DEPTH_8, // the 565 masks with hq2x comparing by the 555 fields
  HQ_UNSET,   // hq2x and lq2x before any set-up: masks and depth 0
};

void Enter(Mode mode)
{
  SetScalerPixelFormat(mode == Mode::LAYOUT_555 ? 555 : 565);
  SelectPixelFormat(mode == Mode::LAYOUT_555 ? PIXEL_FORMAT_RGB555 : PIXEL_FORMAT_RGB565);
  if (mode == Mode::HQ_DEPTH_8)
    SetHqPixelFormat(8);
  if (mode == Mode::HQ_UNSET)
    g_HqColourMasks = HqColourMasks{};
}

struct Golden
{
  const char* filter;
  Mode mode;
  uint64_t hash;
};

uint64_t HashFilter(const std::string& filter)
{
  if (filter == "hq2x")
    return Hash2x(ScaleHq2x, HQ_SIZES, true);
  if (filter == "lq2x")
    return Hash2x(ScaleLq2x, HQ_SIZES, true);
  if (filter == "2xsai")
    return Hash2x(Scale2xSai, SAI_SIZES, false);
  if (filter == "super2xsai")
    return Hash2x(ScaleSuper2xSai, SAI_SIZES, false);
  if (filter == "supereagle")
    return Hash2x(ScaleSuperEagle, SAI_SIZES, false);
  if (filter == "scale2xsai")
    return HashToSize();
  return HashTvMode();
}

const Golden GOLDEN[] = {
    {"hq2x", Mode::LAYOUT_565, 0xD945C9E88E3DCC38ull},
    {"hq2x", Mode::LAYOUT_555, 0xF8646605E7E2283Eull},
    {"hq2x", Mode::HQ_DEPTH_8, 0x2D2BFED9819EDB3Eull},
    {"hq2x", Mode::HQ_UNSET, 0xE4D02B642AF5C333ull},
    {"lq2x", Mode::LAYOUT_565, 0x154BFC4F829BF947ull},
    {"lq2x", Mode::LAYOUT_555, 0x87A2C0122D00FAC7ull},
    {"lq2x", Mode::HQ_UNSET, 0x683DD13F0EAE7AE2ull},
    {"2xsai", Mode::LAYOUT_565, 0xF8F8589E5457BBA3ull},
    {"2xsai", Mode::LAYOUT_555, 0xECCCF2A9228EFCA3ull},
    {"super2xsai", Mode::LAYOUT_565, 0xB909C50AA925BE0Cull},
    {"super2xsai", Mode::LAYOUT_555, 0xF9548823CF4B3A0Cull},
    {"supereagle", Mode::LAYOUT_565, 0xA1888ABDBCEEC00Aull},
    {"supereagle", Mode::LAYOUT_555, 0x6A7C642A10BA940Aull},
    {"scale2xsai", Mode::LAYOUT_565, 0xEAC215F5048DB6CCull},
    {"scale2xsai", Mode::LAYOUT_555, 0xE26D54405C2EE74Cull},
    {"tv", Mode::LAYOUT_565, 0x04E4E68F9DC7BDA7ull},
    {"tv", Mode::LAYOUT_555, 0xE651F81A2A614827ull},
};

void ExpectGolden(const std::string& filter)
{
  for (const Golden& g : GOLDEN)
  {
    if (g.filter != filter)
      continue;
    Enter(g.mode);
    const uint64_t hash = HashFilter(g.filter);
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(hash));
    EXPECT_EQ(hash, g.hash) << g.filter << " mode " << static_cast<int>(g.mode) << ": " << text;
  }
  Enter(Mode::LAYOUT_565);
}

TEST(FilterGoldenTest, Hq2xGivesTheOutputsOfItsFirstVersion)
{
  ExpectGolden("hq2x");
}

TEST(FilterGoldenTest, Lq2xGivesTheOutputsOfItsFirstVersion)
{
  ExpectGolden("lq2x");
}

TEST(FilterGoldenTest, TheTwoXSaiFamilyGivesTheOutputsOfItsFirstVersion)
{
  ExpectGolden("2xsai");
  ExpectGolden("super2xsai");
  ExpectGolden("supereagle");
}

TEST(FilterGoldenTest, ScaleTwoXSaiGivesTheOutputsOfItsFirstVersion)
{
  ExpectGolden("scale2xsai");
}

TEST(FilterGoldenTest, TvModeGivesTheOutputsOfItsFirstVersion)
{
  ExpectGolden("tv");
}

} // namespace
