#include "common/render/clipwin.h"

#include <cstring>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/io/ppu_regs.h"
#include "common/settings.h"

namespace
{

// A set of pixels of the 256-pixel line, one bit each.
struct PixelSet
{
  uint64_t bits[4];
};

constexpr PixelSet EMPTY_SET = {{0, 0, 0, 0}};
constexpr PixelSet FULL_SET = {{~0ull, ~0ull, ~0ull, ~0ull}};

// Pixels [left, right) of the line; empty when left >= right.
PixelSet RangeSet(uint32_t left, uint32_t right)
{
  PixelSet set = EMPTY_SET;
  if (right > 256)
    right = 256;
  for (uint32_t x = left; x < right; x++)
    set.bits[x >> 6] |= 1ull << (x & 63);
  return set;
}

PixelSet Union(const PixelSet& a, const PixelSet& b)
{
  PixelSet out;
  for (int i = 0; i < 4; i++)
    out.bits[i] = a.bits[i] | b.bits[i];
  return out;
}

PixelSet Intersection(const PixelSet& a, const PixelSet& b)
{
  PixelSet out;
  for (int i = 0; i < 4; i++)
    out.bits[i] = a.bits[i] & b.bits[i];
  return out;
}

PixelSet Complement(const PixelSet& a)
{
  PixelSet out;
  for (int i = 0; i < 4; i++)
    out.bits[i] = ~a.bits[i];
  return out;
}

bool Contains(const PixelSet& set, uint32_t x)
{
  return (set.bits[x >> 6] >> (x & 63)) & 1;
}

// Stores a set as its runs.  An empty set is the single empty span [1, 0),
// so that a slot with an enabled window never has count 0.
void StoreSpans(ClipWindowSet& clip, int slot, const PixelSet& set)
{
  uint32_t count = 0;
  uint32_t x = 0;
  while (x < 256 && count < CLIP_MAX_SPANS)
  {
    while (x < 256 && !Contains(set, x))
      x++;
    if (x >= 256)
      break;
    const uint32_t left = x;
    while (x < 256 && Contains(set, x))
      x++;
    clip.spanLeft[count][slot] = left;
    clip.spanRight[count][slot] = x;
    count++;
  }
  if (count == 0)
  {
    clip.spanLeft[0][slot] = 1;
    clip.spanRight[0][slot] = 0;
    count = 1;
  }
  clip.spanCount[slot] = count;
}

// Where window k (0 or 1) lets the slot show: outside the window normally,
// inside it when its invert bit is set.
PixelSet VisibleThroughWindow(int k, int slot)
{
  const uint32_t left = k ? g_Ppu.Window2Left : g_Ppu.Window1Left;
  const uint32_t right = k ? g_Ppu.Window2Right : g_Ppu.Window1Right;
  const bool inside = k ? g_Ppu.Window2Inside[slot] : g_Ppu.Window1Inside[slot];
  uint32_t edge_left = left;
  uint32_t edge_right = right + 1;
  if (g_Settings.GFXengine2)
  {
    // This engine treats a left edge of 1 as 0 and a right edge of 0 as
    // covering nothing, so edge-hugging windows close completely.
    if (left == 1)
      edge_left = 0;
    if (right == 0)
      edge_right = 0;
  }
  if (!inside)
    return RangeSet(edge_left, edge_right);
  if (left > right)
    return FULL_SET;
  PixelSet set = EMPTY_SET;
  if (left != 0)
    set = Union(set, RangeSet(0, edge_left));
  if (right != 255)
    set = Union(set, RangeSet(edge_right, 256));
  return set;
}

// The slot's own windows; false when neither is enabled (not clipped).
bool WindowResult(int slot, PixelSet* result)
{
  const bool first = g_Ppu.Window1Enable[slot] != 0;
  const bool second = g_Ppu.Window2Enable[slot] != 0;
  if (!first && !second)
    return false;
  if (first != second)
  {
    *result = VisibleThroughWindow(first ? 0 : 1, slot);
    return true;
  }
  const PixelSet v1 = VisibleThroughWindow(0, slot);
  const PixelSet v2 = VisibleThroughWindow(1, slot);
  // The window function masks where it is true, so its logic works on the
  // complements of the visible sets.
  switch (g_Ppu.WindowLogic[slot] & 3)
  {
    case 0: *result = Intersection(v1, v2); break; // OR
    case 1: *result = Union(v1, v2); break;        // AND
    case 2:                                        // XOR: visible where both or neither window masks
      *result = Union(Intersection(v1, v2), Intersection(Complement(v1), Complement(v2)));
      break;
    default: // XNOR: visible where exactly one masks
      *result = Union(Intersection(v1, Complement(v2)), Intersection(Complement(v1), v2));
      break;
  }
  return true;
}

// `colour_window`: the colour window's area limits the screen (the main
// screen's black, the sub screen's colour math); without it the layers'
// own windows alone.
void BuildScreenSet(ClipWindowSet& clip, bool sub_screen, bool colour_window = true)
{
  std::memset(&clip, 0, sizeof(clip));
  const uint8_t* io = IoRegisterImage();
  const uint8_t control = io[REG_CGWSEL];
  const uint32_t area = !colour_window ? 0 : sub_screen ? (control >> 4) & 3 : (control >> 6) & 3;
  if (area == 3)
  {
    // Main: always black; sub: colour math never.  No slot is drawn.
    for (int slot = 0; slot < CLIP_SLOT_COUNT; slot++)
      StoreSpans(clip, slot, EMPTY_SET);
    return;
  }
  if (g_Settings.DisableGraphicWindows)
    return;
  PixelSet colour_area = FULL_SET;
  if (area != 0)
  {
    PixelSet result;
    if (WindowResult(CLIP_SLOT_COLOUR, &result))
    {
      // Area 1: the slot shows the window's inside; area 2: its outside.
      if (area == 1)
        result = Complement(result);
      StoreSpans(clip, CLIP_SLOT_COLOUR, result);
      colour_area = result;
    }
  }
  const bool restricted = clip.spanCount[CLIP_SLOT_COLOUR] != 0;
  const uint8_t designation = io[sub_screen ? REG_TS : REG_TM];
  const uint8_t masking = io[sub_screen ? REG_TSW : REG_TMW];
  for (int slot = CLIP_SLOT_SPRITES; slot >= 0; slot--)
  {
    PixelSet own = FULL_SET;
    bool clipped = false;
    if ((designation >> slot) & (masking >> slot) & 1)
      clipped = WindowResult(slot, &own);
    if (restricted)
    {
      own = Intersection(own, colour_area);
      clipped = true;
    }
    if (clipped)
      StoreSpans(clip, slot, own);
  }
}

} // namespace

void BuildLayerClipRanges()
{
  BuildScreenSet(g_PpuInt.mainClipSet, false);
  BuildScreenSet(g_PpuInt.subClipSet, true);
}

void BuildSubScreenPictureClipRanges(ClipWindowSet* set)
{
  BuildScreenSet(*set, true, false);
}

int CompareClipEdges(uint32_t a, uint32_t b)
{
  return a < b ? -1 : a > b ? 1 : 0;
}

int CompareClipEdgesSecond(uint32_t a, uint32_t b)
{
  return CompareClipEdges(a, b);
}
