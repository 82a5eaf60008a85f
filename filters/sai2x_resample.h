#pragma once

#include <cstdint>

// Scale 2xSaI: the picture resampled to any size with the 2xSaI edge rules
// and bilinear blends.  The outputs sample the source at 16.16 positions
// from 0, one step ((size - 1) / (destination size - 1), the remainder
// dropped) apart, while the position lies below the last source column or
// row.  It reads columns -1 to width and rows -1 to height, the memory
// around the picture taking part like any pixel.  The previous-frame buffer
// is not used.
//
// Width, height and both destination sizes at least 2.  Never writes past
// dest_width columns or dest_height rows.
void Scale2xSaiToSize(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                      int32_t dest_pitch, int dest_width, int dest_height, int width, int height);
