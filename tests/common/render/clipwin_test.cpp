/*
 * Checks the clip spans that BuildLayerClipRanges makes from the window registers by turning them
 * into 256-bit pixel sets and comparing these with sets written out by hand. Most tests fill
 * window fields in g_Ppu, build, and read mainClipSet or subClipSet in g_PpuInt; the last draws
 * whole frames and compares them with the scene model. All this state is global, so the fixture
 * resets the scene before each test, and the case loops call SetUp again.
 */
#include <bitset>
#include <gtest/gtest.h>
#include <string>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/clipwin.h"
#include "common/settings.h"
#include "tests/common/render/render_scene.h"

namespace
{

using Pixels = std::bitset<256>;

// The right end is exclusive, while a window includes both its ends: the window 10-20 is Range(10,
// 21). Left at or above right gives an empty set.
Pixels Range(uint32_t left, uint32_t right)
{
  Pixels set;
  for (uint32_t x = left; x < right && x < 256; x++)
    set.set(x);
  return set;
}

// The pixels a slot's spans cover; a count of 0 is the whole line.
Pixels Covered(const ClipWindowSet& set, int slot)
{
  // A fully masked slot therefore can't have count 0; it needs spans that are themselves empty,
  // which add no pixels below.
  if (set.spanCount[slot] == 0)
    return Range(0, 256);
  Pixels covered;
  for (uint32_t i = 0; i < set.spanCount[slot]; i++)
    covered |= Range(set.spanLeft[i][slot], set.spanRight[i][slot]);
  return covered;
}

// Covered merges the spans, so pixels listed twice would go unseen there; this finds them. Empty
// spans clash with nothing.
bool SpansDisjoint(const ClipWindowSet& set, int slot)
{
  Pixels seen;
  for (uint32_t i = 0; i < set.spanCount[slot]; i++)
  {
    const Pixels span = Range(set.spanLeft[i][slot], set.spanRight[i][slot]);
    if ((seen & span).any())
      return false;
    seen |= span;
  }
  return true;
}

class ClipWindowTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    scene::Reset();
    scene::SetRegister(0x212C, 0x01);
    scene::SetRegister(0x212E, 0x01);
  }

  // The edges are shared by all slots, while enable and inside are kept per slot, so a second call
  // for another slot also moves the window of the first.
  static void Window1(uint8_t left, uint8_t right, bool inverted, int slot = 0)
  {
    g_Ppu.Window1Left = left;
    g_Ppu.Window1Right = right;
    g_Ppu.Window1Enable[slot] = 1;
    g_Ppu.Window1Inside[slot] = inverted ? 0 : 1;
  }
  static void Window2(uint8_t left, uint8_t right, bool inverted, int slot = 0)
  {
    g_Ppu.Window2Left = left;
    g_Ppu.Window2Right = right;
    g_Ppu.Window2Enable[slot] = 1;
    g_Ppu.Window2Inside[slot] = inverted ? 0 : 1;
  }
};

