#pragma once

#include <cstdint>

// The hq2x and lq2x pattern scalers.  Each marks the eight neighbours of a
// pixel like or unlike it (hq2x by brightness and two colour differences,
// lq2x by any difference of the 16-bit values) and lets the 8-bit pattern
// choose the blend of each of the four outputs.  They read only inside the
// picture: a missing neighbour at the border is the nearest pixel of the
// same row or column.  Width and height at least 2.  A row wider than 256
// pixels (a hi-res picture) is doubled in height only: each source pixel
// gives its top-left output to the first row and its bottom-left output to
// the second.  The masks come from SetHqPixelFormat.

void ScaleHq2x(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
               int32_t dest_pitch, int width, int height);
void ScaleLq2x(const uint8_t* source, int32_t source_pitch, uint8_t* previous, uint8_t* dest,
               int32_t dest_pitch, int width, int height);

// 1 when hq2x calls the two colours unlike, else 0.
int Hq2xColoursDiffer(uint32_t a, uint32_t b);

// The top-left rule tables as laid out by pattern: row = pattern >> 4
// (bits w6, w7, w8, w9), column = pattern & 15 (bits w1, w2, w3, w4).
// hq2x cells are rule numbers, "a/b" meaning rule a for an unlike pair and
// b otherwise (the pair is w2, w6 in the cells 11/60, w4, w8 in 12/61 and
// w2, w4 elsewhere):
//   0 w5                        20 (2 w5 + w2 + w4) / 4
//   10 (3 w5 + w1) / 4          60 (5 w5 + 2 w2 + w4) / 8
//   11 (3 w5 + w4) / 4          61 (5 w5 + 2 w4 + w2) / 8
//   12 (3 w5 + w2) / 4          70 (6 w5 + w2 + w4) / 8
//   90 (2 w5 + 3 w2 + 3 w4) / 8 100 (14 w5 + w2 + w4) / 16
// lq2x cells are letters; each but 0 blends only when its pair is equal and
// is w5 otherwise: 0 w5, h (w5 + w4) / 2, q (3 w5 + w4) / 4, t (w5 + 3 w4) / 4,
// e (7 w5 + w4) / 8 (pair w2, w4), r (3 w5 + w2) / 4 (pair w2, w6),
// d (3 w5 + w4) / 4 (pair w4, w8).  Both tables are their own transposes,
// and the other three outputs use them through mirror images of the
// neighbourhood.
// clang-format off
inline constexpr const char* HQ2X_TOP_LEFT_RULES[16] = {
  //  0  1  2  3     4  5  6  7     8  9     A      B     C  D     E      F
  "20 20 10 11    20 20 10 11    10 12    10/20  0/20  10 12    10/90  0/90",  // 0
  "20 20 10 11/60 20 20 10 11/60 10 12     0/20  0/20  10 12    10     0/20",  // 1
  "20 20 10 11    20 20 10 11    10 12    10/90  0/90  10 12    10/70  0/100", // 2
  "20 20 10 11/60 20 20 10 11/60 10 12    10/70  0/20  10 12    10     0/100", // 3
  "20 20 10 11    20 20 10 11    10 12/61  0/20  0/20  10 12/61 10/70  0/20",  // 4
  "20 20 10 11    20 20 10 11    10 12    10/70  0/20  10 12    10/70  0/20",  // 5
  "20 20 10 11    20 20 10 11    10 12/61 10     0/20  10 12/61 10     0/100", // 6
  "20 20 10 11    20 20 10 11/60 10 12    10/70  0/20  10 12/61 10     0/100", // 7
  "20 20 10 11    20 20 10 11    10 12    10/20  0/20  10 12    10/90  0/90",  // 8
  "20 20 10 11    20 20 10 11    10 12    10/70  0/20  10 12    10/70  0/20",  // 9
  "20 20 10 11    20 20 10 11    10 12    10/90  0/90  10 12    10/70  0/100", // A
  "20 20 10 11    20 20 10 11    10 12    10/70  0/90  10 12    10     0/100", // B
  "20 20 10 11    20 20 10 11    10 12    10/70  0/20  10 12    10/70  0/90",  // C
  "20 20 10 11    20 20 10 11    10 12    10/70  0/20  10 12    10     0/20",  // D
  "20 20 10 11    20 20 10 11    10 12    10/70  0/20  10 12    10     0/100", // E
  "20 20 10 11    20 20 10 11    10 12    10     0/20  10 12    10     0/100", // F
};

inline constexpr const char* LQ2X_TOP_LEFT_RULES[16] = {
  // 0 1 2 3 4 5 6 7 8 9 A B C D E F
    "0 0 0 0 0 0 0 0 0 0 h h 0 0 t t", // 0
    "0 0 0 r 0 0 0 r 0 0 h h 0 0 0 h", // 1
    "0 0 0 0 0 0 0 0 0 0 t t 0 0 q e", // 2
    "0 0 0 r 0 0 0 r 0 0 q h 0 0 0 e", // 3
    "0 0 0 0 0 0 0 0 0 d h h 0 d q h", // 4
    "0 0 0 0 0 0 0 0 0 0 q h 0 0 q h", // 5
    "0 0 0 0 0 0 0 0 0 d 0 h 0 d 0 e", // 6
    "0 0 0 0 0 0 0 r 0 0 q h 0 d 0 e", // 7
    "0 0 0 0 0 0 0 0 0 0 h h 0 0 t t", // 8
    "0 0 0 0 0 0 0 0 0 0 q h 0 0 q h", // 9
    "0 0 0 0 0 0 0 0 0 0 t t 0 0 q e", // A
    "0 0 0 0 0 0 0 0 0 0 q t 0 0 0 e", // B
    "0 0 0 0 0 0 0 0 0 0 q h 0 0 q t", // C
    "0 0 0 0 0 0 0 0 0 0 q h 0 0 0 h", // D
    "0 0 0 0 0 0 0 0 0 0 q h 0 0 0 e", // E
    "0 0 0 0 0 0 0 0 0 0 0 h 0 0 0 e", // F
};
// clang-format on
