#pragma once
// 8.8 fixed point: 256 is one pixel, one frame or 1.0.
#include <cstdint>

struct OPoint {
  int32_t x = 0;
  int32_t y = 0;
};

constexpr int32_t kFixedOne = 256;

constexpr int32_t FixedWhole(int32_t v) { return v >> 8; }
constexpr int32_t FixedFrac(int32_t v) { return v & 255; }
constexpr int32_t FixedFromInt(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 8); }
constexpr int32_t FixedNeg(int32_t v) { return static_cast<int32_t>(0u - static_cast<uint32_t>(v)); }
constexpr bool FixedLess(int32_t a, int32_t b) { return a < b; }
constexpr bool FixedLessEq(int32_t a, int32_t b) { return a <= b; }
constexpr bool FixedGreaterEq(int32_t a, int32_t b) { return a >= b; }
constexpr bool FixedNotEq(int32_t a, int32_t b) { return a != b; }

constexpr void SetPoint(OPoint& p, int32_t x, int32_t y) {
  p.x = x;
  p.y = y;
}
constexpr void CopyPoint(OPoint& to, const OPoint& from) { to = from; }

// Rotates an 8.8 point by whole degrees with a freshly built 8.8 sine table.
OPoint& RotatePoint(OPoint& p, int angle);
OPoint ScalePoint(int32_t scale, const OPoint& p);

// Square roots in 8.8 in and out.
int32_t FixedSqrt(int32_t v);
int32_t FixedSqrtRounded(int32_t v);
// Integer square root of an unsigned 32-bit value.
uint32_t IntSqrt(uint32_t v);
