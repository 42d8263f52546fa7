#pragma once
// The game's linear congruential random source: values 0 to 32767.
#include <cstdint>

class GRandom {
 public:
  // Seeded with the system tick count.
  GRandom();
  explicit GRandom(uint32_t seed) : state_(seed) {}

  void Seed(uint32_t value) { state_ = value; }
  int Next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  // lo to hi, both included. A range given backwards gives lo rather than
  // dividing by zero or by a negative span.
  int NextInRange(int16_t lo, int16_t hi) {
    const int value = Next();
    if (hi < lo) return lo;
    return lo + value % (hi - lo + 1);
  }
  uint32_t GetState() const { return state_; }

 private:
  uint32_t state_;
};
