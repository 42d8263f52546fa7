/*
 * Turns one 8×8 block of dequantised coefficients into 8×8 samples with a two-pass fixed-point
 * inverse DCT, in a scalar form and an SSE2 form that give the same bytes. Both run a row pass and
 * then a column pass through the same butterfly. The scalar code calls Transform8 once per row and
 * once per column, keeping pass-one results in a 32-bit work array. The SIMD code transposes the
 * block so that each of eight 16-bit lanes carries one row, runs Pass, transposes again and runs
 * Pass on the columns. Neither keeps state between calls, and each writes 64 bytes, row after row.
 */
#include "engine/JpegIdct.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Each kFix constant is the number in its name times 2^13, rounded; for example 0.541196100 × 8192
// ≈ 4433.
constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;
constexpr int32_t kFix0_298631336 = 2446;
constexpr int32_t kFix0_390180644 = 3196;
constexpr int32_t kFix0_541196100 = 4433;
constexpr int32_t kFix0_765366865 = 6270;
constexpr int32_t kFix0_899976223 = 7373;
constexpr int32_t kFix1_175875602 = 9633;
constexpr int32_t kFix1_501321110 = 12299;
constexpr int32_t kFix1_847759065 = 15137;
constexpr int32_t kFix1_961570560 = 16069;
constexpr int32_t kFix2_053119869 = 16819;
constexpr int32_t kFix2_562915447 = 20995;
constexpr int32_t kFix3_072711026 = 25172;

constexpr int kShift1 = kConstBits - kPass1Bits;      // 11
// Pass two removes the 13 constant bits and the 2 kept bits, plus 3 more bits that divide by 8.
constexpr int kShift2 = kConstBits + kPass1Bits + 3;  // 18

// Pass-one results are kept to 16 bits; with coefficients of at most 16 bits
// no sum in either pass can then leave 32 bits.
inline int32_t Hold16(int32_t v) { return std::clamp(v, -32768, 32767); }

// The unsigned compare catches both ends in one test: -5 becomes 0xFFFFFFFB, which is above 255,
// and since it is negative it gives 0; 300 gives 255; 100 passes through.
inline uint8_t ClampSample(int32_t v) {
  return static_cast<uint8_t>(static_cast<uint32_t>(v) > 255u ? (v < 0 ? 0 : 255) : v);
}

}  // namespace

namespace {

// One one-dimensional transform of the inputs x[0], x[step], ... x[7 * step]:
// the eight outputs in order, before the pass's shift. The rounding term rides
// on the even part.
template <typename T>
inline void Transform8(const T* x, int step, int32_t rounding, int32_t y[8]) {
  // Even part: inputs 2 and 6 share one rotation through z1, so tmp3 = x2·(0.541+0.765) + x6·0.541
  // and tmp2 = x2·0.541 + x6·(0.541−1.848), in 2^13 units.
  int32_t z2 = x[2 * step], z3 = x[6 * step];
  int32_t z1 = (z2 + z3) * kFix0_541196100;
  int32_t tmp2 = z1 + z3 * -kFix1_847759065;
  int32_t tmp3 = z1 + z2 * kFix0_765366865;
  z2 = x[0];
  z3 = x[4 * step];
  // Inputs 0 and 4 are scaled by 2^13 to match the rotated terms. The rounding enters only here,
  // and each output takes exactly one of tmp0 and tmp1, so each output carries it once.
  int32_t tmp0 = (z2 + z3) * (1 << kConstBits) + rounding;
  int32_t tmp1 = (z2 - z3) * (1 << kConstBits) + rounding;
  const int32_t tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3;
  const int32_t tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;

  // The odd part reads inputs 7, 5, 3 and 1 into tmp0 to tmp3; z5 is the rotation shared by z3 and
  // z4.
  tmp0 = x[7 * step];
  tmp1 = x[5 * step];
  tmp2 = x[3 * step];
  tmp3 = x[step];
  z1 = tmp0 + tmp3;
  z2 = tmp1 + tmp2;
  z3 = tmp0 + tmp2;
  int32_t z4 = tmp1 + tmp3;
  const int32_t z5 = (z3 + z4) * kFix1_175875602;
  tmp0 *= kFix0_298631336;
  tmp1 *= kFix2_053119869;
  tmp2 *= kFix3_072711026;
  tmp3 *= kFix1_501321110;
  z1 *= -kFix0_899976223;
  z2 *= -kFix2_562915447;
  z3 = z3 * -kFix1_961570560 + z5;
  z4 = z4 * -kFix0_390180644 + z5;
  tmp0 += z1 + z3;
  tmp1 += z2 + z4;
  tmp2 += z2 + z3;
  tmp3 += z1 + z4;

  // Each output pair is one even sum plus and minus one odd sum, so y[k] and y[7-k] come from the
  // same terms.
  y[0] = tmp10 + tmp3;
  y[7] = tmp10 - tmp3;
  y[1] = tmp11 + tmp2;
  y[6] = tmp11 - tmp2;
  y[2] = tmp12 + tmp1;
  y[5] = tmp12 - tmp1;
  y[3] = tmp13 + tmp0;
  y[4] = tmp13 - tmp0;
}

}  // namespace

