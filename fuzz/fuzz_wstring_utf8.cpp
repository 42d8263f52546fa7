// Any bytes decode without reading past the terminator, and what decodes
// encodes and decodes again to the same units.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/WString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // adds the terminator
  WString s;
  const int consumed = s.FromUTF8(text.c_str());
  if (consumed < 0 || static_cast<size_t>(consumed) > size) std::abort();
  const std::string bytes = s.ToUTF8();
  WString back;
  if (back.FromUTF8(bytes.c_str()) != static_cast<int>(bytes.size())) std::abort();
  if (back != s) std::abort();
  s.GetChars();
  s.GetWChars();
  return 0;
}
