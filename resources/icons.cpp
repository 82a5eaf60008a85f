// The icons: 104, the main window's class icon (a joypad), and 113, the
// settings sheet's icon (a cog).  Each is 32 x 32 pixels drawn as rows of
// characters, one per pixel, through a small palette; "." is transparent.
#include <array>
#include <cstdint>

#include "resources/control_ids.h"
#include "resources/tables.h"

namespace
{

// Side length in pixels, used for both axes. As an array bound it fixes the number of rows in a
// picture but not the length of each string, which Decode() has to watch itself.
constexpr int ICON_SIZE = 32;

struct PaletteEntry
{
  char key;
  // Alpha sits in the top byte, then red, green and blue: 0xFF202028 is opaque with red 0x20,
  // green 0x20 and blue 0x28.
  uint32_t argb;
};

// clang-format off
constexpr PaletteEntry PALETTE[] = {
  {'.', 0x00000000}, // transparent
  {'B', 0xFF202028}, // outline
  {'G', 0xFFC8C8D0}, // body
  {'K', 0xFF404048}, // cross key, start and select
  {'P', 0xFF6A4C9C}, // upper buttons
  {'Q', 0xFF9C8CC8}, // lower buttons
};

// Row 0 is the top. ProgramBitmaps() draws from these rows too, so an edit changes the controller
// picture as well as the icon. All 32 rows must be present, as a missing one would be a null
// pointer that Decode() reads through.
constexpr const char* JOYPAD[ICON_SIZE] = {
  "................................",
  "................................",
  "................................",
  "................................",
  "................................",
  "................................",
  "................................",
  "................................",
  ".........BBBBBBBBBBBBBB.........",
  ".....BBBBGGGGGGGGGGGGGGBBBB.....",
  "....BGGGGGGGGGGGGGGGGGGGGGGB....",
  "...BGGGGGGGGGGGGGGGGGGPPGGGGB...",
  "..BGGGGGKKGGGGGGGGGGGPPPPGGGGB..",
  "..BGGGGGKKGGGGGGGGGGGGPPGGGGGB..",
  "..BGGGGGKKGGGGKKGKKPGGGGGGQGGB..",
  "..BGGKKKKKKKKGGGGGPPPGGGGQQQGB..",
  "..BGGKKKKKKKKGGGGGPPPGGGGQQQGB..",
  "..BGGGGGKKGGGGGGGGGPGGGGGGQGGB..",
  "..BGGGGGKKGGGGGGGGGGGGQQGGGGGB..",
  "..BGGGGGKKGGGGGBBGGGGQQQQGGGGB..",
  "...BGGGGKKGGGGB..BGGGGQQGGGGB...",
  "....BGGGGGGGGB....BGGGGGGGGB....",
  ".....BBBBBBBB......BBBBBBBB.....",
  "................................",
  "................................",
  "................................",
  "................................",
  "................................",
  "................................",
  "................................",
  "................................",
  "................................",
};

// The hole in the middle is made of "." and so shows whatever lies behind the icon.
constexpr const char* COG[ICON_SIZE] = {
  "................................",
  "................................",
  "................................",
  "..............BBBB..............",
  "..............BGGB..............",
  "..............BGGB..............",
  ".......BB...BBGGGGBB...BB.......",
  "......BGGBBBGGGGGGGGBBBGGB......",
  "......BGGGGGGGGGGGGGGGGGGB......",
  ".......BGGGGGGGGGGGGGGGGB.......",
  ".......BGGGGGGGGGGGGGGGGB.......",
  ".......BGGGGGBBBBBBGGGGGB.......",
  "......BGGGGGB......BGGGGGB......",
  "......BGGGGB........BGGGGB......",
  "...BBBGGGGGB........BGGGGGBBB...",
  "...BGGGGGGGB........BGGGGGGGB...",
  "...BGGGGGGGB........BGGGGGGGB...",
  "...BBBGGGGGB........BGGGGGBBB...",
  "......BGGGGB........BGGGGB......",
  "......BGGGGGB......BGGGGGB......",
  ".......BGGGGGBBBBBBGGGGGB.......",
  ".......BGGGGGGGGGGGGGGGGB.......",
  ".......BGGGGGGGGGGGGGGGGB.......",
  "......BGGGGGGGGGGGGGGGGGGB......",
  "......BGGBBBGGGGGGGGBBBGGB......",
  ".......BB...BBGGGGBB...BB.......",
  "..............BGGB..............",
  "..............BGGB..............",
  "..............BBBB..............",
  "................................",
  "................................",
  "................................",
};
// clang-format on

using IconPixels = std::array<uint32_t, ICON_SIZE * ICON_SIZE>;

// Searches the palette in order. A character that is not in it gives 0, the same value as ".", so
// a mistyped pixel becomes a transparent hole rather than an error.
uint32_t Colour(char key)
{
  for (const PaletteEntry& entry : PALETTE)
  {
    if (entry.key == key)
      return entry.argb;
  }
  return 0;
}

// Turns the rows into one array, top row first and left to right. In JOYPAD the "B" at x = 9, y =
// 8 lands at index 8 * 32 + 9 = 265 as 0xFF202028.
IconPixels Decode(const char* const (&rows)[ICON_SIZE])
{
  // Zero-filled, so the pixels a short row does not reach stay transparent.
  IconPixels pixels{};
  for (int y = 0; y < ICON_SIZE; y++)
  {
    // The second test stops at the string's terminator, which keeps a short row from being read
    // past its end.
    for (int x = 0; x < ICON_SIZE && rows[y][x]; x++)
      pixels[static_cast<size_t>(y * ICON_SIZE + x)] = Colour(rows[y][x]);
  }
  return pixels;
}

} // namespace

std::vector<plat::IconResource> ProgramIcons()
{
  // Static because the returned entries hold pointers into these arrays; they are decoded once, on
  // the first call.
  static const IconPixels joypad = Decode(JOYPAD);
  static const IconPixels cog = Decode(COG);
  return {{104, {ICON_SIZE, ICON_SIZE, joypad.data()}}, {113, {ICON_SIZE, ICON_SIZE, cog.data()}}};
}

std::vector<plat::IconResource> ProgramBitmaps()
{
  // The controller picture of the Controller page: the joypad at twice the
  // icon's size.
  constexpr int SIZE = 2 * ICON_SIZE;
  // Static for the same reason as the icons: the returned entry points into it. The lambda runs
  // once and fills 64 x 64 pixels.
  static const std::array<uint32_t, SIZE* SIZE> picture = []
  {
    IconPixels joypad = Decode(JOYPAD);
    std::array<uint32_t, SIZE * SIZE> pixels{};
    // Halving both coordinates repeats each icon pixel as a 2 x 2 block: x = 19, y = 17 takes the
    // icon's x = 9, y = 8.
    for (int y = 0; y < SIZE; y++)
      for (int x = 0; x < SIZE; x++)
        pixels[static_cast<size_t>(y * SIZE + x)] = joypad[static_cast<size_t>((y / 2) * ICON_SIZE + x / 2)];
    return pixels;
  }();
  return {{IDB_CONTROLLER_PICTURE, {SIZE, SIZE, picture.data()}}};
}
