/*
 * Runs the last presented 16-bit picture through a display filter chosen by name. FilterLastFrame
 * finds the name in one table, copies the host's packed pixels into a padded work buffer and
 * passes them either to the table's scaler or to a plain row and column repeat. Both ways leave
 * 16-bit pixels, which are widened to 24-bit at the end. The work buffers live for one call only.
 */
#include "tools/frame_filter.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/render/pixform.h"
#include "filters/hq2x.h"
#include "filters/sai2x.h"
#include "filters/sai2x_resample.h"
#include "filters/scaler.h"
#include "filters/tvmode.h"

namespace
{

// Fits the resampler, which wants an output size, to the ScalerFunction signature of the table.
// The fixed 512 by 2 * height must match the buffer FilterLastFrame allocates.
void Scale2xSaiTo512(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                     int32_t dest_pitch, int width, int height)
{
  Scale2xSaiToSize(source, source_pitch, previous, dest, dest_pitch, 512, 2 * height, width, height);
}

struct RunnerFilter
{
  const char* name;
  ScalerFunction scaler;
  bool hires; // also takes 512-pixel frames
};

const RunnerFilter FILTERS[] = {
    {"hq2x", ScaleHq2x, true},
    {"lq2x", ScaleLq2x, true},
    {"2xsai", Scale2xSai, false},
    {"super2xsai", ScaleSuper2xSai, false},
    {"supereagle", ScaleSuperEagle, false},
    {"scale2xsai", Scale2xSaiTo512, false},
    {"tv", FilterTvMode2x, false},
    {"double", ScaleDouble2x, false},
    {"scanlines", ScaleScanlines2x, false},
};

const RunnerFilter* FindFilter(const char* name)
{
  for (const RunnerFilter& f : FILTERS)
    if (std::strcmp(f.name, name) == 0)
      return &f;
  return nullptr;
}

constexpr int32_t PITCH = 1024;
constexpr int GUARD_ROWS = 3;
constexpr int BUFFER_ROWS = 478;

} // namespace

bool IsDisplayFilterName(const char* name)
{
  return FindFilter(name) != nullptr;
}

bool FilterLastFrame(const char* name, CapturedFrame* out)
{
  const RunnerFilter* filter = FindFilter(name);
  const CapturedFrame& frame = HeadlessLastFrame();
  const std::vector<uint8_t>& pixels = HeadlessPresentedPixels();
  const int width = frame.width, height = frame.height;
  // A 256 x 224 frame must hold 114688 bytes; an 8-bit one holds 57344 and is refused here. The
  // width limit keeps a row of 2-byte pixels within the 1024-byte pitch.
  if (!filter || pixels.size() != static_cast<size_t>(width) * height * 2 || width > 512 ||
      height > BUFFER_ROWS)
    return false;
  // The scalers' masks follow the screen's layout, as the front end sets them.
  SetScalerPixelFormat(DetectPixelFormat() == PIXEL_FORMAT_RGB565 ? 565 : 555);
  std::vector<uint8_t> source(static_cast<size_t>(GUARD_ROWS + BUFFER_ROWS) * PITCH);
  uint8_t* picture = source.data() + GUARD_ROWS * PITCH;
  for (int y = 0; y < height; y++)
    std::memcpy(picture + static_cast<size_t>(y) * PITCH, pixels.data() + static_cast<size_t>(y) * width * 2,
                static_cast<size_t>(width) * 2);
  const bool taken = height <= 240 && (width == 256 || (width == 512 && filter->hires));
  std::vector<uint16_t> scaled;
  int out_w, out_h;
  if (taken)
  {
    out_w = 512, out_h = 2 * height;
    scaled.assign(static_cast<size_t>(out_w) * out_h, 0);
    // Zeroed anew for each call, so nothing from an earlier picture reaches the scaler through it.
    std::vector<uint8_t> previous(static_cast<size_t>(height) * PITCH);
    filter->scaler(picture, PITCH, previous.data(), reinterpret_cast<uint8_t*>(scaled.data()), out_w * 2,
                   width, height);
  }
  else
  {
    // A 512 x 224 frame gives sx = 1 and sy = 2, so 512 x 448; a 512 x 478 frame is copied at its
    // own size.
    const int sx = width <= 256 ? 2 : 1, sy = height <= 239 ? 2 : 1;
    out_w = width * sx, out_h = height * sy;
    scaled.resize(static_cast<size_t>(out_w) * out_h);
    for (int y = 0; y < out_h; y++)
      for (int x = 0; x < out_w; x++)
        std::memcpy(&scaled[static_cast<size_t>(y) * out_w + x],
                    picture + static_cast<size_t>(y / sy) * PITCH + static_cast<size_t>(x / sx) * 2, 2);
  }
  out->width = out_w;
  out->height = out_h;
  out->number = frame.number;
  out->rgb.resize(static_cast<size_t>(out_w) * out_h * 3);
  for (size_t i = 0; i < scaled.size(); i++)
    ExpandScreenPixel(scaled[i], &out->rgb[3 * i]);
  return true;
}
