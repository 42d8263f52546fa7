#pragma once
// The machinery behind the sub-pixel blitters: the weights of a 2 x 2 block, the
// per-pixel work of each kind and the walk that places and clips the block and
// hands every row to a row routine (the portable one below, or a faster build).
#include <cstddef>
#include <cstdint>

#include "app/ORect.h"
#include "engine/BlitCore.h"
#include "engine/OBitmap.h"

namespace blit::sub {

// The four weights of a 2 x 2 block; they sum to 65536.
struct Weights {
  int fx, fy;
  int w00, w10, w01, w11;
  Weights(int x, int y)
      : fx(x), fy(y), w00(x * y), w10((256 - x) * y), w01(x * (256 - y)), w11((256 - x) * (256 - y)) {}
  int Filter(int v00, int v10, int v01, int v11) const { return (w00 * v00 + w10 * v10 + w01 * v01 + w11 * v11) >> 16; }
};

// The 2 x 2 block of one target pixel: row a is the walked row, row b the next
// one the walk visits; column 0 the walked pixel, column 1 the next.
struct Quad {
  const uint8_t *a0, *a1, *b0, *b1;  // colour pixels (null for plane-only kinds)
  int ma0, ma1, mb0, mb1;            // plane values
};

// Per-pixel work of each kind. Pixel(d, q, weights) blends one target pixel.
struct SubMasked {
  static constexpr bool kColour = true;
  void Pixel(uint8_t* d, const Quad& q, const Weights& w) const {
    const int m = w.Filter(q.ma0, q.ma1, q.mb0, q.mb1);
    if (m == 255) return;
    for (int c = 0; c < 3; ++c) {
      if (m == 0) {
        d[c] = q.a0[c];  // a fully opaque block takes the walked pixel unfiltered
      } else {
        const int s = w.Filter(q.a0[c], q.a1[c], q.b0[c], q.b1[c]);
        d[c] = U8(Mix8(s, d[c], m));
      }
    }
  }
};

struct SubMaskedAlpha {
  static constexpr bool kColour = true;
  int a;
  void Pixel(uint8_t* d, const Quad& q, const Weights& w) const {
    const int m = w.Filter(q.ma0, q.ma1, q.mb0, q.mb1);
    const int k = (255 - m) * a;
    for (int c = 0; c < 3; ++c) {
      const int s = w.Filter(q.a0[c], q.a1[c], q.b0[c], q.b1[c]);
      d[c] = U8(Mix16(d[c], s, k));
    }
  }
};

struct SubShadow {
  static constexpr bool kColour = false;
  void Pixel(uint8_t* d, const Quad& q, const Weights& w) const {
    if (w.Filter(q.ma0, q.ma1, q.mb0, q.mb1) == 255) return;
    for (int c = 0; c < 3; ++c) d[c] = U8((d[c] * q.ma0) >> 8);  // the walked pixel's own value
  }
};

struct SubLightAlpha {
  static constexpr bool kColour = false;
  int a;
  void Pixel(uint8_t* d, const Quad& q, const Weights& w) const {
    const int k = a * w.Filter(q.ma0, q.ma1, q.mb0, q.mb1);
    for (int c = 0; c < 3; ++c) d[c] = U8(Mix16(d[c], 255, k));
  }
};

// One target row: the walked source rows a and b (b is a again at the source's
// last row), the walked column of the row's first pixel and the row's width;
// the first `inner` pixels have their right-hand neighbour inside the source,
// the rest take the edge pixel for it.
struct SubRow {
  const uint8_t *ca = nullptr, *cb = nullptr;  // colour rows (null for plane-only kinds)
  const uint8_t *ma = nullptr, *mb = nullptr;  // plane rows
  int c0 = 0, w = 0, inner = 0;
};

// The portable row: pixel by pixel.
template <class Kind, int kDc>
void PixelRow(const Kind& kind, const Weights& weights, uint8_t* d, const SubRow& row, int from) {
  auto one = [&](int j, int step) {
    const int c = row.c0 + kDc * j;
    Quad q{nullptr, nullptr, nullptr, nullptr, row.ma[c], row.ma[c + step], row.mb[c], row.mb[c + step]};
    if constexpr (Kind::kColour) {
      q.a0 = row.ca + 3 * c;
      q.a1 = row.ca + 3 * (c + step);
      q.b0 = row.cb + 3 * c;
      q.b1 = row.cb + 3 * (c + step);
    }
    kind.Pixel(d + 3 * j, q, weights);
  };
  for (int j = from; j < row.inner; ++j) one(j, kDc);
  if (row.inner < row.w) one(row.w - 1, 0);
}

// Places and clips the block and hands every row to rowFn(d, row).
template <class Kind, bool FX, bool FY, class RowFn>
void SubWalk(OBitmap& target, const OBitmap& source, int x, int y, const ORect* area, RowFn&& rowFn) {
  uint8_t* const tbits = target.GetBits();
  const uint8_t* const mbits = source.GetAlpha();
  if (!tbits || !mbits) return;
  const uint8_t* cbits = nullptr;
  if constexpr (Kind::kColour) {
    cbits = source.GetBits();
    if (!cbits) return;
  }
  const int ws = source.width;
  const int hs = source.height;
  Block b;
  // Each target pixel also reads the pixel to its right and the one below.
  if (!PlaceBlock(target.width, target.height, x, y, ws, hs, ws - 1, hs - 1, area, b)) return;

  constexpr int kDc = FX ? -1 : 1;
  constexpr int kDr = FY ? -1 : 1;
  SubRow row;
  row.c0 = FX ? ws - 1 - b.sx : b.sx;
  row.w = b.w;
  const int r0 = FY ? hs - 1 - b.sy : b.sy;
  // Only the block's last column or row can have its neighbour outside the
  // source (when an area reaches the source's far edge); the edge pixel stands in.
  const int cLast = row.c0 + kDc * (b.w - 1);
  row.inner = (cLast + kDc < 0 || cLast + kDc >= ws) ? b.w - 1 : b.w;

  const ptrdiff_t tpitch = target.GetPitch();
  const ptrdiff_t cpitch = static_cast<ptrdiff_t>(ws) * 3;
  for (int i = 0; i < b.h; ++i) {
    const int r = r0 + kDr * i;
    const int rNext = (r + kDr < 0 || r + kDr >= hs) ? r : r + kDr;
    row.ma = mbits + static_cast<ptrdiff_t>(r) * ws;
    row.mb = mbits + static_cast<ptrdiff_t>(rNext) * ws;
    if constexpr (Kind::kColour) {
      row.ca = cbits + r * cpitch;
      row.cb = cbits + rNext * cpitch;
    }
    rowFn(tbits + static_cast<ptrdiff_t>(b.top + i) * tpitch + static_cast<ptrdiff_t>(b.left) * 3, row);
  }
}

}  // namespace blit::sub
