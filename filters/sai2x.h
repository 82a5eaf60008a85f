#pragma once

#include <cstdint>

// The 2xSaI family of pixel-art scalers.  Super Eagle, 2xSaI and Super 2xSaI
// make a 2x2 block of every source pixel from the 4x4 pixels around it,
// deciding by exact colour equality which diagonal an edge follows; they
// read columns -1 to width+1 and rows -1 to height+1, the memory around the
// picture taking part like any pixel.  Scale 2xSaI resamples to any size
// with the same edge rules and bilinear blends, reading columns -1 to width
// and rows -1 to height.  None uses the previous-frame buffer.

void ScaleSuperEagle(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                     int32_t dest_pitch, int width, int height);
void Scale2xSai(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                int32_t dest_pitch, int width, int height);
void ScaleSuper2xSai(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                     int32_t dest_pitch, int width, int height);
// Width, height and both destination sizes at least 2.  Never writes past
// dest_width columns or dest_height rows.
void Scale2xSaiToSize(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                      int32_t dest_pitch, int dest_width, int dest_height, int width, int height);
