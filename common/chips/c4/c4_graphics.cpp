// The C4's graphics commands: the sprite builder, the bitmap commands that
// scale or rotate a 4-bit bitmap into console tiles, the wave effect, and the
// wireframe renderer with its 3-D helpers.
//
// Layouts (console addresses of the C4 window; work areas as C4 RAM offsets):
//   $6000-$61FF  OAM image: 128 entries of X low 8 bits, Y, tile, attributes
//   $6200-$621F  its high table: 2 bits an entry (X bit 8, large), entry 4n in
//                the low bits of byte n
//   $6220        object list, 16 bytes an object: +0 X, +2 Y, +4 attributes,
//                +5 tile base, +6 attribute bits ORed into +4, +7-+9 the ROM
//                address of the object's sprite list
//   $6620        object count; $6621 base X, $6623 base Y; $6626 first OAM slot
//   $6300-$6BFF  wireframe buffer: 96 x 96 pixels of 2 bits as 12 x 12 tiles of
//                16 bytes; pixel (x, y) in byte (y / 8) x 192 + (x / 8) x 16 +
//                (y mod 8) x 2 (plane 0) and the byte after it (plane 1), bit
//                7 - (x mod 8)
//   0x2000       linear bitmap: 4 bits a pixel, the even pixel in the low nibble
//   0x4000       one pixel a byte (the scaled bitmap)
//   0x6000       the scaled bitmap repacked two pixels a byte
// Console tiles have 4 bits a pixel, 32 bytes each: bytes 2r and 2r + 1
// planes 0 and 1 of line r, bytes 16 + 2r and 17 + 2r planes 2 and 3, the
// leftmost pixel in bit 7.
//
// Every access stays inside the 32 KB of C4 RAM: loops whose sizes come from
// the register area are cut where they would leave it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/byteorder.h"
#include "common/chips/c4/c4_ops.h"
#include "common/chips/c4/c4_regs.h"

