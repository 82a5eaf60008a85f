// The C4's sprite, bitmap, wave and wireframe commands, through the bus on
// a C4 cartridge.
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "common/chips/c4/c4.h"
#include "common/cpu/bus.h"
#include "tests/common/chips/c4/c4_cart.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// --- Sprites ---------------------------------------------------------------

struct Object
{
  int16_t x, y;
  uint8_t attributes, tile, more_attributes;
  uint32_t list; // ROM address of the sprite list
};

void PutObject(uint32_t n, const Object& o)
{
  C4Test::Poke(0x6220 + 16 * n, {static_cast<uint8_t>(o.x), static_cast<uint8_t>(o.x >> 8),
                                 static_cast<uint8_t>(o.y), static_cast<uint8_t>(o.y >> 8), o.attributes,
                                 o.tile, o.more_attributes, static_cast<uint8_t>(o.list),
                                 static_cast<uint8_t>(o.list >> 8), static_cast<uint8_t>(o.list >> 16)});
}

struct OamEntry
{
  uint8_t x, y, tile, attributes;
  uint8_t high; // X bit 8 in bit 0, large in bit 1
  bool operator==(const OamEntry&) const = default;
};

OamEntry ReadOamEntry(uint32_t n)
{
  const Bytes e = C4Test::PeekBytes(0x6000 + 4 * n, 4);
  const uint8_t high = (C4Test::Peek(0x6200 + n / 4) >> (2 * (n % 4))) & 3;
  return {e[0], e[1], e[2], e[3], high};
}

void RunOam(uint8_t first_slot, uint8_t objects, int16_t base_x, int16_t base_y)
{
  C4Test::Poke(0x6620, {objects});
  C4Test::PokeWord(0x6621, static_cast<uint16_t>(base_x));
  C4Test::PokeWord(0x6623, static_cast<uint16_t>(base_y));
  C4Test::Poke(0x6626, {first_slot});
  C4Test::Poke(0x7F4D, {0x00});
  C4Test::Command(0x00);
}

void FillOam()
{
  for (uint32_t n = 0; n < 0x220; n++)
    C4RegisterRam()[n] = 0x55;
}

TEST_F(C4Test, EmptyObjectListParksEverySprite)
{
  FillOam();
  RunOam(0, 0, 0, 0);
  for (uint32_t n = 0; n < 128; n++)
    EXPECT_EQ(Peek(0x6001 + 4 * n), 0xE0) << n;
  EXPECT_EQ(PeekBytes(0x6000, 4), (Bytes{0x55, 0xE0, 0x55, 0x55}));
  EXPECT_EQ(PeekBytes(0x6200, 32), Bytes(32, 0x55)) << "the high table is left alone";

  FillOam();
  RunOam(100, 0, 0, 0);
  EXPECT_EQ(Peek(0x6001 + 4 * 99), 0x55) << "entries before the first slot are left alone";
  EXPECT_EQ(Peek(0x6001 + 4 * 100), 0xE0);
}

