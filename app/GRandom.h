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
  uint32_t GetState() const { return state_; }

 private:
  uint32_t state_;
};
