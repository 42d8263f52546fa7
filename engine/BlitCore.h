#pragma once
// The machinery behind the blitters: block placement and clipping, the four walks
// and the blend policies. Every routine is one walk driver instantiated with one
// blend; the blend's per-pixel work is inlined, the walk is fixed at compile time.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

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

// The same two mixes with only non-negative terms (s * 256 is a whole multiple of
// 256, so t + floor((s - t) * a / 256) = floor((t * (256 - a) + s * a) / 256)).
// They give identical bytes and let the compiler use narrow unsigned lanes.
inline uint8_t MixU8(unsigned t, unsigned s, unsigned a) { return static_cast<uint8_t>((t * (256 - a) + s * a) >> 8); }
// For k up to 65025, in 16-bit steps: the high half of |s - t| * k rounded toward
// minus infinity (rounded up when taken away).
inline uint8_t MixU16(uint16_t t, uint16_t s, uint16_t k) {
  const bool up = s >= t;
  const uint16_t d = static_cast<uint16_t>(up ? s - t : t - s);
  const uint32_t product = static_cast<uint32_t>(d) * k;
  const uint16_t high = static_cast<uint16_t>(product >> 16);
  const uint16_t low = static_cast<uint16_t>(product);
  return static_cast<uint8_t>(up ? t + high : t - high - (low != 0));
}

// ---- Blend policies --------------------------------------------------------
// What a routine's parameters give a blend: the source's key, the opacity and
// the ramp. Every blend builds itself from them with Make.
struct Args {
  uint32_t key = 0;
  unsigned a = 0;
  const uint32_t* ramp = nullptr;
};

// A blend works channel by channel: Param(s, m) gives the per-pixel value from
// the pixel's source colour s (blue, green, red) and plane value m, and
// Channel(t, s, p) the new target channel. kParamPerPixel false means Param
// does not depend on the pixel (it is computed once per row).

struct CopyBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = false;
  static constexpr bool kParamPerPixel = false;
  using Param = uint8_t;
  Param Get(const uint8_t*, int) const { return 0; }
  static uint8_t Channel(unsigned, unsigned s, unsigned) { return static_cast<uint8_t>(s); }
  static CopyBlend Make(const Args& args) { (void)args; return {}; }
};

struct AlphaBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = false;
  static constexpr bool kParamPerPixel = false;
  using Param = uint16_t;
  unsigned a;
  Param Get(const uint8_t*, int) const { return static_cast<Param>(a); }
  static uint8_t Channel(unsigned t, unsigned s, unsigned p) { return MixU8(t, s, p); }
  static AlphaBlend Make(const Args& args) { return {args.a}; }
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
  static constexpr bool kParamPerPixel = true;
  using Param = uint8_t;
  KeyTest key;
  Param Get(const uint8_t* s, int) const { return key.Matches(s) ? 1 : 0; }  // 1: keep the target
  static uint8_t Channel(unsigned t, unsigned s, unsigned p) { return static_cast<uint8_t>(p ? t : s); }
  static ColorKeyBlend Make(const Args& args) { return {KeyTest(args.key)}; }
};

struct ColorKeyAlphaBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = false;
  static constexpr bool kParamPerPixel = true;
  using Param = uint16_t;
  KeyTest key;
  unsigned a;
  // A matching pixel mixes with opacity 0, which leaves the target as it is.
  Param Get(const uint8_t* s, int) const { return static_cast<Param>(key.Matches(s) ? 0 : a); }
  static uint8_t Channel(unsigned t, unsigned s, unsigned p) { return MixU8(t, s, p); }
  static ColorKeyAlphaBlend Make(const Args& args) { return {KeyTest(args.key), args.a}; }
};

struct MaskedBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = true;
  static constexpr bool kParamPerPixel = true;
  using Param = uint8_t;
  Param Get(const uint8_t*, int m) const { return static_cast<Param>(m); }
  // s + ((t - s) * m shr 8); m = 0 gives s by itself, only m = 255 must skip.
  static uint8_t Channel(unsigned t, unsigned s, unsigned m) {
    return m == 255 ? static_cast<uint8_t>(t) : MixU8(s, t, m);
  }
  static MaskedBlend Make(const Args& args) { (void)args; return {}; }
};

struct MaskedAlphaBlend {
  static constexpr Source kSource = Source::Colour;
  static constexpr bool kMask = true;
  static constexpr bool kParamPerPixel = true;
  using Param = uint16_t;
  unsigned a;
  // m = 255 gives k = 0, which leaves the target as it is.
  Param Get(const uint8_t*, int m) const { return static_cast<Param>((255 - m) * a); }
  static uint8_t Channel(unsigned t, unsigned s, unsigned k) { return MixU16(t, s, k); }
  static MaskedAlphaBlend Make(const Args& args) { return {args.a}; }
};

