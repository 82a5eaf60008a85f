#pragma once

#include <cstdint>

#include "archive/cabinet.h"

// The LZX block decoder of Cabinet folders (method 3): windows of 2^15 to
// 2^21 bytes, verbatim, aligned-offset and uncompressed blocks, the state
// carried from data block to data block through the whole folder, and the
// x86 call translation.

// Starts a folder with the given window bits.
CabResult CabLzxInit(uint32_t window_bits);
// Decodes one data block (one frame) from g_CabInput into g_CabOutput.
CabResult CabDecodeLzxBlock(uint32_t input_length, uint32_t output_length);
bool CabLzxWindowAllocated();
void CabLzxReleaseWindow();
