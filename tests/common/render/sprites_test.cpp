/*
 * Places sprites by writing their records straight into g_Ppu.Sprites, draws them, and checks two
 * results: the per-line lists in g_Gfx.spriteLines and the finished pixels. Pixels are compared
 * with the scene model or, where a test needs exact columns, with palette entries worked out by
 * hand. A few tests skip the drawing and call the list builder or the line latch directly. The
 * tests share the global picture state, so the fixture resets the scene and fills the sprite tiles
 * before a test starts.
 */
#include <gtest/gtest.h>
#include <string>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/sprites.h"
#include "common/settings.h"
#include "tests/common/render/render_scene.h"

namespace
{

// The text is empty when nothing mismatched, so tests compare it with "" and a failure prints the
// coordinates of the wrong pixels.
std::string Describe(const std::vector<std::pair<int, int>>& mismatches)
{
  std::string text;
  for (const auto& [x, y] : mismatches)
    text += std::to_string(x) + "," + std::to_string(y) + " ";
  return text;
}

// Linear congruential generator with a fixed start, so the random scenes repeat from run to run.
// The multiplication wraps modulo 2^32, and the upper half is returned because the low bits of
// such a generator repeat after short periods. A state of 99 steps to 1873839200 and returns
// 28592.
uint32_t Next(uint32_t& state)
{
  state = state * 1103515245u + 12345u;
  return state >> 16;
}

class SpriteLayerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene::Reset();
    scene::FillPalette(3);
    // Sprite tiles: 256 4-bit tiles of random pixels from VRAM 0x4000.
    uint32_t state = 99;
    // A 4-bit tile takes 32 bytes, so the 256 tiles fill VRAM 0x4000 to 0x5FFF.
    for (int t = 0; t < 256; t++)
    {
      uint8_t pixels[64];
      // About a quarter of the pixels get index 0, which is transparent in a sprite, so whatever
      // lies behind a sprite shows through it; the others get 1 to 15.
      for (int i = 0; i < 64; i++)
        pixels[i] = (Next(state) % 4 == 0) ? 0 : static_cast<uint8_t>(1 + Next(state) % 15);
      scene::PutTile(0x4000 + 32u * t, 4, pixels);
    }
    g_Ppu.SpriteNameBase = 0x4000;
  }

  static void PutSprite(int s, int x, int y, uint16_t tile, int palette, int priority, bool large,
                        bool h = false, bool v = false)
  {
    SpriteRecord& sprite = g_Ppu.Sprites[s];
    sprite.X = static_cast<uint16_t>(x);
    sprite.Y = static_cast<uint16_t>(y & 0xFF);
    sprite.Tile = tile;
    sprite.Palette = static_cast<uint8_t>(palette);
    sprite.Priority = static_cast<uint8_t>(priority);
    sprite.Large = large ? 1 : 0;
    sprite.HFlip = h;
    sprite.VFlip = v;
    // The record is changed behind the register interface, so the request for new line lists has
    // to be made here; otherwise the lists could still describe the earlier sprites.
    g_PpuInt.spritesChanged = true;
  }

  // Searches one line's list in its stored order. The output value is written only when the sprite
  // is found, which is why callers preset it to -1.
  static bool Listed(uint32_t line, int sprite, int* sprite_line = nullptr)
  {
    for (const SpriteLineEntry& entry : g_Gfx.spriteLines[line].entries)
    {
      // The end mark closes the list, so entries behind it must not count as listed.
      if (entry.sprite == SPRITE_LIST_END)
        break;
      if (entry.sprite == sprite)
      {
        if (sprite_line)
          *sprite_line = entry.spriteLine;
        return true;
      }
    }
    return false;
  }
};

