#pragma once

#include <cairo.h>

// The composition of the main window's picture, as the desktop host's draw
// handler paints it (X8): the hosts and the presentation benchmark share it.
namespace plat
{

// Paints what the main window shows into `cr`, a context of the picture area
// (area_width x area_height logical pixels, scale_factor device pixels to a
// logical one): in a window the client part of the front primary, 1:1; in
// full screen the mode scaled to the largest fit, centred on black, nearest
// neighbour.
void PaintPresentImage(cairo_t* cr, int area_width, int area_height, int scale_factor);

} // namespace plat
