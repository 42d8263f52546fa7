#pragma once
// The game's random step run on a 32-bit state held elsewhere (a cell shares
// the particle depot's), with ranges as wide as the millisecond times need.
#include <cstdint>

#include "app/GRandom.h"

inline int GRandomStep(uint32_t& state) {
  GRandom random(state);
  const int value = random.Next();
  state = random.GetState();
  return value;
}

// low + value % (high - low + 1), both ends included; low when the range is empty.
inline int GRandomInRange(uint32_t& state, int low, int high) {
  const int value = GRandomStep(state);
  if (high < low) return low;
  const int64_t span = static_cast<int64_t>(high) - low + 1;
  return static_cast<int>(low + value % span);
}
