// The whole-pixel blitters for processors with AVX2 (and sub-pixel ones, in
// the AVX2 build). Eight pixels at a time are widened to four bytes each (blue,
// green, red and a spare byte that is never stored), so that every walk, source
// layout and per-pixel parameter becomes a shuffle of whole 32-bit lanes; the
// blends then work on 16-bit channels. Row ends shorter than eight pixels go
// through the portable row routine, so every path gives the same bytes. Only
// these functions use the wider instructions (by attribute, not by build
// flag), and they run only when the processor reports them.
//
// This body is built twice, by files that first define:
// - LD_WIDE_TARGET: the instruction sets of the build, as a target attribute;
// - LD_WIDE_VBMI: 1 where the build may also permute bytes across 64 bytes
//   (AVX-512 VBMI), which turns mirrored runs round in one step per 32 bytes;
// - LD_WIDE_NS: a namespace of the build's own. The table entries made from
//   these routines are templates outside it, which the linker would otherwise
//   take as one and the same in both builds.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/BlitCore.h"
#include "engine/BlitTable.h"
#include "engine/SubpixelCore.h"

#if !defined(LD_WIDE_TARGET) || !defined(LD_WIDE_VBMI) || !defined(LD_WIDE_NS)
#error "define LD_WIDE_TARGET, LD_WIDE_VBMI and LD_WIDE_NS before including this body"
#endif

#include <immintrin.h>

#define LD_AVX2 __attribute__((target(LD_WIDE_TARGET)))
// For the row's parts, which the compiler would otherwise call apart in some
// walks and not others.
#define LD_INLINE __attribute__((always_inline)) inline

