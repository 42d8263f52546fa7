#pragma once
// The machinery behind the blitters: block placement and clipping, the four walks
// and the blend policies. Every routine is one walk driver instantiated with one
// blend; the blend's per-pixel work is inlined, the walk is fixed at compile time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/ORect.h"
#include "engine/OBitmap.h"

namespace blit {

// The target block to draw and the source pixel its top-left corner reads.
struct Block {
  int left = 0, top = 0, w = 0, h = 0;
  int sx = 0, sy = 0;
};

// Without an area the block is plainW x plainH at (x, y); with one it is the area
// cut to the placed source (placedW x placedH at (x, y)). Either way it is then
// cut to the target. False when nothing is left.
inline bool PlaceBlock(int targetW, int targetH, int x, int y, int placedW, int placedH, int plainW, int plainH,
                       const ORect* area, Block& b) {
  int l = x, t = y, r = x + plainW, bt = y + plainH;  // right and bottom exclusive
  if (area) {
    l = std::max<int>(area->left, x);
    t = std::max<int>(area->top, y);
    r = std::min<int>(area->right + 1, x + placedW);
    bt = std::min<int>(area->bottom + 1, y + placedH);
  }
  l = std::max(l, 0);
  t = std::max(t, 0);
  r = std::min(r, targetW);
  bt = std::min(bt, targetH);
  if (r <= l || bt <= t) return false;
  b.left = l;
  b.top = t;
  b.w = r - l;
  b.h = bt - t;
  b.sx = l - x;
  b.sy = t - y;
  return true;
}

// What a blend reads from the source besides the transparency plane.
enum class Source { None, Colour, Grey, Index };

inline uint8_t U8(int v) { return static_cast<uint8_t>(v); }

// t + ((s - t) * a shr 8)
inline int Mix8(int t, int s, int a) { return t + (((s - t) * a) >> 8); }
// t + ((s - t) * k shr 16), k being (255 - m) * a
inline int Mix16(int t, int s, int k) { return t + (((s - t) * k) >> 16); }

// ---- Blend policies --------------------------------------------------------
// Pixel(d, s, m) blends one pixel: d the target's three bytes, s the source item
// (three colour bytes, a grey byte or an index), m the transparency byte.
// A policy may add RowForward for the as-is column direction.

struct CopyBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = false;
  void Pixel(uint8_t* d, const uint8_t* s, int) const {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
  void RowForward(uint8_t* d, const uint8_t* s, const uint8_t*, int w) const {
    std::memmove(d, s, static_cast<size_t>(w) * 3);
  }
};

struct AlphaBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = false;
  int a;
  void Pixel(uint8_t* d, const uint8_t* s, int) const {
    for (int c = 0; c < 3; ++c) d[c] = U8(Mix8(d[c], s[c], a));
  }
  // Channels line up byte for byte when the walk runs forward.
  void RowForward(uint8_t* __restrict d, const uint8_t* __restrict s, const uint8_t*, int w) const {
    const int n = w * 3;
    const int k = a;
    for (int i = 0; i < n; ++i) d[i] = U8(Mix8(d[i], s[i], k));
  }
};

struct KeyTest {
  uint8_t kb, kg, kr;
  explicit KeyTest(uint32_t key)
      : kb(static_cast<uint8_t>(key)), kg(static_cast<uint8_t>(key >> 8)), kr(static_cast<uint8_t>(key >> 16)) {}
  bool Matches(const uint8_t* s) const { return s[0] == kb && s[1] == kg && s[2] == kr; }
};

struct ColorKeyBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = false;
  KeyTest key;
  void Pixel(uint8_t* d, const uint8_t* s, int) const {
    const bool keep = key.Matches(s);
    for (int c = 0; c < 3; ++c) d[c] = keep ? d[c] : s[c];
  }
};

struct ColorKeyAlphaBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = false;
  KeyTest key;
  int a;
  void Pixel(uint8_t* d, const uint8_t* s, int) const {
    const int k = key.Matches(s) ? 0 : a;  // opacity 0 leaves the target as it is
    for (int c = 0; c < 3; ++c) d[c] = U8(Mix8(d[c], s[c], k));
  }
};

struct MaskedBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = true;
  // m = 0 falls out of the formula as t = s; only m = 255 needs the skip.
  void Pixel(uint8_t* d, const uint8_t* s, int m) const {
    for (int c = 0; c < 3; ++c) {
      const int t = d[c];
      d[c] = U8(m == 255 ? t : Mix8(s[c], t, m));
    }
  }
};

struct MaskedAlphaBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = true;
  int a;
  // m = 255 gives a zero weight, which leaves the target unchanged by itself.
  void Pixel(uint8_t* d, const uint8_t* s, int m) const {
    const int k = (255 - m) * a;
    for (int c = 0; c < 3; ++c) d[c] = U8(Mix16(d[c], s[c], k));
  }
};

struct ShadowBlend {
  static constexpr Source kSource = Source::None;
  static constexpr bool kMask = true;
  void Pixel(uint8_t* d, const uint8_t*, int m) const {
    for (int c = 0; c < 3; ++c) {
      const int t = d[c];
      d[c] = U8(m == 255 ? t : (t * m) >> 8);
    }
  }
};

struct LightBlend {
  static constexpr Source kSource = Source::None;
  static constexpr bool kMask = true;
  void Pixel(uint8_t* d, const uint8_t*, int m) const {
    for (int c = 0; c < 3; ++c) d[c] = U8(Mix8(d[c], 255, m));
  }
};

