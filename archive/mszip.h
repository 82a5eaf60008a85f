#pragma once

#include <cstdint>

#include "archive/cabinet.h"

// The MSZIP block decoder of Cabinet folders (method 1): every data block is
// "CK" followed by one complete raw deflate stream, whose history is the
// previous block's decoded 32 KB.
CabResult CabInflateBlock(uint32_t input_length, uint32_t output_length);