TEST_F(ClipWindowTest, SingleAndCombinedWindowsOnBg1)
{
  struct Case
  {
    const char* name;
    void (*setup)();
    Pixels visible;
  };
  const Case cases[] = {
      {"window 10-20", [] { Window1(10, 20, false); }, Range(0, 10) | Range(21, 256)},
      {"inverted 10-20", [] { Window1(10, 20, true); }, Range(10, 21)},
      {"left above right", [] { Window1(30, 20, false); }, Range(0, 256)},
      {"left above right inverted", [] { Window1(30, 20, true); }, Pixels()},
      {"full-width window", [] { Window1(0, 255, false); }, Pixels()},
      {"OR",
       []
       {
         Window1(10, 20, false);
         Window2(15, 40, false);
         g_Ppu.WindowLogic[0] = 0;
       },
       Range(0, 10) | Range(41, 256)},
      {"AND",
       []
       {
         Window1(10, 20, false);
         Window2(15, 40, false);
         g_Ppu.WindowLogic[0] = 1;
       },
       Range(0, 15) | Range(21, 256)},
      {"XOR",
       []
       {
         // Exactly one window holds 10-14 and 21-40, so these are masked and three spans stay
         // visible.
         Window1(10, 20, false);
         Window2(15, 40, false);
         g_Ppu.WindowLogic[0] = 2;
       },
       Range(0, 10) | Range(15, 21) | Range(41, 256)},
      {"XNOR",
       []
       {
         Window1(10, 20, false);
         Window2(15, 40, false);
         g_Ppu.WindowLogic[0] = 3;
       },
       Range(10, 15) | Range(21, 41)},
      {"XOR with an empty inverted window",
       []
       {
         // 50-40 is empty and, inverted, covers the whole line, so XOR flips window 1: only 10-20
         // stays visible.
         Window1(10, 20, false);
         Window2(50, 40, true);
         g_Ppu.WindowLogic[0] = 2;
       },
       Range(10, 21)},
      {"second window alone", [] { Window2(100, 200, true); }, Range(100, 201)},
  };
  for (const Case& c : cases)
  {
    // Each case starts from a reset, or the window 2 and logic settings of the case before would
    // still count.
    SetUp();
    g_Settings.GFXengine2 = 0;
    c.setup();
    BuildLayerClipRanges();
    const ClipWindowSet& set = g_PpuInt.mainClipSet;
    // An enabled window that masks nothing, such as 30-20, still has to give spans rather than
    // count 0.
    EXPECT_NE(set.spanCount[0], 0u) << c.name;
    EXPECT_EQ(Covered(set, 0), c.visible) << c.name;
    EXPECT_TRUE(SpansDisjoint(set, 0)) << c.name;
    EXPECT_EQ(set.spanCount[1], 0u) << c.name;
  }
}

TEST_F(ClipWindowTest, SecondEngineClosesEdgeHuggingWindows)
{
  g_Settings.GFXengine2 = 1;
  Window1(1, 8, false);
  BuildLayerClipRanges();
  // Pixel 0 is outside the window 1-8 but is expected to be masked too with this setting.
  EXPECT_EQ(Covered(g_PpuInt.mainClipSet, 0), Range(9, 256));
  Window1(5, 0, true);
  BuildLayerClipRanges();
  EXPECT_EQ(Covered(g_PpuInt.mainClipSet, 0), Pixels());
}

TEST_F(ClipWindowTest, MaskingNeedsTheLayerOnItsScreenAndInTheMaskRegister)
{
  Window1(10, 20, false);
  scene::SetRegister(0x212E, 0x00);
  BuildLayerClipRanges();
  EXPECT_EQ(g_PpuInt.mainClipSet.spanCount[0], 0u);
  scene::SetRegister(0x212D, 0x01);
  scene::SetRegister(0x212F, 0x01);
  BuildLayerClipRanges();
  EXPECT_EQ(Covered(g_PpuInt.subClipSet, 0), Range(0, 10) | Range(21, 256));
}

TEST_F(ClipWindowTest, ColourWindowSlotsAndTheirRestriction)
{
  g_Settings.GFXengine2 = 0;
  Window1(50, 99, false, CLIP_SLOT_COLOUR);
  // Window 2 serves BG1 because a second Window1 call would move the edges the colour slot uses.
  Window2(10, 20, false, 0);
  // Main: black inside the colour window (bits 6-7 = 2); sub: colour math
  // only inside it (bits 4-5 = 1).
  scene::SetRegister(0x2130, 0x90);
  scene::SetRegister(0x212D, 0x01);
  BuildLayerClipRanges();
  const Pixels outside = Range(0, 50) | Range(100, 256);
  EXPECT_EQ(Covered(g_PpuInt.mainClipSet, CLIP_SLOT_COLOUR), outside);
  EXPECT_EQ(Covered(g_PpuInt.mainClipSet, 0), outside & (Range(0, 10) | Range(21, 256)));
  EXPECT_EQ(Covered(g_PpuInt.mainClipSet, CLIP_SLOT_SPRITES), outside);
  EXPECT_EQ(Covered(g_PpuInt.subClipSet, CLIP_SLOT_COLOUR), Range(50, 100));
  EXPECT_EQ(Covered(g_PpuInt.subClipSet, 1), Range(50, 100));
}