namespace blit {
namespace LD_WIDE_NS {
namespace {

// ---- Moving eight pixels ---------------------------------------------------

// 24 bytes (eight 3-byte pixels) into eight 32-bit lanes, in order or (kDc =
// -1) last pixel first; reads exactly 24 bytes. Bytes 0 to 15 go to one half
// and 8 to 23 to the other, so that one in-half shuffle spreads them.
template <int kDc = 1>
LD_AVX2 inline __m256i Load8Pixels(const uint8_t* p) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
  if constexpr (kDc == 1) {
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128,  //
                                            4, 5, 6, -128, 7, 8, 9, -128, 10, 11, 12, -128, 13, 14, 15, -128);
    return _mm256_shuffle_epi8(_mm256_set_m128i(high, low), spread);
  } else {
    const __m256i spread = _mm256_setr_epi8(13, 14, 15, -128, 10, 11, 12, -128, 7, 8, 9, -128, 4, 5, 6, -128,  //
                                            9, 10, 11, -128, 6, 7, 8, -128, 3, 4, 5, -128, 0, 1, 2, -128);
    return _mm256_shuffle_epi8(_mm256_set_m128i(low, high), spread);
  }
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

// Eight bytes into eight lanes, in order or (kDc = -1) last byte first.
template <int kDc = 1>
LD_AVX2 inline __m256i Load8Bytes(const uint8_t* p) {
  int64_t v;
  std::memcpy(&v, p, 8);
  constexpr char z = -128;
  const __m256i spread =
      kDc == 1 ? _mm256_setr_epi8(0, z, z, z, 1, z, z, z, 2, z, z, z, 3, z, z, z, 4, z, z, z, 5, z, z, z, 6, z, z, z, 7, z, z, z)
               : _mm256_setr_epi8(7, z, z, z, 6, z, z, z, 5, z, z, z, 4, z, z, z, 3, z, z, z, 2, z, z, z, 1, z, z, z, 0, z, z, z);
  return _mm256_shuffle_epi8(_mm256_set1_epi64x(v), spread);
}

// Pixels j to j + 7 of the walk, whose first pixel is at p: forward, or
// backward from p (the eight lie below p in memory, the last one lowest).
template <int kDc>
LD_AVX2 inline __m256i WalkedPixels(const uint8_t* p, int j) {
  if constexpr (kDc == 1) return Load8Pixels(p + 3 * j);
  return Load8Pixels<-1>(p - 3 * (j + 7));
}
template <int kDc>
LD_AVX2 inline __m256i WalkedBytes(const uint8_t* p, int j) {
  if constexpr (kDc == 1) return Load8Bytes(p + j);
  return Load8Bytes<-1>(p - (j + 7));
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

// t + ((s - t) * k shr 16), k below 65536. The signed high product takes k as
// k - 65536 when k >= 32768, which is made good by adding s - t back there.
LD_AVX2 inline __m256i Mix16Half(__m256i t, __m256i s, __m256i k) {
  const __m256i d = _mm256_sub_epi16(s, t);
  const __m256i high = _mm256_mulhi_epi16(d, k);
  const __m256i back = _mm256_and_si256(d, _mm256_srai_epi16(k, 15));
  return _mm256_add_epi16(_mm256_add_epi16(t, high), back);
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


// ---- Runs of 32 pixels in place ----------------------------------------------
// The colour kinds that need no per-pixel colour lookup (opacity, masked, shadow,
// light, mirrored copy) also work on the 3-byte pixels as they lie: 96 bytes,
// the plane values tripled to match by byte shuffles, channels split into even
// and odd bytes of 16-bit lanes.

// In a mirrored run of 32 walked pixels (96 bytes, the lowest walked pixel
// first in memory), where output byte ob comes from.
constexpr int MirroredRunByte(int ob) { return 3 * (31 - ob / 3) + ob % 3; }

// The lowest and highest run bytes that output bytes first to first + count - 1 come from.
struct RunSpan {
  int lo = 96, hi = 0;
};
constexpr RunSpan SpanOf(int first, int count) {
  RunSpan span;
  for (int ob = first; ob < first + count; ++ob) {
    span.lo = std::min(span.lo, MirroredRunByte(ob));
    span.hi = std::max(span.hi, MirroredRunByte(ob));
  }
  return span;
}

struct DirectTables {
  // Tripled plane values: run register k takes a 16-byte broadcast of the plane
  // at offset kForward[k] (or kBackward[k] for a mirrored walk).
  alignas(32) int8_t triple[2][3][32] = {};
  // Mirrored colours: output 16 bytes i come from two 16-byte loads of the run.
  alignas(32) int8_t rev[3][2][32] = {};  // [run register][load][byte]
  int revOffset[6][2] = {};
  // Output 16 bytes i need two more bytes than their first load holds, just
  // above it. Where the first load of the 16 bytes before (the run's next
  // bytes up) holds them, that load stands in for a second one.
  bool fromAbove[6] = {};
  static constexpr int kForward[3] = {0, 8, 16};
  static constexpr int kBackward[3] = {16, 8, 0};

  constexpr DirectTables() {
    for (int k = 0; k < 3; ++k) {
      for (int b = 0; b < 32; ++b) {
        const int p = (32 * k + b) / 3;  // walked pixel of this byte
        triple[0][k][b] = static_cast<int8_t>(p - kForward[k]);
        triple[1][k][b] = static_cast<int8_t>(31 - p - kBackward[k]);
      }
    }
    for (int i = 0; i < 6; ++i) {
      const auto [lo, hi] = SpanOf(16 * i, 16);
      revOffset[i][0] = std::min(lo, 80);
      revOffset[i][1] = std::max(hi - 15, 0);
      if (i > 0 && revOffset[i - 1][0] - revOffset[i][0] >= 2 && revOffset[i - 1][0] - revOffset[i][0] <= 16 &&
          hi <= revOffset[i - 1][0] + 15) {
        fromAbove[i] = true;
        revOffset[i][1] = revOffset[i - 1][0];
      }
      for (int b = 0; b < 16; ++b) {
        const int from = MirroredRunByte(16 * i + b);
        const int a = from - revOffset[i][0];
        const bool first = a >= 0 && a < 16;
        rev[i / 2][0][16 * (i % 2) + b] = static_cast<int8_t>(first ? a : -128);
        rev[i / 2][1][16 * (i % 2) + b] = static_cast<int8_t>(first ? -128 : from - revOffset[i][1]);
      }
    }
  }
};

// Made by the compiler: the load offsets become constants of the code.
constexpr DirectTables kTables;
// A 32-byte second load ending at its 16 bytes stays inside the run.
static_assert(kTables.fromAbove[0] || kTables.revOffset[0][1] >= 16);
static_assert(kTables.fromAbove[1] || kTables.revOffset[1][1] >= 16);
static_assert(kTables.fromAbove[2] || kTables.revOffset[2][1] >= 16);
static_assert(kTables.fromAbove[3] || kTables.revOffset[3][1] >= 16);
static_assert(kTables.fromAbove[4] || kTables.revOffset[4][1] >= 16);
static_assert(kTables.fromAbove[5] || kTables.revOffset[5][1] >= 16);

struct EvenOdd {
  __m256i e, o;
};
LD_AVX2 inline EvenOdd Split(__m256i x) {
  return {_mm256_and_si256(x, _mm256_set1_epi16(0x00FF)), _mm256_srli_epi16(x, 8)};
}
// Both halves must hold values below 256.
LD_AVX2 inline __m256i Join(__m256i e, __m256i o) { return _mm256_or_si256(e, _mm256_slli_epi16(o, 8)); }

// Plane values of 255 become 256 (which keeps the target exactly).
LD_AVX2 inline __m256i OpaqueAs256W(__m256i m) {
  return _mm256_sub_epi16(m, _mm256_cmpeq_epi16(m, _mm256_set1_epi16(255)));
}

template <class B>
struct DirectOp {
  static constexpr bool kHas = false;
};

template <>
struct DirectOp<CopyBlend> {
  static constexpr bool kHas = true;
  static constexpr bool kReadsTarget = false;
  explicit DirectOp(const CopyBlend&) {}
  LD_AVX2 __m256i operator()(__m256i, __m256i s, __m256i) const { return s; }
};

template <>
struct DirectOp<AlphaBlend> {
  static constexpr bool kHas = true;
  static constexpr bool kReadsTarget = true;
  unsigned a;
  explicit DirectOp(const AlphaBlend& b) : a(b.a) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i s, __m256i) const {
    const __m256i p = _mm256_set1_epi16(static_cast<short>(a));
    const EvenOdd tt = Split(t), ss = Split(s);
    return Join(Mix8Half(tt.e, ss.e, p), Mix8Half(tt.o, ss.o, p));
  }
};

template <>
struct DirectOp<MaskedBlend> {
  static constexpr bool kHas = true;
  static constexpr bool kReadsTarget = true;
  explicit DirectOp(const MaskedBlend&) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i s, __m256i m) const {
    const EvenOdd tt = Split(t), ss = Split(s), mm = Split(m);
    return Join(Mix8Half(ss.e, tt.e, OpaqueAs256W(mm.e)), Mix8Half(ss.o, tt.o, OpaqueAs256W(mm.o)));
  }
};

template <>
struct DirectOp<MaskedAlphaBlend> {
  static constexpr bool kHas = true;
  static constexpr bool kReadsTarget = true;
  unsigned a;
  explicit DirectOp(const MaskedAlphaBlend& b) : a(b.a) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i s, __m256i m) const {
    const __m256i av = _mm256_set1_epi16(static_cast<short>(a));
    // (255 - m) * a, formed on the bytes before splitting
    const EvenOdd tt = Split(t), ss = Split(s), kk = Split(_mm256_xor_si256(m, _mm256_set1_epi8(-1)));
    return Join(Mix16Half(tt.e, ss.e, _mm256_mullo_epi16(kk.e, av)),
                Mix16Half(tt.o, ss.o, _mm256_mullo_epi16(kk.o, av)));
  }
};

template <>
struct DirectOp<ShadowBlend> {
  static constexpr bool kHas = true;
  static constexpr bool kReadsTarget = true;
  explicit DirectOp(const ShadowBlend&) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i, __m256i m) const {
    const EvenOdd tt = Split(t), mm = Split(m);
    return Join(_mm256_srli_epi16(_mm256_mullo_epi16(tt.e, OpaqueAs256W(mm.e)), 8),
                _mm256_srli_epi16(_mm256_mullo_epi16(tt.o, OpaqueAs256W(mm.o)), 8));
  }
};

