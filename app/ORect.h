#pragma once
// Screen rectangle of four signed 16-bit values; right and bottom are inclusive.
#include <algorithm>
#include <cstdint>

struct ORect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;

  constexpr ORect() = default;
  constexpr ORect(int l, int t, int r, int b)
      : left(static_cast<int16_t>(l)), top(static_cast<int16_t>(t)), right(static_cast<int16_t>(r)),
        bottom(static_cast<int16_t>(b)) {}

  constexpr void Set(int l, int t, int r, int b) { *this = ORect(l, t, r, b); }
  // right = left + width - 1, bottom = top + height - 1
  // Summed in 64 bits: a huge size from a damaged file must not overflow.
  constexpr void SetSize(int width, int height) {
    right = static_cast<int16_t>(int64_t{left} + width - 1);
    bottom = static_cast<int16_t>(int64_t{top} + height - 1);
  }
  constexpr void SetFromSize(int l, int t, int width, int height) {
    left = static_cast<int16_t>(l);
    top = static_cast<int16_t>(t);
    SetSize(width, height);
  }
  constexpr int16_t Width() const { return static_cast<int16_t>(right - left + 1); }
  constexpr int16_t Height() const { return static_cast<int16_t>(bottom - top + 1); }
  constexpr void Offset(int dx, int dy) {
    left = static_cast<int16_t>(left + dx);
    right = static_cast<int16_t>(right + dx);
    top = static_cast<int16_t>(top + dy);
    bottom = static_cast<int16_t>(bottom + dy);
  }
  constexpr bool Contains(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
  constexpr int Differs(const ORect& o) const {
    return (left != o.left || top != o.top || right != o.right || bottom != o.bottom) ? 1 : 0;
  }
  constexpr bool operator==(const ORect& o) const { return Differs(o) == 0; }

  // Rectangles that share only an edge row or column overlap.
  static constexpr int Overlaps(const ORect& a, const ORect& b) {
    if (a.top > b.bottom || a.right < b.left || b.top > a.bottom) return 0;
    return b.right >= a.left ? 1 : 0;
  }
  static constexpr int Union(ORect& out, const ORect& a, const ORect& b) {
    out = ORect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
    return 1;
  }
  // Leaves out untouched when the two do not meet.
  static constexpr int Intersect(ORect& out, const ORect& a, const ORect& b) {
    if (a.top > b.bottom || a.right < b.left || b.top > a.bottom || b.right < a.left) return 0;
    out = ORect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom));
    return 1;
  }
};