struct ShadowBlend {
  static constexpr Source kSource = Source::None;
  static constexpr bool kMask = true;
  static constexpr bool kParamPerPixel = true;
  using Param = uint8_t;
  Param Get(const uint8_t*, int m) const { return static_cast<Param>(m); }
  static uint8_t Channel(unsigned t, unsigned, unsigned m) {
    return static_cast<uint8_t>(m == 255 ? t : (t * m) >> 8);
  }
  static ShadowBlend Make(const Args& args) { (void)args; return {}; }
};

struct LightBlend {
  static constexpr Source kSource = Source::None;
  static constexpr bool kMask = true;
  static constexpr bool kParamPerPixel = true;
  using Param = uint8_t;
  Param Get(const uint8_t*, int m) const { return static_cast<Param>(m); }
  // m = 0 leaves the target by itself.
  static uint8_t Channel(unsigned t, unsigned, unsigned m) { return MixU8(t, 255, m); }
  static LightBlend Make(const Args& args) { (void)args; return {}; }
};

// Ramp blends: the masked blends fed with the ramp colour of each grey value.
template <class Inner>
struct Ramp : Inner {
  static constexpr Source kSource = Source::Grey;
  const uint32_t* ramp = nullptr;
  bool Ready() const { return ramp != nullptr; }
  static Ramp Make(const Args& args) {
    Ramp r{Inner::Make(args)};
    r.ramp = args.ramp;
    return r;
  }
};
using RampBlend = Ramp<MaskedBlend>;
using RampAlphaBlend = Ramp<MaskedAlphaBlend>;

// Indexed blends: the colour blend fed with the palette colour of each index.
template <class Inner>
struct Indexed : Inner {
  static constexpr Source kSource = Source::Index;
  static Indexed Make(const Args& args) { return Indexed{Inner::Make(args)}; }
};

// ---- Walk driver -----------------------------------------------------------

// The walked row: the source item and plane value of pixel j are at s + kDc *
// (item size) * j and m + kDc * j.
struct RowSource {
  const uint8_t* s = nullptr;  // colour bytes, grey values or indexes
  const uint8_t* m = nullptr;  // plane values
  const uint8_t* palette = nullptr;
  const uint32_t* ramp = nullptr;
  ptrdiff_t sNext = 0, mNext = 0;  // byte steps to the next walked row of s and m
};

// Pixels are blended in runs of this many, through small buffers of source
// colours and per-channel parameters, so that the channel loop runs over plain
// bytes whatever the walk and the source layout.
constexpr int kRun = 256;
inline constexpr uint8_t kNoColour[kRun * 3] = {};

// Set while the routines in use may turn mirrored rows round with byte
// shuffles (SSSE3 and up): one instruction for five pixels where SSE2 alone
// takes thirteen.
extern bool g_shuffleMirrors;
// MirroredCopy with byte shuffles; only where the processor has SSSE3.
void MirroredCopyShuffled(uint8_t* d, const uint8_t* s, int w);

#if defined(__x86_64__) || defined(__i386__)
// Mirrored rows turned round by byte shuffles, five whole pixels (15 bytes) in
// one: each 16-byte store's spare last byte is rewritten by the next one, and
// the row's last 16 bytes are put together from two loads, so no store reaches
// past the row and no load past the walked pixels. Wider builds inline these.

// Pixels 0 to 4 of a load that starts one byte below the walk's fifth pixel.
__attribute__((target("ssse3"))) inline __m128i MirrorFiveControl() {
  return _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, -128);
}

// The row's last 16 bytes: the last five walked pixels and the top byte of the
// sixth last; low is the lowest walked pixel (the row's last).
__attribute__((target("ssse3"))) inline __m128i MirroredRowEnd(const uint8_t* low) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low + 2));
  const __m128i pickA = _mm_setr_epi8(-128, 12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2);
  const __m128i pickB = _mm_setr_epi8(15, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128, -128,
                                      -128, -128, -128);
  return _mm_or_si128(_mm_shuffle_epi8(a, pickA), _mm_shuffle_epi8(b, pickB));
}
#endif

