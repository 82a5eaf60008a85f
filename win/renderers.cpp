/*
 * Draws a whole emulated picture centred into a destination of the same depth and reports the
 * rectangle it covered. SelectFullFrameRenderer moves the current pointer to the previous one and
 * picks a renderer from the depth, filter kind and pixel format. The scaler fronts compare the two
 * pointers: a difference means the renderer changed, and the history and staging buffers are
 * cleared before scaling. Fallback copies set FilterRestartPending so that the next scaled frame
 * also starts from cleared buffers. Selection therefore has to run before the frame it is meant
 * for.
 */
#include "win/renderers.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "common/settings.h"
#include "filters/hq2x.h"
#include "filters/sai2x.h"
#include "filters/sai2x_resample.h"
#include "filters/scaler.h"
#include "filters/tvmode.h"
#include "win/frontend.h"
#include "win/presentation.h"
#include "win/rectconv.h"

using plat::RECT;

// Both start at RenderNothing, so a frame drawn before the first selection leaves its destination
// untouched.
FullFrameRenderer g_CurrentFullFrame = RenderNothing;
FullFrameRenderer g_PreviousFullFrame = RenderNothing;

namespace
{

// Scale 2xSaI resamples to the 512 x 2h area of every other scaler.
void Scale2xSaiTo512(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                     int32_t dest_pitch, int width, int height)
{
  Scale2xSaiToSize(source, source_pitch, previous, dest, dest_pitch, 512, 2 * height, width, height);
}

std::vector<uint8_t>& ScalerBuffer(int which)
{
  // Built zero-filled at the first call and never resized, so the pointers handed out stay valid
  // until the program ends.
  static std::vector<uint8_t> buffers[2] = {std::vector<uint8_t>(SCALER_BUFFER_BYTES),
                                            std::vector<uint8_t>(SCALER_BUFFER_BYTES)};
  return buffers[which];
}

template <int BYTES>
void Copy(const uint8_t* source, int32_t source_pitch, int width, int height, uint8_t* dest,
          int32_t dest_pitch, int dest_width, int dest_height, RECT* used)
{
  // For a picture larger than the destination the unsigned halving gives a huge value, which the
  // tests below replace with 0. Such a picture is cropped at the right and bottom instead of being
  // centred. A 256 x 239 picture in 640 x 480 gets left 192 and top 120.
  int left = static_cast<int>(static_cast<unsigned>(dest_width - width) / 2);
  int top = static_cast<int>(static_cast<unsigned>(dest_height - height) / 2);
  if (dest_width < width)
    left = 0;
  if (dest_height < height)
    top = 0;
  int w = width < dest_width ? width : dest_width;
  int h = height < dest_height ? height : dest_height;
  *used = {left, top, left + w, top + h};
  // Line by line, because the two pitches may differ and bytes beyond the copied width must stay
  // as they are.
  for (int y = 0; y < h; y++)
    std::memcpy(dest + static_cast<ptrdiff_t>(top + y) * dest_pitch + left * BYTES,
                source + static_cast<ptrdiff_t>(y) * source_pitch, static_cast<size_t>(w) * BYTES);
}

// Every source pixel twice side by side, every line on two lines (the second
// black with `scanlines`).
template <int BYTES>
void Double(const uint8_t* source, int32_t source_pitch, int width, int height, uint8_t* dest,
            int32_t dest_pitch, int dest_width, int dest_height, RECT* used, bool scanlines)
{
  int out_w = 2 * width, out_h = 2 * height;
  // A doubled picture that does not fit is copied 1:1: a width of 512 would need 1024 pixels, too
  // many for a 640-pixel destination. This path leaves FilterRestartPending alone.
  if (out_w > dest_width || out_h > dest_height)
  {
    Copy<BYTES>(source, source_pitch, width, height, dest, dest_pitch, dest_width, dest_height, used);
    return;
  }
  int left = (dest_width - out_w) / 2;
  int top = (dest_height - out_h) / 2;
  *used = {left, top, left + out_w, top + out_h};
  for (int y = 0; y < height; y++)
  {
    const uint8_t* from = source + static_cast<ptrdiff_t>(y) * source_pitch;
    uint8_t* first = dest + static_cast<ptrdiff_t>(top + 2 * y) * dest_pitch + left * BYTES;
    uint8_t* second = first + dest_pitch;
    // 8-bit lines are doubled here. 16-bit lines go one at a time to a line doubler, with a height
    // of 1 and no history buffer, since these shapes do not depend on the previous frame.
    if constexpr (BYTES == 1)
    {
      for (int x = 0; x < width; x++)
        first[2 * x] = first[2 * x + 1] = from[x];
      if (scanlines)
        std::memset(second, 0, static_cast<size_t>(out_w));
      else
        std::memcpy(second, first, static_cast<size_t>(out_w));
    }
    else
      (scanlines ? ScaleScanlines2x : ScaleDouble2x)(from, source_pitch, nullptr, first, dest_pitch, width,
                                                     1);
  }
}

// Only the frame flags decide; the size is left to the fit test in Double.
bool FallsBack(int width, int height)
{
  (void)width;
  (void)height;
  return g_Presentation.InterlacedFrame || g_Presentation.HiResFrame;
}

// The shape every scaler front shares.  A scaler that skips unchanged
// pixels (`redraws_changes`) always draws into the staging buffer, which
// keeps its previous output whatever happens to the destination, and the
// picture is copied from there.
void ScalerFront(ScalerFunction scaler, bool accepts_hires, bool redraws_changes, const uint8_t* source,
                 int32_t source_pitch, int width, int height, uint8_t* dest, int32_t dest_pitch,
                 int dest_width, int dest_height, RECT* used)
{
  if (g_Presentation.InterlacedFrame || (!accepts_hires && g_Presentation.HiResFrame))
  {
    CopyFrame16Redraw(source, source_pitch, width, height, dest, dest_pitch, dest_width, dest_height, used);
    return;
  }
  // A hi-res frame restarts the filter every time, so its scaler always sees a zeroed history and
  // takes the staging path below.
  if (g_Presentation.HiResFrame)
    g_Presentation.FilterRestartPending = 1;
  if (g_CurrentFullFrame != g_PreviousFullFrame || g_Presentation.FilterRestartPending ||
      g_Presentation.OverscanFrame != g_Presentation.PreviousOverscanFrame)
    ClearFilterBuffers(dest, dest_pitch, dest_width, dest_height);
  // The output is 512 wide whatever the source width, while the height doubles. A 224-line picture
  // in 640 x 480 covers 512 x 448 at left 64, top 16.
  int out_w = 512, out_h = 2 * height;
  int left = (dest_width - out_w) / 2;
  int top = (dest_height - out_h) / 2;
  if (left < 0 || top < 0)
  {
    CopyFrame16Redraw(source, source_pitch, width, height, dest, dest_pitch, dest_width, dest_height, used);
    return;
  }
  *used = {left, top, left + out_w, top + out_h};
  uint8_t* at = dest + static_cast<ptrdiff_t>(top) * dest_pitch + left * 2;
  // Drawing straight into the destination needs an unchanged renderer. After a clear this test
  // fails, because ClearFilterBuffers sets the previous pointer to RenderNothing, so the first
  // frame after a restart goes through the staging buffer.
  if (g_CurrentFullFrame == g_PreviousFullFrame && !redraws_changes)
  {
    scaler(source, source_pitch, DeltaBuffer(), at, dest_pitch, width, height);
    return;
  }
  // One staging line is 512 pixels of 2 bytes, hence the pitch of 1024. The buffer holds 956 such
  // lines, so the source may have at most 478.
  scaler(source, source_pitch, DeltaBuffer(), StagingBuffer(), 1024, width, height);
  for (int y = 0; y < out_h; y++)
    std::memcpy(at + static_cast<ptrdiff_t>(y) * dest_pitch, StagingBuffer() + static_cast<size_t>(y) * 1024,
                1024);
}

} // namespace

