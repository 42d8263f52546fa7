#pragma once
// Damaged-data tests: a file's bytes replaced by noise of the same size.
#include <cstdint>
#include <string>

namespace ld_test {

// Overwrites every byte with a fixed xorshift's output: the same bytes every run.
inline void FillWithGarbage(std::string& bytes) {
  uint32_t x = 0x2545F491u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
}

}  // namespace ld_test