TEST_F(SpriteLayerTest, EverySizePairWithFlipsAndPrioritiesAgainstTheBackgrounds)
{
  for (uint8_t select = 0; select < 8; select++)
  {
    // The test framework calls SetUp once per test, so the loop calls it again to give every size
    // setting a new scene.
    SetUp();
    g_Ppu.BgMode = 1;
    scene::FillLayer(0, 4, 0x0000, 0x8000, false, 5);
    scene::FillLayer(1, 4, 0x2000, 0xA000, false, 6);
    g_Ppu.SpriteSizeSelect = select;
    uint32_t state = 1000 + select;
    // Four bands of four sprites: at most 32 columns a line, under the
    // budget of 34, so no time over.
    for (int s = 0; s < 16; s++)
    {
      const int band = s / 4;
      // X runs from -40 to 259, so sprites are cut by the left and right edges as well as lying
      // fully inside. The bands start 64 lines apart, the height of the tallest sprite, so sprites
      // of different bands share no line.
      const int x = static_cast<int>(Next(state) % 300) - 40;
      PutSprite(s, x, 64 * band, static_cast<uint16_t>(Next(state) % 512), Next(state) % 8, Next(state) % 4,
                Next(state) % 2, Next(state) % 2, Next(state) % 2);
    }
    scene::SetRegister(0x212C, 0x13);
    scene::DrawFrame();
    // Checked before the picture: it shows that no sprite or column was dropped, so a mismatch
    // below must come from sizes, flips or priorities.
    ASSERT_EQ(g_Ppu.SpriteOverflowFlags, 0) << "select " << int{select};
    EXPECT_EQ(Describe(scene::Mismatches(224)), "") << "select " << int{select};
  }
}

// The sprites are 7 pixels apart, which puts the last at X 224, so all 33 are on the screen. A
// line takes 32 of them, numbers 0 to 31, and these need 32 columns, within the budget of 34, so
// range over is the one flag raised.
TEST_F(SpriteLayerTest, ThirtyThirdSpriteOnALineIsDroppedAndFlagsRangeOver)
{
  for (int s = 0; s < 33; s++)
    PutSprite(s, 7 * s, 100, static_cast<uint16_t>(s), s % 8, 0, false);
  scene::SetRegister(0x212C, 0x10);
  scene::DrawFrame();
  EXPECT_EQ(Describe(scene::Mismatches(224)), "");
  for (uint32_t line = 100; line < 108; line++)
  {
    EXPECT_TRUE(Listed(line, 31));
    EXPECT_FALSE(Listed(line, 32));
  }
  EXPECT_EQ(g_Gfx.spriteLines[99].flags, 0);
  EXPECT_EQ(g_Gfx.spriteLines[100].flags, SPRITE_RANGE_OVER);
  EXPECT_EQ(g_Gfx.spriteLines[238].flags, SPRITE_RANGE_OVER);
  EXPECT_EQ(g_Ppu.SpriteOverflowFlags, SPRITE_RANGE_OVER);
}

TEST_F(SpriteLayerTest, TimeOverDropsTheColumnsOfTheEarliestSprites)
{
  // Nine 32-pixel sprites: 36 columns against a budget of 34.  The first
  // sprite keeps only its two leftmost columns.
  g_Ppu.SpriteSizeSelect = 1;
  for (int s = 0; s < 9; s++)
  {
    scene::PutSolidTile(0x4000 + 32u * 0, 4, 1);
    PutSprite(s, 28 * s, 50, 0, s % 8, 0, true);
  }
  // A 32x32 sprite reads a square of four by four tiles whose rows are 16 tile numbers apart: 0-3,
  // 16-19, 32-35 and 48-51. Making them all solid gives a sprite one colour, so a missing column
  // shows as the back-drop.
  for (int t = 0; t < 4; t++)
    for (int r = 0; r < 4; r++)
      scene::PutSolidTile(0x4000 + 32u * (16 * r + t), 4, 1);
  scene::SetRegister(0x212C, 0x10);
  scene::DrawFrame();
  EXPECT_EQ(g_Gfx.spriteLines[50].flags, SPRITE_TIME_OVER);
  EXPECT_EQ(g_Gfx.spriteLines[50].tilesLeft, -2);
  // Sprite palettes start at colour 128 and hold 16 colours; sprite 3 uses entry 128 + 48 + 1 =
  // 177. Sprite 8 comes round to palette 0 again.
  auto sprite_colour = [](int s) { return g_PpuInt.screenColours[128 + 16 * (s % 8) + 1]; };
  EXPECT_EQ(scene::Pixel(0, 60), sprite_colour(0));
  EXPECT_EQ(scene::Pixel(15, 60), sprite_colour(0));
  EXPECT_EQ(scene::Pixel(16, 60), g_PpuInt.screenColours[0]);
  EXPECT_EQ(scene::Pixel(27, 60), g_PpuInt.screenColours[0]);
  // Sprite 0 would cover pixels 28 to 31 had its right half not been dropped. Sprites 1 and 2
  // overlap at 56 to 59, where the lower number is in front, so sprite 2 first shows at 60.
  EXPECT_EQ(scene::Pixel(28, 60), sprite_colour(1));
  EXPECT_EQ(scene::Pixel(59, 60), sprite_colour(1));
  EXPECT_EQ(scene::Pixel(60, 60), sprite_colour(2));
  EXPECT_EQ(scene::Pixel(255, 60), sprite_colour(8));
}