namespace
{

// The 3-D helpers take a turn as 128 steps and pi as 3.14159265.
constexpr double C4_PI = 3.14159265;

constexpr uint32_t WORK_LINEAR = 0x2000;
constexpr uint32_t WORK_PICTURE = 0x4000;
constexpr uint32_t WORK_PACKED = 0x6000;
constexpr uint32_t WIREFRAME = 0x0300;
constexpr uint32_t WIREFRAME_BYTES = 0x0900;

void ClearC4Area(uint8_t* ram, uint32_t offset, uint32_t bytes)
{
  if (offset < C4_RAM_SIZE)
    std::memset(ram + offset, 0, std::min(bytes, C4_RAM_SIZE - offset));
}

uint8_t LinearPixel(uint8_t byte, uint32_t pixel)
{
  return pixel & 1 ? byte >> 4 : byte & 0x0F;
}

// --- Sprites ---------------------------------------------------------------

struct OamCursor
{
  uint8_t* Ram;
  uint32_t Entry;
  int32_t SlotsLeft;
};

void EmitC4OamEntry(OamCursor& c, int32_t x, int32_t y, uint8_t tile, uint8_t attributes, uint32_t high_bits)
{
  if (c.SlotsLeft <= 0)
    return;
  uint8_t* entry = c.Ram + 4 * c.Entry;
  entry[0] = static_cast<uint8_t>(x);
  entry[1] = static_cast<uint8_t>(y);
  entry[2] = tile;
  entry[3] = attributes;
  uint8_t& high = c.Ram[0x200 + c.Entry / 4];
  const uint32_t shift = 2 * (c.Entry % 4);
  high = static_cast<uint8_t>((high & ~(3u << shift)) | (high_bits << shift));
  c.Entry++;
  c.SlotsLeft--;
}

// Sprite list in ROM: a count, then 4 bytes a sprite: flags (bit 5 large,
// bits 6 and 7 flips XORed into the attributes), signed X and Y offsets, tile
// offset.  A count of 0 makes the object one large sprite.
void EmitC4Object(OamCursor& c, const uint8_t* object, int16_t base_x, int16_t base_y)
{
  const int32_t rx = static_cast<int16_t>(Load16Le(object) - base_x);
  const int32_t ry = static_cast<int16_t>(Load16Le(object + 2) - base_y);
  const uint8_t attributes = object[4] | object[6];
  const uint8_t tile = object[5];
  const uint32_t list = C4RomOffset(Load24Le(object + 7));
  const uint32_t count = ReadC4Rom(list);
  if (count == 0)
  {
    EmitC4OamEntry(c, rx, ry, tile, attributes, ((rx >> 8) & 1) | 2);
    return;
  }
  const bool h_flip = attributes & 0x40, v_flip = attributes & 0x80;
  for (uint32_t n = 0; n < count && c.SlotsLeft > 0; n++)
  {
    const uint32_t at = list + 1 + 4 * n;
    const uint8_t flags = ReadC4Rom(at);
    const int32_t dx = static_cast<int8_t>(ReadC4Rom(at + 1));
    const int32_t dy = static_cast<int8_t>(ReadC4Rom(at + 2));
    const bool large = flags & 0x20;
    int32_t x = (h_flip ? -dx - 8 : dx) + rx;
    int32_t y = (v_flip ? -dy - 8 : dy) + ry;
    if (large && h_flip)
      x -= 8;
    if (large && v_flip)
      y -= 8;
    if (x < -16 || x > 272 || y < -16 || y > 224)
      continue;
    EmitC4OamEntry(c, x, y, static_cast<uint8_t>(tile + ReadC4Rom(at + 3)),
                   static_cast<uint8_t>(attributes ^ (flags & 0xC0)), ((x >> 8) & 1) | (large ? 2 : 0));
  }
}

// --- Bitmaps ---------------------------------------------------------------

// For a byte of a linear bitmap (left pixel in the low nibble): byte k of the
// result holds the two pixels' bits of plane k, the left one in bit 1.
constexpr std::array<uint32_t, 256> BuildPlanePairs()
{
  std::array<uint32_t, 256> pairs{};
  for (uint32_t b = 0; b < 256; b++)
  {
    const uint32_t left = b & 0x0F, right = b >> 4;
    uint32_t word = 0;
    for (uint32_t plane = 0; plane < 4; plane++)
      word |= ((((left >> plane) & 1) << 1) | ((right >> plane) & 1)) << (8 * plane);
    pairs[b] = word;
  }
  return pairs;
}
constexpr std::array<uint32_t, 256> PLANE_PAIRS = BuildPlanePairs();

// The four planes of 8 pixels of a linear bitmap, plane k in byte k.
uint32_t ReadLinearPlanes(const uint8_t* ram, uint32_t at)
{
  uint8_t bytes[4];
  if (at + 4 <= C4_RAM_SIZE)
    std::memcpy(bytes, ram + at, 4);
  else
  {
    for (uint32_t n = 0; n < 4; n++)
      bytes[n] = at + n < C4_RAM_SIZE ? ram[at + n] : 0;
  }
  return (PLANE_PAIRS[bytes[0]] << 6) | (PLANE_PAIRS[bytes[1]] << 4) | (PLANE_PAIRS[bytes[2]] << 2) |
         PLANE_PAIRS[bytes[3]];
}

// The linear bitmap at `source` (lines of 4 x `tiles_wide` bytes) into tile
// rows of `tiles_wide` tiles at offset 0, each row followed by `gap` bytes;
// the bits are ORed into what is there.
void ConvertC4BitmapToTiles(uint8_t* ram, uint32_t source, uint32_t tiles_wide, uint32_t tile_rows,
                            uint32_t gap)
{
  const uint32_t line_bytes = 4 * tiles_wide;
  for (uint32_t ty = 0; ty < tile_rows; ty++)
  {
    for (uint32_t tx = 0; tx < tiles_wide; tx++)
    {
      const uint32_t tile = ty * (32 * tiles_wide + gap) + tx * 32;
      if (tile + 32 > C4_RAM_SIZE)
        return; // every later tile lies further on
      uint8_t* out = ram + tile;
      for (uint32_t py = 0; py < 8; py++)
      {
        const uint32_t planes = ReadLinearPlanes(ram, source + (ty * 8 + py) * line_bytes + tx * 4);
        out[2 * py] |= static_cast<uint8_t>(planes);
        out[2 * py + 1] |= static_cast<uint8_t>(planes >> 8);
        out[16 + 2 * py] |= static_cast<uint8_t>(planes >> 16);
        out[17 + 2 * py] |= static_cast<uint8_t>(planes >> 24);
      }
    }
  }
}

// Rotates and scales a wp x hp bitmap (pixels from `source`) about its centre
// into the linear bitmap at 0x2000.  Positions are 20.12 fixed point.  wp is
// a multiple of 8 (whole tiles), so every line and the limit of the output
// fill whole bytes, two pixels each.  Each pixel's nibble is written before
// the next pixel is read: a source that overlaps the output reads what the
// pixels before it left.
template <typename Source> void ScaleRotateC4Bitmap(uint8_t* ram, uint32_t wp, uint32_t hp, Source source)
{
  const uint16_t angle_word = ReadC4Word(ram, 0x7F80);
  const uint32_t a = angle_word & 0x1FF;
  int32_t xs = ReadC4Word(ram, 0x7F8F), ys = ReadC4Word(ram, 0x7F92);
  if (xs & 0x8000)
    xs = 0x7FFF;
  if (ys & 0x8000)
    ys = 0x7FFF;
  const int32_t cos_a = C4_TRIG.Cos[a], sin_a = C4_TRIG.Sin[a];
  const int32_t step_x = static_cast<int16_t>((cos_a * xs) >> 15);
  const int32_t step_y = static_cast<int16_t>((sin_a * xs) >> 15);
  int32_t line_y = static_cast<int16_t>(((cos_a * ys) >> 16) * 2);
  int32_t line_x = static_cast<int16_t>(-((sin_a * ys) >> 15));
  if (angle_word == 0 && ys == 0x1000)
  {
    line_y = 0x1000;
    line_x = 0;
  }
  const int32_t half_w = static_cast<int32_t>(wp / 2), half_h = static_cast<int32_t>(hp / 2);
  int32_t x0 = static_cast<int32_t>(wp) * 2048 - half_w * step_x - half_h * line_x;
  int32_t y0 = static_cast<int32_t>(hp) * 2048 - half_w * step_y - half_h * line_y;

  const auto sample = [wp, hp, &source](int32_t x, int32_t y) -> uint8_t
  {
    const uint32_t px = static_cast<uint32_t>(x >> 12), py = static_cast<uint32_t>(y >> 12);
    return px < wp && py < hp ? source(py * wp + px) : 0;
  };
  const uint32_t pixels = std::min(wp * hp, 2 * (C4_RAM_SIZE - WORK_LINEAR));
  for (uint32_t line = 0, d = 0; line < hp && d < pixels; line++, d += wp)
  {
    const uint32_t columns = std::min(wp, pixels - d);
    uint8_t* byte = ram + WORK_LINEAR + d / 2;
    int32_t x = x0, y = y0;
    for (uint32_t col = 0; col < columns; col += 2, byte++)
    {
      *byte = static_cast<uint8_t>((*byte & 0xF0) | sample(x, y));
      x += step_x;
      y += step_y;
      *byte = static_cast<uint8_t>((*byte & 0x0F) | (sample(x, y) << 4));
      x += step_x;
      y += step_y;
    }
    x0 += line_x;
    y0 += line_y;
  }
}

// --- Wireframes --------------------------------------------------------------

struct C4Rotation
{
  double Cos1, Sin1, Cos2, Sin2, Cos3, Sin3;
};

C4Rotation MakeC4Rotation(uint8_t a1, uint8_t a2, uint8_t a3)
{
  const double t1 = -a1 * 2 * C4_PI / 128, t2 = -a2 * 2 * C4_PI / 128, t3 = -a3 * 2 * C4_PI / 128;
  return {std::cos(t1), std::sin(t1), std::cos(t2), std::sin(t2), std::cos(t3), std::sin(t3)};
}

struct C4Point
{
  int16_t X, Y;
};

C4Point RotateScaleC4Vertex(const C4Rotation& r, double x, double y, double z, double scale)
{
  const double u = z * r.Cos1 + y * r.Sin1;
  const double v = y * r.Cos1 - z * r.Sin1;
  const double w = x * r.Cos2 + u * r.Sin2;
  const double xr = w * r.Cos3 - v * r.Sin3;
  const double yr = v * r.Cos3 + w * r.Sin3;
  return {TruncateChipResult(xr * scale / 256), TruncateChipResult(yr * scale / 256)};
}

// A perspective quotient: a vertex in the eye's plane (a divisor of 0) gives
// the 16-bit limit of the numerator's sign, and 0 for a numerator of 0.
int16_t DivideC4Perspective(double numerator, double divisor)
{
  if (divisor == 0)
    return numerator > 0 ? 32767 : numerator < 0 ? -32768 : 0;
  return TruncateChipResult(numerator / divisor * 149);
}

// The same rotation about a point 149 units in front of the eye, with
// perspective.
C4Point RotateC4LineVertex(const C4Rotation& r, double x, double y, double z, double scale)
{
  z -= 149;
  const double u = z * r.Cos1 + y * r.Sin1;
  const double v = y * r.Cos1 - z * r.Sin1;
  const double w = x * r.Cos2 + u * r.Sin2;
  const double xr = w * r.Cos3 - v * r.Sin3;
  const double yr = v * r.Cos3 + w * r.Sin3;
  const double depth = u * r.Cos2 - x * r.Sin2;
  const double p = (depth + 149) * 144;
  return {DivideC4Perspective(xr * scale, p), DivideC4Perspective(yr * scale, p)};
}

// Steps of a line in 8.8 fixed point: one pixel along the longer axis.
struct C4LineSteps
{
  int32_t Count;
  int16_t StepX, StepY;
};

C4LineSteps ComputeC4LineSteps(C4Point from, C4Point to)
{
  const int32_t dx = static_cast<int16_t>(to.X - from.X), dy = static_cast<int16_t>(to.Y - from.Y);
  const int32_t ax = std::abs(dx), ay = std::abs(dy);
  if (ax > ay)
    return {ax + 1, static_cast<int16_t>(dx < 0 ? -256 : 256), static_cast<int16_t>(dy * 256 / ax)};
  if (dy == 0)
    return {0, 0, 0};
  return {ay + 1, static_cast<int16_t>(dx * 256 / ay), static_cast<int16_t>(dy < 0 ? -256 : 256)};
}

void PlotWireframePixel(uint8_t* ram, int32_t x, int32_t y, uint8_t colour)
{
  uint8_t* byte = ram + WIREFRAME + (y / 8) * 192 + (x / 8) * 16 + (y % 8) * 2;
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  byte[0] = static_cast<uint8_t>((byte[0] & ~bit) | (colour & 1 ? bit : 0));
  byte[1] = static_cast<uint8_t>((byte[1] & ~bit) | (colour & 2 ? bit : 0));
}

void DrawC4WireframeLine(uint8_t* ram, C4Point from, C4Point to, uint8_t colour)
{
  const C4LineSteps steps = ComputeC4LineSteps(from, to);
  const int32_t count = std::max(steps.Count, 1);
  int32_t x = from.X * 256, y = from.Y * 256;
  for (int32_t n = 0; n < count; n++)
  {
    const int32_t px = x >> 8, py = y >> 8;
    if (px >= 0 && px <= 95 && py >= 0 && py <= 95)
      PlotWireframePixel(ram, px, py, colour);
    x += steps.StepX;
    y += steps.StepY;
  }
}

int16_t ReadC4RomBigWord(uint32_t offset)
{
  return static_cast<int16_t>((ReadC4Rom(offset) << 8) | ReadC4Rom(offset + 1));
}

// A vertex in ROM: X, Y, Z, each 16 bits with the high byte first.
C4Point ProjectC4RomVertex(uint32_t address, const C4Rotation& r, double scale)
{
  const uint32_t at = C4RomOffset(address);
  const C4Point p =
      RotateScaleC4Vertex(r, ReadC4RomBigWord(at), ReadC4RomBigWord(at + 2), ReadC4RomBigWord(at + 4), scale);
  return {static_cast<int16_t>(p.X + 0x30), static_cast<int16_t>(p.Y + 0x30)};
}

// The line list at the ROM address $7F80-$7F82, count $6295: 5 bytes a line,
// the two vertex addresses (high byte first, in the list's bank) and the
// colour.  A first vertex of $FFFF continues from the last second vertex of
// the list that was not $FFFF itself (from $FFFF when there is none).
void DrawC4Wireframe(uint8_t* ram)
{
  const uint32_t list = ReadC4Long24(ram, 0x7F80);
  const uint32_t bank = list & 0xFF0000;
  const uint32_t lines = C4At(ram, 0x6295);
  const C4Rotation r = MakeC4Rotation(C4At(ram, 0x7F86), C4At(ram, 0x7F87), C4At(ram, 0x7F88));
  const double scale = C4At(ram, 0x7F90);
  uint32_t at = C4RomOffset(list);
  uint32_t last_second = 0xFFFF;
  for (uint32_t n = 0; n < lines; n++, at += 5)
  {
    uint32_t first = static_cast<uint16_t>(ReadC4RomBigWord(at));
    const uint32_t second = static_cast<uint16_t>(ReadC4RomBigWord(at + 2));
    if (first == 0xFFFF)
      first = last_second;
    if (second != 0xFFFF)
      last_second = second;
    DrawC4WireframeLine(ram, ProjectC4RomVertex(bank | first, r, scale),
                        ProjectC4RomVertex(bank | second, r, scale), ReadC4Rom(at + 4));
  }
}

} // namespace

