// The whole-pixel blitters for processors with AVX2. Eight pixels at a time are
// widened to four bytes each (blue, green, red and a spare byte that is never
// stored), so that every walk, source layout and per-pixel parameter becomes a
// shuffle of whole 32-bit lanes; the blends then work on 16-bit channels. Row
// ends shorter than eight pixels go through the portable row routine, so both
// paths give the same bytes. Only these functions use AVX2 (by attribute, not by
// build flag), and they run only when the processor reports it.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/BlitCore.h"
#include "engine/BlitTable.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#define LD_AVX2 __attribute__((target("avx2")))

namespace blit {
namespace {

// ---- Moving eight pixels ---------------------------------------------------

// 24 bytes (eight 3-byte pixels) into eight 32-bit lanes; reads exactly 24 bytes.
LD_AVX2 inline __m256i Load8Pixels(const uint8_t* p) {
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16));
  __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
  // Upper half: bytes 12 to 23.
  v = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6));
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128,  //
                                          0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
  return _mm256_shuffle_epi8(v, spread);
}

// Eight lanes back to 24 bytes; writes exactly 24 bytes.
LD_AVX2 inline void Store8Pixels(uint8_t* p, __m256i v) {
  const __m256i squeeze = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128,  //
                                           0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128);
  v = _mm256_shuffle_epi8(v, squeeze);
  v = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 16), _mm256_extracti128_si256(v, 1));
}

// Eight bytes into eight lanes.
LD_AVX2 inline __m256i Load8Bytes(const uint8_t* p) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

LD_AVX2 inline __m256i Reverse8(__m256i v) {
  return _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

// Pixels j to j + 7 of the walk, whose first pixel is at p: forward, or
// backward from p (the eight lie below p in memory, the last one lowest).
template <int kDc>
LD_AVX2 inline __m256i WalkedPixels(const uint8_t* p, int j) {
  if constexpr (kDc == 1) return Load8Pixels(p + 3 * j);
  return Reverse8(Load8Pixels(p - 3 * (j + 7)));
}
template <int kDc>
LD_AVX2 inline __m256i WalkedBytes(const uint8_t* p, int j) {
  if constexpr (kDc == 1) return Load8Bytes(p + j);
  return Reverse8(Load8Bytes(p - (j + 7)));
}

// ---- 16-bit channel arithmetic ---------------------------------------------

struct Wide {
  __m256i lo, hi;
};

LD_AVX2 inline Wide Widen(__m256i v) {
  const __m256i z = _mm256_setzero_si256();
  return {_mm256_unpacklo_epi8(v, z), _mm256_unpackhi_epi8(v, z)};
}
LD_AVX2 inline __m256i Narrow(Wide w) { return _mm256_packus_epi16(w.lo, w.hi); }
// A per-pixel value (below 65536, one per lane) on each of the pixel's channels,
// laid out as Widen lays out the channels.
LD_AVX2 inline Wide PerChannel(__m256i perPixel) {
  const __m256i both = _mm256_or_si256(perPixel, _mm256_slli_epi32(perPixel, 16));
  return {_mm256_unpacklo_epi32(both, both), _mm256_unpackhi_epi32(both, both)};
}

// (t * (256 - p) + s * p) >> 8, p in 0 to 256: t + ((s - t) * p shr 8).
LD_AVX2 inline __m256i Mix8Half(__m256i t, __m256i s, __m256i p) {
  const __m256i q = _mm256_sub_epi16(_mm256_set1_epi16(256), p);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(t, q), _mm256_mullo_epi16(s, p)), 8);
}
LD_AVX2 inline __m256i Mix8(__m256i t, __m256i s, Wide p) {
  const Wide tw = Widen(t), sw = Widen(s);
  return Narrow({Mix8Half(tw.lo, sw.lo, p.lo), Mix8Half(tw.hi, sw.hi, p.hi)});
}