TEST_F(C4Test, ObjectsBecomeSpritesFromTheirLists)
{
  PutRom(0x088000, {3,                                     // three sprites
                    0x00, 0x00, 0x00, 0x00,                // small at the object
                    0x20, 0x10, 0xF8, 0x02,                // large, 16 right and 8 up
                    0xC0, 0xFC, 0x04, 0xFF});              // both flips, tile offset wrapping
  PutRom(0x088100, {2, 0x00, 0x00, 0x00, 0x00,             // small and large at the object,
                    0x20, 0x00, 0x00, 0x04});              // for a flipped object
  PutRom(0x088200, {0});                                   // no list: one large sprite
  PutRom(0x088300, {4, 0x00, 72, 0, 0, 0x00, 73, 0, 0,     // X 272 and 273
                    0x00, 0, 0xF0, 0, 0x00, 0, 0xEF, 0});  // Y -16 and -17
  PutRom(0x088400, {2, 0x00, 0, 124, 0, 0x00, 0, 125, 0}); // Y 224 and 225 for an object at 100
  FillOam();
  PutObject(0, {100, 50, 0x30, 0x10, 0x01, 0x088000});
  PutObject(1, {120, 60, 0xC0, 0x20, 0x00, 0x088100});
  PutObject(2, {320, 15, 0x02, 0x40, 0x00, 0x088200});
  PutObject(3, {220, 10, 0x00, 0x50, 0x00, 0x088300});
  PutObject(4, {20, 110, 0x00, 0x60, 0x00, 0x088400});
  RunOam(1, 5, 20, 10);

  const OamEntry expected[] = {
      {80, 40, 0x10, 0x31, 0},    // object 0 at (80, 40), attributes $30 | $01
      {96, 32, 0x12, 0x31, 2},    // large
      {76, 44, 0x0F, 0xF1, 0},    // flips XORed in, tile $10 + $FF
      {92, 42, 0x20, 0xC0, 0},    // flipped small: -0 - 8 on both axes
      {84, 34, 0x24, 0xC0, 2},    // flipped large: 8 further
      {0x2C, 5, 0x40, 0x02, 3},   // X 300: bit 8 set
      {0x10, 0, 0x50, 0x00, 1},   // X 272 kept, 273 dropped
      {200, 0xF0, 0x50, 0x00, 0}, // Y -16 kept, -17 dropped
      {0, 224, 0x60, 0x00, 0},    // Y 224 kept, 225 dropped
  };
  for (uint32_t n = 0; n < std::size(expected); n++)
    EXPECT_EQ(ReadOamEntry(1 + n), expected[n]) << "entry " << 1 + n;
  EXPECT_EQ(ReadOamEntry(1 + std::size(expected)).y, 0xE0);
  EXPECT_EQ(PeekBytes(0x6000, 4), Bytes(4, 0x55)) << "entry 0 lies before the first slot";
  EXPECT_EQ((Peek(0x6200) & 3), 1) << "and keeps its high bits";
}

TEST_F(C4Test, SpritesStopWhenTheSlotsRunOut)
{
  PutRom(0x088000, {3, 0x20, 0, 0, 0, 0x20, 16, 0, 1, 0x20, 32, 0, 2});
  FillOam();
  PutObject(0, {50, 50, 0x00, 0x00, 0x00, 0x088000});
  PutObject(1, {60, 60, 0x00, 0x00, 0x00, 0x088000});
  RunOam(126, 2, 0, 0);
  EXPECT_EQ(ReadOamEntry(126), (OamEntry{50, 50, 0, 0, 2}));
  EXPECT_EQ(ReadOamEntry(127), (OamEntry{66, 50, 1, 0, 2}));
  EXPECT_EQ(PeekBytes(0x6200, 31), Bytes(31, 0x55)) << "nothing past entry 127";
  EXPECT_EQ(Peek(0x621F), 0xA5) << "entries 126 and 127 large, 124 and 125 kept";
}

// --- Bitmaps ---------------------------------------------------------------

// A wp x hp picture of 4-bit pixels, row by row.
using Picture = std::vector<uint8_t>;

Picture MakePicture(uint32_t wp, uint32_t hp)
{
  Picture p(wp * hp);
  for (uint32_t y = 0; y < hp; y++)
  {
    for (uint32_t x = 0; x < wp; x++)
      p[y * wp + x] = static_cast<uint8_t>((x + 3 * y + (x >> 3)) & 15);
  }
  return p;
}

// Two pixels a byte, the even one in the low nibble.
Bytes PackLinear(const Picture& p)
{
  Bytes out(p.size() / 2);
  for (size_t n = 0; n < out.size(); n++)
    out[n] = static_cast<uint8_t>(p[2 * n] | (p[2 * n + 1] << 4));
  return out;
}

