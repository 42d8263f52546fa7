/*
 * Compares two class keys by name when both have one, otherwise by number.
 */
#include "gui/GClassKey.h"

#include <cstring>

bool IsSameKey(const GClassKey& a, const GClassKey& b) {
  if (a.name && b.name) return std::strcmp(a.name, b.name) == 0;
  return a.number == b.number;
}
