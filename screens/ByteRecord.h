#pragma once
// Little-endian field access for the game's fixed-layout records on disk.
#include <cstdint>

namespace bytes {

inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }
inline char16_t GetU16(const uint8_t* p) { return static_cast<char16_t>(p[0] | (p[1] << 8)); }

inline void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }
// What is wrong with a name field of the given number of UTF-16 characters,
// null when it is sound: a name has no control characters, ends at its first
// zero (within the field when it must hold its terminator) and only zeros
// follow.
inline const char* NameFieldProblem(const uint8_t* p, int chars, bool terminated) {
  int i = 0;
  for (; i < chars && GetU16(p + 2 * i); ++i)
    if (GetU16(p + 2 * i) < 0x20) return "a name holds a control character";
  if (terminated && i == chars) return "a name is not terminated within its field";
  for (; i < chars; ++i)
    if (GetU16(p + 2 * i)) return "a name has characters after its end";
  return nullptr;
}

inline void PutU16(uint8_t* p, char16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace bytes
