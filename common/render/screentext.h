#pragma once

#include <cstdint>

// Text drawn into the finished picture before it is presented: the status
// line and the info message, in the renderer's own 8x9 outlined font
// (glyphs for the codes 0x20-0x7F).

constexpr int FONT_CELL_WIDTH = 8;
constexpr int FONT_CELL_HEIGHT = 9;
constexpr int STATUS_LINE_CHARACTERS = 50;

// Draws glyph `code` (bit 7 ignored) with its top-left pixel at `cell` (a
// 16-bit pixel or a byte of mainScreen, by RenderSixteenBit).
void DrawFontGlyph(uint8_t* cell, uint8_t code);
void DrawStatusLine();
void DrawInfoMessage(const char* text);
// Formats the status line's text as DrawStatusLine would show it (before
// the cut to STATUS_LINE_CHARACTERS); returns its length.
int FormatStatusLine(char* buffer, int size);
