#include "platform/present.h"

#include <algorithm>

#include "platform/surface.h"

namespace plat
{

void PaintPresentImage(cairo_t* cr, int area_width, int area_height, int)
{
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  PresentImage image;
  if (!GetPresentImage(&image))
    return;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(image.pixels)), CAIRO_FORMAT_RGB24,
      image.width, image.height, image.stride);
  cairo_save(cr);
  if (image.scale_to_fit)
  {
    double scale = std::min(static_cast<double>(area_width) / image.width,
                            static_cast<double>(area_height) / image.height);
    cairo_translate(cr, (area_width - image.width * scale) / 2, (area_height - image.height * scale) / 2);
    cairo_scale(cr, scale, scale);
  }
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, image.width, image.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

} // namespace plat
