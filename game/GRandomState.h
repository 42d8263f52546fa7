#pragma once
// The game's random step run on a 32-bit state of the caller's own, so each
// board object draws its own sequence without touching the application's source.
#include <cstdint>

inline int GRandomStep(uint32_t& state) {
  state = state * 1103515245u + 12345u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

// low + value % (high - low + 1), both ends included; low when the range is empty.
inline int GRandomInRange(uint32_t& state, int low, int high) {
  int value = GRandomStep(state);
  if (high < low) return low;
  int64_t span = static_cast<int64_t>(high) - low + 1;
  return static_cast<int>(low + value % span);
}