template <>
struct DirectOp<LightBlend> {
  static constexpr bool kHas = true;
  static constexpr bool kReadsTarget = true;
  explicit DirectOp(const LightBlend&) {}
  LD_AVX2 __m256i operator()(__m256i t, __m256i, __m256i m) const {
    const __m256i white = _mm256_set1_epi16(255);
    const EvenOdd tt = Split(t), mm = Split(m);
    return Join(Mix8Half(tt.e, white, mm.e), Mix8Half(tt.o, white, mm.o));
  }
};

// The 96 bytes of walked pixels j to j + 31 below p (a mirrored walk), in walk
// order: each 16 output bytes are picked from two 16-byte loads of the run.
// A 32-byte load whose upper half is output 16 bytes i's second load.
LD_AVX2 inline __m256i OwnSecond(const uint8_t* base, int i) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + kTables.revOffset[i][1] - 16));
}

LD_AVX2 inline void MirroredRun(const __m256i rev[3][2], const uint8_t* p, int j, __m256i out[3]) {
  const uint8_t* base = p - 3 * (j + 31);
  __m256i a_[3];
  for (int k = 0; k < 3; ++k) {
    const int lo = 2 * k, hi = 2 * k + 1;
    const __m256i a = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(base + kTables.revOffset[hi][0]),
                                          reinterpret_cast<const __m128i*>(base + kTables.revOffset[lo][0]));
    // The second loads: the first loads of the 16 bytes before where they hold
    // what is needed (this register's lower half, the last register's upper
    // half), else the upper half of a 32-byte load ending at the 16 bytes.
    __m256i b;
    if (kTables.fromAbove[lo] && kTables.fromAbove[hi]) {
      b = _mm256_permute2x128_si256(a_[k - 1], a, 0x21);
    } else if (kTables.fromAbove[lo]) {
      b = _mm256_permute2x128_si256(a_[k - 1], OwnSecond(base, hi), 0x31);
    } else if (kTables.fromAbove[hi]) {
      b = _mm256_permute2x128_si256(a, OwnSecond(base, lo), 0x03);
    } else {
      b = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(base + kTables.revOffset[hi][1]),
                              reinterpret_cast<const __m128i*>(base + kTables.revOffset[lo][1]));
    }
    a_[k] = a;
    out[k] = _mm256_or_si256(_mm256_shuffle_epi8(a, rev[k][0]), _mm256_shuffle_epi8(b, rev[k][1]));
  }
}

