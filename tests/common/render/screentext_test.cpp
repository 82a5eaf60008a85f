#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/screentext.h"
#include "common/settings.h"
#include "common/states/movie.h"
#include "extras/extras.h"
#include "tests/common/render/render_scene.h"
#include "tools/headless_host.h"

namespace
{

constexpr uint16_t GREY = 0x4210;

// Clears the movie state but keeps what start-up made of it: the 8 MB
// buffer the machine owns and the movie files' suffixes.
void ClearMovieState()
{
  MovieState cleared{};
  cleared.Buffer = g_Movie.Buffer;
  std::memcpy(cleared.Suffixes, g_Movie.Suffixes, sizeof(cleared.Suffixes));
  g_Movie = cleared;
}

class ScreenTextTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene::Reset();
    // The movie state goes back as it was: the tests after these run movies.
    saved_movie_ = g_Movie;
    ClearMovieState();
    g_BsxBroadcast = BsxBroadcastState{};
    g_CdAudio = CdAudioState{};
    SpeedMeter.percent = 100;
    g_PpuInt.renderedFramesShown = 60;
    g_PpuInt.renderedWidth = 256;
    g_PpuInt.renderedHeight = 224;
    g_Ppu.BgMode = 1;
    g_Settings.FrameTime = 16;
    Clear();
  }
  void TearDown() override { g_Movie = saved_movie_; }

  static void Clear()
  {
    for (int y = 0; y < 224; y++)
      for (int x = 0; x < 256; x++)
        std::memcpy(g_Gfx.mainScreen + y * g_Gfx.rowPitch + 2 * x, &GREY, 2);
  }

  static std::string Status()
  {
    char text[256];
    const int length = FormatStatusLine(text, sizeof(text));
    return std::string(text, static_cast<size_t>(length));
  }

  // True when the 8x9 cell at (x, y) holds any ink.
  static bool Inked(int x, int y)
  {
    for (int i = 0; i < 9; i++)
      for (int j = 0; j < 8; j++)
        if (scene::Pixel(x + j, y + i) == 0xFFFF)
          return true;
    return false;
  }

  MovieState saved_movie_{};
};

TEST_F(ScreenTextTest, StatusLineFormats)
{
  EXPECT_EQ(Status(), "[  100% 60/60fps] [M-1/16ms/MOV-#0] [12:00:00]    ");
  EXPECT_EQ(Status().size(), 50u);

  g_CdAudio.CurrentTrack = 7;
  EXPECT_EQ(Status(), "[  100% 60/60fps] [M-1/16ms/CD-07] [12:00:00]     ");
  g_BsxBroadcast.BsxTitleActive = 1;
  g_BsxBroadcast.BroadcastCounterCopy = 5;
  EXPECT_EQ(Status(), "[  100% 60/60fps] [M-1/T-005/CD-07] [12:00:00]    ");
  g_CdAudio.CurrentTrack = 0;
  g_Movie.Slot = 3;
  EXPECT_EQ(Status(), "[  100% 60/60fps] [M-1/T-005/MOV-#3] [12:00:00]   ");

  SpeedMeter.percent = 65535; // wider than its field
  g_BsxBroadcast.BsxTitleActive = 0;
  EXPECT_EQ(Status().substr(0, 8), "[65535% ");
}

TEST_F(ScreenTextTest, MovieStatusLines)
{
  g_Movie.Recording = 1;
  g_Movie.FrameCount = 60 * 3723;
  EXPECT_EQ(Status(), "[MOVIE-REC/  100%] (  1:02:03) [EMPTY-SIZE 100%]  ");
  g_Movie.InputPosition = 0x770000;
  EXPECT_EQ(Status(), "[MOVIE-REC/  100%] (  1:02:03) [EMPTY-SIZE   0%]  ");

  ClearMovieState();
  g_Movie.Playing = 1;
  g_Movie.SyncMode = 1;
  g_Movie.FrameCount = 150;
  g_Movie.EndFrame = 300;
  EXPECT_EQ(Status(), "[MOVIE-PLAY/  100%] [ 50%] (  0:00:02/  0:00:05)  ");
  g_Movie.EndFrame = 0;
  EXPECT_EQ(Status().substr(20, 6), "[  0%]");

  g_Movie.SyncMode = 0;
  EXPECT_EQ(Status(), "(60/60fps) [M-1/16ms/CD-00] [MOV-PLAY]            ");
}

TEST_F(ScreenTextTest, GlyphOfAMatchesItsDrawing)
{
  static const char* const A[9] = {"  ..    ", " .##.   ", ".#..#.  ", ".#..#.  ", ".####.  ",
                                   ".#..#.  ", ".#..#.  ", " .  .   ", "        "};
  DrawFontGlyph(g_Gfx.mainScreen + 10 * g_Gfx.rowPitch + 2 * 20, 'A' | 0x80);
  for (int i = 0; i < 9; i++)
    for (int j = 0; j < 8; j++)
    {
      const uint16_t want = A[i][j] == '#' ? 0xFFFF : A[i][j] == '.' ? 0x0000 : GREY;
      EXPECT_EQ(scene::Pixel(20 + j, 10 + i), want) << i << "," << j;
    }
}