// As a signed 16-bit value 0xFF00 is -256, so the sprite ends at -249, wholly off the screen. It
// still takes a place in the list and one column of the budget: 34 - 1 = 33.
TEST_F(SpriteLayerTest, SpriteAtMinus256IsListedButDrawsNothing)
{
  scene::PutSolidTile(0x4000, 4, 3);
  PutSprite(0, 0x100 | 0xFF00, 20, 0, 0, 3, false);
  scene::SetRegister(0x212C, 0x10);
  scene::DrawFrame();
  EXPECT_TRUE(Listed(20, 0));
  EXPECT_EQ(g_Gfx.spriteTileCount[0], 1);
  EXPECT_EQ(g_Gfx.spriteLines[20].tilesLeft, 33);
  for (int x = 0; x < 256; x++)
    ASSERT_EQ(scene::Pixel(x, 22), g_PpuInt.screenColours[0]) << x;
}

TEST_F(SpriteLayerTest, SpriteWrapsFromTheBottomToTheTop)
{
  g_Ppu.SpriteSizeSelect = 0;
  PutSprite(0, 40, 250, 0, 1, 0, true);
  scene::SetRegister(0x212C, 0x10);
  scene::DrawFrame();
  for (uint32_t line = 0; line < 10; line++)
  {
    int sprite_line = -1;
    EXPECT_TRUE(Listed(line, 0, &sprite_line)) << line;
    EXPECT_EQ(sprite_line, static_cast<int>(line) + 6);
  }
  EXPECT_FALSE(Listed(10, 0));
  EXPECT_EQ(Describe(scene::Mismatches(224)), "");
}

TEST_F(SpriteLayerTest, TallSpriteFlipsEachHalfInPlace)
{
  g_Ppu.SpriteSizeSelect = 6; // small sprites are 16x32
  PutSprite(0, 60, 30, 0x22, 2, 0, false, false, true);
  scene::SetRegister(0x212C, 0x10);
  scene::DrawFrame();
  for (uint32_t l = 0; l < 32; l++)
  {
    int sprite_line = -1;
    ASSERT_TRUE(Listed(30 + l, 0, &sprite_line));
    // The XOR with 15 reverses the order within each block of 16 lines and leaves the block in
    // place: l = 0 gives 15, l = 16 gives 31 and l = 31 gives 16.
    EXPECT_EQ(sprite_line, static_cast<int>(15 ^ l)) << l;
  }
  EXPECT_EQ(Describe(scene::Mismatches(224)), "");
}