void JpegIdctScalar(const int16_t* in, uint8_t* out) {
  int32_t ws[64];
  int32_t y[8];
  for (int r = 0; r < 8; ++r) {
    const int16_t* row = in + r * 8;
    int32_t* w = ws + r * 8;
    // With every AC input zero the full transform gives (dc·8192 + 1024) >> 11, which is exactly
    // dc·4, so the shortcut yields the same values.
    if ((row[1] | row[2] | row[3] | row[4] | row[5] | row[6] | row[7]) == 0) {
      const int32_t dc = Hold16(row[0] * (1 << kPass1Bits));
      for (int k = 0; k < 8; ++k) w[k] = dc;
      continue;
    }
    // Rounds at bit 10 and shifts by 11; Hold16 keeps each result within 16 bits, the same limit
    // the SIMD pass gets from its saturating pack.
    Transform8(row, 1, 1 << (kShift1 - 1), y);
    for (int k = 0; k < 8; ++k) w[k] = Hold16(y[k] >> kShift1);
  }
  for (int c = 0; c < 8; ++c) {
    const int32_t* col = ws + c;
    // The shortcut is exact here too: (c0·8192 + 2^17) >> 18 equals (c0 + 16) >> 5. For example,
    // c0 = 400 gives 13, and the stored sample is 141.
    if ((col[8] | col[16] | col[24] | col[32] | col[40] | col[48] | col[56]) == 0) {
      const uint8_t v = ClampSample(((col[0] + (1 << (kPass1Bits + 2))) >> (kPass1Bits + 3)) + 128);
      for (int k = 0; k < 8; ++k) out[k * 8 + c] = v;
      continue;
    }
    Transform8(col, 8, 1 << (kShift2 - 1), y);
    for (int k = 0; k < 8; ++k) out[k * 8 + c] = ClampSample((y[k] >> kShift2) + 128);
  }
}

#if defined(__SSE2__)