void BuildC4Oam(uint8_t* ram)
{
  const uint32_t first = C4At(ram, 0x6626);
  for (uint32_t entry = first; entry < 128; entry++)
    ram[4 * entry + 1] = 0xE0;
  OamCursor c = {ram, first, 128 - static_cast<int32_t>(first)};
  const int16_t base_x = ReadC4SignedWord(ram, 0x6621), base_y = ReadC4SignedWord(ram, 0x6623);
  const uint32_t objects = C4At(ram, 0x6620);
  for (uint32_t n = 0; n < objects && c.SlotsLeft > 0; n++)
    EmitC4Object(c, &C4At(ram, 0x6220 + 16 * n), base_x, base_y);
}

// The ROM bitmap at $7F40-$7F42, $7F89 / 8 tiles wide and $7F8C / 8 high.
void TransformC4RomBitmap(uint8_t* ram)
{
  const uint32_t w = C4At(ram, 0x7F89) / 8, h = C4At(ram, 0x7F8C) / 8;
  ClearC4Area(ram, 0, 32 * w * h);
  ClearC4Area(ram, WORK_LINEAR, 32 * w * h);
  const uint32_t rom = C4RomOffset(ReadC4Long24(ram, C4_TRANSFER_SOURCE));
  ScaleRotateC4Bitmap(ram, 8 * w, 8 * h,
                      [rom](uint32_t pixel) { return LinearPixel(ReadC4Rom(rom + pixel / 2), pixel); });
  ConvertC4BitmapToTiles(ram, WORK_LINEAR, w, h, 0);
}

