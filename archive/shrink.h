#pragma once

// Zip method 1 (shrink): dynamic Lempel-Ziv-Welch codes of 9 to 13 bits with
// partial clearing.  Decodes the whole entry being read in one call; damaged
// data stops early and shows as a CRC mismatch when the entry is closed.
int DecodeShrunkEntry();