// Console tiles of a picture: tile rows of wp / 8 tiles, 32 bytes a tile,
// planes 0 and 1 of line r at 2r and 2r + 1, planes 2 and 3 at 16 + 2r and
// 17 + 2r, the left pixel in bit 7.
Bytes TilesOf(const Picture& p, uint32_t wp, uint32_t hp)
{
  const uint32_t w = wp / 8;
  Bytes out(32 * w * (hp / 8), 0);
  for (uint32_t y = 0; y < hp; y++)
  {
    for (uint32_t x = 0; x < wp; x++)
    {
      const uint8_t pixel = p[y * wp + x];
      uint8_t* tile = &out[(y / 8) * 32 * w + (x / 8) * 32];
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      const uint32_t r = y % 8;
      for (uint32_t plane = 0; plane < 4; plane++)
      {
        if ((pixel >> plane) & 1)
          tile[(plane / 2) * 16 + 2 * r + plane % 2] |= bit;
      }
    }
  }
  return out;
}

void SetRotation(uint16_t angle, uint16_t xs, uint16_t ys)
{
  C4Test::PokeWord(0x7F80, angle);
  C4Test::PokeWord(0x7F8F, xs);
  C4Test::PokeWord(0x7F92, ys);
}

void RunSubFunction(uint8_t sub)
{
  C4Test::Poke(0x7F4D, {sub});
  C4Test::Command(0x00);
}

// The picture in ROM at $09:8000, named as the source of the bitmap
// commands with its size in pixels.
void PutRomPicture(const Picture& picture, uint8_t wp, uint8_t hp)
{
  C4Test::PutRom(0x098000, PackLinear(picture));
  C4Test::Poke24(0x7F40, 0x098000);
  C4Test::Poke(0x7F89, {wp});
  C4Test::Poke(0x7F8C, {hp});
}

TEST_F(C4Test, UnturnedRomBitmapBecomesItsTiles)
{
  const Picture picture = MakePicture(16, 8);
  PutRomPicture(picture, 16, 8);
  // Angle 0 with a scale of $1001 steps exactly one pixel ($1000) across;
  // with YS = $1000 the line step is exactly one pixel down.
  SetRotation(0, 0x1001, 0x1000);
  RunSubFunction(0x03);
  EXPECT_EQ(PeekBytes(0x6000, 64), TilesOf(picture, 16, 8));

  // A scale of $1000 steps $0FFF: just under a pixel, so the columns past the
  // middle take their left neighbour.
  SetRotation(0, 0x1000, 0x1000);
  RunSubFunction(0x03);
  Picture shifted = picture;
  for (uint32_t y = 0; y < 8; y++)
  {
    for (uint32_t x = 9; x < 16; x++)
      shifted[y * 16 + x] = picture[y * 16 + x - 1];
  }
  EXPECT_EQ(PeekBytes(0x6000, 64), TilesOf(shifted, 16, 8));
}

TEST_F(C4Test, RamBitmapGetsTwoMoreTileRowsWithGaps)
{
  const Picture picture = MakePicture(16, 8);
  std::memset(C4RegisterRam(), 0x77, 0x200);
  Poke(0x6600, PackLinear(picture));
  Poke(0x7F89, {16});
  Poke(0x7F8C, {8});
  SetRotation(0, 0x1001, 0x1000);
  RunSubFunction(0x07);
  EXPECT_EQ(PeekBytes(0x6000, 64), TilesOf(picture, 16, 8));
  EXPECT_EQ(PeekBytes(0x6040, 128), Bytes(128, 0)) << "the gap, and the tile row from cleared lines";
  // What the clear (3 tile rows of 64 bytes) did not reach keeps its bytes.
  EXPECT_EQ(PeekBytes(0x60C0, 128), Bytes(128, 0x77));
}

TEST_F(C4Test, ScaledRomBitmap)
{
  const Picture picture = MakePicture(16, 8);
  PutRomPicture(picture, 16, 8);
  PokeWord(0x7F86, 0x0100); // one pixel a pixel
  PokeWord(0x7F8F, 0x0100);
  RunSubFunction(0x0B);
  EXPECT_EQ(PeekBytes(0x6000, 64), TilesOf(picture, 16, 8));

  // Two pixels a pixel about the centre: the middle half of the picture
  // spreads over every other column and line; starts left of the picture
  // wrap and are dropped.
  PokeWord(0x7F86, 0x0200);
  PokeWord(0x7F8F, 0x0200);
  RunSubFunction(0x0B);
  Picture spread(16 * 8, 0);
  for (uint32_t j = 2; j < 6; j++)
  {
    for (uint32_t i = 4; i < 12; i++)
      spread[2 * (j - 2) * 16 + 2 * (i - 4)] = picture[j * 16 + i];
  }
  EXPECT_EQ(PeekBytes(0x6000, 64), TilesOf(spread, 16, 8));
}