// The bitmap at $6600; two more tile rows come from cleared lines, and each
// tile row is followed by 64 bytes.
void TransformC4RamBitmap(uint8_t* ram)
{
  const uint32_t w = C4At(ram, 0x7F89) / 8, h = C4At(ram, 0x7F8C) / 8;
  ClearC4Area(ram, 0, 32 * w * (h + 2));
  ClearC4Area(ram, WORK_LINEAR, 32 * w * (h + 2));
  const uint8_t* bitmap = &C4At(ram, 0x6600);
  ScaleRotateC4Bitmap(ram, 8 * w, 8 * h,
                      [bitmap](uint32_t pixel) { return LinearPixel(bitmap[pixel / 2], pixel); });
  ConvertC4BitmapToTiles(ram, WORK_LINEAR, w, h + 2, 64);
}

// The ROM bitmap at $7F40-$7F42 of $7F89 x $7F8C pixels scaled by the 8.8
// steps at $7F86 (across) and $7F8F (down) about its centre.
void ScaleC4RomBitmap(uint8_t* ram)
{
  const uint32_t wp = C4At(ram, 0x7F89), hp = C4At(ram, 0x7F8C);
  const uint32_t w = wp / 8, h = hp / 8;
  const uint32_t xs = ReadC4Word(ram, 0x7F86), ys = ReadC4Word(ram, 0x7F8F);
  ClearC4Area(ram, 0, 32 * w * h);
  ClearC4Area(ram, WORK_LINEAR, 32 * w * h);
  const uint32_t rom = C4RomOffset(ReadC4Long24(ram, C4_TRANSFER_SOURCE));
  const uint32_t source_pixels = std::min(wp * hp, C4_RAM_SIZE - WORK_LINEAR);
  for (uint32_t k = 0; k < source_pixels; k++)
    ram[WORK_LINEAR + k] = LinearPixel(ReadC4Rom(rom + k / 2), k);

  ClearC4Area(ram, WORK_PICTURE, 0x2000);
  // Unsigned positions: a start left of the picture wraps and fails the test.
  const uint32_t x0 = (wp / 2) * 256 - (wp / 2) * xs;
  uint32_t y = (hp / 2) * 256 - (hp / 2) * ys;
  for (uint32_t j = 0; j < hp; j++, y += ys)
  {
    uint32_t x = x0;
    for (uint32_t i = 0; i < wp; i++, x += xs)
    {
      if (x >= wp * 256 || y >= hp * 256)
        continue;
      const uint32_t index = wp * ((y >> 8) & 0xFF) + (x >> 8);
      const uint32_t from = WORK_LINEAR + j * wp + i;
      if (index < 0x2000)
        ram[WORK_PICTURE + index] = from < C4_RAM_SIZE ? ram[from] : 0;
    }
  }
  for (uint32_t k = 0; k < 0x1000; k++)
    ram[WORK_PACKED + k] =
        static_cast<uint8_t>((ram[WORK_PICTURE + 2 * k] & 0x0F) | (ram[WORK_PICTURE + 2 * k + 1] << 4));
  ConvertC4BitmapToTiles(ram, WORK_PACKED, w, h, 0);
}