#if LD_WIDE_VBMI
// The same 96 bytes with byte permutes across two registers: each output 32
// bytes come from a 34-byte stretch of the run, loaded as two overlapping 32
// bytes that start and end inside it.
struct PermuteTables {
  alignas(32) int8_t pick[3][32] = {};
  int low[3] = {}, high[3] = {};  // offsets of the two loads in the run

  constexpr PermuteTables() {
    for (int k = 0; k < 3; ++k) {
      const RunSpan span = SpanOf(32 * k, 32);
      low[k] = span.lo;
      high[k] = span.hi - 31;
      for (int b = 0; b < 32; ++b) {
        const int from = MirroredRunByte(32 * k + b);
        pick[k][b] = static_cast<int8_t>(from - low[k] < 32 ? from - low[k] : 32 + from - high[k]);
      }
    }
  }
};
constexpr PermuteTables kPermute;
// Both loads of every output stay inside the run's 96 bytes.
static_assert(kPermute.low[0] + 32 <= 96 && kPermute.high[0] >= 0 && kPermute.high[0] + 32 <= 96);
static_assert(kPermute.low[1] + 32 <= 96 && kPermute.high[1] >= 0 && kPermute.high[1] + 32 <= 96);
static_assert(kPermute.low[2] + 32 <= 96 && kPermute.high[2] >= 0 && kPermute.high[2] + 32 <= 96);

