/*
 * Draws the sprites and then the backgrounds of one screen, giving each layer its own depths so
 * that the depth buffer settles which pixel stays in front. The single pass clears the main depth
 * rows and sets up its own target. The general composer is handed a screen and a depth base, but
 * draws against whatever g_Gfx.drawDepth its caller has set. Target, clip set, Mode 7 parameters
 * and rasteriser choice travel through shared state, so they have to be in place before a layer
 * drawer is called.
 */
#include "common/render/compose.h"

#include "common/cart/memmap.h"
#include "common/cart/titlefix.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/render/bglayers.h"
#include "common/render/gfx.h"
#include "common/render/mode7.h"
#include "common/render/pass.h"
#include "common/render/pseudohires.h"
#include "common/render/sprites.h"
#include "common/render/tilerast.h"
#include "common/settings.h"

namespace
{

// The layer loops test only the low depth for absence, so a layer that is to be drawn needs a low
// depth other than 0.
struct LayerDepths
{
  uint8_t low;
  uint8_t high;
};

// Depths of BG1-BG4 by BG mode (low / high priority); {0, 0}: not drawn.
// BG3 of modes 0 and 1 takes high depth 17 with $2105 bit 3 (below).
// clang-format off
constexpr LayerDepths BG_DEPTHS[7][4] = {
  //  BG1       BG2      BG3     BG4
  {{10, 14}, {9, 13}, {3, 6}, {2, 5}}, // 0
  {{10, 14}, {9, 13}, {3, 6}, {0, 0}}, // 1
  {{5, 13},  {2, 9},  {0, 0}, {0, 0}}, // 2
  {{5, 13},  {2, 9},  {0, 0}, {0, 0}}, // 3
  {{5, 13},  {2, 9},  {0, 0}, {0, 0}}, // 4
  {{5, 13},  {2, 9},  {0, 0}, {0, 0}}, // 5
  {{5, 13},  {0, 0},  {0, 0}, {0, 0}}, // 6
};
// clang-format on

uint8_t Bg3HighDepth(uint8_t mode, bool title_exception)
{
  const bool bit3 = (IoRegisterImage()[REG_BGMODE] & 0x08) != 0;
  // Depth 17 lifts high-priority BG3 tiles above BG1's high depth of 14; the usual 6 leaves them
  // behind both priorities of BG1 and BG2.
  if (mode == 1 && bit3)
    return 17;
  if (mode == 0 && bit3 && !title_exception)
    return 17;
  return 6;
}

Mode7Drawer ChooseMode7Drawer(bool math)
{
  // The 8-bit display has a single drawer, so both the math request and the smoothing setting are
  // dropped here.
  if (!Sixteen())
    return RenderMode7Layer8;
  const bool smooth = g_Settings.Mode7Interpolate != 0;
  if (!math)
    return smooth ? RenderMode7LayerSmoothed16 : RenderMode7Layer16;
  const bool subtract = (g_Gfx.colourMathSelect & 0x80) != 0;
  const bool half = (g_Gfx.colourMathSelect & 0x40) != 0;
  if (subtract)
  {
    if (half)
      return smooth ? RenderMode7LayerSmoothed16SubHalf : RenderMode7Layer16SubHalf;
    return smooth ? RenderMode7LayerSmoothed16Sub : RenderMode7Layer16Sub;
  }
  if (half)
    return smooth ? RenderMode7LayerSmoothed16AddHalf : RenderMode7Layer16AddHalf;
  return smooth ? RenderMode7LayerSmoothed16Add : RenderMode7Layer16Add;
}

} // namespace

void DrawSinglePass(const PassRows& rows)
{
  // Depth 0 marks a pixel nothing has drawn yet; the layer depths used below are all higher.
  ClearDepthRows(g_Gfx.mainDepth, rows, 0);
  g_Gfx.drawScreen = g_Gfx.mainScreen;
  g_Gfx.drawDepth = g_Gfx.mainDepth;
  g_Gfx.currentClipSet = &g_PpuInt.mainClipSet;
  const bool sub_too = (g_Gfx.colourMathSelect & 0x3F) != 0;
  auto drawn = [&](int layer)
  {
    const bool on_main = ((g_Gfx.mainLayers >> layer) & 1) && !LayerSwitchedOff(layer);
    const bool on_sub = ((g_Gfx.subLayers >> layer) & 1) && sub_too;
    return on_main || on_sub;
  };
  // A layer on both screens is drawn once here, and the main screen's windows then win over the
  // sub screen's.
  auto pick_clip = [&](int layer) {
    g_Gfx.currentClipSet = ((g_Gfx.mainLayers >> layer) & 1) ? &g_PpuInt.mainClipSet : &g_PpuInt.subClipSet;
  };
  if (drawn(4))
  {
    pick_clip(4);
    RenderSpriteLayer(false, 0);
  }
  const uint8_t mode = g_Ppu.BgMode & 7;
  // BG_DEPTHS has no row for mode 7, so this branch must return before the loop below indexes the
  // table.
  if (mode == 7)
  {
    // With EXTBG the plane is also BG2, drawn when BG2 is.
    const bool extbg = (IoRegisterImage()[REG_SETINI] & 0x40) != 0;
    if (!drawn(0) && !(extbg && drawn(1)))
      return;
    pick_clip(0);
    // With EXTBG the top bit of a pixel is its priority and only the low seven bits select a
    // colour. Both depths are set alike below, so in a single pass the priority bit does not
    // change the depth.
    g_Gfx.mode7IndexMask = extbg ? 0x7F : 0xFF;
    g_Gfx.mode7PriorityBit = extbg ? 0x80 : 0;
    Mode7Depths[0] = Mode7Depths[1] = extbg ? 2 : 5;
    ChooseMode7Drawer(false)(g_Gfx.mainScreen, extbg ? 1 : 0);
    return;
  }
  for (int layer = 0; layer < 4; layer++)
  {
    LayerDepths depths = BG_DEPTHS[mode][layer];
    if (!depths.low || !drawn(layer))
      continue;
    if (layer == 2 && mode <= 1)
      depths.high = Bg3HighDepth(mode, false);
    pick_clip(layer);
    RenderBackgroundLayer(mode, static_cast<uint8_t>(layer), depths.low, depths.high);
  }
}

