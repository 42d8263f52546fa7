#pragma once
// Readable names for value-parameterised cases, so listings and CTest show
// "Texts/CfgParseTable.Parses/3_AEqualsQuote" rather than the case's raw bytes.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace ld_test {

// The case's index, then its text as words run together: letters and digits
// are kept, anything else breaks a word ("3_RunsToATarget").
inline std::string CaseName(size_t index, std::string_view text) {
  std::string out = std::to_string(index) + "_";
  bool wordStart = true;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80 && std::isalnum(c)) {
      out += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
      wordStart = false;
    } else {
      wordStart = true;
    }
  }
  return out;
}

// The name generator naming each case by one of its text fields:
// INSTANTIATE_TEST_SUITE_P(..., ld_test::NameBy<&Case::name>()).
template <auto Field>
struct NameBy {
  template <class Info>
  std::string operator()(const Info& info) const {
    const char* text = info.param.*Field;
    return CaseName(info.index, text ? text : "");
  }
};

}  // namespace ld_test