LD_AVX2 inline void MirroredRunPermuted(const __m256i pick[3], const uint8_t* p, int j, __m256i out[3]) {
  const uint8_t* base = p - 3 * (j + 31);
  for (int k = 0; k < 3; ++k) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + kPermute.low[k]));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + kPermute.high[k]));
    out[k] = _mm256_permutex2var_epi8(a, pick[k], b);
  }
}
#endif

// A hint to fetch the cache line at p + offset; the address may lie past the
// plane (the last row has no next one), so it is formed as a number.
inline void Prefetch(const uint8_t* p, ptrdiff_t offset) {
  _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(offset)),
               _MM_HINT_T0);
}

// Hints for the source of a run of 32 pixels starting at walked pixel j. A
// mirrored walk reads against the order of the rows or of the bytes in memory,
// which the hardware's own fetching ahead follows poorly: the same run of the
// next walked row is fetched a row ahead, and a right-to-left row 256 bytes
// ahead as well.
// Narrower blocks (sprites) sit in the first-level cache anyway.
constexpr int kFetchAheadWidth = 128;

template <class B, int kDc, bool kMirroredRows>
inline void PrefetchAhead(const RowSource& src, int j) {
  if constexpr (kDc == -1 || kMirroredRows) {
    if constexpr (B::kSource != Source::None) {
      constexpr int kItem = B::kSource == Source::Colour ? 3 : 1;
      const ptrdiff_t at = kDc == 1 ? kItem * j : -kItem * (j + 31);
      Prefetch(src.s, src.sNext + at);
      if constexpr (kItem == 3) Prefetch(src.s, src.sNext + at + 64);
      if constexpr (kDc == -1) Prefetch(src.s, at - 256);
    }
    if constexpr (B::kMask) {
      const ptrdiff_t at = kDc == 1 ? j : -(j + 31);
      Prefetch(src.m, src.mNext + at);
    }
  }
}

// ---- Mirrored copies ----------------------------------------------------------
// Ten pixels per step with the shared five-pixel shuffle (BlitCore.h).

// w pixels walked right to left from src.s (pixel j at src.s - 3j) into d.
template <bool kMirroredRows>
LD_AVX2 void MirroredCopyRow(uint8_t* d, const RowSource& src, int w) {
  const uint8_t* const s = src.s;
  if (w < 6) {
    for (int j = 0; j < w; ++j) std::memcpy(d + 3 * j, s - 3 * j, 3);
    return;
  }
  const __m128i five = MirrorFiveControl();
  const __m256i ten = _mm256_broadcastsi128_si256(five);
  // Five pixels from walked pixel j on are loaded from s - 3 (j + 4) - 1.
  int j = 0;
  for (int ahead = 0; 3 * j + 31 <= 3 * w; j += 10, ahead -= 10) {
    if (ahead <= 0 && w >= kFetchAheadWidth) {
      PrefetchAhead<CopyBlend, -1, kMirroredRows>(src, j);
      ahead += 32;
    }
    const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(s - 3 * j - 28),
                                          reinterpret_cast<const __m128i*>(s - 3 * j - 13));
    const __m256i r = _mm256_shuffle_epi8(v, ten);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * j), _mm256_castsi256_si128(r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * j + 15), _mm256_extracti128_si256(r, 1));
  }
  if (3 * j + 16 <= 3 * w) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s - 3 * j - 13));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * j), _mm_shuffle_epi8(v, five));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * w - 16), MirroredRowEnd(s - 3 * (w - 1)));
}