void ComposeScreenLayers(uint8_t* screen, bool sub_screen, bool plain, uint8_t depth_base)
{
  g_Gfx.drawScreen = screen;
  g_Gfx.currentClipSet = sub_screen ? &g_PpuInt.subClipSet : &g_PpuInt.mainClipSet;
  const uint8_t control = g_Gfx.colourMathControl;
  auto enabled = [&](int layer)
  {
    if (LayerSwitchedOff(layer))
      return false;
    if (!sub_screen)
      return ((g_Gfx.mainLayers >> layer) & 1) != 0;
    // The sub screen contributes nothing when both bits 4 and 5 of $2130 are set, or when bit 1 is
    // clear and the fixed colour is the partner.
    return (control & 0x30) != 0x30 && (control & 0x02) && ((g_Gfx.subLayers >> layer) & 1);
  };
  auto takes_math = [&](int layer)
  { return !sub_screen && !plain && ((g_Gfx.colourMathSelect >> layer) & 1); };

  if (enabled(4))
  {
    // The choice of rasterisers stays in force until the next call, so it is made anew before each
    // layer, also to switch math off again.
    SelectColourMathRasterisers(takes_math(4));
    RenderSpriteLayer(!sub_screen && !plain, depth_base);
  }
  const uint8_t mode = g_Ppu.BgMode & 7;
  if (mode == 7)
  {
    const bool extbg = (IoRegisterImage()[REG_SETINI] & 0x40) != 0;
    if (!enabled(0) && !(extbg && enabled(1)))
      return;
    if (extbg)
    {
      g_Gfx.mode7IndexMask = 0x7F;
      g_Gfx.mode7PriorityBit = 0x80;
      // On the main screen of a math pass (base 32) the plane lies at 37, or 36 with the second
      // engine, and its priority pixels at 41.
      Mode7Depths[0] = static_cast<uint8_t>(depth_base + (g_Settings.GFXengine2 ? 4 : 5));
      Mode7Depths[1] = static_cast<uint8_t>(depth_base + 9);
    }
    else
    {
      g_Gfx.mode7IndexMask = 0xFF;
      g_Gfx.mode7PriorityBit = 0;
      Mode7Depths[0] = Mode7Depths[1] = static_cast<uint8_t>(depth_base + 5);
    }
    if (g_Settings.Mode7Interpolate)
    {
      g_Gfx.depthTest = Mode7Depths[0];
      g_Gfx.depthWrite = Mode7Depths[1];
    }
    // The record is indexed by depth, so a finished pixel's depth byte later tells whether its
    // layer took colour math. Sub-screen and plain drawing must not write it.
    if (g_LayerMath.recording && !sub_screen && !plain)
      g_LayerMath.atDepth[Mode7Depths[0]] = g_LayerMath.atDepth[Mode7Depths[1]] = takes_math(0);
    ChooseMode7Drawer(takes_math(0))(screen, extbg ? 1 : 0);
    return;
  }
  for (int layer = 0; layer < 4; layer++)
  {
    LayerDepths depths = BG_DEPTHS[mode][layer];
    if (!depths.low || !enabled(layer))
      continue;
    // The entry is a local copy, so raising BG3 here lasts for this call only. With base 32 a
    // raised BG3 lands at 49, above BG1's 46.
    if (layer == 2 && mode <= 1)
      depths.high = Bg3HighDepth(mode, g_TitleFlags.TitleBg3DepthFix != 0);
    SelectColourMathRasterisers(takes_math(layer));
    if (g_LayerMath.recording && !sub_screen && !plain)
      g_LayerMath.atDepth[depth_base + depths.low] = g_LayerMath.atDepth[depth_base + depths.high] =
          takes_math(layer);
    RenderBackgroundLayer(mode, static_cast<uint8_t>(layer), static_cast<uint8_t>(depth_base + depths.low),
                          static_cast<uint8_t>(depth_base + depths.high));
  }
}
