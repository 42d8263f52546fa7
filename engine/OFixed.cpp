#include "engine/OFixed.h"

#include "engine/OSinTable.h"

namespace {

// Products are taken in 64 bits so that large coordinates do not overflow;
// the shift of the full product is arithmetic.
int32_t MulShift8(int64_t a, int64_t b) { return static_cast<int32_t>((a * b) >> 8); }

// About half the bit length of v, used to seed the Newton steps.
int HalfBitCount(uint32_t v) {
  int n = 0;
  if (v >> 16) {
    n += 8;
    v >>= 16;
  }
  if (v > 255) {
    n += 4;
    v >>= 8;
  }
  if (v > 15) {
    n += 2;
    v >>= 4;
  }
  if (v > 3) n += 1;
  return n;
}

}  // namespace

OPoint& RotatePoint(OPoint& p, int angle) {
  const OSinTable table;
  const int64_t c = table.Cos(angle);
  const int64_t s = table.Sin(angle);
  const int32_t x = p.x;
  const int32_t y = p.y;
  p.x = MulShift8(x, c) + MulShift8(y, s);
  p.y = MulShift8(-static_cast<int64_t>(x), s) + MulShift8(y, c);
  return p;
}

OPoint ScalePoint(int32_t scale, const OPoint& p) { return OPoint{MulShift8(p.x, scale), MulShift8(p.y, scale)}; }

int32_t FixedSqrt(int32_t v) {
  if (v < 1) return 0;
  if (v < 64) return 65536 / FixedSqrt(65536 / v);
  int64_t g = v < 1024 ? v : (int64_t{256} << HalfBitCount(static_cast<uint32_t>(v) >> 8));
  const int64_t scaled = static_cast<int64_t>(v) * 256;
  for (int i = 0; i < 3; ++i) g = (scaled / g + g) / 2;
  return static_cast<int32_t>(g);
}

int32_t FixedSqrtRounded(int32_t v) {
  if (v < 64) return FixedSqrt(v);
  const int64_t n = (static_cast<int64_t>(v) + 128) >> 8;
  // Values below half a unit round to zero, whose root is zero (and must not divide).
  if (n == 0) return 0;
  int64_t g = n < 1024 ? n : (int64_t{1} << HalfBitCount(static_cast<uint32_t>(n)));
  for (int i = 0; i < 4; ++i) g = (n / g + g) / 2;
  return static_cast<int32_t>(((n / g + g) / 2) << 8);
}

uint32_t IntSqrt(uint32_t v) {
  if (v == 0) return 0;
  int k = 1;
  bool shifted = false;
  if (v < 32768) {
    v <<= 16;
    k = 9;
    shifted = true;
  }
  if (v < 0x800000) {
    v <<= 8;
    k = shifted ? 13 : 5;
  }
  if (v < 0x8000000) {
    v <<= 4;
    k += 2;
  }
  if (v < 0x20000000) {
    v <<= 2;
    k += 1;
  }
  const uint32_t g0 = v >> 15;
  const uint32_t g1 = (v / g0 + g0) >> 1;
  const uint32_t g2 = (v / g1 + g1) >> 1;
  return (v / g2 + g2) >> k;
}
