#pragma once
// Text followed by a number ("k3"), built by appending: GCC 12 at -O3 reports
// "k" + std::to_string(n) as an overlapping copy (a false -Wrestrict).
#include <string>
#include <string_view>

namespace ld_test {

inline std::string Numbered(std::string_view prefix, long long number) {
  std::string out(prefix);
  out += std::to_string(number);
  return out;
}

}  // namespace ld_test
