#pragma once

// The last occurrence of the one-byte character `c` in a zero-terminated
// Shift-JIS text, or null.  Double-byte characters (a lead byte 0x81-0x9F or
// 0xE0-0xFC followed by a trail byte 0x40-0x7E or 0x80-0xFC) are skipped
// whole, so a trail byte 0x5C is never taken for a backslash.
const char* FindLastCharSjis(const char* text, char c);