// Sprite interlace ($2133 bits 0 and 1, with hi-res drawing on): a sprite
// covers half its height in lines, and each line lists the sprite line that
// field 0 shows there, 2l, flipped within squares of the sprite's width as
// ever.  Hi-res drawing off, or either bit alone, keeps the full height.
TEST_F(SpriteLayerTest, SpriteInterlaceListsHalfTheLines)
{
  const struct
  {
    const char* what;
    uint8_t hires;
    uint8_t setini;
    uint8_t size_select;
    bool large;
    bool flipped;
    bool rotation;
    int width;
    int lines;
  } cases[] = {
      {"sprite interlace", 1, 0x03, 2, true, false, false, 64, 32},
      {"flipped", 1, 0x03, 2, true, true, false, 64, 32},
      {"a tall sprite", 1, 0x03, 6, false, true, false, 16, 16},
      {"priority rotation", 1, 0x03, 2, true, false, true, 64, 32},
      {"hi-res drawing off", 0, 0x03, 2, true, false, false, 64, 64},
      {"interlace alone", 1, 0x01, 2, true, false, false, 64, 64},
      {"bit 1 alone", 1, 0x02, 2, true, false, false, 64, 64},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Each case assigns all the settings, including the rotation fields, because nothing is reset
    // between cases and the rotation case is followed by others without it.
    g_Settings.HiResInEffect = c.hires;
    IoRegisterImage()[0x2133] = c.setini;
    g_Ppu.SpriteSizeSelect = c.size_select;
    g_Ppu.OamPriorityRotation = c.rotation;
    g_Ppu.OamByteFlip = c.rotation;
    g_Ppu.OamAddress = c.rotation ? 1 : 0;
    PutSprite(0, 60, 30, 0, 0, 0, c.large, false, c.flipped);
    BuildSpriteLineLists();
    // The full heights are 64 for the large size of setting 2 and 32 for the small size of setting
    // 6; a smaller line count in the table marks a halved case.
    const bool halved = c.lines != (c.large ? 64 : 32);
    for (int l = 0; l < c.lines; l++)
    {
      int sprite_line = -1;
      ASSERT_TRUE(Listed(30 + l, 0, &sprite_line)) << l;
      const int line = halved ? 2 * l : l;
      EXPECT_EQ(sprite_line, c.flipped ? (c.width - 1) ^ line : line) << l;
    }
    EXPECT_FALSE(Listed(30 + c.lines, 0));
  }
  // Writing either bit, or switching hi-res drawing, asks for new lists.
  IoRegisterImage()[0x2133] = 0x03;
  BuildSpriteLineLists();
  // Starting from 0x03, every value differs from the one before in at least one of the two bits.
  // Building the lists clears the request, so each pass sees only its own write.
  for (uint8_t value : {0x02, 0x01, 0x03})
  {
    WritePpuRegister(value, 0x2133);
    EXPECT_TRUE(g_PpuInt.spritesChanged) << int{value};
    BuildSpriteLineLists();
  }
  // With nothing changed since the last build the check must not ask for new lists; after hi-res
  // drawing goes off it must.
  CheckSpriteInterlaceSetting();
  EXPECT_FALSE(g_PpuInt.spritesChanged);
  g_Settings.HiResInEffect = 0;
  CheckSpriteInterlaceSetting();
  EXPECT_TRUE(g_PpuInt.spritesChanged);
}

TEST_F(SpriteLayerTest, PriorityRotationStartsEachLineAtItsOwnSprite)
{
  // Two overlapping sprites on lines 10-17.  With rotation each line y
  // visits from sprite (y + FirstSprite) mod 128: from 1 on line 10 (sprite
  // 1 first), from 2 on line 11 (sprite 0 comes round before sprite 1).
  scene::PutSolidTile(0x4000, 4, 2);
  PutSprite(0, 50, 10, 0, 1, 0, false);
  PutSprite(1, 54, 10, 0, 2, 0, false);
  g_Ppu.OamPriorityRotation = 1;
  g_Ppu.OamByteFlip = 1;
  g_Ppu.OamAddress = 0xEF;
  g_Ppu.FirstSprite = 119;
  scene::SetRegister(0x212C, 0x10);
  scene::DrawFrame();
  EXPECT_EQ(g_Gfx.spriteLines[10].entries[0].sprite, 1);
  EXPECT_EQ(g_Gfx.spriteLines[10].entries[1].sprite, 0);
  EXPECT_EQ(g_Gfx.spriteLines[11].entries[0].sprite, 0);
  EXPECT_EQ(g_Gfx.spriteLines[10].entries[2].sprite, SPRITE_LIST_END);
  EXPECT_EQ(scene::Pixel(55, 10), g_PpuInt.screenColours[128 + 32 + 2]);
  EXPECT_EQ(scene::Pixel(55, 11), g_PpuInt.screenColours[128 + 16 + 2]);
}

