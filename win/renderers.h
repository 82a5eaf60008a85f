#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// Full-frame renderers: the whole emulated picture into a destination of the
// same depth, centred, reporting the rectangle used.  Plain copies, a 2x
// doubler and a 2x scanline doubler for 8- and 16-bit pictures, and the
// fronts of the seven image scalers (until the scalers exist the fronts
// double the picture).

using FullFrameRenderer = void (*)(const uint8_t* source, int32_t source_pitch, int width, int height,
                                   uint8_t* dest, int32_t dest_pitch, int dest_width, int dest_height,
                                   plat::RECT* used);

extern FullFrameRenderer g_CurrentFullFrame;
extern FullFrameRenderer g_PreviousFullFrame;

void SelectFullFrameRenderer();
void ResetRenderPointers();
void ClearFilterBuffers(uint8_t* dest, int32_t pitch, int width, int height);
// The scalers' history and restart buffers (956 lines of 1024 bytes each).
uint8_t* DeltaBuffer();
uint8_t* StagingBuffer();
constexpr size_t SCALER_BUFFER_BYTES = 978944;

void RenderNothing(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void CopyFrame8(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void CopyFrame8Redraw(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void DoubleFrame8(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void DoubleFrame8Scanlines(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void CopyFrame16(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void CopyFrame16Redraw(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void DoubleFrame16(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void DoubleFrame16Scanlines(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void FilterFrameSuperEagle(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void FilterFrame2xSaI(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void FilterFrameSuper2xSaI(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void FilterFrameScale2xSaI(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void FilterFrameTvMode(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void FilterFrameHq2x(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
void FilterFrameLq2x(const uint8_t*, int32_t, int, int, uint8_t*, int32_t, int, int, plat::RECT*);