uint8_t* DeltaBuffer()
{
  return ScalerBuffer(0).data();
}

uint8_t* StagingBuffer()
{
  return ScalerBuffer(1).data();
}

// Reports an empty rectangle. Its address also serves as the "no renderer yet" value that makes
// the scaler fronts see a change.
void RenderNothing(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, RECT* used)
{
  *used = {0, 0, 0, 0};
}

void CopyFrame8(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh, RECT* u)
{
  Copy<1>(s, sp, w, h, d, dp, dw, dh, u);
}

void CopyFrame8Redraw(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                      RECT* u)
{
  Copy<1>(s, sp, w, h, d, dp, dw, dh, u);
  // The scaler buffers do not describe the picture just copied, so the next scaler front has to
  // clear them before it draws.
  g_Presentation.FilterRestartPending = 1;
}

void DoubleFrame8(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh, RECT* u)
{
  if (FallsBack(w, h))
    CopyFrame8Redraw(s, sp, w, h, d, dp, dw, dh, u);
  else
    Double<1>(s, sp, w, h, d, dp, dw, dh, u, false);
}

void DoubleFrame8Scanlines(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                           RECT* u)
{
  if (FallsBack(w, h))
    CopyFrame8Redraw(s, sp, w, h, d, dp, dw, dh, u);
  else
    Double<1>(s, sp, w, h, d, dp, dw, dh, u, true);
}

void CopyFrame16(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh, RECT* u)
{
  Copy<2>(s, sp, w, h, d, dp, dw, dh, u);
}

