/*
 * Converts between 8-bit text and UTF-16 code units, one unit at a time. Bytes 0x80 to 0x9F go
 * through the 32-entry table, and every other byte maps to the unit of the same value. The reverse
 * direction searches that table for any unit outside those two ranges.
 */
#include "app/AnsiCodePage.h"

namespace {
// Bytes 0x80 to 0x9F; the rest of the page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

char16_t AnsiToWideChar(unsigned char ch) {
  if (ch >= 0x80 && ch < 0xA0) return kHigh[ch - 0x80];
  return ch;
}

char WideToAnsiChar(char16_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<char>(ch);
  // This is a linear search over the 32 entries; a unit found at index 5 turns back into byte
  // 0x85.
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == ch) return static_cast<char>(0x80 + i);
  }
  return '?';
}

std::u16string AnsiToWide(const char* text) {
  std::u16string out;
  if (!text) return out;
  for (; *text; ++text) out += AnsiToWideChar(static_cast<unsigned char>(*text));
  return out;
}

std::string WideToAnsi(const char16_t* units, size_t count) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) out += WideToAnsiChar(units[i]);
  return out;
}

std::string WideToAnsi(const char16_t* text) {
  if (!text) return {};
  size_t n = 0;
  while (text[n]) ++n;
  return WideToAnsi(text, n);
}