TEST_F(ClipWindowTest, AlwaysAndNeverSettings)
{
  struct Case
  {
    uint8_t control;
    bool disable;
    bool main_empty, sub_empty, all_unclipped;
  };
  // 0xC0 sets bits 6-7 to 3, which empties the main spans; 0x30 sets bits 4-5 to 3, which empties
  // the sub spans. With DisableGraphicWindows the window 10-20 is ignored (0x00), but these two
  // settings still hold (0xF0).
  for (const Case& c : {Case{0xC0, false, true, false, false}, Case{0x30, false, false, true, false},
                        Case{0x00, true, false, false, true}, Case{0xF0, true, true, true, false}})
  {
    SetUp();
    g_Settings.DisableGraphicWindows = c.disable;
    Window1(10, 20, false);
    scene::SetRegister(0x2130, c.control);
    BuildLayerClipRanges();
    for (int slot = 0; slot < CLIP_SLOT_COUNT; slot++)
    {
      if (c.main_empty)
      {
        EXPECT_EQ(Covered(g_PpuInt.mainClipSet, slot), Pixels()) << int{c.control} << " slot " << slot;
      }
      if (c.sub_empty)
      {
        EXPECT_EQ(Covered(g_PpuInt.subClipSet, slot), Pixels()) << int{c.control} << " slot " << slot;
      }
      if (c.all_unclipped)
      {
        EXPECT_EQ(g_PpuInt.mainClipSet.spanCount[slot], 0u);
        EXPECT_EQ(g_PpuInt.subClipSet.spanCount[slot], 0u);
      }
    }
  }
}

// The window function of the console for BG1 at pixel x: true masks it.
bool Masked(int x)
{
  auto inside = [x](int left, int right, bool invert) { return (left <= x && x <= right) != invert; };
  const bool w1 = inside(g_Ppu.Window1Left, g_Ppu.Window1Right, !g_Ppu.Window1Inside[0]);
  const bool w2 = inside(g_Ppu.Window2Left, g_Ppu.Window2Right, !g_Ppu.Window2Inside[0]);
  // The enable bits aren't looked at, so the answer holds only with both windows enabled for BG1.
  switch (g_Ppu.WindowLogic[0])
  {
    case 0: return w1 || w2;
    case 1: return w1 && w2;
    case 2: return w1 != w2;
    default: return w1 == w2;
  }
}

TEST_F(ClipWindowTest, WindowMasksBg1InTheFrameWithEveryLogic)
{
  for (uint8_t logic = 0; logic < 4; logic++)
  {
    for (bool invert : {false, true})
    {
      SetUp();
      g_Settings.GFXengine2 = 0;
      g_Ppu.BgMode = 1;
      scene::FillPalette(17);
      scene::FillLayer(0, 4, 0x0000, 0x8000, false, 19);
      scene::FillLayer(1, 4, 0x2000, 0xA000, false, 20);
      // The mask register still holds 0x01 from SetUp, so the windows cut BG1 alone and BG2 can
      // show through.
      scene::SetRegister(0x212C, 0x03);
      Window1(40, 120, invert);
      Window2(100, 180, false);
      g_Ppu.WindowLogic[0] = logic;
      scene::DrawFrame();
      // The model without BG1 where the window masks it.
      for (int y = 0; y < 224; y += 11)
      {
        for (int x = 0; x < 256; x++)
        {
          uint16_t want = scene::ModelPixel(x, y);
          if (Masked(x))
          {
            // The frame is already drawn; the register image is changed only for the model, and
            // must be put back or the next pixel's model would lack BG1 too.
            IoRegisterImage()[0x212C] = 0x02;
            want = scene::ModelPixel(x, y);
            IoRegisterImage()[0x212C] = 0x03;
          }
          ASSERT_EQ(scene::Pixel(x, y), want)
              << "logic " << int{logic} << " invert " << invert << " at " << x;
        }
      }
    }
  }
}

} // namespace
