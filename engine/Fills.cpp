/*
 * Fills rectangles, one-pixel horizontal or vertical lines and whole bitmaps of a
 * three-byte-per-pixel target with one colour, and keeps the size that GetFullRect reports. Each
 * public fill turns its shape into an inclusive block and cuts it to any clip rectangle.
 * FillClipped then cuts it to the target, and FillBlock writes it. The full-rectangle size is
 * file-wide state that SetFullRectSize writes and GetFullRect reads.
 */
#include "engine/Fills.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

int16_t gFullWidth = 800;
int16_t gFullHeight = 600;

// Fills the block [left, right] x [top, bottom] (inclusive, already inside the
// target). The first row is laid pixel by pixel, the others copied from it.
void FillBlock(OBitmap& target, uint32_t colour, int left, int top, int right, int bottom) {
  uint8_t* bits = target.GetBits();
  // After clipping, a block wholly off the target arrives inverted and is dropped here: left -20,
  // right -5 becomes left 0, right -5.
  if (!bits || right < left || bottom < top) return;
  const ptrdiff_t pitch = target.GetPitch();
  const uint8_t b = static_cast<uint8_t>(colour), g = static_cast<uint8_t>(colour >> 8),
                r = static_cast<uint8_t>(colour >> 16);
  const int w = right - left + 1;
  // Byte address of the block's top-left pixel: for top 1, left 2 and pitch 2400 that is 2400 + 6
  // = 2406.
  uint8_t* first = bits + static_cast<ptrdiff_t>(top) * pitch + static_cast<ptrdiff_t>(left) * 3;
  for (int j = 0; j < w; ++j) {
    first[3 * j] = b;
    first[3 * j + 1] = g;
    first[3 * j + 2] = r;
  }
  for (int i = top + 1; i <= bottom; ++i) {
    // Rows can be copied whole because every row of the block has the same width; stepping by the
    // pitch skips any row padding.
    std::memcpy(first + static_cast<ptrdiff_t>(i - top) * pitch, first, static_cast<size_t>(w) * 3);
  }
}

void FillClipped(OBitmap& target, uint32_t colour, int left, int top, int right, int bottom) {
  // For a rect (-5, 10, 900, 10) on an 800-wide target this fills columns 0 to 799 of row 10.
  FillBlock(target, colour, std::max(left, 0), std::max(top, 0), std::min(right, target.width - 1),
            std::min(bottom, target.height - 1));
}

}  // namespace

void FillRect(OBitmap& target, uint32_t colour, const ORect& rect) {
  FillClipped(target, colour, rect.left, rect.top, rect.right, rect.bottom);
}

void DrawLineHV(OBitmap& target, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t colour) {
  // Rows are tested first, so two equal points draw one pixel.
  if (y1 == y2) {
    FillClipped(target, colour, std::min(x1, x2), y1, std::max(x1, x2), y1);
  } else if (x1 == x2) {
    FillClipped(target, colour, x1, std::min(y1, y2), x1, std::max(y1, y2));
  }
}

void DrawLineHVClipped(OBitmap& target, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint32_t colour,
                       const ORect& clip) {
  int left, top, right, bottom;
  if (y1 == y2) {
    left = std::min(x1, x2);
    right = std::max(x1, x2);
    top = bottom = y1;
  } else if (x1 == x2) {
    left = right = x1;
    top = std::min(y1, y2);
    bottom = std::max(y1, y2);
  } else {
    return;
  }
  // Cut to the clip rectangle in both directions, then to the target.
  FillClipped(target, colour, std::max<int>(left, clip.left), std::max<int>(top, clip.top),
              std::min<int>(right, clip.right), std::min<int>(bottom, clip.bottom));
}

void FillBitmap(OBitmap& target, uint32_t colour) {
  FillBlock(target, colour, 0, 0, target.width - 1, target.height - 1);
}

ORect& GetFullRect(ORect& out) {
  out = ORect(0, 0, gFullWidth - 1, gFullHeight - 1);
  return out;
}

void SetFullRectSize(int16_t width, int16_t height) {
  gFullWidth = width;
  gFullHeight = height;
}
