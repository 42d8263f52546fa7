#pragma once
// A class key names a class by text, by number, or both.
#include <cstdint>

struct GClassKey {
  const char* name = nullptr;  // null when the class is known by number only
  int32_t number = 0;
};

// Equal by text when both names are set, else by number.
bool IsSameKey(const GClassKey& a, const GClassKey& b);