// A game can read the overflow flags even when a frame is not drawn, so latching the lines has to
// raise them. They must appear at the line with too many sprites, not at the start of the frame,
// and currentLine staying 0 shows that no lines were rendered.
TEST_F(SpriteLayerTest, SkippedFrameStillReportsTheOverflowFlags)
{
  for (int s = 0; s < 33; s++)
    PutSprite(s, 7 * s, 10, 0, 0, 0, false);
  g_PpuInt.renderThisFrame = false;
  g_Ppu.SpriteOverflowFlags = 0;
  BeginFrameRender();
  for (uint32_t line = 0; line < 9; line++)
    LatchScanlineRegisters(static_cast<uint8_t>(line));
  EXPECT_EQ(g_Ppu.SpriteOverflowFlags, 0);
  LatchScanlineRegisters(10);
  EXPECT_EQ(g_Ppu.SpriteOverflowFlags, SPRITE_RANGE_OVER);
  EXPECT_EQ(g_PpuInt.currentLine, 0u);
}

// Both the position and the width double: X 100 becomes pixel 200, and eight sprite pixels cover
// 200 to 215.
TEST_F(SpriteLayerTest, HiresModesDrawSpritesAtDoubleWidth)
{
  g_Settings.HiResInEffect = 1;
  g_Ppu.BgMode = 5;
  scene::PutSolidTile(0x4000 + 32 * 5, 4, 4);
  PutSprite(0, 100, 40, 5, 1, 0, false);
  scene::SetRegister(0x212C, 0x10);
  scene::DrawFrame();
  const uint16_t colour = g_PpuInt.screenColours[128 + 16 + 4];
  EXPECT_EQ(scene::Pixel(199, 42), g_PpuInt.screenColours[0]);
  EXPECT_EQ(scene::Pixel(200, 42), colour);
  EXPECT_EQ(scene::Pixel(215, 42), colour);
  EXPECT_EQ(scene::Pixel(216, 42), g_PpuInt.screenColours[0]);
}

TEST_F(SpriteLayerTest, EightBitBackgroundsAfterADoubleWidthSpriteFrameAreDrawnPlain)
{
  // The 8-bit screen: a frame of hi-res sprites in mode 5, then a mode 1
  // frame with BG1 only.  BG1 must come out one pixel per tile pixel.
  g_Settings.RenderSixteenBit = 0;
  // The renderer is set up again after the depth setting changes, and the colours are refreshed to
  // go with it.
  ASSERT_TRUE(InitPictureRenderer());
  scene::RefreshColours();
  g_Settings.HiResInEffect = 1;
  g_Ppu.BgMode = 5;
  PutSprite(0, 100, 40, 5, 1, 0, false);
  scene::SetRegister(0x212C, 0x10);
  scene::DrawFrame();
  g_Ppu.BgMode = 1;
  g_Ppu.SpriteNameBase = 0xC000;
  scene::FillLayer(0, 4, 0x0000, 0x8000, false, 12);
  scene::SetScroll(0, 3, 5);
  scene::SetRegister(0x212C, 0x01);
  scene::DrawFrame();
  EXPECT_EQ(g_PpuInt.renderedWidth, 256u);
  // Palette entries are distinct, so each drawn index names one colour.
  g_Settings.RenderSixteenBit = 1;
  scene::RefreshColours();
  int wrong = 0;
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
      if (g_PpuInt.screenColours[g_Gfx.mainScreen[y * g_Gfx.rowPitch + x]] != scene::ModelPixel(x, y))
        wrong++;
  EXPECT_EQ(wrong, 0);
  // Leaves the renderer set up for sixteen bits again, to match the restored setting.
  ASSERT_TRUE(InitPictureRenderer());
}

} // namespace
