#pragma once
// Plain drawing on 3-byte targets: rectangle fills, horizontal and vertical
// lines, and the full-window rectangle. Colours are 0x00RRGGBB, written as blue,
// green, red; the top byte is ignored. Nothing is drawn when the target has no
// pixels (an unlocked system bitmap).
#include <cstdint>

#include "app/ORect.h"
#include "engine/OBitmap.h"

// Fills the inclusive rectangle, cut to the target.
void FillRect(OBitmap& target, uint32_t colour, const ORect& rect);

// A one-pixel line between two points (both included) on one row or one column;
// a slanted line draws nothing. Cut to the target.
void DrawLineHV(OBitmap& target, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t colour);

// The same line cut to the clip rectangle (inclusive) as well as to the target.
void DrawLineHVClipped(OBitmap& target, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t colour,
                       const ORect& clip);

// Writes the colour into every pixel of the bitmap, row by row; the row
// padding is left alone.
void FillBitmap(OBitmap& target, uint32_t colour);

// {0, 0, width - 1, height - 1} of the window's client area.
ORect& GetFullRect(ORect& out);
// The window sets its client size here when it makes its back buffer (800 x 600
// until then).
void SetFullRectSize(int16_t width, int16_t height);