// t + ((s - t) * k shr 16), k below 65536: t + high(s k) - high(t k), less one
// where the low half of s k is below that of t k.
LD_AVX2 inline __m256i Mix16Half(__m256i t, __m256i s, __m256i k) {
  const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
  const __m256i ls = _mm256_xor_si256(_mm256_mullo_epi16(s, k), flip);
  const __m256i lt = _mm256_xor_si256(_mm256_mullo_epi16(t, k), flip);
  const __m256i borrow = _mm256_cmpgt_epi16(lt, ls);
  const __m256i high = _mm256_sub_epi16(_mm256_mulhi_epu16(s, k), _mm256_mulhi_epu16(t, k));
  return _mm256_add_epi16(_mm256_add_epi16(t, high), borrow);
}

// ---- Blends on eight pixels ------------------------------------------------
// t: target lanes, s: source colour lanes, m: plane values, key: -1 where the
// source colour matches the key.

template <class B>
struct Vec;

template <>
struct Vec<CopyBlend> {
  static constexpr bool kReadsTarget = false;
  explicit Vec(const CopyBlend&) {}
  LD_AVX2 __m256i operator()(__m256i, __m256i s, __m256i, __m256i) const { return s; }
};

template <>
struct Vec<AlphaBlend> {
  static constexpr bool kReadsTarget = true;
  unsigned a;
  explicit Vec(const AlphaBlend& b) : a(b.a) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i s, __m256i, __m256i) const {
    const __m256i p = _mm256_set1_epi16(static_cast<short>(a));
    return Mix8(t, s, {p, p});
  }
};

template <>
struct Vec<ColorKeyBlend> {
  static constexpr bool kReadsTarget = true;
  explicit Vec(const ColorKeyBlend&) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i s, __m256i, __m256i key) const {
    return _mm256_blendv_epi8(s, t, key);
  }
};

template <>
struct Vec<ColorKeyAlphaBlend> {
  static constexpr bool kReadsTarget = true;
  unsigned a;
  explicit Vec(const ColorKeyAlphaBlend& b) : a(b.a) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i s, __m256i, __m256i key) const {
    const __m256i p = _mm256_andnot_si256(key, _mm256_set1_epi32(static_cast<int>(a)));
    return Mix8(t, s, PerChannel(p));
  }
};

// 255 counts as 256, which keeps the target exactly.
LD_AVX2 inline __m256i OpaqueAs256(__m256i m) {
  const __m256i full = _mm256_cmpeq_epi32(m, _mm256_set1_epi32(255));
  return _mm256_sub_epi32(m, full);
}

template <>
struct Vec<MaskedBlend> {
  static constexpr bool kReadsTarget = true;
  explicit Vec(const MaskedBlend&) {}
  // s + ((t - s) * m shr 8)
  LD_AVX2 __m256i operator()(__m256i t, __m256i s, __m256i m, __m256i) const {
    return Mix8(s, t, PerChannel(OpaqueAs256(m)));
  }
};

template <>
struct Vec<MaskedAlphaBlend> {
  static constexpr bool kReadsTarget = true;
  unsigned a;
  explicit Vec(const MaskedAlphaBlend& b) : a(b.a) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i s, __m256i m, __m256i) const {
    const Wide mw = PerChannel(m);
    const __m256i c255 = _mm256_set1_epi16(255), av = _mm256_set1_epi16(static_cast<short>(a));
    const __m256i klo = _mm256_mullo_epi16(_mm256_sub_epi16(c255, mw.lo), av);
    const __m256i khi = _mm256_mullo_epi16(_mm256_sub_epi16(c255, mw.hi), av);
    const Wide tw = Widen(t), sw = Widen(s);
    return Narrow({Mix16Half(tw.lo, sw.lo, klo), Mix16Half(tw.hi, sw.hi, khi)});
  }
};

template <>
struct Vec<ShadowBlend> {
  static constexpr bool kReadsTarget = true;
  explicit Vec(const ShadowBlend&) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i, __m256i m, __m256i) const {
    const Wide p = PerChannel(OpaqueAs256(m));
    const Wide tw = Widen(t);
    return Narrow({_mm256_srli_epi16(_mm256_mullo_epi16(tw.lo, p.lo), 8),
                   _mm256_srli_epi16(_mm256_mullo_epi16(tw.hi, p.hi), 8)});
  }
};

