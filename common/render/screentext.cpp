/*
 * Draws text straight into g_Gfx.mainScreen from a font kept as text art, for 8-bit and 16-bit
 * pixels alike. DrawStatusLine has FormatStatusLine build its text from the movie, speed and clock
 * state and draws it as one row at the bottom; DrawInfoMessage wraps a caller's text over up to
 * three rows. Both advance a line and x position, turn it into an address with ScreenPoint and
 * hand that to DrawFontGlyph. Nothing in the glyph path clips, so the two drawers keep each cell
 * inside the picture by their own height checks and row limits.
 */
#include "common/render/screentext.h"

#include <cstdio>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/host.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/states/movie.h"
#include "extras/extras.h"

namespace
{

// Six glyph rows of FONT_CELL_HEIGHT (9) lines each: 96 glyphs / 16 per row = 6, and 6 * 9 = 54.
constexpr int FONT_TEXT_LINES = 54;
// Each string of FONT_LINES must therefore hold 16 * 8 = 128 characters, as glyph columns are
// found by plain offset.
constexpr int FONT_GLYPHS_PER_ROW = 16;

// The 96 glyphs of codes 0x20-0x7F as text art: glyph g is in glyph row
// g / 16 (nine text lines) and glyph column g % 16 (eight characters).  '#'
// is ink (white), '.' the outline (black), a blank is transparent.  Ink lies
// in columns 1-5 and lines 1-7 of a cell; the outline is every other cell
// touching ink horizontally or vertically.
// clang-format off
const char* const FONT_LINES[FONT_TEXT_LINES] = {
  "          .      . .     . .      ..     .  .     .       .        .      .                                                 .   ",  // glyph row 0
  "         .#.    .#.#.   .#.#.    .##.   .#..#.   .#.     .#.      .#.    .#.     . .      .                                .#.  ",
  "         .#.    .#.#.   .####.  .##.     . .#.  .#.#.    .#.     .#.      .#.   .#.#.    .#.                               .#.  ",
  "         .#.     . .    .#.#.    .##.     .#.    .#..     .      .#.      .#.    .#.     .#.             ...              .#.   ",
  "         .#.            .#.#.    ..##.   .#.    .#.##.           .#.      .#.   .###.   .###.     .     .###.            .#.    ",
  "          .             .####.  .###.   .#. .   .#.#.            .#.      .#.    .#.     .#.     .#.     ...      .     .#.     ",
  "         .#.            .#.#.    .#.    .#..#.   .#.#.            .#.    .#.    .#.#.    .#.     .#.             .#.    .#.     ",
  "          .              . .      .      .  .     . .              .      .      . .      .     .#.               .      .      ",
  "                                                                                                 .                              ",
  "  ..      .       ..     ...       .     ....     ..     ....     ..      ..                       .             .        ..    ",  // glyph row 1
  " .##.    .#.     .##.   .###.     .#.   .####.   .##.   .####.   .##.    .##.     .       .       .#.           .#.      .##.   ",
  ".#..#.  .##.    .#..#.   ...#.   .##.   .#...   .#..     ...#.  .#..#.  .#..#.   .#.     .#.     .#.     ...     .#.    .#..#.  ",
  ".#.##.   .#.     ..#.    .##.   .#.#.   .###.   .###.     .#.    .##.   .#..#.    .       .     .#.     .###.     .#.    ..#.   ",
  ".##.#.   .#.     .#.      ..#.  .####.   ...#.  .#..#.   .#.    .#..#.   .###.    .       .     .#.      ...      .#.    .#.    ",
  ".#..#.   .#.    .#...    ...#.   ..#.    ...#.  .#..#.   .#.    .#..#.    ..#.   .#.     .#.     .#.    .###.    .#.      .     ",
  " .##.   .###.   .####.  .###.     .#.   .###.    .##.    .#.     .##.    .##.     .      .#.      .#.    ...    .#.      .#.    ",
  "  ..     ...     ....    ...       .     ...      ..      .       ..      ..            .#.        .             .        .     ",
  "                                                                                         .                                      ",
  "  ..      ..     ...      ..     ...     ....    ....     ..     .  .    ...       ..    .  .    .       .  .    .  .     ..    ",  // glyph row 2
  " .##.    .##.   .###.    .##.   .###.   .####.  .####.   .##.   .#..#.  .###.     .##.  .#..#.  .#.     .#..#.  .#..#.   .##.   ",
  ".#..#.  .#..#.  .#..#.  .#..#.  .#..#.  .#...   .#...   .#...   .#..#.   .#.       .#.  .#.#.   .#.     .####.  .##.#.  .#..#.  ",
  ".#.##.  .#..#.  .###.   .#. .   .#..#.  .###.   .###.   .#.##.  .####.   .#.       .#.  .##.    .#.     .####.  .#.##.  .#..#.  ",
  ".#.##.  .####.  .#..#.  .#. .   .#..#.  .#..    .#..    .#..#.  .#..#.   .#.     . .#.  .#.#.   .#.     .#..#.  .#..#.  .#..#.  ",
  ".#...   .#..#.  .#..#.  .#..#.  .#..#.  .#...   .#.     .#..#.  .#..#.   .#.    .#..#.  .#..#.  .#...   .#..#.  .#..#.  .#..#.  ",
  " .###.  .#..#.  .###.    .##.   .###.   .####.  .#.      .###.  .#..#.  .###.    .##.   .#..#.  .####.  .#..#.  .#..#.   .##.   ",
  "  ...    .  .    ...      ..     ...     ....    .        ...    .  .    ...      ..     .  .    ....    .  .    .  .     ..    ",
  "                                                                                                                                ",
  " ...      ..     ...      ...    ...     .  .    .  .    .  .    .  .    . .     ....     ..     .        ..      .             ",  // glyph row 3
  ".###.    .##.   .###.    .###.  .###.   .#..#.  .#..#.  .#..#.  .#..#.  .#.#.   .####.   .##.   .#.      .##.    .#.            ",
  ".#..#.  .#..#.  .#..#.  .#...    .#.    .#..#.  .#..#.  .#..#.  .#..#.  .#.#.    ...#.   .#.    .#.       .#.   .#.#.           ",
  ".#..#.  .#..#.  .#..#.   .##.    .#.    .#..#.  .#..#.  .#..#.   .##.   .#.#.     .#.    .#.     .#.      .#.    . .            ",
  ".###.   .#..#.  .###.     ..#.   .#.    .#..#.  .#..#.  .####.   .##.    .#.     .#.     .#.      .#.     .#.                   ",
  ".#..    .#.#.   .#.#.    ...#.   .#.    .#..#.   .##.   .####.  .#..#.   .#.    .#...    .#.       .#.    .#.                   ",
  ".#.      .#.#.  .#..#.  .###.    .#.     .##.    .##.   .#..#.  .#..#.   .#.    .####.   .##.      .#.   .##.            ....   ",
  " .        . .    .  .    ...      .       ..      ..     .  .    .  .     .      ....     ..        .     ..            .####.  ",
  "                                                                                                                         ....   ",
  " .               .                  .              .             .        .        .     .       ..                             ",  // glyph row 4
  ".#.             .#.                .#.    ..      .#.     ...   .#.      .#.      .#.   .#.     .##.                            ",
  " .#.      ...   .#..      ...     ..#.   .##.    .#.#.   .###.  .#..     ..       ..    .#..     .#.     ....    ...      ..    ",
  "  .      .###.  .###.    .###.   .###.  .#..#.   .#..   .#..#.  .###.   .##.     .##.   .#.#.    .#.    .####.  .###.    .##.   ",
  "        .#..#.  .#..#.  .#...   .#..#.  .####.  .###.   .#..#.  .#..#.   .#.      .#.   .##.     .#.    .####.  .#..#.  .#..#.  ",
  "        .#..#.  .#..#.  .#...   .#..#.  .#...    .#.     .###.  .#..#.   .#.      .#.   .#.#.    .#.    .#..#.  .#..#.  .#..#.  ",
  "         .###.  .###.    .###.   .###.   .###.   .#.      ..#.  .#..#.  .###.    ..#.   .#..#.  .###.   .#..#.  .#..#.   .##.   ",
  "          ...    ...      ...     ...     ...     .      .##.    .  .    ...    .##.     .  .    ...     .  .    .  .     ..    ",
  "                                                          ..                     ..                                             ",
  "                                  .                                                        .      .       .                     ",  // glyph row 5
  " ...      ...                    .#.                                     .  .             .#.    .#.     .#.      . .           ",
  ".###.    .###.   . ..     ...    .#.     .  .    .  .    .  .    .  .   .#..#.   ....    .#.     .#.      .#.    .#.#.          ",
  ".#..#.  .#..#.  .#.##.   .###.  .###.   .#..#.  .#..#.  .#..#.  .#..#.  .#..#.  .####.  .##.     .#.      .##.  .#.#.           ",
  ".#..#.  .#..#.  .##..   .##..    .#.    .#..#.  .#..#.  .#..#.   .##.   .#..#.   ..#.    .#.     .#.      .#.    . .            ",
  ".###.    .###.  .#.      ..##.   .#.    .#..#.   .##.   .####.   .##.    .###.   .#..    .#.     .#.      .#.                   ",
  ".#..      ..#.  .#.     .###.     .#.    .###.   .##.   .####.  .#..#.    ..#.  .####.    .#.    .#.     .#.                    ",
  ".#.        .#.   .       ...       .      ...     ..     ....    .  .    .##.    ....      .      .       .                     ",
  " .          .                                                             ..                                                    ",
};
// clang-format on

template <typename Pixel> void DrawGlyphInto(Pixel* cell, uint8_t code, Pixel ink, Pixel outline)
{
  // Bit 7 is dropped before the table is indexed, so the result is at most 95, the last glyph.
  // Control codes come out negative and draw nothing. Example: 'A' (0x41) gives glyph 33, which is
  // glyph row 2, column 1; 0xC1 gives the same.
  const int glyph = (code & 0x7F) - 0x20;
  if (glyph < 0)
    return;
  const int row = glyph / FONT_GLYPHS_PER_ROW;
  const int column = glyph % FONT_GLYPHS_PER_ROW;
  // Counted in pixels, not bytes: `cell` is a Pixel pointer, so the same step moves down one line
  // at either depth.
  const size_t step = g_Gfx.linePixels;
  for (int i = 0; i < FONT_CELL_HEIGHT; i++, cell += step)
  {
    const char* text = FONT_LINES[FONT_CELL_HEIGHT * row + i] + FONT_CELL_WIDTH * column;
    for (int j = 0; j < FONT_CELL_WIDTH; j++)
    {
      // A blank writes nothing, so the picture shows through and overlapping neighbour cells keep
      // their pixels there.
      if (text[j] == '#')
        cell[j] = ink;
      else if (text[j] == '.')
        cell[j] = outline;
    }
  }
}

// Both the address arithmetic and the glyph writer ask this, and they have to agree: a 16-bit
// glyph written at an 8-bit address would land in the wrong place and cover twice the bytes.
bool Sixteen()
{
  return g_Settings.RenderSixteenBit != 0;
}

// Address of the pixel `x` pixels into line `line` of the main screen.
uint8_t* ScreenPoint(uint32_t line, uint32_t x)
{
  // linePixels and x are both in pixels, so the sum is scaled to bytes once, at the end.
  const size_t pixel_bytes = Sixteen() ? 2 : 1;
  return g_Gfx.mainScreen + (static_cast<size_t>(line) * g_Gfx.linePixels + x) * pixel_bytes;
}

// Text starts two bytes into the line: one pixel of the 16-bit screen, two
// of the 8-bit one.
uint32_t LeftMargin()
{
  return Sixteen() ? 1 : 2;
}

} // namespace

