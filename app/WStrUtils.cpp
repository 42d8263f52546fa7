/*
 * Character classes, case maps, zero-terminated UTF-16 string helpers and number parsers, all
 * decided by the fixed ranges written here. Tests answer 1 or 0, and WIsUpper and WIsLower come
 * from the case maps rather than from ranges of their own. The string helpers read up to the
 * terminating zero and write into buffers the caller sizes; none of them allocates. WStrToInt
 * delegates to the general parser WStrToLongBase, while WHexToInt has its own simpler loop.
 */
#include "app/WStrUtils.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <string>

int WIsSpace(char16_t c) {
  return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
                 c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000
             ? 1
             : 0;
}

int WIsDigit(char16_t c) { return c >= '0' && c <= '9' ? 1 : 0; }

int WIsAlpha(char16_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return 1;
  if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7 ? 1 : 0;
  if (c >= 0x386 && c <= 0x3FF) return c != 0x387 && c != 0x3F6 ? 1 : 0;
  if (c >= 0x400 && c <= 0x52F) return c < 0x482 || c > 0x489 ? 1 : 0;
  if (c >= 0x3041 && c <= 0x30FF) return 1;
  if (c >= 0x4E00 && c <= 0x9FFF) return 1;
  if (c >= 0xAC00 && c <= 0xD7A3) return 1;
  return 0;
}

int WIsAlnum(char16_t c) { return WIsAlpha(c) || WIsDigit(c) ? 1 : 0; }
// A unit counts as upper when lowering changes it, so units the maps leave alone, such as digits,
// are neither upper nor lower; 0x130 counts as upper because it lowers to 'i'.
int WIsUpper(char16_t c) { return WToLower(c) != c ? 1 : 0; }
int WIsLower(char16_t c) { return WToUpper(c) != c ? 1 : 0; }

namespace {
// In [lo, hi] upper case sits on units of one parity and lower case on the next.
bool InPairs(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }
}  // namespace

char16_t WToUpper(char16_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 0x20) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return 'I';
  if (c == 0x17F) return 'S';
  // Here the pairs start on an even unit, so the odd one is lower: 0x101 becomes 0x100.
  if ((InPairs(c, 0x100, 0x137) || InPairs(c, 0x14A, 0x177)) && (c & 1)) return static_cast<char16_t>(c - 1);
  // These pairs start on an odd unit, so the even one is lower: 0x13A becomes 0x139.
  if ((InPairs(c, 0x139, 0x148) || InPairs(c, 0x179, 0x17E)) && !(c & 1)) return static_cast<char16_t>(c - 1);
  // Final sigma 0x3C2 joins 0x3C3 on 0x3A3, since subtracting 0x20 would give 0x3A2, which
  // WToLower also skips.
  if (c >= 0x3B1 && c <= 0x3CB) return c == 0x3C2 ? 0x3A3 : static_cast<char16_t>(c - 0x20);
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return static_cast<char16_t>(c - 0x25);
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return static_cast<char16_t>(c - 0x3F);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  if ((InPairs(c, 0x460, 0x481) || InPairs(c, 0x48A, 0x4BF) || InPairs(c, 0x4D0, 0x52F)) && (c & 1))
    return static_cast<char16_t>(c - 1);
  if (InPairs(c, 0x4C1, 0x4CE) && !(c & 1)) return static_cast<char16_t>(c - 1);
  if (c == 0x4CF) return 0x4C0;
  return c;
}

char16_t WToLower(char16_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 0x20) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  if (c == 0x178) return 0xFF;
  if (c == 0x130) return 'i';
  if ((InPairs(c, 0x100, 0x137) || InPairs(c, 0x14A, 0x177)) && !(c & 1)) return static_cast<char16_t>(c + 1);
  if ((InPairs(c, 0x139, 0x148) || InPairs(c, 0x179, 0x17E)) && (c & 1)) return static_cast<char16_t>(c + 1);
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 0x20);
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return static_cast<char16_t>(c + 0x25);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return static_cast<char16_t>(c + 0x3F);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 0x20);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 0x50);
  if ((InPairs(c, 0x460, 0x481) || InPairs(c, 0x48A, 0x4BF) || InPairs(c, 0x4D0, 0x52F)) && !(c & 1))
    return static_cast<char16_t>(c + 1);
  if (InPairs(c, 0x4C1, 0x4CE) && (c & 1)) return static_cast<char16_t>(c + 1);
  if (c == 0x4C0) return 0x4CF;
  return c;
}

