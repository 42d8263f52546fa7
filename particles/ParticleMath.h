#pragma once
// Small arithmetic shared by the particle code: degree conversion, the random
// step, and float-to-integer conversions that never overflow.
#include <cmath>
#include <cstdint>

constexpr double kParticlePi = 3.1415926535;
constexpr double kDegToRad = 0.017453292519444445;

// The game's random step on a state of the caller's: 0 to 32767.
inline int32_t RandomStep(uint32_t& state) {
  state = state * 1103515245u + 12345u;
  return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

// Truncates toward zero; values beyond the 32-bit range saturate and NaN is 0,
// so hostile parameters cannot make a conversion undefined.
inline int32_t SatTrunc(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Two's-complement wrap of a wide sum into 32 bits.
inline int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