// w pixels walked right to left from s (pixel j at s - 3j) into d, in order.
inline void MirroredCopy(uint8_t* d, const uint8_t* s, int w) {
  int j = 0;
#if defined(__SSE2__)
  if (g_shuffleMirrors && w >= 6) {
    MirroredCopyShuffled(d, s, w);
    return;
  }
  // Five pixels at a time, turned round by byte shifts within one 16-byte load
  // that starts a byte below the fifth pixel; each 16-byte store's spare last
  // byte is rewritten by the next one.
  const __m128i p0 = _mm_setr_epi8(-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i p1 = _mm_slli_si128(p0, 3), p2 = _mm_slli_si128(p0, 6), p3 = _mm_slli_si128(p0, 9),
                p4 = _mm_slli_si128(p0, 12);
  for (; 3 * j + 16 <= 3 * w; j += 5) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s - 3 * j - 13));
    __m128i r = _mm_srli_si128(v, 13);                           // pixel j: bytes 13 to 15
    r = _mm_or_si128(r, _mm_and_si128(_mm_srli_si128(v, 7), p1));  // j + 1: 10 to 12
    r = _mm_or_si128(r, _mm_and_si128(_mm_srli_si128(v, 1), p2));  // j + 2: 7 to 9
    r = _mm_or_si128(r, _mm_and_si128(_mm_slli_si128(v, 5), p3));  // j + 3: 4 to 6
    r = _mm_or_si128(r, _mm_and_si128(_mm_slli_si128(v, 11), p4)); // j + 4: 1 to 3
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * j), r);
  }
#endif
  // The rest pixel by pixel, each as one 32-bit word read from a byte below it
  // (its spare byte rewritten by the next pixel), the last one on its own.
  for (; j + 1 < w; ++j) {
    uint32_t v;
    std::memcpy(&v, s - 3 * j - 1, 4);
    if constexpr (std::endian::native == std::endian::little) {
      v >>= 8;
    } else {
      v <<= 8;
    }
    std::memcpy(d + 3 * j, &v, 4);
  }
  if (j < w) std::memcpy(d + 3 * j, s - 3 * j, 3);
}

template <class Blend, int kDc>
inline void BlendRow(const Blend& blend, uint8_t* d, const RowSource& src, int w) {
  using Param = typename Blend::Param;
  constexpr bool kDirect = Blend::kSource == Source::Colour && kDc == 1;  // colours usable in place
  constexpr bool kNeedColours = Blend::kSource != Source::None;
  if constexpr (std::is_same_v<Blend, CopyBlend>) {
    // Whole rows move at once.
    if constexpr (kDc == 1) {
      std::memmove(d, src.s, static_cast<size_t>(w) * 3);
    } else {
      MirroredCopy(d, src.s, w);
    }
    return;
  }
  alignas(32) uint8_t colours[kRun * 3];
  alignas(32) Param params[kRun * 3];
  Param rowParam = 0;
  if constexpr (!Blend::kParamPerPixel) rowParam = blend.Get(nullptr, 0);

  for (int j0 = 0; j0 < w; j0 += kRun) {
    const int n = std::min(kRun, w - j0);
    const uint8_t* sc = kNoColour;  // the shadow and light kinds read no colour
    if constexpr (kDirect) {
      sc = src.s + 3 * j0;
    } else if constexpr (Blend::kSource == Source::Colour) {
      MirroredCopy(colours, src.s + 3 * kDc * j0, n);  // a mirrored walk
      sc = colours;
    } else if constexpr (kNeedColours) {
      for (int jj = 0; jj < n; ++jj) {
        const int j = kDc * (j0 + jj);
        const uint8_t* p;
        if constexpr (Blend::kSource == Source::Colour) {
          p = src.s + 3 * j;
        } else if constexpr (Blend::kSource == Source::Index) {
          p = src.palette + 3 * src.s[j];
        } else {
          const uint32_t v = src.ramp[src.s[j]];
          colours[3 * jj] = static_cast<uint8_t>(v);
          colours[3 * jj + 1] = static_cast<uint8_t>(v >> 8);
          colours[3 * jj + 2] = static_cast<uint8_t>(v >> 16);
          continue;
        }
        colours[3 * jj] = p[0];
        colours[3 * jj + 1] = p[1];
        colours[3 * jj + 2] = p[2];
      }
      sc = colours;
    }
    uint8_t* __restrict dd = d + 3 * j0;
    const uint8_t* __restrict ss = sc;
    const int bytes = 3 * n;
    if constexpr (std::is_base_of_v<CopyBlend, Blend>) {
      std::memcpy(dd, ss, static_cast<size_t>(bytes));  // palette colours from our own buffer
    } else if constexpr (!Blend::kParamPerPixel) {
      const unsigned p = rowParam;
      for (int k = 0; k < bytes; ++k) dd[k] = Blend::Channel(dd[k], ss[k], p);
    } else {
      for (int jj = 0; jj < n; ++jj) {
        int m = 0;
        if constexpr (Blend::kMask) m = src.m[kDc * (j0 + jj)];
        const Param p = blend.Get(ss + 3 * jj, m);
        params[3 * jj] = p;
        params[3 * jj + 1] = p;
        params[3 * jj + 2] = p;
      }
      const Param* __restrict pp = params;
      for (int k = 0; k < bytes; ++k) dd[k] = Blend::Channel(dd[k], ss[k], pp[k]);
    }
  }
}