int WStrLen(const char16_t* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

const char16_t* WStrChr(const char16_t* s, char16_t ch) {
  for (; *s; ++s) {
    if (*s == ch) return s;
  }
  return nullptr;
}

int WStrCharIndex(const char16_t* s, char16_t ch) {
  int i = 0;
  while (s[i] && s[i] != ch) ++i;
  return i;
}

char16_t* WStrCpy(char16_t* d, const char16_t* s) {
  int i = 0;
  for (; s[i]; ++i) d[i] = s[i];
  d[i] = 0;
  return d;
}

char16_t* WStrCat(char16_t* d, const char16_t* s) {
  WStrCpy(d + WStrLen(d), s);
  return d;
}

char16_t* WStrNCpy(char16_t* d, const char16_t* s, int n) {
  int i = 0;
  for (; i < n && s[i]; ++i) d[i] = s[i];
  d[i] = 0;
  return d;
}

// n is the size of the whole buffer: d "ab", s "cdef" and n 4 give "abc". When d already holds n
// units or more, nothing is written, not even a terminator.
char16_t* WStrCatN(char16_t* d, const char16_t* s, int n) {
  int len = WStrLen(d);
  while (*s && len + 1 < n) d[len++] = *s++;
  if (len < n) d[len] = 0;
  return d;
}

void WStrInsertChar(char16_t* s, char16_t ch, int i) {
  // The shift starts at the terminator and moves it too, so s needs room for one more unit and i
  // must not pass the length.
  for (int k = WStrLen(s); k >= i; --k) s[k + 1] = s[k];
  s[i] = ch;
}

int WStrCountChar(const char16_t* s, char16_t ch) {
  int n = 0;
  for (; *s; ++s) n += *s == ch ? 1 : 0;
  return n;
}

// A shorter b shows its terminator where a still has a unit, and that counts as a difference.
int WStrNDiffer(const char16_t* a, const char16_t* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (!a[i]) return 0;
    if (a[i] != b[i]) return 1;
  }
  return 0;
}

const char16_t* WStrStr(const char16_t* s, const char16_t* t) {
  if (!*t) return s;
  for (; *s; ++s) {
    int i = 0;
    while (t[i] && s[i] == t[i]) ++i;
    if (!t[i]) return s;
  }
  return nullptr;
}

char16_t* IntToWStr(char16_t* d, int v) {
  // Negating in unsigned arithmetic keeps INT_MIN whole: -2147483648 gives a magnitude of
  // 2147483648 with no signed overflow.
  uint32_t mag = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  char16_t tmp[12];
  int n = 0;
  do {
    tmp[n++] = static_cast<char16_t>(u'0' + mag % 10);
    mag /= 10;
  } while (mag);
  char16_t* p = d;
  if (v < 0) *p++ = u'-';
  while (n) *p++ = tmp[--n];
  *p = 0;
  return d;
}

int WStrToLongBase(const char16_t* s, int base, int* end) {
  const char16_t* start = s;
  auto finish = [&](const char16_t* at, int value) {
    if (end) *end = static_cast<int>(at - start);
    return value;
  };
  if (base < 0 || base == 1 || base > 36) return finish(start, 0);
  while (WIsSpace(*s)) ++s;
  bool neg = false;
  if (*s == u'+' || *s == u'-') neg = *s++ == u'-';
  // Any unit that is not a digit or a Latin letter gets 99, above every base, so the digit loop
  // stops on it and on the terminator.
  auto digit = [](char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
  };
  // The prefix counts only when a hex digit follows it: with base 0, "0xg" reads as octal 0 and
  // end is 1.
  if ((base == 0 || base == 16) && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X') && digit(s[2]) < 16) {
    s += 2;
    base = 16;
  } else if (base == 0) {
    base = s[0] == u'0' ? 8 : 10;
  }
  const char16_t* digits = s;
  int64_t v = 0;
  bool overflow = false;
  for (; digit(*s) < base; ++s) {
    v = v * base + digit(*s);
    // Capping at INT_MAX + 1 keeps v inside int64 however many digits follow, and lets
    // "-2147483648" negate to exactly INT_MIN without counting as overflow.
    if (v > static_cast<int64_t>(INT_MAX) + 1) overflow = true, v = static_cast<int64_t>(INT_MAX) + 1;
  }
  // With no digits, end (when given) gets 0, even when spaces or a sign were skipped.
  if (s == digits) return finish(start, 0);
  if (neg) v = -v;
  if (overflow || v > INT_MAX) v = v < 0 ? INT_MIN : INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return finish(s, static_cast<int>(v));
}

int WStrToInt(const char16_t* s) { return WStrToLongBase(s, 10); }

// No white space is skipped and no "0x" prefix is read: "0x1F" stops at the x and gives 0. Long
// input wraps in 32 bits instead of clamping, so "FFFFFFFF" gives -1.
int WHexToInt(const char16_t* s) {
  bool neg = false;
  if (*s == u'+' || *s == u'-') neg = *s++ == u'-';
  uint32_t v = 0;
  for (;; ++s) {
    int d;
    if (*s >= '0' && *s <= '9') d = *s - '0';
    else if (*s >= 'a' && *s <= 'f') d = *s - 'a' + 10;
    else if (*s >= 'A' && *s <= 'F') d = *s - 'A' + 10;
    else break;
    v = v * 16u + static_cast<uint32_t>(d);
  }
  return static_cast<int>(neg ? 0u - v : v);
}

int WStrToLong(const char16_t* s, int base) { return base == 10 ? WStrToInt(s) : WHexToInt(s); }

double WStrToDouble(const char16_t* s) {
  while (WIsSpace(*s)) ++s;
  std::string text;
  for (; *s && *s < 0x80; ++s) text += static_cast<char>(*s);
  const char* p = text.c_str();
  const char* e = p + text.size();
  bool neg = false;
  // from_chars takes neither a '+' nor the "0x" prefix, so both are peeled off here; "-0x1.8p1"
  // gives -3. When nothing parses, v keeps its 0.
  if (p < e && (*p == '+' || *p == '-')) neg = *p++ == '-';
  double v = 0;
  if (e - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    std::from_chars(p + 2, e, v, std::chars_format::hex);
  } else {
    std::from_chars(p, e, v, std::chars_format::general);
  }
  return neg ? -v : v;
}