// Blends whole runs of 32 pixels; returns how many pixels it did.
template <class B, int kDc, bool kMirroredRows>
LD_AVX2 LD_INLINE int DirectRuns(const DirectOp<B>& op, uint8_t* d, const RowSource& src, int w) {
  constexpr int kDir = kDc == 1 ? 0 : 1;
  // The shuffle controls stay in registers for the whole row.
  __m256i triple[3];
#if LD_WIDE_VBMI
  __m256i pick[3];
#else
  __m256i rev[3][2];
#endif
  for (int k = 0; k < 3; ++k) {
    triple[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kTables.triple[kDir][k]));
#if LD_WIDE_VBMI
    pick[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kPermute.pick[k]));
#else
    for (int l = 0; l < 2; ++l) rev[k][l] = _mm256_load_si256(reinterpret_cast<const __m256i*>(kTables.rev[k][l]));
#endif
  }
  int j = 0;
  for (; j + 32 <= w; j += 32) {
    if (w >= kFetchAheadWidth) PrefetchAhead<B, kDc, kMirroredRows>(src, j);
    __m256i s[3] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
    __m256i m[3] = {s[0], s[0], s[0]};
    if constexpr (B::kSource == Source::Colour) {
      if constexpr (kDc == 1) {
        for (int k = 0; k < 3; ++k) s[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src.s + 3 * j + 32 * k));
      } else {
#if LD_WIDE_VBMI
        MirroredRunPermuted(pick, src.s, j, s);
#else
        MirroredRun(rev, src.s, j, s);
#endif
      }
    }
    if constexpr (B::kMask) {
      const uint8_t* mb = kDc == 1 ? src.m + j : src.m - (j + 31);
      for (int k = 0; k < 3; ++k) {
        const int at = kDc == 1 ? DirectTables::kForward[k] : DirectTables::kBackward[k];
        const __m256i v = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mb + at)));
        m[k] = _mm256_shuffle_epi8(v, triple[k]);
      }
    }
    uint8_t* dd = d + 3 * j;
    for (int k = 0; k < 3; ++k) {
      __m256i t = _mm256_setzero_si256();
      if constexpr (DirectOp<B>::kReadsTarget) t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dd + 32 * k));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dd + 32 * k), op(t, s[k], m[k]));
    }
  }
  return j;
}

template <class B>
constexpr bool kKeyed = std::is_base_of_v<ColorKeyBlend, B> || std::is_base_of_v<ColorKeyAlphaBlend, B>;

// ---- The row routine -------------------------------------------------------

template <class B, bool FX, bool FY>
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

  // The blended target pixels j to j + 7 of the row.
  LD_AVX2 __m256i Block8(const uint8_t* d, const RowSource& src, int j) const {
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
    return vec(t, s, m, match);
  }

  LD_AVX2 void operator()(uint8_t* d, const RowSource& src, int w) {
    if constexpr (std::is_same_v<B, CopyBlend>) {
      if constexpr (FX) {
        MirroredCopyRow<FY>(d, src, w);
      } else {
        std::memmove(d, src.s, static_cast<size_t>(w) * 3);
      }
      return;
    }
    if constexpr (B::kSource == Source::Index) {
      if (!lutMade) MakeLut(src.palette);
    }
    // A row end short of eight pixels is done as the last eight, worked out
    // from the target as it was before the runs rewrite their first ones.
    const int runs = DirectOp<B>::kHas ? w / 32 * 32 : 0;
    const bool lastEight = w >= 8 && (w - runs) % 8 != 0;
    __m256i last = _mm256_setzero_si256();
    if (lastEight) last = Block8(d, src, w - 8);
    int j = 0;
    if constexpr (DirectOp<B>::kHas) j = DirectRuns<B, kDc, FY>(DirectOp<B>(blend), d, src, w);
    for (; j + 8 <= w; j += 8) {
      if ((j & 31) == 0 && w >= kFetchAheadWidth) PrefetchAhead<B, kDc, FY>(src, j);
      Store8Pixels(d + 3 * j, Block8(d, src, j));
    }
    if (lastEight) {
      Store8Pixels(d + 3 * (w - 8), last);
      j = w;
    }
    if (j < w) ShortRow(blend, d + 3 * j, Advance<B, kDc>(src, j), w - j);
  }

  // Rows under eight pixels, pixel by pixel; kept apart so that its buffers
  // do not weigh on every row's call.
  __attribute__((noinline, cold)) static void ShortRow(const B& b, uint8_t* d, const RowSource& src, int w) {
    BlendRow<B, kDc>(b, d, src, w);
  }
};

