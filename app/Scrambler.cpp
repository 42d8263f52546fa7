/*
 * One byte loop serves for both directions, because combining a byte twice with the same key
 * restores it.
 */
#include "app/Scrambler.h"

#include <cstdint>

int ScrambleBytes(void* source, void* destination, size_t count, int startKey) {
  if (!source) return 0;
  const auto* src = static_cast<const uint8_t*>(source);
  auto* dst = static_cast<uint8_t*>(destination ? destination : source);
  // key is 8 bits, so incrementing past 255 wraps it to 0.
  auto key = static_cast<uint8_t>(startKey);
  for (size_t i = 0; i < count; ++i) {
    dst[i] = static_cast<uint8_t>(src[i] ^ key);
    ++key;
  }
  return 1;
}

int UnscrambleBytes(void* source, void* destination, size_t count, int startKey) {
  return ScrambleBytes(source, destination, count, startKey);
}