TEST_F(C4Test, BitmapAndLineCommandsStayInsideC4Ram)
{
  MarkBehindC4Ram();
  for (uint8_t sub : {0x03, 0x07, 0x0B})
  {
    SCOPED_TRACE(int(sub));
    Poke24(0x7F40, 0x7F8000);
    Poke(0x7F89, {0xFF});
    Poke(0x7F8C, {0xFF});
    PokeWord(0x7F86, 0x0080);
    SetRotation(0x0123, 0xFFFF, 0x0800);
    PokeWord(0x7F8F, 0x0040);
    RunSubFunction(sub);
  }
  PokeWord(0x7F80, 0xFFFF); // vertices
  PokeWord(0x6B00, 0xFFFF); // lines
  Poke(0x7F8C, {0xFF});
  RunSubFunction(0x05);
  ExpectBehindC4RamUntouched();
}

TEST_F(C4Test, WaveShiftsTheTileLineByLine)
{
  // Source lines: planes 0/1 word $1100 + line, planes 2/3 $2200 + line.
  for (uint32_t q = 0; q < 8; q++)
  {
    PokeWord(0x6A00 + 2 * q, static_cast<uint16_t>(0x1100 + q));
    PokeWord(0x6A10 + 2 * q, static_cast<uint16_t>(0x2200 + q));
  }
  std::vector<int8_t> wave(128);
  for (uint32_t p = 0; p < 128; p++)
  {
    wave[p] = static_cast<int8_t>(static_cast<int>(p % 5) * 3 - 22);
    Poke(0x6B00 + p, {static_cast<uint8_t>(wave[p])});
  }
  std::memset(C4RegisterRam(), 0x99, 0xA00);
  Poke(0x7F83, {0x7E}); // the index wraps after $7F
  RunSubFunction(0x0C);

  // Each pair of pixel columns takes its shift from the next wave byte:
  // line r shows source line r - byte - 16, 0 above it and $FF00 below.
  uint32_t p = 0x7E;
  std::map<uint32_t, uint16_t> expected;
  for (uint32_t column = 0; column < 16; column++)
  {
    for (uint32_t half = 0; half < 2; half++)
    {
      for (uint32_t step = 0; step < 4; step++)
      {
        const uint16_t mask = static_cast<uint16_t>(0xC0C0 >> (2 * step));
        for (int32_t r = 0; r < 40; r++)
        {
          const uint32_t at = 0x6000 + column * 32 + half * 16 + (r / 8) * 0x200 + (r % 8) * 2;
          const int32_t q = r - wave[p] - 16;
          const uint16_t value = q < 0    ? 0
                                 : q >= 8 ? 0xFF00
                                          : static_cast<uint16_t>((half ? 0x2200 : 0x1100) + q);
          uint16_t& word = expected.try_emplace(at, uint16_t{0x9999}).first->second;
          word = static_cast<uint16_t>((word & ~mask) | (value & mask));
        }
        p = (p + 1) & 0x7F;
      }
    }
  }
  for (const auto& [at, word] : expected)
    ASSERT_EQ(PeekWord(at), word) << std::hex << at;
}

// --- Wireframes --------------------------------------------------------------

// The wireframe buffer as a 96 x 96 picture of 2-bit colours.
uint8_t WireframePixel(uint32_t x, uint32_t y)
{
  const uint32_t at = 0x6300 + (y / 8) * 192 + (x / 8) * 16 + (y % 8) * 2;
  const uint32_t bit = 7 - x % 8;
  return static_cast<uint8_t>(((C4Test::Peek(at) >> bit) & 1) | (((C4Test::Peek(at + 1) >> bit) & 1) << 1));
}

