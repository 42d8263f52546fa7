#pragma once
// The decoder's integer inverse DCT (Loeffler, Ligtenberg and Moschytz) with 13
// fraction bits in the constants and 2 extra bits kept between the passes:
// rows first, rounded and shifted right by 11 (and held to 16 bits), then
// columns, rounded and shifted right by 18, plus 128, clamped to 0..255.
// Coefficients are dequantised, in natural order; samples are 8 rows of 8.
#include <cstdint>

void JpegIdctScalar(const int16_t* in, uint8_t* out);
// The same results, eight lanes at a time; the scalar one where SSE2 is missing.
void JpegIdctSimd(const int16_t* in, uint8_t* out);

inline void JpegIdct(const int16_t* in, uint8_t* out) { JpegIdctSimd(in, out); }