template <class B, bool FX, bool FY>
struct Avx2Routine {
  // The walk and the row routine in one body, so that what every row sets up
  // the same (the shuffle controls) is set up once.
  LD_AVX2 __attribute__((flatten)) static void Run(OBitmap& t, const OBitmap& s, int x, int y, const ORect* area, const B& blend) {
    Avx2Row<B, FX, FY> row(blend);
    Walk<B, FX, FY>(t, s, x, y, area, blend, row);
  }
};


// ---- Sub-pixel kinds ---------------------------------------------------------
// Eight target pixels at a time: the four corners of their 2 x 2 blocks are
// loaded as lanes whose spare byte holds the plane value, so one filter gives
// the filtered colour and the filtered plane value together.

template <class K, int kDc>
LD_AVX2 inline __m256i Corner(const uint8_t* colours, const uint8_t* plane, int col0, int j) {
  __m256i v = _mm256_slli_epi32(WalkedBytes<kDc>(plane + col0, j), 24);
  if constexpr (K::kColour) v = _mm256_or_si256(v, WalkedPixels<kDc>(colours + 3 * col0, j));
  return v;
}

// (fy (fx a0 + gx a1) + gy (fx b0 + gx b1)) shr 16, gx = 256 - fx, gy = 256 - fy:
// the row sums fit 16 bits; the high half of the total is the two high
// products plus the carry out of the two low ones.
LD_AVX2 inline __m256i FilterHalf(__m256i a0, __m256i a1, __m256i b0, __m256i b1, __m256i fx, __m256i gx,
                                  __m256i fy, __m256i gy) {
  const __m256i rowA = _mm256_add_epi16(_mm256_mullo_epi16(a0, fx), _mm256_mullo_epi16(a1, gx));
  const __m256i rowB = _mm256_add_epi16(_mm256_mullo_epi16(b0, fx), _mm256_mullo_epi16(b1, gx));
  const __m256i lowA = _mm256_mullo_epi16(rowA, fy);
  const __m256i low = _mm256_add_epi16(lowA, _mm256_mullo_epi16(rowB, gy));
  const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
  const __m256i carry = _mm256_cmpgt_epi16(_mm256_xor_si256(lowA, flip), _mm256_xor_si256(low, flip));
  const __m256i high = _mm256_add_epi16(_mm256_mulhi_epu16(rowA, fy), _mm256_mulhi_epu16(rowB, gy));
  return _mm256_sub_epi16(high, carry);
}

template <class K, int kDc>
struct Avx2SubRow {
  const K& kind;
  const sub::Weights& weights;