using Pixels = std::map<std::pair<uint32_t, uint32_t>, uint8_t>;

Pixels ReadWireframe()
{
  Pixels set;
  for (uint32_t y = 0; y < 96; y++)
  {
    for (uint32_t x = 0; x < 96; x++)
    {
      if (uint8_t c = WireframePixel(x, y))
        set[{x, y}] = c;
    }
  }
  return set;
}

// Lines of a list in ROM bank $0A between vertices placed so that, unturned
// at half scale around the centre (48, 48), they land on the given points.
void PutWireframe(const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>& lines,
                  uint8_t colour)
{
  Bytes list, vertices;
  const uint32_t vertex_base = 0x0A9000;
  for (const auto& [from, to] : lines)
  {
    for (const auto& [x, y] : {from, to})
    {
      const uint16_t address = static_cast<uint16_t>(vertex_base + vertices.size());
      list.push_back(static_cast<uint8_t>(address >> 8));
      list.push_back(static_cast<uint8_t>(address));
      const int16_t mx = static_cast<int16_t>(2 * (x - 48)), my = static_cast<int16_t>(2 * (y - 48));
      for (int16_t v : {mx, my, int16_t(0)})
      {
        vertices.push_back(static_cast<uint8_t>(v >> 8));
        vertices.push_back(static_cast<uint8_t>(v));
      }
    }
    list.push_back(colour);
  }
  C4Test::PutRom(0x0A8000, list);
  C4Test::PutRom(vertex_base, vertices);
  C4Test::Poke24(0x7F80, 0x0A8000);
  C4Test::Poke(0x6295, {static_cast<uint8_t>(lines.size())});
  C4Test::Poke(0x7F86, {0, 0, 0});
  C4Test::Poke(0x7F90, {0x80});
}

TEST_F(C4Test, WireframeLinesStepOnePixelAlongTheLongerAxis)
{
  std::memset(C4RegisterRam() + 0x300, 0xFF, 0x900);
  PutWireframe({{{48, 48}, {52, 50}},   // y steps half a pixel
                {{10, 10}, {10, 10}},   // length 0: one pixel
                {{100, 0}, {120, 90}},  // outside the buffer
                {{90, 20}, {100, 20}}}, // leaves it
               3);
  Command(0x01); // clears first
  const Pixels expected = {{{48, 48}, 3}, {{49, 48}, 3}, {{50, 49}, 3}, {{51, 49}, 3},
                           {{52, 50}, 3}, {{10, 10}, 3}, {{90, 20}, 3}, {{91, 20}, 3},
                           {{92, 20}, 3}, {{93, 20}, 3}, {{94, 20}, 3}, {{95, 20}, 3}};
  EXPECT_EQ(ReadWireframe(), expected);
  EXPECT_EQ(Peek(0x6C00), 0x00) << "the buffer ends at $6BFF";

  // Sub-function $08 draws over what is there: a pixel takes the new colour.
  PutWireframe({{{40, 30}, {44, 30}}}, 2);
  WriteBusByte(0x6300 + 3 * 192 + 5 * 16 + 6 * 2, 0xFF); // line 30, pixels 40-47, plane 0
  RunSubFunction(0x08);
  for (uint32_t x = 40; x <= 44; x++)
    EXPECT_EQ(WireframePixel(x, 30), 2) << x;
  EXPECT_EQ(WireframePixel(45, 30), 1);
  EXPECT_EQ(WireframePixel(48, 48), 3) << "nothing is cleared";
}