TEST_F(ScreenTextTest, BlankGlyphChangesNothing)
{
  DrawFontGlyph(g_Gfx.mainScreen, ' ');
  for (int i = 0; i < 9; i++)
    for (int j = 0; j < 8; j++)
      EXPECT_EQ(scene::Pixel(j, i), GREY);
}

TEST_F(ScreenTextTest, StatusLineIsDrawnAtTheBottom)
{
  DrawStatusLine();
  // "[" is the first cell at pixel 1 of line 214; the 50th cell, a blank,
  // leaves the picture alone.
  EXPECT_TRUE(Inked(1, 214));
  for (int y = 0; y < 214; y++)
    ASSERT_EQ(scene::Pixel(1, y), GREY);
  for (int y = 214; y < 224; y++)
    for (int x = 1 + 5 * 46; x < 256; x++)
      ASSERT_EQ(scene::Pixel(x, y), GREY) << x << "," << y;
}

TEST_F(ScreenTextTest, MessageRowsWrapAndStopAtTheBottom)
{
  const int top = 224 - 28;
  DrawInfoMessage(std::string(100, 'H').c_str());
  EXPECT_TRUE(Inked(1 + 6 * 41, top));
  EXPECT_TRUE(Inked(1 + 6 * 41, top + 9));
  EXPECT_TRUE(Inked(1 + 6 * 15, top + 18));
  EXPECT_FALSE(Inked(1 + 6 * 16, top + 18));

  // 130 characters show their first 126 and nothing else.
  Clear();
  DrawInfoMessage(std::string(130, 'H').c_str());
  std::vector<uint16_t> long_text(256 * 224);
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
      long_text[256 * y + x] = scene::Pixel(x, y);
  Clear();
  DrawInfoMessage(std::string(126, 'H').c_str());
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
      ASSERT_EQ(scene::Pixel(x, y), long_text[256 * y + x]);
}

TEST_F(ScreenTextTest, FullRowOnAWideEightBitPictureStaysOnItsLines)
{
  // 85 characters a row at a width of 512; on the 8-bit screen the row
  // starts two pixels in, so the last cell begins at pixel 506 and its two
  // right columns lie past the line.  No glyph inks column 5 of its cell,
  // so no outline reaches column 6: whatever the last character, nothing
  // lands at the start of the next line and the picture's last pixel is
  // the furthest one drawn.
  g_Settings.RenderSixteenBit = 0;
  g_PpuInt.renderedWidth = 512;
  g_Gfx.linePixels = 512;
  const int top = 224 - 28;
  bool reached_edge = false;
  for (int code = 0x21; code < 0x7F; code++)
  {
    std::memset(g_Gfx.mainScreen, 0x33, 224 * 512);
    std::string text(84, '.');
    text += static_cast<char>(code);
    DrawInfoMessage(text.c_str());
    for (int y = 0; y < 224; y++)
      for (int x = 0; x < 2; x++)
        ASSERT_EQ(g_Gfx.mainScreen[512 * y + x], 0x33) << code << ": " << x << "," << y;
    for (int y = top; y < top + 9; y++)
      reached_edge = reached_edge || g_Gfx.mainScreen[512 * y + 511] != 0x33;
  }
  EXPECT_TRUE(reached_edge);
  g_Settings.RenderSixteenBit = 1;
}

TEST_F(ScreenTextTest, ControlAndHighBytesEndTheRow)
{
  const int top = 224 - 28;
  DrawInfoMessage("AB\nCD\x80"
                  "E\n");
  EXPECT_TRUE(Inked(1, top));
  EXPECT_TRUE(Inked(7, top));
  EXPECT_FALSE(Inked(13, top));
  EXPECT_TRUE(Inked(1, top + 9)); // C
  EXPECT_FALSE(Inked(13, top + 9));
  EXPECT_TRUE(Inked(1, top + 18)); // E after the 0x80

  Clear();
  DrawInfoMessage("");
  for (int y = 0; y < 224; y++)
    ASSERT_EQ(scene::Pixel(1, y), GREY);
}

TEST_F(ScreenTextTest, MessageShowsForItsFramesThenGoes)
{
  scene::SetColour(0, 8, 8, 8);
  ShowInfoMessage("HELLO");
  for (uint32_t frame = 1; frame <= INFO_MESSAGE_FRAMES; frame++)
  {
    scene::DrawFrame();
    const bool shown = Inked(1, 224 - 28);
    ASSERT_EQ(shown, frame < INFO_MESSAGE_FRAMES) << frame;
  }
}

TEST_F(ScreenTextTest, ShowFpsDrawsTheStatusLineIntoEachFrame)
{
  g_Settings.ShowFPS = 1;
  scene::DrawFrame();
  EXPECT_TRUE(Inked(1, 214));
  g_Settings.ShowFPS = 0;
  scene::DrawFrame();
  EXPECT_FALSE(Inked(1, 214));
}

} // namespace
