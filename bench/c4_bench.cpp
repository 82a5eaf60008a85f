// The C4's heavy commands, each run through its command register with the
// parameters a game gives it every frame: the wireframe, the rotated bitmap,
// the sprite builder and the edge tables.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "bench/bench_cartridge.h"
#include "common/chips/c4/c4.h"
#include "common/chips/c4/c4_regs.h"
#include "common/chips/chips.h"

namespace
{

// ROM addresses of the data (LoROM: bank n at image offset n x $8000).
constexpr uint32_t BITMAP = 0x018000; // 64 x 64 pixels of 4 bits
constexpr uint32_t CUBE = 0x028000;   // vertices, then the line list
constexpr uint32_t SPRITES = 0x029000;
constexpr uint32_t CUBE_LINES = 24;
constexpr uint32_t OBJECTS = 32;

uint32_t RomOffset(uint32_t address)
{
  return (address >> 16) * 0x8000 + (address & 0x7FFF);
}

void PutBigEndian(std::vector<uint8_t>& image, uint32_t at, uint16_t value)
{
  image[at] = static_cast<uint8_t>(value >> 8);
  image[at + 1] = static_cast<uint8_t>(value);
}

// A cube of side 80 about the origin: its 12 edges and 12 face diagonals.
void PutCube(std::vector<uint8_t>& image)
{
  static constexpr uint8_t LINES[CUBE_LINES][2] = {
      {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
      {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 5}, {1, 4}, {3, 6}, {2, 7}, {0, 7}, {3, 4}, {1, 6}, {2, 5}};
  const uint32_t vertices = RomOffset(CUBE);
  for (uint32_t v = 0; v < 8; v++)
  {
    PutBigEndian(image, vertices + 6 * v,
                 static_cast<uint16_t>((v == 1 || v == 2 || v == 5 || v == 6) ? 40 : -40));
    PutBigEndian(image, vertices + 6 * v + 2, static_cast<uint16_t>((v & 2) ? 40 : -40));
    PutBigEndian(image, vertices + 6 * v + 4, static_cast<uint16_t>((v & 4) ? 40 : -40));
  }
  const uint32_t lines = vertices + 6 * 8;
  for (uint32_t n = 0; n < CUBE_LINES; n++)
  {
    PutBigEndian(image, lines + 5 * n, static_cast<uint16_t>(CUBE + 6 * LINES[n][0]));
    PutBigEndian(image, lines + 5 * n + 2, static_cast<uint16_t>(CUBE + 6 * LINES[n][1]));
    image[lines + 5 * n + 4] = static_cast<uint8_t>(1 + n % 3);
  }
}

// A 256 KB C4 cartridge whose main CPU waits (BRA *), with the bitmap, the
// cube and a sprite list of four 8 x 8 sprites in ROM.
bool LoadC4BenchCartridge()
{
  std::vector<uint8_t> image = MakeBenchImage(0x40000, 0x00, {"MEGAMAN X C4 BENCH", 0x20, 0xF3, 0x08, 0x00});
  for (uint32_t k = 0; k < 64 * 64 / 2; k++)
  {
    const uint32_t x = (2 * k) & 63, y = k / 32;
    const uint32_t left = ((x / 4) ^ (y / 2)) & 15, right = (((x + 1) / 4) ^ (y / 2)) & 15;
    image[RomOffset(BITMAP) + k] = static_cast<uint8_t>(left | (right << 4));
  }
  PutCube(image);
  static constexpr uint8_t SPRITE_LIST[] = {4, 0, 0, 0, 0, 0, 8, 0, 1, 0, 0, 8, 8, 0, 8, 8, 9};
  std::memcpy(image.data() + RomOffset(SPRITES), SPRITE_LIST, sizeof SPRITE_LIST);
  return LoadBenchImage(image, "c4bench.sfc") && ChipPresent(CHIP_C4);
}

uint8_t& At(uint32_t address)
{
  return C4RegisterRam()[C4Offset(address)];
}

void PutWord(uint32_t address, uint32_t value)
{
  At(address) = static_cast<uint8_t>(value);
  At(address + 1) = static_cast<uint8_t>(value >> 8);
}

void PutLong(uint32_t address, uint32_t value)
{
  PutWord(address, value);
  At(address + 2) = static_cast<uint8_t>(value >> 16);
}

void RunCommand(uint8_t command)
{
  WriteC4Byte(C4Offset(C4_COMMAND), command);
}

// Runs `command` (after `prepare` for frame n) once per iteration; `work`
// is what one run does, counted as `unit`.
template <typename Prepare>
void RunC4Command(benchmark::State& state, uint8_t command, Prepare prepare, double work, const char* unit)
{
  if (!LoadC4BenchCartridge())
  {
    state.SkipWithError("the C4 cartridge did not load");
    return;
  }
  uint32_t frame = 0;
  for (auto _ : state)
  {
    prepare(frame++);
    RunCommand(command);
  }
  state.counters[unit] =
      benchmark::Counter(work * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// $01: clears the 96 x 96 buffer and draws the cube turned by n, 2n and 3n.
void BM_C4Wireframe(benchmark::State& state)
{
  RunC4Command(
      state, 0x01,
      [](uint32_t n)
      {
        PutLong(0x7F80, CUBE + 6 * 8);
        At(0x6295) = CUBE_LINES;
        At(0x7F86) = static_cast<uint8_t>(n);
        At(0x7F87) = static_cast<uint8_t>(2 * n);
        At(0x7F88) = static_cast<uint8_t>(3 * n);
        At(0x7F90) = 0xC0;
      },
      CUBE_LINES, "lines/s");
}
BENCHMARK(BM_C4Wireframe)->Unit(benchmark::kMicrosecond);

// $00 sub-function $03: the 64 x 64 bitmap rotated by 4n and scaled by 7/8,
// into 64 tiles.
void BM_C4RotateBitmap(benchmark::State& state)
{
  RunC4Command(
      state, 0x00,
      [](uint32_t n)
      {
        PutLong(C4_TRANSFER_SOURCE, BITMAP);
        At(0x7F89) = 64;
        At(0x7F8C) = 64;
        PutWord(0x7F80, (4 * n) & 0x1FF);
        PutWord(0x7F8F, 0x0E00);
        PutWord(0x7F92, 0x0E00);
        At(C4_SUB_FUNCTION) = 0x03;
      },
      64 * 64, "pixels/s");
}
BENCHMARK(BM_C4RotateBitmap)->Unit(benchmark::kMicrosecond);

// $00 sub-function $00: 32 objects of four sprites each fill the 128 slots.
void BM_C4BuildOam(benchmark::State& state)
{
  RunC4Command(
      state, 0x00,
      [](uint32_t n)
      {
        for (uint32_t k = 0; k < OBJECTS; k++)
        {
          const uint32_t object = 0x6220 + 16 * k;
          PutWord(object, 28 * (k & 7) + (n & 31));
          PutWord(object + 2, 40 * (k / 8) + (n & 15));
          At(object + 4) = static_cast<uint8_t>(0x30 | (k & 7) << 1 | (k & 1) << 6);
          At(object + 5) = static_cast<uint8_t>((2 * k) & 0x3F);
          At(object + 6) = 0;
          PutLong(object + 7, SPRITES);
        }
        At(0x6620) = OBJECTS;
        PutWord(0x6621, 0);
        PutWord(0x6623, 0);
        At(0x6626) = 0;
        At(C4_SUB_FUNCTION) = 0x00;
      },
      4 * OBJECTS, "sprites/s");
}
BENCHMARK(BM_C4BuildOam)->Unit(benchmark::kMicrosecond);

// $22: both edges of a band slanted by n, 225 lines each.
void BM_C4EdgeTables(benchmark::State& state)
{
  RunC4Command(
      state, 0x22,
      [](uint32_t n)
      {
        PutWord(0x7F80, 0x40);
        PutWord(0x7F83, 0x60);
        PutWord(0x7F86, 0x80);
        PutWord(0x7F89, 0x20);
        At(0x7F8C) = static_cast<uint8_t>(16 + (n & 63));
        At(0x7F8F) = static_cast<uint8_t>(0xF0 - (n & 63));
      },
      2 * 225, "lines/s");
}
BENCHMARK(BM_C4EdgeTables)->Unit(benchmark::kMicrosecond);

} // namespace