TEST_F(C4Test, VertexTransformBuildsLineSteps)
{
  // Unturned, a vertex at depth 1 with scale 144 lands 149 times as far out,
  // around ($80, $50).
  auto put_vertex = [](uint32_t n, int16_t x, int16_t y, int16_t z)
  {
    PokeWord(0x6001 + 16 * n, static_cast<uint16_t>(x));
    PokeWord(0x6005 + 16 * n, static_cast<uint16_t>(y));
    PokeWord(0x6009 + 16 * n, static_cast<uint16_t>(z));
  };
  put_vertex(0, 0, 0, 1);
  put_vertex(1, 1, 0, 1);
  put_vertex(2, 0, 1, 1);
  put_vertex(3, -1, 1, 1);
  // In the eye's plane: divided by 0, a defined result.
  put_vertex(4, 5, 0, 0);
  put_vertex(5, -5, 0, 0);
  put_vertex(6, 0, 0, 0);
  PokeWord(0x7F80, 7);
  Poke(0x7F83, {0});
  Poke(0x7F86, {0});
  Poke(0x7F89, {0});
  Poke(0x7F8C, {144});
  PokeWord(0x6B00, 3);
  Poke(0x6B02, {0, 1, 0, 2, 0, 3});
  RunSubFunction(0x05);

  // Before the offset an infinite X gives 32767 or -32768, and 0 / 0 gives 0.
  const std::pair<uint16_t, uint16_t> points[] = {{0x0080, 0x0050}, {0x0115, 0x0050}, {0x0080, 0x00E5},
                                                  {0xFFEB, 0x00E5}, {0x807F, 0x0050}, {0x8080, 0x0050},
                                                  {0x0080, 0x0050}};
  for (uint32_t n = 0; n < std::size(points); n++)
  {
    EXPECT_EQ(PeekWord(0x6001 + 16 * n), points[n].first) << n;
    EXPECT_EQ(PeekWord(0x6005 + 16 * n), points[n].second) << n;
  }
  struct Record
  {
    uint16_t count, step_x, step_y;
  } records[] = {{150, 0x0100, 0x0000}, {150, 0x0000, 0x0100}, {150, 0xFF00, 0x0100}};
  for (uint32_t n = 0; n < std::size(records); n++)
  {
    EXPECT_EQ(PeekWord(0x6600 + 8 * n), records[n].count) << n;
    EXPECT_EQ(PeekWord(0x6602 + 8 * n), records[n].step_x) << n;
    EXPECT_EQ(PeekWord(0x6605 + 8 * n), records[n].step_y) << n;
  }

  // With one line the second record keeps the defaults.
  PokeWord(0x7F80, 0);
  PokeWord(0x6B00, 1);
  RunSubFunction(0x05);
  EXPECT_EQ(PeekWord(0x6608), 0x17);
  EXPECT_EQ(PeekWord(0x660A), 0x60);
  EXPECT_EQ(PeekWord(0x660D), 0x40);
}

TEST_F(C4Test, PointTransformRotatesAndScales)
{
  struct Case
  {
    const char* what;
    int16_t x, y, z;
    uint8_t a1, a2, a3, scale;
    int16_t sx, sy;
  } cases[] = {
      {"unturned, half scale", 100, 0, 0, 0, 0, 0, 0x80, 50, 0},
      {"negative", -100, 60, 0, 0, 0, 0, 0x80, -50, 30},
      {"a quarter turn by the third angle", 100, 0, 0, 0, 0, 32, 0x80, 0, -50},
      {"the third angle turns Y into X", 0, 100, 0, 0, 0, 32, 0x80, 50, 0},
      {"the first angle turns Z into Y", 0, 0, 100, 32, 0, 0, 0x80, 0, 50},
      {"scale 0", 100, 100, 100, 5, 6, 7, 0, 0, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    PokeWord(0x7F81, static_cast<uint16_t>(c.x));
    PokeWord(0x7F84, static_cast<uint16_t>(c.y));
    PokeWord(0x7F87, static_cast<uint16_t>(c.z));
    Poke(0x7F89, {c.a1, c.a2, c.a3});
    Poke(0x7F90, {c.scale});
    Command(0x2D);
    EXPECT_EQ(static_cast<int16_t>(PeekWord(0x7F80)), c.sx);
    EXPECT_EQ(static_cast<int16_t>(PeekWord(0x7F83)), c.sy);
  }
}

} // namespace