// Writes up to 8 x 9 pixels without any bounds check; the caller must make sure the whole cell
// lies inside the screen buffer.
void DrawFontGlyph(uint8_t* cell, uint8_t code)
{
  if (Sixteen())
    DrawGlyphInto<uint16_t>(reinterpret_cast<uint16_t*>(cell), code, 0xFFFF, 0x0000);
  else
    DrawGlyphInto<uint8_t>(cell, code, 255, 0);
}

// Picks one layout by movie state: recording first, then no playback, then playback with SyncMode
// set, then other playback. The trailing blanks bring each layout to 50 characters
// (STATUS_LINE_CHARACTERS) while its fields stay at their minimum widths; a wider value lengthens
// the text. The result is snprintf's: the length the full text needs, which can exceed `size`, or
// a negative value on failure.
int FormatStatusLine(char* buffer, int size)
{
  int hours = 0, minutes = 0, seconds = 0;
  GetLocalClock(&hours, &minutes, &seconds);
  // The fallback to 60 also keeps the frame-to-second divisions below from dividing by zero.
  const uint32_t fps = g_Memory.FramesPerSecond ? g_Memory.FramesPerSecond : 60;
  const unsigned percent = SpeedMeter.percent;
  const unsigned shown = g_PpuInt.renderedFramesShown;
  const unsigned mode = g_Ppu.BgMode;
  const unsigned frame_time = g_Settings.FrameTime;
  const unsigned track = g_CdAudio.CurrentTrack;
  if (g_Movie.Recording == 1)
  {
    // Whole seconds go in and the parts are read back from g_Movie: 7200 frames at 60 fps are 120
    // seconds, shown as 0:02:00.
    SplitMovieTime(g_Movie.FrameCount / fps);
    // The room left in the input area, in whole per cent.
    const unsigned used =
        static_cast<unsigned>(static_cast<uint64_t>(g_Movie.InputPosition) * 100 / MOVIE_INPUT_AREA_FULL);
    // The used share was rounded down, so the free share rounds up: with 0.9 per cent used it
    // still shows 100%. The 64-bit product above keeps the multiplication by 100 from overflowing.
    return std::snprintf(buffer, static_cast<size_t>(size),
                         "[MOVIE-REC/%5d%%] (%3d:%02d:%02d) [EMPTY-SIZE %3d%%]  ", percent, g_Movie.Hours,
                         g_Movie.Minutes, g_Movie.Seconds, 100 - static_cast<int>(used));
  }
  if (g_Movie.Playing != 1)
  {
    const bool satellaview = g_BsxBroadcast.BsxTitleActive != 0;
    // Must follow the same test as the format below, which labels this value T- for a Satellaview
    // title and ms otherwise.
    const unsigned middle = satellaview ? g_BsxBroadcast.BroadcastCounterCopy : frame_time;
    const char* format;
    if (satellaview)
      format = track ? "[%5d%% %02d/%02dfps] [M-%01d/T-%03d/CD-%02d] [%02d:%02d:%02d]    "
                     : "[%5d%% %02d/%02dfps] [M-%01d/T-%03d/MOV-#%1d] [%02d:%02d:%02d]   ";
    else
      format = track ? "[%5d%% %02d/%02dfps] [M-%01d/%02dms/CD-%02d] [%02d:%02d:%02d]     "
                     : "[%5d%% %02d/%02dfps] [M-%01d/%02dms/MOV-#%1d] [%02d:%02d:%02d]    ";
    // Track 0 means the slot is shown instead. The test matches the one that chose the format, and
    // all four formats take the same nine arguments in the same order, so one call serves them.
    const unsigned last = track ? track : g_Movie.Slot;
    return std::snprintf(buffer, static_cast<size_t>(size), format, percent, shown, fps, mode, middle, last,
                         hours, minutes, seconds);
  }
  if (g_Movie.SyncMode)
  {
    // Dividing as double keeps the fraction that integer division would lose: frame 900 of 3600
    // gives 25. An EndFrame of 0 shows 0% rather than dividing by zero.
    const int progress =
        g_Movie.EndFrame
            ? static_cast<int>(static_cast<double>(g_Movie.FrameCount) / g_Movie.EndFrame * 100.0)
            : 0;
    SplitMovieTime(g_Movie.FrameCount / fps);
    // Copied out now because the next SplitMovieTime call overwrites the same g_Movie fields with
    // the total length.
    const int played_h = g_Movie.Hours, played_m = g_Movie.Minutes, played_s = g_Movie.Seconds;
    SplitMovieTime(g_Movie.EndFrame / fps);
    return std::snprintf(buffer, static_cast<size_t>(size),
                         "[MOVIE-PLAY/%5d%%] [%3d%%] (%3d:%02d:%02d/%3d:%02d:%02d)  ", percent, progress,
                         played_h, played_m, played_s, g_Movie.Hours, g_Movie.Minutes, g_Movie.Seconds);
  }
  return std::snprintf(buffer, static_cast<size_t>(size),
                       "(%02d/%02dfps) [M-%01d/%02dms/CD-%02d] [MOV-PLAY]            ", shown, fps, mode,
                       frame_time, track);
}