// A tile (planes 0/1 at $6A00, planes 2/3 at $6A10) shifted line by line per
// pair of pixel columns by the wave table at $6B00 into 16 x 5 tiles at $6000
// ($200 bytes a tile row); the wave index starts at byte $7F83.
void ApplyC4WaveOffsets(uint8_t* ram)
{
  uint32_t p = C4At(ram, 0x7F83);
  for (uint32_t column = 0; column < 16; column++)
  {
    for (uint32_t half = 0; half < 2; half++)
    {
      const uint32_t base = 0x6000 + column * 32 + half * 16;
      const uint32_t source = half ? 0x6A10 : 0x6A00;
      for (uint32_t step = 0; step < 4; step++)
      {
        const uint16_t set = static_cast<uint16_t>(0xC0C0 >> (2 * step));
        const int32_t shift = -static_cast<int8_t>(C4At(ram, 0x6B00 + p)) - 16;
        for (int32_t row = 0; row < 40; row++)
        {
          const uint32_t at = base + (row / 8) * 0x200 + (row % 8) * 2;
          const int32_t q = shift + row;
          const uint16_t value = q < 0 ? 0 : q >= 8 ? 0xFF00 : ReadC4Word(ram, source + 2 * q);
          WriteC4Word(ram, at, (ReadC4Word(ram, at) & ~set) | (value & set));
        }
        p = (p + 1) & 0x7F;
      }
    }
  }
}