void CopyFrame16Redraw(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                       RECT* u)
{
  Copy<2>(s, sp, w, h, d, dp, dw, dh, u);
  g_Presentation.FilterRestartPending = 1;
}

void DoubleFrame16(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                   RECT* u)
{
  if (FallsBack(w, h))
    CopyFrame16Redraw(s, sp, w, h, d, dp, dw, dh, u);
  else
    Double<2>(s, sp, w, h, d, dp, dw, dh, u, false);
}

void DoubleFrame16Scanlines(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw,
                            int dh, RECT* u)
{
  if (FallsBack(w, h))
    CopyFrame16Redraw(s, sp, w, h, d, dp, dw, dh, u);
  else
    Double<2>(s, sp, w, h, d, dp, dw, dh, u, true);
}

void FilterFrameSuperEagle(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                           RECT* u)
{
  ScalerFront(ScaleSuperEagle, false, false, s, sp, w, h, d, dp, dw, dh, u);
}

void FilterFrame2xSaI(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                      RECT* u)
{
  ScalerFront(Scale2xSai, false, false, s, sp, w, h, d, dp, dw, dh, u);
}

void FilterFrameSuper2xSaI(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                           RECT* u)
{
  ScalerFront(ScaleSuper2xSai, false, false, s, sp, w, h, d, dp, dw, dh, u);
}

void FilterFrameScale2xSaI(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                           RECT* u)
{
  ScalerFront(Scale2xSaiTo512, false, false, s, sp, w, h, d, dp, dw, dh, u);
}

// The one front that passes `redraws_changes`, so its output goes through the staging buffer on
// every scaled frame.
void FilterFrameTvMode(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                       RECT* u)
{
  ScalerFront(FilterTvMode2x, false, true, s, sp, w, h, d, dp, dw, dh, u);
}

// Accepts hi-res frames, which most other fronts copy 1:1; interlaced frames are still copied.
void FilterFrameHq2x(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                     RECT* u)
{
  ScalerFront(ScaleHq2x, true, false, s, sp, w, h, d, dp, dw, dh, u);
}

void FilterFrameLq2x(const uint8_t* s, int32_t sp, int w, int h, uint8_t* d, int32_t dp, int dw, int dh,
                     RECT* u)
{
  ScalerFront(ScaleLq2x, true, false, s, sp, w, h, d, dp, dw, dh, u);
}

void SelectFullFrameRenderer()
{
  // Done before any early return. Two selections in a row with the same settings make the pointers
  // equal, which is what lets a scaler keep its history.
  g_PreviousFullFrame = g_CurrentFullFrame;
  int depth = g_FrontEnd.DisplayDepth;
  int kind = g_FrontEnd.DisplayFilterKind;
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
  {
    g_CurrentFullFrame = RenderNothing;
    return;
  }
  if (!g_Settings.RenderSixteenBit)
  {
    // 8-bit pictures have no scalers: kinds up to 1 copy, 3 doubles with scanlines, and 2 or
    // anything above 3 doubles plainly.
    g_CurrentFullFrame = kind <= 1 ? CopyFrame8 : kind == 3 ? DoubleFrame8Scanlines : DoubleFrame8;
    return;
  }
  // Indexed by the filter kind, so the order is fixed; kinds 0 and 1 both copy.
  static const FullFrameRenderer SIXTEEN[11] = {
      CopyFrame16,           CopyFrame16,      DoubleFrame16,         DoubleFrame16Scanlines,
      FilterFrameSuperEagle, FilterFrame2xSaI, FilterFrameSuper2xSaI, FilterFrameScale2xSaI,
      FilterFrameTvMode,     FilterFrameHq2x,  FilterFrameLq2x,
  };
  g_CurrentFullFrame = (kind >= 0 && kind <= 10) ? SIXTEEN[kind] : DoubleFrame16;
}

// Leaves the previous pointer alone. The next selection moves RenderNothing into it, so a scaler
// chosen then starts from cleared buffers.
void ResetRenderPointers()
{
  g_CurrentFullFrame = RenderNothing;
  g_CurrentRectConverter = RenderNothingRect;
}

void ClearFilterBuffers(uint8_t* dest, int32_t pitch, int, int height)
{
  std::memset(DeltaBuffer(), 0, SCALER_BUFFER_BYTES);
  std::memset(StagingBuffer(), 0, SCALER_BUFFER_BYTES);
  // Clears full lines including the part beyond the picture, which is why the width is not needed.
  // A null destination or a pitch that is not positive skips this step, but the two buffers are
  // still cleared.
  if (dest && pitch > 0)
    std::memset(dest, 0, static_cast<size_t>(pitch) * height);
  g_Presentation.FilterRestartPending = 0;
  // Makes the current renderer count as changed until the next selection.
  g_PreviousFullFrame = RenderNothing;
}
