#pragma once

#include <cstdint>

// The 2xSaI family of pixel-art scalers.  Super Eagle, 2xSaI and Super 2xSaI
// make a 2x2 block of every source pixel from the 4x4 pixels around it,
// deciding by exact colour equality which diagonal an edge follows; they
// read columns -1 to width+1 and rows -1 to height+1, the memory around the
// picture taking part like any pixel.  None uses the previous-frame buffer.
// Scale 2xSaI, the family's resampler to any size, is sai2x_resample.h.

void ScaleSuperEagle(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                     int32_t dest_pitch, int width, int height);
void Scale2xSai(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                int32_t dest_pitch, int width, int height);
void ScaleSuper2xSai(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
                     int32_t dest_pitch, int width, int height);