// Places and clips the block, sets up one pointer per plane and hands every
// row to row(d, src, w): the target row, the walked source row, the block width.
// The fast paths share this walk and differ only in the row routine.
template <class Blend, bool FX, bool FY, class RowFn>
void Walk(OBitmap& target, const OBitmap& source, int x, int y, const ORect* area, const Blend& blend, RowFn&& row) {
  uint8_t* const tbits = target.GetBits();
  if (!tbits) return;
  if constexpr (requires { blend.Ready(); }) {
    if (!blend.Ready()) return;
  }
  const int ws = source.width;
  const int hs = source.height;
  Block b;
  if (!PlaceBlock(target.width, target.height, x, y, ws, hs, ws, hs, area, b)) return;

  constexpr int kDr = FY ? -1 : 1;
  const int c0 = FX ? ws - 1 - b.sx : b.sx;
  const int r0 = FY ? hs - 1 - b.sy : b.sy;

  // Offsets rather than pointers, so that nothing points outside a plane.
  RowSource src;
  const uint8_t* sbase = nullptr;
  ptrdiff_t soff = 0, sstep = 0;
  if constexpr (Blend::kSource != Source::None) {
    const uint8_t* bits = source.GetBits();
    if (!bits) return;
    ptrdiff_t pitch = source.GetPitch();
    int itemBytes = 1;
    if constexpr (Blend::kSource == Source::Colour) itemBytes = 3;
    if constexpr (Blend::kSource == Source::Grey) {
      pitch = ws;
      src.ramp = blend.ramp;
    }
    if constexpr (Blend::kSource == Source::Index) {
      const int indexStart = bits[0] | (bits[1] << 8);
      src.palette = bits + 2;
      bits += indexStart;
    }
    sbase = bits;
    soff = static_cast<ptrdiff_t>(r0) * pitch + static_cast<ptrdiff_t>(c0) * itemBytes;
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

  src.sNext = sstep;
  src.mNext = mstep;
  const ptrdiff_t tpitch = target.GetPitch();
  ptrdiff_t doff = static_cast<ptrdiff_t>(b.top) * tpitch + static_cast<ptrdiff_t>(b.left) * 3;
  if constexpr (std::is_same_v<Blend, CopyBlend> && !FX && !FY) {
    // Whole rows lying one after the other in both (a full frame): one copy,
    // which runs at memory speed without a call per row. Not where the two
    // overlap, since row by row is what the copy means there.
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(b.w) * 3, bytes = rowBytes * b.h;
    const uint8_t* from = sbase + soff;
    uint8_t* to = tbits + doff;
    const auto at = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
    if (tpitch == rowBytes && sstep == rowBytes &&
        (at(to) + static_cast<uintptr_t>(bytes) <= at(from) || at(from) + static_cast<uintptr_t>(bytes) <= at(to))) {
      std::memcpy(to, from, static_cast<size_t>(bytes));
      return;
    }
  }
  for (int i = 0; i < b.h; ++i) {
    if constexpr (Blend::kSource != Source::None) src.s = sbase + soff;
    if constexpr (Blend::kMask) src.m = mbase + moff;
    row(tbits + doff, src, b.w);
    doff += tpitch;
    soff += sstep;
    moff += mstep;
  }
}

// The row source moved on by j walked pixels.
template <class Blend, int kDc>
RowSource Advance(const RowSource& src, int j) {
  RowSource out = src;
  constexpr int kItem = Blend::kSource == Source::Colour ? 3 : 1;
  if (out.s) out.s += kDc * kItem * j;
  if (out.m) out.m += kDc * j;
  return out;
}

// The portable routine: every row through BlendRow.
template <class Blend, bool FX, bool FY>
void Blit(OBitmap& target, const OBitmap& source, int x, int y, const ORect* area, const Blend& blend) {
  Walk<Blend, FX, FY>(target, source, x, y, area, blend, [&blend](uint8_t* d, const RowSource& src, int w) {
    BlendRow<Blend, FX ? -1 : 1>(blend, d, src, w);
  });
}

}  // namespace blit
