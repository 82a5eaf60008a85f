#include "platform/present.h"

#include "platform/surface.h"

namespace plat
{

void PaintPresentImage(cairo_t* cr, int area_width, int area_height, int scale_factor)
{
  scale_factor = scale_factor > 0 ? scale_factor : 1;
  PresentImage image;
  // Full screen: the layer scales the mode to the monitor's device pixels
  // itself (nearest neighbour, fused with the pixel conversion), and cairo
  // only copies the finished area; a scaled paint through cairo costs far
  // more, and on an X server may take its slow transform path.
  if (GetScaledPresentImage(area_width * scale_factor, area_height * scale_factor, &image))
  {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(image.pixels)), CAIRO_FORMAT_RGB24,
        image.width, image.height, image.stride);
    cairo_surface_set_device_scale(surface, scale_factor, scale_factor);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
    return;
  }
  // A window: the client part of the front primary, 1:1 (doubled by the
  // nearest filter on a HiDPI display).
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  if (!GetPresentImage(&image))
    return;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(image.pixels)), CAIRO_FORMAT_RGB24,
      image.width, image.height, image.stride);
  cairo_save(cr);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, 0, 0, image.width, image.height);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

} // namespace plat