  // The blended target pixels j to j + 7.
  LD_AVX2 __m256i Block8(const uint8_t* d, const sub::SubRow& row, int j, __m256i fx, __m256i gx, __m256i fy,
                         __m256i gy) const {
    const __m256i a0 = Corner<K, kDc>(row.ca, row.ma, row.c0, j);
    const Wide wa0 = Widen(a0);
    const Wide wa1 = Widen(Corner<K, kDc>(row.ca, row.ma, row.c0 + kDc, j));
    const Wide wb0 = Widen(Corner<K, kDc>(row.cb, row.mb, row.c0, j));
    const Wide wb1 = Widen(Corner<K, kDc>(row.cb, row.mb, row.c0 + kDc, j));
    const Wide f{FilterHalf(wa0.lo, wa1.lo, wb0.lo, wb1.lo, fx, gx, fy, gy),
                 FilterHalf(wa0.hi, wa1.hi, wb0.hi, wb1.hi, fx, gx, fy, gy)};
    const __m256i filtered = Narrow(f);
    const __m256i m = _mm256_srli_epi32(filtered, 24);
    const __m256i t = Load8Pixels(d + 3 * j);
    __m256i r;
    if constexpr (std::is_same_v<K, sub::SubMasked>) {
      // A fully opaque block takes the walked pixel unfiltered.
      const __m256i colour = _mm256_blendv_epi8(filtered, a0, _mm256_cmpeq_epi32(m, _mm256_setzero_si256()));
      r = Mix8(colour, t, PerChannel(OpaqueAs256(m)));
    } else if constexpr (std::is_same_v<K, sub::SubMaskedAlpha>) {
      const __m256i k = _mm256_mullo_epi32(_mm256_sub_epi32(_mm256_set1_epi32(255), m),
                                           _mm256_set1_epi32(kind.a));
      const Wide kw = PerChannel(k), tw = Widen(t);
      r = Narrow({Mix16Half(tw.lo, f.lo, kw.lo), Mix16Half(tw.hi, f.hi, kw.hi)});
    } else if constexpr (std::is_same_v<K, sub::SubShadow>) {
      // The walked pixel's own plane value, or 256 (no change) where the block is clear.
      const __m256i own = _mm256_srli_epi32(a0, 24);
      const __m256i clear = _mm256_cmpeq_epi32(m, _mm256_set1_epi32(255));
      const Wide p = PerChannel(_mm256_blendv_epi8(own, _mm256_set1_epi32(256), clear));
      const Wide tw = Widen(t);
      r = Narrow({_mm256_srli_epi16(_mm256_mullo_epi16(tw.lo, p.lo), 8),
                  _mm256_srli_epi16(_mm256_mullo_epi16(tw.hi, p.hi), 8)});
    } else {
      const Wide kw = PerChannel(_mm256_mullo_epi32(m, _mm256_set1_epi32(kind.a)));
      const Wide tw = Widen(t);
      const __m256i white = _mm256_set1_epi16(255);
      r = Narrow({Mix16Half(tw.lo, white, kw.lo), Mix16Half(tw.hi, white, kw.hi)});
    }
    return r;
  }

  LD_AVX2 void operator()(uint8_t* d, const sub::SubRow& row) const {
    const __m256i fx = _mm256_set1_epi16(static_cast<short>(weights.fx));
    const __m256i gx = _mm256_set1_epi16(static_cast<short>(256 - weights.fx));
    const __m256i fy = _mm256_set1_epi16(static_cast<short>(weights.fy));
    const __m256i gy = _mm256_set1_epi16(static_cast<short>(256 - weights.fy));
    // A row end short of eight pixels is done as the last eight, worked out
    // from the target as it was before the loop rewrites their first ones.
    int j = 0;
    const bool lastEight = row.inner >= 8 && row.inner % 8 != 0;
    __m256i last = _mm256_setzero_si256();
    if (lastEight) last = Block8(d, row, row.inner - 8, fx, gx, fy, gy);
    for (; j + 8 <= row.inner; j += 8) Store8Pixels(d + 3 * j, Block8(d, row, j, fx, gx, fy, gy));
    if (lastEight) {
      Store8Pixels(d + 3 * (row.inner - 8), last);
      j = row.inner;
    }
    sub::PixelRow<K, kDc>(kind, weights, d, row, j);
  }
};

template <class K, bool FX, bool FY>
struct Avx2SubRoutine {
  LD_AVX2 static void Run(OBitmap& t, const OBitmap& s, int x, int y, int fx, int fy, const ORect* area,
                          const K& kind) {
    const sub::Weights weights(fx, fy);
    Avx2SubRow<K, FX ? -1 : 1> row{kind, weights};
    sub::SubWalk<K, FX, FY>(t, s, x, y, area, row);
  }
};

}  // namespace
}  // namespace LD_WIDE_NS
}  // namespace blit