void DrawC4WireframeNoClear(uint8_t* ram)
{
  DrawC4Wireframe(ram);
}

void ClearAndDrawC4Wireframe(uint8_t* ram)
{
  ClearC4Area(ram, WIREFRAME, WIREFRAME_BYTES);
  DrawC4Wireframe(ram);
}

// Vertices at $6000, 16 bytes each (X at +1, Y at +5, Z at +9), are turned
// into screen points in place; then the line records at $6600, 8 bytes each
// (count at +0, x step at +2, y step at +5), run between the vertex pairs
// listed from $6B02.
void TransformC4Lines(uint8_t* ram)
{
  const C4Rotation r = MakeC4Rotation(C4At(ram, 0x7F83), C4At(ram, 0x7F86), C4At(ram, 0x7F89));
  const double scale = C4At(ram, 0x7F8C);
  const uint32_t vertices = std::min<uint32_t>(ReadC4Word(ram, 0x7F80), C4_RAM_SIZE / 16);
  for (uint32_t n = 0; n < vertices; n++)
  {
    const uint32_t v = 0x6000 + 16 * n;
    const C4Point p = RotateC4LineVertex(r, ReadC4SignedWord(ram, v + 1), ReadC4SignedWord(ram, v + 5),
                                         ReadC4SignedWord(ram, v + 9), scale);
    WriteC4Word(ram, v + 1, static_cast<uint16_t>(p.X + 0x80));
    WriteC4Word(ram, v + 5, static_cast<uint16_t>(p.Y + 0x50));
  }
  WriteC4Word(ram, 0x6600, 0x17);
  WriteC4Word(ram, 0x6602, 0x60);
  WriteC4Word(ram, 0x6605, 0x40);
  WriteC4Word(ram, 0x6608, 0x17);
  WriteC4Word(ram, 0x660A, 0x60);
  WriteC4Word(ram, 0x660D, 0x40);
  // A record ends 7 bytes on: the last that fits C4 RAM.
  const uint32_t lines = std::min<uint32_t>(ReadC4Word(ram, 0x6B00), (C4_RAM_SIZE - 0x600 - 7) / 8 + 1);
  for (uint32_t n = 0; n < lines; n++)
  {
    const uint32_t i = C4At(ram, 0x6B02 + 2 * n), j = C4At(ram, 0x6B03 + 2 * n);
    const C4Point from = {ReadC4SignedWord(ram, 0x6001 + 16 * i), ReadC4SignedWord(ram, 0x6005 + 16 * i)};
    const C4Point to = {ReadC4SignedWord(ram, 0x6001 + 16 * j), ReadC4SignedWord(ram, 0x6005 + 16 * j)};
    const C4LineSteps steps = ComputeC4LineSteps(from, to);
    const uint32_t record = 0x6600 + 8 * n;
    WriteC4Word(ram, record, static_cast<uint32_t>(steps.Count ? steps.Count : 1));
    WriteC4Word(ram, record + 2, static_cast<uint16_t>(steps.StepX));
    WriteC4Word(ram, record + 5, static_cast<uint16_t>(steps.StepY));
  }
}

// $2D: one point rotated and scaled: X $7F81, Y $7F84, Z $7F87, angles
// $7F89-$7F8B, scale $7F90; X' to $7F80 and Y' to $7F83.
void TransformC4Coordinates(uint8_t* ram)
{
  const C4Rotation r = MakeC4Rotation(C4At(ram, 0x7F89), C4At(ram, 0x7F8A), C4At(ram, 0x7F8B));
  const C4Point p = RotateScaleC4Vertex(r, ReadC4SignedWord(ram, 0x7F81), ReadC4SignedWord(ram, 0x7F84),
                                        ReadC4SignedWord(ram, 0x7F87), C4At(ram, 0x7F90));
  WriteC4Word(ram, 0x7F80, static_cast<uint16_t>(p.X));
  WriteC4Word(ram, 0x7F83, static_cast<uint16_t>(p.Y));
}