template <>
struct Vec<LightBlend> {
  static constexpr bool kReadsTarget = true;
  explicit Vec(const LightBlend&) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i, __m256i m, __m256i) const {
    return Mix8(t, _mm256_set1_epi8(static_cast<char>(255)), PerChannel(m));
  }
};

// Ramp and indexed kinds blend as their colour kind.
template <class Inner>
struct Vec<Ramp<Inner>> : Vec<Inner> {
  explicit Vec(const Ramp<Inner>& b) : Vec<Inner>(b) {}
};
template <class Inner>
struct Vec<Indexed<Inner>> : Vec<Inner> {
  explicit Vec(const Indexed<Inner>& b) : Vec<Inner>(b) {}
};

template <class B>
constexpr bool kKeyed = std::is_base_of_v<ColorKeyBlend, B> || std::is_base_of_v<ColorKeyAlphaBlend, B>;

// ---- The row routine -------------------------------------------------------

template <class B, bool FX>
struct Avx2Row {
  static constexpr int kDc = FX ? -1 : 1;
  const B& blend;
  Vec<B> vec;
  __m256i key;
  // Indexed sources: the palette as 32-bit colours, the top byte set where the
  // colour matches the key; made on the first row.
  alignas(32) uint32_t lut[256];
  bool lutMade = false;

  LD_AVX2 explicit Avx2Row(const B& b) : blend(b), vec(b) {
    key = _mm256_setzero_si256();
    if constexpr (kKeyed<B>) {
      key = _mm256_set1_epi32(static_cast<int>(b.key.kb | b.key.kg << 8 | b.key.kr << 16));
    }
  }

  void MakeLut(const uint8_t* palette) {
    for (int i = 0; i < 256; ++i) {
      const uint8_t* p = palette + 3 * i;
      uint32_t v = p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
      if constexpr (kKeyed<B>) {
        if (blend.key.Matches(p)) v |= 0xFF000000u;
      }
      lut[i] = v;
    }
    lutMade = true;
  }

  LD_AVX2 void operator()(uint8_t* d, const RowSource& src, int w) {
    if constexpr (std::is_same_v<B, CopyBlend> && !FX) {
      std::memmove(d, src.s, static_cast<size_t>(w) * 3);
      return;
    }
    if constexpr (B::kSource == Source::Index) {
      if (!lutMade) MakeLut(src.palette);
    }
    int j = 0;
    for (; j + 8 <= w; j += 8) {
      __m256i s = _mm256_setzero_si256(), m = s, match = s;
      if constexpr (B::kSource == Source::Colour) {
        s = WalkedPixels<kDc>(src.s, j);
        if constexpr (kKeyed<B>) match = _mm256_cmpeq_epi32(s, key);
      } else if constexpr (B::kSource == Source::Index) {
        s = _mm256_i32gather_epi32(reinterpret_cast<const int*>(lut), WalkedBytes<kDc>(src.s, j), 4);
        if constexpr (kKeyed<B>) match = _mm256_srai_epi32(s, 31);
      } else if constexpr (B::kSource == Source::Grey) {
        s = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src.ramp), WalkedBytes<kDc>(src.s, j), 4);
      }
      if constexpr (B::kMask) m = WalkedBytes<kDc>(src.m, j);
      __m256i t = _mm256_setzero_si256();
      if constexpr (Vec<B>::kReadsTarget) t = Load8Pixels(d + 3 * j);
      Store8Pixels(d + 3 * j, vec(t, s, m, match));
    }
    if (j < w) BlendRow<B, kDc>(blend, d + 3 * j, Advance<B, kDc>(src, j), w - j);
  }
};

template <class B, bool FX, bool FY>
struct Avx2Routine {
  LD_AVX2 static void Run(OBitmap& t, const OBitmap& s, int x, int y, const ORect* area, const B& blend) {
    Avx2Row<B, FX> row(blend);
    Walk<B, FX, FY>(t, s, x, y, area, blend, row);
  }
};

}  // namespace

const BlitTable* Avx2Table() {
  static const BlitTable table = MakeTable<Avx2Routine>();
  return &table;
}

}  // namespace blit

#else

namespace blit {
const BlitTable* Avx2Table() { return nullptr; }
}  // namespace blit

#endif