// A ramp entry 0x00RRGGBB as the three bytes blue, green, red.
struct RampColour {
  const uint32_t* ramp;
  bool Ready() const { return ramp != nullptr; }
  void Get(int g, int out[3]) const {
    const uint32_t v = ramp[g];
    out[0] = static_cast<int>(v & 0xff);
    out[1] = static_cast<int>((v >> 8) & 0xff);
    out[2] = static_cast<int>((v >> 16) & 0xff);
  }
};

struct RampBlend {
  static constexpr Source kSource = Source::Grey;
  static constexpr bool kMask = true;
  RampColour ramp;
  bool Ready() const { return ramp.Ready(); }
  void Pixel(uint8_t* d, const uint8_t* s, int m) const {
    int c3[3];
    ramp.Get(*s, c3);
    for (int c = 0; c < 3; ++c) {
      const int t = d[c];
      d[c] = U8(m == 255 ? t : Mix8(c3[c], t, m));
    }
  }
};

struct RampAlphaBlend {
  static constexpr Source kSource = Source::Grey;
  static constexpr bool kMask = true;
  RampColour ramp;
  bool Ready() const { return ramp.Ready(); }
  int a;
  void Pixel(uint8_t* d, const uint8_t* s, int m) const {
    int c3[3];
    ramp.Get(*s, c3);
    const int k = (255 - m) * a;
    for (int c = 0; c < 3; ++c) d[c] = U8(Mix16(d[c], c3[c], k));
  }
};

// The colour blend Inner fed with the palette colour of each index.
template <class Inner>
struct Indexed {
  static constexpr Source kSource = Source::Index;
  static constexpr bool kMask = Inner::kMask;
  Inner inner;
  const uint8_t* palette = nullptr;  // set by the driver
  void Pixel(uint8_t* d, const uint8_t* s, int m) const { inner.Pixel(d, palette + 3 * *s, m); }
};

template <class B>
concept HasRowForward = requires(const B& b, uint8_t* d, const uint8_t* s, int w) { b.RowForward(d, s, s, w); };

// ---- Walk driver -----------------------------------------------------------

// One row of w pixels; the source and the plane are walked kDc items per pixel.
template <int kDc, int kSourceBytes, class Blend>
inline void RowPixels(const Blend& blend, uint8_t* __restrict d, const uint8_t* __restrict s,
                      const uint8_t* __restrict m, int w) {
  for (int j = 0; j < w; ++j) {
    const uint8_t* sj = nullptr;
    int mj = 0;
    if constexpr (kSourceBytes != 0) sj = s + kDc * kSourceBytes * j;
    if constexpr (Blend::kMask) mj = m[kDc * j];
    blend.Pixel(d + 3 * j, sj, mj);
  }
}

template <class Blend, bool FX, bool FY>
void Blit(OBitmap& target, const OBitmap& source, int x, int y, const ORect* area, Blend blend) {
  uint8_t* const tbits = target.GetBits();
  if (!tbits) return;
  if constexpr (requires { blend.Ready(); }) {
    if (!blend.Ready()) return;
  }
  const int ws = source.width;
  const int hs = source.height;
  Block b;
  if (!PlaceBlock(target.width, target.height, x, y, ws, hs, ws, hs, area, b)) return;

  constexpr int kDc = FX ? -1 : 1;
  constexpr int kDr = FY ? -1 : 1;
  const int c0 = FX ? ws - 1 - b.sx : b.sx;
  const int r0 = FY ? hs - 1 - b.sy : b.sy;

  // Offsets rather than pointers, so that nothing points outside a plane.
  const uint8_t* sbase = nullptr;
  ptrdiff_t soff = 0, sstep = 0;
  constexpr int kSourceBytes = Blend::kSource == Source::Colour ? 3 : 1;
  if constexpr (Blend::kSource != Source::None) {
    const uint8_t* bits = source.GetBits();
    if (!bits) return;
    ptrdiff_t pitch = source.GetPitch();
    if constexpr (Blend::kSource == Source::Grey) pitch = ws;
    if constexpr (Blend::kSource == Source::Index) {
      const int indexStart = bits[0] | (bits[1] << 8);
      blend.palette = bits + 2;
      bits += indexStart;
    }
    sbase = bits;
    soff = static_cast<ptrdiff_t>(r0) * pitch + static_cast<ptrdiff_t>(c0) * kSourceBytes;
    sstep = kDr * pitch;
  }
  const uint8_t* mbase = nullptr;
  ptrdiff_t moff = 0, mstep = 0;
  if constexpr (Blend::kMask) {
    mbase = source.GetAlpha();
    if (!mbase) return;
    moff = static_cast<ptrdiff_t>(r0) * ws + c0;
    mstep = kDr * ws;
  }

  const ptrdiff_t tpitch = target.GetPitch();
  ptrdiff_t doff = static_cast<ptrdiff_t>(b.top) * tpitch + static_cast<ptrdiff_t>(b.left) * 3;
  const int w = b.w;
  for (int i = 0; i < b.h; ++i) {
    const uint8_t* s = nullptr;
    const uint8_t* m = nullptr;
    if constexpr (Blend::kSource != Source::None) s = sbase + soff;
    if constexpr (Blend::kMask) m = mbase + moff;
    if constexpr (!FX && HasRowForward<Blend>) {
      blend.RowForward(tbits + doff, s, m, w);
    } else {
      RowPixels<kDc, Blend::kSource == Source::None ? 0 : kSourceBytes>(blend, tbits + doff, s, m, w);
    }
    doff += tpitch;
    soff += sstep;
    moff += mstep;
  }
}

}  // namespace blit