namespace {

// Pairs of 16-bit constants for _mm_madd_epi16 on interleaved inputs (a, b):
// a * first + b * second, in 32 bits.
inline __m128i Pair(int16_t first, int16_t second) {
  return _mm_setr_epi16(first, second, first, second, first, second, first, second);
}

struct Wide {
  __m128i lo, hi;
};

// Interleaving a and b puts each (a[i], b[i]) pair in one 32-bit slot, so madd yields a[i]·first +
// b[i]·second, with lanes 0-3 in lo and 4-7 in hi.
inline Wide Madd(__m128i a, __m128i b, __m128i k) {
  return {_mm_madd_epi16(_mm_unpacklo_epi16(a, b), k), _mm_madd_epi16(_mm_unpackhi_epi16(a, b), k)};
}
inline Wide Add(Wide a, Wide b) { return {_mm_add_epi32(a.lo, b.lo), _mm_add_epi32(a.hi, b.hi)}; }
inline Wide Sub(Wide a, Wide b) { return {_mm_sub_epi32(a.lo, b.lo), _mm_sub_epi32(a.hi, b.hi)}; }
inline Wide AddConst(Wide a, __m128i k) { return {_mm_add_epi32(a.lo, k), _mm_add_epi32(a.hi, k)}; }
template <int Shift>
inline __m128i Narrow(Wide a) {
  // The arithmetic shift rounds toward minus infinity as in the scalar code, and the signed pack
  // saturates to 16 bits, which matches Hold16 after pass one.
  return _mm_packs_epi32(_mm_srai_epi32(a.lo, Shift), _mm_srai_epi32(a.hi, Shift));
}

// One pass over eight vectors: x[k] holds the k-th input of eight independent
// one-dimensional transforms. The sums are the scalar ones regrouped; in 32-bit
// wrapping arithmetic they come out the same whenever the scalar ones fit.
template <int Shift>
inline void Pass(const __m128i x[8], __m128i y[8], __m128i bias) {
  // These are the scalar tmp3 and tmp2 with the shared z1 multiplied out into one constant pair
  // per input.
  const Wide tmp3e = Madd(x[2], x[6], Pair(kFix0_541196100 + kFix0_765366865, kFix0_541196100));
  const Wide tmp2e = Madd(x[2], x[6], Pair(kFix0_541196100, kFix0_541196100 - kFix1_847759065));
  // madd with (2^13, ±2^13) gives (x0 ± x4)·2^13, the scalar tmp0 and tmp1; the bias then adds the
  // rounding.
  const Wide tmp0e = AddConst(Madd(x[0], x[4], Pair(1 << kConstBits, 1 << kConstBits)), bias);
  const Wide tmp1e = AddConst(Madd(x[0], x[4], Pair(1 << kConstBits, -(1 << kConstBits))), bias);
  const Wide tmp10 = Add(tmp0e, tmp3e), tmp13 = Sub(tmp0e, tmp3e);
  const Wide tmp11 = Add(tmp1e, tmp2e), tmp12 = Sub(tmp1e, tmp2e);

  // Odd part: t0 = x7, t1 = x5, t2 = x3, t3 = x1.
  const int16_t a = kFix1_175875602 - kFix1_961570560, b = kFix1_175875602, c = kFix1_175875602 - kFix0_390180644;
  // Expanding z3 = (t0 + t2)·−1.962 + (t0 + t1 + t2 + t3)·1.176 gives t0·a + t1·b + t2·a + t3·b,
  // built here from two madds; z4 expands the same way with c on t1 and t3.
  const Wide z3 = Add(Madd(x[7], x[5], Pair(a, b)), Madd(x[3], x[1], Pair(a, b)));
  const Wide z4 = Add(Madd(x[7], x[5], Pair(b, c)), Madd(x[3], x[1], Pair(b, c)));
  // Each input's own constant is folded into the z1 or z2 term it shares; o0 = t0·(0.299−0.900) +
  // t3·−0.900 + z3, which is the scalar final tmp0.
  const Wide o0 = Add(Madd(x[7], x[1], Pair(kFix0_298631336 - kFix0_899976223, -kFix0_899976223)), z3);
  const Wide o3 = Add(Madd(x[7], x[1], Pair(-kFix0_899976223, kFix1_501321110 - kFix0_899976223)), z4);
  const Wide o1 = Add(Madd(x[5], x[3], Pair(kFix2_053119869 - kFix2_562915447, -kFix2_562915447)), z4);
  const Wide o2 = Add(Madd(x[5], x[3], Pair(-kFix2_562915447, kFix3_072711026 - kFix2_562915447)), z3);

  y[0] = Narrow<Shift>(Add(tmp10, o3));
  y[7] = Narrow<Shift>(Sub(tmp10, o3));
  y[1] = Narrow<Shift>(Add(tmp11, o2));
  y[6] = Narrow<Shift>(Sub(tmp11, o2));
  y[2] = Narrow<Shift>(Add(tmp12, o1));
  y[5] = Narrow<Shift>(Sub(tmp12, o1));
  y[3] = Narrow<Shift>(Add(tmp13, o0));
  y[4] = Narrow<Shift>(Sub(tmp13, o0));
}

inline void Transpose(__m128i v[8]) {
  // Three rounds of interleaving, of 16-bit, 32-bit and then 64-bit halves; afterwards v[k] holds
  // element k of every former vector.
  const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
  const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
  const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
  const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  v[0] = _mm_unpacklo_epi64(b0, b4);
  v[1] = _mm_unpackhi_epi64(b0, b4);
  v[2] = _mm_unpacklo_epi64(b1, b5);
  v[3] = _mm_unpackhi_epi64(b1, b5);
  v[4] = _mm_unpacklo_epi64(b2, b6);
  v[5] = _mm_unpackhi_epi64(b2, b6);
  v[6] = _mm_unpacklo_epi64(b3, b7);
  v[7] = _mm_unpackhi_epi64(b3, b7);
}

}  // namespace

void JpegIdctSimd(const int16_t* in, uint8_t* out) {
  __m128i x[8], y[8];
  // The loads and stores are unaligned, so in and out need no 16-byte alignment.
  for (int i = 0; i < 8; ++i) x[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * 8));
  // Rows first: each lane one row.
  Transpose(x);
  Pass<kShift1>(x, y, _mm_set1_epi32(1 << (kShift1 - 1)));
  // Then columns: each lane one column, so the results come out as rows.
  Transpose(y);
  // The +128 rides on the rounding term, a whole multiple of the divisor.
  Pass<kShift2>(y, x, _mm_set1_epi32((1 << (kShift2 - 1)) + (128 << kShift2)));
  // packus saturates each 16-bit result to 0..255 and packs two rows into one 16-byte store.
  for (int i = 0; i < 8; i += 2)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 8), _mm_packus_epi16(x[i], x[i + 1]));
}

#else

// Without SSE2 the SIMD entry point runs the scalar code, so JpegIdct works on every build.
void JpegIdctSimd(const int16_t* in, uint8_t* out) { JpegIdctScalar(in, out); }

#endif