void DrawStatusLine()
{
  char text[256];
  const int length = FormatStatusLine(text, sizeof(text));
  // Below 10 lines the unsigned subtraction that follows would wrap to a huge line number.
  if (g_PpuInt.renderedHeight < 10 || length <= 0)
    return;
  const uint32_t line = g_PpuInt.renderedHeight - 10;
  uint32_t x = LeftMargin();
  // `length` may be larger than the buffer, but the limit of 50 characters keeps the reads inside
  // it.
  for (int i = 0; i < STATUS_LINE_CHARACTERS && i < length; i++)
  {
    const uint8_t code = static_cast<uint8_t>(text[i]);
    if (code >= 0x20 && code < 0x80)
      DrawFontGlyph(ScreenPoint(line, x), code);
    // Cells are 8 wide but start 5 apart, overlapping by three columns. That fits 50 characters on
    // a 256-pixel line: from x = 2 the last cell starts at 2 + 49 * 5 = 247 and ends at 254. A
    // code without a glyph still takes its place.
    x += FONT_CELL_WIDTH - 3;
  }
}

void DrawInfoMessage(const char* text)
{
  // With 28 lines or more there is room for exactly three rows of 9 and one free line. At height
  // 224 the rows start at 196, 205 and 214, the last one sharing its lines with the status line.
  if (!text || g_PpuInt.renderedHeight < 28)
    return;
  // Characters are 6 pixels apart here, so a 256-pixel picture takes 42 per row; from x = 2 the
  // last cell ends at 255.
  const uint32_t per_row = g_PpuInt.renderedWidth / (FONT_CELL_WIDTH - 2);
  const uint32_t bottom = g_PpuInt.renderedHeight - 1;
  uint32_t line = g_PpuInt.renderedHeight - 28;
  uint32_t x = LeftMargin();
  uint32_t in_row = 0;
  for (const uint8_t* byte = reinterpret_cast<const uint8_t*>(text); *byte; byte++)
  {
    const bool printable = *byte >= 0x20 && *byte <= 0x7F;
    // Any unprintable byte, a newline or one above 0x7F, ends the row and is itself not drawn. A
    // newline right after a full row moves down once, not twice, since both conditions share this
    // one step. Text that would need a fourth row is dropped.
    if (in_row >= per_row || !printable)
    {
      // A new row, only when all its lines are inside the picture.
      if (line + FONT_CELL_HEIGHT + FONT_CELL_HEIGHT - 1 > bottom)
        return;
      line += FONT_CELL_HEIGHT;
      x = LeftMargin();
      in_row = 0;
    }
    if (!printable)
      continue;
    DrawFontGlyph(ScreenPoint(line, x), *byte);
    x += FONT_CELL_WIDTH - 2;
    in_row++;
  }
}
