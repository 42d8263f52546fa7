#include "engine/SubpixelBlitters.h"

#include "engine/BlitCore.h"

namespace {

using blit::U8;

// The four weights of a 2 x 2 block; they sum to 65536.
struct Weights {
  int w00, w10, w01, w11;
  Weights(int fx, int fy)
      : w00(fx * fy), w10((256 - fx) * fy), w01(fx * (256 - fy)), w11((256 - fx) * (256 - fy)) {}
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
        d[c] = U8(blit::Mix8(s, d[c], m));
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
      d[c] = U8(blit::Mix16(d[c], s, k));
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
    for (int c = 0; c < 3; ++c) d[c] = U8(blit::Mix16(d[c], 255, k));
  }
};

template <class Kind, bool FX, bool FY>
void BlitSub(OBitmap& target, const OBitmap& source, int x, int y, int fx, int fy, const ORect* area, Kind kind) {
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
  blit::Block b;
  // Each target pixel also reads the pixel to its right and the one below.
  if (!blit::PlaceBlock(target.width, target.height, x, y, ws, hs, ws - 1, hs - 1, area, b)) return;
  const Weights weights(fx & 0xff, fy & 0xff);

  constexpr int kDc = FX ? -1 : 1;
  constexpr int kDr = FY ? -1 : 1;
  const int c0 = FX ? ws - 1 - b.sx : b.sx;
  const int r0 = FY ? hs - 1 - b.sy : b.sy;
  // Only the block's last column or row can have its neighbour outside the
  // source (when an area reaches the source's far edge); the edge pixel stands in.
  const int cLast = c0 + kDc * (b.w - 1);
  const int lastStep = (cLast + kDc < 0 || cLast + kDc >= ws) ? 0 : kDc;
  const int inner = lastStep == kDc ? b.w : b.w - 1;

  const ptrdiff_t tpitch = target.GetPitch();
  const ptrdiff_t cpitch = static_cast<ptrdiff_t>(ws) * 3;
  for (int i = 0; i < b.h; ++i) {
    const int r = r0 + kDr * i;
    const int rNext = (r + kDr < 0 || r + kDr >= hs) ? r : r + kDr;
    uint8_t* d = tbits + static_cast<ptrdiff_t>(b.top + i) * tpitch + static_cast<ptrdiff_t>(b.left) * 3;
    const uint8_t* ma = mbits + static_cast<ptrdiff_t>(r) * ws;
    const uint8_t* mb = mbits + static_cast<ptrdiff_t>(rNext) * ws;
    const uint8_t* ca = nullptr;
    const uint8_t* cb = nullptr;
    if constexpr (Kind::kColour) {
      ca = cbits + r * cpitch;
      cb = cbits + rNext * cpitch;
    }
    auto one = [&](int j, int step) {
      const int c = c0 + kDc * j;
      Quad q{nullptr, nullptr, nullptr, nullptr, ma[c], ma[c + step], mb[c], mb[c + step]};
      if constexpr (Kind::kColour) {
        q.a0 = ca + 3 * c;
        q.a1 = ca + 3 * (c + step);
        q.b0 = cb + 3 * c;
        q.b1 = cb + 3 * (c + step);
      }
      kind.Pixel(d + 3 * j, q, weights);
    };
    for (int j = 0; j < inner; ++j) one(j, kDc);
    if (inner < b.w) one(b.w - 1, 0);
  }
}

}  // namespace

#define LD_SUBPIXEL_WALKS(Name, MAKE, ...)                                                                   \
  void Name(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,           \
            __VA_ARGS__ const ORect* area) {                                                                 \
    BlitSub<decltype(MAKE), false, false>(target, source, x, y, fx, fy, area, MAKE);                         \
  }                                                                                                          \
  void Name##FlipX(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,    \
                   __VA_ARGS__ const ORect* area) {                                                          \
    BlitSub<decltype(MAKE), true, false>(target, source, x, y, fx, fy, area, MAKE);                          \
  }                                                                                                          \
  void Name##FlipY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,    \
                   __VA_ARGS__ const ORect* area) {                                                          \
    BlitSub<decltype(MAKE), false, true>(target, source, x, y, fx, fy, area, MAKE);                          \
  }                                                                                                          \
  void Name##FlipXY(OBitmap& target, const OBitmap& source, int16_t x, int16_t y, int16_t fx, int16_t fy,   \
                    __VA_ARGS__ const ORect* area) {                                                         \
    BlitSub<decltype(MAKE), true, true>(target, source, x, y, fx, fy, area, MAKE);                           \
  }

LD_SUBPIXEL_WALKS(BlitSubpixelMasked, (SubMasked{}), )
LD_SUBPIXEL_WALKS(BlitSubpixelMaskedAlpha, (SubMaskedAlpha{opacity}), uint8_t opacity, )
LD_SUBPIXEL_WALKS(BlitSubpixelShadow, (SubShadow{}), )
LD_SUBPIXEL_WALKS(BlitSubpixelLightAlpha, (SubLightAlpha{opacity}), uint8_t opacity, )
